// The computer opponent's decision step: the pass loop over the modes with their timer rules,
// the reactions tested before a mode runs, and the jump over or guard against an incoming
// shot.
#include <algorithm>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/fighter/cpu_decision_terms.h"
#include "game/fighter/cpu_opponent.h"

namespace {

// Start-up normally takes one pass and the mode it leads to takes the next, so a fighter that
// finds its target already decides in the same step. The limit bounds the loop.
constexpr int CPU_STEP_PASSES = 3;
constexpr std::uint32_t SITUATION_PRE_DOWN = 0x8000;
constexpr std::uint32_t SITUATION_PRE_SHOT_THREAT = 0x200000;
constexpr std::uint32_t SITUATION_PRE_OWN_AIR = 0x800000;
constexpr std::uint32_t SITUATION_PRE_TARGET_AIR = 0x2000000;
constexpr std::uint32_t SITUATION_PRE_HALF_GAUGE = 0x8000000;
constexpr std::uint16_t CPU_CANCEL_SPECIALS = 0x20;
constexpr std::int16_t CPU_AVOID_GUARD_HOLD = 5;

// One set of hooks serves every computer fighter, so replacing it changes them all at once.
CpuDecisionEntries theCpuDecisionEntries;

bool cpuTraitA(const LCharacter& fighter) {
    return (fighter.cpuState.flags & CpuAiState::FLAG_TRAIT_A) != 0;
}

// modeTimer is left alone here, so a timer rule that switches modes has to set the new duration
// itself.
void cpuEnterMode(CpuAiState& cpu, std::uint8_t mode) {
    cpu.mode = mode;
    cpu.subState = 0;
    cpu.subTimer = 0;
}

// At zero the roll decides whether to go over to pressing, and either way a new period of 60 to
// 180 steps starts. At reaction chance 0.49 and level factor 0.8, p = 80 gives 80 x 100 x 0.392 =
// 3136 of 10001. The mode has already run when this is called, so a switch takes effect in the
// next step.
void cpuNeutralTimerRule(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    if (cpu.modeTimer == 0) {
        const std::int32_t p = cpuTraitA(fighter) ? 40 : 80;
        if (cpuChanceReactionLevel(p, fighter))
            cpuEnterMode(cpu, CpuAiState::MODE_PRESSING);
        cpu.modeTimer = static_cast<std::int16_t>(60 + cpuDrawInt(121.0f));
        return;
    }
    if (cpuShotIncoming(&fighter) || cpuIsKnockedDown(&fighter) || cpuTargetDown(&fighter)) {
        // The second draw is made only when the first succeeds, so the number of draws depends on
        // the outcome. With 0.49 and 0.8 the limits are 2450 and 1960, together about 4.8 percent.
        // A timer cut to zero brings the switching roll in the next step.
        if (cpuDrawInt(10001.0f) < static_cast<std::int32_t>(cpu.reactionChance * 5000.0f) &&
            cpuDrawInt(10001.0f) <
                static_cast<std::int32_t>(cpu.reactionChance * cpu.levelFactor * 5000.0f))
            cpu.modeTimer = 0;
    }
}

// Here success means staying: a passed roll renews pressing for 60 to 180 steps, a failed one goes
// to neutral for 60 to 90. Trait A halves p, so such a fighter falls back more often.
void cpuPressingTimerRule(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    const std::int32_t p = cpuTraitA(fighter) ? 45 : 90;
    if (cpu.modeTimer == 0) {
        if (cpuChanceReactionLevel(p, fighter)) {
            cpu.modeTimer = static_cast<std::int16_t>(60 + cpuDrawInt(121.0f));
        } else {
            cpuEnterMode(cpu, CpuAiState::MODE_NEUTRAL);
            cpu.modeTimer = static_cast<std::int16_t>(60 + cpuDrawInt(31.0f));
        }
        return;
    }
    const LCharacter* target = cpuLiveTarget(fighter);
    // Before the timer ends, a recovering target forces a roll each step, and failing it breaks
    // off to neutral for 30 to 60 steps. The draw comes last in the condition, so none is spent on
    // other targets.
    if (target && cpuFighterIsRecovering(*target) && !cpuChanceReactionLevel(p, fighter)) {
        cpuEnterMode(cpu, CpuAiState::MODE_NEUTRAL);
        cpu.modeTimer = static_cast<std::int16_t>(30 + cpuDrawInt(31.0f));
    }
}

// The start-up mode: the opponent the battle gave the fighter becomes its target, and the
// neutral mode starts once that target is live. True when the loop runs another pass.
bool cpuStartUp(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    // A handle already set is kept; just a zero one takes the battle's opponent.
    if (cpu.targetHandle == 0)
        cpu.targetHandle = fighter.opponentHandle;
    // Without a live target the mode stays at start-up, so the next step tries again.
    if (!cpuLiveTarget(fighter))
        return false;
    cpu.modeTimer = static_cast<std::int16_t>(cpuDrawInt(31.0f));
    cpu.mode = CpuAiState::MODE_NEUTRAL;
    cpu.subState = 0;
    return true;
}

// Counting stops at zero, which the timer rules test for exactly; a negative timer is left as it
// is.
void cpuCountDown(std::int16_t& timer) {
    if (timer > 0)
        --timer;
}

// The wait can only get shorter: a subTimer of 2 stays 2 against a delay of 3.
void cpuShortenSubTimer(CpuAiState& cpu, std::int32_t delay) {
    cpu.subTimer = static_cast<std::int16_t>(std::min<std::int32_t>(cpu.subTimer, delay));
}

// Character 2's four close-range answers to a move the target just started.
void cpuBelricAnswer(LCharacter& fighter, float gapRatio, float targetGapRatio, bool targetAir,
                     bool halfGauge) {
    // The rules are tried in order and the first success ends the answer, but a failed roll falls
    // through to the next rule. A grounded target at gapRatio 1.0 and targetGapRatio 0.6, with
    // halfGauge set, can therefore cost three draws.
    if (gapRatio < 1.2f && halfGauge &&
        cpuChanceReactionLevel(cpuGaugeAttackReady(&fighter) ? 4 : 6, fighter)) {
        cpuPressCommand(fighter, 0, 3);
        return;
    }
    if (targetGapRatio > 0.3f && gapRatio < 1.5f && !targetAir &&
        cpuChanceReactionLevel(4, fighter)) {
        cpuPressCommand(fighter, 0, 1);
        return;
    }
    if (targetGapRatio > 0.5f && gapRatio < 1.2f && !targetAir &&
        cpuChanceReactionLevel(4, fighter)) {
        cpuPressCommand(fighter, 0, 2);
        return;
    }
    if (targetGapRatio > 0.3f && gapRatio < 1.2f && targetAir && cpuChanceReactionLevel(8, fighter))
        cpuPressCommand(fighter, 0, 0);
}

} // namespace

