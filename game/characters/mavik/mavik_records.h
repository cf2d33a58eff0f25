// Mavik's constant records: the command rows his check runs and the pairs his hooks read, the
// gauge gains, the shot records of his flying shots, explosions and bomb, the tables of his set
// shots (placement, launch, throw, the follow-up's three), and the ids of the actions, motions,
// effects and sounds his routines use.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"

// The per-character match states his check runs, in its order (the 50-frame charges for 52 to
// 63). His hooks read 0 to 3, 8 to 11, 16 to 19, 84 and 85; the rest are kept matched for the
// computer opponent.
inline constexpr auto MAVIK_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::LONG, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27,
                    32, 33, 34, 35, 40, 41, 42, 43, 44, 45, 46, 47, 64, 65, 66, 67, 68, 69, 70, 71,
                    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 84, 85, 88, 90, 89, 91>();

// The command pairs by strength 0 to 2 and EX: the placement (quarter circle forward), the
// strikes (quarter circle back), the down-down special; and the two supers.
inline constexpr UnitCommandPair MAVIK_QCF_COMMANDS[4] = {{8, 16}, {9, 17}, {10, 18}, {11, 19}};
inline constexpr UnitCommandPair MAVIK_QCB_COMMANDS[4] = {{16, 8}, {17, 9}, {18, 10}, {19, 11}};
inline constexpr UnitCommandPair MAVIK_DD_COMMANDS[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
inline constexpr UnitCommandPair MAVIK_S1_COMMAND{85, 84};
inline constexpr UnitCommandPair MAVIK_S2_COMMAND{84, 85};

constexpr std::uint32_t MAVIK_INPUT_STYLE_SIMPLE = 1;
constexpr std::uint32_t MAVIK_ALL_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
// The buttons that ask for the EX rush's follow-up.
constexpr std::uint32_t MAVIK_FOLLOW_UP_BUTTONS = MAVIK_ALL_BUTTONS;

// The gauge gains of his specials' starts; the EX versions have no row. The down-down special's
// gain goes by strength (MAVIK_DOWN_DOWN_GAINS), since all its strengths share action 113.
inline constexpr auto mavikGaugeGainTable = std::to_array<GaugeGainRow>({
    {70, 35},
    {71, 35},
    {72, 35},
    {101, 35},
    {102, 35},
    {103, 35},
    {78, 45},
    {87, 45},
    {95, 45},
});
inline constexpr std::int32_t MAVIK_DOWN_DOWN_GAINS[3] = {10, 25, 25};

// The work slots (actionWords): 0 the contact flag, the throw variant, the hold flag or the
// count of live set shots; 1 the rush's follow-up request; 3 the hop's vertical change (float).
constexpr int MAVIK_WORK_FLAG = 0;
constexpr int MAVIK_WORK_FOLLOW_UP = 1;
constexpr int MAVIK_WORK_HOP_CHANGE = 3;

// The actions and motions his starts and routines bind.
inline constexpr UnitActionMotion MAVIK_BACK_ATTACK{41, 1330};
inline constexpr UnitActionMotion MAVIK_HOP_RISE{38, 1320};
inline constexpr UnitActionMotion MAVIK_HOP_FALL{39, 1323};
inline constexpr UnitActionMotion MAVIK_HOP_LANDING{40, 1326};
inline constexpr UnitActionMotion MAVIK_LIGHT_STRIKE{78, 2010};
inline constexpr UnitActionMotion MAVIK_MEDIUM_STRIKE{87, 2020};
inline constexpr UnitActionMotion MAVIK_HEAVY_SWEEP{95, 2030};
inline constexpr UnitActionMotion MAVIK_EX_RUSH{96, 2040};
inline constexpr UnitActionMotion MAVIK_RUSH_FOLLOW_UP{97, 2050};
inline constexpr UnitActionMotion MAVIK_THROW{20, 2150};
inline constexpr UnitActionMotion MAVIK_SUPER_HOLD{197, 3110};
inline constexpr UnitActionMotion MAVIK_SUPER_FOLLOW_UP{198, 3120};
inline constexpr UnitActionMotion MAVIK_SUPER_MISS{199, 3130};
inline constexpr UnitActionMotion MAVIK_SUPER_BOMB{208, 3010};
constexpr std::uint16_t MAVIK_PLACEMENT_ACTION = 70;      // 70 to 73 by strength
constexpr std::uint16_t MAVIK_AIR_PLACEMENT_ACTION = 101; // 101 to 104
constexpr std::uint16_t MAVIK_DOWN_DOWN_ACTION = 113;
constexpr std::uint16_t MAVIK_RELEASE_ACTION = 114; // 114 to 117 by strength
inline constexpr std::uint16_t MAVIK_PLACEMENT_MOTIONS[4] = {2110, 2113, 2116, 2120};
inline constexpr std::uint16_t MAVIK_AIR_PLACEMENT_MOTIONS[4] = {2130, 2133, 2136, 2140};
inline constexpr std::uint16_t MAVIK_DOWN_DOWN_MOTIONS[4] = {2210, 2310, 2410, 2510};
inline constexpr std::uint16_t MAVIK_RELEASE_MOTIONS[4] = {2220, 2320, 2420, 2520};
constexpr std::uint16_t MAVIK_FALL_ACTION = 12;
constexpr std::uint16_t MAVIK_FALL_MOTION = 740;
// The motion of action 34 whose set-shot launch is the fast one.
constexpr std::uint16_t MAVIK_FAST_CHARGE_MOTION = 1427;

// The forward hop: its speeds and its vertical change a step, from motion frame 6 on.
constexpr float MAVIK_HOP_SPEED_X = 0.015f;
constexpr float MAVIK_HOP_SPEED_Y = 0.1f;
constexpr float MAVIK_HOP_CHANGE = -1.0f / 130.0f;
constexpr std::int32_t MAVIK_HOP_MOVE_FROM = 6;

// The slides of the sweep, the rush, the follow-up and partner attack 3: from motion frame
// first to last, x moves max(0, start - step (m - origin)) forward; the dash puff from puffFirst
// to puffLast.
struct MavikSlide {
    std::int32_t first, last, origin;
    std::int32_t puffFirst, puffLast;
};
inline constexpr MavikSlide MAVIK_SWEEP_SLIDE{15, 40, 15, 16, 20};
inline constexpr MavikSlide MAVIK_RUSH_SLIDE{8, 35, 8, 9, 13};
constexpr float MAVIK_SLIDE_START = 0.15f;
constexpr float MAVIK_SLIDE_STEP = 0.01f;
// The follow-up's slide while m < 3 (by m + 1), its puff on m 1.
constexpr std::int32_t MAVIK_FOLLOW_UP_SLIDE_BELOW = 3;
constexpr std::int32_t MAVIK_FOLLOW_UP_PUFF_FRAME = 1;
// The rush goes on into the follow-up on a button request once m is above this.
constexpr std::int32_t MAVIK_RUSH_FOLLOW_UP_AFTER = 3;
inline constexpr Vec3 MAVIK_DASH_PUFF_OFFSET{-0.3f, -0.1f, 0.0f};

// The throw variants each strike gives action 20.
constexpr std::int16_t MAVIK_THROW_LIGHT = 0;
constexpr std::int16_t MAVIK_THROW_MEDIUM = 1;
constexpr std::int16_t MAVIK_THROW_SWEEP = 2;
constexpr std::int16_t MAVIK_THROW_FOLLOW_UP = 3;
constexpr std::int16_t MAVIK_THROW_RUSH = 4;
constexpr std::int32_t MAVIK_THROW_FRAME = 6;

// A set-shot placement's frame (the EX one earlier) and its forward offsets by strength.
constexpr std::int32_t MAVIK_PLACE_FRAME = 10;
constexpr std::int32_t MAVIK_EX_PLACE_FRAME = 4;
inline constexpr float MAVIK_PLACE_FORWARD[4] = {0.6f, 2.0f, 3.4f, 0.6f};
constexpr float MAVIK_PLACE_RISE = 0.8f;
constexpr std::int32_t MAVIK_AIR_GRAVITY_FROM = 20;
// Set shots are kept this far inside the stage's walls (not those of the follow-up 198).
constexpr float MAVIK_SET_SHOT_WALL_MARGIN = 0.5f;

// The down-down special's release: its explosion frame and shake.
constexpr std::int32_t MAVIK_RELEASE_FRAME = 3;

// The owned-shot slots: 0 to 3 the set shots, 4 + the launch slot the launched ones.
constexpr int MAVIK_SET_SHOT_SLOTS = 4;
constexpr int MAVIK_LAUNCHED_FIRST_SLOT = 4;

// The set-shot kinds the collision pass queues.
constexpr std::uint8_t MAVIK_QUEUE_FIRE = 1;
constexpr std::uint8_t MAVIK_QUEUE_DARK = 2;

// The shot ids: the sets by side, the flying shots, the hidden explosion.
constexpr std::int32_t MAVIK_SHOT_FIRE_SET[2] = {70, 71};
constexpr std::int32_t MAVIK_SHOT_DARK_SET[2] = {73, 74};
constexpr std::int32_t MAVIK_SHOT_FIRE = 72;
constexpr std::int32_t MAVIK_SHOT_DARK = 75;
constexpr std::int32_t MAVIK_SHOT_HIDDEN = 7;
constexpr std::int32_t MAVIK_FIRE_HITS = 3;

namespace mavik_records_detail {
struct AttackValues {
    std::uint8_t hitKind, strength, attribute;
    std::uint8_t layers, hitStop, newAttack, ground, air;
    float knock, push, airKnock;
    std::int16_t stun, guardStun, airStun;
    std::int16_t angleA, angleB, damage;
    std::int16_t gain, extra;
    std::uint8_t comboScale, hitType;
};
constexpr ShotParamRecord shotRecord(const AttackValues& v, const Vec3& centre, const Vec3& half) {
    ShotParamRecord r{};
    AttackRecord& a = r.attack;
    a.hitKind = v.hitKind;
    a.hitStrength = v.strength;
    a.hitAttribute = v.attribute;
    a.hitLayers = v.layers;
    a.hurtLayers = 0;
    a.hitStop = v.hitStop;
    a.newAttack = v.newAttack;
    a.groundReaction = v.ground;
    a.airReaction = v.air;
    a.groundKnockSpeed = v.knock;
    a.guardPushSpeed = v.push;
    a.airKnockSpeed = v.airKnock;
    a.groundStun = v.stun;
    a.guardStun = v.guardStun;
    a.airStun = v.airStun;
    a.angleA = v.angleA;
    a.angleB = v.angleB;
    a.damage = v.damage;
    a.altDamage = v.damage;
    a.gaugeGain = v.gain;
    a.extra = v.extra;
    a.comboStartScale = v.comboScale;
    a.hitType = v.hitType;
    r.boxCount = 1;
    r.boxes[0] = FrameBox{{centre.x, centre.y, centre.z}, {half.x, half.y, half.z}};
    r.range = 12.0f;
    r.reflectable = 1;
    return r;
}
inline constexpr Vec3 FLIGHT_BOX_CENTRE{-0.6f, -0.2f, 0.0f};
inline constexpr Vec3 FLIGHT_BOX_HALF{0.2f, 0.2f, 0.05f};
} // namespace mavik_records_detail

// R0 and R1: the fire and dark flight (also the only box a set shot registers); R2 and R3: the
// explosion of the slot-3 set shot and of those of slots 0 to 2; the bomb of super 208 and of
// partner attack 4.
inline constexpr ShotParamRecord MAVIK_R0 = mavik_records_detail::shotRecord(
    {0, 1, 1, 1, 6, 1, 0, 1, 0.6f, 0.4f, 0.6f, 29, 26, 24, 90, 80, 350, 40, 40, 80, 3},
    mavik_records_detail::FLIGHT_BOX_CENTRE, mavik_records_detail::FLIGHT_BOX_HALF);
inline constexpr ShotParamRecord MAVIK_R1 = mavik_records_detail::shotRecord(
    {0, 1, 4, 1, 6, 1, 0, 0, 0.6f, 0.4f, 0.6f, 29, 26, 24, 90, 80, 820, 80, 80, 80, 1},
    mavik_records_detail::FLIGHT_BOX_CENTRE, mavik_records_detail::FLIGHT_BOX_HALF);
inline constexpr ShotParamRecord MAVIK_R2 = mavik_records_detail::shotRecord(
    {0, 1, 1, 1, 20, 1, 51, 51, 0.1f, 0.8f, 1.8f, 25, 30, 7, 90, 10, 1550, 170, 170, 80, 3},
    Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.6f, 0.6f, 0.6f});
