// The data-tree value behind every document (null, bool, int, float, string, binary, array,
// table): ordinary values share payload records, packed views read an RSON image in place.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/rson_layout.h"
#include "engine/core/variant_record_pool.h"

// Deepest nesting of arrays and tables that the recursive readers and writers of data trees
// accept; deeper trees make them fail instead of exhausting the stack.
constexpr std::uint32_t RVARIANT_MAX_DEPTH = 512;

struct RVariantTableEntry;
struct RVariantTableShape;

// Three words: the tag, the payload (a scalar in its low bits, or a pointer to a shared record
// or into an RSON image) and the holder (the opened image a packed view reads from, which keeps
// the image's block alive, else null). Copies share records: arrays and tables changed through
// one copy change for all of them. Share counts are not locked, so a tree, and the packed views
// read from one opening of an image, are used by one thread at a time.
class RVariant {
public:
    // Type codes (tag bits 0-3). Codes 8-15 are invalid: copies of them are null.
    static constexpr std::uint32_t TYPE_NULL = 0;
    static constexpr std::uint32_t TYPE_BOOL = 1;
    static constexpr std::uint32_t TYPE_INT = 2;
    static constexpr std::uint32_t TYPE_FLOAT = 3;
    static constexpr std::uint32_t TYPE_STRING = 4;
    static constexpr std::uint32_t TYPE_BINARY = 5;
    static constexpr std::uint32_t TYPE_ARRAY = 6;
    static constexpr std::uint32_t TYPE_TABLE = 7;
    static constexpr std::uint32_t TYPE_MASK = 0x0F;
    // Tag bit 4: the payload points into an RSON image; bits 5-31 then carry the count
    // (string length, array or table count).
    static constexpr std::uint32_t PACKED_FLAG = 0x10;
    static constexpr std::uint32_t COUNT_SHIFT = 5;
    // Largest count a packed view can carry in its tag.
    static constexpr std::uint32_t MAX_PACKED_COUNT = 0xFFFFFFFFu >> COUNT_SHIFT;

    class ArrayIterator;
    class TableIterator;

    RVariant() = default;
    RVariant(const char16_t* text);
    RVariant(std::u16string_view text);
    RVariant(const std::u16string& text) : RVariant(std::u16string_view(text)) {}
    explicit RVariant(bool value) { setBool(value); }
    explicit RVariant(std::int32_t value) { setInt(value); }
    explicit RVariant(float value) { setFloat(value); }
    RVariant(const char*) = delete; // program text is UTF-16
    RVariant(const RVariant& other) { copyConstruct(other); }
    RVariant(RVariant&& other) noexcept
        : m_tag(std::exchange(other.m_tag, 0)), m_payload(std::exchange(other.m_payload, 0)),
          m_holder(std::exchange(other.m_holder, nullptr)) {}
    RVariant& operator=(const RVariant& other);
    RVariant& operator=(RVariant&& other) noexcept;
    // Only holders and records need releasing; scalars and moved-from values skip clear(), and
    // so do packed views whose image has other shares and shares of records that have others.
    ~RVariant() {
        if (m_holder) {
            if (m_holder->shareCount > 1 && isPacked())
                --m_holder->shareCount;
            else
                clear();
        } else if (m_payload != 0 && (m_tag & TYPE_MASK) >= TYPE_STRING) { // nulls, scalars: done
            if (hasRecord() && recordShares() > 1)
                --recordShares();
            else
                clear();
        }
    }

    // Makes this a copy of other; this must be null (cleared) beforehand.
    void copyConstruct(const RVariant& other) {
        const std::uint32_t code = other.m_tag & TYPE_MASK;
        if (code == TYPE_NULL || code > TYPE_TABLE)
            return; // invalid codes copy as null
        m_tag = other.m_tag;
        m_payload = code == TYPE_BOOL ? (other.m_payload & 0xFF) : other.m_payload;
        m_holder = other.m_holder;
        if (m_holder)
            m_holder->retain();
        if (hasRecord())
            ++recordShares();
    }
    // The value of the RSON element whose tag byte is at element, inside the image held by
    // holder. Damaged elements (outside the image, lists that overrun it) give null, and so does
    // an element whose tree, shared children counted wherever they are reached, holds more than
    // rsonExpansionLimit of the image (rson.h), as readRsonImage refuses such a root.
    static RVariant fromPackedElement(const std::uint8_t* element, const RRef<RMemBlock>& holder);
    // The same inside an opened image (rson.h).
    static RVariant fromPackedElement(const std::uint8_t* element, RsonOpenImage* holder);
    // A value with that raw tag and no payload, for codes without a record (null, bool false,
    // int 0, float 0.0, invalid codes 8-15); any other code gives null. Models damaged values.
    static RVariant fromRawTag(std::uint32_t tag);

