// A textured quad mesh node drawn by the back world's draw pass under the world camera's first
// preset (30 degrees, near 1, far 10000, at 14 on the z axis looking at the origin) over a
// 1280 x 720 viewport, read back: the quad lands where the camera's projection, worked out
// here on the CPU, puts it, and shows its texture the right way round.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/world_node.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/small_heaps.h"

namespace {

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;
// The world cameras' first preset.
constexpr float PRESET_FOV_DEGREES = 30.0f;
constexpr float PRESET_NEAR = 1.0f;
constexpr float PRESET_FAR = 10000.0f;
constexpr float PRESET_DISTANCE = 14.0f;
constexpr float PRESET_DEPTH_OFFSET = 20.0f;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// The quad: 4 x 2 world units at the origin, facing the camera.
constexpr float QUAD_WIDTH = 4.0f;
constexpr float QUAD_HEIGHT = 2.0f;
// The texture's left and right halves, as the checker takes them (bytes from the lowest R, G,
// B, A) and as they read back (0xRRGGBB).
constexpr std::uint32_t LEFT_TEXEL = 0xFF00FF00u;
constexpr std::uint32_t RIGHT_TEXEL = 0xFF0000FFu;
constexpr std::uint32_t LEFT_RGB = 0x00FF00u;
constexpr std::uint32_t RIGHT_RGB = 0xFF0000u;

struct PixelBox {
    int x0 = VIEW_WIDTH, y0 = VIEW_HEIGHT, x1 = -1, y1 = -1; // inclusive, rows top down
};

class WorldQuadPixels : public ::testing::Test, protected OffscreenGraphics {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        ASSERT_NO_FATAL_FAILURE(start(VIEW_WIDTH, VIEW_HEIGHT));
        defaultNodes(*graphics);
    }
    void TearDown() override {
        if (world) {
            world->setCamera(nullptr);
            releaseNodeTree(world);
        }
        camera.reset();
        stop();
        gl.close();
    }

    // The back world as the application builds it: sort mode 1, a perspective camera set to
    // the first preset as the child and camera of the world.
    void makeBackWorld() {
        world = RRef<RWorldNode>(new RWorldNode);
        world->setSortMode(RNode::SORT_DISTANCE_YZ);
        camera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        camera->setTargetPoint(Vec3{0.0f, 0.0f, 0.0f});
        camera->setPosition(Vec3{0.0f, 0.0f, PRESET_DISTANCE});
        camera->setUp(Vec3{0.0f, 1.0f, 0.0f});
        camera->setViewportSize(graphics->viewport(0).layoutWidth,
                                graphics->viewport(0).layoutHeight);
        camera->setNearDistance(PRESET_NEAR);
        camera->setFarDistance(PRESET_FAR);
        camera->setFieldOfView(
            std::clamp(PRESET_FOV_DEGREES * DEGREES_TO_RADIANS, 0.0001f, 3.1415927f));
        camera->setZoom(1.0f);
        camera->setDepthOffset(PRESET_DEPTH_OFFSET);
        camera->setDepthScale(1.0f);
        world->addChild(RRef<RNode>(camera.get()));
        world->setCamera(camera);
    }

