// The fighter (battle-object type 4) as the battle layer declares it. Its first form holds the
// values the game state copies for the battle HUD; the fighter issues add the rest of its
// fields, and its behaviour lives in game/fighter.
#pragma once

#include <cstdint>

class LCharacter {
public:
    static constexpr int HUD_VALUE_COUNT = 10;
    static constexpr int HUD_STATE_BIT_COUNT = 9;

    // Hit points and the three gauges with their maxima, in the HUD's order.
    std::uint16_t hudValues[HUD_VALUE_COUNT] = {};
    // The state bits the HUD shows: eight, then one more.
    bool hudStateBits[HUD_STATE_BIT_COUNT] = {};
};

// Resolves an object handle to the fighter it names; null for a stale handle or an object
// that is no fighter. The object table provides it; without one every handle gives null.
using FighterLookup = const LCharacter* (*)(std::uint32_t handle);
