// Vaskor's constant records: the move table by strength, the commands his hooks read, the
// speeds and frames of his move routines, and the effects and shot they spawn.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"

// The command normals: forward + button 1, back + button 3, down-forward + button 3.
inline constexpr std::uint16_t VASKOR_ACTION_35 = 35;
inline constexpr std::uint16_t VASKOR_MOTION_35 = 1310;
inline constexpr std::uint16_t VASKOR_ACTION_41 = 41;
inline constexpr std::uint16_t VASKOR_MOTION_41 = 1330;
inline constexpr std::uint16_t VASKOR_ACTION_42 = 42;
inline constexpr std::uint16_t VASKOR_MOTION_42 = 1320;

// One strength of a special: its action and motion. Index 0 to 2 the buttons, 3 the EX version.
struct VaskorMoveRow {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
};
inline constexpr int VASKOR_VARIANT_COUNT = 4;
// Down, neutral, down.
inline constexpr VaskorMoveRow VASKOR_MOVE_70[VASKOR_VARIANT_COUNT] = {
    {70, 2010}, {71, 2020}, {72, 2030}, {73, 2040}};
// Down, down-back, back: the roar.
inline constexpr VaskorMoveRow VASKOR_MOVE_78[VASKOR_VARIANT_COUNT] = {
    {78, 2110}, {79, 2120}, {80, 2130}, {81, 2140}};
// Down, down-forward, forward: the rush.
inline constexpr VaskorMoveRow VASKOR_MOVE_95[VASKOR_VARIANT_COUNT] = {
    {95, 2220}, {96, 2240}, {97, 2250}, {98, 2260}};
// What follows the rush: its recovery, the EX version's hop back once guarded and its rising
// follow-up once it hit (each action id plus the variant).
inline constexpr std::uint16_t VASKOR_ACTION_RUSH_RECOVERY = 101;
inline constexpr std::uint16_t VASKOR_MOTION_RUSH_RECOVERY = 2230;
inline constexpr std::uint16_t VASKOR_ACTION_RUSH_HOP = 107;
inline constexpr std::uint16_t VASKOR_MOTION_RUSH_HOP = 2290;
inline constexpr std::uint16_t VASKOR_ACTION_RUSH_RISE = 113;
inline constexpr std::uint16_t VASKOR_MOTION_RUSH_RISE = 2270;
// The supers: the grab (197) and its beating (198), the rush super (208).
inline constexpr std::uint16_t VASKOR_ACTION_GRAB_SUPER = 197;
inline constexpr std::uint16_t VASKOR_MOTION_GRAB_SUPER = 3010;
inline constexpr std::uint16_t VASKOR_ACTION_GRAB_BEATING = 198;
inline constexpr std::uint16_t VASKOR_MOTION_GRAB_BEATING = 3020;
inline constexpr std::uint16_t VASKOR_ACTION_RUSH_SUPER = 208;
inline constexpr std::uint16_t VASKOR_MOTION_RUSH_SUPER = 3110;
// The common fall that ends the rising follow-up.
inline constexpr std::uint16_t VASKOR_ACTION_FALL = 12;
inline constexpr std::uint16_t VASKOR_MOTION_FALL = 740;

// The gains of gauge 1 the special hook adds after the entry (the EX versions gain nothing).
inline constexpr std::int32_t VASKOR_GAIN_70 = 45;
inline constexpr std::int32_t VASKOR_GAIN_78_95 = 35;

