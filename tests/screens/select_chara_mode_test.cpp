// The consumer character select on the interface tests' application with a generated
// part-animation file: the grid tables, the cursor moves, the colour-clash rule, the flows of
// versus, training and story, the profile counters, the pause menu and the screen's timeline.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "engine/scene/update_mask.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "game/screens/select_chara_mode.h"
#include "game/screens/sub_mode_pause_menu_select_chara.h"
#include "game/screens/sub_mode_select_difficulty.h"
#include "game/screens/sub_mode_select_stage.h"
#include "tests/support/ui/ss_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/writers/anime_sheet_writer.h"

namespace select_chara_tests {

using Mode = LGameMode_CS_selectChara;
// The buttons are bits of one held word taken from the screen's own class, so a test can combine
// them, as DECIDE | RIGHT does, and pass the result as the word of a pad slot.
constexpr std::uint32_t DECIDE = Mode::DECIDE;
constexpr std::uint32_t BACK = Mode::BACK;
constexpr std::uint32_t START = Mode::START;
constexpr std::uint32_t UP = Mode::UP;
constexpr std::uint32_t DOWN = Mode::DOWN;
constexpr std::uint32_t LEFT = Mode::LEFT;
constexpr std::uint32_t RIGHT = Mode::RIGHT;

// The select file as the screen needs it: every animation it plays, the opening and the
// portraits long enough for their cue frames, and the parts it names.
ss_writer::File selectFile() {
    // The file is built in memory, so the tests need no asset on disk. Animations are numbered by
    // their position here, and the tests name numbers up to 174, so the 176 entries must stay in
    // order without gaps.
    ss_writer::File file;
    for (int a = 0; a < 176; ++a) {
        ss_writer::Animation animation;
        animation.parts.push_back({"p", 0, false, 0});
        // The named parts are attached just to the animations whose number is tested here. Moving
        // a name to another index, or shifting the loop, would leave the part out of the animation
        // that is meant to carry it.
        if (a == 26)
            animation.parts.push_back({"main-ber", 0, false, 0});
        if (a == 29) {
            animation.parts.push_back({"9", 0, false, 0});
            animation.parts.push_back({"9_1", 0, false, 0});
        }
        if (a >= 31 && a <= 34) {
            for (const char* name : {"color-yajirusi_left_1", "color-yajirusi_right_1",
                                     "color-yajirusi_left_1_1", "color-yajirusi_right_1_1",
                                     "color-yajirusi_left_1_1_1", "color-yajirusi_right_1_1_1"})
                animation.parts.push_back({name, 9, false, 0});
        }
        // Animation 29 gets 161 frames and the others 70. The length matters to the timeline test,
        // which expects layer 6 to be still playing at frame 55 or later when the choosing step
        // begins; a shorter animation would end before that.
        const int frames = a == 29 ? 161 : 70;
        for (int f = 0; f < frames; ++f) {
            // Each frame carries one 8 by 8 draw record, the same cell size that the sheet
            // document in uiFile gives its frames.
            ss_writer::Frame frame;
            ss_writer::DrawRecord record;
            record.cellWidth = 8;
            record.cellHeight = 8;
            frame.records.push_back(record);
            animation.frames.push_back(frame);
        }
        file.animations.push_back(animation);
    }
    return file;
}

// A namespace-level switch, because uiFile is handed to the application as a plain function
// pointer and cannot reach fixture members. SetUp turns it back on, so a test that clears it does
// not affect the next one.
bool serveFiles = true;

// Stands in for the application's resource reader. It answers two paths, the animation file and
// its sheet, and returns null for any other, so a test that needs another resource must add it
// here.
RRef<RMemBlock> uiFile(std::u16string_view path) {
    if (!serveFiles)
        return nullptr;
    if (path == u"/spec_win/ssdata/charaselect/charaselect.bin")
        return ssFileBytes(selectFile());
    if (path == u"/spec_win/ssdata/charaselect/charaselect.rson") {
        anime_sheet::SheetDocument document;
        document.texturePaths = {u"page0.png"};
        // One row for each of the 176 animations of selectFile; the two counts have to change
        // together.
        for (int r = 0; r < 176; ++r) {
            anime_sheet::DocumentRow row;
            for (int key = 0; key < 10; ++key)
                row.frames.push_back({0, 0, 0, 8, 8, 0});
            document.rows.push_back(std::move(row));
        }
        return anime_sheet::writeSheetDocument(document, DocumentForm::jsonText);
    }
    return nullptr;
}

// Owns the screen under test through the raw pointer mode and drives it with a TickDriver. Tests
// either run the real timeline with tick and press, or write a side's state and call a method such
// as updateSide or moveCursor directly to examine one rule alone.
class SelectCharaTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.animeData = &createAnimeData;
        o.uiResourceFile = &uiFile;
        return o;
    }
    void SetUp() override {
        // Set before the base SetUp, so that a file requested while the application is being built
        // is already served.
        serveFiles = true;
        SsLayerUiTest::SetUp();
        driver = std::make_unique<TickDriver>(app());
        // An all-zero record counts as no stored choice, since a partner of 0 keeps the default
        // cells. Without this, a choice stored earlier could move the start cells that the press
        // sequences below count from.
        for (auto& record : playData().onlineSelections)
            for (std::uint8_t& b : record)
                b = 0;
    }
    void TearDown() override {
        // The screen goes first, while the application and driver it was run with still exist; the
        // base TearDown comes last. Deleting null is harmless, so tests that already deleted their
        // screen pass through here too.
        delete mode;
        mode = nullptr;
        app().clearSubModes();
        driver.reset();
        // The prepared answers are set through the class, not through an instance, so one left
        // unused would otherwise outlive the test and answer a later one's sub-mode.
        LSubMode_selectDifficulty::setNextAnswer(std::nullopt);
        LSubMode_selectStage::setNextAnswer(std::nullopt);
        SsLayerUiTest::TearDown();
    }

    GameStatManager& state() { return *app().gameStatManagerInPlace(); }

    // Must run before startMode, because the screen takes its play type, local side and devices
    // from this state. Device numbers 0 and 1 match the pad slots of tick; the tests pass 7 for a
    // side without a pad.
    void setUpPlay(std::int32_t playType, std::int32_t localSide, std::int16_t device0,
                   std::int16_t device1) {
        state().setPlayType(playType);
        state().setLocalSide(localSide);
        for (int side = 0; side < 2; ++side)
            state().resetSide(side);
        // The devices are written after the resets, so that resetSide cannot replace them.
        state().setInputDevice(0, device0);
        state().setInputDevice(1, device1);
    }
    // Overwrites mode without freeing an earlier screen. A test that loops over cases must
    // therefore delete the screen and null the pointer before it calls this again.
    void startMode() {
        mode = new Mode;
        mode->start();
    }
    // One logic step with the held words of slots 0..3; the screen runs unless a sub-mode is
    // on top, as the application runs it.
    void tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0, std::uint32_t b2 = 0,
              std::uint32_t b3 = 0) {
        driver->stepScreen(*mode, TickInput::held(b0, b1, b2, b3));
    }
    // A press on a slot, its release and the idle updates the states that open a choice take.
    void press(int slot, std::uint32_t buttons) {
        std::uint32_t words[4] = {0, 0, 0, 0};
        words[slot] = buttons;
        tick(words[0], words[1], words[2], words[3]);
        for (int i = 0; i < 4; ++i)
            tick();
    }
    // Gives up quietly after 100 updates, so callers check the pending mode id themselves.
    void runUntilModeRequested() {
        for (int i = 0; i < 100 && app().pendingModeId() == GAMEMODE_NONE; ++i)
            tick();
    }
    // Runs until the timeline shows the given step. The assertion ends just this helper: after a
    // failure the calling test is marked as failed but still runs its remaining lines.
    void runUntilStep(std::int32_t s, int limit = 300) {
        for (int i = 0; i < limit && mode->step != s; ++i)
            tick();
        ASSERT_EQ(mode->step, s);
    }
    // Idles until both sides rest in their choice states.
    void settle() {
        for (int i = 0; i < 10; ++i)
            tick();
    }
    // Gives the first argument of the logged calls with this name, in call order: effect ids for
    // playSe and the track for playBgm. Comparing the whole vector also proves that no further
    // sound was played.
    std::vector<std::int64_t> sounds(const char* name = "playSe") const {
        std::vector<std::int64_t> ids;
        for (const SoundCall& call : log.calls())
            if (call.name == name)
                ids.push_back(call.arguments[0]);
        return ids;
    }

    std::unique_ptr<TickDriver> driver;
    Mode* mode = nullptr;
    SoundCallLog log;
};

