/*
 * Each run answers in its first update with the queued answer, or 1 when none is queued, and
 * empties the queue.
 */
#include "game/screens/sub_mode_select_stage.h"

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"

std::int16_t selectStageResult = 0;

namespace {
std::optional<std::int16_t> nextStageAnswer;
}

void LSubMode_selectStage::setNextAnswer(std::optional<std::int16_t> answer) {
    nextStageAnswer = answer;
}

void LSubMode_selectStage::start() {
    selectStageResult = 0;
}

bool LSubMode_selectStage::update() {
    selectStageResult = nextStageAnswer.value_or(1);
    nextStageAnswer.reset();
    // Other answers leave the match alone; here a stage already selected stays and only 0 becomes
    // 1.
    if (selectStageResult == 1) {
        GameApp* app = GameApp::instance();
        GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
        if (state && state->match().selectedStage == 0)
            state->match().selectedStage = 1;
    }
    return true;
}
