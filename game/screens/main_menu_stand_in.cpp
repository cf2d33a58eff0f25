// The main menu's stand-in: three rows of text, the cursor on the first active device, and the
// game state each row's decide sets up.
#include "game/screens/main_menu_stand_in.h"

#include "engine/media/game_sound.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/sub_mode_save_data.h"

namespace {

constexpr std::uint32_t MENU_DECIDE = 0x2;
constexpr std::uint32_t MENU_BACK = 0x4;
constexpr std::uint32_t MENU_UP = 0x2000;
constexpr std::uint32_t MENU_DOWN = 0x4000;
constexpr std::int32_t MENU_SE_DECIDE = 3;
constexpr std::int32_t MENU_SE_BACK = 4;
constexpr std::int32_t MENU_SE_MOVE = 5;
constexpr std::uint32_t MENU_BGM_STOP_MS = 1000;
constexpr std::int32_t MENU_FADE_STEPS = 30;
constexpr std::uint16_t MENU_FONT = 1;
constexpr std::int32_t MENU_PRIORITY = 100;
constexpr float ROW_X = 560.0f;
constexpr float FIRST_ROW_Y = 320.0f;
constexpr float ROW_SPACING = 64.0f;

// False when there is no input manager, when the manager has no input for the slot, or when that
// input is not active.
bool inputManagerSlotActive(std::int32_t slot) {
    const RInputManager* manager = inputManager();
    const RInput* input = manager ? manager->querySlot(slot) : nullptr;
    return input && input->active;
}

// Kept non-null throughout: it starts at the default and setMenuSlotQuery puts the default back
// for null, so menuSlotActive calls it without a check.
bool (*slotQuery)(std::int32_t) = &inputManagerSlotActive;

} // namespace

void setMenuSlotQuery(bool (*query)(std::int32_t slot)) {
    slotQuery = query ? query : &inputManagerSlotActive;
}

bool menuSlotActive(std::int32_t slot) {
    return slotQuery(slot);
}

void setUpMenuPlay(GameStatManager& state, std::int32_t playType, bool secondSlotActive) {
    // An answer other than 1 counts as side 0, so both local and 1 - local stay within 0 and 1
    // when they are used as side numbers.
    const std::int32_t local = state.localSide() == 1 ? 1 : 0;
    switch (playType) {
    case PLAY_TYPE_STORY:
        state.joinSide(local);
        state.setPlayType(PLAY_TYPE_STORY);
        state.resetArcadeLadder();
        state.clearBothSideFlags();
        break;
    case PLAY_TYPE_VERSUS:
        // Only side 1's device is written here; side 0 keeps the one it already has.
        state.setInputDevice(1, secondSlotActive ? 1 : INPUT_DEVICE_NONE);
        state.joinSide(0);
        state.joinSide(1);
        state.setPlayType(PLAY_TYPE_VERSUS);
        state.resetArcadeLadder();
        state.clearBothSideFlags();
        break;
    case PLAY_TYPE_TRAINING:
        state.joinSide(local);
        state.resetSide(1 - local);
        state.setPlayType(PLAY_TYPE_TRAINING);
        state.resetArcadeLadder();
        break;
    default:
        state.setPlayType(playType);
        break;
    }
}

LGameMode_CS_mainmenu::~LGameMode_CS_mainmenu() {
    for (RRef<LTextLayer>& row : rows)
        row.reset();
    heading.reset();
}

