// The base of every 3D scene-graph node: tree links, the local and cached world transform,
// bounds, colour, the draw sort key with the render settings packed into it, the update and
// view masks, and the virtual operations that the world passes call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/render/aabb.h"
#include "engine/render/matrix34.h"
#include "engine/render/shader_uniform_server.h"
#include "engine/render/vec4.h"

class RCameraNode;
class RNodeDrawList;
class RNode;

// Maps source nodes to their clones while a tree is cloned: newNodes[i] is the clone of
// oldNodes[i]. Both arrays hold count entries and belong to whoever filled the table.
struct RNodeRemapTable {
    std::uint32_t count = 0;
    RNode** newNodes = nullptr;
    RNode** oldNodes = nullptr;
};

class RNode : public RObject, public RShaderUniformServer {
public:
    // Node-type codes.
    static constexpr std::uint8_t TYPE_NULL = 1;
    static constexpr std::uint8_t TYPE_MESH = 2;
    static constexpr std::uint8_t TYPE_MODEL = 3;
    static constexpr std::uint8_t TYPE_BONE_MODEL = 4; // a name only: no such node is created
    static constexpr std::uint8_t TYPE_PARTICLE_EMITTER = 5;
    static constexpr std::uint8_t TYPE_CAMERA = 6;
    static constexpr std::uint8_t TYPE_LIGHT = 7;
    static constexpr std::uint8_t TYPE_SCENE = 8;
    static constexpr std::uint8_t TYPE_WORLD = 9;
    static constexpr std::uint8_t TYPE_RENDER_TARGET = 10;
    static constexpr std::uint8_t NODE_TYPE = TYPE_NULL;

    // Flag bits.
    static constexpr std::uint32_t FLAG_ENABLED = 0x1;
    // Skipped with its subtree by most tree-wide setters, the visitors and cloneTree.
    static constexpr std::uint32_t FLAG_EXCLUDED = 0x2;
    static constexpr std::uint32_t FLAG_TRANSFORM_DIRTY = 0x4;
    // The node's scale is divided by its parent's world scale.
    static constexpr std::uint32_t FLAG_NO_INHERITED_SCALE = 0x8;
    // Either bit makes a transform refresh also refresh the bounds.
    static constexpr std::uint32_t FLAG_HAS_BOUNDS = 0x10;
    static constexpr std::uint32_t FLAG_RAY_TESTABLE = 0x20;
    static constexpr std::uint32_t FLAG_BIT7 = 0x80;
    static constexpr std::uint32_t FLAG_BILLBOARD_X = 0x100;
    static constexpr std::uint32_t FLAG_BILLBOARD_Y = 0x200;
    static constexpr std::uint32_t FLAG_BILLBOARD_Z = 0x400;
    static constexpr std::uint32_t FLAG_BILLBOARD_ANY = 0x700;
    static constexpr std::uint32_t FLAG_LAYER_LOCKED = 0x800;
    // Placed in front of the camera at its near distance and sized to the view.
    static constexpr std::uint32_t FLAG_CAMERA_PLANE = 0x1000;
    static constexpr std::uint32_t FLAG_ORTHOGRAPHIC_COPY = 0x2000;
    static constexpr std::uint32_t FLAG_RENDERER_SWITCH_14 = 0x4000;
    static constexpr std::uint32_t FLAG_RENDERER_SWITCH_15 = 0x8000;
    static constexpr std::uint32_t FLAG_RENDERER_SWITCH_16 = 0x10000;
    static constexpr std::uint32_t FLAG_PLANAR_SHADOW = 0x20000;
    // The sort depth is the vertical distance only.
    static constexpr std::uint32_t FLAG_VERTICAL_SORT = 0x40000;
    static constexpr std::uint32_t FLAG_RENDERER_SWITCH_19 = 0x80000;
    static constexpr int VIEW_MASK_SHIFT = 24;
    static constexpr std::uint32_t VIEW_MASK_BITS = 0x0F000000;
    static constexpr int DRAW_VARIANT_SHIFT = 29;
    static constexpr std::uint32_t DRAW_VARIANT_BITS = 0xE0000000;
    static constexpr std::uint32_t DEFAULT_FLAGS = 0x01000004;

    // The draw sort key, sorted ascending: hidden (bit 63), depth mode (61-62), draw layer
    // (57-60), blend class (55-56: 0 opaque, 1 alpha-tested, 2 blended), sort bias + 256
    // (46-54), depth (12-43), translucent (11), second bias + 256 (2-10), cull mode (0-1).
    static constexpr std::uint64_t DEFAULT_SORT_KEY = 0xAE40000000000400ull;
    static constexpr int BLEND_PRESET_COUNT = 33; // presets 0..32
    static constexpr int NO_REFERENCE_PRESET = 255;
    static constexpr std::uint32_t DEPTH_MAX = 0xFFFFFFFFu;

