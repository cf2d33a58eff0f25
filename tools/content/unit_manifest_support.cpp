/*
 * Builds whole manifests from motion rows, using one fixed set of body boxes for every unit.
 * unitManifestOf passes the rows one by one to unitManifestMotion, which pairs box keys with
 * attack records at equal start frames, then sorts the motions by id. A row's guards flag acts in
 * two places that must agree: unitBodyKey adds the guard box, and unitIdleRecord sets the layers
 * which that box guards.
 */
#include "tools/content/unit_manifest_support.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t UNIT_MANIFEST_THROWABLE = AttackRecord::CLEARED_HURT_LAYERS;
constexpr std::int16_t UNIT_MANIFEST_STRAIGHT_UP = 90;
constexpr std::uint8_t UNIT_MANIFEST_AIR_REACTION = 1;

// The body boxes (body widths and heights): standing, crouching and airborne.
struct UnitBody {
    ManifestBox hurt, push, throwHurt;
};
constexpr UnitBody UNIT_STANDING{
    {0.0f, 0.5f, 0.6f, 0.5f}, {0.0f, 0.4f, 0.5f, 0.4f}, {0.0f, 0.5f, 0.5f, 0.5f}};
constexpr UnitBody UNIT_CROUCHING{
    {0.0f, 0.3f, 0.6f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}};
constexpr UnitBody UNIT_AIRBORNE{
    {0.0f, 0.55f, 0.55f, 0.4f}, {0.0f, 0.55f, 0.45f, 0.35f}, {0.0f, 0.55f, 0.5f, 0.4f}};
// The guard boxes of a counter stance: the front of the body.
constexpr ManifestBox UNIT_GUARD_BOX{0.4f, 0.5f, 0.5f, 0.55f};

ManifestKey unitBodyKey(const UnitMotionRow& row, std::uint16_t startFrame) {
    // A stance other than STAND and CROUCH takes the airborne boxes, but the throw-hurt box is
    // left out for AIR alone, so a new stance needs a look at both tests.
    const UnitBody& body = row.stance == UnitStance::STAND    ? UNIT_STANDING
                           : row.stance == UnitStance::CROUCH ? UNIT_CROUCHING
                                                              : UNIT_AIRBORNE;
    ManifestKey key;
    key.startFrame = startFrame;
    key.hurt.push_back(body.hurt);
    key.push.push_back(body.push);
    if (row.stance != UnitStance::AIR)
        key.throwHurt.push_back(body.throwHurt);
    if (row.guards)
        key.guard.push_back(UNIT_GUARD_BOX);
    return key;
}

// The record between attacks: cleared, or guarding the strike layers on guard boxes.
AttackRecord unitIdleRecord(const UnitMotionRow& row) {
    AttackRecord record;
    record.hurtLayers = row.guards ? UNIT_MANIFEST_STRIKE_LAYERS : UNIT_MANIFEST_THROWABLE;
    return record;
}

} // namespace

AttackRecord unitStrikeRecord(std::uint8_t layers, const UnitStrength& s, std::uint8_t reaction) {
    AttackRecord record;
    record.hitKind = 1;
    record.hitStrength = s.hitStrength;
    record.hitLayers = layers;
    record.hurtLayers = UNIT_MANIFEST_THROWABLE;
    record.hitStop = s.hitStop;
    record.newAttack = 1;
    record.groundReaction = reaction;
    // A reaction of 0 leaves the ground at 0 and falls back to 1 in the air; a reaction of 2 would
    // set both to 2.
    record.airReaction = reaction != 0 ? reaction : UNIT_MANIFEST_AIR_REACTION;
    record.groundKnockSpeed = s.groundKnock;
    record.guardPushSpeed = s.guardPush;
    record.airKnockSpeed = s.airKnock;
    record.groundStun = s.groundStun;
    record.guardStun = s.guardStun;
    record.airStun = s.airStun;
    record.angleA = UNIT_MANIFEST_STRAIGHT_UP;
    record.angleB = UNIT_MANIFEST_STRAIGHT_UP;
    record.damage = s.damage;
    record.altDamage = s.damage;
    record.gaugeGain = s.gaugeGain;
    record.comboStartScale = 90;
    record.hitType = 1;
    return record;
}

ManifestMotion unitManifestMotion(const UnitMotionRow& row) {
    ManifestMotion motion;
    motion.id = row.id;
    motion.frames = row.frames;
    motion.atLeast = row.atLeast;
    motion.loop = row.loop;
    motion.pose = row.pose;
    // The body and idle record start at frame 0, so a row without attacks still yields a complete
    // motion, as a counter stance may need.
    motion.keys = {unitBodyKey(row, 0)};
    motion.attacks = {{0, unitIdleRecord(row)}};
    for (const UnitAttack& attack : row.attacks) {
        // The attack's key repeats the body boxes and then adds the attack box, because a key
        // carries the full set of boxes from its start frame on.
        ManifestKey active = unitBodyKey(row, attack.start);
        active.attack.push_back(attack.box);
        const auto end = static_cast<std::uint16_t>(attack.start + attack.frames);
        motion.keys.push_back(active);
        // The strength is dereferenced unchecked, so every attack in a row must point to one. Its
        // values are copied into the record.
        motion.attacks.push_back(
            {attack.start, unitStrikeRecord(attack.layers, *attack.strength, attack.reaction)});
        // An attack at 10 for 5 frames in a 40-frame motion returns to the idle record at 15. In a
        // 15-frame motion nothing is added, as frame 15 is already past the end.
        if (end < row.frames) {
            motion.keys.push_back(unitBodyKey(row, end));
            motion.attacks.push_back({end, unitIdleRecord(row)});
        }
    }
    return motion;
}

FighterManifest unitManifestOf(const std::vector<UnitMotionRow>& rows,
                               std::vector<std::int32_t> shotIds,
                               std::vector<std::int32_t> effectIds,
                               std::vector<std::int32_t> preloadAssets) {
    FighterManifest manifest;
    for (const UnitMotionRow& row : rows)
        manifest.motions.push_back(unitManifestMotion(row));
    // Lets the table list its rows in any order; two rows with the same id would both be kept, in
    // no fixed order.
    std::sort(manifest.motions.begin(), manifest.motions.end(),
              [](const ManifestMotion& a, const ManifestMotion& b) { return a.id < b.id; });
    // The lists arrive by value, so a caller can move its vectors in and have them handed on
    // without a copy.
    manifest.shotIds = std::move(shotIds);
    manifest.effectIds = std::move(effectIds);
    manifest.preloadAssets = std::move(preloadAssets);
    return manifest;
}
