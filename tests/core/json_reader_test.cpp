// The JSON reader: its character source, the relaxed syntax, messages with line numbers,
// encodings, "$binary" tables and the nesting limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/json.h"
#include "engine/core/json_text_source.h"
#include "engine/core/number_scan.h"
#include "engine/core/rz_block.h"
#include "engine/core/text_encoding.h"
#include "engine/core/variant.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"

namespace {

using namespace std::string_literals;

// A compact picture of a tree that does not depend on the writer: floats end in 'f',
// binaries show their bytes in hex.
std::string describe(const RVariant& value) {
    // Recurses into arrays and tables. Table members come in the iterator's order, so the text
    // also shows how the reader ordered the keys.
    switch (value.type()) {
    case RVariant::TYPE_NULL:
        return "null";
    case RVariant::TYPE_BOOL:
        return value.toBool() ? "true" : "false";
    case RVariant::TYPE_INT:
        return std::to_string(value.toInt());
    case RVariant::TYPE_FLOAT:
        return narrow(value.toString()) + "f";
    case RVariant::TYPE_STRING:
        return "\"" + narrow(value.stringView()) + "\"";
    case RVariant::TYPE_BINARY: {
        std::string text = "bin(";
        // The block may be null, and the loop condition tests it before the size is read; such a
        // binary prints as bin().
        const RRef<RMemBlock> block = value.binary();
        for (std::uint32_t i = 0; block && i < block->size(); ++i)
            text += "0123456789abcdef"[block->data()[i] >> 4],
                text += "0123456789abcdef"[block->data()[i] & 15];
        return text + ")";
    }
    case RVariant::TYPE_ARRAY: {
        std::string text = "[";
        for (std::uint32_t i = 0; i < value.arraySize(); ++i)
            text += (i ? "," : "") + describe(value.get(i));
        return text + "]";
    }
    case RVariant::TYPE_TABLE: {
        std::string text = "{";
        const RVariant::TableIterator end = value.tableEnd();
        for (RVariant::TableIterator it = value.tableBegin(); it.differs(end); it.advance()) {
            text += text.size() > 1 ? "," : "";
            text += narrow({it.key(), it.keyLength()}) + ":" + describe(it.value());
        }
        return text + "}";
    }
    default:
        return "invalid";
    }
}

RVariant parse(const std::string& text, std::u16string* error = nullptr,
               TextEncoding encoding = TEXT_ENCODING_DETECT) {
    // The size is passed along, so the text may hold zero bytes, which UTF-16 input needs.
    return parseJsonBytes(text.data(), text.size(), error, encoding);
}

std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

class JsonReader : public ::testing::Test {
protected:
    SmallHeaps heaps;
};

TEST(JsonTextSource, DecodesEachEncodingOneCodePointAtATime) {
    // -1 stands for the end and also for a sequence that cannot be decoded, after which reading
    // goes on, so a list may hold -1 in the middle. 0xC3 0x29 gives 0xE9, as only the low six bits
    // of the second byte are used: 3 << 6 | 0x29. The pair D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600. A high surrogate takes the following unit with it even if that is no low
    // one: in D83D 0041 0042 the 0041 is lost.
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::vector<std::int32_t> chars; // until the end, which is -1
    } cases[] = {
        {"utf8 forms",
         "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80",
         TEXT_ENCODING_UTF8,
         {'A', 0xE9, 0x3042, 0x1F600}},
        {"old five- and six-byte forms",
         "\xF8\x88\x80\x80\x81\xFD\xBF\xBF\xBF\xBF\xBF",
         TEXT_ENCODING_UTF8,
         {0x200001, 0x7FFFFFFF}},
        {"continuation bits unchecked", "\xC3\x29", TEXT_ENCODING_UTF8, {0xE9}},
        {"stray continuation byte is one bad byte",
         "\x80"
         "AB",
         TEXT_ENCODING_UTF8,
         {-1, 'A', 'B'}},
        {"FE and FF lead nothing", "\xFE\xFFZ", TEXT_ENCODING_UTF8, {-1, -1, 'Z'}},
        {"sequence cut by the end", "A\xE3\x81", TEXT_ENCODING_UTF8, {'A', -1}},
        {"utf16le pair", "A\0=\xD8\0\xDE"s, TEXT_ENCODING_UTF16LE, {'A', 0x1F600}},
        {"utf16be pair", "\0A\xD8=\xDE\0"s, TEXT_ENCODING_UTF16BE, {'A', 0x1F600}},
        {"lone low surrogate passes", "\0\xDC"s, TEXT_ENCODING_UTF16LE, {0xDC00}},
        {"high surrogate then no low one",
         "=\xD8"
         "A\0B\0"s,
         TEXT_ENCODING_UTF16LE,
         {-1, 'B'}},
        {"high surrogate at the end", "A\0=\xD8"s, TEXT_ENCODING_UTF16LE, {'A', -1}},
        {"odd last byte", "A\0B"s, TEXT_ENCODING_UTF16LE, {'A', -1}},
        {"unsupported encoding", "[1]", TEXT_ENCODING_SHIFT_JIS, {}},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        JsonTextSource source(bytes, bytes + c.bytes.size(), c.encoding);
        for (const std::int32_t expected : c.chars)
            EXPECT_EQ(source.getChar(), expected) << c.name;
        EXPECT_EQ(source.getChar(), -1) << c.name;
        EXPECT_EQ(source.getChar(), -1) << c.name;
    }
}

