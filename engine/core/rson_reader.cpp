// Reading RSON images in place: the header check and the element routines behind packed views;
// every count, list and offset is checked before use, and offsets only point backwards. Shared
// children are allowed, but an image whose tree would expand far beyond its size is refused.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/crc16.h"
#include "engine/core/rson.h"
#include "engine/core/rson_internal.h"
#include "engine/core/variant_record_pool.h"

using namespace rson_internal;

namespace {

constexpr std::uint32_t SMALL_FLOAT_BITS[8] = {0x00000000, 0x3F800000, 0xBF800000, 0x40000000,
                                               0xC0000000, 0x3DCCCCCD, 0x3E4CCCCD, 0x3F000000};
bool knownEncoding(std::uint32_t encoding) {
    return encoding <= TEXT_ENCODING_UTF16BE;
}

bool knownMagic(const std::uint8_t* bytes) {
    return std::memcmp(bytes, "RSON", 4) == 0 || std::memcmp(bytes, "RBIN", 4) == 0;
}

// The bytes and byte count of a string element.
bool stringBytes(const RsonImageView& image, std::uint32_t position, const std::uint8_t*& bytes,
                 std::uint32_t& length) {
    RsonPayload payload;
    if (typeOf(image.data[position]) != RVariant::TYPE_STRING ||
        !payloadAt(image, position, payload) || !fits(image, payload.position, payload.count, 1))
        return false;
    bytes = image.data + payload.position;
    length = payload.count;
    return true;
}

// The value of the array or table at position, into value (null): an ordinary empty one, a
// packed view, or nothing for a damaged one. One value throughout, so that the callers' result
// is built in place.
void containerValue(const RsonImageView& image, std::uint32_t position, RsonOpenImage* holder,
                    RVariant& value) {
    // payloadAt, inline for the tag at position.
    const std::uint8_t tag = image.data[position];
    const std::uint32_t type = typeOf(tag);
    const std::uint32_t sizeClass = classOf(tag);
    const std::uint32_t extra = CLASS_BYTES[sizeClass];
    if (extra > image.size - position - 1)
        return;
    const std::uint8_t* at = image.data + position + 1;
    const std::uint32_t high = tag & 7;
    const std::uint32_t count = sizeClass == 0   ? 0
                                : sizeClass == 1 ? (high << 8) | at[0]
                                : sizeClass == 2 ? (high << 16) | (std::uint32_t(at[0]) << 8) | at[1]
                                                 : loadU32Big(at);
    const std::uint32_t descriptorAt = position + 1 + extra;
    if (count == 0) {
        // Stored empty containers become ordinary ones, independent of the image.
        if (type == RVariant::TYPE_ARRAY)
            value.setEmptyArray();
        else
            value.setEmptyTable();
        return;
    }
    // The layout from the count already read, checked as rsonContainerLayout checks it.
    if (descriptorAt >= image.size)
        return;
    const std::uint8_t descriptor = image.data[descriptorAt];
    RsonContainerLayout layout;
    layout.position = position;
    layout.count = count;
    layout.values = descriptorAt + 1;
    if (type == RVariant::TYPE_ARRAY) {
        static constexpr std::uint8_t TYPED_WIDTHS[5] = {0, 4, 4, 2, 1};
        layout.kind = static_cast<std::uint8_t>(descriptor >> 4);
        if (layout.kind > 4)
            return;
        layout.valueWidth = layout.kind != 0   ? TYPED_WIDTHS[layout.kind]
                            : (descriptor & 1) ? 2
                            : (descriptor & 2) ? 3
                                               : 4;
        if (!fits(image, layout.values, layout.count, layout.valueWidth))
            return;
        value.setPackedArray(image.data + position, layout.count, holder);
    } else {
        layout.valueWidth = (descriptor & 1) ? 4 : 2;
        layout.keyWidth = (descriptor & 2) ? 4 : 2;
        if (!fits(image, layout.values, layout.count, layout.valueWidth + layout.keyWidth + 2))
            return;
        layout.keys = layout.values + layout.count * layout.valueWidth;
        value.setPackedTable(image.data + position, layout.count, holder);
    }
    if (holder && !value.isNull())
        holder->lastLayout = layout;
}

// Where a key's text can be read in place: UTF-16LE on a little-endian host, at an even
// address, an even byte count and a 0 unit after it inside the image (the writer puts one
// there). String values are always decoded into ordinary strings, whatever their encoding, so
// that a value read from an image never holds the image.
bool inPlaceText(const RsonImageView& image, const std::uint8_t* bytes, std::uint32_t length) {
    if (image.encoding != TEXT_ENCODING_UTF16LE || std::endian::native != std::endian::little)
        return false;
    const auto at = static_cast<std::uint32_t>(bytes - image.data);
    return length % 2 == 0 && reinterpret_cast<std::uintptr_t>(bytes) % alignof(char16_t) == 0 &&
           fits(image, at + length, 2, 1) && bytes[length] == 0 && bytes[length + 1] == 0;
}

// A string element's value as an ordinary string (its record cut from pool when there is one),
// or null when the element is damaged or its text does not decode. scratch holds text that
// cannot be copied from the image as it stands.
RVariant decodedString(const RsonImageView& image, std::uint32_t position, RVariantRecordPool* pool,
                       std::u16string& scratch) {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    RVariant value;
    if (position < RSON_HEADER_SIZE || position >= image.size ||
        !stringBytes(image, position, bytes, length))
        return value;
    if (image.encoding == TEXT_ENCODING_UTF16LE) {
        const std::uint32_t units = length / 2;
        if (std::endian::native == std::endian::little &&
            reinterpret_cast<std::uintptr_t>(bytes) % alignof(char16_t) == 0) {
            value.setString(reinterpret_cast<const char16_t*>(bytes), units, pool);
            return value;
        }
        scratch.resize(units);
        for (std::uint32_t i = 0; i < units; ++i)
            scratch[i] = static_cast<char16_t>(loadU16(bytes + 2 * i));
    } else if (image.encoding == TEXT_ENCODING_UTF8 &&
               std::all_of(bytes, bytes + length, [](std::uint8_t b) { return b < 0x80; })) {
        value.setStringWidened(bytes, length, pool); // ASCII: each byte is its unit
        return value;
    } else if (!decodeToWide(scratch, bytes, length, image.encoding)) {
        return value;
    }
    value.setString(scratch.data(), static_cast<std::uint32_t>(scratch.size()), pool);
    return value;
}

} // namespace