    // Distance modes of computeSortKey.
    static constexpr int SORT_DISTANCE = 0;
    static constexpr int SORT_DISTANCE_YZ = 1;
    static constexpr int SORT_VERTICAL = 2;

    RNode();
    ~RNode() override;
    RNode& operator=(const RNode&) = delete;

    // Plain nodes come from the "RNode" pool while it is active, else from heap 0; new answers
    // null when neither can supply one. Each node class has a pool of its own.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Virtual operations the world passes and the tree-wide setters call.

    // Writes the depth field of the sort key from the distance between eye and the world
    // position, scaled by inverseRange (range itself is unused); refreshes the transform with
    // the camera first when it is stale or the node turns toward the camera.
    virtual void computeSortKey(RCameraNode* camera, const Vec3& eye, float range,
                                float inverseRange, int mode);
    // Draws the node under the graphics state's current camera; true when something was drawn.
    virtual bool draw() { return false; }
    // Once per frame after every pass, for each visible listed node.
    virtual void afterDraw() {}
    // A new node of the same class with this node's settings and no links; null when it cannot
    // be allocated.
    virtual RRef<RNode> clone() const;

    virtual void setVisible(bool visible);
    // Presets outside 0..32 become 0. A blended preset drawn over a non-blended referencePreset
    // (0..32) sorts as blended but not translucent; callers without one pass
    // NO_REFERENCE_PRESET.
    virtual void setBlendPreset(int preset, int referencePreset);
    // 0..2; anything else 0.
    virtual void setCullMode(int mode);
    // Clamped to 0..3.
    virtual void setDepthMode(int mode);
    // Clamped to 0..15; ignored while the layer is locked.
    virtual void setDrawLayer(int layer);
    // Clamped to -256..255.
    virtual void setSortBias(int bias);
    virtual void setSortBias2(int bias);
    // The low three bits.
    virtual void setDrawVariant(std::uint32_t value);
    // The low four bits, tested against the graphics state's node-view mask when collecting.
    virtual void setViewMask(std::uint32_t mask);
    virtual void setUserWord(std::uint32_t word) { m_userWord = word; }
    virtual std::uint32_t userWord() const { return m_userWord; }
    // Each component kept within 0..1 (a NaN becomes 0).
    virtual void setColor(float r, float g, float b, float a);
    virtual Vec4 color() const { return m_color; }
    virtual void setDrawLayerLocked(bool locked);
    // With the ray-testable flag: the fraction of to - from at which the segment enters the
    // bounds, into outT, when it enters at all (fraction at most 1).
    virtual bool rayTest(float& outT, const Vec3& from, const Vec3& to);
    // Scene nodes build the remap table of their own nodes for cloneTree, the table's storage
    // into outBlock (null on failure); others leave outBlock null.
    virtual void prepareCloneRemap(RRef<RMemBlock>& outBlock, RNodeRemapTable& table);
    virtual void finishClone(const RNodeRemapTable& /*table*/, RNode& /*clone*/) {}
    // Once per logic step, and once per frame with the frame's time step in seconds.
    virtual void update() {}
    virtual void advance(float /*dt*/) {}
    // Lists the node and its subtree when its view mask matches the graphics state's.
    virtual void collect(RNodeDrawList& list);
    // Recomputes the world transform (see node_transform.cpp); a camera enables billboards
    // and the camera plane.
    virtual void updateTransform(bool refreshBounds, RCameraNode* camera);
    // Base: the unit cube centred on the world position.
    virtual void updateBounds();
    virtual std::uint32_t indexCount() const { return 0; }
    virtual std::uint32_t triangleCount() const { return 0; }
    virtual std::uint32_t meshCount() const { return 0; }

    // A world's draw list must be rebuilt; called on the topmost ancestor when it is a world.
    virtual void invalidateDrawList() {}

    // Uniform supply: a plain node supplies nothing.
    const void* uniformData(int /*uniformIndex*/) override { return nullptr; }

