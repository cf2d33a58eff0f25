// The versus intro on the interface tests' application with the generator's part file and
// screen pictures: when each play type leaves for the battle (presses, the loader's busy flag,
// the cut-in's end, the 300-update bound), the prompt, the colour rules, the computer's side of
// story and special play, the stage draws, the texts on their placeholders, the gallery unlocks
// queued on leaving and the screen without its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/sound_call_log.h"
#include "engine/render/texture.h"
#include "game/app/gallery_unlock_table.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "game/app/screen_transition.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/screens/versus_intro_mode.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/hud_content.h"
#include "tools/content/versus_intro_content.h"

namespace versus_intro_tests {

using Mode = LGameMode_hariai;

// A loader the test holds busy.
class BusyLoader final : public CharacterLoader {
public:
    // Static because the application makes the loader itself through the factory in options(), so
    // a test has no pointer to it; the one flag reaches whichever loader is in use.
    static inline bool held = false;
    // The base class's own answer still counts, so clearing the flag does not report a loader that
    // really is loading as idle.
    bool busy() const override { return held || CharacterLoader::busy(); }
};

// At file scope because uiFile is handed to the application as a plain function and cannot reach
// the fixture. The bytes are built anew at each request, so a test may edit this between SetUp and
// startMode.
ss_writer::File servedFile;
// False makes the part file missing. Tests that look at nothing but the play state use this, as
// the state is set up even when the screen builds nothing.
bool serveFile = true;

RRef<RMemBlock> uiFile(std::u16string_view path) {
    if (serveFile && path == u"/spec_win/ssdata/vs/vs.bin")
        return ssFileBytes(servedFile);
    return nullptr;
}

// ADD_FAILURE records the failure without leaving the function, so some picture must still be
// returned; the first one stands in and the test goes on, already marked as failed.
const HudPicture& picture(std::u16string_view path) {
    for (const HudPicture& p : versusIntroPictures())
        if (path == p.path)
            return p;
    ADD_FAILURE() << "no generated picture";
    return versusIntroPictures()[0];
}

// SetUp puts these in place for each test. With vs_back missing the mode goes to STEP_FAILED, so a
// test that wants the screen built must leave them there.
constexpr const char16_t* SCREEN_PICTURES[] = {
    u"/spec_win/ssdata/vs/vs_UI.rtex", u"/spec_win/ssdata/vs/vs_UI2.rtex",
    u"/spec_win/ssdata/vs/vs_tesk.rtex", u"/spec_win/ssdata/vs/vs_back.rtex"};

// The tests fill this by position: device, main, partner, then the two colours. Device 7 is used
// for a side without a player: in versus it becomes ready without a press, and on leaving it
// queues no unlocks.
struct Side {
    std::int16_t device = 0;
    std::uint8_t main = 1;
    std::uint8_t partner = 4;
    std::uint8_t colour = 0;
    std::uint8_t partnerColour = 0;
};

// The mode here is not the application's current one: the fixture owns it and calls start, update
// and finish itself, so a test can stop between any two updates and read its fields. The usual
// order is setUpPlay, startMode, then tick or runToIntro.
class VersusIntroTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.uiResourceFile = &uiFile;
        o.characterLoader = [] { return RRef<CharacterLoader>(new BusyLoader); };
        return o;
    }
    void SetUp() override {
        // The file-scope values are set before the base set-up runs, so nothing it loads can see
        // what an earlier test left in them.
        servedFile = versusIntroFile();
        serveFile = true;
        BusyLoader::held = false;
        SsLayerUiTest::SetUp();
        files.emplace();
        for (const char16_t* path : SCREEN_PICTURES)
            files->put(path, makeHudPicture(picture(path)));
        driver = std::make_unique<TickDriver>(app());
        // The play data is global, so unlock bits set by an earlier test would otherwise still
        // count here.
        setPlayDataDefaults();
    }
    void TearDown() override {
        // The mode goes first, while the driver, the picture files and the application it works
        // with still exist.
        delete mode;
        mode = nullptr;
        driver.reset();
        files.reset();
        BusyLoader::held = false;
        SsLayerUiTest::TearDown();
    }

    GameStatManager& state() { return *app().gameStatManagerInPlace(); }

    // Writes the play type, the local side and both entries, but nothing in match(). Tests of
    // special play therefore set matchFlag and the match number themselves.
    void setUpPlay(std::int32_t playType, Side side0, Side side1, std::int32_t localSide = 0) {
        state().setPlayType(playType);
        state().setLocalSide(localSide);
        const Side sides[2] = {side0, side1};
        for (int s = 0; s < 2; ++s) {
            // The reset has to come before the assignments, or it could wipe the device and
            // characters just chosen.
            state().resetSide(s);
            state().setInputDevice(s, sides[s].device);
            PlayerEntry& entry = state().entry(s);
            entry.characterIds[0] = sides[s].main;
            entry.characterIds[1] = sides[s].partner;
            entry.colourIds[0] = sides[s].colour;
            entry.colourIds[1] = sides[s].partnerColour;
        }
    }
    // May be called repeatedly in one test: the previous mode is deleted before the next is made.
    // The mode's start reads the play state, so setUpPlay and any change to the served files must
    // come earlier.
    void startMode() {
        delete mode;
        mode = new Mode;
        mode->start();
    }
    // One update between the driver's input step and its frame, so the mode sees this tick's
    // buttons. The answer of update() is dropped; a test that needs it must step the driver and
    // call update() itself.
    void tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0) {
        TickInput input;
        input.buttons[0] = b0;
        input.buttons[1] = b1;
        driver->step(input);
        mode->update();
        driver->frame();
    }
    // On return frameCounter is 0, so the first tick afterwards is update 1 of step 25. The bound
    // of 100 keeps a mode that gets stuck from hanging the test. A failed ASSERT returns from this
    // helper alone; the caller carries on.
    void runToIntro() {
        for (int i = 0; i < 100 && mode->step != 25; ++i)
            tick();
        ASSERT_EQ(mode->step, 25);
    }
    // Counts since the last log.clear(), so a loop over cases has to clear the log in each round.
    int playSeCount(std::int64_t id) const { return log.count("playSe", id); }

    std::optional<SheetDataRoot> files;
    std::unique_ptr<TickDriver> driver;
    // Owned by the fixture: deleted in startMode and again in TearDown, and null in between tests.
    Mode* mode = nullptr;
    SoundCallLog log;
};

