// Quellin's hooks: the installer, the action hook's dispatch over her actions and the move
// starts (the button-3 normals, forward + 2, the specials with input style 1's shortcuts and
// the jump's air follow-ups, the two supers).
#include "game/characters/quellin/quellin.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/quellin/quellin_moves.h"
#include "game/characters/quellin/quellin_records.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

// Runs the stage collision before asking, so the answer belongs to the position she has now. That
// call takes the fighter by a mutable pointer, so this is more than a query and cannot take a
// const fighter.
bool quellinGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool quellinSimpleInputs(const LCharacter& fighter) {
    return fighter.inputStyle == QUELLIN_INPUT_STYLE_SIMPLE;
}

// Asks for a recent press and not for a held button, so a press slightly before the frame on which
// a move becomes possible can still count.
bool quellinPressed(const LCharacter& fighter, std::uint32_t button) {
    const CommandInput input = fighter.commandInput;
    return input.anyPressedRecently(button);
}

bool quellinDownHeld(const LCharacter& fighter) {
    return unitHeld(fighter, CommandInput::DIRECTION_DOWN);
}

// Both ends belong to the range.
bool quellinInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

// The ground specials' candidates in priority order: the jump, the chain, the kick-off, each
// EX, 2, 1, 0.
constexpr int QUELLIN_FAMILY_COUNT = 3;
// Three families of four strengths give 12 candidates, numbered 0 to 11.
constexpr int QUELLIN_GROUND_CANDIDATE_COUNT = QUELLIN_FAMILY_COUNT * 4;
// Pointers to whole arrays of four, so each family keeps its own table. The order must agree with
// QUELLIN_FAMILY_STARTS and QuellinFamily, because one index is used for all three.
constexpr const UnitCommandPair (*QUELLIN_FAMILY_COMMANDS[QUELLIN_FAMILY_COUNT])[4] = {
    &QUELLIN_JUMP_COMMANDS, &QUELLIN_CHAIN_COMMANDS, &QUELLIN_KICK_COMMANDS};
constexpr void (*QUELLIN_FAMILY_STARTS[QUELLIN_FAMILY_COUNT])(LCharacter&, std::uint8_t) = {
    &quellinStart125, &quellinStart101, &quellinStart70};
enum class QuellinFamily : std::uint8_t { JUMP, CHAIN, KICK };

// Gives the place of a family and strength in the candidate array, where the strongest comes
// first. The chain at strength 1 is 1 * 4 + (3 - 1) = 6, and reading 6 back gives family 6 / 4 = 1
// and strength 3 - 6 % 4 = 1.
constexpr int quellinCandidate(QuellinFamily family, std::uint8_t strength) {
    return static_cast<int>(family) * 4 + (UNIT_EX_VARIANT - strength);
}

// Fills all 12 candidates from the command states, lets the simple input style mark a few more as
// ready, and starts the first ready one. The position in the array alone carries family and
// strength, so filling, shortcuts and start must use the same numbering.
bool quellinTryGroundSpecial(LCharacter& f, bool ex) {
    std::array<UnitMoveCandidate, QUELLIN_GROUND_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < QUELLIN_GROUND_CANDIDATE_COUNT; ++i) {
        const auto strength = static_cast<std::uint8_t>(UNIT_EX_VARIANT - i % 4);
        const UnitCommandPair& pair = (*QUELLIN_FAMILY_COMMANDS[i / 4])[strength];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, pair.stateRight, pair.stateLeft};
        // An EX command that is matched but cannot be paid for is simply not ready; a weaker
        // version starts only if its own command is matched too.
        candidate.ready = candidate.command.isMatched() && (strength != UNIT_EX_VARIANT || ex);
    }
    // Shortcuts only add readiness, and more than one can apply. With down and forward held, the
    // jump (candidate 2) and the chain (candidate 6) are both ready and the jump comes first. The
    // shortcuts give strength 1 for jump and chain and strength 2 for the kick-off, never the EX.
    if (quellinSimpleInputs(f) && quellinPressed(f, CommandInput::BUTTON_3)) {
        if (quellinDownHeld(f))
            candidates[quellinCandidate(QuellinFamily::JUMP, 1)].ready = true;
        if (codeHeld(f, forwardCode(f)))
            candidates[quellinCandidate(QuellinFamily::CHAIN, 1)].ready = true;
        if (codeHeld(f, backCode(f)))
            candidates[quellinCandidate(QuellinFamily::KICK, 2)].ready = true;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    QUELLIN_FAMILY_STARTS[chosen / 4](f, static_cast<std::uint8_t>(UNIT_EX_VARIANT - chosen % 4));
    return true;
}

