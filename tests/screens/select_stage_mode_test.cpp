// Stage select on the interface tests' application with a test font 1 of 28-pixel cells (a row
// pitch of 38): the first and later visits, the list's moves with their ends, pages and sounds,
// the random choice, versus play without the list, and a sub-mode over the list.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/select_stage_mode.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"

namespace select_stage_tests {

using Mode = LGameMode_selectStage;
constexpr int PITCH = 38;

// Drives a stage select mode by hand: visit starts it, tick and hold feed it buttons one update at
// a time, and the tests read its cursor, scroll position, rows and logged sounds. The list has 16
// entries, 0 to 14 for stages and 15 for the random choice, with nine rows on show, so the scroll
// position runs from 0 to 7.
class SelectStageTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        TestFontShape font;
        font.id = Mode::FONT;
        font.cellHeight = 28;
        o.testFonts = {font};
        return o;
    }
    void SetUp() override {
        SsLayerUiTest::SetUp();
        driver = std::make_unique<TickDriver>(app());
        // The remembered cursor belongs to the class, not to a mode object, so it would otherwise
        // carry over from one test to the next and change where a first visit opens.
        Mode::resetClass();
    }
    void TearDown() override {
        // The mode is finished and destroyed while the application and driver still exist. A test
        // that has already finished its mode resets the pointer, so finish is not called twice.
        if (mode)
            mode->finish();
        mode.reset();
        driver.reset();
        Mode::resetClass();
        SsLayerUiTest::TearDown();
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }
    // A visit in that play type, run to its list in training.
    void visit(std::int32_t playType) {
        // Finishing the previous visit before the next one starts lets a test chain visits and see
        // what the class remembers between them.
        if (mode)
            mode->finish();
        state().setPlayType(playType);
        state().setLocalSide(0);
        mode = std::make_unique<Mode>();
        mode->start();
        // Outside training the mode is returned freshly started and not yet stepped, so the caller
        // can check each of its updates.
        if (playType != PLAY_TYPE_TRAINING)
            return;
        // The limit of 100 turns a mode that never reaches its list into a failed assertion
        // instead of a hang. That assertion leaves this helper only; the calling test carries on.
        for (int i = 0; i < 100 && mode->step != Mode::STEP_CHOOSE; ++i)
            tick();
        ASSERT_EQ(mode->step, Mode::STEP_CHOOSE);
    }
    // Returns true on the update in which the mode ends.
    bool tick(std::uint32_t buttons = 0) {
        return driver->stepScreen(*mode, TickInput::held(buttons));
    }
    // The extra update with no buttons releases the key, so the next hold counts as a fresh press
    // and not as a continued one. That difference decides whether a move wraps at the ends.
    void hold(std::uint32_t buttons, int steps) {
        for (int i = 0; i < steps; ++i)
            tick(buttons);
        tick();
    }
    // Counts since the log was last cleared, so a test that wants the sounds of its own moves
    // clears the log after the visit.
    int cursorSounds() const { return static_cast<int>(log.count("playSe", Mode::SE_CURSOR)); }
    std::vector<std::u16string> rowTexts() const {
        std::vector<std::u16string> texts;
        for (const RRef<LTextLayer>& row : mode->rows)
            texts.push_back(row ? row->text() : u"(none)");
        return texts;
    }

    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Mode> mode;
    SoundCallLog log;
};

