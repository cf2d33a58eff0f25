// The root of one 3D world: it owns the flat draw list of its tree, rebuilt only after the tree
// changed, and runs the three world passes (update per logic step, collect per frame, draw per
// viewport). The draw pass sorts the list by key and walks it in fixed depth phases.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/core/weak_ref.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/draw_sort.h"
#include "engine/scene/node.h"
#include "engine/scene/node_draw_list.h"

class RShader;

class RWorldNode : public RNode {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_WORLD;

    // No camera; the draw list and the sort's entries come from heap 0.
    RWorldNode();
    // Unlinks all children; the camera reference is dropped.
    ~RWorldNode() override;
    RWorldNode& operator=(const RWorldNode&) = delete;

    // Worlds come from the "RWorldNode" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Kept as a weak reference: a camera destroyed elsewhere stops the drawing of the world.
    // Null clears it.
    void setCamera(const RRef<RCameraNode>& camera);
    RRef<RCameraNode> camera() const { return m_camera.lock(); }

    // The update pass: the camera follows its target, then (when the world passes the
    // update-group test) the world's own hook and every child's subtree update.
    void update() override;
    // The collect pass: advance every node, advance the camera, and rebuild the draw list when
    // the tree changed.
    using RNode::collect;
    void collect(float dt);
    // The draw pass under the world's camera; nothing without one. True when something drew.
    // The world is listed in its own draw list, where it draws nothing. A list left dirty
    // since the collect pass (a node removed later in the frame, perhaps already destroyed)
    // is rebuilt first, so the pass never reaches a node that has left the tree.
    bool draw() override;
    // The draw pass's first half: the sort keys of the visible listed nodes under the camera,
    // then the list sorted by key and, for equal keys, by creation serial.
    void computeKeysAndSort(RCameraNode& camera);

    void invalidateDrawList() override { m_drawListDirty = true; }
    bool isDrawListDirty() const { return m_drawListDirty; }
    const RNodeDrawList& drawList() const { return m_drawList; }

    // Draw() calls of the last draw pass that returned true.
    std::uint32_t drawnCount() const { return m_drawnCount; }
    void setDrawnCount(std::uint32_t count) { m_drawnCount = count; }
    // The distance mode of computeSortKey (RNode::SORT_DISTANCE, _YZ or _VERTICAL).
    int sortMode() const { return m_sortMode; }
    void setSortMode(int mode) { m_sortMode = mode; }

private:
    void rebuildDrawList();
    void drawPhases();
    bool drawEntry(RNode& node);

    RNodeDrawList m_drawList;
    // 2 x RNodeDrawList::CAPACITY entries: the keys being sorted and the merge's scratch.
    RDrawSortEntry* m_sortEntries = nullptr;
    RWeakRef<RCameraNode> m_camera;
    bool m_drawListDirty = false;
    bool m_drawing = false;
    std::uint32_t m_drawnCount = 0;
    int m_sortMode = SORT_DISTANCE;
};

// The sprite program (shader slot 1) of the graphics state's registry; null without one.
RRef<RShader> spriteShader();
