// Oswen's hooks: the installer, the action hook's dispatch over her actions, the command check,
// the move starts (button-3 normals gated by her last arrow, specials gated by the arrows of
// earlier specials, supers gated by every shot of hers, with the simple inputs of input style 1)
// and the entry routines they run.
#include "game/characters/oswen/oswen.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/oswen/oswen_moves.h"
#include "game/characters/oswen/oswen_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint32_t OSWEN_INPUT_STYLE_SIMPLE = 1;
constexpr std::uint8_t OSWEN_NORMAL_COUNTER_BITS =
    LCharacter::COUNTER_KIND_1 | LCharacter::COUNTER_THROW_PROTECTED;

bool oswenInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

bool oswenGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool oswenSimpleInputs(const LCharacter& fighter) {
    return fighter.inputStyle == OSWEN_INPUT_STYLE_SIMPLE;
}

bool oswenButton3(const LCharacter& fighter) {
    return fighter.commandInput.anyPressedRecently(CommandInput::BUTTON_3);
}

// Her last arrow is gone, or off screen: the button-3 normals may fire a new one.
bool oswenArrowFree(const LCharacter& fighter) {
    return fighter.ownedShotDistance(OSWEN_NORMAL_ARROW_SLOT);
}

// A normal's first steps: a new attack from the motion's first frame, the facing toward the
// opponent unless the move keeps it (the air normals), counter-hit kind 1 and throw protection.
void oswenBeginNormal(LCharacter& fighter, std::uint16_t action, std::uint16_t motion,
                      bool faceOpponent) {
    fighter.beginAction(true, true);
    if (faceOpponent)
        fighter.applyFacing();
    fighter.counterFlags |= OSWEN_NORMAL_COUNTER_BITS;
    fighter.actionId = action;
    fighter.motionId = motion;
}

// A special's entry: the variant's action and motion (the EX version paid for first), the
// melee-threat flag cleared since the danger is an arrow, the gain and the start effect.
void oswenBeginSpecial(LCharacter& fighter, std::uint8_t variant,
                       const OswenMoveRow (&rows)[OSWEN_VARIANT_COUNT]) {
    const std::uint8_t row = variant < OSWEN_VARIANT_COUNT ? variant : UNIT_EX_VARIANT;
    beginSpecialEntry(fighter, row, false);
    oswenClearMeleeThreat(fighter);
    if (row == UNIT_EX_VARIANT)
        payExStart(fighter);
    fighter.actionId = rows[row].action;
    fighter.motionId = rows[row].motion;
    addSpecialGain(fighter, OSWEN_GAUGE_GAIN_TABLE);
    fighter.spawnSpecialStartEffect();
}

void oswenStartSpecial(LCharacter& fighter, const OswenSpecialCandidate& candidate) {
    switch (candidate.family) {
    case OswenFamily::MOVE_78:
        oswenStartMove78(fighter, candidate.variant);
        break;
    case OswenFamily::MOVE_70:
        oswenStartMove70(fighter, candidate.variant);
        break;
    case OswenFamily::MOVE_87:
        oswenStartMove87(fighter, candidate.variant);
        break;
    }
}

// Every shot slot from 0 to 6 is free, tested in order until the first that is not.
bool oswenEveryShotFree(const LCharacter& fighter) {
    for (int slot = 0; slot <= OSWEN_MAELSTROM_SLOT; ++slot)
        if (!fighter.ownedShotDistance(slot))
            return false;
    return true;
}

} // namespace

void oswenClearMeleeThreat(LCharacter& fighter) {
    fighter.throwHoldFlags &= static_cast<std::uint8_t>(~LCharacter::MELEE_THREAT);
}

void oswenInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &oswenActionUpdate;
    hooks.onCommandCheck = &oswenCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &oswenTryAttack3;
    hooks.onTryAttack4 = &oswenTryAttack4;
    hooks.onTryNeutralMove = &oswenTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &oswenTrySpecial;
    hooks.onTrySuper = &oswenTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &oswenPartnerEnter;
    hooks.onPartnerAttack1Start = &oswenPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &oswenPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &oswenPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &oswenPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &oswenPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &oswenPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &oswenPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &oswenPartnerAttack4Update;
}

