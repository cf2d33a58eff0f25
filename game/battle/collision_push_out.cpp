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
    // While the step runs, the centres of those records by coordinate, at their place in
    // ownedRecords, so that a push adds its move to one fighter's records in a row; placeOf
    // gives each such record's place. They go back into the records when the step ends.
    float centreX[COLLISION_REGISTRY_CAPACITY];
    float centreY[COLLISION_REGISTRY_CAPACITY];
    float centreZ[COLLISION_REGISTRY_CAPACITY];
    std::int16_t placeOf[COLLISION_REGISTRY_CAPACITY];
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
    for (std::int32_t place = 0; place < out.ownedFirst[out.ownerCount]; ++place) {
        const std::int32_t k = out.ownedRecords[place];
        out.placeOf[k] = static_cast<std::int16_t>(place);
        out.centreX[place] = ctx.pushes[k].centre.x;
        out.centreY[place] = ctx.pushes[k].centre.y;
        out.centreZ[place] = ctx.pushes[k].centre.z;
    }
}

// A push record with the centre it has at this point of the step.
BodyBoxRecord pushOutPlaced(const PushOutRecords& records, const BodyBoxRecord& record,
                            std::int32_t place) {
    BodyBoxRecord placed = record;
    placed.centre = Vec3{records.centreX[place], records.centreY[place], records.centreZ[place]};
    return placed;
}

bool pushOutPlacesSeparated(const PushOutRecords& records, const BodyBoxRecord& p,
                            std::int32_t placeP, const BodyBoxRecord& q, std::int32_t placeQ) {
    return boxAxisSeparated(records.centreX[placeP], p.halfExtents.x, records.centreX[placeQ],
                            q.halfExtents.x) ||
           boxAxisSeparated(records.centreY[placeP], p.halfExtents.y, records.centreY[placeQ],
                            q.halfExtents.y) ||
           boxAxisSeparated(records.centreZ[placeP], p.halfExtents.z, records.centreZ[placeQ],
                            q.halfExtents.z);
}

// The fighter and the centres of its records, which lie in a row, move together.
void pushOutMovePlaced(PushOutRecords& records, std::int32_t owner, LCharacter& fighter,
                       const Vec3& move) {
    pushOutAdd(fighter.position, move);
    const std::int32_t first = records.ownedFirst[owner];
    const std::int32_t last = records.ownedFirst[owner + 1];
    const float x = move.x;
    const float y = move.y;
    const float z = move.z;
    for (std::int32_t place = first; place < last; ++place)
        records.centreX[place] += x;
    for (std::int32_t place = first; place < last; ++place)
        records.centreY[place] += y;
    for (std::int32_t place = first; place < last; ++place)
        records.centreZ[place] += z;
}

// The fighter and every push record it owns move together: those found among all records by
// the fighter's handle.
void pushOutMoveOwner(CollisionPassContext& ctx, LCharacter& fighter, const Vec3& move) {
    pushOutAdd(fighter.position, move);
    for (std::int32_t k = 0; k < ctx.pushCount; ++k)
        if (ctx.pushes[k].owner == fighter.handle)
            pushOutAdd(ctx.pushes[k].centre, move);
}

// Big enough that the step's stack frame does not have to hold it; main thread only.
PushOutRecords thePushOutRecords;

// Every pair after i is met and everything is looked up as it is needed, as before the records
// were read once.
void pushOutEveryPair(CollisionPassContext& ctx) {
    for (std::int32_t i = 0; i < ctx.pushCount; ++i) {
        LCharacter* r = pushOutFighter(collisionOwnerOf(ctx, CollisionRegistry::PUSH, i));
        if (!r)
            continue;
        for (std::int32_t j = i + 1; j < ctx.pushCount; ++j) {
            LCharacter* u = pushOutFighter(collisionOwnerOf(ctx, CollisionRegistry::PUSH, j));
            const BodyBoxRecord& p = ctx.pushes[i];
            const BodyBoxRecord& q = ctx.pushes[j];
            if (!u || p.owner == q.owner || r->team == u->team || boxesSeparated(p, q))
                continue;
            r->pushPartner = u->handle;
            u->pushPartner = r->handle;
            const std::uint8_t flags = p.flags | q.flags;
            if (flags & PUSH_NONE)
                continue;
            const PushOutMoves moves =
                (flags & PUSH_SEPARATE) ? pushOutSeparate(p, q) : pushOutSoft(p, q);
            pushOutMoveOwner(ctx, *r, moves.a);
            pushOutMoveOwner(ctx, *u, moves.b);
        }
    }
}

} // namespace

void collisionPushOutStep(CollisionPassContext& ctx) {
    const std::int64_t pairs = static_cast<std::int64_t>(ctx.pushCount) * ctx.pushCount / 2;
    if (ctx.testsEveryPair || pairs < ctx.broadPhaseMinPairs) {
        pushOutEveryPair(ctx);
        return;
    }
    PushOutRecords& records = thePushOutRecords;
    pushOutReadRecords(ctx, records);
    for (std::int32_t i = 0; i < ctx.pushCount; ++i) {
        LCharacter* r = records.fighters[i];
        if (!r)
            continue;
        const std::int32_t placeP = records.placeOf[i];
        const std::int32_t ownerP = records.ownerOf[i];
        // The pushable records after i of the other teams, in order; a record of the same
        // owner is of the same team.
        CollisionCandidates others = records.pushable;
        const CollisionCandidates& own = records.teamSets[records.teamOf[i]];
        for (int w = 0; w < CollisionCandidates::WORD_COUNT; ++w)
            others.words[w] &= ~own.words[w];
        others.dropThrough(i);
        others.forEach([&](std::int32_t j) {
            LCharacter* u = records.fighters[j];
            const BodyBoxRecord& p = ctx.pushes[i];
            const BodyBoxRecord& q = ctx.pushes[j];
            const std::int32_t placeQ = records.placeOf[j];
            if (pushOutPlacesSeparated(records, p, placeP, q, placeQ))
                return;
            r->pushPartner = u->handle;
            u->pushPartner = r->handle;
            const std::uint8_t flags = p.flags | q.flags;
            if (flags & PUSH_NONE)
                return;
            const BodyBoxRecord a = pushOutPlaced(records, p, placeP);
            const BodyBoxRecord b = pushOutPlaced(records, q, placeQ);
            const PushOutMoves moves =
                (flags & PUSH_SEPARATE) ? pushOutSeparate(a, b) : pushOutSoft(a, b);
            pushOutMovePlaced(records, ownerP, *r, moves.a);
            pushOutMovePlaced(records, records.ownerOf[j], *u, moves.b);
        });
    }
    for (std::int32_t place = 0; place < records.ownedFirst[records.ownerCount]; ++place) {
        ctx.pushes[records.ownedRecords[place]].centre =
            Vec3{records.centreX[place], records.centreY[place], records.centreZ[place]};
    }
}
