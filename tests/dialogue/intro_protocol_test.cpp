// The protocol around a script: who leads and where the state lives, the opponent that is no
// fighter, the talk-pose fallback, a finished dialogue; and the opening motions, normal and
// story, as one table.
#include <gtest/gtest.h>

#include <string>

#include "game/dialogue/intro_tables.h"
#include "tests/dialogue/dialogue_fixture.h"

namespace dialogue_tests {
namespace {

// Drives dialogue scripts through the unit of the leading character and checks what they leave
// behind: the lines recorded in voices.said and the pose and progress fields of both fighters. A
// test builds a match, then calls start for the opening motions, update for a single call of the
// script, or runToEnd for all calls up to the true answer. Progress sits in introStep and
// introFrame, so some tests seed these fields to enter a script midway. Tests that loop over a
// table share one fixture and must reset the match before each row, or lines and progress would
// carry over.
class IntroProtocol : public DialogueTest {};

struct LeaderCase {
    const char* name;
    std::int32_t a, b;
    Control side0, side1;
    bool leaderIsSecond;
    SaidLine first; // the first say (action and motion after its call)
};

TEST_F(IntroProtocol, TheLeaderAndTheStateFollowWhoPlays) {
    const LeaderCase cases[] = {
        {"side 1 a person against the computer",
         10,
         13,
         Control::COMPUTER,
         Control::PERSON,
         true,
         {1, 1, 13, 56, 0, 318, 6210}},
        {"two persons, 1 on side 1",
         8,
         1,
         Control::PERSON,
         Control::PERSON,
         true,
         {1, 1, 1, 58, 0, 315, 6020}},
        {"two persons, 8 on side 1",
         1,
         8,
         Control::PERSON,
         Control::PERSON,
         true,
         {1, 1, 8, 58, 0, 315, 6020}},
        {"two computers: side 0 leads",
         1,
         8,
         Control::COMPUTER,
         Control::COMPUTER,
         false,
         {1, 0, 1, 58, 0, 315, 6020}},
    };
    for (const LeaderCase& c : cases) {
        resetMatch();
        setUpMatch(c.a, c.b, c.side0, c.side1);
        ASSERT_EQ(leaderIsSecond(), c.leaderIsSecond) << c.name;
        const IntroUnit* unit = introUnit(leaderId());
        ASSERT_NE(unit, nullptr);
        // A single call says the first line and must answer false, since the rest of the script is
        // still to come.
        EXPECT_FALSE(unit->update(c.leaderIsSecond)) << c.name;
        ASSERT_EQ(voices.said.size(), 1u) << c.name;
        // This test calls update itself rather than runToEnd, so the recorded line has to be
        // completed from its speaker before it can equal the expected one.
        fillIn(voices.said[0]);
        EXPECT_EQ(voices.said[0], c.first) << c.name;
        // The script's state is entry 0's, whoever leads; entry 1's stays untouched.
        EXPECT_EQ(fighters[0]->introStep, 10) << c.name;
        // The one call made is counted once, on side 0's fighter even in the rows where side 1
        // leads.
        EXPECT_EQ(fighters[0]->introFrame, 1) << c.name;
        EXPECT_EQ(fighters[1]->introStep, 0) << c.name;
        EXPECT_EQ(fighters[1]->introFrame, 0) << c.name;
    }
}

// Id 20 has a fighter in the match but no script, so the first call puts both fighters in the talk
// pose and answers true. The call is still counted in introFrame, unlike the case with no opponent
// at all, where nothing changes.
TEST_F(IntroProtocol, AnOpponentOutsideTheRosterTalksAndEndsAtOnce) {
    setUpMatch(13, 20);
    EXPECT_TRUE(introUnit(13)->update(false));
    for (const LCharacter* fighter : fighters) {
        EXPECT_EQ(fighter->actionId, 315);
        EXPECT_EQ(fighter->motionId, 6020);
    }
    EXPECT_TRUE(voices.said.empty());
    EXPECT_EQ(fighters[0]->introFrame, 1);
}

// A handle that resolves to no fighter makes update wait: it answers false and touches neither the
// counters nor the voices. An empty entry is different and ends the dialogue with true.
TEST_F(IntroProtocol, AStaleOpponentCountsNothing) {
    setUpMatch(13, 10);
    // Starting from 5 rather than 0 lets the check below catch a reset of the counter as well as
    // an increment.
    fighters[0]->introFrame = 5;
    // Side 1's entry holds a handle whose serial no longer matches its slot.
    objects().playerEntries[1] ^= 0x1000;
    for (int call = 0; call < 3; ++call)
        EXPECT_FALSE(introUnit(13)->update(false));
    EXPECT_EQ(fighters[0]->introFrame, 5);
    EXPECT_EQ(fighters[0]->introStep, 0);
    EXPECT_EQ(voices.calls, 0);
}

// Builds the match by hand because setUpMatch fills both sides. With entry 1 empty, start still
// has to leave the stance 6010, and update answers true without counting the call.
TEST_F(IntroProtocol, OneFighterOnlyHasNothingToSay) {
    state().setPlayType(PLAY_TYPE_VERSUS);
    LCharacter* only = addFighter(0, 13);
    introUnit(13)->start();
    EXPECT_TRUE(introUnit(13)->update(false));
    EXPECT_EQ(only->motionId, 6010);
    EXPECT_EQ(only->introFrame, 0);
    EXPECT_TRUE(voices.said.empty());
}

// Step 100 is the finished state a script ends in, set here directly. Asking twice shows that the
// answer is repeatable, and action 1 shows that a finished script does not fall back to the talk
// pose.
TEST_F(IntroProtocol, AFinishedDialogueAnswersTrueWithoutAVoice) {
    setUpMatch(13, 10);
    fighters[0]->introStep = 100;
    EXPECT_TRUE(introUnit(13)->update(false));
    EXPECT_TRUE(introUnit(13)->update(false));
    EXPECT_TRUE(voices.said.empty());
    EXPECT_EQ(fighters[0]->actionId, 1);
}

// A match setup and the motion each side must hold after start. The motions are listed by side,
// not by leader, so a rule that follows a character shows up on whichever side it stands.
struct OpeningCase {
    const char* name;
    std::int32_t a, b;
    Control side0, side1;
    std::int32_t playType;
    std::int32_t stage;
    std::uint16_t motions[2]; // side 0's, side 1's after the start
};

// In versus play the result depends on the pair: 3 opens with 110 against 11 but with 6010 against
// 14, and 9 takes 7530 against 4, 110 against 13 and 6010 against 12. Story play replaces these
// rows: 11 opens with 110 against 5 in versus, yet with 6010 on story stage 6. The story opening
// also ignores who the opponent is, so 1 on stage 4 gets 110 even against 5. Outside story play
// the stage number has no effect, as the last row shows.
const OpeningCase OPENING_CASES[] = {
    {"11 against 5", 11, 5, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {110, 6010}},
    {"11 against 11", 11, 11, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {110, 110}},
    {"11 against 14", 11, 14, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {110, 110}},
    {"11 against 20", 11, 20, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {110, 6010}},
    {"4 against 9", 4, 9, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {6010, 7530}},
    {"9 against 4", 9, 4, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {7530, 6010}},
    {"9 leading from side 1 against 4",
     4,
     9,
     Control::COMPUTER,
     Control::PERSON,
     PLAY_TYPE_VERSUS,
     0,
     {6010, 7530}},
    {"3 against 11", 3, 11, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {110, 110}},
    {"3 against 14", 3, 14, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {6010, 110}},
    {"1 against 14", 1, 14, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {6010, 110}},
    {"2 against 13", 2, 13, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {6010, 110}},
    {"12 against 9", 12, 9, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {110, 6010}},
    {"13 against 9", 13, 9, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {6010, 110}},
    {"14 against 13", 14, 13, Control::PERSON, Control::COMPUTER, PLAY_TYPE_VERSUS, 0, {110, 110}},
    {"1 against 2: no exception",
     1,
     2,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_VERSUS,
     0,
     {6010, 6010}},
    {"story 5 on stage 9",
     5,
     5,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     9,
     {110, 110}},
    {"story 14 on stage 4",
     14,
     9,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     4,
     {110, 110}},
    {"story 14 on stage 9",
     14,
     14,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     9,
     {110, 110}},
    {"story 9 on stage 8",
     9,
     5,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     8,
     {7530, 6010}},
    {"story 9 on stage 8 from side 1",
     5,
     9,
     Control::COMPUTER,
     Control::PERSON,
     PLAY_TYPE_STORY,
     8,
     {6010, 7530}},
    {"story 5 on stage 6 against 11",
     5,
     11,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     6,
     {6010, 6010}},
    {"story 1 on stage 4 against the wrong opponent",
     1,
     5,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     4,
     {110, 6010}},
    {"story 16 on stage 9",
     16,
     3,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     9,
     {110, 6010}},
    {"story rule with no person writes nothing",
     1,
     8,
     Control::COMPUTER,
     Control::COMPUTER,
     PLAY_TYPE_STORY,
     4,
     {1, 1}},
    {"story 1 on stage 9 with two persons",
     1,
     1,
     Control::PERSON,
     Control::PERSON,
     PLAY_TYPE_STORY,
     9,
     {6010, 110}},
    {"versus play on a story stage number",
     1,
     8,
     Control::PERSON,
     Control::COMPUTER,
     PLAY_TYPE_VERSUS,
     4,
     {6010, 6010}},
};

TEST_F(IntroProtocol, OpeningMotionsFollowTheStoryAndTheExceptionRows) {
    for (const OpeningCase& c : OPENING_CASES) {
        resetMatch();
        setUpMatch(c.a, c.b, c.side0, c.side1, c.playType, c.stage);
        // Marks that show a motion the start did not write.
        fighters[0]->motionId = fighters[1]->motionId = 1;
        // The actions are kept from before start because it may change motions only. The mark 1
        // set above is what the row with no person expects back, while a 6010 in the table proves
        // that start wrote the stance.
        const std::uint16_t actions[2] = {fighters[0]->actionId, fighters[1]->actionId};
        introUnit(leaderId())->start();
        EXPECT_EQ(fighters[0]->motionId, c.motions[0]) << c.name;
        EXPECT_EQ(fighters[1]->motionId, c.motions[1]) << c.name;
        EXPECT_EQ(fighters[0]->actionId, actions[0]) << c.name;
        EXPECT_EQ(fighters[1]->actionId, actions[1]) << c.name;
        EXPECT_TRUE(voices.said.empty()) << c.name;
    }
}

// A story match and the complete list of lines it must produce, in order. An extra line fails the
// comparison just as a missing one does.
struct StoryScriptCase {
    const char* name;
    std::int32_t a, b;
    Control side0, side1;
    std::int32_t stage;
    std::vector<SaidLine> said; // calls, sides, banks and lines; owners checked apart
};

// Which script a story stage runs, and who says the side-chosen lines.
TEST_F(IntroProtocol, StoryStagesRunTheirScriptOnlyAgainstTheirOpponent) {
    const StoryScriptCase cases[] = {
        {"5 on stage 9: only the other side says 121, no pose",
         5,
         5,
         Control::PERSON,
         Control::COMPUTER,
         9,
         {{1, 1, 5, 121, 0, 1, 6010}}},
        {"stage 9 mirror, two persons: both say it",
         1,
         1,
         Control::PERSON,
         Control::PERSON,
         9,
         {{1, 1, 1, 54, 0, 315, 6020}, {1, 0, 1, 54, 0, 315, 6020}}},
        {"1 on stage 4 against 8",
         1,
         8,
         Control::PERSON,
         Control::COMPUTER,
         4,
         {{1, 1, 8, 54, 0, 315, 6020}}},
        {"1 on stage 4 against 5: the ordinary row",
         1,
         5,
         Control::PERSON,
         Control::COMPUTER,
         4,
         {{1, 0, 1, 70, 0, 315, 6020}, {14, 1, 5, 134, 0, 315, 6020}}},
        {"5 on stage 6 against 11: the ordinary row",
         5,
         11,
         Control::PERSON,
         Control::COMPUTER,
         6,
         {{1, 1, 11, 61, 0, 315, 6020}, {14, 0, 5, 118, 0, 315, 6020}}},
        {"16 on stage 9: the ordinary row",
         16,
         16,
         Control::PERSON,
         Control::COMPUTER,
         9,
         {{1, 0, 16, 117, 0, 315, 6020}, {14, 1, 16, 116, 0, 315, 6020}}},
        {"no person: the story script runs",
         2,
         3,
         Control::COMPUTER,
         Control::COMPUTER,
         4,
         {{1, 1, 8, 55, 0, 315, 6020}, {14, 0, 2, 53, 0, 315, 6020}}},
    };
    for (const StoryScriptCase& c : cases) {
        resetMatch();
        setUpMatch(c.a, c.b, c.side0, c.side1, PLAY_TYPE_STORY, c.stage);
        introUnit(leaderId())->start();
        // Replaces the opening motions with the stance, because a line without a pose is recorded
        // with whatever motion the fighter already has. Without this, 5 on stage 9 would record
        // its opening 110 instead of the expected 6010.
        fighters[0]->motionId = fighters[1]->motionId = 6010;
        ASSERT_GT(runToEnd(), 0) << c.name;
        EXPECT_EQ(voices.said, c.said) << c.name;
        // The owner is checked against the speaking side's handle, which matters where the bank
        // belongs to a character who is not in the match.
        for (const SaidLine& said : voices.said)
            EXPECT_EQ(said.owner, fighters[said.side]->handle) << c.name;
    }
}

// Story rows as their text gives them in calls.
TEST_F(IntroProtocol, HandCodedStoryRowsKeepTheirCalls) {
    struct Case {
        const char* name;
        std::int32_t leader, opponent, stage;
        std::vector<SaidLine> said;
        int end;
    };
    const Case cases[] = {
        // Call 1: 2's talk pose; 2: introFrame 0; 81: above 78; 82: line 110.
        {"1 on stage 7", 1, 2, 7, {{82, 1, 2, 110, 0, 315, 6020}, {95, 0, 1, 52, 0, 1, 6010}}, 107},
        // The end of 54 found in call 2 with the talk pose; 31 calls later the end.
        {"8 on stage 7", 8, 1, 7, {{1, 0, 8, 54, 0, 1, 6010}}, 33},
        // Line 60's end found in call 15 with 7580; introFrame 0 in 16; above 10 in 27.
        {"14 on stage 4",
         14,
         9,
         4,
         {{1, 1, 9, 68, 0, 319, 7570}, {14, 0, 14, 60, 0, 315, 6020}},
         27},
    };
    for (const Case& c : cases) {
        resetMatch();
        setUpMatch(c.leader, c.opponent, Control::PERSON, Control::COMPUTER, PLAY_TYPE_STORY,
                   c.stage);
        // No start is called, so lines without a pose are recorded with the 6010 that the setup
        // left.
        EXPECT_EQ(runToEnd(), c.end) << c.name;
        EXPECT_EQ(voices.said, c.said) << c.name;
    }
    // These checks read the match left by the last row, so 14 on stage 4 has to stay at the end of
    // the table.
    EXPECT_EQ(fighters[1]->motionId, 7580);
    EXPECT_EQ(fighters[1]->actionId, 320);
}

// Story 5/8 and 9/4: the call that finds 9's line ended plays 7520.
TEST_F(IntroProtocol, StoryEndMotionsPlayWhenNinesLineEnds) {
    // The leader stands on side 0. The index differs because 9 speaks second when 5 leads and
    // first when 9 leads itself.
    struct Case {
        std::int32_t leader, opponent, stage;
        int nineLine; // the index of 9's line
    };
    for (const Case& c : {Case{5, 9, 8, 1}, Case{9, 1, 4, 0}}) {
        resetMatch();
        setUpMatch(c.leader, c.opponent, Control::PERSON, Control::COMPUTER, PLAY_TYPE_STORY,
                   c.stage);
        // With a length of 3, a line said in call 1 is found ended in call 5, which keeps the end
        // motion clearly apart from the say.
        voices.steps = 3;
        LCharacter* nine = fighters[c.leader == 9 ? 0 : 1];
        const IntroUnit* unit = introUnit(c.leader);
        int endMotionCall = 0;
        // The loop steps update itself, since the motion has to be looked at between calls. Only
        // the first call showing 7520 with action 320 is kept, because the fighter may hold that
        // motion for many calls; 0 means it was not seen, and the limit of 200 stops a script that
        // does not end.
        for (int call = 1; call < 200 && !unit->update(false); ++call)
            if (!endMotionCall && nine->motionId == 7520 && nine->actionId == 320)
                endMotionCall = call;
        // Guards the index used below, so a script that says too few lines fails here instead of
        // reading past the end of the list.
        ASSERT_GT(voices.said.size(), static_cast<std::size_t>(c.nineLine));
        EXPECT_EQ(endMotionCall, voices.said[static_cast<std::size_t>(c.nineLine)].call + 3 + 1)
            << c.leader;
    }
}

} // namespace
} // namespace dialogue_tests
