// The hit step: critical and counter hits, the attacker exceptions, hit kinds, knock-back,
// charge attacks, partner rules, damage, the training keep-alive and gauge values, and the
// shot bodies.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/hit_kind_conversion.h"
#include "tests/battle/collision_step_fixture.h"

namespace {

// Each test puts one attacker of side 0 and one defender of side 1 within reach, registers an
// attack box and a hurt box for them, runs the hit step and reads back what it wrote. Results are
// checked on both fighters, on the attack record, which the step itself rewrites, and in the logs
// of operations, spawned effects and captures. Tests that loop over cases call again() first, then
// set the fields it leaves alone, then register the boxes and run.
class CollisionHitTest : public CollisionStepTest {
protected:
    // The base set-up has to run first, because fighter() works on the world it builds. The
    // fighters stand 0.8 apart, so boxes registered at 0.0 and 0.4 overlap.
    void SetUp() override {
        CollisionStepTest::SetUp();
        attacker = &fighter(0, -0.4f);
        defender = &fighter(1, 0.4f);
    }
    // The attack of the attacker over the defender's hurt box.
    HitBoxRecord& landing(std::int16_t damage) {
        // The record is returned by reference so that a test can still change it before the run,
        // and can read afterwards what the step did to it, such as a grown stun or a converted
        // kind.
        HitBoxRecord& a = attack(*attacker, 0.0f);
        a.damage = damage;
        hurt(*defender, 0.4f);
        return a;
    }
    // Builds the exact text the operations log holds for one damage call: both handles, the
    // display kind, the damage twice and the hit count. The damage appears twice because in these
    // tests the two damage arguments are expected to be equal.
    std::string damageCall(std::int32_t kind, std::int32_t damage, std::int32_t hits) const {
        return "computeHitDamage(" + std::to_string(attacker->handle) + "," +
               std::to_string(defender->handle) + "," + std::to_string(kind) + "," +
               std::to_string(damage) + "," + std::to_string(damage) + "," + std::to_string(hits) +
               ")";
    }
    // Must come before the training() settings are of any use; without this play type the hit step
    // is tested under its ordinary battle rules.
    void training() { state().setPlayType(PLAY_TYPE_TRAINING); }
    // A fresh step: empty registries, full masks and the defender's per-step results cleared,
    // standing on the ground; nothing recorded.
    void again() {
        // Only the fields below are reset. The critical and counter flags, counterFlags,
        // comboCounter, hp, the registered action and the character stay as the last case left
        // them, so a loop that depends on one of them has to set it itself. Boxes are dropped too,
        // so they must be registered after this call.
        resetCollisionWorld();
        // A landed hit clears the defender's bit in the attacker's mask, so without the refill the
        // next case would find the pair already used up and nothing would land.
        fillMask(*attacker);
        for (LCharacter* f : {attacker, defender}) {
            f->hitsThisStep = 0;
            f->damage = f->limitDamage = 0;
            f->gaugeGain = f->damageGaugeGain = 0;
            // A result kind of 10 keeps a defender from being hit at all, so one left over from an
            // earlier case would silently turn the next one into a miss.
            f->resultKind = 0;
            f->damagedBy = f->damagedTarget = 0;
            f->pendingHitStop = 0.0f;
            f->contactFlags = LMove::CONTACT_GROUNDED;
            f->airborneOverride = 0;
        }
        operations->calls.clear();
        spawns->clear();
        captures.clear();
    }
    // The display kind of a logged computeHitDamage call (its third value).
    static std::int32_t displayKindOf(const std::string& call) {
        // For "computeHitDamage(1,2,20,96,96,1)" the two searches stop at the comma after the 2;
        // stoi then reads from "20,96,96,1)" and ends at the next comma, giving 20. A text with
        // fewer commas would break this, so pass only damage calls.
        std::size_t at = call.find(',');
        at = call.find(',', at + 1);
        return std::stoi(call.substr(at + 1));
    }

