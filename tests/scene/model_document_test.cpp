// ".rmdl" model documents: both document forms, slot folding and cross-layout conversion, RZ
// payloads, short and bad index data, texture ids, and the refusals of counts and documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/shader_registry.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_document.h"
#include "tests/render/resource_loader_fixture.h"
#include "tests/support/model_document_writer.h"

namespace {

using model_document::Mesh;
using model_document::triangle;

class ModelDocuments : public ResourceLoaderTest {
protected:
    void SetUp() override {
        // The base fixture is set up before parent is made and torn down after the tree is
        // released, so the nodes and their meshes live entirely inside it.
        ResourceLoaderTest::SetUp();
        parent = RRef<RNode>(new RNode);
        ASSERT_TRUE(parent);
    }
    void TearDown() override {
        releaseNodeTree(parent);
        ResourceLoaderTest::TearDown();
    }

    // The meshes take the whole way of a real document: encoded to a block, parsed to a value,
    // then read into nodes under parent. Encoding and parsing are checked on their own, so a test
    // that expects false cannot pass quietly because the document itself was broken. A forcedSlot
    // of 0 leaves the layout to the document's shader names.
    bool load(const std::vector<Mesh>& meshes, int forcedSlot = 0,
              const std::vector<RRef<RTexture>>& textures = {}, bool asText = false) {
        const RRef<RMemBlock> block = model_document::encode({}, meshes, asText);
        EXPECT_TRUE(block);
        const RVariant document = parseValueDocument(block);
        EXPECT_TRUE(document);
        return loadModelDocument(forcedSlot, *parent, document, textures);
    }
    // The mesh nodes under the parent in the order they were added.
    std::vector<RMeshNode*> nodes() const {
        // The sibling list starts with the node added last, so each node is inserted at the front
        // to restore the order of adding. The cast is unchecked and holds because only mesh nodes
        // are put under parent. The pointers own nothing and end with the tree.
        std::vector<RMeshNode*> out;
        for (RNode* n = parent->firstChildNode(); n; n = n->nextSiblingNode())
            out.insert(out.begin(), static_cast<RMeshNode*>(n));
        return out;
    }
    static std::vector<float> floatsOf(const VertexStorage& s, int usage, std::uint32_t vertex) {
        // The number of floats follows from the attribute's size, so a position gives 3 and a
        // colour 4. Copying the bytes avoids any demand on the alignment of the vertex data.
        std::vector<float> out(s.attributeSize(usage) / 4);
        std::memcpy(out.data(), s.attribute(usage) + vertex * s.stride(usage),
                    s.attributeSize(usage));
        return out;
    }
    static std::vector<std::uint16_t> indicesOf(const RMesh& mesh) {
        // Only the used indices are returned, not the capacity, which can be larger when a
        // document holds fewer indices than it declares.
        const IndexStorage& s = mesh.indexBuffer()->storage();
        return std::vector<std::uint16_t>(s.base, s.base + s.usedCount);
    }

