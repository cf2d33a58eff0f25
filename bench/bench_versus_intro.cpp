// One update's text placing of the versus intro: the 14 of its 16 texts that it places (per
// side the name, comment and win rate, four counts and four levels; the two spare name-layer
// texts are never placed) put on the placeholder parts of the generator's two
// information plates, showing the frame where every placeholder is drawn. Each text shows its
// part when needed, looks the part up, is laid out, takes the part's position, scale, colour and
// priority and hides the part again, as the screen does every step. BM_VersusIntroTextsBySprite
// looks each part up with createPartSpriteInCurrent (a sprite made, dressed and released),
// BM_VersusIntroTextsByPlacement with the layer's placement query (no sprite). Time per
// iteration in microseconds is one update's placing. One thread; the layers' render group has no
// screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/render/graphics_system.h"
#include "game/screens/result_gauges.h"
#include "game/screens/result_records.h"
#include "game/screens/select_chara_grid.h"
#include "game/screens/select_panel.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/ss_layer.h"
#include "tools/content/result_screen_content.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/versus_intro_content.h"
#include "tools/writers/ss_data_writer.h"

namespace {

constexpr std::uint16_t INTRO_NO_SCREEN_GROUP = 9;

struct IntroText {
    int side;
    std::string_view placeholder;
    bool shown; // level, count and win-rate placeholders are shown before the look-up
};
constexpr IntroText INTRO_TEXTS[] = {
    {0, "username_pos", false},   {0, "comment_pos", false},    {0, "syouritsu", true},
    {1, "username_pos", false},   {1, "comment_pos", false},    {1, "syouritsu", true},
    {0, "battle_1", true},        {0, "battle", true},          {1, "battle_1", true},
    {1, "battle", true},          {0, "mainchrara_lv_0", true}, {0, "subchrara_lv_0", true},
    {1, "mainchrara_lv_0", true}, {1, "subchrara_lv_0", true},
};
constexpr int INTRO_TEXT_COUNT = 14;

class IntroTextBench {
public:
    explicit IntroTextBench(benchmark::State& state) : m_heaps(64 << 20, 16 << 20) {
        resetLayerList();
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->initResources(nullptr);
        const RRef<RMemBlock> file = ss_writer::writeSsData(versusIntroFile()).bytes;
        for (int side = 0; side < 2; ++side) {
            RRef<LSsLayer> plate(new LSsLayer(INTRO_NO_SCREEN_GROUP, 144, nullptr, file));
            if (!plate || plate->isInvalid()) {
                state.SkipWithError("the plate did not bind the file");
                return;
            }
            plate->setDrawOffset(640, 360);
            plate->showFrame(side == 0 ? 4 : 12, VS_PLACEHOLDER_FIRST_FRAME + 2);
            m_plates.push_back(plate);
        }
        for (int i = 0; i < INTRO_TEXT_COUNT; ++i)
            m_texts.emplace_back(new LAnimeTextLayer(INTRO_NO_SCREEN_GROUP, 132, nullptr));
    }
    ~IntroTextBench() {
        m_texts.clear();
        m_plates.clear();
        resetLayerList();
        m_graphics->releaseResources();
    }

