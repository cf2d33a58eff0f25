// The fixed-block pools of the layer classes and of the anime sprite, one per class, configured
// by the application at start-up. A class takes its blocks from its pool while the pool is
// active, else from heap 0; each block goes back to where it came from.
#pragma once

#include "engine/core/mem_pool.h"

RMemPool& imageLayerPool();
RMemPool& animeLayerPool();
RMemPool& frameLayerPool();
RMemPool& textLayerPool();
RMemPool& animeTextLayerPool();
RMemPool& ssLayerPool();
RMemPool& animeSpritePool();
RMemPool& compositeLayerPool();
