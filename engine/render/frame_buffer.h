// Render targets: a texture as the colour attachment of a GL frame buffer with a depth render
// buffer of the texture's allocated size. Binding a target pushes it on a process-wide stack;
// restoring pops back to the one below or, with none left, to the window.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/texture.h"

class RFrameBuffer : public RObject {
public:
    // An empty wrapper: no GL objects, no texture.
    RFrameBuffer() = default;
    ~RFrameBuffer() override;
    RFrameBuffer(const RFrameBuffer&) = delete;
    RFrameBuffer& operator=(const RFrameBuffer&) = delete;

    // Makes the texture the target's colour attachment with a 24-bit depth buffer of the
    // texture's allocated size; false, the object empty, when a GL name can't be had.
    // Completeness is tested when binding.
    bool create(RRef<RTexture> texture);
    // Deletes the GL objects and drops the texture (not named release: that drops a reference).
    void releaseGpuResources();

    // Makes this the current target (pushing it on the stack) and points GL at it with the
    // texture's image size as viewport. False without a texture, for an incomplete frame
    // buffer (the GL binding is left as it was), or a texture without pixels.
    bool bind();
    // Clears the current target's colour and depth (the current viewport's clear colour).
    static void beginPass();
    // Finishes the current target and binds the one below it, or returns to the window with
    // the current viewport's rectangle (then answers true).
    static bool restorePrevious();

    std::uint32_t frameBufferName() const { return m_frameBuffer; }
    std::uint32_t depthBufferName() const { return m_depthBuffer; }
    const RRef<RTexture>& texture() const { return m_texture; }
    // When set, finishing the target copies its pixels back into the texture's buffer.
    bool readBack() const { return m_readBack; }
    void setReadBack(bool on) { m_readBack = on; }
    // When set, beginPass fills through the viewport's screen quad instead of glClear.
    bool clearWithScreenQuad() const { return m_clearWithScreenQuad; }
    void setClearWithScreenQuad(bool on) { m_clearWithScreenQuad = on; }

private:
    friend void finishCurrentRenderTarget();
    bool activate();
    void finish();

    std::uint32_t m_frameBuffer = 0;
    std::uint32_t m_depthBuffer = 0;
    RRef<RTexture> m_texture;
    std::uint8_t* m_pixelDestination = nullptr;
    bool m_readBack = false;
    bool m_clearWithScreenQuad = false;
};

// The target drawing goes to, null for the window.
RRef<RFrameBuffer> currentRenderTarget();
// The number of targets on the stack.
std::size_t renderTargetDepth();
// Finishes the current target, empties the stack and binds the window with the current
// viewport's rectangle. With nothing bound and nothing stacked it does nothing.
void resetFrameBufferStack();
// Drops the current target and the stack without touching GL (resource release).
void dropRenderTargets();