    // Releases the holder and the payload share; the value becomes null.
    void clear();

    // Every setter releases what the value held before (the new payload is made first, so
    // the argument may come from this value). setString leaves the value null when heap 0
    // cannot supply the record.
    void setBool(bool value) { setScalar(TYPE_BOOL, value ? 1 : 0); }
    void setInt(std::int32_t value) { setScalar(TYPE_INT, static_cast<std::uint32_t>(value)); }
    void setFloat(float value) { setScalar(TYPE_FLOAT, std::bit_cast<std::uint32_t>(value)); }
    void setString(const char16_t* chars, std::uint32_t length);
    void setString(std::u16string_view text);
    // The same for readers: the record is cut from pool (variant_record_pool.h) when it has
    // room, else taken from heap 0 as above.
    void setString(const char16_t* chars, std::uint32_t length, RVariantRecordPool* pool);
    // The same with one unit for each of length bytes (text known to be ASCII or Latin-1).
    void setStringWidened(const std::uint8_t* bytes, std::uint32_t length,
                          RVariantRecordPool* pool);
    // A binary sharing block (a null block is a binary without bytes).
    void setBinary(const RRef<RMemBlock>& block);
    void setEmptyArray();
    void setEmptyTable();
    // The same on a value that is already null; kept for callers that build fresh values.
    void initArray() { setEmptyArray(); }
    void initTable() { setEmptyTable(); }
    // Bulk builders for readers: this becomes an ordinary array of the elements, or an
    // ordinary table of the entries (sorted by key; of equal keys the last one wins). The
    // values are taken over and the keys copied into the table record in one piece, so a key
    // may view the caller's scratch text; the vector is left empty with its capacity kept.
    // With a pool (variant_record_pool.h) the record is cut from it; when every key views
    // storage that pool owns (keysLast), the table keeps pointing at it instead of copying.
    // A shape is one reader's memory of its last table (keys interned by that reader: equal
    // texts at equal addresses): a table read with the same keys in the same order takes that
    // table's order instead of sorting again, and any other table becomes the new shape.
    void setArrayFrom(std::vector<RVariant>& elements, RVariantRecordPool* pool = nullptr);
    void setTableFrom(std::vector<RVariantTableEntry>& entries, RVariantRecordPool* pool = nullptr,
                      bool keysLast = false, RVariantTableShape* shape = nullptr);
    // The same over count items at elements or entries (a reader's stack of them). The
    // elements' bytes are taken over as they are: once this is an array the caller forgets
    // them without destroying them (when memory was short this stays null and they are left
    // as they were). Entries taken over are left as zero bytes and entries replaced by a later
    // equal key as they were; the caller destroys all of them afterwards.
    // inOrder tells that the keys are known to be in strictly ascending order already (a
    // reader that compared each key with the one before it), so they are taken as they stand.
    void setArrayFrom(RVariant* elements, std::uint32_t count, RVariantRecordPool* pool);
    void setTableFrom(RVariantTableEntry* entries, std::uint32_t count, RVariantRecordPool* pool,
                      bool keysLast, RVariantTableShape* shape, bool inOrder = false);
    // Packed views into an opened RSON image (rson.h); element is the element's tag byte
    // inside it.
    void setPackedBinary(const std::uint8_t* element, RsonOpenImage* holder);
    void setPackedArray(const std::uint8_t* element, std::uint32_t count, RsonOpenImage* holder) {
        setPackedContainer(TYPE_ARRAY, element, count, holder);
    }
    void setPackedTable(const std::uint8_t* element, std::uint32_t count, RsonOpenImage* holder) {
        setPackedContainer(TYPE_TABLE, element, count, holder);
    }