    // One update's placing; answers how many texts found their part.
    template <class Query> int place(Query query) {
        int found = 0;
        for (int i = 0; i < INTRO_TEXT_COUNT; ++i) {
            const IntroText& t = INTRO_TEXTS[i];
            LSsLayer& plate = *m_plates[t.side];
            LAnimeTextLayer& text = *m_texts[i];
            if (t.shown)
                plate.setPartVisible(t.placeholder, 1);
            const std::optional<LSsLayer::PartPlacement> part =
                query(plate, t.placeholder, static_cast<std::int32_t>(plate.currentFrame()));
            if (!part) {
                text.setVisible(false);
                continue;
            }
            text.rebuildGlyphs();
            text.setPosition(part->x - text.measuredWidth() / 2,
                             part->y - text.measuredHeight() / 2);
            text.setScale(part->scaleX, part->scaleY);
            text.setColor(part->colour[0], part->colour[1], part->colour[2], part->colour[3]);
            if (part->priority != 511)
                text.setPriority(part->priority);
            text.setVisible(true);
            plate.setPartVisible(t.placeholder, 0);
            ++found;
        }
        return found;
    }

private:
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    std::vector<RRef<LSsLayer>> m_plates;
    std::vector<RRef<LAnimeTextLayer>> m_texts;
};

// The sprite's values, as the screen copied them before the query existed.
std::optional<LSsLayer::PartPlacement> bySprite(LSsLayer& plate, std::string_view name,
                                                std::int32_t frame) {
    const RRef<RSprite> sprite = plate.createPartSpriteInCurrent(name, frame);
    if (!sprite)
        return std::nullopt;
    LSsLayer::PartPlacement place;
    place.x = sprite->positionX();
    place.y = sprite->positionY();
    place.scaleX = sprite->scaleX();
    place.scaleY = sprite->scaleY();
    for (int k = 0; k < 4; ++k)
        place.colour[k] = sprite->vertexColor()[k];
    place.priority = sprite->priority();
    return place;
}

std::optional<LSsLayer::PartPlacement> byPlacement(LSsLayer& plate, std::string_view name,
                                                   std::int32_t frame) {
    return plate.partPlacementInCurrent(name, frame);
}

template <auto Query> void runIntroTexts(benchmark::State& state) {
    IntroTextBench bench(state);
    int found = 0;
    for (auto _ : state)
        found = bench.place(Query);
    if (found != INTRO_TEXT_COUNT)
        state.SkipWithError("a text did not find its placeholder");
    state.counters["texts"] = INTRO_TEXT_COUNT;
}

void BM_VersusIntroTextsBySprite(benchmark::State& state) {
    runIntroTexts<&bySprite>(state);
}
BENCHMARK(BM_VersusIntroTextsBySprite)->Unit(benchmark::kMicrosecond);

void BM_VersusIntroTextsByPlacement(benchmark::State& state) {
    runIntroTexts<&byPlacement>(state);
}
BENCHMARK(BM_VersusIntroTextsByPlacement)->Unit(benchmark::kMicrosecond);

} // namespace

