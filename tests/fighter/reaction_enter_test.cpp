// The enter operations of the guard and hit-reaction actions: the action, motion, velocity and
// stance each leaves, the stun, speed (scaled by knockScale), direction and delay it stores,
// the knock-back flights with the straight-down case of a downward hit on the ground, the
// bounce off what the stage collision touched, the effects they spawn, the held actions' escape
// rules and the lying-down action's random bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/spawn_recorder.h"

namespace reaction_enter_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;

namespace {

// Being other than 1, the scale shows up in each stored speed: a factor of 0.4 has to come out as
// 0.6, and one of 0.2 as 0.3.
constexpr float KNOCK_SCALE = 1.5f;
// Expected effect heights depend on this value: the held effect appears half a body up, at y = 1
// for a fighter at y = 0 and at 1.25 for one at 0.25. Changing it means changing those expected
// texts as well.
constexpr float BODY_HEIGHT = 2.0f;
// An absolute margin per component, a few float steps wide for values near 1. It absorbs the
// rounding of normalised directions and halved velocities.
constexpr float TOLERANCE = 1e-6f;
// What every case starts from: the fighter standing at x = -0.5 and moving.
constexpr Vec3 START_VELOCITY{0.3f, 0.2f, 0.1f};
// No case in the table expects this direction, so a case that states a direction fails if the
// enter operation leaves knockDirection as it was.
constexpr Vec3 START_DIRECTION{0.5f, 0.5f, 0.5f};
const float HALF_SQRT2 = std::sqrt(0.5f);

// The action word is an integer that carries the bits of a float, so the bits are reinterpreted
// rather than converted. A stored 1.0 is the word 0x3f800000, which an ordinary conversion would
// turn into 1065353216.
float storedSpeed(const LCharacter& fighter) {
    return std::bit_cast<float>(fighter.actionSpeed());
}

// The checks are non-fatal, so a wrong vector reports each bad component in one run, labelled with
// the name passed in.
void expectVec3(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE) << what << ".x";
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE) << what << ".y";
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE) << what << ".z";
}

// Only the height changes; contactFlags keeps the CONTACT_GROUNDED that startCase wrote. The cases
// arranged with this still expect the results of a fighter in the air.
void inTheAir(LCharacter& fighter) {
    fighter.position.y = 1.0f;
}

} // namespace

// The pair after their first step, neither starting anything on its own; the first fighter
// reads a copy of its asset record 2.0 high, with knock-back scale 1.5.
class ReactionEnterTest : public FighterPhaseTest {
protected:
    // The order matters here: the pair must exist and have taken a step before anything is read
    // through the pointers, and the hook must be saved before startCase runs. A failed spawn stops
    // the setup at once instead of going on to use the fighters.
    void SetUp() override {
        FighterPhaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(spawnPair());
        step();
        // A fighter that is not in action 1 after its first step ends the setup here, because
        // startCase writes its values over that standing state.
        ASSERT_EQ(first->actionId, 1);
        holdAction(*first);
        holdAction(*second);
        // The record is copied before the pointer is turned to the copy, so the height can be
        // changed without altering the asset record that the fighter was spawned with.
        record = *first->assetRecord;
        record.height = BODY_HEIGHT;
        first->assetRecord = &record;
        // startCase writes this saved value back into the hook, so saving it after the call would
        // leave the fighter with a null hook.
        savedStageCollision = first->hooks.onStageCollision;
        startCase();
    }

    // Standing in action 1, motion 110, facing right, moving at START_VELOCITY, with words and
    // counters that a case can see being written.
    void startCase() {
        // The loop tests call this again at the top of each round because one fighter serves all
        // of their rounds. A field that a new case changes has to be reset here too, or its value
        // carries over into the next round. Only the first fighter is reset; tests that use the
        // second set its fields themselves.
        LCharacter& f = *first;
        f.actionId = 1;
        f.motionId = 110;
        f.actionStep = 3;
        f.position = Vec3{-0.5f, 0.0f, 0.0f};
        f.velocity = START_VELOCITY;
        f.knockDirection = START_DIRECTION;
        f.contactFlags = LMove::CONTACT_GROUNDED;
        f.facingFlags = 0;
        f.guardStance = 0;
        f.hitType = 0;
        f.hitFlags = 0;
        f.knockScale = KNOCK_SCALE;
        // Bits 0x20 and 0x40 start set and 0x08 starts clear. That lets the case for action 291
        // see the first two being cleared, and the finishing-hit cases see 0x08 being set.
        f.hitStateFlags = 0xf0;
        // The value 7 marks a word as untouched. Action 283 expects counter 7 and argument 0,
        // meaning that it leaves the first and writes the second.
        for (std::int32_t& word : f.actionWords)
            word = 7;
        f.knockFrames = 0;
        f.knockFramesTotal = 0;
        f.knockSpeed = 0.0f;
        f.downTimer = 0;
        // Starting from 5 makes both outcomes visible: a plain lie-down has to write 0 here, and
        // one with a delay has to write its own number.
        f.downDelay = 5;
        f.downHitMark = 0;
        f.refillDelay = 0;
        // The cases look at the hold bits through the mask 0x38, which is 0x08, 0x10 and 0x20
        // together. All three start set, so an expected 0 proves that they were cleared, and an
        // expected 0x08 that the other two were.
        f.throwHoldFlags = 0x01 | 0x02 | 0x08 | 0x10 | 0x20;
        f.thrownBy = 0;
        f.escapeEffect = 0;
        // The bounce test replaces this hook in its rounds, so each new start puts the original
        // back.
        f.hooks.onStageCollision = savedStageCollision;
    }

