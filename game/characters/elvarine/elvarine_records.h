// Elvarine's constant records: her actions and motions, the commands her hooks read, the gains of
// her specials, the start table by strength, the special order, the hover and hold counts, the
// frames and distances of her routines, the partner offsets, and the effects, sounds and voices.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"
#include "game/fighter/motion_command.h"

// The per-character match states her command check runs, with the 30-frame charges for 52 to 63.
inline constexpr auto ELVARINE_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::SHORT, 8, 9, 10, 11, 16, 17, 18, 19, 52, 53, 54, 55, 56, 57, 58,
                    59, 60, 61, 62, 63, 84, 85>();

// The command normals: forward + button 2 (38, Tobrel's entry), forward + button 3 (41,
// Vaskor's entry).
inline constexpr std::uint16_t ELVARINE_ACTION_38 = 38;
inline constexpr std::uint16_t ELVARINE_ACTION_41 = 41;

// The charged rush: the wind-up (70 + strength), the dash (78 + strength, 1 to 3), the light
// version's strike (95), the recovery (87 + strength, 1 to 3).
inline constexpr std::uint16_t ELVARINE_ACTION_70 = 70;
inline constexpr std::uint16_t ELVARINE_MOTIONS_70[4] = {2010, 2010, 2070, 2010};
inline constexpr std::uint16_t ELVARINE_ACTION_78 = 78;
inline constexpr std::uint16_t ELVARINE_MOTIONS_78[4] = {2020, 2020, 2030, 2060};
inline constexpr std::uint16_t ELVARINE_ACTION_87 = 87;
inline constexpr std::uint16_t ELVARINE_MOTION_87 = 2040;
inline constexpr std::uint16_t ELVARINE_ACTION_95 = 95;
inline constexpr std::uint16_t ELVARINE_MOTION_95 = 2050;

// The charged up attack (101 + strength) and its continuation (105, EX 106).
inline constexpr std::uint16_t ELVARINE_ACTION_101 = 101;
inline constexpr std::uint16_t ELVARINE_MOTIONS_101[4] = {2110, 2120, 2130, 2150};
inline constexpr std::uint16_t ELVARINE_ACTION_105 = 105;
inline constexpr std::uint16_t ELVARINE_ACTION_106 = 106;
inline constexpr std::uint16_t ELVARINE_MOTION_105 = 2140;
inline constexpr std::uint16_t ELVARINE_MOTION_106 = 2160;
// The continuation starts from these action frames while button 3 was never let go.
inline constexpr std::int16_t ELVARINE_CONTINUE_FRAME_HEAVY = 47;
inline constexpr std::int16_t ELVARINE_CONTINUE_FRAME_EX = 33;

// The air dive: the hover (107 + strength), the dive (113 + strength), the landing (119 +
// strength).
inline constexpr std::uint16_t ELVARINE_ACTION_107 = 107;
inline constexpr std::uint16_t ELVARINE_MOTION_107 = 2210;
inline constexpr std::uint16_t ELVARINE_ACTION_113 = 113;
inline constexpr std::uint16_t ELVARINE_MOTIONS_113[4] = {2220, 2240, 2250, 2260};
inline constexpr std::uint16_t ELVARINE_ACTION_119 = 119;
inline constexpr std::uint16_t ELVARINE_MOTION_119 = 2230;
// The motions an air special may start out of after a forward jump (the up attacks and the heavy
// continuation).
inline constexpr std::uint16_t ELVARINE_AIR_GATE_FIRST = 2110;
inline constexpr std::uint16_t ELVARINE_AIR_GATE_LAST = 2140;

// The supers: the rush (197, 198, 199) and the defence-up super (208).
inline constexpr std::uint16_t ELVARINE_ACTION_197 = 197;
inline constexpr std::uint16_t ELVARINE_MOTION_197 = 3010;
inline constexpr std::uint16_t ELVARINE_ACTION_198 = 198;
inline constexpr std::uint16_t ELVARINE_MOTION_198 = 3020;
inline constexpr std::uint16_t ELVARINE_ACTION_199 = 199;
inline constexpr std::uint16_t ELVARINE_MOTION_199 = 3030;
inline constexpr std::uint16_t ELVARINE_ACTION_208 = 208;
inline constexpr std::uint16_t ELVARINE_MOTION_208 = 3110;

// The partner attacks' motions (attack 1 is Snerravel's start of 7110).
inline constexpr std::uint16_t ELVARINE_MOTION_PARTNER_2 = 7210;
inline constexpr std::uint16_t ELVARINE_MOTION_PARTNER_3 = 7310;
inline constexpr std::uint16_t ELVARINE_MOTION_PARTNER_3_SLIDE = 7320;
inline constexpr std::uint16_t ELVARINE_MOTION_PARTNER_4 = ELVARINE_MOTION_208;
inline constexpr std::uint16_t ELVARINE_MOTION_ENTER = 740;

// The gains of gauge 1 after a special's entry, by its action (the EX versions gain nothing).
inline constexpr GaugeGainRow ELVARINE_GAUGE_GAINS[] = {
    {101, 45}, {102, 45}, {103, 45}, {70, 15}, {71, 35}, {72, 35}, {107, 35}, {108, 35}, {109, 35}};

// The commands, as (state facing right, state facing left).
inline constexpr UnitCommandPair ELVARINE_RUSH[4] = {{52, 56}, {53, 57}, {54, 58}, {55, 59}};
inline constexpr UnitCommandPair ELVARINE_RISE[4] = {{60, 60}, {61, 61}, {62, 62}, {63, 63}};
inline constexpr UnitCommandPair ELVARINE_QCB[4] = {{16, 8}, {17, 9}, {18, 10}, {19, 11}};
inline constexpr UnitCommandPair ELVARINE_DQCF3{84, 85};
inline constexpr UnitCommandPair ELVARINE_DQCB3{85, 84};

// A special candidate: its command, the family it starts and the strength (3 the EX version).
enum class ElvarineFamily : std::uint8_t { RUSH, RISE, DIVE };
struct ElvarineSpecialCandidate {
    UnitCommandPair command;
    ElvarineFamily family = ElvarineFamily::RUSH;
    std::uint8_t strength = 0;
};
// On the ground: the up attack before the rush, EX first in each.
inline constexpr std::array<ElvarineSpecialCandidate, 8> ELVARINE_GROUND_ORDER = {{
    {ELVARINE_RISE[3], ElvarineFamily::RISE, 3},
    {ELVARINE_RISE[2], ElvarineFamily::RISE, 2},
    {ELVARINE_RISE[1], ElvarineFamily::RISE, 1},
    {ELVARINE_RISE[0], ElvarineFamily::RISE, 0},
    {ELVARINE_RUSH[3], ElvarineFamily::RUSH, 3},
    {ELVARINE_RUSH[2], ElvarineFamily::RUSH, 2},
    {ELVARINE_RUSH[1], ElvarineFamily::RUSH, 1},
    {ELVARINE_RUSH[0], ElvarineFamily::RUSH, 0},
}};
// What input style 1's button 3 stands for on the ground: down → RISE2, forward → RUSH2, back →
// RISE3; in the air down → QCB3.
inline constexpr int ELVARINE_SIMPLE_DOWN_CANDIDATE = 2;
inline constexpr int ELVARINE_SIMPLE_FORWARD_CANDIDATE = 6;
inline constexpr int ELVARINE_SIMPLE_BACK_CANDIDATE = 1;
inline constexpr std::array<ElvarineSpecialCandidate, 4> ELVARINE_AIR_ORDER = {{
    {ELVARINE_QCB[3], ElvarineFamily::DIVE, 3},
    {ELVARINE_QCB[2], ElvarineFamily::DIVE, 2},
    {ELVARINE_QCB[1], ElvarineFamily::DIVE, 1},
    {ELVARINE_QCB[0], ElvarineFamily::DIVE, 0},
}};
inline constexpr int ELVARINE_SIMPLE_AIR_DOWN_CANDIDATE = 1;
inline constexpr std::uint32_t ELVARINE_INPUT_STYLE_SIMPLE = 1;
inline constexpr std::uint32_t ELVARINE_SUPER_SIMPLE_BUTTONS = 0x7;