    // Both point at fighters made by the fixture and are set again for every test by SetUp; the
    // tests do not own them.
    LCharacter* attacker = nullptr;
    LCharacter* defender = nullptr;
};

TEST_F(CollisionHitTest, PlainHitWritesTheResultOfBothParties) {
    // Fields not set here keep the fixture's values, and the numbers below come from those: a hit
    // stop of 8, a ground reaction of speed 0.3, stun 12 and direction (0.1, 0.2), and a gauge
    // gain of 40.
    HitBoxRecord& a = landing(100);
    a.attribute = 3;
    a.strength = 2;
    a.ownerActionId = 41;
    a.ownerAttackSerial = 7;
    runHitStep();

    EXPECT_EQ(attacker->damagedTarget, defender->handle);
    EXPECT_EQ(defender->damagedBy, attacker->handle);
    // The cleared bit is what stops the same attack from hitting the same defender again in a
    // later run.
    EXPECT_FALSE(testObjectBit(attacker->hitMask, objectSlotOfHandle(defender->handle)));
    EXPECT_EQ(defender->hitsThisStep, 1);
    EXPECT_FLOAT_EQ(attacker->pendingHitStop, 8.0f);
    EXPECT_FLOAT_EQ(defender->pendingHitStop, 8.0f);
    EXPECT_EQ(defender->resultKind, 2); // grounded: the ground values
    EXPECT_FLOAT_EQ(defender->hitKnockSpeed, 0.3f);
    EXPECT_EQ(defender->stunFrames, 12);
    EXPECT_FLOAT_EQ(defender->hitDirection.x, 0.1f);
    EXPECT_FLOAT_EQ(defender->hitDirection.y, 0.2f);
    EXPECT_EQ(defender->comboStartScale, 100);
    EXPECT_EQ(defender->attackerOnRight, 0);
    EXPECT_EQ(defender->hitAttribute, 3);
    EXPECT_EQ(defender->hitStrength, 2);
    EXPECT_EQ(defender->hitActionId, 41);
    EXPECT_EQ(defender->hitAttackSerial, 7);
    // The contact point lies inside the smaller box on every axis.
    EXPECT_FLOAT_EQ(defender->hitPosition.x, 0.2f);
    // One variance draw, no critical roll for 100 damage; side 1 shows display kind 0.
    EXPECT_EQ(generators->secondDrawsSinceMark(), 1);
    // The damage is predicted by replaying the variance from the same generator state; the last
    // argument is the number of draws made before it, which is 0 here because no critical roll
    // comes first.
    const std::int32_t v = varianceFrom(GeneratorState{}, 100, 0);
    ASSERT_EQ(damageCalls().size(), 1u);
    EXPECT_EQ(damageCalls()[0], damageCall(0, v, 1));
    // Nothing overrides the logged damage function here, so it hands back the damage it was given
    // and v reaches all four fields unchanged.
    EXPECT_EQ(defender->damage, v);
    EXPECT_EQ(defender->limitDamage, v);
    EXPECT_EQ(defender->lastHitDamage, v);
    EXPECT_EQ(defender->comboDamage, v);
    EXPECT_EQ(defender->gaugeGain, 40);
    // Three tenths of the damage in integer arithmetic, rounded down: a damage of 97 would give
    // 291 / 10 = 29.
    EXPECT_EQ(defender->damageGaugeGain, 3 * v / 10);
    EXPECT_TRUE(captures.empty());
    EXPECT_TRUE(spawnedEffects().empty());
    const std::string spark = "spawnHitSpark(" + std::to_string(attacker->handle) + "," +
                              std::to_string(defender->handle) + ")";
    // The spark is requested after the damage has been worked out, so it has to be the last
    // operation in the log.
    EXPECT_EQ(operations->calls.back(), spark);
}

TEST_F(CollisionHitTest, ComputedDamageIsWhatTheResultCollects) {
    landing(100);
    // The two results differ on purpose: with 77 and 55 a step that mixed up the damage and the
    // limit damage, or that kept its own value instead of the computed one, would fail.
    operations->computedDamage = 77;
    operations->computedLimitDamage = 55;
    runHitStep();
    EXPECT_EQ(defender->damage, 77);
    EXPECT_EQ(defender->limitDamage, 55);
    EXPECT_EQ(defender->lastHitDamage, 77);
}

TEST_F(CollisionHitTest, DefenderTestsKeepThePairOut) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table may not capture anything; each
        // gets the two fighters and changes just the one condition its row is about.
        void (*prepare)(LCharacter& attacker, LCharacter& defender);
    };
    const Case cases[] = {
        {"same team", [](LCharacter&, LCharacter& d) { d.team = 0; }},
        {"mask bit clear",
         [](LCharacter& a, LCharacter& d) {
             clearObjectBit(a.hitMask, objectSlotOfHandle(d.handle));
         }},
        {"result kind 10", [](LCharacter&, LCharacter& d) { d.resultKind = 10; }},
        {"not hittable bit",
         [](LCharacter&, LCharacter& d) {
             d.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_HITTABLE);
         }},
        {"notHittable", [](LCharacter&, LCharacter& d) { d.notHittable = 1; }},
        {"partner against registered 299",
         [](LCharacter& a, LCharacter& d) {
             a.fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
             d.registeredActionId = 299;
         }},
        {"partner against registered 300",
         [](LCharacter& a, LCharacter& d) {
             a.fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
             d.registeredActionId = 300;
         }},
        {"partner against registered 282",
         [](LCharacter& a, LCharacter& d) {
             a.fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
             d.registeredActionId = 282;
         }},
        {"partner against immune",
         [](LCharacter& a, LCharacter& d) {
             a.fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
             d.counterFlags |= LCharacter::COUNTER_PARTNER_IMMUNE;
         }},
        {"apart", [](LCharacter&, LCharacter& d) { d.position.x = 3.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        // Every row starts from a defender that can be hit, so the one change made by prepare is
        // the only reason left for a miss. These assignments have to stay ahead of prepare, or
        // they would undo it.
        defender->team = 1;
        defender->resultKind = 0;
        defender->hitStateFlags = 0xF0;
        defender->notHittable = 0;
        defender->registeredActionId = 0;
        defender->counterFlags = 0;
        defender->damagedBy = 0;
        attacker->fighterFlags = LCharacter::FIGHTER_REGISTERED_PLAYER;
        c.prepare(*attacker, *defender);
        attack(*attacker, 0.0f);
        // The hurt box follows the defender's position, which is how the "apart" row moves it to
        // 3.0 and out of reach of the attack at 0.0.
        hurt(*defender, defender->position.x);
        runHitStep();
        EXPECT_EQ(defender->damagedBy, 0u);
        EXPECT_EQ(defender->damage, 0);
        // Puts back the place that the "apart" row changes; again() does not touch positions.
        defender->position.x = 0.4f;
    }
}

// Held (299, 300) or in the timed stun (282), a fighter keeps out only a called partner's
// attacks: the main fighter that holds it hits it, and so does that fighter's shot.
TEST_F(CollisionHitTest, AMainFightersAttackLandsOnAHeldOrStunnedDefender) {
    for (const std::uint16_t action : {299, 300, 282}) {
        for (const bool byShot : {false, true}) {
            SCOPED_TRACE(std::to_string(action) + (byShot ? " by a shot" : " by the fighter"));
            again();
            defender->registeredActionId = action;
            defender->damagedBy = 0;
            attacker->fighterFlags = LCharacter::FIGHTER_REGISTERED_PLAYER;
            // Held through the common base type, so the same checks serve the fighter and its
            // shot. For a shot the defender records the shot's own handle in damagedBy, not that
            // of the fighter that fired it.
            const LHit* hitter = attacker;
            if (byShot)
                hitter = &shot(0, 0.0f, attacker->handle, 5);
            attack(*hitter, 0.0f);
            hurt(*defender, 0.4f);
            runHitStep();
            EXPECT_EQ(defender->damagedBy, hitter->handle);
            EXPECT_EQ(hitter->damagedTarget, defender->handle);
        }
    }
}

TEST_F(CollisionHitTest, ShotNeedsTheShotHittableBit) {
    LShot& s = shot(0, 0.0f, attacker->handle, 5);
    attack(s, 0.0f);
    hurt(*defender, 0.4f);
    // Only the shot bit is removed and the other hit-state bits stay as they were, so the miss
    // must come from the rule for shots.
    defender->hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SHOT_HITTABLE);
    runHitStep();
    EXPECT_EQ(defender->damagedBy, 0u);

    // No reset is needed between the two runs: the refused pair left its mask bit and both boxes
    // in place, so setting the bit is enough for the same attack to land.
    defender->hitStateFlags |= LCharacter::HIT_STATE_SHOT_HITTABLE;
    runHitStep();
    EXPECT_EQ(defender->damagedBy, s.handle);
    // The damage goes to the shot's fighter.
    ASSERT_EQ(damageCalls().size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the call begins with the fighter's handle, whatever the damage is.
    EXPECT_EQ(damageCalls()[0].rfind("computeHitDamage(" + std::to_string(attacker->handle), 0),
              0u);
}

