// The main menu: its layers and plays, the step machine, the item input with the offline
// refusal, and the game state each item leaves for the screen it leads to.
#include "game/screens/main_menu.h"

#include <cstdio>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "engine/online/steam_user.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/online_globals.h"
#include "game/screens/screen_factory.h"
#include "game/screens/select_controller.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/screens/sub_mode_save_data.h"
#include "game/ui/button_guide.h"

// Outlives the mode object: finish stores the row here and the next start takes it up again, so
// the menu reopens on the row it was left on.
std::int16_t mainMenuCursor = 0;

namespace {

constexpr std::uint32_t MENU_CONFIRM = 0x2;
constexpr std::uint32_t MENU_CANCEL = 0x4;
constexpr std::uint32_t MENU_UP = 0x2000;
constexpr std::uint32_t MENU_DOWN = 0x4000;
constexpr std::int32_t SE_CONFIRM = 3;
constexpr std::int32_t SE_CANCEL = 4;
constexpr std::int32_t SE_CURSOR = 5;
constexpr std::uint32_t BGM_STOP_MS = 1000;
constexpr std::int32_t FADE_STEPS = 30;
constexpr std::uint16_t MENU_GROUP = 0;
constexpr std::int32_t MENU_LAYER_PRIORITIES[LGameMode_CS_mainmenu::LAYER_COUNT] = {250, 249, 248,
                                                                                    247, 246};
constexpr std::int16_t DRAW_OFFSET_X = 640;
constexpr std::int16_t DRAW_OFFSET_Y = 360;
constexpr std::int32_t DESCRIPTION_PRIORITY = 200;
constexpr std::uint16_t DESCRIPTION_FONT = 1;
constexpr float DESCRIPTION_X = 880.0f;
constexpr float DESCRIPTION_Y = 575.0f;
constexpr float DESCRIPTION_SCALE = 0.6f;
constexpr std::int32_t OFFLINE_BOX_TYPE = LSubMode_dialog::TYPE_CONFIRM_CLOSES;
constexpr std::int32_t LAST_ROW = MAIN_MENU_ITEM_COUNT - 1;

// Null while there is no app, and the callers also allow for an app without a guide.
ButtonGuide* buttonGuide() {
    GameApp* app = GameApp::instance();
    return app ? app->buttonGuide() : nullptr;
}

void showCaption() {
    if (ButtonGuide* guide = buttonGuide())
        guide->showStandard(LGameMode_CS_mainmenu::CAPTION_FLAGS);
}

void hideCaption() {
    if (ButtonGuide* guide = buttonGuide())
        guide->setVisible(false);
}

// The side 0 of the guide, the options and the online area: on the confirming device.
void seatSideZero(GameStatManager& state, std::int16_t confirmDevice) {
    // The device is written both to the side's entry and to the state's own table, and the two
    // must agree. The entry's copy is cut to 8 bits, so the device number has to lie between 0 and
    // 255. Side 1 is left without a device.
    state.setLocalSide(0);
    state.entry(0).inputDevice = static_cast<std::uint8_t>(confirmDevice);
    state.setInputDevice(0, confirmDevice);
    state.setInputDevice(1, INPUT_DEVICE_NONE);
}

} // namespace