// A press on input slot `slot` in the update of step 25 whose counter reaches `at`.
struct Press {
    // Counted from 1. The button is down for that single update, because the caller clears the
    // words before the next one.
    std::uint32_t at;
    int slot;
    std::uint32_t buttons;
};

// Runs step 25 update by update and notes the first one after which the mode is elsewhere. Presses
// count from update 91 on, and a busy loader delays leaving: with X at 95 and the loader busy
// through 150, both sides are ready early but the mode leaves at 151.
TEST_F(VersusIntroTest, EachPlayTypeLeavesWhenItsSidesAreReady) {
    struct Case {
        const char* name;
        std::int32_t playType;
        std::int16_t device1;
        std::vector<Press> presses;
        std::uint32_t busyUntil;     // the loader is busy through this update of step 25
        std::uint32_t leaveAt;       // the update that goes to step 30; 0: when the cut-in ends
        // X leaves a side at 1 and Y leaves it at 2. A side with device 7 reaches 1 by itself once
        // the other side has pressed.
        std::int32_t ready0, ready1; // 0: not checked (story and training keep theirs at 0)
        // Y sets the flag of its side and X leaves it at 0. A later press on a side that is ready
        // changes nothing: Y at 95 followed by X at 96 still ends with ready 2 and flag 1.
        std::uint8_t order0, order1; // the opens-with-the-partner flags
        // One sound for each side that becomes ready in versus, including a side without a player,
        // hence 2 even where a single slot pressed. Story and training make none.
        int readySounds;
    };
    const Case cases[] = {
        {"story", PLAY_TYPE_STORY, 7, {}, 0, 91, 0, 0, 0, 0, 0},
        {"story, loader busy", PLAY_TYPE_STORY, 7, {}, 130, 131, 0, 0, 0, 0, 0},
        {"training", PLAY_TYPE_TRAINING, 0, {{95, 0, Mode::KEY_Y}}, 0, 91, 0, 0, 0, 0, 0},
        {"versus, Y on side 0", PLAY_TYPE_VERSUS, 7, {{95, 0, Mode::KEY_Y}}, 0, 95, 2, 1, 1, 0, 2},
        {"versus, X on side 0",
         PLAY_TYPE_VERSUS,
         7,
         {{120, 0, Mode::KEY_X}},
         0,
         120,
         1,
         1,
         0,
         0,
         2},
        {"versus, a press before 91 counts for nothing",
         PLAY_TYPE_VERSUS,
         7,
         {{50, 0, Mode::KEY_Y}, {100, 0, Mode::KEY_X}},
         0,
         100,
         1,
         1,
         0,
         0,
         2},
        {"versus, Y then X on side 0, X on side 1",
         PLAY_TYPE_VERSUS,
         1,
         {{95, 0, Mode::KEY_Y}, {96, 0, Mode::KEY_X}, {97, 1, Mode::KEY_X}},
         0,
         97,
         2,
         1,
         1,
         0,
         2},
        {"versus, both ready while the loader is busy",
         PLAY_TYPE_VERSUS,
         7,
         {{95, 0, Mode::KEY_X}},
         150,
         151,
         1,
         1,
         0,
         0,
         2},
        {"versus without presses", PLAY_TYPE_VERSUS, 1, {}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same log serves all cases, and the ready sounds are counted for this case alone.
        log.clear();
        setUpPlay(c.playType, Side{0, 1, 4, 0, 0}, Side{c.device1, 3, 5, 1, 2});
        startMode();
        runToIntro();
        // 0 stands for a mode that has not left. The loop's 400 updates reach past the 300-update
        // bound, so a mode that stays too long shows up as 0 or as a wrong update instead of
        // hanging.
        std::uint32_t left = 0;
        for (std::uint32_t k = 1; k <= 400 && left == 0; ++k) {
            std::uint32_t words[2] = {0, 0};
            for (const Press& p : c.presses)
                if (p.at == k)
                    words[p.slot] = p.buttons;
            // Set before the tick so that update k already sees it. With busyUntil 0 the loader is
            // not held at all, since k starts at 1.
            BusyLoader::held = k <= c.busyUntil;
            // Read before the tick. Together with the check after the loop it ties the leaving to
            // one update: the cut-in was playing before it and no longer plays after it.
            const bool cutInPlayed = mode->layer(1)->playState() == LSsLayer::STATE_PLAYING;
            tick(words[0], words[1]);
            if (mode->step != 25) {
                left = k;
                if (c.leaveAt == 0) {
                    EXPECT_TRUE(cutInPlayed) << "left before the cut-in had ended";
                }
            }
            // Looks at the flag straight after the update of the first press, when that press is Y
            // and late enough to count. The test for an empty list must stay ahead of presses[0].
            if (c.playType == PLAY_TYPE_VERSUS && !c.presses.empty() && c.presses[0].at >= 91 &&
                k == c.presses[0].at && c.presses[0].buttons == Mode::KEY_Y) {
                EXPECT_EQ(state().entry(0).orderFlag, 1) << "the flag is set at once";
            }
        }
        // Strictly between the two limits, so neither the first update at which sides can be ready
        // nor the 300-update bound can be what ended the step.
        if (c.leaveAt == 0) {
            EXPECT_GT(left, 91u);
            EXPECT_LT(left, 300u);
            EXPECT_NE(mode->layer(1)->playState(), LSsLayer::STATE_PLAYING);
        } else {
            EXPECT_EQ(left, c.leaveAt);
        }
        EXPECT_EQ(mode->step, 30);
        // The cases that expect no ready values hold 0 here and are skipped, the versus case
        // without presses among them.
        if (c.ready0 != 0) {
            EXPECT_EQ(mode->ready[0], c.ready0);
            EXPECT_EQ(mode->ready[1], c.ready1);
        }
        EXPECT_EQ(state().entry(0).orderFlag, c.order0);
        EXPECT_EQ(state().entry(1).orderFlag, c.order1);
        EXPECT_EQ(playSeCount(Mode::SE_READY), c.readySounds);
    }
}

TEST_F(VersusIntroTest, ALongCutInLeavesAfter300Updates) {
    // Repeats the last frame until the animation has 400, so the cut-in is still playing at update
    // 300 and the bound alone can end the step. This must precede startMode, which loads the file.
    servedFile.animations[10].frames.resize(400, servedFile.animations[10].frames.back());
    setUpPlay(PLAY_TYPE_VERSUS, Side{0}, Side{1, 3, 5});
    startMode();
    runToIntro();
    // 299 updates: the counter reads 299 and the mode is still in step 25. The next one reaches
    // 300, leaves, and sets the counter back to 0.
    for (int k = 1; k < 300; ++k)
        tick();
    EXPECT_EQ(mode->step, 25);
    EXPECT_EQ(mode->frameCounter, 299u);
    tick();
    EXPECT_EQ(mode->step, 30);
    EXPECT_EQ(mode->frameCounter, 0u);
}

TEST_F(VersusIntroTest, ThePromptResumesAt90AndStopsOnceAllAreReady) {
    for (const std::int32_t playType :
         {PLAY_TYPE_VERSUS, PLAY_TYPE_TRAINING, PLAY_TYPE_STORY, PLAY_TYPE_SPECIAL}) {
        SCOPED_TRACE(playType);
        setUpPlay(playType, Side{0}, Side{1, 3, 5});
        // setUpPlay leaves the match state alone, so this makes the special play round begin as a
        // new play.
        state().match().matchFlag = 0;
        startMode();
        runToIntro();
        // The reference belongs to this round's mode; the next startMode deletes the layer's
        // owner, so it must be fetched again in each round.
        LSsLayer& prompt = *mode->layer(17);
        const bool prompted = playType == PLAY_TYPE_VERSUS;
        // The layer exists in all four play types but is started in versus alone; elsewhere it
        // stays idle.
        EXPECT_EQ(prompt.playState() != LSsLayer::STATE_IDLE, prompted);
        for (int k = 1; k < 90; ++k)
            tick();
        if (prompted) {
            EXPECT_EQ(prompt.playState(), LSsLayer::STATE_PAUSED) << "held on its pause frame";
        }
        tick();
        if (prompted) {
            EXPECT_EQ(prompt.playState(), LSsLayer::STATE_PLAYING);
            // The pause frame is taken away on resuming, or the prompt would halt there again.
            // From then on it repeats from frame 40 to frame 100.
            EXPECT_EQ(prompt.pauseFrame(), -1);
            EXPECT_FLOAT_EQ(prompt.loopFrame(), 40.0f);
            EXPECT_FLOAT_EQ(prompt.stopFrame(), 100.0f);
        } else {
            EXPECT_NE(prompt.playState(), LSsLayer::STATE_PLAYING) << "no prompt in this play";
        }
        // Update 91, the first whose presses count. Versus needs X from both slots, as both sides
        // have a device here; the other play types become ready in the same update without a
        // press.
        tick(prompted ? Mode::KEY_X : 0, prompted ? Mode::KEY_X : 0);
        EXPECT_TRUE(mode->allReady);
        if (prompted) {
            // The prompt is asked to stop and not cut off, so right after this tick it is in the
            // requested state and not yet idle.
            EXPECT_EQ(prompt.playState(), LSsLayer::STATE_STOP_REQUESTED);
        }
    }
}

TEST_F(VersusIntroTest, ColoursAbove3But6BecomeTwoOnBothSides) {
    // Indexed by the colour chosen: 0 to 3 and 6 stay, while 4, 5, 7, 8 and 9 become 2.
    const std::uint8_t expected[10] = {0, 1, 2, 3, 2, 2, 6, 2, 2, 2};
    for (std::uint8_t colour = 0; colour < 10; ++colour) {
        setUpPlay(PLAY_TYPE_VERSUS, Side{0, 1, 4, colour, colour}, Side{1, 3, 5, colour, colour});
        // Set beforehand so that the 0 expected below proves that start clears the flag.
        state().entry(0).orderFlag = 1;
        serveFile = false;
        startMode();
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(state().entry(side).colourIds[0], expected[colour]) << int(colour);
            EXPECT_EQ(state().entry(side).colourIds[1], expected[colour]) << int(colour);
            EXPECT_EQ(state().entry(side).orderFlag, 0);
        }
    }
}

