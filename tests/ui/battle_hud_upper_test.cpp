// The upper battle HUD against a scripted feed, read through the screen probe: the limit bars
// and their flash, the delayed HP bars through a combo and their drain, the refill, the AP fill,
// the round clock, the round plates and marks, and training's infinity mark.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/ui/battle_hud_fixture.h"

namespace battle_hud_upper_tests {

// Checks how the upper HUD turns health, gauges, timer and wins into bar widths, colours, digits
// and marks. A test writes into a record or the feed, calls step() so that the HUD takes the
// values in, then reads the HUD's own fields or the objects of screen UPPER. UpperHud builds and
// shows the HUD before the test body, while UpperHudBuilt leaves build() to the test so that it
// can set values first. Health is split at 5500 into two bar segments, index 0 below and index 1
// above.
constexpr std::uint16_t UPPER = 1;

class UpperHud : public BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        build();
        upper->setVisible(true);
        step(2);
    }
    void setHp(int side, std::int16_t hp, std::int16_t limit) {
        record(side).hp = hp;
        record(side).hpLimit = limit;
    }
    ProbedObject sprite(const RRef<LImageLayer>& layer) { return probed(UPPER, layer.get()); }
};

TEST_F(UpperHud, ALowerLimitShrinksTheBarsAndFlashesYellow) {
    setHp(1, 3500, 4000);
    step();
    const UpperHudSide& h = upper->side[1];
    // A limit of 4000 lies below the 5500 split, so the upper segment has nothing to show and the
    // lower one takes 4000/5500 of its 404 texels.
    EXPECT_FALSE(sprite(h.limitBars[1]).visible);
    const ProbedObject first = sprite(h.limitBars[0]);
    EXPECT_TRUE(first.visible);
    EXPECT_NEAR(first.uvWidth, 4000.0f / 5500.0f * 404.0f, 0.01f);
    EXPECT_NEAR(first.uvWidth, 293.8f, 0.05f);
    EXPECT_TRUE(upper->damaged[1]);
    // The step that starts the flash already shows 0.85, and each further step takes off 0.05. Its
    // width is the limit's share of the whole maximum, 4000 of 10000, not of the lower segment.
    for (const float alpha : {0.85f, 0.80f, 0.75f}) {
        const ProbedObject flash = sprite(upper->flashLayer[1]);
        EXPECT_FLOAT_EQ(flash.multiply[0], 1.0f);
        EXPECT_FLOAT_EQ(flash.multiply[1], 1.0f);
        EXPECT_FLOAT_EQ(flash.multiply[2], 0.1f);
        EXPECT_NEAR(flash.multiply[3], alpha, 1e-5f);
        EXPECT_NEAR(flash.uvWidth, 0.4f * 404.0f, 0.01f);
        step();
    }
    // Side 0's bar empties toward the centre: its right end stays at 553.
    setHp(0, 3500, 4000);
    step();
    const ProbedObject left = sprite(upper->side[0].limitBars[0]);
    EXPECT_NEAR(left.x + left.uvWidth, 149.0f + 404.0f, 0.01f);
}

