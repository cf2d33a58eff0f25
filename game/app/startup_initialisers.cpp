#include "game/app/startup_initialisers.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/call_log.h"
#include "engine/core/exit_list.h"
#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object_locks.h"
#include "engine/core/random.h"
#include "engine/core/task.h"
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
#include "engine/scene/model_node.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/render_target_node.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/world_node.h"
#include "game/app/process_locks.h"
#include "game/app/save_data.h"
#include "game/app/startup_tables.h"
#include "game/battle/anime_expand_locks.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/netplay/net_play_worker_lock.h"
#include "game/ui/layer_pools.h"

namespace {

// The pool of a class that is still to come, held here so the ring keeps its place; the class
// takes over with a pool of its own, and its row then names that.
template <int ORDER> RMemPool& heldPool() {
    static RMemPool instance;
    return instance;
}

const StartupPool STARTUP_POOLS[] = {
    {"LAnimeSprite", &animeSpritePool},
    {"LAnimeLayer", &animeLayerPool},
    {"LAnimeTextLayer", &animeTextLayerPool},
    {"LFrameLayer", &frameLayerPool},
    {"LImageLayer", &imageLayerPool},
    {"LLayer", &heldPool<6>},
    {"LCompositeLayer", &compositeLayerPool},
    {"LRaniLayer", &heldPool<8>},
    {"LSsLayer", &ssLayerPool},
    {"LTextLayer", &textLayerPool},
    {"BGStageManager", &bgStageManagerPool},
    {"CharacterLoader", &characterLoaderPool},
    {"EffectLoader", &effectLoaderPool},
    {"LObject", &battleObjectPool},
    {"ObjectManager", &objectManagerPool},
    {"EventCamera", &eventCameraPool},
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
    {"RBoneMdlNode", &heldPool<28>},
    {"RBoneShadowNode", &heldPool<29>},
    {"RBoneMdlRenderNode", &heldPool<30>},
    {"RParticleEmitterNode", &RParticleEmitterNode::pool},
    {"RSceneNode", &RSceneNode::pool},
    {"RModelNode", &RModelNode::pool},
    {"RRenderTargetNode", &RRenderTargetNode::pool},
    {"RSprite", &RSprite::pool},
    {"RRenderTargetSprite", &RRenderTargetSprite::pool},
    {"RTextureServer", &RTextureServer::pool},
    {"RSoundData", &RSoundData::pool},
    {"RLightNode", &RLightNode::pool},
};

template <auto& ACCESSOR> const void* createLock() {
    return &ACCESSOR();
}

// The futures' locks, the application lock, the thread hand-off and start locks (with the two
// hand-shake events they own) and the memory blocks' lock belong to engine code that creates
// them on first use and keeps them private.
const StartupLock STARTUP_LOCKS[] = {
    {"future state", nullptr},
    {"future", nullptr},
    {"promise", nullptr},
    {"net-play worker", &createLock<netPlayWorkerLock>},
    {"save", &createLock<saveLock>},
    {"system-data flag", &createLock<systemDataLock>},
    {"achievement", &createLock<achievementLock>},
    {"reference", &createLock<referenceLock>},
    {"weak reference", &createLock<weakLock>},
    {"remote-save request", &createLock<remoteSaveRequestLock>},
    {"remote-save control", &createLock<remoteSaveControlLock>},
    {"application", nullptr},
    {"memory block", nullptr},
    {"texture", &createLock<textureLock>},
    {"sound data", &createLock<soundDataLock>},
    {"animation expand queue", &createLock<animeExpandQueueLock>},
    {"animation expand results", &createLock<animeExpandResultLock>},
    {"animation expand state", &createLock<animeExpandStateLock>},
    {"thread hand-off", nullptr},
    {"thread start", nullptr},
    {"achievement service", &createLock<achievementServiceLock>},
    {"task queue", &createLock<taskRegistryLock>},
};

struct StartupTable {
    const char* name;
    void (*fill)();
    void (*clear)();
};

enum StartupTableId { LEADERBOARD_NAMES, BATTLE_HUD_PATHS, SCREEN_TEXTS, COMMAND_LISTS };

const StartupTable STARTUP_TABLES[] = {
    {"leaderboard names", &fillLeaderboardNames, &clearLeaderboardNames},
    {"battle-HUD paths", &fillBattleHudPaths, &clearBattleHudPaths},
    {"screen texts", &fillCharacterScreenTexts, &clearCharacterScreenTexts},
    {"command lists and captions", &fillCommandListTables, &clearCommandListTables},
};

// One run of the order: pools or locks first..last (1-based, inclusive), a table, or the check
// of the random generators.
struct StartupStep {
    enum Kind { POOLS, LOCKS, TABLE, RANDOMS } kind;
    int first = 0;
    int last = 0;
};

constexpr StartupStep poolRun(int first, int last) {
    return {StartupStep::POOLS, first, last};
}
constexpr StartupStep lockRun(int first, int last) {
    return {StartupStep::LOCKS, first, last};
}
constexpr StartupStep tableStep(StartupTableId id) {
    return {StartupStep::TABLE, id, id};
}

// The order of the whole start-up. The globals between these steps (references, strings, lists
// and fixed record arrays) start all zero by constant initialisation and need no step.
constexpr StartupStep STARTUP_STEPS[] = {
    tableStep(LEADERBOARD_NAMES),
    poolRun(1, 1),
    tableStep(BATTLE_HUD_PATHS),
    poolRun(2, 10),
    lockRun(1, 2),
    tableStep(SCREEN_TEXTS),
    lockRun(3, 3),
    tableStep(COMMAND_LISTS),
    lockRun(4, 5),
    poolRun(11, 15),
    lockRun(6, 6),
    poolRun(16, 16),
    lockRun(7, 7),
    poolRun(17, 17),
    lockRun(8, 9),
    poolRun(18, 18),
    lockRun(10, 12),
    {StartupStep::RANDOMS},
    poolRun(19, 22),
    lockRun(13, 13),
    poolRun(23, 23),
    lockRun(14, 14),
    poolRun(24, 38),
    lockRun(15, 22),
    poolRun(39, 39),
};

bool startupDone = false;

void releasePoolAtExit(void* pool) {
    static_cast<RMemPool*>(pool)->release();
}

void clearTableAtExit(void* table) {
    static_cast<const StartupTable*>(table)->clear();
}

// Each pool is constructed if it was not yet and moved to the ring's end, so the ring holds the
// pools in this order whatever touched one of them before. Its teardown releases whatever chunks
// it still has (the application has released every pool at shutdown already).
void createPools(int first, int last) {
    for (int order = first; order <= last; ++order) {
        const StartupPool& row = STARTUP_POOLS[order - 1];
        RMemPool& pool = row.pool();
        pool.moveToRingEnd();
        std::string name = std::string("pool ") + row.className;
        recordCall(name.c_str());
        registerExitTeardown(std::move(name), &releasePoolAtExit, &pool);
    }
}

// Locks register no teardown: they outlive every thread, so they go only with the process.
void createLocks(int first, int last) {
    for (int order = first; order <= last; ++order) {
        const StartupLock& row = STARTUP_LOCKS[order - 1];
        if (!row.create)
            continue;
        row.create();
        recordCall((std::string("lock ") + row.name).c_str());
    }
}

void fillTable(int id) {
    const StartupTable& row = STARTUP_TABLES[id];
    std::string name = std::string("table ") + row.name;
    recordCall(name.c_str());
    row.fill();
    registerExitTeardown(std::move(name), &clearTableAtExit, const_cast<StartupTable*>(&row));
}

bool atStartState(const RRandomXor32& generator) {
    std::uint32_t w = 0, x = 0, y = 0, z = 0;
    generator.getState(w, x, y, z);
    return w == 1 && x == RANDOM_SEED_X && y == RANDOM_SEED_Y && z == RANDOM_SEED_Z;
}

} // namespace

std::span<const StartupPool> startupPools() {
    return STARTUP_POOLS;
}

std::span<const StartupLock> startupLocks() {
    return STARTUP_LOCKS;
}

bool globalRandomsAtStartState() {
    return atStartState(firstGlobalRandom()) && atStartState(secondGlobalRandom());
}

bool runStartupInitialisers() {
    if (startupDone)
        return true;
    startupDone = true;
    bool randomsFresh = true;
    for (const StartupStep& step : STARTUP_STEPS) {
        switch (step.kind) {
        case StartupStep::POOLS:
            createPools(step.first, step.last);
            break;
        case StartupStep::LOCKS:
            createLocks(step.first, step.last);
            break;
        case StartupStep::TABLE:
            fillTable(step.first);
            break;
        case StartupStep::RANDOMS:
            // Both generators are constant-initialised to the seeded state, so seeding them
            // again would hide a draw made before start-up; the check reports it instead.
            randomsFresh = globalRandomsAtStartState();
            recordCall("random generators");
            break;
        }
    }
    if (!randomsFresh)
        std::fputs("morvane: a global random generator was drawn from before start-up\n", stderr);
    return randomsFresh;
}
