/*
 * Creates the pool on first use, so static initialisation order cannot matter.
 */
#include "game/battle/battle_object_pool.h"

RMemPool& battleObjectPool() {
    static RMemPool pool;
    return pool;
}
