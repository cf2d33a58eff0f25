// The fixed text and path tables that the start-up initialisers fill before the program's entry
// runs and that are read-only afterwards: the platform leaderboard names, the battle-HUD icon
// and name paths, the per-character screen texts, and the move-list tables with the device and
// controller-settings captions. Each has a fill, and a clear that the exit list runs. The tables
// are constant data, readable at any time through the accessors of leaderboard_names.h,
// character_picture_paths.h, screen_text_tables.h, system_guide_tables.h,
// command_list_tables.h and controller_captions.h, so a fill or clear only records its call,
// which keeps the tables' place in the start-up and exit order visible.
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
