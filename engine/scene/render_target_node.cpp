// Render-target nodes: a target switch at a place in a world's draw order.
#include "engine/scene/render_target_node.h"

#include "engine/render/graphics_system.h"

// The pool is built by the first call, so a node allocated during static initialisation finds it
// ready.
RMemPool& RRenderTargetNode::pool() {
    static RMemPool instance;
    return instance;
}

// The node starts inert: draw() answers false until setTarget() enables and shows it, so an unset
// node is not taken for one that restores the previous target.
RRenderTargetNode::RRenderTargetNode() {
    setNodeType(TYPE_RENDER_TARGET);
    setFlags(FLAG_ENABLED, false);
    setVisible(false);
}

RRenderTargetNode::RRenderTargetNode(const RRenderTargetNode& other)
    : RNode(other), m_frameBuffer(other.m_frameBuffer),
      m_beginPass(other.m_beginPass), m_bytes{other.m_bytes[0], other.m_bytes[1]},
      m_callback(other.m_callback) {}

RRenderTargetNode::~RRenderTargetNode() = default;

void RRenderTargetNode::setTarget(RRef<RFrameBuffer> frameBuffer, bool beginPass,
                                  std::uint8_t byte0, std::uint8_t byte1) {
    m_frameBuffer = std::move(frameBuffer);
    setFlags(FLAG_ENABLED, true);
    m_beginPass = beginPass;
    m_bytes[0] = byte0;
    m_bytes[1] = byte1;
    setVisible(true);
}

bool RRenderTargetNode::draw() {
    const RGraphicsSystem* gs = graphicsSystem();
    // Without a graphics system the mask is bit 0 alone.
    const std::uint32_t nodeViewMask = gs ? gs->sceneDrawParameters().drawPassMask : 1u;
    if ((gs && gs->sceneDrawParameters().extraPassActive) || !isVisible() ||
        !hasFlags(FLAG_ENABLED) || (viewMask() & nodeViewMask) == 0)
        return false;
    if (m_frameBuffer) {
        m_frameBuffer->bind();
        // beginPass() is static and takes no buffer, so the bind must come first.
        if (m_beginPass)
            RFrameBuffer::beginPass();
    } else {
        RFrameBuffer::restorePrevious();
    }
    // Runs on the way back too, then with a null buffer.
    if (m_callback)
        m_callback(m_frameBuffer);
    return true;
}

RRef<RNode> RRenderTargetNode::clone() const {
    return RRef<RNode>(new RRenderTargetNode(*this));
}
