/*
 * Shows a text in a frame at the middle of the screen as a sub-mode, either as a plain message or
 * as a yes/no question. The listener decides which: with one, update hands over to updateYesNo,
 * and finish reports the answer. A message closes by a confirm press, by its time limit or on
 * request, depending on how it was opened. start takes the story bit out of the layer update mask
 * and finish restores it, so the two must be paired.
 */
#include "game/screens/sub_mode_dialog.h"

#include <new>

#include "engine/media/input_manager.h"
#include "engine/scene/update_mask.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/ui/frame_layer.h"
#include "game/ui/text_layer.h"

namespace {

// Drawn over the screens and the battle HUD, in the middle of the layout.
constexpr std::uint16_t DIALOG_GROUP = 2;
constexpr std::int32_t DIALOG_PRIORITY = 4;
constexpr float CENTRE_X = 640.0f;
constexpr float CENTRE_Y = 360.0f;
// Padding for both sides together: the frame stands out 32 pixels left and right and 20 above and
// below.
constexpr float PADDING_X = 64.0f;
constexpr float PADDING_Y = 40.0f;

} // namespace

LSubMode_dialog::LSubMode_dialog(std::int32_t type, std::u16string_view text,
                                 std::int32_t timeLimit)
    : m_type(type), m_text(text), m_timeLimit(timeLimit) {}

LSubMode_dialog::~LSubMode_dialog() = default;

void LSubMode_dialog::openMessage(std::int32_t type, std::u16string_view text,
                                  std::int32_t timeLimit) {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    app->pushSubMode(new LSubMode_dialog(type, text, timeLimit));
}

// Opens nothing without a listener, since the dialog would then run as a plain message. Any
// initial index other than 1 starts on choice 0.
void LSubMode_dialog::openYesNo(LDialogListener* listener, std::int32_t initialIndex,
                                std::u16string_view text) {
    GameApp* app = GameApp::instance();
    if (!app || !listener)
        return;
    auto* dialog = new LSubMode_dialog(0, text, 0);
    dialog->m_listener = listener;
    dialog->m_choice = initialIndex == 1 ? 1 : 0;
    app->pushSubMode(dialog);
}

void LSubMode_dialog::start() {
    pushLayerUpdateMask(activeUpdateMask() & ~STORY_BIT);
    // Lets finish pop the mask only if start pushed it, and only once.
    m_maskPushed = true;
    GameApp* app = GameApp::instance();
    m_textLayer = new LTextLayer(DIALOG_GROUP, DIALOG_PRIORITY, MESSAGE_FONT, 0, 0);
    float width = 0.0f;
    float height = 0.0f;
    if (LTextLayer* text = m_textLayer.get()) {
        text->setText(m_text);
        text->setVisible(true);
        // The glyphs are built now because the size is read in the next lines to centre the text
        // and fit the frame.
        text->rebuildGlyphs();
        width = text->measuredWidth();
        height = text->measuredHeight();
        // Text is placed by its top left corner and the frame by its centre: a text 200 wide
        // starts at 540, while the frame goes to 640.
        text->setPosition(CENTRE_X - width / 2.0f, CENTRE_Y - height / 2.0f, -4.0f);
    }
    m_frameLayer = new LFrameLayer(DIALOG_GROUP, DIALOG_PRIORITY + 1,
                                   app ? app->uiAnimeData(FRAME_SHEET) : nullptr);
    if (LFrameLayer* frame = m_frameLayer.get()) {
        frame->setSize(width + PADDING_X, height + PADDING_Y);
        frame->setPosition(CENTRE_X, CENTRE_Y, -3.0f);
        frame->setVisible(true);
    }
}

bool LSubMode_dialog::update() {
    ++m_framesShown;
    if (m_listener)
        return updateYesNo();
    if (finishRequested)
        return true;
    if (m_type == TYPE_CONFIRM_CLOSES && isInputPressed(firstActiveInputDevice(), CONFIRM_BUTTON))
        return true;
    // A limit of 0 or less never closes the message; a limit of 90 closes it in the 90th update.
    return m_timeLimit > 0 && m_framesShown >= m_timeLimit;
}

// The press that opened the question may still be latched in its first step, so the device is
// read from the second.
bool LSubMode_dialog::updateYesNo() {
    if (finishRequested)
        return true;
    if (m_framesShown < 2)
        return false;
    const std::int32_t device = firstActiveInputDevice();
    // Directions come before the decision, so one pressed together with decide still counts. With
    // both pressed, right wins.
    if (isInputPressed(device, LEFT_BUTTON))
        m_choice = 0;
    if (isInputPressed(device, RIGHT_BUTTON))
        m_choice = 1;
    if (isInputPressed(device, DECIDE_BUTTON)) {
        m_answer = m_choice;
        return true;
    }
    if (isInputPressed(device, BACK_BUTTON)) {
        // Going back answers 1 whatever the current choice is.
        m_answer = 1;
        return true;
    }
    return false;
}

void LSubMode_dialog::finish() {
    if (LDialogListener* listener = m_listener) {
        // Cleared before the call, so a second finish can't report again. After a requested finish
        // m_answer was never set from m_choice, and the listener gets its initial value.
        m_listener = nullptr;
        listener->onDialogResult(m_answer);
    }
    m_textLayer.reset();
    m_frameLayer.reset();
    if (m_maskPushed) {
        popLayerUpdateMask();
        m_maskPushed = false;
    }
}