// Called from STEP_LEAVE once the screen is covered, just before the next mode is asked for. Story
// and training build on the local side set by then; STEP_SIDES cleared it to SIDE_NONE on the way
// in. Online, guide and options seat side 0 themselves. A kind without a case leaves the state as
// it is.
void setUpMainMenuGame(GameStatManager& state, std::int16_t kind, std::int16_t confirmDevice) {
    switch (kind) {
    case MAIN_MENU_STORY:
        state.joinSide(state.localSide());
        state.setPlayType(PLAY_TYPE_STORY);
        state.resetArcadeLadder();
        state.clearBothSideFlags();
        break;
    case MAIN_MENU_VERSUS:
        state.joinSide(0);
        state.joinSide(1);
        state.setPlayType(PLAY_TYPE_VERSUS);
        state.resetArcadeLadder();
        state.clearBothSideFlags();
        break;
    case MAIN_MENU_TRAINING: {
        // Anything but 1 counts as side 0, so even SIDE_NONE gives a valid pair: local 0 and other
        // 1.
        const std::int32_t local = state.localSide() == 1 ? 1 : 0;
        const std::int32_t other = 1 - local;
        state.joinSide(local);
        // Reset before roundShort is written below, so the reset cannot undo that value.
        state.resetSide(other);
        // The dummy's side starts its rounds as training expects.
        if (PlayerEntry* entry = state.activeEntry(other))
            entry->roundShort = 2;
        state.training().startOption = 0;
        state.setPlayType(PLAY_TYPE_TRAINING);
        state.resetArcadeLadder();
        break;
    }
    case MAIN_MENU_ONLINE:
        seatSideZero(state, confirmDevice);
        state.joinSide(0);
        state.joinSide(1);
        state.setPlayType(PLAY_TYPE_NONE);
        // Read after seatSideZero, so the value stashed is side 0.
        state.stash().localSide = state.localSide();
        break;
    case MAIN_MENU_GUIDE:
    case MAIN_MENU_OPTIONS:
        seatSideZero(state, confirmDevice);
        // Only side 0 joins here, while the online item joins both.
        state.joinSide(0);
        state.setPlayType(PLAY_TYPE_NONE);
        break;
    default:
        break;
    }
}

// The way back from a play type to its menu row kind. Just these three can be told apart: online,
// guide and options all set PLAY_TYPE_NONE, so that and any other value give -1.
std::int16_t mainMenuKindOfPlayType(std::int32_t playType) {
    switch (playType) {
    case PLAY_TYPE_STORY:
        return MAIN_MENU_STORY;
    case PLAY_TYPE_VERSUS:
        return MAIN_MENU_VERSUS;
    case PLAY_TYPE_TRAINING:
        return MAIN_MENU_TRAINING;
    default:
        return -1;
    }
}

LGameMode_CS_mainmenu::~LGameMode_CS_mainmenu() {
    for (RRef<LSsLayer>& layer : layers)
        layer.reset();
    description.reset();
}

void LGameMode_CS_mainmenu::start() {
    GameApp& app = *GameApp::instance();
    // The state manager can be null; the menu then still runs and skips its changes to the game
    // state, here and in update.
    if (GameStatManager* state = app.gameStatManagerInPlace()) {
        state->match().netMatch = 0;
        state->match().netWord = 0;
        state->clearStashedPlaySettings();
    }
    onlineReturnMode = GAMEMODE_CS_MAINMENU;
    app.setOnlineStandby(false);
    // The first step is set before the layers are built; nothing is shown until STEP_FADE_IN lifts
    // the cover laid at the end of this method.
    reset(STEP_MUSIC);
    buildLayers();
    description =
        RRef<LTextLayer>(new LTextLayer(MENU_GROUP, DESCRIPTION_PRIORITY, DESCRIPTION_FONT, 0, 0));
    if (LTextLayer* text = description.get()) {
        text->setPosition(DESCRIPTION_X, DESCRIPTION_Y);
        text->setScale(DESCRIPTION_SCALE, DESCRIPTION_SCALE);
        text->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
        text->clearText();
        text->setVisible(false);
    }
    // The kept row is used only between 0 and LAST_ROW, because it picks the item. Any other value
    // starts at the top row.
    cursor = (mainMenuCursor >= 0 && mainMenuCursor <= LAST_ROW) ? mainMenuCursor : 0;
    // A cover of 0 steps: the screen is black from the start, and the layers can begin their plays
    // beneath it.
    app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
}

// A missing file or sheet is told once per run; the menu then works without its layers, so
// that every item still leads somewhere.
void LGameMode_CS_mainmenu::buildLayers() {
    GameApp& app = *GameApp::instance();
    const RRef<RMemBlock> data = app.ssDataFile(PART_FILE);
    // A sheet is made even for a missing file; its file tells whether the pictures are there.
    const RRef<RMemBlock> sheetFile = app.uiAnimeFile(SHEET);
    const RRef<LAnimeData> sheet = sheetFile ? app.uiAnimeData(SHEET) : nullptr;
    if (!data || !sheet) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "main menu: %s missing; the menu runs without its animations\n",
                         !data ? "part-animation file 33 (/spec_win/ssdata/pc_menu/pc_menu.bin)"
                               : "sprite sheet 48 (/spec_win/ssdata/pc_menu/pc_menu.rson)");
        told = true;
        return;
    }
    for (int i = 0; i < LAYER_COUNT; ++i) {
        layers[i] = RRef<LSsLayer>(new LSsLayer(MENU_GROUP, MENU_LAYER_PRIORITIES[i], sheet, data));
        // A layer that could not be made stays null and the others go on, so each later use tests
        // its own layer first.
        if (!layers[i])
            continue;
        layers[i]->setVisible(false);
        layers[i]->setDrawOffset(DRAW_OFFSET_X, DRAW_OFFSET_Y);
    }
    startPlays();
}

