// The guard step on a two-fighter set-up: push-back, stun and hit-stop with partners, shots
// and charge attacks; parries by main and partner attackers; the defender exceptions; chip
// damage by character and action, never below 1 hit point across pairs; the gauge gains, the
// popup, the guard sounds, and the generator drawn once per guarded pair in registry order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/battle/guard_exceptions.h"
#include "tests/battle/collision_guard_support.h"
#include "tests/support/battle/fighter_operation_recorder.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace {

// Builds a small collision by hand for each case, runs the clash and guard steps over it, and
// reads what they wrote on the fighters, the shot and the attack record. The fixture makes an
// attacker F and a defender D; attackFrom and guardOf append their records, which a test may alter
// until the run. Recorders catch spawned effects, fighter operations and sounds. Seeded generators
// make the random part of the chip repeatable, so an expected value has to be worked out before
// the run draws from them. The last test runs the whole collision pass instead.
constexpr GeneratorState GUARD_TEST_SEED{7, 11, 13, 17};

// What the damage variance gives for value at the draw-th draw from now, without drawing.
std::int32_t guardPeekVariance(std::int32_t value, int draw = 0) {
    // Walks a private generator from a copy of the game generator's state, so draw 0 is the next
    // value the step will use. For r from 0 to 1 the factor goes from 0.98 to just under 1.02, and
    // the result is cut to a whole number: a chip of 1 becomes 0 when r is below about 0.5.
    const GeneratorState s = GeneratorState::of(secondGlobalRandom());
    RRandomXor32 walker(s.w, s.x, s.y, s.z);
    float r = 0.0f;
    for (int i = 0; i <= draw; ++i)
        r = walker.nextFloatClosed();
    return static_cast<std::int32_t>(static_cast<float>(value) * (r * 0.039999962f + 0.98f));
}

// The attacker F (side 0, at x = -0.4, facing right) and the defender D (side 1, at x = 0.4,
// facing left); F's attack record at x = 0 meets D's guard record at x = 0.3.
class GuardStepTest : public CollisionGuardTest {
protected:
    void SetUp() override {
        CollisionGuardTest::SetUp();
        m_generators.emplace(GeneratorState{}, GUARD_TEST_SEED);
        m_spawns.emplace();
        // Effects asked for through the recorder are noted but not made, so the popup test can
        // treat the effects it finds in the object list as digits.
        m_spawns->makesNothing = true;
        m_operations.emplace();
        m_sounds.emplace();
        makePair();
    }
    void TearDown() override {
        m_sounds.reset();
        m_operations.reset();
        m_spawns.reset();
        m_generators.reset();
        CollisionGuardTest::TearDown();
    }

    // A fresh pair and an empty world; the attacker is a fighter unless asked for a shot.
    void makePair(std::int32_t attackerCharacter = 1, std::int32_t defenderCharacter = 1) {
        // Destroys every object, so pointers from an earlier pair are stale after this. The
        // recorders and the generators are left as they are: a test that loops has to clear what
        // it reads and mark the generator again.
        objects().destroyAll();
        resetCollisionWorld();
        f = addFighter(0, -0.4f, attackerCharacter);
        d = addFighter(1, 0.4f, defenderCharacter);
        ASSERT_TRUE(f && d);
        f->actionId = 40;
        f->registeredActionId = 40;
        // 262 stands for a plain guard in these tests (result 4, both hit-stops 8); cases put 34,
        // 59 or 271 in its place for a charging defender, and 265 or 267 for a parry.
        d->registeredActionId = 262;
    }
    // F's attack: damage 500, hitType 1, hit-stop 8, guard stun 12, guard push 0.3, gauge 90,
    // ground direction (0.6, 0.8); then D's guard record with damage 1000.
    HitBoxRecord& attackFrom(LHit& owner) {
        // The reference leads into the attack buffer itself, so a test can change the record
        // before the run and read afterwards what the step wrote back, such as the damage of 0
        // after a parry.
        HitBoxRecord& a = addAttack(owner, 0.0f);
        a.damage = 500;
        a.hitType = 1;
        a.hitStop = 8;
        a.guardStun = 12;
        a.guardPushSpeed = 0.3f;
        a.gaugeGain = 90;
        a.groundDirection = Vec3{0.6f, 0.8f, 0.0f};
        return a;
    }
    // Half extents are 0.5 on both records, so a guard meets the attack at x = 0 while it lies
    // less than 1.0 away: 0.3 and 0.5 meet, 1.2 does not. The damage of 1000 feeds the attacker's
    // own push-back.
    HitBoxRecord& guardOf(LHit& owner, float x = 0.3f) {
        HitBoxRecord& g = addGuard(owner, x);
        g.damage = 1000;
        return g;
    }
    std::vector<std::string> seCalls() const { return m_sounds->texts(); }
    std::vector<std::string> operations() const { return m_operations->calls; }
    std::vector<std::string> spawnTexts() const { return m_spawns->texts(); }
    const std::vector<RecordedSpawn>& spawns() const { return m_spawns->spawns(); }
    SeededGenerators& generators() { return *m_generators; }