inline constexpr ShotParamRecord MAVIK_R3 = mavik_records_detail::shotRecord(
    {0, 1, 4, 1, 20, 1, 51, 51, 0.1f, 0.8f, 0.8f, 25, 26, 7, 90, 10, 1200, 170, 170, 80, 1},
    Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.5f, 0.5f, 0.3f});
inline constexpr ShotParamRecord MAVIK_BOMB = mavik_records_detail::shotRecord(
    {0, 1, 1, 1, 30, 1, 1, 1, 0.1f, 0.8f, 2.0f, 21, 25, 15, 90, 10, 2870, 200, 330, 60, 2},
    Vec3{0.0f, 0.5f, 0.0f}, Vec3{0.9f, 1.5f, 0.6f});
constexpr std::int32_t MAVIK_EXPLOSION_VARIANT_SLOT_3 = 10;
constexpr std::int32_t MAVIK_EXPLOSION_VARIANT = 8;
constexpr std::int32_t MAVIK_BOMB_VARIANT = 8;

// The launch of a queued set shot by the action that touched it: speed and angle (degrees).
struct MavikLaunchRow {
    std::uint16_t action;
    float speed;
    float angle;
};
// clang-format off
inline constexpr MavikLaunchRow MAVIK_LAUNCH_ROWS[] = {
    {33, 0.09f, 0.0f}, {41, 0.09f, 0.0f}, {46, 0.09f, 0.0f}, {69, 0.09f, 0.0f},
    {78, 0.09f, 0.0f}, {95, 0.09f, 0.0f}, {96, 0.09f, 0.0f}, {198, 0.09f, 0.0f},
    {199, 0.09f, 0.0f},
    {32, 0.07f, 0.0f}, {45, 0.07f, 0.0f}, {57, 0.07f, 0.0f},
    {38, 0.07f, -30.0f}, {39, 0.07f, -30.0f}, {40, 0.07f, -30.0f},
    {56, 0.05f, -30.0f}, {58, 0.09f, -30.0f},
    {87, 0.07f, 30.0f}, {97, 0.07f, 30.0f},
};
// clang-format on
// Action 34 by its motion, and every action not listed.
constexpr std::uint16_t MAVIK_LAUNCH_BY_MOTION_ACTION = 34;
constexpr float MAVIK_LAUNCH_FAST = 0.09f;
constexpr float MAVIK_LAUNCH_MEDIUM = 0.07f;
constexpr float MAVIK_LAUNCH_SLOW = 0.05f;
// The launched shot starts ahead of the set shot; a steep one also above or below it.
constexpr float MAVIK_LAUNCH_AHEAD = 0.3f;
constexpr float MAVIK_LAUNCH_STEEP = 10.0f;
constexpr float MAVIK_LAUNCH_STEEP_OFFSET = 0.15f;