namespace {

// Storage of the string caches kept for the next opening on this thread: documents are opened
// one after another while loading, and a fresh table of a few hundred kilobytes each time would
// be mapped and faulted in page by page. Only the largest of each, up to a limit, is kept.
constexpr std::size_t SPARE_CACHE_BYTES = 4 << 20;

template <class Item> std::vector<Item>& spareCacheVector() {
    thread_local std::vector<Item> spare;
    return spare;
}

template <class Item> void takeCacheVector(std::vector<Item>& out, std::size_t capacity) {
    std::vector<Item>& spare = spareCacheVector<Item>();
    if (spare.capacity() >= capacity && spare.capacity() > out.capacity()) {
        out.swap(spare);
        out.clear();
    }
    out.reserve(capacity);
}

template <class Item> void giveCacheVector(std::vector<Item>& vector) {
    std::vector<Item>& spare = spareCacheVector<Item>();
    if (vector.capacity() > spare.capacity() &&
        vector.capacity() * sizeof(Item) <= SPARE_CACHE_BYTES)
        spare.swap(vector);
}

} // namespace

// The string values an opening has read, by the position of their element. Each is decoded
// into an ordinary string once, its record cut from the opening's own pool, and every later read
// shares that record. The cache holds one share of each; the values handed out hold their own,
// so they outlive the opening, and the pool goes with the last of them.
class RsonStringCache {
public:
    RsonStringCache(const RsonStringCache&) = delete;
    RsonStringCache& operator=(const RsonStringCache&) = delete;
    ~RsonStringCache() {
        // Records no value shares any more go back to the pool together.
        std::uint64_t holds = 0;
        for (RVariant::StringRecord* record : m_records) {
            if (!record)
                continue;
            if (record->shareCount > 1) {
                --record->shareCount;
            } else if (m_pool && record->pooled() && record->pool() == m_pool) {
                ++holds;
            } else {
                RVariant last; // a heap-0 record, when the pool could not be made
                last.m_tag = RVariant::TYPE_STRING;
                last.m_payload = reinterpret_cast<std::uintptr_t>(record);
            }
        }
        if (m_pool) {
            if (holds > 0)
                m_pool->release(holds);
            m_pool->releaseCreator();
        }
        giveCacheVector(m_slots);
        giveCacheVector(m_records);
    }

    // Made for image: the table starts at about one slot for every 16 bytes of it (strings
    // take at least 4), so a walk of a string-heavy image rarely makes it grow, which would
    // move every slot.
    explicit RsonStringCache(const RsonImageView& image) {
        std::size_t slots = 64;
        while (slots < MAX_FIRST_SLOTS && slots * 16 < image.size)
            slots *= 2;
        resize(slots);
    }