TEST_F(SelectStageTest, TheFirstVisitOpensOnTheRandomEntryAtTheFootOfTheLastPage) {
    visit(PLAY_TYPE_TRAINING);
    EXPECT_EQ(mode->cursor, 15);
    EXPECT_EQ(mode->scrollTop, 7);
    EXPECT_EQ(mode->rowPitch, PITCH);
    EXPECT_EQ(Mode::rememberedCursor(), 15);
    // Row k shows entry scrollTop + k, and entry n is labelled as stage n + 1: with the top at 7
    // the first row reads 08, and the ninth is entry 15, the random choice.
    const std::vector<std::u16string> expected = {
        u"ステージ08：時計塔",   u"ステージ09：地下水路", u"ステージ10：訓練場",
        u"ステージ11：玉座の間", u"ステージ12：天空回廊", u"ステージ13：炎の祭壇",
        u"ステージ14：月光の湖", u"ステージ15：試験場",   u"ランダム選択"};
    EXPECT_EQ(rowTexts(), expected);
    for (int k = 0; k < Mode::VISIBLE_ROWS; ++k) {
        const LTextLayer& row = *mode->rows[static_cast<std::size_t>(k)];
        EXPECT_FLOAT_EQ(row.x(), 120.0f) << k;
        EXPECT_FLOAT_EQ(row.y(), 140.0f + k * PITCH) << k;
    }
    ASSERT_TRUE(mode->heading);
    EXPECT_EQ(mode->heading->text(), SELECT_STAGE_HEADING);
    EXPECT_FLOAT_EQ(mode->heading->x(), 100.0f);
    // The heading sits two 28-pixel cells above the first row, at 140 - 56 = 84.
    EXPECT_FLOAT_EQ(mode->heading->y(), 140.0f - 2 * 28);
    // The bar behind the last row: 700 wide, a pitch high, its left end 10 right of the list.
    const LFrameLayer& frame = *mode->cursorFrame;
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FLOAT_EQ(frame.width(), 700.0f);
    EXPECT_FLOAT_EQ(frame.height(), float(PITCH));
    // The frame is placed by its centre, hence half the width and half the pitch: x is 100 + 10 +
    // 350 = 460 and y is 140 + 304 - 4 + 19 = 459.
    EXPECT_FLOAT_EQ(frame.x(), 100 + 10 + 350);
    EXPECT_FLOAT_EQ(frame.y(), 140 + 8 * PITCH - 4 + PITCH / 2.0f);
}

TEST_F(SelectStageTest, ALaterVisitOpensWhereTheLastEndedAlsoAfterARandomChoice) {
    visit(PLAY_TYPE_TRAINING);
    hold(Mode::LEFT, 1); // 15 -> 6
    hold(Mode::UP, 1);   // 6 -> 5
    EXPECT_EQ(mode->cursor, 5);
    visit(PLAY_TYPE_TRAINING);
    // Entry 5 fits on the first page, so the list opens unscrolled and row 5 shows entry 5,
    // labelled 06.
    EXPECT_EQ(mode->cursor, 5);
    EXPECT_EQ(mode->scrollTop, 0);
    EXPECT_EQ(rowTexts()[5], u"ステージ06：砂漠の遺跡");
    // Versus takes the random entry behind its cover, and the next list opens there.
    visit(PLAY_TYPE_VERSUS);
    // Two updates carry versus through to its end. What is remembered is the random entry, 15, and
    // not the stage that was drawn.
    tick();
    tick();
    visit(PLAY_TYPE_TRAINING);
    EXPECT_EQ(mode->cursor, 15);
    EXPECT_EQ(mode->scrollTop, 7);
}

