// What the computer opponent's follow-up step shares between its files: the terms it reads
// once per step and the ways it writes the input words.
#pragma once

#include <cstdint>

#include "game/battle/character.h"
#include "game/fighter/cpu_attack_rules.h"
#include "game/fighter/cpu_opponent.h"

namespace cpu_follow {

inline constexpr std::uint32_t FOLLOW_B1 = CommandInput::BUTTON_1;
inline constexpr std::uint32_t FOLLOW_B2 = CommandInput::BUTTON_2;
inline constexpr std::uint32_t FOLLOW_B3 = CommandInput::BUTTON_3;
inline constexpr std::uint32_t FOLLOW_B23 = FOLLOW_B2 | FOLLOW_B3;
inline constexpr std::uint32_t FOLLOW_B12 = FOLLOW_B1 | FOLLOW_B2;
inline constexpr std::uint32_t FOLLOW_B123 = FOLLOW_B1 | FOLLOW_B2 | FOLLOW_B3;
inline constexpr std::uint32_t FOLLOW_UP = CommandInput::DIRECTION_UP;
inline constexpr std::uint32_t FOLLOW_DOWN = CommandInput::DIRECTION_DOWN;
inline constexpr std::uint32_t FOLLOW_LEFT = CommandInput::DIRECTION_LEFT;
inline constexpr std::uint32_t FOLLOW_RIGHT = CommandInput::DIRECTION_RIGHT;
inline constexpr int FOLLOW_MATCH_DASH_L = 0;
inline constexpr int FOLLOW_MATCH_DASH_R = 1;
inline constexpr int FOLLOW_MATCH_HIGH_JUMP = 4;

// What one follow-up step reads once: the attack choice's terms (R, G, D, M, K, A, |gap|, the
// own height and the chances) and the measures only the follow-ups use.
struct FollowStep {
    CpuAttackTerms terms;
    LCharacter& fighter;
    CommandInput& input;
    std::uint16_t action;
    float gapRatio;
    bool halfGauge;
    bool fullGauge;
    // The gap the finishing press of action 271 tests: |gap|, or the distance to the set shot
    // character 15 jumps over.
    float finishGap;

    bool react(std::int32_t percent) const { return terms.react(percent); }
    bool chance(std::int32_t percent) const { return cpuChance(percent); }
    bool both(std::int32_t percent) const { return terms.both(percent); }
};

inline bool inRange(std::uint16_t action, std::uint16_t low, std::uint16_t high) {
    return action >= low && action <= high;
}

// Nothing pressed yet this step: no delayed button in the pressed word (which counts only while
// the input lock is clear) and no command marked.
inline bool nothingPressed(const FollowStep& s) {
    const bool buttons =
        (s.input.pressed & CommandInput::DELAYED_BUTTON_MASK) != 0 && !s.input.isLocked();
    return !buttons && s.fighter.cpuState.commandIssued == 0;
}

// Press the word and hold it: pressed = held = word, only held = 0 under the input lock.
inline void pressAndHold(CommandInput& input, std::uint32_t word) {
    input.pressed = word;
    input.held = input.isLocked() ? 0 : word;
}

// Add to held: the pressed word ORed into held, nothing under the input lock.
inline void addToHeld(CommandInput& input) {
    if (!input.isLocked())
        input.held |= input.pressed;
}

// The rules of characters 6, 7, 10, 13, 15 and 16 for the action the fighter is in (in
// cpu_follow_characters.cpp): true when a rule applied, which ends the step before the generic
// follow-ups; character 7 always ends it there.
bool characterFollowUps(FollowStep& s);

} // namespace cpu_follow
