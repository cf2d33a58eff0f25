// The fighter's command input as plain data: the current step's game words and direction
// codes, the 120-step and 10-step histories and the three raw steps of the button delay. Its
// operations are defined by fighter control (game/fighter).
#pragma once

#include <cstddef>
#include <cstdint>

// One step of input: the element of both histories, of the raw steps and of the current step.
struct InputStepEntry {
    std::uint32_t held = 0;         // game buttons and directions held
    std::uint32_t pressed = 0;      // bits that went down
    std::uint32_t released = 0;     // bits that went up
    std::uint8_t directionCode = 0; // 8-way code of the held directions
    std::uint8_t enteredCode = 0;   // code bits set now and not in the previous step
    std::uint8_t leftCode = 0;      // code bits set in the previous step and not now
    std::uint8_t flags = 0;         // bit 0: facing left at the time of the step
};
static_assert(sizeof(InputStepEntry) == 16);

struct CommandInput {
    static constexpr int HISTORY_LENGTH = 120;
    static constexpr int SHORT_HISTORY_LENGTH = 10;
    static constexpr int RAW_LENGTH = 3;
    // Game input word bits.
    static constexpr std::uint32_t BUTTON_1 = 0x1;
    static constexpr std::uint32_t BUTTON_2 = 0x2;
    static constexpr std::uint32_t BUTTON_3 = 0x4;
    static constexpr std::uint32_t BUTTON_4 = 0x8;
    static constexpr std::uint32_t BUTTON_5 = 0x100;
    static constexpr std::uint32_t DIRECTION_UP = 0x2000;
    static constexpr std::uint32_t DIRECTION_DOWN = 0x4000;
    static constexpr std::uint32_t DIRECTION_LEFT = 0x8000;
    static constexpr std::uint32_t DIRECTION_RIGHT = 0x10000;
    // Buttons 1 to 5, which reach the fighter one step late; and the four directions.
    static constexpr std::uint32_t DELAYED_BUTTON_MASK = 0x10f;
    static constexpr std::uint32_t DIRECTION_MASK = 0x1e000;
    // Flags of the current step.
    static constexpr std::uint8_t FLAG_FACING_LEFT = 0x01;
    static constexpr std::uint8_t FLAG_FACING_INVERT = 0x02; // stored facings are inverted
    static constexpr std::uint8_t FLAG_INPUT_LOCK = 0x04;    // every test answers false
    static constexpr std::uint8_t FLAG_CODES_DERIVED = 0x08; // words written directly

    // The operations, defined by fighter control (game/fighter/command_input.cpp). Every press
    // and direction test answers false while FLAG_INPUT_LOCK is set.

    // Zeroes every word, code, history and raw entry; the flags byte (and the reserved word) is
    // kept.
    void reset();
    // consumedMask = the current pressed word and the short history zeroed, so that the presses
    // that started a move neither satisfy a buffered test again nor survive the button delay.
    void clearShortHistory();
    // Records one step of game words (held, pressed, released, auto-repeat) with the facing
    // (true = left) it was entered under: opposite directions cancel, buttons 1 to 5 are delayed
    // by one step and presses on two consecutive steps merge; the step enters both histories.
    void push(std::uint32_t heldWord, std::uint32_t pressedWord, std::uint32_t releasedWord,
              std::uint32_t repeat, bool facingLeft);
    // For words written directly (computer opponent): sets FLAG_CODES_DERIVED and recomputes
    // directionCode from held and enteredCode from the directions of pressed; leftCode is kept.
    void deriveDirectionCodes();
    // The facing bit of the current step (inverted under FLAG_FACING_INVERT); the second form
    // also copies it into history, short-history and raw entry 0.
    void setFacing(bool facingLeft);
    void setFacingEverywhere(bool facingLeft);
    // All (or any) bits of mask in the current pressed word or in short-history entries 0 to 4.
    bool wasPressedRecently(std::uint32_t mask) const;
    bool anyPressedRecently(std::uint32_t mask) const;
    // directionCode (or enteredCode) holds every bit of the 8-way code set code.
    bool isDirectionHeld(std::uint8_t code) const;
    bool isDirectionEntered(std::uint8_t code) const;
    bool isLocked() const { return (flags & FLAG_INPUT_LOCK) != 0; }
    // Any bit of mask went down this step, the input lock clear.
    bool anyPressed(std::uint32_t mask) const { return !isLocked() && (pressed & mask) != 0; }
    // The current step as a history entry (its three words, three codes and flags byte).
    InputStepEntry currentStep() const {
        return {held, pressed, released, directionCode, enteredCode, leftCode, flags};
    }

    // The current step.
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    std::uint32_t released = 0;
    std::uint8_t directionCode = 0;
    std::uint8_t enteredCode = 0;
    std::uint8_t leftCode = 0;
    std::uint8_t flags = 0;
    std::uint32_t reserved = 0;
    std::uint32_t repeatWord = 0;   // the auto-repeat word passed with the step
    std::uint32_t rawPressed = 0;   // this step's pressed word before the button delay
    std::uint32_t rawReleased = 0;  // this step's released word before the button delay
    std::uint32_t consumedMask = 0; // buttons a move start took; cleared by the next push
    InputStepEntry history[HISTORY_LENGTH] = {};            // index 0 the newest
    InputStepEntry shortHistory[SHORT_HISTORY_LENGTH] = {}; // index 0 the newest
    // 0 this step's undelayed words, 1 the previous step's, 2 the one before.
    InputStepEntry raw[RAW_LENGTH] = {};
};
// The record's layout: the 16-byte current step, five words, then the histories.
static_assert(offsetof(CommandInput, reserved) == 16);
static_assert(offsetof(CommandInput, history) == 36);
