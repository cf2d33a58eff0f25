// Harvo's constant records: the actions and motions of his normals, specials and grab, the
// gauge gains of his specials, the candidates his special hook reads, the dash table, the
// pistol's shot records and the frames, speeds and effects of his move routines.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"

// The normals: standing buttons 2 and 3, forward + 3, crouching 3 (his own), and the air
// normals of buttons 1 to 3 (1 the common one). 38 is no start of his but his routine plays it.
inline constexpr std::uint16_t HARVO_ACTION_32 = 32;
inline constexpr std::uint16_t HARVO_ACTION_33 = 33;
inline constexpr std::uint16_t HARVO_ACTION_38 = 38;
inline constexpr std::uint16_t HARVO_ACTION_41 = 41;
inline constexpr std::uint16_t HARVO_ACTION_46 = 46;
inline constexpr std::uint16_t HARVO_ACTION_AIR_1 = 56;
inline constexpr std::uint16_t HARVO_ACTION_AIR_2 = 57;
inline constexpr std::uint16_t HARVO_ACTION_AIR_3 = 58;
inline constexpr std::uint16_t HARVO_MOTION_AIR_2 = 1220;
inline constexpr std::uint16_t HARVO_MOTION_AIR_3 = 1230;

// A standing normal's entry: action, motion, the forward speed it starts with and the frames
// over which it brakes (word 0 = -speed / frames; the crouching 3 keeps the speed's sign).
struct HarvoNormalRow {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    float speed = 0.0f;
    float brakeFrames = 1.0f;
};
inline constexpr HarvoNormalRow HARVO_NORMAL_32{32, 1020, 0.02f, 12.0f};
inline constexpr HarvoNormalRow HARVO_NORMAL_33{33, 1030, 0.03f, 13.0f};
inline constexpr HarvoNormalRow HARVO_NORMAL_41{41, 1330, 0.14f, 14.0f};
inline constexpr HarvoNormalRow HARVO_NORMAL_46{46, 1130, 0.07f, 6.0f};

// The frames on which the normals slide and brake, by action; 38's one step forward.
struct HarvoFrameWindow {
    std::int32_t first = 0;
    std::int32_t last = 0;
};
inline constexpr HarvoFrameWindow HARVO_SLIDE_32{1, 12};
inline constexpr HarvoFrameWindow HARVO_SLIDE_33{1, 13};
inline constexpr HarvoFrameWindow HARVO_SLIDE_41{13, 26};
inline constexpr HarvoFrameWindow HARVO_SLIDE_46{10, 15};
inline constexpr std::int32_t HARVO_38_STEP_FRAME = 17;
inline constexpr float HARVO_38_STEP = 0.1f;

// Gauge 1 gained by the specials' entries (the EX actions and 91 gain nothing). The second
// half's running grab (113 to 115) is listed with them.
inline constexpr GaugeGainRow HARVO_GAUGE_GAIN_TABLE[] = {
    {70, 10}, {71, 25}, {72, 25},  {78, 25},  {79, 25},  {80, 25},  {87, 10}, {88, 10},
    {89, 10}, {95, 55}, {107, 55}, {101, 55}, {113, 55}, {114, 55}, {115, 55}};

// One strength of a special: its action and motion, index 0 to 2 the buttons, 3 the EX version.
struct HarvoMoveRow {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
};
inline constexpr int HARVO_VARIANT_COUNT = 4;
// Down, neutral, down: the pistol.
inline constexpr HarvoMoveRow HARVO_MOVE_70[HARVO_VARIANT_COUNT] = {
    {70, 2010}, {71, 2020}, {72, 2030}, {73, 2040}};
// Down, down-back, back in the air: the dive, hanging in 2110 (the EX version in 2111), diving
// in 2120 + variant, landing in 2130 (EX) or 2131.
inline constexpr HarvoMoveRow HARVO_MOVE_78[HARVO_VARIANT_COUNT] = {
    {78, 2110}, {79, 2110}, {80, 2110}, {81, 2111}};
