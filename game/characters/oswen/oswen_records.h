// Oswen's constant records: her actions and motions, the commands her hooks read, the gauge
// gains of her specials, the parameter records of her shots, and the points, speeds and frames
// of her move routines.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"

// The normals: button 3 standing (33), crouching (46) and in the air (58); forward + button 2
// (38); down-forward + button 3 (53); down + button 3 in the air (66); the common air attack 1
// (56) runs through her air routine.
inline constexpr std::uint16_t OSWEN_ACTION_33 = 33;
inline constexpr std::uint16_t OSWEN_MOTION_33 = 1031;
inline constexpr std::uint16_t OSWEN_ACTION_38 = 38;
inline constexpr std::uint16_t OSWEN_MOTION_38 = 1320;
inline constexpr std::uint16_t OSWEN_ACTION_46 = 46;
inline constexpr std::uint16_t OSWEN_MOTION_46 = 1130;
inline constexpr std::uint16_t OSWEN_ACTION_53 = 53;
inline constexpr std::uint16_t OSWEN_MOTION_53 = 1330;
inline constexpr std::uint16_t OSWEN_ACTION_56 = 56;
inline constexpr std::uint16_t OSWEN_ACTION_58 = 58;
inline constexpr std::uint16_t OSWEN_MOTION_58 = 1230;
inline constexpr std::uint16_t OSWEN_ACTION_66 = 66;
inline constexpr std::uint16_t OSWEN_MOTION_66 = 1340;
// The supers: the spiral shot (197) and the maelstrom (208).
inline constexpr std::uint16_t OSWEN_ACTION_197 = 197;
inline constexpr std::uint16_t OSWEN_MOTION_197 = 3010;
inline constexpr std::uint16_t OSWEN_ACTION_208 = 208;
inline constexpr std::uint16_t OSWEN_MOTION_208 = 3110;

// One strength of a special: its action and motion. Index 0 to 2 the buttons, 3 the EX version.
struct OswenMoveRow {
    std::uint16_t action = 0;
    std::uint16_t motion = 0;
};
inline constexpr int OSWEN_VARIANT_COUNT = 4;
// Charge back, forward: the straight arrow.
inline constexpr OswenMoveRow OSWEN_MOVE_70[OSWEN_VARIANT_COUNT] = {
    {70, 2010}, {71, 2020}, {72, 2030}, {73, 2040}};
// Charge down, up: the rising arrows.
inline constexpr OswenMoveRow OSWEN_MOVE_78[OSWEN_VARIANT_COUNT] = {
    {78, 2110}, {79, 2120}, {80, 2130}, {81, 2140}};
// Quarter circle back: the arrow burst.
inline constexpr OswenMoveRow OSWEN_MOVE_87[OSWEN_VARIANT_COUNT] = {
    {87, 2210}, {88, 2210}, {89, 2210}, {90, 2220}};

// The gains of gauge 1 her specials' entries add; the EX actions are not listed.
inline constexpr GaugeGainRow OSWEN_GAUGE_GAIN_TABLE[] = {
    {70, 35}, {71, 35}, {72, 35}, {78, 45}, {79, 45}, {80, 45}, {87, 45}, {88, 45}, {89, 45}};

// The special hook's candidates in priority order (the rising arrows, the straight arrow, the
// burst; within each the EX version first). The commands are (state facing right, state facing
// left); the charge down, up needs no mirror.
enum class OswenFamily : std::uint8_t { MOVE_78, MOVE_70, MOVE_87 };
struct OswenSpecialCandidate {
    std::uint8_t stateRight = 0;
    std::uint8_t stateLeft = 0;
    OswenFamily family = OswenFamily::MOVE_78;
    std::uint8_t variant = 0;
};
inline constexpr int OSWEN_SPECIAL_CANDIDATE_COUNT = 12;
inline constexpr OswenSpecialCandidate OSWEN_SPECIAL_CANDIDATES[OSWEN_SPECIAL_CANDIDATE_COUNT] = {
    {63, 63, OswenFamily::MOVE_78, 3}, {62, 62, OswenFamily::MOVE_78, 2},
    {61, 61, OswenFamily::MOVE_78, 1}, {60, 60, OswenFamily::MOVE_78, 0},
    {55, 59, OswenFamily::MOVE_70, 3}, {54, 58, OswenFamily::MOVE_70, 2},
    {53, 57, OswenFamily::MOVE_70, 1}, {52, 56, OswenFamily::MOVE_70, 0},
    {19, 11, OswenFamily::MOVE_87, 3}, {18, 10, OswenFamily::MOVE_87, 2},
    {17, 9, OswenFamily::MOVE_87, 1},  {16, 8, OswenFamily::MOVE_87, 0}};
