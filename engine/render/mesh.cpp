// Mesh construction, copies, the alternate buffer pairs and the attribute writers.
#include "engine/render/mesh.h"

#include <cstring>

namespace {

// The alternate index buffer takes the main indices; both carry the uploading flag meanwhile.
void copyIndices(RIndexBuffer& target, RIndexBuffer& source) {
    // The source may already be marked as uploading, so its flag is saved and put back at the end
    // instead of just being cleared.
    const bool sourceWasUploading = source.flags() & RIndexBuffer::FLAG_UPLOADING;
    target.setUploading(true);
    source.setUploading(true);
    IndexStorage& to = target.storage();
    const IndexStorage& from = source.storage();
    // The whole capacity is copied, not just the used part, at 2 bytes an index.
    if (from.base && to.capacity >= from.capacity)
        std::memcpy(to.base, from.base, std::size_t{from.capacity} * 2);
    to.usedCount = from.usedCount;
    target.markChanged();
    target.setUploading(false);
    source.setUploading(sourceWasUploading);
}

} // namespace

RMemPool& RMesh::pool() {
    static RMemPool instance;
    return instance;
}

RMesh::RMesh(std::uint32_t vertexCount, std::uint32_t indexCount) {
    allocate(vertexCount, indexCount, DEFAULT_VERTEX_FORMAT);
}

// The main buffers are shared, so a writer called on either mesh changes both. New pairs take the
// main buffer's format, even if the other mesh's pairs were made with a different one. If they
// cannot be made, the copy has none and draws the shared main buffers.
RMesh::RMesh(const RMesh& other)
    : RObject(), m_primitiveKind(other.m_primitiveKind), m_vertexBuffer(other.m_vertexBuffer),
      m_indexBuffer(other.m_indexBuffer), m_bounds(other.m_bounds) {
    if (other.hasAlternateBuffers() && m_vertexBuffer)
        createAlternateBuffers(m_vertexBuffer->storage().format);
}

RMesh::~RMesh() = default;

bool RMesh::allocate(std::uint32_t vertexCount, std::uint32_t indexCount,
                     std::int32_t vertexFormat) {
    // The old buffers go before the new ones are requested, so a failed call leaves no earlier
    // geometry to fall back on.
    releaseBuffers();
    m_primitiveKind = PRIMITIVE_TRIANGLE_LIST;
    RRef<RVertexBuffer> vertices(new RVertexBuffer(vertexCount, vertexFormat));
    RRef<RIndexBuffer> indices(new RIndexBuffer(indexCount));
    // A new mesh uploads nothing until a writer marks it changed.
    if (vertices)
        vertices->clearFlags();
    if (indices)
        indices->clearFlags();
    m_bounds.setEmpty();
    m_currentPair = 0;
    // A buffer object can exist without storage, so both are tested. The members are set only
    // after this, which keeps the mesh from holding one buffer without the other.
    if (!vertices || !indices || !vertices->storage().base || !indices->storage().base)
        return false; // the half-made buffers go with the next release pass
    m_vertexBuffer = std::move(vertices);
    m_indexBuffer = std::move(indices);
    return true;
}

void RMesh::releaseBuffers() {
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
    releaseAlternateBuffers();
    m_currentPair = 0;
}

void RMesh::releaseAlternateBuffers() {
    for (int pair = 0; pair < 2; ++pair) {
        m_altVertex[pair].reset();
        m_altIndex[pair].reset();
    }
}

bool RMesh::createAlternateBuffers(std::int32_t vertexFormat) {
    if (!m_vertexBuffer || !m_indexBuffer || !m_vertexBuffer->storage().base)
        return false;
    // This reference stays valid through the release below, which drops only the alternate
    // buffers.
    const VertexStorage& main = m_vertexBuffer->storage();
    const std::int32_t format = vertexFormat != 0 ? vertexFormat : main.format;
    // Existing pairs are dropped before the new ones are tried, so a failure loses them as well.
    releaseAlternateBuffers();
    bool complete = true;
    for (int pair = 0; pair < 2; ++pair) {
        m_altVertex[pair] = new RVertexBuffer(main.vertexCount, format);
        // Sizing by capacity instead of the used count lets copyIndices pass its capacity test.
        m_altIndex[pair] = new RIndexBuffer(m_indexBuffer->storage().capacity);
        if (m_altVertex[pair])
            m_altVertex[pair]->clearFlags();
        if (m_altIndex[pair])
            m_altIndex[pair]->clearFlags();
        // Once false, this stays false for the remaining pair, and one missing buffer out of four
        // discards them all.
        complete = complete && m_altVertex[pair] && m_altVertex[pair]->storage().base &&
                   m_altIndex[pair] && m_altIndex[pair]->storage().base;
    }
    if (!complete) {
        releaseAlternateBuffers();
        return false;
    }
    // Copying waits until all four buffers are known to have storage. copyIndices marks its target
    // changed, while the vertex copy here is left unmarked.
    for (int pair = 0; pair < 2; ++pair) {
        // The copied vertices reach GL with the next write that marks them.
        m_altVertex[pair]->storage().copyFrom(main);
        copyIndices(*m_altIndex[pair], *m_indexBuffer);
    }
    return true;
}

