// The game application: the one application object of the game layer. It owns everything that
// lives for the whole run (the game-side managers, the scene roots' passes, the overlays, the
// caches, the script host, the mode machinery, the stage command queue and the training
// recording), initialises them in a fixed order, steps and draws them in the frame hooks and
// shuts them down in a fixed order. Game code reaches it through GameApp::instance().
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/app_base.h"
#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/weak_ref.h"
#include "engine/render/capture_util.h"
#include "engine/render/font.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/world_node.h"
#include "game/app/app_font_source.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/mode.h"
#include "game/app/notice_record.h"
#include "game/fighter/input_replay.h"
#include "game/ui/hud_feed.h"
#include "game/ui/anime_data.h"
#include "game/ui/adv_window_host.h"
#include "game/ui/anime_layer.h"
#include "game/ui/frame_layer.h"
#include "game/ui/screen_text_log.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"
#include "platform/mutex.h"

class AdvMessageWindow;
class LCmd;
class TatVM;
class BGStageManager;
class ButtonGuide;
class CharacterLoader;
class EffectLoader;
class EventCamera;
class GameStatManager;
class LBgTask_gaugeBottom;
class LBgTask_gaugeUpper;

class LSubMode;
class NetPlayManager;
class NetPlaySession;
class ObjectManager;
class StateHasher;
struct BookkeepingRecord;
struct SystemConfig;

// How the application makes the managers and singletons it owns. The program uses the
// defaults; tests hand in recording fakes. A creator that answers null leaves its member null,
// as a failed allocation does.
struct GameAppFactory {
    RRef<GameStatManager> (*gameStatManager)() = nullptr;
    RRef<BGStageManager> (*bgStageManager)() = nullptr;
    RRef<EffectLoader> (*effectLoader)() = nullptr;
    RRef<CharacterLoader> (*characterLoader)() = nullptr;
    RRef<ObjectManager> (*objectManager)() = nullptr;
    RRef<EventCamera> (*eventCamera)() = nullptr;
    NetPlayManager* (*netPlayManager)() = nullptr;
    NetPlaySession* (*netPlaySession)() = nullptr;
    AdvMessageWindow* (*messageWindow)() = nullptr;
    ButtonGuide* (*buttonGuide)() = nullptr;
    // The game-mode factory (operation, id); null creates no mode.
    LGameMode* (*gameMode)(int operation, std::int32_t id) = nullptr;
    // A new, empty sprite sheet for the UI resource caches; null gives no sheet.
    RRef<LAnimeData> (*animeData)() = nullptr;
    // The whole file of a UI resource path, null when it cannot be read; null reads nothing.
    RRef<RMemBlock> (*uiResourceFile)(std::u16string_view path) = nullptr;
    // The script machine, made by initScriptSystem; null is a failed allocation.
    TatVM* (*scriptVM)() = nullptr;

    // The stand-ins the program runs with.
    static GameAppFactory standard();
};

class GameApp : public RAppBase {
public:
    static constexpr int UI_ANIME_SLOTS = 63;
    static constexpr int PART_ANIME_SLOTS = 47;
    static constexpr int NOTICE_CAPACITY = 32;
    static constexpr int SUB_MODE_CAPACITY = 8;
    static constexpr int STORY_CONSTANT_COUNT = 44;
    static constexpr int STORY_CONSTANT_UNITS = 32;
    static constexpr std::int32_t NO_NET_PLAY_VERSION = 0xFFFF;
    static constexpr int NOMINAL_FRAME_RATE = 60;
    static constexpr int FONT_COUNT = 5;

    // Publishes the application; allocates nothing beyond the object.
    explicit GameApp(const GameAppFactory& factory = GameAppFactory::standard());
    ~GameApp() override;

    // The application, null before construction and after destruction.
    static GameApp* instance();

