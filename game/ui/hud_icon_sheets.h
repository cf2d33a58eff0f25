// The upper HUD's composed pictures: per side one icon sheet (both members' main and support
// portraits) and one name sheet (both members' name pictures, trimmed and aligned to the side's
// edge), built from the per-character files so that switching the active member only changes
// source rectangles. Also the path of a rank emblem, which the result, select and versus screens
// use too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/render/texture.h"

constexpr std::int32_t HUD_ICON_SHEET_WIDTH = 512;
constexpr std::int32_t HUD_ICON_SHEET_HEIGHT = 256;
// A portrait's quarter of the icon sheet: main portraits at (0, 128 m), support at (256, 128 m).
constexpr std::int32_t HUD_PORTRAIT_WIDTH = 256;
constexpr std::int32_t HUD_PORTRAIT_HEIGHT = 128;
constexpr std::int32_t HUD_NAME_SHEET_WIDTH = 128;
constexpr std::int32_t HUD_NAME_SHEET_HEIGHT = 64;
// Member m's name lies in rows 32 m .. 32 m + 31.
constexpr std::int32_t HUD_NAME_BAND_HEIGHT = 32;
// The 32-bit RGBA texture format of both sheets.
constexpr std::uint32_t HUD_SHEET_PIXEL_FORMAT = 2;

// "/spec_win/ui/userrank/" followed by the picture name; the caller appends ".rtex".
std::u16string userRankTexturePath(std::u16string_view id);

// A member's main or support portrait: "/spec_win" + stem + (colour id + 1) + "p.rtex"; empty for
// an empty stem (a character outside the roster).
std::u16string hudPortraitPath(std::u16string_view stem, std::int32_t colourId);

// The side's icon sheet: a transparent 512 x 256 texture with each member's portraits in their
// quarters. A portrait that is missing or does not decode leaves its quarter transparent; one
// larger than its quarter is clipped to it. The sheet stays transparent when the side's entry is
// not active (or no HUD feed is installed). Null only when the texture cannot be made.
RRef<RTexture> buildHudIconSheet(std::int32_t side);

// The side's name sheet: a transparent 128 x 64 texture; each member's name picture, clipped to
// its 128 x 32 band, is trimmed to the columns holding a pixel with alpha and set against the
// band's left edge on side 0 and its right edge on side 1. A missing picture leaves its band
// empty.
RRef<RTexture> buildHudNameSheet(std::int32_t side);
