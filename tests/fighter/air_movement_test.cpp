// The air movement step by step: the jump starts' waits before take-off and their take-off
// speeds, a dash's carried speed through a jump from the pad, the terminal fall speed of the jump
// and of the second jump, the air dashes and their landing recovery, and the landing's sound and
// dust, silent through a fighter's first 30 steps and in the air.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fighter/movement_trajectory_fixture.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace air_movement_tests {

using fighter_phase_fixture::sideInput;
using movement_trajectory_fixture::MotionFrames;
using movement_trajectory_fixture::TrajectoryTest;

namespace {

constexpr float AIR_POSITION_TOLERANCE = 1e-5f;
constexpr float AIR_SPEED_TOLERANCE = 1e-6f;
constexpr float TERMINAL_SPEED = -0.5f;
constexpr float TERMINAL_DAMPING = 0.984375f;
constexpr std::uint16_t JUMP_START_FRAMES = 5; // motion 710

// The jump start, the three air motions and a landing that outlasts every case.
const MotionFrames JUMP_MOTIONS{
    {710, JUMP_START_FRAMES}, {720, 20}, {730, 20}, {740, 20}, {750, 20}};

std::vector<const RecordedSpawn*> spawnsWithId(const SpawnRecorder& spawns, std::int32_t id) {
    std::vector<const RecordedSpawn*> found;
    for (const RecordedSpawn& spawn : spawns.spawns())
        if (spawn.id == id)
            found.push_back(&spawn);
    return found;
}

int landingSounds(const SoundRecorder& sounds) {
    const std::vector<SoundCall> calls = sounds.callsOf("playSe");
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const SoundCall& call) {
        return call.arguments.at(0) == 84;
    }));
}

std::string voiceText(const LCharacter& fighter) {
    return "playCharacterVoice(" + std::to_string(fighter.characterId()) + ",41,0," +
           std::to_string(fighter.handle) + ")";
}

struct JumpCase {
    const char* name;
    void (*enter)(LCharacter&, std::int8_t direction);
    std::uint8_t jumpKind;
    int wait;   // steps between the step that sees the start motion end and the take-off
    bool voice; // voice line 41 with the take-off
    std::int32_t dust;
    // The take-off speed: (jumpSpeedX × xScale, jumpSpeedY × yScale + yOffset), and the share of
    // gravity the first air step takes.
    float xScale;
    float yScale;
    float yOffset;
    float gravityScale;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name;
}

const JumpCase JUMP_CASES[] = {
    {"NormalTakesOffAsItsStartEnds", [](LCharacter& f, std::int8_t d) { f.enterJumpStart(d); }, 0,
     0, false, 28, 1.0f, 1.0f, 0.0f, 1.0f},
    {"FromDashWaitsOneStep", [](LCharacter& f, std::int8_t d) { f.enterJumpStartFromDash(d); }, 1,
     1, true, 28, 1.5f, 1.0f, -0.015f, 1.0f},
    {"HighWaitsSevenSteps", [](LCharacter& f, std::int8_t d) { f.enterHighJumpStart(d); }, 2, 7,
     true, 29, 1.5f, 1.2f, 0.0f, 1.2f},
};

class JumpTakeOffTest : public TrajectoryTest, public ::testing::WithParamInterface<JumpCase> {};