// The candidates the simple inputs of input style 1 stand for: down + button 3 → the rising
// arrow of button 2, forward + button 3 → the straight arrow of button 3, back + button 3 → the
// burst of button 2.
inline constexpr int OSWEN_SIMPLE_DOWN_CANDIDATE = 2;
inline constexpr int OSWEN_SIMPLE_FORWARD_CANDIDATE = 5;
inline constexpr int OSWEN_SIMPLE_BACK_CANDIDATE = 10;

// The supers' commands: the double quarter circle forward (spiral shot) and back (maelstrom)
// with button 3; input style 1 takes buttons 1, 2 and 3 together.
inline constexpr UnitCommandPair OSWEN_SPIRAL_COMMAND{MATCH_D_DR_R_D_R_3, MATCH_D_DL_L_D_L_3};
inline constexpr UnitCommandPair OSWEN_MAELSTROM_COMMAND{MATCH_D_DL_L_D_L_3, MATCH_D_DR_R_D_R_3};
inline constexpr std::uint32_t OSWEN_SUPER_SIMPLE_BUTTONS = 0x7;

// The per-character match states the command check runs, in its order, with their tables. Her
// charges are the 30-frame ones. Only 8-11, 16-19, 52-63, 84 and 85 start her moves; the others
// are matched and never read.
// clang-format off
inline constexpr UnitCommandRow OSWEN_COMMAND_ROWS[] = {
    {8, MOTION_D_DR_R_1}, {9, MOTION_D_DR_R_2}, {10, MOTION_D_DR_R_3}, {11, MOTION_D_DR_R_23},
    {16, MOTION_D_DL_L_1}, {17, MOTION_D_DL_L_2}, {18, MOTION_D_DL_L_3}, {19, MOTION_D_DL_L_23},
    {40, MOTION_R_D_DR_1}, {41, MOTION_R_D_DR_2}, {42, MOTION_R_D_DR_3}, {43, MOTION_R_D_DR_23},
    {44, MOTION_L_D_DL_1}, {45, MOTION_L_D_DL_2}, {46, MOTION_L_D_DL_3}, {47, MOTION_L_D_DL_23},
    {64, MOTION_R_D_L_1}, {65, MOTION_R_D_L_2}, {66, MOTION_R_D_L_3}, {67, MOTION_R_D_L_23},
    {68, MOTION_L_D_R_1}, {69, MOTION_L_D_R_2}, {70, MOTION_L_D_R_3}, {71, MOTION_L_D_R_23},
    {52, MOTION_CHARGE_L_R_1}, {53, MOTION_CHARGE_L_R_2},
    {54, MOTION_CHARGE_L_R_3}, {55, MOTION_CHARGE_L_R_23},
    {56, MOTION_CHARGE_R_L_1}, {57, MOTION_CHARGE_R_L_2},
    {58, MOTION_CHARGE_R_L_3}, {59, MOTION_CHARGE_R_L_23},
    {60, MOTION_CHARGE_D_U_1}, {61, MOTION_CHARGE_D_U_2},
    {62, MOTION_CHARGE_D_U_3}, {63, MOTION_CHARGE_D_U_23},
    {84, MOTION_D_DR_R_D_R_3}, {85, MOTION_D_DL_L_D_L_3},
    {82, MOTION_R_DR_D_L_R_3}, {83, MOTION_L_DL_D_R_L_3}};
// clang-format on

// Her owned slots: shot 0 the normals' arrow, 1 to 3 the specials' arrows, 4 the burst, 5 the
// spiral shot, 6 the maelstrom; effect 0 the spiral's charge (or the third partner attack's own
// effect), effect 1 the maelstrom's charge (or the caller's effect of that attack).
inline constexpr int OSWEN_NORMAL_ARROW_SLOT = 0;
inline constexpr int OSWEN_SPECIAL_ARROW_SLOT = 1;
inline constexpr int OSWEN_LAST_SPECIAL_ARROW_SLOT = 3;
inline constexpr int OSWEN_BURST_SLOT = 4;
inline constexpr int OSWEN_SPIRAL_SLOT = 5;
inline constexpr int OSWEN_MAELSTROM_SLOT = 6;
inline constexpr int OSWEN_SPIRAL_CHARGE_SLOT = 0;
inline constexpr int OSWEN_MAELSTROM_CHARGE_SLOT = 1;

