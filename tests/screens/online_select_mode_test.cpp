// The online character select on the interface tests' application with the generator's select
// file, over the net-play stand-ins with member records and connection states set by the tests:
// the consumer select with the panel without a status, the mirrored peer side and its backing
// out, the published progress codes, the waits for the connection and their time-out, the
// broken session's way out, the refusal of peer values outside the roster, the callback's
// dispatch, and two machines storing the same entries.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/app/save_data.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_select_mode.h"
#include "game/screens/online_select_records.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/screens/sub_mode_pause_menu_select_chara.h"
#include "tests/support/net_session_fixture.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/ui_sheet_content.h"

namespace online_select_tests {

using Mode = LGameMode_CS_onlineMode_selectChara;
constexpr std::uint32_t DECIDE = 0x2;
constexpr std::uint32_t BACK = 0x4;
constexpr std::uint32_t START = 0x800;
constexpr std::uint32_t LEFT = 0x8000;
constexpr std::uint32_t RIGHT = 0x10000;
using test_net::OWN_ID;
using test_net::PEER_ID;

RRef<RMemBlock> selectFiles(std::u16string_view path) {
    const PartAnimeManifest manifest = characterSelectManifest();
    if (path == manifest.binPath)
        return makePartAnimeFile(manifest);
    if (path == manifest.sheetPath)
        return makeUiSheetDocument(*uiSheetContent(manifest.uiAnimeId));
    return nullptr;
}

// What one machine published in one update: its progress code and selections.
struct Published {
    std::int32_t progress, main, mainColour, partner, partnerColour;
    bool operator==(const Published&) const = default;
};

class OnlineSelectTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.animeData = &createAnimeData;
        o.uiResourceFile = &selectFiles;
        return o;
    }
    void SetUp() override {
        SsLayerUiTest::SetUp();
        driver = std::make_unique<TickDriver>(app());
        NetPlayManager::install(new NetPlayManager);
        for (auto& record : playData().onlineSelections)
            for (std::uint8_t& b : record)
                b = 0;
    }
    void TearDown() override {
        mode.reset();
        app().clearSubModes();
        dropSession();
        NetPlayManager::destroyInstance();
        driver.reset();
        SsLayerUiTest::TearDown();
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }

    // A running session with this machine on ownSide, the peer's record on the other side.
    void installSession(int ownSide, std::int32_t connectionState = 19) {
        test_net::installSession(net, connectionState);
        test_net::placeMembers(*status, ownSide);
        status->memberRecord(1)->name = u"PEER";
        app().setNoNetSession(false);
    }
    void dropSession() { test_net::dropSession(net); }
    void setUpPlay(std::int32_t playType) {
        state().setPlayType(playType);
        state().setLocalSide(0);
        for (int side = 0; side < 2; ++side)
            state().resetSide(side);
        state().setInputDevice(0, 0);
        state().setInputDevice(1, 1);
    }
    NetMemberRecord& peer() { return *status->memberRecord(1); }
    NetMemberRecord& own() { return *status->memberRecord(0); }
    void setPeer(std::int32_t progress, std::uint8_t main, std::uint8_t mainColour,
                 std::uint8_t partner, std::uint8_t partnerColour) {
        NetMemberRecord& p = peer();
        p.progress = progress;
        p.mainId = main;
        p.mainColour = mainColour;
        p.partnerId = partner;
        p.partnerColour = partnerColour;
    }
    void startMode() {
        mode = std::make_unique<Mode>();
        mode->start();
    }
    // One logic step (the screen's update) and the frame's net-play update, which runs the
    // member-event callback.
    void tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0) {
        driver->stepScreen(*mode, TickInput::held(b0, b1));
        if (NetPlayManager* manager = NetPlayManager::instance())
            manager->update();
    }
    void press(int slot, std::uint32_t buttons) {
        tick(slot == 0 ? buttons : 0, slot == 1 ? buttons : 0);
        for (int i = 0; i < 3; ++i)
            tick();
    }
    void runUntilStep(std::int32_t s, int limit = 400) {
        for (int i = 0; i < limit && mode->step != s; ++i)
            tick();
        ASSERT_EQ(mode->step, s);
    }
    void settle() {
        for (int i = 0; i < 6; ++i)
            tick();
    }
    Published published() {
        const NetMemberRecord& o = own();
        return {o.progressCode(), o.mainId, o.mainColour, o.partnerId, o.partnerColour};
    }

    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Mode> mode;
    test_net::SessionParts net;
    NetPlaySession*& session = net.session;
    RRef<NetPlayStatus2>& status = net.status;
    RRef<NetComData2>& comData = net.comData;
    SoundCallLog log;
};

