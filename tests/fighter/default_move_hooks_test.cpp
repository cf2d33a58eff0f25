// The move starts through the pad and the real phases: which slots the frame's cancel mask opens
// (the stand opens all of them, a contact bit waits for the attack's contact, the guard stun
// allows only the gauge action), the partner-call slot, and the default hooks: the normal and
// air attacks, the grab, the super, the gauge action, walking, crouching, the dashes and the
// appeal; and the training dummy's random guard.
#include <cstdint>
#include <string>
#include <vector>

#include "game/fighter/motion_command.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/seeded_generators.h"

namespace default_move_hooks_tests {

namespace {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::sideInput;
using fighter_phase_fixture::sideInputSlot;

// Device words of the buttons by the default mapping (game buttons 1 to 5); the directions
// pass through as they are.
constexpr std::uint32_t DEV_B1 = 0x10;
constexpr std::uint32_t DEV_B2 = 0x08;
constexpr std::uint32_t DEV_B3 = 0x02;
constexpr std::uint32_t DEV_B4 = 0x04;
constexpr std::uint32_t DEV_B5 = 0x80;
constexpr std::uint32_t UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;

constexpr std::uint16_t ATTACK_1_MOTION = 1010;
constexpr std::uint16_t JUMP_START_MOTION = 710;
constexpr std::uint16_t CONTACT_ATTACK_1 = 0x100;
constexpr std::uint16_t SUPER_BIT = 0x40;
constexpr std::uint16_t AIR_ATTACK_BITS = 0x07;
constexpr std::uint8_t CONTACT = 0x01;
constexpr std::uint8_t COUNTER_BITS_OF_ATTACKS = 0x09;
constexpr std::uint8_t BACK_THROW = 0x04;
constexpr std::uint8_t WANTED_LEFT = 0x02;

FixtureMotion hookMotion(std::uint16_t anime, std::uint16_t frames, bool loop,
                         std::uint16_t mask = 0) {
    return fighter_fixture::boxedMotion(anime, frames, loop, mask);
}

// The motions these tests reach, each with a cancel mask of its own: the stand allows nothing
// by itself, the jump start only the super, the air only the three attacks, and the first
// standing attack only attack 1 after contact. Motions not listed end at once.
FighterFixtureDesc hookMotions(std::uint16_t jumpStartFrames = 3) {
    FighterFixtureDesc desc;
    desc.motions = {
        hookMotion(110, 4, true),
        hookMotion(210, 3, false),
        hookMotion(220, 4, true),
        hookMotion(230, 3, false),
        hookMotion(320, 8, true),
        hookMotion(420, 8, true),
        hookMotion(JUMP_START_MOTION, jumpStartFrames, false, SUPER_BIT),
        hookMotion(720, 4, true, AIR_ATTACK_BITS),
        hookMotion(730, 4, true, AIR_ATTACK_BITS),
        hookMotion(740, 4, true, AIR_ATTACK_BITS),
        hookMotion(750, 4, false),
        hookMotion(ATTACK_1_MOTION, 30, false, CONTACT_ATTACK_1),
        hookMotion(1020, 10, false),
        hookMotion(1030, 10, false),
        hookMotion(1110, 10, false),
        hookMotion(1120, 10, false),
        hookMotion(1130, 10, false),
        hookMotion(1210, 30, false),
        hookMotion(1220, 30, false),
        hookMotion(1230, 30, false),
        hookMotion(1410, 20, false), // the burst, still running when a row looks
        hookMotion(1510, 10, false), // the grab's reach, likewise
        hookMotion(6310, 10, false),
    };
    return desc;
}

// Probe hooks for the slots whose default answers false: button 4 starts action 35 from the
// special slot, or action 36 from the attack-4 slot while down is held. A probe's action plays
// a ten-frame motion, so it is still running when the test looks.
constexpr std::uint16_t PROBE_SPECIAL_ACTION = 35;
constexpr std::uint16_t PROBE_ATTACK_4_ACTION = 36;
constexpr std::uint16_t PROBE_MOTION = 1020;

void beginProbeAction(LCharacter* fighter, std::uint16_t action) {
    fighter->beginAction(true, true);
    fighter->actionId = action;
    fighter->motionId = PROBE_MOTION;
}

bool probeSpecial(LCharacter* fighter) {
    if (!fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_4) ||
        (fighter->commandInput.held & CommandInput::DIRECTION_DOWN))
        return false;
    beginProbeAction(fighter, PROBE_SPECIAL_ACTION);
    return true;
}

bool probeAttack4(LCharacter* fighter) {
    if (!fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_4) ||
        !(fighter->commandInput.held & CommandInput::DIRECTION_DOWN))
        return false;
    beginProbeAction(fighter, PROBE_ATTACK_4_ACTION);
    return true;
}