// Shots and effects.
inline constexpr std::int32_t OSWEN_SHOT_FLAME = 17;     // SHOTID_ARROW01_FIRE
inline constexpr std::int32_t OSWEN_SHOT_ARROW = 18;     // SHOTID_ARROW01
inline constexpr std::int32_t OSWEN_SHOT_ARROW_2 = 20;   // SHOTID_ARROW02
inline constexpr std::int32_t OSWEN_SHOT_BURST = 23;     // SHOTID_ARROWBURST
inline constexpr std::int32_t OSWEN_SHOT_SPIRAL = 25;    // SHOTID_SPIRAL_BOWLER
inline constexpr std::int32_t OSWEN_SHOT_MAELSTROM = 26; // SHOTID_MAELSTROM
inline constexpr std::int32_t OSWEN_EFFECT_DUST = 31;
inline constexpr std::int32_t OSWEN_EFFECT_SUPPORT = 61;
inline constexpr std::int32_t OSWEN_EFFECT_CALLER_SUPPORT = 91;
inline constexpr std::int32_t OSWEN_EFFECT_MUZZLE = 125;
inline constexpr std::int32_t OSWEN_EFFECT_SPECIAL_MUZZLE = 129;
inline constexpr std::int32_t OSWEN_EFFECT_BURST_MUZZLE = 132;
inline constexpr std::int32_t OSWEN_EFFECT_CHARGE = 137;
inline constexpr std::int32_t OSWEN_SOUND_SUPPORT = 108;

// The attack record of a shot, in the order of its bytes: hitKind, hitStrength, hitLayers,
// hitStop, newAttack, the two reactions, the three knock speeds, the three stuns, the two
// angles, the two damages, gaugeGain, the word at byte 40, comboStartScale and hitType.
// hitAttribute, bytes 3 to 5 and hurtLayers are 0.
constexpr AttackRecord oswenAttack(std::uint8_t hitKind, std::uint8_t hitStrength,
                                   std::uint8_t hitLayers, std::uint8_t hitStop,
                                   std::uint8_t newAttack, std::uint8_t groundReaction,
                                   std::uint8_t airReaction, float groundKnock, float guardPush,
                                   float airKnock, std::int16_t groundStun, std::int16_t guardStun,
                                   std::int16_t airStun, std::int16_t angleA, std::int16_t angleB,
                                   std::int16_t damage, std::int16_t altDamage,
                                   std::int16_t gaugeGain, std::int16_t extra,
                                   std::uint8_t comboStartScale, std::uint8_t hitType) {
    AttackRecord r;
    r.hitKind = hitKind;
    r.hitStrength = hitStrength;
    r.hitLayers = hitLayers;
    r.hurtLayers = 0;
    r.hitStop = hitStop;
    r.newAttack = newAttack;
    r.groundReaction = groundReaction;
    r.airReaction = airReaction;
    r.groundKnockSpeed = groundKnock;
    r.guardPushSpeed = guardPush;
    r.airKnockSpeed = airKnock;
    r.groundStun = groundStun;
    r.guardStun = guardStun;
    r.airStun = airStun;
    r.angleA = angleA;
    r.angleB = angleB;
    r.damage = damage;
    r.altDamage = altDamage;
    r.gaugeGain = gaugeGain;
    r.extra = extra;
    r.comboStartScale = comboStartScale;
    r.hitType = hitType;
    return r;
}

// A shot record. The short ones leave the box count, range and reflectable to the routine.
constexpr FrameBox oswenBox(float cx, float cy, float hx, float hy) {
    return FrameBox{{cx, cy, 0.0f}, {hx, hy, 0.05f}};
}
template <std::size_t N>
constexpr ShotParamRecord oswenShot(const AttackRecord& attack, const FrameBox (&boxes)[N],
                                    std::uint16_t boxCount, float range, std::uint8_t reflectable) {
    ShotParamRecord record;
    record.attack = attack;
    record.boxCount = boxCount;
    for (std::size_t i = 0; i < N; ++i)
        record.boxes[i] = boxes[i];
    record.range = range;
    record.reflectable = reflectable;
    return record;
}
template <std::size_t N>
constexpr ShotParamRecord oswenShortShot(const AttackRecord& attack, const FrameBox (&boxes)[N]) {
    return oswenShot(attack, boxes, 0, 0.0f, 0);
}

