// The pointer pass at the start of every layer update, driven through the application's logic
// step with scripted pointer states of input slot 0: hover only while held, leave on the first
// step without the button, the last held position on the release step, press and release to at
// most one layer in the hit-test order, capture, and the skipped form matching the full one.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/composite_layer.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tests/ui/logging_layers.h"

namespace {

class LayerPointer : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ticks.emplace(app());
        LayerLog::take();
    }
    void TearDown() override {
        ticks.reset();
        LayerLog::take();
        UiTest::TearDown();
    }

    // An interactive layer whose hit rectangle is (x, y, w, h) from its own position (0, 0).
    static RRef<LoggingLayer> button(const std::string& name, std::int32_t x, std::int32_t y,
                                     std::int32_t w, std::int32_t h, std::uint16_t group = 0,
                                     std::int32_t priority = 0) {
        RRef<LoggingLayer> layer = makeLayer(name, group, priority);
        layer->setInteractive(true);
        layer->setHitRect(x, y, w, h);
        return layer;
    }

    // Runs the steps and answers the pointer events of each, "-" for a step without any.
    std::vector<std::string> pointerEvents(const std::vector<TickInput>& script) {
        std::vector<std::string> steps;
        for (const TickInput& input : script) {
            ticks->step(input);
            std::string events;
            for (const std::string& event : LayerLog::take()) {
                if (event.find(".update") != std::string::npos)
                    continue;
                events += (events.empty() ? "" : " ") + event;
            }
            steps.push_back(events.empty() ? "-" : events);
        }
        return steps;
    }

    std::optional<TickDriver> ticks;
};

using Input = TickInput;

TEST_F(LayerPointer, OnlyAHeldPointerHoversAndTheFirstStepWithoutTheButtonLeaves) {
    RRef<LoggingLayer> b = button("B", 40, 40, 100, 100);
    EXPECT_EQ(pointerEvents({
                  Input::pointerUp(),
                  Input::pointerDown(50, 60),
                  Input::pointerDown(60, 70),
                  Input::pointerUp(),
                  Input::pointerUp(),
              }),
              (std::vector<std::string>{"-", "B.enter(50,60) B.press(1,50,60)", "-",
                                        "B.release(1,60,70) B.leave(60,70)", "-"}));
    // Not held: the last position is outside every rectangle.
    EXPECT_EQ(lastPointerX(), -1);
    EXPECT_EQ(lastPointerY(), -1);
    EXPECT_FALSE(b->isHovered());
    EXPECT_EQ(b->hitLeft(), 40);
    EXPECT_EQ(b->hitBottom(), 140);
}

