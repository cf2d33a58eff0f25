// Snerravel's hooks: the installer, her preload, the action hook's dispatch over her actions,
// the command check and the move starts (command normals, specials in their plain and fast
// variants, and supers, with the simple inputs of input style 1).
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"

#include <array>
#include <span>

#include "game/battle/character.h"
#include "game/characters/preload_table.h"
#include "game/characters/snerravel/snerravel_moves.h"
#include "game/characters/snerravel/snerravel_records.h"
#include "game/characters/unit_support.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint32_t SNERRAVEL_INPUT_STYLE_SIMPLE = 1;
constexpr std::int32_t SNERRAVEL_PRELOADS[] = {SNERRAVEL_DOUBLE_ASSET};

bool snerravelInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

// The collision pass runs first so that the test sees the fighter where the stage leaves her now,
// as snerravelMove95 does for its landing. The call works on the fighter itself, so asking this
// question can change her; the move starts below ask it once per attempt and branch on the answer.
bool snerravelGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

// Input style 1's simple inputs read button 3 pressed recently (and nothing while the input
// is locked, as every held-word read).
bool snerravelSimpleButton3(const LCharacter& fighter) {
    // The style and lock tests come first, so button 3 counts for nothing under another input
    // style or during a lock.
    return fighter.inputStyle == SNERRAVEL_INPUT_STYLE_SIMPLE && !fighter.commandInput.isLocked() &&
           fighter.commandInput.anyPressedRecently(CommandInput::BUTTON_3);
}

// The special of a candidate started, with its price or gain.
void snerravelStartSpecial(LCharacter& fighter, const SnerravelSpecialCandidate& candidate) {
    const std::uint8_t variant = candidate.variant;
    switch (candidate.family) {
    // The EX version of this family goes through snerravelStartMove101, which enters as move 70
    // does and then clears actionArg. The chain keeps its hit confirmation there, so a leftover 1
    // would let button 2 continue the chain before the blow had touched anyone.
    case SnerravelFamily::MOVE_70:
        if (variant == UNIT_EX_VARIANT)
            snerravelStartMove101(fighter, candidate.fast);
        else
            snerravelStartMove70(fighter, variant, candidate.fast);
        break;
    case SnerravelFamily::MOVE_78:
        snerravelStartMove78(fighter, variant, candidate.fast);
        break;
    case SnerravelFamily::MOVE_95:
        snerravelStartMove95(fighter, variant, candidate.fast);
        break;
    }
    // The gauge is settled after the move has started and is not tested here. The test lies in
    // snerravelStartFirstReady, so another caller would have to make it first.
    if (variant == UNIT_EX_VARIANT)
        payExStart(fighter);
    else
        addSpecialGain(fighter, SNERRAVEL_GAINS);
}

// Every candidate of the list read first (the EX versions only while gauge 1 pays for them),
// then the first ready one started: a fast start takes its fast command and resets the plain
// command of the same motion and button, a plain start takes its own.
template <std::size_t N>
bool snerravelStartFirstReady(LCharacter& fighter, const SnerravelSpecialCandidate (&list)[N],
                              std::array<UnitMoveCandidate, N>& candidates) {
    // This filter runs after the caller's simple inputs have set their entries, so an entry forced
    // ready still has to be affordable. An EX entry that is matched but too dear drops out, and a
    // later ready entry of the list can start in its place.
    for (std::size_t i = 0; i < N; ++i)
        if (list[i].variant == UNIT_EX_VARIANT)
            candidates[i].ready &= unitCanPayEx(fighter);
    // The result is an index shared by both arrays, or negative when no entry is ready. The two
    // must therefore keep the same order, which makes the order of the list the priority of the
    // moves.
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    const SnerravelSpecialCandidate& candidate = list[chosen];
    // A plain command's state number lies SNERRAVEL_FAST_STATE_OFFSET below its fast one. If it
    // stayed matched, the same input could start the plain special afterwards. A fast entry's
    // states must not be smaller than the offset, because the cast to eight bits would wrap: state
    // 3 with an offset of 5 would give 254.
    if (candidate.fast)
        MoveCommandRef{
            &fighter, static_cast<std::uint8_t>(candidate.stateRight - SNERRAVEL_FAST_STATE_OFFSET),
            static_cast<std::uint8_t>(candidate.stateLeft - SNERRAVEL_FAST_STATE_OFFSET)}
            .reset();
    snerravelStartSpecial(fighter, candidate);
    return true;
}