inline constexpr FrameBox OSWEN_ARROW_BOX[] = {oswenBox(-0.25f, 0.0f, 0.15f, 0.06f)};
inline constexpr FrameBox OSWEN_FLAME_BOX[] = {oswenBox(0.4f, 0.0f, 0.4f, 0.2f)};
inline constexpr FrameBox OSWEN_A3_BOXES[] = {
    oswenBox(0.0f, -0.1f, 0.03f, 0.03f), oswenBox(-0.02f, -0.2f, 0.03f, 0.03f),
    oswenBox(-0.04f, -0.3f, 0.03f, 0.03f), oswenBox(-0.08f, -0.4f, 0.03f, 0.03f)};
inline constexpr FrameBox OSWEN_A4_BOXES[] = {
    oswenBox(0.0f, 0.1f, 0.2f, 0.2f), oswenBox(0.02f, 0.2f, 0.2f, 0.2f),
    oswenBox(0.04f, 0.3f, 0.2f, 0.2f), oswenBox(0.08f, 0.4f, 0.2f, 0.2f)};
inline constexpr FrameBox OSWEN_A7_BOXES[] = {
    oswenBox(-0.2f, 0.2f, 0.03f, 0.03f), oswenBox(-0.28f, 0.3f, 0.03f, 0.03f),
    oswenBox(-0.36f, 0.4f, 0.03f, 0.03f), oswenBox(-0.44f, 0.5f, 0.03f, 0.03f)};
inline constexpr FrameBox OSWEN_A8_BOXES[] = {
    oswenBox(0.2f, -0.2f, 0.2f, 0.2f), oswenBox(0.28f, -0.3f, 0.2f, 0.2f),
    oswenBox(0.36f, -0.4f, 0.2f, 0.2f), oswenBox(0.44f, -0.5f, 0.2f, 0.2f)};
