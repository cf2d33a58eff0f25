// Pimsy's constant records: the actions and motions of her normals, specials and supers, the
// gauge gains of her specials, the commands her hooks read in their priority, the angled
// shot's values, her shot parameter table and the icicle corn's sweets with their records.
#pragma once

#include <array>
#include <cstdint>

#include "game/battle/frame_records.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"

// The icicle corn and its EX form.
inline constexpr std::int32_t PIMSY_SHOT_ICICLE_CORN = 57;
inline constexpr std::int32_t PIMSY_SHOT_ICICLE_CORN_EX = 58;

// The companion's character asset, loaded before the match.
inline constexpr std::int32_t PIMSY_COMPANION_ASSET = 22;

// ---------------------------------------------------------------------------------------------
// The normals: standing 2 (a lunge), standing 3 (a slide), the forward hop (forward + 2), the
// angled shot (forward + 3) and crouching 3 (a forward slide).
inline constexpr UnitActionMotion PIMSY_NORMAL_32{32, 1020};
inline constexpr UnitActionMotion PIMSY_NORMAL_33{33, 1030};
inline constexpr UnitActionMotion PIMSY_NORMAL_38{38, 1320};
inline constexpr UnitActionMotion PIMSY_NORMAL_41{41, 1330};
inline constexpr UnitActionMotion PIMSY_NORMAL_46{46, 1130};
inline constexpr std::uint16_t PIMSY_ACTION_AIR_1 = 56;
inline constexpr std::uint16_t PIMSY_ACTION_AIR_2 = 57;

// The action words of the normals (actionWords index).
inline constexpr int PIMSY_W3 = 3;
inline constexpr int PIMSY_W4 = 4;
inline constexpr int PIMSY_W5 = 5;
inline constexpr int PIMSY_W6 = 6;
inline constexpr int PIMSY_W7 = 7;
inline constexpr int PIMSY_W8 = 8;

// 32: 0.008 forward, a step of 0.1 at once, the speed growing by a sixth a frame to frame 8.
inline constexpr float PIMSY_32_SPEED = 0.008f;
inline constexpr float PIMSY_32_STEP = 0.1f;
inline constexpr float PIMSY_32_GROWTH_DIVISOR = 6.0f;
inline constexpr std::int32_t PIMSY_32_LAST_SLIDE_FRAME = 8;
// 33: from frame 8 a slide of 0.06 braked over 14 frames, to frame 22.
inline constexpr std::int32_t PIMSY_33_FIRST_SLIDE_FRAME = 8;
inline constexpr std::int32_t PIMSY_33_LAST_SLIDE_FRAME = 22;
inline constexpr float PIMSY_33_SPEED = 0.06f;
inline constexpr float PIMSY_33_BRAKE_FRAMES = 14.0f;
// 38: the hop (frames 3 to 23), then the fall while airborne.
inline constexpr float PIMSY_38_SPEED_X = 0.02f;
inline constexpr float PIMSY_38_SPEED_Y = 0.05f;
inline constexpr float PIMSY_38_GRAVITY = -0.005f;
inline constexpr std::int32_t PIMSY_38_FIRST_HOP_FRAME = 3;
inline constexpr std::int32_t PIMSY_38_LAST_HOP_FRAME = 23;
// 46: 0.08 forward braked by an eighth, on frames 8 to 14.
inline constexpr float PIMSY_46_SPEED = 0.08f;
inline constexpr float PIMSY_46_BRAKE_SHARE = 0.125f;
inline constexpr std::int32_t PIMSY_46_FIRST_SLIDE_FRAME = 8;
inline constexpr std::int32_t PIMSY_46_LAST_SLIDE_FRAME = 14;

// 41: the angle and speed while button 3 is held before the firing frame, the shot, and the
// poses after it (1331 held as long as the button was).
inline constexpr float PIMSY_41_START_ANGLE = 80.0f;
inline constexpr float PIMSY_41_ANGLE_STEP = -2.9166667f;
inline constexpr float PIMSY_41_START_SPEED = 0.06f;
inline constexpr float PIMSY_41_SPEED_STEP = 0.005f;
inline constexpr std::int32_t PIMSY_41_FIRE_FRAME = 12;
inline constexpr Vec3 PIMSY_41_SHOT_OFFSET{0.4f, 1.8f, 0.0f};
inline constexpr std::int32_t PIMSY_41_SHOT = 50;
inline constexpr std::int32_t PIMSY_41_SOUND = 183;
inline constexpr std::uint16_t PIMSY_MOTION_41_HOLD = 1331;
inline constexpr std::uint16_t PIMSY_MOTION_41_RECOVER = 1332;
inline constexpr std::uint8_t PIMSY_41_STEP_FIRE = 0;
inline constexpr std::uint8_t PIMSY_41_STEP_HOLD = 10;
inline constexpr std::uint8_t PIMSY_41_STEP_RECOVER = 20;