// The start motion of n frames is seen ending on the jump start's step n; the take-off follows
// `wait` steps later, and the first air step (gravity once, then the move) runs in the take-off
// step itself.
TEST_P(JumpTakeOffTest, TakesOffAfterItsWaitWithItsSpeed) {
    const JumpCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin(JUMP_MOTIONS));
    const float x0 = first->position.x;
    SoundRecorder sounds;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    c.enter(*first, 1);
    EXPECT_EQ(first->jumpKind, c.jumpKind);
    const int waiting = JUMP_START_FRAMES + c.wait;
    for (int k = 0; k < waiting; ++k) {
        step();
        SCOPED_TRACE("jump start step " + std::to_string(k));
        ASSERT_EQ(first->actionId, 11);
        EXPECT_EQ(first->position.x, x0);
        EXPECT_EQ(first->position.y, 0.0f);
    }
    EXPECT_TRUE(sounds.calls().empty());
    step();
    ASSERT_EQ(first->actionId, 12);
    EXPECT_EQ(first->motionId, 720);
    const float vx = record.jumpSpeedX * c.xScale;
    const float vy = record.jumpSpeedY * c.yScale + c.yOffset - first->gravity * c.gravityScale;
    EXPECT_NEAR(first->velocity.x, vx, AIR_SPEED_TOLERANCE);
    EXPECT_NEAR(first->velocity.y, vy, AIR_SPEED_TOLERANCE);
    EXPECT_NEAR(first->position.x, x0 + vx, AIR_POSITION_TOLERANCE);
    EXPECT_NEAR(first->position.y, vy, AIR_POSITION_TOLERANCE);
    EXPECT_EQ(first->airActionUsed, 0);

    std::vector<std::string> expected{"playSe(83,0)"};
    if (c.voice)
        expected.push_back(voiceText(*first));
    EXPECT_EQ(sounds.texts(), expected);
    const std::vector<const RecordedSpawn*> dust = spawnsWithId(spawns, c.dust);
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_NEAR(dust[0]->effect.position.x, x0, AIR_POSITION_TOLERANCE);
    EXPECT_FLOAT_EQ(dust[0]->effect.position.y, -0.1f);
    const std::vector<const RecordedSpawn*> ring = spawnsWithId(spawns, 27);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0]->effect.attachHandle, first->handle);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JumpTakeOffTest, ::testing::ValuesIn(JUMP_CASES),
                         [](const ::testing::TestParamInfo<JumpCase>& info) {
                             return std::string(info.param.name);
                         });

class AirTrajectoryTest : public TrajectoryTest {
protected:
    // Steps until the fighter leaves the jump start; answers the steps taken (0 when it never
    // does within 40).
    int stepsToTakeOff() {
        for (int k = 1; k <= 40; ++k) {
            step();
            if (first->actionId != 11)
                return k;
        }
        return 0;
    }
};

// The speed a unit's move gives the dash in carryVelocity survives a jump started from the dash
// by holding up: the take-off's action change feeds it into the slide (× 0.95, the slide being
// stopped every step of the jump start), and the take-off flies with the slide.
TEST_F(AirTrajectoryTest, JumpFromADashKeepsTheDashsCarry) {
    MotionFrames motions = JUMP_MOTIONS;
    motions.insert({{510, 3}, {520, 6}, {521, 30}, {530, 5}, {540, 4}});
    ASSERT_NO_FATAL_FAILURE(begin(motions));
    ASSERT_EQ(record.dashKind, 4u);
    first->enterForwardDash();
    steps(12);
    ASSERT_EQ(first->motionId, 521); // the part of the dash that a jump may cancel
    constexpr float CARRY = 0.04f;
    first->carryVelocity = Vec3{CARRY, 0.0f, 0.0f};
    sideInput(0).hold(CommandInput::DIRECTION_UP, 1);
    step();
    ASSERT_EQ(first->actionId, 11);
    EXPECT_EQ(first->jumpKind, 1);
    EXPECT_EQ(first->carryVelocity.x, CARRY);
    EXPECT_EQ(stepsToTakeOff(), JUMP_START_FRAMES + 1);
    ASSERT_EQ(first->actionId, 12);
    EXPECT_NEAR(first->velocity.x, CARRY * 0.95f, AIR_SPEED_TOLERANCE);
    EXPECT_EQ(first->carryVelocity.x, 0.0f);
}

TEST_F(AirTrajectoryTest, JumpFromStandLosesTheCarry) {
    ASSERT_NO_FATAL_FAILURE(begin(JUMP_MOTIONS));
    first->carryVelocity = Vec3{0.04f, 0.0f, 0.0f};
    sideInput(0).hold(CommandInput::DIRECTION_UP, 1);
    step();
    ASSERT_EQ(first->actionId, 11);
    EXPECT_EQ(first->jumpKind, 0);
    EXPECT_EQ(first->carryVelocity.x, 0.0f);
    EXPECT_EQ(stepsToTakeOff(), JUMP_START_FRAMES);
    ASSERT_EQ(first->actionId, 12);
    EXPECT_EQ(first->velocity.x, 0.0f); // straight up: no direction held, nothing carried
}