    LCharacter* f = nullptr;
    LCharacter* d = nullptr;
    // Optional, so that these live from SetUp to TearDown, inside the life of the base fixture's
    // set-up, rather than as long as the test object.
    std::optional<SeededGenerators> m_generators;
    std::optional<SpawnRecorder> m_spawns;
    std::optional<FighterOperationRecorder> m_operations;
    std::optional<SoundRecorder> m_sounds;
};

TEST_F(GuardStepTest, APlainGuardSetsBothSidesResults) {
    HitBoxRecord& a = attackFrom(*f);
    guardOf(*d);
    runClashAndGuard();

    // The attacker's mask loses the defender's bit, which keeps this attack from meeting the same
    // defender again.
    EXPECT_FALSE(guardMaskHas(*f, *d));
    EXPECT_EQ(f->guardedTarget, d->handle);
    EXPECT_EQ(d->guardedBy, f->handle);
    EXPECT_FLOAT_EQ(f->pendingHitStop, 8.0f);
    EXPECT_FLOAT_EQ(d->pendingHitStop, 8.0f);
    // Each side gets the centre of the other's box: the attacker the guard at 0.3, the defender
    // the attack at 0.
    EXPECT_FLOAT_EQ(f->contactCentre.x, 0.3f);
    EXPECT_FLOAT_EQ(d->contactCentre.x, 0.0f);
    EXPECT_FLOAT_EQ(f->hitDirection.x, 0.0f); // a guard record has no direction
    EXPECT_FLOAT_EQ(d->hitDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(d->hitDirection.y, 0.8f);
    // The midpoint 0.15 lies inside both unit boxes; b (the guard) on the equal extents.
    EXPECT_FLOAT_EQ(f->hitPosition.x, 0.15f);
    EXPECT_FLOAT_EQ(d->hitPosition.x, 0.15f);
    EXPECT_FLOAT_EQ(d->hitPosition.y, 1.0f);
    // The attacker is pushed back by the guard record's damage, 1000 / 2000 + 0.5 = 1.0, while the
    // defender takes guardPushSpeed as it is.
    EXPECT_FLOAT_EQ(f->hitKnockSpeed, 1000.0f / 2000.0f + 0.5f);
    EXPECT_FLOAT_EQ(d->hitKnockSpeed, 0.3f);
    EXPECT_EQ(f->stunFrames, 0);
    EXPECT_EQ(d->stunFrames, 12);
    EXPECT_EQ(f->resultKind, 12);
    EXPECT_EQ(d->resultKind, 4);
    EXPECT_EQ(d->hitType, 1);
    EXPECT_EQ(d->hitAttribute, a.attribute);
    EXPECT_EQ(d->hitBoxKind, a.boxKind);
    EXPECT_EQ(f->guardFreezeFrames, 0);
    EXPECT_EQ(d->guardFreezeFrames, 0);
    EXPECT_EQ(d->guardLayer, 0); // the guard record does not report layers
}

TEST_F(GuardStepTest, PairsThatDoNotMeetLeaveEverythingAlone) {
    // Each variant takes away one condition of a pair that would otherwise meet, so a failure
    // points at that condition.
    enum class Variant {
        NOT_HITTABLE,
        NOT_HITTABLE_FIELD,
        SAME_TEAM,
        MASK,
        APART,
        LAYERS,
        THROW_BOX,
        UNGUARDABLE,
        OWN_GUARD,
        REMOVED
    };
    const std::pair<const char*, Variant> cases[] = {
        {"defender not hittable", Variant::NOT_HITTABLE},
        {"notHittable set", Variant::NOT_HITTABLE_FIELD},
        {"one team", Variant::SAME_TEAM},
        {"the mask bit clear", Variant::MASK},
        {"boxes apart", Variant::APART},
        {"no shared strike layer", Variant::LAYERS},
        {"a throw box", Variant::THROW_BOX},
        {"an unguardable attack", Variant::UNGUARDABLE},
        {"the attacker's own guard", Variant::OWN_GUARD},
        {"a removed guard record", Variant::REMOVED},
    };
    for (const auto& [name, variant] : cases) {
        makePair();
        HitBoxRecord& a = attackFrom(*f);
        // OWN_GUARD and APART are settled as the record is made and fall to the switch's default;
        // OWN_GUARD leaves D with no guard at all.
        HitBoxRecord& g = guardOf(variant == Variant::OWN_GUARD ? *f : *d,
                                  variant == Variant::APART ? 1.2f : 0.3f);
        switch (variant) {
        case Variant::NOT_HITTABLE:
            // The bit 0x20 marks a fighter as hittable; a parry clears the same bit.
            d->hitStateFlags = static_cast<std::uint8_t>(d->hitStateFlags & ~0x20);
            break;
        case Variant::NOT_HITTABLE_FIELD:
            d->notHittable = 1;
            break;
        case Variant::SAME_TEAM:
            d->team = f->team;
            break;
        case Variant::MASK:
            clearObjectBit(f->hitMask, objectSlotOfHandle(d->handle));
            break;
        case Variant::LAYERS:
            // 0x0A and 0x09 share 0x08 alone, their other bits being 0x02 and 0x01, so the pair
            // must fail although the plain AND is not zero.
            a.layers = 0x0A; // 0x08 is no strike layer
            g.layers = 0x09;
            break;
        case Variant::THROW_BOX:
            a.boxKind = 2;
            break;
        case Variant::UNGUARDABLE:
            a.attribute = 6;
            break;
        case Variant::REMOVED:
            g.owner = 0;
            break;
        default:
            break;
        }
        // A pair that does not count must not use up a draw, or every later random value from this
        // generator would shift.
        generators().mark();
        runClashAndGuard();
        EXPECT_EQ(f->guardedTarget, 0u) << name;
        EXPECT_EQ(d->guardedBy, 0u) << name;
        EXPECT_EQ(d->resultKind, 0) << name;
        EXPECT_EQ(generators().secondDrawsSinceMark(), 0) << name;
        EXPECT_TRUE(seCalls().empty()) << name;
    }
}

// Push-back, stun and hit-stop as the attacker, the defender's action and hit-stop change them.
TEST_F(GuardStepTest, PushBackStunAndHitStopFollowTheAttackerAndDefender) {
    enum class Attacker { MAIN, PARTNER, SHOT };
    // The defender's stop goes to pendingHitStop against a main attacker but to guardFreezeFrames
    // against a partner or shot: for 8 frames, a main gives 8 and 0, a shot 0 and 8. A partner's
    // hitType 2, or takesHitStop at 0, gives none to either side.
    struct Case {
        const char* name;
        Attacker attacker;
        std::uint16_t attackerAction; // registered and current
        std::int16_t chargeLevel;
        std::uint8_t hitType;
        std::uint16_t defenderAction;
        bool takesStop;
        float attackerStop, defenderStop;
        std::int16_t defenderFreeze;
        float defenderPush;
        std::int16_t defenderStun;
        std::uint8_t defenderResult;
        bool chargeSound;
    };
    // The charge rows fit 0.021 of push per level: 50 gives 1.05 and 100 gives 2.1. Level 0 is
    // held to 1 and shows 0.5 rather than 0.021, and 300 is held to 100. Their hit-stop is 20
    // instead of the record's 8.
    const Case cases[] = {
        {"main", Attacker::MAIN, 40, 0, 1, 262, true, 8, 8, 0, 0.3f, 12, 4, false},
        {"no hit-stop on the defender", Attacker::MAIN, 40, 0, 1, 262, false, 0, 0, 0, 0.3f, 12, 4,
         false},
        {"partner, hitType 2", Attacker::PARTNER, 40, 0, 2, 262, true, 0, 0, 0, 0.3f, 12, 4, false},
        {"partner, other hitType", Attacker::PARTNER, 40, 0, 1, 262, true, 8, 0, 8, 0.3f, 12, 4,
         false},
        {"partner, no hit-stop", Attacker::PARTNER, 40, 0, 1, 262, false, 0, 0, 0, 0.3f, 12, 4,
         false},
        {"shot", Attacker::SHOT, 40, 0, 1, 262, true, 8, 0, 8, 0.3f, 12, 4, false},
        {"charge 34 at 50", Attacker::MAIN, 34, 50, 1, 262, true, 20, 20, 0, 1.05f, 12, 4, false},
        {"charge 59 at 0 (held to 1)", Attacker::MAIN, 59, 0, 1, 262, true, 20, 20, 0, 0.5f, 12, 4,
         false},
        {"charge 271 at 300 (held to 100)", Attacker::MAIN, 271, 300, 1, 262, true, 20, 20, 0, 2.1f,
         12, 4, false},
        {"charging defender", Attacker::MAIN, 40, 0, 1, 34, true, 8, 0, 0, 0.3f, 12, 12, true},
        {"charging defender against 34", Attacker::MAIN, 34, 100, 1, 59, true, 20, 20, 0, 2.1f, 12,
         12, true},
        {"charging defender against a shot", Attacker::SHOT, 40, 0, 1, 271, true, 8, 0, 8, 0.3f, 12,
         12, false},
    };
    for (const Case& c : cases) {
        makePair();
        f->registeredActionId = c.attackerAction;
        f->actionId = c.attackerAction;
        f->chargeLevel = c.chargeLevel;
        d->registeredActionId = c.defenderAction;
        d->takesHitStop = c.takesStop ? 1 : 0;
        LHit* attacker = f;
        if (c.attacker == Attacker::PARTNER) {
            LCharacter* main = addFighter(0, -3.0f);
            ASSERT_TRUE(main);
            f->fighterKind = LCharacter::KIND_PARTNER;
            f->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
            f->mainFighter = main->handle;
        } else if (c.attacker == Attacker::SHOT) {
            attacker = addShot(*f, 0.0f);
            ASSERT_TRUE(attacker);
        }
        attackFrom(*attacker).hitType = c.hitType;
        guardOf(*d);
        // makePair keeps the sounds already recorded, so the recorder is made anew for front() to
        // be this case's first sound.
        m_sounds.reset();
        m_sounds.emplace();
        runClashAndGuard();

        EXPECT_FLOAT_EQ(attacker->pendingHitStop, c.attackerStop) << c.name;
        EXPECT_FLOAT_EQ(d->pendingHitStop, c.defenderStop) << c.name;
        EXPECT_EQ(d->guardFreezeFrames, c.defenderFreeze) << c.name;
        EXPECT_FLOAT_EQ(d->hitKnockSpeed, c.defenderPush) << c.name;
        EXPECT_EQ(d->stunFrames, c.defenderStun) << c.name;
        EXPECT_EQ(d->resultKind, c.defenderResult) << c.name;
        const std::vector<std::string> sounds = seCalls();
        ASSERT_FALSE(sounds.empty()) << c.name;
        EXPECT_EQ(sounds.front() == "playSe(175,0)", c.chargeSound) << c.name;
    }
}

TEST_F(GuardStepTest, AChargeAttackGivesAtLeastTenStunFrames) {
    f->registeredActionId = 34;
    f->chargeLevel = 100;
    // The record's 4 is raised to 10; the 12 of the charge rows in the test above stays as it is.
    attackFrom(*f).guardStun = 4;
    guardOf(*d);
    runClashAndGuard();
    EXPECT_EQ(d->stunFrames, 10);
}

TEST_F(GuardStepTest, EachDefenderExceptionRowSetsItsResultAndHitStop) {
    struct Case {
        std::int32_t character;
        std::uint16_t action;
        bool takesStop;
        std::uint8_t result;
        float stop;
    };
    // Neighbouring actions pin the ends of a range: for character 11, 30 and 255 give result 12
    // while 29 and 256 fall back to the plain 4. With takesHitStop off, character 2 keeps result
    // 12 and only the stop drops to 0.
    const Case cases[] = {
        {2, 95, true, 12, 20},  {2, 96, true, 12, 20},   {2, 97, true, 4, 8},
        {2, 95, false, 12, 0},  {13, 219, true, 12, 20}, {13, 218, true, 4, 8},
        {14, 197, true, 12, 0}, {7, 41, true, 12, 8},    {7, 78, true, 12, 10},
        {7, 77, true, 4, 8},    {11, 30, true, 12, 8},   {11, 255, true, 12, 8},
        {11, 29, true, 4, 8},   {11, 256, true, 4, 8},   {15, 100, true, 4, 8},
        {5, 95, true, 4, 8},
    };
    for (const Case& c : cases) {
        makePair(1, c.character);
        d->registeredActionId = c.action;
        d->takesHitStop = c.takesStop ? 1 : 0;
        // Starts above 0 so that the reset shows: character 15 clears it yet keeps the plain
        // result and stop.
        d->mavikTimer = 9;
        attackFrom(*f);
        guardOf(*d);
        runClashAndGuard();
        const std::string name =
            "character " + std::to_string(c.character) + " action " + std::to_string(c.action);
        EXPECT_EQ(d->resultKind, c.result) << name;
        EXPECT_FLOAT_EQ(d->pendingHitStop, c.stop) << name;
        EXPECT_FLOAT_EQ(f->pendingHitStop, c.stop) << name;
        EXPECT_EQ(d->mavikTimer, c.character == 15 ? 0 : 9) << name;
    }
    // Character 11's own action 34 is not in its row (a charge of its own decides there).
    EXPECT_EQ(findGuardException(11, 34), nullptr);
}

TEST_F(GuardStepTest, AParryRepelsAMainAttackerWithAction288) {
    for (const std::uint16_t parry : {265, 267}) {
        makePair();
        m_operations->calls.clear();
        d->registeredActionId = parry;
        HitBoxRecord& a = attackFrom(*f);
        a.partnerDamage = 70;
        guardOf(*d);
        // A second defender behind the first meets the same record later in the pass.
        LCharacter* later = addFighter(1, 0.6f);
        ASSERT_TRUE(later);
        // Its guard has to be appended after D's: guards are met in registry order, and met first
        // it would face the full 500 damage.
        later->registeredActionId = 262;
        guardOf(*later, 0.5f);
        runClashAndGuard();

        const std::string name = "parry " + std::to_string(parry);
        EXPECT_EQ(operations(),
                  std::vector<std::string>{"enterAction288(" + std::to_string(f->handle) + ")"})
            << name;
        EXPECT_EQ(a.damage, 0) << name;
        EXPECT_EQ(a.partnerDamage, 0) << name;
        EXPECT_EQ(a.hitType, 0) << name;
        EXPECT_EQ(d->resultKind, 5) << name;
        EXPECT_EQ(d->hitType, 0) << name;
        EXPECT_FLOAT_EQ(d->pendingHitStop, 20.0f) << name;
        EXPECT_FLOAT_EQ(f->pendingHitStop, 8.0f) << name; // the later pair set the attack's
        EXPECT_EQ(d->counterFlags & 0x80, 0x80) << name;
        EXPECT_FLOAT_EQ(d->parryPosition.x, 0.15f) << name;
        EXPECT_EQ(d->hitStateFlags & 0x20, 0) << name;
        EXPECT_EQ(d->flashTimer, 8) << name;
        // No chip, but the gauge from the damage as it was before the parry, doubled.
        EXPECT_EQ(d->damage, 0) << name;
        // 3 x 500 / 10 is 150, a fifth of that is 30, doubled to 60; worked out from the emptied
        // record it would be 0.
        EXPECT_EQ(d->damageGaugeGain, (3 * 500 / 10) / 5 * 2) << name;
        EXPECT_EQ(d->gaugeGain, 30) << name;
        // The later defender meets the parried record: no damage and hitType 0.
        EXPECT_EQ(later->resultKind, 4) << name;
        // hitType 0 gives no chip, so the least chip of 1 that other types give does not apply
        // here.
        EXPECT_EQ(later->damage, 0) << name;
        EXPECT_EQ(later->hitType, 0) << name;
    }
}

TEST_F(GuardStepTest, AParryRepelsAPartnerAttackerWithAction290) {
    for (const bool defenderLeft : {true, false}) {
        makePair();
        m_operations->calls.clear();
        LCharacter* main = addFighter(0, -3.0f);
        ASSERT_TRUE(main);
        f->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
        f->mainFighter = main->handle;
        // F starts out facing the same way as D, so the check further down sees it turned round;
        // had it faced the other way already, a missing turn would go unnoticed.
        f->facingFlags = defenderLeft ? LCharacter::FACING_LEFT : 0;
        d->facingFlags = defenderLeft ? LCharacter::FACING_LEFT : 0;
        d->registeredActionId = 265;
        attackFrom(*f);
        guardOf(*d);
        runClashAndGuard();

        const char* x = defenderLeft ? "-0.7" : "0.7";
        EXPECT_EQ(operations(),
                  std::vector<std::string>{"enterAction290(" + std::to_string(f->handle) + ",10," +
                                           x + ",0.6,1,120)"});
        EXPECT_EQ(f->facingFlags & LCharacter::FACING_LEFT, defenderLeft ? 0 : 1);
        EXPECT_EQ(f->throwHoldFlags & LCharacter::PUSHABLE, 0);
        EXPECT_FLOAT_EQ(d->hitDirection.x, defenderLeft ? -0.7f : 0.7f);
        EXPECT_FLOAT_EQ(d->hitDirection.y, 0.6f);
        EXPECT_EQ(d->resultKind, 5);
        EXPECT_FLOAT_EQ(d->pendingHitStop, 0.0f);
        EXPECT_FLOAT_EQ(f->pendingHitStop, 0.0f);
        EXPECT_EQ(d->counterFlags & 0x80, 0x80);
    }
}

TEST_F(GuardStepTest, AParriedShotLosesItsDamageWithoutRepellingAnyone) {
    d->registeredActionId = 267;
    LShot* shot = addShot(*f, 0.0f);
    ASSERT_TRUE(shot);
    HitBoxRecord& a = attackFrom(*shot);
    guardOf(*d);
    runClashAndGuard();
    EXPECT_TRUE(operations().empty());
    EXPECT_EQ(a.damage, 0);
    EXPECT_EQ(a.hitType, 0);
    EXPECT_EQ(d->resultKind, 5);
    EXPECT_EQ(d->hitStateFlags & 0x20, 0);
    // The parry takes away the 8 frames of stop a shot has after a plain guard, while D's own 8
    // still arrive as freeze frames.
    EXPECT_FLOAT_EQ(d->pendingHitStop, 0.0f);
    EXPECT_FLOAT_EQ(shot->pendingHitStop, 0.0f);
    EXPECT_EQ(d->guardFreezeFrames, 8);
    EXPECT_EQ(d->damage, 0);
}

TEST_F(GuardStepTest, ChipDamageByAttackerAndDefender) {
    enum class Attacker { MAIN, PARTNER, SHOT, PARTNER_SHOT };
    struct Case {
        const char* name;
        Attacker attacker;
        std::int32_t attackerCharacter;
        std::uint16_t attackerAction;
        std::int32_t defenderCharacter;
        std::uint16_t defenderAction;
        std::int16_t damage;
        std::uint8_t hitType;
        std::int32_t chip;            // before the variance
        // A charging defender takes half, 250 of 500, and character 11 in its range a tenth, 50;
        // both also turn hitType 0 into 1, in D's result and in the attack record.
        std::uint8_t defenderHitType; // after the step
        std::int32_t effect;
    };
    // Whole-number division with a least value of 1: 4 / 5 is 0 and becomes 1. Character 12 gives
    // a tenth in actions 31 to 68 (50 of 500) and a third in 78 to 93 and 219 to 229 (100 of 300).
    // Those ranges are for its own attacks: its shot in action 31 gives the usual fifth, while a
    // partner's shot in 310 gives 0 just as the partner does.
    const Case cases[] = {
        {"hitType 0", Attacker::MAIN, 1, 40, 1, 262, 500, 0, 0, 0, 15},
        {"a fifth", Attacker::MAIN, 1, 40, 1, 262, 500, 1, 100, 1, 15},
        {"at least 1", Attacker::MAIN, 1, 40, 1, 262, 4, 1, 1, 1, 15},
        {"5 gives 1", Attacker::MAIN, 1, 40, 1, 262, 5, 1, 1, 1, 15},
        {"action 311", Attacker::MAIN, 1, 311, 1, 262, 500, 1, 40, 1, 15},
        {"character 12, 31 to 68", Attacker::MAIN, 12, 31, 1, 262, 500, 1, 50, 1, 15},
        {"character 12, 68, at least 1", Attacker::MAIN, 12, 68, 1, 262, 9, 1, 1, 1, 15},
        {"character 12, 78 to 93", Attacker::MAIN, 12, 93, 1, 262, 300, 1, 100, 1, 15},
        {"character 12, 219 to 229", Attacker::MAIN, 12, 219, 1, 262, 300, 1, 100, 1, 15},
        {"character 12, 3 gives 1", Attacker::MAIN, 12, 80, 1, 262, 3, 1, 1, 1, 15},
        {"character 12 elsewhere", Attacker::MAIN, 12, 70, 1, 262, 500, 1, 100, 1, 15},
        {"character 12 in 311", Attacker::MAIN, 12, 311, 1, 262, 500, 1, 40, 1, 15},
        {"partner in 307", Attacker::PARTNER, 1, 307, 1, 262, 500, 1, 0, 1, 15},
        {"partner in 310", Attacker::PARTNER, 1, 310, 1, 262, 500, 1, 0, 1, 15},
        {"partner in 308", Attacker::PARTNER, 1, 308, 1, 262, 500, 1, 100, 1, 15},
        {"main in 307", Attacker::MAIN, 1, 307, 1, 262, 500, 1, 100, 1, 15},
        {"a shot", Attacker::SHOT, 12, 31, 1, 262, 500, 1, 100, 1, 15},
        {"a partner's shot in 310", Attacker::PARTNER_SHOT, 1, 310, 1, 262, 500, 1, 0, 1, 15},
        {"a charging defender", Attacker::MAIN, 1, 40, 1, 59, 500, 1, 250, 1, 15},
        {"a charging defender, hitType 0", Attacker::MAIN, 1, 40, 1, 271, 500, 0, 250, 1, 15},
        {"character 11 guarding", Attacker::MAIN, 1, 40, 11, 100, 500, 1, 50, 1, 16},
        {"character 11, hitType 0", Attacker::MAIN, 1, 40, 11, 30, 500, 0, 50, 1, 16},
        {"character 11 outside its range", Attacker::MAIN, 1, 40, 11, 262, 500, 1, 100, 1, 15},
    };
    for (const Case& c : cases) {
        makePair(c.attackerCharacter, c.defenderCharacter);
        // High enough that the limit of hp - 1 cuts no chip here; the largest is about 250.
        d->hp = 1000;
        d->registeredActionId = c.defenderAction;
        // actionId stays at 40, so the chip can only follow registeredActionId.
        f->registeredActionId = c.attackerAction;
        LHit* attacker = f;
        if (c.attacker == Attacker::PARTNER || c.attacker == Attacker::PARTNER_SHOT) {
            LCharacter* main = addFighter(0, -3.0f);
            ASSERT_TRUE(main);
            f->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
            f->mainFighter = main->handle;
        }
        if (c.attacker == Attacker::SHOT || c.attacker == Attacker::PARTNER_SHOT) {
            attacker = addShot(*f, 0.0f);
            ASSERT_TRUE(attacker);
        }
        HitBoxRecord& a = attackFrom(*attacker);
        a.damage = c.damage;
        a.hitType = c.hitType;
        guardOf(*d);
        m_spawns->clear();
        const std::int32_t expected = guardPeekVariance(c.chip);
        generators().mark();
        runClashAndGuard();

        EXPECT_EQ(d->damage, expected) << c.name;
        EXPECT_EQ(d->limitDamage, expected) << c.name;
        EXPECT_EQ(d->hitType, c.defenderHitType) << c.name;
        EXPECT_EQ(a.hitType, c.defenderHitType) << c.name;
        // One draw per guarded pair even when the chip is 0, so the generator's place does not
        // depend on the damage.
        EXPECT_EQ(generators().secondDrawsSinceMark(), 1) << c.name;
        // The gauge gains come whatever the chip.
        EXPECT_EQ(d->gaugeGain, 30) << c.name;
        // Whole-number division again: damage 500 gives 150, then 30; damage 4 gives 1, then 0.
        const std::int32_t base = (3 * c.damage / 10) / 5;
        const bool doubled = c.defenderAction == 59 || c.defenderAction == 271;
        EXPECT_EQ(d->damageGaugeGain, doubled ? base * 2 : base) << c.name;
        ASSERT_EQ(spawns().size(), 1u) << c.name;
        EXPECT_EQ(spawns()[0].id, c.effect) << c.name;
        EXPECT_FLOAT_EQ(spawns()[0].effect.position.x, 0.15f) << c.name;
        EXPECT_EQ(spawns()[0].effect.facingLeft, 0) << c.name; // X lies left of Y
    }
}

TEST_F(GuardStepTest, ChipDamageNeverTakesTheDefenderBelowOneHitPoint) {
    // The limit is on the sum over the step: at 150 points a chip near 100 leaves only about 49
    // for the next one, which would be near 200 by itself. At 0 points hp - 1 is -1, and the total
    // is held at 0 instead of turning into healing.
    struct Case {
        const char* name;
        std::int16_t hp;
        std::vector<std::int16_t> damages; // one guarded attack each, in one step
        std::int32_t total;
    };
    const Case cases[] = {
        {"1000 against 150", 150, {1000}, 149},
        {"two big hits against 150", 150, {1000, 1000}, 149},
        {"a small then a big hit", 150, {500, 1000}, 149},
        {"one point left", 1, {500}, 0},
        {"no points left is never healed", 0, {500}, 0},
        {"a zero-damage attack at 0 points", 0, {0}, 0},
    };
    for (const Case& c : cases) {
        makePair();
        d->hp = c.hp;
        for (std::size_t i = 0; i < c.damages.size(); ++i) {
            // Each attack has its own fighter, because a guard clears D's bit in the owner's mask
            // and a second record of that owner would no longer meet D.
            LCharacter* attacker = i == 0 ? f : addFighter(0, -0.4f);
            ASSERT_TRUE(attacker);
            attackFrom(*attacker).damage = c.damages[i];
        }
        guardOf(*d);
        runClashAndGuard();
        EXPECT_EQ(d->damage, c.total) << c.name;
        EXPECT_EQ(d->limitDamage, c.total) << c.name;
    }
}

TEST_F(GuardStepTest, ManyGuardedHitsSaturateTheSixteenBitSums) {
    d->hp = 32767;
    d->registeredActionId = 34; // a charging defender: half the damage as chip, doubled gauge
    // Each attack gives a chip near 15000, so the third already passes 32767. The gauge product 3
    // x 30000 = 90000 is itself too big for 16 bits before the divisions bring it to 9000, then
    // 1800, doubled to 3600.
    for (int i = 0; i < 40; ++i) {
        LCharacter* attacker = i == 0 ? f : addFighter(0, -0.4f);
        ASSERT_TRUE(attacker);
        HitBoxRecord& a = attackFrom(*attacker);
        a.damage = 30000;
        a.gaugeGain = 30000;
    }
    guardOf(*d);
    runClashAndGuard();
    EXPECT_EQ(d->gaugeGain, 32767);
    EXPECT_EQ(d->damageGaugeGain, 32767); // 40 x 3600 held

    EXPECT_EQ(d->damage, 32766); // held to hp - 1 and never wrapped
    EXPECT_GT(d->limitDamage, 0);
}

TEST_F(GuardStepTest, APopupShowsTheChipForAMainDefenderByItsSide) {
    struct Case {
        const char* name;
        std::uint8_t side;
        bool partner;
        std::int32_t row; // -1: no popup
    };
    const Case cases[] = {
        {"side 0 shows kind 11", 0, false, 1},
        {"side 1 shows kind 10", 1, false, 0},
        {"a partner shows none", 1, true, -1},
    };
    for (const Case& c : cases) {
        makePair();
        // Only the side changes; the team stays 2, so D is still an opponent of F on team 1.
        d->side = c.side;
        if (c.partner)
            d->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
        attackFrom(*f);
        guardOf(*d);
        runClashAndGuard();
        // Makes sure there was a chip to show, so that the partner row's missing popup comes from
        // the partner flag and not from zero damage.
        ASSERT_GT(d->damage, 0) << c.name;
        const std::vector<LEffect*> digits = listedEffects(objects());
        if (c.row < 0) {
            EXPECT_TRUE(digits.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(digits.empty()) << c.name;
        ASSERT_TRUE(digits[0]->layer) << c.name;
        EXPECT_EQ(digits[0]->layer->sprite()->uvV(), c.row * EffectDigitSheet::CELL_HEIGHT)
            << c.name;
    }
}

TEST_F(GuardStepTest, TheGuardSoundFollowsTheBoxKindAndStrength) {
    // Strength is added to the first sound of a group: kind 0 at strength 2 plays 201, and kind 1
    // at strength 3 plays 198. Kinds 3 and 4 expect no sound.
    for (std::uint8_t kind = 0; kind <= 7; ++kind) {
        for (std::uint8_t strength = 0; strength <= 3; ++strength) {
            makePair();
            HitBoxRecord& a = attackFrom(*f);
            a.boxKind = kind;
            a.strength = strength;
            guardOf(*d);
            m_sounds.reset();
            m_sounds.emplace();
            runClashAndGuard();
            std::vector<std::string> expected;
            if (kind == 0 || kind == 5 || kind == 6)
                expected.push_back("playSe(" + std::to_string(199 + strength) + ",0)");
            else if (kind == 1)
                expected.push_back("playSe(" + std::to_string(195 + strength) + ",0)");
            if (kind == 2 || kind == 7)
                expected.clear(); // throw boxes are never guarded
            EXPECT_EQ(seCalls(), expected) << "kind " << int(kind) << " strength " << int(strength);
        }
    }
}

TEST_F(GuardStepTest, GuardLayerReportsTheAttacksStrikeLayers) {
    struct Case {
        std::uint8_t attackLayers;
        std::uint8_t guardLayers;
        std::uint8_t expected;
    };
    // The report is the attack's own strike layers, not the shared ones: 0x06 against 0x0A shares
    // 0x02 but gives 0x06. 0x10 is no strike layer, so 0x13 gives 0x03. It needs bit 0x08 in the
    // guard's layers, which the last row lacks.
    const Case cases[] = {{0x06, 0x0A, 0x06}, {0x13, 0x09, 0x03}, {0x03, 0x01, 0x00}};
    for (const Case& c : cases) {
        makePair();
        attackFrom(*f).layers = c.attackLayers;
        guardOf(*d).layers = c.guardLayers;
        runClashAndGuard();
        EXPECT_EQ(d->guardLayer, c.expected) << int(c.attackLayers) << "/" << int(c.guardLayers);
    }
}

TEST_F(GuardStepTest, Character7MarksItsLevelCountdownOnAGuardedHit) {
    enum class Attacker { MAIN, PARTNER_OF_7, SHOT, PARTNER_SHOT };
    for (const Attacker kind :
         {Attacker::MAIN, Attacker::PARTNER_OF_7, Attacker::SHOT, Attacker::PARTNER_SHOT}) {
        // Where F is a partner it is character 1 and its main is 7, so the mark can only come from
        // following the partner, or its shot's owner, to the main fighter.
        makePair(kind == Attacker::MAIN || kind == Attacker::SHOT ? 7 : 1);
        LCharacter* main = nullptr;
        if (kind == Attacker::PARTNER_OF_7 || kind == Attacker::PARTNER_SHOT) {
            main = addFighter(0, -3.0f, 7);
            ASSERT_TRUE(main);
            f->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
            f->mainFighter = main->handle;
        }
        LHit* attacker = f;
        if (kind == Attacker::SHOT || kind == Attacker::PARTNER_SHOT) {
            attacker = addShot(*f, 0.0f);
            ASSERT_TRUE(attacker);
        }
        attackFrom(*attacker);
        guardOf(*d);
        runClashAndGuard();
        LCharacter* marked = main ? main : f;
        EXPECT_EQ(marked->levelCountdown, 180) << int(kind);
        EXPECT_EQ(d->levelCountdown, 0) << int(kind);
    }
}

TEST_F(GuardStepTest, TheGeneratorIsDrawnOncePerGuardedPairInRegistryOrder) {
    // Two defenders, each guarding one attack of a different size: the first guard record
    // takes the first draw.
    LCharacter* second = addFighter(1, 0.4f);
    ASSERT_TRUE(second);
    second->hp = 1000;
    d->hp = 1000;
    LCharacter* otherAttacker = addFighter(0, -0.4f);
    ASSERT_TRUE(otherAttacker);
    attackFrom(*f).damage = 1000;           // chip 200
    attackFrom(*otherAttacker).hitType = 0; // chip 0, still one draw
    // The guard of second goes in first although D was made first, so the test tells registry
    // order from the order of creation.
    guardOf(*second);
    guardOf(*d);
    const std::int32_t first = guardPeekVariance(200, 0);
    // Draw 1 belongs to D because each attack goes through all the guards before the next attack
    // starts; the other way round, D's chip would use draw 2.
    const std::int32_t next = guardPeekVariance(200, 1);
    generators().mark();
    runClashAndGuard();
    // Attack 0 meets guard 0 (second) then guard 1 (d); attack 1 meets both with no chip.
    EXPECT_EQ(generators().secondDrawsSinceMark(), 4);
    EXPECT_EQ(second->damage, first);
    EXPECT_EQ(d->damage, next);
}

TEST_F(GuardStepTest, AGuardedAttackDoesNotHitTheSameDefenderInThePass) {
    attackFrom(*f);
    guardOf(*d);
    // The hurt box lies where the guard does, so the attack overlaps both. If the guard step did
    // not clear D's mask bit, the hit step after it would count the same attack as a hit.
    appendHurtRecord(guardBodyRecord(d->handle, 0.3f));
    runCollisionPass();
    EXPECT_EQ(d->guardedBy, f->handle);
    EXPECT_FALSE(guardMaskHas(*f, *d));
    EXPECT_EQ(d->damagedBy, 0u);
    EXPECT_EQ(f->damagedTarget, 0u);
    EXPECT_EQ(d->resultKind, 4);
}

} // namespace
