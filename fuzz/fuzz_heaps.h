// Fuzz helper: the heap table over small regions, created once for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"

inline void ensureFuzzHeaps() {
    static HeapTableSetup* setup = [] {
        auto* s = new HeapTableSetup(HeapTableConfig::sized(64 << 20, 16 << 20));
        s->create();
        return s;
    }();
    (void)setup;
}

// The fuzzer's input copied into a block of heap 0 with the given alignment, as a file read
// into memory would be; null when the heap cannot hold it.
inline RRef<RMemBlock> fuzzInputBlock(const std::uint8_t* data, std::size_t size,
                                      std::uint32_t alignment) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(size), alignment, MAIN_HEAP_ID);
    if (block && size > 0)
        std::memcpy(block->data(), data, size);
    return block;
}
