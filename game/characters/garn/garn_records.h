// Garn's constant records: his commands and the order his special hook tries them in, the start
// table, the gains, the frame windows of his stances and slides, the double's schedules by kind,
// the supers' frames and the partner attacks' values.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_commands.h"
#include "game/characters/unit_support.h"

// Owned-shot slots: the dark double, the first super's tornado.
inline constexpr int GARN_DOUBLE_SLOT = 0;
inline constexpr int GARN_TORNADO_SLOT = 1;

// The command check's rows: the quarter circles both ways and the double quarter circles.
inline constexpr auto GARN_COMMAND_ROWS =
    unitCommandRows<UnitChargeSet::LONG, 8, 9, 10, 11, 16, 17, 18, 19, 84, 85>();

inline constexpr UnitCommandPair GARN_QCF1{8, 16};
inline constexpr UnitCommandPair GARN_QCF2{9, 17};
inline constexpr UnitCommandPair GARN_QCF3{10, 18};
inline constexpr UnitCommandPair GARN_QCF23{11, 19};
inline constexpr UnitCommandPair GARN_QCB1{16, 8};
inline constexpr UnitCommandPair GARN_QCB2{17, 9};
inline constexpr UnitCommandPair GARN_QCB3{18, 10};
inline constexpr UnitCommandPair GARN_QCB23{19, 11};
inline constexpr UnitCommandPair GARN_DQCF3{84, 85};
inline constexpr UnitCommandPair GARN_DQCB3{85, 84};

// The opponent's actions in which his quarter-circle-back family is refused.
inline constexpr std::uint16_t GARN_BLOCKING_ACTION_FIRST = 278;
inline constexpr std::uint16_t GARN_BLOCKING_ACTION_LAST = 279;

// The start table. A variant of GARN_KEEP_VARIANT leaves strengthVariant as it is (the
// follow-ups, so that those of the EX stance glow); flash: the white flash instead of the start
// effect; turns: toward a live opponent by x.
inline constexpr std::uint8_t GARN_KEEP_VARIANT = 0xff;
struct GarnStartRow {
    std::uint16_t action;
    std::uint16_t motion; // 0: given by the caller
    std::uint8_t variant;
    float riseSpeed;
    std::uint8_t counterBits;
    bool flash;
    bool turns;
};
inline constexpr std::uint8_t GARN_ATTACKING = 0x01;
inline constexpr std::uint8_t GARN_RECOVERY = 0x02;
inline constexpr std::uint8_t GARN_SUPER_BITS = GARN_RECOVERY | UNIT_COUNTER_SUPER_UNDER_WAY;
inline constexpr GarnStartRow GARN_START_70{70, 2010, 0, 0.0f, GARN_ATTACKING, false, false};
inline constexpr GarnStartRow GARN_START_78{78, 2110, 1, 0.15f, GARN_ATTACKING, false, false};
inline constexpr GarnStartRow GARN_START_87{87, 2330, 2, 0.0f, GARN_ATTACKING, false, false};
inline constexpr GarnStartRow GARN_START_71{71, 2330, UNIT_EX_VARIANT, 0.0f, 0, false, true};
inline constexpr GarnStartRow GARN_START_72{72,   2020, GARN_KEEP_VARIANT, 0.0f, GARN_ATTACKING,
                                            true, false};
inline constexpr GarnStartRow GARN_START_73{73,   2120, GARN_KEEP_VARIANT, 0.0f, GARN_ATTACKING,
                                            true, false};
inline constexpr GarnStartRow GARN_START_74{74,   2220, GARN_KEEP_VARIANT, 0.0f, GARN_ATTACKING,
                                            true, false};
inline constexpr GarnStartRow GARN_START_75{75, 2030, GARN_KEEP_VARIANT, 0.0f, 0, true, false};
inline constexpr GarnStartRow GARN_START_76{76, 2130, GARN_KEEP_VARIANT, 0.0f, 0, true, false};
inline constexpr GarnStartRow GARN_START_77{77,   2230, GARN_KEEP_VARIANT, 0.0f, GARN_ATTACKING,
                                            true, false};
