/*
 * Brings the program up in a fixed order, runs the application and takes everything down again,
 * after a failed start as well. Once the platform is up, runProgram builds a ProgramServices
 * object, whose run creates the heaps first and the application last. The first step that fails
 * shows a message box and ends run with an exit code. The same teardown then works through
 * whatever exists: it stops the services, destroys them, and releases the pools and heap regions.
 * The heap objects go last, after the platform has shut down.
 */
#include "engine/app/program_entry.h"

#include <cstdio>
#include <new>
#include <optional>
#include <span>

#include "engine/app/app_base.h"
#include "engine/app/headless_adapter.h"
#include "engine/app/program_event_log.h"
#include "engine/core/file_system.h"
#include "engine/core/mem_pool.h"
#include "engine/core/platform_state.h"
#include "engine/core/weak_ref.h"
#include "engine/media/default_input.h"
#include "engine/media/default_inputs.h"
#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"
#include "engine/media/media_hooks.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "engine/online/invitation_box.h"
#include "engine/online/matchmaker.h"
#include "engine/online/ranking_man.h"
#include "engine/online/session_manager.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_heaps.h"

namespace {

constexpr int INPUT_COUNT = 4;
constexpr int SOUND_CHANNEL_COUNT = 16;
constexpr float WINDOW_SCALE = 1.0f;
constexpr LayoutRect SCREEN_LAYOUT{0, 0, 1280, 720};

// The text of one start-up failure box in both languages.
struct FailureText {
    const char16_t* english;
    const char16_t* japanese;
};

constexpr FailureText FILE_SYSTEM_FAILURE = {
    u"The file system could not be started.\nThe game can not be continued.",
    u"ファイルシステムを開始できませんでした。\nゲームが起動できません。"};
constexpr FailureText WINDOW_FAILURE = {
    u"The game window could not be created.\nThe game can not be continued.",
    u"ゲームウィンドウを作成できませんでした。\nゲームが起動できません。"};
constexpr FailureText APPLICATION_FAILURE = {
    u"The game could not be initialized.\nThe game can not be continued.",
    u"ゲームを初期化できませんでした。\nゲームが起動できません。"};

// Without the hook the texts are English.
bool japaneseLanguage(const ProgramConfig& config) {
    return config.hooks.isJapaneseLanguage && config.hooks.isJapaneseLanguage();
}

// The detail, when there is one, follows the standard text after a blank line.
void showStartFailure(bool japanese, const FailureText& text, const std::u16string& detail) {
    std::u16string body = japanese ? text.japanese : text.english;
    if (!detail.empty())
        body += u"\n\n" + detail;
    showMessageBox(japanese ? u"初期化エラー\n" : u"Initialization Error\n", body);
}

// The objects the entry owns for the run, constructed in start-up order in the entry's frame
// and destroyed in the teardown's order. What a failed start-up never created is skipped.
class ProgramServices {
public:
    explicit ProgramServices(const ProgramConfig& config)
        : m_config(config), m_heaps(config.heaps) {}
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    // Creates the services and runs the application; answers the exit code.
    int run(int argc, char** argv);
    // Stops and destroys everything but the heap objects, which outlive the platform.
    void tearDown();
    // Kept apart from tearDown because runProgram has to shut the platform down between the two
    // calls.
    void destroyHeaps();

private:
    int fail(const FailureText& text, const std::u16string& detail = {});
    void createHeaps();
    bool createFileSystem();
    void createInputs();
    void createSound();
    void createGraphics();
    bool createAdapter();
    void createOnlineServices();
    int runApplication(int argc, char** argv);
    void stopServices();
    void destroyServices();
    void releasePools();