// Each layer has its own way to end: the intro holds, the background loops from its start, the
// sweep loops from a set frame, and the plate and the list run over a fixed range.
void LGameMode_CS_mainmenu::startPlays() {
    if (LSsLayer* intro = layers[0].get())
        intro->playFromStart(1, LSsLayer::END_HOLD);
    if (LSsLayer* background = layers[1].get())
        background->playFromStart(0, LSsLayer::END_LOOP_START);
    if (LSsLayer* sweep = layers[2].get()) {
        // The first pass plays once; from then on only the frames after the loop frame repeat.
        sweep->playFromStart(2, LSsLayer::END_LOOP_FRAME);
        sweep->setLoopFrame(static_cast<float>(LOOP_FRAME));
        sweep->setFrameStep(1.0f);
    }
    if (LSsLayer* plate = layers[3].get()) {
        plate->playRange(5, 0, LIST_END_FRAME);
        // Plate and list cover the same range of frames, but the plate advances by half a frame
        // where the list advances by a whole one, so it takes twice as long.
        plate->setFrameStep(0.5f);
        plate->setPartVisible("button_guide", 0);
    }
    if (LSsLayer* list = layers[LIST_LAYER].get()) {
        list->playRange(3, 0, LIST_END_FRAME);
        list->setFrameStep(1.0f);
    }
    // Back from the guide or the options the intro is not played again.
    const std::int32_t previous = GameApp::instance()->previousModeId();
    // Must follow the calls above: those start the plays at their beginning, and this moves the
    // running plays forward. The sweep goes straight to its repeating part, the plate and the list
    // to SHORTENED_FRAME.
    if (previous == GAMEMODE_CS_SYSTEMGUIDE || previous == GAMEMODE_STM_OPTION) {
        if (LSsLayer* sweep = layers[2].get())
            sweep->setCurrentFrame(static_cast<float>(LOOP_FRAME));
        for (int i : {3, LIST_LAYER})
            if (LSsLayer* layer = layers[i].get())
                layer->setCurrentFrame(static_cast<float>(SHORTENED_FRAME));
    }
}

void LGameMode_CS_mainmenu::finish() {
    mainMenuCursor = cursor;
}

// Puts the chosen row's text in the middle of its field. The glyphs are rebuilt before measuring,
// so the size belongs to the new text; a text 200 wide starts 100 left of DESCRIPTION_CENTRE_X.
// This replaces the position given in start.
void LGameMode_CS_mainmenu::showDescription() {
    LTextLayer* text = description.get();
    if (!text)
        return;
    text->setText(item().description);
    text->rebuildGlyphs();
    text->setPosition(DESCRIPTION_CENTRE_X - text->measuredWidth() / 2.0f,
                      DESCRIPTION_CENTRE_Y - text->measuredHeight() / 2.0f);
    text->setVisible(true);
}

// Takes the list layer from its opening play to a single frame of another animation. The frames
// for the rows begin at 1, so row 0 shows frame 1 and row 3 shows frame 4. Adding or moving a row
// needs matching frames.
void LGameMode_CS_mainmenu::highlight() {
    if (LSsLayer* list = layers[LIST_LAYER].get())
        list->showFrame(HIGHLIGHT_ANIMATION, cursor + 1);
}

// The list has come in once its play reached frame 60 or ended short of it; a list that is
// missing or cannot play is not waited for.
bool LGameMode_CS_mainmenu::listReady() const {
    const LSsLayer* list = layers[LIST_LAYER].get();
    if (!list || list->isInvalid() || list->playState() != LSsLayer::STATE_PLAYING)
        return true;
    return static_cast<std::int32_t>(list->currentFrame()) >= LIST_END_FRAME;
}

// One reason is enough: no net session, a user who is not logged on, or a build of the screens
// that cannot make the online top mode. The last keeps the item from asking for a mode that
// nothing can create.
bool LGameMode_CS_mainmenu::onlineRefused() const {
    const GameApp& app = *GameApp::instance();
    return app.noNetSession() || !SteamUser::current().isLoggedOn() ||
           !screensMakeMode(GAMEMODE_CS_ONLINE_TOP);
}

// Step 100; true when the mode is done.
bool LGameMode_CS_mainmenu::input() {
    // Kept to notice a real change of row. With down and up together in the middle of the list,
    // row 2 goes to 3 and back to 2, so there is no sound and no redraw.
    const std::int16_t before = cursor;
    const std::int32_t device = firstActiveInputDevice();
    const bool downRepeat = isInputRepeated(device, MENU_DOWN);
    const bool upRepeat = isInputRepeated(device, MENU_UP);
    const bool downPress = isInputPressed(device, MENU_DOWN);
    const bool upPress = isInputPressed(device, MENU_UP);
    const bool confirm = isInputPressed(device, MENU_CONFIRM);
    const bool cancel = isInputPressed(device, MENU_CANCEL);
    // Remembered now because STEP_LEAVE needs it many updates later, when another device may be
    // the first active one.
    if (confirm)
        confirmDevice = static_cast<std::int16_t>(device);
    // The ends wrap only on a fresh press, so a held direction stops at the end.
    if (downRepeat) {
        // With the last row chosen, a held down repeats without effect, while a new press goes to
        // row 0. The wrap needs the repeat and the press in the same update.
        if (cursor < LAST_ROW)
            ++cursor;
        else if (downPress)
            cursor = 0;
    }
    if (upRepeat) {
        if (cursor > 0)
            --cursor;
        else if (upPress)
            cursor = LAST_ROW;
    }
    if (cursor != before) {
        highlight();
        playSe(SE_CURSOR, false);
        showDescription();
    }
    // The cursor has already moved, so a direction and confirm in the same update confirm the new
    // row.
    if (confirm) {
        // Refused before the sound and the step change: the caption stays, the step stays
        // STEP_CHOOSE, and the list takes input again after the message. The early return also
        // passes over a cancel in the same update.
        if (item().kind == MAIN_MENU_ONLINE && onlineRefused()) {
            LSubMode_dialog::openMessage(OFFLINE_BOX_TYPE, MAIN_MENU_OFFLINE_MESSAGE, 0);
            return false;
        }
        // A row whose target mode is 0 does not react to confirm. The exit row must therefore
        // carry a nonzero value too, although STEP_EXIT never asks for that mode.
        if (item().targetMode != 0) {
            playSe(SE_CONFIRM, false);
            hideCaption();
            requestedStep = STEP_KIND;
        }
    }
    // Read after confirm, so when both are pressed on an accepted row, going back replaces the
    // requested STEP_KIND.
    if (cancel) {
        playSe(SE_CANCEL, false);
        requestedStep = STEP_BACK;
    }
    return false;
}

