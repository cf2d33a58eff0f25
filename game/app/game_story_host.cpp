// The application's story host.
#include "game/app/game_story_host.h"

#include "engine/render/capture_util.h"

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/media/game_sound.h"
#include "engine/media/movie_playback.h"
#include "engine/media/sound_manager.h"
#include "game/app/achievements.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/screen_transition.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/event_camera.h"
#include "game/battle/stage_table.h"
#include "game/script/script_constants.h"
#include "game/script/story_host.h"
#include "game/ui/adv_message_window.h"

namespace {

// Joined to the script path by plain appending and has no trailing slash, so the path has to bring
// its own leading one.
constexpr char16_t PLAIN_SCRIPT_FOLDER[] = u"/script_tat/en";
// The story's fades cover fade layer 0; a screen selector of 0 is every screen's.
constexpr std::int32_t FADE_SCREEN = 0;
constexpr std::int32_t FADE_LAYER = 0;

// Looked up afresh on each call and null while there is no app or the app has no window. Callers
// test the result, which turns a window command into a no-op instead of a crash.
AdvMessageWindow* window() {
    GameApp* app = GameApp::instance();
    return app ? app->messageWindow() : nullptr;
}

// Connects the story script's host interface to the running game: the app, the message window,
// sound, the stage and the event camera. It declares no data members, so whatever a command
// changes lives in those objects. When the app, window or camera is absent, commands are dropped
// silently and queries return a neutral value, so a script gets no error from them.
class GameStoryHost final : public StoryHost {
public:
    // Valid indexes run from 0 to SCRIPT_CONSTANTS - 1; others give an empty view. The view does
    // not own its characters, so copy the text if it must outlast a later setConstantText on the
    // same index.
    std::u16string_view constantText(std::int32_t index) override {
        GameApp* app = GameApp::instance();
        if (!app || index < 0 || index >= SCRIPT_CONSTANTS)
            return {};
        return app->scriptConstantTexts()[index];
    }
    // Applies the same bounds as constantText; a write outside them is discarded without notice.
    void setConstantText(std::int32_t index, std::u16string_view text) override {
        GameApp* app = GameApp::instance();
        if (app && index >= 0 && index < SCRIPT_CONSTANTS)
            writeStoryConstant(app->scriptConstantTexts()[index], text);
    }
    void postNotice(std::u16string_view text) override {
        if (GameApp* app = GameApp::instance())
            app->postNotice(text);
    }
    void requestMode(std::int32_t mode) override {
        if (GameApp* app = GameApp::instance())
            app->requestMode(mode);
    }
    bool storySkip() override {
        const GameApp* app = GameApp::instance();
        return app && app->storySkip();
    }
    std::u16string resolveScriptPath(std::u16string_view path) override {
        return resolveGameScriptPath(path);
    }
    void setChoiceCount(std::int32_t count) override {
        if (AdvMessageWindow* w = window())
            w->choiceCount = count;
    }
    void clearChoices() override {
        if (AdvMessageWindow* w = window())
            w->clearChoices();
    }
    void addChoice(std::int32_t key, std::u16string_view text) override {
        if (AdvMessageWindow* w = window())
            w->addChoice(key, text);
    }
    void runChoices() override {
        if (AdvMessageWindow* w = window())
            w->runChoices();
    }
    // A missing window reads as 0, which the caller cannot tell from a choiceResult of 0.
    std::int32_t pickedChoice() override {
        const AdvMessageWindow* w = window();
        return w ? w->choiceResult : 0;
    }

