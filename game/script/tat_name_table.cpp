#include "game/script/tat_name_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#define TAT_NAME_TABLE_ASAN 1
#else
#define TAT_NAME_TABLE_ASAN 0
#endif

namespace {

constexpr std::size_t FIRST_SLOTS = 64;

// A multiply-mix over four units at a time (message texts make long names), the length and a
// short tail folded in, finished with a 64-bit mix so that every bit of the low word depends on
// every unit: its low bits pick the slot, its high bits are the slot's tag. Only the index
// depends on it; the buckets keep their own shift-xor.
std::uint32_t strongHash(std::u16string_view name) {
    constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = 0xCBF29CE484222325ull ^ (name.size() * K);
    const char16_t* p = name.data();
    std::size_t n = name.size();
    for (; n >= 4; n -= 4, p += 4) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        h = (h ^ word) * K;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < n; ++i)
        tail |= static_cast<std::uint64_t>(p[i]) << (16 * i);
    h = (h ^ tail) * K;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

constexpr std::size_t ENTRY_ALIGN = 16;
constexpr std::size_t FIRST_BLOCK = 4096;
constexpr std::size_t LARGEST_BLOCK = 256 * 1024;

std::size_t entryBytes(std::size_t units) {
    const std::size_t bytes = sizeof(TatNameEntry) + (units + 1) * sizeof(char16_t);
    return (bytes + ENTRY_ALIGN - 1) / ENTRY_ALIGN * ENTRY_ALIGN;
}

// A removed entry's room is poisoned while it waits, so a stale use is still caught.
void poison([[maybe_unused]] void* place, [[maybe_unused]] std::size_t bytes) {
#if TAT_NAME_TABLE_ASAN
    ASAN_POISON_MEMORY_REGION(place, bytes);
#endif
}
void unpoison([[maybe_unused]] void* place, [[maybe_unused]] std::size_t bytes) {
#if TAT_NAME_TABLE_ASAN
    ASAN_UNPOISON_MEMORY_REGION(place, bytes);
#endif
}

} // namespace

std::uint32_t tatNameHashWord(std::u16string_view name) {
    // Each unit is shifted one place further by every later one, so a unit followed by 32 or
    // more has left the word: only the last 32 are read (a message text is often far longer).
    constexpr std::size_t REACH = 32;
    if (name.size() > REACH)
        name.remove_prefix(name.size() - REACH);
    std::uint32_t h = 0;
    for (const char16_t c : name)
        h = (h << 1) ^ static_cast<std::uint32_t>(c);
    return h;
}

std::int32_t tatNameHash(std::u16string_view name) {
    const std::uint32_t h = tatNameHashWord(name);
    // The magnitude of the signed reading, computed unsigned (0x80000000 stays 2147483648).
    const std::uint32_t magnitude = (h & 0x80000000u) ? 0u - h : h;
    return static_cast<std::int32_t>(magnitude % TAT_NAME_BUCKETS);
}

TatNameTable::~TatNameTable() {
    release();
}

void TatNameTable::release() {
    clear();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_largeEntries.shrink_to_fit();
    m_slots = {};
    m_hashes = {};
    m_newest = {};
}

TatNameEntry* TatNameTable::newEntry(std::u16string_view name, std::int32_t value) {
    // The entry keeps the length in 32 bits; no source gives a longer name.
    if (name.size() > UINT32_MAX)
        throw std::bad_alloc();
    const std::size_t bytes = entryBytes(name.size());
    const std::size_t sizeClass = bytes / ENTRY_ALIGN;
    void* place = nullptr;
    if (sizeClass > ENTRY_CLASSES) {
        place = ::operator new(bytes);
        m_largeEntries.push_back(static_cast<TatNameEntry*>(place));
    } else if (TatNameEntry* reused = m_freeEntries[sizeClass]) {
        unpoison(reused, bytes);
        m_freeEntries[sizeClass] = reused->next;
        place = reused;
    } else {
        // Blocks kept by clear are used again, in order, before a new one is made.
        while (m_blockIndex < m_blocks.size() &&
               m_blocks[m_blockIndex].size - m_blockUsed < bytes) {
            ++m_blockIndex;
            m_blockUsed = 0;
        }
        if (m_blockIndex == m_blocks.size()) {
            const std::size_t size =
                m_blocks.empty() ? FIRST_BLOCK : std::min(m_blocks.back().size * 2, LARGEST_BLOCK);
            m_blocks.push_back({std::make_unique_for_overwrite<std::uint8_t[]>(size), size});
            m_blockUsed = 0;
        }
        place = m_blocks[m_blockIndex].bytes.get() + m_blockUsed;
        m_blockUsed += bytes;
    }
    auto* entry = new (place) TatNameEntry;
    auto* units = reinterpret_cast<char16_t*>(entry + 1);
    std::copy(name.begin(), name.end(), units);
    units[name.size()] = 0;
    entry->length = static_cast<std::uint32_t>(name.size());
    entry->value = value;
    return entry;
}

