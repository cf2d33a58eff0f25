// A marker node that switches the render target at its place in a world's sorted draw list:
// with a frame buffer it binds it (optionally clearing it), without one it restores the target
// bound before. Its owner places it by layer, depth mode and biases around the nodes that are
// to be drawn into the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/render/frame_buffer.h"
#include "engine/scene/node.h"

class RRenderTargetNode : public RNode {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_RENDER_TARGET;
    using DrawCallback = void (*)(RRef<RFrameBuffer> frameBuffer);

    // No frame buffer, no callback, not enabled, hidden.
    RRenderTargetNode();
    ~RRenderTargetNode() override;
    RRenderTargetNode& operator=(const RRenderTargetNode&) = delete;

    // From the "RRenderTargetNode" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Stores the target (null: switch back) and its settings, enables and shows the node.
    // The two bytes are kept for the caller; nothing here reads them.
    void setTarget(RRef<RFrameBuffer> frameBuffer, bool beginPass, std::uint8_t byte0,
                   std::uint8_t byte1);
    // Called after the switch with the frame buffer (null when switching back).
    void setDrawCallback(DrawCallback callback) { m_callback = callback; }
    DrawCallback drawCallback() const { return m_callback; }

    const RRef<RFrameBuffer>& frameBuffer() const { return m_frameBuffer; }
    bool beginPass() const { return m_beginPass; }
    std::uint8_t storedByte(int i) const { return m_bytes[i & 1]; }

    // Nothing during the planar-shadow repetition, while hidden or not enabled, or when the view
    // mask misses the current node-view mask; otherwise the switch and the callback, then true.
    bool draw() override;
    // Shares the frame buffer; copies the bytes, the switches, the visibility and the callback.
    RRef<RNode> clone() const override;
    // The node keeps the key it was given: its place in the list is fixed by its layer, depth
    // mode and biases. It has no transform or bounds of its own.
    void computeSortKey(RCameraNode*, const Vec3&, float, float, int) override {}
    void updateTransform(bool, RCameraNode*) override {}
    void updateBounds() override {}

protected:
    RRenderTargetNode(const RRenderTargetNode& other);

private:
    RRef<RFrameBuffer> m_frameBuffer;
    bool m_beginPass = false;
    std::uint8_t m_bytes[2] = {};
    DrawCallback m_callback = nullptr;
};
