// The draw pass's ordering of a world's draw list: ascending by the 64-bit sort key, equal keys
// by the nodes' creation serials, so the order is total and never depends on addresses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/node.h"

// A listed node with its key as the key pass left it; the serial is read from the node only
// when two keys are equal.
struct RDrawSortEntry {
    std::uint64_t key = 0;
    RNode* node = nullptr;
};

inline bool drawsBefore(const RDrawSortEntry& a, const RDrawSortEntry& b) {
    if (a.key != b.key)
        return a.key < b.key;
    return a.node->creationSerial() < b.node->creationSerial();
}

// Sorts entries[0..count). A list nearly sorted from the last frame (at most count entry moves
// out of order) is sorted in place by insertion; any other goes through a bottom-up merge sort
// through scratch, which holds count entries as well: runs of 16 sorted by insertion, then
// merged in runs of 32, 64 ..., two neighbouring runs already in order copied without
// comparing.
void sortDrawEntries(RDrawSortEntry* entries, RDrawSortEntry* scratch, std::size_t count);
