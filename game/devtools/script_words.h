// The line and word reading the developer scripts share (battle, match and input scripts):
// lines split at line feeds with a carriage return dropped, "#" comments cut, over-long lines
// and control characters refused, words split at blanks, and decimal numbers read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longer lines are refused rather than split into words.
constexpr std::size_t SCRIPT_MAX_LINE = 4096;

class ScriptLineReader {
public:
    // Where a "#" starts a comment: anywhere, or only at the start of a word (so that a word
    // may hold one, as the input script's "16#2" does).
    enum class Comments { ANYWHERE, AT_WORD_START };
    explicit ScriptLineReader(std::string_view text, Comments comments = Comments::ANYWHERE)
        : m_text(text), m_comments(comments) {}
    // The next line's words (none for a blank or comment line); false once the text has ended.
    // A refused line has no words and says why in problem (empty for a line that was read).
    bool next(std::vector<std::string_view>& words, std::string& problem);
    // The number of the line next answered, counting from 1.
    std::int32_t lineNumber() const { return m_line; }

private:
    std::string_view m_text;
    Comments m_comments;
    std::size_t m_start = 0;
    std::int32_t m_line = 0;
};

std::vector<std::string_view> splitScriptWords(std::string_view line);
// A whole word of decimal digits within [low, high]; nothing otherwise.
std::optional<std::int64_t> scriptDecimal(std::string_view word, std::int64_t low,
                                          std::int64_t high);
// The word in single quotes, bytes outside printable ASCII as \xNN.
std::string quotedScriptWord(std::string_view word);
