// The end of a round for a fighter and the poses: the end state with its hit points restored,
// the finished fighter's fall, the protected bit of training, and the preview and intro poses.
#include <gtest/gtest.h>

#include <bit>

#include "game/app/game_stat_manager.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace round_end_tests {

using fighter_phase_fixture::FighterPhaseTest;

// Each test works on a pair that is already spawned: it sets fields of the first fighter by hand,
// calls one entry method, and reads back the action, motion, hit points and flags. The round-end
// tests check the state straight after the call, while the preview and intro tests also step the
// battle to see when a motion changes or ends.
class RoundEndTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp fail
        // as well, and gtest then skips the test body, which would otherwise use fighters that
        // were not spawned.
        ASSERT_NO_FATAL_FAILURE(spawnPair(poseMotions()));
    }

    // The stand motions, a short preview motion and the intro motions.
    static FighterFixtureDesc poseMotions() {
        FighterFixtureDesc desc = fighter_fixture::standMotions();
        for (std::uint16_t anime : {std::uint16_t{1010}, std::uint16_t{6110}, std::uint16_t{6120}})
            desc.motions.push_back(fighter_fixture::boxedMotion(anime, 4, false));
        return desc;
    }
};

TEST_F(RoundEndTest, FighterWithRecoverableHitPointsGetsThemBackAndLeavesPlay) {
    // Three different values show which one was copied where: the hit points take the old limit,
    // 30, and the limit then takes the maximum, 1000. Raising the limit first would leave the hit
    // points at 1000.
    first->hpMax = 1000;
    first->hpRecoverLimit = 30;
    first->hp = 10;
    first->motionId = 5830;
    first->enterRoundEndState();
    EXPECT_EQ(first->hp, 30);
    EXPECT_EQ(first->hpRecoverLimit, 1000);
    EXPECT_EQ(first->actionId, 304);
    EXPECT_EQ(first->motionId, 5840);
    EXPECT_TRUE(first->hitFlags & LCharacter::HIT_FLAG_NO_BOXES);
    EXPECT_EQ(first->opponentHandle, 0u);
    EXPECT_EQ(actionSpeedFloat(*first), first->frameDataPlayer.bodyBounds[3]);
}

// A called partner is made practically unkillable with all three values at the top of the
// range; the round's end must not carry them past it.
TEST_F(RoundEndTest, PartnerAtTheTopOfTheRangeStaysThere) {
    // 32767 is the largest signed 16-bit value, so one more stored in 16 bits would turn into
    // -32768.
    first->hpMax = first->hp = first->hpRecoverLimit = 32767;
    first->enterRoundEndState();
    EXPECT_EQ(first->hp, 32767);
    EXPECT_EQ(first->hpRecoverLimit, 32767);
    EXPECT_EQ(first->actionId, 304);
}

TEST_F(RoundEndTest, FinishedFighterGoesDownOnTheGroundAndFallsInTheAir) {
    for (const bool airborne : {false, true}) {
        SCOPED_TRACE(airborne ? "in the air" : "on the ground");
        // The same fighter serves both passes, so the flags are cleared and the opponent set again
        // here. Otherwise the checks below could pass on what the first pass left behind.
        first->hp = 0;
        first->hpRecoverLimit = 0;
        first->hitFlags = 0;
        first->opponentHandle = second->handle;
        // Only the height differs between the passes, 0 or 1.5, and it alone decides between
        // actions 284 and 289.
        first->position = Vec3{-0.5f, airborne ? 1.5f : 0.0f, 0.0f};
        first->velocity = Vec3{};
        first->enterRoundEndState();
        EXPECT_EQ(first->actionId, airborne ? 289 : 284);
        if (airborne) {
            EXPECT_EQ(first->velocity.x, 0.0f) << "it falls straight down";
        }
        EXPECT_TRUE(first->hitFlags & LCharacter::HIT_FLAG_NO_BOXES);
        EXPECT_EQ(first->opponentHandle, 0u);
    }
}

