// The computer opponent's special-move choice: the entry point the attack attempts of the
// decision modes and the jump special of cpuDecide call, with the terms every character's rule
// list shares. A rule only marks a per-character match state; the unit's own hooks decide in the
// same step whether the marked state starts a move.
#include <cmath>

#include "game/battle/character.h"
#include "game/fighter/cpu_attack_rules.h"
#include "game/fighter/cpu_opponent.h"

namespace {

constexpr std::uint32_t ATTACK_SIT_GUARD_OR_HIT = 0x4000;
constexpr std::uint32_t ATTACK_SIT_DOWN = 0x8000;
constexpr std::uint32_t ATTACK_SIT_RECOVERING = 0x40000;
constexpr std::uint32_t ATTACK_SIT_MOVE_FLAG = 0x100000;
constexpr std::uint32_t ATTACK_SIT_REACTING = 0x400000;
constexpr std::uint32_t ATTACK_SIT_OWN_AIR = 0x800000;
constexpr std::uint32_t ATTACK_SIT_TARGET_AIR = 0x2000000;

// b by the strength s: 0 -> 1, 1 -> 2, 2 -> 0, 3 -> 3, 4 -> 4.
constexpr std::int32_t ATTACK_BUTTON_OF_STRENGTH[] = {1, 2, 0, 3, 4};

} // namespace

// Picks one percentage by priority, since several situations can hold at once: a fighter flagged
// both recovering and down uses r, not dm. The guarding figure counts only if the rule sets withG;
// otherwise the choice falls through to dm or other.
std::int32_t CpuAttackTerms::pick(const CpuOdds& odds) const {
    if (recovering)
        return odds.r;
    if (odds.withG && guarding)
        return odds.g;
    if (down || moveFlag)
        return odds.dm;
    return odds.other;
}

bool CpuAttackTerms::chance(const CpuOdds& odds) const {
    return cpuChance(pick(odds));
}

bool CpuAttackTerms::chance(std::int32_t percent) const {
    return cpuChance(percent);
}

bool CpuAttackTerms::react(std::int32_t percent) const {
    return cpuChanceReaction(percent, fighter);
}

bool CpuAttackTerms::both(std::int32_t percent) const {
    return cpuChanceReactionLevel(percent, fighter);
}

bool CpuAttackTerms::cmd(bool fires, std::int32_t command) const {
    return cmd(fires, command, button);
}

// Presses the command only when the roll succeeded, and hands the roll back so that a rule list
// can tell whether this rule fired. The shorter overload passes the button derived from the
// strength.
bool CpuAttackTerms::cmd(bool fires, std::int32_t command, std::int32_t base) const {
    if (fires)
        cpuPressCommand(fighter, command, base);
    return fires;
}

bool CpuAttackTerms::held(bool fires, std::uint32_t direction) const {
    if (fires)
        cpuSetHeldInput(fighter, direction, button);
    return fires;
}

// Replaces both words outright, so directions and buttons already set for this step are lost.
void CpuAttackTerms::write(std::uint32_t direction, std::uint32_t buttons) const {
    fighter.commandInput.held = direction;
    fighter.commandInput.pressed = buttons;
}

// Takes a snapshot of the situation for one decision. The strength indexes a five-entry table
// unchecked, so it must be 0 to 4, which cpuAttackDecision ensures. The values are positional, and
// several neighbours are plain bools, so a swapped pair would still compile.
CpuAttackTerms cpuAttackTermsOf(LCharacter& fighter, const LCharacter& target,
                                std::int32_t strength) {
    const CpuAiState& cpu = fighter.cpuState;
    const std::uint32_t sit = cpu.situation;
    // Decides the order of the last two directions: left then right when the flag is set, right
    // then left otherwise. Rules can thus be written once for both sides.
    const bool inputLeft = (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0;
    return CpuAttackTerms{fighter,
                          target,
                          strength,
                          ATTACK_BUTTON_OF_STRENGTH[strength],
                          std::fabs(cpu.gap),
                          cpu.gap,
                          fighter.position.y,
                          (sit & ATTACK_SIT_RECOVERING) != 0,
                          (sit & ATTACK_SIT_GUARD_OR_HIT) != 0,
                          (sit & ATTACK_SIT_DOWN) != 0,
                          (sit & ATTACK_SIT_MOVE_FLAG) != 0,
                          (sit & ATTACK_SIT_REACTING) != 0,
                          (sit & ATTACK_SIT_TARGET_AIR) != 0,
                          (sit & ATTACK_SIT_OWN_AIR) != 0,
                          inputLeft ? CommandInput::DIRECTION_LEFT : CommandInput::DIRECTION_RIGHT,
                          inputLeft ? CommandInput::DIRECTION_RIGHT : CommandInput::DIRECTION_LEFT};
}

// Does nothing without a live target, without a rule list for the character, or with a strength
// outside 0 to 4. These tests must come first, because the next step dereferences the target and
// indexes by strength. Strength 2, for example, selects button 0.
void cpuAttackDecision(LCharacter& fighter, std::int32_t strength) {
    const LCharacter* target = cpuLiveTarget(fighter);
    const CpuAttackRules rules = cpuAttackRulesOf(fighter.characterId());
    if (!target || !rules || strength < 0 || strength > 4)
        return;
    CpuAttackTerms terms = cpuAttackTermsOf(fighter, *target, strength);
    rules(terms);
}
