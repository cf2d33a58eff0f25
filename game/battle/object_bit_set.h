// A set of 1024 bits, one per object-table slot (slot = a handle's low 12 bits minus 1): the hit
// mask of every hit object says which objects its current attack may still hit.
#pragma once

#include <cstdint>

#include "game/battle/object_table.h"

struct ObjectBitSet {
    static constexpr std::uint32_t WORD_COUNT = OBJECT_TABLE_SIZE / 32;
    std::uint32_t words[WORD_COUNT] = {};
};

// Slots of 1024 or more lie outside the set: they test false and clearing them changes
// nothing.
inline bool testObjectBit(const ObjectBitSet& set, std::uint32_t slot) {
    return slot < OBJECT_TABLE_SIZE && (set.words[slot / 32] & (1u << (slot % 32))) != 0;
}
inline void clearObjectBit(ObjectBitSet& set, std::uint32_t slot) {
    if (slot < OBJECT_TABLE_SIZE)
        set.words[slot / 32] &= ~(1u << (slot % 32));
}
inline void setObjectBit(ObjectBitSet& set, std::uint32_t slot) {
    if (slot < OBJECT_TABLE_SIZE)
        set.words[slot / 32] |= 1u << (slot % 32);
}