// The special hook's candidates in priority order: within each family the EX version first,
// then buttons 3, 2, 1. The commands are (state facing right, state facing left).
enum class VaskorFamily : std::uint8_t { MOVE_70, MOVE_78, MOVE_95 };
struct VaskorSpecialCandidate {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
    VaskorFamily family = VaskorFamily::MOVE_70;
    std::uint8_t variant = 0;
};
inline constexpr int VASKOR_SPECIAL_CANDIDATE_COUNT = 12;
inline constexpr VaskorSpecialCandidate VASKOR_SPECIAL_CANDIDATES[VASKOR_SPECIAL_CANDIDATE_COUNT] =
    {{3, 3, VaskorFamily::MOVE_70, 3},   {2, 2, VaskorFamily::MOVE_70, 2},
     {1, 1, VaskorFamily::MOVE_70, 1},   {0, 0, VaskorFamily::MOVE_70, 0},
     {19, 11, VaskorFamily::MOVE_78, 3}, {18, 10, VaskorFamily::MOVE_78, 2},
     {17, 9, VaskorFamily::MOVE_78, 1},  {16, 8, VaskorFamily::MOVE_78, 0},
     {11, 19, VaskorFamily::MOVE_95, 3}, {10, 18, VaskorFamily::MOVE_95, 2},
     {9, 17, VaskorFamily::MOVE_95, 1},  {8, 16, VaskorFamily::MOVE_95, 0}};
// The candidates the simple inputs of input style 1 stand for: down → button 3 of down,
// neutral, down; back → button 3 of the roar; forward → button 3 of the rush.
inline constexpr int VASKOR_SIMPLE_DOWN_CANDIDATE = 1;
inline constexpr int VASKOR_SIMPLE_BACK_CANDIDATE = 5;
inline constexpr int VASKOR_SIMPLE_FORWARD_CANDIDATE = 9;
// The EX candidate that is taken by reset and consume's reversal mark.
inline constexpr int VASKOR_RESET_CANDIDATE = 0;

// The supers' commands (state facing right, state facing left): the double quarter circle
// back (grab) and forward (rush) + button 3.
inline constexpr UnitCommandPair VASKOR_GRAB_SUPER_COMMAND{MATCH_D_DL_L_D_L_3,
                                                             MATCH_D_DR_R_D_R_3};
inline constexpr UnitCommandPair VASKOR_RUSH_SUPER_COMMAND{MATCH_D_DR_R_D_R_3,
                                                             MATCH_D_DL_L_D_L_3};
// The simple input of the supers under input style 1: buttons 1, 2 and 3 together.
inline constexpr std::uint32_t VASKOR_SUPER_SIMPLE_BUTTONS = 0x7;

// The per-character match states the command check runs, in its order, with their tables.
// Only 0-3, 8-11, 16-19, 84 and 85 start his moves; the others are matched and never read
// (other units that share the check read them).
// clang-format off
inline constexpr UnitCommandRow VASKOR_COMMAND_ROWS[] = {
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
    {84, MOTION_D_DR_R_D_R_3}, {85, MOTION_D_DL_L_D_L_3}};
// clang-format on

// The trail colours.
inline constexpr const float* VASKOR_SPECIAL_TRAIL = UNIT_SPECIAL_TRAIL_COLOUR;
inline constexpr const float* VASKOR_SUPER_TRAIL = UNIT_SUPER_TRAIL_COLOUR;

// Effects and the roar's shot.
inline constexpr std::int32_t VASKOR_EFFECT_JUMP_DUST = 27;
inline constexpr std::int32_t VASKOR_EFFECT_HEAVY_DUST = 38;
inline constexpr std::int32_t VASKOR_EFFECT_RUSH_FLASH = 57;
inline constexpr std::int32_t VASKOR_EFFECT_ROAR = 163;
inline constexpr std::int32_t VASKOR_EFFECT_VERTICAL_SPIN = 164;
inline constexpr std::int32_t VASKOR_EFFECT_HORIZONTAL_SPIN = 165;
inline constexpr std::int32_t VASKOR_SHOT_ROAR = 65;

// Move 70: the dust on action frame 5.
inline constexpr std::int16_t VASKOR_70_DUST_FRAME = 5;

