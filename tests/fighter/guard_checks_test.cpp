// The guard checks over boxes in the collision world: the stance the strike layers of a
// threatening attack choose, the guard stun re-entered in the other stance with what remains of
// it, the proximity check's answers (the decided guard, the airborne fighter, the margin around
// the body, back or forced, the opponent straight above, character 14's early threat) and the
// actions in which a fighter may guard.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace guard_checks_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;

namespace {

// BODY_WIDTH is part of the reach of 1.8 in the proximity cases and BODY_HEIGHT sets how high the
// test attacks lie, so changing either one moves the borders that the attacks at 1.78 and 1.83 sit
// around, or the attacks themselves.
constexpr float BODY_WIDTH = 0.6f;
constexpr float BODY_HEIGHT = 2.0f;
// Differs from 1.0 so that scaling the stun's speed a second time shows: the 0.25 left over
// becomes 0.375 when the stun is entered again.
constexpr float KNOCK_SCALE = 1.5f;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;

// The speed lies in a 32-bit integer slot as the bit pattern of a float. std::bit_cast takes the
// bits as they are, where a plain conversion would turn 0.25, stored as 0x3E800000, into
// 1048576000.0.
float storedSpeed(const LCharacter& fighter) {
    return std::bit_cast<float>(fighter.actionSpeed());
}

// The inverse of storedSpeed: it writes the bit pattern, since assigning the float itself would
// truncate 0.25 to 0.
void storeSpeed(LCharacter& fighter, float speed) {
    fighter.actionSpeed() = std::bit_cast<std::int32_t>(speed);
}

} // namespace

