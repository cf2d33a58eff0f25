// Meshes: one vertex buffer and one 16-bit index buffer with a primitive kind and bounds, plus
// two optional alternating buffer pairs that software skinning writes into frame by frame.
// Loaders fill a mesh through the writers below; every writer silently does nothing when a
// buffer, the storage, the attribute or the range is missing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/render/aabb.h"
#include "engine/render/index_buffer.h"
#include "engine/render/matrix44.h"
#include "engine/render/vertex_buffer.h"

class RMesh : public RObject {
public:
    static constexpr std::int32_t PRIMITIVE_TRIANGLE_LIST = 0;
    static constexpr std::int32_t PRIMITIVE_TRIANGLE_STRIP = 1;
    // The vertex format of the built-in meshes and of the two-count constructor.
    static constexpr std::int32_t DEFAULT_VERTEX_FORMAT = 2;
    static constexpr int QUAD_ONE_SIDED = 0;
    static constexpr int QUAD_TWO_SIDED = 1;

    // Without buffers; allocate follows.
    RMesh() = default;
    // allocate (vertexCount, indexCount, DEFAULT_VERTEX_FORMAT); callers test vertexBuffer().
    RMesh(std::uint32_t vertexCount, std::uint32_t indexCount);
    // Shares the other mesh's main buffers; when it has alternate pairs, this copy gets its own
    // (so two copies are skinned independently).
    RMesh(const RMesh& other);
    RMesh& operator=(const RMesh&) = delete;
    ~RMesh() override;

    // Mesh objects come from the "RMesh" pool while it is active, else from heap 0; null when
    // neither can supply one.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Replaces every buffer with a new pair in the device heap, both unmarked so nothing is
    // uploaded before a writer changes them; bounds empty, primitive kind 0. False (and no
    // buffers) when either buffer or its storage cannot be had.
    bool allocate(std::uint32_t vertexCount, std::uint32_t indexCount, std::int32_t vertexFormat);
    // Drops the main and alternate buffers; current pair index 0.
    void releaseBuffers();
    // Two pairs sized as the main buffers, in the given vertex format (0: the main buffer's),
    // each holding a copy of the main vertices and indices. False, leaving no pairs, without
    // main storage or when any of the four buffers cannot be had.
    bool createAlternateBuffers(std::int32_t vertexFormat = 0);
    // Both pairs count only when pair 0 has both its buffers.
    bool hasAlternateBuffers() const;

    const RRef<RVertexBuffer>& vertexBuffer() const { return m_vertexBuffer; }
    const RRef<RIndexBuffer>& indexBuffer() const { return m_indexBuffer; }
    RRef<RVertexBuffer> alternateVertexBuffer(int pair) const { return m_altVertex[pair & 1]; }
    RRef<RIndexBuffer> alternateIndexBuffer(int pair) const { return m_altIndex[pair & 1]; }
    // The buffers to draw: those of the current pair when the pairs exist, else the main ones.
    RRef<RVertexBuffer> currentVertexBuffer() const;
    RRef<RIndexBuffer> currentIndexBuffer() const;
    int currentPairIndex() const { return m_currentPair; }
    // Skinning flips between 0 and 1 before writing the next frame's vertices.
    void setCurrentPairIndex(int pair) { m_currentPair = pair & 1; }

    std::int32_t primitiveKind() const { return m_primitiveKind; }
    void setPrimitiveKind(std::int32_t kind) { m_primitiveKind = kind; }
    const Aabb& bounds() const { return m_bounds; }
    void setBounds(const Aabb& bounds) { m_bounds = bounds; }

    // Whether the main vertex buffer has a colour attribute.
    bool hasVertexColors() const;
    // 0 without blend weights, 8 with both weight sets, else 4.
    int boneInfluenceCount() const;