TEST_F(UpperHud, ARisingLimitFlashesGreenOnlyWhenHpReachedTheOldLimit) {
    struct Case {
        std::int16_t hp;
        float r, g, b;
    };
    // With an old limit of 6000, hp of 6000 has reached it and the rise flashes green; hp of 5000
    // has not and gets the yellow of a falling limit.
    const Case cases[] = {{6000, 0.0f, 1.0f, 0.0f}, {5000, 1.0f, 1.0f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        setHp(1, c.hp, 6000);
        // Thirty steps outlast a flash, which is gone after about 18, so the 0.85 read below
        // belongs to the rise to 6500.
        step(30);
        setHp(1, c.hp, 6500);
        step();
        const ProbedObject flash = sprite(upper->flashLayer[1]);
        EXPECT_FLOAT_EQ(flash.multiply[0], c.r);
        EXPECT_FLOAT_EQ(flash.multiply[1], c.g);
        EXPECT_FLOAT_EQ(flash.multiply[2], c.b);
        EXPECT_NEAR(flash.multiply[3], 0.85f, 1e-5f);
    }
}

TEST_F(UpperHud, HpBarsWaitForTheComboToEndThenDrainByAnEighth) {
    const UpperHudSide& h = upper->side[1];
    const std::int16_t hits[] = {1, 2, 3};
    const std::int16_t hp[] = {9000, 8000, 7000};
    // The limit falls with the first hit and stays above 5500.
    record(1).hpLimit = 9000;
    // While hitCount is not 0 the target stays at the old 4500 although hp falls with each hit, so
    // the fill has nothing to chase.
    for (int i = 0; i < 3; ++i) {
        record(1).hitCount = hits[i];
        record(1).hp = hp[i];
        step();
        EXPECT_FLOAT_EQ(h.hpTarget[0], 5500.0f);
        EXPECT_FLOAT_EQ(h.hpTarget[1], 4500.0f);
        EXPECT_FLOAT_EQ(h.hpFill[1], 4500.0f);
    }
    // A count of 0 ends the combo and releases the target: 7000 hp less the 5500 of the lower
    // segment leaves 1500.
    record(1).hitCount = 0;
    float fill = 4500.0f;
    for (int i = 0; i < 4; ++i) {
        step();
        // Each step closes an eighth of the remaining gap: 4500, 4125, 3796.9, 3509.8, 3258.5.
        fill += (1500.0f - fill) * 0.125f;
        EXPECT_FLOAT_EQ(h.hpTarget[1], 1500.0f);
        EXPECT_NEAR(h.hpFill[1], fill, 0.01f);
        EXPECT_NEAR(sprite(h.hpBars[1]).uvWidth, fill / 4500.0f * 404.0f, 0.01f);
    }
    EXPECT_FLOAT_EQ(h.hpFill[0], 5500.0f);
}

TEST_F(UpperHud, ASegmentWithTargetZeroDropsToZeroAtTen) {
    const UpperHudSide& h = upper->side[0];
    setHp(0, 5500, 9000);
    float fill = 4500.0f;
    // The fill shrinks to 7/8 per step, so 46 steps bring 4500 under 10. The last pass reads about
    // 9.7 with the bar still visible; the drop to exactly 0 comes one step later.
    while (fill > 10.0f) {
        step();
        fill += (0.0f - fill) * 0.125f;
        EXPECT_NEAR(h.hpFill[1], fill, 0.01f);
        EXPECT_TRUE(sprite(h.hpBars[1]).visible);
    }
    step();
    EXPECT_EQ(h.hpFill[1], 0.0f);
    EXPECT_FALSE(sprite(h.hpBars[1]).visible);
}

TEST_F(UpperHud, TheLimitBackAtTheMaximumRefillsTheBarsInOneStep) {
    const UpperHudSide& h = upper->side[1];
    setHp(1, 4000, 9000);
    step(60);
    // Sixty steps are more than the 47 the upper segment needs to reach 0. The lower one, going
    // from 5500 towards 4000, is within 1 of it by then.
    EXPECT_FLOAT_EQ(h.hpFill[1], 0.0f);
    EXPECT_LT(h.hpFill[0], 4100.0f);
    setHp(1, 10000, 10000);
    step();
    EXPECT_FLOAT_EQ(h.hpFill[0], 5500.0f);
    EXPECT_FLOAT_EQ(h.hpFill[1], 4500.0f);
    EXPECT_FLOAT_EQ(sprite(h.hpBars[1]).uvWidth, 404.0f);
    EXPECT_EQ(h.refillLevel, 10000);
}

TEST_F(UpperHud, TheRefillClearsTheFlash) {
    const UpperHudSide& h = upper->side[1];
    record(1).hp = 8000; // the limit stays at the maximum
    step();
    EXPECT_LT(h.refillLevel, 10000);
    // The limit has not moved, so no flash runs by itself. One is planted at 0.5 to show that the
    // refill wipes it at once instead of letting it fade by 0.05.
    upper->flash[1] = 0.5f;
    step();
    EXPECT_EQ(h.refillLevel, 10000);
    EXPECT_EQ(upper->flash[1], 0.0f);
    EXPECT_FLOAT_EQ(sprite(upper->flashLayer[1]).multiply[3], 0.0f);
}

TEST_F(UpperHud, TheApFillByGaugeThree) {
    struct Case {
        std::int16_t ap;
        float v, width, blue;
    };
    // Width is ap/100 of 143 texels, so 40 gives 57.2 and 50 gives 71.5. From 50 on, the fill is
    // taken from v 0 instead of 13 and gets full blue.
    const Case cases[] = {{40, 13.0f, 57.2f, 0.0f}, {50, 0.0f, 71.5f, 1.0f}, {100, 0.0f, 143.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ap);
        record(0).gauge[2] = record(1).gauge[2] = c.ap;
        step();
        for (int s = 0; s < 2; ++s) {
            const ProbedObject fill = sprite(upper->side[s].apFill);
            EXPECT_TRUE(fill.visible);
            EXPECT_FLOAT_EQ(fill.v, c.v);
            EXPECT_NEAR(fill.uvWidth, c.width, 1e-3f);
            EXPECT_FLOAT_EQ(fill.brighten[2], c.blue);
            EXPECT_FLOAT_EQ(fill.brighten[0], 1.0f);
        }
        const ProbedObject left = sprite(upper->side[0].apFill);
        EXPECT_NEAR(left.x + left.uvWidth, 374.0f + 143.0f, 1e-3f);
        EXPECT_FLOAT_EQ(sprite(upper->side[1].apFill).x, 763.0f);
    }
    record(0).gauge[2] = 0;
    step();
    EXPECT_FALSE(sprite(upper->side[0].apFill).visible);
}

TEST_F(UpperHud, TheRoundClockShowsSecondsWithinZeroToNinetyNine) {
    struct Case {
        std::int32_t timer;
        int tens; // -1: one centred digit
        int ones;
    };
    // The timer counts 72 to the second, rounded down: 2160 gives 30 and 719 gives 9. 7200 would
    // be 100 and is held at 99, and -5 is held at 0.
    const Case cases[] = {{2160, 3, 0}, {719, -1, 9}, {7200, 9, 9}, {-5, -1, 0}, {72, -1, 1}};
    for (const bool stacked : {false, true}) {
        feed.subMode = stacked;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.timer + (stacked ? 100000 : 0));
            feed.timer = c.timer;
            step();
            const ProbedObject tens = sprite(upper->clockDigits[0]);
            const ProbedObject ones = sprite(upper->clockDigits[1]);
            EXPECT_FLOAT_EQ(ones.u, 48.0f * static_cast<float>(c.ones));
            EXPECT_FLOAT_EQ(ones.uvWidth, 47.0f);
            if (c.tens < 0) {
                EXPECT_FLOAT_EQ(ones.x, 640.0f - 24.0f);
                EXPECT_FLOAT_EQ(tens.x, 1280.0f);
                EXPECT_FLOAT_EQ(tens.uvWidth, 1.0f);
            } else {
                EXPECT_FLOAT_EQ(tens.u, 48.0f * static_cast<float>(c.tens));
                EXPECT_FLOAT_EQ(tens.x, 600.0f);
                EXPECT_FLOAT_EQ(ones.x, 633.0f);
            }
            EXPECT_FLOAT_EQ(ones.y, 52.0f);
            const float shade = stacked ? 0.6f : 1.0f;
            for (const ProbedObject& digit : {tens, ones}) {
                EXPECT_FLOAT_EQ(digit.multiply[0], shade);
                EXPECT_FLOAT_EQ(digit.multiply[3], 1.0f);
            }
        }
    }
}

