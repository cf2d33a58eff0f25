// Two-level segregated fit: free blocks sit in 32 x 32 size-class lists found through two
// bitmaps, so allocation and release take constant time apart from the fills.
#include "engine/core/segregated_fit_allocator.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Address = std::uintptr_t;

// Block layout: [tag word][caller's area ...]; the caller's address is 16-byte aligned, so a
// tag word sits at 8 mod 16 and every block size is a multiple of 16. A free block's caller
// area starts with the next and previous free-list links and ends with a copy of its size.
constexpr std::size_t WORD = 8;
constexpr std::size_t GRANULE = RSegregatedFitAllocator::GRANULE;
constexpr std::size_t MIN_BLOCK = 32; // tag, two links, trailing size
constexpr std::size_t MAX_BLOCK = (std::size_t{1} << 40) - GRANULE;
constexpr std::size_t SMALL_BLOCK_LIMIT = 256; // below it the free fill starts past the links
constexpr std::size_t SMALL_FILL_SKIP = 16;
constexpr std::size_t LARGE_FILL_SKIP = 48;
constexpr unsigned char ALLOC_FILL = 0xCC;
constexpr unsigned char FREE_FILL = 0xDD;

// Tag word: size in bits 4-47, check bits 48-63, flags in bits 0-1.
constexpr std::uint64_t FREE_BIT = 1;
constexpr std::uint64_t PREV_FREE_BIT = 2;
constexpr std::uint64_t SIZE_MASK = 0x0000'FFFF'FFFF'FFF0;
constexpr std::uint64_t CHECK_MASK = 0xFFFF'0000'0000'0000;
constexpr std::uint64_t TAG_CHECK = 0xB10C'0000'0000'0000;
constexpr std::uint64_t TRAILER_CHECK = 0xF007'0000'0000'0000;

std::uint64_t load(Address at) {
    std::uint64_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(at), sizeof value);
    return value;
}

void store(Address at, std::uint64_t value) {
    std::memcpy(reinterpret_cast<void*>(at), &value, sizeof value);
}

std::size_t sizeOf(std::uint64_t tag) {
    return static_cast<std::size_t>(tag & SIZE_MASK);
}
Address nextLink(Address block) {
    return static_cast<Address>(load(block + WORD));
}
Address prevLink(Address block) {
    return static_cast<Address>(load(block + 2 * WORD));
}
Address alignUp(Address value, std::size_t alignment) {
    return (value + alignment - 1) & ~Address(alignment - 1);
}

[[noreturn]] void reportCorruption(const char* what, Address at) {
    std::fprintf(stderr, "heap corruption: %s at %p\n", what, reinterpret_cast<void*>(at));
    std::fflush(stderr);
    std::abort();
}

std::size_t blockSizeFor(std::size_t requested) {
    const std::size_t size = alignUp(requested + WORD, GRANULE);
    return size < MIN_BLOCK ? MIN_BLOCK : size;
}

// A free block's tags: the tag word and the trailing size that the next block reads.
void writeFreeTags(Address block, std::size_t size, std::uint64_t prevFreeBit) {
    store(block, size | FREE_BIT | prevFreeBit | TAG_CHECK);
    store(block + size - WORD, size | TRAILER_CHECK);
}

void fillReleased(Address block, std::size_t blockSize) {
    const Address caller = block + WORD;
    const Address from =
        caller + (blockSize < SMALL_BLOCK_LIMIT ? SMALL_FILL_SKIP : LARGE_FILL_SKIP);
    const Address end = block + blockSize;
    if (from < end)
        std::memset(reinterpret_cast<void*>(from), FREE_FILL, end - from);
}

} // namespace

RSegregatedFitAllocator::ListIndex RSegregatedFitAllocator::listIndexOf(std::size_t blockSize) {
    if (blockSize < LINEAR_LIMIT)
        return {0, static_cast<int>(blockSize / GRANULE)};
    const int top = std::bit_width(blockSize) - 1;
    const int first = top - std::countr_zero(LINEAR_LIMIT) + 1;
    const int second =
        static_cast<int>(blockSize >> (top - SECOND_LEVEL_LOG2)) - SECOND_LEVEL_COUNT;
    return {first, second};
}