inline constexpr GarnStartRow GARN_START_95{95, 0, 0, 0.0f, GARN_ATTACKING, false, false};
// The supers' starts: 197 and 208 spend 1000 and turn; 199 and 210 close 198 and 209.
struct GarnSuperStartRow {
    std::uint16_t action;
    std::uint16_t motion;
    std::uint8_t counterBits;
    bool paysAndTurns;
};
inline constexpr GarnSuperStartRow GARN_START_197{197, 3010, UNIT_COUNTER_SUPER_UNDER_WAY, true};
inline constexpr GarnSuperStartRow GARN_START_198{198, 3020, GARN_SUPER_BITS, false};
inline constexpr GarnSuperStartRow GARN_START_199{199, 3030, GARN_SUPER_BITS, false};
inline constexpr GarnSuperStartRow GARN_START_208{208, 3110, GARN_SUPER_BITS, true};
inline constexpr GarnSuperStartRow GARN_START_209{209, 3120, GARN_SUPER_BITS, false};
inline constexpr GarnSuperStartRow GARN_START_210{210, 3130, GARN_SUPER_BITS, false};

// The specials in the order the hook tries them. The quarter-circle-back rows summon the
// double (95) with their motion and strength.
enum class GarnSpecial : std::uint8_t { EX_STANCE, STANCE, LUNGE, PLAIN, DOUBLE };
struct GarnSpecialRow {
    UnitCommandPair command;
    GarnSpecial move;
    std::uint16_t motion;
    std::uint8_t variant;
    bool backFamily;
};
inline constexpr auto GARN_SPECIAL_ROWS = std::to_array<GarnSpecialRow>({
    {GARN_QCF23, GarnSpecial::EX_STANCE, 2330, UNIT_EX_VARIANT, false},
    {GARN_QCF3, GarnSpecial::STANCE, 2330, 2, false},
    {GARN_QCF2, GarnSpecial::LUNGE, 2110, 1, false},
    {GARN_QCF1, GarnSpecial::PLAIN, 2010, 0, false},
    {GARN_QCB23, GarnSpecial::DOUBLE, 2320, UNIT_EX_VARIANT, true},
    {GARN_QCB3, GarnSpecial::DOUBLE, 2310, 2, true},
    {GARN_QCB2, GarnSpecial::DOUBLE, 2310, 1, true},
    {GARN_QCB1, GarnSpecial::DOUBLE, 2310, 0, true},
});
// The rows input style 1's button-3 shortcuts stand in for: down, forward, back.
inline constexpr int GARN_SIMPLE_DOWN_ROW = 5;    // QCB3
inline constexpr int GARN_SIMPLE_FORWARD_ROW = 3; // QCF1
inline constexpr int GARN_SIMPLE_BACK_ROW = 1;    // QCF3
// The gains of the specials' starts (the EX ones pay instead).
inline constexpr auto GARN_SPECIAL_GAINS = std::to_array<GaugeGainRow>({
    {87, 10},
    {78, 35},
    {70, 35},
    {95, 25},
});

// A stance's follow-ups by button, tried in this order (button 3, 2, 1), with the heavy stance's
// gains; the EX stance's follow-ups gain nothing.
struct GarnFollowUp {
    std::uint32_t button;
    const GarnStartRow* start;
    std::int32_t heavyGain;
};
inline constexpr std::uint32_t GARN_BUTTON_1 = 1;
inline constexpr std::uint32_t GARN_BUTTON_2 = 2;
inline constexpr std::uint32_t GARN_BUTTON_3 = 4;
inline constexpr std::array<GarnFollowUp, 3> GARN_EARLY_FOLLOW_UPS = {{
    {GARN_BUTTON_3, &GARN_START_74, 45},
    {GARN_BUTTON_2, &GARN_START_73, 15},
    {GARN_BUTTON_1, &GARN_START_72, 15},
}};
inline constexpr std::array<GarnFollowUp, 3> GARN_LATE_FOLLOW_UPS = {{
    {GARN_BUTTON_3, &GARN_START_77, 0},
    {GARN_BUTTON_2, &GARN_START_76, 0},
    {GARN_BUTTON_1, &GARN_START_75, 0},
}};
// The stances' action-frame windows: the heavy stance from 10; the EX stance's early
// follow-ups and dash cancels from 2, its late follow-ups 30 to 39, its bright glow 35 to 44.
inline constexpr std::int16_t GARN_HEAVY_STANCE_FROM = 10;
inline constexpr std::int16_t GARN_EX_STANCE_FROM = 2;
inline constexpr std::int16_t GARN_EX_LATE_FIRST = 30;
inline constexpr std::int16_t GARN_EX_LATE_LAST = 39;
inline constexpr std::int16_t GARN_EX_GLOW_FIRST = 35;
inline constexpr std::int16_t GARN_EX_GLOW_LAST = 44;
inline constexpr std::int32_t GARN_GLOW_PLAIN = 1;
inline constexpr std::int32_t GARN_GLOW_BRIGHT = 2;
inline constexpr int GARN_COMMON_DASH_L = 0;
inline constexpr int GARN_COMMON_DASH_R = 1;
// The follow-ups' white flash.
inline constexpr std::int16_t GARN_FLASH_FRAMES = 8;

