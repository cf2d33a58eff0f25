// Tests of the RSON image: exact bytes of the writer, packed views over a loaded image, and the
// reader's refusal of damaged images.
#include <gtest/gtest.h>

#include <algorithm>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/crc16.h"
#include "engine/core/json.h"
#include "engine/core/mem_block.h"
#include "engine/core/rson.h"
#include "engine/core/variant.h"
#include "tests/support/shared_rson_image.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds RVariant trees, writes them as RSON images and compares the bytes, then loads images and
// compares the values read. The usual path is arrayOf or binaryOf for the tree, imageOf for the
// bytes, load for the packed view and sameTree for the comparison. Other tests damage a good image
// or spell one out byte by byte, to see which defects refuse the whole image and which turn a
// single element into null. In an image children come before their container, which reaches them
// by offsets counted back from its own tag.
class RsonTest : public ::testing::Test {
protected:
    // As a fixture member this is built before the test body and destroyed after its locals, so
    // blocks held by those locals are released while the heaps still exist.
    SmallHeaps heaps{64 << 20};
};

RVariant intValue(std::int32_t value) {
    return RVariant(value);
}

RVariant arrayOf(std::initializer_list<RVariant> elements) {
    RVariant array;
    // Without this an empty list would leave the value null instead of an empty array.
    array.setEmptyArray();
    for (const RVariant& element : elements)
        array.append(element);
    return array;
}

RVariant binaryOf(const Bytes& bytes) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    // An empty vector may have a null data pointer, which must not be passed to memcpy.
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    RVariant value;
    value.setBinary(block);
    return value;
}

Bytes blockBytes(const RRef<RMemBlock>& block) {
    // An empty binary read from an image has no block. Treating that as no bytes lets sameTree
    // match it with the value that was written.
    if (!block)
        return {};
    return Bytes(block->data(), block->data() + block->size());
}

Bytes imageOf(const RVariant& value, TextEncoding encoding = TEXT_ENCODING_UTF16LE,
              std::uint32_t alignment = 4) {
    // When the writer refuses and returns no block, the result is an empty vector, so tests check
    // the size before they index into it.
    return blockBytes(writeRsonDocument(value, alignment, encoding));
}

// The image after its header.
Bytes bodyOf(const Bytes& image) {
    return image.size() < RSON_HEADER_SIZE ? Bytes() : Bytes(image.begin() + 16, image.end());
}

// Reads a little-endian word. The top byte is widened first because a byte promotes to int, where
// shifting a value of 0x80 or more by 24 would reach the sign bit.
std::uint32_t wordAt(const Bytes& image, std::size_t at) {
    return image[at] | (image[at + 1] << 8) | (image[at + 2] << 16) |
           (std::uint32_t(image[at + 3]) << 24);
}

RVariant load(const Bytes& image) {
    return readRsonDocument(blockOf(image));
}

// Hashes the key's UTF-16LE bytes, which suits images in imageOf's default encoding.
std::uint16_t keyHash(const std::u16string& key) {
    std::string bytes;
    keyBytesForEncoding(TEXT_ENCODING_UTF16LE, key.data(), static_cast<std::uint32_t>(key.size()),
                        bytes);
    return crc16Ccitt(bytes.data(), bytes.size());
}

