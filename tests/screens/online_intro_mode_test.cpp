// The online versus intro (mode 24) on the interface tests' application with the generated
// versus part file and pictures, over the net-play stand-ins with member records and connection
// states scripted by the tests: the peer's opening choice arriving through the member-event
// callback and taken again once both machines are done, the waits for the connection, the
// broken session's way out, the information plates and their texts, the peer's bytes that are
// no choice, the callback detached at finish, and two machines agreeing on the opening flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/app/save_data.h"
#include "game/app/screen_text_tables.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_intro_mode.h"
#include "game/screens/online_intro_records.h"
#include "tests/support/net_session_fixture.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/content_files.h"

namespace online_intro_tests {

using Mode = LGameMode_CS_onlineMode_hariai;
using test_net::OWN_ID;
using test_net::PEER_ID;

// Looks through the whole list of generated files by exact path and makes a new block for the
// match; an unknown path gives null.
RRef<RMemBlock> generated(std::u16string_view path) {
    for (const ContentFile& file : contentFiles())
        if (path == file.path)
            return file.make();
    return nullptr;
}

bool serveIntroFile = true;

// The part file and the sprite fonts' sheets come through the UI resources.
RRef<RMemBlock> uiFile(std::u16string_view path) {
    // Withholds only the intro's own folder, so the fonts' sheets still load and the missing part
    // file is the one thing that fails.
    if (!serveIntroFile && path.starts_with(u"/spec_win/ssdata/vs/"))
        return nullptr;
    if (path.starts_with(u"/spec_win/ssdata/vs/") ||
        (path.ends_with(u".rson") &&
         (path.starts_with(u"/spec_win/ui/vs/") || path.starts_with(u"/spec_win/ui/levelNum/"))))
        return generated(path);
    return nullptr;
}

// Chooses which generated files SetUp stores as pictures. The .bin and .rson files are left out,
// since uiFile serves those. Of the plates only 000 and 001 are stored, the default one and the
// one installSession() gives the peer.
bool wantedPicture(std::u16string_view path) {
    for (std::u16string_view prefix :
         {u"/spec_win/ssdata/vs/", u"/spec_win/ui/userrank/", u"/spec_win/ui/vs/vs_",
          u"/spec_win/ui/levelNum/", u"/spec_win/ui/plate/plate000",
          u"/spec_win/ui/plate/plate001"})
        if (path.starts_with(prefix) && !path.ends_with(u".bin") && !path.ends_with(u".rson"))
            return true;
    // The cut-ins, icons and name plates of characters 1 and 4 (side 0) and 7 and 9 (side 1).
    for (const std::int32_t id : {1, 4, 7, 9}) {
        // The code has to stand between underscores, so a code that is merely the beginning of a
        // longer word does not match. Name plates have it at the very end, before .rtex, and need
        // the second test.
        const std::u16string code(charaShortCode(ScreenFamily::ARCADE, id));
        if (path.find(u"_" + code + u"_") != std::u16string_view::npos ||
            path.ends_with(u"Tesk_name_" + code + u".rtex"))
            return true;
    }
    return false;
}

std::vector<std::u16string> messages;
// Stands in for the message dialog: it keeps the text and opens nothing. Every message of these
// tests must come with the limit 1800, which is checked here once for all of them.
void recordMessage(std::int32_t, std::u16string_view text, std::int32_t limit) {
    messages.push_back(std::u16string(text));
    EXPECT_EQ(limit, 1800);
}

class OnlineIntroTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.uiResourceFile = &uiFile;
        return o;
    }
    void SetUp() override {
        serveIntroFile = true;
        SsLayerUiTest::SetUp();
        files.emplace();
        for (const ContentFile& file : contentFiles())
            if (wantedPicture(file.path))
                files->put(file.path, file.make());
        driver = std::make_unique<TickDriver>(app());
        setPlayDataDefaults();
        NetPlayManager::install(new NetPlayManager);
        messages.clear();
        setMessageDialogOpener(&recordMessage);
    }
    // finish() detaches the member-event callback from the session's status, so it runs before
    // dropSession(), and the session goes before the manager that updates it. The opener is taken
    // back because it outlives the fixture.
    void TearDown() override {
        if (mode)
            mode->finish();
        mode.reset();
        app().clearSubModes();
        dropSession();
        NetPlayManager::destroyInstance();
        setMessageDialogOpener(nullptr);
        driver.reset();
        files.reset();
        SsLayerUiTest::TearDown();
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }
    UserData& user(int side) { return state().profileOfSide(side).userData(); }

    // This machine plays ownSide with the pad on slot 0; the peer's side has no device. Side 0
    // plays characters 1 and 4, side 1 characters 7 and 9; both profiles hold valid user data.
    void setUpPlay(std::int32_t playType, int ownSide) {
        // Call this before startMode(), which reads the play type, the sides and the characters.
        // Only the own side gets device 0; the other gets NO_DEVICE, so local buttons cannot
        // choose for the peer.
        state().setPlayType(playType);
        state().setLocalSide(ownSide);
        const std::uint8_t ids[2][2] = {{1, 4}, {7, 9}};
        for (int side = 0; side < 2; ++side) {
            state().joinSide(side);
            state().setInputDevice(side, side == ownSide ? 0 : LGameMode_hariai::NO_DEVICE);
            PlayerEntry& entry = state().entry(side);
            entry.characterIds[0] = ids[side][0];
            entry.characterIds[1] = ids[side][1];
            user(side).setRegistered(true);
        }
    }
    // The default state 24 is one short of what step 22 waits for, so a test decides when the peer
    // goes on. The peer's plate is set here, and a test that wants another one has to write it
    // after this call.
    void installSession(int ownSide, std::int32_t connectionState = 24) {
        test_net::installSession(net, connectionState);
        test_net::placeMembers(*status, ownSide);
        peer().plateNo = 1;
        app().setNoNetSession(false);
    }
    void dropSession() { test_net::dropSession(net); }
    // The index is not the side: the own record is 0 and the peer's is 1 even when this machine
    // plays side 1. The side stands in the record's slot.
    NetMemberRecord& own() { return *status->memberRecord(0); }
    NetMemberRecord& peer() { return *status->memberRecord(1); }
    // A screen left without its finish (which would queue the gallery unlocks' notices).
    void startMode() {
        // The last screen's layers and pictures go before the next one loads its own.
        mode.reset();
        for (int i = 0; i < 3; ++i) {
            driver->step(TickInput{});
            driver->frame();
        }
        mode = std::make_unique<Mode>();
        mode->start();
    }
    // One logic step and the frame's net-play update, which runs the member-event callback.
    bool tick(std::uint32_t b0 = 0) {
        // The screen's update runs before the net-play update. A byte that a test writes into the
        // peer's record therefore reaches remoteReady at the end of this tick, and the screen can
        // act on it only in the next one.
        const bool ended = driver->stepScreen(*mode, TickInput::held(b0, 0));
        NetPlayManager::instance()->update();
        return ended;
    }
    void runTo(std::int32_t s, int limit = 400) {
        for (int i = 0; i < limit && mode->step != s; ++i)
            tick();
        ASSERT_EQ(mode->step, s);
    }
    // Through the announcements: the peer takes the pre-battle step once this machine waits.
    void runToIntro() {
        // The state is raised only once the screen waits in step 22; it goes on to step 25 when
        // the connection reads 25.
        runTo(22);
        comData->setState(25);
        runTo(25);
    }

    std::optional<SheetDataRoot> files;
    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Mode> mode;
    test_net::SessionParts net;
    // References into net, which is declared above them, so they show whatever installSession()
    // puts there. They hold nothing useful before that call or after dropSession().
    NetPlaySession*& session = net.session;
    RRef<NetPlayStatus2>& status = net.status;
    RRef<NetComData2>& comData = net.comData;
    SoundCallLog log;
};

TEST_F(OnlineIntroTest, ThePeersPartnerChoiceArrivesAtOnceAndOpensItsMatch) {
    setUpPlay(PLAY_TYPE_RANKED, 0);
    installSession(0);
    startMode();
    runTo(22);
    EXPECT_EQ(comData->localStep(), NET_LOCAL_STEP_PRE_BATTLE);
    tick();
    EXPECT_EQ(mode->step, 22) << "the peer has not taken the pre-battle step";
    comData->setState(25);
    runTo(25);
    while (mode->frameCounter < 95)
        tick();
    // Two updates are needed. In the first the callback copies the 2 into remoteReady after the
    // screen has run; in the second the screen takes it over into ready.
    peer().openingChoice = 2; // the peer pressed KEY_Y
    tick();
    EXPECT_EQ(mode->remoteReady[1], 2);
    tick();
    EXPECT_EQ(mode->ready[1], 2) << "ready in the update after the record arrived";
    EXPECT_EQ(mode->step, 25);
    // Both sides have now chosen, which ends step 25 without waiting for the cut-in. The order
    // flags stay untouched until the connection reaches 27, so neither machine sets them before
    // the other is done.
    tick(LGameMode_hariai::KEY_X);
    EXPECT_EQ(mode->ready[0], 1);
    EXPECT_EQ(own().openingChoice, 1) << "the own choice is published";
    EXPECT_EQ(state().entry(1).orderFlag, 0) << "the flags wait for both machines";
    runTo(31);
    EXPECT_EQ(comData->localStep(), NET_LOCAL_STEP_PRE_BATTLE_DONE);
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ(mode->step, 31) << "waits for the connection to reach 27";
    comData->setState(27);
    tick();
    EXPECT_EQ(mode->step, 32);
    EXPECT_EQ(state().entry(0).orderFlag, 0);
    EXPECT_EQ(state().entry(1).orderFlag, 1) << "the peer's fighter opens with its partner";
    EXPECT_TRUE(tick());
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_STAGE);
}

TEST_F(OnlineIntroTest, APeerThatNeverPressesOpensWithItsMainCharacter) {
    for (const bool cutInEnds : {true, false}) {
        SCOPED_TRACE(cutInEnds ? "the cut-in ends" : "the 300-update bound");
        setUpPlay(PLAY_TYPE_CASUAL, 1);
        installSession(1);
        startMode();
        runToIntro();
        // Animation 10 now loops from its start and never ends, which leaves the bound of 300
        // updates as the only way out of step 25.
        if (!cutInEnds)
            mode->layer(1)->playFromStart(10, LSsLayer::END_LOOP_START);
        std::uint32_t last = 0;
        for (int i = 0; i < 400 && mode->step == 25; ++i) {
            // Taken before the update, so after the loop it holds the counter at the start of the
            // update that left the step. Adding 1 counts that update too: 299 + 1 is the bound of
            // 300.
            last = mode->frameCounter;
            tick();
        }
        if (cutInEnds)
            EXPECT_LT(last + 1, 300u);
        else
            EXPECT_EQ(last + 1, 300u);
        tick();
        EXPECT_EQ(mode->step, 31);
        EXPECT_EQ(mode->ready[0], 0);
        EXPECT_EQ(own().openingChoice, 0) << "no choice published";
        // One short of the 27 that step 31 waits for, to show that it does not go on with any
        // change of state.
        comData->setState(26);
        tick();
        EXPECT_EQ(mode->step, 31);
        comData->setState(27);
        tick();
        EXPECT_EQ(mode->step, 32);
        EXPECT_EQ(state().entry(0).orderFlag, 0) << "the peer's side";
        EXPECT_EQ(state().entry(1).orderFlag, 0);
        dropSession();
    }
}

TEST_F(OnlineIntroTest, ABrokenConnectionShowsTheMessageAndLeadsToTheOnlineTop) {
    setUpPlay(PLAY_TYPE_RANKED, 0);
    installSession(0);
    startMode();
    runToIntro();
    session->setLinkLost(true);
    tick();
    EXPECT_EQ(messages, std::vector<std::u16string>{u"Conection Error."});
    // The callback is gone as soon as the break is noticed, long before finish(), so no late
    // record can reach a screen that is on its way out.
    EXPECT_EQ(status->pendingEventCallback(), nullptr);
    EXPECT_FALSE(mode->memberEvents.status);
    bool ended = false;
    // The bound is well above the 1800 given as the message's limit. The count after the loop
    // shows that the message was opened once and not again in each update.
    for (int i = 0; i < 3000 && !ended; ++i)
        ended = tick();
    EXPECT_TRUE(ended);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_TOP);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OnlineIntroTest, WithoutItsDataTheIntroGoesToTheBattleUnlessTheSessionBroke) {
    serveIntroFile = false;
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "holding");
        messages.clear();
        setUpPlay(PLAY_TYPE_RANKED, 0);
        installSession(0);
        startMode();
        // start() itself finds the part file missing and goes to the failed step, so no update is
        // needed to see it. From there the link decides: a holding session goes on to the battle,
        // a broken one to the online top with the message.
        EXPECT_EQ(mode->step, LGameMode_hariai::STEP_FAILED);
        if (broken)
            session->setLinkLost(true);
        bool ended = false;
        for (int i = 0; i < 3000 && !ended; ++i)
            ended = tick();
        EXPECT_TRUE(ended);
        EXPECT_EQ(app().pendingModeId(), broken ? GAMEMODE_CS_ONLINE_TOP : GAMEMODE_STAGE);
        EXPECT_EQ(messages.size(), broken ? 1u : 0u);
        dropSession();
    }
}

