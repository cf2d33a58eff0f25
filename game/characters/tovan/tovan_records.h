// Tovan's constant records: his actions and motions, the commands his hooks read, the gauge
// gains of his specials, the per-strength values of his start functions, the parameter records
// of his wave, and the frames, points and effects of his move routines.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"

// The normals his button hooks start: the sliding standing attack (32), the command normals
// forward + 2 (38), forward + 3 (41), down-forward + 3 (46), and the air normal of button 2.
inline constexpr UnitActionMotion TOVAN_SLIDE{32, 1020};
inline constexpr UnitActionMotion TOVAN_FORWARD_2{38, 1320};
inline constexpr UnitActionMotion TOVAN_FORWARD_3{41, 1330};
inline constexpr std::uint16_t TOVAN_DOWN_FORWARD_3_MOTION = 1131;
inline constexpr float TOVAN_SLIDE_SPEED = 0.1f;
inline constexpr float TOVAN_SLIDE_BRAKE_FRAMES = 6.0f;
// The slide moves on these action frames.
inline constexpr std::int16_t TOVAN_SLIDE_FIRST_FRAME = 2;
inline constexpr std::int16_t TOVAN_SLIDE_LAST_FRAME = 8;

// The supers: the strike (197) and the dragon (208).
inline constexpr UnitActionMotion TOVAN_STRIKE_SUPER{197, 3010};
inline constexpr UnitActionMotion TOVAN_DRAGON_SUPER{208, 3110};

inline constexpr int TOVAN_VARIANT_COUNT = 4;

// The wave (projectile): action, motion and the shot speed kept in word 3.
struct TovanWaveRow {
    std::uint16_t action;
    std::uint16_t motion;
    float shotSpeed;
    std::uint16_t fireFrame; // motion frame (counter) of the shot
};
inline constexpr TovanWaveRow TOVAN_WAVE[TOVAN_VARIANT_COUNT] = {
    {70, 2010, 0.06f, 10}, {78, 2020, 0.08f, 8}, {87, 2030, 0.1f, 6}, {95, 2040, 0.1f, 6}};

// The rising special: velocities, the frame the horizontal movement starts (word 5), the rise
// frame (word 6), and the frames over which each velocity is braked to 0.
struct TovanRisingRow {
    std::uint16_t action;
    std::uint16_t motion;
    float vx, vy;
    std::int32_t moveFrame, riseFrame;
    float dx, dy;
};
inline constexpr TovanRisingRow TOVAN_RISING[TOVAN_VARIANT_COUNT] = {
    {101, 2110, 0.02f, 0.04f, 3, 5, 16.0f, 23.0f},
    {107, 2120, 0.04f, 0.08f, 4, 8, 18.0f, 23.0f},
    {113, 2130, 0.06f, 0.12f, 5, 9, 18.0f, 23.0f},
    {119, 2140, 0.06f, 0.14f, 3, 7, 18.0f, 25.0f}};
// The EX version's step forward at its start.
inline constexpr float TOVAN_RISING_EX_STEP = 0.02f;

// The dashing special: speed, first moving frame (word 5), full-speed frame (6), last (7).
struct TovanDashRow {
    std::uint16_t action;
    std::uint16_t motion;
    float speed;
    std::int32_t first, full, last;
};
inline constexpr TovanDashRow TOVAN_DASH[TOVAN_VARIANT_COUNT] = {{125, 2210, 0.04f, 3, 12, 28},
                                                                 {131, 2220, 0.06f, 7, 16, 32},
                                                                 {137, 2230, 0.1f, 13, 22, 38},
                                                                 {143, 2240, 0.1f, 3, 12, 30}};

// The air dive: its forward speed; it falls at the same -0.12 in every strength.
struct TovanDiveRow {
    std::uint16_t action;
    std::uint16_t motion;
    float vx;
    std::uint16_t diveMotion;
    std::uint16_t landMotion;
};
inline constexpr TovanDiveRow TOVAN_DIVE[TOVAN_VARIANT_COUNT] = {{149, 2310, 0.03f, 2311, 2320},
                                                                 {155, 2310, 0.06f, 2312, 2320},
                                                                 {161, 2310, 0.08f, 2313, 2320},
                                                                 {167, 2350, 0.08f, 2351, 2360}};
