// The story window's messages, key wait, icons, choice list and wait protocol, update by update
// against a fake application seam.
#include <gtest/gtest.h>

#include <string>

#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/text_layer.h"
#include "tests/support/ui/story_window_fixture.h"

namespace {

// It enters each line advance below: 20 down plus the line spacing, with the glyphs drawn at scale
// 0.85 but the cell height taken in full.
constexpr float CELL_HEIGHT = 20.0f; // the test font's
constexpr std::uint32_t DECIDE = 0x2;
constexpr std::uint32_t START = 0x800;
constexpr std::uint32_t UP = 0x2000;
constexpr std::uint32_t DOWN = 0x4000;
constexpr std::uint32_t LEFT = 0x8000;
constexpr std::uint32_t RIGHT = 0x10000;

using MessageWindow = StoryWindowTest;

// Runs the same timeline twice, from a hidden and from a shown window, and checks every listed
// update for state, glyphs, frame end and script state together. The first glyph comes at update 4
// and the second at 7, and the message lets the script go at 14.
TEST_F(MessageWindow, GuideMessageRevealsOneCharacterEveryThreeUpdates) {
    // Update by update in a window not yet shown: the state after it, the glyphs printed and
    // whether it asked to end the frame. A shown window does everything one update earlier.
    struct Expect {
        // Counted from 1 for the hidden window; the loop below subtracts one for the shown window.
        int update;
        std::int32_t state;
        std::uint32_t glyphs;
        bool frameEnd;
    };
    // Updates left out, such as 8, 9 and 11, are still run but not checked. The state stays 4
    // through update 12 although both glyphs are out since update 7.
    const Expect timeline[] = {
        {1, 2, 0, false}, {2, 3, 0, false}, {3, 4, 0, true},  {4, 4, 1, false},
        {5, 4, 1, false}, {6, 4, 1, false}, {7, 4, 2, false}, {10, 4, 2, false},
        {12, 4, 2, false}, {13, 6, 2, true}, {14, 0, 2, false},
    };
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore);
        window->reset();
        // Set by hand after the reset, so the window counts as shown while its picture was never
        // made visible. That is why the picture is expected visible at the end only in the other
        // pass.
        window->shown = shownBefore;
        host.runState = SCRIPT_RUNNING;
        window->showGuideMessage(u"Hi", false);
        EXPECT_EQ(host.runState, SCRIPT_WAITING);
        // Two characters and the closing 0, which is counted in the length.
        EXPECT_EQ(window->textLength, 3);
        const int shift = shownBefore ? 1 : 0;
        int done = 0;
        for (const Expect& e : timeline) {
            const int at = e.update - shift;
            // With the shift the first row falls on update 0, before the message has run at all,
            // so it is skipped; the second row then checks update 1.
            if (at < 1)
                continue;
            // Catches up to the update before the wanted one. From row 7 to row 10, for example,
            // this runs updates 8 and 9, and the measured step below is the tenth.
            while (done < at - 1) {
                step();
                ++done;
            }
            // Taken after the catch-up, so the difference counts only the requests of the one
            // measured update.
            const int frameEnds = host.frameEnds;
            step();
            ++done;
            SCOPED_TRACE(e.update);
            EXPECT_EQ(window->messageState, e.state);
            EXPECT_EQ(window->printer()->used(), e.glyphs);
            EXPECT_EQ(host.frameEnds - frameEnds, e.frameEnd ? 1 : 0);
            // The script is released in the very update that brings the state to 0, not one later.
            EXPECT_EQ(host.runState, e.state == 0 ? SCRIPT_RUNNING : SCRIPT_WAITING);
        }
        EXPECT_EQ(window->windowPicture()->isVisible(), !shownBefore);
        EXPECT_TRUE(window->shown);
        EXPECT_FALSE(host.skipAllowed);
        EXPECT_FLOAT_EQ(host.skipSpeed, 1.0f);
    }
}

