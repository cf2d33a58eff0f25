// The training recording's packing, mirroring and buffer lifetime.
#include "game/fighter/input_replay.h"

#include <iterator>

#include "engine/core/call_log.h"

bool InputReplay::allocate() {
    frames.assign(FRAME_CAPACITY, 0u);
    capacity = FRAME_CAPACITY;
    count = 0;
    cursor = 0;
    return true;
}

bool InputReplay::record(std::uint32_t held, bool opponentOnLeft, bool inputStyle) {
    // The fields are public; the buffer's own size bounds the store as well.
    if (count >= capacity || count >= frames.size())
        return false;
    std::uint32_t packed = 0;
    for (std::uint32_t bit = 0; bit < std::size(REPLAY_MASKS); ++bit) {
        if ((held & REPLAY_MASKS[bit]) == REPLAY_MASKS[bit])
            packed |= 1u << bit;
    }
    if (!opponentOnLeft)
        packed |= OPPONENT_RIGHT_BIT;
    if (inputStyle)
        packed |= MARKER_BIT;
    frames[count] = packed;
    ++count;
    return true;
}

std::uint32_t InputReplay::frameAt(std::int32_t index, bool opponentOnLeft) const {
    if (index < 0 || static_cast<std::uint32_t>(index) >= count ||
        static_cast<std::uint32_t>(index) >= frames.size())
        return 0;
    const std::uint32_t packed = frames[static_cast<std::uint32_t>(index)];
    std::uint32_t word = 0;
    for (std::uint32_t bit = 0; bit < std::size(REPLAY_MASKS); ++bit) {
        if (packed & (1u << bit))
            word |= REPLAY_MASKS[bit];
    }
    // A step recorded facing the other way plays with left and right exchanged, so a recording
    // made on one side replays correctly on the other.
    const bool recordedOpponentRight = (packed & OPPONENT_RIGHT_BIT) != 0;
    if (recordedOpponentRight == opponentOnLeft) {
        const std::uint32_t left = word & LEFT;
        const std::uint32_t right = word & RIGHT;
        word = (word & ~(LEFT | RIGHT)) | (left ? RIGHT : 0u) | (right ? LEFT : 0u);
    }
    return word;
}

bool InputReplay::markerAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::uint32_t>(index) >= count ||
        static_cast<std::uint32_t>(index) >= frames.size())
        return false;
    return (frames[static_cast<std::uint32_t>(index)] & MARKER_BIT) != 0;
}

void InputReplay::clear() {
    recordCall("InputReplay::clear");
    std::vector<std::uint32_t>().swap(frames);
    capacity = 0;
    count = 0;
    cursor = 0;
}
