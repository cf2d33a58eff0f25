// The start-up initialisers: the 39 pools empty and inactive in the ring in their fixed order
// whatever touched a pool first, a node from heap 0 before the pools are configured, the pools
// the application configures being the same objects, the locks, the two global generators, and
// the exit list tearing down in exact reverse of creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/core/exit_list.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object_locks.h"
#include "engine/core/random.h"
#include "engine/core/weak_ref.h"
#include "engine/media/sound_data.h"
#include "engine/render/fog.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_target_sprite.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture_server.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/light_node.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/node.h"
#include "engine/scene/render_target_node.h"
#include "engine/scene/world_node.h"
#include "game/app/object_pools.h"
#include "game/app/startup_initialisers.h"
#include "game/battle/battle_object_pool.h"
#include "game/ui/anime_layer.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/composite_layer.h"
#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_pools.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"
#include "tests/support/small_heaps.h"

namespace {

// The pools in the order the program constructs them.
const char* const POOL_ORDER[] = {
    "LAnimeSprite",
    "LAnimeLayer",
    "LAnimeTextLayer",
    "LFrameLayer",
    "LImageLayer",
    "LLayer",
    "LCompositeLayer",
    "LRaniLayer",
    "LSsLayer",
    "LTextLayer",
    "BGStageManager",
    "CharacterLoader",
    "EffectLoader",
    "LObject",
    "ObjectManager",
    "EventCamera",
    "RWeakPtrSharedData",
    "RShader",
    "RWorldNode",
    "RNode",
    "RCameraNode",
    "RMemBlock",
    "RTexture",
    "RMesh",
    "RFog",
    "RMaterial",
    "RMeshNode",
    "RBoneMdlNode",
    "RBoneShadowNode",
    "RBoneMdlRenderNode",
    "RParticleEmitterNode",
    "RSceneNode",
    "RModelNode",
    "RRenderTargetNode",
    "RSprite",
    "RRenderTargetSprite",
    "RTextureServer",
    "RSoundData",
    "RLightNode",
};

// The pools that stay inactive for the whole run: their classes always allocate from heap 0.
const std::set<std::string> NEVER_CONFIGURED = {"LLayer",       "BGStageManager", "CharacterLoader",
                                                "EffectLoader", "ObjectManager",  "EventCamera",
                                                "RLightNode"};

// The comparison is by text, since className is a std::string here, and the first match wins. An
// unknown name gives null, so callers assert the row before they use it.
const StartupPool* startupRow(const std::string& className) {
    for (const StartupPool& row : startupPools())
        if (row.className == className)
            return &row;
    return nullptr;
}

// Runs check in a process started afresh: the child exits 0 when check answers no failure,
// else prints the failure and exits 1.
void inFreshProcess(std::string (*check)()) {
    // In the threadsafe style the child starts the program again and runs the calling test up to
    // this statement, so whatever a test does before it also happens in the child. The empty
    // pattern matches any stderr output, which leaves the exit code as the only verdict.
    EXPECT_EXIT(
        {
            const std::string failure = check();
            if (!failure.empty()) {
                // The child's failures cannot reach the parent's test result, so the reason goes
                // to stderr, which GoogleTest shows when the exit code is not the expected 0.
                std::fprintf(stderr, "%s\n", failure.c_str());
                std::exit(1);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StartupPools, TheTableHoldsThe39PoolsInOrderThroughTheClassesOwnPools) {
    const auto rows = startupPools();
    // This has to stop the test on a mismatch, because the loop below indexes POOL_ORDER by row
    // number and would read past its end if the table were longer.
    ASSERT_EQ(rows.size(), std::size(POOL_ORDER));
    std::set<const RMemPool*> distinct;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::string(rows[i].className), POOL_ORDER[i]) << "place " << i + 1;
        // The set is keyed by address, so two rows that handed out one pool under two names would
        // leave it smaller than the table.
        distinct.insert(&rows[i].pool());
    }
    EXPECT_EQ(distinct.size(), rows.size());

    struct OwnPool {
        const char* className;
        RMemPool& (*pool)();
    };
    // These are the 26 pools compared with an accessor of their own. The other 13 rows are checked
    // in this test only by name, place and distinctness.
    const OwnPool ownPools[] = {
        {"LObject", &battleObjectPool},
        {"RWeakPtrSharedData", &RWeakPtrSharedData::pool},
        {"RShader", &RShader::pool},
        {"RWorldNode", &RWorldNode::pool},
        {"RNode", &RNode::pool},
        {"RCameraNode", &RCameraNode::pool},
        {"RMemBlock", &RMemBlock::pool},
        {"RTexture", &RTexture::pool},
        {"RMesh", &RMesh::pool},
        {"RFog", &RFog::pool},
        {"RMaterial", &RMaterial::pool},
        {"RMeshNode", &RMeshNode::pool},
        {"RRenderTargetNode", &RRenderTargetNode::pool},
        {"RSprite", &RSprite::pool},
        {"RRenderTargetSprite", &RRenderTargetSprite::pool},
        {"RTextureServer", &RTextureServer::pool},
        {"RSoundData", &RSoundData::pool},
        {"RLightNode", &RLightNode::pool},
        {"LAnimeSprite", &animeSpritePool},
        {"LAnimeLayer", &animeLayerPool},
        {"LAnimeTextLayer", &animeTextLayerPool},
        {"LFrameLayer", &frameLayerPool},
        {"LImageLayer", &imageLayerPool},
        {"LCompositeLayer", &compositeLayerPool},
        {"LSsLayer", &ssLayerPool},
        {"LTextLayer", &textLayerPool},
    };
    for (const OwnPool& own : ownPools) {
        SCOPED_TRACE(own.className);
        const StartupPool* row = startupRow(own.className);
        ASSERT_NE(row, nullptr);
        // Addresses are compared, not contents: a second pool object made for the same class would
        // look just as empty and still fail here.
        EXPECT_EQ(&row->pool(), &own.pool());
    }
}

TEST(StartupPools, TheApplicationConfiguresTheSameObjects) {
    std::set<std::string> configured;
    for (const ObjectPoolConfig& config : objectPoolConfigs()) {
        SCOPED_TRACE(config.name);
        configured.insert(config.name);
        const StartupPool* row = startupRow(config.name);
        ASSERT_NE(row, nullptr);
        // A configuration may come without an accessor. Its name must still have a row in the
        // start-up table, but there is then no object to compare.
        if (config.pool) {
            EXPECT_EQ(&config.pool(), &row->pool());
        }
    }
    // The expectation is derived from the full order, 39 names less the 7 that are never
    // configured, which leaves 32. A pool added to POOL_ORDER must therefore be configured or be
    // listed in NEVER_CONFIGURED. Both sides are sets, so a name configured twice does not show
    // here.
    std::set<std::string> expected;
    for (const char* name : POOL_ORDER)
        if (!NEVER_CONFIGURED.contains(name))
            expected.insert(name);
    EXPECT_EQ(configured, expected);
}

TEST(StartupPools, TheLayerPoolsHaveTheirBlocksPerChunkAndClassSizes) {
    struct Row {
        const char* name;
        std::size_t blocksPerChunk;
        std::size_t blockSize;
    };
    // The block counts are fixed numbers, while the sizes come from sizeof, so they follow a
    // change to a layer class and the configuration has to follow it too.
    const Row rows[] = {
        {"LImageLayer", 256, sizeof(LImageLayer)},
        {"LAnimeLayer", 512, sizeof(LAnimeLayer)},
        {"LFrameLayer", 128, sizeof(LFrameLayer)},
        {"LTextLayer", 512, sizeof(LTextLayer)},
        {"LAnimeTextLayer", 256, sizeof(LAnimeTextLayer)},
        {"LSsLayer", 128, sizeof(LSsLayer)},
        {"LAnimeSprite", 384, sizeof(LAnimeSprite)},
        {"LCompositeLayer", 256, sizeof(LCompositeLayer)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ObjectPoolConfig* found = nullptr;
        for (const ObjectPoolConfig& config : objectPoolConfigs())
            if (std::string(config.name) == row.name)
                found = &config;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->blocksPerChunk, row.blocksPerChunk);
        EXPECT_EQ(found->blockSize, row.blockSize);
        // For the layer pools the accessor is required, unlike in the test above, which accepts a
        // configuration without one.
        EXPECT_NE(found->pool, nullptr);
    }
}

TEST(StartupPools, ANodeBeforeThePoolsAreConfiguredComesFromHeapZero) {
    SmallHeaps heaps;
    ASSERT_TRUE(runStartupInitialisers());
    const RHeap* mainHeap = heapTable()->slots[MAIN_HEAP_ID];
    // The usage is read after the start-up and just before the allocation, so nothing the
    // initialisers may have taken from the heap counts towards the node.
    const std::size_t before = mainHeap->getStats().usedBytes;
    RRef<RNode> node(new RNode);
    ASSERT_TRUE(node);
    EXPECT_FALSE(RNode::pool().isActive());
    EXPECT_EQ(RNode::pool().usedBlocks(), 0u);
    // Only a lower bound holds here, as a heap may add its own bookkeeping to a block or the node
    // may allocate more for itself.
    EXPECT_GE(mainHeap->getStats().usedBytes, before + sizeof(RNode));
    node.reset();
    // Dropping the only reference must bring the usage back exactly, which shows that the block
    // was returned to the heap it came from although RNode has a pool.
    EXPECT_EQ(mainHeap->getStats().usedBytes, before);
}

// The ring ends with the 39 pools in their order, each empty and inactive.
std::string ringHoldsTheStartupOrder() {
    const std::vector<const RMemPool*> ring = poolRing();
    const auto rows = startupPools();
    // The sizes are unsigned, so without this check a ring shorter than the table would make the
    // subtraction below wrap to a huge index.
    if (ring.size() < rows.size())
        return "the ring holds only " + std::to_string(ring.size()) + " pools";
    // Only the tail of the ring is compared, because a pool constructed before the start-up may
    // stand in front. With 40 pools in the ring and 39 rows, the comparison begins at index 1.
    const std::size_t first = ring.size() - rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RMemPool& pool = rows[i].pool();
        if (ring[first + i] != &pool)
            return "place " + std::to_string(i + 1) + " of the ring is not the pool of " +
                   rows[i].className;
        if (pool.isActive() || pool.totalBlocks() != 0 || pool.usedBlocks() != 0)
            return std::string("the pool of ") + rows[i].className + " is not empty and inactive";
    }
    return {};
}

// The first touch is a template argument rather than a parameter, so each instantiation is a plain
// function without arguments, the only form that inFreshProcess accepts.
template <void (*TOUCH)()> std::string touchThenStart() {
    TOUCH();
    if (!runStartupInitialisers())
        return "the initialisers failed";
    return ringHoldsTheStartupOrder();
}

void touchNothing() {}
void touchTexturePool() {
    RTexture::pool();
}
void touchLastPool() {
    RLightNode::pool();
}
void touchBattleObjectPool() {
    battleObjectPool();
}
// The node is declared after the heaps and so is destroyed before them. Both are gone when the
// initialisers run, and the ring must still come out in order.
void allocateNode() {
    SmallHeaps heaps;
    RRef<RNode> node(new RNode);
}
// Reverse destruction matters here too: the weak reference goes first, then its object, then the
// heaps.
void takeWeakReference() {
    SmallHeaps heaps;
    RObject object;
    RWeakRef<RObject> weak(&object);
}
// The pool is static so that it outlives this call and still exists when the ring is read; a plain
// local would be destroyed on return.
void constructForeignPool() {
    static RMemPool foreign;
}

TEST(StartupRing, ListsThePoolsInOrderWhicheverPoolIsTouchedFirst) {
    struct Case {
        const char* name;
        std::string (*check)();
    };
    const Case cases[] = {
        {"nothing touched", &touchThenStart<touchNothing>},
        {"the texture pool first", &touchThenStart<touchTexturePool>},
        {"the last pool first", &touchThenStart<touchLastPool>},
        {"the battle-object pool first", &touchThenStart<touchBattleObjectPool>},
        {"a node allocated first", &touchThenStart<allocateNode>},
        {"a weak reference first", &touchThenStart<takeWeakReference>},
        {"a pool of another kind first", &touchThenStart<constructForeignPool>},
    };
    // Each case needs its own process, since "touched first" can happen only once in the life of a
    // process.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inFreshProcess(c.check);
    }
}

