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
#include "game/ui/anime_text_layer.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/ss_layer.h"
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
            text.setPosition(part->x - text.measuredWidth() / 2, part->y - text.measuredHeight() / 2);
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
