// Model nodes: the forwarded setters, colour and user word on the mesh nodes, the ray test and
// clones of the whole model tree.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "tests/support/small_heaps.h"

namespace {

// A mesh node that remembers the colour it was given before clamping it.
class ColorRecordingMeshNode : public RMeshNode {
public:
    // Keeps the raw values first and then calls the base class, so a test can compare what was
    // passed in with what the node stored.
    void setColor(float r, float g, float b, float a) override {
        given = Vec4{r, g, b, a};
        RMeshNode::setColor(r, g, b, a);
    }
    Vec4 given{};
};

// makeModel fills root, meshA and meshB, so a test can look at the inner nodes directly after
// calling a setter on the model. Call it before using them.
class ModelNodes : public ::testing::Test {
protected:
    // A model: root -> two recording mesh nodes, one below a plain node.
    RRef<RModelNode> makeModel() {
        root = RRef<RNode>(new RNode);
        meshA = RRef<ColorRecordingMeshNode>(new ColorRecordingMeshNode);
        meshB = RRef<ColorRecordingMeshNode>(new ColorRecordingMeshNode);
        RRef<RNode> group(new RNode);
        root->addChild(RRef<RNode>(meshA.get()));
        root->addChild(group);
        // One level deeper than meshA, so a setter that reached only the root's direct children
        // would miss it.
        group->addChild(RRef<RNode>(meshB.get()));
        return RRef<RModelNode>(new RModelNode(root));
    }

    // Members are destroyed in reverse order, so declaring the heaps first keeps them alive until
    // the nodes and the graphics system are gone.
    SmallHeaps heaps{8 << 20, 4 << 20};
    RGraphicsSystem graphics;
    RRef<RNode> root;
    RRef<ColorRecordingMeshNode> meshA, meshB;
};

TEST_F(ModelNodes, TheRootIsAnExcludedChild) {
    RRef<RModelNode> model = makeModel();
    EXPECT_EQ(model->nodeType(), RNode::TYPE_MODEL);
    EXPECT_EQ(model->rootNode().get(), root.get());
    // The model is the root's parent, yet the root is marked as excluded.
    EXPECT_EQ(root->parentNode(), model.get());
    EXPECT_TRUE(root->isExcluded());
    EXPECT_TRUE(model->isVisible());
    EXPECT_TRUE(asModelNode(RRef<RNode>(model.get())));
    EXPECT_FALSE(asModelNode(root));
}

TEST_F(ModelNodes, ColourIsStoredClampedAndPassedAsGiven) {
    RRef<RModelNode> model = makeModel();
    // Red lies above the range and green below it, so the model stores 1 and 0 while its mesh
    // nodes must still receive 1.5 and -1.
    model->setColor(1.5f, -1.0f, 0.5f, 1.0f);
    const Vec4 own = model->color();
    EXPECT_EQ(own.x, 1.0f);
    EXPECT_EQ(own.y, 0.0f);
    EXPECT_EQ(own.z, 0.5f);
    EXPECT_EQ(own.w, 1.0f);
    for (const ColorRecordingMeshNode* mesh : {meshA.get(), meshB.get()}) {
        EXPECT_EQ(mesh->given.x, 1.5f);
        EXPECT_EQ(mesh->given.y, -1.0f);
        EXPECT_EQ(mesh->color().x, 1.0f); // the mesh node clamps it itself
        EXPECT_EQ(mesh->color().y, 0.0f);
    }
    model->setUserWord(4);
    EXPECT_EQ(model->userWord(), 4u);
    EXPECT_EQ(meshA->userWord(), 4u);
    EXPECT_EQ(meshB->userWord(), 4u);
    EXPECT_EQ(root->userWord(), 0u); // only mesh nodes take it
    RRef<RMaterial> material(new RMaterial(2));
    model->setMaterial(material);
    EXPECT_EQ(meshA->material().get(), material.get());
    EXPECT_EQ(meshB->material().get(), material.get());
}

TEST_F(ModelNodes, SettersReachTheWholeModelEvenWhenTheModelIsLocked) {
    RRef<RModelNode> model = makeModel();
    model->setDepthMode(2);
    model->setSortBias(-7);
    model->setBlendPreset(1, RNode::NO_REFERENCE_PRESET);
    // The list covers the model, its root and the mesh nodes at both depths. The casts give the
    // entries one common type, which the braced list needs.
    for (const RNode* n : {static_cast<RNode*>(model.get()), root.get(),
                           static_cast<RNode*>(meshA.get()), static_cast<RNode*>(meshB.get())}) {
        EXPECT_EQ(n->depthMode(), 2);
        EXPECT_EQ(n->sortBias(), -7);
        EXPECT_EQ(n->blendPreset(), 1);
    }
    // A lock on the model node alone keeps its own layer but not its nodes'.
    model->setFlags(RNode::FLAG_LAYER_LOCKED, true);
    model->setDrawLayer(11);
    EXPECT_EQ(meshB->drawLayer(), 11);
    EXPECT_EQ(root->drawLayer(), 11);
    EXPECT_NE(model->drawLayer(), 11);
    // Unlike setFlags above, which locked the model node alone, this call passes the lock on to
    // the mesh nodes.
    model->setDrawLayerLocked(true);
    EXPECT_TRUE(meshA->isDrawLayerLocked());
    model->setVisible(false);
    EXPECT_FALSE(meshB->isVisible());
    EXPECT_FALSE(model->isVisible());
}

TEST_F(ModelNodes, RayTestWithoutMeshNodesMisses) {
    RRef<RModelNode> model(new RModelNode(RRef<RNode>(new RNode)));
    // The test takes t by reference; a miss must leave its value as it was.
    float t = 5.0f;
    EXPECT_FALSE(model->rayTest(t, Vec3{0, 0, 10}, Vec3{0, 0, -10}));
    EXPECT_EQ(t, 5.0f);
    // A model may have no root at all, and the ray test then counts as a miss.
    RRef<RModelNode> empty(new RModelNode(nullptr));
    EXPECT_FALSE(empty->rayTest(t, Vec3{}, Vec3{1, 1, 1}));
}

TEST_F(ModelNodes, ACloneClonesTheWholeTreeAndExcludesItsRoot) {
    RRef<RModelNode> model = makeModel();
    model->setColor(0.25f, 0.5f, 0.75f, 1.0f);
    // cloneTree returns a plain node reference, so asModelNode is needed to get back to the
    // model's own interface.
    RRef<RModelNode> copy = asModelNode(model->cloneTree(nullptr));
    ASSERT_TRUE(copy);
    RRef<RNode> copiedRoot = copy->rootNode();
    ASSERT_TRUE(copiedRoot);
    EXPECT_NE(copiedRoot.get(), root.get());
    EXPECT_TRUE(copiedRoot->isExcluded());
    EXPECT_EQ(copiedRoot->parentNode(), copy.get());
    EXPECT_EQ(copy->firstChildNode(), copiedRoot.get()); // once, not also through cloneTree
    int meshes = 0;
    // The callback captures nothing and gets its counter through the untyped pointer. The
    // comparison adds 1 for a mesh node and 0 for others, so the two meshes of makeModel give 2.
    forEachWithData(
        *copiedRoot,
        [](RRef<RNode> n, void* count) {
            *static_cast<int*>(count) += n->nodeType() == RNode::TYPE_MESH;
        },
        &meshes);
    EXPECT_EQ(meshes, 2);
    // The colour set on the original before cloning is carried over to the copy.
    EXPECT_EQ(copy->color().z, 0.75f);
}

} // namespace