TEST_F(CollisionHitTest, CriticalOnlyFromElevenHundredDamage) {
    // 1099 never rolls: one draw (the variance) even in the state that would be critical.
    const GeneratorState low = secondStateWhereIndex100(true, 5);
    const GeneratorState high = secondStateWhereIndex100(false, 5);
    generators->set(GeneratorState{}, low);
    landing(1099);
    runHitStep();
    EXPECT_EQ(generators->secondDrawsSinceMark(), 1);
    EXPECT_EQ(attacker->criticalFlag, 0);
    EXPECT_TRUE(spawnedEffects().empty());
    EXPECT_EQ(damageCalls().back(), damageCall(0, varianceFrom(low, 1099, 0), 1));

    struct Case {
        GeneratorState state;
        bool critical;
    };
    for (const Case& c : {Case{low, true}, Case{high, false}}) {
        SCOPED_TRACE(c.critical);
        again();
        // The flag is not part of again(). The critical case runs first, so a flag left over from
        // it would make the second case look critical.
        attacker->criticalFlag = 0;
        defender->hitsThisStep = 0;
        defender->damage = defender->limitDamage = 0;
        operations->calls.clear();
        spawns->clear();
        captures.clear();
        generators->set(GeneratorState{}, c.state);
        landing(1100);
        runHitStep();
        // Two draws: first the critical roll, then the damage variance. That order is why the
        // variance below is replayed with one draw skipped.
        EXPECT_EQ(generators->secondDrawsSinceMark(), 2);
        EXPECT_EQ(attacker->criticalFlag, c.critical ? 1 : 0);
        const std::int32_t v = varianceFrom(c.state, 1100, 1);
        if (c.critical) {
            // A critical hit is recognised by three traces: effect 14, display kind 21 and one
            // capture. Its damage is the varied value times 1.2, cut down to an integer, so 1101
            // would become 1321.
            EXPECT_EQ(spawnedEffects(), std::vector<std::int32_t>{14});
            EXPECT_EQ(damageCalls().back(),
                      damageCall(21, static_cast<std::int32_t>(static_cast<float>(v) * 1.2f), 1));
            ASSERT_EQ(captures.size(), 1u);
        } else {
            EXPECT_TRUE(spawnedEffects().empty());
            EXPECT_EQ(damageCalls().back(), damageCall(0, v, 1));
            EXPECT_TRUE(captures.empty());
        }
    }
}

TEST_F(CollisionHitTest, CriticalHitFlashesAtTheDefendersProjectedChest) {
    generators->set(GeneratorState{}, secondStateWhereIndex100(true, 5));
    // Three different coordinates, none of them zero, so that a swapped or forgotten axis shows up
    // in the projected point.
    defender->position = Vec3{0.4f, 0.5f, 0.3f};
    landing(1100);
    runHitStep();
    ASSERT_EQ(captures.size(), 1u);
    // The point handed to the projection is 1.0 higher than the defender's position and 0.1 less
    // in z: (0.4, 0.5, 0.3) becomes (0.4, 1.5, 0.2). The spawned effect, unlike the flash, is
    // placed at the contact point of the hit.
    const Vec3 expected = collisionTestProject(Vec3{0.4f, 1.5f, 0.2f});
    EXPECT_FLOAT_EQ(captures[0].x, expected.x);
    EXPECT_FLOAT_EQ(captures[0].y, expected.y);
    EXPECT_EQ(captures[0].kind, 1);
    EXPECT_EQ(captures[0].slot, 0);
    ASSERT_EQ(spawns->spawns().size(), 1u);
    EXPECT_FLOAT_EQ(spawns->spawns()[0].effect.position.x, defender->hitPosition.x);
    EXPECT_FLOAT_EQ(spawns->spawns()[0].effect.position.y, defender->hitPosition.y);
}

TEST_F(CollisionHitTest, CounterHitChangesTheRecordAndSpawnsItsEffect) {
    defender->counterFlags = LCharacter::COUNTER_KIND_1;
    HitBoxRecord& a = landing(100);
    // These start values make the rewriting visible: the hit stop goes from 4 to 10 and the air
    // kind from 7 to 1, while both stuns grow by 5, from 12 to 17 and from 18 to 23.
    a.hitStop = 4;
    a.airHitKind = 7;
    runHitStep();
    EXPECT_EQ(a.hitStop, 10);
    EXPECT_EQ(a.groundStun, 17);
    EXPECT_EQ(a.airStun, 23);
    EXPECT_EQ(a.airHitKind, 1);
    EXPECT_EQ(attacker->counterHitFlag, 1);
    // The fighters get the hit stop of the changed record, so the counter rule must run before the
    // reaction is written.
    EXPECT_FLOAT_EQ(defender->pendingHitStop, 10.0f);
    EXPECT_EQ(spawnedEffects(), std::vector<std::int32_t>{13});
    EXPECT_EQ(captures.size(), 1u);
    const std::int32_t v = varianceFrom(GeneratorState{}, 100, 0);
    // A counter uses display kind 20 and the same factor of 1.2 as a critical hit, applied after
    // the variance and cut down to an integer.
    EXPECT_EQ(damageCalls().back(),
              damageCall(20, static_cast<std::int32_t>(static_cast<float>(v) * 1.2f), 1));
}

TEST_F(CollisionHitTest, CounterKeepsAirKindsSixAndThirtyToFifty) {
    // Kind 6 and the two ends of the range 30 to 50. Any of them would turn into 1 if the counter
    // rule replaced it, as it does with kind 7.
    for (std::uint8_t kind : {std::uint8_t{6}, std::uint8_t{30}, std::uint8_t{50}}) {
        SCOPED_TRACE(kind);
        again();
        defender->hitsThisStep = 0;
        defender->counterFlags = LCharacter::COUNTER_KIND_2;
        HitBoxRecord& a = landing(100);
        a.airHitKind = kind;
        runHitStep();
        // Kept by the counter rule, then converted by the counter conversion.
        const HitKindConversion* row = findHitKindConversion(kind);
        // A kind without a row in the table stays as it is. Kind 30 has one, so it passes the
        // counter rule unchanged and then becomes 13.
        EXPECT_EQ(a.airHitKind, row ? row->counter : kind);
    }
}

TEST_F(CollisionHitTest, CounterKindThreeClearsTheCriticalFlag) {
    // This state and a damage of 1100 are enough for a critical hit on their own, so the missing
    // flag and the missing effect 14 are the work of the counter.
    generators->set(GeneratorState{}, secondStateWhereIndex100(true, 5));
    defender->counterFlags = LCharacter::COUNTER_KIND_3 | LCharacter::COUNTER_KIND_1;
    landing(1100);
    runHitStep();
    EXPECT_EQ(attacker->criticalFlag, 0);
    EXPECT_EQ(attacker->counterHitFlag, 1);
    EXPECT_EQ(spawnedEffects(), std::vector<std::int32_t>{13});
}

TEST_F(CollisionHitTest, LaterHitsOfAComboAreNeitherCriticalNorCounter) {
    // The state and a damage of 2000 would allow a critical hit, and the armed defender would
    // allow a counter, so only the combo rule can hold both back.
    const GeneratorState critical = secondStateWhereIndex100(true, 5);
    // The defender already in a combo (one hit), and the second of two hits in one step.
    for (bool inCombo : {true, false}) {
        SCOPED_TRACE(inCombo);
        again();
        attacker->counterHitFlag = 0;
        defender->hitsThisStep = 0;
        // A counter of 3 puts the defender in the middle of a combo before the step; with 0 it is
        // the hit registered first that makes the second one a later hit.
        defender->comboCounter = inCombo ? 3 : 0;
        defender->counterFlags = LCharacter::COUNTER_KIND_1;
        operations->calls.clear();
        spawns->clear();
        captures.clear();
        generators->set(GeneratorState{}, critical);
        if (!inCombo)
            attack(fighter(0, -0.4f), 0.0f); // the first hit of the step (a counter)
        // Registered after the other fighter's attack, so this pair is handled second and its
        // damage call is the last in the log. The hurt box added here serves both attacks.
        landing(2000);
        runHitStep();
        const std::vector<std::string> calls = damageCalls();
        ASSERT_EQ(calls.size(), inCombo ? 1u : 2u);
        const std::int32_t kind = displayKindOf(calls.back());
        // Kinds 0 and 1 are those of ordinary hits; 20 and 21 would mean a counter or a critical
        // hit.
        EXPECT_TRUE(kind == 0 || kind == 1) << calls.back();
        EXPECT_EQ(spawnedEffects().size(), inCombo ? 0u : 1u);
        EXPECT_EQ(captures.size(), inCombo ? 0u : 1u);
        // The counter of the first hit belongs to the other fighter, so the flag of this attacker
        // has to stay clear in both cases.
        EXPECT_EQ(attacker->counterHitFlag, 0);
    }
}