struct TerminalCase {
    const char* name;
    void (*enter)(LCharacter&);
    std::uint16_t action;
    bool movesUnclamped; // the step moves before the terminal speed holds the velocity
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
    *os << c.name;
}

const TerminalCase TERMINAL_CASES[] = {
    {"JumpMovesByTheTerminalSpeed", [](LCharacter& f) { f.enterFall(); }, 12, false},
    {"SecondJumpMovesUnclampedFirst", [](LCharacter& f) { f.enterAction15Falling(); }, 15, true},
};

class TerminalSpeedTest : public TrajectoryTest,
                          public ::testing::WithParamInterface<TerminalCase> {};

// The first step whose gravity takes the fall below -0.5: the velocity is held at -0.5 with z
// cleared and x damped in both actions, but only action 12 moves by the held velocity.
TEST_P(TerminalSpeedTest, FirstStepBelowTheTerminalSpeed) {
    const TerminalCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin(JUMP_MOTIONS));
    first->position = Vec3{-0.5f, 3.0f, 0.0f};
    c.enter(*first);
    first->jumpKind = 0;
    const float g = first->gravity;
    const Vec3 start{0.02f, TERMINAL_SPEED + g * 0.5f, 0.01f};
    first->velocity = start;
    step();
    ASSERT_EQ(first->actionId, c.action);
    const float unclampedY = start.y - g;
    ASSERT_LT(unclampedY, TERMINAL_SPEED);
    EXPECT_NEAR(first->velocity.x, start.x * TERMINAL_DAMPING, AIR_SPEED_TOLERANCE);
    EXPECT_EQ(first->velocity.y, TERMINAL_SPEED);
    EXPECT_EQ(first->velocity.z, 0.0f);
    const Vec3 moved{c.movesUnclamped ? start.x : start.x * TERMINAL_DAMPING,
                     c.movesUnclamped ? unclampedY : TERMINAL_SPEED, 0.0f};
    EXPECT_NEAR(first->position.x, -0.5f + moved.x, AIR_POSITION_TOLERANCE);
    EXPECT_NEAR(first->position.y, 3.0f + moved.y, AIR_POSITION_TOLERANCE);
    EXPECT_EQ(first->position.z, 0.0f); // the fall moves x and y only
}

INSTANTIATE_TEST_SUITE_P(Actions, TerminalSpeedTest, ::testing::ValuesIn(TERMINAL_CASES),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                             return std::string(info.param.name);
                         });

constexpr int AIR_DASH_RUN = 6;
constexpr int AIR_DASH_GLIDE = 12;

const MotionFrames AIR_DASH_MOTIONS{{720, 20}, {730, 20}, {740, 20}, {750, 20},
                                    {960, 4},  {961, 20}, {970, 20}};

struct AirDashCase {
    const char* name;
    void (*enter)(LCharacter&);
    std::uint16_t action;
    std::uint16_t runMotion;
    std::uint16_t glideMotion;
    float share; // of dashSpeed, toward the facing
    float rise;  // the vertical speed the dash keeps
    bool effectFacesLeft;
};

void PrintTo(const AirDashCase& c, std::ostream* os) {
    *os << c.name;
}

const AirDashCase AIR_DASH_CASES[] = {
    {"Forward", [](LCharacter& f) { f.enterAction16(); }, 16, 960, 961, 0.9f, 0.014f, false},
    {"Back", [](LCharacter& f) { f.enterAction17(); }, 17, 970, 970, -0.7f, 0.012f, true},
};

class AirDashTest : public TrajectoryTest, public ::testing::WithParamInterface<AirDashCase> {};

