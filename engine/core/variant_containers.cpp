// Arrays and tables of the data-tree value, ordinary and packed, and their iterators. Packed
// views reach their elements through the RSON element routines.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/rson.h"
#include "engine/core/variant.h"
#include "engine/core/variant_records.h"

namespace {

bool keyBefore(const RVariantTableEntry& entry, std::u16string_view key) {
    return entry.key.view() < key;
}

// Tables up to this size are searched front to back: comparing lengths first skips most keys
// without reading them, which beats halving on the few entries most documents' tables have.
constexpr std::size_t LINEAR_SEARCH_ENTRIES = 8;

bool sameKey(const RVariantTableKey& entryKey, std::u16string_view key) {
    const std::u16string_view text = entryKey.view();
    return text.size() == key.size() &&
           (key.empty() || std::memcmp(text.data(), key.data(), 2 * key.size()) == 0);
}

// The entry holding key, or null. Keys are unique, so the first match is the match.
template <class Entries> RVariantTableEntry* findEntry(Entries& entries, std::u16string_view key) {
    if (entries.size() <= LINEAR_SEARCH_ENTRIES) {
        for (auto& entry : entries)
            if (sameKey(entry.key, key))
                return &entry;
        return nullptr;
    }
    const auto at = std::lower_bound(entries.begin(), entries.end(), key, keyBefore);
    return at != entries.end() && sameKey(at->key, key) ? &*at : nullptr;
}

// A position in a table being built, with the first four units of its key as one number
// (zeros past the end), so that most comparisons need not read the key text.
struct TableOrderItem {
    std::uint64_t prefix;
    std::uint32_t index;
};

std::uint64_t keyPrefix(const RVariantTableKey& key) {
    std::uint64_t prefix = 0;
    const std::size_t length = key.size();
    for (std::size_t i = 0; i < 4; ++i)
        prefix = (prefix << 16) | (i < length ? key.data()[i] : 0u);
    return prefix;
}

// Fills order[0, entries.size()) with the positions of entries by key, equal keys in reading
// order. A zero unit sorts like the end of a key, so equal prefixes fall back to the text.
void orderTableEntries(std::span<const RVariantTableEntry> entries, TableOrderItem* order) {
    const auto count = static_cast<std::uint32_t>(entries.size());
    for (std::uint32_t i = 0; i < count; ++i)
        order[i] = {keyPrefix(entries[i].key), i};
    const auto before = [&entries](const TableOrderItem& a, const TableOrderItem& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int text = entries[a.index].key.view().compare(entries[b.index].key.view());
        return text != 0 ? text < 0 : a.index < b.index;
    };
    // Most tables are small: insertion sort there, where std::sort would cost more.
    constexpr std::uint32_t INSERTION_SORT_LIMIT = 24;
    if (count > INSERTION_SORT_LIMIT) {
        std::sort(order, order + count, before);
        return;
    }
    for (std::uint32_t i = 1; i < count; ++i) {
        const TableOrderItem moving = order[i];
        std::uint32_t j = i;
        for (; j > 0 && before(moving, order[j - 1]); --j)
            order[j] = order[j - 1];
        order[j] = moving;
    }
}

// The layout of the packed container at element: the one its opened image last made a view
// for when it is that container, else read from the image.
bool packedLayoutOf(const RsonOpenImage* holder, const std::uint8_t* element,
                    RsonContainerLayout& out) {
    if (!holder || !holder->view.contains(element))
        return false;
    const std::uint32_t position = holder->view.positionOf(element);
    if (holder->lastLayout.count != 0 && holder->lastLayout.position == position) {
        out = holder->lastLayout;
        return true;
    }
    return rsonContainerLayout(holder->view, position, out);
}

} // namespace

std::uint32_t RVariant::ordinaryCount() const {
    if (m_payload == 0)
        return 0;
    return static_cast<std::uint32_t>(type() == TYPE_ARRAY ? arrayRecord()->items.size()
                                                           : tableRecord()->items.size());
}

RVariant RVariant::get(std::int64_t index) const {
    return type() == TYPE_ARRAY ? elementAt(index) : RVariant();
}

RVariant RVariant::elementAt(std::int64_t index) const {
    if (type() != TYPE_ARRAY || index < 0 || index >= arraySize())
        return RVariant();
    if (!isPacked())
        return arrayRecord()->items[static_cast<std::size_t>(index)];
    if (!m_holder || !m_holder->view.contains(packedElement()))
        return RVariant();
    const RsonImageView& image = m_holder->view;
    return rsonArrayElement(image, image.positionOf(packedElement()),
                            static_cast<std::uint32_t>(index), m_holder);
}