TEST_F(CollisionHitTest, TrainingCriticalSetting) {
    training();
    // With a state that fails the roll, no critical hit can come from chance; each one seen below
    // is forced by the setting or by the battle kind.
    const GeneratorState noCritical = secondStateWhereIndex100(false, 5);
    struct Case {
        std::uint8_t setting;
        std::int32_t battleKind;
        std::int16_t damage;
        bool critical;
    };
    // Setting 1 makes every hit critical from 1100 damage up, setting 2 refuses even 30000, and
    // setting 0 leaves it to the roll, which fails here. Battle kind 3 overrides settings 0 and 2
    // alike, and does so even with a damage of 100.
    const Case cases[] = {
        {1, 0, 1100, true}, {1, 0, 1099, false}, {2, 0, 30000, false},
        {2, 3, 100, true},  {0, 0, 1100, false}, {0, 3, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.setting) << " " << c.battleKind << " " << c.damage);
        again();
        defender->hitsThisStep = 0;
        spawns->clear();
        state().training().criticalHitSetting = c.setting;
        attacker->battleKind = c.battleKind;
        generators->set(GeneratorState{}, noCritical);
        landing(c.damage);
        runHitStep();
        EXPECT_EQ(spawnedEffects(),
                  c.critical ? std::vector<std::int32_t>{14} : std::vector<std::int32_t>{});
    }
}

TEST_F(CollisionHitTest, TrainingCounterSetting) {
    training();
    // Find states whose randomIndex (1) gives 1 and 0.
    GeneratorState one, zero;
    bool haveOne = false, haveZero = false;
    for (std::uint32_t w = 1; w < 1000 && !(haveOne && haveZero); ++w) {
        const GeneratorState s = spreadGeneratorState(w);
        // The probe makes randomIndex draw from the state under test, so it has to be alive during
        // the call.
        SeededGenerators probe(GeneratorState{}, s);
        if (randomIndex(1) != 0) {
            one = s;
            haveOne = true;
        } else {
            zero = s;
            haveZero = true;
        }
    }
    // Guards the table below: if the search ended without both outcomes, the rows for setting 3
    // would run with a state that does not give the draw they expect.
    ASSERT_TRUE(haveOne && haveZero);
    struct Case {
        std::uint8_t setting;
        std::uint8_t armed;
        GeneratorState state;
        bool counter;
        std::int64_t draws;
    };
    // Setting 0 follows the defender's armed flags, 1 counters even an unarmed defender, and 2
    // refuses an armed one. Setting 3 decides by a draw of its own and ignores the flags: a 1
    // counters an unarmed defender and a 0 spares an armed one. That draw comes on top of the
    // variance, hence 2 draws instead of 1.
    const Case cases[] = {
        {0, 0, GeneratorState{}, false, 1},
        {0, LCharacter::COUNTER_KIND_2, GeneratorState{}, true, 1},
        {1, 0, GeneratorState{}, true, 1},
        {2, LCharacter::COUNTER_KIND_3, GeneratorState{}, false, 1},
        {3, 0, one, true, 2},
        {3, LCharacter::COUNTER_KIND_1, zero, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.setting) << " " << int(c.armed));
        again();
        defender->hitsThisStep = 0;
        spawns->clear();
        state().training().counterHitSetting = c.setting;
        defender->counterFlags = c.armed;
        generators->set(GeneratorState{}, c.state);
        landing(100);
        runHitStep();
        EXPECT_EQ(spawnedEffects(),
                  c.counter ? std::vector<std::int32_t>{13} : std::vector<std::int32_t>{});
        EXPECT_EQ(generators->secondDrawsSinceMark(), c.draws);
    }
}

TEST_F(CollisionHitTest, AttackersThatNeverCounter) {
    struct Case {
        std::int32_t character;
        std::uint16_t action;
        bool partner;
    };
    // The rule goes by character and registered action together. The last row has action 0 and is
    // exempt only because the attacker is a partner.
    const Case cases[] = {{1, 254, false},  {6, 208, false},  {9, 113, false},
                          {9, 131, false},  {9, 208, false},  {10, 107, false},
                          {10, 115, false}, {10, 208, false}, {1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.character << " " << c.action);
        again();
        defender->hitsThisStep = 0;
        spawns->clear();
        attacker->setCharacterId(c.character);
        attacker->registeredActionId = c.action;
        attacker->fighterFlags = c.partner ? LCharacter::FIGHTER_REGISTERED_PARTNER
                                           : LCharacter::FIGHTER_REGISTERED_PLAYER;
        // Armed in every row, so a counter would happen if the exemption did not apply.
        defender->counterFlags = LCharacter::COUNTER_KIND_1;
        landing(100);
        runHitStep();
        EXPECT_TRUE(spawnedEffects().empty());
        EXPECT_EQ(attacker->counterHitFlag, 0);
    }
    // Character 6's other actions do counter.
    resetCollisionWorld();
    spawns->clear();
    fillMask(*attacker);
    defender->hitsThisStep = 0;
    attacker->setCharacterId(6);
    // Action 113 is exempt for character 9, so a counter here shows that the action alone is not
    // enough. The defender is still armed from the last row of the loop.
    attacker->registeredActionId = 113;
    // The last row left the attacker registered as a partner, which would block the counter by
    // itself.
    attacker->fighterFlags = LCharacter::FIGHTER_REGISTERED_PLAYER;
    landing(100);
    runHitStep();
    EXPECT_EQ(spawnedEffects(), std::vector<std::int32_t>{13});
}

