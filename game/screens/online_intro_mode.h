// The online versus intro (game mode 24): the versus intro of an online match. Each player
// with a profile shows an information plate (user plate, rank emblem, name, comment, battle and
// win counts and win rate of the match's record kind, the levels of both characters); the
// opening choices are exchanged with the peer through the member records, so that each fighter
// opens with the same character on both machines; a broken session shows "Conection Error."
// and leaves for the online top (mode 26). It leads to the battle mode (12).
#pragma once

#include <cstdint>

#include "game/netplay/net_play_status.h"
#include "game/screens/member_event_callback.h"
#include "game/screens/versus_intro_mode.h"

class LGameMode_CS_onlineMode_hariai final : public LGameMode_hariai {
public:
    static constexpr std::int32_t STEP_LEAVE_SESSION = 9000;
    static constexpr std::int32_t STEP_WAIT_CLOSED = 9001;
    static constexpr std::int32_t STEP_TO_ONLINE_TOP = 9002;
    // Connection states: the pre-battle step is announced up to 24, its end up to 25, and the
    // match goes on from 27.
    static constexpr std::int32_t ANNOUNCE_UP_TO_STATE = 24;
    static constexpr std::int32_t DONE_UP_TO_STATE = 25;
    static constexpr std::int32_t BOTH_DONE_STATE = 27;
    static constexpr std::int32_t LEAVE_FADE_STEPS = 30;

    LGameMode_CS_onlineMode_hariai() = default;
    ~LGameMode_CS_onlineMode_hariai() override;

    void start() override;
    bool update() override;
    void finish() override;
    std::int32_t traceStep() const override { return step; }

    // The member-event callback: the peer's published choice becomes its side's remote ready
    // value. Runs on the main thread inside the net-play manager's update.
    static void memberEventCallback(void* context, const RRef<NetPlayStatus2>& status,
                                    std::int64_t memberId, std::int32_t message);

    // The last opening choice the peer published for its side (0 none yet, 1, 2).
    std::int32_t remoteReady[2] = {};
    MemberEventHolder memberEvents;
    // The profile counters the plates show: 1 ranked, 2 casual.
    std::int32_t recordKind = 0;

private:
    std::int32_t readyWithoutDevice(int side) override;
    void sideBecameReady(int side) override;
    void applyPeerProfiles();
    void showPlate(int side);
    void leaveForBrokenSession();
    bool runStep();
    void stepAnnounce(bool first);
    void stepPublishDone();
    void stepTakeChoices();
};