    // Identity and masks.
    std::uint8_t nodeType() const { return m_nodeType; }
    // Taken from a process-wide count when the node is made (a clone takes a new one): the
    // draw pass orders equal sort keys by it, so equal-key nodes draw in creation order
    // whatever their addresses.
    std::uint64_t creationSerial() const { return m_creationSerial; }
    std::uint32_t flags() const { return m_flags; }
    bool hasFlags(std::uint32_t bits) const { return (m_flags & bits) != 0; }
    // Sets or clears raw flag bits; the transform is not marked (use the named setters for
    // billboards).
    void setFlags(std::uint32_t bits, bool on);
    bool isExcluded() const { return hasFlags(FLAG_EXCLUDED); }
    void setExcluded(bool excluded) { setFlags(FLAG_EXCLUDED, excluded); }
    void setFlagBit7(bool on) { setFlags(FLAG_BIT7, on); }
    void setBillboardX(bool on) { setBillboardFlag(FLAG_BILLBOARD_X, on); }
    void setBillboardY(bool on) { setBillboardFlag(FLAG_BILLBOARD_Y, on); }
    void setBillboardZ(bool on) { setBillboardFlag(FLAG_BILLBOARD_Z, on); }
    std::uint32_t viewMask() const { return (m_flags & VIEW_MASK_BITS) >> VIEW_MASK_SHIFT; }
    std::uint32_t drawVariant() const { return m_flags >> DRAW_VARIANT_SHIFT; }
    std::uint32_t updateGroupMask() const { return m_updateGroupMask; }
    void setUpdateGroupMask(std::uint32_t mask) { m_updateGroupMask = mask; }

    // Sort key fields.
    std::uint64_t sortKey() const { return m_sortKey; }
    bool isVisible() const { return (m_sortKey >> 63) == 0; }
    int depthMode() const { return static_cast<int>((m_sortKey >> 61) & 0x3); }
    int drawLayer() const { return static_cast<int>((m_sortKey >> 57) & 0xF); }
    int blendClass() const { return static_cast<int>((m_sortKey >> 55) & 0x3); }
    int sortBias() const { return static_cast<int>((m_sortKey >> 46) & 0x1FF) - 256; }
    std::uint32_t depthValue() const { return static_cast<std::uint32_t>(m_sortKey >> 12); }
    bool isTranslucent() const { return ((m_sortKey >> 11) & 1) != 0; }
    int sortBias2() const { return static_cast<int>((m_sortKey >> 2) & 0x1FF) - 256; }
    int cullMode() const { return static_cast<int>(m_sortKey & 0x3); }
    bool isDrawLayerLocked() const { return hasFlags(FLAG_LAYER_LOCKED); }
    std::uint8_t blendPreset() const { return m_blendPreset; }
    // The whole key at once, for marker nodes that must sort first or last in their group.
    void setSortKey(std::uint64_t key) { m_sortKey = key; }

    // Tree. The parent owns its first child and each child its next sibling; parent and
    // previous-sibling links do not own.

    // Inserts child at the front of the chain, taking it from another parent first; nothing
    // for null, this node itself or an ancestor of it (which would make a cycle), or a child
    // already here.
    void addChild(const RRef<RNode>& child);
    // Unlinks a direct child, keeping its own subtree; anything else is ignored.
    void removeChild(const RRef<RNode>& child);
    void removeAllChildren();
    // addChild on the new parent, or removal from the current one for null.
    void setParent(const RRef<RNode>& newParent);
    RRef<RNode> parent() const { return RRef<RNode>(m_parent); }
    RRef<RNode> firstChild() const { return m_firstChild; }
    RRef<RNode> nextSibling() const { return m_nextSibling; }
    RNode* parentNode() const { return m_parent; }
    RNode* firstChildNode() const { return m_firstChild.get(); }
    RNode* nextSiblingNode() const { return m_nextSibling.get(); }
    RNode* previousSiblingNode() const { return m_previousSibling; }
    // Removes the node from its parent and unlinks all its children.
    void detachTree();
    // A copy of this node and of its subtree without the excluded children; sources listed
    // in remapTable's old nodes get their clone recorded. Null when this node's clone fails;
    // a child whose clone fails is left out.
    RRef<RNode> cloneTree(RNodeRemapTable* remapTable);

    // Local transform. Each setter marks the transform dirty only when a component changes.
    const Vec3& position() const { return m_position; }
    void setPosition(const Vec3& v);
    const Vec3& offset() const { return m_offset; }
    void setOffset(const Vec3& v);
    // Radians, composed as Ry(y) Rx(x) Rz(z).
    const Vec3& rotation() const { return m_rotation; }
    void setRotation(const Vec3& v);
    const Vec3& scale() const { return m_scale; }
    void setScale(const Vec3& v);
    const Vec3& pivot() const { return m_pivot; }
    void setPivot(const Vec3& v);
    void markTransformDirty() { m_flags |= FLAG_TRANSFORM_DIRTY; }
    // The node or any ancestor is transform-dirty.
    bool isTransformStale() const;

