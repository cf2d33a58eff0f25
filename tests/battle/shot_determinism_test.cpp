// A scripted volley of shots (stand-in shots and shots of a test mover, contacts written into
// their results, pauses after hits, ends with their effects, off-screen finishes) hashed after
// every step, the collision world included: two runs agree step by step, and a changed
// registration changes the hash of its step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/state_hasher.h"
#include "tests/battle/shot_test_support.h"
#include "tests/support/battle/seeded_generators.h"

namespace {

// A volley is a fixed script: the step number alone decides who fires, what is fired and which
// shots get a contact, so two runs can differ only through state carried over or left out of the
// reset. Each step spawns, updates the objects, writes contacts by hand, runs the collision pass
// and the post-update, and then stores one hash. The first two tests compare these hash lists
// index by index. The last test uses no volley and checks one field of a lone shot at a time.
constexpr int SHOT_VOLLEY_STEPS = 240;

// The test mover: along the direction at the shot's speed, drifting by a game-generator draw.
void volleyMove(LShot* shot) {
    shot->position.x += shot->knockDirection.x * shot->speed;
    // The drift is centred on zero: a draw of 0.75 adds 0.0025 to y. Because it feeds the
    // position, an extra or missing draw anywhere in the run shows up in later hashes.
    shot->position.y += shot->knockDirection.y * shot->speed + (randomFloat() - 0.5f) * 0.01f;
    // The counter wraps from 255 to 0 through the cast.
    shot->moverState = static_cast<std::uint8_t>(shot->moverState + 1);
}

class ShotDeterminismTest : public ShotTest {
protected:
    // From perturbFrom on (-1: never), the first step that registered an attack record gets
    // that record changed after its update; perturbedAt answers which step it was.
    std::vector<std::uint64_t> runVolley(int perturbFrom, int* perturbedAt = nullptr) {
        // Both runs of a test share the fixture's objects and collision world, so everything is
        // reset and the generators get the same seeds before the first spawn. Without this the
        // second run would start from the first run's leftovers.
        objects().resetForBattle();
        resetCollisionWorld();
        SeededGenerators generators({5, 6, 7, 8}, {0x4321, RANDOM_SEED_X, RANDOM_SEED_Y, 17});
        LCharacter* fighters[2] = {makeFighter(0, false), makeFighter(1, true)};
        fighters[0]->position = Vec3{-3.0f, 0.0f, 0.0f};
        fighters[1]->position = Vec3{3.0f, 0.0f, 0.0f};
        std::vector<std::uint64_t> hashes;
        std::vector<std::uint32_t> fired;
        for (int step = 0; step < SHOT_VOLLEY_STEPS; ++step) {
            // The shooter changes every 20 steps: fighter 0 for steps 0 to 19, fighter 1 for 20 to
            // 39, then fighter 0 again.
            LCharacter* shooter = fighters[step / 20 % 2];
            if (step % 9 == 0) {
                ShotSpawnRequest request;
                request.shotId = step % 2 == 0 ? 18 : 60; // two stand-in ids
                request.ownerHandle = shooter->handle;
                request.facingLeft = shooter->facingFlags & LCharacter::FACING_LEFT;
                request.position = shooter->position;
                request.angle = static_cast<float>(step % 40);
                request.acceleration = 0.01f;
                request.maxSpeed = 0.3f;
                request.range = 4.0f + static_cast<float>(step % 5);
                request.hits = 1 + step % 3;
                request.endEffectId = 24;
                fired.push_back(spawnShot(&request));
            }
            if (step % 13 == 0) {
                ShotSpawnRequest request;
                request.ownerHandle = shooter->handle;
                request.position = Vec3{0.0f, 1.0f, 0.0f};
                request.angle = 200.0f;
                request.facingLeft = 1;
                LShot* shot = makeShot(request, &volleyMove);
                shot->onRegisterBoxes = &LShot::registerBoxes;
                fired.push_back(shot->handle);
            }
            objects().update();
            // The change comes after the update has registered records and before the collision
            // pass. It happens once, because perturbedAt stops being negative; a step without
            // records leaves the search open for the next one.
            if (perturbFrom >= 0 && step >= perturbFrom && perturbedAt && *perturbedAt < 0) {
                std::int32_t count = 0;
                currentAttackRecords(count);
                if (count > 0) {
                    collisionWorld().currentAttackRecords[0].damage += 1;
                    *perturbedAt = step;
                }
            }
            // Contacts as a pass would write them, some pausing the shot.
            for (std::size_t i = 0; i < fired.size(); ++i) {
                // Handles of ended shots stay in fired and are skipped here, so a shot's index i,
                // which the contact choice below uses, never shifts.
                LShot* shot = shotOf(fired[i]);
                if (!shot)
                    continue;
                // The sum of step and index picks the contact: shot 6 at step 5 gives 11 and is
                // marked as damaging, shot 6 at step 11 gives 17 and is marked as guarded. At 187,
                // a multiple of both, the damage branch wins.
                if ((step + static_cast<int>(i)) % 11 == 0) {
                    shot->damagedTarget = fighters[1]->handle;
                    shot->pendingHitStop = 3.0f;
                } else if ((step + static_cast<int>(i)) % 17 == 0) {
                    shot->guardedTarget = fighters[0]->handle;
                }
                if (step % 5 == 0 && LShot::isOffScreen(shot, 1.0f))
                    LShot::finish(shot);
            }
            runCollisionPass();
            objects().postUpdate();
            StateHasher hasher;
            hashes.push_back(hashBattleState(hasher, &objects()));
        }
        return hashes;
    }
};

TEST_F(ShotDeterminismTest, TwoRunsOfAVolleyHashTheSameEveryStep) {
    const std::vector<std::uint64_t> first = runVolley(-1);
    const std::vector<std::uint64_t> second = runVolley(-1);
    // Equal lengths are required first, since the loop indexes both lists by the size of one.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "step " << i;
}

TEST_F(ShotDeterminismTest, AChangedRegistrationChangesTheHashOfItsStep) {
    const std::vector<std::uint64_t> plain = runVolley(-1);
    int perturbedAt = -1;
    const std::vector<std::uint64_t> changed = runVolley(30, &perturbedAt);
    ASSERT_EQ(plain.size(), changed.size());
    // perturbedAt stays -1 if no record was registered from step 30 on; stopping here keeps it
    // from being used as an index below.
    ASSERT_GE(perturbedAt, 30);
    ASSERT_LT(perturbedAt, SHOT_VOLLEY_STEPS);
    for (int i = 0; i < perturbedAt; ++i)
        EXPECT_EQ(plain[i], changed[i]) << i;
    // After the flip the changed record is the previous step's, still hashed.
    EXPECT_NE(plain[perturbedAt], changed[perturbedAt]);
}

TEST_F(ShotDeterminismTest, EveryLogicFieldOfAShotIsHashedAndItsSceneIsNot) {
    struct Case {
        const char* name;
        void (*change)(LShot& shot);
        bool changesHash;
    };
    // Each new value must differ from what a fresh shot holds, or the hash could not change. Array
    // cases write a late element, such as spawnerState[31], so hashing just the start of an array
    // would fail.
    const Case cases[] = {
        {"active frames", [](LShot& s) { s.activeFrames = 5; }, true},
        {"life frames", [](LShot& s) { s.lifeFrames = 30; }, true},
        {"mover state", [](LShot& s) { s.moverState = 2; }, true},
        {"speed", [](LShot& s) { s.speed = 0.5f; }, true},
        {"max speed", [](LShot& s) { s.maxSpeed = 0.5f; }, true},
        {"acceleration", [](LShot& s) { s.acceleration = 0.5f; }, true},
        {"range", [](LShot& s) { s.range = 1.0f; }, true},
        {"hits left", [](LShot& s) { s.hitsLeft = 0; }, true},
        {"reflectable", [](LShot& s) { s.reflectable = 1; }, true},
        {"breaks on clash", [](LShot& s) { s.breaksOnClash = 1; }, true},
        {"the end effect id", [](LShot& s) { s.endEffectId = 3; }, true},
        {"the owner's action", [](LShot& s) { s.ownerActionId = 3; }, true},
        {"the owner's serial", [](LShot& s) { s.ownerAttackSerial = 3; }, true},
        {"spawner state", [](LShot& s) { s.spawnerState[31] = 1; }, true},
        {"the request copy", [](LShot& s) { s.request.boxes[15].centre[2] = 1.0f; }, true},
        {"the request's attack", [](LShot& s) { s.request.attack.extra = 1; }, true},
        {"the linked effect", [](LShot& s) { s.linkedEffect = 4097; }, true},
        {"a link", [](LShot& s) { s.links[3] = 4097; }, true},
        {"the kept owner", [](LShot& s) { s.keptOwnerHandle = 4097; }, true},
        {"the mover", [](LShot& s) { s.onMove = &volleyMove; }, true},
        {"a scene", [](LShot& s) { s.attachedScene = RRef<RSceneNode>(new RSceneNode); }, false},
    };
    for (const Case& c : cases) {
        LShot* shot = makeShot(ShotSpawnRequest{});
        ASSERT_TRUE(shot);
        StateHasher before;
        // No update runs between the two hashes, so the field change is the only difference
        // between them.
        const std::uint64_t unchanged = hashBattleState(before, &objects());
        c.change(*shot);
        StateHasher after;
        EXPECT_EQ(hashBattleState(after, &objects()) != unchanged, c.changesHash) << c.name;
        // The shot is removed after its case, so the next one does not hash it along with its own.
        shot->attachedScene = nullptr;
        killObject(shot);
        objects().removeDeadObjects();
    }
}

} // namespace
