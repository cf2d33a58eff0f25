// The push-out step of the collision pass: fighters of different teams whose push boxes
// overlap are moved apart. Each push moves the fighters and their push boxes at once, so later
// pairs see the moved boxes.
#include "game/battle/character.h"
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

// The fighter and every push record it owns move together.
void pushOutMoveOwner(CollisionPassContext& ctx, LCharacter& fighter, const Vec3& move) {
    pushOutAdd(fighter.position, move);
    for (std::int32_t k = 0; k < ctx.pushCount; ++k)
        if (ctx.pushes[k].owner == fighter.handle)
            pushOutAdd(ctx.pushes[k].centre, move);
}

} // namespace

void collisionPushOutStep(CollisionPassContext& ctx) {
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
