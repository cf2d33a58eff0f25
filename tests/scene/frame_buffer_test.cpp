// Render targets and the default resources in a real GL context: the target stack with its
// viewports, the depth buffer at the texture's allocated size, the default textures, cameras,
// materials and fog, and what releasing them leaves.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <span>
#include <string>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/render/fog.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/light_node.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/render_target_node.h"
#include "tests/render/gl_test_context.h"
#include "tests/support/small_heaps.h"

namespace {

// The defaulted comparison lets a test check a whole viewport in one expectation.
struct Rect {
    GLint x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// GL returns the viewport as x, y, width and height, with y counted from the bottom of the window.
Rect glViewportNow() {
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

GLint boundFrameBuffer() {
    // Starts at -1, which is no frame buffer name, so a query that writes nothing cannot pass for
    // the window's 0.
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

// Sets up a 1280 by 720 layout and window but loads no shaders or default resources. The test that
// needs those calls initResources() itself.
class GlResources : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        graphics = std::make_unique<RGraphicsSystem>();
        defaultNodes(*graphics);
        const LayoutRect layout{0, 0, 1280, 720};
        graphics->setScreenLayout(std::span(&layout, 1));
        graphics->setWindowClientSize(1280, 720);
        graphics->setCurrentViewport(0);
    }
    void TearDown() override {
        // After a skip there is no graphics system, and only the last two calls run. Otherwise the
        // target stack is emptied first, so that no target is still bound when the resources go,
        // and the context closes last.
        if (graphics) {
            resetFrameBufferStack();
            graphics->releaseResources();
            dropRenderTargets();
            graphics.reset();
        }
        releaseAllUnusedTextures();
        gl.close();
    }

    // Makes a target whose image of w by h pixels lies in a texture of tw by th. The texture is
    // uploaded before the frame buffer is created on it, so that its GL storage exists by then.
    RRef<RFrameBuffer> target(std::uint16_t w, std::uint16_t h, std::uint16_t tw,
                              std::uint16_t th) {
        RRef<RTexture> texture(new RTexture);
        EXPECT_TRUE(texture->create(w, h, tw, th, 2, true));
        texture->upload();
        RRef<RFrameBuffer> frameBuffer(new RFrameBuffer);
        EXPECT_TRUE(frameBuffer->create(texture));
        return frameBuffer;
    }

    // First member, destroyed last, after the objects that may still hold memory from it.
    SmallHeaps heaps{16 << 20, 16 << 20};
    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> graphics;
};

TEST_F(GlResources, TargetsNestAndRestoreTheirViewports) {
    // The image of a is smaller than its texture, so the viewport restored further down, 200 by
    // 100 and not 256 by 128, shows which of the two sizes is used.
    RRef<RFrameBuffer> a = target(200, 100, 256, 128);
    RRef<RFrameBuffer> b = target(64, 32, 64, 32);

    // Nothing bound and nothing stacked: the reset does not touch GL.
    glViewport(1, 2, 3, 4);
    resetFrameBufferStack();
    EXPECT_EQ(glViewportNow(), (Rect{1, 2, 3, 4}));

    ASSERT_TRUE(a->bind());
    EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(a->frameBufferName()));
    EXPECT_TRUE(a->texture()->boundAsRenderTarget());
    // Binding the current target again must not stack it a second time, or one restore would no
    // longer lead back to the window.
    EXPECT_TRUE(a->bind()); // the current target again: nothing changes
    EXPECT_EQ(renderTargetDepth(), 1u);

    ASSERT_TRUE(b->bind());
    EXPECT_EQ(renderTargetDepth(), 2u);
    // Only the target on top marks its texture as bound; a is still on the stack but is not being
    // drawn into.
    EXPECT_FALSE(a->texture()->boundAsRenderTarget());
    EXPECT_EQ(glViewportNow(), (Rect{0, 0, 64, 32}));

    // One restore goes back one level and sets the viewport of the target below as well as the
    // binding.
    EXPECT_TRUE(RFrameBuffer::restorePrevious());
    EXPECT_EQ(currentRenderTarget().get(), a.get());
    EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(a->frameBufferName()));
    EXPECT_EQ(glViewportNow(), (Rect{0, 0, 200, 100}));

