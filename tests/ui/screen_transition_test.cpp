// Screen transitions: the dissolve functor's timing and its three effects on the capture sprite,
// and starting, holding and ending a transition in the application's capture slots. The capture
// utility is stepped here as its update steps an effect (the slot's sprite, its hold flag, the
// end of every slot once an effect answers false): the real one needs a GL context.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/sprite.h"
#include "game/app/screen_transition.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "engine/render/rtex_writer.h"

namespace {

struct Applied {
    float progress;
    float alpha;
    int effectMode;
    float strength; // the ripple's first parameter
};

// Steps the effect until it answers false (at most limit steps), recording each apply.
std::vector<Applied> runEffect(RCaptureEffectFunc& effect, RCaptureUtil& capture, int limit,
                               bool hold = false) {
    std::vector<Applied> applied;
    RSprite sprite(0);
    effect.start();
    for (int step = 0; step < limit; ++step) {
        const bool running = effect.step(sprite, hold, capture);
        applied.push_back({effect.progress, sprite.vertexColor()[3], sprite.effectMode(),
                           sprite.effectParameters()[0]});
        if (!running)
            break;
    }
    return applied;
}

class ScreenTransitions : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The white texture, made without GL.
        ui().graphics().initResources(nullptr);
    }
    void TearDown() override {
        app().captureUtil().stopEffect(RCaptureUtil::ALL_SLOTS);
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }
    // One step of the application's capture utility for the transition's slot.
    bool stepUtility(RSprite& sprite) {
        RCaptureUtil& capture = app().captureUtil();
        const RRef<RCaptureEffectFunc> effect = capture.effect(SCREEN_TRANSITION_SLOT);
        if (!effect)
            return false;
        if (!effect->step(sprite, capture.holdFlag(SCREEN_TRANSITION_SLOT), capture))
            capture.stopEffect(RCaptureUtil::ALL_SLOTS);
        return true;
    }
};

TEST_F(ScreenTransitions, OneSecondAppliesSixtyTimesAndNeverReachesTheEnd) {
    TatTransitionCaptureEffectFunc fade(graphicsSystem()->whiteTexture(), false, 1000, 256.0f);
    const std::vector<Applied> applied = runEffect(fade, app().captureUtil(), 100);
    ASSERT_EQ(applied.size(), 60u);
    EXPECT_FLOAT_EQ(applied.front().progress, 0.0f);
    EXPECT_NEAR(applied.back().progress, 59.0f * 16.666666f / 1000.0f, 1e-5f);
    EXPECT_NEAR(applied.back().progress, 0.983f, 1e-3f);
    EXPECT_FALSE(fade.firstApply);
    // Half time: the old picture at alpha 0.5.
    EXPECT_NEAR(applied[30].alpha, 1.0f - 30.0f * 16.666666f / 1000.0f, 1e-4f);
    EXPECT_NEAR(applied[30].alpha, 0.5f, 1e-4f);

    // Short or no durations and low softness are raised to their least values.
    TatTransitionCaptureEffectFunc instant(graphicsSystem()->whiteTexture(), false, 0, 0.25f);
    EXPECT_EQ(instant.duration, 1);
    EXPECT_FLOAT_EQ(instant.softness, 1.0f);
    EXPECT_EQ(runEffect(instant, app().captureUtil(), 10).size(), 1u);
}

