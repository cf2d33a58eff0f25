/*
 * Formats compile errors and warnings, sends them out as UTF-8 and keeps a running count of the
 * errors. A report picks its message from a table by code and passes it through the printf-style
 * printer, which caps the length and hands the bytes to the installed sink or to standard error.
 * The count and the sink are shared by the whole process, so a count left by one compile carries
 * into the next until it is reset. Reaching the error limit makes the report itself throw, so
 * callers must expect reportTatError not to return.
 */
#include "game/script/tat_diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/utf.h"

// The position in the list is the code, so a message can be reworded in place, but inserting,
// removing or moving one shifts the codes that callers pass. With an argument the message serves
// as the printf format and gets exactly one string, so a second conversion in it would read an
// argument that is not there. Counts, as in 92, are therefore passed as text too.
const std::array<const char16_t*, TAT_ERROR_CODES> tatErrorMessages = {
    u"エラーの数が１００を超えました",                                       // 0
    u"ファイル\"%s\" が開けません",                                          // 1
    u"'%s' は不正なメッセージコマンドです",                                  // 2, never reported
    u"インデックスが配列の範囲外を指しています",                             // 3, never reported
    u"通常の配列は未サポートです",                                           // 4, never reported
    u"定数式が必要です",                                                     // 5, never reported
    u"整数の定数式が必要です",                                               // 6, never reported
    u"定数名が必要です",                                                     // 7, never reported
    u"ファイル名が必要です",                                                 // 8, never reported
    u"\"%s\"は既に定義されています",                                         // 9, never reported
    u"文字列に不明なエスケープシーケンス '%s'があります",                    // 10
    u"文字列内に不正な文字があります",                                       // 11
    u"８進数のエスケープシーケンスはサポートしていません",                   // 12
    u"\"%s\"は変数ではありません",                                           // 13, never reported
    u"カンマか右括弧が必要です",                                             // 14, never reported
    u"カンマが必要です",                                                     // 15, never reported
    u"改行が必要です",                                                       // 16, never reported
    u"変数名が必要です",                                                     // 17, never reported
    u"多値の受け渡しは未サポートです",                                       // 18, never reported
    u"変数 \"%s\" は配列ではありません。配列を使用するには初期化が必要です", // 19, never reported
    u"配列変数 \"%s\" に指定された次元数が定義と異なります",                 // 20, never reported
    u" \"%s\" は配列変数です。普通の変数としては使えません",                 // 21, never reported
    u"ここには数値が必要です。式は使用できません",                           // 22, never reported
    u"配列の次元数が大きすぎます。３次元までで指定して下さい",               // 23, never reported
    u"配列変数 \"%s\" は既に初期化されています。再定義できません",           // 24, never reported
    u"変数 \"%s\" は既に使用されています。配列変数として初期化できません",   // 25, never reported
    u"変数 '%s' は既に定義されています。別の変数名を使用してください",       // 26, never reported
    u"関数\"%s\" は既に定義されています",                                    // 27, never reported
    u"サブルーチン \"%s\" は既に定義されています",                           // 28, never reported
    u"ifブロックが閉じていません。end 文が必要です",                         // 29
    u"forブロックが閉じていません。next 文が必要です",                       // 30, never reported
    u"whileブロックが閉じていません。end 文が必要です",                      // 31
    u"関数定義が閉じていません。end 文が必要です",                           // 32
    u"サブルーチン定義が閉じていません。end sub 文が必要です",               // 33, never reported
    u"余計な'end'文です。対応するブロックが見つかりません",                  // 34
    u"不明な'break'文です。対応するブロックが見つかりません",                // 35, never reported
    u"不明な'continue'文です。対応するブロックが見つかりません",             // 36, never reported
    u"余計な'else'文です。対応する if ブロックが見つかりません",             // 37, never reported
    u"余計な'elseif'文です。対応する if ブロックが見つかりません",           // 38, never reported
    u"余計な'exit %s'文です。対応するブロックが見つかりません",              // 39, never reported
    u"サブルーチンまたは関数定義が入れ子になっています",                     // 40, never reported
    u"関数 \"%s\" は未定義です",                                             // 41, never reported
    u"サブルーチン \"%s\" は未定義です",                                     // 42, never reported
    u"関数名が必要です",                                                     // 43
    u"サブルーチン名が必要です",                                             // 44, never reported
    u"引数の指定が必要です、または不正な引数名です",                         // 45, never reported
    u"引数の数が多すぎます。引数は%s個までです",                             // 46
    u"文字列が閉じていません(ダブルクオートが必要)",                         // 47
    u"テキストが閉じていません(クオーテーションが必要)",                     // 48, never reported
    u"16進数の記法に誤りがあります",                                         // 49
    u"2進数の記法に誤りがあります",                                          // 50
    u"小数の記法に誤りがあります",                                           // 51
    u"指数の記法に誤りがあります",                                           // 52
    u"扱えない文字 '%s' が使われています",                                   // 53
    u"関数\"%s\"の引数の数が正しくありません",                               // 54, never reported
    u"コマンド\"%s\"の引数の数が正しくありません",                           // 55, never reported
    u"'(' が必要です",                                                       // 56, never reported
    u"')' が必要です",                                                       // 57, never reported
    u"式が不完全です",                                                       // 58
    u"式中の \"%s\" は誤った位置に置かれています",                           // 59
    u"コマンド名 \"%s\" は変数名には使えません",                             // 60, never reported
    u"ラベル名 '%s' は変数名には使えません",                                 // 61, never reported
    u"'%s' は定義されていません",                                            // 62
    u"'%s' は変数名には使えません",                                          // 63, never reported
    u"'%s' はラベル名には使えません",                                        // 64, never reported
    u"'%s' は既に変数名に使われています。ラベル名には使えません",            // 65, never reported
    u"'%s' がわかりません",                                                  // 66
    u"不要な \"%s\" です",                                                   // 67, never reported
    u"予期せぬEOFです",                                                      // 68
    u"']' が必要です",                                                       // 69, never reported
    u"ラベル名 '%s' はここに置けません",                                     // 70, never reported
    u"ラベル\"%s\"は既に使われています",                                     // 71, never reported
    u"直前のエラーから復帰できません",                                       // 72, never reported
    u"ラベル定義は行頭に置かなければなりません",                             // 73, never reported
    u"%s 命令には変数名の指定が必要です",                                    // 74, never reported
    u"代入文には '=' が必要です",                                            // 75, never reported
    u"この '%s' 文に対応する'if'文が見つかりません",                         // 76, never reported
    u"'%s' がありますが、この'if'ブロックには既に'else'節があります",        // 77, never reported
    u"'then' が必要です",                                                    // 78, never reported
    u"if文の後ろに続けてif文は置けません。ifブロックを使用してください",     // 79, never reported
    u"'to' が必要です",                                                      // 80, never reported
    u"この next文に指定された変数名 \"%s\" は誤りです",                      // 81, never reported
    u"この'next'文に対応する 'for' 文が見つかりません",                      // 82, never reported
    u"この'loop'文に対応する 'do' 文が見つかりません",                       // 83, never reported
    u"SELECTタグブロックはネストできません",                                 // 84, never reported
    u"この '%s' ブロックは正しく閉じていません",                             // 85, never reported
    u"ラベル \"%s\" は未定義です",                                           // 86
    u"'%s' は命令ではありません。誤った文の書き方です",                      // 87, never reported
    u"文が正しく終わっていません",                                           // 88, never reported
    u"\"%s\" の構文に誤りがあります",                                        // 89, never reported
    u"\"%s\"はここに置けません。数値が必要です",                             // 90, never reported
    u"小数は未サポートです。整数で指定してください",                         // 91, never reported
    u"文字列定数が多すぎます。%s個までの制限を越えて使用されました",         // 92
    u"関数名が多すぎます。%s個までの制限を越えて使用されました",             // 93
    u"配列定数が多すぎます。%s個までの制限を越えて使用されました",           // 94, never reported
    u"グローバル変数名が多すぎます。%s個までの制限を越えて使用されました",   // 95, never reported
    u"ローカル変数名が多すぎます。スコープ内に%s個までの制限を越えて使用されました", // 96
    u"ラベル名が多すぎます。スコープ内に%s個までの制限を越えて使用されました", // 97, never reported
    u"タグラベル名が多すぎます。%s個までの制限を越えて使用されました",         // 98
};

