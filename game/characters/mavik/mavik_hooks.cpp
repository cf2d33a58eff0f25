// Mavik's hooks: the installer, the action hook's dispatch with the launch queue after it, the
// command check and the move starts (the back attack, the hop, the twelve specials in their
// priority order with input style 1's button-3 shortcuts, the air placement, and the two supers
// with the three-button shortcut).
#include "game/characters/mavik/mavik.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/mavik/mavik_moves.h"
#include "game/characters/mavik/mavik_records.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

bool mavikGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

MoveCommandRef mavikCommand(LCharacter& fighter, const UnitCommandPair& pair) {
    return MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft};
}

// Forward and back as held direction bits by the input's facing; false while input is locked.
bool mavikForwardHeld(const LCharacter& fighter) {
    return unitHeld(fighter, inputFacesLeft(fighter) ? CommandInput::DIRECTION_LEFT
                                                     : CommandInput::DIRECTION_RIGHT);
}
bool mavikBackHeld(const LCharacter& fighter) {
    return unitHeld(fighter, inputFacesLeft(fighter) ? CommandInput::DIRECTION_RIGHT
                                                     : CommandInput::DIRECTION_LEFT);
}
bool mavikPressed(const LCharacter& fighter, std::uint32_t buttons) {
    return !fighter.commandInput.isLocked() && fighter.commandInput.anyPressedRecently(buttons);
}
bool mavikSimpleStyle(const LCharacter& fighter) {
    return fighter.inputStyle == MAVIK_INPUT_STYLE_SIMPLE;
}

// The ground specials in their priority order: the down-down special, the strikes, the
// placement, each EX first and then strengths 2, 1 and 0. Input style 1's shortcuts mark the
// strength-2 row of each.
enum class MavikSpecial : std::uint8_t { DOWN_DOWN, STRIKE, PLACEMENT };
struct MavikSpecialRow {
    MavikSpecial move;
    std::uint8_t strength;
};
constexpr auto MAVIK_SPECIAL_ORDER = std::to_array<MavikSpecialRow>({
    {MavikSpecial::DOWN_DOWN, 3},
    {MavikSpecial::DOWN_DOWN, 2},
    {MavikSpecial::DOWN_DOWN, 1},
    {MavikSpecial::DOWN_DOWN, 0},
    {MavikSpecial::STRIKE, 3},
    {MavikSpecial::STRIKE, 2},
    {MavikSpecial::STRIKE, 1},
    {MavikSpecial::STRIKE, 0},
    {MavikSpecial::PLACEMENT, 3},
    {MavikSpecial::PLACEMENT, 2},
    {MavikSpecial::PLACEMENT, 1},
    {MavikSpecial::PLACEMENT, 0},
});
constexpr std::size_t MAVIK_SIMPLE_DOWN_DOWN_ROW = 1;
constexpr std::size_t MAVIK_SIMPLE_STRIKE_ROW = 5;
constexpr std::size_t MAVIK_SIMPLE_PLACEMENT_ROW = 9;

const UnitCommandPair& mavikSpecialCommand(const MavikSpecialRow& row) {
    switch (row.move) {
    case MavikSpecial::DOWN_DOWN:
        return MAVIK_DD_COMMANDS[row.strength];
    case MavikSpecial::STRIKE:
        return MAVIK_QCB_COMMANDS[row.strength];
    case MavikSpecial::PLACEMENT:
        break;
    }
    return MAVIK_QCF_COMMANDS[row.strength];
}

void mavikStartSpecial(LCharacter& fighter, const MavikSpecialRow& row) {
    switch (row.move) {
    case MavikSpecial::DOWN_DOWN:
        mavikStartDownDown(fighter, row.strength);
        break;
    case MavikSpecial::STRIKE:
        mavikStartStrike(fighter, row.strength);
        break;
    case MavikSpecial::PLACEMENT:
        mavikStartPlacement(fighter, row.strength);
        break;
    }
}

// The EX rows and the strength-2 down-down are taken by reset, the others by consume.
bool mavikTakenByReset(const MavikSpecialRow& row) {
    return row.move == MavikSpecial::DOWN_DOWN && row.strength >= 2;
}

bool mavikTryAirPlacement(LCharacter& f) {
    const bool exAllowed = unitCanPayEx(f);
    std::array<UnitMoveCandidate, 4> candidates;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto strength = static_cast<std::uint8_t>(UNIT_EX_VARIANT - i);
        candidates[i].command = mavikCommand(f, MAVIK_QCF_COMMANDS[strength]);
        candidates[i].ready =
            candidates[i].command.isMatched() && (strength != UNIT_EX_VARIANT || exAllowed);
        candidates[i].byReset = strength >= 2;
    }
    if (mavikSimpleStyle(f) && mavikForwardHeld(f) && mavikPressed(f, CommandInput::BUTTON_3))
        candidates[1].ready = true;
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    mavikStartAirPlacement(f, static_cast<std::uint8_t>(UNIT_EX_VARIANT - chosen));
    return true;
}

bool mavikStartSuper(LCharacter& fighter, const UnitCommandPair& command, bool byReset,
                     void (*start)(LCharacter&)) {
    if (byReset)
        takeCommandByReset(mavikCommand(fighter, command));
    else
        mavikCommand(fighter, command).consume();
    start(fighter);
    return true;
}

