// Scene node base: defaults, the sort-key setters, the tree links, the tree-wide setters and
// traversals, cloning, type-tested casts and the collect pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/light_node.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/node.h"
#include "engine/scene/node_draw_list.h"
#include "engine/scene/update_mask.h"
#include "tests/scene/node_test_support.h"

namespace {

// The children of a node in chain order, checking the previous links on the way.
std::vector<RNode*> chainOf(const RNode& parent) {
    std::vector<RNode*> chain;
    RNode* previous = nullptr;
    for (RNode* n = parent.firstChildNode(); n; n = n->nextSiblingNode()) {
        // These are EXPECT checks because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_EQ(n->previousSiblingNode(), previous);
        EXPECT_EQ(n->parentNode(), &parent);
        chain.push_back(n);
        previous = n;
    }
    return chain;
}

TEST_F(NodeTest, NewNodeIsHiddenDirtyAndUnplaced) {
    RRef<RNode> node = makeNode();
    EXPECT_EQ(node->nodeType(), RNode::TYPE_NULL);
    // The top byte 0xAE is binary 10101110: the hidden bit is 1, the next two bits hold depth mode
    // 1 and the next four hold layer 7. At the low end 0x400 is 256 << 2, a second sort bias of 0
    // stored with 256 added, above two cull bits of 0.
    EXPECT_EQ(node->sortKey(), 0xAE40000000000400ull);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->depthMode(), 1);
    EXPECT_EQ(node->drawLayer(), 7);
    EXPECT_EQ(node->blendClass(), 0);
    EXPECT_EQ(node->sortBias(), 0);
    EXPECT_EQ(node->sortBias2(), 0);
    EXPECT_EQ(node->cullMode(), 0);
    EXPECT_EQ(node->flags(), 0x01000004u);
    EXPECT_EQ(node->viewMask(), 1u);
    EXPECT_EQ(node->updateGroupMask(), 1u);
    EXPECT_TRUE(node->bounds().isEmpty());
    const Vec4 c = node->color();
    // A sum of 4 stands for opaque white, as setColor keeps components between 0 and 1.
    EXPECT_EQ(c.x + c.y + c.z + c.w, 4.0f);
    EXPECT_EQ(node->userWord(), 0u);

    node->setVisible(true);
    EXPECT_TRUE(node->isVisible());
    // Only bit 63 differs from the default key: 0xA becomes 0x2 in the top digit. Hidden nodes
    // therefore sort after visible ones when keys ascend.
    EXPECT_EQ(node->sortKey(), 0x2E40000000000400ull);
    node->setVisible(false);
    EXPECT_EQ(node->sortKey(), 0xAE40000000000400ull);
}