inline constexpr std::uint16_t HARVO_MOTION_DIVE = 2120;
inline constexpr std::uint16_t HARVO_MOTION_DIVE_LANDING_EX = 2130;
inline constexpr std::uint16_t HARVO_MOTION_DIVE_LANDING = 2131;
inline constexpr float HARVO_DIVE_SPEEDS[HARVO_VARIANT_COUNT] = {0.0f, 0.02f, 0.04f, 0.0f};
inline constexpr float HARVO_DIVE_FALL_ACCEL = -0.01f;
inline constexpr float HARVO_DIVE_FALL_LIMIT = -0.14f;
inline constexpr float HARVO_DIVE_DAMPING = 0.984375f;
inline constexpr std::uint8_t HARVO_DIVE_STEP_HANG = 0;
inline constexpr std::uint8_t HARVO_DIVE_STEP_DIVE = 10;
inline constexpr std::uint8_t HARVO_DIVE_STEP_LANDED = 20;
inline constexpr std::int32_t HARVO_SOUND_DIVE_LANDING = 84;
inline constexpr std::int32_t HARVO_EFFECT_FOOT_DUST = 23;

// Down, down-forward, forward: the dash. Its slide ends on frame slideEnd; a button chosen on
// frames 2 to choiceEnd starts its follow-up from frame followUpStart.
struct HarvoDashRow {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    float speed = 0.0f;
    std::int16_t slideEnd = 0;
    std::int16_t followUpStart = 0;
    std::int16_t choiceEnd = 0;
};
inline constexpr HarvoDashRow HARVO_MOVE_87[HARVO_VARIANT_COUNT] = {{87, 2210, 0.06f, 20, 14, 18},
                                                                    {88, 2211, 0.08f, 22, 16, 20},
                                                                    {89, 2212, 0.10f, 26, 20, 24},
                                                                    {90, 2213, 0.12f, 22, 4, 20}};
// The second dash the punch chains into.
inline constexpr HarvoDashRow HARVO_MOVE_91{91, 2214, 0.08f, 20, 22, 26};
inline constexpr std::int32_t HARVO_DASH_FIRST_CHOICE_FRAME = 2;
// The follow-up chosen during a dash (word 4): none, the punch, the command grab, the launcher.
inline constexpr std::uint8_t HARVO_CHOICE_NONE = 0;
inline constexpr std::uint8_t HARVO_CHOICE_PUNCH = 10;
inline constexpr std::uint8_t HARVO_CHOICE_GRAB = 20;
inline constexpr std::uint8_t HARVO_CHOICE_LAUNCHER = 30;

// The punch (95): forward held on two consecutive frames among 7 to 14 once it connected
// queues the second dash, which starts from frame 8.
inline constexpr std::uint16_t HARVO_ACTION_PUNCH = 95;
inline constexpr std::uint16_t HARVO_MOTION_PUNCH = 2220;
inline constexpr HarvoFrameWindow HARVO_PUNCH_HOLD_FRAMES{7, 14};
inline constexpr std::int32_t HARVO_PUNCH_HOLDS_NEEDED = 2;
inline constexpr std::int32_t HARVO_PUNCH_CHAIN_FRAME = 8;

// The launcher (101): a step forward on frames 10 to 13, the catch from frame 13, the 6-frame
// pose, the rise (2261) with its camera shakes, the fall (2262) and the landing (2263).
inline constexpr std::uint16_t HARVO_ACTION_LAUNCHER = 101;
inline constexpr std::uint16_t HARVO_MOTION_LAUNCHER = 2260;
inline constexpr std::uint16_t HARVO_MOTION_LAUNCHER_RISE = 2261;
inline constexpr std::uint16_t HARVO_MOTION_LAUNCHER_FALL = 2262;
inline constexpr std::uint16_t HARVO_MOTION_LAUNCHER_LANDING = 2263;
inline constexpr float HARVO_LAUNCHER_SPEED = 0.06f;
inline constexpr HarvoFrameWindow HARVO_LAUNCHER_STEP_FRAMES{10, 13};
inline constexpr std::int32_t HARVO_LAUNCHER_CATCH_FRAME = 13;
inline constexpr float HARVO_LAUNCHER_CATCH_GAP = 0.8f;
inline constexpr std::int16_t HARVO_LAUNCHER_POSE_FRAMES = 6;
inline constexpr Vec3 HARVO_LAUNCHER_RISE_SPEED{0.06f, 0.08f, 0.0f};
inline constexpr float HARVO_LAUNCHER_RISE_BRAKE_FRAMES = 28.0f;
inline constexpr float HARVO_LAUNCHER_RISE_SLOWING = -1.0f / 300.0f;
inline constexpr float HARVO_LAUNCHER_LOWEST_RISE = -0.5f;
inline constexpr std::int32_t HARVO_LAUNCHER_DUST_FRAME = 4;
inline constexpr float HARVO_LAUNCHER_GROUND_DUST_Y = -0.1f;
struct HarvoShake {
    HarvoFrameWindow frames;
    float amplitude = 0.0f;
    float decay = 0.0f;
};
inline constexpr HarvoShake HARVO_LAUNCHER_SHAKES[] = {{{7, 14}, 0.14f, 0.007f},
                                                       {{29, 36}, 0.1f, 0.01f}};
