// The stage picker the versus and training selects push. For now a stand-in that chooses at
// once: the game state's selected stage, stage 1 when none is. Its result: 0 while it runs, 1
// chosen, -1 or -2 cancelled from the 1P or the 2P input.
#pragma once

#include <cstdint>
#include <optional>

#include "game/app/mode.h"

extern std::int16_t selectStageResult;

class LSubMode_selectStage final : public LSubMode {
public:
    void start() override;
    bool update() override;

    // Test hook: the answer of the next picker to run (once); none chooses.
    static void setNextAnswer(std::optional<std::int16_t> answer);
};
