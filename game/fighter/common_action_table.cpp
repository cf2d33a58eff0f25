// The common action table, the dispatcher's byte table built from it, and the case handlers.
#include "game/fighter/common_action_table.h"

#include <array>

#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"

namespace {

using C = CommonActionCase;

} // namespace

// Each range is inclusive and the ranges do not overlap. That matters because commonActionRow
// takes the first row that matches, while buildCaseTable lets the last row written win, so an id
// in two rows could get the motion of one and the handler of the other. Ids must stay within 1 to
// LAST_COMMON_ACTION, since the byte table is sized by that constant and filled without a bounds
// check. Ids in the gaps, such as 8 or 295, have no row and run no common handler.
const CommonActionRow COMMON_ACTION_ROWS[] = {
    {1, 1, 110, "stand (720 partner)", C::UPDATE_STAND},
    {2, 2, 320, "walk forward", C::UPDATE_WALK_FORWARD},
    {3, 3, 420, "walk back", C::UPDATE_WALK_BACK},
    {4, 4, 520, "forward dash (520 or 510)", C::UPDATE_FORWARD_DASH},
    {5, 5, 210, "crouch down", C::FACE_THEN_CROUCH},
    {6, 6, 220, "crouching", C::UPDATE_STAND},
    {7, 7, 230, "stand up", C::FACE_THEN_STAND},
    {9, 9, 620, "back dash", C::UPDATE_BACK_DASH},
    {10, 10, 620, "short hop back", C::UPDATE_BACK_DASH},
    {11, 11, 710, "jump start", C::UPDATE_JUMP_START},
    {12, 12, 720, "jump, fall (720, 730, 740)", C::UPDATE_JUMP},
    {13, 13, 750, "landing", C::UPDATE_LANDING},
    {14, 14, 750, "landing with recovery", C::UPDATE_LANDING_WITH_RECOVERY},
    {15, 15, 720, "second jump (720 or 740)", C::UPDATE_AIR_ACTION_15},
    {16, 16, 960, "air dash forward (960, 961)", C::UPDATE_AIR_DASH_FORWARD},
    {17, 17, 970, "air dash back", C::UPDATE_AIR_DASH_BACK},
    {18, 18, 740, "fall with recovery", C::UPDATE_FALL_WITH_RECOVERY},
    {19, 19, 620, "gauge escape hop (620, 630, 640)", C::UPDATE_ESCAPE_HOP},
    {31, 31, 1010, "standing normal attack 1", C::STAND_AT_END},
    {32, 32, 1020, "standing normal attack 2", C::UPDATE_NORMAL_32},
    {33, 33, 1030, "standing normal attack 3", C::UPDATE_NORMAL_33},
    {34, 34, 1425, "charged attack (1425, 1427)", C::UPDATE_CHARGE_ATTACK},
    {35, 43, MOTION_GIVEN, "standing attacks", C::STAND_AT_END},
    {44, 44, 1110, "crouching normal attack 1", C::CROUCH_AT_END},
    {45, 45, 1120, "crouching normal attack 2", C::CROUCH_AT_END},
    {46, 46, MOTION_GIVEN, "crouching normal attack 3", C::CROUCH_AT_END},
    {47, 55, MOTION_GIVEN, "crouching attacks", C::CROUCH_AT_END},
    {56, 58, MOTION_GIVEN, "air attacks", C::UPDATE_AIR_ATTACK},
    {59, 59, MOTION_GIVEN, "air attack with launch", C::UPDATE_AIR_ATTACK_59},
    {60, 68, MOTION_GIVEN, "air attacks", C::UPDATE_AIR_ATTACK},
    {69, 69, 1410, "gauge burst (forward push)", C::UPDATE_GAUGE_BURST},
    {252, 252, 6410, "common gauge attack", C::UPDATE_GAUGE_ATTACK},
    {254, 254, 1510, "grab (1510, 1520, 1530)", C::UPDATE_GRAB},
    {256, 256, 4010, "standing guard", C::UPDATE_STAND_GUARD},
    {257, 257, 4020, "standing guard hold", C::UPDATE_STAND_GUARD_HOLD},
    {258, 258, 4040, "standing guard end", C::FACE_THEN_STAND},
    {259, 259, 4110, "crouching guard", C::UPDATE_CROUCH_GUARD},
    {260, 260, 4120, "crouching guard hold", C::UPDATE_CROUCH_GUARD_HOLD},
    {261, 261, 4140, "crouching guard end", C::FACE_THEN_CROUCH},
    {263, 263, 4220, "air guard", C::UPDATE_AIR_GUARD},
    {265, 265, 4310, "parry stance", C::PARRY_STANCE_TIMED},
    {266, 266, 4320, "parry stance, second part", C::PARRY_SECOND_TIMED},
    {267, 267, MOTION_GIVEN, "crouching parry stance", C::UPDATE_CROUCH_PARRY},
    {268, 268, 4420, "crouching parry, second part", C::PARRY_SECOND_TIMED},
    {269, 269, 4030, "guard stun (4030, 4035, 4130, 4135, 4230)", C::UPDATE_GUARD_STUN},
    {270, 270, 4340, "parry end (4340, 4440)", C::UPDATE_PARRY_END},
    {271, 271, 1420, "charge", C::UPDATE_CHARGE},
    {273, 273, 5010, "ground knock-back (5010 or 5210)", C::UPDATE_ACTION_273},
    {274, 274, 5020, "ground knock-back recovery (5020, 5120, 5220)", C::UPDATE_ACTION_274},
    {275, 275, 5310, "crouching knock-back", C::UPDATE_ACTION_275},
    {276, 276, 5320, "crouching knock-back recovery", C::UPDATE_ACTION_276},
    {278, 278, 5010, "stagger with effect", C::UPDATE_ACTION_278},
    {279, 279, 5010, "stagger with effect", C::UPDATE_ACTION_279},
    {282, 282, 5010, "timed stun", C::UPDATE_ACTION_282},
    {283, 283, 5510, "timed stun to down", C::UPDATE_ACTION_283},
    {284, 284, 5610, "fall to down", C::UPDATE_ACTION_284},
    {285, 285, MOTION_GIVEN, "fall to down", C::UPDATE_ACTION_285},
    {287, 287, 5710, "pushed-away fall", C::UPDATE_ACTION_287},
    {288, 288, 5710, "pushed-away fall", C::UPDATE_ACTION_288},
    {289, 289, 5810, "airborne knock-back (5810, 5820)", C::UPDATE_ACTION_289},
    {290, 290, 5810, "airborne knock-back with down delay (5810, 5820)", C::UPDATE_ACTION_290},
    {291, 291, 5810, "airborne knock-back (5810, 5820)", C::UPDATE_ACTION_289},
    {292, 293, 5810, "airborne knock-back with bounce (5810, 5820, 5830, 5010)",
     C::UPDATE_ACTION_292},
    {294, 294, 5830, "lying down (5830, 5860, 5870)", C::UPDATE_DOWN},
    {296, 296, 5820, "bounce", C::UPDATE_BOUNCE},
    {297, 297, 5850, "get up (5850, 5880)", C::UPDATE_GET_UP},
    {299, 300, MOTION_GIVEN, "held by a throw", C::UPDATE_HELD},
    {302, 302, MOTION_GIVEN, "airborne tumble", C::UPDATE_ACTION_302},
    {303, 303, MOTION_GIVEN, "scripted hit pose", C::UPDATE_ACTION_303},
    {304, 304, 5840, "out of play, end state (5840, 5870)", C::END_STATE},
    {305, 306, MOTION_GIVEN, "partner arriving", C::UPDATE_PARTNER_ARRIVE},
    {307, 307, MOTION_GIVEN, "partner attack 1", C::PARTNER_ATTACK_1},
    {308, 308, MOTION_GIVEN, "partner attack 2", C::PARTNER_ATTACK_2},
    {309, 310, MOTION_GIVEN, "partner attack 3", C::PARTNER_ATTACK_3},
    {311, 311, MOTION_GIVEN, "partner attack 4", C::PARTNER_ATTACK_4},
    {313, 313, MOTION_GIVEN, "partner leaving", C::UPDATE_PARTNER_LEAVE},
    {314, 314, 7030, "partner exit jump", C::UPDATE_PARTNER_EXIT},
    {315, 316, 6020, "talking pose", C::STAND_AT_END},
    {317, 317, 6110, "battle intro pose", C::UPDATE_INTRO_POSE},
    {318, 318, 6210, "dialogue pose", C::KEEP_MOTION},
    {319, 319, MOTION_GIVEN, "dialogue pose", C::KEEP_MOTION},
    {320, 320, MOTION_GIVEN, "scripted motion", C::STAND_AT_END},
    {321, 321, MOTION_GIVEN, "preview motion", C::UPDATE_PREVIEW_MOTION},
};
// The count is taken here because the header declares the array without a size, so sizeof cannot
// be applied to it from other units.
const int COMMON_ACTION_ROW_COUNT = sizeof COMMON_ACTION_ROWS / sizeof COMMON_ACTION_ROWS[0];

