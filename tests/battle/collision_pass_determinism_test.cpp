// A scripted exchange of two fighters and two partners with shots, throws and pushes through
// the whole collision pass, run twice from the same start: the per-step battle hash and the
// game-generator draws of every step agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fighter_operation_recorder.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/spawn_recorder.h"

namespace {

// Plays one 24-step fight twice and demands the same outcome at each step. Each run builds its own
// battle, generators and collision world, then repeats a fixed cycle: clear last step's results,
// register boxes from the script, run the pass, and record the battle hash and draw count. Fighter
// positions carry over between steps, so a difference in one pass can spread into later ones. The
// test compares the two recordings and then checks that hits, throws, pushes and draws occurred,
// because two uneventful runs would also agree.
struct ExchangeStep {
    std::uint64_t hash = 0;
    std::int64_t draws = 0;
    bool operator==(const ExchangeStep&) const = default;
};

struct ExchangeRun {
    std::vector<ExchangeStep> steps;
    std::int32_t hits = 0;   // steps on which the main defender took damage
    std::int32_t throws = 0; // steps on which a throw held
    bool pushed = false;
};

// Sets every bit of every mask word, so the object starts with no target masked out by an earlier
// step.
void exchangeFill(LHit& hit) {
    for (std::uint32_t& word : hit.hitMask.words)
        word = 0xFFFFFFFFu;
}

// What registration clears at the start of a step.
void exchangeClearStep(LHit& hit) {
    // The hit mask is deliberately absent from these resets: bits the pass clears at step 1 stay
    // cleared until the refill at step 3.
    hit.damage = hit.limitDamage = hit.throwDamage = hit.throwLimitDamage = 0;
    hit.gaugeGain = hit.damageGaugeGain = 0;
    hit.hitsThisStep = 0;
    hit.resultKind = 0;
    hit.damagedBy = hit.damagedTarget = 0;
    hit.throwTarget = hit.thrownBy = 0;
    hit.guardedBy = hit.guardedTarget = 0;
}

// The team goes into the current team, the spawn team and the side alike. A partner's link to its
// main fighter is left to the caller, since it needs the other fighter's handle.
LCharacter* exchangeFighter(ObjectManager& objects, std::int16_t team, float x, bool partner,
                            std::int32_t character) {
    LCharacter* f = LObject::asCharacter(
        objectFromHandle(objects.create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr)));
    f->team = f->spawnTeam = team;
    f->side = static_cast<std::uint8_t>(team);
    f->position = Vec3{x, 0.0f, 0.0f};
    f->hooks.onStageCollision = nullptr;
    f->fighterFlags =
        partner ? LCharacter::FIGHTER_REGISTERED_PARTNER : LCharacter::FIGHTER_REGISTERED_PLAYER;
    f->setCharacterId(character);
    f->hp = 3000;
    exchangeFill(*f);
    return f;
}

