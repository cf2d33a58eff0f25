// Vertex storage in the device heap and its GL buffer object.
#include "engine/render/vertex_buffer.h"

#include <algorithm>

#include "engine/core/heap_table.h"
#include "engine/render/buffer_release.h"
#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader_registry.h"
#include "engine/render/vertex_layout.h"

namespace {

RIntrusiveList<RVertexBuffer> theVertexBuffers;

bool validUsage(int usage) {
    return usage >= 1 && usage <= VERTEX_USAGE_COUNT;
}

} // namespace

// Clamping before the cast keeps a long delay long: 300 becomes 255, where the cast alone would
// give 44. Without a graphics system there is no delay.
std::uint8_t bufferReleaseCountdown() {
    const RGraphicsSystem* gs = graphicsSystem();
    return static_cast<std::uint8_t>(gs ? std::clamp(gs->textureReleaseDelay(), 0, 255) : 0);
}

// The count and format are recorded before the checks that can fail, so only a non-null base tells
// that storage exists.
bool VertexStorage::allocate(std::uint32_t count, std::int32_t formatIndex, std::uint8_t heap) {
    if (base)
        return false;
    vertexCount = count;
    format = formatIndex;
    const VertexLayout* layout = vertexLayoutForSlot(formatIndex);
    if (!layout)
        return false;
    std::uint32_t offsets[VERTEX_USAGE_COUNT] = {};
    std::uint32_t attributeSizes[VERTEX_USAGE_COUNT] = {};
    bool present[VERTEX_USAGE_COUNT] = {};
    for (std::uint32_t i = 0; i < layout->attributeCount; ++i) {
        const VertexAttribute& a = layout->attribute(i);
        // The first attribute of a usage wins.
        if (validUsage(a.usage) && !present[a.usage - 1]) {
            // Usage codes start at 1 and the arrays at 0, hence the shift by one.
            present[a.usage - 1] = true;
            offsets[a.usage - 1] = a.offset;
            attributeSizes[a.usage - 1] = a.byteSize;
        }
    }
    // Computed in 64 bits so that an oversized request is seen rather than wrapped. 3 vertices of
    // 10 bytes make 30, rounded up to 32.
    const std::uint64_t size = (std::uint64_t{count} * layout->stride + 3) & ~std::uint64_t{3};
    const int heapId = heap ? MAIN_HEAP_ID : DEVICE_HEAP_ID;
    // An empty buffer still asks for 4 bytes, so its base is not null and it counts as allocated,
    // with a byteSize of 0.
    std::uint8_t* bytes = size <= UINT32_MAX
                              ? static_cast<std::uint8_t*>(heapAlloc(heapId, size ? size : 4, 4))
                              : nullptr;
    if (!bytes) {
        std::fill(std::begin(pointers), std::end(pointers), nullptr);
        return false;
    }
    base = bytes;
    byteSize = static_cast<std::uint32_t>(size);
    for (int u = 0; u < VERTEX_USAGE_COUNT; ++u) {
        // Vertices are interleaved: attributes share one stride and differ only in their offset
        // from the base.
        pointers[u] = present[u] ? base + offsets[u] : nullptr;
        strides[u] = present[u] ? layout->stride : 0;
        sizes[u] = present[u] ? attributeSizes[u] : 0;
    }
    // Set only on success; release relies on it to return the bytes to the heap they came from.
    heapChoice = heap;
    return true;
}

// The free must come before heapChoice is reset, because heapId reads it. Afterwards base is null
// and allocate can be used again; the vertex count and format keep their old values.
void VertexStorage::release() {
    if (base)
        heapFree(heapId(), base);
    base = nullptr;
    byteSize = 0;
    std::fill(std::begin(pointers), std::end(pointers), nullptr);
    std::fill(std::begin(strides), std::end(strides), 0u);
    std::fill(std::begin(sizes), std::end(sizes), 0u);
    heapChoice = HEAP_UNALLOCATED;
}

std::uint8_t* VertexStorage::attribute(int usage) const {
    return validUsage(usage) ? pointers[usage - 1] : nullptr;
}

std::uint32_t VertexStorage::stride(int usage) const {
    return validUsage(usage) ? strides[usage - 1] : 0;
}

std::uint32_t VertexStorage::attributeSize(int usage) const {
    return validUsage(usage) ? sizes[usage - 1] : 0;
}

// Meaningful only while bytes are held: the unallocated mark is not zero and would also answer the
// main heap.
int VertexStorage::heapId() const {
    return heapChoice ? MAIN_HEAP_ID : DEVICE_HEAP_ID;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* RVertexBuffer::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void RVertexBuffer::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

// The result of allocate is dropped, so a buffer whose storage failed is still linked into the
// list.
RVertexBuffer::RVertexBuffer(std::uint32_t vertexCount, std::int32_t format,
                             std::uint8_t heapChoice) {
    linkIntoList();
    allocate(vertexCount, format, heapChoice);
}

// Unlinking here keeps the list from holding a pointer to a destroyed buffer.
RVertexBuffer::~RVertexBuffer() {
    m_storage.release();
    theVertexBuffers.remove(this);
}

void RVertexBuffer::linkIntoList() {
    theVertexBuffers.pushFront(this);
    keepAlive(this);
}

bool RVertexBuffer::allocate(std::uint32_t vertexCount, std::int32_t format,
                             std::uint8_t heapChoice) {
    // Storage already held makes this fail, so a retry after only the GL buffer failed is refused
    // until the storage is released.
    if (!m_storage.allocate(vertexCount, format, heapChoice))
        return false;
    return createGlBuffer(GL_ARRAY_BUFFER, m_storage.byteSize);
}

void RVertexBuffer::upload() {
    uploadGlBuffer(GL_ARRAY_BUFFER, m_storage.base, m_storage.byteSize);
}

const RIntrusiveList<RVertexBuffer>& vertexBufferList() {
    return theVertexBuffers;
}

void releaseUnusedVertexBuffers() {
    releaseUnusedBuffers(theVertexBuffers);
}

void purgeUnusedVertexBuffers() {
    purgeUnusedBuffers(theVertexBuffers);
}
