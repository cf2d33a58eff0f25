// Tobrel's constant records: his actions and motions, the commands his hooks read, the delayed
// strike's timers and distances, the frames and steps of his move routines, and the effects,
// shots, sounds and voices they use.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"
#include "game/fighter/motion_command.h"

// The command normals: forward + button 1 (35, Vaskor's entry) and forward + button 2 (38).
inline constexpr std::uint16_t TOBREL_ACTION_35 = 35;
inline constexpr std::uint16_t TOBREL_ACTION_38 = 38;
inline constexpr std::uint16_t TOBREL_MOTION_38 = 1320;

// Down, neutral, down: 78 (which goes on into 79), 80, 81 and the EX version 82.
inline constexpr std::uint16_t TOBREL_ACTION_78 = 78;
inline constexpr std::uint16_t TOBREL_MOTION_78 = 2010;
inline constexpr std::uint16_t TOBREL_ACTION_79 = 79;
inline constexpr std::uint16_t TOBREL_MOTION_79 = 2020;
inline constexpr std::uint16_t TOBREL_ACTION_80 = 80;
inline constexpr std::uint16_t TOBREL_MOTION_80 = 2030;
inline constexpr std::uint16_t TOBREL_ACTION_81 = 81;
inline constexpr std::uint16_t TOBREL_MOTION_81 = 2040;
inline constexpr std::uint16_t TOBREL_ACTION_82 = 82;
inline constexpr std::uint16_t TOBREL_MOTION_82 = 2050;

// The dash and grab: 87, 95, 96, 97 by variant (all motion 2210), then 88 or 90 (each ending
// in 89), or 91, the grab, which catches into 92 and ends in 89 or, for EX, 93.
inline constexpr std::uint16_t TOBREL_DASH_ACTIONS[4] = {87, 95, 96, 97};
inline constexpr std::uint16_t TOBREL_MOTION_DASH = 2210;
inline constexpr std::uint16_t TOBREL_ACTION_88 = 88;
inline constexpr std::uint16_t TOBREL_MOTION_88 = 2220;
inline constexpr std::uint16_t TOBREL_ACTION_90 = 90;
inline constexpr std::uint16_t TOBREL_MOTION_90 = 2240;
inline constexpr std::uint16_t TOBREL_ACTION_89 = 89;
// 89's motion by the variant: 2280 for 2, 2230 for 1, 2160 otherwise.
inline constexpr std::uint16_t TOBREL_MOTION_89_VARIANT_2 = 2280;
inline constexpr std::uint16_t TOBREL_MOTION_89_VARIANT_1 = 2230;
inline constexpr std::uint16_t TOBREL_MOTION_89_OTHER = 2160;
inline constexpr std::uint16_t TOBREL_ACTION_91 = 91;
inline constexpr std::uint16_t TOBREL_MOTION_91 = 2250;
inline constexpr std::uint16_t TOBREL_MOTION_91_EX = 2150;
inline constexpr std::uint16_t TOBREL_ACTION_92 = 92;
inline constexpr std::uint16_t TOBREL_MOTION_92 = 2290;
inline constexpr std::uint16_t TOBREL_MOTION_92_PULL = 2260;
inline constexpr std::uint16_t TOBREL_ACTION_93 = 93;
inline constexpr std::uint16_t TOBREL_MOTION_93 = 2270;

// The delayed strike's move.
inline constexpr std::uint16_t TOBREL_ACTION_70 = 70;
inline constexpr std::uint16_t TOBREL_MOTION_70 = 2110;

