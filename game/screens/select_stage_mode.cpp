// Stage select's list, its input and its way on to the versus intro.
#include "game/screens/select_stage_mode.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "engine/render/font.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/stage_table.h"
#include "game/ui/layer_behaviors.h"
#include "game/ui/scroll_window.h"

namespace {

constexpr std::uint16_t LIST_GROUP = 0;
constexpr std::int32_t UI_SHEET = 0;
constexpr std::uint16_t BAR_LEFT = 21;
constexpr std::uint16_t BAR_CENTRE = 22;
constexpr std::uint16_t BAR_RIGHT = 23;
constexpr float BAR_COLOUR[3] = {236.0f / 255.0f, 215.0f / 255.0f, 158.0f / 255.0f};
constexpr float BLINK_HIGH = 1.0f;
constexpr float BLINK_LOW = 0.2f;

// Outlives each mode object: finish stores the cursor here and the next start opens on it. -1
// means nothing is remembered yet, and start turns that into the last entry.
std::int32_t applicationCursor = -1;

// Gives 0 when the font source, the font or its data is missing, so start can still lay out the
// list, with rows 10 pixels apart.
float fontHeight(std::int32_t id) {
    const LTextFontSource* fonts = textFontSource();
    const RRef<RFont> font = fonts ? fonts->font(id) : nullptr;
    return font && font->data() ? font->data()->cellHeight() : 0.0f;
}

RRef<LTextLayer> makeText(std::int32_t priority, std::int32_t font) {
    RRef<LTextLayer> text(
        new LTextLayer(LIST_GROUP, priority, static_cast<std::uint16_t>(font), 0, 0));
    if (text) {
        text->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
        text->setVisible(true);
    }
    return text;
}

} // namespace

std::int32_t LGameMode_selectStage::rememberedCursor() {
    return applicationCursor;
}

void LGameMode_selectStage::resetClass() {
    applicationCursor = -1;
}

// Builds the list from scratch on each entry. The entries must come first, because the cursor, the
// scroll position and the rows are all worked out from entryCount.
void LGameMode_selectStage::start() {
    GameApp& app = *GameApp::instance();
    cursor = applicationCursor;
    step = STEP_START;
    const RRef<LAnimeData> sheet = app.uiAnimeData(UI_SHEET);
    const float height = fontHeight(FONT);

    entries.clear();
    for (std::int32_t id = 1; id <= STAGE_COUNT; ++id)
        entries.push_back(id);
    // Id 0 marks the random entry and sits behind ids 1 to 15, so entryCount is 16 and the random
    // entry has index 15.
    entries.push_back(0);
    entryCount = static_cast<std::int32_t>(entries.size());
    if (cursor < 0)
        applicationCursor = cursor = entryCount - 1;

    // No valid cursor or scroll position is -1, so the first redraw can't take the list as already
    // drawn.
    drawnCursor = drawnScrollTop = -1;
    scrollTop = 0;
    visibleRows = VISIBLE_ROWS;
    listX = LIST_X;
    listY = LIST_Y;
    // Ten pixels of gap on top of the cell height, cut to whole pixels: a height of 24.5 gives a
    // pitch of 34. The bar takes the same height.
    rowPitch = static_cast<std::int32_t>(height + 10.0f);
    cursor = std::clamp(cursor, 0, entryCount - 1);
    scrollTop = followScrollWindow(cursor, 0, visibleRows, entryCount, -1);

    cursorFrame = RRef<LFrameLayer>(new LFrameLayer(LIST_GROUP, FRAME_PRIORITY, sheet));
    if (cursorFrame) {
        cursorFrame->setBarFrames(BAR_LEFT, BAR_CENTRE, BAR_RIGHT);
        cursorFrame->setSize(FRAME_WIDTH, static_cast<float>(rowPitch));
        cursorFrame->setColor2(BAR_COLOUR[0], BAR_COLOUR[1], BAR_COLOUR[2], 1.0f);
        // The behaviour is given the bare frame pointer, so finish has to remove it before the
        // frame is released.
        linkLayerBehavior(new (std::nothrow) LLayerBehavior_blinkAlpha(
            cursorFrame.get(), BLINK_PERIOD, BLINK_HIGH, BLINK_LOW));
    }
    heading = makeText(TEXT_PRIORITY, FONT);
    if (heading) {
        heading->setPosition(static_cast<float>(listX), static_cast<float>(listY) - 2.0f * height);
        heading->setText(SELECT_STAGE_HEADING);
    }
    rows.clear();
    for (std::int32_t k = 0; k < visibleRows; ++k)
        rows.push_back(makeText(TEXT_PRIORITY, FONT));

    const RRef<GameStatManager> state = app.gameStatManager();
    // Only local side 1 reads slot 1; any other side, or no game state, reads slot 0.
    inputSlot = state && state->localSide() == 1 ? 1 : 0;
    // Puts up the cover that only the training branch of STEP_START lifts again; the other play
    // types leave with it still in place.
    app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
}

