// The offline result screens (modes 13 and 17) on the interface tests' application with the
// generated result sheet, over matches the settlement takes: the step flows by result kind, the
// skips on each play type's devices, the pages' own ends, the quote after the band stops, the
// continue countdown with its presses and the daily bonus, the leave table with the entered
// states, the second page's panels, the level-up scenes' release and the screen without its
// sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/screens/result_screen_fixture.h"

namespace result_mode_tests {

using Steps = std::vector<std::int32_t>;

// Runs each match to the end of its screen and compares the list of steps passed. flow() notes a
// step when it differs from the one before, so a step that lasts hundreds of updates appears once.
// No button is pressed, so pages run to their own end and the continue countdown runs out.
TEST_F(ResultModeTest, EachResultKindRunsItsStepsAndLeavesForItsMode) {
    // The order of steps is not numeric: the pages and the prompt have the higher numbers, and all
    // flows here come back to 1, 2, 3, 4 to leave. Mode 13 passes through 10 and 11 where mode 17
    // does not, a story defeat with the continue option on adds 12 to 15, and training goes from 7
    // straight to 1.
    const Steps winner13 = {0, 5, 6, 7, 8, 9, 10, 11, 1, 2, 3, 4};
    const Steps winner17 = {0, 5, 6, 7, 8, 9, 1, 2, 3, 4};
    const Steps continue13 = {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4};
    const Steps continue17 = {0, 5, 6, 7, 8, 9, 12, 13, 14, 15, 1, 2, 3, 4};
    const Steps noWinner = {0, 5, 6, 7, 1, 2, 3, 4};
    Match versus;
    Match storyWin{PLAY_TYPE_STORY, 0, 0, true};
    Match storyLoss{PLAY_TYPE_STORY, 0, 1, true};
    // A copy of the same defeat; settle() writes continueOption into the save blocks, so this one
    // field decides whether steps 12 to 15 appear.
    Match storyLossNoContinue = storyLoss;
    storyLossNoContinue.continueOption = 0;
    Match training{PLAY_TYPE_TRAINING, 0, 0, true};
    const struct Case {
        const char* name;
        std::int32_t id;
        Match match;
        Steps steps;
        std::int32_t next;
        std::int32_t entered;  // both profiles' entered state afterwards, -1 unchecked
        std::int32_t playType; // the play type afterwards
    } cases[] = {
        {"versus, mode 13: the winner plays on in story play", GAMEMODE_RESULT, versus, winner13,
         GAMEMODE_ARCADE_STGCTRL, -1, PLAY_TYPE_STORY},
        {"versus, mode 17", GAMEMODE_CS_RESULT, versus, winner17, GAMEMODE_CS_SELECT_CHARA, -1,
         PLAY_TYPE_VERSUS},
        {"story win, mode 17", GAMEMODE_CS_RESULT, storyWin, winner17, GAMEMODE_ARCADE_STGCTRL, -1,
         PLAY_TYPE_STORY},
        {"story defeat, time up, mode 13", GAMEMODE_RESULT, storyLoss, continue13,
         GAMEMODE_GAMEOVER, 3, PLAY_TYPE_STORY},
        {"story defeat, time up, mode 17", GAMEMODE_CS_RESULT, storyLoss, continue17,
         GAMEMODE_GAMEOVER, 3, PLAY_TYPE_STORY},
        {"story defeat, continue off", GAMEMODE_CS_RESULT, storyLossNoContinue, winner17,
         GAMEMODE_GAMEOVER, 3, PLAY_TYPE_STORY},
        {"training", GAMEMODE_CS_RESULT, training, noWinner, GAMEMODE_CS_SELECT_CHARA, -1,
         PLAY_TYPE_TRAINING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.id, c.match);
        EXPECT_EQ(flow(), c.steps);
        EXPECT_EQ(app().pendingModeId(), c.next);
        // The check of entered sits in the loop condition, so a case with -1 never enters the
        // loop.
        for (int side = 0; side < 2 && c.entered >= 0; ++side)
            EXPECT_EQ(state().profileOfSide(side).entryState(), c.entered);
        EXPECT_EQ(state().playType(), c.playType);
        // start() replaces the mode object and TearDown finishes just the last one, so each case
        // has to finish its own screen before the next begins.
        mode->finish();
    }
}

// Training has no winner: winnerSide is 2, which is neither side's index. Without a winner there
// is nothing to fill the pages with, so the sheet's layers and the quote must stay unbuilt while
// the screen still reaches its fade.
TEST_F(ResultModeTest, TrainingBuildsNoSheetAndNoQuote) {
    start(GAMEMODE_CS_RESULT, {PLAY_TYPE_TRAINING, 0, 0, true});
    EXPECT_EQ(mode->winnerSide, 2);
    EXPECT_EQ(mode->sheetLayer(0), nullptr);
    EXPECT_FALSE(mode->quoteLayer);
    ASSERT_TRUE(runTo(LResultModeBase::STEP_WAIT_FADE));
    EXPECT_TRUE(app().isFading(0, 0));
}

TEST_F(ResultModeTest, TheWinnerPageShowsTheQuoteInTheUpdateAfterTheBandStops) {
    start(GAMEMODE_CS_RESULT, Match{});
    ASSERT_TRUE(mode->quoteLayer);
    ASSERT_TRUE(runTo(LResultModeBase::STEP_WINNER_PAGE));
    LSsLayer& band = *mode->sheetLayer(LResultModeBase::QUOTE_GATE_LAYER);
    // The layers run before the mode in a logic step: the update of the step in which the band
    // reaches its stop frame shows the quote, none before it.
    bool shown = false;
    // Comparing the two values in each update pins both directions: a quote that shows while the
    // band still plays fails, and so does one that comes an update late. The limit of 200 keeps a
    // band that never stops from hanging the test.
    for (int i = 0; i < 200 && !shown; ++i) {
        tick();
        shown = band.playState() != LSsLayer::STATE_PLAYING;
        EXPECT_EQ(mode->quoteLayer->isVisible(), shown);
    }
    // Without this check a band that never stops would pass the loop, since the quote would stay
    // hidden all along.
    ASSERT_TRUE(shown);
    EXPECT_EQ(band.currentFrame(), 71.0f);
    EXPECT_EQ(band.playState(), LSsLayer::STATE_HOLDING);
}

// Each case presses too early several times, then exactly at the first count that accepts a skip,
// from the slot under test. Versus takes the press from both slots on the winner page; story,
// ranked and casual play take it from slot 0 here and ignore slot 1.
TEST_F(ResultModeTest, SkipsAreTakenFromTheirCountOnTheRightDevices) {
    const struct Case {
        const char* name;
        std::int32_t id;
        std::int32_t playType;
        std::int32_t step; // the page
        int skipFrom;      // the first count a skip is taken at
        int slot;          // where the press comes from
        bool taken;
    } cases[] = {
        {"winner page, versus, slot 1", GAMEMODE_CS_RESULT, PLAY_TYPE_VERSUS, 8, 180, 1, true},
        {"winner page, versus, slot 0", GAMEMODE_RESULT, PLAY_TYPE_VERSUS, 8, 180, 0, true},
        {"winner page, story, first active slot", GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 8, 180, 0,
         true},
        {"winner page, story, another slot", GAMEMODE_CS_RESULT, PLAY_TYPE_STORY, 8, 180, 1, false},
        // The versus winner plays on as story play from step 7: the first active slot skips.
        {"second page after versus, first active slot", GAMEMODE_RESULT, PLAY_TYPE_VERSUS, 10, 120,
         0, true},
        {"second page after versus, slot 1", GAMEMODE_RESULT, PLAY_TYPE_VERSUS, 10, 120, 1, false},
        // Ranked and casual play skip on the first active slot only.
        {"winner page, ranked, first active slot", GAMEMODE_CS_RESULT, PLAY_TYPE_RANKED, 8, 180, 0,
         true},
        {"winner page, casual, another slot", GAMEMODE_CS_RESULT, PLAY_TYPE_CASUAL, 8, 180, 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sound log lives for the whole test, so it is emptied per case; otherwise the skip
        // sound of an earlier case would be counted below.
        log.clear();
        Match m;
        m.playType = c.playType;
        m.computerSide1 = c.playType == PLAY_TYPE_STORY;
        start(c.id, m);
        ASSERT_TRUE(runTo(c.step));
        // A press in every other update before the skip count is ignored (the counts are
        // even, so the press at the count itself is a new one).
        while (mode->stepCounter + 1 < c.skipFrom) {
            // The next update's count is stepCounter + 1. With skipFrom 180 the button is held at
            // 178, released at 179, and the loop ends there with stepCounter at 179, so the press
            // that follows is a fresh one at 180.
            const std::uint32_t held = (mode->stepCounter + 1) % 2 == 0 ? SKIP : 0;
            c.slot == 0 ? tick(held) : tick(0, held);
            ASSERT_EQ(mode->step, c.step);
        }
        ASSERT_EQ(mode->stepCounter, c.skipFrom - 1);
        c.slot == 0 ? tick(SKIP) : tick(0, SKIP);
        // Both sides are booleans: the step must have changed when the press counts and must be
        // the same when it does not.
        EXPECT_EQ(mode->step != c.step, c.taken);
        EXPECT_EQ(seCount(LResultModeBase::SE_SKIP), c.taken ? 1 : 0);
        // A refused press must not disturb the page, which then runs on to its own end. runTo()
        // stops in the update that changes the step, and the counter still holds the count at
        // which the page ended.
        if (!c.taken) {
            ASSERT_TRUE(runTo(c.step + 1));
            EXPECT_EQ(mode->stepCounter, LResultModeBase::PAGE_END);
        }
        mode->finish();
    }
}

// Uses mode 13 because mode 17 has no second page. The counter reads 360 at the end of both pages,
// so it starts over in between instead of running on.
TEST_F(ResultModeTest, BothPagesEndByThemselvesAt360) {
    start(GAMEMODE_RESULT, Match{});
    ASSERT_TRUE(runTo(LResultModeBase::STEP_WINNER_PAGE));
    ASSERT_TRUE(runTo(LResultModeBase::STEP_SECOND_PAGE_OPEN));
    EXPECT_EQ(mode->stepCounter, 360);
    ASSERT_TRUE(runTo(LResultModeBase::STEP_AFTER_PAGES));
    EXPECT_EQ(mode->stepCounter, 360);
}

// A story defeat with the continue prompt open: the countdown with the press scripts below.
class CountdownTest : public ResultModeTest {
protected:
    // Settles a defeat of local side 0 with the continue option at its default of 1, then runs to
    // the countdown. The log is cleared before start(), so sounds of the prompt's opening are part
    // of later counts. An ASSERT that fails here returns from this helper alone, not from the
    // calling test.
    void openPrompt(std::int32_t id = GAMEMODE_CS_RESULT) {
        log.clear();
        start(id, {PLAY_TYPE_STORY, 0, 1, true});
        ASSERT_EQ(mode->kind, RESULT_KIND_STORY_CONTINUE);
        ASSERT_TRUE(runTo(LResultModeBase::STEP_COUNTDOWN));
        ASSERT_EQ(mode->continueCount, 9);
        ASSERT_EQ(state().profileOfSide(0).entryState(), LResultModeBase::ENTRY_PROMPTED);
    }
    // Updates until the digit is shown, then holds for a frame.
    void runToDigit(std::int32_t digit) {
        for (int i = 0; i < 700 && mode->continueCount > digit; ++i)
            tick();
        ASSERT_EQ(mode->continueCount, digit);
    }
};

// At 7 a face button changes nothing, and the digit just loses its usual one frame. At 6 the same
// press moves on to 5 at once, refills the frame count and restarts the digit's scaling at 1.5.
TEST_F(CountdownTest, AFaceButtonHurriesOnlyFromDigitSix) {
    openPrompt();
    runToDigit(7);
    const std::int32_t frames = mode->countFrames;
    tick(FACE);
    EXPECT_EQ(mode->continueCount, 7);
    EXPECT_EQ(mode->countFrames, frames - 1);
    runToDigit(6);
    tick();
    tick(FACE);
    EXPECT_EQ(mode->continueCount, 5);
    EXPECT_EQ(mode->countFrames, LResultModeBase::DIGIT_FRAMES);
    EXPECT_EQ(mode->sheetLayer(LResultModeBase::DIGIT_LAYER)->appliedScaleX(), 1.5f);
}

TEST_F(CountdownTest, HurryingToZeroEndsAsTimeRunningOut) {
    openPrompt();
    runToDigit(6);
    // From 6 it takes six presses to reach zero. The empty update after each press releases the
    // button, so that the next one counts as new.
    for (int i = 0; i < 20 && mode->step == LResultModeBase::STEP_COUNTDOWN; ++i) {
        tick(FACE);
        tick();
    }
    EXPECT_EQ(mode->step, LResultModeBase::STEP_PROMPT_DONE);
    EXPECT_FALSE(mode->continueChosen);
    EXPECT_EQ(seCount(LResultModeBase::SE_TIME_UP), 1);
    // The wait of 60 follows the prompt.
    tick();
    EXPECT_EQ(mode->wait, LResultModeBase::PROMPT_WAIT);
    // The wait is set in one update, the next 60 all stay in step 15, and the update after those
    // moves on.
    for (int i = 0; i < LResultModeBase::PROMPT_WAIT; ++i) {
        tick();
        EXPECT_EQ(mode->step, 15);
    }
    tick();
    EXPECT_EQ(mode->step, LResultModeBase::STEP_WINDING_UP);
}

// Nine digits of DIGIT_FRAMES each, with no extra update at zero. Reaching zero plays the time-up
// sound in place of a digit sound, so the digit sound is counted nine times and not ten.
TEST_F(CountdownTest, TheDigitReachingZeroEndsThePromptInThatStep) {
    openPrompt();
    int updates = 0;
    while (mode->step == LResultModeBase::STEP_COUNTDOWN && updates < 700) {
        tick();
        ++updates;
    }
    EXPECT_EQ(updates, 9 * LResultModeBase::DIGIT_FRAMES);
    EXPECT_EQ(mode->continueCount, 0);
    EXPECT_EQ(seCount(LResultModeBase::SE_DIGIT), 9); // the prompt's and eight digits'
    EXPECT_EQ(seCount(LResultModeBase::SE_TIME_UP), 1);
}

// The stored day count goes up by one and stays at 255 once there; a count of 0 is treated like 1,
// so both end at 2. The gold follows the day: 30 at a stored 2, 50 at 6 and above.
TEST_F(CountdownTest, StartContinuesAtAnyDigitWithTheDailyBonus) {
    const struct Case {
        std::int32_t digit;
        std::int32_t dayCount;
        std::int32_t storedDays;
        std::int32_t goldAdded;
    } cases[] = {{9, 0, 2, 30}, {8, 1, 2, 30}, {4, 5, 6, 50}, {1, 6, 7, 50}, {5, 255, 255, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE("digit " + std::to_string(c.digit) + ", day count " +
                     std::to_string(c.dayCount));
        openPrompt();
        // Set after the prompt has opened, so nothing the settlement did in start() is part of the
        // figures compared below.
        user(0).setDayPlayCount(c.dayCount);
        user(0).setGold(1000);
        runToDigit(c.digit);
        tick(START);
        EXPECT_EQ(mode->step, LResultModeBase::STEP_PROMPT_DONE);
        EXPECT_TRUE(mode->continueChosen);
        EXPECT_EQ(seCount(LResultModeBase::SE_CONTINUE), 1);
        // Runs the screen to its end, because the next mode, the entry state and the bonus are
        // checked after it has left; tick() returns true in the last update.
        for (int i = 0; i < 400 && !tick(); ++i) {
        }
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_HARIAI);
        EXPECT_EQ(state().profileOfSide(0).entryState(), LResultModeBase::ENTRY_CONTINUED);
        EXPECT_EQ(user(0).dayPlayCount(), c.storedDays);
        EXPECT_EQ(user(0).gold(), 1000 + c.goldAdded);
        mode->finish();
    }
}

TEST_F(CountdownTest, ArcadeStartNeedsThePlayerSlot) {
    openPrompt(GAMEMODE_RESULT);
    // On the mode 13 screen a start press from a slot that is not active must be ignored, and the
    // countdown goes on.
    state().playerSlots().active[0] = false;
    tick(START);
    EXPECT_EQ(mode->step, LResultModeBase::STEP_COUNTDOWN);
    state().playerSlots().active[0] = true;
    // Releases the button; START was held in the ignored update, and without a release the next
    // one would not be a new press.
    tick();
    tick(START);
    EXPECT_EQ(mode->step, LResultModeBase::STEP_PROMPT_DONE);
}

// The player may still continue, but a profile that is not registered keeps its day count of 3 and
// its gold of 10.
TEST_F(CountdownTest, AnUnloadedProfileContinuesWithoutTheBonus) {
    openPrompt();
    user(0).setRegistered(false);
    user(0).setDayPlayCount(3);
    user(0).setGold(10);
    tick(START);
    for (int i = 0; i < 400 && !tick(); ++i) {
    }
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_HARIAI);
    EXPECT_EQ(user(0).dayPlayCount(), 3);
    EXPECT_EQ(user(0).gold(), 10);
}

// A panel belongs to a human side, whether or not its profile is loaded; the computer's side has
// none. The profile decides what is on the panel: name, gauge, plate and emblem need a loaded one,
// while the character pictures appear in both cases.
TEST_F(ResultModeTest, TheSecondPageHasAPanelPerHumanSide) {
    const struct Case {
        const char* name;
        Match match;
        bool panel[2];
    } cases[] = {
        {"versus, both loaded", Match{}, {true, true}},
        {"story, computer side 1", {PLAY_TYPE_STORY, 0, 0, true}, {true, false}},
        {"versus, side 1 not loaded", {PLAY_TYPE_VERSUS, 0, 0, false, {true, false}}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(GAMEMODE_RESULT, c.match);
        ASSERT_TRUE(runTo(LResultModeBase::STEP_SECOND_PAGE));
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            // The two sides use the same run of layers ten apart: side 0 starts at 7 and side 1 at
            // 17, and the offsets below hold for both.
            const int p = 7 + 10 * side;
            LSsLayer& panel = *mode->sheetLayer(p);
            EXPECT_EQ(panel.playState() == LSsLayer::STATE_PLAYING, c.panel[side]);
            if (!c.panel[side])
                continue;
            EXPECT_EQ(panel.stopFrame(), 180.0f);
            EXPECT_EQ(panel.loopFrame(), 150.0f);
            const bool loaded = mode->records[side].loadedFlag != 0;
            EXPECT_EQ(loaded, c.match.loaded[side]);
            EXPECT_EQ(bool(mode->nameLayers[side]), loaded);
            EXPECT_EQ(bool(mode->gauges[side].userGauge), loaded);
            EXPECT_EQ(bool(mode->sheetLayer(p + 1)->partImage(LResultModeBase::KEY_PLATE)), loaded);
            EXPECT_EQ(bool(mode->sheetLayer(p + 1)->partImage(LResultModeBase::KEY_EMBLEM)),
                      loaded);
            EXPECT_EQ(mode->sheetLayer(p + 7)->playState() == LSsLayer::STATE_PLAYING, loaded);
            // The character pictures move with the profile: on side 0 the main character is on
            // layer 12 when loaded and on 9 when not, with the partner on the layer after it. For
            // the unloaded side 1 that gives 19 and 20.
            const int iconLayer = loaded ? p + 5 : p + 2;
            EXPECT_TRUE(mode->sheetLayer(iconLayer)->partImage(LResultModeBase::KEY_MAIN_ICON));
            EXPECT_TRUE(mode->sheetLayer(iconLayer)->partImage(LResultModeBase::KEY_MAIN_NAME));
            EXPECT_TRUE(
                mode->sheetLayer(iconLayer + 1)->partImage(LResultModeBase::KEY_PARTNER_ICON));
            EXPECT_TRUE(
                mode->sheetLayer(iconLayer + 1)->partImage(LResultModeBase::KEY_PARTNER_NAME));
        }
        mode->finish();
    }
}

TEST_F(ResultModeTest, AClearWeekMarkHidesItsTwoParts) {
    start(GAMEMODE_RESULT, Match{});
    // The settlement marked today (a day of the week and a period); the others are clear.
    const ResultSideRecord& record = mode->records[0];
    ASSERT_TRUE(runTo(LResultModeBase::STEP_SECOND_PAGE));
    // Layer 14 is the week layer of side 0, the panel's 7 plus 7. Its 14 overrides are two parts
    // for each of seven days.
    const std::vector<LSsLayer::PartOverride>& days = mode->sheetLayer(14)->partOverrides();
    ASSERT_EQ(days.size(), 14u);
    // Parts come in the file's order: box and tick of days 0 .. 6.
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(days[2 * d].visible, record.weekdayMarks[d] != 0 ? 1 : 0);
        EXPECT_EQ(days[2 * d + 1].visible, record.weekdayMarks[d] != 0 ? 1 : 0);
    }
    // Guards the loop above, which would also pass with all marks clear and all parts hidden.
    int marked = 0;
    for (std::uint8_t mark : record.weekdayMarks)
        marked += mark != 0;
    EXPECT_GE(marked, 1);
}

// The screen has to let go of its scenes in finish(), not in its destructor, and take them out of
// the scene tree. TearDown calls finish() once more on the same object, so a second call must do
// no harm.
TEST_F(ResultModeTest, FinishReleasesTheSixLevelUpScenes) {
    start(GAMEMODE_RESULT, Match{});
    for (const RRef<RSceneNode>& scene : mode->levelUpScenes)
        ASSERT_TRUE(scene);
    // After the finish the test's references are the only ones left.
    std::vector<RRef<RSceneNode>> kept(std::begin(mode->levelUpScenes),
                                       std::end(mode->levelUpScenes));
    mode->finish();
    for (const RRef<RSceneNode>& scene : mode->levelUpScenes)
        EXPECT_FALSE(scene);
    for (const RRef<RSceneNode>& scene : kept) {
        EXPECT_FALSE(scene->parent());
        EXPECT_EQ(scene->referenceCount(), 1);
    }
}

TEST_F(ResultModeTest, WithoutItsSheetTheScreenLeavesAsTheSettlementDecided) {
    // SetUp sets the flag back to true for the next test, so it has to be cleared here, after
    // SetUp and before start() asks for the sheet.
    serveSheet = false;
    for (const std::int32_t id : {GAMEMODE_RESULT, GAMEMODE_CS_RESULT}) {
        SCOPED_TRACE(id);
        start(id, Match{});
        EXPECT_TRUE(mode->sheetMissing());
        // No page can be shown, so the screen begins at its leaving step and its first update ends
        // it. The settlement still ran, which is why the next mode matches that of a normal versus
        // match.
        EXPECT_EQ(mode->step, LResultModeBase::STEP_LEAVE);
        EXPECT_TRUE(tick());
        EXPECT_EQ(app().pendingModeId(),
                  id == GAMEMODE_RESULT ? GAMEMODE_ARCADE_STGCTRL : GAMEMODE_CS_SELECT_CHARA);
        mode->finish();
    }
}

} // namespace result_mode_tests
