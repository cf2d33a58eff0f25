// The upper HUD's combo counter and technique labels against a scripted feed: when a count
// shows, its digits, the slide-in and the burst, the 60 steps shown and 30 fading, the steps in
// which hits count, and the labels by technique bit and side.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/ui/behavior_passes.h"
#include "game/ui/layer_behaviors.h"
#include "tests/ui/battle_hud_fixture.h"

namespace battle_hud_combo_tests {

// The render group handed to probed() throughout, so these tests look at the one screen that draws
// that group.
constexpr std::uint16_t UPPER = 1;

// Both tasks are built and stepped once with a hit count of zero, so a test's first hits() call
// acts on a counter that is already running and empty.
class ComboCounter : public BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        build();
        upper->setVisible(true);
        step();
    }
    // The count stays in the scripted record until the next write. hits(0, 3, 10) therefore
    // presents the same 3 for ten steps, not ten hits, and a combo ends when a test writes 0.
    void hits(int side, std::int16_t count, int steps = 1) {
        record(side).hitCount = count;
        step(steps);
    }
    // The digits drawn for the side: tens (-1 for none) and ones (-1 for none).
    std::pair<int, int> shownDigits(int s) {
        // Ten layers stand ready for each place, one per digit, and the shown number is read from
        // which of them the probe finds visible. Two visible layers in one place fail the test,
        // and the higher digit is returned.
        int tens = -1;
        int ones = -1;
        for (int d = 0; d < 10; ++d) {
            if (probed(UPPER, upper->tensDigits[s][d].get()).visible) {
                EXPECT_EQ(tens, -1) << "two tens digits";
                tens = d;
            }
            if (probed(UPPER, upper->onesDigits[s][d].get()).visible) {
                EXPECT_EQ(ones, -1) << "two ones digits";
                ones = d;
            }
        }
        return {tens, ones};
    }
    bool labelShown(int s) { return probed(UPPER, upper->hitLabel[s].get()).visible; }
};

// A single hit leaves the whole counter hidden; digits, label, frame and burst come up together
// once the count is 2.
TEST_F(ComboCounter, TheSecondHitShowsTheCountSlidingIn) {
    hits(0, 1);
    EXPECT_EQ(shownDigits(0), std::make_pair(-1, -1));
    EXPECT_FALSE(labelShown(0));
    EXPECT_FALSE(upper->comboLayer[0]->isVisible());
    hits(0, 2);
    EXPECT_EQ(shownDigits(0), std::make_pair(-1, 2));
    EXPECT_TRUE(labelShown(0));
    EXPECT_TRUE(upper->comboLayer[0]->isVisible());
    EXPECT_TRUE(upper->comboEffLayer[0]->isVisible());
    // Side 0's counter stands on the right half.
    EXPECT_FLOAT_EQ(probed(UPPER, upper->onesDigits[0][2].get()).x, 1088.0f);
    EXPECT_FLOAT_EQ(probed(UPPER, upper->hitLabel[0].get()).x, 1137.0f);
    // The slide from +200 ends in its twelfth step.
    std::vector<float> offsets = {upper->comboLayer[0]->offsetX()};
    // The list already holds the offset left by the step inside hits(), so eleven more steps make
    // twelve entries: offsets[10] is the eleventh step, still moving, and offsets.back() the
    // twelfth, at rest.
    for (int i = 0; i < 11; ++i) {
        step();
        offsets.push_back(upper->comboLayer[0]->offsetX());
    }
    EXPECT_GT(offsets.front(), 150.0f);
    EXPECT_GT(offsets[10], 0.0f);
    EXPECT_FLOAT_EQ(offsets.back(), 0.0f);
    EXPECT_FLOAT_EQ(upper->comboEffLayer[0]->offsetX(), 0.0f);
    EXPECT_FALSE(upper->comboLayer[0]->flipX());
}

