// Writing a data tree as an RSON image: children before parents, small values in one byte,
// strings stored once, numeric arrays as typed arrays, tables sorted by key hash.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/crc16.h"
#include "engine/core/heap_table.h"
#include "engine/core/rson.h"

namespace {

// Serialises an RVariant tree into one contiguous RSON image. writeRsonDocument checks the
// encoding and runs an RsonWriter, which recurses through writeElement and appends the encoded
// bytes to a ByteWriter. Each element written yields the position of its tag byte, and a container
// turns its children's positions into distances back from its own, so children have to be written
// first. The header space is skipped at the start and filled last, when the total size and root
// position are known; because it occupies position 0, a position of 0 is free to mean null.
// Failures stick in flags, and the caller then gets a null block.
constexpr float SMALL_FLOATS[8] = {0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 0.1f, 0.2f, 0.5f};

constexpr std::uint8_t TAG_FALSE = 0x20;
constexpr std::uint8_t TAG_TRUE = 0x21;
constexpr std::uint8_t TAG_FLOAT32 = 0x78;
// The type sits in the top three bits, leaving the low five for the count form that
// encodeRsonCount adds. Written bare, with those five bits zero, the byte is a complete empty
// string, binary, array or table.
constexpr std::uint8_t TYPE_BITS_STRING = 0x80;
constexpr std::uint8_t TYPE_BITS_BINARY = 0xA0;
constexpr std::uint8_t TYPE_BITS_ARRAY = 0xC0;
constexpr std::uint8_t TYPE_BITS_TABLE = 0xE0;

// Array descriptor kinds.
constexpr std::uint8_t KIND_OFFSETS = 0;
constexpr std::uint8_t KIND_FLOAT32 = 1;
constexpr std::uint8_t KIND_INT32 = 2;
constexpr std::uint8_t KIND_UINT16 = 3;
constexpr std::uint8_t KIND_BYTE = 4;

// Bytes appended to one growing heap-0 block. Positions count from the block start, so they
// survive growth. Once growth fails every later append is dropped and finish() gives null.
class ByteWriter {
public:
    explicit ByteWriter(bool bigEndianWords) : m_bigEndianWords(bigEndianWords) {}

    bool failed() const { return m_failed; }
    std::size_t position() const { return m_cursor; }
    // Moves the cursor forward over bytes that are filled later (the header).
    void skipTo(std::size_t position) {
        // Leaves both marks untouched if the space cannot be reserved. m_end moves too, so the
        // skipped range counts as used: growth copies it and writeAt accepts it.
        if (reserve(position))
            m_cursor = m_end = position;
    }
    bool reserve(std::size_t needed);
    void append(const void* bytes, std::size_t length);
    void appendByte(std::uint8_t byte) { append(&byte, 1); }
    void appendZeros(std::size_t count);
    // 32-bit word, byte-swapped (big-endian) when the byte-order flag is set.
    void appendU32(std::uint32_t word);
    void appendU16Little(std::uint16_t word);
    void appendU32Little(std::uint32_t word);
    // Overwrites bytes already inside the used range without moving the cursor; a range reaching
    // past m_end is ignored.
    void writeAt(std::size_t position, const void* bytes, std::size_t length);
    // The written bytes as one block (a window of the used length); null after a failure.
    RRef<RMemBlock> finish();

private:
    RRef<RMemBlock> m_block;
    // Cached data pointer of m_block; reserve replaces it on growth, so a raw pointer into the
    // block must not be kept across an append.
    std::uint8_t* m_start = nullptr;
    std::size_t m_end = 0;
    std::size_t m_cursor = 0;
    std::size_t m_capacity = 0;
    bool m_bigEndianWords;
    bool m_failed = false;
};

// Makes the capacity at least needed bytes by allocating a larger block and copying the used part
// over. The cursor and the end mark stay where they are.
bool ByteWriter::reserve(std::size_t needed) {
    if (m_failed)
        return false;
    if (needed <= m_capacity)
        return true;
    // Capacity is rounded up to a multiple of the step, which becomes half the current capacity
    // once past 2048. A first request of 16 bytes gives 1024; needing 3073 with 3072 in hand gives
    // a step of 1536 and a new capacity of 4608.
    const std::size_t step = m_capacity < 2049 ? 1024 : m_capacity / 2;
    const std::size_t capacity = (needed + step - 1) / step * step;
    // Element positions and the header's size field are 32-bit, so a block that could outgrow them
    // is refused. This is what makes the narrowing cast in here() lossless.
    if (capacity > std::numeric_limits<std::uint32_t>::max()) {
        m_failed = true;
        return false;
    }
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(capacity), 4, MAIN_HEAP_ID);
    if (!block) {
        m_failed = true;
        return false;
    }
    // Copy before m_block is reassigned, since that assignment drops this writer's reference to
    // the old block, which m_start still points into.
    if (m_end > 0)
        std::memcpy(block->data(), m_start, m_end);
    m_block = std::move(block);
    m_start = m_block->data();
    m_capacity = capacity;
    return true;
}

