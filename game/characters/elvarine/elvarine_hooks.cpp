// Elvarine's hooks: the installer, the action hook's dispatch over her actions, the command check
// and the move starts (command normals, the charged specials, the air dive and the supers, with
// the simple inputs of input style 1).
#include "game/characters/elvarine/elvarine.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/elvarine/elvarine_moves.h"
#include "game/characters/elvarine/elvarine_records.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/unit_support.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

bool elvarineInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

bool elvarineGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool elvarineSimpleStyle(const LCharacter& fighter) {
    return fighter.inputStyle == ELVARINE_INPUT_STYLE_SIMPLE;
}

// The command normals' common tests: grounded, down not held, forward exactly, the button
// pressed recently.
bool elvarineCommandNormalReady(LCharacter& fighter, std::uint32_t button) {
    return elvarineGroundedNow(fighter) && !unitHeld(fighter, CommandInput::DIRECTION_DOWN) &&
           codeHeld(fighter, forwardCode(fighter)) &&
           fighter.commandInput.anyPressedRecently(button);
}

template <std::size_t N>
std::array<UnitMoveCandidate, N>
elvarineReadCandidates(LCharacter& fighter, const std::array<ElvarineSpecialCandidate, N>& order) {
    std::array<UnitMoveCandidate, N> candidates;
    for (std::size_t i = 0; i < N; ++i) {
        candidates[i].command =
            MoveCommandRef{&fighter, order[i].command.stateRight, order[i].command.stateLeft};
        candidates[i].ready = candidates[i].command.isMatched();
    }
    return candidates;
}

void elvarineStartSpecial(LCharacter& fighter, const ElvarineSpecialCandidate& candidate) {
    switch (candidate.family) {
    case ElvarineFamily::RUSH:
        elvarineStartAction70(fighter, candidate.strength);
        break;
    case ElvarineFamily::RISE:
        elvarineStartAction101(fighter, candidate.strength);
        break;
    case ElvarineFamily::DIVE:
        elvarineStartAction107(fighter, candidate.strength);
        break;
    }
    if (candidate.strength == UNIT_EX_VARIANT)
        payExStart(fighter);
    else
        addSpecialGain(fighter, ELVARINE_GAUGE_GAINS);
}

// The EX versions count only while gauge 1 pays for them; then the first ready candidate starts.
template <std::size_t N>
bool elvarineStartFirstReady(LCharacter& fighter,
                             const std::array<ElvarineSpecialCandidate, N>& order,
                             std::array<UnitMoveCandidate, N>& candidates) {
    for (std::size_t i = 0; i < N; ++i)
        if (order[i].strength == UNIT_EX_VARIANT)
            candidates[i].ready &= unitCanPayEx(fighter);
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    elvarineStartSpecial(fighter, order[static_cast<std::size_t>(chosen)]);
    return true;
}

void elvarineDispatch(LCharacter& f) {
    const std::uint16_t action = f.actionId;
    if (action == ELVARINE_ACTION_38) {
        elvarineMove38(f);
    } else if (action == ELVARINE_ACTION_41) {
        elvarineMove41(f);
    } else if (elvarineInRange(action, 70, 73)) {
        elvarineMove70(f);
    } else if (elvarineInRange(action, 78, 81)) {
        elvarineMove78(f);
    } else if (elvarineInRange(action, 87, 90)) {
        elvarineMove87(f);
    } else if (elvarineInRange(action, 95, 98) || action == ELVARINE_ACTION_105 ||
               action == ELVARINE_ACTION_106) {
        elvarineExGlow(f);
        if (motionEnded(f))
            f.enterStand();
    } else if (elvarineInRange(action, 101, 104)) {
        elvarineMove101(f);
    } else if (elvarineInRange(action, 107, 110)) {
        elvarineMove107(f);
    } else if (elvarineInRange(action, 113, 116)) {
        elvarineMove113(f);
    } else if (elvarineInRange(action, 119, 122)) {
        elvarineMove119(f);
    } else if (action == ELVARINE_ACTION_197) {
        elvarineMove197(f);
    } else if (action == ELVARINE_ACTION_198) {
        elvarineMove198(f);
    } else if (action == ELVARINE_ACTION_199) {
        elvarineMove199(f);
    } else if (action == ELVARINE_ACTION_208) {
        elvarineMove208(f);
    } else {
        LCharacter::updateCommonAction(&f);
    }
}

} // namespace

void elvarineInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &elvarineActionUpdate;
    hooks.onCommandCheck = &elvarineCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &elvarineTryAttack4;
    hooks.onTryNeutralMove = &elvarineTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &elvarineTrySpecial;
    hooks.onTrySuper = &elvarineTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &elvarinePartnerEnter;
    hooks.onPartnerArrive = &elvarinePartnerArrive;
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &elvarinePartnerAttack2Start;
    hooks.onPartnerAttack2Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack3Start = &elvarinePartnerAttack3Start;
    hooks.onPartnerAttack3Update = &elvarinePartnerAttack3Update;
    hooks.onPartnerAttack4Start = &elvarinePartnerAttack4Start;
    hooks.onPartnerAttack4Update = &elvarinePartnerAttack4Update;
}

void elvarineActionUpdate(LCharacter* fighter) {
    if (fighter)
        elvarineDispatch(*fighter);
}

void elvarineCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, ELVARINE_COMMAND_ROWS);
}

// Forward + button 3 on the ground, down not held: Vaskor's entry of action 41.
bool elvarineTryAttack4(LCharacter* fighter) {
    if (!fighter || !elvarineCommandNormalReady(*fighter, CommandInput::BUTTON_3))
        return false;
    vaskorEnterAction41(fighter);
    return true;
}

// The universal technique first; then forward + button 2 under the same tests: Tobrel's entry of
// action 38.
bool elvarineTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    if (!elvarineCommandNormalReady(*fighter, CommandInput::BUTTON_2))
        return false;
    tobrelEnterAction38(fighter);
    return true;
}

// On the ground the up attack before the rush; in the air the dive, which after a forward jump
// starts only out of the up attack's motions. Input style 1's button 3 stands in for one command
// per direction. No fallback.
bool elvarineTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool simple =
        elvarineSimpleStyle(f) && f.commandInput.anyPressedRecently(CommandInput::BUTTON_3);
    if (elvarineGroundedNow(f)) {
        auto candidates = elvarineReadCandidates(f, ELVARINE_GROUND_ORDER);
        if (simple) {
            if (unitHeld(f, CommandInput::DIRECTION_DOWN))
                candidates[ELVARINE_SIMPLE_DOWN_CANDIDATE].ready = true;
            if (codeHeld(f, forwardCode(f)))
                candidates[ELVARINE_SIMPLE_FORWARD_CANDIDATE].ready = true;
            if (codeHeld(f, backCode(f)))
                candidates[ELVARINE_SIMPLE_BACK_CANDIDATE].ready = true;
        }
        return elvarineStartFirstReady(f, ELVARINE_GROUND_ORDER, candidates);
    }
    if (f.jumpDirection == 1 &&
        !elvarineInRange(f.motionId, ELVARINE_AIR_GATE_FIRST, ELVARINE_AIR_GATE_LAST))
        return false;
    auto candidates = elvarineReadCandidates(f, ELVARINE_AIR_ORDER);
    if (simple && unitHeld(f, CommandInput::DIRECTION_DOWN))
        candidates[ELVARINE_SIMPLE_AIR_DOWN_CANDIDATE].ready = true;
    return elvarineStartFirstReady(f, ELVARINE_AIR_ORDER, candidates);
}

// Below the super's price nothing is read. In the air the common super; on the ground the rush
// super (double quarter circle forward) before the defence-up super (back). Input style 1 takes
// buttons 1, 2 and 3 together: with down held the second (unless the first's command matched),
// without down the first at once. Otherwise the common super.
bool elvarineTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!elvarineGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const MoveCommandRef first{&f, ELVARINE_DQCF3.stateRight, ELVARINE_DQCF3.stateLeft};
    const MoveCommandRef second{&f, ELVARINE_DQCB3.stateRight, ELVARINE_DQCB3.stateLeft};
    bool wantFirst = first.isMatched();
    bool wantSecond = second.isMatched();
    if (elvarineSimpleStyle(f) &&
        f.commandInput.wasPressedRecently(ELVARINE_SUPER_SIMPLE_BUTTONS)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            wantSecond = true;
        else
            wantFirst = true;
    }
    if (wantFirst) {
        first.consume();
        elvarineStartAction197(f);
        return true;
    }
    if (wantSecond) {
        second.consume();
        elvarineStartAction208(f);
        return true;
    }
    return LCharacter::trySuper(fighter);
}