    // The leading :: matters here and in the similar forwards below: without it the name would
    // resolve to this member, which would then call itself without end.
    bool playBgm(std::int32_t id) override { return ::playBgm(id); }
    void stopBgm(std::uint32_t milliseconds) override { ::stopBgm(milliseconds); }
    bool isBgmPlaying() override { return ::isBgmPlaying(); }
    std::int32_t playSe(std::int32_t id, bool loop) override { return ::playSe(id, loop); }
    void stopSeChannel(std::int32_t channel, std::uint32_t milliseconds) override {
        ::stopSeChannel(channel, milliseconds);
    }
    bool isChannelPlayingProtectedSe(std::int32_t channel) override {
        return ::isChannelPlayingProtectedSe(channel);
    }
    // Goes straight to the sound manager, whereas stopSeChannel goes through the free function of
    // the same name.
    void stopChannel(std::int32_t channel, std::uint32_t milliseconds) override {
        if (RSoundManager* manager = soundManager())
            manager->stopChannel(channel, milliseconds);
    }
    void playSceneVoice(std::u16string_view name) override { ::playSceneVoice(name); }
    void stopSceneVoice() override { ::stopSceneVoice(); }
    // The movie player's skip watch reads every local slot, so no device is handed on.
    bool playMovieById(std::int32_t id, std::uint32_t skipMask) override {
        return ::playMovieById(id, skipMask, nullptr, nullptr, false);
    }
    std::int32_t firstActiveInputDevice() override { return ::firstActiveInputDevice(); }
    // The manager's handle is kept in a local for the length of the call, and an empty handle
    // means the request is dropped.
    void loadStage(std::u16string_view scenePath) override {
        if (const GameApp* app = GameApp::instance())
            if (const RRef<BGStageManager> stage = app->bgStageManager())
                stage->load(scenePath);
    }
    void unloadStage() override {
        if (const GameApp* app = GameApp::instance())
            if (const RRef<BGStageManager> stage = app->bgStageManager())
                stage->unload();
    }
    std::u16string stageScenePath(std::u16string_view key) override {
        return ::stageScenePath(key);
    }
    void applyCamera() override {
        if (const RRef<EventCamera> camera = eventCamera())
            camera->apply();
    }
    void setCameraTarget2d(float x, float y) override {
        if (const RRef<EventCamera> camera = eventCamera())
            camera->setTarget2d(x, y);
    }
    void startCameraGlide(float durationMs, float x, float y) override {
        if (const RRef<EventCamera> camera = eventCamera())
            camera->startGlide(durationMs, x, y);
    }
    void unlockTrophyByStoryCommand(std::int32_t id) override { ::unlockTrophyByStoryCommand(id); }
    // The fade-outs pass only the screen, while fadeIn and isFadedOut also name the layer.
    void fadeOutBlack(std::int32_t frames) override {
        if (GameApp* app = GameApp::instance())
            app->fadeOutBlack(FADE_SCREEN, frames);
    }
    void fadeOutWhite(std::int32_t frames) override {
        if (GameApp* app = GameApp::instance())
            app->fadeOutWhite(FADE_SCREEN, frames);
    }
    void fadeIn(std::int32_t frames) override {
        if (GameApp* app = GameApp::instance())
            app->fadeIn(FADE_SCREEN, frames, FADE_LAYER);
    }
    // False without an app, so code that waits for true must not count on it arriving in that
    // case.
    bool isFadedOut() override {
        const GameApp* app = GameApp::instance();
        return app && app->isFadedOut(FADE_SCREEN, FADE_LAYER);
    }

