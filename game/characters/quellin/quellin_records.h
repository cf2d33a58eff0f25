// Quellin's constant records: the commands her hooks read, the gauge gains of her specials, the
// start values of every move, the chain's windows, the jump's gravity, and the effects, sounds,
// motions and steps her routines use.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"

// Her input style of simple button shortcuts.
inline constexpr std::uint32_t QUELLIN_INPUT_STYLE_SIMPLE = 1;
inline constexpr std::uint32_t QUELLIN_ALL_BUTTONS = 0x7;

// The specials' commands by strength (buttons 1, 2, 3, then 2 and 3 together for the EX), as
// (state facing right, state facing left): the jump (forward, down, down-forward), the chain
// (quarter circle forward) and the kick-off (quarter circle back).
inline constexpr UnitCommandPair QUELLIN_JUMP_COMMANDS[4] = {{40, 44}, {41, 45}, {42, 46}, {43, 47}};
inline constexpr UnitCommandPair QUELLIN_CHAIN_COMMANDS[4] = {{8, 16}, {9, 17}, {10, 18}, {11, 19}};
inline constexpr UnitCommandPair QUELLIN_KICK_COMMANDS[4] = {{16, 8}, {17, 9}, {18, 10}, {19, 11}};
// The supers: the homing strike (double quarter circle forward + 3) and the held sequence
// (double quarter circle back + 3).
inline constexpr UnitCommandPair QUELLIN_STRIKE_SUPER_COMMAND{84, 85};
inline constexpr UnitCommandPair QUELLIN_HOLD_SUPER_COMMAND{85, 84};

// The common match states the finisher's cancels read: dash left, dash right, high jump.
inline constexpr int QUELLIN_COMMON_DASH_L = 0;
inline constexpr int QUELLIN_COMMON_DASH_R = 1;
inline constexpr int QUELLIN_COMMON_HIGH_JUMP = 4;

// The gauge-1 gains of the specials' starts; EX actions and the supers have no row.
inline constexpr std::array<GaugeGainRow, 16> QUELLIN_GAUGE_GAIN_TABLE = {{{70, 20},
                                                                           {78, 20},
                                                                           {87, 20},
                                                                           {101, 25},
                                                                           {102, 25},
                                                                           {103, 25},
                                                                           {107, 25},
                                                                           {108, 25},
                                                                           {109, 25},
                                                                           {113, 25},
                                                                           {114, 25},
                                                                           {115, 25},
                                                                           {125, 15},
                                                                           {131, 15},
                                                                           {137, 15},
                                                                           {143, 15}}};
// The jump's own gain (its EX shares action 125, so the table alone would pay it too).
inline constexpr std::int32_t QUELLIN_JUMP_GAIN = 15;

// Where the moves keep their values: work slot n is action word n (slots 3 to 7 are unit words
// 0 to 4).
inline constexpr int QUELLIN_WORK_0 = 0;
inline constexpr int QUELLIN_WORK_3 = 3; // decelerations; the jump's landing request
inline constexpr int QUELLIN_WORK_4 = 4; // the chain's deceleration; the jump's falling flag
inline constexpr int QUELLIN_WORK_5 = 5; // the chain or cancel request; the EX jump's steering
inline constexpr int QUELLIN_WORK_6 = 6; // the EX jump's steering step
inline constexpr int QUELLIN_WORK_7 = 7; // the EX jump's top steering speed

// One start of a fixed move: action, motion, forward speed, and the frames its speed is spread
// over into the deceleration (0: none).
struct QuellinStart {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    float speed = 0.0f;
    float decelerationFrames = 0.0f;
};
inline constexpr QuellinStart QUELLIN_START_33{33, 1030, 0.01f, 0.0f};
inline constexpr QuellinStart QUELLIN_START_38{38, 1320, 0.04f, 0.0f};
inline constexpr QuellinStart QUELLIN_START_41{41, 1330, 0.13f, 12.0f};
inline constexpr QuellinStart QUELLIN_START_119{119, 2140, 0.16f, 14.0f};
inline constexpr QuellinStart QUELLIN_START_197{197, 3010, 0.03f, 0.0f};
inline constexpr QuellinStart QUELLIN_START_208{208, 3110, 0.08f, 0.0f};
// The crouching and air normals of button 3.
inline constexpr std::uint16_t QUELLIN_CROUCH_3_MOTION = 1130;

