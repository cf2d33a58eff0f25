// Vertex buffers: interleaved vertex bytes laid out by a shader slot's vertex layout, kept in
// the device heap and mirrored into a GL buffer object when the context has them (GL 1.5 on;
// else GL reads the CPU bytes as client arrays at draw time).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/buffer_release.h"
#include "engine/render/gl_buffer_object.h"
#include "engine/render/intrusive_list.h"
#include "engine/render/shader_tables.h"

struct VertexSourceArrays;

// The CPU-side vertex bytes: attribute of usage u of vertex i lies at
// attribute(u) + i x stride(u).
struct VertexStorage {
    static constexpr std::uint8_t HEAP_UNALLOCATED = 255;

    std::uint8_t* base = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint8_t heapChoice = HEAP_UNALLOCATED; // 0: the device heap; else heap 0
    std::int32_t format = 0;                    // the shader slot whose layout is used
    std::uint8_t* pointers[VERTEX_USAGE_COUNT] = {};
    std::uint32_t byteSize = 0;
    std::uint32_t strides[VERTEX_USAGE_COUNT] = {};
    std::uint32_t sizes[VERTEX_USAGE_COUNT] = {}; // bytes of each attribute in one vertex

    // Refused when bytes are already held, for a format without a layout, when the size
    // exceeds 32 bits, and when the heap cannot supply the bytes (size = count x stride,
    // rounded up to a multiple of 4).
    bool allocate(std::uint32_t count, std::int32_t formatIndex, std::uint8_t heap);
    // Returns the bytes to their heap.
    void release();

    // Usage codes 1..VERTEX_USAGE_COUNT; null (stride 0) for a usage the layout lacks.
    std::uint8_t* attribute(int usage) const;
    std::uint32_t stride(int usage) const;
    // Bytes of the attribute in one vertex (0 when absent); writers never write more.
    std::uint32_t attributeSize(int usage) const;
    int heapId() const;

    // Per-vertex writers (vertex_storage_writers.cpp). Each does nothing without storage, the
    // attribute or a source, and writes at most the attribute's own size per vertex. "first"
    // forms write vertices first .. first+n-1 clipped to the count; "stride" forms write
    // vertices 0 .. min(n, count)-1, stepping the source by stride bytes; "At" forms write one
    // vertex below the count. None marks the buffer changed: the caller does.
    void setPositions(const float* xyz, std::uint32_t n, std::uint32_t first);
    void setPositionsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setColorAt(const float* rgba, std::uint32_t index);
    void setColorsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setTexCoords(const float* st, std::uint32_t n, std::uint32_t first);
    void setTexCoordsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setNormalAt(const float* xyz, std::uint32_t index);
    void setNormalsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setTangentsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setBoneWeightsAt(const float* weights, std::uint32_t index);
    void setBoneWeights2At(const float* weights, std::uint32_t index);
    void setBoneIndicesAt(const std::int32_t* indices, std::uint32_t index);
    void setBoneIndices2At(const std::int32_t* indices, std::uint32_t index);
    // Copies the first min(n, count) vertices from packed arrays; an attribute without a source
    // array, or that the storage lacks, is left as it is.
    void writeFromArrays(std::uint32_t n, const VertexSourceArrays& sources);
    // Copies, for the smaller vertex count, every attribute both storages have. True when this
    // storage holds at least as many vertices as other (false when either has no storage).
    bool copyFrom(const VertexStorage& other);
};

// Packed source arrays for VertexStorage::writeFromArrays; null where there is none.
struct VertexSourceArrays {
    const float* positions = nullptr;           // 3 floats a vertex
    const float* colors = nullptr;              // 4
    const float* colors1 = nullptr;             // 4
    const float* texCoords[4] = {};             // 2 each, sets 0..3
    const float* normals = nullptr;             // 3
    const float* tangents = nullptr;            // 3
    const float* boneWeights = nullptr;         // 4
    const float* boneWeights2 = nullptr;        // 4
    const std::int32_t* boneIndices = nullptr;  // 4
    const std::int32_t* boneIndices2 = nullptr; // 4
};

class RVertexBuffer : public RObject,
                      public RIntrusiveListNode<RVertexBuffer>,
                      public RDeferredRelease<RVertexBuffer>,
                      public RGlBufferObject {
public:
    // Links the buffer into the list with its keep-alive reference and the graphics state's
    // release delay, then allocates. Callers test storage().base: null means unusable.
    RVertexBuffer(std::uint32_t vertexCount, std::int32_t format, std::uint8_t heapChoice = 0);
    ~RVertexBuffer() override;
    RVertexBuffer(const RVertexBuffer&) = delete;
    RVertexBuffer& operator=(const RVertexBuffer&) = delete;

    // The object itself comes from heap 0; null when it cannot.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // The storage, then (with buffer objects) a GL buffer of the full size with no data; false
    // when either fails (a GL name of 0 leaves the storage allocated). Marks the buffer changed.
    bool allocate(std::uint32_t vertexCount, std::int32_t format, std::uint8_t heapChoice);
    // Sends the whole byte range to the GL buffer when marked changed; nothing otherwise, and
    // nothing without buffer objects.
    void upload();

    VertexStorage& storage() { return m_storage; }
    const VertexStorage& storage() const { return m_storage; }

    // The deferred release (releaseUnusedVertexBuffers).

private:
    void linkIntoList();

    VertexStorage m_storage;
};

// Every live vertex buffer, newest first.
const RIntrusiveList<RVertexBuffer>& vertexBufferList();
// Once per rendered frame, after presenting.
void releaseUnusedVertexBuffers();
// At resource release.
void purgeUnusedVertexBuffers();
