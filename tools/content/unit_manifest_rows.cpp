/*
 * Builds a motion from one table row, with the body boxes supplied by the caller.
 * unitManifestMotion writes a list of box keys and a list of attack records side by side, taking
 * the boxes from unitBodyKey and the records from unitStrikeRecord or, between attacks,
 * unitClearedRecord. Every attack here is a strike.
 */
#include "tools/content/unit_manifest_rows.h"

namespace {

constexpr std::uint8_t UNIT_THROWABLE = AttackRecord::CLEARED_HURT_LAYERS;
constexpr std::int16_t UNIT_STRAIGHT_UP = 90;

AttackRecord unitClearedRecord() {
    AttackRecord record;
    record.hurtLayers = UNIT_THROWABLE;
    return record;
}

} // namespace

AttackRecord unitStrikeRecord(std::uint8_t layers, const UnitStrength& s) {
    AttackRecord record;
    record.hitKind = 1;
    record.hitStrength = s.hitStrength;
    record.hitLayers = layers;
    record.hurtLayers = UNIT_THROWABLE;
    record.hitStop = s.hitStop;
    record.newAttack = 1;
    record.groundReaction = 0;
    record.airReaction = 1;
    record.groundKnockSpeed = s.groundKnock;
    record.guardPushSpeed = s.guardPush;
    record.airKnockSpeed = s.airKnock;
    record.groundStun = s.groundStun;
    record.guardStun = s.guardStun;
    record.airStun = s.airStun;
    record.angleA = UNIT_STRAIGHT_UP;
    record.angleB = UNIT_STRAIGHT_UP;
    record.damage = s.damage;
    record.altDamage = s.damage;
    record.gaugeGain = s.gaugeGain;
    record.comboStartScale = 90;
    record.hitType = 1;
    return record;
}

ManifestKey unitBodyKey(const UnitBodies& bodies, UnitStance stance, std::uint16_t startFrame) {
    // A stance other than STAND and CROUCH takes the airborne boxes.
    const UnitBody& body = stance == UnitStance::STAND    ? bodies.standing
                           : stance == UnitStance::CROUCH ? bodies.crouching
                                                          : bodies.airborne;
    ManifestKey key;
    key.startFrame = startFrame;
    key.hurt.push_back(body.hurt);
    key.push.push_back(body.push);
    if (stance != UnitStance::AIR)
        key.throwHurt.push_back(body.throwHurt);
    return key;
}

ManifestMotion unitManifestMotion(const UnitBodies& bodies, const UnitMotionRow& row) {
    ManifestMotion motion;
    motion.id = row.id;
    motion.frames = row.frames;
    motion.atLeast = row.atLeast;
    motion.loop = row.loop;
    motion.pose = row.pose;
    // The frame 0 entries cover the motion up to its first attack, or all of it when the row has
    // none.
    motion.keys = {unitBodyKey(bodies, row.stance, 0)};
    motion.attacks = {{0, unitClearedRecord()}};
    // Entries are appended in row order and not sorted, so a row lists its attacks by rising start
    // frame.
    for (const UnitAttack& attack : row.attacks) {
        ManifestKey active = unitBodyKey(bodies, row.stance, attack.start);
        active.attack.push_back(attack.box);
        const auto end = static_cast<std::uint16_t>(attack.start + attack.frames);
        motion.keys.push_back(active);
        motion.attacks.push_back({attack.start, unitStrikeRecord(attack.layers, *attack.strength)});
        // In a 20-frame motion, an attack at 5 for 3 frames gives entries at 0, 5 and 8; one that
        // lasts to frame 20 gets no closing entry.
        if (end < row.frames) {
            motion.keys.push_back(unitBodyKey(bodies, row.stance, end));
            motion.attacks.push_back({end, unitClearedRecord()});
        }
    }
    return motion;
}
