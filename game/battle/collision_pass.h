// The collision pass that runCollisionPass runs once per logic step: the clash, guard, hit
// (twice), throw and push-out steps in that order, over what the step registered, with the
// owners of every record resolved once and shared by all steps.
#pragma once

#include <cstdint>

#include "game/battle/collision_broad_phase.h"
#include "game/battle/collision_world.h"

class LHit;
class LCharacter;
class LShot;

// The owner of one record as the steps see it. A record is valid when its owner handle is not
// 0 and resolves to a live (not killed) LHit. The pass kills nothing, so validity and the
// resolved pointers hold for the whole pass.
struct CollisionOwner {
    bool valid = false;
    LHit* hit = nullptr;
    LCharacter* fighter = nullptr; // the owner as a fighter, or null
    LShot* shot = nullptr;         // the owner as a shot, or null
    // F: the fighter behind the record: the owner itself, or the fighter its own owner handle
    // names (a shot's owner); null when there is none.
    LCharacter* attacker = nullptr;
};

// The registries the steps walk.
enum class CollisionRegistry : std::uint8_t { ATTACK, GUARD, HURT, PUSH, THROW_HURT };

// Below this many pairs of an attack record with another record, building the broad phase
// costs more than the pair tests it saves.
constexpr std::int64_t COLLISION_BROAD_PHASE_MIN_PAIRS = 1024;

// What all steps of one pass share: the registries of the step (the current attack buffer) and
// the resolved owner of every record in them. The steps may change the attack records (a parry
// or a counter hit changes the record, and later pairs of the same pass see the change).
struct CollisionPassContext {
    HitBoxRecord* attacks = nullptr;
    std::int32_t attackCount = 0;
    HitBoxRecord* guards = nullptr;
    std::int32_t guardCount = 0;
    BodyBoxRecord* hurts = nullptr;
    std::int32_t hurtCount = 0;
    BodyBoxRecord* pushes = nullptr;
    std::int32_t pushCount = 0;
    BodyBoxRecord* throwHurts = nullptr;
    std::int32_t throwHurtCount = 0;

    CollisionOwner attackOwners[COLLISION_REGISTRY_CAPACITY];
    CollisionOwner guardOwners[COLLISION_REGISTRY_CAPACITY];
    CollisionOwner hurtOwners[COLLISION_REGISTRY_CAPACITY];
    CollisionOwner pushOwners[COLLISION_REGISTRY_CAPACITY];
    CollisionOwner throwHurtOwners[COLLISION_REGISTRY_CAPACITY];

    // Off in the game. When set, collisionOwnerOf resolves the owner again on every call
    // instead of reading the table above: the benchmark measures what resolving once saves.
    bool resolvesEachPair = false;

    // Off in the game. When set, the steps meet every pair of records, as before the broad
    // phase: the tests compare the two.
    bool testsEveryPair = false;

    // The least load (pairs of an attack record with a record of its own or another registry)
    // for which the pass builds its broad phase, and the least number of push-record pairs for
    // which push-out reads the records' fighters first; below them the steps meet every pair
    // and look everything up as they go, which costs less. The tests set 0 to have both at any
    // load.
    std::int64_t broadPhaseMinPairs = COLLISION_BROAD_PHASE_MIN_PAIRS;
    // Whether this pass built the broad phase.
    bool usesBroadPhase = false;

    // The broad phase over the boxes as prepared: the slabs of every attack record and the
    // attack, guard, hurt and throw-hurt registries by slab. The steps before push-out move no
    // box, so it holds for all of them; push-out, which moves boxes, does without.
    CollisionGrid grid;
    CollisionSlabs attackSlabs[COLLISION_REGISTRY_CAPACITY];
    CollisionRegistryIndex attackIndex;
    CollisionRegistryIndex guardIndex;
    CollisionRegistryIndex hurtIndex;
    CollisionRegistryIndex throwHurtIndex;
    // The hurt records of shot bodies (BODY_BOX_SHOT).
    CollisionCandidates shotBodies;
};

