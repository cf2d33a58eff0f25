// Particle emitters: the per-frame vertex writing (matrices, the far-to-near sort, morph
// targets, tiles, bounds) and the one indexed draw of all live particles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/numeric.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_system.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/shader.h"
#include "engine/scene/particle_emitter_node.h"

namespace {

// One shape vertex: position, colour, texture coordinates.
struct ShapeVertex {
    // Elements 0..2 are the position, 3..6 the colour and 7..8 the texture coordinates. The flat
    // layout lets the morph blend all of them in one loop.
    float v[9];
};

// Reads vertex j of a vertex storage as nine floats; missing attributes read as zero position,
// white and (0, 0).
struct ShapeReader {
    // Keeps raw pointers into the storage, so a reader is valid only as long as that storage stays
    // in place.
    explicit ShapeReader(const VertexStorage& s)
        : position(s.attribute(USAGE_POSITION)), color(s.attribute(USAGE_COLOR)),
          uv(s.attribute(USAGE_TEXCOORD0)), positionStride(s.stride(USAGE_POSITION)),
          colorStride(s.stride(USAGE_COLOR)), uvStride(s.stride(USAGE_TEXCOORD0)),
          count(s.vertexCount) {}

    // The caller keeps j below count; there is no check here. Strides are in bytes, and memcpy
    // asks no float alignment of the vertex data.
    ShapeVertex read(std::uint32_t j) const {
        ShapeVertex out{{0, 0, 0, 1, 1, 1, 1, 0, 0}};
        if (position)
            std::memcpy(out.v, position + j * positionStride, 3 * sizeof(float));
        if (color)
            std::memcpy(out.v + 3, color + j * colorStride, 4 * sizeof(float));
        if (uv)
            std::memcpy(out.v + 7, uv + j * uvStride, 2 * sizeof(float));
        return out;
    }

    const std::uint8_t* position;
    const std::uint8_t* color;
    const std::uint8_t* uv;
    std::uint32_t positionStride, colorStride, uvStride;
    std::uint32_t count;
};

void putFloats(std::uint8_t* destination, const float* values, int n) {
    std::memcpy(destination, values, n * sizeof(float));
}

} // namespace

// The rebuild hangs on this call because it brings the eye position, which the depth sort and the
// billboard angles need. draw() later submits what was written here.
void RParticleEmitterNode::computeSortKey(RCameraNode* camera, const Vec3& eye, float range,
                                          float inverseRange, int mode) {
    RNode::computeSortKey(camera, eye, range, inverseRange, mode);
    rebuildVertices(eye);
}

// Orders m_liveList itself, so the vertex and index data that follow are written farthest particle
// first. The simulation step then walks the list in this order too.
void RParticleEmitterNode::sortFarToNear(const Vec3& eye) {
    const std::uint32_t n = m_liveCount;
    if (n == 0)
        return;
    SortEntry* a = m_sortEntries;
    // The sort storage holds two runs of m_capacity entries: the first takes the keys, the second
    // is the scratch side of each radix pass.
    SortEntry* b = m_sortEntries + m_capacity;
    for (std::uint32_t i = 0; i < n; ++i) {
        Particle* p = m_liveList[i];
        const float dx = p->position.x - eye.x;
        const float dy = p->position.y - eye.y;
        const float dz = p->position.z - eye.z;
        p->cameraDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Distances are not negative, so their bits order as the values do; inverted, the
        // ascending radix sort below puts the farthest first. A NaN sorts as farthest.
        std::uint32_t bits;
        // Distance 1 has the bits 3F800000 and distance 2 has 40000000; inverted they are C07FFFFF
        // and BFFFFFFF, so the particle at 2 gets the smaller key and comes first.
        std::memcpy(&bits, &p->cameraDistance, sizeof bits);
        a[i] = SortEntry{~bits, p};
    }
    // A stable least-significant-digit radix sort in three passes of 11 bits, into the
    // storage made at setup: equal distances keep their order, and nothing is allocated per
    // frame.
    constexpr int DIGIT_BITS = 11;
    constexpr std::uint32_t BUCKETS = 1u << DIGIT_BITS;
    // All three histograms come from one walk over the keys, since reordering entries does not
    // change how often a digit occurs. The passes cover bits 0..10, 11..21 and the remaining
    // 22..31.
    std::uint32_t counts[3][BUCKETS] = {};
    for (std::uint32_t i = 0; i < n; ++i)
        for (int pass = 0; pass < 3; ++pass)
            ++counts[pass][(a[i].key >> (pass * DIGIT_BITS)) & (BUCKETS - 1)];
    for (int pass = 0; pass < 3; ++pass) {
        // A digit that every key shares moves nothing.
        const std::uint32_t first = (a[0].key >> (pass * DIGIT_BITS)) & (BUCKETS - 1);
        if (counts[pass][first] == n)
            continue;
        // Turns the counts into the first output slot of each digit: counts 2, 0, 3 become offsets
        // 0, 2, 2.
        std::uint32_t offset = 0;
        for (std::uint32_t d = 0; d < BUCKETS; ++d) {
            const std::uint32_t c = counts[pass][d];
            counts[pass][d] = offset;
            offset += c;
        }
        // Walking forwards and filling each bucket upwards keeps the order of the earlier passes
        // among equal digits; the later passes depend on that.
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t d = (a[i].key >> (pass * DIGIT_BITS)) & (BUCKETS - 1);
            b[counts[pass][d]++] = a[i];
        }
        // The output becomes the next pass's input. A skipped pass does not swap, so the sorted
        // run may end in either half, and a points to it.
        std::swap(a, b);
    }
    for (std::uint32_t i = 0; i < n; ++i)
        m_liveList[i] = a[i].particle;
}

