// The fixed JSON layout: tab indentation, keys in code-unit order, runs of up to eight scalars
// on one line, binaries as "$binary" tables; and the document text built from it.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/platform_state.h"
#include "engine/core/rz_block.h"
#include "engine/core/string_util.h"
#include "engine/core/text_encoding.h"

namespace {

// An array of ten integers thus takes two lines, eight values on the first and two on the second.
constexpr std::uint32_t MAX_SCALAR_RUN = 8;
// A compressed binary must save more than this many bytes over the raw one.
constexpr std::uint32_t COMPRESSION_MARGIN = 5;
// Says in Japanese that this JSON data was generated automatically by the quoted name, which
// jsonTextOfValue fills with the window title. The leading // makes it a comment line, which
// standard JSON does not have, so a strict parser rejects the document.
constexpr const char16_t* DEFAULT_HEADER = u"//このJSONデータは \"%ls\" によって自動生成されました";

// Relies on the numeric order of the type codes: whatever is at or below TYPE_FLOAT goes to
// writeScalar, where a code without a case of its own comes out as null.
bool isScalar(const RVariant& value) {
    return value.type() <= RVariant::TYPE_FLOAT;
}

// Consecutive scalars from start: at most MAX_SCALAR_RUN and at most size - start.
std::uint32_t scalarRunLength(const RVariant& array, std::uint32_t start, std::uint32_t size) {
    std::uint32_t count = 0;
    // The bound is tested before elementAt, so the element past the end is never asked for.
    while (count < MAX_SCALAR_RUN && start + count < size &&
           isScalar(array.elementAt(start + count)))
        ++count;
    return count;
}

// The key is an owned string, so sorting can move members about without touching the table.
struct Member {
    std::u16string key;
    RVariant value;
};

// Members in code-unit order of their keys (packed tables iterate in key-hash order).
std::vector<Member> sortedMembers(const RVariant& table) {
    std::vector<Member> members;
    members.reserve(table.tableSize());
    const RVariant::TableIterator end = table.tableEnd();
    for (RVariant::TableIterator it = table.tableBegin(); it.differs(end); it.advance())
        members.push_back({std::u16string(it.key(), it.keyLength()), it.value()});
    // Code-unit order is not alphabetical or numeric: "B" (0x42) comes before "a" (0x61), and "10"
    // before "9".
    const auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
    if (!std::is_sorted(members.begin(), members.end(), byKey))
        std::sort(members.begin(), members.end(), byKey);
    return members;
}

// Appends to a string owned by the caller and keeps only a view of the line break, so both must
// outlive the writer. Containers recurse through writeValue, which alone checks the depth; a
// nested value must go through it and not straight to writeArray or writeTable.
class JsonWriter {
public:
    JsonWriter(std::u16string& out, std::u16string_view lineBreak, bool compress,
               bool commaAfterLast)
        : m_out(out), m_lineBreak(lineBreak), m_compress(compress),
          m_commaAfterLast(commaAfterLast) {}

    // depth counts the arrays and tables around the value; one more would be too deep for
    // the reader, so such a container is written as null.
    void writeValue(const RVariant& value, std::uint32_t indent, bool bracketOnNewLine,
                    std::uint32_t depth);

private:
    void writeTabs(std::uint32_t count) { m_out.append(count, u'\t'); }
    // With three elements, index 2 is the last: it gets no comma unless m_commaAfterLast is set,
    // while indexes 0 and 1 get one either way.
    bool lastWithoutComma(std::uint32_t index, std::uint32_t count) const {
        return index + 1 == count && !m_commaAfterLast;
    }
    void writeScalar(const RVariant& value);
    void writeInt(std::int32_t value);
    void writeFloat(const RVariant& value);
    void writeString(std::u16string_view text);
    void writeUnitEscape(char16_t unit);
    void writeBinary(const RVariant& value);
    void writeArray(const RVariant& array, std::uint32_t indent, bool bracketOnNewLine,
                    std::uint32_t depth);
    void writeShortArray(const RVariant& array, std::uint32_t size);
    void writeTable(const RVariant& table, std::uint32_t indent, bool bracketOnNewLine,
                    std::uint32_t depth);

