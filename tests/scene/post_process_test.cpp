// The post-process chain drawn for real: offscreen sizes and composite scales per divisor, the
// opt-in setters, and a frame whose capture-screen layers 0-1 come out distorted while later
// layers and depth modes do not.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/render/capture_util.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/post_process.h"
#include "engine/scene/render_target_node.h"
#include "engine/scene/world_node.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/expect_values.h"
#include "tests/support/small_heaps.h"

namespace {

constexpr float POST_PROCESS_COLOUR_TOLERANCE = 3.0f / 255.0f;

class PostProcess : public ::testing::Test, protected OffscreenGraphics {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        postProcessSettings() = PostProcessSettings{};
    }
    // The graphics state over one viewport of w x h, drawing into a target of that size.
    void start(int w, int h) {
        width = w;
        height = h;
        ASSERT_NO_FATAL_FAILURE(OffscreenGraphics::start(w, h));
        world = RRef<RWorldNode>(new RWorldNode);
        captureScreen = RRef<R2dScreen>(new R2dScreen(0, 64, u"uiWorld0"));
        overlayScreen = RRef<R2dScreen>(new R2dScreen(2, 64, u"uiWorld0_fg"));
    }
    void TearDown() override {
        if (!graphics)
            return;
        sprites.clear();
        releasePostProcessChain();
        releaseNodeTree(world);
        captureScreen.reset();
        overlayScreen.reset();
        stop();
        gl.close();
    }

