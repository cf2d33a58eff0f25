// The application's initialisation and shutdown: each a fixed sequence of named steps. No step
// aborts the sequence; what cannot be made stays null and later steps skip it.
#include <iterator>

#include "engine/app/program_event_log.h"
#include "engine/core/file.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/core/platform_state.h"
#include "engine/core/random.h"
#include "engine/core/root_file_system.h"
#include "engine/core/value_document.h"
#include "engine/media/default_input.h"
#include "engine/media/input_config.h"
#include "engine/media/input_manager.h"
#include "engine/online/matchmaker.h"
#include "engine/online/session_manager.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphic_api_adapter.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader_registry.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/post_process.h"
#include "game/app/game_app.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/app/game_sound.h"
#include "game/app/game_stat_manager.h"
#include "game/app/object_pools.h"
#include "game/app/remote_save.h"
#include "game/app/story_window_host.h"
#include "game/app/save_data.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/button_guide.h"

namespace {

// Looks the application up at each call instead of keeping a pointer. With no application it
// answers false, the same as with an empty sub-mode list.
bool appSubModeOpen() {
    const GameApp* app = GameApp::instance();
    return app && !app->subModes().empty();
}

// Finds the device a side plays in three lookups: the application, its game state, then the input
// manager's slot. A lookup that finds nothing ends in null, which the caller has to accept as "no
// device".
RInput* appSideInputDevice(std::int32_t side) {
    const GameApp* app = GameApp::instance();
    // createNetPlay hands this function to the session several steps before createGameState runs,
    // so a call may find the application without a game state.
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    const RInputManager* manager = inputManager();
    if (!state || !manager)
        return nullptr;
    const std::int16_t device = state->inputDeviceOfSide(side);
    // Usable numbers run from 0 up to, but not including, INPUT_DEVICE_NONE. A negative number or
    // INPUT_DEVICE_NONE itself gives null, so querySlot is asked only for numbers inside that
    // range.
    return device >= 0 && device < INPUT_DEVICE_NONE ? manager->querySlot(device) : nullptr;
}

constexpr char16_t APP_INFO_PATH[] = u"/common/app_info.rson";
// Shader programs are switched on when the driver offers at least this GLSL version.
constexpr float SHADER_GLSL_VERSION = 1.3f;

const RSessionManager::Impler::StartParameters SESSION_MANAGER_PARAMETERS{
    {0, 256, 512, 2048, 0, 131072}};
const RMatchmaker::InitParameters MATCHMAKER_PARAMETERS{{0, 16, 8, 512, 2048, 1, 0, 131072}};

// A missing key reads as an empty text, where the value's own text would say "null".
std::u16string textOf(const RVariant& value) {
    return value.isNull() ? std::u16string() : value.toString();
}

// Read afresh at each call, so resetRemoteSave, checkPlatformService and stopRemoteSave each go by
// the flag as it stands when they run.
bool platformServiceRunning() {
    return platformState().platformServiceUp;
}

} // namespace

