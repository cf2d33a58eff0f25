// Region checks on a saved picture (the program's screenshot, a render test's frame): a PNG read
// with the engine's image reader, then rectangles compared with an expected colour within a
// tolerance, or a region compared with another picture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Rgba8 = std::array<std::uint8_t, 4>;

// A rectangle of the picture (x, y from the top-left, right and bottom exclusive) whose every
// pixel must lie within tolerance of the colour in each of the four channels.
struct ColourRegion {
    const char* name;
    int x;
    int y;
    int width;
    int height;
    Rgba8 colour;
    int tolerance = 0;
};

class Screenshot {
public:
    // Read with the engine's image reader (heaps must exist); nullopt with the reason in error
    // when the file or the bytes do not decode.
    static std::optional<Screenshot> readFile(const std::string& path, std::string& error);
    static std::optional<Screenshot> fromBytes(const std::vector<std::uint8_t>& bytes,
                                               std::string& error);
    // The PNG kept as fileName in the test's temporary folder (to look at), then read; nullopt
    // with a test failure when it does not decode.
    static std::optional<Screenshot> keep(const std::vector<std::uint8_t>& png,
                                          const std::string& fileName);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Zero outside the picture.
    Rgba8 pixel(int x, int y) const;

    // Every region holds its colour; a failure names the region, the first pixel outside the
    // tolerance and both colours. A region reaching outside the picture fails.
    ::testing::AssertionResult matches(const std::vector<ColourRegion>& regions) const;
    // Somewhere inside the area (a ColourRegion's rectangle, clipped to the picture) a square of
    // patch x patch pixels holds the area's colour within its tolerance: the colour shows there
    // as a solid piece, not as a stray blended pixel. A failure names the area and the pixel of
    // the area closest to the colour.
    ::testing::AssertionResult holdsPatch(const ColourRegion& area, int patch) const;
    // Some pixel of the region (the whole picture when width or height is 0) differs from the
    // other picture's by more than tolerance in a channel; pictures of another size differ.
    ::testing::AssertionResult differsFrom(const Screenshot& other, int tolerance = 0, int x = 0,
                                           int y = 0, int width = 0, int height = 0) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgba;
};
