// The mesh node without a GL context: UV transforms over textures, setMesh, the skinning step
// with its weights, bone indices and bindings, clones of skinned nodes, and bounds that follow
// bone 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh_node.h"
#include "tests/render/gl_recorder.h"
#include "tests/scene/skinning_fixtures.h"
#include "tests/support/small_heaps.h"

namespace {

// Each component is compared on its own with an absolute tolerance of 1e-4, which leaves room for
// the rounding in weighted sums such as 0.4f * 101. One call can report three wrong components,
// since EXPECT does not stop at the first.
void expectPoint(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class MeshNodes : public ::testing::Test {
protected:
    void SetUp() override {
        // The capability record outlives a single test, so a copy of the old one is taken before
        // this fixture records its own. TearDown puts it back; without that, later tests in the
        // same process would run with these values.
        m_savedCapabilities = glCapabilities();
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 4096, true));
        graphics.setTextureReleaseDelay(1);
        graphics.shaderRegistry().build(); // programs off: the layouts are what the tests need
    }
    void TearDown() override {
        // The test body's own references are gone by now, so textures and buffers held only by
        // them count as unused. They are released here because graphics, recorder and heaps are
        // members and still exist at this point.
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        recordGlCapabilities(m_savedCapabilities);
    }

    // The first two sizes are the picture's, the last two those of the texture around it. A failed
    // create is reported with EXPECT, because ASSERT cannot be used in a function that returns a
    // value, and the texture is returned all the same.
    static RRef<RTexture> texture(std::uint16_t imageWidth, std::uint16_t imageHeight,
                                  std::uint16_t width, std::uint16_t height) {
        RRef<RTexture> t(new RTexture);
        EXPECT_TRUE(t && t->create(imageWidth, imageHeight, width, height, 1, true));
        return t;
    }

    // A node, a one-vertex skinned mesh (at p, normal (1, 0, 0)) and a binding of three bones:
    // bone 0 moves by (100, 0, 0), bone 1 by (0, 10, 0), bone 2 turns a quarter about z. bind
    // gives the mesh its pairs and the node the mesh and the binding.
    struct SkinnedNode {
        RRef<RMeshNode> node;
        RRef<RMesh> mesh;
        RRef<FakeSkeletonBinding> binding;
    };
    // The parts come back unconnected so that a test can write influences into the mesh before
    // bind joins them.
    static SkinnedNode skinnedNode(int influences, const Vec3& p = Vec3{1, 2, 3}) {
        SkinnedNode s;
        s.mesh = makeSkinMesh(1, SKIN_LIT_FORMAT, influences, p);
        s.binding = RRef<FakeSkeletonBinding>(new FakeSkeletonBinding);
        s.binding->bones = {boneTranslation(100, 0, 0), boneTranslation(0, 10, 0),
                            boneQuarterTurnZ()};
        s.node = RRef<RMeshNode>(new RMeshNode);
        return s;
    }
    // The node does not keep the binding alive, so s has to stay in scope for as long as the
    // skeleton should count. A failed ASSERT leaves only this function, not the test that called
    // it.
    static void bind(SkinnedNode& s) {
        ASSERT_TRUE(s.mesh->createAlternateBuffers());
        s.node->setMesh(s.mesh);
        s.node->setSkeletonBinding(RRef<RSkeletonBinding>(s.binding.get()));
    }
    static const VertexStorage& current(const RMesh& mesh) {
        return mesh.currentVertexBuffer()->storage();
    }

    SmallHeaps heaps{16 << 20, 16 << 20};
    RGraphicsSystem graphics;
    GlRecorder recorder; // the buffers' GL calls go nowhere

private:
    GlCapabilities m_savedCapabilities;
};