// The specials by strength 0, 1, 2, EX: the rows of the kick-off, the chain's three stages and
// the landing follow-up.
struct QuellinSpecialStarts {
    QuellinStart rows[4];
    bool exPays;  // the EX row spends 500 with sound 119 (a continued EX does not)
    bool flashes; // the special-start flash after the gain
};
inline constexpr QuellinSpecialStarts QUELLIN_KICK_STARTS{{{70, 2010, 0.01f, 18.0f},
                                                           {78, 2020, 0.06f, 18.0f},
                                                           {87, 2030, 0.08f, 18.0f},
                                                           {95, 2040, 0.08f, 18.0f}},
                                                          true,
                                                          true};
inline constexpr QuellinSpecialStarts QUELLIN_CHAIN_1_STARTS{{{101, 2110, 0.04f, 18.0f},
                                                              {102, 2111, 0.055f, 20.0f},
                                                              {103, 2112, 0.07f, 22.0f},
                                                              {104, 2113, 0.04f, 22.0f}},
                                                             true,
                                                             true};
inline constexpr QuellinSpecialStarts QUELLIN_CHAIN_2_STARTS{{{107, 2120, 0.06f, 16.0f},
                                                              {108, 2121, 0.075f, 18.0f},
                                                              {109, 2122, 0.09f, 20.0f},
                                                              {110, 2123, 0.06f, 20.0f}},
                                                             false,
                                                             false};
inline constexpr QuellinSpecialStarts QUELLIN_CHAIN_3_STARTS{{{113, 2130, 0.08f, 14.0f},
                                                              {114, 2131, 0.095f, 16.0f},
                                                              {115, 2132, 0.11f, 18.0f},
                                                              {116, 2133, 0.08f, 18.0f}},
                                                             false,
                                                             false};
inline constexpr QuellinSpecialStarts QUELLIN_LANDING_STARTS{{{143, 2250, 0.05f, 42.0f},
                                                              {143, 2250, 0.06f, 42.0f},
                                                              {143, 2250, 0.07f, 42.0f},
                                                              {144, 2250, 0.07f, 42.0f}},
                                                             false,
                                                             false};

// The jump special: action, take-off motion and the fall's, speeds by strength and for the EX,
// the EX aim's top steering speed, the simulated jump's gravity factor and cap.
inline constexpr std::uint16_t QUELLIN_JUMP_ACTION = 125;
inline constexpr std::uint16_t QUELLIN_JUMP_MOTION = 2210;
inline constexpr std::uint16_t QUELLIN_JUMP_FALL_MOTION = 2220;
inline constexpr float QUELLIN_JUMP_SPEED_X[3] = {0.01f, 0.03f, 0.06f};
inline constexpr float QUELLIN_JUMP_SPEED_Y = 0.2f;
inline constexpr float QUELLIN_JUMP_EX_SPEED_X = 0.08f;
inline constexpr float QUELLIN_JUMP_EX_SPEED_Y = 0.24f;
inline constexpr float QUELLIN_JUMP_GRAVITY = 1.6f;
inline constexpr float QUELLIN_JUMP_EX_GRAVITY = 1.9f;
inline constexpr float QUELLIN_AIM_TOP_STEER = 0.02f;
inline constexpr float QUELLIN_AIM_LANDING_HEIGHT = 1.0f;
// The simulated falls (the EX aim and the variant-1 partner's entry) stop after this many frames
// whatever the gravity, so a weightless record cannot loop for ever.
inline constexpr std::int32_t QUELLIN_SIMULATED_FALL_CAP = 120;
// The fall opens the air follow-ups from this frame of it, once she falls.
inline constexpr std::int16_t QUELLIN_FALL_OPEN_FRAME = 20;
inline constexpr std::int16_t QUELLIN_JUMP_LANDING_RECOVERY = 5;

// The air follow-ups: the dive (button 2) and the slash (button 3).
inline constexpr std::uint16_t QUELLIN_DIVE_ACTIONS[2] = {131, 132};
inline constexpr std::uint16_t QUELLIN_DIVE_MOTION = 2230;
inline constexpr std::uint16_t QUELLIN_DIVE_LOOP_MOTION = 2231;
inline constexpr Vec3 QUELLIN_DIVE_SPEED{0.03f, -0.1f, 0.0f};
inline constexpr std::int16_t QUELLIN_DIVE_HOLD_FRAMES = 5;
inline constexpr std::int16_t QUELLIN_DIVE_LANDING_RECOVERY = 6;
inline constexpr std::uint16_t QUELLIN_SLASH_ACTIONS[2] = {137, 138};
inline constexpr std::uint16_t QUELLIN_SLASH_MOTION = 2240;
inline constexpr float QUELLIN_SLASH_BACK_SPEED = 0.01f;
inline constexpr float QUELLIN_SLASH_RISE = 0.05f;
inline constexpr float QUELLIN_SLASH_LOW_HEIGHT = 0.6f;
inline constexpr std::int16_t QUELLIN_SLASH_EFFECT_FRAME = 4;
inline constexpr std::int16_t QUELLIN_SLASH_MOVE_FRAME = 5;
inline constexpr Vec3 QUELLIN_SLASH_EFFECT_OFFSET{0.23f, 0.95f, 0.0f};
inline constexpr std::int16_t QUELLIN_SLASH_RECOVERY = 10;

// Frame ranges of motion frames, first to last.
struct QuellinFrames {
    std::int32_t first = 0;
    std::int32_t last = -1;
};

// The command normals' movement, and action 41's dust.
inline constexpr QuellinFrames QUELLIN_MOVE_33{2, 17};
inline constexpr QuellinFrames QUELLIN_MOVE_38{4, 15};
inline constexpr QuellinFrames QUELLIN_MOVE_41{12, 23};
inline constexpr float QUELLIN_41_DUST_AHEAD = 0.2f;
inline constexpr std::int16_t QUELLIN_41_DUST_EVERY = 4;

// The kick-off by strength (0, 1, 2 and EX): movement frames, the kick-off smoke's frame, and
// whether the dust of frames 3, 5, 7, 9 shows.
struct QuellinKickRow {
    QuellinFrames moves;
    std::int32_t smokeFrame;
    bool dust;
};
inline constexpr QuellinKickRow QUELLIN_KICK_ROWS[4] = {
    {{0, 16}, 0, false}, {{4, 21}, 3, false}, {{18, 35}, 18, true}, {{18, 35}, 18, true}};
inline constexpr std::int32_t QUELLIN_KICK_DUST_FRAMES[] = {3, 5, 7, 9};
inline constexpr std::uint16_t QUELLIN_KICK_EX_FOLLOW_MOTION = 2041;
inline constexpr std::uint8_t QUELLIN_KICK_EX_FOLLOW_STEP = 10;
inline constexpr std::int32_t QUELLIN_SPEED_UP_FRAME = 8;
inline constexpr std::uint16_t QUELLIN_SPEED_UP_STATUS = 0x10;
inline constexpr std::int32_t QUELLIN_SPEED_UP_FRAMES = 480;
inline constexpr std::int32_t QUELLIN_PARTNER_SPEED_UP_FRAMES = 360;
// The kick-off smoke: behind her, lower, smaller, facing the other way.
inline constexpr float QUELLIN_SMOKE_BEHIND = 0.1f;
inline constexpr float QUELLIN_SMOKE_SCALE = 0.4f;

