// Fuzz helper: the heap table over small regions, created once for the whole run.
#pragma once

#include "engine/core/heap_table.h"

inline void ensureFuzzHeaps() {
    static HeapTableSetup* setup = [] {
        auto* s = new HeapTableSetup(HeapTableConfig::sized(64 << 20, 16 << 20));
        s->create();
        return s;
    }();
    (void)setup;
}
