// Phase 10, the guards and the late action update, and the fighter's hit callback (phase 11):
// the received hit, the damage scale's recovery, the fighter's step count and the status
// effects of a running status colour.
#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect_factory.h"
#include "game/fighter/cpu_opponent.h"
#include "game/fighter/fighter_phase_callbacks.h"
#include "game/fighter/fighter_phase_support.h"

namespace {

constexpr std::int16_t GUARD_HOLD_IN_GRACE = 12;
constexpr std::int16_t GUARD_HOLD = 24;
constexpr std::int16_t DAMAGE_SCALE_FULL = 100;
constexpr std::int16_t DAMAGE_SCALE_STEPS = 10;
constexpr std::int16_t BATTLE_FRAMES_LAST = 32766;
// The step count resumes here after 32766, so it neither overflows nor looks like the start of a
// battle again. As a multiple of 10 it also fits the damage scale's period.
constexpr std::int16_t BATTLE_FRAMES_AGAIN = 1000;
constexpr std::int16_t STATUS_EFFECT_PERIOD = 30;

// A move or guard started after the input phase gets its first action update now, with its
// boxes registered afresh.
void lateActionUpdate(LCharacter& fighter) {
    // The old boxes are removed between the clock and the registration, so boxes of the previous
    // action do not remain beside the new ones.
    fighter.runActionClock(false);
    removeObjectBoxes(fighter.handle);
    fighter.applyFrameAndRegisterBoxes();
}

void guardStep(LCharacter& fighter) {
    const bool dummyGuard = LCharacter::isDummyGuarding(&fighter);
    bool cpuGuard = false;
    // The computer's guard roll is made only for a slot below INPUT_SLOT_NONE whose control is not
    // the device; otherwise cpuGuard stays false.
    if (fighter.inputSlot < LCharacter::INPUT_SLOT_NONE &&
        fighter.controlMode != LCharacter::CONTROL_DEVICE)
        cpuGuard = cpuGuardRoll(fighter);
    fighter.guardFlags = static_cast<std::uint8_t>(fighter.guardFlags & ~LCharacter::GUARD_HANDLED);
    fighter.switchGuardStunStance(true);
    CpuAiState& cpu = fighter.cpuState;
    if (fighter.proximityGuardCheck(true, dummyGuard || cpuGuard)) {
        fighter.guardFlags |= LCharacter::GUARD_DECIDED;
        // The hold is set only from 0, so a guard that continues does not lengthen it. It falls
        // only in steps where the proximity check fails: a hold of 24 lasts 24 such steps.
        if (cpuGuard && cpu.guardHold == 0)
            cpu.guardHold = fighter.recoveryGrace > 0 ? GUARD_HOLD_IN_GRACE : GUARD_HOLD;
    } else if (cpu.guardHold > 0) {
        --cpu.guardHold;
    }
    if (dummyGuard || cpuGuard) {
        // An action changed by the checks above is brought up to date before autoGuardCheck looks
        // at the fighter. The test after this block serves fighters that skip it and an action
        // that autoGuardCheck itself changes.
        if (fighter.actionChanged)
            lateActionUpdate(fighter);
        if (fighter.autoGuardCheck(true))
            fighter.guardFlags |= LCharacter::GUARD_DECIDED;
    }
    if (fighter.actionChanged)
        lateActionUpdate(fighter);
}

// Returns 0 for a kind without an effect, such as 5 or 6, and the caller then spawns nothing.
std::int32_t statusEffectOf(std::uint8_t kind) {
    switch (kind) {
    case 1:
        return 17;
    case 2:
        return 18;
    case 3:
        return 19;
    case 4:
        return 20;
    case 7:
        return 228;
    case 8:
        return 229;
    default:
        return 0;
    }
}

// Every 30 steps of a running status colour, counted from its start, its effect rises from the
// fighter's middle.
void spawnStatusEffect(LCharacter& fighter) {
    if (fighter.colorResetCount < 0)
        return;
    // With a start of 90, a remaining count of 90 gives 0 elapsed and spawns at once; the next
    // effects come at 60, 30 and 0.
    const std::int32_t elapsed = fighter.statusColorStart - fighter.colorResetCount;
    const std::int32_t effect = statusEffectOf(fighter.statusKind);
    if (effect == 0 || elapsed % STATUS_EFFECT_PERIOD != 0)
        return;
    EffectSpawnRequest request;
    request.effectId = effect;
    request.ownerHandle = fighter.handle;
    request.position = fighter.position;
    if (fighter.assetRecord)
        request.position.y += fighter.assetRecord->height * 0.5f;
    request.facingLeft = (fighter.facingFlags & LCharacter::FACING_LEFT) ? 1 : 0;
    spawnEffect(request);
}

} // namespace

void fighterPhase10(LObject* object) {
    LCharacter* fighter = fighterInPhase(object);
    if (!fighter)
        return;
    if (fighter->pendingHitStop <= 0.0f && !fighter->isHitStopped())
        guardStep(*fighter);
    // Recorded after the guard step, so it includes an action that step began, and also while
    // hit-stop skips the guards.
    fighter->registeredActionId = fighter->actionId;
}

void LCharacter::defaultHitCallback(LHit* object) {
    LCharacter* fighter = LObject::asCharacter(object);
    if (!fighter || fighter->lifeState != LIFE_RUNNING)
        return;
    // The hit is applied before the stage collision, and the contact flags are read after both, so
    // the grounded test uses this step's result.
    fighter->hooks.onApplyHit(fighter);
    applyStageCollision(fighter);
    const bool grounded = (fighter->contactFlags & CONTACT_GROUNDED) != 0;
    // One point returns at each tenth step if the fighter is on the ground then: from 70 to 100
    // takes about 300 steps. A tenth step spent in the air is lost, not made up later.
    if (fighter->battleFrames % DAMAGE_SCALE_STEPS == 0 && grounded &&
        fighter->damageScale < DAMAGE_SCALE_FULL)
        ++fighter->damageScale;
    fighter->battleFrames = fighter->battleFrames >= BATTLE_FRAMES_LAST
                                ? BATTLE_FRAMES_AGAIN
                                : static_cast<std::int16_t>(fighter->battleFrames + 1);
    spawnStatusEffect(*fighter);
}
