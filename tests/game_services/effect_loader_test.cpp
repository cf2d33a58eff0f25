// The effect loader's set-up empties every entry, destroys its requests and drops the scenes and
// buffers it held.
#include <gtest/gtest.h>

#include "engine/core/call_log.h"
#include "engine/core/mem_block.h"
#include "engine/scene/node.h"
#include "game/battle/effect_loader.h"
#include "tests/support/small_heaps.h"

// The test fills each entry with non-default values, calls releaseAll() once and reads the entries
// back. The scene and the buffer are shared by all entries, so their reference counts show whether
// each entry let go.
TEST(EffectLoader, ReleaseAllResetsEveryEntry) {
    SmallHeaps heaps;
    RRef<RNode> scene(new RNode);
    RRef<RMemBlock> buffer = RMemBlock_heap::create(16, 4, 0);
    ASSERT_TRUE(scene && buffer);
    {
        RRef<EffectLoader> loader(new EffectLoader);
        for (int i = 0; i < EffectLoader::ENTRY_COUNT; ++i) {
            EffectLoader::Entry& entry = loader->entry(i);
            entry.scene = scene;
            entry.fromArchive = true;
            entry.pendingRequest = AsyncFileRequest::create(); // destroyed by releaseAll
            ASSERT_NE(entry.pendingRequest, nullptr);
            entry.rawBuffer = buffer;
            // Gives each entry its own non-zero code, -1 for entry 0 and -2 for entry 1, so that
            // the later check for 0 cannot pass by accident.
            entry.errorCode = -i - 1;
        }
        // One reference is the local one, the others are one per entry.
        ASSERT_EQ(scene->referenceCount(), 1 + EffectLoader::ENTRY_COUNT);

        CallLog log;
        loader->releaseAll();
        EXPECT_EQ(log.calls(), std::vector<std::string>{"EffectLoader::releaseAll"});

        // Reads through a const reference, so the const form of entry() is exercised too.
        const EffectLoader& readOnly = *loader;
        for (int i = 0; i < EffectLoader::ENTRY_COUNT; ++i) {
            const EffectLoader::Entry& entry = readOnly.entry(i);
            SCOPED_TRACE(i);
            EXPECT_FALSE(entry.scene);
            EXPECT_FALSE(entry.fromArchive);
            EXPECT_EQ(entry.pendingRequest, nullptr);
            EXPECT_FALSE(entry.rawBuffer);
            EXPECT_EQ(entry.errorCode, 0);
        }
    }
    // The loader is gone by now, and only the local references may remain.
    EXPECT_EQ(scene->referenceCount(), 1);
    EXPECT_EQ(buffer->referenceCount(), 1);
}
