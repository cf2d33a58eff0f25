/*
 * The pause update mask goes on at start and comes off at finish, where m_maskPushed keeps a pop
 * from happening without its push.
 */
#include "game/screens/sub_mode_pause_menu_select_chara.h"

#include "engine/media/input_manager.h"
#include "engine/scene/update_mask.h"

void LSubMode_pauseMenu_selectChara::start() {
    pushLayerUpdateMask(PAUSE_UPDATE_MASK);
    m_maskPushed = true;
}

void LSubMode_pauseMenu_selectChara::finish() {
    if (m_maskPushed) {
        popLayerUpdateMask();
        m_maskPushed = false;
    }
}

bool LSubMode_pauseMenu_selectChara::update() {
    return finishRequested || isInputPressed(m_inputSlot, CLOSE_BUTTONS);
}
