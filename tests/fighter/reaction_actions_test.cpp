// The guard and hit-reaction actions stepping through the battle world: the guard stun's
// length, start delay and push, the air stun handing over to the air guard that falls and
// lands, the down-hit pose, the bounces' least flight and their camera shake, the quick rise
// by button and by the training wake-up setting, the fighter without hit points that never
// gets up, and the wake-up count after a hop back or a rise.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/fighter/common_action_table.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/fighter_operation_recorder.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace reaction_actions_tests {

using fighter_fixture::boxedMotion;
using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;
using fighter_phase_fixture::sideInput;

namespace {

constexpr float REACTION_GRAVITY = 0.02f;
constexpr float REACTION_TOLERANCE = 1e-5f;
// Device bit 0x10 is button 1 in the default mapping.
constexpr std::uint32_t REACTION_DEVICE_BUTTON_1 = 0x10;
constexpr int REACTION_STEP_LIMIT = 300;

// The stand motions and the reaction motions, with short lengths so that motion ends come
// soon; the lying-down poses hold their last frame.
FighterFixtureDesc reactionMotions() {
    FighterFixtureDesc desc = fighter_fixture::standMotions();
    struct Motion {
        std::uint16_t anime;
        std::uint16_t frames;
        bool loop;
    };
    const Motion motions[] = {
        {4010, 4, false}, {4020, 4, true},  {4030, 6, false}, {4035, 6, false}, {4040, 4, false},
        {4130, 6, false}, {4135, 6, false}, {4220, 4, true},  {4230, 6, false}, {750, 3, false},
        {740, 4, true},   {5010, 4, false}, {5020, 4, false}, {5310, 4, false}, {5320, 4, false},
        {5710, 4, false}, {5810, 4, true},  {5820, 4, true},  {5830, 3, false}, {5840, 4, false},
        {5850, 4, false}, {5860, 2, false}, {5870, 4, false}, {5880, 4, false},
    };
    for (const Motion& m : motions)
        desc.motions.push_back(boxedMotion(m.anime, m.frames, m.loop));
    return desc;
}

void reactionNoCaseWork(LCharacter&) {}

// Puts the case handler of a dispatcher case aside for the scope.
class ReactionCaseStub {
public:
    explicit ReactionCaseStub(CommonActionCase handlerCase)
        : m_case(handlerCase),
          m_previous(replaceCommonActionHandler(handlerCase, &reactionNoCaseWork)) {}
    ~ReactionCaseStub() { replaceCommonActionHandler(m_case, m_previous); }
    ReactionCaseStub(const ReactionCaseStub&) = delete;
    ReactionCaseStub& operator=(const ReactionCaseStub&) = delete;

private:
    CommonActionCase m_case;
    CommonActionHandler m_previous;
};

} // namespace

// The pair after their first step, both running the common actions but starting no move on
// their own; the first fighter stands at x = -0.5 facing its opponent at 0.5.
class ReactionActionTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(spawnPair(reactionMotions()));
        step();
        for (LCharacter* f : {first, second}) {
            holdAction(*f);
            f->hooks.onActionUpdate = &LCharacter::updateCommonAction;
            f->gravity = REACTION_GRAVITY;
            f->knockScale = 1.0f;
        }
        ASSERT_EQ(first->actionId, 1);
    }

    // Steps until the fighter leaves the action; the steps taken, or -1 past the limit.
    int stepsIn(const LCharacter& fighter, std::uint16_t action) {
        for (int taken = 1; taken <= REACTION_STEP_LIMIT; ++taken) {
            step();
            if (fighter.actionId != action)
                return taken;
        }
        return -1;
    }

    void lift(LCharacter& fighter, float height) {
        fighter.position.y = height;
        LCharacter::applyStageCollision(&fighter);
        ASSERT_FALSE(fighter.contactFlags & LMove::CONTACT_GROUNDED);
    }
};

