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
    const std::uint64_t size = std::uint64_t{count} * 2;
    const int heapId = heap ? MAIN_HEAP_ID : DEVICE_HEAP_ID;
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

void* RIndexBuffer::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void RIndexBuffer::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

RIndexBuffer::RIndexBuffer(std::uint32_t capacity) {
    linkIntoList();
    allocate(capacity, 0);
}

RIndexBuffer::~RIndexBuffer() {
    if (m_name != 0)
        glCalls().deleteBuffers(1, &m_name);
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
    if (glCapabilities().hasVertexBufferObjects) {
        const GlCalls& gl = glCalls();
        gl.genBuffers(1, &m_name);
        if (m_name == 0)
            return false;
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_name);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, m_storage.byteSize(), nullptr, GL_STATIC_DRAW);
    }
    m_flags = static_cast<std::uint8_t>((m_flags | FLAG_CHANGED) & ~FLAG_UPLOADING);
    return true;
}

void RIndexBuffer::upload() {
    if (!(m_flags & FLAG_CHANGED) || (m_flags & FLAG_UPLOADING))
        return;
    m_flags |= FLAG_UPLOADING;
    if (glCapabilities().hasVertexBufferObjects && m_name != 0) {
        const GlCalls& gl = glCalls();
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_name);
        gl.bufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, m_storage.byteSize(), m_storage.base);
    }
    m_flags &= static_cast<std::uint8_t>(~(FLAG_CHANGED | FLAG_UPLOADING));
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