TEST_F(NodeTest, SettersClampIntoTheirKeyFields) {
    using Setter = std::function<void(RNode&)>;
    using Reader = std::function<int(const RNode&)>;
    struct Case {
        const char* name;
        Setter set;
        Reader read;
        int expected;
    };
    const Reader layer = [](const RNode& n) { return n.drawLayer(); };
    const Reader depth = [](const RNode& n) { return n.depthMode(); };
    const Reader cull = [](const RNode& n) { return n.cullMode(); };
    // The biases are read with 256 added, so the signed range -256 to 255 shows up as the 0 to 511
    // that fits a nine-bit field. A bias of -5 reads as 251.
    const Reader bias = [](const RNode& n) { return n.sortBias() + 256; };
    const Reader bias2 = [](const RNode& n) { return n.sortBias2() + 256; };
    // Out-of-range input is not treated alike everywhere. Layer, depth mode and biases clamp to
    // the nearest end, a bad cull mode falls back to 0, and the draw variant and view mask keep
    // their low bits: 13 is 8 + 5 and leaves 5, 0x1A leaves 0xA.
    const Case cases[] = {
        {"layer 20", [](RNode& n) { n.setDrawLayer(20); }, layer, 15},
        {"layer -3", [](RNode& n) { n.setDrawLayer(-3); }, layer, 0},
        {"layer 4", [](RNode& n) { n.setDrawLayer(4); }, layer, 4},
        {"locked layer",
         [](RNode& n) {
             n.setDrawLayerLocked(true);
             n.setDrawLayer(2);
         },
         layer, 7},
        {"cull 3", [](RNode& n) { n.setCullMode(3); }, cull, 0},
        {"cull -1", [](RNode& n) { n.setCullMode(-1); }, cull, 0},
        {"cull 2", [](RNode& n) { n.setCullMode(2); }, cull, 2},
        {"depth 9", [](RNode& n) { n.setDepthMode(9); }, depth, 3},
        {"depth -1", [](RNode& n) { n.setDepthMode(-1); }, depth, 0},
        {"bias 300", [](RNode& n) { n.setSortBias(300); }, bias, 511},
        {"bias -1000", [](RNode& n) { n.setSortBias(-1000); }, bias, 0},
        {"bias -5", [](RNode& n) { n.setSortBias(-5); }, bias, 251},
        {"bias2 300", [](RNode& n) { n.setSortBias2(300); }, bias2, 511},
        {"bias2 -1000", [](RNode& n) { n.setSortBias2(-1000); }, bias2, 0},
        {"variant 13", [](RNode& n) { n.setDrawVariant(13); },
         [](const RNode& n) { return static_cast<int>(n.drawVariant()); }, 5},
        {"view mask 0x1A", [](RNode& n) { n.setViewMask(0x1A); },
         [](const RNode& n) { return static_cast<int>(n.viewMask()); }, 0xA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<RNode> node = makeNode();
        // The hidden bit is the top bit of the key, so a value that spilled upwards out of a field
        // could disturb it. It is noted before the setter runs and compared afterwards.
        const std::uint64_t hiddenBit = node->sortKey() >> 63;
        c.set(*node);
        EXPECT_EQ(c.read(*node), c.expected);
        EXPECT_EQ(node->sortKey() >> 63, hiddenBit); // neighbouring fields stay
        EXPECT_EQ(node->flags() & RNode::FLAG_TRANSFORM_DIRTY, RNode::FLAG_TRANSFORM_DIRTY);
    }
}

TEST_F(NodeTest, BlendPresetsSetClassAndTranslucency) {
    struct Case {
        int preset;
        int reference;
        int storedPreset;
        int blendClass;
        bool translucent;
    };
    // Presets outside the range, such as 40 and -2, are stored as 0. Preset 1 has class 2 with
    // every reference tried here, but whether it counts as translucent depends on the reference: 0
    // and 8 give false, while 1, 33, 255 and -1 give true. Class and translucency must therefore
    // be checked separately.
    const Case cases[] = {
        {40, 255, 0, 0, false},  {-2, 255, 0, 0, false}, {0, 255, 0, 0, false},
        {16, 255, 16, 0, false}, {8, 255, 8, 1, false},  {24, 1, 24, 1, false},
        {1, 0, 1, 2, false},     {1, 8, 1, 2, false},    {1, 1, 1, 2, true},
        {1, 255, 1, 2, true},    {1, 33, 1, 2, true},    {1, -1, 1, 2, true},
        {32, 255, 32, 2, true},  {23, 255, 23, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preset << " over " << c.reference);
        RRef<RNode> node = makeNode();
        node->setBlendPreset(c.preset, c.reference);
        EXPECT_EQ(node->blendPreset(), c.storedPreset);
        EXPECT_EQ(node->blendClass(), c.blendClass);
        EXPECT_EQ(node->isTranslucent(), c.translucent);
    }
}

TEST_F(NodeTest, SortKeysOrderByTheirPriorities) {
    // Each node changes one field of a visible base node, each field more significant than
    // the one before: ascending keys put them in this order.
    const std::function<void(RNode&)> changes[] = {
        [](RNode&) {},
        [](RNode& n) { n.setCullMode(2); },
        [](RNode& n) { n.setSortBias2(1); },
        [](RNode& n) { n.setSortBias(1); },
        [](RNode& n) { n.setBlendPreset(8, 255); }, // alpha-tested
        [](RNode& n) { n.setBlendPreset(1, 0); },   // blended
        [](RNode& n) { n.setDrawLayer(1); },
        [](RNode& n) { n.setDepthMode(1); },
        [](RNode& n) { n.setVisible(false); },
    };
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        RRef<RNode> n = makeNode();
        // The defaults are hidden, depth mode 1 and layer 7. Without lowering all three first, the
        // later changes that hide the node or set depth mode 1 would change nothing, and setting
        // layer 1 would lower the key.
        n->setVisible(true);
        n->setDepthMode(0);
        n->setDrawLayer(0);
        changes[i](*n);
        // The first node has no predecessor to compare with. The comparison is strict, so a change
        // that failed to reach the key would show up as two equal keys.
        if (i > 0) {
            EXPECT_LT(previous, n->sortKey()) << "change " << i;
        }
        previous = n->sortKey();
    }
}