void ByteWriter::append(const void* bytes, std::size_t length) {
    if (length == 0 || !reserve(m_cursor + length))
        return;
    std::memcpy(m_start + m_cursor, bytes, length);
    m_cursor += length;
    m_end = std::max(m_end, m_cursor);
}

void ByteWriter::appendZeros(std::size_t count) {
    if (count == 0 || !reserve(m_cursor + count))
        return;
    std::memset(m_start + m_cursor, 0, count);
    m_cursor += count;
    m_end = std::max(m_end, m_cursor);
}

void ByteWriter::appendU32(std::uint32_t word) {
    // The bytes below go out lowest first, so swapping beforehand yields big-endian output:
    // 0x11223344 becomes 0x44332211 and is stored as 11 22 33 44.
    if (m_bigEndianWords)
        word =
            ((word & 0xFF) << 24) | ((word & 0xFF00) << 8) | ((word >> 8) & 0xFF00) | (word >> 24);
    const std::uint8_t bytes[4] = {std::uint8_t(word), std::uint8_t(word >> 8),
                                   std::uint8_t(word >> 16), std::uint8_t(word >> 24)};
    append(bytes, 4);
}

void ByteWriter::appendU16Little(std::uint16_t word) {
    const std::uint8_t bytes[2] = {std::uint8_t(word), std::uint8_t(word >> 8)};
    append(bytes, 2);
}

void ByteWriter::appendU32Little(std::uint32_t word) {
    const std::uint8_t bytes[4] = {std::uint8_t(word), std::uint8_t(word >> 8),
                                   std::uint8_t(word >> 16), std::uint8_t(word >> 24)};
    append(bytes, 4);
}

void ByteWriter::writeAt(std::size_t position, const void* bytes, std::size_t length) {
    if (!m_failed && position + length <= m_end)
        std::memcpy(m_start + position, bytes, length);
}

RRef<RMemBlock> ByteWriter::finish() {
    if (m_failed || !m_block)
        return nullptr;
    // The window ends at m_end, so the spare capacity left by growth is not part of the returned
    // size.
    return RMemBlock_ref::create(m_block, 0, static_cast<std::int64_t>(m_end));
}

// One table pair, collected up front so the pairs can be sorted by hash before anything is
// written. The hash is computed from keyBytes, the key in the document's encoding, while key keeps
// the UTF-16 form that writeString takes.
struct TableEntry {
    std::u16string key;
    std::string keyBytes;
    std::uint16_t hash = 0;
    RVariant value;
};

// Holds the state of one document: the output, the string cache and the failure flag. None of it
// is reset, so each document needs a fresh instance.
class RsonWriter {
public:
    RsonWriter(std::uint32_t alignment, TextEncoding encoding)
        : m_out(true), m_alignment(alignment == 0 ? 1 : alignment), m_encoding(encoding) {}