// ---------------------------------------------------------------------------------------------
// The specials by strength (0 to 2, then the EX version).
inline constexpr int PIMSY_VARIANT_COUNT = 4;
inline constexpr UnitActionMotion PIMSY_ICICLE[PIMSY_VARIANT_COUNT] = {
    {70, 2010}, {71, 2010}, {72, 2010}, {73, 2020}};
inline constexpr UnitActionMotion PIMSY_REFLECTOR[PIMSY_VARIANT_COUNT] = {
    {78, 2110}, {79, 2120}, {80, 2130}, {81, 2140}};
inline constexpr float PIMSY_REFLECTOR_SPEEDS[PIMSY_VARIANT_COUNT] = {0.05f, 0.08f, 0.12f, 0.06f};
inline constexpr float PIMSY_REFLECTOR_BRAKE_FRAMES = 20.0f;
inline constexpr UnitActionMotion PIMSY_CAPTURE[PIMSY_VARIANT_COUNT] = {
    {113, 2210}, {119, 2211}, {125, 2212}, {131, 2213}};
// The supers: ice on ice, and the capture super's two forms.
inline constexpr UnitActionMotion PIMSY_SUPER_197{197, 3010};
inline constexpr std::uint16_t PIMSY_ACTION_208 = 208;
inline constexpr std::uint16_t PIMSY_MOTION_208_FIRST = 3110;
inline constexpr std::uint16_t PIMSY_MOTION_208_SECOND = 3111;

// The icicle corn's routine: the corn 2.5 above her, by strength this far ahead, on frame 9.
inline constexpr std::int32_t PIMSY_ICICLE_FIRE_FRAME = 9;
inline constexpr float PIMSY_ICICLE_DISTANCES[PIMSY_VARIANT_COUNT] = {1.0f, 1.8f, 2.6f, 1.6f};
inline constexpr float PIMSY_ICICLE_HEIGHT = 2.5f;

// The reflector's routine by strength: the slide's frames, the contact window of its one camera
// shake (strength 0 has none), the two frames on which a taken-over shot goes back level, and
// the returned shot's speed and entry; its answer is effect 59 and shot 49 ahead of her.
struct PimsyFrameSpan {
    std::int32_t first;
    std::int32_t last;
};
struct PimsyReflectorRow {
    PimsyFrameSpan slide;
    PimsyFrameSpan shakeWindow; // {0, -1}: no shake
    float shake;
    float shakeDecay;
    std::int32_t levelFrame; // this frame and the next send the shot back level
    float shotSpeed;
    std::int32_t entry;
};
inline constexpr PimsyReflectorRow PIMSY_REFLECTOR_ROWS[PIMSY_VARIANT_COUNT] = {
    {{4, 23}, {0, -1}, 0.0f, 0.0f, 8, 0.1f, 11},
    {{14, 33}, {18, 23}, 0.06f, 0.002f, 18, 0.15f, 12},
    {{24, 43}, {28, 33}, 0.08f, 0.0026666667f, 28, 0.2f, 13},
    {{16, 35}, {20, 25}, 0.1f, 0.0033333334f, 20, 0.2f, 14}};
inline constexpr float PIMSY_REFLECTOR_CLIMB = 20.0f;
inline constexpr Vec3 PIMSY_REFLECT_EFFECT_OFFSET{0.6f, -0.1f, 0.0f};
inline constexpr Vec3 PIMSY_REFLECT_SHOT_OFFSET{0.66f, 1.0f, 0.0f};
inline constexpr std::int32_t PIMSY_SHOT_REFLECTED = 49;
inline constexpr std::int32_t PIMSY_EFFECT_REFLECT = 59;
inline constexpr std::int32_t PIMSY_SOUND_REFLECT = 96;