TEST_F(NodeTest, ColourComponentsStayWithinZeroToOne) {
    RRef<RNode> node = makeNode();
    // One component is tried for each case: above the range, below it, inside it, and NaN. NaN
    // must come out as 0, which a clamp made of plain comparisons does not ensure, since every
    // ordered comparison with NaN is false.
    node->setColor(1.5f, -0.25f, 0.5f, std::nanf(""));
    const Vec4 c = node->color();
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 0.5f);
    EXPECT_EQ(c.w, 0.0f);
}

TEST_F(NodeTest, ChildrenChainNewestFirst) {
    RRef<RNode> parent = makeNode(), p = makeNode(), q = makeNode(), r = makeNode();
    parent->addChild(p);
    parent->addChild(q);
    parent->addChild(r);
    EXPECT_EQ(chainOf(*parent), (std::vector<RNode*>{r.get(), q.get(), p.get()}));
    EXPECT_EQ(q->parent().get(), parent.get());
    EXPECT_EQ(parent->firstChild().get(), r.get());
    EXPECT_EQ(r->nextSibling().get(), q.get());

    parent->addChild(p); // already a child: the chain keeps its order
    EXPECT_EQ(chainOf(*parent), (std::vector<RNode*>{r.get(), q.get(), p.get()}));

    parent->removeChild(q);
    EXPECT_EQ(chainOf(*parent), (std::vector<RNode*>{r.get(), p.get()}));
    // Removal has to clear the removed node's own links as well as close the gap around it. A
    // leftover sibling link would lead a later walk into a chain the node has left.
    EXPECT_FALSE(q->parent());
    EXPECT_FALSE(q->nextSibling());
    EXPECT_EQ(q->previousSiblingNode(), nullptr);

    // Removing a node that is not a child, and adding or removing null, must leave the chain as it
    // was.
    parent->removeChild(q); // no longer a child
    RRef<RNode> stranger = makeNode();
    parent->removeChild(stranger);
    parent->removeChild(nullptr);
    parent->addChild(nullptr);
    EXPECT_EQ(chainOf(*parent), (std::vector<RNode*>{r.get(), p.get()}));

    parent->removeChild(r); // the first child
    EXPECT_EQ(chainOf(*parent), (std::vector<RNode*>{p.get()}));
    parent->removeChild(p); // the last one
    EXPECT_FALSE(parent->firstChild());
}

TEST_F(NodeTest, AddingAChildTakesItFromItsParentAndMarksItDirty) {
    RRef<RNode> a = makeNode(), b = makeNode(), child = makeNode(), kept = makeNode();
    a->addChild(kept);
    a->addChild(child);
    // Called for its side effect: reading the world matrix refreshes it and clears the dirty flag,
    // so the flag seen after the move must come from addChild.
    child->worldMatrix();
    ASSERT_FALSE(child->hasFlags(RNode::FLAG_TRANSFORM_DIRTY));
    b->addChild(child);
    EXPECT_EQ(chainOf(*a), (std::vector<RNode*>{kept.get()}));
    EXPECT_EQ(chainOf(*b), (std::vector<RNode*>{child.get()}));
    EXPECT_TRUE(child->hasFlags(RNode::FLAG_TRANSFORM_DIRTY));

    child->setParent(a);
    // setParent links at the front just as addChild does, so the returning child now stands before
    // kept, although it was also added after it the first time.
    EXPECT_EQ(chainOf(*a), (std::vector<RNode*>{child.get(), kept.get()}));
    EXPECT_FALSE(b->firstChild());
    child->setParent(nullptr);
    EXPECT_FALSE(child->parent());
    EXPECT_EQ(chainOf(*a), (std::vector<RNode*>{kept.get()}));
}

