/*
 * Each run answers in its first update with the queued answer, or 1 when none is queued, and
 * empties the queue for the next run.
 */
#include "game/screens/sub_mode_select_difficulty.h"

std::int16_t selectDifficultyResult = 0;

namespace {
std::optional<std::int16_t> nextDifficultyAnswer;
}

void LSubMode_selectDifficulty::setNextAnswer(std::optional<std::int16_t> answer) {
    nextDifficultyAnswer = answer;
}

void LSubMode_selectDifficulty::start() {
    selectDifficultyResult = 0;
}

bool LSubMode_selectDifficulty::update() {
    selectDifficultyResult = nextDifficultyAnswer.value_or(1);
    nextDifficultyAnswer.reset();
    return true;
}
