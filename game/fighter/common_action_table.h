// The common action set as data: every common action id with the motion its enter operation
// sets, its role and the case of the common dispatcher that runs it each step; and the table
// of the dispatcher's case handlers.
#pragma once

#include <cstdint>

class LCharacter;

// The cases of LCharacter::updateCommonAction. NONE does nothing; the others are the handlers
// of the common actions and the small built-in cases (facing then crouching or standing, the
// timed parry steps, the partner attacks, the end state).
enum class CommonActionCase : std::uint8_t {
    NONE,
    UPDATE_STAND,
    UPDATE_WALK_FORWARD,
    UPDATE_WALK_BACK,
    UPDATE_FORWARD_DASH,
    FACE_THEN_CROUCH,
    FACE_THEN_STAND,
    UPDATE_BACK_DASH,
    UPDATE_JUMP_START,
    UPDATE_JUMP,
    UPDATE_LANDING,
    UPDATE_LANDING_WITH_RECOVERY,
    UPDATE_AIR_ACTION_15,
    UPDATE_AIR_DASH_FORWARD,
    UPDATE_AIR_DASH_BACK,
    UPDATE_FALL_WITH_RECOVERY,
    UPDATE_ESCAPE_HOP,
    STAND_AT_END,
    UPDATE_NORMAL_32,
    UPDATE_NORMAL_33,
    UPDATE_CHARGE_ATTACK,
    CROUCH_AT_END,
    UPDATE_AIR_ATTACK,
    UPDATE_AIR_ATTACK_59,
    UPDATE_GAUGE_BURST,
    UPDATE_GAUGE_ATTACK,
    UPDATE_GRAB,
    UPDATE_STAND_GUARD,
    UPDATE_STAND_GUARD_HOLD,
    UPDATE_CROUCH_GUARD,
    UPDATE_CROUCH_GUARD_HOLD,
    UPDATE_AIR_GUARD,
    PARRY_STANCE_TIMED,
    PARRY_SECOND_TIMED,
    UPDATE_CROUCH_PARRY,
    UPDATE_GUARD_STUN,
    UPDATE_PARRY_END,
    UPDATE_CHARGE,
    UPDATE_ACTION_273,
    UPDATE_ACTION_274,
    UPDATE_ACTION_275,
    UPDATE_ACTION_276,
    UPDATE_ACTION_278,
    UPDATE_ACTION_279,
    UPDATE_ACTION_282,
    UPDATE_ACTION_283,
    UPDATE_ACTION_284,
    UPDATE_ACTION_285,
    UPDATE_ACTION_287,
    UPDATE_ACTION_288,
    UPDATE_ACTION_289,
    UPDATE_ACTION_290,
    UPDATE_ACTION_292,
    UPDATE_DOWN,
    UPDATE_BOUNCE,
    UPDATE_GET_UP,
    UPDATE_HELD,
    UPDATE_ACTION_302,
    UPDATE_ACTION_303,
    END_STATE,
    UPDATE_PARTNER_ARRIVE,
    PARTNER_ATTACK_1,
    PARTNER_ATTACK_2,
    PARTNER_ATTACK_3,
    PARTNER_ATTACK_4,
    UPDATE_PARTNER_LEAVE,
    UPDATE_PARTNER_EXIT,
    UPDATE_INTRO_POSE,
    KEEP_MOTION,
    UPDATE_PREVIEW_MOTION,
    COUNT
};
constexpr int COMMON_ACTION_CASE_COUNT = static_cast<int>(CommonActionCase::COUNT);

// The highest common action id; the dispatcher does nothing for 0 and every id above it.
constexpr std::uint16_t LAST_COMMON_ACTION = 321;
// The motion column of an action whose motion the caller or the character unit gives.
constexpr std::uint16_t MOTION_GIVEN = 0;

// One row: the ids firstId to lastId share it. motion is the first motion the enter operation
// sets (MOTION_GIVEN where the caller chooses); the table lists the alternatives in role.
struct CommonActionRow {
    std::uint16_t firstId;
    std::uint16_t lastId;
    std::uint16_t motion;
    const char* role;
    CommonActionCase handler;
};

// The rows in id order.
extern const CommonActionRow COMMON_ACTION_ROWS[];
extern const int COMMON_ACTION_ROW_COUNT;

// The row of a common action id; null for ids the table does not list (8, 20 to 30, 70 to
// 251 and the others the character units use).
const CommonActionRow* commonActionRow(std::uint16_t actionId);
// The dispatcher's case of an id through its 321-entry byte table; NONE outside 1..321.
CommonActionCase commonActionCase(std::uint16_t actionId);

// What runs for a case each step. The defaults are the common handlers; a test may put a
// recorder in a case's place (null puts the default back). Answers the handler it replaced.
using CommonActionHandler = void (*)(LCharacter& fighter);
CommonActionHandler commonActionHandler(CommonActionCase handlerCase);
CommonActionHandler replaceCommonActionHandler(CommonActionCase handlerCase,
                                               CommonActionHandler handler);

// An enter operation whose action is not built yet: the action begins with the row's motion.
void beginCommonAction(LCharacter& fighter, std::uint16_t actionId);
