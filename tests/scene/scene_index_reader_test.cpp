// The binary scene index built into mesh nodes without a GL context (the buffers' GL calls go
// to a recorder): groups and entries, shared meshes and textures, the blend codes, vertex
// colours, the refused pixel formats, the caches, and every damaged field of the block
// failing its entry or the load without reading outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/scene_index_reader.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/small_heaps.h"
#include "tools/writers/scene_index_writer.h"

// A named namespace: the suite's sources are compiled in batches.
namespace scene_index_fixtures {

using namespace kq::scene_index;

// A quad of two triangles, the higher one first (so the height sort swaps them).
SceneIndexMeshDesc quadMesh() {
    SceneIndexMeshDesc m;
    // Each triangle has its own three vertices, so the quad has six vertices and no two indices
    // name the same one. The first triangle lies at y 10 to 11 and the second at y 0 to 1, which
    // gives the height sort a clear order to change.
    m.positions = {0, 10, 0, 1, 10, 0, 0, 11, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    m.indices = {0, 1, 2, 3, 4, 5};
    // Vertex 3 is the one vertex with both coordinates at 1, so a test that reads (1, 1) there
    // knows that it hit the right vertex.
    m.texCoords = {0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0};
    return m;
}

// A 2 x 2 picture of four bytes per pixel. Its 16 bytes run from 0x10 to 0x1F without a repeat, so
// a shifted or shortened copy shows in a memcmp.
SceneIndexTextureDesc rgbaTexture() {
    SceneIndexTextureDesc t;
    t.format = 2;
    t.width = 2;
    t.height = 2;
    for (std::uint8_t i = 0; i < 16; ++i)
        t.pixels.push_back(static_cast<std::uint8_t>(0x10 + i));
    return t;
}

// One group of one textured entry, one mesh, one texture, one transform.
SceneIndexDesc oneEntryScene() {
    // The parts name each other by position in these lists: the group lists entry 0, and the entry
    // names texture 0. A test that adds, removes or reorders records must keep those numbers in
    // step, unless a bad number is what it tests.
    SceneIndexDesc d;
    d.meshes = {quadMesh()};
    d.textures = {rgbaTexture()};
    d.transforms = {SceneIndexTransformDesc{}};
    d.entries = {SceneIndexEntryDesc{.texture = 0}};
    d.groups = {SceneIndexGroupDesc{{0}}};
    return d;
}

// Stores the low 16 bits of value, low byte first, whatever the host's byte order. ASSERT_LE needs
// a void function and leaves just this helper when it fails, so the test goes on with the block
// unpatched.
void patch16(const RRef<RMemBlock>& block, std::uint32_t at, std::uint32_t value) {
    ASSERT_LE(at + 2, block->size());
    block->data()[at] = static_cast<std::uint8_t>(value);
    block->data()[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The 32-bit form of patch16, again low byte first: 70000 is 0x00011170 and is stored as 70 11 01
// 00.
void patch32(const RRef<RMemBlock>& block, std::uint32_t at, std::uint32_t value) {
    ASSERT_LE(at + 4, block->size());
    for (int i = 0; i < 4; ++i)
        block->data()[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The children in the order they were built (addChild puts each new child first).
std::vector<RRef<RMeshNode>> builtNodes(const RRef<RNode>& parent) {
    std::vector<RRef<RMeshNode>> out;
    for (RRef<RNode> n = parent->firstChild(); n; n = n->nextSibling())
        out.push_back(asMeshNode(n));
    // The sibling chain runs from the newest child to the oldest. Once reversed, nodes[i] belongs
    // to the i-th entry that was built, which the tests rely on when they index the result.
    std::reverse(out.begin(), out.end());
    return out;
}

// Copies the storage's usedCount indices and not whatever room the buffer may have beyond them, so
// a comparison also checks how many there are.
std::vector<std::uint16_t> usedIndices(const RMesh& mesh) {
    const IndexStorage& s = mesh.indexBuffer()->storage();
    return std::vector<std::uint16_t>(s.base, s.base + s.usedCount);
}

// Each test gets a reader with empty caches, a new root node and GL capabilities of its own. A
// test describes a scene, encodes it to a block, builds it with buildAll and then looks at the
// nodes under root.
class SceneIndexBuild : public ::testing::Test {
protected:
    void SetUp() override {
        // The capabilities are state outside the fixture, so the old ones are kept here and put
        // back at the end of TearDown. Otherwise the values set below would leak into later tests
        // of the same program.
        m_savedCapabilities = glCapabilities();
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 4096, true));
        graphics.setTextureReleaseDelay(1);
        graphics.shaderRegistry().build(); // programs off: the layouts are what the tests need
        root = RRef<RNode>(new RNode);
    }
    void TearDown() override {
        // The reader's caches and the node tree both hold references to meshes and textures. They
        // must let go before the release and purge calls below, which deal with resources that are
        // no longer in use.
        reader.clear();
        root.reset();
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        recordGlCapabilities(m_savedCapabilities);
    }

    // init, then every group as the stage loader does; the results per group.
    std::vector<bool> buildAll(const RRef<RMemBlock>& block) {
        // The function returns a value, so it can use EXPECT but not ASSERT. A failed init leaves
        // groupCount at 0, the loop does not run, and the empty result then also fails the
        // caller's comparison.
        std::vector<bool> results;
        EXPECT_TRUE(reader.init(block));
        for (std::uint32_t g = 0; g < reader.groupCount(); ++g)
            results.push_back(reader.buildGroupNodes(root, g, true));
        return results;
    }

    // Members are destroyed in reverse order of declaration. The heaps stand first so that they
    // outlive the graphics system, the reader and the nodes; a member that allocates from them
    // belongs below this line.
    SmallHeaps heaps{16 << 20, 16 << 20};
    RGraphicsSystem graphics;
    GlRecorder recorder;
    SceneIndexReader reader;
    RRef<RNode> root;

private:
    GlCapabilities m_savedCapabilities;
};

TEST_F(SceneIndexBuild, EntryBecomesMeshNodeWithTransformAndNoMaterial) {
    SceneIndexDesc d = oneEntryScene();
    d.transforms[0] = {Vec3{1, 2, 3}, Vec3{0.5f, -0.25f, 1}, Vec3{2, 3, 4}};
    // A negative bias shows that the field keeps its sign on the way through the block.
    d.entries[0].sortBias = -7;
    EXPECT_EQ(buildAll(encodeSceneIndex(d)), std::vector<bool>{true});
    const auto nodes = builtNodes(root);
    ASSERT_EQ(nodes.size(), 1u);
    const RMeshNode& n = *nodes[0];
    EXPECT_FALSE(n.material());
    EXPECT_EQ(n.sortBias(), -7);
    const auto components = [](const Vec3& v) { return std::vector<float>{v.x, v.y, v.z}; };
    EXPECT_EQ(components(n.position()), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(components(n.rotation()), (std::vector<float>{0.5f, -0.25f, 1}));
    EXPECT_EQ(components(n.scale()), (std::vector<float>{2, 3, 4}));
    const VertexStorage& s = n.mesh()->vertexBuffer()->storage();
    EXPECT_EQ(s.format, RMesh::DEFAULT_VERTEX_FORMAT);
    EXPECT_EQ(s.vertexCount, 6u);
    // The texture coordinates of vertex 3 reached the buffer.
    float st[2];
    // The attribute pointer plus three strides is the start of vertex 3's pair, floats 6 and 7 of
    // the description's list. The bytes are copied out because the storage hands out a byte
    // address, not a float array.
    std::memcpy(st, s.attribute(USAGE_TEXCOORD0) + 3 * s.stride(USAGE_TEXCOORD0), sizeof st);
    EXPECT_EQ(st[0], 1.0f);
    EXPECT_EQ(st[1], 1.0f);
    // The texture holds the record's pixels.
    ASSERT_TRUE(n.texture());
    const RTexture& t = *n.texture();
    EXPECT_EQ(t.textureWidth(), 2);
    EXPECT_EQ(t.textureHeight(), 2);
    // The picture is still waiting in the texture's own pixel buffer at this point, which is why
    // the next check can compare it there.
    EXPECT_TRUE(t.uploadPending());
    EXPECT_EQ(std::memcmp(t.pixelBuffer(), d.textures[0].pixels.data(), 16), 0);
}

TEST_F(SceneIndexBuild, EntryOfAnotherTypeIsSkippedAndTheGroupGoesOn) {
    SceneIndexDesc d = oneEntryScene();
    // The scene has one mesh, so mesh 40 does not exist. The entry still counts as a success,
    // which means that the type is checked before the mesh index is used.
    d.entries = {SceneIndexEntryDesc{.type = 2, .mesh = 40}, SceneIndexEntryDesc{}};
    // The second group lists no entries and must report success as well, so a result of true does
    // not mean that a node was built.
    d.groups = {SceneIndexGroupDesc{{0, 1}}, SceneIndexGroupDesc{}};
    EXPECT_EQ(buildAll(encodeSceneIndex(d)), (std::vector<bool>{true, true}));
    EXPECT_EQ(builtNodes(root).size(), 1u);
}

TEST_F(SceneIndexBuild, EntriesNamingOneMeshShareItSortedOnce) {
    SceneIndexDesc d = oneEntryScene();
    // Six meshes are stored but both entries name the last one. The cache count of 1 at the end
    // shows that meshes are built when an entry asks for them, not when the block is loaded.
    d.meshes.assign(6, quadMesh());
    d.entries = {SceneIndexEntryDesc{.mesh = 5}, SceneIndexEntryDesc{.mesh = 5}};
    ASSERT_TRUE(reader.init(encodeSceneIndex(d)));
    ASSERT_TRUE(reader.buildEntryNode(root, 0, true));
    const RRef<RMesh> mesh = builtNodes(root).at(0)->mesh();
    // The lower triangle (3, 4, 5) now comes first.
    EXPECT_EQ(usedIndices(*mesh), (std::vector<std::uint16_t>{3, 4, 5, 0, 1, 2}));
    // Sorting the first time left its mark in the buffer's flags. With them cleared, a second sort
    // would show as a flag that is set again after the next build.
    mesh->indexBuffer()->clearFlags();
    ASSERT_TRUE(reader.buildEntryNode(root, 1, true));
    const auto nodes = builtNodes(root);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1]->mesh().get(), mesh.get());
    EXPECT_EQ(mesh->indexBuffer()->flags(), 0) << "a cached mesh is not reordered again";
    EXPECT_EQ(reader.meshCache().count(), 1u);
}

TEST_F(SceneIndexBuild, RepeatedEntryBuildsTwoNodesSharingMeshAndTexture) {
    SceneIndexDesc d = oneEntryScene();
    d.entries.assign(4, SceneIndexEntryDesc{.texture = 0});
    // The group lists entry 3 twice, and entries 0 to 2 are in no group. Nodes are made per
    // listing, so two come out, while the mesh and the texture come from the caches the second
    // time.
    d.groups = {SceneIndexGroupDesc{{3, 3}}};
    EXPECT_EQ(buildAll(encodeSceneIndex(d)), std::vector<bool>{true});
    const auto nodes = builtNodes(root);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_NE(nodes[0].get(), nodes[1].get());
    EXPECT_EQ(nodes[0]->mesh().get(), nodes[1]->mesh().get());
    EXPECT_EQ(nodes[0]->texture().get(), nodes[1]->texture().get());
    EXPECT_EQ(reader.textureCache().count(), 1u);
}

// Bit 0 of the flags is visibility and bits 1 to 3 are the blend code. Codes 0 to 2 give the
// preset of the same number and codes 3 to 7 give one more, so preset 3 does not occur. For
// example, 0x06 has bit 0 clear and code 3, which is a hidden node with preset 4; 0x0F is visible
// with code 7, preset 8. In 0xFFF0 the set bits are all above these four and change nothing.
TEST_F(SceneIndexBuild, FlagsGiveVisibilityAndBlendPreset) {
    struct Case {
        std::uint16_t flags;
        bool visible;
        int preset;
    };
    const Case cases[] = {{0x0F, true, 8}, {0x06, false, 4}, {0x01, true, 0},
                          {0x03, true, 1}, {0x05, true, 2},  {0x09, true, 5},
                          {0x0B, true, 6}, {0x0D, true, 7},  {0xFFF0, false, 0}};
    SceneIndexDesc d = oneEntryScene();
    d.entries.clear();
    d.groups = {SceneIndexGroupDesc{}};
    for (const Case& c : cases) {
        // The index is taken before the entry is added, so case i becomes entry i and later
        // nodes[i]. The loop at the end of the test depends on that match.
        d.groups[0].entries.push_back(static_cast<std::uint16_t>(d.entries.size()));
        d.entries.push_back(SceneIndexEntryDesc{.flags = c.flags});
    }
    EXPECT_EQ(buildAll(encodeSceneIndex(d)), std::vector<bool>{true});
    const auto nodes = builtNodes(root);
    ASSERT_EQ(nodes.size(), std::size(cases));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->isVisible(), cases[i].visible) << "flags " << cases[i].flags;
        EXPECT_EQ(nodes[i]->blendPreset(), cases[i].preset) << "flags " << cases[i].flags;
    }
}

TEST_F(SceneIndexBuild, VertexColoursAndTheNormalsLayout2LacksAreHandled) {
    SceneIndexDesc d = oneEntryScene();
    SceneIndexMeshDesc coloured = quadMesh();
    for (int v = 0; v < 6; ++v)
        coloured.colors.insert(coloured.colors.end(), {0.25f, 0.5f, 0.75f, 0.5f});
    SceneIndexMeshDesc withNormals = quadMesh();
    // 18 floats are three for each of the six vertices. The mesh carries data that the vertex
    // layout has no place for, and it must build without it rather than fail.
    withNormals.normals.assign(18, 0.5f);
    withNormals.tangents.assign(18, 0.25f);
    d.meshes = {quadMesh(), coloured, withNormals};
    d.entries = {SceneIndexEntryDesc{.mesh = 0}, SceneIndexEntryDesc{.mesh = 1},
                 SceneIndexEntryDesc{.mesh = 2}};
    d.groups = {SceneIndexGroupDesc{{0, 1, 2}}};
    EXPECT_EQ(buildAll(encodeSceneIndex(d)), std::vector<bool>{true});
    const auto nodes = builtNodes(root);
    ASSERT_EQ(nodes.size(), 3u);
    // Reads one vertex's colour as four floats, 16 bytes. The first two checks ask for vertex 4 so
    // that a wrong stride would be noticed; vertex 0 would be right with any stride.
    const auto colourOf = [](const RMeshNode& n, std::uint32_t v) {
        const VertexStorage& s = n.mesh()->vertexBuffer()->storage();
        std::vector<float> rgba(4);
        std::memcpy(rgba.data(), s.attribute(USAGE_COLOR) + v * s.stride(USAGE_COLOR), 16);
        return rgba;
    };
    // A mesh stored without colours gets opaque white for its vertices, so the layout's colour
    // attribute holds defined values in either case.
    EXPECT_EQ(colourOf(*nodes[0], 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(colourOf(*nodes[1], 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));
    const VertexStorage& lit = nodes[2]->mesh()->vertexBuffer()->storage();
    EXPECT_EQ(lit.format, RMesh::DEFAULT_VERTEX_FORMAT);
    EXPECT_EQ(lit.attribute(USAGE_NORMAL), nullptr);
    EXPECT_EQ(lit.attribute(USAGE_TANGENT), nullptr);
    EXPECT_EQ(colourOf(*nodes[2], 0), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(SceneIndexBuild, BlockCompressedTextureFailsItsEntryAndStopsTheGroup) {
    SceneIndexDesc d = oneEntryScene();
    SceneIndexTextureDesc dxt = rgbaTexture();
    dxt.format = 0x81002;
    d.textures.push_back(dxt);
    // Entry 2 is sound but follows the failing entry 1 in the first group, so it is not reached
    // there. The second group lists it alone to show that it can be built.
    d.entries = {SceneIndexEntryDesc{.texture = 0}, SceneIndexEntryDesc{.texture = 1},
                 SceneIndexEntryDesc{.texture = 0}};
    d.groups = {SceneIndexGroupDesc{{0, 1, 2}}, SceneIndexGroupDesc{{2}}};
    EXPECT_EQ(buildAll(encodeSceneIndex(d)), (std::vector<bool>{false, true}));
    // One node comes from entry 0, which stays under the root although its group reports failure,
    // and one from entry 2 through the second group. A caller that gets false may therefore still
    // find new children.
    EXPECT_EQ(builtNodes(root).size(), 2u);
    // The refused texture leaves no record in the cache; the one counted is texture 0, shared by
    // both nodes.
    EXPECT_EQ(reader.textureCache().count(), 1u);
}

// A texture stored in the record's own format takes the record's bytes as they are: a record
// short of the 16 bytes of a 2 x 2 RGBA picture fails its entry (and the rest of its group),
// a longer one gives its first 16 bytes.
TEST_F(SceneIndexBuild, DirectCopyNeedsTheWholePicture) {
    struct Case {
        const char* what;
        std::size_t bytes;
        bool built;
    };
    for (const Case c :
         {Case{"one byte short", 15, false}, Case{"a quarter of it", 4, false},
          Case{"empty", 0, false}, Case{"exact", 16, true}, Case{"four bytes over", 20, true}}) {
        SCOPED_TRACE(c.what);
        SceneIndexDesc d = oneEntryScene();
        // resize cuts the record short or lengthens it with 0xEE, a value that the picture does
        // not contain, so a copy that took bytes from the tail would be seen.
        d.textures[0].pixels.resize(c.bytes, 0xEE);
        // The second entry needs no texture and would build by itself. Finding no node at all in
        // the short cases proves that the group stopped at the first entry.
        d.entries.push_back(SceneIndexEntryDesc{.texture = NO_TEXTURE});
        d.groups = {SceneIndexGroupDesc{{0, 1}}};
        // Both the caches and the tree start empty for each case; the counts below would otherwise
        // include what earlier cases built.
        reader.clear();
        root = RRef<RNode>(new RNode);
        EXPECT_EQ(buildAll(encodeSceneIndex(d)), std::vector<bool>{c.built});
        const auto nodes = builtNodes(root);
        ASSERT_EQ(nodes.size(), c.built ? 2u : 0u);
        EXPECT_EQ(reader.textureCache().count(), c.built ? 1u : 0u);
        if (!c.built)
            continue;
        const RTexture& t = *nodes[0]->texture();
        // The buffer has the size of the picture, 2 x 2 x 4 = 16 bytes, also when the record holds
        // 20.
        ASSERT_EQ(t.bufferSize(), 16);
        EXPECT_EQ(std::memcmp(t.pixelBuffer(), rgbaTexture().pixels.data(), 16), 0);
    }
}

TEST(SceneIndexCaches, BucketHashAndFrontInsertion) {
    EXPECT_EQ(cacheBucket(0x1234), 26);
    EXPECT_EQ(cacheBucket(0), 0);
    // Two keys of one bucket: the later one heads the chain.
    std::uint16_t second = 1;
    // The search must end, because it meets 0x1234 itself at the latest. The test needs a smaller
    // key that shares the bucket, since with equal keys the checks on the two objects below could
    // not both hold.
    while (cacheBucket(second) != cacheBucket(0x1234))
        ++second;
    SceneIndexCache<RObject> cache;
    RRef<RObject> a(new RObject);
    RRef<RObject> b(new RObject);
    cache.insert(0x1234, a);
    cache.insert(second, b);
    EXPECT_EQ(cache.count(), 2u);
    const auto& chain = cache.bucket(26);
    ASSERT_EQ(std::distance(chain.begin(), chain.end()), 2);
    EXPECT_EQ(chain.front().key, second);
    // The older key now sits behind the newer one, so finding it means walking the chain and
    // comparing keys, not just taking the head of the bucket.
    EXPECT_EQ(cache.find(0x1234).get(), a.get());
    EXPECT_EQ(cache.find(second).get(), b.get());
    EXPECT_FALSE(cache.find(7));
    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_FALSE(cache.find(0x1234));
}

TEST_F(SceneIndexBuild, BadHeaderFailsTheLoad) {
    struct Case {
        const char* what;
        std::uint32_t field;
        std::uint32_t value;
    };
    // Several offsets lie close to the top of the 32-bit range, where adding a size before
    // comparing would wrap: 0xFFFFFFF0 + 0x20 is 0x10, which looks like a place inside the block.
    // The bounds check has to hold for those too.
    const Case cases[] = {
        {"group section past the end", GROUP_SECTION_FIELD, 0xFFFFFFF0},
        {"entry section past the end", ENTRY_SECTION_FIELD, 0x7FFFFFFF},
        {"mesh section past the end", MESH_SECTION_FIELD, 0x10000},
        {"texture section past the end", TEXTURE_SECTION_FIELD, 0xFFFFFFFF},
        {"transform section past the end", TRANSFORM_SECTION_FIELD, 0x80000000},
    };
    for (const Case& c : cases) {
        // A new block for each case, as the patch stays in the block and a second damaged field
        // would hide which one was refused.
        const RRef<RMemBlock> block = encodeSceneIndex(oneEntryScene());
        patch32(block, c.field, c.value);
        EXPECT_FALSE(reader.init(block)) << c.what;
        // A failed init leaves a reader that can still be called: it reports no groups and refuses
        // to build one.
        EXPECT_EQ(reader.groupCount(), 0u) << c.what;
        EXPECT_FALSE(reader.buildGroupNodes(root, 0, true)) << c.what;
    }
    SceneIndexLayout layout;
    RRef<RMemBlock> block = encodeSceneIndex(oneEntryScene(), &layout);
    // The group section opens with its record count. 70000 is above the limit of 65,535 whatever
    // the block's size, while the 60000 tried next is within the limit and fails because that many
    // records do not fit in this small block.
    patch32(block, layout.groupSection, 70000);
    EXPECT_FALSE(reader.init(block)) << "more than 65,535 groups";
    block = encodeSceneIndex(oneEntryScene(), &layout);
    patch32(block, layout.groupSection, 60000);
    EXPECT_FALSE(reader.init(block)) << "group records past the end";
    EXPECT_FALSE(reader.init(RMemBlock_heap::create(20, 4, 0))) << "shorter than the header";
    EXPECT_FALSE(reader.init(nullptr));
    // An unread section may point anywhere.
    block = encodeSceneIndex(oneEntryScene());
    patch32(block, UNUSED_SECTION_FIELD, 0xFFFFFFFF);
    EXPECT_EQ(buildAll(block), std::vector<bool>{true});
    EXPECT_EQ(root->firstChild() ? 1 : 0, 1);
}

// Record starts of the first group, entry, mesh and texture, from the writer's layout.
std::uint32_t groupRecord0(const SceneIndexLayout& l) {
    return SceneIndexLayout::recordAt(l.groupSection, 0, GROUP_RECORD_BYTES);
}
// Going by the damage cases below, the 16-bit transform index is at byte 6 of the record, the mesh
// index at 12 and the texture index at 16.
std::uint32_t entryRecord0(const SceneIndexLayout& l) {
    return SceneIndexLayout::recordAt(l.entrySection, 0, ENTRY_RECORD_BYTES);
}
// The cases below reach the index count at byte 0, the vertex count at 4, and the offsets of the
// indices, positions, colours and texture coordinates at 8, 12, 16 and 20, each 32 bits wide.
std::uint32_t meshRecord0(const SceneIndexLayout& l) {
    return SceneIndexLayout::recordAt(l.meshSection, 0, MESH_RECORD_BYTES);
}
// The pixel offset is at byte 0, the pixel size at 4 and the format at 8, each 32 bits wide; the
// width at 12 has 16 bits.
std::uint32_t textureRecord0(const SceneIndexLayout& l) {
    return SceneIndexLayout::recordAt(l.textureSection, 0, TEXTURE_RECORD_BYTES);
}

TEST_F(SceneIndexBuild, DamagedRecordFailsItsEntryOnly) {
    struct Case {
        const char* what;
        // Where a field lies is known once the block has been encoded, so each case keeps a
        // function of the layout instead of a number. The lambdas capture nothing, which is what
        // lets them turn into plain function pointers.
        std::uint32_t (*at)(const SceneIndexLayout&);
        std::uint32_t width; // 2 or 4 bytes
        std::uint32_t value;
    };
    // The index cases use the first value out of range: 2 where there are two entries, meshes or
    // textures, 1 where there is one transform, and 6 for a mesh whose vertices are 0 to 5. The
    // count cases are large instead: 0x40000000 indices of two bytes need 0x80000000 bytes.
    const Case cases[] = {
        {"entry list past the end", groupRecord0, 4, 0xFFFFFFFE},
        {"entry count past the list", [](const SceneIndexLayout& l) { return groupRecord0(l) + 2; },
         2, 0xFFFF},
        {"entry index past the section", [](const SceneIndexLayout& l) { return l.entryLists[0]; },
         2, 2},
        {"transform index past the section",
         [](const SceneIndexLayout& l) { return entryRecord0(l) + 6; }, 2, 1},
        {"mesh index past the section",
         [](const SceneIndexLayout& l) { return entryRecord0(l) + 12; }, 2, 2},
        {"texture index past the section",
         [](const SceneIndexLayout& l) { return entryRecord0(l) + 16; }, 2, 2},
        {"index count past the block", [](const SceneIndexLayout& l) { return meshRecord0(l); }, 4,
         0x40000000},
        {"vertex count past the positions",
         [](const SceneIndexLayout& l) { return meshRecord0(l) + 4; }, 4, 0x10000000},
        {"index offset past the block",
         [](const SceneIndexLayout& l) { return meshRecord0(l) + 8; }, 4, 0xFFFFFFFF},
        {"position offset past the block",
         [](const SceneIndexLayout& l) { return meshRecord0(l) + 12; }, 4, 0xFFFFFFF8},
        {"colour offset past the block",
         [](const SceneIndexLayout& l) { return meshRecord0(l) + 16; }, 4, 0x7FFFFFFF},
        {"texture coordinates past the block",
         [](const SceneIndexLayout& l) { return meshRecord0(l) + 20; }, 4, 0xFFFFFF00},
        {"index naming no vertex", [](const SceneIndexLayout& l) { return l.indexData[0] + 2 * 4; },
         2, 6},
        {"pixel offset past the block", [](const SceneIndexLayout& l) { return textureRecord0(l); },
         4, 0xFFFFFFF0},
        {"pixel size past the block",
         [](const SceneIndexLayout& l) { return textureRecord0(l) + 4; }, 4, 0xFFFFFFFF},
        {"unknown pixel format", [](const SceneIndexLayout& l) { return textureRecord0(l) + 8; }, 4,
         999},
        {"width past the texture limit",
         [](const SceneIndexLayout& l) { return textureRecord0(l) + 12; }, 2, 8192},
    };
    for (const Case& c : cases) {
        SceneIndexDesc d = oneEntryScene();
        // Entry 1 of group 1 is sound and builds whatever entry 0 does.
        d.meshes.push_back(quadMesh());
        d.textures.push_back(rgbaTexture());
        // Entry 1 has a mesh and a texture of its own, so it shares no damaged mesh or texture
        // record with entry 0. It does share the transform, which the cases leave intact.
        d.entries.push_back(SceneIndexEntryDesc{.mesh = 1, .texture = 1});
        d.groups.push_back(SceneIndexGroupDesc{{1}});
        SceneIndexLayout layout;
        const RRef<RMemBlock> block = encodeSceneIndex(d, &layout);
        if (c.width == 2)
            patch16(block, c.at(layout), c.value);
        else
            patch32(block, c.at(layout), c.value);
        // Without this a mesh or texture kept from an earlier case could be handed out under the
        // same index, and the damaged record would not be read.
        reader.clear();
        root = RRef<RNode>(new RNode);
        EXPECT_EQ(buildAll(block), (std::vector<bool>{false, true})) << c.what;
        EXPECT_EQ(builtNodes(root).size(), 1u) << c.what;
    }
}

} // namespace scene_index_fixtures

namespace scene_index_fixtures {

// A format the texture stores in another one goes through the converter, which needs the
// record to hold every source pixel.
TEST_F(SceneIndexBuild, ConvertedFormatNeedsEveryPixel) {
    SceneIndexDesc d = oneEntryScene();
    d.textures[0].format = 0x33;
    // Eight bytes are enough for the four pixels, two bytes each. The second texture has six,
    // which is three pixels, one short of the picture.
    d.textures[0].pixels.resize(8);
    SceneIndexTextureDesc shortOne = d.textures[0];
    shortOne.pixels.resize(6);
    d.textures.push_back(shortOne);
    d.entries = {SceneIndexEntryDesc{.texture = 0}, SceneIndexEntryDesc{.texture = 1}};
    // Each entry has its own group, so the failure of the short one is reported apart from the
    // success of the other.
    d.groups = {SceneIndexGroupDesc{{0}}, SceneIndexGroupDesc{{1}}};
    EXPECT_EQ(buildAll(encodeSceneIndex(d)), (std::vector<bool>{true, false}));
    const auto nodes = builtNodes(root);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_NE(nodes[0]->texture()->pixelFormat(), 0x33u);
    EXPECT_TRUE(nodes[0]->texture()->uploadPending());
}

} // namespace scene_index_fixtures

namespace scene_index_fixtures {

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes small blocks as the scene
// index's fuzz seeds (fuzz/corpus/scene_index/<name>); otherwise it does nothing.
TEST(SceneIndexSeeds, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    // The encoded blocks need the heaps. This test has no fixture, so it makes its own, and
    // declares them first so that they are destroyed after everything below.
    SmallHeaps heaps;
    SceneIndexDesc textured = oneEntryScene();
    textured.entries[0].flags = 0x0F;
    // Listing entry 0 twice makes the seed reach the path where the mesh and the texture come from
    // the caches.
    textured.groups = {SceneIndexGroupDesc{{0, 0}}};
    SceneIndexDesc plain = oneEntryScene();
    plain.entries[0].texture = NO_TEXTURE;
    // 24 floats are four for each of the six vertices.
    plain.meshes[0].colors.assign(24, 0.5f);
    plain.groups = {SceneIndexGroupDesc{{0}}, SceneIndexGroupDesc{{0, 0}}};
    SceneIndexDesc converted = oneEntryScene();
    converted.textures[0].format = 0x33;
    converted.textures[0].pixels.resize(8);
    // The seeds refer to the descriptions above and do not copy them, so those must stay alive and
    // unchanged until the loop has ended.
    const struct Seed {
        const char* name;
        const SceneIndexDesc& desc;
    } seeds[] = {
        {"textured_quad", textured}, {"coloured_quad", plain}, {"converted_texture", converted}};
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        const RRef<RMemBlock> block = encodeSceneIndex(seed.desc);
        ASSERT_TRUE(block);
        const fs::path path = fs::path(folder) / "scene_index" / seed.name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the next seed starts.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(block->data()),
                   static_cast<std::streamsize>(block->size()));
    }
}

} // namespace scene_index_fixtures