const CpuDecisionEntries& cpuDecisionEntries() {
    return theCpuDecisionEntries;
}

void setCpuDecisionEntries(const CpuDecisionEntries& entries) {
    // The hooks are copied, so the caller's struct need not outlive the call.
    theCpuDecisionEntries = entries;
}

// Each pass clears the marked commands, then runs the reactions before looking at the mode, so a
// mode change made in cpuPreStep counts in the same pass. The follow-up step runs once after the
// loop, even without a target. Timers count down last, so a modeTimer reaching zero here is acted
// on in the next step.
void cpuStep(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    for (int pass = 0; pass < CPU_STEP_PASSES; ++pass) {
        cpuClearCommandInput(fighter);
        cpuPreStep(fighter);
        // The result is not needed here: the decision lives on in guardHold, which also makes
        // cpuGuardRoll succeed while it lasts.
        cpuAvoidShot(fighter, cpu.guardRate);
        if (cpu.mode == CpuAiState::MODE_NEUTRAL) {
            cpuNeutralMode(fighter);
            cpuNeutralTimerRule(fighter);
            break;
        }
        if (cpu.mode == CpuAiState::MODE_PRESSING) {
            cpuPressMode(fighter);
            cpuPressingTimerRule(fighter);
            break;
        }
        if (!cpuStartUp(fighter))
            break;
    }
    cpuDecisionEntries().commonStep(fighter);
    cpuCountDown(cpu.subTimer);
    cpuCountDown(cpu.hitTimer);
    cpuCountDown(cpu.modeTimer);
    // This is tested after the follow-up step so that its inputs also count as activity.
    if (cpuProducedInput(fighter))
        cpu.idleSteps = 0;
    else
        ++cpu.idleSteps;
    ++cpu.stepCount;
}

