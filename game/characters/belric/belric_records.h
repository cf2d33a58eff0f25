// Belric's constant records: the start rows of his actions, the candidates of his special hook,
// the commands his hooks read, and the frames, offsets, speeds, shots and effects of his move
// routines, with the hidden-shot strike's shot record.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/character.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/unit_support.h"

// One start: whether it takes a new attack serial, the action and motion it binds (0: the
// caller gives the motion, or the start picks it), and the counterFlags bits it sets.
struct BelricStartRow {
    bool newAttack = true;
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
    std::uint8_t counterBits = 0;
};
inline constexpr std::uint8_t BELRIC_ATTACKING = LCharacter::COUNTER_KIND_1;
inline constexpr std::uint8_t BELRIC_RECOVERY = LCharacter::COUNTER_KIND_2;

inline constexpr BelricStartRow BELRIC_START_41{true, 41, 1310, UNIT_NORMAL_ATTACK_FLAGS};
inline constexpr BelricStartRow BELRIC_START_70{true, 70, 0, BELRIC_ATTACKING}; // + variant
inline constexpr BelricStartRow BELRIC_START_74{false, 74, 2040, 0};
inline constexpr BelricStartRow BELRIC_START_75{false, 75, 2040, 0};
inline constexpr BelricStartRow BELRIC_START_76{false, 76, 2050, 0};
inline constexpr std::uint16_t BELRIC_MOTION_76_AFTER_HIT = 2060;
inline constexpr BelricStartRow BELRIC_START_78{true, 78, 0, BELRIC_ATTACKING};
inline constexpr std::uint16_t BELRIC_ACTION_79 = 79; // strength 1's rising kick
inline constexpr BelricStartRow BELRIC_START_81{true, 81, 2140, 0};
inline constexpr BelricStartRow BELRIC_START_82{true, 82, 2150, 0};
inline constexpr BelricStartRow BELRIC_START_87{true, 87, 2250, BELRIC_ATTACKING};
inline constexpr BelricStartRow BELRIC_START_95{true, 95, 0, BELRIC_ATTACKING};
inline constexpr BelricStartRow BELRIC_START_96{false, 96, 0, 0};
inline constexpr BelricStartRow BELRIC_START_97{false, 97, 0, 0};
inline constexpr BelricStartRow BELRIC_START_98{false, 98, 2710, 0};
inline constexpr std::uint16_t BELRIC_MOTION_98_EX = 2720;
inline constexpr BelricStartRow BELRIC_START_101{true, 101, 0, BELRIC_ATTACKING};
inline constexpr BelricStartRow BELRIC_START_102{false, 102, 2220, BELRIC_ATTACKING};
inline constexpr std::uint16_t BELRIC_MOTION_102_EX = 2240;
inline constexpr BelricStartRow BELRIC_START_208{true, 208, 3110, 0};

// The stance's three motions by strength (0 to 2, 3 the EX version).
inline constexpr std::uint16_t BELRIC_STANCE_MOTIONS[4] = {2310, 2410, 2510, 2610};
inline constexpr std::uint16_t BELRIC_HOLD_MOTIONS[4] = {2320, 2420, 2520, 2620};
inline constexpr std::uint16_t BELRIC_STANCE_END_MOTIONS[4] = {2330, 2430, 2530, 2630};
// The EX hold's count; the glow shows while the count is at least this.
inline constexpr std::int16_t BELRIC_EX_HOLD_FRAMES = 40;
inline constexpr std::int16_t BELRIC_EX_HOLD_GLOW_FROM = 28;

