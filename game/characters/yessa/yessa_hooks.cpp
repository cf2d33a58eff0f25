// Yessa's hooks: the installer, the action hook's dispatch, the command check and the move
// starts (the wall cling, air dashes and double jump from the common fall, button 2, forward +
// button 3 and air down + button 1, the five ground special families and the three air ones in
// their priority order with input style 1's button-3 shortcuts, and the supers with the
// three-button shortcut).
#include "game/characters/yessa/yessa.h"

#include <array>

#include "game/battle/character.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/characters/yessa/yessa_moves.h"
#include "game/characters/yessa/yessa_records.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/movement_support.h"

namespace {

// Runs the stage collision before reading the grounded state, so the answer fits her present
// position and not an earlier step. The call works on the live fighter, which is why the reference
// is not const.
bool yessaGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

MoveCommandRef yessaCommand(LCharacter& fighter, const UnitCommandPair& pair) {
    return MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft};
}

// A locked input counts as no press here, whatever was pressed. The button-3 shortcuts and the
// plain dives ask through this helper.
bool yessaPressed(const LCharacter& fighter, std::uint32_t buttons) {
    return !fighter.commandInput.isLocked() && fighter.commandInput.anyPressedRecently(buttons);
}
bool yessaSimpleStyle(const LCharacter& fighter) {
    return fighter.inputStyle == YESSA_INPUT_STYLE_SIMPLE;
}
// Forward and back in the held word by the command side.
bool yessaForwardHeld(const LCharacter& fighter) {
    // The command side being true means she attacks toward the left, so left is forward and right
    // is back; with it false the two swap. yessaBackHeld is the exact mirror, so the two must be
    // changed together.
    return unitHeld(fighter, commandSide(fighter) ? CommandInput::DIRECTION_LEFT
                                                  : CommandInput::DIRECTION_RIGHT);
}
bool yessaBackHeld(const LCharacter& fighter) {
    return unitHeld(fighter, commandSide(fighter) ? CommandInput::DIRECTION_RIGHT
                                                  : CommandInput::DIRECTION_LEFT);
}
bool yessaDownHeld(const LCharacter& fighter) {
    return unitHeld(fighter, CommandInput::DIRECTION_DOWN);
}

bool commonMatched(LCharacter& fighter, int state) {
    return fighter.commonMatchState(state).matched != 0;
}
// Overwriting the state with a default one erases the match, so a double tap already spent on a
// dash cannot start another one on a later step.
void clearCommon(LCharacter& fighter, int state) {
    fighter.commonMatchState(state) = MotionMatchState{};
}

// The double jump on a recent up: toward the held side.
bool yessaTryDoubleJump(LCharacter& f) {
    // The mask keeps the up bit only while up is held now, so the test asks for up to be both held
    // and freshly pressed. With up released the mask is 0 and names no input.
    if (!f.commandInput.anyPressedRecently(movementHeldWord(f) & CommandInput::DIRECTION_UP))
        return false;
    // The direction is a screen direction, not one relative to her facing: -1 left, 1 right, 0
    // straight up. Left is tested first, so it wins if both bits are set.
    std::int8_t direction = 0;
    if (unitHeld(f, CommandInput::DIRECTION_LEFT))
        direction = -1;
    else if (unitHeld(f, CommandInput::DIRECTION_RIGHT))
        direction = 1;
    f.enterAction15(direction);
    return true;
}

// A new press toward a wall within reach of her wall position, with the wall's contact, clings.
bool yessaTryCling(LCharacter& f) {
    const float left = yessaLeftWallPosition();
    if (f.commandInput.isDirectionEntered(INPUT_CODE_LEFT) &&
        f.position.x <= left + YESSA_CLING_REACH) {
        // The cheap distance test comes first; the collision is then run so that the contact read
        // next belongs to this position.
        LCharacter::applyStageCollision(&f);
        if (touchingLeftWall(f)) {
            // She is put exactly on the wall position before the cling starts, because wallHolds
            // later measures her allowed drift from that same x.
            f.position.x = left;
            yessaStart20(f);
            return true;
        }
        // A left press close to the left wall but without contact ends the attempt here; the right
        // wall is not tried on this step.
        return false;
    }
    const float right = yessaRightWallPosition();
    if (f.commandInput.isDirectionEntered(INPUT_CODE_RIGHT) &&
        f.position.x >= right - YESSA_CLING_REACH) {
        LCharacter::applyStageCollision(&f);
        if (touchingRightWall(f)) {
            f.position.x = right;
            yessaStart20(f);
            return true;
        }
    }
    return false;
}

