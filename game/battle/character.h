// The fighter (battle-object type 4) as the battle layer declares it. Its first form holds the
// values the game state copies for the battle HUD and those the battle set-up writes when it
// creates the fighters; the fighter issues add the rest of its fields, and its behaviour lives
// in game/fighter.
#pragma once

#include <cstdint>

#include "game/battle/display.h"

class LCharacter : public LDisplay {
public:
    static constexpr int HUD_VALUE_COUNT = 10;
    static constexpr int HUD_STATE_BIT_COUNT = 9;
    // facingFlags bit 0: facing left, so the pictures are drawn mirrored (side 1 at the start).
    static constexpr std::uint8_t FACING_LEFT = 0x01;
    // trainingMarks bit 0x02: set on a new main fighter in training play when its side's first
    // training option is on.
    static constexpr std::uint8_t TRAINING_MARK = 0x02;
    // guardFlags bits 4-5: the training dummy's guard mode (0 off, 1 always, 2 after a hit,
    // 3 random).
    static constexpr std::uint8_t DUMMY_GUARD_ALWAYS = 0x10;
    static constexpr std::uint8_t DUMMY_GUARD_AFTER_HIT = 0x20;

    // Sets the hit points and their maximum from the asset record and clamps the three
    // gauges; run after placement. Defined by game/fighter, whose first form only records the
    // call.
    void initVitals();
    // Appends this step's held buttons and directions to the side's training input log, as
    // inputLogMode says; nothing when nothing is held. Defined by game/fighter.
    void appendInputLog();

    // The object's own handle, the object it belongs to (a companion's fighter; 0 for
    // fighters), and the opposing side's main fighter.
    std::uint32_t handle = 0;
    std::uint32_t ownerHandle = 0;
    std::uint32_t opponentHandle = 0;
    // World position (y up, z depth) and display scale.
    float position[3] = {};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    std::uint16_t characterId = 0;
    std::uint8_t facingFlags = 0;
    std::uint8_t side = 2; // 0 or 1; 2 before spawning
    std::uint8_t trainingMarks = 0;
    std::uint8_t guardFlags = 0;
    // 0, or 1 to 3: the special level of special one-round play.
    std::int32_t battleKind = 0;
    // The computer opponent's strength factor, 0 to 1.
    float cpuFactor = 0.0f;
    // The companion object of kind 3 that follows the fighter (character 22 for character 9).
    std::uint32_t followerHandle = 0;

    // Hit points and the three gauges with their maxima, in the HUD's order.
    std::uint16_t hudValues[HUD_VALUE_COUNT] = {};
    // The state bits the HUD shows: eight, then one more.
    bool hudStateBits[HUD_STATE_BIT_COUNT] = {};

    // The command input's held inputs of the current step as the training input display reads
    // them: the low byte of the held game word, and its directions up, down, left and right
    // (0x2000, 0x4000, 0x8000, 0x10000) as bits 0 to 3.
    std::uint8_t heldButtons = 0;
    std::uint8_t heldDirections = 0;
    // 0 logs the held inputs, 1 logs them padded to 5 characters, other values log nothing.
    std::uint8_t inputLogMode = 0;
};

// Resolves an object handle to the fighter it names; null for a stale handle or an object
// that is no fighter. The object table provides it; without one every handle gives null.
using FighterLookup = const LCharacter* (*)(std::uint32_t handle);