float reactionSpeedOf(const LCharacter& fighter) {
    return std::bit_cast<float>(fighter.actionSpeed());
}

TEST_F(ReactionActionTest, GuardStunIsHeldToOneToAHundredFramesAndPushesOncePerFrame) {
    struct Case {
        std::int16_t frames;
        std::int32_t held;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {100, 100}, {150, 100}, {-5, 1}};
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        first->enterStand();
        first->position = Vec3{-0.5f, 0.0f, 0.0f};
        first->motionId = 4010;
        first->enterGuardStun(c.frames, 0.3f, -1.0f, 0);
        ASSERT_EQ(first->actionId, 269);
        EXPECT_EQ(first->actionCounter(), c.held);
        // n push steps spend the whole speed; the next step ends the stun.
        for (int i = 0; i < c.held; ++i) {
            step();
            ASSERT_EQ(first->actionId, 269) << "push step " << i + 1;
        }
        EXPECT_EQ(first->actionCounter(), 0);
        EXPECT_EQ(reactionSpeedOf(*first), 0.0f);
        EXPECT_NEAR(first->position.x, -0.8f, REACTION_TOLERANCE);
        step();
        EXPECT_NE(first->actionId, 269);
        EXPECT_NEAR(first->position.x, -0.8f, REACTION_TOLERANCE);
        EXPECT_GT(first->recoveryGrace, 0) << "the stun's end gives the throw grace";
    }
}

TEST_F(ReactionActionTest, AStartDelayHoldsTheGuardPoseStillForExactlyItsFrames) {
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    for (const std::int16_t delay : {std::int16_t{1}, std::int16_t{3}}) {
        SCOPED_TRACE(delay);
        first->enterStand();
        first->position = Vec3{-0.5f, 0.0f, 0.0f};
        first->motionId = 4010;
        first->enterGuardStun(10, 0.3f, -1.0f, delay);
        step();
        const std::uint16_t pose = first->frameDataPlayer.frame;
        for (int i = 1; i <= delay; ++i) {
            SCOPED_TRACE(i);
            if (i > 1)
                step();
            EXPECT_EQ(first->animationSpeed, 0.0f);
            EXPECT_EQ(first->frameDataPlayer.frame, pose);
            EXPECT_EQ(first->position.x, -0.5f);
            EXPECT_EQ(first->actionCounter(), 10);
            EXPECT_EQ(first->actionDelay(), delay - i);
        }
        step();
        EXPECT_EQ(first->animationSpeed, 1.0f);
        EXPECT_LT(first->position.x, -0.5f);
        EXPECT_EQ(first->actionCounter(), 9);
    }
}

// The step spends s / (n / 2) with n / 2 a whole number, and all of s once n is below 2; the
// ground knock-back pushes the same way.
TEST_F(ReactionActionTest, ThePushStepHalvesByWholeFramesLeft) {
    struct Case {
        const char* name;
        std::uint16_t action;
        std::int16_t framesLeft;
        float share; // of the speed spent this step
    };
    const Case cases[] = {
        {"guard stun, 5 left: 5 / 2 = 2", 269, 5, 0.5f},
        {"guard stun, 4 left", 269, 4, 0.5f},
        {"guard stun, 3 left: 3 / 2 = 1", 269, 3, 1.0f},
        {"guard stun, 7 left: 7 / 2 = 3", 269, 7, 1.0f / 3.0f},
        {"guard stun, 1 left", 269, 1, 1.0f},
        {"ground knock-back, 5 left", 273, 5, 0.5f},
        {"ground knock-back, 1 left", 273, 1, 1.0f},
        {"crouching knock-back, 5 left", 275, 5, 0.5f},
    };
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    constexpr float speed = 0.6f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->enterStand();
        first->position = Vec3{-0.5f, 0.0f, 0.0f};
        first->motionId = 4010;
        if (c.action == 269)
            first->enterGuardStun(c.framesLeft, speed, -1.0f, 0);
        else if (c.action == 273)
            first->enterAction273(c.framesLeft, -1.0f, speed);
        else
            first->enterAction275(c.framesLeft, -1.0f, speed);
        step();
        const float spent = speed / (1.0f / c.share);
        EXPECT_EQ(first->actionId, c.action);
        EXPECT_NEAR(first->velocity.x, -spent, REACTION_TOLERANCE);
        EXPECT_NEAR(first->position.x, -0.5f - spent, REACTION_TOLERANCE);
        EXPECT_NEAR(reactionSpeedOf(*first), speed - spent, REACTION_TOLERANCE);
        EXPECT_EQ(first->actionCounter(), c.framesLeft - 1);
    }
}

