// What the hit, throw, push-out and whole-pass tests share: fighters and shots made through
// the real object manager with their collision fields set by the test, records appended to the
// collision world, seeded generators, the fighter-operation and spawn recorders, a recording
// capture-effect hook and a fixed projection.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/capture_util.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/collision_pass.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fighter_operation_recorder.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/spawn_recorder.h"

struct RecordedCapture {
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t kind = 0;
    std::int32_t slot = 0;
};

// The projection the tests install: layout x = 640 + 100 x, y = 360 - 100 y.
inline Vec3 collisionTestProject(const Vec3& point) {
    return Vec3{640.0f + 100.0f * point.x, 360.0f - 100.0f * point.y, point.z};
}

class CollisionStepTest : public BattleTest {
protected:
    static inline std::vector<RecordedCapture> captures;

    void SetUp() override {
        BattleTest::SetUp();
        m_savedAccess = battleAppAccess();
        BattleAppAccess access = m_savedAccess;
        access.setCaptureEffect = [](RRef<RCaptureEffectFunc> effect, std::int32_t kind,
                                     std::int32_t slot) {
            RecordedCapture capture{-1.0f, -1.0f, kind, slot};
            if (auto* flash = dynamic_cast<RCaptureUtil::DefaultCaptureEffectFunc*>(effect.get())) {
                capture.x = flash->centreX;
                capture.y = flash->centreY;
            }
            captures.push_back(capture);
        };
        access.worldToScreen = &collisionTestProject;
        setBattleAppAccess(access);
        captures.clear();
        resetCollisionWorld();
        generators.emplace(GeneratorState{}, GeneratorState{});
        operations.emplace();
        spawns.emplace();
        spawns->makesNothing = true;
    }
    void TearDown() override {
        spawns.reset();
        operations.reset();
        generators.reset();
        resetCollisionWorld();
        captures.clear();
        setBattleAppAccess(m_savedAccess);
        BattleTest::TearDown();
    }

