// What the registration, clash and guard tests share: fighters and shots made through the real
// object manager with their collision fields set in the test, records appended straight into
// the collision world, and the first two steps of the pass run over a context of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_pass.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "tests/battle/effect_test_support.h"

inline void guardFillMask(LHit& hit) {
    for (std::uint32_t& word : hit.hitMask.words)
        word = 0xFFFFFFFFu;
}

inline bool guardMaskHas(const LHit& hit, const LHit& other) {
    return testObjectBit(hit.hitMask, objectSlotOfHandle(other.handle));
}

// A record of one unit cube (half extents 0.5) at (x, y, 0), of no attack kind, strength or
// attribute, on strike layer 1.
inline HitBoxRecord guardBoxRecord(std::uint32_t owner, float x, float y = 1.0f) {
    HitBoxRecord record;
    initHitBoxRecord(record);
    record.owner = owner;
    record.centre = Vec3{x, y, 0.0f};
    record.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
    record.layers = 0x01;
    return record;
}

inline BodyBoxRecord guardBodyRecord(std::uint32_t owner, float x, float y = 1.0f) {
    BodyBoxRecord record;
    record.owner = owner;
    record.centre = Vec3{x, y, 0.0f};
    record.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
    return record;
}

// The last record appended to the current attack buffer or the guard registry.
inline HitBoxRecord& guardLastAttack() {
    CollisionWorld& world = collisionWorld();
    return world.currentAttackRecords[world.attackCounts[world.currentBuffer] - 1];
}
inline HitBoxRecord& guardLastGuard() {
    CollisionWorld& world = collisionWorld();
    return world.guardRecords[world.guardCount - 1];
}

// Effects, popups and the sound calls work as in the game; the collision world starts and
// ends empty.
class CollisionGuardTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        resetCollisionWorld();
        m_context = std::make_unique<CollisionPassContext>();
    }
    void TearDown() override {
        resetCollisionWorld();
        EffectTest::TearDown();
    }

    // A registered main fighter of a side (team side + 1) at x, facing the middle, of the
    // character, hittable, with a full hit mask and 150 hit points.
    LCharacter* addFighter(std::uint8_t side, float x, std::int32_t character = 1) {
        const std::uint32_t handle =
            objects().create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        EXPECT_NE(fighter, nullptr);
        if (!fighter)
            return nullptr;
        fighter->side = side;
        fighter->team = static_cast<std::int16_t>(side + 1);
        fighter->spawnTeam = fighter->team;
        fighter->fighterKind = LCharacter::KIND_MAIN;
        fighter->fighterFlags = LCharacter::FIGHTER_REGISTERED_PLAYER;
        fighter->facingFlags = x > 0.0f ? LCharacter::FACING_LEFT : 0;
        fighter->position = Vec3{x, 0.0f, 0.0f};
        fighter->setCharacterId(character);
        fighter->hp = 150;
        guardFillMask(*fighter);
        return fighter;
    }
    // A partner of the same side as main.
    LCharacter* addPartner(const LCharacter& main, float x, std::int32_t character = 1) {
        LCharacter* partner = addFighter(main.side, x, character);
        if (partner) {
            partner->fighterKind = LCharacter::KIND_PARTNER;
            partner->fighterFlags = LCharacter::FIGHTER_REGISTERED_PARTNER;
            partner->mainFighter = main.handle;
        }
        return partner;
    }
    // A bare shot of the owner's team at x, with a full hit mask.
    LShot* addShot(const LCharacter& owner, float x) {
        const std::uint32_t handle = objects().create(OBJTYPE_SHOT, "shot", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        LShot* shot = LObject::asShot(objectFromHandle(handle));
        EXPECT_NE(shot, nullptr);
        if (!shot)
            return nullptr;
        shot->ownerHandle = owner.handle;
        shot->team = owner.team;
        shot->spawnTeam = owner.team;
        shot->position = Vec3{x, 1.0f, 0.0f};
        shot->lifeState = LObject::LIFE_RUNNING;
        guardFillMask(*shot);
        return shot;
    }
    HitBoxRecord& addAttack(const LHit& owner, float x, float y = 1.0f) {
        EXPECT_TRUE(appendAttackRecord(guardBoxRecord(owner.handle, x, y)));
        return guardLastAttack();
    }
    HitBoxRecord& addGuard(const LHit& owner, float x, float y = 1.0f) {
        EXPECT_TRUE(appendGuardRecord(guardBoxRecord(owner.handle, x, y)));
        return guardLastGuard();
    }

    // The clash and guard steps over what is registered, as the pass runs them.
    void runClashAndGuard() {
        prepareCollisionPass(*m_context);
        collisionClashStep(*m_context);
        collisionGuardStep(*m_context);
    }
    void runClash() {
        prepareCollisionPass(*m_context);
        collisionClashStep(*m_context);
    }
    CollisionPassContext& context() { return *m_context; }

private:
    std::unique_ptr<CollisionPassContext> m_context;
};
