// The computer opponent's follow-up inputs, run by every decision step after the mode: the
// buttons and commands that continue the move the fighter is in (the branches and chains of its
// specials), the character-specific extensions of certain actions, character 15's jumps over its
// own set shots and the finishing press of action 271. Everything is added on top of what the
// mode wrote this step; every chance is one game draw, taken only where its rule is reached.
#include <cstdint>

#include "game/battle/character.h"
#include "game/fighter/cpu_attack_rules.h"
#include "game/fighter/cpu_decision_terms.h"
#include "game/fighter/cpu_follow_step_internal.h"
#include "game/fighter/cpu_opponent.h"

namespace cpu_follow {
namespace {

constexpr std::uint32_t FOLLOW_SIT_HALF_GAUGE = 0x8000000;
constexpr std::uint32_t FOLLOW_SIT_FULL_GAUGE = 0x10000000;
constexpr std::uint16_t FOLLOW_FINISH_ACTION = 271;
constexpr float FOLLOW_FINISH_GAP = 3.0f;

// Character 15's jumps over its own set shot: sx and sy of the set shot relative to the fighter (sy
// from its middle); both bounds open.
struct SetShotJumpWindow {
    float sxLow;
    float sxHigh;
    float syLow;
    float syHigh;
    std::int32_t chance; // cpuChanceReactionLevel
    std::uint32_t jump;  // screen directions
};
constexpr SetShotJumpWindow SET_SHOT_JUMP_WINDOWS[] = {
    {0.1f, 0.5f, 0.9f, 2.6f, 30, FOLLOW_UP},
    {-2.0f, -0.1f, 0.9f, 2.6f, 30, FOLLOW_UP | FOLLOW_LEFT},
    {0.8f, 2.2f, 0.9f, 2.6f, 30, FOLLOW_UP | FOLLOW_RIGHT},
    {-2.5f, -1.1f, 0.6f, 1.6f, 5, FOLLOW_UP | FOLLOW_LEFT},
    {1.8f, 2.8f, 0.6f, 1.6f, 5, FOLLOW_UP | FOLLOW_RIGHT},
};

void mavikSetShotJump(FollowStep& s) {
    if (!nothingPressed(s))
        return;
    const CpuAiState& cpu = s.fighter.cpuState;
    const float sx = cpu.setShotDx;
    const float sy = cpu.setShotDy - cpu.height / 2.0f;
    for (const SetShotJumpWindow& w : SET_SHOT_JUMP_WINDOWS) {
        if (sx > w.sxLow && sx < w.sxHigh && sy > w.syLow && sy < w.syHigh && s.both(w.chance)) {
            s.input.held = (s.input.held & ~FOLLOW_DOWN) | w.jump;
            s.fighter.commonMatchState(FOLLOW_MATCH_HIGH_JUMP).matched = 1;
            s.finishGap = sx - cpu.halfWidth;
            return;
        }
    }
}

// Every character's follow-ups inside a running special move: a button, then the commands.
void genericFollowUps(FollowStep& s) {
    if (!inRange(s.action, 70, 253) || s.fighter.frameEvents.endPassed || !s.chance(75))
        return;
    const std::int32_t p = s.terms.height > 0.5f ? 5 : 10;
    if (s.chance(p))
        s.input.pressed = FOLLOW_B1;
    else if (s.chance(p))
        s.input.pressed = FOLLOW_B2;
    else if (s.chance(p))
        s.input.pressed = FOLLOW_B3;
    else if (s.halfGauge && s.chance(5))
        s.input.pressed = FOLLOW_B23;
    addToHeld(s.input);
    // The branches of commands 8 and 16 in every button variant, each on its own.
    for (const std::int32_t command : {8, 16}) {
        for (std::int32_t base = 0; base < 3; ++base)
            if (s.chance(20))
                cpuPressCommand(s.fighter, command, base);
        if (s.halfGauge && s.chance(10))
            cpuPressCommand(s.fighter, command, 3);
    }
}

} // namespace
} // namespace cpu_follow

void cpuCommonStep(LCharacter& fighter) {
    using namespace cpu_follow;
    const LCharacter* target = cpuLiveTarget(fighter);
    if (!target)
        return;
    const std::uint32_t sit = fighter.cpuState.situation;
    FollowStep s{cpuAttackTermsOf(fighter, *target, 0),
                 fighter,
                 fighter.commandInput,
                 fighter.actionId,
                 cpuGapRatio(fighter),
                 (sit & FOLLOW_SIT_HALF_GAUGE) != 0,
                 (sit & FOLLOW_SIT_FULL_GAUGE) != 0,
                 0.0f};
    s.finishGap = s.terms.gap;
    const std::int32_t id = fighter.characterId();
    if (id == 15)
        mavikSetShotJump(s);
    if (!characterFollowUps(s) && id != 7)
        genericFollowUps(s);
    if (s.action == FOLLOW_FINISH_ACTION && s.finishGap < FOLLOW_FINISH_GAP && s.chance(98)) {
        s.input.pressed |= FOLLOW_B23;
        s.input.held |= FOLLOW_B23;
    }
}
