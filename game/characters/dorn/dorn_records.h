// Dorn's constant records: his command check's rows, the chain table of his normals, the start
// tables with their level-4 motions, the specials' gains, the aura table, the wake-up sets, the
// reflected blade's shot parameters, the supers' camera and frames and the partner offsets.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"

// The command check's rows: the quarter circles both ways, the half circles and the 50-frame
// charges (kept matched for the computer opponent and the common code; his hooks read only 84
// and 85).
inline constexpr auto DORN_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::LONG, 8, 9, 10, 11, 16, 17, 18, 19, 40, 41, 42, 43, 44, 45, 46,
                    47, 64, 65, 66, 67, 68, 69, 70, 71, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
                    63, 84, 85>();
// The supers' commands by facing: 197 on the double quarter circle back, 208 and the air super
// on the one forward.
inline constexpr UnitCommandPair DORN_SUPER_197_COMMAND{85, 84};
inline constexpr UnitCommandPair DORN_SUPER_208_COMMAND{84, 85};

// The buttons of his hooks.
inline constexpr std::uint32_t DORN_BUTTON_1 = 0x1;
inline constexpr std::uint32_t DORN_BUTTON_2 = 0x2;
inline constexpr std::uint32_t DORN_BUTTON_3 = 0x4;
inline constexpr std::uint32_t DORN_EX_BUTTONS = DORN_BUTTON_2 | DORN_BUTTON_3;
inline constexpr std::uint32_t DORN_ALL_BUTTONS = DORN_BUTTON_1 | DORN_BUTTON_2 | DORN_BUTTON_3;

// counterFlags bits his starts and routines set.
inline constexpr std::uint8_t DORN_ATTACKING = 0x01;
inline constexpr std::uint8_t DORN_RECOVERY = 0x02;
inline constexpr std::uint8_t DORN_SUPER_BITS = DORN_RECOVERY | UNIT_COUNTER_SUPER_UNDER_WAY;

// A normal's start: its action, its motion below level 4 and at level 4, its counterFlags bits
// and how many of work slots 0 and 1 it clears (0, 1 or 2).
struct DornNormalStart {
    std::uint16_t action;
    std::uint16_t motion;
    std::uint16_t levelFourMotion;
    std::uint8_t counterBits;
    std::uint8_t clearedWords;
};
inline constexpr DornNormalStart DORN_START_44{44, 1110, 1110, UNIT_NORMAL_ATTACK_FLAGS, 1};
inline constexpr DornNormalStart DORN_START_45{45, 1120, 1120, UNIT_NORMAL_ATTACK_FLAGS, 1};
inline constexpr DornNormalStart DORN_START_46{46, 1130, 1130, UNIT_NORMAL_ATTACK_FLAGS, 1};
inline constexpr DornNormalStart DORN_START_71{71, 2010, 2310, DORN_ATTACKING, 2};
inline constexpr DornNormalStart DORN_START_72{72, 2020, 2320, DORN_ATTACKING, 0};
inline constexpr DornNormalStart DORN_START_73{73, 2030, 2330, DORN_ATTACKING, 2};
inline constexpr DornNormalStart DORN_START_74{74, 2040, 2340, DORN_ATTACKING, 0};
inline constexpr DornNormalStart DORN_START_75{75, 2050, 2350, UNIT_NORMAL_ATTACK_FLAGS, 2};
inline constexpr DornNormalStart DORN_START_76{76, 2060, 2360, DORN_ATTACKING, 1};