TEST_F(RoundEndTest, TrainingDropsTheProtectionOutsideItKeepsIt) {
    for (const std::int32_t playType : {PLAY_TYPE_TRAINING, PLAY_TYPE_VERSUS}) {
        SCOPED_TRACE(playType);
        state().setPlayType(playType);
        for (const bool finished : {false, true}) {
            first->hitFlags = LCharacter::HIT_FLAG_PROTECTED;
            // 0 of 0 takes the finished path and 10 of 30 the recovering one, so the protected bit
            // is checked on both for each play type.
            first->hp = finished ? 0 : 10;
            first->hpRecoverLimit = finished ? 0 : 30;
            first->enterRoundEndState();
            EXPECT_EQ((first->hitFlags & LCharacter::HIT_FLAG_PROTECTED) != 0,
                      playType != PLAY_TYPE_TRAINING);
        }
    }
}

TEST_F(RoundEndTest, EndStateKeepsAnyMotionButTheFirstLyingOne) {
    const struct {
        std::uint16_t before;
        std::uint16_t after;
    } cases[] = {{5830, 5840}, {5870, 5870}, {110, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        first->motionId = c.before;
        // A counter that is not zero beforehand proves that entering the state resets it.
        first->actionCounter() = 5;
        first->enterEndState();
        EXPECT_EQ(first->actionId, 304);
        EXPECT_EQ(first->motionId, c.after);
        EXPECT_EQ(first->actionCounter(), 0);
    }
}

// The preview stays while its counter is positive, however long its motion ran; 0 leaves at
// once and -1 at the motion's end.
TEST_F(RoundEndTest, PreviewMotionLastsUntilItsCallerEndsIt) {
    fighter_phase_fixture::holdAction(*second);
    first->playPreviewMotion(1010, 0.5f);
    EXPECT_EQ(first->actionId, 321);
    EXPECT_EQ(first->actionCounter(), 3600);
    steps(40);
    EXPECT_EQ(first->actionId, 321) << "a positive counter never runs out";
    EXPECT_EQ(first->animationSpeed, 0.5f);

    first->actionCounter() = 0;
    step();
    EXPECT_EQ(first->actionId, 1) << "0 leaves at once";

    first->playPreviewMotion(1010, 1.0f);
    first->actionCounter() = -1;
    // Holds the index of the step in which the action changed, or -1 while it has not. The limit
    // of 20 steps turns a preview that never ends into a failure instead of a hang.
    int left = -1;
    for (int i = 0; i < 20 && left < 0; ++i) {
        step();
        if (first->actionId != 321)
            left = i;
    }
    // Leaving in the very first step gives 0 and fails, just as never leaving gives -1 and fails.
    EXPECT_GT(left, 0) << "-1 waits for the motion's end";
    EXPECT_EQ(first->actionId, 1);
}

TEST_F(RoundEndTest, IntroPoseHoldsItsSecondMotionForTwoCharacters) {
    fighter_phase_fixture::holdAction(*second);
    for (const std::int32_t character : {12, 14, 5}) {
        SCOPED_TRACE(character);
        first->setCharacterId(character);
        first->enterAction317();
        EXPECT_EQ(first->motionId, 6110);
        steps(12);
        EXPECT_EQ(first->actionId, 317);
        // Characters 12 and 14 have moved on from 6110 to 6120 after twelve steps, while 5 is
        // still in 6110; the action stays 317 for all three.
        EXPECT_EQ(first->motionId, character == 5 ? 6110 : 6120);
    }
    first->setCharacterId(FIRST_CHARACTER);
}

TEST_F(RoundEndTest, PosesEnterTheirActionsAndMotions) {
    // Lambdas without captures convert to plain function pointers, so methods with and without a
    // motion argument fit one table. The first two choose their own motion; the last two must pass
    // on the caller's, 6300 and 6400.
    const struct {
        void (*enter)(LCharacter&);
        std::uint16_t action;
        std::uint16_t motion;
    } cases[] = {
        {[](LCharacter& f) { f.enterTalkMotion(); }, 315, 6020},
        {[](LCharacter& f) { f.enterAction318(); }, 318, 6210},
        {[](LCharacter& f) { f.playMotionAction319(6300); }, 319, 6300},
        {[](LCharacter& f) { f.playScriptedMotion(6400); }, 320, 6400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        c.enter(*first);
        EXPECT_EQ(first->actionId, c.action);
        EXPECT_EQ(first->motionId, c.motion);
    }
}

} // namespace round_end_tests
