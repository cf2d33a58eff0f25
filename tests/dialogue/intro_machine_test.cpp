// The machine over the pair rows: every standard row's sequence of says against what its
// notation gives, the timing cases named one by one, and the hand-coded rows as tables of calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogue/intro_tables.h"
#include "tests/dialogue/dialogue_fixture.h"

namespace dialogue_tests {
namespace {

constexpr std::uint16_t TALK_ACTION = 315;
constexpr std::uint16_t TALK_MOTION = 6020;

// The action and motion a pose leaves on a fighter that stood in action 1, motion m0.
std::pair<std::uint16_t, std::uint16_t> poseResult(const IntroPose& pose, std::uint16_t action,
                                                   std::uint16_t motion) {
    switch (pose.kind) {
    case IntroPoseKind::TALK:
        return {TALK_ACTION, TALK_MOTION};
    case IntroPoseKind::NONE:
        return {action, motion};
    case IntroPoseKind::ACTION_318:
        return {318, 6210};
    case IntroPoseKind::SCRIPTED:
        return {320, pose.motion};
    case IntroPoseKind::ACTION_319:
        return {319, pose.motion};
    case IntroPoseKind::SET_MOTION:
        return {action, pose.motion};
    }
    return {action, motion};
}

struct Expected {
    std::vector<SaidLine> said;
    int endCall = 0;
};

// What a row's notation gives for two fighters of ids (a on side 0, b on side 1), every line
// lasting n calls: line 0 in call 1; a line's end found n + 1 calls after its say; the next line
// 12 calls after that (1 without a pause); the last pause ends the dialogue 11 calls after.
Expected notationTiming(const IntroScript& script, std::int32_t a, std::int32_t b, int n) {
    Expected expected;
    std::uint16_t action[2] = {1, 1};
    std::uint16_t motion[2] = {6010, 6010};
    int call = 1;
    for (int k = 0; k < script.count; ++k) {
        const IntroLine& line = script.lines[static_cast<std::size_t>(k)];
        int side = 0;
        if (line.speaker.kind == IntroSpeakerKind::CHARACTER)
            side = a == line.speaker.id ? 0 : 1;
        else if (line.speaker.kind == IntroSpeakerKind::SECOND)
            side = 1;
        const std::int32_t bank = side == 0 ? a : b;
        std::tie(action[side], motion[side]) = poseResult(line.pose, action[side], motion[side]);
        expected.said.push_back({call, side, bank, line.bankLine, 0, action[side], motion[side]});
        if (line.hasSecondPose) {
            const int other = a == line.secondSpeaker.id ? 0 : 1;
            std::tie(action[other], motion[other]) =
                poseResult(line.secondPose, action[other], motion[other]);
        }
        const int found = call + n + 1;
        if (k + 1 == script.count)
            expected.endCall = found + 11;
        call = line.noPause ? found + 1 : found + 12;
    }
    return expected;
}

class IntroMachine : public DialogueTest {};

// Every row of the standard pattern, from each leader, with lines of 0 and of 7 calls: the
// sequence of (call, side, bank, line, action, motion) and the call that answers true.
TEST_F(IntroMachine, EveryStandardRowSaysWhatItsNotationGives) {
    int rows = 0;
    for (const IntroPairRow& row : introPairRows()) {
        if (row.script.special)
            continue;
        for (const std::int32_t leader : {row.low, row.high}) {
            if (row.leader != 0 && row.leader != leader)
                continue;
            const std::int32_t other = leader == row.low ? row.high : row.low;
            for (const int n : {0, 7}) {
                resetMatch();
                setUpMatch(leader, other);
                voices.steps = n;
                const Expected expected = notationTiming(row.script.lines, leader, other, n);
                const int end = runToEnd();
                const std::string name = std::to_string(leader) + " leads " +
                                         std::to_string(other) + ", lines of " + std::to_string(n);
                EXPECT_EQ(voices.said, expected.said) << name;
                EXPECT_EQ(end, expected.endCall) << name;
                for (const SaidLine& said : voices.said)
                    EXPECT_EQ(said.owner, fighters[said.side]->handle) << name;
            }
            ++rows;
        }
        if (row.low == row.high)
            --rows; // the same-character row counted once
    }
    EXPECT_GT(rows, 140);
}

struct TimingCase {
    const char* name;
    std::int32_t a;
    std::int32_t b;
    int n;
    std::vector<SaidLine> said;
    int endCall;
};

const TimingCase TIMING_CASES[] = {
    {"13-10, 13 leading",
     13,
     10,
     0,
     {{1, 0, 13, 56, 0, 318, 6210}, {14, 1, 10, 61, 0, 315, 6020}, {27, 0, 13, 57, 0, 320, 7510}},
     39},
    {"13-10, 10 leading",
     10,
     13,
     0,
     {{1, 1, 13, 56, 0, 318, 6210}, {14, 0, 10, 61, 0, 315, 6020}, {27, 1, 13, 57, 0, 320, 7510}},
     39},
    {"13-10, lines of 5",
     13,
     10,
     5,
     {{1, 0, 13, 56, 0, 318, 6210}, {19, 1, 10, 61, 0, 315, 6020}, {37, 0, 13, 57, 0, 320, 7510}},
     54},
    {"a two-line row", 1, 2, 0, {{1, 0, 1, 59, 0, 315, 6020}, {14, 1, 2, 56, 0, 315, 6020}}, 26},
    {"1-15: line 70 of both banks",
     1,
     15,
     0,
     {{1, 0, 1, 70, 0, 315, 6020}, {14, 1, 15, 70, 0, 315, 6020}},
     26},
    {"11-11: entry 0 first, one bank",
     11,
     11,
     0,
     {{1, 0, 11, 61, 0, 315, 6020}, {14, 1, 11, 61, 0, 315, 6020}},
     26},
    {"2-9, 2 leading: three lines, the third without a pause",
     2,
     9,
     0,
     {{1, 0, 2, 62, 0, 315, 6020}, {14, 1, 9, 69, 0, 315, 6020}, {16, 1, 9, 104, 0, 315, 6020}},
     28},
    {"2-9, 9 leading: two lines",
     9,
     2,
     0,
     {{1, 1, 2, 62, 0, 315, 6020}, {14, 0, 9, 69, 0, 315, 6020}},
     26},
    {"4-6, 6 leading: 6 108 right after 4's line",
     6,
     4,
     3,
     {{1, 0, 6, 107, 0, 1, 6010}, {17, 1, 4, 156, 0, 315, 6020}, {22, 0, 6, 108, 0, 315, 6020}},
     37},
};

TEST_F(IntroMachine, TimingCasesFallOnTheirCalls) {
    for (const TimingCase& c : TIMING_CASES) {
        resetMatch();
        setUpMatch(c.a, c.b);
        voices.steps = c.n;
        EXPECT_EQ(runToEnd(), c.endCall) << c.name;
        EXPECT_EQ(voices.said, c.said) << c.name;
    }
}

// 9-14: "14 59 + 9/319:7540" puts fighter 9 into motion 7540 with action 319 in 14's say call.
TEST_F(IntroMachine, ASecondFighterTakesItsPoseInTheSameSay) {
    setUpMatch(9, 14);
    const IntroUnit* unit = introUnit(9);
    int call = 0;
    while (voices.said.size() < 2 && call < 100) {
        unit->update(false);
        ++call;
    }
    ASSERT_EQ(voices.said.size(), 2u);
    EXPECT_EQ(voices.said[1].bank, 14);
    EXPECT_EQ(voices.said[1].call, call);
    EXPECT_EQ(fighters[0]->actionId, 319);
    EXPECT_EQ(fighters[0]->motionId, 7540);
    EXPECT_EQ(fighters[1]->actionId, TALK_ACTION);
}

// The calls of a hand-coded row at which something observable happens.
class SpecialRows : public DialogueTest {
protected:
    void resetMatch() override {
        DialogueTest::resetMatch();
        changes.clear();
        m_call = 0;
        m_last[0] = m_last[1] = {1, 6010};
    }
    void afterCall() override {
        ++m_call;
        for (int side = 0; side < 2; ++side) {
            const LCharacter* f = fighters[side];
            if (f->actionId != m_last[side].first || f->motionId != m_last[side].second)
                changes.push_back({m_call, side, f->actionId, f->motionId});
            m_last[side] = {f->actionId, f->motionId};
        }
    }
    struct Change {
        int call;
        int side;
        std::uint16_t action;
        std::uint16_t motion;
    };
    // The last call in which both fighters entered the talk pose together.
    int bothTalkCall() const {
        int found = 0;
        for (const Change& a : changes)
            for (const Change& b : changes)
                if (a.call == b.call && a.side == 0 && b.side == 1 && a.action == TALK_ACTION &&
                    b.action == TALK_ACTION)
                    found = a.call;
        return found;
    }
    int callOf(int side, std::uint16_t action, std::uint16_t motion) const {
        int found = 0;
        for (const Change& c : changes)
            if (c.side == side && c.action == action && c.motion == motion)
                found = c.call;
        return found;
    }
    std::vector<Change> changes;

private:
    int m_call = 0;
    std::pair<std::uint16_t, std::uint16_t> m_last[2] = {{1, 6010}, {1, 6010}};
};

// 5-10: line 63 comes 402 calls after the call that found 5's line speaking, whatever its
// length; a line that never sounds still lets the dialogue end.
TEST_F(SpecialRows, FiveAndTenWaitsForLine125ToStart) {
    for (const int n : {1, 10, 600}) {
        resetMatch();
        setUpMatch(5, 10);
        voices.lengths[{5, 125}] = n;
        ASSERT_GT(runToEnd(), 0) << n;
        ASSERT_EQ(voices.said.size(), 3u);
        EXPECT_EQ(voices.said[1].bank, 5);
        EXPECT_EQ(voices.said[2].line, 63);
        // The say of 125, then the next call finds it speaking.
        EXPECT_EQ(voices.said[2].call, voices.said[1].call + 1 + 402) << n;
    }
    resetMatch();
    setUpMatch(10, 5);
    const int end = runToEnd();
    ASSERT_GT(end, 0);
    ASSERT_EQ(voices.said.size(), 3u);
    // 30 calls after the say the wait gives up, and the 400-call pause follows.
    EXPECT_EQ(voices.said[2].call, voices.said[1].call + 30 + 402);
    EXPECT_EQ(end, voices.said[2].call + 12);
}

// 9-11 with 11 leading: the end comes 131 calls after 9's talk pose, however long line 68 is.
TEST_F(SpecialRows, NineAndElevenLedByElevenDoesNotAwaitLine68) {
    for (const int n : {10, 300}) {
        resetMatch();
        setUpMatch(11, 9);
        voices.lengths[{9, 68}] = n;
        const int end = runToEnd();
        ASSERT_EQ(voices.said.size(), 2u);
        EXPECT_EQ(voices.said[1].bank, 9);
        EXPECT_EQ(voices.said[1].action, 1) << "line 68 has no pose";
        const int talk = callOf(1, TALK_ACTION, TALK_MOTION);
        EXPECT_EQ(talk, voices.said[1].call + 99) << n;
        EXPECT_EQ(end, talk + 131) << n;
    }
}

TEST_F(SpecialRows, FourAndFourAndFourAndSevenEndAfterBothTalk) {
    struct Case {
        std::int32_t a, b;
        int pause; // calls from the found end of the second line to both talk poses
        int after; // calls from both talk poses to the end
    };
    for (const Case& c : {Case{4, 4, 31, 45}, Case{4, 7, 11, 71}, Case{7, 4, 11, 71}}) {
        resetMatch();
        setUpMatch(c.a, c.b);
        voices.steps = 4;
        const int end = runToEnd();
        ASSERT_EQ(voices.said.size(), 2u);
        const int found = voices.said[1].call + 4 + 1;
        EXPECT_EQ(bothTalkCall(), found + c.pause) << c.a << "-" << c.b;
        EXPECT_EQ(end, bothTalkCall() + c.after) << c.a << "-" << c.b;
    }
}

// 4-9: the call that finds 4's line ended makes fighter 9 play 7550 (action 320).
TEST_F(SpecialRows, FourAndNinePlaysTheEndMotionWhenFoursLineEnds) {
    setUpMatch(4, 9);
    voices.steps = 6;
    runToEnd();
    ASSERT_EQ(voices.said.size(), 2u);
    EXPECT_EQ(voices.said[0].motion, 7540) << "=7540 sets the motion only";
    EXPECT_EQ(voices.said[0].action, 1);
    EXPECT_EQ(callOf(1, 320, 7550), voices.said[1].call + 6 + 1);
}

} // namespace
} // namespace dialogue_tests
