// The computer opponent's super moves: whether the pressing mode's attack attempt spends gauge 1
// on a super, and which super command each character marks from the distance and what the
// target is doing. A mark only sets a per-character match state; the fighter's own super hook
// starts the move in the same step when the state and the gauge allow it.
#include <cmath>

#include "game/battle/character.h"
#include "game/fighter/cpu_opponent.h"

namespace {

// These values repeat the SITUATION bits that cpu_think.cpp sets; a bit moved there has to move
// here as well.
constexpr std::uint32_t SUPER_SIT_SET_SHOT_ON_TARGET = 0x2000;
constexpr std::uint32_t SUPER_SIT_GUARD_OR_HIT = 0x4000;
constexpr std::uint32_t SUPER_SIT_DOWN = 0x8000;
constexpr std::uint32_t SUPER_SIT_BOUNCE = 0x10000; // the target in 289, 290, 292 or 293
constexpr std::uint32_t SUPER_SIT_RECOVERING_UP = 0x20000;
constexpr std::uint32_t SUPER_SIT_RECOVERING = 0x40000;
constexpr std::uint32_t SUPER_SIT_MOVE_FLAG = 0x100000;
constexpr std::uint32_t SUPER_SIT_REACTING = 0x400000;
constexpr std::uint32_t SUPER_SIT_OWN_AIR = 0x800000;
constexpr std::uint32_t SUPER_SIT_TARGET_AIR = 0x2000000;

constexpr std::int16_t SUPER_GAUGE_NEEDED = 1000;
constexpr std::int32_t SUPER_GAUGE_PER_PERCENT = 200;
// Set against a span of 10001: with both factors at 1 the press passes on draws below 4000.
constexpr float SUPER_PRESS_SCALE = 4000.0f;
constexpr std::int32_t SUPER_SPECIAL_DRAW = 880;
constexpr std::int32_t SUPER_SPECIAL_HOLD_DRAW = 900;
constexpr std::int32_t SUPER_PICK_DRAW = 200;
constexpr float SUPER_PICK_NEAR_GAP = 1.5f;
constexpr int SUPER_OSWEN_SHOT_SLOTS = 7;
constexpr std::int32_t SUPER_OSWEN_BIG_SLOT = 6;

// The added percent of the super try by difficulty (1 to 4; any other the lowest).
std::int32_t superDifficultyBonus(std::int32_t difficulty) {
    switch (difficulty) {
    case 1:
        return 20;
    case 2:
        return 40;
    case 3:
        return 70;
    case 4:
        return 85;
    default:
        return 16;
    }
}

// What the candidate rules read: the measured situation bits, the absolute gap and the chances
// on the fighter's factors.
struct SuperTerms {
    LCharacter& fighter;
    const LCharacter& target;
    float gap;

