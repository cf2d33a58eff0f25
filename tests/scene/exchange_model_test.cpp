// Exchange model documents, written by the document builder in JSON and in RSON, read into
// model data with their loose typing, and loaded through the model loader with the readers the
// program registers at start-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/scene/exchange_model.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_readers.h"
#include "tests/render/resource_loader_fixture.h"
#include "tests/support/small_heaps.h"
#include "tools/writers/exchange_model_writer.h"

namespace {

// One triangle of material 0.
ExchangeModel exchangeTriangleModel() {
    // Nine position numbers make three vertices, and the indices name each of them once. The
    // material is a default one, so a test changes only the part it is about.
    ExchangeModel model;
    model.materials.push_back({});
    ExchangeModelGroup group;
    group.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    group.indices = {0, 1, 2};
    model.groups.push_back(group);
    return model;
}

const DocumentForm EXCHANGE_FORMS[] = {DocumentForm::jsonText, DocumentForm::rson};

const char* exchangeFormName(DocumentForm form) {
    return form == DocumentForm::rson ? "RSON" : "JSON";
}

// The expectation does not stop the function: a failed encoding is reported, and the null block
// then goes to the reader, which refuses it.
bool readEncodedModel(const ExchangeModel& source, DocumentForm form, ModelData& model) {
    const RRef<RMemBlock> block = encodeExchangeModel(source, form);
    EXPECT_TRUE(block);
    return readExchangeModel(block, model);
}

// Encoding and the parsed trees take heap 0.
class ExchangeModelDocument : public ::testing::Test {
protected:
    // 8 MiB for heap 0 and 1 MiB for the other one.
    SmallHeaps heaps{8 << 20, 1 << 20};
};

} // namespace

// Each case changes one thing in a triangle model that reads, so a refusal can be put down to that
// change. Both document forms must give the same answer.
TEST_F(ExchangeModelDocument, HeaderAndRequiredKeysDecideTheRead) {
    struct Case {
        const char* name;
        // Edits the model before it is encoded. An entry in one of the extra lists takes the place
        // of the key the builder would write, which is how wrong types get into a document.
        std::function<void(ExchangeModel&)> change;
        bool reads;
    };
    const Case cases[] = {
        {"the builder's model", [](ExchangeModel&) {}, true},
        {"version 101",
         [](ExchangeModel& m) {
             // Only version 100 is read: 101 and 99 are refused alike. The text "100" passes,
             // because the value is converted before it is compared.
             m.extra = {{u"@version", RVariant(101)}};
         },
         false},
        {"version 99",
         [](ExchangeModel& m) {
             m.extra = {{u"@version", RVariant(99)}};
         },
         false},
        {"version \"100\"",
         [](ExchangeModel& m) {
             m.extra = {{u"@version", RVariant(u"100")}};
         },
         true},
        {"another file type",
         [](ExchangeModel& m) {
             m.extra = {{u"@fileType", RVariant(u"kqlib/exchange-3d-scene")}};
         },
         false},
        {"a material without name", [](ExchangeModel& m) { m.materials[0].name.reset(); }, false},
        {"a material named false",
         [](ExchangeModel& m) {
             // A false in place of the name counts as no name, so the document is refused just as
             // when the key is left out.
             m.materials[0].extra = {{u"name", RVariant(false)}};
         },
         false},
        {"a texture without filePath",
         [](ExchangeModel& m) {
             // The empty variant makes the required key count as missing. The bone case below does
             // the same with boneName.
             m.textures.push_back({u"a.png", {{u"filePath", RVariant()}}});
         },
         false},
        {"a bone without boneName",
         [](ExchangeModel& m) {
             m.bones.push_back({});
             m.bones[0].extra = {{u"boneName", RVariant()}};
         },
         false},
        {"a group without info name", [](ExchangeModel& m) { m.groups[0].name.reset(); }, false},
        {"a group whose info is a number",
         [](ExchangeModel& m) {
             m.groups[0].extra = {{u"info", RVariant(3)}};
         },
         false},
        {"no arrays at all",
         [](ExchangeModel& m) {
             // A number or a string where an array belongs is taken as an empty list and not as an
             // error. The names inside materials, bones and groups are required; the lists
             // themselves are not.
             m.extra = {{u"material", RVariant(1)}, {u"node", RVariant(u"x")}};
         },
         true},
    };
    for (const DocumentForm form : EXCHANGE_FORMS) {
        for (const Case& c : cases) {
            // A fresh model for each case, so the changes do not add up.
            ExchangeModel source = exchangeTriangleModel();
            c.change(source);
            ModelData model;
            EXPECT_EQ(readEncodedModel(source, form, model), c.reads)
                << c.name << ", " << exchangeFormName(form);
        }
    }
    ModelData model;
    EXPECT_FALSE(readExchangeModel(nullptr, model));
    const char text[] = "not a document";
    // The length leaves out the terminating zero, so the reader gets exactly the 14 characters of
    // the text.
    EXPECT_FALSE(readExchangeModel(RMemBlock_unsafe::create(text, sizeof text - 1), model));
}

