// The lower battle HUD against a scripted feed, read through the screen probe: the force bars by
// gauge 1 (full, partial, off screen, the one-pixel minimum), bar 0's tint, the chase of the
// drawn value, the support stocks and their partial fill, the pulse and the dimmed stocks by the
// fighters' actions, the level effects, the display reset, a new active fighter and a missing
// effect scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/ui/battle_hud_fixture.h"

namespace battle_hud_lower_tests {

constexpr std::uint16_t LOWER = 0;
constexpr float OFF = -100.0f;

// The number of steps the drawn value takes from `from` to `to` by a sixteenth of the gap
// plus one point.
int chaseSteps(int from, int to) {
    int steps = 0;
    while (from != to) {
        from += (to - from) / 16 + (to > from ? 1 : -1);
        ++steps;
    }
    return steps;
}

class LowerHud : public BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        build();
        lower->setVisible(true);
    }
    // Width, x and u of bar k of side s as drawn; width 0 for a bar off screen.
    struct Bar {
        float width;
        float x;
        float u;
        float v;
    };
    Bar bar(int s, int k) {
        const ProbedObject o = probed(LOWER, lower->forceBars[s][k].get());
        if (o.x == OFF && o.y == OFF)
            return {0.0f, OFF, 0.0f, 0.0f};
        return {o.uvWidth, o.x, o.u, o.v};
    }
};

TEST_F(LowerHud, ForceBarsFollowGaugeOne) {
    struct Case {
        std::int16_t gauge;
        float widths[3];
    };
    const Case cases[] = {
        {2999, {270.0f, 270.0f, 269.73f}},
        {3000, {270.0f, 270.0f, 270.0f}},
        {2000, {270.0f, 270.0f, 0.0f}},
        {450, {121.5f, 0.0f, 0.0f}},
        {1001, {270.0f, 1.0f, 0.0f}}, // 0.27 pixels are drawn one pixel wide
        {1, {1.0f, 0.0f, 0.0f}},
    };
    const float rows[3] = {26.0f, 39.0f, 13.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        record(0).gauge[0] = record(1).gauge[0] = c.gauge;
        settleLower();
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const Bar left = bar(0, k);
            const Bar right = bar(1, k);
            EXPECT_NEAR(left.width, c.widths[k], 0.01f);
            EXPECT_NEAR(right.width, c.widths[k], 0.01f);
            if (c.widths[k] == 0.0f)
                continue;
            // The left bar grows from its inner end: its right edge stays at 358.
            EXPECT_NEAR(left.x + left.width, 88.0f + 270.0f, 0.01f);
            EXPECT_NEAR(left.u, 270.0f - c.widths[k], 0.01f);
            EXPECT_FLOAT_EQ(right.x, 922.0f);
            EXPECT_FLOAT_EQ(right.u, 0.0f);
            EXPECT_FLOAT_EQ(left.v, rows[k]);
        }
    }
}

TEST_F(LowerHud, FullGaugeIsLevelThreeAndPlaysTheThirdScene) {
    record(1).gauge[0] = 3000;
    step();
    EXPECT_EQ(lower->forceLevel[1], 3);
    EXPECT_EQ(lower->appliedForceLevel[1], 3);
    EXPECT_TRUE(scenePlays(lower->levelEffects[1][2]));
    EXPECT_FALSE(scenePlays(lower->levelEffects[1][0]));
    EXPECT_FALSE(scenePlays(lower->levelEffects[1][1]));
    // Level 1 swaps the scenes over only when the level changes.
    record(1).gauge[0] = 1500;
    step();
    EXPECT_TRUE(scenePlays(lower->levelEffects[1][0]));
    EXPECT_FALSE(scenePlays(lower->levelEffects[1][2]));
    // Every scene was stopped at construction and runs in update group 17 only.
    for (const auto& side : lower->levelEffects)
        for (const RRef<RSceneNode>& scene : side)
            EXPECT_EQ(scene->updateGroupMask(), 0x20000u);
}