// 20 frames: the air stun ends once 5 (20 / 4) are left, after 15 push steps; the air guard
// then falls under gravity and lands.
TEST_F(ReactionActionTest, TheAirStunEndsAtAQuarterIntoTheAirGuardWhichFallsAndLands) {
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    ASSERT_NO_FATAL_FAILURE(lift(*first, 2.0f));
    first->velocity = Vec3{};
    first->enterGuardStun(20, 0.2f, -1.0f, 0);
    ASSERT_EQ(first->motionId, 4230);
    EXPECT_EQ(first->guardStance, 3);
    for (int i = 0; i < 15; ++i) {
        step();
        ASSERT_EQ(first->actionId, 269) << "push step " << i + 1;
    }
    EXPECT_EQ(first->actionCounter(), 5);
    step();
    ASSERT_EQ(first->actionId, 263);
    EXPECT_EQ(first->guardStance, 3);
    float height = first->position.y;
    int falling = 0;
    while (first->actionId == 263 && falling < REACTION_STEP_LIMIT) {
        step();
        ++falling;
        if (first->actionId == 263) {
            EXPECT_LT(first->position.y, height) << "step " << falling;
            height = first->position.y;
        }
    }
    EXPECT_EQ(first->actionId, 13) << "the air guard lands";
    EXPECT_EQ(first->position.y, 0.0f);
    EXPECT_GT(falling, 5);
}

TEST_F(ReactionActionTest, ADownwardKnockBackOnTheGroundShowsTheDownHitPoseForOneStep) {
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    first->enterAction289(20, 0.5f, -1.0f, 0.5f);
    ASSERT_EQ(first->actionId, 294);
    EXPECT_EQ(first->motionId, 5860);
    step();
    EXPECT_EQ(first->actionId, 294);
    EXPECT_EQ(first->motionId, 5830);
    step();
    EXPECT_EQ(first->motionId, 5830);
}

