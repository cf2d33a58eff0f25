// The layer classes' pools: a block from heap 0 while the class's pool is inactive and from the
// pool while it is active, aligned for the class either way, every block going back to where it
// came from, and no layer (and no list entry) when neither source has room.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/heap_table.h"
#include "game/ui/anime_layer.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/composite_layer.h"
#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_pools.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace {

// One pooled class: its pool, block size and alignment, and how to make and drop one object.
struct PooledClass {
    const char* name;
    RMemPool& (*pool)();
    std::size_t size;
    std::size_t alignment;
    void* (*make)();
    void (*drop)(void*);
};

template <class Layer> void* makeHeld(Layer* layer) {
    if (layer)
        layer->retain();
    return layer;
}

template <class Layer> void dropLayer(void* object) {
    static_cast<Layer*>(object)->release();
}

const PooledClass POOLED[] = {
    {"LImageLayer", &imageLayerPool, sizeof(LImageLayer), alignof(LImageLayer),
     [] { return makeHeld(new LImageLayer(0, 3)); }, &dropLayer<LImageLayer>},
    {"LCompositeLayer", &compositeLayerPool, sizeof(LCompositeLayer), alignof(LCompositeLayer),
     [] { return makeHeld(new LCompositeLayer(0, 0)); }, &dropLayer<LCompositeLayer>},
    {"LAnimeTextLayer", &animeTextLayerPool, sizeof(LAnimeTextLayer), alignof(LAnimeTextLayer),
     [] { return makeHeld(new LAnimeTextLayer(2, 0, nullptr)); }, &dropLayer<LAnimeTextLayer>},
    {"LTextLayer", &textLayerPool, sizeof(LTextLayer), alignof(LTextLayer),
     [] { return makeHeld(new LTextLayer(0, 0, 1, 0, 0)); }, &dropLayer<LTextLayer>},
    {"LAnimeLayer", &animeLayerPool, sizeof(LAnimeLayer), alignof(LAnimeLayer),
     [] { return makeHeld(new LAnimeLayer(2, 0, nullptr)); }, &dropLayer<LAnimeLayer>},
    {"LFrameLayer", &frameLayerPool, sizeof(LFrameLayer), alignof(LFrameLayer),
     [] { return makeHeld(new LFrameLayer(2, 0, nullptr)); }, &dropLayer<LFrameLayer>},
    {"LSsLayer", &ssLayerPool, sizeof(LSsLayer), alignof(LSsLayer),
     [] { return makeHeld(new LSsLayer(2, 0, nullptr, nullptr)); }, &dropLayer<LSsLayer>},
    {"LAnimeSprite", &animeSpritePool, sizeof(LAnimeSprite), alignof(LAnimeSprite),
     []() -> void* { return new LAnimeSprite(nullptr, 2, 0); },
     [](void* object) { delete static_cast<LAnimeSprite*>(object); }},
};

std::size_t mainHeapUsed() {
    return heapTable()->slots[MAIN_HEAP_ID]->getStats().usedBytes;
}

bool aligned(const void* block, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

// Takes every byte of heap 0 it can, in shrinking blocks, and gives them back when it goes.
class HeapFiller {
public:
    HeapFiller() {
        for (std::size_t size = 1 << 20; size >= 8; size /= 2) {
            while (void* block = heapAlloc(MAIN_HEAP_ID, size, 8))
                m_blocks.push_back(block);
        }
    }
    ~HeapFiller() {
        for (void* block : m_blocks)
            heapFree(MAIN_HEAP_ID, block);
    }
    HeapFiller(const HeapFiller&) = delete;
    HeapFiller& operator=(const HeapFiller&) = delete;

private:
    std::vector<void*> m_blocks;
};

class LayerPools : public UiTest {};

TEST_F(LayerPools, BlocksComeFromHeapZeroOrThePoolAndGoBackWhereTheyCameFrom) {
    // The layers' own sprites come from their pools, with room for every sprite a case makes,
    // so heap 0 changes only by the layer itself.
    ASSERT_TRUE(RSprite::pool().init("RSprite", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                     sizeof(RSprite), 64));
    ASSERT_TRUE(animeSpritePool().init("LAnimeSprite", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                       sizeof(LAnimeSprite), 64));
    for (const PooledClass& c : POOLED) {
        SCOPED_TRACE(c.name);
        RMemPool& pool = c.pool();
        pool.release();
        ASSERT_FALSE(pool.isActive());
        const std::size_t before = mainHeapUsed();
        void* fromHeap = c.make();
        ASSERT_NE(fromHeap, nullptr);
        EXPECT_EQ(pool.usedBlocks(), 0u);
        EXPECT_GE(mainHeapUsed(), before + c.size);
        // Aligned for the class (pointer-sized), not to 4 bytes.
        EXPECT_TRUE(aligned(fromHeap, c.alignment));
        EXPECT_TRUE(aligned(fromHeap, RMemPool::ALIGNMENT));

        ASSERT_TRUE(pool.init(c.name, RMemPool::MODE_GROWABLE, MAIN_HEAP_ID, c.size, 4));
        const std::size_t withChunk = mainHeapUsed();
        void* fromPool = c.make();
        ASSERT_NE(fromPool, nullptr);
        EXPECT_EQ(pool.usedBlocks(), 1u);
        EXPECT_EQ(mainHeapUsed(), withChunk);
        EXPECT_TRUE(aligned(fromPool, c.alignment));

        // The heap block goes back to heap 0 although the pool is active now.
        c.drop(fromHeap);
        EXPECT_LT(mainHeapUsed(), withChunk);
        EXPECT_EQ(pool.usedBlocks(), 1u);
        const std::size_t afterHeapBlock = mainHeapUsed();
        c.drop(fromPool);
        EXPECT_EQ(pool.usedBlocks(), 0u);
        EXPECT_EQ(mainHeapUsed(), afterHeapBlock);

        // Inactive again while a pool block is out: that block still returns to the pool.
        void* late = c.make();
        pool.release();
        c.drop(late);
        EXPECT_EQ(pool.usedBlocks(), 0u);
        EXPECT_EQ(mainHeapUsed(), before);
    }
    RSprite::pool().release();
    EXPECT_EQ(layerCount(), 0u);
}

TEST_F(LayerPools, WithoutRoomThereIsNoLayerAndNoListEntry) {
    for (const bool poolActive : {false, true}) {
        for (const PooledClass& c : POOLED) {
            SCOPED_TRACE(std::string(c.name) + (poolActive ? " (pool full)" : " (heap 0)"));
            RMemPool& pool = c.pool();
            void* resident = nullptr;
            if (poolActive) {
                // One block per chunk, taken: the next needs a chunk the heap cannot give.
                ASSERT_TRUE(pool.init(c.name, RMemPool::MODE_GROWABLE, MAIN_HEAP_ID, c.size, 1));
                resident = c.make();
                ASSERT_NE(resident, nullptr);
            }
            const std::size_t layers = layerCount();
            {
                HeapFiller filler;
                EXPECT_EQ(c.make(), nullptr);
                EXPECT_EQ(layerCount(), layers);
            }
            if (resident)
                c.drop(resident);
            pool.release();
        }
    }
    EXPECT_EQ(layerCount(), 0u);
}

} // namespace
