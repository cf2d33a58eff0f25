// The computer opponent's think step, run by the input phase of a computer-driven fighter: it
// clears the command input, measures the step (predicted positions, the gap to the target, the
// shots, what the target is doing), fixes the factors of difficulty and level and hands over
// to the decision step. What the decisions write into the command input the ordinary move
// starts turn into moves.
#include <cmath>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/cpu_think_counter.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/fighter/cpu_opponent.h"
#include "game/fighter/fighter_app_access.h"

namespace {

constexpr float CPU_FAR = 100.0f;
constexpr float CPU_PREDICT_STEPS = 5.0f;
constexpr float CPU_PREDICT_FALL_STEPS = 10.0f; // the sum 0 + 1 + 2 + 3 + 4 of gravity steps
constexpr float CPU_SHOT_PREDICT_STEPS = 7.5f;
// A squared distance: 10000 is CPU_FAR times itself, so a set shot 100 or more away leaves the far
// values in place.
constexpr float CPU_SET_SHOT_LIMIT = 10000.0f;
constexpr float CPU_SHOT_NEAR = 2.0f;
constexpr std::int32_t CPU_PLAY_DEMO = 1;
constexpr std::int32_t CPU_PLAY_TRAINING = 4;
constexpr std::uint8_t CPU_FIXED_LEVEL = 9;
constexpr std::uint8_t CPU_DEMO_DIFFICULTY = 3;
constexpr std::int16_t CPU_HALF_GAUGE = 500;
constexpr std::int16_t CPU_FULL_GAUGE = 1000;
constexpr int CPU_CLEARED_COMMON_STATES[] = {0, 1, 4}; // dash left, dash right, high jump
constexpr float CPU_SPECIAL_TINT[4] = {0.0f, 0.0f, 0.0f, 6.0f / 255.0f};

// Situation bits of the target, of the fighter and of its gauge.
constexpr std::uint32_t SITUATION_TARGET_GUARD_OR_HIT = 0x4000;
constexpr std::uint32_t SITUATION_TARGET_DOWN = 0x8000;
constexpr std::uint32_t SITUATION_TARGET_BOUNCE = 0x10000;
constexpr std::uint32_t SITUATION_TARGET_RECOVERING_UP = 0x20000;
constexpr std::uint32_t SITUATION_TARGET_RECOVERING = 0x40000;
constexpr std::uint32_t SITUATION_TARGET_WAKING_UP = 0x80000;
constexpr std::uint32_t SITUATION_TARGET_MOVE_FLAG = 0x100000;
constexpr std::uint32_t SITUATION_TARGET_MOVE_SHOT = 0x200000;
constexpr std::uint32_t SITUATION_TARGET_REACTING = 0x400000;
constexpr std::uint32_t SITUATION_OWN_AIR = 0x800000;
constexpr std::uint32_t SITUATION_OWN_GROUND = 0x1000000;
constexpr std::uint32_t SITUATION_TARGET_AIR = 0x2000000;
constexpr std::uint32_t SITUATION_TARGET_GROUND = 0x4000000;
constexpr std::uint32_t SITUATION_HALF_GAUGE = 0x8000000;
constexpr std::uint32_t SITUATION_FULL_GAUGE = 0x10000000;
constexpr std::uint32_t SITUATION_SET_SHOT_NEAR = 0x800;
constexpr std::uint32_t SITUATION_SET_SHOT_REACH = 0x1000;
constexpr std::uint32_t SITUATION_SET_SHOT_ON_TARGET = 0x2000;

// Character 0 and ids from CPU_TUNING_ROWS up are refused, which keeps cpuPredict from asking for
// a tuning row for them.
bool cpuTunedCharacter(const LCharacter& fighter) {
    const std::int32_t id = fighter.characterId();
    return id >= 1 && id < CPU_TUNING_ROWS;
}

bool cpuGrounded(const LCharacter& fighter) {
    return (fighter.contactFlags & LMove::CONTACT_GROUNDED) != 0;
}

bool cpuBounceAction(std::uint16_t action) {
    return action == 289 || action == 290 || action == 292 || action == 293;
}

bool cpuHasSpecialTint(const LCharacter& fighter) {
    for (int i = 0; i < 4; ++i)
        if (fighter.fighterTint[i] != CPU_SPECIAL_TINT[i])
            return false;
    return true;
}

// A shot's position 7.5 steps ahead, held at the floor.
void cpuPredictShot(const LShot& shot, float& x, float& y) {
    // No gravity enters, unlike in cpuPredict: a shot at x 2 moving 0.2 a step is expected at 3.5.
    x = shot.position.x + CPU_SHOT_PREDICT_STEPS * shot.velocity.x;
    y = shot.position.y + CPU_SHOT_PREDICT_STEPS * shot.velocity.y;
    if (y < 0.0f)
        y = 0.0f;
}

// The fighter's own shots are those of its team or of its handle; comparing a handle with a
// team number could take another fighter's shot for its own by chance.
bool cpuOwnShot(const LCharacter& fighter, const LShot& shot) {
    return shot.team == fighter.team || shot.ownerHandle == fighter.handle;
}

// Runs two separate searches in one loop, nearest to the fighter and nearest to its target, which
// may end on different shots. The result fields must hold the far values beforehand, since a loop
// that finds nothing writes nothing.
void cpuMeasureSetShots(LCharacter& fighter, const LCharacter* target) {
    CpuAiState& cpu = fighter.cpuState;
    float nearest = CPU_SET_SHOT_LIMIT;
    float nearestToTarget = CPU_SET_SHOT_LIMIT;
    for (std::int32_t i = 0; i < LCharacter::OWNED_SHOT_COUNT; ++i) {
        const LShot* shot = fighter.ownedShot(i);
        if (!shot || !isSetShot(shot) || !cpuOwnShot(fighter, *shot))
            continue;
        float x = 0.0f;
        float y = 0.0f;
        cpuPredictShot(*shot, x, y);
        const float dx = x - cpu.predictedX;
        const float dy = y - cpu.predictedY;
        const float distance = dx * dx + dy * dy;
        if (distance < nearest) {
            nearest = distance;
            // Turned so that positive means in front of the fighter. The offset from the target
            // further down keeps its world sign, and cpuUpdateSetShotBits takes its absolute
            // value.
            cpu.setShotDx = (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) ? -dx : dx;
            cpu.setShotDy = dy;
        }
        if (!target)
            continue;
        const float tx = x - target->cpuState.predictedX;
        const float ty = y - target->cpuState.predictedY;
        const float targetDistance = tx * tx + ty * ty;
        if (targetDistance < nearestToTarget) {
            nearestToTarget = targetDistance;
            cpu.setShotTargetDx = tx;
            cpu.setShotTargetDy = ty;
        }
    }
}

// The nearest of the target's shots that is no set shot and not the fighter's own.
void cpuMeasureIncomingShots(LCharacter& fighter, const LCharacter& target) {
    CpuAiState& cpu = fighter.cpuState;
    for (std::int32_t i = 0; i < LCharacter::OWNED_SHOT_COUNT; ++i) {
        const LShot* shot = target.ownedShot(i);
        if (!shot || isSetShot(shot) || cpuOwnShot(fighter, *shot))
            continue;
        float x = 0.0f;
        float y = 0.0f;
        cpuPredictShot(*shot, x, y);
        // Nearness is horizontal alone; shotDy belongs to the shot picked that way, however high
        // it is. A shot 100 or more away does not beat the starting value set by cpuMeasureShots.
        const float distance = std::fabs(x - cpu.predictedX);
        if (distance < cpu.shotDx) {
            cpu.shotDx = distance;
            cpu.shotDy = y - cpu.predictedY;
        }
    }
    cpu.shotDistance = cpu.shotDx;
}

void cpuReadDifficulty(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    const std::int32_t playType = battlePlayType();
    // The level the match set up, not the arcade stage counter of this machine's game state,
    // which the other peer of a net match need not share.
    cpu.level = fighter.cpuLevel;
    cpu.difficulty = static_cast<std::uint8_t>(fighterBattleDifficulty());
    // The overrides come before the lookups below, because the level factor and reaction chance
    // derive from the final level and difficulty. Training fixes the level and leaves the
    // difficulty as read; the demo fixes both.
    if (playType == CPU_PLAY_TRAINING) {
        cpu.level = CPU_FIXED_LEVEL;
    } else if (playType == CPU_PLAY_DEMO) {
        cpu.level = CPU_FIXED_LEVEL;
        cpu.difficulty = CPU_DEMO_DIFFICULTY;
    }
    cpu.levelFactor = cpuLevelFactorOf(cpu.level);
    cpu.reactionChance = cpuReactionChanceOf(cpu.difficulty);
    cpu.guardRate = cpuGuardRateOf(fighter.characterId());
}

// The target's side: side 0 plays against side 1's active fighter and the other way round.
void cpuTakeTarget(LCharacter& fighter) {
    if (fighter.side == 0)
        fighter.cpuState.targetHandle = fighterActiveOfSide(1);
    else if (fighter.side == 1)
        fighter.cpuState.targetHandle = fighterActiveOfSide(0);
}

// Unlike cpuLiveTarget this returns a target at 0 hp too, so the gap is still measured to it; code
// that needs a living one tests hp itself.
LCharacter* cpuTargetFighter(const LCharacter& fighter) {
    return LObject::asCharacter(objectFromHandle(fighter.cpuState.targetHandle));
}

} // namespace