    RRef<RNode> parent;
};

TEST(ShaderSlotFolding, OtherPlatformsFoldIntoTheirPcSlots) {
    const char16_t* const toSimple[] = {u"SIMPLE_PC", u"SIMPLE_VITA", u"SIMPLE_3DS", u"SIMPLE_PS3",
                                        u"SIMPLE_PS4"};
    for (const char16_t* name : toSimple)
        EXPECT_EQ(foldShaderSlot(shaderSlotFromName(name)), 2);
    for (const char16_t* name : {u"FS_LIGHTING_PC", u"FS_LIGHTING_3DS"})
        EXPECT_EQ(foldShaderSlot(shaderSlotFromName(name)), 7);
    for (const char16_t* name :
         {u"DISTORTBLEND_PC", u"DISTORTBLEND_VITA", u"DISTORTBLEND_PS3", u"DISTORTBLEND_PS4"})
        EXPECT_EQ(foldShaderSlot(shaderSlotFromName(name)), 15);
    for (const char16_t* name : {u"SIMPLE_UVANIM_PS4", u"RIMLIGHT_3DS", u"BONE_PC"}) {
        const int slot = shaderSlotFromName(name);
        // Slot 0 folds to itself, so without this check a name that gave 0 would pass the next
        // one.
        EXPECT_NE(slot, 0);
        EXPECT_EQ(foldShaderSlot(slot), slot);
    }
    EXPECT_EQ(foldShaderSlot(0), 0);
}

TEST_F(ModelDocuments, JsonAndRsonFormsBuildTheSameMesh) {
    Mesh packed = triangle();
    packed.packIndices = packed.packVertices = true;
    for (bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "JSON" : "RSON");
        // Each form starts with an empty parent, or the second round would find four nodes instead
        // of two.
        releaseNodeTree(parent);
        parent = RRef<RNode>(new RNode);
        ASSERT_TRUE(load({triangle(), packed}, 0, {}, asText));
        const std::vector<RMeshNode*> built = nodes();
        ASSERT_EQ(built.size(), 2u);
        for (RMeshNode* node : built) {
            const RMesh& mesh = *node->mesh();
            EXPECT_EQ(indicesOf(mesh), (std::vector<std::uint16_t>{0, 1, 2}));
            const VertexStorage& s = mesh.vertexBuffer()->storage();
            EXPECT_EQ(s.format, 2);
            // A vertex of this layout is 36 bytes: 12 for the position, 16 for the colour and 8
            // for the texture coordinates. Source and target layout are the same here, so the
            // bytes must arrive unchanged, packed or not.
            EXPECT_EQ(std::memcmp(s.base, triangle().vertexBytes.data(), 3 * 36), 0);
            EXPECT_TRUE(mesh.vertexBuffer()->flags() & RVertexBuffer::FLAG_CHANGED);
            EXPECT_TRUE(mesh.indexBuffer()->flags() & RIndexBuffer::FLAG_CHANGED);
            EXPECT_FLOAT_EQ(mesh.bounds().maximum.x, 1.0f);
        }
    }
}