// Needs no application, since the rule works on two entries alone. The opponent's main and partner
// are each compared with both of the player's characters, and a colour changes only where
// character and colour both match.
TEST(VersusIntroColourRule, TheComputerTakesAnotherColourOfASharedCharacter) {
    struct Case {
        std::uint8_t own[4];      // main, partner, colour, partner colour
        std::uint8_t opponent[4]; // before
        std::uint8_t colours[2];  // after
    };
    // In the crossed case the player has 3 in colour 0 and 5 in colour 1. The opponent's main 5 in
    // colour 1 meets the player's partner, so 1 becomes 0; its partner 3 in colour 0 meets the
    // player's main, so 0 becomes 1. The result is {0, 1}.
    const Case cases[] = {
        {{3, 5, 0, 2}, {3, 7, 0, 0}, {1, 0}}, // same main in the same colour: 0 becomes 1
        {{3, 5, 2, 2}, {3, 7, 2, 0}, {0, 0}}, // any other colour becomes 0
        {{3, 5, 2, 1}, {3, 7, 1, 0}, {1, 0}}, // same main in another colour stays
        {{3, 5, 0, 1}, {9, 5, 2, 1}, {2, 0}}, // the partner in the partner's colour
        {{3, 5, 0, 1}, {5, 3, 1, 0}, {0, 1}}, // crossed: main as own partner, partner as own main
        {{3, 5, 0, 1}, {5, 3, 0, 1}, {0, 1}}, // crossed in the other colours: both stay
    };
    for (const Case& c : cases) {
        PlayerEntry own;
        PlayerEntry opponent;
        own.characterIds[0] = c.own[0];
        own.characterIds[1] = c.own[1];
        own.colourIds[0] = c.own[2];
        own.colourIds[1] = c.own[3];
        opponent.characterIds[0] = c.opponent[0];
        opponent.characterIds[1] = c.opponent[1];
        opponent.colourIds[0] = c.opponent[2];
        opponent.colourIds[1] = c.opponent[3];
        separateOpponentColours(own, opponent);
        EXPECT_EQ(opponent.colourIds[0], c.colours[0]) << int(c.opponent[0]) << int(c.opponent[2]);
        EXPECT_EQ(opponent.colourIds[1], c.colours[1]) << int(c.opponent[1]) << int(c.opponent[3]);
    }
}

