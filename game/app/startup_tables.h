// The fixed text and path tables that the start-up initialisers fill before the program's entry
// runs and that are read-only afterwards: the platform leaderboard names, the battle-HUD icon
// and name paths, the per-character screen texts, and the move-list tables with the device and
// controller-settings captions. Each has a fill, and a clear that the exit list runs. Until the
// tables come with the screens that read them, each records its call.
#pragma once

void fillLeaderboardNames();
void clearLeaderboardNames();
void fillBattleHudPaths();
void clearBattleHudPaths();
void fillCharacterScreenTexts();
void clearCharacterScreenTexts();
// The move-list tables, the device captions and the controller-settings captions.
void fillCommandListTables();
void clearCommandListTables();
