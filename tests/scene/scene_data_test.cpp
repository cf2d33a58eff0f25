// Reading exchange scene documents, each case written in both document forms: the header
// checks, the converting and strict reads of node and particle keys with the document's own
// defaults, the curve tables, and the version-100 rescaling of the emission splines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/value_document.h"
#include "engine/scene/scene_data.h"
#include "tests/scene/node_test_support.h"
#include "tests/support/small_heaps.h"
#include "tools/writers/scene_document_writer.h"

namespace {

namespace sd = scene_document;
using Desc = RXSceneData::NodeDesc;

// Every test runs once for each document form, so a value that only survives in one encoding is
// caught.
class SceneDocumentRead : public ::testing::TestWithParam<DocumentForm> {
protected:
    // The document encoded in the form under test, parsed back and read.
    bool read(const sd::Builder& builder, RXSceneData& scene) const {
        return readTree(builder.tree(), scene);
    }
    bool readTree(const RVariant& tree, RXSceneData& scene) const {
        const RRef<RMemBlock> block = encodeDocument(tree, GetParam());
        // EXPECT is used because ASSERT can only return from a void function, and this one returns
        // a bool.
        EXPECT_TRUE(block);
        const RVariant document = parseValueDocument(block);
        EXPECT_TRUE(document.isTable());
        // A refused document is a normal result here, so it is handed back for the caller to
        // judge.
        return scene.read(document);
    }
    // The one emitter under the root, after edit filled its node table and particle table.
    Desc emitter(std::int32_t version, const std::function<void(RVariant&, RVariant&)>& edit) {
        // The version is passed through because the same curves read differently under 100 and
        // 101.
        sd::Builder builder(version);
        RVariant node = sd::node(u"PARTICLE_EMITTER", u"fx");
        // This refers to the table inside node, so what edit writes into particle is part of the
        // document once node is added.
        RVariant particle = sd::particle(node);
        edit(node, particle);
        sd::addChild(builder.root(), node);
        RXSceneData scene;
        EXPECT_TRUE(read(builder, scene));
        EXPECT_EQ(scene.root()->children.size(), 1u);
        // Returned by value because the scene is local and goes away here. If the read failed, a
        // fresh description comes back, so the caller's checks fail instead of reading past an
        // empty list.
        return scene.root()->children.empty() ? Desc() : *scene.root()->children[0];
    }