inline constexpr std::uint8_t HARVO_LAUNCHER_STEP_STRIKE = 0;
inline constexpr std::uint8_t HARVO_LAUNCHER_STEP_POSE = 1;
inline constexpr std::uint8_t HARVO_LAUNCHER_STEP_LAUNCH = 2;
inline constexpr std::uint8_t HARVO_LAUNCHER_STEP_RISE = 10;
inline constexpr std::uint8_t HARVO_LAUNCHER_STEP_FALL = 20;
inline constexpr std::uint8_t HARVO_LAUNCHER_STEP_LANDED = 30;
inline constexpr std::int32_t HARVO_EFFECT_GROUND_DUST = 28;
inline constexpr std::int32_t HARVO_EFFECT_JUMP_DUST = 27;

// The command grab (107): the reach, the miss, the catch and its end.
inline constexpr std::uint16_t HARVO_ACTION_COMMAND_GRAB = 107;
inline constexpr std::uint16_t HARVO_MOTION_COMMAND_GRAB = 2250;
inline constexpr std::uint16_t HARVO_MOTION_COMMAND_GRAB_MISS = 2251;
inline constexpr std::uint16_t HARVO_MOTION_COMMAND_GRAB_HOLD = 2252;
inline constexpr std::uint16_t HARVO_MOTION_COMMAND_GRAB_END = 2253;
inline constexpr std::int32_t HARVO_SOUND_COMMAND_GRAB_CATCH = 142;
inline constexpr std::uint8_t HARVO_GRAB_STEP_REACH = 0;
inline constexpr std::uint8_t HARVO_GRAB_STEP_MISS = 1;
inline constexpr std::uint8_t HARVO_GRAB_STEP_HOLD = 10;
inline constexpr std::uint8_t HARVO_GRAB_STEP_END = 20;

// His common grab (254): the throw's slide of 0.1 braked over 10 frames from frame 45.
inline constexpr std::uint16_t HARVO_ACTION_GRAB = 254;
inline constexpr std::uint16_t HARVO_MOTION_THROW = 1520;
inline constexpr std::uint16_t HARVO_MOTION_GRAB_MISS = 1530;
inline constexpr float HARVO_THROW_SLIDE = 0.1f;
inline constexpr float HARVO_THROW_BRAKE_FRAMES = 10.0f;
inline constexpr std::int32_t HARVO_THROW_SLIDE_FRAME = 45;
inline constexpr std::uint8_t HARVO_THROW_BACK = 0x04; // throwHoldFlags: a back throw
inline constexpr std::uint8_t HARVO_THROW_STEP_REACH = 0;
inline constexpr std::uint8_t HARVO_THROW_STEP_THROW = 1;
inline constexpr std::uint8_t HARVO_THROW_STEP_LEAVE = 2;