inline constexpr float TOVAN_DIVE_FALL_SPEED = -0.12f;
inline constexpr float TOVAN_DIVE_FLASH_HEIGHT = 0.6f;

// The gains of gauge 1 his specials' entries add; the EX actions are not listed.
inline constexpr GaugeGainRow TOVAN_GAUGE_GAIN_TABLE[] = {
    {70, 25},  {78, 25},  {87, 25},  {101, 45}, {107, 45}, {113, 45},
    {125, 35}, {131, 35}, {137, 35}, {149, 25}, {155, 25}, {161, 25}};

// The special hook's candidates on the ground, in priority order: the rising special, the wave
// (which also needs his last wave gone), the dash; within each the EX version first.
enum class TovanFamily : std::uint8_t { RISING, WAVE, DASH };
struct TovanSpecialCandidate {
    UnitCommandPair command;
    TovanFamily family;
    std::uint8_t variant;
};
inline constexpr int TOVAN_SPECIAL_CANDIDATE_COUNT = 12;
inline constexpr TovanSpecialCandidate TOVAN_SPECIAL_CANDIDATES[TOVAN_SPECIAL_CANDIDATE_COUNT] = {
    {{43, 47}, TovanFamily::RISING, 3}, {{42, 46}, TovanFamily::RISING, 2},
    {{41, 45}, TovanFamily::RISING, 1}, {{40, 44}, TovanFamily::RISING, 0},
    {{11, 19}, TovanFamily::WAVE, 3},   {{10, 18}, TovanFamily::WAVE, 2},
    {{9, 17}, TovanFamily::WAVE, 1},    {{8, 16}, TovanFamily::WAVE, 0},
    {{19, 11}, TovanFamily::DASH, 3},   {{18, 10}, TovanFamily::DASH, 2},
    {{17, 9}, TovanFamily::DASH, 1},    {{16, 8}, TovanFamily::DASH, 0}};
// The candidates input style 1's button 3 stands for: with down the heavy rising special, with
// forward the heavy wave, with back the heavy dash.
inline constexpr int TOVAN_SIMPLE_DOWN_CANDIDATE = 1;
inline constexpr int TOVAN_SIMPLE_FORWARD_CANDIDATE = 5;
inline constexpr int TOVAN_SIMPLE_BACK_CANDIDATE = 9;
// The air dive's candidates (quarter circle back), EX first.
inline constexpr UnitCommandPair TOVAN_DIVE_COMMANDS[TOVAN_VARIANT_COUNT] = {
    {16, 8}, {17, 9}, {18, 10}, {19, 11}};
inline constexpr float TOVAN_DIVE_MIN_HEIGHT = 0.8f;
inline constexpr float TOVAN_DIVE_EX_MIN_HEIGHT = 0.6f;

// The supers' commands: A, the double quarter circle forward with button 3 (the dragon, only
// with his wave gone), B its mirror (the strike).
inline constexpr UnitCommandPair TOVAN_DRAGON_COMMAND{84, 85};
inline constexpr UnitCommandPair TOVAN_STRIKE_COMMAND{85, 84};

// The command check's numbers, in order, over the 50-frame charges. His own hooks read 8-11,
// 16-19, 40-47, 84 and 85; the rest serve the characters that share the check.
inline constexpr auto TOVAN_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::LONG, 8, 9, 10, 11, 16, 17, 18, 19, 40, 41, 42, 43, 44, 45, 46,
                    47, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 84, 85, 82, 83>();

// The unit words his moves keep (work[3] to work[7] of the action words).
inline constexpr int TOVAN_WORD_3 = 0; // float: a speed or its per-frame change
inline constexpr int TOVAN_WORD_4 = 1; // float
inline constexpr int TOVAN_WORD_5 = 2; // frame numbers
inline constexpr int TOVAN_WORD_6 = 3;
inline constexpr int TOVAN_WORD_7 = 4;

// Owned-shot slot of the wave.
inline constexpr int TOVAN_WAVE_SLOT = 0;

