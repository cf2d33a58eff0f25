// Render targets: a texture as the colour attachment of a GL frame buffer with a depth render
// buffer of the texture's allocated size. Binding a target pushes it on a process-wide stack;
// restoring pops back to the one below or, with none left, to the window.
//
// Each target (and the window) also keeps what it is known to hold: after a clear of the whole
// target, or a fill that covers it, every pixel has one colour until something else is drawn
// into it. Full-screen passes use this to leave out a draw whose every pixel would come out as
// the target already holds it (a copy of a one-colour picture onto the same colour, an added
// black picture), so a frame with nothing on screen costs its clears and little else.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/texture.h"

// What a target is known to hold: one colour (red, green, blue bytes as read back) on every
// pixel, or nothing known. Only targets without an alpha channel are ever known, so alpha,
// which the blend modes write differently from a clear, never has to be followed.
struct TargetContent {
    bool known = false;
    std::array<std::uint8_t, 3> rgb{};

    bool holds(const std::array<std::uint8_t, 3>& colour) const { return known && rgb == colour; }
};

// A colour of 0..1 floats as the bytes a clear or a draw stores; false when a channel lies
// between two byte values (rounding might then differ between a clear and a draw) or outside
// 0..1.
bool exactColourBytes(const float* rgb, std::array<std::uint8_t, 3>& bytes);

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

    // What the target holds (nothing known after create, and for a target with alpha).
    TargetContent content() const;

private:
    friend void finishCurrentRenderTarget();
    friend struct TargetContentTracker;
    bool activate();
    void finish();

    std::uint32_t m_frameBuffer = 0;
    std::uint32_t m_depthBuffer = 0;
    RRef<RTexture> m_texture;
    std::uint8_t* m_pixelDestination = nullptr;
    bool m_readBack = false;
    bool m_clearWithScreenQuad = false;
    // Set by a successful activation, cleared when it fails: drawing then goes to whatever GL
    // had bound, so nothing is known of any target until the next good bind.
    bool m_active = false;
    TargetContent m_content;
    std::uint32_t m_contentEpoch = 0;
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

// Content tracking. Drawing calls noteTargetDrawn before every draw call; the clears and the
// fills that cover their target call noteTargetFilled after theirs. Skipping is on by default;
// tests turn it off to draw the same frame in full and compare.
void setRedundantPassSkipping(bool on);
bool redundantPassSkipping();
// What the target drawing goes to holds (the bound frame buffer's, or the window's).
TargetContent currentTargetContent();
// Whether the current target keeps an alpha channel (true while a failed bind leaves it unclear).
bool currentTargetHasAlpha();
// What the texture holds as the colour attachment of a live frame buffer; nothing known for
// any other texture, or one with an upload pending.
TargetContent renderedTextureContent(const RTexture* texture);
// Something is about to be drawn into the current target.
void noteTargetDrawn();
// Every pixel of the current target now holds the colour (nothing known when it is not exact).
void noteTargetFilled(const float* rgb);
// The window's back buffer was presented; its pixels are undefined now.
void noteWindowPresented();
// Forgets every target's content (a new context, released resources).
void forgetTargetContents();
