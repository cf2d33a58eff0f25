// Harvo's motions: his normals and his version of the common grab, the pistol, the dive, the
// dash and its follow-ups. Each motion whose routine counts frames in it runs longer than the
// highest frame the routine acts on; the strikes are active where the routines need contact
// (the punch before its chain window, the launcher's uppercut before its catch from frame 13,
// the rise's two hits inside the two shake windows), the reaches carry throw boxes and the holds
// hold points.
#include "tools/content/harvo_manifest.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t HARVO_LAYER_MID = 0x01;
constexpr std::uint8_t HARVO_LAYER_LOW = 0x04;
constexpr std::uint8_t HARVO_THROWABLE = AttackRecord::CLEARED_HURT_LAYERS;
constexpr std::uint8_t HARVO_THROW_KIND = 2;
constexpr std::uint8_t HARVO_GROUND_THROW_CLASS = 0x10;
constexpr std::int16_t HARVO_STRAIGHT_UP = 90;
// The held opponent's pose and place before him while he holds it.
constexpr std::uint16_t HARVO_HOLD_ANIME = 5010;
constexpr float HARVO_HOLD_X = 1.2f;

struct HarvoBody {
    ManifestBox hurt, push, throwHurt;
};
constexpr HarvoBody HARVO_STANDING{
    {0.0f, 0.5f, 0.6f, 0.5f}, {0.0f, 0.4f, 0.5f, 0.4f}, {0.0f, 0.5f, 0.5f, 0.5f}};
constexpr HarvoBody HARVO_CROUCHING{
    {0.0f, 0.3f, 0.6f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}};
constexpr HarvoBody HARVO_AIRBORNE{
    {0.0f, 0.55f, 0.55f, 0.4f}, {0.0f, 0.55f, 0.45f, 0.35f}, {0.0f, 0.55f, 0.5f, 0.4f}};

// How hard a hit is: hit-stop, stun, damage and knock-back.
struct HarvoStrength {
    std::uint8_t hitStrength;
    std::uint8_t hitStop;
    std::int16_t groundStun, guardStun, airStun;
    std::int16_t damage;
    float groundKnock, guardPush, airKnock;
    std::int16_t gaugeGain;
};
constexpr HarvoStrength HARVO_MEDIUM{1, 10, 16, 13, 16, 700, 0.1f, 0.08f, 0.12f, 45};
constexpr HarvoStrength HARVO_HEAVY{2, 12, 22, 16, 20, 1000, 0.12f, 0.1f, 0.14f, 60};
// A throw's damage lands at the catch.
constexpr HarvoStrength HARVO_THROW{0, 0, 0, 0, 0, 1000, 0.0f, 0.0f, 0.0f, 0};

enum class HarvoContact : std::uint8_t { STRIKE, THROW };

// One attack of a motion: its box and record over [start, start + frames).
struct HarvoAttack {
    std::uint16_t start;
    std::uint16_t frames;
    ManifestBox box;
    std::uint8_t layers;
    const HarvoStrength* strength;
    HarvoContact contact = HarvoContact::STRIKE;
};

enum class HarvoStance : std::uint8_t { STAND, CROUCH, AIR, HOLDING };

struct HarvoMotionRow {
    std::uint16_t id;
    std::uint16_t frames;
    bool atLeast; // its routine counts frames in it
    bool loop;
    FigurePose pose;
    HarvoStance stance;
    std::vector<HarvoAttack> attacks;
    bool holds = false; // carries the hold point of the held opponent
};

constexpr ManifestBox HARVO_REACH_NEAR{1.1f, 0.6f, 0.7f, 0.2f};
constexpr ManifestBox HARVO_REACH_LOW{1.2f, 0.15f, 0.8f, 0.15f};
constexpr ManifestBox HARVO_REACH_AIR{0.9f, 0.3f, 0.7f, 0.2f};
constexpr ManifestBox HARVO_REACH_BODY{0.9f, 0.5f, 0.7f, 0.45f};
constexpr ManifestBox HARVO_REACH_UP{0.8f, 0.9f, 0.6f, 0.6f};
constexpr ManifestBox HARVO_REACH_GRAB{0.8f, 0.5f, 0.5f, 0.3f};
constexpr ManifestBox HARVO_REACH_COMMAND_GRAB{0.9f, 0.5f, 0.6f, 0.4f};