    static RRef<RTexture> solid(int r, int g, int b) {
        RRef<RTexture> t(new RTexture);
        EXPECT_TRUE(t->create(8, 8, 8, 8, 1, true));
        ImageBuffer pixels;
        EXPECT_TRUE(t->describePixels(pixels));
        pixels.fillRect(0, 0, 8, 8,
                        std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 |
                            0xFF000000u);
        t->setUploadPending(true);
        return t;
    }
    // A shown sprite on the capture screen covering (x, y, w, h) in layout pixels.
    RSprite& add(const RRef<RTexture>& t, float x, float y, float w, float h, int depthMode,
                 int layer) {
        RRef<RSprite> s(new RSprite(0));
        s->setScreen(captureScreen.get());
        s->setTexture(t);
        s->setPosition(x, y);
        s->setScale(w / 8.0f, h / 8.0f);
        s->setDepthMode(depthMode);
        s->setDrawLayer(layer);
        s->setVisible(true);
        sprites.push_back(s);
        return *s;
    }
    static RgbF at(int x, int y, int h) {
        std::uint8_t p[4] = {};
        glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

    SmallHeaps heaps{64 << 20, 64 << 20};
    GlTestContext gl;
    RRef<RWorldNode> world;
    RRef<R2dScreen> captureScreen;
    RRef<R2dScreen> overlayScreen;
    std::vector<RRef<RSprite>> sprites;
    int width = 0;
    int height = 0;
};

TEST_F(PostProcess, OffscreenSizesAndCompositeScalesFollowTheDivisors) {
    start(1280, 720);
    struct Case {
        int distortion, overlay;
        int mapW, mapH, overlayW, overlayH;
        float overlayScale;
    } cases[] = {
        {1, 1, 1280, 720, 1280, 720, 1.0f},
        {2, 1, 640, 360, 1280, 720, 1.0f},
        {1, 2, 1280, 720, 640, 360, 2.0f},
    };
    for (const Case& c : cases) {
        postProcessSettings().distortionDivisor = c.distortion;
        postProcessSettings().overlayDivisor = c.overlay;
        setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
        const PostProcessChain& chain = postProcessChain();
        ASSERT_TRUE(chain.distortionMap && chain.sceneCapture && chain.overlay);
        EXPECT_EQ(chain.distortionMap->imageWidth(), c.mapW);
        EXPECT_EQ(chain.distortionMap->imageHeight(), c.mapH);
        EXPECT_EQ(chain.sceneCapture->imageWidth(), 1280);
        EXPECT_EQ(chain.sceneCapture->imageHeight(), 720);
        EXPECT_EQ(chain.overlay->imageWidth(), c.overlayW);
        EXPECT_EQ(chain.overlay->imageHeight(), c.overlayH);
        ASSERT_TRUE(chain.distortionBlendSprite && chain.overlaySprite);
        EXPECT_EQ(chain.distortionBlendSprite->scaleX(), 1.0f);
        EXPECT_EQ(chain.distortionBlendSprite->scaleY(), 1.0f);
        EXPECT_EQ(chain.overlaySprite->scaleX(), c.overlayScale);
        EXPECT_EQ(chain.overlaySprite->scaleY(), c.overlayScale);
        EXPECT_EQ(chain.distortionBlendSprite->effectMode(), RSprite::EFFECT_DISTORT_MAP);
        EXPECT_EQ(chain.distortionBlendSprite->textureAt(1).get(), chain.distortionMap.get());
        EXPECT_EQ(chain.overlaySprite->blendMode(), 32);
        // Without a plain screen the capture begins in beginDistortionPass: only its end
        // sprite exists, at (0, 2) of the capture screen.
        EXPECT_FALSE(chain.captureBeginSprite);
        ASSERT_TRUE(chain.captureEndSprite);
        EXPECT_EQ(chain.captureEndSprite->drawLayer(), 2);
        // A second set-up replaced the node pairs: only one pair of each stays under the root.
        int targetNodes = 0;
        for (RNode* n = world->firstChildNode(); n; n = n->nextSiblingNode())
            targetNodes += n->nodeType() == RNode::TYPE_RENDER_TARGET;
        EXPECT_EQ(targetNodes, 4);
    }
    const PostProcessChain& chain = postProcessChain();
    ASSERT_TRUE(chain.distortionBeginNode && chain.distortionEndNode);
    EXPECT_EQ(chain.distortionBeginNode->depthMode(), 3);
    EXPECT_EQ(chain.distortionBeginNode->drawLayer(), 8);
    EXPECT_LT(chain.distortionBeginNode->sortKey(), chain.distortionEndNode->sortKey());
    EXPECT_EQ(chain.overlayEndNode->drawLayer(), 9);
}

TEST_F(PostProcess, OptInsHideBeforeTheSetUpAndPlaceAfterIt) {
    start(128, 128);
    RRef<RSprite> sprite(new RSprite(0));
    sprite->setVisible(true);
    sprite->setDrawLayer(6);
    EXPECT_EQ(setSpriteDistortDraw(*sprite, true), 6);
    EXPECT_FALSE(sprite->isVisible());
    RRef<RMeshNode> mesh(new RMeshNode);
    EXPECT_EQ(setMeshNodeDistortDraw(*mesh, false), 7);
    EXPECT_FALSE(mesh->isVisible());

    setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
    EXPECT_EQ(setSpriteDistortDraw(*sprite, true), 3);
    EXPECT_EQ(sprite->effectMode(), RSprite::EFFECT_DISTORT_BLEND);
    EXPECT_EQ(sprite->screen(), captureScreen.get());
    EXPECT_EQ(sprite->drawLayer(), 3);
    EXPECT_EQ(sprite->depthMode(), 0);

    // A parentless mesh joins the scene root; one with a parent stays there.
    EXPECT_EQ(setMeshNodeDistortDraw(*mesh, true), 8);
    EXPECT_EQ(mesh->parentNode(), world.get());
    EXPECT_EQ(mesh->material().get(), postProcessChain().distortionMaterial.get());
    EXPECT_EQ(postProcessChain().distortionMaterial->shaderSlot, 15);
    EXPECT_EQ(mesh->depthMode(), 3);
    EXPECT_EQ(mesh->drawLayer(), 8);
    EXPECT_TRUE(mesh->isDrawLayerLocked());
    EXPECT_EQ(mesh->blendClass(), 2);
    RRef<RNode> parent(new RNode);
    RRef<RMeshNode> child(new RMeshNode);
    parent->addChild(RRef<RNode>(child.get()));
    setMeshNodeDistortDraw(*child, false);
    EXPECT_EQ(child->parentNode(), parent.get());

    RRef<RNode> over(new RNode);
    over->setDrawLayerLocked(true);
    EXPECT_EQ(setNodeDistortOver(*over), 8);
    EXPECT_EQ(over->drawLayer(), 9);
    EXPECT_EQ(over->depthMode(), 3);

    releasePostProcessChain();
    EXPECT_FALSE(postProcessChain().distortionMaterial);
    mesh->setVisible(true);
    setMeshNodeDistortDraw(*mesh, false);
    EXPECT_FALSE(mesh->isVisible());
    releaseNodeTree(parent);
    releaseNodeTree(mesh);
}

TEST_F(PostProcess, ModelsAndEmittersOptInLikeMeshNodes) {
    start(128, 128);
    RRef<RMeshNode> inner(new RMeshNode);
    RRef<RNode> modelRoot(new RNode);
    modelRoot->addChild(RRef<RNode>(inner.get()));
    RRef<RModelNode> model(new RModelNode(modelRoot));
    RRef<RParticleEmitterNode> emitter(new RParticleEmitterNode);
    model->setDrawLayer(6);
    emitter->setDrawLayer(5);
    // Without a distortion material: hidden, answering their own layer.
    EXPECT_EQ(setModelNodeDistortDraw(*model, true), 6);
    EXPECT_FALSE(model->isVisible());
    EXPECT_FALSE(inner->isVisible());
    EXPECT_EQ(setParticleNodeDistortDraw(*emitter, true), 5);
    EXPECT_FALSE(emitter->isVisible());

    setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
    const RRef<RMaterial>& distortion = postProcessChain().distortionMaterial;
    ASSERT_TRUE(distortion);
    model->setDrawLayerLocked(true); // unlocked first, so the layer still changes
    emitter->setDrawLayerLocked(true);
    EXPECT_EQ(setModelNodeDistortDraw(*model, true), 8);
    EXPECT_EQ(setParticleNodeDistortDraw(*emitter, false), 8);
    for (const RNode* n :
         {static_cast<const RNode*>(model.get()), static_cast<const RNode*>(inner.get()),
          static_cast<const RNode*>(emitter.get())}) {
        EXPECT_EQ(n->drawLayer(), 8);
        EXPECT_EQ(n->depthMode(), 3);
        EXPECT_TRUE(n->isDrawLayerLocked());
        EXPECT_EQ(n->parentNode() == world.get(), n != inner.get());
    }
    EXPECT_EQ(inner->material().get(), distortion.get());
    EXPECT_EQ(emitter->material().get(), distortion.get());
    EXPECT_EQ(inner->blendPreset(), 1);
    EXPECT_EQ(inner->blendClass(), 2);
    releaseNodeTree(model);
    releaseNodeTree(emitter);
}

int renderTargetNodesUnder(const RWorldNode& root) {
    int count = 0;
    for (RNode* n = root.firstChildNode(); n; n = n->nextSiblingNode())
        count += n->nodeType() == RNode::TYPE_RENDER_TARGET;
    return count;
}

// The graphics state owns the chain: releasing its resources, or destroying it with no
// releasePostProcessChain at all, detaches the node pairs, takes the sprites off the screens
// and lets every target texture go, so nothing of the chain is left for the program's exit.
TEST_F(PostProcess, TheChainGoesWithItsGraphicsState) {
    for (const bool releaseResourcesFirst : {false, true}) {
        SCOPED_TRACE(releaseResourcesFirst ? "resources released" : "destroyed only");
        releaseAllUnusedTextures();
        const std::size_t texturesBefore = textureCount();
        ASSERT_NO_FATAL_FAILURE(start(64, 32));
        setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
        ASSERT_TRUE(postProcessChain().distortionMaterial);
        ASSERT_EQ(renderTargetNodesUnder(*world), 4);
        ASSERT_GT(captureScreen->idsInUse(), 0u);

        resetFrameBufferStack();
        target.reset();
        if (releaseResourcesFirst) {
            graphics->releaseResources();
            EXPECT_FALSE(postProcessChain().distortionMaterial);
            EXPECT_FALSE(postProcessChain().sceneCaptureTarget);
        }
        dropRenderTargets();
        graphics.reset();
        EXPECT_FALSE(postProcessChain().distortionMaterial);
        EXPECT_FALSE(postProcessChain().sceneRoot);
        EXPECT_EQ(renderTargetNodesUnder(*world), 0);
        EXPECT_EQ(captureScreen->idsInUse(), 0u);
        releaseAllUnusedTextures();
        EXPECT_EQ(textureCount(), texturesBefore);

        // Without a graphics state there is no chain to build: the opt-ins keep hiding.
        setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
        EXPECT_FALSE(postProcessChain().distortionMaterial);
        RRef<RSprite> sprite(new RSprite(0));
        sprite->setVisible(true);
        setSpriteDistortDraw(*sprite, false);
        EXPECT_FALSE(sprite->isVisible());
        sprite.reset();
        releaseNodeTree(world);
        captureScreen.reset();
        overlayScreen.reset();
    }
}

// A full-screen map sprite at layer 3 writes a +x vector into the distortion map; the
// distortion-blend sprite then shifts the captured layers right by intensity x width.
TEST_F(PostProcess, EarlyLayersAppearDistortedAndLaterOnesDoNot) {
    start(256, 128);
    setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
    // Depth mode 0: layer 0 (red) and 1 (blue) are captured; layer 5 (green) is not.
    add(solid(255, 0, 0), 100, 0, 20, 40, 0, 0);
    add(solid(0, 0, 255), 100, 40, 20, 40, 0, 1);
    add(solid(0, 255, 0), 100, 80, 20, 48, 0, 5);
    // Depth mode 1 draws after every depth-mode-0 group: undistorted as well.
    add(solid(255, 255, 0), 200, 0, 20, 40, 1, 0);
    RSprite& map = add(solid(255, 127, 255), 0, 0, 256, 128, 0, 3);
    map.setBlendMode(0);

    resetFrameBufferStack();
    ASSERT_TRUE(target->bind());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    beginDistortionPass();
    captureScreen->update(1.0f);
    captureScreen->draw();
    glFinish();
    ASSERT_EQ(currentRenderTarget().get(), target.get());

    // 0.092 x (2 - 2 x 127/255) x 256 = 23.7 pixels to the right.
    const float shift = 0.092f * (2.0f - 254.0f / 255.0f) * 256.0f;
    EXPECT_NEAR(shift, 23.7f, 0.1f);
    expectNear(at(105, 20, height), {0, 0, 0}, POST_PROCESS_COLOUR_TOLERANCE,
               "layer 0 moved away from its place");
    expectNear(at(135, 20, height), {1, 0, 0}, POST_PROCESS_COLOUR_TOLERANCE,
               "layer 0 shifted right");
    expectNear(at(105, 60, height), {0, 0, 0}, POST_PROCESS_COLOUR_TOLERANCE,
               "layer 1 moved away from its place");
    expectNear(at(135, 60, height), {0, 0, 1}, POST_PROCESS_COLOUR_TOLERANCE,
               "layer 1 shifted right");
    expectNear(at(105, 100, height), {0, 1, 0}, POST_PROCESS_COLOUR_TOLERANCE, "layer 5 in place");
    expectNear(at(130, 100, height), {0, 0, 0}, POST_PROCESS_COLOUR_TOLERANCE,
               "layer 5 not shifted");
    expectNear(at(205, 20, height), {1, 1, 0}, POST_PROCESS_COLOUR_TOLERANCE,
               "depth mode 1 in place");
}

// The chain and the screen capture as the game draws them each frame, into an RGB target that
// stands in for the window: cleared, the viewport begun in its screen-quad colour, the scene
// capture begun, the node pairs clearing the map and the overlay, the capture screen, the depth
// clear, the overlay screen, the ring moved on. Passes that would change no pixel are left out
// with skipping on; the pictures must not differ from a run that draws every pass, and a frame
// whose targets hold one colour must end with only fills drawn, the screen's picture known.
// The scene capture has a depth buffer of its own, which no screen clear reaches: the frame's
// drawing begins in it at the far depth, whatever the last frame left there, or every
// depth-tested 3D draw of the worlds would fail against the old depths.
TEST_F(PostProcess, TheSceneCaptureBeginsEachFrameAtTheFarDepth) {
    start(64, 64);
    setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
    const PostProcessChain& chain = postProcessChain();
    ASSERT_TRUE(chain.sceneCaptureTarget);
    resetFrameBufferStack();
    ASSERT_TRUE(chain.sceneCaptureTarget->bind());
    glDepthMask(GL_TRUE);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    resetFrameBufferStack();

    beginDistortionPass();
    ASSERT_EQ(currentRenderTarget().get(), chain.sceneCaptureTarget.get());
    float depth = -1.0f;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_FLOAT_EQ(depth, 1.0f);
}

class PostProcessSkipping : public PostProcess {
protected:
    void TearDown() override {
        setRedundantPassSkipping(true);
        screen.reset();
        capture.reset();
        PostProcess::TearDown();
    }

