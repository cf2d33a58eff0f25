// The data-tree value: shared payload records, copying and clearing, setters, tests and the
// scalar conversions. Containers and iterators are in variant_containers.cpp.
#include "engine/core/variant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "engine/core/format.h"
#include "engine/core/heap_table.h"
#include "engine/core/number_scan.h"
#include "engine/core/rson.h"
#include "engine/core/variant_records.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uintptr_t wordOf(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

} // namespace

RVariant::RVariant(const char16_t* text) {
    // A null pointer leaves the value null, while u"" gives a string of length 0, which is not
    // null.
    if (text)
        setString(std::u16string_view(text));
}

RVariant::RVariant(std::u16string_view text) {
    setString(text);
}

RVariant& RVariant::operator=(const RVariant& other) {
    if (this != &other) {
        RVariant copy(other); // other may live inside what clear() releases
        *this = std::move(copy);
    }
    return *this;
}

// Ownership moves without touching a share count. The source is left with the same zero fields as
// after clear(), so it has nothing more to release.
RVariant& RVariant::operator=(RVariant&& other) noexcept {
    if (this != &other) {
        clear();
        m_tag = std::exchange(other.m_tag, 0);
        m_payload = std::exchange(other.m_payload, 0);
        m_holder = std::exchange(other.m_holder, nullptr);
    }
    return *this;
}

RVariant RVariant::fromRawTag(std::uint32_t tag) {
    RVariant value;
    const std::uint32_t code = tag & TYPE_MASK;
    // These types keep an address in the payload, which is still 0 here, so their codes give a
    // null value instead. Other tags are stored whole, including bits outside TYPE_MASK.
    if (code >= TYPE_STRING && code <= TYPE_TABLE)
        return value;
    value.m_tag = tag;
    return value;
}

void RVariant::clear() {
    if (RsonOpenImage* holder = std::exchange(m_holder, nullptr))
        holder->release();
    // This has to run while m_tag still tells the record's type; zeroing the tag first would leave
    // the record unreleased.
    releasePayload();
    m_tag = 0;
    m_payload = 0;
}

// Gives up one share of the record: a count of 2 drops to 1, and the next release frees it. The
// tag and payload stay as they were and now name a record this value no longer owns, so the caller
// must zero or forget them at once.
void RVariant::releasePayload() {
    static_assert(
        offsetof(StringRecord, shareCount) == 0 && offsetof(BinaryRecord, shareCount) == 0 &&
            offsetof(ArrayRecord, shareCount) == 0 && offsetof(TableRecord, shareCount) == 0,
        "recordShares() reads the share count at the start of every record");
    if (!hasRecord())
        return;
    switch (type()) {
    case TYPE_STRING: {
        auto* record = reinterpret_cast<StringRecord*>(m_payload);
        if (record->shareCount > 1)
            --record->shareCount;
        else if (record->pooled())
            RVariantRecordPool::releaseOne(record->pool());
        else
            heapFree(MAIN_HEAP_ID, record);
        break;
    }
    case TYPE_BINARY: {
        auto* record = reinterpret_cast<BinaryRecord*>(m_payload);
        if (record->shareCount > 1)
            --record->shareCount;
        else
            delete record;
        break;
    }
    case TYPE_ARRAY:
        if (arrayRecord()->shareCount > 1)
            --arrayRecord()->shareCount;
        else
            destroyVariantRecord(arrayRecord());
        break;
    default:
        if (tableRecord()->shareCount > 1)
            --tableRecord()->shareCount;
        else
            destroyVariantRecord(tableRecord());
        break;
    }
}