TEST(JsonTextSource, PushedBackCharactersComeFirstLastInFirstOut) {
    const std::string text = "xy";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    JsonTextSource source(bytes, bytes + text.size(), TEXT_ENCODING_UTF8);
    EXPECT_EQ(source.getChar(), 'x');
    source.pushBack('a');
    source.pushBack(0x1F600);
    // The raw bytes may be scanned only when no pushed-back character is waiting; otherwise a scan
    // would jump ahead of it.
    EXPECT_FALSE(source.canScanBytes());
    EXPECT_EQ(source.getChar(), 0x1F600);
    EXPECT_EQ(source.getChar(), 'a');
    EXPECT_TRUE(source.canScanBytes());
    EXPECT_EQ(source.getChar(), 'y');
    EXPECT_EQ(source.getChar(), -1);
}

TEST_F(JsonReader, ReadsTheRelaxedSyntax) {
    // A null tree means the text must be refused, which shows as a null root.
    struct Case {
        const char* text;
        const char* tree;
    } cases[] = {
        {"[]", "[]"},
        {" {} ", "{}"},
        {"[1,]", "[1]"},
        {"{\"a\":1,}", "{a:1}"},
        {"{\"a\":1,\"a\":2}", "{a:2}"},
        {"{\"b\":1,\"a\":2,\"b\":3,\"c\":4,\"a\":5}", "{a:5,b:3,c:4}"}, // last wins, key order
        {"{\"b\":[{}],\"a\":{\"x\":[[]]}}", "{a:{x:[[]]},b:[{}]}"},
        {"[true,false,null]", "[true,false,null]"},
        {"// lead\n[1 /* inner */ , 2] // trailing", "[1,2]"},
        {"[1]/* comment open at the end", "[1]"},
        {"[1]\n//", "[1]"},
        {"{\"a\" /**/ : /**/ 1}", "{a:1}"},
        {"[1/**/2]", nullptr}, // a comment is no separator
        {"[\"\", \"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u00C9\"]",
         "[\"\",\"a\"\\/\b\f\n\r\té\xC3\x89\"]"},
        {"[\"raw \t\n\r control\"]", "[\"raw \t\n\r control\"]"},
        {"{\"\\u0041\":1}", "{A:1}"},
    };
    for (const Case& c : cases) {
        std::u16string error;
        const RVariant value = parse(c.text, &error);
        if (c.tree)
            EXPECT_EQ(describe(value), c.tree) << c.text << " " << narrow(error);
        else
            EXPECT_TRUE(value.isNull()) << c.text;
    }
}

