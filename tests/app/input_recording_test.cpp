// The training recording driven through the application (its buffer limit, playback with and
// without the loop flag, mirroring for the other side, its clearing and its release at
// shutdown) and the two input logs fed by the fighters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/heap_table.h"
#include "game/battle/character.h"
#include "game/battle/state_hasher.h"
#include "game/fighter/input_log.h"
#include "tests/app/game_app_fixture.h"

namespace {

class InputRecording : public GameAppTest {
protected:
    // The base set-up runs first because startApp() belongs to that fixture. Every test then has a
    // running application in `app`.
    void SetUp() override {
        GameAppTest::SetUp();
        startApp();
    }

    // Each call plays one step and moves the cursor, so the number and order of calls in a test
    // decide which step comes back.
    PlaybackFrame play(std::int32_t side = 0) {
        PlaybackFrame frame;
        app->playbackInputFrame(frame, side);
        return frame;
    }
};

constexpr std::uint32_t REC_BUTTON_1 = 0x1;
constexpr std::uint32_t REC_BUTTON_2 = 0x2;
constexpr std::uint32_t REC_LEFT = 0x8000;
constexpr std::uint32_t REC_RIGHT = 0x10000;
constexpr std::uint32_t REC_DOWN = 0x4000;

// The recorder's share of the battle hash.
std::uint64_t recorderGroupHash() {
    // The group is found by its name. A missing group is reported as a failure, because a constant
    // 0 alone would only show up as unexplained equal hashes.
    for (const StateHashGroup& group : battleStateGroups(nullptr))
        if (std::string(group.group) == "training recorder")
            return group.hash;
    ADD_FAILURE() << "the battle hash has no recorder group";
    return 0;
}

} // namespace

TEST_F(InputRecording, TheBattleHashFollowsTheRecordersStateCursorLoopAndCount) {
    ASSERT_TRUE(app->recordInputFrame(REC_BUTTON_1, 0, false));
    ASSERT_TRUE(app->recordInputFrame(REC_BUTTON_2, 0, false));
    // Starts from a state other than playback, so the first change below really alters it.
    app->setRecordingState(GameApp::RECORDING_HELD);
    const struct {
        const char* name;
        void (*change)(GameApp&);
    } changes[] = {
        {"state", [](GameApp& a) { a.setRecordingState(GameApp::RECORDING_PLAYBACK); }},
        {"cursor",
         [](GameApp& a) {
             PlaybackFrame frame;
             a.playbackInputFrame(frame, 0);
         }},
        {"loop flag", [](GameApp& a) { a.setRecordingLoop(true); }},
        {"count", [](GameApp& a) { a.recordInputFrame(REC_DOWN, 0, false); }},
    };
    // The changes build on one another in the same application, and each hash is compared with the
    // one taken just before. At the end one step has been played and a third recorded, hence
    // cursor 1 and count 3.
    for (const auto& c : changes) {
        const std::uint64_t before = recorderGroupHash();
        c.change(*app);
        EXPECT_NE(recorderGroupHash(), before) << c.name;
    }
    EXPECT_EQ(app->playbackCursor(), 1u);
    EXPECT_EQ(app->recording().count, 3u);
}

// The buffer is made by the first recorded step, so the capacity is 0 until then. A false answer
// has two meanings: the 7200th step is stored but leaves no room, while the next one is refused
// and the count stays.
TEST_F(InputRecording, TheStepThatFillsTheBufferAnswersFalse) {
    EXPECT_EQ(app->recording().capacity, 0u);
    for (int i = 0; i < 7199; ++i)
        ASSERT_TRUE(app->recordInputFrame(REC_BUTTON_1, 0, false)) << i;
    EXPECT_EQ(app->recording().capacity, 7200u);
    EXPECT_FALSE(app->recordInputFrame(REC_BUTTON_2, 0, false));
    EXPECT_EQ(app->recording().count, 7200u);
    EXPECT_FALSE(app->recordInputFrame(REC_DOWN, 0, false));
    EXPECT_EQ(app->recording().count, 7200u);

    // The last stored step is the 7200th, not the refused one.
    app->setRecordingLoop(true);
    // These calls play steps 0 to 7198, which leaves the cursor on index 7199, the last one.
    for (int i = 0; i < 7199; ++i)
        play();
    const PlaybackFrame last = play();
    EXPECT_EQ(last.step, 7199);
    EXPECT_EQ(last.held, REC_BUTTON_2);
}

