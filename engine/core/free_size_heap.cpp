// The free-size heap: each system block holds the caller's aligned block with the raw
// address in the 8 bytes just before it.
#include "engine/core/free_size_heap.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t RAW_WORD = sizeof(void*);
constexpr std::size_t MAX_ALIGNMENT = std::size_t{1} << 30;

} // namespace

RFreeSizeHeap::RFreeSizeHeap(const char* name) : RHeap(name) {}

void RFreeSizeHeap::init() {
    beginInit();
}

void* RFreeSizeHeap::alloc(std::size_t size, std::size_t alignment) {
    if (alignment > MAX_ALIGNMENT)
        return nullptr;
    // bit_ceil needs a result that fits size_t, which the bound above ensures; 0 becomes 8 and 24
    // becomes 32.
    alignment = std::bit_ceil(alignment < RAW_WORD ? RAW_WORD : alignment);
    // Keeps the sum passed to malloc from wrapping round to a small block.
    if (size > SIZE_MAX - alignment - RAW_WORD)
        return nullptr;
    kq::platform::RecursiveLock guard(lock());
    void* raw = std::malloc(size + alignment + RAW_WORD);
    if (!raw)
        return nullptr;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw) + RAW_WORD;
    // Rounding up from raw + 8 leaves room for the raw address: raw 0x1010 with alignment 16 gives
    // first 0x1018 and block 0x1020, so the word sits at 0x1018.
    const std::uintptr_t aligned = (first + alignment - 1) & ~std::uintptr_t(alignment - 1);
    void* block = reinterpret_cast<void*>(aligned);
    std::memcpy(static_cast<std::byte*>(block) - RAW_WORD, &raw, RAW_WORD);
    return block;
}

void RFreeSizeHeap::free(void* block) {
    if (!block)
        return;
    kq::platform::RecursiveLock guard(lock());
    void* raw = nullptr;
    // Only a block from alloc has this word before it; std::free must get the raw address, not the
    // aligned one.
    std::memcpy(&raw, static_cast<std::byte*>(block) - RAW_WORD, RAW_WORD);
    std::free(raw);
}