// The partner-call probe: button 1 makes it start partnerCallAction (0: answer true without
// changing the action).
std::uint16_t partnerCallAction = 0;
int partnerCalls = 0;

bool probePartnerCall(LCharacter* fighter) {
    ++partnerCalls;
    if (!fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_1))
        return false;
    if (partnerCallAction != 0)
        beginProbeAction(fighter, partnerCallAction);
    return true;
}

int attack1Asks = 0;
int movementAsks = 0;

bool countAttack1Asks(LCharacter*) {
    ++attack1Asks;
    return false;
}

bool countMovementAsks(LCharacter*) {
    ++movementAsks;
    return false;
}

class DefaultMoveHooksTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        partnerCallAction = 0;
        partnerCalls = 0;
        attack1Asks = 0;
        movementAsks = 0;
    }

    // Both fighters spawned with the hook motions and stepped once, so that they stand, face
    // each other and read their pads.
    void spawnStanding(const FighterFixtureDesc& motions = hookMotions()) {
        sideInputSlot(0).emplace();
        sideInputSlot(1).emplace();
        spawnPair(motions);
        ASSERT_TRUE(first && second);
        step();
        ASSERT_EQ(first->actionId, 1);
    }

    // Plays one device word a step on side 0.
    void play(const std::vector<std::uint32_t>& words) {
        for (std::uint32_t word : words) {
            sideInput(0).hold(word, 1);
            step();
        }
    }

    void enterAction(std::uint16_t action, std::uint16_t motion) {
        first->beginAction(true, true);
        first->actionId = action;
        first->motionId = motion;
    }

    // A standing guard stun that lasts longer than any row and pushes nowhere.
    void enterLongGuardStun() {
        first->motionId = 4010;
        first->enterGuardStun(100, 0.0f, 1.0f, 0);
    }

    bool facesLeft() const { return (first->facingFlags & LCharacter::FACING_LEFT) != 0; }
};

// Each row's words reach the fighter on their steps; a button one step after its word.
struct StartRow {
    std::string name;
    std::vector<std::uint32_t> words;
    std::uint16_t action;
};

TEST_F(DefaultMoveHooksTest, TheStandOpensEveryStartBitOverAFrameMaskOfZero) {
    const StartRow rows[] = {
        {"attack 1", {DEV_B1, 0}, 31},
        {"attack 2", {DEV_B2, 0}, 32},
        {"attack 3", {DEV_B3, 0}, 33},
        {"grab", {DEV_B1 | DEV_B2, 0}, 254},
        {"gauge action", {DEV_B1 | DEV_B3, 0}, 69},
        {"special slot", {DEV_B4, 0}, PROBE_SPECIAL_ACTION},
        {"attack-4 slot", {DEV_B4, DOWN}, PROBE_ATTACK_4_ACTION},
        {"appeal", {DEV_B5, 0}, 316},
        // The walk's own frame allows nothing, and the walk is not opened.
        {"walking", {RIGHT, RIGHT | DEV_B1, RIGHT}, 2},
    };
    for (const StartRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        first->hooks.onTrySpecial = &probeSpecial;
        first->hooks.onTryAttack4 = &probeAttack4;
        LCharacter::setGauge1(*first, 1000);
        play(row.words);
        EXPECT_EQ(first->actionId, row.action);
    }
}

