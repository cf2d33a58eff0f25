// Vaskor's hooks: the installer, the action hook's dispatch over his actions, the command check
// and the move starts (command normals, specials and supers, with the simple inputs of input
// style 1).
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/unit_support.h"
#include "game/characters/vaskor/vaskor_moves.h"
#include "game/characters/vaskor/vaskor_records.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/movement_support.h"

namespace {

// Connects a fighter's hook slots to his moves and decides which move starts and which routine
// runs. The command check advances the match states; the move-start hooks then read those states,
// the held directions and recent presses, and answer true once a move has begun. A start writes
// the action id, motion and variant into the fighter, and the action hook picks the frame routine
// from that id alone. Nothing is remembered here between calls, so everything the hooks share
// lives in fighter fields.
constexpr std::uint32_t VASKOR_INPUT_STYLE_SIMPLE = 1;

// Both ends count, so 70 to 73 covers four ids, one for each strength variant from 0 to 3.
bool vaskorInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

// Not a plain query: the stage collision is applied first so that the ground flag answers for the
// fighter's present position. A hook that calls this runs that collision even when it goes on to
// refuse the move.
bool vaskorGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool vaskorSimpleInputs(const LCharacter& fighter) {
    return fighter.inputStyle == VASKOR_INPUT_STYLE_SIMPLE;
}

// The special of a candidate started, with its price or gain.
void vaskorStartSpecial(LCharacter& fighter, const VaskorSpecialCandidate& candidate) {
    const std::uint8_t variant = candidate.variant;
    switch (candidate.family) {
    case VaskorFamily::MOVE_70:
        vaskorStartMove70(fighter, variant);
        break;
    case VaskorFamily::MOVE_78:
        // The variant indexes the table directly here, so a candidate must carry 0 to 3. The
        // motion is passed separately because vaskorStartMove78 takes only the action from its
        // row.
        vaskorStartMove78(fighter, variant, VASKOR_MOVE_78[variant].motion);
        break;
    case VaskorFamily::MOVE_95:
        vaskorStartMove95(fighter, variant);
        break;
    }
    // The start has already run, so the action is set before gauge 1 changes. An EX version pays
    // and gains nothing; a button version gains, with one amount for family 70 and another shared
    // by 78 and 95.
    if (variant == UNIT_EX_VARIANT)
        payExStart(fighter);
    else
        LCharacter::addGauge1(fighter, candidate.family == VaskorFamily::MOVE_70
                                           ? VASKOR_GAIN_70
                                           : VASKOR_GAIN_78_95);
}

} // namespace

void vaskorInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &vaskorActionUpdate;
    hooks.onCommandCheck = &vaskorCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &vaskorTryAttack4;
    hooks.onTryNeutralMove = &vaskorTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &vaskorTrySpecial;
    hooks.onTrySuper = &vaskorTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerAttack1Start = &vaskorPartnerAttack1Start;
    // His own start is paired with another unit's update, so a change to that routine changes this
    // attack too, and the start must leave the partner as that update expects.
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &vaskorPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &vaskorPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &vaskorPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &vaskorPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &vaskorPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &vaskorPartnerAttack4Update;
    hooks.onPartnerEnter = &vaskorPartnerEnter;
    hooks.onPartnerArrive = &vaskorPartnerArrive;
}

void vaskorActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    // Read once, before any routine runs. When a routine moves on to another action, as 95 does
    // into 101 at its motion's end, the new action's routine first runs on the next call.
    const std::uint16_t action = f.actionId;
    if (action == VASKOR_ACTION_35 || action == VASKOR_ACTION_41 || action == VASKOR_ACTION_42) {
        if (motionEnded(f))
            f.enterStand();
    } else if (vaskorInRange(action, 70, 73)) {
        vaskorMove70(f);
    } else if (vaskorInRange(action, 78, 81)) {
        vaskorMove78(f);
    } else if (vaskorInRange(action, 95, 98)) {
        vaskorMove95(f);
    } else if (vaskorInRange(action, 101, 104)) {
        vaskorMove101(f);
    } else if (vaskorInRange(action, 107, 110)) {
        vaskorMove107(f);
    } else if (vaskorInRange(action, 113, 116)) {
        vaskorMove113(f);
    } else if (action == VASKOR_ACTION_GRAB_SUPER) {
        vaskorMove197(f);
    } else if (action == VASKOR_ACTION_GRAB_BEATING) {
        vaskorMove198(f);
    } else if (action == VASKOR_ACTION_RUSH_SUPER) {
        vaskorMove208(f);
    } else {
        // An id that no branch above claims lands here, so a new action of his needs its own
        // branch before this one.
        LCharacter::updateCommonAction(fighter);
    }
}

void vaskorCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    // These two calls only advance match states; no move starts here. The move-start hooks read
    // the result later through MoveCommandRef.
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, VASKOR_COMMAND_ROWS);
}

bool vaskorTryAttack4(LCharacter* fighter) {
    if (!fighter || !vaskorGroundedNow(*fighter))
        return false;
    // The direction must be held now, while the press may be slightly earlier. The code is
    // relative to facing, so the same stick position stops counting when he turns round.
    if (!codeHeld(*fighter, downForwardCode(*fighter)) ||
        !fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_3))
        return false;
    vaskorEnterAction42(fighter);
    return true;
}