std::string generatorsAgreeUntilReseeded() {
    if (!runStartupInitialisers() || !globalRandomsAtStartState())
        return "the generators do not start from their seeded state";
    RRandomXor32& first = firstGlobalRandom();
    RRandomXor32& second = secondGlobalRandom();
    // Both generators are drawn from once per pass, so they stay in step and the first difference
    // gives the draw at which they part, counted from 0.
    for (int i = 0; i < 1000; ++i)
        if (first.nextInt() != second.nextInt())
            return "the sequences part at draw " + std::to_string(i);
    second.seedDefault(7);
    int same = 0;
    for (int i = 0; i < 16; ++i)
        same += first.nextInt() == second.nextInt();
    // Single draws may coincide by chance even with different seeds, so only 16 equal draws out of
    // 16 count as still following.
    if (same == 16)
        return "the reseeded generator still follows the other";
    return {};
}

// The sense is reversed here: the check passes when runStartupInitialisers returns false, because
// the one draw has moved the first generator away from its start state.
std::string aDrawBeforeStartUpIsReported() {
    firstGlobalRandom().nextInt();
    if (runStartupInitialisers())
        return "a draw before start-up went unnoticed";
    return {};
}

TEST(StartupRandoms, BothGeneratorsGiveOneSequenceUntilOneIsReseeded) {
    inFreshProcess(&generatorsAgreeUntilReseeded);
}

