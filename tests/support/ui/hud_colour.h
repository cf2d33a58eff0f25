// The colour a generated HUD picture's pixel draws in, as the sprite shader multiplies it by a
// layer's colour: what the HUD's picture checks compare a screenshot's regions against.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/support/ui/screenshot_check.h"
#include "tools/content/hud_content.h"

inline Rgba8 litHudPixel(const char16_t* path, int x, int y, float r = 1.0f, float g = 1.0f,
                         float b = 1.0f) {
    const HudPicture* picture = hudPicture(path);
    EXPECT_NE(picture, nullptr);
    const std::uint32_t p = picture ? hudPicturePixel(*picture, x, y) : 0;
    const auto channel = [](std::uint32_t value, float by) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(value & 0xFF) * by));
    };
    return {channel(p, r), channel(p >> 8, g), channel(p >> 16, b), 255};
}
