// Reference-counted byte blocks: bytes from a heap, a window into another block, or foreign
// bytes the engine never frees. A block's size and data never change after creation, and its
// bytes are filled by its creator before the block is handed on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"

class RMemBlock : public RObject {
public:
    std::uint32_t size() const { return m_size; }
    std::uint8_t* data() const { return m_data; }

    virtual bool isHeapBlock() const { return false; }
    virtual int heapId() const { return -1; }
    // False for foreign bytes.
    virtual bool isSafe() const { return true; }

    // Block objects come from the "RMemBlock" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

protected:
    RMemBlock(std::uint8_t* data, std::uint32_t size) : m_data(data), m_size(size) {}

private:
    std::uint8_t* const m_data;
    const std::uint32_t m_size;
};

class RMemBlock_heap : public RMemBlock {
public:
    // A block of size bytes from that heap (a size of 0 still takes one byte); null when the
    // heap cannot supply them.
    static RRef<RMemBlock> create(std::uint32_t size, std::uint32_t alignment, int heapId);
    ~RMemBlock_heap() override;

    bool isHeapBlock() const override { return true; }
    int heapId() const override { return m_heapId; }

private:
    RMemBlock_heap(std::uint8_t* data, std::uint32_t size, int heapId)
        : RMemBlock(data, size), m_heapId(heapId) {}
    int m_heapId;
};

class RMemBlock_ref : public RMemBlock {
public:
    static constexpr std::int64_t TO_END = -1;
    // A window over parent's bytes [offset, offset + length); length TO_END runs to the end.
    // Offset and length are clamped to the parent, since they often come from file counts.
    // Null for a null parent.
    static RRef<RMemBlock> create(const RRef<RMemBlock>& parent, std::uint32_t offset,
                                  std::int64_t length = TO_END);

    bool isHeapBlock() const override { return m_parent->isHeapBlock(); }
    int heapId() const override { return m_parent->heapId(); }
    const RRef<RMemBlock>& parent() const { return m_parent; }

private:
    RMemBlock_ref(const RRef<RMemBlock>& parent, std::uint8_t* data, std::uint32_t size)
        : RMemBlock(data, size), m_parent(parent) {}
    RRef<RMemBlock> m_parent; // keeps the bytes alive
};

class RMemBlock_unsafe : public RMemBlock {
public:
    // Wraps bytes that outlive every use (static data); they are never freed.
    static RRef<RMemBlock> create(const void* data, std::uint32_t size);
    bool isSafe() const override { return false; }

private:
    using RMemBlock::RMemBlock;
};