    // The managers, each as a new reference; null when the member is null.
    RRef<GameStatManager> gameStatManager() const;
    // The game state without taking a reference, for readers on the main thread that run every
    // step (the battle objects' lock-word test); valid while the application holds it.
    GameStatManager* gameStatManagerInPlace() const { return m_gameStat.get(); }
    RRef<BGStageManager> bgStageManager() const;
    RRef<EffectLoader> effectLoader() const;
    RRef<CharacterLoader> characterLoader() const;
    RRef<ObjectManager> objectManager() const;
    RRef<EventCamera> eventCamera() const;
    // Makes the game state and the battle singletons through the factory as initialisation
    // does, for battle code run without the rest of the application (the battle tests, a
    // headless runner). Initialisation makes them itself.
    void createBattleSingletons();

    // Window operations through the adapter; without one they do nothing, the scale is 1.0 and
    // the window is not full screen.
    void setWindowedMode(float scale);
    float windowScale() const;
    bool isFullScreen() const;
    // Borderless full screen on the display the window is on.
    void setBorderlessFullScreen();

    // The application info document's values.
    const std::u16string& versionText() const { return m_version; }
    const std::u16string& kqlibVersionText() const { return m_kqlibVersion; }
    std::int32_t netPlayVersionId() const { return m_netPlayVersionId; }
    // True when online play is unavailable for this run.
    bool noNetSession() const { return m_noNetSession; }
    // Set at initialisation by the platform and transport start-up; tests set it directly.
    void setNoNetSession(bool offline) { m_noNetSession = offline; }
    // The online standby: set while the quick-match search started from training keeps
    // running as the player trains; the quick-match sub-mode sets it, the standby settings and
    // the main menu clear it.
    bool onlineStandby() const { return m_onlineStandby; }
    void setOnlineStandby(bool on) { m_onlineStandby = on; }

    // Where the frame hooks update and draw the worlds and screens; the default works on the
    // scene roots. Tests hand in a recording one; null restores the default.
    void setFrameDrawPasses(FrameDrawPasses* passes);
    // The millisecond clock that seeds the first global generator at initialisation.
    void setSeedClock(std::uint32_t (*milliseconds)()) { m_seedClock = milliseconds; }
    // The fraction of a logic step carried to the next frame's operating-time count.
    float operatingTimeCarry() const { return m_operatingTimeCarry; }

    RCaptureUtil& captureUtil() { return m_capture; }

    // The application base's operations.
    void onInit() override;
    void onTerm() override;
    void preUpdate(float scaled, float raw) override;
    void postUpdate(float scaled) override;
    void logicStep() override;
    void lateUpdate(float frameFactor) override;
    void renderViewport(std::int32_t viewportId) override;

