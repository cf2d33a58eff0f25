// Opening a system-guide topic whose document has 60 pages, from a script archive in memory: the
// archive entry read, the document parsed, the page lists built and the first page shown on the
// started screen (BM_GuideTopicOpen; BM_GuideTopicPages is its share without the layers),
// beside the bare parse of the same JSON text by parseValueDocument (BM_GuideDocumentParse) and
// by RapidJSON's DOM (BM_GuideDocumentRapidJson), as bench_json.cpp compares them. Goal: the
// open within 1.5 x the bare parse and under 2 ms. BM_MainMenuStep times one main-menu update in
// its input step with its five part-animation layers advanced, in nanoseconds. One thread; no
// GL context (the graphics state only). The machine's noise is best compared away with
// repetitions interleaved: --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_app_environment.h"
#include "engine/core/format.h"
#include "engine/core/value_document.h"
#include "game/app/game_app.h"
#include "game/app/system_guide_tables.h"
#include "game/screens/main_menu.h"
#include "game/screens/system_guide.h"
#include "game/ui/anime_data.h"
#include "tools/content/main_menu_manifest.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/ui_sheet_content.h"
#include "tools/writers/document_writer.h"
#include "tools/writers/memfs_writer.h"

namespace {

constexpr int GUIDE_BENCH_PAGES = 60;
constexpr std::int32_t GUIDE_BENCH_TOPIC = 3;
constexpr unsigned RAPIDJSON_RELAXED_FLAGS =
    rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

// Sixty pages of about a paragraph each, every third with a picture name.
RRef<RMemBlock> sixtyPageDocument() {
    RVariant pages;
    pages.setEmptyArray();
    for (int p = 0; p < GUIDE_BENCH_PAGES; ++p) {
        RVariant page;
        page.setEmptyTable();
        if (p % 3 == 0)
            page.set(u"guideimage", RVariant(formatString(u"guide_shot_%d.png", p % 3)));
        page.set(u"guidetext",
                 RVariant(formatString(u"Page %d of the topic. A move started while the other "
                                       u"side is recovering cannot be answered in time,\nso "
                                       u"the rules of the system decide who acts first.",
                                       p + 1)));
        pages.append(page);
    }
    RVariant root;
    root.setEmptyTable();
    root.set(u"systemGuide", pages);
    return encodeDocument(root, DocumentForm::jsonText);
}

RRef<RMemBlock> benchUiFile(std::u16string_view path) {
    const PartAnimeManifest manifest = mainMenuManifest();
    if (path == manifest.binPath)
        return makePartAnimeFile(manifest);
    if (path == manifest.sheetPath)
        return makeUiSheetDocument(*uiSheetContent(manifest.uiAnimeId));
    return nullptr;
}

// The application the screens run in: constructed only (no initialisation), its UI files the
// generator's.
std::unique_ptr<GameApp> makeBenchApp() {
    GameAppFactory factory = GameAppFactory::standard();
    factory.uiResourceFile = &benchUiFile;
    return std::make_unique<GameApp>(factory);
}

void BM_GuideTopicOpen(benchmark::State& state) {
    bench_app::AppEnvironment environment;
    if (!environment.ready()) {
        state.SkipWithError("the platform, heaps, file system or graphics state did not start");
        return;
    }
    auto app = makeBenchApp();
    std::vector<MemfsEntry> entries = {
        {std::u16string(guideTopicDocument(GUIDE_BENCH_TOPIC)), sixtyPageDocument()}};
    MemfsImage image;
    if (!writeMemfsArchive(entries, false, false, image)) {
        state.SkipWithError("the archive was not written");
        return;
    }
    app->setScriptArchive(image.archive);
    {
        LGameMode_CS_systemGuide guide;
        guide.start();
        guide.topic = GUIDE_BENCH_TOPIC;
        for (auto _ : state) {
            guide.openTopic();
            if (guide.pageTexts.size() != GUIDE_BENCH_PAGES) {
                state.SkipWithError("the document gave another page count");
                break;
            }
            if (!guide.pageText || guide.pageText->text() != guide.pageTexts[0]) {
                state.SkipWithError("the first page's text was not shown");
                break;
            }
            guide.closeTopic();
            guide.pageText->clearText(); // so that the next open shows its text anew
        }
        state.counters["documentBytes"] = static_cast<double>(entries[0].bytes->size());
    }
    app->setScriptArchive(nullptr);
}
BENCHMARK(BM_GuideTopicOpen)->Unit(benchmark::kMicrosecond);

// The open's share without layers: the archive entry read, parsed and turned into page lists.
void BM_GuideTopicPages(benchmark::State& state) {
    bench_app::AppEnvironment environment;
    std::vector<MemfsEntry> entries = {
        {std::u16string(guideTopicDocument(GUIDE_BENCH_TOPIC)), sixtyPageDocument()}};
    MemfsImage image;
    if (!writeMemfsArchive(entries, false, false, image)) {
        state.SkipWithError("the archive was not written");
        return;
    }
    for (auto _ : state) {
        const GuidePages pages = readGuideTopicPages(GUIDE_BENCH_TOPIC, image.archive);
        benchmark::DoNotOptimize(pages.texts.data());
    }
}
BENCHMARK(BM_GuideTopicPages)->Unit(benchmark::kMicrosecond);

void BM_GuideDocumentParse(benchmark::State& state) {
    bench_app::AppEnvironment environment;
    const RRef<RMemBlock> document = sixtyPageDocument();
    for (auto _ : state) {
        const RVariant root = parseValueDocument(document);
        benchmark::DoNotOptimize(root.tag());
    }
    state.counters["documentBytes"] = static_cast<double>(document->size());
}
BENCHMARK(BM_GuideDocumentParse)->Unit(benchmark::kMicrosecond);

void BM_GuideDocumentRapidJson(benchmark::State& state) {
    bench_app::AppEnvironment environment;
    const RRef<RMemBlock> document = sixtyPageDocument();
    std::string text(reinterpret_cast<const char*>(document->data()), document->size());
    // The writer's text starts with the UTF-8 mark, which RapidJSON does not skip.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    for (auto _ : state) {
        rapidjson::Document parsed;
        parsed.Parse<RAPIDJSON_RELAXED_FLAGS>(text.data(), text.size());
        if (parsed.HasParseError()) {
            state.SkipWithError("the document does not parse");
            break;
        }
        benchmark::DoNotOptimize(parsed.GetType());
    }
}
BENCHMARK(BM_GuideDocumentRapidJson)->Unit(benchmark::kMicrosecond);

void BM_MainMenuStep(benchmark::State& state) {
    bench_app::AppEnvironment environment;
    if (!environment.ready()) {
        state.SkipWithError("the platform, heaps, file system or graphics state did not start");
        return;
    }
    auto app = makeBenchApp();
    app->setPreviousModeId(GAMEMODE_TITLE);
    {
        LGameMode_CS_mainmenu menu;
        menu.start();
        for (int i = 0; i < 200 && menu.step != LGameMode_CS_mainmenu::STEP_CHOOSE; ++i) {
            menu.update();
            for (const RRef<LSsLayer>& layer : menu.layers)
                if (layer)
                    layer->update();
        }
        if (menu.step != LGameMode_CS_mainmenu::STEP_CHOOSE || !menu.layers[0]) {
            state.SkipWithError("the menu did not reach its input step with its layers");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(menu.update());
            for (const RRef<LSsLayer>& layer : menu.layers)
                layer->update();
        }
        menu.finish();
    }
}
BENCHMARK(BM_MainMenuStep)->Unit(benchmark::kNanosecond);

} // namespace