// The chain's stages by strength: movement frames, the dust frame, the buffer window (empty:
// only the EX has one), and whether the simple input of style 1 asks too.
struct QuellinChainStage {
    QuellinFrames moves[4];
    std::int32_t dustFrame;
    QuellinFrames windows[4];
    bool simpleRequest;
};
inline constexpr QuellinChainStage QUELLIN_CHAIN_STAGES[3] = {
    {{{2, 21}, {2, 23}, {2, 25}, {2, 25}}, 2, {{8, 27}, {8, 29}, {8, 31}, {8, 39}}, true},
    {{{3, 19}, {3, 21}, {3, 23}, {3, 23}}, 3, {{8, 27}, {8, 31}, {8, 33}, {8, 33}}, true},
    {{{2, 17}, {2, 19}, {2, 21}, {2, 21}}, 2, {{0, -1}, {0, -1}, {0, -1}, {10, 23}}, false}};
// A set request starts the next stage from this frame on.
inline constexpr std::int32_t QUELLIN_CHAIN_NEXT_FROM = 15;
// The request each chain pair asks for, in the order they are read (the later overwrites).
struct QuellinChainRequest {
    UnitCommandPair command;
    std::int32_t request;
};
inline constexpr QuellinChainRequest QUELLIN_CHAIN_REQUESTS[3] = {
    {{10, 18}, 3}, {{9, 17}, 2}, {{8, 16}, 1}};
inline constexpr std::int32_t QUELLIN_CHAIN_SIMPLE_REQUEST = 2;

// The finisher: its movement, the cancel window's frames, and the requests.
inline constexpr QuellinFrames QUELLIN_FINISHER_MOVES{0, 13};
inline constexpr std::int32_t QUELLIN_CANCEL_COLLECT_FROM = 2;
inline constexpr std::int32_t QUELLIN_CANCEL_FROM = 10;
inline constexpr std::int32_t QUELLIN_CANCEL_HIGH_JUMP = 10; // + 0 forward right, 1 left, 2 neutral
inline constexpr std::int32_t QUELLIN_CANCEL_JUMP = 20;
inline constexpr std::int32_t QUELLIN_CANCEL_DASH = 30;

// The landing follow-up's movement.
inline constexpr QuellinFrames QUELLIN_LANDING_MOVES{2, 19};

// Effects and sounds.
inline constexpr std::int32_t QUELLIN_EFFECT_DASH_SMOKE = 24;
inline constexpr std::int32_t QUELLIN_EFFECT_JUMP_SMOKE = 27;
inline constexpr std::int32_t QUELLIN_EFFECT_JUMP_GROUND_SMOKE = 28;
inline constexpr std::int32_t QUELLIN_EFFECT_DUST = 31;
inline constexpr std::int32_t QUELLIN_EFFECT_LEAP_SMOKE = 59;
inline constexpr std::int32_t QUELLIN_EFFECT_SLASH = 143;
inline constexpr std::int32_t QUELLIN_EFFECT_BURST = 144;
inline constexpr float QUELLIN_GROUND_Y = -0.1f;
inline constexpr std::int32_t QUELLIN_VOICE_SUPER = 112;
inline constexpr std::int32_t QUELLIN_VOICE_HOLD_SUPER = 105;

// The supers' opening: the camera on her, the freeze and the super effect.
inline constexpr UnitSuperCamera QUELLIN_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
inline constexpr std::int32_t QUELLIN_SUPER_FREEZE = 60;
inline constexpr std::int32_t QUELLIN_SUPER_EFFECT_FRAMES = 60;
inline constexpr std::int16_t QUELLIN_SUPER_POSE_FRAMES = 60;
// The held steps' trail colour.
inline constexpr float QUELLIN_HOLD_TRAIL_COLOUR[4] = {0.0f, 0.0f, 0.0f, 0.8f};
// The contact shakes: a damaging touch, a guarded one.
inline constexpr float QUELLIN_SHAKE_HIT = 0.06f;
inline constexpr float QUELLIN_SHAKE_HIT_DECAY = 0.003f;
inline constexpr float QUELLIN_SHAKE_GUARD = 0.01f;
inline constexpr float QUELLIN_SHAKE_GUARD_DECAY = 0.0005f;