// One press after the first glyph must print everything up to the next code that stops the reveal,
// or to the end. Each case checks where it stopped, the pace then in force and whether a key wait
// has begun.
TEST_F(MessageWindow, APressRevealsUpToTheNextStoppingPoint) {
    struct Case {
        std::u16string text;
        std::uint32_t glyphs;
        std::int32_t state;
        std::int32_t framesPerCharacter;
        std::int32_t keyWait;
    };
    // "#S4" stops after two glyphs with the pace at 4 and the message still in state 4, while
    // "#S0" lets all four through and the pace reads 3 again at the end. "#ED" ends the message at
    // once, so "cd" is never printed.
    const Case cases[] = {
        {u"abc", 3, 6, 3, 0},
        {u"ab#S4cd", 2, 4, 4, 0},
        {u"ab#S0cd", 4, 6, 3, 0},
        {u"ab#KWcd", 2, 10, 3, 2}, // the key wait takes its first update at once
        {u"ab#EDcd", 2, 0, 3, 0},
        {u"a#C2b#Xc", 4, 6, 3, 0},  // colour codes and a lone "#" do not stop
        {u"ab#", 2, 6, 3, 0},       // a "#" before the closing 0 is dropped alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // Each case needs a hidden window at its start, since the four updates below count the one
        // that shows it.
        window->reset();
        window->showGuideMessage(c.text, false);
        steps(4); // shown, header, the first character
        step(DECIDE);
        EXPECT_EQ(window->printer()->used(), c.glyphs);
        EXPECT_EQ(window->messageState, c.state);
        EXPECT_EQ(window->framesPerCharacter, c.framesPerCharacter);
        EXPECT_EQ(window->keyWaitState, c.keyWait);
    }
}

// With skip on, the whole message must run without a press, through a key wait in its middle. The
// table follows both state machines update by update, because the message stands in state 10 while
// the key wait runs and takes over only after that has returned to 0.
TEST_F(MessageWindow, StorySkipRunsThroughKeyWaitsAndStateFive) {
    host.skip = true;
    host.runState = SCRIPT_RUNNING;
    window->showGuideMessage(u"ab#KWcd", false);
    steps(3); // shown, then the header
    // Update by update: message state, key-wait state, frame-end requests.
    struct Expect {
        std::int32_t message;
        std::int32_t keyWait;
        int frameEnds;
    };
    const Expect updates[] = {
        {10, 2, 1}, // "ab" at once, "#KW" ends the frame; the key wait starts in the same update
        {10, 4, 0}, // skipping ends the key wait
        {10, 0, 0},
        {4, 0, 0},  // the message takes over again
        {5, 0, 1},  // "cd" and the end
        {6, 0, 1},  // state 5 ends its frame once more
        {0, 0, 0},
    };
    for (const Expect& e : updates) {
        const int before = host.frameEnds;
        // Checked before each step, so the script is held up to the last update; only the
        // expectation after the loop sees it running.
        EXPECT_EQ(host.runState, SCRIPT_WAITING);
        step();
        EXPECT_EQ(window->messageState, e.message);
        EXPECT_EQ(window->keyWaitState, e.keyWait);
        EXPECT_EQ(host.frameEnds - before, e.frameEnds);
    }
    // a, b, c and d; the code between them takes no slot.
    EXPECT_EQ(window->printer()->used(), 4u);
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
}

TEST_F(MessageWindow, SpeedCodesInsideTheText) {
    // "#S0" reveals what follows at once, up to "#S5", which then slows to one every 5.
    window->showGuideMessage(u"a#S0bcd#S5ef", false);
    // Shown, header, then "a" in the fourth update.
    steps(4);
    EXPECT_EQ(window->printer()->used(), 1u);
    steps(3); // the code takes its update, then b, c, d and the "#S5"
    EXPECT_EQ(window->printer()->used(), 4u);
    EXPECT_EQ(window->framesPerCharacter, 5);
    // Counting from the update that read "#S5", four updates print nothing and the fifth prints
    // "e".
    steps(4);
    EXPECT_EQ(window->printer()->used(), 4u);
    step();
    EXPECT_EQ(window->printer()->used(), 5u);
}

