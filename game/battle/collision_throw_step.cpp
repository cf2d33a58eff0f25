// The throw step of the collision pass: throw boxes against throw-hurt boxes. A fighter hit in
// this step's hit step cannot throw; a throw starts the defender's combo scaling.
#include <algorithm>

#include "game/battle/character.h"
#include "game/battle/collision_geometry.h"
#include "game/battle/collision_pass.h"
#include "game/battle/fighter_operations.h"
#include "game/battle/object_table.h"

namespace {

constexpr std::uint8_t throwStepClassMask = 0x70;
// Ground class, also the class either side falls back to below when it carries no class bit at
// all.
constexpr std::uint8_t throwStepGroundClass = 0x10;
constexpr std::uint8_t throwStepAirClass = 0x20;
constexpr std::uint16_t throwStepPartnerThrowAction = 311;

// The next combo scale of a throw without damage, by the thrower's character and the action
// that owns the throw box.
std::int32_t throwStepZeroDamageScale(const LCharacter* thrower, std::uint16_t action) {
    // Without a thrower there is no character to choose by, so the scale is the same 50 that
    // unlisted characters and actions get.
    if (!thrower)
        return 50;
    switch (thrower->characterId()) {
    case 9:
        if (action == 113 || action == 119 || action == 125 || action == 131)
            return 40;
        if (action == 208)
            return 20;
        return 50;
    case 10:
        if (action == 107)
            return 60;
        // Both ranges are inclusive: 113 to 116 and 119 to 122 give 40, while 117 and 118 fall
        // through to 50.
        if ((action >= 113 && action <= 116) || (action >= 119 && action <= 122))
            return 40;
        if (action == 208)
            return 20;
        return 50;
    default:
        return 50;
    }
}

// Tests one throw box against one throw-hurt box. Every rejection comes before the first write, so
// a pair that fails leaves both objects untouched; from the clearing of the hit mask bit on, the
// throw has connected.
void throwStepPair(HitBoxRecord& attack, const CollisionOwner& x, const BodyBoxRecord& hurt,
                   const CollisionOwner& y) {
    LCharacter* victim = y.fighter;
    if (!victim)
        return;
    if (!(victim->hitStateFlags & LCharacter::HIT_STATE_THROWABLE))
        return;
    // The protection stops only throws of hitType 0; a throw of another hitType still connects.
    if ((victim->counterFlags & LCharacter::COUNTER_THROW_PROTECTED) && attack.hitType == 0)
        return;
    if (victim->notHittable != 0 || attack.owner == hurt.owner)
        return;

    // Works on copies, so the records keep their own bits for the other pairs.
    std::uint8_t attackClasses = attack.layers;
    std::uint8_t targetClasses = hurt.flags;
    // An airborne victim trades the ground class for the air class and keeps its other bits: 0x50
    // becomes 0x60.
    if ((victim->contactFlags & LMove::CONTACT_GROUNDED) == 0)
        targetClasses =
            static_cast<std::uint8_t>((targetClasses & ~throwStepGroundClass) | throwStepAirClass);
    // An attack with layers 0x07 has no class bit and counts as 0x10, so it meets a grounded
    // victim with flags 0 but not an airborne one, which holds 0x20.
    if (!(attackClasses & throwStepClassMask))
        attackClasses = throwStepGroundClass;
    if (!(targetClasses & throwStepClassMask))
        targetClasses = throwStepGroundClass;
    if (!(attackClasses & targetClasses & throwStepClassMask))
        return;

    LHit& owner = *x.hit;
    const std::uint32_t victimSlot = objectSlotOfHandle(victim->handle);
    if (owner.team == victim->team || !testObjectBit(owner.hitMask, victimSlot) ||
        boxesSeparated(attack, hurt))
        return;

    // The bit is spent here, so a further throw box of the same owner is turned away by the mask
    // test and cannot throw this victim again while the bit stays clear.
    clearObjectBit(owner.hitMask, victimSlot);
    owner.throwTarget = victim->handle;
    victim->thrownBy = owner.handle;
    victim->confirmedThisStep |= LHit::CONFIRMED_THROW;
    // The victim's takesHitStop decides for both sides: a hitStop of 12 holds both for 12, or
    // neither.
    const float stop = victim->takesHitStop ? static_cast<float>(attack.hitStop) : 0.0f;
    owner.pendingHitStop = victim->pendingHitStop = stop;
    victim->contactCentre = attack.centre;
    setHitVector(*victim, 0, attack.groundDirection);
    victim->hitPosition = midpointHitPosition(attack, 1.0f, hurt);
    victim->resultKind = attack.groundHitKind;
    victim->hitKnockSpeed = attack.groundKnockSpeed;
    victim->stunFrames = attack.groundStun;
    victim->hitType = attack.hitType;

    LCharacter* thrower = x.attacker;
    // Looks at the thrower's registeredActionId, whereas the zero-damage scale below goes by the
    // action stored in the box.
    std::int32_t damage = thrower && thrower->registeredActionId == throwStepPartnerThrowAction
                              ? attack.partnerDamage
                              : attack.damage;
    if (victim->characterId() == 12)
        victim->strikeArmed = 0;
    if (victim->characterId() == 15)
        victim->mavikTimer = 0;
    // Decided before the variance is applied, so the variance cannot change the hit count or the
    // choice of scale.
    const bool damaging = damage != 0;
    if (damaging && victim->hitsThisStep != 255)
        ++victim->hitsThisStep;
    damage = collisionDamageVariance(damage);

    // A second damaging throw in the same step finds hitsThisStep at 2 and keeps the scaling the
    // first one set up.
    if (!victim->isInDownState() && victim->hitsThisStep <= 1) {
        std::fill(std::begin(victim->comboUsedMoves), std::end(victim->comboUsedMoves), 0u);
        victim->comboLastAction = 0;
        victim->comboLastSerial = 0;
        const std::int32_t next = damaging
                                      ? victim->comboStartScale
                                      : throwStepZeroDamageScale(thrower, attack.ownerActionId);
        // This throw counts at 100 and the next hit takes the capped scale. The cap matters only
        // for comboStartScale, as the zero-damage scales are at most 60.
        victim->comboNextScale = static_cast<std::int16_t>(std::min(next, 100));
        victim->comboScale = 100;
        std::fill(std::begin(victim->partnerAttackMarks), std::end(victim->partnerAttackMarks),
                  std::uint8_t{0});
        victim->lastHitDamage = 0;
        victim->comboDamage = 0;
    }

    std::int32_t limitDamage = damage;
    fighterComputeHitDamage(thrower, victim, 0, damage, limitDamage, victim->hitsThisStep);
    // Added rather than assigned, so several throws in one step sum up.
    addSaturated16(victim->throwDamage, damage);
    addSaturated16(victim->throwLimitDamage, limitDamage);
    victim->hitAttribute = attack.attribute;
    victim->hitBoxKind = attack.boxKind;
    victim->throwHoldFlags &=
        static_cast<std::uint8_t>(~(LCharacter::HOLD_STATE_A | LCharacter::HOLD_STATE_B));
}

} // namespace

void collisionThrowStep(CollisionPassContext& ctx) {
    for (std::int32_t i = 0; i < ctx.attackCount; ++i) {
        HitBoxRecord& attack = ctx.attacks[i];
        if (attack.boxKind != 2 && attack.boxKind != 7)
            continue;
        const CollisionOwner x = collisionOwnerOf(ctx, CollisionRegistry::ATTACK, i);
        // A fighter hit in this step cannot throw.
        if (!x.valid || x.hit->damagedBy != 0)
            continue;
        // The search does not stop at a connection: one box may throw several fighters, and
        // throwTarget then names the last of them.
        collisionForEachCandidate(ctx, CollisionRegistry::THROW_HURT, i, 0, [&](std::int32_t j) {
            const CollisionOwner y = collisionOwnerOf(ctx, CollisionRegistry::THROW_HURT, j);
            if (y.valid)
                throwStepPair(attack, x, ctx.throwHurts[j], y);
        });
    }
}