void TatNameTable::deleteEntry(TatNameEntry* entry) {
    const std::size_t bytes = entryBytes(entry->length);
    const std::size_t sizeClass = bytes / ENTRY_ALIGN;
    entry->~TatNameEntry();
    if (sizeClass > ENTRY_CLASSES) {
        m_largeEntries.erase(std::find(m_largeEntries.begin(), m_largeEntries.end(), entry));
        ::operator delete(entry);
        return;
    }
    auto* room = new (entry) TatNameEntry;
    room->next = m_freeEntries[sizeClass];
    m_freeEntries[sizeClass] = room;
    poison(room, bytes);
}

std::size_t TatNameTable::slotOf(std::u16string_view name, std::uint32_t hash) const {
    const std::uint32_t tag = hash & ~m_mask;
    for (std::uint32_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const std::uint32_t s = m_slots[i];
        if (s == 0)
            return i;
        if ((s & ~m_mask) == tag && m_newest[(s & m_mask) - 1]->name() == name)
            return i;
    }
}

std::size_t TatNameTable::slotOfPosition(std::uint32_t position) const {
    for (std::uint32_t i = m_hashes[position] & m_mask;; i = (i + 1) & m_mask)
        if ((m_slots[i] & m_mask) == position + 1)
            return i;
}

TatNameEntry* TatNameTable::find(std::u16string_view name) const {
    if (m_slots.empty())
        return nullptr;
    return nameAt(slotOf(name, strongHash(name)));
}

void TatNameTable::prefetch(std::u16string_view name) const {
    if (m_slots.empty())
        return;
    const std::uint32_t* slot = &m_slots[strongHash(name) & m_mask];
    __builtin_prefetch(slot);
    // The hint has no effect the optimiser can see: without this, a caller's loop of nothing
    // but hints is dropped once this function is inlined into it.
    asm volatile("" : : "r"(slot));
}

TatNameEntry* TatNameTable::nameAt(std::size_t slot) const {
    const std::uint32_t s = m_slots[slot];
    return s ? m_newest[(s & m_mask) - 1] : nullptr;
}

void TatNameTable::rebuild(std::size_t slots) {
    // Positions must fit beside the tag in a 32-bit slot. A compile meets its own limits long
    // before; past this the table is out of room like any allocation.
    if (slots > (std::size_t(1) << 31))
        throw std::bad_alloc();
    m_slots.assign(slots, 0);
    m_mask = static_cast<std::uint32_t>(slots - 1);
    for (std::uint32_t p = 0; p < m_hashes.size(); ++p) {
        const std::uint32_t hash = m_hashes[p];
        std::uint32_t i = hash & m_mask;
        while (m_slots[i])
            i = (i + 1) & m_mask;
        m_slots[i] = (hash & ~m_mask) | (p + 1);
    }
}

void TatNameTable::reserveOneMore() {
    // Room for the name first, so that insertAt allocates nothing once the entry is made.
    if (m_hashes.size() == m_hashes.capacity() || m_newest.size() == m_newest.capacity())
        reserve(std::max<std::size_t>(FIRST_SLOTS / 2, m_hashes.capacity() * 2));
    if ((m_hashes.size() + 1) * 2 > m_slots.size())
        rebuild(m_slots.empty() ? FIRST_SLOTS : m_slots.size() * 2);
}

void TatNameTable::reserve(std::size_t names) {
    m_hashes.reserve(names);
    m_newest.reserve(names);
}

