// The common motion manifest: the motions of the common actions that every fighter has, with the
// boxes, attack records and cancel masks their handlers and the collision pass read. The lengths
// are generous: every motion runs at least as long as the highest frame its handler tests.
#include <algorithm>
#include <iterator>

#include "tools/content/fighter_manifest.h"

namespace {

// The body shapes of the box templates.
enum class CommonBody : std::uint8_t { STANDING, CROUCHING, AIRBORNE, NONE };

// What a motion's keys carry: hurt, push, throw-hurt and guard boxes.
constexpr std::uint8_t BOX_H = 0x01;
constexpr std::uint8_t BOX_P = 0x02;
constexpr std::uint8_t BOX_T = 0x04;
constexpr std::uint8_t BOX_G = 0x08;

// Cancel masks (the move-start bits of the frame events).
constexpr std::uint16_t OPEN_ALL = 0x7FFF;     // every move start
constexpr std::uint16_t OPEN_GROUND = 0x007F;  // attacks, gauge actions, specials, supers
constexpr std::uint16_t OPEN_AIR = 0x0067;     // the three air attacks, specials and supers
constexpr std::uint16_t AFTER_LIGHT = 0x6600;  // on contact: attacks 2 and 3, specials, supers
constexpr std::uint16_t AFTER_MEDIUM = 0x6400; // on contact: attack 3, specials, supers
constexpr std::uint16_t AFTER_HEAVY = 0x6000;  // on contact: specials, supers

// The strike layers the guard boxes hold (hurtLayers), with the ground throw class where the
// fighter can still be thrown.
constexpr std::uint8_t THROWABLE = AttackRecord::CLEARED_HURT_LAYERS;
constexpr std::uint8_t GUARDS_STANDING = 0x13;  // mid and high
constexpr std::uint8_t GUARDS_CROUCHING = 0x15; // mid and low
constexpr std::uint8_t GUARDS_AIR = 0x07;       // every strike layer, not throwable
constexpr std::uint8_t GUARDS_ARMOUR = 0x17;    // the charge takes every strike on its guard box

struct BodyBoxes {
    ManifestBox hurt, push, throwHurt, guard;
};

constexpr BodyBoxes STANDING_BOXES{{0.0f, 0.5f, 0.6f, 0.5f},
                                   {0.0f, 0.4f, 0.5f, 0.4f},
                                   {0.0f, 0.5f, 0.5f, 0.5f},
                                   {0.3f, 0.5f, 0.8f, 0.55f}};
constexpr BodyBoxes CROUCHING_BOXES{{0.0f, 0.3f, 0.6f, 0.3f},
                                    {0.0f, 0.3f, 0.5f, 0.3f},
                                    {0.0f, 0.3f, 0.5f, 0.3f},
                                    {0.3f, 0.3f, 0.8f, 0.35f}};
constexpr BodyBoxes AIRBORNE_BOXES{{0.0f, 0.55f, 0.55f, 0.4f},
                                   {0.0f, 0.55f, 0.45f, 0.35f},
                                   {0.0f, 0.55f, 0.5f, 0.4f},
                                   {0.3f, 0.55f, 0.8f, 0.45f}};

// A motion that attacks nothing: its body boxes over the whole motion, guard boxes with the
// guarded layers when it has them, and a cancel mask over the whole motion when given.
struct PlainRow {
    std::uint16_t id;
    std::uint16_t frames;
    bool loop;
    FigurePose pose;
    CommonBody body;
    std::uint8_t needs;
    std::uint8_t guardLayers; // with G
    std::uint16_t cancelMask; // 0: none
};

constexpr bool MOTION_LOOPS = true;
constexpr bool MOTION_ONCE = false;
using Pose = FigurePose; // keeps the table rows short

constexpr PlainRow PLAIN_ROWS[] = {
    // Standing, the partner's stand (also the jump's rise), crouching.
    {110, 32, MOTION_LOOPS, Pose::STAND, CommonBody::STANDING, BOX_H | BOX_P | BOX_T, 0, 0},
    {720, 12, MOTION_ONCE, Pose::JUMP_RISE, CommonBody::STANDING, BOX_H | BOX_P | BOX_T, 0,
     OPEN_AIR},
    {210, 4, MOTION_ONCE, Pose::CROUCH, CommonBody::CROUCHING, BOX_H | BOX_P | BOX_T, 0,
     OPEN_GROUND},
    {220, 16, MOTION_LOOPS, Pose::CROUCH, CommonBody::CROUCHING, BOX_H | BOX_P | BOX_T, 0, 0},
    {230, 4, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P | BOX_T, 0,
     OPEN_GROUND},
    // Walks: the phase opens no bits in them.
    {320, 16, MOTION_LOOPS, Pose::WALK, CommonBody::STANDING, BOX_H | BOX_P | BOX_T, 0, OPEN_ALL},
    {420, 16, MOTION_LOOPS, Pose::WALK, CommonBody::STANDING, BOX_H | BOX_P | BOX_T, 0, OPEN_ALL},
    // The forward dash: start, run, run on, brake, stop.
    {510, 6, MOTION_ONCE, Pose::DASH, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {520, 18, MOTION_ONCE, Pose::DASH, CommonBody::STANDING, BOX_H | BOX_P, 0, OPEN_GROUND},
    {521, 18, MOTION_ONCE, Pose::DASH, CommonBody::STANDING, BOX_H | BOX_P, 0, OPEN_GROUND},
    {530, 12, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, OPEN_GROUND},
    {540, 10, MOTION_ONCE, Pose::STAND, CommonBody::STANDING, BOX_H | BOX_P, 0, OPEN_GROUND},
    // The back dash (a hop or a slide), its slide end and landing.
    {620, 20, MOTION_ONCE, Pose::BACK_DASH, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {630, 12, MOTION_ONCE, Pose::BACK_DASH, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {640, 8, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    // Jumps: start, top, fall, landing.
    {710, 4, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {730, 10, MOTION_ONCE, Pose::JUMP_TOP, CommonBody::AIRBORNE, BOX_H | BOX_P, 0, OPEN_AIR},
    {740, 8, MOTION_LOOPS, Pose::FALL, CommonBody::AIRBORNE, BOX_H | BOX_P, 0, OPEN_AIR},
    {750, 6, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    // Air dashes: forward start and glide, back.
    {960, 6, MOTION_ONCE, Pose::DASH, CommonBody::AIRBORNE, BOX_H | BOX_P, 0, OPEN_AIR},
    {961, 12, MOTION_ONCE, Pose::DASH, CommonBody::AIRBORNE, BOX_H | BOX_P, 0, OPEN_AIR},
    {970, 18, MOTION_ONCE, Pose::BACK_DASH, CommonBody::AIRBORNE, BOX_H | BOX_P, 0, OPEN_AIR},
    // Burst and charge (its guard box is armour).
    {1410, 24, MOTION_ONCE, Pose::BURST, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {1420, 32, MOTION_ONCE, Pose::CHARGE, CommonBody::STANDING, BOX_H | BOX_P | BOX_G,
     GUARDS_ARMOUR, 0},
    // The throw's miss; the throw itself holds its opponent (below).
    {1530, 16, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    // Standing guard: start, hold, stun, stun variant, end.
    {4010, 4, MOTION_ONCE, Pose::GUARD, CommonBody::STANDING, BOX_G | BOX_H | BOX_P,
     GUARDS_STANDING, 0},
    {4020, 16, MOTION_LOOPS, Pose::GUARD, CommonBody::STANDING, BOX_G | BOX_H | BOX_P,
     GUARDS_STANDING, 0},
    {4030, 12, MOTION_ONCE, Pose::GUARD, CommonBody::STANDING, BOX_G | BOX_H | BOX_P,
     GUARDS_STANDING, 0},
    {4035, 12, MOTION_ONCE, Pose::GUARD, CommonBody::STANDING, BOX_G | BOX_H | BOX_P,
     GUARDS_STANDING, 0},
    {4040, 6, MOTION_ONCE, Pose::GUARD, CommonBody::STANDING, BOX_G | BOX_H | BOX_P,
     GUARDS_STANDING, 0},
    // Crouching guard.
    {4110, 4, MOTION_ONCE, Pose::CROUCH_GUARD, CommonBody::CROUCHING, BOX_G | BOX_H | BOX_P,
     GUARDS_CROUCHING, 0},
    {4120, 16, MOTION_LOOPS, Pose::CROUCH_GUARD, CommonBody::CROUCHING, BOX_G | BOX_H | BOX_P,
     GUARDS_CROUCHING, 0},
    {4130, 12, MOTION_ONCE, Pose::CROUCH_GUARD, CommonBody::CROUCHING, BOX_G | BOX_H | BOX_P,
     GUARDS_CROUCHING, 0},
    {4135, 12, MOTION_ONCE, Pose::CROUCH_GUARD, CommonBody::CROUCHING, BOX_G | BOX_H | BOX_P,
     GUARDS_CROUCHING, 0},
    {4140, 6, MOTION_ONCE, Pose::CROUCH_GUARD, CommonBody::CROUCHING, BOX_G | BOX_H | BOX_P,
     GUARDS_CROUCHING, 0},
    // Air guard and its stun.
    {4220, 12, MOTION_ONCE, Pose::AIR_GUARD, CommonBody::AIRBORNE, BOX_G | BOX_H, GUARDS_AIR, 0},
    {4230, 16, MOTION_ONCE, Pose::AIR_GUARD, CommonBody::AIRBORNE, BOX_G | BOX_H, GUARDS_AIR, 0},
    // Parry: the stance guards, its second part, the end; crouching second part and end.
    {4310, 20, MOTION_ONCE, Pose::GUARD, CommonBody::STANDING, BOX_G | BOX_H | BOX_P,
     GUARDS_STANDING, 0},
    {4320, 12, MOTION_ONCE, Pose::GUARD, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {4340, 16, MOTION_ONCE, Pose::STAND, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {4420, 12, MOTION_ONCE, Pose::CROUCH_GUARD, CommonBody::CROUCHING, BOX_H | BOX_P, 0, 0},
    {4440, 16, MOTION_ONCE, Pose::CROUCH, CommonBody::CROUCHING, BOX_H | BOX_P, 0, 0},
    // Ground hit reactions: knock-backs and their recoveries, staggers and falls.
    {5010, 20, MOTION_ONCE, Pose::HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5020, 12, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5110, 20, MOTION_ONCE, Pose::HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5120, 12, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5210, 24, MOTION_ONCE, Pose::HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5220, 14, MOTION_ONCE, Pose::LANDING, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5310, 20, MOTION_ONCE, Pose::CROUCH_HIT, CommonBody::CROUCHING, BOX_H | BOX_P, 0, 0},
    {5320, 12, MOTION_ONCE, Pose::CROUCH, CommonBody::CROUCHING, BOX_H | BOX_P, 0, 0},
    {5510, 30, MOTION_ONCE, Pose::HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5610, 30, MOTION_ONCE, Pose::HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5650, 30, MOTION_ONCE, Pose::HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5710, 24, MOTION_ONCE, Pose::AIR_HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {5720, 24, MOTION_ONCE, Pose::AIR_HIT, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    // Air knock-backs keep a hurt box for juggles; lying and getting up have no boxes.
    {5810, 16, MOTION_ONCE, Pose::AIR_HIT, CommonBody::AIRBORNE, BOX_H, 0, 0},
    {5820, 16, MOTION_ONCE, Pose::AIR_HIT, CommonBody::AIRBORNE, BOX_H, 0, 0},
    {5830, 16, MOTION_ONCE, Pose::LYING, CommonBody::NONE, 0, 0, 0},
    {5840, 40, MOTION_ONCE, Pose::LYING, CommonBody::NONE, 0, 0, 0},
    {5850, 20, MOTION_ONCE, Pose::GET_UP, CommonBody::NONE, 0, 0, 0},
    {5860, 40, MOTION_ONCE, Pose::LYING, CommonBody::NONE, 0, 0, 0},
    {5870, 40, MOTION_ONCE, Pose::LYING, CommonBody::NONE, 0, 0, 0},
    {5880, 16, MOTION_ONCE, Pose::GET_UP, CommonBody::NONE, 0, 0, 0},
    {5910, 20, MOTION_ONCE, Pose::GET_UP, CommonBody::NONE, 0, 0, 0},
    // The opening stance, talk, intro, dialogue, appeal, the gauge attack and the partner's exit
    // jump.
    {6010, 60, MOTION_ONCE, Pose::STAND, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {6020, 60, MOTION_ONCE, Pose::APPEAL, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {6110, 90, MOTION_ONCE, Pose::APPEAL, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {6120, 60, MOTION_ONCE, Pose::STAND, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {6210, 60, MOTION_ONCE, Pose::STAND, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {6310, 60, MOTION_ONCE, Pose::APPEAL, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {6410, 200, MOTION_ONCE, Pose::BURST, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
    {7030, 40, MOTION_ONCE, Pose::JUMP_RISE, CommonBody::STANDING, BOX_H | BOX_P, 0, 0},
};

// The strength of an attack: hit-stop, stun, damage and knock-back grow with it.
struct AttackStrength {
    std::uint8_t hitStrength;
    std::uint8_t hitStop;
    std::int16_t groundStun, guardStun, airStun;
    std::int16_t damage;
    float groundKnock, guardPush, airKnock;
    std::int16_t gaugeGain;
    std::uint8_t comboStartScale;
};

constexpr AttackStrength HIT_LIGHT{0, 8, 12, 10, 14, 300, 0.08f, 0.06f, 0.1f, 30, 100};
constexpr AttackStrength HIT_MEDIUM{1, 10, 16, 13, 16, 600, 0.1f, 0.08f, 0.12f, 45, 95};
constexpr AttackStrength HIT_HEAVY{2, 12, 20, 16, 20, 900, 0.12f, 0.1f, 0.14f, 60, 90};
constexpr AttackStrength HIT_CHARGED{2, 12, 20, 16, 20, 800, 0.14f, 0.1f, 0.16f, 60, 90};
constexpr AttackStrength HIT_FULL_CHARGE{3, 12, 20, 18, 20, 1100, 0.16f, 0.12f, 0.18f, 80, 85};

// Strike layers of the attack boxes.
constexpr std::uint8_t LAYER_MID = 0x01;
constexpr std::uint8_t LAYER_HIGH = 0x02;
constexpr std::uint8_t LAYER_LOW = 0x04;

// An attack: its attack boxes over [activeStart, activeStart + activeFrames), the attack record
// over the same frames (the cleared one around them) and the contact cancel from the recovery on.
// Where an attack is made from: its pose and its body boxes.
enum AttackStance : std::uint8_t { STANCE_STAND, STANCE_CROUCH, STANCE_AIR };

struct AttackRow {
    std::uint16_t id;
    std::uint16_t frames;
    AttackStance stance;
    std::uint16_t activeStart;
    std::uint16_t activeFrames;
    ManifestBox box;
    std::uint8_t hitLayers;
    AttackStrength strength;
    std::uint16_t recoveryCancel; // 0: none
};

constexpr AttackRow ATTACK_ROWS[] = {
    // Standing normals.
    {1010, 16, STANCE_STAND, 4, 3, {1.2f, 0.72f, 0.7f, 0.1f}, LAYER_MID, HIT_LIGHT, AFTER_LIGHT},
    {1020, 24, STANCE_STAND, 6, 4, {1.3f, 0.6f, 0.8f, 0.12f}, LAYER_MID, HIT_MEDIUM, AFTER_MEDIUM},
    {1030, 40, STANCE_STAND, 9, 5, {1.4f, 0.55f, 0.9f, 0.18f}, LAYER_MID, HIT_HEAVY, AFTER_HEAVY},
    // Crouching normals hit low.
    {1110, 16, STANCE_CROUCH, 4, 3, {1.2f, 0.12f, 0.7f, 0.1f}, LAYER_LOW, HIT_LIGHT, AFTER_LIGHT},
    {1120, 24, STANCE_CROUCH, 6, 4, {1.3f, 0.2f, 0.8f, 0.12f}, LAYER_LOW, HIT_MEDIUM, AFTER_MEDIUM},
    {1130, 32, STANCE_CROUCH, 8, 5, {1.5f, 0.1f, 1.0f, 0.1f}, LAYER_LOW, HIT_HEAVY, AFTER_HEAVY},
    // Air normals: the light one mid, the others high (a standing guard blocks them).
    {1210, 20, STANCE_AIR, 4, 6, {0.9f, 0.35f, 0.6f, 0.12f}, LAYER_MID, HIT_LIGHT, AFTER_LIGHT},
    {1220, 24, STANCE_AIR, 6, 6, {1.0f, 0.25f, 0.7f, 0.15f}, LAYER_HIGH, HIT_MEDIUM, AFTER_MEDIUM},
    {1230, 28, STANCE_AIR, 8, 6, {1.1f, 0.3f, 0.8f, 0.2f}, LAYER_HIGH, HIT_HEAVY, AFTER_HEAVY},
    // Charged attacks: the charge's handler may cancel them after frame 22.
    {1425, 32, STANCE_STAND, 10, 6, {1.4f, 0.6f, 1.0f, 0.2f}, LAYER_MID, HIT_CHARGED, 0},
    {1427, 36, STANCE_STAND, 12, 6, {1.6f, 0.6f, 1.2f, 0.25f}, LAYER_MID, HIT_FULL_CHARGE, 0},
};

// The grab's reach: a throw box (throw class 0x10) whose damage lands at the catch.
constexpr std::uint16_t GRAB_REACH = 1510;
constexpr std::uint16_t GRAB_REACH_FRAMES = 10;
constexpr std::uint16_t GRAB_ACTIVE_START = 2;
constexpr std::uint16_t GRAB_ACTIVE_FRAMES = 3;
constexpr ManifestBox GRAB_BOX{0.8f, 0.5f, 0.5f, 0.3f};
constexpr std::uint8_t THROW_KIND = 2;
constexpr std::uint8_t GROUND_THROW_CLASS = 0x10;
constexpr std::int16_t GRAB_DAMAGE = 1000;
// The throw holds its opponent in a hit pose before the thrower.
constexpr std::uint16_t THROW_MOTION = 1520;
constexpr std::uint16_t THROW_FRAMES = 30;
constexpr std::uint16_t THROW_HOLD_ANIME = 5010;
constexpr float THROW_HOLD_X = 1.2f; // body widths

// Motions whose handlers count frames in them: a unit's own version must not be shorter.
constexpr std::uint16_t MINIMUM_LENGTH_IDS[] = {1030, 1420, 1425, 1427, 4310, 4320, 4420};

constexpr std::int16_t STRAIGHT_UP = 90;

const BodyBoxes* boxesOf(CommonBody body) {
    switch (body) {
    case CommonBody::STANDING:
        return &STANDING_BOXES;
    case CommonBody::CROUCHING:
        return &CROUCHING_BOXES;
    case CommonBody::AIRBORNE:
        return &AIRBORNE_BOXES;
    case CommonBody::NONE:
        break;
    }
    return nullptr;
}

ManifestKey bodyKey(CommonBody body, std::uint8_t needs, std::uint16_t startFrame = 0) {
    ManifestKey key;
    key.startFrame = startFrame;
    const BodyBoxes* boxes = boxesOf(body);
    if (!boxes)
        return key;
    if (needs & BOX_H)
        key.hurt.push_back(boxes->hurt);
    if (needs & BOX_P)
        key.push.push_back(boxes->push);
    if (needs & BOX_T)
        key.throwHurt.push_back(boxes->throwHurt);
    if (needs & BOX_G)
        key.guard.push_back(boxes->guard);
    return key;
}

AttackRecord guardRecord(std::uint8_t layers) {
    AttackRecord record;
    record.hurtLayers = layers;
    return record;
}

ManifestEvent cancelFrom(std::uint16_t startFrame, std::uint16_t mask) {
    ManifestEvent event;
    event.startFrame = startFrame;
    event.kind = ManifestEventKind::CANCEL_MASK;
    event.cancelMask = mask;
    return event;
}

ManifestMotion plainMotion(const PlainRow& row) {
    ManifestMotion motion;
    motion.id = row.id;
    motion.frames = row.frames;
    motion.loop = row.loop;
    motion.pose = row.pose;
    motion.keys = {bodyKey(row.body, row.needs)};
    motion.attacks = {{0, guardRecord((row.needs & BOX_G) ? row.guardLayers : THROWABLE)}};
    if (row.cancelMask)
        motion.events = {cancelFrom(0, row.cancelMask)};
    return motion;
}

AttackRecord strikeRecord(std::uint8_t hitLayers, const AttackStrength& s) {
    AttackRecord record;
    record.hitKind = 1;
    record.hitStrength = s.hitStrength;
    record.hitLayers = hitLayers;
    record.hurtLayers = THROWABLE;
    record.hitStop = s.hitStop;
    record.newAttack = 1;
    record.groundReaction = 0;
    record.airReaction = 1; // an air hit knocks down
    record.groundKnockSpeed = s.groundKnock;
    record.guardPushSpeed = s.guardPush;
    record.airKnockSpeed = s.airKnock;
    record.groundStun = s.groundStun;
    record.guardStun = s.guardStun;
    record.airStun = s.airStun;
    record.angleA = STRAIGHT_UP;
    record.angleB = STRAIGHT_UP;
    record.damage = s.damage;
    record.altDamage = s.damage;
    record.gaugeGain = s.gaugeGain;
    record.comboStartScale = s.comboStartScale;
    record.hitType = 1;
    return record;
}

// The body boxes throughout, the attack box and record on the active frames.
ManifestMotion activeMotion(std::uint16_t id, std::uint16_t frames, FigurePose pose,
                            CommonBody body, std::uint16_t activeStart, std::uint16_t activeFrames,
                            const ManifestBox& box, const AttackRecord& record) {
    const std::uint16_t recovery = static_cast<std::uint16_t>(activeStart + activeFrames);
    ManifestMotion motion;
    motion.id = id;
    motion.frames = frames;
    motion.pose = pose;
    ManifestKey active = bodyKey(body, BOX_H | BOX_P, activeStart);
    active.attack.push_back(box);
    motion.keys = {bodyKey(body, BOX_H | BOX_P), active, bodyKey(body, BOX_H | BOX_P, recovery)};
    motion.attacks = {{0, AttackRecord{}}, {activeStart, record}, {recovery, AttackRecord{}}};
    return motion;
}

ManifestMotion attackMotion(const AttackRow& row) {
    constexpr FigurePose POSES[] = {FigurePose::STAND_ATTACK, FigurePose::CROUCH_ATTACK,
                                    FigurePose::AIR_ATTACK};
    constexpr CommonBody BODIES[] = {CommonBody::STANDING, CommonBody::CROUCHING,
                                     CommonBody::AIRBORNE};
    ManifestMotion motion =
        activeMotion(row.id, row.frames, POSES[row.stance], BODIES[row.stance], row.activeStart,
                     row.activeFrames, row.box, strikeRecord(row.hitLayers, row.strength));
    if (row.recoveryCancel)
        motion.events = {cancelFrom(static_cast<std::uint16_t>(row.activeStart + row.activeFrames),
                                    row.recoveryCancel)};
    return motion;
}

ManifestMotion grabReach() {
    AttackRecord record;
    record.hitKind = THROW_KIND;
    record.hitLayers = GROUND_THROW_CLASS;
    record.hurtLayers = THROWABLE;
    record.newAttack = 1;
    record.groundReaction = 0;
    record.angleA = STRAIGHT_UP;
    record.angleB = STRAIGHT_UP;
    record.damage = GRAB_DAMAGE;
    record.altDamage = GRAB_DAMAGE;
    return activeMotion(GRAB_REACH, GRAB_REACH_FRAMES, Pose::GRAB, CommonBody::STANDING,
                        GRAB_ACTIVE_START, GRAB_ACTIVE_FRAMES, GRAB_BOX, record);
}

ManifestMotion throwHold() {
    ManifestMotion motion;
    motion.id = THROW_MOTION;
    motion.frames = THROW_FRAMES;
    motion.pose = FigurePose::THROW;
    motion.keys = {bodyKey(CommonBody::STANDING, BOX_H | BOX_P)};
    motion.attacks = {{0, AttackRecord{}}};
    ManifestEvent hold;
    hold.kind = ManifestEventKind::HOLD_POINT;
    hold.holdAnime = THROW_HOLD_ANIME;
    hold.holdX = THROW_HOLD_X;
    motion.events = {hold};
    return motion;
}

FighterManifest buildCommonManifest() {
    FighterManifest manifest;
    for (const PlainRow& row : PLAIN_ROWS)
        manifest.motions.push_back(plainMotion(row));
    for (const AttackRow& row : ATTACK_ROWS)
        manifest.motions.push_back(attackMotion(row));
    manifest.motions.push_back(grabReach());
    manifest.motions.push_back(throwHold());
    std::sort(manifest.motions.begin(), manifest.motions.end(),
              [](const ManifestMotion& a, const ManifestMotion& b) { return a.id < b.id; });
    for (ManifestMotion& motion : manifest.motions)
        motion.atLeast = std::find(std::begin(MINIMUM_LENGTH_IDS), std::end(MINIMUM_LENGTH_IDS),
                                   motion.id) != std::end(MINIMUM_LENGTH_IDS);
    return manifest;
}

} // namespace

const FighterManifest& commonFighterManifest() {
    static const FighterManifest manifest = buildCommonManifest();
    return manifest;
}
