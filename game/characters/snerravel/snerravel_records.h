// Snerravel's constant records: the move table by strength and speed, the commands her hooks
// read, the frames and distances of her move routines, and the effects and shots they spawn.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"

// The command normals: forward + button 2 (38), back + button 2 (39), forward + button 3 (41).
inline constexpr std::uint16_t SNERRAVEL_ACTION_38 = 38;
inline constexpr std::uint16_t SNERRAVEL_MOTION_38 = 1310;
inline constexpr std::uint16_t SNERRAVEL_ACTION_39 = 39;
inline constexpr std::uint16_t SNERRAVEL_MOTION_39 = 1320;
inline constexpr std::uint16_t SNERRAVEL_ACTION_35 = 35;
inline constexpr std::uint16_t SNERRAVEL_ACTION_41 = 41;

// One strength of a special: its action, its motion and the motion of its fast variant. Index
// 0 to 2 the buttons, 3 the EX version.
struct SnerravelMoveRow {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    std::uint16_t fastMotion = 0;
};
inline constexpr int SNERRAVEL_VARIANT_COUNT = 4;
// Down, down-forward, forward: the short step (EX: the first blow of the chain, 101).
inline constexpr SnerravelMoveRow SNERRAVEL_MOVE_70[SNERRAVEL_VARIANT_COUNT] = {
    {70, 2010, 2050}, {71, 2020, 2060}, {72, 2030, 2070}, {101, 2610, 2640}};
// Down, neutral, down: the lunge, and what follows it (82 + variant).
inline constexpr SnerravelMoveRow SNERRAVEL_MOVE_78[SNERRAVEL_VARIANT_COUNT] = {
    {78, 2110, 2410}, {79, 2130, 2430}, {80, 2150, 2450}, {81, 2170, 2470}};
inline constexpr SnerravelMoveRow SNERRAVEL_MOVE_82[SNERRAVEL_VARIANT_COUNT] = {
    {82, 2120, 2420}, {83, 2140, 2440}, {84, 2160, 2460}, {85, 2180, 2480}};
// Forward, down-forward, down in the air: the dive.
inline constexpr SnerravelMoveRow SNERRAVEL_MOVE_95[SNERRAVEL_VARIANT_COUNT] = {
    {95, 2310, 2510}, {96, 2320, 2520}, {97, 2330, 2530}, {98, 2340, 2540}};
// The EX chain's second and third blows.
inline constexpr SnerravelMoveRow SNERRAVEL_MOVE_102{102, 2620, 2650};
inline constexpr SnerravelMoveRow SNERRAVEL_MOVE_103{103, 2630, 2660};

// The supers: the counter stance (197) with its counter attack (198) and its plain end (199);
// the grab super (219), its hold (209) and its finish (208).
inline constexpr std::uint16_t SNERRAVEL_ACTION_COUNTER = 197;
inline constexpr std::uint16_t SNERRAVEL_MOTION_COUNTER = 3010;
inline constexpr std::uint16_t SNERRAVEL_ACTION_COUNTER_ATTACK = 198;
inline constexpr std::uint16_t SNERRAVEL_MOTION_COUNTER_ATTACK = 3020;
inline constexpr std::uint16_t SNERRAVEL_ACTION_COUNTER_END = 199;
inline constexpr std::uint16_t SNERRAVEL_MOTION_COUNTER_END = 3030;
inline constexpr std::uint16_t SNERRAVEL_ACTION_GRAB = 219;
inline constexpr std::uint16_t SNERRAVEL_MOTION_GRAB = 3210;
inline constexpr std::uint16_t SNERRAVEL_ACTION_GRAB_HOLD = 209;
inline constexpr std::uint16_t SNERRAVEL_MOTION_GRAB_HOLD = 3120;
inline constexpr std::uint16_t SNERRAVEL_ACTION_GRAB_FINISH = 208;
inline constexpr std::uint16_t SNERRAVEL_MOTION_GRAB_FINISH = 3110;