TEST_F(OnlineSelectTest, WithoutAStatusItIsTheConsumerSelectWithThePanel) {
    setUpPlay(PLAY_TYPE_VERSUS);
    startMode();
    EXPECT_FALSE(mode->status);
    runUntilStep(Mode::STEP_CHOOSE);
    EXPECT_EQ(mode->countdown, Mode::OFFLINE_COUNTDOWN);
    settle();
    EXPECT_EQ(mode->countdown, Mode::OFFLINE_COUNTDOWN) << "not counted";
    EXPECT_FALSE(mode->sprites.slots[20].sprite->isVisible()) << "no timer";
    // State 49 showed the panel (the profile read back from its document is a loaded one).
    EXPECT_EQ(mode->sides[0].panel.profileShown, 1);
    EXPECT_EQ(mode->panelLayer(0)->currentAnimation(), 104);
    EXPECT_EQ(mode->sides[0].step, SelectSide::STATE_MAIN);
    press(0, DECIDE);
    EXPECT_EQ(mode->sides[0].step, SelectSide::STATE_MAIN_COLOUR) << "the colour chooser";
    // The pause menu is there.
    tick(START);
    ASSERT_EQ(app().subModes().size(), 1u);
    EXPECT_NE(dynamic_cast<LSubMode_pauseMenu_selectChara*>(app().subModes().back()), nullptr);
}

TEST_F(OnlineSelectTest, ThePeerSideFollowsThePeersProgressAndBacksOut) {
    setUpPlay(PLAY_TYPE_CASUAL);
    installSession(0);
    setPeer(0, 3, 2, 4, 1);
    startMode();
    EXPECT_EQ(state().inputDeviceOfSide(1), 7);
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    SelectSide& mirrored = mode->sides[1];
    ASSERT_EQ(mirrored.step, SelectSide::STATE_MAIN);
    setPeer(0, 6, 2, 4, 1); // the peer's cursor moves to Quellin
    settle();
    EXPECT_EQ(mirrored.choices[0].characterId, 6);
    EXPECT_EQ(mirrored.step, SelectSide::STATE_MAIN);
    setPeer(2, 6, 2, 4, 1); // main and its colour decided
    settle();
    EXPECT_EQ(mirrored.mainDecided, 1);
    EXPECT_EQ(mirrored.choices[0].colour, 2);
    EXPECT_EQ(mirrored.step, SelectSide::STATE_PARTNER);
    setPeer(3, 6, 2, 4, 1); // the partner decided
    settle();
    EXPECT_EQ(mirrored.partnerDecided, 1);
    EXPECT_EQ(mirrored.step, SelectSide::STATE_PARTNER_COLOUR);
    log.clear();
    setPeer(0, 6, 2, 4, 1); // backing out to the main choice
    settle();
    EXPECT_EQ(mirrored.step, SelectSide::STATE_MAIN);
    EXPECT_EQ(mirrored.mainDecided, 0);
    EXPECT_GE(log.count("playSe", Mode::SE_BACK), 1);
}

TEST_F(OnlineSelectTest, TheLocalSidePublishesItsProgressCodes) {
    setUpPlay(PLAY_TYPE_RANKED);
    installSession(0);
    startMode();
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    EXPECT_EQ(published().progress, 0);
    EXPECT_EQ(published().main, 1);
    press(0, DECIDE);
    EXPECT_EQ(published().progress, 1) << "colour chooser";
    press(0, DECIDE);
    EXPECT_EQ(published().progress, 2) << "partner choice";
    EXPECT_EQ(published().partner, 4);
    press(0, DECIDE);
    EXPECT_EQ(published().progress, 3) << "partner colour";
    press(0, DECIDE);
    EXPECT_EQ(published().progress, 4) << "decided";
    EXPECT_EQ(comData->localStep(), NET_LOCAL_STEP_CHARA_DECIDED);
    // The codes by state, as the table gives them.
    struct Case {
        std::int32_t state, code;
    };
    mode->sides[0].decided = 0;
    for (const Case c : {Case{60, 0}, Case{61, 0}, Case{65, 0}, Case{66, 1}, Case{67, 1},
                         Case{70, 2}, Case{71, 2}, Case{75, 2}, Case{76, 3}, Case{77, 3},
                         Case{80, 4}, Case{90, 4}, Case{100, 0}, Case{49, 0}}) {
        mode->sides[0].step = c.state;
        EXPECT_EQ(mode->progressCode(0), c.code) << c.state;
    }
    mode->sides[0].decided = 1;
    EXPECT_EQ(mode->progressCode(0), 4);
}

