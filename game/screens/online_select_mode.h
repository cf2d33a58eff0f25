// The online character select (game mode 23): where the two machines of an online match agree
// on both sides' characters. Each machine chooses for its own side against the 60-second
// countdown, publishes its progress and selections every update, and mirrors the peer's side
// from the peer's member record; when both are done and the connection has reached the decided
// state, both store the same side entries. A broken session shows "Conection Error." and leaves
// for the online top (mode 26). Without a net-play status it is the consumer select with the
// player panel. It leads to the online versus intro (mode 24).
#pragma once

#include <cstdint>

#include "game/netplay/net_play_status.h"
#include "game/screens/member_event_callback.h"
#include "game/screens/select_chara_mode.h"

class LGameMode_CS_onlineMode_selectChara final : public LGameMode_CS_selectChara,
                                                  public SelectPanelHost {
public:
    static constexpr std::int32_t STEP_LEAVE_SESSION = 9000;
    static constexpr std::int32_t STEP_WAIT_CLOSED = 9001;
    static constexpr std::int32_t STEP_TO_ONLINE_TOP = 9002;
    static constexpr std::int32_t OFFLINE_COUNTDOWN = 5940;
    // The connection states the screen waits for: past 18 after entering, past 19 once
    // decided, then 21.
    static constexpr std::int32_t STATE_ENTERED = 18;
    static constexpr std::int32_t STATE_DECIDED = 19;
    static constexpr std::int32_t STATE_BOTH_DECIDED = 21;
    static constexpr std::int32_t ERROR_MESSAGE_STEPS = 1800;

    ~LGameMode_CS_onlineMode_selectChara() override;

    void start() override;
    // Detaches the member-event callback.
    void finish() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    void updateSide(int side) override;
    // The member-event callback: the peer's selections become its side's shown values.
    static void memberEventCallback(void* context, const RRef<NetPlayStatus2>& status,
                                    std::int64_t memberId, std::int32_t message);
    void onMemberEvent(const RRef<NetPlayStatus2>& status);
    // The progress code the local side publishes in its state.
    std::int32_t progressCode(int side) const;

    void showPanel(int side) { showSelectPanel(*this, side); }
    void setUpLevelDigits(int side, int which) {
        setUpSelectLevelDigits(*this, side, which, layer(sides[side].layerBase + which));
    }
    void placeLevelDigits(int side, int which) { placeSelectLevelDigits(*this, side, which); }

    // SelectPanelHost.
    SelectPanelSide& panelSide(int side) override { return sides[side].panel; }
    UserData* panelProfile(int side) override;
    LSsLayer* panelLayer(int side) override { return layer(sides[side].layerBase + 5); }
    LSsLayer* portraitLayer(int side, int which) override {
        return layer(sides[side].layerBase + which);
    }
    std::int32_t cursorCharacter(int side, int which) const override {
        const SelectChoice& c = sides[side].choices[which];
        return cellAt(c.row, c.column).characterId;
    }

    // The room status while one exists at start, else null.
    RRef<NetPlayStatus2> status;
    MemberEventHolder memberEvents;
    std::int32_t ownSlot = 0;
    std::int32_t peerSide = 2;

private:
    bool online() const { return static_cast<bool>(status); }
    void startOnline();
    void failOnMissingData();
    bool runOnlineStep();
    void stepChooseOnline();
    void pauseCheckOnline();
    bool waitForState(std::int32_t passed, bool sendDecided);
    void storeOnlineChoices();
    void takePeerRecord(int side);
    void peerDefaults(int side);
    void updatePeerSide(int side);
    void followShown(int side, int which);
    void publish(int side);
    std::int32_t peerProgress() const;
    std::int32_t connectionState() const;
};
