// Pimsy's hooks: the installer and the preload, the action hook's dispatch over her actions,
// the command check and the move starts (her normals, the specials with the button-3 shortcuts
// of input style 1, and the supers).
#include "game/characters/pimsy/pimsy.h"

#include <array>
#include <span>

#include "game/battle/character.h"
#include "game/characters/pimsy/pimsy_moves.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/move_input.h"
#include "game/fighter/movement_support.h"

namespace {

// Both pimsyPreloadAssets and pimsyPreloadAssetIds read this one array, so an id added here
// reaches the load and the reported list together.
constexpr std::int32_t PIMSY_PRELOADS[] = {PIMSY_COMPANION_ASSET};

// Inclusive at both ends: 70 to 73 accepts four ids.
bool pimsyInRange(std::uint16_t action, std::uint16_t first, std::uint16_t last) {
    return action >= first && action <= last;
}

// Not a pure query: the stage collision is applied to the fighter first, so the ground state is
// read after any correction it makes. That is why it takes a non-const fighter, while the input
// tests below take a const one.
bool pimsyGroundedNow(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

// Every input test is false while the input record is locked.
bool pimsyPressed(const LCharacter& fighter, std::uint32_t button) {
    return !fighter.commandInput.isLocked() && fighter.commandInput.anyPressedRecently(button);
}
bool pimsyDownHeld(const LCharacter& fighter) {
    return unitHeld(fighter, CommandInput::DIRECTION_DOWN);
}
// Forward and back are looked up for the fighter through forwardCode and backCode, unlike down,
// which is one fixed direction.
bool pimsyForwardHeld(const LCharacter& fighter) {
    return !fighter.commandInput.isLocked() && codeHeld(fighter, forwardCode(fighter));
}
bool pimsyBackHeld(const LCharacter& fighter) {
    return !fighter.commandInput.isLocked() && codeHeld(fighter, backCode(fighter));
}

// A family without a case here starts nothing, yet pimsyTrySpecial still returns true for it, so a
// new family needs its own case.
void pimsyStartSpecial(LCharacter& fighter, const PimsySpecialCandidate& candidate) {
    switch (candidate.family) {
    case PimsyFamily::ICICLE:
        pimsyStartIcicleCorn(fighter, candidate.variant);
        break;
    case PimsyFamily::REFLECTOR:
        pimsyStartReflector(fighter, candidate.variant);
        break;
    case PimsyFamily::CAPTURE:
        pimsyStartCapture(fighter, candidate.variant);
        break;
    }
}

MoveCommandRef pimsyCommandOf(LCharacter& fighter, const UnitCommandPair& pair) {
    return MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft};
}

} // namespace

// The entries naming LCharacter functions, and cpuDecide, are shared behaviour; the pimsy ones are
// her own. A hook not written here keeps whatever the block held before the call.
void pimsyInstallHooks(LCharacter& fighter) {
    FighterHookBlock& hooks = fighter.hooks;
    hooks.onActionUpdate = &pimsyActionUpdate;
    hooks.onCommandCheck = &pimsyCommandCheck;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &pimsyTryAttack2;
    hooks.onTryAttack3 = &pimsyTryAttack3;
    hooks.onTryAttack4 = &pimsyTryAttack4;
    hooks.onTryNeutralMove = &pimsyTryNeutralMove;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &pimsyTrySpecial;
    hooks.onTrySuper = &pimsyTrySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &pimsyPartnerEnter;
    hooks.onPartnerArrive = &pimsyPartnerArrive;
    hooks.onPartnerFallbackStart = &LCharacter::defaultPartnerFallbackStart;
    hooks.onPartnerLeave = &pimsyPartnerLeave;
    hooks.onPartnerAttack1Start = &pimsyPartnerAttack1Start;
    hooks.onPartnerAttack1Update = &pimsyPartnerAttack1Update;
    hooks.onPartnerAttack2Start = &pimsyPartnerAttack2Start;
    hooks.onPartnerAttack2Update = &pimsyPartnerAttack2Update;
    hooks.onPartnerAttack3Start = &pimsyPartnerAttack3Start;
    hooks.onPartnerAttack3Update = &pimsyPartnerAttack3Update;
    hooks.onPartnerAttack4Start = &pimsyPartnerAttack4Start;
    hooks.onPartnerAttack4Update = &pimsyPartnerAttack4Update;
}

bool pimsyPreloadAssets() {
    return preloadCharacterAssets(PIMSY_PRELOADS);
}

