// Pimsy's specials, frame by frame, and what her captures and reflectors share. The icicle corn
// drops its corn (or the EX's three) ahead of her; the reflector slides, shakes the camera once
// on contact and sends a taken-over shot back; the capture special seals the fighter its throw
// boxes caught in a bubble, bursts it with a hidden shot and launches the fighter, letting go the
// moment the fighter is no longer hers.
#include <bit>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/pimsy/pimsy_moves.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

std::uint8_t pimsyVariantIndex(const LCharacter& fighter) {
    return fighter.strengthVariant < PIMSY_VARIANT_COUNT ? fighter.strengthVariant
                                                         : UNIT_EX_VARIANT;
}

const ShotParamRecord& pimsyEntry(std::int32_t entry) {
    return pimsyShotParams[static_cast<std::size_t>(entry)].record;
}

// The corn (the EX's three aimed at her opponent, from the second records) above the point
// the strength names; the falling sweet's data comes from the corn's own spawner.
void pimsyDropIcicleCorn(LCharacter& fighter) {
    fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
    const bool ex = fighter.strengthVariant == UNIT_EX_VARIANT;
    const float ahead = PIMSY_ICICLE_DISTANCES[pimsyVariantIndex(fighter)];
    ShotSpawnRequest request;
    request.shotId = ex ? PIMSY_SHOT_ICICLE_CORN_EX : PIMSY_SHOT_ICICLE_CORN;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facingLeft(fighter) ? 1 : 0;
    request.position = unitPointAhead(fighter, Vec3{ahead, PIMSY_ICICLE_HEIGHT, 0.0f});
    if (ex) {
        request.shotParam = static_cast<std::int32_t>(fighter.opponentHandle);
        request.altTable = 1;
    }
    spawnShot(&request);
}

// The catch of the reach: the opponent's partner calls refused, the victim on the ground held in
// action 282 inside the bubble that follows it; the sealing follows whether or not the caught
// handle still names a fighter.
void pimsyCaptureCatch(LCharacter& fighter) {
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    if (LCharacter* victim = pimsyVictim(fighter)) {
        victim->position.y = 0.0f;
        victim->enterAction282(PIMSY_CAPTURE_HOLD_FRAMES);
        pimsyEffect(fighter, PIMSY_EFFECT_BURST, victim->position);
        fighter.ownedEffectList[PIMSY_BUBBLE_SLOT] =
            pimsyFollowingEffect(fighter, PIMSY_EFFECT_CAPTURE_BUBBLE, *victim);
    }
    fighter.actionStep = PIMSY_CAPTURE_STEP_SEAL;
    fighter.motionId = PIMSY_MOTION_CAPTURE_SEAL;
    fighter.actionFrame = -1;
    fighter.holdOpponent();
}

void pimsyCaptureReach(LCharacter& fighter) {
    if (fighter.actionWords[PIMSY_W3] == 0 && pimsyFrame(fighter) == PIMSY_CAPTURE_REACH_FRAME) {
        fighter.actionWords[PIMSY_W3] = 1;
        pimsyEffect(
            fighter, PIMSY_EFFECT_REACH,
            unitPointAhead(fighter, Vec3{PIMSY_CAPTURE_REACH[pimsyVariantIndex(fighter)], 0, 0}));
        playSe(PIMSY_SOUND_CAPTURE_REACH, false);
    }
    if (fighter.throwTarget != 0) {
        pimsyCaptureCatch(fighter);
    } else if (motionEnded(fighter)) {
        fighter.actionStep = PIMSY_CAPTURE_STEP_MISSED;
        fighter.motionId = PIMSY_MOTION_CAPTURE_MISSED;
    }
}