    // Being a fixture member, it is made anew for each test and outlives everything declared in a
    // test body. The sizes are 8388608 and 1048576.
    SmallHeaps m_heaps{8 << 20, 1 << 20};
};

// A good header is read first, then six that must be refused, then one that is valid but has
// nothing usable behind it.
TEST_P(SceneDocumentRead, HeaderModelsAndTheRootNode) {
    sd::Builder builder(100);
    // The returned number is the entry's position in the model list, which is what a node's
    // modelId refers to.
    EXPECT_EQ(builder.addModel(u"a.rxmodel"), 0);
    EXPECT_EQ(builder.addModel(u"/m/b.rxmodel"), 1);
    RXSceneData scene;
    ASSERT_TRUE(read(builder, scene));
    EXPECT_EQ(scene.modelPaths(), (std::vector<std::u16string>{u"a.rxmodel", u"/m/b.rxmodel"}));
    EXPECT_EQ(scene.root()->type, RNode::TYPE_SCENE);
    EXPECT_EQ(scene.root()->aliasName, u"root");

    // Only version 100 and 101 of the exact file type; a refusal keeps nothing of before.
    struct Header {
        const char* name;
        RVariant fileType;
        RVariant version;
    };
    // 99 and 102 sit just outside the accepted range, and the text "101" is the right number in
    // the wrong type. The file type is compared exactly, including its case.
    const Header refused[] = {
        {"version 102", RVariant(sd::FILE_TYPE), RVariant(102)},
        {"version 99", RVariant(sd::FILE_TYPE), RVariant(99)},
        {"version as text", RVariant(sd::FILE_TYPE), RVariant(u"101")},
        {"other file type", RVariant(u"kqlib/exchange-3d-model"), RVariant(101)},
        {"file type case", RVariant(u"KQLIB/exchange-3d-scene"), RVariant(101)},
        {"no file type", RVariant(), RVariant(101)},
    };
    // The same scene is read again each time. The first refusal meets the filled scene from above,
    // so it is the one that proves the old paths and root are dropped.
    for (const Header& header : refused) {
        RVariant tree = builder.tree();
        // Both keys are written in every case, so none depends on what the case before it left.
        tree.set(u"@fileType", header.fileType);
        tree.set(u"@version", header.version);
        EXPECT_FALSE(readTree(tree, scene)) << header.name;
        EXPECT_TRUE(scene.modelPaths().empty()) << header.name;
        EXPECT_EQ(scene.root()->type, 0u) << header.name;
    }

    // No "model" list and a "node" that is not a table: an empty root of type 0.
    RVariant bare;
    bare.setEmptyTable();
    bare.set(u"@fileType", RVariant(sd::FILE_TYPE));
    bare.set(u"@version", RVariant(101));
    bare.set(u"node", RVariant(5));
    // The header alone decides success; missing contents still give a readable, empty scene.
    ASSERT_TRUE(readTree(bare, scene));
    EXPECT_TRUE(scene.modelPaths().empty());
    EXPECT_EQ(scene.root()->type, 0u);
    EXPECT_TRUE(scene.root()->children.empty());
}

// Most of these values have the wrong type or length on purpose. Numbers and text convert where a
// bool or integer is wanted, while arrays that are too short are ignored as a whole.
TEST_P(SceneDocumentRead, NodeKeysConvertAndFallBack) {
    sd::Builder builder;
    RVariant a = sd::node(u"NULL", u"a");
    a.set(u"blendMode", RVariant(u"ADD"));
    a.set(u"renderingId", RVariant(2));
    // An explicit 0 still counts as present, so the renderPriority of 7 below must not replace it.
    a.set(u"layerId", RVariant(0));
    a.set(u"renderPriority", RVariant(7));
    // The fraction is cut off, not rounded: 1.9 reads as 1.
    a.set(u"renderOrder", RVariant(1.9f));
    a.set(u"scaleIndependent", RVariant(1));
    a.set(u"cameraBillboardY", RVariant(u"yes"));
    // Integers are accepted for a vector, and the fourth number is left out.
    a.set(u"position", sd::intArray({1, 2, 3, 4}));
    a.set(u"rotate", sd::floatArray({0.5f, 0.25f}));
    a.set(u"offsetPosition", RVariant(3.0f));
    a.set(u"shaderExtension", RVariant(u"distortOver"));
    RVariant b = sd::node(u"MODEL", u"b");
    b.set(u"renderPriority", RVariant(7));
    // Only the low byte of each colour value is kept: 266 becomes 10 and -1 becomes 255.
    b.set(u"blendColor", sd::intArray({256 + 10, 20, 30, -1}));
    b.set(u"blendColorMode", RVariant(u"ALPHA"));
    RVariant c = sd::node(u"MODEL");
    c.set(u"blendColor", sd::intArray({1, 2, 3}));
    c.set(u"visible", RVariant(false));
    RVariant d = sd::node(u"LIGHT");
    d.set(u"modelId", RVariant(3));
    sd::addChild(builder.root(), a);
    sd::addChild(builder.root(), b);
    sd::addChild(builder.root(), c);
    sd::addChild(builder.root(), d);
    // Still takes a place in the list, so the root ends up with five children and the positions of
    // the others do not shift.
    sd::addChild(builder.root(), RVariant(u"not a table"));
    RXSceneData scene;
    ASSERT_TRUE(read(builder, scene));
    const auto& kids = scene.root()->children;
    ASSERT_EQ(kids.size(), 5u);

    const Desc& na = *kids[0];
    EXPECT_EQ(na.type, RNode::TYPE_NULL);
    EXPECT_TRUE(na.visible);
    EXPECT_EQ(na.blendMode, 2u);
    EXPECT_EQ(na.renderingId, 2);
    EXPECT_EQ(na.layerId, 0) << "layerId 0 wins over renderPriority";
    EXPECT_EQ(na.renderOrder, 1);
    EXPECT_TRUE(na.scaleIndependent);
    EXPECT_FALSE(na.billboardX);
    EXPECT_TRUE(na.billboardY);
    expectVecNear(na.position, Vec3{1, 2, 3}, 0.0f);
    expectVecNear(na.rotate, Vec3{}, 0.0f); // two numbers are too few
    expectVecNear(na.offsetPosition, Vec3{}, 0.0f);
    expectVecNear(na.scale, Vec3{}, 0.0f); // no scale gives (0, 0, 0), not (1, 1, 1)
    EXPECT_EQ(na.shaderExtension, u"distortOver");
    EXPECT_EQ(na.modelId, -1) << "only models read modelId";

    const Desc& nb = *kids[1];
    EXPECT_EQ(nb.layerId, 7) << "renderPriority without layerId";
    EXPECT_EQ(nb.renderingId, 1);
    EXPECT_EQ(nb.modelId, 0) << "a model without modelId takes model 0";
    EXPECT_EQ(nb.blendColorMode, 1u);
    EXPECT_EQ(nb.blendColor[0], 10);
    EXPECT_EQ(nb.blendColor[3], 255);

    const Desc& nc = *kids[2];
    EXPECT_FALSE(nc.visible);
    EXPECT_EQ(nc.aliasName, u"");
    EXPECT_EQ(nc.blendColor[0], 255) << "three colour values are too few";

    EXPECT_EQ(kids[3]->type, RNode::TYPE_LIGHT);
    EXPECT_EQ(kids[3]->modelId, -1);
    EXPECT_EQ(kids[4]->type, 0u) << "a child that is not a table stays fresh";
    EXPECT_EQ(kids[4]->renderingId, 1);
}

// First an emitter with no particle keys at all, for the defaults, then one whose keys mix good
// values with wrong types. Which keys convert and which insist on their exact type differs from
// key to key.
TEST_P(SceneDocumentRead, ParticleKeysTakeTheDocumentDefaults) {
    const Desc plain = emitter(101, [](RVariant&, RVariant&) {});
    EXPECT_EQ(plain.emitRate.kind, ParticleCurve::KIND_FIXED);
    EXPECT_EQ(plain.emitRate.fixedValue, 1.0f);
    EXPECT_EQ(plain.lifeTime.fixedValue, 180.0f);
    EXPECT_EQ(plain.velocity.fixedValue, 0.01f);
    EXPECT_EQ(plain.morph.fixedValue, 1.0f);
    EXPECT_EQ(plain.orientX.fixedValue, 0.0f);
    EXPECT_EQ(plain.colorA.fixedValue, 1.0f);
    EXPECT_EQ(plain.animMoveSpeed.fixedValue, 1.0f);
    EXPECT_TRUE(plain.billboardEnable);
    EXPECT_TRUE(plain.scaleSettingXYZ);
    EXPECT_EQ(plain.gravityBounceIntensity, 0.0f);
    EXPECT_EQ(plain.uvTileAnimeTileCountX, 3);
    EXPECT_EQ(plain.uvTileAnimeTileEndIndex, 8);
    EXPECT_EQ(plain.uvTileAnimePlaySpeed, 1.0f);
    EXPECT_EQ(plain.planePartGeomSize[0], 1.0f);
    EXPECT_EQ(plain.particleModelId, -1);
    EXPECT_EQ(plain.partGeomType, RXSceneData::PARTICLE_PLANE);

    const Desc set = emitter(101, [](RVariant& node, RVariant& p) {
        // Set in both tables with different values; the copy in the particle table further down
        // must be ignored.
        node.set(u"texFilePath", RVariant(u"fx/spark.png"));
        node.set(u"blendColor", sd::intArray({10, 20, 30, 40}));
        p.set(u"texFilePath", RVariant(u"ignored.png"));
        // A curve has to be a table. A bare number, whether integer or float, leaves the default
        // of 1 or 180 in place.
        p.set(u"emitRate", RVariant(5));
        p.set(u"lifeTime", RVariant(5.0f));
        p.set(u"velocity", sd::randomCurve(0.5f, 2.0f));
        // This key takes floats only, so the integer 2 is ignored and the offset stays 0, while
        // the float 2.0 for Y is taken.
        p.set(u"pivotOffsetUnitX", RVariant(2));
        p.set(u"pivotOffsetUnitY", RVariant(2.0f));
        p.set(u"uvTileAnimeTileCountX", RVariant(4.0f));
        p.set(u"uvTileAnimeTileCountY", RVariant(5));
        // A number is not accepted here and the default of true stays, whereas gravityEnable below
        // converts its 1 to true.
        p.set(u"billboardEnable", RVariant(0));
        p.set(u"scaleSettingXYZ", RVariant(false));
        p.set(u"gravityEnable", RVariant(1));
        p.set(u"gravityBounceIntensity", RVariant(u"0.5"));
        // Converts and drops the fraction: 64.7 becomes 64.
        p.set(u"maxParticleCount", RVariant(64.7f));
        p.set(u"geomType", RVariant(u"CUBE"));
        p.set(u"partGeomType", RVariant(u"MODEL"));
        p.set(u"planePartGeomSize", sd::intArray({3, 4}));
        p.set(u"modelId", RVariant(1));
        // The strict integer read refuses 1.0, so the second id stays at -1, meaning none was
        // read.
        p.set(u"modelId2", RVariant(1.0f));
        // A recognised type without its value reads as 0.
        RVariant fixed;
        fixed.setEmptyTable();
        fixed.set(u"type", RVariant(u"FIXED"));
        p.set(u"scale", fixed);
        // An unknown type is refused along with its fixedValue, so the 9 is dropped and the colour
        // keeps its default of 1.
        RVariant odd;
        odd.setEmptyTable();
        odd.set(u"type", RVariant(u"LINEAR"));
        odd.set(u"fixedValue", RVariant(9.0f));
        p.set(u"colorR", odd);
        RVariant noData;
        noData.setEmptyTable();
        noData.set(u"type", RVariant(u"CURVE"));
        p.set(u"colorG", noData);
        // Two points share x = 0, which makes a step from 0 to 1. Neither may be merged or
        // dropped.
        p.set(u"colorB", sd::splineCurve({{0, 0}, {0, 1}, {1, 1}}));
        // One good point followed by two malformed ones. The bad entries still become points,
        // filled with zeros, so the count stays three.
        RVariant broken = sd::splineCurve({{0.5f, 2}});
        broken.get(u"curveData").append(RVariant(7));
        broken.get(u"curveData").append(sd::floatArray({1}));
        p.set(u"anim_colorA", broken);
    });
    EXPECT_EQ(set.texFilePath, u"fx/spark.png") << "read from the node table";
    EXPECT_EQ(set.blendColor[3], 40);
    EXPECT_EQ(set.emitRate.kind, ParticleCurve::KIND_FIXED);
    EXPECT_EQ(set.emitRate.fixedValue, 1.0f) << "a plain number is not a curve";
    EXPECT_EQ(set.lifeTime.fixedValue, 180.0f);
    EXPECT_EQ(set.velocity.kind, ParticleCurve::KIND_RANDOM);
    EXPECT_EQ(set.velocity.randomMin, 0.5f);
    EXPECT_EQ(set.velocity.randomMax, 2.0f);
    EXPECT_EQ(set.pivotOffsetUnitX, 0.0f) << "an integer is not a float";
    EXPECT_EQ(set.pivotOffsetUnitY, 2.0f);
    EXPECT_EQ(set.uvTileAnimeTileCountX, 3) << "a float is not an integer";
    EXPECT_EQ(set.uvTileAnimeTileCountY, 5);
    EXPECT_TRUE(set.billboardEnable) << "strict bool";
    EXPECT_FALSE(set.scaleSettingXYZ);
    EXPECT_TRUE(set.gravityEnable) << "converting bool";
    EXPECT_EQ(set.gravityBounceIntensity, 0.5f);
    EXPECT_EQ(set.maxParticleCount, 64);
    EXPECT_EQ(set.geomType, 2u);
    EXPECT_EQ(set.partGeomType, RXSceneData::PARTICLE_MODEL);
    EXPECT_EQ(set.planePartGeomSize[0], 3.0f);
    EXPECT_EQ(set.planePartGeomSize[1], 4.0f);
    EXPECT_EQ(set.particleModelId, 1);
    EXPECT_EQ(set.particleModelId2, -1);
    EXPECT_EQ(set.scaleCurve.kind, ParticleCurve::KIND_FIXED);
    EXPECT_EQ(set.scaleCurve.fixedValue, 0.0f) << "FIXED without fixedValue";
    EXPECT_EQ(set.colorR.fixedValue, 1.0f) << "an unknown type keeps the key's default";
    EXPECT_EQ(set.colorG.kind, ParticleCurve::KIND_FIXED) << "CURVE without curveData";
    EXPECT_EQ(set.colorG.fixedValue, 1.0f);
    EXPECT_EQ(set.colorB.kind, ParticleCurve::KIND_SPLINE);
    ASSERT_EQ(set.colorB.points.size(), 3u) << "three points stay three points";
    EXPECT_EQ(set.colorB.points[2].y, 1.0f);
    ASSERT_EQ(set.animColorA.points.size(), 3u);
    EXPECT_EQ(set.animColorA.points[0].x, 0.5f);
    EXPECT_EQ(set.animColorA.points[1].x, 0.0f) << "a point that is not an array";
    EXPECT_EQ(set.animColorA.points[2].y, 0.0f) << "a point of one number";

    // Particle keys are read only for emitters.
    sd::Builder builder;
    RVariant model = sd::node(u"MODEL");
    sd::particle(model).set(u"emitRate", sd::fixedCurve(3));
    sd::addChild(builder.root(), model);
    RXSceneData scene;
    ASSERT_TRUE(read(builder, scene));
    // Neither the 3 from the document nor the emitter default of 1: on other node types the curve
    // is never touched.
    EXPECT_EQ(scene.root()->children[0]->emitRate.fixedValue, 0.0f);
}

// Under version 100 the emission splines are stretched along x by a factor that depends on the end
// time. Curves over a particle's life are left alone, and version 101 changes nothing.
TEST_P(SceneDocumentRead, Version100RescalesTheEmissionSplines) {
    // Returns the edit function for emitter(). The end time is captured by value because the inner
    // lambda is used after this one has returned.
    const auto splines = [](float endTime) {
        return [endTime](RVariant&, RVariant& p) {
            p.set(u"endTime", RVariant(endTime));
            p.set(u"emitRate", sd::splineCurve({{-0.25f, 0}, {0, 0}, {0.25f, 1}, {1, 1}}));
            p.set(u"lifeTime", sd::splineCurve({{0.5f, 1}}));
            p.set(u"anim_colorR", sd::splineCurve({{0.25f, 1}}));
            p.set(u"morph", sd::splineCurve({{0.25f, 1}}));
        };
    };
    const Desc half = emitter(100, splines(90.0f));
    ASSERT_EQ(half.emitRate.points.size(), 4u);
    // With an end time of 90 the factor is 2, so 0.25 becomes 0.5 and the lifeTime point at 0.5
    // becomes 1. The negative x is scaled as well, from -0.25 to -0.5, and not clamped to 0.
    EXPECT_FLOAT_EQ(half.emitRate.points[2].x, 0.5f);
    EXPECT_FLOAT_EQ(half.emitRate.points[0].x, -0.5f);
    EXPECT_EQ(half.emitRate.points[2].y, 1.0f) << "only x is rescaled";
    EXPECT_FLOAT_EQ(half.lifeTime.points[0].x, 1.0f);
    EXPECT_FLOAT_EQ(half.animColorR.points[0].x, 0.25f) << "life curves keep their x";
    EXPECT_FLOAT_EQ(half.morph.points[0].x, 0.25f);

    const Desc none = emitter(100, splines(0.0f));
    // With an end time of 0 the emission curves stay splines but lose all their points. The morph
    // curve is not rescaled, so it keeps its one point.
    EXPECT_EQ(none.emitRate.kind, ParticleCurve::KIND_SPLINE);
    EXPECT_TRUE(none.emitRate.points.empty());
    EXPECT_TRUE(none.lifeTime.points.empty());
    EXPECT_EQ(none.morph.points.size(), 1u);

    const Desc current = emitter(101, splines(90.0f));
    EXPECT_FLOAT_EQ(current.emitRate.points[2].x, 0.25f) << "version 101 is normalised";
}

TEST_P(SceneDocumentRead, ChildrenNestInArrayOrderAndResetReplacesTheTree) {
    sd::Builder builder;
    RVariant a = sd::node(u"NULL", u"a");
    RVariant a1 = sd::node(u"NULL", u"a1");
    sd::addChild(a, a1);
    // a1 already sits inside a; this still reaches the document because both names refer to the
    // same table.
    sd::addChild(a1, sd::node(u"MODEL", u"a1x"));
    sd::addChild(builder.root(), a);
    sd::addChild(builder.root(), sd::node(u"PARTICLE_EMITTER", u"b"));
    RXSceneData scene;
    ASSERT_TRUE(read(builder, scene));
    const std::vector<RSceneNode::NamedNode> order = builtNodesInPreOrder(*scene.root());
    std::vector<std::u16string> names;
    for (const RSceneNode::NamedNode& entry : order) {
        names.push_back(entry.name);
        EXPECT_FALSE(entry.node) << "nothing built yet";
    }
    // Each parent comes before its children, and a whole subtree before the next sibling, so "b"
    // follows everything below "a".
    EXPECT_EQ(names, (std::vector<std::u16string>{u"root", u"a", u"a1", u"a1x", u"b"}));

    const Desc* before = scene.root().get();
    scene.reset();
    EXPECT_NE(scene.root().get(), before);
    EXPECT_TRUE(scene.root()->children.empty());
    // reset leaves a fresh empty root, whereas clear leaves none, and a build without a root
    // returns null instead of failing.
    scene.clear();
    EXPECT_FALSE(scene.root());
    EXPECT_FALSE(scene.build(SceneBuildSource{}));
    EXPECT_FALSE(RXSceneData::readNode(*RRef<Desc>(new Desc), RVariant(3), 101));

    // A tree deeper than any scene keeps its upper levels.
    RVariant top = sd::node(u"SCENE");
    RVariant level = top;
    for (int i = 0; i < 300; ++i) {
        RVariant child = sd::node(u"NULL");
        sd::addChild(level, child);
        level = child;
    }
    RRef<Desc> deep(new Desc);
    // Reaching the depth limit is not an error: the call succeeds and only the levels below the
    // limit are left out.
    ASSERT_TRUE(RXSceneData::readNode(*deep, top, 101));
    std::uint32_t levels = 0;
    // Counts steps down from the root, so the root itself is not included in the limit.
    for (const Desc* d = deep.get(); !d->children.empty(); d = d->children[0].get())
        ++levels;
    EXPECT_EQ(levels, RXSceneData::MAX_NODE_DEPTH);
}

INSTANTIATE_TEST_SUITE_P(BothForms, SceneDocumentRead,
                         ::testing::Values(DocumentForm::jsonText, DocumentForm::rson),
                         [](const ::testing::TestParamInfo<DocumentForm>& info) {
                             // The text becomes part of the test's name, so it must be unique per
                             // form and use only letters, digits and underscores.
                             return info.param == DocumentForm::rson ? "Rson" : "Json";
                         });

} // namespace