    RRef<RMemBlock> writeDocument(const RVariant& value);

private:
    // The element's position (its tag byte), 0 for null; depth counts enclosing containers.
    std::uint32_t writeElement(const RVariant& value, std::uint32_t depth);
    std::uint32_t writeInt(std::int32_t value);
    std::uint32_t writeFloat(float value);
    std::uint32_t writeString(std::u16string_view text);
    std::uint32_t writeBinary(const RVariant& value);
    std::uint32_t writeArray(const RVariant& value, std::uint32_t depth);
    std::uint32_t writeTypedArray(const std::vector<RVariant>& elements, std::uint8_t kind);
    std::uint32_t writeOffsetArray(const std::vector<RVariant>& elements, std::uint32_t depth);
    std::uint32_t writeTable(const RVariant& value, std::uint32_t depth);
    // The table element itself, after its values and keys: turns their positions into
    // offsets and picks the offset widths.
    std::uint32_t writeTableHead(const std::vector<TableEntry>& entries,
                                 std::vector<std::uint32_t>& values,
                                 std::vector<std::uint32_t>& keys);
    void appendOffsets(const std::vector<std::uint32_t>& offsets, bool wide);
    // Zero bytes until (cursor + lead) is a multiple of unit.
    void padFor(std::uint32_t lead, std::uint32_t unit);
    std::uint32_t here() const { return static_cast<std::uint32_t>(m_out.position()); }
    // Marks the whole document as failed. The returned 0 looks the same as a null element, so
    // containers test the flags before they trust their children's positions.
    std::uint32_t fail() {
        m_failed = true;
        return 0;
    }

    ByteWriter m_out;
    // Unit for the start of binary payloads only; strings, arrays and tables use fixed units of
    // their own. Zero is turned into 1, meaning no padding.
    std::uint32_t m_alignment;
    TextEncoding m_encoding;
    // Maps a non-empty text to the position of its element. String values and table keys share it,
    // so a key that also occurs as a value is stored once.
    std::unordered_map<std::u16string, std::uint32_t> m_strings;
    bool m_failed = false;
};

