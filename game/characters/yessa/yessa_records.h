// Yessa's constant records: the command rows her check runs and the pairs her hooks read, the
// gauge gains, the per-variant start rows (dash, leaps, back-flip, dives, warp distances), the
// shot records of her thrown and scattering shuriken, the partner arrival points, and the ids of
// the actions, motions, effects and sounds her routines use.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "engine/core/vec3.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"

// The per-character match states her check runs, in its order (the 50-frame charges for 52 to
// 59, the down-then-up long charges for 72 to 79). Her hooks read 0 to 3, 8 to 11, 16 to 19, 40
// to 47, 64 to 71 and 84 to 87; the rest are kept matched for the computer opponent.
inline constexpr auto YESSA_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::LONG, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 40, 41, 42, 43,
                    44, 45, 46, 47, 64, 65, 66, 67, 68, 69, 70, 71, 52, 53, 54, 55, 56, 57, 58, 59,
                    72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87>();

// The command pairs by strength 0 to 2 and EX.
inline constexpr UnitCommandPair YESSA_WARP_COMMANDS[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
inline constexpr UnitCommandPair YESSA_QCF_COMMANDS[4] = {{8, 16}, {9, 17}, {10, 18}, {11, 19}};
inline constexpr UnitCommandPair YESSA_QCB_COMMANDS[4] = {{16, 8}, {17, 9}, {18, 10}, {19, 11}};
inline constexpr UnitCommandPair YESSA_LEAP_A_COMMANDS[4] = {
    {40, 44}, {41, 45}, {42, 46}, {43, 47}};
inline constexpr UnitCommandPair YESSA_LEAP_B_COMMANDS[4] = {
    {44, 40}, {45, 41}, {46, 42}, {47, 43}};
inline constexpr UnitCommandPair YESSA_HALF_CIRCLE_COMMANDS[4] = {
    {64, 68}, {65, 69}, {66, 70}, {67, 71}};
inline constexpr UnitCommandPair YESSA_RUSH_COMMAND{87, 86};
inline constexpr UnitCommandPair YESSA_SHURIKEN_COMMAND{84, 85};

constexpr std::uint32_t YESSA_INPUT_STYLE_SIMPLE = 1;
constexpr std::uint32_t YESSA_ALL_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
constexpr std::uint32_t YESSA_EX_DIVE_BUTTONS = CommandInput::BUTTON_2 | CommandInput::BUTTON_3;

// The gauge gains of her specials' starts, searched in this order; the EX and super ids have no
// row. The dash keeps action 70 for every strength, so its EX gains 20 too.
inline constexpr auto yessaGaugeGainTable = std::to_array<GaugeGainRow>({
    {70, 20},  {71, 20},  {72, 20},  {78, 20},  {79, 20},  {80, 20},  {95, 35},
    {97, 35},  {101, 30}, {107, 25}, {108, 25}, {109, 25}, {113, 10}, {114, 10},
    {115, 10}, {119, 10}, {120, 10}, {121, 10}, {126, 10}, {127, 10},
});

// The actions and motions her starts and routines bind.
inline constexpr UnitActionMotion YESSA_WALL_CLING{20, 980};
inline constexpr UnitActionMotion YESSA_WALL_DROP{21, 991};
inline constexpr UnitActionMotion YESSA_WALL_JUMP{22, 720};
inline constexpr UnitActionMotion YESSA_STAND_2{32, 1020};
inline constexpr UnitActionMotion YESSA_FORWARD_3{41, 1330};
inline constexpr UnitActionMotion YESSA_AIR_DOWN_1{60, 1340};
inline constexpr UnitActionMotion YESSA_DASH{70, 2010};
inline constexpr UnitActionMotion YESSA_DASH_FOLLOW_2{71, 2050};
inline constexpr UnitActionMotion YESSA_DASH_FOLLOW_3{72, 2060};
inline constexpr UnitActionMotion YESSA_HALF_CIRCLE_1{78, 2210};
inline constexpr UnitActionMotion YESSA_HALF_CIRCLE_2{79, 2220};
inline constexpr UnitActionMotion YESSA_HALF_CIRCLE_3{80, 2230};
inline constexpr UnitActionMotion YESSA_HALF_CIRCLE_EX{81, 2240};
inline constexpr UnitActionMotion YESSA_RUSH_SUPER{197, 3010};
inline constexpr UnitActionMotion YESSA_DIVE_SUPER{208, 3110};
inline constexpr UnitActionMotion YESSA_SHURIKEN_SUPER{219, 3310};
inline constexpr UnitActionMotion YESSA_AIR_SHURIKEN_SUPER{230, 3320};
constexpr std::uint16_t YESSA_COMMON_FALL_ACTION = 12;
constexpr std::uint16_t YESSA_CROUCH_ATTACK_3 = 46;
constexpr std::uint16_t YESSA_WALL_JUMP_MOTION_SLOW = 730;
constexpr std::uint16_t YESSA_WALL_JUMP_MOTION_FALL = 740;
constexpr std::uint16_t YESSA_CAUGHT_REACTION_EXCLUDED = 291;

// The common command states of the double taps: 1 left, 2 right, 3 up-left then left, 4 up-right
// then right (the dash tables, common states 0 to 3).
constexpr int YESSA_DASH_LEFT_STATE = 0;
constexpr int YESSA_DASH_RIGHT_STATE = 1;
constexpr int YESSA_DASH_UP_LEFT_STATE = 2;
constexpr int YESSA_DASH_UP_RIGHT_STATE = 3;

// The wall: the cling window of heights, the wall position inside the stage limit, how near to
// it a press clings, how far she may be from it before it is lost, the idle steps before she
// drops, the EX leaps' wider reach.
constexpr float YESSA_CLING_LOW = 1.2f;
constexpr float YESSA_CLING_HIGH = 1.8f;
constexpr float YESSA_WALL_INSET = 0.2f;
constexpr float YESSA_CLING_REACH = 0.3f;
constexpr float YESSA_CLING_LOST = 0.35f;
constexpr float YESSA_EX_LEAP_CLING_REACH = 0.5f;
constexpr std::int32_t YESSA_CLING_IDLE_STEPS = 60;
// The air options' heights: dash, double jump, throw and dives; the back-flip's.
constexpr float YESSA_AIR_HIGH = 0.6f;
constexpr float YESSA_AIR_LOW = 0.3f;
constexpr float YESSA_DROP_SPEED = 0.01f;
constexpr float YESSA_WALL_JUMP_SPEED = 0.04f;
constexpr float YESSA_WALL_JUMP_RISE = 0.8f;
constexpr float YESSA_WALL_JUMP_SLOW_GRAVITIES = 9.0f;

// The dash special by strength: speed, dash length, steps before a follow-up may be chosen.
struct YessaDashRow {
    float speed;
    std::int32_t length;
    std::int32_t choiceDelay;
};
inline constexpr YessaDashRow YESSA_DASH_ROWS[4] = {
    {0.13f, 10, 6}, {0.13f, 17, 8}, {0.13f, 24, 10}, {0.18f, 19, 3}};
constexpr float YESSA_DASH_BRAKE_SPEED = 0.08f;
constexpr std::int32_t YESSA_DASH_BRAKE_STEPS = 11;
constexpr std::int32_t YESSA_FOLLOW_STOP = 10;
constexpr std::int32_t YESSA_FOLLOW_2 = 20;
constexpr std::int32_t YESSA_FOLLOW_3 = 30;
constexpr float YESSA_FOLLOW_2_SPEED = 0.1f;
constexpr std::int32_t YESSA_FOLLOW_2_STEPS = 30;
constexpr float YESSA_FOLLOW_3_CARRY = 0.6f;
constexpr float YESSA_FOLLOW_3_RISE = 0.05f;
constexpr float YESSA_FOLLOW_3_SPEED = 0.06f;
constexpr float YESSA_FOLLOW_3_LIFT = -0.005f;

// The leaps by variant (the EX fixed paths: distance forward or back, rise, steps).
inline constexpr float YESSA_LEAP_A_SPEEDS[3] = {0.02f, 0.05f, 0.08f};
inline constexpr float YESSA_LEAP_B_SPEEDS[3] = {-0.01f, -0.03f, -0.05f};
struct YessaExLeapRow {
    UnitActionMotion start;
    std::uint16_t riseMotion; // the take-off motion of the plain leaps (2320, 2340)
    std::uint16_t flightMotion;
    float distance;
    std::int16_t steps;
};
inline constexpr YessaExLeapRow YESSA_LEAP_A{{95, 2310}, 2320, 2321, 7.0f, 40};
inline constexpr YessaExLeapRow YESSA_LEAP_B{{97, 2330}, 2340, 2341, -4.0f, 30};
inline constexpr UnitActionMotion YESSA_LEAP_A_EX{96, 2311};
inline constexpr UnitActionMotion YESSA_LEAP_B_EX{98, 2331};
constexpr float YESSA_EX_LEAP_RISE = 1.65f;
constexpr std::int16_t YESSA_EX_LEAP_OPTIONS_AFTER = 10;
constexpr std::int32_t YESSA_EX_LEAP_TAKE_OFF = 11;
constexpr std::int16_t YESSA_JUMP_STEPS = 12;

// The warp: its actions, motions, the distance choices by variant, the far distance, the clamp
// inside the walls and the hidden phase.
constexpr std::uint16_t YESSA_WARP_ACTION = 101;
constexpr std::uint16_t YESSA_WARP_EX_ACTION = 102;
constexpr std::uint16_t YESSA_WARP_SINK_MOTION = 2410;
constexpr std::uint16_t YESSA_WARP_STAND_MOTION = 2420;
constexpr std::uint16_t YESSA_WARP_AIR_MOTION = 2520;
inline constexpr std::int32_t YESSA_WARP_DISTANCES[4] = {1, 2, 3, 4};
constexpr float YESSA_WARP_FAR = 4.9f;
constexpr float YESSA_WARP_NEAR = 1.0f;
constexpr float YESSA_WARP_WALL_MARGIN = 0.6f;
constexpr float YESSA_WARP_HIDDEN_Y = -4.0f;
constexpr std::int16_t YESSA_WARP_HIDDEN_STEPS = 30;
constexpr std::int32_t YESSA_WARP_FLASH_FRAME = 14;
constexpr std::int16_t YESSA_WARP_EX_CHOICE_FROM = 5;
constexpr std::int16_t YESSA_WARP_EMERGE_FRAME = 1;
constexpr std::int16_t YESSA_WARP_END_FROM = 16;
constexpr float YESSA_WARP_HOLD_RISE = 30.0f;
constexpr float YESSA_WARP_HOLD_BASE = 0.4f;
constexpr float YESSA_WARP_FALL_RISE = 0.1f;
constexpr std::uint8_t YESSA_NO_STAGE_COLLISION = 2;
constexpr std::uint8_t YESSA_WIDE_STAGE_COLLISION = 1;

// The throws of shot 63: angles by variant, offsets, speed; the frame of the throw.
constexpr std::uint16_t YESSA_AIR_THROW_ACTION = 107; // 107 to 110
constexpr std::uint16_t YESSA_AIR_THROW_MOTION = 2610;
constexpr std::uint16_t YESSA_WALL_THROW_ACTION = 113; // 113 to 115
constexpr std::uint16_t YESSA_WALL_THROW_MOTION = 2630;
inline constexpr float YESSA_AIR_THROW_ANGLES[4] = {-70.0f, -60.0f, -50.0f, -40.0f};
inline constexpr float YESSA_WALL_THROW_ANGLES[3] = {-65.0f, -50.0f, -35.0f};
inline constexpr Vec3 YESSA_AIR_THROW_OFFSET{0.34f, 0.84f, 0.0f};
inline constexpr Vec3 YESSA_WALL_THROW_OFFSET{0.3f, 0.69f, 0.0f};
constexpr float YESSA_SHURIKEN_SPEED = 0.08f;
constexpr std::int32_t YESSA_THROW_FRAME = 8;
constexpr std::int32_t YESSA_AIR_THROW_HANG_LAST = 12;
constexpr std::int32_t YESSA_EX_SHURIKEN_HITS = 2;

// The back-flip by variant: action, motion, take-off frame, take-off speed (back, up), recovery.
struct YessaFlipRow {
    UnitActionMotion start;
    std::int32_t takeOff;
    float back, up;
    std::int16_t recovery;
};
inline constexpr YessaFlipRow YESSA_FLIP_ROWS[4] = {
    {{119, 2710}, 7, 0.02f, 0.1f, 8},
    {{120, 2720}, 8, 0.03f, 0.04f, 6},
    {{121, 2730}, 10, 0.01f, 0.06f, 4},
    {{122, 2740}, 10, 0.03f, 0.08f, 0},
};
constexpr float YESSA_FLIP_DRIFT = 0.6f;
constexpr float YESSA_FLIP_EX_LIFT = -0.01f;

// The dives by variant 1, 2, EX (index 0 unused): action, speed, the dive and landing motions.
struct YessaDiveRow {
    std::uint16_t action;
    float speed;
    std::uint16_t diveMotion;
    std::uint16_t landingMotion;
};
inline constexpr YessaDiveRow YESSA_DIVE_ROWS[4] = {
    {126, 0.06f, 2820, 2831},
    {126, 0.06f, 2820, 2831},
    {127, 0.1f, 2821, 2831},
    {128, 0.15f, 2822, 2830},
};
constexpr std::uint16_t YESSA_DIVE_START_MOTION = 2810;
constexpr float YESSA_DIVE_FALL = -0.12f;

// The half-circle strikes and the button-3 strike's jump cancel window.
constexpr float YESSA_HALF_CIRCLE_1_SPEED = 0.1f;
constexpr std::int32_t YESSA_HALF_CIRCLE_1_STEPS = 30;
constexpr float YESSA_HALF_CIRCLE_3_SPEED = 0.06f;
constexpr std::int32_t YESSA_HALF_CIRCLE_3_STEPS = 14;
constexpr std::int32_t YESSA_CANCEL_HOLD_FIRST = 14;
constexpr std::int32_t YESSA_CANCEL_HOLD_LAST = 27;
constexpr std::int32_t YESSA_CANCEL_JUMP_FIRST = 22;
constexpr std::uint16_t YESSA_CANCEL_JUMP_MOTION = 2250;
constexpr float YESSA_CANCEL_JUMP_SPEED = 0.05f;

// The normals' slides.
constexpr float YESSA_ATTACK_3_SLIDE = 0.06f;
constexpr float YESSA_ATTACK_3_SLIDE_CHANGE = 0.0625f;
constexpr float YESSA_FORWARD_3_SPEED = 0.1f;
constexpr std::int32_t YESSA_FORWARD_3_STEPS = 14;

// Action-frame windows (first, last) of the routines.
struct YessaWindow {
    std::int32_t first, last;
};
inline constexpr YessaWindow YESSA_ATTACK_3_WINDOW{3, 20};
inline constexpr YessaWindow YESSA_FORWARD_3_WINDOW{13, 26};
inline constexpr YessaWindow YESSA_HALF_CIRCLE_1_WINDOW{7, 30};
inline constexpr YessaWindow YESSA_HALF_CIRCLE_3_WINDOW{13, 26};
inline constexpr YessaWindow YESSA_FOLLOW_3_HOP{12, 33};
constexpr std::int32_t YESSA_FOLLOW_3_SLIDE_LAST = 11;

// Recoveries.
constexpr std::int16_t YESSA_AIR_NORMAL_RECOVERY = 4;
constexpr std::int16_t YESSA_AIR_DOWN_1_RECOVERY = 2;
constexpr std::int16_t YESSA_AIR_THROW_RECOVERY = 4;
constexpr std::int16_t YESSA_AIR_SUPER_RECOVERY = 10;

// The supers: camera, freeze and effect frames, the grab speeds, the grab stages, the shakes.
inline constexpr UnitSuperCamera YESSA_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
constexpr std::int32_t YESSA_SUPER_FREEZE = 60;
constexpr std::int32_t YESSA_SUPER_EFFECT_FRAMES = 60;
constexpr std::int16_t YESSA_SUPER_POSE_FRAMES = 60;
constexpr std::int32_t YESSA_SUPER_VOICE = 65;
constexpr float YESSA_RUSH_TOP_SPEED = 0.2f;
constexpr float YESSA_RUSH_ACCELERATION = 0.05f;
constexpr std::int32_t YESSA_RUSH_FROM = 5;
inline constexpr Vec3 YESSA_DIVE_SUPER_VELOCITY{0.22f, -0.25f, 0.0f};
constexpr std::uint8_t YESSA_STEP_OPEN = 0;
constexpr std::uint8_t YESSA_STEP_RUSH = 20;
constexpr std::uint8_t YESSA_STEP_MISS = 21;
constexpr std::uint8_t YESSA_STEP_MISS_END = 22;
constexpr std::uint8_t YESSA_STEP_BLOWS = 30;
constexpr std::uint8_t YESSA_STEP_SECOND = 40;
constexpr std::uint8_t YESSA_STEP_RISE = 50;
constexpr std::uint8_t YESSA_STEP_FINISH = 60;
constexpr std::uint8_t YESSA_STEP_DIVE = 10;
constexpr std::uint8_t YESSA_STEP_LANDED = 20;
constexpr std::int16_t YESSA_RUSH_MISS_AFTER = 10;
constexpr std::int16_t YESSA_RUSH_MISS_STEPS = 20;
constexpr float YESSA_CATCH_AHEAD = 0.6f;
constexpr std::int16_t YESSA_CATCH_STUN = 40;
constexpr float YESSA_CARRY_AHEAD = 0.2f;
constexpr float YESSA_CARRY_ABOVE = 0.4f;
constexpr float YESSA_CARRY_LOWEST = 0.4f;
constexpr float YESSA_GRAB_SPEED = 0.2f;
constexpr float YESSA_DIVE_GRAB_SPEED = 0.1f;
constexpr std::int32_t YESSA_GRAB_STEPS = 14;
inline constexpr YessaWindow YESSA_BLOWS_BRAKE{5, 18};
constexpr float YESSA_SECOND_BACK = 0.3f;
constexpr float YESSA_SECOND_SPEED = 0.1f;
constexpr std::int32_t YESSA_SECOND_MOVE_FROM = 7;
inline constexpr YessaWindow YESSA_SECOND_BRAKE{9, 20};
constexpr float YESSA_RISE_AHEAD = 0.5f;
constexpr float YESSA_RISE_HEIGHT = 1.3f;
constexpr std::int16_t YESSA_RISE_STEPS = 14;
constexpr std::int32_t YESSA_FINISH_FRAME = 10;
inline constexpr Vec3 YESSA_FINISH_VELOCITY{-0.06f, 0.12f, 0.0f};
constexpr std::int32_t YESSA_MISS_BRAKE_LAST = 8;
constexpr float YESSA_MISS_BRAKE = 0.125f;
constexpr std::int32_t YESSA_RISE_FREEZE = 10;
constexpr float YESSA_SHAKE = 0.1f;
constexpr float YESSA_SHAKE_DECAY = 1.0f / 300.0f;
constexpr float YESSA_FINISH_SHAKE = 0.12f;
constexpr float YESSA_FINISH_SHAKE_DECAY = 0.004f;
inline constexpr float YESSA_GRAB_GLOW[4] = {1.0f, 0.0f, 55.0f / 255.0f, 1.0f};
inline constexpr float YESSA_SCATTER_GLOW[4] = {55.0f / 255.0f, 0.0f, 1.0f, 0.4f};
inline constexpr Vec3 YESSA_SCATTER_OFFSET{0.4f, 0.6f, 0.0f};
constexpr float YESSA_SCATTER_SPEED = 0.12f;
constexpr float YESSA_PARTNER_SCATTER_SPEED = 0.1f;
constexpr float YESSA_AIR_SCATTER_ANGLE = -50.0f;
constexpr std::int32_t YESSA_SCATTER_HITS = 5;
constexpr std::int32_t YESSA_SCATTER_GROUND_VARIANT = 0;
constexpr std::int32_t YESSA_SCATTER_AIR_VARIANT = 1;
inline constexpr Vec3 YESSA_SCATTER_RECOIL{-0.04f, 0.1f, 0.0f};

// The owned-shot slots: 0 the thrown shuriken, 2 the scattering one.
constexpr int YESSA_SHURIKEN_SLOT = 0;
constexpr int YESSA_SCATTER_SLOT = 2;
constexpr std::int32_t YESSA_SHOT_SHURIKEN = 63;
constexpr std::int32_t YESSA_SHOT_SCATTER = 64;

// The partner: the entry behind the caller, the arrival points in front of the opponent by
// variant 2 and 3 (distance, height), the motions and the arrival's length.
constexpr float YESSA_ENTER_BEHIND = 3.4f;
constexpr float YESSA_ENTER_HEIGHT = 2.0f;
constexpr std::uint16_t YESSA_MOTION_PARTNER_ENTER = 740;
constexpr float YESSA_ARRIVE_AHEAD_OF_CALLER = 0.2f;
struct YessaArrivalPoint {
    float distance, height;
    std::uint16_t motion;
};
inline constexpr YessaArrivalPoint YESSA_ARRIVAL_POINTS[3] = {
    {0.0f, 0.0f, 7040}, {1.6f, 1.6f, 7050}, {1.0f, 1.3f, 7051}};
constexpr std::int16_t YESSA_ARRIVAL_FRAMES = 24;
constexpr std::uint16_t YESSA_MOTION_PARTNER_1 = 7110;
constexpr std::uint16_t YESSA_MOTION_PARTNER_2 = 7210;
constexpr std::uint16_t YESSA_MOTION_PARTNER_3 = 7310;
constexpr std::uint16_t YESSA_MOTION_PARTNER_3_LANDING = 2831;
constexpr float YESSA_PARTNER_2_SPEED = 0.1f;
inline constexpr YessaWindow YESSA_PARTNER_2_WINDOW{7, 30};
inline constexpr Vec3 YESSA_PARTNER_3_VELOCITY{0.15f, -0.12f, 0.0f};

// Effects and sounds.
constexpr std::int32_t YESSA_EFFECT_JUMP_FEET = 27;
constexpr std::int32_t YESSA_EFFECT_JUMP_GROUND = 28;
constexpr std::int32_t YESSA_EFFECT_DIVE_LANDING = 35;
constexpr std::int32_t YESSA_EFFECT_WARP = 198;
constexpr float YESSA_JUMP_GROUND_Y = -0.1f;
constexpr std::int32_t YESSA_SE_JUMP = 83;
constexpr std::int32_t YESSA_SE_WARP = 317;
constexpr std::int32_t YESSA_SE_THROW = 318;

namespace yessa_records_detail {
struct AttackValues {
    std::uint8_t hitStop, air;
    std::int16_t stun, guardStun, airStun;
    std::int16_t angleA, angleB, damage;
    std::uint8_t hitType;
};
constexpr ShotParamRecord shotRecord(const AttackValues& v, float range) {
    ShotParamRecord r{};
    AttackRecord& a = r.attack;
    a.hitKind = 1;
    a.hitStrength = 0;
    a.hitAttribute = 0;
    a.hitLayers = 1;
    a.hurtLayers = 0;
    a.hitStop = v.hitStop;
    a.newAttack = 1;
    a.groundReaction = 0;
    a.airReaction = v.air;
    a.groundKnockSpeed = 0.3f;
    a.guardPushSpeed = 0.15f;
    a.airKnockSpeed = 0.3f;
    a.groundStun = v.stun;
    a.guardStun = v.guardStun;
    a.airStun = v.airStun;
    a.angleA = v.angleA;
    a.angleB = v.angleB;
    a.damage = v.damage;
    a.altDamage = v.damage;
    a.gaugeGain = 40;
    a.extra = 130;
    a.comboStartScale = 80;
    a.hitType = v.hitType;
    r.range = range;
    r.reflectable = 1;
    return r;
}
constexpr ShotParamRecord withBoxes(ShotParamRecord r, std::initializer_list<FrameBox> boxes) {
    r.boxCount = 0;
    for (const FrameBox& box : boxes)
        r.boxes[r.boxCount++] = box;
    return r;
}
inline constexpr FrameBox SHURIKEN_BOX{{0.0f, 0.0f, 0.0f}, {0.03f, 0.03f, 0.05f}};
constexpr FrameBox scatterBox(float x, float y) {
    return FrameBox{{x, y, 0.0f}, {0.1f, 0.1f, 0.05f}};
}
} // namespace yessa_records_detail

// Shot 63: N the plain throw, X the EX one.
inline constexpr ShotParamRecord YESSA_SHURIKEN_N = yessa_records_detail::withBoxes(
    yessa_records_detail::shotRecord({4, 0, 12, 8, 20, 90, 60, 800, 1}, 12.0f),
    {yessa_records_detail::SHURIKEN_BOX});
inline constexpr ShotParamRecord YESSA_SHURIKEN_X = yessa_records_detail::withBoxes(
    yessa_records_detail::shotRecord({2, 1, 18, 14, 20, 90, 60, 500, 3}, 12.0f),
    {yessa_records_detail::SHURIKEN_BOX});
// Shot 64: S on the ground (one wide box), A in the air (five boxes up and back).
inline constexpr ShotParamRecord YESSA_SCATTER_S = yessa_records_detail::withBoxes(
    yessa_records_detail::shotRecord({6, 1, 20, 18, 20, 90, 90, 440, 2}, 12.0f),
    {FrameBox{{0.0f, -0.1f, 0.0f}, {0.3f, 0.2f, 0.05f}}});
inline constexpr ShotParamRecord YESSA_SCATTER_A = yessa_records_detail::withBoxes(
    yessa_records_detail::shotRecord({6, 1, 20, 18, 20, 90, 90, 540, 2}, 3.0f),
    {yessa_records_detail::scatterBox(0.08f, -0.1f), yessa_records_detail::scatterBox(0.0f, 0.0f),
     yessa_records_detail::scatterBox(-0.08f, 0.1f), yessa_records_detail::scatterBox(-0.16f, 0.2f),
     yessa_records_detail::scatterBox(-0.24f, 0.3f)});
