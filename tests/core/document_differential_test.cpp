// Differential test of the two document readers: every error text, tag, value, key and order
// that the JSON reader and the RSON reader give over thousands of generated inputs (random trees
// written in every layout and encoding, token soups, byte changes, cut-off texts and images,
// images with shared children) is hashed, and each group's digest is compared with the digest
// the readers gave before their speed work. A change to what either reader answers, however
// small, changes a digest. MORVANE_DIFFERENTIAL_SCALE=N runs N times as many inputs and
// MORVANE_DIFFERENTIAL_SEEDS=<fuzz/corpus folder> adds the fuzz seeds; both then print the
// digests instead of comparing them, for comparing two builds by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/mem_block.h"
#include "engine/core/rson.h"
#include "engine/core/variant.h"
#include "tests/support/shared_rson_image.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// FNV-1a over 64-bit words.
class Digest {
public:
    // Feeds the eight bytes of the word from lowest to highest by shifting, so the digest does not
    // depend on the machine's byte order. Zero bytes count too: they leave the XOR unchanged, but
    // the multiplication still moves the hash on.
    void add(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (word >> (8 * i)) & 0xFF;
            m_hash *= 0x100000001B3ull;
        }
    }
    // The length goes in first, so that "ab" followed by "c" cannot give the same input as "a"
    // followed by "bc".
    void addText(std::u16string_view text) {
        add(text.size());
        for (const char16_t unit : text)
            add(unit);
    }
    std::uint64_t value() const { return m_hash; }

private:
    // The standard 64-bit FNV-1a starting value; a digest that was fed nothing returns it
    // unchanged.
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

// A small linear congruential generator kept here because the recorded digests depend on its exact
// sequence. Changing a constant, the shift, or the number or order of draws anywhere changes the
// inputs that follow and with them the digests.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next() {
        // The unsigned arithmetic wraps modulo 2 to the 32nd, which is part of the generator.
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped.
        // Results therefore have 24 bits, from 0 to 16777215.
        return m_state >> 8;
    }
    // The limit must not be zero, since it is the divisor. Callers check for empty data or add one
    // before they get here.
    std::uint32_t below(std::uint32_t limit) { return next() % limit; }
    // True about once in inEvery calls, and each call uses up one draw whatever the answer.
    bool chance(std::uint32_t inEvery) { return below(inEvery) == 0; }

private:
    std::uint32_t m_state;
};