// Tables past the small-table sort: keys in reverse order, a proper prefix, and every key
// given again later (the later value wins); on both sides of the small-table size.
TEST_F(JsonReader, SortsTablesOfEverySizeKeepingTheLastOfEqualKeys) {
    for (const int count : {3, 24, 25, 60}) {
        // k is a proper prefix of all the other keys and must sort first. The numbers have three
        // digits throughout, so text order and number order agree.
        std::string text = "{\"k\":-1";
        for (int i = count - 1; i >= 0; --i)
            text += ",\"k" + std::to_string(100 + i) + "\":" + std::to_string(i);
        // The second pass repeats all numbered keys with 1000 added to their values, so a value
        // below 1000 under a numbered key would be a stale one.
        for (int i = 0; i < count; ++i)
            text += ",\"k" + std::to_string(100 + i) + "\":" + std::to_string(1000 + i);
        text += "}";
        const RVariant table = parse(text.c_str());
        ASSERT_EQ(table.tableSize(), static_cast<std::uint32_t>(count + 1)) << count;
        std::u16string previous;
        // -1 stands for the key k, which comes before k100.
        int index = -1;
        for (auto it = table.tableBegin(), end = table.tableEnd(); it.differs(end); it.advance()) {
            const std::u16string key(it.key(), it.keyLength());
            EXPECT_LT(previous, key) << count;
            EXPECT_EQ(it.value().toInt(), index < 0 ? -1 : 1000 + index) << count;
            previous = key;
            ++index;
        }
    }
}

// Keys written in order are taken as they come, and keys far into a large table are not looked
// up among the document's keys; neither may change what a table holds: in order, in order but
// for one swapped pair, with the first key given again at the end (the last one wins), and rows
// after a large table at the same depth.
TEST_F(JsonReader, TablesReadAlikeWhateverTheOrderAndSizeOfTheirKeys) {
    for (const int count : {2, 65, 300}) {
        const auto key = [](int i) { return "\"k" + std::to_string(1000 + i) + "\""; };
        for (const int form : {0, 1, 2}) {
            std::string text = "[{\"a\":1,\"b\":2},{";
            for (int i = 0; i < count; ++i) {
                // In form 1 the last two turns trade places: with 65 keys, turn 63 writes key 64
                // and turn 64 writes key 63. Each value is the number of its key, so the check
                // below holds for either order.
                const int at =
                    form == 1 && i >= count - 2 ? (i == count - 2 ? count - 1 : count - 2) : i;
                text += (i ? "," : "") + key(at) + ":" + std::to_string(at);
            }
            // The repeated key adds no member, so the table size stays count and the first member
            // reads -5.
            if (form == 2)
                text += "," + key(0) + ":-5";
            text += "},{\"a\":3,\"b\":4}]";
            const RVariant all = parse(text);
            ASSERT_EQ(all.arraySize(), 3u) << count << form;
            EXPECT_EQ(describe(all.get(0)), "{a:1,b:2}");
            EXPECT_EQ(describe(all.get(2)), "{a:3,b:4}");
            const RVariant table = all.get(1);
            ASSERT_EQ(table.tableSize(), static_cast<std::uint32_t>(count)) << count << form;
            int index = 0;
            for (auto it = table.tableBegin(), end = table.tableEnd(); it.differs(end);
                 it.advance(), ++index) {
                EXPECT_EQ(narrow({it.key(), it.keyLength()}), "k" + std::to_string(1000 + index));
                EXPECT_EQ(it.value().toInt(), form == 2 && index == 0 ? -5 : index);
            }
        }
    }
}

// Rows of one table mostly repeat their keys, which the reader then matches against the text
// directly; every row must still read exactly as it does on its own, whatever the row before
// it had: the same keys in another order, one more or one less, a key that extends or shortens
// the one expected, the expected key written with an escape, a repeated key, keys beyond ASCII.
TEST_F(JsonReader, RowsReadTheSameAfterAnyOtherRow) {
    const std::string rows[] = {
        R"({"name":"a","id":1,"tags":["x"],"box":{"w":1,"h":2}})",
        R"({"name":"b","id":2,"tags":["y"],"box":{"w":3,"h":4}})",
        R"({"id":3,"name":"c","tags":[],"box":{"h":5,"w":6}})",
        R"({"names":"d","id":4,"tags":["z"],"box":{"w":7}})",
        R"({"nam":"e","id":5,"tags":["z"],"box":{"w":8,"h":9,"d":0}})",
        R"({"na\u006de":"f","id":6,"tags":["z"],"box":{"w":1,"h":2}})",
        R"({"name":"g","id":7,"id":8,"box":{"w":1,"h":2}})",
        R"({"name":"h","id":9,"tags":["q"],"box":{"w\"":1,"h":2}})",
        R"({"名前":"i","id":10,"tags":["q"],"box":{"w":1,"h":2}})",
        R"({"名前":"j","id":11,"tags":["q"],"box":{"w":1,"h":2}})",
        R"({"":"k","id":12,"tags":["q"],"box":{"":1,"h":2}})",
        R"({"":"l","id":13,"tags":["q"],"box":{"":1,"h":2}})",
        R"({"name":"m","id":14,"tags":["q"],"box":{"w":1,"h":2}})",
    };
    std::string text = "[";
    for (const std::string& row : rows)
        text += (text.size() > 1 ? "," : "") + row;
    text += "]";
    // The same rows in UTF-8 and in UTF-16 go through both ways of reading, bytes in place and
    // code points one by one.
    for (const TextEncoding encoding : {TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF16LE}) {
        std::u16string wide;
        decodeToWide(wide, text.data(), text.size(), TEXT_ENCODING_UTF8);
        const std::string bytes = encoding == TEXT_ENCODING_UTF8 ? text : utf16(wide, false);
        const RVariant all = parse(bytes, nullptr, encoding);
        ASSERT_EQ(all.arraySize(), std::size(rows)) << encoding;
        // Each row is parsed once more as a document of its own, where no earlier row can
        // influence it.
        for (std::uint32_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(describe(all.get(i)), describe(parse(rows[i]))) << rows[i] << encoding;
    }
    // Of a repeated key the last one wins, and a key written with an escape is the same key.
    EXPECT_EQ(describe(parse(text).get(6)), R"({box:{h:2,w:1},id:8,name:"g"})");
    EXPECT_EQ(describe(parse(text).get(5)), R"({box:{h:2,w:1},id:6,name:"f",tags:["z"]})");
}

