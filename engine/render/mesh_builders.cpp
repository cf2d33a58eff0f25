// The built-in quad and box shapes and the meshes made of them.
#include <cstdint>

#include "engine/render/mesh.h"
#include "engine/render/vec4.h"

namespace {

// Corner signs of the box, four vertices a face: back, left, top, bottom, right, front.
constexpr std::int8_t BOX_SIGNS[24][3] = {
    {-1, -1, -1}, {-1, +1, -1}, {+1, +1, -1}, {+1, -1, -1}, // back (z = -d/2)
    {-1, -1, -1}, {-1, +1, -1}, {-1, -1, +1}, {-1, +1, +1}, // left (x = -w/2)
    {-1, +1, +1}, {+1, +1, -1}, {-1, +1, -1}, {+1, +1, +1}, // top (y = +h/2)
    {-1, -1, +1}, {-1, -1, -1}, {+1, -1, -1}, {+1, -1, +1}, // bottom (y = -h/2)
    {+1, -1, -1}, {+1, +1, -1}, {+1, +1, +1}, {+1, -1, +1}, // right (x = +w/2)
    {-1, -1, +1}, {+1, +1, +1}, {-1, +1, +1}, {+1, -1, +1}, // front (z = +d/2)
};

// One s, t pair for each BOX_SIGNS row, in the same order, so a row moved there must move here
// too. The box has 24 vertices, not 8, because a corner shared by three faces needs separate
// coordinates on each.
constexpr float BOX_TEXCOORDS[24 * 2] = {
    0, 0, 0, 1, 1, 1, 1, 0, //
    0, 0, 1, 0, 0, 1, 1, 1, //
    0, 1, 1, 0, 0, 0, 1, 1, //
    0, 0, 0, 1, 1, 1, 1, 0, //
    0, 0, 0, 1, 1, 1, 1, 0, //
    0, 1, 1, 0, 0, 0, 1, 1, //
};

// Six indices a face, in the face order of BOX_SIGNS. Every triangle runs counterclockwise seen
// from outside the box. The left, top and front faces list their corners in a different order,
// hence patterns such as 4, 7, 5.
constexpr std::uint16_t BOX_INDICES[36] = {
    0,  1,  2,  0,  2,  3,  4,  7,  5,  4,  6,  7,  8,  9,  10, 8,  11, 9,
    12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 23, 21,
};

// Seen from +z; the two-sided quad adds the same triangles reversed.
constexpr std::uint16_t QUAD_INDICES[12] = {0, 1, 2, 0, 3, 1, 0, 2, 1, 0, 1, 3};

// The writers call this before touching any data. The && chain tests both references before it
// reads their storage. Room is measured as vertexCount for vertices but as capacity for indices.
bool fits(const RMesh& mesh, std::uint32_t vertices, std::uint32_t indices) {
    const RRef<RVertexBuffer> vb = mesh.vertexBuffer();
    const RRef<RIndexBuffer> ib = mesh.indexBuffer();
    return vb && ib && vb->storage().base && ib->storage().base &&
           vb->storage().vertexCount >= vertices && ib->storage().capacity >= indices;
}

// Reads through the vertex buffer without a null test, so fits must have succeeded first.
bool hasNormals(const RMesh& mesh) {
    return mesh.vertexBuffer()->storage().attribute(USAGE_NORMAL) != nullptr;
}

} // namespace

// Both refusals come before the first write, so a false return leaves the mesh's contents as they
// were.
bool RMesh::writeQuad(float width, float height, float offsetX, float offsetY, float s0, float t0,
                      float s1, float t1, int orientation) {
    if (orientation != QUAD_ONE_SIDED && orientation != QUAD_TWO_SIDED)
        return false;
    const std::uint32_t indexCount = orientation == QUAD_ONE_SIDED ? 6 : 12;
    if (!fits(*this, 4, indexCount))
        return false;
    const float a = width / 2.0f;
    const float b = height / 2.0f;
    // The offsets are subtracted, so they name the point of the quad that lands on the origin,
    // measured from its centre. Width 4 with offsetX 1 gives x from -3 to 1.
    const float positions[12] = {
        -a - offsetX, -b - offsetY, 0.0f, // lower left
        a - offsetX,  b - offsetY,  0.0f, // upper right
        -a - offsetX, b - offsetY,  0.0f, // upper left
        a - offsetX,  -b - offsetY, 0.0f, // lower right
    };
    // Same vertex order as positions. The upper corners take t0 and the lower ones t1, so with
    // 0..1 coordinates t grows downwards.
    const float texCoords[8] = {s0, t1, s1, t0, s0, t0, s1, t1};
    setPositions(positions, 4, 0);
    setVertexColors(WHITE_RGBA[0], WHITE_RGBA[1], WHITE_RGBA[2], WHITE_RGBA[3], 0, 4);
    setTexCoords(texCoords, 4, 0);
    // A one-sided quad takes the first six indices, the two triangles facing +z.
    setIndices(QUAD_INDICES, indexCount, 0);
    if (hasNormals(*this))
        computeNormals();
    return true;
}

bool RMesh::writeBox(float width, float height, float depth) {
    if (!fits(*this, 24, 36))
        return false;
    // Half extents times corner signs centre the box on the origin. A 2 x 4 x 6 box has halves 1,
    // 2, 3, so vertex 2 with signs (+1, +1, -1) lands at (1, 2, -3).
    const float half[3] = {width / 2.0f, height / 2.0f, depth / 2.0f};
    float positions[24 * 3];
    for (int v = 0; v < 24; ++v)
        for (int axis = 0; axis < 3; ++axis)
            positions[v * 3 + axis] = BOX_SIGNS[v][axis] * half[axis];
    setPositions(positions, 24, 0);
    setVertexColors(WHITE_RGBA[0], WHITE_RGBA[1], WHITE_RGBA[2], WHITE_RGBA[3], 0, 24);
    setTexCoords(BOX_TEXCOORDS, 24, 0);
    setIndices(BOX_INDICES, 36, 0);
    if (hasNormals(*this))
        computeNormals();
    return true;
}

RRef<RMesh> createQuadMesh(int orientation, float width, float height, float offsetX,
                           float offsetY) {
    if (orientation != RMesh::QUAD_ONE_SIDED && orientation != RMesh::QUAD_TWO_SIDED)
        return nullptr;
    RRef<RMesh> mesh(new RMesh());
    // These counts must match what writeQuad asks of fits for the same orientation, otherwise the
    // write is refused and the caller gets null.
    if (!mesh || !mesh->allocate(4, orientation == RMesh::QUAD_ONE_SIDED ? 6 : 12,
                                 RMesh::DEFAULT_VERTEX_FORMAT))
        return nullptr;
    if (!mesh->writeQuad(width, height, offsetX, offsetY, 0.0f, 0.0f, 1.0f, 1.0f, orientation))
        return nullptr;
    return mesh;
}

RRef<RMesh> createBoxMesh(float width, float height, float depth) {
    RRef<RMesh> mesh(new RMesh());
    // 24 vertices and 36 indices are exactly what writeBox demands.
    if (!mesh || !mesh->allocate(24, 36, RMesh::DEFAULT_VERTEX_FORMAT))
        return nullptr;
    if (!mesh->writeBox(width, height, depth))
        return nullptr;
    return mesh;
}