TEST_F(MessageWindow, AppendRuleAndBufferLimit) {
    window->showGuideMessage(u"ab\n", false);
    // The closing 0 takes the place of a trailing line feed, so "ab\n" is stored in 3 units, as
    // "ab" would be, and not in 4.
    EXPECT_EQ(window->textLength, 3);
    EXPECT_EQ(window->text[2], 0);

    window->showNameMessage(u"Mo", u"hi", false);
    // Name, line feed, body and closing 0 make 2 + 1 + 2 + 1 = 6. The length is passed explicitly
    // because a string built from the bare literal would end before the 0.
    EXPECT_EQ(std::u16string(window->text, window->textLength), std::u16string(u"Mo\nhi\0", 6));

    // Longer than the buffer: 1023 characters are kept, in places 0 to 1022, and the closing 0
    // still gets its place at 1023.
    const std::u16string longText(1100, u'x');
    window->showGuideMessage(longText, false);
    EXPECT_EQ(window->textLength, AdvMessageWindow::BUFFER_SIZE);
    EXPECT_EQ(window->text[1022], u'x');
    EXPECT_EQ(window->text[1023], 0);
}

// The printer has 256 slots, so 44 of the 300 characters find none. Reading goes on regardless to
// index 301, past the closing 0, so the message ends in state 6 as usual instead of stalling at
// the last slot.
TEST_F(MessageWindow, GlyphsPastTheSlotsAreDroppedButTheRevealEndsAsForTheWholeText) {
    window->showGuideMessage(std::u16string(300, u'x'), false);
    steps(3);
    step(DECIDE);
    EXPECT_EQ(window->printer()->used(), 256u);
    EXPECT_EQ(window->readIndex, 301);
    EXPECT_EQ(window->messageState, 6);
}

// The name line starts at x 180 and body lines at 210, and each line lies 20 below the one before.
// The header prints the name whole, without the character pace.
TEST_F(MessageWindow, NameLineAndBodyLinesStartAtTheirPlaces) {
    AdvTextPrinter& printer = *window->printer();
    window->showNameMessage(u"Ann", u"x\ny", false);
    steps(2);
    step(); // the header prints the name line
    EXPECT_EQ(printer.used(), 3u);
    EXPECT_FLOAT_EQ(printer.glyph(0)->positionX(), 180.0f);
    EXPECT_FLOAT_EQ(printer.glyph(0)->positionY(), 480.0f);
    // Works out to 500: the offset of 2 is taken off, the cell height of 20 added and the offset
    // put back.
    const float firstBodyY = 480.0f - 2.0f + CELL_HEIGHT + 2.0f;
    EXPECT_FLOAT_EQ(printer.penX, 210.0f);
    EXPECT_FLOAT_EQ(printer.penY, firstBodyY);
    EXPECT_FLOAT_EQ(printer.scaleX, 0.85f);
    step(DECIDE);
    EXPECT_EQ(printer.used(), 5u);
    // Glyph 4 is "y": "Ann" fills slots 0 to 2, "x" slot 3, and line feeds take none. Its line is
    // at 520.
    EXPECT_FLOAT_EQ(printer.glyph(4)->positionX(), 210.0f);
    EXPECT_FLOAT_EQ(printer.glyph(4)->positionY(), firstBodyY - 2.0f + CELL_HEIGHT + 2.0f);

    // An empty name prints an empty first line.
    window->showNameMessage(u"", u"z", false);
    steps(2); // the window is shown: straight to the header
    // The five glyphs of the message before are gone, and the empty name still takes up its line,
    // so the body starts at 500 again.
    EXPECT_EQ(printer.used(), 0u);
    EXPECT_FLOAT_EQ(printer.penY, firstBodyY);
}

TEST_F(MessageWindow, ALineFeedPastTheBottomKeepsThePenOnItsLineAndAddsTheOffset) {
    AdvTextPrinter& printer = *window->printer();
    // The last of the twelve becomes the closing 0, which leaves the eleven that the loop below
    // replays.
    window->showGuideMessage(std::u16string(12, u'\n'), false);
    steps(3);
    step(DECIDE); // every line feed at once
    // Replay the pen rule: down by the cell height and line spacing unless that reaches the
    // bottom (640), then the offset of 2 either way.
    float expected = 480.0f - 2.0f + CELL_HEIGHT + 2.0f;
    // From 500 the pen goes down by 20 seven times, the seventh still allowed because 638 is under
    // 640, and stands at 640. The other four feeds would reach the bottom, so they add only 2 each
    // and end at 648.
    for (int lf = 0; lf < 11; ++lf) {
        const float down = expected - 2.0f + CELL_HEIGHT;
        expected = (down >= 640.0f ? expected : down) + 2.0f;
    }
    EXPECT_FLOAT_EQ(printer.penY, expected);
    EXPECT_FLOAT_EQ(printer.penX, 210.0f);
    EXPECT_GE(printer.penY, 640.0f);
}

// Starts the key wait directly by its state, with no message. Leaving it takes two updates: the
// press moves it to 4 with the script still held, and the next one hides the icon and lets the
// script run.
TEST_F(MessageWindow, KeyWaitShowsTheWindowAndStartAbandonsTheScript) {
    host.runState = SCRIPT_WAITING;
    window->keyWaitState = 1;
    window->waitIconState = 0;
    step();
    EXPECT_EQ(window->keyWaitState, 2);
    step();
    EXPECT_TRUE(window->windowPicture()->isVisible());
    EXPECT_TRUE(window->pageIcon()->isVisible());
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    step(START);
    EXPECT_EQ(host.scriptResets, 1);
    EXPECT_EQ(window->keyWaitState, 4);
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    step();
    EXPECT_EQ(window->keyWaitState, 0);
    EXPECT_FALSE(window->pageIcon()->isVisible());
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
}

// The icon's strip has eight cells, 32 wide, each held for eight updates. Update 23 shows cell 2
// at u 64, and updates 64 to 71 show cell 0 again, which proves the wrap.
TEST_F(MessageWindow, PageIconStepsEveryEightUpdates) {
    window->keyWaitState = 1;
    for (int update = 0; update < 72; ++update) {
        step();
        SCOPED_TRACE(update);
        EXPECT_FLOAT_EQ(window->pageIcon()->sprite()->uvU(), 32.0f * ((update / 8) % 8));
        EXPECT_FLOAT_EQ(window->pageIcon()->sprite()->uvWidth(), 32.0f);
    }
}

TEST_F(MessageWindow, SizeFactorLastsUntilAKeyWaitEnds) {
    window->textSizeFactor = 2.0f;
    window->showGuideMessage(u"a#KWb", false);
    steps(3);
    // The base scale of 0.85 times the factor of 2, in force once the header has run.
    EXPECT_FLOAT_EQ(window->printer()->scaleX, 1.7f);
    step(DECIDE);
    EXPECT_EQ(window->messageState, 10);
    step(DECIDE); // key wait 1 -> 2
    step(DECIDE); // 2 -> 4
    step();       // 4 -> 0: the factor and the scale reset
    EXPECT_FLOAT_EQ(window->textSizeFactor, 1.0f);
    EXPECT_FLOAT_EQ(window->printer()->scaleX, 0.85f);
}

// Unlike the key wait, a running wait icon leaves the script free. A new message ends it: the
// state goes to 3 at once, but the icon disappears only with the next update.
TEST_F(MessageWindow, WaitIconRunsWithoutHoldingTheScript) {
    host.runState = SCRIPT_WAITING;
    window->waitIconState = 1;
    step();
    EXPECT_TRUE(window->waitIcon()->isVisible());
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
    window->showGuideMessage(u"a", false);
    EXPECT_EQ(window->waitIconState, 3);
    step();
    EXPECT_FALSE(window->waitIcon()->isVisible());
}

TEST_F(MessageWindow, FadeInWaitsWhileTheFadeRuns) {
    host.covered = true;
    host.runState = SCRIPT_WAITING;
    window->fadeIn(12);
    EXPECT_FALSE(host.covered);
    EXPECT_TRUE(host.fading);
    EXPECT_EQ(host.fadeLength, 12);
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    step();
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    // The fade has to be ended by hand here; the window notices it in its next update and only
    // then releases the script.
    host.fading = false;
    step();
    EXPECT_FALSE(window->fadeWait);
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
    // Not covered: the sprite hidden, nothing to wait for once the update sees it.
    window->fadeIn(5);
    EXPECT_FALSE(host.fading);
}

// Nothing else is waited for here, so without the movie the first update would already set the
// script running, as the last step does.
TEST_F(MessageWindow, AMoviePlayingHoldsTheMachine) {
    host.runState = SCRIPT_WAITING;
    host.movie = true;
    steps(3);
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    host.movie = false;
    step();
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
}

TEST_F(MessageWindow, ResetBeforeBuildTouchesNoLayer) {
    // A window of its own that is never built, unlike the fixture's, so it has neither layers nor
    // a printer.
    AdvMessageWindow unbuilt;
    unbuilt.messageState = 4;
    unbuilt.choiceState = 3;
    unbuilt.reset();
    EXPECT_EQ(unbuilt.messageState, 0);
    EXPECT_EQ(unbuilt.choiceState, 0);
    EXPECT_FALSE(unbuilt.built);
    EXPECT_EQ(unbuilt.printer(), nullptr);
    // Nothing is checked after this call; the test is that an update of an unbuilt window returns
    // normally.
    unbuilt.update();
}

using ChoiceList = StoryWindowTest;

// Fills entries 0 to count - 1 with the same text but does not open the list; that takes a
// runChoices call afterwards.
void addChoices(AdvMessageWindow& window, int count) {
    window.choiceCount = 0;
    window.clearChoices();
    for (int i = 0; i < count; ++i)
        window.addChoice(i, u"choice");
}

// The box is 32 high per entry plus 32, but at least 128, and centred on y 360. Ten entries give
// 352 and a top of 360 - 176 = 184. The first text lies 14 below the top; two entries sit in the
// box for three, so they start half a row lower, at 326.
TEST_F(ChoiceList, GeometryForTheEntryCounts) {
    struct Case {
        int count;
        float top;
        float height;
        float firstTextY;
    };
    const Case cases[] = {
        {2, 296.0f, 128.0f, 326.0f},
        {3, 296.0f, 128.0f, 310.0f},
        {4, 280.0f, 160.0f, 294.0f},
        {10, 184.0f, 352.0f, 198.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        addChoices(*window, c.count);
        window->runChoices();
        EXPECT_FLOAT_EQ(window->choiceTop, c.top);
        EXPECT_FLOAT_EQ(window->choiceHeight, c.height);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_FLOAT_EQ(window->choiceText(i)->x(), 384.0f);
            EXPECT_FLOAT_EQ(window->choiceText(i)->y(), c.firstTextY + 32.0f * i);
        }
        // One update to start the opening and ten to run it; only then does the frame have its
        // full size.
        steps(11);
        EXPECT_EQ(window->choiceState, 3);
        const RRef<LFrameLayer>& frame = window->choiceFrame();
        EXPECT_FLOAT_EQ(frame->width(), 608.0f);
        EXPECT_FLOAT_EQ(frame->height(), c.height);
        EXPECT_FLOAT_EQ(frame->x(), 640.0f);
        EXPECT_FLOAT_EQ(frame->y(), c.top + c.height / 2.0f);
        EXPECT_FLOAT_EQ(frame->scaleX(), 1.0f);
        window->reset();
    }
    addChoices(*window, 2);
    // Valid entry numbers run from 0 to 9, so neither call may raise the count.
    window->addChoice(10, u"ignored");
    window->addChoice(-1, u"ignored");
    EXPECT_EQ(window->choiceCount, 2);
}

