// The dialog sub-mode: a message box pushed over the current mode. While it is open the story
// group (update bit 19) is out of the active mask; it closes once its time limit has passed (a
// box of type 4 also on the confirm button of the first active device) and gives the mask back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "game/app/mode.h"

class LFrameLayer;
class LTextLayer;

class LSubMode_dialog final : public LSubMode {
public:
    static constexpr std::uint32_t STORY_BIT = 0x80000;
    static constexpr std::int32_t FRAME_SHEET = 0;
    static constexpr std::uint16_t MESSAGE_FONT = 1;
    // The type closed by the player's confirm (0x2).
    static constexpr std::int32_t TYPE_CONFIRM_CLOSES = 4;
    static constexpr std::uint32_t CONFIRM_BUTTON = 0x2;

    LSubMode_dialog(std::int32_t type, std::u16string_view text, std::int32_t timeLimit);
    ~LSubMode_dialog() override;

    // Pushes a message box with no listener over the current mode; it closes after timeLimit
    // steps, never by time for a limit of 0 or less (a box that nothing closes stays until a
    // mode change). Nothing without an application.
    static void openMessage(std::int32_t type, std::u16string_view text, std::int32_t timeLimit);

    void start() override;
    void finish() override;
    bool update() override;

    std::int32_t type() const { return m_type; }
    const std::u16string& text() const { return m_text; }
    std::int32_t timeLimit() const { return m_timeLimit; }
    std::int32_t framesShown() const { return m_framesShown; }
    RRef<LTextLayer> textLayer() const { return m_textLayer; }
    RRef<LFrameLayer> frameLayer() const { return m_frameLayer; }

private:
    std::int32_t m_type;
    std::u16string m_text;
    std::int32_t m_timeLimit;
    std::int32_t m_framesShown = 0;
    bool m_maskPushed = false;
    RRef<LFrameLayer> m_frameLayer;
    RRef<LTextLayer> m_textLayer;
};