// Everything the public API answers for a value, in the order a reader gives it: the tag (so
// packed and ordinary forms count), scalars and their conversions, every unit of every string,
// binary bytes, elements by iterator and by index, keys in iteration order with their lookups.
void digestValue(Digest& digest, const RVariant& value, std::uint32_t depth) {
    // The tag is added before the depth check, so a value that lies too deep still counts by its
    // tag although its content is not visited.
    digest.add(value.tag());
    if (depth > RVARIANT_MAX_DEPTH)
        return;
    switch (value.type()) {
    case RVariant::TYPE_BOOL:
    case RVariant::TYPE_INT:
        // The cast to 32 bits stops sign extension: -1 goes in as 0x00000000FFFFFFFF and not as 64
        // set bits.
        digest.add(static_cast<std::uint32_t>(value.toInt()));
        digest.addText(value.toString());
        return;
    case RVariant::TYPE_FLOAT:
        // The bit pattern is hashed, not the number, so 0.0 and -0.0 give different digests and
        // NaN values count by their exact bits.
        digest.add(std::bit_cast<std::uint32_t>(value.toFloat()));
        digest.add(static_cast<std::uint32_t>(value.toInt()));
        digest.addText(value.toString());
        return;
    case RVariant::TYPE_STRING:
        digest.addText(value.stringView());
        // The same string is read a second time through pointer and length, so the two ways of
        // access are both pinned.
        digest.addText(std::u16string_view(value.stringChars(), value.stringLength()));
        digest.add(static_cast<std::uint32_t>(value.toInt()));
        digest.add(std::bit_cast<std::uint32_t>(value.toFloat()));
        digest.add(value.toBool());
        return;
    case RVariant::TYPE_BINARY: {
        const RRef<RMemBlock> bytes = value.binary();
        // One is added to the size so that a null block, hashed as 0, differs from an empty block,
        // hashed as 1.
        digest.add(bytes ? bytes->size() + 1 : 0);
        if (bytes)
            for (std::uint32_t i = 0; i < bytes->size(); ++i)
                digest.add(bytes->data()[i]);
        return;
    }
    case RVariant::TYPE_ARRAY: {
        const std::uint32_t count = value.arraySize();
        digest.add(count);
        // The iterator moves along with the index i, which lets each element be fetched both ways
        // and the tags compared. The result of the comparison is hashed, so a disagreement changes
        // the digest without stopping the run.
        RVariant::ArrayIterator position = value.arrayBegin();
        for (std::uint32_t i = 0; i < count; ++i) {
            const RVariant element = position.next().get();
            digestValue(digest, element, depth + 1);
            // The same element by index, and past the end.
            digest.add(value.get(i).tag() == element.tag());
        }
        // The index equals the count here, so this records the answer for the first position past
        // the end; the next line does the same for the used-up iterator.
        digest.add(value.get(count).tag());
        digest.add(position.get().tag());
        return;
    }
    case RVariant::TYPE_TABLE: {
        digest.add(value.tableSize());
        for (auto it = value.tableBegin(), end = value.tableEnd(); it.differs(end); it.advance()) {
            // An own copy of the key serves the two lookups below, so they do not depend on the
            // characters the iterator holds.
            const std::u16string key(it.key(), it.keyLength());
            digest.addText(key);
            digest.add(it.key() == it.key()); // the key is cached for the position
            const RVariant member = it.value();
            digestValue(digest, member, depth + 1);
            bool found = false;
            // When a key occurs twice, the lookup may find a different member from the one the
            // iterator stands on. The comparison records which case applies instead of demanding a
            // match.
            digest.add(value.findMember(key, &found).tag() == member.tag());
            digest.add(found);
            digest.add(value.get(key).tag());
            // A copied iterator must stand on the same member and give the same key.
            const RVariant::TableIterator copy(it);
            digest.addText(std::u16string_view(copy.key(), copy.keyLength()));
        }
        // Starts as true so that the hashed flag shows whether a failed lookup writes its answer.
        bool found = true;
        digest.add(value.findMember(u"no such key \u3042", &found).tag());
        digest.add(found);
        return;
    }
    // Types without a case, null among them, are fully described by the tag already added.
    default:
        return;
    }
}

// Random trees with every type, the integers and floats the image stores specially, keys from a
// small vocabulary (so tables share key strings with values) and texts that need escapes,
// non-ASCII units and surrogates.
class TreeMaker {
public:
    explicit TreeMaker(std::uint32_t seed) : m_random(seed) {}

    // The root is an array or a table with equal chance, never a bare scalar; its contents are
    // filled at depth 0.
    RVariant root() {
        RVariant value;
        if (m_random.chance(2)) {
            value.setEmptyArray();
            fillArray(value, 0);
        } else {
            value.setEmptyTable();
            fillTable(value, 0);
        }
        return value;
    }

