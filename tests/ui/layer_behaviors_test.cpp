// The layer behaviours through the application's own logic step: the shared timing of the
// alpha, position and offset changes, the blink, the start delay and the pause while a sub-mode
// masks the layer out, targets that go away, the order of the list, removal by layer, and the
// movie picture fed into an image layer.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/full_screen_movie.h"
#include "engine/media/movie_playback.h"
#include "engine/media/movie_player.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/update_mask.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/composite_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_behaviors.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tests/ui/logging_layers.h"

namespace {

// Runs layer behaviours, objects that change a layer's alpha, position, offset or picture a little
// at each logic step. A test makes a layer, hands a new behaviour to linkLayerBehavior(), steps,
// and compares the layer's values, the logged apply events and the length of the list. The list
// and LayerLog are shared between tests, so TearDown deletes leftover behaviours while the
// application is still up, and the log is emptied before and after. Update k of an n-step change
// shows k/n of the way, and update n + 1 removes it.
class LayerBehaviors : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ticks.emplace(app());
        LayerLog::take();
    }
    void TearDown() override {
        deleteAllLayerBehaviors();
        ticks.reset();
        LayerLog::take();
        UiTest::TearDown();
    }
    // The apply events of the layer's log since the last call (the passes are left out).
    static std::vector<std::string> applies(const std::string& prefix) {
        // take() empties the whole log, so events of other layers are thrown away here too; a
        // second call with another prefix finds only what came after.
        std::vector<std::string> out;
        for (const std::string& event : LayerLog::take())
            if (event.starts_with(prefix) && !event.ends_with(".update") &&
                event.find(".advance(") == std::string::npos)
                out.push_back(event);
        return out;
    }
    void step() { ticks->step(); }

    std::optional<TickDriver> ticks;
};

// One row for each kind of timed change. read turns the change into a number that grows from 0,
// and perStep holds for 10 steps, the length the test passes to make.
struct TimedCase {
    const char* name;
    std::function<LLayerBehavior*(LLayer*, std::int32_t steps)> make;
    std::function<float(const LLayer&)> read;
    float perStep; // the value after update k is k x perStep
    const char* applyName;
};

const TimedCase TIMED_CASES[] = {
    {"alpha",
     [](LLayer* l, std::int32_t n) { return new LLayerBehavior_changeAlpha(l, n, 0.0f, 1.0f); },
     [](const LLayer& l) { return l.color2()[3]; }, 0.1f, "color2"},
    {"position",
     [](LLayer* l, std::int32_t n) {
         return new LLayerBehavior_movePos(l, 0.0f, 7.0f, 100.0f, 7.0f, n);
     },
     [](const LLayer& l) { return l.x(); }, 10.0f, "position"},
    {"offset",
     [](LLayer* l, std::int32_t n) {
         // The x offset runs from 600 down to 0, so read returns 600 less the offset, which rises
         // by 60 per update.
         return new LLayerBehavior_moveOffset(l, 600.0f, 0.0f, 3.0f, 0.0f, 0.0f, 3.0f, n);
     },
     [](const LLayer& l) { return 600.0f - l.offsetX(); }, 60.0f, "offset"},
};

TEST_F(LayerBehaviors, TimedChangesApplyEachTenthAndGoOnTheUpdateAfterTheLast) {
    for (const TimedCase& c : TIMED_CASES) {
        SCOPED_TRACE(c.name);
        const RRef<LoggingLayer> layer = makeLayer("l");
        LayerLog::take();
        linkLayerBehavior(c.make(layer.get(), 10));
        for (int update = 1; update <= 10; ++update) {
            step();
            EXPECT_NEAR(c.read(*layer), update * c.perStep, 1e-3f) << "update " << update;
            EXPECT_EQ(applies("l.").size(), 1u) << "update " << update;
            EXPECT_EQ(layerBehaviorCount(), 1);
        }
        step();
        EXPECT_EQ(layerBehaviorCount(), 0);
        EXPECT_TRUE(applies("l.").empty()) << "the finishing update applies nothing";
        EXPECT_NEAR(c.read(*layer), 10 * c.perStep, 1e-3f);

        // No steps: gone at once, nothing applied.
        linkLayerBehavior(c.make(layer.get(), 0));
        step();
        EXPECT_EQ(layerBehaviorCount(), 0);
        EXPECT_TRUE(applies("l.").empty());
    }
}