// The air dash by the double taps: toward the input's forward (states 2 and 4 facing right) the
// forward dash, else back.
bool yessaTryAirDash(LCharacter& f) {
    const bool left = commandSide(f);
    // The plain and the up-diagonal double tap lead to the same dash, and both are cleared
    // together, since a leftover match of the other one would fire a second dash. Taps to the
    // right are looked at first and so win over taps to the left.
    if (commonMatched(f, YESSA_DASH_RIGHT_STATE) || commonMatched(f, YESSA_DASH_UP_RIGHT_STATE)) {
        clearCommon(f, YESSA_DASH_RIGHT_STATE);
        clearCommon(f, YESSA_DASH_UP_RIGHT_STATE);
        // Example: with the command side left, a double tap to the right points away from the
        // opponent and gives action 17, the back dash; with the command side right the same tap
        // gives action 16.
        if (left)
            f.enterAction17();
        else
            f.enterAction16();
        return true;
    }
    if (commonMatched(f, YESSA_DASH_LEFT_STATE) || commonMatched(f, YESSA_DASH_UP_LEFT_STATE)) {
        clearCommon(f, YESSA_DASH_LEFT_STATE);
        clearCommon(f, YESSA_DASH_UP_LEFT_STATE);
        if (left)
            f.enterAction16();
        else
            f.enterAction17();
        return true;
    }
    return false;
}

// The ground specials in their priority order: half-circle, leap forward, leap back, dash,
// warp, each EX first.
enum class YessaGroundSpecial : std::uint8_t { HALF_CIRCLE, LEAP_A, LEAP_B, DASH, WARP };
// The position in this array is the family number used by yessaRow and by the fixed rows of the
// shortcuts, so reordering it changes both the priorities and what those rows mean.
constexpr std::array<YessaGroundSpecial, 5> YESSA_GROUND_ORDER = {
    YessaGroundSpecial::HALF_CIRCLE, YessaGroundSpecial::LEAP_A, YessaGroundSpecial::LEAP_B,
    YessaGroundSpecial::DASH, YessaGroundSpecial::WARP};

const UnitCommandPair* yessaGroundCommands(YessaGroundSpecial move) {
    switch (move) {
    case YessaGroundSpecial::HALF_CIRCLE:
        return YESSA_HALF_CIRCLE_COMMANDS;
    case YessaGroundSpecial::LEAP_A:
        return YESSA_LEAP_A_COMMANDS;
    case YessaGroundSpecial::LEAP_B:
        return YESSA_LEAP_B_COMMANDS;
    case YessaGroundSpecial::DASH:
        return YESSA_QCF_COMMANDS;
    // The warp leaves the switch and takes the return below it, which also gives the function a
    // result on every path.
    case YessaGroundSpecial::WARP:
        break;
    }
    return YESSA_WARP_COMMANDS;
}

void yessaStartGround(LCharacter& f, YessaGroundSpecial move, std::uint8_t strength) {
    switch (move) {
    case YessaGroundSpecial::HALF_CIRCLE:
        // Strength 2 and EX share one start function that tells them apart itself; strengths 1 and
        // 0 have their own starts, which take no strength argument.
        if (strength >= 2)
            yessaStart80(f, strength);
        else if (strength == 1)
            yessaStart79(f);
        else
            yessaStart78(f);
        return;
    case YessaGroundSpecial::LEAP_A:
        yessaStart95(f, strength);
        return;
    case YessaGroundSpecial::LEAP_B:
        yessaStart97(f, strength);
        return;
    case YessaGroundSpecial::DASH:
        yessaStart70(f, strength);
        return;
    case YessaGroundSpecial::WARP:
        yessaStart101(f, strength);
        return;
    }
}

// Four rows per family with the EX strength first and strength 0 last, so a lower row is a higher
// priority. With EX as 3, family 2 at strength 1 lands in row 2 * 4 + (3 - 1) = 10.
constexpr std::size_t yessaRow(std::size_t family, std::uint8_t strength) {
    return family * 4 + (UNIT_EX_VARIANT - strength);
}

