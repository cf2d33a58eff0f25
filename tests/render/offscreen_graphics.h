// Test helper: the graphics state over one viewport of w x h with its default resources built
// (shader programs on, from the built-in archive), drawing into an offscreen target of that
// size; and the teardown that releases them while the GL context still exists.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader_registry.h"
#include "engine/render/texture.h"

struct OffscreenGraphics {
    std::unique_ptr<RGraphicsSystem> graphics;
    RRef<RFrameBuffer> target;

    // Call under ASSERT_NO_FATAL_FAILURE: failures are reported as test failures.
    void start(int width, int height) {
        graphics = std::make_unique<RGraphicsSystem>();
        const LayoutRect layout{0, 0, width, height};
        graphics->setScreenLayout(std::span(&layout, 1));
        graphics->setWindowClientSize(width, height);
        graphics->setCurrentViewport(0);
        graphics->setShaderProgramsEnabled(true);
        graphics->initResources(RExpandedMemfsFileLoader::create(builtInShaderArchive()));
        for (const ShaderBuildFailure& f : graphics->shaderRegistry().buildFailures())
            ADD_FAILURE() << f.message;
        RRef<RTexture> texture(new RTexture);
        const auto w = static_cast<std::uint16_t>(width);
        const auto h = static_cast<std::uint16_t>(height);
        ASSERT_TRUE(texture->create(w, h, w, h, 1, true));
        texture->upload();
        target = RRef<RFrameBuffer>(new RFrameBuffer);
        ASSERT_TRUE(target->create(texture));
        ASSERT_TRUE(target->bind());
    }

    // Everything the start made, in reverse; nothing when it never started.
    void stop() {
        if (!graphics)
            return;
        resetFrameBufferStack();
        target.reset();
        graphics->releaseResources();
        dropRenderTargets();
        graphics.reset();
        releaseAllUnusedTextures();
    }
};
