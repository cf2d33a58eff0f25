// The construction entry of the fighter-operation table: what a new fighter gets of fighter
// control, on top of the battle layer's field defaults.
#include "game/fighter/character_construction.h"

#include "game/battle/character.h"
#include "game/battle/command_input_record.h"
#include "game/fighter/cpu_entry.h"

namespace {

// Gives a new fighter the handlers and start values that fighter control relies on.
// constructFighterDefaults writes the two callbacks, takes a whole hook block from
// recordDefaultHooks, then sets identity, clocks, input, match states, effects and counters. The
// hook block is assigned as a unit, so this has to run before a character's installer, whose hooks
// it would otherwise overwrite. hitStateFlags and throwHoldFlags are only added to, so bits
// already set in them stay set.
constexpr std::uint8_t RECORD_HIGH_HIT_STATE_BITS =
    LCharacter::HIT_STATE_TAKES_DAMAGE | LCharacter::HIT_STATE_HITTABLE |
    LCharacter::HIT_STATE_THROWABLE | LCharacter::HIT_STATE_SHOT_HITTABLE;

FighterHookBlock recordDefaultHooks() {
    FighterHookBlock hooks;
    hooks.onApplyHit = &LCharacter::applyReceivedHit;
    hooks.onActionUpdate = &LCharacter::updateCommonAction;
    hooks.onCommandCheck = &LCharacter::matchCommonCommands;
    hooks.onTryMovement = &LCharacter::controlMovement;
    hooks.onTryAttack1 = &LCharacter::tryAttack1;
    hooks.onTryAttack2 = &LCharacter::tryAttack2;
    hooks.onTryAttack3 = &LCharacter::tryAttack3;
    hooks.onTryAttack4 = &fighterHookAnswersFalse;
    hooks.onTryNeutralMove = &fighterHookAnswersFalse;
    hooks.onTryGrab = &LCharacter::tryGrab;
    hooks.onTrySpecial = &fighterHookAnswersFalse;
    hooks.onTrySuper = &LCharacter::trySuper;
    hooks.onTryGaugeAction = &LCharacter::tryGaugeAction;
    hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    hooks.onCpuThink = &cpuDecide;
    hooks.onPartnerEnter = &LCharacter::defaultPartnerEnter;
    hooks.onPartnerArrive = &LCharacter::defaultPartnerArrive;
    hooks.onPartnerFallbackStart = &LCharacter::defaultPartnerFallbackStart;
    hooks.onPartnerLeave = &LCharacter::defaultPartnerLeave;
    // The list holds addresses of the slots, so the assignment writes into hooks itself; a list of
    // slot values would fill copies. All eight partner attack slots share one handler.
    for (FighterTestHook* slot : {&hooks.onPartnerAttack1Start, &hooks.onPartnerAttack1Update,
                                  &hooks.onPartnerAttack2Start, &hooks.onPartnerAttack2Update,
                                  &hooks.onPartnerAttack3Start, &hooks.onPartnerAttack3Update,
                                  &hooks.onPartnerAttack4Start, &hooks.onPartnerAttack4Update})
        *slot = &LCharacter::defaultPartnerAttack;
    hooks.onStageCollision = &LCharacter::collideWithStage;
    return hooks;
}

} // namespace

void constructFighterDefaults(LCharacter& fighter) {
    fighter.drawCallback = &LCharacter::defaultDraw;
    fighter.hitCallback = &LCharacter::defaultHitCallback;
    fighter.hooks = recordDefaultHooks();
    fighter.assetSlot = LCharacter::ASSET_SLOT_OTHER;
    fighter.fighterKind = LCharacter::KIND_NONE;
    fighter.damageScale = 100;
    fighter.actionId = 0;
    fighter.updateRate = 1.0f;
    fighter.updateClock = 0.0f;
    fighter.updateClockNext = 0.0f;
    fighter.facingFlags = 0;
    fighter.side = 2;
    fighter.inputSlot = LCharacter::INPUT_SLOT_NONE;
    fighter.fighterFlags = 0;
    fighter.hitStateFlags |= RECORD_HIGH_HIT_STATE_BITS;
    fighter.throwHoldFlags |= LCharacter::PUSHABLE | LCharacter::MELEE_THREAT;
    // The reset keeps the flags byte: no facing, invert, lock or derived bit survives it here.
    fighter.commandInput.reset();
    // This has to follow the reset, which carries the old byte over. Bits other than the four
    // named here pass through unchanged, as does the reserved word.
    fighter.commandInput.flags &= static_cast<std::uint8_t>(
        ~(CommandInput::FLAG_FACING_LEFT | CommandInput::FLAG_FACING_INVERT |
          CommandInput::FLAG_INPUT_LOCK | CommandInput::FLAG_CODES_DERIVED));
    // The saved states are emptied along with the current ones, so neither set keeps motion
    // progress from before.
    for (MotionMatchState& state : fighter.matchStates)
        state = MotionMatchState{};
    for (MotionMatchState& state : fighter.savedMatchStates)
        state = MotionMatchState{};
    // An effect and its timer share one index, so they are cleared in pairs and no timer is left
    // running for an empty slot.
    for (int slot = 0; slot < LCharacter::OWNED_EFFECT_COUNT; ++slot) {
        fighter.ownedEffects[slot] = 0;
        fighter.ownedEffectTimers[slot] = 0;
    }
    fighter.speedBuffFlags = 0;
    // The six counters from here on start at -1 rather than 0, unlike the effect timers above.
    fighter.flashTimer = -1;
    fighter.colorResetCount = -1;
    fighter.guardAfterHitCount = -1;
    fighter.recoveryGrace = -1;
    fighter.superFrames = -1;
    fighter.superPauseFrames = -1;
    // numberAttack treats this value and anything above it as no origin, so a follow-up that comes
    // first records its own actionId here.
    fighter.attackOriginAction = LCharacter::NO_ATTACK_ORIGIN;
    for (float& channel : fighter.colour)
        channel = 1.0f;
}