TEST_F(SelectStageTest, HeldMovesStopAtTheEndsFreshPressesWrapAndPagesClamp) {
    struct Move {
        std::uint32_t button;
        int heldSteps;
    };
    struct Case {
        const char* name;
        std::int32_t from;
        std::vector<Move> moves;
        std::int32_t cursor;
        std::int32_t top;
        int sounds;
    };
    // Each case gives the starting entry, the moves, then the expected cursor, scroll position and
    // number of cursor sounds. A sound goes with each actual change: holding up from 3 passes 2, 1
    // and 0 for three sounds, and the rest of the 60 steps add none. Left and right move by a page
    // of nine and clamp, so 12 + 9 = 21 becomes 15 and 3 - 9 becomes 0.
    const Case cases[] = {
        {"holding up stops at entry 0", 3, {{Mode::UP, 60}}, 0, 0, 3},
        {"a fresh press of up at entry 0 goes to the random entry",
         3,
         {{Mode::UP, 60}, {Mode::UP, 1}},
         15,
         7,
         4},
        {"holding down stops at the random entry", 13, {{Mode::DOWN, 60}}, 15, 7, 2},
        {"a fresh press of down there goes to entry 0 and the top",
         13,
         {{Mode::DOWN, 60}, {Mode::DOWN, 1}},
         0,
         0,
         3},
        {"right from 12 goes to 15", 12, {{Mode::RIGHT, 1}}, 15, 7, 1},
        {"left from 3 goes to 0", 3, {{Mode::LEFT, 1}}, 0, 0, 1},
        {"right at the random entry changes nothing and plays nothing",
         15,
         {{Mode::RIGHT, 1}},
         15,
         7,
         0},
        {"left at entry 0 changes nothing and plays nothing", 0, {{Mode::LEFT, 1}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visit(PLAY_TYPE_TRAINING);
        mode->cursor = c.from;
        // The cursor is set directly, so the scroll position has to be set to match: entries 0 to
        // 8 are on show at top 0 and entries 7 to 15 at top 7.
        mode->scrollTop = c.from >= 9 ? 7 : 0;
        log.clear();
        for (const Move& move : c.moves)
            hold(move.button, move.heldSteps);
        EXPECT_EQ(mode->cursor, c.cursor);
        EXPECT_EQ(mode->scrollTop, c.top);
        EXPECT_EQ(cursorSounds(), c.sounds);
    }
}

TEST_F(SelectStageTest, ConfirmingTheRandomEntryStoresAStageFromOneToTen) {
    visit(PLAY_TYPE_TRAINING);
    tick(0x2);
    EXPECT_EQ(mode->step, Mode::STEP_CONFIRMED);
    EXPECT_EQ(log.count("playSe", Mode::SE_CONFIRM), 1u);
    int updates = 0;
    // The counter rises on each update that does not end the mode. Two such updates followed by
    // the ending one leave it at 2; the limit of 10 keeps a stuck mode from looping forever.
    while (!tick() && ++updates < 10) {
    }
    EXPECT_EQ(updates, 2) << "steps 1000 and 1001, then the stage";
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_HARIAI);
    std::set<std::int32_t> stages;
    // A fixed seed makes the 400 draws the same on every run.
    firstGlobalRandom().seedDefault(7);
    for (int draw = 0; draw < 400; ++draw) {
        mode->cursor = 15;
        // Putting the mode straight back on its leaving step repeats the draw without a new visit
        // or another confirmation.
        mode->step = Mode::STEP_LEAVE;
        ASSERT_TRUE(tick());
        stages.insert(state().match().selectedStage);
    }
    // Comparing whole sets checks both sides: no draw falls outside 1 to 10, and each of the ten
    // stages does come up.
    EXPECT_EQ(stages, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A stage entry is stored as it stands.
    mode->cursor = 12;
    mode->step = Mode::STEP_LEAVE;
    ASSERT_TRUE(tick());
    // Entries count from 0 and stages from 1, so entry 12 is stored as 13. A stage above 10 can be
    // picked by hand although the random choice does not draw it.
    EXPECT_EQ(state().match().selectedStage, 13);
}

TEST_F(SelectStageTest, VersusNeverShowsTheListAndEndsOnItsSecondUpdate) {
    firstGlobalRandom().seedDefault(7);
    for (int run = 0; run < 50; ++run) {
        visit(PLAY_TYPE_VERSUS);
        EXPECT_TRUE(app().isFadedOut(0, 0)) << "the cover is there at once";
        // The first update only moves on to the leaving step; the second draws the stage and ends
        // the mode, with the cover still in place.
        EXPECT_FALSE(tick());
        EXPECT_EQ(mode->step, Mode::STEP_LEAVE);
        EXPECT_TRUE(tick());
        EXPECT_TRUE(app().isFadedOut(0, 0));
        const std::int32_t stage = state().match().selectedStage;
        EXPECT_GE(stage, 1);
        EXPECT_LE(stage, 10);
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_HARIAI);
    }
}

TEST_F(SelectStageTest, ASubModeOverTheListHidesOnlyTheFrame) {
    visit(PLAY_TYPE_TRAINING);
    mode->suspend();
    EXPECT_FALSE(mode->cursorFrame->isVisible());
    EXPECT_TRUE(mode->heading->isVisible());
    for (const RRef<LTextLayer>& row : mode->rows)
        EXPECT_TRUE(row->isVisible());
    mode->resume();
    EXPECT_TRUE(mode->cursorFrame->isVisible());
    // Finishing lets go of the frame, the heading and the rows while the mode object itself still
    // exists, which is why they can be checked here.
    mode->finish();
    EXPECT_FALSE(mode->cursorFrame);
    EXPECT_FALSE(mode->heading);
    EXPECT_TRUE(mode->rows.empty());
    // Clearing the pointer keeps TearDown from finishing this mode a second time.
    mode.reset();
}

} // namespace select_stage_tests