// Six steps gain a sixth of the target speed each, twelve glide at it, and the dash rises by its
// entry speed throughout; the airborne end falls in action 15, whose first step runs in the
// dash's last.
TEST_P(AirDashTest, Lasts6And12StepsWithoutFalling) {
    const AirDashCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin(AIR_DASH_MOTIONS));
    SoundRecorder sounds;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    const Vec3 start = first->position;
    c.enter(*first);
    EXPECT_EQ(first->airActionUsed, 1);
    const float target = record.dashSpeed * c.share;
    float v = 0.0f;
    float x = start.x;
    float y = start.y;
    for (int k = 0; k < AIR_DASH_RUN + AIR_DASH_GLIDE - 1; ++k) {
        if (k < AIR_DASH_RUN) {
            v += target / 6.0f;
            if (std::fabs(v) > std::fabs(target))
                v = target;
        }
        x += v;
        y += c.rise;
        step();
        SCOPED_TRACE("air dash step " + std::to_string(k));
        ASSERT_EQ(first->actionId, c.action);
        EXPECT_EQ(first->motionId, k < AIR_DASH_RUN - 1 ? c.runMotion : c.glideMotion);
        EXPECT_NEAR(first->velocity.x, v, AIR_SPEED_TOLERANCE);
        EXPECT_EQ(first->velocity.y, c.rise);
        EXPECT_NEAR(first->position.x, x, AIR_POSITION_TOLERANCE);
        EXPECT_NEAR(first->position.y, y, AIR_POSITION_TOLERANCE);
    }
    step();
    ASSERT_EQ(first->actionId, 15);
    const float fall = c.rise - first->gravity;
    EXPECT_NEAR(first->velocity.y, fall, AIR_SPEED_TOLERANCE);
    EXPECT_NEAR(first->position.x, x + v + v, AIR_POSITION_TOLERANCE);
    EXPECT_NEAR(first->position.y, y + c.rise + fall, AIR_POSITION_TOLERANCE);

    EXPECT_EQ(sounds.texts(), std::vector<std::string>{"playSe(82,0)"});
    const std::vector<const RecordedSpawn*> streak = spawnsWithId(spawns, 34);
    ASSERT_EQ(streak.size(), 1u);
    EXPECT_NEAR(streak[0]->effect.position.x, start.x, AIR_POSITION_TOLERANCE);
    EXPECT_NEAR(streak[0]->effect.position.y, start.y + record.height * 0.5f,
                AIR_POSITION_TOLERANCE);
    EXPECT_EQ(streak[0]->effect.facingLeft, c.effectFacesLeft ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, AirDashTest, ::testing::ValuesIn(AIR_DASH_CASES),
                         [](const ::testing::TestParamInfo<AirDashCase>& info) {
                             return std::string(info.param.name);
                         });

struct RecoveryCase {
    const char* name;
    std::uint16_t landingFrames;
    std::uint16_t motionWhileRecovering; // after the landing step's next one
};

void PrintTo(const RecoveryCase& c, std::ostream* os) {
    *os << c.name;
}

const RecoveryCase RECOVERY_CASES[] = {
    {"LandingMotionOutlastsTheRecovery", 20, 750},
    {"LandingMotionEndsFirst", 1, 110},
};

class AirDashRecoveryTest : public TrajectoryTest,
                            public ::testing::WithParamInterface<RecoveryCase> {};

// A unit's air dash aimed down (its vertical speed made negative after the entry) meets the
// ground before it ends: the end enters the landing recovery of 4, counted once in the landing
// step itself, and the fighter stands on the step the count reaches 0, whether or not the
// landing motion has ended.
TEST_P(AirDashRecoveryTest, GroundedEndRecoversFor4Steps) {
    const RecoveryCase& c = GetParam();
    MotionFrames motions = AIR_DASH_MOTIONS;
    motions[750] = c.landingFrames;
    ASSERT_NO_FATAL_FAILURE(begin(motions));
    first->position.y = 0.1f;
    first->enterAction16();
    first->velocity.y = -0.02f;
    steps(AIR_DASH_RUN + AIR_DASH_GLIDE - 1);
    ASSERT_EQ(first->actionId, 16);
    EXPECT_EQ(first->position.y, 0.0f);
    step();
    ASSERT_EQ(first->actionId, 14);
    EXPECT_EQ(first->motionId, 750);
    EXPECT_EQ(first->landingRecovery, 3);
    EXPECT_EQ(first->velocity.y, 0.0f);
    for (const std::int16_t left : {2, 1}) {
        step();
        SCOPED_TRACE("recovery " + std::to_string(left));
        ASSERT_EQ(first->actionId, 14);
        EXPECT_EQ(first->landingRecovery, left);
        EXPECT_EQ(first->motionId, c.motionWhileRecovering);
    }
    step();
    EXPECT_EQ(first->actionId, 1);
}

