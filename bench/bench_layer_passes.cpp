// The layer list's two passes over 500 and 2000 layers. BM_UpdateAllLayers: the logic step's
// pass with its pointer pass, no layer or ten layers interactive, in the full form (the list
// copied and sorted every step) and the skipped form (no copy or sort while no layer is
// interactive); the pointer is not held. BM_AdvanceAllLayers: the frame's pass with the
// references the pass holds on each called layer, and without them (the walk alone, which a
// layer released inside its call would break). Layers do nothing in their calls, so the time is
// the passes' own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/ui/behavior_passes.h"
#include "game/ui/layer.h"

namespace {

class IdleLayer final : public LLayer {
public:
    IdleLayer(std::uint16_t group, std::int32_t priority) : LLayer(group, priority) {}
    void update() override { ++calls; }
    void advance(float) override { ++calls; }
    std::uint64_t calls = 0;
};

// The layers on the list for one benchmark run, in the mix of groups and priorities a screen has;
// the first `interactive` of them take part in the pointer pass.
class LayerSet {
public:
    LayerSet(int count, int interactive) {
        resetLayerList();
        for (int i = 0; i < count; ++i) {
            RRef<IdleLayer> layer(new IdleLayer(static_cast<std::uint16_t>(i % 3), (i * 37) % 512));
            if (i < interactive) {
                layer->setInteractive(true);
                layer->setHitRect(i * 10, 0, 64, 32);
            }
            m_layers.push_back(layer);
        }
    }
    ~LayerSet() {
        m_layers.clear();
        resetLayerList();
    }

private:
    std::vector<RRef<IdleLayer>> m_layers;
};

// Arguments: layers, interactive layers, form (0 full, 1 skipped).
void BM_UpdateAllLayers(benchmark::State& state) {
    const LayerSet layers(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    setPointerPassForm(state.range(2) == 0 ? PointerPassForm::FULL
                                           : PointerPassForm::SKIP_WITHOUT_INTERACTIVE);
    for (auto _ : state)
        updateAllLayers();
    state.SetLabel(state.range(2) == 0 ? "full" : "skipped");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateAllLayers)
    ->ArgNames({"layers", "interactive", "form"})
    ->ArgsProduct({{500, 2000}, {0, 10}, {0, 1}});

// Arguments: layers, references (1 held, 0 none).
void BM_AdvanceAllLayers(benchmark::State& state) {
    const LayerSet layers(static_cast<int>(state.range(0)), 0);
    setLayerPassReferences(state.range(1) != 0);
    for (auto _ : state)
        advanceAllLayers(1.0f);
    setLayerPassReferences(true);
    state.SetLabel(state.range(1) != 0 ? "references" : "no references");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceAllLayers)
    ->ArgNames({"layers", "references"})
    ->ArgsProduct({{500, 2000}, {1, 0}});

} // namespace