// Warning codes are a numbering of their own, so code 3 here has nothing to do with error 3. As
// with the errors, the order of the list is what gives each text its code.
const std::array<const char16_t*, TAT_WARNING_CODES> tatWarningMessages = {
    u"'%s' は値の有効範囲を超えています",                                                      // 0
    u"改行の形式が不正です",                                                                   // 1
    u"変数 \"%s\" は初期化されずに使用されています",                                           // 2
    u"配列変数 \"%s\" は同名の関数が既に定義されています。これ以降、配列変数名が優先されます", // 3
    u"終了タグ \"%s\" に対応する開始タグがありません",                                         // 4
    u"コメントが正しく閉じていません",                                                         // 5
};

namespace {

// The what() text of tss_encode_error. The parse errors derived from it are built through the same
// constructor and carry the same text, so a handler has to tell them apart by type.
constexpr char16_t ENCODE_ERROR_TEXT[] = u"致命的なエンコードエラー";

// Goes up for unknown error codes too, and goes down only through resetTatErrorCount.
std::int32_t errorCount = 0;
// An empty function tests false, which is how write() chooses standard error until a sink is
// installed.
TatDiagnosticSink diagnosticSink;

// The one way out for all diagnostic text. The sink gets a view of a local string, so it must copy
// whatever it wants to keep after it returns.
void write(const std::u16string& text) {
    const std::string bytes = utf16ToUtf8(text);
    if (diagnosticSink) {
        diagnosticSink(bytes);
        return;
    }
    // Written by length, so percent signs in the text are not read as a format again, and flushed
    // so that the message is out before an exception that may follow it.
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

void printErrorPrefix(const TatDiagnosticSource* source) {
    if (source)
        printTatDiagnostic(u"%s(%d) エラー：", std::u16string(source->sourceName()).c_str(),
                           int(source->currentLine()));
    else
        printTatDiagnostic(u"エラー：");
}

} // namespace

// what() returns narrow characters, so the UTF-16 text is converted to UTF-8 for the base class.
tss_encode_error::tss_encode_error() : std::runtime_error(utf16ToUtf8(ENCODE_ERROR_TEXT)) {}

// The arguments are not checked against the format by the compiler: a %s needs a null-terminated
// char16_t string and a %d an int, which is why the callers here convert with c_str() and int().
void printTatDiagnostic(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = formatStringV(format, args);
    va_end(args);
    // The cap holds for one call, not for a whole diagnostic. An error is printed in three calls
    // (prefix, message, line end), so cutting an overlong message still leaves its prefix and its
    // line end.
    if (text.size() > FORMAT_MAX_UNITS)
        text.resize(FORMAT_MAX_UNITS);
    // A cut between the halves of a pair would leave a unit no UTF-8 can carry.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
        text.pop_back();
    write(text);
}

// Prints the whole diagnostic before testing the limit, so the error that ends the compile is seen
// in full. A caller that must stop at this error has to throw by itself, as below the limit this
// returns normally.
void reportTatError(std::int32_t code, const TatDiagnosticSource* source,
                    std::optional<std::u16string_view> argument) {
    // Counted before the code is checked, so an unknown code also brings the compile nearer to the
    // limit.
    ++errorCount;
    // Guards the table index. A negative code or one of 99 and above is reported as an undefined
    // error instead of reading outside the table.
    if (code >= 0 && code < TAT_ERROR_CODES) {
        printErrorPrefix(source);
        const char16_t* message = tatErrorMessages[static_cast<std::size_t>(code)];
        // With no argument the message is passed as data to a plain "%s" format. Used as the
        // format itself, a message containing %s would read an argument that was never passed.
        if (argument)
            printTatDiagnostic(message, std::u16string(*argument).c_str());
        else
            printTatDiagnostic(u"%s", message);
        printTatDiagnostic(u"\n");
    } else {
        printErrorPrefix(source);
        printTatDiagnostic(u"未定義のエラー\n");
    }
    // Tested by equality, so that the nested report of error 0 does not come back here: it raises
    // the count from 100 to 101, prints and returns, and then the exception is thrown. With >= the
    // nested call would recurse without end. Errors reported after that are printed and counted
    // but no longer throw.
    if (errorCount == TAT_ERROR_LIMIT) {
        reportTatError(0, source);
        throw tss_fatal_parse_error();
    }
}

// Takes the line number directly and no source, so the text names no file. The error count is
// untouched, so warnings can never reach the limit.
void reportTatWarning(std::int32_t code, std::int32_t line) {
    printTatDiagnostic(u"警告 (%d行目)：", int(line));
    if (code >= 0 && code < TAT_WARNING_CODES)
        printTatDiagnostic(u"%s\n", tatWarningMessages[static_cast<std::size_t>(code)]);
    else
        printTatDiagnostic(u"未定義の警告\n");
}

// After a compile that gave up at the limit this is at least 101, as the closing error 0 is
// counted as well.
std::int32_t tatErrorCount() {
    return errorCount;
}

// Also makes the limit effective again, since a count that has passed 100 does not meet the
// equality test any more. The sink stays installed.
void resetTatErrorCount() {
    errorCount = 0;
}

// Replaces the previous sink, and an empty function brings back standard error. The sink outlives
// a compile, so whatever it captures must live until it is replaced.
void setTatDiagnosticSink(TatDiagnosticSink sink) {
    diagnosticSink = std::move(sink);
}