TEST_F(NodeTest, AddingAnAncestorOrItselfIsRefused) {
    RRef<RNode> root = makeNode(), middle = makeNode(), leaf = makeNode();
    root->addChild(middle);
    middle->addChild(leaf);
    // Each of these three calls would close a loop in the parent chain, and walks up to the root
    // would then not end. The refused call must also leave the existing links alone, which is why
    // middle's parent is checked.
    leaf->addChild(root);
    leaf->addChild(middle);
    leaf->addChild(leaf);
    EXPECT_FALSE(leaf->firstChild());
    EXPECT_FALSE(root->parent());
    EXPECT_EQ(middle->parent().get(), root.get());
}

TEST_F(NodeTest, TreeEditsBelowAWorldInvalidateItsDrawList) {
    RRef<CountingWorld> world(new CountingWorld);
    RRef<RNode> group = makeNode(), leaf = makeNode(), other = makeNode();
    world->addChild(group);
    // Every edit that takes effect below the world counts exactly once, however many nodes move
    // with it. Adding other further down brings leaf along and still adds one.
    EXPECT_EQ(world->invalidations, 1);
    group->addChild(leaf);
    EXPECT_EQ(world->invalidations, 2);
    group->removeChild(leaf);
    EXPECT_EQ(world->invalidations, 3);
    other->addChild(leaf); // not below the world
    EXPECT_EQ(world->invalidations, 3);
    group->addChild(other);
    EXPECT_EQ(world->invalidations, 4);
    group->removeAllChildren();
    EXPECT_EQ(world->invalidations, 5);
    // An empty removal changes no links and so must not invalidate the list, which keeps the count
    // at 5.
    group->removeAllChildren(); // nothing left to remove
    EXPECT_EQ(world->invalidations, 5);
    world->removeAllChildren();
    EXPECT_EQ(world->invalidations, 6);
}

TEST_F(NodeTest, ReleasingATreeUnlinksEverything) {
    RRef<RNode> parent = makeNode();
    RRef<RNode> tree = makeNode();
    RRef<RNode> child = makeNode();
    parent->addChild(tree);
    tree->addChild(child);
    // The handle is passed by reference and is empty afterwards. The tree is also taken out of its
    // parent, and the child lives on only through the local handle, hence a count of 1.
    releaseNodeTree(tree);
    EXPECT_FALSE(tree);
    EXPECT_FALSE(parent->firstChild());
    EXPECT_FALSE(child->parent());
    EXPECT_EQ(child->referenceCount(), 1);

    RRef<RNode> empty;
    releaseNodeTree(empty);
    EXPECT_FALSE(empty);
}

TEST(NodeChain, DestroyingAParentFreesALongChainWithoutRecursion) {
    // This test uses plain TEST so that it can pass its own argument to SmallHeaps. The heaps are
    // declared before the handles because locals are destroyed in reverse order, and the nodes
    // must be gone before the heaps are.
    SmallHeaps heaps(64 << 20);
    RRef<RNode> survivor(new RNode);
    RWeakRef<RNode> watch;
    {
        RRef<RNode> parent(new RNode);
        // Added first, the survivor ends up last in a newest-first chain. Teardown has to pass
        // 100000 other siblings before it reaches this node, which must be unlinked but not freed
        // because a handle outside the scope still holds it.
        parent->addChild(survivor);
        for (int i = 0; i < 100000; ++i) {
            RRef<RNode> child(new RNode);
            ASSERT_TRUE(child);
            parent->addChild(child);
        }
        // The first child is the one added last. Only a weak reference is kept, so it cannot hold
        // the chain alive once the parent goes.
        watch = RWeakRef<RNode>(parent->firstChild());
    }
    EXPECT_FALSE(watch.lock());
    EXPECT_FALSE(survivor->parent());
    EXPECT_EQ(survivor->previousSiblingNode(), nullptr);
    EXPECT_EQ(survivor->referenceCount(), 1);
}