    // The setup is built from its defaults with only the play type changed. It has to be applied
    // before the enter call, since the straight-down cases expect a refillDelay of 150 under play
    // type 4 and 0 under play type 3.
    void setPlayType(std::int32_t playType) {
        BattleGameSetup setup;
        setup.playType = playType;
        applyBattleGameSetup(state(), setup);
    }

    // From SetUp on, the first fighter's assetRecord points at this member, so it belongs to the
    // fixture and not to a local variable that would be gone when the test body runs.
    CharacterAssetRecord record;
    LCharacter::StageCollisionHook savedStageCollision = nullptr;
};

// One row of the table: arrange alters the start state, enter calls the operation under test, and
// the rest is what must hold afterwards. Action, motion and velocity are compared in every case,
// while an optional is compared only if the row fills it. Designated initialisers must follow the
// declaration order, so moving a member means reordering the rows that name it.
struct EnterCase {
    const char* name;
    void (*arrange)(LCharacter&);
    void (*enter)(LCharacter&);
    std::uint16_t action;
    std::uint16_t motion;
    // A row that leaves this out demands that the velocity is unchanged, not that it goes
    // unchecked. A fighter that must stop needs an explicit empty value, which is the zero vector.
    Vec3 velocity = START_VELOCITY;
    std::optional<std::uint8_t> stance = std::nullopt;
    std::optional<std::int32_t> counter = std::nullopt; // actionCounter
    std::optional<std::int32_t> arg = std::nullopt;     // actionArg
    std::optional<float> speed = std::nullopt;          // actionSpeed as a float
    std::optional<std::int32_t> delay = std::nullopt;   // actionDelay
    std::optional<Vec3> direction = std::nullopt;       // knockDirection
    std::optional<std::int16_t> knockFrames = std::nullopt;
    std::optional<float> knockSpeed = std::nullopt;
    // Without this flag the case runs under play type 3.
    bool training = false;                      // play type 4 for the case
    // Unlike arrange and enter, this may stay null; the test looks before it calls it.
    void (*check)(const LCharacter&) = nullptr; // anything else the case sets
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as EnterCase. A failing case then prints its name instead of a dump of the bytes
// of the struct.
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

// The tests call arrange without a null check, so a case that needs no change passes this empty
// function.
void keepStart(LCharacter&) {}

// Each row states what its operation writes and also what it must leave alone. An expected motion
// of 110, for instance, is the start motion, so it says that the operation keeps the running
// motion.
const EnterCase ENTER_CASES[] = {
    // Guard.
    {.name = "StandGuard",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterStandGuard(); },
     .action = 256,
     .motion = 4010,
     .velocity = {},
     .stance = 1},
    {.name = "StandGuardHoldKeepsTheXPush",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterStandGuardHold(); },
     .action = 257,
     .motion = 4020,
     .velocity = {0.3f, 0.0f, 0.0f},
     .stance = 1,
     .delay = 0,
     .check = [](const LCharacter& f) { EXPECT_EQ(f.actionAccel(), 0); }},
    {.name = "CrouchGuard",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterCrouchGuard(); },
     .action = 259,
     .motion = 4110,
     .velocity = {},
     .stance = 2},
    {.name = "CrouchGuardHoldKeepsTheXPush",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterCrouchGuardHold(); },
     .action = 260,
     .motion = 4120,
     .velocity = {0.3f, 0.0f, 0.0f},
     .stance = 2,
     .delay = 0,
     .check = [](const LCharacter& f) { EXPECT_EQ(f.actionAccel(), 0); }},
    {.name = "AirGuardStopsOnlyTheDepth",
     .arrange = &inTheAir,
     .enter = [](LCharacter& f) { f.enterAirGuard(); },
     .action = 263,
     .motion = 4220,
     .velocity = {0.3f, 0.2f, 0.0f},
     .stance = 3},
    // Guard stun: 20 frames, push factor 0.4, direction -3, delay 3, unless a case says.
    {.name = "GuardStunFromTheStandingGuard",
     .arrange = [](LCharacter& f) { f.motionId = 4010; },
     .enter = [](LCharacter& f) { f.enterGuardStun(20, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 4030,
     .stance = 1,
     .counter = 20,
     .arg = 20,
     .speed = 0.4f * KNOCK_SCALE,
     .delay = 3,
     .direction = Vec3{-1.0f, 0.0f, 0.0f},
     .check = [](const LCharacter& f) { EXPECT_TRUE(f.hitFlags & 0x01); }},
    {.name = "GuardStunFromTheStandingHold",
     .arrange = [](LCharacter& f) { f.motionId = 4020; },
     .enter = [](LCharacter& f) { f.enterGuardStun(20, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 4030,
     .stance = 1},
    {.name = "GuardStunReenteredStandingKeeps4035",
     .arrange =
         [](LCharacter& f) {
             // The stance is set to 2 on purpose. The expected stance 1 can then only come from
             // the standing motion 4035, not from a value that was merely kept.
             f.motionId = 4035;
             f.guardStance = 2;
         },
     .enter = [](LCharacter& f) { f.enterGuardStun(20, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 4035,
     .stance = 1},
    {.name = "GuardStunFromTheCrouchingHold",
     .arrange = [](LCharacter& f) { f.motionId = 4120; },
     .enter = [](LCharacter& f) { f.enterGuardStun(20, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 4130,
     .stance = 2},
    {.name = "GuardStunReenteredCrouchingKeeps4135",
     .arrange = [](LCharacter& f) { f.motionId = 4135; },
     .enter = [](LCharacter& f) { f.enterGuardStun(20, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 4135,
     .stance = 2},
    {.name = "GuardStunKeepsAnotherMotionAndStance",
     .arrange = [](LCharacter& f) { f.guardStance = 2; },
     .enter = [](LCharacter& f) { f.enterGuardStun(20, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 110,
     .stance = 2},
    {.name = "GuardStunInTheAirPushesAlongTheDiagonal",
     .arrange =
         [](LCharacter& f) {
             // Up in the air the expected push has a downward part as well: the unit vector of
             // (-1, -1) is -0.7071 on both axes. The size of the -3 passed in does not count, only
             // its sign, and the start velocity is not added in.
             inTheAir(f);
             f.motionId = 4220;
         },
     .enter = [](LCharacter& f) { f.enterGuardStun(20, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 4230,
     .stance = 3,
     .direction = Vec3{-HALF_SQRT2, -HALF_SQRT2, 0.0f}},
    {.name = "GuardStunOfNoFramesLastsOne",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterGuardStun(0, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 110,
     .counter = 1,
     .arg = 1},
    {.name = "GuardStunOfNegativeFramesLastsOne",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterGuardStun(-5, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 110,
     .counter = 1},
    {.name = "GuardStunIsHeldTo100Frames",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterGuardStun(150, 0.4f, -3.0f, 3); },
     .action = 269,
     .motion = 110,
     .counter = 100,
     .arg = 100},
    {.name = "GuardStunWithoutDirectionKeepsZero",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterGuardStun(10, 0.4f, 0.0f, 0); },
     .action = 269,
     .motion = 110,
     .delay = 0,
     .direction = Vec3{}},
    // Ground hits: speed factor 0.2.
    {.name = "Action273OfNoFramesLastsOne",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction273(0, 2.0f, 0.2f); },
     .action = 273,
     .motion = 5010,
     .counter = 1,
     .arg = 1,
     .speed = 0.2f * KNOCK_SCALE,
     .direction = Vec3{1.0f, 0.0f, 0.0f},
     .check =
         [](const LCharacter& f) {
             // hitFlags starts at 0, so bit 0x01 must have been set by the operation. Bit 0x08 of
             // hitStateFlags stays clear because hitType is 0 here; the same operation sets it
             // when hitType is 2.
             EXPECT_TRUE(f.hitFlags & 0x01);
             EXPECT_FALSE(f.hitStateFlags & 0x08);
         }},
    {.name = "Action273Of20Frames",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction273(20, -0.5f, 0.2f); },
     .action = 273,
     .motion = 5010,
     .counter = 20,
     .direction = Vec3{-1.0f, 0.0f, 0.0f}},
    {.name = "Action273Of21FramesStaggersLong",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction273(21, -0.5f, 0.2f); },
     .action = 273,
     .motion = 5210,
     .counter = 21},
    {.name = "Action273MarksAFinishingHit",
     .arrange = [](LCharacter& f) { f.hitType = 2; },
     .enter = [](LCharacter& f) { f.enterAction273(10, -0.5f, 0.2f); },
     .action = 273,
     .motion = 5010,
     .check = [](const LCharacter& f) { EXPECT_TRUE(f.hitStateFlags & 0x08); }},
    {.name = "Action275AlwaysCrouches",
     .arrange = [](LCharacter& f) { f.hitType = 2; },
     .enter = [](LCharacter& f) { f.enterAction275(-3, -0.5f, 0.2f); },
     .action = 275,
     .motion = 5310,
     .counter = 1,
     .arg = 1,
     .speed = 0.2f * KNOCK_SCALE,
     .direction = Vec3{-1.0f, 0.0f, 0.0f},
     .check = [](const LCharacter& f) { EXPECT_TRUE(f.hitStateFlags & 0x08); }},
    {.name = "Action274After5010",
     .arrange = [](LCharacter& f) { f.motionId = 5010; },
     .enter = [](LCharacter& f) { f.enterAction274(); },
     .action = 274,
     .motion = 5020,
     .velocity = {}},
    {.name = "Action274After5110",
     .arrange = [](LCharacter& f) { f.motionId = 5110; },
     .enter = [](LCharacter& f) { f.enterAction274(); },
     .action = 274,
     .motion = 5120,
     .velocity = {}},
    {.name = "Action274After5210",
     .arrange = [](LCharacter& f) { f.motionId = 5210; },
     .enter = [](LCharacter& f) { f.enterAction274(); },
     .action = 274,
     .motion = 5220,
     .velocity = {}},
    {.name = "Action274KeepsAnotherMotion",
     .arrange = [](LCharacter& f) { f.motionId = 5310; },
     .enter = [](LCharacter& f) { f.enterAction274(); },
     .action = 274,
     .motion = 5310,
     .velocity = {}},
    {.name = "Action276After5310",
     .arrange = [](LCharacter& f) { f.motionId = 5310; },
     .enter = [](LCharacter& f) { f.enterAction276(); },
     .action = 276,
     .motion = 5320,
     .velocity = {}},
    {.name = "Action276KeepsAnotherMotion",
     .arrange = [](LCharacter& f) { f.motionId = 5010; },
     .enter = [](LCharacter& f) { f.enterAction276(); },
     .action = 276,
     .motion = 5010,
     .velocity = {}},
    {.name = "Action278",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction278(30); },
     .action = 278,
     .motion = 5010,
     .counter = 30,
     .check = [](const LCharacter& f) { EXPECT_TRUE(f.hitFlags & 0x01); }},
    {.name = "Action279Stops",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction279(30); },
     .action = 279,
     .motion = 5010,
     .velocity = {},
     .counter = 30,
     .check = [](const LCharacter& f) { EXPECT_TRUE(f.hitFlags & 0x01); }},
    {.name = "Action282",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction282(12); },
     .action = 282,
     .motion = 5010,
     .counter = 12,
     .check = [](const LCharacter& f) { EXPECT_TRUE(f.hitFlags & 0x01); }},
    {.name = "Action283",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction283(); },
     .action = 283,
     .motion = 5510,
     .velocity = {},
     .counter = 7,
     .arg = 0},
    {.name = "Action284",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction284(); },
     .action = 284,
     .motion = 5610,
     .velocity = {},
     .counter = 0,
     .arg = 0},
    {.name = "Action287HopsBackFacingRight",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction287(); },
     .action = 287,
     .motion = 5710,
     .velocity = {-0.04f, 0.08f, 0.0f}},
    {.name = "Action287HopsBackFacingLeft",
     .arrange = [](LCharacter& f) { f.facingFlags = LCharacter::FACING_LEFT | 0x02; },
     .enter = [](LCharacter& f) { f.enterAction287(); },
     .action = 287,
     .motion = 5710,
     .velocity = {0.04f, 0.08f, 0.0f}},
    {.name = "Action288KeepsTheMotionRunning",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction288(); },
     .action = 288,
     .motion = 110,
     .velocity = {-0.15f, 0.1f, 0.0f}},
    // The wanted facing (0x02) is left: the repelled fighter turns first, then flies back.
    {.name = "Action288TurnsBeforeItFliesBack",
     .arrange = [](LCharacter& f) { f.facingFlags = 0x02; },
     .enter = [](LCharacter& f) { f.enterAction288(); },
     .action = 288,
     .motion = 110,
     .velocity = {0.15f, 0.1f, 0.0f},
     .check = [](const LCharacter& f) { EXPECT_TRUE(f.facingFlags & LCharacter::FACING_LEFT); }},
    // Airborne hits: 10 frames, speed factor 0.4.
    {.name = "Action289UpFromTheGround",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction289(10, 0.5f, 0.5f, 0.4f); },
     .action = 289,
     .motion = 5810,
     .direction = Vec3{HALF_SQRT2, HALF_SQRT2, 0.0f},
     .knockFrames = 10,
     .knockSpeed = 0.4f * KNOCK_SCALE,
     .check =
         [](const LCharacter& f) {
             // Both frame fields start at 0 and must take the full length of the flight. The
             // direction (0.5, 0.5) is divided by its length 0.7071, so its size has no effect on
             // the stored vector.
             EXPECT_EQ(f.knockFramesTotal, 10);
             EXPECT_FALSE(f.hitStateFlags & 0x08);
         }},
    {.name = "Action289OfNoFramesFliesOne",
     .arrange = [](LCharacter& f) { f.hitType = 2; },
     .enter = [](LCharacter& f) { f.enterAction289(0, 0.5f, 0.5f, 0.4f); },
     .action = 289,
     .motion = 5810,
     .knockFrames = 1,
     .check =
         [](const LCharacter& f) {
             // A request for 0 frames is raised to 1 in the total as well as in the remaining
             // count, so the two fields agree.
             EXPECT_EQ(f.knockFramesTotal, 1);
             EXPECT_TRUE(f.hitStateFlags & 0x08);
         }},
    // In the air the current velocity adds to the unit direction.
    {.name = "Action289DownInTheAir",
     .arrange = &inTheAir,
     .enter = [](LCharacter& f) { f.enterAction289(10, 0.5f, -0.5f, 0.4f); },
     .action = 289,
     .motion = 5820,
     .direction = Vec3{HALF_SQRT2 + 0.3f, -HALF_SQRT2 + 0.2f, 0.0f},
     .knockFrames = 10},
    {.name = "Action289DownOnTheGroundLiesStraightDown",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction289(10, 0.5f, -0.5f, 0.4f); },
     .action = 294,
     .motion = 5860,
     .velocity = {},
     .knockFrames = 0,
     .check =
         [](const LCharacter& f) {
             // A downward hit at height 0 in motion 110 skips the flight: the fighter goes
             // straight to lying action 294 with knockFrames still 0. The same hit taken in motion
             // 5830 flies on in action 289, as the next case shows. The delay has to drop from its
             // start value 5 to 0.
             EXPECT_EQ(f.downTimer, 16);
             EXPECT_EQ(f.downDelay, 0);
             EXPECT_EQ(f.refillDelay, 0) << "outside training";
         }},
    {.name = "Action289DownOnTheGroundInAFlightFliesOn",
     .arrange = [](LCharacter& f) { f.motionId = 5830; },
     .enter = [](LCharacter& f) { f.enterAction289(10, 0.5f, -0.5f, 0.4f); },
     .action = 289,
     .motion = 5820,
     .direction = Vec3{HALF_SQRT2, -HALF_SQRT2, 0.0f},
     .knockFrames = 10},
    {.name = "Action290DownOnTheGroundLiesWithTheDelay",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction290(10, 0.5f, -0.5f, 0.4f, 40); },
     .action = 294,
     .motion = 5860,
     .velocity = {},
     .training = true,
     .check =
         [](const LCharacter& f) {
             // The last argument, 40, reaches downDelay even though the fighter never flies. The
             // case runs under play type 4, which is where the refillDelay of 150 comes from.
             EXPECT_EQ(f.downDelay, 40);
             EXPECT_EQ(f.refillDelay, 150) << "in training";
         }},
    {.name = "Action290KeepsTheDelayForTheLanding",
     .arrange = [](LCharacter& f) { f.hitType = 2; },
     .enter = [](LCharacter& f) { f.enterAction290(10, 0.5f, 0.5f, 0.4f, 40); },
     .action = 290,
     .motion = 5810,
     .direction = Vec3{HALF_SQRT2, HALF_SQRT2, 0.0f},
     .knockFrames = 10,
     .knockSpeed = 0.4f * KNOCK_SCALE,
     .check =
         [](const LCharacter& f) {
             // The fighter is still in flight, yet the delay is stored already. hitType is 2, the
             // value that makes action 289 set bit 0x08, so the clear bit here is a real
             // difference between the two actions.
             EXPECT_EQ(f.downDelay, 40);
             EXPECT_FALSE(f.hitStateFlags & 0x08) << "no finishing mark";
         }},
    {.name = "Action291CannotBeHitOrThrown",
     .arrange = [](LCharacter& f) { f.hitType = 2; },
     .enter = [](LCharacter& f) { f.enterAction291(10, 0.5f, 0.5f, 0.4f); },
     .action = 291,
     .motion = 5810,
     .arg = 0,
     .direction = Vec3{HALF_SQRT2, HALF_SQRT2, 0.0f},
     .knockFrames = 10,
     .knockSpeed = 0.4f * KNOCK_SCALE,
     .check = [](const LCharacter& f) { EXPECT_EQ(f.hitStateFlags & 0x68, 0); }},
    {.name = "Action291DownOnTheGroundLiesStraightDown",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction291(10, 0.5f, -0.5f, 0.4f); },
     .action = 294,
     .motion = 5860,
     .velocity = {}},
    {.name = "Action292BouncesOffTheGround",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction292(8, 0.5f, 0.5f, 0.4f, 0); },
     .action = 292,
     .motion = 5810,
     .arg = 0,
     .direction = Vec3{HALF_SQRT2, HALF_SQRT2, 0.0f},
     .knockFrames = 8,
     .knockSpeed = 0.4f * KNOCK_SCALE,
     .check = [](const LCharacter& f) { EXPECT_EQ(f.actionStep, 0); }},
    {.name = "Action293HasNoStraightDownCase",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterAction292(0, 0.5f, -0.5f, 0.4f, 1); },
     .action = 293,
     .motion = 5820,
     .direction = Vec3{HALF_SQRT2, -HALF_SQRT2, 0.0f},
     .knockFrames = 1},
    // Down.
    {.name = "Down",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterDown(); },
     .action = 294,
     .motion = 5830,
     .velocity = {},
     .check =
         [](const LCharacter& f) {
             // The timer has to rise from 0 to 16 and the delay to fall from 5 to 0, so both are
             // written on entry.
             EXPECT_EQ(f.downTimer, 16);
             EXPECT_EQ(f.downDelay, 0);
         }},
    {.name = "DownQuick",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterDownQuick(); },
     .action = 294,
     .motion = 5870,
     .velocity = {},
     .check =
         [](const LCharacter& f) {
             // The timer and delay match those of the ordinary lie-down; what differs is the
             // motion, 5870 in place of 5830, and the effect, which the effects test expects to be
             // absent here.
             EXPECT_EQ(f.downTimer, 16);
             EXPECT_EQ(f.downDelay, 0);
         }},
    {.name = "DownWithDelay",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterDownWithDelay(25); },
     .action = 294,
     .motion = 5830,
     .velocity = {},
     .check = [](const LCharacter& f) { EXPECT_EQ(f.downDelay, 25); }},
    {.name = "GetUp",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterGetUp(); },
     .action = 297,
     .motion = 5850,
     .velocity = {}},
    {.name = "GetUpQuick",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterGetUpQuick(); },
     .action = 297,
     .motion = 5880,
     .velocity = {}},
    // Held: from the stand the hold can be escaped; the hold state (0x10, 0x20) becomes 0.
    {.name = "HeldPlaysTheGivenMotion",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterHeld(1234); },
     .action = 299,
     .motion = 1234,
     .velocity = {},
     .direction = Vec3{},
     .check = [](const LCharacter& f) { EXPECT_EQ(f.throwHoldFlags & 0x38, 0); }},
    {.name = "HeldKeepsTheMotionFor65535",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterHeld(65535); },
     .action = 299,
     .motion = 110,
     .velocity = {}},
    {.name = "HeldOutOfAnAttackCannotEscape",
     .arrange = [](LCharacter& f) { f.actionId = 31; },
     .enter = [](LCharacter& f) { f.enterHeld(1234); },
     .action = 299,
     .motion = 1234,
     .velocity = {},
     .check = [](const LCharacter& f) { EXPECT_EQ(f.throwHoldFlags & 0x38, 0x08); }},
    {.name = "HeldEscapablePlaysTheGivenMotion",
     .arrange = &keepStart,
     .enter = [](LCharacter& f) { f.enterHeldEscapable(1234); },
     .action = 300,
     .motion = 1234,
     .velocity = {},
     .direction = Vec3{},
     .check = [](const LCharacter& f) { EXPECT_EQ(f.throwHoldFlags & 0x38, 0); }},
    {.name = "HeldEscapableOutOfABackDashCannotEscape",
     .arrange = [](LCharacter& f) { f.actionId = 9; },
     .enter = [](LCharacter& f) { f.enterHeldEscapable(1234); },
     .action = 300,
     .motion = 1234,
     .velocity = {},
     .check = [](const LCharacter& f) { EXPECT_EQ(f.throwHoldFlags & 0x38, 0x08); }},
};

