// Tovan's hooks: the installer, his preload, the action hook's dispatch over his actions, the
// command check and the move starts (the button normals, the specials in their strengths with
// the simple inputs of input style 1, and the two supers).
#include "game/characters/tovan/tovan.h"

#include <array>

#include "game/battle/character.h"
#include "game/characters/preload_table.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan_moves.h"
#include "game/characters/tovan/tovan_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

// Once installed, the hooks work in turn on one fighter: the command check records which commands
// are matched, the move starts read those states along with held directions and recent presses,
// and the action hook then runs the routine for whatever action id a start has set. A start
// returns true when it has begun a move and false when it has not. Ground and air moves are told
// apart by a grounded test that first resolves stage collision, so asking can itself change the
// fighter. Specials are chosen by marking candidates ready in a priority-ordered array and taking
// the first.
constexpr std::uint32_t TOVAN_INPUT_STYLE_SIMPLE = 1;
constexpr std::int32_t TOVAN_PRELOAD_ASSETS[] = {30, 31};

// Collision is applied before the test so that the answer fits the fighter's corrected position.
// This makes it more than a query: each call may change the fighter, even when no move starts
// afterwards.
bool tovanGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

bool tovanSimpleInputs(const LCharacter& fighter) {
    return fighter.inputStyle == TOVAN_INPUT_STYLE_SIMPLE;
}

// A press counts for a short while after it happens, so a button hit slightly early can still
// start the move. The press is only read here, not used up.
bool tovanPressed(const LCharacter& fighter, std::uint32_t button) {
    return fighter.commandInput.anyPressedRecently(button);
}

bool tovanDownHeld(const LCharacter& fighter) {
    return unitHeld(fighter, CommandInput::DIRECTION_DOWN);
}

// His wave is gone or far enough away for another.
bool tovanWaveGone(const LCharacter& fighter) {
    return fighter.ownedShotDistance(TOVAN_WAVE_SLOT);
}

// The dive has no family here, because it can only start in the air and tovanTryAirSpecial calls
// its start directly.
void tovanStartSpecial(LCharacter& fighter, TovanFamily family, std::uint8_t variant) {
    switch (family) {
    case TovanFamily::RISING:
        tovanStart101(fighter, variant);
        break;
    case TovanFamily::WAVE:
        tovanStart70(fighter, variant);
        break;
    case TovanFamily::DASH:
        tovanStart125(fighter, variant);
        break;
    }
}

// The candidates array runs parallel to TOVAN_SPECIAL_CANDIDATES, so the chosen index also finds
// the family and variant to start. Keep both in the same order, since that order is the priority.
bool tovanTryGroundSpecial(LCharacter& f) {
    const bool exAllowed = unitCanPayEx(f);
    const bool waveGone = tovanWaveGone(f);
    std::array<UnitMoveCandidate, TOVAN_SPECIAL_CANDIDATE_COUNT> candidates;
    for (int i = 0; i < TOVAN_SPECIAL_CANDIDATE_COUNT; ++i) {
        const TovanSpecialCandidate& c = TOVAN_SPECIAL_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, c.command.stateRight, c.command.stateLeft};
        candidate.ready = candidate.command.isMatched();
        // An EX command that is matched but cannot be paid for drops out here instead of ending
        // the search, so a lower candidate whose own command is matched can still start.
        if (c.variant == UNIT_EX_VARIANT)
            candidate.ready = candidate.ready && exAllowed;
        if (c.family == TovanFamily::WAVE)
            candidate.ready = candidate.ready && waveGone;
    }
    // The simple inputs mark a candidate ready without its command being matched. They only add to
    // the array, so a full command with higher priority still wins over them.
    if (tovanSimpleInputs(f) && tovanPressed(f, CommandInput::BUTTON_3)) {
        if (tovanDownHeld(f))
            candidates[TOVAN_SIMPLE_DOWN_CANDIDATE].ready = true;
        // This takes waveGone rather than true, so the shortcut cannot get round the rule that
        // holds back the wave while the last one is too near.
        if (codeHeld(f, forwardCode(f)))
            candidates[TOVAN_SIMPLE_FORWARD_CANDIDATE].ready = waveGone;
        if (codeHeld(f, backCode(f)))
            candidates[TOVAN_SIMPLE_BACK_CANDIDATE].ready = true;
    }
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    const TovanSpecialCandidate& c = TOVAN_SPECIAL_CANDIDATES[chosen];
    tovanStartSpecial(f, c.family, c.variant);
    return true;
}