// A tree: root with children a (first) and b; a has children a1, a2 (chain order).
struct SmallTree {
    RRef<RNode> root, a, b, a1, a2;
    SmallTree() {
        root = RRef<RNode>(new RNode);
        a = RRef<RNode>(new RNode);
        b = RRef<RNode>(new RNode);
        a1 = RRef<RNode>(new RNode);
        a2 = RRef<RNode>(new RNode);
        // Children go to the front of the chain, so a2 is added before a1 and b before a to get
        // the order named above.
        a->addChild(a2);
        a->addChild(a1);
        root->addChild(b);
        root->addChild(a);
        const RRef<RNode>* all[] = {&root, &a, &b, &a1, &a2};
        // The user words name the nodes in traversal results: root is 100, a is 101, b is 102, a1
        // is 103 and a2 is 104.
        for (std::uint32_t i = 0; i < 5; ++i)
            (*all[i])->setUserWord(100 + i);
    }
};

void recordWord(RRef<RNode> node, void* out) {
    // The data pointer is untyped, so callers must pass the address of a vector of std::uint32_t;
    // nothing here can check it.
    static_cast<std::vector<std::uint32_t>*>(out)->push_back(node->userWord());
}

TEST_F(NodeTest, TreeSettersAndVisitorsRunPreOrderAndSkipExcludedChildren) {
    SmallTree t;
    std::vector<std::uint32_t> order;
    forEachWithData(*t.root, recordWord, &order);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{100, 101, 103, 104, 102}));

    // Excluding a hides its whole subtree from a walk started above it, so a1 and a2 go missing as
    // well, though they are not excluded themselves.
    t.a->setExcluded(true);
    order.clear();
    forEachWithData(*t.root, recordWord, &order);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{100, 102}));
    order.clear();
    forEachWithData(*t.a, recordWord, &order); // the start node itself is always visited
    EXPECT_EQ(order, (std::vector<std::uint32_t>{101, 103, 104}));

    t.root->setVisibleTree(true);
    EXPECT_TRUE(t.root->isVisible());
    EXPECT_TRUE(t.b->isVisible());
    EXPECT_FALSE(t.a->isVisible());
    EXPECT_FALSE(t.a1->isVisible());

    t.root->setDrawLayerTree(3); // enters excluded children
    EXPECT_EQ(t.a1->drawLayer(), 3);
    t.root->setDrawLayerLockedTree(true);
    EXPECT_TRUE(t.a2->isDrawLayerLocked());
    // The lock set on the whole tree makes this call a no-op for each node, so a2 keeps layer 3
    // from the earlier call.
    t.root->setDrawLayerTree(9);
    EXPECT_EQ(t.a2->drawLayer(), 3);

    t.root->setColorTree(0.5f, 0.5f, 0.5f, 2.0f);
    EXPECT_EQ(t.b->color().w, 1.0f);
    EXPECT_EQ(t.a1->color().x, 1.0f);
    t.root->setUserWordTree(7);
    EXPECT_EQ(t.b->userWord(), 7u);
    EXPECT_EQ(t.a->userWord(), 101u);
    // From here on b shows that a setter reached the tree, and a2, which lies below the excluded
    // a, shows that it did not enter there: a2 must still have the defaults.
    t.root->setDepthModeTree(0);
    t.root->setSortBiasTree(4);
    t.root->setSortBias2Tree(-4);
    t.root->setBlendPresetTree(1, 255);
    t.root->setDrawVariantTree(2);
    EXPECT_EQ(t.b->depthMode(), 0);
    EXPECT_EQ(t.b->sortBias(), 4);
    EXPECT_EQ(t.b->sortBias2(), -4);
    EXPECT_EQ(t.b->blendClass(), 2);
    EXPECT_EQ(t.b->drawVariant(), 2u);
    EXPECT_EQ(t.a2->depthMode(), 1);
    EXPECT_EQ(t.a2->sortBias(), 0);
    EXPECT_EQ(t.a2->blendClass(), 0);
    EXPECT_EQ(t.a2->drawVariant(), 0u);
}

