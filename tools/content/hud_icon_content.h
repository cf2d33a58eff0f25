// The pictures of the upper HUD's portraits and plates and of the select screens' cursors: per
// character 1 to 16 and each colour with a fighter file of its own, a main and a support
// portrait in the fighter's generated body colour; per character a name picture narrower than
// its 128-pixel band with transparent margins; the icon underlay, the player-name frame, the
// first plate, the sixteen rank emblems, the level badge, the eight select cursors and the select
// screen's colour previews. The cells are public so that tests compute the expected colours.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/content/content_files.h"
#include "tools/content/hud_content.h"

// The picture rectangles tests read: a portrait's torso block and a name's opaque block.
// The first plate's fill and outline (RGBA, red in the lowest byte).
constexpr std::uint32_t FIRST_PLATE_FILL = 0xFF966E5Au;    // (90, 110, 150)
constexpr std::uint32_t FIRST_PLATE_OUTLINE = 0xFFF0E6E6u; // (230, 230, 240)
constexpr std::int32_t PORTRAIT_BODY_X = 8;
constexpr std::int32_t PORTRAIT_BODY_Y = 8;
constexpr std::int32_t PORTRAIT_BODY_WIDTH = 140;
constexpr std::int32_t PORTRAIT_BODY_HEIGHT = 60;
constexpr std::int32_t NAME_PICTURE_WIDTH = 124;
constexpr std::int32_t NAME_PICTURE_HEIGHT = 32;
constexpr std::int32_t NAME_MARGIN = 6;
// A name's ink starts at this row; its first rows are solid body colour, its strokes below.
constexpr std::int32_t NAME_INK_TOP = 2;
constexpr std::int32_t NAME_SOLID_ROWS = 14;
// The select screen's colour previews are square.
constexpr std::int32_t COLOUR_PREVIEW_SIZE = 64;

// The opaque width of character id's name picture (in 1..16): 60 + 3 id pixels.
std::int32_t namePictureInkWidth(std::int32_t characterId);

// Every picture of the kind, in a fixed order.
std::span<const HudPicture> hudIconPictures();
// The picture of that path; null when it is none of these.
const HudPicture* hudIconPicture(std::u16string_view path);

void appendHudIconFiles(std::vector<ContentFile>& files);
