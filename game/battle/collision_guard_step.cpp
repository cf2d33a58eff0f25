// The guard step of the collision pass: attack boxes against guard boxes. A guarded attack no
// longer touches the defender (its mask bit is cleared before the hit step), and the guard
// settles push-back, guard stun, hit-stop, parries, chip damage, gauge gains and the guard
// sound. Changes a pair makes to the attack record stay for later pairs.
#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/collision_geometry.h"
#include "game/battle/collision_pass.h"
#include "game/battle/damage_popup.h"
#include "game/battle/effect_factory.h"
#include "game/battle/fighter_operations.h"
#include "game/battle/guard_exceptions.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// These values go into resultKind. guardContact gives the attacker ABSORBED and the defender
// GUARDED; the later sub-steps may then change the defender's to PARRIED or ABSORBED.
constexpr std::uint8_t GUARD_RESULT_GUARDED = 4;
constexpr std::uint8_t GUARD_RESULT_PARRIED = 5;
constexpr std::uint8_t GUARD_RESULT_ABSORBED = 12;
constexpr std::int32_t GUARD_EFFECT = 15;
constexpr std::int32_t GUARD_EFFECT_CHARACTER_11 = 16;
constexpr std::int32_t GUARD_CHARGE_SOUND = 175;
constexpr std::int32_t GUARD_SOUND_STRIKE = 199; // plus the strength
constexpr std::int32_t GUARD_SOUND_KIND_1 = 195; // plus the strength
// The same 180 is written to levelCountdown by the hit step through hitStepCharacter7Timer, so a
// change here has to be made there too if guarded and landed hits are to keep equal values.
constexpr std::uint8_t GUARD_LEVEL_COUNTDOWN = 180;
constexpr std::int16_t GUARD_PARRY_FLASH = 8;

// One attack record A against one guard record G, with their owners X and Y (Y the defender D).
struct GuardPair {
    // The attack is held by a writable reference while the guard is const, because a pair may
    // rewrite the attack's damage and hit type but leaves the guard record as registered.
    HitBoxRecord& attack;
    const HitBoxRecord& guard;
    const CollisionOwner& x;
    LHit& y;
    LCharacter& defender;
    // Taken from the defender's takesHitStop. When it is false, guardContact sets both stops to 0
    // and the two stop helpers return at once, so neither side freezes.
    bool takesStop;
    std::int16_t damageAtStart; // the attack's damage before a parry sets it to 0
    Vec3 hitPosition;
};

// Used for both sides of a pair. The hit step's charge scaling covers 34 and 59 only, so 271
// counts as a charge in the guard rules and not there.
bool guardIsCharge(std::uint16_t action) {
    return action == 34 || action == 59 || action == 271;
}

// A parry is recognised by the defender's registered action alone. guardSettle doubles the gauge
// over the wider range 265 to 268, so the two conditions are not interchangeable.
bool guardIsParry(std::uint16_t action) {
    return action == 265 || action == 267;
}

bool guardIsPartner(const LCharacter& fighter) {
    return (fighter.fighterFlags & LCharacter::FIGHTER_REGISTERED_PARTNER) != 0;
}

bool guardIsMain(const LCharacter& fighter) {
    return (fighter.fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER) != 0;
}

// Overwrites both stops, so among several calls for one pair the last one wins: guardFighterAttack
// first, then the parry, then the defender exception.
void guardSetBothStops(GuardPair& p, float frames) {
    if (!p.takesStop)
        return;
    p.x.hit->pendingHitStop = frames;
    p.y.pendingHitStop = frames;
}

// The defender's hit-stop is handed to its guard-stun action instead of freezing it.
void guardMoveStopIntoFreeze(GuardPair& p) {
    // Without hit-stop there is nothing to hand over, and guardFreezeFrames keeps the 0 from
    // guardContact. Otherwise the defender's stop moves across, its fraction dropped, while the
    // attacker keeps its own stop.
    if (!p.takesStop)
        return;
    p.y.guardFreezeFrames = static_cast<std::int16_t>(p.y.pendingHitStop);
    p.y.pendingHitStop = 0.0f;
}

// Accepts null, since the handle of a partner's main fighter may not lead to a character.
void guardSetLevelCountdown(LCharacter* fighter) {
    if (fighter && fighter->characterId() == 7)
        fighter->levelCountdown = GUARD_LEVEL_COUNTDOWN;
}