// Keys are ordered by their UTF-16 units, whatever their first units share: a 0 unit inside a
// key sorts after the end of a shorter key.
TEST_F(JsonReader, OrdersKeysThatShareTheirFirstUnits) {
    // The zero units are written as escapes for the reader to decode; a raw zero byte would end
    // this C string before the reader saw the rest.
    const RVariant table =
        parse("{\"ab\":1,\"a\\u0000b\":2,\"abcde\":3,\"a\\u0000\":4,\"abcdd\":5,\"a\":6,"
              "\"\":7}");
    // The lengths are given because the constructor from a plain pointer would stop at the first
    // zero unit.
    const std::u16string expected[] = {
        u"",      u"a",    std::u16string(u"a\0", 2), std::u16string(u"a\0b", 3), u"ab",
        u"abcdd", u"abcde"};
    // The values are the positions in the source, 1 to 7, put in sorted key order, so a key that
    // was moved without its value is noticed.
    const int values[] = {7, 6, 4, 2, 1, 5, 3};
    ASSERT_EQ(table.tableSize(), 7u);
    int index = 0;
    for (auto it = table.tableBegin(), end = table.tableEnd(); it.differs(end); it.advance()) {
        EXPECT_EQ(std::u16string(it.key(), it.keyLength()), expected[index]);
        EXPECT_EQ(it.value().toInt(), values[index]);
        ++index;
    }
    bool found = false;
    // The lookup must compare whole lengths as well; stopping at the zero unit would find the key
    // a and answer 6.
    EXPECT_EQ(table.findMember(std::u16string_view(u"a\0b", 3), &found).toInt(), 2);
    EXPECT_TRUE(found);
}

// Parts of a read document outlive its root: copies share the records the reader made, stay
// usable and changeable after the rest is gone, and are freed on whichever thread drops them.
TEST_F(JsonReader, PartsOfADocumentOutliveItsRoot) {
    std::string text = "{\"list\":[";
    for (int i = 0; i < 2000; ++i)
        text += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + ",\"name\":\"entry" +
                std::to_string(i) + "\",\"inner\":[[" + std::to_string(i) + "]]}";
    text += "],\"table\":{\"b\":2,\"a\":1}}";
    RVariant root = parse(text);
    ASSERT_TRUE(root.isTable());
    // Four parts from different depths are kept. inner lies inside last, and both refer to the
    // same array.
    RVariant table = root.get(u"table");
    RVariant first = root.get(u"list").get(0);
    RVariant last = root.get(u"list").get(1999);
    RVariant inner = last.get(u"inner").get(0);
    // From here on only the copies keep the shared records alive.
    root.clear();
    // The table grows past the room it was made with; new keys are owned by the table.
    for (int i = 0; i < 40; ++i)
        table.set(u"k" + std::u16string(1, static_cast<char16_t>(u'A' + i)), RVariant(i));
    table.set(u"a", RVariant(std::int32_t(10)));
    // The two members that were read plus 40 new keys, kA to kh; setting a again replaces its
    // value and adds none.
    EXPECT_EQ(table.tableSize(), 42u);
    EXPECT_EQ(table.get(u"a").toInt(), 10);
    EXPECT_EQ(table.get(u"b").toInt(), 2);
    EXPECT_EQ(table.get(u"kA").toInt(), 0);
    // Changes the array itself, which last also refers to, so the new element is visible through
    // last on the next line.
    inner.append(RVariant(std::int32_t(5)));
    EXPECT_EQ(last.get(u"inner").get(0).get(1).toInt(), 5);
    EXPECT_EQ(last.get(u"name").stringView(), u"entry1999");
    EXPECT_EQ(first.get(u"n").toInt(), 0);
    // last is moved into the thread, which drops it while this thread drops first, so records of
    // one document may be freed by two threads at the same time.
    std::thread other([moved = std::move(last)]() mutable { moved.clear(); });
    first.clear();
    other.join();
    // inner still holds its array although last, from which it was taken, is gone.
    EXPECT_EQ(inner.get(0).toInt(), 1999);
}

