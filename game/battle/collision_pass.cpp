// The pass driver: resolves the owner of every registered record once, then runs the five
// steps in their fixed order over the shared context.
#include "game/battle/collision_pass.h"

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/hit.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// Brings a registry count into 0 to COLLISION_REGISTRY_CAPACITY, the size of every per-record
// table of the pass, so later loops can index those tables without checking: -3 becomes 0, and 300
// becomes the capacity of 256.
std::int32_t passHeldCount(std::int32_t count) {
    return count < 0                             ? 0
           : count > COLLISION_REGISTRY_CAPACITY ? COLLISION_REGISTRY_CAPACITY
                                                 : count;
}

// An object's records are registered together, so a record whose owner is its predecessor's
// takes the predecessor's resolution (the pass kills nothing, so it stays the same).
template <class Record>
void passResolveOwners(const Record* records, std::int32_t count, CollisionOwner* owners) {
    for (std::int32_t i = 0; i < count; ++i) {
        // The i > 0 test comes first so that record 0 never reads a predecessor. Only neighbours
        // share a resolution: owners 7, 7, 9, 7 are resolved at records 0, 2 and 3.
        owners[i] = i > 0 && records[i].owner == records[i - 1].owner
                        ? owners[i - 1]
                        : resolveCollisionOwner(records[i].owner);
    }
}

// Each registry's box extents, then slabs, found once per pass; main thread only.
struct PassBroadPhaseRecords {
    CollisionExtent extents[COLLISION_REGISTRY_CAPACITY];
    CollisionSlabs slabs[COLLISION_REGISTRY_CAPACITY];
};
// Entry 0 serves the guards, 1 the hurts and 2 the throw-hurts. Attack slabs go into the context
// instead, because collisionForEachCandidate looks candidates up by them.
PassBroadPhaseRecords thePassBroadPhaseRecords[3];

template <class Record>
void passIncludeRecords(CollisionGrid& grid, const Record* records, std::int32_t count,
                        CollisionExtent* extents) {
    for (std::int32_t i = 0; i < count; ++i) {
        // Kept as well as included, since passFindSlabs needs the same extents again once the grid
        // is fixed.
        extents[i] = CollisionGrid::extentOf(records[i].centre, records[i].halfExtents);
        grid.include(extents[i]);
    }
}

void passFindSlabs(const CollisionGrid& grid, const CollisionExtent* extents, std::int32_t count,
                   CollisionSlabs* slabs) {
    for (std::int32_t i = 0; i < count; ++i)
        slabs[i] = grid.slabsOf(extents[i]);
}

void passBuildBroadPhase(CollisionPassContext& ctx) {
    PassBroadPhaseRecords& guards = thePassBroadPhaseRecords[0];
    PassBroadPhaseRecords& hurts = thePassBroadPhaseRecords[1];
    PassBroadPhaseRecords& throwHurts = thePassBroadPhaseRecords[2];
    static CollisionExtent attackExtents[COLLISION_REGISTRY_CAPACITY];
    // The order matters: the grid takes in the extents of all four registries before it is fixed,
    // slabs are found only on the fixed grid, and each index is built from finished slabs.
    ctx.grid.clear();
    passIncludeRecords(ctx.grid, ctx.attacks, ctx.attackCount, attackExtents);
    passIncludeRecords(ctx.grid, ctx.guards, ctx.guardCount, guards.extents);
    passIncludeRecords(ctx.grid, ctx.hurts, ctx.hurtCount, hurts.extents);
    passIncludeRecords(ctx.grid, ctx.throwHurts, ctx.throwHurtCount, throwHurts.extents);
    ctx.grid.fix();
    passFindSlabs(ctx.grid, attackExtents, ctx.attackCount, ctx.attackSlabs);
    passFindSlabs(ctx.grid, guards.extents, ctx.guardCount, guards.slabs);
    passFindSlabs(ctx.grid, hurts.extents, ctx.hurtCount, hurts.slabs);
    passFindSlabs(ctx.grid, throwHurts.extents, ctx.throwHurtCount, throwHurts.slabs);
    ctx.attackIndex.build(ctx.attackSlabs, ctx.attackCount);
    ctx.guardIndex.build(guards.slabs, ctx.guardCount);
    ctx.hurtIndex.build(hurts.slabs, ctx.hurtCount);
    ctx.throwHurtIndex.build(throwHurts.slabs, ctx.throwHurtCount);
    // The context outlives the pass, so bits left by an earlier pass must go before this one sets
    // its own.
    ctx.shotBodies = CollisionCandidates{};
    // Record j is bit j % 64 of word j / 64, so record 70 is bit 6 of word 1. The shifted one is
    // 64 bits wide because the shift can reach 63.
    for (std::int32_t j = 0; j < ctx.hurtCount; ++j) {
        if (ctx.hurts[j].flags & BODY_BOX_SHOT)
            ctx.shotBodies.words[j / 64] |= std::uint64_t{1} << (j % 64);
    }
}