TEST_F(SelectCharaTest, FindCellAndPreviewPathsReadTheTables) {
    setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
    startMode();
    struct Case {
        std::int32_t id;
        bool found;
        std::int32_t row, column;
    };
    // The grid has 3 rows and 7 columns. Id 0 marks an empty cell and is still found, at the first
    // empty one, (0, 3); id 17 is on no cell, so its row and column are not compared.
    for (const Case c : {Case{13, true, 0, 0}, Case{16, true, 2, 6}, Case{5, true, 1, 5},
                         Case{0, true, 0, 3}, Case{17, false, 0, 0}}) {
        const Mode::CellSearch found = mode->findCell(c.id);
        EXPECT_EQ(found.found, c.found) << c.id;
        if (c.found) {
            EXPECT_EQ(found.row, c.row) << c.id;
            EXPECT_EQ(found.column, c.column) << c.id;
        }
    }
    EXPECT_EQ(mode->cellAt(2, 6).selectable, 1) << "the working grid opens the last cell";
    // The template stays closed at this cell while the screen's own copy is open, which shows that
    // the screen changes its copy and not the shared table.
    EXPECT_EQ(SELECT_GRID_TEMPLATE[2][6].selectable, 0);
    struct Path {
        std::int32_t id, colour;
        std::u16string path;
    };
    const std::u16string dir = u"/spec_win/ui/charaselect/color/";
    // The file number is the colour plus one, so colour 3 gives 04. Id 17, which is not on the
    // grid, falls back to the tovan name, and id 0 with colour 6 gives tovan 01, while colour 5 is
    // still accepted as 06.
    for (const Path& p : {Path{14, 0, dir + u"chsl_color_snerra_01.rtex"},
                          Path{1, 3, dir + u"chsl_color_tovan_04.rtex"},
                          Path{17, 2, dir + u"chsl_color_tovan_03.rtex"},
                          Path{0, 6, dir + u"chsl_color_tovan_01.rtex"},
                          Path{16, 5, dir + u"chsl_color_lirae_06.rtex"}})
        EXPECT_EQ(Mode::colorPreviewPath(p.id, p.colour), p.path) << p.id << " " << p.colour;
}