TEST_F(OnlineSelectTest, TheWaitsHoldUntilTheirStatesAndTimeOutIntoTheErrorPath) {
    setUpPlay(PLAY_TYPE_CASUAL);
    installSession(0, 18);
    startMode();
    runUntilStep(1);
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(mode->step, 1) << "held while the state is 18";
    EXPECT_EQ(comData->localStep(), NET_LOCAL_STEP_CHARA_SELECT);
    comData->setState(19);
    runUntilStep(Mode::STEP_CHOOSE);
    // Both decided: the decided wait holds at 19, then for 21.
    for (SelectSide& s : mode->sides) {
        s.mainDecided = s.partnerDecided = s.decided = 1;
        s.step = SelectSide::STATE_IDLE;
    }
    setPeer(4, 5, 1, 9, 2);
    runUntilStep(Mode::STEP_STORE);
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(mode->step, Mode::STEP_STORE);
    EXPECT_EQ(comData->localStep(), NET_LOCAL_STEP_CHARA_DECIDED);
    comData->setState(20);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(mode->step, Mode::STEP_STORE) << "waiting for 21";
    comData->setState(21);
    tick();
    tick();
    EXPECT_EQ(state().entry(1).characterIds[0], 5) << "the peer's final values";
    EXPECT_EQ(state().entry(1).colourIds[1], 2);
    // A wait that lasts too long fails the session: the next update takes the error path.
    mode.reset();
    dropSession();
    setUpPlay(PLAY_TYPE_CASUAL);
    installSession(0, 18);
    startMode();
    runUntilStep(1);
    for (int i = 0; i < 1900 && mode->step == 1; ++i)
        tick();
    EXPECT_TRUE(session->failed());
    tick();
    EXPECT_GE(mode->step, Mode::STEP_LEAVE_SESSION);
}

TEST_F(OnlineSelectTest, ABrokenSessionLeavesWithTheMessageForTheOnlineTop) {
    // As the program installs it: the message opens the dialog sub-mode.
    setMessageDialogOpener(&LSubMode_dialog::openMessage);
    for (std::int32_t at : {1, Mode::STEP_CHOOSE, Mode::STEP_OUTRO}) {
        setUpPlay(PLAY_TYPE_RANKED);
        installSession(0);
        startMode();
        runUntilStep(at == 1 ? 1 : Mode::STEP_CHOOSE);
        if (at == Mode::STEP_OUTRO) {
            mode->requestedStep = Mode::STEP_OUTRO;
            tick();
        }
        session->setLinkLost(true);
        tick();
        // The message box is the dialog sub-mode over the screen.
        ASSERT_EQ(app().subModes().size(), 1u) << at;
        EXPECT_NE(dynamic_cast<LSubMode_dialog*>(app().subModes().back()), nullptr) << at;
        EXPECT_EQ(status->pendingEventCallback(), nullptr) << "detached at " << at;
        EXPECT_FALSE(mode->memberEvents.status);
        EXPECT_EQ(mode->requestedStep, Mode::STEP_LEAVE_SESSION) << at;
        app().clearSubModes();
        bool ended = false;
        for (int i = 0; i < 2000 && !ended; ++i)
            ended = driver->stepScreen(*mode);
        EXPECT_TRUE(ended) << at;
        EXPECT_EQ(mode->step, Mode::STEP_TO_ONLINE_TOP) << at;
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_TOP) << at;
        EXPECT_TRUE(app().subModes().empty()) << "one message, at " << at;
        mode.reset();
        app().clearSubModes();
        dropSession();
    }
    setMessageDialogOpener(nullptr);
}