TEST_F(JsonReader, ConvertsNumberTokens) {
    // A null tree means the text must be refused. Integers beyond 32 bits are held at the nearest
    // limit and do not wrap: 4294967297 is 2^32 + 1 and would wrap to 1, but reads as 2147483647.
    // A dot or e without digits after it is swallowed and leaves an integer.
    struct Case {
        const char* text;
        const char* tree;
    } cases[] = {
        {"[0,-0,7,-12]", "[0,0,7,-12]"},
        {"[1.5,-2.25,1e2,1E-2,1.5e+1]", "[1.5f,-2.25f,100.0f,0.01f,15.0f]"},
        {"[7.,1e]", "[7,1]"}, // no fraction or exponent digits: integers
        {"[-]", "[0]"},       // a lone '-' is the integer 0
        {"[2147483647,-2147483648]", "[2147483647,-2147483648]"},
        {"[2147483648,4294967297,-2147483649,123456789012345678901234]",
         "[2147483647,2147483647,-2147483648,2147483647]"},
        {"[1-2]", nullptr}, // '-' continues only an exponent
        {"[1.2.3]", nullptr},
    };
    for (const Case& c : cases) {
        const RVariant value = parse(c.text);
        if (c.tree)
            EXPECT_EQ(describe(value), c.tree) << c.text;
        else
            EXPECT_TRUE(value.isNull()) << c.text;
    }
    // A token stops after 128 characters; the rest starts a new value.
    EXPECT_EQ(describe(parse("[" + std::string(128, '1') + "]")), "[2147483647]");
    std::u16string error;
    // The 129th digit starts a second value with no comma before it, which is the error reported.
    EXPECT_TRUE(parse("[" + std::string(129, '1') + "]", &error).isNull());
    EXPECT_EQ(error, u"1行目 : ',' が必要です");
}

