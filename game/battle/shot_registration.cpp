// A shot's boxes into the collision world: its attack boxes as attack records carrying the
// owner's action and serial, its body boxes as hurt records marked as a shot's.
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// A z extent of exactly 0 is replaced by the default depth; any other value, however small, passes
// unchanged.
float shotHalfDepth(float halfZ) {
    return halfZ == 0.0f ? LShot::DEFAULT_HALF_DEPTH : halfZ;
}

// Sets every bit of every mask word. The mask belongs to the shot and not to a record, so the
// refill outlasts this step.
void shotFillHitMask(LHit& hit) {
    for (std::uint32_t& word : hit.hitMask.words)
        word = 0xFFFFFFFFu;
}

// Every registration of a shot's boxes is this one with other rules (ShotBoxRules).
void shotRegisterGroups(LShot& shot, const ShotBoxRules& rules) {
    const FrameBoxGroup& attackGroup = shot.frameBoxes.groups[BOX_GROUP_ATTACK];
    // The count is cut to FRAME_BOX_CAPACITY so the loop can't read past the boxes. With
    // attackBoxes off it is 0, and then the hit mask isn't refilled either.
    const int attackCount = !rules.attackBoxes ? 0
                            : attackGroup.count < FRAME_BOX_CAPACITY ? attackGroup.count
                                                                     : FRAME_BOX_CAPACITY;
    // A rule's attack replaces the shot's own for the copied fields and angles; the hurt layers
    // below still come from shot.attack.
    const AttackRecord& attack = rules.attack ? *rules.attack : shot.attack;
    for (int i = 0; i < attackCount; ++i) {
        const FrameBox& box = attackGroup.boxes[i];
        HitBoxRecord record;
        initHitBoxRecord(record);
        record.owner = shot.handle;
        // Frame boxes are relative to the shot. With attackLift 2 and lift 3, attack boxes move by
        // 5 on y and body boxes by 3.
        record.centre = Vec3{box.centre[0] + shot.position.x,
                             box.centre[1] + shot.position.y + rules.attackLift + rules.lift,
                             box.centre[2] + shot.position.z};
        record.halfExtents =
            Vec3{box.halfExtents[0], box.halfExtents[1], shotHalfDepth(box.halfExtents[2])};
        copyAttackFields(record, attack);
        setAttackAngles(record, attack.angleA, attack.angleB);
        // Runs after the calls that fill the record, so it flips what they left there. Only the x
        // directions turn, not the box centres.
        if (rules.mirrored) {
            record.groundDirection.x = -record.groundDirection.x;
            record.airDirection.x = -record.airDirection.x;
        }
        record.ownerActionId = shot.ownerActionId;
        record.ownerAttackSerial = static_cast<std::int16_t>(shot.ownerAttackSerial);
        if (rules.refillsHitMask)
            shotFillHitMask(shot);
        appendAttackRecord(record);
    }
    const FrameBoxGroup& bodyGroup = shot.frameBoxes.groups[BOX_GROUP_HURT];
    // A replacement bodyBox stands in for the whole group, so one box is registered even when the
    // group is empty.
    const FrameBox* bodyBoxes = rules.bodyBox ? rules.bodyBox : bodyGroup.boxes;
    const int bodyCount = rules.bodyBox                          ? 1
                          : bodyGroup.count < FRAME_BOX_CAPACITY ? bodyGroup.count
                                                                 : FRAME_BOX_CAPACITY;
    for (int i = 0; i < bodyCount; ++i) {
        const FrameBox& box = bodyBoxes[i];
        BodyBoxRecord record;
        record.owner = shot.handle;
        record.centre = Vec3{box.centre[0] + shot.position.x,
                             box.centre[1] + shot.position.y + rules.lift,
                             box.centre[2] + shot.position.z};
        record.halfExtents =
            Vec3{box.halfExtents[0], box.halfExtents[1], shotHalfDepth(box.halfExtents[2])};
        record.flags = static_cast<std::uint8_t>(shot.attack.hurtLayers | BODY_BOX_SHOT);
        appendHurtRecord(record);
    }
    // The counters a fighter's registration clears: this step's results start from zero.
    shot.hitsThisStep = 0;
    shot.damage = 0;
    shot.limitDamage = 0;
    shot.throwDamage = 0;
    shot.throwLimitDamage = 0;
    shot.gaugeGain = 0;
    shot.damageGaugeGain = 0;
    shot.hitActionId = 0;
    shot.hitAttackSerial = 0;
    shot.confirmedThisStep = 0;
}

} // namespace

void LShot::registerBoxes(LShot* shot) {
    // With no hits left nothing is registered and the step counters keep their values, since
    // shotRegisterGroups clears them last.
    if (!shot || shot->hitsLeft == 0)
        return;
    ShotBoxRules rules;
    rules.mirrored = shot->facingLeft != 0;
    // Below 0 the pause after the last hit is over: the targets may be hit again.
    rules.refillsHitMask = shot->pendingHitStop < 0.0f;
    shotRegisterGroups(*shot, rules);
}

// The owner decides here: its facing mirrors the directions, and a missing or dead owner stops the
// registration. hitsLeft isn't consulted.
void LShot::registerBoxesFromCharacter(LShot* shot) {
    if (!shot)
        return;
    const LCharacter* owner = asCharacter(objectFromHandle(shot->ownerHandle));
    if (!owner || owner->isDead())
        return;
    ShotBoxRules rules;
    rules.mirrored = (owner->facingFlags & LCharacter::FACING_LEFT) != 0;
    rules.refillsHitMask = shot->attack.newAttack != 0;
    shotRegisterGroups(*shot, rules);
}

void LShot::registerBoxesWith(LShot* shot, const ShotBoxRules& rules) {
    if (shot)
        shotRegisterGroups(*shot, rules);
}