// Deep equality, reading either form.
bool sameTree(const RVariant& a, const RVariant& b) {
    // Types are compared first, so the int 0 and false differ although toInt() gives the same
    // number for both.
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case RVariant::TYPE_BOOL:
    case RVariant::TYPE_INT:
        return a.toInt() == b.toInt();
    case RVariant::TYPE_FLOAT:
        // NaN is unequal to itself, so two NaNs need their own test to count as the same value.
        return a.toFloat() == b.toFloat() || (std::isnan(a.toFloat()) && std::isnan(b.toFloat()));
    case RVariant::TYPE_STRING:
        return a.stringView() == b.stringView();
    case RVariant::TYPE_BINARY:
        return blockBytes(a.binary()) == blockBytes(b.binary());
    case RVariant::TYPE_ARRAY:
        if (a.arraySize() != b.arraySize())
            return false;
        for (std::uint32_t i = 0; i < a.arraySize(); ++i)
            if (!sameTree(a.get(i), b.get(i)))
                return false;
        return true;
    case RVariant::TYPE_TABLE: {
        if (a.tableSize() != b.tableSize())
            return false;
        // Members are looked up by key because the two tables may list them in different orders; a
        // packed one goes by key hash. With equal sizes and distinct keys, finding the members of
        // a in b is enough.
        for (auto it = a.tableBegin(), end = a.tableEnd(); it.differs(end); it.advance()) {
            bool found = false;
            const RVariant other =
                b.findMember(std::u16string_view(it.key(), it.keyLength()), &found);
            // A stored null and an absent member both read as null, and found tells them apart.
            if (!found || !sameTree(it.value(), other))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

TEST_F(RsonTest, NullRootIsTheBareHeader) {
    const Bytes image = imageOf(RVariant());
    const Bytes expected = {'R', 'S', 'O', 'N', 16, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(image, expected);
    // Starting from true shows that the reader sets the root to null itself.
    RVariant root(true);
    EXPECT_TRUE(readRsonImage(blockOf(image), root)); // a sound image...
    EXPECT_TRUE(root.isNull());                       // ...with a null root
}

TEST_F(RsonTest, ScalarElementBytes) {
    struct Case {
        const char* name;
        RVariant value;
        Bytes element;
    };
    // Small values fit in the tag. The next classes keep the top three bits in the tag and the
    // rest in following bytes, highest first: 1023 is 0x3FF, so 0x48 + 3 and then 0xFF; -1024 is
    // 0x400 in 11 bits, so 0x48 + 4 and then 0x00. 1024 no longer fits 11 signed bits and takes
    // the 19-bit form at 0x50, and 262144 the form with four whole bytes at 0x58. Some floats have
    // a tag of their own; the rest store their bits after 0x78.
    const Case cases[] = {
        {"int 4", intValue(4), {0x47}},
        {"int -3", intValue(-3), {0x46}},
        {"int 0", intValue(0), {0x40}},
        {"int 5", intValue(5), {0x48, 0x05}},
        {"int -1024", intValue(-1024), {0x4C, 0x00}},
        {"int 1023", intValue(1023), {0x4B, 0xFF}},
        {"int 1024", intValue(1024), {0x50, 0x04, 0x00}},
        {"int -262144", intValue(-262144), {0x54, 0x00, 0x00}},
        {"int 262143", intValue(262143), {0x53, 0xFF, 0xFF}},
        {"int 262144", intValue(262144), {0x58, 0x00, 0x04, 0x00, 0x00}},
        {"int min", intValue(INT32_MIN), {0x58, 0x80, 0x00, 0x00, 0x00}},
        {"float 0.5", RVariant(0.5f), {0x67}},
        {"float 0.1", RVariant(0.1f), {0x65}},
        {"float -2.0", RVariant(-2.0f), {0x64}},
        {"float 0.3", RVariant(0.3f), {0x78, 0x3E, 0x99, 0x99, 0x9A}},
        {"float -0.0", RVariant(-0.0f), {0x60}},
        {"true", RVariant(true), {0x21}},
        {"false", RVariant(false), {0x20}},
        {"empty string", RVariant(u""), {0x80}},
        {"empty array", arrayOf({}), {0xC0}},
        {"empty binary", binaryOf({}), {0xA0}},
    };
    for (const Case& c : cases) {
        const Bytes image = imageOf(c.value);
        ASSERT_GE(image.size(), 16u) << c.name;
        // Scalars need no padding, so the element is the whole body and the root position is 16.
        EXPECT_EQ(bodyOf(image), c.element) << c.name;
        EXPECT_EQ(wordAt(image, 4), image.size()) << c.name;
        EXPECT_EQ(wordAt(image, 8), 16u) << c.name;
        const RVariant back = load(image);
        EXPECT_TRUE(sameTree(back, c.value)) << c.name;
    }
    RVariant table;
    table.setEmptyTable();
    EXPECT_EQ(bodyOf(imageOf(table)), Bytes{0xE0});
    // Negative zero is written as the single byte 0x60 and comes back without its sign. sameTree
    // cannot show this, since 0.0 and -0.0 compare equal.
    EXPECT_FALSE(std::signbit(load(imageOf(RVariant(-0.0f))).toFloat()));
}

TEST_F(RsonTest, ArrayKindsAndDescriptors) {
    struct Case {
        const char* name;
        RVariant value;
        std::uint32_t root;
        Bytes body;
    };
    // Layout is tag, count, kind byte, then packed values or offsets. All ints from 0 to 255 give
    // bytes, up to 16 bits gives halfwords, a negative forces int32, and a mix falls back to
    // offsets. Except for bytes, the zeros before the tag bring what follows the kind byte to a
    // multiple of 4. For "int and float by offset" the array is at 25, so its entries start at 28,
    // and the offsets 9 and 8 lead back to the int at 16 and the float at 17.
    const Case cases[] = {
        {"bytes",
         arrayOf({intValue(1), intValue(2), intValue(255)}),
         16,
         {0xC8, 0x03, 0x40, 0x01, 0x02, 0xFF}},
        {"16-bit, values at an even position",
         arrayOf({intValue(1), intValue(256)}),
         17,
         {0x00, 0xC8, 0x02, 0x30, 0x01, 0x00, 0x00, 0x01}},
        {"int32 because of a negative",
         arrayOf({intValue(1), intValue(-1)}),
         17,
         {0x00, 0xC8, 0x02, 0x20, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"float32",
         arrayOf({RVariant(1.0f), RVariant(2.5f)}),
         17,
         {0x00, 0xC8, 0x02, 0x10, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0x40}},
        {"int and float by offset",
         arrayOf({intValue(1), RVariant(2.5f)}),
         25,
         {0x41, 0x78, 0x40, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x02, 0x01, 0x09, 0x00, 0x08,
          0x00}},
        {"int and string by offset",
         arrayOf({intValue(1), RVariant(u"a")}),
         25,
         {0x41, 0x00, 0x88, 0x02, 0x61, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x02, 0x01, 0x09, 0x00, 0x07,
          0x00}},
        {"null element has offset 0",
         arrayOf({RVariant(), RVariant(true)}),
         17,
         {0x21, 0xC8, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00}},
        {"two empty strings are two elements",
         arrayOf({RVariant(u""), RVariant(u"")}),
         21,
         {0x80, 0x80, 0x00, 0x00, 0x00, 0xC8, 0x02, 0x01, 0x05, 0x00, 0x04, 0x00}},
    };
    for (const Case& c : cases) {
        const Bytes image = imageOf(c.value);
        EXPECT_EQ(bodyOf(image), c.body) << c.name;
        ASSERT_GE(image.size(), 16u);
        EXPECT_EQ(wordAt(image, 8), c.root) << c.name;
        EXPECT_TRUE(sameTree(load(image), c.value)) << c.name;
    }
}

TEST_F(RsonTest, StringBytesInEachEncoding) {
    struct Case {
        const char* name;
        TextEncoding encoding;
        Bytes body;
    };
    // The stored count is in bytes and leaves out the terminator. It is 6 in every row, as three
    // UTF-16 units and as 1 + 2 + 3 UTF-8 bytes; the terminator takes two zero bytes in UTF-16 and
    // one in UTF-8.
    const Case cases[] = {
        {"UTF-16LE", TEXT_ENCODING_UTF16LE, {0x88, 0x06, 0x61, 0x00, 0xE9, 0x00, 0x42, 0x30, 0, 0}},
        {"UTF-16BE", TEXT_ENCODING_UTF16BE, {0x88, 0x06, 0x00, 0x61, 0x00, 0xE9, 0x30, 0x42, 0, 0}},
        {"UTF-8", TEXT_ENCODING_UTF8, {0x88, 0x06, 0x61, 0xC3, 0xA9, 0xE3, 0x81, 0x82, 0}},
    };
    const RVariant text(u"a\u00E9\u3042");
    for (const Case& c : cases) {
        const Bytes image = imageOf(text, c.encoding);
        EXPECT_EQ(bodyOf(image), c.body) << c.name;
        ASSERT_GE(image.size(), 16u);
        EXPECT_EQ(image[12], c.encoding) << c.name;
        EXPECT_EQ(load(image).stringView(), text.stringView()) << c.name;
    }
    // An encoding the format does not carry makes the writer return no block.
    EXPECT_FALSE(writeRsonDocument(text, 4, TEXT_ENCODING_SHIFT_JIS));
}

TEST_F(RsonTest, UnicodeCharactersStartEvenInUtf16Images) {
    // The bool takes position 16, so the string's tag goes to 18 after one zero byte.
    const Bytes image = imageOf(arrayOf({RVariant(true), RVariant(u"ab")}));
    // The string fills 18 to 25, three zero bytes follow, and the array sits at 29 so that its
    // offsets start at 32. Offset 13 leads back to the bool at 16 and 11 to the string at 18.
    const Bytes expected = {0x21, 0x00, 0x88, 0x04, 0x61, 0x00, 0x62, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0xC8, 0x02, 0x01, 0x0D, 0x00, 0x0B, 0x00};
    EXPECT_EQ(bodyOf(image), expected);
    // UTF-8 text needs no even address, so the string's tag follows the bool directly at 17.
    const Bytes utf8 = imageOf(arrayOf({RVariant(true), RVariant(u"ab")}), TEXT_ENCODING_UTF8);
    EXPECT_EQ(Bytes(utf8.begin() + 16, utf8.begin() + 22),
              (Bytes{0x21, 0x88, 0x02, 0x61, 0x62, 0}));
}

TEST_F(RsonTest, BinariesStartAtTheWriterAlignment) {
    const RVariant binary = binaryOf({1, 2, 3});
    // The alignment applies to the data, not to the tag: two zero bytes put the tag at 18, the
    // count at 19 and the first data byte at 20. With alignment 8 the data starts at 24, and
    // alignment 0 behaves like 1.
    EXPECT_EQ(bodyOf(imageOf(binary)), (Bytes{0x00, 0x00, 0xA8, 0x03, 1, 2, 3}));
    EXPECT_EQ(bodyOf(imageOf(binary, TEXT_ENCODING_UTF16LE, 1)), (Bytes{0xA8, 0x03, 1, 2, 3}));
    EXPECT_EQ(bodyOf(imageOf(binary, TEXT_ENCODING_UTF16LE, 0)), (Bytes{0xA8, 0x03, 1, 2, 3}));
    EXPECT_EQ(bodyOf(imageOf(binary, TEXT_ENCODING_UTF16LE, 8)),
              (Bytes{0, 0, 0, 0, 0, 0, 0xA8, 0x03, 1, 2, 3}));
}

TEST_F(RsonTest, TableBytesShareKeyAndValueStrings) {
    RVariant table;
    table.setEmptyTable();
    // Key and value have the same text, so the writer can store it once and let both offsets, 9
    // back from 25, lead to position 16.
    table.set(u"k", RVariant(u"k"));
    const std::uint16_t hash = keyHash(u"k");
    // The value "k" at 16; the key reuses it; the table at 25 after three zero bytes.
    const Bytes expected = {0x88,
                            0x02,
                            0x6B,
                            0x00,
                            0x00,
                            0x00,
                            0x00,
                            0x00,
                            0x00,
                            0xE8,
                            0x01,
                            0x00,
                            0x09,
                            0x00,
                            0x09,
                            0x00,
                            std::uint8_t(hash),
                            std::uint8_t(hash >> 8)};
    const Bytes image = imageOf(table);
    EXPECT_EQ(bodyOf(image), expected);
    EXPECT_EQ(load(image).get(u"k").stringView(), u"k");
}

TEST_F(RsonTest, TableEntriesAreSortedByKeyHash) {
    // The keys of the shader archive, with their hashes in ascending order.
    struct Key {
        std::u16string text;
        std::uint16_t hash;
    };
    const Key keys[] = {{u"alignBytes", 0x0FE0},      {u"bin", 0x58C8},
                        {u"hasSeparateBody", 0x911C}, {u"path", 0x918D},
                        {u"@fileType", 0xC1EF},       {u"@version", 0xEB12}};
    Bytes archive(2598, 0x11);
    archive[0] = 'R';
    archive[1] = 'Z';
    RVariant paths;
    paths.setEmptyTable();
    paths.set(u"/a.glsl", intValue(0));
    RVariant root;
    root.setEmptyTable();
    // The members are set in an order unlike that of their hashes, so the order found in the image
    // must come from the writer's sorting.
    root.set(u"@version", intValue(102));
    root.set(u"@fileType", RVariant(u"kqlib/memfs"));
    root.set(u"path", paths);
    root.set(u"hasSeparateBody", RVariant(false));
    root.set(u"bin", arrayOf({binaryOf(archive)}));
    root.set(u"alignBytes", intValue(4));
    for (const Key& key : keys)
        EXPECT_EQ(keyHash(key.text), key.hash) << std::string(key.text.begin(), key.text.end());

    const Bytes image = imageOf(root);
    // Values go first in hash order: alignBytes (4) at 16, then the binary of "bin" at 17.
    EXPECT_EQ(image[16], 0x47);
    EXPECT_EQ(Bytes(image.begin() + 17, image.begin() + 22), (Bytes{0xB0, 0x0A, 0x26, 'R', 'Z'}));
    const std::uint32_t at = wordAt(image, 8);
    // Six entries take at least 6 bytes each: two offsets of 2 bytes and a 2-byte hash. The check
    // keeps the indexing below inside the image.
    ASSERT_LE(at + 3u + 6 * 6, image.size());
    EXPECT_EQ(image[at], 0xE8);
    EXPECT_EQ(image[at + 1], 6);
    EXPECT_EQ((at + 3) % 4, 0u);
    // The hashes follow both offset lists. Bit 0 of the flags doubles the value offsets from 2 to
    // 4 bytes; the key offsets are taken as 2 bytes each, since the keys are stored near the
    // table.
    const std::size_t hashes = at + 3 + 6 * 2 * (image[at + 2] & 1 ? 2 : 1) + 6 * 2;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image[hashes + 2 * i] | (image[hashes + 2 * i + 1] << 8), keys[i].hash);

    const RVariant back = load(image);
    EXPECT_TRUE(sameTree(back, root));
    std::vector<std::u16string> order;
    // Walking a packed table yields the members in stored order, by ascending hash.
    for (auto it = back.tableBegin(), end = back.tableEnd(); it.differs(end); it.advance())
        order.emplace_back(it.key(), it.keyLength());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(order[i], keys[i].text);
}

TEST_F(RsonTest, OffsetWidthsFollowTheLargestOffset) {
    const Bytes big(70000, 7);
    // 24-bit offsets once an element lies more than 0xFFFF bytes back.
    const Bytes far = imageOf(arrayOf({binaryOf(big), intValue(1)}));
    const std::uint32_t array = wordAt(far, 8);
    EXPECT_EQ(far[array + 2], 0x02);
    // 24-bit offsets are stored highest byte first, unlike the 16-bit ones.
    const std::uint32_t offset = (far[array + 3] << 16) | (far[array + 4] << 8) | far[array + 5];
    EXPECT_EQ(array - offset, 17u); // the binary's tag, one padding byte after the header
    EXPECT_EQ(load(far).get(0).binary()->size(), 70000u);

    // A table's value far back: 32-bit values, 16-bit keys (flags 01).
    RVariant table;
    table.setEmptyTable();
    table.set(u"bin", binaryOf(big));
    const Bytes wideValues = imageOf(table);
    EXPECT_EQ(wideValues[wordAt(wideValues, 8) + 2], 0x01);
    // A key shared with a string far back: 32-bit keys and values (flags 03).
    RVariant inner;
    inner.setEmptyTable();
    inner.set(u"key", intValue(1));
    // The string "key" is written first, and the inner table reuses it as its key. The 70000 bytes
    // between them put the key offset beyond 16 bits.
    const Bytes wideKeys = imageOf(arrayOf({RVariant(u"key"), binaryOf(big), inner}));
    const RVariant back = load(wideKeys);
    EXPECT_EQ(back.get(2).get(u"key").toInt(), 1);
    EXPECT_TRUE(sameTree(back, arrayOf({RVariant(u"key"), binaryOf(big), inner})));
}

TEST_F(RsonTest, ThirtyTwoBitArrayOffsets) {
    // Eight bytes more than 2^24, so the distance back to the binary cannot be held in a 24-bit
    // offset.
    std::vector<std::uint8_t> huge(0x1000000 + 8, 3);
    RVariant binary;
    binary.setBinary(
        RMemBlock_unsafe::create(huge.data(), static_cast<std::uint32_t>(huge.size())));
    const RRef<RMemBlock> image =
        writeRsonDocument(arrayOf({binary, intValue(9)}), 4, TEXT_ENCODING_UTF16LE);
    ASSERT_TRUE(image);
    const std::uint8_t* data = image->data();
    const std::uint32_t array = data[8] | (data[9] << 8) | (data[10] << 16) | (data[11] << 24);
    EXPECT_EQ(data[array + 2], 0x00);
    const RVariant back = readRsonDocument(image);
    EXPECT_EQ(back.get(0).binary()->size(), huge.size());
    EXPECT_EQ(back.get(1).toInt(), 9);
}

TEST_F(RsonTest, SeventyThousandEntriesUseSizeClassTwo) {
    RVariant table;
    table.setEmptyTable();
    for (std::int32_t i = 0; i < 70000; ++i) {
        const std::string key = "k" + std::to_string(i);
        table.set(std::u16string(key.begin(), key.end()), intValue(i));
    }
    const Bytes image = imageOf(table);
    const std::uint32_t at = wordAt(image, 8);
    // 70000 is 0x11170: the tag 0xF0 carries the top bits as 1, and 0x11 0x70 follow.
    EXPECT_EQ(Bytes(image.begin() + at, image.begin() + at + 3), (Bytes{0xF1, 0x11, 0x70}));
    const RVariant back = load(image);
    EXPECT_EQ(back.tableSize(), 70000u);
    // With 70000 keys and 65536 possible hashes, at least 4464 keys share a hash with an earlier
    // one, so a lookup has to go on to compare the key text.
    for (std::int32_t i : {0, 1, 4096, 69999}) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(back.get(std::u16string(key.begin(), key.end())).toInt(), i);
    }
    EXPECT_TRUE(back.get(u"k70000").isNull());
}

TEST_F(RsonTest, KeySharingHashAndPrefixOfALongerKeyDoesNotMatchIt) {
    // The rest of the test depends on this collision: with equal hashes, the comparison of the
    // texts alone decides. One that stopped at the shorter key's length would take "keyqyQ" for
    // "key".
    ASSERT_EQ(keyHash(u"key"), keyHash(u"keyqyQ")); // found by search
    RVariant table;
    table.setEmptyTable();
    table.set(u"keyqyQ", intValue(1));
    table.set(u"other", intValue(2));
    const RVariant longOnly = load(imageOf(table));
    bool found = true;
    EXPECT_TRUE(longOnly.findMember(u"key", &found).isNull());
    EXPECT_FALSE(found);
    EXPECT_EQ(longOnly.get(u"keyqyQ").toInt(), 1);

    // Now both keys are present under one hash, so a lookup must look past the first entry with
    // that hash.
    table.set(u"key", intValue(3));
    const RVariant both = load(imageOf(table));
    EXPECT_EQ(both.get(u"key").toInt(), 3);
    EXPECT_EQ(both.get(u"keyqyQ").toInt(), 1);
}

TEST_F(RsonTest, RbinMagicReadsTheSame) {
    RVariant table;
    table.setEmptyTable();
    table.set(u"x", arrayOf({intValue(1), RVariant(u"s")}));
    Bytes image = imageOf(table);
    // The two magics differ in the first four bytes alone; the rest of the layout is read in the
    // same way.
    std::memcpy(image.data(), "RBIN", 4);
    EXPECT_TRUE(isRsonImage(image.data(), image.size()));
    EXPECT_TRUE(sameTree(load(image), table));
}

TEST_F(RsonTest, RoundTripKeepsEveryTypeInEveryEncoding) {
    RVariant root;
    root.setEmptyTable();
    // The second character lies outside the 16-bit range: a surrogate pair in UTF-16 and four
    // bytes in UTF-8.
    root.set(u"name", RVariant(u"\u3042\U0001F600 text"));
    root.set(u"\u30AD\u30FC", arrayOf({intValue(-70000), RVariant(1.25f), RVariant(),
                                       RVariant(true), binaryOf({9, 8, 7})}));
    root.set(u"floats", arrayOf({RVariant(0.1f), RVariant(-1e30f)}));
    root.set(u"ints", arrayOf({intValue(70000), intValue(1)}));
    root.set(u"nested", arrayOf({arrayOf({arrayOf({RVariant(u"deep")})})}));
    root.set(u"", RVariant(u"empty key"));
    for (TextEncoding encoding :
         {TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF16LE, TEXT_ENCODING_UTF16BE}) {
        const Bytes image = imageOf(root, encoding);
        const RVariant back = load(image);
        EXPECT_TRUE(back.isPacked()) << encoding;
        EXPECT_TRUE(sameTree(back, root)) << encoding;
        // Writing the packed view gives the same bytes again.
        EXPECT_EQ(imageOf(back, encoding), image) << encoding;
    }
}

TEST_F(RsonTest, PackedTablesIgnoreChanges) {
    RVariant table;
    table.setEmptyTable();
    table.set(u"a", intValue(1));
    RVariant packed = load(imageOf(table));
    ASSERT_TRUE(packed.isPacked());
    // A packed table is a view of the image's bytes and has no place for new values, so set leaves
    // both existing and new keys untouched.
    packed.set(u"a", intValue(2));
    packed.set(u"b", intValue(3));
    EXPECT_EQ(packed.get(u"a").toInt(), 1);
    EXPECT_TRUE(packed.get(u"b").isNull());
    EXPECT_EQ(packed.tableSize(), 1u);
}

TEST_F(RsonTest, PackedTableKeyIsDecodedOncePerPosition) {
    RVariant table;
    table.setEmptyTable();
    table.set(u"first", intValue(1));
    table.set(u"second", intValue(2));
    const RVariant packed = load(imageOf(table));
    auto it = packed.tableBegin();
    const char16_t* key = it.key();
    EXPECT_EQ(it.key(), key); // the cached text, not a new decode
    // The text is copied before advancing, because the pointer is tied to the iterator's present
    // position.
    const std::u16string firstKey(key, it.keyLength());
    it.advance();
    const std::u16string secondKey(it.key(), it.keyLength());
    EXPECT_NE(firstKey, secondKey);
    EXPECT_EQ(packed.get(secondKey).toInt(), table.get(secondKey).toInt());
    it.advance();
    // At the end position the iterator may still be asked: the key length is 0 and the value is
    // null.
    EXPECT_FALSE(it.differs(packed.tableEnd()));
    EXPECT_EQ(it.keyLength(), 0u);
    EXPECT_TRUE(it.value().isNull());
}

// String values come out of an image as ordinary strings that do not hold it, whatever the
// image's encoding; keys of a UTF-16LE image are read in place, and a key the image does not
// end with a 0 unit is decoded instead.
TEST_F(RsonTest, StringsAreDecodedAndKeysReadInPlace) {
    RVariant table;
    table.setEmptyTable();
    table.set(u"name", RVariant(u"\u3042 kept text"));
    table.set(u"list", arrayOf({RVariant(u"first"), RVariant(u"")}));
    Bytes image = imageOf(table);
    RRef<RMemBlock> block = blockOf(image);
    // Tells text read in place from decoded text by whether its address falls within the image
    // block.
    const auto inImage = [&block](const char16_t* chars) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(chars);
        return at >= block->data() && at < block->data() + block->size();
    };
    RVariant root = readRsonDocument(block);
    RVariant name = root.get(u"name");
    ASSERT_EQ(name.stringView(), u"\u3042 kept text");
    EXPECT_FALSE(name.isPacked());
    EXPECT_FALSE(inImage(name.stringChars()));
    const RVariant list = root.get(u"list");
    EXPECT_EQ(list.get(0).stringView(), u"first");
    EXPECT_EQ(list.get(1).stringView(), u"");
    const auto it = root.tableBegin();
    EXPECT_TRUE(inImage(it.key()));
    // Code that reads a key in place may rely on the 0 unit after it, which is why a key without
    // one must not be handed out directly.
    EXPECT_EQ(it.key()[it.keyLength()], 0);
    // With the root and the block both let go, the string can survive only if it holds its own
    // characters.
    root.clear();
    block = nullptr;
    EXPECT_EQ(name.stringView(), u"\u3042 kept text");

    for (const TextEncoding encoding : {TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF16BE}) {
        const RVariant other = load(imageOf(table, encoding)).get(u"name");
        EXPECT_FALSE(other.isPacked()) << encoding;
        EXPECT_EQ(other.stringView(), u"\u3042 kept text") << encoding;
    }
    // The 0 unit after the key "name" replaced: that key is decoded, the value still reads.
    const Bytes key = {'n', 0, 'a', 0, 'm', 0, 'e', 0, 0, 0};
    // The pattern includes the terminator. Four units take 8 bytes, so at + 8 is the low byte of
    // the 0 unit.
    const auto at = std::search(image.begin(), image.end(), key.begin(), key.end());
    ASSERT_NE(at, image.end());
    *(at + 8) = 'x';
    const RVariant damaged = load(image);
    EXPECT_EQ(damaged.get(u"name").stringView(), u"\u3042 kept text");
}

// A string is decoded once per opening of an image: every later read of it, through any path,
// shares that string, which outlives the image; another opening decodes its own. Keys that
// cannot be read in place (a UTF-8 image) are decoded once too, and a damaged string reads as
// null every time.
TEST_F(RsonTest, EachStringIsDecodedOncePerOpening) {
    RVariant row;
    row.setEmptyTable();
    row.set(u"name", RVariant(u"shared \u3042"));
    // The text occurs three times in the tree, but the writer stores equal strings once, so three
    // paths lead to the same position.
    RVariant rows = arrayOf({row, row, RVariant(u"shared \u3042")});
    for (const TextEncoding encoding :
         {TEXT_ENCODING_UTF16LE, TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF16BE}) {
        RRef<RMemBlock> block = blockOf(imageOf(rows, encoding));
        RVariant root = readRsonDocument(block);
        const RVariant first = root.get(0).get(u"name");
        const RVariant second = root.get(1).get(u"name");
        // The first next() lands on element 0, so the third call reaches element 2, the bare
        // string.
        RVariant::ArrayIterator position = root.arrayBegin();
        position.next();
        position.next();
        const RVariant third = position.next().get();
        ASSERT_EQ(first.stringView(), u"shared \u3042") << encoding;
        EXPECT_FALSE(first.isPacked());
        // Equal character addresses prove that the string is shared, where equal text would also
        // fit two separate decodes.
        EXPECT_EQ(second.stringChars(), first.stringChars()) << encoding;
        EXPECT_EQ(third.stringChars(), first.stringChars()) << encoding;
        const auto key = [](const RVariant& table) { return table.tableBegin().key(); };
        EXPECT_EQ(key(root.get(1)), key(root.get(0))) << encoding;
        EXPECT_EQ(readRsonDocument(block).get(0).get(u"name").stringView(), first.stringView());
        // first is still alive here, so its memory cannot have been reused and a different address
        // does mean a new decode.
        EXPECT_NE(readRsonDocument(block).get(0).get(u"name").stringChars(), first.stringChars())
            << encoding;
        root.clear();
        block = nullptr;
        EXPECT_EQ(second.stringView(), u"shared \u3042") << encoding;
    }
    // The string's count made to run past the image: null, read after read.
    Bytes image = imageOf(arrayOf({RVariant(u"text"), RVariant(u"text")}));
    // The search starts after the header. Changing the tag 0x88 to 0x8F sets the count's top three
    // bits, so 8 bytes become 0x708, or 1800, far more than the image holds.
    const auto at = std::find(image.begin() + 16, image.end(), std::uint8_t{0x88});
    ASSERT_NE(at, image.end());
    *at = 0x8F;
    const RVariant damaged = load(image);
    ASSERT_EQ(damaged.arraySize(), 2u);
    EXPECT_TRUE(damaged.get(0).isNull());
    EXPECT_TRUE(damaged.get(1).isNull());
    EXPECT_TRUE(damaged.get(0).isNull());
}

// A member's text is compared in the image's own bytes, in every encoding, without a value.
TEST_F(RsonTest, MemberTextsCompareInEveryEncoding) {
    RVariant table;
    table.setEmptyTable();
    table.set(u"@fileType", RVariant(u"kind/\u3042"));
    table.set(u"empty", RVariant(u""));
    table.set(u"number", RVariant(std::int32_t(3)));
    for (const TextEncoding encoding :
         {TEXT_ENCODING_UTF16LE, TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF16BE}) {
        const RVariant root = readRsonDocument(blockOf(imageOf(table, encoding)));
        ASSERT_TRUE(root.isPacked()) << encoding;
        EXPECT_TRUE(root.memberIsText(u"@fileType", u"kind/\u3042")) << encoding;
        // A proper prefix and a longer text must both fail, so the lengths have to agree as well
        // as the characters.
        EXPECT_FALSE(root.memberIsText(u"@fileType", u"kind/")) << encoding;
        EXPECT_FALSE(root.memberIsText(u"@fileType", u"kind/\u3042!")) << encoding;
        EXPECT_TRUE(root.memberIsText(u"empty", u"")) << encoding;
        EXPECT_FALSE(root.memberIsText(u"number", u"3")) << encoding;
        // A missing member is not the same as an empty text, although both would give an empty
        // stringView().
        EXPECT_FALSE(root.memberIsText(u"absent", u"")) << encoding;
        EXPECT_EQ(root.storedMember(u"empty"), nullptr); // packed members are made on reading
    }
    // A string whose count runs past the image compares as no text.
    Bytes image = imageOf(table);
    const std::uint8_t text[] = {'k', 0, 'i'};
    // Finds the start of the member's characters; the two bytes before them are the tag and the
    // count.
    const auto at = std::search(image.begin() + 16, image.end(), std::begin(text), std::end(text));
    ASSERT_NE(at, image.end());
    ASSERT_EQ(*(at - 2), 0x88); // the tag, then the count of 14 bytes
    *(at - 2) = 0x8F;
    EXPECT_FALSE(load(image).memberIsText(u"@fileType", u"kind/\u3042"));
}

TEST_F(RsonTest, StoredEmptyContainersComeBackOrdinary) {
    RVariant emptyTable;
    emptyTable.setEmptyTable();
    const RVariant back =
        load(imageOf(arrayOf({arrayOf({}), emptyTable, binaryOf({}), binaryOf({5})})));
    // Empty containers are made as ordinary values instead of views, so this one can grow although
    // it came from an image.
    RVariant array = back.get(0);
    EXPECT_TRUE(array.isArray());
    EXPECT_FALSE(array.isPacked());
    array.append(intValue(1)); // an ordinary array takes elements
    EXPECT_EQ(array.arraySize(), 1u);
    EXPECT_TRUE(back.get(1).isTable());
    EXPECT_FALSE(back.get(1).isPacked());
    const RVariant emptyBinary = back.get(2);
    EXPECT_EQ(emptyBinary.tag(), 0x15u);
    EXPECT_FALSE(emptyBinary.binary());
}

TEST_F(RsonTest, PackedBinaryWindowKeepsTheImageAlive) {
    RRef<RMemBlock> image = writeRsonDocument(binaryOf({4, 5, 6}), 4, TEXT_ENCODING_UTF16LE);
    ASSERT_TRUE(image);
    RVariant root;
    ASSERT_TRUE(readRsonImage(image, root));
    RRef<RMemBlock> bytes = root.binary();
    // Once the root and the caller's reference are gone, the window returned by binary() is what
    // keeps the image's memory alive.
    root.clear();
    image.reset();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(blockBytes(bytes), (Bytes{4, 5, 6}));
}

TEST_F(RsonTest, NestingBeyondTheLimitIsNotWritten) {
    // Wraps an int in the given number of arrays. The limit is inclusive: exactly
    // RVARIANT_MAX_DEPTH arrays are written, and one more returns no block.
    auto nested = [](std::uint32_t depth) {
        RVariant value(std::int32_t(1));
        for (std::uint32_t i = 0; i < depth; ++i)
            value = arrayOf({value});
        return value;
    };
    EXPECT_TRUE(writeRsonDocument(nested(RVARIANT_MAX_DEPTH), 4, TEXT_ENCODING_UTF16LE));
    EXPECT_FALSE(writeRsonDocument(nested(RVARIANT_MAX_DEPTH + 1), 4, TEXT_ENCODING_UTF16LE));
}

TEST_F(RsonTest, DamagedHeadersAreRefused) {
    const Bytes good = imageOf(arrayOf({intValue(1), RVariant(u"s")}));
    // Works on a copy, so each case has exactly one damaged header word and the others stay as the
    // writer made them.
    auto withWord = [&](std::size_t at, std::uint32_t word) {
        Bytes image = good;
        std::memcpy(image.data() + at, &word, 4);
        return image;
    };
    struct Case {
        const char* name;
        Bytes image;
    };
    const Case cases[] = {
        {"empty block", {}},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 15)},
        {"wrong magic", withWord(0, 0x4E4F5358)},
        {"total beyond the block", withWord(4, static_cast<std::uint32_t>(good.size() + 1))},
        {"total below the header", withWord(4, 15)},
        {"root inside the header", withWord(8, 8)},
        {"root beyond the total", withWord(8, static_cast<std::uint32_t>(good.size()))},
        {"unknown encoding", withWord(12, 3)},
        {"root is a null element", withWord(8, 17)}, // the zero padding byte
    };
    for (const Case& c : cases) {
        // Starts as true, so a null afterwards shows that a refused read clears the caller's value
        // and does not leave the old one.
        RVariant root(true);
        const RRef<RMemBlock> block = c.image.empty() ? RRef<RMemBlock>() : blockOf(c.image);
        EXPECT_FALSE(readRsonImage(block, root)) << c.name;
        EXPECT_TRUE(root.isNull()) << c.name;
    }
    EXPECT_FALSE(isRsonImage(nullptr, 16));
}