    void startChain() {
        ASSERT_NO_FATAL_FAILURE(start(WIDTH, HEIGHT));
        RRef<RTexture> texture(new RTexture);
        ASSERT_TRUE(texture->create(WIDTH, HEIGHT, WIDTH, HEIGHT, RGB_FORMAT, false));
        texture->clearPixels();
        texture->upload();
        // The upload bound the texture behind the texture stages' back.
        graphics->textureStage().forceReapply();
        screen = RRef<RFrameBuffer>(new RFrameBuffer);
        ASSERT_TRUE(screen->create(texture));
        setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
        capture.init(0, 2);
        capture.setContinuousCapture(true);
    }

    void drawFrame() {
        const PostProcessChain& chain = postProcessChain();
        capture.update();
        resetFrameBufferStack();
        ASSERT_TRUE(screen->bind());
        clearScreen();
        graphics->beginViewport(0);
        beginDistortionPass();
        for (const RRef<RRenderTargetNode>* node :
             {&chain.distortionBeginNode, &chain.distortionEndNode, &chain.overlayBeginNode,
              &chain.overlayEndNode})
            (*node)->draw();
        graphics->renderState().setDepthTest(0);
        captureScreen->update(1.0f);
        captureScreen->draw();
        clearDepthBuffer();
        graphics->renderState().setDepthTest(1);
        overlayScreen->update(1.0f);
        overlayScreen->draw();
        endOfFrame = currentTargetContent();
        capture.advanceRing();
    }

