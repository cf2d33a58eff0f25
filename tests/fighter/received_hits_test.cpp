// The default hit hook over hit results written as the collision pass leaves them: the reaction
// each result kind enters with the stun, direction and speed it passes on, a fighter already
// reeling, the guard's chip damage and gauges, the push at a wall, the blow that empties the hit
// points, the throw holds and the hold a main attacker keeps its victim in.
#include <cmath>
#include <string>
#include <vector>

#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "tests/fighter/received_hit_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/fighter_operation_recorder.h"

namespace received_hits_tests {

using received_hit_fixture::ReceivedHitTest;

// What an enter operation keeps of the values it was given.
enum class Kept {
    // Rows that enter 283, 284 or 287 use this too: the action is then compared on its own, with
    // none of the values behind it.
    NOTHING,      // no action change
    // The hit direction is flattened to its horizontal sign here, so x -0.6 with y 0.8 is expected
    // back as -1 and 0.
    GROUND_KNOCK, // 273, 275: frames, push speed, x direction
    // The full direction survives, vertical part included, unlike in the ground knock-back.
    FLIGHT,       // 289 to 293: flight frames, speed, direction
    COUNT,        // 278, 279, 282: the frames
};

// One row is one hit on a freshly reset defender. Motion and airborne matter because kind 0
// branches on them: the same hit enters 273, 275, 287 or 289.
struct ReactionCase {
    const char* name;
    std::uint8_t kind;
    bool airborne;
    std::uint16_t motion; // the defender's motion when hit
    std::uint16_t action; // the action entered (1: none)
    Kept kept;
    // Checked only when the row enters 290; the other rows carry 0 as a filler that is never
    // compared.
    std::int16_t downDelay; // 290 only
};

// Speeds are expected after the defender's own scale, 0.5 * 0.8 = 0.4, while frame counts are
// expected unscaled at 12. The direction (-0.6, 0.8) already has length 1, so normalising it on
// the way would not change what is compared.
void expectKept(const LCharacter& f, Kept kept, float knockScale) {
    const float speed = knockScale * ReceivedHitTest::KNOCK_SPEED;
    switch (kept) {
    case Kept::NOTHING:
        break;
    case Kept::GROUND_KNOCK:
        EXPECT_EQ(f.actionCounter(), ReceivedHitTest::STUN);
        EXPECT_FLOAT_EQ(actionSpeedFloat(f), speed);
        EXPECT_FLOAT_EQ(f.knockDirection.x, -1.0f);
        EXPECT_FLOAT_EQ(f.knockDirection.y, 0.0f);
        break;
    case Kept::FLIGHT:
        EXPECT_EQ(f.knockFrames, ReceivedHitTest::STUN);
        EXPECT_EQ(f.knockFramesTotal, ReceivedHitTest::STUN);
        EXPECT_FLOAT_EQ(f.knockSpeed, speed);
        EXPECT_NEAR(f.knockDirection.x, ReceivedHitTest::DIRECTION_X, 1e-6);
        EXPECT_NEAR(f.knockDirection.y, ReceivedHitTest::DIRECTION_Y, 1e-6);
        break;
    case Kept::COUNT:
        EXPECT_EQ(f.actionCounter(), ReceivedHitTest::STUN);
        break;
    }
}

TEST_F(ReceivedHitTest, EachResultKindEntersItsReactionWithTheValuesOfTheHit) {
    // Kind 0 is listed by posture, since the motion number decides between the standing and
    // crouching knock-back, and a flight motion sends even a grounded fighter into 289. The rows
    // at the end, from kind 4 on, enter nothing and must leave the defender in action 1.
    const ReactionCase cases[] = {
        {"0 standing", 0, false, 110, 273, Kept::GROUND_KNOCK, 0},
        {"0 crouching", 0, false, 210, 275, Kept::GROUND_KNOCK, 0},
        {"0 crouch guard stun", 0, false, 4130, 275, Kept::GROUND_KNOCK, 0},
        {"0 crouching knock-back", 0, false, 5320, 275, Kept::GROUND_KNOCK, 0},
        {"0 grounded in a flight motion", 0, false, 5820, 289, Kept::FLIGHT, 0},
        {"0 in the air", 0, true, 110, 287, Kept::NOTHING, 0},
        {"1 on the ground", 1, false, 110, 289, Kept::FLIGHT, 0},
        {"1 in the air", 1, true, 110, 289, Kept::FLIGHT, 0},
        {"2", 2, false, 110, 283, Kept::NOTHING, 0},
        {"3", 3, false, 110, 284, Kept::NOTHING, 0},
        {"6 on the ground", 6, false, 110, 278, Kept::COUNT, 0},
        {"6 in the air", 6, true, 110, 279, Kept::COUNT, 0},
        {"7", 7, false, 110, 289, Kept::FLIGHT, 0},
        {"8", 8, false, 110, 282, Kept::COUNT, 0},
        {"9", 9, false, 110, 290, Kept::FLIGHT, 30},
        {"20", 20, false, 110, 290, Kept::FLIGHT, 30},
        {"21", 21, false, 110, 290, Kept::FLIGHT, 40},
        {"23", 23, false, 110, 290, Kept::FLIGHT, 60},
        {"29", 29, false, 110, 290, Kept::FLIGHT, 120},
        {"51", 51, false, 110, 290, Kept::FLIGHT, 22},
        {"10", 10, false, 110, 291, Kept::FLIGHT, 0},
        {"11", 11, false, 110, 289, Kept::FLIGHT, 0},
        {"13", 13, false, 110, 292, Kept::FLIGHT, 0},
        {"14", 14, true, 110, 293, Kept::FLIGHT, 0},
        {"4", 4, false, 110, 1, Kept::NOTHING, 0},
        {"5", 5, false, 110, 1, Kept::NOTHING, 0},
        {"12", 12, false, 110, 1, Kept::NOTHING, 0},
        {"15", 15, false, 110, 1, Kept::NOTHING, 0},
        {"19", 19, false, 110, 1, Kept::NOTHING, 0},
        {"30", 30, false, 110, 1, Kept::NOTHING, 0},
        {"50", 50, false, 110, 1, Kept::NOTHING, 0},
        {"52", 52, false, 110, 1, Kept::NOTHING, 0},
    };
    for (const ReactionCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetDefender();
        // Must follow the reset, which puts motion 110 back.
        defender->motionId = c.motion;
        if (c.airborne)
            liftDefender();
        landHit(c.kind);
        LCharacter::applyReceivedHit(defender);
        EXPECT_EQ(defender->actionId, c.action);
        expectKept(*defender, c.kept, KNOCK_SCALE);
        // The delay varies with the kind though the action is the same: 30 for kinds 9 and 20, 40
        // for 21, 60 for 23, 120 for 29 and 22 for 51.
        if (c.action == 290) {
            EXPECT_EQ(defender->downDelay, c.downDelay);
        }
        // Kind 10 is spent: the next step does not see it again.
        EXPECT_EQ(defender->resultKind, c.kind == 10 ? 0 : c.kind);
    }
}

// The reeling actions are 278, 279 and 282. Most kinds leave a fighter in them where it is, and
// which ones break through depends on the pair of action and kind, so the table lists pairs and
// not kinds alone.
TEST_F(ReceivedHitTest, AFighterAlreadyReelingOnlyForgetsTheHitUnlessTheKindOverridesIt) {
    const struct {
        std::uint16_t reeling;
        std::uint8_t kind;
        std::uint16_t action; // after the reaction
    } cases[] = {
        // Only the hit history is cleared.
        {278, 0, 278},
        {279, 1, 279},
        {282, 0, 282},
        {278, 6, 278},
        {279, 9, 279},
        {278, 23, 278},
        {282, 51, 282},
        {278, 10, 278},
        {278, 13, 278},
        {282, 14, 282},
        {282, 2, 282},
        {282, 3, 282},
        {282, 7, 282},
        // Kinds 2, 3 and 7 are held off by 282 alone; 8 and 11 by nothing.
        {278, 2, 283},
        {279, 3, 284},
        {278, 7, 289},
        {278, 8, 282},
        {282, 11, 289},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " in " << c.reeling);
        resetDefender();
        // Only the action is changed; the motion stays at 110, so it is the action number that
        // makes the defender count as reeling.
        defender->actionId = c.reeling;
        landHit(c.kind);
        // Planted so that clearing the history shows on a handle that the hit itself does not
        // write.
        defender->clashPartner = attacker->handle;
        LCharacter::applyReceivedHit(defender);
        EXPECT_EQ(defender->actionId, c.action);
        // Holds for the overriding rows as well: whether the hit is dropped or enters a new
        // action, no handle of it remains. This differs from a kind such as 15 on a standing
        // fighter, whose handle stays.
        EXPECT_EQ(defender->damagedBy, 0u);
        EXPECT_EQ(defender->clashPartner, 0u);
        // Kind 10 is spent even where the reeling action holds it off, as in the row with 278.
        EXPECT_EQ(defender->resultKind, c.kind == 10 ? 0 : c.kind);
    }
}