// The roar (78 to 81): the EX shot on motion frame 12; button 3's roar effect from motion frame
// 43 (0.2 forward, 0.2 down, kept in owned-effect slot 0), fading over 10 frames from frame 50;
// the steps forward of the button versions by action frame.
inline constexpr std::int32_t VASKOR_ROAR_SHOT_FRAME = 12;
inline constexpr std::int32_t VASKOR_ROAR_EFFECT_FRAME = 43;
inline constexpr std::int32_t VASKOR_ROAR_FADE_FRAME = 50;
inline constexpr std::int32_t VASKOR_ROAR_FADE_FRAMES = 10;
inline constexpr Vec3 VASKOR_ROAR_EFFECT_OFFSET{0.2f, -0.2f, 0.0f};
inline constexpr int VASKOR_ROAR_EFFECT_SLOT = 0;
struct VaskorStepWindow {
    std::int16_t first = 0;
    std::int16_t last = 0;
    float step = 0.0f; // forward per frame
};
inline constexpr VaskorStepWindow VASKOR_ROAR_STEPS[] = {{12, 14, 0.2f}, {24, 37, 0.05f}};

// The rush (95 to 98): the ground flash on action frame 1 and a speed that falls with the
// action frame t: start - fall × t.
inline constexpr std::int16_t VASKOR_RUSH_FLASH_FRAME = 1;
struct VaskorRushSpeed {
    float start = 0.0f;
    float fall = 0.0f;
};
inline constexpr VaskorRushSpeed VASKOR_RUSH_SPEEDS[VASKOR_VARIANT_COUNT] = {
    {0.075f, 0.0018f}, {0.1f, 0.0025f}, {0.12f, 0.0025f}, {0.12f, 0.0025f}};

// The EX rush guarded: the hop back (backward, up).
inline constexpr float VASKOR_HOP_BACK_SPEED = 0.03f;
inline constexpr float VASKOR_HOP_RISE_SPEED = 0.15f;
inline constexpr std::int16_t VASKOR_HOP_LANDING_RECOVERY = 8;

// The EX rush that hit: the rise. A step of 0.3 forward on action frame 0, 0.01 forward every
// frame, 0.03 up until action frame 20, then a slowing over 14 frames.
inline constexpr float VASKOR_RISE_SPEED = 0.03f;
inline constexpr float VASKOR_RISE_FIRST_STEP = 0.3f;
inline constexpr float VASKOR_RISE_DRIFT = 0.01f;
inline constexpr std::int16_t VASKOR_RISE_SLOW_FRAME = 20;
inline constexpr float VASKOR_RISE_SLOW_FRAMES = 14.0f;

// The supers' first frame: the camera on the fighter, the freeze and the super effect.
inline constexpr Vec3 VASKOR_SUPER_CAMERA_OFFSET{0.0f, -0.2f, 0.0f};
inline constexpr float VASKOR_SUPER_CAMERA_ZOOM = 1.2f;
inline constexpr std::uint16_t VASKOR_SUPER_CAMERA_ZOOM_STEPS = 6;
inline constexpr std::uint16_t VASKOR_GRAB_SUPER_FRAMES = 30;
inline constexpr std::uint16_t VASKOR_RUSH_SUPER_FRAMES = 60;
// The shake of every contact of a super.
inline constexpr float VASKOR_SHAKE_AMPLITUDE = 0.1f;
inline constexpr float VASKOR_SHAKE_DECAY = 0.01f;
// actionStep of the grab super after its first frame.
inline constexpr std::uint8_t VASKOR_GRAB_STEP_RUNNING = 10;
// The grab super: the caught fighter 0.25 in front, Vaskor 0.25 back; the dust and the lunge
// (action frames 44 to 54 at 0.2, carrying him forward, then 55 to 65 at 0.1).
inline constexpr float VASKOR_GRAB_GAP = 0.25f;
inline constexpr std::int16_t VASKOR_GRAB_DUST_FRAME = 44;
inline constexpr VaskorStepWindow VASKOR_GRAB_LUNGE_FAST{44, 54, 0.2f};
inline constexpr VaskorStepWindow VASKOR_GRAB_LUNGE_SLOW{55, 65, 0.1f};
// The beating: the call out of it stays open for 155 frames; its steps forward; the vertical
// spin on action frame 81.
inline constexpr std::int16_t VASKOR_BEATING_MOVE_TIMER = 155;
inline constexpr VaskorStepWindow VASKOR_BEATING_STEPS[] = {
    {25, 37, 0.05f}, {44, 53, 0.05f}, {81, 102, 0.05f}};
