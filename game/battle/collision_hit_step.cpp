// The hit step of the collision pass: attack boxes against hurt boxes, run twice. It settles a
// landed hit's damage with its variance, critical and counter hits, hit kinds, knock-back, the
// combo start and the gauge values, and lets character 15 collect its own team's set shots.
// Every draw from the game generator comes in registry order, so both peers draw alike.
#include <algorithm>

#include "engine/core/random.h"
#include "engine/render/capture_util.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/collision_geometry.h"
#include "game/battle/collision_pass.h"
#include "game/battle/effect_factory.h"
#include "game/battle/event_camera.h"
#include "game/battle/fighter_operations.h"
#include "game/battle/hit_attacker_exceptions.h"
#include "game/battle/hit_kind_conversion.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

constexpr std::int32_t hitStepTrainingPlayType = 4;
// The result kind of a hurt record that takes no hits (a fighter in its down recovery).
constexpr std::uint8_t hitStepUnhittableResultKind = 10;
// Character ids with rules of their own here.
constexpr std::int32_t hitStepCharacter6 = 6;
constexpr std::int32_t hitStepCharacter7 = 7;
constexpr std::int32_t hitStepCharacter9 = 9;
constexpr std::int32_t hitStepCharacter10 = 10;
constexpr std::int32_t hitStepCharacter12 = 12;
constexpr std::int32_t hitStepCharacter15 = 15;
// Matches GUARD_LEVEL_COUNTDOWN in the guard step, which writes the same levelCountdown field.
constexpr std::uint8_t hitStepCharacter7Timer = 180;
// The camera event of a fully charged charge attack.
constexpr std::uint16_t hitStepChargeZoomSteps = 6;
constexpr float hitStepChargeZoom = 1.2f;
// Effects of a critical hit and a counter hit, and the display kinds of their damage.
constexpr std::int32_t hitStepCounterEffect = 13;
constexpr std::int32_t hitStepCriticalEffect = 14;
// Display kinds are handed to fighterComputeHitDamage. A normal hit uses 0 or 1 by the defender's
// side instead, so these two must stay distinct from those.
constexpr std::int32_t hitStepCounterDisplayKind = 20;
constexpr std::int32_t hitStepCriticalDisplayKind = 21;

// Null counts as "not a partner". hitStepPair relies on this, as a shot may have no attacker and a
// target may be no fighter.
bool hitStepIsPartner(const LCharacter* fighter) {
    return fighter && (fighter->fighterFlags & LCharacter::FIGHTER_REGISTERED_PARTNER) != 0;
}

// True also proves the pointer is not null, which is why hitStepPair dereferences the defender
// after this test without another check.
bool hitStepIsMain(const LCharacter* fighter) {
    return fighter && (fighter->fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER) != 0;
}

bool hitStepAirborne(const LMove& object) {
    return (object.contactFlags & LMove::CONTACT_GROUNDED) == 0;
}

// Takes a wide value so that a sum is limited before it is narrowed: a stun of 32765 plus 5
// becomes 32767 instead of wrapping to a negative number.
std::int16_t hitStepHeld16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

// Unlike hitStepHeld16 the lower limit is 0, so the stored last-hit and combo damage cannot go
// negative.
std::int16_t hitStepHeldDamage(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, 0, 32767));
}

// The result can be null when the handle does not lead to a character; callers test it before use.
LCharacter* hitStepMainOf(const LCharacter& partner) {
    return LObject::asCharacter(objectFromHandle(partner.mainFighter));
}

// The fighter and, when it is a partner, its main fighter: character 7's timer at 180.
void hitStepArmCharacter7(LCharacter* fighter) {
    if (!fighter)
        return;
    if (fighter->characterId() == hitStepCharacter7)
        fighter->levelCountdown = hitStepCharacter7Timer;
    if (hitStepIsPartner(fighter))
        if (LCharacter* main = hitStepMainOf(*fighter);
            main && main->characterId() == hitStepCharacter7)
            main->levelCountdown = hitStepCharacter7Timer;
}

// The set shots (213, 214: kind 1; 220, 221: kind 2) that character 15 gathers.
std::uint8_t hitStepSetShotKind(std::int32_t sceneEffectId) {
    switch (sceneEffectId) {
    case 213:
    case 214:
        return 1;
    case 220:
    case 221:
        return 2;
    default:
        return 0;
    }
}