// The pistol (70 to 73): the button versions fire on frame 12 (button 2's on frame 21) with the
// muzzle flash 0.95 forward and 0.77 up and the shot 1.7 forward; the plain version only twirls
// the gun on frame 18 (0.21 forward, 2.02 up, turned 120 degrees).
inline constexpr std::int32_t HARVO_PISTOL_FIRE_FRAME = 12;
inline constexpr std::int32_t HARVO_PISTOL_LATE_FIRE_FRAME = 21;
inline constexpr std::int32_t HARVO_PISTOL_TWIRL_FRAME = 18;
inline constexpr Vec3 HARVO_MUZZLE_OFFSET{0.95f, 0.77f, 0.0f};
inline constexpr Vec3 HARVO_PISTOL_SHOT_OFFSET{1.7f, 0.0f, 0.0f};
inline constexpr Vec3 HARVO_GUN_TWIRL_OFFSET{0.21f, 2.02f, 0.0f};
inline constexpr float HARVO_GUN_TWIRL_ANGLE = 120.0f;
inline constexpr std::int32_t HARVO_EFFECT_MUZZLE_FLASH = 187;
inline constexpr std::int32_t HARVO_EFFECT_GUN_TWIRL = 253;
inline constexpr std::int32_t HARVO_SHOT_PISTOL = 60; // SHOTID_HARVO_PIRATE_PISTOL
inline constexpr std::int32_t HARVO_SOUND_PISTOL = 35;

// The pistol shot's records of buttons 1, 2 and the EX version (index variant - 1).
constexpr ShotParamRecord harvoPistolRecord(std::uint8_t hitStrength, std::int16_t groundStun,
                                            std::int16_t guardStun, std::uint8_t hitType) {
    ShotParamRecord record;
    AttackRecord& a = record.attack;
    a.hitKind = 0;
    a.hitStrength = hitStrength;
    a.hitLayers = 4;
    a.hurtLayers = 0;
    a.hitStop = 6;
    a.newAttack = 1;
    a.groundReaction = 0;
    a.airReaction = 1;
    a.groundKnockSpeed = 0.2f;
    a.guardPushSpeed = 0.12f;
    a.airKnockSpeed = 0.2f;
    a.groundStun = groundStun;
    a.guardStun = guardStun;
    a.airStun = 4;
    a.angleA = 90;
    a.angleB = 80;
    a.damage = 900;
    a.altDamage = 900;
    a.gaugeGain = 50;
    a.extra = 200;
    a.comboStartScale = 60;
    a.hitType = hitType;
    record.boxCount = 1;
    record.boxes[0] = FrameBox{{-0.5f, 0.0f, 0.0f}, {0.65f, 0.05f, 0.05f}};
    record.range = 1.0f;
    record.reflectable = 0;
    return record;
}
inline constexpr ShotParamRecord HARVO_PISTOL_RECORDS[3] = {harvoPistolRecord(1, 17, 12, 1),
                                                            harvoPistolRecord(1, 21, 17, 1),
                                                            harvoPistolRecord(2, 28, 24, 3)};

// The special hook's families and candidates (commands as (state facing right, state facing
// left)). On the ground the priority list is R3 ... R0, P3 ... P0; the running grab's G family
// (forward, down, back; states (64, 68) to (67, 71)) joins in front of them with its entry.
enum class HarvoFamily : std::uint8_t { DASH, PISTOL };
struct HarvoSpecialCandidate {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
    HarvoFamily family = HarvoFamily::DASH;
    std::uint8_t variant = 0;
};
inline constexpr int HARVO_GROUND_CANDIDATE_COUNT = 8;
inline constexpr HarvoSpecialCandidate HARVO_GROUND_CANDIDATES[HARVO_GROUND_CANDIDATE_COUNT] = {
    {11, 19, HarvoFamily::DASH, 3}, {10, 18, HarvoFamily::DASH, 2}, {9, 17, HarvoFamily::DASH, 1},
    {8, 16, HarvoFamily::DASH, 0},  {3, 3, HarvoFamily::PISTOL, 3}, {2, 2, HarvoFamily::PISTOL, 2},
    {1, 1, HarvoFamily::PISTOL, 1}, {0, 0, HarvoFamily::PISTOL, 0}};