TEST_F(DefaultMoveHooksTest, AContactBitCancelsIntoAttackOneOnlyAfterTheAttackMadeContact) {
    spawnStanding();
    play({DEV_B1, 0});
    ASSERT_EQ(first->actionId, 31);
    ASSERT_EQ(first->frameEvents.cancelMask, CONTACT_ATTACK_1);
    const std::uint16_t firstSerial = first->attackSerial;

    // Without contact a second press does nothing; the press then ages out of the buffer.
    play({DEV_B1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(first->actionId, 31);
    EXPECT_EQ(first->attackSerial, firstSerial);
    const std::int16_t frameBefore = first->actionFrame;
    EXPECT_GE(frameBefore, 7);

    // With contact, button 2 (no bit of its own) still does nothing; button 1 starts a new attack.
    first->hitStateFlags |= CONTACT;
    play({DEV_B2, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(first->actionId, 31);
    EXPECT_EQ(first->attackSerial, firstSerial);
    play({DEV_B1, 0});
    EXPECT_EQ(first->actionId, 31);
    EXPECT_NE(first->attackSerial, firstSerial);
    EXPECT_LT(first->actionFrame, frameBefore);
    EXPECT_EQ(first->hitStateFlags & CONTACT, 0);

    // The new attack has made no contact of its own.
    const std::uint16_t secondSerial = first->attackSerial;
    play({0, 0, 0, 0, 0, DEV_B1, 0});
    EXPECT_EQ(first->actionId, 31);
    EXPECT_EQ(first->attackSerial, secondSerial);
}

TEST_F(DefaultMoveHooksTest, InGuardStunOnlyTheGaugeActionStartsAndNothingMoves) {
    struct GuardStunRow {
        std::string name;
        std::vector<std::uint32_t> words;
        std::uint16_t action;
        std::int32_t gauge;
    };
    // The fighter faces right, so left is back.
    const GuardStunRow rows[] = {
        {"forward", {RIGHT, RIGHT, RIGHT}, 269, 3000},
        {"up", {UP, UP, UP}, 269, 3000},
        {"back", {LEFT, LEFT, LEFT}, 269, 3000},
        {"down", {DOWN, DOWN, DOWN}, 269, 3000},
        {"dash input", {RIGHT, 0, RIGHT, 0}, 269, 3000},
        {"attack 1", {DEV_B1, 0}, 269, 3000},
        {"grab", {DEV_B1 | DEV_B2, 0}, 269, 3000},
        {"appeal", {DEV_B5, 0}, 269, 3000},
        {"burst without back", {DEV_B1 | DEV_B3, 0}, 269, 3000},
        {"down-back is not back", {DEV_B1 | DEV_B3, DOWN | LEFT}, 269, 3000},
        {"escape hop", {DEV_B1 | DEV_B3, LEFT}, 19, 2000},
        // The buffer is cleared before down is asked, so only a down of this step would count.
        {"back after a down on the step before", {DEV_B1 | DEV_B3 | DOWN, LEFT}, 19, 2000},
    };
    for (const GuardStunRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        LCharacter::setGauge1(*first, 3000);
        enterLongGuardStun();
        step();
        ASSERT_EQ(first->actionId, 269);
        const Vec3 start = first->position;
        play(row.words);
        EXPECT_EQ(first->actionId, row.action);
        EXPECT_EQ(first->gauge1, row.gauge);
        if (row.action == 269) {
            EXPECT_EQ(first->position.x, start.x);
            EXPECT_EQ(first->position.y, start.y);
        }
    }

    // The movement slot is not even asked in the guard stun; back in the stand it is.
    spawnStanding();
    first->hooks.onTryMovement = &countMovementAsks;
    enterLongGuardStun();
    play({RIGHT, UP, LEFT, DOWN, 0});
    EXPECT_EQ(movementAsks, 0);
    first->enterStand();
    play({RIGHT});
    EXPECT_GT(movementAsks, 0);
}

TEST_F(DefaultMoveHooksTest, APartnerCallCountsOnlyWhenItLeavesTheFighterInActionsOneToNineteen) {
    struct PartnerRow {
        std::string name;
        std::uint16_t partnerAction;
        std::uint16_t action; // after the search
    };
    const PartnerRow rows[] = {
        {"above 19: attack 1 still starts", 305, 31},
        {"at 8: the search ends", 8, 8},
        {"unchanged stand: the search ends", 0, 1},
    };
    for (const PartnerRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        first->hooks.onTryPartnerCall = &probePartnerCall;
        partnerCallAction = row.partnerAction;
        play({DEV_B1});
        partnerCalls = 0;
        play({0});
        EXPECT_EQ(partnerCalls, 1);
        EXPECT_EQ(first->actionId, row.action);
        // Either way a move started, so the press is consumed.
        play({0});
        EXPECT_EQ(first->actionId, row.action);
    }
}

TEST_F(DefaultMoveHooksTest, ASlotOpenByBothItsBitsIsAskedOnceAStep) {
    spawnStanding();
    first->hooks.onTryAttack1 = &countAttack1Asks;
    first->hitStateFlags |= CONTACT;
    step();
    EXPECT_EQ(attack1Asks, 1);
}

TEST_F(DefaultMoveHooksTest, ButtonsOneAndTwoOnConsecutiveStepsStartTheGrab) {
    struct GrabRow {
        std::string name;
        std::vector<std::uint32_t> words;
        std::uint16_t action;
        bool backThrow;
    };
    const GrabRow rows[] = {
        {"one step apart", {DEV_B1, DEV_B2, 0}, 254, false},
        {"together", {DEV_B1 | DEV_B2, 0}, 254, false},
        {"with back held", {DEV_B1, LEFT | DEV_B2, LEFT}, 254, true},
        // Down held: the grab slot starts nothing and the crouching attack takes button 1.
        {"with down held", {DEV_B1, DOWN | DEV_B2, DOWN}, 44, false},
        {"two steps apart", {DEV_B1, 0, DEV_B2}, 31, false},
        // The crouch never tries the grab, even once down is let go with the buttons.
        {"from the crouch", {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN | DEV_B1 | DEV_B2, 0}, 31, false},
    };
    for (const GrabRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        play(row.words);
        EXPECT_EQ(first->actionId, row.action);
        if (row.action == 254) {
            EXPECT_EQ((first->throwHoldFlags & BACK_THROW) != 0, row.backThrow);
        }
    }
}

TEST_F(DefaultMoveHooksTest, TheSuperNeedsTwoThousandOfGaugeOneAndColourSixOrABattleKind) {
    struct SuperRow {
        std::int32_t gauge;
        std::uint8_t colour;
        std::int32_t battleKind;
        bool starts;
    };
    const SuperRow rows[] = {
        {2000, 6, 0, true},  {1999, 6, 0, false}, {2000, 0, 0, false},
        {2000, 5, 0, false}, {2000, 0, 1, true},  {2000, 0, 2, true},
        {2000, 0, 3, true},  {1999, 0, 3, false}, {2000, 0, 4, false},
    };
    for (const SuperRow& row : rows) {
        SCOPED_TRACE("gauge " + std::to_string(row.gauge) + " colour " +
                     std::to_string(row.colour) + " kind " + std::to_string(row.battleKind));
        // The super's input begins with up, so it is entered during the jump start, whose frame
        // allows the super and nothing else.
        spawnStanding(hookMotions(20));
        first->colorIndex = row.colour;
        first->battleKind = row.battleKind;
        play({UP, 0, UP, UP | DEV_B1 | DEV_B2 | DEV_B3});
        ASSERT_EQ(first->actionId, 11);
        // Set just before the step the buttons arrive (the special kinds refill gauge 1).
        LCharacter::setGauge1(*first, row.gauge);
        play({UP});
        EXPECT_EQ(first->actionId, row.starts ? 252 : 11);
        if (row.starts) {
            EXPECT_EQ(first->motionId, 6410);
            EXPECT_EQ(first->characterMatchState(MATCH_SUPER).matched, 0); // consumed
        } else {
            EXPECT_NE(first->characterMatchState(MATCH_SUPER).matched, 0);
        }
    }
}

TEST_F(DefaultMoveHooksTest, TheGaugeActionNeedsAThousandAndCostsExactlyAThousand) {
    struct GaugeRow {
        std::string name;
        std::int32_t gauge;
        std::uint32_t direction; // held on the step the buttons arrive
        std::uint16_t action;
        std::int32_t gaugeAfter;
    };
    // The fighter faces right, so left is back.
    const GaugeRow rows[] = {
        {"burst", 1000, 0, 69, 0},
        {"burst with forward", 2500, RIGHT, 69, 1500},
        {"escape hop", 1500, LEFT, 19, 500},
        {"down-back bursts", 1500, DOWN | LEFT, 69, 500},
        {"short of gauge: attack 1 takes the press", 999, 0, 31, 999},
        {"short of gauge with back", 999, LEFT, 31, 999},
    };
    for (const GaugeRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        LCharacter::setGauge1(*first, row.gauge);
        play({DEV_B1 | DEV_B3, row.direction});
        EXPECT_EQ(first->actionId, row.action);
        EXPECT_EQ(first->gauge1, row.gaugeAfter);
    }
}

TEST_F(DefaultMoveHooksTest, RightNeutralRightDashesForwardTowardTheOpponentAndBackAwayFromIt) {
    struct DashRow {
        std::string name;
        bool opponentOnLeft;
        std::uint32_t direction;
        std::uint16_t action;
    };
    const DashRow rows[] = {
        {"right toward the opponent", false, RIGHT, 4},
        {"right away from the opponent", true, RIGHT, 9},
        {"left away from the opponent", false, LEFT, 9},
        {"left toward the opponent", true, LEFT, 4},
    };
    for (const DashRow& row : rows) {
        SCOPED_TRACE(row.name);
        sideInputSlot(0).emplace();
        sideInputSlot(1).emplace();
        spawnPair(hookMotions());
        if (row.opponentOnLeft)
            second->position.x = -1.5f;
        step();
        ASSERT_EQ(facesLeft(), row.opponentOnLeft);
        play({row.direction, 0, row.direction});
        EXPECT_EQ(first->actionId, row.action);
        const float sign = row.direction == RIGHT ? 1.0f : -1.0f;
        if (row.action == 4) {
            // A forward dash faces its way and keeps it as its direction.
            EXPECT_EQ(facesLeft(), row.direction == LEFT);
            EXPECT_EQ(static_cast<std::int8_t>(first->actionSpeed()), sign);
        } else {
            // A back dash keeps facing the opponent and moves the other way.
            EXPECT_EQ(facesLeft(), row.opponentOnLeft);
            EXPECT_GT(first->velocity.x * sign, 0.0f);
        }
    }
}

TEST_F(DefaultMoveHooksTest, ButtonFiveStartsTheAppealOnlyFromTheStand) {
    const StartRow rows[] = {
        {"standing", {DEV_B5, 0}, 316},
        {"walking", {RIGHT, RIGHT | DEV_B5, RIGHT}, 2},
        {"crouching", {DOWN, DOWN, DOWN | DEV_B5, DOWN}, 6},
    };
    for (const StartRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        play(row.words);
        EXPECT_EQ(first->actionId, row.action);
        if (row.action == 316) {
            EXPECT_EQ(first->motionId, 6310);
        }
    }
}

TEST_F(DefaultMoveHooksTest, TheStandingAndCrouchingNormalAttacksByButton) {
    struct AttackRow {
        std::string name;
        std::vector<std::uint32_t> words;
        std::uint16_t action;
        std::uint16_t motion;
    };
    const AttackRow rows[] = {
        {"standing 1", {DEV_B1, 0}, 31, 1010},
        {"standing 2", {DEV_B2, 0}, 32, 1020},
        {"standing 3", {DEV_B3, 0}, 33, 1030},
        // Down held on the step the button arrives, straight from the stand.
        {"crouching 1", {DEV_B1, DOWN}, 44, 1110},
        {"crouching 2", {DEV_B2, DOWN}, 45, 1120},
        {"crouching 3", {DEV_B3, DOWN}, 46, 1130},
        // From the crouch, whose stance opens every start as the stand does.
        {"crouched 1", {DOWN, DOWN, DOWN, DOWN | DEV_B1, DOWN}, 44, 1110},
    };
    for (const AttackRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        play(row.words);
        EXPECT_EQ(first->actionId, row.action);
        EXPECT_EQ(first->motionId, row.motion);
        EXPECT_EQ(first->counterFlags & COUNTER_BITS_OF_ATTACKS, COUNTER_BITS_OF_ATTACKS);
    }
}

TEST_F(DefaultMoveHooksTest, AirAttacksStartByButtonWithoutTurningToTheOpponent) {
    const std::uint32_t buttons[] = {DEV_B1, DEV_B2, DEV_B3};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE("button " + std::to_string(index + 1));
        spawnStanding();
        play({UP, 0, 0, 0, 0, 0, 0});
        ASSERT_EQ(first->actionId, 12);
        ASSERT_FALSE(facesLeft());
        // The opponent crosses under the fighter: it now wants to face left.
        second->position.x = first->position.x - 1.0f;
        first->velocity.z = 0.01f;
        play({0});
        ASSERT_NE(first->facingFlags & WANTED_LEFT, 0);
        ASSERT_EQ(first->actionId, 12);
        play({buttons[index], 0});
        EXPECT_EQ(first->actionId, 56 + index);
        EXPECT_EQ(first->motionId, 1210 + 10 * index);
        EXPECT_FALSE(facesLeft());
        EXPECT_EQ(first->velocity.z, 0.0f);
        EXPECT_EQ(first->counterFlags & COUNTER_BITS_OF_ATTACKS, COUNTER_BITS_OF_ATTACKS);
    }
}

TEST_F(DefaultMoveHooksTest, WalkingStartsAndEndsWithTheHeldDirection) {
    spawnStanding();
    const CharacterAssetRecord& record = *first->assetRecord;
    struct WalkSegment {
        std::uint32_t held;
        int steps;
        std::uint16_t action;
        float speed; // x moved a step once walking
    };
    // Facing right: right walks forward, left walks back.
    const WalkSegment segments[] = {
        {RIGHT, 3, 2, record.walkSpeed},     {0, 1, 1, 0.0f},
        {LEFT, 3, 3, -record.walkBackSpeed}, {RIGHT, 2, 2, record.walkSpeed},
        {LEFT, 2, 3, -record.walkBackSpeed}, {0, 1, 1, 0.0f},
        {DOWN | RIGHT, 1, 5, 0.0f},
    };
    for (const WalkSegment& segment : segments) {
        SCOPED_TRACE("held " + std::to_string(segment.held));
        for (int i = 0; i < segment.steps; ++i) {
            const float x = first->position.x;
            play({segment.held});
            EXPECT_EQ(first->actionId, segment.action);
            if (i > 0) {
                EXPECT_FLOAT_EQ(first->position.x - x, segment.speed);
            }
        }
    }
}

TEST_F(DefaultMoveHooksTest, DownCrouchesAndReleasingItStandsUp) {
    spawnStanding();
    std::vector<std::uint16_t> actions;
    std::vector<std::uint16_t> motions;
    for (std::uint32_t word : {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, 0u, 0u, 0u, 0u, 0u}) {
        play({word});
        actions.push_back(first->actionId);
        motions.push_back(first->motionId);
    }
    EXPECT_EQ(actions, (std::vector<std::uint16_t>{5, 5, 5, 6, 6, 6, 7, 7, 7, 1, 1}));
    EXPECT_EQ(motions,
              (std::vector<std::uint16_t>{210, 210, 210, 220, 220, 220, 230, 230, 230, 110, 110}));
}

TEST_F(DefaultMoveHooksTest, TheControlSummaryShapesTheFrameMaskByAction) {
    struct SummaryRow {
        std::uint16_t action;
        std::uint16_t motion;
        std::uint8_t hitState; // the per-action bits 0x01 (contact) and 0x02 (it hit)
        std::uint16_t mask;    // the frame's mask is 0x1234
        std::uint8_t neutral;
        std::uint8_t movement;
        std::uint8_t contact;
    };
    constexpr std::uint16_t FRAME = 0x1234;
    const SummaryRow rows[] = {
        {1, 110, 0, FRAME, 1, 1, 0},      {3, 420, 0, FRAME, 1, 1, 0},
        {4, 520, 0, FRAME, 0, 1, 0},      {4, 521, 0, FRAME, 1, 1, 0},
        {4, 540, 0, FRAME, 1, 1, 0},      {5, 210, 0, FRAME, 1, 1, 0},
        {8, 0, 0, FRAME, 1, 1, 0},        {9, 620, 0, FRAME, 0, 1, 0},
        {9, 640, 0, FRAME, 1, 1, 0},      {11, 710, 0, FRAME, 0, 1, 0},
        {12, 740, 0, FRAME, 1, 1, 0},     {13, 750, 0, FRAME, 1, 1, 0},
        {14, 750, 0, 0, 0, 0, 0},         {18, 740, 0, 0, 0, 0, 0},
        {19, 620, 0, 0, 0, 0, 0},         {31, 1010, 0x01, FRAME, 0, 1, 1},
        {69, 1410, 0x01, FRAME, 0, 1, 0}, {69, 1410, 0x02, FRAME, 1, 1, 1},
        {256, 4010, 0, FRAME, 1, 1, 0},   {261, 4140, 0, FRAME, 1, 1, 0},
        {262, 0, 0, FRAME, 0, 1, 0},      {269, 4030, 0x01, 0x10, 0, 0, 1},
        {274, 5020, 0, FRAME, 1, 1, 0},   {275, 5310, 0, FRAME, 0, 1, 0},
        {276, 5320, 0, FRAME, 1, 1, 0},   {288, 5710, 0x01, 0, 0, 0, 1},
    };
    spawnStanding();
    for (const SummaryRow& row : rows) {
        SCOPED_TRACE("action " + std::to_string(row.action) + " motion " +
                     std::to_string(row.motion));
        first->actionId = row.action;
        first->motionId = row.motion;
        first->hitStateFlags =
            static_cast<std::uint8_t>((first->hitStateFlags & 0xf0) | row.hitState);
        first->frameEvents.cancelMask = FRAME;
        ControlSummary summary;
        LCharacter::controlSummary(first, summary);
        EXPECT_EQ(summary.cancelMask, row.mask);
        EXPECT_EQ(summary.neutralMoveAllowed, row.neutral);
        EXPECT_EQ(summary.movementAllowed, row.movement);
        EXPECT_EQ(summary.always, 1);
        EXPECT_EQ(summary.contact, row.contact);
    }
    ControlSummary none;
    none.always = 1;
    LCharacter::controlSummary(nullptr, none);
    EXPECT_EQ(none.always, 0);
}

TEST_F(DefaultMoveHooksTest, TheUniversalTechniquesFromANeutralMoveHook) {
    struct TechniqueRow {
        std::string name;
        std::vector<std::uint32_t> words;
        std::int32_t gauge3;
        std::uint16_t action;
        std::int32_t gauge3After;
    };
    // The fighter faces right; the parry is buttons 2 and 3 after a neutral stick.
    const TechniqueRow rows[] = {
        {"charge", {DEV_B2 | DEV_B3, RIGHT}, 100, 271, 100},
        {"parry", {0, DEV_B2 | DEV_B3, 0}, 50, 265, 0},
        {"parry short of gauge 3", {0, DEV_B2 | DEV_B3, 0}, 49, 32, 49},
        {"parry with down held", {0, DEV_B2 | DEV_B3, DOWN}, 100, 45, 100},
        {"parry with back entered", {0, DEV_B2 | DEV_B3, LEFT}, 100, 32, 100},
        // Back held from the step before: the walk back goes on.
        {"parry with back held", {0, LEFT | DEV_B2 | DEV_B3, LEFT}, 100, 3, 100},
    };
    for (const TechniqueRow& row : rows) {
        SCOPED_TRACE(row.name);
        spawnStanding();
        first->hooks.onTryNeutralMove = &LCharacter::tryUniversalTechnique;
        std::vector<std::uint32_t> words = row.words;
        const std::uint32_t last = words.back();
        words.pop_back();
        play(words);
        LCharacter::setGauge3(*first, row.gauge3); // just before the buttons arrive
        play({last});
        EXPECT_EQ(first->actionId, row.action);
        EXPECT_EQ(first->gauge3, row.gauge3After);
    }
}

TEST_F(DefaultMoveHooksTest, DummyGuardModeThreeDrawsOneGameValuePerAsk) {
    spawnStanding();
    struct DummyRow {
        std::uint8_t mode;
        std::int16_t guardAfterHit;
        bool guards;
    };
    const DummyRow fixed[] = {{0, 5, false}, {1, -1, true}, {2, 0, true}, {2, -1, false}};
    for (const DummyRow& row : fixed) {
        SCOPED_TRACE("mode " + std::to_string(row.mode));
        SeededGenerators generators(GeneratorState{}, GeneratorState{});
        first->setDummyGuardMode(row.mode);
        first->guardAfterHitCount = row.guardAfterHit;
        EXPECT_EQ(LCharacter::isDummyGuarding(first), row.guards);
        EXPECT_EQ(generators.secondDrawsSinceMark(), 0);
    }

    const GeneratorState gameState{0x2468ace0u, 11u, 22u, 33u};
    SeededGenerators generators(GeneratorState{}, gameState);
    RRandomXor32 replica(gameState.w, gameState.x, gameState.y, gameState.z);
    first->setDummyGuardMode(3);
    int guarded = 0;
    constexpr int ASKS = 64;
    for (int i = 0; i < ASKS; ++i) {
        const bool expected = replica.nextFloat() < 0.5f;
        EXPECT_EQ(LCharacter::isDummyGuarding(first), expected);
        guarded += expected ? 1 : 0;
    }
    EXPECT_EQ(generators.secondDrawsSinceMark(), ASKS);
    EXPECT_EQ(generators.firstDrawsSinceMark(), 0);
    EXPECT_GT(guarded, 0);
    EXPECT_LT(guarded, ASKS);

    // The guard phase asks once a step.
    generators.mark();
    step();
    EXPECT_EQ(generators.secondDrawsSinceMark(), 1);
}

} // namespace

} // namespace default_move_hooks_tests
