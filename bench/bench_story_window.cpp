// The story window. BM_StoryRevealAtOnce: the one update that reveals a 1024-character message
// at once (a press), printer and glyph sprites included (256 glyphs, the rest dropped).
// BM_StoryPictureMotions: one per-update pass of the 16 picture slots, all in motion (moves,
// fades, shakes, wave shakes and pendulums). Both against the 16.683 ms logic step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_heaps.h"
#include "engine/core/heap_table.h"
#include "engine/render/font.h"
#include "engine/render/font_writer.h"
#include "engine/render/screen_2d.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/anime_data.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/layer.h"
#include "game/ui/text_layer.h"

namespace {

// Drives a real message window without the rest of the game: withWindow sets up heaps, a screen,
// one font and the window, then hands the window and its host to a benchmark body. The host gives
// fixed answers to the window's queries, and button input comes from a mask that the body sets
// between updates. The reveal benchmark uses that mask to time a single update, while the picture
// benchmark leaves the host alone and calls the picture pass directly.
class PressingHost final : public AdvWindowHost {
public:
    std::int32_t runState = SCRIPT_RUNNING;
    // Stays set until the body changes it, and both input queries read it, so a set bit counts as
    // a new press and as a repeat at each query.
    std::uint32_t pressed = 0;
    std::int32_t* scriptRunState() override { return &runState; }
    void resetScriptVM() override {}
    bool storySkip() const override { return false; }
    void setStorySkipAllowed(bool) override {}
    void setStorySkipSpeed(float) override {}
    bool inputPressed(std::uint32_t mask) override { return (pressed & mask) != 0; }
    bool inputRepeated(std::uint32_t mask) override { return (pressed & mask) != 0; }
    void playSe(std::int32_t) override {}
    AdvFadeFields fadeLayer() override { return {}; }
    bool moviePlaying() override { return false; }
    void requestFrameEnd() override {}
    RRef<LAnimeData> uiSheet() override { return nullptr; }
};

// Printable ASCII in 16 x 20 cells, without a page (the sprites are made all the same).
RRef<RFont> benchFont() {
    // Codes 0x20 to 0x7E give 95 glyphs, each advancing by its full cell width of 16. The line
    // feed in the benchmark text has no glyph here.
    FontFileContents contents;
    for (char16_t code = 0x20; code <= 0x7E; ++code) {
        contents.codes.push_back(code);
        contents.advances.push_back(16);
    }
    contents.cellWidth = 16;
    contents.cellHeight = 20;
    contents.cellsPerColumn = 16;
    const std::vector<std::uint8_t> file = encodeFontFile(contents);
    // The encoded file is copied into a main-heap block, so the heaps must exist before this
    // function is called.
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(file.size()), 4, MAIN_HEAP_ID);
    std::memcpy(block->data(), file.data(), file.size());
    RRef<RFont> font(new RFont);
    font->loadFromBlock(1, nullptr, block);
    return font;
}

class OneFont final : public LTextFontSource {
public:
    explicit OneFont(RRef<RFont> font) : m_font(std::move(font)) {}
    // The font number is ignored, so each request gets the same font.
    RRef<RFont> font(std::int32_t) const override { return m_font; }

private:
    RRef<RFont> m_font;
};

// A screen 0, a font and a built window over them, all gone before the heaps.
template <class Body> void withWindow(Body body) {
    // Declared outside the inner block so that it is destroyed last, after the screen, font and
    // window.
    BenchHeaps heaps(64 << 20, 16 << 20);
    {
        resetLayerList();
        RRef<R2dScreen> screen(new R2dScreen(0, 2048));
        OneFont fonts(benchFont());
        // Registers the address of a local, which is why the source is set back to null before
        // fonts goes out of scope.
        setTextFontSource(&fonts);
        PressingHost host;
        {
            // The inner scope destroys the window before the layer clean-up below, while the host
            // it points to, the fonts and the screen still exist.
            AdvMessageWindow window;
            window.setHost(&host);
            window.build();
            body(window, host);
            window.close();
        }
        deleteAllLayerBehaviors();
        setTextFontSource(nullptr);
        resetLayerList();
    }
}

void BM_StoryRevealAtOnce(benchmark::State& state) {
    std::u16string text;
    // The sentence has 62 characters, so the loop stops at 18 copies, 1116 characters, enough to
    // fill the 1024-character message.
    while (text.size() < 1100)
        text += u"The quick brown fox jumps over the lazy dog, again and again.\n";
    withWindow([&](AdvMessageWindow& window, PressingHost& host) {
        window.shown = true;
        for (auto _ : state) {
            state.PauseTiming();
            window.showGuideMessage(text, false);
            // The last iteration left the mask set; without this the untimed updates would already
            // see a press.
            host.pressed = 0;
            window.update(); // straight to the header
            window.update(); // the header
            // Set before the clock resumes, so the timed part is the one update that sees the
            // press.
            host.pressed = 0x2;
            state.ResumeTiming();
            window.update();
        }
    });
}
BENCHMARK(BM_StoryRevealAtOnce)->Unit(benchmark::kMicrosecond);

void BM_StoryPictureMotions(benchmark::State& state) {
    withWindow([&](AdvMessageWindow& window, PressingHost&) {
        for (int n = 0; n < AdvMessageWindow::PICTURE_SLOTS; ++n)
            window.loadImage(n, u"/bench/none.png");
        const auto start = [&window](int n) {
            // The remainder picks the motion: slots 0, 5, 10 and 15 move, and each of the other
            // four kinds gets three of the 16 slots.
            switch (n % 5) {
            case 0: window.moveImage(n, 30000, false, 900.0f, 400.0f, 1, -1); break;
            case 1: window.fadeImage(n, 30000, false, true); break;
            case 2: window.shakeImage(n, 30000, false, 8, 6); break;
            case 3: window.shakeImage2(n, 30000, false, 20, 10, 7, 3); break;
            default: window.moveRotateImage(n, true, 40, 15, 16.0f, 16.0f, false); break;
            }
            window.pictureSlot(n)->scale = 0.75f;
        };
        for (int n = 0; n < AdvMessageWindow::PICTURE_SLOTS; ++n)
            start(n);
        for (auto _ : state) {
            benchmark::DoNotOptimize(window.updatePictures());
            // A slot whose motion has ended starts the same kind again, which keeps the load
            // steady; this check is part of the measured time.
            for (int n = 0; n < AdvMessageWindow::PICTURE_SLOTS; ++n)
                if (!window.pictureSlot(n)->running())
                    start(n);
        }
    });
}
BENCHMARK(BM_StoryPictureMotions)->Unit(benchmark::kMicrosecond);

} // namespace