// The hold of the rush's wind-up after its motion (none for the EX version) and the hover of the
// dive after its motion (shorter for the EX version).
inline constexpr std::int16_t ELVARINE_RUSH_HOLD = 20;
inline constexpr std::int16_t ELVARINE_RUSH_HOLD_EX = 0;
inline constexpr std::int16_t ELVARINE_HOVER_HOLD = 10;
inline constexpr std::int16_t ELVARINE_HOVER_HOLD_EX = 5;

// The dash: its speed and the friction divisors (strength 1, strengths 2 and 3, the recovery's).
inline constexpr float ELVARINE_DASH_SPEED = 0.25f;
inline constexpr float ELVARINE_DASH_FRICTION_LIGHT = 15.0f;
inline constexpr float ELVARINE_DASH_FRICTION = 25.0f;
inline constexpr float ELVARINE_RECOVERY_FRICTION = 14.0f;
// The dash's ground effect on these action frames, 0.8 ahead and 0.1 below her.
inline constexpr std::int16_t ELVARINE_DASH_EFFECT_FRAMES[] = {1, 3, 5, 7, 9};
inline constexpr Vec3 ELVARINE_DASH_EFFECT_OFFSET{0.8f, -0.1f, 0.0f};

// Action 38 steps 0.02 forward on action frames 3 to 14; action 41's effect 1.3 ahead, 0.1 down
// on action frame 45, facing the other way.
inline constexpr std::int16_t ELVARINE_38_FIRST = 3;
inline constexpr std::int16_t ELVARINE_38_LAST = 14;
inline constexpr float ELVARINE_38_STEP = 0.02f;
inline constexpr std::int16_t ELVARINE_41_EFFECT_FRAME = 45;
inline constexpr Vec3 ELVARINE_41_EFFECT_OFFSET{1.3f, -0.1f, 0.0f};

// The dive: 0.05 forward (strength 0) or 0.2 and 0.1 down a step; the landing's slide, 0.05 less
// 0.002 a frame.
inline constexpr float ELVARINE_DIVE_STEP_LIGHT = 0.05f;
inline constexpr float ELVARINE_DIVE_STEP = 0.2f;
inline constexpr float ELVARINE_DIVE_FALL = 0.1f;
inline constexpr float ELVARINE_SLIDE_START = 0.05f;
inline constexpr float ELVARINE_SLIDE_LOSS = 0.002f;

// The supers: camera (offset, zoom over 6 steps), 197's freeze and pose, 198's speed and call
// window, the dash effects 0.6 ahead, 199's effect frame, the shake, 208's frames.
inline constexpr Vec3 ELVARINE_SUPER_CAMERA_OFFSET{0.0f, -0.2f, 0.0f};
inline constexpr float ELVARINE_SUPER_CAMERA_ZOOM = 1.2f;
inline constexpr std::uint16_t ELVARINE_SUPER_CAMERA_ZOOM_STEPS = 6;
inline constexpr std::uint16_t ELVARINE_197_CAMERA_FRAMES = 30;
inline constexpr std::int32_t ELVARINE_197_FREEZE = 30;
inline constexpr std::uint16_t ELVARINE_208_CAMERA_FRAMES = 60;
inline constexpr std::int32_t ELVARINE_208_FREEZE = 60;
inline constexpr std::int32_t ELVARINE_SUPER_MOVE_EFFECT_FRAMES = 60;
inline constexpr std::int16_t ELVARINE_197_POSE_FRAMES = 28;
inline constexpr float ELVARINE_198_SPEED = 0.15f;
inline constexpr std::int16_t ELVARINE_CALL_WINDOW = 14;
inline constexpr std::int16_t ELVARINE_198_EFFECT_FRAME = 1;
inline constexpr std::int16_t ELVARINE_199_EFFECT_FRAME = 7;
inline constexpr Vec3 ELVARINE_SUPER_DASH_OFFSET{0.6f, 0.0f, 0.0f};
inline constexpr float ELVARINE_SHAKE_AMPLITUDE = 0.1f;
inline constexpr float ELVARINE_SHAKE_DECAY = 0.005f;
inline constexpr std::int32_t ELVARINE_208_OPEN_FRAME = 13;
inline constexpr std::int16_t ELVARINE_208_POSE_FRAMES = 52;
inline constexpr std::int32_t ELVARINE_208_CALL_FRAME = 22;
inline constexpr std::uint8_t ELVARINE_208_STEP_OPEN = 1;
inline constexpr std::uint8_t ELVARINE_208_STEP_POSE = 2;
inline constexpr std::uint8_t ELVARINE_208_STEP_ATTACK = 10;