// The flight after a bounce, read with the knock-back's own handler put aside: the ground
// bounce waits out frame 15, the wall bounce frame 15 as well; then at least 1.4 of speed and
// 12 frames off the ground, and off the wall 16 frames for what was below 12.
TEST_F(ReactionActionTest, BouncesFlyAtLeastTheirLeastSpeedAndFrames) {
    struct Case {
        const char* name;
        std::uint16_t action;
        std::uint8_t step;
        std::int16_t actionFrame;
        Vec3 velocity;
        std::int16_t knockFrames;
        float knockSpeed;
        std::int16_t frames; // after; 0: no bounce yet
        float speed;
        Vec3 direction;
    };
    const float s = 1.0f / std::sqrt(0.2f * 0.2f + 0.1f * 0.1f);
    const float w = 1.0f / std::sqrt(0.06f * 0.06f + 0.18f * 0.18f);
    const Case cases[] = {
        {"ground, frame 15 waits", 292, 1, 15, {0.2f, -0.05f, 0.0f}, 3, 0.2f, 0, 0.0f, {}},
        {"ground, slow and short",
         292,
         1,
         16,
         {0.2f, -0.05f, 0.0f},
         3,
         0.2f,
         12,
         1.4f,
         {0.2f * s, 0.1f * s, 0.0f}},
        {"ground, fast and long",
         292,
         1,
         16,
         {0.3f, -0.4f, 0.0f},
         20,
         2.0f,
         20,
         2.0f,
         {0.6f, 0.8f, 0.0f}},
        {"wall, frame 15 waits", 293, 2, 15, {-0.1f, 0.05f, 0.0f}, 3, 0.2f, 0, 0.0f, {}},
        {"wall, 3 frames left",
         293,
         2,
         16,
         {-0.1f, 0.05f, 0.0f},
         3,
         0.2f,
         16,
         1.4f,
         {0.06f * w, 0.18f * w, 0.0f}},
        {"wall, 11 frames left",
         293,
         2,
         16,
         {0.1f, 0.05f, 0.0f},
         11,
         0.2f,
         16,
         1.4f,
         {-0.06f * w, 0.18f * w, 0.0f}},
        {"wall, 12 frames left stay 12",
         293,
         2,
         16,
         {-0.03f, 0.05f, 0.0f},
         12,
         3.0f,
         12,
         3.0f,
         {0.03f / std::sqrt(0.03f * 0.03f + 0.18f * 0.18f),
          0.18f / std::sqrt(0.03f * 0.03f + 0.18f * 0.18f), 0.0f}},
    };
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    const ReactionCaseStub flight(CommonActionCase::UPDATE_ACTION_289);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->enterStand();
        first->position = Vec3{-0.5f, 0.0f, 0.0f};
        first->actionId = c.action;
        first->actionStep = c.step;
        first->motionId = c.step == 1 ? 5830 : 5010;
        first->actionFrame = c.actionFrame;
        first->velocity = c.velocity;
        first->knockFrames = c.knockFrames;
        first->knockSpeed = c.knockSpeed;
        step();
        if (c.frames == 0) {
            EXPECT_EQ(first->actionId, c.action);
            continue;
        }
        ASSERT_EQ(first->actionId, 289);
        EXPECT_EQ(first->motionId, 5810);
        EXPECT_EQ(first->knockFramesTotal, c.frames);
        EXPECT_EQ(first->knockFrames, c.frames);
        EXPECT_FLOAT_EQ(first->knockSpeed, c.speed);
        EXPECT_NEAR(first->knockDirection.x, c.direction.x, REACTION_TOLERANCE);
        EXPECT_NEAR(first->knockDirection.y, c.direction.y, REACTION_TOLERANCE);
    }
}

// A knock-back with a ground bounce falls onto the ground: the bounce pose, its effect and
// sound, and a camera shake of 0.1 that the camera's own steps run out in 26 steps.
TEST_F(ReactionActionTest, TheBounceShakesTheCameraFor26Steps) {
    EventCamera& camera = battle->camera();
    camera.shakeAmplitude = 0.0f;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    SoundRecorder sounds;
    ASSERT_NO_FATAL_FAILURE(lift(*first, 0.05f));
    first->velocity = Vec3{};
    first->enterAction292(10, 0.0f, -1.0f, 0.5f, 0);
    ASSERT_EQ(first->actionId, 292);
    step();
    EXPECT_EQ(first->actionStep, 1);
    EXPECT_EQ(first->motionId, 5830);
    EXPECT_EQ(first->position.y, 0.0f);
    std::vector<std::int32_t> effects;
    for (const RecordedSpawn& spawn : spawns.spawns())
        effects.push_back(spawn.id);
    EXPECT_EQ(effects, std::vector<std::int32_t>{36});
    EXPECT_EQ(sounds.callsOf("playSe").size(), 1u);
    EXPECT_EQ(sounds.texts(), std::vector<std::string>{"playSe(315,0)"});

    // The fixed camera does not shake; in follow mode its steps run the shake out.
    EXPECT_EQ(camera.mode, EventCamera::MODE_FIXED);
    EXPECT_EQ(camera.shakeAmplitude, 0.1f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(camera.shakeDecay), 0x3B7C0FC1u);
    camera.mode = EventCamera::MODE_FOLLOW;
    for (int i = 1; i < 26; ++i) {
        camera.update();
        ASSERT_GT(camera.shakeAmplitude, camera.shakeDecay * 0.5f) << "camera step " << i;
    }
    // The 26th step spends it: only the float rounding of 0.1 is left (below 1e-8), which the
    // next step clears.
    camera.update();
    EXPECT_LT(camera.shakeAmplitude, 1e-8f);
    camera.update();
    EXPECT_EQ(camera.shakeAmplitude, 0.0f);

    // A stronger shake already running is left alone.
    camera.shakeAmplitude = 0.2f;
    camera.shakeDecay = 0.01f;
    first->enterStand();
    ASSERT_NO_FATAL_FAILURE(lift(*first, 0.05f));
    first->enterAction292(10, 0.0f, -1.0f, 0.5f, 0);
    step();
    EXPECT_EQ(first->actionStep, 1);
    EXPECT_EQ(camera.shakeDecay, 0.01f);
}

