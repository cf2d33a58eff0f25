// The JSON writer's fixed layout, scalars, binaries and document texts, and round trips through
// JSON text and the RSON image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/json.h"
#include "engine/core/platform_state.h"
#include "engine/core/rson.h"
#include "engine/core/text_encoding.h"
#include "engine/core/variant.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"

namespace {

RVariant tree(const std::string& text) {
    std::u16string error;
    RVariant value = parseJsonBytes(text.data(), text.size(), &error);
    EXPECT_FALSE(value.isNull()) << text << " " << narrow(error);
    return value;
}

RRef<RMemBlock> bytesBlock(const std::string& bytes) {
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, 0);
    std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

RVariant binaryValue(const std::string& bytes) {
    RVariant value;
    value.setBinary(bytesBlock(bytes));
    return value;
}

std::string blockText(const RRef<RMemBlock>& block) {
    return block ? std::string(reinterpret_cast<const char*>(block->data()), block->size()) : "";
}

class JsonWriter : public ::testing::Test {
protected:
    SmallHeaps heaps;
};

using JsonRoundTrip = JsonWriter;

TEST_F(JsonWriter, WritesTheDocumentedExampleByteForByte) {
    RVariant inner;
    inner.setEmptyTable();
    inner.set(u"x", RVariant(true));
    RVariant pair;
    pair.setEmptyArray();
    pair.append(RVariant(1));
    pair.append(RVariant(2));
    RVariant root;
    root.setEmptyTable();
    root.set(u"b", pair);
    root.set(u"a", inner);
    EXPECT_EQ(writeJsonValue(root, 0, u"\r\n", false, false, false),
              u"{\r\n\t\"a\": \r\n\t{\r\n\t\t\"x\": true\r\n\t},\r\n\t\"b\": [ 1, 2 ]\r\n}");
}

TEST_F(JsonWriter, LaysOutArraysAndTables) {
    struct Case {
        const char* json;
        std::uint32_t indent;
        bool bracketOnNewLine;
        bool commaAfterLast;
        const char16_t* text;
    } cases[] = {
        {"[]", 0, true, false, u"[]"},
        {"{}", 0, false, false, u"{\n}"},
        {"[null,true,1.5]", 0, true, false, u"[ null, true, 1.5 ]"},
        {"[1,2]", 0, false, true, u"[ 1, 2,  ]"},
        {"[1,2,3,4,5,6,7,8,9]", 0, false, false, u"[\n\t1, 2, 3, 4, 5, 6, 7, 8, \n\t9\n]"},
        {"[1,2,3,4,5,6,7,8,9]", 0, false, true, u"[\n\t1, 2, 3, 4, 5, 6, 7, 8, \n\t9,\n]"},
        {"[1,\"s\"]", 0, false, false, u"[\n\t1,\n\t\"s\"\n]"},
        {"[1,2,\"s\",3]", 0, false, false, u"[\n\t1, 2, \n\t\"s\",\n\t3\n]"},
        {"[[1,2],[3,{\"k\":[]}]]", 0, false, false,
         u"[\n\t[ 1, 2 ],\n\t[\n\t\t3,\n\t\t{\n\t\t\t\"k\": []\n\t\t}\n\t]\n]"},
        {"{\"a\":[1,\"s\"],\"b\":{}}", 0, false, true,
         u"{\n\t\"a\": \n\t[\n\t\t1,\n\t\t\"s\",\n\t],\n\t\"b\": \n\t{\n\t},\n}"},
        {"{\"a\":1}", 1, true, false, u"\n\t{\n\t\t\"a\": 1\n\t}"},
        {"{\"b\":1,\"B\":2,\"a\":3,\"ab\":4,\"\\u00e9\":5}", 0, false, false,
         u"{\n\t\"B\": 2,\n\t\"a\": 3,\n\t\"ab\": 4,\n\t\"b\": 1,\n\t\"\u00e9\": 5\n}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrow(writeJsonValue(tree(c.json), c.indent, u"\n", c.bracketOnNewLine, false,
                                        c.commaAfterLast)),
                  narrow(c.text))
            << c.json;
}

