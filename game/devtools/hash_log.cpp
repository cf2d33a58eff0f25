/*
 * Writes a hash log as text and reads it back strictly. parseHashLog gives the text to a fresh
 * HashLogReader, whose read cuts it at line feeds and sends the first four lines to headerLine and
 * the later ones to stepLine. A check that fails goes through fail, which stores the message with
 * the current line number and returns false, and that ends the loop at the first error. The
 * formatters check nothing, so keeping the name and seed within the reader's limits is up to their
 * caller.
 */
#include "game/devtools/hash_log.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int HASH_DIGITS = 16;

// Quotes input for an error message: bytes outside printable ASCII become \xNN, and after 40 input
// bytes the rest is replaced by "...", so a hostile or binary line cannot flood the message.
std::string printable(std::string_view text) {
    constexpr std::size_t SHOWN = 40;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < SHOWN; ++i) {
        // Without the cast a byte from 0x80 up could be a negative char, and %02x would then print
        // it sign-extended.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += text[i];
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out + (text.size() > SHOWN ? "...'" : "'");
}

// Exactly 16 lower-case hex digits.
std::optional<std::uint64_t> hashWord(std::string_view word) {
    // Sixteen digits of four bits fill the 64-bit value exactly, so the shifts below never push a
    // digit out.
    if (word.size() != HASH_DIGITS)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : word) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        // Each digit moves the earlier ones up four bits: "2a" gives 2, then 2 * 16 + 10 = 42.
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

// Decimal digits without a leading zero (but "0"), at most high.
std::optional<std::uint64_t> decimalWord(std::string_view word, std::uint64_t high) {
    // Ten digits reach at most 9999999999, which fits 64 bits, so the sum below cannot overflow
    // and the comparison with high can wait until the end. "0" passes, "007" does not.
    if (word.empty() || word.size() > 10 || (word.size() > 1 && word[0] == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > high)
        return std::nullopt;
    return value;
}

class HashLogReader {
public:
    std::optional<HashLog> read(std::string_view text, std::string& error);

private:
    bool fail(const std::string& message);
    bool field(std::string_view line, std::string_view key, std::string_view& value);
    bool headerLine(std::string_view line);
    bool stepLine(std::string_view line);

    HashLog m_log;
    std::size_t m_line = 0;
    std::string m_error;
};

bool HashLogReader::fail(const std::string& message) {
    m_error = "line " + std::to_string(m_line) + ": " + message;
    return false;
}

// "KEY VALUE" with one space between; value is the rest of the line.
bool HashLogReader::field(std::string_view line, std::string_view key, std::string_view& value) {
    // The length test comes first because it also guards line[key.size()]. It refuses an empty
    // value too: "seed " has 5 characters, which is not more than 4 + 1. A second space would
    // become part of the value and fail the value's own check.
    if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
        line[key.size()] != ' ')
        return fail("expected '" + std::string(key) + " ...', found " + printable(line));
    value = line.substr(key.size() + 1);
    return true;
}

bool HashLogReader::headerLine(std::string_view line) {
    std::string_view value;
    // The line number alone picks the expected key, so the header lines must come in this fixed
    // order.
    switch (m_line) {
    case 1:
        if (line != HASH_LOG_MAGIC)
            return fail("not a hash log (expected '" + std::string(HASH_LOG_MAGIC) + "', found " +
                        printable(line) + ")");
        return true;
    case 2:
        if (!field(line, "scenario", value))
            return false;
        if (!validHashLogScenarioName(value))
            return fail("the scenario name " + printable(value) +
                        " is not 1 to 200 letters, digits and . _ - /");
        m_log.header.scenario = std::string(value);
        return true;
    case 3: {
        if (!field(line, "seed", value))
            return false;
        // The upper limit makes the cast to 32 bits below lossless; zero passes decimalWord and is
        // refused separately.
        const std::optional<std::uint64_t> seed = decimalWord(value, UINT32_MAX);
        if (!seed || *seed == 0)
            return fail("the seed must be a number from 1 to 4294967295, not " + printable(value));
        m_log.header.seed = static_cast<std::uint32_t>(*seed);
        return true;
    }
    default: {
        if (!field(line, "content", value))
            return false;
        const std::optional<std::uint64_t> hash = hashWord(value);
        if (!hash)
            return fail("the content hash must be 16 lower-case hex digits, not " +
                        printable(value));
        m_log.header.contentHash = *hash;
        return true;
    }
    }
}