// Button 1 asks for a quick rise only while downDelay is below 20 and the lying-down time has
// not started to count (downTimer still 16).
TEST_F(ReactionActionTest, HoldingAButtonWhileLyingDownGivesAQuickRiseOnlyBeforeTheTimeCounts) {
    struct Case {
        const char* name;
        std::int16_t delay;
        int releasedSteps; // before button 1 is held
        int heldSteps;
        bool quick;
    };
    const Case cases[] = {
        {"held from the start", 0, 0, 60, true},
        {"held only while the down pose plays", 0, 0, 1, false},
        {"held once the time counts", 0, 8, 60, false},
        {"held through a delay of 19", 19, 0, 60, true},
        {"held only while the delay is 20 or more", 25, 0, 8, false},
        {"held as the delay falls below 20", 25, 0, 14, true},
        {"never held", 0, 0, 0, false},
    };
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->enterStand();
        step();
        sideInput(0).play({});
        sideInput(0).hold(0, c.releasedSteps).hold(REACTION_DEVICE_BUTTON_1, c.heldSteps);
        first->quickRiseFlag = 0;
        first->enterDownWithDelay(c.delay);
        const int lying = stepsIn(*first, 294);
        ASSERT_GT(lying, 0);
        EXPECT_EQ(first->actionId, 297);
        EXPECT_EQ(first->quickRiseFlag, c.quick ? 1 : 0);
        EXPECT_EQ(first->motionId, 5850);
        if (c.quick) {
            EXPECT_EQ(first->userWord, LCharacter::KNOCKDOWN_USER_WORD) << "the white flash";
        }
        // The down pose, the delay, and the 16 counted steps unless a quick rise cut them.
        const int pose = lying - c.delay - (c.quick ? 0 : 16);
        EXPECT_GE(pose, 1);
        EXPECT_LE(pose, 4);
        sideInput(0).play({});
        step();
    }
}

