// Lirae's constant records: the commands her hooks read, the gauge gains of her specials, the
// start values of every move, the follow-up windows, the jump and dive motions, the effects and
// sounds her routines use and the three scripts of the combo super's endings.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"

// The command check's rows in their order: 0 to 3, 8 to 11, 16 to 19, 40 to 47, the long
// charges 52 to 63, then the two double motions 84 and 85 and 82, 83.
inline constexpr auto LIRAE_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::LONG, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 40, 41, 42, 43,
                    44, 45, 46, 47, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 84, 85, 82,
                    83>();

// The specials' commands by strength (buttons 1, 2, 3, then 2 and 3 together for the EX): the
// rush (quarter circle forward), the step (quarter circle back) and the dive-kick (down, neutral,
// down), as (state facing right, state facing left).
inline constexpr UnitCommandPair LIRAE_RUSH_COMMANDS[4] = {{8, 16}, {9, 17}, {10, 18}, {11, 19}};
inline constexpr UnitCommandPair LIRAE_STEP_COMMANDS[4] = {{16, 8}, {17, 9}, {18, 10}, {19, 11}};
inline constexpr UnitCommandPair LIRAE_DIVE_COMMANDS[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
// The supers: the combo super (double quarter circle forward + 3) and the dash super (back).
inline constexpr UnitCommandPair LIRAE_COMBO_SUPER_COMMAND{84, 85};
inline constexpr UnitCommandPair LIRAE_DASH_SUPER_COMMAND{85, 84};

inline constexpr std::uint32_t LIRAE_INPUT_STYLE_SIMPLE = 1;
// Buttons 1 to 3 alone, buttons 2 and 3 together, and all three.
inline constexpr std::uint32_t LIRAE_BUTTONS[3] = {0x1, 0x2, 0x4};
inline constexpr std::uint32_t LIRAE_EX_BUTTONS = 0x6;
inline constexpr std::uint32_t LIRAE_ALL_BUTTONS = 0x7;

// The air dive-kick's lowest heights: strengths 0 to 2, and the EX.
inline constexpr float LIRAE_AIR_DIVE_MIN_Y = 0.8f;
inline constexpr float LIRAE_AIR_DIVE_EX_MIN_Y = 0.6f;

// The gauge-1 gains of the specials' starts; the EX actions have no row.
inline constexpr std::array<GaugeGainRow, 16> LIRAE_GAIN_ROWS = {{{70, 20},
                                                                  {72, 20},
                                                                  {73, 20},
                                                                  {78, 10},
                                                                  {80, 10},
                                                                  {81, 10},
                                                                  {87, 35},
                                                                  {90, 45},
                                                                  {92, 55},
                                                                  {101, 35},
                                                                  {103, 35},
                                                                  {104, 35},
                                                                  {107, 15},
                                                                  {109, 15},
                                                                  {110, 15},
                                                                  {113, 20}}};

// The forward strike (forward + button 3) and the normal actions her routine 33 serves.
inline constexpr UnitActionMotion LIRAE_FORWARD_STRIKE{41, 1330};
inline constexpr std::uint16_t LIRAE_ACTION_33 = 33;
inline constexpr std::uint16_t LIRAE_ACTION_35 = 35;
inline constexpr std::uint16_t LIRAE_ACTION_38 = 38;

// One strength's start: action, motion, x speed facing right.
struct LiraeStart {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    float speedX = 0.0f;
};
// The rush: strengths 0 to 2 and the EX, which dashes six frames from step 10.
inline constexpr LiraeStart LIRAE_RUSH_STARTS[4] = {
    {70, 2010, 0.1f}, {72, 2020, 0.1f}, {73, 2030, 0.12f}, {74, 2040, 0.2f}};
inline constexpr std::uint8_t LIRAE_RUSH_EX_STEP = 10;
inline constexpr std::int32_t LIRAE_RUSH_EX_DASH_FRAMES = 6;

// The step special: backward speed, its change per frame (same sign) and the follow-up window.
struct LiraeStepStart {
    LiraeStart start;
    float change = 0.0f;
    std::int32_t windowFirst = 0;
    std::int32_t windowLast = 0;
};
inline constexpr LiraeStepStart LIRAE_STEP_STARTS[4] = {
    {{78, 2210, -0.04f}, -0.002f, 8, 20},
    {{80, 2211, -0.06f}, -0.0025f, 12, 26},
    {{81, 2212, -0.08f}, -0.08f / 30.0f, 18, 32},
    {{82, 2213, -0.06f}, -0.003f, 8, 20}};
// The follow-ups: plain strengths and EX (action, motion, x speed).
inline constexpr LiraeStart LIRAE_STANDING_FOLLOW_UP[2] = {{87, 2230, 0.0f}, {89, 2231, 0.0f}};
inline constexpr LiraeStart LIRAE_RISING_FOLLOW_UP[2] = {{90, 2240, 0.06f}, {91, 2241, 0.1f}};
inline constexpr LiraeStart LIRAE_DASH_FOLLOW_UP[2] = {{92, 2250, 0.1f}, {93, 2251, 0.14f}};
inline constexpr float LIRAE_RISE_SPEED_Y = 0.08f;
inline constexpr float LIRAE_RISE_CHANGE_Y = -0.08f / 7.0f;
inline constexpr float LIRAE_RISE_SLIDE_FRAMES = 24.0f;
inline constexpr float LIRAE_DASH_SLIDE_FRAMES = 18.0f;
// The follow-up buttons the step remembers: 10, 20, 30 for buttons 1, 2, 3.
inline constexpr std::int32_t LIRAE_STEP_FOLLOW_STANDING = 10;
inline constexpr std::int32_t LIRAE_STEP_FOLLOW_RISING = 20;
inline constexpr std::int32_t LIRAE_STEP_FOLLOW_DASH = 30;

// The dive-kick's take-off and the air dive-kick's float (motion by strength).
inline constexpr LiraeStart LIRAE_DIVE_STARTS[4] = {
    {101, 2310, 0.0f}, {103, 2311, 0.0f}, {104, 2312, 0.0f}, {105, 2313, 0.0f}};
inline constexpr std::uint16_t LIRAE_AIR_DIVE_ACTIONS[4] = {107, 109, 110, 111};
inline constexpr std::uint16_t LIRAE_AIR_DIVE_MOTIONS[4] = {2410, 2410, 2410, 2411};
// The air dive-kick's start: the x factor and the new y speed (a negative y keeps it).
struct LiraeAirStart {
    float factorX = 1.0f;
    float speedY = 0.0f;
    bool setsY = false;
};
inline constexpr LiraeAirStart LIRAE_AIR_DIVE_SPEEDS[4] = {
    {0.6f, 0.06f, true}, {1.0f, 0.0f, false}, {0.2f, 0.04f, true}, {0.2f, 0.06f, true}};

// The dive-kick's jump by strength: motion, speeds, the next step.
struct LiraeJump {
    std::uint16_t motion = 0;
    float speedX = 0.0f;
    float speedY = 0.0f;
    std::uint8_t step = 0;
};
inline constexpr LiraeJump LIRAE_JUMPS[4] = {{2320, 0.06f, 0.14f, 10},
                                             {2320, 0.1f, 0.14f, 10},
                                             {2320, 0.14f, 0.14f, 10},
                                             {2321, 0.14f, 0.16f, 11}};
// The EX jump: the frame from which letting go ends the rise, and its most frames.
inline constexpr std::int32_t LIRAE_EX_HOLD_FROM = 4;
inline constexpr std::int32_t LIRAE_EX_HOLD_FRAMES = 14;
// The hover at the jump's top by strength (the EX's from its own jump).
inline constexpr std::uint16_t LIRAE_HOVER_MOTIONS[4] = {2330, 2331, 2332, 2333};
inline constexpr float LIRAE_HOVER_RISE = 0.04f;
inline constexpr float LIRAE_HOVER_CHANGE = 0.01f;
// The dives (opponent behind / not behind) of the dive-kick and the air dive-kick by strength.
struct LiraeSidedMotion {
    std::uint16_t behind = 0;
    std::uint16_t ahead = 0;
};
inline constexpr LiraeSidedMotion LIRAE_DIVE_MOTIONS[4] = {
    {2350, 2340}, {2351, 2341}, {2352, 2342}, {2353, 2343}};
inline constexpr LiraeSidedMotion LIRAE_AIR_DIVE_DIVES[4] = {
    {2440, 2430}, {2441, 2431}, {2442, 2432}, {2443, 2433}};
inline constexpr float LIRAE_DIVE_SPEED_Y = -0.2f;
inline constexpr float LIRAE_DIVE_CHANGE_Y = -0.1f;
inline constexpr float LIRAE_DIVE_LOWEST_Y = -0.4f;
// The landings: strengths 0 to 2, and the EX's (behind / not behind).
inline constexpr std::uint16_t LIRAE_DIVE_LANDINGS[3] = {2370, 2371, 2372};
inline constexpr LiraeSidedMotion LIRAE_DIVE_EX_LANDING{2383, 2373};
inline constexpr std::uint16_t LIRAE_AIR_DIVE_LANDINGS[3] = {2450, 2451, 2452};
inline constexpr LiraeSidedMotion LIRAE_AIR_DIVE_EX_LANDING{2463, 2453};
// The air dive-kick's strikes in the air by strength, and the landing without a strike.
inline constexpr std::uint16_t LIRAE_AIR_STRIKES[4] = {2420, 2421, 2422, 2423};
inline constexpr std::uint16_t LIRAE_AIR_DIVE_RECOVERY = 2412;
inline constexpr std::int32_t LIRAE_LANDING_COUNTDOWN = 10;
inline constexpr std::int32_t LIRAE_LANDING_FLASH_FRAME = 23;

// The dive-kicks' steps.
inline constexpr std::uint8_t LIRAE_STEP_JUMP = 10;
inline constexpr std::uint8_t LIRAE_STEP_EX_JUMP = 11;
inline constexpr std::uint8_t LIRAE_STEP_HOVER = 30;
inline constexpr std::uint8_t LIRAE_STEP_AIR_STRIKE = 1;
inline constexpr std::uint8_t LIRAE_STEP_DIVE = 100;
inline constexpr std::uint8_t LIRAE_STEP_LANDED_PLAIN = 200;
inline constexpr std::uint8_t LIRAE_STEP_LANDING = 210;

// The rush's dash frames, follow-up windows and follow-up motions by strength.
struct LiraeFrames {
    std::int32_t first = 0;
    std::int32_t last = 0;
};
inline constexpr LiraeFrames LIRAE_RUSH_DASH_FRAMES[3] = {{11, 12}, {9, 14}, {7, 16}};
inline constexpr LiraeFrames LIRAE_RUSH_WINDOWS[3] = {{13, 24}, {19, 34}, {23, 42}};
inline constexpr LiraeFrames LIRAE_RUSH_EX_WINDOW{2, 24};
inline constexpr std::uint16_t LIRAE_RUSH_FOLLOW_UPS[3] = {2110, 2111, 2112};
inline constexpr std::uint16_t LIRAE_RUSH_EX_FOLLOW_UPS[3] = {2120, 2121, 2122};
// The EX follow-ups' flash frames (motions 2120, 2121, 2122).
inline constexpr std::int32_t LIRAE_RUSH_EX_FOLLOW_FLASH[3] = {20, 26, 32};
inline constexpr std::uint16_t LIRAE_MOTION_RUSH_EX_DASH = 2041;
inline constexpr std::uint16_t LIRAE_MOTION_RUSH_EX_STRIKE = 2042;
inline constexpr std::int32_t LIRAE_RUSH_EX_STRIKE_FLASH = 33;
// The EX dash reaches an opponent standing at most this far in front and this high.
inline constexpr float LIRAE_RUSH_EX_REACH = 0.8f;
inline constexpr float LIRAE_RUSH_EX_REACH_HEIGHT = 1.0f;
inline constexpr std::uint8_t LIRAE_STEP_RUSH_EX_DASH = 11;
inline constexpr std::uint8_t LIRAE_STEP_RUSH_EX_STRIKE = 20;
inline constexpr std::uint8_t LIRAE_STEP_FOLLOW_UP = 100;

// The flashes of the step special and its EX follow-ups (motion, frame).
inline constexpr std::int32_t LIRAE_STEP_EX_FLASH = 27;     // motion 2213
inline constexpr std::int32_t LIRAE_STANDING_EX_FLASH = 29; // motion 2231
inline constexpr std::int32_t LIRAE_RISING_EX_FLASH = 35;   // motion 2241
inline constexpr std::int32_t LIRAE_DASH_EX_FLASH = 38;     // motion 2251
// The rising follow-up: dust on frame 10, slide 7 to 28, the rise from 12, recovery from 17.
inline constexpr std::int32_t LIRAE_RISE_DUST_FRAME = 10;
inline constexpr LiraeFrames LIRAE_RISE_SLIDE{7, 28};
inline constexpr std::int32_t LIRAE_RISE_FROM = 12;
inline constexpr std::int32_t LIRAE_RISE_RECOVERY_FROM = 17;
inline constexpr LiraeFrames LIRAE_DASH_SLIDE{12, 29};

// The forward strike: its speed, the frames it slides over, and action 33's step.
inline constexpr float LIRAE_FORWARD_STRIKE_SPEED = 0.09f;
inline constexpr float LIRAE_FORWARD_STRIKE_SLIDE_DIVISOR = 11.0f;
inline constexpr LiraeFrames LIRAE_FORWARD_STRIKE_SLIDE{7, 17};
inline constexpr float LIRAE_STEP_33_SPEED = 0.03f;
inline constexpr LiraeFrames LIRAE_STEP_33_FRAMES{5, 10};
inline constexpr LiraeFrames LIRAE_ACTION_38_FRAMES{5, 18};

// The charging stance.
inline constexpr LiraeStart LIRAE_STANCE{113, 2810, 0.0f};
inline constexpr std::uint16_t LIRAE_MOTION_STANCE_HOLD = 2820;
inline constexpr std::uint16_t LIRAE_MOTION_STANCE_LOOP = 2821;
inline constexpr std::uint16_t LIRAE_MOTION_STANCE_RELEASE = 2830;
inline constexpr std::int32_t LIRAE_STANCE_SOUND = 151;
inline constexpr std::int32_t LIRAE_STANCE_SOUND_FROM = 16;
inline constexpr std::int32_t LIRAE_STANCE_SOUND_REPEAT = 300;
inline constexpr std::uint32_t LIRAE_STANCE_SOUND_FADE_MS = 120;
inline constexpr std::int32_t LIRAE_STANCE_HELD_TOP = 360;
inline constexpr std::int32_t LIRAE_STANCE_HELD_BACK = 300;
inline constexpr std::int32_t LIRAE_STANCE_GAUGE3_FROM = 60;
inline constexpr std::int32_t LIRAE_STANCE_GAUGE2_FROM = 90;
inline constexpr std::int32_t LIRAE_STANCE_GAUGE2_GAIN = 6;

// Effects and sounds.
inline constexpr std::int32_t LIRAE_EFFECT_STEP_DUST = 25;
inline constexpr std::int32_t LIRAE_EFFECT_JUMP_DUST = 27;
inline constexpr std::int32_t LIRAE_EFFECT_GROUND_DUST = 28;
inline constexpr std::int32_t LIRAE_EFFECT_DASH = 31;
inline constexpr std::int32_t LIRAE_EFFECT_LEVEL_UP = 204;
inline constexpr std::int32_t LIRAE_EFFECT_AURA = 205;
inline constexpr std::int32_t LIRAE_EFFECT_BURST = 206;
inline constexpr std::int32_t LIRAE_EFFECT_LANDING = 208;
inline constexpr std::int32_t LIRAE_EFFECT_LANDING_EX = 209;
inline constexpr std::int32_t LIRAE_EFFECT_COMBO_AURA = 210;
inline constexpr std::int32_t LIRAE_EFFECT_DASH_SUPER[2] = {211, 212};
inline constexpr std::int32_t LIRAE_SOUND_LANDING = 97;
inline constexpr std::int32_t LIRAE_SOUND_LANDING_EX = 98;
inline constexpr std::int32_t LIRAE_SOUND_LEVEL_UP = 11;
// The owned-effect list slots: the aura, the EX landing, the dash super's trail, the combo
// super's aura.
inline constexpr int LIRAE_SLOT_AURA = 0;
inline constexpr int LIRAE_SLOT_LANDING = 1;
inline constexpr int LIRAE_SLOT_DASH = 2;
inline constexpr int LIRAE_SLOT_COMBO = 3;
inline constexpr std::int32_t LIRAE_BURST_FADE = 20;
inline constexpr std::int32_t LIRAE_LANDING_FADE = 10;
inline constexpr std::int32_t LIRAE_AURA_FADE = 20;
inline constexpr std::int32_t LIRAE_SUPER_AURA_FADE = 10;
inline constexpr std::int16_t LIRAE_FLASH = 12;
inline constexpr std::int16_t LIRAE_AIR_RECOVERY_FLASH = 6;
inline constexpr std::int32_t LIRAE_EX_GLOW_MODE = 3;
inline constexpr float LIRAE_STEP_DUST_OFFSET = 0.1f;
inline constexpr float LIRAE_GROUND_DUST_Y = -0.1f;

// The gravity factors: the dive-kick's rise (strengths 0 to 2, EX) and the air dive-kick's
// float by strength.
inline constexpr float LIRAE_RISE_GRAVITY[2] = {1.6f, 1.8f};
inline constexpr float LIRAE_AIR_GRAVITY[4] = {0.7f, 0.9f, 1.0f, 1.0f};

// The supers.
inline constexpr UnitActionMotion LIRAE_DASH_SUPER{197, 3010};
inline constexpr UnitActionMotion LIRAE_COMBO_SUPER{208, 3210};
inline constexpr UnitSuperCamera LIRAE_SUPER_CAMERA{{0.0f, -0.2f, 0.0f}, 1.2f, 6, 80};
inline constexpr std::int32_t LIRAE_DASH_SUPER_FREEZE = 180;
inline constexpr std::int32_t LIRAE_COMBO_SUPER_FREEZE = 90;
inline constexpr std::int32_t LIRAE_DASH_SUPER_EFFECT_FRAMES = 120;
inline constexpr std::int32_t LIRAE_COMBO_SUPER_EFFECT_FRAMES = 60;
// The opening's motions by super (dash, combo): the window's motion and its end.
inline constexpr std::uint16_t LIRAE_WINDOW_MOTIONS[2] = {3011, 3211};
inline constexpr std::uint16_t LIRAE_WINDOW_END_MOTIONS[2] = {3012, 3212};
inline constexpr std::int32_t LIRAE_LEVEL_WINDOW = 60;
inline constexpr std::int32_t LIRAE_LEVEL_WINDOW_AFTER_RAISE = 20;
inline constexpr std::uint8_t LIRAE_TOP_LEVEL = 2;
// The camera and shake of each level-up: to level 1, to level 2.
struct LiraeLevelUp {
    Vec3 offset;
    float zoom = 1.0f;
    float shake = 0.0f;
    float decay = 0.0f;
};
inline constexpr LiraeLevelUp LIRAE_LEVEL_UPS[2] = {{{0.0f, -0.8f, 0.0f}, 1.3f, 0.06f, 0.003f},
                                                    {{0.0f, -1.4f, 0.0f}, 1.4f, 0.1f, 0.005f}};
inline constexpr std::uint16_t LIRAE_LEVEL_UP_ZOOM_STEPS = 6;
inline constexpr std::uint8_t LIRAE_STEP_WINDOW = 10;
inline constexpr std::uint8_t LIRAE_STEP_WINDOW_END = 20;
inline constexpr std::uint8_t LIRAE_STEP_SUPER_ENDING = 100;
inline constexpr std::uint8_t LIRAE_STEP_SUPER_DASH = 110;
inline constexpr std::uint8_t LIRAE_STEP_SUPER_RECOVERY = 120;

// The dash super's ending: the release's freeze, the motions by level, the dash.
inline constexpr std::int32_t LIRAE_DASH_RELEASE_FREEZE = 3;
inline constexpr std::uint16_t LIRAE_DASH_POSE = 3020;
inline constexpr std::uint16_t LIRAE_DASH_POSE_TOP = 3120;
inline constexpr std::uint16_t LIRAE_DASH_MOTIONS[3] = {3030, 3031, 3130};
inline constexpr std::int32_t LIRAE_DASH_FRAMES[3] = {6, 9, 18};
inline constexpr std::uint16_t LIRAE_DASH_RECOVERY = 3040;
inline constexpr std::uint16_t LIRAE_DASH_RECOVERY_TOP = 3140;
inline constexpr std::int32_t LIRAE_DASH_RECOVERY_FLASH = 43;
inline constexpr float LIRAE_DASH_SPEED = 0.45f;
inline constexpr float LIRAE_DASH_SLOW_SPEED = 0.2f;
inline constexpr Vec3 LIRAE_DASH_TRAIL_OFFSET{0.8f, 0.25f, 0.0f};
inline constexpr std::int32_t LIRAE_DASH_TRAIL_FADE = 20;

// The combo super's ending: the motions and steps by level, and the scripts.
inline constexpr std::uint16_t LIRAE_COMBO_MOTIONS[3] = {3220, 3221, 3320};
inline constexpr std::uint8_t LIRAE_COMBO_STEPS[3] = {100, 110, 120};
inline constexpr std::int32_t LIRAE_COMBO_AURA_FADE = 20;

// One range of a script in motion frames (both included); 0 to 0 none.
struct LiraeStepForward {
    LiraeFrames frames;
    float distance = 0.0f;
};
// A shake raised on contact while the frame is below before (0: from then on).
struct LiraeShake {
    std::int32_t before = 0;
    float amplitude = 0.0f;
    float decay = 0.0f;
};
struct LiraeComboScript {
    std::array<LiraeStepForward, 3> steps;
    LiraeFrames dash;      // 0 to 0: none
    std::int32_t push = 0; // the short push's first frame (two frames); 0 none
    std::int32_t riseSet = 0;
    LiraeFrames riseSlide;
    std::int32_t riseDust = 0;
    std::int32_t riseFall = 0;
    std::array<LiraeShake, 4> shakes;
    std::int32_t recoveryFrom = 0;
    std::int32_t auraFade = 0;
    std::int32_t flash = 0; // 0 none
};
inline constexpr float LIRAE_COMBO_DASH_SPEED = 0.1f;
inline constexpr float LIRAE_COMBO_DASH_DIVISOR = 18.0f;
inline constexpr float LIRAE_COMBO_PUSH_SPEED = 0.1f;
inline constexpr float LIRAE_COMBO_RISE_X = 0.06f;
inline constexpr float LIRAE_COMBO_RISE_Y = 0.08f;
inline constexpr float LIRAE_COMBO_RISE_DIVISOR = 24.0f;
inline constexpr float LIRAE_COMBO_RISE_CHANGE = -0.01f;
inline constexpr std::array<LiraeComboScript, 3> LIRAE_COMBO_SCRIPTS = {{
    {{{{{5, 10}, 0.02f}, {{27, 32}, 0.04f}, {{39, 48}, 0.03f}}},
     {0, 0},
     0,
     0,
     {0, 0},
     0,
     0,
     {{{59, 0.04f, 0.004f}, {0, 0.08f, 0.004f}, {}, {}}},
     7,
     67,
     0},
    {{{{{3, 8}, 0.02f}, {{15, 18}, 0.01f}, {{53, 58}, 0.04f}}},
     {27, 42},
     0,
     85,
     {89, 108},
     90,
     91,
     {{{111, 0.04f, 0.004f}, {0, 0.08f, 0.004f}, {}, {}}},
     7,
     119,
     0},
    {{{{{3, 8}, 0.02f}, {{15, 18}, 0.01f}, {{95, 100}, 0.04f}}},
     {27, 42},
     65,
     127,
     {131, 150},
     132,
     133,
     {{{53, 0.04f, 0.004f}, {93, 0.02f, 0.002f}, {153, 0.04f, 0.004f}, {0, 0.08f, 0.004f}}},
     123,
     163,
     207},
}};

// Partner attacks.
inline constexpr std::uint16_t LIRAE_MOTION_PARTNER_1 = 7110;
inline constexpr std::uint16_t LIRAE_MOTION_PARTNER_2 = 7210;
inline constexpr std::uint16_t LIRAE_MOTION_PARTNER_2_BLOW = 7220;
inline constexpr std::int32_t LIRAE_PARTNER_2_BLOW_FRAME = 26;
inline constexpr LiraeFrames LIRAE_PARTNER_2_DASH{9, 14};
inline constexpr float LIRAE_PARTNER_2_SPEED = 0.4f / 3.0f;
inline constexpr std::uint16_t LIRAE_MOTION_PARTNER_3 = 7310;
inline constexpr std::int32_t LIRAE_PARTNER_4_WINDOW = 10;
inline constexpr std::int32_t LIRAE_PARTNER_4_BURST_FRAME = 3;
// The partner's entry: the fall from 2 up at the side offset, 16 frames long, and the landing.
inline constexpr std::uint16_t LIRAE_MOTION_ENTER = 740;
inline constexpr std::uint16_t LIRAE_MOTION_ARRIVE = 750;
inline constexpr float LIRAE_ENTER_SIDE = 3.4f;
inline constexpr float LIRAE_ENTER_HEIGHT = 2.0f;
inline constexpr float LIRAE_ENTER_STEP = 0.0625f;
// The landing offsets (facing right) of variants 1 to 3; variant 2's without a target is 0.
inline constexpr float LIRAE_ENTER_OFFSETS[3] = {-0.2f, -0.8f, -0.1f};
inline constexpr std::uint8_t LIRAE_PARTNER_VARIANT_TARGET = 2;