    // With several bits in the mask one is enough, which superCloseOdds and superSnerravel rely
    // on.
    bool is(std::uint32_t bits) const { return (fighter.cpuState.situation & bits) != 0; }
    bool ownAir() const { return is(SUPER_SIT_OWN_AIR); }
    float targetY() const { return target.cpuState.predictedY; }
    bool targetActionIsMove() const { return target.actionId >= 30 && target.actionId <= 255; }
    // Every call makes a fresh draw, so asking twice with the same percent can give two answers.
    bool react(std::int32_t percent) const { return cpuChanceReaction(percent, fighter); }
    bool both(std::int32_t percent) const { return cpuChanceReactionLevel(percent, fighter); }
};

using SuperRules = void (*)(const SuperTerms& t, CpuSuperCandidates& c);

void superTovan(const SuperTerms& t, CpuSuperCandidates& c) {
    // Returning here leaves both slots at the defaults of CpuSuperCandidates; many of the rules
    // below do the same for an airborne fighter.
    if (t.ownAir())
        return;
    c.farCommand = 84;
    c.nearCommand = 85;
    if (t.gap > 1.1f && t.react(100))
        c.nearCommand = 84;
}

void superBelric(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 84;
    c.nearCommand = t.gap > 0.7f ? 84 : 85;
    if (t.is(SUPER_SIT_BOUNCE) && t.react(100))
        c.nearCommand = 84;
}

void superGarn(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    // Either slot can end at -1, which presses nothing: a gap of 1.5 gives 85 near and nothing
    // far, a gap of 1.0 gives 85 and 84.
    c.nearCommand = t.gap < 1.7f ? 85 : -1;
    c.farCommand = t.gap < 1.2f ? 84 : -1;
    // Copies the far slot once it is settled, so at a gap of 1.2 or more the near super is
    // withdrawn too.
    if (t.is(SUPER_SIT_BOUNCE) && t.react(100))
        c.nearCommand = c.farCommand;
}

void superMireth(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 85;
    c.nearCommand = 84;
    // Holds the near super back from a downed target still between the floor and 1.0; at exactly 0
    // it stays 84.
    if (t.is(SUPER_SIT_DOWN) && t.targetY() > 0.0f && t.targetY() < 1.0f && t.react(100))
        c.nearCommand = -1;
}

// Character 5's far super waits for a free shot slot among 0 to 6; super 85 in both slots waits
// for slot 6 alone, and is then tried even against a recovering target.
void superOswen(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    const LCharacter& f = t.fighter;
    for (int slot = 0; slot < SUPER_OSWEN_SHOT_SLOTS; ++slot) {
        if (f.ownedShotDistance(slot)) {
            c.farCommand = 84;
            break;
        }
    }
    if ((t.gap > 2.0f || cpuTargetRecovering(&f) || cpuIsGuardingOrHit(&f)) &&
        !f.ownedShot(SUPER_OSWEN_BIG_SLOT)) {
        c.farCommand = 85;
        c.nearCommand = 85;
        // Makes cpuPickSuper skip its recovery test; its guard or hit test still applies.
        c.keepOnRecovery = true;
    }
}

void superQuellin(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 85;
    c.nearCommand = 84;
    if ((cpuTargetRecovering(&t.fighter) || t.is(SUPER_SIT_BOUNCE)) && t.react(100))
        c.farCommand = 84;
}

// There is no early return: this character also gets a super in the air, 84 in both slots.
void superDorn(const SuperTerms& t, CpuSuperCandidates& c) {
    c.nearCommand = 84;
    c.farCommand = t.ownAir() ? 84 : 85;
    if ((t.fighter.cpuState.predictedY > 0.2f || (t.is(SUPER_SIT_DOWN) && t.targetY() < 1.0f)) &&
        t.react(100)) {
        c.farCommand = 84;
        c.nearCommand = 84;
    }
}

void superVaskor(const SuperTerms& t, CpuSuperCandidates& c) {
    c.nearCommand = 85;
    c.farCommand = t.ownAir() ? 85 : 84;
}

// The percent of characters 9 and 10's close super: none against a recovering or airborne
// target, a tenth against one reacting, guarding, hit or down.
std::int32_t superCloseOdds(const SuperTerms& t) {
    if (t.is(SUPER_SIT_RECOVERING | SUPER_SIT_TARGET_AIR))
        return 0;
    if (t.is(SUPER_SIT_REACTING | SUPER_SIT_GUARD_OR_HIT | SUPER_SIT_DOWN))
        return 10;
    return 100;
}

void superPimsy(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 84;
    c.nearCommand = cpuChance(superCloseOdds(t)) ? 80 : -1;
    // Past a gap of 0.7 a passed draw replaces whatever the odds gave, -1 included.
    if (t.gap > 0.7f && t.react(100))
        c.nearCommand = 84;
}

void superHarvo(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 84;
    c.nearCommand = 84;
    if (t.gap < 0.7f && cpuChance(superCloseOdds(t)))
        c.nearCommand = 87;
}

void superElvarine(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 84;
    c.nearCommand = 85;
    if (t.fighter.actionId == 102 && t.is(SUPER_SIT_DOWN) && t.react(100))
        c.farCommand = -1;
    if (t.gap > 2.2f && t.react(100))
        c.farCommand = -1;
    // Near follows the far slot, so the two tests above must run first: at a gap of 2.5 with the
    // draws passed, far is -1 and near becomes -1 too.
    if (t.gap > 0.8f)
        c.nearCommand = t.react(100) ? c.farCommand : 85;
    if (t.is(SUPER_SIT_BOUNCE) && t.react(100))
        c.nearCommand = c.farCommand;
}

void superTobrel(const SuperTerms& t, CpuSuperCandidates& c) {
    c.farCommand = 84;
    if (t.ownAir()) {
        c.nearCommand = 84;
        return;
    }
    c.nearCommand = 85;
    if (t.gap > 1.2f && t.react(100))
        c.nearCommand = 84;
}

void superYessa(const SuperTerms& /*t*/, CpuSuperCandidates& c) {
    c.farCommand = 84;
    c.nearCommand = 87;
}

// Character 14 holds both back against a move the target has just started, unless it is
// holding a guard: then 85 in both slots.
void superSnerravel(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 84;
    c.nearCommand = 85;
    if ((t.gap > 2.1f || t.targetY() > 0.05f) && t.react(100))
        c.farCommand = -1;
    // Beyond 2.0 near copies far without a draw; closer in, the copy hangs on a 99 percent
    // reaction draw. At a gap of 2.05 with the target on the floor far is still 84, so near
    // becomes 84.
    if (t.gap > 2.0f || t.react(99))
        c.nearCommand = c.farCommand;
    // Overrides everything above while the target is below frame 10 of an action from 30 to 255,
    // unless it is down, recovering or carries the move flag.
    if (!t.is(SUPER_SIT_DOWN | SUPER_SIT_RECOVERING | SUPER_SIT_MOVE_FLAG) &&
        t.target.actionFrame < 10 && t.targetActionIsMove()) {
        // The guardHold looked at is the computer fighter's own, not the target's.
        const bool guarding = t.fighter.cpuState.guardHold > 0;
        c.farCommand = guarding ? 85 : -1;
        c.nearCommand = c.farCommand;
    }
}

// Character 15 holds its far super back at long range and, close in, unless a set shot sits at
// the target.
void superMavik(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    const bool shotOnTarget = t.is(SUPER_SIT_SET_SHOT_ON_TARGET);
    const bool bounce = t.is(SUPER_SIT_BOUNCE);
    c.farCommand = 84;
    if (t.gap > 1.6f && t.both(100))
        c.farCommand = -1;
    if (t.gap < 1.3f && !shotOnTarget && !t.both(100))
        c.farCommand = -1;
    if (t.gap > 1.3f && bounce && !shotOnTarget && t.both(99))
        c.farCommand = -1;
    // Near is settled after far because it may copy it, held back or not. A target above 1.0 that
    // is not bouncing needs a gap over 0.6 for the copy, any other target a gap over 0.4.
    c.nearCommand = 85;
    if (t.targetY() > 1.0f && !bounce) {
        if (t.gap > 0.6f && t.react(100))
            c.nearCommand = c.farCommand;
    } else if (t.gap > 0.4f) {
        c.nearCommand = t.react(100) ? c.farCommand : 85;
    }
    // Has the final say: a target very close and in a move of its own can bring 85 back even after
    // the copy.
    if (t.gap < 0.7f && t.targetActionIsMove() && t.react(100))
        c.nearCommand = 85;
}

void superLirae(const SuperTerms& t, CpuSuperCandidates& c) {
    if (t.ownAir())
        return;
    c.farCommand = 85;
    c.nearCommand = 84;
    // Stands in for the far command in the two near rules below and is withdrawn along with it: a
    // gap of 3 with the draws passed ends with -1 in both slots.
    std::int32_t spare = 85;
    if (t.gap > 2.5f && t.react(100)) {
        c.farCommand = -1;
        spare = -1;
    }
    if (t.gap > 0.8f && t.react(100))
        c.nearCommand = spare;
    if (t.is(SUPER_SIT_BOUNCE) && t.react(100))
        c.nearCommand = spare;
}

// Indexed by character id, so the order of entries matters; entry 0 is null and must not be
// called, which the id test in cpuSuperCandidates ensures.
constexpr SuperRules SUPER_RULES[] = {
    nullptr,       &superTovan, &superBelric,    &superGarn,  &superMireth, &superOswen,
    &superQuellin, &superDorn,  &superVaskor,    &superPimsy, &superHarvo,  &superElvarine,
    &superTobrel,  &superYessa, &superSnerravel, &superMavik, &superLirae,
};

} // namespace