// Super 197's steps and values.
inline constexpr std::uint8_t QUELLIN_STRIKE_STEP_MISS = 10;
inline constexpr std::uint8_t QUELLIN_STRIKE_STEP_LEAP = 20;
inline constexpr std::uint8_t QUELLIN_STRIKE_STEP_BLOW = 30;
inline constexpr std::uint8_t QUELLIN_STRIKE_STEP_FALL = 40;
inline constexpr std::uint8_t QUELLIN_STRIKE_STEP_LAND = 50;
inline constexpr std::int16_t QUELLIN_STRIKE_MOVE_FROM = 65;
inline constexpr std::int16_t QUELLIN_STRIKE_PARTNER_WINDOW = 180;
inline constexpr std::int16_t QUELLIN_STRIKE_SMOKE_EVERY = 8;
inline constexpr float QUELLIN_STRIKE_SMOKE_BEHIND = 0.4f;
inline constexpr std::uint16_t QUELLIN_STRIKE_SECOND_MOTION = 3020;
inline constexpr std::int32_t QUELLIN_STRIKE_SECOND_SMOKE_FRAME = 3;
inline constexpr float QUELLIN_STRIKE_SECOND_SMOKE_BEHIND = 1.0f;
inline constexpr std::uint16_t QUELLIN_STRIKE_LEAP_MOTION = 3030;
inline constexpr std::uint16_t QUELLIN_STRIKE_LEAP_LOOP_MOTION = 3031;
inline constexpr float QUELLIN_STRIKE_LEAP_RISE = 0.15f;
inline constexpr std::int32_t QUELLIN_STRIKE_LEAP_FRAMES = 26;
inline constexpr float QUELLIN_STRIKE_LEAP_SHORT = 0.3f;
inline constexpr std::uint16_t QUELLIN_STRIKE_BLOW_MOTION = 3040;
inline constexpr std::int16_t QUELLIN_STRIKE_BURST_FRAME = 61;
inline constexpr float QUELLIN_STRIKE_BURST_SHAKE = 0.2f;
inline constexpr float QUELLIN_STRIKE_BURST_DECAY = 1.0f / 300.0f;
inline constexpr Vec3 QUELLIN_STRIKE_BURST_OFFSET{0.29f, 1.1f, 0.0f};
inline constexpr std::uint16_t QUELLIN_STRIKE_FALL_MOTION = 3050;
inline constexpr std::uint16_t QUELLIN_STRIKE_LAND_MOTION = 3060;

// Super 208's steps and values.
inline constexpr std::uint8_t QUELLIN_HOLD_STEP_RUSH = 1;
inline constexpr std::uint8_t QUELLIN_HOLD_STEP_CATCH = 2;
inline constexpr std::uint8_t QUELLIN_HOLD_STEP_MISS = 10;
inline constexpr std::uint8_t QUELLIN_HOLD_STEP_FIRST = 20;
inline constexpr std::uint8_t QUELLIN_HOLD_STEP_LAST = 90;
inline constexpr std::uint8_t QUELLIN_HOLD_STEP_RELEASE = 100;
inline constexpr std::uint16_t QUELLIN_HOLD_RUSH_MOTION = 3111;
inline constexpr std::uint16_t QUELLIN_HOLD_CATCH_MOTION = 3112;
inline constexpr std::uint16_t QUELLIN_HOLD_MISS_MOTION = 3120;
inline constexpr std::uint16_t QUELLIN_HOLD_RELEASE_MOTION = 3140;
inline constexpr std::int16_t QUELLIN_HOLD_PARTNER_WINDOW = 170;
inline constexpr std::int16_t QUELLIN_HOLD_CATCH_FRAMES = 60;
inline constexpr float QUELLIN_HOLD_SLIDE_FRAMES = 10.0f;
inline constexpr std::int32_t QUELLIN_HOLD_SLIDE_LAST = 10;
inline constexpr float QUELLIN_HOLD_FINAL_SHAKE = 0.18f;
inline constexpr float QUELLIN_HOLD_FINAL_SHAKE_DECAY = 0.006f;
inline constexpr std::int32_t QUELLIN_HOLD_FINAL_SHAKE_FRAME = 9;

