/*
 * Turns table rows into fighter motions and gathers them into a manifest sorted by motion id. For
 * a row, unitMotion writes two lists in step: keys, which hold the boxes in force from a frame,
 * and attack records, which say what those boxes do from the same frame. unitManifestOf does this
 * for a whole table and takes over the id lists. The last two functions edit a manifest that
 * already exists, one marking attacks as reflecting, the other adding altered copies of common
 * motions, so they belong after unitManifestOf.
 */
#include "tools/content/unit_manifest_kit.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t UNIT_KIT_THROWABLE = AttackRecord::CLEARED_HURT_LAYERS;
constexpr std::int16_t UNIT_KIT_STRAIGHT_UP = 90;
constexpr std::uint8_t UNIT_KIT_THROW_KIND = 2;
// Stands in for a strike's air reaction when its caller gives 0, so a strike's record never
// carries an air reaction of 0.
constexpr std::uint8_t UNIT_KIT_AIR_REACTION = 1;
// The guard boxes of a counter stance: the front of the body.
constexpr ManifestBox UNIT_KIT_GUARD_BOX{0.4f, 0.5f, 0.5f, 0.55f};

// The record between attacks: cleared, or guarding the strike layers on guard boxes.
AttackRecord unitKitClearedRecord(bool guards) {
    AttackRecord record;
    record.hurtLayers = guards ? UNIT_STRIKE_LAYERS : UNIT_KIT_THROWABLE;
    return record;
}

} // namespace

// An airborne body, and one holding or reaching for an opponent, cannot be thrown.
ManifestKey unitBodyKey(const UnitBodies& bodies, UnitBodyStance stance, std::uint16_t startFrame,
                        bool guards) {
    // HOLDING has no case of its own and falls through to the standing boxes; the stance test
    // below then withholds its throw-hurt box. A stance added to the enum would be treated the
    // same way until it is named here.
    const UnitBody& body = stance == UnitBodyStance::CROUCH ? bodies.crouching
                           : stance == UnitBodyStance::AIR  ? bodies.airborne
                                                            : bodies.standing;
    ManifestKey key;
    key.startFrame = startFrame;
    key.hurt.push_back(body.hurt);
    key.push.push_back(body.push);
    if (stance == UnitBodyStance::STAND || stance == UnitBodyStance::CROUCH)
        key.throwHurt.push_back(body.throwHurt);
    if (guards)
        key.guard.push_back(UNIT_KIT_GUARD_BOX);
    return key;
}

std::vector<UnitAttackWindow> unitRepeatedHits(std::span<const std::uint16_t> starts,
                                               const ManifestBox& box,
                                               const UnitHitStrength& strength) {
    // The windows keep a pointer to the strength, not a copy, so the caller's object must outlive
    // them. Starts of 6 and 12 give windows over frames 6 to 9 and 12 to 15; no starts give an
    // empty list.
    std::vector<UnitAttackWindow> hits;
    for (const std::uint16_t start : starts)
        hits.push_back({start, 4, box, UNIT_LAYER_MID, &strength});
    return hits;
}

AttackRecord unitStrikeRecord(std::uint8_t layers, const UnitHitStrength& s,
                              std::uint8_t reaction) {
    AttackRecord record;
    record.hitKind = 1;
    record.hitStrength = s.hitStrength;
    record.hitLayers = layers;
    record.hurtLayers = UNIT_KIT_THROWABLE;
    record.hitStop = s.hitStop;
    record.newAttack = 1;
    record.groundReaction = reaction;
    // Reaction 0 gives 0 on the ground and 1 in the air; any other value, such as 3, is used for
    // both.
    record.airReaction = reaction != 0 ? reaction : UNIT_KIT_AIR_REACTION;
    record.groundKnockSpeed = s.groundKnock;
    record.guardPushSpeed = s.guardPush;
    record.airKnockSpeed = s.airKnock;
    record.groundStun = s.groundStun;
    record.guardStun = s.guardStun;
    record.airStun = s.airStun;
    record.angleA = UNIT_KIT_STRAIGHT_UP;
    record.angleB = UNIT_KIT_STRAIGHT_UP;
    record.damage = s.damage;
    record.altDamage = s.damage;
    record.gaugeGain = s.gaugeGain;
    record.comboStartScale = 90;
    record.hitType = 1;
    return record;
}

AttackRecord unitThrowRecord(std::uint8_t layers, const UnitHitStrength& s) {
    // Of the strength, only the damage is read; stun, knock-back, hit-stop and gauge gain keep the
    // values of a new AttackRecord.
    AttackRecord record;
    record.hitKind = UNIT_KIT_THROW_KIND;
    record.hitLayers = layers;
    record.hurtLayers = UNIT_KIT_THROWABLE;
    record.newAttack = 1;
    record.groundReaction = 0;
    record.angleA = UNIT_KIT_STRAIGHT_UP;
    record.angleB = UNIT_KIT_STRAIGHT_UP;
    record.damage = s.damage;
    record.altDamage = s.damage;
    return record;
}