TEST_F(VersusIntroTest, StoryTakesTheComputerAndTheStageFromTheLadder) {
    setUpPlay(PLAY_TYPE_STORY, Side{0, 2, 6, 1, 0}, Side{7, 0, 0});
    // Without a ladder, start has to build one. Its fights are therefore unknown beforehand, and
    // the expected opponent is worked out from the ladder after startMode.
    state().resetArcadeLadder();
    state().setArcadeStage(2);
    startMode();
    ASSERT_TRUE(state().ladderBuilt());
    const ArcadeLadderStep& fight = state().ladderStep(2);
    // Follows the mode's order: the ladder's values, then the separation from side 0's colours,
    // then the colour limit. Swapping the last two can change the result, as the separation would
    // then compare colours that are already limited. Side 0 has colours 1 and 0, which the limit
    // leaves alone.
    PlayerEntry expected;
    expected.characterIds[0] = static_cast<std::uint8_t>(fight.opponent);
    expected.characterIds[1] = static_cast<std::uint8_t>(fight.partner);
    expected.colourIds[0] = static_cast<std::uint8_t>(fight.value1);
    expected.colourIds[1] = static_cast<std::uint8_t>(fight.value2);
    separateOpponentColours(state().entry(0), expected);
    const PlayerEntry& opponent = state().entry(1);
    EXPECT_EQ(opponent.characterIds[0], expected.characterIds[0]);
    EXPECT_EQ(opponent.characterIds[1], expected.characterIds[1]);
    for (std::uint8_t& colour : expected.colourIds)
        if (colour > 3 && colour != 6)
            colour = 2;
    EXPECT_EQ(opponent.colourIds[0], expected.colourIds[0]);
    EXPECT_EQ(opponent.colourIds[1], expected.colourIds[1]);
    runToIntro();
    // The stage is compared once the intro is reached, as it is chosen in the steps after start,
    // whereas the opponent is in place when start returns.
    EXPECT_EQ(mode->stageId, fight.stage);
    EXPECT_EQ(state().match().selectedStage, fight.stage);
}

