// Phase 13, the end of the step: the partner cut-in sequence, the pending hit-stop, the action
// clock's bookkeeping, the super move's counters, the guard-after-hit count, and in training
// the gauge presets, refills, the dummy's control and guard mode and the round restart.
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/fighter_phase_callbacks.h"
#include "game/fighter/fighter_phase_support.h"

namespace {

// Bits 2 and 3 of eventFlags hold one small number, so the values are compared after masking and
// not tested as separate flags: CUT_IN_DONE contains both of the other values' bits.
constexpr std::uint8_t CUT_IN_MASK = 0x0c;
constexpr std::uint8_t CUT_IN_STARTED = 0x04; // value 1 of bits 2-3
constexpr std::uint8_t CUT_IN_RUNNING = 0x08; // value 2
constexpr std::uint8_t CUT_IN_DONE = 0x0c;    // value 3
constexpr float END_SLOW_MOTION_SCALE = 0.5f;
// A counter that would pass 32767 drops back to this value and counts on, so it stays large and
// positive instead of wrapping to a negative frame number.
constexpr std::int16_t FRAME_COUNT_SATURATED = 16382;
constexpr std::int32_t FRAME_COUNT_LIMIT = 32767;
constexpr std::int32_t GAUGE1_PRESETS[] = {0, 500, 1000, 1500, 2000, 2500, 3000};
constexpr std::int32_t GAUGE2_PRESETS[] = {0, 1000, 2000, 3000, 4000};
constexpr std::uint32_t RESTART_BUTTON = 0x200;
constexpr std::int32_t DUMMY_BY_DEVICE = 0;
constexpr std::int32_t DUMMY_BY_COMPUTER = 1;
constexpr std::int32_t DUMMY_BY_CONTROLLER = 2;

// The value is read once, so a step makes at most one transition. A started cut-in becomes running
// in this step and can ask for slow motion from the next one, then again each step while it is
// running and the cooldown is at or below 0. A done cut-in returns to 0 once the cooldown has run
// out.
void stepPartnerCutIn(LCharacter& fighter) {
    const std::uint8_t value = fighter.eventFlags & CUT_IN_MASK;
    const bool cooledDown = fighter.partnerCallCooldown[0] <= 0;
    if (value == CUT_IN_DONE && cooledDown) {
        fighter.eventFlags = static_cast<std::uint8_t>(fighter.eventFlags & ~CUT_IN_MASK);
    } else if (value == CUT_IN_RUNNING && cooledDown) {
        if (RunningBattleMode* mode = battleModeLink())
            mode->requestSlowMotion(&fighter, 1, END_SLOW_MOTION_SCALE);
    } else if (value == CUT_IN_STARTED) {
        fighter.eventFlags =
            static_cast<std::uint8_t>((fighter.eventFlags & ~CUT_IN_MASK) | CUT_IN_RUNNING);
    }
}

// A super move's counters run down once a step until they rest at -1.
void countSuperFrames(LCharacter& fighter) {
    if (fighter.superFrames >= 0)
        --fighter.superFrames;
    if (fighter.superPauseFrames >= 0)
        --fighter.superPauseFrames;
}

// The sum is formed in 32 bits so that the overflow is seen before narrowing: 32767 + 1 gives
// 32768, which is over the limit and returns 16382. Only the upper end is checked, so the count
// must not be negative.
std::int16_t addFrames(std::int16_t value, std::int32_t count) {
    const std::int32_t sum = value + count;
    return sum > FRAME_COUNT_LIMIT ? FRAME_COUNT_SATURATED : static_cast<std::int16_t>(sum);
}

// At most one action update a step counts toward the action's frames.
void countActionFrames(LCharacter& fighter) {
    // Three updates in a step still add 1, and none adds 0, which holds the action's frame. The
    // update count is cleared only after it has been read here.
    const std::int32_t count = fighter.actionUpdatesThisStep > 0 ? 1 : 0;
    fighter.actionFrame = addFrames(fighter.actionFrame, count);
    fighter.actionFrameExtra = addFrames(fighter.actionFrameExtra, count);
    fighter.actionUpdatesThisStep = 0;
    fighter.updateClock = fighter.updateClockNext;
}

// The side's gauge presets, each of which asks for a refill.
void applyTrainingPresets(LCharacter& fighter, const FighterTrainingSide& settings) {
    const std::int32_t side = fighter.side;
    if (fighterTrainingRequest(side, TrainingRequest::GAUGE1_PRESET)) {
        // The range test keeps the default choice of -1 from indexing the table; choice 3 sets
        // 1500. The request is cleared and the refill asked for even when the choice is out of
        // range, so it does not stay pending.
        if (settings.gauge1Choice >= 0 && settings.gauge1Choice <= 6)
            LCharacter::setGauge1(fighter, GAUGE1_PRESETS[settings.gauge1Choice]);
        fighterSetTrainingRequest(side, TrainingRequest::GAUGE1_PRESET, false);
        fighterSetTrainingRequest(side, TrainingRequest::REFILL, true);
    }
    if (fighterTrainingRequest(side, TrainingRequest::GAUGE2_PRESET)) {
        if (settings.gauge2Choice >= 0 && settings.gauge2Choice <= 4)
            LCharacter::setGauge2(fighter, GAUGE2_PRESETS[settings.gauge2Choice]);
        fighterSetTrainingRequest(side, TrainingRequest::GAUGE2_PRESET, false);
        fighterSetTrainingRequest(side, TrainingRequest::REFILL, true);
    }
    if (fighterTrainingRequest(side, TrainingRequest::GAUGE3_PRESET)) {
        LCharacter::setGauge3(fighter, settings.gauge3Value < fighter.gauge3Max
                                           ? settings.gauge3Value
                                           : fighter.gauge3Max);
        fighterSetTrainingRequest(side, TrainingRequest::GAUGE3_PRESET, false);
        fighterSetTrainingRequest(side, TrainingRequest::REFILL, true);
    }
}

// Hit points kept and refilled while the side's refill option is on; the gauges refilled by
// their options once the refill delay runs out (a spend restarts it).
void applyTrainingRefills(LCharacter& fighter, const FighterTrainingSide& settings) {
    // Read before the flag is changed below, so that the step in which the option is switched on
    // can be told from later ones. Only that step sets the delay to 0, which makes the refill due
    // at once.
    const bool wasProtected = (fighter.hitFlags & LCharacter::HIT_FLAG_PROTECTED) != 0;
    if (settings.hpRefill) {
        fighter.hitFlags |= LCharacter::HIT_FLAG_PROTECTED;
        if (!wasProtected)
            fighter.refillDelay = 0;
    } else {
        fighter.hitFlags =
            static_cast<std::uint8_t>(fighter.hitFlags & ~LCharacter::HIT_FLAG_PROTECTED);
    }
    // Hit-stop freezes the delay as well as the refills, and leaves a pending REFILL request to be
    // taken after it ends.
    if (fighter.isHitStopped())
        return;
    const bool mainFighter = (fighter.fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER) != 0;
    if (mainFighter && fighterTrainingRequest(fighter.side, TrainingRequest::REFILL)) {
        // A delay of 1 puts the refill off by one step: this step counts it down to 0, the next
        // one refills and leaves it at -1.
        fighter.refillDelay = 1;
        fighterSetTrainingRequest(fighter.side, TrainingRequest::REFILL, false);
    }
    // The test is for exactly 0, so each countdown refills once and then rests at -1. The hit
    // point test keeps a fighter already at 0 from being revived.
    if (fighter.refillDelay == 0) {
        if ((fighter.hitFlags & LCharacter::HIT_FLAG_PROTECTED) && fighter.hp > 0)
            LCharacter::setHp(fighter, fighter.hpMax);
        if (settings.gauge1Refill)
            LCharacter::addGauge1(fighter, fighter.gauge1Max);
        if (settings.gauge2Refill)
            LCharacter::addGauge2(fighter, fighter.gauge2Max);
        if (settings.gauge3Refill)
            LCharacter::addGauge3(fighter, fighter.gauge3Max);
    }
    if (fighter.refillDelay >= 0)
        --fighter.refillDelay;
}

// Translates the menu's setting into the fighter's guard mode, whose numbering differs: 3 becomes
// 1 and 4 becomes 3. A setting not listed, such as 1, keeps the current mode.
std::int32_t dummyGuardModeOf(std::int32_t setting, std::int32_t current) {
    switch (setting) {
    case 0:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return current;
    }
}

// The dummy: who controls it, its damage display and its guard mode; and the round restart.
void applyTrainingDummy(LCharacter& fighter) {
    const std::int32_t localSide = fighterLocalSide();
    const std::int32_t control = fighterTrainingDummyControl();
    // With no local side (2), the registered fighters of both sides pass this test.
    if (fighter.side != localSide &&
        (fighter.fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER)) {
        if (control == DUMMY_BY_DEVICE) {
            fighter.controlMode = LCharacter::CONTROL_DEVICE;
        } else if (control == DUMMY_BY_COMPUTER) {
            fighter.controlMode = 1;
        } else if (control == DUMMY_BY_CONTROLLER) {
            fighter.controlMode = LCharacter::CONTROL_DEVICE;
            fighterSetSideInputDevice(fighter.side, fighterTrainingDummyInputDevice());
        }
        if (RunningBattleMode* mode = battleModeLink()) {
            mode->trainingLastHitDamage = fighter.lastHitDamage;
            mode->trainingComboDamage = fighter.comboDamage;
        }
    }
    // The dummy setting is the control byte itself: its guard options apply only to a dummy.
    if (control == DUMMY_BY_DEVICE)
        fighter.setDummyGuardMode(static_cast<std::uint8_t>(
            dummyGuardModeOf(fighterTrainingDummyGuard(), fighter.dummyGuardMode())));
    else
        fighter.setDummyGuardMode(0);
    const bool restartPressed = fighter.commandInput.anyPressedRecently(RESTART_BUTTON);
    // The request is taken first because taking it also clears it. With the button tested first,
    // the short circuit would leave the request set and restart the round again on a later step.
    if (fighterTakeRestartRequest() || restartPressed)
        if (RunningBattleMode* mode = battleModeLink())
            mode->restartRound();
}

void trainingUpkeep(LCharacter& fighter) {
    FighterTrainingSide settings;
    // For a side other than 0 or 1 the settings keep their defaults: refills off and no preset
    // chosen.
    fighterTrainingSide(fighter.side, settings);
    // Presets come before refills, so a REFILL request they raise is picked up in the same step.
    if (fighter.fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER)
        applyTrainingPresets(fighter, settings);
    applyTrainingRefills(fighter, settings);
    applyTrainingDummy(fighter);
}

} // namespace

void fighterPhase13(LObject* object) {
    LCharacter* fighter = fighterInPhase(object);
    if (!fighter)
        return;
    // Set before the life state is tested, so a fighter that is not running gets it too.
    fighter->guardFlags |= LCharacter::GUARD_READS_PREVIOUS;
    if (fighter->lifeState != LObject::LIFE_RUNNING)
        return;
    stepPartnerCutIn(*fighter);
    // Counts down past 0 and stops at -1: a value of 2 goes 1, 0, -1 and then rests.
    if (!fighter->isHitStopped() && fighter->pendingHitStop > -1.0f)
        fighter->pendingHitStop -= 1.0f;
    countActionFrames(*fighter);
    countSuperFrames(*fighter);
    // Tests the value just lowered above, so a pending hit-stop of 1 reaches 0 and lets the guard
    // count fall in the same step. The count rests at -1.
    if (fighter->pendingHitStop <= 0.0f && !fighter->isHitStopped() &&
        fighter->guardAfterHitCount >= 0)
        --fighter->guardAfterHitCount;
    if (trainingPlay())
        trainingUpkeep(*fighter);
}