// The actions in which character 15 does not gather set shots.
bool hitStepCollectsInAction(std::uint16_t action) {
    return action != 114 && action != 115 && action != 116 && action != 197;
}

// Ground hit kinds that still take the air knock speed, stun and direction.
bool hitStepGroundKindTakesAirValues(std::uint8_t kind) {
    return kind == 1 || kind == 7 || kind == 9 || kind == 10 || kind == 13 || kind == 14 ||
           (kind >= 20 && kind <= 29) || kind == 51;
}

// Air hit kinds that keep their own reaction when the hit finishes an airborne defender.
bool hitStepAirKindKeepsFinish(std::uint8_t kind) {
    return kind == 1 || kind == 9 || (kind >= 20 && kind <= 29) || kind == 51;
}

// The attacker's registered actions that never give counter hits.
bool hitStepDisarmsCounter(const LCharacter& attacker) {
    const std::uint16_t action = attacker.registeredActionId;
    if (action == 254)
        return true;
    switch (attacker.characterId()) {
    case hitStepCharacter6:
        return action == 208;
    case hitStepCharacter9:
        return action == 113 || action == 119 || action == 125 || action == 131 || action == 208;
    case hitStepCharacter10:
        return action == 107 || (action >= 113 && action <= 116) || action == 208;
    default:
        return false;
    }
}

// The critical hit and the armed counter kinds of one landed hit.
struct HitStepSpecial {
    bool critical = false;
    bool counter[4] = {}; // kinds 1 to 3 at their index

    bool anyCounter() const { return counter[1] || counter[2] || counter[3]; }
    void disarmCounters() { counter[1] = counter[2] = counter[3] = false; }
};

// Critical and counter hits against a main-fighter defender; draws from the game generator in
// a fixed order (the critical roll only when the damage allows one, then the training counter
// roll of setting 3).
HitStepSpecial hitStepRollSpecial(const HitBoxRecord& attack, LCharacter* attacker,
                                  const LCharacter& defender) {
    HitStepSpecial special;
    // Damage up to 1099 gives n of 10 or less, so c is 0 and no number is drawn. Damage 1100 gives
    // n = 11 and c = 5, and 2000 gives c = 10. Both peers must agree on the damage here, or one
    // would draw and the other would not.
    const std::int32_t n = attack.damage / 100;
    const std::int32_t c = n > 10 ? n / 2 : 0;
    if (c > 0 && randomIndex(100) <= static_cast<std::uint32_t>(c)) {
        special.critical = true;
        if (attacker)
            attacker->criticalFlag = 1;
    }
    // Returns only after the critical roll, so a missing attacker does not change the number of
    // draws. It also means a counter is never set without an attacker, which hitStepPair relies
    // on.
    if (!attacker)
        return special;
    const bool training = battlePlayType() == hitStepTrainingPlayType;
    if (training) {
        // The setting replaces the rolled result, but the roll has already been drawn. Setting 1
        // makes each hit critical that could have rolled one, from damage 1100 up; setting 2 makes
        // none critical.
        const std::int32_t setting = battleTrainingCriticalHitSetting();
        if (setting == 1)
            special.critical = n > 10;
        else if (setting == 2)
            special.critical = false;
    }
    // A higher armed kind replaces the lower ones: a defender armed with kinds 1 and 3 gives kind
    // 3 alone.
    const std::uint8_t armed = defender.counterFlags;
    if (armed & LCharacter::COUNTER_KIND_1)
        special.counter[1] = true;
    if (armed & LCharacter::COUNTER_KIND_2) {
        special.counter[2] = true;
        special.counter[1] = false;
    }
    if (armed & LCharacter::COUNTER_KIND_3) {
        special.counter[3] = true;
        special.counter[1] = special.counter[2] = false;
    }
    // Comes after the training setting, so battleKind 3 is critical even where setting 2 has just
    // switched criticals off.
    if (attacker->battleKind == 3)
        special.critical = true;
    if (training) {
        switch (battleTrainingCounterHitSetting()) {
        case 1:
            special.counter[1] = true;
            break;
        case 2:
            special.disarmCounters();
            break;
        case 3:
            // The only second draw in this function. A nonzero result adds kind 1, and zero
            // removes armed kinds too.
            if (randomIndex(1) != 0)
                special.counter[1] = true;
            else
                special.disarmCounters();
            break;
        default:
            break;
        }
    }
    if (hitStepIsPartner(attacker) || hitStepDisarmsCounter(*attacker))
        special.disarmCounters();
    return special;
}

