/*
 * Assembles the application for interface tests and takes it apart again. The battle application
 * comes first, then the GL recorder, the graphics system, the screens and the fonts; teardown
 * releases them in the opposite order, so fonts and screens go while the application beneath them
 * still exists. Screens and the font source are published globally, so each is withdrawn before
 * the object behind it is released.
 */
#include "tests/support/ui/ui_app_fixture.h"

#include <algorithm>
#include <span>

#include "engine/scene/update_mask.h"
#include "game/app/scene_roots.h"
#include "game/screens/screen_factory.h"
#include "game/ui/layer.h"
#include "game/ui/text_layer.h"

namespace {

// Starts from the standard factory with the match screens and replaces only the hooks that the
// options set.
GameAppFactory uiFactory(const UiAppOptions& options) {
    GameAppFactory factory = withMatchScreens(GameAppFactory::standard());
    if (options.animeData)
        factory.animeData = options.animeData;
    if (options.uiResourceFile)
        factory.uiResourceFile = options.uiResourceFile;
    if (options.characterLoader)
        factory.characterLoader = options.characterLoader;
    return factory;
}

void resetLayerState() {
    resetLayerList();
    resetUpdateMasks();
}

} // namespace

UiApp::UiApp(const UiAppOptions& options) {
    // Clears what an earlier test may have left in the global layer list and update masks before
    // anything is built on them.
    resetLayerState();
    const GameAppFactory factory = uiFactory(options);
    m_battle.emplace(&factory);
    m_glCalls.emplace();
    m_graphics.emplace();
    const LayoutRect layout{0, 0, 1280, 720};
    m_graphics->system().setScreenLayout(std::span(&layout, 1));
    // The screens as the application makes them.
    for (const SceneScreenRow& row : sceneScreenRows()) {
        const bool missing = std::find(options.missingScreens.begin(), options.missingScreens.end(),
                                       row.index) != options.missingScreens.end();
        if (!missing)
            m_screens[row.index] =
                RRef<R2dScreen>(new R2dScreen(row.screenId, row.capacity, row.name));
        // A left-out screen is published as null, which also overwrites a pointer set earlier
        // under that index.
        setSceneScreen(row.index, m_screens[row.index].get());
    }
    for (const RRef<RFont>& font : options.fonts)
        m_fontSource.add(font);
    // Made only now because makeTestFont allocates from the main heap, which has to exist first.
    for (const TestFontShape& shape : options.testFonts)
        m_fontSource.add(makeTestFont(shape));
    // A source given in the options wins even when fonts are given too; those fonts are still kept
    // alive and can be found through font(). With neither, no source is installed.
    if (options.fontSource)
        m_installedSource = options.fontSource;
    else if (!options.fonts.empty() || !options.testFonts.empty())
        m_installedSource = &m_fontSource;
    if (m_installedSource)
        setTextFontSource(m_installedSource);
}

UiApp::~UiApp() {
    // Checked before the reset below, which would hide a leftover layer.
    EXPECT_EQ(layerCount(), 0u) << "layers outlived the test";
    resetLayerState();
    // Withdrawn only if it is still the installed one, so a source that a test put in its place is
    // left alone.
    if (m_installedSource && textFontSource() == m_installedSource)
        setTextFontSource(nullptr);
    m_fontSource.clear();
    for (int index = 0; index < FrameDrawPasses::SCREEN_COUNT; ++index) {
        setSceneScreen(index, nullptr);
        m_screens[index].reset();
    }
    m_graphics.reset();
    m_glCalls.reset();
    m_battle.reset();
}

R2dScreen* UiApp::screen(int index) const {
    // An index out of range gives null, as a left-out screen does, so screenOfGroup can pass its
    // result on unchecked.
    return index >= 0 && index < FrameDrawPasses::SCREEN_COUNT ? m_screens[index].get() : nullptr;
}

R2dScreen* UiApp::screenOfGroup(std::uint16_t renderGroup) const {
    return screen(FrameDrawPasses::screenIndexOfRenderGroup(renderGroup));
}

RRef<RTexture> UiApp::makeTexture(std::uint16_t width, std::uint16_t height) {
    RRef<RTexture> texture(new RTexture);
    // Format 10: 32-bit RGBA; no mipmaps.
    if (!texture || !texture->create(width, height, width, height, 10, false))
        ADD_FAILURE() << "no " << width << " x " << height << " texture";
    return texture;
}
