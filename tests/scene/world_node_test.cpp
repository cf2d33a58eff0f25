// World node passes: the phased draw order over the sorted list, list rebuilds, the update and
// collect passes; and the render-target marker node.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/render_target_node.h"
#include "engine/scene/update_mask.h"
#include "engine/scene/world_node.h"
#include "tests/scene/node_test_support.h"

namespace {

// A node that records its draws, updates and advances into a shared log.
class LoggingNode : public RNode {
public:
    LoggingNode(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {
        setVisible(true);
    }
    bool draw() override {
        const RGraphicsSystem* gs = graphicsSystem();
        const bool shadow = gs && gs->sceneDrawParameters().extraPassActive;
        m_log.push_back((shadow ? "shadow:" : "") + m_name);
        return true;
    }
    void update() override { m_log.push_back("update:" + m_name); }
    void advance(float) override { m_log.push_back("advance:" + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class WorldNodeTest : public NodeTest {
protected:
    void SetUp() override {
        world = RRef<RWorldNode>(new RWorldNode);
        camera = RRef<RCameraNode>(new RCameraNode(2));
        camera->setPosition(Vec3{0.0f, 0.0f, 0.0f});
        world->addChild(RRef<RNode>(camera.get()));
        world->setCamera(camera);
    }
    void TearDown() override {
        nodes.clear();
        releaseNodeTree(world);
        camera.reset();
    }
    LoggingNode& add(const std::string& name, int depthMode, int cull, float z = 10.0f) {
        RRef<LoggingNode> node(new LoggingNode(log, name));
        node->setDepthMode(depthMode);
        node->setCullMode(cull);
        node->setPosition(Vec3{0.0f, 0.0f, z});
        world->addChild(RRef<RNode>(node.get()));
        nodes.push_back(node);
        return *node;
    }
    std::vector<std::string> frame() {
        log.clear();
        world->collect(1.0f / 60.0f);
        log.clear();
        world->draw();
        return log;
    }

    std::vector<std::string> log;
    RRef<RWorldNode> world;
    RRef<RCameraNode> camera;
    std::vector<RRef<LoggingNode>> nodes;
};

using Log = std::vector<std::string>;

TEST_F(WorldNodeTest, PhasesDrawCullModesOnceOrTwice) {
    add("d3", 3, 0);
    add("d1c2", 1, 2);
    add("d1c1", 1, 1);
    add("d0c1", 0, 1);
    add("d2c0", 2, 0);
    // The late pass walks the list in key order, where cull mode 1 sorts before 2.
    EXPECT_EQ(frame(), (Log{"d0c1", "d1c2", "d2c0", "d0c1", "d1c1", "d1c2", "d3"}));
    EXPECT_EQ(world->drawnCount(), 7u);
}

TEST_F(WorldNodeTest, PlanarShadowRepeatsDepthModeOne) {
    RGraphicsSystem graphics;
    add("a", 1, 0);
    add("b", 0, 0);
    graphics.sceneDrawParameters().extraPassEnabled = true;
    EXPECT_EQ(frame(), (Log{"b", "a", "shadow:a"}));
    EXPECT_FALSE(graphics.sceneDrawParameters().extraPassActive);
    EXPECT_FALSE(graphics.currentCamera());
}

TEST_F(WorldNodeTest, HidingSkipsWithoutRebuildAndTreeChangesRebuild) {
    LoggingNode& a = add("a", 1, 0);
    add("b", 1, 0, 20.0f);
    EXPECT_EQ(frame(), (Log{"a", "b"}));
    const std::size_t listed = world->drawList().count();
    a.setVisible(false);
    EXPECT_FALSE(world->isDrawListDirty());
    EXPECT_EQ(frame(), (Log{"b"}));
    EXPECT_EQ(world->drawList().count(), listed);

    world->removeChild(RRef<RNode>(&a));
    EXPECT_TRUE(world->isDrawListDirty());
    frame();
    EXPECT_EQ(world->drawList().count(), listed - 1);
    RRef<RNode> child = makeNode();
    nodes.back()->addChild(child); // deep below the world
    EXPECT_TRUE(world->isDrawListDirty());
}

TEST_F(WorldNodeTest, EqualKeysDrawInCreationOrder) {
    LoggingNode& x = add("x", 1, 0);
    LoggingNode& y = add("y", 1, 0);
    ASSERT_EQ(x.sortKey(), y.sortKey());
    EXPECT_EQ(frame(), (Log{"x", "y"}));
    EXPECT_EQ(frame(), (Log{"x", "y"}));
}

// Equal-key nodes made in one order and added in another, once packed and once with spacer
// allocations between them, so the two runs place them at different addresses (and a clone,
// made last, takes a serial of its own): both runs draw in creation order, frame after frame.
TEST_F(WorldNodeTest, EqualKeyOrderDoesNotDependOnAddresses) {
    const auto run = [this](bool spaced) {
        std::vector<RRef<LoggingNode>> made;
        std::vector<RRef<RNode>> spacers;
        for (const char* name : {"a", "b", "c", "d"}) {
            if (spaced)
                spacers.push_back(RRef<RNode>(new RNode));
            made.push_back(RRef<LoggingNode>(new LoggingNode(log, name)));
        }
        RRef<RWorldNode> w(new RWorldNode);
        w->addChild(RRef<RNode>(camera.get()));
        w->setCamera(camera);
        for (int i : {2, 0, 3, 1})
            w->addChild(RRef<RNode>(made[i].get()));
        std::vector<Log> frames;
        for (int f = 0; f < 3; ++f) {
            w->collect(0.0f);
            log.clear();
            w->draw();
            frames.push_back(log);
        }
        releaseNodeTree(w);
        return frames;
    };
    const std::vector<Log> packed = run(false);
    const std::vector<Log> spaced = run(true);
    for (const Log& frameLog : packed)
        EXPECT_EQ(frameLog, (Log{"a", "b", "c", "d"}));
    EXPECT_EQ(spaced, packed);

    // A clone is a new node: its serial follows every node made before it.
    LoggingNode& first = add("first", 1, 0);
    LoggingNode& second = add("second", 1, 0);
    EXPECT_GT(second.creationSerial(), first.creationSerial());
    EXPECT_GT(first.clone()->creationSerial(), second.creationSerial());
}

// A node that lives on the global heap, so that the address sanitizer sees any touch of it
// after it is gone.
class SanitizedNode : public LoggingNode {
public:
    using LoggingNode::LoggingNode;
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* block) { ::operator delete(block); }
};

TEST_F(WorldNodeTest, NodeReleasedAfterTheCollectPassIsNeverDrawn) {
    add("kept", 1, 0);
    RRef<RNode> doomed(new SanitizedNode(log, "doomed"));
    RNode* const doomedAddress = doomed.get();
    doomed->setPosition(Vec3{0.0f, 0.0f, 10.0f});
    world->addChild(doomed);
    EXPECT_EQ(frame(), (Log{"kept", "doomed"}));

    world->collect(1.0f / 60.0f);
    // Later in the frame's late update: removed and released, after the list was built.
    world->removeChild(doomed);
    doomed.reset();
    log.clear();
    world->draw();
    EXPECT_EQ(log, Log{"kept"});
    EXPECT_FALSE(world->isDrawListDirty());
    for (std::size_t i = 0; i < world->drawList().count(); ++i)
        EXPECT_NE(world->drawList().at(i), doomedAddress);
}

TEST_F(WorldNodeTest, BlendedFarFirstOpaqueNearFirst) {
    add("opaqueFar", 1, 0, 50.0f);
    add("opaqueNear", 1, 0, 5.0f);
    add("blendNear", 1, 0, 5.0f).setBlendPreset(1, RNode::NO_REFERENCE_PRESET);
    add("blendFar", 1, 0, 50.0f).setBlendPreset(1, RNode::NO_REFERENCE_PRESET);
    EXPECT_EQ(frame(), (Log{"opaqueNear", "opaqueFar", "blendFar", "blendNear"}));
}

TEST_F(WorldNodeTest, WithoutCameraNothingDrawsButTheListIsBuilt) {
    add("a", 1, 0);
    world->setCamera(nullptr);
    EXPECT_EQ(frame(), Log{});
    EXPECT_GT(world->drawList().count(), 1u);
    // A camera destroyed elsewhere stops drawing too.
    RRef<RCameraNode> other(new RCameraNode(2));
    world->setCamera(other);
    EXPECT_EQ(frame(), Log{"a"});
    other.reset();
    EXPECT_EQ(frame(), Log{});
}

TEST_F(WorldNodeTest, UpdateGroupTestOfTheWorldGatesAllNodes) {
    LoggingNode& a = add("a", 1, 0);
    a.addChild(RRef<RNode>(new LoggingNode(log, "child")));
    log.clear();
    world->update();
    world->collect(0.5f);
    EXPECT_EQ(log, (Log{"update:a", "update:child", "advance:a", "advance:child"}));

    world->setUpdateGroupMask(0x2);
    setDefaultUpdateMask(0x1);
    log.clear();
    world->update();
    world->collect(0.5f);
    setDefaultUpdateMask(0xFFFFFFFFu);
    EXPECT_EQ(log, Log{});
}

TEST_F(WorldNodeTest, DrawListHoldsAtMostItsCapacity) {
    for (std::size_t i = 0; i < RNodeDrawList::CAPACITY + 10; ++i) {
        RRef<RNode> n = makeNode();
        world->addChild(n);
    }
    world->collect(0.0f);
    EXPECT_EQ(world->drawList().count(), RNodeDrawList::CAPACITY);
}

TEST_F(NodeTest, RenderTargetNodeStartsHiddenAndDisabled) {
    RGraphicsSystem graphics;
    RRef<RRenderTargetNode> node(new RRenderTargetNode);
    EXPECT_EQ(node->nodeType(), RNode::TYPE_RENDER_TARGET);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(node->draw());

    static int calls = 0;
    calls = 0;
    node->setDrawCallback([](RRef<RFrameBuffer> fb) { calls += fb ? 100 : 1; });
    // Without a frame buffer it switches back: nothing was bound, so that is harmless here.
    node->setTarget(nullptr, true, 7, 9);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->storedByte(0), 7);
    EXPECT_EQ(node->storedByte(1), 9);

    node->setViewMask(0x2); // the graphics state's node-view mask is 1
    EXPECT_FALSE(node->draw());
    node->setViewMask(0x1);
    graphics.sceneDrawParameters().extraPassActive = true;
    EXPECT_FALSE(node->draw());
    graphics.sceneDrawParameters().extraPassActive = false;
    node->setVisible(false);
    EXPECT_FALSE(node->draw());
    EXPECT_EQ(calls, 0);

    node->setVisible(true);
    const std::uint64_t key = node->sortKey();
    node->computeSortKey(nullptr, Vec3{}, 1.0f, 1.0f, 0);
    EXPECT_EQ(node->sortKey(), key);

    RRef<RNode> copy = node->clone();
    RRef<RRenderTargetNode> typed = nodeCast<RRenderTargetNode>(copy);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(typed->isVisible());
    EXPECT_EQ(typed->storedByte(1), 9);
    EXPECT_TRUE(typed->beginPass());
    EXPECT_EQ(typed->drawCallback(), node->drawCallback());
}

} // namespace
