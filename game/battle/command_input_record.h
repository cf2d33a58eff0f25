// The fighter's command input as plain data: the current step's game words and direction
// codes, the 120-step and 10-step histories and the three raw steps of the button delay. Its
// operations are defined by fighter control (game/fighter).
#pragma once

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
