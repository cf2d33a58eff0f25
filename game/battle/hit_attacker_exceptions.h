// The attacker exceptions of a landed hit: what particular characters (and the partners of
// character 7) change when one of their attacks lands, one row per rule, applied in order.
#pragma once

#include <cstdint>

// When a row applies (beside the attacker's character).
enum class HitAttackerCondition : std::uint8_t {
    // The attacker's registered action lies in the row's range and the defender is a main
    // fighter.
    REGISTERED_ACTION_ON_MAIN,
    // The attack record's owner action lies in the row's range and a counter kind is armed.
    OWNER_ACTION_ON_COUNTER,
    // The attack record's owner action lies in the row's range.
    OWNER_ACTION,
    ALWAYS,
    // The attacker is a partner whose main fighter is the row's character.
    PARTNER_OF_CHARACTER,
};

enum class HitAttackerEffect : std::uint8_t {
    GRAB_TARGET,          // the attacker's grabTarget becomes the defender
    LAUNCH_FIXED,         // both hit kinds 1, air knock speed 2.0, air stun 20
    LAUNCH_SCALED,        // both hit kinds 1, air knock speed x 1.2
    CHARACTER7_TIMER,     // the attacker's character-7 timer at 180
    PARTNER_IMMUNE,       // the defender's counterFlags gain 0x10 (immune to partner attacks)
    MAIN_CHARACTER7_TIMER // the partner's main fighter's character-7 timer at 180
};

struct HitAttackerException {
    std::uint16_t character; // the attacker's character; for PARTNER_OF_CHARACTER the main's
    HitAttackerCondition condition;
    std::uint16_t firstAction; // the inclusive action range the condition tests
    std::uint16_t lastAction;
    HitAttackerEffect effect;
};

inline constexpr HitAttackerException HIT_ATTACKER_EXCEPTIONS[] = {
    {2, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 74, 74, HitAttackerEffect::GRAB_TARGET},
    {2, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 98, 98, HitAttackerEffect::GRAB_TARGET},
    {8, HitAttackerCondition::OWNER_ACTION_ON_COUNTER, 41, 41, HitAttackerEffect::LAUNCH_FIXED},
    {8, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 197, 197, HitAttackerEffect::GRAB_TARGET},
    {12, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 91, 91, HitAttackerEffect::GRAB_TARGET},
    {7, HitAttackerCondition::ALWAYS, 0, 0, HitAttackerEffect::CHARACTER7_TIMER},
    {4, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 219, 219, HitAttackerEffect::GRAB_TARGET},
    {10, HitAttackerCondition::OWNER_ACTION, 113, 116, HitAttackerEffect::PARTNER_IMMUNE},
    {10, HitAttackerCondition::OWNER_ACTION, 119, 122, HitAttackerEffect::PARTNER_IMMUNE},
    {10, HitAttackerCondition::OWNER_ACTION, 208, 208, HitAttackerEffect::PARTNER_IMMUNE},
    {13, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 197, 197, HitAttackerEffect::GRAB_TARGET},
    {13, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 208, 208, HitAttackerEffect::GRAB_TARGET},
    {13, HitAttackerCondition::OWNER_ACTION_ON_COUNTER, 79, 79, HitAttackerEffect::LAUNCH_SCALED},
    {7, HitAttackerCondition::PARTNER_OF_CHARACTER, 0, 0, HitAttackerEffect::MAIN_CHARACTER7_TIMER},
    {14, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 219, 219, HitAttackerEffect::GRAB_TARGET},
    {15, HitAttackerCondition::REGISTERED_ACTION_ON_MAIN, 197, 197, HitAttackerEffect::GRAB_TARGET},
};