TEST_F(LayerBehaviors, AChangeToTheValueItAlreadyHasCallsNoApply) {
    const RRef<LoggingLayer> layer = makeLayer("l");
    layer->setPosition(5.0f, 6.0f);
    layer->setAlpha(0.5f);
    // Clears what the two setters above may have logged, so that the check at the end sees only
    // applies made by the behaviours.
    LayerLog::take();
    linkLayerBehavior(new LLayerBehavior_movePos(layer.get(), 5.0f, 6.0f, 5.0f, 6.0f, 3));
    linkLayerBehavior(new LLayerBehavior_changeAlpha(layer.get(), 3, 0.5f, 0.5f));
    for (int update = 0; update < 4; ++update)
        step();
    EXPECT_EQ(layerBehaviorCount(), 0);
    EXPECT_TRUE(applies("l.").empty());
}

TEST_F(LayerBehaviors, BlinkRunsBackAndForthAndPeriodZeroAlternates) {
    struct Case {
        const char* name;
        std::int32_t period;
        std::vector<float> alphas; // after updates 1, 2, ...
    };
    const float third = 1.0f / 3.0f;
    // Period p takes p updates up, one more at the top, p down and one more at the bottom, so
    // period 3 repeats after 8. With period 0 only the two ends are left, 1 and 0 in turn.
    const Case cases[] = {
        {"period 3", 3,
         {third, 2 * third, 1.0f, 1.0f, 2 * third, third, 0.0f, 0.0f, third, 2 * third}},
        {"period 0", 0, {1.0f, 0.0f, 1.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RRef<LoggingLayer> layer = makeLayer("b");
        linkLayerBehavior(new LLayerBehavior_blinkAlpha(layer.get(), c.period, 0.0f, 1.0f));
        for (std::size_t update = 0; update < c.alphas.size(); ++update) {
            step();
            EXPECT_NEAR(layer->color2()[3], c.alphas[update], 1e-5f) << "update " << update + 1;
        }
        EXPECT_EQ(layerBehaviorCount(), 1) << "a blink never finishes";
        // The blink has no end of its own, so it is taken off the list before the next case.
        removeLayerBehaviorsOf(layer.get());
    }
}

TEST_F(LayerBehaviors, TheDelayCountsOnlyPassesInWhichTheLayerIsEnabled) {
    const RRef<LoggingLayer> layer = makeLayer("d");
    auto* delayed = new LLayerBehavior_changeAlpha(layer.get(), 1, 0.0f, 0.25f);
    delayed->startDelay = 5;
    linkLayerBehavior(delayed);
    step();
    step();
    // A sub-mode's mask without the layer's group: these passes count nothing.
    pushLayerUpdateMask(0xFF010000u);
    for (int pass = 0; pass < 4; ++pass)
        step();
    popLayerUpdateMask();
    // Two passes ran before the mask and three follow, making five; the four masked ones in
    // between do not count.
    for (int pass = 0; pass < 3; ++pass)
        step();
    // This is the layer's own alpha of 1: a waiting behaviour does not apply its start value of 0.
    EXPECT_FLOAT_EQ(layer->color2()[3], 1.0f) << "five enabled passes have run";
    step();
    EXPECT_FLOAT_EQ(layer->color2()[3], 0.25f) << "the sixth enabled pass updates";
}

TEST_F(LayerBehaviors, AMaskedOutLayerPausesItsBehavioursWhereTheyWere) {
    const RRef<LoggingLayer> layer = makeLayer("p");
    const RRef<LCompositeLayer> group(new LCompositeLayer(0, 0));
    group->addChild(RRef<LLayer>(layer.get()));
    // With only the default group in the current mask, moving the parent to group 0x4 further down
    // is enough to switch it and its child off.
    pushLayerUpdateMask(LLayer::DEFAULT_GROUP);
    linkLayerBehavior(new LLayerBehavior_changeAlpha(layer.get(), 4, 0.0f, 1.0f));
    step();
    step();
    EXPECT_FLOAT_EQ(layer->color2()[3], 0.5f);
    // The group leaves the current mask: its child is disabled with it.
    group->setUpdateGroupMask(0x4);
    for (int pass = 0; pass < 3; ++pass)
        step();
    EXPECT_FLOAT_EQ(layer->color2()[3], 0.5f);
    EXPECT_EQ(layerBehaviorCount(), 1);
    group->setUpdateGroupMask(LLayer::DEFAULT_GROUP);
    step();
    // The change resumes with step 3 of 4; had the paused passes counted, alpha would be 1.
    EXPECT_FLOAT_EQ(layer->color2()[3], 0.75f);
    popLayerUpdateMask();
    layer->detachFromParent();
}

TEST_F(LayerBehaviors, AGoneLayerEndsItsBehavioursAtTheNextPass) {
    RRef<LoggingLayer> layer = makeLayer("g");
    RWeakRef<LLayer> watch(layer.get());
    linkLayerBehavior(new LLayerBehavior_changeAlpha(layer.get(), 50, 0.0f, 1.0f));
    linkLayerBehavior(new LLayerBehavior_blinkAlpha(layer.get(), 3, 0.0f, 1.0f));
    // Drops the last reference. The behaviours stay listed until a pass finds that their layer has
    // gone.
    layer.reset();
    EXPECT_FALSE(watch.lock()) << "behaviours do not keep their layer";
    EXPECT_EQ(layerBehaviorCount(), 2);
    step();
    EXPECT_EQ(layerBehaviorCount(), 0);
}

TEST_F(LayerBehaviors, TheNewestRunsFirstAndRemovalByLayerLeavesTheOthers) {
    const RRef<LoggingLayer> a = makeLayer("a");
    const RRef<LoggingLayer> b = makeLayer("b");
    LayerLog::take();
    linkLayerBehavior(new LLayerBehavior_movePos(a.get(), 0.0f, 0.0f, 10.0f, 0.0f, 1));
    linkLayerBehavior(new LLayerBehavior_movePos(a.get(), 0.0f, 0.0f, 20.0f, 0.0f, 1));
    linkLayerBehavior(new LLayerBehavior_changeAlpha(b.get(), 5, 0.0f, 1.0f));
    step();
    // A new behaviour runs ahead of those already linked. When two move the same layer the older
    // one therefore has the last word, here x 10.
    EXPECT_EQ(applies("a."), (std::vector<std::string>{"a.position(20,0,0)", "a.position(10,0,0)"}))
        << "the older behaviour runs last";
    // The one-step moves have applied but are still listed, so there are two to remove, both older
    // than b's behaviour. The next lines link a newer one and remove that, so removal is tried on
    // either side of an entry that must stay.
    removeLayerBehaviorsOf(a.get());
    linkLayerBehavior(new LLayerBehavior_changeAlpha(a.get(), 5, 0.0f, 1.0f));
    removeLayerBehaviorsOf(a.get());
    EXPECT_EQ(layerBehaviorCount(), 1);
    step();
    EXPECT_FLOAT_EQ(b->color2()[3], 0.4f);
}

// The movie player stands in: a player that "plays" with a texture and no decoder work.
class FakeMovie {
public:
    // Fills in the fields of the real player object, so that code asking moviePlayer() finds a
    // movie running with this texture. The destructor removes the player even when an ASSERT
    // leaves the test early.
    explicit FakeMovie(RRef<RTexture> texture) {
        EXPECT_TRUE(createMoviePlayer());
        moviePlayer()->playing = true;
        moviePlayer()->texture = std::move(texture);
    }
    ~FakeMovie() { destroyMoviePlayer(); }
    static void stop() { moviePlayer()->playing = false; }
};

TEST_F(LayerBehaviors, TheMovieTextureFeedsTheImageLayerUntilTheMovieStops) {
    const RRef<RTexture> frame = ui().makeTexture(64, 32);
    FakeMovie movie(frame);
    const RRef<LImageLayer> screen(new LImageLayer(2, 1));
    setFullScreenMoviePlaying(true);
    // The movie player attaches it through the hook the application installed.
    ASSERT_NE(moviePlaybackHooks().attachToLayer, nullptr);
    moviePlaybackHooks().attachToLayer(*screen);
    ASSERT_EQ(layerBehaviorCount(), 1);
    // The effect mode is already set on attaching, before any step, and depends on whether shader
    // programs are switched on.
    const int effect = shaderProgramsSwitchedOn() ? LLayerBehavior_movieTexture::MOVIE_EFFECT_MODE : 0;
    EXPECT_EQ(screen->sprite()->effectMode(), effect);

    // One step hands the player's texture to the layer, which takes over its width of 64.
    step();
    EXPECT_EQ(screen->texture(), frame);
    EXPECT_EQ(screen->width(), 64);
    const ScreenProbe probe =
        ScreenProbe::afterUpdate(*ui().screenOfGroup(2));
    ASSERT_NE(probe.byTexture(frame.get()), nullptr);
    EXPECT_TRUE(probe.byTexture(frame.get())->willDraw);
    EXPECT_TRUE(fullScreenMoviePlaying());

    FakeMovie::stop();
    step();
    EXPECT_EQ(layerBehaviorCount(), 0);
    EXPECT_FALSE(fullScreenMoviePlaying()) << "the behaviour's end lowers the flag";
}

} // namespace