inline constexpr std::int16_t VASKOR_BEATING_SPIN_FRAME = 81;
// The rush super: the hold is 12 frames shorter when started in the air; the voices of its
// start; the dust and the call window 20 - delay frames into the rush; the horizontal spin on
// action frame 66 (0.5 forward, 1.14 up); 0.07 forward a frame, slowing by 0.0035 a frame from
// frame 91; the fall with 6 frames of landing recovery at the end.
inline constexpr std::int32_t VASKOR_RUSH_SUPER_AIR_DELAY = 12;
inline constexpr std::int32_t VASKOR_VOICE_SUPER = 112;
inline constexpr std::int32_t VASKOR_VOICE_RUSH_SUPER = 102;
inline constexpr std::int16_t VASKOR_RUSH_SUPER_DUST_FRAME = 20;
inline constexpr std::int16_t VASKOR_RUSH_SUPER_MOVE_TIMER = 75;
inline constexpr std::int16_t VASKOR_RUSH_SUPER_SPIN_FRAME = 66;
inline constexpr Vec3 VASKOR_RUSH_SUPER_SPIN_OFFSET{0.5f, 1.14f, 0.0f};
inline constexpr float VASKOR_RUSH_SUPER_SPEED = 0.07f;
inline constexpr std::int16_t VASKOR_RUSH_SUPER_SLOW_FRAME = 91;
inline constexpr float VASKOR_RUSH_SUPER_SLOWING = 0.0035f;
inline constexpr std::int16_t VASKOR_RUSH_SUPER_LANDING_RECOVERY = 6;

// The partner attacks' motions; the second's run (26 frames, 0.12 forward slowing by 0.004 a
// frame); the fourth's (0.08 forward, slowing by 0.004 a frame from action frame 80; voices on
// action frame 1).
inline constexpr std::uint16_t VASKOR_MOTION_PARTNER_1 = 7110;
inline constexpr std::uint16_t VASKOR_MOTION_PARTNER_2 = 7210;
inline constexpr std::uint16_t VASKOR_MOTION_PARTNER_3 = 7310;
inline constexpr std::uint16_t VASKOR_MOTION_PARTNER_3_ASSIST = 7320;
inline constexpr std::uint16_t VASKOR_ACTION_PARTNER_3_ASSIST = 310;
inline constexpr std::int32_t VASKOR_PARTNER_2_RUN_FRAMES = 26;
inline constexpr float VASKOR_PARTNER_2_SPEED = 0.12f;
inline constexpr float VASKOR_PARTNER_2_SLOWING = 0.004f;
inline constexpr std::int16_t VASKOR_PARTNER_4_VOICE_FRAME = 1;
inline constexpr float VASKOR_PARTNER_4_SPEED = 0.08f;
inline constexpr std::int16_t VASKOR_PARTNER_4_SLOW_FRAME = 80;
inline constexpr float VASKOR_PARTNER_4_SLOWING = 0.004f;

// The partner's entries. Variant 1 drops onto the spot 0.2 behind the caller from 3.4 further
// back and 2.0 up in 16 frames; variants 2 and 3 fly in low from the caller's side of the
// caller's opponent (2.5 or 3.5 away, 1.8 up, 0.12 forward and 0.1 down a frame).
inline constexpr float VASKOR_ENTER_BEHIND = 0.2f;
inline constexpr float VASKOR_ENTER_START_BACK = 3.4f;
inline constexpr float VASKOR_ENTER_START_HEIGHT = 2.0f;
inline constexpr float VASKOR_ENTER_FRAMES = 16.0f;
inline constexpr float VASKOR_ENTER_FLY_DISTANCE_2 = 2.5f;
inline constexpr float VASKOR_ENTER_FLY_DISTANCE_3 = 3.5f;
inline constexpr float VASKOR_ENTER_FLY_HEIGHT = 1.8f;
inline constexpr float VASKOR_ENTER_FLY_SPEED = 0.12f;
inline constexpr float VASKOR_ENTER_FLY_FALL = -0.1f;