std::span<const std::int32_t> pimsyPreloadAssetIds() {
    return PIMSY_PRELOADS;
}

void pimsyActionUpdate(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    // One handler runs per call, chosen by the id read here. When a handler changes the action, as
    // 41 does on its cancel into 208, the new action's routine first runs on a later call.
    const std::uint16_t action = f.actionId;
    // These ids are not consecutive, so they are tested singly: a range from 32 to 41 would also
    // take in ids such as 34 to 37.
    if (action == 32 || action == 33 || action == 38 || action == 41)
        pimsyMoveNormals(f);
    else if (action == 46)
        pimsyMove46(f);
    else if (action == PIMSY_ACTION_AIR_1 || action == PIMSY_ACTION_AIR_2)
        updateAirAttack(f);
    else if (pimsyInRange(action, 70, 73))
        pimsyMoveIcicleCorn(f);
    else if (pimsyInRange(action, 78, 81))
        pimsyMoveReflector(f);
    else if (action == 113 || action == 119 || action == 125 || action == 131)
        pimsyMoveCapture(f);
    else if (action == PIMSY_SUPER_197.action)
        pimsyMoveSuper197(f);
    else if (action == PIMSY_ACTION_208)
        pimsyMoveSuper208(f);
    else
        LCharacter::updateCommonAction(fighter);
}

// Nothing is started here. The try hooks read the command states later through MoveCommandRef, so
// this check has to run before them for a fresh input to count.
void pimsyCommandCheck(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, PIMSY_COMMAND_ROWS);
}

bool pimsyTryAttack2(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    // Taken before the button test, so the stage collision is applied on every call, pressed or
    // not.
    const bool grounded = pimsyGroundedNow(f);
    if (!pimsyPressed(f, CommandInput::BUTTON_2))
        return false;
    // Being airborne outranks down: with down held in the air the result is still the air normal,
    // and down is read only on the ground.
    if (!grounded)
        beginAirNormal(f, UNIT_AIR_NORMAL_2);
    else if (pimsyDownHeld(f))
        f.enterAttackAction45();
    else
        pimsyStartAttack32(f);
    return true;
}

// Forward is not read here, so forward + 3 on the ground would be accepted as plain 33. It becomes
// 41 only when pimsyTryAttack4 is asked first.
bool pimsyTryAttack3(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    const bool grounded = pimsyGroundedNow(f);
    if (!pimsyPressed(f, CommandInput::BUTTON_3))
        return false;
    if (!grounded)
        beginAirNormal(f, UNIT_AIR_NORMAL_3);
    else if (pimsyDownHeld(f))
        pimsyStartAction46(f);
    else
        pimsyStartAttack33(f);
    return true;
}

// Forward + 3 on the ground, once her previous angled shot is gone or far enough away.
bool pimsyTryAttack4(LCharacter* fighter) {
    if (!fighter || !pimsyGroundedNow(*fighter))
        return false;
    LCharacter& f = *fighter;
    // The slot tested is the one pimsyFireAngledShot fills when it spawns the shot, so both places
    // must use the same slot.
    if (!pimsyForwardHeld(f) || !f.ownedShotDistance(PIMSY_ANGLED_SHOT_SLOT) ||
        !pimsyPressed(f, CommandInput::BUTTON_3))
        return false;
    pimsyStartAction41(f);
    return true;
}

bool pimsyTryNeutralMove(LCharacter* fighter) {
    if (!fighter)
        return false;
    // The universal technique comes first and ends the call when it starts. It is tried without
    // the ground test, which applies only to the forward + 2 move below.
    if (LCharacter::tryUniversalTechnique(fighter))
        return true;
    LCharacter& f = *fighter;
    if (!pimsyGroundedNow(f) || !pimsyForwardHeld(f) || !pimsyPressed(f, CommandInput::BUTTON_2))
        return false;
    pimsyStartAction38(f);
    return true;
}