    // Writers on the main vertex buffer; each marks it changed when it wrote. Sources are packed
    // arrays (3 floats a position, 2 a texture coordinate); strided sources step by stride bytes
    // and hold 3 floats a position, normal or tangent, 4 a colour, 2 a texture coordinate.
    // first + n must not exceed the vertex count.
    void setPositions(const float* xyz, std::uint32_t n, std::uint32_t first);
    void setTexCoords(const float* st, std::uint32_t n, std::uint32_t first);
    // Vertices 0 .. n-1; n must not exceed the vertex count.
    void setPositionsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setColorsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setTexCoordsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setNormalsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    void setTangentsStrided(const void* source, std::uint32_t n, std::uint32_t sourceStride);
    // Colours vertices first .. first+count-1; count 0 means up to the last vertex.
    void setVertexColors(float red, float green, float blue, float alpha, std::uint32_t first,
                         std::uint32_t count);
    // The fourth colour component of every vertex.
    void setVertexAlpha(float alpha);
    // Zero that attribute of every vertex.
    void clearNormals();
    void clearTangents();
    void clearBoneWeights();
    void clearBoneIndices();
    void clearBoneWeights2();
    void clearBoneIndices2();
    // Copies count indices to position start; the used count becomes start + count and the
    // index buffer is marked changed. Ignored when start + count exceeds the capacity.
    void setIndices(const std::uint16_t* source, std::uint32_t count, std::uint32_t start);

    // A w x h quad in the z = 0 plane centred on (-offsetX, -offsetY), with the texture
    // rectangle (s0, t0) upper left to (s1, t1) lower right, white, and normals when the format
    // has them. Orientation 0 is seen from +z (6 indices); 1 from both sides (12 indices).
    // False, writing nothing, for another orientation or too few vertices or indices.
    bool writeQuad(float width, float height, float offsetX, float offsetY, float s0, float t0,
                   float s1, float t1, int orientation);
    // A w x h x d box centred on the origin: 24 vertices (four a face), 36 indices, white,
    // texture coordinates per face. False, writing nothing, with fewer than 24 vertices or 36
    // indices.
    bool writeBox(float width, float height, float depth);

    // Face normals summed per vertex and normalised (triangle lists; a strip gets zero normals).
    // Only full triangles of the used indices count.
    void computeNormals();
    // Tangents from positions, first texture coordinates and normals, with the handedness
    // folded into their sign, so that normal x tangent points where t grows along the face
    // (triangle lists only; triangles whose texture mapping is degenerate add nothing).
    void computeTangents();
    // The box of the vertices the used indices name. False, bounds unchanged, while either
    // buffer is being rewritten or without positions.
    bool computeBounds();
    // Reorders the triangles by ascending 0.3 y + 0.3 z summed over their corners, stably
    // (triangle lists with positions and at least 6 used indices).
    void sortTrianglesByHeight();

    // Software skinning (mesh_skinning.cpp): the main buffer's vertices, the bind pose, deformed
    // by the bones and written into the current alternate vertex buffer. A vertex's position,
    // and its normal when both buffers have normals, become the sum over its influences of the
    // bone's transform (rows 0-2 of the bone's matrix; its 3x3 part for normals) times the
    // weight. Influences 0-3 come from the first weight and index sets, 4-7 from the second
    // (boneInfluenceCount). An influence adds nothing when its weight is not above 0, when its
    // bone index is not below boneCount (indices come from model files), or when the layout has
    // no index set for it; what is left of a total weight of 1 goes to bone 0. Both buffers
    // carry the uploading mark while it runs; then the marks are cleared and the destination is
    // marked changed. False, writing nothing, without alternate pairs, influences, positions
    // of three floats or bones.
    bool skinIntoCurrentBuffer(const Matrix44* bones, std::uint32_t boneCount);

private:
    // The main vertex storage when both main buffers and the attribute exist, else null.
    VertexStorage* writableStorage(int usage) const;
    void clearAttribute(int usage);
    void releaseAlternateBuffers();

    std::int32_t m_primitiveKind = PRIMITIVE_TRIANGLE_LIST;
    RRef<RVertexBuffer> m_vertexBuffer;
    RRef<RIndexBuffer> m_indexBuffer;
    Aabb m_bounds;
    int m_currentPair = 0;
    RRef<RVertexBuffer> m_altVertex[2];
    RRef<RIndexBuffer> m_altIndex[2];
};

// The built-in quad: 4 vertices and 6 (orientation 0) or 12 (orientation 1) indices in the
// default format, texture rectangle (0, 0)-(1, 1). Null for another orientation or when the
// mesh cannot be made.
RRef<RMesh> createQuadMesh(int orientation, float width, float height, float offsetX,
                           float offsetY);
// The built-in box: 24 vertices, 36 indices, the default format. Null when it cannot be made.
RRef<RMesh> createBoxMesh(float width, float height, float depth);