// Big enough that no step's stack frame has to hold it; main thread only.
CollisionPassContext thePassContext;

} // namespace

CollisionOwner resolveCollisionOwner(std::uint32_t handle) {
    CollisionOwner owner;
    if (handle == 0)
        return owner;
    LObject* object = objectFromHandle(handle);
    LHit* hit = LObject::asHit(object);
    // Both early returns hand back the default owner, not valid and with every pointer null, so a
    // non-null pointer implies a valid record.
    if (!hit || hit->isDead())
        return owner;
    owner.valid = true;
    owner.hit = hit;
    owner.fighter = LObject::asCharacter(object);
    owner.shot = LObject::asShot(object);
    // A fighter is its own attacker. For anything else one ownerHandle is followed, and no
    // further.
    owner.attacker =
        owner.fighter ? owner.fighter : LObject::asCharacter(objectFromHandle(hit->ownerHandle));
    return owner;
}

// Refills pointers, counts and owners but leaves resolvesEachPair, testsEveryPair and
// broadPhaseMinPairs as the caller set them.
void prepareCollisionPass(CollisionPassContext& ctx) {
    CollisionWorld& world = collisionWorld();
    // Anything but 1 selects buffer 0, so the index stays within the two buffers.
    const std::int32_t buffer = world.currentBuffer == 1 ? 1 : 0;
    // The context points at the world's own records, so what a step changes in them is changed in
    // the world too.
    ctx.attacks = world.attackBuffers[buffer];
    ctx.attackCount = passHeldCount(world.attackCounts[buffer]);
    ctx.guards = world.guardRecords;
    ctx.guardCount = passHeldCount(world.guardCount);
    ctx.hurts = world.hurtRecords;
    ctx.hurtCount = passHeldCount(world.hurtCount);
    ctx.pushes = world.pushRecords;
    ctx.pushCount = passHeldCount(world.pushCount);
    ctx.throwHurts = world.throwHurtRecords;
    ctx.throwHurtCount = passHeldCount(world.throwHurtCount);
    passResolveOwners(ctx.attacks, ctx.attackCount, ctx.attackOwners);
    passResolveOwners(ctx.guards, ctx.guardCount, ctx.guardOwners);
    passResolveOwners(ctx.hurts, ctx.hurtCount, ctx.hurtOwners);
    passResolveOwners(ctx.pushes, ctx.pushCount, ctx.pushOwners);
    passResolveOwners(ctx.throwHurts, ctx.throwHurtCount, ctx.throwHurtOwners);
    // Attacks against attacks count about half, as each pair is met once. With 20 attacks, 4
    // guards, 30 hurts and 10 throw-hurts this is 20 x (10 + 44) = 1080, enough for the default
    // minimum of 1024.
    const std::int64_t pairs =
        static_cast<std::int64_t>(ctx.attackCount) *
        (ctx.attackCount / 2 + ctx.guardCount + ctx.hurtCount + ctx.throwHurtCount);
    // When this is false, the grid, slabs and indexes may still hold an earlier pass's contents,
    // so they must not be read without checking it.
    ctx.usesBroadPhase = pairs >= ctx.broadPhaseMinPairs;
    if (ctx.usesBroadPhase)
        passBuildBroadPhase(ctx);
}

std::int32_t collisionDamageVariance(std::int32_t value) {
    const float factor = randomFloatClosed() * 0.039999962f + 0.98f;
    // The cast drops the fraction, so small values lean downwards: 10 gives 9 or 10 but never 11,
    // and 1 can become 0.
    return static_cast<std::int32_t>(static_cast<float>(value) * factor);
}

void collisionPass() {
    CollisionPassContext& ctx = thePassContext;
    prepareCollisionPass(ctx);
    collisionClashStep(ctx);
    collisionGuardStep(ctx);
    // The second call sees whatever the first changed in the attack records.
    collisionHitStep(ctx, 0);
    collisionHitStep(ctx, 1);
    collisionThrowStep(ctx);
    // Stays last: it moves push boxes and fighters, while the steps before it rely on boxes as
    // they were prepared.
    collisionPushOutStep(ctx);
}
