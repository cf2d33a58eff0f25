// The OBJ and MTL character source and tokenizer.
#include "engine/core/obj_text_source.h"

#include <charconv>

#include "engine/core/text_encoding.h"

namespace {

constexpr bool isObjDigit(std::int32_t c) {
    return c >= '0' && c <= '9';
}

// Only ASCII counts: bytes above 0x7F and joined double-byte characters are neither letters
// nor digits.
constexpr bool isObjWordChar(std::int32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || isObjDigit(c);
}

void appendObjChar(std::string& text, std::int32_t c) {
    if (c > 0xFF) {
        text.push_back(static_cast<char>(c >> 8));
        text.push_back(static_cast<char>(c & 0xFF));
    } else {
        text.push_back(static_cast<char>(c));
    }
}

} // namespace

ObjTextSource::ObjTextSource(const std::uint8_t* bytes, std::size_t length)
    : m_bytes(bytes), m_length(bytes ? length : 0) {}

std::int32_t ObjTextSource::getChar() {
    // Pushed-back characters come before the remaining bytes, the latest one first, so a lookahead
    // character is read again before the text goes on.
    if (!m_pushed.empty()) {
        const std::int32_t c = m_pushed.back();
        m_pushed.pop_back();
        return c;
    }
    if (m_next >= m_length)
        return -1;
    const std::uint8_t b = m_bytes[m_next++];
    if (!isShiftJisLead(b))
        return b;
    if (m_next >= m_length)
        return b * 256;
    // Joining keeps a trail byte in the ASCII range from being taken for a character of its own:
    // 0x83 0x41 gives 0x8341, not a lead byte and an 'A'.
    return b * 256 + m_bytes[m_next++];
}

std::int32_t ObjTextSource::nextChar() {
    std::int32_t c = getChar();
    while (c == ' ' || c == '\t' || c == 0)
        c = getChar();
    return c;
}

std::int32_t ObjTextSource::skipLine() {
    for (;;) {
        const std::int32_t c = getChar();
        if (c == -1)
            return -1;
        if (c == '\n')
            return 10;
        if (c == '\r') {
            const std::int32_t after = getChar();
            // The end of the text is not pushed back, since getChar reports it again by itself.
            if (after != '\n' && after != -1)
                pushBack(after);
            return 10;
        }
    }
}

bool ObjTextSource::scanToken(ObjToken& token) {
    token.text.clear();
    std::int32_t c = nextChar();
    if (c == '#') {
        // A comment stands for its line end, so "1 2 # note" still closes the line; a comment cut
        // off by the end of the text gives the end token instead.
        token.kind = skipLine() == 10 ? OBJ_TOKEN_LINE_END : OBJ_TOKEN_END;
        if (token.kind == OBJ_TOKEN_LINE_END)
            token.text = "\n";
        return true;
    }
    if (c == '\n') {
        token.kind = OBJ_TOKEN_LINE_END;
        token.text = "\n";
        return true;
    }
    if (c == '/') {
        token.kind = OBJ_TOKEN_SLASH;
        token.text = "/";
        return true;
    }
    if (c == -1) {
        token.kind = OBJ_TOKEN_END;
        return true;
    }
    if (c == '-' || isObjDigit(c)) {
        // A lone "-" is an integer token too, and objTokenValue turns its text into 0.
        token.kind = OBJ_TOKEN_INTEGER;
        token.text.push_back(static_cast<char>(c));
        c = getChar();
        // A "-" takes only what can go on a number, so "-" before a line end keeps the line end.
        while (isObjDigit(c)) {
            token.text.push_back(static_cast<char>(c));
            c = getChar();
        }
        if (c == '.') {
            token.kind = OBJ_TOKEN_DECIMAL;
            token.text.push_back('.');
            c = getChar();
            while (isObjDigit(c)) {
                token.text.push_back(static_cast<char>(c));
                c = getChar();
            }
        }
        if (c == 'e' || c == 'E') {
            token.kind = OBJ_TOKEN_DECIMAL;
            // Either case is stored as "E", so "1.5e-3" becomes the decimal token "1.5E-3".
            token.text.push_back('E');
            c = getChar();
            if (c == '+' || c == '-') {
                token.text.push_back(static_cast<char>(c));
                c = getChar();
            }
            while (isObjDigit(c)) {
                token.text.push_back(static_cast<char>(c));
                c = getChar();
            }
        }
        // The character that ended the number belongs to the next token: "7/2" gives an integer, a
        // slash and an integer.
        if (c != -1)
            pushBack(c);
        return true;
    }
    if (isObjWordChar(c)) {
        token.kind = OBJ_TOKEN_WORD;
        while (isObjWordChar(c)) {
            appendObjChar(token.text, c);
            c = getChar();
        }
        if (c != -1)
            pushBack(c);
        return true;
    }
    // The character stays consumed, so the next scan moves on; for CR LF this drops the CR, and
    // the LF then gives the line end.
    return false;
}

ObjToken ObjTextSource::nextToken() {
    if (!m_tokens.empty()) {
        ObjToken token = std::move(m_tokens.back());
        m_tokens.pop_back();
        return token;
    }
    ObjToken token;
    // The loop ends because each failed scan uses up at least one character and the end of the
    // text counts as a token.
    while (!scanToken(token)) {
    }
    return token;
}

void ObjTextSource::pushBack(std::int32_t kind, std::string_view text) {
    m_tokens.push_back(ObjToken{kind, std::string(text)});
}

void ObjTextSource::skipToLineEnd() {
    for (;;) {
        const std::int32_t kind = nextToken().kind;
        if (kind == OBJ_TOKEN_LINE_END || kind == OBJ_TOKEN_END)
            return;
    }
}

void ObjTextSource::readFloats(float* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const ObjToken token = nextToken();
        if (token.kind == OBJ_TOKEN_INTEGER || token.kind == OBJ_TOKEN_DECIMAL) {
            values[i] = static_cast<float>(objTokenValue(token.text));
        } else if (token.kind == OBJ_TOKEN_LINE_END) {
            // A short line is filled up: with n = 3, "1 2" and a line end store 1, 2 and 0. The
            // line end is consumed here, whereas a line that supplies all n values leaves its line
            // end unread.
            for (; i < n; ++i)
                values[i] = 0.0f;
            return;
        } else if (token.kind == OBJ_TOKEN_END) {
            // Nothing follows: the end stays for the caller's loop to see.
            pushBack(token);
            return;
        }
    }
}

double objTokenValue(std::string_view text) {
    double value = 0.0;
    // A valid leading part is enough, so "2E" gives 2; a value outside the range of double, such
    // as "1E999", gives 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}