const RVariant* RVariant::storedElement(std::int64_t index) const {
    if (type() != TYPE_ARRAY || isPacked() || index < 0 || index >= arraySize())
        return nullptr;
    return &arrayRecord()->items[static_cast<std::size_t>(index)];
}

void RVariant::append(const RVariant& value) {
    if (type() == TYPE_ARRAY && hasRecord())
        arrayRecord()->items.push_back(RVariant(value)); // copied first: value may be an element
}

void RVariant::append(RVariant&& value) {
    if (type() == TYPE_ARRAY && hasRecord())
        arrayRecord()->items.push_back(std::move(value));
}

void RVariant::setArrayFrom(std::vector<RVariant>& elements, RVariantRecordPool* pool) {
    // Exactly sized: the scratch vector keeps its capacity for the next array.
    setArrayFrom(elements.data(), static_cast<std::uint32_t>(elements.size()), pool);
    if (isArray() && !elements.empty()) // the record has their bytes: zero bytes destroy as nothing
        std::memset(static_cast<void*>(elements.data()), 0, sizeof(RVariant) * elements.size());
    elements.clear();
}

void RVariant::setArrayFrom(RVariant* elements, std::uint32_t count, RVariantRecordPool* pool) {
    auto* record = createVariantRecord<ArrayRecord>(count, 0, pool);
    if (!record) {
        clear();
        return;
    }
    // The elements' bytes move over in one piece.
    record->items.relocateAll(elements, count);
    install(TYPE_ARRAY, reinterpret_cast<std::uintptr_t>(record), nullptr);
}

RVariantTableKey::RVariantTableKey(std::u16string_view text) {
    if (text.empty() || text.size() >= UINT32_MAX)
        return;
    auto* chars = static_cast<char16_t*>(::operator new(2 * (text.size() + 1)));
    std::memcpy(chars, text.data(), 2 * text.size());
    chars[text.size()] = 0;
    m_chars = chars;
    m_length = static_cast<std::uint32_t>(text.size());
    m_owned = true;
}

RVariantTableKey& RVariantTableKey::operator=(RVariantTableKey&& other) noexcept {
    if (this != &other) {
        if (m_owned)
            release();
        m_chars = std::exchange(other.m_chars, u"");
        m_length = std::exchange(other.m_length, 0);
        m_owned = std::exchange(other.m_owned, false);
    }
    return *this;
}

void RVariantTableKey::release() {
    ::operator delete(const_cast<char16_t*>(m_chars));
    m_chars = u"";
    m_length = 0;
    m_owned = false;
}

namespace {

// True when entries hold exactly the keys of shape, at the same addresses, in the same order.
bool sameTableShape(std::span<const RVariantTableEntry> entries, const RVariantTableShape& shape) {
    if (entries.size() != shape.keys.size())
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].key.data() != shape.keys[i].data())
            return false;
    }
    return true;
}

// Fills kept with the reading positions of the entries a table keeps, in key order: of equal
// keys only the last one read.
void keptTableOrder(std::span<const RVariantTableEntry> entries, std::vector<std::uint32_t>& kept) {
    const auto count = static_cast<std::uint32_t>(entries.size());
    kept.clear();
    // Text written by our writers is already in key order; otherwise the entries are put in
    // order through their positions, keeping the reading order of equal keys.
    const auto notAfter = [](const RVariantTableEntry& a, const RVariantTableEntry& b) {
        return !(a.key < b.key);
    };
    if (std::adjacent_find(entries.begin(), entries.end(), notAfter) == entries.end()) {
        for (std::uint32_t k = 0; k < count; ++k)
            kept.push_back(k);
        return;
    }
    constexpr std::uint32_t LOCAL_ORDER = 32;
    TableOrderItem localOrder[LOCAL_ORDER];
    std::vector<TableOrderItem> heapOrder;
    TableOrderItem* order = localOrder;
    if (count > LOCAL_ORDER) {
        heapOrder.resize(count);
        order = heapOrder.data();
    }
    orderTableEntries(entries, order);
    for (std::uint32_t k = 0; k < count; ++k) {
        const bool replaced =
            k + 1 < count && entries[order[k + 1].index].key == entries[order[k].index].key;
        if (!replaced)
            kept.push_back(order[k].index);
    }
}

} // namespace