// Only during the jump: once it falls (and before the landing was asked for) button 2 dives and
// button 1 asks for the landing follow-up without starting anything; button 3 slashes in the
// rise as in the fall.
bool quellinTryAirSpecial(LCharacter& f) {
    if (f.actionId != QUELLIN_JUMP_ACTION)
        return false;
    // QUELLIN_WORK_3 is the landing request and QUELLIN_WORK_4 becomes 1 when quellinMove125 opens
    // the fall. Once the landing has been asked for, this block is closed and the dive is no
    // longer available in that jump, while the slash below still is.
    if (quellinWork(f, QUELLIN_WORK_3) == 0 && quellinWork(f, QUELLIN_WORK_4) == 1) {
        // Checked before button 1, so with both pressed she dives.
        if (quellinPressed(f, CommandInput::BUTTON_2)) {
            quellinStart131(f, f.strengthVariant);
            return true;
        }
        if (quellinPressed(f, CommandInput::BUTTON_1)) {
            // Only leaves a note: quellinMove125 reads it when she touches the ground and then
            // starts the follow-up in place of the plain landing.
            setQuellinWork(f, QUELLIN_WORK_3, 1);
            return true;
        }
    }
    if (quellinPressed(f, CommandInput::BUTTON_3)) {
        quellinStart137(f, f.strengthVariant);
        return true;
    }
    return false;
}

// The command is consumed before the start runs, also when a button shortcut led here and the
// command itself was not matched.
void quellinTakeAndStart(LCharacter& f, const UnitCommandPair& pair, void (*start)(LCharacter&)) {
    MoveCommandRef{&f, pair.stateRight, pair.stateLeft}.consume();
    start(f);
}

} // namespace

// Combines three sources: her own functions, Tovan's command check and the shared LCharacter and
// CPU routines. A hook set to her own function replaces the shared one completely, so whatever she
// should keep of the shared behaviour has to be called from her function.
void quellinInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &quellinActionUpdate;
    hooks.onCommandCheck = &tovanCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &quellinTryAttack3;
    hooks.onTryAttack4 = &quellinTryAttack4;
    hooks.onTryNeutralMove = &quellinTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &quellinTrySpecial;
    hooks.onTrySuper = &quellinTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &quellinPartnerEnter;
    hooks.onPartnerArrive = &quellinPartnerArrive;
    hooks.onPartnerAttack1Start = &quellinPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &quellinPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &quellinPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &quellinPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &quellinPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &quellinPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &quellinPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &quellinPartnerAttack4Update;
}

// Runs one frame of the current action. One routine may serve several ids: quellinMove33 switches
// on the id again, while the kick-off and chain routines tell their versions apart by
// strengthVariant. An id that is missing here falls through to the common update, so a new action
// needs its branch as well as its start.
void quellinActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    const std::uint16_t action = f.actionId;
    if (action == 33 || action == 38 || action == 41)
        quellinMove33(f);
    else if (action == 70 || action == 78 || action == 87 || action == 95)
        quellinMove70(f);
    else if (quellinInRange(action, 101, 104))
        quellinMove101(f);
    else if (quellinInRange(action, 107, 110))
        quellinMove107(f);
    else if (quellinInRange(action, 113, 116))
        quellinMove113(f);
    else if (action == QUELLIN_START_119.action)
        quellinMove119(f);
    else if (action == QUELLIN_JUMP_ACTION)
        quellinMove125(f);
    else if (action == QUELLIN_DIVE_ACTIONS[0] || action == QUELLIN_DIVE_ACTIONS[1])
        quellinMove131(f);
    else if (action == QUELLIN_SLASH_ACTIONS[0] || action == QUELLIN_SLASH_ACTIONS[1])
        quellinMove137(f);
    else if (action == 143 || action == 144)
        quellinMove143(f);
    else if (action == QUELLIN_START_197.action)
        quellinMove197(f);
    else if (action == QUELLIN_START_208.action)
        quellinMove208(f);
    else
        LCharacter::updateCommonAction(fighter);
}