TEST_F(LowerHud, BarZeroIsTintedBelowFiveHundred) {
    struct Case {
        std::int16_t gauge;
        float r, g, b;
    };
    const Case cases[] = {{450, 120, 180, 80}, {500, 200, 226, 100}, {499, 120, 180, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        record(0).gauge[0] = c.gauge;
        settleLower();
        const ProbedObject o = probed(LOWER, lower->forceBars[0][0].get());
        EXPECT_NEAR(o.brighten[0], c.r / 255.0f, 1e-5f);
        EXPECT_NEAR(o.brighten[1], c.g / 255.0f, 1e-5f);
        EXPECT_NEAR(o.brighten[2], c.b / 255.0f, 1e-5f);
    }
}

TEST_F(LowerHud, ADropEmptiesTheBarsAtTheChaseRate) {
    record(1).gauge[0] = 2500;
    settleLower();
    record(1).gauge[0] = 0;
    const int steps = chaseSteps(2500, 0);
    bool sawBarTwoGoneWhileBarOnePartial = false;
    for (int i = 0; i < steps; ++i) {
        EXPECT_NE(lower->forceShown[1], 0) << "emptied early, step " << i;
        step();
        if (lower->forceShown[1] < 2000 && lower->forceShown[1] > 1000) {
            EXPECT_EQ(bar(1, 2).x, OFF);
            sawBarTwoGoneWhileBarOnePartial = true;
        }
    }
    EXPECT_TRUE(sawBarTwoGoneWhileBarOnePartial);
    EXPECT_EQ(lower->forceShown[1], 0);
    for (int k = 0; k < 3; ++k) {
        const ProbedObject o = probed(LOWER, lower->forceBars[1][k].get());
        EXPECT_FLOAT_EQ(o.x, OFF);
        EXPECT_FLOAT_EQ(o.y, OFF);
    }
}

TEST_F(LowerHud, SupportStocksAndThePartialFill) {
    struct Case {
        std::int16_t gauge, maximum;
        int full;
        float height;
    };
    const Case cases[] = {{2500, 4000, 2, 17.0f}, {4000, 4000, 4, 0.0f}, {999, 4000, 0, 33.966f},
                          {3, 3, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        record(1).gauge[1] = c.gauge;
        record(1).gaugeMax[1] = c.maximum;
        settleLower();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lower->stockIcon[1][i]->isVisible(), i < c.full) << i;
            EXPECT_EQ(lower->stockGlow[1][i]->isVisible(), i < c.full) << i;
        }
        const ProbedObject partial = probed(LOWER, lower->stockPartial[1].get());
        if (c.full == 4) {
            EXPECT_FALSE(partial.visible);
            continue;
        }
        const float top = 34.0f - c.height;
        EXPECT_NEAR(partial.uvHeight, c.height, 0.01f);
        EXPECT_NEAR(partial.v, top + 3.0f, 0.01f);
        EXPECT_FLOAT_EQ(partial.u, 40.0f);
        // It rises from the bottom of the stock being filled.
        EXPECT_NEAR(partial.x, 640.0f + 462.5f + 30.0f * c.full, 0.01f);
        EXPECT_NEAR(partial.y, 670.0f - 51.5f + top, 0.01f);
    }
    // The stocks stand where the layout puts them.
    const float left[4] = {162.5f, 132.5f, 102.5f, 72.5f};
    const float right[4] = {1118.5f, 1148.5f, 1178.5f, 1208.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(lower->stockIcon[0][i]->x(), left[i]);
        EXPECT_FLOAT_EQ(lower->stockIcon[1][i]->x(), right[i]);
        EXPECT_FLOAT_EQ(lower->stockIcon[1][i]->y(), 635.5f);
    }
}

TEST_F(LowerHud, StocksPulseOrDimByTheFightersActions) {
    record(0).gauge[1] = 2000;
    settleLower();
    struct Case {
        std::int32_t active, partner;
        bool dimmed;
    };
    const Case cases[] = {
        {1, 280, true},   // a partner knocked down needs five stocks
        {1, 13, true},    //
        {269, 1, true},   // three stocks for action 269
        {266, 1, false},  // another hit-stun action needs none
        {100, 1, false},  // an attack needs two
        {1, 1, false},    // standing needs one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active * 1000 + c.partner);
        feed.actions[feed.active[0]] = c.active;
        feed.actions[feed.other[0]] = c.partner;
        step();
        for (int i = 0; i < 2; ++i) {
            const ProbedObject glow = probed(LOWER, lower->stockGlow[0][i].get());
            if (c.dimmed) {
                EXPECT_FLOAT_EQ(glow.multiply[0], 0.2f);
                EXPECT_FLOAT_EQ(glow.multiply[3], 0.2f);
                EXPECT_EQ(lower->stockGlow[0][i]->drawMode(), 1);
                EXPECT_FLOAT_EQ(lower->stockGlow[0][i]->scaleX(), 1.0f);
            } else {
                const float phase = lower->pulsePhase[0];
                EXPECT_NEAR(glow.multiply[3], 0.34f - phase / 3.0f, 1e-5f);
                EXPECT_EQ(lower->stockGlow[0][i]->drawMode(), 2);
                EXPECT_FLOAT_EQ(lower->stockGlow[0][i]->scaleX(), 1.0f + phase / 2.0f);
            }
        }
    }
    // Without a partner no stock is required.
    feed.actions.erase(feed.other[0]);
    feed.actions[feed.active[0]] = 269;
    step();
    EXPECT_EQ(lower->stockGlow[0][0]->drawMode(), 2);
}