// The capture special: the reach's effect and sound on frame 5 this far ahead by strength, the
// catch's effects (the burst's and the bubble following the victim in x), the victim held in
// action 282 for 240 frames, the poses of the missed catch, the sealing, the burst and the
// recovery, the burst on actionFrame 49 with its shot 7 (entries 3 to 6), the launch on 50, and
// the recovery from actionFrame 100 for strength 0 and 80 for the others.
inline constexpr std::int32_t PIMSY_CAPTURE_REACH_FRAME = 5;
inline constexpr float PIMSY_CAPTURE_REACH[PIMSY_VARIANT_COUNT] = {0.8f, 0.7f, 0.6f, 0.7f};
inline constexpr std::int32_t PIMSY_SOUND_CAPTURE_REACH = 13;
inline constexpr std::int32_t PIMSY_EFFECT_REACH = 154;
inline constexpr std::int32_t PIMSY_EFFECT_CAPTURE_BUBBLE = 155;
inline constexpr std::int32_t PIMSY_EFFECT_BURST = 159;
inline constexpr std::uint16_t PIMSY_ACTION_HELD = 282;
inline constexpr std::int16_t PIMSY_CAPTURE_HOLD_FRAMES = 240;
inline constexpr std::uint16_t PIMSY_MOTION_CAPTURE_MISSED = 2220;
inline constexpr std::uint16_t PIMSY_MOTION_CAPTURE_SEAL = 2230;
inline constexpr std::uint16_t PIMSY_MOTION_CAPTURE_BURST = 2240;
inline constexpr std::uint16_t PIMSY_MOTION_CAPTURE_RECOVER = 2250;
inline constexpr std::int16_t PIMSY_CAPTURE_BURST_FRAME = 49;
inline constexpr std::int16_t PIMSY_CAPTURE_LAUNCH_FRAME = 50;
inline constexpr std::int32_t PIMSY_CAPTURE_BURST_ENTRIES[PIMSY_VARIANT_COUNT] = {3, 4, 5, 6};
inline constexpr std::int16_t PIMSY_CAPTURE_RECOVER_FRAMES[PIMSY_VARIANT_COUNT] = {100, 80, 80, 80};
inline constexpr std::int32_t PIMSY_SOUND_BURST = 147;
enum PimsyCaptureStep : std::uint8_t {
    PIMSY_CAPTURE_STEP_REACH = 0,
    PIMSY_CAPTURE_STEP_MISSED = 10,
    PIMSY_CAPTURE_STEP_SEAL = 20,
    PIMSY_CAPTURE_STEP_BURST = 30,
    PIMSY_CAPTURE_STEP_AFTER = 40,
    PIMSY_CAPTURE_STEP_RECOVER = 50,
};

// What every capture shares: the bubble's slot, the hidden shot (7) that lives 2 frames, the
// burst's height on the victim's body (0.4) and the series' centre (0.5).
inline constexpr std::int32_t PIMSY_BUBBLE_SLOT = 0;
inline constexpr std::int32_t PIMSY_SHOT_HIDDEN = 7;
inline constexpr std::int32_t PIMSY_HIDDEN_SHOT_FRAMES = 2;
inline constexpr float PIMSY_BURST_HEIGHT_SHARE = 0.4f;
inline constexpr float PIMSY_SERIES_HEIGHT_SHARE = 0.5f;