RRef<RMemBlock> RsonWriter::writeDocument(const RVariant& value) {
    m_out.skipTo(RSON_HEADER_SIZE);
    const std::uint32_t root = writeElement(value, 0);
    // Both flags matter: m_failed covers depth and encoding errors, while m_out.failed() covers
    // growth that was refused or could not be allocated.
    if (m_failed || m_out.failed())
        return nullptr;
    const std::size_t total = std::max<std::size_t>(m_out.position(), RSON_HEADER_SIZE);
    std::uint8_t header[RSON_HEADER_SIZE] = {'R', 'S', 'O', 'N'};
    // Three words follow the four magic bytes, each stored lowest byte first: total size including
    // the header, root position, and encoding. A null root leaves the second word at 0.
    const std::uint32_t words[3] = {static_cast<std::uint32_t>(total), root,
                                    static_cast<std::uint32_t>(m_encoding)};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            header[4 + 4 * i + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
    m_out.writeAt(0, header, sizeof header);
    return m_out.finish();
}

std::uint32_t RsonWriter::writeElement(const RVariant& value, std::uint32_t depth) {
    if (m_failed || m_out.failed())
        return 0;
    switch (value.type()) {
    case RVariant::TYPE_BOOL: {
        const std::uint32_t position = here();
        m_out.appendByte(value.toBool() ? TAG_TRUE : TAG_FALSE);
        return position;
    }
    case RVariant::TYPE_INT:
        return writeInt(value.toInt());
    case RVariant::TYPE_FLOAT:
        return writeFloat(value.toFloat());
    case RVariant::TYPE_STRING:
        return writeString(value.stringView());
    case RVariant::TYPE_BINARY:
        return writeBinary(value);
    case RVariant::TYPE_ARRAY:
        // The root is at depth 0 and each container passes depth + 1 to its children, so at most
        // RVARIANT_MAX_DEPTH containers can nest. One more fails the document, which also bounds
        // the recursion.
        return depth >= RVARIANT_MAX_DEPTH ? fail() : writeArray(value, depth + 1);
    case RVariant::TYPE_TABLE:
        return depth >= RVARIANT_MAX_DEPTH ? fail() : writeTable(value, depth + 1);
    default:
        return 0; // null and invalid codes are not stored
    }
}

std::uint32_t RsonWriter::writeInt(std::int32_t value) {
    const std::uint32_t position = here();
    std::uint8_t bytes[5];
    m_out.append(bytes, encodeRsonInt(value, bytes));
    return position;
}

std::uint32_t RsonWriter::writeFloat(float value) {
    const std::uint32_t position = here();
    // A float equal to a table entry takes one byte, 0x60 plus its index: 2.0f is entry 3 and
    // becomes 0x63. Others take five, so 0.25f becomes 78 3E 80 00 00. NaN compares equal to
    // nothing and therefore uses the long form with its bits kept.
    for (std::uint8_t i = 0; i < 8; ++i) {
        if (value == SMALL_FLOATS[i]) { // -0.0 matches 0.0
            m_out.appendByte(0x60 + i);
            return position;
        }
    }
    m_out.appendByte(TAG_FLOAT32);
    m_out.appendU32(std::bit_cast<std::uint32_t>(value));
    return position;
}

void RsonWriter::padFor(std::uint32_t lead, std::uint32_t unit) {
    if (unit <= 1)
        return;
    // lead is the number of bytes between the element's tag and its payload, so it is the payload
    // that gets aligned, not the tag. At cursor 16 with lead 3 and unit 4, 19 % 4 is 3, so one
    // zero is added; the tag lands at 17 and the payload at 20. The sum is 64-bit so it cannot
    // wrap.
    const std::uint64_t remainder = (std::uint64_t(m_out.position()) + lead) % unit;
    if (remainder != 0)
        m_out.appendZeros(unit - remainder);
}

std::uint32_t RsonWriter::writeString(std::u16string_view text) {
    if (text.empty()) {
        const std::uint32_t position = here();
        m_out.appendByte(TYPE_BITS_STRING);
        return position;
    }
    // A repeat returns the earlier position, so several parents may point back at the same
    // element. This works because offsets are taken from each parent's own position.
    const auto known = m_strings.find(std::u16string(text));
    if (known != m_strings.end())
        return known->second;
    std::string bytes;
    // The length limit leaves room for four encoded bytes per UTF-16 unit within a 32-bit count.
    // Text that cannot be converted to the target encoding fails the whole document.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() / 4 ||
        !keyBytesForEncoding(m_encoding, text.data(), static_cast<std::uint32_t>(text.size()),
                             bytes))
        return fail();
    std::uint8_t head[5];
    // The count is in encoded bytes, not characters, and leaves out the terminator appended below.
    const std::size_t headLength =
        encodeRsonCount(TYPE_BITS_STRING, static_cast<std::uint32_t>(bytes.size()), head);
    const bool wide = m_encoding != TEXT_ENCODING_UTF8;
    if (wide)
        padFor(static_cast<std::uint32_t>(headLength), 2); // UTF-16 text starts even
    // Taken after the padding, so the position names the tag byte and not a filler zero.
    const std::uint32_t position = here();
    m_out.append(head, headLength);
    m_out.append(bytes.data(), bytes.size());
    // The terminator is as wide as one code unit: one zero byte for UTF-8, two for UTF-16.
    m_out.appendZeros(wide ? 2 : 1);
    m_strings.emplace(text, position);
    return position;
}

std::uint32_t RsonWriter::writeBinary(const RVariant& value) {
    const RRef<RMemBlock> block = value.binary();
    // A missing block and an empty one are both stored as the bare type byte, so they read back
    // alike.
    if (!block || block->size() == 0) {
        const std::uint32_t position = here();
        m_out.appendByte(TYPE_BITS_BINARY);
        return position;
    }
    std::uint8_t head[5];
    const std::size_t headLength = encodeRsonCount(TYPE_BITS_BINARY, block->size(), head);
    padFor(static_cast<std::uint32_t>(headLength), m_alignment);
    const std::uint32_t position = here();
    m_out.append(head, headLength);
    m_out.append(block->data(), block->size());
    return position;
}

// The typed kind that holds every element, or KIND_OFFSETS.
std::uint8_t arrayKind(const std::vector<RVariant>& elements) {
    bool allInts = true;
    bool allFloats = true;
    // Both bounds start at 0, so low is negative only if some element is. {1, 300} gives
    // KIND_UINT16, {0, 70000} gives KIND_INT32, and {-1, 5} also gives KIND_INT32 since the
    // narrower kinds are unsigned.
    std::int32_t low = 0;
    std::int32_t high = 0;
    for (const RVariant& element : elements) {
        if (element.type() == RVariant::TYPE_INT) {
            allFloats = false;
            low = std::min(low, element.toInt());
            high = std::max(high, element.toInt());
        } else if (element.type() == RVariant::TYPE_FLOAT) {
            allInts = false;
        } else {
            return KIND_OFFSETS;
        }
    }
    if (allInts)
        return low < 0         ? KIND_INT32
               : high <= 255   ? KIND_BYTE
               : high <= 65535 ? KIND_UINT16
                               : KIND_INT32;
    // Ints mixed with floats clear both flags and fall back to offsets, so each number keeps its
    // own type.
    return allFloats ? KIND_FLOAT32 : KIND_OFFSETS;
}

