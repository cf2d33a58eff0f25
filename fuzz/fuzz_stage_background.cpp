// Fuzz target: arbitrary bytes as a stage's scene file, read through the file thread by the
// stage background manager both as an ".rscn" archive and as a binary scene index, with the
// rest of the input as the stage animation document beside it; the document also goes to
// createSceneAnime directly. The input's first four bytes give the scene file's length.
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
#include "tests/render/gl_recorder.h"

namespace {

constexpr std::size_t FUZZ_STAGE_MAX_BYTES = 1 << 18;
constexpr int FUZZ_STAGE_POLL_LIMIT = 20000;

class FuzzStageAnime : public LNodeBehavior {
public:
    using LNodeBehavior::LNodeBehavior;
    bool update() override { return true; }
};

LNodeBehavior* makeFuzzStageAnime(const RRef<RNode>& scene, const RVariant& document) {
    // The maker reads what a real behaviour would start from.
    (void)document.get(u"@fileType").stringView();
    return new FuzzStageAnime(scene);
}

void ensureStageGraphicsState() {
    static RGraphicsSystem* graphics = [] {
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 256, true));
        auto* g = new RGraphicsSystem;
        g->shaderRegistry().build();
        registerModelReaders(builtInModelReaders());
        setSceneNodeAnimeMaker(&makeFuzzStageAnime);
        return g;
    }();
    static GlRecorder* recorder = new GlRecorder;
    recorder->clear();
    (void)graphics;
}

void fuzzStageLoad(BGStageManager& stage, const char16_t* path) {
    stage.load(path);
    for (int i = 0; i < FUZZ_STAGE_POLL_LIMIT && stage.hasBuffer(); ++i) {
        stage.poll();
        if (stage.hasBuffer())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (stage.hasBuffer())
        __builtin_trap(); // a read that never ends
    stage.setNodeFlags(3);
    stage.setColor(0.5f, 0.5f, 0.5f, 1.0f);
    stage.setVisible(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& root = ensureFuzzFileSystem("fuzz_stage_background");
    ensureStageGraphicsState();
    if (size > FUZZ_STAGE_MAX_BYTES)
        return 0;
    const std::size_t sceneSize = fuzzFirstPartSize(data, size);
    const std::uint8_t* scene = size >= 4 ? data + 4 : data;
    const std::uint8_t* anime = scene + sceneSize;
    const std::size_t animeSize = size >= 4 ? size - 4 - sceneSize : 0;
    writeFuzzHostFile(root / "stage.rscn", scene, sceneSize);
    writeFuzzHostFile(root / "stage.idx", scene, sceneSize);
    writeFuzzHostFile(root / "stage.anime.json", anime, animeSize);
    {
        RRef<BGStageManager> stage(new BGStageManager);
        if (stage) {
            fuzzStageLoad(*stage, u"/stage.rscn");
            fuzzStageLoad(*stage, u"/stage.idx");
            stage->unload();
        }
        const RRef<RMemBlock> block = fuzzInputBlock(anime, animeSize, 4);
        if (block) {
            const RVariant document = parseValueDocument(block);
            const RRef<RNode> node(new RSceneNode);
            (void)createSceneAnime(node, document);
        }
        deleteAllNodeBehaviors();
    }
    releaseAllUnusedTextures();
    return 0;
}
