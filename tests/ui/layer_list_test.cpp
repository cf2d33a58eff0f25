// The layer list and its passes: creation order whatever the priorities, the update-group masks
// with the saved-mask stack, and layers released or created by a layer's own update.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/update_mask.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/composite_layer.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tests/ui/logging_layers.h"

namespace {

constexpr std::uint32_t PAUSE_MENU_MASK = 0xFF010001u;
constexpr std::uint32_t ALL_GROUPS = 0xFFFFFFFFu;

class LayerList : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        LayerLog::take();
    }
    void TearDown() override {
        LayerLog::take();
        UiTest::TearDown();
    }
};

// The events of the log that name one of the passes.
std::vector<std::string> passEvents() {
    std::vector<std::string> kept;
    for (const std::string& event : LayerLog::take()) {
        if (event.find(".update") != std::string::npos ||
            event.find(".advance") != std::string::npos)
            kept.push_back(event);
    }
    return kept;
}

TEST_F(LayerList, LayersRunInCreationOrderWhateverTheirPriorities) {
    struct Case {
        const char* name;
        std::int32_t priorityA;
        std::int32_t priorityB;
    };
    const Case cases[] = {
        {"A behind B", 500, 10},
        {"A in front of B", 10, 500},
        {"equal", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<LoggingLayer> a = makeLayer("A", 0, c.priorityA);
        RRef<LoggingLayer> b = makeLayer("B", 2, c.priorityB);
        EXPECT_EQ(firstLayer(), a.get());
        EXPECT_EQ(lastLayer(), b.get());
        updateAllLayers();
        advanceAllLayers(0.5f);
        EXPECT_EQ(passEvents(), (std::vector<std::string>{"A.update", "B.update", "A.advance(0.5)",
                                                          "B.advance(0.5)"}));
        a.reset();
        b.reset();
        EXPECT_EQ(layerCount(), 0u);
    }
}

TEST_F(LayerList, TheApplicationsStepAndLateUpdateRunThePasses) {
    TickDriver ticks(app());
    RRef<LoggingLayer> a = makeLayer("A");
    ticks.step();
    ticks.frame(1.5f);
    EXPECT_EQ(passEvents(), (std::vector<std::string>{"A.update", "A.advance(1.5)"}));
}

TEST_F(LayerList, AHudLayerStopsUnderThePauseMenuMaskAndRunsAgainAfterThePop) {
    RRef<LoggingLayer> hud = makeLayer("hud");
    hud->setUpdateGroupMask(LLayer::HUD_GROUP);
    RRef<LoggingLayer> always = makeLayer("always");
    always->setUpdateGroupMask(ALL_GROUPS);
    RRef<LoggingLayer> plain = makeLayer("plain");

    pushLayerUpdateMask(PAUSE_MENU_MASK);
    updateAllLayers();
    advanceAllLayers(1.0f);
    EXPECT_EQ(passEvents(), (std::vector<std::string>{"always.update", "plain.update",
                                                      "always.advance(1)", "plain.advance(1)"}));
    EXPECT_FALSE(hud->isUpdateEnabled());

    popLayerUpdateMask();
    updateAllLayers();
    EXPECT_EQ(passEvents(),
              (std::vector<std::string>{"hud.update", "always.update", "plain.update"}));
    EXPECT_TRUE(hud->isUpdateEnabled());

    // The override mask takes the current mask's place while it is set.
    setOverrideUpdateMask(LLayer::HUD_GROUP);
    updateAllLayers();
    EXPECT_EQ(passEvents(), (std::vector<std::string>{"hud.update", "always.update"}));
    setOverrideUpdateMask(0);
}

TEST_F(LayerList, ADialogOverAPauseMenuRestoresThePauseMaskExactly) {
    pushLayerUpdateMask(PAUSE_MENU_MASK);
    // The dialog pushes the effective mask with the story bit cleared (already clear here).
    pushLayerUpdateMask(activeUpdateMask() & ~LLayer::STORY_GROUP);
    EXPECT_EQ(defaultUpdateMask(), PAUSE_MENU_MASK);
    EXPECT_EQ(savedUpdateMaskCount(), 2u);
    popLayerUpdateMask();
    EXPECT_EQ(defaultUpdateMask(), PAUSE_MENU_MASK);
    popLayerUpdateMask();
    EXPECT_EQ(defaultUpdateMask(), ALL_GROUPS);

    // A pop with nothing saved changes nothing, whatever the current mask is.
    setDefaultUpdateMask(0x12345u);
    popLayerUpdateMask();
    EXPECT_EQ(defaultUpdateMask(), 0x12345u);
    EXPECT_EQ(savedUpdateMaskCount(), 0u);
    // The character change's all-ones push over a dialog's.
    pushLayerUpdateMask(0x12345u & ~LLayer::STORY_GROUP);
    pushLayerUpdateMask(ALL_GROUPS);
    popLayerUpdateMask();
    EXPECT_EQ(defaultUpdateMask(), 0x12345u & ~LLayer::STORY_GROUP);
    popLayerUpdateMask();
    EXPECT_EQ(defaultUpdateMask(), 0x12345u);
}

TEST_F(LayerList, AGroupsMaskStopsItsChildren) {
    RRef<LCompositeLayer> group(new LCompositeLayer(0, 0));
    RRef<LoggingLayer> child = makeLayer("child");
    ASSERT_TRUE(group->addChild(child));
    group->setUpdateGroupMask(LLayer::HUD_GROUP);
    pushLayerUpdateMask(PAUSE_MENU_MASK);
    EXPECT_FALSE(child->isUpdateEnabled());
    popLayerUpdateMask();
    EXPECT_TRUE(child->isUpdateEnabled());
    child.reset();
    group.reset();
}

// A layer released inside a pass, by another layer's call or its own, is never read after it is
// freed (AddressSanitizer watches), gets no further call, and every other layer runs once.
TEST_F(LayerList, LayersReleasedInsideAPassAreNeverUsedAfterwards) {
    struct Case {
        const char* name;
        int releaser; // index of the layer whose call releases
        int released; // index of the layer it releases
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the next layer", 1, 2, {"L0.update", "L1.update", "L3.update"}},
        {"itself", 1, 1, {"L0.update", "L1.update", "L2.update", "L3.update"}},
        {"the last layer", 0, 3, {"L0.update", "L1.update", "L2.update"}},
        {"an earlier layer", 2, 0, {"L0.update", "L1.update", "L2.update", "L3.update"}},
    };
    for (const bool advance : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (advance ? " (advance)" : " (update)"));
            std::vector<RRef<LoggingLayer>> layers;
            for (int i = 0; i < 4; ++i)
                layers.push_back(makeLayer("L" + std::to_string(i)));
            const int released = c.released;
            std::function<void()> release = [&layers, released] { layers[released].reset(); };
            if (advance)
                layers[c.releaser]->onAdvance = release;
            else
                layers[c.releaser]->onUpdate = release;
            if (advance)
                advanceAllLayers(1.0f);
            else
                updateAllLayers();
            std::vector<std::string> expected = c.expected;
            if (advance) {
                for (std::string& event : expected)
                    event.replace(event.find(".update"), 7, ".advance(1)");
            }
            std::vector<std::string> events = LayerLog::take();
            // The released layer goes once the pass lets go of it.
            EXPECT_NE(std::find(events.begin(), events.end(),
                                "L" + std::to_string(c.released) + ".destroyed"),
                      events.end());
            std::erase_if(events, [](const std::string& e) {
                return e.find(".destroyed") != std::string::npos;
            });
            EXPECT_EQ(events, expected);
            EXPECT_EQ(layerCount(), 3u);
            layers.clear();
        }
    }
}

