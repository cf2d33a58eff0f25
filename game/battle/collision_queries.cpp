// The guard checks' queries of the collision world: both read the attack buffer of this step
// or of the previous one, and both skip the fighter's own team, throw boxes and unguardable
// attacks.
#include "game/battle/collision_queries.h"

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_broad_phase.h"
#include "game/battle/collision_geometry.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_table.h"

namespace {

constexpr std::uint8_t QUERY_RESULT_KIND_UNTOUCHABLE = 10;

bool queryFighterOpen(const LCharacter& fighter) {
    return (fighter.hitStateFlags & LCharacter::HIT_STATE_HITTABLE) != 0 &&
           fighter.notHittable == 0;
}

std::int32_t queryHeldCount(std::int32_t count) {
    return count < 0                             ? 0
           : count > COLLISION_REGISTRY_CAPACITY ? COLLISION_REGISTRY_CAPACITY
                                                 : count;
}

// Whether the owners of attack records are live hit objects of another team than the
// fighter's. An object's records are registered together, so the last owner looked up is
// kept; a query changes nothing, so the answer holds for it.
class QueryOwnerCheck {
public:
    explicit QueryOwnerCheck(const LCharacter& fighter) : m_fighter(fighter) {}

    bool opposes(std::uint32_t handle) {
        if (handle != m_handle) {
            const LHit* owner = LObject::asHit(objectFromHandle(handle));
            m_handle = handle;
            m_opposes = owner && !owner->isDead() && owner->team != m_fighter.team;
        }
        return m_opposes;
    }

private:
    const LCharacter& m_fighter;
    std::uint32_t m_handle = 0;
    bool m_opposes = false;
};

// An attack record that can threaten the fighter: its owner a live hit object of another team
// and handle, no throw box, not unguardable.
bool queryOpposingAttack(const LCharacter& fighter, const HitBoxRecord& record,
                         QueryOwnerCheck& owners) {
    if (record.owner == 0 || record.owner == fighter.handle)
        return false;
    if (record.boxKind == 2 || record.boxKind == 7 || record.attribute == 6)
        return false;
    return owners.opposes(record.owner);
}

const HitBoxRecord* queryAttackBuffer(bool usePrevious, std::int32_t& count) {
    const HitBoxRecord* records =
        usePrevious ? previousAttackRecords(count) : currentAttackRecords(count);
    count = queryHeldCount(count);
    return records;
}

float queryAbs(float value) {
    return value < 0.0f ? -value : value;
}

} // namespace

std::uint32_t findNearbyAttack(const LCharacter& fighter, bool usePrevious, float margin) {
    if (!queryFighterOpen(fighter))
        return 0;
    const float width = fighter.assetRecord ? fighter.assetRecord->width : 0.0f;
    const float height = fighter.assetRecord ? fighter.assetRecord->height : 0.0f;
    const float bodyCentreY = fighter.position.y + height * 0.5f;
    std::int32_t count = 0;
    const HitBoxRecord* records = queryAttackBuffer(usePrevious, count);
    QueryOwnerCheck owners(fighter);
    // The first record both near and opposing; nearness is the cheaper test.
    for (std::int32_t i = 0; i < count; ++i) {
        const HitBoxRecord& record = records[i];
        if (queryAbs(record.centre.x - fighter.position.x) <=
                record.halfExtents.x + margin + width &&
            queryAbs(record.centre.y - bodyCentreY) <=
                record.halfExtents.y + margin + height * 0.5f &&
            queryOpposingAttack(fighter, record, owners))
            return record.owner;
    }
    return 0;
}

std::uint8_t queryThreatBits(const LCharacter& fighter, bool usePrevious) {
    if (!queryFighterOpen(fighter))
        return 0;
    const CollisionWorld& world = collisionWorld();
    // The fighter's own guard and hurt records first: the union below does not depend on the
    // order its terms come in, so each attack is tested against these alone.
    std::int16_t ownGuards[COLLISION_REGISTRY_CAPACITY];
    std::int16_t ownHurts[COLLISION_REGISTRY_CAPACITY];
    std::int32_t guards = 0;
    std::int32_t hurts = 0;
    // Where they all lie: an attack outside it meets none of them.
    CollisionBounds bounds;
    const std::int32_t guardCount = queryHeldCount(world.guardCount);
    for (std::int32_t g = 0; g < guardCount; ++g) {
        const HitBoxRecord& guard = world.guardRecords[g];
        if (guard.owner == fighter.handle) {
            ownGuards[guards++] = static_cast<std::int16_t>(g);
            bounds.include(guard.centre, guard.halfExtents);
        }
    }
    if (fighter.resultKind != QUERY_RESULT_KIND_UNTOUCHABLE) {
        const std::int32_t hurtCount = queryHeldCount(world.hurtCount);
        for (std::int32_t h = 0; h < hurtCount; ++h) {
            const BodyBoxRecord& hurt = world.hurtRecords[h];
            if (hurt.owner == fighter.handle) {
                ownHurts[hurts++] = static_cast<std::int16_t>(h);
                bounds.include(hurt.centre, hurt.halfExtents);
            }
        }
    }
    if (guards == 0 && hurts == 0)
        return 0;
    std::int32_t count = 0;
    const HitBoxRecord* records = queryAttackBuffer(usePrevious, count);
    std::uint8_t threat = 0;
    QueryOwnerCheck owners(fighter);
    for (std::int32_t i = 0; i < count; ++i) {
        const HitBoxRecord& attack = records[i];
        // An attack whose layers are all in the union already cannot change it.
        if ((attack.layers & ~threat) == 0 || bounds.apart(attack.centre, attack.halfExtents) ||
            !queryOpposingAttack(fighter, attack, owners))
            continue;
        bool meets = false;
        for (std::int32_t k = 0; k < guards && !meets; ++k)
            meets = !boxesSeparated(attack, world.guardRecords[ownGuards[k]]);
        for (std::int32_t k = 0; k < hurts && !meets; ++k)
            meets = !boxesSeparated(attack, world.hurtRecords[ownHurts[k]]);
        if (meets)
            threat = static_cast<std::uint8_t>(threat | attack.layers);
    }
    return threat;
}
