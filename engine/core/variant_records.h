// Shared payload records of ordinary data-tree values (internal to the value's sources). Each
// starts with a share count of 1; the release that finds 1 frees the record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/variant.h"
#include "engine/core/variant_record_pool.h"

struct RVariant::BinaryRecord {
    std::uint32_t shareCount;
    RRef<RMemBlock> block;
};

// The items of an array or table record. A record built with a known count is one allocation:
// the items start right after it; growing past that capacity moves them to their own buffer
// (the top bit of the capacity word says so, which keeps the record header at two words).
template <class Item> class RVariantRecordItems {
public:
    RVariantRecordItems(Item* inlineItems, std::uint32_t inlineCapacity)
        : m_items(inlineItems), m_capacity(inlineCapacity) {}
    RVariantRecordItems(const RVariantRecordItems&) = delete;
    RVariantRecordItems& operator=(const RVariantRecordItems&) = delete;
    ~RVariantRecordItems() {
        std::destroy(m_items, m_items + m_size);
        if (ownsBuffer())
            ::operator delete(m_items);
    }

    std::size_t size() const { return m_size; }
    // Forgets the items without destroying them (their owner has taken care of them); only
    // the record's destruction may follow.
    void forgetItems() {
        if (ownsBuffer())
            ::operator delete(m_items);
        m_items = nullptr;
        m_capacity = 0;
        m_size = 0;
    }
    Item* begin() { return m_items; }
    Item* end() { return m_items + m_size; }
    Item& operator[](std::size_t index) { return m_items[index]; }

    // Takes item's bytes over as they are, into room reserved at creation (the record was made
    // for the count it is filled with): values and keys hold plain words and pointers, nothing
    // that points at itself. item is left as zero bytes, which destroy as nothing.
    void relocateBack(Item& item) {
        std::memcpy(static_cast<void*>(m_items + m_size), static_cast<const void*>(&item),
                    sizeof(Item));
        std::memset(static_cast<void*>(&item), 0, sizeof(Item));
        ++m_size;
    }
    // The same for count items at once, into an empty record made for at least that many,
    // leaving the originals as they are: the caller forgets them without destroying them.
    void relocateAll(Item* items, std::uint32_t count) {
        if (count > 0)
            std::memcpy(static_cast<void*>(m_items), static_cast<const void*>(items),
                        sizeof(Item) * count);
        m_size = count;
    }

    void push_back(Item&& item) {
        if (m_size == capacity())
            grow();
        new (m_items + m_size) Item(std::move(item));
        ++m_size;
    }
    // Inserts before position (an index up to size()).
    void insert(std::size_t position, Item&& item) {
        push_back(std::move(item));
        std::rotate(m_items + position, m_items + m_size - 1, m_items + m_size);
    }

private:
    static constexpr std::uint32_t OWN_BUFFER = 0x80000000u;
    std::uint32_t capacity() const { return m_capacity & ~OWN_BUFFER; }
    bool ownsBuffer() const { return (m_capacity & OWN_BUFFER) != 0; }

    void grow() {
        const std::uint32_t old = capacity();
        if (old >= OWN_BUFFER / 2)
            throw std::bad_alloc(); // the count would no longer fit beside the flag
        const std::uint32_t capacity = old < 4 ? 4 : old * 2;
        Item* items = static_cast<Item*>(::operator new(sizeof(Item) * capacity));
        std::uninitialized_move(m_items, m_items + m_size, items);
        std::destroy(m_items, m_items + m_size);
        if (ownsBuffer())
            ::operator delete(m_items);
        m_items = items;
        m_capacity = capacity | OWN_BUFFER;
    }

    Item* m_items;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity;
};

// An array or table record followed by room for capacity items and then extraBytes more (the
// key text of a table built in bulk, see variantRecordExtra), or null when memory is short.
// With a pool the record comes from it, else from the global heap.
template <class Record>
Record* createVariantRecord(std::uint32_t capacity, std::size_t extraBytes = 0,
                            RVariantRecordPool* pool = nullptr) {
    using Item = std::remove_reference_t<decltype(*std::declval<Record&>().items.begin())>;
    static_assert(sizeof(Record) % alignof(Item) == 0);
    static_assert(alignof(Record) <= RVariantRecordPool::RECORD_ALIGNMENT &&
                  alignof(Item) <= RVariantRecordPool::RECORD_ALIGNMENT);
    const std::size_t bytes = sizeof(Record) + sizeof(Item) * capacity + extraBytes;
    void* memory = pool ? pool->allocate(bytes) : nullptr;
    if (!memory) {
        pool = nullptr; // records too large for a chunk live on their own
        memory = ::operator new(bytes, std::nothrow);
    }
    if (!memory)
        return nullptr;
    auto* record = static_cast<Record*>(memory);
    new (memory) Record(reinterpret_cast<Item*>(record + 1), capacity);
    record->pool = pool;
    return record;
}

// The extra bytes of a record made by createVariantRecord with that capacity.
template <class Record> void* variantRecordExtra(Record* record, std::uint32_t capacity) {
    using Item = std::remove_reference_t<decltype(*std::declval<Record&>().items.begin())>;
    return reinterpret_cast<Item*>(record + 1) + capacity;
}

// A pooled record goes with every unshared record and string below it from the same pool in
// one walk that frees nothing itself: their holds are added up and dropped together.
template <class Record> void destroyVariantRecord(Record* record) {
    RVariantRecordPool* pool = record->pool;
    if (!pool) {
        record->~Record();
        ::operator delete(record);
        return;
    }
    RVariantRecordPool* outer = RVariantRecordPool::beginRelease(pool);
    std::uint64_t holds = 1;
    RVariant::dropPooledItems(record, pool, holds);
    record->~Record();
    if (outer)
        RVariantRecordPool::endRelease(outer, holds);
    else
        RVariantRecordPool::releaseHolds(pool, holds);
}

struct RVariant::ArrayRecord {
    ArrayRecord(RVariant* inlineItems, std::uint32_t capacity) : items(inlineItems, capacity) {}
    std::uint32_t shareCount = 1;
    RVariantRecordPool* pool = nullptr;
    RVariantRecordItems<RVariant> items;
};

// Entries [0, sortedCount) are sorted by key; members set out of order wait after them until
// enough have gathered (about the square root of the sorted count) or the table is read, and
// are then merged in. So building a table member by member costs O(n^1.5), not O(n^2). Keys are
// unique across both parts.
struct RVariant::TableRecord {
    TableRecord(RVariantTableEntry* inlineItems, std::uint32_t capacity)
        : items(inlineItems, capacity) {}
    std::uint32_t shareCount = 1;
    std::uint32_t sortedCount = 0;
    RVariantRecordPool* pool = nullptr;
    RVariantRecordItems<RVariantTableEntry> items;

    // Merges the waiting entries in, so every entry is in key order.
    void settle() {
        if (sortedCount == items.size())
            return;
        auto byKey = [](const RVariantTableEntry& a, const RVariantTableEntry& b) {
            return a.key < b.key;
        };
        RVariantTableEntry* middle = items.begin() + sortedCount;
        std::sort(middle, items.end(), byKey);
        std::inplace_merge(items.begin(), middle, items.end(), byKey);
        sortedCount = static_cast<std::uint32_t>(items.size());
    }
    std::size_t waitingLimit() const {
        std::size_t root = 16;
        while (root * root < sortedCount)
            root *= 2;
        return root;
    }
};
