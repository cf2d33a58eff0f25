/*
 * Turns a pixel format code into its bits per pixel and an alpha flag by splitting it into base
 * layout and block kind. Kind 0 goes to one table keyed by base; for the block kinds the switches
 * answer directly. Both masks drop the higher layout flags, so a tiled or Morton-ordered code
 * answers like its plain form.
 */
#include "engine/render/pixel_format.h"

namespace {

struct BaseInfo {
    std::uint16_t code;
    std::uint8_t bits;
    bool alpha;
};

constexpr BaseInfo BASE_CODES[] = {
    {1, 32, true},   {2, 32, true},   {3, 32, true},  {4, 32, true},   {10, 16, true},
    {11, 16, true},  {12, 16, true},  {13, 16, true}, {20, 24, false}, {21, 24, false},
    {30, 16, false}, {31, 16, false}, {40, 8, false}, {41, 16, false}, {42, 32, false},
    {43, 4, false},  {50, 16, true},  {51, 16, true}, {52, 8, true},   {53, 8, true},
    {60, 8, true},   {61, 4, true},   {100, 8, true}, {101, 0, false}, {110, 0, false},
    {120, 8, true},  {121, 8, false},
};

// Null for a base outside the table, which the callers turn into 0 bits and no alpha.
const BaseInfo* findBase(std::uint32_t base) {
    for (const BaseInfo& info : BASE_CODES)
        if (info.code == base)
            return &info;
    return nullptr;
}

} // namespace

std::uint32_t pixelFormatBitsPerPixel(std::uint32_t code) {
    const std::uint32_t base = pixelBase(code);
    switch (pixelKind(code)) {
    case 0: {
        const BaseInfo* info = findBase(base);
        return info ? info->bits : 0;
    }
    case 0x1000:
    case 0x2000:
        // The base picks the size within these kinds: 0x1002 has base 2 and gives 8, 0x1014 has
        // base 20 and gives 4.
        return base == 2 ? 8 : base == 20 ? 4 : 0;
    case 0x11000:
    case 0x14000:
    case PIXEL_KIND_DXT1:
        return 4;
    case 0x12000:
    case 0x18000:
        return 2;
    case PIXEL_KIND_DXT3:
    case PIXEL_KIND_DXT5:
        return 8;
    default:
        return 0;
    }
}

bool pixelFormatHasAlpha(std::uint32_t code) {
    const std::uint32_t base = pixelBase(code);
    switch (pixelKind(code)) {
    case 0: {
        const BaseInfo* info = findBase(base);
        return info && info->alpha;
    }
    case 0x1000:
    case 0x2000:
    case 0x11000:
    case 0x12000:
    case 0x14000:
    case 0x18000:
    case PIXEL_KIND_DXT1:
        // Here the base carries the alpha flag: 0x81002 has alpha, 0x81014 has none.
        return base == 2;
    case PIXEL_KIND_DXT3:
    case PIXEL_KIND_DXT5:
        return true;
    default:
        return false;
    }
}