TEST_F(JsonWriter, WritesScalarsSoTheyReadBackAsTheirType) {
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        RVariant value;
        const char16_t* text;
    } cases[] = {
        {RVariant(), u"null"},
        {RVariant::fromRawTag(9), u"null"},
        {RVariant(false), u"false"},
        {RVariant(3), u"3"},
        {RVariant(INT32_MIN), u"-2147483648"},
        {RVariant(3.0f), u"3.0"},
        {RVariant(0.5f), u"0.5"},
        {RVariant(100000.0f), u"100000.0"},
        {RVariant(1e6f), u"1e+06"},
        {RVariant(-0.0f), u"0.0"},
        {RVariant(1e-40f), u"0.0"},
        // NaN and infinities have no JSON form: a float field keeps its type as 0.0
        {RVariant(std::nanf("")), u"0.0"},
        {RVariant(infinity), u"0.0"},
        {RVariant(-infinity), u"0.0"},
        {RVariant(u"a\"\\\n\u0001/\u00e9"), u"\"a\\\"\\\\\\n\\u0001/\u00e9\""},
        // unpaired surrogates are escaped, so they survive encoding; pairs stay as they are
        {RVariant(u"a\xD83D"
                  u"b\xDE00\U0001F600"),
         u"\"a\\uD83Db\\uDE00\U0001F600\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(writeJsonValue(c.value, 0, u"\n", false, false, false)), narrow(c.text));
        const std::u16string document =
            u"[" + writeJsonValue(c.value, 0, u"\n", false, false, false) + u"]";
        const std::string bytes = narrow(document);
        const RVariant back = parseJsonBytes(bytes.data(), bytes.size()).get(0);
        if (c.value.isInt() || c.value.isFloat()) {
            EXPECT_EQ(back.type(), c.value.type()) << narrow(c.text);
        }
    }
}

TEST_F(JsonWriter, CompressesBinariesOnlyWhereThatIsSmaller) {
    const std::string hundred(100, '\x07');
    const std::u16string packed =
        writeJsonValue(binaryValue(hundred), 0, u"\n", false, true, false);
    EXPECT_EQ(packed.rfind(u"{\"$binary\":\"base64/cmpz;", 0), 0u) << narrow(packed);
    const std::string packedText = "[" + narrow(packed) + "]";
    const RVariant back = parseJsonBytes(packedText.data(), packedText.size()).get(0);
    EXPECT_EQ(blockText(back.binary()), hundred);

    EXPECT_EQ(writeJsonValue(binaryValue(std::string("\0\1\2\3", 4)), 0, u"\n", false, true, false),
              u"{\"$binary\":\"base64;AAECAw==\"}");
    EXPECT_EQ(writeJsonValue(binaryValue(hundred), 0, u"\n", false, false, false)
                  .rfind(u"{\"$binary\":\"base64;BwcH", 0),
              0u);
    RVariant noBlock;
    noBlock.setBinary(nullptr);
    EXPECT_EQ(writeJsonValue(noBlock, 0, u"\n", false, true, false), u"{\"$binary\":\"base64;\"}");
}

TEST_F(JsonWriter, WritesNullPastTheNestingLimit) {
    RVariant value = binaryValue("x");
    for (int i = 0; i < 600; ++i) {
        RVariant outer;
        outer.setEmptyArray();
        outer.append(value);
        outer.append(RVariant(u"s")); // keeps every level multi-line
        value = outer;
    }
    const std::string text = narrow(writeJsonValue(value, 0, u"\n", false, false, false));
    std::u16string error;
    RVariant back = parseJsonBytes(text.data(), text.size(), &error);
    ASSERT_FALSE(back.isNull()) << narrow(error);
    std::uint32_t depth = 0;
    for (; back.isArray(); back = back.get(0))
        ++depth;
    EXPECT_EQ(depth, RVARIANT_MAX_DEPTH);
    EXPECT_TRUE(back.isNull());
}

TEST_F(JsonWriter, BuildsDocumentTexts) {
    const RVariant value = tree("{\"a\":[1]}");
    EXPECT_EQ(jsonTextOfValue(value, u"\r\n", u"//head", false, true),
              u"//head\r\n{\r\n\t\"a\": [ 1,  ],\r\n}\r\n");
    EXPECT_EQ(jsonTextOfValue(value, u"\r\n", u"", false, true),
              u"{\r\n\t\"a\": [ 1,  ],\r\n}\r\n");
    EXPECT_EQ(jsonTextOfValue(value, u"\r\n", u"//ignored", false, false),
              u"{\r\n\t\"a\": [ 1 ]\r\n}\r\n");
    EXPECT_EQ(jsonTextOfValue(value, u"\n", std::nullopt, false, true),
              u"//このJSONデータは \"" + windowTitle() + u"\" によって自動生成されました\n" +
                  u"{\n\t\"a\": [ 1,  ],\n}\n");
}

