// A scripted exchange of two fighters (numbered attacks, guards, reflecting attacks) and their
// shots, registered and run through the whole collision pass and hashed after every step: two
// runs agree step by step, and the guards in it really draw from the game generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/battle/state_hasher.h"
#include "tests/battle/collision_guard_support.h"
#include "tests/support/battle/seeded_generators.h"

namespace {

// Plays a scripted fight through the collision pass and checks that it is repeatable. In each of
// the 180 steps both fighters get boxes and an attack worked out from the step number, shots are
// fired and moved, all of it is registered, the pass runs, and the battle state is hashed after
// the post-update. Two runs from the same seeds are compared hash by hash. The last test changes
// single fields instead, since a field left out of the hash could differ between runs unnoticed.
constexpr int EXCHANGE_STEPS = 180;

void exchangeSetBox(LHit& hit, int group, float x, float y, float halfX, float halfY) {
    FrameBoxGroup& g = hit.frameBoxes.groups[group];
    g.count = 1;
    g.boxes[0] = FrameBox{};
    g.boxes[0].centre[0] = x;
    g.boxes[0].centre[1] = y;
    g.boxes[0].halfExtents[0] = halfX;
    g.boxes[0].halfExtents[1] = halfY;
}

// The attacker's frame for a step: an attack of four frames every 12 steps (new on its first),
// every other one reflecting shots; the defender guards for 12 steps out of 24.
void exchangeScriptFighter(LCharacter& f, int step, bool attacker) {
    // Boxes and attack start from empty every step, so an attack or guard box goes away by itself
    // once its phase ends.
    f.frameBoxes = FrameBoxSet{};
    f.attack = AttackRecord{};
    // The x offsets below are multiplied by this, so a left-facing fighter's attack box is centred
    // at -0.7 and its guard box at -0.3, in front of it.
    const float forward = (f.facingFlags & LCharacter::FACING_LEFT) != 0 ? -1.0f : 1.0f;
    exchangeSetBox(f, BOX_GROUP_HURT, 0.0f, 1.0f, 0.4f, 1.0f);
    exchangeSetBox(f, BOX_GROUP_PUSH, 0.0f, 1.0f, 0.3f, 1.0f);
    exchangeSetBox(f, BOX_GROUP_THROW_HURT, 0.0f, 1.0f, 0.3f, 1.0f);
    const int phase = step % 12;
    // Phases 2 to 5 are the attack frames: steps 2 to 5, 14 to 17 and so on. Only phase 2 sets
    // newAttack, so the other three carry on the same attack.
    if (attacker && phase >= 2 && phase <= 5) {
        exchangeSetBox(f, BOX_GROUP_ATTACK, 0.7f * forward, 1.2f, 0.4f, 0.3f);
        f.attack.newAttack = phase == 2 ? 1 : 0;
        f.attack.damage = static_cast<std::int16_t>(300 + step);
        f.attack.hitType = static_cast<std::uint8_t>(step / 12 % 2);
        f.attack.hitAttribute = step / 12 % 2 == 0 ? 5 : 1;
        f.attack.hitLayers = 0x01;
        f.attack.hitStop = 6;
        f.attack.guardStun = 10;
        f.attack.guardPushSpeed = 0.2f;
        f.attack.gaugeGain = 40;
        f.attack.angleA = 60;
        f.attack.angleB = 30;
        f.actionId = 40;
    } else {
        f.actionId = 1;
    }
    f.attack.hurtLayers = 0x01;
    // The guard is up in the first half of each 24 steps, so it faces the attacks of hitType 0 and
    // attribute 5 (steps 2 to 5), while those of steps 14 to 17 find no guard box.
    if (!attacker && step % 24 < 12)
        exchangeSetBox(f, BOX_GROUP_GUARD, 0.3f * forward, 1.2f, 0.3f, 0.6f);
}

class CollisionGuardDeterminismTest : public CollisionGuardTest {
protected:
    struct Run {
        std::vector<std::uint64_t> hashes;
        int guardedSteps = 0;
        std::int64_t gameDraws = 0;
    };