// Bytes scanned in place (UTF-8) and code points read one by one (UTF-16) must agree to the bit,
// and floats must be exactly what the number scanner makes of the token.
TEST_F(JsonReader, ByteAndCodePointPathsAgree) {
    // The seed is fixed, so every run tests the same tokens and a failure can be repeated.
    std::uint32_t state = 12345;
    // Gives a number from 0 to range - 1. The state wraps at 32 bits, and its low 8 bits are
    // dropped because in this kind of generator they repeat after short cycles.
    const auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    std::vector<std::string> tokens;
    // A token has 1 to 21 digits, in about three of four cases a dot with 0 to 11 digits and in
    // one of six an exponent of up to 39, so forms such as 7. can turn up as well. With at most 38
    // characters no token reaches the 128-character limit.
    for (int i = 0; i < 3000; ++i) {
        std::string token = next(3) == 0 ? "-" : "";
        for (std::uint32_t d = 0, n = 1 + next(21); d < n; ++d)
            token += static_cast<char>('0' + next(10));
        if (next(4) != 0) {
            token += '.';
            for (std::uint32_t d = 0, n = next(12); d < n; ++d)
                token += static_cast<char>('0' + next(10));
        }
        if (next(6) == 0)
            token += "e" + std::string(next(2) ? "-" : "") + std::to_string(next(40));
        tokens.push_back(token);
    }
    std::string numbers = "[";
    for (const std::string& token : tokens)
        numbers += token + ",";
    numbers += "]";
    const RVariant fast = parse(numbers);
    const RVariant general =
        parse(utf16(utf8ToWide(numbers), false), nullptr, TEXT_ENCODING_UTF16LE);
    ASSERT_EQ(fast.arraySize(), tokens.size());
    ASSERT_EQ(general.arraySize(), tokens.size());
    for (std::uint32_t i = 0; i < tokens.size(); ++i) {
        const RVariant a = fast.get(i), b = general.get(i);
        // The scanner's own result for the bare token is the reference for both readings.
        const NumberScanResult scanned =
            parseNumberBytes(tokens[i].data(), static_cast<std::int32_t>(tokens[i].size()));
        ASSERT_EQ(a.type(), scanned.isFloat ? RVariant::TYPE_FLOAT : RVariant::TYPE_INT)
            << tokens[i];
        ASSERT_EQ(a.tag(), b.tag()) << tokens[i];
        if (scanned.isFloat) {
            const float x = a.toFloat(), y = b.toFloat(), z = scanned.floatValue;
            // Compares the bits: == would take 0.0 and -0.0 as equal and a NaN as different from
            // itself.
            ASSERT_EQ(std::memcmp(&x, &z, 4), 0) << tokens[i];
            ASSERT_EQ(std::memcmp(&y, &z, 4), 0) << tokens[i];
        } else {
            ASSERT_EQ(a.toInt(), b.toInt()) << tokens[i];
        }
    }

    // Strings around the 16-byte steps of the byte scanner, with a stop at every position.
    const char* stops[] = {"\\n",          "\\u00e9",          "\xC3\xA9",
                           "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\x7F"};
    std::string strings = "[";
    // For each length up to 39 the stop moves through the string in steps of 3, so length 7 puts
    // it after 0, 3 and 6 letters. The longer strings carry it across the edges at 16 and 32
    // bytes.
    for (std::size_t length = 0; length < 40; ++length)
        for (const char* stop : stops)
            for (std::size_t at = 0; at <= length; at += 3)
                strings +=
                    "\"" + std::string(at, 'a') + stop + std::string(length - at, 'b') + "\",";
    strings += "\"" + std::string(100, 'x') + "\"]";
    EXPECT_EQ(describe(parse(strings)),
              describe(parse(utf16(utf8ToWide(strings), true), nullptr, TEXT_ENCODING_UTF16BE)));
}

TEST_F(JsonReader, ReportsEachErrorWithItsLine) {
    struct Case {
        std::string text;
        std::u16string message;
    } cases[] = {
        {"", u"1行目 : 内容がテーブルでも配列でもありません"},
        {"// only a comment\n\n", u"3行目 : 内容がテーブルでも配列でもありません"},
        {"1", u"1行目 : '1' が分かりません"},
        {"\"text\"", u"1行目 : '\"' が分かりません"},
        {"[1]\n x", u"2行目 : 'x' が分かりません"},
        {"[1] [2]", u"1行目 : '[' が分かりません"},
        {"[,1]", u"1行目 : 余分な ',' です"},
        {"[1,,2]", u"1行目 : 余分な ',' です"},
        {"{,}", u"1行目 : 余分な ',' です"},
        {"[1 2]", u"1行目 : ',' が必要です"},
        {"[1\n\n2]", u"3行目 : ',' が必要です"},
        {"{\"a\":1 \"b\":2}", u"1行目 : ',' が必要です"},
        {"{\"a\" 1}", u"1行目 : ':' が必要です"},
        {"{\"a\" /x: 1}", u"1行目 : ':' が必要です"},
        {"{\"a\": /x 1}", u"1行目 : '/' が分かりません"},
        {"{1}", u"1行目 : '1' が分かりません"},
        {"{\"a\":1 2}", u"1行目 : '2' が分かりません"},
        {"[1 / 2]", u"1行目 : '/' が分かりません"},
        {"[1] /x", u"1行目 : '/' が分かりません"},
        {"[nul]", u"1行目 : 'nul' 不明な識別子です"},
        {"[True]", u"1行目 : 'True' 不明な識別子です"},
        {"[null_1]", u"1行目 : 'null_1' 不明な識別子です"},
        {"[#]", u"1行目 : '#' が分かりません"},
        {"[\xF0\x9F\x98\x80]", u"1行目 : '\U0001F600' が分かりません"},
        {"[\"\\x\"]", u"1行目 : '\\x' 不正なエスケープシーケンスです"},
        {"[\"\\u12G4\"]", u"1行目 : '\\u' の後は4文字の数字が必要です"},
        {"[\"\\u12", u"1行目 : 予期せぬEOFです"},
        {"[\"abc", u"1行目 : 予期せぬEOFです"},
        {"[\"a\x80\"]", u"1行目 : 予期せぬEOFです"}, // undecodable bytes end the text
        {"/* \xFF */[]", u"1行目 : 予期せぬEOFです"},
        {"[1,\n", u"2行目 : 予期せぬEOFです"},
        {"{\"a\":", u"1行目 : 予期せぬEOFです"},
        {"{\"a\"", u"1行目 : 予期せぬEOFです"},
        {"{\"$binary\":\"base64/cmpz;AAAA\"}", u"1行目 : 圧縮バイナリデータが壊れています"},
    };
    for (const Case& c : cases) {
        std::u16string error = u"stale";
        EXPECT_TRUE(parse(c.text, &error).isNull()) << c.text;
        EXPECT_EQ(narrow(error), narrow(c.message)) << c.text;
    }
}