// Must run before the decisions: a match state left at 1 would stand for a command not chosen in
// this step. Common states outside the list keep their value.
void cpuClearCommandInput(LCharacter& fighter) {
    fighter.commandInput.reset();
    for (const int state : CPU_CLEARED_COMMON_STATES)
        fighter.commonMatchState(state).matched = 0;
    for (int state = 0; state < LCharacter::CHARACTER_MATCH_STATE_COUNT; ++state)
        fighter.characterMatchState(static_cast<std::uint8_t>(state)).matched = 0;
}

// Writes into the cpuState of whichever fighter it is given, so cpuThink also runs it on the
// target before anything compares the two. An untuned character keeps its former prediction.
void cpuPredict(LCharacter& fighter) {
    if (!cpuTunedCharacter(fighter))
        return;
    cpuLoadTuning(fighter);
    CpuAiState& cpu = fighter.cpuState;
    const float fall = -fighter.gravity; // what each step adds to the vertical velocity
    cpu.predictedX = fighter.position.x + CPU_PREDICT_STEPS * fighter.velocity.x;
    // With y 1, vertical velocity 0.2 and gravity 0.05 this is 1 + 1 - 0.5 = 1.5; a result below
    // the floor is raised to 0 afterwards.
    cpu.predictedY =
        fighter.position.y + CPU_PREDICT_STEPS * fighter.velocity.y + CPU_PREDICT_FALL_STEPS * fall;
    if (cpu.predictedY < 0.0f)
        cpu.predictedY = 0.0f;
    cpu.predictedZ = fighter.position.z + CPU_PREDICT_STEPS * fighter.velocity.z;
}