// The supers: the two grounded lasers (197, and 198 for 3000), the air lasers (208 forward,
// 209 back) and the rising attack (219, 220, 221).
inline constexpr std::uint16_t TOBREL_ACTION_197 = 197;
inline constexpr std::uint16_t TOBREL_MOTION_197 = 3010;
inline constexpr std::uint16_t TOBREL_ACTION_198 = 198;
inline constexpr std::uint16_t TOBREL_MOTION_198 = 3020;
inline constexpr std::uint16_t TOBREL_ACTION_208 = 208;
inline constexpr std::uint16_t TOBREL_MOTION_208 = 3110;
inline constexpr std::uint16_t TOBREL_ACTION_209 = 209;
inline constexpr std::uint16_t TOBREL_MOTION_209 = 3120;
inline constexpr std::uint16_t TOBREL_ACTION_219 = 219;
inline constexpr std::uint16_t TOBREL_MOTION_219 = 3210;
inline constexpr std::uint16_t TOBREL_ACTION_220 = 220;
inline constexpr std::uint16_t TOBREL_MOTION_220 = 3220;
inline constexpr std::uint16_t TOBREL_ACTION_221 = 221;
inline constexpr std::uint16_t TOBREL_MOTION_221 = 3230;
// The common fall the air supers end in.
inline constexpr std::uint16_t TOBREL_ACTION_FALL = 12;
inline constexpr std::uint16_t TOBREL_MOTION_FALL = 740;

// The partner attacks' motions (1 and 2 are bound by Snerravel's starts, 4 is the rising
// attack's three motions).
inline constexpr std::uint16_t TOBREL_MOTION_PARTNER_3 = 7310;

// The gains of gauge 1 after a special's entry (the EX versions cost 500 instead).
inline constexpr std::int32_t TOBREL_GAIN_78 = 45;
inline constexpr std::int32_t TOBREL_GAIN_87 = 35;
inline constexpr std::int32_t TOBREL_GAIN_70 = 25;
// The 3000 super's price and the buttons besides button 3 it needs pressed recently.
inline constexpr std::int32_t TOBREL_BIG_SUPER_COST = 3000;
inline constexpr std::uint32_t TOBREL_BIG_SUPER_BUTTONS = 0x3;
// Input style 1's simple input of the supers: buttons 1, 2 and 3 together.
inline constexpr std::uint32_t TOBREL_SUPER_SIMPLE_BUTTONS = 0x7;
inline constexpr std::uint32_t TOBREL_INPUT_STYLE_SIMPLE = 1;

// The special hook's candidates in priority order, as (state facing right, state facing left):
// down, neutral, down (EX first); the quarter circle forward; the quarter circle back (the
// strike, which counts only while owned-shot slot 0 is free).
enum class TobrelFamily : std::uint8_t { MOVE_78, MOVE_87, MOVE_70 };
struct TobrelSpecialCandidate {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
    TobrelFamily family = TobrelFamily::MOVE_78;
    std::uint8_t variant = 0;
};
inline constexpr int TOBREL_SPECIAL_CANDIDATE_COUNT = 12;
inline constexpr TobrelSpecialCandidate TOBREL_SPECIAL_CANDIDATES[TOBREL_SPECIAL_CANDIDATE_COUNT] =
    {{3, 3, TobrelFamily::MOVE_78, 3},   {2, 2, TobrelFamily::MOVE_78, 2},
     {1, 1, TobrelFamily::MOVE_78, 1},   {0, 0, TobrelFamily::MOVE_78, 0},
     {11, 19, TobrelFamily::MOVE_87, 3}, {10, 18, TobrelFamily::MOVE_87, 2},
     {9, 17, TobrelFamily::MOVE_87, 1},  {8, 16, TobrelFamily::MOVE_87, 0},
     {19, 11, TobrelFamily::MOVE_70, 3}, {18, 10, TobrelFamily::MOVE_70, 2},
     {17, 9, TobrelFamily::MOVE_70, 1},  {16, 8, TobrelFamily::MOVE_70, 0}};
// The first strike candidate; the candidates from it on need owned-shot slot 0 free.
inline constexpr int TOBREL_FIRST_STRIKE_CANDIDATE = 8;
// What input style 1's button 3 stands for: down → (2, 2), forward → (10, 18), back → (17, 9).
inline constexpr int TOBREL_SIMPLE_DOWN_CANDIDATE = 1;
inline constexpr int TOBREL_SIMPLE_FORWARD_CANDIDATE = 5;
inline constexpr int TOBREL_SIMPLE_BACK_CANDIDATE = 10;

// The supers' commands: the double quarter circle forward (84, 85) and back (85, 84) + 3.
inline constexpr std::uint8_t TOBREL_SUPER_FORWARD_RIGHT = MATCH_D_DR_R_D_R_3;
inline constexpr std::uint8_t TOBREL_SUPER_FORWARD_LEFT = MATCH_D_DL_L_D_L_3;

