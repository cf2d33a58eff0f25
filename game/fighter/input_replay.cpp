// The training recording's packing, mirroring and block lifetime.
#include "game/fighter/input_replay.h"

#include <cstring>
#include <iterator>

namespace {

// Only masks found whole in held set a bit, and game bits with no entry in REPLAY_MASKS are
// dropped. Left with button 1 (0x8001) matches entries 0 and 4 and packs to 0x11.
std::uint32_t packHeld(std::uint32_t held) {
    std::uint32_t packed = 0;
    for (std::uint32_t bit = 0; bit < std::size(InputReplay::REPLAY_MASKS); ++bit) {
        const std::uint32_t mask = InputReplay::REPLAY_MASKS[bit];
        if ((held & mask) == mask)
            packed |= 1u << bit;
    }
    return packed;
}

// Inverse of packHeld. The loop stops after 13 bits, so the style and side flags in bits 30 and 31
// never leak into the game word.
std::uint32_t unpackHeld(std::uint32_t packed) {
    std::uint32_t word = 0;
    for (std::uint32_t bit = 0; bit < std::size(InputReplay::REPLAY_MASKS); ++bit) {
        if (packed & (1u << bit))
            word |= InputReplay::REPLAY_MASKS[bit];
    }
    return word;
}

} // namespace

bool InputReplay::allocate() {
    // Clearing first means a failed allocation leaves no old steps behind. It also forgets marks,
    // so a marks array has to be attached after this call.
    clear();
    RRef<RMemBlock> taken = RMemBlock_heap::create(BLOCK_BYTES, BLOCK_ALIGNMENT, BLOCK_HEAP_ID);
    if (!taken)
        return false;
    block = std::move(taken);
    std::memset(block->data(), 0, BLOCK_BYTES);
    frames = reinterpret_cast<std::uint32_t*>(block->data());
    capacity = FRAME_CAPACITY;
    return true;
}

bool InputReplay::record(std::uint32_t held, bool opponentOnLeft, bool inputStyle) {
    if (!frames || count >= capacity)
        return false;
    // Uses the same index as the packed word, so it has to run before count moves on.
    if (marks)
        marks[count] = 0;
    std::uint32_t packed = packHeld(held);
    if (!opponentOnLeft)
        packed |= OPPONENT_RIGHT_BIT;
    if (inputStyle)
        packed |= STYLE_BIT;
    frames[count] = packed;
    ++count;
    return true;
}

std::uint32_t InputReplay::frameAt(std::int32_t index, bool opponentOnLeft) const {
    if (!frames || index < 0 || static_cast<std::uint32_t>(index) >= count)
        return 0;
    const std::uint32_t packed = frames[index];
    std::uint32_t word = unpackHeld(packed);
    // A step recorded facing the other way plays with left and right exchanged, so a recording
    // made on one side replays correctly on the other.
    const bool recordedOpponentRight = (packed & OPPONENT_RIGHT_BIT) != 0;
    // The two flags have opposite senses, so equal values mean the sides differ: recorded with the
    // opponent on the right (true) and played with the opponent on the left (true) swaps.
    if (recordedOpponentRight == opponentOnLeft) {
        const std::uint32_t left = word & LEFT;
        const std::uint32_t right = word & RIGHT;
        // Both directions were read before being masked out, so a step holding left and right
        // together keeps both.
        word = (word & ~(LEFT | RIGHT)) | (left ? RIGHT : 0u) | (right ? LEFT : 0u);
    }
    return word;
}

bool InputReplay::styleAt(std::int32_t index) const {
    if (!frames || index < 0 || static_cast<std::uint32_t>(index) >= count)
        return false;
    return (frames[index] & STYLE_BIT) != 0;
}

void InputReplay::clear() {
    frames = nullptr;
    capacity = 0;
    count = 0;
    tailWord = 0;
    block.reset();
    marks = nullptr;
    marksOwner.reset();
}

void InputReplay::release() {
    clear();
    block.reset();
    marksOwner.reset();
}