// The throw of action 20 by its variant: fire or dark, the slot, the shot's variant, the launch
// slot, the record (the fire rows take R1 and the dark ones R0: harmless, a set shot registers
// only their shared box), and the offset forward (or half the distance to the opponent) and up.
struct MavikThrowRow {
    bool fire;
    int slot;
    std::int32_t variant;
    std::int32_t launchSlot;
    const ShotParamRecord* record;
    bool halfDistance; // forward d: half the x distance to the opponent (0.6 without one)
    float forward;
    float rise;
};
inline constexpr MavikThrowRow MAVIK_THROW_ROWS[5] = {
    {false, 0, 1, 4, &MAVIK_R0, false, 0.6f, 0.8f}, {false, 1, 0, 5, &MAVIK_R0, false, 1.0f, 1.5f},
    {false, 2, 1, 6, &MAVIK_R0, true, 0.0f, 0.8f},  {true, 3, 0, 7, &MAVIK_R1, false, 1.0f, 1.5f},
    {true, 3, 1, 7, &MAVIK_R1, true, 0.0f, 0.8f},
};
constexpr float MAVIK_NO_OPPONENT_DISTANCE = 0.6f;

// The follow-up 198's three dark set shots on its second motion's frame 6.
constexpr std::int32_t MAVIK_FOLLOW_UP_SHOT_FRAME = 6;
constexpr float MAVIK_FOLLOW_UP_NEAR = 0.6f;
constexpr float MAVIK_FOLLOW_UP_HIGH = 2.0f;
inline constexpr std::int32_t MAVIK_FOLLOW_UP_VARIANTS[3] = {1, 0, 1};

