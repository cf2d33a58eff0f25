/*
 * Keeps layers in a tree where a group owns its children by strong reference and each child points
 * back by a weak one. Adding and removing must change the list and the child's parent link
 * together. takeChild edits only the list, so removeChild resets the link itself.
 */
#include "game/ui/composite_layer.h"

#include <algorithm>
#include <utility>

#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LCompositeLayer) <= RMemPool::ALIGNMENT);

void* LCompositeLayer::operator new(std::size_t size) noexcept {
    return compositeLayerPool().allocObject(size);
}

void LCompositeLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LCompositeLayer::LCompositeLayer(std::uint16_t renderGroup, std::int32_t priority)
    : LLayer(renderGroup, priority) {}

LCompositeLayer::~LCompositeLayer() {
    // Moved out first: a child's destructor finds the list no longer holding it.
    std::vector<RRef<LLayer>> children = std::move(m_children);
    m_children.clear();
    children.clear();
}

bool LCompositeLayer::addChild(const RRef<LLayer>& child) {
    if (!child)
        return false;
    // Walks from this group up to the root. Accepting an ancestor would close a ring of strong
    // references, and its layers would never be freed.
    for (const LLayer* ancestor = this; ancestor;) {
        if (ancestor == child.get())
            return false;
        const RRef<LCompositeLayer> up = ancestor->parent();
        ancestor = up.get();
    }
    if (hasChild(child.get()))
        return true;
    // The child leaves its old group before the link is overwritten, so it is never listed in two
    // groups.
    child->detachFromParent();
    child->m_parent = RWeakRef<LCompositeLayer>(this);
    m_children.push_back(child);
    return true;
}

bool LCompositeLayer::removeChild(LLayer* child) {
    // The local reference keeps the child alive until its parent link has been reset.
    RRef<LLayer> entry = takeChild(child);
    if (!entry)
        return false;
    entry->m_parent.reset();
    return true;
}

bool LCompositeLayer::hasChild(const LLayer* child) const {
    return std::any_of(m_children.begin(), m_children.end(),
                       [child](const RRef<LLayer>& each) { return each.get() == child; });
}

RRef<LLayer> LCompositeLayer::childAt(std::size_t index) const {
    return index < m_children.size() ? m_children[index] : RRef<LLayer>();
}

RRef<LLayer> LCompositeLayer::takeChild(const LLayer* child) {
    const auto found =
        std::find_if(m_children.begin(), m_children.end(),
                     [child](const RRef<LLayer>& each) { return each.get() == child; });
    if (found == m_children.end())
        return RRef<LLayer>();
    // The reference is moved out before the erase, so the child survives its removal from the
    // list.
    RRef<LLayer> entry = std::move(*found);
    m_children.erase(found);
    return entry;
}