// The records from `first` on of a registry whose boxes may overlap attack record index
// (below attackCount), lowest first: a superset of those that do, less those of leftOut (which
// the caller would turn away before any effect). With testsEveryPair, every record from
// `first` on, by a plain walk.
template <class Visit>
void collisionForEachCandidate(const CollisionPassContext& ctx, CollisionRegistry registry,
                               std::int32_t index, std::int32_t first, Visit visit,
                               const CollisionCandidates* leftOut = nullptr) {
    const CollisionRegistryIndex* byBox = nullptr;
    std::int32_t count = 0;
    switch (registry) {
    case CollisionRegistry::ATTACK:
        byBox = &ctx.attackIndex;
        count = ctx.attackCount;
        break;
    case CollisionRegistry::GUARD:
        byBox = &ctx.guardIndex;
        count = ctx.guardCount;
        break;
    case CollisionRegistry::HURT:
        byBox = &ctx.hurtIndex;
        count = ctx.hurtCount;
        break;
    case CollisionRegistry::THROW_HURT:
        byBox = &ctx.throwHurtIndex;
        count = ctx.throwHurtCount;
        break;
    case CollisionRegistry::PUSH:
        count = ctx.pushCount;
        break;
    }
    if (ctx.testsEveryPair || !ctx.usesBroadPhase || !byBox) {
        for (std::int32_t j = first; j < count; ++j)
            visit(j);
        return;
    }
    CollisionCandidates candidates = byBox->candidates(ctx.attackSlabs[index]);
    if (first > 0)
        candidates.dropThrough(first - 1);
    if (leftOut) {
        for (int w = 0; w < CollisionCandidates::WORD_COUNT; ++w)
            candidates.words[w] &= ~leftOut->words[w];
    }
    candidates.forEach(visit);
}

// Resolves an owner handle as the steps need it.
CollisionOwner resolveCollisionOwner(std::uint32_t handle);
// Fills the context from the collision world: counts held to 0..256, every owner resolved and,
// from broadPhaseMinPairs on, the broad phase built.
void prepareCollisionPass(CollisionPassContext& ctx);
// The owner of record index of a registry (index within its count); reads the table unless
// resolvesEachPair is set. Steps go through this rather than the arrays.
inline CollisionOwner collisionOwnerOf(const CollisionPassContext& ctx, CollisionRegistry registry,
                                       std::int32_t index) {
    const CollisionOwner* table = nullptr;
    std::uint32_t handle = 0;
    switch (registry) {
    case CollisionRegistry::ATTACK:
        table = ctx.attackOwners;
        handle = ctx.attacks[index].owner;
        break;
    case CollisionRegistry::GUARD:
        table = ctx.guardOwners;
        handle = ctx.guards[index].owner;
        break;
    case CollisionRegistry::HURT:
        table = ctx.hurtOwners;
        handle = ctx.hurts[index].owner;
        break;
    case CollisionRegistry::PUSH:
        table = ctx.pushOwners;
        handle = ctx.pushes[index].owner;
        break;
    case CollisionRegistry::THROW_HURT:
        table = ctx.throwHurtOwners;
        handle = ctx.throwHurts[index].owner;
        break;
    }
    if (ctx.resolvesEachPair || !table)
        return resolveCollisionOwner(handle);
    return table[index];
}

// The five steps, each over the whole context.
void collisionClashStep(CollisionPassContext& ctx);
void collisionGuardStep(CollisionPassContext& ctx);
void collisionHitStep(CollisionPassContext& ctx, std::int32_t pass);
void collisionThrowStep(CollisionPassContext& ctx);
void collisionPushOutStep(CollisionPassContext& ctx);

// The damage variance of the pass: value times (r x 0.039999962 + 0.98) in float, truncated,
// r the game generator's closed float in [0, 1]. Draws once, whatever the value (0 included).
std::int32_t collisionDamageVariance(std::int32_t value);

// Adds into a 16-bit result field in 32 bits and holds the sum to -32768..32767, so that many
// hits in one step never wrap a field.
inline void addSaturated16(std::int16_t& field, std::int32_t value) {
    const std::int64_t sum = static_cast<std::int64_t>(field) + value;
    field = static_cast<std::int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}
