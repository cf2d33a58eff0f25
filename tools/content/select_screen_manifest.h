// The consumer character select's part-animation file (table entry 27, sheet row 42): the
// background with the sixteen character cells in each character's colour, the opening with the
// countdown digit strip, the side panels, option displays, colour choosers and the portraits.
// The page's cells are public so that the flow tests compute the expected pixels.
#pragma once

#include <cstdint>

#include "tools/content/part_anime_manifest.h"

constexpr std::int32_t SELECT_PAGE_WIDTH = 1024;
constexpr std::int32_t SELECT_PAGE_HEIGHT = 512;
constexpr std::int32_t SELECT_CELL = 64;
// Picture keys.
constexpr std::uint16_t SELECT_KEY_BACKGROUND = 0;
constexpr std::uint16_t SELECT_KEY_PANEL = 1;
constexpr std::uint16_t SELECT_KEY_PREVIEW = 9;
constexpr std::uint16_t SELECT_KEY_FIRST_CHARACTER = 10; // + character id - 1
constexpr std::uint16_t SELECT_KEY_DIGITS = 26;
// Where the player panel's plate and rank emblem sit in the panel animations.
constexpr std::uint16_t SELECT_KEY_PLATE = 30;
constexpr std::uint16_t SELECT_KEY_EMBLEM = 31;
// The level digit strip of the variant-1 portraits: digit d at x 36 d of this cell.
constexpr std::uint16_t SELECT_KEY_LEVEL_DIGITS = 32;
constexpr std::int32_t SELECT_LEVEL_DIGIT_Y = 256;
constexpr std::int32_t SELECT_LEVEL_DIGIT_WIDTH = 32;
constexpr std::int32_t SELECT_LEVEL_DIGIT_HEIGHT = 40;
constexpr std::int32_t SELECT_LEVEL_DIGIT_STRIDE_X = 36;
// The countdown strip the timed selects cut digit d from: (64 d, 352, 64, 48), white lettering
// on a clear ground.
constexpr std::int32_t SELECT_COUNTDOWN_DIGIT_Y = 352;
constexpr std::int32_t SELECT_COUNTDOWN_DIGIT_SCALE = 6;
// The player panel with a profile (1P; 2P mirrored): its ground, the plate above the name and
// the emblem left of the plate, all centred on these points.
constexpr std::int32_t SELECT_PANEL_CENTRE_X = 240;
constexpr std::int32_t SELECT_PANEL_CENTRE_Y = 580;
constexpr std::int32_t SELECT_PLATE_CENTRE_X = 250;
constexpr std::int32_t SELECT_PLATE_CENTRE_Y = 545;
constexpr std::int32_t SELECT_PLATE_WIDTH = 184;
constexpr std::int32_t SELECT_PLATE_HEIGHT = 40;
// The level digits over a variant-1 portrait (1P; 2P mirrored): the tens and the ones centres.
constexpr std::int32_t SELECT_LEVEL_TENS_X = 180;
constexpr std::int32_t SELECT_LEVEL_ONES_X = 216;
constexpr std::int32_t SELECT_LEVEL_DIGITS_Y = 150;
// Over frames 0 .. 9 the level parts drop into place from this many pixels a frame higher.
constexpr std::int32_t SELECT_LEVEL_DROP_FRAMES = 10;
constexpr std::int32_t SELECT_LEVEL_DROP_STEP = 4;
// The generator's default profile: a fresh profile's name and comment.
constexpr char16_t DEFAULT_PROFILE_NAME[] = u"NEW CHALLENGER";
constexpr char16_t DEFAULT_PROFILE_COMMENT[] = u"Ready to fight";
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

// The page cell of a key: 64 x 64 cells in key order, eight to a row, but for the wide
// countdown digits, the plate, the emblem and the level digit strip.
anime_sheet::PageCell selectPageCell(std::uint16_t key);
// The RGBA fill of a page key.
std::uint32_t selectPictureColour(std::uint16_t key);
PartAnimeManifest characterSelectManifest();
