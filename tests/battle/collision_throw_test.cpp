// The throw step: throw classes with the airborne remap, protection, the combo start of a
// throw and its damage.
#include <gtest/gtest.h>

#include <string>

#include "tests/battle/collision_step_fixture.h"

namespace {

// Runs the throw step on one thrower and one victim and checks which pairs connect and what is
// written to both fighters. A test places a throw box and a throw-hurt box with grab, adjusts the
// returned record or the fighters, and then calls runThrowStep. The adjustments have to come
// between those two calls, because the record is edited in place in the collision world. Tests
// with several cases call reset first, since a successful throw leaves marks on both fighters that
// would keep the next one from connecting.
class CollisionThrowTest : public CollisionStepTest {
protected:
    void SetUp() override {
        CollisionStepTest::SetUp();
        // The throw box is centred at x = 0 and covers -0.5 to 0.5, the victim's box at 0.4 covers
        // -0.1 to 0.9, so the two overlap unless a test moves one.
        thrower = &fighter(0, -0.4f);
        victim = &fighter(1, 0.4f);
    }
    // The thrower's throw box over the victim's throw-hurt box.
    HitBoxRecord& grab(std::uint8_t layers = 0x10, std::uint8_t targetFlags = 0x10) {
        // A reference into the world's attack buffer, not a copy: changes made through it are seen
        // by the throw step, and it must not be used after the next reset.
        HitBoxRecord& a = attack(*thrower, 0.0f, 2);
        a.layers = layers;
        // Type 0 respects throw protection; the shared attack helper sets 1, which ignores it.
        a.hitType = 0;
        a.groundHitKind = 40;
        throwHurt(*victim, 0.4f, targetFlags);
        return a;
    }
    void reset() {
        resetCollisionWorld();
        // A throw clears the victim's bit in the thrower's mask, so without refilling it the next
        // case would fail for that reason alone.
        fillMask(*thrower);
        thrower->throwTarget = 0;
        victim->thrownBy = 0;
        // A victim already hit in this step keeps its old combo state, so a leftover count would
        // hide the combo start in the next case.
        victim->hitsThisStep = 0;
        victim->throwDamage = victim->throwLimitDamage = 0;
        operations->calls.clear();
    }