    // The value of the string element at position: a share of the record decoded at the first
    // request. Finding it again is a probe of nearby slots; only the first request decodes.
    RVariant value(const RsonImageView& image, std::uint32_t position) {
        std::size_t at = slotOf(position);
        for (;;) {
            const Slot& slot = m_slots[at];
            if (slot.position == position)
                return shareOf(m_records[slot.index]);
            if (slot.position == 0)
                return decodeInto(image, position, at);
            at = (at + 1) & m_mask;
        }
    }

private:
    static constexpr std::size_t MAX_FIRST_SLOTS = std::size_t(1) << 18;

    // Positions are those of elements, after the header, so 0 marks a free slot.
    struct Slot {
        std::uint32_t position;
        std::uint32_t index; // in m_records
    };

    static RVariant shareOf(RVariant::StringRecord* record) {
        RVariant value;
        if (record) {
            ++record->shareCount;
            value.m_tag = RVariant::TYPE_STRING;
            value.m_payload = reinterpret_cast<std::uintptr_t>(record);
        }
        return value;
    }

    // A string element of the usual form (UTF-16LE text at an even address on this
    // little-endian host) copied straight into a new record; null when it is of another form, so
    // that decodedString takes it, or when memory is short.
    RVariant::StringRecord* copiedText(const RsonImageView& image, std::uint32_t position) {
        if (image.encoding != TEXT_ENCODING_UTF16LE || std::endian::native != std::endian::little)
            return nullptr;
        // The checks of payloadAt and stringBytes, for the string tag at position.
        const std::uint8_t tag = image.data[position];
        const std::uint32_t sizeClass = classOf(tag);
        const std::uint32_t extra = CLASS_BYTES[sizeClass];
        const std::uint32_t room = image.size - position - 1;
        if (extra > room)
            return nullptr;
        const std::uint8_t* at = image.data + position + 1;
        const std::uint32_t high = tag & 7;
        const std::uint32_t count = sizeClass == 0   ? 0
                                    : sizeClass == 1 ? (high << 8) | at[0]
                                    : sizeClass == 2
                                        ? (high << 16) | (std::uint32_t(at[0]) << 8) | at[1]
                                        : loadU32Big(at);
        if (count > room - extra)
            return nullptr;
        const std::uint8_t* bytes = at + extra;
        if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(char16_t) != 0)
            return nullptr;
        const std::uint32_t units = count / 2;
        RVariant::StringRecord* record = RVariant::newStringRecord(units, m_pool);
        if (record && units > 0)
            std::memcpy(record->chars(), bytes, 2 * std::size_t(units));
        return record;
    }

    // The first request for the string element at position, whose free slot is at: decoded,
    // kept with one share of the cache's own, and handed out with another.
    [[gnu::noinline]] RVariant decodeInto(const RsonImageView& image, std::uint32_t position,
                                          std::size_t at) {
        if (!m_pool)
            m_pool = RVariantRecordPool::create(); // null: the records come from heap 0
        RVariant::StringRecord* record = nullptr; // stays null for a damaged element
        if (position >= RSON_HEADER_SIZE && position < image.size &&
            typeOf(image.data[position]) == RVariant::TYPE_STRING)
            record = copiedText(image, position);
        if (!record) {
            RVariant value = decodedString(image, position, m_pool, m_scratch);
            if (value.isString()) {
                record = reinterpret_cast<RVariant::StringRecord*>(value.m_payload);
                value.m_tag = 0; // its share becomes the cache's
                value.m_payload = 0;
            }
        }
        if (m_records.size() == m_records.capacity()) {
            std::vector<RVariant::StringRecord*> larger;
            takeCacheVector(larger, std::max<std::size_t>(64, m_records.size() * 2));
            larger.assign(m_records.begin(), m_records.end());
            giveCacheVector(m_records);
            m_records.swap(larger);
        }
        m_slots[at] = {position, static_cast<std::uint32_t>(m_records.size())};
        m_records.push_back(record);
        if (m_records.size() * 2 > m_slots.size())
            grow();
        return shareOf(record);
    }

    // Strings are read in about the order they lie in the image, so nearby positions take
    // nearby slots (a walk then sweeps the slots instead of jumping); each pass of the positions
    // over the slots is shifted by its own odd multiple, so evenly spaced strings do not pile up.
    std::size_t slotOf(std::uint32_t position) const {
        const std::uint32_t unit = position >> 2;
        return (unit + (unit >> m_bits) * 2654435769u) & m_mask;
    }
    void resize(std::size_t count) {
        std::vector<Slot> slots;
        takeCacheVector(slots, count);
        slots.assign(count, Slot{0, 0});
        giveCacheVector(m_slots);
        m_slots.swap(slots);
        m_mask = count - 1;
        m_bits = static_cast<std::uint32_t>(std::countr_zero(count));
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        resize(old.size() * 2);
        for (const Slot& slot : old) {
            if (slot.position == 0)
                continue;
            std::size_t at = slotOf(slot.position);
            while (m_slots[at].position != 0)
                at = (at + 1) & m_mask;
            m_slots[at] = slot;
        }
        giveCacheVector(old);
    }

    std::vector<Slot> m_slots; // open addressing, a power of two, at most half full
    std::vector<RVariant::StringRecord*> m_records; // null for an element that gives null
    std::size_t m_mask = 0;
    std::uint32_t m_bits = 0;
    RVariantRecordPool* m_pool = nullptr;
    std::u16string m_scratch;
};

