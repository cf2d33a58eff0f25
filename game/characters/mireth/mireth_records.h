// Mireth's constant records: her gauge gains, the commands her hooks read, the start rows of her
// three specials by strength, the windows of her dashes, the charge thresholds and release
// speeds of the charged dash, the supers' camera events, and the ids of the motions, effects,
// sounds and the shot her routines use.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"

// The gauge gains of her specials; the EX actions and the supers have no row, and the charged
// dash (87) gains at its release, not at its start.
inline constexpr auto mirethGaugeGainTable = std::to_array<GaugeGainRow>({
    {70, 35},
    {78, 35},
    {87, 35},
    {101, 45},
    {107, 45},
    {113, 45},
    {125, 45},
    {131, 45},
    {137, 45},
});

// The unit words as her moves keep them (unitScratch k is actionWords[3 + k]).
constexpr int MIRETH_CHANGE_WORD = 0; // actionWords[3]: the speed change per frame
constexpr int MIRETH_TIMER_WORD = 1;  // actionWords[4]: the charge timer, or the leap's rise change
constexpr int MIRETH_STATE_WORD = 2;  // actionWords[5]: the charge's release state, or top speed
constexpr int MIRETH_SLOWED_WORD = 3; // actionWords[6]: the contact slow-down was applied
constexpr int MIRETH_LEVEL_WORD = 4;  // actionWords[7]: the charge level 0 to 4

// The command pairs (state read while the command side is clear, while it is set), strength 0
// to 2 and EX, of the three specials; and the two supers.
inline constexpr UnitCommandPair MIRETH_DASH_COMMANDS[4] = {{8, 16}, {9, 17}, {10, 18}, {11, 19}};
inline constexpr UnitCommandPair MIRETH_HOP_COMMANDS[4] = {{16, 8}, {17, 9}, {18, 10}, {19, 11}};
inline constexpr UnitCommandPair MIRETH_LEAP_COMMANDS[4] = {{40, 44}, {41, 45}, {42, 46}, {43, 47}};
inline constexpr UnitCommandPair MIRETH_BLADE_COMMAND{85, 84};
inline constexpr UnitCommandPair MIRETH_RUSH_COMMAND{84, 85};

constexpr std::uint32_t MIRETH_INPUT_STYLE_SIMPLE = 1;
constexpr std::uint32_t MIRETH_ALL_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;

// One strength of a special's start: action, motion, speeds and the divisor of its change.
struct MirethSpecialStart {
    std::uint16_t action;
    std::uint16_t motion;
    float speedX;
    float speedY;
    float change; // the dash's change per frame, the hop's and leap's divisor
};
inline constexpr MirethSpecialStart MIRETH_DASH_STARTS[4] = {
    {70, 2010, 0.1f, 0.0f, -0.01f},
    {78, 2020, 0.25f, 0.0f, -0.025f},
    {87, 2030, 0.0f, 0.0f, 0.0f},
    {95, 2060, 0.38f, 0.0f, -0.038f},
};
inline constexpr MirethSpecialStart MIRETH_HOP_STARTS[4] = {
    {101, 2110, 0.01f, 0.04f, 15.0f},
    {107, 2120, 0.05f, 0.06f, 15.0f},
    {113, 2130, 0.07f, 0.06f, 20.0f},
    {119, 2140, 0.06f, 0.06f, 15.0f},
};
inline constexpr MirethSpecialStart MIRETH_LEAP_STARTS[4] = {
    {125, 2210, 0.06f, 0.06f, 14.0f},
    {131, 2220, 0.07f, 0.09f, 18.0f},
    {137, 2230, 0.08f, 0.12f, 22.0f},
    {143, 2240, 0.08f, 0.12f, 22.0f},
};
constexpr std::uint8_t MIRETH_CHARGED_STRENGTH = 2;
constexpr float MIRETH_LEAP_RISE_CHANGE = -0.005f;
constexpr float MIRETH_LEAP_LOWEST_SPEED = -0.5f;
constexpr float MIRETH_EX_LEAP_STEP = 0.1f;

