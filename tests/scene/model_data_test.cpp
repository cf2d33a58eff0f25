// Model data into mesh nodes: which groups build, the layout each asks for, alpha and opacity
// into vertex colours and blend presets, one shared material per material, merging by
// material within the 16-bit vertex limit, vertex compaction and triangle fans.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/render/vertex_buffer.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_data.h"
#include "tests/render/resource_loader_fixture.h"

namespace {

// A group of n vertices along x with one triangle fan over them.
ModelData::Group& addFanGroup(ModelData& model, std::uint32_t n, std::int32_t material = -1) {
    ModelData::Group& group = *model.groupAt(model.addGroup(u"g"));
    for (std::uint32_t i = 0; i < n; ++i)
        group.positions.push_back({static_cast<float>(i), static_cast<float>(i % 2), 0.0f});
    // A fan over n vertices has n - 2 triangles: n = 3 gives the indices 0, 1, 2 and n = 4 gives
    // 0, 1, 2, 0, 2, 3. Callers keep n within 65,536, since the 16-bit casts would wrap beyond
    // that.
    std::vector<std::uint16_t> fan;
    for (std::uint32_t i = 0; i < n; ++i)
        fan.push_back(static_cast<std::uint16_t>(i));
    appendTriangleFan(group, fan.data(), fan.size(), false);
    group.materialIndex = material;
    return group;
}

std::array<float, 4> vertexColor(const RMesh& mesh, std::uint32_t vertex) {
    // The colour is read as four floats at the storage's own stride. Neither the layout nor the
    // vertex number is checked here, so the caller needs a mesh with float colours and a vertex
    // inside it.
    const VertexStorage& s = mesh.vertexBuffer()->storage();
    const auto* c = reinterpret_cast<const float*>(s.attribute(USAGE_COLOR) +
                                                   std::size_t{vertex} * s.stride(USAGE_COLOR));
    return {c[0], c[1], c[2], c[3]};
}

class ModelDataMeshes : public ResourceLoaderTest {
protected:
    // The built materials the records keep go before the heaps do.
    void TearDown() override {
        model.clear();
        ResourceLoaderTest::TearDown();
    }
    // The defaults leave the layout to the group's content and ask for no alpha preset, and no
    // override texture is passed. A refused group gives a null reference, so the tests check the
    // result before they use it.
    RRef<RMeshNode> build(std::int32_t group, std::int32_t layout = 0,
                          int preset = ModelData::NO_ALPHA_PRESET) {
        return model.buildMeshNode(group, nullptr, layout, preset);
    }
    ModelData model;
};

TEST_F(ModelDataMeshes, GroupsTheRendererCannotDrawBuildNoNode) {
    struct Case {
        const char* name;
        bool positions;
        std::vector<std::uint16_t> indices;
    };
    const Case cases[] = {
        {"positions without indices", true, {}},
        {"indices without positions", false, {0, 0, 0}},
        {"an index past the vertices", true, {0, 1, 3}},
        {"an index far past the vertices", true, {0, 1, 0xFFFF}},
    };
    for (const Case& c : cases) {
        model.clear();
        ModelData::Group& group = *model.groupAt(model.addGroup(u"g"));
        if (c.positions)
            group.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        group.indices = c.indices;
        EXPECT_FALSE(build(0)) << c.name;
        // The mesh alone is refused as well, even with a layout named outright, so the refusal
        // does not depend on the node being built.
        EXPECT_FALSE(model.buildMesh(0, 2)) << c.name;
    }
    EXPECT_FALSE(build(1)) << "no such group";
    EXPECT_FALSE(build(-1));
    // The last refused group still sits at index 0, so this one becomes group 1, the very index
    // that named no group a moment ago.
    addFanGroup(model, 3);
    EXPECT_TRUE(build(1)) << "the control case builds";
}

TEST_F(ModelDataMeshes, LayoutFollowsTheGroupsContentAndTheRequest) {
    struct Case {
        const char* name;
        bool normals;
        bool weights;
        // A request of 0 leaves the choice to the content: 6 for normals and weights, 4 for
        // normals, 5 for weights and 2 for neither. A request for 19 holds only with normals and
        // without weights; with weights it turns into 6, with neither into 2. A request of 4 is
        // kept in the last case although the group has weights too.
        std::int32_t requested;
        std::int32_t slot;
    };
    const Case cases[] = {
        {"normals and weights, automatic", true, true, 0, 6},
        {"normals and weights, DT3", true, true, 19, 6},
        {"normals only, automatic", true, false, 0, 4},
        {"normals only, DT3", true, false, 19, 19},
        {"weights only, automatic", false, true, 0, 5},
        {"weights only, DT3", false, true, 19, 6},
        {"neither, automatic", false, false, 0, 2},
        {"neither, DT3", false, false, 19, 2},
        {"any other request is taken", true, true, 4, 4},
    };
    for (const Case& c : cases) {
        model.clear();
        ModelData::Group& group = addFanGroup(model, 3);
        if (c.normals) {
            group.hasNormals = true;
            group.normals.assign(3, {0, 0, 1});
        }
        if (c.weights) {
            group.skinned = true;
            // One influence per vertex: vertices 0, 1 and 2 follow bones 0, 1 and 2 with a weight
            // of 1. Weights and bone indices need one entry for each vertex, just as the normals
            // do.
            group.influenceCount = 1;
            group.weightSets[0].assign(3, 1.0f);
            group.boneIndexSets[0] = {0, 1, 2};
        }
        RRef<RMeshNode> node = build(0, c.requested);
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(node->mesh()->vertexBuffer()->storage().format, c.slot) << c.name;
    }
}

TEST_F(ModelDataMeshes, AlphaTravelsInVertexColoursWithPresetOne) {
    ModelData::Group& plain = addFanGroup(model, 3);
    plain.alpha = 0.5f;
    ModelData::Group& coloured = addFanGroup(model, 3);
    coloured.alpha = 0.5f;
    coloured.colorSetCount = 1;
    // The two alphas multiply, 0.5 * 0.5 = 0.25, while red, green and blue stay as they are. The
    // group without colours gets white with its alpha of 0.5. These values are exact in binary, so
    // whole arrays can be compared for equality.
    coloured.colorSets[0].assign(3, {0.25f, 0.5f, 1.0f, 0.5f});
    RRef<RMeshNode> a = build(0);
    RRef<RMeshNode> b = build(1);
    ASSERT_TRUE(a && b);
    for (std::uint32_t v = 0; v < 3; ++v) {
        EXPECT_EQ(vertexColor(*a->mesh(), v), (std::array<float, 4>{1, 1, 1, 0.5f}));
        EXPECT_EQ(vertexColor(*b->mesh(), v), (std::array<float, 4>{0.25f, 0.5f, 1.0f, 0.25f}));
    }
    // The build asked for no alpha preset, so preset 1 comes from the group's alpha being below
    // one.
    EXPECT_EQ(a->blendPreset(), 1);
    EXPECT_EQ(b->blendPreset(), 1);

    // A blend mode of the group's own wins whatever the alpha.
    ModelData::Group& added = addFanGroup(model, 3);
    added.alpha = 0.5f;
    added.blendMode = 2;
    // Both the preset passed in and the alpha of 0.5 point to 1, so a result of 2 can only come
    // from blendMode.
    RRef<RMeshNode> c = build(2, 0, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->blendPreset(), 2);
}

TEST_F(ModelDataMeshes, MaterialOpacityMovesIntoTheGroupAndOneMaterialIsShared) {
    struct Case {
        const char* name;
        float opacity;
        float groupAlpha;
    };
    // An opacity of 0.5 is multiplied into the group's alpha, 1 * 0.5 = 0.5. An opacity of 0 is
    // not multiplied in, so the group keeps 1, yet the record's own alpha still becomes 1.
    const Case cases[] = {{"opacity 0.5 halves the group", 0.5f, 0.5f},
                          {"opacity 0 leaves the group", 0.0f, 1.0f}};
    for (const Case& c : cases) {
        model.clear();
        ModelData::Material& material = *model.materialAt(model.getOrAddMaterial(u"m"));
        material.diffuse = {1, 1, 1, c.opacity};
        material.ambient = {0.25f, 0.25f, 0.25f, 1};
        material.shininess = 10.0f;
        addFanGroup(model, 3, 0);
        addFanGroup(model, 3, 0);
        // The order of the builds matters. The first one moves the opacity into group 0 and leaves
        // 1 in the material record, so group 1 finds nothing to move and keeps its alpha of 1.
        RRef<RMeshNode> first = build(0);
        RRef<RMeshNode> second = build(1);
        ASSERT_TRUE(first && second) << c.name;
        EXPECT_FLOAT_EQ(model.groupAt(0)->alpha, c.groupAlpha) << c.name;
        EXPECT_FLOAT_EQ(model.groupAt(1)->alpha, 1.0f) << "later groups see the opaque record";
        EXPECT_FLOAT_EQ(material.diffuse[3], 1.0f) << c.name;
        ASSERT_TRUE(first->material()) << c.name;
        EXPECT_EQ(first->material(), second->material()) << "one material per record";
        EXPECT_FLOAT_EQ(first->material()->diffuseColor[3], 1.0f);
        EXPECT_FLOAT_EQ(first->material()->ambientColor[0], 0.25f);
        EXPECT_EQ(first->material()->shaderSlot, 2);
        EXPECT_EQ(first->blendPreset(), c.groupAlpha < 1.0f ? 1 : 0) << c.name;
    }
    // Under a DT3 request the material takes slot 19 even where the mesh falls back to 2.
    model.clear();
    model.getOrAddMaterial(u"m");
    addFanGroup(model, 3, 0);
    RRef<RMeshNode> node = build(0, 19);
    ASSERT_TRUE(node && node->material());
    EXPECT_EQ(node->material()->shaderSlot, 19);
    EXPECT_EQ(node->mesh()->vertexBuffer()->storage().format, 2);
}

TEST_F(ModelDataMeshes, TheGroupsTextureOrTheOverrideIsDrawn) {
    RRef<RTexture> own(new RTexture);
    RRef<RTexture> other(new RTexture);
    ASSERT_TRUE(own && other);
    ASSERT_TRUE(own->create(4, 4, 4, 4, 1, true));
    ASSERT_TRUE(own->hasAlpha());
    ModelData::Material& material = *model.materialAt(model.getOrAddMaterial(u"m"));
    material.textureCount = 1;
    // The material stores the index into the model's texture table that this call returns.
    // groupTexture goes from the group to its material, from there to this id and then to the
    // record.
    material.textureIds[0] = model.getOrAddTexture(u"a.png", own);
    addFanGroup(model, 3, 0);
    EXPECT_EQ(model.groupTexture(0)->texture, own);
    RRef<RMeshNode> node = build(0);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->texture(), own);
    EXPECT_EQ(node->blendPreset(), 0) << "no alpha preset asked for";
    node = model.buildMeshNode(0, other, 0, 0xFF);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->texture(), other);
    // A texture with alpha takes the loader's alpha preset, unless the group has a blend mode.
    node = build(0, 0, 8);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->blendPreset(), 8);
    model.groupAt(0)->blendMode = 2;
    // The same arguments gave preset 8 before; only the group's blend mode has changed, and it
    // comes ahead of the texture's alpha.
    node = build(0, 0, 8);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->blendPreset(), 2);
    // A texture id outside the table names no record.
    material.textureIds[0] = 5;
    EXPECT_EQ(model.groupTexture(0), nullptr);
}

