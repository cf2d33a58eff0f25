// The script system's table from a name to a 32-bit integer: 101 bucket lists with the newest
// entry in front, and beside them an index keyed by a strong hash of the whole name, so that a
// lookup never walks a list. A name inserted twice has two entries; the newest answers.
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
    // The table's own copy, zero-terminated, kept in the entry's own block.
    std::u16string_view name;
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
    // Adds an entry without looking for the name first; it stays at this address until removed.
    TatNameEntry* insert(std::u16string_view name, std::int32_t value);
    // The newest entry of the name; when there is none, a new entry with the value, and
    // inserted set. One hash of the name for both.
    TatNameEntry* findOrInsert(std::u16string_view name, std::int32_t value, bool& inserted);
    // Frees the name's newest entry, if any, uncovering the older one.
    void remove(std::u16string_view name);
    void clear();
    std::int32_t count() const { return m_count; }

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
    struct Slot {
        std::uint64_t hash = 0;
        TatNameEntry* newest = nullptr;
    };
    std::size_t slotOf(std::u16string_view name, std::uint64_t hash) const;
    // Links a new entry into its bucket and, as the newest of its name, into slot i (the
    // name's slot, or the free one it takes).
    TatNameEntry* insertAt(std::size_t i, std::uint64_t hash, std::u16string_view name,
                           std::int32_t value);
    void grow();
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
    // Bytes taken from the newest block.
    std::size_t m_blockUsed = 0;
    // Per size class (16 bytes a class), the removed entries' rooms, linked through next.
    TatNameEntry* m_freeEntries[ENTRY_CLASSES + 1] = {};
    std::vector<TatNameEntry*> m_largeEntries;
    // Open addressing with linear probing, one slot a distinct name; a power of two in size.
    std::vector<Slot> m_slots;
    std::size_t m_names = 0;
};