// In training the dummy (side 1, the local player plays side 0) wakes up by the setting: 1
// always quick, 2 quick when the bit lying down drew is 1; the local fighter never by it.
TEST_F(ReactionActionTest, TheTrainingWakeUpSettingFollowsTheRandomBit) {
    state().setPlayType(4);
    state().setLocalSide(0);
    state().training().sharedFlag = 0;
    second->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
    SeededGenerators generators{GeneratorState{}, GeneratorState{}};
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    struct Case {
        const char* name;
        int side;
        std::uint8_t option;
        std::uint8_t dummyControl;
        int quickWhenBitIs; // -1 never, 2 always
    };
    const Case cases[] = {
        {"option 2 by the bit", 1, 2, 0, 1},       {"option 1 always", 1, 1, 0, 2},
        {"option 0 never", 1, 0, 0, -1},           {"not for the local side", 0, 1, 0, -1},
        {"not for a computer dummy", 1, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().training().byteValue = c.option;
        state().training().sharedFlag = c.dummyControl;
        LCharacter& f = c.side == 0 ? *first : *second;
        bool seen[2] = {false, false};
        for (int trial = 0; trial < 8; ++trial) {
            SCOPED_TRACE(trial);
            f.enterStand();
            step();
            f.quickRiseFlag = 0;
            f.enterDown();
            const std::int32_t bit = f.actionCounter();
            seen[bit] = true;
            ASSERT_GT(stepsIn(f, 294), 0);
            const bool quick = c.quickWhenBitIs == 2 || c.quickWhenBitIs == bit;
            EXPECT_EQ(f.quickRiseFlag, quick ? 1 : 0) << "bit " << bit;
        }
        EXPECT_TRUE(seen[0] && seen[1]);
    }
}

// Without hit points 274 and 276 call the round's end every step (the table's entry), and
// lying down ends in the end state: none of them reaches the stand or the rise.
TEST_F(ReactionActionTest, AFighterWithoutHitPointsReachesTheEndStateAndNeverGetsUp) {
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    for (const std::uint16_t action : {std::uint16_t{274}, std::uint16_t{276}}) {
        SCOPED_TRACE(action);
        FighterOperationRecorder operations;
        first->enterStand();
        if (action == 274)
            first->enterAction274();
        else
            first->enterAction276();
        first->hpRecoverLimit = 0;
        for (int i = 0; i < 30; ++i)
            step();
        EXPECT_EQ(first->actionId, action);
        const std::string call = "enterRoundEndState(" + std::to_string(first->handle) + ")";
        std::vector<std::string> roundEnds;
        for (const std::string& made : operations.calls)
            if (made.rfind("enterRoundEndState", 0) == 0)
                roundEnds.push_back(made);
        EXPECT_EQ(roundEnds, std::vector<std::string>(30, call));
        first->hpRecoverLimit = first->hpMax;
        first->enterStand();
    }

    // The end state would finish the fighter; its handler is put aside to watch it stay.
    const ReactionCaseStub endState(CommonActionCase::END_STATE);
    first->hpRecoverLimit = 0;
    first->enterDown();
    bool rose = false;
    for (int i = 0; i < 60; ++i) {
        step();
        rose = rose || first->actionId == 297;
    }
    EXPECT_EQ(first->actionId, 304);
    EXPECT_FALSE(rose);
}

TEST_F(ReactionActionTest, TheWakeUpCountIs20AfterAHopBackOrARise) {
    struct Case {
        const char* name;
        void (*enter)(LCharacter&);
        std::uint16_t action;
        std::uint16_t next;
        float height;
    };
    const Case cases[] = {
        {"287 lands", [](LCharacter& f) { f.enterAction287(); }, 287, 13, 0.0f},
        {"288 lands", [](LCharacter& f) { f.enterAction288(); }, 288, 13, 0.0f},
        {"297 stands", [](LCharacter& f) { f.enterGetUp(); }, 297, 1, 0.0f},
        {"297 in the air falls", [](LCharacter& f) { f.enterGetUpQuick(); }, 297, 12, 1.0f},
    };
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->enterStand();
        first->position = Vec3{-0.5f, 0.0f, 0.0f};
        step();
        if (c.height > 0.0f) {
            ASSERT_NO_FATAL_FAILURE(lift(*first, c.height));
        }
        first->cpuState.hitTimer = 0;
        c.enter(*first);
        ASSERT_EQ(first->actionId, c.action);
        ASSERT_GT(stepsIn(*first, c.action), 0);
        EXPECT_EQ(first->actionId, c.next);
        EXPECT_EQ(first->cpuState.hitTimer, 20);
        EXPECT_GT(first->recoveryGrace, 0);
    }
}

} // namespace reaction_actions_tests