// A fighter of character 7 and, for a partner, its main fighter of character 7.
void guardMarkCharacter7(LCharacter& fighter) {
    guardSetLevelCountdown(&fighter);
    if (guardIsPartner(fighter))
        guardSetLevelCountdown(LObject::asCharacter(objectFromHandle(fighter.mainFighter)));
}

// The tests on the records alone, which turn most pairs away before the defender is looked at.
bool guardRecordsMeet(const HitBoxRecord& a, const HitBoxRecord& g) {
    // Only the low three layer bits decide whether a guard covers an attack: attack layers 2
    // against guard layers 6 share bit 2 and meet, while 1 against 6 do not. Bit 0x08 of the guard
    // is left out here and read in guardResolvePair.
    return a.owner != g.owner && (a.layers & g.layers & 0x07) != 0 && !boxesSeparated(a, g);
}

bool guardOwnersMeet(const CollisionOwner& x, const HitBoxRecord& g, const CollisionOwner& y) {
    const LCharacter* d = y.fighter;
    if (!d || (d->hitStateFlags & LCharacter::HIT_STATE_HITTABLE) == 0 || y.hit->notHittable != 0)
        return false;
    // The mask bit is read again for each pair. Once guardContact has cleared it, a second guard
    // box of the same owner fails here, so one attack is settled once per defender even when it
    // overlaps several of its guard boxes.
    return x.hit->team != y.hit->team && testObjectBit(x.hit->hitMask, objectSlotOfHandle(g.owner));
}

// Sub-steps 2 to 4: the contact, the push-back and the guard stun.
void guardContact(GuardPair& p) {
    LHit& x = *p.x.hit;
    clearObjectBit(x.hitMask, objectSlotOfHandle(p.guard.owner));
    x.guardedTarget = p.guard.owner;
    p.y.guardedBy = p.attack.owner;
    x.confirmedThisStep |= LHit::CONFIRMED_GUARD;
    p.y.confirmedThisStep |= LHit::CONFIRMED_GUARD;
    const float stop = p.takesStop ? static_cast<float>(p.attack.hitStop) : 0.0f;
    x.pendingHitStop = stop;
    p.y.pendingHitStop = stop;
    x.contactCentre = p.guard.centre;
    p.y.contactCentre = p.attack.centre;
    // Each side takes its direction from the other side's record: the attacker is pushed along the
    // guard's ground direction, the defender along the attack's.
    x.hitDirection = Vec3{p.guard.groundDirection.x, p.guard.groundDirection.y, 0.0f};
    p.y.hitDirection = Vec3{p.attack.groundDirection.x, p.attack.groundDirection.y, 0.0f};
    x.hitPosition = p.hitPosition;
    p.y.hitPosition = p.hitPosition;
    // The guard record's damage field serves as the attacker's push-back here: 1000 gives 1000 /
    // 2000 + 0.5 = 1.0, and 0 gives the base speed of 0.5.
    x.hitKnockSpeed = static_cast<float>(p.guard.damage) / 2000.0f + 0.5f;
    p.y.hitKnockSpeed = p.attack.guardPushSpeed;
    x.stunFrames = 0;
    p.y.stunFrames = p.attack.guardStun;
    x.guardFreezeFrames = 0;
    p.y.guardFreezeFrames = 0;
    x.resultKind = GUARD_RESULT_ABSORBED;
    p.y.resultKind = GUARD_RESULT_GUARDED;
    p.y.hitType = p.attack.hitType;
}

