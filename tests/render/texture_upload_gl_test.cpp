// A texture's upload under a real context: after a whole upload, a marked rectangle goes alone
// (rows a texture row apart in the buffer), so GL holds the new pixels inside it and the old
// ones everywhere else, for 32-, 24- and 16-bit formats. Skipped without a display.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/texture.h"
#include "tests/render/gl_test_context.h"
#include "tests/support/small_heaps.h"

namespace {

class TextureUploadGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        gs = std::make_unique<RGraphicsSystem>();
    }
    void TearDown() override {
        gs.reset();
        releaseAllUnusedTextures();
        gl.close();
    }

    SmallHeaps heaps;
    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> gs;
};

TEST_F(TextureUploadGl, AMarkedRectangleReplacesOnlyItsPixels) {
    constexpr int W = 13; // odd, so that 24- and 16-bit rows are not multiples of four bytes
    constexpr int H = 7;
    const struct Case {
        const char* what;
        std::uint32_t format;
        GLenum readFormat;
        GLenum readType;
    } cases[] = {{"32-bit", 1, GL_BGRA, GL_UNSIGNED_BYTE},
                 {"24-bit", 20, GL_RGB, GL_UNSIGNED_BYTE},
                 {"16-bit", 30, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV}};
    for (const Case& c : cases) {
        RRef<RTexture> t(new RTexture);
        ASSERT_TRUE(t->create(W, H, W, H, c.format, true)) << c.what;
        const std::size_t bytes = static_cast<std::size_t>(t->bufferSize());
        const std::uint32_t pixelBytes = t->bitsPerPixel() / 8;
        for (std::size_t i = 0; i < bytes; ++i)
            t->pixelBuffer()[i] = static_cast<std::uint8_t>(i * 7 + 1);
        ASSERT_TRUE(t->upload()) << c.what;
        const std::vector<std::uint8_t> before(t->pixelBuffer(), t->pixelBuffer() + bytes);

        // New bytes everywhere, but only (3, 2) to (9, 6) is marked.
        for (std::size_t i = 0; i < bytes; ++i)
            t->pixelBuffer()[i] = static_cast<std::uint8_t>(255 - i * 3);
        t->markUploadRect(3, 2, 6, 4);
        const std::uint64_t sent = t->uploadedBytes();
        ASSERT_TRUE(t->upload()) << c.what;
        EXPECT_EQ(t->uploadedBytes() - sent, 6u * 4 * pixelBytes) << c.what;

        std::vector<std::uint8_t> held(bytes + 64, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        t->bind();
        glGetTexImage(GL_TEXTURE_2D, 0, c.readFormat, c.readType, held.data());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= 3 && x < 9 && y >= 2 && y < 6;
                const std::size_t at = (std::size_t(y) * W + x) * pixelBytes;
                const std::vector<std::uint8_t> got(held.begin() + at,
                                                    held.begin() + at + pixelBytes);
                const std::vector<std::uint8_t>& expected =
                    inside ? std::vector<std::uint8_t>(t->pixelBuffer() + at,
                                                       t->pixelBuffer() + at + pixelBytes)
                           : std::vector<std::uint8_t>(before.begin() + at,
                                                       before.begin() + at + pixelBytes);
                EXPECT_EQ(got, expected) << c.what << " at " << x << "," << y;
            }
    }
}

} // namespace
