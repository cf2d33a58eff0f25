// The pool behind every battle object: one fixed block size, so that each battle-object class
// must fit it, checked where the class is declared:
//     static_assert(fitsBattleObjectBlock<LShot>);
#pragma once

#include <cstddef>

#include "engine/core/mem_pool.h"

constexpr std::size_t BATTLE_OBJECT_BLOCK_SIZE = 12288;

// The pool named "LObject". The application configures it at initialisation (RMemPool::init)
// and releases it with the other pools after the last battle object is gone; until then battle
// objects come from heap 0.
RMemPool& battleObjectPool();

// A class fits when it is no larger than a block and needs no stricter alignment than the
// pool's blocks (and heap 0's fallback blocks) give.
template <class T>
constexpr bool fitsBattleObjectBlock = sizeof(T) <= BATTLE_OBJECT_BLOCK_SIZE &&
                                       alignof(T) <= RMemPool::ALIGNMENT;
