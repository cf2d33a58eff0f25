// The main menu's part-animation file (table entry 33, sheet row 48) and the system guide's
// background (entry 45, sheet 61). The menu's animations: 0 the background loop, 1 the intro
// flash, 2 a 900-frame sweep whose frames after 840 loop, 3 the item list sliding in over 61
// frames, 4 the list held with frame k (1..7) lighting row k - 1 in a colour of its own, 5 the
// button-guide plate with its "button_guide" part. The row places and colours are public so that
// the flow tests find the highlighted row.
#pragma once

#include <cstdint>

#include "tools/content/part_anime_manifest.h"

constexpr std::int32_t MAIN_MENU_ROWS = 7;
// Row r's plate: centred at x, y + r * step on the screen, this size.
constexpr std::int32_t MAIN_MENU_ROW_X = 330;
constexpr std::int32_t MAIN_MENU_ROW_Y = 180;
constexpr std::int32_t MAIN_MENU_ROW_STEP = 64;
constexpr std::int32_t MAIN_MENU_ROW_WIDTH = 384;
constexpr std::int32_t MAIN_MENU_ROW_HEIGHT = 48;
constexpr std::uint32_t MAIN_MENU_PLATE_COLOUR = anime_sheet::rgba(52, 58, 86);
// The highlight colour of row r (0..6).
std::uint32_t mainMenuRowColour(std::int32_t row);
constexpr std::uint32_t MAIN_MENU_BACKGROUND_COLOUR = anime_sheet::rgba(14, 18, 36);
constexpr std::uint32_t GUIDE_BACKGROUND_COLOUR = anime_sheet::rgba(20, 34, 44);

PartAnimeManifest mainMenuManifest();
PartAnimeManifest guideBackgroundManifest();
