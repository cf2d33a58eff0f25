/*
 * Keeps one table that ties a pooled class to the function returning its pool, its block size and
 * the number of blocks in a chunk. configureObjectPools walks the table from top to bottom and
 * hands each row with a pool to that pool's init. The table stores functions rather than pools, so
 * a pool is first asked for when its row is reached. objectPoolConfigs gives out the same rows for
 * reading.
 */
#include "game/app/object_pools.h"

#include <algorithm>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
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
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/render_target_node.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/world_node.h"
#include "game/battle/battle_object_pool.h"
#include "game/ui/anime_layer.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/composite_layer.h"
#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_pools.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

namespace {

// The memory-block pool serves all three kinds of block.
constexpr std::size_t MEM_BLOCK_SIZE =
    std::max({sizeof(RMemBlock_heap), sizeof(RMemBlock_ref), sizeof(RMemBlock_unsafe)});

// Classes still to come (bone models and the "LRaniLayer" row, whose class nothing builds yet)
// bring their pools with them; their rows keep their place in the order.
const ObjectPoolConfig POOLS[] = {
    {"RWeakPtrSharedData", 1024, &RWeakPtrSharedData::pool, sizeof(RWeakPtrSharedData)},
    {"RMemBlock", 2048, &RMemBlock::pool, MEM_BLOCK_SIZE},
    {"RTexture", 3072, &RTexture::pool, sizeof(RTexture)},
    {"RMesh", 2048, &RMesh::pool, sizeof(RMesh)},
    {"RFog", 8, &RFog::pool, sizeof(RFog)},
    {"RMaterial", 128, &RMaterial::pool, sizeof(RMaterial)},
    {"RShader", 64, &RShader::pool, sizeof(RShader)},
    {"RNode", 640, &RNode::pool, sizeof(RNode)},
    {"RWorldNode", 4, &RWorldNode::pool, sizeof(RWorldNode)},
    {"RCameraNode", 16, &RCameraNode::pool, sizeof(RCameraNode)},
    {"RMeshNode", 640, &RMeshNode::pool, sizeof(RMeshNode)},
    {"RBoneMdlNode", 64, nullptr, 0},
    {"RBoneShadowNode", 64, nullptr, 0},
    {"RBoneMdlRenderNode", 192, nullptr, 0},
    {"RParticleEmitterNode", 2048, &RParticleEmitterNode::pool, sizeof(RParticleEmitterNode)},
    {"RSceneNode", 384, &RSceneNode::pool, sizeof(RSceneNode)},
    {"RModelNode", 256, &RModelNode::pool, sizeof(RModelNode)},
    {"RRenderTargetNode", 32, &RRenderTargetNode::pool, sizeof(RRenderTargetNode)},
    {"RSprite", 3584, &RSprite::pool, sizeof(RSprite)},
    {"RRenderTargetSprite", 32, &RRenderTargetSprite::pool, sizeof(RRenderTargetSprite)},
    {"RTextureServer", 512, &RTextureServer::pool, sizeof(RTextureServer)},
    {"RSoundData", 1024, &RSoundData::pool, sizeof(RSoundData)},
    {"LAnimeSprite", 384, &animeSpritePool, sizeof(LAnimeSprite)},
    {"LCompositeLayer", 256, &compositeLayerPool, sizeof(LCompositeLayer)},
    {"LImageLayer", 256, &imageLayerPool, sizeof(LImageLayer)},
    {"LTextLayer", 512, &textLayerPool, sizeof(LTextLayer)},
    {"LAnimeLayer", 512, &animeLayerPool, sizeof(LAnimeLayer)},
    {"LAnimeTextLayer", 256, &animeTextLayerPool, sizeof(LAnimeTextLayer)},
    {"LFrameLayer", 128, &frameLayerPool, sizeof(LFrameLayer)},
    {"LSsLayer", 128, &ssLayerPool, sizeof(LSsLayer)},
    {"LRaniLayer", 64, nullptr, 0},
    // Every battle object, whatever its class, takes one block of this size.
    {"LObject", 1024, &battleObjectPool, BATTLE_OBJECT_BLOCK_SIZE},
};

} // namespace

// The span covers the rows without a pool too, so a caller has to test a row's pool for null
// before calling it. The table has static storage, so the span stays valid for the whole run.
std::span<const ObjectPoolConfig> objectPoolConfigs() {
    return POOLS;
}

bool configureObjectPools() {
    bool allCarved = true;
    for (const ObjectPoolConfig& config : POOLS) {
        // A null function can't be called, and such a row has block size 0. Skipping it leaves the
        // result as it was.
        if (!config.pool)
            continue;
        // The &= runs init for every remaining pool even after one has failed; a short-circuiting
        // && would leave the later pools unconfigured. If the RTexture row failed, RMesh and the
        // rows after it would still be set up.
        allCarved &= config.pool().init(config.name, RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                        config.blockSize, config.blocksPerChunk);
    }
    // A false result says that at least one init failed, not which one, and the pools already set
    // up are left as they are.
    return allCarved;
}