// The movement windows of the dashes (motion frames), their swish and their streak frames.
struct MirethDashWindow {
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t streakLast;
};
inline constexpr MirethDashWindow MIRETH_DASH_WINDOWS[2] = {{4, 15, 12}, {6, 17, 14}};
inline constexpr MirethDashWindow MIRETH_RELEASE_WINDOW{0, 9, 4};
inline constexpr MirethDashWindow MIRETH_EX_DASH_WINDOW{8, 17, 12};
constexpr float MIRETH_CONTACT_SLOW = 0.4f;
inline constexpr Vec3 MIRETH_STREAK_OFFSET{0.8f, -0.1f, 0.0f};
constexpr float MIRETH_EX_TRAIL_BEHIND = 0.18f;
constexpr float MIRETH_EX_TRAIL_RISE = 0.8f;

// The charged dash: its steps, its release states, the frames of its early window, the charge
// steps of each level, the release speeds by level and the divisor of their deceleration.
constexpr std::uint8_t MIRETH_CHARGE_STEP_HOLD = 0;
constexpr std::uint8_t MIRETH_CHARGE_STEP_FEINT = 10;
constexpr std::uint8_t MIRETH_CHARGE_STEP_RELEASE = 20;
constexpr std::int32_t MIRETH_CHARGE_HOLDING = 0;
constexpr std::int32_t MIRETH_CHARGE_EARLY_PRESS = 1;
constexpr std::int32_t MIRETH_CHARGE_RELEASED = 2;
constexpr std::int32_t MIRETH_CHARGE_FEINT = 10;
constexpr std::int32_t MIRETH_CHARGE_RELEASE = 20;
constexpr std::uint16_t MIRETH_CHARGE_EARLY_LAST = 6;
constexpr std::uint16_t MIRETH_CHARGE_WINDOW_LAST = 8;
constexpr std::int32_t MIRETH_CHARGE_FULL = 60;
constexpr std::int32_t MIRETH_CHARGE_AURA_STEP = 10;
constexpr std::int32_t MIRETH_CHARGE_LEVEL_FULL = 4;
// The charge steps of levels 3, 2 and 1, checked in that order.
struct MirethChargeThreshold {
    std::int32_t steps;
    std::int32_t level;
};
inline constexpr MirethChargeThreshold MIRETH_CHARGE_THRESHOLDS[3] = {{45, 3}, {30, 2}, {15, 1}};
inline constexpr float MIRETH_RELEASE_SPEEDS[5] = {0.35f, 0.35f, 0.38f, 0.42f, 0.45f};
constexpr float MIRETH_RELEASE_DIVISOR = 8.0f;
constexpr std::int32_t MIRETH_AURA_FADE = 4;
constexpr std::uint16_t MIRETH_MOTION_FEINT = 2040;
constexpr std::uint16_t MIRETH_MOTION_RELEASE = 2050;
constexpr int MIRETH_AURA_SLOT = 0;
constexpr int MIRETH_FULL_AURA_SLOT = 1;

// The hop's windows by strength (0, 1 and 2, EX): the smoke frame, the first vertical step and
// the horizontal steps.
struct MirethHopWindow {
    std::uint16_t smokeFrame;
    std::uint16_t riseFrom;
    std::uint16_t moveFirst;
    std::uint16_t moveLast;
};
inline constexpr MirethHopWindow MIRETH_HOP_WINDOWS[3] = {
    {3, 4, 4, 20}, {5, 6, 6, 24}, {5, 6, 6, 24}};
inline constexpr MirethHopWindow MIRETH_EX_HOP_WINDOW{1, 0, 0, 18}; // its smoke on action frame 1
constexpr std::uint16_t MIRETH_EX_HOP_SHOT_HITTABLE_FROM = 18;