    std::u16string text() {
        static const std::u16string_view PIECES[] = {u"a",
                                                     u"name",
                                                     u"Zz9",
                                                     u"\u3042\u3044",
                                                     u"\u00e9",
                                                     u"\"",
                                                     u"\\",
                                                     u"/",
                                                     u"\n",
                                                     u"\r\n",
                                                     u"\t",
                                                     u"\x01",
                                                     u"\x7f",
                                                     u"\u00ad",
                                                     u"\U0001F600",
                                                     u"$binary",
                                                     u"0",
                                                     u"-12.5",
                                                     u"true",
                                                     u" ",
                                                     u"key",
                                                     u"\uffff",
                                                     std::u16string_view(u"\0", 1)};
        std::u16string out;
        // Zero to five pieces are joined, so an empty string comes up regularly.
        const std::uint32_t pieces = m_random.below(6);
        for (std::uint32_t i = 0; i < pieces; ++i)
            out += PIECES[m_random.below(std::size(PIECES))];
        if (m_random.chance(64))
            out += static_cast<char16_t>(0xD800); // a lone surrogate: UTF-8 cannot hold it
        if (m_random.chance(16))
            out.append(40 + m_random.below(300), static_cast<char16_t>(u'a' + m_random.below(26)));
        return out;
    }

private:
    // Eight equally likely choices: null, a boolean, a listed or random integer, a listed or
    // random float, a binary or a text.
    RVariant scalar() {
        // The list sits on the edges of signed ranges: -1024 to 1023 fits in 11 bits and -262144
        // to 262143 in 19, with 1024, -1025 and 262144 just outside. The pairs 255 and 256, 65535
        // and 65536 do the same for bytes and 16-bit values.
        static const std::int32_t INTS[] = {
            0,       1,      -1,     4,         -3,        5,   -1024, 1023,  1024, -1025,
            -262144, 262143, 262144, INT32_MAX, INT32_MIN, 255, 256,   65535, 65536};
        // Holds both zeros, which compare equal but differ in their bits, next to fractions such
        // as 0.1 that have no exact binary form.
        static const float FLOATS[] = {0.0f,  1.0f, -1.0f, 2.0f,   -2.0f,     0.1f, 0.2f, 0.5f,
                                       -0.0f, 0.3f, 1e30f, 1e-30f, 100000.0f, 1e6f, 3.0f};
        switch (m_random.below(8)) {
        case 0:
            return RVariant();
        case 1:
            return RVariant(m_random.chance(2));
        case 2:
            return RVariant(INTS[m_random.below(std::size(INTS))]);
        case 3:
            // A 24-bit draw less 2 to the 23rd, read as signed, covers -8388608 to 8388607.
            return RVariant(static_cast<std::int32_t>(m_random.next() - (1u << 23)));
        case 4:
            return RVariant(FLOATS[m_random.below(std::size(FLOATS))]);
        case 5:
            // The 24 bits above and the 8 below together can form any 32-bit pattern, infinities
            // and NaN values included.
            return RVariant(std::bit_cast<float>(m_random.next() << 8 | m_random.below(256)));
        case 6: {
            Bytes bytes(m_random.below(12), 0);
            // Zero to eleven bytes. Each is then drawn either from 0 to 2 or from the full range,
            // which mixes repeated low values with arbitrary ones.
            for (std::uint8_t& b : bytes)
                b = static_cast<std::uint8_t>(m_random.below(m_random.chance(2) ? 3 : 256));
            RRef<RMemBlock> block;
            // An empty binary comes in two forms, a block of length zero or no block at all, and
            // half of the empty cases take each. The extra draw happens only when there are no
            // bytes.
            if (!bytes.empty() || m_random.chance(2)) {
                block = RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4,
                                               MAIN_HEAP_ID);
                // Skipped for empty data, where there is nothing to copy and the vector's pointer
                // may be null.
                if (!bytes.empty())
                    std::memcpy(block->data(), bytes.data(), bytes.size());
            }
            RVariant value;
            value.setBinary(block);
            return value;
        }
        default:
            return RVariant(text());
        }
    }

    RVariant element(std::uint32_t depth) {
        // The depth limit ends the recursion. The root is filled at depth 0 and containers at
        // depth 1 to 5, so a tree has at most six nested levels and whatever lies in the deepest
        // is a scalar.
        if (depth < 5 && m_random.chance(3)) {
            RVariant value;
            if (m_random.chance(2)) {
                value.setEmptyArray();
                fillArray(value, depth + 1);
            } else {
                value.setEmptyTable();
                fillTable(value, depth + 1);
            }
            return value;
        }
        return scalar();
    }

    void fillArray(RVariant& array, std::uint32_t depth) {
        const std::uint32_t count = m_random.below(10);
        // Now and then a typed run: bytes, 16-bit values, ints or floats only.
        const std::uint32_t typed = m_random.below(6);
        // The kind is drawn once for each array, so half of the arrays hold one number type
        // throughout. The second kind runs up to 69999 and so sometimes passes 65535, the end of
        // the 16-bit range. The float kind uses eighths, such as 124.875, which are exact in
        // binary.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (typed == 0)
                array.append(RVariant(static_cast<std::int32_t>(m_random.below(256))));
            else if (typed == 1)
                array.append(RVariant(static_cast<std::int32_t>(m_random.below(70000))));
            else if (typed == 2)
                array.append(RVariant(static_cast<float>(m_random.below(1000)) / 8.0f));
            else
                array.append(element(depth));
        }
    }

    void fillTable(RVariant& table, std::uint32_t depth) {
        // The limit of 13 used in the draw below has to match the number of entries here; the
        // empty string is one of them.
        static const char16_t* const KEYS[] = {u"a",       u"b",      u"name", u"id",      u"x",
                                               u"key",     u"\u3042", u"",     u"$binary", u"list",
                                               u"a\"b\\c", u"a1",     u"value"};
        // Up to eight rounds. A key may be drawn twice and the reserved one is skipped, so the
        // table can end up with fewer members than rounds.
        const std::uint32_t count = m_random.below(9);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::u16string key = m_random.chance(4) ? text() : KEYS[m_random.below(13)];
            if (key == u"$binary")
                continue; // a "$binary" string would turn the table into a binary
            table.set(key, element(depth));
        }
    }

    // One generator serves the whole tree, so an extra draw for one value alters those made after
    // it.
    Random m_random;
};