namespace {

// A string element's value where the opening has no cache yet (made here) or there is no
// opening.
RVariant firstStringValue(const RsonImageView& image, std::uint32_t position,
                          RsonOpenImage* holder) {
    if (holder && !holder->strings)
        holder->strings = new (std::nothrow) RsonStringCache(holder->view);
    if (holder && holder->strings)
        return holder->strings->value(image, position);
    std::u16string scratch;
    return decodedString(image, position, nullptr, scratch);
}

// A string element's value: decoded once per opening, shared after that.
[[gnu::always_inline]] inline RVariant stringValue(const RsonImageView& image,
                                                   std::uint32_t position, RsonOpenImage* holder) {
    if (holder && holder->strings) [[likely]]
        return holder->strings->value(image, position);
    return firstStringValue(image, position, holder);
}

} // namespace

RsonImageView rsonImageOf(const RRef<RMemBlock>& holder) {
    RsonImageView image;
    if (!holder || !holder->data() || holder->size() < RSON_HEADER_SIZE)
        return image;
    const std::uint8_t* bytes = holder->data();
    const std::uint32_t total = loadU32(bytes + 4);
    if (!knownMagic(bytes) || total < RSON_HEADER_SIZE || total > holder->size() ||
        !knownEncoding(bytes[12]))
        return image;
    image.data = bytes;
    image.size = total;
    image.encoding = static_cast<TextEncoding>(bytes[12]);
    return image;
}

TextEncoding rsonStringEncoding(const RRef<RMemBlock>& holder) {
    return rsonImageOf(holder).encoding;
}

bool isRsonImage(const void* bytes, std::size_t length) {
    if (!bytes || length < RSON_HEADER_SIZE)
        return false;
    const auto* header = static_cast<const std::uint8_t*>(bytes);
    const std::uint32_t total = loadU32(header + 4);
    const std::uint32_t root = loadU32(header + 8);
    return knownMagic(header) && total >= RSON_HEADER_SIZE && total <= length &&
           knownEncoding(header[12]) && (root == 0 || (root >= RSON_HEADER_SIZE && root < total));
}

RsonOpenImage::~RsonOpenImage() {
    delete strings;
}

RsonOpenImage* RsonOpenImage::open(const RRef<RMemBlock>& block) {
    const RsonImageView view = rsonImageOf(block);
    if (!view.valid())
        return nullptr;
    auto* image = new (std::nothrow) RsonOpenImage;
    if (!image)
        return nullptr;
    image->block = block;
    image->view = view;
    return image;
}

// The tree below element is walked for its expanded size before any value of it is made, as
// for the root of a whole image.
RVariant RVariant::fromPackedElement(const std::uint8_t* element, const RRef<RMemBlock>& holder) {
    const RsonImageView image = rsonImageOf(holder);
    if (!image.contains(element) ||
        !rsonExpansionWithin(image, image.positionOf(element), rsonExpansionLimit(image.size)))
        return RVariant();
    RsonOpenImage* opened = RsonOpenImage::open(holder);
    if (!opened)
        return RVariant();
    RVariant value = rsonElementValue(opened->view, opened->view.positionOf(element), opened);
    opened->release();
    return value;
}

