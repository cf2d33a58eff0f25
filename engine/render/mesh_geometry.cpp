// What meshes derive from their vertices: normals, tangents, bounds and the height order of
// triangles. Indices come from files, so a triangle naming a vertex beyond the vertex count is
// skipped rather than read or written out of range.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/vec3_ops.h"

namespace {

// Up to three floats of an attribute (fewer when the layout's attribute is shorter).
Vec3 readVec3(const VertexStorage& s, int usage, std::uint32_t index) {
    // The zeros fill in what a short attribute lacks, so a two-float position reads as (x, y, 0).
    // Neither the attribute's presence nor the index is checked here; callers do that first.
    // Copying bytes avoids assuming float alignment.
    float v[3] = {};
    std::memcpy(v, s.attribute(usage) + std::size_t{index} * s.stride(usage),
                std::min<std::size_t>(sizeof v, s.attributeSize(usage)));
    return Vec3{v[0], v[1], v[2]};
}

// The copy stops at the attribute's own size, so a shorter attribute does not spill into its
// neighbour in an interleaved vertex.
void writeVec3(const VertexStorage& s, int usage, std::uint32_t index, const Vec3& value) {
    const float v[3] = {value.x, value.y, value.z};
    std::memcpy(s.attribute(usage) + std::size_t{index} * s.stride(usage), v,
                std::min<std::size_t>(sizeof v, s.attributeSize(usage)));
}

struct Vec2 {
    float s = 0.0f;
    float t = 0.0f;
};

// A longer attribute has its further floats ignored, and a single float leaves t at 0.
Vec2 readVec2(const VertexStorage& s, int usage, std::uint32_t index) {
    float v[2] = {};
    std::memcpy(v, s.attribute(usage) + std::size_t{index} * s.stride(usage),
                std::min<std::size_t>(sizeof v, s.attributeSize(usage)));
    return Vec2{v[0], v[1]};
}

// Steps by the stride but clears only the attribute's size, which leaves other attributes
// interleaved with it intact.
void zeroAttribute(const VertexStorage& s, int usage) {
    for (std::uint32_t i = 0; i < s.vertexCount; ++i)
        std::memset(s.attribute(usage) + std::size_t{i} * s.stride(usage), 0,
                    s.attributeSize(usage));
}

// The used indices, never more than the storage holds.
std::uint32_t usedIndices(const IndexStorage& s) {
    return s.base ? std::min(s.usedCount, s.capacity) : 0;
}

// Tests each component, not the length. computeNormals uses it to tell a vertex with no meaningful
// sum yet from one to add to.
bool nearlyZero(const Vec3& v) {
    constexpr float EPSILON = 1e-5f;
    return std::fabs(v.x) < EPSILON && std::fabs(v.y) < EPSILON && std::fabs(v.z) < EPSILON;
}

} // namespace

// Replaces existing normals: each triangle's cross product is summed at its three corners and the
// sums are normalised at the end. The products are not normalised first, so larger triangles weigh
// more. For primitives other than triangle lists the normals end up zero, and the buffer is still
// marked changed.
void RMesh::computeNormals() {
    VertexStorage* s = writableStorage(USAGE_NORMAL);
    if (!s || !s->attribute(USAGE_POSITION))
        return;
    zeroAttribute(*s, USAGE_NORMAL);
    if (m_primitiveKind == PRIMITIVE_TRIANGLE_LIST) {
        const IndexStorage& indices = m_indexBuffer->storage();
        const std::uint32_t used = usedIndices(indices);
        const std::uint32_t count = s->vertexCount;
        // A trailing partial triangle is left out: with 8 used indices, k takes 0 and 3, and
        // indices 6 and 7 are not read as a triangle.
        for (std::uint32_t k = 0; k + 3 <= used; k += 3) {
            const std::uint16_t* tri = indices.base + k;
            if (tri[0] >= count || tri[1] >= count || tri[2] >= count)
                continue;
            const Vec3 p0 = readVec3(*s, USAGE_POSITION, tri[0]);
            // The corner order sets the direction: (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and
            // swapping the last two gives (0,0,-1).
            const Vec3 n = vec3Cross(vec3Sub(readVec3(*s, USAGE_POSITION, tri[1]), p0),
                                     vec3Sub(readVec3(*s, USAGE_POSITION, tri[2]), p0));
            for (int corner = 0; corner < 3; ++corner) {
                const Vec3 current = readVec3(*s, USAGE_NORMAL, tri[corner]);
                writeVec3(*s, USAGE_NORMAL, tri[corner],
                          nearlyZero(current) ? n : vec3Add(current, n));
            }
        }
        // Walking the indices normalises a shared vertex several times, which changes a unit
        // vector by no more than rounding. Vertices that no index names keep their zero normal.
        for (std::uint32_t k = 0; k < used; ++k)
            if (indices.base[k] < count)
                writeVec3(*s, USAGE_NORMAL, indices.base[k],
                          vec3Normalised(readVec3(*s, USAGE_NORMAL, indices.base[k])));
    }
    m_vertexBuffer->markChanged();
}