// Runs one step a call and returns true when the mode is over. A confirm in update n reaches
// STEP_LEAVE in update n + 3 if no fade is running. Every path that doesn't return ends in redraw.
bool LGameMode_selectStage::update() {
    GameApp& app = *GameApp::instance();
    const RRef<GameStatManager> state = app.gameStatManager();
    switch (step) {
    case STEP_START:
        if (state)
            state->setBothSideFlags();
        if (state && state->playType() == PLAY_TYPE_TRAINING) {
            app.fadeIn(0, FADE_IN_STEPS, 0);
            step = STEP_FADE_IN;
        } else {
            // Index 15 is the random entry, so chosenStage draws a stage. finish then remembers
            // this index too, and the next list opens on the random entry.
            cursor = entryCount - 1;
            step = STEP_LEAVE;
        }
        break;
    case STEP_FADE_IN:
        if (!app.isFading(0, 0))
            step = STEP_CHOOSE;
        break;
    case STEP_CHOOSE:
        // A requested finish is looked at only in this step, and it ends the mode without storing
        // a stage or asking for another mode.
        if (finishRequested)
            return true;
        handleInput();
        break;
    case STEP_CONFIRMED:
        step = STEP_WAIT_FADE;
        break;
    case STEP_WAIT_FADE:
        if (!app.isFading(0, 0))
            step = STEP_LEAVE;
        break;
    case STEP_LEAVE:
        if (state)
            state->match().selectedStage = chosenStage();
        app.requestMode(GAMEMODE_HARIAI);
        return true;
    default:
        break;
    }
    redraw();
    return false;
}

// Draws a new number on each call for the random entry, so it has to be called once per choice, as
// STEP_LEAVE does.
std::int32_t LGameMode_selectStage::chosenStage() const {
    const std::int32_t index = std::clamp(cursor, 0, entryCount - 1);
    const std::int32_t id = entries.empty() ? 0 : entries[static_cast<std::size_t>(index)];
    if (id != 0)
        return id;
    // The product is cut to a whole number before 1 is added: a draw of 0.37 gives 3.7, then 3,
    // then stage 4.
    return 1 + static_cast<std::int32_t>(static_cast<float>(RANDOM_STAGE_LAST) *
                                         firstGlobalRandom().nextFloat());
}