// The sliding follow-ups (and the second partner attack): the starting speed forward, the brake,
// and the motion-frame window in which they move.
struct GarnSlide {
    float speed;
    float brake;
    std::uint16_t first;
    std::uint16_t last;
};
inline constexpr GarnSlide GARN_SLIDE_74{0.38f, 0.076f, 17, 34};
inline constexpr GarnSlide GARN_SLIDE_77{0.38f, 0.038f, 7, 24};
inline constexpr GarnSlide GARN_SLIDE_PARTNER_2{0.38f, 0.076f, 28, 45};
inline constexpr std::int32_t GARN_EFFECT_DASH_GROUND = 56;
inline constexpr std::int32_t GARN_EFFECT_DASH = 54;
inline constexpr Vec3 GARN_DASH_GROUND_OFFSET{0.5f, -0.1f, 0.0f};
inline constexpr float GARN_DASH_BEHIND = 0.18f;
inline constexpr float GARN_DASH_RISE = 0.8f;
// The brake's word (actionWords[3], unit word 0).
inline constexpr int GARN_BRAKE_WORD = 0;

// The lunge: its dust on action frame 10, its steps forward on 10 to 13.
inline constexpr std::int16_t GARN_LUNGE_FIRST = 10;
inline constexpr std::int16_t GARN_LUNGE_LAST = 13;
inline constexpr float GARN_LUNGE_STEP = 0.2f;

// The summons: the EX double on motion frame 16 beside the opponent, the others on 13 behind him.
inline constexpr std::uint16_t GARN_SUMMON_EX_FRAME = 16;
inline constexpr std::uint16_t GARN_SUMMON_FRAME = 13;
inline constexpr float GARN_SUMMON_EX_BESIDE = 0.5f;
inline constexpr float GARN_SUMMON_BEHIND = 0.5f;
inline constexpr std::int32_t GARN_SHOT_DOUBLE_LIGHT = 42;
inline constexpr std::int32_t GARN_SHOT_DOUBLE_EX = 45;
inline constexpr std::int32_t GARN_DOUBLE_SUMMONED = 1;
inline constexpr std::int32_t GARN_DOUBLE_OF_SUPER = 0;

// The dark double: its shot words, states and schedules by kind (0 to 2 the quarter circle
// back's strengths, 3 the EX one, 4 the second super's).
inline constexpr std::int32_t GARN_DOUBLE_FACING = 0;
inline constexpr std::int32_t GARN_DOUBLE_KIND = 1;
inline constexpr std::int32_t GARN_DOUBLE_FADE_BEGAN = 3;
inline constexpr std::uint8_t GARN_DOUBLE_NORMAL = 0;
inline constexpr std::uint8_t GARN_DOUBLE_FADING = 1;
inline constexpr std::uint16_t GARN_OWNER_HIT_FIRST = 272;
inline constexpr std::uint16_t GARN_OWNER_HIT_LAST = 304;
struct GarnDoubleSchedule {
    float jump;                // forward at age 0 (kinds 0 to 2)
    std::int16_t cancelBefore; // the owner's hit cancels it while its age is below
    std::int16_t fadeFrom;     // its own fade-out
};
inline constexpr std::array<GarnDoubleSchedule, 5> GARN_DOUBLE_SCHEDULES = {{
    {0.5f, 67, 67},
    {1.75f, 67, 67},
    {3.0f, 67, 67},
    {0.0f, 42, 42},
    {0.0f, 40, 132},
}};
inline constexpr std::int16_t GARN_DOUBLE_EX_KIND = 3;
inline constexpr std::int16_t GARN_DOUBLE_SUPER_KIND = 4;
inline constexpr std::int16_t GARN_DOUBLE_FADE_IN_END = 10;
inline constexpr float GARN_DOUBLE_FADE_IN_STEP = 0.2f;
inline constexpr float GARN_DOUBLE_FADE_STEP = 0.1f;
inline constexpr std::int16_t GARN_DOUBLE_FADE_FRAMES = 10;
inline constexpr float GARN_DOUBLE_GLIDE = 0.05f;
inline constexpr float GARN_DOUBLE_GLIDE_LOSS = 0.001f;
inline constexpr float GARN_DOUBLE_EX_DRIFT = 0.001f;
inline constexpr std::int16_t GARN_DOUBLE_ATTACK_AGE = 28;
inline constexpr std::int16_t GARN_DOUBLE_EX_IN_AGE = 1;
inline constexpr std::int16_t GARN_DOUBLE_EX_LOOP_AGE = 13;
inline constexpr std::int16_t GARN_DOUBLE_FLICKER_EVERY = 4;
inline constexpr float GARN_DOUBLE_FLICKER_COLOUR[4] = {0.1f, 0.1f, 1.0f, 1.0f};
inline constexpr std::int32_t GARN_DOUBLE_BLEND_PLAIN = 0;
inline constexpr std::int32_t GARN_DOUBLE_BLEND_UNCHANGED = 2;
inline constexpr std::int32_t GARN_EFFECT_DOUBLE_IN = 104;
inline constexpr std::int32_t GARN_EFFECT_DOUBLE_ATTACK = 105;
inline constexpr std::int32_t GARN_EFFECT_DOUBLE_LOOP = 106;
inline constexpr float GARN_DOUBLE_EFFECT_RISE = 1.0f;

