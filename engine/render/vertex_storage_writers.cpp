// The per-vertex writers of vertex storage, used by the model and scene readers and the mesh
// writers. Every write is clipped to the vertex count and to the attribute's size in the
// layout, so a short attribute (a two-component position) never spills into the next vertex.
#include <algorithm>
#include <cstring>

#include "engine/render/vertex_buffer.h"

namespace {

// Element sizes the writers take from their sources.
constexpr std::uint32_t POSITION_BYTES = 3 * sizeof(float);
constexpr std::uint32_t COLOR_BYTES = 4 * sizeof(float);
constexpr std::uint32_t TEXCOORD_BYTES = 2 * sizeof(float);
// Tangents use this size too.
constexpr std::uint32_t NORMAL_BYTES = 3 * sizeof(float);
constexpr std::uint32_t WEIGHT_BYTES = 4 * sizeof(float);
constexpr std::uint32_t INDEX_BYTES = 4 * sizeof(std::int32_t);

// Copies the element into vertex index of the attribute; the caller has checked the index.
void writeElement(const VertexStorage& s, int usage, std::uint32_t index, const void* source,
                  std::uint32_t sourceBytes) {
    // The smaller size wins both ways: 12 source bytes into an 8-byte attribute write x and y
    // only, while 12 into a 16-byte attribute leave its last 4 bytes as they were.
    const std::uint32_t bytes = std::min(sourceBytes, s.attributeSize(usage));
    // The index is widened before the multiplication, so the byte offset is computed in
    // std::size_t and not in 32 bits.
    std::memcpy(s.attribute(usage) + std::size_t{index} * s.stride(usage), source, bytes);
}

// The gate that every writer passes before writeElement. A storage without a base, an attribute
// the storage does not have and a null source all end in a silent no-op, so callers need not ask
// first what the layout contains.
bool writable(const VertexStorage& s, int usage, const void* source) {
    return s.base && s.attribute(usage) && source;
}

// Takes tightly packed elements; source element 0 lands in vertex first, not in vertex 0.
void writeRange(const VertexStorage& s, int usage, const float* source, std::uint32_t n,
                std::uint32_t first, std::uint32_t elementBytes) {
    // The test on first must precede the subtraction below, which is unsigned and would wrap for a
    // first beyond the vertex count.
    if (!writable(s, usage, source) || first >= s.vertexCount)
        return;
    // Clamping the remainder also avoids overflow in first + n. With 10 vertices, first 8 and n 5,
    // end is 8 + min(5, 2) = 10.
    const std::uint32_t end = first + std::min(n, s.vertexCount - first);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source);
    for (std::uint32_t i = first; i < end; ++i)
        writeElement(s, usage, i, bytes + std::size_t{i - first} * elementBytes, elementBytes);
}

// Reads elements sourceStride bytes apart, so the source may be interleaved, and fills from vertex
// 0. A stride of 0 would repeat the first element in every vertex written.
void writeStrided(const VertexStorage& s, int usage, const void* source, std::uint32_t n,
                  std::uint32_t sourceStride, std::uint32_t elementBytes) {
    if (!writable(s, usage, source))
        return;
    const std::uint32_t end = std::min(n, s.vertexCount);
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    for (std::uint32_t i = 0; i < end; ++i)
        writeElement(s, usage, i, bytes + std::size_t{i} * sourceStride, elementBytes);
}

// An index past the last vertex is ignored without any report to the caller.
void writeAt(const VertexStorage& s, int usage, const void* value, std::uint32_t index,
             std::uint32_t elementBytes) {
    if (writable(s, usage, value) && index < s.vertexCount)
        writeElement(s, usage, index, value, elementBytes);
}

} // namespace

// The source holds three floats per vertex, whatever the component count of the attribute in the
// layout.
void VertexStorage::setPositions(const float* xyz, std::uint32_t n, std::uint32_t first) {
    writeRange(*this, USAGE_POSITION, xyz, n, first, POSITION_BYTES);
}

void VertexStorage::setPositionsStrided(const void* source, std::uint32_t n,
                                        std::uint32_t sourceStride) {
    writeStrided(*this, USAGE_POSITION, source, n, sourceStride, POSITION_BYTES);
}

// The floats are copied as raw bytes, never converted, so the attribute has to hold float
// components. A 4-byte attribute would receive just the bits of the first float.
void VertexStorage::setColorAt(const float* rgba, std::uint32_t index) {
    writeAt(*this, USAGE_COLOR, rgba, index, COLOR_BYTES);
}

void VertexStorage::setColorsStrided(const void* source, std::uint32_t n,
                                     std::uint32_t sourceStride) {
    writeStrided(*this, USAGE_COLOR, source, n, sourceStride, COLOR_BYTES);
}

void VertexStorage::setTexCoords(const float* st, std::uint32_t n, std::uint32_t first) {
    writeRange(*this, USAGE_TEXCOORD0, st, n, first, TEXCOORD_BYTES);
}