bool RMesh::hasAlternateBuffers() const {
    // Testing pair 0 is enough, because createAlternateBuffers leaves either both pairs complete
    // or none.
    return m_altVertex[0] && m_altIndex[0];
}

RRef<RVertexBuffer> RMesh::currentVertexBuffer() const {
    // The index is always 0 or 1, since setCurrentPairIndex masks it and the release methods use
    // 0.
    return hasAlternateBuffers() ? m_altVertex[m_currentPair] : m_vertexBuffer;
}

RRef<RIndexBuffer> RMesh::currentIndexBuffer() const {
    return hasAlternateBuffers() ? m_altIndex[m_currentPair] : m_indexBuffer;
}

bool RMesh::hasVertexColors() const {
    return m_vertexBuffer && m_vertexBuffer->storage().attribute(USAGE_COLOR);
}

int RMesh::boneInfluenceCount() const {
    // A second weight set without the first still counts as 0 influences.
    if (!m_vertexBuffer || !m_vertexBuffer->storage().attribute(USAGE_BLEND_WEIGHT))
        return 0;
    return m_vertexBuffer->storage().attribute(USAGE_BLEND_WEIGHT2) ? 8 : 4;
}

// The writers go through this and so reach only the main buffer. Pairs that already exist keep
// their old vertices, and they are what currentVertexBuffer returns. The index buffer is required
// even though only vertices are written.
VertexStorage* RMesh::writableStorage(int usage) const {
    if (!m_vertexBuffer || !m_indexBuffer)
        return nullptr;
    VertexStorage& s = m_vertexBuffer->storage();
    return s.base && s.attribute(usage) ? &s : nullptr;
}

void RMesh::setPositions(const float* xyz, std::uint32_t n, std::uint32_t first) {
    VertexStorage* s = writableStorage(USAGE_POSITION);
    // The sum is made in 64 bits because first = 4294967295 with n = 2 would wrap to 1 in 32 bits
    // and pass.
    if (!s || !xyz || n == 0 || std::uint64_t{first} + n > s->vertexCount)
        return;
    s->setPositions(xyz, n, first);
    // The mark comes after the write and only on this path, so a refused call causes no upload.
    m_vertexBuffer->markChanged();
}

void RMesh::setTexCoords(const float* st, std::uint32_t n, std::uint32_t first) {
    VertexStorage* s = writableStorage(USAGE_TEXCOORD0);
    if (!s || !st || n == 0 || std::uint64_t{first} + n > s->vertexCount)
        return;
    s->setTexCoords(st, n, first);
    m_vertexBuffer->markChanged();
}

void RMesh::setPositionsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride) {
    VertexStorage* s = writableStorage(USAGE_POSITION);
    // Strided writers start at vertex 0, so comparing n alone covers the range.
    if (!s || !source || n == 0 || n > s->vertexCount)
        return;
    s->setPositionsStrided(source, n, sourceStride);
    m_vertexBuffer->markChanged();
}

void RMesh::setColorsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride) {
    VertexStorage* s = writableStorage(USAGE_COLOR);
    if (!s || !source || n == 0 || n > s->vertexCount)
        return;
    s->setColorsStrided(source, n, sourceStride);
    m_vertexBuffer->markChanged();
}

void RMesh::setTexCoordsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride) {
    VertexStorage* s = writableStorage(USAGE_TEXCOORD0);
    if (!s || !source || n == 0 || n > s->vertexCount)
        return;
    s->setTexCoordsStrided(source, n, sourceStride);
    m_vertexBuffer->markChanged();
}