TEST_F(ModelDocuments, APs4LayoutIsConvertedToThePcSlot) {
    Mesh ps4 = triangle();
    // Only the shader name differs from triangle(). The checks below read each attribute through
    // the target storage, and they use vertices 1 and 2 so that a wrong stride would show.
    ps4.shaderName = u"SIMPLE_PS4";
    ASSERT_TRUE(load({ps4}));
    ASSERT_EQ(nodes().size(), 1u);
    RMeshNode& node = *nodes()[0];
    const VertexStorage& s = node.mesh()->vertexBuffer()->storage();
    EXPECT_EQ(s.format, 2) << "SIMPLE_PC";
    EXPECT_EQ(floatsOf(s, USAGE_POSITION, 1), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(floatsOf(s, USAGE_COLOR, 2), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(floatsOf(s, USAGE_TEXCOORD0, 2), (std::vector<float>{0, 1}));
    // The default slot keeps the node's default material.
    EXPECT_EQ(node.material().get(), graphics->defaultMaterial().get());
}

TEST_F(ModelDocuments, ConversionFillsWhatTheDocumentLacks) {
    // Forced to a lit slot: colours and coordinates copied, normals computed from the triangle.
    ASSERT_TRUE(load({triangle()}, shaderSlotFromName(u"RIMLIGHT_PC")));
    // A document without colours into a slot with them: every vertex white.
    Mesh noColour;
    noColour.shaderName = u"RIMLIGHT_3DS"; // position, texture coordinates, normal
    noColour.indexCount = 3;
    noColour.vertexCount = 3;
    noColour.indexBytes = model_document::bytesOf(std::vector<std::uint16_t>{0, 1, 2});
    noColour.vertexBytes = model_document::bytesOf(std::vector<float>{
        0, 0, 0, 0.5f, 0.5f, 0, 1, 0, //
        2, 0, 0, 1,    0,    0, 1, 0, //
        0, 2, 0, 0,    1,    0, 1, 0, //
    });
    // This load adds to the same parent as the one before, so built[0] is the lit mesh and
    // built[1] the one without colours.
    ASSERT_TRUE(load({noColour}, shaderSlotFromName(u"SIMPLE_PC")));
    const std::vector<RMeshNode*> built = nodes();
    ASSERT_EQ(built.size(), 2u);

    const VertexStorage& lit = built[0]->mesh()->vertexBuffer()->storage();
    EXPECT_EQ(lit.format, 4);
    EXPECT_EQ(floatsOf(lit, USAGE_COLOR, 0), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(floatsOf(lit, USAGE_TEXCOORD0, 1), (std::vector<float>{1, 0}));
    // The normal is computed and gets a tolerance, while the copied colours and coordinates are
    // compared exactly. The triangle lies in the plane z = 0, so its normal points along z.
    const std::vector<float> normal = floatsOf(lit, USAGE_NORMAL, 0);
    EXPECT_NEAR(normal[2], 1.0f, 1e-5f);
    EXPECT_EQ(built[0]->material()->shaderSlot, 4) << "a slot of its own gets a material";
    EXPECT_FLOAT_EQ(built[0]->material()->rimPower, 6.0f);

    const VertexStorage& simple = built[1]->mesh()->vertexBuffer()->storage();
    EXPECT_EQ(simple.format, 2);
    for (std::uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(floatsOf(simple, USAGE_COLOR, v), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(floatsOf(simple, USAGE_POSITION, 1), (std::vector<float>{2, 0, 0}));
    EXPECT_EQ(floatsOf(simple, USAGE_TEXCOORD0, 0), (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(ModelDocuments, ShortDataCopiesWhatIsThereAndCountsOnlyThat) {
    Mesh shortIndices = triangle();
    // Six indices are declared but the data has 7 bytes, which is three whole indices and one byte
    // over. The buffer is sized by the declared 6, and the used count stops at 3.
    shortIndices.indexCount = 6;
    shortIndices.indexBytes = model_document::bytesOf(std::vector<std::uint16_t>{2, 1, 0});
    shortIndices.indexBytes.push_back(0x01); // half an index is no index
    shortIndices.vertexCount = 4;            // the fourth vertex has no bytes
    ASSERT_TRUE(load({shortIndices}));
    ASSERT_EQ(nodes().size(), 1u);
    const RMesh& mesh = *nodes()[0]->mesh();
    EXPECT_EQ(mesh.indexBuffer()->storage().capacity, 6u);
    EXPECT_EQ(indicesOf(mesh), (std::vector<std::uint16_t>{2, 1, 0}));
    const VertexStorage& s = mesh.vertexBuffer()->storage();
    // A vertex without bytes stays all zero, its colour included. White is filled in only where
    // the document's layout has no colours at all.
    EXPECT_EQ(floatsOf(s, USAGE_POSITION, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(floatsOf(s, USAGE_COLOR, 3), (std::vector<float>{0, 0, 0, 0}));

    Mesh noData = triangle();
    noData.indexBytes.clear();
    noData.vertexBytes.clear();
    // A mesh without data still loads and gets a node, which stands second because the first
    // load's node is still under parent.
    ASSERT_TRUE(load({noData}));
    EXPECT_TRUE(indicesOf(*nodes()[1]->mesh()).empty());
}

TEST_F(ModelDocuments, AnIndexPastTheVerticesOrABadCountRefusesTheMesh) {
    Mesh badIndex = triangle();
    badIndex.indexBytes = model_document::bytesOf(std::vector<std::uint16_t>{0, 1, 3});
    // The same bad index inside a packed payload: the range check has to work on the unpacked
    // indices.
    Mesh packedBad = badIndex;
    packedBad.packIndices = true;
    Mesh tooMany = triangle();
    // One vertex more than the limit, so the refusal has to come from the count itself.
    tooMany.vertexCount = MODEL_DOCUMENT_MAX_VERTICES + 1;
    Mesh negative = triangle();
    negative.indexCount = -3;
    Mesh noSlot = triangle();
    noSlot.shaderName = u"NO_SUCH_SHADER";
    Mesh corrupt = triangle();
    corrupt.vertexBytes = {'R', 'Z', 0, 0, 0, 108, 1, 2, 3, 4}; // an RZ header over no stream
    for (const Mesh& refused : {badIndex, packedBad, tooMany, negative, noSlot, corrupt}) {
        releaseNodeTree(parent);
        parent = RRef<RNode>(new RNode);
        // The mesh before the refused one stays; the one after it is not read.
        EXPECT_FALSE(load({triangle(), refused, triangle()}));
        EXPECT_EQ(nodes().size(), 1u);
    }
    // Forced to a slot, a document slot without a layout cannot be read either.
    releaseNodeTree(parent);
    parent = RRef<RNode>(new RNode);
    // Forcing a slot only chooses the layout to convert to. The document's own slot is still
    // needed to find the attributes in its bytes.
    EXPECT_FALSE(load({noSlot}, 2));
    EXPECT_TRUE(nodes().empty());

    // An empty table is a valid value but holds no nodes to read, so the whole document is
    // refused.
    RVariant noNodes;
    noNodes.setEmptyTable();
    EXPECT_FALSE(loadModelDocument(0, *parent, noNodes, {}));
}

TEST_F(ModelDocuments, TextureIdsInsideTheListSetTheNodesTexture) {
    RRef<RTexture> picture(new RTexture);
    ASSERT_TRUE(picture->createWithFormatIndex(48, 20, 0, true));
    const std::vector<RRef<RTexture>> textures = {picture, nullptr};
    Mesh none = triangle();
    none.textureIds = {-1, 2, 1}; // before the list, past its end, a null entry
    Mesh some = triangle();
    // Id 0 names the picture, and the 7 past the end of the list is passed over without undoing
    // it.
    some.textureIds = {0, 7};
    ASSERT_TRUE(load({none, some}, 0, textures));
    const std::vector<RMeshNode*> built = nodes();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_FALSE(built[0]->texture());
    EXPECT_EQ(built[1]->texture().get(), picture.get());
    // The UV rectangle covers the picture inside its (power-of-two) texture.
    EXPECT_FLOAT_EQ(built[1]->uvTransform().at(0, 0), 48.0f / picture->textureWidthF());
    EXPECT_FLOAT_EQ(built[1]->uvTransform().at(1, 1), 20.0f / picture->textureHeightF());
}

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes small documents as the model
// document reader's fuzz seeds (fuzz/corpus/rmdl/<name>); otherwise it does nothing.
TEST(ModelDocumentSeeds, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    // This test has no fixture, so it makes the heaps itself, ahead of the blocks that encode
    // returns, and they are destroyed after those.
    SmallHeaps heaps;
    Mesh packed = triangle();
    packed.packIndices = packed.packVertices = true;
    packed.textureIds = {0, -1};
    Mesh ps4 = triangle();
    ps4.shaderName = u"SIMPLE_PS4";
    // The index count is doubled but the data is not, so this seed also covers short index data.
    ps4.indexCount = 6;
    const std::vector<model_document::Texture> textures = {{u"a.rtex", u"NEAREST", u"CLAMP"},
                                                           {u"", std::nullopt, std::nullopt}};
    struct Seed {
        const char* name;
        std::vector<Mesh> meshes;
        bool asText;
    } seeds[] = {
        {"triangle_rson", {triangle()}, false},
        {"triangle_json", {triangle()}, true},
        {"packed_rson", {packed}, false},
        {"ps4_short_json", {ps4, triangle()}, true},
    };
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        const RRef<RMemBlock> block = model_document::encode(textures, seed.meshes, seed.asText);
        ASSERT_TRUE(block);
        const fs::path path = fs::path(folder) / "rmdl" / seed.name;
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes as they were encoded, with no newline translation. The
        // stream is a temporary, so the file is closed at the end of this statement.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(block->data()),
                   static_cast<std::streamsize>(block->size()));
    }
}

} // namespace