std::uint32_t RsonWriter::writeArray(const RVariant& value, std::uint32_t depth) {
    const std::uint32_t count = value.arraySize();
    if (count == 0) {
        const std::uint32_t position = here();
        m_out.appendByte(TYPE_BITS_ARRAY);
        return position;
    }
    // Elements are gathered first because the kind must be known before the first byte is written,
    // which takes one pass to choose and another to write.
    std::vector<RVariant> elements;
    elements.reserve(count);
    RVariant::ArrayIterator position = value.arrayBegin();
    for (std::uint32_t i = 0; i < count; ++i)
        elements.push_back(position.next().get());
    const std::uint8_t kind = arrayKind(elements);
    return kind == KIND_OFFSETS ? writeOffsetArray(elements, depth)
                                : writeTypedArray(elements, kind);
}

std::uint32_t RsonWriter::writeTypedArray(const std::vector<RVariant>& elements,
                                          std::uint8_t kind) {
    // Bytes per element, indexed by kind. The 0 for KIND_OFFSETS is not used, as writeArray sends
    // that kind to writeOffsetArray.
    static constexpr std::uint32_t SIZES[5] = {0, 4, 4, 2, 1};
    const std::uint32_t size = SIZES[kind];
    const auto count = static_cast<std::uint32_t>(elements.size());
    std::uint8_t head[5];
    const std::size_t headLength = encodeRsonCount(TYPE_BITS_ARRAY, count, head);
    // The lead includes the descriptor byte after the count, so the first element falls on a
    // multiple of its own size.
    padFor(static_cast<std::uint32_t>(headLength) + 1, size);
    const std::uint32_t position = here();
    m_out.append(head, headLength);
    // The kind goes in the upper four bits. For {1, 2, 300} the element is C8 03 30 followed by 01
    // 00 02 00 2C 01.
    m_out.appendByte(static_cast<std::uint8_t>(kind << 4));
    // Reserves the full payload at once, avoiding repeated growth and copying during the loop.
    if (!m_out.reserve(m_out.position() + std::size_t(count) * size))
        return fail();
    for (const RVariant& element : elements) {
        // Typed data is little-endian throughout, unlike a single float element, whose word is
        // written big-endian.
        if (kind == KIND_FLOAT32)
            m_out.appendU32Little(std::bit_cast<std::uint32_t>(element.toFloat()));
        else if (kind == KIND_INT32)
            m_out.appendU32Little(static_cast<std::uint32_t>(element.toInt()));
        else if (kind == KIND_UINT16)
            m_out.appendU16Little(static_cast<std::uint16_t>(element.toInt()));
        else
            m_out.appendByte(static_cast<std::uint8_t>(element.toInt()));
    }
    return position;
}