TEST_F(MeshNodes, TheUvTransformCoversThePictureOrTheRectangle) {
    RRef<RMeshNode> node(new RMeshNode);
    // Without a texture the rectangle changes nothing.
    EXPECT_EQ(node->setUvRect(32, 0, 64, 64), nullptr);
    EXPECT_FLOAT_EQ(node->uvTransform().at(0, 0), 1.0f);

    // Without a rectangle the transform scales coordinates to the picture: 100 / 128 = 0.78125
    // across and 50 / 64 = 0.78125 down, with no offset.
    node->setTexture(texture(100, 50, 128, 64));
    EXPECT_FLOAT_EQ(node->uvTransform().at(0, 0), 0.78125f);
    EXPECT_FLOAT_EQ(node->uvTransform().at(1, 1), 0.78125f);
    EXPECT_FLOAT_EQ(node->uvTransform().at(2, 2), 1.0f);
    EXPECT_FLOAT_EQ(node->uvTransform().at(0, 3), 0.0f);

    RRef<RTexture> atlas = texture(256, 128, 256, 128);
    node->setTexture(atlas);
    // The rectangle is x, y, width and height in texels. On a 256 x 128 texture the scales on the
    // diagonal are 64 / 256 = 0.25 and 64 / 128 = 0.5, and the offsets in column 3 are 32 / 256 =
    // 0.125 and 0.
    EXPECT_EQ(node->setUvRect(32, 0, 64, 64), atlas.get());
    EXPECT_FLOAT_EQ(node->uvTransform().at(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(node->uvTransform().at(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(node->uvTransform().at(0, 3), 0.125f);
    EXPECT_FLOAT_EQ(node->uvTransform().at(1, 3), 0.0f);
    // The renderer reads it as uniform 40, and nothing else from the node.
    EXPECT_EQ(node->uniformData(RMeshNode::UNIFORM_UV_TRANSFORM), &node->uvTransform());
    EXPECT_EQ(node->uniformData(41), nullptr);
}

TEST_F(MeshNodes, TheSameMeshIsTakenAgainOnlyWhenForced) {
    RRef<RMesh> mesh(new RMesh(4, 6));
    const float corners[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    mesh->setPositions(corners, 4, 0);
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->setIndices(indices, 6, 0);
    RRef<RMeshNode> node(new RMeshNode);
    node->setMesh(nullptr);
    EXPECT_FALSE(node->hasFlags(RNode::FLAG_HAS_BOUNDS)) << "a null mesh changes nothing";
    node->setMesh(mesh);
    EXPECT_TRUE(node->hasFlags(RNode::FLAG_HAS_BOUNDS | RNode::FLAG_RAY_TESTABLE));
    expectPoint(node->bounds().maximum, Vec3{1, 1, 0}, "first bounds");

    // One vertex is written at place 2, over the corner (1, 1, 0), so a box measured from now on
    // reaches (4, 5, 6) while the node still holds the old one.
    const float grown[3] = {4, 5, 6};
    mesh->setPositions(grown, 1, 2);
    // The flag is cleared by hand to tell the two calls apart: the unforced one leaves it clear,
    // the forced one sets it again together with the new bounds.
    node->setFlags(RNode::FLAG_RAY_TESTABLE, false);
    node->setMesh(mesh);
    expectPoint(node->bounds().maximum, Vec3{1, 1, 0}, "unforced: nothing recomputed");
    EXPECT_FALSE(node->hasFlags(RNode::FLAG_RAY_TESTABLE));
    node->setMesh(mesh, true);
    expectPoint(node->bounds().maximum, Vec3{4, 5, 6}, "forced: the mesh's bounds again");
    EXPECT_TRUE(node->hasFlags(RNode::FLAG_RAY_TESTABLE));
}

// Bones as skinnedNode makes them; p = (1, 2, 3) with normal (1, 0, 0). Bone 2 takes p to
// (-2, 1, 3) and the normal to (0, 1, 0).
TEST_F(MeshNodes, InfluencesAddUpAndWhatIsLeftOfOneGoesToBone0) {
    struct Influence {
        int k;
        float weight;
        std::int32_t bone;
    };
    struct Case {
        const char* name;
        int influences;
        std::vector<Influence> set;
        // The expected point is the weighted sum of what each bone makes of p: (101, 2, 3) by bone
        // 0, (1, 12, 3) by bone 1 and (-2, 1, 3) by bone 2. In the first case 0.2 and 0.4 leave
        // 0.4 for bone 0, so x = 0.2 - 0.8 + 40.4 = 39.8 and y = 2.4 + 0.4 + 0.8 = 3.6.
        Vec3 position;
        // A translation does not change a normal, so bones 0 and 1 both give (1, 0, 0) and only
        // bone 2's share turns to (0, 1, 0). With 0.4 on bone 2 the sum is (0.6, 0.4, 0), and it
        // is not normalised.
        Vec3 normal;
    } cases[] = {
        {"4: 0.2 and 0.4, bone 0 takes 0.4",
         4,
         {{0, 0.2f, 1}, {2, 0.4f, 2}},
         Vec3{0.2f * 1 + 0.4f * -2 + 0.4f * 101, 0.2f * 12 + 0.4f * 1 + 0.4f * 2, 3},
         Vec3{0.6f, 0.4f, 0}},
        {"8: 0.2 in the first set, 0.4 in the second",
         8,
         {{1, 0.2f, 1}, {6, 0.4f, 2}},
         Vec3{0.2f * 1 + 0.4f * -2 + 0.4f * 101, 0.2f * 12 + 0.4f * 1 + 0.4f * 2, 3},
         Vec3{0.6f, 0.4f, 0}},
        {"weights of one leave bone 0 nothing",
         4,
         {{0, 0.5f, 1}, {1, 0.5f, 2}},
         Vec3{0.5f * 1 + 0.5f * -2, 0.5f * 12 + 0.5f * 1, 3},
         Vec3{0.5f, 0.5f, 0}},
        {"zero and negative weights add nothing",
         8,
         {{0, 0.0f, 2}, {4, -0.5f, 2}, {5, 1.0f, 1}},
         Vec3{1, 12, 3},
         Vec3{1, 0, 0}},
        {"a bone index past the bones is skipped, its weight to bone 0",
         4,
         {{0, 0.5f, 3}, {1, 0.5f, 1}},
         Vec3{0.5f * 1 + 0.5f * 101, 0.5f * 12 + 0.5f * 2, 3},
         Vec3{1, 0, 0}},
        {"so is a negative one",
         8,
         {{7, 0.5f, -1}, {2, 0.5f, 2}},
         Vec3{0.5f * -2 + 0.5f * 101, 0.5f * 1 + 0.5f * 2, 3},
         Vec3{0.5f, 0.5f, 0}},
    };
    // What is left for bone 0 is worked out from the weights that were really applied. If the -0.5
    // next to 1.0 were counted, 0.5 would be left over and bone 0 would pull the point away from
    // (1, 12, 3).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinnedNode s = skinnedNode(c.influences);
        ASSERT_EQ(s.mesh->boneInfluenceCount(), c.influences);
        for (const Influence& i : c.set)
            setInfluence(*s.mesh, 0, i.k, i.weight, i.bone);
        bind(s);
        s.node->advance(1.0f / 60.0f);
        expectPoint(vec3Attribute(current(*s.mesh), USAGE_POSITION, 0), c.position, "position");
        expectPoint(vec3Attribute(current(*s.mesh), USAGE_NORMAL, 0), c.normal, "normal");
        // The bind pose stays; the skinned buffer waits for its upload.
        expectPoint(vec3Attribute(s.mesh->vertexBuffer()->storage(), USAGE_POSITION, 0),
                    Vec3{1, 2, 3}, "bind pose");
        EXPECT_EQ(s.mesh->currentVertexBuffer()->flags(), RGlBufferObject::FLAG_CHANGED);
        EXPECT_FALSE(s.mesh->vertexBuffer()->flags() & RGlBufferObject::FLAG_UPLOADING);
    }
}

TEST_F(MeshNodes, WithoutALiveBindingWithBonesTheMeshKeepsItsVertices) {
    SkinnedNode s = skinnedNode(4);
    // All the weight on bone 1 makes the states easy to tell apart: y is 2 before skinning and 2 +
    // 10 = 12 after it.
    setInfluence(*s.mesh, 0, 0, 1.0f, 1);
    bind(s);
    const int pair = s.mesh->currentPairIndex();
    EXPECT_EQ(s.node->skeletonBinding().get(), s.binding.get());

    // Alive but without bone matrices yet: nothing is read or written.
    const std::vector<Matrix44> bones = s.binding->bones;
    s.binding->bones.clear();
    // With the flags cleared first, a flag found after advance must have been set by that call.
    s.mesh->currentVertexBuffer()->clearFlags();
    s.node->advance(0.0f);
    expectPoint(vec3Attribute(current(*s.mesh), USAGE_POSITION, 0), Vec3{1, 2, 3}, "unskinned");
    EXPECT_EQ(s.mesh->currentVertexBuffer()->flags(), 0);

    s.binding->bones = bones;
    s.node->advance(0.0f);
    expectPoint(vec3Attribute(current(*s.mesh), USAGE_POSITION, 0), Vec3{1, 12, 3}, "skinned");

    // The binding goes: the last skinned vertices stay, in the same buffer.
    s.binding.reset();
    // s.binding was the last owner, so the node's reference now reads as null, and advance has no
    // bones to go through.
    EXPECT_EQ(s.node->skeletonBinding().get(), nullptr);
    s.mesh->currentVertexBuffer()->clearFlags();
    s.node->advance(0.0f);
    EXPECT_EQ(s.mesh->currentPairIndex(), pair);
    expectPoint(vec3Attribute(current(*s.mesh), USAGE_POSITION, 0), Vec3{1, 12, 3}, "kept");
    EXPECT_EQ(s.mesh->currentVertexBuffer()->flags(), 0);

    // A mesh without bone weights is never skinned, binding or not.
    RRef<RMeshNode> plain(new RMeshNode);
    RRef<RMesh> quad = createQuadMesh(0, 1, 1, 0, 0);
    // The quad gets its pairs so that there is a buffer skinning could write to. The binding is
    // alive and has bones, so flags that stay at zero show that the missing weights alone stopped
    // the step.
    ASSERT_TRUE(quad->createAlternateBuffers());
    plain->setMesh(quad);
    RRef<FakeSkeletonBinding> binding(new FakeSkeletonBinding);
    binding->bones = bones;
    plain->setSkeletonBinding(RRef<RSkeletonBinding>(binding.get()));
    plain->advance(0.0f);
    EXPECT_EQ(quad->currentVertexBuffer()->flags(), 0);
}

TEST_F(MeshNodes, AClonedSkinnedNodeSkinsIntoBuffersOfItsOwn) {
    SkinnedNode s = skinnedNode(8);
    setInfluence(*s.mesh, 0, 0, 1.0f, 1);
    bind(s);
    s.node->setBoundsDisplay(true);
    // Skinning only reads the bind pose, so original and copy can share that buffer. The buffers
    // it writes to must be separate, or the node advanced last would overwrite the other's
    // vertices.
    RRef<RMeshNode> copy = nodeCast<RMeshNode>(s.node->clone());
    ASSERT_TRUE(copy && copy->mesh());
    EXPECT_NE(copy->mesh().get(), s.mesh.get());
    EXPECT_EQ(copy->mesh()->vertexBuffer().get(), s.mesh->vertexBuffer().get()) << "bind pose";
    EXPECT_NE(copy->mesh()->currentVertexBuffer().get(), s.mesh->currentVertexBuffer().get());
    EXPECT_EQ(copy->skeletonBinding().get(), s.binding.get());
    EXPECT_EQ(copy->material().get(), s.node->material().get());
    EXPECT_TRUE(copy->boundsDisplay());

    // The copy follows another skeleton; the original's skinned vertices are its own.
    s.node->advance(0.0f);
    RRef<FakeSkeletonBinding> other(new FakeSkeletonBinding);
    // The vertex hangs on bone 1 alone, which moves by -3 along z in this skeleton, so (1, 2, 3)
    // becomes (1, 2, 0) in the copy.
    other->bones = {boneTranslation(0, 0, 0), boneTranslation(0, 0, -3)};
    copy->setSkeletonBinding(RRef<RSkeletonBinding>(other.get()));
    copy->advance(0.0f);
    expectPoint(vec3Attribute(current(*s.mesh), USAGE_POSITION, 0), Vec3{1, 12, 3}, "original");
    expectPoint(vec3Attribute(current(*copy->mesh()), USAGE_POSITION, 0), Vec3{1, 2, 0}, "copy");

    // A mesh without pairs is shared as it is.
    RRef<RMeshNode> plain(new RMeshNode);
    plain->setMesh(createQuadMesh(0, 1, 1, 0, 0));
    EXPECT_EQ(nodeCast<RMeshNode>(plain->clone())->mesh().get(), plain->mesh().get());
}

TEST_F(MeshNodes, BoundsFollowBone0WhileABindingHasBones) {
    SkinnedNode s = skinnedNode(4, Vec3{0, 0, 0});
    ASSERT_TRUE(s.mesh->createAlternateBuffers());
    s.node->setPosition(Vec3{1, 0, 0});
    s.node->setMesh(s.mesh);
    s.mesh->setBounds(Aabb{Vec3{0, -1, -1}, Vec3{2, 1, 1}}); // setMesh measured one point
    s.node->updateBounds();
    expectPoint(s.node->bounds().minimum, Vec3{1, -1, -1}, "unbound");

    // Bone 0 turns a quarter about z, then moves up by 5: x' = -y, y' = x + 5.
    s.node->setSkeletonBinding(RRef<RSkeletonBinding>(s.binding.get()));
    s.binding->bones[0] = boneQuarterTurnZ();
    s.binding->bones[0].at(1, 3) = 5;
    // Bone 0 is applied before the node's world transform. The local box turns into x from -1 to 1
    // and y from 5 to 7, and the node's offset of 1 then makes x run from 0 to 2. The other way
    // round the minimum would be (-1, 6, -1).
    s.node->updateBounds();
    expectPoint(s.node->bounds().minimum, Vec3{0, 5, -1}, "bone 0 minimum");
    expectPoint(s.node->bounds().maximum, Vec3{2, 7, 1}, "bone 0 maximum");

    s.binding->bones.clear(); // alive without bones: the world transform alone
    s.node->updateBounds();
    expectPoint(s.node->bounds().minimum, Vec3{1, -1, -1}, "no bones");
    // The node is not told about the new bones; updateBounds reads them from the binding when it
    // runs, and the minimum's y goes from -1 to 4.
    s.binding->bones = {boneTranslation(0, 5, 0)};
    s.node->updateBounds();
    expectPoint(s.node->bounds().minimum, Vec3{1, 4, -1}, "bones again");
    s.binding.reset();
    s.node->updateBounds();
    expectPoint(s.node->bounds().minimum, Vec3{1, -1, -1}, "binding gone");
}

} // namespace
