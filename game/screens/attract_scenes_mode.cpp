/*
 * Alternates ending and credits scenes by means of a step held in a file-level variable, which
 * outlives the mode object. start copies that step and clears the failure count, and update builds
 * the script path from the copy. The variable moves on only when a scene has started, so credits
 * that fail are tried again as credits, while a failed ending is drawn anew.
 */
#include "game/screens/attract_scenes_mode.h"

#include <cstdio>

#include "engine/core/random.h"
#include "game/app/game_app.h"

namespace {

std::int32_t applicationAttractStep = LGameMode_op_movie::STEP_ENDING;

} // namespace

std::int32_t LGameMode_op_movie::attractStep() {
    return applicationAttractStep;
}

void LGameMode_op_movie::setAttractStep(std::int32_t step) {
    applicationAttractStep = step;
}

void LGameMode_op_movie::resetClass() {
    applicationAttractStep = STEP_ENDING;
}

void LGameMode_op_movie::start() {
    step = applicationAttractStep;
    failedStarts = 0;
}

bool LGameMode_op_movie::update() {
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    std::u16string path(SCRIPT_ROOT);
    std::int32_t next = STEP_ENDING;
    if (step == STEP_CREDITS) {
        path += attractCreditsScript();
    } else {
        // A new ending each try.
        const auto entry = static_cast<std::int32_t>(firstGlobalRandom().nextInt() %
                                                     ATTRACT_ENDING_COUNT);
        path += attractEndingScript(entry);
        next = STEP_CREDITS;
    }
    if (app.startTatEvent(path, GAMEMODE_OP_MOVIE)) {
        applicationAttractStep = next;
        app.requestMode(SCRIPT_EVENT_MODE);
        return true;
    }
    // Counts failures since start, so the fifteenth leaves at once without another try.
    if (++failedStarts >= FAILED_START_LIMIT) {
        std::fprintf(stderr, "attract scenes: %d scenes in a row did not start\n",
                     FAILED_START_LIMIT);
        app.requestMode(LOGO_MODE);
        return true;
    }
    return false;
}
