// The fighter's share of the battle state hash: every simulation field of the fighter's own
// part of the record and its vitals, fed after the rest of its LHit part by hashBattleState.
#include <cstddef>

#include "game/battle/character.h"
#include "game/battle/state_hasher.h"

namespace {

// Both records are fed field by field in their declared order, so that their arrays can be fed
// from memory (StateHasher::addPacked).
static_assert(offsetof(InputStepEntry, held) == 0 && offsetof(InputStepEntry, pressed) == 4 &&
              offsetof(InputStepEntry, released) == 8 &&
              offsetof(InputStepEntry, directionCode) == 12 &&
              offsetof(InputStepEntry, enteredCode) == 13 &&
              offsetof(InputStepEntry, leftCode) == 14 && offsetof(InputStepEntry, flags) == 15 &&
              sizeof(InputStepEntry) == 16);
// The last field starts at 4 and takes 2 bytes, so size 6 proves there is no padding. Padding
// bytes could hold anything and would let equal states feed different bytes. Adding, widening or
// moving a member stops the build here until recordHashMatchState and this check are brought into
// line.
static_assert(offsetof(MotionMatchState, matched) == 0 && offsetof(MotionMatchState, step) == 1 &&
              offsetof(MotionMatchState, counter) == 2 && offsetof(MotionMatchState, age) == 4 &&
              sizeof(MotionMatchState) == 6);

// Describes one history entry for addPacked, which takes it beside each of the three histories of
// CommandInput. The seven adds cover 3 x 4 + 4 x 1 = 16 bytes, the whole entry, in the offset
// order asserted above. Keep the two in step, or the field-by-field feed and the memory feed would
// stand for different sequences.
void recordHashInputStep(StateHasher& h, const InputStepEntry& entry) {
    h.add(entry.held);
    h.add(entry.pressed);
    h.add(entry.released);
    h.add(entry.directionCode);
    h.add(entry.enteredCode);
    h.add(entry.leftCode);
    h.add(entry.flags);
}

// Feeds the current step's values first, then the three histories oldest in the call order below.
// The histories go through recordHashInputStep, so a new member of InputStepEntry is added there
// and not here, while a new member of CommandInput itself needs a line of its own, as no layout
// check guards that type.
void recordHashCommandInput(StateHasher& h, const CommandInput& input) {
    h.add(input.held);
    h.add(input.pressed);
    h.add(input.released);
    h.add(input.directionCode);
    h.add(input.enteredCode);
    h.add(input.leftCode);
    h.add(input.flags);
    h.add(input.reserved);
    h.add(input.repeatWord);
    h.add(input.rawPressed);
    h.add(input.rawReleased);
    h.add(input.consumedMask);
    h.addPacked(input.history, recordHashInputStep);
    h.addPacked(input.shortHistory, recordHashInputStep);
    h.addPacked(input.raw, recordHashInputStep);
}

// Handed to addPacked for both the live and the saved match states, so its order has to stay that
// of the asserted offsets 0, 1, 2 and 4.
void recordHashMatchState(StateHasher& h, const MotionMatchState& state) {
    h.add(state.matched);
    h.add(state.step);
    h.add(state.counter);
    h.add(state.age);
}

// Feeds the CPU player's memory member by member, so padding inside CpuAiState does not reach the
// hash. No assertion watches this type: a member added to it stays out of the hash until it gets a
// line here.
void recordHashCpuState(StateHasher& h, const CpuAiState& cpu) {
    h.add(cpu.targetHandle);
    h.add(cpu.reactionChance);
    h.add(cpu.levelFactor);
    h.add(cpu.idleSteps);
    h.add(cpu.stepCount);
    h.add(cpu.gaugeAttackCooldown);
    h.add(cpu.modeTimer);
    h.add(cpu.hitTimer);
    h.add(cpu.guardHold);
    h.add(cpu.subTimer);
    h.add(cpu.mode);
    h.add(cpu.subState);
    h.add(cpu.commandIssued);
    h.add(cpu.guardRate);
    h.add(cpu.flags);
    h.add(cpu.difficulty);
    h.add(cpu.level);
    // A braced list in a range-for needs one common element type, so these members can share a
    // loop only while all of them are floats. The list order is the feeding order.
    for (const float value : {cpu.halfWidth, cpu.height, cpu.tuningD, cpu.tuningE, cpu.reach})
        h.add(value);
    h.add(cpu.situation);
    for (const float value :
         {cpu.shotDistance, cpu.shotDx, cpu.shotDy, cpu.setShotDx, cpu.setShotDy,
          cpu.setShotTargetDx, cpu.setShotTargetDy, cpu.predictedX, cpu.predictedY, cpu.predictedZ,
          cpu.targetDx, cpu.targetDy, cpu.gap})
        h.add(value);
    // The nested summary is also taken apart by member, for the same reason as the rest of the
    // record: only values are fed, not the bytes between them.
    const ControlSummary& summary = cpu.controlSummary;
    h.add(summary.cancelMask);
    h.add(summary.neutralMoveAllowed);
    h.add(summary.movementAllowed);
    h.add(summary.always);
    h.add(summary.contact);
}

// Function addresses differ between processes, so a hook slot is fed as whether it is set;
// the stage collision, which spawning switches by fighter kind, as which of the two it is.
void recordHashHooks(StateHasher& h, const FighterHookBlock& hooks) {
    // Two loops are needed because the hooks have two pointer types and a braced list takes only
    // one. Since only presence is fed, replacing one set hook by another leaves these values
    // unchanged; setting or clearing a slot changes them.
    for (const FighterHook hook : {hooks.onApplyHit, hooks.onActionUpdate, hooks.onCommandCheck,
                                   hooks.onPartnerEnter, hooks.onPartnerFallbackStart})
        h.addPresence(hook != nullptr);
    for (const FighterTestHook hook : {hooks.onTryMovement,
                                       hooks.onTryAttack1,
                                       hooks.onTryAttack2,
                                       hooks.onTryAttack3,
                                       hooks.onTryAttack4,
                                       hooks.onTryNeutralMove,
                                       hooks.onTryGrab,
                                       hooks.onTrySpecial,
                                       hooks.onTrySuper,
                                       hooks.onTryGaugeAction,
                                       hooks.onTryPartnerCall,
                                       hooks.onCpuThink,
                                       hooks.onPartnerArrive,
                                       hooks.onPartnerLeave,
                                       hooks.onPartnerAttack1Start,
                                       hooks.onPartnerAttack1Update,
                                       hooks.onPartnerAttack2Start,
                                       hooks.onPartnerAttack2Update,
                                       hooks.onPartnerAttack3Start,
                                       hooks.onPartnerAttack3Update,
                                       hooks.onPartnerAttack4Start,
                                       hooks.onPartnerAttack4Update})
        h.addPresence(hook != nullptr);
    // The codes are 0 for no hook, 1 for the fighter's own collision, 2 for the partner's and 3
    // for a function that matches neither. Starting at 3 means an unknown hook keeps a code
    // distinct from an empty slot. A fighter spawned with collideWithStageAsPartner, for example,
    // feeds 2.
    std::uint8_t stageCollision = 3; // another hook
    if (hooks.onStageCollision == nullptr)
        stageCollision = 0;
    else if (hooks.onStageCollision == &LCharacter::collideWithStage)
        stageCollision = 1;
    else if (hooks.onStageCollision == &LCharacter::collideWithStageAsPartner)
        stageCollision = 2;
    h.add(stageCollision);
}

// The fighter's groups, in feeding order. Each field is fed once; the groups only name where a
// report looks first.

// What the fighter is and how it is driven: fixed at spawning or by the battle's set-up.
void recordHashSetUp(StateHasher& h, const LCharacter& fighter) {
    // The hooks come first in the group, so the set-up values that follow stand after a fixed run
    // of 5 + 22 presence values and one collision code.
    recordHashHooks(h, fighter.hooks);
    h.add(fighter.assetSlot);
    h.add(fighter.fighterKind);
    h.add(fighter.characterId());
    // The record is constant per character, so the character id above names it.
    h.addPresence(fighter.assetRecord != nullptr);
    h.add(fighter.colorIndex);
    h.add(fighter.gravity);
    h.add(fighter.knockScale);
    h.add(fighter.side);
    h.add(fighter.inputSlot);
    h.add(fighter.controlMode);
    h.add(fighter.inputStyle);
    // Both pointers are reduced to set or not set, as an address has no meaning in another
    // process. What they point to is not fed here, so switching from one non-null source to
    // another does not show in these two values.
    h.addPresence(fighter.inputStyleSource != nullptr);
    h.addPresence(fighter.buttonConfig != nullptr);
    h.add(fighter.battleKind);
    h.add(fighter.cpuFactor);
    h.add(fighter.cpuLevel);
    h.add(fighter.trainingMarks);
    h.add(fighter.inputLogMode);
}

// Covers where the current action stands, its clocks and the movement state tied to it. The wider
// arrays actionWords and unitBytes are fed by hashFighterState under their own group names, so a
// difference in them is not reported as one of the scalars here.
void recordHashActionState(StateHasher& h, const LCharacter& fighter) {
    h.add(fighter.actionId);
    h.add(fighter.prevActionId);
    h.add(fighter.actionStep);
    h.add(fighter.actionSubStep);
    h.add(fighter.strengthVariant);
    h.add(fighter.updateRate);
    h.add(fighter.updateClock);
    h.add(fighter.updateClockNext);
    h.add(fighter.pendingOffset);
    h.add(fighter.startedInHitState);
    h.add(fighter.actionChanged);
    h.add(fighter.actionUpdatesThisStep);
    h.add(fighter.actionFrame);
    h.add(fighter.actionFrameExtra);
    h.add(fighter.actionFrameSpare);
    h.add(fighter.boundMotionId);
    h.add(fighter.registeredActionId);
    h.add(fighter.attackOriginAction);
    h.add(fighter.attackSerial);
    h.add(fighter.facingFlags);
    h.add(fighter.collisionKind);
    h.add(fighter.airborneOverride);
    h.add(fighter.jumpKind);
    h.add(fighter.jumpDirection);
    h.add(fighter.airActionUsed);
    h.add(fighter.landingRecovery);
    h.add(fighter.moveTimer);
    h.add(fighter.guardStance);
    h.add(fighter.escapeOrigin);
}

// The vitals of the LHit part and the damage scale that the hit callback restores.
void recordHashVitals(StateHasher& h, const LCharacter& fighter) {
    h.add(fighter.hp);
    h.add(fighter.hpRecoverLimit);
    h.add(fighter.hpMax);
    h.add(fighter.damageScale);
}

void recordHashGauges(StateHasher& h, const LCharacter& fighter) {
    // The three current values go in before the three maxima. A fighter at 50 of 100 therefore
    // feeds something different from one at 50 of 200, even though the current gauge agrees.
    for (const std::int16_t value : {fighter.gauge1, fighter.gauge2, fighter.gauge3,
                                     fighter.gauge1Max, fighter.gauge2Max, fighter.gauge3Max})
        h.add(value);
    h.add(fighter.gauge1RegenPhase);
    h.add(fighter.gauge3RegenCountdown);
    h.add(fighter.refillDelay);
}

void recordHashFlags(StateHasher& h, const LCharacter& fighter) {
    h.add(fighter.fighterFlags);
    h.add(fighter.hitStateFlags);
    h.add(fighter.counterFlags);
    h.add(fighter.eventFlags);
    h.add(fighter.throwHoldFlags);
    h.add(fighter.guardFlags);
    h.add(fighter.hitSparkMark);
    h.add(fighter.downHitMark);
    h.add(fighter.reversalMark);
    // The array is fed whole, without an element function, unlike the match states: its elements
    // are plain values with no members to describe.
    h.addPacked(fighter.noticeBytes);
    h.add(fighter.rescueCallFlag);
    h.add(fighter.firstHitBonusFlag);
    h.add(fighter.firstComboBonusFlag);
    h.add(fighter.repeatLimitFlag);
    h.addPacked(fighter.hitLandedFlags);
    h.add(fighter.counterHitFlag);
    h.add(fighter.criticalFlag);
    h.add(fighter.wallPushPending);
    h.add(fighter.knockFlight);
    h.add(fighter.quickRiseFlag);
}

// The counts, timers and the values that go with them (the colour state the phases count, the
// knock-back and lying-down state, the partner call's pair, the HUD's values).
void recordHashCountersAndTimers(StateHasher& h, const LCharacter& fighter) {
    h.add(fighter.battleFrames);
    h.add(fighter.recoveryGrace);
    h.add(fighter.superFrames);
    h.add(fighter.superPauseFrames);
    // Partner call state is an array followed by two scalars; all its elements are fed, including
    // those of a partner that is not in use.
    h.addPacked(fighter.partnerCallCooldown);
    h.add(fighter.partnerVariant);
    h.add(fighter.partnerMode);
    h.add(fighter.lastFrameSound);
    h.add(fighter.flashTimer);
    h.add(fighter.tintKind);
    h.add(fighter.colorResetCount);
    h.add(fighter.statusColorStart);
    h.add(fighter.statusKind);
    // The tint is fed channel by channel, as it is part of what the flash and status phases change
    // from step to step.
    for (const float channel : fighter.fighterTint)
        h.add(channel);
    h.add(fighter.holdWindow);
    h.add(fighter.throwEscapeButton);
    h.add(fighter.guardAfterHitCount);
    h.add(fighter.knockFrames);
    h.add(fighter.knockFramesTotal);
    h.add(fighter.knockSpeed);
    h.add(fighter.downTimer);
    h.add(fighter.downDelay);
    h.add(fighter.wallPushSpeed);
    h.add(fighter.levelCountdown);
    h.add(fighter.mavikTimer);
}

// The combo the fighter takes and what its last hits and techniques left.
void recordHashCombo(StateHasher& h, const LCharacter& fighter) {
    // The running combo comes first, then what the last hits left behind. Values that outlive the
    // combo are fed without asking whether one is in progress, so two runs must also agree on
    // leftovers.
    h.add(fighter.comboCounter);
    h.add(fighter.comboLastAction);
    h.add(fighter.comboLastSerial);
    h.add(fighter.comboNextScale);
    h.add(fighter.comboScale);
    h.addPacked(fighter.comboUsedMoves);
    h.addPacked(fighter.partnerAttackMarks);
    h.add(fighter.lastHitDamage);
    h.add(fighter.comboDamage);
    h.add(fighter.chargeLevel);
    h.add(fighter.reflectPosition);
    h.add(fighter.parryPosition);
    // Each entry is fed by member because nothing here asserts that CollectedShot is free of
    // padding. The loop does not skip unused entries, so stale contents count as state: code that
    // clears an entry must do so identically in every run.
    for (const LCharacter::CollectedShot& shot : fighter.collectedShots) {
        h.add(shot.kind);
        h.add(shot.actionId);
        h.add(shot.position);
        h.add(shot.value);
    }
    h.add(fighter.launchQueueReady);
}

// Every handle the fighter keeps but its follower's, with the owned effects' counts and slots.
void recordHashOwnedHandles(StateHasher& h, const LCharacter& fighter) {
    // Effect handles, their timers and the buff flags stay next to each other, so a difference in
    // the owned effects shows up within one group.
    h.addPacked(fighter.ownedEffects);
    h.addPacked(fighter.ownedEffectTimers);
    h.add(fighter.speedBuffFlags);
    h.addPacked(fighter.ownedShots);
    h.addPacked(fighter.ownedEffectList);
    h.addPacked(fighter.auraEffects);
    // Handles are fed by value, unlike the hook pointers. Two runs agree only when they give out
    // the same handle numbers, so objects have to be created in the same order in both, even when
    // the objects themselves look alike.
    for (const std::uint32_t handle :
         {fighter.auraHandle, fighter.chargeEffect, fighter.escapeEffect, fighter.moveEffect,
          fighter.heldBy, fighter.partnerTarget, fighter.grabTarget, fighter.wallPushTarget,
          fighter.mainFighter})
        h.add(handle);
}

// Character 12's pending strike.
void recordHashStrike(StateHasher& h, const LCharacter& fighter) {
    // Fed for every character, without a test of characterId, so the groups and their order do not
    // depend on who is fighting.
    h.add(fighter.strikeArmed);
    h.add(fighter.strikeTimer);
    h.add(fighter.strikeVariant);
    h.add(fighter.strikeFacingLeft);
    h.add(fighter.strikeX);
}

} // namespace

