// What the spawner frame tests share: the two spawner tables saved, emptied and restored around
// a test, test spawners built on the common shapes (a plain shot, one that rewrites the scene id
// in the factory's copy, an effect that rewrites its effect id) and the byte table of a reset
// request's attack record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/battle/effect.h"
#include "game/battle/effect_spawners.h"
#include "game/battle/shot.h"
#include "game/battle/shot_spawners.h"
#include "game/battle/spawn_requests.h"

// Both tables as they were at construction come back at destruction; in between they start
// empty.
class SavedSpawnerTables {
public:
    SavedSpawnerTables() : m_shots(shotSpawners()), m_effects(effectSpawners()) {
        setShotSpawners(ShotSpawnerTable{});
        setEffectSpawners(EffectSpawnerTable{});
    }
    ~SavedSpawnerTables() {
        setShotSpawners(m_shots);
        setEffectSpawners(m_effects);
    }
    SavedSpawnerTables(const SavedSpawnerTables&) = delete;
    SavedSpawnerTables& operator=(const SavedSpawnerTables&) = delete;

private:
    ShotSpawnerTable m_shots;
    EffectSpawnerTable m_effects;
};

// The scene id the rewriting test spawner writes into the factory's copy, and the effect id the
// rewriting effect spawner writes into its copy.
inline constexpr std::int32_t TEST_REWRITTEN_SCENE_ID = 99;
inline constexpr std::int32_t TEST_REWRITTEN_EFFECT_ID = 48;

// The tests' plain mover: speed grows by acceleration up to maxSpeed, the shot moves by its
// direction times speed, and once the distance travelled (spawnerState float 0) reaches range its
// life state is 3.
inline void testPlainShotMove(LShot* shot) {
    if (!shot)
        return;
    if (shot->acceleration > 0.0f && shot->speed < shot->maxSpeed)
        shot->speed = std::min(shot->speed + shot->acceleration, shot->maxSpeed);
    shot->position.x += shot->knockDirection.x * shot->speed;
    shot->position.y += shot->knockDirection.y * shot->speed;
    shot->position.z += shot->knockDirection.z * shot->speed;
    const float travelled = shot->spawnerFloat(0) + shot->speed;
    shot->setSpawnerFloat(0, travelled);
    if (travelled >= shot->range)
        shot->lifeState = LObject::LIFE_FINISHED;
}

// A plain shot of the common shape with the name given: LShot::init with the request, the plain
// mover and the plain box registration. handleOut may be null.
inline LShot* testNamedPlainShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                                 const char* name) {
    std::uint32_t ownHandle = 0;
    LShot* shot = beginShotSpawn(handleOut ? handleOut : &ownHandle, &request, name);
    if (!shot)
        return nullptr;
    LShot::init(shot, request);
    shot->onMove = &testPlainShotMove;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    return shot;
}
inline LShot* testPlainShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return testNamedPlainShot(handleOut, request, "TEST_PLAIN_SHOT");
}

// While it lives, the shuriken's entry (shot 64) makes the tests' plain shot, for tests that need
// any shot of the factory over tables the fixture left empty; the table as it was comes back at
// its end.
class TestPlainShotEntry {
public:
    static constexpr std::int32_t SHOT_ID = 64;
    TestPlainShotEntry() : m_saved(shotSpawners()) {
        ShotSpawnerTable table = m_saved;
        table.yessaHappoSyuriken = &testPlainShot;
        setShotSpawners(table);
    }
    ~TestPlainShotEntry() { setShotSpawners(m_saved); }
    TestPlainShotEntry(const TestPlainShotEntry&) = delete;
    TestPlainShotEntry& operator=(const TestPlainShotEntry&) = delete;

private:
    ShotSpawnerTable m_saved;
};

// The plain shot, after writing TEST_REWRITTEN_SCENE_ID into the factory's copy (as the kinds
// that show another scene than their row's do).
inline LShot* testSceneRewritingShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    request.sceneEffectId = TEST_REWRITTEN_SCENE_ID;
    return testPlainShot(handleOut, request);
}

// An effect of the common shape that rewrites the effect id of the factory's copy, so that the
// factory records that id and attaches its scene; endless, with no behaviour.
inline LEffect* testEffectIdRewritingEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "TEST_REWRITE");
    if (!effect)
        return nullptr;
    request.effectId = TEST_REWRITTEN_EFFECT_ID;
    effect->lifetime = -1;
    return effect;
}

// The attack record of a reset request, byte by byte: the named defaults and 0 everywhere else
// (bytes 3 to 5, newAttack at 9 and both angles at 30 and 32 included).
inline void expectResetAttackBytes(const AttackRecord& attack) {
    struct Value {
        int offset;
        int width; // 1 or 2 bytes, or 4 for a float
        double value;
    } defaults[] = {
        {6, 1, 1},    {7, 1, 0x87}, {8, 1, 10},  {12, 4, 0.1}, {16, 4, 0.1},
        {20, 4, 0.1}, {24, 2, 15},  {26, 2, 15}, {28, 2, 15},  {34, 2, 30},
        {36, 2, 30},  {38, 2, 20},  {40, 2, 75}, {42, 1, 90},  {43, 1, 1},
    };
    unsigned char expected[sizeof(AttackRecord)] = {};
    for (const Value& v : defaults) {
        if (v.width == 1) {
            expected[v.offset] = static_cast<unsigned char>(v.value);
        } else if (v.width == 2) {
            const auto word = static_cast<std::int16_t>(v.value);
            std::memcpy(expected + v.offset, &word, 2);
        } else {
            const auto real = static_cast<float>(v.value);
            std::memcpy(expected + v.offset, &real, 4);
        }
    }
    unsigned char actual[sizeof(AttackRecord)];
    std::memcpy(actual, &attack, sizeof actual);
    for (std::size_t offset = 0; offset < sizeof actual; ++offset)
        EXPECT_EQ(actual[offset], expected[offset]) << "attack byte " << offset;
}