// Sub-steps 5 to 7: a fighter's own attack; partners and charge attacks on either side.
void guardFighterAttack(GuardPair& p, LCharacter& f) {
    guardMarkCharacter7(f);
    if (guardIsPartner(f)) {
        // A partner's attack does not freeze the defender in the usual way. Hit type 2 drops the
        // stop on both sides; for other types the defender's stop becomes guard freeze frames.
        if (p.attack.hitType == 2)
            guardSetBothStops(p, 0.0f);
        else
            guardMoveStopIntoFreeze(p);
    }
    if (guardIsCharge(f.registeredActionId)) {
        // The level is held to 1 to 100 before scaling. Level 50 gives 50 / 100 * 2.1 = 1.05,
        // while level 20 gives 0.42 and is raised to the minimum of 0.5.
        const std::int32_t c = f.chargeLevel < 1 ? 1 : f.chargeLevel > 100 ? 100 : f.chargeLevel;
        const float speed = static_cast<float>(c) / 100.0f * 2.1f;
        p.y.hitKnockSpeed = speed < 0.5f ? 0.5f : speed;
        if (p.y.stunFrames < 10)
            p.y.stunFrames = 10;
        // Replaces the stop chosen just above for a partner, so a charge attack by a partner also
        // stops both sides for 20 frames, provided the defender takes hit-stop.
        guardSetBothStops(p, 20.0f);
    }
    // A defender in a charge action absorbs the blow and loses its own stop, so its charge is not
    // held up. An attacker whose actionId is 34 is the exception: there the defender keeps the
    // stop.
    if (guardIsCharge(p.defender.registeredActionId)) {
        playSe(GUARD_CHARGE_SOUND, false);
        p.y.resultKind = GUARD_RESULT_ABSORBED;
        if (f.actionId != 34 && p.takesStop)
            p.y.pendingHitStop = 0.0f;
    }
}

// The record loses its damage, and the defender takes the parry.
void guardParryCommon(GuardPair& p) {
    p.defender.setKnockdownColor(GUARD_PARRY_FLASH);
    p.defender.hitStateFlags =
        static_cast<std::uint8_t>(p.defender.hitStateFlags & ~LCharacter::HIT_STATE_HITTABLE);
    p.attack.damage = 0;
    p.attack.partnerDamage = 0;
    p.y.resultKind = GUARD_RESULT_PARRIED;
}

// Sub-step 8: a parry repels the attacking fighter.
void guardParryFighter(GuardPair& p, LCharacter& f) {
    LCharacter& d = p.defender;
    const bool defenderLeft = (d.facingFlags & LCharacter::FACING_LEFT) != 0;
    guardParryCommon(p);
    // A main fighter enters its repelled action. Any other fighter is thrown off instead: it stops
    // being pushable, is turned to face opposite to the defender, and flies the way the defender
    // faces, x -0.7 for a defender facing left.
    if (guardIsMain(f)) {
        fighterEnterAction288(f);
    } else {
        f.throwHoldFlags = static_cast<std::uint8_t>(f.throwHoldFlags & ~LCharacter::PUSHABLE);
        if (defenderLeft)
            f.facingFlags = static_cast<std::uint8_t>(f.facingFlags & ~LCharacter::FACING_LEFT);
        else
            f.facingFlags = static_cast<std::uint8_t>(f.facingFlags | LCharacter::FACING_LEFT);
        const float directionX = defenderLeft ? -0.7f : 0.7f;
        p.y.hitDirection = Vec3{directionX, 0.6f, 0.0f};
        fighterEnterAction290(f, 10, directionX, 0.6f, 1.0f, 120);
    }
    p.y.resultKind = GUARD_RESULT_PARRIED;
    // Has to follow guardFighterAttack, whose stops it replaces: 20 frames on both sides for a
    // main fighter, none for a partner, which is sent flying at once.
    guardSetBothStops(p, guardIsMain(f) ? 20.0f : 0.0f);
    p.y.hitType = 0;
    // With hit type 0 in the record, guardAttackChip returns 0 before its minimum of 1 can apply,
    // so a parry costs no chip damage.
    p.attack.hitType = 0;
    d.counterFlags = static_cast<std::uint8_t>(d.counterFlags | LCharacter::COUNTER_PARRIED);
    d.parryPosition = p.hitPosition;
}

// Sub-step 9: a guarded shot.
void guardShotAttack(GuardPair& p) {
    if (LCharacter* owner = p.x.attacker)
        guardMarkCharacter7(*owner);
    guardMoveStopIntoFreeze(p);
    if (guardIsParry(p.defender.registeredActionId)) {
        guardParryCommon(p);
        guardSetBothStops(p, 0.0f);
        p.y.hitType = 0;
        p.attack.hitType = 0;
    }
    if (guardIsCharge(p.defender.registeredActionId))
        p.y.resultKind = GUARD_RESULT_ABSORBED;
}