    std::vector<std::uint8_t> screenPixels() {
        resetFrameBufferStack();
        EXPECT_TRUE(screen->bind());
        std::vector<std::uint8_t> pixels(std::size_t{WIDTH} * HEIGHT * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        resetFrameBufferStack();
        return pixels;
    }

    static constexpr int WIDTH = 128;
    static constexpr int HEIGHT = 64;
    static constexpr std::uint32_t RGB_FORMAT = 21;
    RCaptureUtil capture;
    RRef<RFrameBuffer> screen;
    TargetContent endOfFrame;
};

TEST_F(PostProcessSkipping, LeftOutPassesChangeNoPixel) {
    constexpr int FRAMES = 6;
    constexpr int CHANGE_FRAME = 3;
    struct Case {
        const char* name;
        float quad[3];  // the screen-quad (and clear) colour
        float later[3]; // the colour from the change frame on
        bool settles;   // the last frames end with the screen's picture known: only fills drew
    };
    const Case cases[] = {
        {"nothing on screen", {0, 0, 0}, {0, 0, 0}, true},
        {"a grey screen quad", {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, true},
        {"black, then grey", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true},
        {"grey, then a colour between two byte values",
         {0.2f, 0.2f, 0.2f},
         {0.5f, 0.25f, 0.3f},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pictures[2][FRAMES];
        bool settled = true;
        for (const bool skipping : {false, true}) {
            ASSERT_NO_FATAL_FAILURE(startChain());
            setRedundantPassSkipping(skipping);
            for (int frame = 0; frame < FRAMES; ++frame) {
                const float* colour = frame < CHANGE_FRAME ? c.quad : c.later;
                graphics->setScreenQuadColor(colour[0], colour[1], colour[2], 1.0f);
                ASSERT_NO_FATAL_FAILURE(drawFrame());
                if (skipping && frame > CHANGE_FRAME && !endOfFrame.known)
                    settled = false;
                pictures[skipping][frame] = screenPixels();
            }
            capture.reset();
            releasePostProcessChain();
            screen.reset();
            stop();
        }
        for (int frame = 0; frame < FRAMES; ++frame) {
            EXPECT_TRUE(pictures[0][frame] == pictures[1][frame]) << "frame " << frame;
            const float* colour = frame < CHANGE_FRAME ? c.quad : c.later;
            EXPECT_EQ(pictures[1][frame][0], static_cast<std::uint8_t>(colour[0] * 255.0f + 0.5f))
                << "frame " << frame << " shows the screen-quad colour";
        }
        EXPECT_EQ(settled, c.settles);
    }
}

} // namespace