    // The lit pixels' bounding box, and the colour at a point (rows top down).
    PixelBox litBox() const {
        PixelBox box;
        for (int y = 0; y < VIEW_HEIGHT; ++y)
            for (int x = 0; x < VIEW_WIDTH; ++x)
                if (rgbAt(x, y) != 0) {
                    box.x0 = std::min(box.x0, x);
                    box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y);
                    box.y1 = std::max(box.y1, y);
                }
        return box;
    }
    std::uint32_t rgbAt(int x, int y) const {
        const std::uint8_t* p = &pixels[((VIEW_HEIGHT - 1 - y) * VIEW_WIDTH + x) * 4];
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    void readBack() {
        pixels.assign(std::size_t{VIEW_WIDTH} * VIEW_HEIGHT * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    SmallHeaps heaps{32 << 20, 32 << 20};
    GlTestContext gl;
    RRef<RWorldNode> world;
    RRef<RCameraNode> camera;
    std::vector<std::uint8_t> pixels;
};

TEST_F(WorldQuadPixels, ATexturedQuadLandsWhereThePresetCameraProjectsIt) {
    makeBackWorld();
    RRef<RTexture> texture = createCheckerTexture(16, 8, 8, RIGHT_TEXEL, LEFT_TEXEL);
    ASSERT_TRUE(texture);
    texture->setFilter(RTexture::FILTER_NEAREST);
    texture->upload();
    RRef<RMeshNode> quad(new RMeshNode);
    quad->setMesh(createQuadMesh(0, QUAD_WIDTH, QUAD_HEIGHT, 0.0f, 0.0f));
    quad->setTexture(texture);
    world->addChild(RRef<RNode>(quad.get()));

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    world->collect(1.0f / 60.0f);
    ASSERT_TRUE(world->draw());
    EXPECT_EQ(world->drawnCount(), 1u);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    readBack();

    // Perspective: at distance d the view is 2 d tan(fov / 2) high and aspect times as wide.
    const float halfHeight =
        PRESET_DISTANCE * std::tan(PRESET_FOV_DEGREES * DEGREES_TO_RADIANS / 2);
    const float halfWidth = halfHeight * VIEW_WIDTH / VIEW_HEIGHT;
    const float left = (1.0f - QUAD_WIDTH / 2 / halfWidth) * VIEW_WIDTH / 2;
    const float right = (1.0f + QUAD_WIDTH / 2 / halfWidth) * VIEW_WIDTH / 2;
    const float top = (1.0f - QUAD_HEIGHT / 2 / halfHeight) * VIEW_HEIGHT / 2;
    const float bottom = (1.0f + QUAD_HEIGHT / 2 / halfHeight) * VIEW_HEIGHT / 2;
    // A pixel is lit when its centre lies inside the projected quad.
    const PixelBox box = litBox();
    EXPECT_NEAR(box.x0, std::round(left), 1);
    EXPECT_NEAR(box.x1, std::round(right) - 1, 1);
    EXPECT_NEAR(box.y0, std::round(top), 1);
    EXPECT_NEAR(box.y1, std::round(bottom) - 1, 1);

    // Texture coordinate 0 is the quad's left edge: the left half shows the texture's left.
    const int midRow = (box.y0 + box.y1) / 2;
    EXPECT_EQ(rgbAt(box.x0 + 4, midRow), LEFT_RGB);
    EXPECT_EQ(rgbAt(box.x1 - 4, midRow), RIGHT_RGB);
    EXPECT_EQ(rgbAt(VIEW_WIDTH / 2 - 4, midRow), LEFT_RGB);
    EXPECT_EQ(rgbAt(VIEW_WIDTH / 2 + 4, midRow), RIGHT_RGB);
}

// One particle of an emitter at the origin, its quad of the same size, written in world space
// and drawn by the world's pass with the emitter's batch: the same pixels as the mesh quad, and
// its texture the same way round.
TEST_F(WorldQuadPixels, AParticleQuadLandsWhereTheMeshQuadDoes) {
    makeBackWorld();
    RRef<RTexture> texture = createCheckerTexture(16, 8, 8, RIGHT_TEXEL, LEFT_TEXEL);
    ASSERT_TRUE(texture);
    texture->setFilter(RTexture::FILTER_NEAREST);
    texture->upload();
    RRef<RParticleEmitterNode> emitter(new RParticleEmitterNode);
    ASSERT_TRUE(emitter->setup(4, RParticleEmitterNode::SHAPE_PLANE, QUAD_WIDTH, QUAD_HEIGHT));
    emitter->setTexture(texture);
    emitter->speed.reset(0.0f);
    emitter->emissionRate.reset(1.0f);
    emitter->restart();
    emitter->update();
    emitter->emitting = false;
    ASSERT_EQ(emitter->liveCount(), 1u);
    world->addChild(RRef<RNode>(emitter.get()));

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    world->collect(1.0f / 60.0f);
    ASSERT_TRUE(world->draw());
    EXPECT_EQ(world->drawnCount(), 1u);
    glFinish();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    readBack();

    const float halfHeight =
        PRESET_DISTANCE * std::tan(PRESET_FOV_DEGREES * DEGREES_TO_RADIANS / 2);
    const float halfWidth = halfHeight * VIEW_WIDTH / VIEW_HEIGHT;
    const PixelBox box = litBox();
    EXPECT_NEAR(box.x0, std::round((1.0f - QUAD_WIDTH / 2 / halfWidth) * VIEW_WIDTH / 2), 1);
    EXPECT_NEAR(box.x1, std::round((1.0f + QUAD_WIDTH / 2 / halfWidth) * VIEW_WIDTH / 2) - 1, 1);
    EXPECT_NEAR(box.y0, std::round((1.0f - QUAD_HEIGHT / 2 / halfHeight) * VIEW_HEIGHT / 2), 1);
    EXPECT_NEAR(box.y1, std::round((1.0f + QUAD_HEIGHT / 2 / halfHeight) * VIEW_HEIGHT / 2) - 1, 1);
    const int midRow = (box.y0 + box.y1) / 2;
    EXPECT_EQ(rgbAt(box.x0 + 4, midRow), LEFT_RGB);
    EXPECT_EQ(rgbAt(box.x1 - 4, midRow), RIGHT_RGB);
    // The pass ends with afterDraw: the next frame writes the other pair.
    EXPECT_EQ(emitter->currentBuffer(), 1);
}

} // namespace