RVariant RVariant::fromPackedElement(const std::uint8_t* element, RsonOpenImage* holder) {
    if (!holder || !holder->view.contains(element))
        return RVariant();
    const RsonImageView& image = holder->view;
    const std::uint32_t position = image.positionOf(element);
    if (!rsonExpansionWithin(image, position, rsonExpansionLimit(image.size)))
        return RVariant();
    return rsonElementValue(image, position, holder);
}

bool readRsonImage(const RRef<RMemBlock>& block, RVariant& root) {
    root.clear();
    if (!block || !isRsonImage(block->data(), block->size()))
        return false;
    const std::uint32_t position = loadU32(block->data() + 8);
    if (position == 0)
        return true;
    root = RVariant::fromPackedElement(block->data() + position, block);
    return !root.isNull();
}

RVariant readRsonDocument(const RRef<RMemBlock>& block) {
    RVariant root;
    readRsonImage(block, root);
    return root;
}

bool rsonPayload(const RsonImageView& image, std::uint32_t position, RsonPayload& out) {
    return payloadAt(image, position, out);
}

bool decodeRsonInt(const RsonImageView& image, std::uint32_t position, std::int32_t& value) {
    RsonPayload payload;
    if (!payloadAt(image, position, payload))
        return false;
    const std::uint8_t tag = image.data[position];
    switch (classOf(tag)) {
    case 0:
        value = RSON_SMALL_INTS[tag & 7];
        break;
    case 1: // sign-extend from 11 bits
        value = static_cast<std::int32_t>(payload.count << 21) >> 21;
        break;
    case 2: // sign-extend from 19 bits
        value = static_cast<std::int32_t>(payload.count << 13) >> 13;
        break;
    default:
        value = static_cast<std::int32_t>(payload.count);
        break;
    }
    return true;
}

bool decodeRsonFloat(const RsonImageView& image, std::uint32_t position, float& value) {
    RsonPayload payload;
    if (!payloadAt(image, position, payload))
        return false;
    const std::uint8_t tag = image.data[position];
    switch (classOf(tag)) {
    case 0:
        value = std::bit_cast<float>(SMALL_FLOAT_BITS[tag & 7]);
        break;
    case 3:
        value = std::bit_cast<float>(payload.count);
        break;
    default:
        value = 0.0f;
        break;
    }
    return true;
}

namespace {

// The value of a scalar element (tags below 0x80: null, bool, int, float); null when its count
// bytes run past the image.
[[gnu::always_inline]] inline RVariant scalarValue(const RsonImageView& image,
                                                   std::uint32_t position, std::uint8_t tag) {
    const std::uint32_t type = typeOf(tag);
    if (type == RVariant::TYPE_BOOL)
        return RVariant(tag != 0x20);
    if (type == RVariant::TYPE_NULL)
        return RVariant();
    const std::uint32_t sizeClass = classOf(tag);
    if (sizeClass == 0) {
        if (type == RVariant::TYPE_INT)
            return RVariant(RSON_SMALL_INTS[tag & 7]);
        return RVariant(std::bit_cast<float>(SMALL_FLOAT_BITS[tag & 7]));
    }
    const std::uint32_t extra = CLASS_BYTES[sizeClass];
    if (extra > image.size - position - 1)
        return RVariant();
    const std::uint8_t* bytes = image.data + position + 1;
    const std::uint32_t high = tag & 7;
    if (type == RVariant::TYPE_INT) {
        if (sizeClass == 1) // sign-extend from 11 bits
            return RVariant(static_cast<std::int32_t>(((high << 8) | bytes[0]) << 21) >> 21);
        if (sizeClass == 2) // sign-extend from 19 bits
            return RVariant(static_cast<std::int32_t>(
                                ((high << 16) | (std::uint32_t(bytes[0]) << 8) | bytes[1]) << 13) >>
                            13);
        return RVariant(static_cast<std::int32_t>(loadU32Big(bytes)));
    }
    return RVariant(sizeClass == 3 ? std::bit_cast<float>(loadU32Big(bytes)) : 0.0f);
}

// Binaries, arrays and tables.
RVariant viewValue(const RsonImageView& image, std::uint32_t position, RsonOpenImage* holder) {
    RVariant value;
    if (typeOf(image.data[position]) != RVariant::TYPE_BINARY) {
        containerValue(image, position, holder, value);
        return value;
    }
    RsonPayload payload;
    if (payloadAt(image, position, payload) && fits(image, payload.position, payload.count, 1))
        value.setPackedBinary(image.data + position, holder);
    return value;
}

// rsonElementValue, inline for the entry reads of iterators and lookups.
[[gnu::always_inline]] inline RVariant elementValue(const RsonImageView& image,
                                                    std::uint32_t position,
                                                    RsonOpenImage* holder) {
    if (position < RSON_HEADER_SIZE || position >= image.size)
        return RVariant();
    const std::uint8_t tag = image.data[position];
    if (tag < 0x80)
        return scalarValue(image, position, tag);
    if (tag < 0xA0)
        return stringValue(image, position, holder);
    return viewValue(image, position, holder);
}

} // namespace

