// Meshes: allocation, copies sharing buffers, alternate pairs, the writers on meshes and vertex
// storage, the quad and box, normals, bounds and the height order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "gl_recorder.h"
#include "tests/support/small_heaps.h"

namespace {

constexpr int FORMAT_SPRITE = 2;     // position, colour, texture coordinates: stride 36
constexpr int FORMAT_LIT = 4;        // the same with normals: stride 48
constexpr int FORMAT_SKIN = 5;       // with both blend sets
constexpr int FORMAT_SKIN_LIT = 6;   // normals and both blend sets
constexpr int FORMAT_POSITION2 = 29; // a two-component position only

Vec3 vec3At(const VertexStorage& s, int usage, std::uint32_t i) {
    float v[3] = {};
    std::memcpy(v, s.attribute(usage) + i * s.stride(usage), std::min(12u, s.attributeSize(usage)));
    return Vec3{v[0], v[1], v[2]};
}

std::vector<float> floatsAt(const VertexStorage& s, int usage, std::uint32_t i, int n) {
    std::vector<float> out(n);
    std::memcpy(out.data(), s.attribute(usage) + i * s.stride(usage), n * sizeof(float));
    return out;
}

std::vector<std::uint16_t> usedIndices(const RMesh& mesh) {
    const IndexStorage& s = mesh.indexBuffer()->storage();
    return std::vector<std::uint16_t>(s.base, s.base + s.usedCount);
}

void expectVec3(const Vec3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

class Meshes : public ::testing::Test {
protected:
    void SetUp() override {
        gs.setTextureReleaseDelay(1);
        gs.shaderRegistry().build(); // programs off: the layouts and program-less slots
    }
    void TearDown() override {
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        EXPECT_EQ(vertexBufferList().size(), 0u);
        EXPECT_EQ(indexBufferList().size(), 0u);
    }

    RRef<RMesh> make(std::uint32_t vertices, std::uint32_t indices, int format) {
        RRef<RMesh> mesh(new RMesh());
        EXPECT_TRUE(mesh && mesh->allocate(vertices, indices, format));
        return mesh;
    }

    SmallHeaps heaps;
    RGraphicsSystem gs;
    ScopedGlVersion version{2.1f, 1.2f};
    GlRecorder recorder;
};

TEST_F(Meshes, AllocationGivesUnmarkedBuffersAndEmptyBounds) {
    RRef<RMesh> mesh(new RMesh(4, 6));
    ASSERT_TRUE(mesh && mesh->vertexBuffer() && mesh->indexBuffer());
    EXPECT_EQ(mesh->vertexBuffer()->storage().format, RMesh::DEFAULT_VERTEX_FORMAT);
    EXPECT_EQ(mesh->vertexBuffer()->flags(), 0) << "nothing to upload before a writer";
    EXPECT_EQ(mesh->indexBuffer()->flags(), 0);
    EXPECT_EQ(mesh->indexBuffer()->storage().capacity, 6u);
    EXPECT_TRUE(mesh->bounds().isEmpty());
    EXPECT_TRUE(mesh->hasVertexColors());
    EXPECT_EQ(mesh->boneInfluenceCount(), 0);
    EXPECT_EQ(make(4, 6, FORMAT_SKIN)->boneInfluenceCount(), 8);

    // A format without a layout leaves the mesh without buffers.
    EXPECT_FALSE(mesh->allocate(4, 6, 0));
    EXPECT_FALSE(mesh->vertexBuffer());
    EXPECT_FALSE(mesh->indexBuffer());
    // Writers on a mesh without buffers do nothing.
    const float xyz[3] = {1, 2, 3};
    mesh->setPositions(xyz, 1, 0);
    mesh->computeNormals();
    EXPECT_FALSE(mesh->computeBounds());
}

TEST_F(Meshes, WritersCheckTheirRangeAndMarkTheBuffer) {
    RRef<RMesh> mesh = make(4, 6, FORMAT_SPRITE);
    RVertexBuffer& vb = *mesh->vertexBuffer();
    const VertexStorage& s = vb.storage();

    const float xyz[6] = {1, 2, 3, 4, 5, 6};
    mesh->setPositions(xyz, 2, 3); // 3 + 2 > 4
    EXPECT_EQ(vb.flags(), 0);
    mesh->setPositions(xyz, 2, 2);
    EXPECT_EQ(vb.flags() & RVertexBuffer::FLAG_CHANGED, RVertexBuffer::FLAG_CHANGED);
    expectVec3(vec3At(s, USAGE_POSITION, 3), 4, 5, 6, "position 3");

    // Count 0 with first 2 colours vertices 2 and 3.
    mesh->setVertexColors(0, 0, 0, 0, 0, 0);
    mesh->setVertexColors(1, 0.5f, 0.25f, 1, 2, 0);
    EXPECT_EQ(floatsAt(s, USAGE_COLOR, 1, 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(floatsAt(s, USAGE_COLOR, 2, 4), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(floatsAt(s, USAGE_COLOR, 3, 4), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    mesh->setVertexColors(1, 1, 1, 1, 3, 2); // past the end: nothing
    EXPECT_EQ(floatsAt(s, USAGE_COLOR, 3, 4)[1], 0.5f);
    mesh->setVertexAlpha(0.75f);
    EXPECT_EQ(floatsAt(s, USAGE_COLOR, 0, 4), (std::vector<float>{0, 0, 0, 0.75f}));

    // Strided sources: 5 floats a vertex, texture coordinates taken from the first two.
    const float strided[20] = {0.1f, 0.2f, 9, 9, 9, 0.3f, 0.4f, 9, 9, 9};
    const float zero[8] = {};
    mesh->setTexCoords(zero, 4, 0);
    mesh->setTexCoordsStrided(strided, 5, 20); // more vertices than the mesh: refused
    EXPECT_EQ(floatsAt(s, USAGE_TEXCOORD0, 1, 2), (std::vector<float>{0, 0}));
    mesh->setTexCoordsStrided(strided, 2, 20);
    EXPECT_EQ(floatsAt(s, USAGE_TEXCOORD0, 1, 2), (std::vector<float>{0.3f, 0.4f}));
    // An attribute the format lacks is left alone (and nothing overflows).
    mesh->setNormalsStrided(strided, 2, 20);
    mesh->clearNormals();
}

TEST_F(Meshes, IndicesFitTheCapacityOrAreIgnored) {
    RRef<RMesh> mesh = make(4, 6, FORMAT_SPRITE);
    RIndexBuffer& ib = *mesh->indexBuffer();
    const std::uint16_t indices[6] = {0, 1, 2, 0, 3, 1};
    mesh->setIndices(indices, 4, 4);
    EXPECT_EQ(ib.storage().usedCount, 0u);
    EXPECT_EQ(ib.flags(), 0);
    mesh->setIndices(indices, 6, 0);
    EXPECT_EQ(ib.storage().usedCount, 6u);
    EXPECT_EQ(ib.flags() & RIndexBuffer::FLAG_CHANGED, RIndexBuffer::FLAG_CHANGED);
    EXPECT_EQ(usedIndices(*mesh), (std::vector<std::uint16_t>{0, 1, 2, 0, 3, 1}));
    mesh->setIndices(indices, 2, 1); // the used count follows the last write
    EXPECT_EQ(ib.storage().usedCount, 3u);
}

TEST_F(Meshes, SevenIndicesMakeTwoTrianglesForTheNormals) {
    RRef<RMesh> mesh = make(5, 7, FORMAT_LIT);
    // Two triangles in the z = 0 plane facing +z and one vertex named only by the seventh index.
    const float xyz[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 5, 5, 5};
    mesh->setPositions(xyz, 5, 0);
    const std::uint16_t indices[7] = {0, 1, 2, 1, 3, 2, 4};
    mesh->setIndices(indices, 7, 0);
    const float stale[3] = {7, 7, 7};
    mesh->vertexBuffer()->storage().setNormalAt(stale, 4);
    mesh->computeNormals();
    const VertexStorage& s = mesh->vertexBuffer()->storage();
    for (std::uint32_t v = 0; v < 4; ++v)
        expectVec3(vec3At(s, USAGE_NORMAL, v), 0, 0, 1, "corner");
    expectVec3(vec3At(s, USAGE_NORMAL, 4), 0, 0, 0, "the seventh index is ignored");

    // A strip gets zero normals.
    mesh->setPrimitiveKind(RMesh::PRIMITIVE_TRIANGLE_STRIP);
    mesh->computeNormals();
    expectVec3(vec3At(s, USAGE_NORMAL, 0), 0, 0, 0, "strip");
}

// No built-in layout carries tangents (only model documents may), so the quad's storage gets
// one over its first blend-weight set: same stride, three of its four floats.
TEST_F(Meshes, TangentsOfAQuadFollowItsTextureMapping) {
    struct Case {
        const char* name;
        float s0, t0, s1, t1;
        Vec3 tangent;
    } cases[] = {
        // writeQuad's own mapping: t runs down the face while y runs up.
        {"upright picture", 0, 0, 1, 1, {-1, 0, 0}},
        {"mirrored left to right", 1, 0, 0, 1, {-1, 0, 0}},
        {"upside down", 0, 1, 1, 0, {1, 0, 0}},
        {"one texel everywhere", 0.5f, 0.5f, 0.5f, 0.5f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<RMesh> mesh = make(4, 6, FORMAT_SKIN_LIT);
        VertexStorage& s = mesh->vertexBuffer()->storage();
        s.pointers[USAGE_TANGENT - 1] = s.pointers[USAGE_BLEND_WEIGHT - 1];
        s.strides[USAGE_TANGENT - 1] = s.strides[USAGE_BLEND_WEIGHT - 1];
        s.sizes[USAGE_TANGENT - 1] = 3 * sizeof(float);
        // A 2 x 4 quad, so that a missing normalisation shows.
        ASSERT_TRUE(
            mesh->writeQuad(2.0f, 4.0f, 0.0f, 0.0f, c.s0, c.t0, c.s1, c.t1, RMesh::QUAD_ONE_SIDED));
        const float stale[3] = {7, 7, 7};
        s.setTangentsStrided(stale, 1, 0);
        mesh->computeTangents();
        for (std::uint32_t v = 0; v < 4; ++v) {
            expectVec3(vec3At(s, USAGE_NORMAL, v), 0, 0, 1, "normal");
            expectVec3(vec3At(s, USAGE_TANGENT, v), c.tangent.x, c.tangent.y, c.tangent.z,
                       "tangent");
        }
    }
}

TEST_F(Meshes, IndicesPastTheVerticesAreSkipped) {
    RRef<RMesh> mesh = make(3, 6, FORMAT_LIT);
    const float xyz[9] = {0, 0, 0, 2, 0, 0, 0, 2, 0};
    mesh->setPositions(xyz, 3, 0);
    const std::uint16_t indices[6] = {0, 1, 2, 0, 1, 60000};
    mesh->setIndices(indices, 6, 0);
    mesh->computeNormals();
    expectVec3(vec3At(mesh->vertexBuffer()->storage(), USAGE_NORMAL, 0), 0, 0, 1, "normal");
    ASSERT_TRUE(mesh->computeBounds());
    expectVec3(mesh->bounds().maximum, 2, 2, 0, "bounds");
    mesh->sortTrianglesByHeight();
    EXPECT_EQ(usedIndices(*mesh).size(), 6u);
}

TEST_F(Meshes, QuadsBySideAndOffset) {
    RRef<RMesh> quad = createQuadMesh(RMesh::QUAD_ONE_SIDED, 2.0f, 4.0f, 0.5f, 1.0f);
    ASSERT_TRUE(quad);
    const VertexStorage& s = quad->vertexBuffer()->storage();
    EXPECT_EQ(s.vertexCount, 4u);
    EXPECT_EQ(usedIndices(*quad), (std::vector<std::uint16_t>{0, 1, 2, 0, 3, 1}));
    // Offsets move the quad the other way.
    expectVec3(vec3At(s, USAGE_POSITION, 0), -1.5f, -3.0f, 0, "vertex 0");
    expectVec3(vec3At(s, USAGE_POSITION, 1), 0.5f, 1.0f, 0, "vertex 1");
    expectVec3(vec3At(s, USAGE_POSITION, 2), -1.5f, 1.0f, 0, "vertex 2");
    expectVec3(vec3At(s, USAGE_POSITION, 3), 0.5f, -3.0f, 0, "vertex 3");
    // (0, 0) is the picture's upper left, at the quad's upper left corner.
    EXPECT_EQ(floatsAt(s, USAGE_TEXCOORD0, 0, 2), (std::vector<float>{0, 1}));
    EXPECT_EQ(floatsAt(s, USAGE_TEXCOORD0, 2, 2), (std::vector<float>{0, 0}));
    EXPECT_EQ(floatsAt(s, USAGE_COLOR, 3, 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_TRUE(quad->vertexBuffer()->flags() & RVertexBuffer::FLAG_CHANGED);

    RRef<RMesh> twoSided = createQuadMesh(RMesh::QUAD_TWO_SIDED, 1, 1, 0, 0);
    ASSERT_TRUE(twoSided);
    EXPECT_EQ(usedIndices(*twoSided),
              (std::vector<std::uint16_t>{0, 1, 2, 0, 3, 1, 0, 2, 1, 0, 1, 3}));
    EXPECT_FALSE(createQuadMesh(2, 1, 1, 0, 0));

    // Too small a mesh or an unknown orientation writes nothing.
    RRef<RMesh> small = make(4, 6, FORMAT_SPRITE);
    EXPECT_FALSE(small->writeQuad(1, 1, 0, 0, 0, 0, 1, 1, RMesh::QUAD_TWO_SIDED));
    EXPECT_FALSE(small->writeQuad(1, 1, 0, 0, 0, 0, 1, 1, -1));
    EXPECT_EQ(small->vertexBuffer()->flags(), 0);
}

TEST_F(Meshes, TheBoxFacesOutwardAndBoundsItsVertices) {
    RRef<RMesh> box = createBoxMesh(2.0f, 4.0f, 6.0f);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->indexBuffer()->storage().usedCount, 36u);
    ASSERT_TRUE(box->computeBounds());
    expectVec3(box->bounds().minimum, -1, -2, -3, "minimum");
    expectVec3(box->bounds().maximum, 1, 2, 3, "maximum");

    // With normals every face's normal points away from the centre along one axis.
    RRef<RMesh> lit = make(24, 36, FORMAT_LIT);
    ASSERT_TRUE(lit->writeBox(2.0f, 2.0f, 2.0f));
    const VertexStorage& s = lit->vertexBuffer()->storage();
    for (std::uint32_t v = 0; v < 24; ++v) {
        const Vec3 p = vec3At(s, USAGE_POSITION, v);
        const Vec3 n = vec3At(s, USAGE_NORMAL, v);
        EXPECT_NEAR(p.x * n.x + p.y * n.y + p.z * n.z, 1.0f, 1e-5f) << "vertex " << v;
    }
}

TEST_F(Meshes, BoundsNeedIndicesAndAFinishedRewrite) {
    RRef<RMesh> mesh = make(4, 6, FORMAT_SPRITE);
    const float xyz[12] = {1, 1, 1, -1, 2, 0, 9, 9, 9, 0, 0, -3};
    mesh->setPositions(xyz, 4, 0);
    // No used indices: the box stays empty.
    ASSERT_TRUE(mesh->computeBounds());
    expectVec3(mesh->bounds().minimum, 1e37f, 1e37f, 1e37f, "empty minimum");
    expectVec3(mesh->bounds().maximum, -1e37f, -1e37f, -1e37f, "empty maximum");
    // Only indexed vertices count.
    const std::uint16_t indices[3] = {0, 1, 3};
    mesh->setIndices(indices, 3, 0);
    ASSERT_TRUE(mesh->computeBounds());
    expectVec3(mesh->bounds().minimum, -1, 0, -3, "minimum");
    expectVec3(mesh->bounds().maximum, 1, 2, 1, "maximum");
    // Not while the indices are being rewritten.
    const Aabb before = mesh->bounds();
    mesh->indexBuffer()->setUploading(true);
    EXPECT_FALSE(mesh->computeBounds());
    EXPECT_EQ(mesh->bounds().minimum.x, before.minimum.x);
    mesh->indexBuffer()->setUploading(false);
}

TEST_F(Meshes, CopiesShareTheMainBuffersButNotTheAlternatePairs) {
    RRef<RMesh> original = make(4, 6, FORMAT_SPRITE);
    RRef<RMesh> copy(new RMesh(*original));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->vertexBuffer().get(), original->vertexBuffer().get());
    EXPECT_EQ(copy->indexBuffer().get(), original->indexBuffer().get());
    const float xyz[3] = {3, 4, 5};
    copy->setPositions(xyz, 1, 0);
    expectVec3(vec3At(original->vertexBuffer()->storage(), USAGE_POSITION, 0), 3, 4, 5,
               "seen by the original");

    ASSERT_TRUE(original->createAlternateBuffers());
    RRef<RMesh> skinned(new RMesh(*original));
    ASSERT_TRUE(skinned->hasAlternateBuffers());
    for (int pair = 0; pair < 2; ++pair) {
        EXPECT_NE(skinned->alternateVertexBuffer(pair).get(),
                  original->alternateVertexBuffer(pair).get());
        skinned->setCurrentPairIndex(pair);
        original->setCurrentPairIndex(pair);
        EXPECT_EQ(skinned->currentVertexBuffer().get(), skinned->alternateVertexBuffer(pair).get());
    }
    // A write into one copy's pair is not seen by the other's.
    const float moved[3] = {-1, -1, -1};
    skinned->currentVertexBuffer()->storage().setPositions(moved, 1, 0);
    expectVec3(vec3At(original->currentVertexBuffer()->storage(), USAGE_POSITION, 0), 3, 4, 5,
               "the original's pair");
    // Without pairs the current buffers are the main ones.
    EXPECT_EQ(copy->currentVertexBuffer().get(), copy->vertexBuffer().get());
    EXPECT_EQ(copy->currentIndexBuffer().get(), copy->indexBuffer().get());
}

TEST_F(Meshes, AlternatePairsStartAsCopiesOfTheMainBuffers) {
    RRef<RMesh> mesh = make(4, 6, FORMAT_LIT);
    const float xyz[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    mesh->setPositions(xyz, 4, 0);
    const std::uint16_t indices[3] = {2, 1, 0};
    mesh->setIndices(indices, 3, 0);
    // Into another format: what both have is copied.
    ASSERT_TRUE(mesh->createAlternateBuffers(FORMAT_SPRITE));
    for (int pair = 0; pair < 2; ++pair) {
        RRef<RVertexBuffer> vb = mesh->alternateVertexBuffer(pair);
        RRef<RIndexBuffer> ib = mesh->alternateIndexBuffer(pair);
        EXPECT_EQ(vb->storage().format, FORMAT_SPRITE);
        expectVec3(vec3At(vb->storage(), USAGE_POSITION, 3), 10, 11, 12, "copied position");
        EXPECT_EQ(vb->flags(), 0) << "copied vertices wait for the next write";
        EXPECT_EQ(ib->storage().usedCount, 3u);
        EXPECT_EQ(ib->storage().base[0], 2);
        EXPECT_EQ(ib->flags(), RIndexBuffer::FLAG_CHANGED);
    }
    EXPECT_FALSE(mesh->indexBuffer()->flags() & RIndexBuffer::FLAG_UPLOADING);
    mesh->releaseBuffers();
    EXPECT_FALSE(mesh->hasAlternateBuffers());
    EXPECT_FALSE(mesh->createAlternateBuffers());
}

TEST_F(Meshes, HeightOrderIsStableAndAscending) {
    RRef<RMesh> mesh = make(9, 12, FORMAT_SPRITE);
    // Triangle keys: A (y 2) 1.8, B (y 0) 0, C (y 2) 1.8, D (z -1) -0.9.
    const float xyz[27] = {0, 2, 0,  1, 2, 0,  0, 2, 0,   // A: vertices 0-2
                           0, 0, 0,  1, 0, 0,  0, 0, 0,   // B: 3-5
                           0, 0, -1, 1, 0, -1, 0, 0, -1}; // D: 6-8
    mesh->setPositions(xyz, 9, 0);
    const std::uint16_t indices[12] = {0, 1, 2, 3, 4, 5, 2, 1, 0, 6, 7, 8};
    mesh->setIndices(indices, 12, 0);
    mesh->indexBuffer()->clearFlags();
    mesh->sortTrianglesByHeight();
    EXPECT_EQ(usedIndices(*mesh), (std::vector<std::uint16_t>{6, 7, 8, 3, 4, 5, 0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(mesh->indexBuffer()->flags(), RIndexBuffer::FLAG_CHANGED);

    // Fewer than 6 indices stay as they are.
    mesh->setIndices(indices + 6, 3, 0);
    mesh->sortTrianglesByHeight();
    EXPECT_EQ(usedIndices(*mesh), (std::vector<std::uint16_t>{2, 1, 0}));
}

TEST_F(Meshes, StorageWritersClipToTheVerticesAndTheAttribute) {
    RRef<RMesh> mesh = make(3, 3, FORMAT_SKIN);
    VertexStorage& s = mesh->vertexBuffer()->storage();
    const float xyz[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    const float zero[9] = {};
    s.setPositions(zero, 3, 0);
    s.setPositions(xyz, 3, 1); // vertices 1 and 2 only
    expectVec3(vec3At(s, USAGE_POSITION, 0), 0, 0, 0, "untouched");
    expectVec3(vec3At(s, USAGE_POSITION, 2), 2, 2, 2, "second source vertex");
    s.setPositions(xyz, 1, 3); // at the count: nothing
    s.setPositionsStrided(xyz, 10, 12);
    expectVec3(vec3At(s, USAGE_POSITION, 2), 3, 3, 3, "strided, clipped to 3");

    const std::int32_t bones[4] = {1, 2, 3, 4};
    s.setBoneIndicesAt(bones, 2);
    s.setBoneIndices2At(bones, 3); // past the end: nothing
    std::int32_t read[4] = {};
    std::memcpy(read, s.attribute(USAGE_BLEND_INDEX) + 2 * s.stride(USAGE_BLEND_INDEX), 16);
    EXPECT_EQ(read[3], 4);
    mesh->clearBoneIndices();
    std::memcpy(read, s.attribute(USAGE_BLEND_INDEX) + 2 * s.stride(USAGE_BLEND_INDEX), 16);
    EXPECT_EQ(read[3], 0);

    // Packed arrays: absent sources leave their attribute; the storage's missing ones are skipped.
    VertexSourceArrays arrays;
    const float weights[12] = {0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 0.25f, 0.75f, 0, 0};
    const float normals[9] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    arrays.positions = xyz;
    arrays.boneWeights = weights;
    arrays.normals = normals; // the skin format has no normals
    s.writeFromArrays(5, arrays);
    expectVec3(vec3At(s, USAGE_POSITION, 0), 1, 1, 1, "array position");
    EXPECT_EQ(floatsAt(s, USAGE_BLEND_WEIGHT, 2, 4), (std::vector<float>{0.25f, 0.75f, 0, 0}));
    EXPECT_EQ(floatsAt(s, USAGE_BLEND_INDEX, 0, 4), (std::vector<float>{0, 0, 0, 0}));

    // A two-component position takes two floats of each source position and nothing more.
    RRef<RMesh> flat = make(2, 3, FORMAT_POSITION2);
    VertexStorage& f = flat->vertexBuffer()->storage();
    EXPECT_EQ(f.attributeSize(USAGE_POSITION), 8u);
    f.setPositions(xyz, 2, 0);
    EXPECT_EQ(floatsAt(f, USAGE_POSITION, 1, 2), (std::vector<float>{2, 2}));
}

TEST_F(Meshes, StorageCopiesTheSharedAttributesOfTheSmallerCount) {
    RRef<RMesh> lit = make(3, 3, FORMAT_LIT);
    RRef<RMesh> sprite = make(2, 3, FORMAT_SPRITE);
    const float xyz[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    VertexStorage& from = lit->vertexBuffer()->storage();
    from.setPositions(xyz, 3, 0);
    from.setNormalsStrided(normals, 3, 12);
    VertexStorage& to = sprite->vertexBuffer()->storage();
    EXPECT_FALSE(to.copyFrom(from)) << "fewer vertices than the source";
    expectVec3(vec3At(to, USAGE_POSITION, 1), 4, 5, 6, "copied");
    EXPECT_TRUE(from.copyFrom(to));
    expectVec3(vec3At(from, USAGE_NORMAL, 1), 0, 0, 1, "normals the source lacks stay");
    VertexStorage empty;
    EXPECT_FALSE(empty.copyFrom(from));
    EXPECT_FALSE(from.copyFrom(empty));
}

} // namespace
