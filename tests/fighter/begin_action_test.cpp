// The first step of every action change: the attack serial and its chain, what the old action
// leaves behind, the offsets applied to the position, the collision bits of main fighters and
// partners, and whether the motion restarts.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/fighter_operations.h"
#include "tests/fighter/fighter_spawn_fixture.h"

namespace begin_action_tests {

using fighter_fixture::FighterTest;

constexpr std::int32_t MAIN_CHARACTER = 5;    // in asset slot 0, side 0's main fighter
constexpr std::int32_t PARTNER_CHARACTER = 8; // in asset slot 1, side 0's partner

// Act functions have the plain signature Case::act stores, so the flags of beginAction are fixed
// here. With the second flag true, the cases below expect the next attack serial and a closed
// chain.
void beginNewAttack(LCharacter& fighter) {
    fighter.beginAction(true, true);
}
// The second flag is false here: a serial other than 0 is kept, and a chain that is already open
// keeps its origin.
void beginFollowUp(LCharacter& fighter) {
    fighter.beginAction(true, false);
}
// The second call proves that the first one used up its input. An offset left in place would be
// added again.
void beginTwice(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.beginAction(true, true);
}
void enterStandAgain(LCharacter& fighter) {
    fighter.enterStand();
}
// The repelled attacker of a parry, as the collision pass enters it.
void enterRepelled(LCharacter& fighter) {
    fighterOperations().enterAction288(fighter);
}
// Two frames of the stand motion played, so a restart is visible in the player.
void playTwoFrames(LCharacter& fighter) {
    // The frame is applied before the two advances, so the player stands at frame 2. The case for
    // action 288 expects that number unchanged, and the restart case expects 0.
    fighter.frameDataPlayer.applyFrameFor(fighter);
    fighter.frameDataPlayer.advanceWithHitStop(fighter);
    fighter.frameDataPlayer.advanceWithHitStop(fighter);
}

// One row of the table: the test spawns a fighter of the given kind, then runs arrange, act and
// check on it in that order. The members are plain function pointers, so the lambdas in the table
// cannot capture anything.
struct Case {
    const char* name;
    std::uint8_t kind;            // the fighter spawned for the case
    void (*arrange)(LCharacter&); // what the old action leaves
    void (*act)(LCharacter&);
    void (*check)(const LCharacter&);
};

// Fighters are new for each row, but the global attack serial is shared by the rows. A row that
// expects an exact new serial therefore sets the global one itself in arrange.
const Case CASES[] = {
    {"a new attack after serial 0xffffffff takes 1, never 0", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         // The counter is at its largest 32-bit value, so adding one wraps to 0. Since 0 on a
         // fighter means that it has no serial, the step has to go on to 1.
         setGlobalAttackSerial(0xffffffffu);
         f.attackOriginAction = 31;
         f.counterFlags = 0xff;
         f.moveTimer = 20;
     },
     &beginNewAttack,
     [](const LCharacter& f) {
         EXPECT_EQ(globalAttackSerial(), 1u);
         EXPECT_EQ(f.attackSerial, 1);
         EXPECT_EQ(f.attackOriginAction, LCharacter::NO_ATTACK_ORIGIN);
         EXPECT_EQ(f.moveTimer, -1);
         // 0xff without the bits 0x01 to 0x40 (0x7f together) leaves 0x80.
         EXPECT_EQ(f.counterFlags, 0x80) << "0x01 to 0x10, 0x20 and 0x40 cleared";
     }},
    {"a follow-up keeps a set serial and the chain's origin", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         setGlobalAttackSerial(500);
         // The old action 32 differs from the origin 31, so a chain wrongly reopened at the old
         // action would show as 32.
         f.actionId = 32;
         f.attackSerial = 77;
         f.attackOriginAction = 31;
         f.counterFlags = 0xff;
         f.moveTimer = 20;
     },
     &beginFollowUp,
     [](const LCharacter& f) {
         EXPECT_EQ(globalAttackSerial(), 500u) << "no serial taken";
         EXPECT_EQ(f.attackSerial, 77);
         EXPECT_EQ(f.attackOriginAction, 31);
         EXPECT_EQ(f.moveTimer, 20);
         // A follow-up clears 0x3f, so 0xff becomes 0xc0. The new attack above clears 0x40 as
         // well.
         EXPECT_EQ(f.counterFlags, 0xc0) << "0x40 stays open";
     }},
    {"a follow-up without a serial takes the next one", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         setGlobalAttackSerial(41);
         f.actionId = 32;
         // 0 stands for no serial, so even a follow-up takes one here: 41 becomes 42. The origin
         // 31 is still kept, because the two decisions are independent.
         f.attackSerial = 0;
         f.attackOriginAction = 31;
     },
     &beginFollowUp,
     [](const LCharacter& f) {
         EXPECT_EQ(f.attackSerial, 42);
         EXPECT_EQ(f.attackOriginAction, 31);
     }},
    {"a follow-up outside a chain (origin 322) opens it at the old action", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         f.actionId = 33;
         f.attackSerial = 9;
         f.attackOriginAction = 322;
     },
     &beginFollowUp,
     [](const LCharacter& f) {
         EXPECT_EQ(f.attackOriginAction, 33);
         EXPECT_EQ(f.attackSerial, 9);
     }},
    {"a follow-up with an origin above 322 also opens it at the old action", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         f.actionId = 44;
         f.attackSerial = 9;
         // Together with the 322 case this fixes the test as a threshold: 322 and the larger 400
         // both count as no open chain, while 31 counts as an open one.
         f.attackOriginAction = 400;
     },
     &beginFollowUp, [](const LCharacter& f) { EXPECT_EQ(f.attackOriginAction, 44); }},
    {"re-entering the stand restarts it with a new serial", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         // The spawned fighter already stands in action 1, so this is a change from an action to
         // itself. A failed ASSERT leaves just this lambda; act and check still run.
         ASSERT_EQ(f.actionId, 1);
         setGlobalAttackSerial(70);
         f.attackSerial = 70;
         f.actionFrame = 9;
         // Seeded with 31 so that the expected 1 shows the old action id being stored even when
         // old and new ids are equal.
         f.prevActionId = 31;
     },
     &enterStandAgain,
     [](const LCharacter& f) {
         EXPECT_EQ(f.actionId, 1);
         EXPECT_EQ(f.prevActionId, 1);
         EXPECT_EQ(f.actionFrame, 0);
         EXPECT_EQ(f.attackSerial, 71);
     }},
    {"the per-action state is cleared", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         f.actionChanged = 0;
         f.actionStep = 30;
         f.actionSubStep = 2;
         f.actionFrame = 12;
         f.actionFrameExtra = 5;
         f.actionFrameSpare = 6;
         f.downHitMark = 1;
         // 0x13 is 0x10 plus 0x03; the step drops 0x10 and must leave the two low bits, hence 0x03
         // below.
         f.eventFlags = 0x13;
         f.shadowValue = 0.0f;
         f.frameEvents.endPassed = 1;
         f.frameEvents.endReached = 1;
         f.damagedTarget = 0x1234;
         f.thrownBy = 0x5678;
         f.holdWindow = 12;
     },
     &beginNewAttack,
     [](const LCharacter& f) {
         EXPECT_EQ(f.actionChanged, 1);
         EXPECT_EQ(f.actionStep + f.actionSubStep, 0);
         EXPECT_EQ(f.actionFrame, 0);
         EXPECT_EQ(f.actionFrameExtra, 0);
         EXPECT_EQ(f.actionFrameSpare, 0);
         EXPECT_EQ(f.downHitMark, 0);
         EXPECT_EQ(f.eventFlags, 0x03);
         EXPECT_FLOAT_EQ(f.shadowValue, 4.0f);
         EXPECT_EQ(f.frameEvents.endPassed + f.frameEvents.endReached, 0);
         EXPECT_EQ(f.damagedTarget, 0u);
         EXPECT_EQ(f.thrownBy, 0u);
         EXPECT_EQ(f.holdWindow, 0);
     }},
    {"the action words survive, the unit's first two i16 do not", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         for (int i = 0; i < LCharacter::ACTION_WORD_COUNT; ++i)
             f.actionWords[i] = 100 + i;
         for (int i = 0; i < LCharacter::UNIT_BYTE_COUNT; ++i)
             f.unitBytes[i] = static_cast<std::uint8_t>(i + 1);
     },
     &beginNewAttack,
     [](const LCharacter& f) {
         for (int i = 0; i < LCharacter::ACTION_WORD_COUNT; ++i)
             EXPECT_EQ(f.actionWords[i], 100 + i) << "word " << i;
         // The eight bytes were filled with 1 to 8. The first two 16-bit values cover bytes 0 to 3
         // and become zero, and the rest keep 5 to 8.
         const std::uint8_t expected[LCharacter::UNIT_BYTE_COUNT] = {0, 0, 0, 0, 5, 6, 7, 8};
         for (int i = 0; i < LCharacter::UNIT_BYTE_COUNT; ++i)
             EXPECT_EQ(f.unitBytes[i], expected[i]) << "byte " << i;
     }},
    {"the pending offset moves the fighter once", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         f.position.x = 1.0f;
         f.position.y = 0.5f;
         // All three parts are set, though x alone may reach the position: 1.0 + 0.25 = 1.25. A
         // second application would give 1.5, and a y that was applied would give 1.0.
         f.pendingOffset = Vec3{0.25f, 0.5f, 0.75f};
     },
     &beginTwice,
     [](const LCharacter& f) {
         EXPECT_FLOAT_EQ(f.position.x, 1.25f);
         EXPECT_FLOAT_EQ(f.position.y, 0.5f) << "only x is applied";
         EXPECT_EQ(f.pendingOffset.x + f.pendingOffset.y + f.pendingOffset.z, 0.0f);
     }},
    {"0.95 of the carried velocity goes into the slide", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         f.slideVelocity.x = 0.1f;
         f.carryVelocity = Vec3{0.2f, 0.3f, 0.4f};
     },
     &beginNewAttack,
     [](const LCharacter& f) {
         // The carried part is added to the slide that is already there: 0.1 + 0.2 * 0.95 = 0.29.
         // The carried velocity is then zeroed in all three parts.
         EXPECT_FLOAT_EQ(f.slideVelocity.x, 0.1f + 0.2f * 0.95f);
         EXPECT_EQ(f.carryVelocity.x + f.carryVelocity.y + f.carryVelocity.z, 0.0f);
     }},
    {"old action 320 keeps the no-boxes bit", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         f.actionId = 320;
         // Three bits are set so that the cleared ones can be told apart. After 320 just 0x01 goes
         // (0x07 to 0x06); after 321 in the next case 0x04 goes too (0x07 to 0x02).
         f.hitFlags = 0x07;
     },
     &beginNewAttack, [](const LCharacter& f) { EXPECT_EQ(f.hitFlags, 0x06); }},
    {"old action 321 clears the no-boxes bit", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         f.actionId = 321;
         f.hitFlags = 0x07;
     },
     &beginNewAttack, [](const LCharacter& f) { EXPECT_EQ(f.hitFlags, 0x02); }},
    {"a registered main fighter takes part in collisions again", LCharacter::KIND_MAIN,
     [](LCharacter& f) {
         ASSERT_NE(f.fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER, 0);
         // The low half starts set and the high half clear, so the expected 0xf0 needs both a
         // clearing and a setting step. The partner case starts alike and ends at 0x00.
         f.hitStateFlags = 0x0f;
         f.throwHoldFlags = 0;
     },
     &beginNewAttack,
     [](const LCharacter& f) {
         EXPECT_EQ(f.hitStateFlags, 0xf0);
         EXPECT_EQ(f.throwHoldFlags, LCharacter::PUSHABLE | LCharacter::MELEE_THREAT);
     }},
    {"a partner gets neither the collision bits nor the push bit", LCharacter::KIND_PARTNER,
     [](LCharacter& f) {
         ASSERT_EQ(f.fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER, 0);
         f.hitStateFlags = 0x0f;
         f.throwHoldFlags = 0;
     },
     &beginNewAttack,
     [](const LCharacter& f) {
         EXPECT_EQ(f.hitStateFlags, 0x00);
         EXPECT_EQ(f.throwHoldFlags, LCharacter::MELEE_THREAT);
     }},
    {"the repelled attacker's 288 keeps the motion running", LCharacter::KIND_MAIN, &playTwoFrames,
     &enterRepelled,
     [](const LCharacter& f) {
         EXPECT_EQ(f.actionId, 288);
         EXPECT_EQ(f.frameDataPlayer.animeId, 110);
         EXPECT_EQ(f.frameDataPlayer.frame, 2);
     }},
    {"a restart resets the player", LCharacter::KIND_MAIN, &playTwoFrames, &beginNewAttack,
     [](const LCharacter& f) {
         EXPECT_EQ(f.frameDataPlayer.animeId, FrameDataPlayer::NO_ANIME);
         EXPECT_EQ(f.frameDataPlayer.frame, 0);
     }},
};