    std::uint32_t tag() const { return m_tag; }
    std::uint32_t type() const { return m_tag & TYPE_MASK; }
    bool isPacked() const { return (m_tag & PACKED_FLAG) != 0; }
    // The whole tag word is 0 (so an invalid code is not null, but copies of it are).
    bool isNull() const { return m_tag == 0; }
    bool isBool() const { return type() == TYPE_BOOL; }
    bool isInt() const { return type() == TYPE_INT; }
    bool isFloat() const { return type() == TYPE_FLOAT; }
    bool isString() const { return type() == TYPE_STRING; }
    bool isBinary() const { return type() == TYPE_BINARY; }
    bool isArray() const { return type() == TYPE_ARRAY; }
    bool isTable() const { return type() == TYPE_TABLE; }
    // A bool gives its value; every other value is true unless it is null.
    explicit operator bool() const;
    bool operator!() const { return !static_cast<bool>(*this); }

    // bool: value; int: != 0; float: != 0.0; string: not empty; everything else false.
    bool toBool() const;
    // Floats truncate toward zero (saturating); strings go through parseNumber.
    std::int32_t toInt() const;
    float toFloat() const;
    // "true", "%d", "%g" (".0" added to integral texts), the string itself, "null", or the
    // storage address of a binary, array or table (diagnostics only).
    std::u16string toString() const;

    // The characters of a string (terminated for ordinary strings); "" for other types.
    const char16_t* stringChars() const {
        if (type() != TYPE_STRING || m_payload == 0)
            return u"";
        if (isPacked())
            return reinterpret_cast<const char16_t*>(m_payload);
        return reinterpret_cast<StringRecord*>(m_payload)->chars();
    }
    std::uint32_t stringLength() const {
        if (type() != TYPE_STRING || m_payload == 0)
            return 0;
        if (isPacked())
            return packedCount();
        return reinterpret_cast<StringRecord*>(m_payload)->length();
    }
    std::u16string_view stringView() const {
        if ((m_tag & (TYPE_MASK | PACKED_FLAG)) == (TYPE_STRING | PACKED_FLAG) && m_payload != 0)
            return {reinterpret_cast<const char16_t*>(m_payload), packedCount()};
        return {stringChars(), stringLength()};
    }
    // The bytes of a binary: the stored block, or for a packed binary a window into the image
    // that keeps the image alive. Null for other types and for a packed binary of length 0.
    RRef<RMemBlock> binary() const;

    // Element count of an array (0 for other types).
    std::uint32_t arraySize() const {
        if (type() != TYPE_ARRAY)
            return 0;
        return isPacked() ? packedCount() : ordinaryCount();
    }
    // A copy of the element; null for non-arrays and for an index outside the array.
    RVariant get(std::int64_t index) const;
    // The same for a value known to be an array.
    RVariant elementAt(std::int64_t index) const;
    // The stored element of an ordinary array, read in place: no share is taken, and it stays
    // valid while the array lives unchanged. Null for an index outside the array and for packed
    // views, whose elements exist only as values made on reading (use elementAt there).
    const RVariant* storedElement(std::int64_t index) const;
    // Adds a copy at the end of an ordinary array; no effect on anything else.
    void append(const RVariant& value);
    // The same, taking value over (it is left null).
    void append(RVariant&& value);
    ArrayIterator arrayBegin() const;  // inline below

    // Entry count of a table (0 for other types).
    std::uint32_t tableSize() const {
        if (type() != TYPE_TABLE)
            return 0;
        return isPacked() ? packedCount() : ordinaryCount();
    }
    // A copy of the member; null for non-tables and missing keys.
    RVariant get(std::u16string_view key) const;
    // The member or null; *found (when given) tells whether the key exists at all.
    RVariant findMember(std::u16string_view key, bool* found = nullptr) const;
    // The same for a member of an ordinary table: null for a missing key and for packed views.
    const RVariant* storedMember(std::u16string_view key) const;
    // Whether the member under key is a string of exactly text. A packed table compares the
    // image's bytes and makes no value, so a single check of a large image stays cheap.
    bool memberIsText(std::u16string_view key, std::u16string_view text) const;
    // Stores a copy under key in an ordinary table, replacing an existing entry; no effect on
    // anything else.
    void set(std::u16string_view key, const RVariant& value);
    // The same, taking value over (it is left null).
    void set(std::u16string_view key, RVariant&& value);
    TableIterator tableBegin() const; // inline below
    TableIterator tableEnd() const;

private:
    // Allocated from heap 0 in one piece: the record, length units and a terminating 0. A string
    // a reader makes may instead be cut from its record pool: the pool's address is then stored
    // just before the record, and bit 31 of the length word says so (lengths stay below 2^31).
    struct StringRecord {
        static constexpr std::uint32_t POOLED = 0x80000000u;