// Shots and effects.
inline constexpr std::int32_t TOVAN_SHOT_WAVE = 14;
inline constexpr std::int32_t TOVAN_SHOT_WAVE_EX = 15;
inline constexpr std::int32_t TOVAN_SHOT_DRAGON = 47;
inline constexpr std::int32_t TOVAN_WAVE_EX_HITS = 3;
inline constexpr std::int32_t TOVAN_EFFECT_LANDING_DUST = 23;
inline constexpr std::int32_t TOVAN_EFFECT_DASH_FEET = 24;
inline constexpr std::int32_t TOVAN_EFFECT_JUMP_FEET = 27;
inline constexpr std::int32_t TOVAN_EFFECT_JUMP_GROUND = 28;
inline constexpr std::int32_t TOVAN_EFFECT_DASH = 31;
inline constexpr std::int32_t TOVAN_EFFECT_HARD_LANDING = 38;
inline constexpr std::int32_t TOVAN_EFFECT_WAVE_FEET = 59;
inline constexpr std::int32_t TOVAN_EFFECT_DRAGON_TAIL = 123;
inline constexpr std::int32_t TOVAN_EFFECT_FINISH = 251;
inline constexpr std::int32_t TOVAN_SE_LANDING = 84;
inline constexpr std::int32_t TOVAN_VOICE_SUPER = 112;
inline constexpr std::int32_t TOVAN_VOICE_DRAGON = 97;

// Where the wave and its effect start, forward of him.
inline constexpr Vec3 TOVAN_WAVE_OFFSET{0.6f, 0.81f, 0.0f};
inline constexpr Vec3 TOVAN_WAVE_FEET_OFFSET{0.6f, -0.1f, 0.0f};
inline constexpr Vec3 TOVAN_PARTNER_WAVE_OFFSET{0.4f, 0.86f, 0.0f};
// The ground line the specials' dust shows on.
inline constexpr float TOVAN_DUST_Y = -0.1f;
inline constexpr float TOVAN_DASH_FEET_BEHIND = 0.3f;
// The rising special's fall: its motion, its terminal speed, its landings.
inline constexpr std::uint16_t TOVAN_RISING_FALL_MOTION = 2150;
inline constexpr std::uint16_t TOVAN_RISING_LAND_MOTION = 2151;
inline constexpr std::uint16_t TOVAN_RISING_EX_LAND_MOTION = 2152;
inline constexpr float TOVAN_FALL_LIMIT = -0.5f;
inline constexpr std::uint8_t TOVAN_STEP_RISE = 0;
inline constexpr std::uint8_t TOVAN_STEP_FALL = 10;
inline constexpr std::uint8_t TOVAN_STEP_LAND = 20;

// The supers.
inline constexpr UnitSuperCamera TOVAN_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
inline constexpr std::int32_t TOVAN_STRIKE_FREEZE = 65;
inline constexpr std::int32_t TOVAN_STRIKE_EFFECT_FRAMES = 60;
inline constexpr std::int16_t TOVAN_STRIKE_PARTNER_WINDOW = 265;
inline constexpr std::int16_t TOVAN_STRIKE_POSE_FRAMES = 60;
inline constexpr std::uint16_t TOVAN_STRIKE_FIRST_TOUCH_FRAME = 66;
inline constexpr std::uint16_t TOVAN_STRIKE_LAST_TOUCH_FRAME = 77;
inline constexpr std::uint16_t TOVAN_STRIKE_MISS_MOTION = 3020;
inline constexpr std::uint16_t TOVAN_STRIKE_FINISH_MOTION = 3030;
inline constexpr std::int16_t TOVAN_STRIKE_FINISH_FRAME = 25;
inline constexpr float TOVAN_STRIKE_SHAKE = 0.06f;
inline constexpr float TOVAN_FINISH_SHAKE = 0.18f;
inline constexpr float TOVAN_SHAKE_DECAY = 0.003f;
inline constexpr std::int32_t TOVAN_DRAGON_FREEZE = 50;
inline constexpr std::int32_t TOVAN_DRAGON_EFFECT_FRAMES = 30;
inline constexpr std::int16_t TOVAN_DRAGON_POSE_FRAMES = 30;
inline constexpr std::int16_t TOVAN_DRAGON_SHOT_FRAME = 55;
inline constexpr std::int16_t TOVAN_DRAGON_PARTNER_WINDOW = 60;
inline constexpr std::uint16_t TOVAN_DRAGON_HITTABLE_FRAME = 105;
inline constexpr Vec3 TOVAN_DRAGON_OFFSET{0.2f, 0.8f, 0.0f};
inline constexpr std::uint8_t TOVAN_COUNTER_RECOVERY = 0x02;
inline constexpr std::uint8_t TOVAN_COUNTER_ATTACKING = 0x01;