    // Held by reference, so the configuration must outlive this object; stopServices still calls
    // its destroyWindow.
    const ProgramConfig& m_config;
    HeapTableSetup m_heaps;
    // Each optional or pointer stays empty until its creation step, and the teardown tests or
    // resets it accordingly. destroyServices empties them all, so the order of declaration does
    // not decide the order of destruction.
    std::optional<RFileSystem> m_files;
    std::optional<RInputManager> m_inputManager;
    std::optional<RDefaultInput> m_inputs[INPUT_COUNT];
    std::optional<RSoundManager> m_sounds;
    std::optional<RSoundChannel> m_channels[SOUND_CHANNEL_COUNT];
    std::optional<RGraphicsSystem> m_graphics;
    std::unique_ptr<RGraphicApiAdapter> m_adapter;
    // True only after createWindow succeeded; destroyWindow is called only while it is set.
    bool m_windowCreated = false;
    std::optional<RMatchmaker> m_matchmaker;
    // Three of the online services are made by static create functions and leave no handle here,
    // so this flag records that they exist.
    bool m_onlineCreated = false;
    std::unique_ptr<RAppBase> m_app;
};

// A failing step returns at once and undoes nothing; runProgram calls tearDown whatever the
// result.
int ProgramServices::run(int argc, char** argv) {
    createHeaps();
    if (!createFileSystem())
        return fail(FILE_SYSTEM_FAILURE);
    createInputs();
    createSound();
    recordProgramEvent("installMediaHooks");
    installMediaHooks();
    createGraphics();
    if (!createAdapter()) {
        // The adapter can explain the failure only if it exists, that is when the window failed
        // and not the adapter itself. Otherwise the box shows the standard text alone.
        const ProgramAdapterFactory& factory = m_config.adapter;
        return fail(WINDOW_FAILURE, m_adapter && factory.creationError
                                        ? factory.creationError(*m_adapter)
                                        : std::u16string());
    }
    createOnlineServices();
    return runApplication(argc, argv);
}

int ProgramServices::fail(const FailureText& text, const std::u16string& detail) {
    showStartFailure(japaneseLanguage(m_config), text, detail);
    return PROGRAM_EXIT_START_FAILED;
}

void ProgramServices::createHeaps() {
    recordProgramEvent("HeapTableSetup::create");
    m_heaps.create();
    // Both ids are set before the first service is constructed.
    imageHeapId = DEVICE_HEAP_ID;
    defaultHeapId = DEVICE_HEAP_ID;
}

bool ProgramServices::createFileSystem() {
    recordProgramEvent("RFileSystem::RFileSystem");
    m_files.emplace();
    // Published before start, so the pointer is already in place while the file system starts. If
    // start returns false the object stays in m_files, and stopServices still calls stop on it.
    publishFileSystem(&*m_files);
    recordProgramEvent("RFileSystem::start");
    return m_files->start();
}

void ProgramServices::createInputs() {
    m_inputManager.emplace();
    for (std::optional<RDefaultInput>& input : m_inputs)
        input.emplace();
    RDefaultInput* inputs[INPUT_COUNT];
    for (int i = 0; i < INPUT_COUNT; ++i)
        inputs[i] = &*m_inputs[i];
    // The manager is handed pointers to inputs that remain owned here. In the teardown its term
    // therefore comes before the inputs are destroyed.
    installDefaultInputs(*m_inputManager, inputs, INPUT_COUNT);
}

void ProgramServices::createSound() {
    m_sounds.emplace();
    for (int i = 0; i < SOUND_CHANNEL_COUNT; ++i) {
        recordProgramEvent("RSoundChannel::RSoundChannel", i);
        m_channels[i].emplace();
    }
    // The backend must be set before initXAudio2 runs, and it is cleared only after the sound
    // manager's shutdown.
    setAudioBackend(m_config.audio);
    {
        // Device start and ready mark share one hold of the lock, so a thread that takes the same
        // lock cannot get in between them.
        kq::platform::RecursiveLock guard(m_sounds->lock());
        initXAudio2();
        m_sounds->markReady();
    }
    // Channels are constructed before the device is started, but reset and assigned only once the
    // manager is marked ready.
    for (int i = 0; i < SOUND_CHANNEL_COUNT; ++i) {
        m_channels[i]->reset();
        m_sounds->assignChannel(i, &*m_channels[i]);
    }
}

void ProgramServices::createGraphics() {
    recordProgramEvent("RGraphicsSystem::RGraphicsSystem");
    m_graphics.emplace();
    recordProgramEvent("RGraphicsSystem::setScreenLayout");
    // The span covers one element, so there is a single layout. SCREEN_LAYOUT has static storage
    // and stays valid after the call.
    m_graphics->setScreenLayout(std::span(&SCREEN_LAYOUT, 1));
}

// Without a create function the headless adapter is used. When the window fails, m_adapter stays
// set, which lets run ask it for the error text.
bool ProgramServices::createAdapter() {
    const ProgramAdapterFactory& factory = m_config.adapter;
    recordProgramEvent("createAdapter");
    if (factory.create)
        m_adapter = factory.create();
    else
        m_adapter.reset(new (std::nothrow) RHeadlessAdapter);
    // Catches both a factory that returned null and a failed allocation, which the nothrow form
    // reports as null instead of throwing.
    if (!m_adapter)
        return false;
    // Running without a window is a success: m_windowCreated stays false and setReady is not
    // called here.
    if (!factory.createWindow)
        return true;
    recordProgramEvent("createWindow");
    m_windowCreated = factory.createWindow(*m_adapter, WINDOW_SCALE, WINDOW_SCALE);
    m_graphics->setReady(m_windowCreated);
    return m_windowCreated;
}

void ProgramServices::createOnlineServices() {
    recordProgramEvent("RSessionManager::create");
    RSessionManager::create();
    recordProgramEvent("RMatchmaker::RMatchmaker");
    m_matchmaker.emplace();
    recordProgramEvent("RInvitationBox::create");
    RInvitationBox::create();
    recordProgramEvent("RRankingMan::create");
    RRankingMan::create();
    // Set only after all four services exist, because stopServices takes them down as one group.
    m_onlineCreated = true;
}

int ProgramServices::runApplication(int argc, char** argv) {
    recordProgramEvent("createApplication");
    if (m_config.hooks.createApplication)
        m_app = m_config.hooks.createApplication();
    else
        m_app.reset(new (std::nothrow) RAppBase);
    if (!m_app)
        return fail(APPLICATION_FAILURE);
    recordProgramEvent("RAppBase::init");
    // The application gets a plain pointer to the adapter, so destroyServices destroys the
    // application first. After a failed init m_app stays set, and the teardown still calls term on
    // it and destroys it.
    if (!m_app->init(argc, argv, m_adapter.get()))
        return fail(APPLICATION_FAILURE);
    // run() sets the running flag around the message loop and clears the quit request after it.
    recordProgramEvent("RAppBase::run");
    m_app->run();
    return PROGRAM_EXIT_OK;
}

// The order of the phases matters: objects are destroyed only when stopped, pools are released
// only when those objects are gone, and the heap regions under them go last. It also runs after a
// failed start, with some services never created.
void ProgramServices::tearDown() {
    stopServices();
    destroyServices();
    releasePools();
    recordProgramEvent("HeapTableSetup::releaseRegions");
    m_heaps.releaseRegions();
}

// Everything that runs a thread or holds a device is stopped before any object goes, so the
// application is destroyed only once nothing can call into it.
void ProgramServices::stopServices() {
    if (m_app) {
        recordProgramEvent("RAppBase::term");
        m_app->term();
    }
    // Taken down in the reverse of their creation order. The matchmaker object itself remains in
    // m_matchmaker until destroyServices.
    if (m_onlineCreated) {
        recordProgramEvent("RRankingMan::destroy");
        RRankingMan::destroy();
        recordProgramEvent("RInvitationBox::destroy");
        RInvitationBox::destroy();
        recordProgramEvent("RMatchmaker::destroy");
        RMatchmaker::destroy();
        recordProgramEvent("RSessionManager::destroy");
        RSessionManager::destroy();
    }
    if (m_windowCreated) {
        recordProgramEvent("destroyWindow");
        // Called without testing the function, so a configuration that supplies createWindow must
        // supply destroyWindow too.
        m_config.adapter.destroyWindow(*m_adapter);
        m_windowCreated = false;
    }
    if (m_graphics)
        m_graphics->setReady(false);
    // Playback stops first, then the manager shuts down, and only then is the backend taken away.
    if (m_sounds) {
        m_sounds->stopAll();
        m_sounds->shutdown();
        setAudioBackend(nullptr);
    }
    if (m_inputManager) {
        m_inputManager->deactivateSlots();
        m_inputManager->term();
    }
    if (m_files) {
        recordProgramEvent("RFileSystem::stop");
        m_files->stop();
    }
}

void ProgramServices::destroyServices() {
    if (m_app) {
        recordProgramEvent("destroyApplication");
        m_app.reset();
    }
    m_matchmaker.reset();
    if (m_adapter) {
        recordProgramEvent("destroyAdapter");
        m_adapter.reset();
    }
    if (m_graphics) {
        recordProgramEvent("RGraphicsSystem::~RGraphicsSystem");
        m_graphics.reset();
    }
    // The channels go before the sound manager they were assigned to.
    for (std::optional<RSoundChannel>& channel : m_channels)
        channel.reset();
    m_sounds.reset();
    // Last input first, the reverse of construction; the manager, constructed before them,
    // follows.
    for (int i = INPUT_COUNT - 1; i >= 0; --i)
        m_inputs[i].reset();
    m_inputManager.reset();
    if (m_files) {
        recordProgramEvent("RFileSystem::~RFileSystem");
        m_files.reset();
    }
}

// The pools go once nothing can hold a pooled object any more: the application's shutdown runs
// before the sound channels, which hold sounds, and the other services are destroyed. A pool
// with blocks still in use is named, since a release missed somewhere would otherwise go
// unnoticed (its chunks then stay until the last block comes back).
void ProgramServices::releasePools() {
    recordProgramEvent("releasePools");
    // Asked before the releases below, so the report shows what was still in use when the services
    // had gone. It only reports: the teardown carries on and the exit code does not change.
    for (const PoolUse& use : poolsInUse()) {
        std::fprintf(stderr, "pool \"%s\" still has %zu blocks in use at exit\n", use.name.c_str(),
                     use.usedBlocks);
        recordProgramEvent(("poolInUse " + use.name).c_str());
    }
    RWeakPtrSharedData::pool().release();
    releaseAllPools();
}

void ProgramServices::destroyHeaps() {
    recordProgramEvent("HeapTableSetup::destroyHeaps");
    m_heaps.destroyHeaps();
}

} // namespace