OswenMoveRoutine oswenMoveRoutineOf(std::uint16_t action) {
    switch (action) {
    case OSWEN_ACTION_33:
    case OSWEN_ACTION_38:
        return &oswenMove33;
    case OSWEN_ACTION_46:
    case OSWEN_ACTION_53:
        return &oswenMove46;
    case OSWEN_ACTION_56:
    case OSWEN_ACTION_58:
    case OSWEN_ACTION_66:
        return &oswenMove58;
    case OSWEN_ACTION_197:
        return &oswenMove197;
    case OSWEN_ACTION_208:
        return &oswenMove208;
    default:
        break;
    }
    if (oswenInRange(action, 70, 73))
        return &oswenMove70;
    if (oswenInRange(action, 78, 81))
        return &oswenMove78;
    if (oswenInRange(action, 87, 90))
        return &oswenMove87;
    return nullptr;
}

void oswenActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    if (const OswenMoveRoutine routine = oswenMoveRoutineOf(fighter->actionId))
        routine(*fighter);
    else
        LCharacter::updateCommonAction(fighter);
}

void oswenCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, OSWEN_COMMAND_ROWS);
}

bool oswenTryAttack3(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    if (oswenGroundedNow(f)) {
        if (!oswenButton3(f))
            return false;
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            oswenStartMove46(f, oswenArrowFree(f));
        else
            oswenStartMove33(f, oswenArrowFree(f));
        return true;
    }
    if (!oswenButton3(f))
        return false;
    oswenStartMove58(f, oswenArrowFree(f));
    return true;
}

bool oswenTryAttack4(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    if (oswenGroundedNow(f)) {
        if (!codeHeld(f, downForwardCode(f)) || !oswenButton3(f))
            return false;
        oswenStartMove53(f);
        return true;
    }
    if (!unitHeld(f, CommandInput::DIRECTION_DOWN) || !oswenButton3(f))
        return false;
    oswenStartMove66(f, oswenArrowFree(f));
    return true;
}

bool oswenTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!oswenGroundedNow(f))
        return false;
    if (!codeHeld(f, forwardCode(f)) || !f.commandInput.anyPressedRecently(CommandInput::BUTTON_2))
        return false;
    oswenStartMove38(f);
    return true;
}

void oswenStartMove33(LCharacter& fighter, bool arrowFree) {
    oswenBeginNormal(fighter, OSWEN_ACTION_33, OSWEN_MOTION_33, true);
    oswenClearMeleeThreat(fighter);
    fighter.unitScratch(0) = arrowFree ? 1 : 0;
}

// The melee-threat flag stays set: the crouching shot is a danger up close.
void oswenStartMove46(LCharacter& fighter, bool arrowFree) {
    oswenBeginNormal(fighter, OSWEN_ACTION_46, OSWEN_MOTION_46, true);
    fighter.unitScratch(0) = arrowFree ? 1 : 0;
}

void oswenStartMove58(LCharacter& fighter, bool arrowFree) {
    oswenBeginNormal(fighter, OSWEN_ACTION_58, OSWEN_MOTION_58, false);
    oswenClearMeleeThreat(fighter);
    fighter.unitScratch(0) = arrowFree ? 1 : 0;
}

void oswenStartMove66(LCharacter& fighter, bool arrowFree) {
    oswenBeginNormal(fighter, OSWEN_ACTION_66, OSWEN_MOTION_66, false);
    oswenClearMeleeThreat(fighter);
    fighter.unitScratch(0) = arrowFree ? 1 : 0;
}

void oswenStartMove38(LCharacter& fighter) {
    oswenBeginNormal(fighter, OSWEN_ACTION_38, OSWEN_MOTION_38, true);
    fighter.velocity = Vec3{};
    fighter.velocity.x = towardFacing(fighter, OSWEN_38_STEP);
}

void oswenStartMove53(LCharacter& fighter) {
    oswenBeginNormal(fighter, OSWEN_ACTION_53, OSWEN_MOTION_53, true);
    fighter.velocity = Vec3{};
    fighter.velocity.x = towardFacing(fighter, OSWEN_SLIDE_SPEED);
    setUnitScratchFloat(fighter, 0, fighter.velocity.x / OSWEN_SLIDE_SLOWING_PARTS);
}

void oswenStartMove70(LCharacter& fighter, std::uint8_t variant) {
    oswenBeginSpecial(fighter, variant, OSWEN_MOVE_70);
}

void oswenStartMove78(LCharacter& fighter, std::uint8_t variant) {
    oswenBeginSpecial(fighter, variant, OSWEN_MOVE_78);
}

