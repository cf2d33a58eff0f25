// What the compiler emits, judged on the machine and against references: folding against the
// unfolded code of the same items, the message-joining loop against the nested form of the
// rules, deep ruby chains on a small stack, and compiled scripts run to their end or to the
// stack guard.
#include <gtest/gtest.h>

#include <pthread.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/script/tat_compiler.h"
#include "game/script/tat_parser.h"
#include "game/script/tat_tokens.h"
#include "tests/script/tat_compile.h"
#include "tests/script/tat_run.h"

namespace {

using tat_test::Compiled;
using tat_test::compileHeld;
using tat_test::HeldSources;

// The short makers from here on build the items of the fold table, so that a row reads like the
// expression in postfix order.
TatConstant integer(std::int32_t v) {
    return TatConstant::integer(v);
}
TatConstant real(double v) {
    return TatConstant::real(v);
}
TatConstant text(std::u16string t) {
    return TatConstant::string(std::move(t));
}
// Same text as a string item but of the name kind, so the folder must leave it alone: its value is
// not known before the run.
TatConstant name(std::u16string t) {
    return TatConstant::string(std::move(t), ITEM_NAME);
}
// The token picks the folding rule. The spelling is what a diagnostic quotes, as the row for "="
// shows.
TatConstant binary(std::int32_t token, std::u16string spelling) {
    return TatConstant::operatorItem(ITEM_BINARY, token, std::move(spelling));
}
TatConstant unary(std::int32_t token, std::u16string spelling) {
    return TatConstant::operatorItem(ITEM_UNARY, token, std::move(spelling));
}
// For items that carry no value, such as null, true, false and the jumps of "and" and "or".
TatConstant of(std::int32_t kind) {
    return TatConstant::of(kind);
}

constexpr std::int32_t INT_MIN32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t INT_MAX32 = std::numeric_limits<std::int32_t>::max();

// A context ready for main's code, with constant array 0 of {10, 20, 30}.
struct Bench {
    // The context writes into the caller's buffer, so that buffer must outlive the bench.
    explicit Bench(TatDataBuffer& code) {
        context.start(code);
        context.constantArrays.push_back({integer(10), integer(20), integer(30)});
        TatParser::beginFunction(context, *context.functionAt(context.addFunction(u"")));
    }
    TatEncodeContext context;
};

// Runs the folder alone, without emitting a statement. The loop ends because each call takes items
// off the front list; a rule that took none would hang the test here.
std::vector<TatConstant> folded(const std::vector<TatConstant>& items) {
    TatDataBuffer code;
    Bench bench(code);
    TatItemList parsed(items.begin(), items.end());
    TatItemList output;
    while (!parsed.empty())
        TatParser::foldItem(bench.context, parsed, output);
    return {output.begin(), output.end()};
}

// The items as the argument of args, folded or not, run on a machine: the word args saw.
std::vector<TatValue> runAsArgument(const std::vector<TatConstant>& items, bool fold) {
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = u"fold.txt";
    {
        // The bench writes straight into the record's code, and the block ends it before the
        // record is moved into the machine.
        Bench bench(record->code);
        TatItemList parsed(items.begin(), items.end());
        // Makes args known to the context in advance. The items are in postfix order: first the
        // argument's, then the name, then the call with its count of 1.
        bench.context.addForwardName(u"args");
        parsed.push_back(name(u"args"));
        parsed.push_back(TatConstant::integer(1, ITEM_CALL));
        TatParser::emitStatement(bench.context, parsed, fold);
        // The script has to be finished before the image is written, as the image is made from the
        // context's final state.
        TatParser::finishScript(bench.context);
        EXPECT_TRUE(
            writeTatImage(*record, bench.context, u"fold.txt", tat_test::fixedCompileTime()));
    }
    tat_test::Machine machine;
    const std::int32_t id = machine.vm.registerScript(std::move(record));
    EXPECT_TRUE(machine.vm.startScript(id));
    // One step must be enough to reach the end; the idle check catches a script that stopped to
    // wait or still runs.
    machine.step();
    EXPECT_EQ(machine.vm.state, TATVM_IDLE);
    return machine.argsValues;
}

// A row gives the items before and after folding. Rows with run set to false are compared as items
// alone, for example those that use the undefined name x or divide by zero.
struct FoldRow {
    const char* name;
    std::vector<TatConstant> items;
    std::vector<TatConstant> expected;
    // Printed diagnostics (the bench has no source: no path, line 1).
    std::string printed = {};
    // Whether the folded and the unfolded code are run and compared.
    bool run = true;
};

// The machine holds 2^27 as 0, which explains the wrapped results: INT32_MAX has its low 27 bits
// all set, so adding 1 gives 0, and 100000 * 100000 = 10000000000 = 74 * 2^27 + 67888128. Division
// cuts toward zero, so -7 / 2 is -3 and -7 % 2 is -1. The shift count wraps at 32, so 1 << 33 is 1
// << 1 = 2. An item list that may not fold must come back unchanged.
TEST(TatFold, OperatorsOverConstantsFoldAsTheMachineComputes) {
    const TatConstant plus = binary(TOKEN_PLUS, u"+");
    const TatConstant slash = binary(TOKEN_SLASH, u"/");
    const TatConstant percent = binary(TOKEN_PERCENT, u"%");
    const TatConstant index = binary(TOKEN_LBRACKET, u"[");
    const TatConstant array0 = TatConstant::integer(0, ITEM_ARRAY);
    // "and" and "or" yield one of their operands, while && and || yield true or false: 0 and "x"
    // gives "x", but 0 && null gives false. The jump item between the operands is what skips the
    // right side at run time, and it must vanish with the operator when the expression folds. In
    // 6&3|8^1 the operators apply as they come: 2, then 10, then 11.
    const std::vector<FoldRow> rows = {
        {"2+3", {integer(2), integer(3), plus}, {integer(5)}},
        // The machine's integers keep 28 bits and the sign; the folder computes on them as it
        // does, so a fold past that range wraps where the run wraps.
        {"INT32_MAX+1 wraps as the machine's add does",
         {integer(INT_MAX32), integer(1), plus},
         {integer(0)}},
        {"100000*100000 keeps the machine's bits",
         {integer(100000), integer(100000), binary(TOKEN_STAR, u"*")},
         {integer(67888128)}},
        {"-INT32_MIN", {integer(INT_MIN32), unary(TOKEN_MINUS, u"-")}, {integer(0)}},
        {"-7/2", {integer(-7), integer(2), slash}, {integer(-3)}},
        {"-7%2", {integer(-7), integer(2), percent}, {integer(-1)}},
        {"-7.5%2", {real(-7.5), integer(2), percent}, {real(-1.5)}},
        {"1.5*2", {real(1.5), integer(2), binary(TOKEN_STAR, u"*")}, {real(3.0)}},
        {"1<<33", {integer(1), integer(33), binary(TOKEN_SHL, u"<<")}, {integer(2)}},
        {"-8>>1", {integer(-8), integer(1), binary(TOKEN_SHR, u">>")}, {integer(-4)}},
        {"6&3|8^1",
         {integer(6), integer(3), binary(TOKEN_AMP, u"&"), integer(8), binary(TOKEN_BAR, u"|"),
          integer(1), binary(TOKEN_CARET, u"^")},
         {integer(11)}},
        {"!0 is false: the machine's 0 is true",
         {integer(0), unary(TOKEN_EXCL, u"!")},
         {of(ITEM_FALSE)}},
        {"not null", {of(ITEM_NULL), unary(TOKEN_NOT, u"not")}, {of(ITEM_TRUE)}},
        {"+x drops the plus", {name(u"x"), unary(TOKEN_PLUS, u"+")}, {name(u"x")}, {}, false},
        // Unfolded, a unary minus runs as the operand times -1.
        {"-5", {integer(5), unary(TOKEN_MINUS, u"-")}, {integer(-5)}},
        {"-2.5", {real(2.5), unary(TOKEN_MINUS, u"-")}, {real(-2.5)}},
        {"-\"s\" is 0 minus the string",
         {text(u"s"), unary(TOKEN_MINUS, u"-")},
         {integer(0), text(u"s"), TatConstant::makeSubtract()}},
        {"array[2]", {array0, integer(2), index}, {integer(30)}},
        {"array[3] is outside",
         {array0, integer(3), index},
         {array0, integer(3), index},
         tat_test::errorLine("", 1, 3) + "\n"},
        // Only null and false are false, on the machine and in the folder: 0 and "x" gives "x",
        // not 0.
        {"0 and \"x\" gives \"x\": 0 is true",
         {integer(0), of(ITEM_JUMP_FALSE), text(u"x"), binary(TOKEN_AND, u"and")},
         {text(u"x")}},
        {"false and \"x\"",
         {of(ITEM_FALSE), of(ITEM_JUMP_FALSE), text(u"x"), binary(TOKEN_AND, u"and")},
         {of(ITEM_FALSE)}},
        {"1 or \"x\"",
         {integer(1), of(ITEM_JUMP_TRUE), text(u"x"), binary(TOKEN_OR, u"or")},
         {integer(1)}},
        {"null or 2",
         {of(ITEM_NULL), of(ITEM_JUMP_TRUE), integer(2), binary(TOKEN_OR, u"or")},
         {integer(2)}},
        {"0 && null",
         {integer(0), of(ITEM_JUMP_FALSE), of(ITEM_NULL), binary(TOKEN_ANDAND, u"&&")},
         {of(ITEM_FALSE)}},
        {"null || 0",
         {of(ITEM_NULL), of(ITEM_JUMP_TRUE), integer(0), binary(TOKEN_OROR, u"||")},
         {of(ITEM_TRUE)}},
        {"1<2 is left to run time",
         {integer(1), integer(2), binary(TOKEN_LT, u"<")},
         {integer(1), integer(2), binary(TOKEN_LT, u"<")},
         {},
         false},
        {"x/0", {name(u"x"), integer(0), slash}, {name(u"x"), integer(0), slash}, {}, false},
        {"7/0", {integer(7), integer(0), slash}, {integer(7), integer(0), slash}, {}, false},
        {"7%0", {integer(7), integer(0), percent}, {integer(7), integer(0), percent}, {}, false},
        {"7/2^27: a divisor the machine holds as 0",
         {integer(7), integer(1 << 27), slash},
         {integer(7), integer(1 << 27), slash}},
        {"INT32_MIN/-1",
         {integer(INT_MIN32), integer(-1), slash},
         {integer(INT_MIN32), integer(-1), slash},
         {},
         false},
        {"INT32_MIN%-1",
         {integer(INT_MIN32), integer(-1), percent},
         {integer(INT_MIN32), integer(-1), percent},
         {},
         false},
        {"1.0/0.0", {real(1.0), real(0.0), slash}, {real(1.0), real(0.0), slash}, {}, false},
        {"1.0%0.0", {real(1.0), real(0.0), percent}, {real(1.0), real(0.0), percent}, {}, false},
        {"an operator without a rule",
         {integer(1), integer(2), binary(TOKEN_ASSIGN, u"=")},
         {integer(1), integer(2), binary(TOKEN_ASSIGN, u"=")},
         tat_test::errorLine("", 1, 66, u"=") + "\n",
         false},
        {"~1 has no folding rule",
         {integer(1), unary(TOKEN_TILDE, u"~")},
         {integer(1), unary(TOKEN_TILDE, u"~")},
         tat_test::errorLine("", 1, 66, u"~") + "\n",
         false},
    };
    for (const FoldRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Must exist before the folding, as it collects the printed diagnostics. A new one for
        // each row keeps the messages of one row out of the next.
        HeldSources held;
        EXPECT_EQ(folded(row.items), row.expected);
        // Checked before the two runs below, because the folded run goes through the folder again.
        EXPECT_EQ(held.printed, row.printed);
        if (!row.run)
            continue;
        const std::vector<TatValue> fold = runAsArgument(row.items, true);
        const std::vector<TatValue> plain = runAsArgument(row.items, false);
        // Without this check, two runs that never reached args would give two empty lists and
        // count as equal.
        ASSERT_EQ(fold.size(), 1u);
        EXPECT_EQ(fold, plain);
    }
}

// ---- message joining ----

// The joining rules in their nested form, step by step: the reference for the loop.
struct NestedJoin {
    // Returns false with nothing consumed if the current token is not text. Otherwise it joins all
    // text that follows, ruby tags included, and leaves the joined text as the current token,
    // which is what the callers read.
    static bool merge(TatEncodeContext& context) {
        TatLexer& lexer = *context.lexer;
        if (lexer.tokenKind != TOKEN_TEXT)
            return false;
        std::u16string joined = lexer.tokenText();
        for (;;) {
            lexer.next(true);
            if (lexer.tokenKind == TOKEN_TEXT) {
                joined += lexer.tokenText();
                continue;
            }
            if (lexer.tokenKind == TOKEN_TAG_OPEN) {
                lexer.next(true);
                // After a ruby tag the text to add has been pushed back, so going round again
                // reads it as the next text token.
                if (expand(context))
                    continue;
                // Another command ends the message. Its two tokens go back in reverse order, the
                // name first and "<" last, so that they are read again as they stood.
                lexer.pushBack(lexer.tokenText(), lexer.tokenKind);
                lexer.pushBack(u"<", TOKEN_TAG_OPEN);
            }
            break;
        }
        // The joined text goes on top of what was pushed back and is read at once, so the rest of
        // the source follows it.
        lexer.pushBack(joined, TOKEN_TEXT);
        lexer.next(true);
        return true;
    }
    // Expects the word after "<" as the current token. On false that token is untouched, and the
    // caller can still push it back or compile it as a command.
    static bool expand(TatEncodeContext& context) {
        TatLexer& lexer = *context.lexer;
        if (lexer.tokenText() != u"WinRubi")
            return false;
        std::u16string ruby;
        lexer.next(true);
        // Just the first word counts: <WinRubi v,u> adds "v", and the loop below skips the rest up
        // to ">". The end of the source ends that loop too, so an unclosed tag cannot run on for
        // ever.
        if (lexer.tokenKind == TOKEN_WORD)
            ruby = lexer.tokenText();
        do
            lexer.next(true);
        while (lexer.tokenKind != TOKEN_TAG_CLOSE && lexer.tokenKind != TOKEN_EOF);
        lexer.next(true);
        if (lexer.tokenKind == TOKEN_TEXT) {
            // The text after the tag is joined first, with any tags it contains, and the ruby is
            // then put in front. For ab<WinRubi w>ab the inner call gives "ab", the ruby becomes
            // "wab", and the outer loop makes "abwab". Each further tag goes one call deeper,
            // which is fine for the short sources here but not for a long chain.
            merge(context);
            ruby += lexer.tokenText();
        } else {
            lexer.pushBack(lexer.tokenText(), lexer.tokenKind);
        }
        lexer.pushBack(ruby, TOKEN_TEXT);
        return true;
    }
};

using JoinFunction = bool (*)(TatEncodeContext&);

// The texts that GuideMess would get, with the statements in between compiled as usual.
std::vector<std::u16string> messageTexts(HeldSources& held, const std::string& source,
                                         JoinFunction merge, JoinFunction expand) {
    // Drives the lexer by hand instead of calling the whole compiler, so that the two joining
    // functions can be passed in and everything else stays the same for both.
    held.put(u"m.txt", source);
    resetTatErrorCount();
    TatDataBuffer code;
    TatEncodeContext context;
    context.start(code);
    EXPECT_TRUE(context.openSource(u"m.txt"));
    context.lexer->installTatKeywords();
    context.lexer->installTatCommandNames();
    TatParser::beginFunction(context, *context.functionAt(context.addFunction(u"")));
    TatLexer& lexer = *context.lexer;
    std::vector<std::u16string> texts;
    try {
        lexer.next(true);
        while (lexer.tokenKind != TOKEN_EOF) {
            if (lexer.tokenKind == TOKEN_TEXT) {
                // Merging leaves the joined text current, so it is stored first and stepped over
                // after that.
                merge(context);
                texts.push_back(lexer.tokenText());
                lexer.next(true);
            } else if (lexer.tokenKind == TOKEN_COMMAND && expand(context)) {
                // A message may start with a ruby tag. Expansion has pushed its text back, and
                // this step makes it current, so the next round takes it as message text. For any
                // other command the expansion returns false and the statement is compiled.
                lexer.next(true);
            } else {
                TatParser::compileStatement(context);
            }
        }
    } catch (const tss_encode_error&) {
        // An error ends the list with a marker, so the two forms agree only if both stop, and
        // after the same texts.
        texts.push_back(u"(stopped)");
    }
    return texts;
}

TEST(TatMessageJoin, TheLoopJoinsAsTheNestedFormDoes) {
    HeldSources held;
    // The pieces aim at the places where joining can go wrong: tags with one word, none or two,
    // another command, a stray ">", comments, line breaks and blanks.
    const std::vector<std::string> pieces = {"ab",          "c, d",      "e\nf",          " ",
                                             "<WinRubi w>", "<WinRubi>", "<WinRubi v,u>", "<KW>",
                                             ">",           "//c\n",     "/*c*/",         "\n"};
    // The seed is fixed so that a failing source comes up again on the next run; the source is
    // also printed with the failure.
    std::mt19937 random(110);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 14);
    for (int i = 0; i < 10000; ++i) {
        std::string source;
        for (int n = length(random); n > 0; --n)
            source += pieces[piece(random)];
        const std::vector<std::u16string> loop =
            messageTexts(held, source, &TatParser::mergeMessageText, &TatParser::expandWinRubi);
        const std::vector<std::u16string> nested =
            messageTexts(held, source, &NestedJoin::merge, &NestedJoin::expand);
        ASSERT_EQ(loop, nested) << source;
    }
}

