// The push-out step of the collision pass: fighters of different teams whose push boxes
// overlap are moved apart. Each push moves the fighters and their push boxes at once, so later
// pairs see the moved boxes.
#include "game/battle/character.h"
#include "game/battle/collision_broad_phase.h"
#include "game/battle/collision_geometry.h"
#include "game/battle/collision_pass.h"

namespace {

// A fighter that may be pushed: pushable and neither holding nor held in a throw.
LCharacter* pushOutFighter(const CollisionOwner& owner) {
    LCharacter* fighter = owner.valid ? owner.fighter : nullptr;
    if (!fighter || fighter->throwTarget != 0 || fighter->thrownBy != 0 ||
        !(fighter->throwHoldFlags & LCharacter::PUSHABLE))
        return nullptr;
    return fighter;
}

void pushOutAdd(Vec3& point, const Vec3& move) {
    point.x += move.x;
    point.y += move.y;
    point.z += move.z;
}

// What the step reads of each record's owner. Nothing the step changes (positions and push
// partners) decides whether a fighter may be pushed or which team it is on, so it is read once.
struct PushOutRecords {
    LCharacter* fighters[COLLISION_REGISTRY_CAPACITY];
    // The records of each fighter's team that may be pushed, by team, and the team of each
    // record (an index into teamSets); a fighter's own records are all in its team's set.
    CollisionCandidates teamSets[COLLISION_REGISTRY_CAPACITY];
    std::int16_t teams[COLLISION_REGISTRY_CAPACITY];
    std::int32_t teamOf[COLLISION_REGISTRY_CAPACITY];
    std::int32_t teamCount = 0;
    CollisionCandidates pushable;
    // The records that carry each pushable fighter's handle, in order: owner o's are
    // ownedRecords[ownedFirst[o]] to ownedRecords[ownedFirst[o + 1] - 1], the owners by the
    // order the fighters first appear; and the fighter of each record (an index into owners).
    std::int16_t ownedRecords[COLLISION_REGISTRY_CAPACITY];
    std::int32_t ownedFirst[COLLISION_REGISTRY_CAPACITY + 1];
    std::uint32_t owners[COLLISION_REGISTRY_CAPACITY];
    std::int32_t ownerOf[COLLISION_REGISTRY_CAPACITY];
    std::int32_t ownerCount = 0;
};

// The records a push moves with one fighter.
struct PushOutOwned {
    const std::int16_t* first = nullptr;
    const std::int16_t* last = nullptr;
};

void pushOutInsert(CollisionCandidates& set, std::int32_t index) {
    set.words[index / 64] |= std::uint64_t{1} << (index % 64);
}

void pushOutReadRecords(const CollisionPassContext& ctx, PushOutRecords& out) {
    out.teamCount = 0;
    out.ownerCount = 0;
    out.ownedFirst[0] = 0;
    out.pushable = CollisionCandidates{};
    for (std::int32_t i = 0; i < ctx.pushCount; ++i) {
        LCharacter* fighter = pushOutFighter(collisionOwnerOf(ctx, CollisionRegistry::PUSH, i));
        out.fighters[i] = fighter;
        out.teamOf[i] = -1;
        out.ownerOf[i] = -1;
        if (!fighter)
            continue;
        // The records a push moves with the fighter: those that carry its handle.
        std::int32_t owner = 0;
        while (owner < out.ownerCount && out.owners[owner] != fighter->handle)
            ++owner;
        if (owner == out.ownerCount) {
            // Each record carries one handle, so the lists hold at most every record once.
            out.owners[owner] = fighter->handle;
            std::int32_t end = out.ownedFirst[owner];
            for (std::int32_t k = 0; k < ctx.pushCount; ++k)
                if (ctx.pushes[k].owner == fighter->handle)
                    out.ownedRecords[end++] = static_cast<std::int16_t>(k);
            out.ownedFirst[owner + 1] = end;
            ++out.ownerCount;
        }
        out.ownerOf[i] = owner;
        std::int32_t team = 0;
        while (team < out.teamCount && out.teams[team] != fighter->team)
            ++team;
        if (team == out.teamCount) {
            out.teams[team] = fighter->team;
            out.teamSets[team] = CollisionCandidates{};
            ++out.teamCount;
        }
        out.teamOf[i] = team;
        pushOutInsert(out.teamSets[team], i);
        pushOutInsert(out.pushable, i);
    }
}

// The fighter and every push record it owns move together: the records of `owned`, or, when
// it is empty, those found among all records by the fighter's handle.
void pushOutMoveOwner(CollisionPassContext& ctx, PushOutOwned owned, LCharacter& fighter,
                      const Vec3& move) {
    pushOutAdd(fighter.position, move);
    if (owned.first) {
        for (const std::int16_t* k = owned.first; k != owned.last; ++k)
            pushOutAdd(ctx.pushes[*k].centre, move);
        return;
    }
    for (std::int32_t k = 0; k < ctx.pushCount; ++k)
        if (ctx.pushes[k].owner == fighter.handle)
            pushOutAdd(ctx.pushes[k].centre, move);
}

// Big enough that the step's stack frame does not have to hold it; main thread only.
PushOutRecords thePushOutRecords;

} // namespace

void collisionPushOutStep(CollisionPassContext& ctx) {
    PushOutRecords& records = thePushOutRecords;
    pushOutReadRecords(ctx, records);
    // With testsEveryPair, every pair after i is met and everything is looked up as it is
    // needed, as before the records were read once.
    const bool everyPair = ctx.testsEveryPair;
    const auto fighterOf = [&](std::int32_t k) {
        return everyPair ? pushOutFighter(collisionOwnerOf(ctx, CollisionRegistry::PUSH, k))
                         : records.fighters[k];
    };
    const auto recordsOf = [&](std::int32_t k) {
        if (everyPair)
            return PushOutOwned{};
        const std::int32_t owner = records.ownerOf[k];
        return PushOutOwned{records.ownedRecords + records.ownedFirst[owner],
                            records.ownedRecords + records.ownedFirst[owner + 1]};
    };
    for (std::int32_t i = 0; i < ctx.pushCount; ++i) {
        LCharacter* r = fighterOf(i);
        if (!r)
            continue;
        const auto pair = [&](std::int32_t j) {
            LCharacter* u = fighterOf(j);
            const BodyBoxRecord& p = ctx.pushes[i];
            const BodyBoxRecord& q = ctx.pushes[j];
            if (!u || p.owner == q.owner || r->team == u->team || boxesSeparated(p, q))
                return;
            r->pushPartner = u->handle;
            u->pushPartner = r->handle;
            const std::uint8_t flags = p.flags | q.flags;
            if (flags & PUSH_NONE)
                return;
            const PushOutMoves moves =
                (flags & PUSH_SEPARATE) ? pushOutSeparate(p, q) : pushOutSoft(p, q);
            pushOutMoveOwner(ctx, recordsOf(i), *r, moves.a);
            pushOutMoveOwner(ctx, recordsOf(j), *u, moves.b);
        };
        if (everyPair) {
            for (std::int32_t j = i + 1; j < ctx.pushCount; ++j)
                pair(j);
            continue;
        }
        // The pushable records after i of the other teams, in order.
        CollisionCandidates others = records.pushable;
        const CollisionCandidates& own = records.teamSets[records.teamOf[i]];
        for (int w = 0; w < CollisionCandidates::WORD_COUNT; ++w)
            others.words[w] &= ~own.words[w];
        others.dropThrough(i);
        others.forEach(pair);
    }
}