void cpuMeasureGap(LCharacter& fighter, const LCharacter* target) {
    CpuAiState& cpu = fighter.cpuState;
    if (!target) {
        cpu.targetDx = CPU_FAR;
        cpu.targetDy = CPU_FAR;
        cpu.gap = CPU_FAR;
        return;
    }
    float dx = target->cpuState.predictedX - cpu.predictedX;
    // Goes by FACING_LEFT, where the set shot offsets go by FACING_INPUT_LEFT; after the flip a
    // positive dx means the target is in front.
    if (fighter.facingFlags & LCharacter::FACING_LEFT)
        dx = -dx;
    cpu.targetDx = dx;
    cpu.targetDy = target->cpuState.predictedY - cpu.predictedY;
    const float widths = cpu.halfWidth + target->cpuState.halfWidth;
    // The space between the two bodies, never below 0: dx 2 with half widths 0.4 and 0.5 leaves
    // 1.1, while an overlapping target or one behind gives 0.
    cpu.gap = dx > widths ? dx - widths : 0.0f;
}

// Bits are gathered locally and added to the situation, with none cleared here; cpuThink zeroes it
// first, or the last step's bits would linger.
void cpuUpdateSituation(LCharacter& fighter, const LCharacter* target) {
    CpuAiState& cpu = fighter.cpuState;
    std::uint32_t bits = 0;
    if (target && target->hp > 0) {
        const std::uint16_t action = target->actionId;
        if (cpuActionIsGuardOrHit(action))
            bits |= SITUATION_TARGET_GUARD_OR_HIT;
        if (cpuFighterIsDown(*target))
            bits |= SITUATION_TARGET_DOWN;
        if (cpuBounceAction(action))
            bits |= SITUATION_TARGET_BOUNCE;
        if (cpuFighterIsRecovering(*target))
            bits |= SITUATION_TARGET_RECOVERING;
        if (cpuFighterIsWakingUp(*target))
            bits |= SITUATION_TARGET_WAKING_UP;
        if (cpuMoveFlagSet(*target)) {
            bits |= SITUATION_TARGET_MOVE_FLAG;
            // In cpuThink this runs before cpuMeasureShots, so the distance read here is the one
            // stored before the current step.
            if (cpu.shotDistance >= 0.0f && cpu.shotDistance < CPU_SHOT_NEAR)
                bits |= SITUATION_TARGET_MOVE_SHOT;
        }
    }
    if (target) {
        if (target->isRecoveringAction(true))
            bits |= SITUATION_TARGET_RECOVERING_UP;
        if (target->recoveryGrace > 1)
            bits |= SITUATION_TARGET_REACTING;
        // Exactly one of the two bits is set; a bouncing target counts as airborne even while its
        // grounded flag is on.
        if (!cpuGrounded(*target) || cpuBounceAction(target->actionId))
            bits |= SITUATION_TARGET_AIR;
        else
            bits |= SITUATION_TARGET_GROUND;
    }
    // The action is asked first, so an airborne action wins over ground contact, and a fighter
    // with neither gets no bit.
    if (cpuActionIsAirborne(fighter.actionId))
        bits |= SITUATION_OWN_AIR;
    else if (cpuGrounded(fighter))
        bits |= SITUATION_OWN_GROUND;
    if (fighter.gauge1 >= CPU_HALF_GAUGE)
        bits |= SITUATION_HALF_GAUGE;
    if (fighter.gauge1 >= CPU_FULL_GAUGE)
        bits |= SITUATION_FULL_GAUGE;
    cpu.situation |= bits;
}