TEST_F(ReceivedHitTest, AHitOutOfAHitMotionFirstTurnsTheFighterToItsOpponent) {
    // The wanted facing (bit 0x02) is left, the drawn facing (bit 0x01) right.
    constexpr std::uint8_t wantedLeft = 0x02;
    // The first two motions are expected to turn the fighter, and 110 is the control that must
    // keep its drawn facing.
    for (const std::uint16_t motion :
         {std::uint16_t{5010}, std::uint16_t{5910}, std::uint16_t{110}}) {
        SCOPED_TRACE(motion);
        resetDefender();
        defender->motionId = motion;
        // A plain assignment, so the drawn-facing bit is surely clear and a left facing afterwards
        // can only come from the reaction.
        defender->facingFlags = wantedLeft;
        landHit(0);
        // Called directly, without the hook around it, so the turn is shown to belong to the
        // damage reaction itself.
        LCharacter::damageReaction(defender);
        EXPECT_EQ((defender->facingFlags & LCharacter::FACING_LEFT) != 0, motion != 110);
    }
}

// The colour flash of kinds 0 and 1 comes with the stun as its length, reeling or not.
TEST_F(ReceivedHitTest, KnockBackKindsFlashTheHitAttributeForTheStun) {
    // Action 1 lets kind 1 enter its flight and 278 is a reeling action; the flash is expected in
    // both, so it must not depend on an action being entered.
    for (const std::uint16_t action : {std::uint16_t{1}, std::uint16_t{278}}) {
        SCOPED_TRACE(action);
        resetDefender();
        defender->actionId = action;
        landHit(1);
        defender->hitAttribute = 2;
        LCharacter::damageReaction(defender);
        EXPECT_EQ(defender->statusKind, 2);
        EXPECT_EQ(defender->colorResetCount, STUN);
    }
}

