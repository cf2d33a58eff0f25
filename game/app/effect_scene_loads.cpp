// The effect-scene loads the effect loader starts: each ended read becomes the entry's scene,
// built from an archive's exchange scene or from a binary scene index.
#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/core/mem_block.h"
#include "engine/render/texture.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/scene_index_reader.h"
#include "engine/scene/scene_node.h"
#include "game/app/game_app.h"
#include "game/battle/effect_loader.h"

namespace {

constexpr int FIRST_EFFECT_ENTRY = 1;
// The scene document inside an archived effect.
constexpr const char16_t* EFFECT_SCENE_DOCUMENT = u"/index.rxscene";
// The update group of archived effect scenes.
constexpr std::uint32_t EFFECT_SCENE_UPDATE_GROUP = 0x200;
constexpr bool EFFECT_TEXTURE_MIPMAPS = true;

// The scene document inside the archive, its nodes in the effect update group.
RRef<RNode> loadArchivedEffectScene(const RRef<RMemBlock>& archive) {
    RRef<RNode> scene = loadScene(EFFECT_SCENE_DOCUMENT, TEXTURE_FORMAT_INDEX_OWN, true,
                                  FILE_MODE_READ_DATA, archive, 0, 0);
    if (scene)
        scene->setUpdateGroupMask(EFFECT_SCENE_UPDATE_GROUP);
    return scene;
}

// Every group of the scene index in block under root; a group that fails stays partly built
// and the others are built all the same.
void buildEffectSceneIndex(const RRef<RNode>& root, const RRef<RMemBlock>& block) {
    SceneIndexReader reader;
    if (reader.init(block)) {
        for (std::uint32_t group = 0; group < reader.groupCount(); ++group)
            reader.buildGroupNodes(root, group, EFFECT_TEXTURE_MIPMAPS);
    }
    reader.clear();
}

// The entry's scene from its loaded bytes. The scene gets a block that holds the raw buffer
// (not a bare view of its bytes), so whatever it keeps of them stays valid after the entry
// lets the buffer go.
void buildEffectScene(EffectLoader::Entry& entry, std::uint32_t loadedSize) {
    const RRef<RMemBlock> bytes = RMemBlock_ref::create(entry.rawBuffer, 0, loadedSize);
    RRef<RNode> scene(new RSceneNode);
    entry.scene = scene;
    if (!bytes)
        return;
    if (entry.fromArchive)
        entry.scene = loadArchivedEffectScene(bytes);
    else if (scene)
        buildEffectSceneIndex(scene, bytes);
}

} // namespace

// An error is handed out once: the entry keeps no scene and its code is cleared, so a mode that
// polls until the loads are done goes on after it has seen the failure.
bool GameApp::pollEffectSceneLoads(std::int32_t* error) {
    if (!m_effectLoader)
        return true;
    for (int i = FIRST_EFFECT_ENTRY; i < EffectLoader::ENTRY_COUNT; ++i) {
        EffectLoader::Entry& entry = m_effectLoader->entry(i);
        if (AsyncFileRequest* request = entry.pendingRequest) {
            const std::int32_t state = request->state();
            if (state != AsyncFileRequest::STATE_FINISHED &&
                state != AsyncFileRequest::STATE_FAILED)
                return false;
            const bool loaded = state == AsyncFileRequest::STATE_FINISHED;
            const std::uint32_t loadedSize = request->loadedSize();
            entry.errorCode = request->errorCode();
            request->file().close();
            AsyncFileRequest::destroy(request);
            entry.pendingRequest = nullptr;
            if (loaded)
                buildEffectScene(entry, loadedSize);
            entry.rawBuffer.reset();
        }
        if (error && entry.errorCode != 0) {
            *error = entry.errorCode;
            entry.errorCode = 0;
            return false;
        }
    }
    return true;
}

void GameApp::releaseEffectLoads() {
    recordCall("GameApp::releaseEffectLoads");
    if (!m_effectLoader)
        return;
    for (int i = FIRST_EFFECT_ENTRY; i < EffectLoader::ENTRY_COUNT; ++i) {
        EffectLoader::Entry& entry = m_effectLoader->entry(i);
        AsyncFileRequest::destroy(entry.pendingRequest);
        entry.pendingRequest = nullptr;
        entry.rawBuffer.reset();
        if (entry.scene) {
            entry.scene->detachTree();
            entry.scene.reset();
        }
        entry.errorCode = 0;
    }
}