void oswenStartMove87(LCharacter& fighter, std::uint8_t variant) {
    oswenBeginSpecial(fighter, variant, OSWEN_MOVE_87);
    fighter.unitScratch(0) = 0;
    fighter.unitScratch(2) = OSWEN_BURST_HOLD_LIMIT;
    fighter.unitScratch(3) = 0;
}

void oswenStartMove197(LCharacter& fighter) {
    beginSuperEntry(fighter, OSWEN_ACTION_197, OSWEN_MOTION_197, LCharacter::COUNTER_KIND_1);
    oswenClearMeleeThreat(fighter);
}

void oswenStartMove208(LCharacter& fighter) {
    beginSuperEntry(fighter, OSWEN_ACTION_208, OSWEN_MOTION_208, LCharacter::COUNTER_KIND_1);
    oswenClearMeleeThreat(fighter);
}

// Grounded only. Every candidate is evaluated first (the arrows of earlier specials gate the
// charges, the burst's own gates the burst; the EX versions need 500), then the first ready one
// of the priority list starts.
bool oswenTrySpecial(LCharacter* fighter) {
    if (!fighter || !oswenGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    bool chargesFree = true;
    for (int slot = OSWEN_SPECIAL_ARROW_SLOT; slot <= OSWEN_LAST_SPECIAL_ARROW_SLOT; ++slot)
        chargesFree = f.ownedShotDistance(slot) && chargesFree;
    const bool burstFree = f.ownedShotDistance(OSWEN_BURST_SLOT);
    const bool ex = unitCanPayEx(f);
    std::array<UnitMoveCandidate, OSWEN_SPECIAL_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < OSWEN_SPECIAL_CANDIDATE_COUNT; ++i) {
        const OswenSpecialCandidate& c = OSWEN_SPECIAL_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, c.stateRight, c.stateLeft};
        candidate.ready = candidate.command.isMatched();
    }
    if (oswenSimpleInputs(f) && oswenButton3(f)) {
        if (unitHeld(f, CommandInput::DIRECTION_DOWN))
            candidates[OSWEN_SIMPLE_DOWN_CANDIDATE].ready = true;
        if (codeHeld(f, forwardCode(f)))
            candidates[OSWEN_SIMPLE_FORWARD_CANDIDATE].ready = true;
        if (codeHeld(f, backCode(f)))
            candidates[OSWEN_SIMPLE_BACK_CANDIDATE].ready = true;
    }
    for (int i = 0; i < OSWEN_SPECIAL_CANDIDATE_COUNT; ++i) {
        const OswenSpecialCandidate& c = OSWEN_SPECIAL_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.ready &= c.family == OswenFamily::MOVE_87 ? burstFree : chargesFree;
        if (c.variant == UNIT_EX_VARIANT)
            candidate.ready &= ex;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    oswenStartSpecial(f, OSWEN_SPECIAL_CANDIDATES[chosen]);
    return true;
}

// Below the super's price nothing is read; in the air the common super answers. The spiral
// shot needs every shot of hers gone or off screen, the maelstrom its own slot empty (a
// maelstrom off screen still holds it). Input style 1 takes buttons 1, 2 and 3 together: with
// down held the maelstrom, without it the spiral. Otherwise the common super.
bool oswenTrySuper(LCharacter* fighter) {
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!oswenGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const bool everyShotFree = oswenEveryShotFree(f);
    const bool maelstromGone = f.ownedShots[OSWEN_MAELSTROM_SLOT] == 0;
    const MoveCommandRef spiral{&f, OSWEN_SPIRAL_COMMAND.stateRight,
                                OSWEN_SPIRAL_COMMAND.stateLeft};
    const MoveCommandRef maelstrom{&f, OSWEN_MAELSTROM_COMMAND.stateRight,
                                   OSWEN_MAELSTROM_COMMAND.stateLeft};
    const bool simple =
        oswenSimpleInputs(f) && f.commandInput.wasPressedRecently(OSWEN_SUPER_SIMPLE_BUTTONS);
    const bool down = unitHeld(f, CommandInput::DIRECTION_DOWN);
    std::array<UnitMoveCandidate, 2> candidates = {
        UnitMoveCandidate{spiral, (spiral.isMatched() || (simple && !down)) && everyShotFree,
                          false},
        UnitMoveCandidate{maelstrom, (maelstrom.isMatched() || (simple && down)) && maelstromGone,
                          false}};
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen == 0) {
        oswenStartMove197(f);
        return true;
    }
    if (chosen == 1) {
        oswenStartMove208(f);
        return true;
    }
    return LCharacter::trySuper(fighter);
}