TEST_F(ExchangeModelDocument, MaterialsTexturesAndBones) {
    ExchangeModel source = exchangeTriangleModel();
    // Materials 0 and 2 keep the same default name, 1 becomes "lit" and 3 gets an empty name. In
    // the model 0 and 1 keep their places, 2 falls together with 0, and 3 lands at index 2 under a
    // name made from its document index.
    source.materials.resize(4);
    source.materials[1].name = u"lit";
    source.materials[1].diffuse = {1, 0.5f, 0.5f, 0};
    source.materials[1].specular = {1, 1, 1};
    source.materials[1].ambient = {};
    // Ten ids are written, and the reader keeps the first eight.
    source.materials[1].textureIds = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    source.materials[1].shininess = 12.5f;
    source.materials[3].name = u"";
    source.textures = {{u"a.png", {{u"wrapType", RVariant(u"CLAMP")}}},
                       {u"b.png", {{u"filterType", RVariant(u"NEAREST")}}}};
    // The matrix is stored by rows, so the translation (2, 3, 4) is in elements 3, 7 and 11. The
    // inverse base has the negated values there: -2 in element 3 and -4 in element 11.
    source.bones.push_back({u"root", {1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4, 0, 0, 0, 1}, {}});
    for (const DocumentForm form : EXCHANGE_FORMS) {
        SCOPED_TRACE(exchangeFormName(form));
        ModelData model;
        ASSERT_TRUE(readEncodedModel(source, form, model));
        EXPECT_EQ(model.findMaterial(u"kq_def_matreial_3"), 2) << "the repeat of index 0 reuses it";
        const ModelData::Material& lit = *model.materialAt(model.findMaterial(u"lit"));
        // A diffuse alpha of 0 comes back as 1, so the colour is opaque. The specular colour has
        // three numbers and its fourth reads 0.
        EXPECT_EQ(lit.diffuse, (ModelData::Float4{1, 0.5f, 0.5f, 1.0f}));
        EXPECT_EQ(lit.specular, (ModelData::Float4{1, 1, 1, 0}));
        EXPECT_EQ(lit.ambient, (ModelData::Float4{0, 0, 0, 1.0f})) << "absent: zeros, opaque";
        EXPECT_EQ(lit.textureCount, 8u);
        EXPECT_EQ(lit.textureIds[0], 1);
        EXPECT_FLOAT_EQ(lit.shininess, 12.5f);
        ASSERT_EQ(model.textureCount(), 2);
        EXPECT_EQ(model.textureAt(0)->path, u"a.png");
        EXPECT_EQ(model.textureAt(0)->wrap, RTexture::WRAP_REPEAT) << "wrapType is not read";
        EXPECT_EQ(model.textureAt(1)->filter, RTexture::FILTER_LINEAR);
        // Reading a document records just the path; no picture is loaded at this stage.
        EXPECT_FALSE(model.textureAt(0)->texture);
        ASSERT_EQ(model.boneCount(), 1);
        const ModelData::Bone& bone = *model.boneAt(0);
        EXPECT_EQ(bone.base.m[3], 2.0f);
        EXPECT_FLOAT_EQ(bone.inverseBase.m[3], -2.0f);
        EXPECT_FLOAT_EQ(bone.inverseBase.m[11], -4.0f);
    }
    // "bone" missing or a number reads like an empty array.
    for (const RVariant& bones : {RVariant(), RVariant(5)}) {
        ExchangeModel noBones = exchangeTriangleModel();
        noBones.extra = {{u"bone", bones}};
        ModelData model;
        EXPECT_TRUE(readEncodedModel(noBones, DocumentForm::jsonText, model));
        EXPECT_EQ(model.boneCount(), 0);
    }
}