    // Back to the window, with the viewport's rectangle flipped to GL's bottom-left origin.
    graphics->setWindowRect(0, WindowRect{0, 40, 1280, 640});
    RFrameBuffer::restorePrevious();
    EXPECT_EQ(currentRenderTarget().get(), nullptr);
    EXPECT_EQ(renderTargetDepth(), 0u);
    EXPECT_EQ(boundFrameBuffer(), 0);
    EXPECT_EQ(glViewportNow(), (Rect{0, 40, 1280, 640}));
    graphics->setWindowRect(0, WindowRect{0, 0, 1280, 600});
    ASSERT_TRUE(b->bind());
    resetFrameBufferStack();
    EXPECT_EQ(glViewportNow(), (Rect{0, 120, 1280, 600}));
}

// What the render-target node's callback last received.
RFrameBuffer* g_targetCallbackBuffer = nullptr;
// The callback lambda captures nothing, so what it sees has to go into globals. The test sets the
// count to 0 before its first draw.
int g_targetCallbacks = 0;

TEST_F(GlResources, RenderTargetNodesSwitchTargetsAtTheirPlace) {
    RRef<RFrameBuffer> a = target(64, 32, 64, 32);
    RRef<RRenderTargetNode> begin(new RRenderTargetNode);
    RRef<RRenderTargetNode> end(new RRenderTargetNode);
    auto callback = [](RRef<RFrameBuffer> frameBuffer) {
        g_targetCallbackBuffer = frameBuffer.get();
        ++g_targetCallbacks;
    };
    begin->setDrawCallback(callback);
    end->setDrawCallback(callback);
    g_targetCallbacks = 0;
    EXPECT_FALSE(begin->draw()); // hidden and not enabled until setTarget
    EXPECT_EQ(g_targetCallbacks, 0);

    // Gives the node its target, the flag to begin a pass and two bytes to store: byte 0 is 3 and
    // byte 1 is 4. It also shows and enables the node, so the next draw() works.
    begin->setTarget(a, true, 3, 4);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_TRUE(begin->draw());
    EXPECT_EQ(currentRenderTarget().get(), a.get());
    EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(a->frameBufferName()));
    EXPECT_EQ(g_targetCallbackBuffer, a.get());
    EXPECT_EQ(begin->storedByte(1), 4);

    // A null target stands for going back: drawing the node unbinds a, and the callback receives
    // null.
    end->setTarget(nullptr, false, 0, 0);
    ASSERT_TRUE(end->draw());
    EXPECT_EQ(currentRenderTarget().get(), nullptr);
    EXPECT_EQ(boundFrameBuffer(), 0);
    EXPECT_EQ(g_targetCallbackBuffer, nullptr);
    EXPECT_EQ(g_targetCallbacks, 2);

    // A view mask that misses the node-view mask, or the planar-shadow repetition: nothing.
    begin->setViewMask(2);
    EXPECT_FALSE(begin->draw());
    begin->setViewMask(1);
    graphics->sceneDrawParameters().extraPassActive = true;
    EXPECT_FALSE(begin->draw());
    graphics->sceneDrawParameters().extraPassActive = false;
    EXPECT_EQ(g_targetCallbacks, 2);

    // The clone shares the frame buffer and takes over the pass flag, the stored bytes, the
    // callback, the visibility and the sort key.
    RRef<RRenderTargetNode> copy = nodeCast<RRenderTargetNode>(begin->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frameBuffer().get(), a.get());
    EXPECT_TRUE(copy->beginPass());
    EXPECT_EQ(copy->storedByte(0), 3);
    EXPECT_EQ(copy->drawCallback(), begin->drawCallback());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->sortKey(), begin->sortKey());
    resetFrameBufferStack();
}

TEST_F(GlResources, TheDepthBufferHasTheAllocatedSize) {
    // A 1000 by 600 image in a 1024 by 1024 texture. The depth buffer has to match the texture it
    // is used with, while the viewport and the scissor box keep to the image.
    RRef<RFrameBuffer> frameBuffer = target(1000, 600, 1024, 1024);
    glBindRenderbuffer(GL_RENDERBUFFER, frameBuffer->depthBufferName());
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 1024);
    ASSERT_TRUE(frameBuffer->bind());
    EXPECT_EQ(glViewportNow(), (Rect{0, 0, 1000, 600}));
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(scissor[2], 1000);
    EXPECT_EQ(scissor[3], 600);

    // A clear pass fills the target with the viewport's clear colour.
    graphics->setScreenQuadColor(0.0f, 1.0f, 0.0f, 1.0f);
    // The clear is drawn as a quad, which is why the draw counter rises by one.
    const std::uint32_t draws = graphics->drawCounter();
    RFrameBuffer::beginPass();
    EXPECT_EQ(graphics->drawCounter(), draws + 1);
    std::uint8_t pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    // The pixel array starts at zero, so green at 255 is what shows that the quad reached the
    // target.
    EXPECT_EQ(pixel[1], 255);

    // A frame buffer without a texture refuses to bind, and creating one from null fails.
    RRef<RFrameBuffer> empty(new RFrameBuffer);
    EXPECT_FALSE(empty->bind());
    EXPECT_FALSE(empty->create(nullptr));
}