TEST_F(ComboCounter, DigitsByCount) {
    struct Case {
        std::int16_t count;
        int tens, ones;
    };
    // Below 10 the tens place stays empty instead of showing a zero. Above 99 the digits stop at 9
    // and 9, yet comboShown still holds the real count, 123 in the last case. That case also
    // leaves the tens 9 visible for the position check after the loop.
    const Case cases[] = {{9, -1, 9}, {10, 1, 0}, {47, 4, 7}, {99, 9, 9}, {123, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        hits(1, c.count);
        EXPECT_EQ(shownDigits(1), std::make_pair(c.tens, c.ones));
        EXPECT_EQ(upper->comboShown[1], c.count);
    }
    // Side 1's counter stands on the left, its frame and burst flipped.
    EXPECT_FLOAT_EQ(probed(UPPER, upper->tensDigits[1][9].get()).x, 18.0f);
    EXPECT_TRUE(upper->comboLayer[1]->flipX());
    EXPECT_TRUE(upper->comboEffLayer[1]->flipX());
}

TEST_F(ComboCounter, ALaterHitRefreshesAndOneAfterTheFadeSlidesInAgain) {
    hits(0, 2);
    // Forty steps outlast the twelve-step slide but not the show timer: 59 after the first shown
    // step, it is now at 19. The next hit therefore lands on a counter that is still up.
    step(40);
    const std::int32_t behaviours = layerBehaviorCount();
    hits(0, 3);
    EXPECT_EQ(shownDigits(0), std::make_pair(-1, 3));
    EXPECT_EQ(layerBehaviorCount(), behaviours) << "no new slide-in";
    EXPECT_FLOAT_EQ(upper->comboLayer[0]->offsetX(), 0.0f);
    // The hit of 3 put the timer back to 59, so 59 of these 61 steps bring it to 0 and the last
    // two belong to the fade.
    hits(0, 0, 61); // the 60 steps run out and the fade begins
    EXPECT_EQ(upper->comboShowTimer[0], 0);
    EXPECT_LT(upper->comboFadeTimer[0], 30);
    EXPECT_EQ(upper->comboLast[0], 0);
    hits(0, 2);
    EXPECT_GT(upper->comboLayer[0]->offsetX(), 150.0f);
    // The timer is set to 60 and counted down within the same step, hence 59 right after a hit.
    EXPECT_EQ(upper->comboShowTimer[0], 59);
}

TEST_F(ComboCounter, AnEndedComboStaysItsSixtyStepsThenFadesOverThirty) {
    hits(0, 2);
    // The change from 2 to 3 restarts the show timer; the nine further steps with an unchanged 3
    // only count it down. These ten steps, the thirty below and the one that writes 0 make the 41
    // subtracted further on.
    hits(0, 3, 10);
    const RRef<LSsLayer>& burst = upper->comboEffLayer[0];
    step(30); // the burst finished and hid itself
    EXPECT_FALSE(burst->isVisible());
    hits(0, 0);
    EXPECT_TRUE(burst->isVisible()) << "the burst plays once more";
    // 60 - 41 steps of the show timer remain.
    EXPECT_EQ(upper->comboShowTimer[0], 19);
    // The record already says 0 hits, but the digits keep the last count of 3. Each pass checks
    // before it steps, so the timer values 19 down to 1 are seen at full alpha.
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(shownDigits(0), std::make_pair(-1, 3)) << i;
        EXPECT_FLOAT_EQ(probed(UPPER, upper->onesDigits[0][3].get()).brighten[3], 1.0f);
        step();
    }
    // The first step after the timer has run out draws at 29/30 and the twenty-ninth at 1/30. The
    // thirtieth, below the loop, hides digits, label and frame instead of drawing them at alpha 0.
    for (int f = 29; f >= 1; --f) {
        step();
        EXPECT_NEAR(probed(UPPER, upper->onesDigits[0][3].get()).brighten[3],
                    static_cast<float>(f) / 30.0f, 1e-5f)
            << f;
        EXPECT_TRUE(labelShown(0));
    }
    step();
    EXPECT_EQ(shownDigits(0), std::make_pair(-1, -1));
    EXPECT_FALSE(labelShown(0));
    EXPECT_FALSE(upper->comboLayer[0]->isVisible());
}

TEST_F(ComboCounter, HitsCountOnlyInTheFightSteps) {
    // The fixture's default step is 12, which the other tests rely on for their hits to count.
    // 0xFC sets bits 2 to 7, so the technique labels have something to ignore here as well.
    for (const std::int32_t modeStep : {9, 11, 15}) {
        SCOPED_TRACE(modeStep);
        feed.step = modeStep;
        record(1).techniqueBits[0] = 0xFC;
        hits(1, 5);
        EXPECT_EQ(shownDigits(1), std::make_pair(-1, -1));
        EXPECT_EQ(upper->comboLast[1], 0);
        for (const RRef<LSsLayer>& label : upper->techniqueLabels[1])
            EXPECT_FALSE(label->isVisible());
    }
    // comboLast stayed 0 during the ignored steps, so the 5 already waiting in the record is shown
    // as soon as the mode reaches step 13.
    feed.step = 13;
    hits(1, 5);
    EXPECT_EQ(shownDigits(1), std::make_pair(-1, 5));
}

TEST_F(ComboCounter, TechniqueLabelsByBitAndSide) {
    struct Case {
        std::uint8_t first, second;
        int label; // -1: none
    };
    // In the first byte, bits 0 and 1 select nothing, while bits 2, 3 and 7 select the label of
    // their own number. Bit 0 of the second byte selects label 8.
    const Case cases[] = {{0x01, 0, -1}, {0x02, 0, -1}, {0x04, 0, 2}, {0x08, 0, 3},
                          {0x80, 0, 7},  {0x00, 1, 8}};
    for (const Case& c : cases) {
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(c.first * 10 + c.second + 1000 * s);
            // New tasks for each case and side, so a label still playing from the previous case
            // cannot be taken for this one's.
            build();
            upper->setVisible(true);
            record(s).techniqueBits[0] = c.first;
            record(s).techniqueBits[1] = c.second;
            step();
            for (int k = 0; k < 9; ++k) {
                const RRef<LSsLayer>& label = upper->techniqueLabels[s][k];
                ASSERT_FALSE(label->isInvalid());
                EXPECT_EQ(label->isVisible(), k == c.label) << k;
                if (k != c.label)
                    continue;
                EXPECT_EQ(label->currentAnimation(), 1);
                EXPECT_EQ(label->endMode(), LSsLayer::END_HIDE);
                EXPECT_EQ(label->drawOffsetX(), s == 0 ? -352 : 640);
                // Among the labels these cases bring up, 2 stands at 330, 3 at 360, and 7 and 8 at
                // 300.
                const int y = k == 2 || k == 5 ? 330 : k == 3 || k == 6 ? 360 : 300;
                EXPECT_EQ(label->drawOffsetY(), y);
                EXPECT_EQ(label->updateGroupMask(), 0x40000u);
                // A bit that stays set restarts the label every step.
                step();
                EXPECT_LT(label->currentFrame(), 1.5f);
            }
            // The feed outlives the tasks, so bits left set here would bring up a label on this
            // side while the other side is being tested.
            record(s).techniqueBits[0] = record(s).techniqueBits[1] = 0;
            upper.reset();
            lower.reset();
            deleteAllLayerBehaviors();
        }
    }
}

} // namespace battle_hud_combo_tests