void LGameMode_CS_mainmenu::start() {
    reset(0);
    cursor = 0;
    heading = RRef<LTextLayer>(new LTextLayer(0, MENU_PRIORITY, MENU_FONT, 0, 0));
    if (heading) {
        // The heading stands at x 520, y 200, up and to the left of the first row at 560, 320.
        heading->setText(MAIN_MENU_HEADING);
        heading->setPosition(ROW_X - 40.0f, FIRST_ROW_Y - 120.0f);
        heading->setUniformScale(1.4f);
        heading->setVisible(true);
    }
    for (std::int32_t i = 0; i < MAIN_MENU_ROW_COUNT; ++i) {
        rows[i] = RRef<LTextLayer>(new LTextLayer(0, MENU_PRIORITY, MENU_FONT, 0, 0));
        if (!rows[i])
            continue;
        rows[i]->setText(MAIN_MENU_CAPTIONS[i]);
        // With a spacing of 64 the three rows stand at y 320, 384 and 448.
        rows[i]->setPosition(ROW_X, FIRST_ROW_Y + ROW_SPACING * static_cast<float>(i));
        rows[i]->setVisible(true);
    }
    showCursor();
}

// Recolours all the rows, so the row the cursor has left loses its highlight without the old
// cursor being remembered.
void LGameMode_CS_mainmenu::showCursor() {
    for (std::int32_t i = 0; i < MAIN_MENU_ROW_COUNT; ++i) {
        if (!rows[i])
            continue;
        if (i == cursor)
            rows[i]->setColor(1.0f, 0.85f, 0.3f, 1.0f);
        else
            rows[i]->setColor(0.55f, 0.55f, 0.6f, 1.0f);
    }
}

void LGameMode_CS_mainmenu::choose() {
    // Asked again on every pass, so the cursor follows whichever device is the first active one at
    // that moment.
    const std::int32_t device = firstActiveInputDevice();
    const std::int32_t before = cursor;
    if (isInputRepeated(device, MENU_DOWN))
        cursor = (cursor + 1) % MAIN_MENU_ROW_COUNT;
    // Adding the row count less one keeps the left side of the remainder from going negative: from
    // row 0, (0 + 3 - 1) % 3 gives row 2.
    if (isInputRepeated(device, MENU_UP))
        cursor = (cursor + MAIN_MENU_ROW_COUNT - 1) % MAIN_MENU_ROW_COUNT;
    // Down and up in the same pass cancel out (0 to 1 and back to 0), and then neither the colours
    // nor the sound are touched.
    if (cursor != before) {
        showCursor();
        playSe(MENU_SE_MOVE, false);
    }
    // Read after the move, so a decide in the same pass takes the row just moved to. Decide is
    // tested before back and wins when both are pressed.
    if (isInputPressed(device, MENU_DECIDE)) {
        playSe(MENU_SE_DECIDE, false);
        requestedStep = STEP_COVER;
    } else if (isInputPressed(device, MENU_BACK)) {
        playSe(MENU_SE_BACK, false);
        requestedStep = STEP_BACK;
    }
}

bool LGameMode_CS_mainmenu::update() {
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    advance();
    switch (step) {
    case 0:
        app.fadeIn(0, MENU_FADE_STEPS, 0);
        requestedStep = STEP_CHOOSE;
        break;
    case STEP_CHOOSE:
        choose();
        break;
    case STEP_COVER:
    case STEP_BACK:
        if (isBgmPlaying())
            stopBgm(MENU_BGM_STOP_MS);
        app.fadeOutBlack(1, MENU_FADE_STEPS);
        // Shared by both ways out: 300 goes on to 301 and 400 to 401, so each leave step must stay
        // one above its cover step.
        requestedStep = step + 1;
        break;
    case STEP_LEAVE:
        // The mode is requested only once the screen has finished fading, otherwise the change
        // would cut the fade short.
        if (app.isFading(0, 0))
            break;
        // The cursor still names the decided row, since only STEP_CHOOSE moves it. The second slot
        // is asked here, after the fade, so a device that became active meanwhile counts for
        // versus.
        if (GameStatManager* state = app.gameStatManagerInPlace())
            setUpMenuPlay(*state, MAIN_MENU_PLAY_TYPES[cursor], menuSlotActive(1));
        LSubMode_saveData_playData::startLoad();
        app.requestMode(SELECT_MODE);
        return true;
    case STEP_BACK_LEAVE:
        if (app.isFading(0, 0))
            break;
        app.requestMode(TITLE_MODE);
        return true;
    default:
        break;
    }
    return false;
}
