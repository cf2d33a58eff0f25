/*
 * Keeps all frames of the value stack in one fixed word buffer: insertSlots opens a gap, headerAt
 * decodes a frame's header, and removeFromBase uses that header to return to the caller.
 */
#include "game/script/tat_stack.h"

#include <algorithm>
#include <new>

bool TatStack::init(std::int32_t count) {
    words.reset(new (std::nothrow) TatValue[static_cast<std::size_t>(count)]);
    if (!words) {
        capacity = 0;
        return false;
    }
    std::fill_n(words.get(), count, TAT_NULL_VALUE);
    capacity = count;
    currentFunction = TAT_NULL_VALUE;
    reset();
    return true;
}

bool TatStack::insertSlots(std::int32_t at, std::int32_t count) {
    const std::int32_t used = end();
    if (!words || count < 0 || at < 0 || at > used || count > capacity - used)
        return false;
    // Copied from the top downwards because the two ranges overlap; a forward copy would overwrite
    // words not yet moved.
    std::copy_backward(words.get() + at, words.get() + used, words.get() + used + count);
    std::fill_n(words.get() + at, count, TAT_NULL_VALUE);
    if (at >= base)
        top += count;
    else
        base += count; // inserted below the frame: the frame itself moves up
    return true;
}

bool TatStack::headerAt(std::int32_t frameBase, TatFrame& frame) const {
    if (!words || frameBase < TAT_FRAME_HEADER_WORDS || frameBase > capacity)
        return false;
    const TatValue* h = words.get() + frameBase - TAT_FRAME_HEADER_WORDS;
    frame.base = frameBase;
    frame.previousBase = static_cast<std::int32_t>(h[0]);
    frame.returnOffset = static_cast<std::int32_t>(h[1]);
    frame.countWord = h[2];
    frame.caller = h[3];
    return true;
}

void TatStack::removeFromBase(std::int32_t slotCount) {
    TatFrame frame;
    if (!headerAt(base, frame))
        return;
    const std::int32_t used = end();
    // The results land where the header began, directly on the caller's values. With base 10,
    // previous base 3, five words and slotCount 3, words 13 and 14 move to 6 and 7, and the
    // caller's top becomes 8 - 3 - 1 = 4.
    const std::int32_t from = base - TAT_FRAME_HEADER_WORDS;
    const std::int32_t past = std::min(used, base + std::max(slotCount, 0));
    std::copy(words.get() + past, words.get() + used, words.get() + from);
    const std::int32_t newEnd = from + (used - past);
    const std::int32_t previous =
        frame.previousBase >= 0 && frame.previousBase <= from ? frame.previousBase : 0;
    currentFunction = frame.caller;
    base = previous;
    top = newEnd - previous - 1;
}