CpuSuperCandidates cpuSuperCandidates(LCharacter& fighter, const LCharacter& target, float gap) {
    CpuSuperCandidates candidates;
    const std::int32_t id = fighter.characterId();
    if (id >= 1 && id <= 16)
        SUPER_RULES[id](SuperTerms{fighter, target, gap}, candidates);
    return candidates;
}

std::int32_t cpuPickSuper(LCharacter& fighter, const CpuSuperCandidates& candidates, float gap) {
    const std::uint32_t situation = fighter.cpuState.situation;
    if (cpuGaugeAttackReady(&fighter)) {
        // Two separate draws: a failed first one, or being airborne, leads to the second, which
        // gives up below 900. Past both, the ordinary candidates are used.
        if (cpuDrawInt(1001.0f) < SUPER_SPECIAL_DRAW && !(situation & SUPER_SIT_OWN_AIR))
            return LCharacter::MOTION_SUPER;
        if (cpuDrawInt(1001.0f) < SUPER_SPECIAL_HOLD_DRAW)
            return -1;
    }
    if ((situation & SUPER_SIT_RECOVERING) && !candidates.keepOnRecovery &&
        cpuChanceReactionLevel(90, fighter))
        return -1;
    if ((situation & SUPER_SIT_GUARD_OR_HIT) && cpuChanceReactionLevel(90, fighter))
        return -1;
    const std::int32_t draw = cpuDrawInt(1001.0f);
    // The slot that fits the gap is preferred and the other kept for draws below 200: at a gap of
    // 1.0 a draw of 500 takes near and 100 takes far; from 1.5 up it is the reverse.
    if (gap < SUPER_PICK_NEAR_GAP)
        return draw >= SUPER_PICK_DRAW ? candidates.nearCommand : candidates.farCommand;
    return draw < SUPER_PICK_DRAW ? candidates.nearCommand : candidates.farCommand;
}