    // Entry points of the scene roots, camera presets and fonts.
    virtual void createWorlds();
    virtual void setUpScreenEffects();
    virtual void loadFonts();
    virtual void releaseFonts();
    virtual void releaseWorlds();
    // applyCameraPreset on viewport 0 with the back, or the middle, world and its camera;
    // nothing while that world or camera does not exist or for a preset outside 0..4.
    void applyBackWorldCameraPreset(int preset);
    void applyMiddleWorldCameraPreset(int preset);
    // The scene roots (FrameDrawPasses' world and screen indexes) and fonts 0..4, each as a new
    // reference; null outside the ranges, before creation and after release.
    RRef<RWorldNode> world(int index) const;
    RRef<RCameraNode> worldCamera(int index) const;
    RRef<R2dScreen> screen(int index) const;
    RRef<RFont> font(int index) const;
    // Fades, notices, the system message and the loading icon. A screen argument of 1 (every
    // screen) is taken as 0; a layer argument of -1 means both fade layers.
    virtual void createFadeLayers();
    // Covers the layer with the colour over frames logic steps; 0 covers at once and ends the
    // frame's logic steps.
    void fadeOut(std::int32_t screen, float r, float g, float b, float a, std::int32_t frames,
                 std::int32_t layer);
    void fadeOutBlack(std::int32_t screen, std::int32_t frames);
    void fadeOutWhite(std::int32_t screen, std::int32_t frames);
    // Uncovers a covered layer over frames logic steps; an uncovered one is only hidden.
    void fadeIn(std::int32_t screen, std::int32_t frames, std::int32_t layer);
    bool isFadedOut(std::int32_t screen, std::int32_t layer) const;
    bool isFading(std::int32_t screen, std::int32_t layer) const;
    // The sprite of fade layer 0 or 1; null outside, before creation and after release.
    RRef<RSprite> fadeSprite(std::int32_t layer) const;
    // The fields of fade layer 0 or 1 for the story window's fade-in, which works on them
    // directly; all null outside.
    AdvFadeFields fadeLayerFields(std::int32_t layer);
    // The capture utility's effect and current capture (slots 0..3, index 0).
    void setCaptureEffect(RRef<RCaptureEffectFunc> effect, std::int32_t parameter,
                          std::int32_t slot);
    // Stops the capture utility's effect in that slot (-1 all).
    void stopCaptureEffect(std::int32_t slot);
    void currentCapture(RRef<RTexture>& out, std::int32_t index);
    virtual void createSystemMessageLayers();
    void showSystemMessage(std::u16string_view text);
    void hideSystemMessage();
    bool systemMessageShown() const { return m_systemMessageShown; }
    // The system message's layers, for the screens that restyle it; null before creation.
    RRef<LFrameLayer> systemMessageFrame() const { return m_systemMessageFrame; }
    RRef<LTextLayer> systemMessageText() const { return m_systemMessageText; }
    RRef<LAnimeLayer> systemMessageIcon() const { return m_systemMessageIcon; }
    // Queues a notice; null when 32 are already queued. The caller may set the record's look
    // before the next logic step.
    NoticeRecord* postNotice(std::u16string_view text);
    const std::vector<std::unique_ptr<NoticeRecord>>& notices() const { return m_notices; }
    std::int32_t noticesShown() const { return m_noticesShown; }
    bool noticeEntering() const { return m_noticeEntering; }
    // The now-loading and saving animations; each replaces the one before.
    void showNowLoading();
    void showSaveIcon();
    void showAutoSaveIcon();
    void hideLoadingIcon();
    RRef<LSsLayer> loadingIcon() const { return m_loadingIcon; }
    virtual void updateFades();
    virtual void updateNotices();
    virtual void clearFades();
    virtual void releaseLoadingIcon();
    virtual void clearNotices();
    virtual void releaseSystemMessage();
    virtual void releaseFadeSprites();
    // The UI resource caches. A sheet or file by id, loaded on demand and shared with every
    // other holder while one lives; null for an id outside the table (UI anime 0..62,
    // part animation 0..46) and, for a file, when it cannot be read (the sheet of an unreadable
    // file still exists, empty). The pin forms also keep the result until shutdown.
    RRef<LAnimeData> uiAnimeData(std::int32_t id);
    RRef<RMemBlock> uiAnimeFile(std::int32_t id);
    RRef<RMemBlock> ssDataFile(std::int32_t id);
    RRef<LAnimeData> pinUiAnimeData(std::int32_t id);
    RRef<RMemBlock> pinUiAnimeFile(std::int32_t id);
    RRef<RMemBlock> pinSsDataFile(std::int32_t id);
    // Pins every flagged row of both tables; the start-up game mode calls it once.
    void preloadResidentUiResources();
    virtual void unpinUiAnimeData();
    virtual void unpinUiAnimeFiles();
    virtual void unpinSsDataFiles();
    virtual void clearWeakCaches();
    // Script hosting: the script archive of the text language, the script machine and the 44
    // story constants. True when the machine was made and initialised.
    virtual bool initScriptSystem();
    // One machine step while the story group runs.
    virtual void tickScriptVM();
    // The machine's value stack back to empty, unless a native call is on it.
    void resetScriptVM();
    // The mounted archive, null when none is mounted.
    void scriptArchive(RRef<RMemBlock>& out) const { out = m_scriptArchive; }
    // Mounts the archive (null: none) as the script archive, for tests and tools.
    void setScriptArchive(const RRef<RMemBlock>& archive) { m_scriptArchive = archive; }
    // Stores the script and the mode to return to for the script-event mode; false (nothing
    // stored) without an archive when the script is no file under "/script_tat/en".
    bool startTatEvent(std::u16string_view path, std::int32_t returnMode);
    // The story-constant slots: 31 units and a terminating zero each.
    char16_t (*scriptConstantTexts())[STORY_CONSTANT_UNITS] { return m_storyConstants; }
    // Story skipping: while set, each step clears the machine's wait.
    bool storySkip() const { return m_storySkip; }
    void setStorySkip(bool on) { m_storySkip = on; }
    // Whether the player may skip the story now, and the skip's speed; the story window
    // withdraws the permission and resets the speed to 1.0 every step.
    bool storySkipAllowed() const { return m_storySkipAllowed; }
    void setStorySkipAllowed(bool allowed) { m_storySkipAllowed = allowed; }
    float storySkipSpeed() const { return m_storySkipSpeed; }
    void setStorySkipSpeed(float speed) { m_storySkipSpeed = speed; }
    TatVM* scriptVM() const { return m_scriptVM.get(); }
    // The story window, null before start-up makes it and after shutdown destroys it.
    AdvMessageWindow* messageWindow() const { return m_messageWindow.get(); }
    // The start-up and shutdown steps of the story window (made by the factory, built over the
    // application's seam), callable on their own by an application that was not initialised.
    void createMessageWindow();
    void destroyMessageWindow();
    virtual void releaseScriptSystem();
    // Training recording and its input logs. The recording states: 0 off, 1 armed (the
    // fighter's input phase starts recording), 2 recording, 3 a recording held, 4 playing back.
    static constexpr std::int32_t RECORDING_OFF = 0;
    static constexpr std::int32_t RECORDING_ARMED = 1;
    static constexpr std::int32_t RECORDING_ACTIVE = 2;
    static constexpr std::int32_t RECORDING_HELD = 3;
    static constexpr std::int32_t RECORDING_PLAYBACK = 4;
    std::int32_t recordingState() const;
    void setRecordingState(std::int32_t state);
    // Forgets the recorded steps (the block is kept), rewinds the playback and turns the
    // recording off.
    void clearRecording();
    // Ends recording in one step under the lock: armed (1) or recording (2) becomes held (3),
    // so what was recorded stays ready; any other state becomes off (0). Answers the new state.
    std::int32_t endRecording();
    // The lock every recorder operation takes; a holder changes the recorder in one step.
    kq::platform::RecursiveMutex& recordingLock() const { return m_recordingLock; }
    // With the loop flag set, playback wraps from the last recorded step to step 0.
    bool recordingLoop() const;
    void setRecordingLoop(bool loop);
    // Appends one step, allocating the record's block at the first. side 0 has the opponent on
    // the fighter's right, 1 on its left; inputStyle is kept as the step's style flag. False
    // once there is no more room: the call that stores the last step already answers false, and
    // so does every call while the heap cannot supply the block.
    bool recordInputFrame(std::uint32_t inputWord, std::int32_t side, bool inputStyle);
    // The playback cursor: the next step playbackInputFrame reads.
    void rewindRecording();
    std::uint32_t playbackCursor() const;
    // The step at the cursor for side (as recordInputFrame), then the cursor advances. At the
    // end, or for an empty recording, the cursor goes back to 0: with the loop flag the frame is
    // step 0's, without it the state becomes 0 and the frame is all zero.
    PlaybackFrame& playbackInputFrame(PlaybackFrame& out, std::int32_t side);
    const InputReplay& recording() const { return m_recording; }
    // The recorder's share of the battle hash: its state, the playback cursor, the loop flag and
    // the recorded step count.
    void hashRecorderInto(StateHasher& hasher) const;
    // The two input logs (x 20 and 1020), hidden; their lines come from the fighters'
    // appendInputLog while they exist.
    virtual void createInputLogs();
    void showInputLogs(bool visible);
    virtual void destroyInputLogs();
    // Side 0 or 1's log; null outside and while it does not exist.
    ScreenTextLog* inputLog(std::int32_t side) const;
    // Battle set-up and the status panel.
    virtual void createStatusTexts();
    virtual void updateStatusPanel();
    virtual void releaseStatusTexts();
    // Status caption 0..5; null outside and before creation.
    RRef<LTextLayer> statusText(int index) const;
    // True when no effect-scene load is pending. An entry's error is stored through error (when
    // given) once, the poll then answers false, and the entry stays without a scene.
    bool pollEffectSceneLoads(std::int32_t* error);
    virtual void releaseEffectLoads();
    // The scene state every game mode starts from, from its constructor, and its teardown, from
    // its destructor; creating the battle HUD is part of the set-up.
    virtual void setUpModeScene();
    virtual void tearDownModeScene();
    virtual void createGaugeTasks();
    // The two battle HUD tasks, upper and lower; null outside a mode's scene.
    // Deletes both HUD tasks before the mode ends (the HUD passes then skip them): a run that
    // shows that the battle does not depend on its HUD.
    void removeGaugeTasks();
    LBgTask_gaugeUpper* gaugeUpperTask() const { return m_gaugeUpper.get(); }
    LBgTask_gaugeBottom* gaugeBottomTask() const { return m_gaugeBottom.get(); }
    // The stage command queue: runs the oldest command until one is not done; clearing destroys
    // every queued command unrun, the oldest first.
    void runCommandQueue();
    void clearCommandQueue();
    // Takes the command over at the front of the queue (the newest); null queues nothing.
    void queueCommand(LCmd* command);
    const std::vector<std::unique_ptr<LCmd>>& commandQueue() const { return m_commandQueue; }
    // The mode driver. Called by the frame hooks and the start-up and shutdown tables.
    virtual void initModes();
    virtual void beginModeFrame();
    virtual void updateMode();
    virtual void updateSubMode();
    virtual void clearSubModes();
    virtual void termModes();
    virtual void subModeFrameBegin();
    virtual void modeLateUpdate();