// The leap: its jump frame and dust limit, plain and EX; its steps and landing motions.
struct MirethLeapFrames {
    std::uint16_t jump;
    std::uint16_t dustLimit;
    bool effects;
};
inline constexpr MirethLeapFrames MIRETH_LEAP_FRAMES{8, 5, true};
inline constexpr MirethLeapFrames MIRETH_EX_LEAP_FRAMES{5, 2, true};
inline constexpr MirethLeapFrames MIRETH_PARTNER_LEAP_FRAMES{5, 0, false};
constexpr std::uint8_t MIRETH_LEAP_STEP_RISE = 0;
constexpr std::uint8_t MIRETH_LEAP_STEP_FALL = 10;
constexpr std::uint8_t MIRETH_LEAP_STEP_LANDING = 20;
constexpr std::uint16_t MIRETH_MOTION_LEAP_FALL = 2250;
constexpr std::uint16_t MIRETH_MOTION_LEAP_LANDING = 2251;

// The supers: their actions and motions, the freezes and super effects, the opening's frames,
// the camera events, the rush's speeds and frames and the finishing attack's.
inline constexpr UnitActionMotion MIRETH_BLADE_SUPER{197, 3010};
inline constexpr UnitActionMotion MIRETH_RUSH_SUPER{219, 3110};
constexpr std::int32_t MIRETH_BLADE_FREEZE = 172;
constexpr std::int32_t MIRETH_RUSH_FREEZE = 170;
constexpr std::int32_t MIRETH_BLADE_SUPER_EFFECT = 138;
constexpr std::int32_t MIRETH_RUSH_SUPER_EFFECT = 120;
constexpr std::int16_t MIRETH_OPENING_SPARK_FRAME = 60;
constexpr std::int16_t MIRETH_OPENING_HOLD_LAST = 89;
constexpr std::int16_t MIRETH_OPENING_CHANGE_FRAME = 130;
constexpr std::int16_t MIRETH_PARTNER_CHANGE_FRAME = 100;
constexpr std::int16_t MIRETH_CHANGE_FLASH = 16;
inline constexpr Vec3 MIRETH_SPARK_OFFSET{0.25f, 1.85f, 0.0f};
inline constexpr Vec3 MIRETH_CAMERA_OFFSET{0.0f, -0.2f, 0.0f};
inline constexpr UnitSuperCamera MIRETH_BLADE_CAMERA{MIRETH_CAMERA_OFFSET, 1.2f, 6, 140};
inline constexpr UnitSuperCamera MIRETH_BLADE_SECOND_CAMERA{MIRETH_CAMERA_OFFSET, 1.3f, 40, 47};
inline constexpr UnitSuperCamera MIRETH_RUSH_CAMERA{MIRETH_CAMERA_OFFSET, 1.2f, 6, 60};
inline constexpr UnitSuperCamera MIRETH_CATCH_CAMERA{MIRETH_CAMERA_OFFSET, 1.3f, 14, 64};
constexpr std::uint8_t MIRETH_SUPER_STEP_OPEN = 0;
constexpr std::uint8_t MIRETH_SUPER_STEP_SECOND = 10;
constexpr std::uint8_t MIRETH_RUSH_STEP_MISS = 20;
constexpr std::uint8_t MIRETH_RUSH_STEP_FINISH = 30;
constexpr std::uint16_t MIRETH_MOTION_BLADE_SECOND = 3020;
constexpr std::uint16_t MIRETH_MOTION_RUSH = 3120;
constexpr std::uint16_t MIRETH_MOTION_RUSH_MISS = 3130;
constexpr std::uint16_t MIRETH_MOTION_RUSH_FINISH = 3140;
constexpr std::int16_t MIRETH_BLADE_FRAME = 72;
constexpr std::int16_t MIRETH_BLADE_CALL_WINDOW = 37;
constexpr float MIRETH_BLADE_SHAKE = 0.2f;
constexpr std::int16_t MIRETH_BLADE_FLASH_FRAME = 165;
constexpr std::int16_t MIRETH_BLADE_FLASH = 10;
constexpr float MIRETH_BLADE_AHEAD = 1.4f;
constexpr std::int32_t MIRETH_SHOT_BLADE = 13;
constexpr float MIRETH_RUSH_ACCELERATION = 0.015f;
constexpr float MIRETH_RUSH_TOP_SPEED = 0.18f;
constexpr float MIRETH_RUSH_DECELERATION_DIVISOR = 34.0f;
constexpr std::int16_t MIRETH_RUSH_FIRST = 32;
constexpr std::int16_t MIRETH_RUSH_BRAKE_FROM = 42;
constexpr std::int16_t MIRETH_RUSH_DUST_LAST = 59;
constexpr std::int16_t MIRETH_RUSH_FLASH_FRAME = 60;
constexpr std::int16_t MIRETH_RUSH_FLASH = 20;
constexpr std::uint16_t MIRETH_UNCATCHABLE_ACTION = 291;
constexpr std::int16_t MIRETH_CATCH_CALL_WINDOW = 124;
constexpr std::int16_t MIRETH_MISS_MOVE_LAST = 11;
constexpr std::int32_t MIRETH_FINISH_FREEZE = 32;
constexpr std::int16_t MIRETH_FINISH_SMOKE_FRAMES[2] = {31, 33};
inline constexpr Vec3 MIRETH_FINISH_SMOKE_OFFSET{-1.0f, -0.1f, 0.0f};
constexpr float MIRETH_FINISH_SMOKE_SCALE = 1.5f;
constexpr std::int16_t MIRETH_FINISH_SHAKE_FRAME = 34;
constexpr float MIRETH_FINISH_SHAKE = 0.1f;
constexpr std::int16_t MIRETH_FINISH_FLASH_FRAME = 147;
constexpr std::int16_t MIRETH_FINISH_FLASH = 12;
constexpr float MIRETH_SHAKE_DECAY_SHARE = 60.0f;