        std::uint32_t shareCount;
        std::uint32_t lengthWord; // UTF-16 units, and POOLED
        std::uint32_t length() const { return lengthWord & ~POOLED; }
        bool pooled() const { return (lengthWord & POOLED) != 0; }
        RVariantRecordPool* pool() {
            RVariantRecordPool* pool;
            std::memcpy(&pool, reinterpret_cast<std::byte*>(this) - sizeof pool, sizeof pool);
            return pool;
        }
        char16_t* chars() { return reinterpret_cast<char16_t*>(this + 1); }
    };
    struct BinaryRecord;
    struct ArrayRecord;
    struct TableRecord;
    template <class Record> friend void destroyVariantRecord(Record* record);
    // An opening's decoded strings (rson_reader.cpp) hand out shares of their records.
    friend class RsonStringCache;

    // Teardown of a pooled record (variant_records.h): its items are released, the unshared
    // records and strings from pool among them without freeing anything, their holds added to
    // holds; the items are then forgotten.
    static void dropPooledItems(ArrayRecord* record, RVariantRecordPool* pool,
                                std::uint64_t& holds);
    static void dropPooledItems(TableRecord* record, RVariantRecordPool* pool,
                                std::uint64_t& holds);
    void dropPooled(RVariantRecordPool* pool, std::uint64_t& holds);

    void releasePayload();
    // A string record for length units (terminated, the units unwritten) from pool when it
    // has room, else from heap 0; null when neither has.
    static StringRecord* newStringRecord(std::uint32_t length, RVariantRecordPool* pool) {
        if (pool && length < StringRecord::POOLED / 2) {
            // The pool's address, then the record, the units and a terminating 0.
            constexpr std::size_t POOL_WORD = sizeof(RVariantRecordPool*);
            const std::size_t bytes =
                POOL_WORD + sizeof(StringRecord) + 2 * std::size_t(length) + 2;
            if (void* memory = pool->allocate(bytes, alignof(RVariantRecordPool*))) {
                std::memcpy(memory, &pool, POOL_WORD);
                auto* record = new (static_cast<std::byte*>(memory) + POOL_WORD)
                    StringRecord{1, length | StringRecord::POOLED};
                record->chars()[length] = 0;
                return record;
            }
        }
        return newHeapStringRecord(length);
    }
    // The same from heap 0.
    static StringRecord* newHeapStringRecord(std::uint32_t length);
    // An ordinary string, binary, array or table with its record.
    bool hasRecord() const {
        const std::uint32_t code = m_tag & TYPE_MASK;
        return !isPacked() && code >= TYPE_STRING && code <= TYPE_TABLE && m_payload != 0;
    }
    // The share count of that record: every kind of record starts with it.
    std::uint32_t& recordShares() const { return *reinterpret_cast<std::uint32_t*>(m_payload); }
    // A holder or possibly a record: what clear() has to release.
    bool needsRelease() const {
        return m_holder || (m_payload != 0 && (m_tag & TYPE_MASK) >= TYPE_STRING);
    }
    void setScalar(std::uint32_t tag, std::uint32_t payload) {
        if (m_tag != 0 || m_holder)
            clear();
        m_tag = tag;
        m_payload = payload;
    }
    std::uint32_t packedCount() const { return m_tag >> COUNT_SHIFT; }
    const std::uint8_t* packedElement() const;
    ArrayRecord* arrayRecord() const;
    TableRecord* tableRecord() const;
    void install(std::uint32_t tag, std::uintptr_t payload, RsonOpenImage* holder) {
        if (holder)
            holder->retain(); // first: holder may be this value's own
        if (m_tag != 0 || m_holder)
            clear(); // a null value holds no record
        m_tag = tag;
        m_payload = payload;
        m_holder = holder;
    }
    void setPackedContainer(std::uint32_t type, const std::uint8_t* element, std::uint32_t count,
                            RsonOpenImage* holder) {
        if (count > MAX_PACKED_COUNT) {
            clear();
            return;
        }
        install(type | PACKED_FLAG | (count << COUNT_SHIFT),
                reinterpret_cast<std::uintptr_t>(element), holder);
    }
    // Merges the waiting entries of an ordinary table in (variant_records.h).
    void settleTable() const;
    TableIterator tablePosition(bool atEnd) const;
    // The element or entry count of an ordinary array or table.
    std::uint32_t ordinaryCount() const;