// Inline in the two item walks below, its only callers: most items are leaves, and a call per
// item would cost more than the checks.
[[gnu::always_inline]] inline void RVariant::dropPooled(RVariantRecordPool* pool,
                                                        std::uint64_t& holds) {
    if (RsonOpenImage* holder = std::exchange(m_holder, nullptr))
        holder->release();
    if (!hasRecord())
        return;
    switch (type()) {
    case TYPE_STRING: {
        auto* record = reinterpret_cast<StringRecord*>(m_payload);
        if (record->shareCount > 1) {
            --record->shareCount;
            return;
        }
        // A last share in the pool being dropped is only counted in holds, and the pool itself is
        // left alone during the walk. Records from the heap or another pool break out to
        // releasePayload() below.
        if (record->pooled() && record->pool() == pool) {
            ++holds;
            return;
        }
        break;
    }
    case TYPE_ARRAY: {
        ArrayRecord* record = arrayRecord();
        if (record->shareCount > 1) {
            --record->shareCount;
            return;
        }
        if (record->pool == pool) {
            // Its items are forgotten, so nothing is left for its destructor to do.
            dropPooledItems(record, pool, holds);
            ++holds;
            return;
        }
        break;
    }
    case TYPE_TABLE: {
        TableRecord* record = tableRecord();
        if (record->shareCount > 1) {
            --record->shareCount;
            return;
        }
        if (record->pool == pool) {
            // Its items are forgotten, so nothing is left for its destructor to do.
            dropPooledItems(record, pool, holds);
            ++holds;
            return;
        }
        break;
    }
    default:
        break;
    }
    releasePayload(); // anything else goes the ordinary way
}

// Works in turns with dropPooled, so stack depth follows the nesting of the data. For an unshared
// string of this pool, a heap string with count 3 and a number, holds grows by 1, the heap string
// drops to 2 and the number is untouched.
void RVariant::dropPooledItems(ArrayRecord* record, RVariantRecordPool* pool,
                               std::uint64_t& holds) {
    // Last first: the later items were made last and are the likeliest still in the cache,
    // and the walk then runs down through memory in the order the reader filled it.
    for (std::size_t i = record->items.size(); i-- > 0;) {
        RVariant& item = record->items[i];
        if (item.needsRelease())
            item.dropPooled(pool, holds);
    }
    // The items have given up their shares but still carry their tags and payloads. Running their
    // destructors now would release everything twice.
    record->items.forgetItems();
}

void RVariant::dropPooledItems(TableRecord* record, RVariantRecordPool* pool,
                               std::uint64_t& holds) {
    for (std::size_t i = record->items.size(); i-- > 0;) {
        RVariantTableEntry& entry = record->items[i];
        // The entry's destructor will not run after forgetItems(), so the key has to be destroyed
        // by hand, whether or not the value needs a release.
        std::destroy_at(&entry.key);
        if (entry.value.needsRelease())
            entry.value.dropPooled(pool, holds);
    }
    record->items.forgetItems();
}

RVariant::ArrayRecord* RVariant::arrayRecord() const {
    return reinterpret_cast<ArrayRecord*>(m_payload);
}

RVariant::TableRecord* RVariant::tableRecord() const {
    return reinterpret_cast<TableRecord*>(m_payload);
}

const std::uint8_t* RVariant::packedElement() const {
    return reinterpret_cast<const std::uint8_t*>(m_payload);
}

void RVariant::setString(std::u16string_view text) {
    // Keeps the record size of 12 + 2 * length within 32 bits: the longest accepted text,
    // 2147483639 units, needs 4294967290 bytes. Longer text gives null and is not cut.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() / 2 - 8) {
        clear();
        return;
    }
    setString(text.data(), static_cast<std::uint32_t>(text.size()));
}

RVariant::StringRecord* RVariant::newHeapStringRecord(std::uint32_t length) {
    // One heap-0 piece: share count, length, the units and a terminating 0.
    const std::size_t bytes = 12 + 2 * static_cast<std::size_t>(length);
    void* memory = heapAlloc(MAIN_HEAP_ID, bytes, 4);
    if (!memory)
        return nullptr;
    // The count starts at 1, which is the share of the value the record gets installed in.
    auto* record = new (memory) StringRecord{1, length};
    record->chars()[length] = 0;
    return record;
}

void RVariant::setString(const char16_t* chars, std::uint32_t length) {
    setString(chars, length, nullptr);
}