// The parameter comes from WithParamInterface because the base fixture is already a GoogleTest
// test; TestWithParam would bring in a second Test base. Each table row gets its own fixture
// object, with a fresh SetUp.
class EnterOperationTest : public ReactionEnterTest,
                           public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterOperationTest, LeavesItsActionWithItsValues) {
    const EnterCase& c = GetParam();
    // The play type is set for every row, not only the training ones, so that no result depends on
    // the type the fixture started with.
    setPlayType(c.training ? 4 : 3);
    // The recorder must exist before the enter call to catch its spawns. The effects themselves
    // are compared in a separate test, so nothing is read from it here.
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    c.arrange(*first);
    c.enter(*first);

    const LCharacter& f = *first;
    EXPECT_EQ(f.actionId, c.action);
    EXPECT_EQ(f.motionId, c.motion);
    expectVec3(f.velocity, c.velocity, "velocity");
    // Presence is tested, not the value, because 0 is a proper expectation: a row with a delay of
    // 0 demands that the 7 from the start state was overwritten.
    if (c.stance) {
        EXPECT_EQ(f.guardStance, *c.stance);
    }
    if (c.counter) {
        EXPECT_EQ(f.actionCounter(), *c.counter);
    }
    if (c.arg) {
        EXPECT_EQ(f.actionArg(), *c.arg);
    }
    if (c.speed) {
        // The comparison allows a difference of four float steps, which leaves room for rounding
        // in the product of the factor and knockScale.
        EXPECT_FLOAT_EQ(storedSpeed(f), *c.speed);
    }
    if (c.delay) {
        EXPECT_EQ(f.actionDelay(), *c.delay);
    }
    if (c.direction) {
        expectVec3(f.knockDirection, *c.direction, "knockDirection");
    }
    if (c.knockFrames) {
        EXPECT_EQ(f.knockFrames, *c.knockFrames);
    }
    if (c.knockSpeed) {
        EXPECT_FLOAT_EQ(f.knockSpeed, *c.knockSpeed);
    }
    EXPECT_EQ(f.downHitMark, 0) << "every action change clears the mark";
    if (c.check)
        c.check(f);
}