    // World transform, refreshed first (without camera) when stale.
    const Matrix34& worldMatrix();
    Vec3 worldPosition();
    // Lengths of the world transform's three columns.
    Vec3 worldScale();
    // The world transform as last computed, without a refresh (a camera-plane node keeps
    // the placement of the last refresh with a camera here).
    const Matrix34& cachedWorldMatrix() const { return m_world; }

    // World-space bounds; the default box is empty.
    const Aabb& bounds() const { return m_bounds; }
    void setBounds(const Vec3& minimum, const Vec3& maximum);

    // Tree-wide setters: the node's own setter, then every child in chain order, pre-order;
    // excluded children (and their subtrees) are skipped except by the draw-layer ones.
    void setVisibleTree(bool visible);
    void setBlendPresetTree(int preset, int referencePreset);
    void setDrawVariantTree(std::uint32_t value);
    void setDepthModeTree(int mode);
    void setDrawLayerTree(int layer);
    void setSortBiasTree(int bias);
    void setSortBias2Tree(int bias);
    void setUserWordTree(std::uint32_t word);
    void setColorTree(float r, float g, float b, float a);
    void setDrawLayerLockedTree(bool locked);

protected:
    // A copy of the settings (flags, type, preset, masks, transform, world transform, bounds,
    // colour, user word, sort key) without links, references or weak record.
    RNode(const RNode& other);
    void setNodeType(std::uint8_t type) { m_nodeType = type; }

private:
    void setBillboardFlag(std::uint32_t bit, bool on);
    void setVectorField(Vec3& field, const Vec3& v);
    void setKeyBits(int shift, std::uint64_t mask, std::uint64_t value);
    void updateTransformOnCameraPlane(RCameraNode& camera);
    void applyBillboard(RCameraNode& camera);
    void invalidateWorldDrawList();
    void unlinkChild(RNode* child);
    bool isAncestorOrSelf(const RNode* node) const;
    template <class Apply> void applyTree(bool skipExcluded, const Apply& apply);

    // The draw pass's key computation reads the key, the serial, the flags, the parent link and
    // the world translation of every listed node: they are kept together, so each node costs
    // it two cache lines.
    std::uint64_t m_sortKey = DEFAULT_SORT_KEY;
    std::uint64_t m_creationSerial;
    std::uint32_t m_flags = DEFAULT_FLAGS;
    std::uint8_t m_nodeType = TYPE_NULL;
    std::uint8_t m_blendPreset = 0;
    std::uint32_t m_updateGroupMask = 1;
    RNode* m_parent = nullptr;
    Matrix34 m_world;
    RNode* m_previousSibling = nullptr;
    RRef<RNode> m_nextSibling;
    RRef<RNode> m_firstChild;
    Vec3 m_position{};
    Vec3 m_offset{};
    Vec3 m_rotation{};
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    Vec3 m_pivot{};
    Aabb m_bounds;
    Vec4 m_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t m_userWord = 0;
};

// Drops a whole tree held in ref: the node leaves its parent, its children are unlinked, and
// the reference is released and nulled. A null ref does nothing.
template <class T> void releaseNodeTree(RRef<T>& ref) {
    if (!ref)
        return;
    ref->detachTree();
    ref.reset();
}

// The world passes' traversals: a node whose update-group mask fails the active update mask
// is skipped with its subtree; excluded nodes take part. The tree may change while they run.
void updateTree(RNode& node);
void advanceTree(RNode& node, float dt);

// Pre-order visitors over the node and its non-excluded descendants; the function receives a
// counted reference of its own to each node.
using RNodeVisitor = void (*)(RRef<RNode> node);
using RNodeDataVisitor = void (*)(RRef<RNode> node, void* userData);
void forEach(RNode& node, RNodeVisitor function);
void forEachWithData(RNode& node, RNodeDataVisitor function, void* userData);

// The node as T when its node type is T's, else null (also for a null node).
template <class T> RRef<T> nodeCast(const RRef<RNode>& node) {
    if (!node || node->nodeType() != T::NODE_TYPE)
        return nullptr;
    return RRef<T>(static_cast<T*>(node.get()));
}

// No node of the bone-model type is ever created, so this is always null in practice.
inline RRef<RNode> asBoneModelNode(const RRef<RNode>& node) {
    if (!node || node->nodeType() != RNode::TYPE_BONE_MODEL)
        return nullptr;
    return node;
}