TEST_F(GlResources, DefaultResourcesAreMadeAndReleased) {
    graphics->initResources(RExpandedMemfsFileLoader::create(builtInShaderArchive()));
    EXPECT_EQ(graphics->defaultShaderSlot(), 2);
    ASSERT_TRUE(graphics->defaultMaterial());
    // The default material is the very object of preset 2, matching the default shader slot 2, and
    // not a copy. Preset 4 stays empty.
    EXPECT_EQ(graphics->defaultMaterial().get(), graphics->presetMaterial(2).get());
    EXPECT_EQ(graphics->presetMaterial(3)->shaderSlot, 3);
    EXPECT_EQ(graphics->presetMaterial(4).get(), nullptr);
    EXPECT_TRUE(graphics->defaultLight());
    const RDefaultNodes& nodes = defaultNodes(*graphics);
    ASSERT_TRUE(nodes.screenCamera(0));
    EXPECT_EQ(nodes.screenCamera(0)->projectionKind(), RCameraNode::PROJECTION_ORTHO_VIEWPORT);
    EXPECT_EQ(nodes.screenCamera(0)->viewportWidth(), 1280);
    ASSERT_TRUE(nodes.screenQuadNode(0));
    EXPECT_TRUE(nodes.screenQuadNode(0)->mesh());
    EXPECT_EQ(graphics->textureStage().fallbackTexture().get(), graphics->whiteTexture().get());

    // The checker: 8-pixel cells, white at the top left.
    RRef<RTexture> checker = graphics->checkerTexture();
    ASSERT_TRUE(checker);
    EXPECT_EQ(checker->textureWidth(), 128);
    ImageBuffer pixels;
    ASSERT_TRUE(checker->describePixels(pixels));
    std::uint8_t rgba[4];
    // The colour follows from the sum of the cell's column and row. Pixel (0, 0) gives 0 and is
    // white, (8, 0) gives 1 and is black, (8, 8) gives 2 and is white again.
    pixels.readPixel(0, 0, rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[3], 255);
    pixels.readPixel(8, 0, rgba);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[3], 255);
    pixels.readPixel(8, 8, rgba);
    EXPECT_EQ(rgba[0], 255);
    // The size is cut down to whole cells: 100 / 8 gives 12, and 12 * 8 = 96.
    RRef<RTexture> small = createCheckerTexture(100, 100, 8, 0xFF000000u, 0xFFFFFFFFu);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->textureWidth(), 96);
    EXPECT_EQ(small->imageHeight(), 96);
    ASSERT_TRUE(graphics->transparentTexture()->describePixels(pixels));
    pixels.readPixel(3, 3, rgba);
    EXPECT_EQ(rgba[3], 0);

    // A fog whose colour alpha is 0 leaves GL fog off whatever its range.
    graphics->defaultFog()->lengthFogStart = 10.0f;
    graphics->defaultFog()->lengthFogEnd = 100.0f;
    graphics->beginViewport(0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    graphics->defaultFog()->depthFogColor[3] = 1.0f;
    // GL takes the fog over in beginViewport(), so a change to the fog object shows only after
    // another call.
    graphics->beginViewport(0);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLfloat end = 0.0f;
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(end, 100.0f);
    EXPECT_EQ(graphics->currentViewport(), 0);

    // Called here so that the emptied pointers can be checked. TearDown calls it again, so a
    // second release has to cope with resources that are already gone.
    graphics->releaseResources();
    EXPECT_EQ(graphics->defaultShaderSlot(), 0);
    EXPECT_EQ(graphics->defaultMaterial().get(), nullptr);
    EXPECT_EQ(graphics->whiteTexture().get(), nullptr);
    // The pooled defaults go too, so nothing outlives the pools the application releases next.
    EXPECT_EQ(graphics->defaultLight().get(), nullptr);
    EXPECT_EQ(graphics->textureStage().fallbackTexture().get(), nullptr);
}

} // namespace
