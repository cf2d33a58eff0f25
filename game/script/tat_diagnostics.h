// The story-script compiler's diagnostics: the Japanese error and warning tables, the
// reporters the lexer and the compiler call, the error count of the running compile and the
// compiler's exceptions. Diagnostics go to standard error as UTF-8; the game shows none.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

constexpr std::int32_t TAT_ERROR_CODES = 99;
constexpr std::int32_t TAT_WARNING_CODES = 6;
// The count at which a compile gives up.
constexpr std::int32_t TAT_ERROR_LIMIT = 100;

// By code; each message has at most one "%s".
extern const std::array<const char16_t*, TAT_ERROR_CODES> tatErrorMessages;
extern const std::array<const char16_t*, TAT_WARNING_CODES> tatWarningMessages;

// What a reporter reads of the reader of the source: its path and the line it is on.
class TatDiagnosticSource {
public:
    virtual ~TatDiagnosticSource() = default;
    virtual std::u16string_view sourceName() const = 0;
    virtual std::int32_t currentLine() const = 0;
};

// A compile cannot go on; also the base of the parse failures.
class tss_encode_error : public std::runtime_error {
public:
    tss_encode_error();
};
class tss_parse_error : public tss_encode_error {};
// The 100th error of a compile, or the input ending inside an expression.
class tss_fatal_parse_error : public tss_parse_error {};

// Prints the error with its prefix ("path(line) エラー：" with a source, "エラー：" without)
// and counts it. The argument, when given, is the message's "%s"; without one the message is
// printed as it stands. The 100th error also prints error 0 and throws tss_fatal_parse_error;
// later errors of the same compile do not repeat that.
void reportTatError(std::int32_t code, const TatDiagnosticSource* source = nullptr,
                    std::optional<std::u16string_view> argument = std::nullopt);
// Prints "警告 (line行目)：" and the warning; warnings are not counted.
void reportTatWarning(std::int32_t code, std::int32_t line);
// Formats (the project's wide printf rules) into at most 2047 units, never ending in half a
// surrogate pair, and writes the text to the diagnostic sink.
void printTatDiagnostic(const char16_t* format, ...);

// Errors reported since the last reset; the compile driver resets it when a compile begins.
std::int32_t tatErrorCount();
void resetTatErrorCount();

// Where diagnostics go, as UTF-8; none (the default) is standard error.
using TatDiagnosticSink = std::function<void(std::string_view)>;
void setTatDiagnosticSink(TatDiagnosticSink sink);