// The rows run from top to bottom, and some depend on earlier ones. resetNetPlayVersion must
// precede readApplicationInfo, which may return without setting the id. checkPlatformService must
// precede startSessionManager and startMatchmaker, since it assigns the flag that those two only
// raise. createNetPlay comes after both, when the outcome of the online start is known. Put a new
// step below whatever it reads.
const GameApp::InitStep GameApp::INIT_STEPS[] = {
    {"RAppBase::onInit", &GameApp::initBase},
    {"netPlayVersionId", &GameApp::resetNetPlayVersion},
    {"readApplicationInfo", &GameApp::readApplicationInfo},
    {"frameLatency", &GameApp::setFrameLatency},
    {"configureObjectPools", &GameApp::configurePools},
    {"RGraphicsSystem::initResources", &GameApp::initRendererResources},
    {"setVSync", &GameApp::setUpVSync},
    {"setScreenQuadColor", &GameApp::blackScreenQuads},
    {"createWorlds", &GameApp::createWorlds},
    {"setUpScreenEffects", &GameApp::setUpScreenEffects},
    {"loadFonts", &GameApp::loadFonts},
    {"createFadeLayers", &GameApp::createFadeLayers},
    {"createSystemMessage", &GameApp::createSystemMessageLayers},
    {"reserveNotices", &GameApp::initNoticeQueue},
    {"initScriptSystem", &GameApp::hostScriptSystem},
    {"deviceInputMode", &GameApp::setDeviceInputMode},
    {"resetRemoteSave", &GameApp::resetRemoteSave},
    {"enableShaderPrograms", &GameApp::enableShaderPrograms},
    {"createRootFileSystem", &GameApp::createRootFilesAndDevices},
    {"initSoundLevels", &GameApp::initSoundLevels},
    {"noNetSession", &GameApp::checkPlatformService},
    {"startSessionManager", &GameApp::startSessionManager},
    {"initializeMatchmaker", &GameApp::startMatchmaker},
    {"createNetPlay", &GameApp::createNetPlay},
    {"createMessageWindow", &GameApp::createMessageWindow},
    {"createButtonGuide", &GameApp::createButtonGuide},
    {"setSaveDefaults", &GameApp::initSaveBlocks},
    {"seedRandom", &GameApp::seedFirstGenerator},
    {"clearBattleHud", &GameApp::clearBattleHud},
    {"createGameStatManager", &GameApp::createGameState},
    {"createBGStageManager", &GameApp::createStageBackground},
    {"createEffectLoader", &GameApp::createEffectLoader},
    {"createCharacterLoader", &GameApp::createCharacterLoader},
    {"createObjectManager", &GameApp::createObjectManager},
    {"createEventCamera", &GameApp::createEventCamera},
    {"createStatusTexts", &GameApp::createStatusTexts},
    {"initModes", &GameApp::initModes},
    {"reserveSubModes", &GameApp::reserveSubModes},
    {"nominalFrameRate", &GameApp::setNominalRate},
};

// Not a plain mirror of INIT_STEPS. The modes end first, while the message window, the managers
// and the net-play objects still exist. Worlds, fonts and effects go before the renderer's
// resources, and the base class is shut down last. A step moved upwards may take away something
// that a later step still uses.
const GameApp::InitStep GameApp::TERM_STEPS[] = {
    {"endModes", &GameApp::endModes},
    {"destroyButtonGuide", &GameApp::destroyButtonGuide},
    {"destroyMessageWindow", &GameApp::destroyMessageWindow},
    {"clearRecording", &GameApp::releaseRecording},
    {"releaseStatusTexts", &GameApp::releaseStatusTexts},
    {"cancelEffectSceneLoads", &GameApp::releaseEffectLoads},
    {"releaseManagers", &GameApp::releaseManagers},
    {"clearSaveBlockPointers", &GameApp::clearSaveBlockPointers},
    {"shutdownOnlineTables", &GameApp::shutdownOnlineTables},
    {"destroyInputLogs", &GameApp::destroyInputLogs},
    {"deleteBehaviors", &GameApp::deleteBehaviours},
    {"stopNetPlay", &GameApp::stopNetPlay},
    {"releaseSoundAndDevices", &GameApp::releaseSoundAndDevices},
    {"stopRemoteSave", &GameApp::stopRemoteSave},
    {"clearFades", &GameApp::clearFades},
    {"resetCapture", &GameApp::resetCapture},
    {"releaseLoadingIcon", &GameApp::releaseLoadingIcon},
    {"releaseScript", &GameApp::releaseScript},
    {"clearNotices", &GameApp::clearNotices},
    {"releaseOverlaysAndCaches", &GameApp::releaseOverlaysAndCaches},
    {"releaseScreenEffects", &GameApp::releaseScreenEffects},
    {"releaseFontsAndWorlds", &GameApp::releaseFontsAndWorlds},
    {"RGraphicsSystem::releaseResources", &GameApp::releaseRendererResources},
    // The pools are released by the program entry once the services that still hold pooled
    // objects (the sound channels) are gone; the weak caches give their records back first.
    {"clearWeakCaches", &GameApp::clearWeakCaches},
    {"forgetAdapter", &GameApp::forgetAdapter},
};