inline constexpr FrameBox OSWEN_B3_BOXES[] = {oswenBox(-0.25f, 0.0f, 0.15f, 0.06f),
                                              FrameBox{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
inline constexpr FrameBox OSWEN_C0_BOXES[] = {
    oswenBox(-0.25f, -0.1f, 0.05f, 0.05f), oswenBox(-0.35f, -0.13f, 0.05f, 0.05f),
    oswenBox(-0.45f, -0.16f, 0.05f, 0.05f), oswenBox(-0.55f, -0.18f, 0.05f, 0.05f)};
inline constexpr FrameBox OSWEN_C1_BOXES[] = {
    oswenBox(-0.25f, -0.15f, 0.05f, 0.05f), oswenBox(-0.35f, -0.2f, 0.05f, 0.05f),
    oswenBox(-0.45f, -0.25f, 0.05f, 0.05f), oswenBox(-0.55f, -0.3f, 0.05f, 0.05f)};
inline constexpr FrameBox OSWEN_C2_BOXES[] = {
    oswenBox(-0.1f, -0.2f, 0.05f, 0.05f), oswenBox(-0.16f, -0.3f, 0.05f, 0.05f),
    oswenBox(-0.22f, -0.4f, 0.05f, 0.05f), oswenBox(-0.26f, -0.5f, 0.05f, 0.05f)};
inline constexpr FrameBox OSWEN_BURST_BOX[] = {oswenBox(0.0f, -0.6f, 0.05f, 0.3f)};
inline constexpr FrameBox OSWEN_SPIRAL_BOX[] = {oswenBox(-0.8f, -0.4f, 0.6f, 0.5f)};

// clang-format off
// The button-3 normals' arrows (shot 18) and flames (shot 17): standing, crouching, air, air down.
inline constexpr ShotParamRecord OSWEN_A1 = oswenShortShot(
    oswenAttack(1, 0, 1, 10, 1, 0, 0, 0.3f, 0.15f, 0.3f, 20, 18, 20, 90, 80, 900, 900, 100, 130, 80, 0),
    OSWEN_ARROW_BOX);
inline constexpr ShotParamRecord OSWEN_A2 = oswenShortShot(
    oswenAttack(1, 1, 1, 10, 1, 0, 0, 0.3f, 0.15f, 0.3f, 20, 18, 20, 90, 90, 900, 900, 100, 130, 80, 0),
    OSWEN_FLAME_BOX);
inline constexpr ShotParamRecord OSWEN_A3 = oswenShortShot(
    oswenAttack(1, 0, 1, 10, 1, 0, 0, 0.1f, 0.1f, 0.1f, 20, 18, 20, 60, 60, 900, 900, 40, 130, 80, 0),
    OSWEN_A3_BOXES);
inline constexpr ShotParamRecord OSWEN_A4 = oswenShortShot(
    oswenAttack(1, 1, 1, 10, 1, 0, 0, 0.1f, 0.1f, 0.1f, 20, 18, 20, 60, 60, 900, 900, 40, 130, 80, 0),
    OSWEN_A4_BOXES);
inline constexpr ShotParamRecord OSWEN_A5 = oswenShortShot(
    oswenAttack(1, 0, 1, 10, 1, 0, 0, 0.3f, 0.15f, 0.3f, 20, 18, 20, 90, 90, 900, 900, 100, 130, 80, 0),
    OSWEN_ARROW_BOX);
inline constexpr ShotParamRecord OSWEN_A6 = oswenShortShot(
    oswenAttack(1, 1, 1, 10, 1, 0, 0, 0.3f, 0.15f, 0.3f, 20, 18, 20, 90, 90, 900, 900, 100, 130, 80, 0),
    OSWEN_FLAME_BOX);
inline constexpr ShotParamRecord OSWEN_A7 = oswenShortShot(
    oswenAttack(1, 0, 1, 10, 1, 0, 0, 0.3f, 0.15f, 0.3f, 20, 18, 20, 90, 90, 900, 900, 100, 130, 80, 0),
    OSWEN_A7_BOXES);
inline constexpr ShotParamRecord OSWEN_A8 = oswenShortShot(
    oswenAttack(1, 1, 1, 10, 1, 0, 0, 0.3f, 0.15f, 0.3f, 20, 18, 20, 90, 90, 900, 900, 100, 130, 80, 0),
    OSWEN_A8_BOXES);
// The straight arrow by variant.
inline constexpr ShotParamRecord OSWEN_B[OSWEN_VARIANT_COUNT] = {
    oswenShot(oswenAttack(1, 1, 1, 10, 1, 0, 1, 0.6f, 0.48f, 0.8f, 18, 16, 18, 90, 80, 800, 800, 70, 200, 80, 1),
              OSWEN_ARROW_BOX, 1, 8.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 10, 1, 0, 1, 0.7f, 0.56f, 0.9f, 22, 20, 18, 90, 80, 900, 900, 70, 230, 80, 1),
              OSWEN_ARROW_BOX, 1, 8.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 10, 1, 0, 1, 0.7f, 0.56f, 0.9f, 22, 20, 18, 90, 80, 1000, 1000, 70, 230, 80, 1),
              OSWEN_ARROW_BOX, 1, 8.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 10, 1, 0, 1, 0.6f, 0.48f, 0.8f, 22, 20, 18, 90, 80, 350, 350, 30, 60, 80, 3),
              OSWEN_B3_BOXES, 2, 8.0f, 1)};
// The rising arrows: C0 to C2 by button, C3 to C5 the EX version's three.
inline constexpr ShotParamRecord OSWEN_C[6] = {
    oswenShot(oswenAttack(1, 1, 1, 8, 1, 1, 1, 0.4f, 0.32f, 0.4f, 24, 22, 18, 90, 75, 900, 900, 80, 230, 70, 1),
              OSWEN_C0_BOXES, 4, 6.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 8, 1, 1, 1, 0.4f, 0.32f, 0.4f, 24, 22, 18, 90, 60, 1000, 1000, 80, 230, 70, 1),
              OSWEN_C1_BOXES, 4, 6.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 8, 1, 1, 1, 0.8f, 0.64f, 0.8f, 24, 22, 18, 90, 30, 1100, 1100, 80, 230, 70, 1),
              OSWEN_C2_BOXES, 4, 6.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 8, 1, 1, 1, 0.4f, 0.32f, 0.4f, 24, 22, 18, 90, 75, 700, 700, 40, 230, 70, 3),
              OSWEN_C0_BOXES, 4, 6.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 8, 1, 1, 1, 0.4f, 0.32f, 0.4f, 24, 22, 18, 90, 60, 700, 700, 40, 230, 70, 3),
              OSWEN_C1_BOXES, 4, 6.0f, 1),
    oswenShot(oswenAttack(1, 1, 1, 8, 1, 1, 1, 0.8f, 0.64f, 0.8f, 24, 22, 18, 90, 30, 700, 700, 40, 230, 70, 3),
              OSWEN_C2_BOXES, 4, 6.0f, 1)};