TEST_F(CollisionHitTest, AttackerExceptions) {
    struct Case {
        const char* name;
        std::int32_t character;
        std::uint16_t registered;
        std::uint16_t ownerAction;
        bool counter;
        bool defenderMain;
        bool grabs;
    };
    // A grab needs the right pair of character and registered action and a defender that is a main
    // fighter. "2 on partner" fails only on the defender, and "3 in 197" only on the character,
    // since 197 does grab for characters 8, 13 and 15.
    const Case grabs[] = {
        {"2 in 74", 2, 74, 0, false, true, true},
        {"2 in 98", 2, 98, 0, false, true, true},
        {"2 on partner", 2, 74, 0, false, false, false},
        {"8 in 197", 8, 197, 0, false, true, true},
        {"12 in 91", 12, 91, 0, false, true, true},
        {"4 in 219", 4, 219, 0, false, true, true},
        {"13 in 197", 13, 197, 0, false, true, true},
        {"13 in 208", 13, 208, 0, false, true, true},
        {"14 in 219", 14, 219, 0, false, true, true},
        {"15 in 197", 15, 197, 0, false, true, true},
        {"3 in 197", 3, 197, 0, false, true, false},
    };
    for (const Case& c : grabs) {
        SCOPED_TRACE(c.name);
        again();
        defender->hitsThisStep = 0;
        // Not reset by again(), so the target of an earlier row would otherwise pass for a grab in
        // the rows that expect none.
        attacker->grabTarget = 0;
        attacker->setCharacterId(c.character);
        attacker->registeredActionId = c.registered;
        defender->fighterFlags = c.defenderMain ? LCharacter::FIGHTER_REGISTERED_PLAYER : 0;
        landing(100);
        runHitStep();
        EXPECT_EQ(attacker->grabTarget, c.grabs ? defender->handle : 0u);
    }
    defender->fighterFlags = LCharacter::FIGHTER_REGISTERED_PLAYER;
    // Clears the action left by the grab rows, so that the launches depend on the owner action
    // stored in the record alone.
    attacker->registeredActionId = 0;

    // The launches on a counter hit, by the record's owner action.
    struct Launch {
        std::int32_t character;
        std::uint16_t ownerAction;
        bool counter;
        std::uint8_t kind;
        float airSpeed;
        std::int16_t airStun;
    };
    // Only the listed action on a counter launches: character 8 with action 41 goes from kind 2 to
    // 1 and from speed 1.0 to 2.0, while action 42 gets just the usual counter growth of the air
    // stun, 18 + 5 = 23. Character 13 keeps that 23 and reaches speed 1.2.
    const Launch launches[] = {
        // The launch's stun of 20 replaces the counter's grown one.
        {8, 41, true, 1, 2.0f, 20},  {8, 41, false, 2, 1.0f, 18},  {8, 42, true, 2, 1.0f, 23},
        {13, 79, true, 1, 1.2f, 23}, {13, 79, false, 2, 1.0f, 18},
    };
    for (const Launch& c : launches) {
        SCOPED_TRACE(::testing::Message()
                     << c.character << " " << c.ownerAction << " " << c.counter);
        again();
        defender->hitsThisStep = 0;
        attacker->setCharacterId(c.character);
        defender->counterFlags = c.counter ? LCharacter::COUNTER_KIND_1 : 0;
        HitBoxRecord& a = landing(100);
        a.ownerActionId = c.ownerAction;
        a.airKnockSpeed = 1.0f;
        runHitStep();
        EXPECT_EQ(a.groundHitKind, c.kind);
        EXPECT_FLOAT_EQ(a.airKnockSpeed, c.airSpeed);
        EXPECT_EQ(a.airStun, c.airStun);
    }
    defender->counterFlags = 0;

    // Character 10's attacks make the defender immune to partner attacks.
    for (std::uint16_t action :
         {std::uint16_t{113}, std::uint16_t{122}, std::uint16_t{208}, std::uint16_t{117}}) {
        SCOPED_TRACE(action);
        again();
        defender->hitsThisStep = 0;
        // The immunity bit stays on the defender after the hit. Without this line the last action,
        // 117, would seem to set it too.
        defender->counterFlags = 0;
        attacker->setCharacterId(10);
        HitBoxRecord& a = landing(100);
        // The action is read from the record and not from the attacker, whose registered action is
        // 0 here.
        a.ownerActionId = action;
        runHitStep();
        EXPECT_EQ((defender->counterFlags & LCharacter::COUNTER_PARTNER_IMMUNE) != 0,
                  action != 117);
    }
}

TEST_F(CollisionHitTest, CharacterTimers) {
    // Character 7 landing a hit, a partner of character 7, and a shot of a character-7 fighter.
    attacker->setCharacterId(7);
    landing(100);
    runHitStep();
    EXPECT_EQ(attacker->levelCountdown, 180);

    // The main fighter stands far away and has no attack box. The partner, of character 2, lands
    // the hit, and the countdown is started on the fighter its mainFighter handle names, not on
    // the partner.
    LCharacter& main7 = fighter(0, -3.0f, false, 7);
    LCharacter& partner = fighter(0, -0.4f, true, 2);
    partner.mainFighter = main7.handle;
    resetCollisionWorld();
    defender->hitsThisStep = 0;
    attack(partner, 0.0f);
    hurt(*defender, 0.4f);
    runHitStep();
    EXPECT_EQ(main7.levelCountdown, 180);
    EXPECT_EQ(partner.levelCountdown, 0);

    // Defenders of characters 12 and 15 lose their timers.
    for (std::int32_t character : {12, 15}) {
        again();
        defender->hitsThisStep = 0;
        defender->setCharacterId(character);
        // Both timers are armed for both characters, so each pass also shows that the timer of the
        // other character is left running.
        defender->strikeArmed = defender->mavikTimer = 9;
        landing(100);
        runHitStep();
        EXPECT_EQ(defender->strikeArmed, character == 12 ? 0 : 9);
        EXPECT_EQ(defender->mavikTimer, character == 15 ? 0 : 9);
    }
}

TEST_F(CollisionHitTest, HitKindConversion) {
    struct Case {
        std::uint8_t from;
        bool counter;
        std::uint8_t to;
        float airSpeed; // from 1.0
    };
    // Without a counter, 30 and 38 both turn into 0 with the speed unchanged. With one, 30 becomes
    // 13 at speed 1.0, but 38 becomes 13 with the speed raised to 2.0. Kinds 29, 46 and 12 stay as
    // they are.
    const Case cases[] = {
        {30, false, 0, 1.0f},  {33, false, 1, 1.0f},  {35, false, 2, 1.0f},  {37, false, 3, 1.0f},
        {38, false, 0, 1.0f},  {41, false, 1, 1.0f},  {43, false, 2, 1.0f},  {44, false, 3, 1.0f},
        {50, false, 25, 1.0f}, {29, false, 29, 1.0f}, {46, false, 46, 1.0f}, {30, true, 13, 1.0f},
        {33, true, 14, 1.0f},  {36, true, 13, 1.0f},  {37, true, 14, 1.0f},  {38, true, 13, 2.0f},
        {41, true, 14, 2.0f},  {44, true, 13, 2.0f},  {45, true, 14, 2.0f},  {50, true, 13, 2.0f},
        {12, true, 12, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.from) << " " << c.counter);
        again();
        defender->hitsThisStep = 0;
        defender->counterFlags = c.counter ? LCharacter::COUNTER_KIND_1 : 0;
        HitBoxRecord& a = landing(100);
        a.groundHitKind = c.from;
        a.airHitKind = 6; // left alone by the counter and the conversion
        a.airKnockSpeed = 1.0f;
        runHitStep();
        EXPECT_EQ(a.groundHitKind, c.to);
        EXPECT_EQ(a.airHitKind, 6);
        EXPECT_FLOAT_EQ(a.airKnockSpeed, c.airSpeed);
        // The defender stands on the ground, so it takes the ground kind, and takes it after the
        // conversion.
        EXPECT_EQ(defender->resultKind, c.to);
    }
}