// Runs on the small thread and reports through the flag it is given. The compile result is tested
// first, since the image may be read only after a success. The message is the first "x" plus "rx"
// for each tag, 1 + 2 * 100000 = 200001 characters, and it comes before the command name in the
// string table.
void* compileRubyChain(void* result) {
    std::string source = "x";
    for (int i = 0; i < 100000; ++i)
        source += "<WinRubi r>x";
    HeldSources held;
    const Compiled c = compileHeld(held, source);
    *static_cast<bool*>(result) =
        c.ok && c.record->image->string(1)->size() == 1 + 2 * 100000 &&
        c.record->image->string(2) == std::optional<std::u16string_view>(u"GuideMess");
    return nullptr;
}

TEST(TatMessageJoin, AHundredThousandRubyTagsCompileOnASmallStack) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // 256 KiB over 100000 tags is under 3 bytes of stack for each, so joining with one nested call
    // per tag cannot pass.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    bool compiled = false;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &compileRubyChain, &compiled), 0);
    // The thread writes to a local of this function, so it must have ended before the flag is read
    // or the function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(compiled);
}

// ---- running what is compiled ----

struct Called {
    std::u16string command;
    std::vector<std::u16string> arguments;
    bool operator==(const Called&) const = default;
};
// Global because a native function gets just the machine and has no place for a test's own data.
// Tests that read it clear it first, or they would see the calls of an earlier test.
std::vector<Called> calls;

