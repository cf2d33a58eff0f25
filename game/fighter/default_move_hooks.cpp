// The default move-start hooks: the normal attacks, the grab, the common super, the gauge
// action, the universal techniques and the movement from the pad. Each refreshes the grounded
// bit through the stage collision before it tests it, and answers true when it started a move.
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/fighter/command_input.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint32_t HOOK_DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t HOOK_UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t HOOK_LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t HOOK_RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint32_t GRAB_BUTTONS = CommandInput::BUTTON_1 | CommandInput::BUTTON_2;
constexpr std::uint32_t GAUGE_ACTION_BUTTONS = CommandInput::BUTTON_1 | CommandInput::BUTTON_3;
constexpr std::uint32_t CHARGE_BUTTONS = CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
// trySuper only compares gauge 1 with this and subtracts nothing itself, whereas the gauge action
// and the parry take their costs off in the hook.
constexpr std::int32_t SUPER_COST = 2000;
constexpr std::int32_t GAUGE_ACTION_COST = 1000;
constexpr std::int32_t PARRY_COST = 50;
constexpr std::uint8_t SUPER_COLOUR = 6;
// The numbers 0 to 5 index commonMatchState, so they must stay in step with the order in which
// those motions are matched.
constexpr int MATCH_DASH_L = 0;
constexpr int MATCH_DASH_R = 1;
constexpr int MATCH_DASH_UL_L = 2;
constexpr int MATCH_DASH_UR_R = 3;
constexpr int MATCH_HIGH_JUMP = 4;
constexpr int MATCH_TECH_N = 5;

bool between(std::uint16_t value, std::uint16_t first, std::uint16_t last) {
    return value >= first && value <= last;
}

// Changes the fighter even when the hook then answers false, because the collision runs before any
// input is looked at.
bool groundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

// One bit of the mask is enough, so passing DIRECTION_MASK asks whether any direction at all is
// held.
bool held(const LCharacter& fighter, std::uint32_t bits) {
    return (movementHeldWord(fighter) & bits) != 0;
}

// Forward follows the input side, not FACING_LEFT; the two can differ until the fighter turns.
// With the input side left, forward is HOOK_LEFT and backBit gives HOOK_RIGHT.
std::uint32_t forwardBit(const LCharacter& fighter) {
    return inputFacesLeft(fighter) ? HOOK_LEFT : HOOK_RIGHT;
}

std::uint32_t backBit(const LCharacter& fighter) {
    return inputFacesLeft(fighter) ? HOOK_RIGHT : HOOK_LEFT;
}

bool codeEntered(const LCharacter& fighter, std::uint8_t code) {
    return !fighter.commandInput.isLocked() && fighter.commandInput.enteredCode == code;
}

// A down that was released a moment ago still counts while it is in the recent presses, so this is
// wider than held().
bool downPressedOrHeld(const LCharacter& fighter) {
    return fighter.commandInput.anyPressedRecently(HOOK_DOWN) || held(fighter, HOOK_DOWN);
}

bool matched(LCharacter& fighter, int state) {
    return fighter.commonMatchState(state).matched != 0;
}

// A match stays set until it is reset, so a hook that acts on one must clear it or the same input
// would start the move again.
void clearMatch(LCharacter& fighter, int state) {
    fighter.commonMatchState(state) = MotionMatchState{};
}

void setFacesLeft(LCharacter& fighter, bool left) {
    if (left)
        fighter.facingFlags |= LCharacter::FACING_LEFT;
    else
        fighter.facingFlags =
            static_cast<std::uint8_t>(fighter.facingFlags & ~LCharacter::FACING_LEFT);
}

// The screen direction of the held side directions: left -1, right +1, else 0.
std::int8_t heldDirection(const LCharacter& fighter) {
    // Left is tested first, so left and right held together give -1.
    if (held(fighter, HOOK_LEFT))
        return -1;
    if (held(fighter, HOOK_RIGHT))
        return 1;
    return 0;
}

// Landing actions 14 and 18 count as free only once their recovery has run down to zero or below.
bool recovered(const LCharacter& fighter) {
    return (fighter.actionId == 14 || fighter.actionId == 18) && fighter.landingRecovery <= 0;
}

