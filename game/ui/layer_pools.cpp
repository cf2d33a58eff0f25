/*
 * Each accessor holds its pool as a function-local static, built on the first call, so it can be
 * used even during static initialisation, and later calls return that same object.
 */
#include "game/ui/layer_pools.h"

RMemPool& imageLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& animeLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& frameLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& textLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& animeTextLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& ssLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& animeSpritePool() {
    static RMemPool instance;
    return instance;
}

RMemPool& compositeLayerPool() {
    static RMemPool instance;
    return instance;
}