// Entry i of the result belongs to entry i of the list. The command reference is kept next to the
// match result so that the chosen command can still be taken later, and the caller may turn
// further entries ready before the choice is made.
template <std::size_t N>
std::array<UnitMoveCandidate, N>
snerravelReadCandidates(LCharacter& fighter, const SnerravelSpecialCandidate (&list)[N]) {
    std::array<UnitMoveCandidate, N> candidates;
    for (std::size_t i = 0; i < N; ++i) {
        candidates[i].command = MoveCommandRef{&fighter, list[i].stateRight, list[i].stateLeft};
        candidates[i].ready = candidates[i].command.isMatched();
    }
    return candidates;
}

} // namespace

void snerravelInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &snerravelActionUpdate;
    hooks.onCommandCheck = &snerravelCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &snerravelTryAttack4;
    hooks.onTryNeutralMove = &LCharacter::tryUniversalTechnique;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &snerravelTrySpecial;
    hooks.onTrySuper = &snerravelTrySuper;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    // Attacks 1 and 2 have their own starts but share Tovan's update, so a change to that function
    // reaches both of them.
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &snerravelPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack3Start = &snerravelPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &snerravelPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &snerravelPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &snerravelPartnerAttack4Update;
    hooks.onPartnerEnter = &snerravelPartnerEnter;
}

bool snerravelPreloadAssets() {
    return preloadCharacterAssets(SNERRAVEL_PRELOADS);
}

std::span<const std::int32_t> snerravelPreloadAssetIds() {
    // The span views the same constant array that the preload loads from, so the two cannot
    // disagree, and it stays valid after the return.
    return SNERRAVEL_PRELOADS;
}

void snerravelActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    const std::uint16_t action = f.actionId;
    // These actions have no work of their own while they play; they wait for the motion to end and
    // then stand. The counter's plain end arrives here from snerravelStartMove199.
    if (action == SNERRAVEL_ACTION_35 || action == SNERRAVEL_ACTION_41 ||
        action == SNERRAVEL_ACTION_COUNTER_END) {
        if (motionEnded(f))
            f.enterStand();
    } else if (action == SNERRAVEL_ACTION_38) {
        snerravelMove38(f);
    } else if (action == SNERRAVEL_ACTION_39) {
        snerravelMove39(f);
    } else if (snerravelInRange(action, 70, 73)) {
        snerravelMove70(f);
    } else if (snerravelInRange(action, 78, 81)) {
        // At the end of its motion move 78 starts move 82 by changing actionId, so the follow-up
        // is picked up by the next branch on a later call.
        snerravelMove78(f);
    } else if (snerravelInRange(action, 82, 85)) {
        snerravelMove82(f);
    } else if (snerravelInRange(action, 95, 98)) {
        snerravelMove95(f);
    } else if (action == 101) {
        // The EX chain runs from 101 through 102 to 103. Button 2 and then button 1 continue it,
        // once the current blow has damaged a target and while the motion frame lies in a chain
        // window; otherwise the blow plays out and she stands.
        snerravelMove101(f);
    } else if (action == 102) {
        snerravelMove102(f);
    } else if (action == 103) {
        snerravelMove103(f);
    } else if (action == SNERRAVEL_ACTION_COUNTER) {
        // Once the stance has caught an attack it leads to the counter attack when its motion
        // ends; if it has caught none, it goes to the plain end when its frame limit is reached.
        snerravelMove197(f);
    } else if (action == SNERRAVEL_ACTION_COUNTER_ATTACK) {
        snerravelMove198(f);
    } else if (action == SNERRAVEL_ACTION_GRAB_FINISH) {
        snerravelMove208(f);
    } else if (action == SNERRAVEL_ACTION_GRAB_HOLD) {
        snerravelMove209(f);
    } else if (action == SNERRAVEL_ACTION_GRAB) {
        // The grab super passes from here to the hold and then to the finish. A grab that holds
        // nobody when its motion ends goes to crouching instead.
        snerravelMove219(f);
    } else {
        // An action of hers without a branch above lands here and is treated as a common one, so a
        // new action id needs its own branch.
        LCharacter::updateCommonAction(fighter);
    }
}

void snerravelCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    // The candidate lists and the two super commands name these states by stateRight and
    // stateLeft, so the numbers in the rows and in the lists have to agree.
    unitMatchCommandRows(*fighter, SNERRAVEL_COMMAND_ROWS);
}