TEST_F(VersusIntroTest, SpecialPlayBeginsWithItsStartValues) {
    struct Case {
        std::uint8_t main;
        std::int16_t hp;
    };
    // The player's carried hit points come from the main character's record. Character 0 has the
    // fixed 11000 instead, which the second case covers.
    const CharacterAssetRecord* tovan = characterAssetRecord(1);
    ASSERT_NE(tovan, nullptr);
    for (const Case c : {Case{1, static_cast<std::int16_t>(tovan->hitPoints)}, Case{0, 11000}}) {
        setUpPlay(PLAY_TYPE_SPECIAL, Side{0, c.main, 4}, Side{7});
        MatchState& match = state().match();
        // matchFlag 0 marks a play that has not begun. The odd values after it are there to be
        // overwritten: match number 9 must become 1, the counter 77 must become 0 and the
        // difficulty 0 must become 2.
        match.matchFlag = 0;
        match.specialMatchNumber = 9;
        match.specialCounter = 77;
        match.playCpuDifficulty = 0;
        serveFile = false;
        startMode();
        EXPECT_EQ(match.matchFlag, 1);
        EXPECT_EQ(match.specialMatchNumber, 1);
        EXPECT_EQ(match.playCpuDifficulty, 2);
        EXPECT_EQ(match.specialCounter, 0);
        const PlayerEntry& own = state().entry(0);
        EXPECT_EQ(own.carriedHp, c.hp);
        EXPECT_EQ(own.carriedGauges[0], 0);
        EXPECT_EQ(own.carriedGauges[1], 2000);
        EXPECT_EQ(own.carriedGauges[2], 100);
        // A row lists one opponent for each main character the player may have, so the player's
        // main is the index.
        EXPECT_EQ(state().entry(1).characterIds[0], specialPlayRow(1).opponents[c.main]);
    }
    // A started play keeps its row and values.
    state().match().specialMatchNumber = 12;
    // matchFlag is still 1 from the last round above, so this start must leave the match number 12
    // and the 500 hit points as they are.
    state().entry(0).carriedHp = 500;
    startMode();
    EXPECT_EQ(state().match().specialMatchNumber, 12);
    EXPECT_EQ(state().entry(0).carriedHp, 500);
}

TEST_F(VersusIntroTest, SpecialPlayRowsChooseTheComputersPartner) {
    struct Case {
        std::int32_t row;
        std::uint8_t main, partner, colour;
        // 0 means that the opponent is taken from the row's own table, at the player's main
        // character.
        std::uint8_t opponent;
        std::int32_t opponentPartner; // -1: drawn
        std::int32_t partnerColour;   // -1: the opponent's colour
    };
    // Rows 28 and 29 depend on the player's main. In row 28, mains 15 and 16 meet 12 with a drawn
    // partner, while main 4 meets 15 with partner 16 in colour 1. Row 30 gives the player's own
    // pair back: 9 and 3 against 9 and 3.
    const Case cases[] = {
        {28, 15, 3, 0, 12, -1, -1}, {28, 16, 3, 0, 12, -1, -1}, {28, 4, 3, 0, 15, 16, 1},
        {29, 16, 3, 0, 15, 16, 1},  {29, 15, 3, 0, 16, 15, 1},  {29, 4, 3, 0, 16, 15, 1},
        {30, 9, 3, 2, 9, 3, 6},     {30, 9, 3, 0, 9, 3, 6},     {5, 4, 8, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        std::set<std::int32_t> partners;
        // A single draw could meet the conditions by luck, so each case runs with 60 seeds; the
        // partners found are gathered and counted after the loop.
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << "row " << c.row << " main " << int(c.main) << " seed " << seed);
            // Seeded just before start, so a failure can be repeated from the seed in the trace.
            firstGlobalRandom().seed(seed, seed * 7 + 3, seed * 13 + 5, seed * 31 + 7);
            setUpPlay(PLAY_TYPE_SPECIAL, Side{0, c.main, c.partner, c.colour, 0}, Side{7});
            // Marks the play as begun; with 0, start would put the match number back to 1 and the
            // row under test would be lost.
            state().match().matchFlag = 1;
            state().match().specialMatchNumber = c.row;
            serveFile = false;
            startMode();
            const PlayerEntry& o = state().entry(1);
            const SpecialPlayRow& row = specialPlayRow(c.row);
            EXPECT_EQ(o.characterIds[0], c.opponent != 0 ? c.opponent : row.opponents[c.main]);
            if (c.opponentPartner >= 0) {
                EXPECT_EQ(o.characterIds[1], c.opponentPartner);
            } else {
                // The draw covers 1 to 14 without the player's two characters and without the
                // opponent's main. A drawn partner therefore shares no character with the player,
                // and the separation rule leaves its colour alone.
                partners.insert(o.characterIds[1]);
                EXPECT_GE(o.characterIds[1], 1);
                EXPECT_LE(o.characterIds[1], 14);
                EXPECT_NE(o.characterIds[1], c.main);
                EXPECT_NE(o.characterIds[1], c.partner);
                EXPECT_NE(o.characterIds[1], o.characterIds[0]);
            }
            if (row.colour == SpecialPlayRow::RANDOM_COLOUR) {
                EXPECT_LE(o.colourIds[0], 3);
            }
            if (c.row == 30) {
                // The mirror match in colour 6, but not in the player's own colour 6.
                EXPECT_EQ(o.colourIds[0], c.colour == 6 ? 0 : 6);
                EXPECT_EQ(o.colourIds[1], 6);
            }
            // The drawn partner takes the opponent's colour, but the separation may afterwards
            // change the main's colour when the player has that character too. The two are
            // compared only where that cannot happen.
            if (c.partnerColour == -1 && o.characterIds[0] != c.main &&
                o.characterIds[0] != c.partner)
                EXPECT_EQ(o.colourIds[1], o.colourIds[0]) << "the drawn partner's colour";
            else if (c.partnerColour != -1 && c.row != 30) {
                EXPECT_EQ(o.colourIds[1], c.partnerColour);
            }
        }
        // Rows with a fixed partner leave the set empty and are skipped. More than three different
        // partners in 60 starts shows a real draw.
        if (c.opponentPartner < 0) {
            EXPECT_GT(partners.size(), 3u) << "the partner is drawn, row " << c.row;
        }
    }
}