// The states from which every ground movement may start.
bool inNeutralSet(const LCharacter& fighter) {
    const std::uint16_t a = fighter.actionId;
    return a == 1 || a == 13 || between(a, 256, 261) || a == 274 || a == 276 || recovered(fighter);
}

// Action 4 in the part of the dash that a jump or a back dash may cancel.
bool inDashWindow(const LCharacter& fighter) {
    if (fighter.actionId != 4)
        return false;
    // Kinds 2 and 3 open the window at motion 520, kind 4 one motion later at 521; any other kind
    // has no window.
    const std::uint32_t kind = movementRecord(fighter).dashKind;
    if (kind == 2 || kind == 3)
        return between(fighter.motionId, 520, 540);
    if (kind == 4)
        return between(fighter.motionId, 521, 540);
    return false;
}

// Index 0 to 2 picks the button by shifting BUTTON_1, which relies on the three button bits being
// adjacent. The stance then picks the move: crouching, standing or airborne.
bool tryNormalAttack(LCharacter& fighter, int index) {
    const std::uint32_t button = CommandInput::BUTTON_1 << index;
    const bool grounded = groundedNow(fighter);
    // This branch returns on both outcomes, so a grounded fighter holding down never falls through
    // to a standing attack.
    if (grounded && held(fighter, HOOK_DOWN)) {
        if (!fighter.commandInput.anyPressedRecently(button))
            return false;
        if (index == 0)
            fighter.enterAttackAction44();
        else if (index == 1)
            fighter.enterAttackAction45();
        else
            fighter.enterAttackAction46(1130);
        return true;
    }
    if (!fighter.commandInput.anyPressedRecently(button))
        return false;
    const auto offset = static_cast<std::uint16_t>(index);
    if (grounded) {
        if (index == 0)
            fighter.enterAttackAction31();
        else if (index == 1)
            fighter.enterAttackAction32();
        else
            fighter.enterAttackAction33();
        return true;
    }
    fighter.beginAction(true, true);
    fighter.velocity.z = 0.0f;
    // The air attacks are spaced evenly: index 0 gives action 56 with motion 1210, index 1 gives
    // 57 with 1220, index 2 gives 58 with 1230.
    fighter.actionId = static_cast<std::uint16_t>(56 + offset);
    fighter.motionId = static_cast<std::uint16_t>(1210 + 10 * offset);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1 | LCharacter::COUNTER_THROW_PROTECTED;
    return true;
}

// A rightward match is forward only while the input side is right, and a leftward one only while
// it is left. A match for the other way is left untouched, so tryBackDash can still use it. The
// diagonal twin is cleared with the match, so neither survives the dash.
bool tryForwardDash(LCharacter& fighter) {
    if (matched(fighter, MATCH_DASH_R) && !inputFacesLeft(fighter)) {
        setFacesLeft(fighter, false);
        clearMatch(fighter, MATCH_DASH_R);
        clearMatch(fighter, MATCH_DASH_UR_R);
        fighter.enterForwardDash();
        return true;
    }
    if (matched(fighter, MATCH_DASH_L) && inputFacesLeft(fighter)) {
        setFacesLeft(fighter, true);
        clearMatch(fighter, MATCH_DASH_L);
        clearMatch(fighter, MATCH_DASH_UL_L);
        fighter.enterForwardDash();
        return true;
    }
    return false;
}

// Reads the same two matches as tryForwardDash with the side test reversed. The fighter is turned
// to its input side, away from the travel, and the argument is the screen direction of the dash: a
// rightward match while facing left passes 1.
bool tryBackDash(LCharacter& fighter) {
    if (matched(fighter, MATCH_DASH_R) && inputFacesLeft(fighter)) {
        setFacesLeft(fighter, true);
        clearMatch(fighter, MATCH_DASH_R);
        clearMatch(fighter, MATCH_DASH_UR_R);
        fighter.enterBackDash(1);
        return true;
    }
    if (matched(fighter, MATCH_DASH_L) && !inputFacesLeft(fighter)) {
        setFacesLeft(fighter, false);
        clearMatch(fighter, MATCH_DASH_L);
        clearMatch(fighter, MATCH_DASH_UL_L);
        fighter.enterBackDash(-1);
        return true;
    }
    return false;
}

} // namespace