std::int32_t cpuChooseSuper(LCharacter& fighter, const LCharacter& target, float gap) {
    return cpuPickSuper(fighter, cpuSuperCandidates(fighter, target, gap), gap);
}

// True means the press was attempted, not that a command was marked: the choice may be -1, or
// cpuPressExtraCommand may drop it.
bool cpuPressSuper(LCharacter& fighter) {
    const LCharacter* target = cpuLiveTarget(fighter);
    if (!target)
        return false;
    if (!cpuTargetDown(&fighter) && cpuIsAirborneAction(target) &&
        cpuChanceReactionLevel(8, fighter))
        return false;
    const CpuAiState& cpu = fighter.cpuState;
    if (cpuDrawInt(10001.0f) >=
        static_cast<std::int32_t>(cpu.reactionChance * SUPER_PRESS_SCALE * cpu.levelFactor))
        return false;
    cpuPressExtraCommand(fighter, cpuChooseSuper(fighter, *target, std::fabs(cpu.gap)));
    return true;
}

bool cpuTrySuper(LCharacter& fighter) {
    const LCharacter* target = cpuLiveTarget(fighter);
    if (!target)
        return false;
    const CpuAiState& cpu = fighter.cpuState;
    if (cpuIsHighAbove(&fighter, target) && cpuChanceReactionLevel(90, fighter))
        return false;
    if (!(cpu.flags & CpuAiState::FLAG_TRAIT_B) && (cpu.situation & SUPER_SIT_RECOVERING_UP) &&
        cpuChanceReactionLevel(90, fighter))
        return false;
    if (fighter.gauge1 < SUPER_GAUGE_NEEDED)
        return false;
    // With a gauge of 1000 and difficulty 2 this is 5 + 40 = 45 percent, which is then scaled by
    // the level factor alone.
    const std::int32_t percent =
        fighter.gauge1 / SUPER_GAUGE_PER_PERCENT + superDifficultyBonus(cpu.difficulty);
    if (!cpuChanceLevel(percent, fighter))
        return false;
    cpuPressSuper(fighter);
    // Asks for the actual input because the result of cpuPressSuper does not show it; input
    // already produced earlier in the step counts as well.
    return cpuProducedInput(fighter);
}
