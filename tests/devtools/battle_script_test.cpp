// The battle script's parser: a whole script read into its record, the held words of
// overlapping input lines, and a table of bad scripts whose messages name the line at fault.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/devtools/battle_script.h"

namespace battle_script_tests {

// Shared by the first two tests. Besides the statements it mixes in a whole-line comment, a
// trailing comment, a blank line, a carriage return before a newline, a leading tab, a double
// space and tokens run together (13, U5). The line number checked for the third input line counts
// all of these, so adding or removing a line above it means changing that number too.
const char* const GOOD_SCRIPT = "# a comment line\n"
                                "seed 4000000000\n"
                                "stage 3   # the stage\n"
                                "play 4\n"
                                "main 0 5 colour 2\n"
                                "partner 0 8\n"
                                "main 1 16\n"
                                "\n"
                                "training 1 gauge1 6 keep-alive 0\n"
                                "training dummy-guard 3 counter 1\n"
                                "steps 20\r\n"
                                "0-9 0 R\n"
                                "5 0 2\n"
                                "\t8-19  1 D L 13\n"
                                "9-9 1 U5 4\n";

// Covers what the script says and also what it leaves out: fields that no statement sets must come
// back as zero or as testing false.
TEST(BattleScript, ReadsEveryStatement) {
    // Starts non-empty so that the emptiness check below proves a successful parse clears the
    // message, not merely that it leaves it alone.
    std::string error = "stale";
    const std::optional<BattleScript> script = parseBattleScript(GOOD_SCRIPT, error);
    // ASSERT rather than EXPECT, because the checks below dereference the optional; on failure the
    // test ends here and prints the parser's message.
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(error.empty());
    // Above 2147483647, the largest signed 32-bit value, so a seed read through a signed 32-bit
    // int would not survive.
    EXPECT_EQ(script->seed, 4000000000u);
    EXPECT_EQ(script->stage, 3);
    EXPECT_EQ(script->playType, 4);
    EXPECT_EQ(script->sides[0].mainCharacter, 5);
    EXPECT_EQ(script->sides[0].mainColour, 2);
    EXPECT_EQ(script->sides[0].partnerCharacter, 8);
    // The partner line gives no colour, which reads as 0.
    EXPECT_EQ(script->sides[0].partnerColour, 0);
    EXPECT_EQ(script->sides[1].mainCharacter, 16);
    // Side 1 has no partner line. The 0 it gets is no playable choice: the table of bad scripts
    // has character 0 refused for a main.
    EXPECT_EQ(script->sides[1].partnerCharacter, 0);
    EXPECT_EQ(script->training.sides[1].gauge1Choice, 6);
    EXPECT_EQ(script->training.sides[1].keepAlive, 0);
    // The training line for side 1 names only gauge1 and keep-alive, and side 0 has no training
    // line, so the values not named must test false.
    EXPECT_FALSE(script->training.sides[1].gauge2Choice);
    EXPECT_FALSE(script->training.sides[0].keepAlive);
    EXPECT_EQ(script->training.dummyGuard, 3);
    EXPECT_EQ(script->training.counterHits, 1);
    EXPECT_FALSE(script->training.criticalHits);
    EXPECT_EQ(script->steps, 20);
    // Must hold before the third entry is indexed below. The four input lines stay four separate
    // holds, even where their steps overlap.
    ASSERT_EQ(script->holds.size(), 4u);
    EXPECT_EQ(script->holds[2].line, 14);
}

// Queries the parsed holds step by step: the word for a side and step is the union of every input
// line that covers it, and zero where none does.
TEST(BattleScript, OverlappingLinesHoldEverythingTheyGive) {
    std::string error;
    const std::optional<BattleScript> script = parseBattleScript(GOOD_SCRIPT, error);
    ASSERT_TRUE(script) << error;
    struct Case {
        int side;
        int step;
        // The whole word expected, compared for equality, so an extra bit fails as surely as a
        // missing one.
        std::uint32_t held;
    };
    // Ranges include both ends: 0-9 for side 0 is over at step 10, while 8-19 for side 1 starts at
    // 8 and still holds at 19. At step 9 side 1 has D L 13 from one line and U5 4 from another,
    // and up and down stay set together, with no cancelling of opposites. The last three rows ask
    // beyond the final step, before step 0 and for a side that does not exist; each must answer 0.
    const Case cases[] = {
        {0, 0, SCRIPT_RIGHT},
        {0, 5, SCRIPT_RIGHT | SCRIPT_BUTTON_2},
        {0, 10, 0},
        {1, 7, 0},
        {1, 8, SCRIPT_DOWN | SCRIPT_LEFT | SCRIPT_BUTTON_1 | SCRIPT_BUTTON_3},
        {1, 9,
         SCRIPT_DOWN | SCRIPT_LEFT | SCRIPT_BUTTON_1 | SCRIPT_BUTTON_3 | SCRIPT_UP |
             SCRIPT_BUTTON_5 | SCRIPT_BUTTON_4},
        {1, 19, SCRIPT_DOWN | SCRIPT_LEFT | SCRIPT_BUTTON_1 | SCRIPT_BUTTON_3},
        {1, 20, 0},
        {1, -1, 0},
        {2, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script->heldWord(c.side, c.step), c.held)
            << "side " << c.side << " step " << c.step;
}

// Pairs with the table of bad scripts, which refuses the next value up: stage 16, character 17,
// colour 7 and 1000001 steps.
TEST(BattleScript, DefaultsAndTheLargestValues) {
    std::string error;
    const std::optional<BattleScript> script =
        parseBattleScript("seed 1\nstage 15\nmain 0 1\nmain 1 16 colour 6\nsteps 1000000\n"
                          "999999 1 L\n",
                          error);
    ASSERT_TRUE(script) << error;
    // With no play statement the play type is 3, which the cases further down that omit it rely
    // on.
    EXPECT_EQ(script->playType, 3);
    EXPECT_EQ(script->sides[1].mainColour, 6);
    // Steps count from 0, so a script of 1000000 steps ends at 999999 and input on that step is
    // still accepted.
    EXPECT_EQ(script->heldWord(1, 999999), SCRIPT_LEFT);
}

// A bad line and the line the message must name; every script is complete but for its fault.
TEST(BattleScript, ErrorsNameTheLine) {
    const std::string head = "seed 7\nstage 1\nmain 0 5\nmain 1 8\n"; // lines 1 to 4
    struct Case {
        const char* name;
        std::string script;
        // Counted from 1. For a missing statement it is the line after the last one: the four
        // lines of the head without steps give 5.
        int line;
        // A fragment looked for anywhere in the message, so the wording around it can change
        // without breaking the case.
        const char* says;
    };
    const Case cases[] = {
        {"unknown statement", head + "steps 10\nwalk 0 R\n", 6, "unknown statement 'walk'"},
        {"unknown character", "seed 7\nstage 1\nmain 0 17\nmain 1 8\nsteps 10\n", 3,
         "unknown character '17'"},
        {"character zero", "seed 7\nstage 1\nmain 0 5\nmain 1 0\nsteps 10\n", 4,
         "unknown character '0'"},
        {"partner unknown", head + "partner 1 99\nsteps 10\n", 5, "unknown character '99'"},
        {"colour out of range", head + "partner 0 8 colour 7\nsteps 10\n", 5, "colour"},
        {"colour keyword", head + "partner 0 8 color 1\nsteps 10\n", 5, "expected 'colour'"},
        {"side out of range", head + "partner 2 8\nsteps 10\n", 5, "the side"},
        {"main twice", head + "main 0 6\nsteps 10\n", 5, "'main 0' is given a second time"},
        {"seed zero", "seed 0\nstage 1\nmain 0 5\nmain 1 8\nsteps 10\n", 1, "the seed"},
        {"seed too large", "seed 4294967296\nstage 1\nmain 0 5\nmain 1 8\nsteps 10\n", 1,
         "the seed"},
        {"seed negative", "seed -3\nstage 1\nmain 0 5\nmain 1 8\nsteps 10\n", 1, "the seed"},
        {"seed twice", head + "seed 8\nsteps 10\n", 5, "'seed' is given a second time"},
        {"stage zero", "seed 7\nstage 0\nmain 0 5\nmain 1 8\nsteps 10\n", 2, "the stage"},
        {"stage 16", "seed 7\nstage 16\nmain 0 5\nmain 1 8\nsteps 10\n", 2, "the stage"},
        {"play type", head + "play 8\nsteps 10\n", 5, "the play type"},
        {"extra value", head + "steps 10 20\n", 5, "'steps' takes 1 value, found 2"},
        {"no value", head + "steps\n", 5, "'steps' takes 1 value, found 0"},
        {"steps beyond the limit", head + "steps 1000001\n", 5, "the number of steps"},
        {"training key", head + "training 0 gauge9 1\nsteps 10\n", 5,
         "unknown training value 'gauge9'"},
        {"training value", head + "training 1 gauge2 5\nsteps 10\n", 5, "gauge2"},
        {"training pairs", head + "training dummy-guard\nsteps 10\n", 5, "pairs"},
        {"training twice", head + "training critical 1\ntraining counter 2\nsteps 10\n", 6,
         "'training' is given a second time"},
        {"training key twice", head + "training 0 gauge3 5 gauge3 6\nsteps 10\n", 5,
         "'gauge3' is given a second time"},
        {"input token", head + "steps 10\n3 0 RX\n", 6, "unknown input token 'X'"},
        {"input without tokens", head + "steps 10\n3-4 0\n", 6, "takes steps, a side"},
        {"input backwards", head + "steps 10\n5-3 1 L\n", 6, "run backwards"},
        {"input open range", head + "steps 10\n5- 1 L\n", 6, "the last step"},
        {"input side", head + "steps 10\n5 2 L\n", 6, "the side"},
        {"input past the end", head + "3-10 0 R\nsteps 10\n", 5, "past the last step 9"},
        {"control character", head + "steps 10\x01\n", 5, "unexpected character '\\x01'"},
        {"no seed", "stage 1\nmain 0 5\nmain 1 8\nsteps 10\n", 5, "no 'seed'"},
        {"no side 1", "seed 7\nstage 1\nmain 0 5\nsteps 10\n# end\n", 6, "no 'main 1'"},
        {"no steps", head, 5, "no 'steps'"},
        {"long line", head + "steps 10\n" + std::string(5000, ' ') + "\n", 6, "longer than"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(parseBattleScript(c.script, error)) << c.name;
        const std::string line = "line " + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the start, which makes this a
        // starts-with test.
        EXPECT_EQ(error.rfind(line, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// The soak's statements: both sides driven by the computer, the battle kind, rounds and the
// training recorder; and the combinations the game cannot hold, refused at the line that asks.
TEST(BattleScript, ComputerSidesKindRoundsAndRecorder) {
    std::string error;
    // The cpu values are side, difficulty and level; 4 and 9 are the highest accepted, as the
    // table below refuses 5 and 10. Both sides may be given to the computer as long as the two
    // lines agree on difficulty and level.
    const auto special = parseBattleScript("seed 7\nstage 1\nplay 5\nmain 0 5\nmain 1 8\n"
                                           "cpu 0 4 9\ncpu 1 4 9\nkind 3\nrounds 3\nsteps 50\n",
                                           error);
    ASSERT_TRUE(special) << error;
    EXPECT_TRUE(special->sides[0].computer);
    EXPECT_TRUE(special->sides[1].computer);
    // Held once for the whole script, not per side, which is why two cpu lines that differ are
    // refused.
    EXPECT_EQ(special->cpuDifficulty, 4);
    EXPECT_EQ(special->cpuLevel, 9);
    EXPECT_EQ(special->battleKind, 3);
    EXPECT_EQ(special->rounds, 3);

    // In play type 4 one side alone may be the computer's. The recorder lines are deliberately out
    // of step order, 40 before 3.
    const auto training = parseBattleScript("seed 7\nstage 1\nplay 4\nmain 0 5\nmain 1 8\n"
                                            "cpu 0 2 0\nrecorder 40 play\nrecorder 3 arm\n"
                                            "steps 50\n",
                                            error);
    ASSERT_TRUE(training) << error;
    EXPECT_TRUE(training->sides[0].computer);
    EXPECT_FALSE(training->sides[1].computer);
    ASSERT_EQ(training->recorder.size(), 2u);
    // Entries keep the order of the script's lines and are not sorted by step.
    EXPECT_EQ(training->recorder[0].step, 40);
    EXPECT_EQ(training->recorder[0].state, SCRIPT_RECORDER_PLAYBACK);
    EXPECT_EQ(training->recorder[1].state, SCRIPT_RECORDER_ARMED);

    // No play statement here, so a case built on it alone has play type 3, where cpu and recorder
    // are refused.
    const std::string head = "seed 7\nstage 1\nmain 0 5\nmain 1 8\n"; // lines 1 to 4
    const std::string play5 = head + "play 5\n";                      // lines 1 to 5
    struct Case {
        const char* name;
        std::string script;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"difficulty 0", play5 + "cpu 0 0 3\nsteps 10\n", 6, "the difficulty"},
        {"difficulty 5", play5 + "cpu 0 5 3\nsteps 10\n", 6, "the difficulty"},
        {"level 10", play5 + "cpu 1 2 10\nsteps 10\n", 6, "the level"},
        {"cpu side", play5 + "cpu 2 2 1\nsteps 10\n", 6, "the side"},
        {"cpu values", play5 + "cpu 0 2\nsteps 10\n", 6, "takes 3 values"},
        {"cpu twice", play5 + "cpu 0 2 1\ncpu 0 2 1\nsteps 10\n", 7, "second time"},
        {"two difficulties", play5 + "cpu 0 2 1\ncpu 1 3 1\nsteps 10\n", 7,
         "one difficulty and level"},
        {"cpu in versus", head + "cpu 0 2 1\nsteps 10\n", 5, "'cpu' needs"},
        {"cpu against the training difficulty",
         head + "play 4\ntraining cpu-difficulty 2\ncpu 0 3 0\nsteps 10\n", 7, "two difficulties"},
        {"kind 4", play5 + "kind 4\nsteps 10\n", 6, "the battle kind"},
        {"kind without cpu", play5 + "kind 3\nsteps 10\n", 6, "needs"},
        {"kind twice", play5 + "cpu 0 1 0\nkind 1\nkind 2\nsteps 10\n", 8, "second time"},
        {"rounds 0", head + "rounds 0\nsteps 10\n", 5, "the number of rounds"},
        {"rounds 10", head + "rounds 10\nsteps 10\n", 5, "the number of rounds"},
        {"recorder outside training", head + "recorder 3 arm\nsteps 10\n", 5, "needs 'play 4'"},
        {"recorder state", head + "play 4\nrecorder 3 record\nsteps 10\n", 6,
         "unknown recorder state"},
        {"recorder twice a step", head + "play 4\nrecorder 3 arm\nrecorder 3 hold\nsteps 10\n", 7,
         "set twice before step 3"},
        {"recorder past the end", head + "play 4\nrecorder 10 arm\nsteps 10\n", 6,
         "past the last step 9"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parseBattleScript(c.script, error)) << c.name;
        const std::string line = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(line, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// The input style a player's option sets, per side: read once a side, 0 or 1, default 0.
TEST(BattleScript, TheInputStyleOfEachSide) {
    std::string error;
    const std::string head = "seed 7\nstage 1\nmain 0 5\nmain 1 8\n"; // lines 1 to 4
    // The side comes first, then the style.
    const auto styled = parseBattleScript(head + "style 1 1\nsteps 10\n", error);
    ASSERT_TRUE(styled) << error;
    // Side 0 has no style line, so this is the default and not a value read.
    EXPECT_EQ(styled->sides[0].inputStyle, 0);
    EXPECT_EQ(styled->sides[1].inputStyle, 1);
    // One line for each side is no repeat; the table below refuses a second line for the same
    // side, even when it sets 0.
    const auto both = parseBattleScript(head + "style 0 1\nstyle 1 0\nsteps 10\n", error);
    ASSERT_TRUE(both) << error;
    EXPECT_EQ(both->sides[0].inputStyle, 1);
    EXPECT_EQ(both->sides[1].inputStyle, 0);
    // Has no line number, so these cases check only the wording of the message.
    struct Case {
        const char* name;
        std::string script;
        const char* says;
    };
    const Case cases[] = {
        {"style 2", head + "style 0 2\nsteps 10\n", "the input style"},
        {"side 2", head + "style 2 1\nsteps 10\n", "the side"},
        {"no value", head + "style 0\nsteps 10\n", "takes 2 values"},
        {"twice a side", head + "style 0 1\nstyle 0 0\nsteps 10\n", "second time"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parseBattleScript(c.script, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // A match reads it too: it is the player's option, not an input line.
    const auto match =
        parseBattleScript(head + "style 0 1\nsteps 10\n", error, BattleScriptUse::MATCH);
    ASSERT_TRUE(match) << error;
    EXPECT_EQ(match->sides[0].inputStyle, 1);
}

} // namespace battle_script_tests

// A match script adds its rounds and time options, the arcade stage and the sides on a pad; it
// plays no input lines, which it refuses rather than ignore, and none of its statements is a
// battle's.
TEST(BattleScript, AMatchReadsItsOptionsAndPadSidesAndRefusesInputLines) {
    const std::string head = "seed 7\nstage 1\nmain 0 5\nmain 1 8\nsteps 10\n"; // lines 1 to 5
    std::string error;
    const std::optional<BattleScript> match = parseBattleScript(
        head + "options 2 1\nplayer 1\narcade 12\n", error, BattleScriptUse::MATCH);
    ASSERT_TRUE(match) << error;
    // The highest stage accepted; the table below refuses 13.
    EXPECT_EQ(match->arcadeStage, 12);
    // The options line gives rounds first, then time.
    EXPECT_EQ(match->roundsOption, 2);
    EXPECT_EQ(match->roundTimeOption, 1);
    // Only side 1 was named by a player line, so side 0 must stay unset.
    EXPECT_FALSE(match->player[0]);
    EXPECT_TRUE(match->player[1]);

    struct Case {
        const char* name;
        std::string script;
        // Chosen per case because the same statement can be valid in one use and unknown in the
        // other, as options and arcade are.
        BattleScriptUse use;
        int line;
        const char* says;
    };
    // An input line in a match gets a message of its own, while a match statement in a battle is
    // reported as an unknown statement.
    const Case cases[] = {
        {"input line", head + "3-4 0 R\n", BattleScriptUse::MATCH, 6, "no input lines"},
        {"rounds option", head + "options 5 0\n", BattleScriptUse::MATCH, 6, "the rounds option"},
        {"player twice", head + "player 0\nplayer 0\n", BattleScriptUse::MATCH, 7, "given twice"},
        {"options in a battle", head + "options 1 1\n", BattleScriptUse::BATTLE, 6,
         "unknown statement 'options'"},
        {"arcade stage 13", head + "arcade 13\n", BattleScriptUse::MATCH, 6, "the arcade stage"},
        {"arcade twice", head + "arcade 1\narcade 2\n", BattleScriptUse::MATCH, 7, "arcade"},
        {"arcade in a battle", head + "arcade 1\n", BattleScriptUse::BATTLE, 6,
         "unknown statement 'arcade'"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parseBattleScript(c.script, error, c.use)) << c.name;
        const std::string line = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(line, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}