// Counts update and advance calls and can remove itself from its parent while updating.
class UpdateProbe : public RNode {
public:
    void update() override {
        ++updates;
        if (leaveOnUpdate && parentNode())
            setParent(nullptr);
    }
    void advance(float dt) override { advanced += dt; }
    int updates = 0;
    float advanced = 0.0f;
    bool leaveOnUpdate = false;
};

class UpdateTraversal : public NodeTest {
protected:
    // The update masks are shared by all nodes and outlive a test, so they are put back here,
    // where it also happens after a failed ASSERT. An override of 0 means none is set, and a
    // default of all ones lets every group run.
    ~UpdateTraversal() override {
        setOverrideUpdateMask(0);
        setDefaultUpdateMask(0xFFFFFFFFu);
    }
};

TEST_F(UpdateTraversal, GroupMaskGatesWholeSubtreesButNotExcludedNodes) {
    RRef<UpdateProbe> root(new UpdateProbe), story(new UpdateProbe), leaf(new UpdateProbe),
        excluded(new UpdateProbe);
    root->addChild(story);
    story->addChild(leaf);
    root->addChild(excluded);
    excluded->setExcluded(true);
    // The other nodes keep group mask 1, so masks can switch this group on and off separately.
    story->setUpdateGroupMask(0x80000);

    updateTree(*root);
    advanceTree(*root, 0.5f);
    EXPECT_EQ(root->updates, 1);
    EXPECT_EQ(story->updates, 1);
    EXPECT_EQ(leaf->updates, 1);
    EXPECT_EQ(excluded->updates, 1);
    EXPECT_EQ(excluded->advanced, 0.5f);

    // 0x80000 & 0x1 is 0, so story stops. The leaf would pass on its own mask but is never
    // reached, which is why its counts stay where they were.
    setDefaultUpdateMask(0x1); // story group off: its subtree stops, leaf's own mask is 1
    updateTree(*root);
    advanceTree(*root, 0.5f);
    EXPECT_EQ(root->updates, 2);
    EXPECT_EQ(story->updates, 1);
    EXPECT_EQ(leaf->updates, 1);
    EXPECT_EQ(leaf->advanced, 0.5f);

    setOverrideUpdateMask(0x80000); // the override wins over the default mask
    EXPECT_EQ(activeUpdateMask(), 0x80000u);
    updateTree(*root);
    EXPECT_EQ(root->updates, 2); // the root fails, so nothing below it runs
    EXPECT_EQ(story->updates, 1);
}

TEST_F(UpdateTraversal, ANodeLeavingDuringItsUpdateDoesNotStopItsSiblings) {
    RRef<UpdateProbe> root(new UpdateProbe), second(new UpdateProbe);
    RRef<UpdateProbe> first(new UpdateProbe);
    first->leaveOnUpdate = true;
    root->addChild(second);
    // The node that leaves is added last and so is visited before its sibling. Leaving clears its
    // next link, so a traversal that read the link only after the update would miss second.
    root->addChild(first);
    RWeakRef<UpdateProbe> watch(first);
    first.reset(); // the tree holds the only reference
    updateTree(*root);
    EXPECT_FALSE(watch.lock()); // gone once the traversal let go of it
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(root->firstChild().get(), second.get());
}