    // A fighter standing on the ground at x (no stage collision of its own, so the test's
    // contact flags stand), main fighter of its side unless partner is set, with every hit-mask
    // bit set and 1000 hit points.
    LCharacter& fighter(std::int16_t team, float x, bool partner = false,
                        std::int32_t characterId = 1) {
        LCharacter* f = LObject::asCharacter(
            objectFromHandle(objects().create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr)));
        EXPECT_NE(f, nullptr);
        f->team = f->spawnTeam = team;
        f->side = static_cast<std::uint8_t>(team == 0 ? 0 : 1);
        f->position = Vec3{x, 0.0f, 0.0f};
        f->hooks.onStageCollision = nullptr;
        f->contactFlags = LMove::CONTACT_GROUNDED;
        f->fighterFlags = partner ? LCharacter::FIGHTER_REGISTERED_PARTNER
                                  : LCharacter::FIGHTER_REGISTERED_PLAYER;
        f->fighterKind = partner ? LCharacter::KIND_PARTNER : LCharacter::KIND_MAIN;
        f->setCharacterId(characterId);
        f->hp = 1000;
        fillMask(*f);
        return *f;
    }

    LShot& shot(std::int16_t team, float x, std::uint32_t ownerHandle, std::int32_t kind) {
        LShot* s = LObject::asShot(objectFromHandle(objects().create(
            OBJTYPE_SHOT, "shot", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));
        EXPECT_NE(s, nullptr);
        s->team = s->spawnTeam = team;
        s->position = Vec3{x, 1.0f, 0.0f};
        s->ownerHandle = ownerHandle;
        s->sceneEffectId = kind;
        s->lifeState = LObject::LIFE_RUNNING;
        fillMask(*s);
        return *s;
    }

    static void fillMask(LHit& hit) {
        for (std::uint32_t& word : hit.hitMask.words)
            word = 0xFFFFFFFFu;
    }

    // An attack box of owner around (x, 1, 0), half extents (0.5, 0.5, 0.5): damage 100, hit
    // stop 8, ground kind 2, air kind 5, distinct speeds, stuns and directions.
    HitBoxRecord& attack(const LHit& owner, float x, std::uint8_t boxKind = 0) {
        HitBoxRecord record;
        initHitBoxRecord(record);
        record.owner = owner.handle;
        record.centre = Vec3{x, 1.0f, 0.0f};
        record.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
        record.boxKind = boxKind;
        record.damage = 100;
        record.hitStop = 8;
        record.groundHitKind = 2;
        record.airHitKind = 5;
        record.groundKnockSpeed = 0.3f;
        record.airKnockSpeed = 0.7f;
        record.groundStun = 12;
        record.airStun = 18;
        record.groundDirection = Vec3{0.1f, 0.2f, 0.0f};
        record.airDirection = Vec3{0.5f, 0.8f, 0.0f};
        record.gaugeGain = 40;
        record.hitType = 1;
        EXPECT_TRUE(appendAttackRecord(record));
        std::int32_t count = 0;
        HitBoxRecord* records = const_cast<HitBoxRecord*>(currentAttackRecords(count));
        return records[count - 1];
    }

    static BodyBoxRecord body(const LHit& owner, float x, std::uint8_t flags) {
        BodyBoxRecord record;
        record.owner = owner.handle;
        record.centre = Vec3{x, 1.0f, 0.0f};
        record.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
        record.flags = flags;
        return record;
    }
    void hurt(const LHit& owner, float x, std::uint8_t flags = 0x07) {
        EXPECT_TRUE(appendHurtRecord(body(owner, x, flags)));
    }
    void throwHurt(const LHit& owner, float x, std::uint8_t flags = 0x10) {
        EXPECT_TRUE(appendThrowHurtRecord(body(owner, x, flags)));
    }
    BodyBoxRecord& push(const LHit& owner, float x, std::uint8_t flags = 0) {
        EXPECT_TRUE(appendPushRecord(body(owner, x, flags)));
        CollisionWorld& world = collisionWorld();
        return world.pushRecords[world.pushCount - 1];
    }

    // The two runs of the hit step over what is registered.
    void runHitStep() {
        prepareCollisionPass(*m_ctx);
        collisionHitStep(*m_ctx, 0);
        collisionHitStep(*m_ctx, 1);
    }
    void runHitRun(std::int32_t pass) {
        prepareCollisionPass(*m_ctx);
        collisionHitStep(*m_ctx, pass);
    }
    void runThrowStep() {
        prepareCollisionPass(*m_ctx);
        collisionThrowStep(*m_ctx);
    }
    void runPushOutStep() {
        prepareCollisionPass(*m_ctx);
        collisionPushOutStep(*m_ctx);
    }

    // The logged computeHitDamage calls.
    std::vector<std::string> damageCalls() const {
        std::vector<std::string> out;
        for (const std::string& call : operations->calls)
            if (call.rfind("computeHitDamage(", 0) == 0)
                out.push_back(call);
        return out;
    }
    std::vector<std::int32_t> spawnedEffects() const {
        std::vector<std::int32_t> out;
        for (const RecordedSpawn& spawn : spawns->spawns())
            out.push_back(spawn.id);
        return out;
    }

    // Candidate generator states whose first draws differ widely.
    static GeneratorState spreadGeneratorState(std::uint32_t i) {
        return GeneratorState{i * 0x9E3779B9u, RANDOM_SEED_X ^ (i * 0x85EBCA6Bu), RANDOM_SEED_Y,
                              RANDOM_SEED_Z};
    }
    // A game-generator state whose first randomIndex (100) is (at most, or above) limit.
    static GeneratorState secondStateWhereIndex100(bool atMost, std::uint32_t limit) {
        for (std::uint32_t i = 1; i < 100000; ++i) {
            const GeneratorState state = spreadGeneratorState(i);
            SeededGenerators probe(GeneratorState{}, state);
            if ((randomIndex(100) <= limit) == atMost)
                return state;
        }
        ADD_FAILURE() << "no generator state found";
        return GeneratorState{};
    }
    // The variance the pass would draw from this state for value (after skip index draws).
    static std::int32_t varianceFrom(const GeneratorState& state, std::int32_t value,
                                     std::int32_t skip) {
        SeededGenerators probe(GeneratorState{}, state);
        for (std::int32_t i = 0; i < skip; ++i)
            randomIndex(100);
        return collisionDamageVariance(value);
    }

    std::optional<SeededGenerators> generators;
    std::optional<FighterOperationRecorder> operations;
    std::optional<SpawnRecorder> spawns;

private:
    BattleAppAccess m_savedAccess;
    std::unique_ptr<CollisionPassContext> m_ctx = std::make_unique<CollisionPassContext>();
};
