// The select screens' pause menu. For now a stand-in: it keeps the pause menus' update mask
// while it is open, changes no option and closes on Start or back pressed on its input slot.
#pragma once

#include <cstdint>

#include "game/app/mode.h"

class LSubMode_pauseMenu_selectChara final : public LSubMode {
public:
    static constexpr std::uint32_t PAUSE_UPDATE_MASK = 0xFF010001;
    static constexpr std::uint32_t CLOSE_BUTTONS = 0x800 | 0x4;

    // The input slot that opened it and the character whose move list it offers (0 for none).
    LSubMode_pauseMenu_selectChara(std::int32_t inputSlot, std::int32_t characterId)
        : m_inputSlot(inputSlot), m_characterId(characterId) {}

    void start() override;
    void finish() override;
    bool update() override;

    std::int32_t inputSlot() const { return m_inputSlot; }
    std::int32_t characterId() const { return m_characterId; }

private:
    std::int32_t m_inputSlot;
    std::int32_t m_characterId;
    bool m_maskPushed = false;
};