// The output streams and the shape, looked up once per rebuild. Quads keep their four corners
// here; other shapes are read from their mesh for each particle.
struct RParticleEmitterNode::WriteTarget {
    static constexpr std::uint32_t CACHED_VERTICES = 16;

    std::uint8_t* position;
    std::uint8_t* color;
    std::uint8_t* uv;
    std::uint32_t positionStride, colorStride, uvStride;
    std::uint16_t* indices;
    const std::uint16_t* shapeIndices;
    std::uint32_t indexCount;
    std::uint32_t vertexCount;
    // Set for the two plane kinds, whose first four vertices take their texture coordinates from
    // the particle's tile.
    bool quad;
    ShapeReader base;
    ShapeVertex cached[CACHED_VERTICES];
};

// Sorts the live particles, then writes one transformed copy of the shape for each into the
// current buffer pair and gathers the bounds on the way.
void RParticleEmitterNode::rebuildVertices(const Vec3& eye) {
    if (!m_setUp) {
        Aabb empty;
        setBounds(empty.minimum, empty.maximum);
        return;
    }
    sortFarToNear(eye);

    RVertexBuffer& vb = *m_vertexBuffers[m_currentBuffer];
    RIndexBuffer& ib = *m_indexBuffers[m_currentBuffer];
    const RMesh& shape = *m_shapeMesh[0];
    const VertexStorage& out = vb.storage();
    // The initialisers are positional, so their order must follow the member order of WriteTarget.
    WriteTarget target{out.attribute(USAGE_POSITION),
                       out.attribute(USAGE_COLOR),
                       out.attribute(USAGE_TEXCOORD0),
                       out.stride(USAGE_POSITION),
                       out.stride(USAGE_COLOR),
                       out.stride(USAGE_TEXCOORD0),
                       ib.storage().base,
                       shape.indexBuffer()->storage().base,
                       shape.indexBuffer()->storage().usedCount,
                       shape.vertexBuffer()->storage().vertexCount,
                       m_shapeKind == SHAPE_PLANE || m_shapeKind == SHAPE_PLANE_FRONT_BACK,
                       ShapeReader(shape.vertexBuffer()->storage()),
                       {}};
    // The cache takes the first 16 vertices of whatever shape is set; writeParticle reads later
    // ones from the mesh.
    const std::uint32_t cached = std::min(target.vertexCount, WriteTarget::CACHED_VERTICES);
    for (std::uint32_t j = 0; j < cached; ++j)
        target.cached[j] = target.base.read(j);

    vb.setUploading(true);
    ib.setUploading(true);
    // The bounds start inside out, so the first vertex written replaces both corners. With no live
    // particles they stay that way.
    Vec3 lo{AABB_EMPTY_BOUND, AABB_EMPTY_BOUND, AABB_EMPTY_BOUND};
    Vec3 hi{-AABB_EMPTY_BOUND, -AABB_EMPTY_BOUND, -AABB_EMPTY_BOUND};
    if (target.position) {
        for (std::uint32_t i = 0; i < m_liveCount; ++i)
            writeParticle(i, *m_liveList[i], eye, target, lo, hi);
    }
    // draw() takes its index count from here, so dead particles drop out without clearing their
    // old data: 10 live particles of a 6-index shape give 60.
    ib.storage().usedCount = m_liveCount * target.indexCount;
    vb.setUploading(false);
    ib.setUploading(false);
    vb.markChanged();
    ib.markChanged();
    m_vertexDataChanged = false;
    setBounds(lo, hi);
}