RVariant rsonElementValue(const RsonImageView& image, std::uint32_t position,
                          RsonOpenImage* holder) {
    return elementValue(image, position, holder);
}

RVariant rsonArrayElement(const RsonImageView& image, std::uint32_t array, std::uint32_t index,
                          RsonOpenImage* holder) {
    ArrayLayout layout;
    if (array < RSON_HEADER_SIZE || array >= image.size || !arrayLayout(image, array, layout) ||
        index >= layout.count)
        return RVariant();
    const std::uint8_t* entry = image.data + layout.list + std::size_t(index) * layout.width;
    switch (layout.kind) {
    case 1:
        return RVariant(std::bit_cast<float>(loadU32(entry)));
    case 2:
        return RVariant(static_cast<std::int32_t>(loadU32(entry)));
    case 3:
        return RVariant(static_cast<std::int32_t>(loadU16(entry)));
    case 4:
        return RVariant(static_cast<std::int32_t>(entry[0]));
    default:
        break;
    }
    const std::uint32_t offset = layout.width == 2    ? loadU16(entry)
                                 : layout.bigEndian24 ? loadU24Big(entry)
                                                      : loadU32(entry);
    const std::uint32_t child = childPosition(array, offset);
    return child ? elementValue(image, child, holder) : RVariant();
}

bool keyBytesForEncoding(TextEncoding encoding, const char16_t* chars, std::uint32_t length,
                         std::string& out) {
    out.clear();
    if (encoding == TEXT_ENCODING_UTF16LE) {
        out.resize(std::size_t(length) * 2);
        for (std::uint32_t i = 0; i < length; ++i) {
            out[2 * i] = static_cast<char>(chars[i] & 0xFF);
            out[2 * i + 1] = static_cast<char>(chars[i] >> 8);
        }
        return true;
    }
    if (encoding != TEXT_ENCODING_UTF8 && encoding != TEXT_ENCODING_UTF16BE)
        return false;
    return encodeWide(out, chars, length, encoding);
}

namespace {

// A key in the image's encoding: UTF-16LE keys on a little-endian host are their own bytes,
// other keys are converted once.
struct KeyBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::string converted;

    bool set(TextEncoding encoding, const char16_t* key, std::uint32_t keyLength) {
        if (encoding == TEXT_ENCODING_UTF16LE && std::endian::native == std::endian::little) {
            data = reinterpret_cast<const std::uint8_t*>(key);
            size = std::size_t(keyLength) * 2;
            return true;
        }
        if (!keyBytesForEncoding(encoding, key, keyLength, converted))
            return false;
        data = reinterpret_cast<const std::uint8_t*>(converted.data());
        size = converted.size();
        return true;
    }
};

// Binary search for the first entry of the key's hash, then a walk over the equal-hash range
// comparing whole keys. A damaged (unsorted) hash list only makes keys go unfound.
std::int64_t findKeyIndex(const RsonImageView& image, std::uint32_t table,
                          const TableLayout& layout, const KeyBytes& key) {
    const std::uint16_t hash = crc16Ccitt(key.data, key.size);
    const std::uint8_t* hashes = image.data + layout.hashes;
    std::uint32_t low = 0;
    std::uint32_t high = layout.count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (loadU16(hashes + 2 * middle) < hash)
            low = middle + 1;
        else
            high = middle;
    }
    for (std::uint32_t i = low; i < layout.count && loadU16(hashes + 2 * i) == hash; ++i) {
        const std::uint32_t keyAt = childPosition(
            table, loadOffset(image.data + layout.keys + i * layout.keyWidth, layout.keyWidth));
        const std::uint8_t* bytes = nullptr;
        std::uint32_t length = 0;
        if (keyAt && stringBytes(image, keyAt, bytes, length) && length == key.size &&
            (length == 0 || std::memcmp(bytes, key.data, length) == 0))
            return i;
    }
    return -1;
}

// The position of the entry's value element; 0 for a damaged offset.
std::uint32_t valuePosition(const RsonImageView& image, std::uint32_t table,
                            const TableLayout& layout, std::uint32_t index) {
    const std::uint32_t offset =
        loadOffset(image.data + layout.values + index * layout.valueWidth, layout.valueWidth);
    return childPosition(table, offset);
}

