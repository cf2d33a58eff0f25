// What the battle mode runs after the step body (or a waiting step) in every logic step: the
// presentation services' pass, the stage commands, the battle world while it runs, the round
// clock, training's icons and the attract demo's countdown.
#include "game/screens/battle_mode.h"

#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/battle_world_step.h"

namespace {

constexpr std::int32_t DEMO_START_IGNORED_FRAMES = 60;
constexpr std::uint32_t START_BUTTON = 0x800;
constexpr std::int32_t DEMO_FADE_FRAMES = 60;
constexpr std::int32_t FIRST_ROUND_STEP = 8;

} // namespace

void stepBattleCommandsAndWorld(GameApp& app, bool world) {
    app.runCommandQueue();
    if (world)
        stepBattleWorld();
}

void LGameMode_stage::runTail() {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    if (!finishing())
        runPresentationPass();
    GameStatManager* s = state();
    const bool run = s && s->match().lockWord == 0;
    // The world waits for step 8, so that nothing in it depends on how long the loads took.
    const bool world = m_worldRunning || !m_worldGate;
    lastWorldStep = m_worldRunning ? worldSteps : -1;
    stepBattleCommandsAndWorld(*app, world);
    if (m_worldRunning)
        ++worldSteps;
    if (clockRunning && !dimSlotInUse() && run) {
        if (s->playType() == PLAY_TYPE_SPECIAL)
            ++s->match().specialFightSteps;
        if (roundTimer > 0)
            --roundTimer;
        if (s->playType() == PLAY_TYPE_TRAINING)
            roundTimer = roundTime;
    }
    if (s && s->playType() == PLAY_TYPE_TRAINING && !app->noNetSession())
        updateTrainingIcons();
    if (s && s->playType() == PLAY_TYPE_DEMO)
        tickDemo();
}

void LGameMode_stage::tickDemo() {
    GameApp* app = GameApp::instance();
    GameStatManager* s = state();
    if (demoFrames > 0) {
        --demoFrames;
        if (demoFrames > DEMO_START_IGNORED_FRAMES &&
            (isInputPressed(0, START_BUTTON) || isInputPressed(1, START_BUTTON))) {
            demoFrames = 0;
            demoToTitle = true;
        }
        if (demoFrames == 0) {
            s->clearBothSideFlags();
            if (!app->isFadedOut(0, 0))
                app->fadeOutBlack(0, DEMO_FADE_FRAMES);
        }
    }
    if (requestedStep >= FIRST_ROUND_STEP && demoFrames == 0 && !app->isFading(0, 0) &&
        !app->isFading(0, 1)) {
        app->fadeOutBlack(0, 0);
        app->requestMode(demoToTitle ? GAMEMODE_TITLE : GAMEMODE_BOOT_LOGO);
        endDemo();
        m_done = true;
    }
}