TEST_F(LowerHud, PulsePhaseRunsATwentyFourStepCycle) {
    feed.actions[feed.other[1]] = 1;
    for (int i = 1; i <= 24; ++i) {
        step();
        EXPECT_NEAR(lower->pulsePhase[1], 0.04f * static_cast<float>(i), 1e-4f) << i;
    }
    step();
    EXPECT_NEAR(lower->pulsePhase[1], 0.04f, 1e-5f);
    lower->resetDisplay();
    EXPECT_NEAR(lower->pulsePhase[1], 0.04f, 1e-5f);
}

TEST_F(LowerHud, DisplayResetCountsUpFromOneAndReplaysTheLevel) {
    record(0).gauge[0] = 2000;
    settleLower();
    EXPECT_TRUE(scenePlays(lower->levelEffects[0][1]));
    lower->levelEffects[0][1]->stop();
    lower->resetDisplay();
    EXPECT_EQ(lower->forceShown[0], 1 + 1999 / 16 + 1);
    EXPECT_TRUE(scenePlays(lower->levelEffects[0][1]));
    EXPECT_TRUE(lower->firstUpdateDone);
    EXPECT_EQ(probed(LOWER, lower->forceBars[0][1].get()).x, OFF);
}

TEST_F(LowerHud, ANewActiveFighterRedrawsItsSideFromMinusOne) {
    record(1).gauge[0] = 1600;
    record(0).gauge[0] = 1600;
    settleLower();
    feed.active[1] = 0x30001;
    feed.actions[0x30001] = 1;
    step();
    EXPECT_EQ(lower->activeHandle[1], 0x30001u);
    EXPECT_EQ(lower->forceShown[1], -1 + 1601 / 16 + 1);
    EXPECT_EQ(lower->forceShown[0], 1600);
}

TEST_F(LowerHud, NothingHappensWithoutABattleOrWhileASideHasNoFighter) {
    feed.running = false;
    record(0).gauge[0] = 1000;
    step();
    EXPECT_EQ(lower->forceShown[0], -1);
    feed.running = true;
    feed.records[0].reset();
    step();
    EXPECT_EQ(lower->forceShown[0], -1);
    EXPECT_EQ(lower->forceShown[1], 0);
}

TEST_F(LowerHud, HidingStopsTheTopEffectAndEveryLayer) {
    EXPECT_TRUE(scenePlays(lower->topEffect));
    lower->setVisible(false);
    EXPECT_FALSE(scenePlays(lower->topEffect));
    const ScreenProbe p = probe(LOWER);
    for (const ProbedObject& o : p.objects())
        EXPECT_FALSE(o.visible);
}

class LowerHudMissingScene : public BattleHudTest {};

TEST_F(LowerHudMissingScene, GaugesKeepWorkingAndTheSceneIsLoggedOnce) {
    feed.missingScenes = {u"/spec_win/effect/screen_eff_01_02.rscn"};
    build();
    lower->setVisible(true);
    EXPECT_TRUE(lower->effectsMissing);
    ASSERT_EQ(feed.logLines.size(), 2u); // one for each side's copy
    EXPECT_NE(feed.logLines[0].find("screen_eff_01_02.rscn"), std::string::npos);
    record(0).gauge[0] = 3000;
    record(0).gauge[1] = 4000;
    settleLower();
    EXPECT_EQ(lower->forceShown[0], 3000);
    EXPECT_TRUE(lower->stockIcon[0][3]->isVisible());
    EXPECT_TRUE(scenePlays(lower->levelEffects[0][2]));
    record(0).gauge[0] = 2000; // level 2: its scene is missing and skipped
    step();
    EXPECT_FALSE(lower->levelEffects[0][1]);
    EXPECT_FALSE(scenePlays(lower->levelEffects[0][2]));
    EXPECT_EQ(feed.logLines.size(), 2u);
}

} // namespace battle_hud_lower_tests