void RMesh::setNormalsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride) {
    VertexStorage* s = writableStorage(USAGE_NORMAL);
    if (!s || !source || n == 0 || n > s->vertexCount)
        return;
    s->setNormalsStrided(source, n, sourceStride);
    m_vertexBuffer->markChanged();
}

void RMesh::setTangentsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride) {
    VertexStorage* s = writableStorage(USAGE_TANGENT);
    if (!s || !source || n == 0 || n > s->vertexCount)
        return;
    s->setTangentsStrided(source, n, sourceStride);
    m_vertexBuffer->markChanged();
}

void RMesh::setVertexColors(float red, float green, float blue, float alpha, std::uint32_t first,
                            std::uint32_t count) {
    VertexStorage* s = writableStorage(USAGE_COLOR);
    // This must come before the subtraction below, which would wrap to a huge count if first were
    // past the end.
    if (!s || first > s->vertexCount)
        return;
    // With 24 vertices, first 20 and count 0 colour vertices 20 to 23. With first 24 the remainder
    // is 0 and the next test returns without marking the buffer.
    if (count == 0)
        count = s->vertexCount - first;
    if (count == 0 || std::uint64_t{first} + count > s->vertexCount)
        return;
    const float rgba[4] = {red, green, blue, alpha};
    for (std::uint32_t i = first; i < first + count; ++i)
        s->setColorAt(rgba, i);
    m_vertexBuffer->markChanged();
}

void RMesh::setVertexAlpha(float alpha) {
    VertexStorage* s = writableStorage(USAGE_COLOR);
    constexpr std::uint32_t ALPHA_OFFSET = 3 * sizeof(float);
    // Alpha sits 12 bytes into the colour, so a colour attribute shorter than 16 bytes is left
    // alone.
    if (!s || s->attributeSize(USAGE_COLOR) < ALPHA_OFFSET + sizeof(float))
        return;
    for (std::uint32_t i = 0; i < s->vertexCount; ++i)
        std::memcpy(s->attribute(USAGE_COLOR) + std::size_t{i} * s->stride(USAGE_COLOR) +
                        ALPHA_OFFSET,
                    &alpha, sizeof alpha);
    m_vertexBuffer->markChanged();
}

void RMesh::clearAttribute(int usage) {
    VertexStorage* s = writableStorage(usage);
    if (!s)
        return;
    // Only the attribute's own bytes are zeroed in each stride, so other data lying between two
    // vertices' values is kept.
    for (std::uint32_t i = 0; i < s->vertexCount; ++i)
        std::memset(s->attribute(usage) + std::size_t{i} * s->stride(usage), 0,
                    s->attributeSize(usage));
    m_vertexBuffer->markChanged();
}

void RMesh::clearNormals() {
    clearAttribute(USAGE_NORMAL);
}

void RMesh::clearTangents() {
    clearAttribute(USAGE_TANGENT);
}

void RMesh::clearBoneWeights() {
    // The attribute stays in the layout with zero values, so boneInfluenceCount still reports 4 or
    // 8.
    clearAttribute(USAGE_BLEND_WEIGHT);
}

void RMesh::clearBoneIndices() {
    clearAttribute(USAGE_BLEND_INDEX);
}

void RMesh::clearBoneWeights2() {
    clearAttribute(USAGE_BLEND_WEIGHT2);
}

void RMesh::clearBoneIndices2() {
    clearAttribute(USAGE_BLEND_INDEX2);
}

void RMesh::setIndices(const std::uint16_t* source, std::uint32_t count, std::uint32_t start) {
    if (!m_vertexBuffer || !m_indexBuffer || !m_vertexBuffer->storage().base)
        return;
    IndexStorage& s = m_indexBuffer->storage();
    // A null source is accepted with count 0, which turns the call into a way to set the used
    // count to start.
    if (!s.base || (count > 0 && !source) || std::uint64_t{start} + count > s.capacity)
        return;
    // The guard also keeps a null source away from memcpy, which does not allow one even for zero
    // bytes.
    if (count > 0)
        std::memcpy(s.base + start, source, std::size_t{count} * 2);
    // The used count is replaced, not raised to a maximum, so index runs must be written in
    // ascending order. Six indices at 6 and then six at 0 leave a used count of 6, which drops the
    // first run.
    s.usedCount = start + count;
    m_indexBuffer->markChanged();
}
