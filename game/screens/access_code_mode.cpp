/*
 * Runs the screen as a numbered step machine that advances by at most one step per update. start
 * builds the layers and resets the state; update then hides the code, moves the countdown and
 * hands over to runStep. Steps 0 and 1 fade in, 100 and 110 prompt and ask the reader, 500 and 510
 * show the code, and 1000 and 1001 fade out before 1002 asks for the next mode. Both pages share
 * one countdown, which step 500 starts afresh.
 */
#include "game/screens/access_code_mode.h"

#include "engine/media/input_manager.h"
#include "engine/render/texture.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/player_card_reader.h"

namespace {

constexpr std::uint16_t GROUP = 0;
constexpr std::int32_t BACKGROUND_PRIORITY = 100;
constexpr std::int32_t TEXT_PRIORITY = 10;
constexpr std::uint16_t TEXT_FONT = 1;
constexpr std::int16_t CHARACTER_SPACING = -1;
constexpr std::int16_t LINE_SPACING = -2;
constexpr std::uint32_t BACKGROUND_OPEN_MODE = 0x40040000;
constexpr float LAYOUT_WIDTH = 1280.0f;
constexpr float LAYOUT_HEIGHT = 720.0f;
constexpr float GREEN[4] = {0.5f, 1.0f, 0.5f, 1.0f};
constexpr float HOLD_BLUE[4] = {0.5f, 0.5f, 1.0f, 1.0f};
constexpr std::int32_t FADE_IN_STEPS = 30;
constexpr std::int32_t FADE_OUT_STEPS = 10;
constexpr std::int32_t STEPS_PER_SECOND = 60;

// The layer is not made visible here; each caller shows its text when there is something to show.
RRef<LTextLayer> makeText(float x, float y, float scale, const float* colour) {
    RRef<LTextLayer> text(
        new LTextLayer(GROUP, TEXT_PRIORITY, TEXT_FONT, CHARACTER_SPACING, LINE_SPACING));
    if (text) {
        text->setPosition(x, y);
        text->setUniformScale(scale);
        text->setColor(colour[0], colour[1], colour[2], colour[3]);
    }
    return text;
}

} // namespace

void LGameMode_tesk_accesCode::start() {
    GameApp* app = GameApp::instance();
    step = 0;
    wait = 0;
    countdown = PROMPT_STEPS;
    side = 2;
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    // Without an application or state manager the device falls back to 0.
    device = state ? state->inputDeviceOfSide(side) : 0;
    codeRead = false;
    background = RRef<LImageLayer>(new LImageLayer(
        GROUP, BACKGROUND_PRIORITY,
        loadTexture(BACKGROUND_PATH, TEXTURE_FORMAT_INDEX_OWN, true, BACKGROUND_OPEN_MODE)));
    if (LImageLayer* layer = background.get()) {
        // Centres the image across the layout and rests it on the bottom edge: a 1000 by 600 image
        // is placed at x 140, y 120.
        layer->setPosition(LAYOUT_WIDTH / 2.0f - static_cast<float>(layer->width()) / 2.0f,
                           LAYOUT_HEIGHT - static_cast<float>(layer->height()));
        layer->setVisible(true);
    }
    constexpr float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    prompt = makeText(300.0f, 240.0f, 0.75f, WHITE);
    timer = makeText(540.0f, 150.0f, 1.0f, GREEN);
    code = makeText(380.0f, 360.0f, 1.0f, GREEN);
    if (timer) {
        // Whole seconds, rounded down: 3600 steps show as 60, and the first update, at 3599,
        // already shows 59.
        timer->setTextFormat(TIMER_FORMAT, countdown / STEPS_PER_SECOND);
        timer->setVisible(true);
    }
    // Starts the screen faded out, so that the fade-in of step 0 has something to uncover.
    if (app)
        app->fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
}

void LGameMode_tesk_accesCode::suspend() {
    // Hiding the code is otherwise left to update, which cannot be counted on to run while the
    // mode is suspended.
    if (code)
        code->setVisible(false);
}

// Start on the first two input slots only (the players' own, not the operator's).
bool LGameMode_tesk_accesCode::startPressed() const {
    return isInputPressed(0, START_BUTTON) || isInputPressed(1, START_BUTTON);
}

bool LGameMode_tesk_accesCode::update() {
    if (finishRequested)
        return true;
    // Hidden at the start of the update and shown again by step 510 while the button is held, so
    // letting go hides it on the next update.
    if (code)
        code->setVisible(false);
    // The count stops at -1, so a test for 0 holds during one update only. As -1 / 60 is 0 in
    // whole numbers, the timer stays at 0 through the fade-out.
    if (countdown >= 0) {
        --countdown;
        if (timer)
            timer->setTextFormat(TIMER_FORMAT, countdown / STEPS_PER_SECOND);
    }
    // The countdown above keeps running during a wait; only the steps stand still.
    if (wait > 0) {
        --wait;
        return false;
    }
    // Handled here and not in runStep because this step must make update return true, which ends
    // the mode.
    if (step == 1002) {
        if (GameApp* app = GameApp::instance())
            app->requestMode(GAMEMODE_TITLE);
        return true;
    }
    runStep();
    return false;
}

void LGameMode_tesk_accesCode::runStep() {
    GameApp* app = GameApp::instance();
    switch (step) {
    case 0:
        if (app)
            app->fadeIn(0, FADE_IN_STEPS, 0);
        step = 1;
        break;
    case 1:
        // Without an application there is no fade to wait for, so the step moves on at once.
        if (!app || !app->isFading(0, 0))
            step = 100;
        break;
    case 100:
        if (prompt) {
            prompt->setText(CARD_PROMPT);
            prompt->setColor(1.0f, 1.0f, 1.0f, 1.0f);
            prompt->setVisible(true);
        }
        step = 110;
        break;
    case 110: {
        // Tested before the reader is asked, so Start or the end of the countdown wins over a card
        // read in the same update.
        if (countdown == 0 || startPressed()) {
            step = 1000;
            break;
        }
        const std::optional<AccessCode> read = playerCardReader().readAccessCode();
        if (!read) {
            // Nothing to show: the prompt says so and the screen waits for Start or the
            // countdown.
            if (prompt)
                prompt->setText(NO_READER_PROMPT);
            break;
        }
        const AccessCode& c = *read;
        codeRead = true;
        // Ten bytes in five groups of four hex digits: bytes 0x01 and 0x23 print as 0123. Only the
        // text is set here; step 510 decides whether it is seen.
        if (code)
            code->setTextFormat(CODE_FORMAT, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8],
                                c[9]);
        step = 500;
        break;
    }
    case 500:
        // The code page gets its own 90 seconds (5400 / 60), however little was left of the
        // prompt's time.
        countdown = CODE_STEPS;
        if (prompt) {
            prompt->setText(HOLD_PROMPT);
            prompt->setColor(HOLD_BLUE[0], HOLD_BLUE[1], HOLD_BLUE[2], HOLD_BLUE[3]);
        }
        step = 510;
        break;
    case 510:
        if (countdown == 0 || startPressed()) {
            step = 1000;
            break;
        }
        // The button is read from the device of side 2, found in start, while Start is taken from
        // input slots 0 and 1.
        if (code && isInputHeld(device, BUTTON_1))
            code->setVisible(true);
        break;
    case 1000:
        if (app)
            app->fadeOutBlack(1, FADE_OUT_STEPS);
        step = 1001;
        break;
    case 1001:
        if (!app || !app->isFading(0, 0))
            step = 1002;
        break;
    default:
        break;
    }
}
