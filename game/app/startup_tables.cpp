/*
 * Each fill and clear only records its own name in the call log and touches no table data, so the
 * order of the calls shows up in the log and nowhere else.
 */
#include "game/app/startup_tables.h"

#include "engine/core/call_log.h"

void fillLeaderboardNames() {
    recordCall("fillLeaderboardNames");
}

void clearLeaderboardNames() {
    recordCall("clearLeaderboardNames");
}

void fillBattleHudPaths() {
    recordCall("fillBattleHudPaths");
}

void clearBattleHudPaths() {
    recordCall("clearBattleHudPaths");
}

void fillCharacterScreenTexts() {
    recordCall("fillCharacterScreenTexts");
}

void clearCharacterScreenTexts() {
    recordCall("clearCharacterScreenTexts");
}

void fillCommandListTables() {
    recordCall("fillCommandListTables");
}

void clearCommandListTables() {
    recordCall("clearCommandListTables");
}
