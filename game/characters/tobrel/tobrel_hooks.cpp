// Tobrel's hooks: the installer, the action hook's dispatch over his actions with the strike
// step after it, and the move starts (command normals, specials and supers, with the simple
// inputs of input style 1).
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tovan/tovan.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tobrel/tobrel_moves.h"
#include "game/characters/tobrel/tobrel_records.h"
#include "game/characters/unit_support.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/movement_support.h"

namespace {

bool tobrelInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

bool tobrelGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool tobrelSimpleStyle(const LCharacter& fighter) {
    return fighter.inputStyle == TOBREL_INPUT_STYLE_SIMPLE;
}

void tobrelStandAtMotionEnd(LCharacter& fighter) {
    if (motionEnded(fighter))
        fighter.enterStand();
}

// 88 and 90 go on into 89; 89 and 93 stand. Each flashes while EX.
void tobrelDashEnd(LCharacter& fighter, bool intoRecovery) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (!motionEnded(fighter))
        return;
    if (intoRecovery)
        tobrelStartMove89(fighter);
    else
        fighter.enterStand();
}

void tobrelDispatch(LCharacter& f) {
    const std::uint16_t action = f.actionId;
    if (action == TOBREL_ACTION_35 || action == TOBREL_ACTION_79) {
        tobrelStandAtMotionEnd(f);
    } else if (action == TOBREL_ACTION_38) {
        tobrelMove38(f);
    } else if (action == TOBREL_ACTION_70) {
        tobrelMove70(f);
    } else if (action == TOBREL_ACTION_78) {
        tobrelMove78(f);
    } else if (action == TOBREL_ACTION_80) {
        tobrelMove80(f);
    } else if (action == TOBREL_ACTION_81) {
        tobrelMove81(f);
    } else if (action == TOBREL_ACTION_82) {
        tobrelMove82(f);
    } else if (action == 87 || tobrelInRange(action, 95, 97)) {
        tobrelMove87(f);
    } else if (action == TOBREL_ACTION_88 || action == TOBREL_ACTION_90) {
        tobrelDashEnd(f, true);
    } else if (action == TOBREL_ACTION_89 || action == TOBREL_ACTION_93) {
        tobrelDashEnd(f, false);
    } else if (action == TOBREL_ACTION_91) {
        tobrelMove91(f);
    } else if (action == TOBREL_ACTION_92) {
        tobrelMove92(f);
    } else if (action == TOBREL_ACTION_197) {
        tobrelMove197(f);
    } else if (action == TOBREL_ACTION_198) {
        tobrelMove198(f);
    } else if (action == TOBREL_ACTION_208 || action == TOBREL_ACTION_209) {
        tobrelMove208(f);
    } else if (action == TOBREL_ACTION_219) {
        tobrelMove219(f);
    } else if (action == TOBREL_ACTION_220) {
        tobrelMove220(f);
    } else if (action == TOBREL_ACTION_221) {
        tobrelMove221(f);
    } else {
        LCharacter::updateCommonAction(&f);
    }
}

// The pending strike lands once its timer reads 0; the timer then counts down as a byte, so a
// spent timer wraps from 0 to 255 and goes on counting without landing anything.
void tobrelStrikeStep(LCharacter& fighter) {
    if (fighter.strikeTimer == 0 && fighter.strikeArmed == 1)
        tobrelReleaseStrike(fighter);
    fighter.strikeTimer = static_cast<std::uint8_t>(fighter.strikeTimer - 1);
}

void tobrelStartSpecial(LCharacter& fighter, const TobrelSpecialCandidate& candidate) {
    const std::uint8_t variant = candidate.variant;
    std::int32_t gain = 0;
    switch (candidate.family) {
    case TobrelFamily::MOVE_78:
        tobrelStartMove78(fighter, variant);
        gain = TOBREL_GAIN_78;
        break;
    case TobrelFamily::MOVE_87:
        tobrelStartMove87(fighter, variant);
        gain = TOBREL_GAIN_87;
        break;
    case TobrelFamily::MOVE_70:
        tobrelStartMove70(fighter, variant);
        gain = TOBREL_GAIN_70;
        break;
    }
    if (variant == UNIT_EX_VARIANT)
        payExStart(fighter);
    else
        LCharacter::addGauge1(fighter, gain);
}

} // namespace

void tobrelInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &tobrelActionUpdate;
    hooks.onCommandCheck = &vaskorCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &tobrelTryAttack4;
    hooks.onTryNeutralMove = &tobrelTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &tobrelTrySpecial;
    hooks.onTrySuper = &tobrelTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerAttack1Start = &tobrelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &snerravelPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack3Start = &tobrelPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack4Start = &tobrelPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &tobrelPartnerAttack4Update;
    hooks.onPartnerEnter = &tobrelPartnerEnter;
    hooks.onPartnerArrive = &vaskorPartnerArrive;
}