// The standing chain by chainCount (0 to 2) and button (1 to 3): the common normals 31 to 33
// (null start), then the chain starts; chainCount becomes the row's next. At 3 buttons 1 and 2
// are taken and start nothing, button 3 is not.
struct DornChainRow {
    const DornNormalStart* byButton[3];
    std::uint8_t next;
};
inline constexpr std::array<DornChainRow, 3> DORN_CHAIN_ROWS = {{
    {{nullptr, nullptr, nullptr}, 1},
    {{&DORN_START_71, &DORN_START_73, &DORN_START_75}, 2},
    {{&DORN_START_72, &DORN_START_74, &DORN_START_76}, 3},
}};
inline constexpr std::uint8_t DORN_CHAIN_FULL = 3;
// The air normals of buttons 1 to 3.
inline constexpr UnitActionMotion DORN_AIR_NORMAL_1{56, 1210};
inline constexpr std::array<UnitActionMotion, 3> DORN_AIR_NORMALS = {
    {DORN_AIR_NORMAL_1, UNIT_AIR_NORMAL_2, UNIT_AIR_NORMAL_3}};

// The specials: the variant's action and motion, whether the velocity stops, the work slots set,
// and the height of the start flash (half the body height, or the fighter's y + 1.2).
struct DornSpecialStart {
    std::uint16_t action;
    std::uint16_t motion;
    bool stops;
    std::int16_t word0; // -1: work slots left as they are
    bool flashAboveFeet;
};
inline constexpr std::uint8_t DORN_PLAIN_VARIANT = 2;
inline constexpr DornSpecialStart DORN_DOWN_FORWARD_SPECIAL[2] = {{41, 1340, false, -1, false},
                                                                  {41, 2070, false, -1, false}};
inline constexpr DornSpecialStart DORN_BACK_SPECIAL[2] = {{80, 2210, true, 0, false},
                                                          {81, 2240, true, 0, false}};
inline constexpr DornSpecialStart DORN_AIR_SPECIAL[2] = {{87, 2110, true, 10, true},
                                                         {91, 2110, true, 2, true}};
inline constexpr float DORN_AIR_FLASH_RISE = 1.2f;
// The gains of the plain specials (the EX ones pay instead).
inline constexpr auto DORN_SPECIAL_GAINS = std::to_array<GaugeGainRow>({
    {80, 35},
    {41, 10},
    {87, 35},
});
// The air specials used before the plain and the EX one are refused.
inline constexpr std::uint8_t DORN_AIR_PLAIN_BEFORE = 0;
inline constexpr std::uint8_t DORN_AIR_EX_BEFORE = 1;
inline constexpr std::uint8_t DORN_AIR_AFTER_PLAIN = 1;
inline constexpr std::uint8_t DORN_AIR_AFTER_EX = 2;
// Above this chainCount no ground special starts.
inline constexpr std::uint8_t DORN_SPECIAL_CHAIN_LIMIT = 2;

// The supers' starts: action, motion (level 4), counterFlags bits, the partner call window.
struct DornSuperStart {
    std::uint16_t action;
    std::uint16_t motion;
    std::uint16_t levelFourMotion;
    std::uint8_t counterBits;
    std::int16_t callWindow; // -1: the window beginAction left
    bool wakeUpRule;
};
inline constexpr DornSuperStart DORN_START_197{197, 3010, 3020, DORN_ATTACKING, -1, true};
inline constexpr DornSuperStart DORN_START_208{
    208, 3110, 3110, DORN_ATTACKING | UNIT_COUNTER_SUPER_UNDER_WAY, 114, true};
inline constexpr DornSuperStart DORN_START_AIR_SUPER{
    211, 3140, 3140, DORN_ATTACKING | DORN_SUPER_BITS, 90, false};

// The wake-up rule: a start within 5 action frames of a hit or knock-down action sets the
// reversal mark. The down-forward special and the supers take these previous actions or the
// current 270; the back and air specials these with 270.
inline constexpr std::int16_t DORN_WAKE_UP_FRAMES = 5;
struct DornWakeUpSet {
    bool with270;    // 270 counts as a previous action
    bool current270; // the current action 270 counts
};
inline constexpr DornWakeUpSet DORN_WAKE_UP_SPECIAL_41{false, true};
inline constexpr DornWakeUpSet DORN_WAKE_UP_SPECIALS{true, false};
inline constexpr std::uint16_t DORN_WAKE_UP_FIRST = 272;
inline constexpr std::uint16_t DORN_WAKE_UP_LAST = 300;
inline constexpr std::uint16_t DORN_WAKE_UP_GUARD_STUN = 269;
inline constexpr std::uint16_t DORN_WAKE_UP_270 = 270;
inline constexpr std::uint16_t DORN_WAKE_UP_SKIPPED[2] = {274, 276};