TEST_F(RsonTest, DamagedElementsReadAsNull) {
    // A root array of three offsets: to 16 (int), to 0 (null), into the header.
    Bytes image = {'R', 'S', 'O',  'N',  28,   0,    0,    0,    17,   0,    0,    0,    1, 0,
                   0,   0,   0x41, 0xC8, 0x03, 0x01, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0, 0};
    // The root sits at 17. Offset 1 gives the int at 16, offset 0 stands for null, and offset 10
    // gives 7, which lies inside the header and therefore reads as null. One bad entry does not
    // spoil the array.
    RVariant root = load(image);
    ASSERT_EQ(root.arraySize(), 3u);
    EXPECT_EQ(root.get(0).toInt(), 1);
    EXPECT_TRUE(root.get(1).isNull());
    EXPECT_TRUE(root.get(2).isNull());

    // Counts that overrun the image make the container itself unreadable.
    struct Case {
        const char* name;
        Bytes body;
    };
    // In each case the root declares more than the body holds or uses an unknown kind. 0xCF 0xFF
    // claims 2047 entries with room for a single 16-bit offset, and 0x58 needs four bytes but has
    // one. The count 0xFFFFFFFF would wrap if it were added to a position in 32 bits, so the bound
    // has to be tested another way.
    const Case cases[] = {
        {"array count", {0xCF, 0xFF, 0x01, 0x01, 0x00}},
        {"table count", {0xE8, 0x05, 0x00, 0x01, 0x00}},
        {"string length", {0x88, 0x40, 0x61, 0x00}},
        {"binary length", {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int bytes", {0x58, 0x01}},
        {"count bytes", {0x90, 0x01}},
        {"unknown array kind", {0xC8, 0x01, 0x50, 0x00}},
        {"huge class 3 count", {0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0x40}},
    };
    for (const Case& c : cases) {
        Bytes damaged = {'R', 'S', 'O', 'N', 0, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0};
        damaged.insert(damaged.end(), c.body.begin(), c.body.end());
        // The total goes into the low byte alone, which is enough because these images are shorter
        // than 256 bytes.
        damaged[4] = static_cast<std::uint8_t>(damaged.size());
        RVariant value;
        EXPECT_FALSE(readRsonImage(blockOf(damaged), value)) << c.name;
    }
}

// Strings of every form a hand-made image may hold read the same through an element lookup,
// an iterator and a second read: text at an even and at an odd address, an odd byte count (its
// last byte dropped) and a length past the image (null).
TEST_F(RsonTest, StringsOfEveryFormReadAlikeOnEveryPath) {
    const Bytes image = {
        'R', 'S', 'O', 'N', 56, 0, 0, 0, 43, 0, 0, 0, 1, 0, 0, 0,
        0x88, 0x04, 'a', 0, 'b', 0, 0, 0,  // 16: "ab", text at 18
        0x41,                              // 24: the int 1
        0x88, 0x04, 'c', 0, 'd', 0, 0, 0,  // 25: "cd", text at 27
        0x00,                              // padding
        0x88, 0x03, 'e', 0, 'f', 0, 0,     // 34: three bytes, one unit
        0x88, 0xFF,                        // 41: 255 bytes past the image
        0xC8, 0x05, 0x01, 27, 0, 19, 0, 18, 0, 9, 0, 2, 0}; // 43: the root array
    ASSERT_EQ(image.size(), 56u);
    RVariant root;
    ASSERT_TRUE(readRsonImage(blockOf(image), root));
    ASSERT_EQ(root.arraySize(), 5u);
    // Elements 1 and 4 are the int and the overlong string. Neither holds text, so their view is
    // empty; the checks after the loop tell the two apart.
    const std::u16string expected[] = {u"ab", u"", u"cd", u"e", u""};
    RVariant::ArrayIterator position = root.arrayBegin();
    for (std::uint32_t i = 0; i < 5; ++i) {
        const RVariant first = root.get(i);
        const RVariant stepped = position.next().get();
        const RVariant again = root.get(i);
        // The first read may decode and later reads may find the result kept by the opening, so
        // all three routes must agree on tag, form and text.
        for (const RVariant* value : {&first, &stepped, &again}) {
            EXPECT_EQ(value->tag(), first.tag()) << i;
            EXPECT_FALSE(value->isPacked()) << i;
            EXPECT_EQ(value->stringView(), expected[i]) << i;
        }
    }
    EXPECT_TRUE(root.get(1).isInt());
    EXPECT_TRUE(root.get(4).isNull());
}

// A few shared children read, and both writers write them out as the tree they describe.
TEST_F(RsonTest, SharedChildrenWithinTheExpansionLimitRead) {
    const Bytes shared = sharedChildrenRsonImage(10, 2);
    RVariant root;
    ASSERT_TRUE(readRsonImage(blockOf(shared), root));
    RVariant leaf = root;
    // Ten levels of two entries describe 1024 leaves. Following one branch is enough, since both
    // entries of a level lead to the same child.
    for (int level = 0; level < 10; ++level) {
        ASSERT_EQ(leaf.arraySize(), 2u);
        leaf = leaf.get(1);
    }
    EXPECT_EQ(leaf.toInt(), 1);

    const std::string text = narrow(jsonTextOfValue(root, u"\n", std::nullopt, false, false));
    EXPECT_TRUE(sameTree(parseJsonBytes(text.data(), text.size()), root));
    const Bytes rewritten = imageOf(root);
    // The writer stores the lower arrays again for each entry that refers to them, so the result
    // grows with the tree and not with the shared image.
    EXPECT_GT(rewritten.size(), shared.size()) << "the writer shares no arrays";
    EXPECT_TRUE(sameTree(load(rewritten), root));
}

// Arrays whose entries all designate the level below: a tree twice as large per level in an
// image a few bytes larger. The levels that stay within rsonExpansionLimit read, the next is
// refused; a few kilobytes describing 4^256 leaves are refused at once, so neither writer nor
// any walk ever sees that tree.
TEST_F(RsonTest, SharedChildrenPastTheExpansionLimitAreRefused) {
    // Stored bytes of the expanded tree: the leaf is one byte, a level its 7 bytes and two
    // copies of the level below.
    std::uint64_t expanded = 1;
    std::uint32_t levels = 0;
    for (;;) {
        // A level takes tag, count, kind byte and two 16-bit offsets, 7 bytes in all, so the
        // expanded sizes run 1, 9, 25, 57 and so on.
        const std::uint64_t next = 7 + 2 * expanded;
        // The limit is worked out again from each image's size, because it depends on that size
        // and every level adds some bytes.
        if (next > rsonExpansionLimit(
                       static_cast<std::uint32_t>(sharedChildrenRsonImage(levels + 1, 2).size())))
            break;
        expanded = next;
        ++levels;
    }
    RVariant root;
    EXPECT_TRUE(readRsonImage(blockOf(sharedChildrenRsonImage(levels, 2)), root)) << levels;
    EXPECT_FALSE(readRsonImage(blockOf(sharedChildrenRsonImage(levels + 1, 2)), root)) << levels;
    EXPECT_TRUE(root.isNull());

    const Bytes hostile = sharedChildrenRsonImage(256, 4);
    // The expansion must be judged by what the offsets describe, as the image's own size gives no
    // hint: it stays under 4 KB.
    ASSERT_LT(hostile.size(), 4096u);
    root = RVariant(true);
    EXPECT_FALSE(readRsonImage(blockOf(hostile), root));
    EXPECT_TRUE(root.isNull());
    // A refused document reads as a plain null, so writing it gives "null" as JSON and a bare
    // header as RSON, with no tree left to expand.
    const RVariant read = readRsonDocument(blockOf(hostile));
    EXPECT_EQ(writeJsonValue(read, 0, u"\n", false, false, false), u"null");
    EXPECT_EQ(imageOf(read).size(), RSON_HEADER_SIZE);
}

// An element taken from an image by hand, through the block or through an opening of it, is
// checked as a root is: any container whose expanded tree passes the limit is null, while the
// same element of a small image, and a leaf of the hostile one, read as they are.
// The limit is the same wherever the shared levels sit: at the top of the tree, split across
// the depth where the walk changes its stack, or wholly below it.
TEST_F(RsonTest, ExpansionLimitHoldsAtEveryDepth) {
    // The chain consists of arrays with one entry, placed above the shared levels. It pushes them
    // down without multiplying the leaves, adding 5 bytes per array: a chain of 50 over three
    // shared levels expands to 57 + 250 = 307 bytes.
    for (const std::uint32_t chainAbove : {0u, 50u, 70u, 300u}) {
        // Stored bytes of the expanded tree: the leaf is one byte, a shared level its 7 bytes
        // and two copies of the level below, a chain level its 5 bytes and the level below.
        const auto expanded = [chainAbove](std::uint32_t levels) {
            std::uint64_t bytes = 1;
            for (std::uint32_t i = 0; i < levels; ++i)
                bytes = 7 + 2 * bytes;
            return bytes + 5 * std::uint64_t(chainAbove);
        };
        const auto limitFor = [chainAbove](std::uint32_t levels) {
            return rsonExpansionLimit(
                static_cast<std::uint32_t>(sharedChildrenRsonImage(levels, 2, chainAbove).size()));
        };
        std::uint32_t levels = 0;
        // Stops at the largest number of shared levels still within the limit for this chain, so
        // the reads below test both sides of the boundary.
        while (expanded(levels + 1) <= limitFor(levels + 1))
            ++levels;
        RVariant root;
        EXPECT_TRUE(readRsonImage(blockOf(sharedChildrenRsonImage(levels, 2, chainAbove)), root))
            << chainAbove;
        RVariant bottom = root;
        // Goes down through the chain and the shared levels to the leaf, showing that an accepted
        // image can be read right to the bottom.
        for (std::uint32_t i = 0; i < levels + chainAbove; ++i)
            bottom = bottom.get(0);
        EXPECT_EQ(bottom.tag(), RVariant::TYPE_INT) << chainAbove;
        EXPECT_EQ(bottom.toInt(), 1) << chainAbove;
        EXPECT_FALSE(
            readRsonImage(blockOf(sharedChildrenRsonImage(levels + 1, 2, chainAbove)), root))
            << chainAbove;
    }
}

TEST_F(RsonTest, PackedElementsFromOutsideAreCheckedForExpansion) {
    struct Case {
        const char* name;
        Bytes image;
        bool refused;
    };
    const Case cases[] = {
        {"within the limit", sharedChildrenRsonImage(10, 2), false},
        {"hostile", sharedChildrenRsonImage(256, 4), true},
    };
    for (const Case& c : cases) {
        const RRef<RMemBlock> block = blockOf(c.image.data(), c.image.size());
        // The root position is read from the header directly, because the hostile image could not
        // be opened through readRsonImage.
        const std::uint32_t rootPosition = c.image[8] | c.image[9] << 8 | c.image[10] << 16 |
                                           static_cast<std::uint32_t>(c.image[11]) << 24;
        const std::uint8_t* root = block->data() + rootPosition;
        const std::uint8_t* leaf = block->data() + RSON_HEADER_SIZE;
        // Opening the image succeeds even for the hostile one; the expansion is checked when an
        // element is taken from it.
        RsonOpenImage* opened = RsonOpenImage::open(block);
        ASSERT_NE(opened, nullptr) << c.name;
        const RVariant values[] = {RVariant::fromPackedElement(root, block),
                                   RVariant::fromPackedElement(root, opened)};
        for (const RVariant& value : values) {
            EXPECT_EQ(value.isNull(), c.refused) << c.name;
            EXPECT_EQ(value.arraySize(), c.refused ? 0u : 2u) << c.name;
        }
        // The leaf at 16 is a single int with nothing below it, so it reads even from an image
        // whose root is refused.
        EXPECT_EQ(RVariant::fromPackedElement(leaf, block).toInt(), 1) << c.name;
        EXPECT_EQ(RVariant::fromPackedElement(leaf, opened).toInt(), 1) << c.name;
        // The raw pointer returned by open must be released by hand, and only after its last use.
        opened->release();
    }
}

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes images with shared children
// as the RSON reader's fuzz seeds (fuzz/corpus/rson/<name>); otherwise it does nothing.
TEST_F(RsonTest, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    struct Seed {
        const char* name;
        Bytes image;
    } seeds[] = {
        {"shared_children.rson", sharedChildrenRsonImage(10, 2)},
        {"shared_children_exponential.rson", sharedChildrenRsonImage(256, 4)},
    };
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        const fs::path path = fs::path(folder) / "rson" / seed.name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.image.data()),
                   static_cast<std::streamsize>(seed.image.size()));
    }
}

