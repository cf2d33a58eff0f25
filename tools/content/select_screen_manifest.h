// The consumer character select's part-animation file (table entry 27, sheet row 42): the
// background with the sixteen character cells in each character's colour, the opening with the
// countdown digit strip, the side panels, option displays, colour choosers and the portraits.
// The page's cells are public so that the flow tests compute the expected pixels.
#pragma once

#include <cstdint>

#include "tools/content/part_anime_manifest.h"

constexpr std::int32_t SELECT_PAGE_WIDTH = 512;
constexpr std::int32_t SELECT_PAGE_HEIGHT = 256;
constexpr std::int32_t SELECT_CELL = 64;
// Picture keys.
constexpr std::uint16_t SELECT_KEY_BACKGROUND = 0;
constexpr std::uint16_t SELECT_KEY_PANEL = 1;
constexpr std::uint16_t SELECT_KEY_PREVIEW = 9;
constexpr std::uint16_t SELECT_KEY_FIRST_CHARACTER = 10; // + character id - 1
constexpr std::uint16_t SELECT_KEY_DIGITS = 26;
// The background's scale over its 64 x 64 picture: the whole 1280 x 720 screen.
constexpr float SELECT_BACKGROUND_SCALE_X = 20.0f;
constexpr float SELECT_BACKGROUND_SCALE_Y = 11.25f;
// A grid cell's picture is drawn at this size, centred on the cell's cursor position plus the
// offset.
constexpr std::int32_t SELECT_GRID_CELL_SIZE = 64;
constexpr std::int32_t SELECT_GRID_CELL_OFFSET_X = 50;
constexpr std::int32_t SELECT_GRID_CELL_OFFSET_Y = 100;
// A portrait: the character's picture scaled to 192 x 192, centred here (1P; 2P mirrored).
constexpr std::int32_t SELECT_PORTRAIT_CENTRE_X = 200;
constexpr std::int32_t SELECT_PORTRAIT_CENTRE_Y = 300;
constexpr float SELECT_PORTRAIT_SCALE = 3.0f;

// The RGBA fill of a page key.
std::uint32_t selectPictureColour(std::uint16_t key);
PartAnimeManifest characterSelectManifest();
