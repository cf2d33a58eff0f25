// The clash step of the collision pass: attack boxes against attack boxes where at least one
// side is a shot. A reflectable shot meeting a reflecting attack (attribute 5), or a shot that
// breaks on any clash, ends; the two sides then no longer touch each other this attack.
#include "game/battle/character.h"
#include "game/battle/collision_geometry.h"
#include "game/battle/collision_pass.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

constexpr std::uint8_t CLASH_REFLECTING_ATTRIBUTE = 5;
constexpr std::int32_t CLASH_TIMER_CHARACTER = 7;
constexpr std::uint8_t CLASH_LEVEL_COUNTDOWN = 180;

bool clashThrowBox(const HitBoxRecord& record) {
    return record.boxKind == 2 || record.boxKind == 7;
}

// What happens to one shot of a clashing pair: otherAttribute is the attribute of the other
// side's box, other the other side's owner (a fighter gets the reflect bookkeeping).
void clashResolveShot(LShot& shot, std::uint8_t otherAttribute, const CollisionOwner& other) {
    if (shot.reflectable != 0 && otherAttribute == CLASH_REFLECTING_ATTRIBUTE) {
        clearHitMask(shot);
        if (LCharacter* fighter = other.fighter) {
            fighter->eventFlags =
                static_cast<std::uint8_t>(fighter->eventFlags | LCharacter::EVENT_REFLECTED_SHOT);
            fighter->reflectPosition = shot.position;
            if (fighter->characterId() == CLASH_TIMER_CHARACTER)
                fighter->levelCountdown = CLASH_LEVEL_COUNTDOWN;
        }
        LShot::finish(&shot);
    } else if (shot.breaksOnClash != 0) {
        clearHitMask(shot);
        LShot::finish(&shot);
    }
}

// The tests on the records alone, which turn most pairs away before any owner is looked at.
bool clashRecordsMeet(const HitBoxRecord& a, const HitBoxRecord& b) {
    return a.owner != b.owner && !clashThrowBox(b) && !boxesSeparated(a, b);
}

bool clashOwnersMeet(const HitBoxRecord& a, const CollisionOwner& x, const HitBoxRecord& b,
                     const CollisionOwner& y) {
    if (x.hit->team == y.hit->team || (!x.shot && !y.shot))
        return false;
    return testObjectBit(x.hit->hitMask, objectSlotOfHandle(b.owner)) &&
           testObjectBit(y.hit->hitMask, objectSlotOfHandle(a.owner));
}

} // namespace

void collisionClashStep(CollisionPassContext& ctx) {
    for (std::int32_t i = 0; i < ctx.attackCount; ++i) {
        const CollisionOwner x = collisionOwnerOf(ctx, CollisionRegistry::ATTACK, i);
        if (!x.valid)
            continue;
        const HitBoxRecord& a = ctx.attacks[i];
        if (x.fighter)
            x.fighter->counterFlags = static_cast<std::uint8_t>(
                x.fighter->counterFlags &
                ~(LCharacter::COUNTER_KIND_1 | LCharacter::COUNTER_THROW_PROTECTED));
        if (clashThrowBox(a))
            continue;
        // The records after i that may overlap it, in order.
        collisionForEachCandidate(ctx, CollisionRegistry::ATTACK, i, i + 1, [&](std::int32_t j) {
            const HitBoxRecord& b = ctx.attacks[j];
            if (!clashRecordsMeet(a, b))
                return;
            const CollisionOwner y = collisionOwnerOf(ctx, CollisionRegistry::ATTACK, j);
            if (!y.valid || !clashOwnersMeet(a, x, b, y))
                return;
            if (x.shot)
                clashResolveShot(*x.shot, b.attribute, y);
            if (y.shot)
                clashResolveShot(*y.shot, a.attribute, x);
            clearObjectBit(x.hit->hitMask, objectSlotOfHandle(b.owner));
            clearObjectBit(y.hit->hitMask, objectSlotOfHandle(a.owner));
            x.hit->clashPartner = b.owner;
            y.hit->clashPartner = a.owner;
        });
    }
}