// Fills the whole candidate table before anything is chosen, so that the choice depends on row
// order alone and one command is taken even when several have matched at once.
bool yessaTryGroundSpecial(LCharacter& f, bool exAllowed) {
    std::array<UnitMoveCandidate, YESSA_GROUND_ORDER.size() * 4> candidates;
    for (std::size_t family = 0; family < YESSA_GROUND_ORDER.size(); ++family) {
        const UnitCommandPair* commands = yessaGroundCommands(YESSA_GROUND_ORDER[family]);
        for (std::uint8_t s = 0; s <= UNIT_EX_VARIANT; ++s) {
            UnitMoveCandidate& c = candidates[yessaRow(family, s)];
            c.command = yessaCommand(f, commands[s]);
            // An EX row needs the gauge as well as its command. When she cannot pay, the row stays
            // unready and a weaker strength whose own command also matched can still be chosen.
            c.ready = c.command.isMatched() && (s != UNIT_EX_VARIANT || exAllowed);
            c.byReset = family == 0 && s >= 2;
        }
    }
    // The shortcuts mark rows as ready instead of starting moves, so the family order still
    // decides. Down gives the warp at strength 2 (row 17), forward the dash at strength 0 (row
    // 15), back the half-circle at strength 1 (row 2). With down and forward held together, row 15
    // comes before 17 and she dashes.
    if (yessaSimpleStyle(f) && yessaPressed(f, CommandInput::BUTTON_3)) {
        if (yessaDownHeld(f))
            candidates[yessaRow(4, 2)].ready = true;
        if (yessaForwardHeld(f))
            candidates[yessaRow(3, 0)].ready = true;
        if (yessaBackHeld(f))
            candidates[yessaRow(0, 1)].ready = true;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    const auto index = static_cast<std::size_t>(chosen);
    // The row is turned back into its parts, the reverse of yessaRow: row 15 gives family 15 / 4 =
    // 3, the dash, and strength 3 - 15 % 4 = 0.
    yessaStartGround(f, YESSA_GROUND_ORDER[index / 4],
                     static_cast<std::uint8_t>(UNIT_EX_VARIANT - index % 4));
    return true;
}

// The air specials: the back-flip (from 0.3), the throw (from 0.6 with her shuriken gone), the
// dives (from 0.6 with down held; no command, nothing consumed).
bool yessaTryAirSpecial(LCharacter& f, bool exAllowed) {
    const bool high = f.position.y >= YESSA_AIR_HIGH;
    const bool low = f.position.y >= YESSA_AIR_LOW;
    // The shot slot is asked about once and only when she is high enough; the four throw strengths
    // below then share that one answer.
    const bool shotFree = high && f.ownedShotDistance(YESSA_SHURIKEN_SLOT);
    std::array<UnitMoveCandidate, 8> candidates;
    for (std::uint8_t s = 0; s <= UNIT_EX_VARIANT; ++s) {
        // Rows 0 to 3 hold the back-flip and rows 4 to 7 the throw, EX first in both, so a ready
        // flip of any strength goes before a ready throw.
        UnitMoveCandidate& flip = candidates[UNIT_EX_VARIANT - s];
        flip.command = yessaCommand(f, YESSA_QCB_COMMANDS[s]);
        flip.ready = low && flip.command.isMatched() && (s != UNIT_EX_VARIANT || exAllowed);
        flip.byReset = s >= 2;
        UnitMoveCandidate& shot = candidates[4 + UNIT_EX_VARIANT - s];
        shot.command = yessaCommand(f, YESSA_QCF_COMMANDS[s]);
        shot.ready = shotFree && shot.command.isMatched() && (s != UNIT_EX_VARIANT || exAllowed);
    }
    // Both shortcuts stand for strength 2, the second row of their group: row 5 for the throw with
    // forward, row 1 for the back-flip with back.
    if (yessaSimpleStyle(f) && yessaPressed(f, CommandInput::BUTTON_3)) {
        if (yessaForwardHeld(f))
            candidates[4 + 1].ready = high;
        if (yessaBackHeld(f))
            candidates[1].ready = high;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen >= 0) {
        // Example: row 6 is past the flip's four rows, so it is the throw, with strength 3 - 6 % 4
        // = 1.
        const auto strength = static_cast<std::uint8_t>(UNIT_EX_VARIANT - chosen % 4);
        if (chosen < 4)
            yessaStart119(f, strength);
        else
            yessaStart107(f, strength);
        return true;
    }
    // The dives are reached only when no flip or throw was ready, so a matched command is never
    // lost to a held down.
    if (!high || !yessaDownHeld(f))
        return false;
    const bool locked = f.commandInput.isLocked();
    // The EX buttons are tested before the single ones; in the other order a press that also
    // contains button 3 or 2 would already have started a plain dive.
    if (exAllowed && !locked && f.commandInput.wasPressedRecently(YESSA_EX_DIVE_BUTTONS)) {
        yessaStart125(f, UNIT_EX_VARIANT);
        return true;
    }
    if (yessaPressed(f, CommandInput::BUTTON_3)) {
        yessaStart125(f, 2);
        return true;
    }
    // Button 2 gives strength 1 and button 3 gives 2, and there is no dive of strength 0: down
    // with button 1 in the air belongs to yessaTryAttack4.
    if (yessaPressed(f, CommandInput::BUTTON_2)) {
        yessaStart125(f, 1);
        return true;
    }
    return false;
}

} // namespace

void yessaInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &yessaActionUpdate;
    hooks.onCommandCheck = &yessaCommandCheck;
    hooks.onTryMovement = &yessaTryMovement;
    hooks.onTryAttack2 = &yessaTryAttack2;
    hooks.onTryAttack4 = &yessaTryAttack4;
    // This hook is shared with another character's code, so a change made there changes her
    // neutral move too.
    hooks.onTryNeutralMove = &harvoTryNeutralMove;
    hooks.onTrySpecial = &yessaTrySpecial;
    hooks.onTrySuper = &yessaTrySuper;
    hooks.onPartnerEnter = &yessaPartnerEnter;
    hooks.onPartnerArrive = &yessaPartnerArrive;
    hooks.onPartnerLeave = &yessaPartnerLeave;
    // The start comes from another character while the update is her own, so whatever that start
    // sets up has to suit yessaPartnerAttack1Update.
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &yessaPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &yessaPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &yessaPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &yessaPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &yessaPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &yessaPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &yessaPartnerAttack4Update;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onPartnerFallbackStart = &LCharacter::defaultPartnerFallbackStart;
    hooks.onCpuThink = &cpuDecide;
}

// Picks the routine by action id on each update. The ids here have to agree with those the start
// functions write: a start whose action is not listed would be run by the common update and her
// own routine would never see it.
void yessaActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    switch (f.actionId) {
    case 20:
        yessaMove20(f);
        return;
    case 21:
        yessaMove21(f);
        return;
    case 22:
        yessaMove22(f);
        return;
    // These three actions share one routine, which tests the id again for the slides of 33 and 41;
    // 32 just waits for its motion to end.
    case 32:
    case 33:
    case 41:
        yessaMove32(f);
        return;
    // A crouching attack returns to the crouch; sent through the standing routine it would make
    // her stand up between attacks.
    case YESSA_CROUCH_ATTACK_3:
        if (motionEnded(f))
            f.enterCrouching();
        return;
    case 56:
    case 57:
    case 60:
        yessaMove56(f);
        return;
    case 70:
        yessaMove70(f);
        return;
    case 71:
        yessaMove71(f);
        return;
    case 72:
        yessaMove72(f);
        return;
    case 78:
        yessaMove78(f);
        return;
    case 79:
        yessaMove79(f);
        return;
    case 80:
    case 81:
        yessaMove80(f);
        return;
    case 95:
    case 97:
        yessaMove95(f);
        return;
    case 96:
    case 98:
        yessaMove96(f);
        return;
    case 101:
    case 102:
        yessaMove101(f);
        return;
    // The start adds the strength to a base action, so the four strengths of the air throw have
    // four ids but one routine, which reads the strength from strengthVariant.
    case 107:
    case 108:
    case 109:
    case 110:
        yessaMove107(f);
        return;
    case 113:
    case 114:
    case 115:
        yessaMove113(f);
        return;
    case 119:
    case 120:
    case 121:
    case 122:
        yessaMove119(f);
        return;
    // Three ids are enough, because the dive's start raises strength 0 to 1.
    case 126:
    case 127:
    case 128:
        yessaMove125(f);
        return;
    case 197:
        yessaMove197(f);
        return;
    case 208:
        yessaMove208(f);
        return;
    case 219:
        yessaMove219(f);
        return;
    case 230:
        yessaMove230(f);
        return;
    default:
        LCharacter::updateCommonAction(fighter);
        return;
    }
}

void yessaCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    // This step brings the match states up to date, the common double taps and her own rows; the
    // try functions read those states and clear the ones they use.
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, YESSA_COMMAND_ROWS);
}

bool yessaTryMovement(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::controlMovement(fighter))
        return true;
    LCharacter& f = *fighter;
    // Grounded or in an action other than the common fall, she gets none of the air moves below.
    // The common movement control above has already had its turn.
    if (yessaGroundedNow(f) || f.actionId != YESSA_COMMON_FALL_ACTION)
        return false;
    const float y = f.position.y;
    // The cling has its own height band and comes before the dash, since a press toward the wall
    // can also complete a double tap.
    if (y >= YESSA_CLING_LOW && y <= YESSA_CLING_HIGH && yessaTryCling(f))
        return true;
    if (y < YESSA_AIR_HIGH)
        return false;
    // The dash goes first because an up-diagonal double tap contains a fresh up, which the double
    // jump would otherwise take.
    return yessaTryAirDash(f) || yessaTryDoubleJump(f);
}

bool yessaTryAttack2(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool ground = yessaGroundedNow(f);
    if (!f.commandInput.anyPressedRecently(CommandInput::BUTTON_2))
        return false;
    // One button has three outcomes: down on the ground gives the common action 45, the ground
    // without down her action 32, and the air her action 57, where down makes no difference.
    if (ground && yessaDownHeld(f))
        f.enterAttackAction45();
    else if (ground)
        yessaStart32(f);
    else
        yessaStart57(f);
    return true;
}

bool yessaTryAttack4(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    // The ground and air halves use different buttons. On the ground the function ends inside this
    // branch, so the air move's height and down tests never apply there.
    if (yessaGroundedNow(f)) {
        const bool forward =
            f.commandInput.isDirectionHeld(commandSide(f) ? INPUT_CODE_LEFT : INPUT_CODE_RIGHT);
        if (!forward || !f.commandInput.anyPressedRecently(CommandInput::BUTTON_3))
            return false;
        yessaStart41(f);
        return true;
    }
    if (f.position.y < YESSA_AIR_HIGH || !yessaDownHeld(f) ||
        !f.commandInput.anyPressedRecently(CommandInput::BUTTON_1))
        return false;
    yessaStart60(f);
    return true;
}

bool yessaTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    // Whether she can pay is worked out once, before the branch, so that all EX rows of this step
    // are judged by the same gauge.
    const bool exAllowed = unitCanPayEx(f);
    if (yessaGroundedNow(f))
        return yessaTryGroundSpecial(f, exAllowed);
    return yessaTryAirSpecial(f, exAllowed);
}

// Below the super's price nothing at all (not the common gauge move either).
bool yessaTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    const bool ground = yessaGroundedNow(f);
    // Both commands are read before the shortcut is looked at; the shortcut can only add a super,
    // never take away one whose command matched.
    bool rush = yessaCommand(f, YESSA_RUSH_COMMAND).isMatched();
    bool shuriken = yessaCommand(f, YESSA_SHURIKEN_COMMAND).isMatched();
    if (yessaSimpleStyle(f) && !f.commandInput.isLocked() &&
        f.commandInput.wasPressedRecently(YESSA_ALL_BUTTONS)) {
        if (yessaDownHeld(f))
            shuriken = true;
        else
            rush = true;
    }
    if (rush) {
        // The rush is looked at first and wins if both are wanted. Its command is reset even when
        // the shortcut asked for it, so a half-entered or matched motion does not linger.
        takeCommandByReset(yessaCommand(f, YESSA_RUSH_COMMAND));
        if (ground)
            yessaStart197(f);
        else
            yessaStart208(f);
        return true;
    }
    if (shuriken) {
        yessaCommand(f, YESSA_SHURIKEN_COMMAND).consume();
        if (ground)
            yessaStart219(f);
        else
            yessaStart230(f);
        return true;
    }
    // Reached when she can pay but neither of her own supers was asked for; the common super check
    // then gets its chance.
    return LCharacter::trySuper(fighter);
}