// The burst: D0 by button, D1 the EX version.
inline constexpr ShotParamRecord OSWEN_D0 = oswenShot(
    oswenAttack(1, 1, 1, 8, 1, 0, 1, 0.1f, 0.1f, 0.6f, 28, 24, 18, 90, 0, 750, 750, 60, 200, 80, 1),
    OSWEN_BURST_BOX, 1, 12.0f, 1);
inline constexpr ShotParamRecord OSWEN_D1 = oswenShot(
    oswenAttack(1, 1, 1, 8, 1, 0, 1, 0.1f, 0.1f, 0.6f, 28, 24, 18, 90, 0, 750, 750, 60, 200, 80, 3),
    OSWEN_BURST_BOX, 1, 12.0f, 1);
// The second partner attack's burst and the spiral shot (super 197, partner attack 4).
inline constexpr ShotParamRecord OSWEN_E0 = oswenShortShot(
    oswenAttack(1, 1, 1, 8, 1, 0, 1, 0.1f, 0.1f, 0.6f, 28, 24, 18, 90, 0, 600, 600, 120, 0, 60, 1),
    OSWEN_BURST_BOX);
inline constexpr ShotParamRecord OSWEN_F0 = oswenShortShot(
    oswenAttack(1, 3, 1, 6, 1, 1, 1, 2.2f, 1.6f, 3.8f, 30, 26, 60, 90, 60, 2500, 2500, 200, 0, 60, 2),
    OSWEN_SPIRAL_BOX);
// clang-format on

// One shot of a normal: where its muzzle effect and the shot start (forward, up), the flight
// angle (also the effect's rotation), speed, range, record, box count and reflectable.
struct OswenNormalShot {
    std::int32_t shotId = 0;
    float effectForward = 0.0f;
    float effectUp = 0.0f;
    float shotForward = 0.0f;
    float shotUp = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    float range = 0.0f;
    const ShotParamRecord* record = nullptr;
    std::uint16_t boxCount = 0;
    std::uint8_t reflectable = 0;
};
// The arrow (while her last arrow is gone or off screen) and the flame of each button-3 normal.
struct OswenNormalShots {
    std::int32_t frame = 0;
    OswenNormalShot arrow;
    OswenNormalShot flame;
};
// clang-format off
inline constexpr OswenNormalShots OSWEN_33_SHOTS{10,
    {OSWEN_SHOT_ARROW, 0.4f, 1.15f, 0.7f, 1.15f, 0.0f, 0.05f, 2.6f, &OSWEN_A1, 1, 1},
    {OSWEN_SHOT_FLAME, 0.4f, 1.15f, 0.4f, 1.15f, 0.0f, 0.0f, 1.0f, &OSWEN_A2, 1, 0}};
inline constexpr OswenNormalShots OSWEN_46_SHOTS{34,
    {OSWEN_SHOT_ARROW, -0.1f, 1.3f, -0.1f, 1.2f, 80.0f, 0.08f, 3.0f, &OSWEN_A3, 4, 1},
    {OSWEN_SHOT_FLAME, -0.1f, 1.3f, -0.1f, 1.3f, 80.0f, 0.0f, 1.0f, &OSWEN_A4, 4, 0}};
inline constexpr OswenNormalShots OSWEN_66_SHOTS{14,
    {OSWEN_SHOT_ARROW, 0.25f, 0.4f, 0.3f, 0.3f, -50.0f, 0.08f, 3.0f, &OSWEN_A7, 4, 1},
    {OSWEN_SHOT_FLAME, 0.25f, 0.4f, 0.25f, 0.4f, -50.0f, 0.0f, 1.0f, &OSWEN_A8, 4, 1}};