TEST_F(SelectCharaTest, CursorMovesWrapSkipEmptyCellsAndThePartnerPassesTheMain) {
    setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
    startMode();
    SelectChoice& main = mode->sides[0].choices[0];
    struct Case {
        std::int32_t row, column;
        std::uint32_t button;
        std::int32_t toRow, toColumn;
    };
    // From (0, 0) left wraps to column 6. From (1, 1) right passes the empty columns 2, 3 and 4
    // and lands on 5. From (0, 2) down passes the empty (1, 2) to row 2, and from there down wraps
    // to row 0.
    for (const Case c : {Case{0, 0, LEFT, 0, 6}, Case{1, 1, RIGHT, 1, 5}, Case{0, 2, DOWN, 2, 2},
                         Case{2, 2, DOWN, 0, 2}, Case{1, 6, RIGHT, 1, 0}}) {
        main.row = c.row;
        main.column = c.column;
        // This steps the input alone and does not update the screen, so moveCursor below is the
        // one reader of the press. The empty step at the end of the case keeps the button from
        // carrying over into the next.
        driver->step(TickInput{{c.button, 0, 0, 0}});
        EXPECT_FALSE(mode->moveCursor(0, 0));
        EXPECT_EQ(main.row, c.toRow) << c.row << "," << c.column;
        EXPECT_EQ(main.column, c.toColumn) << c.row << "," << c.column;
        driver->step();
    }
    // From every occupied cell every direction ends on an occupied cell outside column 3.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 7; ++col) {
            if (mode->cellAt(r, col).characterId == 0)
                continue;
            for (std::uint32_t button : {UP, DOWN, LEFT, RIGHT}) {
                main.row = r;
                main.column = col;
                driver->step(TickInput{{button, 0, 0, 0}});
                mode->moveCursor(0, 0);
                EXPECT_NE(mode->cellAt(main.row, main.column).characterId, 0)
                    << r << "," << col << " " << button;
                EXPECT_NE(main.column, 3);
                driver->step();
            }
        }
    // The partner passes over the main's cell: main Oswen at (1, 5).
    main = SelectChoice{1, 5, 5, 0};
    SelectChoice& partner = mode->sides[0].choices[1];
    partner = SelectChoice{1, 1, 6, 0};
    // Right from (1, 1) would land on column 5, as the table above shows, but the main stands
    // there, so the partner goes on to column 6.
    driver->step(TickInput{{RIGHT, 0, 0, 0}});
    mode->moveCursor(0, 1);
    EXPECT_EQ(partner.column, 6);
    driver->step();
    // Decide answers true and moves nothing; each direction press sounds 5.
    driver->step(TickInput{{DECIDE | RIGHT, 0, 0, 0}});
    EXPECT_TRUE(mode->moveCursor(0, 1));
    EXPECT_EQ(partner.column, 6);
    // Five table cases, 16 occupied cells in four directions and one partner move make 70 sounds.
    // The 16 is the 21 cells less the five empty ones, so it changes with the grid. The press with
    // DECIDE adds none.
    EXPECT_EQ(sounds(), std::vector<std::int64_t>(5 + 16 * 4 + 1, Mode::SE_MOVE));
}