bool RSegregatedFitAllocator::attach(void* region, std::size_t size) {
    detach();
    const Address begin = reinterpret_cast<Address>(region);
    if (!region || size < MIN_BLOCK + 4 * GRANULE || begin + size < begin)
        return false;
    const Address first = alignUp(begin + WORD, GRANULE) - WORD;
    // The sentinel's tag word must end inside the region.
    Address sentinel = ((begin + size - 2 * WORD) & ~Address(GRANULE - 1)) + WORD;
    if (sentinel < first + MIN_BLOCK)
        return false;
    if (sentinel - first > MAX_BLOCK)
        sentinel = first + MAX_BLOCK;

    const std::size_t span = sentinel - first;
    m_first = first;
    m_sentinel = sentinel;
    writeFreeTags(first, span, 0);
    store(sentinel, PREV_FREE_BIT | TAG_CHECK);
    insertFree(first, span);
    m_freeBytes = span;
    return true;
}

void RSegregatedFitAllocator::detach() {
    m_first = m_sentinel = 0;
    m_freeBytes = 0;
    m_firstLevelMap = 0;
    std::memset(m_secondLevelMap, 0, sizeof m_secondLevelMap);
    std::memset(m_heads, 0, sizeof m_heads);
}

void* RSegregatedFitAllocator::allocate(std::size_t size) {
    if (!isAttached() || size > MAX_REQUEST)
        return nullptr;
    const std::size_t blockSize = blockSizeFor(size);
    const Address block = findFreeBlock(blockSize);
    if (!block)
        return nullptr;
    markUsed(block, sizeOf(load(block)), blockSize);
    void* caller = reinterpret_cast<void*>(block + WORD);
    std::memset(caller, ALLOC_FILL, size);
    return caller;
}

void* RSegregatedFitAllocator::allocateAligned(std::size_t size, std::size_t alignment) {
    if (alignment <= GRANULE)
        return allocate(size);
    if (!isAttached() || size > MAX_REQUEST || alignment > MAX_ALIGNMENT)
        return nullptr;
    alignment = std::bit_ceil(alignment);
    const std::size_t blockSize = blockSizeFor(size);
    // Room for the block plus a leading gap that is either empty or a whole free block.
    Address block = findFreeBlock(blockSize + alignment + MIN_BLOCK);
    if (!block)
        return nullptr;
    const Address caller = block + WORD;
    Address aligned = alignUp(caller, alignment);
    if (aligned != caller && aligned - caller < MIN_BLOCK)
        aligned += alignment;
    if (aligned != caller)
        block = splitLeadingGap(block, aligned - caller);
    markUsed(block, sizeOf(load(block)), blockSize);
    std::memset(reinterpret_cast<void*>(aligned), ALLOC_FILL, size);
    return reinterpret_cast<void*>(aligned);
}

void RSegregatedFitAllocator::release(void* caller) {
    if (!caller)
        return;
    const Address block = checkedHeader(caller, "double free");
    const std::uint64_t tag = load(block);
    const std::size_t size = sizeOf(tag);
    const std::uint64_t nextTag = load(block + size);
    if ((nextTag & CHECK_MASK) != TAG_CHECK || (nextTag & PREV_FREE_BIT))
        reportCorruption("broken tag after a used block", block + size);

    fillReleased(block, size);
    // The own tag turns free even when the block is merged into its predecessor, so a second
    // release of the same address is caught.
    store(block, size | FREE_BIT | (tag & PREV_FREE_BIT) | TAG_CHECK);
    m_freeBytes += size;

    const std::size_t before = (tag & PREV_FREE_BIT) ? unlistPredecessor(block) : 0;
    const std::size_t after = (nextTag & FREE_BIT) ? unlistSuccessor(block + size) : 0;
    const Address start = block - before;
    const std::size_t total = before + size + after;
    writeFreeTags(start, total, 0);
    store(start + total, load(start + total) | PREV_FREE_BIT);
    insertFree(start, total);
}

