// The model node: one loaded model's node tree treated as a single node. Render setters on the
// model node reach every node of the model, and colour, user word, material and ray tests reach
// its mesh nodes. The model's root hangs below the model node with the excluded flag, so the
// generic tree-wide setters, visitors and cloneTree reach it only through the overrides here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"

class RModelNode : public RNode {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_MODEL;
    // What rayTest starts from: no hit is farther.
    static constexpr float RAY_NO_HIT = 99999.9f;

    // Takes root as the model (excluded, and a child of this node); visible. A null root
    // gives a model node with nothing inside.
    explicit RModelNode(RRef<RNode> root);
    ~RModelNode() override;
    RModelNode& operator=(const RModelNode&) = delete;

    // From the "RModelNode" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    RRef<RNode> rootNode() const { return m_root; }
    // Every mesh node of the model gets the material.
    void setMaterial(const RRef<RMaterial>& material);

    // A copy whose root is a clone of the whole model tree (excluded again: clone copies flags).
    RRef<RNode> clone() const override;
    // Each: the root's own setter, the tree-wide one on the root's children, then this node's.
    void setVisible(bool visible) override;
    void setBlendPreset(int preset, int referencePreset) override;
    void setDepthMode(int mode) override;
    void setDrawLayer(int layer) override;
    void setSortBias(int bias) override;
    void setSortBias2(int bias) override;
    void setDrawVariant(std::uint32_t value) override;
    void setDrawLayerLocked(bool locked) override;
    // Stored here, then given to every mesh node of the model.
    void setUserWord(std::uint32_t word) override;
    // Stored here (clamped), then given unchanged to every mesh node, which clamps it itself.
    void setColor(float r, float g, float b, float a) override;
    // The smallest t over the model's mesh nodes; false when none was hit.
    bool rayTest(float& outT, const Vec3& from, const Vec3& to) override;

protected:
    RModelNode(const RModelNode& other);

private:
    template <class Apply> void forEachMeshNode(const Apply& apply);
    template <class Own, class Tree, class Base>
    void forward(const Own& own, const Tree& tree, const Base& base, bool skipExcluded);

    RRef<RNode> m_root;
};

// The node as a model node when it is one (node type 3); null otherwise and for null.
inline RRef<RModelNode> asModelNode(const RRef<RNode>& node) {
    return nodeCast<RModelNode>(node);
}
