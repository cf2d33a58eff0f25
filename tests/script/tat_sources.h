// Story-script sources held by the test: a source reader over them, and a lexer reading one
// with its tables installed and every token and diagnostic recorded in order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/utf.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_lexer.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"

namespace tat_test {

inline std::map<std::u16string, std::string, std::less<>>& heldSources() {
    static std::map<std::u16string, std::string, std::less<>> sources;
    return sources;
}

inline RRef<RMemBlock> readHeldSource(std::u16string_view path) {
    const auto found = heldSources().find(path);
    return found == heldSources().end() ? nullptr : blockOf(found->second);
}

// Installs the reader over the held sources while it lives, and routes diagnostics into
// printed. The blocks come from heaps of its own, big enough for a few megabytes of source.
class HeldSources {
    SmallHeaps m_heaps{16 << 20};

public:
    HeldSources() {
        setTatSourceReader(&readHeldSource);
        resetTatErrorCount();
        setTatDiagnosticSink([this](std::string_view text) { printed += text; });
    }
    ~HeldSources() {
        setTatSourceReader(nullptr);
        setTatDiagnosticSink(nullptr);
        resetTatErrorCount();
        heldSources().clear();
    }
    HeldSources(const HeldSources&) = delete;
    HeldSources& operator=(const HeldSources&) = delete;

    void put(std::u16string path, std::string bytes) {
        heldSources()[std::move(path)] = std::move(bytes);
    }
    std::string printed;
};

// One recorded token: kind, text (controls escaped) and the lexer's line after it, as UTF-8.
inline std::string tokenLine(std::int32_t kind, std::u16string_view text, std::int32_t line) {
    std::string out = std::to_string(kind) + " \"";
    for (const char16_t unit : text) {
        if (unit == u'\n')
            out += "\\n";
        else if (unit == u'\r')
            out += "\\r";
        else if (unit == u'\t')
            out += "\\t";
        else if (unit < 0x20 || unit == 0xFFFF)
            out += "\\u" + std::to_string(unsigned(unit));
        else
            out += utf16ToUtf8(std::u16string_view(&unit, 1));
    }
    return out + "\" @" + std::to_string(line);
}

// The printed line of an error reported while reading the path at that line, and of a warning.
inline std::string errorLine(std::string_view path, std::int32_t line, std::int32_t code,
                             std::u16string_view argument = {}) {
    std::u16string message = tatErrorMessages[static_cast<std::size_t>(code)];
    if (const std::size_t at = message.find(u"%s"); at != std::u16string::npos)
        message.replace(at, 2, argument);
    return std::string(path) + "(" + std::to_string(line) + ") エラー：" + utf16ToUtf8(message);
}
inline std::string warningLine(std::int32_t line, std::int32_t code) {
    return "警告 (" + std::to_string(line) + "行目)：" +
           utf16ToUtf8(tatWarningMessages[static_cast<std::size_t>(code)]);
}

constexpr char16_t SOURCE_PATH[] = u"/s/a.txt";

// A lexer over one held source with both tables installed.
class LexedSource {
public:
    LexedSource(HeldSources& held, const std::string& bytes,
                std::uint8_t tokenizer = TAT_TOKENIZER_TAGS)
        : m_held(held) {
        held.put(SOURCE_PATH, bytes);
        opened = stream.open(SOURCE_PATH);
        lexer.reset();
        lexer.source = &stream;
        lexer.installTatKeywords();
        lexer.installTatCommandNames();
        lexer.tokenizerKind = tokenizer;
    }
    // Reads to TOKEN_EOF (at most limit tokens): each token's line, with the diagnostics
    // printed while it was read in front of it.
    std::vector<std::string> readAll(bool skipBlanks, std::size_t limit = 10000) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < limit; ++i) {
            lexer.next(skipBlanks);
            takeDiagnostics(lines);
            lines.push_back(tokenLine(lexer.tokenKind, lexer.tokenTextView(), lexer.line));
            if (lexer.tokenKind == TOKEN_EOF)
                break;
        }
        return lines;
    }
    void takeDiagnostics(std::vector<std::string>& lines) {
        std::string& printed = m_held.printed;
        for (std::size_t end; (end = printed.find('\n')) != std::string::npos;) {
            lines.push_back(printed.substr(0, end));
            printed.erase(0, end + 1);
        }
    }

    TatEncodeStream stream;
    TatLexer lexer;
    bool opened = false;

private:
    HeldSources& m_held;
};

} // namespace tat_test