// The dive from the air: buttons 1 to 3 from y 0.8, the EX version from y 0.6; EX first.
bool tovanTryAirSpecial(LCharacter& f) {
    const bool exAllowed = unitCanPayEx(f);
    const float y = f.position.y;
    std::array<UnitMoveCandidate, TOVAN_VARIANT_COUNT> candidates;
    for (int i = 0; i < TOVAN_VARIANT_COUNT; ++i) {
        // Priority order: EX (3), then 2, 1, 0.
        const int variant = TOVAN_VARIANT_COUNT - 1 - i;
        const UnitCommandPair& pair = TOVAN_DIVE_COMMANDS[variant];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, pair.stateRight, pair.stateLeft};
        const bool matched = candidate.command.isMatched();
        // Both heights are inclusive. At y 0.7, for example, only the EX dive can become ready,
        // and only if its command is matched and can be paid for; the other three wait for 0.8.
        candidate.ready = variant == UNIT_EX_VARIANT
                              ? y >= TOVAN_DIVE_EX_MIN_HEIGHT && matched && exAllowed
                              : y >= TOVAN_DIVE_MIN_HEIGHT && matched;
    }
    if (tovanSimpleInputs(f) && y >= TOVAN_DIVE_MIN_HEIGHT && codeHeld(f, backCode(f)) &&
        tovanPressed(f, CommandInput::BUTTON_3))
        candidates[1].ready = true;
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    // Turns the array index back into a variant by the same reversal as in the loop: index 0 gives
    // 3 (EX) and index 3 gives 0.
    tovanStart149(f, static_cast<std::uint8_t>(TOVAN_VARIANT_COUNT - 1 - chosen));
    return true;
}

} // namespace

// Moves he does not change point straight at LCharacter's common versions, so a change to those
// reaches him too.
void tovanInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &tovanActionUpdate;
    hooks.onCommandCheck = &tovanCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &tovanTryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &tovanTryAttack4;
    hooks.onTryNeutralMove = &tovanTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &tovanTrySpecial;
    hooks.onTrySuper = &tovanTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &tovanPartnerEnter;
    hooks.onPartnerAttack1Start = &snerravelPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &tovanPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &tovanPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &tovanPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &tovanPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &tovanPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &tovanPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &tovanPartnerAttack4Update;
}

bool tovanPreloadAssets() {
    return preloadCharacterAssets(TOVAN_PRELOAD_ASSETS);
}

void tovanActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    // The four ids in a group are one special in its different variants and share a routine. An id
    // set by a start but not listed here would fall to the common update instead of his own code.
    switch (f.actionId) {
    case 32:
        tovanMove32(f);
        break;
    case 70:
    case 78:
    case 87:
    case 95:
        tovanMove70(f);
        break;
    case 101:
    case 107:
    case 113:
    case 119:
        tovanMove101(f);
        break;
    case 125:
    case 131:
    case 137:
    case 143:
        tovanMove125(f);
        break;
    case 149:
    case 155:
    case 161:
    case 167:
        tovanMove149(f);
        break;
    case 197:
        tovanMove197(f);
        break;
    case 208:
        tovanMove208(f);
        break;
    default:
        LCharacter::updateCommonAction(fighter);
        break;
    }
}

void tovanCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    // The common commands go first, then his own rows. The special starts test matched states, so
    // they depend on this check having run.
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, TOVAN_COMMAND_ROWS);
}

bool tovanTryAttack2(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool pressed = tovanPressed(f, CommandInput::BUTTON_2);
    // The grounded test runs even without a press, so stage collision is applied on every call
    // with a fighter. On the ground only down is looked at: with forward held this would still
    // start 32, while the forward version is in tovanTryNeutralMove.
    if (tovanGroundedNow(f)) {
        if (!pressed)
            return false;
        if (tovanDownHeld(f))
            f.enterAttackAction45();
        else
            tovanStart32(f);
        return true;
    }
    if (!pressed)
        return false;
    beginAirNormal(f, UNIT_AIR_NORMAL_2);
    return true;
}

bool tovanTryAttack4(LCharacter* fighter) {
    if (!fighter || !tovanGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!tovanPressed(f, CommandInput::BUTTON_3))
        return false;
    if (codeHeld(f, forwardCode(f))) {
        f.enterAttackAction(TOVAN_FORWARD_3.action, TOVAN_FORWARD_3.motion);
        return true;
    }
    if (codeHeld(f, downForwardCode(f))) {
        f.enterAttackAction46(TOVAN_DOWN_FORWARD_3_MOTION);
        return true;
    }
    // Button 3 alone, or with another direction, starts nothing here and leaves the press for
    // other hooks to read.
    return false;
}

bool tovanTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    // The universal technique is tried before the grounded test, so it is not limited to the
    // ground by this hook and takes precedence over forward + button 2.
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!tovanGroundedNow(f) || !codeHeld(f, forwardCode(f)) ||
        !tovanPressed(f, CommandInput::BUTTON_2))
        return false;
    f.enterAttackAction(TOVAN_FORWARD_2.action, TOVAN_FORWARD_2.motion);
    return true;
}

// Every candidate is read first (with input style 1's simple inputs), then the first ready one
// in the priority order starts.
bool tovanTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    return tovanGroundedNow(*fighter) ? tovanTryGroundSpecial(*fighter)
                                      : tovanTryAirSpecial(*fighter);
}

// The dragon (A) needs his wave gone.
bool tovanTrySuper(LCharacter* fighter) {
    // Each pair ties a command to the function that starts its super; actions 208 and 197 then run
    // through tovanActionUpdate.
    return unitTryTwoSupers(fighter, TOVAN_WAVE_SLOT, {TOVAN_DRAGON_COMMAND, &tovanStart208},
                            {TOVAN_STRIKE_COMMAND, &tovanStart197});
}