// The power level: four levels, the countdowns of a raise or drop, the aura effects by level
// (175 to 178), the sound of a new aura and the level-1 aura's fade.
inline constexpr std::uint8_t DORN_LEVEL_MAX = 4;
inline constexpr std::uint8_t DORN_LEVEL_COUNTDOWN = 240;
inline constexpr std::array<std::int32_t, 4> DORN_AURA_EFFECTS = {175, 176, 177, 178};
inline constexpr std::int32_t DORN_SE_AURA = 89;
inline constexpr std::int32_t DORN_LEVEL_ONE_FADE = 10;
// The actions in which a countdown at 0 still counts down (wrapping to 255).
inline constexpr std::uint16_t DORN_SUPER_ACTION_FIRST = 197;
inline constexpr std::uint16_t DORN_SUPER_ACTION_LAST = 253;

// The dust puff of the chain attacks: effect 24, 0.3 behind him on y -0.1, following his x.
inline constexpr std::int32_t DORN_EFFECT_DUST = 24;
inline constexpr float DORN_DUST_BEHIND = 0.3f;
inline constexpr float DORN_DUST_Y = -0.1f;

// The reflect: effect 59 and shot 49 with sound 96.
inline constexpr std::int32_t DORN_EFFECT_REFLECT = 59;
inline constexpr std::int32_t DORN_SHOT_BLADE = 49;
inline constexpr std::int32_t DORN_SE_REFLECT = 96;
inline constexpr float DORN_BLADE_SPEED = 0.2f;
inline constexpr float DORN_REFLECT_EFFECT_Y = -0.1f;
inline constexpr float DORN_PARTNER_BLADE_SPEED = 0.1f;
inline constexpr Vec3 DORN_PARTNER_REFLECT_EFFECT{0.6f, -0.1f, 0.0f};
inline constexpr Vec3 DORN_PARTNER_BLADE_AT{0.66f, 0.9f, 0.0f};
// The reflected blade's parameters (box authored facing right); its range is not copied.
inline constexpr ShotParamRecord DORN_REFLECTED_BLADE = [] {
    ShotParamRecord r{};
    AttackRecord& a = r.attack;
    a.hitKind = 0;
    a.hitStrength = 1;
    a.hitAttribute = 0;
    a.hitLayers = 1;
    a.hurtLayers = 0;
    a.hitStop = 6;
    a.newAttack = 1;
    a.groundReaction = 14;
    a.airReaction = 14;
    a.groundKnockSpeed = 0.6f;
    a.guardPushSpeed = 0.8f;
    a.airKnockSpeed = 1.8f;
    a.groundStun = 30;
    a.guardStun = 18;
    a.airStun = 10;
    a.angleA = 90;
    a.angleB = 60;
    a.damage = 1800;
    a.altDamage = 1800;
    a.gaugeGain = 120;
    a.extra = 230;
    a.comboStartScale = 80;
    a.hitType = 1;
    r.boxCount = 1;
    r.boxes[0] = FrameBox{{-0.6f, -0.2f, 0.0f}, {0.2f, 0.2f, 0.05f}};
    r.range = 12.0f;
    r.reflectable = 1;
    return r;
}();

// The routines' frames and steps (f is actionFrame, m the motion frame counted from 1).
inline constexpr std::int16_t DORN_HOP_LAST = 33;
inline constexpr float DORN_HOP_FORWARD = 0.02f;
inline constexpr float DORN_HOP_RISE = 0.1f;
inline constexpr float DORN_HOP_RISE_LOSS = 0.006f;
inline constexpr float DORN_CROUCH_3_STEP = 0.03f;
inline constexpr std::int16_t DORN_CROUCH_3_LAST = 8;