// The pair standing after their first step, neither starting anything on its own; the first
// fighter (at x = -0.5, facing right) reads a test-owned copy of its asset record, 0.6 wide and
// 2.0 high, and every case starts from an empty collision world.
class GuardCheckTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        // A failed ASSERT in a helper returns from that helper alone; the wrapper ends SetUp here,
        // before first and second are dereferenced.
        ASSERT_NO_FATAL_FAILURE(spawnPair());
        step();
        ASSERT_EQ(first->actionId, 1);
        holdAction(*first);
        holdAction(*second);
        // Copied before assetRecord is redirected, so the sizes below change the copy and leave
        // the loaded asset as it was. The copy is a member of the fixture and stays valid through
        // the test body and TearDown while first points to it.
        record = *first->assetRecord;
        record.width = BODY_WIDTH;
        record.height = BODY_HEIGHT;
        first->assetRecord = &record;
        first->knockScale = KNOCK_SCALE;
        startCase();
    }

    // The first fighter standing in action 1 with nothing held, the opponent standing at 0.5,
    // the collision world empty.
    void startCase() {
        // Emptied first, because boxes of the previous row would otherwise still be in the world
        // and could answer for a row that expects no threat. The stun's counter, speed and delay
        // are not reset here; the stun cases write them after entering the stun.
        resetCollisionWorld();
        first->actionId = 1;
        // Motion 110 also serves as a mark: entering a guard writes 4010 or 4110, so a row that
        // still finds 110 afterwards shows that no guard was entered, even where the row itself
        // put the fighter in action 257 or 260.
        first->motionId = 110;
        first->position = Vec3{-0.5f, 0.0f, 0.0f};
        first->contactFlags = LMove::CONTACT_GROUNDED;
        first->facingFlags = 0;
        first->guardFlags = 0;
        first->commandInput.held = 0;
        second->position = Vec3{0.5f, 0.0f, 0.0f};
        second->contactFlags = LMove::CONTACT_GROUNDED;
        second->actionId = 1;
        // Frame 5 is beyond the two frames in which character 14's action 198 is guarded without
        // an attack box.
        second->actionFrame = 5;
        // Set again on each call because the character 14 rows change the opponent's character,
        // which would otherwise carry over into the next row.
        second->setCharacterId(SECOND_CHARACTER);
    }

    // The first fighter's own boxes of its current frame (its body-sized hurt box).
    void registerBody() {
        LCharacter::registerBoxes(first);
        // Without a hurt box, rows that expect false would pass for the wrong reason. ASSERT_GT
        // leaves just this helper, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_GT(collisionWorld().hurtCount, 0);
    }

    // An attack box of the opponent, 0.2 across and high, at x across from the first fighter's
    // x and at the middle of its body.
    HitBoxRecord attackAt(float across, std::uint8_t layers) const {
        // The record is initialised before the fields the checks depend on are set; in the other
        // order they would be overwritten.
        HitBoxRecord attack;
        initHitBoxRecord(attack);
        attack.owner = second->handle;
        attack.centre = Vec3{first->position.x + across, BODY_HEIGHT * 0.5f, 0.0f};
        // The half extents give a box 20 deep, so with both fighters at z = 0 the depth cannot
        // decide a row.
        attack.halfExtents = Vec3{0.1f, 0.1f, 10.0f};
        attack.layers = layers;
        return attack;
    }

    // The attack into the previous step's buffer: the world flips without running a pass.
    static void flipWithoutPass() {
        // With no pass set, runCollisionPass swaps the buffers and no hit handling can change the
        // fighter before the check. The pass is put back at once, as the world is shared with the
        // rest of the test.
        collisionWorld().pass = nullptr;
        runCollisionPass();
        collisionWorld().pass = &collisionPass;
    }

    // Checks that the stun was entered anew with what was left of the old one. actionArg keeps the
    // count the stun was entered with while actionCounter holds the frames left, so finding both
    // equal to frames tells a new entry from a counter that was merely changed.
    void expectStunRestarted(std::uint16_t motion, std::uint8_t stance, std::int32_t frames,
                             float speed, float directionX, std::int32_t delay) const {
        EXPECT_EQ(first->actionId, 269);
        EXPECT_EQ(first->motionId, motion);
        EXPECT_EQ(first->guardStance, stance);
        EXPECT_EQ(first->actionCounter(), frames);
        EXPECT_EQ(first->actionArg(), frames);
        EXPECT_FLOAT_EQ(storedSpeed(*first), speed);
        EXPECT_FLOAT_EQ(first->knockDirection.x, directionX);
        EXPECT_EQ(first->knockDirection.y, 0.0f);
        EXPECT_EQ(first->actionDelay(), delay);
        EXPECT_TRUE(first->hitFlags & LCharacter::HIT_FLAG_SLOW_STOP);
    }

    // Filled in SetUp; the dash rows later change dashKind in it, which reaches the fighter
    // because assetRecord points here.
    CharacterAssetRecord record;
};