// Sub-step 10: the defender exceptions.
void guardDefenderException(GuardPair& p) {
    const GuardExceptionRow* row =
        findGuardException(p.defender.characterId(), p.defender.registeredActionId);
    if (!row)
        return;
    if (row->clearsCharacter15Timer)
        p.defender.mavikTimer = 0;
    if (row->setsAbsorbed)
        p.y.resultKind = GUARD_RESULT_ABSORBED;
    if (row->stop == GuardExceptionStop::FIXED)
        guardSetBothStops(p, static_cast<float>(row->value));
    else if (row->stop == GuardExceptionStop::FROM_ATTACK)
        guardSetBothStops(p, static_cast<float>(p.attack.hitStop));
}

// A fifth, but at least 1: damage 100 gives 20, while 5, 0 or a negative value gives 1. Callers
// that want no chip must return before using it.
std::int32_t guardChip(std::int32_t n) {
    return n > 5 ? n / 5 : 1;
}

// Sub-step 12: the chip damage before the defender's own rules.
std::int32_t guardAttackChip(const GuardPair& p) {
    if (p.attack.hitType == 0)
        return 0;
    const std::int32_t d = p.attack.damage;
    std::int32_t v = guardChip(d);
    // The rate depends on the attacking fighter's action. With damage 100, character 12 chips 10
    // in actions 31 to 68 and 33 in its two later ranges; action 311 first reduces the damage to
    // 40 and then chips 8; the rest chip 20.
    if (const LCharacter* f = p.x.fighter) {
        const std::uint16_t action = f->registeredActionId;
        bool inCharacter12Range = false;
        if (f->characterId() == 12) {
            if (action >= 31 && action <= 68) {
                v = d / 10 < 1 ? 1 : d / 10;
                inCharacter12Range = true;
            } else if ((action >= 78 && action <= 93) || (action >= 219 && action <= 229)) {
                v = d > 3 ? d / 3 : 1;
                inCharacter12Range = true;
            }
        }
        if (!inCharacter12Range && action == 311)
            v = guardChip(static_cast<std::int32_t>(static_cast<float>(d) * 0.4f));
    }
    // Tested last so that it overrides the rates above: a partner in action 307 or 310 chips
    // nothing.
    if (const LCharacter* attacker = p.x.attacker) {
        if (guardIsPartner(*attacker) &&
            (attacker->registeredActionId == 307 || attacker->registeredActionId == 310))
            v = 0;
    }
    return v;
}

// Hit type 0 normally means no chip, so a defender rule that deals chip anyway raises the type to
// 1. The record is changed as well, so later pairs of this attack no longer stop at the type test
// in guardAttackChip.
void guardPromoteHitType(GuardPair& p) {
    if (p.y.hitType == 0) {
        p.y.hitType = 1;
        p.attack.hitType = 1;
    }
}

// Sub-steps 12 to 15: the chip damage, the guard effect and the variance. The chip never
// takes the defender below 1 hit point, counting the damage earlier pairs of this step already
// collected, and is never negative.
std::int32_t guardChipDamage(GuardPair& p) {
    LCharacter& d = p.defender;
    const std::int32_t damage = p.attack.damage;
    std::int32_t v = guardAttackChip(p);
    // The defender's rules replace the attack's chip rather than scale it. With damage 100, a
    // charging defender takes 50, and character 11 in its action range takes 10, whatever
    // guardAttackChip returned.
    if (guardIsCharge(d.registeredActionId)) {
        v = damage / 2;
        guardPromoteHitType(p);
    }
    std::int32_t effect = GUARD_EFFECT;
    if (d.characterId() == 11 && d.registeredActionId >= 30 && d.registeredActionId <= 255 &&
        d.registeredActionId != 34) {
        v = damage / 10;
        guardPromoteHitType(p);
        effect = GUARD_EFFECT_CHARACTER_11;
    }
    const std::uint8_t facingLeft = p.x.hit->position.x > p.y.position.x ? 1 : 0;
    spawnEffectAt(effect, 0, 0, p.hitPosition, facingLeft, 0, 0.0f);
    v = collisionDamageVariance(v);
    // With 50 hit points and 20 already collected, 30 remain, so a chip of 40 is cut to 29. If the
    // earlier damage already used everything up, remaining - 1 is negative and the last line turns
    // it into 0.
    const std::int32_t remaining = static_cast<std::int32_t>(d.hp) - p.y.damage;
    if (remaining - v <= 1)
        v = remaining - 1;
    return v < 0 ? 0 : v;
}

