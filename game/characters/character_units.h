// The roster of character units built so far: each unit's installer by character id, handed
// to fighter control once at start-up, and the ids whose units are still to come.
#pragma once

#include <cstdint>
#include <span>

#include "game/fighter/character_installers.h"

// The installer rows of every unit built (rows of the other ids stay empty, so those fighters
// keep the constructor defaults).
CharacterInstallerTable characterUnitInstallers();
// The character ids whose unit is built, rising (1 to 16, and 22 for the follower's hook).
std::span<const std::int32_t> builtCharacterUnits();
// Installs the units' entries of both factory tables (their shot and effect spawners and the
// callbacks of the shot factory's own shots), collected from every unit's filler; an entry
// filled by two fillers stops the process. Entries no filler sets stay empty, whatever the
// tables held before. Main thread, at start-up with the installers.
void installCharacterUnitSpawners();
