/*
 * Creates the three kinds of byte block and settles who frees their bytes. A heap block returns
 * them to its own heap when destroyed. A window holds its parent instead, and wrapped foreign
 * bytes are left alone.
 */
#include "engine/core/mem_block.h"

#include "engine/core/heap_table.h"

RMemPool& RMemBlock::pool() {
    static RMemPool instance;
    return instance;
}

RRef<RMemBlock> RMemBlock_heap::create(std::uint32_t size, std::uint32_t alignment, int heapId) {
    auto* bytes = static_cast<std::uint8_t*>(heapAlloc(heapId, size ? size : 1, alignment));
    if (!bytes)
        return nullptr;
    RMemBlock* block = new RMemBlock_heap(bytes, size, heapId);
    // The class's operator new is noexcept, so failure arrives as null and the bytes must be
    // returned by hand.
    if (!block) {
        heapFree(heapId, bytes);
        return nullptr;
    }
    return RRef<RMemBlock>(block);
}

RMemBlock_heap::~RMemBlock_heap() {
    heapFree(m_heapId, data());
}

RRef<RMemBlock> RMemBlock_ref::create(const RRef<RMemBlock>& parent, std::uint32_t offset,
                                      std::int64_t length) {
    if (!parent)
        return nullptr;
    const std::uint32_t parentSize = parent->size();
    // Clamping first keeps the subtraction from wrapping. Offset 90 and length 20 in 100 bytes
    // give 10.
    if (offset > parentSize)
        offset = parentSize;
    const std::uint32_t available = parentSize - offset;
    const std::uint32_t windowSize =
        length < 0 || length > available ? available : static_cast<std::uint32_t>(length);
    return RRef<RMemBlock>(new RMemBlock_ref(parent, parent->data() + offset, windowSize));
}

RRef<RMemBlock> RMemBlock_unsafe::create(const void* data, std::uint32_t size) {
    return RRef<RMemBlock>(
        new RMemBlock_unsafe(static_cast<std::uint8_t*>(const_cast<void*>(data)), size));
}