void RVariant::setTableFrom(RVariantTableEntries& entries, RVariantRecordPool* pool, bool keysLast,
                            RVariantTableShape* shape) {
    setTableFrom(entries.data(), static_cast<std::uint32_t>(entries.size()), pool, keysLast, shape);
    entries.clear();
}

void RVariant::setTableFrom(RVariantTableEntry* entryItems, std::uint32_t entryCount,
                            RVariantRecordPool* pool, bool keysLast, RVariantTableShape* shape,
                            bool inOrder) {
    const std::span<RVariantTableEntry> entries(entryItems, entryCount);
    // The entries themselves are not moved until they go into the record.
    const std::vector<std::uint32_t>* kept = nullptr;
    thread_local std::vector<std::uint32_t> scratchOrder;
    const auto orderOf = [&](std::vector<std::uint32_t>& order) {
        if (!inOrder) {
            keptTableOrder(entries, order);
            return;
        }
        order.resize(entryCount);
        for (std::uint32_t k = 0; k < entryCount; ++k)
            order[k] = k;
    };
    if (shape && sameTableShape(entries, *shape)) {
        kept = &shape->order;
    } else if (shape) {
        orderOf(shape->order);
        shape->keys.clear();
        shape->keysLast = keysLast;
        ++shape->rebuilds;
        for (const RVariantTableEntry& entry : entries)
            shape->keys.push_back(entry.key.view());
        kept = &shape->order;
    } else {
        orderOf(scratchOrder);
        kept = &scratchOrder;
    }
    const auto count = static_cast<std::uint32_t>(kept->size());
    // Keys that last as long as the pool stay where they are when the record comes from it;
    // otherwise the kept keys, each with its terminating 0, go after the entries in the same
    // allocation, so no key of the new table has storage of its own and the whole record goes
    // in one free.
    std::size_t keyUnits = 0;
    if (!keysLast || !pool) {
        for (const std::uint32_t k : *kept)
            keyUnits += entries[k].key.size() + 1;
    }
    auto* record = createVariantRecord<TableRecord>(count, 2 * keyUnits, pool);
    if (record && keyUnits == 0 && record->pool != pool) {
        // Too large for the pool: it holds its keys itself.
        destroyVariantRecord(record);
        for (const std::uint32_t k : *kept)
            keyUnits += entries[k].key.size() + 1;
        record = createVariantRecord<TableRecord>(count, 2 * keyUnits, nullptr);
    }
    if (!record) {
        clear();
        return;
    }
    if (keyUnits == 0) {
        for (const std::uint32_t k : *kept)
            record->items.relocateBack(entries[k]);
    } else {
        auto* keyText = static_cast<char16_t*>(variantRecordExtra(record, count));
        for (const std::uint32_t k : *kept) {
            RVariantTableEntry& entry = entries[k];
            const std::size_t length = entry.key.size();
            if (length > 0)
                std::memcpy(keyText, entry.key.data(), 2 * length);
            keyText[length] = 0;
            record->items.push_back(RVariantTableEntry{
                RVariantTableKey::borrowed(keyText, static_cast<std::uint32_t>(length)),
                std::move(entry.value)});
            keyText += length + 1;
        }
    }
    record->sortedCount = static_cast<std::uint32_t>(record->items.size());
    install(TYPE_TABLE, reinterpret_cast<std::uintptr_t>(record), nullptr);
}

bool RVariant::ArrayIterator::readLayout() const {
    return packedLayoutOf(m_array.m_holder, m_array.packedElement(), m_layout);
}

RVariant RVariant::get(std::u16string_view key) const {
    return findMember(key);
}

RVariant RVariant::findMember(std::u16string_view key, bool* found) const {
    if (found)
        *found = false;
    if (type() != TYPE_TABLE || m_payload == 0)
        return RVariant();
    if (!isPacked()) {
        tableRecord()->settle();
        const RVariantTableEntry* entry = findEntry(tableRecord()->items, key);
        if (!entry)
            return RVariant();
        if (found)
            *found = true;
        return entry->value;
    }
    if (!m_holder || !m_holder->view.contains(packedElement()) || key.size() > UINT32_MAX)
        return RVariant();
    const RsonImageView& image = m_holder->view;
    return rsonFindMember(image, image.positionOf(packedElement()), key.data(),
                          static_cast<std::uint32_t>(key.size()), m_holder, found);
}

const RVariant* RVariant::storedMember(std::u16string_view key) const {
    if (type() != TYPE_TABLE || isPacked() || m_payload == 0)
        return nullptr;
    tableRecord()->settle();
    const RVariantTableEntry* entry = findEntry(tableRecord()->items, key);
    return entry ? &entry->value : nullptr;
}