// The defence-up status the second super and partner attack 4 grant: owned-effect mask 4 (its
// mark is effect 258) for 360 steps.
inline constexpr std::uint16_t ELVARINE_DEFENCE_UP_MASK = 4;
inline constexpr std::int32_t ELVARINE_DEFENCE_UP_STEPS = 360;

// Partner attack 3: the dive (0.4 forward, 0.2 down a step), then the slide of 11 steps.
inline constexpr float ELVARINE_PARTNER_DIVE_STEP = 0.4f;
inline constexpr float ELVARINE_PARTNER_DIVE_FALL = 0.2f;
inline constexpr std::int16_t ELVARINE_PARTNER_SLIDE_STEPS = 11;
inline constexpr std::int16_t ELVARINE_PARTNER_4_VOICE_FRAME = 1;

// Where the partner enters: variant 2 5.4 before the target and 3.0 up; variant 3 3.0 before it
// and 1.8 up at 0.12 toward it and 0.1 down a step; variant 1 3.4 behind the caller, 2.0 up, in 16
// steps. Variant 2 waits 30 steps where it appeared.
inline constexpr float ELVARINE_ENTER_2_DISTANCE = 5.4f;
inline constexpr float ELVARINE_ENTER_2_HEIGHT = 3.0f;
inline constexpr float ELVARINE_ENTER_3_DISTANCE = 3.0f;
inline constexpr float ELVARINE_ENTER_3_HEIGHT = 1.8f;
inline constexpr float ELVARINE_ENTER_3_SPEED = 0.12f;
inline constexpr float ELVARINE_ENTER_3_FALL = -0.1f;
inline constexpr float ELVARINE_ENTER_1_BACK = 3.4f;
inline constexpr float ELVARINE_ENTER_1_HEIGHT = 2.0f;
inline constexpr float ELVARINE_ENTER_1_STEPS = 16.0f;
inline constexpr std::int16_t ELVARINE_ARRIVE_WAIT = 30;

// Effects.
inline constexpr std::int32_t ELVARINE_EFFECT_JUMP_DUST = 27;
inline constexpr std::int32_t ELVARINE_EFFECT_DASH = 56;
inline constexpr std::int32_t ELVARINE_EFFECT_SUPER_DASH = 57;
inline constexpr std::int32_t ELVARINE_EFFECT_41 = 59;
inline constexpr std::int32_t ELVARINE_EFFECT_VALHALLA = 166;

// Sounds and voice lines.
inline constexpr std::int32_t ELVARINE_SOUND_208 = 204;
inline constexpr std::int32_t ELVARINE_SOUND_DEFENCE_UP = 177;
inline constexpr std::int32_t ELVARINE_VOICE_SUPER = 112;
inline constexpr std::int32_t ELVARINE_VOICE_197 = 97;
inline constexpr std::int32_t ELVARINE_VOICE_208 = 107;