// The flash of a critical or counter hit, centred on the defender's projected chest.
void hitStepStartCapture(const LCharacter& defender) {
    const Vec3 at{defender.position.x, defender.position.y + 1.0f, defender.position.z - 0.1f};
    const Vec3 screen = battleWorldToScreen(at);
    battleSetCaptureEffect(
        RRef<RCaptureEffectFunc>(new RCaptureUtil::DefaultCaptureEffectFunc(screen.x, screen.y)), 1,
        0);
}

// Both ends of the range are included, so a row for a single action has equal first and last
// values.
bool hitStepInRange(std::uint16_t value, const HitAttackerException& row) {
    return value >= row.firstAction && value <= row.lastAction;
}

// Walks the whole table without stopping at the first match, so several rows can apply to one hit
// and their changes build up in table order. It edits the attack record before the kinds are
// converted and before speed and stun are copied to the target; run later, the launch effects
// would not reach this target.
void hitStepApplyAttackerExceptions(HitBoxRecord& attack, LCharacter& attacker,
                                    LCharacter* defender, LHit& target,
                                    const HitStepSpecial& special) {
    const bool defenderMain = hitStepIsMain(defender);
    for (const HitAttackerException& row : HIT_ATTACKER_EXCEPTIONS) {
        bool applies = false;
        switch (row.condition) {
        case HitAttackerCondition::REGISTERED_ACTION_ON_MAIN:
            applies = attacker.characterId() == row.character && defenderMain &&
                      hitStepInRange(attacker.registeredActionId, row);
            break;
        // The OWNER_ACTION conditions compare the action id stored in the attack record, while
        // REGISTERED_ACTION_ON_MAIN reads the attacker's registered action.
        case HitAttackerCondition::OWNER_ACTION_ON_COUNTER:
            applies = attacker.characterId() == row.character && special.anyCounter() &&
                      hitStepInRange(attack.ownerActionId, row);
            break;
        case HitAttackerCondition::OWNER_ACTION:
            applies = attacker.characterId() == row.character &&
                      hitStepInRange(attack.ownerActionId, row);
            break;
        case HitAttackerCondition::ALWAYS:
            applies = attacker.characterId() == row.character;
            break;
        // Here row.character names the main fighter's character, not that of the partner that
        // attacks.
        case HitAttackerCondition::PARTNER_OF_CHARACTER:
            if (hitStepIsPartner(&attacker))
                if (const LCharacter* main = hitStepMainOf(attacker))
                    applies = main->characterId() == row.character;
            break;
        }
        if (!applies)
            continue;
        switch (row.effect) {
        case HitAttackerEffect::GRAB_TARGET:
            attacker.grabTarget = target.handle;
            break;
        case HitAttackerEffect::LAUNCH_FIXED:
            attack.groundHitKind = attack.airHitKind = 1;
            attack.airKnockSpeed = 2.0f;
            attack.airStun = 20;
            break;
        case HitAttackerEffect::LAUNCH_SCALED:
            attack.groundHitKind = attack.airHitKind = 1;
            attack.airKnockSpeed *= 1.2f;
            break;
        case HitAttackerEffect::CHARACTER7_TIMER:
            attacker.levelCountdown = hitStepCharacter7Timer;
            break;
        case HitAttackerEffect::PARTNER_IMMUNE:
            if (defender)
                defender->counterFlags |= LCharacter::COUNTER_PARTNER_IMMUNE;
            break;
        case HitAttackerEffect::MAIN_CHARACTER7_TIMER:
            if (LCharacter* main = hitStepMainOf(attacker))
                main->levelCountdown = hitStepCharacter7Timer;
            break;
        }
    }
}