// Runs one step per update. A step names the next one in requestedStep, and advance at the top of
// the following update is where the change is taken up; a step that only breaks is run again. True
// is returned when the mode is finished or has asked for the next one.
bool LGameMode_CS_mainmenu::update() {
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    GameStatManager* state = app.gameStatManagerInPlace();
    advance();
    switch (step) {
    case STEP_MUSIC:
        playBgm(MENU_BGM);
        requestedStep = 10;
        break;
    case 10:
        requestedStep = STEP_SIDES;
        break;
    case STEP_SIDES:
        // Wipes what an earlier screen left: no local side, no play type, neither side joined or
        // in use. Whatever the chosen item needs is set again by setUpMainMenuGame.
        if (state) {
            state->setLocalSide(SIDE_NONE);
            state->setPlayType(PLAY_TYPE_NONE);
            for (std::int32_t side = 0; side < 2; ++side) {
                state->setSideJoined(side, false);
                if (state->isSideInUse(side))
                    state->releaseSide(side);
            }
        }
        requestedStep = STEP_FADE_IN;
        break;
    case STEP_FADE_IN:
        app.fadeIn(0, FADE_STEPS, 0);
        requestedStep = STEP_LIST;
        break;
    case STEP_LIST: {
        const std::int32_t device = firstActiveInputDevice();
        // Up or down cuts the wait for the list short. The press does not move the cursor in this
        // update, since input is first called in STEP_CHOOSE.
        if (!listReady() && !isInputPressed(device, MENU_UP | MENU_DOWN))
            break;
        highlight();
        showCaption();
        showDescription();
        requestedStep = STEP_CHOOSE;
        break;
    }
    case STEP_CHOOSE:
        return input();
    case STEP_KIND:
        switch (item().kind) {
        case MAIN_MENU_STORY:
        case MAIN_MENU_VERSUS:
        case MAIN_MENU_TRAINING:
            // The play type is set here so that it already stands while the controller choice is
            // open; setUpMainMenuGame sets it again on leaving.
            if (state)
                state->setPlayType(item().kind == MAIN_MENU_STORY    ? PLAY_TYPE_STORY
                                   : item().kind == MAIN_MENU_VERSUS ? PLAY_TYPE_VERSUS
                                                                     : PLAY_TYPE_TRAINING);
            requestedStep = STEP_CONTROLLER;
            break;
        case MAIN_MENU_EXIT:
            requestedStep = STEP_EXIT;
            break;
        // Online, guide and options need no controller choice and go straight to the fade.
        default:
            requestedStep = STEP_COVER;
            break;
        }
        break;
    case STEP_CONTROLLER:
        app.pushSubMode(new LSubMode_selectController);
        // Hidden while the choice is open. The caption needs no call here, as input hid it on
        // confirm.
        if (description)
            description->setVisible(false);
        requestedStep = STEP_CONTROLLER_DONE;
        break;
    case STEP_CONTROLLER_DONE:
        // The choice has been popped by now: the menu is not updated while it is open.
        showDescription();
        // Only a result of 1 goes on. Any other value returns to the list, and the caption hidden
        // on confirm has to be shown again.
        if (selectControllerResult == 1) {
            requestedStep = STEP_COVER;
        } else {
            showCaption();
            requestedStep = STEP_CHOOSE;
        }
        break;
    case STEP_COVER:
        // Compares by order: the music stops for the kinds numbered up to MAIN_MENU_TRAINING and
        // plays on for those above it. A new or moved kind has to be placed with that in mind.
        if (item().kind <= MAIN_MENU_TRAINING && isBgmPlaying())
            stopBgm(BGM_STOP_MS);
        app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, FADE_STEPS, 0);
        requestedStep = STEP_LEAVE;
        break;
    case STEP_LEAVE:
        // Nothing below runs until the fade is over, so the game state is changed and the next
        // mode asked for behind a covered screen.
        if (app.isFading(0, 0))
            break;
        if (state)
            setUpMainMenuGame(*state, item().kind, confirmDevice);
        // Reached by each item that leads to another mode, but not by going back to the title or
        // by quitting.
        LSubMode_saveData_playData::startLoad();
        app.requestMode(item().targetMode);
        return true;
    case STEP_BACK:
        if (isBgmPlaying())
            stopBgm(BGM_STOP_MS);
        app.fadeOutBlack(1, FADE_STEPS);
        // Cancel does not pass through the confirm branch that hides the caption, so it is hidden
        // here.
        hideCaption();
        requestedStep = STEP_BACK_LEAVE;
        break;
    case STEP_BACK_LEAVE:
        if (app.isFading(0, 0))
            break;
        app.requestMode(GAMEMODE_TITLE);
        return true;
    case STEP_EXIT:
        app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, FADE_STEPS, 0);
        requestedStep = STEP_EXIT_QUIT;
        break;
    case STEP_EXIT_QUIT:
        // The quit waits for the fade, so the program does not end with the menu still in view.
        if (app.isFading(0, 0))
            break;
        app.requestQuit();
        // Moves to a step without a case, so the quit is asked for once and the menu then idles
        // under the cover.
        requestedStep = STEP_ENDING;
        break;
    default:
        // STEP_ENDING: the program is ending.
        break;
    }
    return false;
}
