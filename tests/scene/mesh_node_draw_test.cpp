// The mesh node's draw in a real GL context: a box under a perspective camera read back from a
// small target, the cases that draw nothing, the planar-shadow pass, the orthographic copy,
// skinned vertices from the alternating buffers and the bounds display.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/render/graphics_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/texture_unit_limits.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/mesh_node.h"
#include "tests/render/gl_test_context.h"
#include "tests/scene/skinning_fixtures.h"
#include "tests/support/small_heaps.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr int MESH_TARGET_SIZE = 32;

// The default nodes, keeping every bounding box the graphics state is asked to draw.
class BoxRecordingNodes : public RDefaultNodes {
public:
    void drawBoundingBox(const Vec3& a, const Vec3& b) override {
        boxes.push_back(Aabb{a, b});
        RDefaultNodes::drawBoundingBox(a, b);
    }
    std::vector<Aabb> boxes;
};

class MeshNodeDraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        graphics = std::make_unique<RGraphicsSystem>();
        auto nodes = std::make_unique<BoxRecordingNodes>();
        recordingNodes = nodes.get();
        graphics->setNodeResources(std::move(nodes));
        const LayoutRect layout{0, 0, MESH_TARGET_SIZE, MESH_TARGET_SIZE};
        graphics->setScreenLayout(std::span(&layout, 1));
        graphics->initResources(RExpandedMemfsFileLoader::create(builtInShaderArchive()));

        glGenTextures(1, &m_target);
        glBindTexture(GL_TEXTURE_2D, m_target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, MESH_TARGET_SIZE, MESH_TARGET_SIZE, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_target, 0);
        glViewport(0, 0, MESH_TARGET_SIZE, MESH_TARGET_SIZE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);

        camera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        camera->setViewportSize(MESH_TARGET_SIZE, MESH_TARGET_SIZE);
        graphics->setCurrentCamera(RRef<RCamera>(camera.get()));
        node = RRef<RMeshNode>(new RMeshNode);
        node->setMesh(createBoxMesh(1.0f, 1.0f, 1.0f));
        node->setUserWord(4); // multiply by the node colour
        node->setColor(1.0f, 0.0f, 0.0f, 1.0f);
    }
    void TearDown() override {
        if (!graphics)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteTextures(1, &m_target);
        node.reset();
        graphics->setCurrentCamera(nullptr);
        camera.reset();
        setCurrentShaderSlot(0);
        graphics->releaseResources();
        graphics.reset();
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        setTextureUnitLimits(TextureUnitLimits{});
        gl.close();
    }

    Rgb pixel(int x, int y) {
        std::uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    // The lit pixels of row y.
    int litInRow(int y) {
        int lit = 0;
        for (int x = 0; x < MESH_TARGET_SIZE; ++x)
            lit += pixel(x, y) != Rgb{0, 0, 0} ? 1 : 0;
        return lit;
    }

    SmallHeaps heaps{16 << 20, 16 << 20};
    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> graphics;
    BoxRecordingNodes* recordingNodes = nullptr;
    RRef<RCameraNode> camera;
    RRef<RMeshNode> node;

private:
    GLuint m_framebuffer = 0;
    GLuint m_target = 0;
};