// From actionFrame 49, on every frame the victim is still hers: the bubble bursts and the burst's
// hidden shot is built, spawned the first time only; from 50 she launches the victim and moves on
// whether or not it is still there.
void pimsyCaptureBurst(LCharacter& fighter) {
    unitHold(fighter);
    if (fighter.actionFrame < PIMSY_CAPTURE_BURST_FRAME)
        return;
    const std::int32_t entry = PIMSY_CAPTURE_BURST_ENTRIES[pimsyVariantIndex(fighter)];
    if (LCharacter* victim = pimsyVictim(fighter)) {
        pimsyBurstBubble(fighter);
        if (fighter.actionWords[PIMSY_W4] == 0) {
            fighter.actionWords[PIMSY_W4] = 1;
            pimsySpawnHiddenShot(fighter, entry,
                                 pimsyVictimPoint(*victim, PIMSY_BURST_HEIGHT_SHARE));
            playSe(PIMSY_SOUND_BURST, false);
        }
        if (fighter.actionFrame >= PIMSY_CAPTURE_LAUNCH_FRAME)
            pimsyLaunchVictim(fighter, *victim, entry);
    }
    if (fighter.actionFrame >= PIMSY_CAPTURE_LAUNCH_FRAME)
        fighter.actionStep = PIMSY_CAPTURE_STEP_AFTER;
}

// While the victim is sealed or about to burst it must still be hers, in action 282: a victim
// gone, knocked into another reaction or launched elsewhere ends the hold.
void pimsyCaptureCheckVictim(LCharacter& fighter) {
    const std::uint8_t step = fighter.actionStep;
    if (step <= PIMSY_CAPTURE_STEP_MISSED || step >= PIMSY_CAPTURE_STEP_AFTER)
        return;
    const LCharacter* victim = pimsyVictim(fighter);
    if (victim && victim->actionId == PIMSY_ACTION_HELD)
        return;
    pimsyBurstBubble(fighter);
    fighter.actionStep = PIMSY_CAPTURE_STEP_RECOVER;
}

} // namespace

std::uint32_t pimsyEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = at;
    request.facingLeft = facingLeft(fighter) ? 1 : 0;
    return spawnEffect(request);
}

std::uint32_t pimsyFollowingEffect(const LCharacter& fighter, std::int32_t effectId,
                                   const LCharacter& followed) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = followed.position;
    request.facingLeft = facingLeft(fighter) ? 1 : 0;
    request.attachHandle = followed.handle;
    request.followMode = 1;
    request.followLocator = 1;
    return spawnEffect(request);
}

LCharacter* pimsyVictim(const LCharacter& fighter) {
    return fighter.throwTarget != 0 ? liveFighterOf(fighter.throwTarget) : nullptr;
}

Vec3 pimsyVictimPoint(const LCharacter& victim, float heightShare) {
    Vec3 at = victim.position;
    at.y += heightShare * movementRecord(victim).height;
    return at;
}

void pimsyBurstBubble(LCharacter& fighter) {
    LEffect* bubble = fighter.ownedEffect(PIMSY_BUBBLE_SLOT);
    if (!bubble)
        return;
    pimsyEffect(fighter, PIMSY_EFFECT_BURST, bubble->position);
    bubble->startFadeOut(0);
}

void pimsyLaunchVictim(const LCharacter& fighter, LCharacter& victim, std::int32_t entry) {
    const AttackRecord& attack = pimsyEntry(entry).attack;
    HitBoxRecord direction;
    initHitBoxRecord(direction);
    setAttackAngles(direction, attack.angleA, attack.angleB);
    victim.enterAction289(attack.airStun, towardFacing(fighter, direction.airDirection.x),
                          direction.airDirection.y, attack.airKnockSpeed);
}

std::uint32_t pimsySpawnHiddenShot(const LCharacter& fighter, std::int32_t entry, const Vec3& at) {
    const ShotParamRecord& record = pimsyEntry(entry);
    ShotSpawnRequest request;
    request.shotId = PIMSY_SHOT_HIDDEN;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facingLeft(fighter) ? 1 : 0;
    request.position = at;
    copyShotSingleBox(request, ShotParamSingleBox{record.attack, record.boxes[0]},
                      request.facingLeft != 0);
    request.spawnerParam = PIMSY_HIDDEN_SHOT_FRAMES;
    request.keepOwner = 1;
    request.reflectable = 0;
    return spawnShot(&request);
}