std::vector<HarvoMotionRow> harvoMotionRows() {
    using P = FigurePose;
    using S = HarvoStance;
    const HarvoStrength* medium = &HARVO_MEDIUM;
    const HarvoStrength* heavy = &HARVO_HEAVY;
    const HarvoStrength* throwing = &HARVO_THROW;
    const ManifestBox near = HARVO_REACH_NEAR;
    const ManifestBox body = HARVO_REACH_BODY;
    constexpr std::uint8_t mid = HARVO_LAYER_MID;
    constexpr std::uint8_t low = HARVO_LAYER_LOW;
    constexpr std::uint8_t grab = HARVO_GROUND_THROW_CLASS;
    constexpr HarvoContact throwBox = HarvoContact::THROW;
    // clang-format off
    return {
        // The standing normals slide to frames 12, 13 and 26; the crouching 3 to frame 15.
        {1020, 24, true, false, P::STAND_ATTACK, S::STAND, {{6, 4, near, mid, medium}}},
        {1030, 40, true, false, P::STAND_ATTACK, S::STAND, {{9, 5, near, mid, heavy}}},
        {1120, 24, false, false, P::CROUCH_ATTACK, S::CROUCH,
         {{6, 4, HARVO_REACH_LOW, low, medium}}},
        {1130, 32, true, false, P::CROUCH_ATTACK, S::CROUCH,
         {{9, 5, HARVO_REACH_LOW, low, heavy}}},
        {1220, 24, false, false, P::AIR_ATTACK, S::AIR, {{6, 6, HARVO_REACH_AIR, mid, medium}}},
        {1230, 28, false, false, P::AIR_ATTACK, S::AIR, {{8, 6, HARVO_REACH_AIR, mid, heavy}}},
        {1330, 32, true, false, P::STAND_ATTACK, S::STAND, {{14, 5, near, mid, heavy}}},
        // His grab: the reach, the throw (sliding from frame 45) and the miss.
        {1510, 10, false, false, P::GRAB, S::HOLDING,
         {{2, 3, HARVO_REACH_GRAB, grab, throwing, throwBox}}},
        {1520, 56, true, false, P::THROW, S::HOLDING, {}, true},
        {1530, 16, false, false, P::LANDING, S::HOLDING, {}},
        // The pistol: the gun twirls on frame 18, the shots leave on frames 12 and 21.
        {2010, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2020, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2030, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2040, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The dive: the hang, the dive by variant (until it lands) and the two landings.
        {2110, 12, false, false, P::JUMP_TOP, S::AIR, {}},
        {2111, 12, false, false, P::JUMP_TOP, S::AIR, {}},
        {2120, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, medium}}},
        {2121, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, medium}}},
        {2122, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, heavy}}},
        {2123, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, heavy}}},
        {2130, 14, false, false, P::LANDING, S::STAND, {}},
        {2131, 14, false, false, P::LANDING, S::STAND, {}},
        // The dashes slide to frames 20, 22, 26 and 22 (the second dash 20) and take their
        // choice to frames 18, 20, 24, 20 (26).
        {2210, 24, true, false, P::DASH, S::STAND, {}},
        {2211, 26, true, false, P::DASH, S::STAND, {}},
        {2212, 30, true, false, P::DASH, S::STAND, {}},
        {2213, 26, true, false, P::DASH, S::STAND, {}},
        {2214, 30, true, false, P::DASH, S::STAND, {}},
        // The punch hits before its chain window (frames 7 to 14).
        {2220, 24, true, false, P::STAND_ATTACK, S::STAND, {{3, 4, near, mid, medium}}},
        // The command grab: the reach, the miss, the hold and its end.
        {2250, 20, false, false, P::GRAB, S::HOLDING,
         {{2, 4, HARVO_REACH_COMMAND_GRAB, grab, throwing, throwBox}}},
        {2251, 20, false, false, P::LANDING, S::HOLDING, {}},
        {2252, 30, false, false, P::THROW, S::HOLDING, {}, true},
        {2253, 24, false, false, P::THROW, S::HOLDING, {}, true},
        // The launcher: the uppercut (caught from frame 13), the rise with a hit in each shake
        // window (frames 7 to 14 and 29 to 36), the fall and the landing.
        {2260, 26, true, false, P::STAND_ATTACK, S::STAND, {{8, 5, body, mid, heavy}}},
        {2261, 40, true, false, P::AIR_ATTACK, S::AIR,
         {{6, 6, HARVO_REACH_UP, mid, medium}, {28, 6, HARVO_REACH_UP, mid, heavy}}},
        {2262, 10, false, true, P::FALL, S::AIR, {}},
        {2263, 12, false, false, P::LANDING, S::STAND, {}},
    };
    // clang-format on
}