// The construction's hit hook is the received hit: the fighter's hit phase runs it.
TEST_F(ReceivedHitTest, TheFightersHitPhaseRunsTheReceivedHit) {
    // The battle runs one step first, and the reset then puts the defender back to the known
    // standing state before the hit is written. The test assigns no hook of its own, so the
    // reaction seen below comes from the one already installed.
    step();
    resetDefender();
    landHit(0);
    defender->hitPhase();
    EXPECT_EQ(defender->actionId, 273);
    EXPECT_EQ(defender->actionCounter(), STUN);
}

// The amounts are the same in every row (damage 30, gains 40 and 50); the rows vary only what
// decides whether they are applied.
struct GuardCase {
    const char* name;
    std::uint8_t hitType;
    std::uint8_t guardLayer;
    bool takesDamage; // hitStateFlags 0x10
    std::int16_t hpLost;
    // Covers both of the defender's gauges, which are gained even when no chip damage is taken,
    // but not when the defender takes no damage at all.
    bool gauges;
    bool attackerGauge; // the attacker's gauge 1 grows by the gain (hit types below 2)
};

TEST_F(ReceivedHitTest, AGuardedAttackChipsOnlyWithAHitTypeOrLayerAndAlwaysEntersGuardStun) {
    const GuardCase cases[] = {
        {"type 0, no layer", 0, 0, true, 0, true, true},
        {"type 1", 1, 0, true, 30, true, true},
        {"guard layer 0x04", 0, 0x04, true, 30, true, true},
        {"finisher type 2", 2, 0, true, 30, true, false},
        {"takes no damage", 1, 0x04, false, 0, false, false},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetDefender();
        // The flag is written both ways, and the next reset sets it again, so the row that clears
        // it cannot affect another.
        defender->hitStateFlags =
            c.takesDamage ? (defender->hitStateFlags | LCharacter::HIT_STATE_TAKES_DAMAGE)
                          : (defender->hitStateFlags & ~LCharacter::HIT_STATE_TAKES_DAMAGE);
        // The reset leaves gauges alone, and without these lines the gains of one row would add to
        // the next.
        LCharacter::setGauge1(*defender, 0);
        LCharacter::setGauge2(*defender, 0);
        LCharacter::setGauge1(*attacker, 0);
        guardHit();
        // Written after the reset, which sets both the type and the layer to 0, the combination
        // that chips nothing.
        defender->hitType = c.hitType;
        defender->guardLayer = c.guardLayer;
        defender->damage = 30;
        defender->limitDamage = 30;
        defender->gaugeGain = 40;
        defender->damageGaugeGain = 50;
        const std::int16_t hp = defender->hp;
        LCharacter::applyReceivedHit(defender);
        EXPECT_EQ(defender->hp, hp - c.hpLost);
        // The defender gets half of the gain, 40 / 2 = 20, plus the whole damage gain of 50 in its
        // second gauge, while the attacker gets the full 40. With hit type 2 the attacker's share
        // falls away and the defender's stays.
        EXPECT_EQ(defender->gauge1, c.gauges ? 20 : 0);
        EXPECT_EQ(defender->gauge2, c.gauges ? 50 : 0);
        EXPECT_EQ(attacker->gauge1, c.attackerGauge ? 40 : 0);
        // Guard stun with the stun, the scaled push, the direction and the freeze as its delay.
        EXPECT_EQ(defender->actionId, 269);
        EXPECT_EQ(defender->actionCounter(), STUN);
        EXPECT_FLOAT_EQ(actionSpeedFloat(*defender), KNOCK_SCALE * KNOCK_SPEED);
        EXPECT_FLOAT_EQ(defender->knockDirection.x, 1.0f);
        EXPECT_EQ(defender->actionDelay(), 3);
    }
}