TEST_F(ModelDataMeshes, TablesMapNamesToIndicesAndRepeatsReuseTheRecord) {
    EXPECT_EQ(model.getOrAddMaterial(u"a"), 0);
    EXPECT_EQ(model.getOrAddMaterial(u"b"), 1);
    EXPECT_EQ(model.getOrAddMaterial(u"a"), 0);
    EXPECT_EQ(model.findMaterial(u"A"), -1) << "names compare exactly";
    RRef<RTexture> first(new RTexture);
    EXPECT_EQ(model.getOrAddTexture(u"t.png", first), 0);
    EXPECT_EQ(model.getOrAddTexture(u"t.png", nullptr), 0);
    EXPECT_EQ(model.textureAt(0)->texture, first) << "the later reference is ignored";
    EXPECT_EQ(model.getOrAddBone(u"root"), 0);
    EXPECT_EQ(model.findBone(u"root"), 0);
    EXPECT_EQ(model.addGroup(u"g"), 0);
    EXPECT_EQ(model.addGroup(u"g"), 1) << "groups are never looked up";
    // With two groups of the same name the lookup gives the later one.
    EXPECT_EQ(model.findGroup(u"g"), 1);
    EXPECT_EQ(model.groupAt(2), nullptr);
    // The reference points into the model, so its last use has to come before clear().
    const ModelData::Group& fresh = *model.groupAt(0);
    EXPECT_EQ(fresh.materialIndex, -1);
    EXPECT_FLOAT_EQ(fresh.alpha, 1.0f);
    EXPECT_EQ(model.textureAt(0)->filter, RTexture::FILTER_LINEAR);
    model.clear();
    EXPECT_EQ(model.groupCount(), 0);
    EXPECT_EQ(model.findMaterial(u"a"), -1);
}

} // namespace

