// Render-target sprites: a target switch at a place in a screen's draw order.
#include "engine/render/render_target_sprite.h"

#include "engine/render/graphics_system.h"

RMemPool& RRenderTargetSprite::pool() {
    static RMemPool instance;
    return instance;
}

RRenderTargetSprite::RRenderTargetSprite(std::uint16_t tag) : R2dRenderObject(tag) {
    setBlendMode(1);
}

RRenderTargetSprite::~RRenderTargetSprite() = default;

void RRenderTargetSprite::setTarget(RRef<RFrameBuffer> frameBuffer, bool beginPass) {
    m_frameBuffer = std::move(frameBuffer);
    m_beginPass = beginPass ? 1 : 0;
    setVisible(true);
}

bool RRenderTargetSprite::draw() {
    if (!isVisible())
        return false;
    if (m_frameBuffer) {
        m_frameBuffer->bind();
        if (m_beginPass)
            RFrameBuffer::beginPass();
    } else {
        RFrameBuffer::restorePrevious();
    }
    // The new target starts from the cached state: send all of it again.
    if (RGraphicsSystem* gs = graphicsSystem()) {
        RenderState& rs = gs->renderState();
        rs.markDirty(RenderState::DIRTY_ALL);
        rs.applyCull();
        rs.applyBlend();
        rs.applyAlphaTest();
        rs.applyDepth();
    }
    if (m_callback)
        m_callback(m_frameBuffer);
    return true;
}
