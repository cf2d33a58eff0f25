// The sub-modes the battle mode pushes: the in-battle pause and the between-rounds character
// change. Until the menus come, the pause holds the battle until Start or back is pressed on
// its device, and the character change keeps each side's active member and closes at once.
#pragma once

#include <cstdint>

#include "game/app/mode.h"

class LSubMode_pauseMenu final : public LSubMode {
public:
    static constexpr std::uint32_t UPDATE_MASK = 0xFF010001;
    static constexpr std::uint32_t CLOSE_BUTTONS = 0x800 | 0x4; // Start or back

    // The input slot whose press opened the pause; its Start or back closes it.
    explicit LSubMode_pauseMenu(std::int32_t inputSlot);

    void start() override;
    void finish() override;
    bool update() override;

    std::int32_t inputSlot() const { return m_inputSlot; }

private:
    std::int32_t m_inputSlot;
    bool m_maskPushed = false;
    bool m_opened = false;
};

class LSubMode_charaChange final : public LSubMode {
public:
    static constexpr std::uint32_t UPDATE_MASK = 0xFFFFFFFF;

    void start() override;
    void finish() override;
    bool update() override;

private:
    bool m_maskPushed = false;
};