INSTANTIATE_TEST_SUITE_P(LandingMotions, AirDashRecoveryTest, ::testing::ValuesIn(RECOVERY_CASES),
                         [](const ::testing::TestParamInfo<RecoveryCase>& info) {
                             return std::string(info.param.name);
                         });

// Both landings sound and raise dust only when grounded and from battleFrames 30 on; the plain
// landing finds the ground itself, the recovery landing trusts the grounded bit it is given.
TEST_F(AirTrajectoryTest, LandingSoundAndDustNeedGroundAndThirtySteps) {
    ASSERT_NO_FATAL_FAILURE(begin(JUMP_MOTIONS));
    struct Case {
        const char* name;
        bool withRecovery;
        std::int16_t battleFrames;
        bool airborne;
        bool sounds;
    };
    const Case cases[] = {
        {"landing at 29", false, 29, false, false},
        {"landing at 30", false, 30, false, true},
        {"landing in the air", false, 30, true, false},
        {"recovery landing at 29", true, 29, false, false},
        {"recovery landing at 30", true, 30, false, true},
        {"recovery landing in the air", true, 30, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->position = Vec3{-0.25f, c.airborne ? 1.0f : 0.0f, 0.0f};
        LCharacter::applyStageCollision(first);
        ASSERT_EQ((first->contactFlags & LMove::CONTACT_GROUNDED) == 0, c.airborne);
        first->battleFrames = c.battleFrames;
        SoundRecorder sounds;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        if (c.withRecovery)
            first->enterLandingWithRecovery(4);
        else
            first->enterLanding();
        EXPECT_EQ(first->actionId, c.withRecovery ? 14 : 13);
        EXPECT_EQ(landingSounds(sounds), c.sounds ? 1 : 0);
        const std::vector<const RecordedSpawn*> dust = spawnsWithId(spawns, 23);
        ASSERT_EQ(dust.size(), c.sounds ? 1u : 0u);
        if (c.sounds) {
            EXPECT_EQ(dust[0]->call, SpawnCall::EFFECT_AT);
            EXPECT_NEAR(dust[0]->effect.position.x, -0.25f, AIR_POSITION_TOLERANCE);
            EXPECT_EQ(dust[0]->effect.position.y, 0.0f);
        }
    }
}

// The same rule over a fighter's life: the drop into the battle lands silently, a jump after the
// first 30 steps lands with one sound and one dust.
TEST_F(AirTrajectoryTest, FirstLandingOfABattleIsSilent) {
    ASSERT_NO_FATAL_FAILURE(begin(JUMP_MOTIONS));
    SoundRecorder sounds;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    first->position.y = 0.6f;
    first->enterFall();
    int taken = 0;
    while (first->actionId != 13 && taken < 40) {
        step();
        ++taken;
    }
    ASSERT_EQ(first->actionId, 13);
    EXPECT_LT(first->battleFrames, 30);
    EXPECT_EQ(landingSounds(sounds), 0);
    EXPECT_TRUE(spawnsWithId(spawns, 23).empty());

    for (taken = 0; (first->battleFrames < 30 || first->actionId != 1) && taken < 60; ++taken)
        step();
    ASSERT_EQ(first->actionId, 1);
    ASSERT_GE(first->battleFrames, 30);
    first->enterJumpStart(0);
    taken = 0;
    while (first->actionId != 13 && taken < 80) {
        step();
        ++taken;
    }
    ASSERT_EQ(first->actionId, 13);
    EXPECT_EQ(landingSounds(sounds), 1);
    EXPECT_EQ(spawnsWithId(spawns, 23).size(), 1u);
}

} // namespace

} // namespace air_movement_tests
