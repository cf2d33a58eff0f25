// Harvo's hooks: the installer and the preload, the action hook's dispatch over his actions,
// the command check and the move starts (his normals, and the specials with the simple inputs
// of input style 1).
#include "game/characters/harvo/harvo.h"

#include <array>
#include <span>

#include "game/battle/character.h"
#include "game/characters/harvo/harvo_moves.h"
#include "game/characters/harvo/harvo_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

// Connects Harvo to the engine through a block of function pointers. The command check updates his
// command states, the try hooks read those states and the buttons, and a try that succeeds starts
// a move and returns true. Starting a move sets actionId, which harvoActionUpdate then uses to
// pick the routine for each later frame. A new move therefore needs both an entry in a try hook
// and a branch in that dispatch, or it falls through to the common actions.
constexpr std::uint8_t HARVO_COUNTER_AIR_NORMAL =
    LCharacter::COUNTER_KIND_1 | LCharacter::COUNTER_THROW_PROTECTED;

bool harvoInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

// Applies the stage collision before reading the grounded state, so the answer fits his present
// position. It acts on the fighter, so it is more than a query, even when the move is then
// refused.
bool harvoGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool harvoSimpleInputs(const LCharacter& fighter) {
    return fighter.inputStyle == HARVO_INPUT_STYLE_SIMPLE;
}

// The air normal of a button: a new attack in the facing he has, without z motion.
void harvoStartAirNormal(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    // beginAction comes first because it sets up the new action; the id, motion and counter bits
    // are written over what it leaves. Only z is cleared, so the x and y velocity here are not
    // replaced and the jump can carry on.
    fighter.beginAction(true, true);
    fighter.velocity.z = 0.0f;
    fighter.actionId = action;
    fighter.counterFlags |= HARVO_COUNTER_AIR_NORMAL;
    fighter.motionId = motion;
}

// Buttons 2 and 3: down held on the ground gives the crouching attack, standing the slide, in
// the air the air normal.
bool harvoTryNormal(LCharacter* fighter, std::uint32_t button, void (*crouching)(LCharacter&),
                    void (*standing)(LCharacter&), std::uint16_t airAction,
                    std::uint16_t airMotion) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool grounded = harvoGroundedNow(f);
    // The ground test above has already run by now, so the stage collision is applied even on
    // calls without a press.
    if (!f.commandInput.anyPressedRecently(button))
        return false;
    if (!grounded)
        harvoStartAirNormal(f, airAction, airMotion);
    else if (unitHeld(f, CommandInput::DIRECTION_DOWN))
        crouching(f);
    else
        standing(f);
    return true;
}

// Wraps the member function, because harvoTryNormal takes plain function pointers that receive the
// fighter.
void harvoCrouchingAttack45(LCharacter& fighter) {
    fighter.enterAttackAction45();
}

void harvoStartSpecial(LCharacter& fighter, const HarvoSpecialCandidate& candidate) {
    switch (candidate.family) {
    case HarvoFamily::DASH:
        harvoStartMove87(fighter, candidate.variant);
        break;
    case HarvoFamily::PISTOL:
        harvoStartMove70(fighter, candidate.variant);
        break;
    case HarvoFamily::RUNNING_GRAB:
        harvoStartMove113(fighter, candidate.variant);
        break;
    }
}

// On the ground: every candidate read (the simple inputs of style 1 standing in for a button),
// then the first ready one of the priority list.
bool harvoTryGroundSpecial(LCharacter& f, bool ex) {
    // Runs parallel to HARVO_GROUND_CANDIDATES: the same index means the same move in both, and a
    // lower index has priority.
    std::array<UnitMoveCandidate, HARVO_GROUND_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < HARVO_GROUND_CANDIDATE_COUNT; ++i) {
        const HarvoSpecialCandidate& c = HARVO_GROUND_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, c.stateRight, c.stateLeft};
        // A matched EX command without the gauge for it is simply not ready, so a later candidate
        // can still be chosen.
        candidate.ready = candidate.command.isMatched() && (c.variant != UNIT_EX_VARIANT || ex);
    }
    // These tests are separate, not exclusive: down and forward held together make two candidates
    // ready, and the list's order settles it. They set ready directly, without a matched command.
    if (harvoSimpleInputs(f) && f.commandInput.anyPressedRecently(CommandInput::BUTTON_3)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            candidates[HARVO_SIMPLE_DOWN_CANDIDATE].ready = true;
        if (codeHeld(f, forwardCode(f)))
            candidates[HARVO_SIMPLE_FORWARD_CANDIDATE].ready = true;
        if (codeHeld(f, backCode(f)))
            candidates[HARVO_SIMPLE_BACK_CANDIDATE].ready = true;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    harvoStartSpecial(f, HARVO_GROUND_CANDIDATES[chosen]);
    return true;
}