    LCharacter* thrower = nullptr;
    LCharacter* victim = nullptr;
};

TEST_F(CollisionThrowTest, ThrowWritesBothParties) {
    // Set beforehand so that the check for zero below proves the throw clears them.
    victim->throwHoldFlags |= LCharacter::HOLD_STATE_A | LCharacter::HOLD_STATE_B;
    HitBoxRecord& a = grab();
    a.boxKind = 7;
    a.attribute = 4;
    a.damage = 120;
    // Two different results from the damage recorder, so that swapping normal and limit damage
    // would be noticed.
    operations->computedDamage = 90;
    operations->computedLimitDamage = 70;
    runThrowStep();
    EXPECT_EQ(thrower->throwTarget, victim->handle);
    EXPECT_EQ(victim->thrownBy, thrower->handle);
    EXPECT_FALSE(testObjectBit(thrower->hitMask, objectSlotOfHandle(victim->handle)));
    EXPECT_FLOAT_EQ(thrower->pendingHitStop, 8.0f);
    EXPECT_FLOAT_EQ(victim->pendingHitStop, 8.0f);
    EXPECT_EQ(victim->resultKind, 40);
    EXPECT_FLOAT_EQ(victim->hitKnockSpeed, 0.3f);
    EXPECT_EQ(victim->stunFrames, 12);
    EXPECT_FLOAT_EQ(victim->hitDirection.x, 0.1f);
    EXPECT_EQ(victim->hitType, 0);
    EXPECT_EQ(victim->hitAttribute, 4);
    EXPECT_EQ(victim->hitBoxKind, 7);
    EXPECT_EQ(victim->hitsThisStep, 1);
    EXPECT_EQ(victim->throwDamage, 90);
    EXPECT_EQ(victim->throwLimitDamage, 70);
    EXPECT_EQ(victim->damage, 0);
    EXPECT_EQ(victim->throwHoldFlags & (LCharacter::HOLD_STATE_A | LCharacter::HOLD_STATE_B), 0);
    // Repeats the draw from the same starting state the fixture seeds, giving the varied value of
    // 120 that the pass must have used.
    const std::int32_t v = varianceFrom(GeneratorState{}, 120, 0);
    ASSERT_EQ(damageCalls().size(), 1u);
    EXPECT_EQ(damageCalls()[0], "computeHitDamage(" + std::to_string(thrower->handle) + "," +
                                    std::to_string(victim->handle) + ",0," + std::to_string(v) +
                                    "," + std::to_string(v) + ",1)");
    // The varied damage is passed twice but drawn once; a second draw would shift later random
    // results.
    EXPECT_EQ(generators->secondDrawsSinceMark(), 1);
}

// An airborne victim's class 0x10 counts as 0x20, so layers 0x10 miss it and 0x20 catch it. Target
// flags of 0x00 behave like 0x10, in the air too. Layers 0x00 or 0x07 name no class of their own
// and still grab a grounded victim, while 0x40 needs 0x40 among the target's flags.
TEST_F(CollisionThrowTest, ThrowClasses) {
    struct Case {
        std::uint8_t layers;
        std::uint8_t targetFlags;
        bool airborne;
        bool thrown;
    };
    const Case cases[] = {
        {0x10, 0x10, false, true},  {0x10, 0x10, true, false}, {0x20, 0x10, true, true},
        {0x00, 0x00, false, true},  {0x10, 0x00, true, false}, {0x20, 0x00, true, true},
        {0x40, 0x00, false, false}, {0x40, 0x47, false, true}, {0x20, 0x20, false, true},
        {0x07, 0x10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.layers) << " " << int(c.targetFlags)
                                          << " " << c.airborne);
        reset();
        // Written for each case because reset leaves the contact flags alone.
        victim->contactFlags = c.airborne ? 0 : LMove::CONTACT_GROUNDED;
        grab(c.layers, c.targetFlags);
        runThrowStep();
        EXPECT_EQ(victim->thrownBy != 0, c.thrown);
    }
}

TEST_F(CollisionThrowTest, ThrowTestsKeepThePairOut) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; all they may
        // change is passed in.
        void (*prepare)(LCharacter& thrower, LCharacter& victim, HitBoxRecord& a);
        bool thrown;
    };
    const Case cases[] = {
        {"plain", [](LCharacter&, LCharacter&, HitBoxRecord&) {}, true},
        {"protected, hitType 0",
         [](LCharacter&, LCharacter& v, HitBoxRecord&) {
             v.counterFlags = LCharacter::COUNTER_THROW_PROTECTED;
         },
         false},
        {"protected, hitType 1",
         [](LCharacter&, LCharacter& v, HitBoxRecord& a) {
             v.counterFlags = LCharacter::COUNTER_THROW_PROTECTED;
             a.hitType = 1;
         },
         true},
        {"not throwable",
         [](LCharacter&, LCharacter& v, HitBoxRecord&) {
             v.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_THROWABLE);
         },
         false},
        {"notHittable", [](LCharacter&, LCharacter& v, HitBoxRecord&) { v.notHittable = 1; },
         false},
        {"same team", [](LCharacter&, LCharacter& v, HitBoxRecord&) { v.team = 0; }, false},
        {"mask bit",
         [](LCharacter& t, LCharacter& v, HitBoxRecord&) {
             clearObjectBit(t.hitMask, objectSlotOfHandle(v.handle));
         },
         false},
        {"thrower hit this step",
         [](LCharacter& t, LCharacter& v, HitBoxRecord&) { t.damagedBy = v.handle; }, false},
        {"apart", [](LCharacter&, LCharacter&, HitBoxRecord& a) { a.centre.x = -3.0f; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Undoes what an earlier case's prepare changed on the fighters, which reset does not
        // cover.
        victim->counterFlags = 0;
        victim->hitStateFlags = 0xF0;
        victim->notHittable = 0;
        victim->team = 1;
        thrower->damagedBy = 0;
        HitBoxRecord& a = grab();
        // Comes after grab because some cases edit the record itself.
        c.prepare(*thrower, *victim, a);
        runThrowStep();
        EXPECT_EQ(victim->thrownBy != 0, c.thrown);
    }
}