bool vaskorTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    // Tried before the ground test, so being airborne does not rule it out here.
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    if (!vaskorGroundedNow(*fighter))
        return false;
    const CommandInput& input = fighter->commandInput;
    if (codeHeld(*fighter, backCode(*fighter)) &&
        input.anyPressedRecently(CommandInput::BUTTON_3)) {
        vaskorEnterAction41(fighter);
        return true;
    }
    if (codeHeld(*fighter, forwardCode(*fighter)) &&
        input.anyPressedRecently(CommandInput::BUTTON_1)) {
        vaskorEnterAction35(fighter);
        return true;
    }
    return false;
}

// This entry and the two below check for null themselves but not for the ground; a caller has to
// settle that first, as the hooks above do.
void vaskorEnterAction35(LCharacter* fighter) {
    if (fighter)
        fighter->enterAttackAction(VASKOR_ACTION_35, VASKOR_MOTION_35);
}

void vaskorEnterAction41(LCharacter* fighter) {
    if (fighter)
        fighter->enterAttackAction(VASKOR_ACTION_41, VASKOR_MOTION_41);
}

void vaskorEnterAction42(LCharacter* fighter) {
    if (fighter)
        fighter->enterAttackAction(VASKOR_ACTION_42, VASKOR_MOTION_42);
}

// Grounded only. Every command is read first (with the simple inputs of input style 1 standing
// in for button 3 of each family), then the first ready candidate of the priority list starts.
bool vaskorTrySpecial(LCharacter* fighter) {
    if (!fighter || !vaskorGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    // Runs parallel to VASKOR_SPECIAL_CANDIDATES: index i means the same move in both, which is
    // why the chosen index can be used on the table afterwards.
    std::array<UnitMoveCandidate, VASKOR_SPECIAL_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < VASKOR_SPECIAL_CANDIDATE_COUNT; ++i) {
        const VaskorSpecialCandidate& c = VASKOR_SPECIAL_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, c.stateRight, c.stateLeft};
        candidate.ready = candidate.command.isMatched();
        candidate.byReset = i == VASKOR_RESET_CANDIDATE;
    }
    // Simple inputs only ever turn a candidate on, so a command that already matched stays ready.
    // If several end up ready, the table's order decides.
    if (vaskorSimpleInputs(f) && f.commandInput.anyPressedRecently(CommandInput::BUTTON_3)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            candidates[VASKOR_SIMPLE_DOWN_CANDIDATE].ready = true;
        if (codeHeld(f, forwardCode(f)))
            candidates[VASKOR_SIMPLE_FORWARD_CANDIDATE].ready = true;
        if (codeHeld(f, backCode(f)))
            candidates[VASKOR_SIMPLE_BACK_CANDIDATE].ready = true;
    }
    // Must come after the simple inputs, or one of them could make an EX version ready without the
    // gauge. With 499 of gauge 1 an EX candidate drops out, its command is not taken, and a ready
    // button version further down can start instead.
    for (int i = 0; i < VASKOR_SPECIAL_CANDIDATE_COUNT; ++i)
        if (VASKOR_SPECIAL_CANDIDATES[i].variant == UNIT_EX_VARIANT)
            candidates[static_cast<std::size_t>(i)].ready &= unitCanPayEx(f);
    // Only the winner's command is taken; the other candidates keep their match states.
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    vaskorStartSpecial(f, VASKOR_SPECIAL_CANDIDATES[chosen]);
    return true;
}

// Below the super's price nothing is read. On the ground the grab (double quarter circle back)
// before the rush super (forward); in the air only the rush super. Input style 1 takes buttons
// 1, 2 and 3 together: with down held the grab, without it the rush. Otherwise the common super.
bool vaskorTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    const MoveCommandRef back{&f, VASKOR_GRAB_SUPER_COMMAND.stateRight,
                              VASKOR_GRAB_SUPER_COMMAND.stateLeft};
    const MoveCommandRef forward{&f, VASKOR_RUSH_SUPER_COMMAND.stateRight,
                                 VASKOR_RUSH_SUPER_COMMAND.stateLeft};
    // Needs the whole button mask, unlike the anyPressedRecently tests above, which one button
    // satisfies.
    const bool simple =
        vaskorSimpleInputs(f) && f.commandInput.wasPressedRecently(VASKOR_SUPER_SIMPLE_BUTTONS);
    if (vaskorGroundedNow(f)) {
        const bool down = unitHeld(f, CommandInput::DIRECTION_DOWN);
        // The simple input readies exactly one of the two, but a matched command counts beside it.
        // With the three buttons pressed, down not held and the back command matched, both are
        // ready and the grab wins because it comes first.
        std::array<UnitMoveCandidate, 2> candidates = {
            UnitMoveCandidate{back, back.isMatched() || (simple && down), true},
            UnitMoveCandidate{forward, forward.isMatched() || (simple && !down), false}};
        const int chosen = takeFirstReadyCandidate(candidates);
        // The indexes follow the order of the array above, so reordering it means changing these
        // tests as well. No price is paid here, since each super's start spends the gauge through
        // beginSuperEntry.
        if (chosen == 0) {
            vaskorStartMove197(f);
            return true;
        }
        if (chosen == 1) {
            vaskorStartMove208(f);
            return true;
        }
    } else if (forward.isMatched() || simple) {
        // With a single possible move there is no candidate list, so the command is taken
        // directly, before the start as on the ground. The start tests the ground again itself and
        // stores the air delay, so one function serves both cases.
        takeCommandByReset(forward);
        vaskorStartMove208(f);
        return true;
    }
    // Also reached in the air when only the back command matched, because the grab is not offered
    // there.
    return LCharacter::trySuper(fighter);
}