// In the air the dive, its candidates in priority order (variant 3 - index): the EX version
// first; out of a backward jump nothing else.
bool harvoTryAirSpecial(LCharacter& f, bool ex) {
    std::array<UnitMoveCandidate, HARVO_VARIANT_COUNT> candidates;
    for (int i = 0; i < HARVO_VARIANT_COUNT; ++i) {
        // The table is indexed by variant and read backwards: index 0 is variant 3 (EX), index 1
        // is variant 2, index 3 is variant 0.
        const UnitCommandPair& pair = HARVO_DIVE_COMMANDS[UNIT_EX_VARIANT - i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, pair.stateRight, pair.stateLeft};
        candidate.ready = candidate.command.isMatched() && (i != 0 || ex);
    }
    if (harvoSimpleInputs(f) && f.commandInput.anyPressedRecently(CommandInput::BUTTON_3) &&
        unitHeld(f, CommandInput::DIRECTION_DOWN))
        candidates[UNIT_EX_VARIANT - HARVO_SIMPLE_DIVE_VARIANT].ready = true;
    const std::span<UnitMoveCandidate> all(candidates);
    // The EX candidate is tried on its own, before the jump direction is looked at, which is what
    // lets it work out of a backward jump.
    if (takeFirstReadyCandidate(all.first(1)) == 0) {
        harvoStartMove78(f, UNIT_EX_VARIANT);
        return true;
    }
    if (f.jumpDirection == HARVO_BACKWARD_JUMP)
        return false;
    const int chosen = takeFirstReadyCandidate(all.subspan(1));
    if (chosen < 0)
        return false;
    // The span began at index 1, so the result is one short of the real index: chosen 0 gives
    // variant 2, chosen 2 gives variant 0.
    harvoStartMove78(f, static_cast<std::uint8_t>(UNIT_EX_VARIANT - 1 - chosen));
    return true;
}

} // namespace

// Entries that point at LCharacter functions or cpuDecide keep the shared behaviour; the others
// are his own.
void harvoInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &harvoActionUpdate;
    hooks.onCommandCheck = &harvoCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &harvoTryAttack2;
    hooks.onTryAttack3 = &harvoTryAttack3;
    hooks.onTryAttack4 = &harvoTryAttack4;
    hooks.onTryNeutralMove = &harvoTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &harvoTrySpecial;
    hooks.onTrySuper = &harvoTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &harvoPartnerEnter;
    hooks.onPartnerAttack1Start = &harvoPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &harvoPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &harvoPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &harvoPartnerAttack2Update;
    // Shares attack 2's functions, so a change to either of them changes attack 3 too. Start and
    // update belong together as a pair.
    hooks.onPartnerAttack3Start = &harvoPartnerAttack2Start;
    hooks.onPartnerAttack3Update = &harvoPartnerAttack2Update;
    hooks.onPartnerAttack4Start = &harvoPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &harvoPartnerAttack4Update;
}

bool harvoPreloadAssets() {
    return preloadCharacterAssets(HARVO_PRELOAD_ASSETS);
}

void harvoActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    // Read once before the dispatch. A routine may start another action, as the dash does with its
    // follow-ups, and the new action's routine first runs on the next call.
    const std::uint16_t action = f.actionId;
    if (action == HARVO_ACTION_32 || action == HARVO_ACTION_33 || action == HARVO_ACTION_38 ||
        action == HARVO_ACTION_41) {
        // One routine serves four ids and switches on actionId again for the slide or step of
        // each.
        harvoMove32(f);
    } else if (action == HARVO_ACTION_46) {
        harvoMove46(f);
    } else if (action == HARVO_ACTION_AIR_1 || action == HARVO_ACTION_AIR_2) {
        updateAirAttack(f);
    } else if (harvoInRange(action, 70, 73)) {
        harvoMove70(f);
    } else if (harvoInRange(action, 78, 81)) {
        // These dive ids differ only by variant, which harvoMove78 reads from strengthVariant
        // rather than from the id.
        harvoMove78(f);
    } else if (harvoInRange(action, 87, 91)) {
        // The second dash fills the same unit words as the first, so harvoMove87 can run both.
        harvoMove87(f);
    } else if (action == HARVO_ACTION_PUNCH) {
        harvoMove95(f);
    } else if (action == HARVO_ACTION_LAUNCHER) {
        harvoMove101(f);
    } else if (action == HARVO_ACTION_COMMAND_GRAB) {
        harvoMove107(f);
    } else if (action == HARVO_ACTION_GRAB) {
        harvoMove254(f);
    } else if (harvoInRange(action, 113, 116)) {
        harvoMove113(f);
    } else if (action == HARVO_ACTION_RECATCH) {
        harvoMove119(f);
    } else if (action == HARVO_MOVE_120.action) {
        harvoMove120(f);
    } else if (action == HARVO_MOVE_121.action) {
        harvoMove121(f);
    } else if (action == HARVO_MOVE_122.action) {
        harvoMove122(f);
    } else if (action == HARVO_ACTION_PISTOL_SUPER) {
        harvoMove197(f);
    } else if (action == HARVO_ACTION_GRAB_SUPER) {
        harvoMove208(f);
    } else {
        LCharacter::updateCommonAction(fighter);
    }
}

void harvoCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, HARVO_COMMAND_ROWS);
}

bool harvoTryAttack2(LCharacter* fighter) {
    return harvoTryNormal(fighter, CommandInput::BUTTON_2, &harvoCrouchingAttack45,
                          &harvoStartMove32, HARVO_ACTION_AIR_2, HARVO_MOTION_AIR_2);
}

bool harvoTryAttack3(LCharacter* fighter) {
    return harvoTryNormal(fighter, CommandInput::BUTTON_3, &harvoStartMove46, &harvoStartMove33,
                          HARVO_ACTION_AIR_3, HARVO_MOTION_AIR_3);
}

// Needs forward held with button 3 on the ground. harvoTryAttack3 accepts the same press, so
// whichever hook is called first gets it.
bool harvoTryAttack4(LCharacter* fighter) {
    if (!fighter || !harvoGroundedNow(*fighter))
        return false;
    if (!codeHeld(*fighter, forwardCode(*fighter)) ||
        !fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_3))
        return false;
    harvoStartMove41(*fighter);
    return true;
}

bool harvoTryNeutralMove(LCharacter* fighter) {
    return fighter && LCharacter::tryUniversalTechnique(fighter);
}

bool harvoTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    // Only asks whether the EX price can be paid; the payment itself happens in the entry of the
    // chosen move.
    const bool ex = unitCanPayEx(f);
    return harvoGroundedNow(f) ? harvoTryGroundSpecial(f, ex) : harvoTryAirSpecial(f, ex);
}

// Below the super's price nothing is read; in the air the common super. On the ground the grab
// super (a half circle back and forward) wins over the pistol super (down-forward twice); input
// style 1 takes buttons 1, 2 and 3 together, with down held for the pistol super. Otherwise the
// common super.
bool harvoTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!harvoGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const MoveCommandRef pistol{&f, HARVO_PISTOL_SUPER_COMMAND.stateRight,
                                HARVO_PISTOL_SUPER_COMMAND.stateLeft};
    const MoveCommandRef grab{&f, HARVO_GRAB_SUPER_COMMAND.stateRight,
                              HARVO_GRAB_SUPER_COMMAND.stateLeft};
    // The simple input needs no direction for the grab super, so down is what separates the two:
    // without it only the grab super becomes ready this way, with it only the pistol super.
    const bool simple =
        harvoSimpleInputs(f) && f.commandInput.wasPressedRecently(HARVO_SUPER_SIMPLE_BUTTONS);
    const bool down = unitHeld(f, CommandInput::DIRECTION_DOWN);
    // The order is the priority. If the grab's motion matched while the simple input with down
    // asks for the pistol, both are ready and the grab at index 0 wins.
    std::array<UnitMoveCandidate, 2> candidates = {
        UnitMoveCandidate{grab, grab.isMatched() || (simple && !down), false},
        UnitMoveCandidate{pistol, pistol.isMatched() || (simple && down), false}};
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen == 0) {
        // Nothing is paid here: harvoMove208 takes the price during the reach, so the check at the
        // top only lets the move begin.
        harvoStartMove208(f);
        return true;
    }
    if (chosen == 1) {
        harvoStartMove197(f);
        return true;
    }
    return LCharacter::trySuper(fighter);
}
