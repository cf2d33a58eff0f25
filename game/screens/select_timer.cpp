// The timed selects' countdown digits.
#include "game/screens/select_timer.h"

#include "engine/media/game_sound.h"

namespace {

// The digit selects only the horizontal offset in the strip: 7 starts at 448.
void showDigit(SelectSpriteSlots& sprites, std::int32_t slot, std::int32_t digit, std::int16_t x,
               const float (&colour)[4]) {
    sprites.showSprite(slot, SELECT_TIMER_PRIORITY, SELECT_TIMER_TEXTURE, x, SELECT_TIMER_Y,
                       static_cast<std::int16_t>(SELECT_TIMER_DIGIT_WIDTH * digit),
                       SELECT_TIMER_DIGIT_V, SELECT_TIMER_DIGIT_WIDTH, SELECT_TIMER_DIGIT_HEIGHT,
                       colour);
}

} // namespace

void drawSelectTimer(SelectSpriteSlots& sprites, std::int32_t countdown) {
    const std::int32_t c = countdown < 0 ? 0 : countdown;
    const std::int32_t shown = c / 60;
    // Above 1 for counts over 2400, but red is used only below 40 shown seconds, where it is less
    // than 1: 1200 frames give 0.5.
    const float fall = static_cast<float>(c) / static_cast<float>(SELECT_TIMER_REDDEN_FRAMES);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float red[4] = {1.0f, fall, fall, 1.0f};
    // Two digits can't show more, so the display stays at 99.
    if (shown >= 100) {
        showDigit(sprites, SELECT_TIMER_TENS_SLOT, 9, 615, white);
        showDigit(sprites, SELECT_TIMER_ONES_SLOT, 9, 665, white);
    } else if (shown >= 10) {
        const bool reddening = shown / 10 < 4;
        showDigit(sprites, SELECT_TIMER_TENS_SLOT, shown / 10, 615, reddening ? red : white);
        showDigit(sprites, SELECT_TIMER_ONES_SLOT, shown % 10, 665, reddening ? red : white);
    } else {
        // A lone digit moves to the middle at 640, and the tens sprite must go or its last digit
        // would stay on screen.
        sprites.hideSprite(SELECT_TIMER_TENS_SLOT);
        showDigit(sprites, SELECT_TIMER_ONES_SLOT, shown, 640, red);
    }
    // True on the first frame of each shown second from 9 to 0: 599, 539 and so on down to 59. A
    // count held at 0 stays silent.
    if (c % 60 == 59 && shown < 10)
        playSe(SELECT_TIMER_TICK_SE, false);
}
