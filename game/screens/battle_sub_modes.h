// The sub-modes the battle mode pushes: the in-battle pause and the between-rounds character
// change. Until the menus come, the pause holds the battle until Start or back is pressed on
// its device, and the character change keeps each side's active member and closes at once.
#pragma once

#include <cstdint>

#include "game/app/mode.h"

// A sub-mode that narrows the update mask to its own while it is on the stack.
class MaskedSubMode : public LSubMode {
public:
    explicit MaskedSubMode(std::uint32_t mask) : m_mask(mask) {}
    void start() override;
    void finish() override;

private:
    std::uint32_t m_mask;
    bool m_maskPushed = false;
};

class LSubMode_pauseMenu final : public MaskedSubMode {
public:
    static constexpr std::uint32_t UPDATE_MASK = 0xFF010001;
    static constexpr std::uint32_t CLOSE_BUTTONS = 0x800 | 0x4; // Start or back

    // The input slot whose press opened the pause; its Start or back closes it.
    explicit LSubMode_pauseMenu(std::int32_t inputSlot);

    bool update() override;

    std::int32_t inputSlot() const { return m_inputSlot; }

private:
    std::int32_t m_inputSlot;
    bool m_opened = false;
};

class LSubMode_charaChange final : public MaskedSubMode {
public:
    static constexpr std::uint32_t UPDATE_MASK = 0xFFFFFFFF;

    LSubMode_charaChange() : MaskedSubMode(UPDATE_MASK) {}
    bool update() override;
};