bool LCharacter::tryAttack1(LCharacter* fighter) {
    return fighter && tryNormalAttack(*fighter, 0);
}

bool LCharacter::tryAttack2(LCharacter* fighter) {
    return fighter && tryNormalAttack(*fighter, 1);
}

bool LCharacter::tryAttack3(LCharacter* fighter) {
    return fighter && tryNormalAttack(*fighter, 2);
}

bool LCharacter::tryGrab(LCharacter* fighter) {
    if (!fighter || !groundedNow(*fighter))
        return false;
    // Down refuses the grab even if it was only tapped recently, which leaves the press to the
    // crouching moves.
    if (!fighter->commandInput.wasPressedRecently(GRAB_BUTTONS) || downPressedOrHeld(*fighter))
        return false;
    // Only the back direction held at this moment decides the flag; a recent tap of back does not
    // count.
    fighter->enterGrab(held(*fighter, backBit(*fighter)));
    return true;
}

bool LCharacter::trySuper(LCharacter* fighter) {
    if (!fighter || !groundedNow(*fighter) || fighter->gauge1 < SUPER_COST)
        return false;
    // Either condition opens the super: colour 6 in any battle kind, or battle kinds 1 to 3 with
    // any colour.
    if (fighter->colorIndex != SUPER_COLOUR &&
        !(fighter->battleKind >= 1 && fighter->battleKind <= 3))
        return false;
    const MoveCommandRef command{fighter, MATCH_SUPER, MATCH_SUPER};
    if (!command.isMatched())
        return false;
    // The command is consumed only after the ground, gauge and mode tests have passed, so a
    // refused super leaves its match in place.
    command.consume();
    fighter->enterGaugeAttack();
    return true;
}

// Back with buttons 1 and 3 is the escape hop (with down the burst); without back the burst.
// Either costs 1000 of gauge 1.
bool LCharacter::tryGaugeAction(LCharacter* fighter) {
    if (!fighter || !groundedNow(*fighter) ||
        !fighter->commandInput.wasPressedRecently(GAUGE_ACTION_BUTTONS))
        return false;
    if (codeHeld(*fighter, backCode(*fighter))) {
        if (fighter->gauge1 < GAUGE_ACTION_COST)
            return false;
        // The history is cleared only once the gauge is known to suffice; a refusal leaves the
        // presses readable by other hooks.
        fighter->commandInput.clearShortHistory();
        if (downPressedOrHeld(*fighter))
            fighter->enterGaugeBurst();
        else
            fighter->enterEscapeHop();
    } else {
        // Actions 69 and 269 block the burst in this branch only; the branch with back held does
        // not test them.
        if (fighter->gauge1 < GAUGE_ACTION_COST || fighter->actionId == 69 ||
            fighter->actionId == 269)
            return false;
        fighter->commandInput.clearShortHistory();
        fighter->enterGaugeBurst();
    }
    // Both branches that reach this line have checked for at least 1000, so the gauge cannot be
    // driven below zero here: 1500 becomes 500.
    addGauge1(*fighter, -GAUGE_ACTION_COST);
    return true;
}

// Tries the charge first, which needs the ground, forward held and buttons 2 and 3 but no gauge.
// Otherwise it tries the parry, which rests on the list of actions and motions rather than on the
// grounded bit.
bool LCharacter::tryUniversalTechnique(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool grounded = groundedNow(f);
    if (grounded && codeHeld(f, forwardCode(f)) &&
        f.commandInput.wasPressedRecently(CHARGE_BUTTONS)) {
        f.enterCharge();
        return true;
    }
    const std::uint16_t a = f.actionId;
    const bool parryState = between(a, 1, 3) || between(a, 5, 8) || a == 13 || recovered(f) ||
                            between(a, 256, 261) || a == 264 || a == 274 || a == 276 ||
                            between(f.motionId, 521, 540);
    // Down and back both veto the parry, back whether just entered or still held. Every refusal
    // here leaves the match set, so it can succeed on a later call if it is still matched.
    if (!parryState || f.gauge3 < PARRY_COST || !matched(f, MATCH_TECH_N) || downPressedOrHeld(f) ||
        codeEntered(f, backCode(f)) || codeHeld(f, backCode(f)))
        return false;
    clearMatch(f, MATCH_TECH_N);
    f.enterParryStance();
    addGauge3(f, -PARRY_COST);
    return true;
}