// Takes the free block just before block out of its list and answers its size.
std::size_t RSegregatedFitAllocator::unlistPredecessor(Address block) {
    const std::uint64_t trailer = load(block - WORD);
    const std::size_t prevSize = sizeOf(trailer);
    if ((trailer & CHECK_MASK) != TRAILER_CHECK || prevSize < MIN_BLOCK ||
        prevSize > block - m_first || load(block - prevSize) != (prevSize | FREE_BIT | TAG_CHECK))
        reportCorruption("broken tag before a released block", block);
    removeFree(block - prevSize, prevSize);
    return prevSize;
}

std::size_t RSegregatedFitAllocator::unlistSuccessor(Address next) {
    const std::size_t nextSize = sizeOf(load(next));
    if (nextSize < MIN_BLOCK || nextSize > m_sentinel - next ||
        load(next + nextSize - WORD) != (nextSize | TRAILER_CHECK))
        reportCorruption("broken tag of a free block", next);
    removeFree(next, nextSize);
    return nextSize;
}

std::size_t RSegregatedFitAllocator::usableSize(const void* caller) const {
    return sizeOf(load(checkedHeader(caller, "size query of a released block"))) - WORD;
}

bool RSegregatedFitAllocator::contains(const void* caller) const {
    const Address at = reinterpret_cast<Address>(caller);
    return isAttached() && at >= m_first + WORD && at < m_sentinel;
}

SegregatedFitStats RSegregatedFitAllocator::stats() const {
    SegregatedFitStats stats;
    stats.managedBytes = m_sentinel - m_first;
    stats.freeBytes = m_freeBytes;
    stats.usedBytes = stats.managedBytes - m_freeBytes;
    return stats;
}

// Takes a free block of at least blockSize bytes out of its list. The size is first rounded up
// to the next list boundary, so the head of any non-empty list found fits without a search;
// only when that fails is the list of blockSize itself walked, so that the last large block
// can still be handed out whole.
Address RSegregatedFitAllocator::findFreeBlock(std::size_t blockSize) {
    std::size_t rounded = blockSize;
    if (blockSize >= LINEAR_LIMIT)
        rounded += (std::size_t{1} << (std::bit_width(blockSize) - 1 - SECOND_LEVEL_LOG2)) - 1;
    Address block = firstBlockAtOrAbove(listIndexOf(rounded));
    if (!block && blockSize >= LINEAR_LIMIT)
        block = fittingBlockInList(blockSize);
    if (!block)
        return 0;
    const std::uint64_t tag = load(block);
    if ((tag & (CHECK_MASK | FREE_BIT)) != (TAG_CHECK | FREE_BIT))
        reportCorruption("broken tag of a listed free block", block);
    removeFree(block, sizeOf(tag));
    return block;
}

Address RSegregatedFitAllocator::firstBlockAtOrAbove(ListIndex wanted) const {
    if (wanted.first >= FIRST_LEVEL_COUNT)
        return 0;
    int first = wanted.first;
    std::uint32_t secondMap = m_secondLevelMap[first] & (~0u << wanted.second);
    if (!secondMap) {
        const std::uint32_t firstMap =
            first + 1 < FIRST_LEVEL_COUNT ? m_firstLevelMap & (~0u << (first + 1)) : 0;
        if (!firstMap)
            return 0;
        first = std::countr_zero(firstMap);
        secondMap = m_secondLevelMap[first];
    }
    return m_heads[first][std::countr_zero(secondMap)];
}

