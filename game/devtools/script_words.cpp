/*
 * Cuts script text into lines and words without copying it: the words are views into the text
 * given to the reader, so that text must outlive them. ScriptLineReader::next takes one line,
 * drops its comment, checks its length and bytes, and passes the rest to splitScriptWords. The
 * number and quoting helpers work on one word and keep no state.
 */
#include "game/devtools/script_words.h"

#include <charconv>
#include <system_error>

bool ScriptLineReader::next(std::vector<std::string_view>& words, std::string& problem) {
    words.clear();
    problem.clear();
    // A final line feed starts no further line: "a\n" leaves m_start at 2, the text's size.
    if (m_start >= m_text.size())
        return false;
    std::size_t end = m_text.find('\n', m_start);
    if (end == std::string_view::npos)
        end = m_text.size();
    std::string_view line = m_text.substr(m_start, end - m_start);
    // Moved on before the checks below, so a refused line is not read again.
    m_start = end + 1;
    ++m_line;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    for (std::size_t hash = line.find('#'); hash != std::string_view::npos;
         hash = line.find('#', hash + 1)) {
        // With AT_WORD_START, "16#2 #x" passes the first '#' and is cut at the second.
        if (m_comments == Comments::ANYWHERE || hash == 0 || line[hash - 1] == ' ' ||
            line[hash - 1] == '\t') {
            line = line.substr(0, hash);
            break;
        }
    }
    // Measured after the cut, so a comment's length does not count.
    if (line.size() > SCRIPT_MAX_LINE) {
        problem = "the line is longer than " + std::to_string(SCRIPT_MAX_LINE) + " characters";
        return true;
    }
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte >= 0x7f) {
            problem = "unexpected character " + quotedScriptWord(std::string_view(&c, 1));
            return true;
        }
    }
    words = splitScriptWords(line);
    return true;
}

std::vector<std::string_view> splitScriptWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<std::int64_t> scriptDecimal(std::string_view word, std::int64_t low,
                                          std::int64_t high) {
    // Ten digits cannot overflow 64 bits; leading zeros count towards the ten.
    if (word.empty() || word.size() > 10)
        return std::nullopt;
    // Refuses the minus sign that from_chars would accept.
    for (const char c : word)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::int64_t value = 0;
    const auto [end, code] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (code != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string quotedScriptWord(std::string_view word) {
    std::string out = "'";
    for (const char c : word) {
        // Unsigned, so that bytes from 0x80 up give HEX indexes of 8 to 15, not negative ones.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            static constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    }
    return out + "'";
}