void RVariant::setString(const char16_t* chars, std::uint32_t length, RVariantRecordPool* pool) {
    StringRecord* record = newStringRecord(length, pool);
    if (!record) {
        clear();
        return;
    }
    // The copy is made before install() replaces the old content, so chars may point into this
    // value's own string. With length 0 it is not read and may be null.
    if (length > 0)
        std::memcpy(record->chars(), chars, 2 * static_cast<std::size_t>(length));
    install(TYPE_STRING, wordOf(record), nullptr);
}

// Each byte becomes one unit of the same value, so this suits ASCII or Latin-1 but does not decode
// UTF-8: the bytes C3 A9 become the two units 00C3 00A9.
void RVariant::setStringWidened(const std::uint8_t* bytes, std::uint32_t length,
                                RVariantRecordPool* pool) {
    StringRecord* record = newStringRecord(length, pool);
    if (!record) {
        clear();
        return;
    }
    char16_t* units = record->chars();
    std::uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // i never passes length, so the subtraction cannot wrap, whereas i + 16 could near the top of
    // the range. A length of 29 takes one round of 16, one step of 8 and 5 single bytes.
    for (; length - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // Interleaving with zero bytes makes little-endian units: the low eight bytes fill the
        // first eight units, the high eight the next.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i + 8), _mm_unpackhi_epi8(block, zero));
    }
    if (length - i >= 8) { // most keys and short texts end here
        // Loads just 8 bytes, so nothing past the input is read, though the store below writes 16
        // bytes of units.
        const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(block, zero));
        i += 8;
    }
#endif
    for (; i < length; ++i)
        units[i] = bytes[i];
    install(TYPE_STRING, wordOf(record), nullptr);
}

// A null block is stored as given: the value is then a binary and counts as present, yet binary()
// returns null.
void RVariant::setBinary(const RRef<RMemBlock>& block) {
    auto* record = new (std::nothrow) BinaryRecord{1, block};
    if (!record) {
        clear();
        return;
    }
    install(TYPE_BINARY, wordOf(record), nullptr);
}

// As in setString and setBinary, the new record is made first, and a failed allocation leaves
// null, not the old content.
void RVariant::setEmptyArray() {
    auto* record = createVariantRecord<ArrayRecord>(0);
    if (!record) {
        clear();
        return;
    }
    install(TYPE_ARRAY, wordOf(record), nullptr);
}

void RVariant::setEmptyTable() {
    auto* record = createVariantRecord<TableRecord>(0);
    if (!record) {
        clear();
        return;
    }
    install(TYPE_TABLE, wordOf(record), nullptr);
}

// Nothing is copied: the payload is the element's address inside the image, and PACKED_FLAG keeps
// it from being read as a BinaryRecord. The image must therefore stay open as long as the value;
// clear() releases holder.
void RVariant::setPackedBinary(const std::uint8_t* element, RsonOpenImage* holder) {
    install(TYPE_BINARY | PACKED_FLAG, wordOf(element), holder);
}

// Asks whether something is there, not whether it is non-zero: 0, 0.0, an empty string and an
// empty array are true here and false in toBool(). Null and false fail both.
RVariant::operator bool() const {
    if (type() == TYPE_BOOL)
        return (m_payload & 0xFF) != 0;
    return type() != TYPE_NULL;
}

// Text counts by length alone, so "0" and "false" are true. NaN is true as well, while binaries,
// arrays and tables are false even when filled.
bool RVariant::toBool() const {
    switch (type()) {
    case TYPE_BOOL:
        return (m_payload & 0xFF) != 0;
    case TYPE_INT:
        return static_cast<std::uint32_t>(m_payload) != 0;
    case TYPE_FLOAT:
        return std::bit_cast<float>(static_cast<std::uint32_t>(m_payload)) != 0.0f;
    case TYPE_STRING:
        return stringLength() > 0;
    default:
        return false;
    }
}