RVariant valueAt(const RsonImageView& image, std::uint32_t table, const TableLayout& layout,
                 std::uint32_t index, RsonOpenImage* holder) {
    const std::uint32_t child = valuePosition(image, table, layout, index);
    return child ? elementValue(image, child, holder) : RVariant();
}

} // namespace

std::int64_t rsonFindKey(const RsonImageView& image, std::uint32_t table, const char16_t* key,
                         std::uint32_t keyLength) {
    TableLayout layout;
    KeyBytes bytes;
    if (table < RSON_HEADER_SIZE || table >= image.size || !tableLayout(image, table, layout) ||
        !bytes.set(image.encoding, key, keyLength))
        return -1;
    return findKeyIndex(image, table, layout, bytes);
}

RVariant rsonFindMember(const RsonImageView& image, std::uint32_t table, const char16_t* key,
                        std::uint32_t keyLength, RsonOpenImage* holder, bool* found) {
    TableLayout layout;
    KeyBytes bytes;
    if (found)
        *found = false;
    if (table < RSON_HEADER_SIZE || table >= image.size || !tableLayout(image, table, layout) ||
        !bytes.set(image.encoding, key, keyLength))
        return RVariant();
    const std::int64_t index = findKeyIndex(image, table, layout, bytes);
    if (index < 0)
        return RVariant();
    if (found)
        *found = true;
    return valueAt(image, table, layout, static_cast<std::uint32_t>(index), holder);
}

bool rsonMemberIsText(const RsonImageView& image, std::uint32_t table, const char16_t* key,
                      std::uint32_t keyLength, std::u16string_view text) {
    TableLayout layout;
    KeyBytes keyBytes;
    KeyBytes textBytes;
    if (table < RSON_HEADER_SIZE || table >= image.size || !tableLayout(image, table, layout) ||
        text.size() > UINT32_MAX || !keyBytes.set(image.encoding, key, keyLength) ||
        !textBytes.set(image.encoding, text.data(), static_cast<std::uint32_t>(text.size())))
        return false;
    const std::int64_t index = findKeyIndex(image, table, layout, keyBytes);
    if (index < 0)
        return false;
    const std::uint32_t child =
        valuePosition(image, table, layout, static_cast<std::uint32_t>(index));
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (!child || !stringBytes(image, child, bytes, length))
        return false;
    return length == textBytes.size &&
           (length == 0 || std::memcmp(bytes, textBytes.data, length) == 0);
}

RVariant rsonTableValue(const RsonImageView& image, std::uint32_t table, std::uint32_t index,
                        RsonOpenImage* holder) {
    TableLayout layout;
    if (table < RSON_HEADER_SIZE || table >= image.size || !tableLayout(image, table, layout) ||
        index >= layout.count)
        return RVariant();
    return valueAt(image, table, layout, index, holder);
}

bool rsonTableKey(const RsonImageView& image, std::uint32_t table, std::uint32_t index,
                  std::u16string& out) {
    out.clear();
    TableLayout layout;
    if (table < RSON_HEADER_SIZE || table >= image.size || !tableLayout(image, table, layout) ||
        index >= layout.count)
        return false;
    const std::uint32_t keyAt = childPosition(
        table, loadOffset(image.data + layout.keys + index * layout.keyWidth, layout.keyWidth));
    return keyAt && decodeRsonString(image, keyAt, out);
}

bool rsonContainerLayout(const RsonImageView& image, std::uint32_t position,
                         RsonContainerLayout& out) {
    out = {};
    if (position < RSON_HEADER_SIZE || position >= image.size)
        return false;
    const std::uint32_t type = typeOf(image.data[position]);
    if (type == RVariant::TYPE_ARRAY) {
        ArrayLayout array;
        if (!arrayLayout(image, position, array))
            return false;
        out.values = array.list;
        out.kind = static_cast<std::uint8_t>(array.kind);
        out.valueWidth = static_cast<std::uint8_t>(array.width);
        out.position = position;
        out.count = array.count;
        return true;
    }
    TableLayout table;
    if (type != RVariant::TYPE_TABLE || !tableLayout(image, position, table))
        return false;
    out.values = table.values;
    out.keys = table.keys;
    out.valueWidth = static_cast<std::uint8_t>(table.valueWidth);
    out.keyWidth = static_cast<std::uint8_t>(table.keyWidth);
    out.position = position;
    out.count = table.count;
    return true;
}