TEST_F(NodeTest, CloneCopiesSettingsButNoLinks) {
    RRef<RNode> parent = makeNode(), node = makeNode(), child = makeNode();
    parent->addChild(node);
    node->addChild(child);
    node->setPosition(Vec3{1, 2, 3});
    node->setRotation(Vec3{0.1f, 0.2f, 0.3f});
    node->setScale(Vec3{2, 2, 2});
    node->setPivot(Vec3{0, 1, 0});
    node->setOffset(Vec3{0, 0, 1});
    node->setColor(0.25f, 0.5f, 0.75f, 1.0f);
    node->setUserWord(42);
    node->setBlendPreset(9, 255);
    node->setVisible(true);
    node->setUpdateGroupMask(0x20000);
    node->setBillboardY(true);
    node->setBounds(Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    // Reading the matrix before cloning brings it up to date and clears the dirty flag, so there
    // is a settled matrix and flag word to compare with the copy.
    const Matrix34 world = node->worldMatrix();

    RRef<RNode> copy = node->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->referenceCount(), 1);
    EXPECT_FALSE(copy->parent());
    EXPECT_FALSE(copy->firstChild());
    EXPECT_EQ(copy->sortKey(), node->sortKey());
    EXPECT_EQ(copy->flags(), node->flags());
    EXPECT_EQ(copy->blendPreset(), 9);
    EXPECT_EQ(copy->userWord(), 42u);
    EXPECT_EQ(copy->updateGroupMask(), 0x20000u);
    EXPECT_EQ(copy->color().y, 0.5f);
    EXPECT_EQ(copy->pivot().y, 1.0f);
    EXPECT_EQ(copy->offset().z, 1.0f);
    EXPECT_EQ(copy->bounds().maximum.x, 1.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(copy->cachedWorldMatrix().m[i], world.m[i]);
}

TEST_F(NodeTest, CloneTreeLeavesOutExcludedChildrenAndReversesTheChain) {
    SmallTree t;
    t.b->setExcluded(true);
    // The table pairs entries by index: where a node in the old list is copied, the same slot of
    // the new list receives the copy. A slot whose node is not copied, here that of b, stays null.
    // The new pointers are raw and hold no reference, so they are good only as long as copy keeps
    // the tree.
    RNode* oldNodes[] = {t.a1.get(), t.b.get(), t.a.get()};
    RNode* newNodes[] = {nullptr, nullptr, nullptr};
    RNodeRemapTable table{3, newNodes, oldNodes};
    RRef<RNode> copy = t.root->cloneTree(&table);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->firstChild());
    EXPECT_FALSE(copy->firstChild()->nextSibling()); // b was excluded
    RRef<RNode> a = copy->firstChild();
    EXPECT_EQ(a->userWord(), 101u);
    EXPECT_EQ(a->firstChild()->userWord(), 104u); // a2 now first, a1 second
    EXPECT_EQ(a->firstChild()->nextSibling()->userWord(), 103u);
    EXPECT_EQ(newNodes[0], a->firstChild()->nextSibling().get());
    EXPECT_EQ(newNodes[1], nullptr);
    EXPECT_EQ(newNodes[2], a.get());
    // The source is unchanged.
    EXPECT_EQ(t.root->firstChild().get(), t.a.get());
    EXPECT_EQ(t.a->firstChild().get(), t.a1.get());
}

// A scene-typed node without its own remap table cannot be cloned as a tree.
class BareScene : public RNode {
public:
    // The class is a plain node apart from this stored type, so the refusal to clone can only come
    // from the type.
    BareScene() { setNodeType(TYPE_SCENE); }
};

TEST_F(NodeTest, CloneTreeOfASceneWithoutRemapTableFails) {
    RRef<RNode> scene(new BareScene);
    scene->addChild(makeNode());
    EXPECT_FALSE(scene->cloneTree(nullptr));
}

TEST_F(NodeTest, CastsTestTheNodeType) {
    RRef<RNode> plain = makeNode();
    RRef<RNode> camera(new RCameraNode(0));
    RRef<RNode> light(new RLightNode);
    EXPECT_FALSE(nodeCast<RCameraNode>(plain));
    EXPECT_FALSE(nodeCast<RCameraNode>(light));
    EXPECT_FALSE(nodeCast<RCameraNode>(nullptr));
    RRef<RCameraNode> asCamera = nodeCast<RCameraNode>(camera);
    // Both sides are compared as RNode pointers: the cast must return the same object and not a
    // copy.
    EXPECT_EQ(static_cast<RNode*>(asCamera.get()), camera.get());
    EXPECT_TRUE(nodeCast<RLightNode>(light));
    EXPECT_FALSE(asBoneModelNode(plain));
    EXPECT_FALSE(asBoneModelNode(camera));
}