// A group that releases its own last owner in its update: the pass lets go of it after the call,
// the group's destruction drops the child that follows it, and that child gets no call.
class ReleasingGroup : public LCompositeLayer {
public:
    ReleasingGroup() : LCompositeLayer(0, 0) {}
    void update() override {
        LayerLog::add("group.update");
        owner.reset();
    }
    RRef<LCompositeLayer> owner;
};

TEST_F(LayerList, AChildThatOnlyAReleasedGroupOwnedGetsNoCall) {
    RRef<LoggingLayer> before = makeLayer("before");
    auto* group = new ReleasingGroup;
    group->owner = group;
    RRef<LoggingLayer> child = makeLayer("child");
    RRef<LoggingLayer> after = makeLayer("after");
    ASSERT_TRUE(group->addChild(child));
    child.reset();
    updateAllLayers();
    EXPECT_EQ(LayerLog::take(), (std::vector<std::string>{"before.update", "group.update",
                                                          "child.destroyed", "after.update"}));
    EXPECT_EQ(layerCount(), 2u);
}

TEST_F(LayerList, ALayerCreatedInsideAPassIsVisitedInTheSamePass) {
    RRef<LoggingLayer> first = makeLayer("first");
    RRef<LoggingLayer> last = makeLayer("last");
    RRef<LoggingLayer> made;
    RRef<LoggingLayer> madeByMade;
    last->onUpdate = [&] {
        if (!made) {
            made = makeLayer("made");
            made->onUpdate = [&] {
                if (!madeByMade)
                    madeByMade = makeLayer("made by made");
            };
        }
    };
    updateAllLayers();
    EXPECT_EQ(passEvents(), (std::vector<std::string>{"first.update", "last.update", "made.update",
                                                      "made by made.update"}));
    EXPECT_EQ(lastLayer(), madeByMade.get());
    updateAllLayers();
    EXPECT_EQ(passEvents().size(), 4u);
}

TEST_F(LayerList, ALayerTakenOffTheListDuringItsCallLetsThePassGoOn) {
    RRef<LoggingLayer> a = makeLayer("A");
    RRef<LoggingLayer> b = makeLayer("B");
    RRef<LoggingLayer> c = makeLayer("C");
    RRef<LoggingLayer> d = makeLayer("D");
    // A takes itself and its successor off the list (and so off the pass's way).
    a->onUpdate = [&] {
        unlinkLayer(a.get());
        unlinkLayer(b.get());
    };
    updateAllLayers();
    EXPECT_EQ(passEvents(), (std::vector<std::string>{"A.update", "C.update", "D.update"}));
    EXPECT_EQ(layerCount(), 2u);
    linkLayer(a.get());
    linkLayer(b.get());
    EXPECT_EQ(lastLayer(), b.get());
    EXPECT_EQ(layerCount(), 4u);
}

TEST_F(LayerList, TheListAppendsAtTheTailAndRemovesFromAnywhere) {
    RRef<LoggingLayer> a = makeLayer("A");
    RRef<LoggingLayer> b = makeLayer("B");
    RRef<LoggingLayer> c = makeLayer("C");
    b.reset();
    EXPECT_EQ(a->listNext(), c.get());
    EXPECT_EQ(c->listPrevious(), a.get());
    unlinkLayer(a.get());
    EXPECT_FALSE(a->isListed());
    EXPECT_EQ(a->listNext(), nullptr);
    EXPECT_EQ(firstLayer(), c.get());
    unlinkLayer(a.get()); // not linked: nothing
    linkLayer(c.get());   // already linked: stays
    EXPECT_EQ(layerCount(), 1u);
    linkLayer(a.get());
    EXPECT_EQ(lastLayer(), a.get());
    EXPECT_EQ(layerCount(), 2u);
}

} // namespace