ManifestMotion unitMotion(const UnitMotionRow& row, const UnitBodies& bodies) {
    ManifestMotion motion;
    motion.id = row.id;
    motion.frames = row.frames;
    motion.atLeast = row.atLeast;
    motion.loop = row.loop;
    motion.pose = row.pose;
    // Both lists open at frame 0, so the body has its boxes and a record before the first attack.
    // From here on they grow in pairs with equal start frames.
    motion.keys = {unitBodyKey(bodies, row.stance, 0, row.guards)};
    motion.attacks = {{0, unitKitClearedRecord(row.guards)}};
    for (const UnitAttackWindow& attack : row.attacks) {
        ManifestKey active = unitBodyKey(bodies, row.stance, attack.start, row.guards);
        active.attack.push_back(attack.box);
        // The first frame after the attack. The sum is narrowed to 16 bits, so start plus frames
        // must stay below 65536.
        const auto end = static_cast<std::uint16_t>(attack.start + attack.frames);
        motion.keys.push_back(active);
        motion.attacks.push_back(
            {attack.start,
             attack.contact == UnitContact::THROW
                 ? unitThrowRecord(attack.layers, *attack.strength)
                 : unitStrikeRecord(attack.layers, *attack.strength, attack.reaction)});
        // Goes back to the plain body once the attack is over. In a 30-frame motion an attack at 8
        // for 4 frames gives entries at 0, 8 and 12; one at 26 for 4 frames ends with the motion
        // and needs no closing entry.
        if (end < row.frames) {
            motion.keys.push_back(unitBodyKey(bodies, row.stance, end, row.guards));
            motion.attacks.push_back({end, unitKitClearedRecord(row.guards)});
        }
    }
    if (row.hold) {
        ManifestEvent hold;
        hold.kind = ManifestEventKind::HOLD_POINT;
        hold.holdAnime = row.hold->holdAnime;
        hold.holdX = row.hold->x;
        hold.holdY = row.hold->y;
        motion.events = {hold};
    }
    return motion;
}

FighterManifest unitManifestOf(std::span<const UnitMotionRow> rows,
                               std::vector<std::int32_t> shotIds,
                               std::vector<std::int32_t> effectIds,
                               std::vector<std::int32_t> preloadAssets, const UnitBodies& bodies) {
    FighterManifest manifest;
    for (const UnitMotionRow& row : rows)
        manifest.motions.push_back(unitMotion(row, bodies));
    // The rows may come in any order. Ids should be unique, since std::sort does not keep equal
    // ones in their row order.
    std::sort(manifest.motions.begin(), manifest.motions.end(),
              [](const ManifestMotion& a, const ManifestMotion& b) { return a.id < b.id; });
    manifest.shotIds = std::move(shotIds);
    manifest.effectIds = std::move(effectIds);
    manifest.preloadAssets = std::move(preloadAssets);
    return manifest;
}

void unitMakeReflecting(FighterManifest& manifest, std::span<const std::uint16_t> motionIds) {
    // Ids with no motion in the manifest are passed over, and records of hit kind 0 keep their
    // attribute, so the stretches between attacks are not marked.
    for (ManifestMotion& motion : manifest.motions)
        if (std::find(motionIds.begin(), motionIds.end(), motion.id) != motionIds.end())
            for (ManifestAttackKey& attack : motion.attacks)
                if (attack.record.hitKind != 0)
                    attack.record.hitAttribute = UNIT_REFLECTING_ATTRIBUTE;
}

void unitOpenAirAttack4(FighterManifest& manifest, std::span<const std::uint16_t> commonMotionIds) {
    // A mask counts as opening the air attacks when any of these three bits is set: 0x01 becomes
    // 0x09, while 0x10 stays as it is.
    constexpr std::uint16_t airAttackBits = 0x07;
    constexpr std::uint16_t attack4Bit = 0x08;
    for (const ManifestMotion& common : commonFighterManifest().motions) {
        if (std::find(commonMotionIds.begin(), commonMotionIds.end(), common.id) ==
            commonMotionIds.end())
            continue;
        // Works on a copy, so the common manifest keeps its own masks for the other units.
        ManifestMotion motion = common;
        for (ManifestEvent& event : motion.events)
            if (event.kind == ManifestEventKind::CANCEL_MASK &&
                (event.cancelMask & airAttackBits) != 0)
                event.cancelMask |= attack4Bit;
        // The copy is added, never swapped in, so the manifest must not already hold a motion with
        // this id.
        manifest.motions.push_back(std::move(motion));
    }
    std::sort(manifest.motions.begin(), manifest.motions.end(),
              [](const ManifestMotion& a, const ManifestMotion& b) { return a.id < b.id; });
}
