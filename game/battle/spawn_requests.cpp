/*
 * Brings a shot request to its defaults and copies one whole. The constructor clears the three
 * fields that reset leaves alone and then runs reset, so a new request and a reused one differ
 * only in those three.
 */
#include "game/battle/spawn_requests.h"

ShotSpawnRequest::ShotSpawnRequest() {
    // A reused request carries these three over, so set them again when the owner changes.
    ownerHandle = 0;
    shotParam = 0;
    actionOwnerHandle = 0;
    reset();
}

void ShotSpawnRequest::reset() {
    shotId = 0;
    facingLeft = 0;
    position = {};
    scaleX = 1.0f;
    scaleY = 1.0f;
    angle = 0.0f;
    speed = 0.1f;
    maxSpeed = 0.1f;
    acceleration = 0.0f;
    // At the default speed of 0.1 per frame this is 120 frames of flight.
    range = 12.0f;
    // Every byte the defaults do not name is 0, the unread bytes 3 to 5, newAttack and both
    // knock angles included, so nothing left from an earlier use reaches a new shot.
    attack = AttackRecord{};
    // The named defaults must follow the whole-record assignment above, which would wipe them.
    attack.hitLayers = SHOT_REQUEST_HIT_LAYERS;
    attack.hurtLayers = SHOT_REQUEST_HURT_LAYERS;
    attack.hitStop = SHOT_REQUEST_HIT_STOP;
    attack.groundKnockSpeed = SHOT_REQUEST_KNOCK_SPEED;
    attack.guardPushSpeed = SHOT_REQUEST_KNOCK_SPEED;
    attack.airKnockSpeed = SHOT_REQUEST_KNOCK_SPEED;
    attack.groundStun = SHOT_REQUEST_STUN;
    attack.guardStun = SHOT_REQUEST_STUN;
    attack.airStun = SHOT_REQUEST_STUN;
    attack.damage = SHOT_REQUEST_DAMAGE;
    attack.altDamage = SHOT_REQUEST_DAMAGE;
    attack.gaugeGain = SHOT_REQUEST_GAUGE_GAIN;
    attack.extra = SHOT_REQUEST_EXTRA;
    attack.comboStartScale = SHOT_REQUEST_COMBO_START_SCALE;
    attack.hitType = SHOT_REQUEST_HIT_TYPE;
    boxCount = 1;
    // Fills the uncounted boxes too, so raising boxCount without filling them yields cubes 0.1
    // wide rather than leftovers.
    for (FrameBox& box : boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            box.centre[axis] = 0.0f;
            box.halfExtents[axis] = SHOT_REQUEST_BOX_HALF_EXTENT;
        }
    }
    hits = 1;
    sceneEffectId = 0;
    endEffectId = 0;
    trailEffectId = 0;
    launchEffectId = 0;
    reflectable = 0;
    breaksOnClash = 0;
    cpuIgnores = 0;
    spawnerParam = 0;
    spawnerParam2 = 0;
    keepOwner = 0;
    altTable = 0;
}

void ShotSpawnRequest::copy(ShotSpawnRequest& destination, const ShotSpawnRequest& source) {
    destination = source;
}