// One second-page update of the result screen for both sides: animateExpGauges at a frame of
// the count, which looks up the 11 parts of a side (the three bars, the two level texts, the
// three point labels and the three counters) on the generator's result sheet, with the panel
// layers showing their loaded animations at frame 30; the count and the refresh run too, so
// the figure is a whole update's, and the two runs differ only in how a part is looked up.
// BM_ResultGaugesBySprite answers the host's query with createPartSpriteInCurrent,
// BM_ResultGaugesByPlacement with the placement query. Time per iteration in microseconds.
namespace {

constexpr std::int32_t RESULT_SHEET_LAYERS = 29;
constexpr std::int32_t RESULT_PAGE_FRAME = 30;
// The loaded animations of layers 8 .. 13 (side 0) and 18 .. 23 (side 1).
constexpr std::int32_t RESULT_PANEL_ANIMATIONS[2][6] = {{17, 23, 21, 22, 27, 28},
                                                        {18, 26, 24, 25, 29, 30}};

template <auto Query> class ResultGaugeBenchHost final : public ResultGaugeHost {
public:
    explicit ResultGaugeBenchHost(std::vector<RRef<LSsLayer>>& layers) : m_layers(layers) {}
    std::optional<LSsLayer::PartPlacement> partAt(std::int32_t layer,
                                                  std::string_view name) override {
        LSsLayer& sheet = *m_layers[std::size_t(layer)];
        ++lookups;
        return Query(sheet, name, static_cast<std::int32_t>(sheet.currentFrame()));
    }
    void setPartPriority(std::int32_t layer, std::string_view name,
                         std::int32_t priority) override {
        m_layers[std::size_t(layer)]->setPartPriority(name, priority);
    }
    void setEmblem(std::int32_t, RRef<RTexture>) override {}
    void playLevelUp(std::int32_t, float, float, bool) override {}
    RRef<LAnimeData> uiAnime(std::int32_t) override { return nullptr; }
    RRef<RTexture> picture(std::u16string_view) override { return nullptr; }

    int lookups = 0;

private:
    std::vector<RRef<LSsLayer>>& m_layers;
};

template <auto Query> void runResultGauges(benchmark::State& state) {
    BenchHeaps heaps(64 << 20, 16 << 20);
    resetLayerList();
    auto graphics = std::make_unique<RGraphicsSystem>();
    graphics->initResources(nullptr);
    {
        const RRef<RMemBlock> file = ss_writer::writeSsData(resultScreenManifest().file).bytes;
        std::vector<RRef<LSsLayer>> layers;
        for (int n = 0; n < RESULT_SHEET_LAYERS; ++n) {
            layers.emplace_back(new LSsLayer(INTRO_NO_SCREEN_GROUP, 109, nullptr, file));
            layers.back()->setDrawOffset(640, 360);
        }
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 6; ++k)
                layers[std::size_t(8 + 10 * side + k)]->showFrame(RESULT_PANEL_ANIMATIONS[side][k],
                                                                  RESULT_PAGE_FRAME);
        ResultSideRecord record;
        record.loadedFlag = 1;
        record.rankId = 4;
        record.pointsBefore = 5000;
        record.pointsAfter = 6200;
        record.mainExpAfter = 90000;
        record.partnerExpAfter = 40000;
        record.mainLevel = record.partnerLevel = 1;
        ResultGaugeBenchHost<Query> host(layers);
        ResultSideGauges gauges[2];
        for (int side = 0; side < 2; ++side)
            animateExpGauges(host, record, gauges[side], 0, side);
        std::int32_t frame = RESULT_COUNT_FIRST_FRAME;
        host.lookups = 0;
        int updates = 0;
        for (auto _ : state) {
            for (int side = 0; side < 2; ++side)
                animateExpGauges(host, record, gauges[side], frame, side);
            // The count ends after 60 frames; start it over so that every update refreshes.
            if (++frame == RESULT_COUNT_FIRST_FRAME + 59) {
                frame = RESULT_COUNT_FIRST_FRAME;
                const int counted = host.lookups;
                for (int side = 0; side < 2; ++side) {
                    gauges[side] = ResultSideGauges();
                    animateExpGauges(host, record, gauges[side], 0, side);
                }
                host.lookups = counted;
            }
            ++updates;
        }
        if (updates > 0 && host.lookups != 22 * updates)
            state.SkipWithError("an update did not look up its 22 parts");
        state.counters["lookups"] = 22;
    }
    resetLayerList();
    graphics->releaseResources();
}

void BM_ResultGaugesBySprite(benchmark::State& state) {
    runResultGauges<&bySprite>(state);
}
BENCHMARK(BM_ResultGaugesBySprite)->Unit(benchmark::kMicrosecond);

void BM_ResultGaugesByPlacement(benchmark::State& state) {
    runResultGauges<&byPlacement>(state);
}
BENCHMARK(BM_ResultGaugesByPlacement)->Unit(benchmark::kMicrosecond);