TEST_F(OnlineIntroTest, APlateShowsTheProfileOfItsRecordKind) {
    setUpPlay(PLAY_TYPE_CASUAL, 0);
    // The two kinds get different counts, so the plate shows which one it read: a casual game has
    // to give 8 and not the ranked 40. 3 wins of 8 are 37.5 percent, shown as 37.
    user(0).setBattleCount(8, RECORD_KIND_CASUAL);
    user(0).setWinCount(3, RECORD_KIND_CASUAL);
    user(0).setBattleCount(40, RECORD_KIND_RANKED);
    user(0).charaStats(1).setLevel(12);
    user(0).charaStats(4).setLevel(3);
    user(1).setRegistered(false);
    installSession(0);
    startMode();
    EXPECT_TRUE(mode->plateShown[0]);
    EXPECT_FALSE(mode->plateShown[1]) << "no valid user data";
    // Each side has two count texts, battles and then wins, so index 2 is the first of side 1.
    // Counts are filled with zeros to six digits and levels to two.
    EXPECT_EQ(mode->countTexts[0]->text(), u"000008");
    EXPECT_EQ(mode->countTexts[1]->text(), u"000003");
    EXPECT_EQ(mode->winRateTexts[0]->text(), u"37") << "3 / 8 in single precision, truncated";
    EXPECT_EQ(mode->levelTexts[0]->text(), u"12");
    EXPECT_EQ(mode->levelTexts[1]->text(), u"03");
    EXPECT_TRUE(mode->layer(6)->partImage(LGameMode_hariai::KEY_USER_PLATE));
    EXPECT_TRUE(mode->layer(6)->partImage(LGameMode_hariai::KEY_RANK_EMBLEM));
    runToIntro();
    EXPECT_EQ(mode->layer(6)->currentAnimation(), 5);
    EXPECT_EQ(mode->layer(10)->currentAnimation(), 15) << "side 1's prompt panel plays instead";
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_TRUE(mode->textLayers[0]->isVisible());
    EXPECT_FALSE(mode->textLayers[3]->isVisible()) << "side 1's texts stay hidden";
    EXPECT_FALSE(mode->countTexts[2]->isVisible());
}

TEST_F(OnlineIntroTest, WithoutBattlesTheWinRateReadsZeroAndAPeerPlateOutsideTheTableIsRefused) {
    // One number past the end of the plate table and one below its start, so both ends of the
    // range check are met.
    for (const std::int32_t plate : {500, -1}) {
        SCOPED_TRACE(plate);
        setUpPlay(PLAY_TYPE_RANKED, 0);
        installSession(0);
        peer().plateNo = plate;
        startMode();
        // No battles were set, so the rate has nothing to divide by and has to read 00.
        EXPECT_EQ(mode->winRateTexts[0]->text(), u"00");
        EXPECT_EQ(mode->winRateTexts[1]->text(), u"00");
        EXPECT_EQ(user(1).plateNo(), 0) << "the peer's copy keeps plate 0";
        EXPECT_TRUE(mode->layer(9)->partImage(LGameMode_hariai::KEY_USER_PLATE));
        dropSession();
    }
}

TEST_F(OnlineIntroTest, PeerBytesThatAreNoChoiceCountAsTheMainCharacter) {
    // Published is the byte in the peer's record, taken the choice the screen makes of it, order
    // the flag at the end. 0 means no choice yet and stays 0. 2 is the partner and gives flag 1.
    // Anything else out of range becomes 1, the main character, with flag 0.
    const struct Case {
        std::uint8_t published;
        std::int32_t taken;
        std::uint8_t order;
    } cases[] = {{0, 0, 0}, {2, 2, 1}, {9, 1, 0}, {255, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.published));
        setUpPlay(PLAY_TYPE_RANKED, 0);
        installSession(0);
        startMode();
        runToIntro();
        peer().openingChoice = c.published;
        tick();
        EXPECT_EQ(mode->remoteReady[1], c.taken) << "through the callback";
        tick(LGameMode_hariai::KEY_X);
        runTo(31);
        comData->setState(27);
        tick();
        EXPECT_EQ(mode->ready[1], c.taken);
        EXPECT_EQ(state().entry(1).orderFlag, c.order);
        dropSession();
    }
}

