// One menu line of the lobby screens and the matchmaking harness: its label, a second text, a
// colour and the text layer that shows it. Screens keep them in fixed arrays (TextEntryArray).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "game/ui/text_layer.h"

struct TextEntry {
    // Both strings empty, no layer; the flag, the word and the colour are zero until the screen
    // sets them. Destruction releases the layer and both strings.
    TextEntry() = default;
    TextEntry(const TextEntry&) = delete;
    TextEntry& operator=(const TextEntry&) = delete;

    std::uint8_t flag = 0;
    std::uint32_t word = 0;
    std::u16string label;
    std::u16string secondText;
    float colour[4] = {}; // r, g, b, a
    RRef<LTextLayer> layer;
};

// The array sizes the screens use.
constexpr bool isTextEntryArraySize(std::size_t n) {
    return n == 3 || n == 4 || n == 5 || n == 8 || n == 16 || n == 32;
}

// A screen's fixed array of menu lines: built element by element from the first, destroyed from
// the last.
template <std::size_t N>
requires(isTextEntryArraySize(N)) using TextEntryArray = std::array<TextEntry, N>;