bool HashLogReader::stepLine(std::string_view line) {
    // The number of hashes held is also the step number that must come next, so a gap, a repeat or
    // a swapped line is refused, and the index in stepHashes equals the step.
    const std::size_t expected = m_log.stepHashes.size();
    if (expected >= HASH_LOG_MAX_STEPS)
        return fail("more than " + std::to_string(HASH_LOG_MAX_STEPS) + " steps");
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return fail("expected a step number and a hash, found " + printable(line));
    // A number above the maximum already fails here; a wrong number within it gets the "expected
    // step" message further down.
    const std::optional<std::uint64_t> step =
        decimalWord(line.substr(0, space), HASH_LOG_MAX_STEPS);
    if (!step)
        return fail("the step number must be a decimal number, not " +
                    printable(line.substr(0, space)));
    if (*step != expected)
        return fail("expected step " + std::to_string(expected) + ", found step " +
                    std::to_string(*step));
    // Takes everything after the first space, so a second space or a carriage return before the
    // line feed makes the word longer than 16 characters and hashWord refuses it.
    const std::optional<std::uint64_t> hash = hashWord(line.substr(space + 1));
    if (!hash)
        return fail("the hash must be 16 lower-case hex digits, not " +
                    printable(line.substr(space + 1)));
    m_log.stepHashes.push_back(*hash);
    return true;
}

std::optional<HashLog> HashLogReader::read(std::string_view text, std::string& error) {
    constexpr std::size_t HEADER_LINES = 4;
    std::size_t start = 0;
    bool ok = true;
    while (ok && start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ++m_line;
        // Text after the last line feed is refused without being parsed, since a hash cut short
        // could not be told from a complete line otherwise.
        if (end == std::string_view::npos) {
            ok = fail("the last line has no line feed (the log is cut short or has something "
                      "trailing)");
            break;
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ok = m_line <= HEADER_LINES ? headerLine(line) : stepLine(line);
    }
    if (ok && m_line < HEADER_LINES) {
        ++m_line;
        ok = fail("the log ends inside its header");
    } else if (ok && m_log.stepHashes.empty()) {
        ++m_line;
        ok = fail("the log has no steps");
    }
    if (!ok) {
        error = m_error;
        return std::nullopt;
    }
    error.clear();
    // m_log is a member, so it needs the explicit move to avoid a copy. The reader is spent
    // afterwards, and m_line is not reset either: one reader serves one text.
    return std::move(m_log);
}

} // namespace

bool validHashLogScenarioName(std::string_view name) {
    if (name.empty() || name.size() > HASH_LOG_MAX_NAME)
        return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '/';
        if (!allowed)
            return false;
    }
    return true;
}

std::string formatHashLogHeader(const HashLogHeader& header) {
    char content[32];
    // The zero padding matters, as the reader wants exactly 16 digits: 0x2a is written as fourteen
    // zeros and "2a".
    std::snprintf(content, sizeof content, "%016" PRIx64, header.contentHash);
    return std::string(HASH_LOG_MAGIC) + "\nscenario " + header.scenario + "\nseed " +
           std::to_string(header.seed) + "\ncontent " + content + "\n";
}

std::string formatHashLogStep(std::int32_t step, std::uint64_t hash) {
    // The longest line is 11 characters of step, a space and 16 digits, 28 in all, so the buffer
    // holds it with its terminator.
    char line[48];
    std::snprintf(line, sizeof line, "%" PRId32 " %016" PRIx64, step, hash);
    return line;
}

std::string formatHashLog(const HashLog& log) {
    std::string out = formatHashLogHeader(log.header);
    // The line feed is added here because formatHashLogStep leaves it out, while the header text
    // already ends with one.
    for (std::size_t i = 0; i < log.stepHashes.size(); ++i)
        out += formatHashLogStep(static_cast<std::int32_t>(i), log.stepHashes[i]) + "\n";
    return out;
}

std::optional<HashLog> parseHashLog(std::string_view text, std::string& error) {
    HashLogReader reader;
    return reader.read(text, error);
}