void LGameMode_selectStage::handleInput() {
    const std::int32_t before = cursor;
    // A confirm returns before any movement is read, so a direction pressed in the same step can't
    // change the choice.
    if (isInputPressed(inputSlot, CONFIRM) && cursor >= 0 && cursor < entryCount) {
        playSe(SE_CONFIRM, false);
        step = STEP_CONFIRMED;
        return;
    }
    // Holding UP stops at the first row, since the repeat alone doesn't pass when the cursor is 0.
    // A fresh press there wraps to the last entry, 15.
    if (isInputRepeatedFast(inputSlot, UP) && (cursor != 0 || isInputPressed(inputSlot, UP))) {
        if (cursor == -1)
            cursor = 0;
        else if (--cursor < 0)
            cursor = entryCount - 1;
    }
    // The mirror of UP: a held DOWN stops at entry 15 and a fresh press goes round to 0.
    if (isInputRepeatedFast(inputSlot, DOWN) &&
        (cursor != entryCount - 1 || isInputPressed(inputSlot, DOWN))) {
        if (cursor == -1)
            cursor = 0;
        else if (++cursor >= entryCount)
            cursor = 0;
    }
    const std::int32_t last = std::max(entryCount - 1, 0);
    // LEFT and RIGHT move by a page of nine and stop at the ends without wrapping: from 12 LEFT
    // goes to 3, and from 3 to 0.
    if (isInputRepeated(inputSlot, LEFT))
        cursor = std::clamp(cursor - visibleRows, 0, last);
    if (isInputRepeated(inputSlot, RIGHT))
        cursor = std::clamp(cursor + visibleRows, 0, last);
    // Compares with the cursor at the start of the step, so a move stopped by an end, or UP and
    // DOWN together in mid-list, makes no sound.
    if (entryCount != 0 && before != -1 && cursor != before)
        playSe(SE_CURSOR, false);
    cursor = std::clamp(cursor, 0, last);
    scrollTop = followScrollWindow(cursor, scrollTop, visibleRows, entryCount, before);
}

// Rewrites the rows only when the cursor or the scroll position has changed. Code that alters the
// rows in another way must reset drawnCursor or drawnScrollTop to get them redrawn.
void LGameMode_selectStage::redraw() {
    if (cursor == drawnCursor && scrollTop == drawnScrollTop)
        return;
    drawnCursor = cursor;
    drawnScrollTop = scrollTop;
    // Hidden first and shown again only by the row that holds the cursor, so the bar can't stay
    // behind at an old place.
    if (cursorFrame)
        cursorFrame->setVisible(false);
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(rows.size()); ++k) {
        LTextLayer* row = rows[static_cast<std::size_t>(k)].get();
        if (!row)
            continue;
        row->clearText();
        const std::int32_t i = scrollTop + k;
        if (i >= entryCount)
            break;
        const float y = static_cast<float>(listY + k * rowPitch);
        row->setPosition(static_cast<float>(listX + 20), y);
        row->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
        const std::int32_t id = entries[static_cast<std::size_t>(i)];
        if (id == 0) {
            row->setText(SELECT_STAGE_RANDOM_ROW);
        } else {
            const StageBoundsRow* stage = stageTableRow(id);
            // An unknown stage or one without a name gets an empty string, as the %ls of the row
            // format needs a valid pointer.
            const char16_t* name = stage && stage->displayName ? stage->displayName : u"";
            row->setTextFormat(SELECT_STAGE_ROW_FORMAT, id, name);
        }
        if (i == cursor && cursorFrame) {
            // The frame is placed by its centre, so half its size is added: at width 700 x is 110
            // + 350 = 460, which puts the left edge at 110. Its top edge lies 4 pixels above the
            // row.
            cursorFrame->setPosition(static_cast<float>(listX + 10) + cursorFrame->width() / 2.0f,
                                     y - 4.0f + cursorFrame->height() / 2.0f);
            cursorFrame->setVisible(true);
        }
    }
}

void LGameMode_selectStage::suspend() {
    if (cursorFrame && cursorFrame->isVisible())
        cursorFrame->setVisible(false);
}

// Shows the bar directly, because redraw returns early while the cursor and the scroll position
// are unchanged.
void LGameMode_selectStage::resume() {
    if (cursorFrame)
        cursorFrame->setVisible(true);
}

void LGameMode_selectStage::finish() {
    if (cursorFrame)
        removeLayerBehaviorsOf(cursorFrame.get());
    cursorFrame.reset();
    heading.reset();
    rows.clear();
    applicationCursor = cursor;
}