// Cursor 0 means no entry and entries count from 1. Up, down and left all lead to the first entry
// and right to the last, with sound 5. Deciding on no entry makes no sound and leaves the list
// open.
TEST_F(ChoiceList, TheCursorStartsOnNoEntry) {
    struct Case {
        std::uint32_t press;
        std::int32_t cursor;
    };
    const Case cases[] = {{DECIDE, 0}, {UP, 1}, {DOWN, 1}, {LEFT, 1}, {RIGHT, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        addChoices(*window, 3);
        window->runChoices();
        steps(11);
        // Drops whatever the opening played, so only the sound of the press is compared.
        host.sounds.clear();
        step(c.press);
        EXPECT_EQ(window->cursor, c.cursor);
        EXPECT_EQ(window->choiceState, 3);
        EXPECT_EQ(host.sounds, c.cursor ? std::vector<std::int32_t>{5} : std::vector<std::int32_t>{});
        window->reset();
    }
}

TEST_F(ChoiceList, HoldingUpStopsAtTheTopAndAFreshPressWraps) {
    addChoices(*window, 3);
    window->runChoices();
    steps(11);
    step(DOWN);
    step(DOWN);
    EXPECT_EQ(window->cursor, 2);
    // The key is passed only as held, not as newly pressed. Held keys move the cursor but stop at
    // either end; a fresh press there goes round to the other end.
    step(0, UP);
    EXPECT_EQ(window->cursor, 1);
    step(0, UP);
    EXPECT_EQ(window->cursor, 1);
    step(UP);
    EXPECT_EQ(window->cursor, 3);
    step(0, DOWN);
    EXPECT_EQ(window->cursor, 3);
    step(DOWN);
    EXPECT_EQ(window->cursor, 1);
    // Right goes straight to the last entry and left to the first, wherever the cursor is.
    step(RIGHT);
    EXPECT_EQ(window->cursor, 3);
    step(LEFT);
    EXPECT_EQ(window->cursor, 1);
}

TEST_F(ChoiceList, OpensAndClosesInTenUpdatesAndTheScriptResumesWithTheResult) {
    host.runState = SCRIPT_RUNNING;
    addChoices(*window, 3);
    window->runChoices();
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    step();
    EXPECT_EQ(window->choiceState, 2);
    for (int update = 1; update <= 10; ++update) {
        step();
        EXPECT_EQ(window->choiceState, update < 10 ? 2 : 3) << update;
    }
    EXPECT_TRUE(window->choiceText(0)->isVisible());
    step(DOWN);
    step(DOWN);
    host.sounds.clear();
    step(DECIDE);
    EXPECT_EQ(host.sounds, std::vector<std::int32_t>{3});
    EXPECT_EQ(window->choiceState, 4);
    // The result is the cursor's number counted from 1, stored one update after the press, when
    // the bar is hidden and the closing starts.
    step();
    EXPECT_EQ(window->choiceResult, 2);
    EXPECT_EQ(window->choiceState, 6);
    EXPECT_FALSE(window->cursorBar()->isVisible());
    for (int update = 1; update <= 10; ++update) {
        step();
        EXPECT_EQ(window->choiceState, update < 10 ? 6 : 0) << update;
        // Holds for the tenth update as well, in which the list reaches state 0; the script is
        // released one update later.
        EXPECT_EQ(host.runState, SCRIPT_WAITING) << update;
    }
    step();
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
    EXPECT_EQ(window->choiceResult, 2);
}

TEST_F(ChoiceList, TheBarMovesHalfTheRemainingDistance) {
    addChoices(*window, 4);
    window->runChoices();
    steps(11);
    step(DOWN);
    // From no entry the bar has no distance to travel and stands on the first entry at once, 16
    // below the box top of 280.
    EXPECT_FLOAT_EQ(window->cursorY, 296.0f);
    step(0, DOWN);
    EXPECT_FLOAT_EQ(window->cursorTargetY, 328.0f);
    // Of the 32 to go, this update covers 16 and the next one 8, giving 312 and then 320.
    EXPECT_FLOAT_EQ(window->cursorY, 312.0f);
    step();
    EXPECT_FLOAT_EQ(window->cursorY, 320.0f);
    EXPECT_TRUE(window->cursorBar()->isVisible());
}

} // namespace