TEST_F(InputRecording, AnEmptyRecordingPlaysAZeroFrame) {
    for (const bool loop : {false, true}) {
        app->setRecordingLoop(loop);
        app->setRecordingState(GameApp::RECORDING_PLAYBACK);
        // Filled with non-zero values, so the zeros below prove that the call writes every field
        // even when there is nothing to play. Only the loop flag keeps the playback state on.
        PlaybackFrame frame{5, 1, 2, 3, true};
        app->playbackInputFrame(frame, 0);
        EXPECT_EQ(frame.step, 0) << loop;
        EXPECT_EQ(frame.held, 0u) << loop;
        EXPECT_EQ(frame.pressed, 0u) << loop;
        EXPECT_EQ(frame.released, 0u) << loop;
        EXPECT_FALSE(frame.style) << loop;
        EXPECT_EQ(app->recordingState(),
                  loop ? GameApp::RECORDING_PLAYBACK : GameApp::RECORDING_OFF)
            << loop;
    }
}

// A press is a bit held now but not in the step before, and a release is the reverse. From button
// 1 and down to buttons 1 and 2, button 2 is pressed, down is released and button 1 is neither.
TEST_F(InputRecording, PlaybackReportsPressesAndReleasesAndWrapsOnlyWhenLooping) {
    ASSERT_TRUE(app->recordInputFrame(REC_BUTTON_1 | REC_DOWN, 0, true));
    ASSERT_TRUE(app->recordInputFrame(REC_BUTTON_1 | REC_BUTTON_2, 0, false));

    struct Expected {
        std::int32_t step;
        std::uint32_t held;
        std::uint32_t pressed;
        std::uint32_t released;
        bool style;
    };
    auto check = [&](const Expected& e, const char* when) {
        const PlaybackFrame frame = play();
        EXPECT_EQ(frame.step, e.step) << when;
        EXPECT_EQ(frame.held, e.held) << when;
        EXPECT_EQ(frame.pressed, e.pressed) << when;
        EXPECT_EQ(frame.released, e.released) << when;
        EXPECT_EQ(frame.style, e.style) << when;
    };
    const Expected first{0, REC_BUTTON_1 | REC_DOWN, REC_BUTTON_1 | REC_DOWN, 0, true};
    const Expected second{1, REC_BUTTON_1 | REC_BUTTON_2, REC_BUTTON_2, REC_DOWN, false};

    app->setRecordingLoop(true);
    app->setRecordingState(GameApp::RECORDING_PLAYBACK);
    check(first, "first step: everything held is pressed");
    check(second, "second step");
    // Step 0 has no step before it, even after a wrap: button 2 was held in step 1, yet no release
    // is reported.
    check(first, "after the wrap step 0 is pressed again");
    check(second, "second step after the wrap");
    EXPECT_EQ(app->recordingState(), GameApp::RECORDING_PLAYBACK);

    app->setRecordingLoop(false);
    // Running past the last step gives one zero frame, turns the state off and rewinds, so the
    // next call plays step 0.
    check({0, 0, 0, 0, false}, "the end without the loop flag");
    EXPECT_EQ(app->recordingState(), GameApp::RECORDING_OFF);
    check(first, "the cursor went back to the start");

    // One step has been played since the cursor went back, so without this call the next frame
    // would be step 1.
    app->rewindRecording();
    check(first, "rewound");
}

TEST_F(InputRecording, TheOtherSidePlaysTheRecordingMirrored) {
    ASSERT_TRUE(app->recordInputFrame(REC_LEFT | REC_BUTTON_1, 0, false));
    ASSERT_TRUE(app->recordInputFrame(REC_RIGHT | REC_DOWN, 0, false));
    // The elements of a braced list are evaluated from left to right, so the two calls play steps
    // 0 and 1 in that order.
    const std::vector<std::uint32_t> sideZero = {play(0).held, play(0).held};
    // Both steps are used up by now, and without the loop flag the next call would give the zero
    // frame of the end.
    app->rewindRecording();
    const std::vector<std::uint32_t> sideOne = {play(1).held, play(1).held};
    EXPECT_EQ(sideZero,
              (std::vector<std::uint32_t>{REC_LEFT | REC_BUTTON_1, REC_RIGHT | REC_DOWN}));
    // Only left and right are exchanged; the button and the down bit pass through unchanged.
    EXPECT_EQ(sideOne, (std::vector<std::uint32_t>{REC_RIGHT | REC_BUTTON_1, REC_LEFT | REC_DOWN}));
}

TEST_F(InputRecording, ClearingKeepsTheBlockRewindsAndShutdownReleasesIt) {
    ASSERT_TRUE(app->recordInputFrame(REC_BUTTON_1, 0, true));
    ASSERT_TRUE(app->recordInputFrame(REC_BUTTON_2, 0, true));
    play();
    EXPECT_EQ(app->playbackCursor(), 1u);
    // This extra reference lets the test compare the block after clearing, and it keeps the block
    // alive past term() so its count can be read.
    const RRef<RMemBlock> block = app->recording().block;
    app->setRecordingState(GameApp::RECORDING_HELD);
    app->clearRecording();
    EXPECT_EQ(app->playbackCursor(), 0u);
    EXPECT_EQ(app->recording().block.get(), block.get());
    EXPECT_EQ(app->recordingState(), GameApp::RECORDING_OFF);
    EXPECT_EQ(app->recording().count, 0u);
    EXPECT_EQ(app->recording().capacity, 7200u);

    // The kept block's old words are no recorded steps: a looping playback of the now empty
    // recording shows neither their bits nor their style flag.
    app->setRecordingLoop(true);
    const PlaybackFrame frame = play();
    EXPECT_EQ(frame.held, 0u);
    EXPECT_FALSE(frame.style);

    app->term();
    EXPECT_EQ(app->recording().capacity, 0u);
    EXPECT_EQ(app->recording().frames, nullptr);
    EXPECT_FALSE(app->recording().block);
    EXPECT_EQ(block->referenceCount(), 1) << "only this test holds the block now";
}

// A failed allocation stores nothing and leaves the capacity at 0, so the next recorded step asks
// for the block again. Once the heap works, the same call succeeds.
TEST_F(InputRecording, WithoutItsBlockTheRecordingIsFullAtOnceAndAsksAgainNextTime) {
    HeapTable* table = heapTable();
    ASSERT_TRUE(table);
    table->active = false; // the heap cannot supply the block
    EXPECT_FALSE(app->recordInputFrame(REC_BUTTON_1, 0, false));
    EXPECT_FALSE(app->recordInputFrame(REC_BUTTON_2, 0, false));
    // The checks above are EXPECTs, which do not leave the test, so this line is reached even if
    // one fails and the heap does not stay switched off.
    table->active = true;
    EXPECT_EQ(app->recording().count, 0u);
    EXPECT_EQ(app->recording().capacity, 0u);
    EXPECT_EQ(app->recording().frames, nullptr);
    app->setRecordingState(GameApp::RECORDING_PLAYBACK);
    EXPECT_EQ(play().held, 0u);
    EXPECT_EQ(app->recordingState(), GameApp::RECORDING_OFF);

    ASSERT_TRUE(app->recordInputFrame(REC_DOWN, 0, false));
    EXPECT_EQ(app->recording().capacity, 7200u);
    EXPECT_EQ(play().held, REC_DOWN);
}

TEST_F(InputRecording, FightersAppendTheirHeldInputsToTheirSidesLog) {
    // There are no logs until createInputLogs() has run, and side numbers outside 0 and 1 give
    // null even then.
    EXPECT_EQ(app->inputLog(0), nullptr);
    app->createInputLogs();
    ScreenTextLog* logs[2] = {app->inputLog(0), app->inputLog(1)};
    ASSERT_NE(logs[0], nullptr);
    ASSERT_NE(logs[1], nullptr);
    EXPECT_EQ(app->inputLog(2), nullptr);
    EXPECT_EQ(app->inputLog(-1), nullptr);
    // New logs start hidden; showInputLogs() shows the box and the text of both sides together.
    for (int side = 0; side < 2; ++side) {
        ASSERT_TRUE(logs[side]->box());
        ASSERT_TRUE(logs[side]->text());
        EXPECT_FALSE(logs[side]->box()->isVisible());
        EXPECT_FALSE(logs[side]->text()->isVisible());
    }
    EXPECT_FLOAT_EQ(logs[0]->text()->x(), 40.0f);
    EXPECT_FLOAT_EQ(logs[1]->text()->x(), 1040.0f);
    app->showInputLogs(true);
    for (int side = 0; side < 2; ++side) {
        EXPECT_TRUE(logs[side]->box()->isVisible());
        EXPECT_TRUE(logs[side]->text()->isVisible());
    }

    LCharacter fighter;
    fighter.side = 0;
    fighter.inputLogMode = INPUT_LOG_PADDED;
    fighter.appendInputLog();
    // With nothing held no line is added, not even in padded mode.
    EXPECT_TRUE(logs[0]->lines().empty());

    fighter.commandInput.held = 0x02;
    fighter.appendInputLog();
    ASSERT_EQ(logs[0]->lines().size(), 1u);
    // Padded mode fills the line to five cells: one glyph for the held input and four full-width
    // spaces, then the line break.
    EXPECT_EQ(logs[0]->lines()[0], u"\u03B5\u3000\u3000\u3000\u3000\n");
    EXPECT_TRUE(logs[1]->lines().empty());

    LCharacter other;
    other.side = 1;
    other.commandInput.held = CommandInput::DIRECTION_UP | 0x01;
    other.appendInputLog();
    ASSERT_EQ(logs[1]->lines().size(), 1u);
    // The direction's glyph comes before the button's, and no padding follows since this fighter's
    // mode was not set to padded.
    EXPECT_EQ(logs[1]->lines()[0], u"\u03B9\u03BD\n");

    app->destroyInputLogs();
    EXPECT_EQ(app->inputLog(0), nullptr);
    EXPECT_EQ(app->inputLog(1), nullptr);
    // With the logs gone a fighter's line goes nowhere.
    fighter.appendInputLog();
}
