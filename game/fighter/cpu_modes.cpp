// The computer opponent's two decision modes, neutral (keep a distance, walk, dash and jump
// toward the target, now and then an attack) and pressing (close in, attack, throw, jump in,
// back off), the attack attempts they ask for and the movement chances by character.
#include <cmath>

#include "game/battle/character.h"
#include "game/fighter/cpu_decision_terms.h"
#include "game/fighter/cpu_opponent.h"

namespace {

// Used for the distance ratios while there is no live target. Both modes then force sub-state 0,
// which returns before a threshold is compared, and the value lies above the largest threshold
// (3.0) in case one is.
constexpr float CPU_NO_TARGET_RATIO = 9.0f;
constexpr std::uint32_t MODE_SIT_SET_SHOT_NEAR = 0x800;
constexpr std::uint32_t MODE_SIT_SET_SHOT_REACH = 0x1000;
constexpr std::uint32_t MODE_SIT_SET_SHOT_ON_TARGET = 0x2000;
constexpr std::uint32_t MODE_SIT_TARGET_GUARD_OR_HIT = 0x4000;
constexpr std::uint32_t MODE_SIT_TARGET_DOWN = 0x8000;
constexpr std::uint32_t MODE_SIT_TARGET_RECOVERING_UP = 0x20000;
constexpr std::uint32_t MODE_SIT_TARGET_RECOVERING = 0x40000;
constexpr std::uint32_t MODE_SIT_OWN_GROUND = 0x1000000;
constexpr std::uint32_t MODE_SIT_TARGET_GROUND = 0x4000000;
constexpr std::uint32_t CPU_THROW_BUTTONS = CommandInput::BUTTON_1 | CommandInput::BUTTON_2;
constexpr std::uint32_t CPU_RUSH_BUTTONS = CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
constexpr std::int16_t CPU_RUSH_GAUGE = 50;
constexpr std::uint16_t CPU_RUSH_BLOCKED_ACTION = 271;
// Lets a handler that has just changed the sub-state run the new one in the same call, while
// keeping sub-states that hand over to each other from looping. With gapRatio 1.4 and
// targetGapRatio 2.4, sub-state 3 sets 1, then 1 sets 2, and the passes are used up, so the middle
// handler starts on the next call.
constexpr int CPU_PRESS_PASSES = 2;
constexpr int CPU_MODE_MATCH_DASH_L = 0;
constexpr int CPU_MODE_MATCH_DASH_R = 1;

bool cpuModeTraitA(const LCharacter& fighter) {
    return (fighter.cpuState.flags & CpuAiState::FLAG_TRAIT_A) != 0;
}

bool cpuModeTraitB(const LCharacter& fighter) {
    return (fighter.cpuState.flags & CpuAiState::FLAG_TRAIT_B) != 0;
}

bool cpuInputLeft(const LCharacter& fighter) {
    return (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0;
}

// One set bit of the mask is enough, so a combined mask reads as "or". cpuPressThrow needs both
// ground bits and therefore asks for them in two calls.
bool cpuSituation(const LCharacter& fighter, std::uint32_t bits) {
    return (fighter.cpuState.situation & bits) != 0;
}

// The onCpuThink hook (cpuDecide unless the unit gives its own); true when input came of it.
bool cpuAskHook(LCharacter& fighter) {
    // The answer is taken from the input words after the call, so a hook has to write its choice
    // there for the mode to stop.
    fighter.hooks.onCpuThink(&fighter);
    return cpuProducedInput(fighter);
}

// The attack attempt of neutral sub-states 1 and 3: true when the mode returns.
bool cpuNeutralAttack(LCharacter& fighter) {
    const std::int32_t p = cpuModeTraitB(fighter) ? 40 : 30;
    // The roll is drawn first. Trait B raises it from 30 to 40 and also lets the attempt through
    // when the roll fails, provided subTimer is at 0. An attempt without input does not restart
    // subTimer, and the caller goes on to movement.
    if (!cpuChanceReactionLevel(p, fighter) &&
        !(cpuModeTraitB(fighter) && fighter.cpuState.subTimer == 0))
        return false;
    cpuTryAttack(fighter);
    if (!cpuProducedInput(fighter))
        return false;
    fighter.cpuState.subTimer = static_cast<std::int16_t>(randomUpTo(30));
    return true;
}

// The hook, then an attack or super, of pressing sub-states 2 and 3: true when the mode
// returns.
bool cpuPressAttack(LCharacter& fighter, bool askHook) {
    CpuAiState& cpu = fighter.cpuState;
    // Both ways of attacking wait for subTimer to reach 0, except that trait B may break in early
    // on a roll. subTimer is restarted just where input came of it, so a fruitless attempt at 0
    // leaves the gate open for the next call.
    if (!(cpu.subTimer == 0 || (cpuModeTraitB(fighter) && cpuChanceReaction(60, fighter))))
        return false;
    if (askHook && cpuAskHook(fighter)) {
        cpu.subTimer = static_cast<std::int16_t>(randomUpTo(20));
        return true;
    }
    // Also reached when the hook was asked and gave nothing, so one call can try both ways.
    if (cpuChanceReaction(50, fighter)) {
        cpuTryAttackOrSuper(fighter);
        if (cpuProducedInput(fighter)) {
            cpu.subTimer = static_cast<std::int16_t>(randomUpTo(30));
            return true;
        }
    }
    return false;
}

// A throw of the pressing mode on a chance of percent: true when it was made.
bool cpuPressThrow(LCharacter& fighter, const LCharacter& target, std::int32_t percent,
                   float absGap) {
    // The roll comes before the range and state tests, so a draw is spent even when the target is
    // out of reach. The limit of 0.5 is on |gap| itself, not on a ratio to the fighter's reach.
    if (cpuChanceReaction(percent, fighter) && absGap <= 0.5f &&
        cpuSituation(fighter, MODE_SIT_OWN_GROUND) &&
        cpuSituation(fighter, MODE_SIT_TARGET_GROUND) &&
        !cpuSituation(fighter, MODE_SIT_TARGET_GUARD_OR_HIT) &&
        !cpuSituation(fighter, MODE_SIT_TARGET_DOWN) &&
        !cpuSituation(fighter, MODE_SIT_TARGET_RECOVERING) && target.recoveryGrace < 1) {
        // ORed in, because the pressing sub-states may already have put a walking direction into
        // held.
        fighter.commandInput.held |= CPU_THROW_BUTTONS;
        fighter.commandInput.pressed |= CPU_THROW_BUTTONS;
        return true;
    }
    return false;
}

// The two early returns shared by both attack attempts: true when the attempt stops.
bool cpuAttackHeldBack(LCharacter& fighter, const LCharacter& target) {
    // Two separate rolls: the first applies with or without trait B, the second just to fighters
    // without it. Both attempts ask here before choosing a strength, so a held-back attempt ends
    // without reaching attackDecision.
    if (cpuIsHighAbove(&fighter, &target) && cpuChanceReactionLevel(90, fighter))
        return true;
    return !cpuModeTraitB(fighter) && cpuSituation(fighter, MODE_SIT_TARGET_RECOVERING_UP) &&
           cpuChanceReaction(90, fighter);
}

// Integer division makes the chance climb in whole steps. A gauge3 of 300 gives 6, 8, 9 and 10 for
// difficulties 1 to 4 (300 / 140 is 2, plus 6 is 8) and 5 for other values.
std::int32_t cpuRushChance(std::int32_t gauge3, std::int32_t difficulty) {
    switch (difficulty) {
    case 1:
        return gauge3 / 160 + 5;
    case 2:
        return gauge3 / 140 + 6;
    case 3:
        return gauge3 / 120 + 7;
    case 4:
        return gauge3 / 120 + 8;
    default:
        return gauge3 / 200 + 4;
    }
}

// Turns scale and rate into a limit in thousandths for one draw: scale 0.3 with rate 0.5 gives
// 150. A rate of 0 gives a limit of 0.
bool cpuMovementChance(float scale, float rate) {
    return cpuDrawInt(1001.0f) < static_cast<std::int32_t>(scale * 1000.0f * rate);
}

// Pressing sub-state 1: far from the target. True when the next pass runs.
bool cpuPressFar(LCharacter& fighter, const LCharacter& target, float gapRatio,
                 float targetGapRatio, float wall) {
    CpuAiState& cpu = fighter.cpuState;
    // Strictly between 2 and 3 the middle handler takes over in this same call. What goes on from
    // here is 3.0 and above, where the fighter approaches, or 2.0 and below, where it backs off.
    if (targetGapRatio > 2.0f && targetGapRatio < 3.0f) {
        cpu.subState = 2;
        return true;
    }
    if (cpu.subTimer == 0 || (cpuModeTraitB(fighter) && cpuChanceReaction(60, fighter))) {
        bool attacked = false;
        // The attack gets roughly one draw in four. When it is not drawn or yields no input, the
        // hook below still has its turn, but just at a gapRatio under 2.0 or in an airborne
        // action.
        if (cpuDrawInt(1001.0f) < 250) {
            cpuTryAttackOrSuper(fighter);
            attacked = cpuProducedInput(fighter);
        }
        if (attacked) {
            cpu.subTimer = static_cast<std::int16_t>(randomUpTo(90));
            return false;
        }
        if ((gapRatio < 2.0f || cpuIsAirborneAction(&fighter)) && cpuAskHook(fighter)) {
            cpu.subTimer = static_cast<std::int16_t>(randomUpTo(60));
            return false;
        }
    }
    bool dash = false;
    bool run = false;
    // In a special motion neither chance is drawn, so both stay false and the directions below are
    // held without dash or run.
    if (!cpuIsSpecialMotion(&fighter)) {
        dash = cpuDashChance(fighter, 1.0f);
        run = cpuRunChance(fighter, 1.0f);
    }
    // A shot closer than 1.8 cancels the dash on a successful roll; the approach itself still goes
    // on as a walk.
    if (cpu.shotDistance < 1.8f && cpuChanceReaction(99, fighter))
        dash = false;
    const bool jump = cpuJumpChance(fighter, 0.3f);
    if (targetGapRatio >= 3.0f) {
        cpuHoldDirection(fighter, cpuTowardWord(fighter, &target), dash);
        if (jump)
            cpuJumpPress(fighter, 80);
        return false;
    }
    if (targetGapRatio > 2.0f)
        return false;
    // With more than 0.5 of room to the wall the fighter retreats; with less it holds no
    // direction. Trait A makes the change to sub-state 3 rarer in the open (2 against 5) and more
    // likely at the wall (10 against 5). The change takes effect on the next call, since the
    // handler returns false.
    if (wall > 0.5f) {
        if (cpuChance(cpuModeTraitA(fighter) ? 2 : 5))
            cpu.subState = 3;
        cpuHoldDirection(fighter, cpuAwayWord(fighter, &target), run);
    } else if (cpuChance(cpuModeTraitA(fighter) ? 10 : 5)) {
        cpu.subState = 3;
    }
    if (jump)
        cpuJumpPress(fighter, 40);
    return false;
}

// Pressing sub-state 2: the middle distance. True when the next pass runs.
bool cpuPressMiddle(LCharacter& fighter, const LCharacter& target, float gapRatio,
                    float targetGapRatio, float absGap) {
    CpuAiState& cpu = fighter.cpuState;
    if (targetGapRatio >= 3.0f) {
        cpu.subState = 1;
        return true;
    }
    // Up to 1.2 the fighter may move on to close range, beyond it back to sub-state 1. Trait A
    // favours the way back (6 against 2) over closing in (2 against 4). At a targetGapRatio
    // between 2 and 3, sub-state 1 returns straight to 2 and the call ends without input.
    if (gapRatio <= 1.2f) {
        if (cpuChance(cpuModeTraitA(fighter) ? 2 : 4)) {
            cpu.subState = 3;
            return true;
        }
    } else if (cpuChance(cpuModeTraitA(fighter) ? 6 : 2)) {
        cpu.subState = 1;
        return true;
    }
    const bool jump = cpuJumpChance(fighter, 0.3f);
    // The hook is kept to targetGapRatio below 2.5 or an airborne action. Beyond that,
    // cpuPressAttack goes straight to its own attack roll.
    if (cpuPressAttack(fighter, targetGapRatio < 2.5f || cpuIsAirborneAction(&fighter)))
        return false;
    const bool targetRight = target.position.x > fighter.position.x;
    const bool targetLeft = target.position.x < fighter.position.x;
    // Holds toward the target when the input side already agrees with it. cpuPressClose tests the
    // opposite case, so the two conditions must not be merged.
    if (targetRight && gapRatio > 0.1f && !cpuInputLeft(fighter))
        fighter.commandInput.held |= CommandInput::DIRECTION_RIGHT;
    else if (targetLeft && gapRatio > 0.1f && cpuInputLeft(fighter))
        fighter.commandInput.held |= CommandInput::DIRECTION_LEFT;
    if (gapRatio > 1.5f) {
        cpuHoldDirection(fighter, cpuTowardWord(fighter, &target), false);
        if (jump) {
            fighter.commandInput.held |= CommandInput::DIRECTION_UP;
            if (targetGapRatio > 2.5f)
                cpuJumpPress(fighter, 80);
        }
    }
    if (absGap > 1.5f)
        return false;
    // Without a jump, a roll of 33 opens one of two rare actions: on a chance of 1 a dash away
    // from the target, otherwise a throw attempt at 2.
    if (!jump) {
        if (!cpuChanceReaction(33, fighter))
            return false;
        if (cpuChance(1)) {
            const std::uint32_t away = cpuAwayWord(fighter, &target);
            // Marks the dash command as matched directly instead of entering its directions. An
            // away word of 0 gives no side to choose, so nothing is marked.
            if (away != 0)
                fighter
                    .commonMatchState(away == CommandInput::DIRECTION_LEFT ? CPU_MODE_MATCH_DASH_L
                                                                           : CPU_MODE_MATCH_DASH_R)
                    .matched = 1;
            return false;
        }
        cpuPressThrow(fighter, target, 2, absGap);
        return false;
    }
    cpuJumpPress(fighter, 20);
    return false;
}

// Pressing sub-state 3: close to the target. True when the next pass runs.
bool cpuPressClose(LCharacter& fighter, const LCharacter& target, float gapRatio, float absGap) {
    CpuAiState& cpu = fighter.cpuState;
    // Leaves for sub-state 1 rather than 2; if the target's ratio is between 2 and 3, sub-state 1
    // passes it on.
    if (gapRatio >= 1.2f) {
        cpu.subState = 1;
        return true;
    }
    const bool jump = cpuJumpChance(fighter, 0.4f);
    if (cpuPressAttack(fighter, gapRatio < 1.0f || cpuIsAirborneAction(&fighter)))
        return false;
    const bool targetRight = target.position.x > fighter.position.x;
    const bool targetLeft = target.position.x < fighter.position.x;
    // Holds toward the target when the input side still points the other way, the reverse of the
    // test in cpuPressMiddle.
    if (targetRight && gapRatio > 0.1f && cpuInputLeft(fighter))
        fighter.commandInput.held |= CommandInput::DIRECTION_RIGHT;
    else if (targetLeft && gapRatio > 0.1f && !cpuInputLeft(fighter))
        fighter.commandInput.held |= CommandInput::DIRECTION_LEFT;
    // Measured between the two positions, unlike the neighbouring tests, which use cpu.gap or its
    // ratio.
    if (std::fabs(target.position.x - fighter.position.x) >= 1.1f) {
        cpuHoldDirection(fighter, cpuTowardWord(fighter, &target), false);
        if (jump)
            cpuJumpPress(fighter, 20);
    }
    if (absGap > 0.9f)
        return false;
    if (!jump) {
        if (!cpuChanceReaction(33, fighter))
            return false;
        // Holds up and toward directly, without going through cpuJumpPress and its chance.
        if (cpuChance(10)) {
            cpuHoldDirection(fighter, CommandInput::DIRECTION_UP | cpuTowardWord(fighter, &target),
                             false);
            return false;
        }
        // The throw is tried first, and a throw that was made keeps sub-state 3. Otherwise a
        // chance of 30 steps back to the middle distance from the next call on.
        if (!cpuPressThrow(fighter, target, 5, absGap) && cpuChance(30))
            cpu.subState = 2;
        return false;
    }
    cpuJumpPress(fighter, 30);
    return false;
}

} // namespace

bool cpuDashChance(LCharacter& fighter, float scale) {
    return cpuMovementChance(scale, cpuMovementRatesOf(fighter.characterId()).dash);
}

bool cpuRunChance(LCharacter& fighter, float scale) {
    return cpuMovementChance(scale, cpuMovementRatesOf(fighter.characterId()).run);
}

// Two draws must both succeed: one under 333, then one under the limit from scale and the
// character's rate. Success clears stepCount at once, even if the caller ends up not pressing the
// jump, so draw once and keep the result as the callers do.
bool cpuJumpChance(LCharacter& fighter, float scale) {
    if (!(cpuDrawInt(1001.0f) < 333 &&
          cpuMovementChance(scale, cpuMovementRatesOf(fighter.characterId()).jump)))
        return false;
    fighter.cpuState.stepCount = 0;
    return true;
}

// Runs one step of the neutral mode, with avoiding a shot ahead of everything else. Sub-state 0
// waits for a target, 1 closes in while subTimer lasts, 2 stays put and tries attacks, and 3 walks
// in to a ratio of 0.7. subTimer, shared with the attack attempts, decides when 1, 2 and 3 hand
// over.
void cpuNeutralMode(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    if (cpuAvoidShot(fighter, cpu.guardRate))
        return;
    const LCharacter* target = cpuLiveTarget(fighter);
    const float wall = cpuWallDistance(fighter, target);
    float gapRatio = CPU_NO_TARGET_RATIO;
    if (target) {
        gapRatio = cpuGapRatio(fighter);
        // Near its set shot, character 15 judges distance from the shot instead of the opponent,
        // so the thresholds below then steer by the shot.
        if (fighter.characterId() == 15 &&
            cpuSituation(fighter, MODE_SIT_SET_SHOT_NEAR | MODE_SIT_SET_SHOT_REACH))
            gapRatio = std::fabs(cpu.setShotDx) / cpu.reach;
    } else {
        // Sub-state 0 returns on a null target, which is why the other cases can use target
        // without testing it.
        cpu.subState = 0;
    }
    switch (cpu.subState) {
    case 0:
        if (!target)
            return;
        cpu.subState = 1;
        cpu.subTimer = static_cast<std::int16_t>(randomUpTo(160));
        [[fallthrough]];
    case 1: {
        bool farPress = false;
        // A press here skips the attack attempt. As the ratio is at least 3.0, the movement branch
        // is skipped too, and the step ends by entering sub-state 2.
        if (gapRatio >= 3.0f && !cpuChanceReaction(500, fighter)) {
            fighter.commandInput.pressed = CommandInput::BUTTON_5;
            farPress = true;
        }
        if (!farPress && cpuNeutralAttack(fighter))
            return;
        if (gapRatio < 2.5f && cpu.subTimer != 0) {
            bool dash = false;
            if (!cpuIsSpecialMotion(&fighter)) {
                dash = cpuDashChance(fighter, 1.0f);
                cpuRunChance(fighter, 1.0f);
                if (cpu.shotDistance < 1.8f && cpuChanceReaction(99, fighter))
                    dash = false;
            }
            const bool jump = cpuJumpChance(fighter, 1.0f);
            const std::uint32_t toward = cpuTowardWord(fighter, target);
            // At the wall most steps end here unless the roll of 5 succeeds. Then the fighter
            // either jumps toward the target or sets subTimer to 0, which sends the next call past
            // the movement branch into sub-state 2.
            if (wall <= 0.5f) {
                if (!cpuChanceReaction(5, fighter))
                    return;
                if (jump) {
                    cpuHoldDirection(fighter, toward, dash);
                    if (!cpuJumpPress(fighter, 30))
                        cpu.subTimer = 0;
                } else {
                    cpu.subTimer = 0;
                }
            } else {
                cpuHoldDirection(fighter, toward, dash);
                if (jump)
                    cpuJumpPress(fighter, 30);
            }
            return;
        }
        cpu.subState = 2;
        // Shortens the wait for quicker opponents: n = 40 with reactionChance 0.5 and levelFactor
        // 0.5 loses 10 and leaves 30.
        const std::int32_t n = randomUpTo(60);
        cpu.subTimer = static_cast<std::int16_t>(
            n - static_cast<std::int32_t>(static_cast<float>(n) * cpu.reactionChance *
                                          cpu.levelFactor));
        return;
    }
    case 2: {
        // Chooses what follows the wait: sub-state 1 on a chance of 70 with trait A or 50 without,
        // otherwise 3. The attack attempt below still belongs to this call.
        if (cpu.subTimer == 0) {
            cpu.subTimer = static_cast<std::int16_t>(randomUpTo(60) + 30);
            cpu.subState = cpuChance(cpuModeTraitA(fighter) ? 70 : 50) ? 1 : 3;
        }
        const std::int32_t p = cpuModeTraitB(fighter) ? 30 : 20;
        if (cpuChanceReactionLevel(p, fighter) || (cpuModeTraitB(fighter) && cpu.subTimer == 0))
            cpuTryAttack(fighter);
        return;
    }
    case 3: {
        if (cpuNeutralAttack(fighter))
            return;
        if (gapRatio > 0.7f) {
            const bool jump = cpuJumpChance(fighter, 0.5f);
            if (gapRatio > 0.1f)
                cpuHoldDirection(fighter, cpuTowardWord(fighter, target), false);
            if (jump)
                cpuJumpPress(fighter, 70);
        } else {
            // Near enough, so sub-state 1 takes over with whatever subTimer has left.
            cpu.subState = 1;
        }
        // Running out of time ends the approach as well. The fresh count matters because sub-state
        // 1 moves just while subTimer is not 0.
        if (cpu.subTimer == 0) {
            cpu.subTimer = static_cast<std::int16_t>(randomUpTo(90) + 30);
            cpu.subState = 1;
        }
        return;
    }
    default:
        return;
    }
}

// Runs one step of the pressing mode. After shot avoidance it measures the distances once, then
// the handler of the current sub-state acts on them: 1 far, 2 middle, 3 close. A handler returning
// true has changed the sub-state and wants it run at once; false ends the step.
void cpuPressMode(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    if (cpuAvoidShot(fighter, cpu.guardRate))
        return;
    // Clearing subTimer opens the attack gates of all three handlers at once while the set shot is
    // in one of these situations.
    if (fighter.characterId() == 15 && cpu.subTimer > 0 &&
        cpuSituation(fighter, MODE_SIT_SET_SHOT_NEAR | MODE_SIT_SET_SHOT_REACH |
                                  MODE_SIT_SET_SHOT_ON_TARGET))
        cpu.subTimer = 0;
    const LCharacter* target = cpuLiveTarget(fighter);
    float gapRatio = CPU_NO_TARGET_RATIO;
    float targetGapRatio = CPU_NO_TARGET_RATIO;
    float absGap = CPU_NO_TARGET_RATIO;
    if (target) {
        gapRatio = cpuGapRatio(fighter);
        targetGapRatio = cpuTargetGapRatio(fighter, *target);
        absGap = std::fabs(cpu.gap);
    } else {
        // The handlers dereference target, so a missing one must lead to sub-state 0. That case
        // leaves 1 behind, and the next call puts 0 back if there is still no target.
        cpu.subState = 0;
    }
    const float wall = cpuWallDistance(fighter, target);
    for (int pass = 0; pass < CPU_PRESS_PASSES; ++pass) {
        bool again = false;
        switch (cpu.subState) {
        case 0:
            cpu.subState = 1;
            return;
        case 1:
            again = cpuPressFar(fighter, *target, gapRatio, targetGapRatio, wall);
            break;
        case 2:
            again = cpuPressMiddle(fighter, *target, gapRatio, targetGapRatio, absGap);
            break;
        case 3:
            again = cpuPressClose(fighter, *target, gapRatio, absGap);
            break;
        default:
            return;
        }
        if (!again)
            return;
    }
}

// Asks the hook first, then rolls for an attack of its own. The hook therefore comes before the
// hold-back test and is not limited by it.
void cpuTryAttack(LCharacter& fighter) {
    const LCharacter* target = cpuLiveTarget(fighter);
    if (!target)
        return;
    if (cpuAskHook(fighter))
        return;
    if (cpuAttackHeldBack(fighter, *target))
        return;
    const CpuAiState& cpu = fighter.cpuState;
    const float absGap = std::fabs(cpu.gap);
    // The chance grows with idleness and with being very near or far. idleSteps of 120 gives 20,
    // and |gap| 0.8 makes it 40; idleSteps of 300 with |gap| 2.5 reaches 100 and is cut to 99.
    // Between 1.0 and 2.0 the distance adds nothing.
    std::int32_t p = cpu.idleSteps / 6;
    if (absGap < 1.0f)
        p += 20;
    if (absGap > 2.0f ||
        (cpuModeTraitB(fighter) && cpuSituation(fighter, MODE_SIT_TARGET_RECOVERING)))
        p += 50;
    if (p > 99)
        p = 99;
    if (!cpuChanceReaction(p, fighter))
        return;
    // Rolled from the strongest down, the first success deciding and 0 remaining when all fail. A
    // ready gauge attack lowers the chance of strength 3.
    std::int32_t strength = 0;
    if (cpuChanceReaction(cpuGaugeAttackReady(&fighter) ? 2 : 5, fighter))
        strength = 3;
    else if (cpuChanceReaction(10, fighter))
        strength = 2;
    else if (cpuChanceReaction(20, fighter))
        strength = 1;
    if (cpuChanceReaction(30, fighter)) {
        cpuDecisionEntries().attackDecision(fighter, strength);
        return;
    }
    // Button 4 needs the first roll to fail and the second to succeed. It replaces the pressed
    // word, whereas cpuTryAttackOrSuper adds to it.
    if (!cpuChanceReaction(20, fighter) && cpuChanceReaction(10, fighter))
        fighter.commandInput.pressed = CommandInput::BUTTON_4;
}

// Tries in falling priority: a super, the gauge3 rush, a chosen attack, then button 4. The super
// is asked before the hold-back test, so that test does not stop it. The hook is not asked here;
// the pressing handlers do that themselves.
void cpuTryAttackOrSuper(LCharacter& fighter) {
    const LCharacter* target = cpuLiveTarget(fighter);
    if (!target)
        return;
    if (cpuDecisionEntries().trySuper(fighter))
        return;
    if (cpuAttackHeldBack(fighter, *target))
        return;
    const CpuAiState& cpu = fighter.cpuState;
    std::int32_t strength = 0;
    if (cpuChanceReaction(cpuGaugeAttackReady(&fighter) ? 5 : 10, fighter))
        strength = 3;
    else if (cpuChanceReaction(30, fighter))
        strength = 2;
    else if (cpuChanceReaction(30, fighter))
        strength = 1;
    if (cpu.controlSummary.neutralMoveAllowed && !cpuInSpecialStance(&fighter) &&
        !cpuIsAirborneAction(&fighter)) {
        // Distance in multiples of tuningD, which must not be 0. The roll is drawn below 2.0 but
        // the rush needs less than 1.8, so between the two a draw is spent without a rush.
        const float q = std::fabs(cpu.gap) / cpu.tuningD;
        if (fighter.actionId != CPU_RUSH_BLOCKED_ACTION && q < 2.0f &&
            fighter.gauge3 >= CPU_RUSH_GAUGE &&
            cpuChanceReactionLevel(cpuRushChance(fighter.gauge3, cpu.difficulty), fighter) &&
            q < 1.8f) {
            // Forward by the input side plus buttons 2 and 3, put into both words so that the
            // press and the hold arrive in the same step.
            const std::uint32_t word = (cpuInputLeft(fighter) ? CommandInput::DIRECTION_LEFT
                                                              : CommandInput::DIRECTION_RIGHT) |
                                       CPU_RUSH_BUTTONS;
            fighter.commandInput.held |= word;
            fighter.commandInput.pressed |= word;
            return;
        }
    }
    if (cpuChanceReaction(60, fighter))
        cpuDecisionEntries().attackDecision(fighter, strength);
    else if (!cpuChanceReaction(30, fighter) && cpuChanceReaction(20, fighter))
        fighter.commandInput.pressed |= CommandInput::BUTTON_4;
}