TEST(StartupRandoms, ADrawBeforeStartUpFailsTheStartUp) {
    inFreshProcess(&aDrawBeforeStartUpIsReported);
}

std::string locksExistOnceFromTheirOwners() {
    if (!runStartupInitialisers())
        return "the initialisers failed";
    const auto rows = startupLocks();
    // The count is checked first because rows 7 and 8 are indexed directly below. Those indexes
    // count from 0, which is why the messages speak of locks 8 and 9.
    if (rows.size() != 22)
        return "there are " + std::to_string(rows.size()) + " locks";
    if (!rows[7].create || rows[7].create() != &referenceLock())
        return "lock 8 is not the reference lock";
    if (!rows[8].create || rows[8].create() != &weakLock())
        return "lock 9 is not the weak-reference lock";
    // Each create function is called twice and must return the same address. Rows without one are
    // skipped, as there is nothing to call.
    for (const StartupLock& row : rows)
        if (row.create && row.create() != row.create())
            return std::string("the ") + row.name + " lock is not one object";
    return {};
}

TEST(StartupLocks, EachLockIsTheOneItsOwnerUses) {
    inFreshProcess(&locksExistOnceFromTheirOwners);
}

// What the initialisers do, in order: the pools, the locks their owners hand out, the tables
// with their fills, and the check of the generators.
std::vector<std::string> expectedCreation() {
    std::vector<std::string> record;
    // The places count from 1 and both ends are included: pools(2, 10) records LAnimeLayer to
    // LTextLayer, at indexes 1 to 9 of POOL_ORDER.
    auto pools = [&](int first, int last) {
        for (int order = first; order <= last; ++order)
            record.push_back(std::string("pool ") + POOL_ORDER[order - 1]);
    };
    auto lock = [&](const char* name) { record.push_back(std::string("lock ") + name); };
    // A table leaves two entries, its creation and then the name of the function that fills it.
    // The second has no prefix, so the teardown check can filter it out.
    auto table = [&](const char* name, const char* fill) {
        record.push_back(std::string("table ") + name);
        record.push_back(fill);
    };
    table("leaderboard names", "fillLeaderboardNames");
    pools(1, 1);
    table("battle-HUD paths", "fillBattleHudPaths");
    pools(2, 10);
    table("screen texts", "fillCharacterScreenTexts");
    table("command lists and captions", "fillCommandListTables");
    lock("net-play worker");
    lock("save");
    pools(11, 15);
    lock("system-data flag");
    pools(16, 16);
    lock("achievement");
    pools(17, 17);
    lock("reference");
    lock("weak reference");
    pools(18, 18);
    lock("remote-save request");
    lock("remote-save control");
    record.push_back("random generators");
    pools(19, 23);
    lock("texture");
    pools(24, 38);
    for (const char* name : {"sound data", "animation expand queue", "animation expand results",
                             "animation expand state", "achievement service", "task queue"})
        lock(name);
    pools(39, 39);
    return record;
}