class BeginActionTest : public FighterTest {
protected:
    // The base fixture is set up first, then the collision world is reset, so both tests start
    // from the same state.
    void SetUp() override {
        FighterTest::SetUp();
        resetCollisionWorld();
    }

    // KIND_PARTNER selects the partner's id, and any other kind the main fighter's. The character
    // must have been loaded into its asset slot before.
    LCharacter* spawnFor(std::uint8_t kind) {
        const std::int32_t id =
            kind == LCharacter::KIND_PARTNER ? PARTNER_CHARACTER : MAIN_CHARACTER;
        return spawn(kind, false, 0, id, 0);
    }
};

TEST_F(BeginActionTest, CasesOfTheFirstStep) {
    load(0, MAIN_CHARACTER);
    load(1, PARTNER_CHARACTER);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        LCharacter* fighter = spawnFor(c.kind);
        ASSERT_TRUE(fighter);
        c.arrange(*fighter);
        c.act(*fighter);
        c.check(*fighter);
        // The fighter is removed at once, so the next row does not run beside the one before it.
        objects().removeObjectNow(fighter);
    }
}

// A stand motion whose locator B (box group 6) lies 0.3 in front of the fighter.
FighterFixtureDesc locatorMotions() {
    FighterFixtureDesc desc = fighter_fixture::standMotions();
    // The box is added to group 6 of the first key of the first motion; the rest of the stand
    // motions stays as the fixture made it.
    desc.motions[0].boxKeys[0].groups[6].push_back(
        FixtureBox{Vec3{0.3f, 0.5f, 0.0f}, Vec3{0.1f, 0.1f, 0.1f}});
    return desc;
}