// The special hook's candidates in priority order, each with the start it runs and the gain
// of gauge 1 it adds (EX versions pay instead).
enum class BelricSpecial : std::uint8_t { RISING, SLIDE, THUNDER, STRIKE, STANCE };
struct BelricSpecialCandidate {
    UnitCommandPair command;
    BelricSpecial move;
    std::uint8_t variant;
    std::uint16_t motion; // the motion given to the start (0: the start picks it)
    std::int32_t gain;
    bool needsShotGone;
};
inline constexpr int BELRIC_SPECIAL_CANDIDATE_COUNT = 16;
inline constexpr BelricSpecialCandidate BELRIC_SPECIAL_CANDIDATES[BELRIC_SPECIAL_CANDIDATE_COUNT] =
    {{{43, 47}, BelricSpecial::RISING, 3, 0, 0, false},
     {{42, 46}, BelricSpecial::RISING, 2, 0, 45, false},
     {{41, 45}, BelricSpecial::RISING, 1, 2120, 45, false},
     {{40, 44}, BelricSpecial::RISING, 0, 2110, 45, false},
     {{19, 11}, BelricSpecial::SLIDE, 3, 2070, 0, false},
     {{18, 10}, BelricSpecial::SLIDE, 2, 2030, 35, false},
     {{17, 9}, BelricSpecial::SLIDE, 1, 2020, 35, false},
     {{16, 8}, BelricSpecial::SLIDE, 0, 2010, 35, false},
     {{11, 19}, BelricSpecial::THUNDER, 3, 2230, 0, true},
     {{10, 18}, BelricSpecial::STRIKE, 2, 0, 25, false},
     {{9, 17}, BelricSpecial::THUNDER, 1, 0, 25, true},
     {{8, 16}, BelricSpecial::THUNDER, 0, 2210, 25, true},
     {{3, 3}, BelricSpecial::STANCE, 3, 0, 0, false},
     {{2, 2}, BelricSpecial::STANCE, 2, 0, 25, false},
     {{1, 1}, BelricSpecial::STANCE, 1, 0, 25, false},
     {{0, 0}, BelricSpecial::STANCE, 0, 0, 25, false}};
// Input style 1's button 3: with down the medium rising kick, with forward the medium thunder
// (its shot gone), with back the heavy slide.
inline constexpr int BELRIC_SIMPLE_DOWN_CANDIDATE = 2;
inline constexpr int BELRIC_SIMPLE_FORWARD_CANDIDATE = 10;
inline constexpr int BELRIC_SIMPLE_BACK_CANDIDATE = 5;

// The supers' commands: A (the dragon super, with his thunder gone), B (the super dragon kick).
inline constexpr UnitCommandPair BELRIC_DRAGON_COMMAND{84, 85};
inline constexpr UnitCommandPair BELRIC_KICK_COMMAND{85, 84};

// Owned-shot slot of the thunder.
inline constexpr int BELRIC_THUNDER_SLOT = 0;

// Shots and effects.
inline constexpr std::int32_t BELRIC_SHOT_HIDDEN = 7;
inline constexpr std::int32_t BELRIC_SHOT_THUNDER = 34;
inline constexpr std::int32_t BELRIC_SHOT_DRAGON = 35;
inline constexpr std::int32_t BELRIC_SHOT_DRAGON_SINK = 36;
inline constexpr std::int32_t BELRIC_SHOT_KICK = 37;
inline constexpr std::int32_t BELRIC_SHOT_KICK_LOW = 38;
inline constexpr std::int32_t BELRIC_SHOT_SUPER_KICK = 39;
inline constexpr std::int32_t BELRIC_EFFECT_JUMP_FEET = 27;
inline constexpr std::int32_t BELRIC_EFFECT_SLIDE_DASH = 57;
inline constexpr std::int32_t BELRIC_EFFECT_FEET = 59;
inline constexpr std::int32_t BELRIC_EFFECT_KICK = 116;
inline constexpr std::int32_t BELRIC_EFFECT_KICK_LOW = 117;
inline constexpr std::int32_t BELRIC_VOICE_SUPER = 112;
inline constexpr std::int32_t BELRIC_VOICE_KICK = 100;

// The forward command normal: its dust and step.
inline constexpr std::int16_t BELRIC_41_STEP_FIRST = 15;
inline constexpr std::int16_t BELRIC_41_STEP_LAST = 18;
inline constexpr float BELRIC_41_STEP = 0.15f;

// The slide of strength 0: its dash effect and its slowing step.
inline constexpr std::int16_t BELRIC_SLIDE_FIRST = 10;
inline constexpr std::int16_t BELRIC_SLIDE_LAST = 20;
inline constexpr float BELRIC_SLIDE_SPEED = 0.2f;
inline constexpr float BELRIC_SLIDE_SLOWING = 0.02f;
inline constexpr float BELRIC_SLIDE_EFFECT_AHEAD = 0.6f;
// The follow-up's pull: where the caught fighter is put, its height in reaction 289, and the
// camera on him.
inline constexpr float BELRIC_PULL_AHEAD = 1.0f;
inline constexpr std::uint16_t BELRIC_PULL_LIFTED_REACTION = 289;
inline constexpr float BELRIC_PULL_LIFTED_Y = 0.1f;
inline constexpr UnitSuperCamera BELRIC_PULL_CAMERA{Vec3{1.0f, -0.2f, 0.0f}, 1.5f, 10, 46};