    std::uint32_t m_tag = 0;
    std::uintptr_t m_payload = 0;
    RsonOpenImage* m_holder = nullptr; // one share of it
};

// The key of a table entry: UTF-16 units followed by a terminating 0, either its own heap copy
// or a view of storage that outlives it (the key text a table record holds for the entries
// it was built with, or a reader's scratch text). Moves only; never changed in place.
class RVariantTableKey {
public:
    RVariantTableKey() = default;
    // An owned copy of text.
    explicit RVariantTableKey(std::u16string_view text);
    // A view of chars[0, length), where chars[length] is 0 and the storage outlives the key.
    static RVariantTableKey borrowed(const char16_t* chars, std::uint32_t length) {
        RVariantTableKey key;
        key.m_chars = chars;
        key.m_length = length;
        return key;
    }
    RVariantTableKey(const RVariantTableKey&) = delete;
    RVariantTableKey& operator=(const RVariantTableKey&) = delete;
    RVariantTableKey(RVariantTableKey&& other) noexcept
        : m_chars(std::exchange(other.m_chars, u"")), m_length(std::exchange(other.m_length, 0)),
          m_owned(std::exchange(other.m_owned, false)) {}
    RVariantTableKey& operator=(RVariantTableKey&& other) noexcept;
    ~RVariantTableKey() {
        if (m_owned)
            release();
    }

    const char16_t* c_str() const { return m_chars; }
    const char16_t* data() const { return m_chars; }
    std::size_t size() const { return m_length; }
    std::u16string_view view() const { return {m_chars, m_length}; }
    operator std::u16string_view() const { return view(); }

    friend bool operator==(const RVariantTableKey& a, const RVariantTableKey& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const RVariantTableKey& a, std::u16string_view b) {
        return a.view() == b;
    }
    friend bool operator<(const RVariantTableKey& a, const RVariantTableKey& b) {
        return a.view() < b.view();
    }

private:
    void release();

    const char16_t* m_chars = u"";
    std::uint32_t m_length = 0;
    bool m_owned = false;
};

// One entry of an ordinary table. A table keeps its entries sorted by key in UTF-16 code units
// (a proper prefix first), with no two keys equal; readers collect them in such a vector.
struct RVariantTableEntry {
    RVariantTableKey key;
    RVariant value;
};
using RVariantTableEntries = std::vector<RVariantTableEntry>;

// What a reader remembers of the last table it built with interned keys: their addresses in
// reading order, and the reading positions of the entries kept, in key order.
struct RVariantTableShape {
    std::vector<std::u16string_view> keys;
    std::vector<std::uint32_t> order;
    bool keysLast = false;      // as given for that table
    std::uint32_t rebuilds = 0; // counts the times keys and order were replaced
};

// A position in an array; it shares the array, so it stays usable after the value it came
// from is gone. Loops stop after arraySize() elements; past the end get() is null.
class RVariant::ArrayIterator {
public:
    ArrayIterator() = default;
    // A copy of the position as it was; the position then moves to the next element.
    ArrayIterator next();
    RVariant get() const;
    std::uint32_t index() const { return m_index; }

private:
    friend class RVariant;
    // Reads a packed array's layout into m_layout; false when it is damaged.
    bool readLayout() const;
    RVariant m_array;
    std::uint32_t m_index = 0;
    // A packed array's layout, read at the first element.
    mutable RsonContainerLayout m_layout;
};

// A position in a table: ordinary tables run in key order (UTF-16 code units), packed ones
// in stored (key-hash) order. A packed key is decoded at most once per position.
class RVariant::TableIterator {
public:
    TableIterator() = default;
    TableIterator(const TableIterator& other);
    TableIterator& operator=(const TableIterator& other);
    ~TableIterator() = default;