TEST_F(NodeTest, AsMeshNodeAnswersOnlyForMeshNodes) {
    RRef<RNode> mesh(new RMeshNode);
    RRef<RMeshNode> asMesh = asMeshNode(mesh);
    ASSERT_TRUE(asMesh);
    EXPECT_EQ(static_cast<RNode*>(asMesh.get()), mesh.get());
    EXPECT_FALSE(asMeshNode(makeNode()));
    EXPECT_FALSE(asMeshNode(RRef<RNode>(new RCameraNode(0))));
    EXPECT_FALSE(asMeshNode(nullptr));
}

TEST_F(NodeTest, PlainNodesComeFromTheirPoolWhileItIsActive) {
    ASSERT_TRUE(RNode::pool().init("RNode", RMemPool::MODE_GROWABLE, 0, sizeof(RNode), 4));
    RRef<RNode> node = makeNode();
    RRef<RNode> copy = node->clone();
    // Both the node and its clone take a block, so cloning allocates from the same pool as new.
    EXPECT_EQ(RNode::pool().usedBlocks(), 2u);
    node.reset();
    copy.reset();
    EXPECT_EQ(RNode::pool().usedBlocks(), 0u);
}

TEST_F(NodeTest, UniformServerOfAPlainNodeSuppliesNothing) {
    RRef<RNode> node = makeNode();
    RShaderUniformServer& server = *node;
    EXPECT_EQ(server.uniformData(40), nullptr);
    EXPECT_EQ(server.uniformDataEx(0), nullptr);
    EXPECT_FALSE(server.queryUniform(1));
    RRef<RNode> handed = makeNode();
    server.notifyUniform(handed);
    // Passing the handle may take references for the call, but none may remain: only the local
    // handle is left.
    EXPECT_EQ(handed->referenceCount(), 1); // dropped again
    EXPECT_EQ(node->draw(), false);
    EXPECT_EQ(node->indexCount() + node->triangleCount() + node->meshCount(), 0u);
}

std::vector<std::uint32_t> listedWords(const RNodeDrawList& list) {
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < list.count(); ++i)
        words.push_back(list.at(i)->userWord());
    return words;
}

TEST_F(NodeTest, CollectListsMatchingSubtreesInPreOrder) {
    SmallTree t;
    RNodeDrawList list;
    ASSERT_TRUE(list.hasStorage());
    t.root->collect(list);
    EXPECT_EQ(listedWords(list), (std::vector<std::uint32_t>{100, 101, 103, 104, 102}));

    // Hidden and excluded nodes are listed; a failing view mask drops the subtree.
    t.a->setExcluded(true);
    t.b->setVisible(false);
    // With no graphics system made yet, collecting matches against pass mask 1. Mask 2 fails that
    // test, so a and its children drop out, while the hidden b stays in the list.
    t.a->setViewMask(2);
    list.clear();
    t.root->collect(list);
    EXPECT_EQ(listedWords(list), (std::vector<std::uint32_t>{100, 102}));

    // The system is never passed to collect, which finds its draw pass mask through shared state.
    // With that mask at 2, the root's own mask of 1 fails and the list stays empty.
    RGraphicsSystem gs;
    gs.sceneDrawParameters().drawPassMask = 2;
    list.clear();
    t.root->collect(list);
    EXPECT_TRUE(list.count() == 0);
    // 3 & 2 is not 0, so the root now passes. The list needs no clearing because the last pass
    // added nothing.
    t.root->setViewMask(3);
    t.root->collect(list); // a (mask 2) is listed, its children (mask 1) are not
    EXPECT_EQ(listedWords(list), (std::vector<std::uint32_t>{100, 101}));
}

TEST_F(NodeTest, CollectStopsListingAtTheListCapacity) {
    RRef<RNode> root = makeNode();
    // Together with the root this makes CAPACITY + 11 nodes, so eleven have to be left out. The
    // root is listed before its children and must keep the first place.
    for (std::size_t i = 0; i < RNodeDrawList::CAPACITY + 10; ++i)
        root->addChild(makeNode());
    RNodeDrawList list;
    ASSERT_TRUE(list.hasStorage());
    root->collect(list);
    EXPECT_EQ(list.count(), RNodeDrawList::CAPACITY);
    EXPECT_EQ(list.at(0), root.get());
    EXPECT_FALSE(list.append(root.get()));
}

} // namespace