// One held step of super 208: its motion, its own movement, what ends it, and where she is put
// for the next step (on the far or near side of the opponent by her facing before she turns).
enum class QuellinHeldMove : std::uint8_t { NONE, MOVE, MOVE_AND_FALL, SLIDE };
struct QuellinHeldStep {
    std::uint8_t step;
    std::uint16_t motion;
    QuellinHeldMove move;
    bool endsOnLanding;
    bool endsOnMotionEnd;
    bool farSide;
    float distance;
    float y;
    Vec3 nextSpeed;       // x toward the opponent (or, for the last step, along her facing)
    float slideFrames;    // the next step's deceleration frames (0: none)
};
inline constexpr QuellinHeldStep QUELLIN_HELD_STEPS[8] = {
    {20, 3130, QuellinHeldMove::NONE, false, true, true, 0.8f, 0.0f, Vec3{}, 0.0f},
    {30, 3131, QuellinHeldMove::NONE, false, true, true, 1.1f, 1.0f, Vec3{0.04f, 0.0f, 0.0f}, 0.0f},
    {40, 3132, QuellinHeldMove::MOVE, true, true, false, 1.1f, 0.0f, Vec3{}, 0.0f},
    {50, 3133, QuellinHeldMove::NONE, false, true, true, 1.0f, 1.0f, Vec3{0.06f, -0.1f, 0.0f},
     0.0f},
    {60, 3134, QuellinHeldMove::MOVE_AND_FALL, true, false, true, 1.1f, 0.0f, Vec3{}, 0.0f},
    {70, 3135, QuellinHeldMove::NONE, false, true, true, 1.1f, 0.0f, Vec3{0.04f, 0.0f, 0.0f},
     14.0f},
    {80, 3136, QuellinHeldMove::SLIDE, false, true, true, 1.0f, 0.0f, Vec3{}, 0.0f},
    {90, 3137, QuellinHeldMove::NONE, false, true, true, 1.2f, 0.0f, Vec3{0.08f, 0.0f, 0.0f},
     10.0f}};
inline constexpr std::int32_t QUELLIN_HELD_SLIDE_LAST = 14;

// The partner's entry: variant 1's drop (1 short of the target, 4 further back, from height
// 2) and variants 2 and 3's glide (from 3.4 back, 16 frames).
inline constexpr std::uint16_t QUELLIN_PARTNER_DROP_MOTION = 7210;
inline constexpr float QUELLIN_PARTNER_DROP_SHORT = 1.0f;
inline constexpr float QUELLIN_PARTNER_DROP_BACK = 4.0f;
inline constexpr float QUELLIN_PARTNER_ENTER_HEIGHT = 2.0f;
inline constexpr std::uint16_t QUELLIN_PARTNER_GLIDE_MOTION = 740;
inline constexpr float QUELLIN_PARTNER_GLIDE_OFFSETS[2] = {-0.4f, -0.5f};
inline constexpr float QUELLIN_PARTNER_GLIDE_BACK = 3.4f;
inline constexpr float QUELLIN_PARTNER_GLIDE_STEP = 0.0625f;

// The partner attacks.
inline constexpr QuellinStart QUELLIN_PARTNER_1{0, 7110, 0.13f, 12.0f};
inline constexpr QuellinStart QUELLIN_PARTNER_2{0, 7220, 0.04f, 42.0f};
inline constexpr QuellinFrames QUELLIN_PARTNER_2_MOVES{2, 19};
inline constexpr QuellinStart QUELLIN_PARTNER_3{0, 7310, 0.08f, 18.0f};
inline constexpr std::uint16_t QUELLIN_PARTNER_3_FOLLOW_MOTION = 7311;
inline constexpr std::uint16_t QUELLIN_PARTNER_3_ASSIST_ACTION = 310;
inline constexpr QuellinStart QUELLIN_PARTNER_4{0, 3010, 0.03f, 0.0f};
inline constexpr std::int16_t QUELLIN_PARTNER_4_MOVE_FROM = 5;
inline constexpr std::int16_t QUELLIN_PARTNER_4_BURST_FRAME = 1;
