// The world node's passes: update, collect and the phased draw of the sorted draw list.
#include "engine/scene/world_node.h"

#include <algorithm>

#include "engine/render/graphics_system.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/scene/update_mask.h"

namespace {

constexpr int SPRITE_SHADER_SLOT = 1;
// Hidden entries (key bit 63) sort after every depth mode.
constexpr int PHASE_HIDDEN = 4;

int phaseOf(const RNode& node) {
    return node.isVisible() ? node.depthMode() : PHASE_HIDDEN;
}

// Key order, then address order for equal keys, so the order is total and fixed per frame.
bool sortsBefore(const RNode* a, const RNode* b) {
    if (a->sortKey() != b->sortKey())
        return a->sortKey() < b->sortKey();
    return std::less<const RNode*>()(a, b);
}

void setDepthTest(bool on) {
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->renderState().setDepthTest(on ? 1 : 0);
}

} // namespace

RMemPool& RWorldNode::pool() {
    static RMemPool instance;
    return instance;
}

RWorldNode::RWorldNode() {
    setNodeType(TYPE_WORLD);
}

RWorldNode::~RWorldNode() {
    removeAllChildren();
    m_camera.reset();
}

void RWorldNode::setCamera(const RRef<RCameraNode>& camera) {
    if (camera)
        m_camera = RWeakRef<RCameraNode>(camera);
    else
        m_camera.reset();
}

void RWorldNode::update() {
    if (RRef<RCameraNode> cam = m_camera.lock())
        cam->followTarget();
    if (!passesUpdateGroupTest(updateGroupMask()))
        return;
    RNode::update();
    RRef<RNode> child = firstChild();
    while (child) {
        RRef<RNode> next = child->nextSibling();
        updateTree(*child);
        child = std::move(next);
    }
}

void RWorldNode::collect(float dt) {
    advanceTree(*this, dt);
    if (RRef<RCameraNode> cam = m_camera.lock())
        cam->advanceCamera(dt);
    if (m_drawListDirty) {
        m_drawList.clear();
        RNode::collect(m_drawList);
        m_drawListDirty = false;
    }
}

// Bottom-up merge sort over runs of 1, 2, 4 ... through the scratch list; stable.
void RWorldNode::sortDrawList() {
    const std::size_t n = m_drawList.count();
    if (n < 2 || !m_sortScratch.hasStorage())
        return;
    RNode** from = m_drawList.data();
    RNode** to = m_sortScratch.data();
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                to[k++] = sortsBefore(from[j], from[i]) ? from[j++] : from[i++];
            while (i < mid)
                to[k++] = from[i++];
            while (j < hi)
                to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    if (from != m_drawList.data())
        std::copy(from, from + n, m_drawList.data());
}

bool RWorldNode::drawEntry(RNode& node) {
    if (!node.draw())
        return false;
    ++m_drawnCount;
    return true;
}

void RWorldNode::drawPhases() {
    const std::size_t n = m_drawList.count();
    RNode* const* list = m_drawList.data();
    std::size_t i = 0;

    setDepthTest(false);
    for (; i < n && phaseOf(*list[i]) == 0; ++i)
        drawEntry(*list[i]);

    const std::size_t firstDepth1 = i;
    setDepthTest(true);
    for (; i < n && phaseOf(*list[i]) == 1; ++i)
        if (list[i]->cullMode() != 1)
            drawEntry(*list[i]);
    const std::size_t endDepth1 = i;

    RGraphicsSystem* gs = graphicsSystem();
    if (gs && gs->sceneDrawParameters().extraPassEnabled) {
        gs->sceneDrawParameters().extraPassActive = true;
        for (std::size_t k = firstDepth1; k < endDepth1; ++k)
            drawEntry(*list[k]);
        gs->sceneDrawParameters().extraPassActive = false;
    }

    setDepthTest(false);
    for (; i < n && phaseOf(*list[i]) == 2; ++i)
        if (list[i]->cullMode() != 1)
            drawEntry(*list[i]);
    const std::size_t endDepth2 = i;

    // Cull modes 1 and 2 of depth modes 0 to 2 again, depth-tested.
    setDepthTest(true);
    for (std::size_t k = 0; k < endDepth2; ++k) {
        const int cull = list[k]->cullMode();
        if (cull == 1 || cull == 2)
            drawEntry(*list[k]);
    }

    applyDefault3dRenderState();
    setDepthTest(true);
    for (; i < n && phaseOf(*list[i]) == 3; ++i)
        drawEntry(*list[i]);
}

bool RWorldNode::draw() {
    // The world's own entry in its list.
    if (m_drawing)
        return false;
    m_drawnCount = 0;
    RRef<RCameraNode> cam = m_camera.lock();
    if (!cam)
        return false;
    m_drawing = true;
    const Vec3 eye = cam->worldPosition();
    const float range = cam->farDistance() - cam->nearDistance();
    const float inverseRange = 1.0f / range;
    setCurrentShaderSlot(0);
    const std::size_t n = m_drawList.count();
    for (std::size_t k = 0; k < n; ++k) {
        RNode* node = m_drawList.at(k);
        if (node->isVisible())
            node->computeSortKey(cam.get(), eye, range, inverseRange, m_sortMode);
    }
    sortDrawList();

    RGraphicsSystem* gs = graphicsSystem();
    if (gs)
        gs->setCurrentCamera(cam);
    applyDefault3dRenderState();
    drawPhases();

    applyDefault2dRenderState();
    for (std::size_t k = 0; k < n; ++k) {
        RNode* node = m_drawList.at(k);
        if (node->isVisible())
            node->afterDraw();
    }
    if (gs)
        gs->setCurrentCamera(nullptr);
    m_drawing = false;
    return m_drawnCount > 0;
}

RRef<RShader> spriteShader() {
    return shaderForSlot(SPRITE_SHADER_SLOT);
}