void cpuMeasureShots(LCharacter& fighter, const LCharacter* target) {
    CpuAiState& cpu = fighter.cpuState;
    // The searches below compare with these values or leave them standing, so the reset has to
    // precede them.
    cpu.shotDistance = cpu.shotDx = cpu.shotDy = CPU_FAR;
    cpu.setShotDx = cpu.setShotDy = cpu.setShotTargetDx = cpu.setShotTargetDy = CPU_FAR;
    cpuMeasureSetShots(fighter, target);
    // A fallen target's shots are left out, so shotDx and shotDistance stay at 100; the fighter's
    // own set shots are measured regardless.
    if (target && target->hp > 0)
        cpuMeasureIncomingShots(fighter, *target);
}

void cpuUpdateSetShotBits(LCharacter& fighter, const LCharacter* target) {
    CpuAiState& cpu = fighter.cpuState;
    if (fighter.characterId() != 15 || !target)
        return;
    // Shifts the offsets to count from the fighter's front edge and mid height: setShotDx 1.2 with
    // a half width of 0.4 gives 0.8.
    const float d = cpu.setShotDx - cpu.halfWidth;
    const float e = cpu.setShotDy - cpu.height / 2.0f;
    if (cpu.setShotDx < 10.0f && cpu.setShotDy < 10.0f) {
        const bool air = (cpu.situation & SITUATION_OWN_AIR) != 0;
        const float dHigh = air ? 1.4f : 1.0f;
        const float eLimit = air ? 1.0f : 0.8f;
        if (d > -0.4f && d < dHigh && e > -eLimit && e < eLimit) {
            // Recovery is tested first, so 9 wins over 99 when a target both recovers and carries
            // the move flag.
            std::int32_t p = 49;
            if (cpu.situation & SITUATION_TARGET_RECOVERING)
                p = 9;
            else if (cpu.situation & (SITUATION_TARGET_DOWN | SITUATION_TARGET_MOVE_FLAG))
                p = 99;
            if (cpuChanceReaction(p, fighter))
                cpu.situation |= SITUATION_SET_SHOT_NEAR;
        }
        if (d > -1.8f && d < 1.8f && cpuChanceReactionLevel(90, fighter))
            cpu.situation |= SITUATION_SET_SHOT_REACH;
    }
    const CpuAiState& other = target->cpuState;
    // For a target 1.8 high the shot's predicted height may lie from 0.8 below the target's
    // position to 2.6 above it. No draw is involved, unlike for the two bits above.
    if (std::fabs(cpu.setShotTargetDx) < other.halfWidth + 0.5f &&
        std::fabs(cpu.setShotTargetDy - other.height / 2.0f) < other.height / 2.0f + 0.8f)
        cpu.situation |= SITUATION_SET_SHOT_ON_TARGET;
}

void LCharacter::cpuThink() {
    if (!assetRecord)
        return;
    CpuAiState& cpu = cpuState;
    cpu.situation = 0;
    controlSummary(this, cpu.controlSummary);
    cpuClearCommandInput(*this);
    cpu.commandIssued = 0;
    cpuTakeTarget(*this);
    cpuPredict(*this);
    if (LCharacter* target = cpuTargetFighter(*this))
        cpuPredict(*target);
    cpuMeasureGap(*this, cpuTargetFighter(*this));
    // Nothing in this step takes the flag back when the condition ends.
    if (cpuHasSpecialTint(*this) || (battleKind >= 1 && battleKind <= 3))
        cpu.flags |= CpuAiState::FLAG_SPECIAL_FIGHTER;
    // Stops at -1, the value cpuGaugeAttackReady waits for: 1, 0, -1 and then no further.
    if (cpu.gaugeAttackCooldown >= 0)
        --cpu.gaugeAttackCooldown;
    cpuReadDifficulty(*this);
    cpu.flags |= CpuAiState::FLAG_MEASURED;
    const LCharacter* target = cpuTargetFighter(*this);
    // The order is fixed: cpuUpdateSetShotBits reads the recovery, down and airborne bits from the
    // first call and the offsets from the second.
    cpuUpdateSituation(*this, target);
    cpuMeasureShots(*this, target);
    cpuUpdateSetShotBits(*this, target);
    // The decisions come after all measuring, and nothing later in this step clears what they
    // press.
    cpuStep(*this);
    advanceCpuThinkCounter();
}