    void showGuideMessage(std::u16string_view text, bool alreadyRead) override {
        if (AdvMessageWindow* w = window())
            w->showGuideMessage(text, alreadyRead);
    }
    void showNameMessage(std::u16string_view name, std::u16string_view text,
                         bool alreadyRead) override {
        if (AdvMessageWindow* w = window())
            w->showNameMessage(name, text, alreadyRead);
    }
    void clearMessage() override {
        if (AdvMessageWindow* w = window())
            w->clearMessage();
    }
    // Needs two checks because a window can be present without a printer. Only the printer is
    // cleared; clearMessage addresses the window itself.
    void clearPrinter() override {
        if (AdvMessageWindow* w = window())
            if (AdvTextPrinter* printer = w->printer())
                printer->clear();
    }
    void windowFadeIn(std::int32_t frames) override {
        if (AdvMessageWindow* w = window())
            w->fadeIn(frames);
    }
    void setTextSizeFactor(float factor) override {
        if (AdvMessageWindow* w = window())
            w->textSizeFactor = factor;
    }
    // Without a window the base class supplies the value. The StoryHost:: qualifier makes that a
    // non-virtual call; a plain call would come back here and recurse.
    float defaultTextScale() override {
        const AdvMessageWindow* w = window();
        return w ? w->defaultTextScale : StoryHost::defaultTextScale();
    }
    // With no window the scale is lost, and defaultTextScale keeps answering with the base class
    // value.
    void setDefaultTextScale(float scale) override {
        if (AdvMessageWindow* w = window())
            w->defaultTextScale = scale;
    }
    // Sets both axes to one factor on the current printer only. The window's textSizeFactor and
    // defaultTextScale are separate fields and keep their values.
    void setPrinterScale(float scale) override {
        if (AdvMessageWindow* w = window())
            if (AdvTextPrinter* printer = w->printer())
                printer->scaleX = printer->scaleY = scale;
    }
    void setTextOffset(std::int32_t x, std::int32_t y) override {
        if (AdvMessageWindow* w = window()) {
            w->textOffsetX = x;
            w->textOffsetY = y;
        }
    }
    void setKeyWaitState(std::int32_t state) override {
        if (AdvMessageWindow* w = window())
            w->keyWaitState = state;
    }
    void setWaitIconState(std::int32_t state) override {
        if (AdvMessageWindow* w = window())
            w->waitIconState = state;
    }
    void setFadeWait(bool on) override {
        if (AdvMessageWindow* w = window())
            w->fadeWait = on;
    }

    // The slot number is handed on as received, here and in the image commands below; this class
    // does no range check of its own.
    void loadImage(std::int32_t slot, std::u16string_view path) override {
        if (AdvMessageWindow* w = window())
            w->loadImage(slot, path);
    }
    void loadImagePart(std::int32_t slot, std::u16string_view path, std::int32_t x,
                       std::int32_t y) override {
        if (AdvMessageWindow* w = window())
            w->loadImagePart(slot, path, x, y);
    }
    void clearImage(std::int32_t slot) override {
        if (AdvMessageWindow* w = window())
            w->clearImage(slot);
    }
    void setImagePriority(std::int32_t slot, std::int32_t priority) override {
        if (AdvMessageWindow* w = window())
            w->setImagePriority(slot, priority);
    }
    // Image effects count in ticks, fades in frames, and sound stops and screen transitions in
    // milliseconds. Values are forwarded unconverted, so a caller must use the unit of the command
    // it calls.
    void moveImage(std::int32_t slot, std::int32_t ticks, bool wait, float x, float y,
                   std::int32_t easeX, std::int32_t easeY) override {
        if (AdvMessageWindow* w = window())
            w->moveImage(slot, ticks, wait, x, y, easeX, easeY);
    }
    void fadeImage(std::int32_t slot, std::int32_t ticks, bool wait, bool fadeIn) override {
        if (AdvMessageWindow* w = window())
            w->fadeImage(slot, ticks, wait, fadeIn);
    }
    void shakeImage(std::int32_t slot, std::int32_t ticks, bool wait, std::int32_t amplitudeX,
                    std::int32_t amplitudeY) override {
        if (AdvMessageWindow* w = window())
            w->shakeImage(slot, ticks, wait, amplitudeX, amplitudeY);
    }
    void shakeImage2(std::int32_t slot, std::int32_t ticks, bool wait, std::int32_t amplitudeX,
                     std::int32_t amplitudeY, std::int32_t speedX, std::int32_t speedY) override {
        if (AdvMessageWindow* w = window())
            w->shakeImage2(slot, ticks, wait, amplitudeX, amplitudeY, speedX, speedY);
    }
    void moveRotateImage(std::int32_t slot, bool on, std::int32_t speed, std::int32_t amplitude,
                         float x, float y, bool keepAngle) override {
        if (AdvMessageWindow* w = window())
            w->moveRotateImage(slot, on, speed, amplitude, x, y, keepAngle);
    }
    // Writes the slot's coordinates directly instead of going through moveImage. Like
    // setPictureScale it needs only the slot, not a loaded sprite, unlike the blend mode and depth
    // calls.
    void setPicturePosition(std::int32_t slot, float x, float y) override {
        if (AdvPictureSlot* picture = pictureSlot(slot)) {
            picture->x = x;
            picture->y = y;
        }
    }
    void setPictureScale(std::int32_t slot, float rate) override {
        if (AdvPictureSlot* picture = pictureSlot(slot))
            picture->scale = rate;
    }
    // True only when the slot holds a sprite; a slot without one counts as no picture.
    bool hasPicture(std::int32_t slot) override { return pictureSprite(slot) != nullptr; }
    // 0 also stands for a missing sprite, so ask hasPicture first when the difference matters.
    // pictureDepth does the same with 0.0f.
    std::int32_t pictureBlendMode(std::int32_t slot) override {
        const RSprite* sprite = pictureSprite(slot);
        return sprite ? sprite->blendMode() : 0;
    }
    // Stored on the sprite, not the slot, so a call made while the slot has no sprite is lost, not
    // remembered for a later one. The same holds for setPictureDepth.
    void setPictureBlendMode(std::int32_t slot, std::int32_t mode) override {
        if (RSprite* sprite = pictureSprite(slot))
            sprite->setBlendMode(mode);
    }
    float pictureDepth(std::int32_t slot) override {
        const RSprite* sprite = pictureSprite(slot);
        return sprite ? sprite->depth() : 0.0f;
    }
    void setPictureDepth(std::int32_t slot, float depth) override {
        if (RSprite* sprite = pictureSprite(slot))
            sprite->setDepth(depth);
    }
    // The slot goes to the app's capture utility, not to the message window's picture slots.
    void stopCaptureEffect(std::int32_t slot) override {
        if (GameApp* app = GameApp::instance())
            app->captureUtil().stopEffect(slot);
    }
    void startScreenTransition(std::int32_t type, std::int32_t milliseconds) override {
        ::startScreenTransition(type, milliseconds);
    }

private:
    // Null when the window is missing or when the window returns no slot for that number, so
    // callers need just one test.
    static AdvPictureSlot* pictureSlot(std::int32_t slot) {
        AdvMessageWindow* w = window();
        return w ? w->pictureSlot(slot) : nullptr;
    }
    // Hands out a raw pointer while the slot keeps the sprite's handle. Use it within the call and
    // do not store it, since the slot's picture may be replaced or cleared later.
    static RSprite* pictureSprite(std::int32_t slot) {
        AdvPictureSlot* picture = pictureSlot(slot);
        return picture ? picture->sprite.get() : nullptr;
    }
    // Gives an empty handle without an app, so callers can test one result for both a missing app
    // and a missing camera.
    static RRef<EventCamera> eventCamera() {
        const GameApp* app = GameApp::instance();
        return app ? app->eventCamera() : RRef<EventCamera>();
    }
};

// The one host object, private to this source file and reached through gameStoryHost. Its methods
// look the app up when called, so it holds no app pointer that could go stale.
GameStoryHost instance;

} // namespace

