// The world node's passes: update, collect and the phased draw of the sorted draw list.
#include "engine/scene/world_node.h"

#include <algorithm>

#include "engine/core/heap_table.h"
#include "engine/render/graphics_system.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/scene/update_mask.h"

namespace {

// Updates, gathers and draws the tree under a world node, keeping a flat draw list that is rebuilt
// only when marked dirty. update steps the children, collect advances the tree and refreshes the
// list, and draw computes keys, sorts and then draws in phases. drawPhases moves one cursor
// through the list, so it depends on the sort having put the depth modes in ascending order with
// hidden nodes last.
constexpr int SPRITE_SHADER_SLOT = 1;
// Hidden entries (key bit 63) sort after every depth mode.
constexpr int PHASE_HIDDEN = 4;

int phaseOf(const RNode& node) {
    return node.isVisible() ? node.depthMode() : PHASE_HIDDEN;
}

// The key pass reads each node's key, flags, parent link and world translation, all within its
// first 128 bytes; the nodes lie all over the node pools, so the walk fetches them a few
// entries ahead.
constexpr std::size_t PREFETCH_AHEAD = 8;

void prefetchForSortKey(const RNode* node) {
    __builtin_prefetch(node);
    __builtin_prefetch(reinterpret_cast<const char*>(node) + 64);
    // The last byte is fetched too, because a node that does not start on a 64-byte boundary
    // spreads its first 128 bytes over three such lines.
    __builtin_prefetch(reinterpret_cast<const char*>(node) + 127);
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

// The buffer is twice the list's capacity: the first half takes the entries and the second is
// handed to sortDrawEntries as its other buffer. It may be null, which computeKeysAndSort allows
// for.
RWorldNode::RWorldNode()
    : m_sortEntries(static_cast<RDrawSortEntry*>(
          heapAlloc(MAIN_HEAP_ID, 2 * RNodeDrawList::CAPACITY * sizeof(RDrawSortEntry),
                    alignof(RDrawSortEntry)))) {
    setNodeType(TYPE_WORLD);
}

RWorldNode::~RWorldNode() {
    // Children are released while the world's members still exist; the base destructor runs only
    // after those are gone.
    removeAllChildren();
    m_camera.reset();
    if (m_sortEntries)
        heapFree(MAIN_HEAP_ID, m_sortEntries);
}

void RWorldNode::setCamera(const RRef<RCameraNode>& camera) {
    if (camera)
        m_camera = RWeakRef<RCameraNode>(camera);
    else
        m_camera.reset();
}

void RWorldNode::update() {
    // The camera follows its target even when the update mask holds back the rest of the world.
    if (RRef<RCameraNode> cam = m_camera.lock())
        cam->followTarget();
    if (!passesUpdateGroupTest(updateGroupMask()))
        return;
    RNode::update();
    RRef<RNode> child = firstChild();
    while (child) {
        // Taken before the child's update, which may unlink the child and with it the way to its
        // sibling.
        RRef<RNode> next = child->nextSibling();
        updateTree(*child);
        child = std::move(next);
    }
}

void RWorldNode::collect(float dt) {
    advanceTree(*this, dt);
    if (RRef<RCameraNode> cam = m_camera.lock())
        cam->advanceCamera(dt);
    // Tested after the advance so that changes made by it are included; draw tests again for later
    // ones.
    if (m_drawListDirty)
        rebuildDrawList();
}

void RWorldNode::rebuildDrawList() {
    m_drawList.clear();
    RNode::collect(m_drawList);
    m_drawListDirty = false;
}

void RWorldNode::computeKeysAndSort(RCameraNode& camera) {
    const Vec3 eye = camera.worldPosition();
    const float range = camera.farDistance() - camera.nearDistance();
    const float inverseRange = 1.0f / range;
    const std::size_t n = m_drawList.count();
    RNode** list = m_drawList.data();
    // Without the buffer the keys are still computed, but the list keeps its collection order.
    if (!m_sortEntries) {
        for (std::size_t k = 0; k < n; ++k)
            if (list[k]->isVisible())
                list[k]->computeSortKey(&camera, eye, range, inverseRange, m_sortMode);
        return;
    }
    // One walk over the nodes: each key is taken into the sort's entries as it is computed.
    for (std::size_t k = 0; k < n; ++k) {
        RNode* node = list[k];
        if (k + PREFETCH_AHEAD < n)
            prefetchForSortKey(list[k + PREFETCH_AHEAD]);
        if (node->isVisible())
            node->computeSortKey(&camera, eye, range, inverseRange, m_sortMode);
        // Hidden nodes are entered too, with the key they already have, since the list is
        // rewritten from these entries and would otherwise lose them.
        m_sortEntries[k] = RDrawSortEntry{node->sortKey(), node};
    }
    if (n < 2)
        return;
    sortDrawEntries(m_sortEntries, m_sortEntries + RNodeDrawList::CAPACITY, n);
    for (std::size_t k = 0; k < n; ++k)
        list[k] = m_sortEntries[k].node;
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
        // Repeats the whole depth mode 1 range, including the cull mode 1 nodes skipped above.
        // Each successful draw counts, so m_drawnCount can exceed the number of nodes.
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
    // Starts again from the front without moving the cursor, so phase 3 continues where phase 2
    // ended.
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
    if (m_drawListDirty)
        rebuildDrawList();
    setCurrentShaderSlot(0);
    computeKeysAndSort(*cam);
    const std::size_t n = m_drawList.count();

    RGraphicsSystem* gs = graphicsSystem();
    if (gs)
        gs->setCurrentCamera(cam);
    applyDefault3dRenderState();
    drawPhases();

    applyDefault2dRenderState();
    for (std::size_t k = 0; k < n; ++k) {
        RNode* node = m_drawList.at(k);
        // Runs for each visible node, whether or not its draw succeeded, and while the camera is
        // still current.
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