TEST_F(OnlineSelectTest, PeerValuesOutsideTheRosterChangeNothing) {
    setUpPlay(PLAY_TYPE_CASUAL);
    installSession(0);
    setPeer(0, 20, 1, 7, 7); // at start: refused
    startMode();
    EXPECT_EQ(mode->sides[1].choices[0].characterId, 0);
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    const SelectChoice before = mode->sides[1].choices[0];
    setPeer(0, 20, 1, 5, 7); // an id of 20, a colour of 7
    settle();
    EXPECT_EQ(mode->sides[1].choices[0].shownId, before.shownId);
    EXPECT_EQ(mode->sides[1].choices[1].shownColour, 0);
    setPeer(0, 9, 2, 5, 3); // a valid record is taken
    settle();
    EXPECT_EQ(mode->sides[1].choices[0].shownId, 9);
    EXPECT_EQ(mode->sides[1].choices[1].shownColour, 3);
    // A record that claims this machine's side is not taken either.
    peer().slot = 0;
    const std::int32_t ownShown = mode->sides[0].choices[0].shownId;
    setPeer(0, 2, 1, 3, 1);
    settle();
    EXPECT_EQ(mode->sides[0].choices[0].shownId, ownShown);
    // Step 111 refuses them too.
    peer().slot = 1;
    for (SelectSide& s : mode->sides) {
        s.mainDecided = s.partnerDecided = s.decided = 1;
        s.step = SelectSide::STATE_IDLE;
    }
    setPeer(4, 33, 9, 0, 200);
    comData->setState(21);
    for (int i = 0; i < 60 && mode->step != Mode::STEP_STAGE; ++i)
        tick();
    const PlayerEntry& entry = state().entry(1);
    EXPECT_GE(entry.characterIds[0], 1);
    EXPECT_LE(entry.characterIds[0], 16);
    EXPECT_LE(entry.colourIds[0], 3);
    EXPECT_LE(entry.colourIds[1], 3);
}

TEST_F(OnlineSelectTest, TheCallbackRunsOnlyInTheManagersUpdateAndNotAfterFinish) {
    setUpPlay(PLAY_TYPE_CASUAL);
    installSession(0);
    startMode();
    ASSERT_EQ(status->pendingEventContext(), mode.get());
    runUntilStep(Mode::STEP_CHOOSE);
    setPeer(0, 9, 1, 5, 1);
    driver->stepScreen(*mode);
    EXPECT_NE(mode->sides[1].choices[0].shownId, 9) << "not before the manager's update";
    NetPlayManager::instance()->update();
    EXPECT_EQ(mode->sides[1].choices[0].shownId, 9);
    mode->finish();
    EXPECT_EQ(status->pendingEventCallback(), nullptr);
    setPeer(0, 12, 1, 5, 1);
    NetPlayManager::instance()->update();
    EXPECT_EQ(mode->sides[1].choices[0].shownId, 9);
}

TEST_F(OnlineSelectTest, SideOneGivesWayOnEveryClashInTheRulesOrder) {
    struct Case {
        const char* name;
        SelectChoice side0[2];
        SelectChoice side1[2];
        std::int32_t colours[2]; // side 1's stored colours
    };
    const Case cases[] = {
        {"main on main", {{0, 0, 1, 0}, {0, 0, 4, 0}}, {{0, 0, 1, 0}, {0, 0, 5, 0}}, {1, 0}},
        {"3 goes to 0", {{0, 0, 1, 3}, {0, 0, 4, 0}}, {{0, 0, 1, 3}, {0, 0, 5, 0}}, {0, 0}},
        {"partner on main", {{0, 0, 1, 2}, {0, 0, 4, 0}}, {{0, 0, 5, 0}, {0, 0, 1, 2}}, {0, 3}},
        {"main on partner", {{0, 0, 1, 0}, {0, 0, 4, 1}}, {{0, 0, 4, 1}, {0, 0, 5, 0}}, {2, 0}},
        {"both on both", {{0, 0, 1, 0}, {0, 0, 4, 0}}, {{0, 0, 1, 0}, {0, 0, 4, 0}}, {1, 1}},
        // Raised onto the other of side 0's pair, it is raised again in the later test.
        {"raised into the next",
         {{0, 0, 1, 0}, {0, 0, 1, 1}},
         {{0, 0, 1, 0}, {0, 0, 4, 0}},
         {2, 0}},
        {"different colours stay",
         {{0, 0, 1, 2}, {0, 0, 4, 3}},
         {{0, 0, 1, 0}, {0, 0, 4, 1}},
         {0, 1}},
    };
    for (const Case& c : cases) {
        SelectChoice side1[2] = {c.side1[0], c.side1[1]};
        settleOnlineColourClash(c.side0, side1);
        EXPECT_EQ(side1[0].colour, c.colours[0]) << c.name;
        EXPECT_EQ(side1[1].colour, c.colours[1]) << c.name;
    }
}

