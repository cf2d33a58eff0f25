/*
 * Drives the title screen as a chain of numbered steps. update() first lets advance() settle the
 * current step, then runs that step's case, which asks for the next one through requestedStep, so
 * a request takes effect in a later update. The chain fades in over paused music, plays the title
 * sound, then calls title() until a press or the idle limit picks one of two exits. Each exit is a
 * fade-out step followed by a leave step that requests the next mode. The steps never touch the
 * layers, so they run the same without them.
 */
#include "game/screens/title_mode.h"

#include <cstdio>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/achievements.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/sub_mode_save_data.h"
#include "game/ui/layer_behaviors.h"

namespace {

constexpr std::uint16_t TITLE_GROUP = 0;
constexpr std::int32_t ANIMATION_PRIORITIES[3] = {250, 249, 248};
constexpr std::int32_t STRIP_PRIORITY = 241;
constexpr std::int32_t VERSION_PRIORITY = 200;
constexpr std::uint16_t VERSION_FONT = 1;
constexpr float VERSION_X = 20.0f;
constexpr float VERSION_Y = 6.0f;
constexpr float VERSION_SCALE = 0.6f;
constexpr std::int32_t PROMPT_BLINK_PERIOD = 60;
constexpr float PROMPT_ALPHA_HIGH = 0.99f;
constexpr float PROMPT_ALPHA_LOW = 0.33f;
constexpr std::int32_t TITLE_FADE_STEPS = 30;
constexpr std::uint32_t TITLE_BGM_STOP_MS = 1000;
constexpr int TITLE_INPUT_SLOTS = 4;
constexpr std::int32_t START_TROPHY = 1;

GameStatManager* titleState() {
    return GameApp::instance()->gameStatManagerInPlace();
}

} // namespace

LGameMode_title::~LGameMode_title() {
    // The blink was linked with a bare pointer to this layer, so it has to go while the layer
    // still exists. The test covers a screen that was built without pictures.
    if (strips[1])
        removeLayerBehaviorsOf(strips[1].get());
    for (RRef<LSsLayer>& layer : animations)
        layer.reset();
    for (RRef<LImageLayer>& strip : strips)
        strip.reset();
    version.reset();
}

void LGameMode_title::start() {
    GameStatManager* state = titleState();
    if (state)
        state->match().netMatch = 0;
    reset(0);
    idleCounter = 0;
    // A restart has to rewind this count: title() leaves it at 0 once the music has resumed, and
    // from 0 it would never resume again.
    musicResumeCountdown = MUSIC_RESUME_STEPS;
    musicResumed = false;
    buildLayers();
    if (state) {
        state->setLocalSide(SIDE_NONE);
        state->setPlayType(PLAY_TYPE_NONE);
        resetPlayerSlots(*state);
    }
}

void LGameMode_title::buildLayers() {
    GameApp& app = *GameApp::instance();
    const RRef<RMemBlock> data = app.ssDataFile(PART_FILE);
    // A sheet is made even for a missing file; its file tells whether the pictures are there.
    const RRef<RMemBlock> sheetFile = app.uiAnimeFile(SHEET);
    const RRef<LAnimeData> sheet = sheetFile ? app.uiAnimeData(SHEET) : nullptr;
    if (!data || !sheet) {
        // The steps still run: the music, the prompt's timing and the way on stay.
        std::fprintf(stderr, "title: %s missing\n",
                     !data ? "part-animation file 26" : "sprite sheet 41");
        return;
    }
    for (int i = 0; i < 3; ++i) {
        animations[i] =
            RRef<LSsLayer>(new LSsLayer(TITLE_GROUP, ANIMATION_PRIORITIES[i], sheet, data));
        if (animations[i]) {
            animations[i]->setVisible(false);
            animations[i]->setDrawOffset(640, 360);
        }
    }
    if (LSsLayer* background = animations[0].get()) {
        background->playFromStart(0, LSsLayer::END_LOOP_START);
        background->setVisible(true);
    }
    if (LSsLayer* logo = animations[1].get()) {
        logo->playFromStart(1, LSsLayer::END_HOLD);
        logo->setVisible(true);
    }
    if (LSsLayer* bars = animations[2].get()) {
        bars->playFromStart(2, LSsLayer::END_HOLD);
        bars->showOnlyPart("bar");
        bars->setPartVisible("bar_2", 1);
        bars->setVisible(true);
    }
    const RRef<RTexture> page = sheet->texture(0);
    for (int i = 0; i < 2; ++i) {
        strips[i] = RRef<LImageLayer>(new LImageLayer(TITLE_GROUP, STRIP_PRIORITY, page));
        if (!strips[i])
            continue;
        const TitleStrip& rect = TITLE_STRIPS[i];
        strips[i]->setTextureRect(static_cast<float>(rect.x), static_cast<float>(rect.y), page,
                                  static_cast<float>(rect.width), static_cast<float>(rect.height));
        // The position names the middle of a strip, so two sizes share one point: the first, 702
        // by 44, covers x 289..991 and y 633..677, the second, 540 by 32, x 370..910 and y
        // 639..671.
        strips[i]->setCentered();
        strips[i]->setPosition(TITLE_STRIP_CENTRE_X, TITLE_STRIP_CENTRE_Y);
        strips[i]->setVisible(true);
    }
    if (strips[1])
        linkLayerBehavior(new LLayerBehavior_blinkAlpha(strips[1].get(), PROMPT_BLINK_PERIOD,
                                                        PROMPT_ALPHA_HIGH, PROMPT_ALPHA_LOW));
    version = RRef<LTextLayer>(new LTextLayer(TITLE_GROUP, VERSION_PRIORITY, VERSION_FONT, 0, 0));
    if (version) {
        version->setPosition(VERSION_X, VERSION_Y);
        version->setUniformScale(VERSION_SCALE);
        version->setTextFormat(TITLE_VERSION_FORMAT, TITLE_VERSION_MAJOR, TITLE_VERSION_MINOR);
        version->setVisible(true);
    }
}