    // Asks for game mode id: every stacked sub-mode and the current mode are told to finish,
    // and id is created once they have. A later request before then replaces the id; an id
    // without a class (50 among them) is followed by GAMEMODE_INIT. Returns id.
    std::int32_t requestMode(std::int32_t id);
    // Pushes subMode, which the stack then owns, above the present top (which is suspended) and
    // starts it. False, and nothing done, for null.
    bool pushSubMode(LSubMode* subMode);
    // True in attract play: the access-code screen, the boot logo, the opening movie or the title
    // is current or about to be created, or a battle runs as the attract demo.
    bool isAttractMode() const;
    // The current game mode, null when none.
    LGameMode* currentMode() const { return m_currentMode; }
    // The ids; GAMEMODE_NONE (50) for none.
    std::int32_t currentModeId() const { return m_currentModeId; }
    std::int32_t previousModeId() const { return m_previousModeId; }
    // The mode left last as a screen run outside the driver sees it (tests, tools).
    void setPreviousModeId(std::int32_t id) { m_previousModeId = id; }
    // How many game modes have begun, and the id of the last one: a mode that asks for the next
    // in its start ends in the same logic step, before anyone sees it as the current mode.
    std::uint32_t modeStartCount() const { return m_modeStartCount; }
    std::int32_t lastStartedModeId() const { return m_lastStartedModeId; }
    std::int32_t pendingModeId() const { return m_pendingModeId; }
    // Frame begins still to wait before the pending mode is created.
    std::int32_t creationDelay() const { return m_creationDelay; }
    // The menus' caption strip; null before it is made and when the factory makes none.
    ButtonGuide* buttonGuide() const { return m_buttonGuide.get(); }
    // Takes the strip over in place of the one made at initialisation (tests); null drops it.
    void installButtonGuide(ButtonGuide* guide);
    // Pushes minus removals since initialisation.
    std::int32_t openSubModeCount() const { return m_openSubModes; }
    // The stacked sub-modes, bottom first.
    const std::vector<LSubMode*>& subModes() const { return m_subModes; }
    // Leaderboards and achievements.
    virtual void pollLeaderboardRegistration();
    virtual void shutdownLeaderboards();
    virtual void syncAchievements();
    virtual void shutdownAchievements();

private:
    struct InitStep {
        const char* name;
        void (GameApp::*run)();
    };
    static const InitStep INIT_STEPS[];
    static const InitStep TERM_STEPS[];
    void runSteps(const InitStep* steps, int count, const char* prefix);

