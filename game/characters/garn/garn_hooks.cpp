// Garn's hooks: the installer, his preload, the action hook's dispatch over his actions and the
// move starts (the forward command normals, the eight specials with input style 1's simple
// inputs, and the two supers).
#include "game/characters/garn/garn.h"

#include <array>

#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_spawners.h"
#include "game/characters/garn/garn_moves.h"
#include "game/characters/garn/garn_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint32_t GARN_INPUT_STYLE_SIMPLE = 1;
constexpr std::uint32_t GARN_SUPER_SIMPLE_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;

// Not a plain read: the stage collision is applied first, so the answer reflects the corrected
// position and the fighter may be moved by asking. The move starts here call it before they look
// at their inputs.
bool garnGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool garnPressed(const LCharacter& fighter, std::uint32_t button) {
    return fighter.commandInput.anyPressedRecently(button);
}

bool garnDownHeld(const LCharacter& fighter) {
    return unitHeld(fighter, CommandInput::DIRECTION_DOWN);
}

MoveCommandRef garnCommand(LCharacter& fighter, const UnitCommandPair& pair) {
    return MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft};
}

// The quarter-circle-back family counts while the double is gone and the opponent is not in
// 278 or 279.
bool garnBackFamilyAllowed(const LCharacter& fighter) {
    // A double still held in the slot refuses the whole family, whatever the opponent is doing.
    if (fighter.ownedShot(GARN_DOUBLE_SLOT))
        return false;
    // With no live opponent the family is allowed, and the null test comes first so the action
    // range is read only from an existing fighter. The range includes both ends: action 278
    // refuses, 277 and 280 allow.
    const LCharacter* opponent = liveFighterOf(fighter.opponentHandle);
    return !opponent || opponent->actionId < GARN_BLOCKING_ACTION_FIRST ||
           opponent->actionId > GARN_BLOCKING_ACTION_LAST;
}

// Only DOUBLE takes its motion and variant from the special row; the other moves get both from
// their own start rows. A new GarnSpecial value needs a case here, because garnTrySpecial pays or
// rewards and returns true without knowing whether anything started.
void garnStartSpecial(LCharacter& fighter, const GarnSpecialRow& row) {
    switch (row.move) {
    case GarnSpecial::EX_STANCE:
        garnStartAction71(fighter);
        break;
    case GarnSpecial::STANCE:
        garnStartAction87(fighter);
        break;
    case GarnSpecial::LUNGE:
        garnStartAction78(fighter);
        break;
    case GarnSpecial::PLAIN:
        garnStartAction70(fighter);
        break;
    case GarnSpecial::DOUBLE:
        garnStartAction95(fighter, row.motion, row.variant);
        break;
    }
}

bool garnStartSuper(LCharacter& fighter, const UnitCommandPair& command,
                    void (*start)(LCharacter&)) {
    // The command is consumed before the start, also when the three-button shortcut stood in for
    // it and it was not matched.
    garnCommand(fighter, command).consume();
    start(fighter);
    return true;
}

} // namespace

// The hooks mix Garn's own functions with borrowed ones. The LCharacter members give the common
// behaviour, and the Vaskor, Snerravel and Tovan functions belong to other characters' code, so a
// change made there reaches Garn as well.
void garnInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &garnActionUpdate;
    hooks.onCommandCheck = &garnCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryNeutralMove = &garnTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &garnTrySpecial;
    hooks.onTrySuper = &garnTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &garnPartnerEnter;
    hooks.onPartnerArrive = &vaskorPartnerArrive;
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &garnPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &garnPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &snerravelPartnerAttack3Start;
    // Attack 3 ends through the same update as attack 1; only the start hooks differ.
    hooks.onPartnerAttack3Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack4Start = &garnPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &garnPartnerAttack4Update;
}

bool garnPreloadAssets() {
    return preloadCharacterAssets(GARN_PRELOAD_ASSETS);
}

// Writes just these two entries and leaves the rest of the table as it was passed in.
void garnFillShotSpawners(ShotSpawnerTable& table) {
    table.garnShotUpdate = &garnShotUpdate;
    table.garnShotUpdateAlt = &garnShotUpdateAlt;
}

// Dispatches once per call on the action id. When a routine starts the next action, as garnMove197
// does with 198, the new action's own routine first runs on the following call. A new action of
// his needs a case here, or it falls to the common update.
void garnActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    switch (f.actionId) {
    case 38:
    case 41:
    case 70:
        // These three have no work of their own per frame; they last as long as their motion.
        if (motionEnded(f))
            f.enterStand();
        break;
    case 71:
        garnMove71(f);
        break;
    case 72:
    case 73:
        // The flash depends on the strength the start left in strengthVariant, so the same action
        // serves the plain and the EX version.
        if (f.strengthVariant == UNIT_EX_VARIANT)
            unitExFlash(f);
        if (motionEnded(f)) {
            // 72 ends standing and 73 ends crouching, which is the one difference between the two
            // at their end.
            if (f.actionId == 72)
                f.enterStand();
            else
                f.enterCrouching();
        }
        break;
    case 74:
        garnMove74(f);
        break;
    case 75:
        garnMove75(f);
        break;
    case 76:
        garnMove76(f);
        break;
    case 77:
        garnMove77(f);
        break;
    case 78:
        garnMove78(f);
        break;
    case 87:
        garnMove87(f);
        break;
    case 95:
        garnMove95(f);
        break;
    case 197:
        garnMove197(f);
        break;
    case 198:
        garnMove198(f);
        break;
    case 199:
    case 210:
        garnMoveSuperEnd(f);
        break;
    case 208:
        garnMove208(f);
        break;
    case 209:
        garnMove209(f);
        break;
    default:
        LCharacter::updateCommonAction(fighter);
        break;
    }
}

void garnCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, GARN_COMMAND_ROWS);
}

// Forward + button 3 or 2 on the ground: the command normals of characters 8 and 12.
bool garnTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    // Tried before the ground check, so a universal technique can be taken even when the command
    // normals below are ruled out.
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!garnGroundedNow(f) || !codeHeld(f, forwardCode(f)))
        return false;
    // Button 3 is tested first, so pressing 2 and 3 together with forward gives action 41, not 38.
    if (garnPressed(f, CommandInput::BUTTON_3)) {
        vaskorEnterAction41(fighter);
        return true;
    }
    if (garnPressed(f, CommandInput::BUTTON_2)) {
        tobrelEnterAction38(fighter);
        return true;
    }
    return false;
}

// Every row is read first (with input style 1's button-3 shortcuts), then the first ready one
// in the priority order is taken, started and paid for or rewarded. No fallback.
bool garnTrySpecial(LCharacter* fighter) {
    if (!fighter || !garnGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    const bool exAllowed = unitCanPayEx(f);
    const bool backAllowed = garnBackFamilyAllowed(f);
    // Runs parallel to GARN_SPECIAL_ROWS: candidate i belongs to row i. The simple-input row
    // constants and the chosen index both rely on this, so reordering the rows changes the
    // priority and must be matched in those constants.
    std::array<UnitMoveCandidate, GARN_SPECIAL_ROWS.size()> candidates;
    for (std::size_t i = 0; i < GARN_SPECIAL_ROWS.size(); ++i) {
        const GarnSpecialRow& row = GARN_SPECIAL_ROWS[i];
        UnitMoveCandidate& candidate = candidates[i];
        candidate.command = garnCommand(f, row.command);
        candidate.ready = candidate.command.isMatched();
        // An EX row that cannot be paid is merely not ready, so a later row whose command also
        // matched can still be chosen.
        if (row.variant == UNIT_EX_VARIANT)
            candidate.ready = candidate.ready && exAllowed;
        if (row.backFamily)
            candidate.ready = candidate.ready && backAllowed;
    }
    // The shortcuts raise ready flags without a matched command and clear none, so a row found
    // ready above stays ready. If several rows are ready, their order in the table decides, not
    // the order of these tests. The down shortcut still obeys the back family's condition.
    if (f.inputStyle == GARN_INPUT_STYLE_SIMPLE && garnPressed(f, CommandInput::BUTTON_3)) {
        if (garnDownHeld(f) && backAllowed)
            candidates[GARN_SIMPLE_DOWN_ROW].ready = true;
        if (codeHeld(f, forwardCode(f)))
            candidates[GARN_SIMPLE_FORWARD_ROW].ready = true;
        if (codeHeld(f, backCode(f)))
            candidates[GARN_SIMPLE_BACK_ROW].ready = true;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    // A negative index means no row was ready; up to here nothing has been started or paid.
    if (chosen < 0)
        return false;
    const GarnSpecialRow& row = GARN_SPECIAL_ROWS[static_cast<std::size_t>(chosen)];
    garnStartSpecial(f, row);
    // Settled after the start because addSpecialGain receives only the fighter and the gain table,
    // whose rows are looked up by action, so the new actionId must already be in place.
    if (row.variant == UNIT_EX_VARIANT)
        payExStart(f);
    else
        addSpecialGain(f, GARN_SPECIAL_GAINS);
    return true;
}

// The tornado super needs the tornado gone, the double super the double gone. Input style 1's
// three buttons: with down the double super (double gone); without, the tornado super at once
// when the tornado is gone.
bool garnTrySuper(LCharacter* fighter) {
    // This only tests that the gauge suffices; the payment is made later in garnBeginSuper, when
    // the start row asks for it.
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    // In the air neither of his supers is considered and the common super check decides.
    if (!garnGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const bool tornadoGone = f.ownedShot(GARN_TORNADO_SLOT) == nullptr;
    const bool doubleGone = f.ownedShot(GARN_DOUBLE_SLOT) == nullptr;
    const bool first = garnCommand(f, GARN_DQCF3).isMatched() && tornadoGone;
    bool second = garnCommand(f, GARN_DQCB3).isMatched() && doubleGone;
    if (f.inputStyle == GARN_INPUT_STYLE_SIMPLE &&
        f.commandInput.wasPressedRecently(GARN_SUPER_SIMPLE_BUTTONS)) {
        // With down held the shortcut only marks the double super as wanted, so a matched tornado
        // command still wins below. If the double lives, second stays false. Without down and with
        // the tornado still out, neither branch acts and the matched commands are tested as usual.
        if (garnDownHeld(f))
            second = second || doubleGone;
        else if (tornadoGone)
            return garnStartSuper(f, GARN_DQCF3, &garnStartAction197);
    }
    // The tornado super is tested first, so it is the one that starts when both commands are
    // matched.
    if (first)
        return garnStartSuper(f, GARN_DQCF3, &garnStartAction197);
    if (second)
        return garnStartSuper(f, GARN_DQCB3, &garnStartAction208);
    // Unlike the specials, a failed check ends in the common super check, for example when a
    // command matched while its shot was still out.
    return LCharacter::trySuper(fighter);
}