// The air special: the dive from action frame 11, the follow-up window of the landing and the
// landing's least frames, the fall's recovery.
inline constexpr std::int16_t DORN_DIVE_FROM = 11;
inline constexpr float DORN_DIVE_STEP = 0.15f;
inline constexpr std::int16_t DORN_FOLLOW_UP_WINDOW = 7;
inline constexpr std::int16_t DORN_LANDING_FRAMES = 20;
inline constexpr std::int16_t DORN_LANDING_FRAMES_EX = 18;
inline constexpr float DORN_RISE_FORWARD = 0.15f;
inline constexpr float DORN_RISE_FORWARD_LOSS = 0.0075f;
inline constexpr float DORN_RISE_UP = 0.12f;
inline constexpr float DORN_RISE_UP_LOSS = 0.006f;
inline constexpr std::int16_t DORN_FALL_RECOVERY = 14;
inline constexpr std::int16_t DORN_CONTACT_SEEN = 1;
inline constexpr std::int16_t DORN_CONTACT_IN_RISE = 2;
inline constexpr std::uint16_t DORN_ACTION_DIVE = 88;
inline constexpr std::uint16_t DORN_ACTION_DIVE_EX = 92;
inline constexpr std::uint16_t DORN_MOTION_DIVE = 2120;
inline constexpr std::uint16_t DORN_MOTION_DIVE_EX = 2150;
inline constexpr std::uint16_t DORN_ACTION_LANDING = 89;
inline constexpr std::uint16_t DORN_ACTION_LANDING_EX = 93;
inline constexpr std::uint16_t DORN_MOTION_LANDING = 2130;
inline constexpr std::uint16_t DORN_ACTION_RISE = 90;
inline constexpr std::uint16_t DORN_ACTION_RISE_EX = 94;
inline constexpr std::uint16_t DORN_MOTION_RISE = 2140;
inline constexpr std::uint16_t DORN_MOTION_RISE_EX = 2160;
// The actions whose button 3 asks for the follow-up.
inline constexpr std::uint16_t DORN_FOLLOW_UP_ACTIONS[] = {78, 79, 88, 92};

// The supers.
inline constexpr UnitSuperCamera DORN_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
inline constexpr std::int32_t DORN_SUPER_FREEZE = 60;
inline constexpr std::int32_t DORN_SUPER_EFFECT_FRAMES = 60;
inline constexpr std::int32_t DORN_VOICE_197 = 97;
inline constexpr std::int32_t DORN_VOICE_208 = 107;
inline constexpr std::int32_t DORN_VOICE_AIR_SUPER = 110;
inline constexpr std::int32_t DORN_VOICE_PARTNER_3 = 217;
inline constexpr std::uint8_t DORN_SUPER_STEP_OPEN = 0;
inline constexpr std::uint8_t DORN_SUPER_STEP_RUN = 1;
inline constexpr std::int16_t DORN_197_HOLD = 40;
inline constexpr std::int16_t DORN_197_STEP_FIRST = 34;
inline constexpr std::int16_t DORN_197_STEP_LAST = 49;
inline constexpr float DORN_197_STEP = 0.05f;
inline constexpr std::int32_t DORN_EFFECT_197_END = 172;
inline constexpr std::int16_t DORN_208_HOLD = 60;
inline constexpr float DORN_208_STEP = 0.07f;
// The windows of 208's steps forward: 8 to 16, 28 to 34, 40 to 46 and from 51.
struct DornFrameWindow {
    std::int16_t first;
    std::int16_t last;
};
inline constexpr DornFrameWindow DORN_208_WINDOWS[] = {{8, 16}, {28, 34}, {40, 46}, {51, 32767}};
inline constexpr std::int16_t DORN_209_STEP_BEFORE = 3;
inline constexpr float DORN_210_RISE = 0.15f;
inline constexpr std::int32_t DORN_211_FREEZE_FROM_GROUND = 12;
inline constexpr std::int16_t DORN_211_HOLD = 60;
inline constexpr std::int16_t DORN_211_AIR_WAIT = 15;
inline constexpr std::int16_t DORN_212_IDLE_LAST = 2;
inline constexpr float DORN_212_FORWARD = 1.0f;
inline constexpr float DORN_212_DROP = 0.8f;
inline constexpr Vec3 DORN_212_HOLD_AT{0.3f, -0.3f, 0.0f};
inline constexpr float DORN_212_SLAM_AHEAD = 0.8f;
inline constexpr std::int32_t DORN_EFFECT_SLAM = 171;
inline constexpr std::int32_t DORN_SE_SLAM = 194;
// The shakes: "at least A, decay D".
inline constexpr float DORN_SHAKE_SMALL = 0.1f;
inline constexpr float DORN_SHAKE_SMALL_DECAY = 0.01f;
inline constexpr float DORN_SHAKE_197 = 0.2f;
inline constexpr float DORN_SHAKE_197_DECAY = 0.01f;
inline constexpr float DORN_SHAKE_SLAM = 0.2f;
inline constexpr float DORN_SHAKE_SLAM_DECAY = 0.004f;
// The slow motion the supers ask for on each step: one step at half speed.
inline constexpr std::int32_t DORN_SLOW_FRAMES = 1;
inline constexpr float DORN_SLOW_SCALE = 0.5f;
// The actions and motions of the 208 sequence.
inline constexpr std::uint16_t DORN_ACTION_209 = 209;
inline constexpr std::uint16_t DORN_MOTION_209 = 3120;
inline constexpr std::int16_t DORN_WINDOW_209 = 28;
inline constexpr std::uint16_t DORN_ACTION_210 = 210;
inline constexpr std::uint16_t DORN_MOTION_210 = 3130;
inline constexpr std::int16_t DORN_WINDOW_210 = 30;
inline constexpr std::uint16_t DORN_ACTION_211 = 211;
inline constexpr std::uint16_t DORN_MOTION_211 = 3140;
inline constexpr std::int16_t DORN_WINDOW_211 = 90;
inline constexpr std::uint16_t DORN_ACTION_212 = 212;
inline constexpr std::uint16_t DORN_MOTION_212 = 3150;
inline constexpr std::uint16_t DORN_MOTION_212_AIR = 3180;
inline constexpr std::int16_t DORN_WINDOW_212 = 30;
inline constexpr std::uint16_t DORN_ACTION_213 = 213;
inline constexpr std::uint16_t DORN_MOTION_213 = 3160;
inline constexpr std::uint16_t DORN_ACTION_214 = 214;
inline constexpr std::uint16_t DORN_MOTION_214 = 3170;

// The partner attacks and entries.
inline constexpr std::uint16_t DORN_MOTION_ENTER = 740;
inline constexpr float DORN_ENTER_AHEAD_OF_CALLER = 0.6f;
inline constexpr float DORN_ENTER_START_BACK = 3.4f;
inline constexpr float DORN_ENTER_START_HEIGHT = 2.0f;
inline constexpr float DORN_ENTER_SPEED = 0.0625f; // of the distance, each frame (16 frames)
inline constexpr std::int16_t DORN_ENTER_WAIT = 30;
inline constexpr float DORN_ENTER_ABOVE = 3.0f;
inline constexpr float DORN_ENTER_BESIDE = 3.0f;
inline constexpr std::uint16_t DORN_MOTION_PARTNER_2 = 7210;
inline constexpr std::uint16_t DORN_MOTION_PARTNER_3 = 7320;
inline constexpr std::uint16_t DORN_MOTION_PARTNER_3_LAND = 7330;
inline constexpr std::uint16_t DORN_MOTION_PARTNER_3_RISE = 7340;
inline constexpr float DORN_PARTNER_3_WALL_GAP = 1.2f;
inline constexpr std::int16_t DORN_PARTNER_4_VOICE_FRAME = 1;

// His preload is Garn's (assets 25 and 21), entry 7 of the preload table.