TEST_F(ExchangeModelDocument, GroupStreamsAndTheirLooseTyping) {
    ExchangeModel source = exchangeTriangleModel();
    // This reference points into source.groups and must not be used after the push_back below,
    // which may move the groups. The second group gets its own reference after that.
    ExchangeModelGroup& g = source.groups[0];
    g.alpha.reset();
    g.blendMode = u"ADD";
    g.normals = {0, 0, 1, 0, 0, 1};      // one vertex short: reads 0
    g.colorSets.assign(9, {1, 0, 0, 1}); // nine sets: eight are read
    g.texCoordSets = {{0.5f, 0.25f}};
    // Weights alone do not make a group skinned: with an empty list of bone ids the influence
    // count is 0.
    g.weightSets = {{1, 1, 1}, {0, 0, 0}}; // weights without bone ids
    RVariant noBoneIds;
    noBoneIds.setEmptyArray();
    g.extra = {{u"boneIdSet", noBoneIds}}; // "boneIdSet": []
    // Indices are cut to 16 bits, so 65537 = 65536 + 1 becomes 1.
    g.indices = {0, 1, 65537};
    // The material index given as the text "0" still finds material 0.
    g.infoExtra = {{u"materialId", RVariant(u"0")}};
    // Element 4 is the y of the second vertex, which therefore reads (1, 2, 0).
    g.positions[4] = 2.0f;
    source.groups.push_back(source.groups[0]);
    ExchangeModelGroup& skinned = source.groups[1];
    skinned.weightSets = {{0.5f, 0.5f, 0.5f}};
    // Two ids for three vertices: 70000 is cut to 70000 - 65536 = 4464, 2 stays, and the missing
    // third reads 0.
    skinned.boneIdSets = {{70000, 2}};
    skinned.vertexCount = 1000000000;
    // The group was copied from the first one, so both extra lists are emptied. Otherwise the
    // empty "boneIdSet" would still replace the ids set above.
    skinned.infoExtra = {};
    skinned.extra = {};
    for (const DocumentForm form : EXCHANGE_FORMS) {
        SCOPED_TRACE(exchangeFormName(form));
        ModelData model;
        ASSERT_TRUE(readEncodedModel(source, form, model));
        const ModelData::Group& group = *model.groupAt(0);
        EXPECT_FLOAT_EQ(group.alpha, 0.0f) << "absent alpha reads 0";
        EXPECT_EQ(group.blendMode, 2);
        EXPECT_EQ(group.materialIndex, 0);
        EXPECT_FALSE(group.skinned);
        EXPECT_EQ(group.influenceCount, 0u);
        EXPECT_TRUE(group.hasNormals);
        EXPECT_EQ(group.normals[2], (ModelData::Float3{0, 0, 0}));
        EXPECT_EQ(group.colorSetCount, 8u);
        // The colour set holds the four numbers of one vertex, so the second vertex reads zeros
        // and not a repeat of the first.
        EXPECT_EQ(group.colorSets[0][1], (ModelData::Float4{0, 0, 0, 0}));
        EXPECT_EQ(group.texCoordSets[0][0], (ModelData::Float2{0.5f, 0.25f}));
        EXPECT_EQ(group.positions[1], (ModelData::Float3{1, 2, 0}));
        EXPECT_EQ(group.indices, (std::vector<std::uint16_t>{0, 1, 1})) << "low 16 bits";

        const ModelData::Group& big = *model.groupAt(1);
        EXPECT_TRUE(big.skinned);
        EXPECT_EQ(big.influenceCount, 1u);
        // Nine position numbers allow 9 / 3 = 3 vertices, whatever count the document claims.
        EXPECT_EQ(big.vertexCount(), 3u) << "vertexCount capped by the positions";
        EXPECT_EQ(big.boneIndexSets[0], (std::vector<std::uint16_t>{70000 & 0xFFFF, 2, 0}));
    }
    // A vertex count of 10^9 over three position numbers allocates one vertex.
    ExchangeModel huge = exchangeTriangleModel();
    // The indices still name vertices 1 and 2, which do not exist here. The reader accepts that;
    // such a group is dropped only when nodes are built from it.
    huge.groups[0].positions = {1, 2, 3};
    huge.groups[0].vertexCount = 1000000000;
    huge.groups[0].normals = {0, 0, 1};
    ModelData model;
    ASSERT_TRUE(readEncodedModel(huge, DocumentForm::rson, model));
    EXPECT_EQ(model.groupAt(0)->vertexCount(), 1u);
    EXPECT_EQ(model.groupAt(0)->normals.size(), 1u);
}