// The gains of gauge 1 the special hook adds after the entry (the EX versions gain nothing).
inline constexpr GaugeGainRow SNERRAVEL_GAINS[] = {{70, 35}, {71, 35}, {72, 35}, {78, 45}, {79, 45},
                                                   {80, 45}, {95, 25}, {96, 25}, {97, 25}};

// The special hook's candidates in priority order. Each fast command is the FAST family of the
// plain command SNERRAVEL_FAST_STATE_OFFSET states below it, which a fast start resets.
enum class SnerravelFamily : std::uint8_t { MOVE_70, MOVE_78, MOVE_95 };
struct SnerravelSpecialCandidate {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
    SnerravelFamily family = SnerravelFamily::MOVE_70;
    std::uint8_t variant = 0;
    bool fast = false;
};
inline constexpr std::uint8_t SNERRAVEL_FAST_STATE_OFFSET = 4;
// clang-format off
inline constexpr SnerravelSpecialCandidate SNERRAVEL_GROUND_CANDIDATES[] = {
    {7, 7, SnerravelFamily::MOVE_78, 3, true},    {6, 6, SnerravelFamily::MOVE_78, 2, true},
    {5, 5, SnerravelFamily::MOVE_78, 1, true},    {4, 4, SnerravelFamily::MOVE_78, 0, true},
    {3, 3, SnerravelFamily::MOVE_78, 3, false},   {2, 2, SnerravelFamily::MOVE_78, 2, false},
    {1, 1, SnerravelFamily::MOVE_78, 1, false},   {0, 0, SnerravelFamily::MOVE_78, 0, false},
    {15, 23, SnerravelFamily::MOVE_70, 3, true},  {14, 22, SnerravelFamily::MOVE_70, 2, true},
    {13, 21, SnerravelFamily::MOVE_70, 1, true},  {12, 20, SnerravelFamily::MOVE_70, 0, true},
    {11, 19, SnerravelFamily::MOVE_70, 3, false}, {10, 18, SnerravelFamily::MOVE_70, 2, false},
    {9, 17, SnerravelFamily::MOVE_70, 1, false},  {8, 16, SnerravelFamily::MOVE_70, 0, false}};
inline constexpr SnerravelSpecialCandidate SNERRAVEL_AIR_CANDIDATES[] = {
    {31, 39, SnerravelFamily::MOVE_95, 3, true},  {30, 38, SnerravelFamily::MOVE_95, 2, true},
    {29, 37, SnerravelFamily::MOVE_95, 1, true},  {28, 36, SnerravelFamily::MOVE_95, 0, true},
    {27, 35, SnerravelFamily::MOVE_95, 3, false}, {26, 34, SnerravelFamily::MOVE_95, 2, false},
    {25, 33, SnerravelFamily::MOVE_95, 1, false}, {24, 32, SnerravelFamily::MOVE_95, 0, false}};
// clang-format on
inline constexpr int SNERRAVEL_GROUND_CANDIDATE_COUNT = 16;
inline constexpr int SNERRAVEL_AIR_CANDIDATE_COUNT = 8;
// The candidates the simple inputs of input style 1 stand for (with button 3): down → (1, 1),
// forward → (9, 17), back → (8, 16); in the air down → (26, 34).
inline constexpr int SNERRAVEL_SIMPLE_DOWN_CANDIDATE = 6;
inline constexpr int SNERRAVEL_SIMPLE_FORWARD_CANDIDATE = 14;
inline constexpr int SNERRAVEL_SIMPLE_BACK_CANDIDATE = 15;
inline constexpr int SNERRAVEL_SIMPLE_AIR_DOWN_CANDIDATE = 5;

// The supers' commands (state facing right, state facing left): the double quarter circle back
// (counter) and forward (grab) + button 3; under input style 1 buttons 1, 2 and 3 together.
inline constexpr UnitCommandPair SNERRAVEL_COUNTER_COMMAND{MATCH_D_DL_L_D_L_3,
                                                                MATCH_D_DR_R_D_R_3};