TEST_F(JsonReader, CountsEachLineBreakFormOnce) {
    struct Case {
        const char* name;
        const char* text; // ends in an error on the line given
        std::uint32_t line;
    } cases[] = {
        {"LF", "[\n\nx]", 3},
        {"CR", "[\r\rx]", 3},
        {"CR LF", "[\r\n\r\nx]", 3},
        {"LF CR is two", "[\n\rx]", 3},
        {"mixed", "[1,\r2,\n3,\r\n\rx]", 5},
        {"inside a string: none", "[\"a\nb\r\nc\rd\",x]", 1},
        {"line comment", "[//\r\n//\n//\rx]", 4},
        {"block comment", "[/*\r\n\r*/x]", 3},
    };
    for (const Case& c : cases) {
        std::u16string error;
        EXPECT_TRUE(parse(c.text, &error).isNull()) << c.name;
        // rfind with position 0 finds the text only at the very start, so this checks the prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(narrow(error).rfind(std::to_string(c.line) + "行目 : ", 0), 0u)
            << c.name << ": " << narrow(error);
    }
}

TEST_F(JsonReader, ReadsOneCharacterInEveryForm) {
    const std::u16string smile = u"\U0001F600";
    // The string holds one character beyond U+FFFF, which takes two units, D83D and DE00; every
    // form below must produce that same pair.
    const std::u16string document = u"{\"s\":\"" + smile + u"\"}";
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"raw utf8", narrow(document), TEXT_ENCODING_UTF8},
        {"escaped pair", "{\"s\":\"\\uD83D\\ude00\"}", TEXT_ENCODING_UTF8},
        {"utf8 with mark", "\xEF\xBB\xBF" + narrow(document), TEXT_ENCODING_DETECT},
        {"utf16le", utf16(document, false), TEXT_ENCODING_UTF16LE},
        {"utf16le with mark", "\xFF\xFE" + utf16(document, false), TEXT_ENCODING_DETECT},
        {"utf16be with mark", "\xFE\xFF" + utf16(document, true), TEXT_ENCODING_DETECT},
    };
    for (const auto& c : cases) {
        std::u16string error;
        const RVariant value = parse(c.bytes, &error, c.encoding);
        EXPECT_EQ(value.get(u"s").stringView(), smile) << c.name << " " << narrow(error);
    }
    // Values beyond U+10FFFF from the old long forms keep their low 16 bits.
    EXPECT_EQ(parse("[\"\xF8\x88\x80\x80\x81\"]").get(0).stringView(), u"\x0001");
    // An explicit encoding reads from the first byte, so a mark is a character there.
    std::u16string error;
    EXPECT_TRUE(parse("\xEF\xBB\xBF[]", &error, TEXT_ENCODING_UTF8).isNull());
    EXPECT_EQ(error, u"1行目 : '\uFEFF' が分かりません");
    // An encoding the source cannot decode yields no characters, so [] gets the same message as an
    // empty text.
    EXPECT_TRUE(parse("[]", &error, TEXT_ENCODING_SHIFT_JIS).isNull());
    EXPECT_EQ(error, u"1行目 : 内容がテーブルでも配列でもありません");
}

