// The spawn recorder over the real factories: every spawnEffect, spawnEffectAt and spawnShot
// call in order with its step, id, request and answer, refused calls making nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/effect_factory.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/support/battle/spawn_recorder.h"

namespace {

// A spawner that spawns its launch effect before it makes its shot, as the units' spawners do.
LShot* recorderLaunchingSpawner(std::uint32_t* handleOut, ShotSpawnRequest& request,
                                const char* name) {
    // This runs while the outer spawnShot call has not yet returned, so the recorder sees one
    // spawn inside another. The launch id is read from the factory's copy, into which the row's id
    // has already been written: 128 for shot 18.
    spawnEffectAt(request.launchEffectId, request.ownerHandle, 0, request.position,
                  request.facingLeft, 0, 0.0f);
    return testNamedPlainShot(handleOut, request, name);
}

class SpawnRecorderTest : public ShotTest {};

TEST_F(SpawnRecorderTest, AScriptedSequenceIsRecordedInOrderWithItsStepsAndRequests) {
    // The fixture empties the spawner table, so shot 64 can be made only while this object keeps
    // its entry filled. It has to outlive the spawnShot calls below.
    const TestPlainShotEntry plainShot;
    SpawnRecorder recorder;
    EffectSpawnRequest effect;
    effect.effectId = 24;
    effect.position = Vec3{1.0f, 2.0f, 3.0f};
    effect.scaleX = 0.5f;
    effect.lifetime = 40;
    effect.followAction = 1;
    const std::uint32_t first = spawnEffect(effect);
    step();
    const std::uint32_t second = spawnEffectAt(23, 0, 0, Vec3{4.0f, 0.0f, 0.0f}, 1, -1, 15.0f);
    ShotSpawnRequest shot;
    shot.shotId = TestPlainShotEntry::SHOT_ID;
    shot.angle = 45.0f;
    shot.speed = 0.3f;
    shot.hits = 2;
    shot.spawnerParam2 = 99;
    shot.boxes[3].centre[1] = 0.75f;
    // The same request is given other ids further down, so the record of this call has to keep the
    // values as they were at this moment.
    const std::uint32_t third = spawnShot(&shot);
    step();
    step();
    shot.shotId = 14; // no spawner filled: nothing, and still recorded
    const std::uint32_t fourth = spawnShot(&shot);
    // Id 16 has no spawner entry in the factory's dispatch at all, while id 14 has one that is
    // merely empty here. Both answer 0.
    shot.shotId = 16;
    const std::uint32_t fifth = spawnShot(&shot);

    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(third, 0u);
    EXPECT_EQ(fourth, 0u);
    EXPECT_EQ(fifth, 0u);
    const std::vector<std::string> expected = {"effect(24)", "effectAt(23)", "shot(64)", "shot(14)",
                                               "shot(16)"};
    // An assertion that stops the test, because the loop below indexes two arrays of five by the
    // recorder's own count.
    ASSERT_EQ(recorder.texts(), expected);
    const std::vector<RecordedSpawn>& spawns = recorder.spawns();
    // Steps are compared as distances from the first spawn, so the counter's value at the start of
    // the test does not matter.
    const std::int32_t start = spawns[0].step;
    const std::int32_t steps[] = {0, 1, 1, 3, 3};
    const std::uint32_t handles[] = {first, second, third, 0, 0};
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        EXPECT_EQ(spawns[i].step - start, steps[i]) << i;
        EXPECT_EQ(spawns[i].handle, handles[i]) << i;
        // Refused tells that the recorder made the factory answer zero. The last two calls
        // answered zero by themselves, so they do not count as refused.
        EXPECT_FALSE(spawns[i].refused);
    }
    EXPECT_EQ(spawns[0].effect.position.z, 3.0f);
    EXPECT_EQ(spawns[0].effect.scaleX, 0.5f);
    EXPECT_EQ(spawns[0].effect.lifetime, 40);
    EXPECT_EQ(spawns[0].effect.followAction, 1);
    EXPECT_EQ(spawns[1].call, SpawnCall::EFFECT_AT);
    EXPECT_EQ(spawns[1].effect.position.x, 4.0f);
    EXPECT_EQ(spawns[1].effect.facingLeft, 1);
    EXPECT_EQ(spawns[1].effect.lifetime, -1);
    EXPECT_EQ(spawns[1].effect.angle, 15.0f);
    EXPECT_EQ(spawns[2].shot.angle, 45.0f);
    EXPECT_EQ(spawns[2].shot.speed, 0.3f);
    EXPECT_EQ(spawns[2].shot.hits, 2);
    EXPECT_EQ(spawns[2].shot.spawnerParam2, 99);
    EXPECT_EQ(spawns[2].shot.boxes[3].centre[1], 0.75f);
    EXPECT_EQ(spawns[2].shot.sceneEffectId, 0) << "the caller's request, not the factory's copy";
}

TEST_F(SpawnRecorderTest, SpawnsInsideASpawnAreRecordedInCallOrderWithTheirOwnAnswers) {
    ShotSpawnerTable table;
    table.named = &recorderLaunchingSpawner;
    // The table is not put back here; the fixture's TearDown restores the one it saved.
    setShotSpawners(table);
    SpawnRecorder recorder;
    ShotSpawnRequest shot;
    shot.shotId = 18; // launch effect 128
    const std::uint32_t handle = spawnShot(&shot);
    ASSERT_NE(handle, 0u);
    // The shot comes first although its launch effect is finished earlier: a call takes its place
    // in the list when it begins, and its handle is filled in when it returns.
    ASSERT_EQ(recorder.texts(), (std::vector<std::string>{"shot(18)", "effectAt(128)"}));
    EXPECT_EQ(recorder.spawns()[0].handle, handle);
    EXPECT_NE(recorder.spawns()[1].handle, 0u);
    EXPECT_NE(recorder.spawns()[1].handle, handle);
}

TEST_F(SpawnRecorderTest, AskedToMakeNothingTheFactoriesAnswerZero) {
    // With the entry filled, shot 64 would be made, so its zero below comes from the recorder and
    // not from an empty table.
    const TestPlainShotEntry plainShot;
    SpawnRecorder recorder;
    recorder.makesNothing = true;
    EffectSpawnRequest effect;
    effect.effectId = 24;
    ShotSpawnRequest shot;
    shot.shotId = 64;
    EXPECT_EQ(spawnEffect(effect), 0u);
    EXPECT_EQ(spawnEffectAt(23, 0, 0, Vec3{}, 0, 0, 0.0f), 0u);
    EXPECT_EQ(spawnShot(&shot), 0u);
    // A zero in the list is a free slot. This shows that no object was made, not just that zero
    // was answered.
    for (const std::uint32_t handle : objects().objectList)
        EXPECT_EQ(handle, 0u);
    ASSERT_EQ(recorder.spawns().size(), 3u);
    for (const RecordedSpawn& spawn : recorder.spawns())
        EXPECT_TRUE(spawn.refused);

    // Once removed, nothing more is recorded and the factories make their objects again.
    recorder.makesNothing = false;
    {
        // While it lives, the inner recorder takes the outer one's place as the observer, so this
        // spawn goes to it alone and the outer list stays at three.
        SpawnRecorder inner;
        EXPECT_NE(spawnShot(&shot), 0u);
        EXPECT_EQ(inner.spawns().size(), 1u);
    }
    // The inner recorder's destructor has put the earlier observer back, so recorders may be
    // nested if they end in reverse order.
    EXPECT_EQ(spawnObserver(), &recorder);
    EXPECT_EQ(recorder.spawns().size(), 3u);
}

} // namespace
