// The shot kinds' box registrations: the plain registration under other rules, and the kinds'
// own attack box.
#include "game/characters/shots/box_registrations.h"

#include "game/battle/collision_world.h"
#include "game/battle/shot.h"

namespace {

ShotBoxRules plainRules(const LShot& shot) {
    ShotBoxRules rules;
    rules.mirrored = shot.facingLeft != 0;
    // A pause of exactly 0 does not count here: only a pendingHitStop below 0 refills the mask, so
    // 0.0 and 3.0 both leave it alone.
    rules.refillsHitMask = shot.pendingHitStop < 0.0f;
    return rules;
}

ShotBoxRules rehitRules(const LShot& shot) {
    ShotBoxRules rules = plainRules(shot);
    // Widens the plain test by the value 0: at 0.0 this gives true where plainRules gives false,
    // and above 0 both give false.
    rules.refillsHitMask = shot.pendingHitStop <= 0.0f;
    return rules;
}

const FrameBox& firstAttackBox(const LShot& shot) {
    return shot.frameBoxes.groups[BOX_GROUP_ATTACK].boxes[0];
}

// Built as a new box, so the frame's own box 0 stays unchanged. A half height of 0.4 becomes 2 *
// 0.4 + 0.05 = 0.85.
FrameBox waveBodyBox(const LShot& shot) {
    const FrameBox& box = firstAttackBox(shot);
    return FrameBox{{box.centre[0], box.centre[1], box.centre[2]},
                    {box.halfExtents[0], 2.0f * box.halfExtents[1] + SHOT_BODY_EXTRA_HALF_HEIGHT,
                     SHOT_BODY_HALF_DEPTH}};
}

// Both limits are exclusive: levels 9 and -9 give 0, 10 gives -0.3 and -10 gives 0.3.
float levelLift(const LShot& shot) {
    const std::int16_t level = shot.spawnerValue16(0);
    return level > SHOT_LEVEL_SHIFT_LIMIT    ? -SHOT_LEVEL_SHIFT
           : level < -SHOT_LEVEL_SHIFT_LIMIT ? SHOT_LEVEL_SHIFT
                                             : 0.0f;
}

void levelShiftRegistration(LShot* shot, bool fire) {
    if (!shot || shot->hitsLeft == 0)
        return;
    // The rules below hold the addresses of body and attack, so both locals must outlive the
    // registerBoxesWith call.
    const FrameBox body = waveBodyBox(*shot);
    // A copy, so zeroing the reactions for the last hit leaves the shot's own attack record
    // intact.
    AttackRecord attack = shot->attack;
    if (fire && shot->hitsLeft == 1) {
        attack.groundReaction = 0;
        attack.airReaction = 0;
    }
    ShotBoxRules rules = plainRules(*shot);
    rules.bodyBox = &body;
    rules.lift = levelLift(*shot);
    rules.attack = &attack;
    LShot::registerBoxesWith(shot, rules);
}

} // namespace

void registerBoxesRehit(LShot* shot) {
    if (shot && shot->hitsLeft != 0)
        LShot::registerBoxesWith(shot, rehitRules(*shot));
}

void registerBoxesWithBody(LShot* shot) {
    if (!shot || shot->hitsLeft == 0)
        return;
    const FrameBox body = waveBodyBox(*shot);
    ShotBoxRules rules = plainRules(*shot);
    rules.bodyBox = &body;
    LShot::registerBoxesWith(shot, rules);
}

void registerBoxesWithBodyEx(LShot* shot) {
    if (!shot || shot->hitsLeft == 0)
        return;
    const FrameBox body = waveBodyBox(*shot);
    AttackRecord attack = shot->attack;
    // With 3 hits left the attribute stays; with 2 or 1 it goes in as 0, in the copy only.
    if (shot->hitsLeft <= 2)
        attack.hitAttribute = 0;
    ShotBoxRules rules = plainRules(*shot);
    rules.bodyBox = &body;
    rules.attack = &attack;
    LShot::registerBoxesWith(shot, rules);
}

void registerBoxesFallOffset(LShot* shot) {
    if (!shot || shot->hitsLeft == 0)
        return;
    ShotBoxRules rules = rehitRules(*shot);
    // This sets attackLift, not the lift that levelShiftRegistration uses for its shift.
    rules.attackLift = shot->spawnerFloat(0);
    LShot::registerBoxesWith(shot, rules);
}

void registerBoxesLevelShift(LShot* shot) {
    levelShiftRegistration(shot, false);
}

void registerBoxesLevelShiftFire(LShot* shot) {
    levelShiftRegistration(shot, true);
}

void registerBodyBoxOnly(LShot* shot) {
    if (!shot)
        return;
    const FrameBox& box = firstAttackBox(*shot);
    float halfHeight = 2.0f * box.halfExtents[1];
    // A box half height of 0.6 gives 1.2, or 0.8 after the division.
    if (shot->spawnerValue32(0) == 0)
        halfHeight /= SHOT_LOW_BODY_DIVISOR;
    // The centre is zero rather than box 0's own, so only the box's size is taken over.
    const FrameBox body{{0.0f, 0.0f, 0.0f}, {box.halfExtents[0], halfHeight, SHOT_BODY_HALF_DEPTH}};
    ShotBoxRules rules = plainRules(*shot);
    rules.attackBoxes = false;
    rules.bodyBox = &body;
    LShot::registerBoxesWith(shot, rules);
}

void registerOwnAttackBox(LShot& shot, const Vec3& centre, const Vec3& halfExtents,
                          const AttackRecord& attack) {
    // Refilled before the capacity check, so the mask is reset even when no record can be added.
    for (std::uint32_t& word : shot.hitMask.words)
        word = 0xFFFFFFFFu;
    std::int32_t count = 0;
    currentAttackRecords(count);
    if (count >= COLLISION_REGISTRY_CAPACITY)
        return;
    HitBoxRecord record;
    initHitBoxRecord(record);
    record.owner = shot.handle;
    record.centre = centre;
    // Only an exact 0 selects the default depth; other values pass through.
    record.halfExtents = Vec3{halfExtents.x, halfExtents.y,
                              halfExtents.z == 0.0f ? LShot::DEFAULT_HALF_DEPTH : halfExtents.z};
    copyAttackFields(record, attack);
    setAttackAngles(record, attack.angleA, attack.angleB);
    // The flip must follow setAttackAngles, since it negates the directions already in the record.
    // It goes by knockDirection, not facingLeft, and an x of 0 stays unmirrored.
    if (shot.knockDirection.x < 0.0f) {
        record.groundDirection.x = -record.groundDirection.x;
        record.airDirection.x = -record.airDirection.x;
    }
    record.ownerActionId = shot.ownerActionId;
    record.ownerAttackSerial = static_cast<std::int16_t>(shot.ownerAttackSerial);
    appendAttackRecord(record);
}