// Visits every reachable value; the image must never be read outside its bytes.
void walk(const RVariant& value, int depth) {
    // Limits the recursion however deep a damaged image claims to be nested.
    if (depth > 64)
        return;
    (void)value.toString();
    if (value.isArray()) {
        // A changed count can be very large, so at most 64 entries per container are visited to
        // keep the run short.
        for (std::uint32_t i = 0; i < value.arraySize() && i < 64; ++i)
            walk(value.get(i), depth + 1);
    } else if (value.isTable()) {
        std::uint32_t visited = 0;
        for (auto it = value.tableBegin(), end = value.tableEnd(); it.differs(end) && visited < 64;
             it.advance(), ++visited) {
            const std::u16string key(it.key(), it.keyLength());
            // The member is read by position and then searched for by its key, which takes the
            // walk through the hash lookup as well.
            walk(it.value(), depth + 1);
            (void)value.get(key);
        }
    } else if (value.isBinary()) {
        (void)value.binary();
    }
}

TEST_F(RsonTest, EveryByteChangeAndTruncationIsReadSafely) {
    RVariant root;
    root.setEmptyTable();
    root.set(u"list", arrayOf({intValue(300), RVariant(u"text"), binaryOf({1, 2}), RVariant(2.5f),
                               arrayOf({intValue(1), intValue(2)})}));
    root.set(u"name", RVariant(u"text"));
    root.set(u"sub", arrayOf({RVariant(true)}));
    const Bytes good = imageOf(root);
    // Starts after the header, since header damage is refused before any element is read.
    for (std::size_t at = 16; at < good.size(); ++at) {
        // Added modulo 256, these raise the byte by one, flip its top bit and lower it by one,
        // which moves counts and offsets just past their limits as well as far away.
        for (int delta : {1, 0x80, 0xFF}) {
            Bytes damaged = good;
            damaged[at] = static_cast<std::uint8_t>(damaged[at] + delta);
            walk(load(damaged), 0);
        }
    }
    for (std::size_t length = 16; length < good.size(); ++length) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        // The total must match the cut, or the header check would refuse the image and the element
        // bounds would go untested. The low byte is enough while the image is under 256 bytes. The
        // root table is stored last, so cuts behind its tag shorten its offsets and hashes.
        cut[4] = static_cast<std::uint8_t>(length);
        walk(load(cut), 0);
    }
}

} // namespace