TEST_F(SelectCharaTest, ASideOnNoDeviceReadsNothing) {
    setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 7);
    startMode();
    mode->sides[1].inputDevice = 7;
    const SelectChoice before = mode->sides[1].choices[0];
    // All four slots hold the same buttons, so reading any slot by mistake would show as a move, a
    // decision or a sound.
    driver->step(TickInput{{RIGHT | DECIDE, RIGHT | DECIDE, RIGHT | DECIDE, RIGHT | DECIDE}});
    EXPECT_FALSE(mode->moveCursor(1, 0));
    EXPECT_EQ(mode->sides[1].choices[0].column, before.column);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(SelectCharaTest, TwoPlayersOnOneCharacterTheSecondColourStepAvoidsTheFirstsColour) {
    struct Case {
        const char* name;
        std::int32_t firstColour;  // side 0's confirmed colour of Tovan
        std::int32_t secondColour; // side 1's colour when it reaches its colour step
        std::int32_t expected;
        std::int32_t afterLeft, afterRight; // the chooser skips the taken colour
    };
    // Both on 0 moves the second player to 1, and both on 2 moves them to 0; different colours
    // stay as they are. With 0 taken, left from 1 skips 0 and wraps to 3, then right from 3 skips
    // 0 and returns to 1.
    for (const Case c : {Case{"both on 0", 0, 0, 1, 3, 1}, Case{"both on 2", 2, 2, 0, 3, 0},
                         Case{"different colours", 1, 3, 3, 2, 3}}) {
        setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
        startMode();
        runUntilStep(Mode::STEP_CHOOSE);
        settle();
        // The colour is written before the main is decided, so the next two presses confirm the
        // character and then this colour.
        mode->sides[0].choices[0].colour = c.firstColour;
        press(0, DECIDE); // Tovan at side 0's start cell
        press(0, DECIDE); // its colour
        EXPECT_EQ(mode->sides[0].step, SelectSide::STATE_PARTNER) << c.name;
        for (int i = 0; i < 3; ++i)
            press(1, LEFT); // side 1 from Belric to Tovan
        ASSERT_EQ(mode->sides[1].choices[0].characterId, 1) << c.name;
        mode->sides[1].choices[0].colour = c.secondColour;
        // The clash is settled on entering the colour step, so the new colour is visible before
        // side 1 has touched the chooser.
        press(1, DECIDE);
        EXPECT_EQ(mode->sides[1].step, SelectSide::STATE_MAIN_COLOUR) << c.name;
        EXPECT_EQ(mode->sides[1].choices[0].colour, c.expected) << c.name;
        press(1, LEFT);
        EXPECT_EQ(mode->sides[1].choices[0].colour, c.afterLeft) << c.name;
        press(1, RIGHT);
        EXPECT_EQ(mode->sides[1].choices[0].colour, c.afterRight) << c.name;
        delete mode;
        mode = nullptr;
    }
}

TEST_F(SelectCharaTest, APartnerEqualToTheMainIsRefused) {
    setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
    startMode();
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    press(0, DECIDE);
    press(0, DECIDE);
    settle();
    ASSERT_EQ(mode->sides[0].step, SelectSide::STATE_PARTNER);
    // The cursor passes over the main's cell and so cannot produce this pair; the test writes it
    // directly to reach the check made on deciding.
    mode->sides[0].choices[1] = mode->sides[0].choices[0];
    // Drops the sounds of the presses so far, so that the refusal must be the one sound left.
    log.clear();
    press(0, DECIDE);
    EXPECT_EQ(sounds(), std::vector<std::int64_t>{Mode::SE_REFUSED});
    EXPECT_EQ(mode->sides[0].step, SelectSide::STATE_PARTNER);
    EXPECT_EQ(mode->sides[0].partnerDecided, 0);
}

TEST_F(SelectCharaTest, VersusAgainstTheComputerOnePlayerChoosesBothSides) {
    setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 7);
    startMode();
    EXPECT_EQ(mode->onePlayerPicksBoth, 1);
    EXPECT_EQ(mode->sides[1].active, 0);
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    // A side takes four decisions: main, main colour, partner, partner colour. The same count
    // recurs in the training and story tests.
    for (int i = 0; i < 4; ++i)
        press(0, DECIDE); // Tovan colour 0, partner Mireth colour 0
    settle();
    EXPECT_EQ(mode->sides[0].decided, 1);
    ASSERT_EQ(mode->sides[1].active, 1) << "the other side joins on the same device";
    EXPECT_EQ(mode->sides[1].inputDevice, 0);
    EXPECT_EQ(mode->sides[1].step, SelectSide::STATE_MAIN);
    EXPECT_EQ(mode->layer(9)->currentAnimation(), 174);
    // Back during its main choice hands the choice back to the human side's partner.
    press(0, BACK);
    settle();
    EXPECT_EQ(mode->sides[1].active, 0);
    EXPECT_EQ(mode->sides[0].decided, 0);
    EXPECT_EQ(mode->sides[0].step, SelectSide::STATE_PARTNER);
    // Back reopened the partner alone, so two presses, partner and its colour, complete the side
    // again.
    press(0, DECIDE);
    press(0, DECIDE);
    settle();
    ASSERT_EQ(mode->sides[1].step, SelectSide::STATE_MAIN);
    for (int i = 0; i < 3; ++i)
        press(0, LEFT); // to Tovan, which side 0 took in colour 0
    press(0, DECIDE);
    settle();
    EXPECT_EQ(mode->sides[1].choices[0].colour, 1) << "fixed without a chooser";
    EXPECT_EQ(mode->sides[1].step, SelectSide::STATE_PARTNER);
    press(0, DECIDE); // Garn
    settle();
    EXPECT_EQ(mode->sides[1].decided, 1);
    runUntilModeRequested();
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_HARIAI);
    const PlayerEntry& e0 = state().entry(0);
    const PlayerEntry& e1 = state().entry(1);
    EXPECT_EQ(e0.chosenCharacter(0), 1);
    EXPECT_EQ(e0.chosenCharacter(1), 4);
    EXPECT_EQ(e1.characterIds[0], 1);
    EXPECT_EQ(e1.characterIds[1], 3);
    EXPECT_EQ(e1.colourIds[0], 1);
    EXPECT_EQ(e1.colourIds[1], 0);
    // The record holds main, partner, main colour and partner colour, in that order.
    const std::uint8_t record0[4] = {1, 4, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(playData().onlineSelections[0][k], record0[k]) << k;
        EXPECT_EQ(playData().onlineSelections[1][k], 0) << "the computer side stores none";
    }
    EXPECT_EQ(mode->difficultySelectPending, 1);
    EXPECT_EQ(mode->stageSelectPending, 1);
}

TEST_F(SelectCharaTest, TrainingTheOtherSideJoinsOnceTheLocalSideHasDecided) {
    setUpPlay(PLAY_TYPE_TRAINING, 0, 0, 1);
    startMode();
    EXPECT_EQ(mode->sides[0].active, 1);
    EXPECT_EQ(mode->sides[1].active, 0);
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    press(1, DECIDE); // the second pad drives nothing
    EXPECT_EQ(mode->sides[0].mainDecided, 0);
    // Three decisions leave the partner's colour open, so the other side must still be waiting;
    // the fourth brings it in. It then reads device 0, although its own device was set to 1.
    for (int i = 0; i < 3; ++i)
        press(0, DECIDE);
    settle();
    EXPECT_EQ(mode->sides[1].active, 0);
    press(0, DECIDE);
    settle();
    EXPECT_EQ(mode->sides[1].active, 1);
    EXPECT_EQ(mode->sides[1].inputDevice, 0);
    EXPECT_EQ(mode->layer(9)->currentAnimation(), 174);
}

TEST_F(SelectCharaTest, StoryOnlyTheLocalSideChoosesAndTheDifficultyAnswerReopensASide) {
    struct Case {
        std::int32_t localSide;
        std::int16_t answer;
        std::int32_t chooser;
        std::int32_t reopened; // -1: none, the screen goes on to mode 11
    };
    // A positive answer goes on to the stage step. Answer -1 reopens side 0 and -2 reopens side 1,
    // whichever side was choosing; in both cases here that is the side that did not choose. Local
    // side 2 chooses on side 0.
    for (const Case c : {Case{0, 1, 0, -1}, Case{1, -1, 1, 0}, Case{2, -2, 0, 1}}) {
        setUpPlay(PLAY_TYPE_STORY, c.localSide, 0, 1);
        startMode();
        const int pad = c.chooser == 1 ? 1 : 0;
        EXPECT_EQ(mode->sides[c.chooser].active, 1) << c.localSide;
        EXPECT_EQ(mode->sides[1 - c.chooser].active, 0) << c.localSide;
        runUntilStep(Mode::STEP_CHOOSE);
        settle();
        for (int i = 0; i < 4; ++i)
            press(pad, DECIDE);
        // Given before the difficulty step is reached, so the sub-mode finds its answer waiting.
        LSubMode_selectDifficulty::setNextAnswer(c.answer);
        runUntilStep(Mode::STEP_DIFFICULTY_RESULT);
        if (c.reopened < 0) {
            EXPECT_EQ(mode->requestedStep, Mode::STEP_STAGE);
            runUntilModeRequested();
            EXPECT_EQ(app().pendingModeId(), GAMEMODE_ARCADE_STGCTRL);
            EXPECT_EQ(state().entry(0).chosenCharacter(0), 1);
            EXPECT_EQ(playData().onlineSelections[0][1], 4);
        } else {
            EXPECT_EQ(mode->requestedStep, Mode::STEP_CHOOSE) << c.localSide;
            EXPECT_EQ(mode->sides[c.reopened].step, SelectSide::STATE_OPEN_PARTNER) << c.localSide;
            EXPECT_EQ(mode->sides[c.reopened].decided, 0) << c.localSide;
        }
        delete mode;
        mode = nullptr;
        app().clearSubModes();
    }
}

TEST_F(SelectCharaTest, TheCountersFollowTheLastTwoChoices) {
    struct Case {
        std::int32_t main, partner;
        std::int32_t work1, work2;
    };
    // A counter follows its character, not its slot. The profile starts with 5 at count 3 and 9 at
    // count 2. Choosing 9 and 5 gives 2 + 1 = 3 and 3 + 1 = 4; choosing 5 and 7 gives 4 for 5 and
    // 0 for the newcomer 7.
    for (const Case c : {Case{9, 5, 3, 4}, Case{5, 7, 4, 0}, Case{7, 5, 0, 4}}) {
        setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
        UserData& user = state().profileOfSide(0).userData();
        user.setLastPlayCharaId1(5);
        user.setLastPlayCharaId2(9);
        user.setCharaContUseWork1(3);
        user.setCharaContUseWork2(2);
        startMode();
        mode->sides[0].choices[0] = SelectChoice{0, 0, c.main, 2};
        mode->sides[0].choices[1] = SelectChoice{0, 0, c.partner, 3};
        // Puts the side straight into the state that writes the profile, so a single updateSide
        // call does the work without running the timeline.
        mode->sides[0].step = SelectSide::STATE_REMEMBER;
        mode->updateSide(0);
        EXPECT_EQ(user.charaContUseWork1(), c.work1) << c.main << "/" << c.partner;
        EXPECT_EQ(user.charaContUseWork2(), c.work2) << c.main << "/" << c.partner;
        EXPECT_EQ(user.lastPlayCharaId1(), c.main);
        EXPECT_EQ(user.lastPlayCharaId2(), c.partner);
        EXPECT_EQ(user.lastPlayCharaColorId1(), 2);
        EXPECT_EQ(user.lastPlayCharaColorId2(), 3);
        delete mode;
        mode = nullptr;
    }
}

TEST_F(SelectCharaTest, DefaultsTakeTheLastChoiceOnlyWhenItIsWholeAndOnTheGrid) {
    struct Case {
        const char* name;
        std::uint8_t record[4];
        SelectChoice main, partner;
    };
    // Each record is main, partner, main colour, partner colour; the expected choices are row,
    // column, character, colour. A missing partner discards the whole record, even a valid main,
    // but an id off the grid, such as 20, costs just its own half.
    const Case cases[] = {
        {"a whole choice", {5, 9, 2, 1}, {1, 5, 5, 2}, {2, 4, 9, 1}},
        {"a colour of 9 reads 3", {5, 9, 9, 0}, {1, 5, 5, 3}, {2, 4, 9, 0}},
        {"no partner keeps the defaults", {5, 0, 2, 1}, {0, 1, 0, 0}, {0, 2, 0, 0}},
        {"off the grid keeps that default", {5, 20, 1, 1}, {1, 5, 5, 1}, {0, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
        for (int k = 0; k < 4; ++k)
            playData().onlineSelections[0][k] = c.record[k];
        startMode();
        mode->sides[0].step = SelectSide::STATE_DEFAULTS;
        mode->updateSide(0);
        const SelectChoice* got = mode->sides[0].choices;
        for (int which = 0; which < 2; ++which) {
            const SelectChoice& want = which == 0 ? c.main : c.partner;
            EXPECT_EQ(got[which].row, want.row) << c.name << " " << which;
            EXPECT_EQ(got[which].column, want.column) << c.name << " " << which;
            EXPECT_EQ(got[which].characterId, want.characterId) << c.name << " " << which;
            EXPECT_EQ(got[which].colour, want.colour) << c.name << " " << which;
        }
        // The start column follows the main's final cell, whether it came from the record or from
        // the default.
        EXPECT_EQ(mode->sides[0].startColumn, c.main.column) << c.name;
        delete mode;
        mode = nullptr;
    }
}

TEST_F(SelectCharaTest, StartOpensThePauseMenuAndTheScreenGoesOnAfterIt) {
    setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
    startMode();
    runUntilStep(Mode::STEP_CHOOSE);
    settle();
    // A pad that drives no undecided side: character 1.
    tick(0, 0, START);
    ASSERT_EQ(app().subModes().size(), 1u);
    auto* pause = dynamic_cast<LSubMode_pauseMenu_selectChara*>(app().subModes().back());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->inputSlot(), 2);
    EXPECT_EQ(pause->characterId(), 1);
    EXPECT_EQ(activeUpdateMask(), LSubMode_pauseMenu_selectChara::PAUSE_UPDATE_MASK);
    // Changed for side 1 alone while the menu is open, so that the return shows which option
    // display is refreshed.
    state().entry(1).setOptionValue(1);
    // An idle update separates the opening press from the closing one.
    tick();
    tick(0, 0, BACK);
    EXPECT_TRUE(app().subModes().empty());
    // The screen does not run under the menu, so its paused step shows on the first update after
    // closing, and the update after that returns to choosing.
    tick();
    EXPECT_EQ(mode->step, Mode::STEP_PAUSED);
    EXPECT_EQ(mode->layer(13)->currentAnimation(), 109) << "side 1's option display replays";
    EXPECT_NE(mode->layer(11)->currentAnimation(), 40) << "side 0's stays";
    tick();
    EXPECT_EQ(mode->step, Mode::STEP_CHOOSE);
    // Side 1's own pad shows its main character (Belric).
    tick(0, START);
    pause = dynamic_cast<LSubMode_pauseMenu_selectChara*>(app().subModes().back());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->characterId(), 2);
    tick();
    tick(0, START);
    tick();
    tick();
    // Both sides deciding in the update of a Start press: the pause menu first, then 110.
    for (SelectSide& side : mode->sides) {
        // Both sides are marked done by hand, so the next update sees the finished choice and the
        // Start press together.
        side.mainDecided = side.partnerDecided = 1;
        side.step = SelectSide::STATE_DONE;
    }
    tick(0, 0, 0, START);
    EXPECT_EQ(app().subModes().size(), 1u);
    tick();
    tick(0, 0, 0, START);
    tick();
    EXPECT_EQ(mode->step, Mode::STEP_PAUSED);
    tick();
    EXPECT_EQ(mode->step, Mode::STEP_CHOOSE);
    tick();
    EXPECT_EQ(mode->step, Mode::STEP_OUTRO);
}