// Sub-steps 16 to 19: gauges, damage, popup and sound.
void guardSettle(GuardPair& p, std::int32_t chip) {
    addSaturated16(p.y.gaugeGain, p.attack.gaugeGain / 3);
    // Uses the damage from before a parry, so parrying still fills the gauge. Damage 1000 gives
    // 300, then 60, and 120 when the defender charges or is in actions 265 to 268.
    std::int32_t gain = (3 * static_cast<std::int32_t>(p.damageAtStart) / 10) / 5;
    const std::uint16_t action = p.defender.registeredActionId;
    if (guardIsCharge(action) || (action >= 265 && action <= 268))
        gain *= 2;
    addSaturated16(p.y.damageGaugeGain, gain);
    addSaturated16(p.y.damage, chip);
    addSaturated16(p.y.limitDamage, chip);
    p.y.hitAttribute = p.attack.attribute;
    p.y.hitBoxKind = p.attack.boxKind;
    // The popup shows the damage collected in this step so far, not just this chip, and appears
    // only for a main fighter.
    if (p.y.damage > 0 && guardIsMain(p.defender))
        spawnDamageEffect(p.defender.side == 0 ? 11 : 10, p.hitPosition, p.y.damage, 0);
    const std::int32_t strength = p.attack.strength;
    const std::uint8_t kind = p.attack.boxKind;
    // Strength 2 plays 201 for kinds 0, 5 and 6, and 197 for kind 1. Other box kinds are guarded
    // without a sound.
    if (kind == 0 || kind == 5 || kind == 6)
        playSe(GUARD_SOUND_STRIKE + strength, false);
    else if (kind == 1)
        playSe(GUARD_SOUND_KIND_1 + strength, false);
}

void guardResolvePair(HitBoxRecord& a, const CollisionOwner& x, const HitBoxRecord& g,
                      const CollisionOwner& y) {
    GuardPair p{a,          g,
                x,          *y.hit,
                *y.fighter, y.hit->takesHitStop != 0,
                a.damage,   midpointHitPosition(a, 1.0f, g)};
    // The order matters: defaults first, then the attacker's rules, the parry, the defender's
    // exception, and the settlement last. guardChipDamage is evaluated before guardSettle adds to
    // the defender's damage, so its limit counts only earlier pairs.
    guardContact(p);
    if (LCharacter* f = x.fighter) {
        guardFighterAttack(p, *f);
        if (guardIsParry(p.defender.registeredActionId))
            guardParryFighter(p, *f);
    }
    if (x.shot)
        guardShotAttack(p);
    guardDefenderException(p);
    if ((g.layers & 0x08) != 0) {
        const std::uint8_t layers = static_cast<std::uint8_t>(a.layers & 0x07);
        p.y.guardLayer = layers != 0 ? layers : 1;
    }
    guardSettle(p, guardChipDamage(p));
}

} // namespace

void collisionGuardStep(CollisionPassContext& ctx) {
    for (std::int32_t i = 0; i < ctx.attackCount; ++i) {
        HitBoxRecord& a = ctx.attacks[i];
        // The hit step skips kinds 2 and 7 as well but not attribute 6, so an attack with
        // attribute 6 passes guard boxes and can still land.
        if (a.boxKind == 2 || a.boxKind == 7 || a.attribute == 6)
            continue;
        const CollisionOwner x = collisionOwnerOf(ctx, CollisionRegistry::ATTACK, i);
        if (!x.valid)
            continue;
        collisionForEachCandidate(ctx, CollisionRegistry::GUARD, i, 0, [&](std::int32_t k) {
            const HitBoxRecord& g = ctx.guards[k];
            // The record test comes before the guard's owner is resolved, so that lookup is made
            // only for pairs that overlap on a shared layer.
            if (!guardRecordsMeet(a, g))
                return;
            const CollisionOwner y = collisionOwnerOf(ctx, CollisionRegistry::GUARD, k);
            if (y.valid && guardOwnersMeet(x, g, y))
                guardResolvePair(a, x, g, y);
        });
    }
}