void cpuPreStep(LCharacter& fighter) {
    LCharacter* target = cpuLiveTarget(fighter);
    if (!target)
        return;
    CpuAiState& cpu = fighter.cpuState;
    const float gapRatio = cpuGapRatio(fighter);
    const float targetGapRatio = cpuTargetGapRatio(fighter, *target);
    LCharacter::applyStageCollision(&fighter);
    LCharacter::applyStageCollision(target);
    const bool down = (cpu.situation & SITUATION_PRE_DOWN) != 0;
    bool shotThreat = (cpu.situation & SITUATION_PRE_SHOT_THREAT) != 0;
    const bool ownAir = (cpu.situation & SITUATION_PRE_OWN_AIR) != 0;
    const bool targetAir = (cpu.situation & SITUATION_PRE_TARGET_AIR) != 0;
    const bool halfGauge = (cpu.situation & SITUATION_PRE_HALF_GAUGE) != 0;
    // A shot closer than 2 may be dropped as a reason to press: at distance 1.5 the chance is 85
    // percent times the reaction chance. A negative distance skips the test and its draw. Only the
    // local copy changes; the bit in situation stays.
    if (cpu.shotDistance >= 0.0f && cpu.shotDistance < 2.0f &&
        cpuChanceReaction(static_cast<std::int32_t>(100.0f - 10.0f * cpu.shotDistance), fighter))
        shotThreat = false;
    // The draw comes before the mode test, so it is spent whenever ownAir is set, in any mode.
    // Swapping the two would change the draw order that lockstep peers share.
    if (ownAir && cpuChanceReaction(70, fighter) && cpu.mode == CpuAiState::MODE_START) {
        cpu.mode = CpuAiState::MODE_PRESSING;
        cpu.subState = 0;
        if (cpu.subTimer > 0)
            cpu.subTimer = 0;
    }
    // Everything below needs this roll first, so later chances are multiplied by it. With factors
    // 0.49 and 0.8 it passes 29.4 percent of the time, and a second roll of 75 leaves about 8.6
    // percent.
    if (!cpuChanceReactionLevel(75, fighter))
        return;
    // Slower reactions leave a longer wait: a reaction chance of 1 gives 0, 0.49 gives 3 and
    // 0.0225 gives 5.
    const auto delay = static_cast<std::int32_t>((1.0f - cpu.reactionChance) * 6.0f);
    if (shotThreat || down) {
        if (cpuChanceReactionLevel(shotThreat ? 75 : 70, fighter)) {
            // The mode is set by hand because cpuEnterMode would zero subTimer and lose the
            // shortened wait.
            cpuShortenSubTimer(cpu, delay);
            if (cpu.mode != CpuAiState::MODE_PRESSING) {
                cpu.mode = CpuAiState::MODE_PRESSING;
                cpu.subState = 0;
            }
        }
        // A threat ends the pre-step even when its roll failed, so the character answers below are
        // reached only without one.
        return;
    }
    if (fighter.characterId() == 5 && (cpu.controlSummary.cancelMask & CPU_CANCEL_SPECIALS) &&
        fighter.actionId >= 33 && fighter.actionFrame >= 1 && cpuChanceReactionLevel(90, fighter)) {
        cpuShortenSubTimer(cpu, delay);
        return;
    }
    // The remaining answers apply only to the first frames of a target's action with an id from 30
    // to 255.
    if (target->actionFrame >= 10 || target->actionId < 30 || target->actionId > 255)
        return;
    if (fighter.characterId() == 14) {
        if (gapRatio < 1.0f &&
            cpuChanceReactionLevel(cpuGaugeAttackReady(&fighter) ? 4 : 8, fighter))
            cpuDecisionEntries().trySuper(fighter);
        return;
    }
    if (fighter.characterId() == 2)
        cpuBelricAnswer(fighter, gapRatio, targetGapRatio, targetAir, halfGauge);
}

bool cpuAvoidShot(LCharacter& fighter, std::int32_t guardPercent) {
    CpuAiState& cpu = fighter.cpuState;
    if (!(cpu.flags & CpuAiState::FLAG_MEASURED))
        return false;
    // While the hold lasts no new jump or guard is rolled, and no draw is spent.
    if (cpu.guardHold != 0)
        return true;
    const RRef<ObjectManager> manager = battleObjectManager();
    // Without an object manager no shot counts as near, which rules out the guard below but not
    // the jump.
    const bool shotNear =
        manager && manager->findIncomingShot(&fighter, fighter.team, cpu.halfWidth + 0.8f,
                                             cpu.halfWidth + 1.0f);
    const bool grounded =
        (fighter.contactFlags & LMove::CONTACT_GROUNDED) && !cpuActionIsAirborne(fighter.actionId);
    // The jump has a window in front of the body: with a halfWidth of 0.26, shotDx must lie
    // between 0.66 and 1.36.
    if (grounded && cpu.shotDx > cpu.halfWidth + 0.4f && cpu.shotDx < cpu.halfWidth + 1.1f &&
        cpu.shotDy < 1.0f && cpuChanceReactionLevel(guardPercent, fighter)) {
        // On about 30 percent the direction the fighter faces is added to the held input before
        // the jump press.
        if (cpuChance(30))
            fighter.commandInput.held |= (fighter.facingFlags & LCharacter::FACING_LEFT)
                                             ? CommandInput::DIRECTION_LEFT
                                             : CommandInput::DIRECTION_RIGHT;
        cpuJumpPress(fighter, 30);
    }
    if (shotNear && grounded) {
        // A recent hit raises the chance by 30 points; otherwise a target whose move flag is set
        // cuts it to a quarter, in whole numbers. A guardPercent of 50 becomes 80 or 12, and 15
        // becomes 45 or 3. The hit case wins when both hold.
        std::int32_t q = guardPercent;
        const LCharacter* target = cpuLiveTarget(fighter);
        if (cpu.hitTimer > 0)
            q = guardPercent + 30;
        else if (target && cpuMoveFlagSet(*target))
            q = guardPercent / 4;
        if (cpuChanceReactionLevel(q, fighter))
            cpu.guardHold = CPU_AVOID_GUARD_HOLD;
    }
    return cpu.guardHold != 0;
}