void showPlatformServiceFailure(bool japanese) {
    if (japanese)
        showMessageBox(u"初期化エラー\n",
                       u"SteamAPIが初期化できませんでした。\nゲームが起動できません。");
    else
        showMessageBox(
            u"Initialization Error\n",
            u"It is not able to initialize the SteamAPI.\nThe game can not be continued.");
}

int runProgram(int argc, char** argv, const ProgramConfig& config) {
    // Installed before anything that can fail, so the first failure box already goes through the
    // hook's message box.
    if (config.hooks.installMessageBox)
        config.hooks.installMessageBox();
    recordProgramEvent("startPlatform");
    // A platform that did not start is not shut down, and no box is shown from here.
    if (!startPlatform())
        return PROGRAM_EXIT_PLATFORM_FAILED;
    // Here the platform itself is up, so unlike the case above it has to be shut down before
    // returning.
    if (!platformState().platformServiceUp) {
        showPlatformServiceFailure(japaneseLanguage(config));
        recordProgramEvent("shutdownPlatform");
        shutdownPlatform();
        return PROGRAM_EXIT_START_FAILED;
    }

    // Constructed only with the platform running; the early returns above therefore have no
    // services to tear down.
    ProgramServices services(config);
    const int code = services.run(argc, argv);
    services.tearDown();
    recordProgramEvent("shutdownPlatform");
    shutdownPlatform();
    // The heap objects must outlive the platform, so this comes after shutdownPlatform, although
    // tearDown has already released their regions.
    services.destroyHeaps();
    return code;
}
