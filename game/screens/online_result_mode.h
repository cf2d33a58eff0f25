// The online result screen (game mode 25): the result of a ranked or casual online match on
// the consumer result's design. It settles the match into both profiles (the local one is
// saved, and after a ranked match posted to the leaderboards), shows the winner page and in
// ranked play the second page with the gauges, then meets the peer: both report the result
// step, the session is ended and, after a ranked match, the room left. It goes on to the room
// (casual), the online top (ranked, and every network failure) or back into training through
// the versus intro (a ranked match taken from the training standby).
#pragma once

#include <cstdint>

#include "game/screens/result_mode.h"

class LGameMode_CS_onlineMode_result final : public LResultModeBase {
public:
    static constexpr std::int32_t STEP_REPORT = 1;
    static constexpr std::int32_t STEP_POLL = 2;
    static constexpr std::int32_t STEP_CLOSE = 3;
    static constexpr std::int32_t STEP_GO_ON = 4;
    // Connection states up to which the result step is reported.
    static constexpr std::int32_t REPORT_UP_TO_STATE = 29;

    LGameMode_CS_onlineMode_result() : LResultModeBase(GAMEMODE_CS_ONLINE_RESULT) {}

    void start() override;
    bool update() override;
    void finish() override;
    std::int32_t traceStep() const override { return step; }

    // The settlement's result codes, kept for the follow-ups.
    std::int32_t resultCodes[2] = {};
    // True when the sheet could not be built: the screen goes straight to the sync.
    bool dataMissing = false;
    // True once the network failure was taken (sound, session ended, kind 8, message).
    bool failureTaken = false;

private:
    bool ranked() const;
    bool pagePressed() const;
    void stepPage(std::int32_t skipFrom, bool gauges, std::int32_t next);
    void takeNetworkFailure();
    bool closeSession();
    void goOn();
};