// The queue the collision pass filled: entries 0 to 15 in order, each launched and emptied.
void mavikRunLaunchQueue(LCharacter& f) {
    for (LCharacter::CollectedShot& entry : f.collectedShots) {
        if (entry.kind == 0)
            continue;
        const LCharacter::CollectedShot queued = entry;
        entry.kind = 0;
        mavikLaunchSetShot(f, queued.kind, queued.actionId, queued.value, queued.position);
    }
}

} // namespace

void mavikInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &mavikActionUpdate;
    hooks.onCommandCheck = &mavikCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &mavikTryAttack4;
    hooks.onTryNeutralMove = &mavikTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &mavikTrySpecial;
    hooks.onTrySuper = &mavikTrySuper;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &mavikPartnerEnter;
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &snerravelPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack3Start = &snerravelPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &mavikPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &mavikPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &mavikPartnerAttack4Update;
}

void mavikActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    switch (f.actionId) {
    case 20:
        mavikMove20(f);
        break;
    case 38:
        mavikMove38(f);
        break;
    case 39:
        mavikMove39(f);
        break;
    case 40:
        mavikMove40(f);
        break;
    case 70:
    case 71:
    case 72:
    case 73:
        mavikMove70(f);
        break;
    case 78:
        mavikMove78(f);
        break;
    case 87:
        mavikMove87(f);
        break;
    case 95:
        mavikMove95(f);
        break;
    case 96:
        mavikMove96(f);
        break;
    case 97:
        mavikMove97(f);
        break;
    case 101:
    case 102:
    case 103:
    case 104:
        mavikMove101(f);
        break;
    case 113:
        mavikMove113(f);
        break;
    case 114:
    case 115:
    case 116:
    case 117:
        mavikMove114(f);
        break;
    case 197:
        mavikMove197(f);
        break;
    case 198:
        mavikMove198(f);
        break;
    case 199:
        mavikMove199(f);
        break;
    case 208:
        mavikMove208(f);
        break;
    default:
        LCharacter::updateCommonAction(fighter);
        break;
    }
    // A queue filled while the supers' openings held it back waits for the next call.
    if (f.launchQueueReady == 1)
        mavikRunLaunchQueue(f);
    f.launchQueueReady = 1;
}

void mavikCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, MAVIK_COMMAND_ROWS);
    if (fighter->actionId == MAVIK_EX_RUSH.action &&
        fighter->commandInput.anyPressedRecently(MAVIK_FOLLOW_UP_BUTTONS))
        setMavikWork(*fighter, MAVIK_WORK_FOLLOW_UP, 1);
}

// On the ground back + button 3 starts the back attack (button 4 alone nothing here).
bool mavikTryAttack4(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    if (!mavikGroundedNow(f) || !mavikBackHeld(f) || !mavikPressed(f, CommandInput::BUTTON_3))
        return false;
    mavikStartBackAttack(f);
    return true;
}

bool mavikTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!mavikGroundedNow(f) || !mavikForwardHeld(f) || !mavikPressed(f, CommandInput::BUTTON_2))
        return false;
    mavikStartHop(f);
    return true;
}

// Every pair is read first (an EX pair only while gauge 1 pays for it), with input style 1's
// shortcuts; then the first ready row in the priority order is taken and started. In the air
// only the placement.
bool mavikTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    if (!mavikGroundedNow(f))
        return mavikTryAirPlacement(f);
    const bool exAllowed = unitCanPayEx(f);
    std::array<UnitMoveCandidate, MAVIK_SPECIAL_ORDER.size()> candidates;
    for (std::size_t i = 0; i < MAVIK_SPECIAL_ORDER.size(); ++i) {
        const MavikSpecialRow& row = MAVIK_SPECIAL_ORDER[i];
        candidates[i].command = mavikCommand(f, mavikSpecialCommand(row));
        candidates[i].ready =
            candidates[i].command.isMatched() && (row.strength != UNIT_EX_VARIANT || exAllowed);
        candidates[i].byReset = mavikTakenByReset(row);
    }
    if (mavikSimpleStyle(f) && mavikPressed(f, CommandInput::BUTTON_3)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            candidates[MAVIK_SIMPLE_DOWN_DOWN_ROW].ready = true;
        if (mavikForwardHeld(f))
            candidates[MAVIK_SIMPLE_PLACEMENT_ROW].ready = true;
        if (mavikBackHeld(f))
            candidates[MAVIK_SIMPLE_STRIKE_ROW].ready = true;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    mavikStartSpecial(f, MAVIK_SPECIAL_ORDER[static_cast<std::size_t>(chosen)]);
    return true;
}

// Below the super's price nothing at all; in the air the common gauge move. S1 (taken by reset)
// starts the hold super 197, else S2 the bomb super 208; input style 1's three buttons start
// 197 with down held and count as S2 without.
bool mavikTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!mavikGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const bool s1 = mavikCommand(f, MAVIK_S1_COMMAND).isMatched();
    bool s2 = mavikCommand(f, MAVIK_S2_COMMAND).isMatched();
    if (mavikSimpleStyle(f) && !f.commandInput.isLocked() &&
        f.commandInput.wasPressedRecently(MAVIK_ALL_BUTTONS)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            return mavikStartSuper(f, MAVIK_S1_COMMAND, true, &mavikStart197);
        s2 = true;
    }
    if (s1)
        return mavikStartSuper(f, MAVIK_S1_COMMAND, true, &mavikStart197);
    if (s2)
        return mavikStartSuper(f, MAVIK_S2_COMMAND, false, &mavikStart208);
    return LCharacter::trySuper(fighter);
}