// Works as a priority ladder in which the first branch that fits starts its move and returns. The
// action, motion and down state are read once at the top and stay valid because no branch changes
// the fighter and then carries on. Reordering the branches changes which input wins.
bool LCharacter::controlMovement(LCharacter* fighter) {
    if (!fighter || !groundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    const std::uint16_t a = f.actionId;
    const std::uint16_t motion = f.motionId;
    const bool down = held(f, HOOK_DOWN);
    const bool neutral = inNeutralSet(f);

    // These actions are left as soon as down is released, before any jump or dash is considered.
    // The branches below therefore meet them only with down still held.
    if ((a == 5 || a == 6 || a == 261 || a == 276) && !down) {
        f.enterStandUp();
        return true;
    }
    if ((a == 2 || a == 3) && !held(f, CommandInput::DIRECTION_MASK)) {
        f.enterStand();
        return true;
    }
    const bool crouchState =
        between(a, 1, 3) || a == 13 || a == 258 || a == 274 || recovered(f) ||
        (a == 4 && movementRecord(f).dashKind == 3 && between(motion, 520, 540)) || motion == 540;
    // Crouching outranks jumping here: from action 1, down and up together crouch. Actions 5 to 8
    // are not in crouchState, so they can still jump with down held.
    if (crouchState && down) {
        f.enterCrouch();
        return true;
    }
    if (between(a, 1, 3) || between(a, 5, 8) || neutral || motion == 540) {
        // The high jump must be tested before held up, since its input may well end with up held
        // and the plain jump would then take it and leave the match set.
        if (matched(f, MATCH_HIGH_JUMP)) {
            clearMatch(f, MATCH_HIGH_JUMP);
            f.enterHighJumpStart(heldDirection(f));
            return true;
        }
        if (held(f, HOOK_UP)) {
            f.enterJumpStart(heldDirection(f));
            return true;
        }
    }
    // The jump direction comes from the facing, not from the held side. Motion 540 with up held
    // has already taken the plain jump above, so this serves motions up to 539.
    if (inDashWindow(f) && held(f, HOOK_UP)) {
        f.enterJumpStartFromDash(facesLeft(f) ? -1 : 1);
        return true;
    }
    const bool dashState = a == 1 || a == 7 || neutral;
    // The down test comes first, so a dash match is not used up while down is held.
    if (dashState && !down && tryForwardDash(f))
        return true;
    // A back dash may also cut into a running dash through inDashWindow; a forward dash may not.
    if ((dashState || inDashWindow(f) || motion == 540) && !down && tryBackDash(f))
        return true;
    // Action 2 is absent here and action 3 is absent from the back walk's list, so each can change
    // into the opposite walk but is not restarted by its own direction.
    if ((a == 1 || a == 3 || a == 7 || neutral || motion == 540) && !down &&
        held(f, forwardBit(f))) {
        f.enterWalkForward();
        return true;
    }
    // The excluded actions could get in only through motion 540, so the second part matters for
    // that motion alone.
    const bool walkBackState = (a == 1 || a == 2 || a == 7 || a == 13 || a == 258 || a == 261 ||
                                a == 274 || a == 276 || recovered(f) || motion == 540) &&
                               !(a == 256 || a == 257 || a == 259 || a == 260);
    if (walkBackState && !down && held(f, backBit(f))) {
        f.enterWalkBack();
        return true;
    }
    // Tested last and from action 1 only, so any movement above takes precedence over button 5.
    if (a == 1 && f.commandInput.anyPressedRecently(CommandInput::BUTTON_5)) {
        f.beginAction(true, true);
        f.actionId = 316;
        f.motionId = 6310;
        return true;
    }
    return false;
}