// The supers' shared opening: the camera on her, 0.2 below her position, zoomed to 1.2 over 6
// steps for 60 frames.
inline constexpr UnitSuperCamera PIMSY_SUPER_CAMERA{{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};

// Ice on ice: the opening on frame 12 (freeze 64, super effect 60), the pose on frame 16 held
// to actionFrame 77 without damage, shot 59 56 frames into the pose 1.6 ahead with entry 7,
// then 3020 to its actionFrame 60 and 3030.
inline constexpr std::int32_t PIMSY_197_OPENING_FRAME = 12;
inline constexpr std::int32_t PIMSY_197_FREEZE = 64;
inline constexpr std::int32_t PIMSY_197_EFFECT_FRAMES = 60;
inline constexpr std::int32_t PIMSY_197_POSE_FRAME = 16;
inline constexpr std::int16_t PIMSY_197_POSE_END = 77;
inline constexpr std::int32_t PIMSY_197_SHOT_DELAY = 56;
inline constexpr std::int32_t PIMSY_SHOT_ICE_ON_ICE = 59;
inline constexpr Vec3 PIMSY_ICE_ON_ICE_OFFSET{1.6f, 0.0f, 0.0f};
inline constexpr std::int32_t PIMSY_ICE_ON_ICE_ENTRY = 7;
inline constexpr std::uint16_t PIMSY_MOTION_197_WAIT = 3020;
inline constexpr std::uint16_t PIMSY_MOTION_197_RECOVER = 3030;
inline constexpr std::int16_t PIMSY_197_WAIT_FRAMES = 60;
enum PimsySuper197Step : std::uint8_t {
    PIMSY_197_STEP_POSE = 0,
    PIMSY_197_STEP_WAIT = 10,
    PIMSY_197_STEP_RECOVER = 20,
};

// The capture super by form (0 the first, 1 the second): its pause frame, the missed catch's
// pose length, the sealing motion and step; the pause's freeze 60 and super effect 70 with
// effect 154 0.7 ahead; the catch window up to actionFrame 63, the victim put 1.6 ahead into
// action 282 for 600 frames.
struct PimsyCaptureForm {
    std::int32_t pauseFrame;
    std::int32_t missedFrames;
    std::uint16_t sealMotion;
    std::uint8_t sealStep;
};
inline constexpr PimsyCaptureForm PIMSY_CAPTURE_FORMS[2] = {{2, 20, 3130, 20}, {4, 60, 3131, 120}};
inline constexpr std::int32_t PIMSY_208_FREEZE = 60;
inline constexpr std::int32_t PIMSY_208_EFFECT_FRAMES = 70;
inline constexpr float PIMSY_208_REACH = 0.7f;
inline constexpr std::int16_t PIMSY_208_CATCH_FRAME = 63;
inline constexpr float PIMSY_208_VICTIM_AHEAD = 1.6f;
inline constexpr std::int16_t PIMSY_208_HOLD_FRAMES = 600;
inline constexpr std::uint16_t PIMSY_MOTION_208_MISSED = 3120;
inline constexpr std::uint16_t PIMSY_MOTION_208_MISSED_END = 3121;
inline constexpr std::int32_t PIMSY_EFFECT_SUPER_BUBBLE = 157;
inline constexpr std::int32_t PIMSY_EFFECT_SERIES = 158;
// The first form: 3140 then 3150 to actionFrame 90, the series in 3160 (a hidden shot with entry
// 8 on every actionFrame from 90 to 210 that is a multiple of 4, at two draws of the game
// generator around the victim's centre; sounds 218 and 219 on frames 21 and 23; a shake at 90),
// the burst with entry 9 from 270.
inline constexpr std::uint16_t PIMSY_MOTION_208_APPROACH = 3140;
inline constexpr std::uint16_t PIMSY_MOTION_208_APPROACH_END = 3150;
inline constexpr std::int16_t PIMSY_208_APPROACH_FRAMES = 90;
inline constexpr std::uint16_t PIMSY_MOTION_208_SERIES = 3160;
inline constexpr std::int16_t PIMSY_208_SERIES_FIRST = 90;
inline constexpr std::int16_t PIMSY_208_SERIES_LAST = 210;
inline constexpr std::int16_t PIMSY_208_SERIES_EVERY = 4;
inline constexpr std::int32_t PIMSY_208_SERIES_ENTRY = 8;
inline constexpr float PIMSY_208_SERIES_SHAKE = 0.1f;
inline constexpr float PIMSY_208_SERIES_SHAKE_DECAY = 0.00076923077f;
inline constexpr std::int32_t PIMSY_208_SERIES_SOUND_FRAMES[2] = {21, 23};
inline constexpr std::int32_t PIMSY_208_SERIES_SOUNDS[2] = {218, 219};
inline constexpr std::int16_t PIMSY_208_BURST_FRAME = 270;
inline constexpr std::int32_t PIMSY_208_BURST_ENTRY = 9;
inline constexpr float PIMSY_208_BURST_SHAKE = 0.2f;
inline constexpr float PIMSY_208_BURST_SHAKE_DECAY = 0.005f;
// The second form: 3141 with voice line 95, then 3151 to actionFrame 60, the heavy burst with
// entry 10 in 3161 from actionFrame 60.
inline constexpr std::uint16_t PIMSY_MOTION_208_WAIT = 3141;
inline constexpr std::uint16_t PIMSY_MOTION_208_WAIT_END = 3151;
inline constexpr std::int16_t PIMSY_208_WAIT_FRAMES = 60;
inline constexpr std::int32_t PIMSY_208_VOICE_LINE = 95;
inline constexpr std::uint16_t PIMSY_MOTION_208_HEAVY = 3161;
inline constexpr std::int16_t PIMSY_208_HEAVY_FRAME = 60;
inline constexpr std::int32_t PIMSY_208_HEAVY_ENTRY = 10;
// Both forms end in a wait of 30 frames, then 3170 (3171 after the heavy burst).
inline constexpr std::int16_t PIMSY_208_END_WAIT = 30;
inline constexpr std::uint16_t PIMSY_MOTION_208_END = 3170;
inline constexpr std::uint16_t PIMSY_MOTION_208_HEAVY_END = 3171;
enum PimsySuper208Step : std::uint8_t {
    PIMSY_208_STEP_FIRST = 0,
    PIMSY_208_STEP_SECOND = 1,
    PIMSY_208_STEP_MISSED = 10,
    PIMSY_208_STEP_MISSED_END = 11,
    PIMSY_208_STEP_SEAL = 20,
    PIMSY_208_STEP_APPROACH = 30,
    PIMSY_208_STEP_SERIES = 40,
    PIMSY_208_STEP_SEAL_SECOND = 120,
    PIMSY_208_STEP_WAIT = 130,
    PIMSY_208_STEP_HEAVY = 140,
    PIMSY_208_STEP_END_WAIT = 200,
    PIMSY_208_STEP_HEAVY_END_WAIT = 201,
    PIMSY_208_STEP_END = 210,
};
// The steps in which a victim must still be held in action 282.
inline constexpr std::uint8_t PIMSY_208_FIRST_HELD_STEP = 12;
inline constexpr std::uint8_t PIMSY_208_LAST_HELD_STEP = 199;

// Gauge 1 gained by the specials' entries (the EX actions gain nothing).
inline constexpr GaugeGainRow PIMSY_GAUGE_GAIN_TABLE[] = {
    {70, 25}, {71, 25}, {72, 25}, {78, 45}, {79, 45}, {80, 45}, {113, 55}, {119, 55}, {125, 55}};

// The command check's rows: the common blocks with the 50-frame charges, then the doubles.
inline constexpr auto PIMSY_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::LONG, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 40, 41, 42, 43,
                    44, 45, 46, 47, 64, 65, 66, 67, 68, 69, 70, 71, 52, 53, 54, 55, 56, 57, 58, 59,
                    60, 61, 62, 63, 80, 81, 82, 83, 84, 85>();

// The three specials.
enum class PimsyFamily : std::uint8_t { ICICLE, REFLECTOR, CAPTURE };
struct PimsySpecialCandidate {
    PimsyFamily family;
    std::uint8_t variant;
    std::uint8_t stateRight;
    std::uint8_t stateLeft;
};
// The special hook's candidates in priority order.
inline constexpr int PIMSY_CANDIDATE_COUNT = 12;
inline constexpr PimsySpecialCandidate PIMSY_SPECIAL_CANDIDATES[PIMSY_CANDIDATE_COUNT] = {
    {PimsyFamily::CAPTURE, 3, 67, 71},   {PimsyFamily::CAPTURE, 2, 66, 70},
    {PimsyFamily::CAPTURE, 1, 65, 69},   {PimsyFamily::CAPTURE, 0, 64, 68},
    {PimsyFamily::REFLECTOR, 3, 11, 19}, {PimsyFamily::REFLECTOR, 2, 10, 18},
    {PimsyFamily::REFLECTOR, 1, 9, 17},  {PimsyFamily::REFLECTOR, 0, 8, 16},
    {PimsyFamily::ICICLE, 3, 3, 3},      {PimsyFamily::ICICLE, 2, 2, 2},
    {PimsyFamily::ICICLE, 1, 1, 1},      {PimsyFamily::ICICLE, 0, 0, 0}};
constexpr int pimsyCandidate(PimsyFamily family, std::uint8_t variant) {
    for (int i = 0; i < PIMSY_CANDIDATE_COUNT; ++i)
        if (PIMSY_SPECIAL_CANDIDATES[i].family == family &&
            PIMSY_SPECIAL_CANDIDATES[i].variant == variant)
            return i;
    return -1;
}
// Input style 1's button-3 shortcuts: down the icicle corn 1, forward the reflector 1, back the
// capture special 2.
inline constexpr int PIMSY_SIMPLE_DOWN_CANDIDATE = pimsyCandidate(PimsyFamily::ICICLE, 1);
inline constexpr int PIMSY_SIMPLE_FORWARD_CANDIDATE = pimsyCandidate(PimsyFamily::REFLECTOR, 1);
inline constexpr int PIMSY_SIMPLE_BACK_CANDIDATE = pimsyCandidate(PimsyFamily::CAPTURE, 2);
static_assert(PIMSY_SIMPLE_DOWN_CANDIDATE >= 0 && PIMSY_SIMPLE_FORWARD_CANDIDATE >= 0 &&
              PIMSY_SIMPLE_BACK_CANDIDATE >= 0);
inline constexpr std::int32_t PIMSY_ICICLE_SHOT_SLOT = 1;
inline constexpr std::int32_t PIMSY_ANGLED_SHOT_SLOT = 0;
inline constexpr std::uint32_t PIMSY_INPUT_STYLE_SIMPLE = 1;
inline constexpr std::uint32_t PIMSY_SUPER_SIMPLE_BUTTONS = 7;

// The supers' commands: ice on ice (a double quarter circle forward), the capture super's first
// form (forward, down, back twice) and its second (a double quarter circle back).
inline constexpr UnitCommandPair PIMSY_ICE_ON_ICE_COMMAND{84, 85};
inline constexpr UnitCommandPair PIMSY_CAPTURE_SUPER_FIRST_COMMAND{80, 81};
inline constexpr UnitCommandPair PIMSY_CAPTURE_SUPER_SECOND_COMMAND{85, 84};

// ---------------------------------------------------------------------------------------------
// The partner: the entry's anchors and offsets by variant (toward the caller's facing), the
// height it drops from and the side distance, and the leave's jump and parking places.
inline constexpr std::uint16_t PIMSY_MOTION_PARTNER_ENTER = 740;
inline constexpr std::uint16_t PIMSY_MOTION_PARTNER_LANDING = 750;
inline constexpr std::uint16_t PIMSY_MOTION_PARTNER_FALLBACK = 710;
inline constexpr std::uint16_t PIMSY_MOTION_PARTNER_JUMP = 720;
inline constexpr float PIMSY_PARTNER_OFFSETS[4] = {0.0f, -0.2f, -0.8f, -1.6f};
inline constexpr float PIMSY_PARTNER_SIDE = 3.4f;
inline constexpr float PIMSY_PARTNER_HEIGHT = 2.0f;
inline constexpr float PIMSY_PARTNER_STEP = 0.0625f;
inline constexpr float PIMSY_PARTNER_WALL_GAP = 0.2f;
inline constexpr Vec3 PIMSY_PARTNER_LEAVE_SPEED{-0.1f, 0.08f, 0.0f};
inline constexpr float PIMSY_PARTNER_LEAVE_HEIGHT = 4.0f;
inline constexpr float PIMSY_PARTNER_PARK_X = 30.0f;

// ---------------------------------------------------------------------------------------------
// The shot parameter table: the index of each entry and its record.
struct PimsyShotParamEntry {
    std::int32_t index = 0;
    ShotParamRecord record;
};

namespace pimsy_records_detail {

struct AttackValues {
    std::uint8_t hitKind, strength, attribute, hitStop, newAttack, ground, air;
    float knock, push, airKnock;
    std::int16_t stun, guardStun, airStun, angleA, angleB, damage, altDamage, gain, extra;
    std::uint8_t comboScale, hitType;
};

constexpr AttackRecord attackOf(const AttackValues& v) {
    AttackRecord a{};
    a.hitKind = v.hitKind;
    a.hitStrength = v.strength;
    a.hitAttribute = v.attribute;
    a.hitLayers = 1;
    a.hurtLayers = 0;
    a.hitStop = v.hitStop;
    a.newAttack = v.newAttack;
    a.groundReaction = v.ground;
    a.airReaction = v.air;
    a.groundKnockSpeed = v.knock;
    a.guardPushSpeed = v.push;
    a.airKnockSpeed = v.airKnock;
    a.groundStun = v.stun;
    a.guardStun = v.guardStun;
    a.airStun = v.airStun;
    a.angleA = v.angleA;
    a.angleB = v.angleB;
    a.damage = v.damage;
    a.altDamage = v.altDamage;
    a.gaugeGain = v.gain;
    a.extra = v.extra;
    a.comboStartScale = v.comboScale;
    a.hitType = v.hitType;
    return a;
}

constexpr ShotParamRecord recordOf(const AttackValues& v, const FrameBox& box,
                                   std::uint8_t reflectable) {
    ShotParamRecord r{};
    r.attack = attackOf(v);
    r.boxCount = 1;
    r.boxes[0] = box;
    r.range = 12.0f;
    r.reflectable = reflectable;
    return r;
}

constexpr PimsyShotParamEntry entryOf(std::int32_t index, const AttackValues& v,
                                      const FrameBox& box, std::uint8_t reflectable) {
    return PimsyShotParamEntry{index, recordOf(v, box, reflectable)};
}

// An entry no routine reads: every byte 0.
constexpr ShotParamRecord zeroRecord() {
    ShotParamRecord r{};
    r.attack.hurtLayers = 0;
    return r;
}

inline constexpr FrameBox BURST_BOX{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.05f}};
inline constexpr FrameBox REFLECTED_BOX{{-0.6f, -0.2f, 0.0f}, {0.2f, 0.2f, 0.05f}};

} // namespace pimsy_records_detail

