#include "game/screens/battle_sub_modes.h"

#include "engine/media/input_manager.h"
#include "engine/scene/update_mask.h"

void MaskedSubMode::start() {
    pushLayerUpdateMask(m_mask);
    m_maskPushed = true;
}

void MaskedSubMode::finish() {
    if (m_maskPushed) {
        popLayerUpdateMask();
        m_maskPushed = false;
    }
}

LSubMode_pauseMenu::LSubMode_pauseMenu(std::int32_t inputSlot)
    : MaskedSubMode(UPDATE_MASK), m_inputSlot(inputSlot) {}

// The press that opened the pause is still latched in the step after the push; the pause
// reads its device only from the step after that.
bool LSubMode_pauseMenu::update() {
    if (finishRequested)
        return true;
    if (!m_opened) {
        m_opened = true;
        return false;
    }
    return isInputPressed(m_inputSlot, CLOSE_BUTTONS);
}

// Each side keeps its active member: nothing to choose yet.
bool LSubMode_charaChange::update() {
    return true;
}