TEST_F(LayerPointer, TheReleaseStepTestsTheLastHeldPosition) {
    struct Case {
        const char* name;
        Input last;
        std::string release;
    };
    const Case cases[] = {
        // The device reports (0, 0) on the release step, outside the rectangle: not used.
        {"held inside last", Input::pointerDown(45, 45), "B.release(1,45,45) B.leave(45,45)"},
        // Dragged off before the release: the layer is no longer hovered and not inside.
        {"held outside last", Input::pointerDown(300, 45), "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<LoggingLayer> b = button("B", 40, 40, 100, 100);
        const std::vector<std::string> events =
            pointerEvents({Input::pointerDown(50, 50), c.last, Input::pointerUp()});
        EXPECT_EQ(events[2], c.release);
        b.reset();
        LayerLog::take();
    }
}

TEST_F(LayerPointer, APressGoesToTheFirstInterestedLayerOnlyWhileEnterAndLeaveReachAll) {
    struct Case {
        const char* name;
        bool laterConsumes;
        std::string pressStep;
        std::string releaseStep;
    };
    const Case cases[] = {
        // Same group and priority: the layer made later comes first and keeps the press.
        {"consumed", true, "B.enter(50,50) A.enter(50,50) B.press(1,50,50)",
         "B.release(1,50,50) B.leave(50,50) A.leave(50,50)"},
        // Not consumed, the walk goes on to the next interested layer.
        {"passed on", false, "B.enter(50,50) A.enter(50,50) B.press(1,50,50) A.press(1,50,50)",
         "B.release(1,50,50) A.release(1,50,50) B.leave(50,50) A.leave(50,50)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<LoggingLayer> a = button("A", 0, 0, 100, 100);
        RRef<LoggingLayer> b = button("B", 25, 25, 100, 100);
        b->consumesPress = c.laterConsumes;
        b->consumesRelease = c.laterConsumes;
        EXPECT_TRUE(LLayer::compareForHitTest(b.get(), a.get()));
        EXPECT_EQ(pointerEvents({Input::pointerDown(50, 50), Input::pointerUp()}),
                  (std::vector<std::string>{c.pressStep, c.releaseStep}));
        a.reset();
        b.reset();
        LayerLog::take();
    }
}

TEST_F(LayerPointer, TheHitTestOrderPutsGroupThenPriorityThenCreation) {
    RRef<LoggingLayer> low = button("low", 0, 0, 10, 10, 0, 50);
    RRef<LoggingLayer> high = button("high", 0, 0, 10, 10, 0, 60);
    RRef<LoggingLayer> fg = button("fg", 0, 0, 10, 10, 2, 0);
    RRef<LoggingLayer> quiet = makeLayer("quiet", 2, 999);
    RRef<LoggingLayer> quieter = makeLayer("quieter", 2, 999);
    struct Case {
        const LLayer* first;
        const LLayer* second;
    };
    const Case cases[] = {
        {fg.get(), high.get()},       // the higher render group first
        {high.get(), low.get()},      // then the higher priority
        {low.get(), quiet.get()},     // interactive before the rest
        {quieter.get(), quiet.get()}, // the rest by creation, later first
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(LLayer::compareForHitTest(c.first, c.second));
        EXPECT_FALSE(LLayer::compareForHitTest(c.second, c.first));
    }
    EXPECT_FALSE(LLayer::compareForHitTest(low.get(), low.get()));
}

TEST_F(LayerPointer, ACaptureLayerGetsThePressAndReleaseOffItsRectangle) {
    RRef<LoggingLayer> b = button("B", 40, 40, 10, 10);
    b->setCapture(true);
    EXPECT_EQ(pointerEvents({Input::pointerDown(500, 400), Input::pointerUp()}),
              (std::vector<std::string>{"B.press(0,500,400)", "B.release(0,500,400)"}));
}

TEST_F(LayerPointer, TheRectangleScalesAndCentresFromTheLayersOwnPosition) {
    RRef<LCompositeLayer> group(new LCompositeLayer(0, 0));
    group->setPosition(1000.0f, 1000.0f);
    RRef<LoggingLayer> b = button("B", 10, 20, 40, 30);
    ASSERT_TRUE(group->addChild(b));
    b->setPosition(100.5f, 200.0f);
    b->setScale(2.0f, 0.5f);
    ticks->step(Input::pointerDown(0, 0));
    // Left 110.5, top 220, width 80, height 15: the group's position is not added.
    EXPECT_EQ((std::vector<std::int32_t>{b->hitLeft(), b->hitTop(), b->hitRight(), b->hitBottom()}),
              (std::vector<std::int32_t>{110, 220, 190, 235}));
    b->setHitRect(10, 20, 40, 30, true);
    ticks->step(Input::pointerDown(110, 212));
    EXPECT_EQ((std::vector<std::int32_t>{b->hitLeft(), b->hitTop(), b->hitRight(), b->hitBottom()}),
              (std::vector<std::int32_t>{70, 212, 150, 227}));
    EXPECT_TRUE(b->isHovered());
    // Right and bottom are exclusive.
    ticks->step(Input::pointerDown(150, 226));
    EXPECT_FALSE(b->isHovered());
    b.reset();
    group.reset();
}

// A layer that counts as interactive joins the count while it is on the list.
TEST_F(LayerPointer, TheInteractiveCountFollowsFlagsAndLifetimes) {
    RRef<LoggingLayer> a = button("A", 0, 0, 1, 1);
    RRef<LoggingLayer> b = makeLayer("B");
    EXPECT_EQ(interactiveLayerCount(), 1u);
    b->setInteractive(true);
    b->setInteractive(true);
    EXPECT_EQ(interactiveLayerCount(), 2u);
    unlinkLayer(b.get());
    EXPECT_EQ(interactiveLayerCount(), 1u);
    b->setInteractive(false);
    linkLayer(b.get());
    EXPECT_EQ(interactiveLayerCount(), 1u);
    a.reset();
    EXPECT_EQ(interactiveLayerCount(), 0u);
}

// The same script of pointer states, with interactive layers made, flagged and released along
// the way, run under both forms of the pass: the same notifications and last positions.
TEST_F(LayerPointer, TheSkippedFormMatchesTheFullPass) {
    const auto play = [this](PointerPassForm form) {
        setPointerPassForm(form);
        std::vector<std::string> record;
        std::vector<RRef<LoggingLayer>> layers;
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        bool held = false;
        for (int step = 0; step < 400; ++step) {
            switch (next(8)) {
            case 0:
                layers.push_back(makeLayer("L" + std::to_string(step),
                                           static_cast<std::uint16_t>(next(3)),
                                           static_cast<std::int32_t>(next(4))));
                layers.back()->setHitRect(static_cast<std::int32_t>(next(200)),
                                          static_cast<std::int32_t>(next(200)), 120, 90);
                layers.back()->setCapture(next(5) == 0);
                layers.back()->consumesPress = next(2) == 0;
                break;
            case 1:
                if (!layers.empty())
                    layers.erase(layers.begin() + next(static_cast<std::uint32_t>(layers.size())));
                break;
            case 2:
                if (!layers.empty()) {
                    LoggingLayer& layer = *layers[next(static_cast<std::uint32_t>(layers.size()))];
                    layer.setInteractive(!layer.isInteractive());
                }
                break;
            case 3:
                held = !held;
                break;
            default:
                break;
            }
            const Input input = held ? Input::pointerDown(static_cast<std::int32_t>(next(320)),
                                                          static_cast<std::int32_t>(next(320)))
                                     : Input::pointerUp();
            ticks->step(input);
            std::string line =
                std::to_string(lastPointerX()) + "," + std::to_string(lastPointerY());
            for (const std::string& event : LayerLog::take())
                if (event.find(".update") == std::string::npos)
                    line += " " + event;
            record.push_back(line);
        }
        layers.clear();
        LayerLog::take();
        return record;
    };
    const std::vector<std::string> full = play(PointerPassForm::FULL);
    const std::vector<std::string> skipped = play(PointerPassForm::SKIP_WITHOUT_INTERACTIVE);
    ASSERT_EQ(full.size(), skipped.size());
    int withEvents = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(full[i], skipped[i]) << "step " << i;
        withEvents += full[i].find('.') != std::string::npos ? 1 : 0;
    }
    // The script reaches the notifications at all.
    EXPECT_GT(withEvents, 20);
}

} // namespace
