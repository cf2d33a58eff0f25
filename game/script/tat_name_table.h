// The script system's table from a name to a 32-bit integer: 101 bucket lists with the newest
// entry in front, and beside them an index keyed by a strong hash of the whole name, so that a
// lookup never walks a list. A name inserted twice has two entries; the newest answers.
// The index is small enough to stay in cache for tables of 10^5 names: 4-byte slots over a
// dense list of the distinct names, so a lookup of a new name reads one slot and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr std::int32_t TAT_NAME_BUCKETS = 101;

// The bucket of a name: an unsigned shift-xor over its UTF-16 units, then the magnitude of the
// result read as signed, modulo 101.
std::int32_t tatNameHash(std::u16string_view name);
// The shift-xor itself, before the bucket is taken from it.
std::uint32_t tatNameHashWord(std::u16string_view name);

struct TatNameEntry {
    std::int32_t value = 0;
    // The table's own copy of the name, zero-terminated, follows the entry in its block.
    std::u16string_view name() const {
        return std::u16string_view(reinterpret_cast<const char16_t*>(this + 1), length);
    }
    // The name's length in units.
    std::uint32_t length = 0;
    TatNameEntry* previous = nullptr;
    TatNameEntry* next = nullptr;
    // The next older entry of the same name, uncovered when this one is removed.
    TatNameEntry* older = nullptr;
};

class TatNameTable {
public:
    TatNameTable() = default;
    ~TatNameTable();
    TatNameTable(const TatNameTable&) = delete;
    TatNameTable& operator=(const TatNameTable&) = delete;

    // The newest entry of the name, or null. Callers may change its value.
    TatNameEntry* find(std::u16string_view name) const;
    // Starts the load of the index slot a lookup of the name begins at, and changes nothing. A
    // caller that looks up several names in a row prefetches them all first, so that in a large
    // table their cache misses overlap instead of following one another.
    void prefetch(std::u16string_view name) const;
    // Adds an entry without looking for the name first; it stays at this address until removed.
    TatNameEntry* insert(std::u16string_view name, std::int32_t value);
    // The newest entry of the name; when there is none, a new entry with the value, and
    // inserted set. One hash of the name for both.
    TatNameEntry* findOrInsert(std::u16string_view name, std::int32_t value, bool& inserted);
    // Frees the name's newest entry, if any, uncovering the older one.
    void remove(std::u16string_view name);
    // Empties the table and keeps its memory for the names that come next.
    void clear();
    // Empties the table and frees its memory.
    void release();
    std::int32_t count() const { return m_count; }
    // Room for this many distinct names in the list the index points into, taken now so that
    // adding them copies no list. Only address space until names come; the index's slots
    // still double as they fill, since they must be cleared before use.
    void reserve(std::size_t names);

    // Calls f(entry) for every entry, bucket by bucket, front to back. f must not change the
    // table.
    template <typename F> void forEach(F&& f) const {
        for (const TatNameEntry* head : m_buckets)
            for (const TatNameEntry* e = head; e; e = e->next)
                f(*e);
    }
    // For tests: the names of one bucket, front to back.
    std::vector<std::u16string> bucketNames(std::int32_t bucket) const;

private:
    // The index: open addressing with linear probing over a power-of-two number of 4-byte slots,
    // at most half of them used. A used slot holds, in its low bits (as many as the mask has),
    // one more than the position of its name in the list of distinct names (m_hashes and
    // m_newest), and in its high bits the same bits of the name's hash: a probe tells most other
    // names apart by the slot alone. Growth doubles the slots and places the names again from
    // their kept hashes, without reading a name.
    // The slot of the name (whose hash is given): where it is, or the free slot it would take.
    std::size_t slotOf(std::u16string_view name, std::uint32_t hash) const;
    // The newest entry of the name in slot i, or null for a free slot.
    TatNameEntry* nameAt(std::size_t slot) const;
    // The slot of the name at this position of the list, which must be in the index.
    std::size_t slotOfPosition(std::uint32_t position) const;
    // Links a new entry into its bucket and, as the newest of its name, into slot i (the
    // name's slot, or the free one it takes).
    TatNameEntry* insertAt(std::size_t i, std::uint32_t hash, std::u16string_view name,
                           std::int32_t value);
    // Readies the index for one more distinct name.
    void reserveOneMore();
    void rebuild(std::size_t slots);
    // Frees slot i, whose name has no entry left, and drops the name from the list.
    void eraseSlot(std::size_t slot);
    // An entry and its name's units (and a zero unit) in one place, so a lookup touches one
    // place. Entries of up to ENTRY_CLASSES * 16 bytes are cut from blocks the table keeps (a
    // table of many names then costs a few allocations, and clearing it frees the blocks at
    // once); a removed entry's room goes on the free list of its size for the next entry of
    // that size. Larger entries have allocations of their own.
    TatNameEntry* newEntry(std::u16string_view name, std::int32_t value);
    void deleteEntry(TatNameEntry* entry);

    static constexpr std::size_t ENTRY_CLASSES = 64;
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };

    std::int32_t m_count = 0;
    TatNameEntry* m_buckets[TAT_NAME_BUCKETS] = {};
    std::vector<Block> m_blocks;
    // The block entries are cut from and the bytes taken from it; the blocks after it are
    // free, kept by clear.
    std::size_t m_blockIndex = 0;
    std::size_t m_blockUsed = 0;
    // Per size class (16 bytes a class), the removed entries' rooms, linked through next.
    TatNameEntry* m_freeEntries[ENTRY_CLASSES + 1] = {};
    std::vector<TatNameEntry*> m_largeEntries;
    std::vector<std::uint32_t> m_slots;
    // The slot mask, m_slots.size() - 1 (0 while there are no slots).
    std::uint32_t m_mask = 0;
    // The list of distinct names, in no order a caller sees: each one's hash and newest entry.
    // Of equal size, and reserved together before a name is added, so that adding to both
    // cannot fail halfway.
    std::vector<std::uint32_t> m_hashes;
    std::vector<TatNameEntry*> m_newest;
};