bool RVariant::memberIsText(std::u16string_view key, std::u16string_view text) const {
    if (type() != TYPE_TABLE || m_payload == 0)
        return false;
    if (!isPacked()) {
        const RVariant* value = storedMember(key);
        return value && value->isString() && value->stringView() == text;
    }
    if (!m_holder || !m_holder->view.contains(packedElement()) || key.size() > UINT32_MAX)
        return false;
    const RsonImageView& image = m_holder->view;
    return rsonMemberIsText(image, image.positionOf(packedElement()), key.data(),
                            static_cast<std::uint32_t>(key.size()), text);
}

void RVariant::set(std::u16string_view key, const RVariant& value) {
    if (type() == TYPE_TABLE && hasRecord())
        set(key, RVariant(value)); // copied first: value may live in this table
}

void RVariant::set(std::u16string_view key, RVariant&& value) {
    if (type() != TYPE_TABLE || !hasRecord())
        return;
    TableRecord* record = tableRecord();
    auto& entries = record->items;
    RVariantTableEntry* sortedEnd = entries.begin() + record->sortedCount;
    RVariantTableEntry* at = std::lower_bound(entries.begin(), sortedEnd, key, keyBefore);
    if (at != sortedEnd && at->key == key) {
        at->value = std::move(value);
        return;
    }
    for (RVariantTableEntry* waiting = sortedEnd; waiting != entries.end(); ++waiting) {
        if (waiting->key == key) {
            waiting->value = std::move(value);
            return;
        }
    }
    // After every key with nothing waiting: the entry joins the sorted part at once.
    const bool inOrder = at == sortedEnd && sortedEnd == entries.end();
    entries.push_back(RVariantTableEntry{RVariantTableKey(key), std::move(value)});
    if (inOrder)
        record->sortedCount = static_cast<std::uint32_t>(entries.size());
    else if (entries.size() - record->sortedCount > record->waitingLimit())
        record->settle();
}

void RVariant::settleTable() const {
    tableRecord()->settle();
}

RVariant::TableIterator::TableIterator(const TableIterator& other)
    : m_table(other.m_table), m_index(other.m_index), m_layout(other.m_layout) {}

bool RVariant::TableIterator::readLayout() const {
    return packedLayoutOf(m_table.m_holder, m_table.packedElement(), m_layout);
}

RVariant::TableIterator& RVariant::TableIterator::operator=(const TableIterator& other) {
    if (this != &other) {
        m_table = other.m_table;
        m_index = other.m_index;
        m_layout = other.m_layout;
        m_keyCache.clear();
        m_keyChars = u"";
        m_keyLength = 0;
        m_keyCached = false;
    }
    return *this;
}

bool RVariant::TableIterator::ordinaryDiffers(const TableIterator& other) const {
    // Every position at or past the count is the end.
    const std::uint32_t count = m_table.tableSize();
    return std::min(m_index, count) != std::min(other.m_index, count);
}

void RVariant::TableIterator::decodeKey() const {
    m_keyCached = true;
    m_keyChars = u"";
    m_keyLength = 0;
    if (m_index >= m_table.packedCount() || !packedLayout())
        return;
    if (!rsonEntryKey(m_table.m_holder, m_layout, m_index, m_keyChars, m_keyLength, m_keyCache)) {
        m_keyChars = u"";
        m_keyLength = 0;
    }
}

const char16_t* RVariant::TableIterator::findKey() const {
    if (m_table.type() != TYPE_TABLE)
        return u"";
    if (!m_table.isPacked()) {
        if (m_index >= m_table.tableSize())
            return u"";
        m_table.tableRecord()->settle();
        return m_table.tableRecord()->items[m_index].key.c_str();
    }
    decodeKey();
    return m_keyChars;
}

std::uint32_t RVariant::TableIterator::findKeyLength() const {
    if (m_table.type() != TYPE_TABLE)
        return 0;
    if (m_table.isPacked()) {
        decodeKey();
        return m_keyLength;
    }
    if (m_index >= m_table.tableSize())
        return 0;
    m_table.tableRecord()->settle();
    return static_cast<std::uint32_t>(m_table.tableRecord()->items[m_index].key.size());
}

RVariant RVariant::TableIterator::ordinaryValue() const {
    if (m_table.type() != TYPE_TABLE || m_index >= m_table.tableSize())
        return RVariant();
    m_table.tableRecord()->settle();
    return m_table.tableRecord()->items[m_index].value;
}