// A throw that does damage carries the start scale over, capped at 100: 80 stays 80 and 150
// becomes 100. Without damage a start of 80 gives 50, except for certain actions of characters 9
// and 10, where it gives 60, 40 or 20.
TEST_F(CollisionThrowTest, ComboStartOfAThrow) {
    struct Case {
        const char* name;
        std::int32_t character;
        std::uint16_t ownerAction;
        std::int16_t damage;
        std::int16_t startScale;
        std::int16_t next;
    };
    const Case cases[] = {
        {"no damage", 1, 113, 0, 80, 50},
        {"damage", 1, 0, 100, 80, 80},
        {"damage, scale held", 1, 0, 100, 150, 100},
        {"9 in 113", 9, 113, 0, 80, 40},
        {"9 in 131", 9, 131, 0, 80, 40},
        {"9 in 208", 9, 208, 0, 80, 20},
        {"9 in 114", 9, 114, 0, 80, 50},
        {"10 in 107", 10, 107, 0, 80, 60},
        {"10 in 116", 10, 116, 0, 80, 40},
        {"10 in 120", 10, 120, 0, 80, 40},
        {"10 in 208", 10, 208, 0, 80, 20},
        {"10 in 117", 10, 117, 0, 80, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        thrower->setCharacterId(c.character);
        victim->comboStartScale = c.startScale;
        // Values that no row expects, so an untouched field cannot pass for a freshly started
        // combo.
        victim->comboNextScale = 7;
        victim->comboScale = 7;
        victim->comboLastAction = 5;
        victim->comboDamage = 500;
        HitBoxRecord& a = grab();
        a.ownerActionId = c.ownerAction;
        a.damage = c.damage;
        runThrowStep();
        // A throw without damage still restarts the combo but does not count as a hit.
        EXPECT_EQ(victim->hitsThisStep, c.damage != 0 ? 1 : 0);
        EXPECT_EQ(victim->comboNextScale, c.next);
        EXPECT_EQ(victim->comboScale, 100);
        EXPECT_EQ(victim->comboLastAction, 0);
        EXPECT_EQ(victim->comboDamage, 0);
    }
    // A victim down (or already hit in this step) keeps its combo state.
    reset();
    victim->actionId = 280;
    victim->comboNextScale = 7;
    grab();
    runThrowStep();
    EXPECT_EQ(victim->comboNextScale, 7);
}

// With damage at 0 the hit can only come from partnerDamage, chosen through the thrower's
// registered action 311. The combo then starts as for a damaging throw, with the whole start
// scale.
TEST_F(CollisionThrowTest, PartnerThrowActionUsesThePartnerDamage) {
    thrower->registeredActionId = 311;
    HitBoxRecord& a = grab();
    a.damage = 0;
    a.partnerDamage = 200;
    runThrowStep();
    EXPECT_EQ(victim->hitsThisStep, 1);
    const std::int32_t v = varianceFrom(GeneratorState{}, 200, 0);
    EXPECT_EQ(victim->throwDamage, v);
    EXPECT_EQ(victim->comboNextScale, victim->comboStartScale);
}

TEST_F(CollisionThrowTest, ThrownFightersOfCharacters12And15LoseTheirTimers) {
    for (std::int32_t character : {12, 15}) {
        reset();
        victim->setCharacterId(character);
        // Both timers run for both characters, so each round also shows that the other timer is
        // left at 9.
        victim->strikeArmed = victim->mavikTimer = 9;
        grab();
        runThrowStep();
        EXPECT_EQ(victim->strikeArmed, character == 12 ? 0 : 9);
        EXPECT_EQ(victim->mavikTimer, character == 15 ? 0 : 9);
    }
}

} // namespace