TEST_F(CollisionHitTest, ReactionValuesByGroundKindAndAirborne) {
    struct Case {
        std::uint8_t groundKind;
        bool airborne;
        bool airValues;
    };
    // A grounded defender still gets the air values for kinds 1 and 13 and for the tested kinds
    // from 20 up; 19 and 20 mark the edge. An airborne one gets them whatever the ground kind is,
    // and its result is the record's air kind, 5.
    const Case cases[] = {{20, false, true},  {29, false, true}, {51, false, true},
                          {1, false, true},   {13, false, true}, {2, false, false},
                          {19, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.groundKind) << " " << c.airborne);
        again();
        defender->hitsThisStep = 0;
        // The stage collision runs before the reaction: the override leaves it airborne.
        defender->contactFlags = LMove::CONTACT_GROUNDED;
        defender->airborneOverride = c.airborne ? 1 : 0;
        HitBoxRecord& a = landing(100);
        a.groundHitKind = c.groundKind;
        runHitStep();
        EXPECT_EQ(defender->resultKind, c.airborne ? 5 : c.groundKind);
        EXPECT_FLOAT_EQ(defender->hitKnockSpeed, c.airValues ? 0.7f : 0.3f);
        EXPECT_EQ(defender->stunFrames, c.airValues ? 18 : 12);
        EXPECT_FLOAT_EQ(defender->hitDirection.x, c.airValues ? 0.5f : 0.1f);
        EXPECT_FLOAT_EQ(defender->hitDirection.y, c.airValues ? 0.8f : 0.2f);
    }
}

TEST_F(CollisionHitTest, ComboStartScaleOnlyAtTheComboStart) {
    HitBoxRecord& a = landing(100);
    // The hit that starts the combo still counts at 100; its start scale of 80 is stored and
    // applies from the next hit on.
    a.comboStartScale = 80;
    runHitStep();
    EXPECT_EQ(defender->comboStartScale, 80);
    EXPECT_EQ(defender->comboNextScale, 80);
    EXPECT_EQ(defender->comboScale, 100);

    // Mid-combo the scale is left alone; a partner attacker starts at 60.
    again();
    defender->hitsThisStep = 0;
    defender->comboCounter = 2;
    // A value that neither the record (80) nor the partner rule (60) would write, so finding it
    // again proves that the field was not touched.
    defender->comboStartScale = 33;
    landing(100).comboStartScale = 80;
    runHitStep();
    EXPECT_EQ(defender->comboStartScale, 33);

    again();
    defender->hitsThisStep = 0;
    defender->comboCounter = 0;
    attacker->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
    // The record asks for 80, so the 60 found below shows that the partner rule wins over the
    // record.
    landing(100).comboStartScale = 80;
    runHitStep();
    EXPECT_EQ(defender->comboStartScale, 60);
}

TEST_F(CollisionHitTest, HitOnACalledPartner) {
    defender->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
    defender->facingFlags = LCharacter::FACING_LEFT;
    attacker->facingFlags = 0;
    defender->counterFlags = LCharacter::COUNTER_KIND_1; // a partner takes no counter hits
    landing(100);
    runHitStep();
    // Only the partner freezes; its attacker goes on without any hit stop.
    EXPECT_FLOAT_EQ(attacker->pendingHitStop, 0.0f);
    EXPECT_FLOAT_EQ(defender->pendingHitStop, 8.0f);
    // The partner's reaction is fixed and ignores the record: kind 29, speed 1.0, stun 10 and
    // direction (0.7, 0.6), where a plain grounded hit would give kind 2, 0.3, 12 and (0.1, 0.2).
    EXPECT_EQ(defender->resultKind, 29);
    EXPECT_FLOAT_EQ(defender->hitKnockSpeed, 1.0f);
    EXPECT_EQ(defender->stunFrames, 10);
    EXPECT_EQ(defender->facingFlags & LCharacter::FACING_LEFT, LCharacter::FACING_LEFT);
    EXPECT_FLOAT_EQ(defender->hitDirection.x, 0.7f);
    EXPECT_FLOAT_EQ(defender->hitDirection.y, 0.6f);
    EXPECT_EQ(defender->throwHoldFlags & LCharacter::PUSHABLE, 0);
    EXPECT_TRUE(spawnedEffects().empty());
    // The attacker is credited directly with 80, twice the 40 that a plain hit records as gauge
    // gain on the defender.
    const std::string gauge = "addGauge1(" + std::to_string(attacker->handle) + ",80)";
    EXPECT_EQ(operations->calls.back(), gauge);
}

TEST_F(CollisionHitTest, NoHitStopWhenTheDefenderTakesNone) {
    defender->takesHitStop = 0;
    // A value left from before, to show that the step writes 0 to the attacker as well and does
    // not just skip it.
    attacker->pendingHitStop = 3.0f;
    landing(100);
    runHitStep();
    EXPECT_FLOAT_EQ(attacker->pendingHitStop, 0.0f);
    EXPECT_FLOAT_EQ(defender->pendingHitStop, 0.0f);
}

TEST_F(CollisionHitTest, ChargeAttack34) {
    struct Case {
        std::int16_t level;
        std::uint8_t kind;
        bool full;
    };
    for (const Case& c :
         {Case{49, 1, false}, Case{50, 14, false}, Case{100, 14, true}, Case{400, 14, true}}) {
        SCOPED_TRACE(c.level);
        again();
        // Camera events outlast a step, so without this an event from the level 100 row could
        // stand in for a missing one in the level 400 row.
        battle().camera().clearCameraEvent();
        defender->hitsThisStep = 0;
        defender->velocity = Vec3{1.0f, 1.0f, 0.0f};
        attacker->registeredActionId = 34;
        attacker->chargeLevel = c.level;
        attacker->pendingHitStop = 0.0f;
        HitBoxRecord& a = landing(200);
        runHitStep();
        const std::int32_t level = c.level > 100 ? 100 : c.level;
        const float share = static_cast<float>(level) / 100.0f;
        EXPECT_EQ(a.groundHitKind, c.kind);
        EXPECT_EQ(a.airHitKind, c.kind);
        EXPECT_FLOAT_EQ(a.airKnockSpeed, share * 3.0f);
        // At level 50 the share is 0.5, which gives a speed of 1.5 and a damage of 1.25 * 200 =
        // 250; at 100 and above it gives 3.0 and 300. The float steps are in this form so that the
        // cut to an integer comes out the same as in the hit step.
        EXPECT_EQ(a.damage, static_cast<std::int16_t>((share * 0.5f + 1.0f) * 200.0f));
        // The gauge gain and the start scale below are the same at every charge level.
        EXPECT_EQ(a.gaugeGain, 170);
        EXPECT_EQ(a.comboStartScale, 60);
        EXPECT_FLOAT_EQ(defender->velocity.x, 0.0f);
        EventCamera& camera = battle().camera();
        if (c.full) {
            EXPECT_FLOAT_EQ(attacker->pendingHitStop, 20.0f);
            EXPECT_FLOAT_EQ(defender->pendingHitStop, 20.0f);
            EXPECT_EQ(camera.eventObject, defender->handle);
            EXPECT_EQ(camera.eventZoomSteps, 6);
            EXPECT_EQ(camera.eventFrames, 30);
            EXPECT_FLOAT_EQ(camera.eventZoom, 1.2f);
            EXPECT_EQ(defender->hitStrength, 3);
        } else {
            EXPECT_FLOAT_EQ(defender->pendingHitStop, 8.0f);
            EXPECT_EQ(camera.eventFrames, 0);
        }
    }
}

