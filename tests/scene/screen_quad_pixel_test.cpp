// The default checker texture drawn through viewport 0's screen quad and read back: every pixel
// of a viewport as big as the checker comes out in the colour of its cell, top-left cell white.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/mesh_node.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/small_heaps.h"

namespace {

constexpr int CHECKER_SIZE = 128; // the default checker: 128 x 128 in cells of 8
constexpr int CHECKER_CELL = 8;

// SetUp opens the context before start builds the graphics in it, and the test body then draws and
// reads back the bound target. GoogleTest runs TearDown even after a skip or a fatal failure in
// SetUp, so stop and close can run when open or start was never reached.
class ScreenQuadPixels : public ::testing::Test, protected OffscreenGraphics {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        // An ASSERT that fails inside start returns from start only; this wrapper makes SetUp
        // return as well.
        ASSERT_NO_FATAL_FAILURE(start(CHECKER_SIZE, CHECKER_SIZE));
    }
    void TearDown() override {
        stop();
        gl.close();
    }

    // The target's pixels, row 0 at the top of the layout (GL's rows run bottom up).
    static std::vector<std::uint8_t> readTopDown() {
        std::vector<std::uint8_t> bottomUp(CHECKER_SIZE * CHECKER_SIZE * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, CHECKER_SIZE, CHECKER_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<std::uint8_t> topDown(bottomUp.size());
        const std::size_t row = CHECKER_SIZE * 4;
        // Layout row 0 comes from GL row 127, which begins at byte 127 * 512 = 65024.
        for (int y = 0; y < CHECKER_SIZE; ++y)
            std::copy_n(bottomUp.begin() + (CHECKER_SIZE - 1 - y) * row, row,
                        topDown.begin() + y * row);
        return topDown;
    }

    // Declared before gl, so the heaps are destroyed after it.
    SmallHeaps heaps{16 << 20, 16 << 20};
    GlTestContext gl;
};

TEST_F(ScreenQuadPixels, TheCheckerComesBackCellForCell) {
    RRef<RTexture> checker = graphics->checkerTexture();
    ASSERT_TRUE(checker);
    RRef<RMeshNode> quad = defaultNodes(*graphics).screenQuadNode(0);
    ASSERT_TRUE(quad);
    quad->setTexture(checker);
    graphics->setScreenQuadColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Grey reads back near 128, far from both 0 and 255, so a pixel the quad misses fails
    // whichever cell it is in.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const std::uint32_t draws = graphics->drawCounter();
    graphics->drawScreenQuad(0);
    glFinish();
    EXPECT_EQ(graphics->drawCounter(), draws + 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const std::vector<std::uint8_t> pixels = readTopDown();
    int wrong = 0;
    for (int y = 0; y < CHECKER_SIZE; ++y) {
        for (int x = 0; x < CHECKER_SIZE; ++x) {
            // Pixel (9, 0) has cell sum 1 + 0, odd, so black; (9, 8) has 1 + 1, even, so white.
            const bool even = (x / CHECKER_CELL + y / CHECKER_CELL) % 2 == 0;
            const int expected = even ? 255 : 0;
            const std::uint8_t* p = &pixels[(y * CHECKER_SIZE + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // The count rises only for a channel off by more than 2, and it counts channels,
                // not pixels. All are counted but only the first 8 are reported, which keeps a
                // blank target from flooding the log.
                if (std::abs(p[c] - expected) > 2 && ++wrong <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                                  << int(p[c]) << ", its cell is " << (even ? "white" : "black");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