inline constexpr UnitCommandPair SNERRAVEL_GRAB_COMMAND{MATCH_D_DR_R_D_R_3,
                                                             MATCH_D_DL_L_D_L_3};
inline constexpr std::uint32_t SNERRAVEL_SUPER_SIMPLE_BUTTONS = 0x7;

// The per-character match states the command check runs, in its order, with their tables.
// Only 0 to 39, 84 and 85 start her moves; the others are matched for the units that share
// the state layout.
// clang-format off
inline constexpr UnitCommandRow SNERRAVEL_COMMAND_ROWS[] = {
    {0, MOTION_D_N_D_1}, {1, MOTION_D_N_D_2}, {2, MOTION_D_N_D_3}, {3, MOTION_D_N_D_23},
    {4, MOTION_D_N_D_FAST_1}, {5, MOTION_D_N_D_FAST_2},
    {6, MOTION_D_N_D_FAST_3}, {7, MOTION_D_N_D_FAST_23},
    {8, MOTION_D_DR_R_1}, {9, MOTION_D_DR_R_2}, {10, MOTION_D_DR_R_3}, {11, MOTION_D_DR_R_23},
    {16, MOTION_D_DL_L_1}, {17, MOTION_D_DL_L_2}, {18, MOTION_D_DL_L_3}, {19, MOTION_D_DL_L_23},
    {12, MOTION_D_DR_R_FAST_1}, {13, MOTION_D_DR_R_FAST_2},
    {14, MOTION_D_DR_R_FAST_3}, {15, MOTION_D_DR_R_FAST_23},
    {20, MOTION_D_DL_L_FAST_1}, {21, MOTION_D_DL_L_FAST_2},
    {22, MOTION_D_DL_L_FAST_3}, {23, MOTION_D_DL_L_FAST_23},
    {24, MOTION_R_DR_D_1}, {25, MOTION_R_DR_D_2}, {26, MOTION_R_DR_D_3}, {27, MOTION_R_DR_D_23},
    {28, MOTION_R_DR_D_FAST_1}, {29, MOTION_R_DR_D_FAST_2},
    {30, MOTION_R_DR_D_FAST_3}, {31, MOTION_R_DR_D_FAST_23},
    {32, MOTION_L_DL_D_1}, {33, MOTION_L_DL_D_2}, {34, MOTION_L_DL_D_3}, {35, MOTION_L_DL_D_23},
    {36, MOTION_L_DL_D_FAST_1}, {37, MOTION_L_DL_D_FAST_2},
    {38, MOTION_L_DL_D_FAST_3}, {39, MOTION_L_DL_D_FAST_23},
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
    {84, MOTION_D_DR_R_D_R_3}, {85, MOTION_D_DL_L_D_L_3},
    {88, MOTION_D_DR_R_D_R_13}, {90, MOTION_D_DL_L_D_L_13},
    {89, MOTION_D_DR_R_D_R_23}, {91, MOTION_D_DL_L_D_L_23}};
// clang-format on

