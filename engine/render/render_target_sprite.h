// A 2D object that draws nothing itself but switches the render target at its place in a
// screen's draw order: with a frame buffer it binds it (and optionally clears it), without one
// it restores the previous target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/render_object_2d.h"

class RRenderTargetSprite : public R2dRenderObject {
public:
    using PassCallback = void (*)(RRef<RFrameBuffer> frameBuffer);

    explicit RRenderTargetSprite(std::uint16_t tag);
    ~RRenderTargetSprite() override;

    // From the "RRenderTargetSprite" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // False while hidden. Binds the frame buffer (clearing it with the begin-pass flag) or
    // restores the previous target, sends the whole cached render state again and calls the
    // pass callback.
    bool draw() override;
    int kind() const override { return KIND_RENDER_TARGET_SPRITE; }

    // Stores both and shows the object.
    void setTarget(RRef<RFrameBuffer> frameBuffer, bool beginPass);
    void setPassCallback(PassCallback callback) { m_callback = callback; }
    const RRef<RFrameBuffer>& frameBuffer() const { return m_frameBuffer; }
    bool beginPass() const { return m_beginPass != 0; }

private:
    RRef<RFrameBuffer> m_frameBuffer;
    std::uint8_t m_beginPass = 0;
    PassCallback m_callback = nullptr;
};