TEST_F(SelectCharaTest, TheTimelineWaitsForTheFadeAndTheOpeningAndHoldsTheOutro) {
    setUpPlay(PLAY_TYPE_TRAINING, 0, 0, 1);
    startMode();
    // The fade is started with a length of 10 and checked after 5 updates, while it is still
    // running.
    app().fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 10, 0);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(mode->step, 0) << "step 0 waits for the fade";
    EXPECT_TRUE(sounds("playBgm").empty());
    runUntilStep(1);
    EXPECT_EQ(sounds("playBgm"), std::vector<std::int64_t>{Mode::SELECT_BGM});
    EXPECT_FALSE(mode->layer(20)->isVisible());
    runUntilStep(Mode::STEP_CHOOSE);
    EXPECT_FALSE(mode->layer(6)->isInvalid());
    EXPECT_EQ(mode->layer(6)->playState(), 1);
    EXPECT_GE(mode->layer(6)->currentFrame(), 55.0f);
    EXPECT_TRUE(mode->layer(20)->isVisible());
    EXPECT_EQ(sounds(), std::vector<std::int64_t>{Mode::SE_OPENING});
    // Step 110 lasts 41 updates.
    for (SelectSide& side : mode->sides) {
        // In training the other side is inactive at this point, so it is activated by hand before
        // both are marked done.
        side.active = 1;
        side.mainDecided = side.partnerDecided = 1;
        side.step = SelectSide::STATE_DONE;
    }
    tick();
    tick();
    ASSERT_EQ(mode->step, Mode::STEP_OUTRO);
    // The count starts at 1 for the update that has just reached this step. Another 41 ticks bring
    // it to 42, the last being the one that leaves it. The bound of 100 keeps a step that never
    // ends from hanging the test.
    int updates = 1;
    while (mode->step == Mode::STEP_OUTRO && updates < 100) {
        tick();
        ++updates;
    }
    EXPECT_EQ(updates, 42) << "41 updates of 110, then 111 begins";
    runUntilModeRequested();
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_HARIAI);
}

TEST_F(SelectCharaTest, MissingDataCoversTheScreenAndGoesBackToTheMainMenu) {
    // Cleared after SetUp, which turns it on, and before startMode, so the screen's own requests
    // are the ones that fail.
    serveFiles = false;
    setUpPlay(PLAY_TYPE_VERSUS, 0, 0, 1);
    startMode();
    EXPECT_EQ(mode->step, StepController::PARKED_STEP);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
    EXPECT_FALSE(mode->layer(0));
    // A parked screen has no layers, so a further update must return false and leave the step
    // alone instead of starting the timeline.
    EXPECT_FALSE(mode->update());
    EXPECT_EQ(mode->step, StepController::PARKED_STEP);
}

} // namespace select_chara_tests
