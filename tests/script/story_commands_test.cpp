// The story command set: the table against the compiler's command names, the rows without an
// effect, argument reading, the script constants, and the flow commands (constants, notices,
// conditions, jumps, choices, the return to the title) on the real machine and a recording host.
#include <gtest/gtest.h>

#include "game/script/story_flow_commands.h"
#include "game/script/story_jump.h"
#include "game/script/tat_lexer.h"
#include "tests/script/story_fixture.h"

using story_test::StoryRun;

namespace {

using Lines = std::vector<std::string>;

// The rows that stay without an effect.
const std::vector<std::u16string> DO_NOTHING_ROWS = {
    u"ImageVisible", u"ImageReverse", u"ImagePartsDel", u"ImageMoveRate", u"ImageCenter",
    u"ImageFlg", u"Image", u"ImageScroll", u"ZoomInit", u"ZoomVisible", u"ZoomDst", u"ZoomSrc",
    u"ZoomMove", u"ZoomFade", u"ImageLoadInit", u"JumpR", u"Return", u"JumpClear",
    u"SltMaskDel", u"SltMaskAdd", u"SltMaskRun", u"SltMaskHitSet", u"SltMaskOverSet",
    u"WinCurrent", u"WinImage", u"WinPos", u"WinDefFontColor", u"WinDefFontSize",
    u"WinMsgHome", u"WinMsgLength", u"WinFontColor", u"/WinFontColor", u"WinNumber",
    u"WinString", u"WinRubi", u"WinEmo", u"WinAlign", u"SystemIcon", u"WinOn", u"WinOff",
    u"SoundInit", u"SoundPlay", u"SoundDir", u"SoundMute", u"SoundLoopPos", u"SoundFade",
    u"EasyRain", u"EasyRainPow", u"EasyRainSpeed", u"EasyRainAngle", u"EasyRainRand",
    u"EasySnow", u"EasySnowPow", u"EasySnowSpeed", u"EasySnowAngle", u"EasySnowRand",
    u"EasyLeaf", u"EasyLeafPow", u"EasyLeafSpeed", u"EasyLeafAngle", u"EasyLeafRand",
    u"EasyLeafCustom", u"EasyLeafSet", u"EasyLeafInit", u"ImageMoviePause", u"ImageMovieStop"};
// Kept apart from DO_NOTHING_ROWS, whose size the table test pins at 66. The test of rows without
// an effect joins both lists.
const std::vector<std::u16string> READ_ONLY_ROWS = {u"ImageRGBA", u"ImageNegaposi", u"Time",
                                                    u"SceneSet", u"SoundVolume"};

// Position matters as much as spelling: a command is bound by its row index, so one row out of
// place would send the names after it to the wrong native.
TEST(StoryCommandTable, TheTableAndTheCompilersCommandNamesAgreeInOrder) {
    // This has to be an ASSERT, because the loop below indexes both tables up to STORY_COMMANDS
    // and would read past the end of a shorter one.
    ASSERT_EQ(tatCommandNameRows.size(), STORY_COMMANDS);
    for (std::size_t k = 0; k < STORY_COMMANDS; ++k)
        EXPECT_EQ(std::u16string(storyCommandTable()[k].name), tatCommandNameRows[k]) << k;
    TatVM vm;
    ASSERT_TRUE(vm.init());
    registerStoryCommands(vm);
    ASSERT_EQ(vm.natives().size(), STORY_COMMANDS);
    // Samples spread from the first row to row 123. A name's value is its row index packed by
    // tatNativeWord, so a row inserted at 40 would leave Update at 28 but move GuideMess from 55
    // to 56.
    for (const auto& [name, index] : std::vector<std::pair<std::u16string, std::uint32_t>>{
             {u"ImageInit", 0}, {u"Update", 28}, {u"GuideMess", 55}, {u"/WinFontSize", 69},
             {u"StgCameraMove2D", 123}})
        EXPECT_EQ(TatValue(vm.functionNames().find(name)->value), tatNativeWord(index));
    EXPECT_EQ(DO_NOTHING_ROWS.size(), 66u);
}

// All rows go into a single source, one tag after another, and the source is run once for each
// argument count.
TEST(StoryCommandTable, RowsWithoutAnEffectRecordNothingWhateverTheirArguments) {
    std::vector<std::u16string> rows = DO_NOTHING_ROWS;
    rows.insert(rows.end(), READ_ONLY_ROWS.begin(), READ_ONLY_ROWS.end());
    for (const std::int32_t count : {0, 3, 255}) {
        std::string args;
        // A blank goes before the first argument and a comma before the others, so a count of 3
        // gives " POS_LEFT,POS_LEFT,POS_LEFT" and a count of 0 leaves the bare tag.
        for (std::int32_t i = 0; i < count; ++i)
            args += (i ? "," : " ") + std::string("POS_LEFT");
        std::string source;
        for (const std::u16string& row : rows)
            source += "<" + utf16ToUtf8(row) + args + ">";
        StoryRun run;
        // Registering a name again replaces its native. The fixture's ImageVisible records its
        // argument, so this test puts the do-nothing routine in its place.
        run.vm.registerNative(u"ImageVisible", &storyDoNothing);
        run.vm.registerNative(u"ImageReverse", &storyDoNothing);
        // The compiler folds WinRubi's argument into message text, which GuideMess shows.
        run.vm.registerNative(u"GuideMess", &storyDoNothing);
        run.pack({{u"/n.txt", source}});
        ASSERT_TRUE(run.start(u"/n.txt")) << run.printed;
        EXPECT_TRUE(run.host.calls.empty()) << count;
        // Idle right after the start means that the whole source ran to its end in the first step
        // and that no row suspended the script or left a wait behind.
        EXPECT_EQ(run.vm.state, TATVM_IDLE);
        EXPECT_TRUE(run.printed.empty()) << run.printed;
    }
}

// Numbers are read as leading digits with an optional minus, so "12px" gives 12 and "-1.9" gives
// -1, while "+5" stops at its first character and gives 0. A switch is on for the exact text "ON".
// Constant names are matched by case: POS_LEFT becomes "-60", but pos_left stays plain text.
TEST(StoryArguments, NumbersSwitchesAndConstantsReadAsTheCommandsReadThem) {
    struct Case {
        const char* source; // <ImageVisible ...> arguments
        std::int32_t number;
        bool on;
        const char* text;
    } cases[] = {
        {"1.9", 1, false, "1.9"},        {"-1.9", -1, false, "-1.9"},
        {"+5", 0, false, "+5"},          {"12px", 12, false, "12px"},
        {"abc", 0, false, "abc"},        {"POS_LEFT", -60, false, "-60"},
        {"pos_left", 0, false, "pos_left"}, {"ON", 0, true, "ON"},
        {"OFF", 0, false, "OFF"},        {"on", 0, false, "on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        StoryRun run;
        // Static, so that the lambda can write to them without a capture; a lambda that captures
        // does not convert to a plain function pointer.
        static std::int32_t number;
        static bool on;
        run.vm.registerNative(u"ImageVisible", [](TatVM& vm) -> std::int32_t {
            number = storyArgNumber(vm, 1);
            on = storyArgSwitch(vm, 1);
            return StoryRun::record(vm);
        });
        run.pack({{u"/a.txt", std::string("<ImageVisible ") + c.source + ">"}});
        ASSERT_TRUE(run.start(u"/a.txt"));
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(run.recordsOf(0), Lines{c.text});
    }
    // A leading blank cannot be written in a tag; the reader sees it as the scan does.
    EXPECT_EQ(storyTextNumber(u" 5"), 0);
}

// Arguments count from 1, so with "7,ON" index 2 is the last one present. Indexes -1, 0, 3 and 300
// fall outside and must give an empty text, the number 0 and a switch that is off.
TEST(StoryArguments, AMissingArgumentReadsEmptyAndZero) {
    StoryRun run;
    static std::vector<std::string> seen;
    // The static vector outlives the test body, so a repeated run in the same process would
    // otherwise add to the earlier entries.
    seen.clear();
    run.vm.registerNative(u"ImageVisible", [](TatVM& vm) -> std::int32_t {
        // Each entry is the text, a slash, the number and then "on" if the switch is set. Index 2
        // gives "ON/0on", because "ON" has no leading digits.
        for (const std::int32_t n : {-1, 0, 2, 3, 300})
            seen.push_back(utf16ToUtf8(storyArgText(vm, n)) + "/" +
                           std::to_string(storyArgNumber(vm, n)) +
                           (storyArgSwitch(vm, n) ? "on" : ""));
        return 0;
    });
    run.pack({{u"/a.txt", "<ImageVisible 7,ON>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    EXPECT_EQ(seen, (Lines{"/0", "/0", "ON/0on", "/0", "/0"}));
}

TEST(StoryArguments, AMovedConstantReadsAsItsNewTextInLaterScripts) {
    StoryRun run;
    run.pack({{u"/a.txt", "<Mov POS_LEFT,-100><ImageVisible POS_LEFT>"},
              {u"/b.txt", "<ImageVisible POS_LEFT>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    // Unloading makes /b.txt the first script again, so startScript(0) below starts it and not
    // /a.txt. The moved constant has to outlast this step.
    run.vm.unloadScripts();
    // No tick happens between the two scripts, so the frame number is moved by hand to tell their
    // records apart.
    run.frame = 1;
    ASSERT_GE(run.vm.loadScript(u"/b.txt"), 0);
    ASSERT_TRUE(run.vm.startScript(0));
    EXPECT_EQ(run.records, (std::vector<std::pair<std::int32_t, std::string>>{{0, "-100"},
                                                                               {1, "-100"}}));
}

// A frame lasts 1000/60 ms and fractions are cut off: 16 ms is 0.96 of a frame and gives 0, 17 ms
// is 1.02 and gives 1. A wait of -1 is taken as the largest unsigned 64-bit value, which explains
// the huge count in the last row.
TEST(StoryArguments, DurationsInFrames) {
    const std::pair<std::int64_t, std::uint64_t> waits[] = {
        {16, 0}, {17, 1}, {1000, 60}, {4999, 299}, {5000, 300}, {-1, 1106804686643821184ull}};
    for (const auto& [ms, frames] : waits)
        EXPECT_EQ(storyWaitFrames(ms), frames) << ms;
    // The added 4 decides the result here: 996 ms alone is 59.76 frames and would be cut to 59.
    EXPECT_EQ(storyWaitFrames(std::int64_t(996) + 4), 60u) << "Update adds 4 first";
    EXPECT_EQ(storyFadeFrames(1000), 60);
    EXPECT_EQ(storyFadeFrames(16), 0);
}

// Runs one source and answers the host's calls.
Lines hostCallsOf(const std::string& source) {
    StoryRun run;
    run.pack({{u"/a.txt", source}});
    // An EXPECT, since the ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(run.start(u"/a.txt")) << run.printed;
    return run.host.calls;
}

// The first argument is taken as written, because it names the constant to change, while the
// second is replaced by its value: POS_RIGHT arrives as 700. The text "-60" is what POS_LEFT reads
// as but is not a name, so it sets nothing.
TEST(StoryFlow, MovSetsAConstantByItsRawName) {
    EXPECT_EQ(hostCallsOf("<Mov POS_LEFT,POS_RIGHT>"), Lines{"setConstantText 0 700"});
    EXPECT_EQ(hostCallsOf("<Mov -60,5>"), Lines{});
    EXPECT_EQ(hostCallsOf("<Mov nothing,5>"), Lines{});
    StoryRun run;
    // Forty characters are cut to 31, which leaves the last unit of the 32-unit text for the
    // terminating zero. A longer copy would run into text 19.
    run.pack({{u"/a.txt", "<Mov POS_BG," + std::string(40, 'x') + "><ImageVisible POS_BG>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    EXPECT_EQ(run.recordsOf(0), Lines{std::string(31, 'x')});
    EXPECT_EQ(run.host.texts[18][31], 0);
    EXPECT_EQ(run.host.texts[19], std::u16string(u"1")) << "the next text is untouched";
}

TEST(StoryFlow, TheArithmeticNamesPostANoticeNamingTheirFirstArgument) {
    EXPECT_EQ(hostCallsOf("<Add x>"), Lines{"postNotice x 命令は使えません\n"});
    EXPECT_EQ(hostCallsOf("<Rnd>"), Lines{"postNotice  命令は使えません\n"});
    // The argument must reach the notice as plain text. If it were used as a format string, %s and
    // %n would be acted on instead of shown.
    EXPECT_EQ(hostCallsOf("<Sub %s%n>"), Lines{"postNotice %s%n 命令は使えません\n"});
    // Unlike the first argument of Mov, this one is read as its value, so the notice shows 700 and
    // not POS_RIGHT.
    EXPECT_EQ(hostCallsOf("<Mul POS_RIGHT,9>"), Lines{"postNotice 700 命令は使えません\n"});
}

// Blanks around the operator are optional, because an operator character also ends a word: "a!b"
// splits into three parts. What follows the third part is ignored. The return value tells whether
// the text was parenthesised, not whether all three parts were found.
TEST(StoryFlow, ConditionsSplitIntoTheirThreeParts) {
    struct Case {
        std::u16string_view text;
        bool parenthesised;
        std::u16string left, op, right;
    } cases[] = {
        {u"(POS_BG>=0)", true, u"POS_BG", u">=", u"0"},
        {u"( POS_BG >= 0 )", true, u"POS_BG", u">=", u"0"},
        {u"(POS_BG >=0)", true, u"POS_BG", u">=", u"0"},
        {u"(a!b c d)", true, u"a", u"!", u"b"},
        {u"(== 1)", true, u"keep", u"==", u"1"},
        {u"(a b c)", true, u"a", u"keep", u"c"},
        {u"POS_BG == 0", false, u"keep", u"keep", u"keep"},
        {u"(", false, u"keep", u"keep", u"keep"},
    };
    for (const Case& c : cases) {
        // The outputs are filled again for each case, since the parser leaves a part it does not
        // find untouched. "keep" in an expected value therefore means "not written".
        std::u16string left = u"keep", op = u"keep", right = u"keep";
        EXPECT_EQ(parseStoryCondition(c.text, &left, &op, &right), c.parenthesised);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(op, c.op);
        EXPECT_EQ(right, c.right);
    }
}

// The result starts as false. "&" and "|" combine the next condition with it, and without either
// sign the next condition replaces it. So (POS_BG == 0),(BLEND_ADD == 1) is true and then false,
// and does not jump. A word without digits compares as 0, and a single "=" does not hold.
TEST(StoryFlow, IfJumpsWhenItsCombinedConditionsHold) {
    // X = POS_BG (0), Y = BLEND_ADD (2), Z = BLEND_SUB (3). The script marks "in" after the If
    // and "lab" at the label; a jump skips "in".
    struct Case {
        const char* arguments;
        bool jumps;
    } cases[] = {
        {"lab,(POS_BG == 1),(BLEND_ADD == 2)", true},
        {"lab,(POS_BG == 0),(BLEND_ADD == 1)", false},
        {"lab,(POS_BG == 1),&,(BLEND_ADD == 2)", false},
        {"lab,(POS_BG == 0),&,(BLEND_ADD == 2)", true},
        {"lab,(POS_BG == 1),|,(BLEND_ADD == 1),(BLEND_SUB == 3)", true},
        {"lab,(POS_BG == 1),|,(BLEND_ADD == 1),(BLEND_SUB == 4)", false},
        {"lab,(1 = 1)", false},
        {"lab,(abc == 0)", true},
        {"lab,(POS_BG>=0)", true},
        {"lab,( POS_BG >= 0 )", true},
        {"lab,(POS_BG >=0)", true},
        {"lab,(POS_BG < 0)", false},
        {"lab,(POS_RIGHT != 700)", false},
        {"lab,(POS_LEFT <= -60)", true},
        {"lab,&,(1 == 1)", false},
        {"lab,|,(1 == 1)", true},
        {"lab,(POS_BG == 0),(== 1)", false},
        {"lab,(POS_BG == 1),(== 0)", true},
        {"lab", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        StoryRun run;
        run.pack({{u"/a.txt", std::string("<If ") + c.arguments +
                                  "><ImageVisible in>[lab]<ImageVisible lab>"}});
        ASSERT_TRUE(run.start(u"/a.txt")) << run.printed;
        // Without a jump the script runs on through the label, so "lab" is recorded either way and
        // "in" alone tells the two outcomes apart.
        EXPECT_EQ(run.recordsOf(0), c.jumps ? Lines{"lab"} : (Lines{"in", "lab"}));
    }
}

TEST(StoryFlow, IfWithTwoTargetWordsJumpsToAnotherScript) {
    StoryRun run;
    run.pack({{u"/a.txt", "<If /b.txt,lab,(1 == 1)><ImageVisible in>"},
              {u"/b.txt", "<ImageVisible top>[lab]<ImageVisible lab>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    // The request stops the script at the If tag, so "in" is not recorded although the switch to
    // /b.txt comes later.
    EXPECT_TRUE(run.records.empty());
    EXPECT_EQ(run.vm.jumpPath(), u"/b.txt");
    EXPECT_EQ(run.vm.jumpLabel(), u"lab");
    run.tick();
    // The first tick switches to /b.txt and the second runs it from the label, which is why "top"
    // is missing and "lab" belongs to frame 2.
    run.tick();
    EXPECT_EQ(run.recordsOf(2), Lines{"lab"});
}

// One argument is a label in the same script and takes effect within the frame; two are a path and
// a label and take effect over two ticks. No argument or three do nothing. A path that climbs
// above the root still stops the script, but no other script follows.
TEST(StoryFlow, JumpByItsArgumentCount) {
    struct Case {
        const char* tag;
        Lines frame0;
        Lines frame2;
    } cases[] = {
        {"<Jump>", {"in", "lab"}, {}},
        {"<Jump lab>", {"lab"}, {}},
        {"<Jump /b.txt,lab>", {}, {"b"}},
        {"<Jump /b.txt,lab,x>", {"in", "lab"}, {}},
        {"<Jump /x/../b.txt,lab>", {}, {"b"}},
        {"<Jump /../b.txt,lab>", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        StoryRun run;
        run.pack({{u"/a.txt", std::string(c.tag) + "<ImageVisible in>[lab]<ImageVisible lab>"},
                  {u"/b.txt", "[lab]<ImageVisible b>"}});
        ASSERT_TRUE(run.start(u"/a.txt"));
        EXPECT_EQ(run.recordsOf(0), c.frame0);
        run.tick();
        run.tick();
        EXPECT_EQ(run.recordsOf(2), c.frame2);
    }
}

// An empty result marks a refused path. In "a/../../b.txt" the first ".." takes away "a" and the
// second finds nothing left to remove. A relative path stays relative.
TEST(StoryFlow, ScriptPathsAreNormalisedAndMayNotClimbAboveTheirRoot) {
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"/a/./b//c.txt", u"/a/b/c.txt"}, {u"/a/../b.txt", u"/b.txt"},
        {u"\\a\\b.txt", u"/a/b.txt"},      {u"/../b.txt", u""},
        {u"a/../../b.txt", u""},           {u"a/b.txt", u"a/b.txt"},
    };
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(normalizeScriptPath(path), normal) << utf16ToUtf8(path);
}

// Key 1 is added twice, first for another script and then for a label of this one, so the tests
// can see which entry wins. "none" is recorded when no jump is taken.
const std::string CHOICES = "<SltDel><SltAdd 0,left,Go_left><SltAdd 1,/b.txt,far,Go_far>"
                            "<SltAdd 1,right,Go_right><SltRun><ImageReverse><ImageVisible none>"
                            "[left]<ImageVisible left>[right]<ImageVisible right>";

TEST(StoryFlow, ChoicesPickedTableByTable) {
    struct Case {
        // The picked number is the key plus one: 1 takes key 0 and 2 takes key 1, while 0 matches
        // no entry.
        std::int32_t pick;
        Lines records;
    } cases[] = {
        {2, {"right"}},   // key 1's later entry, a label of this script
        {1, {"left", "right"}},
        {3, {"none", "left", "right"}}, // no entry for key 2: no jump, the script runs on
        {0, {"none", "left", "right"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        StoryRun run;
        // Holds the script at this tag, so that a pick can be set before "none" is reached.
        run.vm.registerNative(u"ImageReverse", [](TatVM& vm) -> std::int32_t {
            vm.suspend();
            return 0;
        });
        run.pack({{u"/a.txt", CHOICES}});
        ASSERT_TRUE(run.start(u"/a.txt"));
        EXPECT_EQ(run.vm.state, TATVM_WAITING);
        // Three SltAdd tags leave two entries, because the later one for key 1 replaces the
        // earlier. Its script path must be emptied too, or the pick would still go to /b.txt.
        ASSERT_EQ(run.vm.choices().size(), 2u);
        EXPECT_EQ(run.vm.choices()[1].label, u"right");
        EXPECT_EQ(run.vm.choices()[1].scriptPath, u"");
        run.tick(); // waiting: neither the result nor the frame does anything
        EXPECT_TRUE(run.vm.choicePending());
        run.host.picked = c.pick;
        // The result is taken up on a tick while the machine runs, so the resume has to come
        // before it.
        run.vm.resume();
        run.tick();
        // The pending flag and the entries are cleared even when the pick matched no entry;
        // otherwise a later tick would handle the same result again.
        EXPECT_FALSE(run.vm.choicePending());
        EXPECT_TRUE(run.vm.choices().empty());
        EXPECT_EQ(run.recordsOf(2), c.records);
    }
}

TEST(StoryFlow, AChoiceIntoAnotherScriptJumpsThere) {
    StoryRun run;
    run.vm.registerNative(u"ImageReverse", [](TatVM& vm) -> std::int32_t {
        vm.suspend();
        return 0;
    });
    run.pack({{u"/a.txt", "<SltAdd 4,/b.txt,far,Go_far><SltRun><ImageReverse><ImageVisible a>"},
              {u"/b.txt", "<ImageVisible top>[far]<ImageVisible b>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    // Key 4 plus one.
    run.host.picked = 5;
    run.vm.resume();
    run.tick(); // the result requests the script jump; the frame switches
    EXPECT_TRUE(run.records.empty());
    run.tick();
    EXPECT_EQ(run.recordsOf(2), Lines{"b"});
}

// Keys run from 0 to 9, and a tag needs three arguments, or four with a script path. Anything else
// is dropped without a notice to the host.
TEST(StoryFlow, KeysOutsideTheTenRowsAndOtherCountsAddNothing) {
    for (const char* tag : {"<SltAdd 10,lab,x>", "<SltAdd -1,lab,x>", "<SltAdd 1,a,b,c,d>",
                            "<SltAdd 1,lab>", "<SltAdd>"}) {
        SCOPED_TRACE(tag);
        StoryRun run;
        run.pack({{u"/a.txt", tag}});
        ASSERT_TRUE(run.start(u"/a.txt"));
        EXPECT_TRUE(run.vm.choices().empty());
        EXPECT_TRUE(run.host.calls.empty());
    }
}

TEST(StoryFlow, AChoiceResultWhileWaitingOrIdleDoesNothing) {
    StoryRun run;
    run.vm.registerNative(u"ImageReverse", [](TatVM& vm) -> std::int32_t {
        vm.suspend();
        return 0;
    });
    run.pack({{u"/a.txt", "<SltAdd 0,lab,x><SltRun><ImageReverse>[lab]<ImageVisible lab>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    run.host.picked = 1;
    run.vm.processChoiceResult();
    EXPECT_TRUE(run.vm.choicePending()) << "waiting";
    EXPECT_EQ(run.vm.jumpRequest(), JUMP_NONE);
    // Makes the machine idle but leaves the pending choice and its entry in place, so the second
    // call meets the same choice in another state.
    run.vm.resetVMStack();
    run.vm.processChoiceResult();
    EXPECT_TRUE(run.vm.choicePending()) << "idle";
    EXPECT_EQ(run.vm.choices().size(), 1u);
}

// The mode change is a request to the host and does not stop the script, so the next tag still
// runs in the same frame.
TEST(StoryFlow, TitleReturnRequestsTheTitleAndTheScriptRunsOn) {
    StoryRun run;
    run.pack({{u"/a.txt", "<TitleReturn><ImageVisible next>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    EXPECT_EQ(run.host.calls, Lines{"requestMode 4"});
    EXPECT_EQ(run.recordsOf(0), Lines{"next"});
}

TEST(StoryFlow, WithoutAHostCommandsDoNothingAndConstantsReadAsDefaults) {
    StoryRun run;
    // Taken away after the fixture is built, so run.host still exists and can show that no call
    // reached it.
    setStoryHost(nullptr);
    run.pack({{u"/a.txt", "<Mov POS_LEFT,5><Add x><TitleReturn><ImageVisible POS_LEFT>"}});
    ASSERT_TRUE(run.start(u"/a.txt"));
    // Mov has nowhere to store the 5 without a host, so the constant falls back to its built-in
    // text.
    EXPECT_EQ(run.recordsOf(0), Lines{"-60"});
    EXPECT_TRUE(run.host.calls.empty());
}

} // namespace
