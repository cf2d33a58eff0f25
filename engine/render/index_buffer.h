// Index buffers: 16-bit indices in the device heap, mirrored into a GL element buffer when the
// context has buffer objects; released like vertex buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/buffer_release.h"
#include "engine/render/gl_buffer_object.h"
#include "engine/render/intrusive_list.h"

struct IndexStorage {
    static constexpr std::uint8_t HEAP_UNALLOCATED = 255;

    std::uint16_t* base = nullptr;
    std::uint32_t capacity = 0; // indices
    std::uint32_t usedCount = 0;
    std::uint8_t heapChoice = HEAP_UNALLOCATED; // 0: the device heap; else heap 0

    // Refused when already allocated, when capacity x 2 exceeds 32 bits, and when the heap
    // cannot supply the bytes.
    bool allocate(std::uint32_t count, std::uint8_t heap);
    void release();
    std::uint32_t byteSize() const { return capacity * 2; }
    int heapId() const;
};

class RIndexBuffer : public RObject,
                     public RIntrusiveListNode<RIndexBuffer>,
                     public RDeferredRelease<RIndexBuffer>,
                     public RGlBufferObject {
public:
    // Links the buffer into the list with its keep-alive reference and the graphics state's
    // release delay, then allocates from the device heap. Callers test storage().base.
    explicit RIndexBuffer(std::uint32_t capacity);
    ~RIndexBuffer() override;
    RIndexBuffer(const RIndexBuffer&) = delete;
    RIndexBuffer& operator=(const RIndexBuffer&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // As for vertex buffers: storage, then the GL element buffer of capacity x 2 bytes.
    bool allocate(std::uint32_t capacity, std::uint8_t heapChoice);
    void upload();

    IndexStorage& storage() { return m_storage; }
    const IndexStorage& storage() const { return m_storage; }

private:
    void linkIntoList();

    IndexStorage m_storage;
};

const RIntrusiveList<RIndexBuffer>& indexBufferList();
void releaseUnusedIndexBuffers();
void purgeUnusedIndexBuffers();