// The strike step runs once per call, so a step in which the hook runs twice (an action change
// inside the update, or a move started in the move-start phase that gets its first update in
// the same step) takes two counts off the timer.
void tobrelActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    tobrelDispatch(*fighter);
    tobrelStrikeStep(*fighter);
}

bool tobrelTryAttack4(LCharacter* fighter) {
    if (fighter)
        LCharacter::applyStageCollision(fighter);
    return false;
}

// The universal technique first; then on the ground, down not held, forward + button 1 (35)
// or + button 2 (38).
bool tobrelTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!tobrelGroundedNow(f) || unitHeld(f, CommandInput::DIRECTION_DOWN) ||
        !codeHeld(f, forwardCode(f)))
        return false;
    const CommandInput& input = f.commandInput;
    if (input.anyPressedRecently(CommandInput::BUTTON_1)) {
        vaskorEnterAction35(fighter);
        return true;
    }
    if (input.anyPressedRecently(CommandInput::BUTTON_2)) {
        tobrelEnterAction38(fighter);
        return true;
    }
    return false;
}

void tobrelEnterAction38(LCharacter* fighter) {
    if (fighter)
        fighter->enterAttackAction(TOBREL_ACTION_38, TOBREL_MOTION_38);
}

// Grounded only. Every command is read first (the strike's only while owned-shot slot 0 is
// free, the EX versions only while gauge 1 pays), with input style 1's button 3 standing in for
// one button-3 command per direction; then the first ready candidate starts.
bool tobrelTrySpecial(LCharacter* fighter) {
    if (!fighter || !tobrelGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    const bool slotFree = f.ownedShotDistance(TOBREL_STRIKE_SHOT_SLOT);
    std::array<UnitMoveCandidate, TOBREL_SPECIAL_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < TOBREL_SPECIAL_CANDIDATE_COUNT; ++i) {
        const TobrelSpecialCandidate& c = TOBREL_SPECIAL_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, c.stateRight, c.stateLeft};
        candidate.ready = candidate.command.isMatched();
    }
    if (tobrelSimpleStyle(f) && !f.commandInput.isLocked() &&
        f.commandInput.anyPressedRecently(CommandInput::BUTTON_3)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            candidates[TOBREL_SIMPLE_DOWN_CANDIDATE].ready = true;
        if (codeHeld(f, forwardCode(f)))
            candidates[TOBREL_SIMPLE_FORWARD_CANDIDATE].ready = true;
        if (codeHeld(f, backCode(f)))
            candidates[TOBREL_SIMPLE_BACK_CANDIDATE].ready = true;
    }
    for (int i = 0; i < TOBREL_SPECIAL_CANDIDATE_COUNT; ++i) {
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        if (i >= TOBREL_FIRST_STRIKE_CANDIDATE)
            candidate.ready &= slotFree;
        if (TOBREL_SPECIAL_CANDIDATES[i].variant == UNIT_EX_VARIANT)
            candidate.ready &= unitCanPayEx(f);
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    tobrelStartSpecial(f, TOBREL_SPECIAL_CANDIDATES[chosen]);
    return true;
}

// Below 1000 of gauge 1 nothing is read. On the ground the rise (double quarter circle back)
// before the lasers (forward), which give the 3000 super when buttons 1 and 2 came with the
// command and gauge 1 holds 3000; in the air the forward laser (208) before the back one (209).
// Input style 1 takes buttons 1, 2 and 3 together, never for the 3000 super. Otherwise the
// common super.
bool tobrelTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    const MoveCommandRef forward{&f, TOBREL_SUPER_FORWARD_RIGHT, TOBREL_SUPER_FORWARD_LEFT};
    const MoveCommandRef back{&f, TOBREL_SUPER_FORWARD_LEFT, TOBREL_SUPER_FORWARD_RIGHT};
    const bool simple =
        tobrelSimpleStyle(f) && f.commandInput.wasPressedRecently(TOBREL_SUPER_SIMPLE_BUTTONS);
    const bool down = unitHeld(f, CommandInput::DIRECTION_DOWN);
    const bool forwardMatched = forward.isMatched();
    const bool backMatched = back.isMatched();
    if (tobrelGroundedNow(f)) {
        if (backMatched || (simple && down)) {
            takeCommandByReset(back);
            tobrelStartMove219(f);
            return true;
        }
        if (forwardMatched || simple) {
            forward.consume();
            if (!simple && f.commandInput.wasPressedRecently(TOBREL_BIG_SUPER_BUTTONS) &&
                f.gauge1 >= TOBREL_BIG_SUPER_COST)
                tobrelStartMove198(f);
            else
                tobrelStartMove197(fighter);
            return true;
        }
    } else {
        if (forwardMatched || (simple && !down)) {
            takeCommandByReset(forward);
            tobrelStartMove208(f, false);
            return true;
        }
        if (backMatched || simple) {
            back.consume();
            tobrelStartMove208(f, true);
            return true;
        }
    }
    return LCharacter::trySuper(fighter);
}
