// The round-announcement command: its table of messages and its three steps.
#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_mode_classes.h"
#include "game/app/stage_command.h"

namespace {

// Has to be negative because 0 is a real animation, used by type 8.
constexpr std::int32_t NO_ANIMATION = -1;
constexpr std::int32_t NO_SOUND = -1;
constexpr std::int32_t ANNOUNCEMENT_END_MODE = 0;
constexpr int MESSAGE_INPUT_SLOT = 0;
// While a sub-mode is open the announcement listens to the slot the sub-modes use.
constexpr int SUB_MODE_INPUT_SLOT = 7;

// Types 19 and 20 show the same animation with the same sound.
constexpr QuestMessageRow QUEST_MESSAGE_ROWS[QUEST_MESSAGE_TYPE_COUNT] = {
    {NO_ANIMATION, NO_SOUND, 150, false}, // 0
    {NO_ANIMATION, NO_SOUND, 120, true},  // 1
    {18, 319, 160, false},                // 2
    {5, 320, 160, false},                 // 3
    {20, 319, 160, false},                // 4
    {21, 323, 160, false},                // 5
    {22, 319, 160, false},                // 6
    {23, 323, 160, false},                // 7
    {0, NO_SOUND, 160, false},            // 8
    {1, 323, 160, false},                 // 9
    {7, 324, 90, false},                  // 10
    {8, 325, 90, false},                  // 11
    {9, 326, 90, false},                  // 12
    {10, 327, 90, false},                 // 13
    {11, 328, 90, false},                 // 14
    {12, 329, 90, false},                 // 15
    {13, 330, 90, false},                 // 16
    {14, 331, 90, false},                 // 17
    {15, 332, 90, false},                 // 18
    {16, 333, 90, false},                 // 19
    {16, 333, 90, false},                 // 20
    {3, 368, 60, false},                  // 21
    {2, 321, 90, false},                  // 22
    {17, 322, 90, false},                 // 23
    {NO_ANIMATION, NO_SOUND, 120, true},  // 24
    {4, 339, 90, false},                  // 25
};

// Never null, since the setter turns null into playSe; show() therefore calls it without a check.
StageCommandSoundFunc theStageCommandSoundFunc = &playSe;

} // namespace

void setStageCommandSoundFunc(StageCommandSoundFunc func) {
    theStageCommandSoundFunc = func ? func : &playSe;
}

const QuestMessageRow* questMessageRow(std::int32_t type) {
    // Both ends are tested because the type indexes the table directly: 25 gives the last row, 26
    // and -1 give null.
    if (type < 0 || type >= QUEST_MESSAGE_TYPE_COUNT)
        return nullptr;
    return &QUEST_MESSAGE_ROWS[type];
}

LCmd_SHOW_QUEST_MESSAGE::LCmd_SHOW_QUEST_MESSAGE(std::int32_t messageType)
    : m_messageType(messageType) {
    // Without a row the member defaults stand, 0 frames and no button wait, so the command still
    // completes, in its third run.
    if (const QuestMessageRow* row = questMessageRow(messageType)) {
        m_buttonWait = row->waitsForButton;
        m_displayFrames = row->displayFrames;
    }
}

void LCmd_SHOW_QUEST_MESSAGE::execute() {
    switch (m_step) {
    case STEP_SHOW:
        show();
        // The count is loaded after showing and first lowered in the next run, so the showing run
        // does not use up a frame.
        m_countdown = m_displayFrames;
        m_step = STEP_COUNT_DOWN;
        break;
    case STEP_COUNT_DOWN:
        // Leaves on -1, not 0. For 90 frames, runs 2 to 92 lower the counter from 90 to -1, and
        // run 93 is the first to reach STEP_FINISH.
        if (--m_countdown < 0)
            m_step = STEP_FINISH;
        break;
    case STEP_FINISH:
        // Buttons are read only from this step on, so a press during the countdown does not
        // shorten the message.
        if (!m_buttonWait || confirmPressed())
            m_done = true;
        break;
    default:
        break;
    }
}

// Without a running battle mode there is no layer to play on; the sound and the timing stay.
void LCmd_SHOW_QUEST_MESSAGE::show() {
    const QuestMessageRow* row = questMessageRow(m_messageType);
    if (!row)
        return;
    // Animation and sound are tested separately, as a row may have one without the other: type 8
    // plays animation 0 silently.
    if (row->animation != NO_ANIMATION) {
        if (const RRef<LSsLayer> layer = battleAnnouncementLayer())
            layer->playFromStart(row->animation, ANNOUNCEMENT_END_MODE);
    }
    if (row->soundEffect != NO_SOUND)
        theStageCommandSoundFunc(row->soundEffect, false);
}

// A missing slot reads as nothing pressed, so the message keeps waiting.
bool LCmd_SHOW_QUEST_MESSAGE::confirmPressed() const {
    const GameApp* app = GameApp::instance();
    // Chosen anew in each run, so opening a sub-mode during the wait moves it from slot 0 to slot
    // 7, and closing it moves it back. Without an application slot 0 is read.
    const int slot = app && app->openSubModeCount() != 0 ? SUB_MODE_INPUT_SLOT : MESSAGE_INPUT_SLOT;
    return isInputPressed(slot, CONFIRM_BUTTONS);
}
