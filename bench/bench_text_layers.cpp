// Text layout: what every dirty text costs (name fade-ins and slides dirty a text every step).
// BM_TextLayerRebuild: LTextLayer::rebuildGlyphs of a 200-character text (five lines of 40,
// spaces among them) in a bitmap font made with the font writer, its alpha changed before each
// layout so that every iteration lays it out again. BM_AnimeTextLayerRebuild: the same for
// LAnimeTextLayer::rebuildGlyphs on a sprite-font sheet of eleven frames. Both make their glyph
// sprites on a screen of id 0 and report layouts per second. BM_FitTextToWidth: fitTextToWidth
// of a 300-character text against a maximum of half its width with a three-character suffix,
// in the one-pass form (form 0) and the first form that measures every candidate prefix again
// (form 1, quadratic in the text's length); reported as fits per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/render/font.h"
#include "engine/render/font_writer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/text_layer.h"
#include "tests/support/fit_text_reference.h"
#include "tools/writers/anime_sheet_writer.h"

namespace {

constexpr std::int32_t BENCH_FONT_ID = 1;

// Printable ASCII, 16 wide (the space 8), cells of 16 x 20 over the page texture.
RRef<RFont> makeBenchFont(const RRef<RTexture>& page) {
    FontFileContents contents;
    for (char16_t code = 0x20; code <= 0x7E; ++code) {
        contents.codes.push_back(code);
        contents.advances.push_back(code == u' ' ? 8 : static_cast<std::uint16_t>(12 + code % 5));
    }
    contents.cellWidth = 16;
    contents.cellHeight = 20;
    contents.cellsPerColumn = 16;
    const std::vector<std::uint8_t> file = encodeFontFile(contents);
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(file.size()), 4, 0);
    if (file.empty() || !block)
        return nullptr;
    std::memcpy(block->data(), file.data(), file.size());
    RRef<RFont> font(new RFont);
    if (!font || !font->loadFromBlock(BENCH_FONT_ID, page, block))
        return nullptr;
    return font;
}

class BenchFontSource final : public LTextFontSource {
public:
    explicit BenchFontSource(RRef<RFont> font) : m_font(std::move(font)) {}
    RRef<RFont> font(std::int32_t fontId) const override {
        return fontId == BENCH_FONT_ID ? m_font : nullptr;
    }

private:
    RRef<RFont> m_font;
};

// Five lines of 40 characters, every seventh a space, the others from the alphabet.
std::u16string textOf200(std::u16string_view alphabet) {
    std::u16string text;
    for (int i = 0; i < 200; ++i) {
        if (i > 0 && i % 40 == 0)
            text.back() = u'\n';
        text.push_back(i % 7 == 6 ? u' ' : alphabet[static_cast<std::size_t>(i) % alphabet.size()]);
    }
    return text;
}

// The heaps, a graphics state without a context (its white texture is the page) and the screen.
struct TextBench {
    TextBench() : heaps(64 << 20, 16 << 20) {
        graphics = std::make_unique<RGraphicsSystem>();
        graphics->initResources(nullptr);
        screen = RRef<R2dScreen>(new R2dScreen(0, 1536, u"uiWorld0"));
    }
    ~TextBench() {
        screen.reset();
        graphics->releaseResources();
        graphics.reset();
        releaseAllUnusedTextures();
    }
    BenchHeaps heaps;
    std::unique_ptr<RGraphicsSystem> graphics;
    RRef<R2dScreen> screen;
};

void BM_TextLayerRebuild(benchmark::State& state) {
    TextBench bench;
    {
        const RRef<RFont> font = makeBenchFont(bench.graphics->whiteTexture());
        if (!font) {
            state.SkipWithError("the font did not load");
            return;
        }
        BenchFontSource source(font);
        setTextFontSource(&source);
        const std::u16string text =
            textOf200(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        RRef<LTextLayer> layer(new LTextLayer(0, 10, BENCH_FONT_ID, 1, 4));
        layer->setPosition(100.0f, 200.0f);
        layer->setText(text);
        std::uint32_t step = 0;
        for (auto _ : state) {
            ++step;
            layer->setAlpha((step & 1) != 0 ? 0.5f : 1.0f);
            layer->rebuildGlyphs();
        }
        benchmark::DoNotOptimize(layer->measuredWidth());
        state.counters["glyphs"] = static_cast<double>(layer->glyphs().size());
        state.SetItemsProcessed(state.iterations());
        layer.reset();
        setTextFontSource(nullptr);
    }
}
BENCHMARK(BM_TextLayerRebuild)->Unit(benchmark::kMicrosecond);

void BM_AnimeTextLayerRebuild(benchmark::State& state) {
    TextBench bench;
    {
        anime_sheet::SheetDocument document;
        document.texturePaths = std::vector<std::u16string>{u"digits.png"};
        anime_sheet::DocumentRow row;
        for (std::int32_t c = 0; c < 11; ++c)
            row.frames.push_back({c * 20, 0, 20, 30});
        document.rows.push_back(row);
        RRef<LAnimeData> sheet = createAnimeData();
        if (!sheet || !sheet->load(u"/bench/digits.rson",
                                   anime_sheet::writeSheetDocument(document, DocumentForm::rson))) {
            state.SkipWithError("the sheet did not load");
            return;
        }
        sheet->setTexture(0, bench.graphics->whiteTexture());
        RRef<LAnimeTextLayer> layer(new LAnimeTextLayer(0, 10, sheet));
        layer->setCharacterMap(u"0123456789:", 1);
        layer->setPosition(100.0f, 200.0f);
        layer->setText(textOf200(u"0123456789:"));
        std::uint32_t step = 0;
        for (auto _ : state) {
            ++step;
            layer->setAlpha((step & 1) != 0 ? 0.5f : 1.0f);
            layer->rebuildGlyphs();
        }
        benchmark::DoNotOptimize(layer->measuredWidth());
        if (layer->layoutCount() < state.iterations())
            state.SkipWithError("an iteration did not lay the text out");
        state.counters["glyphs"] = static_cast<double>(layer->glyphs().size());
        state.SetItemsProcessed(state.iterations());
    }
}
BENCHMARK(BM_AnimeTextLayerRebuild)->Unit(benchmark::kMicrosecond);

// Arguments: form (0 one pass, 1 every candidate measured again).
void BM_FitTextToWidth(benchmark::State& state) {
    const BenchHeaps heaps(16 << 20, 4 << 20);
    {
        const RRef<RFont> font = makeBenchFont(nullptr);
        if (!font) {
            state.SkipWithError("the font did not load");
            return;
        }
        std::u16string text;
        for (int i = 0; i < 300; ++i)
            text.push_back(i % 9 == 8 ? u' ' : static_cast<char16_t>(u'a' + i % 26));
        const float maxWidth = font->textAdvance(text) / 2.0f;
        const bool linear = state.range(0) == 0;
        std::size_t length = 0;
        for (auto _ : state) {
            const std::u16string fitted =
                linear ? fitTextToWidth(BENCH_FONT_ID, maxWidth, text, u"...")
                       : fitTextByRemeasuring(*font, maxWidth, text, u"...");
            length = fitted.size();
            benchmark::DoNotOptimize(length);
        }
        state.counters["length"] = static_cast<double>(length);
        state.SetLabel(linear ? "one pass" : "every candidate measured");
        state.SetItemsProcessed(state.iterations());
    }
}
BENCHMARK(BM_FitTextToWidth)->ArgName("form")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace
