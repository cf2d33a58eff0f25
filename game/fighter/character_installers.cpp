// The installer table by character id, its object names and the application access of fighter
// code.
#include "game/fighter/character_installers.h"

namespace {

// Turns character ids into table rows, and rows into an object name or a hook installer to run.
// characterInstallerRow is the one place that maps an id to an index, and both lookups test for
// its -1 before they index. The installers sit in a single table for the whole program, which
// setCharacterInstallers replaces as a unit.
struct InstallerRowName {
    std::int32_t characterId;
    const char* objectName;
};

// Entries must stay in row order: the lookup indexes by row and never compares characterId. Id 22
// therefore reads row 16, the last entry.
constexpr InstallerRowName INSTALLER_ROW_NAMES[CHARACTER_INSTALLER_ROWS] = {
    {1, "Tovan"},
    {2, "Belric"},
    {3, "Garn"},
    {4, "Mireth"},
    {5, "Oswen"},
    {6, "Quellin"},
    {7, "Dorn"},
    {8, "Vaskor"},
    {9, "Pimsy"},
    {10, "Harvo"},
    {11, "Elvarine"},
    {12, "Tobrel"},
    {13, "Yessa"},
    {14, "Snerravel"},
    {15, "Mavik"},
    {16, "Lirae"},
    {FOLLOWER_CHARACTER_ID, "copt_Kalvo"},
};

CharacterInstallerTable theCharacterInstallers;

} // namespace

std::int32_t characterInstallerRow(std::int32_t characterId) {
    if (characterId >= 1 && characterId <= 16)
        return characterId - 1;
    if (characterId == FOLLOWER_CHARACTER_ID)
        return CHARACTER_INSTALLER_ROWS - 1;
    return -1;
}

const char* characterObjectName(std::int32_t characterId) {
    const std::int32_t row = characterInstallerRow(characterId);
    return row < 0 ? nullptr : INSTALLER_ROW_NAMES[row].objectName;
}

bool runCharacterInstaller(LCharacter& fighter, std::int32_t characterId) {
    const std::int32_t row = characterInstallerRow(characterId);
    if (row < 0)
        return false;
    // An empty row skips the call but still ends in true, which tells the caller that the id has a
    // row.
    if (const CharacterInstaller installer = theCharacterInstallers.rows[row])
        installer(fighter);
    return true;
}

void setCharacterInstallers(const CharacterInstallerTable& installers) {
    theCharacterInstallers = installers;
}

const CharacterInstallerTable& characterInstallers() {
    return theCharacterInstallers;
}