// The frame decoded for a fighter facing left is mirrored, and so is the locator's shift.
TEST_F(BeginActionTest, TheLocatorOfTheCurrentFrameMovesTheFighter) {
    load(0, MAIN_CHARACTER, locatorMotions());
    struct LocatorCase {
        const char* name;
        bool facingLeft;
        float shift;
    };
    const LocatorCase cases[] = {{"facing right", false, 0.3f}, {"facing left", true, -0.3f}};
    for (const LocatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* fighter = spawnFor(LCharacter::KIND_MAIN);
        ASSERT_TRUE(fighter);
        // The facing has to be set before the frame is applied, because mirroring happens when the
        // frame is decoded.
        fighter->setFacingAll(c.facingLeft);
        fighter->applyFrameAndRegisterBoxes();
        ASSERT_EQ(fighter->frameDataPlayer.mirrorX, c.facingLeft);
        ASSERT_NEAR(fighter->locatorPoint6().x, c.shift, 1e-5f);
        fighter->position.x = 0.5f;
        fighter->pendingOffset.x = 0.125f;
        fighter->beginAction(true, true);
        // Offset and locator shift add up in one step: 0.5 + 0.125 + 0.3 = 0.925 facing right, and
        // 0.5 + 0.125 - 0.3 = 0.325 facing left.
        EXPECT_NEAR(fighter->position.x, 0.5f + 0.125f + c.shift, 1e-5f);
        objects().removeObjectNow(fighter);
    }
}

} // namespace begin_action_tests
