#include "game/script/tat_name_table.h"

#include <algorithm>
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
// short tail folded in, finished with a 64-bit mix so that the low bits pick slots well. Only
// the index's slots depend on it; the buckets keep their own shift-xor.
std::uint64_t strongHash(std::u16string_view name) {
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
    return h;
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
    clear();
}

TatNameEntry* TatNameTable::newEntry(std::u16string_view name, std::int32_t value) {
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
        if (m_blocks.empty() || m_blocks.back().size - m_blockUsed < bytes) {
            const std::size_t size =
                m_blocks.empty() ? FIRST_BLOCK : std::min(m_blocks.back().size * 2, LARGEST_BLOCK);
            m_blocks.push_back({std::make_unique<std::uint8_t[]>(size), size});
            m_blockUsed = 0;
        }
        place = m_blocks.back().bytes.get() + m_blockUsed;
        m_blockUsed += bytes;
    }
    auto* entry = new (place) TatNameEntry;
    auto* units = reinterpret_cast<char16_t*>(entry + 1);
    std::copy(name.begin(), name.end(), units);
    units[name.size()] = 0;
    entry->name = std::u16string_view(units, name.size());
    entry->value = value;
    return entry;
}

void TatNameTable::deleteEntry(TatNameEntry* entry) {
    const std::size_t bytes = entryBytes(entry->name.size());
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

std::size_t TatNameTable::slotOf(std::u16string_view name, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (!s.newest || (s.hash == hash && s.newest->name == name))
            return i;
    }
}

TatNameEntry* TatNameTable::find(std::u16string_view name) const {
    if (m_slots.empty())
        return nullptr;
    return m_slots[slotOf(name, strongHash(name))].newest;
}

void TatNameTable::grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? FIRST_SLOTS : old.size() * 2, Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (!s.newest)
            continue;
        std::size_t i = s.hash & mask;
        while (m_slots[i].newest)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

TatNameEntry* TatNameTable::findOrInsert(std::u16string_view name, std::int32_t value,
                                         bool& inserted) {
    if ((m_names + 1) * 2 > m_slots.size())
        grow();
    const std::uint64_t hash = strongHash(name);
    const std::size_t i = slotOf(name, hash);
    inserted = m_slots[i].newest == nullptr;
    return inserted ? insertAt(i, hash, name, value) : m_slots[i].newest;
}

TatNameEntry* TatNameTable::insertAt(std::size_t i, std::uint64_t hash, std::u16string_view name,
                                     std::int32_t value) {
    TatNameEntry* entry = newEntry(name, value);
    TatNameEntry*& head = m_buckets[tatNameHash(name)];
    entry->next = head;
    if (head)
        head->previous = entry;
    head = entry;
    Slot& slot = m_slots[i];
    if (!slot.newest) {
        slot.hash = hash;
        ++m_names;
    }
    entry->older = slot.newest;
    slot.newest = entry;
    ++m_count;
    return entry;
}

TatNameEntry* TatNameTable::insert(std::u16string_view name, std::int32_t value) {
    if ((m_names + 1) * 2 > m_slots.size())
        grow();
    const std::uint64_t hash = strongHash(name);
    return insertAt(slotOf(name, hash), hash, name, value);
}

// Backward-shift deletion keeps every probe run unbroken without tombstones.
void TatNameTable::eraseSlot(std::size_t hole) {
    const std::size_t mask = m_slots.size() - 1;
    m_slots[hole] = Slot{};
    for (std::size_t i = (hole + 1) & mask; m_slots[i].newest; i = (i + 1) & mask) {
        const std::size_t home = m_slots[i].hash & mask;
        // The entry at i may fill the hole when its home is not cyclically in (hole, i].
        const bool homeInRun = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (homeInRun)
            continue;
        m_slots[hole] = m_slots[i];
        m_slots[i] = Slot{};
        hole = i;
    }
    --m_names;
}

void TatNameTable::remove(std::u16string_view name) {
    if (m_slots.empty())
        return;
    const std::size_t i = slotOf(name, strongHash(name));
    TatNameEntry* entry = m_slots[i].newest;
    if (!entry)
        return;
    if (entry->older)
        m_slots[i].newest = entry->older;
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
    // The small entries go with their blocks; only the large ones are freed one by one.
    for (TatNameEntry* entry : m_largeEntries) {
        entry->~TatNameEntry();
        ::operator delete(entry);
    }
    m_largeEntries.clear();
    for (Block& block : m_blocks)
        unpoison(block.bytes.get(), block.size);
    m_blocks.clear();
    m_blockUsed = 0;
    std::fill(std::begin(m_freeEntries), std::end(m_freeEntries), nullptr);
    std::fill(std::begin(m_buckets), std::end(m_buckets), nullptr);
    m_slots.clear();
    m_names = 0;
    m_count = 0;
}

std::vector<std::u16string> TatNameTable::bucketNames(std::int32_t bucket) const {
    std::vector<std::u16string> names;
    if (bucket < 0 || bucket >= TAT_NAME_BUCKETS)
        return names;
    for (const TatNameEntry* e = m_buckets[bucket]; e; e = e->next)
        names.emplace_back(e->name);
    return names;
}
