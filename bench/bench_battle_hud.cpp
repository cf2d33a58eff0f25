// The battle HUD's two tasks, upper then lower, with the layer-behaviour and layer passes of the
// same logic step (time per iteration in microseconds is the HUD's cost of a step, against the
// 16.683 ms step). BM_BattleHudQuietFight: both sides' values held, so a step costs the setters'
// comparisons. BM_BattleHudBusyStep: every step both sides' HP, limit, the three gauges and the
// hit counter change and a technique bit is set, so every bar is cropped, the limit bars are
// recomputed with their flash, the combo counter refreshes with its burst and a label restarts.
// The tasks read a scripted feed; the part animations are the generated ones; the render groups
// have no screen, so sprites are dressed but registered nowhere.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/bench_heaps.h"
#include "engine/render/graphics_system.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/hud_feed.h"
#include "game/ui/layer.h"
#include "game/ui/ss_layer.h"
#include "tools/content/part_anime_content.h"

namespace {

class BenchHudFeed final : public HudFeed {
public:
    HudSideRecord records[2];
    bool battleRunning() const override { return true; }
    std::int32_t battleStep() const override { return 13; }
    std::int32_t roundTimer() const override { return timer; }
    bool sideRecord(std::int32_t side, HudSideRecord& record) const override {
        record = records[side];
        return true;
    }
    std::uint32_t activeHandle(std::int32_t side) const override { return 0x100u + side; }
    std::uint32_t otherHandle(std::int32_t side) const override { return 0x200u + side; }
    std::int32_t fighterAction(std::uint32_t) const override { return 1; }
    std::int32_t playType() const override { return 3; }
    bool subModeStacked() const override { return false; }
    std::int32_t roundsToWin() const override { return 2; }
    RRef<LAnimeData> uiSheet(std::int32_t) const override { return nullptr; }
    RRef<RNode> loadScene(std::u16string_view, float, float) const override { return nullptr; }
    void log(const std::string&) const override {}
    std::int32_t timer = 4320;
};

RRef<RMemBlock> generatedEntry(std::int32_t tableIndex) {
    const PartAnimeManifest* manifest = partAnimeManifest(tableIndex);
    return manifest ? makePartAnimeFile(*manifest) : nullptr;
}

class HudBench {
public:
    HudBench() : m_heaps(64 << 20, 16 << 20) {
        resetLayerList();
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->initResources(nullptr);
        m_previousSource = setSsDataSource(&generatedEntry);
        for (HudSideRecord& r : feed.records) {
            r.hp = r.hpLimit = r.hpMax = 10000;
            r.gauge[0] = 1500;
            r.gaugeMax[0] = 3000;
            r.gauge[1] = 2500;
            r.gaugeMax[1] = 4000;
            r.gauge[2] = 40;
            r.gaugeMax[2] = 100;
        }
        setHudFeed(&feed);
        upper = std::make_unique<LBgTask_gaugeUpper>();
        lower = std::make_unique<LBgTask_gaugeBottom>();
        upper->setVisible(true);
        lower->setVisible(true);
        for (int i = 0; i < 300; ++i)
            step();
    }
    ~HudBench() {
        upper.reset();
        lower.reset();
        deleteAllLayerBehaviors();
        setHudFeed(nullptr);
        setSsDataSource(m_previousSource);
        resetLayerList();
        m_graphics->releaseResources();
    }
    void step() {
        upper->update();
        lower->update();
        updateLayerBehaviors();
        updateAllLayers();
    }

    BenchHudFeed feed;
    std::unique_ptr<LBgTask_gaugeUpper> upper;
    std::unique_ptr<LBgTask_gaugeBottom> lower;

private:
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    SsDataSource m_previousSource = nullptr;
};

void BM_BattleHudQuietFight(benchmark::State& state) {
    HudBench bench;
    for (auto _ : state)
        bench.step();
}
BENCHMARK(BM_BattleHudQuietFight)->Unit(benchmark::kMicrosecond);

void BM_BattleHudBusyStep(benchmark::State& state) {
    HudBench bench;
    std::int16_t n = 0;
    for (auto _ : state) {
        n = static_cast<std::int16_t>((n + 1) % 40);
        for (HudSideRecord& r : bench.feed.records) {
            r.hp = static_cast<std::int16_t>(9000 - 100 * n);
            r.hpLimit = static_cast<std::int16_t>(9500 - 100 * n);
            r.gauge[0] = static_cast<std::int16_t>(60 * n);
            r.gauge[1] = static_cast<std::int16_t>(90 * n);
            r.gauge[2] = static_cast<std::int16_t>(2 * n + 1);
            r.hitCount = static_cast<std::int16_t>(2 + n);
            r.techniqueBits[0] = static_cast<std::uint8_t>(4u << (n % 6));
        }
        bench.feed.timer = 4320 - 72 * n;
        bench.step();
    }
}
BENCHMARK(BM_BattleHudBusyStep)->Unit(benchmark::kMicrosecond);

} // namespace