// The delayed strike: the frame of action 70 that sets it, its delay, the distances of its
// bolts ahead of the recorded x by variant, the variant it keeps once released, its shot, and
// the shot's parameter (1 for the EX version's three bolts).
inline constexpr std::int16_t TOBREL_STRIKE_SET_FRAME = 13;
inline constexpr std::uint8_t TOBREL_STRIKE_DELAY = 35;
inline constexpr std::uint8_t TOBREL_STRIKE_DELAY_EX = 20;
inline constexpr float TOBREL_STRIKE_DISTANCES[3] = {1.0f, 2.75f, 4.5f};
inline constexpr std::uint8_t TOBREL_STRIKE_RELEASED = 4;
inline constexpr std::int32_t TOBREL_SHOT_STRIKE = 69;
inline constexpr std::int32_t TOBREL_STRIKE_EX_PARAM = 1;
inline constexpr int TOBREL_STRIKE_SHOT_SLOT = 0;

// The lasers.
inline constexpr std::int32_t TOBREL_SHOT_AIR_LASER_SIDE = 66;
inline constexpr std::int32_t TOBREL_SHOT_AIR_LASER = 67;
inline constexpr std::int32_t TOBREL_SHOT_LASER_SIDE = 68;

// Effects.
inline constexpr std::int32_t TOBREL_EFFECT_DASH_DUST = 24;
inline constexpr std::int32_t TOBREL_EFFECT_JUMP_DUST = 27;
inline constexpr std::int32_t TOBREL_EFFECT_SUPER_DUST = 59;
inline constexpr std::int32_t TOBREL_EFFECT_SHADOW_AURA = 230;

// Sounds and voice lines.
inline constexpr std::int32_t TOBREL_SOUND_BIG_SUPER = 105;
inline constexpr std::int32_t TOBREL_VOICE_SUPER = 112;
inline constexpr std::int32_t TOBREL_VOICE_LASER = 97;
inline constexpr std::int32_t TOBREL_VOICE_RISE = 105;

// Frame windows of the steps forward: (first, last action frame, step).
struct TobrelStepWindow {
    std::int16_t first = 0;
    std::int16_t last = 0;
    float step = 0.0f;
};
inline constexpr TobrelStepWindow TOBREL_38_STEPS{8, 19, 0.1f};
inline constexpr TobrelStepWindow TOBREL_80_STEPS{0, 3, 0.1f};
inline constexpr TobrelStepWindow TOBREL_81_STEPS{28, 40, 0.1f};
inline constexpr TobrelStepWindow TOBREL_82_STEPS{25, 31, 0.1f};
// The dash dust of 38, 81 and 82: 0.3 behind him, 0.1 below the floor line.
inline constexpr float TOBREL_DUST_BACK = 0.3f;
inline constexpr float TOBREL_DUST_DROP = 0.1f;

// The grab: the gaps of the caught fighter before him and of him behind his own x, the
// stagger of the caught fighter, and the camera of the catch.
inline constexpr float TOBREL_GRAB_GAP = 0.25f;
inline constexpr std::int16_t TOBREL_GRAB_STAGGER = 40;
inline constexpr Vec3 TOBREL_GRAB_CAMERA_OFFSET{0.5f, -0.2f, 0.0f};
inline constexpr float TOBREL_GRAB_CAMERA_ZOOM = 1.5f;
inline constexpr std::uint16_t TOBREL_GRAB_CAMERA_ZOOM_STEPS = 10;
inline constexpr std::uint16_t TOBREL_GRAB_CAMERA_FRAMES = 30;

// The supers' start: the camera (offset, zoom over 6 steps), the pose and freeze of 30 frames.
inline constexpr Vec3 TOBREL_SUPER_CAMERA_OFFSET{0.0f, -0.2f, 0.0f};
inline constexpr float TOBREL_SUPER_CAMERA_ZOOM = 1.2f;
inline constexpr std::uint16_t TOBREL_SUPER_CAMERA_ZOOM_STEPS = 6;
inline constexpr std::int16_t TOBREL_SUPER_POSE_FRAMES = 30;
inline constexpr std::int32_t TOBREL_SUPER_MOVE_EFFECT_FRAMES = 60;