// The rising kicks.
inline constexpr std::uint16_t BELRIC_RISING_FRAMES[2] = {8, 14}; // motion frame by strength
inline constexpr std::int16_t BELRIC_RISING_HEAVY_LOW_FRAME = 14; // action frames
inline constexpr std::int16_t BELRIC_RISING_HEAVY_KICK_FRAME = 30;
inline constexpr std::int16_t BELRIC_RISING_EX_KICK_FRAME = 23;
inline constexpr float BELRIC_KICK_LOW_SCALE = 1.5f;
inline constexpr float BELRIC_KICK_SCALE = 2.0f;
inline constexpr float BELRIC_KICK_AHEAD = 0.5f;
inline constexpr std::int32_t BELRIC_KICK_HEAVY_PARAM = 30;
inline constexpr std::int32_t BELRIC_KICK_EX_PARAM = 32;

// The hidden-shot strike.
inline constexpr std::uint16_t BELRIC_STRIKE_FRAME = 23;
inline constexpr Vec3 BELRIC_STRIKE_FEET_OFFSET{0.6f, -0.1f, 0.0f};
inline constexpr std::int32_t BELRIC_STRIKE_LIFETIME = 8;

// The counter's speed-down status (owned-effect slot 5) and its lengths.
inline constexpr std::uint16_t BELRIC_SPEED_DOWN_MASK = 0x20;
inline constexpr std::int32_t BELRIC_SPEED_DOWN_FRAMES = 300;
inline constexpr std::int32_t BELRIC_SPEED_DOWN_EX_FRAMES = 420;
inline constexpr std::int32_t BELRIC_PARTNER_SPEED_DOWN_FRAMES = 360;

// The thunder: the firing motion frames, the effect and shot offsets, the speeds and the shot's
// level (spawnerParam) by stage and strength.
struct BelricThunderShot {
    float speed;
    std::int32_t level;
};
inline constexpr std::uint16_t BELRIC_THUNDER_FIRE_FRAME = 4;
inline constexpr std::uint16_t BELRIC_THUNDER_EX_FIRE_FRAME = 9;
inline constexpr std::uint16_t BELRIC_THUNDER_SECOND_FIRE_FRAME = 11;
inline constexpr std::int16_t BELRIC_THUNDER_EX_CHAIN_FRAME = 17;
inline constexpr Vec3 BELRIC_THUNDER_FEET_OFFSET{0.6f, 0.0f, 0.0f};
inline constexpr float BELRIC_THUNDER_AHEAD = 0.8f;
inline constexpr float BELRIC_THUNDER_RISE = 0.01f;
inline constexpr BelricThunderShot BELRIC_THUNDER_FIRST{0.04f, 0};
inline constexpr BelricThunderShot BELRIC_THUNDER_FIRST_EX{0.08f, 2};
inline constexpr BelricThunderShot BELRIC_THUNDER_SECOND{0.095f, 1};
inline constexpr BelricThunderShot BELRIC_THUNDER_SECOND_EX{0.08f, 3};