TEST_F(JsonReader, TurnsBinaryTablesIntoBinaries) {
    const std::string zeds(100, 'z');
    // The compressed input is produced here and wrapped in base64, so the test does not depend on
    // the exact bytes the compressor writes.
    const RRef<RMemBlock> packed = deflateToRZBlock(zeds.data(), zeds.size());
    ASSERT_TRUE(packed);
    const std::string rz = narrow(base64EncodeWide(packed->data(), packed->size()));
    std::string zedsHex;
    for (int i = 0; i < 100; ++i)
        zedsHex += "7a";
    // A string under $binary turns the whole table into a binary, and the other members are
    // dropped. AAEC is the bytes 00 01 02, and /w== the single byte FF; of two such keys the last
    // wins. cmpz and base64 are accepted in either order. A string without ';' gives null, still
    // without an error.
    const struct {
        std::string text;
        std::string tree;
    } cases[] = {
        {"{\"$binary\":\"base64;AAEC\"}", "bin(000102)"},
        {"{\"a\":1,\"$binary\":\"base64;AAEC\",\"b\":{\"c\":[]}}", "bin(000102)"},
        {"[{\"$binary\":\"base64;AAEC\",\"$binary\":\"base64;/w==\"}]", "[bin(ff)]"},
        {"{\"$binary\":\"base64;\"}", "bin()"},
        {"{\"$binary\":\"base64/cmpz;" + rz + "\"}", "bin(" + zedsHex + ")"},
        {"{\"$binary\":\"cmpz/base64;" + rz + "\"}", "bin(" + zedsHex + ")"},
        {"{\"$binary\":\"AAEC\"}", "null"},             // no ';'
        {"{\"$binary\":1,\"a\":2}", "{$binary:1,a:2}"}, // not a string: an ordinary member
    };
    for (const auto& c : cases) {
        std::u16string error;
        EXPECT_EQ(describe(parse(c.text, &error)), c.tree) << c.text << " " << narrow(error);
        EXPECT_TRUE(error.empty()) << c.text;
    }
}

TEST_F(JsonReader, BadBase64IsANullMemberAndAWarning) {
    // The warning goes to stderr, so the capture must start before the parse and end before the
    // log is searched.
    testing::internal::CaptureStderr();
    std::u16string error;
    const RVariant value = parse("[\n{\"$binary\":\"base64;A\"}, 1]", &error);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(describe(value), "[null,1]");
    EXPECT_TRUE(error.empty());
    EXPECT_NE(log.find("JSON line 2"), std::string::npos) << log;
}

TEST_F(JsonReader, RefusesNestingBeyondTheLimit) {
    const std::uint32_t limit = RVARIANT_MAX_DEPTH;
    const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    RVariant value = parse(deepest);
    // Goes down one level per turn, 511 in all, from the root to the innermost empty array.
    for (std::uint32_t depth = 1; depth < limit; ++depth)
        value = value.get(0);
    EXPECT_EQ(describe(value), "[]");

    std::u16string error;
    const std::string tooDeep = "{\"a\":\n" + std::string(limit, '[') + std::string(limit, ']');
    EXPECT_TRUE(parse(tooDeep + "}", &error).isNull());
    EXPECT_EQ(error, u"2行目 : 入れ子の深さが 512 を超えています");
    // Far deeper text fails the same way instead of exhausting the stack.
    EXPECT_TRUE(parse(std::string(1 << 20, '['), &error).isNull());
    EXPECT_EQ(error, u"1行目 : 入れ子の深さが 512 を超えています");
}

TEST_F(JsonReader, ParsesDocumentBlocks) {
    const std::string text = "\xEF\xBB\xBF{\"k\":[1,2]}";
    const RRef<RMemBlock> block =
        RMemBlock_unsafe::create(text.data(), static_cast<std::uint32_t>(text.size()));
    // No encoding is given, so the mark at the start of the block must be recognised and skipped.
    EXPECT_EQ(describe(parseJsonDocument(block)), "{k:[1,2]}");
    std::u16string error;
    // A missing block counts as empty text and gets the same message.
    EXPECT_TRUE(parseJsonDocument(nullptr, TEXT_ENCODING_DETECT, &error).isNull());
    EXPECT_EQ(error, u"1行目 : 内容がテーブルでも配列でもありません");
}

} // namespace
