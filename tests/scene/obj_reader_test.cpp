// The OBJ and MTL readers over inline text: positions and texture coordinates under the flag
// switches, faces and fans, groups and materials, the 16-bit group limit, and the readers
// behind the model loader with refused library and texture paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/node.h"
#include "engine/scene/obj_reader.h"
#include "tests/render/resource_loader_fixture.h"

namespace {

using Float2 = ModelData::Float2;
using Float3 = ModelData::Float3;

// Views the string's bytes in place without copying, so the string must outlive the call that
// reads them. The length travels separately as size(), and no reader here is told to look for a
// terminating zero.
const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The reader after one OBJ text (and, when given, its MTL text).
struct ObjRead {
    // Owns the model that both texts fill. The references returned by model() and group() point
    // into it, so an ObjRead has to stay alive while they are used.
    RObjReader reader;
    // What readObj returned: the decoded path of the material library the OBJ names. The fixture
    // only keeps it and opens nothing.
    std::u16string library;

    // Runs the readers in the order a load needs. The OBJ comes first, because its groups carry
    // the material names that the MTL then resolves. With mtl left null the second step is skipped
    // and the groups stay unresolved.
    explicit ObjRead(const std::string& obj, std::uint32_t flags = 0,
                     const std::string* mtl = nullptr) {
        library = reader.readObj(bytesOf(obj), obj.size(), u"/m/a.obj", flags);
        if (mtl)
            reader.readMtl(bytesOf(*mtl), mtl->size());
    }
    ModelData& model() { return reader.modelData(); }
    // Reports a missing group as a failure, yet still returns a reference, so that the caller's
    // next expectation compares against an empty group instead of dereferencing null. EXPECT is
    // needed here because ASSERT returns without a value, which a function with a result can't do.
    const ModelData::Group& group(std::int32_t i = 0) {
        const ModelData::Group* g = model().groupAt(i);
        EXPECT_NE(g, nullptr) << "group " << i;
        static const ModelData::Group none;
        return g ? *g : none;
    }
};

// Four corners of a unit square, numbered 1 to 4 as OBJ counts them. Faces "1 2 3" and "1 3 4" are
// its two halves, and 5 is the first index past the end.
const std::string TRIANGLE_POINTS = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// With flag word 0 the v coordinate is flipped, so 0.75 becomes 1 - 0.75 = 0.25, while u stays as
// written. Bit 0x1 keeps v as the file gives it, and the two bits of 0x6 together negate x and z
// but leave y alone.
TEST(ObjReader, PositionsAndTextureCoordinatesFollowTheFlagSwitches) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        Float3 position;
        Float2 texCoord;
    } cases[] = {
        {"flag word 0", 0, {1, 2, 3}, {0.25f, 0.25f}},
        {"x and z negated", 0x6, {-1, 2, -3}, {0.25f, 0.25f}},
        {"v kept", 0x1, {1, 2, 3}, {0.25f, 0.75f}},
    };
    for (const Case& c : cases) {
        // The two zero positions only complete the triangle. All three corners name texture
        // coordinate 1, so the loop below can expect one value for every vertex.
        ObjRead read("v 1 2 3\nv 0 0 0\nv 0 0 0\nvt 0.25 0.75\nf 1/1 2/1 3/1\n", c.flags);
        const ModelData::Group& g = read.group();
        // Stops the test here if the face was refused, since positions[0] would otherwise be read
        // from an empty vector.
        ASSERT_EQ(g.vertexCount(), 3u) << c.name;
        EXPECT_EQ(g.positions[0], c.position) << c.name;
        for (const Float2& t : g.texCoordSets[0])
            EXPECT_EQ(t, c.texCoord) << c.name;
        EXPECT_EQ(g.texCoordSetCount, 1u) << c.name;
        EXPECT_FALSE(g.hasNormals) << c.name;
        EXPECT_EQ(g.indices, (std::vector<std::uint16_t>{0, 1, 2})) << c.name;
    }
}