std::string teardownReversesCreation() {
    // The log has to exist before the start-up runs, since the creation order is read back from
    // it.
    CallLog log;
    if (!runStartupInitialisers())
        return "the initialisers failed";
    const std::vector<std::string> created = log.calls();
    if (created != expectedCreation()) {
        std::string text = "the start-up ran in another order:";
        for (const std::string& call : created)
            text += "\n  " + call;
        return text;
    }
    // Every pool and table registered its teardown as it was created.
    std::vector<std::string> withTeardown;
    // rfind with position 0 tests for a prefix only. Of the 63 expected entries, 43 remain: 39
    // pools and 4 tables. Locks, fills and the generator check have no place in the exit list.
    for (const std::string& call : created)
        if (call.rfind("pool ", 0) == 0 || call.rfind("table ", 0) == 0)
            withTeardown.push_back(call);
    if (exitListNames() != withTeardown)
        return "the exit list does not follow the creation";
    // Clearing the log leaves only what the teardown itself records.
    log.clear();
    runExitList();
    std::vector<std::string> exits;
    // Cutting the five characters of "exit " turns "exit pool RLightNode" into "pool RLightNode",
    // which can be compared with the creation entry. Other calls made during the teardown are
    // passed over.
    for (const std::string& call : log.calls())
        if (call.rfind("exit ", 0) == 0)
            exits.push_back(call.substr(5));
    std::reverse(withTeardown.begin(), withTeardown.end());
    if (exits != withTeardown)
        return "the teardown is not the reverse of the creation";
    const std::vector<std::string> calls = log.calls();
    // The log cannot be empty here, as the exits just matched a list of 43 names. The leaderboard
    // table is created first, so its clearing must be the very last call.
    if (calls.back() != "clearLeaderboardNames")
        return "the first table was not cleared last";
    if (!exitListNames().empty())
        return "the exit list was not emptied";
    return {};
}

// The exit list is really run, so this needs a process of its own; here it would tear down pools
// that other tests still use.
TEST(StartupExit, TeardownRunsInExactReverseOfCreation) {
    inFreshProcess(&teardownReversesCreation);
}

} // namespace
