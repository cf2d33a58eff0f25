// Characters and tokens of OBJ and MTL text for the model readers: bytes as they are, a
// Shift-JIS lead byte joined with its trail byte, a character push-back stack, and line-oriented
// tokens (words, numbers, slashes, line ends; "#" comments removed) with a token push-back
// stack. Nothing is decoded to Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Token kinds.
constexpr std::int32_t OBJ_TOKEN_END = 0;      // end of text
constexpr std::int32_t OBJ_TOKEN_SLASH = 1;    // "/"
constexpr std::int32_t OBJ_TOKEN_LINE_END = 2; // LF, CR LF, or the end of a comment line
constexpr std::int32_t OBJ_TOKEN_WORD = 3;     // a letter or "_", then letters, digits and "_"
constexpr std::int32_t OBJ_TOKEN_INTEGER = 4;  // digits, with a leading "-"
constexpr std::int32_t OBJ_TOKEN_DECIMAL = 5;  // with a fraction or an exponent (written "E")

struct ObjToken {
    std::int32_t kind = OBJ_TOKEN_END;
    std::string text; // bytes; a double-byte character as its lead and trail bytes

    bool operator==(const ObjToken&) const = default;
};

class ObjTextSource {
public:
    // Reads [bytes, bytes + length); the bytes must outlive the source.
    ObjTextSource(const std::uint8_t* bytes, std::size_t length);

    // The last pushed-back character; else the next byte, or lead × 256 + trail for a Shift-JIS
    // lead byte (0x81-0x9F, 0xE0-0xFC), lead × 256 alone when the text ends after the lead;
    // -1 at the end of the text, and on every call after it.
    std::int32_t getChar();
    void pushBack(std::int32_t c) { m_pushed.push_back(c); }
    // getChar after spaces, tabs and zero bytes.
    std::int32_t nextChar();
    // Reads up to and including the line end: 10 for LF, CR or CR LF (the character after a
    // lone CR is pushed back), -1 when the text ends first.
    std::int32_t skipLine();

    // Scans one token into token; false when the characters read form none (a lone CR, a
    // character that starts nothing), and the caller scans again.
    bool scanToken(ObjToken& token);
    // The last pushed-back token (taken off the stack), else the next scanned token.
    ObjToken nextToken();
    void pushBack(std::int32_t kind, std::string_view text);
    void pushBack(const ObjToken& token) { pushBack(token.kind, token.text); }
    void clearQueue() { m_tokens.clear(); }
    // Takes tokens up to and including a line end or the end of the text.
    void skipToLineEnd();
    // Takes up to n tokens for values[0..n-1] in turn: a number stores its value; a line end
    // sets this and every later slot to 0 and ends the call; any other token leaves its slot
    // as it is.
    void readFloats(float* values, std::size_t n);

private:
    const std::uint8_t* m_bytes;
    std::size_t m_length;
    std::size_t m_next = 0; // index of the next byte to read
    std::vector<std::int32_t> m_pushed;
    std::vector<ObjToken> m_tokens;
};

// The value of a number token's text; 0 when it is not a number.
double objTokenValue(std::string_view text);