// Text of JSON tokens in random order, mostly well formed, with every kind of fault the reader
// reports and the relaxed forms it takes.
std::string tokenSoup(Random& random) {
    // Some entries are whole members or broken fragments, not single tokens, so a random sequence
    // reaches bad escapes, invalid UTF-8, overlong numbers, comments and faulty binary members.
    // Adding, removing or reordering entries changes the recorded digests.
    static const char* const TOKENS[] = {"{",
                                         "}",
                                         "[",
                                         "]",
                                         ",",
                                         ":",
                                         "\"key\"",
                                         "\"a\"",
                                         "\"\\u00e9\\n\\t\"",
                                         "\"\\ud83d\\ude00\"",
                                         "\"\\x\"",
                                         "\"\\u12g4\"",
                                         "\"caf\xC3\xA9 \xE3\x81\x82\"",
                                         "\"\xF0\x9F\x98\x80\"",
                                         "\"\xFF\"",
                                         "\"\xC3\"",
                                         "0",
                                         "-0",
                                         "12",
                                         "-7.25",
                                         "1e5",
                                         "1.5E-3",
                                         "12345678901234567890",
                                         "-",
                                         "0.12345678901234",
                                         "1.",
                                         ".5",
                                         "true",
                                         "false",
                                         "null",
                                         "nul",
                                         "True",
                                         "nullx",
                                         "//c\n",
                                         "/*c*/",
                                         "/*\r\n*/",
                                         "/x",
                                         "/",
                                         " ",
                                         "\t",
                                         "\r\n",
                                         "\r",
                                         "\n",
                                         "\"$binary\":\"base64;AAEC\"",
                                         "\"$binary\":\"base64/cmpz;AAEC\"",
                                         "\"$binary\":\"base64;A\"",
                                         "\"$binary\":12",
                                         "\"$binary\":\"nobase\"",
                                         "\xEF\xBB\xBF",
                                         "\x01",
                                         "\"line\nbreak\""};
    // An opening bracket comes first so that the reader gets into a container before it meets the
    // first random token.
    std::string out = random.chance(2) ? "{" : "[";
    const std::uint32_t count = 1 + random.below(40);
    for (std::uint32_t i = 0; i < count; ++i)
        out += TOKENS[random.below(std::size(TOKENS))];
    // Three soups out of four are closed with the bracket that matches the first character; the
    // others end wherever the last token leaves them.
    if (!random.chance(4))
        out += out[0] == '{' ? "}" : "]";
    return out;
}

// A null block becomes an empty vector, so a document that could not be written goes into the
// digest with size 0.
Bytes blockBytes(const RRef<RMemBlock>& block) {
    return block ? Bytes(block->data(), block->data() + block->size()) : Bytes();
}

// What the JSON reader answers for text in encoding: the error text and the whole tree.
void digestJson(Digest& digest, const void* data, std::size_t length, TextEncoding encoding) {
    std::u16string error;
    // The tree is hashed even when there is an error, so what the reader returns beside its
    // message is pinned too.
    const RVariant root = parseJsonBytes(data, length, &error, encoding);
    digest.addText(error);
    digestValue(digest, root, 0);
}

// What the RSON reader answers for an image: whether it reads, and the whole tree.
void digestRson(Digest& digest, const Bytes& image) {
    // The root begins as a null value, and it is hashed whether or not the read succeeds. What a
    // failed read leaves in it therefore counts as part of the answer.
    RVariant root;
    digest.add(readRsonImage(blockOf(image), root));
    digestValue(digest, root, 0);
}

