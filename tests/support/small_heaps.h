// Test helper: the program's heap table over small regions, for tests of code that allocates
// from the heaps (pooled classes, memory blocks). Pools are released before the heaps go.
#pragma once

#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"

class SmallHeaps {
public:
    explicit SmallHeaps(std::size_t mainSize = 4 << 20, std::size_t otherSize = 1 << 20)
        : m_setup(HeapTableConfig::sized(mainSize, otherSize)) {
        m_setup.create();
    }
    ~SmallHeaps() {
        releaseAllPools();
        m_setup.releaseRegions();
        m_setup.destroyHeaps();
    }
    SmallHeaps(const SmallHeaps&) = delete;
    SmallHeaps& operator=(const SmallHeaps&) = delete;

private:
    HeapTableSetup m_setup;
};