TEST_F(CollisionHitTest, ChargeAttack59) {
    attacker->registeredActionId = 59;
    attacker->chargeLevel = 100;
    HitBoxRecord& a = landing(100);
    runHitStep();
    EXPECT_FLOAT_EQ(a.airKnockSpeed, 2.5f);
    // The damage grows as for action 34: (1.0 * 0.5 + 1.0) * 100 = 150.
    EXPECT_EQ(a.damage, 150);
    EXPECT_EQ(a.airStun, 10);
    EXPECT_EQ(a.groundHitKind, 2); // kept above level 50
    // A full charge of this action stops both sides' clash longer than action 34 does, 30 against
    // 20, but its camera event is shorter, 20 frames against 30.
    EXPECT_FLOAT_EQ(defender->pendingHitStop, 30.0f);
    EXPECT_EQ(battle().camera().eventFrames, 20);
    EXPECT_FLOAT_EQ(battle().camera().eventOffset.y, 0.2f);

    // A low charge knocks at least 0.5 and launches with kind 1.
    again();
    defender->hitsThisStep = 0;
    attacker->chargeLevel = 0;
    HitBoxRecord& low = landing(100);
    runHitStep();
    EXPECT_FLOAT_EQ(low.airKnockSpeed, 0.5f);
    EXPECT_EQ(low.groundHitKind, 1);
}

TEST_F(CollisionHitTest, PartnerAttackActions) {
    struct Case {
        std::uint16_t action;
        bool airborne;
        std::uint8_t airKind;
        std::uint8_t groundKind;
        std::uint8_t result;
        bool noDamage;
    };
    // The action is taken from the record. Actions 306 and 310 deal no damage and 307 does.
    // Grounded, ground kind 1 ends as 3 under 307 but as 10 under 310, and kind 4 ends as 3 under
    // both, while under 305 it stays 4. In the air, 307 gives 0 and 306 gives 10 only when the air
    // kind is 1.
    const Case cases[] = {
        {307, true, 5, 2, 0, false},  {307, false, 5, 2, 2, false}, {307, false, 5, 4, 3, false},
        {307, false, 5, 1, 3, false}, {306, true, 1, 2, 10, true},  {306, true, 5, 2, 5, true},
        {310, false, 5, 1, 10, true}, {310, false, 5, 4, 3, true},  {306, false, 5, 13, 3, true},
        {305, false, 5, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.action << " " << c.airborne << " " << int(c.groundKind));
        again();
        operations->calls.clear();
        defender->hitsThisStep = 0;
        defender->damage = defender->limitDamage = 0;
        defender->contactFlags = LMove::CONTACT_GROUNDED;
        defender->airborneOverride = c.airborne ? 1 : 0;
        // Enough hit points to survive the hit; an airborne defender finished by it would get a
        // different reaction and spoil the expected kind.
        defender->hp = 1000;
        HitBoxRecord& a = landing(100);
        a.ownerActionId = c.action;
        a.airHitKind = c.airKind;
        a.groundHitKind = c.groundKind;
        runHitStep();
        EXPECT_EQ(defender->resultKind, c.result);
        EXPECT_EQ(defender->damage == 0, c.noDamage);
        if (c.noDamage) {
            // The damage function is still called, with both damages at 0 and the hit count at 1,
            // so the hit itself counts even though it does no harm.
            EXPECT_NE(damageCalls().back().find(",0,0,1)"), std::string::npos);
        }
    }
}

TEST_F(CollisionHitTest, AirborneDefenderFinishedByTheHit) {
    struct Case {
        std::uint8_t airKind;
        std::int16_t hp;
        bool finished;
    };
    // About 100 damage finishes a defender with 50 hit points but not one with 5000. Finished in
    // the air, it gets kind 1, speed 1.0 and stun 10 instead of the record's air values. Air kinds
    // 9, 22 and 51 are exempt and keep their own reaction even then.
    for (const Case& c : {Case{5, 50, true}, Case{5, 5000, false}, Case{9, 50, false},
                          Case{22, 50, false}, Case{51, 50, false}}) {
        SCOPED_TRACE(::testing::Message() << int(c.airKind) << " " << c.hp);
        again();
        defender->hitsThisStep = 0;
        defender->damage = defender->limitDamage = 0;
        defender->airborneOverride = 1;
        defender->hp = c.hp;
        landing(100).airHitKind = c.airKind;
        runHitStep();
        EXPECT_EQ(defender->resultKind, c.finished ? 1 : c.airKind);
        EXPECT_FLOAT_EQ(defender->hitKnockSpeed, c.finished ? 1.0f : 0.7f);
        EXPECT_EQ(defender->stunFrames, c.finished ? 10 : 18);
    }
}

TEST_F(CollisionHitTest, GaugeScaledFromTheSecondComboHit) {
    // A fixed damage removes the variance, so the unscaled gains are known: 40 from the record and
    // 3 * 100 / 10 = 30 from the damage.
    operations->computedDamage = 100;
    operations->computedLimitDamage = 100;
    struct Case {
        std::int16_t comboCounter;
        std::int16_t scale;
        std::int16_t gauge;
        std::int16_t damageGauge;
    };
    // A combo counter of 1 still gives the full 40 and 30 although the scale is 50. From 2 on the
    // scale is a percentage: 50 gives 20 and 15, and 30 gives 12 and 9.
    for (const Case& c : {Case{1, 50, 40, 30}, Case{2, 50, 20, 15}, Case{5, 30, 12, 9}}) {
        SCOPED_TRACE(c.comboCounter);
        again();
        defender->hitsThisStep = 0;
        defender->damage = defender->limitDamage = 0;
        defender->gaugeGain = defender->damageGaugeGain = 0;
        defender->comboCounter = c.comboCounter;
        defender->comboScale = c.scale;
        // Down, so the hit does not start the combo scaling over.
        defender->actionId = 280;
        landing(100);
        runHitStep();
        EXPECT_EQ(defender->gaugeGain, c.gauge);
        EXPECT_EQ(defender->damageGaugeGain, c.damageGauge);
    }
}