// Argument numbers start at 1 and run up to and including the count. Values are kept as text, so a
// number is compared by its spelling, such as "2".
std::int32_t record(TatVM& vm, const char16_t* command) {
    Called called{command, {}};
    for (std::int32_t i = 1; i <= vm.valueCount(); ++i)
        called.arguments.emplace_back(vm.valueText(i).text());
    calls.push_back(called);
    return 0;
}
// A native is not told the name it was called by, so each command needs a small function of its
// own that adds it.
std::int32_t nameMess(TatVM& vm) {
    return record(vm, u"NameMess");
}
std::int32_t soundPlay(TatVM& vm) {
    return record(vm, u"SoundPlay");
}

// Compiles the source and runs it for up to frames frames.
void compileAndRun(tat_test::Machine& machine, const std::string& source, int frames = 4) {
    // A failed ASSERT leaves just this function, not the test that called it, so callers check the
    // machine's state themselves.
    HeldSources held;
    Compiled c = compileHeld(held, source);
    ASSERT_TRUE(c.ok) << c.printed;
    const std::int32_t id = machine.vm.registerScript(std::move(c.record));
    ASSERT_TRUE(machine.vm.startScript(id));
    // Stops early once the script is idle. The frame limit keeps a script that never ends from
    // hanging the test.
    for (int i = 0; i < frames && machine.vm.state != TATVM_IDLE; ++i)
        machine.step();
}

