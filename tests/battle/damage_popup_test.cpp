// The damage popup through a fake camera projection and digit sheet: one effect per digit laid
// out right to left, lifetimes and fades by value, the kinds' sizes, rows and colours, the pop
// and settle of the scale, the start delay, the fade and end frames, and negative values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/damage_popup.h"
#include "tests/battle/effect_test_support.h"

namespace {

class DamagePopupTest : public EffectTest {
protected:
    // The popup's digit effects, least significant first (the order they were made in).
    std::vector<LEffect*> popups() { return listedEffects(objects()); }
};

// Pins the layout of a four-digit popup just after it is spawned, before any step. The digits are
// peeled off from the low end, so the effect made first shows 4 and stands furthest right.
TEST_F(DamagePopupTest, EachDigitIsAnEffectLeftOfTheOneBefore) {
    spawnDamageEffect(0, {1.0f, 2.0f, 0.0f}, 1234, 0);
    const std::vector<LEffect*> digits = popups();
    ASSERT_EQ(digits.size(), 4u);
    const RRef<RTexture> texture = EffectAppOverrides::digitSheet->texture(0);
    const std::int32_t shown[] = {4, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const LEffect& e = *digits[i];
        EXPECT_STREQ(e.name, "DamageEffect");
        EXPECT_EQ(e.effectScratch[POPUP_DIGIT], shown[i]);
        // The expected scales fit 0.00075 per point of damage with limits: 1234 would give about
        // 0.925 and is cut to 0.8, while 800 in the kinds' table gives 0.6 unchanged.
        EXPECT_FLOAT_EQ(e.scratchFloat(POPUP_TARGET_SCALE), 0.8f) << "0.925 limited to 0.8";
        // A digit is 64 wide before scaling, so neighbours are 51.2 apart: the ones stand at 740
        // and the thousands at 740 - 3 * 51.2 = 586.4.
        EXPECT_FLOAT_EQ(e.position.x, 740.0f - static_cast<float>(i) * 64.0f * 0.8f);
        EXPECT_FLOAT_EQ(e.position.y, 160.0f);
        EXPECT_EQ(e.scale.x, 0.0f);
        // Screen y grows downwards, so a negative velocity makes the digit rise.
        EXPECT_EQ(e.velocity.y, -12.0f);
        EXPECT_EQ(e.scratchFloat(POPUP_GRAVITY), -0.5f);
        ASSERT_TRUE(e.layer);
        EXPECT_EQ(e.layer->texture().get(), texture.get());
        // The sheet has one column per digit, so the digit 4 starts four cell widths in.
        EXPECT_EQ(e.layer->sprite()->uvU(), shown[i] * EffectDigitSheet::CELL_WIDTH);
        EXPECT_EQ(e.layer->sprite()->uvV(), 0);
        EXPECT_EQ(e.layer->sprite()->uvWidth(), EffectDigitSheet::CELL_WIDTH);
        EXPECT_EQ(e.layer->x(), e.position.x);
        EXPECT_EQ(e.layer->scaleX(), 0.0f);
        EXPECT_EQ(e.layer->color()[3], 1.0f);
    }
}

// Probes both sides of each lifetime step: 1000 lives 40 frames, 999 and 250 live 30, 249 lives
// 20. The longer fade of 10 appears with 1000 only, and a value of 0 still makes one digit.
TEST_F(DamagePopupTest, TheValueGivesTheDigitsLifetimeAndFade) {
    const struct {
        std::int32_t value;
        std::size_t digits;
        std::int16_t lifetime;
        std::int32_t fade;
    } cases[] = {
        {1000, 4, 40, 10}, {999, 3, 30, 6}, {250, 3, 30, 6},
        {249, 3, 20, 6},   {0, 1, 20, 6},   {7, 1, 20, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Killing the effects and then removing the dead ones empties the list, so popups()
        // returns just the digits of this case.
        objects().killEffects();
        objects().removeDeadObjects();
        spawnDamageEffect(0, {}, c.value, 0);
        const std::vector<LEffect*> digits = popups();
        ASSERT_EQ(digits.size(), c.digits);
        for (const LEffect* e : digits) {
            EXPECT_EQ(e->lifetime, c.lifetime);
            EXPECT_EQ(e->fadeCount, c.fade);
            EXPECT_EQ(e->fadeLength, c.fade);
        }
    }
}

TEST_F(DamagePopupTest, KindsChooseTheSizeRowAndColour) {
    const struct {
        std::int32_t kind;
        std::int32_t value;
        float target;
        std::int32_t row;
        float red;
    } cases[] = {
        {1, 100, 0.4f, 1, 1.0f},   {10, 1000, 0.5f, 0, 0.8f},  {11, 100, 0.3f, 1, 0.8f},
        {20, 2000, 1.1f, 2, 1.0f}, {21, 1000, 0.75f, 2, 1.0f}, {5, 1000, 0.75f, 0, 1.0f},
        {0, 800, 0.6f, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        objects().killEffects();
        objects().removeDeadObjects();
        spawnDamageEffect(c.kind, {}, c.value, 0);
        const std::vector<LEffect*> digits = popups();
        ASSERT_FALSE(digits.empty());
        const LEffect& ones = *digits.front();
        EXPECT_FLOAT_EQ(ones.scratchFloat(POPUP_TARGET_SCALE), c.target);
        ASSERT_TRUE(ones.layer);
        EXPECT_EQ(ones.layer->sprite()->uvV(), c.row * EffectDigitSheet::CELL_HEIGHT);
        // Red, blue and, on the layer, green share one expected value, so the tint is a plain
        // darkening without a hue.
        EXPECT_FLOAT_EQ(ones.colour[0], c.red);
        EXPECT_FLOAT_EQ(ones.colour[2], c.red);
        EXPECT_EQ(ones.colour[3], 1.0f);
        EXPECT_FLOAT_EQ(ones.layer->color()[1], c.red);
    }
}

// With a target of 0.75 the peak is 1.2. The scale climbs by 0.15 a step for 8 steps, then loses
// 0.028125 a step for 16 steps until it is back at 0.75.
TEST_F(DamagePopupTest, TheScalePopsToOnePointSixTimesTheTargetThenSettles) {
    spawnDamageEffect(0, {}, 1000, 0); // target 0.75
    LEffect* e = popups().front();
    const float peak = 0.75f * 1.6f;
    const float settle = (0.75f - peak) / 16.0f;
    // The first step still shows 0, because the climb starts on the second. That makes 27 expected
    // values, well inside the 40 frames a value of 1000 lives.
    std::vector<float> expected = {0.0f};
    for (int k = 1; k <= 8; ++k)
        expected.push_back(static_cast<float>(k) / 8.0f * peak);
    float s = peak;
    for (int k = 0; k < 16; ++k)
        expected.push_back(s += settle);
    expected.push_back(s); // then no more change
    expected.push_back(s);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        step();
        SCOPED_TRACE(k + 1);
        EXPECT_NEAR(e->scale.x, expected[k], 1e-5f);
        EXPECT_EQ(e->scale.y, e->scale.x);
        EXPECT_EQ(e->layer->scaleX(), e->scale.x) << "the layer follows in the sync";
    }
    EXPECT_NEAR(e->scale.x, 0.75f, 1e-5f);
}

// During the delay the frame counter runs on, but position and alpha stay put. Only the fourth
// step makes the digit visible and moves it.
TEST_F(DamagePopupTest, TheStartDelayKeepsTheDigitInvisibleAndStill) {
    spawnDamageEffect(0, {0.0f, 1.0f, 0.0f}, 5, 3);
    LEffect* e = popups().front();
    for (int k = 1; k <= 3; ++k) {
        step();
        EXPECT_EQ(e->colour[3], 0.0f) << k;
        EXPECT_EQ(e->layer->color()[3], 0.0f) << k;
        EXPECT_EQ(e->position.y, 260.0f) << k;
        EXPECT_EQ(e->animFrame, k);
    }
    step();
    EXPECT_EQ(e->colour[3], 1.0f);
    EXPECT_EQ(e->scale.x, 0.0f);
    EXPECT_EQ(e->position.y, 248.0f) << "rising at 12";
    step();
    // The speed drops from 12 to 11.5 after the first move, so y goes from 260 to 248 and then to
    // 236.5.
    EXPECT_EQ(e->position.y, 236.5f) << "slowed by the gravity";
    EXPECT_GT(e->scale.x, 0.0f);
}

// The fade fills the end of the lifetime, so it starts on step lifetime - fade + 1: for 249 that
// is 20 - 6 + 1 = 15, for 1000 it is 40 - 10 + 1 = 31.
TEST_F(DamagePopupTest, TheFadeAndTheEndComeOnTheirFrames) {
    const struct {
        std::int32_t value;
        int fadeFrom; // the first step whose alpha is fadeCount / fadeLength
        int fade;
    } cases[] = {{249, 15, 6}, {300, 25, 6}, {1000, 31, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        objects().killEffects();
        objects().removeDeadObjects();
        spawnDamageEffect(0, {}, c.value, 0);
        LEffect* e = popups().front();
        // The handle is kept because the effect no longer exists after the final step and its
        // pointer must not be used then.
        const std::uint32_t handle = e->handle;
        for (int k = 1; k < c.fadeFrom; ++k) {
            step();
            ASSERT_EQ(e->colour[3], 1.0f) << k;
            ASSERT_EQ(e->fadeCount, c.fade) << k;
        }
        // The first fading step still has full alpha, 6 / 6, and the last has 1 / 6, so alpha
        // never reaches 0. The effect is marked finished on that last step.
        for (int left = c.fade; left >= 1; --left) {
            step();
            EXPECT_FLOAT_EQ(e->colour[3], static_cast<float>(left) / static_cast<float>(c.fade));
            EXPECT_EQ(e->layer->color()[3], e->colour[3]);
            EXPECT_EQ(e->lifeState == LObject::LIFE_FINISHED, left == 1) << left;
        }
        step();
        EXPECT_FALSE(effectOf(handle)) << "removed in the step after its last";
    }
}

// A negative value is treated like 0, down to the smallest scale of 0.4 and the shortest lifetime.
TEST_F(DamagePopupTest, ANegativeValueShowsOneZero) {
    spawnDamageEffect(0, {}, -3, 0);
    const std::vector<LEffect*> digits = popups();
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(digits[0]->effectScratch[POPUP_DIGIT], 0);
    EXPECT_EQ(digits[0]->layer->sprite()->uvU(), 0);
    EXPECT_FLOAT_EQ(digits[0]->scratchFloat(POPUP_TARGET_SCALE), 0.4f);
    EXPECT_EQ(digits[0]->lifetime, 20);
}

TEST_F(DamagePopupTest, WithoutASheetTheDigitsStillLiveTheirLives) {
    EffectAppOverrides::digitSheet = nullptr;
    spawnDamageEffect(0, {}, 42, 0);
    const std::vector<LEffect*> digits = popups();
    ASSERT_EQ(digits.size(), 2u);
    ASSERT_TRUE(digits[0]->layer);
    EXPECT_FALSE(digits[0]->layer->texture());
    // A value of 42 lives 20 steps and is removed in the one after, hence 21.
    for (int k = 0; k < 21; ++k)
        step();
    EXPECT_TRUE(popups().empty());
}

} // namespace
