// PNG encoding of RGBA frames: the pixels survive a decode, and bad sizes are refused.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "engine/render/png_writer.h"

namespace {

// A 4 x 3 image whose every pixel differs, with partial alpha.
std::vector<std::uint8_t> gradient() {
    // No channel wraps: the last pixel, x 3 and y 2, is 180, 200, 223, 139. The whole image is 4 *
    // 3 * 4 = 48 bytes.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 60));
            rgba.push_back(static_cast<std::uint8_t>(y * 100));
            rgba.push_back(static_cast<std::uint8_t>(255 - x * 10 - y));
            rgba.push_back(static_cast<std::uint8_t>(128 + x + y * 4));
        }
    }
    return rgba;
}

// Decodes with libpng directly, so the writer is checked against an independent reader. Returns
// false if either the header or the pixels cannot be read; the sizes are set once the header is
// known.
bool decode(const std::vector<std::uint8_t>& png, std::vector<std::uint8_t>& rgba, int& width,
            int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    // Asks libpng to convert to 8-bit RGBA. It has to be set before PNG_IMAGE_SIZE, which works
    // out the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first, the same layout gradient()
    // builds.
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

TEST(PngWriter, EncodedPixelsDecodeUnchangedTopRowFirst) {
    const std::vector<std::uint8_t> pixels = gradient();
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePngRgba(4, 3, pixels, png));
    std::vector<std::uint8_t> decoded;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(decode(png, decoded, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(decoded, pixels);
}

TEST(PngWriter, RefusesSizesThatDisagreeWithThePixels) {
    const std::vector<std::uint8_t> pixels = gradient();
    // Starts with bytes in it, so the empty check shows that a refused encode clears the output.
    std::vector<std::uint8_t> png{1, 2, 3};
    // 4 x 4 would need 64 bytes and there are 48.
    EXPECT_FALSE(encodePngRgba(4, 4, pixels, png));
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(encodePngRgba(0, 3, {}, png));
    // -4 * -3 is 12, which matches the pixel count, so comparing the product alone would let this
    // through.
    EXPECT_FALSE(encodePngRgba(-4, -3, pixels, png));
    // One byte short of the 48 needed.
    EXPECT_FALSE(encodePngRgba(4, 3, std::span(pixels).first(47), png));
}

TEST(PngWriter, WritesTheFileAndLeavesNoTemporary) {
    // A random suffix keeps runs at the same time from sharing a folder, which would upset the
    // entry count below.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("png_writer_test_" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "frame.png";
    const std::vector<std::uint8_t> pixels = gradient();
    ASSERT_TRUE(writePngFile(path.string(), 4, 3, pixels));

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    std::vector<std::uint8_t> decoded;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(decode(bytes, decoded, width, height));
    EXPECT_EQ(decoded, pixels);
    // Exactly one entry, frame.png itself, may remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    // The parent folder does not exist, and the writer reports failure rather than creating it.
    EXPECT_FALSE(writePngFile((folder / "missing" / "frame.png").string(), 4, 3, pixels));
    std::filesystem::remove_all(folder);
}

} // namespace