TEST_F(OnlineIntroTest, ARecordClaimingThisMachinesSideChangesNothing) {
    setUpPlay(PLAY_TYPE_RANKED, 0);
    installSession(0);
    // The peer's record now names side 0, which is this machine's own. The choices start at -1, a
    // value no choice can have, so a write to either side would show.
    peer().slot = 0;
    peer().openingChoice = 2;
    std::int32_t choices[2] = {-1, -1};
    takePeerOpeningChoices(*status, choices);
    EXPECT_EQ(choices[0], -1);
    EXPECT_EQ(choices[1], -1);
}

TEST_F(OnlineIntroTest, TheCallbackNeverRunsAfterFinish) {
    setUpPlay(PLAY_TYPE_RANKED, 0);
    installSession(0);
    startMode();
    EXPECT_NE(status->pendingEventCallback(), nullptr);
    mode->finish();
    EXPECT_EQ(status->pendingEventCallback(), nullptr);
    EXPECT_FALSE(mode->memberEvents.status);
    // The byte arrives after finish(), and the net-play update, which would have run the callback,
    // is called alone. remoteReady has to keep its 0.
    peer().openingChoice = 2;
    NetPlayManager::instance()->update();
    EXPECT_EQ(mode->remoteReady[1], 0);
}

// Two machines without a second process: each run replays the choice bytes the other
// published, and both end with the same opening flags.
class TwoMachines : public OnlineIntroTest {
protected:
    struct Run {
        std::uint8_t orders[2];
        std::uint8_t published;
    };
    // This machine presses `press` (0: nothing) in step 25; the peer's choice byte is peerByte.
    Run runMachine(int ownSide, std::uint32_t press, std::uint8_t peerByte) {
        setUpPlay(PLAY_TYPE_RANKED, ownSide);
        installSession(ownSide);
        startMode();
        runToIntro();
        // Written only once step 25 runs, as a real peer's press would arrive. The own press comes
        // at frame 100, and with press 0 that tick is an ordinary update, so the cut-in or the
        // bound ends the step.
        peer().openingChoice = peerByte;
        while (mode->frameCounter < 100)
            tick();
        tick(press);
        for (int i = 0; i < 400 && mode->step == 25; ++i)
            tick();
        comData->setState(27);
        runTo(32);
        // Everything is copied out before dropSession(), since the own record belongs to the
        // session.
        Run run{{state().entry(0).orderFlag, state().entry(1).orderFlag}, own().openingChoice};
        dropSession();
        return run;
    }
};

struct MachineCase {
    const char* name;
    std::uint32_t press0, press1;
};

class TwoMachinesCase : public TwoMachines, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(TwoMachinesCase, BothEndWithTheSameOpeningFlags) {
    const MachineCase& c = GetParam();
    // A machine's published byte does not depend on the peer's: side 0 runs once to publish
    // its byte, side 1 replays it, and side 0 runs again replaying side 1's.
    const std::uint8_t byte0 = runMachine(0, c.press0, 0).published;
    const Run side1 = runMachine(1, c.press1, byte0);
    const Run side0 = runMachine(0, c.press0, side1.published);
    // Checks what the replay rests on: side 0 publishes the same byte against a peer byte of 0 as
    // against side 1's real one. In the case YAndX, side 0 publishes 2 and side 1 publishes 1, and
    // both runs end with the flags 1 and 0.
    EXPECT_EQ(side0.published, byte0);
    EXPECT_EQ(side0.orders[0], side1.orders[0]);
    EXPECT_EQ(side0.orders[1], side1.orders[1]);
    EXPECT_EQ(side0.orders[0], c.press0 == LGameMode_hariai::KEY_Y ? 1 : 0);
    EXPECT_EQ(side0.orders[1], c.press1 == LGameMode_hariai::KEY_Y ? 1 : 0);
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Choices, TwoMachinesCase,
    ::testing::Values(MachineCase{"YAndX", LGameMode_hariai::KEY_Y, LGameMode_hariai::KEY_X},
                      MachineCase{"XAndY", LGameMode_hariai::KEY_X, LGameMode_hariai::KEY_Y},
                      MachineCase{"YAndNothing", LGameMode_hariai::KEY_Y, 0},
                      MachineCase{"NothingAndNothing", 0, 0}),
    [](const ::testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

} // namespace online_intro_tests