// The fast variant's white flash: the display colour white with shader word 2 for 8 steps.
inline constexpr float SNERRAVEL_FLASH_COLOUR[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr std::int32_t SNERRAVEL_FLASH_USER_WORD = 2;
inline constexpr std::int16_t SNERRAVEL_FLASH_STEPS = 8;

// Effects and shots.
inline constexpr std::int32_t SNERRAVEL_EFFECT_ICE_SPIKE = 103;
inline constexpr std::int32_t SNERRAVEL_EFFECT_FRONT = 201;
inline constexpr std::int32_t SNERRAVEL_EFFECT_SHIVER = 202;
inline constexpr std::int32_t SNERRAVEL_SHOT_DOUBLE = 31;
inline constexpr std::int32_t SNERRAVEL_SHOT_ICE_DART = 40;
// The summoned double's animation, which her preload loads.
inline constexpr std::int32_t SNERRAVEL_DOUBLE_ASSET = 33;

// The command normals 38 and 39: 0.06 a frame on motion frames 5 to 16, off the ground.
inline constexpr std::int32_t SNERRAVEL_STEP_FIRST_FRAME = 5;
inline constexpr std::int32_t SNERRAVEL_STEP_LAST_FRAME = 16;
inline constexpr float SNERRAVEL_STEP_DISTANCE = 0.06f;

// The shiver effect 1.0 above the feet (0.5 for the supers' finishes).
inline constexpr float SNERRAVEL_SHIVER_HEIGHT = 1.0f;
inline constexpr float SNERRAVEL_SHIVER_LOW_HEIGHT = 0.5f;
inline constexpr std::int16_t SNERRAVEL_70_SHIVER_FRAME = 5;

// The lunge (78 to 81): the front effect on action frame 3; the steps by variant.
struct SnerravelStepWindow {
    std::int16_t first = 0;
    std::int16_t last = 0;
    float step = 0.0f; // forward per frame
};
inline constexpr std::int16_t SNERRAVEL_FRONT_EFFECT_FRAME = 3;
inline constexpr SnerravelStepWindow SNERRAVEL_LUNGE_STEPS[SNERRAVEL_VARIANT_COUNT] = {
    {2, 3, 0.1f}, {3, 5, 0.15f}, {3, 7, 0.15f}, {3, 8, 0.05f}};
// The EX version's second lunge (85): 0.04 a frame on action frames 5 to 24, off the ground.
inline constexpr SnerravelStepWindow SNERRAVEL_EX_SECOND_LUNGE{5, 24, 0.04f};

// The dive (95 to 98): variant 1 drifts forward, 2 and 3 hang for 5 frames; the landing
// recovery, one frame shorter after a fast start.
inline constexpr float SNERRAVEL_DIVE_DRIFT = 0.02f;
inline constexpr std::int16_t SNERRAVEL_DIVE_HANG_FRAMES = 5;
inline constexpr std::int16_t SNERRAVEL_DIVE_SHIVER_FRAME = 5;
inline constexpr std::int16_t SNERRAVEL_DIVE_RECOVERY = 13;
inline constexpr std::int16_t SNERRAVEL_DIVE_EX_RECOVERY = 16;

// The EX chain: the shiver on motion frame 6; the fast window on motion frames 5 to 8 of the
// fast motion, the normal window on motion frames 6 to 15.
inline constexpr std::int32_t SNERRAVEL_CHAIN_SHIVER_FRAME = 6;
inline constexpr std::int32_t SNERRAVEL_CHAIN_FAST_FIRST = 5;
inline constexpr std::int32_t SNERRAVEL_CHAIN_FAST_LAST = 8;
inline constexpr std::int32_t SNERRAVEL_CHAIN_NORMAL_FIRST = 6;
inline constexpr std::int32_t SNERRAVEL_CHAIN_NORMAL_LAST = 15;

// The supers' first frame: the camera on the fighter, the freeze and the super effect.
inline constexpr Vec3 SNERRAVEL_SUPER_CAMERA_OFFSET{0.0f, -0.2f, 0.0f};
inline constexpr float SNERRAVEL_SUPER_CAMERA_ZOOM = 1.2f;
inline constexpr std::uint16_t SNERRAVEL_SUPER_CAMERA_ZOOM_STEPS = 6;
inline constexpr std::uint16_t SNERRAVEL_COUNTER_CAMERA_FRAMES = 60;
inline constexpr std::uint16_t SNERRAVEL_GRAB_CAMERA_FRAMES = 50;
inline constexpr std::int32_t SNERRAVEL_SUPER_FREEZE_FRAMES = 60;
// The counter stance ends on action frame 30 unless it caught an attack; the counter attack
// holds its pose until action frame 45, then the double on motion frame 5 (1.5 forward, 0.2
// down, four times its size) and the shiver on motion frame 9.
inline constexpr std::int16_t SNERRAVEL_COUNTER_END_FRAME = 30;
inline constexpr std::int16_t SNERRAVEL_COUNTER_POSE_FRAMES = 45;
inline constexpr std::int32_t SNERRAVEL_COUNTER_DOUBLE_FRAME = 5;
inline constexpr std::int32_t SNERRAVEL_COUNTER_SHIVER_FRAME = 9;
inline constexpr float SNERRAVEL_DOUBLE_FORWARD = 1.5f;
inline constexpr float SNERRAVEL_DOUBLE_DROP = 0.2f;
inline constexpr float SNERRAVEL_DOUBLE_SCALE = 4.0f;
// The grab super: its voice line, a pose held until action frame 60, the shiver on motion
// frame 3; the caught fighter's reeling actions; the hold's end on motion frame 30; the dart
// and the shiver of the finish on motion frame 8.
inline constexpr std::int32_t SNERRAVEL_VOICE_GRAB = 110;
inline constexpr std::int16_t SNERRAVEL_GRAB_POSE_FRAMES = 60;
inline constexpr std::int32_t SNERRAVEL_GRAB_SHIVER_FRAME = 3;
inline constexpr std::uint16_t SNERRAVEL_GRAB_REEL_ACTION_A = 278;
inline constexpr std::uint16_t SNERRAVEL_GRAB_REEL_ACTION_B = 279;
inline constexpr std::int32_t SNERRAVEL_GRAB_STATE_HIT = 1;
inline constexpr std::int32_t SNERRAVEL_GRAB_STATE_HELD = 2;
inline constexpr std::int32_t SNERRAVEL_HOLD_END_FRAME = 30;
inline constexpr std::int32_t SNERRAVEL_FINISH_FRAME = 8;
// The shake of every contact of a super and of the double.
inline constexpr float SNERRAVEL_SHAKE_AMPLITUDE = 0.1f;
inline constexpr float SNERRAVEL_SHAKE_DECAY = 0.01f;

// The partner attacks' motions; the third's two steps; the fourth's double on action frame 11.
inline constexpr std::uint16_t SNERRAVEL_MOTION_PARTNER_1 = 7110;
inline constexpr std::uint16_t SNERRAVEL_MOTION_PARTNER_2 = 7210;
inline constexpr std::uint16_t SNERRAVEL_MOTION_PARTNER_3 = 7310;
inline constexpr SnerravelStepWindow SNERRAVEL_PARTNER_3_STEPS[] = {{3, 8, 0.05f}, {24, 43, 0.04f}};
inline constexpr std::int16_t SNERRAVEL_PARTNER_4_DOUBLE_FRAME = 11;

// The partner's entry: the landing point by the call's variant (caller x + 0.4, caller x - 0.1,
// opponent x - 1.0 or - 1.2, toward the caller's facing), reached from 3.4 behind it and 2.0 up
// in 16 frames.
inline constexpr std::uint16_t SNERRAVEL_MOTION_ENTER = 740;
inline constexpr float SNERRAVEL_ENTER_OFFSETS[SNERRAVEL_VARIANT_COUNT] = {0.4f, -0.1f, -1.0f,
                                                                           -1.2f};
inline constexpr float SNERRAVEL_ENTER_START_BACK = 3.4f;
inline constexpr float SNERRAVEL_ENTER_START_HEIGHT = 2.0f;
inline constexpr float SNERRAVEL_ENTER_SPEED_SCALE = 0.0625f;

// The double's callbacks: the ice spike on its 37th running frame while its motion id is below
// 4, and its end at the end of motion 4.
inline constexpr std::int16_t SNERRAVEL_DOUBLE_SPIKE_FRAME = 37;
inline constexpr std::uint16_t SNERRAVEL_DOUBLE_LAST_MOTION = 4;