// Takes the bytes by value, so the caller's text stays intact for the next variant.
Bytes mutated(Bytes bytes, Random& random) {
    if (bytes.empty())
        return bytes;
    const std::uint32_t changes = 1 + random.below(3);
    for (std::uint32_t i = 0; i < changes; ++i) {
        // The position is chosen among existing bytes, so an insertion goes in front of one of
        // them and never after the last.
        const std::size_t at = random.below(static_cast<std::uint32_t>(bytes.size()));
        switch (random.below(3)) {
        case 0:
            bytes[at] = static_cast<std::uint8_t>(random.below(256));
            break;
        case 1:
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<std::uint8_t>(random.below(256)));
            break;
        }
        // An erase may have removed the only byte, and another round would then call below with a
        // limit of zero.
        if (bytes.empty())
            break;
    }
    return bytes;
}

// An image changed after its header (the header kept sound, so the elements get read).
Bytes mutatedImage(Bytes image, Random& random) {
    // An image with nothing after the header is returned as it came; there is no byte to change
    // and the limit below would be zero.
    if (image.size() <= RSON_HEADER_SIZE)
        return image;
    const std::uint32_t changes = 1 + random.below(3);
    for (std::uint32_t i = 0; i < changes; ++i) {
        const std::size_t at =
            RSON_HEADER_SIZE +
            random.below(static_cast<std::uint32_t>(image.size() - RSON_HEADER_SIZE));
        // One time in three a single bit is flipped, a small change that often leaves the element
        // plausible. Otherwise the byte is replaced by a random one. The length stays the same, so
        // the stored total size remains correct.
        image[at] = static_cast<std::uint8_t>(random.chance(3) ? image[at] ^ (1u << random.below(8))
                                                               : random.below(256));
    }
    return image;
}

// The first length bytes, with the stored total size made to fit.
Bytes cutImage(const Bytes& image, std::size_t length) {
    // The length must not exceed the size of the image, because the end of the copy is computed
    // from it directly.
    Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
    // The total size is stored in bytes 4 to 7 with the low byte first: a length of 300 is 0x12C
    // and is written as 2C 01 00 00. A piece shorter than eight bytes has no complete field to
    // write.
    if (cut.size() >= 8)
        for (int b = 0; b < 4; ++b)
            cut[4 + b] = static_cast<std::uint8_t>(length >> (8 * b));
    return cut;
}

// One digest for each kind of input, so that a mismatch already tells which reader and which sort
// of input to look at.
struct Digests {
    std::uint64_t jsonWritten = 0; // writer texts in every layout and encoding
    std::uint64_t jsonSoup = 0;    // token soups, as UTF-8 and in the detecting mode
    std::uint64_t jsonMutated = 0; // writer texts with bytes changed, removed or added
    std::uint64_t jsonCut = 0;     // writer texts and soups cut short
    std::uint64_t rsonWritten = 0; // images of the trees and of parsed texts
    std::uint64_t rsonMutated = 0; // images with bytes changed after the header
    std::uint64_t rsonCut = 0;     // images cut short
    std::uint64_t rsonShared = 0;  // images whose containers share children
    std::uint64_t jsonSeeds = 0;   // fuzz seeds, when asked for
    std::uint64_t rsonSeeds = 0;
};

std::uint32_t scale() {
    const char* text = std::getenv("MORVANE_DIFFERENTIAL_SCALE");
    // An unset variable counts as 1. Text without leading digits parses as 0, and the next line
    // raises 0 and negative values to 1.
    const long value = text ? std::strtol(text, nullptr, 10) : 1;
    return value > 1 ? static_cast<std::uint32_t>(value) : 1;
}

