// The player-card access-code screen (game mode 3): it asks for a player card over the reader,
// shows the card's access code while button 1 is held, and leaves for the title (mode 6) on
// Start or when its countdown runs out. Without a card reader it says so and shows no code.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/ui/image_layer.h"
#include "game/ui/text_layer.h"

class LGameMode_tesk_accesCode final : public LGameMode {
public:
    static constexpr const char16_t* BACKGROUND_PATH =
        u"/spec_win/rtex/tesk/displayAccessCodeMode_bg.png";
    static constexpr const char16_t* CARD_PROMPT =
        u"Hold your player card, or a phone with a contactless wallet,\n"
        u"over the card reader.\nPress Start to return to the title.";
    static constexpr const char16_t* NO_READER_PROMPT =
        u"No card reader is attached.\nPress Start to return to the title.";
    static constexpr const char16_t* HOLD_PROMPT =
        u"Your access code is shown while button 1 is held.\n"
        u"Press Start to return to the title.";
    static constexpr const char16_t* CODE_FORMAT =
        u"あなたのアクセスコード\n%02X%02X %02X%02X %02X%02X %02X%02X %02X%02X";
    static constexpr const char16_t* TIMER_FORMAT = u"Time %d";
    static constexpr std::int32_t PROMPT_STEPS = 3600;
    static constexpr std::int32_t CODE_STEPS = 5400;
    static constexpr std::uint32_t START_BUTTON = 0x800;
    static constexpr std::uint32_t BUTTON_1 = 0x10;

    void start() override;
    void suspend() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    std::int32_t step = 0;
    std::int32_t wait = 0;
    std::int32_t countdown = PROMPT_STEPS;
    std::int32_t side = 2;
    std::int32_t device = 0;
    // Whether the reader gave a code (the code page is reached only then).
    bool codeRead = false;
    RRef<LImageLayer> background;
    RRef<LTextLayer> prompt;
    RRef<LTextLayer> timer;
    RRef<LTextLayer> code;

private:
    bool startPressed() const;
    void runStep();
};
