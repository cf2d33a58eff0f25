// The character loader: the character data of a match, one slot per character id, polled once
// per logic step while loads are pending.
#pragma once

#include "engine/core/mem_block.h"
#include "engine/core/object.h"

// Its first form records the calls and holds no slots, so every look-up answers null.
class CharacterLoader : public RObject {
public:
    static constexpr int SLOT_COUNT = 256; // keyed by character id

    // Run at the application's initialisation.
    virtual void setUp();
    // Run at the application's shutdown.
    virtual void tearDown();
    // Once per logic step: advances the pending loads.
    virtual void poll();
    // Drops what only the finished round needed.
    virtual void dropRoundAssets();
    // The loaded data of the character whose id is key; null when it is not loaded.
    virtual RRef<RMemBlock> findSlotByKey(int key);
};
