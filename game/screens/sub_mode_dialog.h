// The dialog sub-mode: a message box pushed over the current mode. While it is open the story
// group (update bit 19) is out of the active mask; it closes once its time limit has passed (a
// box of type 4 also on the confirm button of the first active device) and gives the mask back.
// The Yes/No form waits for an answer on the first active device instead.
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
    // Pushes a Yes/No question: Left and Right move the choice (initial 0 Yes, 1 No), the
    // decide button answers it and back answers No; listener gets 0, 1, or -1 when the box is
    // closed any other way. Nothing without an application.
    static void openYesNo(LDialogListener* listener, std::int32_t initialIndex,
                          std::u16string_view text);
    static constexpr std::uint32_t DECIDE_BUTTON = 0x2;
    static constexpr std::uint32_t BACK_BUTTON = 0x4;
    static constexpr std::uint32_t LEFT_BUTTON = 0x8000;
    static constexpr std::uint32_t RIGHT_BUTTON = 0x10000;

    void start() override;
    void finish() override;
    bool update() override;

    std::int32_t type() const { return m_type; }
    const std::u16string& text() const { return m_text; }
    std::int32_t timeLimit() const { return m_timeLimit; }
    std::int32_t framesShown() const { return m_framesShown; }
    RRef<LTextLayer> textLayer() const { return m_textLayer; }
    RRef<LFrameLayer> frameLayer() const { return m_frameLayer; }
    bool isYesNo() const { return m_listener != nullptr; }
    std::int32_t choice() const { return m_choice; }

private:
    std::int32_t m_type;
    std::u16string m_text;
    std::int32_t m_timeLimit;
    std::int32_t m_framesShown = 0;
    bool m_maskPushed = false;
    LDialogListener* m_listener = nullptr;
    std::int32_t m_choice = 0;
    std::int32_t m_answer = -1;
    bool updateYesNo();
    RRef<LFrameLayer> m_frameLayer;
    RRef<LTextLayer> m_textLayer;
};