// The supers: their camera, freeze and effect frames, the opening's lengths, the hold, the
// follow-up's frames and the bomb.
inline constexpr UnitSuperCamera MAVIK_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
constexpr std::int32_t MAVIK_SUPER_FREEZE = 60;
constexpr std::int32_t MAVIK_SUPER_EFFECT_FRAMES = 60;
constexpr std::int16_t MAVIK_197_OPENING_LAST = 59;
constexpr std::int16_t MAVIK_208_OPENING_LAST = 58;
constexpr std::int32_t MAVIK_208_HOLD_AFTER = 15;
constexpr std::int16_t MAVIK_197_CALL_WINDOW = 84;
constexpr std::int16_t MAVIK_198_CALL_WINDOW = 60;
constexpr std::int16_t MAVIK_208_CALL_WINDOW = 110;
constexpr std::int32_t MAVIK_SLOW_FRAMES = 1;
constexpr float MAVIK_SLOW_SCALE = 0.5f;
constexpr float MAVIK_HOLD_AHEAD = 0.25f;
constexpr std::int16_t MAVIK_HOLD_STRENGTH = 100;
constexpr float MAVIK_SHAKE = 0.1f;
constexpr float MAVIK_SHAKE_DECAY_SHORT = 0.01f;
constexpr float MAVIK_SHAKE_DECAY_HOLD = 1.0f / 30.0f;
constexpr float MAVIK_SHAKE_DECAY_RELEASE = 0.05f;
constexpr std::int32_t MAVIK_198_SLOW_LAST = 54;
constexpr std::int32_t MAVIK_198_SHAKE_FRAME = 53;
constexpr std::int32_t MAVIK_198_SMOKE_FRAME = 54;
constexpr std::uint8_t MAVIK_STEP_OPEN = 0;
constexpr std::uint8_t MAVIK_STEP_SECOND = 1;
constexpr std::int32_t MAVIK_208_EXPLODE_FRAME = 25;
constexpr std::int32_t MAVIK_BOMB_FRAME = 40;
constexpr float MAVIK_BOMB_NEAR = 1.2f;
constexpr float MAVIK_BOMB_FAR = 1.4f;
constexpr std::int16_t MAVIK_BOMB_FAR_FROM = 2; // live set shots at the opening's end
constexpr std::int16_t MAVIK_LIVE_SET_SHOTS_MOST = 3;
// The knock-back reactions a hold takes.
constexpr std::uint16_t MAVIK_HOLD_REACTION = 273;