std::uint32_t RsonWriter::writeOffsetArray(const std::vector<RVariant>& elements,
                                           std::uint32_t depth) {
    std::vector<std::uint32_t> children;
    children.reserve(elements.size());
    // Children append themselves to the same output, so this array's head cannot start until the
    // loop is done. Null children write nothing and leave a 0 in their slot.
    for (const RVariant& element : elements)
        children.push_back(writeElement(element, depth));
    if (m_failed || m_out.failed())
        return 0;
    std::uint8_t head[5];
    const std::size_t headLength =
        encodeRsonCount(TYPE_BITS_ARRAY, static_cast<std::uint32_t>(children.size()), head);
    padFor(static_cast<std::uint32_t>(headLength) + 1, 4);
    const std::uint32_t position = here();
    std::uint32_t largest = 0;
    for (std::uint32_t& child : children) {
        // Offsets count backwards from this element's tag: a child at 17 under an array at 40 gets
        // 23. Every stored child lies before position, so a real offset is at least 1 and 0 stays
        // free for null.
        child = child ? position - child : 0;
        largest = std::max(largest, child);
    }
    m_out.append(head, headLength);
    // One width serves all the slots, chosen from the largest offset. The low descriptor bits name
    // it: 0 for four bytes, 1 for two, 2 for three; the upper bits stay 0 for KIND_OFFSETS.
    if (largest > 0xFFFFFF) {
        m_out.appendByte(0x00);
        for (std::uint32_t offset : children)
            m_out.appendU32Little(offset);
    } else if (largest > 0xFFFF) {
        m_out.appendByte(0x02);
        for (std::uint32_t offset : children) {
            // The three-byte form is stored highest byte first, while the two- and four-byte forms
            // are little-endian. An offset of 0x012345 becomes 01 23 45.
            const std::uint8_t bytes[3] = {std::uint8_t(offset >> 16), std::uint8_t(offset >> 8),
                                           std::uint8_t(offset)};
            m_out.append(bytes, 3);
        }
    } else {
        m_out.appendByte(0x01);
        for (std::uint32_t offset : children)
            m_out.appendU16Little(static_cast<std::uint16_t>(offset));
    }
    return position;
}

// The table's entries with their key bytes and hashes, in ascending hash order (equal hashes
// keep the iteration order, so the output is deterministic).
bool sortedEntries(const RVariant& table, TextEncoding encoding, std::vector<TableEntry>& out) {
    out.reserve(table.tableSize());
    for (auto it = table.tableBegin(), end = table.tableEnd(); it.differs(end); it.advance()) {
        TableEntry entry;
        entry.key.assign(it.key(), it.keyLength());
        if (!keyBytesForEncoding(encoding, entry.key.data(), it.keyLength(), entry.keyBytes))
            return false;
        // Hashing the encoded bytes makes the hash, and so the entry order, depend on the
        // document's encoding.
        entry.hash = crc16Ccitt(entry.keyBytes.data(), entry.keyBytes.size());
        entry.value = it.value();
        out.push_back(std::move(entry));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TableEntry& a, const TableEntry& b) { return a.hash < b.hash; });
    return true;
}

std::uint32_t RsonWriter::writeTable(const RVariant& value, std::uint32_t depth) {
    std::vector<TableEntry> entries;
    if (!sortedEntries(value, m_encoding, entries))
        return fail();
    if (entries.empty()) {
        const std::uint32_t position = here();
        m_out.appendByte(TYPE_BITS_TABLE);
        return position;
    }
    std::vector<std::uint32_t> values;
    std::vector<std::uint32_t> keys;
    values.reserve(entries.size());
    keys.reserve(entries.size());
    // Values and keys are both written in sorted order, so index i means the same entry in
    // entries, values and keys. writeTableHead relies on that.
    for (const TableEntry& entry : entries)
        values.push_back(writeElement(entry.value, depth));
    for (const TableEntry& entry : entries)
        keys.push_back(writeString(entry.key));
    if (m_failed || m_out.failed())
        return 0;
    return writeTableHead(entries, values, keys);
}

std::uint32_t RsonWriter::writeTableHead(const std::vector<TableEntry>& entries,
                                         std::vector<std::uint32_t>& values,
                                         std::vector<std::uint32_t>& keys) {
    std::uint8_t head[5];
    const std::size_t headLength =
        encodeRsonCount(TYPE_BITS_TABLE, static_cast<std::uint32_t>(entries.size()), head);
    padFor(static_cast<std::uint32_t>(headLength) + 1, 4);
    const std::uint32_t position = here();
    std::uint32_t largestValue = 0;
    std::uint32_t largestKey = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        values[i] = values[i] ? position - values[i] : 0;
        // No null test is needed for keys: writeString gives 0 only on failure, and writeTable has
        // already returned in that case. An empty key still has its own one-byte element.
        keys[i] = position - keys[i];
        largestValue = std::max(largestValue, values[i]);
        largestKey = std::max(largestKey, keys[i]);
    }
    const bool wideKeys = largestKey > 0xFFFF;
    // Wide keys force wide values, so the descriptor is 0, 1 or 3. Since the values come first
    // from a 4-aligned start, this also keeps wide keys aligned: an odd number of two-byte values
    // would push them off by two.
    const bool wideValues = wideKeys || largestValue > 0xFFFF;
    m_out.append(head, headLength);
    m_out.appendByte(static_cast<std::uint8_t>((wideValues ? 1 : 0) | (wideKeys ? 2 : 0)));
    // Three parallel runs follow the descriptor: value offsets, key offsets, then hashes. The
    // hashes are ascending, and the index of a hash also selects its key and value.
    appendOffsets(values, wideValues);
    appendOffsets(keys, wideKeys);
    for (const TableEntry& entry : entries)
        m_out.appendU16Little(entry.hash);
    return position;
}