// The partner: the entry's motion, side offset, height and glide; the entry rows by variant
// (anchor: 0 the caller, 1 the target; offset with a target, without); the attacks' motions.
constexpr std::uint16_t MIRETH_MOTION_PARTNER_ENTER = 740;
constexpr float MIRETH_ENTER_SIDE = 3.4f;
constexpr float MIRETH_ENTER_HEIGHT = 2.0f;
constexpr float MIRETH_ENTER_GLIDE = 0.0625f;
struct MirethEnterRow {
    bool atTarget;
    float offset;
};
inline constexpr MirethEnterRow MIRETH_ENTER_ROWS[3] = {
    {false, -0.1f}, {true, -1.0f}, {true, -1.2f}};
constexpr std::uint16_t MIRETH_MOTION_PARTNER_1 = 7110;
constexpr std::uint16_t MIRETH_MOTION_PARTNER_DASH = 7210;
constexpr std::uint16_t MIRETH_MOTION_PARTNER_LEAP = 7310;

// Effects and sounds.
constexpr std::int32_t MIRETH_EFFECT_SMOKE_FOLLOW = 27;
constexpr std::int32_t MIRETH_EFFECT_SMOKE_GROUND = 28;
constexpr std::int32_t MIRETH_EFFECT_DUST = 31;
constexpr std::int32_t MIRETH_EFFECT_CHARGE_STEP = 44;
constexpr std::int32_t MIRETH_EFFECT_SPARK = 49;
constexpr std::int32_t MIRETH_EFFECT_EX_TRAIL = 54;
constexpr std::int32_t MIRETH_EFFECT_STREAK = 56;
constexpr std::int32_t MIRETH_EFFECT_SUPER_SMOKE = 59;
constexpr std::int32_t MIRETH_EFFECT_CHANGE = 107;
constexpr std::int32_t MIRETH_EFFECT_AURA = 109;
constexpr std::int32_t MIRETH_EFFECT_FULL_AURA = 110;
constexpr std::int32_t MIRETH_EFFECT_FULL_BURST = 111;
constexpr float MIRETH_GROUND_Y = -0.1f;
constexpr float MIRETH_LOCATOR_FALLBACK_RISE = 1.0f;
constexpr std::int32_t MIRETH_SE_SWISH = 203;
constexpr std::int32_t MIRETH_SE_CHANGE = 13;
constexpr std::int32_t MIRETH_SE_BLADE_STAGE = 130;

// Her preload: the blade shot's animation and boxes.
inline constexpr std::int32_t MIRETH_PRELOAD_ASSETS[] = {26};
