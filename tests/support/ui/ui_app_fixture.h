// The application the interface tests run against: the battle tests' application (small heaps,
// a published game application that was never initialised), a graphics system without a GL
// context (its GL calls recorded, not made), the three 2D screens with their ids and capacities
// published as the application's scene screens, and the fonts (given or made from test font
// shapes, served to the text layers under their ids) and UI resource caches a test gives.
// Each fixture starts with an empty layer list, the start-up update masks and an empty saved-mask
// stack, and leaves them so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/screen_2d.h"
#include "engine/render/texture.h"
#include "game/app/frame_draw_passes.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/recorded_graphics.h"
#include "tests/support/ui/test_font.h"

class CharacterLoader;

struct UiAppOptions {
    // Installed with setTextFontSource for the text layers' fonts; null installs the fixture's
    // own source over the fonts below (when there are any).
    const LTextFontSource* fontSource = nullptr;
    // Bitmap fonts kept alive (and so on the font list) for the fixture's life.
    std::vector<RRef<RFont>> fonts;
    // Test fonts the fixture makes once the heaps exist, kept and listed the same way.
    std::vector<TestFontShape> testFonts;
    // The UI resource caches of GameApp::uiAnimeData and ssDataFile: the sheet maker and the
    // file reader of the application's factory; null leaves the standard ones.
    RRef<LAnimeData> (*animeData)() = nullptr;
    RRef<RMemBlock> (*uiResourceFile)(std::u16string_view path) = nullptr;
    // The application's character loader; null leaves the standard one.
    RRef<CharacterLoader> (*characterLoader)() = nullptr;
    // Leaves a screen out (its index in FrameDrawPasses) to test a render group without one.
    std::vector<int> missingScreens;
};

class UiApp {
public:
    explicit UiApp(const UiAppOptions& options = {});
    // Expects the layer list empty (a layer left over is a fault of the test), then resets the
    // list and the masks, takes the screens down and the application after them.
    ~UiApp();
    UiApp(const UiApp&) = delete;
    UiApp& operator=(const UiApp&) = delete;

    GameApp& app() { return m_battle->app(); }
    BattleApp& battle() { return *m_battle; }
    RGraphicsSystem& graphics() { return m_graphics->system(); }
    // By FrameDrawPasses index; null for a screen left out.
    R2dScreen* screen(int index) const;
    // The screen whose id is the render group; null when none.
    R2dScreen* screenOfGroup(std::uint16_t renderGroup) const;
    // A texture of that image size with CPU pixels (the null device keeps them).
    RRef<RTexture> makeTexture(std::uint16_t width, std::uint16_t height);
    // The fixture's font of that id (given or made); null when none.
    RRef<RFont> font(std::int32_t id) const { return m_fontSource.font(id); }

private:
    std::optional<BattleApp> m_battle;
    // The buffers' GL calls go here: there is no context.
    std::optional<GlRecorder> m_glCalls;
    std::optional<RecordedGraphics> m_graphics;
    ListedFontSource m_fontSource;
    RRef<R2dScreen> m_screens[FrameDrawPasses::SCREEN_COUNT];
    const LTextFontSource* m_installedSource = nullptr;
};

// A GoogleTest fixture over a fresh UiApp; a test that needs options overrides options().
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { m_ui.emplace(options()); }
    void TearDown() override { m_ui.reset(); }
    virtual UiAppOptions options() const { return {}; }

    UiApp& ui() { return *m_ui; }
    GameApp& app() { return m_ui->app(); }

private:
    std::optional<UiApp> m_ui;
};