inline constexpr OswenNormalShots OSWEN_58_SHOTS{16,
    {OSWEN_SHOT_ARROW, 0.25f, 1.2f, 0.35f, 1.2f, 0.0f, 0.05f, 2.8f, &OSWEN_A5, 1, 1},
    {OSWEN_SHOT_FLAME, 0.25f, 1.2f, 0.25f, 1.2f, 0.0f, 0.0f, 1.0f, &OSWEN_A6, 1, 0}};
// clang-format on
// After the air shots: 66 rises by 0.04; 58 drifts 0.01 backward and rises by 0.02.
inline constexpr float OSWEN_66_RISE = 0.04f;
inline constexpr float OSWEN_58_DRIFT_BACK = 0.01f;
inline constexpr float OSWEN_58_RISE = 0.02f;
inline constexpr std::int16_t OSWEN_AIR_LANDING_RECOVERY = 4;

// Forward + button 2 steps 0.2 over frames 14 to 19; down-forward + button 3 slides from 0.1 to
// a stop over frames 5 to 28 (the slowing is the start speed / 24), with the dust (0.2 backward,
// 0.1 down, scale 0.4) every fourth action frame.
inline constexpr float OSWEN_38_STEP = 0.2f / 6.0f;
inline constexpr std::int32_t OSWEN_38_FIRST_FRAME = 14;
inline constexpr std::int32_t OSWEN_38_LAST_FRAME = 19;
inline constexpr float OSWEN_SLIDE_SPEED = 0.1f;
inline constexpr float OSWEN_SLIDE_SLOWING_PARTS = 24.0f;
inline constexpr std::int32_t OSWEN_SLIDE_FIRST_FRAME = 5;
inline constexpr std::int32_t OSWEN_SLIDE_LAST_FRAME = 28;
inline constexpr std::int16_t OSWEN_SLIDE_DUST_EVERY = 4;
inline constexpr float OSWEN_SLIDE_DUST_BACK = 0.2f;
inline constexpr float OSWEN_SLIDE_DUST_DOWN = 0.1f;
inline constexpr float OSWEN_SLIDE_DUST_SCALE = 0.4f;

// The straight arrow by variant: firing frame, muzzle point (forward, up) and speed; the EX
// version fires twice (from the high point on frame 10, the low one on frame 34) with 2 hits.
struct OswenStraightShot {
    std::int32_t frame = 0;
    float forward = 0.0f;
    float up = 0.0f;
    float speed = 0.0f;
};
inline constexpr OswenStraightShot OSWEN_70_SHOTS[OSWEN_VARIANT_COUNT] = {{16, 0.19f, 0.7f, 0.08f},
                                                                          {16, 0.19f, 0.7f, 0.12f},
                                                                          {14, 0.6f, 1.15f, 0.14f},
                                                                          {10, 0.6f, 1.15f, 0.16f}};
inline constexpr OswenStraightShot OSWEN_73_SECOND_SHOT{34, 0.19f, 0.7f, 0.16f};
inline constexpr std::int32_t OSWEN_73_HITS = 2;

// The rising arrows by variant: firing frame, angle and muzzle point; the EX version fires
// angles 15, 30 and 45 from the first point.
struct OswenRisingShot {
    std::int32_t frame = 0;
    float angle = 0.0f;
    float forward = 0.0f;
    float up = 0.0f;
};
inline constexpr OswenRisingShot OSWEN_78_SHOTS[OSWEN_VARIANT_COUNT] = {{15, 15.0f, 0.14f, 1.2f},
                                                                        {13, 30.0f, 0.14f, 1.4f},
                                                                        {11, 60.0f, -0.1f, 1.6f},
                                                                        {11, 30.0f, 0.14f, 1.2f}};
inline constexpr float OSWEN_81_ANGLES[3] = {15.0f, 30.0f, 45.0f};
inline constexpr float OSWEN_RISING_SPEED = 0.08f;

// The burst: the hold count (up to 12; the request carries 3 × the count), the firing frame
// (11 for the EX version, else 17), the point 0.2 backward and 1.6 up, straight up at 0.18.
inline constexpr std::int32_t OSWEN_BURST_HOLD_LIMIT = 12;
inline constexpr std::int32_t OSWEN_BURST_PARAM_PER_HOLD = 3;
inline constexpr std::int32_t OSWEN_BURST_FRAME = 17;
inline constexpr std::int32_t OSWEN_BURST_EX_FRAME = 11;
inline constexpr float OSWEN_BURST_BACK = 0.2f;
inline constexpr float OSWEN_BURST_UP = 1.6f;
inline constexpr float OSWEN_BURST_ANGLE = 90.0f;
inline constexpr float OSWEN_BURST_SPEED = 0.18f;
inline constexpr float OSWEN_PARTNER_BURST_RANGE = 12.0f;
inline constexpr std::int32_t OSWEN_PARTNER_BURST_VARIANT = 3;