// The name in brackets and the text after it arrive as the two arguments of one NameMess call,
// ahead of the SoundPlay that follows. Both natives are registered before the script starts, so
// that their names can be resolved.
TEST(TatCompiledRun, TheTopExampleCallsItsCommandsByName) {
    calls.clear();
    tat_test::Machine machine;
    machine.vm.registerNative(u"NameMess", &nameMess);
    machine.vm.registerNative(u"SoundPlay", &soundPlay);
    compileAndRun(machine, "[top]\n【Guard】Hello<SoundPlay se01, 2>");
    EXPECT_EQ(machine.vm.state, TATVM_IDLE);
    EXPECT_EQ(calls, (std::vector<Called>{{u"NameMess", {u"Guard", u"Hello"}},
                                          {u"SoundPlay", {u"se01", u"2"}}}));
    EXPECT_TRUE(machine.messages.empty());
}

// The number in each name keeps the labels distinct.
std::string labels(int count) {
    std::string source;
    for (int i = 0; i < count; ++i)
        source += "[l" + std::to_string(i) + "]\n";
    return source;
}

// 300 labels must finish without a message. With 5000 the machine must also end idle, but with a
// message, so the two cases lie on either side of the guard.
TEST(TatCompiledRun, LabelsRunToTheEndOrStopAtTheStackGuard) {
    {
        tat_test::Machine machine;
        compileAndRun(machine, labels(300));
        EXPECT_EQ(machine.vm.state, TATVM_IDLE);
        EXPECT_TRUE(machine.messages.empty());
    }
    tat_test::Machine machine;
    compileAndRun(machine, labels(5000));
    EXPECT_EQ(machine.vm.state, TATVM_IDLE);
    ASSERT_FALSE(machine.messages.empty());
}

TEST(TatCompiledRun, TheLargestCommandPassesAllItsArguments) {
    std::string source = "<SoundPlay ";
    // The arguments are the numbers from 0 up, so the last one is the count less 1: with 255
    // arguments it must read "254", which shows that none was dropped at the end.
    for (int i = 0; i < TatParser::MAX_ARGUMENTS; ++i)
        source += (i ? "," : "") + std::to_string(i);
    calls.clear();
    tat_test::Machine machine;
    machine.vm.registerNative(u"SoundPlay", &soundPlay);
    compileAndRun(machine, source + ">");
    EXPECT_EQ(machine.vm.state, TATVM_IDLE);
    ASSERT_EQ(calls.size(), 1u);
    // The limit is written out as 255 here, so a change of MAX_ARGUMENTS fails the test instead of
    // passing unnoticed.
    ASSERT_EQ(calls[0].arguments.size(), 255u);
    EXPECT_EQ(calls[0].arguments.back(), u"254");
    EXPECT_TRUE(machine.messages.empty());
}

} // namespace