// Each row shows what a face leaves in the group. A corner that can't be used either ends the face
// or is dropped, and the corners already read stay as vertices even when fewer than three remain
// and no triangle is made.
TEST(ObjReader, FacesBecomeFansOverVerticesOfTheirOwn) {
    struct Case {
        const char* name;
        std::string face;
        std::uint32_t flags;
        std::uint32_t vertices;
        // A fan starts at the face's first corner: the quad gives (0,1,2) and (0,2,3). Flag 0x8
        // swaps the last two of each triangle, giving (0,2,1) and (0,3,2).
        std::vector<std::uint16_t> indices;
    } cases[] = {
        {"quad", "f 1 2 3 4", 0, 4, {0, 1, 2, 0, 2, 3}},
        {"quad reversed", "f 1 2 3 4", 0x8, 4, {0, 2, 1, 0, 3, 2}},
        {"negative indices end the face", "f 1 2 -1 3", 0, 2, {}},
        {"zero ends the face", "f 1 2 0 3", 0, 2, {}},
        {"past the positions", "f 1 2 5", 0, 2, {}},
        {"a word ends the face", "f 1 2 3 x 4", 0, 3, {0, 1, 2}},
        {"bad texture index drops its vertex", "f 1 2 3/9", 0, 2, {}},
        {"a blank after the slash", "f 1/ 2/ 3/", 0, 3, {0, 1, 2}},
        {"two faces share no vertex", "f 1 2 3\nf 1 3 4", 0, 6, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // The added line end closes the last face, and the row with two faces brings its own break
        // between them.
        ObjRead read(TRIANGLE_POINTS + c.face + "\n", c.flags);
        EXPECT_EQ(read.group().vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(read.group().indices, c.indices) << c.name;
        // Faces alone don't start groups, and a face without a triangle doesn't remove the group
        // it was read into.
        EXPECT_EQ(read.model().groupCount(), 1) << c.name;
    }
}

TEST(ObjReader, NormalsWithoutTextureCoordinates) {
    // The double slash leaves the texture index out. All corners name normal 2, so a reader that
    // took the position index instead would give the first corner (0, 0, 1) and the third no
    // normal at all.
    ObjRead read(TRIANGLE_POINTS + "vn 0 0 1\nvn 0 1 0\nf 1//2 2//2 3//2\n");
    const ModelData::Group& g = read.group();
    EXPECT_TRUE(g.hasNormals);
    EXPECT_EQ(g.texCoordSetCount, 0u);
    ASSERT_EQ(g.normals.size(), 3u);
    EXPECT_EQ(g.normals[2], (Float3{0, 1, 0}));

    // A later face without normals clears the flag; a face with all three keeps every stream
    // parallel to the positions.
    ObjRead mixed(TRIANGLE_POINTS + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\nf 1 2 3\n");
    EXPECT_FALSE(mixed.group().hasNormals);
    // Three entries from the full face and three for the plain one. The streams are filled up for
    // the face that lacks them, so index i means the same vertex in each.
    EXPECT_EQ(mixed.group().normals.size(), 6u);
    EXPECT_EQ(mixed.group().texCoordSets[0].size(), 6u);
}

// The first face lists 41 corners and keeps 32. A fan over n corners has n - 2 triangles, so the
// two faces give 30 + 1 triangles and 93 indices.
TEST(ObjReader, AFaceUsesAtMost32Vertices) {
    std::string text = "v 0 0 0\nf";
    for (int i = 0; i < 40; ++i)
        text += " 1";
    // The last corner of the long face has slashes, so the part passed over isn't just plain
    // numbers. The short face after it shows that reading picks up again at the next line.
    text += " 1/1/1\nf 1 1 1\n";
    ObjRead read(text);
    EXPECT_EQ(read.group().vertexCount(), 35u) << "32 of the first face, 3 of the next";
    EXPECT_EQ(read.group().indices.size(), 3u * (30 + 1));
}

TEST(ObjReader, GroupLinesNameOrStartGroups) {
    // The first "g" has no name and comes before any face, so it renames the starting group
    // instead of adding one. Once a group has faces, the next "g" line opens a new group. The last
    // one gets no faces and still counts.
    ObjRead read(TRIANGLE_POINTS + "g\nf 1 2 3\ng second part\nf 1 2 3\ng \x88\x9F\n");
    ModelData& model = read.model();
    ASSERT_EQ(model.groupCount(), 3);
    EXPECT_EQ(read.group(0).name, u"group") << "renamed before any face";
    // The name runs to the end of the line, spaces included.
    EXPECT_EQ(read.group(1).name, u"second part");
    EXPECT_EQ(read.group(2).name, u"\u4E9C") << "a Shift-JIS name is one character";
    // Renaming must also update the lookup by name: the new name finds group 0, and the empty name
    // it had before finds nothing.
    EXPECT_EQ(model.findGroup(u"group"), 0);
    EXPECT_EQ(model.findGroup(u""), -1) << "the old name is gone";
    EXPECT_EQ(model.findGroup(u"\u4E9C"), 2);
}

TEST(ObjReader, UnknownStatementsPassTheirLineOver) {
    // Both unknown lines contain a word that is a statement elsewhere. If only the first word were
    // skipped, "f 1 2 3" after "s" would be read as a face and the count would be 6.
    ObjRead read(TRIANGLE_POINTS + "o v\ns f 1 2 3\nf 1 2 3\n");
    EXPECT_EQ(read.group().vertexCount(), 3u);
}

TEST(ObjReader, MaterialsSplitGroupsThenResolveAndMerge) {
    // The second "usemtl m1" names the material already in use and starts no group, so the first
    // group holds two faces. The change to m2 and the line "g other" each start one, which makes
    // three groups before the library is read.
    const std::string obj = TRIANGLE_POINTS + "mtllib first.mtl\nmtllib lib/m.mtl\n" +
                            "usemtl m1\nf 1 2 3\nusemtl m1\nf 1 3 4\nusemtl m2\nf 1 2 3\n" +
                            "g other\nusemtl m1\nf 2 3 4\n";
    // Each odd line checks one rule: a map before any newmtl has no material to go to, Ka may
    // carry a fourth number, and "map_Bump Kd.png" holds a statement's name inside an argument.
    const std::string mtl = "map_Kd before.png\n"
                            "newmtl m2\nKd 1 1 1\nNs 500\nmap_Kd tex/b.png\n"
                            "newmtl m1\nKa 0.1 0.2 0.3 0.4\nKs 1 0 0\nmap_Bump Kd.png\n";
    ObjRead before(obj);
    EXPECT_EQ(before.library, u"lib/m.mtl") << "the last mtllib, as the file gives it";
    ASSERT_EQ(before.model().groupCount(), 3);
    // A group started by usemtl takes the material's name as its own.
    EXPECT_EQ(before.group(1).name, u"m2");
    EXPECT_EQ(before.group(1).materialName, "m2");
    EXPECT_EQ(before.group(0).materialIndex, -1) << "no library read yet";

    // Reads the same OBJ again, now followed by the MTL. This step fills the materials, sets each
    // group's materialIndex and merges groups that use the same material.
    ObjRead read(obj, 0, &mtl);
    ModelData& model = read.model();
    ASSERT_EQ(model.materialCount(), 2);
    const std::int32_t m1 = model.findMaterial(u"m1");
    const std::int32_t m2 = model.findMaterial(u"m2");
    // The indices are used below to fetch materials, so a name that wasn't found has to end the
    // test here.
    ASSERT_GE(m1, 0);
    ASSERT_GE(m2, 0);
    ASSERT_EQ(model.groupCount(), 2) << "the two m1 groups merged";
    std::vector<std::int32_t> materials{read.group(0).materialIndex, read.group(1).materialIndex};
    // The order of the groups after the merge is left open, so both sides are compared in
    // ascending order.
    std::sort(materials.begin(), materials.end());
    EXPECT_EQ(materials, (std::vector<std::int32_t>{m2 < m1 ? m2 : m1, m2 < m1 ? m1 : m2}));
    for (std::int32_t i = 0; i < 2; ++i) {
        const ModelData::Group& g = read.group(i);
        // m1 has 6 vertices from the first group and 3 from "other", 9 in all; m2 keeps its 3.
        EXPECT_EQ(g.vertexCount(), g.materialIndex == m1 ? 9u : 3u);
    }

    const ModelData::Material* b = model.materialAt(m2);
    // Kd gives three numbers, and the fourth component ends up 0. Material m1 has no Kd line and
    // keeps 1 in all four, so a missing number and a missing line give different results.
    EXPECT_EQ(b->diffuse, (ModelData::Float4{1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(b->shininess, 64.0f);
    ASSERT_EQ(b->textureCount, 1u);
    ASSERT_EQ(model.textureCount(), 1) << "map_Kd before newmtl passed over";
    EXPECT_EQ(model.textureAt(b->textureIds[0])->path, u"tex/b.png");

    const ModelData::Material* a = model.materialAt(m1);
    EXPECT_EQ(a->ambient, (ModelData::Float4{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(a->specular, (ModelData::Float4{1, 0, 0, 0}));
    EXPECT_EQ(a->diffuse, (ModelData::Float4{1, 1, 1, 1})) << "map_Bump's line is passed over";
    EXPECT_EQ(a->textureCount, 0u);
}

TEST(ObjReader, PathsAndNamesAreDecodedFromShiftJis) {
    // The same two bytes name the material in both texts, so the link between group and material
    // must work on the decoded name. In these literals the character after a hex escape must not
    // be a hex digit, or the compiler would take it into the escape.
    const std::string obj = TRIANGLE_POINTS + "mtllib \x8E\x9E/a b.mtl\nusemtl \x88\x9F\nf 1 2 3\n";
    const std::string mtl = "newmtl \x88\x9F\nmap_Kd \x8E\x9E.png\n";
    ObjRead read(obj, 0, &mtl);
    // The blank inside the path belongs to it and doesn't end the statement.
    EXPECT_EQ(read.library, u"\u6642/a b.mtl");
    const std::int32_t material = read.model().findMaterial(u"\u4E9C");
    ASSERT_GE(material, 0);
    EXPECT_EQ(read.group().materialIndex, material);
    EXPECT_EQ(read.model().textureAt(0)->path, u"\u6642.png");
}

TEST(ObjReader, AGroupPast65536FaceVerticesGoesOnInANewGroup) {
    std::string obj = TRIANGLE_POINTS + "g big\nusemtl m\n";
    // 17500 quads with four vertices of their own make 70000. The first 16384 fill a group
    // exactly, as 16384 * 4 = 65536, so no face lies across the split.
    const int faces = 70000 / 4;
    // Ten characters is the length of one face line with its line end.
    obj.reserve(obj.size() + faces * 10);
    for (int i = 0; i < faces; ++i)
        obj += "f 1 2 3 4\n";
    ObjRead read(obj);
    ASSERT_EQ(read.model().groupCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        const ModelData::Group& g = read.group(i);
        // The group that goes on takes over the name and material of the full one, though no "g"
        // or "usemtl" line stands between them.
        EXPECT_EQ(g.name, u"big");
        EXPECT_EQ(g.materialName, "m");
        EXPECT_TRUE(g.indicesInRange());
    }
    // 65536 vertices use the indices 0 to 65535, the full range of 16 bits. The remaining 4464 go
    // to the second group.
    EXPECT_EQ(read.group(0).vertexCount(), 65536u);
    EXPECT_EQ(read.group(1).vertexCount(), 70000u - 65536u);

    // The MTL's merge keeps them apart: joined they would pass the limit.
    const std::string mtl = "newmtl m\n";
    ObjRead merged(obj, 0, &mtl);
    EXPECT_EQ(merged.model().groupCount(), 2);
}

// Goes through the table as the model loader does: create a model, read the OBJ into it, then read
// the MTL into the same model. The path that readObj returns tells the caller which library to
// fetch between the two reads.
TEST(ObjReader, TheRegisteredReadersFillTheLoadersModel) {
    const ModelReaderTable readers = builtInModelReaders();
    ASSERT_TRUE(readers.readObj);
    ASSERT_TRUE(readers.readMtl);
    std::unique_ptr<ModelDataInterface> model = readers.createModelData();
    const std::string obj = TRIANGLE_POINTS + "mtllib m.mtl\nusemtl a\nf 1 2 3\n";
    const std::string mtl = "newmtl a\n";
    EXPECT_EQ(readers.readObj(*model, bytesOf(obj), obj.size(), u"/x.obj", 0), u"m.mtl");
    readers.readMtl(*model, bytesOf(mtl), mtl.size());
    // The table hands out the interface type. The cast reaches the concrete model, whose groups
    // the interface pointer is not used for here.
    auto* data = dynamic_cast<ModelData*>(model.get());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->groupCount(), 1);
    EXPECT_EQ(data->groupAt(0)->materialIndex, 0);
}

// Loads models from files put into the resource loader's test data, with the built-in readers
// registered for the length of each test.
class ObjModelLoad : public ResourceLoaderTest {
protected:
    void SetUp() override {
        // The base fixture comes up first, so that the node and the readers are made in a working
        // resource system.
        ResourceLoaderTest::SetUp();
        parent = RRef<RNode>(new RNode);
        registerModelReaders(builtInModelReaders());
    }
    void TearDown() override {
        // An empty table takes the readers out of the shared registration, so a later test doesn't
        // inherit them. The node tree goes next, while the base fixture that its meshes and
        // textures rely on is still up.
        registerModelReaders({});
        releaseNodeTree(parent);
        ResourceLoaderTest::TearDown();
    }
    bool load(std::u16string_view path) {
        return loadModel(path, 0, *parent, 1, true, FILE_MODE_SOURCE_BASE, nullptr, 0, 0, nullptr);
    }
    // Null when there is no child and also when the first child isn't a mesh.
    RMeshNode* firstMesh() const { return dynamic_cast<RMeshNode*>(parent->firstChildNode()); }

    // Loaded nodes are attached below this one. A test that loads twice replaces it between loads,
    // since firstMesh() looks only at the first child.
    RRef<RNode> parent;
};

TEST_F(ObjModelLoad, LoadsThroughTheLibraryAndRefusesWhatItsPathsRefuse) {
    const std::string faces = TRIANGLE_POINTS + "vt 0 0\nusemtl a\nf 1/1 2/1 3/1\n";
    putData("models/tex/a.png", pngFile(4, 4));
    // The map path is relative: "tex/a.png" is found beside the model files, as models/tex/a.png.
    putData("models/good.mtl", "newmtl a\nKd 1 1 1\nmap_Kd tex/a.png\n");
    putData("models/climb.mtl", "newmtl a\nmap_Kd ../../../a.png\n");
    putData("models/good.obj", "mtllib good.mtl\n" + faces);
    putData("models/climb.obj", "mtllib climb.mtl\n" + faces);
    // A library path with a drive letter is refused, and the load fails with it.
    putData("models/drive.obj", "mtllib C:/x.mtl\n" + faces);
    putData("models/missing.obj", "mtllib none.mtl\n" + faces);

    ASSERT_TRUE(load(u"/models/good.obj"));
    ASSERT_NE(firstMesh(), nullptr);
    ASSERT_TRUE(firstMesh()->texture());
    // The width of 4 shows that it is the generated image that was loaded.
    EXPECT_EQ(firstMesh()->texture()->imageWidth(), 4);
    EXPECT_EQ(firstMesh()->blendPreset(), 0) << "Kd 1 1 1 leaves opacity 0: drawn opaque";
    releaseNodeTree(parent);
    parent = RRef<RNode>(new RNode);

    // A refused texture path is milder than a refused library: the model still loads and only the
    // texture is missing.
    ASSERT_TRUE(load(u"/models/climb.obj"));
    ASSERT_NE(firstMesh(), nullptr);
    EXPECT_FALSE(firstMesh()->texture());
    releaseNodeTree(parent);
    parent = RRef<RNode>(new RNode);

    EXPECT_FALSE(load(u"/models/drive.obj"));
    EXPECT_FALSE(load(u"/models/missing.obj"));
    // A failed load must leave nothing attached to the parent. The parent was new before these two
    // loads, so a child could only come from them.
    EXPECT_EQ(parent->firstChildNode(), nullptr);
}

} // namespace