std::int32_t RVariant::toInt() const {
    switch (type()) {
    case TYPE_BOOL:
        return (m_payload & 0xFF) != 0 ? 1 : 0;
    case TYPE_INT:
        return std::bit_cast<std::int32_t>(static_cast<std::uint32_t>(m_payload));
    case TYPE_FLOAT: {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(m_payload));
        // NaN fails both range tests below and would reach the cast, which is undefined for it.
        if (std::isnan(value))
            return 0;
        // The limit is 2^31, the first value too large for the result; -2^31 itself fits, so the
        // lower test is strict. 3e9 gives 2147483647, and -2.9 is cut towards zero to -2.
        if (value >= 2147483648.0f)
            return std::numeric_limits<std::int32_t>::max();
        if (value < -2147483648.0f)
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(value);
    }
    case TYPE_STRING:
        // The length is clamped before the cast to a signed type, so units beyond
        // NUMBER_SCAN_MAX_UNITS have no effect on the number.
        return parseNumber(stringChars(), static_cast<std::int32_t>(std::min<std::uint32_t>(
                                              stringLength(), NUMBER_SCAN_MAX_UNITS)))
            .intValue;
    default:
        return 0;
    }
}

float RVariant::toFloat() const {
    switch (type()) {
    case TYPE_BOOL:
        return (m_payload & 0xFF) != 0 ? 1.0f : 0.0f;
    case TYPE_INT:
        // Integers beyond 24 bits may round: 16777217 becomes 16777216.
        return static_cast<float>(toInt());
    case TYPE_FLOAT:
        return std::bit_cast<float>(static_cast<std::uint32_t>(m_payload));
    case TYPE_STRING:
        return parseNumber(stringChars(), static_cast<std::int32_t>(std::min<std::uint32_t>(
                                              stringLength(), NUMBER_SCAN_MAX_UNITS)))
            .floatValue;
    default:
        return 0.0f;
    }
}

namespace {

// "%g", with ".0" when the text reads back as a plain integer; zero, subnormals, infinities
// and NaN print as 0.0.
std::u16string floatText(float value) {
    // The shift drops the 23 fraction bits and the mask drops the sign. Exponent 0 means zero or
    // subnormal and 255 infinity or NaN; minus zero loses its sign here too.
    const std::uint32_t exponent = (std::bit_cast<std::uint32_t>(value) >> 23) & 0xFF;
    if (exponent == 0 || exponent == 0xFF)
        value = 0.0f;
    // Six significant digits are kept, so 1234567 prints as 1.23457e+06 and does not read back
    // exactly. 3 gets ".0" below, so that reading it again gives a float, not an integer.
    std::u16string text = formatString(u"%g", static_cast<double>(value));
    if (parseNumber(text.data(), static_cast<std::int32_t>(text.size())).isInteger)
        text += u".0";
    return text;
}

std::u16string storageText(const char16_t* format, const void* address) {
    // The cast gives the argument the width that %llX reads, whatever the size of a pointer.
    return formatString(format, static_cast<unsigned long long>(wordOf(address)));
}

} // namespace

// Binaries, arrays and tables print an address, not their content, so such text differs between
// runs and cannot be parsed back. Two values sharing an array record print the same.
std::u16string RVariant::toString() const {
    switch (type()) {
    case TYPE_BOOL:
        return (m_payload & 0xFF) != 0 ? u"true" : u"false";
    case TYPE_INT:
        return formatString(u"%d", toInt());
    case TYPE_FLOAT:
        return floatText(toFloat());
    case TYPE_STRING:
        return std::u16string(stringView());
    case TYPE_BINARY: {
        // The local reference keeps the block alive while its address is taken and printed.
        const RRef<RMemBlock> block = binary();
        return storageText(u"(binary: 0x%08llX)", block ? block->data() : nullptr);
    }
    case TYPE_ARRAY:
        return storageText(u"(array: 0x%08llX)", reinterpret_cast<const void*>(m_payload));
    case TYPE_TABLE:
        return storageText(u"(table: 0x%08llX)", reinterpret_cast<const void*>(m_payload));
    default:
        return u"null";
    }
}

RRef<RMemBlock> RVariant::binary() const {
    if (type() != TYPE_BINARY)
        return nullptr;
    // Has to come before the record is read, since a packed payload points at an image element and
    // not at a BinaryRecord.
    if (isPacked())
        return rsonBinaryBlock(packedElement(), m_holder);
    if (m_payload == 0)
        return nullptr;
    return reinterpret_cast<BinaryRecord*>(m_payload)->block;
}
