// The fighter's command input: the 8-way direction codes, the mapping of device words to game
// words, and the operations of the CommandInput record (declared with the fighter in game/battle).
#pragma once

#include <cstdint>

#include "game/battle/command_input_record.h"

// 8-way direction codes (one byte, at most one bit set); 0 is neutral.
constexpr std::uint8_t INPUT_CODE_NEUTRAL = 0;
constexpr std::uint8_t INPUT_CODE_LEFT = 1;
constexpr std::uint8_t INPUT_CODE_RIGHT = 2;
constexpr std::uint8_t INPUT_CODE_UP = 4;
constexpr std::uint8_t INPUT_CODE_DOWN = 8;
constexpr std::uint8_t INPUT_CODE_UP_LEFT = 16;
constexpr std::uint8_t INPUT_CODE_DOWN_LEFT = 32;
constexpr std::uint8_t INPUT_CODE_UP_RIGHT = 64;
constexpr std::uint8_t INPUT_CODE_DOWN_RIGHT = 128;

// The 8-way code of the directions of a game word: left, right, up, down, up-left, down-left,
// up-right, down-right tested in that order, each later match overwriting. A word holding two
// opposite directions still yields a code; push cancels them before it gets here.
constexpr std::uint8_t directionCodeOf(std::uint32_t word) {
    const bool left = (word & CommandInput::DIRECTION_LEFT) != 0;
    const bool right = (word & CommandInput::DIRECTION_RIGHT) != 0;
    const bool up = (word & CommandInput::DIRECTION_UP) != 0;
    const bool down = (word & CommandInput::DIRECTION_DOWN) != 0;
    std::uint8_t code = INPUT_CODE_NEUTRAL;
    if (left)
        code = INPUT_CODE_LEFT;
    if (right)
        code = INPUT_CODE_RIGHT;
    if (up)
        code = INPUT_CODE_UP;
    if (down)
        code = INPUT_CODE_DOWN;
    if (up && left)
        code = INPUT_CODE_UP_LEFT;
    if (down && left)
        code = INPUT_CODE_DOWN_LEFT;
    if (up && right)
        code = INPUT_CODE_UP_RIGHT;
    if (down && right)
        code = INPUT_CODE_DOWN_RIGHT;
    return code;
}

// The code seen by a fighter facing the other way: left and right exchanged.
constexpr std::uint8_t mirrorDirectionCode(std::uint8_t code) {
    constexpr std::uint8_t pairs[][2] = {{INPUT_CODE_LEFT, INPUT_CODE_RIGHT},
                                         {INPUT_CODE_UP_LEFT, INPUT_CODE_UP_RIGHT},
                                         {INPUT_CODE_DOWN_LEFT, INPUT_CODE_DOWN_RIGHT}};
    std::uint8_t mirrored = code & (INPUT_CODE_UP | INPUT_CODE_DOWN);
    for (const auto& pair : pairs) {
        if (code & pair[0])
            mirrored |= pair[1];
        if (code & pair[1])
            mirrored |= pair[0];
    }
    return mirrored;
}

// One row of the device-to-game mapping: every game bit whose device mask shares a bit with the
// device word is added.
struct InputRemapRow {
    std::uint32_t deviceMask;
    std::uint32_t gameBit;
};
constexpr int INPUT_REMAP_ROW_COUNT = 15;
// The default mapping, in the order tested. Rows 6 to 12 are the slots of the multi-button
// shortcuts (1+2, 1+3, 2+3, 1+2+3, 1+4, 2+4, 3+4) and map no device bit.
extern const InputRemapRow INPUT_REMAP_TABLE[INPUT_REMAP_ROW_COUNT];

// A device word as a game word through the default mapping: the direction bits 0x1e000 kept,
// the game bit of every row whose device mask meets the word added. A side with its own button
// configuration maps through applyButtonConfig (game/netplay/button_config.h) instead.
std::uint32_t remapInputBits(std::uint32_t deviceWord);