TEST_F(VersusIntroTest, SpecialPlayDrawsAStageButSevenAndThePreviousOne) {
    // Takes the first row below 28 whose stage is drawn, so the test does not depend on which row
    // that is; 0 means none was found.
    std::int32_t randomRow = 0;
    for (std::int32_t r = 1; r < 28 && randomRow == 0; ++r)
        if (specialPlayRow(r).stage == SpecialPlayRow::RANDOM_STAGE)
            randomRow = r;
    ASSERT_NE(randomRow, 0);
    std::set<std::int32_t> drawn;
    // Each round's stage becomes the next round's previous one, so the rule against repeats is
    // tried with many starting stages and not with 4 alone.
    std::int32_t previous = 4;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Released textures go with a drawn frame; the test draws none.
        releaseAllUnusedTextures();
        firstGlobalRandom().seed(seed, seed * 5 + 1, seed * 11 + 2, seed * 17 + 3);
        setUpPlay(PLAY_TYPE_SPECIAL, Side{0, 2, 6}, Side{7});
        state().match().matchFlag = 1;
        state().match().specialMatchNumber = randomRow;
        // The same field is input and output: it holds the previous stage when the mode starts and
        // the drawn one after the first update.
        state().match().selectedStage = previous;
        startMode();
        tick();
        ASSERT_EQ(mode->step, 20);
        const std::int32_t stage = state().match().selectedStage;
        EXPECT_GE(stage, 1);
        // Of 1 to 9, the stage 7 and the previous one are left out, so seven stages remain for
        // each draw. With 4 before, these are 1, 2, 3, 5, 6, 8 and 9.
        EXPECT_LE(stage, 9);
        EXPECT_NE(stage, 7);
        EXPECT_NE(stage, previous);
        EXPECT_EQ(mode->stageId, stage);
        EXPECT_EQ(state().match().playCpuDifficulty, specialPlayRow(randomRow).cpuDifficulty);
        drawn.insert(stage);
        previous = stage;
    }
    EXPECT_GT(drawn.size(), 4u);
    // A row with its own stage takes it.
    state().match().specialMatchNumber = 28;
    startMode();
    tick();
    EXPECT_EQ(state().match().selectedStage, specialPlayRow(28).stage);
}

TEST_F(VersusIntroTest, StepsThirtyOneAndTwoHoldTheTransitionAndAskForTheBattle) {
    setUpPlay(PLAY_TYPE_STORY, Side{0, 2, 6}, Side{7});
    state().resetArcadeLadder();
    state().setArcadeStage(2);
    startMode();
    runToIntro();
    // Story play needs no press and leaves step 25 at update 91, so these ticks end exactly in
    // step 30.
    for (int k = 0; k < 91; ++k)
        tick();
    ASSERT_EQ(mode->step, 30);
    tick();
    EXPECT_EQ(mode->step, 31);
    // Step 31 is entered one update before the transition is held; the hold comes with the change
    // to step 32.
    EXPECT_FALSE(app().captureUtil().holdFlag(SCREEN_TRANSITION_SLOT));
    tick();
    EXPECT_EQ(mode->step, 32);
    EXPECT_TRUE(app().captureUtil().holdFlag(SCREEN_TRANSITION_SLOT));
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_NONE);
    // Done by hand because tick() drops the answer of update(), and this update must answer true
    // as it asks for the battle.
    TickInput idle;
    driver->step(idle);
    EXPECT_TRUE(mode->update());
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_STAGE);
    // The hold belongs to the application's transition and stays on after the mode has asked for
    // the battle, so the test releases it itself.
    setTransitionHold(false);
}

