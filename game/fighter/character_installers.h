// The table of character hook installers that spawning runs by character id, with the object
// names, and the one start-up call that installs fighter control: the character units' rows and
// the fighter-operation table.
#pragma once

#include <array>
#include <cstdint>

class LCharacter;

// Writes a character's hooks into a new fighter (after the constructor defaults, before the
// asset record is applied).
using CharacterInstaller = void (*)(LCharacter& fighter);

// Rows 0 to 15 for character ids 1 to 16, row 16 for the follower id 22 (whose row sets
// onActionUpdate to kalvoActionUpdate). A row nobody filled installs nothing, so the fighter
// keeps every constructor default.
constexpr int CHARACTER_INSTALLER_ROWS = 17;
constexpr std::int32_t FOLLOWER_CHARACTER_ID = 22;

struct CharacterInstallerTable {
    std::array<CharacterInstaller, CHARACTER_INSTALLER_ROWS> rows = {};
};

// The row of a character id, or -1 for ids outside 1 to 16 and 22.
std::int32_t characterInstallerRow(std::int32_t characterId);
// The object name of a character id ("Tovan" ... "Lirae", "copt_Kalvo"), or null.
const char* characterObjectName(std::int32_t characterId);
// Runs the id's installer when its row is filled; false for an id outside the table (nothing
// runs then).
bool runCharacterInstaller(LCharacter& fighter, std::int32_t characterId);

// The start-up call: replaces the installer table with the character units' rows (an empty
// table until the units land) and installs the fighter-operation table with fighter control's
// entries. Main thread, before any battle.
void installFighterControl(const CharacterInstallerTable& installers);
// Only the installer rows (tests replace them around a case).
void setCharacterInstallers(const CharacterInstallerTable& installers);
const CharacterInstallerTable& characterInstallers();
