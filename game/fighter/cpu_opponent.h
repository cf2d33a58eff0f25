// The computer opponent: the operations on a fighter's CpuAiState (game/battle/cpu_ai_state.h)
// that its think step, its decision modes and its attack choices share. Every random chance
// here is one draw of the game generator (randomFloat), made exactly where the decision code
// names it: both peers of a lockstep match draw in the same order.
#pragma once

#include <cstdint>

#include "game/fighter/cpu_entry.h"

class LCharacter;
class LShot;

// --- The state block and the tuning (cpu_setup.cpp) ---

// One row of the per-character tuning table (ids 0 to 16; row 0 is all zero and never loaded).
struct CpuAiTuning {
    std::int32_t id;
    float halfWidth;
    float height;
    std::uint16_t flags; // bits 0 to 10 traits into situation, 11 trait A, 12 trait B
    float reach;
    float d;
    float e;
};
inline constexpr int CPU_TUNING_ROWS = 17;
const CpuAiTuning& cpuTuningRow(std::int32_t characterId); // row 0 outside 1 to 16

// Zeroes the block, then mode 7, guardRate 16, reactionChance 0.5, levelFactor 0.5 and the
// measured flag.
void cpuResetState(LCharacter& fighter);
// The tuning row's body, reach and traits into the block (any id outside 1 to 16 reads row 0).
void cpuLoadTuning(LCharacter& fighter);
// The factors by difficulty (1 to 4, any other the lowest) and CPU level (3 to 9, any other
// 0.5), and the guard rate by character id.
float cpuReactionChanceOf(std::int32_t difficulty);
float cpuLevelFactorOf(std::int32_t level);
std::uint8_t cpuGuardRateOf(std::int32_t characterId);
// Dash, run and jump rates by character id (other ids 0.05 each).
struct CpuMovementRates {
    float dash;
    float run;
    float jump;
};
CpuMovementRates cpuMovementRatesOf(std::int32_t characterId);

// --- The think step and its measurements (cpu_think.cpp) ---

// CommandInput::reset and the matched flags of common states 0, 1 and 4 and of all 93
// per-character states cleared.
void cpuClearCommandInput(LCharacter& fighter);
// The fighter's position 5 steps ahead (its tuning loaded first); ids outside 1 to 16 keep
// their last prediction.
void cpuPredict(LCharacter& fighter);
// targetDx, targetDy and gap from the two predictions; 100 each without a target.
void cpuMeasureGap(LCharacter& fighter, const LCharacter* target);
// ORs the situation bits 0x4000 and above into situation.
void cpuUpdateSituation(LCharacter& fighter, const LCharacter* target);
// The nearest incoming shot of the target and the fighter's own nearest set shot.
void cpuMeasureShots(LCharacter& fighter, const LCharacter* target);
// Character 15's set-shot bits 0x800, 0x1000 and 0x2000.
void cpuUpdateSetShotBits(LCharacter& fighter, const LCharacter* target);

// --- Chances, presses and predicates (cpu_support.cpp) ---

// int(r x 1001) < p x 10 (p a percentage, 0.1 % resolution).
bool cpuChance(std::int32_t percent);
// int(r x 10001) < int(p x 100 x reactionChance), x levelFactor, or both.
bool cpuChanceReaction(std::int32_t percent, const LCharacter& fighter);
bool cpuChanceLevel(std::int32_t percent, const LCharacter& fighter);
bool cpuChanceReactionLevel(std::int32_t percent, const LCharacter& fighter);
// int(r x span) of one game draw, the product in float: a raw draw of the decisions.
std::int32_t cpuDrawInt(float span);
// int(r x 101) < p.
bool randomBelowPercent(std::int16_t percent);
// int(r x (n + 1)): 0 to n.
std::int32_t randomUpTo(std::uint16_t n);

// Marks per-character match state base + command (as a byte; 93 or more marks 92), the command
// mirrored first when commands are read as facing left; commandIssued 1. Nothing for a
// negative command.
void cpuPressCommand(LCharacter& fighter, std::int32_t command, std::int32_t base);
// The same for the extra commands, the command being the index.
void cpuPressExtraCommand(LCharacter& fighter, std::int32_t command);
// held = the direction word (turned to the left while commands are read as facing left),
// pressed = button 1, 2, 3 or 2+3 for index 0 to 3; nothing for an index above 3.
void cpuSetHeldInput(LCharacter& fighter, std::uint32_t direction, std::int32_t buttonIndex);

// The guard roll of the guard phase for a computer-driven fighter: its chance in
// ten-thousandths, int(guardRate x 200 x reactionChance x levelFactor), + 3000 while hitTimer is
// 1 to 10 and + 6000 above 10; and the roll itself, true while guardHold lasts, else one draw of
// randomIndex (10000) below the chance.
std::int32_t cpuGuardChance(const LCharacter& fighter);
bool cpuGuardRoll(const LCharacter& fighter);