    Run runExchange() {
        // Both runs share the fixture, so what the first leaves behind must go and the generators
        // are seeded anew, or the second would start from another state.
        objects().resetForBattle();
        resetCollisionWorld();
        SeededGenerators generators({1, 2, 3, 4}, {0x9876, RANDOM_SEED_X, RANDOM_SEED_Y, 23});
        LCharacter* a = addFighter(0, -0.6f);
        LCharacter* b = addFighter(1, 0.6f);
        // ASSERT_ macros need a function returning void, so a failed set-up is noted here and an
        // empty Run returned; the caller then stops at its check of the hash count.
        EXPECT_TRUE(a && b);
        Run run;
        if (!a || !b)
            return run;
        for (LCharacter* f : {a, b}) {
            f->counterFlags = LCharacter::COUNTER_NUMBERS_ATTACKS;
            f->hp = 400;
            // No stage here: the hit step's stage collision leaves the fighters where they are.
            f->hooks.onStageCollision = [](LCharacter*, float, float, const float*, float,
                                           std::uint8_t) { return false; };
        }
        // Shots are kept by handle and looked up again each step, so one that no longer resolves
        // or has finished is skipped instead of being used through an old pointer.
        std::vector<std::uint32_t> shots;
        for (int step = 0; step < EXCHANGE_STEPS; ++step) {
            // Both take turns attacking and guarding every 48 steps.
            const bool aAttacks = step / 48 % 2 == 0;
            exchangeScriptFighter(*a, step, aAttacks);
            exchangeScriptFighter(*b, step, !aAttacks);
            // The fighter that is not attacking shoots. Of the 18 shots, those at multiples of 20
            // are reflectable and those at multiples of 30 break on a clash, so the shot of step
            // 60 does both and that of step 10 neither.
            if (step % 10 == 0) {
                LCharacter& shooter = aAttacks ? *b : *a;
                LShot* shot = addShot(shooter, shooter.position.x);
                EXPECT_TRUE(shot);
                if (shot) {
                    shot->reflectable = step % 20 == 0 ? 1 : 0;
                    shot->breaksOnClash = step % 30 == 0 ? 1 : 0;
                    shot->facingLeft = shooter.facingFlags & LCharacter::FACING_LEFT;
                    shot->attack.damage = 120;
                    shot->attack.hitType = 1;
                    shot->attack.hitLayers = 0x01;
                    shot->attack.hitStop = 4;
                    shot->attack.newAttack = 1;
                    exchangeSetBox(*shot, BOX_GROUP_ATTACK, 0.0f, 0.0f, 0.2f, 0.2f);
                    exchangeSetBox(*shot, BOX_GROUP_HURT, 0.0f, 0.0f, 0.2f, 0.2f);
                    shots.push_back(shot->handle);
                }
            }
            LCharacter::registerBoxes(a);
            LCharacter::registerBoxes(b);
            for (const std::uint32_t handle : shots) {
                LShot* shot = LObject::asShot(objectFromHandle(handle));
                if (!shot || shot->lifeState == LObject::LIFE_FINISHED)
                    continue;
                shot->position.x += shot->facingLeft ? -0.15f : 0.15f;
                LShot::registerBoxes(shot);
            }
            runCollisionPass();
            if (b->guardedBy != 0 || a->guardedBy != 0)
                ++run.guardedSteps;
            // Cleared so that the next step counts only its own guards.
            a->guardedBy = b->guardedBy = 0;
            objects().postUpdate();
            // A fresh hasher makes each hash stand for this step's state alone, so the first index
            // that differs is the step where the runs parted.
            StateHasher hasher;
            run.hashes.push_back(hashBattleState(hasher, &objects()));
        }
        run.gameDraws = generators.secondDrawsSinceMark();
        return run;
    }
};

TEST_F(CollisionGuardDeterminismTest, TwoRunsOfAnExchangeHashTheSameEveryStep) {
    const Run first = runExchange();
    const Run second = runExchange();
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(EXCHANGE_STEPS));
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (std::size_t i = 0; i < first.hashes.size(); ++i)
        ASSERT_EQ(first.hashes[i], second.hashes[i]) << "step " << i;
    // The exchange exercises the guard step and its generator draws.
    EXPECT_GT(first.guardedSteps, 5);
    EXPECT_GT(first.gameDraws, 0);
    EXPECT_EQ(first.gameDraws, second.gameDraws);
}

TEST_F(CollisionGuardDeterminismTest, TheAttackSerialAndTheFightersCollisionFieldsAreHashed) {
    LCharacter* f = addFighter(0, 0.0f);
    ASSERT_TRUE(f);
    const auto hashNow = [this] {
        StateHasher hasher;
        return hashBattleState(hasher, &objects());
    };
    const std::uint64_t before = hashNow();
    setGlobalAttackSerial(globalAttackSerial() + 1);
    const std::uint64_t serialChanged = hashNow();
    EXPECT_NE(before, serialChanged);
    struct Case {
        const char* name;
        void (*change)(LCharacter& f);
    };
    // Each value must differ from what the fighter already has, or the hash would rightly stay the
    // same: addFighter gives character 1, so that row sets 12.
    const Case cases[] = {
        {"registeredActionId", [](LCharacter& c) { c.registeredActionId = 9; }},
        {"counterFlags", [](LCharacter& c) { c.counterFlags = 0x80; }},
        {"eventFlags", [](LCharacter& c) { c.eventFlags = 0x10; }},
        {"parryPosition", [](LCharacter& c) { c.parryPosition.z = 1.0f; }},
        {"comboUsedMoves", [](LCharacter& c) { c.comboUsedMoves[10] = 1; }},
        {"collectedShots", [](LCharacter& c) { c.collectedShots[15].value = 2; }},
        {"levelCountdown", [](LCharacter& c) { c.levelCountdown = 180; }},
        {"strikeArmed", [](LCharacter& c) { c.strikeArmed = 1; }},
        {"mavikTimer", [](LCharacter& c) { c.mavikTimer = 3; }},
        {"characterId", [](LCharacter& c) { c.setCharacterId(12); }},
    };
    std::uint64_t last = serialChanged;
    // The changes pile up on one fighter and each hash is compared with the one just before, so
    // every row has to move the hash by itself.
    for (const Case& c : cases) {
        c.change(*f);
        const std::uint64_t now = hashNow();
        EXPECT_NE(now, last) << c.name;
        last = now;
    }
}

} // namespace