TEST_F(VersusIntroTest, TextsSitOnTheirPlaceholdersOfThePlateFrame) {
    setUpPlay(PLAY_TYPE_VERSUS, Side{0}, Side{1, 3, 5});
    startMode();
    // Layer 6 is the plate whose parts place the texts with index 0. These references last as long
    // as this mode does.
    LSsLayer& plate = *mode->layer(6);
    LAnimeTextLayer& battles = *mode->countTexts[0];
    LAnimeTextLayer& rate = *mode->winRateTexts[0];
    LAnimeTextLayer& level = *mode->levelTexts[0];
    LTextLayer& name = *mode->textLayers[0];
    // Offline the plate plays nothing: animation 0 has no placeholders and every text stays
    // hidden.
    tick();
    for (LLayer* text : {static_cast<LLayer*>(&battles), static_cast<LLayer*>(&rate),
                         static_cast<LLayer*>(&level), static_cast<LLayer*>(&name)})
        EXPECT_FALSE(text->isVisible());

    // Animation 4 has its placeholders from VS_PLACEHOLDER_FIRST_FRAME on. One frame earlier the
    // part is absent, and placeText must hide the text instead of leaving it where it was.
    plate.showFrame(4, VS_PLACEHOLDER_FIRST_FRAME - 1);
    mode->placeText(battles, plate, "battle_1", Mode::TextKind::COUNT);
    EXPECT_FALSE(battles.isVisible()) << "not in this frame";

    plate.showFrame(4, VS_PLACEHOLDER_FIRST_FRAME + 2);
    const std::optional<LSsLayer::PartPlacement> part =
        plate.partPlacementInCurrent("battle_1", VS_PLACEHOLDER_FIRST_FRAME + 2);
    ASSERT_TRUE(part);
    mode->placeText(battles, plate, "battle_1", Mode::TextKind::COUNT);
    EXPECT_TRUE(battles.isVisible());
    // The text is centred on the part by its measured size, then moved 13 left and 1 up. With a
    // width of 40 and a part at x 500, it would start at 500 - 20 - 13 = 467.
    EXPECT_FLOAT_EQ(battles.x(), part->x - battles.measuredWidth() / 2 - 13);
    EXPECT_FLOAT_EQ(battles.y(), part->y - battles.measuredHeight() / 2 - 1);
    EXPECT_FLOAT_EQ(battles.scaleX(), part->scaleX);
    EXPECT_EQ(battles.priority(), part->priority) << "the part's priority is copied";
    // The position of battle_1 among the plate's parts, needed because the overrides are read by
    // index and not by name.
    const std::int32_t idx = 5;
    EXPECT_EQ(plate.partOverrides()[idx].visible, 0) << "the placeholder itself is hidden";

    // A priority of 511 is not copied.
    battles.setPriority(132);
    // 511 on the part means that the text keeps its own priority. It was set to 132 just before,
    // so a copy would show; the placeholder is hidden all the same.
    ASSERT_TRUE(plate.setPartPriority("battle_1", 511));
    mode->placeText(battles, plate, "battle_1", Mode::TextKind::COUNT);
    EXPECT_EQ(battles.priority(), 132);
    EXPECT_EQ(plate.partOverrides()[idx].visible, 0);

    // The win rate ends 10 pixels left of its part and takes its colour; a name copies the
    // colour and neither scale nor priority.
    mode->placeText(rate, plate, "syouritsu", Mode::TextKind::WIN_RATE);
    const auto rated = plate.partPlacementInCurrent("syouritsu", VS_PLACEHOLDER_FIRST_FRAME + 2);
    ASSERT_TRUE(rated);
    EXPECT_FLOAT_EQ(rate.x(), rated->x - rate.measuredWidth() - 10);
    // The part's colour bytes FF, D0 and 40 as the text's channels from 0 to 1: 0xD0 / 255 is
    // about 0.816 and 0x40 / 255 about 0.251.
    EXPECT_FLOAT_EQ(rate.color()[0], 1.0f);
    EXPECT_NEAR(rate.color()[1], 0xD0 / 255.0f, 1e-6f);
    EXPECT_NEAR(rate.color()[2], 0x40 / 255.0f, 1e-6f);
    // Given first so that a priority copied from the part would be noticed.
    name.setPriority(131);
    mode->placeText(name, plate, "username_pos", Mode::TextKind::NAME);
    EXPECT_TRUE(name.isVisible());
    EXPECT_EQ(name.priority(), 131);
    EXPECT_FLOAT_EQ(name.scaleX(), 1.0f);
    mode->placeText(level, plate, "mainchrara_lv_0", Mode::TextKind::LEVEL);
    const auto levelPart =
        plate.partPlacementInCurrent("mainchrara_lv_0", VS_PLACEHOLDER_FIRST_FRAME + 2);
    ASSERT_TRUE(levelPart);
    EXPECT_FLOAT_EQ(level.x(), levelPart->x - level.measuredWidth() / 2 + 4);
    EXPECT_FLOAT_EQ(level.scaleX(), 0.8f) << "a level keeps its own scale";

    // Back to a frame without the placeholder: the text hides again.
    plate.showFrame(4, 0);
    mode->placeText(battles, plate, "battle_1", Mode::TextKind::COUNT);
    EXPECT_FALSE(battles.isVisible());
}

TEST_F(VersusIntroTest, CharacterPicturesComeByShortCodeAndColourAndProfilesAreEntered) {
    // Side 0: Belric ("bek") in colour 2, partner Elvarine ("elva") in colour 0.
    const std::u16string present[] = {u"/spec_win/ui/vs/cutin/vs_bek_03.rtex",
                                      u"/spec_win/ui/vs/subicon/vs_sub_elva_01.rtex",
                                      u"/spec_win/ui/chara_name/Tesk_name_bek.rtex",
                                      u"/spec_win/ui/chara_name/Tesk_name_elva.rtex"};
    for (const std::u16string& path : present)
        files->put(path, makeHudPicture(picture(path)));
    // The files count colours from 1: colour 2 of the main is picture 03 and colour 0 of the
    // partner is 01. Side 1's characters have no files, which must leave their parts without a
    // picture and not fail the screen.
    setUpPlay(PLAY_TYPE_VERSUS, Side{0, 2, 11, 2, 0}, Side{1, 3, 5, 1, 1});
    // Both sides begin with entry state NONE, and only side 0 is registered. Start must enter the
    // registered profile and pass over the other one.
    state().profileOfSide(0).userData().setRegistered(true);
    state().profileOfSide(0).setEntryState(PROFILE_ENTRY_NONE);
    state().profileOfSide(1).userData().setRegistered(false);
    state().profileOfSide(1).setEntryState(PROFILE_ENTRY_NONE);
    startMode();
    ASSERT_NE(mode->step, Mode::STEP_FAILED);
    struct Key {
        int layer;
        std::uint16_t key;
        std::int32_t width; // 0: no picture (side 1's files are missing)
    };
    // Side 0 uses layers 1, 2, 11 and 12, side 1 the layers 3, 4, 13 and 14, for cut-in, partner
    // icon, main name and partner name.
    for (const Key k :
         {Key{1, Mode::KEY_CUT_IN, VS_CUT_IN_WIDTH}, Key{2, Mode::KEY_PARTNER_ICON, 128},
          Key{11, Mode::KEY_MAIN_NAME, 256}, Key{12, Mode::KEY_PARTNER_NAME, 256},
          Key{3, Mode::KEY_CUT_IN, 0}, Key{4, Mode::KEY_PARTNER_ICON, 0},
          Key{13, Mode::KEY_MAIN_NAME, 0}, Key{14, Mode::KEY_PARTNER_NAME, 0}}) {
        const RRef<RTexture> image = mode->layer(k.layer)->partImage(k.key);
        EXPECT_EQ(image ? image->imageWidth() : 0, k.width) << k.layer;
    }
    // The screen pictures are on every layer.
    for (int n = 0; n < Mode::LAYER_COUNT; ++n)
        EXPECT_TRUE(mode->layer(n)->partImage(7)) << n;
    EXPECT_EQ(state().profileOfSide(0).entryState(), PROFILE_ENTRY_PLAYING);
    EXPECT_EQ(state().profileOfSide(1).entryState(), PROFILE_ENTRY_NONE);
    // Taken back so that nothing run after this test finds a registered profile.
    state().profileOfSide(0).userData().setRegistered(false);
}