TEST(ModelDataGeometry, MergeKeepsMaterialOrderAndOffsetsIndices) {
    ModelData model;
    // The groups have 3, 4 and 3 vertices. The result is ordered by material index, not by first
    // appearance, so material 0 comes first although it was added second. The two groups of
    // material 1 join into 6 vertices, and the indices 0, 1, 2 of the later one grow by the 3
    // already there.
    for (const std::int32_t material : {1, 0, 1}) {
        ModelData::Group& g = addFanGroup(model, material == 0 ? 4 : 3, material);
        g.name = material == 0 ? u"zero" : u"one";
    }
    model.mergeGroups();
    ASSERT_EQ(model.groupCount(), 2);
    EXPECT_EQ(model.groupAt(0)->materialIndex, 0);
    const ModelData::Group& one = *model.groupAt(1);
    EXPECT_EQ(one.materialIndex, 1);
    EXPECT_EQ(one.vertexCount(), 6u);
    EXPECT_EQ(one.indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(one.positions[3][0], 0.0f) << "the third group's vertices follow the first's";
    EXPECT_EQ(model.findGroup(u"one"), 1);
    EXPECT_EQ(model.findGroup(u"zero"), 0);
}

TEST(ModelDataGeometry, MergeKeepsApartWhatAppendRefuses) {
    struct Case {
        const char* name;
        std::uint32_t firstVertices;
        std::uint32_t secondVertices;
        bool secondHasNormals;
        std::size_t groups;
    };
    // A 16-bit index reaches 65,535. 65,533 + 3 = 65,536 vertices use exactly that range, while
    // one more would need index 65,536, which wraps to 0. Groups of which only one has normals
    // stay apart because the joined normals would no longer match the positions.
    const Case cases[] = {
        {"exactly 65,536 vertices join", 65533, 3, false, 1},
        {"one vertex more stays apart", 65534, 3, false, 2},
        {"different normals stay apart", 3, 3, true, 2},
    };
    for (const Case& c : cases) {
        ModelData model;
        addFanGroup(model, c.firstVertices, 0);
        ModelData::Group& second = addFanGroup(model, c.secondVertices, 0);
        if (c.secondHasNormals) {
            second.hasNormals = true;
            second.normals.assign(c.secondVertices, {0, 0, 1});
        }
        model.mergeGroups();
        ASSERT_EQ(static_cast<std::size_t>(model.groupCount()), c.groups) << c.name;
        for (std::int32_t g = 0; g < model.groupCount(); ++g)
            EXPECT_TRUE(model.groupAt(g)->indicesInRange()) << c.name;
    }
    // A group with an index past its vertices is not merged into a valid one.
    ModelData model;
    addFanGroup(model, 3, 0);
    ModelData::Group& broken = addFanGroup(model, 3, 0);
    broken.indices.push_back(0xFFFD); // + 3 would wrap to vertex 0
    // The two groups share a material and have only 6 vertices together, so nothing but the bad
    // index keeps them apart.
    model.mergeGroups();
    EXPECT_EQ(model.groupCount(), 2);
}

TEST(ModelDataGeometry, CompactVerticesKeepsTheUsedOnesInOrder) {
    ModelData::Group group;
    group.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    group.texCoordSetCount = 1;
    group.texCoordSets[0] = {{0, 0}, {0.1f, 0}, {0.2f, 0}, {0.3f, 0}};
    group.indices = {3, 1, 3};
    // Vertices 1 and 3 are the used ones and move to places 0 and 1, so the indices 3, 1, 3 become
    // 1, 0, 1. The order is that of the old vertices, not that of first use. Texture coordinates
    // have to move along with the positions, or vertices would pick up their neighbours' values.
    group.compactVertices();
    EXPECT_EQ(group.indices, (std::vector<std::uint16_t>{1, 0, 1}));
    ASSERT_EQ(group.vertexCount(), 2u);
    EXPECT_EQ(group.positions[0][0], 1.0f);
    EXPECT_EQ(group.positions[1][0], 3.0f);
    EXPECT_EQ(group.texCoordSets[0][1][0], 0.3f);

    // An index past the vertices neither takes part nor is rewritten.
    group.indices = {1, 9, 1};
    // This pass starts from the two vertices left by the first one: index 1 now means the original
    // vertex 3, which moves to place 0, and vertex 0 is dropped because nothing names it.
    group.compactVertices();
    EXPECT_EQ(group.indices, (std::vector<std::uint16_t>{0, 9, 0}));
    EXPECT_EQ(group.vertexCount(), 1u);
    EXPECT_EQ(group.positions[0][0], 3.0f);
}

TEST(ModelDataGeometry, TriangleFans) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> polygon;
        bool reverse;
        std::vector<std::uint16_t> indices;
    };
    // The polygon's first vertex starts each triangle, and reversing swaps the other two, so 10,
    // 11, 12 becomes 10, 12, 11 and the winding turns round. Entries are cut to 16 bits: 0x10005
    // becomes 5.
    const Case cases[] = {
        {"forward", {10, 11, 12, 13}, false, {10, 11, 12, 10, 12, 13}},
        {"reversed", {10, 11, 12, 13}, true, {10, 12, 11, 10, 13, 12}},
        {"two vertices append nothing", {1, 2}, false, {}},
        {"low 16 bits of polygon entries", {0x10005, 0x20006, 7}, false, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        ModelData::Group group;
        appendTriangleFanFromPolygon(group, c.polygon, c.reverse);
        EXPECT_EQ(group.indices, c.indices) << c.name;
    }
    ModelData::Group group;
    const std::uint16_t fan[] = {10, 11, 12, 13};
    // The 16-bit input has to give the same triangles as the reversed polygon case above.
    appendTriangleFan(group, fan, 4, true);
    EXPECT_EQ(group.indices, (std::vector<std::uint16_t>{10, 12, 11, 10, 13, 12}));
}