// Button 3 without forward: in the air the shared air normal, on the ground the crouching motion
// with down held and otherwise her own standing start.
bool quellinTryAttack3(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool pressed = quellinPressed(f, CommandInput::BUTTON_3);
    if (!quellinGroundedNow(f)) {
        if (!pressed)
            return false;
        beginAirNormal(f, UNIT_AIR_NORMAL_3);
        return true;
    }
    if (!pressed)
        return false;
    if (quellinDownHeld(f))
        f.enterAttackAction46(QUELLIN_CROUCH_3_MOTION);
    else
        quellinStart33(f);
    return true;
}

// The null test comes first in the condition because the ground test dereferences the fighter.
bool quellinTryAttack4(LCharacter* fighter) {
    if (!fighter || !quellinGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!codeHeld(f, forwardCode(f)) || !quellinPressed(f, CommandInput::BUTTON_3))
        return false;
    quellinStart41(f);
    return true;
}

bool quellinTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    // Her hook takes the place of the shared one, so the universal technique is called from here.
    // It runs before the ground and button tests and is therefore not limited by them.
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!quellinGroundedNow(f) || !codeHeld(f, forwardCode(f)) ||
        !quellinPressed(f, CommandInput::BUTTON_2))
        return false;
    quellinStart38(f);
    return true;
}

// The EX allowance is noted before anything else runs; there is no fallback to a default.
bool quellinTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool ex = unitCanPayEx(f);
    // The allowance matters on the ground only; the air follow-ups take the strength of the jump
    // they come from.
    return quellinGroundedNow(f) ? quellinTryGroundSpecial(f, ex) : quellinTryAirSpecial(f);
}

// Below 1000 nothing is read; in the air the common super. Input style 1's buttons 1, 2 and 3
// start the strike at once without down, and with down count as the held sequence's command;
// the strike's command goes before the held sequence's. Otherwise the common super.
bool quellinTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!quellinGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const MoveCommandRef strike{&f, QUELLIN_STRIKE_SUPER_COMMAND.stateRight,
                                QUELLIN_STRIKE_SUPER_COMMAND.stateLeft};
    const MoveCommandRef hold{&f, QUELLIN_HOLD_SUPER_COMMAND.stateRight,
                              QUELLIN_HOLD_SUPER_COMMAND.stateLeft};
    bool holdMatched = false;
    const CommandInput input = f.commandInput;
    // Any one of the buttons is enough, and the strength of the super does not depend on which.
    if (quellinSimpleInputs(f) && input.wasPressedRecently(QUELLIN_ALL_BUTTONS)) {
        if (!quellinDownHeld(f)) {
            quellinTakeAndStart(f, QUELLIN_STRIKE_SUPER_COMMAND, &quellinStart197);
            return true;
        }
        // Only noted, not started, so that a strike command matched on the same frame still wins
        // in the test below.
        holdMatched = true;
    }
    if (strike.isMatched()) {
        quellinTakeAndStart(f, QUELLIN_STRIKE_SUPER_COMMAND, &quellinStart197);
        return true;
    }
    if (holdMatched || hold.isMatched()) {
        quellinTakeAndStart(f, QUELLIN_HOLD_SUPER_COMMAND, &quellinStart208);
        return true;
    }
    return LCharacter::trySuper(fighter);
}