    std::u16string& m_out;
    std::u16string_view m_lineBreak;
    bool m_compress;
    bool m_commaAfterLast;
};

void JsonWriter::writeValue(const RVariant& value, std::uint32_t indent, bool bracketOnNewLine,
                            std::uint32_t depth) {
    const std::uint32_t type = value.type();
    // A binary counts as a container because its text form is a table with one member, which costs
    // the reader a level of nesting.
    const bool container = type == RVariant::TYPE_BINARY || type == RVariant::TYPE_ARRAY ||
                           type == RVariant::TYPE_TABLE;
    if (container && depth >= RVARIANT_MAX_DEPTH) {
        m_out += u"null";
        return;
    }
    switch (type) {
    case RVariant::TYPE_STRING:
        writeString(value.stringView());
        break;
    case RVariant::TYPE_BINARY:
        writeBinary(value);
        break;
    case RVariant::TYPE_ARRAY:
        writeArray(value, indent, bracketOnNewLine, depth);
        break;
    case RVariant::TYPE_TABLE:
        writeTable(value, indent, bracketOnNewLine, depth);
        break;
    default:
        writeScalar(value);
        break;
    }
}

// null, bool, int and float; invalid type codes are written as null.
void JsonWriter::writeScalar(const RVariant& value) {
    switch (value.type()) {
    case RVariant::TYPE_BOOL:
        m_out += value.toBool() ? u"true" : u"false";
        break;
    case RVariant::TYPE_INT:
        writeInt(value.toInt());
        break;
    case RVariant::TYPE_FLOAT:
        writeFloat(value);
        break;
    default:
        m_out += u"null";
        break;
    }
}

void JsonWriter::writeInt(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room. to_chars writes no terminator, hence the append by range.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_out.append(static_cast<const char*>(digits), end);
}

// "%g" with ".0" after integral texts, so a float reads back as a float; NaN and infinities
// have no JSON form and are written as 0.0, so a float field reloads as a float.
void JsonWriter::writeFloat(const RVariant& value) {
    m_out += value.toString();
}

// Unpaired surrogates are escaped as well: raw, they would not survive encoding the text, and
// the string (and the order of keys) would change on the way back.
void JsonWriter::writeString(std::u16string_view text) {
    // Ordinary escaping comes first; the surrogate escapes below go straight to the output, so
    // their backslashes are not escaped a second time.
    const std::u16string escaped = escapeJsonString(text);
    m_out += u'"';
    const std::size_t size = escaped.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t unit = escaped[i];
        if (unit < 0xD800 || unit > 0xDFFF) {
            m_out += unit;
        } else if (unit <= 0xDBFF && i + 1 < size && isLowSurrogate(escaped[i + 1])) {
            // A valid pair such as D83D DE00 is copied whole, and the extra increment keeps its
            // low half from being taken for a lone surrogate on the next pass.
            m_out += unit;
            m_out += escaped[++i];
        } else {
            writeUnitEscape(unit);
        }
    }
    m_out += u'"';
}

// Takes the four hex digits from the top down: 0xDC05 gives D, C, 0, 5. The array has no
// terminator, so its length of 6 is passed to append.
void JsonWriter::writeUnitEscape(char16_t unit) {
    static constexpr char16_t HEX[] = u"0123456789ABCDEF";
    const char16_t escape[] = {
        u'\\', u'u', HEX[unit >> 12], HEX[(unit >> 8) & 15], HEX[(unit >> 4) & 15], HEX[unit & 15]};
    m_out.append(escape, 6);
}

// {"$binary":"base64;<bytes>"}, or "base64/cmpz;<RZ block>" when compressing saves more than
// COMPRESSION_MARGIN bytes.
void JsonWriter::writeBinary(const RVariant& value) {
    const RRef<RMemBlock> bytes = value.binary();
    // The opening text is shared; either "/cmpz;" or ";" must follow to complete the prefix. A
    // null block ends as "base64;" with no data.
    m_out += u"{\"$binary\":\"base64";
    if (m_compress && bytes && bytes->size() > 0) {
        const RRef<RMemBlock> packed = deflateToRZBlock(bytes->data(), bytes->size());
        // Sizes are compared before base64 encoding. For 100 raw bytes a packed size of 94 is used
        // (99 < 100) but 95 is not. When packing yields null, the raw form below is written.
        if (packed && packed->size() + COMPRESSION_MARGIN < bytes->size()) {
            m_out += u"/cmpz;";
            m_out += base64EncodeWide(packed->data(), packed->size());
            m_out += u"\"}";
            return;
        }
    }
    m_out += u';';
    if (bytes)
        m_out += base64EncodeWide(bytes->data(), bytes->size());
    m_out += u"\"}";
}

// Chooses between three layouts: "[]" when empty, one line for up to eight scalars, otherwise a
// bracketed block. The first two ignore bracketOnNewLine and stay on the line of their key.
void JsonWriter::writeArray(const RVariant& array, std::uint32_t indent, bool bracketOnNewLine,
                            std::uint32_t depth) {
    const std::uint32_t size = array.arraySize();
    if (size == 0) {
        m_out += u"[]";
        return;
    }
    if (size <= MAX_SCALAR_RUN && scalarRunLength(array, 0, size) == size)
        return writeShortArray(array, size);
    if (bracketOnNewLine) {
        m_out += m_lineBreak;
        writeTabs(indent);
    }
    m_out += u'[';
    m_out += m_lineBreak;
    // Both branches advance i themselves. For 1, 2, "a", 3 the runs are 2, 0 and 1, which gives
    // three lines: the two numbers together, then the string, then the 3.
    for (std::uint32_t i = 0; i < size;) {
        const std::uint32_t run = scalarRunLength(array, i, size);
        writeTabs(indent + 1);
        if (run >= 2) {
            // The end of the run is fixed before the loop, since i moves inside it. If more
            // elements follow, the line ends in a comma and a space.
            for (const std::uint32_t stop = i + run; i < stop; ++i) {
                writeScalar(array.elementAt(i));
                if (!lastWithoutComma(i, size))
                    m_out += u", ";
            }
        } else {
            // The element already starts on its own indented line, so its bracket must not move to
            // another one.
            writeValue(array.elementAt(i), indent + 1, false, depth + 1);
            if (!lastWithoutComma(i, size))
                m_out += u',';
            ++i;
        }
        m_out += m_lineBreak;
    }
    writeTabs(indent);
    m_out += u']';
}