    bool differs(const TableIterator& other) const;
    void advance() {
        if (m_table.type() != TYPE_TABLE)
            return;
        if (m_index < (m_table.isPacked() ? m_table.packedCount() : m_table.tableSize()))
            ++m_index;
        m_keyChars = u"";
        m_keyLength = 0;
        m_keyCached = false;
    }
    // The key of the current entry; "" at the end. Valid until the position moves.
    const char16_t* key() const { return m_keyCached ? m_keyChars : findKey(); }
    std::uint32_t keyLength() const { return m_keyCached ? m_keyLength : findKeyLength(); }
    RVariant value() const;

private:
    friend class RVariant;
    void decodeKey() const;

    bool packedLayout() const { return m_layout.count != 0 || readLayout(); }
    bool readLayout() const;
    // differs() and value() for ordinary tables.
    bool ordinaryDiffers(const TableIterator& other) const;
    RVariant ordinaryValue() const;
    // key() and keyLength() where the key is not cached: ordinary tables read the record every
    // time, packed ones decode once.
    const char16_t* findKey() const;
    std::uint32_t findKeyLength() const;

    RVariant m_table;
    std::uint32_t m_index = 0; // entry index; at or past the count is the end
    // A packed table's layout, read at the first key or value.
    mutable RsonContainerLayout m_layout;
    // The packed key once found: its UTF-16 text where the image holds it ready to read (a
    // UTF-16LE image on this little-endian host), else the text its opening decoded once (in
    // m_keyCache only when memory was short for that).
    mutable std::u16string m_keyCache;
    mutable const char16_t* m_keyChars = u"";
    mutable std::uint32_t m_keyLength = 0;
    mutable bool m_keyCached = false;
};

// The entry read of packed views (rson.h), for the iterator reads below.
RVariant rsonEntryValue(const RsonImageView& image, const RsonContainerLayout& layout,
                        std::uint32_t index, RsonOpenImage* holder);

// The layout is read here, before the copy, so that every position after it has it too.
inline RVariant::ArrayIterator RVariant::ArrayIterator::next() {
    if (m_layout.count == 0 && m_array.isPacked())
        readLayout();
    ArrayIterator before(*this);
    ++m_index;
    return before;
}

inline RVariant RVariant::ArrayIterator::get() const {
    if (!m_array.isPacked())
        return m_array.elementAt(m_index);
    if (m_layout.count == 0 && !readLayout())
        return RVariant();
    return rsonEntryValue(m_array.m_holder->view, m_layout, m_index, m_array.m_holder);
}

inline bool RVariant::TableIterator::differs(const TableIterator& other) const {
    if (m_table.m_tag != other.m_table.m_tag || m_table.m_payload != other.m_table.m_payload)
        return true;
    if (m_table.type() != TYPE_TABLE)
        return false;
    if (!m_table.isPacked())
        return ordinaryDiffers(other);
    const RMemBlock* block = m_table.m_holder ? m_table.m_holder->block.get() : nullptr;
    const RMemBlock* otherBlock =
        other.m_table.m_holder ? other.m_table.m_holder->block.get() : nullptr;
    return block != otherBlock || m_index != other.m_index;
}

inline RVariant RVariant::TableIterator::value() const {
    if (!m_table.isPacked())
        return ordinaryValue();
    if (m_table.type() != TYPE_TABLE || m_index >= m_table.packedCount() || !packedLayout())
        return RVariant();
    return rsonEntryValue(m_table.m_holder->view, m_layout, m_index, m_table.m_holder);
}

inline RVariant::ArrayIterator RVariant::arrayBegin() const {
    ArrayIterator position;
    if (type() == TYPE_ARRAY)
        position.m_array.copyConstruct(*this);
    return position;
}

// The first position (ordinary tables settled for it) or the end position.
inline RVariant::TableIterator RVariant::tablePosition(bool atEnd) const {
    TableIterator position;
    if (type() != TYPE_TABLE || m_payload == 0)
        return position;
    if (!atEnd && !isPacked())
        settleTable();
    position.m_table.copyConstruct(*this);
    if (atEnd)
        position.m_index = tableSize();
    return position;
}

inline RVariant::TableIterator RVariant::tableBegin() const {
    return tablePosition(false);
}

inline RVariant::TableIterator RVariant::tableEnd() const {
    return tablePosition(true);
}