// kind refers to a field of the same attack record, so the conversion is written into the record.
// A kind without a table row stays as it is. On a counter the row may also double the air knock
// speed, even when the ground kind is the one being converted.
void hitStepConvertKind(std::uint8_t& kind, HitBoxRecord& attack, bool counter) {
    const HitKindConversion* row = findHitKindConversion(kind);
    if (!row)
        return;
    if (!counter) {
        kind = row->plain;
        return;
    }
    kind = row->counter;
    if (row->counterDoublesAirSpeed)
        attack.airKnockSpeed *= 2.0f;
}

void hitStepStartChargeCamera(const LCharacter& defender, const Vec3& offset,
                              std::uint16_t frames) {
    // Both the camera entry and the camera it returns may be missing. The zoom is then skipped,
    // and the hit goes on unchanged.
    const auto cameraEntry = battleAppAccess().eventCamera;
    if (!cameraEntry)
        return;
    if (const RRef<EventCamera> camera = cameraEntry())
        camera->startEvent(defender.handle, offset, hitStepChargeZoomSteps, frames,
                           hitStepChargeZoom);
}

// The charge attacks 34 and 59 scale the record by the attacker's charge level.
void hitStepApplyCharge(HitBoxRecord& attack, const LCharacter& attacker, LCharacter& defender,
                        LHit& owner) {
    const std::uint16_t action = attacker.registeredActionId;
    if (action != 34 && action != 59)
        return;
    // Level 50 gives a share of 0.5 and a factor of 1.25, so damage 1000 becomes 1250; level 100
    // gives 1500. The result is limited to 16 bits.
    const std::int32_t c = std::clamp<std::int32_t>(attacker.chargeLevel, 1, 100);
    const float share = static_cast<float>(c) / 100.0f;
    const float damageFactor = share * 0.5f + 1.0f;
    attack.damage =
        hitStepHeld16(static_cast<std::int64_t>(damageFactor * static_cast<float>(attack.damage)));
    // The full-charge effects need level 100 and a defender that takes hit-stop; otherwise the
    // stop would be put back on a defender that hitStepPair has just exempted.
    const bool full = c == 100 && defender.takesHitStop != 0;
    if (action == 34) {
        defender.velocity = Vec3{};
        attack.comboStartScale = 60;
        // Level 50 gives 1.5, while level 10 gives 0.3 and is raised to 0.5. From level 50 up the
        // kind is 14, below that 1; both take the air values on the ground as well.
        attack.airKnockSpeed = std::max(share * 3.0f, 0.5f);
        attack.gaugeGain = 170;
        attack.airStun = 8;
        attack.groundHitKind = attack.airHitKind = c > 49 ? 14 : 1;
        if (full) {
            owner.pendingHitStop = defender.pendingHitStop = 20.0f;
            hitStepStartChargeCamera(defender, Vec3{0.0f, 0.0f, 0.0f}, 30);
            attack.strength = 3;
        }
    } else {
        attack.airKnockSpeed = std::max(share * 2.5f, 0.5f);
        attack.airStun = 10;
        // Up to level 50 the hit is forced to kind 1. From 51 the record keeps its own kinds,
        // already converted by hitStepConvertKind.
        if (c < 51)
            attack.groundHitKind = attack.airHitKind = 1;
        if (full) {
            owner.pendingHitStop = defender.pendingHitStop = 30.0f;
            hitStepStartChargeCamera(defender, Vec3{0.0f, 0.2f, 0.0f}, 20);
            attack.strength = 3;
        }
    }
}

// Character 15's attack over a set shot of its own team: the shot goes into the collected list
// (at most COLLECTED_SHOT_COUNT per run) and finishes.
void hitStepCollectSetShot(const HitBoxRecord& attack, const CollisionOwner& x,
                           const BodyBoxRecord& hurt, LShot& shot, std::int32_t& collected) {
    LCharacter* collector = x.fighter;
    if (!collector || collector->characterId() != hitStepCharacter15 ||
        !hitStepCollectsInAction(collector->actionId) || x.hit->team != shot.team ||
        boxesSeparated(attack, hurt) || shot.lifeState == LObject::LIFE_ENDING ||
        shot.lifeState == LObject::LIFE_FINISHED)
        return;
    if (collected >= LCharacter::COLLECTED_SHOT_COUNT)
        return;
    LCharacter::CollectedShot& entry = collector->collectedShots[collected];
    entry.kind = hitStepSetShotKind(shot.sceneEffectId);
    entry.actionId = collector->actionId;
    entry.position = shot.position;
    entry.value = shot.spawnerValue16(2);
    ++collected;
    shot.lifeState = LObject::LIFE_FINISHED;
}