// clang-format off
inline constexpr std::array<PimsyShotParamEntry, 15> pimsyShotParams = [] {
    using namespace pimsy_records_detail;
    using V = AttackValues;
    return std::array<PimsyShotParamEntry, 15>{{
        // 0: the angled shot.
        entryOf(0, V{5, 0, 0, 8, 1, 3, 1, 0.2f, 0.12f, 0.2f, 10, 10, 10, 90, 80, 1200, 1200, 100, 200, 80, 0},
                FrameBox{{0.0f, 0.0f, 0.0f}, {0.04f, 0.04f, 0.05f}}, 1),
        // 1 and 2: read by no routine.
        PimsyShotParamEntry{1, zeroRecord()},
        PimsyShotParamEntry{2, zeroRecord()},
        // 3 to 6: the capture special's burst by strength.
        entryOf(3, V{5, 2, 0, 10, 1, 1, 1, 1.0f, 1.0f, 1.0f, 1, 1, 16, 70, 70, 1800, 1800, 240, 260, 40, 1}, BURST_BOX, 0),
        entryOf(4, V{5, 2, 0, 10, 1, 1, 1, 1.0f, 1.0f, 1.0f, 1, 1, 16, 70, 70, 2200, 2200, 300, 300, 40, 1}, BURST_BOX, 0),
        entryOf(5, V{5, 2, 0, 10, 1, 20, 20, 1.0f, 1.0f, 1.0f, 1, 1, 16, 70, 70, 2500, 2500, 360, 360, 40, 1}, BURST_BOX, 0),
        entryOf(6, V{5, 2, 0, 10, 1, 20, 20, 1.0f, 1.0f, 1.0f, 1, 1, 16, 70, 70, 2500, 2500, 360, 400, 40, 3}, BURST_BOX, 0),
        // 7: ice on ice.
        entryOf(7, V{5, 2, 0, 1, 1, 26, 26, 0.1f, 0.18f, 0.1f, 1, 39, 1, 179, 179, 3000, 1800, 200, 800, 60, 2},
                FrameBox{{-0.25f, 0.4f, 0.0f}, {1.05f, 0.4f, 0.05f}}, 0),
        // 8 to 10: the capture super's series of hits and its two bursts.
        entryOf(8, V{5, 1, 0, 1, 1, 0, 0, 0.01f, 0.01f, 0.01f, 1, 1, 1, 90, 90, 60, 60, 5, 40, 20, 2},
                FrameBox{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.05f}}, 0),
        entryOf(9, V{5, 2, 0, 10, 1, 1, 1, 1.0f, 1.0f, 1.0f, 1, 1, 16, 70, 70, 2000, 2000, 140, 400, 20, 2}, BURST_BOX, 0),
        entryOf(10, V{5, 2, 0, 10, 1, 1, 1, 1.0f, 1.0f, 1.0f, 1, 1, 16, 70, 70, 2800, 2800, 200, 400, 20, 2}, BURST_BOX, 0),
        // 11 to 14: the reflected shot by strength.
        entryOf(11, V{5, 1, 0, 6, 1, 1, 1, 0.6f, 0.4f, 1.4f, 24, 12, 20, 90, 70, 1800, 1800, 120, 230, 80, 1}, REFLECTED_BOX, 1),
        entryOf(12, V{5, 1, 0, 6, 1, 1, 1, 0.6f, 0.4f, 1.8f, 24, 12, 20, 90, 70, 1800, 1800, 130, 230, 80, 1}, REFLECTED_BOX, 1),
        entryOf(13, V{5, 1, 0, 6, 1, 14, 14, 0.6f, 0.4f, 2.8f, 24, 12, 20, 90, 65, 1800, 1800, 140, 230, 80, 1}, REFLECTED_BOX, 1),
        entryOf(14, V{5, 1, 0, 6, 1, 14, 14, 0.6f, 0.4f, 2.8f, 24, 12, 20, 90, 65, 1800, 1800, 140, 230, 80, 1}, REFLECTED_BOX, 1),
    }};
}();
// clang-format on

