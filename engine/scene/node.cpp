// Scene node base: construction and copying, the tree links, the render-setting setters that
// pack the sort key, and the tree-wide setters, visitors and update traversals.
#include "engine/scene/node.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/vec3_ops.h"
#include "engine/scene/update_mask.h"

namespace {

// Sort-key contribution of a blend preset: class 0 opaque, 1 alpha-tested, 2 blended; every
// blended preset is also translucent.
int blendClassOfPreset(int preset) {
    if (preset == 0 || preset == 16)
        return 0;
    if (preset == 8 || preset == 24)
        return 1;
    return 2;
}

constexpr int BLEND_CLASS_BLENDED = 2;

// Nodes are made on the main thread, but a relaxed atomic keeps the count sound should a
// loader ever build a tree elsewhere.
std::atomic<std::uint64_t> nextCreationSerial{1};

std::uint64_t takeCreationSerial() {
    return nextCreationSerial.fetch_add(1, std::memory_order_relaxed);
}

float clampUnit(float v) {
    // Every comparison with a NaN is false, so std::clamp alone would let it through.
    if (std::isnan(v))
        return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

RMemPool& RNode::pool() {
    static RMemPool instance;
    return instance;
}

RNode::RNode() : m_creationSerial(takeCreationSerial()) {}

RNode::RNode(const RNode& other)
    : RObject(other), RShaderUniformServer(other), m_sortKey(other.m_sortKey),
      m_creationSerial(takeCreationSerial()), m_flags(other.m_flags), m_nodeType(other.m_nodeType),
      m_blendPreset(other.m_blendPreset), m_updateGroupMask(other.m_updateGroupMask),
      m_world(other.m_world), m_position(other.m_position), m_offset(other.m_offset),
      m_rotation(other.m_rotation), m_scale(other.m_scale), m_pivot(other.m_pivot),
      m_bounds(other.m_bounds), m_color(other.m_color), m_userWord(other.m_userWord) {}

RNode::~RNode() {
    // Children held elsewhere outlive this node, so their plain parent pointers have to be cleared
    // before it goes.
    removeAllChildren();
}

RRef<RNode> RNode::clone() const {
    return RRef<RNode>(new RNode(*this));
}

void RNode::prepareCloneRemap(RRef<RMemBlock>& outBlock, RNodeRemapTable& /*table*/) {
    // For a scene node cloneTree takes a null block as failure, so a scene class has to override
    // this to be cloned.
    outBlock.reset();
}

// Render settings.

void RNode::setKeyBits(int shift, std::uint64_t mask, std::uint64_t value) {
    // Clears the field, then writes the value cut to the mask, so a value too large cannot spill
    // into the neighbouring fields. The mask is given unshifted: layer 5 is 0x5 & 0xF, moved up to
    // bits 57-60.
    m_sortKey = (m_sortKey & ~(mask << shift)) | ((value & mask) << shift);
}

void RNode::setVisible(bool visible) {
    setKeyBits(63, 0x1, visible ? 0 : 1);
}

void RNode::setBlendPreset(int preset, int referencePreset) {
    if (preset < 0 || preset >= BLEND_PRESET_COUNT)
        preset = 0;
    m_blendPreset = static_cast<std::uint8_t>(preset);
    const int blendClass = blendClassOfPreset(preset);
    bool translucent = blendClass == BLEND_CLASS_BLENDED;
    // The reference can clear the translucent bit but leaves the class alone: preset 5 over
    // reference 0 gives class 2 with the bit off, while with NO_REFERENCE_PRESET (255, out of
    // range) the bit stays on.
    if (translucent && referencePreset >= 0 && referencePreset < BLEND_PRESET_COUNT &&
        blendClassOfPreset(referencePreset) != BLEND_CLASS_BLENDED)
        translucent = false;
    setKeyBits(11, 0x1, translucent ? 1 : 0);
    setKeyBits(55, 0x3, static_cast<std::uint64_t>(blendClass));
}

void RNode::setCullMode(int mode) {
    setKeyBits(0, 0x3, mode >= 0 && mode <= 2 ? static_cast<std::uint64_t>(mode) : 0);
}

void RNode::setDepthMode(int mode) {
    setKeyBits(61, 0x3, static_cast<std::uint64_t>(std::clamp(mode, 0, 3)));
}

void RNode::setDrawLayer(int layer) {
    if (isDrawLayerLocked())
        return;
    setKeyBits(57, 0xF, static_cast<std::uint64_t>(std::clamp(layer, 0, 15)));
}

void RNode::setSortBias(int bias) {
    // Adding 256 turns the signed bias into an unsigned 9-bit value that sorts in the same order:
    // -256 becomes 0, 0 becomes 256 and 255 becomes 511.
    setKeyBits(46, 0x1FF, static_cast<std::uint64_t>(std::clamp(bias, -256, 255) + 256));
}

void RNode::setSortBias2(int bias) {
    // This field lies below the depth, so it decides only between nodes whose higher fields are
    // all equal.
    setKeyBits(2, 0x1FF, static_cast<std::uint64_t>(std::clamp(bias, -256, 255) + 256));
}

void RNode::setDrawVariant(std::uint32_t value) {
    m_flags = (m_flags & ~DRAW_VARIANT_BITS) | ((value & 0x7) << DRAW_VARIANT_SHIFT);
}

void RNode::setViewMask(std::uint32_t mask) {
    m_flags = (m_flags & ~VIEW_MASK_BITS) | ((mask & 0xF) << VIEW_MASK_SHIFT);
}

void RNode::setColor(float r, float g, float b, float a) {
    m_color = Vec4{clampUnit(r), clampUnit(g), clampUnit(b), clampUnit(a)};
}

void RNode::setDrawLayerLocked(bool locked) {
    setFlags(FLAG_LAYER_LOCKED, locked);
}

void RNode::setFlags(std::uint32_t bits, bool on) {
    m_flags = on ? (m_flags | bits) : (m_flags & ~bits);
}

void RNode::setBillboardFlag(std::uint32_t bit, bool on) {
    // hasFlags answers true when any of the given bits is set, so this comparison is meant for one
    // bit at a time.
    if (hasFlags(bit) == on)
        return;
    setFlags(bit, on);
    markTransformDirty();
}

// Local transform.

void RNode::setVectorField(Vec3& field, const Vec3& v) {
    // An unchanged value must not mark the node, or setting the same position every frame would
    // force the world transform to be recomputed.
    if (vec3Equal(field, v))
        return;
    field = v;
    markTransformDirty();
}

void RNode::setPosition(const Vec3& v) {
    setVectorField(m_position, v);
}

void RNode::setOffset(const Vec3& v) {
    setVectorField(m_offset, v);
}

void RNode::setRotation(const Vec3& v) {
    setVectorField(m_rotation, v);
}

void RNode::setScale(const Vec3& v) {
    setVectorField(m_scale, v);
}

void RNode::setPivot(const Vec3& v) {
    setVectorField(m_pivot, v);
}

void RNode::setBounds(const Vec3& minimum, const Vec3& maximum) {
    m_bounds.minimum = minimum;
    m_bounds.maximum = maximum;
}

// Tree.

bool RNode::isAncestorOrSelf(const RNode* node) const {
    // Climbs from this node, so the question answered is whether the argument is this node or lies
    // above it.
    for (const RNode* n = this; n; n = n->m_parent)
        if (n == node)
            return true;
    return false;
}

void RNode::invalidateWorldDrawList() {
    RNode* root = this;
    while (root->m_parent)
        root = root->m_parent;
    if (root->m_nodeType == TYPE_WORLD)
        root->invalidateDrawList();
}

void RNode::addChild(const RRef<RNode>& child) {
    if (!child || child->m_parent == this || isAncestorOrSelf(child.get()))
        return;
    // The old parent has to let go first, while the child's sibling links still describe its old
    // chain. This also invalidates the draw list of the world it leaves.
    if (child->m_parent)
        child->m_parent->removeChild(child);
    // Each new child goes to the front: adding A, B and then C gives the chain C, B, A.
    child->m_nextSibling = std::move(m_firstChild);
    if (child->m_nextSibling)
        child->m_nextSibling->m_previousSibling = child.get();
    child->m_previousSibling = nullptr;
    child->m_parent = this;
    m_firstChild = child;
    child->markTransformDirty();
    invalidateWorldDrawList();
}

// The caller holds a reference to child, so unlinking cannot destroy it here.
void RNode::unlinkChild(RNode* child) {
    RRef<RNode> next = std::move(child->m_nextSibling);
    if (next)
        next->m_previousSibling = child->m_previousSibling;
    // Either assignment drops the chain's owning reference to child, and the lines after it still
    // write to child.
    if (child->m_previousSibling)
        child->m_previousSibling->m_nextSibling = std::move(next);
    else
        m_firstChild = std::move(next);
    child->m_parent = nullptr;
    child->m_previousSibling = nullptr;
}

void RNode::removeChild(const RRef<RNode>& child) {
    if (!child || child->m_parent != this)
        return;
    unlinkChild(child.get());
    // Starts from the old parent, since the child no longer has a path up to the world.
    invalidateWorldDrawList();
}

// Children are released one at a time, each after its successor has been taken out of it, so
// a long chain is never destroyed recursively.
void RNode::removeAllChildren() {
    RRef<RNode> child = std::move(m_firstChild);
    const bool hadChildren = static_cast<bool>(child);
    while (child) {
        RRef<RNode> next = std::move(child->m_nextSibling);
        child->m_parent = nullptr;
        child->m_previousSibling = nullptr;
        child = std::move(next);
    }
    if (hadChildren)
        invalidateWorldDrawList();
}

// The temporary reference keeps the node alive during the call. When the node is removed, that
// reference may be the last, so a caller that goes on using the node must hold one of its own.
void RNode::setParent(const RRef<RNode>& newParent) {
    if (newParent) {
        newParent->addChild(RRef<RNode>(this));
    } else if (m_parent) {
        m_parent->removeChild(RRef<RNode>(this));
    }
}

void RNode::detachTree() {
    // Leaving the parent may release the last other reference, and removeAllChildren still needs
    // this node.
    RRef<RNode> self(this);
    if (m_parent)
        m_parent->removeChild(self);
    removeAllChildren();
}

RRef<RNode> RNode::cloneTree(RNodeRemapTable* remapTable) {
    RRef<RNode> copy = clone();
    if (!copy)
        return nullptr;
    if (remapTable) {
        for (std::uint32_t i = 0; i < remapTable->count; ++i) {
            if (remapTable->oldNodes[i] == this) {
                remapTable->newNodes[i] = copy.get();
                break;
            }
        }
    }
    RNodeRemapTable localTable;
    RRef<RMemBlock> localBlock;
    RNodeRemapTable* childTable = remapTable;
    const bool isScene = m_nodeType == TYPE_SCENE;
    // A scene uses a table of its own for its subtree, so the caller's table records the scene's
    // clone but not those of its descendants. localBlock holds the table's storage and has to live
    // until finishClone is done.
    if (isScene) {
        prepareCloneRemap(localBlock, localTable);
        if (!localBlock)
            return nullptr;
        childTable = &localTable;
    }
    for (RNode* child = m_firstChild.get(); child; child = child->m_nextSibling.get()) {
        if (child->isExcluded())
            continue;
        // addChild puts each copy at the front, so the copy's chain runs opposite to the source:
        // C, B, A becomes A, B, C.
        if (RRef<RNode> childCopy = child->cloneTree(childTable))
            copy->addChild(childCopy);
    }
    // Has to wait for the loop, which enters the clones of the listed descendants in the table.
    if (isScene)
        finishClone(localTable, *copy);
    return copy;
}

// Tree-wide setters.

template <class Apply> void RNode::applyTree(bool skipExcluded, const Apply& apply) {
    // Exclusion is tested on children, not on the starting node. The setters are virtual, so a
    // model node reached here passes the value into its model by its own override even when the
    // walk skips its root.
    apply(*this);
    for (RNode* child = m_firstChild.get(); child; child = child->m_nextSibling.get())
        if (!skipExcluded || !child->isExcluded())
            child->applyTree(skipExcluded, apply);
}

void RNode::setVisibleTree(bool visible) {
    applyTree(true, [&](RNode& n) { n.setVisible(visible); });
}

void RNode::setBlendPresetTree(int preset, int referencePreset) {
    applyTree(true, [&](RNode& n) { n.setBlendPreset(preset, referencePreset); });
}

void RNode::setDrawVariantTree(std::uint32_t value) {
    applyTree(true, [&](RNode& n) { n.setDrawVariant(value); });
}

void RNode::setDepthModeTree(int mode) {
    applyTree(true, [&](RNode& n) { n.setDepthMode(mode); });
}

void RNode::setDrawLayerTree(int layer) {
    // With exclusion ignored, nodes inside a model are reached both by this walk and by the model
    // node's own setter; the second write stores the same layer.
    applyTree(false, [&](RNode& n) { n.setDrawLayer(layer); });
}

void RNode::setSortBiasTree(int bias) {
    applyTree(true, [&](RNode& n) { n.setSortBias(bias); });
}

void RNode::setSortBias2Tree(int bias) {
    applyTree(true, [&](RNode& n) { n.setSortBias2(bias); });
}

void RNode::setUserWordTree(std::uint32_t word) {
    applyTree(true, [&](RNode& n) { n.setUserWord(word); });
}

void RNode::setColorTree(float r, float g, float b, float a) {
    applyTree(true, [&](RNode& n) { n.setColor(r, g, b, a); });
}

void RNode::setDrawLayerLockedTree(bool locked) {
    applyTree(false, [&](RNode& n) { n.setDrawLayerLocked(locked); });
}

// Traversals. Each holds the node it visits and the next sibling, so a visit that edits the
// tree (removing itself or its successor) neither frees what is being walked nor cuts the
// walk short.

namespace {

template <class Visit> void walkChildren(RNode& node, const Visit& visit) {
    RRef<RNode> child = node.firstChild();
    while (child) {
        RRef<RNode> next = child->nextSibling();
        visit(*child);
        child = std::move(next);
    }
}

} // namespace

void updateTree(RNode& node) {
    if (!passesUpdateGroupTest(node.updateGroupMask()))
        return;
    // The node is updated before its children are read, so a child it adds in update is visited in
    // the same pass.
    node.update();
    walkChildren(node, [](RNode& child) { updateTree(child); });
}

void advanceTree(RNode& node, float dt) {
    if (!passesUpdateGroupTest(node.updateGroupMask()))
        return;
    node.advance(dt);
    walkChildren(node, [dt](RNode& child) { advanceTree(child, dt); });
}

void forEach(RNode& node, RNodeVisitor function) {
    // The children are read after function returns, so the caller must keep the start node alive
    // in case function drops the other references.
    function(RRef<RNode>(&node));
    walkChildren(node, [function](RNode& child) {
        if (!child.isExcluded())
            forEach(child, function);
    });
}

void forEachWithData(RNode& node, RNodeDataVisitor function, void* userData) {
    // The start node is visited even when excluded, which is how a model node's walk gets past its
    // excluded root.
    function(RRef<RNode>(&node), userData);
    walkChildren(node, [function, userData](RNode& child) {
        if (!child.isExcluded())
            forEachWithData(child, function, userData);
    });
}
