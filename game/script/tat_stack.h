// The machine's value stack: one fixed buffer of words for every frame together. A frame is four
// header words (previous base, return offset, count word, caller) and then its values; the
// frame base and the top are word indexes, never pointers.
#pragma once

#include <cstdint>
#include <memory>

#include "game/script/tat_value.h"

// The stack's size in words, headers included. Every label a script passes leaves its name on
// the stack until the script ends, so this is well above what a scene's expressions need.
constexpr std::int32_t TAT_STACK_WORDS = 4096;
constexpr std::int32_t TAT_FRAME_HEADER_WORDS = 4;

// A frame's header as the stack holds it, with the function running in the frame.
struct TatFrame {
    std::int32_t base = 0;
    std::int32_t previousBase = 0;
    std::int32_t returnOffset = -1;
    std::uint32_t countWord = 0;
    TatValue caller = TAT_HOST_CALLER;
    TatValue function = TAT_NULL_VALUE;
};

struct TatStack {
    // The function running in the top frame.
    TatValue currentFunction = TAT_NULL_VALUE;
    std::unique_ptr<TatValue[]> words;
    std::int32_t capacity = 0;
    // The top frame's first value, in words from the start of the buffer.
    std::int32_t base = 0;
    // The topmost value relative to base; -1 when the top frame holds none.
    std::int32_t top = -1;

    // Allocates the words, empty, current function null; false without memory.
    bool init(std::int32_t words = TAT_STACK_WORDS);
    // Empty: base 0, top -1; the current function stays.
    void reset() {
        base = 0;
        top = -1;
    }
    // The absolute index one past the topmost value.
    std::int32_t end() const { return base + top + 1; }
    // Moves the words from index at up to the top by count words, fills the gap with null and
    // raises the top; false (nothing moved) when the buffer has no room or at is outside the
    // used words.
    bool insertSlots(std::int32_t at, std::int32_t count);
    // Removes the top frame: its header and slotCount words above its base; the words above
    // them (results) move down, and the caller's frame becomes the top frame.
    void removeFromBase(std::int32_t slotCount);
    // The header under the frame that starts at base; none for base below 4.
    bool headerAt(std::int32_t frameBase, TatFrame& frame) const;
};
