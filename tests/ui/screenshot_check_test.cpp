// The screenshot region check the render tests use: a PNG decoded by the engine's reader, colour
// regions within a tolerance, and a region compared with another picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/png_writer.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"

namespace {

// 8 x 6: the left half red, the right half blue, pixel (6, 4) green.
std::vector<std::uint8_t> twoHalves() {
    // Four bytes per pixel, row by row from the top, so pixel (x, y) starts at byte (y * 8 + x) *
    // 4. The difference test below changes a byte by that formula.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool green = x == 6 && y == 4;
            const bool left = x < 4;
            rgba.insert(rgba.end(),
                        {std::uint8_t(left && !green ? 250 : 0), std::uint8_t(green ? 255 : 0),
                         std::uint8_t(!left && !green ? 200 : 0), 255});
        }
    }
    return rgba;
}

// Encodes and decodes in one go. The size is fixed at 8 x 6, so rgba must hold 192 bytes. The
// checks here are EXPECTs because ASSERT needs a void function; callers must assert the result
// before using it.
std::optional<Screenshot> decoded(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(encodePngRgba(8, 6, rgba, png));
    std::string error;
    std::optional<Screenshot> shot = Screenshot::fromBytes(png, error);
    EXPECT_TRUE(shot) << error;
    return shot;
}

TEST(ScreenshotCheck, RegionsHoldTheirColourWithinTheTolerance) {
    SmallHeaps heaps;
    const std::optional<Screenshot> shot = decoded(twoHalves());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 8);
    EXPECT_EQ(shot->height(), 6);
    // The red is 250 against an expected 255, so the difference of 5 shows that the tolerance is
    // inclusive. The second region covers rows 0 to 3 and stops above the green pixel in row 4, so
    // it holds with tolerance 0.
    EXPECT_TRUE(shot->matches({{"left", 0, 0, 4, 6, {255, 0, 0, 255}, 5},
                               {"right top", 4, 0, 4, 4, {0, 0, 200, 255}, 0}}));
    struct Case {
        const char* name;
        ColourRegion region;
        const char* message;
    };
    // The first case is the region that passed above with a tolerance one lower. The last spans
    // columns 4 to 8, one past the last column.
    const Case failing[] = {
        {"outside the tolerance", {"left", 0, 0, 4, 6, {255, 0, 0, 255}, 4}, "pixel (0, 0)"},
        {"one odd pixel", {"right", 4, 0, 4, 6, {0, 0, 200, 255}, 10}, "pixel (6, 4)"},
        {"off the picture", {"wide", 4, 0, 5, 1, {0, 0, 200, 255}, 0}, "leaves the 8 x 6"},
    };
    for (const Case& c : failing) {
        const ::testing::AssertionResult result = shot->matches({c.region});
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(std::string(result.message()).find(c.message), std::string::npos)
            << c.name << ": " << result.message();
    }
}

TEST(ScreenshotCheck, TellsWhereTwoPicturesDiffer) {
    SmallHeaps heaps;
    std::vector<std::uint8_t> changed = twoHalves();
    changed[(1 * 8 + 2) * 4] = 240; // (2, 1): red 250 -> 240
    const std::optional<Screenshot> a = decoded(twoHalves());
    const std::optional<Screenshot> b = decoded(changed);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->differsFrom(*b));
    // The red values differ by exactly 10, which a tolerance of 10 still accepts.
    EXPECT_FALSE(a->differsFrom(*b, 10));
    EXPECT_FALSE(a->differsFrom(*b, 0, 4, 0, 4, 6)); // the right half is the same
    EXPECT_FALSE(a->differsFrom(*a));

    std::string error;
    // Three bytes are shorter than the PNG signature of eight.
    EXPECT_FALSE(Screenshot::fromBytes({1, 2, 3}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Screenshot::readFile("/nonexistent/shot.png", error));
}

} // namespace