void LGameMode_title::title() {
    GameStatManager* state = titleState();
    // Counts title() calls, not updates since start(): the 30th call resumes the music, and the
    // test for above 0 keeps that from happening twice.
    if (musicResumeCountdown > 0 && --musicResumeCountdown == 0) {
        resumeBgm();
        musicResumed = true;
    }
    if (state)
        state->setBothSideFlags();
    ++idleCounter;
    // Tested before the input, so a press on the 1980th call comes too late and the idle exit is
    // taken.
    if (idleCounter >= IDLE_LIMIT) {
        requestedStep = STEP_IDLE_OUT;
        return;
    }
    // The slots are tried in order and the first pressed one ends the search: with slots 1 and 3
    // pressed together, slot 1 becomes the device.
    for (int slot = 0; slot < TITLE_INPUT_SLOTS; ++slot) {
        if (!isInputPressed(slot, START_OR_DECIDE))
            continue;
        playSe(SE_START, false);
        if (state) {
            const auto device = static_cast<std::int16_t>(slot);
            state->setInputDevice(0, device);
            state->setInputDevice(SIDE_NONE, device);
            state->setLocalSide(0);
            state->entry(0).inputDevice = static_cast<std::uint8_t>(slot);
            state->clearBothSideFlags();
        }
        requestedStep = STEP_START_OUT;
        return;
    }
}

// The music out over a second, the screen to black; true once the fade has ended.
bool LGameMode_title::fadeOutThen(std::int32_t next) {
    if (isBgmPlaying())
        stopBgm(TITLE_BGM_STOP_MS);
    // The fade only starts here; the leave step polls isFading() and hands over once it has ended.
    GameApp::instance()->fadeOutBlack(1, TITLE_FADE_STEPS);
    requestedStep = next;
    return false;
}

bool LGameMode_title::update() {
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    advance();
    switch (step) {
    // Steps 0, 10 and 11 only pass on to the next, so the music and the fade begin a few updates
    // after start().
    case 0:
        requestedStep = 10;
        break;
    case 10:
        requestedStep = 11;
        break;
    case 11:
        requestedStep = STEP_MUSIC;
        break;
    case STEP_MUSIC:
        playBgm(TITLE_BGM);
        // Started and paused at once, so that title() only has to resume it later; the fade-in and
        // the title sound run without music.
        pauseBgm();
        app.fadeIn(0, TITLE_FADE_STEPS, 0);
        requestedStep = STEP_SOUND;
        break;
    case STEP_SOUND:
        if (!app.isFading(0, 0)) {
            playSe(SE_TITLE, false);
            requestedStep = STEP_TITLE;
        }
        break;
    case STEP_TITLE:
        title();
        break;
    case STEP_IDLE_OUT:
        return fadeOutThen(STEP_IDLE_LEAVE);
    case STEP_START_OUT:
        return fadeOutThen(STEP_START_LEAVE);
    case STEP_IDLE_LEAVE:
        if (app.isFading(0, 0))
            break;
        app.requestMode(LOGO_MODE);
        return true;
    case STEP_START_LEAVE:
        if (app.isFading(0, 0))
            break;
        // Side 0 joins only now, after the fade; title() had recorded just its device and the
        // local side.
        if (GameStatManager* state = titleState()) {
            state->joinSide(0);
            state->setPlayType(PLAY_TYPE_NONE);
        }
        LSubMode_saveData_playData::startLoad();
        app.requestMode(MAIN_MENU_MODE);
        unlockTrophy(START_TROPHY);
        return true;
    default:
        break;
    }
    return false;
}