void pimsyAnswerReflectedShot(LCharacter& fighter, float speed, std::int32_t entry, float angle) {
    if (!shotReflected(fighter))
        return;
    fighter.eventFlags &= static_cast<std::uint8_t>(~LCharacter::EVENT_REFLECTED_SHOT);
    pimsyEffect(fighter, PIMSY_EFFECT_REFLECT,
                unitPointAhead(fighter, PIMSY_REFLECT_EFFECT_OFFSET));
    ShotSpawnRequest request;
    request.shotId = PIMSY_SHOT_REFLECTED;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facingLeft(fighter) ? 1 : 0;
    request.position = unitPointAhead(fighter, PIMSY_REFLECT_SHOT_OFFSET);
    request.speed = speed;
    request.maxSpeed = speed;
    request.angle = angle;
    copyShotParams(request, pimsyEntry(entry), request.facingLeft != 0);
    spawnShot(&request);
    playSe(PIMSY_SOUND_REFLECT, false);
}

void pimsySpawnIceOnIce(LCharacter& fighter, bool keepOwner) {
    fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
    const ShotParamRecord& record = pimsyEntry(PIMSY_ICE_ON_ICE_ENTRY);
    ShotSpawnRequest request;
    request.shotId = PIMSY_SHOT_ICE_ON_ICE;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facingLeft(fighter) ? 1 : 0;
    request.position = unitPointAhead(fighter, PIMSY_ICE_ON_ICE_OFFSET);
    copyShotSingleBox(request, ShotParamSingleBox{record.attack, record.boxes[0]},
                      request.facingLeft != 0);
    request.keepOwner = keepOwner ? 1 : 0;
    request.reflectable = 0;
    spawnShot(&request);
}

void pimsyMoveIcicleCorn(LCharacter& fighter) {
    if (pimsyOnStartStep(fighter))
        return;
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (pimsyFrame(fighter) == PIMSY_ICICLE_FIRE_FRAME)
        pimsyDropIcicleCorn(fighter);
    pimsyStandAtMotionEnd(fighter);
}

void pimsyMoveReflector(LCharacter& fighter) {
    if (pimsyOnStartStep(fighter))
        return;
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    const PimsyReflectorRow& row = PIMSY_REFLECTOR_ROWS[pimsyVariantIndex(fighter)];
    if (pimsyFrameIn(fighter, row.slide.first, row.slide.last))
        fighter.velocity.x = unitSlideStep(fighter, fighter.velocity.x,
                                           std::bit_cast<float>(fighter.actionWords[PIMSY_W3]));
    if (fighter.actionWords[PIMSY_W5] == 0 && fighter.damagedTarget != 0 &&
        pimsyFrameIn(fighter, row.shakeWindow.first, row.shakeWindow.last)) {
        fighter.actionWords[PIMSY_W5] = 1;
        unitCameraShake(row.shake, row.shakeDecay);
    }
    const bool level = pimsyFrameIn(fighter, row.levelFrame, row.levelFrame + 1);
    pimsyAnswerReflectedShot(fighter, row.shotSpeed, row.entry,
                             level ? 0.0f : PIMSY_REFLECTOR_CLIMB);
    pimsyStandAtMotionEnd(fighter);
}

void pimsyMoveCapture(LCharacter& fighter) {
    if (pimsyOnStartStep(fighter))
        return;
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    switch (fighter.actionStep) {
    case PIMSY_CAPTURE_STEP_REACH:
        pimsyCaptureReach(fighter);
        break;
    case PIMSY_CAPTURE_STEP_SEAL:
        unitHold(fighter);
        if (motionEnded(fighter)) {
            fighter.actionStep = PIMSY_CAPTURE_STEP_BURST;
            fighter.motionId = PIMSY_MOTION_CAPTURE_BURST;
            fighter.actionFrame = -1;
        }
        break;
    case PIMSY_CAPTURE_STEP_BURST:
        pimsyCaptureBurst(fighter);
        break;
    case PIMSY_CAPTURE_STEP_AFTER:
        if (fighter.actionFrame >= PIMSY_CAPTURE_RECOVER_FRAMES[pimsyVariantIndex(fighter)]) {
            fighter.actionStep = PIMSY_CAPTURE_STEP_RECOVER;
            fighter.motionId = PIMSY_MOTION_CAPTURE_RECOVER;
        }
        break;
    default:
        pimsyStandAtMotionEnd(fighter);
        break;
    }
    pimsyCaptureCheckVictim(fighter);
}
