// The default mapping of device words to game words, for a side without its own button
// configuration.
#include "game/fighter/command_input.h"

const InputRemapRow INPUT_REMAP_TABLE[INPUT_REMAP_ROW_COUNT] = {
    {0x10, CommandInput::BUTTON_1},
    {0x8, CommandInput::BUTTON_2},
    {0x2, CommandInput::BUTTON_3},
    {0x4, CommandInput::BUTTON_4},
    {0x80, CommandInput::BUTTON_5},
    {0, 0x3},
    {0, 0x5},
    {0, 0x6},
    {0, 0x7},
    {0, 0x9},
    {0, 0xa},
    {0, 0xc},
    {0x200, 0x400},
    {0x400, 0x800},
    {0x1000, 0x200},
};

std::uint32_t remapInputBits(std::uint32_t deviceWord) {
    std::uint32_t gameWord = deviceWord & CommandInput::DIRECTION_MASK;
    for (const InputRemapRow& row : INPUT_REMAP_TABLE)
        if ((deviceWord & row.deviceMask) != 0)
            gameWord |= row.gameBit;
    return gameWord;
}