Digests runReaders(std::uint32_t trees) {
    Digest jsonWritten, jsonSoup, jsonMutated, jsonCut, rsonWritten, rsonMutated, rsonCut,
        rsonShared;
    // Shared by all groups for changes, cuts and soups, so a draw added for one group shifts the
    // inputs of the others after it. The trees do not depend on it.
    Random random(20240917u);
    static const TextEncoding ENCODINGS[] = {TEXT_ENCODING_UTF8, TEXT_ENCODING_UTF16LE,
                                             TEXT_ENCODING_UTF16BE};
    for (std::uint32_t n = 0; n < trees; ++n) {
        // Each tree has a seed computed from its number, so tree n is the same however many trees
        // are run.
        TreeMaker maker(n * 7919u + 1u);
        const RVariant tree = maker.root();
        // The layout is read from the tree number: the remainder by 3 picks the encoding and bits
        // 2 to 5 pick header, compression, mark and line end. Tree 13 is UTF-16LE with header and
        // compression, without a mark and with "\r\n". Any 192 trees in a row cover all 48
        // combinations.
        const TextEncoding encoding = ENCODINGS[n % 3];
        const bool header = (n & 4) != 0;
        const bool compress = (n & 8) != 0;
        const bool mark = (n & 16) != 0;
        const Bytes text = blockBytes(writeJsonDocument(tree, header, n & 32 ? u"\n" : u"\r\n",
                                                        std::u16string_view(u"// header"), compress,
                                                        mark, encoding));
        jsonWritten.add(text.size());
        // The text is read first without being told its encoding, so detection is pinned together
        // with parsing.
        digestJson(jsonWritten, text.data(), text.size(), TEXT_ENCODING_DETECT);
        // Only text without a mark is also read with its encoding named.
        if (!mark)
            digestJson(jsonWritten, text.data(), text.size(), encoding);
        for (int i = 0; i < 2; ++i) {
            const Bytes changed = mutated(text, random);
            digestJson(jsonMutated, changed.data(), changed.size(), TEXT_ENCODING_DETECT);
        }
        if (!text.empty()) {
            // The length is always less than the full text, so at least one byte is missing; zero
            // is possible and tests empty input.
            const auto length = random.below(static_cast<std::uint32_t>(text.size()));
            digestJson(jsonCut, text.data(), length, TEXT_ENCODING_DETECT);
        }
        const std::string soup = tokenSoup(random);
        digestJson(jsonSoup, soup.data(), soup.size(), TEXT_ENCODING_UTF8);
        digestJson(jsonSoup, soup.data(), soup.size(), TEXT_ENCODING_DETECT);
        // The added one allows the full length and also keeps the limit above zero.
        digestJson(jsonCut, soup.data(), random.below(static_cast<std::uint32_t>(soup.size()) + 1),
                   TEXT_ENCODING_UTF8);

        // The tree's image, and the image of what the text parsed to.
        const Bytes image =
            blockBytes(writeRsonDocument(tree, n % 5 == 0 ? 1 : 4, ENCODINGS[n % 3]));
        rsonWritten.add(image.size());
        digestRson(rsonWritten, image);
        const RVariant parsed = parseJsonBytes(text.data(), text.size());
        // The second image takes the next encoding in the list, so the same content is written in
        // two encodings: tree 0 uses UTF-8 for the first and UTF-16LE for the second.
        digestRson(rsonWritten, blockBytes(writeRsonDocument(parsed, 4, ENCODINGS[(n + 1) % 3])));
        for (int i = 0; i < 3; ++i)
            digestRson(rsonMutated, mutatedImage(image, random));
        // Cuts fall behind the header, so the reader gets as far as the elements before the data
        // runs out. An image that is only a header is left out, as the limit would be zero.
        if (image.size() > RSON_HEADER_SIZE) {
            const std::size_t length =
                RSON_HEADER_SIZE +
                random.below(static_cast<std::uint32_t>(image.size() - RSON_HEADER_SIZE));
            digestRson(rsonCut, cutImage(image, length));
        }
    }
    // 24 depths with four fan-outs make 96 images, each read once as built and once with bytes
    // changed.
    for (std::uint32_t levels = 1; levels <= 24; ++levels)
        for (const std::uint32_t fanOut : {1u, 2u, 3u, 16u}) {
            const Bytes image = sharedChildrenRsonImage(levels, fanOut);
            digestRson(rsonShared, image);
            digestRson(rsonShared, mutatedImage(image, random));
        }
    // The two seed fields are not touched here and stay zero unless runSeeds fills them.
    Digests digests;
    digests.jsonWritten = jsonWritten.value();
    digests.jsonSoup = jsonSoup.value();
    digests.jsonMutated = jsonMutated.value();
    digests.jsonCut = jsonCut.value();
    digests.rsonWritten = rsonWritten.value();
    digests.rsonMutated = rsonMutated.value();
    digests.rsonCut = rsonCut.value();
    digests.rsonShared = rsonShared.value();
    return digests;
}