// The supers: the camera on her (60 frames, zoom 1.2 over 6 steps, 0.2 down), the freezes
// (54 and 70) and the super effect of 80; the spiral's charge on frame 15 (0.6 forward, 1.15
// up) and its shot on frame 62 (0.8 forward, 0.2 a frame, range 12), the call window 40; the
// maelstrom's start on frame 19, its charge and shot 0.2 backward and 1.6 up, the shot on
// frame 53, the call window 35; both charges fade over 30 frames once the shot is out.
inline constexpr UnitSuperCamera OSWEN_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
inline constexpr std::int32_t OSWEN_197_FREEZE = 54;
inline constexpr std::int32_t OSWEN_208_FREEZE = 70;
inline constexpr std::int32_t OSWEN_SUPER_EFFECT_FRAMES = 80;
inline constexpr std::int32_t OSWEN_SPIRAL_CHARGE_FRAME = 15;
inline constexpr Vec3 OSWEN_SPIRAL_CHARGE_POINT{0.6f, 1.15f, 0.0f};
inline constexpr std::int32_t OSWEN_SPIRAL_SHOT_FRAME = 62;
inline constexpr Vec3 OSWEN_SPIRAL_SHOT_POINT{0.8f, 1.15f, 0.0f};
inline constexpr float OSWEN_SPIRAL_SPEED = 0.2f;
inline constexpr float OSWEN_SPIRAL_RANGE = 12.0f;
inline constexpr std::int16_t OSWEN_197_MOVE_TIMER = 40;
inline constexpr std::int32_t OSWEN_208_START_FRAME = 19;
inline constexpr std::int32_t OSWEN_MAELSTROM_SHOT_FRAME = 53;
inline constexpr Vec3 OSWEN_MAELSTROM_POINT{-0.2f, 1.6f, 0.0f};
inline constexpr std::uint8_t OSWEN_MAELSTROM_HIT_TYPE = 2;
inline constexpr std::int16_t OSWEN_208_MOVE_TIMER = 35;
inline constexpr std::int32_t OSWEN_CHARGE_FADE_FRAMES = 30;
inline constexpr const float* OSWEN_SUPER_TRAIL = UNIT_SUPER_TRAIL_COLOUR;

// The partner's entry (modes 1 to 3): motion 740, a landing point offset from the caller by
// mode, 3.4 behind it and 2.0 up, reached in 16 frames.
inline constexpr std::uint16_t OSWEN_MOTION_PARTNER_ENTER = 740;
inline constexpr float OSWEN_ENTER_OFFSETS[4] = {0.0f, -0.5f, 0.3f, -0.5f};
inline constexpr float OSWEN_ENTER_BEHIND = 3.4f;
inline constexpr float OSWEN_ENTER_HEIGHT = 2.0f;
inline constexpr float OSWEN_ENTER_SPEED_SHARE = 0.0625f;
// The partner attacks' motions; the third's support lasts 120 frames and gives the caller 3 of
// gauge 1 a frame (not in the rescue's action 310).
inline constexpr std::uint16_t OSWEN_MOTION_PARTNER_1 = 7111;
inline constexpr std::uint16_t OSWEN_MOTION_PARTNER_2 = 7210;
inline constexpr std::uint16_t OSWEN_MOTION_PARTNER_3 = 7310;
inline constexpr std::uint16_t OSWEN_MOTION_PARTNER_3_SUPPORT = 7320;
inline constexpr std::uint16_t OSWEN_MOTION_PARTNER_3_END = 7330;
inline constexpr std::uint16_t OSWEN_ACTION_PARTNER_RESCUE = 310;
inline constexpr std::int32_t OSWEN_SUPPORT_FRAMES = 120;
inline constexpr std::int32_t OSWEN_SUPPORT_GAIN = 3;
inline constexpr std::uint8_t OSWEN_SUPPORT_STEP_RUNNING = 10;
inline constexpr std::uint8_t OSWEN_SUPPORT_STEP_ENDING = 20;