TEST_F(ReceivedHitTest, AParryEndsTheParryWithGaugesAndKind12ChipsWithoutAnActionChange) {
    // Kind 5 stands for the parry: it goes to 270 instead of the guard stun 269, yet the defender
    // still gains half of the 40.
    guardHit(5);
    defender->gaugeGain = 40;
    LCharacter::setGauge1(*defender, 0);
    LCharacter::applyReceivedHit(defender);
    EXPECT_EQ(defender->actionId, 270);
    EXPECT_EQ(defender->gauge1, 20);

    resetDefender();
    guardHit(12);
    // A type other than 0 is needed for the chip to count, because type 0 without a guard layer
    // costs no hit points.
    defender->hitType = 1;
    defender->damage = defender->limitDamage = 25;
    const std::int16_t hp = defender->hp;
    LCharacter::applyReceivedHit(defender);
    EXPECT_EQ(defender->actionId, 1);
    EXPECT_EQ(defender->hp, hp - 25);
}

// A hit of a kind that entered no reaction stays confirmed on the later steps; a guard of the
// same step as a later one is then taken once, by the guard, and not a second time by the
// damage reaction that runs again for the old hit.
TEST_F(ReceivedHitTest, AGuardWhileAnEarlierHitIsStillConfirmedChipsAndGainsOnce) {
    // Kind 15 enters no action, so nothing clears the handle of this hit. It lands with damage 0
    // from the reset, which keeps the hit points full for the count below.
    landHit(15);
    LCharacter::applyReceivedHit(defender);
    ASSERT_EQ(defender->actionId, 1);
    ASSERT_EQ(defender->damagedBy, attacker->handle);
    // The next step's registration.
    defender->confirmedThisStep = 0;
    // Emptied after the first reaction, so that only what the second call hands out is counted.
    LCharacter::setGauge1(*defender, 0);
    LCharacter::setGauge2(*defender, 0);
    // The guard overwrites the result kind, but damagedBy still names the attacker, so the
    // defender now carries both contacts. Only the guard bit is set among the confirmations of
    // this step, and that is what tells the new contact from the old one.
    guardHit(12);
    defender->hitType = 1;
    defender->damage = defender->limitDamage = 25;
    defender->gaugeGain = 40;
    defender->damageGaugeGain = 50;
    const std::int16_t hp = defender->hp;
    LCharacter::applyReceivedHit(defender);
    EXPECT_EQ(defender->actionId, 1);
    // Taking the same values in both reactions would cost 50 here instead of 25.
    EXPECT_EQ(defender->hp, hp - 25);
    EXPECT_EQ(defender->gauge1, 20);
    EXPECT_EQ(defender->gauge2, 50);
}