// The partner attacks: the entry's spot offsets by variant (1 to 3), the entry's height and
// distance behind; the motions; the second attack's shot speed and frame; the third's rise; the
// fourth's dragon frame and tail effect point.
inline constexpr float TOVAN_PARTNER_ENTER_OFFSETS[4] = {0.0f, -0.1f, -0.8f, -0.5f};
inline constexpr float TOVAN_PARTNER_ENTER_BACK = 3.4f;
inline constexpr float TOVAN_PARTNER_ENTER_HEIGHT = 2.0f;
inline constexpr float TOVAN_PARTNER_ENTER_FRAMES = 16.0f;
inline constexpr std::uint16_t TOVAN_PARTNER_ENTER_MOTION = 740;
inline constexpr std::uint16_t TOVAN_PARTNER_2_MOTION = 7210;
inline constexpr float TOVAN_PARTNER_2_SPEED = 0.08f;
inline constexpr std::uint16_t TOVAN_PARTNER_2_FIRE_FRAME = 8;
inline constexpr std::uint16_t TOVAN_PARTNER_3_MOTION = 7310;
inline constexpr Vec3 TOVAN_PARTNER_3_VELOCITY{0.06f, 0.12f, 0.0f};
inline constexpr std::int32_t TOVAN_PARTNER_3_MOVE_FRAME = 5;
inline constexpr std::int32_t TOVAN_PARTNER_3_RISE_FRAME = 9;
inline constexpr float TOVAN_PARTNER_3_DX = 18.0f;
inline constexpr float TOVAN_PARTNER_3_DY = 23.0f;
inline constexpr std::uint16_t TOVAN_PARTNER_4_MOTION = 3110;
inline constexpr std::int16_t TOVAN_PARTNER_4_DRAGON_FRAME = 25;
inline constexpr float TOVAN_PARTNER_4_TAIL_BEHIND = 0.4f;

// The wave's parameter records: one box behind its centre, range 12 and reflectable; the
// attack's shared bytes and the values that differ by strength.
constexpr ShotParamRecord tovanWaveRecord(std::int16_t groundStun, std::int16_t guardStun,
                                          std::int16_t damage, std::int16_t gaugeGain,
                                          std::int16_t extra, std::uint8_t comboStartScale,
                                          std::uint8_t hitType) {
    ShotParamRecord record;
    AttackRecord& a = record.attack;
    a.hitKind = 0;
    a.hitStrength = 1;
    a.hitAttribute = 4;
    a.hitLayers = 1;
    a.hurtLayers = 0;
    a.hitStop = 6;
    a.newAttack = 1;
    a.groundReaction = 0;
    a.airReaction = 1;
    a.groundKnockSpeed = 0.6f;
    a.guardPushSpeed = 0.4f;
    a.airKnockSpeed = 0.6f;
    a.groundStun = groundStun;
    a.guardStun = guardStun;
    a.airStun = 24;
    a.angleA = 90;
    a.angleB = 80;
    a.damage = damage;
    a.altDamage = damage;
    a.gaugeGain = gaugeGain;
    a.extra = extra;
    a.comboStartScale = comboStartScale;
    a.hitType = hitType;
    record.boxCount = 1;
    record.boxes[0] = FrameBox{{-0.6f, -0.2f, 0.0f}, {0.2f, 0.2f, 0.05f}};
    record.range = 12.0f;
    record.reflectable = 1;
    return record;
}
inline constexpr ShotParamRecord TOVAN_WAVE_RECORDS[TOVAN_VARIANT_COUNT] = {
    tovanWaveRecord(29, 26, 700, 60, 230, 80, 1), tovanWaveRecord(31, 28, 800, 60, 230, 80, 1),
    tovanWaveRecord(33, 30, 900, 60, 230, 80, 1), tovanWaveRecord(24, 12, 400, 30, 130, 80, 3)};
inline constexpr ShotParamRecord TOVAN_PARTNER_WAVE_RECORD =
    tovanWaveRecord(24, 12, 700, 150, 230, 60, 1);
