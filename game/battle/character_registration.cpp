// A fighter's boxes into the collision world, once per step from its frame-data step: attack
// boxes (numbering a new attack), guard boxes, and its hurt, throw-hurt and push boxes.
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"

namespace {

// Turns the boxes of a fighter's frame data into world-space records for the collision pass.
// registerBoxes drives it: attack boxes first, then guard boxes, then the body boxes unless a hit
// flag holds them back, and last the fighter's results go back to zero. Of the box helpers only
// the attack one writes to the fighter, because a new attack refills its hit mask and may renumber
// it.
constexpr float REGISTRATION_ATTACK_HALF_DEPTH = 10.0f;
constexpr float REGISTRATION_GUARD_HALF_DEPTH = 0.02f;
// hitFlags bits read here.
constexpr std::uint8_t REGISTRATION_NO_BODY_BOXES = 0x04;
constexpr std::uint8_t REGISTRATION_FIXED_PUSH = 0x08;

// Capped at FRAME_BOX_CAPACITY, so a larger count in the data cannot carry the loops further.
int registrationBoxCount(const FrameBoxGroup& group) {
    return group.count < FRAME_BOX_CAPACITY ? group.count : FRAME_BOX_CAPACITY;
}

Vec3 registrationCentre(const FrameBox& box, const Vec3& position) {
    return Vec3{box.centre[0] + position.x, box.centre[1] + position.y, box.centre[2] + position.z};
}

// Only a depth of exactly zero is replaced: with 10.0 passed in, 0.0 becomes 10.0 while 0.5 stays
// 0.5.
Vec3 registrationHalfExtents(const FrameBox& box, float depthWhenZero) {
    return Vec3{box.halfExtents[0], box.halfExtents[1],
                box.halfExtents[2] == 0.0f ? depthWhenZero : box.halfExtents[2]};
}

void registrationAttackBoxes(LCharacter& fighter) {
    const FrameBoxGroup& group = fighter.frameBoxes.groups[BOX_GROUP_ATTACK];
    const bool facingLeft = (fighter.facingFlags & LCharacter::FACING_LEFT) != 0;
    for (int i = 0; i < registrationBoxCount(group); ++i) {
        const FrameBox& box = group.boxes[i];
        HitBoxRecord record;
        initHitBoxRecord(record);
        record.owner = fighter.handle;
        record.centre = registrationCentre(box, fighter.position);
        record.halfExtents = registrationHalfExtents(box, REGISTRATION_ATTACK_HALF_DEPTH);
        copyAttackFields(record, fighter.attack);
        setAttackAngles(record, fighter.attack.angleA, fighter.attack.angleB);
        // Mirrors x alone, so (0.6, 0.8) becomes (-0.6, 0.8). It follows the calls that fill the
        // record, so none of them can overwrite the flipped sign.
        if (facingLeft) {
            record.groundDirection.x = -record.groundDirection.x;
            record.airDirection.x = -record.airDirection.x;
        }
        record.ownerActionId = fighter.effectiveActionId();
        record.ownerAttackSerial = static_cast<std::int16_t>(fighter.attackSerial);
        // Once per attack box, so each box carries the serial as it was before its own
        // advance.
        if (fighter.attack.newAttack != 0) {
            // Opens the attack to every object slot again; the clash step clears a partner's bit
            // after contact. Without attack boxes the loop never gets here, and the old mask
            // stays.
            for (std::uint32_t& word : fighter.hitMask.words)
                word = 0xFFFFFFFFu;
            // With two boxes and serial 7, the first record carries 7 and the second the number
            // drawn here for the first; without the flag both carry 7.
            if ((fighter.counterFlags & LCharacter::COUNTER_NUMBERS_ATTACKS) != 0)
                fighter.attackSerial = static_cast<std::uint16_t>(advanceGlobalAttackSerial());
            fighter.counterFlags = static_cast<std::uint8_t>(
                fighter.counterFlags &
                ~(LCharacter::COUNTER_KIND_1 | LCharacter::COUNTER_THROW_PROTECTED));
        }
        appendAttackRecord(record);
    }
}

// Guard records copy the attack attributes but carry no directions, action or serial; their
// layers are the guard-layer byte, with 0x08 while a guard is being handled.
void registrationGuardBoxes(const LCharacter& fighter) {
    const FrameBoxGroup& group = fighter.frameBoxes.groups[BOX_GROUP_GUARD];
    std::uint8_t layers = fighter.attack.hurtLayers;
    // Changes the local copy only, so 0x03 becomes 0x0B here while the hurt boxes still register
    // with 0x03.
    if ((fighter.guardFlags & LCharacter::GUARD_HANDLED) != 0)
        layers = static_cast<std::uint8_t>(layers | 0x08);
    for (int i = 0; i < registrationBoxCount(group); ++i) {
        const FrameBox& box = group.boxes[i];
        HitBoxRecord record;
        initHitBoxRecord(record);
        record.owner = fighter.handle;
        record.centre = registrationCentre(box, fighter.position);
        record.halfExtents = registrationHalfExtents(box, REGISTRATION_GUARD_HALF_DEPTH);
        copyAttackFields(record, fighter.attack);
        // Set after copyAttackFields, so the guard layers stand whatever the copy wrote.
        record.layers = layers;
        appendGuardRecord(record);
    }
}

// The caller's append picks the registry, and flags means layers for hurt boxes but push flags for
// push boxes. Without an asset record a box of no depth keeps depth zero.
template <class Append>
void registrationBodyBoxes(const LCharacter& fighter, int groupIndex, std::uint8_t flags,
                           Append append) {
    const FrameBoxGroup& group = fighter.frameBoxes.groups[groupIndex];
    // A box of no depth takes the body half-width.
    const float halfWidth = fighter.assetRecord ? fighter.assetRecord->bodyHalfWidth() : 0.0f;
    for (int i = 0; i < registrationBoxCount(group); ++i) {
        const FrameBox& box = group.boxes[i];
        BodyBoxRecord record;
        record.owner = fighter.handle;
        record.centre = registrationCentre(box, fighter.position);
        record.halfExtents = registrationHalfExtents(box, halfWidth);
        record.flags = flags;
        append(record);
    }
}

} // namespace

void LCharacter::registerBoxes(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    f.registeredActionId = f.actionId;
    registrationAttackBoxes(f);
    registrationGuardBoxes(f);
    // The flag drops hurt, throw-hurt and push boxes together; attack and guard boxes are already
    // in by then.
    if ((f.hitFlags & REGISTRATION_NO_BODY_BOXES) == 0) {
        registrationBodyBoxes(f, BOX_GROUP_HURT, f.attack.hurtLayers, appendHurtRecord);
        registrationBodyBoxes(f, BOX_GROUP_THROW_HURT, f.attack.hurtLayers, appendThrowHurtRecord);
        registrationBodyBoxes(f, BOX_GROUP_PUSH,
                              (f.hitFlags & REGISTRATION_FIXED_PUSH) != 0 ? PUSH_FIXED : 0,
                              appendPushRecord);
    }
    // This step's results start from zero.
    f.hitsThisStep = 0;
    f.damage = 0;
    f.limitDamage = 0;
    f.throwDamage = 0;
    f.throwLimitDamage = 0;
    f.gaugeGain = 0;
    f.damageGaugeGain = 0;
    f.hitActionId = 0;
    f.hitAttackSerial = 0;
    f.confirmedThisStep = 0;
}