RVariant rsonEntryValue(const RsonImageView& image, const RsonContainerLayout& layout,
                        std::uint32_t index, RsonOpenImage* holder) {
    if (index >= layout.count)
        return RVariant();
    const std::uint8_t* entry = image.data + layout.values + std::size_t(index) * layout.valueWidth;
    std::uint32_t offset = 0;
    switch (layout.kind) {
    case 1:
        return RVariant(std::bit_cast<float>(loadU32(entry)));
    case 2:
        return RVariant(static_cast<std::int32_t>(loadU32(entry)));
    case 3:
        return RVariant(static_cast<std::int32_t>(loadU16(entry)));
    case 4:
        return RVariant(static_cast<std::int32_t>(entry[0]));
    default:
        offset = layout.valueWidth == 2   ? loadU16(entry)
                 : layout.valueWidth == 3 ? loadU24Big(entry)
                                          : loadU32(entry);
        break;
    }
    const std::uint32_t child = childPosition(layout.position, offset);
    return child ? elementValue(image, child, holder) : RVariant();
}

bool rsonEntryKey(RsonOpenImage* holder, const RsonContainerLayout& layout, std::uint32_t index,
                  const char16_t*& chars, std::uint32_t& length, std::u16string& scratch) {
    if (!holder || index >= layout.count || layout.keyWidth == 0)
        return false;
    const RsonImageView& image = holder->view;
    const std::uint32_t keyAt = childPosition(
        layout.position, loadOffset(image.data + layout.keys + std::size_t(index) * layout.keyWidth,
                                    layout.keyWidth));
    if (!keyAt)
        return false;
    if (image.encoding == TEXT_ENCODING_UTF16LE && std::endian::native == std::endian::little) {
        // The usual key, a string of class 1 read in place, checked as below in fewer steps.
        const std::uint32_t room = image.size - keyAt; // keyAt lies before its table
        const std::uint8_t tag = image.data[keyAt];
        if ((tag & 0xF8) == 0x88 && room >= 2) {
            const std::uint32_t count = ((tag & 7u) << 8) | image.data[keyAt + 1];
            const std::uint8_t* text = image.data + keyAt + 2;
            if (count % 2 == 0 && reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t) == 0 &&
                count + 2 <= room - 2 && text[count] == 0 && text[count + 1] == 0) {
                chars = reinterpret_cast<const char16_t*>(text);
                length = count / 2;
                return true;
            }
        }
    }
    const std::uint8_t* bytes = nullptr;
    std::uint32_t byteCount = 0;
    if (!stringBytes(image, keyAt, bytes, byteCount))
        return false;
    if (inPlaceText(image, bytes, byteCount)) {
        chars = reinterpret_cast<const char16_t*>(bytes);
        length = byteCount / 2;
        return true;
    }
    if (!holder->strings)
        holder->strings = new (std::nothrow) RsonStringCache(holder->view);
    if (!holder->strings) {
        if (!decodeRsonString(image, keyAt, scratch))
            return false;
        chars = scratch.c_str();
        length = static_cast<std::uint32_t>(scratch.size());
        return true;
    }
    // The cache keeps its own share, so the text stays while holder does.
    const RVariant text = holder->strings->value(image, keyAt);
    if (!text.isString())
        return false;
    chars = text.stringChars();
    length = text.stringLength();
    return true;
}

bool decodeRsonString(const RsonImageView& image, std::uint32_t position, std::u16string& out) {
    out.clear();
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (position < RSON_HEADER_SIZE || position >= image.size ||
        !stringBytes(image, position, bytes, length))
        return false;
    if (image.encoding == TEXT_ENCODING_UTF16LE) {
        out.resize(length / 2);
        for (std::uint32_t i = 0; i < length / 2; ++i)
            out[i] = static_cast<char16_t>(loadU16(bytes + 2 * i));
        return true;
    }
    return decodeToWide(out, bytes, length, image.encoding);
}

RRef<RMemBlock> rsonBinaryBlock(const std::uint8_t* element, const RsonOpenImage* holder) {
    RsonPayload payload;
    if (!holder || !holder->view.contains(element))
        return nullptr;
    const RsonImageView& image = holder->view;
    const std::uint32_t position = image.positionOf(element);
    if (typeOf(image.data[position]) != RVariant::TYPE_BINARY ||
        !payloadAt(image, position, payload) || payload.count == 0 ||
        !fits(image, payload.position, payload.count, 1))
        return nullptr;
    return RMemBlock_ref::create(holder->block, payload.position, payload.count);
}