INSTANTIATE_TEST_SUITE_P(Operations, EnterOperationTest, ::testing::ValuesIn(ENTER_CASES),
                         [](const ::testing::TestParamInfo<EnterCase>& info) {
                             // GoogleTest builds the test name from this, so case names must be
                             // unique and made of letters, digits or underscores. A space or a
                             // dash in a name would make the registration fail.
                             return std::string(info.param.name);
                         });

namespace {

// The hook is a plain function pointer and cannot capture anything, so the wanted contact reaches
// it through this variable. A case has to set it before it calls enterBounce.
std::uint8_t bounceContact = 0;

// The stage collision of the bounce cases: it only reports the contact the case asks for.
bool reportBounceContact(LCharacter* fighter, float, float, const float*, float, std::uint8_t) {
    // The flags are replaced, not merged. Otherwise the CONTACT_GROUNDED from the start state
    // would remain and turn the case without contact into a floor bounce.
    fighter->contactFlags = bounceContact;
    return false;
}

} // namespace

// From (0.2, -0.4, 0.3): a floor or ceiling turns y back at half and halves x and z; else the
// first side or depth wall found sends its axis away from the wall at half; with no contact all
// three turn back at half.
TEST_F(ReactionEnterTest, BounceReflectsTheVelocityByWhatTheFighterTouches) {
    struct Case {
        const char* name;
        std::uint8_t contact;
        Vec3 velocity;
        // Of the contacts listed, only the back wall alone expects the effect. When the front wall
        // is touched too, the front wall decides and no effect appears.
        bool impactEffect;
    };
    // Walls set a sign and do not flip one. With x = 0.2 the right wall gives -0.1, while the left
    // wall gives 0.1, because that already points away from it. The vertical case does flip: y =
    // -0.4 becomes 0.2 for the ceiling as well as the floor. Combined masks test the order of
    // precedence, such as 0x09 for floor and right wall, or 0x24 for left and front wall.
    const Case cases[] = {
        {"floor", 0x01, {0.1f, 0.2f, 0.15f}, false},
        {"ceiling", 0x02, {0.1f, 0.2f, 0.15f}, false},
        {"the floor before a wall", 0x09, {0.1f, 0.2f, 0.15f}, false},
        {"right wall", 0x08, {-0.1f, -0.4f, 0.3f}, false},
        {"left wall", 0x04, {0.1f, -0.4f, 0.3f}, false},
        {"the right wall before the left", 0x0c, {-0.1f, -0.4f, 0.3f}, false},
        {"a side wall before a depth wall", 0x24, {0.1f, -0.4f, 0.3f}, false},
        {"front wall", 0x20, {0.2f, -0.4f, -0.15f}, false},
        {"front before back wall", 0x30, {0.2f, -0.4f, -0.15f}, false},
        {"back wall", 0x10, {0.2f, -0.4f, 0.15f}, true},
        {"nothing", 0x00, {-0.1f, 0.2f, -0.15f}, false},
        {"only near a limit", 0xc0, {-0.1f, 0.2f, -0.15f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        first->motionId = 5810;
        first->velocity = Vec3{0.2f, -0.4f, 0.3f};
        // The start state faces right, so facing left here shows that the effect takes its facing
        // from the fighter.
        first->facingFlags = LCharacter::FACING_LEFT;
        // This has to follow startCase, which puts the saved hook back.
        first->hooks.onStageCollision = &reportBounceContact;
        bounceContact = c.contact;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        first->enterBounce();
        EXPECT_EQ(first->actionId, 296);
        EXPECT_EQ(first->motionId, 5820);
        expectVec3(first->velocity, c.velocity, "velocity");
        // Both words start at 7, so 0 and 1 are values written by the bounce.
        EXPECT_EQ(first->actionCounter(), 0);
        EXPECT_EQ(first->actionArg(), 1);
        // The check is fatal because the lines after it index the first spawn.
        ASSERT_EQ(spawns.spawns().size(), c.impactEffect ? 1u : 0u);
        if (c.impactEffect) {
            EXPECT_EQ(spawns.spawns()[0].id, 35);
            EXPECT_EQ(spawns.spawns()[0].effect.facingLeft, 1);
        }
    }

    // One motion from each side of 5810: the bounce keeps 5010 but changes 5860 to 5820.
    // bounceContact still holds 0xc0 from the last round above, which touches no wall, so no
    // impact effect is expected.
    for (const std::uint16_t motion : {std::uint16_t{5010}, std::uint16_t{5860}}) {
        startCase();
        first->motionId = motion;
        first->hooks.onStageCollision = &reportBounceContact;
        first->enterBounce();
        EXPECT_EQ(first->motionId, motion >= 5810 ? 5820 : motion) << motion;
    }
}

namespace {

// Handles are written as words, so the expected texts can be fixed strings that do not depend on
// the number a fighter was given.
std::string spawnText(const RecordedSpawn& spawn, const LCharacter& self) {
    const EffectSpawnRequest& r = spawn.effect;
    // Zero is tested first because it stands for no character. A handle of any other fighter is
    // printed as its number, which makes a wrong owner visible in the failure text.
    auto who = [&self](std::uint32_t handle) {
        return handle == 0             ? std::string("none")
               : handle == self.handle ? std::string("self")
                                       : std::to_string(handle);
    };
    char text[160];
    // The %g format drops trailing zeros, so 1.0 prints as 1, and it rounds to six digits, which
    // hides float noise in sums such as 1.85. snprintf cuts the text at the buffer size. The
    // strings returned by who live until the call ends, so their c_str pointers stay valid for it.
    std::snprintf(text, sizeof text, "%d owner=%s attach=%s facing=%d lifetime=%d at=(%g,%g,%g)",
                  spawn.id, who(r.ownerHandle).c_str(), who(r.attachHandle).c_str(), r.facingLeft,
                  r.lifetime, r.position.x, r.position.y, r.position.z);
    return text;
}

} // namespace

TEST_F(ReactionEnterTest, TheEffectsOfTheEnterOperations) {
    struct Case {
        const char* name;
        void (*arrange)(LCharacter&);
        void (*enter)(LCharacter&);
        // The expected texts are listed in spawn order; an empty list means that the operation
        // must spawn nothing.
        std::vector<std::string> spawns;
    };
    // For 278 and 279 the stun length passed in has to return as the effect's lifetime, 30 and 12
    // frames. The held effects sit at y = 1, half of the 2.0 body height, and the escapable one is
    // also attached to the fighter.
    const Case cases[] = {
        {"278 marks the stun for its frames",
         [](LCharacter& f) { f.facingFlags = 0x01; },
         [](LCharacter& f) { f.enterAction278(30); },
         {"233 owner=self attach=none facing=1 lifetime=30 at=(-0.5,0,0)"}},
        {"279 the same",
         &keepStart,
         [](LCharacter& f) { f.enterAction279(12); },
         {"233 owner=self attach=none facing=0 lifetime=12 at=(-0.5,0,0)"}},
        {"291 trails the fighter",
         [](LCharacter& f) { f.position.y = 1.0f; },
         [](LCharacter& f) { f.enterAction291(10, 0.5f, 0.5f, 0.4f); },
         {"53 owner=self attach=self facing=0 lifetime=0 at=(-0.5,1,0)"}},
        {"lying down",
         &keepStart,
         [](LCharacter& f) { f.enterDown(); },
         {"35 owner=self attach=none facing=0 lifetime=0 at=(-0.5,0,0)"}},
        {"lying down with a delay",
         &keepStart,
         [](LCharacter& f) { f.enterDownWithDelay(9); },
         {"35 owner=self attach=none facing=0 lifetime=0 at=(-0.5,0,0)"}},
        {"the quick down has none", &keepStart, [](LCharacter& f) { f.enterDownQuick(); }, {}},
        {"straight down from 290",
         &keepStart,
         [](LCharacter& f) { f.enterAction290(10, 0.0f, -1.0f, 0.4f, 3); },
         {"35 owner=self attach=none facing=0 lifetime=0 at=(-0.5,0,0)"}},
        {"289 in the air has none",
         [](LCharacter& f) { f.position.y = 1.0f; },
         [](LCharacter& f) { f.enterAction289(10, 0.0f, -1.0f, 0.4f); },
         {}},
        {"held, at the body's middle",
         &keepStart,
         [](LCharacter& f) { f.enterHeld(1234); },
         {"21 owner=self attach=none facing=0 lifetime=0 at=(-0.5,1,0)"}},
        {"held with an escape, following the fighter",
         &keepStart,
         [](LCharacter& f) { f.enterHeldEscapable(1234); },
         {"21 owner=self attach=self facing=0 lifetime=0 at=(-0.5,1,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        c.arrange(*first);
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        c.enter(*first);
        std::vector<std::string> texts;
        for (const RecordedSpawn& spawn : spawns.spawns())
            texts.push_back(spawnText(spawn, *first));
        // Comparing whole lists catches an extra or missing spawn and a wrong order, not only a
        // wrong field.
        EXPECT_EQ(texts, c.spawns);
    }
}

// The second fighter holds the first (thrownBy) with its window open.
TEST_F(ReactionEnterTest, AFighterCaughtInTheReachOfItsOwnGrabCancelsBothGrabs) {
    struct Case {
        const char* name;
        bool escapable;
        std::uint16_t action;
        std::uint8_t step;
        std::uint16_t motion;
        // The holder's window counts as open when it is above 0; the cases use 3 for open and 0
        // for closed.
        std::int16_t holderWindow;
        std::uint8_t holdBits; // throwHoldFlags 0x08, 0x10 and 0x20 after
        std::int16_t holderWindowAfter;
    };
    // The first row meets every condition: action 254, step 0, motion 1510 and an open window. It
    // ends with bit 0x10 set and the holder's window at -1. Each of the next three rows breaks one
    // condition, which leaves the ordinary hold without an escape, 0x08, and the window as it was.
    // From action 1 the bits come out as 0, the hold that can be escaped.
    const Case cases[] = {
        {"in the reach", false, 254, 0, 1510, 3, 0x10, -1},
        {"the holder's window closed", false, 254, 0, 1510, 0, 0x08, 0},
        {"past the first step", false, 254, 1, 1510, 3, 0x08, 3},
        {"past the reach motion", false, 254, 0, 1520, 3, 0x08, 3},
        {"not in a grab", false, 1, 0, 1510, 3, 0x00, 3},
        {"an escapable hold does not cancel", true, 254, 0, 1510, 3, 0x08, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        first->actionId = c.action;
        first->actionStep = c.step;
        first->motionId = c.motion;
        first->thrownBy = second->handle;
        // startCase resets the first fighter only, so the window of the second, which the previous
        // round may have changed to -1, is set anew each time.
        second->holdWindow = c.holderWindow;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        if (c.escapable)
            first->enterHeldEscapable(1234);
        else
            first->enterHeld(1234);
        EXPECT_EQ(first->thrownBy, second->handle) << "the thrower is kept";
        // All three bits were set at the start, so the comparison checks the bits that must be
        // cleared as well as the one that must remain.
        EXPECT_EQ(first->throwHoldFlags & 0x38, c.holdBits);
        EXPECT_EQ(second->holdWindow, c.holderWindowAfter);
    }
}

TEST_F(ReactionEnterTest, TheEscapableHoldPromptsTheHoldersButtonWhileItCanBeEscaped) {
    struct Case {
        const char* name;
        std::uint16_t action; // before the hold
        bool thrower;
        std::int16_t holderWindow;
        std::uint8_t button;
        std::int32_t prompt; // 0 none
    };
    // Button 2 leads to prompt 181 and button 3 to 183; 1 and any other value fall back to 179.
    // The last three rows each remove one requirement, namely the open window, an action that
    // allows an escape, or the thrower, and expect no prompt.
    const Case cases[] = {
        {"button 2", 1, true, 3, 2, 181},        {"button 3", 1, true, 1, 3, 183},
        {"button 1", 1, true, 3, 1, 179},        {"any other value", 1, true, 3, 0, 179},
        {"the window closed", 1, true, 0, 2, 0}, {"no escape from an attack", 40, true, 3, 2, 0},
        {"no thrower", 1, false, 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        first->actionId = c.action;
        // Height and depth are both non-zero to tell the two effects apart. The held effect
        // follows the fighter's depth, at (-0.5, 1.25, 0.75), whereas the prompt is placed 1.6
        // above the fighter's position with its depth set to 0.
        first->position = Vec3{-0.5f, 0.25f, 0.75f};
        first->thrownBy = c.thrower ? second->handle : 0;
        second->holdWindow = c.holderWindow;
        second->throwEscapeButton = c.button;
        // makesNothing stays at its default here, because this test needs the prompt's spawn to
        // return a handle that can be compared with escapeEffect.
        SpawnRecorder spawns;
        first->enterHeldEscapable(1234);
        std::vector<std::string> texts;
        for (const RecordedSpawn& spawn : spawns.spawns())
            texts.push_back(spawnText(spawn, *first));
        // The held effect is expected in every row and comes first. The prompt, when there is one,
        // is the second spawn, which the index used below relies on.
        std::vector<std::string> expected{
            "21 owner=self attach=self facing=0 lifetime=0 at=(-0.5,1.25,0.75)"};
        if (c.prompt != 0)
            expected.push_back(std::to_string(c.prompt) +
                               " owner=self attach=none facing=0 lifetime=0 at=(-0.5,1.85,0)");
        EXPECT_EQ(texts, expected);
        if (c.prompt != 0) {
            ASSERT_EQ(spawns.spawns().size(), 2u);
            EXPECT_NE(first->escapeEffect, 0u);
            // The fighter must keep the handle of the prompt and not that of the held effect,
            // which was spawned before it.
            EXPECT_EQ(first->escapeEffect, spawns.spawns()[1].handle);
        } else {
            EXPECT_EQ(first->escapeEffect, 0u);
        }
    }
}

// Each lying-down entry draws one value v of the game generator and keeps the integer part of
// 2v; over a run of entries both values turn up.
TEST_F(ReactionEnterTest, LyingDownDrawsOneGameValueForItsRandomBit) {
    // Both generators start from a default state, so the twelve draws repeat from run to run and
    // the final check for both values does not depend on chance.
    SeededGenerators generators{GeneratorState{}, GeneratorState{}};
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    bool seen[2] = {false, false};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        startCase();
        // This is a copy, so drawing from it shows the coming value without advancing the game's
        // own generator.
        RRandomXor32 ahead = secondGlobalRandom();
        // The cast drops the fraction: a draw of 0.3 gives 0.6 and so 0, while 0.7 gives 1.4 and
        // so 1. The split lies at 0.5, which already counts as 1.
        const auto expected = static_cast<std::int32_t>(2.0f * ahead.nextFloat());
        // Marking directly before the entry keeps anything drawn earlier in the round out of the
        // count.
        generators.mark();
        // The three entries take turns, so twelve rounds run each of them four times.
        if (i % 3 == 0)
            first->enterDown();
        else if (i % 3 == 1)
            first->enterDownQuick();
        else
            first->enterDownWithDelay(4);
        EXPECT_EQ(generators.secondDrawsSinceMark(), 1);
        // The check is fatal because the counter is used as an index into the two-element array
        // below; the start value 7 would lie outside it.
        ASSERT_TRUE(first->actionCounter() == 0 || first->actionCounter() == 1);
        EXPECT_EQ(first->actionCounter(), expected);
        seen[first->actionCounter()] = true;
    }
    // Without this, an entry that stored the same value each time could pass only if the draws
    // agreed with it; seeing both values proves that the run exercised both outcomes.
    EXPECT_TRUE(seen[0] && seen[1]);
}

} // namespace reaction_enter_tests