// ---------------------------------------------------------------------------------------------
// The icicle corn's sweets, in the order the draw's thresholds name them, with their shot ids.
enum class PimsySweet : std::uint8_t { STAR, ICE_CREAM, SNOWMAN, TARAI, WEIGHT, SORBET };
inline constexpr int PIMSY_SWEET_COUNT = 6;
inline constexpr std::int32_t PIMSY_SWEET_SHOTS[PIMSY_SWEET_COUNT] = {52, 51, 53, 55, 56, 54};

namespace pimsy_records_detail {

struct SweetValues {
    std::uint8_t strength, attribute, hitStop, ground, air;
    std::int16_t stun, guardStun, airStun, angleB, damage, gain, extra;
    float halfX;
};

constexpr ShotParamRecord sweetRecord(const SweetValues& s, std::int16_t damage, std::int16_t gain,
                                      std::uint8_t hitType) {
    const AttackValues v{5,         s.strength, s.attribute, s.hitStop, 1,      s.ground,
                         s.air,     0.3f,       0.15f,       0.2f,      s.stun, s.guardStun,
                         s.airStun, 90,         s.angleB,    damage,    damage, gain,
                         s.extra,   80,         hitType};
    return recordOf(v, FrameBox{{0.0f, 0.1f, 0.0f}, {s.halfX, 0.03f, 0.05f}}, 0);
}

// By sweet: the values of the normal set (the second set halves the damage and, for the ice
// cream, the gauge gain).
inline constexpr SweetValues SWEETS[PIMSY_SWEET_COUNT] = {
    {1, 0, 6, 0, 0, 20, 10, 20, 40, 750, 80, 210, 0.2f},   // star
    {1, 2, 6, 0, 0, 20, 10, 20, 40, 850, 200, 210, 0.2f},  // ice cream
    {1, 2, 6, 0, 0, 20, 10, 20, 40, 950, 80, 210, 0.4f},   // snowman
    {1, 0, 2, 0, 0, 40, 10, 20, 10, 1050, 80, 210, 0.2f},  // wash tub
    {2, 0, 14, 1, 1, 20, 30, 20, 40, 1550, 80, 300, 0.2f}, // weight
    {2, 2, 6, 6, 6, 90, 10, 90, 40, 1050, 80, 210, 0.4f},  // sorbet
};
inline constexpr std::int16_t SECOND_SET_GAINS[PIMSY_SWEET_COUNT] = {80, 100, 80, 80, 80, 80};

} // namespace pimsy_records_detail

