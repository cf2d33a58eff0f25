// The object pools the application configures at initialisation, so that the nodes, sprites,
// layers and battle objects of the first screens come from chunks carved in advance.
#pragma once

#include <cstddef>
#include <span>

class RMemPool;

struct ObjectPoolConfig {
    const char* name;
    std::size_t blocksPerChunk;
    // The class's pool and its block size; null for a class that has no pool yet.
    RMemPool& (*pool)();
    std::size_t blockSize;
};

// Every pool the game configures, in configuration order.
std::span<const ObjectPoolConfig> objectPoolConfigs();
// Configures each pool that exists (heap 0, growth allowed, its first chunk carved at once);
// false when a pool's first chunk could not be had.
bool configureObjectPools();