TEST_F(UpperHud, RoundMarksPlayByWinsAndStopAtZero) {
    const UpperHudSide& h = upper->side[1];
    record(1).roundWins = 2;
    step();
    ASSERT_FALSE(h.marks->isInvalid());
    // Side 1 plays its win count plus 5, here 7; side 0 plays the count itself, as the 5 read
    // further down shows.
    EXPECT_EQ(h.marks->currentAnimation(), 7);
    EXPECT_EQ(h.marks->endMode(), LSsLayer::END_HOLD);
    // "win-off" and "win-off_1" are parts 1 and 2 of every marks animation.
    ASSERT_GE(h.marks->partOverrides().size(), 3u);
    EXPECT_EQ(h.marks->partOverrides()[1].visible, 0);
    EXPECT_EQ(h.marks->partOverrides()[2].visible, 0);
    EXPECT_EQ(h.marks->partOverrides()[0].visible, 1);
    EXPECT_TRUE(h.marks->isVisible());
    record(0).roundWins = 7; // above five counts as five
    step();
    EXPECT_EQ(upper->side[0].marks->currentAnimation(), 5);
    record(1).roundWins = 0;
    step();
    EXPECT_FALSE(h.marks->isVisible());
}

class UpperHudBuilt : public BattleHudTest {};

