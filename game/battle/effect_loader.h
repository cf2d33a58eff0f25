// The effect loader: the scenes of the battle effects, one entry per effect id, each loaded from
// the archive or from a raw file buffer.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/scene/node.h"

// Its first form keeps the entry table and resets it; it loads nothing yet.
class EffectLoader : public RObject {
public:
    static constexpr int ENTRY_COUNT = 232; // effect ids 1..231; entry 0 is never filled

    struct Entry {
        RRef<RNode> scene;
        bool fromArchive = false;
        void* pendingRequest = nullptr; // the file request in flight; null when none
        RRef<RMemBlock> rawBuffer;      // the file's bytes while its scene is being built
        std::int32_t errorCode = 0;
    };

    // i in 0..ENTRY_COUNT-1.
    Entry& entry(int i) { return m_entries[i]; }
    const Entry& entry(int i) const { return m_entries[i]; }

    // The loader's set-up: every entry back to empty, dropping its scene and buffer.
    virtual void releaseAll();
    // Run at the application's shutdown; the entries go with the loader.
    virtual void tearDown();

private:
    std::array<Entry, ENTRY_COUNT> m_entries;
};