    // Initialisation, in order.
    void initBase();
    void resetNetPlayVersion();
    void readApplicationInfo();
    void setFrameLatency();
    void configurePools();
    void initRendererResources();
    void setUpVSync();
    void blackScreenQuads();
    void initNoticeQueue();
    void setDeviceInputMode();
    void resetRemoteSave();
    void enableShaderPrograms();
    void createRootFilesAndDevices();
    void initSoundLevels();
    void checkPlatformService();
    void startSessionManager();
    void startMatchmaker();
    void createNetPlay();
    void createButtonGuide();
    void initSaveBlocks();
    void seedFirstGenerator();
    void clearBattleHud();
    void createGameState();
    void createStageBackground();
    void createEffectLoader();
    void createCharacterLoader();
    void createObjectManager();
    void createEventCamera();
    void reserveSubModes();
    // initScriptSystem as a start-up step (its answer is not needed there).
    void hostScriptSystem() { initScriptSystem(); }
    void setNominalRate();

    // Shutdown, in order.
    void endModes();
    void destroyButtonGuide();
    void releaseRecording();
    void releaseManagers();
    void clearSaveBlockPointers();
    void shutdownOnlineTables();
    void deleteBehaviours();
    void stopNetPlay();
    void releaseSoundAndDevices();
    void stopRemoteSave();
    void resetCapture();
    void releaseScript();
    void releaseOverlaysAndCaches();
    void releaseScreenEffects();
    void releaseFontsAndWorlds();
    void releaseRendererResources();
    void forgetAdapter();