// The supers: the camera, the freezes and the super effects' lengths, the 60-frame held pose,
// the tornado and the finishing animation.
inline constexpr UnitSuperCamera GARN_SUPER_CAMERA{Vec3{0.0f, -0.2f, 0.0f}, 1.2f, 6, 60};
inline constexpr std::int32_t GARN_TORNADO_FREEZE = 118;
inline constexpr std::int32_t GARN_TORNADO_EFFECT_FRAMES = 118;
inline constexpr std::int32_t GARN_DOUBLE_FREEZE = 86;
inline constexpr std::int32_t GARN_DOUBLE_EFFECT_FRAMES = 60;
inline constexpr std::uint8_t GARN_SUPER_STEP_OPEN = 0;
inline constexpr std::uint8_t GARN_SUPER_STEP_POSE = 1;
inline constexpr std::int16_t GARN_SUPER_POSE_FRAMES = 60;
inline constexpr std::int16_t GARN_TORNADO_FRAME = 22;
inline constexpr std::int16_t GARN_TORNADO_SHAKE_FRAME = 37;
inline constexpr std::int32_t GARN_SHOT_TORNADO = 32;
inline constexpr Vec3 GARN_TORNADO_OFFSET{1.5f, -0.5f, 0.0f};
inline constexpr float GARN_TORNADO_SCALE = 3.0f;
inline constexpr std::int32_t GARN_CAPTURE_SLOTS = 4;
inline constexpr float GARN_SHAKE_AMPLITUDE = 0.1f;
inline constexpr float GARN_SHAKE_DECAY = 1.0f / 1200.0f;
inline constexpr std::int32_t GARN_SE_TORNADO = 127;
inline constexpr std::int16_t GARN_SUPER_DOUBLE_FRAME = 25;
inline constexpr Vec3 GARN_SUPER_DOUBLE_OFFSET{-0.6f, 0.2f, 0.0f};
inline constexpr std::int16_t GARN_FINISH_FRAME = 10;
inline constexpr std::int32_t GARN_SHOT_FINISH = 30;
inline constexpr Vec3 GARN_FINISH_OFFSET{2.0f, -0.2f, 0.0f};
inline constexpr float GARN_FINISH_SCALE = 4.0f;

// The partner attacks and entries.
inline constexpr std::uint16_t GARN_MOTION_PARTNER_2 = 7210;
inline constexpr std::uint16_t GARN_MOTION_TORNADO = 3020;
inline constexpr std::uint16_t GARN_MOTION_TORNADO_END = 3030;
inline constexpr std::int32_t GARN_VOICE_SUPER = 112;
inline constexpr std::int32_t GARN_VOICE_TORNADO = 97;
inline constexpr std::uint16_t GARN_MOTION_ENTER = 740;
inline constexpr float GARN_ENTER_BEHIND_CALLER = 0.8f;
inline constexpr float GARN_ENTER_START_BACK = 3.4f;
inline constexpr float GARN_ENTER_START_HEIGHT = 2.0f;
inline constexpr float GARN_ENTER_FRAMES = 16.0f;
inline constexpr float GARN_ENTER_BESIDE = 3.5f;
inline constexpr float GARN_ENTER_BESIDE_HEIGHT = 1.8f;
inline constexpr Vec3 GARN_ENTER_BESIDE_SPEED{0.14f, -0.1f, 0.0f};

// His preload: the finishing animation (25), then the black double (21).
inline constexpr std::int32_t GARN_PRELOAD_ASSETS[] = {25, 21};
