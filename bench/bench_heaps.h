// The heap table a benchmark allocates from: its own heaps over regions of the given sizes,
// published while it lives. At its end the pools are released, then the regions and heaps, and
// the table published before is published again; what the benchmark held of the pools must be
// gone by then.
#pragma once

#include <cstddef>

#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"

class BenchHeaps {
public:
    BenchHeaps(std::size_t mainSize, std::size_t otherSize)
        : m_previous(heapTable()), m_setup(HeapTableConfig::sized(mainSize, otherSize)) {
        m_setup.create();
    }
    ~BenchHeaps() {
        releaseAllPools();
        m_setup.releaseRegions();
        m_setup.destroyHeaps();
        publishHeapTable(m_previous);
    }
    BenchHeaps(const BenchHeaps&) = delete;
    BenchHeaps& operator=(const BenchHeaps&) = delete;

private:
    HeapTable* m_previous;
    HeapTableSetup m_setup;
};