// The candidate of a family's variant in the ground list (-1 when it has none).
constexpr int harvoGroundCandidate(HarvoFamily family, std::uint8_t variant) {
    for (int i = 0; i < HARVO_GROUND_CANDIDATE_COUNT; ++i)
        if (HARVO_GROUND_CANDIDATES[i].family == family &&
            HARVO_GROUND_CANDIDATES[i].variant == variant)
            return i;
    return -1;
}
// What the simple inputs of input style 1 (button 3 with a direction) stand for: down → the
// pistol's button-3 version, forward → the dash's button-2 version (back → the running grab's
// button-2 version, with that family).
inline constexpr int HARVO_SIMPLE_DOWN_CANDIDATE = harvoGroundCandidate(HarvoFamily::PISTOL, 2);
inline constexpr int HARVO_SIMPLE_FORWARD_CANDIDATE = harvoGroundCandidate(HarvoFamily::DASH, 1);
static_assert(HARVO_SIMPLE_DOWN_CANDIDATE >= 0 && HARVO_SIMPLE_FORWARD_CANDIDATE >= 0);
// The air candidates, down, down-back, back (the dive), EX version first.
struct HarvoCommandPair {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
};
inline constexpr HarvoCommandPair HARVO_DIVE_COMMANDS[HARVO_VARIANT_COUNT] = {
    {16, 8}, {17, 9}, {18, 10}, {19, 11}};
inline constexpr std::uint8_t HARVO_SIMPLE_DIVE_VARIANT = 2;
inline constexpr std::int8_t HARVO_BACKWARD_JUMP = -1;
inline constexpr std::uint32_t HARVO_INPUT_STYLE_SIMPLE = 1;

// The per-character match states the command check runs, in its order, with their tables.
// clang-format off
inline constexpr UnitCommandRow HARVO_COMMAND_ROWS[] = {
    {0, MOTION_D_N_D_1}, {1, MOTION_D_N_D_2}, {2, MOTION_D_N_D_3}, {3, MOTION_D_N_D_23},
    {8, MOTION_D_DR_R_1}, {9, MOTION_D_DR_R_2}, {10, MOTION_D_DR_R_3}, {11, MOTION_D_DR_R_23},
    {16, MOTION_D_DL_L_1}, {17, MOTION_D_DL_L_2}, {18, MOTION_D_DL_L_3}, {19, MOTION_D_DL_L_23},
    {40, MOTION_R_D_DR_1}, {41, MOTION_R_D_DR_2}, {42, MOTION_R_D_DR_3}, {43, MOTION_R_D_DR_23},
    {44, MOTION_L_D_DL_1}, {45, MOTION_L_D_DL_2}, {46, MOTION_L_D_DL_3}, {47, MOTION_L_D_DL_23},
    {64, MOTION_R_D_L_1}, {65, MOTION_R_D_L_2}, {66, MOTION_R_D_L_3}, {67, MOTION_R_D_L_23},
    {68, MOTION_L_D_R_1}, {69, MOTION_L_D_R_2}, {70, MOTION_L_D_R_3}, {71, MOTION_L_D_R_23},
    {52, MOTION_LONGCHARGE_L_R_1}, {53, MOTION_LONGCHARGE_L_R_2},
    {54, MOTION_LONGCHARGE_L_R_3}, {55, MOTION_LONGCHARGE_L_R_23},
    {56, MOTION_LONGCHARGE_R_L_1}, {57, MOTION_LONGCHARGE_R_L_2},
    {58, MOTION_LONGCHARGE_R_L_3}, {59, MOTION_LONGCHARGE_R_L_23},
    {60, MOTION_LONGCHARGE_D_U_1}, {61, MOTION_LONGCHARGE_D_U_2},
    {62, MOTION_LONGCHARGE_D_U_3}, {63, MOTION_LONGCHARGE_D_U_23},
    {80, MOTION_R_D_L_R_D_L_3}, {81, MOTION_L_D_R_L_D_R_3},
    {82, MOTION_R_DR_D_L_R_3}, {83, MOTION_L_DL_D_R_L_3},
    {84, MOTION_D_DR_R_D_R_3}, {85, MOTION_D_DL_L_D_L_3},
    {86, MOTION_D_DL_L_D_DR_R_3}, {87, MOTION_D_DR_R_D_DL_L_3}};
// clang-format on