// The supers' camera, pause and the dragons' frames and points.
inline constexpr UnitSuperCamera BELRIC_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
inline constexpr std::int32_t BELRIC_DRAGON_FREEZE = 50;
inline constexpr std::int32_t BELRIC_KICK_FREEZE = 60;
inline constexpr std::int32_t BELRIC_SUPER_EFFECT_FRAMES = 60;
inline constexpr std::uint16_t BELRIC_DRAGON_SINK_FRAME = 24;
inline constexpr std::uint16_t BELRIC_DRAGON_WINDOW_FRAME = 57;
inline constexpr std::uint16_t BELRIC_DRAGON_FRAME = 58;
inline constexpr std::int16_t BELRIC_DRAGON_PARTNER_WINDOW = 53;
inline constexpr Vec3 BELRIC_DRAGON_SINK_OFFSET{-0.3f, -0.1f, 0.0f}; // behind him
inline constexpr Vec3 BELRIC_DRAGON_OFFSET{0.5f, 0.2f, 0.0f};
inline constexpr float BELRIC_DRAGON_SINK_SCALE = 2.0f;
// The super dragon kick: its steps, the held pose, the shake, the window, the rise and the fall.
inline constexpr std::uint8_t BELRIC_KICK_STEP_OPEN = 0;
inline constexpr std::uint8_t BELRIC_KICK_STEP_POSE = 1;
inline constexpr std::uint8_t BELRIC_KICK_STEP_RISE = 10;
inline constexpr std::int16_t BELRIC_KICK_POSE_FRAMES = 60;
inline constexpr float BELRIC_KICK_SHAKE = 0.1f;
inline constexpr float BELRIC_KICK_SHAKE_DECAY = 0.01f;
inline constexpr std::uint16_t BELRIC_KICK_WINDOW_FRAME = 7;
inline constexpr std::int16_t BELRIC_KICK_PARTNER_WINDOW = 95;
inline constexpr std::uint16_t BELRIC_KICK_SHOT_FRAME = 20;
inline constexpr std::uint16_t BELRIC_KICK_SLOWER_FRAME = 66;
inline constexpr float BELRIC_KICK_RISE = 0.06f;
inline constexpr float BELRIC_KICK_RISE_SLOWER = 0.04f;
inline constexpr float BELRIC_SUPER_KICK_SCALE = 2.0f;
inline constexpr std::int16_t BELRIC_KICK_FALL_RECOVERY = 14;

// The partner: the entries' motion, heights, distances and speeds, and the attacks' motions and
// frames.
inline constexpr std::uint16_t BELRIC_PARTNER_ENTER_MOTION = 740;
inline constexpr float BELRIC_PARTNER_BESIDE = 3.0f; // from the opponent, variants 1 and 2
inline constexpr float BELRIC_PARTNER_BESIDE_HEIGHT = 1.8f;
inline constexpr Vec3 BELRIC_PARTNER_BESIDE_VELOCITY{0.12f, -0.1f, 0.0f};
inline constexpr float BELRIC_PARTNER_BEHIND = 3.4f; // behind the caller, variant 3
inline constexpr float BELRIC_PARTNER_BEHIND_HEIGHT = 2.0f;
inline constexpr float BELRIC_PARTNER_BEHIND_FRAMES = 16.0f;
inline constexpr std::uint16_t BELRIC_PARTNER_3_MOTION = 7310;
inline constexpr std::uint16_t BELRIC_PARTNER_3_ACTION = 309;
inline constexpr std::uint16_t BELRIC_PARTNER_4_MOTION = 3010;
inline constexpr std::int16_t BELRIC_PARTNER_4_SINK_FRAME = 13;
inline constexpr std::int16_t BELRIC_PARTNER_4_DRAGON_FRAME = 54;

// The hidden-shot strike's shot: its attack record (the bytes it names, every other one at the
// request's reset value) and its two boxes, authored facing right.
constexpr ShotParamRecord belricStrikeRecord() {
    ShotParamRecord record;
    AttackRecord& a = record.attack;
    a.hitKind = 0;
    a.hitStrength = 2;
    a.hitAttribute = 0;
    a.hitLayers = 1;
    a.hurtLayers = SHOT_REQUEST_HURT_LAYERS;
    a.hitStop = 20;
    a.newAttack = 1;
    a.groundReaction = 33;
    a.airReaction = 33;
    a.groundKnockSpeed = 1.0f;
    a.guardPushSpeed = 0.8f;
    a.airKnockSpeed = 2.0f;
    a.groundStun = 21;
    a.guardStun = 21;
    a.airStun = 7;
    a.angleA = 90;
    a.angleB = 70;
    a.damage = 1850;
    a.altDamage = 1850;
    a.gaugeGain = 200;
    a.extra = 330;
    a.comboStartScale = 80;
    a.hitType = 1;
    record.boxCount = 2;
    record.boxes[0] = FrameBox{{0.895f, 1.09f, 0.0f}, {0.345f, 0.65f, 0.3f}};
    record.boxes[1] = FrameBox{{1.4f, 1.05f, 0.0f}, {0.415f, 0.2f, 0.3f}};
    return record;
}
inline constexpr ShotParamRecord BELRIC_STRIKE_RECORD = belricStrikeRecord();
