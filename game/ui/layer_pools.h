// The fixed-block pools of the layer classes, one per class, configured by the application at
// start-up. A class takes its blocks from its pool while the pool is active, else from heap 0.
#pragma once

#include "engine/core/mem_pool.h"

RMemPool& textLayerPool();
RMemPool& animeLayerPool();
RMemPool& frameLayerPool();
RMemPool& ssLayerPool();