TEST_F(ScreenTransitions, TheRippleIsStrongestAtHalfTimeAndTheMaskDissolveTakesItsMask) {
    TatTransitionCaptureEffectFunc ripple(graphicsSystem()->whiteTexture(), true, 1000, 1.0f);
    const std::vector<Applied> waves = runEffect(ripple, app().captureUtil(), 100);
    ASSERT_EQ(waves.size(), 60u);
    EXPECT_FLOAT_EQ(waves.front().strength, 0.0f);
    EXPECT_EQ(waves.front().effectMode, RSprite::EFFECT_NONE) << "strength 0 is no ripple";
    EXPECT_NEAR(waves[30].strength, (500.0f / 500.0f) * 90.0f * 0.017453292f, 1e-3f);
    EXPECT_EQ(waves[30].effectMode, RSprite::EFFECT_RIPPLE);
    EXPECT_NEAR(waves.back().strength, ((1000.0f - 59 * 16.666666f) / 500.0f) * 90.0f * 0.017453292f,
                1e-4f);
    EXPECT_LT(waves.back().strength, waves[30].strength / 20.0f);

    const RRef<RTexture> mask = ui().makeTexture(16, 16);
    TatTransitionCaptureEffectFunc dissolve(mask, false, 1000, 8.0f);
    RSprite sprite(0);
    dissolve.start();
    for (int step = 0; step < 31; ++step)
        dissolve.step(sprite, false, app().captureUtil());
    EXPECT_EQ(sprite.effectMode(), RSprite::EFFECT_UNIVERSAL_TRANSITION);
    EXPECT_EQ(sprite.textureAt(1), mask);
    EXPECT_NEAR(sprite.effectParameters()[0], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(sprite.effectParameters()[1], 8.0f);
    EXPECT_FLOAT_EQ(sprite.vertexColor()[3], 1.0f) << "the dissolve leaves the colour alone";
}

TEST_F(ScreenTransitions, StartingPicksTheTypeAndAnswersFalseOnlyForNone) {
    RCaptureUtil& capture = app().captureUtil();
    EXPECT_TRUE(startScreenTransition(1, 1000));
    ASSERT_TRUE(isTransitionActive());
    EXPECT_EQ(capture.effectKind(SCREEN_TRANSITION_SLOT), SCREEN_TRANSITION_KIND);
    const auto* fade =
        dynamic_cast<const TatTransitionCaptureEffectFunc*>(capture.effect(3).get());
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->ripple);
    EXPECT_FLOAT_EQ(fade->softness, 256.0f);
    EXPECT_EQ(fade->mask, graphicsSystem()->whiteTexture());

    EXPECT_FALSE(startScreenTransition(0, 1000));
    EXPECT_FALSE(isTransitionActive()) << "type 0 stops the running transition";

    // Unknown types and a missing mask start nothing and still answer true.
    for (const std::int32_t type : {22, -1, 1000, 4}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(startScreenTransition(2, 1000));
        EXPECT_TRUE(startScreenTransition(type, 1000));
        EXPECT_FALSE(isTransitionActive());
    }
}

TEST_F(ScreenTransitions, AMaskTypeRunsItsStepsHeldOrNotAndEndsInTheUtility) {
    SheetDataRoot root;
    // A small left-to-right ramp does: the mask covers the screen whatever its size.
    std::vector<std::uint8_t> bgra(64 * 36 * 4, 255);
    for (std::size_t i = 0; i < bgra.size(); i += 4)
        bgra[i] = bgra[i + 1] = bgra[i + 2] = static_cast<std::uint8_t>(255 - (i / 4 % 64) * 4);
    root.put(u"/spec_win/transition/BRD_LR.rtex",
             writeRtexFile(1, 64, 36, 64, 36, bgra.data(), static_cast<std::uint32_t>(bgra.size()),
                           false));
    ASSERT_TRUE(startScreenTransition(4, 1000));
    ASSERT_TRUE(isTransitionActive());
    const auto* dissolve = dynamic_cast<const TatTransitionCaptureEffectFunc*>(
        app().captureUtil().effect(SCREEN_TRANSITION_SLOT).get());
    ASSERT_NE(dissolve, nullptr);
    EXPECT_FLOAT_EQ(dissolve->softness, 1.0f);
    EXPECT_EQ(dissolve->mask->imageWidth(), 64);

    RSprite sprite(0);
    setTransitionHold(true);
    for (int step = 0; step < 20; ++step)
        ASSERT_TRUE(stepUtility(sprite));
    EXPECT_FLOAT_EQ(dissolve->progress, 0.0f) << "held: the captured picture stays whole";
    setTransitionHold(false);
    int steps = 0;
    while (isTransitionActive() && steps < 100) {
        EXPECT_TRUE(stepUtility(sprite));
        ++steps;
    }
    EXPECT_EQ(steps, 60);
    EXPECT_FALSE(sprite.isVisible()) << "the last apply hides the capture";
    EXPECT_FALSE(isTransitionActive());
}

} // namespace