// The check both answers and changes the fighter, so the rows compare the answer, the action and
// motion it leaves, and GUARD_HANDLED. Layer 0x02 asks for standing and wins over 0x04, which asks
// for crouching: 0x06 ends in 256. 0x01 asks for no stance, so a guard in 257 or 260 goes on,
// while a fighter crouching in action 5 outside a guard is put into 256.
TEST_F(GuardCheckTest, AutoGuardTakesTheStanceTheThreateningLayersAskFor) {
    struct Case {
        const char* name;
        std::uint16_t action;
        std::uint8_t layers; // of the attack overlapping the body; 0 no attack
        // Holds back the entry into a guard from outside one, though the answer is still true:
        // action 1 stays 1. A change between guards still goes through, so 256 under 0x04 becomes
        // 259.
        bool keepStance;
        bool previousBuffer; // the attack is the previous step's
        bool readsPrevious;  // guardFlags 0x01
        // Also the expected state of GUARD_HANDLED, which is set even where keepStance left the
        // action alone.
        bool answer;
        std::uint16_t actionAfter;
        std::uint16_t motionAfter;
    };
    const Case cases[] = {
        {"0x04 crouches a standing fighter", 1, 0x04, false, false, false, true, 259, 4110},
        {"0x02 stands a crouching fighter", 5, 0x02, false, false, false, true, 256, 4010},
        {"0x02 and 0x04 together stand", 1, 0x06, false, false, false, true, 256, 4010},
        {"0x01 stands a fighter outside a guard", 5, 0x01, false, false, false, true, 256, 4010},
        {"0x01 keeps a crouching guard", 260, 0x01, false, false, false, true, 260, 110},
        {"0x01 keeps a standing guard", 257, 0x01, false, false, false, true, 257, 110},
        {"0x04 in a crouching guard goes on", 260, 0x04, false, false, false, true, 260, 110},
        {"keepStance leaves a standing fighter", 1, 0x04, true, false, false, true, 1, 110},
        {"keepStance with 0x01 leaves it too", 1, 0x01, true, false, false, true, 1, 110},
        {"keepStance still switches a standing guard", 256, 0x04, true, false, false, true, 259,
         4110},
        {"keepStance still switches a crouching guard", 259, 0x02, true, false, false, true, 256,
         4010},
        {"no threat", 1, 0x00, false, false, false, false, 1, 110},
        {"an action that cannot guard", 31, 0x04, false, false, false, false, 31, 110},
        {"0x01 of guardFlags reads the previous buffer", 1, 0x04, false, true, true, true, 259,
         4110},
        {"without it the previous buffer is not read", 1, 0x04, false, true, false, false, 1, 110},
        {"with it this step's buffer is not read", 1, 0x04, false, false, true, false, 1, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        first->actionId = c.action;
        // An attack of the previous step is appended and flipped away before the body is
        // registered, so the body lands in the current buffer and the attack in the other.
        // Registering the body first would flip both away together.
        if (c.layers != 0 && c.previousBuffer) {
            appendAttackRecord(attackAt(0.0f, c.layers));
            flipWithoutPass();
        }
        ASSERT_NO_FATAL_FAILURE(registerBody());
        if (c.layers != 0 && !c.previousBuffer)
            appendAttackRecord(attackAt(0.0f, c.layers));
        if (c.readsPrevious)
            first->guardFlags |= LCharacter::GUARD_READS_PREVIOUS;

        EXPECT_EQ(first->autoGuardCheck(c.keepStance), c.answer);
        EXPECT_EQ(first->actionId, c.actionAfter);
        EXPECT_EQ(first->motionId, c.motionAfter);
        EXPECT_EQ((first->guardFlags & LCharacter::GUARD_HANDLED) != 0, c.answer);
    }
}

// A stun with 12 frames, 0.25 of speed, direction -1 and a delay of 2 left: a threat re-enters
// it in the stance of its layers with one frame more; 0x01 leaves it running.
TEST_F(GuardCheckTest, AutoGuardInGuardStunRestartsTheStunInTheStanceOfTheLayers) {
    struct Case {
        const char* name;
        std::uint16_t motion;
        std::uint8_t layers;
        std::uint16_t motionAfter;
        std::uint8_t stanceAfter;
    };
    // A restart uses motions 4035 and 4135, unlike the 4130 and 4030 the rows begin with, so the
    // motion shows both the new stance and the new entry. The stance number goes with it: 1 for
    // standing, 2 for crouching.
    const Case cases[] = {
        {"0x02 from the crouching stun", 4130, 0x02, 4035, 1},
        {"0x04 from the standing stun", 4030, 0x04, 4135, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        // Enters with values unlike those written below: 30 frames become 12, a speed of 1.0
        // becomes 0.25 and a delay of 4 becomes 2. The restart must carry on from the remaining
        // values, so one that took the entry values again would fail.
        first->enterGuardStun(30, 1.0f, -1.0f, 4);
        // Written after the entry so that the row decides which stance the stun is in when the
        // threat comes.
        first->motionId = c.motion;
        first->actionCounter() = 12;
        storeSpeed(*first, 0.25f);
        first->actionDelay() = 2;
        ASSERT_NO_FATAL_FAILURE(registerBody());
        appendAttackRecord(attackAt(0.0f, c.layers));
        EXPECT_TRUE(first->autoGuardCheck(false));
        // The remaining speed is scaled by knockScale once more.
        expectStunRestarted(c.motionAfter, c.stanceAfter, 13, 0.25f * KNOCK_SCALE, -1.0f, 2);
        EXPECT_TRUE(first->guardFlags & LCharacter::GUARD_HANDLED);
    }

    // 0x01 asks for no stance, so nothing is entered again and the counter does not go to 13. The
    // answer is still true, as the stun already guards the threat.
    startCase();
    first->enterGuardStun(30, 1.0f, -1.0f, 4);
    first->motionId = 4030;
    first->actionCounter() = 12;
    ASSERT_NO_FATAL_FAILURE(registerBody());
    appendAttackRecord(attackAt(0.0f, 0x01));
    EXPECT_TRUE(first->autoGuardCheck(false));
    EXPECT_EQ(first->motionId, 4030);
    EXPECT_EQ(first->actionCounter(), 12) << "0x01 leaves the stun running";
}

// DOWN decides here: held in a standing motion it switches to crouching, and missing in a
// crouching motion it switches to standing. LEFT and RIGHT in the rows do not alter the result.
TEST_F(GuardCheckTest, PressingOrReleasingDownInGuardStunRestartsItInTheOtherStance) {
    struct Case {
        const char* name;
        std::uint16_t motion;
        std::uint32_t held;
        // Adds one frame to what remains when the stance switches, 12 to 13; a stun that is not
        // switched keeps its 12 even with this set.
        bool addFrame;
        bool handled; // guardFlags 0x08
        bool switched;
        std::uint16_t motionAfter;
        std::uint8_t stanceAfter;
        std::int32_t framesAfter;
    };
    const Case cases[] = {
        {"down pressed standing", 4030, DOWN, false, false, true, 4135, 2, 12},
        {"down pressed in the re-entered stance", 4035, DOWN | LEFT, true, false, true, 4135, 2,
         13},
        {"down released crouching", 4130, 0, true, false, true, 4035, 1, 13},
        {"down released in the re-entered stance", 4135, RIGHT, false, false, true, 4035, 1, 12},
        {"down kept crouching", 4135, DOWN, true, false, false, 4135, 2, 12},
        {"nothing held standing", 4030, 0, true, false, false, 4030, 1, 12},
        {"a guard handled this step", 4030, DOWN, true, true, false, 4030, 1, 12},
        {"the air stun has no other stance", 4230, DOWN, true, false, false, 4230, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        // These entry values must not come back after a switch, which carries on with 12 frames,
        // 0.25 of speed and a delay of 1. The direction entered as -3.0 is expected as -1.0, so it
        // is kept at unit length.
        first->enterGuardStun(20, 0.4f, -3.0f, 3);
        first->motionId = c.motion;
        // The comparisons run from the highest range down because each is open upwards: 4230 would
        // also pass the test for 4130. So 4230 gives 3, 4130 and 4135 give 2, and 4030 and 4035
        // give 1.
        first->guardStance = c.motion >= 4230 ? 3 : c.motion >= 4130 ? 2 : 1;
        first->actionCounter() = 12;
        storeSpeed(*first, 0.25f);
        first->actionDelay() = 1;
        first->commandInput.held = c.held;
        if (c.handled)
            first->guardFlags |= LCharacter::GUARD_HANDLED;

        EXPECT_EQ(first->switchGuardStunStance(c.addFrame), c.switched);
        if (c.switched) {
            expectStunRestarted(c.motionAfter, c.stanceAfter, c.framesAfter, 0.25f * KNOCK_SCALE,
                                -1.0f, 1);
        } else {
            EXPECT_EQ(first->motionId, c.motionAfter);
            EXPECT_EQ(first->actionCounter(), 12);
            EXPECT_EQ(first->actionArg(), 20) << "the stun was not entered again";
            // Compared exactly: a stun left running keeps its 0.25 without another factor of 1.5.
            EXPECT_EQ(storedSpeed(*first), 0.25f);
        }
    }

    // The motion and the held DOWN are those of the first row, which switches; having action 256
    // in place of 269 is what makes the call refuse.
    startCase();
    first->actionId = 256;
    first->motionId = 4030;
    first->commandInput.held = DOWN;
    EXPECT_FALSE(first->switchGuardStunStance(true)) << "only in guard stun";
    EXPECT_EQ(first->actionId, 256);
}

TEST_F(GuardCheckTest, ProximityCheckGuardsWhatComesNearAsTheHeldDirectionsSay) {
    enum class Attack { NONE, OVERLAPPING, AT_REACH, PAST_REACH };
    struct Case {
        const char* name;
        std::uint16_t action;
        std::uint16_t motion;
        // Made by raising the fighter to y = 1.0 while contactFlags still says grounded, so its
        // height is what makes the check refuse. The raised body still meets the attack at y =
        // 1.0, so the refusal is not for want of a threat.
        bool airborne;
        // 0x02 is answered before the other conditions: its row gets true although the fighter is
        // airborne and no attack is near, and the action stays 1.
        std::uint8_t guardFlags;
        std::uint8_t facing;
        Attack attack;
        std::uint32_t held;
        // When false, the check does not ask whether the action may guard, so action 31, refused
        // otherwise, goes into guard 256.
        bool checkCanGuard;
        // Drops the need to hold back, but not the need for an attack in reach: the rows with
        // nothing near and with an attack past the margin stay false with it set. DOWN still picks
        // the stance.
        bool forced;
        bool answer;
        std::uint16_t actionAfter;
        std::uint16_t motionAfter;
        // Set by a forced guard; a guard that comes from the held directions leaves the bit clear,
        // and so does the decided guard.
        bool handled; // guardFlags 0x08 after
    };
    // The opponent is to the right unless facing has 0x04; 0x40 makes either side back.
    // Reach of the body 0.6 wide for an attack 0.2 across: 0.1 + (0.3 × 2 + 0.5) + 0.6 = 1.8.
    const Case cases[] = {
        {"a decided guard answers at once", 1, 110, true, 0x02, 0, Attack::NONE, 0, true, false,
         true, 1, 110, false},
        {"an airborne fighter never guards", 1, 110, true, 0, 0, Attack::OVERLAPPING, LEFT, true,
         true, false, 1, 110, false},
        {"back held stands", 1, 110, false, 0, 0, Attack::OVERLAPPING, LEFT, true, false, true, 256,
         4010, false},
        {"back and down crouch", 1, 110, false, 0, 0, Attack::OVERLAPPING, LEFT | DOWN, true, false,
         true, 259, 4110, false},
        {"back is right with the opponent to the left", 1, 110, false, 0, 0x04, Attack::OVERLAPPING,
         RIGHT, true, false, true, 256, 4010, false},
        {"forward is not back", 1, 110, false, 0, 0, Attack::OVERLAPPING, RIGHT, true, false, false,
         1, 110, false},
        {"left toward an opponent on the left is not back", 1, 110, false, 0, 0x04,
         Attack::OVERLAPPING, LEFT, true, false, false, 1, 110, false},
        {"crossed: either side is back", 1, 110, false, 0, 0x40, Attack::OVERLAPPING, RIGHT, true,
         false, true, 256, 4010, false},
        {"forced with nothing held stands", 1, 110, false, 0, 0, Attack::OVERLAPPING, 0, true, true,
         true, 256, 4010, true},
        {"forced with down crouches", 1, 110, false, 0, 0, Attack::OVERLAPPING, DOWN, true, true,
         true, 259, 4110, true},
        {"forced without down stands a crouching guard", 260, 4120, false, 0, 0,
         Attack::OVERLAPPING, 0, true, true, true, 256, 4010, true},
        {"a crouching guard with down goes on", 260, 4120, false, 0, 0, Attack::OVERLAPPING,
         LEFT | DOWN, true, false, true, 260, 4120, false},
        {"a standing guard with back goes on", 257, 4020, false, 0, 0, Attack::OVERLAPPING, LEFT,
         true, false, true, 257, 4020, false},
        {"nothing near", 1, 110, false, 0, 0, Attack::NONE, LEFT, true, true, false, 1, 110, false},
        {"an attack within the margin", 1, 110, false, 0, 0, Attack::AT_REACH, LEFT, true, false,
         true, 256, 4010, false},
        {"an attack past the margin", 1, 110, false, 0, 0, Attack::PAST_REACH, LEFT, true, true,
         false, 1, 110, false},
        {"an action that cannot guard", 31, 110, false, 0, 0, Attack::OVERLAPPING, LEFT, true,
         false, false, 31, 110, false},
        {"without the action check it guards", 31, 110, false, 0, 0, Attack::OVERLAPPING, LEFT,
         false, false, true, 256, 4010, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        first->actionId = c.action;
        first->motionId = c.motion;
        first->guardFlags = c.guardFlags;
        first->facingFlags = c.facing;
        if (c.airborne)
            first->position.y = 1.0f;
        // Comes after the height and facing are set, so that the boxes are made from the row's own
        // state.
        ASSERT_NO_FATAL_FAILURE(registerBody());
        // The distances are measured from the fighter's x: 1.78 is 0.02 within the reach and 1.83
        // is 0.03 beyond it. Layer 0x01 asks for no stance, which leaves DOWN to decide between
        // 256 and 259.
        if (c.attack == Attack::OVERLAPPING)
            appendAttackRecord(attackAt(0.0f, 0x01));
        else if (c.attack == Attack::AT_REACH)
            appendAttackRecord(attackAt(1.78f, 0x01));
        else if (c.attack == Attack::PAST_REACH)
            appendAttackRecord(attackAt(1.83f, 0x01));
        first->commandInput.held = c.held;

        EXPECT_EQ(first->proximityGuardCheck(c.checkCanGuard, c.forced), c.answer);
        EXPECT_EQ(first->actionId, c.actionAfter);
        EXPECT_EQ(first->motionId, c.motionAfter);
        EXPECT_EQ((first->guardFlags & LCharacter::GUARD_HANDLED) != 0, c.handled);
    }
}

// With an attack near and no back held, an airborne opponent straight above (within 0.15
// across) is guarded with either side held.
TEST_F(GuardCheckTest, AnOpponentStraightAboveIsGuardedWithEitherSideHeld) {
    struct Case {
        const char* name;
        float across; // opponent x - fighter x
        bool opponentAirborne;
        std::uint8_t facing;
        std::uint32_t held;
        bool answer;
        std::uint16_t actionAfter;
    };
    // The side held in these rows points toward the opponent and so is not back; being straight
    // above is what allows the guard. 0.14 and 0.16 lie around the limit of 0.15. A side must
    // still be held, as DOWN alone is refused, and DOWN together with a side picks the crouching
    // 259.
    const Case cases[] = {
        {"right, the opponent above to the right", 0.1f, true, 0, RIGHT, true, 256},
        {"left, the opponent above to the left", -0.1f, true, 0x04, LEFT, true, 256},
        {"with down it crouches", 0.1f, true, 0, RIGHT | DOWN, true, 259},
        {"at 0.14 across", 0.14f, true, 0, RIGHT, true, 256},
        {"at 0.16 across it is not above", 0.16f, true, 0, RIGHT, false, 1},
        {"at 0.16 to the other side", -0.16f, true, 0x04, LEFT, false, 1},
        {"a grounded opponent is not above", 0.1f, false, 0, RIGHT, false, 1},
        {"nothing held", 0.1f, true, 0, 0, false, 1},
        {"down alone", 0.1f, true, 0, DOWN, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        first->facingFlags = c.facing;
        second->position = Vec3{first->position.x + c.across, 1.5f, 0.0f};
        // The opponent is at y = 1.5 in every row, so contactFlags and not the height decides
        // whether it counts as airborne.
        second->contactFlags = c.opponentAirborne ? 0 : LMove::CONTACT_GROUNDED;
        ASSERT_NO_FATAL_FAILURE(registerBody());
        appendAttackRecord(attackAt(0.0f, 0x01));
        first->commandInput.held = c.held;

        EXPECT_EQ(first->proximityGuardCheck(true, false), c.answer);
        EXPECT_EQ(first->actionId, c.actionAfter);
        EXPECT_FALSE(first->guardFlags & LCharacter::GUARD_HANDLED);
    }
}

TEST_F(GuardCheckTest, CharacterFourteensAction198IsGuardedInItsFirstTwoFrames) {
    struct Case {
        const char* name;
        std::int32_t character;
        std::uint16_t action;
        std::int16_t frame;
        bool answer;
    };
    // No attack box is registered, so the threat comes from the opponent's character, action and
    // frame. The last three rows break one of these conditions each: frame 2, action 197,
    // character 13.
    const Case cases[] = {
        {"frame 0", 14, 198, 0, true},
        {"frame 1", 14, 198, 1, true},
        {"frame 2", 14, 198, 2, false},
        {"another action", 14, 197, 0, false},
        {"another character", 13, 198, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        second->setCharacterId(c.character);
        second->actionId = c.action;
        second->actionFrame = c.frame;
        ASSERT_NO_FATAL_FAILURE(registerBody());
        // Back is held in each row, so a false answer cannot come from the input.
        first->commandInput.held = LEFT;
        EXPECT_EQ(first->proximityGuardCheck(true, false), c.answer);
        EXPECT_EQ(first->actionId, c.answer ? 256 : 1);
    }
}

TEST_F(GuardCheckTest, CanGuardInItsActionsTheLandingRecoveryAndTheDashWindows) {
    struct Case {
        const char* name;
        std::uint16_t action;
        std::uint16_t motion;
        // Belongs to the asset record and not to the fighter, so the loop writes it to record.
        std::uint32_t dashKind;
        std::int16_t landingRecovery;
        bool answer;
    };
    // Actions 14 and 18 may guard once landingRecovery is 0 or below, while 13 may with 5 left. In
    // action 4 the dash kind picks the motions that allow it: kind 2 from 530 to 540, with 529 and
    // 541 just outside, and kind 3 at 520 but not at 519. Kinds 1 and 4 are refused at 530.
    const Case cases[] = {
        {"stand", 1, 110, 0, 0, true},
        {"walk back", 3, 420, 0, 0, true},
        {"crouch", 5, 210, 0, 0, true},
        {"8", 8, 0, 0, 0, true},
        {"back dash", 9, 620, 0, 0, false},
        {"jump", 12, 720, 0, 0, false},
        {"landing", 13, 750, 0, 5, true},
        {"14 with its recovery over", 14, 750, 0, 0, true},
        {"14 still recovering", 14, 750, 0, 1, false},
        {"18 with its recovery over", 18, 740, 0, -1, true},
        {"18 still recovering", 18, 740, 0, 3, false},
        {"an attack", 31, 1010, 0, 0, false},
        {"255", 255, 0, 0, 0, false},
        {"standing guard", 256, 4010, 0, 0, true},
        {"264", 264, 0, 0, 0, true},
        {"parry stance", 265, 4310, 0, 0, false},
        {"guard stun", 269, 4030, 0, 0, false},
        {"273", 273, 5010, 0, 0, false},
        {"274", 274, 5020, 0, 0, true},
        {"275", 275, 5310, 0, 0, false},
        {"276", 276, 5320, 0, 0, true},
        {"dash kind 2 before its brake", 4, 529, 2, 0, false},
        {"dash kind 2 braking", 4, 530, 2, 0, true},
        {"dash kind 2 at 540", 4, 540, 2, 0, true},
        {"dash kind 2 past 540", 4, 541, 2, 0, false},
        {"dash kind 3 before its run", 4, 519, 3, 0, false},
        {"dash kind 3 running", 4, 520, 3, 0, true},
        {"dash kind 1 braking", 4, 530, 1, 0, false},
        {"dash kind 4 braking", 4, 530, 4, 0, false},
    };
    // The loop writes the four varying values for each row, so nothing carries over between rows
    // without startCase.
    for (const Case& c : cases) {
        first->actionId = c.action;
        first->motionId = c.motion;
        record.dashKind = c.dashKind;
        first->landingRecovery = c.landingRecovery;
        EXPECT_EQ(first->canGuard(), c.answer) << c.name;
    }
}

} // namespace guard_checks_tests
