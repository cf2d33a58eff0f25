// Fuzz helper: the heap table over small regions, created once for the whole run.
#pragma once

#include "engine/core/heap_table.h"

inline void ensureFuzzHeaps() {
    static HeapTableSetup* setup = [] {
        HeapTableConfig config;
        config.mainRegionSize = 64 << 20;
        config.deviceRegionSize = 16 << 20;
        config.bgmRegionSize = 1 << 20;
        config.animeRegionSize = 1 << 20;
        auto* s = new HeapTableSetup(config);
        s->create();
        return s;
    }();
    (void)setup;
}
