// Fuzz target: arbitrary bytes as a stage's scene file, read through the file thread by the
// stage background manager both as an ".rscn" archive, with the rest of the input as the stage
// animation document beside it, and as a binary scene index; the document also goes to
// createSceneAnime directly, and the scene-node animation it makes plays 200 steps on a small
// scene of named models and nodes. The input's first four bytes give the scene file's length.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "engine/core/mem_block.h"
#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/scene_node.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_heaps.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/scene_anime_behavior.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/node_behaviors.h"
#include "game/ui/scene_node_anime.h"
#include "tests/support/anime_scene.h"
#include "tests/render/gl_recorder.h"

namespace {

constexpr std::size_t FUZZ_STAGE_MAX_BYTES = 1 << 18;
// A read that has not ended by then never will.
constexpr std::chrono::seconds FUZZ_STAGE_READ_LIMIT{5};

constexpr int FUZZ_ANIME_STEPS = 200;

void ensureStageGraphicsState() {
    static RGraphicsSystem* graphics = [] {
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 256, true));
        auto* g = new RGraphicsSystem;
        g->shaderRegistry().build();
        registerModelReaders(builtInModelReaders());
        setSceneNodeAnimeMaker(&makeSceneNodeAnime);
        return g;
    }();
    static GlRecorder* recorder = new GlRecorder;
    recorder->clear();
    (void)graphics;
}

// The read runs on the file thread, which shares the one core of a pinned run: the wait yields
// to it rather than sleeping, since a sleep takes far longer than the read of a small file.
void fuzzStageLoad(BGStageManager& stage, const char16_t* path) {
    stage.load(path);
    const auto deadline = std::chrono::steady_clock::now() + FUZZ_STAGE_READ_LIMIT;
    while (stage.hasBuffer()) {
        stage.poll();
        if (!stage.hasBuffer())
            break;
        if (std::chrono::steady_clock::now() > deadline)
            __builtin_trap(); // a read that never ends
        std::this_thread::yield();
    }
    stage.setNodeFlags(3);
    stage.setColor(0.5f, 0.5f, 0.5f, 1.0f);
    stage.setVisible(true);
}

// The scene file is read both as an archive and as a scene index, by its two names: "index.idx"
// is a hard link to "stage.rscn", so every input writes the scene file once. Only an archive's
// scene gets the animation document's behaviours, so the index goes by a name with no document
// beside it, and the manager does not read and parse the same document twice.
struct StageFiles {
    FuzzHostFile scene;
    FuzzHostFile anime;
};

StageFiles& ensureStageFiles() {
    static StageFiles* files = [] {
        const std::filesystem::path& root = ensureFuzzFileSystem("fuzz_stage_background");
        auto* made = new StageFiles{FuzzHostFile(root / "stage.rscn"),
                                    FuzzHostFile(root / "stage.anime.json")};
        std::error_code failed;
        std::filesystem::create_hard_link(root / "stage.rscn", root / "index.idx", failed);
        if (failed)
            __builtin_trap();
        return made;
    }();
    return *files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StageFiles& files = ensureStageFiles();
    ensureStageGraphicsState();
    if (size > FUZZ_STAGE_MAX_BYTES)
        return 0;
    const std::size_t sceneSize = fuzzFirstPartSize(data, size);
    const std::uint8_t* scene = size >= 4 ? data + 4 : data;
    const std::uint8_t* anime = scene + sceneSize;
    const std::size_t animeSize = size >= 4 ? size - 4 - sceneSize : 0;
    files.scene.replace(scene, sceneSize);
    files.anime.replace(anime, animeSize);
    {
        RRef<BGStageManager> stage(new BGStageManager);
        if (stage) {
            fuzzStageLoad(*stage, u"/stage.rscn");
            fuzzStageLoad(*stage, u"/index.idx");
            stage->unload();
        }
        const RRef<RMemBlock> block = fuzzInputBlock(anime, animeSize, 4);
        if (block) {
            const RVariant document = parseValueDocument(block);
            const RRef<RNode> node(new RSceneNode);
            (void)createSceneAnime(node, document);
            // Names the documents may use: "model0" .. "model2" and "plain0", "plain1".
            AnimeScene scene = makeAnimeScene(3, 2, 2);
            linkNodeBehavior(LNodeBehavior_sceneNodeAnime::create(scene.scene, document));
            for (int step = 0; step < FUZZ_ANIME_STEPS; ++step)
                updateNodeBehaviors();
            releaseNodeTree(scene.scene);
            updateNodeBehaviors();
        }
        deleteAllNodeBehaviors();
    }
    releaseAllUnusedTextures();
    return 0;
}
