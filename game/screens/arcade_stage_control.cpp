// The ladder controller's decision and the clear rewards.
#include "game/screens/arcade_stage_control.h"

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "game/app/arcade_ladder.h"
#include "game/app/gallery_unlock_table.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"

namespace {

constexpr std::int32_t RANDOM_CANDIDATE_LIMIT = 20;
constexpr std::int32_t DRAW_RESULT = 2;
constexpr std::int32_t CLEAR_BIT_COUNT = 32;

// Without an application it answers false, which runLadderStep handles like a script that was not
// found.
bool startSceneThroughApp(std::u16string_view path, std::int32_t returnMode) {
    GameApp* app = GameApp::instance();
    return app && app->startTatEvent(path, returnMode);
}

// Never null, since setSceneStarter puts the default back when handed null; runLadderStep
// therefore calls it unchecked. It is shared by all instances of the mode.
LGameMode_arcadeStgCtrl::SceneStarter sceneStarter = &startSceneThroughApp;

// A story row of the local main character that a clear at difficulty d grants and that is still
// locked, from the pool given by drawPool.
bool grantableRow(const GalleryUnlockRow& row, std::int32_t r, std::int32_t character,
                  std::int32_t difficulty, std::uint8_t drawPool, const PlayData& data) {
    if (row.value != character || row.drawPool != drawPool)
        return false;
    if (row.kind < GALLERY_KIND_STORY_ANY || row.kind > GALLERY_KIND_STORY_4)
        return false;
    // The range check above makes the difference a minimum difficulty counted from 0: a row two
    // kinds above GALLERY_KIND_STORY_ANY needs difficulty 2 or more.
    return difficulty >= row.kind - GALLERY_KIND_STORY_ANY && !data.unlockBit(r);
}

std::int32_t localMainCharacter(GameStatManager& state) {
    const PlayerEntry* entry = state.activeEntry(state.localSide());
    return entry ? entry->characterIds[0] : 0;
}

} // namespace

std::int32_t queueStoryClearUnlocks(GameStatManager& state, std::int32_t difficulty) {
    const std::int32_t character = localMainCharacter(state);
    const PlayData& data = playData();
    const auto table = galleryUnlockTable();
    std::int32_t count = 0;
    for (std::int32_t r = 0; r < GALLERY_UNLOCK_COUNT; ++r)
        if (grantableRow(table[std::size_t(r)], r, character, difficulty, 0, data)) {
            state.queueUnlock(r);
            ++count;
        }
    return count;
}

void queueRandomClearUnlock(GameStatManager& state, std::int32_t difficulty) {
    const std::int32_t character = localMainCharacter(state);
    const PlayData& data = playData();
    const auto table = galleryUnlockTable();
    std::int32_t candidates[RANDOM_CANDIDATE_LIMIT];
    std::int32_t n = 0;
    // The bound on n keeps the last write at index 19, inside the array.
    for (std::int32_t r = 0; r < GALLERY_UNLOCK_COUNT && n < RANDOM_CANDIDATE_LIMIT; ++r)
        if (grantableRow(table[std::size_t(r)], r, character, difficulty, 1, data))
            candidates[n++] = r;
    if (n == 0)
        return;
    // Truncation maps the random fraction to an index: 7 candidates and 0.5 give 3.5, so index 3.
    // The clamp covers a fraction of 1.0, which would give 7, one past the last candidate.
    const auto k = static_cast<std::int32_t>(static_cast<float>(n) * randomFloat());
    state.queueUnlock(candidates[std::clamp(k, 0, n - 1)]);
}

void LGameMode_arcadeStgCtrl::setSceneStarter(SceneStarter starter) {
    sceneStarter = starter ? starter : &startSceneThroughApp;
}

// A missing state manager also goes to runLadderStep, which finds no entry and returns to the
// menu.
void LGameMode_arcadeStgCtrl::start() {
    const RRef<GameStatManager> state = GameApp::instance()->gameStatManager();
    if (state && state->playType() == PLAY_TYPE_SPECIAL)
        toGameOver();
    else
        runLadderStep();
}

void LGameMode_arcadeStgCtrl::toGameOver() {
    GameApp::instance()->requestMode(GAMEMODE_GAMEOVER);
}

void LGameMode_arcadeStgCtrl::runLadderStep() {
    GameApp& app = *GameApp::instance();
    const RRef<GameStatManager> stateRef = app.gameStatManager();
    const std::int32_t local = stateRef ? stateRef->localSide() : SIDE_NONE;
    const PlayerEntry* entry = local == 0 || local == 1 ? stateRef->activeEntry(local) : nullptr;
    if (!entry) {
        // Story play always has the local side's entry; without one there is no ladder to
        // follow, so the run goes back to the menu with nothing changed.
        app.requestMode(GAMEMODE_CS_MAINMENU);
        return;
    }
    GameStatManager& state = *stateRef;
    std::int32_t next = GAMEMODE_CS_MAINMENU;
    // Tested before any advance, so an entry at the finished step grants rewards without moving
    // the ladder, and next keeps its main menu value.
    if (state.arcadeStage() >= FINISHED_STEP) {
        // The final's winner decides: a draw or a loss clears nothing.
        const std::int32_t result = state.resultCode();
        if (result != DRAW_RESULT && result == local) {
            const std::int32_t d = state.cpuDifficulty();
            // The random draw is only a fallback: a clear that finds outright rows still locked
            // queues those and draws nothing.
            if (queueStoryClearUnlocks(state, d) == 0)
                queueRandomClearUnlock(state, d);
            // The range check keeps the shift defined for a 32-bit value. Difficulty 3 sets 0x8,
            // and the OR keeps the bits of earlier clears.
            if (d >= 0 && d < CLEAR_BIT_COUNT)
                playData().storyClearFlags |= std::uint32_t{1} << d;
        }
    } else {
        const std::int32_t last = state.lastResultPlayType();
        // After a result of another play type the ladder stays where it is and the same step is
        // looked up again. Resetting the value to none below lets the following entry advance,
        // unless another result is recorded first.
        if (last == PLAY_TYPE_NONE || last == PLAY_TYPE_STORY)
            state.advanceArcadeStage();
        state.setLastResultPlayType(PLAY_TYPE_NONE);
        const ArcadeLadderTableStep& row = arcadeLadderRow(entry->characterIds[0])[std::clamp(
            state.arcadeStage(), 0, ARCADE_LADDER_STEP_COUNT - 1)];
        // next is first the mode that follows the scene, and the starter receives it as the return
        // mode. Only when the scene starts does the script-event mode take its place; with an
        // empty script or a failed start, the fight or the next ladder step is requested directly.
        next = row.fight ? GAMEMODE_HARIAI : GAMEMODE_ARCADE_STGCTRL;
        if (!row.script.empty() && sceneStarter(std::u16string(SCRIPT_ROOT) + row.script, next))
            next = GAMEMODE_TAT_EVENT;
    }
    m_traceStep = state.arcadeStage();
    app.requestMode(next);
}