TEST_F(UpperHudBuilt, RoundPlatesByRoundsToWin) {
    struct Case {
        std::int32_t rounds;
        float width, left;
    };
    // The plate widens with the rounds while its right end on side 0 stays near 572. Counts are
    // held to 1 to 5: 0 looks like 1 and 9 like 5.
    const Case cases[] = {{1, 27, 544}, {2, 54, 518}, {3, 81, 491}, {5, 134, 437},
                          {0, 27, 544}, {9, 134, 437}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rounds);
        feed.rounds = c.rounds;
        build();
        upper->setVisible(true);
        for (int s = 0; s < 2; ++s) {
            const ProbedObject plate = probed(UPPER, upper->roundPlate[s].get());
            EXPECT_TRUE(plate.visible);
            EXPECT_FLOAT_EQ(plate.uvWidth, c.width);
            EXPECT_FLOAT_EQ(plate.u, 1.0f);
            EXPECT_FLOAT_EQ(plate.v, 144.0f);
            EXPECT_FLOAT_EQ(plate.x, s == 0 ? c.left : 707.0f);
            EXPECT_FLOAT_EQ(plate.y, 107.0f);
        }
        upper.reset();
        lower.reset();
    }
}

TEST_F(UpperHudBuilt, TrainingShowsTheInfinityMarkInsteadOfClockAndPlates) {
    feed.play = 4;
    build();
    upper->setVisible(true);
    step();
    EXPECT_TRUE(probed(UPPER, upper->infinityMark.get()).visible);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(probed(UPPER, upper->clockDigits[i].get()).visible);
        EXPECT_FALSE(probed(UPPER, upper->roundPlate[i].get()).visible);
    }
    EXPECT_TRUE(probed(UPPER, upper->centreFrame.get()).visible);
    EXPECT_TRUE(probed(UPPER, upper->side[0].overlay.get()).visible);
}

TEST_F(UpperHudBuilt, AMaximumOfZeroDrawsNoFlash) {
    record(1).hp = record(1).hpLimit = record(1).hpMax = 0;
    build();
    upper->setVisible(true);
    record(1).hpLimit = 0;
    step();
    record(1).hpLimit = -20; // counts as 0: no change
    step();
    // Neither 0 nor -20 differs from the last limit, so no change is seen until 5 is planted. The
    // flash width is a share of the maximum, which is 0 here, and must come out as 0.
    upper->side[1].lastLimit = 5; // force a change against a maximum of 0
    step();
    EXPECT_FLOAT_EQ(probed(UPPER, upper->flashLayer[1].get()).uvWidth, 0.0f);
}

} // namespace battle_hud_upper_tests
