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
// left)). On the ground the priority list is the running grab (forward, down, back) G3 ... G0,
// then the dash R3 ... R0 and the pistol P3 ... P0.
enum class HarvoFamily : std::uint8_t { DASH, PISTOL, RUNNING_GRAB };
struct HarvoSpecialCandidate {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
    HarvoFamily family = HarvoFamily::DASH;
    std::uint8_t variant = 0;
};
inline constexpr int HARVO_GROUND_CANDIDATE_COUNT = 12;
inline constexpr HarvoSpecialCandidate HARVO_GROUND_CANDIDATES[HARVO_GROUND_CANDIDATE_COUNT] = {
    {67, 71, HarvoFamily::RUNNING_GRAB, 3}, {66, 70, HarvoFamily::RUNNING_GRAB, 2},
    {65, 69, HarvoFamily::RUNNING_GRAB, 1}, {64, 68, HarvoFamily::RUNNING_GRAB, 0},
    {11, 19, HarvoFamily::DASH, 3},         {10, 18, HarvoFamily::DASH, 2},
    {9, 17, HarvoFamily::DASH, 1},          {8, 16, HarvoFamily::DASH, 0},
    {3, 3, HarvoFamily::PISTOL, 3},         {2, 2, HarvoFamily::PISTOL, 2},
    {1, 1, HarvoFamily::PISTOL, 1},         {0, 0, HarvoFamily::PISTOL, 0}};
// The candidate of a family's variant in the ground list (-1 when it has none).
constexpr int harvoGroundCandidate(HarvoFamily family, std::uint8_t variant) {
    for (int i = 0; i < HARVO_GROUND_CANDIDATE_COUNT; ++i)
        if (HARVO_GROUND_CANDIDATES[i].family == family &&
            HARVO_GROUND_CANDIDATES[i].variant == variant)
            return i;
    return -1;
}
// What the simple inputs of input style 1 (button 3 with a direction) stand for: down → the
// pistol's button-3 version, forward → the dash's button-2 version, back → the running grab's
// button-2 version.
inline constexpr int HARVO_SIMPLE_DOWN_CANDIDATE = harvoGroundCandidate(HarvoFamily::PISTOL, 2);
inline constexpr int HARVO_SIMPLE_FORWARD_CANDIDATE = harvoGroundCandidate(HarvoFamily::DASH, 1);
inline constexpr int HARVO_SIMPLE_BACK_CANDIDATE =
    harvoGroundCandidate(HarvoFamily::RUNNING_GRAB, 1);
static_assert(HARVO_SIMPLE_DOWN_CANDIDATE >= 0 && HARVO_SIMPLE_FORWARD_CANDIDATE >= 0 &&
              HARVO_SIMPLE_BACK_CANDIDATE >= 0);