// The partner: entry motion, glide and rows; the attacks' motions.
constexpr std::uint16_t MAVIK_MOTION_PARTNER_ENTER = 740;
constexpr float MAVIK_ENTER_BEHIND = 3.4f;
constexpr float MAVIK_ENTER_HEIGHT = 2.0f;
constexpr float MAVIK_ENTER_GLIDE = 0.0625f;
constexpr float MAVIK_ENTER_FALL = -0.125f;
struct MavikEnterRow {
    bool atTarget; // short of the caller's opponent (the caller's x without one)
    float offset;  // forward of the anchor
};
inline constexpr MavikEnterRow MAVIK_ENTER_ROWS[4] = {
    {false, 0.4f}, {true, -1.0f}, {false, -0.1f}, {true, -1.2f}};
constexpr std::uint16_t MAVIK_MOTION_PARTNER_1 = 7110;
constexpr std::uint16_t MAVIK_MOTION_PARTNER_2 = 7210;
constexpr std::uint16_t MAVIK_MOTION_PARTNER_3 = 7310;
constexpr std::uint16_t MAVIK_MOTION_PARTNER_4 = 3010;

// Effects and sounds.
constexpr std::int32_t MAVIK_EFFECT_JUMP_SMOKE = 33;
constexpr std::int32_t MAVIK_EFFECT_LANDING_SMOKE = 38;
constexpr std::int32_t MAVIK_EFFECT_DASH_PUFF = 56;
constexpr std::int32_t MAVIK_EFFECT_SUPER_SMOKE = 59;
constexpr std::int32_t MAVIK_EFFECT_FIRE_LAUNCH = 217;
constexpr std::int32_t MAVIK_EFFECT_DARK_LAUNCH = 224;
constexpr std::int32_t MAVIK_EFFECT_BOMB = 227;
constexpr std::int32_t MAVIK_EFFECT_EXPLOSION = 228;
constexpr std::int32_t MAVIK_EFFECT_DARK_EXPLOSION = 229;
constexpr float MAVIK_EXPLOSION_SCALE = 1.5f;
constexpr float MAVIK_GROUND_Y = -0.1f;
constexpr std::int32_t MAVIK_SE_LAUNCH = 89;
constexpr std::int32_t MAVIK_SE_EXPLOSION = 125;
constexpr std::int32_t MAVIK_SE_BIG_EXPLOSION = 126;
constexpr std::int32_t MAVIK_SE_THROW = 155;