// One attack record against one hurt record of another owner.
void hitStepPair(HitBoxRecord& attack, const CollisionOwner& x, const BodyBoxRecord& hurt,
                 const CollisionOwner& y, std::int32_t pass, std::int32_t& collected) {
    const bool shotBody = (hurt.flags & BODY_BOX_SHOT) != 0;
    if (shotBody) {
        // Only shots register shot bodies; the flag on anything else keeps the pair out.
        if (!y.shot)
            return;
        // A set shot ends here whether or not it was collected, so it never clashes and is never
        // hit as an ordinary target.
        if (hitStepSetShotKind(y.shot->sceneEffectId) != 0) {
            hitStepCollectSetShot(attack, x, hurt, *y.shot, collected);
            return;
        }
        if (pass != 1 || !x.shot)
            return;
    }

    LHit& owner = *x.hit;
    LHit& target = *y.hit;
    const std::uint32_t targetSlot = objectSlotOfHandle(target.handle);
    // The mask bit is also how a guard works: guardContact cleared it, so a guarded attack is
    // turned away here. A target given result kind 10 earlier in the step takes no further hits
    // either.
    if (owner.team == target.team || !testObjectBit(owner.hitMask, targetSlot) ||
        target.resultKind == hitStepUnhittableResultKind || boxesSeparated(attack, hurt))
        return;

    LCharacter* attacker = x.attacker;
    LCharacter* defender = y.fighter;
    if (defender) {
        // A called partner cannot hit a fighter that is protected from it, held, or in the
        // reel of action 282; the holder's own attacks land on the fighter it holds.
        const std::uint16_t defenderAction = defender->registeredActionId;
        if (hitStepIsPartner(attacker) &&
            ((defender->counterFlags & LCharacter::COUNTER_PARTNER_IMMUNE) ||
             defenderAction == 299 || defenderAction == 300 || defenderAction == 282))
            return;
        // A shot needs both bits: HIT_STATE_SHOT_HITTABLE here and HIT_STATE_HITTABLE just below.
        // A fighter's own attack needs only the second.
        if (x.shot && !(defender->hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE))
            return;
        if (!(defender->hitStateFlags & LCharacter::HIT_STATE_HITTABLE) || target.notHittable != 0)
            return;
    }

    // Cleared once the pair is certain to count, so further hurt boxes of the same target, or the
    // second run, do not apply this attack again while the bit stays cleared.
    clearObjectBit(owner.hitMask, targetSlot);
    // Two shots that meet only note each other as clash partners; no damage, stop or stun is
    // settled here.
    if (shotBody) {
        owner.clashPartner = target.handle;
        target.clashPartner = owner.handle;
        return;
    }

    HitStepSpecial special;
    if (hitStepIsMain(defender)) {
        special = hitStepRollSpecial(attack, attacker, *defender);
        // hitsThisStep has not yet counted this hit, so the sum is above 0 when a combo is running
        // or an earlier pair already landed. Only an opening hit can be critical or a counter. The
        // roll is made before this test, so the draws do not depend on it.
        if (defender->comboCounter + target.hitsThisStep > 0) {
            special.critical = false;
            special.disarmCounters();
        }
        if (special.critical || special.anyCounter())
            hitStepStartCapture(*defender);
        if (special.anyCounter()) {
            // A counter hit stops for at least 10 frames and stuns 5 longer. Air kinds 6 and 30 to
            // 50 keep their reaction; the rest become kind 1, which then goes through the
            // conversion below.
            attack.hitStop = std::max<std::uint8_t>(attack.hitStop, 10);
            attack.groundStun = hitStepHeld16(attack.groundStun + 5);
            attack.airStun = hitStepHeld16(attack.airStun + 5);
            if (attack.airHitKind != 6 && (attack.airHitKind < 30 || attack.airHitKind > 50))
                attack.airHitKind = 1;
            // The attacker is not null here, because hitStepRollSpecial sets no counter without
            // one.
            attacker->counterHitFlag = 1;
            if (special.counter[3])
                attacker->criticalFlag = 0;
        }
    }

    owner.damagedTarget = target.handle;
    target.damagedBy = owner.handle;
    target.confirmedThisStep |= LHit::CONFIRMED_DAMAGE;

    if (attacker)
        hitStepApplyAttackerExceptions(attack, *attacker, defender, target, special);
    if (defender) {
        if (defender->characterId() == hitStepCharacter12)
            defender->strikeArmed = 0;
        if (defender->characterId() == hitStepCharacter15)
            defender->mavikTimer = 0;
    }
    if (x.shot)
        hitStepArmCharacter7(attacker);

    // Stops at 255 instead of wrapping to 0; after a wrap, the test for the first hit of the step
    // further down would match again and reset the combo.
    if (target.hitsThisStep != 255)
        ++target.hitsThisStep;

    // A target that takes no hit-stop frees the attacker as well. In the partner case below, the
    // attacker's pendingHitStop is left at whatever it held before.
    if (!target.takesHitStop) {
        owner.pendingHitStop = target.pendingHitStop = 0.0f;
    } else {
        target.pendingHitStop = attack.hitStop;
        // An attacker hitting a called partner does not stop.
        if (!(attacker && defender && hitStepIsPartner(defender) && !hitStepIsPartner(attacker)))
            owner.pendingHitStop = attack.hitStop;
    }

    target.contactCentre = attack.centre;
    target.hitPosition = midpointHitPosition(attack, 1.0f, hurt);

    const bool counter = special.anyCounter();
    if (attacker) {
        hitStepConvertKind(attack.groundHitKind, attack, counter);
        hitStepConvertKind(attack.airHitKind, attack, counter);
    }

    // Only a fighter's own attack is scaled, not its shots. It comes after the conversion, so the
    // charge kinds are final, and after the hit-stop above, which a full charge replaces with 20
    // or 30 frames.
    if (x.fighter && hitStepIsMain(defender))
        hitStepApplyCharge(attack, *x.fighter, *defender, owner);

    // Stage collision runs before the airborne test, so the choice between air and ground values
    // uses the contact state it leaves behind.
    LCharacter::applyStageCollision(&target);
    Vec3 direction;
    if (hitStepAirborne(target)) {
        target.resultKind = attack.airHitKind;
        target.hitKnockSpeed = attack.airKnockSpeed;
        target.stunFrames = attack.airStun;
        direction = attack.airDirection;
    } else {
        target.resultKind = attack.groundHitKind;
        if (hitStepGroundKindTakesAirValues(attack.groundHitKind)) {
            target.hitKnockSpeed = attack.airKnockSpeed;
            target.stunFrames = attack.airStun;
            direction = attack.airDirection;
        } else {
            target.hitKnockSpeed = attack.groundKnockSpeed;
            target.stunFrames = attack.groundStun;
            direction = attack.groundDirection;
        }
    }
    // The start scale is fixed only while no combo is running. A partner's hit starts at 60; any
    // other uses the scale of the record, which action 34 has set to 60 as well.
    if (defender && defender->comboCounter == 0)
        target.comboStartScale = hitStepIsPartner(attacker) ? 60 : attack.comboStartScale;
    setHitVector(target, 0, direction);
    target.hitType = attack.hitType;
    target.attackerOnRight = owner.position.x > target.position.x ? 1 : 0;

    std::int32_t damage = collisionDamageVariance(attack.damage);
    std::int32_t limitDamage = damage;
    std::int32_t displayKind = 0;
    // The factor of 1.2 applies once even when the hit is both critical and a counter, and the
    // fraction is dropped: 101 becomes 121. The counter takes precedence for the effect and the
    // display kind.
    if (special.critical || counter) {
        const bool facingLeft = owner.position.x > target.position.x;
        spawnEffectAt(counter ? hitStepCounterEffect : hitStepCriticalEffect, 0, 0,
                      target.hitPosition, facingLeft ? 1 : 0, 0, 0.0f);
        damage = static_cast<std::int32_t>(static_cast<float>(damage) * 1.2f);
        limitDamage = static_cast<std::int32_t>(static_cast<float>(limitDamage) * 1.2f);
        displayKind = counter ? hitStepCounterDisplayKind : hitStepCriticalDisplayKind;
    } else {
        displayKind = defender && defender->side == 0 ? 1 : 0;
    }

    target.hitAttribute = attack.attribute;
    target.hitBoxKind = attack.boxKind;
    target.hitStrength = attack.strength;
    target.hitActionId = static_cast<std::int16_t>(attack.ownerActionId);
    target.hitAttackSerial = attack.ownerAttackSerial;

    const std::uint16_t partnerAction = static_cast<std::uint16_t>(target.hitActionId);
    // Action 307 leaves an airborne defender with kind 0 and gives a grounded one kind 3, unless
    // it already has 2 or 3.
    if (partnerAction == 307) {
        if (defender) {
            if (hitStepAirborne(*defender))
                target.resultKind = 0;
            else if (target.resultKind != 2 && target.resultKind != 3)
                target.resultKind = 3;
        }
    } else if (partnerAction == 306 || partnerAction == 310) {
        // Actions 306 and 310 deal no damage. Where they would give kind 1 they give kind 10,
        // which also makes the target refuse further hits in this step.
        damage = limitDamage = 0;
        if (defender) {
            if (hitStepAirborne(*defender)) {
                if (target.resultKind == 1)
                    target.resultKind = 10;
            } else if (target.resultKind != 2 && target.resultKind != 3) {
                target.resultKind = target.resultKind == 1 ? 10 : 3;
            }
        }
    }

    // hitsThisStep was raised above, so 1 means this is the first landed hit of the step and later
    // pairs keep what it sets. The reset has to come before the damage is added to comboDamage, or
    // the old combo's total would carry over.
    if (defender && !defender->isInDownState() && target.hitsThisStep == 1) {
        std::fill(std::begin(defender->comboUsedMoves), std::end(defender->comboUsedMoves), 0u);
        defender->comboLastAction = 0;
        defender->comboLastSerial = 0;
        defender->comboNextScale = target.comboStartScale;
        defender->comboScale = 100;
        std::fill(std::begin(defender->partnerAttackMarks), std::end(defender->partnerAttackMarks),
                  std::uint8_t{0});
        defender->lastHitDamage = 0;
        defender->comboDamage = 0;
    }

    fighterComputeHitDamage(attacker, defender, displayKind, damage, limitDamage,
                            target.hitsThisStep);
    fighterSpawnHitSpark(attacker, defender);

    if (defender) {
        // Stored before the training limit below, so the last-hit and combo figures show the full
        // damage even when less is taken from the hit points.
        defender->lastHitDamage = hitStepHeldDamage(damage);
        defender->comboDamage =
            hitStepHeldDamage(static_cast<std::int64_t>(defender->comboDamage) + damage);
        // The keep-alive counts the damage earlier pairs of this step already gave, and never
        // turns damage into healing.
        if (battlePlayType() == hitStepTrainingPlayType &&
            battleTrainingKeepsAlive(defender->side)) {
            // With 100 hit points and 30 already collected, 70 remain; a limitDamage of 70 would
            // leave 0, so both values become 69. With nothing remaining, the maximum gives 0.
            const std::int32_t remaining =
                static_cast<std::int32_t>(defender->hp) - static_cast<std::int32_t>(target.damage);
            if (remaining - limitDamage <= 1)
                damage = limitDamage = std::max(remaining - 1, 0);
        }
    }

    addSaturated16(target.damage, damage);
    addSaturated16(target.limitDamage, limitDamage);

    // Uses the total of the step including this hit, so it must follow the additions above. An
    // airborne defender with no hit points left falls with kind 1 unless the attack's air kind has
    // its own finish; this also overrides the kinds set for actions 306, 307 and 310.
    if (defender && hitStepAirborne(*defender) &&
        static_cast<std::int32_t>(defender->hp) - target.limitDamage <= 0 &&
        !hitStepAirKindKeepsFinish(attack.airHitKind)) {
        target.resultKind = 1;
        target.hitKnockSpeed = 1.0f;
        target.stunFrames = 10;
    }

    // Three tenths of the collected damage: 1000 gives 300. The full amounts apply without a
    // defender or below a combo count of 2. From 2 on they shrink with the combo scale, so a
    // gaugeGain of 100 at scale 80 adds 80.
    const std::int32_t damageGauge = 3 * static_cast<std::int32_t>(target.damage) / 10;
    if (!defender || defender->comboCounter < 2) {
        addSaturated16(target.gaugeGain, attack.gaugeGain);
        addSaturated16(target.damageGaugeGain, damageGauge);
    } else {
        const float scale = static_cast<float>(defender->comboScale);
        addSaturated16(
            target.gaugeGain,
            static_cast<std::int32_t>(scale / 100.0f * static_cast<float>(attack.gaugeGain)));
        addSaturated16(target.damageGaugeGain,
                       static_cast<std::int32_t>(static_cast<float>(damageGauge) * scale / 100.0f));
    }

    // Comes last because a partner's reaction replaces the kinds, speed and stun chosen above. It
    // is thrown the way the attacker faces, x -0.7 for one facing left, and turned to face the
    // opposite way. The collected damage stays, and the attacker gains twice the record's
    // gaugeGain at once.
    if (hitStepIsPartner(defender)) {
        defender->throwHoldFlags &= static_cast<std::uint8_t>(~LCharacter::PUSHABLE);
        target.resultKind = 29;
        target.hitKnockSpeed = 1.0f;
        target.stunFrames = 10;
        if (attacker) {
            const bool attackerLeft = (attacker->facingFlags & LCharacter::FACING_LEFT) != 0;
            if (attackerLeft)
                defender->facingFlags &= static_cast<std::uint8_t>(~LCharacter::FACING_LEFT);
            else
                defender->facingFlags |= LCharacter::FACING_LEFT;
            target.hitDirection = Vec3{attackerLeft ? -0.7f : 0.7f, 0.6f, 0.0f};
            fighterAddGauge1(*attacker, 2 * static_cast<std::int32_t>(attack.gaugeGain));
        }
    }
}

} // namespace