TEST_F(CollisionHitTest, KeepAliveCountsTheDamageOfEarlierPairs) {
    training();
    // The entry belongs to side 1, the defender's side, and switches the keep-alive on for it.
    state().training().sides[1].value1 = 1;
    operations->computedDamage = 200;
    operations->computedLimitDamage = 200;
    defender->hp = 300;
    LCharacter& second = fighter(0, -0.4f);
    // Two hits of 200 against 300 hit points: the first is taken whole, and the second is cut to
    // 99 so that the total stops at 299 and 1 hit point remains. Looking at each hit alone would
    // let 400 through, since neither is deadly by itself.
    attack(*attacker, 0.0f);
    attack(second, 0.0f);
    hurt(*defender, 0.4f);
    runHitStep();
    EXPECT_EQ(defender->hitsThisStep, 2);
    EXPECT_EQ(defender->damage, 299);
    EXPECT_EQ(defender->limitDamage, 299);

    // A defender at 1 hit point takes nothing and is never healed.
    again();
    defender->hitsThisStep = 0;
    defender->damage = defender->limitDamage = 0;
    defender->hp = 1;
    landing(100);
    runHitStep();
    EXPECT_EQ(defender->damage, 0);
    EXPECT_EQ(defender->limitDamage, 0);

    // With the byte off the damage stands.
    state().training().sides[1].value1 = 0;
    again();
    defender->hitsThisStep = 0;
    defender->hp = 300;
    landing(100);
    runHitStep();
    EXPECT_EQ(defender->damage, 200);
}

TEST_F(CollisionHitTest, ManyHitsSaturateTheResultFields) {
    // Two hits add up to 60000, more than a signed 16-bit value can hold; stored without a limit
    // it would wrap round to -5536 and read as a negative damage.
    operations->computedDamage = 30000;
    operations->computedLimitDamage = 30000;
    landing(100);
    attack(fighter(0, -0.4f), 0.0f);
    runHitStep();
    EXPECT_EQ(defender->damage, 32767);
    EXPECT_EQ(defender->limitDamage, 32767);
    EXPECT_EQ(defender->comboDamage, 32767);
}

// For hurt boxes that belong to shots instead of fighters. The tests build their own fighters and
// shots, since who owns a shot and where its owner stands matters here.
class CollisionShotBodyTest : public CollisionStepTest {};

TEST_F(CollisionShotBodyTest, Character15CollectsSetShotsOfItsTeam) {
    LCharacter& collector = fighter(0, 0.0f, false, 15);
    collector.actionId = 120;
    attack(collector, 0.0f);
    const std::int32_t kinds[] = {213, 214, 220, 221};
    std::vector<LShot*> shots;
    // One shot more than the 16 places in collectedShots, to see that the last one is left alone.
    for (std::int32_t i = 0; i < 17; ++i) {
        LShot& s = shot(0, 0.1f * static_cast<float>(i % 4), collector.handle, kinds[i % 4]);
        // Gives every shot its own number, so the entries can be matched to the shots. Shot 6 has
        // kind 220 and x 0.2, and must end up in entry 6 as kind 2 with the value 106.
        s.setSpawnerValue16(2, static_cast<std::int16_t>(100 + i));
        hurt(s, 0.0f, BODY_BOX_SHOT);
        shots.push_back(&s);
    }
    runHitRun(0);
    for (std::int32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const LCharacter::CollectedShot& entry = collector.collectedShots[i];
        // Shot kinds 213 and 214 are stored as 1, and 220 and 221 as 2.
        EXPECT_EQ(entry.kind, i % 4 < 2 ? 1 : 2);
        EXPECT_EQ(entry.actionId, 120);
        EXPECT_FLOAT_EQ(entry.position.x, shots[i]->position.x);
        EXPECT_EQ(entry.value, 100 + i);
        EXPECT_EQ(shots[i]->lifeState, LObject::LIFE_FINISHED);
        // Nothing else happens for the pair.
        EXPECT_EQ(shots[i]->damagedBy, 0u);
    }
    // With the array full, the 17th shot is not finished either, so it is not lost without being
    // stored.
    EXPECT_EQ(shots[16]->lifeState, LObject::LIFE_RUNNING);
}

TEST_F(CollisionShotBodyTest, SetShotsAreNotCollected) {
    struct Case {
        const char* name;
        std::int32_t character;
        std::uint16_t action;
        std::int16_t shotTeam;
        std::uint8_t life;
    };
    // Each row differs in one point from a case that does collect: character 15 in action 120,
    // with a running shot of its own team.
    const Case cases[] = {{"other character", 14, 120, 0, LObject::LIFE_RUNNING},
                          {"action 115", 15, 115, 0, LObject::LIFE_RUNNING},
                          {"action 197", 15, 197, 0, LObject::LIFE_RUNNING},
                          {"other team", 15, 120, 1, LObject::LIFE_RUNNING},
                          {"ending", 15, 120, 0, LObject::LIFE_ENDING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetCollisionWorld();
        LCharacter& collector = fighter(0, 0.0f, false, c.character);
        collector.actionId = c.action;
        LShot& s = shot(c.shotTeam, 0.0f, collector.handle, 213);
        s.lifeState = c.life;
        attack(collector, 0.0f);
        hurt(s, 0.0f, BODY_BOX_SHOT);
        runHitStep();
        EXPECT_EQ(collector.collectedShots[0].kind, 0);
        // Refused shots keep the life state they had, so the ending one must not be pushed on to
        // finished.
        EXPECT_EQ(s.lifeState, c.life);
        // A set shot never takes a hit.
        EXPECT_EQ(s.damagedBy, 0u);
    }
}

TEST_F(CollisionShotBodyTest, OtherShotBodiesOnlyClashWithShotsInTheSecondRun) {
    // Both owners stand 3.0 away and have no boxes, so only the two shots and the puncher can meet
    // at 0.0.
    LCharacter& owner = fighter(0, -3.0f);
    LCharacter& other = fighter(1, 3.0f);
    LShot& attackerShot = shot(0, 0.0f, owner.handle, 5);
    LShot& target = shot(1, 0.0f, other.handle, 6);
    LCharacter& puncher = fighter(0, 0.0f);
    attack(attackerShot, 0.0f);
    attack(puncher, 0.0f);
    hurt(target, 0.0f, BODY_BOX_SHOT);

    runHitRun(0);
    EXPECT_EQ(target.clashPartner, 0u);
    // The first run must leave the mask bit set; clearing it here would use up the pair before the
    // run in which shots may clash.
    EXPECT_TRUE(testObjectBit(attackerShot.hitMask, objectSlotOfHandle(target.handle)));

    runHitRun(1);
    // The clash is noted on both shots, each holding the other's handle, but only the attacking
    // shot loses its mask bit for the other.
    EXPECT_EQ(target.clashPartner, attackerShot.handle);
    EXPECT_EQ(attackerShot.clashPartner, target.handle);
    EXPECT_FALSE(testObjectBit(attackerShot.hitMask, objectSlotOfHandle(target.handle)));
    // The fighter's attack leaves the shot body alone, and nothing else is written.
    EXPECT_TRUE(testObjectBit(puncher.hitMask, objectSlotOfHandle(target.handle)));
    EXPECT_EQ(target.damagedBy, 0u);
    EXPECT_EQ(target.hitsThisStep, 0);
    EXPECT_TRUE(damageCalls().empty());
}

} // namespace
