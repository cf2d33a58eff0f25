// The shared shape of the computer opponent's special-move choice: the terms a character's rule
// list reads, the chances picked by what the target is doing and the presses that mark a
// per-character motion command. The rule lists themselves are in cpu_attack_rules.cpp.
#pragma once

#include <cstdint>

class LCharacter;

// chance (R r, G g, DM dm, else other): the first value whose condition holds, tested in the
// order R, G (only when the form names it), D or M.
struct CpuOdds {
    std::int32_t r;
    std::int32_t g;
    std::int32_t dm;
    std::int32_t other;
    bool withG;
    constexpr CpuOdds(std::int32_t rv, std::int32_t dmv, std::int32_t otherv)
        : r(rv), g(0), dm(dmv), other(otherv), withG(false) {}
    constexpr CpuOdds(std::int32_t rv, std::int32_t gv, std::int32_t dmv, std::int32_t otherv)
        : r(rv), g(gv), dm(dmv), other(otherv), withG(true) {}
};

// What one call of cpuAttackDecision measures once.
struct CpuAttackTerms {
    LCharacter& fighter;
    const LCharacter& target;
    std::int32_t strength; // s, 0 to 4
    std::int32_t button;   // b, the button index of the strength
    float gap;             // |gap|
    float signedGap;       // the state's gap as measured
    float height;          // the fighter's own height above the floor
    bool recovering;       // R
    bool guarding;         // G: guarding or in hit stun
    bool down;             // D
    bool moveFlag;         // M
    bool reacting;         // K: the target's reaction counter is above 1
    bool targetAir;        // A
    bool ownAir;           // the fighter is in a jump or an air attack
    std::uint32_t forward; // the screen direction toward the target by the input facing bit
    std::uint32_t back;

    std::int32_t pick(const CpuOdds& odds) const;
    // cpuChance of pick (odds), or of the value itself.
    bool chance(const CpuOdds& odds) const;
    bool chance(std::int32_t percent) const;
    // react p: cpuChanceReaction (p); both p: cpuChanceReactionLevel (p).
    bool react(std::int32_t percent) const;
    bool both(std::int32_t percent) const;
    // cmd n with base b (or the given base) when fires holds; answers fires, so that a rule can
    // end the call on it.
    bool cmd(bool fires, std::int32_t command) const;
    bool cmd(bool fires, std::int32_t command, std::int32_t base) const;
    // held X + b when fires holds (cpuSetHeldInput).
    bool held(bool fires, std::uint32_t direction) const;
    // held = direction and pressed = buttons, written as they are (the direction already on the
    // screen side the input facing bit gives).
    void write(std::uint32_t direction, std::uint32_t buttons) const;
};

// The terms of this step for the fighter against its live target, with the button index of the
// strength (0 to 4). The follow-up inputs read the same terms; the strength means nothing there.
CpuAttackTerms cpuAttackTermsOf(LCharacter& fighter, const LCharacter& target,
                                std::int32_t strength);

using CpuAttackRules = void (*)(CpuAttackTerms& terms);
// The rule list of character id 1 to 16; null for any other id.
CpuAttackRules cpuAttackRulesOf(std::int32_t characterId);