TEST_F(VersusIntroTest, LeavingQueuesThePlayedCharactersUnlocksForSidesWithADevice) {
    const auto table = galleryUnlockTable();
    // An unlock's id is its row in the table, so the expected ids are looked up by character and
    // kind; -1 means that there is no such row.
    const auto rowOf = [&table](std::int32_t character, std::uint8_t kind) {
        for (std::int32_t r = 0; r < GALLERY_UNLOCK_COUNT; ++r)
            if (table[std::size_t(r)].value == character && table[std::size_t(r)].kind == kind)
                return r;
        return -1;
    };
    struct Case {
        std::int16_t device1;
        bool mainUnlocked;
        std::vector<std::int32_t> queued;
    };
    const std::int32_t main0 = rowOf(3, GALLERY_KIND_PLAYED_MAIN);
    const std::int32_t partner0 = rowOf(5, GALLERY_KIND_PLAYED_PARTNER);
    const std::int32_t main1 = rowOf(4, GALLERY_KIND_PLAYED_MAIN);
    const std::int32_t partner1 = rowOf(6, GALLERY_KIND_PLAYED_PARTNER);
    ASSERT_GE(std::min({main0, partner0, main1, partner1}), 0);
    // Sorted because the unlocks are expected in the order of the table's rows, not side by side.
    std::vector<std::int32_t> both = {main0, partner0, main1, partner1};
    std::sort(both.begin(), both.end());
    const Case cases[] = {
        {7, false, {main0, partner0}},
        {7, true, {partner0}},
        {1, false, both},
    };
    for (const Case& c : cases) {
        // Clears the unlock bit that an earlier case may have set; an unlock already held is not
        // queued again.
        setPlayDataDefaults();
        if (c.mainUnlocked)
            livePlayData().setUnlockBit(main0, true);
        // The queue belongs to the game state and keeps its entries from case to case, so it is
        // emptied before the next count.
        while (state().unlockCount() > 0) {
            std::int32_t id = 0;
            state().takeNewestUnlock(id);
        }
        setUpPlay(PLAY_TYPE_VERSUS, Side{0, 3, 5}, Side{c.device1, 4, 6});
        serveFile = false;
        startMode();
        // The unlocks are queued by finish itself, so the steps of the screen need not run, nor
        // does it need its pictures.
        mode->finish();
        std::vector<std::int32_t> queued;
        for (int i = 0; i < state().unlockCount(); ++i)
            queued.push_back(state().unlockId(i));
        EXPECT_EQ(queued, c.queued) << c.device1 << c.mainUnlocked;
    }
    setPlayDataDefaults();
}

TEST_F(VersusIntroTest, WithoutItsDataTheScreenBuildsNothingAndTheBattleFollows) {
    struct Case {
        const char* name;
        bool file;
        const char16_t* removed;
    };
    // Either missing file is enough to stop the whole screen from being built, even when the other
    // data is there.
    for (const Case c : {Case{"vs_back missing", true, u"/spec_win/ssdata/vs/vs_back.rtex"},
                         Case{"part file missing", false, nullptr}}) {
        SCOPED_TRACE(c.name);
        serveFile = c.file;
        if (c.removed)
            files->remove(c.removed);
        setUpPlay(PLAY_TYPE_VERSUS, Side{0}, Side{1, 3, 5});
        startMode();
        EXPECT_EQ(mode->step, Mode::STEP_FAILED);
        for (int n = 0; n < Mode::LAYER_COUNT; ++n)
            EXPECT_FALSE(mode->layers[n]) << n;
        EXPECT_FALSE(mode->textLayers[0]);
        // Start has already asked for the battle, so update answers false and the mode simply
        // stays in STEP_FAILED until the application changes modes.
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_STAGE);
        EXPECT_FALSE(mode->update());
        EXPECT_EQ(mode->step, Mode::STEP_FAILED);
        // Put back so that the next case fails for its own reason, the part file, and not for this
        // picture.
        if (c.removed)
            files->put(c.removed, makeHudPicture(picture(c.removed)));
    }
}

} // namespace versus_intro_tests
