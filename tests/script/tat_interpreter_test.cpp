// The interpreter over assembled code: instructions one by one, calls and frames, waits and
// jump requests frame by frame, and malformed code that must stop the machine cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"
#include "tests/script/tat_run.h"

namespace tat_interpreter_test {

using tat_test::call;
using tat_test::Event;
using tat_test::Machine;
using tat_test::SNAP;

// Short names for the expected frames below. Frames are compared as raw packed values, so a right
// number with a wrong type tag fails too.
constexpr TatValue T = TAT_TRUE_VALUE;
constexpr TatValue F = TAT_FALSE_VALUE;
constexpr TatValue N = TAT_NULL_VALUE;
constexpr TatValue I(std::int32_t v) {
    return tatInt(v);
}
// Takes the script index first and the function's index in that script second: FW(0, 1) is the
// second function of the first script loaded.
constexpr TatValue FW(std::uint32_t script, std::uint32_t index) {
    return tatReference(TAT_FUNCTION, script, index);
}

// The first of two lines an invalid call reports; the second names the value that was called.
constexpr char16_t INVALID_CALL[] = u"CALL命令 - 不正な関数呼び出しです\n";

struct InstructionCase {
    const char* name;
    // main's code before its closing snap; functions may follow after "---".
    std::string main;
    // The values in the running frame at the first snap, lowest first. Where main calls a function
    // that snaps, this is the function's frame and not main's.
    std::vector<TatValue> frame;
    std::vector<std::u16string> messages = {};
    std::string functions = "";
};

TEST(TatInterpreter, InstructionsChangeTheFrameAsTabled) {
    const std::string ar = ".array a \"s\" 7\n";
    // The arithmetic case runs 7 - 2 = 5, * 3 = 15, % 4 = 3; then 1 << 4 = 16, | 6 = 22, added to
    // the 3 gives 25; ^ 5 = 28, / 2 = 14, and & (-8 >> 1 = -4) leaves 12. POPN n removes n + 1
    // values. SWITCH counts from 0, so 1 takes the second label, while 2 and -1 run on into the
    // code after the table. EQ and NE are not opposites for int 0 and null: both give true.
    const std::vector<InstructionCase> cases = {
        {"POPN 0 removes one value", "PUSH_INT 1\nPUSH_INT 2\nPOPN 0\n", {I(1)}},
        {"POPN 1 removes two", "PUSH_INT 1\nPUSH_INT 2\nPUSH_INT 3\nPOPN 1\n", {I(1)}},
        {"DUP", "PUSH_INT 5\nDUP\n", {I(5), I(5)}},
        {"PUSH_INT 134217728 packs to 0", "PUSH_INT 134217728\n", {TAT_INT_ZERO}},
        {"constants",
         "PUSH_NULL\nPUSH_FALSE\nPUSH_TRUE\nPUSH_INT0\nPUSH_INT1\nPUSH_FIXED0\n"
         "PUSH_FIXED1\nPUSH_EMPTY_STRING\nPUSH_FIXED 6144\n",
         {N, F, T, I(0), I(1), TAT_FIXED_ZERO, TAT_FIXED_ONE, TAT_EMPTY_STRING, tatFixed(6144)}},
        {"LOAD_LOCAL and STORE_LOCAL",
         "PUSH_INT 1\nPUSH_INT 2\nLOAD_LOCAL 0\nSTORE_LOCAL 1\nLOAD_LOCAL 1\n",
         {I(1), I(1), I(1)}},
        {"EQ of int 0 and null", "PUSH_INT0\nPUSH_NULL\nEQ\n", {T}},
        {"NE of null and int 0 (incomparable)", "PUSH_NULL\nPUSH_INT0\nNE\n", {T}},
        {"GT GE LT LE",
         "PUSH_INT 3\nPUSH_INT 2\nGT\nPUSH_INT 2\nPUSH_INT 2\nGE\nPUSH_INT 1\nPUSH_INT 2\nLT\n"
         "PUSH_INT 3\nPUSH_INT 2\nLE\nPUSH_INT 2\nPUSH_INT 3\nGT\n",
         {T, T, T, F, F}},
        {"NOT and TO_BOOL: 0, 0.0 and \"\" are truthy",
         "PUSH_INT0\nNOT\nPUSH_FIXED0\nNOT\nPUSH_EMPTY_STRING\nNOT\nPUSH_NULL\nNOT\n"
         "PUSH_INT0\nTO_BOOL\nPUSH_FIXED0\nTO_BOOL\nPUSH_EMPTY_STRING\nTO_BOOL\nPUSH_FALSE\n"
         "TO_BOOL\n",
         {F, F, F, T, T, T, T, F}},
        {"arithmetic and bitwise",
         "PUSH_INT 7\nPUSH_INT 2\nSUB\nPUSH_INT 3\nMUL\nPUSH_INT 4\nMOD\nPUSH_INT 1\n"
         "PUSH_INT 4\nSHL\nPUSH_INT 6\nBOR\nADD\nPUSH_INT 5\nBXOR\nPUSH_INT 2\nDIV\n"
         "PUSH_INT -8\nPUSH_INT 1\nSHR\nBAND\n",
         {I(12)}},
        {"BNOT of 5", "PUSH_INT 5\nBNOT\n", {I(-6)}},
        {"INDEX puts the array's script index into a 255 element",
         ar + "PUSH_ARRAY a\nPUSH_INT0\nINDEX\nPUSH_ARRAY a\nPUSH_INT1\nINDEX\n",
         {tatReference(TAT_STRING, 0, 1), I(7)}},
        {"INDEX 1.0",
         ar + "PUSH_ARRAY a\nPUSH_FIXED1\nINDEX\n",
         {N},
         {u"配列インデックス指定が整数ではありません\n"}},
        {"INDEX -1 and the count",
         ar + "PUSH_ARRAY a\nPUSH_INT -1\nINDEX\nPUSH_ARRAY a\n"
              "PUSH_INT 2\nINDEX\n",
         {N, N}},
        {"INDEX of a non-array", "PUSH_INT 5\nPUSH_INT0\nINDEX\n", {N}},
        {"JT and JF pop whether or not they jump",
         "PUSH_INT 9\nPUSH_TRUE\nJT t1\nPUSH_INT 1\nt1: PUSH_FALSE\nJT t2\nPUSH_INT 2\n"
         "t2: PUSH_FALSE\nJF t3\nPUSH_INT 3\nt3: PUSH_INT0\nJF t4\nPUSH_INT 4\nt4:\n",
         {I(9), I(2), I(4)}},
        {"SWITCH 1 of 2 jumps",
         "PUSH_INT 1\nSWITCH a b\nPUSH_INT 0\na: PUSH_INT 10\nJMP end\nb: PUSH_INT 11\nend:\n",
         {I(11)}},
        {"SWITCH 2 of 2 continues after the table",
         "PUSH_INT 2\nSWITCH a b\nPUSH_INT 0\na: PUSH_INT 10\nJMP end\nb: PUSH_INT 11\nend:\n",
         {I(0), I(10)}},
        {"SWITCH -1 continues after the table",
         "PUSH_INT -1\nSWITCH a b\nPUSH_INT 0\na: PUSH_INT 10\nJMP end\nb: PUSH_INT 11\nend:\n",
         {I(0), I(10)}},
        {"ENTER 2, 1 with one argument",
         "PUSH_INT 5\nPUSH_FUNCTION f\nCALL 1 0\n",
         {I(5), N, N},
         {},
         ".function f 2 1\n" + SNAP + "RET\n"},
        {"ENTER 2, 1 with three arguments drops the third",
         "PUSH_INT 5\nPUSH_INT 6\nPUSH_INT 7\nPUSH_FUNCTION f\nCALL 3 0\n",
         {I(5), I(6), N},
         {},
         ".function f 2 1\n" + SNAP + "RET\n"},
        {"PUSH_SELF in main", "PUSH_SELF\n", {FW(0, 0)}},
        {"PUSH_SELF in a function",
         "PUSH_FUNCTION f\nCALL 0 0\n",
         {FW(0, 1)},
         {},
         ".function f 0 0\nPUSH_SELF\n" + SNAP + "RET\n"},
        {"LOAD_GLOBAL of a name without a slot", ".global \"\"\nLOAD_GLOBAL \"\"\n", {N}},
        {"STORE_GLOBAL then LOAD_GLOBAL", "PUSH_INT 4\nSTORE_GLOBAL g\nLOAD_GLOBAL g\n", {I(4)}},
    };
    for (const InstructionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Machine run;
        // The listing puts the functions after main's RET, so main cannot run into them, and main
        // is function 0, as the PUSH_SELF cases expect.
        ASSERT_TRUE(run.start(".function main 0 0\n" + c.main + SNAP + "RET\n" + c.functions));
        // A case that stopped early would leave no snap, and front() of an empty vector is
        // undefined, so the test has to end here.
        ASSERT_FALSE(run.snaps.empty());
        // The first snap counts, not the last: in the ENTER cases the function snaps first, and
        // main snaps again after the call has returned.
        EXPECT_EQ(run.snaps.front(), c.frame);
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_EQ(run.vm.state, TATVM_IDLE);
        EXPECT_EQ(run.vm.valueCount(), 0);
    }
}

TEST(TatInterpreter, PushStringPacksTheIndexWithTheRunningScript) {
    Machine run;
    // These two scripts take indexes 0 and 1, so the script started next has index 2 and its
    // references differ from those of the first script.
    run.load("RET\n", u"a.txt");
    run.load("RET\n", u"b.txt");
    ASSERT_TRUE(run.start(".function main 0 0\nPUSH_STRING \"a\"\nPUSH_STRING \"b\"\n"
                          "PUSH_STRING \"c\"\n" +
                          SNAP + "RET\n"));
    ASSERT_EQ(run.snaps.size(), 1u);
    ASSERT_EQ(run.snaps[0].size(), 3u);
    // "c" is string 3 of script 2: 3 << 8 | 2 is 0x302, and shifted by 4 with the string tag 9 it
    // is 0x3029.
    EXPECT_EQ(run.snaps[0][2], ((3u << 8 | 2u) << 4) | 9u);
}

// ---- calls ----

TEST(TatInterpreter, ANativeCallBuildsTheFrameOfTheExampleAndTakesItDown) {
    Machine run;
    ASSERT_TRUE(run.start(".function main 0 0\nPUSH_INT 100\nPUSH_INT 1\nPUSH_INT 2\n" +
                          call("args", 2, 0) + SNAP + "RET\n"));
    // With main's header of four words, 100 lies at 4, the native's own header takes 5 to 8 and
    // its arguments start at 9. They are moved up out of main's frame, which is why main is left
    // with 100 alone.
    EXPECT_EQ(run.argsBase, 9);
    EXPECT_EQ(run.argsValues, (std::vector<TatValue>{I(1), I(2)}));
    EXPECT_EQ(run.lastSnap(), std::vector<TatValue>{I(100)}) << "main holds only x";
}

// Few arguments move into the native's frame as one block, many (or near the stack's end) one
// by one; either way the native reads them in order and main keeps what lay below them.
TEST(TatInterpreter, ANativeReadsItsArgumentsInOrderHoweverManyThereAre) {
    struct Case {
        int locals;
        int argc;
    };
    // Counts on both sides of a small limit, and one frame so large that the native's base is four
    // words below the end of the stack: 8 + TAT_STACK_WORDS - 12.
    for (const Case c :
         {Case{0, 1}, Case{0, 8}, Case{0, 9}, Case{0, 20}, Case{TAT_STACK_WORDS - 12, 1}}) {
        SCOPED_TRACE(testing::Message() << c.locals << " locals, " << c.argc << " arguments");
        std::string pushes;
        std::vector<TatValue> expected;
        for (int i = 1; i <= c.argc; ++i) {
            pushes += "PUSH_INT " + std::to_string(i) + "\n";
            expected.push_back(I(i));
        }
        Machine run;
        // The locals come from main's second ENTER operand, so the stack can be filled almost to
        // its end without a long run of pushes.
        ASSERT_TRUE(run.start(".function main 0 " + std::to_string(c.locals) + "\n" + pushes +
                              call("args", c.argc, 0) + "PUSH_STRING \"back\"\n" + call("mark", 1) +
                              "RET\n"));
        // Two headers and main's locals, with no term for argc: the arguments have left main's
        // frame before the native's header is laid down.
        EXPECT_EQ(run.argsBase, 2 * TAT_FRAME_HEADER_WORDS + c.locals);
        EXPECT_EQ(run.argsValues, expected);
        EXPECT_EQ(run.events, (std::vector<Event>{{0, u"back"}}));
        EXPECT_TRUE(run.messages.empty());
    }
}

TEST(TatInterpreter, CallResultsAreKeptPaddedOrDropped) {
    struct Case {
        const char* name;
        std::string listing;
        std::vector<TatValue> frame;
    };
    // The second number given to call() is how many results the CALL wants, and the frame must
    // grow by exactly that many. Missing ones become null and surplus ones are cut from the top: f
    // returns 20 and 30, one is wanted, and 20 stays. In the second case the 8 shows that the
    // padding does not take values lying below the arguments.
    const std::vector<Case> cases = {
        {"a native pushing nothing yields null for one result",
         ".function main 0 0\n" + call("nothing", 0, 1) + SNAP + "RET\n",
         {N}},
        {"a native that emptied its frame gives nulls, nothing from below it",
         ".function main 0 0\nPUSH_INT 8\nPUSH_INT 1\nPUSH_INT 2\n" + call("empty", 2, 2) + SNAP +
             "RET\n",
         {I(8), N, N}},
        {"two returned values to a CALL asking for one keep the lower",
         ".function main 0 0\nPUSH_INT 1\nPUSH_INT 2\nPUSH_INT 3\n" + call("f", 3, 1) + SNAP +
             "RET\n.function f 3 0\nPUSH_INT 20\nPUSH_INT 30\nRET\n",
         {I(20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine run;
        ASSERT_TRUE(run.start(c.listing));
        EXPECT_EQ(run.lastSnap(), c.frame);
        EXPECT_TRUE(run.messages.empty());
    }
}

// Once a command's name is bound to a native, its PUSH_STRING, RESOLVE and CALL run as one
// step: each case runs twice, the long way and then in one step, and both leave the same frame.
// What the step does not cover goes the long way: too few values for the arguments report as
// the CALL, and the read history sees each call site's own offset.
TEST(TatInterpreter, ABoundNativesCallInOneStepLeavesWhatItsThreeInstructionsLeave) {
    struct Case {
        const char* name;
        // Has to remove what it leaves, since it is run twice in one main: POPN 2 takes off the 8
        // and the two nulls, so the second run starts from an empty frame as the first did.
        std::string once;
        std::vector<TatValue> frame;
    };
    const std::vector<Case> cases = {
        {"one result from nothing", call("nothing", 0, 1) + SNAP + "POP\n", {N}},
        {"two results from an emptied frame",
         "PUSH_INT 8\nPUSH_INT 1\nPUSH_INT 2\n" + call("empty", 2, 2) + SNAP + "POPN 2\n",
         {I(8), N, N}},
        {"no result above what lies below", "PUSH_INT 8\nPUSH_INT 1\n" + call("nothing", 1) + SNAP +
                                                "POP\n",
         {I(8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine run;
        ASSERT_TRUE(run.start(".function main 0 0\n" + c.once + c.once + "RET\n"));
        EXPECT_EQ(run.snaps, (std::vector<std::vector<TatValue>>{c.frame, c.frame}));
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(run.vm.state, TATVM_IDLE);
    }

    Machine example;
    ASSERT_TRUE(example.start(".function main 0 0\nPUSH_INT 100\nPUSH_INT 1\nPUSH_INT 2\n" +
                              call("args", 2) + "PUSH_INT 3\nPUSH_INT 4\n" + call("args", 2) +
                              SNAP + "RET\n"));
    // The second call finds the same base as a single call would, so the first left nothing behind
    // on the stack.
    EXPECT_EQ(example.argsBase, 9);
    EXPECT_EQ(example.argsValues, (std::vector<TatValue>{I(3), I(4)}));
    EXPECT_EQ(example.lastSnap(), std::vector<TatValue>{I(100)});

    // The second PUSH_STRING at 18, its RESOLVE at 23 and CALL 3 at 24 with nothing below.
    Machine few;
    ASSERT_TRUE(few.start(".function main 0 0\n" + call("nothing") +
                          "PUSH_STRING \"nothing\"\nRESOLVE\nCALL 3 0\nRET\n"));
    // 0x18 is 24, the offset of the CALL (opcode 0x2C), and not 18, where the PUSH_STRING begins
    // that a joined step would start from.
    EXPECT_EQ(few.messages.back(),
              u"TatVM::interpret() - エラー：t.txt のオフセット 0x000018 の命令<0x2C>が不正です\n");
    EXPECT_EQ(few.vm.state, TATVM_IDLE);

    // Three calls of "seen", their CALL operands at 16, 25 and 34; 34 was read before.
    TatReadHistory history;
    // The record lists the offsets known for this script, and a bit in the read set stands for a
    // position in that list: bit 1 is offset 34. Offset 16 is not listed at all.
    history.records.push_back({u"t.txt", {25, 34}});
    history.readSets.resize(1);
    history.readSets[0].set(1);
    Machine read;
    // The function captures nothing and reaches the test's event list through Machine::current.
    read.vm.registerNative(u"seen", [](TatVM& vm) -> std::int32_t {
        Machine::current->events.push_back(
            {Machine::current->frame, vm.alreadyRead() ? u"read" : u"new"});
        return 0;
    });
    // The machine is handed a pointer, so the history is declared before it and is destroyed after
    // it.
    read.vm.setReadHistory(&history);
    ASSERT_TRUE(read.start(".function main 0 0\n" + call("seen") + call("seen") + call("seen") +
                           "RET\n"));
    // 16 has no entry and 25 has one whose bit is not set, so both are new; 34 is read.
    EXPECT_EQ(read.events, (std::vector<Event>{{0, u"new"}, {0, u"new"}, {0, u"read"}}));
    // Passing 25 has set its bit 0, so a later run would find that call read.
    EXPECT_TRUE(history.readSets[0].test(0));
}

TEST(TatInterpreter, AnInvalidCallReportsBothLinesAndLeavesItsResults) {
    Machine run;
    ASSERT_TRUE(run.start(".function main 0 0\nPUSH_INT 1\nPUSH_INT 2\nPUSH_NULL\nCALL 2 1\n" +
                          SNAP + "RET\n"));
    // The callee is the top value, here null, above the arguments 1 and 2. A refused call still
    // takes all three off and leaves the one null it was asked for, so the code after it finds the
    // frame it expects.
    EXPECT_EQ(run.messages, (std::vector<std::u16string>{INVALID_CALL, u"呼び出し対象：null\n"}));
    EXPECT_EQ(run.lastSnap(), std::vector<TatValue>{N});
}

TEST(TatInterpreter, AnUnboundNameResolvesToNullAndItsCallIsInvalid) {
    Machine run;
    ASSERT_TRUE(run.start(".function main 0 0\n" + call("Foo") + SNAP + "RET\n"));
    // RESOLVE reports the name and leaves null in its place; the CALL then meets that null and
    // adds its own two lines. The script runs on to the snap.
    EXPECT_EQ(run.messages, (std::vector<std::u16string>{
                                u"未定義の識別子です。変数名でも関数名でもありません：Foo\n",
                                INVALID_CALL, u"呼び出し対象：null\n"}));
    EXPECT_EQ(run.lastSnap(), std::vector<TatValue>{});
}

TEST(TatInterpreter, ResolveFollowsEveryChangeOfTheNameTable) {
    Machine run;
    // The loop runs the same RESOLVE once in a frame, and the suspend at its end gives the test a
    // point to change the name table before the next turn.
    const std::string listing =
        ".function main 0 0\nlo: " + call("late", 0, 0) + call("suspend") + "JMP lo\n";
    ASSERT_TRUE(run.start(listing));
    EXPECT_EQ(run.messages.size(), 3u) << "unbound the first time";
    run.messages.clear();
    run.vm.registerNative(u"late", [](TatVM&) -> std::int32_t {
        Machine::current->events.push_back({Machine::current->frame, u"late"});
        return 0;
    });
    // resume() does not run any code by itself; the script goes on in the step that follows.
    run.vm.resume();
    run.step();
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.events, (std::vector<Event>{{1, u"late"}}));

    // A script function of the same name takes the binding over at the next call.
    run.load(".function main 0 0\nRET\n.function late 0 0\nPUSH_STRING \"from b\"\n" +
                 call("mark", 1) + "RET\n",
             u"b.txt");
    // Loading b.txt was enough to rebind the name, since b.txt is not started: its main does not
    // run, but its function does.
    run.vm.resume();
    run.step();
    EXPECT_EQ(run.events, (std::vector<Event>{{1, u"late"}, {2, u"from b"}}));
}

TEST(TatInterpreter, ACallIntoAnotherScriptReturnsToTheCallersNextInstruction) {
    Machine run;
    run.load(".function main 0 0\nRET\n.function g 0 0\nPUSH_INT 7\nRET\n", u"b.txt");
    // Loaded second, so caller and callee have different script indexes. Returning with the wrong
    // script current would look for the next instruction in b.txt and miss the snap.
    const std::int32_t a = run.load(".function main 0 0\n" + call("g", 0, 1) + SNAP + "RET\n");
    ASSERT_TRUE(run.vm.startScript(a));
    EXPECT_EQ(run.lastSnap(), std::vector<TatValue>{I(7)});
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
}

// ---- waits and control ----

TEST(TatInterpreter, AWaitOfThreeFramesRunsOnInTheThirdFrameAndEndsTheIconInTheSecond) {
    Machine run;
    ASSERT_TRUE(run.start(".function main 0 0\n" + call("wait3") + "PUSH_STRING \"b\"\n" +
                          call("mark", 1) + "RET\n"));
    // start() already runs frame 0, so these are frames 1 to 4. The fourth comes after the
    // script's end and must add no event.
    for (int i = 0; i < 4; ++i)
        run.step();
    EXPECT_EQ(run.events, (std::vector<Event>{{3, u"b"}}));
    // The icon ends one frame before the script goes on: in frame 2, with the mark in frame 3.
    EXPECT_EQ(run.waitIconEnds, std::vector<std::int32_t>{2});
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
}

TEST(TatInterpreter, ClearWaitRunsTheNextFrameWithoutEndingTheIcon) {
    Machine run;
    ASSERT_TRUE(run.start(".function main 0 0\n" + call("wait3") + "PUSH_STRING \"b\"\n" +
                          call("mark", 1) + "RET\n"));
    // The wait is dropped before frame 1 runs, so the mark comes in that frame instead of the
    // third, and no end of the icon is reported.
    run.vm.clearWait();
    run.step();
    EXPECT_EQ(run.events, (std::vector<Event>{{1, u"b"}}));
    EXPECT_TRUE(run.waitIconEnds.empty());
}

TEST(TatInterpreter, ASuspendedScriptRunsOnOnlyInTheFrameAfterItsResume) {
    Machine run;
    ASSERT_TRUE(run.start(".function main 0 0\n" + call("suspend") + "PUSH_STRING \"b\"\n" +
                          call("mark", 1) + "RET\n"));
    EXPECT_EQ(run.vm.state, TATVM_WAITING);
    // Frames 1 and 2 pass with nothing run: unlike a wait of some frames, a suspend does not run
    // out.
    run.step();
    run.step();
    EXPECT_TRUE(run.events.empty());
    run.vm.resume();
    run.step();
    EXPECT_EQ(run.events, (std::vector<Event>{{3, u"b"}}));
}

TEST(TatInterpreter, ALabelRequestContinuesAtTheLabelOrAfterTheCall) {
    struct Case {
        const char* label;
        std::vector<std::u16string> marks;
    };
    // L exists, so the jump skips the "after" mark. M does not, so the script goes on after the
    // call, marks "after" and then simply runs into the code at L.
    for (const Case& c : {Case{"L", {u"at L"}}, Case{"M", {u"after", u"at L"}}}) {
        SCOPED_TRACE(c.label);
        Machine run;
        ASSERT_TRUE(run.start(".function main 0 0\n" + call("choose") + "PUSH_STRING \"" + c.label +
                              "\"\n" + call("jump", 1) + "PUSH_STRING \"after\"\n" +
                              call("mark", 1) + ".label L\nPUSH_STRING \"at L\"\n" +
                              call("mark", 1) + "RET\n"));
        std::vector<std::u16string> marks;
        for (const Event& e : run.events) {
            marks.push_back(e.text);
            EXPECT_EQ(e.frame, 0) << "in the same frame";
        }
        EXPECT_EQ(marks, c.marks);
        // The choices are cleared in both cases, also where the label was not found.
        EXPECT_TRUE(run.vm.choices().empty());
        EXPECT_EQ(run.vm.jumpRequest(), JUMP_NONE);
        EXPECT_EQ(run.vm.state, TATVM_IDLE) << "RET from main";
    }
}

TEST(TatInterpreter, StartScriptResetsARunningMachineAndRefusesUnknownIds) {
    Machine run;
    ASSERT_TRUE(
        run.start(".function main 0 0\nPUSH_INT 1\nPUSH_INT 2\n" + call("suspend") + "RET\n"));
    EXPECT_EQ(run.vm.valueCount(), 2);
    // The new script suspends at once, so the machine can be looked at while it is still inside
    // its main.
    const std::int32_t b = run.load(".function main 0 0\n" + call("suspend") + "RET\n");
    ASSERT_TRUE(run.vm.startScript(b));
    EXPECT_EQ(run.vm.valueCount(), 0) << "the old frames are gone";
    // The base is one header above the bottom, so there is a single frame: the new one does not
    // lie on top of the old.
    EXPECT_EQ(run.vm.stack()->base, TAT_FRAME_HEADER_WORDS);
    // Two scripts are loaded, with ids 0 and 1, so 7 lies past the table and -1 before it.
    EXPECT_FALSE(run.vm.startScript(7));
    EXPECT_FALSE(run.vm.startScript(-1));
}

TEST(TatInterpreter, AScriptJumpRequestStopsTheMachineAtTheNextFrame) {
    Machine run;
    ASSERT_TRUE(run.start(".function main 0 0\n" + call("scriptjump") + "PUSH_STRING \"b\"\n" +
                          call("mark", 1) + "RET\n"));
    EXPECT_TRUE(run.events.empty()) << "stops before the next instruction";
    EXPECT_EQ(run.vm.jumpRequest(), JUMP_SCRIPT);
    // Read before the step on purpose: the next frame stops the machine and sets the request back
    // to JUMP_NONE. In this test other.txt is not loaded or started by the request.
    EXPECT_EQ(run.vm.jumpPath(), u"other.txt");
    run.step();
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
    EXPECT_EQ(run.vm.valueCount(), 0);
    EXPECT_EQ(run.vm.jumpRequest(), JUMP_NONE);
    EXPECT_TRUE(run.events.empty());
}

// ---- malformed code ----

TEST(TatInterpreter, MalformedCodeReportsAndStopsTheMachine) {
    struct Case {
        const char* name;
        std::string listing;
        const char16_t* message;
    };
    // ENTER takes nine bytes, so the first instruction of main is at 0x09, and a one-byte
    // instruction before the bad one makes it 0x0A. The SWITCH case claims five entries where the
    // code ends. The last case is an endless loop, but its pushes fill the stack before anything
    // else stops it. The message names the instruction that failed, not the one after it.
    const std::vector<Case> cases = {
        {"main without RET", ".function main 0 0\nNOP\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x00000A はコードの外です\n"},
        {"PUSH_STRING beyond the strings", ".function main 0 0\nPUSH_STRING 9\nRET\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x000009 の命令<0x0E>が不正です\n"},
        {"LOAD_LOCAL beyond the frame", ".function main 0 1\nLOAD_LOCAL 1\nRET\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x000009 の命令<0x13>が不正です\n"},
        {"a jump outside the code", ".function main 0 0\nJMP 1000\nRET\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x000009 の命令<0x2F>が不正です\n"},
        {"a jump before the code", ".function main 0 0\nJF -100\nRET\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x000009 の命令<0x31>が不正です\n"},
        {"a SWITCH table past the code", ".function main 0 0\nPUSH_INT0\n.byte 0x32 0 5\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x00000A の命令<0x32>が不正です\n"},
        {"ADD in an empty frame", ".function main 0 0\nADD\nRET\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x000009 の命令<0x17>が不正です\n"},
        {"CALL 3 with one value", ".function main 0 0\nPUSH_NULL\nCALL 3 0\nRET\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x00000A の命令<0x2C>が不正です\n"},
        {"a PUSH_INT cut short", ".function main 0 0\n.byte 0x0C 0 0\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x000009 の命令<0x0C>が不正です\n"},
        {"ENTER with negative slots", "ENTER -1 0\nRET\n",
         u"TatVM::interpret() - エラー：t.txt のオフセット 0x000000 の命令<0x2E>が不正です\n"},
        {"300 pushes", ".function main 0 0\nlo: PUSH_INT1\nJMP lo\n",
         u"TatVM::push() - エラー：値スタックがあふれました\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine run;
        // Starting succeeds even for malformed code: the fault is met while the first frame runs,
        // and it shows in the messages and the state.
        ASSERT_TRUE(run.start(c.listing));
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.back(), c.message);
        EXPECT_EQ(run.vm.state, TATVM_IDLE);
        EXPECT_EQ(run.vm.valueCount(), 0);
        // The fault flag must not outlast the stop, or it would still be set when the next script
        // starts.
        EXPECT_FALSE(run.vm.stackFault());
        run.step();
        EXPECT_EQ(run.vm.state, TATVM_IDLE);
    }
}

TEST(TatInterpreter, ANativeWhosePushesAreRefusedReturnsAndThenTheMachineStops) {
    Machine run;
    run.vm.registerNative(u"flood", [](TatVM& vm) -> std::int32_t {
        // Ten more than the whole stack, so some pushes are refused however much the frames below
        // already take up.
        for (std::int32_t i = 0; i < TAT_STACK_WORDS + 10; ++i)
            vm.push(tatInt(i));
        // Recorded after the loop, so it shows that a refused push returns to the native instead
        // of breaking it off.
        Machine::current->events.push_back({Machine::current->frame, u"flood returned"});
        return 0;
    });
    ASSERT_TRUE(run.start(".function main 0 0\n" + call("flood") + "PUSH_STRING \"b\"\n" +
                          call("mark", 1) + "RET\n"));
    // There is no "b": the fault is looked at once the native has returned, before the script's
    // next instruction.
    EXPECT_EQ(run.events, (std::vector<Event>{{0, u"flood returned"}}));
    EXPECT_EQ(run.messages.back(), u"TatVM::push() - エラー：値スタックがあふれました\n");
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
    EXPECT_EQ(run.vm.valueCount(), 0);
    EXPECT_FALSE(run.vm.stackFault());
}

TEST(TatInterpreter, ALoopWithoutAWaitSpendsItsBudgetAndStops) {
    Machine run;
    // Has to come before start(), which already runs the first frame and with it the endless loop.
    run.vm.setInstructionBudget(10000);
    ASSERT_TRUE(run.start(".function main 0 0\nlo: JMP lo\n"));
    // 0x09 is the JMP itself: ENTER uses one instruction of the budget, the JMP the other 9999,
    // and the report names the one that would have come next.
    EXPECT_EQ(run.messages.back(),
              u"TatVM::interpret() - エラー：t.txt のオフセット 0x000009 で命令数の上限 10000 "
              u"を超えました\n");
    EXPECT_EQ(run.vm.state, TATVM_IDLE);
    EXPECT_EQ(run.vm.valueCount(), 0);
}

// A story command's name, its RESOLVE and its CALL may run as one step once the name is bound,
// and its arguments' PUSH_STRINGs without the table, but the budget still counts each
// instruction: a budget that ends between them stops at the next one.
TEST(TatInterpreter, TheBudgetCountsANamesResolveApart) {
    struct Case {
        std::uint32_t budget;
        const char16_t* offset;
        // How often "mark" has run. A budget of 1 + 5 + 3 = 9 is spent by ENTER, the first turn's
        // five and three of the second, so it stops at the CALL (20, or 0x14) with one mark; one
        // more lets the CALL run and stops at the JMP with two.
        std::size_t marks;
    };
    // main's code at 6: ENTER, then each turn PUSH_STRING "x" (at 9), PUSH_STRING "mark" (at
    // 14), RESOLVE (at 19), CALL 1 0 (at 20) and JMP (at 23); from the second turn on "mark" is
    // bound, and its PUSH_STRING, RESOLVE and CALL may run as one step, still counted as three.
    for (const Case c : {Case{1 + 1, u"0x00000E", 0}, Case{1 + 2, u"0x000013", 0},
                         Case{1 + 5 + 1, u"0x00000E", 1}, Case{1 + 5 + 2, u"0x000013", 1},
                         Case{1 + 5 + 3, u"0x000014", 1}, Case{1 + 5 + 4, u"0x000017", 2},
                         Case{1 + 5 + 5, u"0x000009", 2}}) {
        SCOPED_TRACE(c.budget);
        Machine run;
        run.vm.setInstructionBudget(c.budget);
        ASSERT_TRUE(run.start(".function main 0 0\nlo: PUSH_STRING \"x\"\n" + call("mark", 1) +
                              "JMP lo\n"));
        // The offset is the part that tells a joined step from three counted instructions; a step
        // counted as one would stop elsewhere in the loop.
        EXPECT_EQ(run.messages.back(), u"TatVM::interpret() - エラー：t.txt のオフセット " +
                                           std::u16string(c.offset) + u" で命令数の上限 " +
                                           utf8ToUtf16(std::to_string(c.budget)) +
                                           u" を超えました\n");
        EXPECT_EQ(run.events.size(), c.marks);
        EXPECT_EQ(run.vm.state, TATVM_IDLE);
    }
}

TEST(TatInterpreter, UndefinedOpcodesReportAndReturn) {
    for (const int opcode : {18, 28, 52, 255}) {
        SCOPED_TRACE(opcode);
        Machine run;
        // The call after the bad byte is a trap: it would add an event if f went on. An undefined
        // opcode acts as a RET, so main takes its snap and f's remaining code is not run.
        ASSERT_TRUE(run.start(".function main 0 0\n" + call("f") + SNAP + "RET\n" +
                              ".function f 0 0\n.byte " + std::to_string(opcode) + "\n" +
                              call("mark") + "RET\n"));
        EXPECT_EQ(run.messages.front(),
                  formatTatString(u"未定義の命令コード<0x%02X>を通過しました\n", opcode));
        EXPECT_EQ(run.snaps.size(), 1u) << "returned into main";
        EXPECT_TRUE(run.events.empty());

        Machine inMain;
        ASSERT_TRUE(inMain.start(".function main 0 0\n.byte " + std::to_string(opcode) + "\n" +
                                 call("mark") + "RET\n"));
        // The same return taken from main has no caller to go back to, so the machine ends idle as
        // it does after a plain RET.
        EXPECT_EQ(inMain.vm.state, TATVM_IDLE);
        EXPECT_TRUE(inMain.events.empty());
    }
}

} // namespace tat_interpreter_test