TEST_F(JsonWriter, EncodesDocumentsWithTheirMark) {
    const RVariant value = tree("[\"\u00e9\"]");
    EXPECT_EQ(blockText(writeJsonDocument(value, false, u"\r\n", std::nullopt, false, true,
                                          TEXT_ENCODING_UTF8)),
              "\xEF\xBB\xBF[\r\n\t\"\xC3\xA9\"\r\n]\r\n");
    EXPECT_EQ(
        blockText(writeJsonDocument(value, true, u"\n", u"//h", false, false, TEXT_ENCODING_UTF8)),
        "//h\n[\n\t\"\xC3\xA9\",\n]\n");
    const std::string utf16 = blockText(
        writeJsonDocument(value, false, u"\n", std::nullopt, false, true, TEXT_ENCODING_UTF16BE));
    EXPECT_EQ(utf16.substr(0, 6), std::string("\xFE\xFF\0[\0\n", 6));
    EXPECT_FALSE(
        writeJsonDocument(value, false, u"\n", std::nullopt, false, true, TEXT_ENCODING_DETECT));
}

// A document in the writer's own layout, so reading and writing it again changes nothing.
const char16_t* const FIXTURE = u"{\r\n"
                                u"\t\"array\": \r\n"
                                u"\t[\r\n"
                                u"\t\t1, 2, 3, 4, 5, 6, 7, 8, \r\n"
                                u"\t\t9,\r\n"
                                u"\t\t\"text\",\r\n"
                                u"\t\t[ 1.5, -2.0, null, true ]\r\n"
                                u"\t],\r\n"
                                u"\t\"binary\": {\"$binary\":\"base64;AAEC\"},\r\n"
                                u"\t\"empty\": [],\r\n"
                                u"\t\"float\": 100000.0,\r\n"
                                u"\t\"nested\": \r\n"
                                u"\t{\r\n"
                                u"\t\t\"deep\": \r\n"
                                u"\t\t{\r\n"
                                u"\t\t},\r\n"
                                u"\t\t\"日本語\": \"エスケープ\\t\\\"\\\\\\u0001 \U0001F600\"\r\n"
                                u"\t},\r\n"
                                u"\t\"zero\": 0\r\n"
                                u"}\r\n";

RVariant parseWide(std::u16string_view text) {
    const std::string bytes = narrow(text);
    std::u16string error;
    RVariant value = parseJsonBytes(bytes.data(), bytes.size(), &error);
    EXPECT_FALSE(value.isNull()) << narrow(error);
    return value;
}

TEST_F(JsonRoundTrip, JsonToValueToJsonIsIdentical) {
    const RVariant value = parseWide(FIXTURE);
    EXPECT_EQ(narrow(jsonTextOfValue(value, u"\r\n", std::nullopt, false, false)), narrow(FIXTURE));
    // With the header every last element carries a comma, and that text is stable too.
    const std::u16string withHeader = jsonTextOfValue(value, u"\r\n", u"//h", false, true);
    EXPECT_EQ(narrow(jsonTextOfValue(parseWide(withHeader), u"\r\n", u"//h", false, true)),
              narrow(withHeader));
    EXPECT_EQ(narrow(jsonTextOfValue(parseWide(withHeader), u"\r\n", std::nullopt, false, false)),
              narrow(FIXTURE));
    // Compressed binaries come back as the same bytes.
    RVariant big = value;
    big.set(u"binary", binaryValue(std::string(300, 'q')));
    const std::u16string packed = jsonTextOfValue(big, u"\r\n", std::nullopt, true, false);
    EXPECT_NE(packed.find(u"base64/cmpz;"), std::u16string::npos);
    EXPECT_EQ(jsonTextOfValue(parseWide(packed), u"\r\n", std::nullopt, true, false), packed);
}

TEST_F(JsonRoundTrip, JsonToRsonAndBackIsIdentical) {
    const RVariant value = parseWide(FIXTURE);
    for (const TextEncoding encoding :
         {TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF16LE, TEXT_ENCODING_UTF16BE}) {
        const RRef<RMemBlock> image = writeRsonDocument(value, RSON_DOCUMENT_ALIGNMENT, encoding);
        ASSERT_TRUE(image) << encoding;
        const RVariant packed = readRsonDocument(image);
        ASSERT_TRUE(packed.isPacked()) << encoding;
        EXPECT_EQ(narrow(jsonTextOfValue(packed, u"\r\n", std::nullopt, false, false)),
                  narrow(FIXTURE))
            << encoding;
    }
}

} // namespace