TatNameEntry* TatNameTable::findOrInsert(std::u16string_view name, std::int32_t value,
                                         bool& inserted) {
    reserveOneMore();
    const std::uint32_t hash = strongHash(name);
    const std::size_t i = slotOf(name, hash);
    inserted = m_slots[i] == 0;
    return inserted ? insertAt(i, hash, name, value) : nameAt(i);
}

TatNameEntry* TatNameTable::insertAt(std::size_t i, std::uint32_t hash, std::u16string_view name,
                                     std::int32_t value) {
    TatNameEntry* entry = newEntry(name, value);
    TatNameEntry*& head = m_buckets[tatNameHash(name)];
    entry->next = head;
    if (head)
        head->previous = entry;
    head = entry;
    if (m_slots[i] == 0) {
        m_hashes.push_back(hash);
        m_newest.push_back(nullptr);
        m_slots[i] = (hash & ~m_mask) | static_cast<std::uint32_t>(m_hashes.size());
    }
    TatNameEntry*& newest = m_newest[(m_slots[i] & m_mask) - 1];
    entry->older = newest;
    newest = entry;
    ++m_count;
    return entry;
}

TatNameEntry* TatNameTable::insert(std::u16string_view name, std::int32_t value) {
    reserveOneMore();
    const std::uint32_t hash = strongHash(name);
    return insertAt(slotOf(name, hash), hash, name, value);
}

// Backward-shift deletion keeps every probe run unbroken without tombstones; the last name of
// the list of names then moves into the freed position, and its slot follows it.
void TatNameTable::eraseSlot(std::size_t hole) {
    const std::uint32_t position = (m_slots[hole] & m_mask) - 1;
    m_slots[hole] = 0;
    for (std::size_t i = (hole + 1) & m_mask; m_slots[i]; i = (i + 1) & m_mask) {
        const std::size_t home = m_hashes[(m_slots[i] & m_mask) - 1] & m_mask;
        // The entry at i may fill the hole when its home is not cyclically in (hole, i].
        const bool homeInRun = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (homeInRun)
            continue;
        m_slots[hole] = m_slots[i];
        m_slots[i] = 0;
        hole = i;
    }
    const std::uint32_t last = static_cast<std::uint32_t>(m_hashes.size() - 1);
    if (position != last) {
        std::uint32_t& moved = m_slots[slotOfPosition(last)];
        moved = (moved & ~m_mask) | (position + 1);
        m_hashes[position] = m_hashes[last];
        m_newest[position] = m_newest[last];
    }
    m_hashes.pop_back();
    m_newest.pop_back();
}

void TatNameTable::remove(std::u16string_view name) {
    if (m_slots.empty())
        return;
    const std::size_t i = slotOf(name, strongHash(name));
    TatNameEntry* entry = nameAt(i);
    if (!entry)
        return;
    if (entry->older)
        m_newest[(m_slots[i] & m_mask) - 1] = entry->older;
    else
        eraseSlot(i);
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        m_buckets[tatNameHash(name)] = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    deleteEntry(entry);
    --m_count;
}

void TatNameTable::clear() {
    // The small entries go with their blocks; only the large ones are freed one by one. The
    // blocks, the index and the list keep their memory for the next names: a table filled
    // again (the next compile of a reused compiler) then touches no fresh pages.
    for (TatNameEntry* entry : m_largeEntries) {
        entry->~TatNameEntry();
        ::operator delete(entry);
    }
    m_largeEntries.clear();
    for (Block& block : m_blocks)
        unpoison(block.bytes.get(), block.size);
    m_blockIndex = 0;
    m_blockUsed = 0;
    std::fill(std::begin(m_freeEntries), std::end(m_freeEntries), nullptr);
    std::fill(std::begin(m_buckets), std::end(m_buckets), nullptr);
    m_slots.clear();
    m_mask = 0;
    m_hashes.clear();
    m_newest.clear();
    m_count = 0;
}

std::vector<std::u16string> TatNameTable::bucketNames(std::int32_t bucket) const {
    std::vector<std::u16string> names;
    if (bucket < 0 || bucket >= TAT_NAME_BUCKETS)
        return names;
    for (const TatNameEntry* e = m_buckets[bucket]; e; e = e->next)
        names.emplace_back(e->name());
    return names;
}
