// A player's button configuration applied to a device word: the mapping both the lockstep
// sampling and the fighters' input use for a side that has its own configuration.
#pragma once

#include <cstdint>

// Direction bits of a device word, kept as they are.
constexpr std::uint32_t BUTTON_CONFIG_DIRECTIONS = 0x1e000;

// config is a button configuration with 15 {deviceMask, gameButtons} slots (three groups of
// five), as the player entry's ConfigKeyData holds them: the word's direction bits are kept and
// the gameButtons of every slot whose deviceMask shares a bit with the word are ORed in.
template <class ButtonConfig>
std::uint32_t applyButtonConfig(const ButtonConfig& config, std::uint32_t deviceWord) {
    std::uint32_t gameWord = deviceWord & BUTTON_CONFIG_DIRECTIONS;
    for (const auto& slot : config.slots)
        if ((deviceWord & slot.deviceMask) != 0)
            gameWord |= slot.gameButtons;
    return gameWord;
}
