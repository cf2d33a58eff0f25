// The application object: construction, the accessors, the window operations and the makers of
// the managers it owns.
#include "game/app/game_app.h"

#include <atomic>
#include <new>

#include "engine/render/graphic_api_adapter.h"
#include "engine/render/graphics_system.h"
#include "game/app/battle_app_access_install.h"
#include "game/app/game_mode_factory.h"
#include "game/app/game_stat_manager.h"
#include "game/app/language.h"
#include "game/app/screen_layer_services.h"
#include "game/app/stage_command.h"
#include "game/app/script_vm_factory.h"
#include "game/app/ui_resource_tables.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/script/tat_vm.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/button_guide.h"

namespace {

// Atomic, so instance() can be called from any thread; it does not keep the application alive.
std::atomic<GameApp*> theGameApp{nullptr};

// A failed allocation gives an empty reference instead of throwing.
template <class T> RRef<T> makeCounted() {
    return RRef<T>(new (std::nothrow) T);
}

// The caller owns the result, which is null when the allocation fails.
template <class T> T* makePlain() {
    return new (std::nothrow) T;
}

// The strip speaks the program's language: 0 Japanese, 1 English.
ButtonGuide* makeButtonGuide() {
    return new (std::nothrow) ButtonGuide(isJapaneseLanguage() ? ButtonGuide::LANGUAGE_JAPANESE
                                                               : ButtonGuide::LANGUAGE_ENGLISH);
}

} // namespace

// Stores only function pointers, so nothing is made until a creator is called.
GameAppFactory GameAppFactory::standard() {
    GameAppFactory factory;
    factory.gameStatManager = &makeCounted<GameStatManager>;
    factory.bgStageManager = &makeCounted<BGStageManager>;
    factory.effectLoader = &makeCounted<EffectLoader>;
    factory.characterLoader = &makeCounted<CharacterLoader>;
    factory.objectManager = &makeCounted<ObjectManager>;
    factory.eventCamera = &makeCounted<EventCamera>;
    factory.netPlayManager = &makePlain<NetPlayManager>;
    factory.netPlaySession = &makePlain<NetPlaySession>;
    factory.messageWindow = &makePlain<AdvMessageWindow>;
    factory.buttonGuide = &makeButtonGuide;
    factory.gameMode = &gameModeFactory;
    factory.animeData = &createAnimeData;
    factory.uiResourceFile = &readUiResourceFile;
    factory.scriptVM = &createTatVM;
    return factory;
}

// Publishing comes first, so instance() already answers this object while the two installs run. A
// second application would take the first one's place.
GameApp::GameApp(const GameAppFactory& factory) : m_factory(factory) {
    theGameApp.store(this);
    installBattleAppAccess();
    installScreenLayerServices();
}

// The members behind std::unique_ptr are destroyed from here, so their types must be complete in
// this file.
GameApp::~GameApp() {
    // The font source is a member and dies with this object, so its registration is withdrawn, but
    // only if no other source has replaced it.
    if (textFontSource() == &m_fontSource)
        setTextFontSource(nullptr);
    // A failed exchange overwrites its expected value, hence the local copy of this.
    GameApp* self = this;
    // Clears the pointer only while it still names this object: if A is built, then B, destroying
    // A leaves B published.
    theGameApp.compare_exchange_strong(self, nullptr);
}

GameApp* GameApp::instance() {
    return theGameApp.load();
}

// The returned reference keeps the manager alive for the caller even if the application drops its
// own meanwhile.
RRef<GameStatManager> GameApp::gameStatManager() const {
    return m_gameStat;
}

RRef<BGStageManager> GameApp::bgStageManager() const {
    return m_bgStage;
}

RRef<EffectLoader> GameApp::effectLoader() const {
    return m_effectLoader;
}

RRef<CharacterLoader> GameApp::characterLoader() const {
    return m_characterLoader;
}

RRef<ObjectManager> GameApp::objectManager() const {
    return m_objectManager;
}

RRef<EventCamera> GameApp::eventCamera() const {
    return m_eventCamera;
}

void GameApp::setWindowedMode(float scale) {
    RGraphicApiAdapter* windowAdapter = adapter();
    const RGraphicsSystem* gs = graphicsSystem();
    if (!windowAdapter || !gs)
        return;
    // The size of viewport 0's layout rectangle (right minus left, bottom minus top).
    const LayoutRect& rect = gs->viewport(0).layoutRect;
    // A rectangle from 0, 0 to 1280, 720 passes 1280 and 720 unscaled; the scale goes separately,
    // the same for both axes.
    windowAdapter->setWindowed(rect.width(), rect.height(), scale, scale);
}

float GameApp::windowScale() const {
    RGraphicApiAdapter* windowAdapter = adapter();
    // The horizontal factor stands for both, since setWindowedMode passes one scale for the two
    // axes.
    return windowAdapter ? windowAdapter->scaleX() : 1.0f;
}

void GameApp::setBorderlessFullScreen() {
    if (RGraphicApiAdapter* windowAdapter = adapter())
        windowAdapter->setBorderless();
}

bool GameApp::isFullScreen() const {
    RGraphicApiAdapter* windowAdapter = adapter();
    return windowAdapter && windowAdapter->isFullScreen();
}

// Kept without ownership, so the passes must outlive their use here or be replaced first.
void GameApp::setFrameDrawPasses(FrameDrawPasses* passes) {
    m_drawPasses = passes;
}

void GameApp::installButtonGuide(ButtonGuide* guide) {
    // Deletes the strip held before. The new one must come from new and must not be the strip
    // already held, which reset would delete.
    m_buttonGuide.reset(guide);
}