TEST_F(OnlineSelectTest, StartGivesThePeerSideThePeersNameProfileAndSelections) {
    setUpPlay(PLAY_TYPE_RANKED);
    installSession(1);
    peer().comment = u"gg";
    peer().plateNo = 0;
    peer().levels[8] = 42; // Pimsy
    setPeer(0, 9, 2, 5, 1);
    playData().onlineSelections[0][0] = 7;
    playData().onlineSelections[0][1] = 3;
    playData().onlineSelections[0][2] = 1;
    playData().onlineSelections[0][3] = 2;
    startMode();
    EXPECT_EQ(state().localSide(), 1);
    EXPECT_EQ(mode->peerSide, 0);
    EXPECT_EQ(state().inputDeviceOfSide(0), 7);
    const UserData& shown = state().profileOfSide(0).userData();
    EXPECT_EQ(shown.displayName(), u"PEER");
    EXPECT_EQ(shown.displayComment(), u"gg");
    EXPECT_EQ(mode->sides[0].choices[0].characterId, 9);
    EXPECT_EQ(mode->sides[0].choices[0].colour, 2);
    EXPECT_EQ(mode->sides[0].choices[1].shownId, 5);
    EXPECT_EQ(mode->sides[1].choices[0].characterId, 7) << "the own side's last choice";
    EXPECT_EQ(mode->sides[1].choices[1].colour, 2);
    NetPlayManager::instance()->update();
    EXPECT_EQ(state().profileOfSide(0).userData().charaStats(9).level(), 42)
        << "the peer's per-character settings";
}

// One machine's run: its own side picks the script's choice, the peer's side replays the
// other machine's published updates (one a logic step), and each update's own publication is
// recorded. Answers the two stored entries.
class TwoMachines : public OnlineSelectTest {
protected:
    using Entries = std::array<std::array<std::uint8_t, 4>, 2>;
    Entries runMachine(int ownSide, const std::vector<Published>& peerUpdates,
                       std::vector<Published>& mine) {
        setUpPlay(PLAY_TYPE_CASUAL);
        // Both players last chose Tovan and Mireth in colour 0: their cursors start there.
        const std::uint8_t last[4] = {1, 4, 0, 0};
        for (int k = 0; k < 4; ++k)
            playData().onlineSelections[0][k] = last[k];
        installSession(ownSide, 19);
        state().setLocalSide(ownSide);
        state().setInputDevice(ownSide, 0);
        startMode();
        runUntilStep(Mode::STEP_CHOOSE);
        std::size_t next = 0;
        for (int i = 0; i < 300 && mode->step != Mode::STEP_STAGE; ++i) {
            if (next < peerUpdates.size()) {
                const Published& p = peerUpdates[next++];
                setPeer(p.progress, static_cast<std::uint8_t>(p.main),
                        static_cast<std::uint8_t>(p.mainColour),
                        static_cast<std::uint8_t>(p.partner),
                        static_cast<std::uint8_t>(p.partnerColour));
            }
            // Both pick Tovan in colour 0 and then Mireth: decide on every fourth update.
            const bool pressNow = i % 4 == 1;
            tick(pressNow ? DECIDE : 0);
            if (mode->step == Mode::STEP_CHOOSE || mode->step == Mode::STEP_OUTRO)
                mine.push_back(published());
            if (mode->step == Mode::STEP_STORE)
                comData->setState(21);
        }
        Entries entries{};
        for (int side = 0; side < 2; ++side) {
            const PlayerEntry& e = state().entry(side);
            entries[side] = {e.characterIds[0], e.characterIds[1], e.colourIds[0], e.colourIds[1]};
        }
        mode.reset();
        dropSession();
        return entries;
    }
};

TEST_F(TwoMachines, BothStoreTheSameEntriesWhenTheyPickAlike) {
    // Side 0 plays alone first (its peer idles), then side 1 replays it, then side 0 replays
    // side 1's run: both runs of the final pair see each other's publications.
    std::vector<Published> idle;
    std::vector<Published> side0First;
    runMachine(0, idle, side0First);
    std::vector<Published> side1;
    const Entries atSide1 = runMachine(1, side0First, side1);
    std::vector<Published> side0;
    const Entries atSide0 = runMachine(0, side1, side0);
    EXPECT_EQ(atSide0, atSide1);
    // Side 1 gave way on both colours.
    const std::array<std::uint8_t, 4> side0Entry = {1, 4, 0, 0};
    const std::array<std::uint8_t, 4> side1Entry = {1, 4, 1, 1};
    EXPECT_EQ(atSide0[0], side0Entry);
    EXPECT_EQ(atSide0[1], side1Entry);
    EXPECT_FALSE(side1.empty());
}

} // namespace online_select_tests