namespace {

// The dispatcher's byte table: entry actionId - 1 names the case of actionId.
struct CaseTable {
    // The braces zero every entry, and zero is CommonActionCase::NONE, so an id that no row covers
    // does nothing. This relies on NONE staying the first enumerator.
    std::array<std::uint8_t, LAST_COMMON_ACTION> cases{};
};

// Spreads the row ranges into one byte per id, so the dispatcher can index instead of searching.
// The row for 35 to 43, for example, writes STAND_AT_END into entries 34 to 42. The cast to a byte
// loses nothing because the enum's underlying type is already std::uint8_t.
CaseTable buildCaseTable() {
    CaseTable table;
    for (const CommonActionRow& row : COMMON_ACTION_ROWS)
        for (int id = row.firstId; id <= row.lastId; ++id)
            table.cases[static_cast<std::size_t>(id - 1)] = static_cast<std::uint8_t>(row.handler);
    return table;
}

// The table is built on the first call and shared by all later ones. It is const and derived only
// from the rows, so replacing a handler does not affect it: replacement happens one level later,
// from case to function.
const CaseTable& caseTable() {
    static const CaseTable table = buildCaseTable();
    return table;
}

// Stands in for NONE and for invalid cases, so that callers of commonActionHandler can call the
// result without testing for null.
void noCommonHandler(LCharacter&) {}

// Indexed by the numeric value of CommonActionCase, so the order here must match the enum exactly.
// A new case needs its handler at the same position. If an entry were left out, the later handlers
// would move up to the wrong cases and the last slot would become null without a compile error.
constexpr CommonActionHandler DEFAULT_HANDLERS[COMMON_ACTION_CASE_COUNT] = {
    &noCommonHandler,
    &updateStand,
    &updateWalkForward,
    &updateWalkBack,
    &updateForwardDash,
    &faceThenCrouchAtEnd,
    &faceThenStandAtEnd,
    &updateBackDash,
    &updateJumpStart,
    &updateJump,
    &updateLanding,
    &updateLandingWithRecovery,
    &updateAirAction15,
    &updateAirDashForward,
    &updateAirDashBack,
    &updateFallWithRecovery,
    &updateEscapeHop,
    &standAtMotionEnd,
    &updateNormal32,
    &updateNormal33,
    &updateChargeAttack,
    &crouchAtMotionEnd,
    &updateAirAttack,
    &updateAirAttack59,
    &updateGaugeBurst,
    &updateGaugeAttack,
    &updateGrab,
    &updateStandGuard,
    &updateStandGuardHold,
    &updateCrouchGuard,
    &updateCrouchGuardHold,
    &updateAirGuard,
    &parryStanceAfterMinimum,
    &parrySecondAfterMinimum,
    &updateCrouchParry,
    &updateGuardStun,
    &updateParryEnd,
    &updateCharge,
    &updateAction273,
    &updateAction274,
    &updateAction275,
    &updateAction276,
    &updateAction278,
    &updateAction279,
    &updateAction282,
    &updateAction283,
    &updateAction284,
    &updateAction285,
    &updateAction287,
    &updateAction288,
    &updateAction289,
    &updateAction290,
    &updateAction292,
    &updateDown,
    &updateBounce,
    &updateGetUp,
    &updateHeld,
    &updateAction302,
    &updateAction303,
    &endStateUpdate,
    &updatePartnerArrive,
    &partnerAttack1Update,
    &partnerAttack2Update,
    &partnerAttack3Update,
    &partnerAttack4Update,
    &updatePartnerLeave,
    &updatePartnerExit,
    &updateIntroPose,
    &keepMotionRunning,
    &updatePreviewMotion,
};

// Replacements by case, consulted before the defaults. A null slot means the default applies,
// which is the state at start-up. The array is shared, so a replacement acts on all fighters whose
// action maps to that case.
CommonActionHandler g_handlers[COMMON_ACTION_CASE_COUNT] = {};

// Only the upper bound needs a test because the underlying type is unsigned. COUNT itself is
// rejected, as it is one past the last slot.
bool validCase(CommonActionCase handlerCase) {
    return static_cast<int>(handlerCase) < COMMON_ACTION_CASE_COUNT;
}

} // namespace