// The fighter of the handle when it has hit points left, else null.
LCharacter* liveFighterFromHandle(std::uint32_t handle);
// The fighter's live target (liveFighterFromHandle of targetHandle).
LCharacter* cpuLiveTarget(const LCharacter& fighter);
bool cpuIsHighAbove(const LCharacter* a, const LCharacter* b);
bool cpuIsLowStance(const LCharacter* fighter);
bool cpuIsAirborneAction(const LCharacter* fighter);
bool cpuGaugeAttackReady(const LCharacter* fighter);
bool cpuIsKnockedDown(const LCharacter* fighter);
bool cpuIsSpecialMotion(const LCharacter* fighter);
bool cpuShotIncoming(const LCharacter* fighter);
bool cpuTargetRecovering(const LCharacter* fighter);
bool cpuTargetWakingUp(const LCharacter* fighter);
bool cpuTargetDown(const LCharacter* fighter);
bool cpuIsGuardingOrHit(const LCharacter* fighter);
bool isSetShot(const LShot* shot);
bool cpuInSpecialStance(const LCharacter* fighter);
// Action tests the measurements share with the predicates (plain action ids).
bool cpuActionIsGuardOrHit(std::uint16_t action);
bool cpuActionIsAirborne(std::uint16_t action);
// A fighter down (272 to 301, not 274 or 276, not recovering with wake-up included).
bool cpuFighterIsDown(const LCharacter& fighter);
// A fighter in 294 or 295 or recovering with wake-up included.
bool cpuFighterIsRecovering(const LCharacter& fighter);
// A fighter in 297 or 298 with fewer than 4 frames of its animation left, or at its end.
bool cpuFighterIsWakingUp(const LCharacter& fighter);
// The target's move flag: bit 0x02 of its counterFlags, raised by moves that carry the fighter.
bool cpuMoveFlagSet(const LCharacter& fighter);
// The pressed word is non-zero while the input lock is clear, or a command was marked.
bool cpuProducedInput(const LCharacter& fighter);

// --- The decision modes (cpu_step.cpp, cpu_modes.cpp) ---

void cpuStep(LCharacter& fighter);
void cpuPreStep(LCharacter& fighter);
bool cpuAvoidShot(LCharacter& fighter, std::int32_t guardPercent);
void cpuNeutralMode(LCharacter& fighter);
void cpuPressMode(LCharacter& fighter);
void cpuTryAttack(LCharacter& fighter);
void cpuTryAttackOrSuper(LCharacter& fighter);
bool cpuDashChance(LCharacter& fighter, float scale);
bool cpuRunChance(LCharacter& fighter, float scale);
bool cpuJumpChance(LCharacter& fighter, float scale);

// --- The entry points the attack choices fill (their own files) ---

// The special move of the given strength (0 to 4) by the character's rule list: marks a
// per-character motion command (or writes the input words) when a rule fires; nothing without a
// live target or for ids outside 1 to 16.
void cpuAttackDecision(LCharacter& fighter, std::int32_t strength);
// The chance factors of the default hook's normal attacks, as its rules would use them now:
// light, medium, heavy, and the standing light's (0.1 against a low stance).
struct CpuNormalFactors {
    float m1;
    float m2;
    float m3;
    float m1s;
};
CpuNormalFactors cpuNormalChanceFactors(LCharacter& fighter, const LCharacter& target);
// The follow-up inputs of a running move, every step.
void cpuCommonStep(LCharacter& fighter);

// --- Super moves (cpu_try_super.cpp) ---

// A super when the moment suits it: none without a live target, against a target high above
// the fighter's head or (without trait B) getting up, on both 90 each; then, with gauge 1 at
// 1000 or more, cpuChanceLevel (gauge 1 / 200 + 20, 40, 70 or 85 by difficulty 1 to 4, + 16 for
// any other) leads to cpuPressSuper. True when input was produced (cpuProducedInput) after it.
bool cpuTrySuper(LCharacter& fighter);
// Marks the chosen super (cpuChooseSuper at |gap|, through cpuPressExtraCommand) on
// int(r x 10001) < int(reactionChance x 4000 x levelFactor); true then, even when the choice is
// -1 and nothing is marked. False without a live target, on the gate's failure, or on both 8
// against a target in a jump or air attack that is not down.
bool cpuPressSuper(LCharacter& fighter);
// The two super commands a character offers, far and near (-1 each for none), and whether the
// pick skips its veto against a recovering target (character 5 with shot slot 6 free).
struct CpuSuperCandidates {
    std::int32_t farCommand = -1;
    std::int32_t nearCommand = -1;
    bool keepOnRecovery = false;
};
// The candidates by character id 1 to 16 (none for any other id) at the absolute gap.
CpuSuperCandidates cpuSuperCandidates(LCharacter& fighter, const LCharacter& target, float gap);
// The command of the candidates: a special fighter whose gauge attack is ready takes the super
// input (MOTION_SUPER) on the ground on 880 of 1001, else holds back on 900 of 1001; a target
// recovering, or guarding or hit, vetoes on both 90 each; then near 4 times in 5 below gap 1.5,
// far 4 times in 5 from there. -1 for none.
std::int32_t cpuPickSuper(LCharacter& fighter, const CpuSuperCandidates& candidates, float gap);
// cpuPickSuper of cpuSuperCandidates: the super command to mark, -1 for none.
std::int32_t cpuChooseSuper(LCharacter& fighter, const LCharacter& target, float gap);

// What the decision modes (and the default hook's jump special) call for the attack choice,
// the super try and the follow-up step. The defaults are those functions; tests of the modes
// put their own in place to record the calls and restore the defaults after.
struct CpuDecisionEntries {
    void (*attackDecision)(LCharacter& fighter, std::int32_t strength) = &cpuAttackDecision;
    bool (*trySuper)(LCharacter& fighter) = &cpuTrySuper;
    void (*commonStep)(LCharacter& fighter) = &cpuCommonStep;
};
const CpuDecisionEntries& cpuDecisionEntries();
void setCpuDecisionEntries(const CpuDecisionEntries& entries);