TEST_F(MeshNodeDraw, TheMeshIsDrawnInTheNodeColourUnderTheCamera) {
    const std::uint32_t draws = graphics->drawCounter();
    EXPECT_FALSE(node->bufferFlipPending());
    EXPECT_TRUE(node->draw());
    EXPECT_TRUE(node->bufferFlipPending());
    EXPECT_EQ(graphics->drawCounter(), draws + 1);
    EXPECT_EQ(pixel(MESH_TARGET_SIZE / 2, MESH_TARGET_SIZE / 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(1, 1), (Rgb{0, 0, 0}));
}

TEST_F(MeshNodeDraw, NothingIsDrawnWithoutWhatTheDrawNeeds) {
    // Culled by its bounds: far to the side.
    node->setPosition(Vec3{100.0f, 0.0f, 0.0f});
    EXPECT_FALSE(node->draw());
    node->setPosition(Vec3{});

    RRef<RMaterial> noShader(new RMaterial(0)); // slot 0 never has a shader
    node->setMaterial(noShader);
    EXPECT_FALSE(node->draw());
    node->setMaterial(graphics->defaultMaterial());

    graphics->setCurrentCamera(nullptr);
    EXPECT_FALSE(node->draw());
    graphics->setCurrentCamera(RRef<RCamera>(camera.get()));

    RRef<RMeshNode> empty(new RMeshNode);
    EXPECT_FALSE(empty->draw());
    EXPECT_EQ(pixel(MESH_TARGET_SIZE / 2, MESH_TARGET_SIZE / 2), (Rgb{0, 0, 0}));
    EXPECT_FALSE(node->bufferFlipPending());

    // A texture that has no GL texture yet draws as none: the white fallback.
    RRef<RTexture> pending(new RTexture);
    node->setTexture(pending);
    EXPECT_TRUE(node->draw());
    EXPECT_EQ(graphics->textureStage().stage(0).texture.get(), graphics->whiteTexture().get());
    EXPECT_EQ(pixel(MESH_TARGET_SIZE / 2, MESH_TARGET_SIZE / 2), (Rgb{255, 0, 0}));
}

TEST_F(MeshNodeDraw, ThePlanarShadowPassDrawsFlaggedNodesFlatInTheShadowColour) {
    // From above and in front, so the plane y = 0.25 is seen at an angle.
    camera->setPosition(Vec3{0.0f, 5.0f, 5.0f});
    SceneDrawParameters& scene = graphics->sceneDrawParameters();
    scene.extraPassActive = true;
    scene.shadowColor = Vec4{0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_FALSE(node->draw());
    EXPECT_EQ(pixel(MESH_TARGET_SIZE / 2, MESH_TARGET_SIZE / 2), (Rgb{0, 0, 0}));

    node->setFlags(RNode::FLAG_PLANAR_SHADOW, true);
    EXPECT_TRUE(node->draw());
    EXPECT_EQ(pixel(MESH_TARGET_SIZE / 2, MESH_TARGET_SIZE / 2), (Rgb{0, 0, 255}));
    // Flattened: the box's top face at y = 0.5 would cover the row above the plane's footprint.
    int covered = 0;
    for (int y = 0; y < MESH_TARGET_SIZE; ++y)
        covered += pixel(MESH_TARGET_SIZE / 2, y)[2] == 255 ? 1 : 0;
    scene.extraPassActive = false;
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(node->draw());
    int boxRows = 0;
    for (int y = 0; y < MESH_TARGET_SIZE; ++y)
        boxRows += pixel(MESH_TARGET_SIZE / 2, y)[0] == 255 ? 1 : 0;
    EXPECT_LT(covered, boxRows);
}

TEST_F(MeshNodeDraw, TheOrthographicCopyDrawsAtTheLookAtDistanceScale) {
    // A unit quad halfway between the camera (0, 0, 5) and its target: in perspective it is
    // twice the size it has at the look-at distance, where the orthographic copy shows it.
    node->setMesh(createQuadMesh(0, 1.0f, 1.0f, 0.0f, 0.0f));
    node->setPosition(Vec3{0.0f, 0.0f, 2.5f});
    const float halfView = std::tan(camera->fieldOfView() / 2.0f); // per unit of distance
    const auto widthAt = [&](float distance) {
        return static_cast<float>(MESH_TARGET_SIZE) / (2.0f * halfView * distance);
    };
    EXPECT_TRUE(node->draw());
    EXPECT_NEAR(litInRow(MESH_TARGET_SIZE / 2), widthAt(2.5f), 1.0f);

    glClear(GL_COLOR_BUFFER_BIT);
    node->setFlags(RNode::FLAG_ORTHOGRAPHIC_COPY, true);
    EXPECT_TRUE(node->draw());
    EXPECT_NEAR(litInRow(MESH_TARGET_SIZE / 2), widthAt(5.0f), 1.0f);
    EXPECT_EQ(camera->projectionKind(), RCameraNode::PROJECTION_PERSPECTIVE)
        << "the current camera itself is left alone";
}

TEST_F(MeshNodeDraw, ABoxBehindTheCameraIsCulledByItsBounds) {
    node->setPosition(Vec3{0.0f, 0.0f, 10.0f}); // the camera at z = 5 looks toward -z
    EXPECT_FALSE(node->draw());
    EXPECT_FALSE(node->bufferFlipPending());
    node->setFlags(RNode::FLAG_HAS_BOUNDS, false);
    EXPECT_TRUE(node->draw()) << "without bounds it is drawn, and lands nowhere";
    EXPECT_EQ(pixel(MESH_TARGET_SIZE / 2, MESH_TARGET_SIZE / 2), (Rgb{0, 0, 0}));
}

TEST_F(MeshNodeDraw, DrawsShowTheCurrentBufferAndTheNextAdvanceSkinsTheOther) {
    // A quad whose four vertices follow bone 0 alone.
    RRef<RMesh> mesh(new RMesh());
    ASSERT_TRUE(mesh->allocate(4, 6, SKIN_FORMAT));
    ASSERT_TRUE(mesh->writeQuad(0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0));
    mesh->clearBoneWeights();
    mesh->clearBoneWeights2();
    mesh->clearBoneIndices();
    mesh->clearBoneIndices2();
    ASSERT_TRUE(mesh->createAlternateBuffers());
    node->setMesh(mesh);
    RRef<FakeSkeletonBinding> binding(new FakeSkeletonBinding);
    binding->bones = {boneTranslation(0.6f, 0.0f, 0.0f)};
    node->setSkeletonBinding(RRef<RSkeletonBinding>(binding.get()));

    // Bone 0 at +0.6 is 0.6 / (5 tan 15 degrees) of the half width right of the centre.
    const float halfView = 5.0f * std::tan(camera->fieldOfView() / 2.0f);
    const int right = static_cast<int>(MESH_TARGET_SIZE / 2 * (1.0f + 0.6f / halfView));
    const int left = static_cast<int>(MESH_TARGET_SIZE / 2 * (1.0f - 0.6f / halfView));
    const int row = MESH_TARGET_SIZE / 2;
    node->advance(1.0f / 60.0f);
    EXPECT_EQ(mesh->currentPairIndex(), 0);
    ASSERT_TRUE(node->draw());
    EXPECT_EQ(pixel(right, row), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(left, row), (Rgb{0, 0, 0}));

    binding->bones[0] = boneTranslation(-0.6f, 0.0f, 0.0f);
    node->advance(1.0f / 60.0f);
    EXPECT_EQ(mesh->currentPairIndex(), 1) << "the drawn buffer is not written again";
    EXPECT_FALSE(node->bufferFlipPending());
    EXPECT_GT(vec3Attribute(mesh->alternateVertexBuffer(0)->storage(), USAGE_POSITION, 0).x, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(node->draw());
    EXPECT_EQ(pixel(left, row), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(right, row), (Rgb{0, 0, 0}));

    // Once the binding is gone the pair stays as it is and the last skinned vertices show.
    binding.reset();
    node->advance(1.0f / 60.0f);
    EXPECT_EQ(mesh->currentPairIndex(), 1);
    EXPECT_TRUE(node->bufferFlipPending());
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(node->draw());
    EXPECT_EQ(pixel(left, row), (Rgb{255, 0, 0}));
}

TEST_F(MeshNodeDraw, TheBoundsDisplayDrawsTheBoxOnlyWhileItIsOn) {
    node->setPosition(Vec3{0.25f, 0.0f, 0.0f});
    ASSERT_TRUE(node->draw());
    EXPECT_TRUE(recordingNodes->boxes.empty());

    node->setBoundsDisplay(true);
    const std::uint32_t draws = graphics->drawCounter();
    ASSERT_TRUE(node->draw());
    ASSERT_EQ(recordingNodes->boxes.size(), 1u);
    EXPECT_FLOAT_EQ(recordingNodes->boxes[0].minimum.x, -0.25f);
    EXPECT_FLOAT_EQ(recordingNodes->boxes[0].maximum.x, 0.75f);
    EXPECT_FLOAT_EQ(recordingNodes->boxes[0].maximum.z, 0.5f);
    EXPECT_EQ(graphics->drawCounter(), draws + 2) << "the mesh, then its box";

    node->setBoundsDisplay(false);
    ASSERT_TRUE(node->draw());
    EXPECT_EQ(recordingNodes->boxes.size(), 1u);
}

} // namespace