void RsonWriter::appendOffsets(const std::vector<std::uint32_t>& offsets, bool wide) {
    for (std::uint32_t offset : offsets) {
        if (wide)
            m_out.appendU32Little(offset);
        else
            m_out.appendU16Little(static_cast<std::uint16_t>(offset));
    }
}

} // namespace

// Writes the shortest form that holds the value and returns its length. The caller must provide
// room for five bytes.
std::size_t encodeRsonInt(std::int32_t value, std::uint8_t* out) {
    for (std::uint8_t i = 0; i < 8; ++i) {
        if (RSON_SMALL_INTS[i] == value) {
            out[0] = 0x40 + i;
            return 1;
        }
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Eleven signed bits: the top three go into the tag, the rest into the next byte. If the small
    // table lacks it, -1000 has low bits 0x418 and becomes 4C 18.
    if (value >= -1024 && value <= 1023) {
        out[0] = static_cast<std::uint8_t>(0x48 | ((bits >> 8) & 7));
        out[1] = static_cast<std::uint8_t>(bits);
        return 2;
    }
    // The same scheme with nineteen bits, highest first. Unless the small table holds it, 70000 is
    // 0x11170 and becomes 51 11 70.
    if (value >= -262144 && value <= 262143) {
        out[0] = static_cast<std::uint8_t>(0x50 | ((bits >> 16) & 7));
        out[1] = static_cast<std::uint8_t>(bits >> 8);
        out[2] = static_cast<std::uint8_t>(bits);
        return 3;
    }
    out[0] = 0x58;
    for (int i = 0; i < 4; ++i)
        out[1 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    return 5;
}

// Joins a type and a count into a head of two, three or five bytes and returns its length. The low
// five bits of typeBits must be clear, because the size form and the top count bits are ORed into
// them; out needs room for five bytes.
std::size_t encodeRsonCount(std::uint8_t typeBits, std::uint32_t count, std::uint8_t* out) {
    // Up to eleven bits fit here, three of them in the first byte. A count of 300 with array bits
    // 0xC0 gives C9 2C.
    if (count <= 2047) {
        out[0] = static_cast<std::uint8_t>(typeBits | 0x08 | (count >> 8));
        out[1] = static_cast<std::uint8_t>(count);
        return 2;
    }
    // Nineteen bits, again with the top three in the first byte: 70000 with 0xC0 gives D1 11 70.
    if (count <= 0x7FFFF) {
        out[0] = static_cast<std::uint8_t>(typeBits | 0x10 | (count >> 16));
        out[1] = static_cast<std::uint8_t>(count >> 8);
        out[2] = static_cast<std::uint8_t>(count);
        return 3;
    }
    out[0] = static_cast<std::uint8_t>(typeBits | 0x18);
    for (int i = 0; i < 4; ++i)
        out[1 + i] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
    return 5;
}

RRef<RMemBlock> writeRsonDocument(const RVariant& value, std::uint32_t alignment,
                                  TextEncoding stringEncoding) {
    // Only these three encodings can be written; any other gives null before a writer is created.
    // A null result also covers nesting that is too deep, text that cannot be converted and an
    // output block that could not grow.
    if (stringEncoding != TEXT_ENCODING_UTF8 && stringEncoding != TEXT_ENCODING_UTF16LE &&
        stringEncoding != TEXT_ENCODING_UTF16BE)
        return nullptr;
    RsonWriter writer(alignment, stringEncoding);
    return writer.writeDocument(value);
}