// On the ground only: every candidate read (an EX only while gauge 1 pays for it, the icicle
// corns only while owned-shot slot 1 is free, input style 1's button-3 shortcuts standing in
// for a command), then the first ready one in priority order. No common special follows.
bool pimsyTrySpecial(LCharacter* fighter) {
    if (!fighter)
        return false;
    LCharacter& f = *fighter;
    // Read once before the loop, so all EX candidates are judged against the same gauge state.
    const bool ex = unitCanPayEx(f);
    if (!pimsyGroundedNow(f))
        return false;
    const bool icicleFree = f.ownedShotDistance(PIMSY_ICICLE_SHOT_SLOT);
    std::array<UnitMoveCandidate, PIMSY_CANDIDATE_COUNT> candidates;
    // Entry i here stands for row i of PIMSY_SPECIAL_CANDIDATES. The chosen index is used to look
    // that table up again, so the two must stay in step.
    for (int i = 0; i < PIMSY_CANDIDATE_COUNT; ++i) {
        const PimsySpecialCandidate& c = PIMSY_SPECIAL_CANDIDATES[i];
        UnitMoveCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        candidate.command = MoveCommandRef{&f, c.stateRight, c.stateLeft};
        // All three conditions must hold. An EX icicle corn, for example, needs its command, the
        // gauge and a free slot, while a plain reflector needs only its command.
        candidate.ready = candidate.command.isMatched() && (c.variant != UNIT_EX_VARIANT || ex) &&
                          (c.family != PimsyFamily::ICICLE || icicleFree);
    }
    // The shortcuts can only turn a candidate on, so one made ready by its command stays ready.
    // Several may be set at once, for instance with down and forward held together; the table's
    // order then decides, not the order of these tests. Only the down shortcut looks at the icicle
    // slot.
    if (f.inputStyle == PIMSY_INPUT_STYLE_SIMPLE && pimsyPressed(f, CommandInput::BUTTON_3)) {
        if (pimsyDownHeld(f) && icicleFree)
            candidates[PIMSY_SIMPLE_DOWN_CANDIDATE].ready = true;
        if (pimsyForwardHeld(f))
            candidates[PIMSY_SIMPLE_FORWARD_CANDIDATE].ready = true;
        if (pimsyBackHeld(f))
            candidates[PIMSY_SIMPLE_BACK_CANDIDATE].ready = true;
    }
    // A negative result means no candidate was ready. The hook then returns false without trying
    // any common special.
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    pimsyStartSpecial(f, PIMSY_SPECIAL_CANDIDATES[chosen]);
    return true;
}

// Below the super's price nothing is read; in the air the common super. On the ground ice on
// ice, then the capture super's first and second forms; input style 1 takes buttons 1, 2 and 3
// together, with down held as the first capture form and without as ice on ice. Otherwise the
// common super.
bool pimsyTrySuper(LCharacter* fighter) {
    // Too little gauge ends the call here, so the common super is not tried either.
    if (!fighter || !unitCanPaySuper(*fighter))
        return false;
    LCharacter& f = *fighter;
    if (!pimsyGroundedNow(f))
        return LCharacter::trySuper(fighter);
    const MoveCommandRef ice = pimsyCommandOf(f, PIMSY_ICE_ON_ICE_COMMAND);
    const MoveCommandRef first = pimsyCommandOf(f, PIMSY_CAPTURE_SUPER_FIRST_COMMAND);
    const MoveCommandRef second = pimsyCommandOf(f, PIMSY_CAPTURE_SUPER_SECOND_COMMAND);
    // The mask names several buttons and goes to wasPressedRecently, whereas the single-button
    // tests use anyPressedRecently. The lock is tested by hand because this read bypasses
    // pimsyPressed.
    const bool simple = f.inputStyle == PIMSY_INPUT_STYLE_SIMPLE && !f.commandInput.isLocked() &&
                        f.commandInput.wasPressedRecently(PIMSY_SUPER_SIMPLE_BUTTONS);
    const bool down = pimsyDownHeld(f);
    // Down splits the shortcut, so the three buttons make just one of the first two entries ready.
    // A command may ready another: with down held and the ice on ice command also matched, entries
    // 0 and 1 are both ready and entry 0 wins. The second capture form has no shortcut.
    std::array<UnitMoveCandidate, 3> candidates = {
        UnitMoveCandidate{ice, ice.isMatched() || (simple && !down), false},
        UnitMoveCandidate{first, first.isMatched() || (simple && down), false},
        UnitMoveCandidate{second, second.isMatched(), false}};
    switch (takeFirstReadyCandidate(candidates)) {
    case 0:
        pimsyStartSuper197(f);
        return true;
    case 1:
        // For this super the strength argument selects the form: UNIT_EX_VARIANT is the first and
        // 0 the second.
        pimsyStartSuper208(f, UNIT_EX_VARIANT);
        return true;
    case 2:
        pimsyStartSuper208(f, 0);
        return true;
    default:
        return LCharacter::trySuper(fighter);
    }
}
