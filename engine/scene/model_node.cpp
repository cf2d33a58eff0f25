// Model nodes: the forwarded render setters, the mesh-node setters and the ray test.
#include "engine/scene/model_node.h"

#include "engine/scene/mesh_node.h"

RMemPool& RModelNode::pool() {
    static RMemPool instance;
    return instance;
}

RModelNode::RModelNode(RRef<RNode> root) : m_root(std::move(root)) {
    setNodeType(NODE_TYPE);
    if (m_root) {
        m_root->setExcluded(true);
        addChild(m_root);
    }
    // The default sort key has the hidden bit set, so a model node would start hidden without this
    // call. It must follow the assignment of m_root, as it also shows the nodes inside.
    setVisible(true);
}

RModelNode::RModelNode(const RModelNode& other) : RNode(other) {
    if (other.m_root) {
        // The generic cloneTree skips an excluded child, so the root is cloned here. If that
        // fails, the copy is a model node with nothing inside.
        m_root = other.m_root->cloneTree(nullptr);
        if (m_root)
            addChild(m_root);
    }
}

RModelNode::~RModelNode() = default;

RRef<RNode> RModelNode::clone() const {
    // The class's operator new is noexcept and may answer null; the constructor is then skipped
    // and the null reference tells cloneTree that the clone failed.
    RRef<RModelNode> copy(new RModelNode(*this));
    return RRef<RNode>(copy.get());
}

template <class Apply> void RModelNode::forEachMeshNode(const Apply& apply) {
    if (!m_root)
        return;
    // The walk starts at the root itself, whose excluded flag is not tested. A model node nested
    // inside is visited, but not the meshes below its own excluded root.
    forEachWithData(
        *m_root,
        [](RRef<RNode> node, void* data) {
            if (RRef<RMeshNode> mesh = asMeshNode(node))
                (*static_cast<const Apply*>(data))(*mesh);
        },
        const_cast<Apply*>(&apply));
}

// skipExcluded must match what the tree-wide setter does further down: false for the two
// draw-layer setters, true for the others. The base callables name RNode:: explicitly, since a
// virtual call would come back into the override without end.
template <class Own, class Tree, class Base>
void RModelNode::forward(const Own& own, const Tree& tree, const Base& base, bool skipExcluded) {
    if (m_root) {
        own(*m_root);
        for (RNode* child = m_root->firstChildNode(); child; child = child->nextSiblingNode())
            if (!skipExcluded || !child->isExcluded())
                tree(*child);
    }
    base();
}

void RModelNode::setVisible(bool visible) {
    forward([&](RNode& n) { n.setVisible(visible); }, [&](RNode& n) { n.setVisibleTree(visible); },
            [&] { RNode::setVisible(visible); }, true);
}

void RModelNode::setBlendPreset(int preset, int referencePreset) {
    forward([&](RNode& n) { n.setBlendPreset(preset, referencePreset); },
            [&](RNode& n) { n.setBlendPresetTree(preset, referencePreset); },
            [&] { RNode::setBlendPreset(preset, referencePreset); }, true);
}

void RModelNode::setDepthMode(int mode) {
    forward([&](RNode& n) { n.setDepthMode(mode); }, [&](RNode& n) { n.setDepthModeTree(mode); },
            [&] { RNode::setDepthMode(mode); }, true);
}

// The lock is tested node by node, so a lock on this node keeps its own layer but still lets the
// new one through to the nodes inside.
void RModelNode::setDrawLayer(int layer) {
    forward([&](RNode& n) { n.setDrawLayer(layer); }, [&](RNode& n) { n.setDrawLayerTree(layer); },
            [&] { RNode::setDrawLayer(layer); }, false);
}

void RModelNode::setSortBias(int bias) {
    forward([&](RNode& n) { n.setSortBias(bias); }, [&](RNode& n) { n.setSortBiasTree(bias); },
            [&] { RNode::setSortBias(bias); }, true);
}

void RModelNode::setSortBias2(int bias) {
    forward([&](RNode& n) { n.setSortBias2(bias); }, [&](RNode& n) { n.setSortBias2Tree(bias); },
            [&] { RNode::setSortBias2(bias); }, true);
}

void RModelNode::setDrawVariant(std::uint32_t value) {
    forward([&](RNode& n) { n.setDrawVariant(value); },
            [&](RNode& n) { n.setDrawVariantTree(value); }, [&] { RNode::setDrawVariant(value); },
            true);
}

void RModelNode::setDrawLayerLocked(bool locked) {
    forward([&](RNode& n) { n.setDrawLayerLocked(locked); },
            [&](RNode& n) { n.setDrawLayerLockedTree(locked); },
            [&] { RNode::setDrawLayerLocked(locked); }, false);
}

void RModelNode::setUserWord(std::uint32_t word) {
    RNode::setUserWord(word);
    forEachMeshNode([word](RMeshNode& mesh) { mesh.setUserWord(word); });
}

void RModelNode::setColor(float r, float g, float b, float a) {
    RNode::setColor(r, g, b, a);
    forEachMeshNode([=](RMeshNode& mesh) { mesh.setColor(r, g, b, a); });
}

void RModelNode::setMaterial(const RRef<RMaterial>& material) {
    forEachMeshNode([&material](RMeshNode& mesh) { mesh.setMaterial(material); });
}

// outT is written only on a hit, so the caller's value survives a miss. Hits at 0.4 and 0.25 give
// 0.25, whatever the order of the meshes.
bool RModelNode::rayTest(float& outT, const Vec3& from, const Vec3& to) {
    float best = RAY_NO_HIT;
    bool hit = false;
    forEachMeshNode([&](RMeshNode& mesh) {
        float t = 0.0f;
        if (mesh.rayTest(t, from, to)) {
            hit = true;
            if (t < best)
                best = t;
        }
    });
    if (hit)
        outT = best;
    return hit;
}