// Searches the rows in order, with both ends of a range included: 292 and 293 find the same row.
// The result points into the constant table, so it stays valid and must not be freed.
const CommonActionRow* commonActionRow(std::uint16_t actionId) {
    for (const CommonActionRow& row : COMMON_ACTION_ROWS)
        if (actionId >= row.firstId && actionId <= row.lastId)
            return &row;
    return nullptr;
}

CommonActionCase commonActionCase(std::uint16_t actionId) {
    // Ids start at 1 and entries at 0, so 321 reads entry 320, the last one. For id 0 the unsigned
    // subtraction wraps to a huge value, which the range test would also turn away.
    const unsigned index = static_cast<unsigned>(actionId) - 1u;
    if (actionId == 0 || index >= LAST_COMMON_ACTION)
        return CommonActionCase::NONE;
    return static_cast<CommonActionCase>(caseTable().cases[index]);
}

// Resolves a case to the function in force now: the replacement if one is set, else the default.
// The slot is read on each call, so a change made by replaceCommonActionHandler shows at the next
// lookup.
CommonActionHandler commonActionHandler(CommonActionCase handlerCase) {
    if (!validCase(handlerCase))
        return &noCommonHandler;
    const int index = static_cast<int>(handlerCase);
    return g_handlers[index] ? g_handlers[index] : DEFAULT_HANDLERS[index];
}

// An invalid case changes nothing and answers null, whereas a valid one answers a callable
// handler, so null tells the caller that nothing was replaced.
CommonActionHandler replaceCommonActionHandler(CommonActionCase handlerCase,
                                               CommonActionHandler handler) {
    if (!validCase(handlerCase))
        return nullptr;
    // Read before the slot is overwritten, and through the lookup rather than from the slot, so
    // the caller gets the default handler when no replacement was set. Passing that value back
    // later restores the earlier behaviour.
    const CommonActionHandler previous = commonActionHandler(handlerCase);
    g_handlers[static_cast<int>(handlerCase)] = handler;
    return previous;
}

// The id and the motion are written after beginAction, so they hold whatever that call does to the
// two fields. An id without a row is still stored as the current action, but gets no motion here.
void beginCommonAction(LCharacter& fighter, std::uint16_t actionId) {
    fighter.beginAction(true, true);
    fighter.actionId = actionId;
    const CommonActionRow* row = commonActionRow(actionId);
    // Action 12 gets motion 720. Action 40 has MOTION_GIVEN, so motionId is left alone and the
    // caller has to set it.
    if (row && row->motion != MOTION_GIVEN)
        fighter.motionId = row->motion;
}