// Reads the stored normals, so they must be up to date before this runs. It sums per vertex the
// directions in which s and t grow, makes the s direction perpendicular to the normal, and folds
// handedness into the tangent's sign.
void RMesh::computeTangents() {
    VertexStorage* s = writableStorage(USAGE_TANGENT);
    if (!s || !s->attribute(USAGE_POSITION) || !s->attribute(USAGE_TEXCOORD0) ||
        !s->attribute(USAGE_NORMAL))
        return;
    zeroAttribute(*s, USAGE_TANGENT);
    // Other primitive kinds keep the zeroed tangents, which still have to be marked as changed.
    if (m_primitiveKind != PRIMITIVE_TRIANGLE_LIST) {
        m_vertexBuffer->markChanged();
        return;
    }
    const std::uint32_t count = s->vertexCount;
    std::vector<Vec3> sSums(count);
    std::vector<Vec3> tSums(count);
    const IndexStorage& indices = m_indexBuffer->storage();
    const std::uint32_t used = usedIndices(indices);
    for (std::uint32_t k = 0; k + 3 <= used; k += 3) {
        const std::uint16_t* tri = indices.base + k;
        if (tri[0] >= count || tri[1] >= count || tri[2] >= count)
            continue;
        const Vec3 p0 = readVec3(*s, USAGE_POSITION, tri[0]);
        const Vec3 e1 = vec3Sub(readVec3(*s, USAGE_POSITION, tri[1]), p0);
        const Vec3 e2 = vec3Sub(readVec3(*s, USAGE_POSITION, tri[2]), p0);
        const Vec2 w0 = readVec2(*s, USAGE_TEXCOORD0, tri[0]);
        const Vec2 w1 = readVec2(*s, USAGE_TEXCOORD0, tri[1]);
        const Vec2 w2 = readVec2(*s, USAGE_TEXCOORD0, tri[2]);
        const float ds1 = w1.s - w0.s;
        const float ds2 = w2.s - w0.s;
        const float dt1 = w1.t - w0.t;
        const float dt2 = w2.t - w0.t;
        const float r = ds1 * dt2 - ds2 * dt1;
        // Only a degenerate mapping adds nothing. A negative r is the ordinary case for a
        // picture whose t runs down a face whose y runs up (every quad writeQuad makes), and a
        // mirrored one; dividing by it keeps sdir and tdir pointing where s and t grow.
        const float f = std::fabs(r) < 1e-5f ? 0.0f : 1.0f / r;
        // With texture corners (0,1), (1,1), (0,0), the differences are ds1 1, ds2 0, dt1 0, dt2
        // -1, so r and f are -1. sdir comes out as e1 and tdir as -e2, the directions in which s
        // and t grow.
        const Vec3 sdir = vec3Scale(vec3Sub(vec3Scale(e1, dt2), vec3Scale(e2, dt1)), f);
        const Vec3 tdir = vec3Scale(vec3Sub(vec3Scale(e2, ds1), vec3Scale(e1, ds2)), f);
        for (int corner = 0; corner < 3; ++corner) {
            sSums[tri[corner]] = vec3Add(sSums[tri[corner]], sdir);
            tSums[tri[corner]] = vec3Add(tSums[tri[corner]], tdir);
        }
    }
    for (std::uint32_t v = 0; v < count; ++v) {
        const Vec3 n = readVec3(*s, USAGE_NORMAL, v);
        // Subtracting the part along the normal leaves a vector in the surface plane, provided the
        // normal has unit length: normal (0,0,1) and sum (2,0,1) leave (2,0,0), normalised to
        // (1,0,0).
        const Vec3 t = vec3Normalised(vec3Sub(sSums[v], vec3Scale(n, vec3Dot(n, sSums[v]))));
        // A negative product means s, t and the normal form a mirrored frame, and the tangent is
        // then negated. Zero counts as not mirrored.
        const float handedness = vec3Dot(vec3Cross(n, sSums[v]), tSums[v]) < 0.0f ? -1.0f : 1.0f;
        writeVec3(*s, USAGE_TANGENT, v, vec3Scale(t, handedness));
    }
    m_vertexBuffer->markChanged();
}