// Writes particle i as copy i of the shape: rotation and scale are built once, then each vertex is
// morphed if needed, shifted by the pivot, transformed to world space and tinted. lo and hi grow
// with every vertex.
void RParticleEmitterNode::writeParticle(std::uint32_t i, const Particle& p, const Vec3& eye,
                                         const WriteTarget& t, Vec3& lo, Vec3& hi) const {
    Matrix34 matrix;
    if (billboard) {
        Vec3 angles = directionToAngles(
            Vec3{eye.x - p.position.x, eye.y - p.position.y, eye.z - p.position.z});
        // Only the spin about the facing axis comes from the particle; its x and y rotations have
        // no effect on a billboard.
        angles.z = p.rotation.z + p.lifeRotation.z;
        matrix.setNodeRotation(angles);
    } else {
        matrix.setNodeRotation(p.rotation);
        // Ry Rx Rz of the life angles; the identity (and so nothing to multiply) when all are 0.
        if (p.lifeRotation.x != 0.0f || p.lifeRotation.y != 0.0f || p.lifeRotation.z != 0.0f) {
            Matrix34 life;
            life.setNodeRotation(p.lifeRotation);
            matrix.multiply3x3Right(life);
        }
    }
    const float kx = p.scale.x * p.lifeScale.x;
    const float ky = p.scale.y * p.lifeScale.y;
    const float kz = p.scale.z * p.lifeScale.z;
    const float* m = matrix.m;
    // Scaling the columns of the rotation applies the scale in the shape's own axes, before the
    // turn.
    const float m00 = m[0] * kx, m01 = m[1] * ky, m02 = m[2] * kz;
    const float m10 = m[4] * kx, m11 = m[5] * ky, m12 = m[6] * kz;
    const float m20 = m[8] * kx, m21 = m[9] * ky, m22 = m[10] * kz;

    const float c[4] = {p.color.x * p.lifeColor.x, p.color.y * p.lifeColor.y,
                        p.color.z * p.lifeColor.z, p.color.w * p.lifeColor.w};
    // The pivot shifts the shape before scale and rotation, so the particle turns about the
    // shifted point and the offset grows with its scale. Without a texture it is ignored.
    const Vec3 pivot =
        pivotEnabled && m_texture ? Vec3{pivotOffset.x, -pivotOffset.y, 0.0f} : Vec3{};

    const RMesh* meshA = nullptr;
    const RMesh* meshB = nullptr;
    float weight = 0.0f;
    if (m_shapeMesh[1]) {
        if (!m_shapeMesh[2]) {
            meshA = m_shapeMesh[0].get();
            meshB = m_shapeMesh[1].get();
            weight = p.morphWeight;
        } else {
            // Three shapes split the weight in two halves. A weight of 0.25 doubles to 0.5,
            // halfway from shape 0 to shape 1; 0.75 doubles to 1.5, halfway from shape 1 to shape
            // 2.
            const float doubled = p.morphWeight * 2.0f;
            if (doubled > 1.0f) {
                meshA = m_shapeMesh[1].get();
                meshB = m_shapeMesh[2].get();
                weight = doubled - 1.0f;
            } else {
                meshA = m_shapeMesh[0].get();
                meshB = m_shapeMesh[1].get();
                weight = doubled;
            }
        }
    }
    // The morph curve may give values outside 0..1, which would push the blend past its two
    // shapes.
    weight = std::clamp(weight, 0.0f, 1.0f);
    const ShapeReader morphA = meshA ? ShapeReader(meshA->vertexBuffer()->storage()) : t.base;
    const ShapeReader morphB = meshB ? ShapeReader(meshB->vertexBuffer()->storage()) : t.base;

    const float u0 = p.tileRect.x, v0 = p.tileRect.y, du = p.tileRect.z, dv = p.tileRect.w;
    // Listed in the corner order of the quad's vertices. For the rectangle (1/3, 0, 1/3, 1/3),
    // vertex 0 gets (1/3, 1/3) and vertex 1 gets (2/3, 0).
    const float tileUv[4][2] = {{u0, v0 + dv}, {u0 + du, v0}, {u0, v0}, {u0 + du, v0 + dv}};
    const std::uint32_t v = t.vertexCount;
    for (std::uint32_t j = 0; j < v; ++j) {
        ShapeVertex s;
        // The base shape sets the vertex count. A vertex that either morph shape lacks keeps its
        // base form instead of reading past that mesh.
        if (meshB && j < morphB.count && j < morphA.count) {
            const ShapeVertex a = morphA.read(j);
            const ShapeVertex b = morphB.read(j);
            for (int k = 0; k < 9; ++k)
                s.v[k] = (1.0f - weight) * a.v[k] + weight * b.v[k];
        } else if (j < WriteTarget::CACHED_VERTICES) {
            s = t.cached[j];
        } else {
            s = t.base.read(j);
        }
        const float sx = s.v[0] + pivot.x, sy = s.v[1] + pivot.y, sz = s.v[2] + pivot.z;
        const float xyz[3] = {m00 * sx + m01 * sy + m02 * sz + p.position.x,
                              m10 * sx + m11 * sy + m12 * sz + p.position.y,
                              m20 * sx + m21 * sy + m22 * sz + p.position.z};
        // i is the place in the sorted list, so the buffer order is the drawing order.
        const std::uint32_t slot = i * v + j;
        putFloats(t.position + slot * t.positionStride, xyz, 3);
        if (t.color) {
            const float rgba[4] = {s.v[3] * c[0], s.v[4] * c[1], s.v[5] * c[2], s.v[6] * c[3]};
            putFloats(t.color + slot * t.colorStride, rgba, 4);
        }
        if (t.uv)
            putFloats(t.uv + slot * t.uvStride, t.quad && j < 4 ? tileUv[j] : s.v + 7, 2);
        lo = Vec3{std::min(lo.x, xyz[0]), std::min(lo.y, xyz[1]), std::min(lo.z, xyz[2])};
        hi = Vec3{std::max(hi.x, xyz[0]), std::max(hi.y, xyz[1]), std::max(hi.z, xyz[2])};
    }
    std::uint16_t* target = t.indices + i * t.indexCount;
    // Moves the shape's indices to this particle's vertices: in a 4-vertex shape, index 3 of
    // particle 2 becomes 2 * 4 + 3 = 11. The vertex limit in setup() bounds the result.
    const std::uint32_t offset = i * v;
    for (std::uint32_t k = 0; k < t.indexCount; ++k)
        target[k] = static_cast<std::uint16_t>(t.shapeIndices[k] + offset);
}