// One update's level digits of the arcade and online selects: placeLevelDigits for both
// portraits of both sides (8 placements: the ones and the tens of each), on the generator's
// select file with the four portraits on their variant-1 animations (the ones with the digit
// parts). BM_SelectLevelDigitsBySprite reads each place from a part sprite made and released,
// as the select's first form did; BM_SelectLevelDigitsByPlacement is the screens' own
// placeSelectLevelDigits over the placement query. Time per iteration in microseconds.
class LevelDigitBench final : public SelectPanelHost {
public:
    explicit LevelDigitBench(benchmark::State& state) : m_heaps(64 << 20, 16 << 20) {
        resetLayerList();
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->initResources(nullptr);
        const RRef<RMemBlock> file = ss_writer::writeSsData(characterSelectManifest().file).bytes;
        const SelectGridCell& cell = SELECT_GRID_TEMPLATE[0][1];
        for (int side = 0; side < 2; ++side) {
            createSelectPanelSide(m_panels[side]);
            m_panels[side].profileShown = 1;
            for (int which = 0; which < 2; ++which) {
                RRef<LSsLayer> portrait(new LSsLayer(INTRO_NO_SCREEN_GROUP, 148, nullptr, file));
                if (!portrait || portrait->isInvalid()) {
                    state.SkipWithError("the portrait did not bind the file");
                    return;
                }
                portrait->setDrawOffset(640, 360);
                const int k = 2 + side;
                portrait->showFrame(which == 0 ? cell.mainPortraits[k] : cell.partnerPortraits[k],
                                    10);
                portrait->update();
                m_portraits[side][which] = portrait;
                setUpSelectLevelDigits(*this, side, which, portrait.get());
            }
        }
    }
    ~LevelDigitBench() {
        for (SelectPanelSide& panel : m_panels)
            releaseSelectPanelSide(panel);
        for (auto& side : m_portraits)
            for (RRef<LSsLayer>& portrait : side)
                portrait.reset();
        resetLayerList();
        m_graphics->releaseResources();
    }

    SelectPanelSide& panelSide(int side) override { return m_panels[side]; }
    UserData* panelProfile(int) override { return nullptr; }
    LSsLayer* panelLayer(int) override { return nullptr; }
    LSsLayer* portraitLayer(int side, int which) override { return m_portraits[side][which].get(); }
    std::int32_t cursorCharacter(int, int) const override { return 1; }

    // The screens' placing; answers how many digits are shown.
    int placeByQuery() {
        for (int side = 0; side < 2; ++side)
            for (int which = 0; which < 2; ++which)
                placeSelectLevelDigits(*this, side, which);
        return shownDigits();
    }
    // The same read from part sprites.
    int placeBySprite() {
        static constexpr std::string_view PARTS[2] = {"chr_lv_0", "chr_lv_0_1"};
        for (int side = 0; side < 2; ++side)
            for (int which = 0; which < 2; ++which) {
                LSsLayer& portrait = *m_portraits[side][which];
                for (int tens = 0; tens < 2; ++tens) {
                    RSprite& digit = *m_panels[side].digits[tens * 2 + which];
                    portrait.setPartVisible(PARTS[tens], 1);
                    const RRef<RSprite> part = portrait.createPartSpriteInCurrent(
                        PARTS[tens], static_cast<std::int32_t>(portrait.currentFrame()));
                    portrait.setPartVisible(PARTS[tens], 0);
                    if (!part) {
                        digit.setVisible(false);
                        continue;
                    }
                    digit.setPosition(part->positionX(), part->positionY());
                    const float* c = part->vertexColor();
                    digit.setColor(c[0], c[1], c[2], c[3]);
                    digit.setVisible(true);
                }
            }
        return shownDigits();
    }

private:
    int shownDigits() const {
        int shown = 0;
        for (const SelectPanelSide& panel : m_panels)
            for (const RRef<RSprite>& digit : panel.digits)
                shown += digit && digit->isVisible() ? 1 : 0;
        return shown;
    }

    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    SelectPanelSide m_panels[2];
    RRef<LSsLayer> m_portraits[2][2];
};

template <bool BySprite> void runLevelDigits(benchmark::State& state) {
    LevelDigitBench bench(state);
    int shown = 0;
    for (auto _ : state)
        shown = BySprite ? bench.placeBySprite() : bench.placeByQuery();
    if (shown != 8)
        state.SkipWithError("a level digit did not find its part");
    state.counters["placements"] = 8;
}

void BM_SelectLevelDigitsBySprite(benchmark::State& state) {
    runLevelDigits<true>(state);
}
BENCHMARK(BM_SelectLevelDigitsBySprite)->Unit(benchmark::kMicrosecond);

void BM_SelectLevelDigitsByPlacement(benchmark::State& state) {
    runLevelDigits<false>(state);
}
BENCHMARK(BM_SelectLevelDigitsByPlacement)->Unit(benchmark::kMicrosecond);

} // namespace