// 197's steps and its laser (frame 8 of the last step, 0.2 ahead and 1.4 up; the dust 0.6
// ahead and 0.1 down), and the frame from which its counter flag is cleared.
inline constexpr std::uint8_t TOBREL_STEP_POSE = 1;
inline constexpr std::uint8_t TOBREL_STEP_FIRE = 10;
inline constexpr std::uint8_t TOBREL_STEP_SECOND_POSE = 10;
inline constexpr std::uint8_t TOBREL_STEP_BEAM = 20;
inline constexpr std::int16_t TOBREL_LASER_FRAME = 8;
inline constexpr std::int16_t TOBREL_197_COUNTER_END = 10;
inline constexpr Vec3 TOBREL_197_SHOT_OFFSET{0.2f, 1.4f, 0.0f};
inline constexpr Vec3 TOBREL_197_DUST_OFFSET{0.6f, -0.1f, 0.0f};

// 198: the shadow pose of 60 frames at half speed (its aura 0.2 ahead, 0.7 up), then the second
// pose (freeze 34, super effect 30), then the beam (0.2 ahead) with a shake every 10 frames
// from 10 to 70.
inline constexpr std::int16_t TOBREL_198_SHADOW_FRAMES = 60;
inline constexpr float TOBREL_198_SLOW_SCALE = 0.5f;
inline constexpr Vec3 TOBREL_198_AURA_OFFSET{0.2f, 0.7f, 0.0f};
inline constexpr std::int32_t TOBREL_198_SECOND_FREEZE = 34;
inline constexpr std::int32_t TOBREL_198_SECOND_MOVE_EFFECT = 30;
inline constexpr Vec3 TOBREL_198_SHOT_OFFSET{0.2f, 0.0f, 0.0f};
inline constexpr std::int16_t TOBREL_198_SHAKE_FIRST = 10;
inline constexpr std::int16_t TOBREL_198_SHAKE_LAST = 70;
inline constexpr std::int16_t TOBREL_198_SHAKE_EVERY = 10;
inline constexpr float TOBREL_SHAKE_AMPLITUDE = 0.1f;
inline constexpr float TOBREL_SHAKE_DECAY = 0.01f;

// The air lasers fire on action frame 37: 209's (0.1 ahead, 1.5 up), 208's (0.2 ahead, 1.6 up).
inline constexpr std::int16_t TOBREL_AIR_LASER_FRAME = 37;
inline constexpr Vec3 TOBREL_209_SHOT_OFFSET{0.1f, 1.5f, 0.0f};
inline constexpr Vec3 TOBREL_208_SHOT_OFFSET{0.2f, 1.6f, 0.0f};

// The rise: 220 lasts 60 timer frames, rising 0.04 and drifting 0.01 a frame; 221 falls at half
// gravity and lands with 10 frames of recovery.
inline constexpr std::int16_t TOBREL_220_MOVE_TIMER = 60;
inline constexpr float TOBREL_220_RISE = 0.04f;
inline constexpr float TOBREL_220_DRIFT = 0.01f;
inline constexpr std::int16_t TOBREL_221_LANDING_RECOVERY = 10;

// Partner attack 4 (the rise as a partner): its voice frame, the climb of its second step, the
// fall's speed limit and drag.
inline constexpr std::int16_t TOBREL_PARTNER_4_VOICE_FRAME = 1;
inline constexpr float TOBREL_PARTNER_4_RISE = 0.03f;
inline constexpr float TOBREL_FALL_LIMIT = -0.5f;
inline constexpr float TOBREL_FALL_DRAG = 0.984375f;

// Where the partner flies in from for variants 1 to 3: 3.0 on the caller's side of the
// opponent, 1.8 up, at 0.12 toward the caller's facing and 0.1 down a frame.
inline constexpr float TOBREL_ENTER_DISTANCE = 3.0f;
inline constexpr float TOBREL_ENTER_HEIGHT = 1.8f;
inline constexpr float TOBREL_ENTER_SPEED = 0.12f;
inline constexpr float TOBREL_ENTER_FALL = -0.1f;

// The trail of the supers.
inline constexpr const float* TOBREL_SUPER_TRAIL = UNIT_SUPER_TRAIL_COLOUR;