// All three conditions must hold. With skip held and allowed, 0 or 1 stacked sub-modes give true,
// while 2 give false.
bool storySkipWanted(bool skipHeld, std::size_t stackedSubModes, bool allowed) {
    return skipHeld && stackedSubModes <= 1 && allowed;
}

// Returns the shared object by reference; callers do not own it and must not delete it.
StoryHost& gameStoryHost() {
    return instance;
}

// Returns the path to load from, or an empty string when the script is not found, so callers must
// test for empty before opening. The form of the result depends on the source: an archive path
// comes back unchanged, a plain file path gets the folder in front.
std::u16string resolveGameScriptPath(std::u16string_view path) {
    const GameApp* app = GameApp::instance();
    // Filled by scriptArchive through its reference parameter. It stays empty without an app, and
    // the lookup then uses the plain folder.
    RRef<RMemBlock> archive;
    if (app)
        app->scriptArchive(archive);
    // Once an archive is present it alone decides: a script missing from it gives an empty result,
    // and the plain folder is not tried.
    if (archive)
        return memfsFileExists(archive, path) ? std::u16string(path) : std::u16string();
    // For example, "/a.txt" becomes "/script_tat/en/a.txt", and it is this joined path that is
    // tested and returned.
    std::u16string fullPath(PLAIN_SCRIPT_FOLDER);
    fullPath.append(path);
    return fileExists(fullPath, FILE_MODE_READ_DATA) ? fullPath : std::u16string();
}