// Each beginGroup call names the values fed after it, up to the next call, so it has to stand
// directly before the adds it describes. If a group's call were dropped, its values would be
// reported under the group before. The object's id and kind are read once and given to every
// group, which ties all of them to the same fighter.
void hashFighterState(const LCharacter& fighter, StateHasher& h) {
    const std::uint32_t id = fighter.handle;
    const StateHashObjectKind kind = stateHashKindOf(fighter);
    h.beginGroup(id, kind, "set-up");
    recordHashSetUp(h, fighter);
    h.beginGroup(id, kind, "action state");
    recordHashActionState(h, fighter);
    h.beginGroup(id, kind, "actionWords");
    h.addPacked(fighter.actionWords);
    h.beginGroup(id, kind, "unitBytes");
    h.addPacked(fighter.unitBytes);
    h.beginGroup(id, kind, "match states");
    // Live and saved states share one group. A difference in a single counter of either array is
    // reported as "match states", without saying which array it came from.
    h.addPacked(fighter.matchStates, recordHashMatchState);
    h.addPacked(fighter.savedMatchStates, recordHashMatchState);
    h.beginGroup(id, kind, "command input");
    recordHashCommandInput(h, fighter.commandInput);
    h.beginGroup(id, kind, "vitals");
    recordHashVitals(h, fighter);
    h.beginGroup(id, kind, "gauges");
    recordHashGauges(h, fighter);
    h.beginGroup(id, kind, "flags");
    recordHashFlags(h, fighter);
    h.beginGroup(id, kind, "counters and timers");
    recordHashCountersAndTimers(h, fighter);
    h.beginGroup(id, kind, "combo");
    recordHashCombo(h, fighter);
    h.beginGroup(id, kind, "owned handles");
    recordHashOwnedHandles(h, fighter);
    h.beginGroup(id, kind, "CpuAiState");
    // The CPU state is fed whatever controlMode says. A fighter driven by a player still feeds it,
    // so leftover CPU values must match between runs too.
    recordHashCpuState(h, fighter.cpuState);
    h.beginGroup(id, kind, "strike");
    recordHashStrike(h, fighter);
    // The master's side of its follower (character 22 for character 9), whose own state is
    // hashed as an object of its own and reported as "follower".
    h.beginGroup(id, kind, "follower");
    // Only the handle is fed here, which catches a master that points to a different follower or
    // to none.
    h.add(fighter.followerHandle);
    h.beginGroup(id, kind, "pre-fight dialogue");
    h.add(fighter.introStep);
    h.add(fighter.introFrame);
}
