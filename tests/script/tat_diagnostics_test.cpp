// The compile diagnostics: every reported code's whole line with and without a source, texts
// from a script kept out of the format, the error limit, warnings and the 2047-unit cut.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/utf.h"
#include "game/script/tat_diagnostics.h"

namespace tat_diagnostics_test {

// A fixed name and line, so that each message with a source begins with "story/a.txt(12)".
class FakeSource : public TatDiagnosticSource {
public:
    std::u16string_view sourceName() const override { return u"story/a.txt"; }
    std::int32_t currentLine() const override { return 12; }
};

class TatDiagnostics : public ::testing::Test {
protected:
    // Error count and sink are global to the process. Both are set up anew, or errors reported by
    // an earlier test would bring the 100th closer.
    void SetUp() override {
        resetTatErrorCount();
        setTatDiagnosticSink([this](std::string_view text) { printed += text; });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must be removed before the fixture is
        // destroyed.
        setTatDiagnosticSink(nullptr);
        resetTatErrorCount();
    }
    // Returns what was printed since the last call and empties the buffer, so each check sees only
    // its own output. The sink receives UTF-8, while the expectations are UTF-16.
    std::u16string take() {
        std::u16string text = utf8ToUtf16(printed);
        printed.clear();
        return text;
    }
    std::string printed;
    FakeSource source;
};

TEST_F(TatDiagnostics, EveryReportedCodePrintsItsWholeLineWithAndWithoutASource) {
    struct Case {
        std::int32_t code;
        // Null means no argument at all, which differs from an empty one: a message with a
        // placeholder then prints it unfilled.
        const char16_t* argument;
        const char16_t* message;
    };
    // The last two rows are codes without a message of their own. They share one text and ignore
    // an argument.
    const Case cases[] = {
        {0, nullptr, u"エラーの数が１００を超えました"},
        {1, u"x", u"ファイル\"x\" が開けません"},
        {10, u"x", u"文字列に不明なエスケープシーケンス 'x'があります"},
        {11, nullptr, u"文字列内に不正な文字があります"},
        {12, nullptr, u"８進数のエスケープシーケンスはサポートしていません"},
        {29, nullptr, u"ifブロックが閉じていません。end 文が必要です"},
        {31, nullptr, u"whileブロックが閉じていません。end 文が必要です"},
        {32, nullptr, u"関数定義が閉じていません。end 文が必要です"},
        {34, nullptr, u"余計な'end'文です。対応するブロックが見つかりません"},
        {43, nullptr, u"関数名が必要です"},
        {46, u"x", u"引数の数が多すぎます。引数はx個までです"},
        {47, nullptr, u"文字列が閉じていません(ダブルクオートが必要)"},
        {49, nullptr, u"16進数の記法に誤りがあります"},
        {50, nullptr, u"2進数の記法に誤りがあります"},
        {51, nullptr, u"小数の記法に誤りがあります"},
        {52, nullptr, u"指数の記法に誤りがあります"},
        {53, u"x", u"扱えない文字 'x' が使われています"},
        {58, nullptr, u"式が不完全です"},
        {59, u"x", u"式中の \"x\" は誤った位置に置かれています"},
        {62, u"x", u"'x' は定義されていません"},
        {66, u"x", u"'x' がわかりません"},
        {68, nullptr, u"予期せぬEOFです"},
        {86, u"x", u"ラベル \"x\" は未定義です"},
        {92, u"x", u"文字列定数が多すぎます。x個までの制限を越えて使用されました"},
        {93, u"x", u"関数名が多すぎます。x個までの制限を越えて使用されました"},
        {96, u"x", u"ローカル変数名が多すぎます。スコープ内にx個までの制限を越えて使用されました"},
        {98, u"x", u"タグラベル名が多すぎます。x個までの制限を越えて使用されました"},
        {99, nullptr, u"未定義のエラー"},
        {-1, u"x", u"未定義のエラー"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto argument =
            c.argument ? std::optional<std::u16string_view>(c.argument) : std::nullopt;
        reportTatError(c.code, &source, argument);
        EXPECT_EQ(take(), u"story/a.txt(12) エラー：" + std::u16string(c.message) + u"\n");
        reportTatError(c.code, nullptr, argument);
        EXPECT_EQ(take(), u"エラー：" + std::u16string(c.message) + u"\n");
    }
    // Each row reports twice, so the 29 rows make 58 errors. At 50 rows the 100th report would
    // throw inside the loop, and the count would have to be reset on the way.
    EXPECT_EQ(tatErrorCount(), 2 * static_cast<std::int32_t>(std::size(cases)));
}

TEST_F(TatDiagnostics, ScriptTextIsNeverTheFormat) {
    // Inserted text that looks like a format must come out unchanged. Read as a format, %s and %n
    // would fetch arguments that were never passed.
    reportTatError(66, &source, u"%s%n");
    EXPECT_EQ(take(), u"story/a.txt(12) エラー：'%s%n' がわかりません\n");
    reportTatError(66, nullptr);
    EXPECT_EQ(take(), u"エラー：'%s' がわかりません\n") << "no argument: printed as it stands";
    reportTatError(1, nullptr, u"s.txt");
    EXPECT_EQ(take(), u"エラー：ファイル\"s.txt\" が開けません\n");
}

TEST_F(TatDiagnostics, WarningsPrintTheirLineAndAreNotCounted) {
    reportTatWarning(5, 3);
    EXPECT_EQ(take(), u"警告 (3行目)：コメントが正しく閉じていません\n");
    // Warnings take a line number but no argument, so the placeholder in this message is printed
    // as it stands.
    reportTatWarning(0, 4);
    EXPECT_EQ(take(), u"警告 (4行目)：'%s' は値の有効範囲を超えています\n");
    reportTatWarning(6, 9);
    EXPECT_EQ(take(), u"警告 (9行目)：未定義の警告\n");
    // Warnings alone can therefore never end a compile.
    EXPECT_EQ(tatErrorCount(), 0);
}

TEST_F(TatDiagnostics, TheHundredthErrorPrintsErrorZeroOnceAndThrows) {
    for (int i = 0; i < 99; ++i)
        EXPECT_NO_THROW(reportTatError(66, &source, u"x"));
    // Drops the lines of the first 99 errors, leaving only the output of the 100th to compare.
    take();
    try {
        reportTatError(66, &source, u"x");
        FAIL() << "no throw at the 100th error";
    } catch (const tss_fatal_parse_error& e) {
        EXPECT_STREQ(e.what(), "致命的なエンコードエラー");
    }
    EXPECT_EQ(take(), u"story/a.txt(12) エラー：'x' がわかりません\n"
                      u"story/a.txt(12) エラー：エラーの数が１００を超えました\n");
    // Error 0 is reported like any other and counts itself: 100 + 1.
    EXPECT_EQ(tatErrorCount(), 101);

    // A caller that catches and reports on sees error 0 only once.
    resetTatErrorCount();
    int zeroLines = 0;
    // Goes well past the limit. Catching the base type is enough for the fatal error thrown at the
    // 100th, and the loop then keeps reporting.
    for (int i = 0; i < 150; ++i) {
        try {
            reportTatError(66, nullptr, u"x");
        } catch (const tss_encode_error&) {
        }
        if (take().find(u"エラーの数が１００を超えました") != std::u16string::npos)
            ++zeroLines;
    }
    EXPECT_EQ(zeroLines, 1);

    resetTatErrorCount();
    for (int i = 0; i < 99; ++i)
        reportTatError(66, nullptr, u"x");
    // The 99 errors before this did not throw, so the count had started from 0 again. The fatal
    // error can also be caught as std::runtime_error, and below as tss_parse_error.
    EXPECT_THROW(reportTatError(66, nullptr, u"x"), std::runtime_error)
        << "a reset starts the next compile at 0";
    EXPECT_THROW(throw tss_fatal_parse_error(), tss_parse_error);
    EXPECT_STREQ(tss_parse_error().what(), "致命的なエンコードエラー");
}

TEST_F(TatDiagnostics, LongDiagnosticsAreCutAt2047UnitsIntoValidText) {
    printTatDiagnostic(u"%s", std::u16string(3000, u'a').c_str());
    EXPECT_EQ(take(), std::u16string(2047, u'a'));

    // A pair whose halves are units 2047 and 2048: the high half alone is dropped.
    std::u16string text(2046, u'a');
    text += u"\U0001F600";
    text += u"tail";
    printTatDiagnostic(u"%s", text.c_str());
    // Each letter is one byte in UTF-8, so the size in bytes shows that nothing was put in place
    // of the dropped half.
    EXPECT_EQ(printed.size(), 2046u) << "no half pair reaches the UTF-8";
    EXPECT_EQ(take(), std::u16string(2046, u'a'));
}

} // namespace tat_diagnostics_test