// The air candidates, down, down-back, back (the dive), EX version first.
inline constexpr UnitCommandPair HARVO_DIVE_COMMANDS[HARVO_VARIANT_COUNT] = {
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

// ---------------------------------------------------------------------------------------------
// The running grab (113 to 116): by variant its action, motion, first step, run frame limit,
// acceleration and speed limit (both toward the facing).
struct HarvoRunningGrabRow {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    std::uint8_t step = 0;
    std::int16_t frameLimit = 0;
    float acceleration = 0.0f;
    float speedLimit = 0.0f;
};
inline constexpr HarvoRunningGrabRow HARVO_MOVE_113[HARVO_VARIANT_COUNT] = {
    {113, 2610, 0, 0, 0.0f, 0.0f},
    {114, 2611, 10, 18, 0.008f, 0.14f},
    {115, 2612, 10, 26, 0.008f, 0.14f},
    {116, 2613, 10, 36, 0.04f, 0.14f}};
inline constexpr std::uint16_t HARVO_MOTION_RUN = 2614;
inline constexpr std::uint16_t HARVO_MOTION_RUN_CAUGHT = 2620;
inline constexpr std::uint16_t HARVO_MOTION_RUN_MISSED = 2621;
inline constexpr std::uint16_t HARVO_MOTION_RUN_THROW = 2630; // + variant
inline constexpr std::uint8_t HARVO_RUN_STEP_STAND = 0;
inline constexpr std::uint8_t HARVO_RUN_STEP_START = 10;
inline constexpr std::uint8_t HARVO_RUN_STEP_RUN = 11;
inline constexpr std::uint8_t HARVO_RUN_STEP_STOP = 12;
inline constexpr std::uint8_t HARVO_RUN_STEP_CAUGHT = 20;
inline constexpr std::uint8_t HARVO_RUN_STEP_THROW = 21;
inline constexpr float HARVO_RUN_START_STEP = 0.1f;
inline constexpr float HARVO_RUN_PAST_OPPONENT = 0.1f;
inline constexpr float HARVO_RUN_CATCH_KEEP = 0.6f;
inline constexpr float HARVO_RUN_CATCH_BRAKE_FRAMES = 10.0f;
inline constexpr std::int32_t HARVO_RUN_THROW_FRAME = 16;
inline constexpr std::int32_t HARVO_RUN_THROW_SHAKE_FRAME = 4;
inline constexpr float HARVO_RUN_THROW_SHAKE = 0.08f;
inline constexpr float HARVO_RUN_THROW_SHAKE_DECAY = 0.08f / 30.0f;
inline constexpr std::int32_t HARVO_FOLLOW_UP_FRAME = 16;

// The throw chain: the re-catch (119) approaching 0.8 short of the opponent over 10 frames with
// a 4-frame escape window, its miss, and the three follow-ups by the chosen button.
inline constexpr std::uint16_t HARVO_ACTION_RECATCH = 119;
inline constexpr std::uint16_t HARVO_MOTION_RECATCH = 2700;
inline constexpr std::uint16_t HARVO_MOTION_RECATCH_MISSED = 2730;
inline constexpr std::int16_t HARVO_RECATCH_FRAMES = 10;
inline constexpr float HARVO_RECATCH_GAP = -0.8f;
inline constexpr std::int16_t HARVO_RECATCH_WINDOW = 4;
inline constexpr std::uint8_t HARVO_RECATCH_STEP_MISSED = 10;
inline constexpr HarvoMoveRow HARVO_MOVE_120{120, 2740};
inline constexpr HarvoMoveRow HARVO_MOVE_121{121, 2750};
inline constexpr HarvoMoveRow HARVO_MOVE_122{122, 2760};
inline constexpr std::uint16_t HARVO_MOTION_121_END = 2751;
inline constexpr std::uint16_t HARVO_MOTION_122_SLIDE = 2761;
inline constexpr HarvoShake HARVO_120_SHAKE{{16, 16}, 0.04f, 0.002f};
inline constexpr HarvoFrameWindow HARVO_120_DASH_HOLD_FRAMES{15, 32};
inline constexpr std::int32_t HARVO_120_DASH_FRAME = 23;
inline constexpr HarvoShake HARVO_121_SHAKE{{22, 22}, 0.06f, 0.003f};
inline constexpr std::int32_t HARVO_122_LAUNCH_FRAME = 22;
inline constexpr std::int16_t HARVO_122_LAUNCH_FRAMES = 20;
inline constexpr std::int16_t HARVO_122_LAUNCH_ANGLE = 30; // degrees from straight up
inline constexpr float HARVO_122_LAUNCH_SPEED_FACTOR = 2.2f;
inline constexpr float HARVO_122_SLIDE = 0.2f;
inline constexpr float HARVO_122_SLIDE_BRAKE_FRAMES = 16.0f;
inline constexpr HarvoShake HARVO_122_SHAKE{{4, 4}, 0.14f, 0.0035f};
inline constexpr std::uint8_t HARVO_122_STEP_SLIDE = 10;

// The supers: 197 (the pistol super, down-forward twice) and 208 (the grab super, a half circle
// each way), as (state facing right, state facing left); input style 1 takes buttons 1 to 3.
inline constexpr UnitCommandPair HARVO_PISTOL_SUPER_COMMAND{84, 85};
inline constexpr UnitCommandPair HARVO_GRAB_SUPER_COMMAND{87, 86};
inline constexpr std::uint32_t HARVO_SUPER_SIMPLE_BUTTONS = 0x7;
// The grab super's continuation: down, down-forward, forward + 3.
inline constexpr UnitCommandPair HARVO_CONTINUATION_COMMAND{10, 18};

inline constexpr std::uint16_t HARVO_ACTION_PISTOL_SUPER = 197;
inline constexpr std::uint16_t HARVO_MOTION_PISTOL_SUPER = 3010;
inline constexpr std::uint16_t HARVO_MOTION_PISTOL_SUPER_FIRE = 3020;
inline constexpr std::int32_t HARVO_PISTOL_SUPER_FREEZE = 70;
inline constexpr std::int32_t HARVO_PISTOL_SUPER_EFFECT_FRAMES = 60;
inline constexpr std::int32_t HARVO_PISTOL_SUPER_POSE_FRAME = 13;
inline constexpr std::int16_t HARVO_PISTOL_SUPER_POSE_END = 70;
inline constexpr std::int16_t HARVO_PISTOL_SUPER_PARTNER_CALL_FRAMES = 10;
inline constexpr std::int32_t HARVO_PISTOL_SUPER_TWIRL_FRAME = 44;
inline constexpr std::int32_t HARVO_PISTOL_SUPER_RELEASE_FRAME = 66;
inline constexpr std::uint8_t HARVO_PISTOL_SUPER_STEP_FIRED = 10;
inline constexpr Vec3 HARVO_ROULETTE_SHOT_OFFSET{0.6f, 1.4f, 0.0f};
inline constexpr std::int32_t HARVO_EFFECT_ROULETTE_FLASH = 188;
inline constexpr std::int32_t HARVO_SHOT_ROULETTE = 61; // SHOTID_HARVO_ROULETTE_PISTOL
inline constexpr std::int32_t HARVO_SHOT_CANNON = 62;   // SHOTID_HARVO_CANNON
// Both supers' camera event: on the fighter, 0.2 below, zoom 1.2 over 6 steps for 60 frames.
inline constexpr UnitSuperCamera HARVO_SUPER_CAMERA{{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};

inline constexpr std::uint16_t HARVO_ACTION_GRAB_SUPER = 208;
inline constexpr std::uint16_t HARVO_MOTION_GRAB_SUPER = 3110;
inline constexpr std::uint16_t HARVO_MOTION_GRAB_SUPER_MISSED = 3120;
inline constexpr std::uint16_t HARVO_MOTION_GRAB_SUPER_CAUGHT = 3130;
inline constexpr std::uint16_t HARVO_MOTION_FLURRY_1 = 3131;
inline constexpr std::uint16_t HARVO_MOTION_FINISHER_1 = 3132;
inline constexpr std::uint16_t HARVO_MOTION_STAGE_2 = 3140;
inline constexpr std::uint16_t HARVO_MOTION_FLURRY_2 = 3141;
inline constexpr std::uint16_t HARVO_MOTION_FINISHER_2 = 3142;
inline constexpr std::uint16_t HARVO_MOTION_STAGE_3 = 3143;
inline constexpr std::uint16_t HARVO_MOTION_CANNON = 3150;
inline constexpr std::uint16_t HARVO_MOTION_CANNON_FIRED = 3160;
inline constexpr std::uint16_t HARVO_MOTION_CANNON_END = 3161;
inline constexpr std::uint8_t HARVO_GRAB_SUPER_VARIANT = 3;
inline constexpr std::int32_t HARVO_GRAB_SUPER_PAY_FRAME = 4;
inline constexpr std::int16_t HARVO_GRAB_SUPER_POSE_END = 64;
inline constexpr std::int32_t HARVO_GRAB_SUPER_FREEZE = 60;
inline constexpr std::int32_t HARVO_GRAB_SUPER_EFFECT_FRAMES = 70;
inline constexpr std::int32_t HARVO_STAGE_2_FREEZE = 70;
inline constexpr std::int32_t HARVO_CANNON_FREEZE = 130;
// The steps of 208.
inline constexpr std::uint8_t HARVO_208_REACH = 0;
inline constexpr std::uint8_t HARVO_208_MISSED = 10;
inline constexpr std::uint8_t HARVO_208_CAUGHT = 20;
inline constexpr std::uint8_t HARVO_208_FLURRY_1 = 30;
inline constexpr std::uint8_t HARVO_208_FINISHER_1 = 40;
inline constexpr std::uint8_t HARVO_208_STAGE_2 = 50;
inline constexpr std::uint8_t HARVO_208_FLURRY_2 = 60;
inline constexpr std::uint8_t HARVO_208_LAUNCH = 70;
inline constexpr std::uint8_t HARVO_208_FALL = 71;
inline constexpr std::uint8_t HARVO_208_LANDED = 72;
inline constexpr std::uint8_t HARVO_208_STAGE_3 = 80;
inline constexpr std::uint8_t HARVO_208_CANNON = 100;
inline constexpr std::uint8_t HARVO_208_CANNON_FIRED = 110;
inline constexpr std::uint8_t HARVO_208_END = 120;
// The flurries: a punch every 8 frames from frame 1 (0.04 forward braked over 6 frames, the
// shake a frame later), the continuation counting to frame 76 (the first) or 156 (the second).
inline constexpr std::int32_t HARVO_FLURRY_FIRST_PUNCH = 1;
inline constexpr std::int32_t HARVO_FLURRY_PUNCH_FRAMES = 8;
inline constexpr std::int32_t HARVO_FLURRY_DECIDE_FRAME = 7; // after the punch's first frame
inline constexpr std::int32_t HARVO_FLURRY_1_LAST_FRAME = 76;
inline constexpr std::int32_t HARVO_FLURRY_2_LAST_FRAME = 156;
inline constexpr float HARVO_FLURRY_PUNCH_SPEED = 0.04f;
inline constexpr float HARVO_FLURRY_PUNCH_BRAKE_FRAMES = 6.0f;
inline constexpr float HARVO_FLURRY_SHAKE = 0.04f;
inline constexpr float HARVO_FLURRY_SHAKE_DECAY = 0.0025f;
// The first finisher's slide from frame 11 and its shake on frame 12.
inline constexpr std::int32_t HARVO_FINISHER_SLIDE_FRAME = 11;
inline constexpr float HARVO_FINISHER_SLIDE = 0.16f;
inline constexpr float HARVO_FINISHER_BRAKE_FRAMES = 10.0f;
inline constexpr HarvoShake HARVO_FINISHER_SHAKE{{12, 12}, 0.1f, 1.0f / 300.0f};
// The second finisher's launch (0.06 forward and up, braked over 28 frames, slowing 0.0025 a
// frame), with the dust on frame 4.
inline constexpr Vec3 HARVO_SUPER_LAUNCH_SPEED{0.06f, 0.06f, 0.0f};
inline constexpr float HARVO_SUPER_LAUNCH_BRAKE_FRAMES = 28.0f;
inline constexpr float HARVO_SUPER_LAUNCH_SLOWING = -0.0025f;
// The cannon: the pose held on frames 60 to 119, the shake and sound 100 on frame 50, the shot
// at the target on the motion's end with its shake and sound 127, then 70 frames of recoil.
inline constexpr std::int16_t HARVO_CANNON_POSE_FIRST = 60;
inline constexpr std::int16_t HARVO_CANNON_POSE_LAST = 119;
inline constexpr std::int16_t HARVO_CANNON_CHARGE_FRAME = 50;
inline constexpr HarvoShake HARVO_CANNON_CHARGE_SHAKE{{50, 50}, 0.1f, 1.0f / 300.0f};
inline constexpr HarvoShake HARVO_CANNON_FIRE_SHAKE{{0, 0}, 0.2f, 1.0f / 300.0f};
inline constexpr std::int32_t HARVO_SOUND_CANNON_CHARGE = 100;
inline constexpr std::int32_t HARVO_SOUND_CANNON_FIRE = 127;
inline constexpr float HARVO_CANNON_NO_TARGET_X = 2.0f;
inline constexpr std::int32_t HARVO_CANNON_RECOIL_FRAMES = 70;
inline constexpr float HARVO_CANNON_CUT_IN_DROP = -0.8f;
inline constexpr std::int32_t HARVO_EFFECT_CANNON_CUT_IN = 190;

// The constant records of the roulette shot (61) and the cannon (62): an attack record and one
// box, the roulette's reaching from the shot to 6.0 ahead of it.
constexpr ShotParamSingleBox harvoSuperShotRecord(std::uint8_t hitAttribute, float knock,
                                                  float airKnock, std::int16_t stun,
                                                  std::int16_t airStun, std::int16_t angle,
                                                  std::int16_t airAngle, std::int16_t damage,
                                                  std::int16_t gaugeGain, std::uint8_t scale,
                                                  const FrameBox& box) {
    ShotParamSingleBox record;
    AttackRecord& a = record.attack;
    a.hitKind = 0;
    a.hitStrength = 2;
    a.hitAttribute = hitAttribute;
    a.hitLayers = 1;
    a.hurtLayers = 0;
    a.hitStop = 10;
    a.newAttack = 1;
    a.groundReaction = 20;
    a.airReaction = 20;
    a.groundKnockSpeed = knock;
    a.guardPushSpeed = knock;
    a.airKnockSpeed = airKnock;
    a.groundStun = stun;
    a.guardStun = stun;
    a.airStun = airStun;
    a.angleA = angle;
    a.angleB = airAngle;
    a.damage = damage;
    a.altDamage = damage;
    a.gaugeGain = gaugeGain;
    a.extra = 0;
    a.comboStartScale = scale;
    a.hitType = 2;
    record.box = box;
    return record;
}
inline constexpr ShotParamSingleBox HARVO_ROULETTE_RECORD =
    harvoSuperShotRecord(0, 1.0f, 2.0f, 18, 28, 90, 65, 2600, 150, 40,
                         FrameBox{{3.0f, 0.05f, 0.0f}, {3.0f, 0.3f, 0.05f}});
inline constexpr ShotParamSingleBox HARVO_CANNON_RECORD = harvoSuperShotRecord(
    1, 1.8f, 1.8f, 1, 16, 70, 70, 2700, 100, 20, FrameBox{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.05f}});

// The partner: the arrival by mode (1 behind the caller, 2 and 3 before its opponent), 3.4
// behind the spot at height 2.0, falling in 16 frames.
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_ENTER = 740;
inline constexpr float HARVO_PARTNER_ENTER_OFFSETS[4] = {0.0f, -0.2f, -1.2f, -1.6f};
inline constexpr float HARVO_PARTNER_ENTER_BACK = 3.4f;
inline constexpr float HARVO_PARTNER_ENTER_HEIGHT = 2.0f;
inline constexpr float HARVO_PARTNER_ENTER_STEP = 0.0625f;
inline constexpr float HARVO_PARTNER_ENTER_FALL = -0.125f;
// Attack 1: a step of 0.03 braked over 13 frames.
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_1 = 7110;
inline constexpr float HARVO_PARTNER_1_SPEED = 0.03f;
inline constexpr std::int16_t HARVO_PARTNER_1_SLIDE_FRAMES = 13;
// Attacks 2 and 3: the rush (7210) braked over 14 frames; attack 2 ends in 7220, attack 3 goes
// on to 7320 (0.06, braked over 16) and, with a hit from its frame 7, the launch (7330), the
// fall (7340) and the landing (7350).
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_RUSH = 7210;
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_2_END = 7220;
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_3 = 7320;
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_3_LAUNCH = 7330;
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_3_FALL = 7340;
inline constexpr std::uint16_t HARVO_MOTION_PARTNER_3_LANDING = 7350;
inline constexpr float HARVO_PARTNER_RUSH_SPEED = 0.1f;
inline constexpr std::int16_t HARVO_PARTNER_RUSH_FRAMES = 14;
inline constexpr float HARVO_PARTNER_3_SPEED = 0.06f;
inline constexpr std::int16_t HARVO_PARTNER_3_SLIDE_FRAMES = 16;
inline constexpr std::int32_t HARVO_PARTNER_3_LAUNCH_FRAME = 7;
inline constexpr std::uint8_t HARVO_PARTNER_STEP_RUSH = 0;
inline constexpr std::uint8_t HARVO_PARTNER_STEP_2_END = 10;
inline constexpr std::uint8_t HARVO_PARTNER_STEP_3 = 20;
inline constexpr std::uint8_t HARVO_PARTNER_STEP_LAUNCH = 30;
inline constexpr std::uint8_t HARVO_PARTNER_STEP_FALL = 40;
inline constexpr std::uint8_t HARVO_PARTNER_STEP_LANDED = 50;
inline constexpr std::uint8_t HARVO_PARTNER_4_STEP_FIRED = 10;
