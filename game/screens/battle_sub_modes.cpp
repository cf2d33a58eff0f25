#include "game/screens/battle_sub_modes.h"

#include "engine/media/input_manager.h"
#include "engine/scene/update_mask.h"

LSubMode_pauseMenu::LSubMode_pauseMenu(std::int32_t inputSlot) : m_inputSlot(inputSlot) {}

void LSubMode_pauseMenu::start() {
    pushLayerUpdateMask(UPDATE_MASK);
    m_maskPushed = true;
}

void LSubMode_pauseMenu::finish() {
    if (m_maskPushed) {
        popLayerUpdateMask();
        m_maskPushed = false;
    }
}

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

void LSubMode_charaChange::start() {
    pushLayerUpdateMask(UPDATE_MASK);
    m_maskPushed = true;
}

void LSubMode_charaChange::finish() {
    if (m_maskPushed) {
        popLayerUpdateMask();
        m_maskPushed = false;
    }
}

// Each side keeps its active member: nothing to choose yet.
bool LSubMode_charaChange::update() {
    return true;
}