// Every file of the json and rson seed folders, in name order, read as the fuzz targets do and
// also cut short and changed.
void runSeeds(const char* folder, Digests& digests) {
    namespace fs = std::filesystem;
    for (const bool json : {true, false}) {
        std::vector<fs::path> files;
        const fs::path dir = fs::path(folder) / (json ? "json" : "rson");
        // A folder that does not exist gives an empty list, and its digest is then the plain
        // starting value.
        if (fs::is_directory(dir))
            for (const auto& entry : fs::directory_iterator(dir))
                files.push_back(entry.path());
        // The order of a directory listing is unspecified, so sorting is needed for two runs to
        // hash the files in the same sequence.
        std::sort(files.begin(), files.end());
        // Digest and generator start afresh for each folder, so a new json seed leaves the rson
        // digest as it was.
        Digest digest;
        Random random(77u);
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const Bytes bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            // Reads every seventh length and the full one: a file of 20 bytes is tried at 0, 7, 14
            // and 20.
            for (std::size_t length = 0; length <= bytes.size(); ++length) {
                if (length != bytes.size() && length % 7 != 0)
                    continue;
                if (json) {
                    digestJson(digest, bytes.data(), length, TEXT_ENCODING_DETECT);
                } else {
                    digestRson(digest, cutImage(bytes, std::max(length, std::size_t{16})));
                }
            }
            for (int i = 0; i < 64; ++i) {
                if (json) {
                    const Bytes changed = mutated(bytes, random);
                    digestJson(digest, changed.data(), changed.size(), TEXT_ENCODING_DETECT);
                } else {
                    digestRson(digest, mutatedImage(bytes, random));
                }
            }
        }
        (json ? digests.jsonSeeds : digests.rsonSeeds) = digest.value();
    }
}

TEST(DocumentDifferentialTest, ReadersAnswerAsBefore) {
    // Much of the run creates, parses and drops blocks, so the first heap is given 64 MiB instead
    // of the default size.
    SmallHeaps heaps(64 << 20);
    const std::uint32_t times = scale();
    // The recorded digests belong to exactly 4000 trees; any other count gives different values.
    Digests digests = runReaders(4000 * times);
    const char* seeds = std::getenv("MORVANE_DIFFERENTIAL_SEEDS");
    if (seeds)
        runSeeds(seeds, digests);
    // With a larger scale the recorded values no longer apply, and for the seeds there are none,
    // so both cases print.
    if (times > 1 || seeds) {
        // The casts are needed because a 64-bit integer may be unsigned long on some platforms,
        // while the format asks for unsigned long long.
        std::printf("jsonWritten %016llx\njsonSoup %016llx\njsonMutated %016llx\n"
                    "jsonCut %016llx\nrsonWritten %016llx\nrsonMutated %016llx\n"
                    "rsonCut %016llx\nrsonShared %016llx\njsonSeeds %016llx\n"
                    "rsonSeeds %016llx\n",
                    static_cast<unsigned long long>(digests.jsonWritten),
                    static_cast<unsigned long long>(digests.jsonSoup),
                    static_cast<unsigned long long>(digests.jsonMutated),
                    static_cast<unsigned long long>(digests.jsonCut),
                    static_cast<unsigned long long>(digests.rsonWritten),
                    static_cast<unsigned long long>(digests.rsonMutated),
                    static_cast<unsigned long long>(digests.rsonCut),
                    static_cast<unsigned long long>(digests.rsonShared),
                    static_cast<unsigned long long>(digests.jsonSeeds),
                    static_cast<unsigned long long>(digests.rsonSeeds));
        // The skip returns from the test, so the comparisons below are not reached after printing.
        GTEST_SKIP() << "digests printed for comparing two builds";
    }
    // Recorded from the readers before their speed work.
    EXPECT_EQ(digests.jsonWritten, 0x84096376F57FCEC1ull);
    // These are expectations and not assertions, so one run lists every group that changed. If
    // only the Mutated or Cut groups differ, the change lies in how damaged input is handled.
    EXPECT_EQ(digests.jsonSoup, 0x565E79EAC686744Dull);
    EXPECT_EQ(digests.jsonMutated, 0xF41232E4F654E4D9ull);
    EXPECT_EQ(digests.jsonCut, 0x61061635896129EEull);
    EXPECT_EQ(digests.rsonWritten, 0x701E842BD3BBC438ull);
    EXPECT_EQ(digests.rsonMutated, 0x29ACFD8A739D35D2ull);
    EXPECT_EQ(digests.rsonCut, 0xDD14FCC6528CAB25ull);
    EXPECT_EQ(digests.rsonShared, 0x5E3F0A82ED022282ull);
}

} // namespace