// The normal set, the second set (altTable, and every draw of variant 1) and the star of
// variant 2.
inline constexpr std::array<ShotParamRecord, PIMSY_SWEET_COUNT> PIMSY_SWEET_RECORDS = [] {
    using namespace pimsy_records_detail;
    std::array<ShotParamRecord, PIMSY_SWEET_COUNT> out{};
    for (int i = 0; i < PIMSY_SWEET_COUNT; ++i)
        out[static_cast<std::size_t>(i)] =
            sweetRecord(SWEETS[i], SWEETS[i].damage, SWEETS[i].gain, 1);
    return out;
}();
inline constexpr std::array<ShotParamRecord, PIMSY_SWEET_COUNT> PIMSY_SWEET_RECORDS_SECOND = [] {
    using namespace pimsy_records_detail;
    std::array<ShotParamRecord, PIMSY_SWEET_COUNT> out{};
    for (int i = 0; i < PIMSY_SWEET_COUNT; ++i)
        out[static_cast<std::size_t>(i)] = sweetRecord(
            SWEETS[i], static_cast<std::int16_t>(SWEETS[i].damage / 2), SECOND_SET_GAINS[i], 3);
    return out;
}();
inline constexpr ShotParamRecord PIMSY_SWEET_RECORD_VARIANT_2 = [] {
    ShotParamRecord r = PIMSY_SWEET_RECORDS[0];
    r.attack.groundReaction = 3;
    r.attack.airReaction = 1;
    r.attack.hitType = 0;
    return r;
}();

// The draw's thresholds (r below the value gives the sweet), variant 0 (and any but 1 and 2)
// and variant 1.
inline constexpr std::int32_t PIMSY_DRAW_LIMITS[PIMSY_SWEET_COUNT - 1] = {30, 50, 70, 85, 95};
inline constexpr std::int32_t PIMSY_DRAW_LIMITS_VARIANT_1[PIMSY_SWEET_COUNT - 2] = {35, 55, 75, 90};