// Called with a different pass for each run. Pass 1 is the one in which shots may touch the bodies
// of other shots; other pairs follow the same rules in both runs, held back by the mask bits
// already cleared.
void collisionHitStep(CollisionPassContext& ctx, std::int32_t pass) {
    // The collected-shot index lives for one run.
    std::int32_t collected = 0;
    for (std::int32_t i = 0; i < ctx.attackCount; ++i) {
        HitBoxRecord& attack = ctx.attacks[i];
        if (attack.boxKind == 2 || attack.boxKind == 7)
            continue;
        const CollisionOwner x = collisionOwnerOf(ctx, CollisionRegistry::ATTACK, i);
        if (!x.valid)
            continue;
        const bool collects = x.fighter && x.fighter->characterId() == hitStepCharacter15;
        // Shot bodies are only collected by character 15 and only touched by a shot in the
        // second run; for any other attack the walk leaves them out.
        const bool meetsShotBodies = collects || (pass == 1 && x.shot);
        // The skip set only saves work: without it, shot bodies would still be turned away by the
        // meetsShotBodies test inside. The two have to agree, because a body skipped here never
        // reaches that test.
        collisionForEachCandidate(
            ctx, CollisionRegistry::HURT, i, 0,
            [&](std::int32_t j) {
                const BodyBoxRecord& hurt = ctx.hurts[j];
                if (hurt.owner == attack.owner)
                    return;
                // Cheap tests before the hurt record's owner is resolved: outside the shot bodies a
                // pair needs the mask bit; a shot body is only collected by character 15 and only
                // touched by a shot in the second run, and both need the boxes to overlap.
                if (hurt.flags & BODY_BOX_SHOT) {
                    if (!meetsShotBodies || boxesSeparated(attack, hurt))
                        return;
                } else if (!testObjectBit(x.hit->hitMask, objectSlotOfHandle(hurt.owner))) {
                    // The mask is read anew for each candidate, so once a pair has cleared the
                    // bit, the target's remaining hurt boxes drop out here without their owner
                    // being resolved.
                    return;
                }
                const CollisionOwner y = collisionOwnerOf(ctx, CollisionRegistry::HURT, j);
                if (!y.valid)
                    return;
                hitStepPair(attack, x, hurt, y, pass, collected);
            },
            meetsShotBodies ? nullptr : &ctx.shotBodies);
    }
}
