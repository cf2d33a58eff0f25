// The behaviour passes. BM_LayerBehaviorPass: the logic step's layer-behaviour pass over 1000
// blink behaviours (they never finish) on 500 layers, two a layer. BM_SceneNodeAnime: one stage
// scene with 50 animated model nodes of 10 mesh nodes each, every node with looping linear UV,
// transform and colour tracks of 60 frames, through the scene-node animation's update (the
// node-behaviour pass with that one behaviour). Both report the time of one step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/value_document.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/layer.h"
#include "game/ui/layer_behaviors.h"
#include "game/ui/scene_node_anime.h"
#include "tests/support/anime_scene.h"

namespace {

class PlainLayer final : public LLayer {
public:
    PlainLayer() : LLayer(0, 0) {}
};

void BM_LayerBehaviorPass(benchmark::State& state) {
    BenchHeaps heaps(64 << 20, 16 << 20);
    {
        resetLayerList();
        std::vector<RRef<LLayer>> layers;
        for (int i = 0; i < 500; ++i) {
            layers.emplace_back(new PlainLayer);
            for (int k = 0; k < 2; ++k)
                linkLayerBehavior(
                    new LLayerBehavior_blinkAlpha(layers.back().get(), 20 + k * 7, 0.0f, 1.0f));
        }
        for (auto _ : state)
            updateLayerBehaviors();
        state.SetItemsProcessed(state.iterations() * layerBehaviorCount());
        deleteAllLayerBehaviors();
        layers.clear();
        resetLayerList();
    }
}
BENCHMARK(BM_LayerBehaviorPass)->Unit(benchmark::kMicrosecond);

std::string frames(float scale, float offset) {
    std::string out = "[";
    for (int f = 0; f < 60; ++f)
        out += (f ? "," : "") + std::to_string(offset + scale * static_cast<float>(f));
    return out + "]";
}

RVariant stageDefinition(int models) {
    std::string text = R"({"@fileType": "SceneAnimeDef", "@version": 100, "animeDefList": [)";
    for (int m = 0; m < models; ++m) {
        text += (m ? "," : "") + std::string(R"({"nodeName": "model)") + std::to_string(m) +
                R"(", "frameCount": 60, "bLoop": true, "animeSpeed": 1,
            "uvAnime": {"interpolation": "LINEAR", "u": )" + frames(0.01f, 0.0f) +
                R"(, "v": )" + frames(0.02f, 0.0f) + R"(, "rotate": )" + frames(3.0f, 0.0f) + R"(},
            "srtAnime": {"interpolation": "LINEAR", "x": )" + frames(0.1f, 0.0f) +
                R"(, "ry": )" + frames(0.05f, 0.0f) + R"(},
            "colorAnime": {"blendMode": ["ALPHA", "ADD"], "r": )" + frames(0.01f, 0.2f) +
                R"(, "a": )" + frames(0.01f, 0.3f) + "}}";
    }
    text += "]}";
    const RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(text.size()), 4, 0);
    std::memcpy(block->data(), text.data(), text.size());
    return parseValueDocument(block);
}

void BM_SceneNodeAnime(benchmark::State& state) {
    BenchHeaps heaps(64 << 20, 16 << 20);
    {
        AnimeScene scene = makeAnimeScene(50, 10, 0);
        linkNodeBehavior(LNodeBehavior_sceneNodeAnime::create(scene.scene, stageDefinition(50)));
        for (auto _ : state)
            updateNodeBehaviors();
        state.SetItemsProcessed(state.iterations() * 50);
        deleteAllNodeBehaviors();
        releaseNodeTree(scene.scene);
    }
}
BENCHMARK(BM_SceneNodeAnime)->Unit(benchmark::kMicrosecond);

} // namespace