// Runs the rows in table order on this object. There is no result to check: a step that cannot do
// its work returns, and the loop goes on with the next row.
void GameApp::runSteps(const InitStep* steps, int count, const char* prefix) {
    std::string name;
    for (int i = 0; i < count; ++i) {
        name.assign(prefix).append(steps[i].name);
        // Recorded before the step is called, so if a step crashes or hangs, the last recorded
        // event names it. The prefix "init " and the row "setVSync" give "init setVSync".
        recordProgramEvent(name.c_str());
        (this->*steps[i].run)();
    }
}

void GameApp::onInit() {
    // The count comes from the table itself, so adding or removing a row needs no change here.
    runSteps(INIT_STEPS, static_cast<int>(std::size(INIT_STEPS)), "init ");
}

void GameApp::onTerm() {
    runSteps(TERM_STEPS, static_cast<int>(std::size(TERM_STEPS)), "term ");
}

// ---- Initialisation ---------------------------------------------------------------------

void GameApp::initBase() {
    RAppBase::onInit();
}

// Gives the id its unset value first, because readApplicationInfo has several early returns that
// leave it untouched.
void GameApp::resetNetPlayVersion() {
    m_netPlayVersionId = NO_NET_PLAY_VERSION;
}

// A missing or unreadable document, or one that is null or the boolean false, leaves the texts
// empty and the id unset; a key the document lacks reads as an empty text or 0.
void GameApp::readApplicationInfo() {
    if (!fileExists(APP_INFO_PATH, FILE_MODE_READ_DATA))
        return;
    RFile file;
    if (!file.open(APP_INFO_PATH, FILE_MODE_READ_DATA))
        return;
    // The whole document is read into one block, so the file can be closed before parsing starts.
    // A failed read shows as a null block, tested only after the close so that both outcomes close
    // the file.
    const RRef<RMemBlock> block = file.readAll(MAIN_HEAP_ID, 4);
    file.close();
    if (!block)
        return;
    const RVariant document = parseValueDocument(block);
    if (document.isNull() || (document.isBool() && !document.toBool()))
        return;
    m_version = textOf(document.get(u"version"));
    m_kqlibVersion = textOf(document.get(u"version_kqlib"));
    // Reached once a document has been accepted, so it replaces NO_NET_PLAY_VERSION even when the
    // document lacks the key.
    m_netPlayVersionId = document.get(u"netPlayVersionId").toInt();
}

void GameApp::setFrameLatency() {
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->setTextureReleaseDelay(1);
}

void GameApp::configurePools() {
    configureObjectPools();
}

// Registering the readers does not need the graphics system, so it happens even when there is
// none; only the nodes and resources depend on it.
void GameApp::initRendererResources() {
    // The model and scene loaders reach the scene graph's readers only through this table.
    registerModelReaders(builtInModelReaders());
    if (RGraphicsSystem* gs = graphicsSystem()) {
        // The screen cameras and quads, the default light and the post-process chain are scene
        // nodes: installed first, so that initResources makes them with the rest.
        defaultNodes(*gs);
        gs->initResources(builtinArchiveLoader());
    }
}

void GameApp::setUpVSync() {
    // The adapter's answer selects the pacing: true means the frames are paced by vertical sync,
    // false means by sleeping. Without an adapter the pacing stays as it was.
    if (RGraphicApiAdapter* windowAdapter = adapter())
        setFramePacing(windowAdapter->setVSync(true) ? PACING_VSYNC : PACING_SLEEP);
}

