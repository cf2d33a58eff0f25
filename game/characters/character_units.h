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
// Fills the units' entries of the shot factory's table (their spawners and the callbacks of
// the factory's own shots), keeping the others. Main thread, at start-up with the installers.
void installCharacterUnitShotSpawners();