AttackRecord harvoStrikeRecord(std::uint8_t layers, const HarvoStrength& s) {
    AttackRecord record;
    record.hitKind = 1;
    record.hitStrength = s.hitStrength;
    record.hitLayers = layers;
    record.hurtLayers = HARVO_THROWABLE;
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
    record.angleA = HARVO_STRAIGHT_UP;
    record.angleB = HARVO_STRAIGHT_UP;
    record.damage = s.damage;
    record.altDamage = s.damage;
    record.gaugeGain = s.gaugeGain;
    record.comboStartScale = 90;
    record.hitType = 1;
    return record;
}

AttackRecord harvoThrowRecord(std::uint8_t layers, const HarvoStrength& s) {
    AttackRecord record;
    record.hitKind = HARVO_THROW_KIND;
    record.hitLayers = layers;
    record.hurtLayers = HARVO_THROWABLE;
    record.newAttack = 1;
    record.groundReaction = 0;
    record.angleA = HARVO_STRAIGHT_UP;
    record.angleB = HARVO_STRAIGHT_UP;
    record.damage = s.damage;
    record.altDamage = s.damage;
    return record;
}

// The body boxes of a stance; a fighter that reaches for or holds an opponent has no throw-hurt
// box (as the common grab's motions).
ManifestKey harvoBodyKey(HarvoStance stance, std::uint16_t startFrame) {
    const HarvoBody& body = stance == HarvoStance::CROUCH ? HARVO_CROUCHING
                            : stance == HarvoStance::AIR  ? HARVO_AIRBORNE
                                                          : HARVO_STANDING;
    ManifestKey key;
    key.startFrame = startFrame;
    key.hurt.push_back(body.hurt);
    key.push.push_back(body.push);
    if (stance == HarvoStance::STAND || stance == HarvoStance::CROUCH)
        key.throwHurt.push_back(body.throwHurt);
    return key;
}

AttackRecord harvoClearedRecord() {
    AttackRecord record;
    record.hurtLayers = HARVO_THROWABLE;
    return record;
}

// The body boxes throughout; each attack's box and record on its frames, the cleared record
// between them; the hold point over the whole motion.
ManifestMotion harvoMotion(const HarvoMotionRow& row) {
    ManifestMotion motion;
    motion.id = row.id;
    motion.frames = row.frames;
    motion.atLeast = row.atLeast;
    motion.loop = row.loop;
    motion.pose = row.pose;
    motion.keys = {harvoBodyKey(row.stance, 0)};
    motion.attacks = {{0, harvoClearedRecord()}};
    for (const HarvoAttack& attack : row.attacks) {
        ManifestKey active = harvoBodyKey(row.stance, attack.start);
        active.attack.push_back(attack.box);
        const auto end = static_cast<std::uint16_t>(attack.start + attack.frames);
        motion.keys.push_back(active);
        motion.attacks.push_back(
            {attack.start, attack.contact == HarvoContact::THROW
                               ? harvoThrowRecord(attack.layers, *attack.strength)
                               : harvoStrikeRecord(attack.layers, *attack.strength)});
        if (end < row.frames) {
            motion.keys.push_back(harvoBodyKey(row.stance, end));
            motion.attacks.push_back({end, harvoClearedRecord()});
        }
    }
    if (row.holds) {
        ManifestEvent hold;
        hold.kind = ManifestEventKind::HOLD_POINT;
        hold.holdAnime = HARVO_HOLD_ANIME;
        hold.holdX = HARVO_HOLD_X;
        motion.events = {hold};
    }
    return motion;
}

FighterManifest buildHarvoManifest() {
    FighterManifest manifest;
    for (const HarvoMotionRow& row : harvoMotionRows())
        manifest.motions.push_back(harvoMotion(row));
    std::sort(manifest.motions.begin(), manifest.motions.end(),
              [](const ManifestMotion& a, const ManifestMotion& b) { return a.id < b.id; });
    manifest.shotIds = {60};
    manifest.effectIds = {23, 27, 28, 58, 187, 253};
    manifest.preloadAssets = {32};
    return manifest;
}

} // namespace

const FighterManifest& harvoFighterManifest() {
    static const FighterManifest manifest = buildHarvoManifest();
    return manifest;
}