// Loads models by path through the registered readers. The nodes made by a load become children of
// parent, where the tests count them.
class ExchangeModelLoad : public ResourceLoaderTest {
protected:
    void SetUp() override {
        ResourceLoaderTest::SetUp();
        parent = RRef<RNode>(new RNode);
        registerModelReaders(builtInModelReaders());
    }
    void TearDown() override {
        // Registering an empty list takes the readers out again, so the next test does not inherit
        // them. The tree is released before the base class takes its own set-up down.
        registerModelReaders({});
        releaseNodeTree(parent);
        ResourceLoaderTest::TearDown();
    }
    void putModel(const std::string& path, const ExchangeModel& model, DocumentForm form) {
        putData(path, bytesOf(encodeExchangeModel(model, form)));
    }
    bool load(std::u16string_view path, std::uint32_t flags = 0) {
        return loadModel(path, flags, *parent, 1, true, FILE_MODE_SOURCE_BASE, nullptr, 0, 0,
                         nullptr);
    }
    // Lists the children in sibling order. The cast is unchecked and relies on the loads in these
    // tests adding nothing but mesh nodes under parent.
    std::vector<RMeshNode*> meshNodes() const {
        std::vector<RMeshNode*> nodes;
        for (RNode* c = parent->firstChildNode(); c; c = c->nextSiblingNode())
            nodes.push_back(static_cast<RMeshNode*>(c));
        return nodes;
    }
    RRef<RNode> parent;
};

TEST_F(ExchangeModelLoad, TheRegisteredReadersBuildOneNodePerDrawableGroup) {
    ExchangeModel source = exchangeTriangleModel();
    source.materials[0].textureIds = {0};
    source.textures = {{u"tex/skin.png", {}}};
    source.groups.push_back(source.groups[0]);
    // The triangle has vertices 0 to 2, so index 3 makes this group undrawable. Of the three
    // groups two become nodes.
    source.groups[1].indices = {0, 1, 3}; // names no vertex: skipped
    source.groups.push_back(source.groups[0]);
    // The two files differ in width, 4 for the picture and 2 for the ".rtx" file, so the width of
    // the loaded texture tells which was used.
    putData("models/tex/skin.png", pngFile(4, 4));
    putData("models/tex/skin.rtx", rtexFile(2, 2));
    for (const DocumentForm form : EXCHANGE_FORMS) {
        SCOPED_TRACE(exchangeFormName(form));
        putModel("models/m.rxmodel", source, form);
        // A new parent for each form; without it the second load would add its nodes to the two
        // from the first.
        releaseNodeTree(parent);
        parent = RRef<RNode>(new RNode);
        ASSERT_TRUE(load(u"/models/m.rxmodel"));
        std::vector<RMeshNode*> nodes = meshNodes();
        ASSERT_EQ(nodes.size(), 2u);
        ASSERT_TRUE(nodes[0]->texture());
        EXPECT_EQ(nodes[0]->texture()->imageWidth(), 4);
        // Both groups name material 0, and their nodes share one material object instead of having
        // a copy each.
        EXPECT_EQ(nodes[0]->material(), nodes[1]->material());
    }
    // Flag 0x10 loads the ".rtx" file beside the picture.
    releaseNodeTree(parent);
    parent = RRef<RNode>(new RNode);
    ASSERT_TRUE(load(u"/models/m.rxmodel", MODEL_LOAD_RTX_TEXTURES));
    std::vector<RMeshNode*> nodes = meshNodes();
    ASSERT_EQ(nodes.size(), 2u);
    ASSERT_TRUE(nodes[0]->texture());
    EXPECT_EQ(nodes[0]->texture()->imageWidth(), 2);

    // A document the reader refuses fails the load and adds nothing.
    source.materials[0].name.reset();
    putModel("models/bad.rxmodel", source, DocumentForm::jsonText);
    releaseNodeTree(parent);
    parent = RRef<RNode>(new RNode);
    EXPECT_FALSE(load(u"/models/bad.rxmodel"));
    EXPECT_TRUE(meshNodes().empty());
}
