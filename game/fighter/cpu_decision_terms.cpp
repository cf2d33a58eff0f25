/*
 * Turns the measured state of a fighter and its target into distances, directions and input
 * writes. The distance and direction functions only read; cpuHoldDirection and cpuJumpPress change
 * the fighter's input and match states. Both ratios divide by values built from reach, so reach
 * must be set before they are called.
 */
#include "game/fighter/cpu_decision_terms.h"

#include <algorithm>
#include <cmath>

#include "game/battle/battle_app_access.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/stage_bounds.h"
#include "game/fighter/cpu_opponent.h"

namespace {

constexpr int CPU_MATCH_DASH_L = 0;
constexpr int CPU_MATCH_DASH_R = 1;
constexpr int CPU_MATCH_HIGH_JUMP = 4;
constexpr std::int16_t CPU_JUMP_SUB_TIMER = 5;
constexpr float CPU_TARGET_REACH_SCALE = 0.5f;
constexpr float CPU_TARGET_REACH_BASE = 0.5f;

} // namespace

float cpuGapRatio(const LCharacter& fighter) {
    return std::fabs(fighter.cpuState.gap) / fighter.cpuState.reach;
}

float cpuTargetGapRatio(const LCharacter& fighter, const LCharacter& target) {
    // A target reach of 3 gives a divisor of 2, so a gap of 4 yields 2.
    return std::fabs(fighter.cpuState.gap) /
           (target.cpuState.reach * CPU_TARGET_REACH_SCALE + CPU_TARGET_REACH_BASE);
}

float cpuWallDistance(const LCharacter& fighter, const LCharacter* target) {
    const RRef<BGStageManager> stage = battleBgStageManager();
    StageBox area;
    stageBoundsBox(area, stage ? stage->focusX() : nullptr, 0.0f, fighter.collisionKind,
                   fighter.cpuState.height);
    const float x = fighter.position.x;
    const float toLeft = x - area.minimum.x;
    const float toRight = area.maximum.x - x;
    // A target on the right means that the space behind the fighter is on the left.
    if (target && target->position.x > x)
        return toLeft;
    if (target && target->position.x < x)
        return toRight;
    return std::min(toLeft, toRight);
}

std::uint32_t cpuTowardWord(const LCharacter& fighter, const LCharacter* target) {
    if (!target || target->position.x == fighter.position.x)
        return 0;
    return target->position.x > fighter.position.x ? CommandInput::DIRECTION_RIGHT
                                                   : CommandInput::DIRECTION_LEFT;
}

std::uint32_t cpuAwayWord(const LCharacter& fighter, const LCharacter* target) {
    const std::uint32_t toward = cpuTowardWord(fighter, target);
    if (toward == 0)
        return 0;
    return toward == CommandInput::DIRECTION_RIGHT ? CommandInput::DIRECTION_LEFT
                                                   : CommandInput::DIRECTION_RIGHT;
}

void cpuHoldDirection(LCharacter& fighter, std::uint32_t direction, bool dash) {
    fighter.commandInput.held |= direction;
    if (!dash || direction == 0)
        return;
    // Any nonzero word other than exactly left marks the right dash, so pass a single direction.
    const int state =
        direction == CommandInput::DIRECTION_LEFT ? CPU_MATCH_DASH_L : CPU_MATCH_DASH_R;
    fighter.commonMatchState(state).matched = 1;
}

bool cpuJumpPress(LCharacter& fighter, std::int32_t percent) {
    CommandInput& input = fighter.commandInput;
    // Up stays held even when the chance fails.
    input.held |= CommandInput::DIRECTION_UP;
    if (!cpuChance(percent))
        return false;
    // Copies all held bits, including the up just added. The lock skips only this copy; the mark
    // and the timer below still happen.
    if (!input.isLocked())
        input.pressed |= input.held;
    fighter.commonMatchState(CPU_MATCH_HIGH_JUMP).matched = 1;
    fighter.cpuState.subTimer = CPU_JUMP_SUB_TIMER;
    return true;
}