// The owner's handle is an argument, so the fighter has to be created first. The position is left
// to the script, which sets it anew each step.
LShot* exchangeShot(ObjectManager& objects, std::int16_t team, std::uint32_t owner,
                    std::int32_t kind) {
    LShot* s = LObject::asShot(objectFromHandle(objects.create(
        OBJTYPE_SHOT, "shot", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));
    s->team = s->spawnTeam = team;
    s->ownerHandle = owner;
    s->sceneEffectId = kind;
    s->lifeState = LObject::LIFE_RUNNING;
    exchangeFill(*s);
    return s;
}

// The box centre is given separately from the owner, so a fighter standing far away can still
// strike here. Kind 0 is used for strikes and kind 2 for throws.
void exchangeAttack(const LHit& owner, float x, std::int16_t damage, std::uint8_t boxKind) {
    HitBoxRecord record;
    initHitBoxRecord(record);
    record.owner = owner.handle;
    record.centre = Vec3{x, 1.0f, 0.0f};
    record.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
    record.boxKind = boxKind;
    record.damage = damage;
    record.hitStop = 6;
    record.groundHitKind = 32;
    record.airHitKind = 40;
    record.airKnockSpeed = 0.6f;
    record.gaugeGain = 30;
    record.hitType = 1;
    record.layers = 0x11;
    appendAttackRecord(record);
}

// The append function selects the list, so hurt, throw-hurt and push boxes share one shape. Attack
// boxes have the same size, height and depth, so two boxes overlap when their centres are less
// than 1.0 apart in x.
void exchangeBody(bool (*append)(const BodyBoxRecord&), const LHit& owner, float x,
                  std::uint8_t flags) {
    BodyBoxRecord record;
    record.owner = owner.handle;
    record.centre = Vec3{x, 1.0f, 0.0f};
    record.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
    record.flags = flags;
    append(record);
}

ExchangeRun runExchange() {
    ExchangeRun run;
    BattleApp battle;
    // Kept so that the replaced access can be put back before returning; otherwise the stubbed
    // capture effect would outlast this run.
    const BattleAppAccess saved = battleAppAccess();
    BattleAppAccess access = saved;
    access.setCaptureEffect = [](RRef<RCaptureEffectFunc>, std::int32_t, std::int32_t) {};
    setBattleAppAccess(access);
    // Both runs start from the same default generator states, without which equal draws and hashes
    // could not be expected.
    SeededGenerators generators(GeneratorState{}, GeneratorState{});
    FighterOperationRecorder operations;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    resetCollisionWorld();

    ObjectManager& objects = battle.objects();
    LCharacter* a = exchangeFighter(objects, 0, -0.5f, false, 7);
    LCharacter* b = exchangeFighter(objects, 1, 0.5f, false, 10);
    LCharacter* pa = exchangeFighter(objects, 0, -3.0f, true, 9);
    LCharacter* pb = exchangeFighter(objects, 1, 3.0f, true, 10);
    pa->mainFighter = a->handle;
    pb->mainFighter = b->handle;
    LShot* sa = exchangeShot(objects, 0, a->handle, 5);
    LShot* sb = exchangeShot(objects, 1, b->handle, 6);
    LHit* everyone[] = {a, b, pa, pb, sa, sb};

    for (std::int32_t step = 0; step < 24; ++step) {
        for (LHit* hit : everyone)
            exchangeClearStep(*hit);
        if (step % 3 == 0)
            for (LHit* hit : everyone)
                exchangeFill(*hit);
        // The script's cycles of 2, 3, 4, 5 and 6 steps line up again only after 60, so no two of
        // the 24 steps share the same combination.
        b->counterFlags = step % 5 == 0 ? LCharacter::COUNTER_KIND_1 : 0;
        b->comboCounter = static_cast<std::int16_t>(step % 4);
        a->chargeLevel = static_cast<std::int16_t>(step * 5);
        a->registeredActionId = step % 6 == 0 ? 34 : 0;
        // Each shot is placed from its owner's current position, so earlier pushes shift it too.
        // At step 0 this one sits at -0.5 + 1.0 = 0.5, right on the opposing fighter.
        sa->position = Vec3{a->position.x + 1.0f, 1.0f, 0.0f};
        sb->position = Vec3{b->position.x - 1.0f, 1.0f, 0.0f};

        // Damage differs at every step, from 1100 at step 0 to 3400 at step 23, which still fits
        // in 16 bits.
        exchangeAttack(*a, a->position.x + 0.6f, static_cast<std::int16_t>(1100 + 100 * step), 0);
        if (step % 2 == 1)
            exchangeAttack(*b, b->position.x - 0.6f, 150, 0);
        exchangeAttack(*pa, b->position.x - 0.2f, 80, 0);
        // Throw attempts come at steps 2, 6, 10, 14, 18 and 22. All are even, so they never share
        // a step with the odd-step strike above.
        if (step % 4 == 2)
            exchangeAttack(*pb, a->position.x + 0.2f, 200, 2);
        exchangeAttack(*sa, sa->position.x, 60, 0);
        exchangeAttack(*sb, sb->position.x, 60, 0);
        for (LCharacter* f : {a, b, pa, pb}) {
            exchangeBody(&appendHurtRecord, *f, f->position.x, 0x07);
            exchangeBody(&appendThrowHurtRecord, *f, f->position.x, 0x10);
            exchangeBody(&appendPushRecord, *f, f->position.x, 0);
        }
        exchangeBody(&appendHurtRecord, *sa, sa->position.x, BODY_BOX_SHOT);
        exchangeBody(&appendHurtRecord, *sb, sb->position.x, BODY_BOX_SHOT);

        // Taken just before the pass and compared before the scripted movement below, so only
        // movement made by the pass counts as a push.
        const float before = a->position.x;
        generators.mark();
        runCollisionPass();
        ExchangeStep result;
        result.draws = generators.secondDrawsSinceMark();
        StateHasher hasher;
        result.hash = hashBattleState(hasher, &objects);
        run.steps.push_back(result);
        // Damage and the thrower's handle are cleared at each step's start, so these counters
        // count steps, not single contacts.
        if (b->damage > 0)
            ++run.hits;
        if (a->thrownBy != 0)
            ++run.throws;
        if (a->position.x != before)
            run.pushed = true;
        // The fighters close in and part again.
        a->position.x += step < 12 ? 0.02f : -0.03f;
        // Without pushes, twelve moves of 0.02 take this fighter from 0.5 to 0.26, and twelve of
        // 0.03 take it back out to 0.62.
        b->position.x -= step < 12 ? 0.02f : -0.03f;
    }
    resetCollisionWorld();
    setBattleAppAccess(saved);
    return run;
}

TEST(CollisionPassDeterminismTest, ScriptedExchangeRepeatsStepForStep) {
    const ExchangeRun first = runExchange();
    const ExchangeRun second = runExchange();
    // Fatal on mismatch, because the loop indexes both recordings by the first one's length.
    ASSERT_EQ(first.steps.size(), second.steps.size());
    for (std::size_t i = 0; i < first.steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first.steps[i].hash, second.steps[i].hash);
        EXPECT_EQ(first.steps[i].draws, second.steps[i].draws);
    }
    // The exchange is no empty one: hits, throws and pushes all happen, with draws.
    EXPECT_GT(first.hits, 0);
    EXPECT_GT(first.throws, 0);
    EXPECT_TRUE(first.pushed);
    std::int64_t draws = 0;
    for (const ExchangeStep& s : first.steps)
        draws += s.draws;
    // More than one draw per step on average over the 24 steps.
    EXPECT_GT(draws, 24);
}

} // namespace