// Grounded, down not held: forward + button 3 (41), forward + button 2 (38), back + button 2
// (39).
bool snerravelTryAttack4(LCharacter* fighter) {
    if (!fighter || !snerravelGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    // This also rules out the diagonals: down and forward held with button 3 does not give action
    // 41.
    if (unitHeld(f, CommandInput::DIRECTION_DOWN))
        return false;
    const CommandInput& input = f.commandInput;
    // Button 3 is asked before button 2, so with both pressed recently action 41 wins over 38.
    if (codeHeld(f, forwardCode(f))) {
        if (input.anyPressedRecently(CommandInput::BUTTON_3)) {
            vaskorEnterAction41(fighter);
            return true;
        }
        if (input.anyPressedRecently(CommandInput::BUTTON_2)) {
            snerravelEnterAction38(fighter);
            return true;
        }
        return false;
    }
    if (codeHeld(f, backCode(f)) && input.anyPressedRecently(CommandInput::BUTTON_2)) {
        snerravelEnterAction39(fighter);
        return true;
    }
    return false;
}

// This sets just the action and its motion; the glide comes from snerravelMove38 while the action
// runs. A null fighter is ignored.
void snerravelEnterAction38(LCharacter* fighter) {
    if (fighter)
        fighter->enterAttackAction(SNERRAVEL_ACTION_38, SNERRAVEL_MOTION_38);
}

void snerravelEnterAction39(LCharacter* fighter) {
    if (fighter)
        fighter->enterAttackAction(SNERRAVEL_ACTION_39, SNERRAVEL_MOTION_39);
}

bool snerravelTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool simple = snerravelSimpleButton3(f);
    if (snerravelGroundedNow(f)) {
        auto candidates = snerravelReadCandidates(f, SNERRAVEL_GROUND_CANDIDATES);
        // The simple inputs can make an entry ready but never clear one matched by its full
        // command. The directions are tested independently, so holding down and forward readies
        // two entries and their order in the list decides.
        if (simple) {
            if (unitHeld(f, CommandInput::DIRECTION_DOWN))
                candidates[SNERRAVEL_SIMPLE_DOWN_CANDIDATE].ready = true;
            if (codeHeld(f, forwardCode(f)))
                candidates[SNERRAVEL_SIMPLE_FORWARD_CANDIDATE].ready = true;
            if (codeHeld(f, backCode(f)))
                candidates[SNERRAVEL_SIMPLE_BACK_CANDIDATE].ready = true;
        }
        return snerravelStartFirstReady(f, SNERRAVEL_GROUND_CANDIDATES, candidates);
    }
    auto candidates = snerravelReadCandidates(f, SNERRAVEL_AIR_CANDIDATES);
    if (simple && unitHeld(f, CommandInput::DIRECTION_DOWN))
        candidates[SNERRAVEL_SIMPLE_AIR_DOWN_CANDIDATE].ready = true;
    return snerravelStartFirstReady(f, SNERRAVEL_AIR_CANDIDATES, candidates);
}

// Below the super's price nothing is read. On the ground the counter (double quarter circle
// back) before the grab super (forward); input style 1 takes buttons 1, 2 and 3 together, with
// down held as the counter and without as the grab. Otherwise the common super.
bool snerravelTrySuper(LCharacter* fighter) {
    // The price is tested for the common super as well, since this return comes before the
    // fallback at the end.
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (snerravelGroundedNow(f)) {
        const MoveCommandRef counter{&f, SNERRAVEL_COUNTER_COMMAND.stateRight,
                                     SNERRAVEL_COUNTER_COMMAND.stateLeft};
        const MoveCommandRef grab{&f, SNERRAVEL_GRAB_COMMAND.stateRight,
                                  SNERRAVEL_GRAB_COMMAND.stateLeft};
        const bool simple = f.inputStyle == SNERRAVEL_INPUT_STYLE_SIMPLE &&
                            f.commandInput.wasPressedRecently(SNERRAVEL_SUPER_SIMPLE_BUTTONS);
        const bool down = unitHeld(f, CommandInput::DIRECTION_DOWN);
        // The two simple inputs exclude each other through down, but both full commands can be
        // matched at once, and then the counter wins as entry 0. With input style 1, the three
        // buttons and down held, the counter is ready and the grab needs its own command.
        std::array<UnitMoveCandidate, 2> candidates = {
            UnitMoveCandidate{counter, counter.isMatched() || (simple && down), true},
            UnitMoveCandidate{grab, grab.isMatched() || (simple && !down), false}};
        const int chosen = takeFirstReadyCandidate(candidates);
        if (chosen == 0) {
            // The super is paid inside snerravelStartMove197, and likewise in
            // snerravelStartMove219, so unlike the specials nothing is charged here; a payment
            // added at this point would be a second one.
            snerravelStartMove197(f);
            return true;
        }
        if (chosen == 1) {
            snerravelStartMove219(f);
            return true;
        }
    }
    // Reached in the air, or on the ground when neither of her own supers is ready.
    return LCharacter::trySuper(fighter);
}