void VertexStorage::setTexCoordsStrided(const void* source, std::uint32_t n,
                                        std::uint32_t sourceStride) {
    writeStrided(*this, USAGE_TEXCOORD0, source, n, sourceStride, TEXCOORD_BYTES);
}

void VertexStorage::setNormalAt(const float* xyz, std::uint32_t index) {
    writeAt(*this, USAGE_NORMAL, xyz, index, NORMAL_BYTES);
}

void VertexStorage::setNormalsStrided(const void* source, std::uint32_t n,
                                      std::uint32_t sourceStride) {
    writeStrided(*this, USAGE_NORMAL, source, n, sourceStride, NORMAL_BYTES);
}

// Three floats are taken per tangent; if the attribute has a fourth component, it keeps its old
// value and must be set some other way.
void VertexStorage::setTangentsStrided(const void* source, std::uint32_t n,
                                       std::uint32_t sourceStride) {
    writeStrided(*this, USAGE_TANGENT, source, n, sourceStride, NORMAL_BYTES);
}

void VertexStorage::setBoneWeightsAt(const float* weights, std::uint32_t index) {
    writeAt(*this, USAGE_BLEND_WEIGHT, weights, index, WEIGHT_BYTES);
}

void VertexStorage::setBoneWeights2At(const float* weights, std::uint32_t index) {
    writeAt(*this, USAGE_BLEND_WEIGHT2, weights, index, WEIGHT_BYTES);
}

// Indices go in as 32-bit integers without conversion, so the attribute's component type has to
// match for them to read back correctly.
void VertexStorage::setBoneIndicesAt(const std::int32_t* indices, std::uint32_t index) {
    writeAt(*this, USAGE_BLEND_INDEX, indices, index, INDEX_BYTES);
}

void VertexStorage::setBoneIndices2At(const std::int32_t* indices, std::uint32_t index) {
    writeAt(*this, USAGE_BLEND_INDEX2, indices, index, INDEX_BYTES);
}

// Fills vertices from 0 up, attribute by attribute. A null array leaves its attribute untouched,
// which lets a caller update a subset; each array given must hold at least min(n, vertexCount)
// elements.
void VertexStorage::writeFromArrays(std::uint32_t n, const VertexSourceArrays& sources) {
    struct Source {
        int usage;
        const void* array;
        std::uint32_t elementBytes;
    };
    const Source table[] = {
        {USAGE_POSITION, sources.positions, POSITION_BYTES},
        {USAGE_COLOR, sources.colors, COLOR_BYTES},
        {USAGE_COLOR1, sources.colors1, COLOR_BYTES},
        {USAGE_TEXCOORD0, sources.texCoords[0], TEXCOORD_BYTES},
        {USAGE_TEXCOORD1, sources.texCoords[1], TEXCOORD_BYTES},
        {USAGE_TEXCOORD2, sources.texCoords[2], TEXCOORD_BYTES},
        {USAGE_TEXCOORD3, sources.texCoords[3], TEXCOORD_BYTES},
        {USAGE_NORMAL, sources.normals, NORMAL_BYTES},
        {USAGE_TANGENT, sources.tangents, NORMAL_BYTES},
        {USAGE_BLEND_WEIGHT, sources.boneWeights, WEIGHT_BYTES},
        {USAGE_BLEND_WEIGHT2, sources.boneWeights2, WEIGHT_BYTES},
        {USAGE_BLEND_INDEX, sources.boneIndices, INDEX_BYTES},
        {USAGE_BLEND_INDEX2, sources.boneIndices2, INDEX_BYTES},
    };
    // The element size doubles as the source stride because these arrays are tightly packed.
    for (const Source& source : table)
        writeStrided(*this, source.usage, source.array, n, source.elementBytes,
                     source.elementBytes);
}

// The result tells whether all of the other storage's vertices fitted, not whether all attributes
// were copied. With 4 vertices here and 6 there, 4 are copied and the answer is false.
bool VertexStorage::copyFrom(const VertexStorage& other) {
    if (!base || !other.base)
        return false;
    // Copying onto itself would hand memcpy overlapping ranges, which it does not allow.
    if (&other == this)
        return true;
    const std::uint32_t n = std::min(vertexCount, other.vertexCount);
    for (int usage = 1; usage <= VERTEX_USAGE_COUNT; ++usage) {
        // An attribute missing on either side is skipped, and the one here, if present, keeps its
        // contents.
        if (!attribute(usage) || !other.attribute(usage))
            continue;
        // Only sizes are compared, so both layouts should use the same component type for a usage.
        const std::uint32_t bytes = std::min(attributeSize(usage), other.attributeSize(usage));
        for (std::uint32_t i = 0; i < n; ++i)
            std::memcpy(attribute(usage) + std::size_t{i} * stride(usage),
                        other.attribute(usage) + std::size_t{i} * other.stride(usage), bytes);
    }
    return vertexCount >= other.vertexCount;
}