Address RSegregatedFitAllocator::fittingBlockInList(std::size_t blockSize) const {
    const ListIndex index = listIndexOf(blockSize);
    if (index.first >= FIRST_LEVEL_COUNT)
        return 0;
    for (Address block = m_heads[index.first][index.second]; block; block = nextLink(block)) {
        if (!contains(reinterpret_cast<void*>(block + WORD)))
            reportCorruption("broken free-list link", block);
        if (sizeOf(load(block)) >= blockSize)
            return block;
    }
    return 0;
}

void RSegregatedFitAllocator::insertFree(Address block, std::size_t blockSize) {
    const ListIndex index = listIndexOf(blockSize);
    Address& head = m_heads[index.first][index.second];
    store(block + WORD, head);
    store(block + 2 * WORD, 0);
    if (head)
        store(head + 2 * WORD, block);
    head = block;
    m_firstLevelMap |= 1u << index.first;
    m_secondLevelMap[index.first] |= 1u << index.second;
}

void RSegregatedFitAllocator::removeFree(Address block, std::size_t blockSize) {
    const Address next = nextLink(block);
    const Address prev = prevLink(block);
    const auto linkBroken = [this](Address link) {
        return link && (link < m_first || link >= m_sentinel || (link + WORD) % GRANULE != 0);
    };
    if (linkBroken(next) || linkBroken(prev))
        reportCorruption("broken free-list link", block);
    if (next)
        store(next + 2 * WORD, prev);
    if (prev) {
        store(prev + WORD, next);
        return;
    }
    const ListIndex index = listIndexOf(blockSize);
    if (m_heads[index.first][index.second] != block)
        reportCorruption("free block missing from its list", block);
    m_heads[index.first][index.second] = next;
    if (!next) {
        m_secondLevelMap[index.first] &= ~(1u << index.second);
        if (!m_secondLevelMap[index.first])
            m_firstLevelMap &= ~(1u << index.first);
    }
}

// block is free and already out of its list; keeps keepSize bytes and lists the remainder
// when it can stand as a block of its own.
void RSegregatedFitAllocator::markUsed(Address block, std::size_t blockSize, std::size_t keepSize) {
    const std::uint64_t prevFreeBit = load(block) & PREV_FREE_BIT;
    const std::size_t rest = blockSize - keepSize;
    if (rest >= MIN_BLOCK) {
        store(block, keepSize | prevFreeBit | TAG_CHECK);
        writeFreeTags(block + keepSize, rest, 0);
        insertFree(block + keepSize, rest);
        m_freeBytes -= keepSize;
        return;
    }
    store(block, blockSize | prevFreeBit | TAG_CHECK);
    const Address next = block + blockSize;
    store(next, load(next) & ~PREV_FREE_BIT);
    m_freeBytes -= blockSize;
}

// Lists the first gap bytes of an unlisted free block as a free block and answers the rest,
// still free and unlisted.
Address RSegregatedFitAllocator::splitLeadingGap(Address block, std::size_t gap) {
    const std::uint64_t tag = load(block);
    const std::size_t size = sizeOf(tag);
    writeFreeTags(block, gap, tag & PREV_FREE_BIT);
    insertFree(block, gap);
    const Address rest = block + gap;
    store(rest, (size - gap) | FREE_BIT | PREV_FREE_BIT | TAG_CHECK);
    return rest;
}

Address RSegregatedFitAllocator::checkedHeader(const void* caller,
                                               const char* releasedMessage) const {
    const Address at = reinterpret_cast<Address>(caller);
    if (!contains(caller))
        reportCorruption("block outside the heap region", at);
    if (at % GRANULE != 0)
        reportCorruption("misaligned block address", at);
    const Address block = at - WORD;
    const std::uint64_t tag = load(block);
    if ((tag & CHECK_MASK) != TAG_CHECK)
        reportCorruption("broken block tag", at);
    if (tag & FREE_BIT)
        reportCorruption(releasedMessage, at);
    if (sizeOf(tag) < MIN_BLOCK || sizeOf(tag) > m_sentinel - block)
        reportCorruption("broken block size", at);
    return block;
}