// Covers only vertices that a used index names. Each false return comes before the bounds are
// reset, so a refusal keeps the old ones, while true with no usable index leaves them empty.
bool RMesh::computeBounds() {
    if (!m_vertexBuffer || !m_indexBuffer)
        return false;
    // The flags are combined so that an upload in progress on either buffer is enough to refuse.
    if ((m_vertexBuffer->flags() | m_indexBuffer->flags()) & RVertexBuffer::FLAG_UPLOADING)
        return false;
    const VertexStorage& s = m_vertexBuffer->storage();
    if (!s.base || !s.attribute(USAGE_POSITION))
        return false;
    m_bounds.setEmpty();
    const IndexStorage& indices = m_indexBuffer->storage();
    const std::uint32_t used = usedIndices(indices);
    for (std::uint32_t k = 0; k < used; ++k)
        if (indices.base[k] < s.vertexCount)
            m_bounds.extend(readVec3(s, USAGE_POSITION, indices.base[k]));
    return true;
}

// Reorders the triangles within the index buffer by ascending key and leaves the vertices alone.
// Afterwards a given first and count may cover different triangles than before.
void RMesh::sortTrianglesByHeight() {
    const VertexStorage* s = writableStorage(USAGE_POSITION);
    if (!s || m_primitiveKind != PRIMITIVE_TRIANGLE_LIST)
        return;
    IndexStorage& indices = m_indexBuffer->storage();
    const std::uint32_t used = usedIndices(indices);
    // Fewer than six indices hold at most one whole triangle, so there is no order to change.
    if (used < 6)
        return;
    struct Triangle {
        float key;
        std::array<std::uint16_t, 3> corners;
    };
    m_indexBuffer->setUploading(true);
    // The division drops a partial triangle: with 8 used indices two are sorted, and indices 6 and
    // 7 stay where they are.
    std::vector<Triangle> triangles(used / 3);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        Triangle& tri = triangles[t];
        tri.key = 0.0f;
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint16_t v = indices.base[t * 3 + corner];
            tri.corners[corner] = v;
            if (v < s->vertexCount) {
                const Vec3 p = readVec3(*s, USAGE_POSITION, v);
                // The key sums over the corners: y values 1, 2, 3 with z 0 give 1.8. A corner
                // beyond the vertex count adds nothing, but its index is kept and written back.
                tri.key += 0.3f * p.y + 0.3f * p.z;
            }
        }
    }
    // Stability keeps triangles with equal keys in their previous order, so sorting an already
    // sorted mesh again does not shuffle them.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const Triangle& a, const Triangle& b) { return a.key < b.key; });
    for (std::size_t t = 0; t < triangles.size(); ++t)
        std::copy(triangles[t].corners.begin(), triangles[t].corners.end(), indices.base + t * 3);
    m_indexBuffer->markChanged();
    m_indexBuffer->setUploading(false);
}
