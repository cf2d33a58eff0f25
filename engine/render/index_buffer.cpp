// Index storage in the device heap and its GL element buffer.
#include "engine/render/index_buffer.h"

#include "engine/core/heap_table.h"
#include "engine/render/buffer_release.h"
#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"

namespace {
RIntrusiveList<RIndexBuffer> theIndexBuffers;
} // namespace

bool IndexStorage::allocate(std::uint32_t count, std::uint8_t heap) {
    if (base)
        return false;
    capacity = count;
    usedCount = 0;
    // Computed in 64 bits so that the limit test sees the true size: 0x80000000 indices need 2^32
    // bytes and are refused.
    const std::uint64_t size = std::uint64_t{count} * 2;
    const int heapId = heap ? MAIN_HEAP_ID : DEVICE_HEAP_ID;
    // A count of 0 still asks for 4 bytes, so that base can be non-null and mark the storage as
    // allocated.
    void* bytes = size <= UINT32_MAX ? heapAlloc(heapId, size ? size : 4, 4) : nullptr;
    if (!bytes) {
        capacity = 0;
        return false;
    }
    base = static_cast<std::uint16_t*>(bytes);
    heapChoice = heap;
    return true;
}

void IndexStorage::release() {
    // Must come before heapChoice is reset: heapId() reads it, and 255 would select the main heap
    // for a device-heap block.
    if (base)
        heapFree(heapId(), base);
    base = nullptr;
    capacity = 0;
    usedCount = 0;
    heapChoice = HEAP_UNALLOCATED;
}

int IndexStorage::heapId() const {
    return heapChoice ? MAIN_HEAP_ID : DEVICE_HEAP_ID;
}

// As this is noexcept, a null result makes the new expression yield null without running the
// constructor.
void* RIndexBuffer::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void RIndexBuffer::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

// The result of allocate is dropped, so a buffer that got no storage is still on the list.
RIndexBuffer::RIndexBuffer(std::uint32_t capacity) {
    linkIntoList();
    allocate(capacity, 0);
}

RIndexBuffer::~RIndexBuffer() {
    m_storage.release();
    theIndexBuffers.remove(this);
}

void RIndexBuffer::linkIntoList() {
    theIndexBuffers.pushFront(this);
    keepAlive(this);
}

bool RIndexBuffer::allocate(std::uint32_t capacity, std::uint8_t heapChoice) {
    if (!m_storage.allocate(capacity, heapChoice))
        return false;
    // A false from here leaves the CPU storage allocated, so false alone does not mean that base
    // is null.
    return createGlBuffer(GL_ELEMENT_ARRAY_BUFFER, m_storage.byteSize());
}

// Sends the whole capacity, not just the first usedCount indices.
void RIndexBuffer::upload() {
    uploadGlBuffer(GL_ELEMENT_ARRAY_BUFFER, m_storage.base, m_storage.byteSize());
}

const RIntrusiveList<RIndexBuffer>& indexBufferList() {
    return theIndexBuffers;
}

void releaseUnusedIndexBuffers() {
    releaseUnusedBuffers(theIndexBuffers);
}

void purgeUnusedIndexBuffers() {
    purgeUnusedBuffers(theIndexBuffers);
}
