// The attract scenes (game mode 5): a random character's ending scene, then the staff credits,
// then another ending, and so on, each played by the script-event mode, which comes back here
// when its scene ends. Which of the two comes next is kept across entries. A scene that cannot
// be started is tried again on the next update; after 15 failed starts in a row the mode gives
// up and asks for the maker logo instead of trying for ever.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/app/arcade_ladder.h"
#include "game/app/mode.h"

constexpr std::int32_t ATTRACT_ENDING_COUNT = 15;
// The characters whose ending scene each entry of the ending list is.
constexpr std::array<std::int32_t, ATTRACT_ENDING_COUNT> ATTRACT_ENDING_CHARACTERS = {
    5, 10, 8, 12, 9, 15, 2, 3, 7, 13, 11, 1, 4, 14, 6};
// "/<stem>/ac_<stem>_ending.txt" of entry 0..14 (the story ladder's ending step); empty
// outside. The content generator writes the same scenes into the script archive.
inline std::u16string attractEndingScript(std::int32_t entry) {
    constexpr int ENDING_STEP = 10;
    if (entry < 0 || entry >= ATTRACT_ENDING_COUNT)
        return {};
    return arcadeLadderRow(ATTRACT_ENDING_CHARACTERS[static_cast<std::size_t>(entry)])[ENDING_STEP]
        .script;
}
// "/ac_credit.txt", the story ladder's credits step.
inline std::u16string attractCreditsScript() {
    constexpr int CREDITS_STEP = 11;
    return arcadeLadderRow(1)[CREDITS_STEP].script;
}

class LGameMode_op_movie final : public LGameMode {
public:
    static constexpr std::int32_t STEP_ENDING = 1000;
    static constexpr std::int32_t STEP_CREDITS = 2000;
    static constexpr std::int32_t FAILED_START_LIMIT = 15;
    static constexpr std::int32_t SCRIPT_EVENT_MODE = 7;
    static constexpr std::int32_t LOGO_MODE = 4;
    static constexpr char16_t SCRIPT_ROOT[] = u"/script_tat";

    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    // The application-wide attract step: 1000 (an ending next) at program start.
    static std::int32_t attractStep();
    static void setAttractStep(std::int32_t step);
    static void resetClass();

    std::int32_t step = STEP_ENDING;
    std::int32_t failedStarts = 0;
};