// Submits the buffers of the last rebuild and answers whether anything was drawn. Each missing
// piece, such as the camera or the shader, ends the call before any drawing.
bool RParticleEmitterNode::draw() {
    RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics)
        return false;
    const SceneDrawParameters& scene = graphics->sceneDrawParameters();
    // During the extra pass, only emitters flagged for planar shadows take part.
    if (scene.extraPassActive && !hasFlags(FLAG_PLANAR_SHADOW))
        return false;
    if (!m_setUp || m_liveCount == 0)
        return false;
    RRef<RCamera> camera = graphics->currentCamera();
    if (!camera)
        return false;
    // The bounds come from the last rebuild and are in world space, so the view-projection matrix
    // alone is enough for the test.
    if (hasFlags(FLAG_HAS_BOUNDS) && !bounds().isVisible(camera->viewProjectionMatrix()))
        return false;
    RRef<RShader> shader = m_material ? m_material->shader() : nullptr;
    if (!shader)
        return false;

    MeshDrawInputs in;
    in.material = m_material.get();
    in.projection = camera->projectionMatrix();
    in.world.setIdentity(); // the vertices are already in world space
    in.worldView.fromMatrix34(camera->viewMatrix());
    in.textureMatrix.fromMatrix34(m_textureMatrix);
    RTexture* texture = m_texture.get();
    // A texture object without a GL name yet is passed as no texture.
    in.textures[0] = texture && texture->glName() != 0 ? texture : nullptr;
    in.blendWord = blendPreset();
    in.color = color();
    in.colorMode = userWord();
    in.depthAlways = hasFlags(FLAG_BIT7);
    in.depthFog = hasFlags(FLAG_RENDERER_SWITCH_14);
    in.planeFog = hasFlags(FLAG_RENDERER_SWITCH_15);
    in.lighting = hasFlags(FLAG_RENDERER_SWITCH_16);
    in.vertexColors = hasFlags(FLAG_RENDERER_SWITCH_19);
    drawMeshWithMaterial(*shader, in);
    RIndexBuffer& indices = *m_indexBuffers[m_currentBuffer];
    drawIndexedRange(this, MESH_PRIMITIVE_TRIANGLES, *shader, indices,
                     *m_vertexBuffers[m_currentBuffer], 0, indices.storage().usedCount,
                     MESH_POLYGON_FILL, MESH_SHADE_SMOOTH);
    return true;
}