void GameApp::blackScreenQuads() {
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->setScreenQuadColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Reserving sets room aside but adds no entry, so the queue starts empty with no notice shown and
// none on its way in.
void GameApp::initNoticeQueue() {
    m_notices.reserve(NOTICE_CAPACITY);
    m_noticesShown = 0;
    m_noticeEntering = false;
}

void GameApp::setDeviceInputMode() {
    if (RInputManager* inputs = inputManager())
        inputs->directMode = false;
    // Loaded whether or not there is an input manager; only the mode flag above depends on one.
    loadJoystickConfig(u"joystick.ini");
}

void GameApp::resetRemoteSave() {
    if (platformServiceRunning())
        savedata_steam::resetState();
}

// The registry is rebuilt with programs once the driver offers a recent enough GLSL.
void GameApp::enableShaderPrograms() {
    RGraphicsSystem* gs = graphicsSystem();
    // Does nothing without a graphics system, when programs are already on, or when the driver is
    // too old. A reported 1.2 stops here, while 1.3 goes on.
    if (!gs || gs->shaderProgramsEnabled() || glCapabilities().glslVersion < SHADER_GLSL_VERSION)
        return;
    // The order matters: the flag is set first so that build runs with programs enabled, and the
    // old entries are released before build, since releasing afterwards would discard the new
    // ones.
    gs->setShaderProgramsEnabled(true);
    gs->shaderRegistry().releaseAll();
    gs->shaderRegistry().build();
}

// releaseSoundAndDevices undoes these two in the opposite order: the device list is cleared first,
// then the file system is released.
void GameApp::createRootFilesAndDevices() {
    createRootFileSystem();
    buildInputDeviceList();
}

void GameApp::initSoundLevels() {
    initApplicationSound();
}

void GameApp::checkPlatformService() {
    // A plain assignment that overwrites the flag, so it has to run before the two online steps
    // below. With the service up, a started session manager and a failing matchmaker, the flag
    // goes false, false, true.
    m_noNetSession = !platformServiceRunning();
}

// Only ever raises the flag. A success leaves it alone, so it cannot hide that the platform
// service is down.
void GameApp::startSessionManager() {
    if (!RSessionManager::Impler::start(SESSION_MANAGER_PARAMETERS))
        m_noNetSession = true;
}

// Tried even when the session manager failed to start. A missing matchmaker and one that refuses
// to initialise are treated alike: the game goes on without net sessions.
void GameApp::startMatchmaker() {
    RMatchmaker* matchmaker = RMatchmaker::instance();
    if (!matchmaker || !matchmaker->initialize(MATCHMAKER_PARAMETERS))
        m_noNetSession = true;
}

void GameApp::createNetPlay() {
    // An empty factory entry skips the install, so later code has to ask instance() and test the
    // result.
    if (m_factory.netPlayManager)
        NetPlayManager::install(m_factory.netPlayManager());
    if (m_factory.netPlaySession)
        NetPlaySession::install(m_factory.netPlaySession());
    // Outside a net match a side plays the device the game state assigns to it, and nothing
    // while a sub-mode (a menu over the battle) is open.
    if (NetPlaySession* session = NetPlaySession::instance()) {
        NetPlaySession::LocalInputAccess access;
        // Both hooks are free functions that find the application themselves, so the session is
        // given no pointer to this object.
        access.subModeOpen = &appSubModeOpen;
        access.sideDevice = &appSideInputDevice;
        session->setLocalInputAccess(access);
    }
}

void GameApp::createMessageWindow() {
    // Without a factory entry the window stays null, which stepGameLayer and destroyMessageWindow
    // both test for. The host is set before build, so it is in place while the window is built.
    m_messageWindow.reset(m_factory.messageWindow ? m_factory.messageWindow() : nullptr);
    if (m_messageWindow) {
        m_messageWindow->setHost(&storyWindowHost());
        m_messageWindow->build();
    }
}

void GameApp::createButtonGuide() {
    m_buttonGuide.reset(m_factory.buttonGuide ? m_factory.buttonGuide() : nullptr);
}

// The pointers refer to blocks that live outside this object, so the application does not free
// them. They are set first because the bookkeeping defaults are written through one of them.
void GameApp::initSaveBlocks() {
    m_systemConfig = &liveSystemConfig();
    m_bookkeeping = &liveBookkeeping();
    setSystemConfigDefaults();
    m_bookkeeping->setDefaults();
    setPlayDataDefaults();
}

void GameApp::seedFirstGenerator() {
    // A clock set in m_seedClock takes the place of the system time. One that returns the same
    // number at each start, say 1234, gives the generator the same seed each time.
    const std::uint32_t now = m_seedClock ? m_seedClock() : currentMilliseconds();
    firstGlobalRandom().seedDefault(now);
}

// stepGameLayer updates the gauges only while m_battleHud is set and tests each gauge for null, so
// this state means that no gauge is updated.
void GameApp::clearBattleHud() {
    m_battleHud = false;
    m_gaugeUpper.reset();
    m_gaugeBottom.reset();
    m_hudShown = false;
    m_openSubModes = 0;
}

namespace {

// The fighter behind an object handle, for the HUD records of the game state.
const LCharacter* liveFighter(std::uint32_t handle) {
    // The handle is resolved at every call and no pointer is kept. The kind is tested before the
    // cast, so a handle to an object that is not a character gives null instead of a wrongly typed
    // pointer.
    const LObject* object = objectFromHandle(handle);
    return object && object->isKindOf(OBJTYPE_CHARACTER) ? LObject::asCharacter(object)
                                                            : nullptr;
}

} // namespace

void GameApp::createGameState() {
    m_gameStat = m_factory.gameStatManager ? m_factory.gameStatManager() : nullptr;
    if (m_gameStat) {
        m_gameStat->initialize();
        m_gameStat->setFighterLookup(&liveFighter);
    }
}

void GameApp::createStageBackground() {
    m_bgStage = m_factory.bgStageManager ? m_factory.bgStageManager() : nullptr;
}

void GameApp::createEffectLoader() {
    m_effectLoader = m_factory.effectLoader ? m_factory.effectLoader() : nullptr;
    if (m_effectLoader)
        m_effectLoader->releaseAll();
}

void GameApp::createCharacterLoader() {
    m_characterLoader = m_factory.characterLoader ? m_factory.characterLoader() : nullptr;
    if (m_characterLoader)
        m_characterLoader->init();
}

void GameApp::createObjectManager() {
    // May stay null when the factory has no entry; lateUpdate and releaseManagers test for that.
    m_objectManager = m_factory.objectManager ? m_factory.objectManager() : nullptr;
}

void GameApp::createEventCamera() {
    m_eventCamera = m_factory.eventCamera ? m_factory.eventCamera() : nullptr;
    if (m_eventCamera)
        m_eventCamera->init();
}

void GameApp::reserveSubModes() {
    m_subModes.reserve(SUB_MODE_CAPACITY);
}

void GameApp::setNominalRate() {
    setTargetRate(NOMINAL_FRAME_RATE);
}

// ---- Shutdown ---------------------------------------------------------------------------

void GameApp::endModes() {
    clearSubModes();
    termModes();
}

void GameApp::destroyButtonGuide() {
    m_buttonGuide.reset();
}

void GameApp::destroyMessageWindow() {
    if (!m_messageWindow)
        return;
    m_messageWindow->close();
    m_messageWindow.reset();
}

// Takes the managers down in the exact reverse of their creation, from the event camera back to
// the game state. Each is wound down through its own call before its pointer is dropped, and each
// is tested because its factory may have made none. The objects are killed before the character
// and effect loaders shut down; keep that order when adding a manager.
void GameApp::releaseManagers() {
    if (m_eventCamera) {
        m_eventCamera->clearCameraEvent();
        m_eventCamera.reset();
    }
    if (m_objectManager) {
        m_objectManager->killAll();
        m_objectManager.reset();
    }
    if (m_characterLoader) {
        m_characterLoader->shutdown();
        m_characterLoader.reset();
    }
    if (m_effectLoader) {
        m_effectLoader->tearDown();
        m_effectLoader.reset();
    }
    if (m_bgStage) {
        m_bgStage->unload();
        m_bgStage.reset();
    }
    if (m_gameStat) {
        m_gameStat->setReady(false);
        m_gameStat.reset();
    }
}

// Forgets the pointers only; the blocks themselves stay. preUpdate tests m_bookkeeping before
// counting, so a null pointer there just stops the count.
void GameApp::clearSaveBlockPointers() {
    m_systemConfig = nullptr;
    m_bookkeeping = nullptr;
}

void GameApp::shutdownOnlineTables() {
    shutdownLeaderboards();
    {
        // The inner braces hold the lock for the change of the flag alone, so shutdownAchievements
        // runs after it has been released.
        kq::platform::RecursiveLock guard(systemDataLock());
        setSystemDataReady(false);
    }
    shutdownAchievements();
}

void GameApp::deleteBehaviours() {
    deleteAllLayerBehaviors();
    deleteAllNodeBehaviors();
}

void GameApp::stopNetPlay() {
    if (NetPlayManager* manager = NetPlayManager::instance()) {
        // The manager is registered as a listener by address, so it is taken off the matchmaker's
        // list before it is destroyed; otherwise the matchmaker would keep a pointer to a dead
        // object.
        if (RMatchmaker* matchmaker = RMatchmaker::instance())
            matchmaker->removeListener(manager);
        NetPlayManager::destroyInstance();
    }
    // The session singleton made at initialisation goes with the manager.
    NetPlaySession::destroyInstance();
    // Terminated after the net-play objects are gone and before the session manager stops, the
    // reverse of the order in which they were started.
    if (RMatchmaker* matchmaker = RMatchmaker::instance())
        matchmaker->terminate();
    RSessionManager::Impler::stop();
}

void GameApp::releaseSoundAndDevices() {
    unloadSoundBanks();
    clearInputDeviceList();
    releaseRootFileSystem();
}

void GameApp::stopRemoteSave() {
    // The thread is stopped before the save buffers are released, so it is not left working on
    // freed memory. The release itself happens with or without the platform service.
    if (platformServiceRunning())
        savedata_steam::stopThread();
    // Nothing the saves hold may outlive the heaps.
    releaseSaveBuffers();
}

void GameApp::resetCapture() {
    m_capture.reset();
}

void GameApp::releaseScript() {
    // The application's own hold on the script archive is given up before the script system is
    // released.
    m_scriptArchive.reset();
    releaseScriptSystem();
}

void GameApp::releaseOverlaysAndCaches() {
    releaseSystemMessage();
    unpinUiAnimeData();
    unpinUiAnimeFiles();
    unpinSsDataFiles();
}

void GameApp::releaseScreenEffects() {
    // resetCapture has already run by now, so the capture's reset has to accept being called twice
    // in a row.
    m_capture.reset();
    releasePostProcessChain();
}

// Runs just before releaseRendererResources, so sprites, fonts and worlds are released while the
// renderer's own resources still exist.
void GameApp::releaseFontsAndWorlds() {
    releaseFadeSprites();
    releaseFonts();
    releaseWorlds();
}

void GameApp::releaseRendererResources() {
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->releaseResources();
}

// The counterpart of initBase: the base class was initialised first and is shut down last, after
// each step that may still need it.
void GameApp::forgetAdapter() {
    RAppBase::onTerm();
}
