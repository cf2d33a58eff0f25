// Game over's start and steps: the fade-in with the animation held, the hold with its music and
// sound, the fade-out and the way on to the main menu.
#include "game/screens/game_over_mode.h"

#include <cstdio>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"

namespace {

constexpr std::uint16_t GAME_OVER_RENDER_GROUP = 0;
constexpr std::int32_t LAYER_PRIORITIES[2] = {150, 149};
constexpr std::int16_t CENTRE_X = 640;
constexpr std::int16_t CENTRE_Y = 360;

} // namespace

// Sets the step by hand and the counter to 2, because update lowers the counter before its switch:
// the first update sees 1 and the second 0. A later step change sets it to 1 without lowering it,
// so there too a counter above 0 marks just the step's first update.
void LGameMode_gameOver::start() {
    GameApp& app = *GameApp::instance();
    previousStep = step;
    step = requestedStep = STEP_FADE_IN;
    firstFrameCounter = 2;
    const RRef<RMemBlock> data = app.ssDataFile(PART_FILE);
    const RRef<LAnimeData> sheet = app.uiAnimeData(SHEET);
    if (data && sheet)
        for (int n = 0; n < 2; ++n) {
            layers[n] = RRef<LSsLayer>(
                new LSsLayer(GAME_OVER_RENDER_GROUP, LAYER_PRIORITIES[n], sheet, data));
            // Both layers or neither: one failure drops the pair, so a test of layers[1] alone
            // tells whether there is anything to show.
            if (!layers[n] || layers[n]->isInvalid()) {
                layers[0].reset();
                layers[1].reset();
                break;
            }
            layers[n]->setVisible(false);
            layers[n]->setDrawOffset(CENTRE_X, CENTRE_Y);
        }
    if (!layers[1]) {
        // Nothing to show, but the run still ends as it would: the same fades and hold over a
        // covered screen, then the main menu.
        m_dataMissing = true;
        std::fprintf(stderr,
                     "game over: part-animation file 32 or sheet 47 missing; showing nothing\n");
    } else {
        // Started and paused at once, so the animation waits at its beginning until the fade-in is
        // over and update sets it playing.
        layers[1]->playFromStart(ANIMATION, LSsLayer::END_HOLD);
        layers[1]->setPlayState(LSsLayer::STATE_PAUSED);
    }
    app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0);
}

bool LGameMode_gameOver::update() {
    GameApp& app = *GameApp::instance();
    if (finishRequested)
        return true;
    // Read before the step logic, so it works in each step, even in the middle of a fade. It
    // covers the screen with a fade of 0 steps and ends the music in 33 ms instead of 450.
    if (isInputPressed(firstActiveInputDevice(), START_MASK)) {
        app.fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
        app.requestMode(GAMEMODE_CS_MAINMENU);
        stopBgm(SKIP_MUSIC_FADE_MS);
        return true;
    }
    if (requestedStep != step) {
        previousStep = step;
        step = requestedStep;
        firstFrameCounter = 1;
    } else if (firstFrameCounter > 0) {
        --firstFrameCounter;
    }
    switch (step) {
    case STEP_FADE_IN:
        if (firstFrameCounter > 0)
            app.fadeIn(0, FADE_STEPS, 0);
        // Checked from the first update on. The animation, the music and the sound start together
        // in the update that finds the fade finished.
        if (app.isFading(0, 0))
            return false;
        if (layers[1])
            layers[1]->setPlayState(LSsLayer::STATE_PLAYING);
        playBgm(GAME_OVER_BGM);
        playSe(SE_GAME_OVER, false);
        countdown = HOLD_STEPS;
        requestedStep = STEP_HOLD;
        break;
    case STEP_HOLD:
        // The countdown is lowered before the test: from 480, the 480th update in this step
        // reaches 0 and asks for the fade-out, which begins in the next update.
        if (--countdown < 1)
            requestedStep = STEP_FADE_OUT;
        break;
    case STEP_FADE_OUT:
        // The first update starts the picture and music fades, the later ones only wait for the
        // picture.
        if (firstFrameCounter > 0) {
            app.fadeOutBlack(1, FADE_STEPS);
            stopBgm(END_MUSIC_FADE_MS);
        } else if (!app.isFading(0, 0)) {
            app.requestMode(GAMEMODE_CS_MAINMENU);
        }
        break;
    default:
        break;
    }
    return false;
}