// "[ 1, 2, 3 ]": up to eight scalars on the line of the value itself.
void JsonWriter::writeShortArray(const RVariant& array, std::uint32_t size) {
    // With m_commaAfterLast set, the last separator stays and the text becomes "[ 1, 2,  ]", with
    // two spaces before the bracket.
    m_out += u"[ ";
    for (std::uint32_t i = 0; i < size; ++i) {
        writeScalar(array.elementAt(i));
        if (!lastWithoutComma(i, size))
            m_out += u", ";
    }
    m_out += u" ]";
}

// Unlike an empty array, an empty table still takes separate lines for its two braces.
void JsonWriter::writeTable(const RVariant& table, std::uint32_t indent, bool bracketOnNewLine,
                            std::uint32_t depth) {
    const std::vector<Member> members = sortedMembers(table);
    if (bracketOnNewLine) {
        m_out += m_lineBreak;
        writeTabs(indent);
    }
    m_out += u'{';
    m_out += m_lineBreak;
    const auto count = static_cast<std::uint32_t>(members.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        writeTabs(indent + 1);
        writeString(members[i].key);
        m_out += u": ";
        // Passing true puts the opening bracket of a nested table or long array on the line below
        // the key, at the key's own indentation.
        writeValue(members[i].value, indent + 1, true, depth + 1);
        if (!lastWithoutComma(i, count))
            m_out += u',';
        m_out += m_lineBreak;
    }
    writeTabs(indent);
    m_out += u'}';
}

} // namespace

// Produces a fragment for embedding: no header and no final line break. The first line gets no
// tabs unless the bracket moves to a new line; indent applies to the lines after it. Depth starts
// at 0 whatever the indent, so levels around the fragment are not counted.
std::u16string writeJsonValue(const RVariant& value, std::uint32_t indent,
                              std::u16string_view lineBreak, bool bracketOnNewLine, bool compress,
                              bool commaAfterLast) {
    std::u16string text;
    JsonWriter(text, lineBreak, compress, commaAfterLast)
        .writeValue(value, indent, bracketOnNewLine, 0);
    return text;
}

std::u16string jsonTextOfValue(const RVariant& value, std::u16string_view lineBreak,
                               std::optional<std::u16string_view> headerText, bool compress,
                               bool header) {
    std::u16string text;
    if (header) {
        // An absent headerText selects the default line, while one that is present but empty
        // leaves the header line out.
        const std::u16string line = headerText
                                        ? std::u16string(*headerText)
                                        : formatString(DEFAULT_HEADER, windowTitle().c_str());
        if (!line.empty()) {
            text += line;
            text += lineBreak;
        }
    }
    // The header flag also serves as commaAfterLast, so text requested with a header has trailing
    // commas even when the header line itself was empty.
    JsonWriter(text, lineBreak, compress, header).writeValue(value, 0, false, 0);
    text += lineBreak;
    return text;
}

// Returns null when the text cannot be encoded, when mark and text together exceed 32 bits, or
// when the heap has no room. The block holds exactly those bytes, with no terminator.
RRef<RMemBlock> writeJsonDocument(const RVariant& value, bool header, std::u16string_view lineBreak,
                                  std::optional<std::u16string_view> headerText, bool compress,
                                  bool withByteOrderMark, TextEncoding encoding) {
    const std::u16string text = jsonTextOfValue(value, lineBreak, headerText, compress, header);
    std::string encoded;
    if (!encodeWide(encoded, text.data(), text.size(), encoding))
        return nullptr;
    const std::string mark = withByteOrderMark ? byteOrderMark(encoding) : std::string();
    const std::size_t size = mark.size() + encoded.size();
    // Must come before the cast below, which would otherwise cut the size down and leave the block
    // too small for the copies.
    if (size > UINT32_MAX)
        return nullptr;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(size), 4, 0);
    if (!block)
        return nullptr;
    std::memcpy(block->data(), mark.data(), mark.size());
    std::memcpy(block->data() + mark.size(), encoded.data(), encoded.size());
    return block;
}