    // One logic step's mode, story, overlay and world part, skipped while a movie fills the
    // screen.
    void stepGameLayer();
    FrameDrawPasses& drawPasses();
    RRef<RMemBlock> readUiFile(std::u16string_view path);
    void buildNoticeLayers(NoticeRecord& notice);
    void destroyNoticeLayers(NoticeRecord& notice);
    void showLoadingAnimation(std::int32_t sheet, std::int32_t partAnime, std::int16_t x,
                              std::int16_t y);
    void addPictureGlyphs(RFont& font, std::int32_t animeId, std::span<const char16_t> codes);

    GameAppFactory m_factory;
    FrameDrawPasses* m_drawPasses = nullptr;
    std::uint32_t (*m_seedClock)() = nullptr;
    float m_operatingTimeCarry = 0.0f;

    std::u16string m_version;
    std::u16string m_kqlibVersion;
    std::int32_t m_netPlayVersionId = NO_NET_PLAY_VERSION;
    RRef<LAnimeData> m_pinnedUiAnimeData[UI_ANIME_SLOTS];
    RWeakRef<LAnimeData> m_uiAnimeDataCache[UI_ANIME_SLOTS];
    RRef<RMemBlock> m_pinnedUiAnimeFiles[UI_ANIME_SLOTS];
    RWeakRef<RMemBlock> m_uiAnimeFileCache[UI_ANIME_SLOTS];
    RRef<RMemBlock> m_pinnedPartAnimeFiles[PART_ANIME_SLOTS];
    RWeakRef<RMemBlock> m_partAnimeFileCache[PART_ANIME_SLOTS];
    // The scene roots, published to the frame passes while they exist, and the fonts.
    RRef<RWorldNode> m_worlds[FrameDrawPasses::WORLD_COUNT];
    RRef<RCameraNode> m_worldCameras[FrameDrawPasses::WORLD_COUNT];
    RRef<R2dScreen> m_screens[FrameDrawPasses::SCREEN_COUNT];
    RRef<RFont> m_fonts[FONT_COUNT];
    AppFontSource m_fontSource;
    bool m_systemMessageShown = false;
    std::int32_t m_systemMessageStyle = 0;
    std::int32_t m_noticesShown = 0;
    bool m_noticeEntering = false;
    std::vector<std::unique_ptr<NoticeRecord>> m_notices;
    struct FadeLayer {
        bool covered = false;
        bool running = false;
        std::int32_t duration = 0;
        std::int32_t counter = 0;
        RRef<RSprite> sprite;
        float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    FadeLayer m_fades[2];
    RRef<LFrameLayer> m_systemMessageFrame;
    RRef<LTextLayer> m_systemMessageText;
    RRef<LAnimeLayer> m_systemMessageIcon;
    RRef<LSsLayer> m_loadingIcon;
    char16_t m_storyConstants[STORY_CONSTANT_COUNT][STORY_CONSTANT_UNITS] = {};
    RRef<RMemBlock> m_scriptArchive;
    std::unique_ptr<TatVM> m_scriptVM;
    bool m_storySkip = false;
    bool m_storySkipAllowed = false;
    float m_storySkipSpeed = 1.0f;
    RRef<LTextLayer> m_statusTexts[6];
    // The stage command queue: the newest command first, the oldest last.
    std::vector<std::unique_ptr<LCmd>> m_commandQueue;
    RCaptureUtil m_capture;
    // The mode driver's state; the current mode and the stacked sub-modes are owned.
    LGameMode* m_currentMode = nullptr;
    std::vector<LSubMode*> m_subModes;
    std::int32_t m_currentModeId = GAMEMODE_NONE;
    std::int32_t m_previousModeId = GAMEMODE_NONE;
    std::int32_t m_pendingModeId = GAMEMODE_NONE;
    std::uint32_t m_modeStartCount = 0;
    std::int32_t m_lastStartedModeId = GAMEMODE_NONE;
    std::int32_t m_creationDelay = 0;
    bool m_hudShown = false;
    std::int32_t m_openSubModes = 0;
    bool m_battleHud = false;
    std::unique_ptr<LBgTask_gaugeUpper> m_gaugeUpper;
    std::unique_ptr<LBgTask_gaugeBottom> m_gaugeBottom;
    // What the HUD tasks read of the game, installed while they exist.
    std::unique_ptr<HudFeed> m_hudFeed;
    RRef<GameStatManager> m_gameStat;
    RRef<BGStageManager> m_bgStage;
    RRef<EffectLoader> m_effectLoader;
    RRef<CharacterLoader> m_characterLoader;
    RRef<ObjectManager> m_objectManager;
    RRef<EventCamera> m_eventCamera;
    mutable kq::platform::RecursiveMutex m_recordingLock;
    InputReplay m_recording;
    std::uint32_t m_playbackCursor = 0;
    std::int32_t m_recordingState = 0;
    bool m_recordingLoop = false;
    std::unique_ptr<ScreenTextLog> m_inputLogs[2];
    bool m_noNetSession = false;
    bool m_onlineStandby = false;

    std::unique_ptr<AdvMessageWindow> m_messageWindow;
    std::unique_ptr<ButtonGuide> m_buttonGuide;
    SystemConfig* m_systemConfig = nullptr;
    BookkeepingRecord* m_bookkeeping = nullptr;
};