// The push goes against the hit direction at a tenth of the speed, with the speed held to 2:
// direction -1 and speed 3 give 1 * 2 * 0.1 = 0.2. In mid-stage it is stored on the defender as
// pending; at a wall the attacker gets it at once, or 0 when the hit leads away from that wall.
// The knock-back scale of 0.5 plays no part in it.
TEST_F(ReceivedHitTest, AGuardPushAtAWallPushesTheAttackerUnlessItLeadsAwayFromThatWall) {
    // The limits are measured through the stage collision and not written as numbers, so the test
    // holds for whatever stage the battle uses.
    const float left = settledX(-100.0f);
    const float right = settledX(100.0f);
    const struct {
        const char* name;
        float x;
        float directionX;
        float speed;
        bool pending;
        float pendingSpeed;
        float attackerPush; // 0.77: left alone
    } cases[] = {
        {"mid-stage, pushed right", 0.5f, 1.0f, 1.0f, true, -0.1f, 0.77f},
        {"mid-stage, held to 2", 0.5f, -1.0f, 3.0f, true, 0.2f, 0.77f},
        {"left wall, pushed right", left, 1.0f, 1.0f, false, 0.0f, 0.0f},
        {"left wall, pushed left", left, -1.0f, 1.0f, false, 0.0f, 0.1f},
        {"right wall, pushed left", right, -1.0f, 1.0f, false, 0.0f, 0.0f},
        {"right wall, pushed right", right, 1.0f, 1.0f, false, 0.0f, -0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset sets only the grounded flag, so in the wall rows the reaction has to find the
        // wall from the position.
        resetDefender(c.x);
        // An arbitrary mark that no push produces: 0.77 afterwards means the value was not
        // written, whereas 0 means it was overwritten with no push.
        attacker->pushBackVelocity = 0.77f;
        guardHit();
        // These replace the direction and speed that guardHit has just written, so they have to
        // come after it.
        defender->hitDirection.x = c.directionX;
        defender->hitKnockSpeed = c.speed;
        LCharacter::guardReaction(defender);
        // The wall positions are already settled, so looking for the wall must not shift the
        // defender.
        EXPECT_FLOAT_EQ(defender->position.x, c.x);
        EXPECT_EQ(defender->wallPushPending, c.pending ? 1 : 0);
        EXPECT_FLOAT_EQ(defender->wallPushSpeed, c.pendingSpeed);
        EXPECT_FLOAT_EQ(attacker->pushBackVelocity, c.attackerPush);
        // The guard leaves the wall-push target alone.
        EXPECT_EQ(defender->wallPushTarget, 0u);
    }
}

TEST_F(ReceivedHitTest, SomeGuardingActionsLeaveTheAttackerUnpushed) {
    const float left = settledX(-100.0f);
    // The first row is the control: character 8 in action 1 is pushed. Actions 111, 112 and 108 do
    // push, which shows that the exceptions are single actions and not ranges.
    const struct {
        std::int32_t character;
        std::uint16_t action;
        bool pushed;
    } cases[] = {
        {8, 1, true},    {8, 278, false},  {8, 279, false},  {8, 34, false},   {8, 59, false},
        {8, 271, false}, {11, 107, false}, {11, 110, false}, {11, 113, false}, {11, 116, false},
        {11, 111, true}, {11, 112, true},  {8, 108, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " in " << c.action);
        resetDefender(left);
        // The reset does not restore the character, so each row sets it again.
        defender->setCharacterId(c.character);
        defender->actionId = c.action;
        attacker->pushBackVelocity = 0.77f;
        guardHit();
        // Left wall and leftward push is the combination that yields 0.1 in an ordinary action, so
        // a 0 below can only come from the action exception.
        defender->hitDirection.x = -1.0f;
        defender->hitKnockSpeed = 1.0f;
        LCharacter::guardReaction(defender);
        // The exempt actions still write the attacker's push: it ends at 0, not at the earlier
        // 0.77.
        EXPECT_FLOAT_EQ(attacker->pushBackVelocity, c.pushed ? 0.1f : 0.0f);
    }
}

TEST_F(ReceivedHitTest, AGuardThatEmptiesTheLimitReachesTheRoundEnd) {
    for (const std::int16_t hp : {std::int16_t{10}, std::int16_t{100}}) {
        SCOPED_TRACE(hp);
        resetDefender();
        // Follows the reset, which fills the hit points. The chip of 15 takes 10 below zero, which
        // ends as 0, and takes 100 to 85.
        LCharacter::setHp(*defender, hp);
        guardHit();
        defender->hitType = 1;
        defender->damage = defender->limitDamage = 15;
        // Created anew for each row and after the setup, so the list holds only what this reaction
        // calls.
        FighterOperationRecorder operations;
        LCharacter::guardReaction(defender);
        const std::vector<std::string> roundEnd{"enterRoundEndState(" +
                                                std::to_string(defender->handle) + ")"};
        if (hp == 10) {
            EXPECT_EQ(defender->hp, 0);
            EXPECT_EQ(defender->hpRecoverLimit, 0);
            EXPECT_EQ(operations.calls, roundEnd);
        } else {
            EXPECT_EQ(defender->hp, 85);
            EXPECT_TRUE(operations.calls.empty());
        }
    }
}

// The finisher mark needs three things at once: hit type 2, hit points above zero before the blow,
// and none after it. The rows drop one condition at a time, and a fighter already at 0 is not
// marked again.
TEST_F(ReceivedHitTest, ABlowBelowZeroLeavesBothHitPointValuesAtZeroAndMarksAFinisher) {
    const struct {
        const char* name;
        std::int16_t hp;
        std::uint8_t hitType;
        std::int32_t lock;
        bool takesDamage;
        std::int16_t hpAfter;
        std::int16_t limitAfter;
        bool finished; // fighterFlags 0x20
    } cases[] = {
        {"10 to -5 by a finisher", 10, 2, 0, true, 0, 0, true},
        {"10 to -5 by a normal hit", 10, 0, 0, true, 0, 0, false},
        {"a finisher that leaves hit points", 100, 2, 0, true, 85, 85, false},
        {"under the lock", 10, 2, 1, true, 10, 10, false},
        {"a fighter that takes no damage", 10, 2, 0, false, 10, 10, false},
        {"already out", 0, 2, 0, true, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetDefender();
        // The reset does not touch this flag, and the first row sets it, so without clearing it
        // the later rows would read as finished.
        defender->fighterFlags &= static_cast<std::uint8_t>(~LCharacter::FIGHTER_FINISHED_BY_HIT);
        defender->hitStateFlags =
            c.takesDamage ? (defender->hitStateFlags | LCharacter::HIT_STATE_TAKES_DAMAGE)
                          : (defender->hitStateFlags & ~LCharacter::HIT_STATE_TAKES_DAMAGE);
        // The lock belongs to the battle and not to the defender, so no reset undoes it; each row
        // writes it and the test puts it back to 0 at the end.
        setBattleLockWord(state(), c.lock);
        LCharacter::setHp(*defender, c.hp);
        landHit(0);
        defender->hitType = c.hitType;
        defender->damage = defender->limitDamage = 15;
        LCharacter::applyReceivedHit(defender);
        EXPECT_EQ(defender->hp, c.hpAfter);
        EXPECT_EQ(defender->hpRecoverLimit, c.limitAfter);
        EXPECT_EQ((defender->fighterFlags & LCharacter::FIGHTER_FINISHED_BY_HIT) != 0, c.finished);
        // The knock-back is entered in every row, so neither the lock nor the missing damage flag
        // suppresses the reaction, only the loss of hit points.
        EXPECT_EQ(defender->actionId, 273);
    }
    setBattleLockWord(state(), 0);
}

TEST_F(ReceivedHitTest, ADamagingHitPushesTheAttackerAtAWallOnlyForAGroundedKnockBack) {
    const float right = settledX(100.0f);
    const struct {
        const char* name;
        std::uint8_t kind;
        bool airborne;
        std::uint16_t attackerAction;
        float speed;
        float attackerPush;
    } cases[] = {
        {"kind 0", 0, false, 1, 1.5f, -0.15f},
        {"speed held to 2", 0, false, 1, 3.0f, -0.2f},
        {"another kind", 4, false, 1, 1.5f, 0.0f},
        {"airborne", 0, true, 1, 1.5f, 0.0f},
        {"attacker charging (34)", 0, false, 34, 1.5f, 0.0f},
        {"attacker charging (59)", 0, false, 59, 1.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lifting the defender afterwards changes only its height and contact flags, so the
        // airborne row is still at the wall's x.
        resetDefender(right);
        if (c.airborne)
            liftDefender();
        attacker->actionId = c.attackerAction;
        attacker->pushBackVelocity = 0.77f;
        landHit(c.kind);
        defender->hitDirection = Vec3{1.0f, 0.0f, 0.0f};
        defender->hitKnockSpeed = c.speed;
        LCharacter::damageReaction(defender);
        EXPECT_FLOAT_EQ(attacker->pushBackVelocity, c.attackerPush);
        EXPECT_EQ(defender->wallPushPending, 0);
        // Set in every row, even where the push is 0, while the guard reaction leaves this handle
        // empty.
        EXPECT_EQ(defender->wallPushTarget, attacker->handle);
    }
    // The reset covers the defender only, and the last row leaves the attacker in 59, which would
    // cancel the push checked next.
    attacker->actionId = 1;

    // Away from the walls the push waits for the defender's reaction to reach one.
    resetDefender();
    attacker->pushBackVelocity = 0.77f;
    landHit(0);
    defender->hitDirection = Vec3{-1.0f, 0.0f, 0.0f};
    defender->hitKnockSpeed = 1.5f;
    LCharacter::damageReaction(defender);
    EXPECT_EQ(defender->wallPushPending, 1);
    EXPECT_FLOAT_EQ(defender->wallPushSpeed, 0.15f);
    // The mark survives because in mid-stage the push is only stored on the defender; nothing is
    // written to the attacker yet.
    EXPECT_FLOAT_EQ(attacker->pushBackVelocity, 0.77f);
}

TEST_F(ReceivedHitTest, AHitFadesTheOwnedEffectsEvenWhenItsSourceIsNoHitObject) {
    const auto ownedEffect = [this] {
        return spawnEffectAt(23, defender->handle, 0, defender->position, 0, 100, 0.0f);
    };
    defender->ownedEffectList[0] = ownedEffect();
    defender->ownedEffectList[1] = ownedEffect();
    LEffect* running = defender->ownedEffect(0);
    LEffect* fading = defender->ownedEffect(1);
    ASSERT_TRUE(running);
    ASSERT_TRUE(fading);
    // Already fading with its own length, to show that a fade under way is not restarted with the
    // reaction's 10.
    fading->startFadeOut(20);
    landHit(0);
    // An effect takes no part in collision: the reaction stops after the fade.
    defender->damagedBy = ownedEffect();
    // Large enough to show in the hit points if the reaction went on past the fade.
    defender->damage = 50;
    const std::int16_t hp = defender->hp;
    LCharacter::damageReaction(defender);
    EXPECT_EQ(running->endMode, LEffect::END_MODE_FADING);
    EXPECT_EQ(running->fadeLength, 10);
    EXPECT_EQ(fading->fadeLength, 20);
    EXPECT_EQ(defender->hp, hp);
    EXPECT_EQ(defender->actionId, 1);
}

// The victim goes to the holder's position plus the hold offset: -0.5 + 0.4 = -0.1 at height 0.2.
// At the wall, left + 0.1 - 0.4 lies 0.3 outside, so the victim is set to the limit and the holder
// ends at left + 0.1 + 0.3. Without a hold motion, or with a partner as victim, both stay where
// they were.
TEST_F(ReceivedHitTest, AMainAttackerHoldingItsVictimPlacesItAndTakesTheWallsCorrection) {
    const float left = settledX(-100.0f);
    const struct {
        const char* name;
        std::uint16_t holdAnime;
        float holderX;
        float offsetX;
        bool partnerVictim;
        Vec3 placed;
        float holderXAfter;
    } cases[] = {
        {"mid-stage", 1530, -0.5f, 0.4f, false, Vec3{-0.1f, 0.2f, 0.0f}, -0.5f},
        // Placed 0.3 beyond the wall: the holder moves 0.3 away from it instead.
        {"against the wall", 1530, left + 0.1f, -0.4f, false, Vec3{left, 0.2f, 0.0f}, left + 0.4f},
        {"no hold", FrameEventState::NO_HOLD_ANIME, -0.5f, 0.4f, false, Vec3{0.5f, 0.0f, 0.0f},
         -0.5f},
        {"a partner victim", 1530, -0.5f, 0.4f, true, Vec3{0.5f, 0.0f, 0.0f}, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetDefender();
        // Kept because the reset does not restore these flags; the end of the row puts them back,
        // or the defender would stay a partner.
        const std::uint8_t flags = defender->fighterFlags;
        if (c.partnerVictim)
            defender->fighterFlags =
                static_cast<std::uint8_t>((flags & ~LCharacter::FIGHTER_REGISTERED_PLAYER) |
                                          LCharacter::FIGHTER_REGISTERED_PARTNER);
        attacker->position = Vec3{c.holderX, 0.0f, 0.0f};
        attacker->frameEvents.holdAnime = c.holdAnime;
        attacker->frameEvents.holdOffset[0] = c.offsetX;
        attacker->frameEvents.holdOffset[1] = 0.2f;
        attacker->frameEvents.holdOffset[2] = 0.0f;
        // Kind 4 enters no action of its own, so a change of position comes from the hold alone.
        landHit(4);
        LCharacter::damageReaction(defender);
        EXPECT_NEAR(defender->position.x, c.placed.x, 1e-5);
        EXPECT_NEAR(defender->position.y, c.placed.y, 1e-5);
        EXPECT_NEAR(attacker->position.x, c.holderXAfter, 1e-5);
        defender->fighterFlags = flags;
    }
}

TEST_F(ReceivedHitTest, ThrowBoxKinds2And7HoldTheVictimInTheThrowersHoldMotion) {
    // Set once for all rows, since neither the reset nor throwHit touches the attacker's frame
    // events.
    attacker->frameEvents.holdAnime = 1530;
    // Box kind 2 leads to 299 and 7 to 300, both with the thrower's motion 1530. A victim already
    // in the matching action is not entered again, which shows as motion 110 left over from the
    // reset; one in the other action is switched. Box kind 0, or result kind 3, holds nothing.
    const struct {
        std::uint8_t boxKind;
        std::uint16_t action; // before
        std::uint8_t kind;
        std::uint16_t actionAfter;
        std::uint16_t motionAfter;
    } cases[] = {
        {2, 1, 0, 299, 1530},  {7, 1, 0, 300, 1530},   {2, 299, 0, 299, 110},
        {7, 300, 0, 300, 110}, {2, 300, 0, 299, 1530}, {7, 299, 0, 300, 1530},
        {0, 1, 0, 1, 110},     {2, 1, 3, 1, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "box kind " << int{c.boxKind} << " in " << c.action
                                        << ", kind " << int{c.kind});
        resetDefender();
        defender->actionId = c.action;
        throwHit(c.kind);
        defender->hitBoxKind = c.boxKind;
        LCharacter::applyReceivedHit(defender);
        EXPECT_EQ(defender->actionId, c.actionAfter);
        EXPECT_EQ(defender->motionId, c.motionAfter);
        // The thrower is recorded in every row, whether or not a hold was entered.
        EXPECT_EQ(defender->wallPushTarget, attacker->handle);
    }
}

TEST_F(ReceivedHitTest, AThrowDamagesOutsideTheLockAndPushesByItsSpeedAlone) {
    const struct {
        const char* name;
        std::int32_t lock;
        bool takesDamage;
        std::int16_t hp;
        std::int16_t hpAfter;
        std::int16_t limitAfter;
    } damages[] = {
        {"free", 0, true, 1000, 960, 980},
        {"below zero", 0, true, 30, 0, 0},
        {"under the lock", 1, true, 1000, 1000, 1000},
        {"takes no damage", 0, false, 1000, 1000, 1000},
    };
    for (const auto& c : damages) {
        SCOPED_TRACE(c.name);
        resetDefender();
        // Raised before the hit points are set, so that 1000 is a full value for this fighter.
        defender->hpMax = 1000;
        LCharacter::setHp(*defender, c.hp);
        if (!c.takesDamage)
            defender->hitStateFlags &=
                static_cast<std::uint8_t>(~LCharacter::HIT_STATE_TAKES_DAMAGE);
        setBattleLockWord(state(), c.lock);
        throwHit(3);
        defender->throwDamage = 40;
        defender->throwLimitDamage = 20;
        LCharacter::throwReaction(defender);
        EXPECT_EQ(defender->hp, c.hpAfter);
        EXPECT_EQ(defender->hpRecoverLimit, c.limitAfter);
    }
    setBattleLockWord(state(), 0);

    // The throw reads the walls the fighter touches as it stands; its speed has no direction.
    const struct {
        const char* name;
        std::uint8_t contact;
        bool pending;
        float pendingSpeed;
        float throwerPush;
    } pushes[] = {
        {"right wall", LMove::CONTACT_GROUNDED | LMove::CONTACT_RIGHT_WALL, false, 0.0f, -0.2f},
        {"left wall", LMove::CONTACT_GROUNDED | LMove::CONTACT_LEFT_WALL, false, 0.0f, 0.2f},
        {"no wall", LMove::CONTACT_GROUNDED, true, -0.3f, 0.77f},
    };
    for (const auto& c : pushes) {
        SCOPED_TRACE(c.name);
        resetDefender();
        // The defender stands at 0.5, away from both limits, so these flags alone tell the
        // reaction that it is at a wall.
        defender->contactFlags = c.contact;
        attacker->pushBackVelocity = 0.77f;
        throwHit(3);
        defender->hitKnockSpeed = 3.0f;
        LCharacter::throwReaction(defender);
        EXPECT_EQ(defender->wallPushPending, c.pending ? 1 : 0);
        EXPECT_FLOAT_EQ(defender->wallPushSpeed, c.pendingSpeed);
        EXPECT_FLOAT_EQ(attacker->pushBackVelocity, c.throwerPush);
    }
}

} // namespace received_hits_tests
