// Building exchange scenes into node trees, with model loads answered by a stand-in model reader:
// the root rules, the node per description type, the display settings, model and particle
// emitter configuration, textures, refused paths, ".rscn" archives, and the program's own
// registered readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/value_document.h"
#include "engine/render/mesh.h"
#include "engine/render/screen_2d.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_node.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/post_process.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/world_node.h"
#include "tests/render/resource_loader_fixture.h"
#include "tests/scene/node_test_support.h"
#include "tools/writers/exchange_model_writer.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/scene_document_writer.h"

namespace {

namespace sd = scene_document;

// Model data whose groups each become a one-triangle mesh node in the emitter's vertex layout,
// textured with the given texture; the exchange file's text is its group count.
class StandInSceneModel : public ModelDataInterface {
public:
    // Taken from the digits in the model file, so a file holding "2" builds two mesh nodes. It
    // stays 0 until the reader has run.
    std::int32_t groups = 0;
    RRef<RTexture> texture;

    std::int32_t groupCount() const override { return groups; }
    // No texture record is offered per group; the texture reaches the mesh node through
    // buildMeshNode, which ignores its arguments.
    ModelTextureRecord* groupTexture(std::int32_t) override { return nullptr; }
    RRef<RMeshNode> buildMeshNode(std::int32_t, const RRef<RTexture>&, std::int32_t, int) override {
        // Only the indices are filled in. The tests look at node structure, texture and material,
        // so the vertices stay as the constructor leaves them.
        RRef<RMesh> mesh(new RMesh(3, 3));
        const std::uint16_t indices[3] = {0, 1, 2};
        mesh->setIndices(indices, 3, 0);
        RRef<RMeshNode> node(new RMeshNode);
        node->setMesh(mesh);
        node->setTexture(texture);
        return node;
    }
};

class SceneBuild : public ResourceLoaderTest {
protected:
    // The base fixture goes first because the lambdas and putData rely on the graphics and file
    // data it provides. The lambdas capture this, so the table must not stay registered past the
    // fixture's life; TearDown replaces it.
    void SetUp() override {
        ResourceLoaderTest::SetUp();
        ModelReaderTable table;
        table.createModelData = [this]() -> std::unique_ptr<ModelDataInterface> {
            auto model = std::make_unique<StandInSceneModel>();
            model->texture = graphics->whiteTexture();
            return model;
        };
        // The cast holds because this same table's createModelData makes nothing but
        // StandInSceneModel. std::stoi throws on text that does not start with a number, so each
        // model file read through this table must contain digits. The counter lets tests prove
        // that a file was read once or not at all.
        table.readExchangeModel = [this](const RRef<RMemBlock>& block, ModelDataInterface& model) {
            ++modelReads;
            static_cast<StandInSceneModel&>(model).groups = std::stoi(bytesOf(block));
            return true;
        };
        // Only the model side is replaced; scenes still go through the real exchange scene reader,
        // which the archive test needs for loadScene.
        table.createSceneData = createSceneData;
        registerModelReaders(table);
        // Two groups, so a model built from this file has two mesh children. Tests that must tell
        // another model file apart use a different digit.
        putData("scenes/m.rxmodel", "2");
        putData("scenes/fx/spark.png", pngFile(4, 4));
    }
    // The readers go first because their lambdas point at this fixture, and the nodes go before
    // the base takes down what they were built on. A test may have released the tree already, so
    // this call can meet a tree that is released for the second time.
    void TearDown() override {
        registerModelReaders({});
        releaseNodeTree(built);
        ResourceLoaderTest::TearDown();
    }
    // Reads the document (as JSON text) and builds it from the folder /scenes.
    RRef<RNode> build(const sd::Builder& builder) {
        // Encoding and parsing the tree again makes the values pass through the real parser, so
        // their types are those a file would give, not those the test happened to set.
        const RVariant document =
            parseValueDocument(encodeDocument(builder.tree(), DocumentForm::jsonText));
        // The scene member is reused by each build in a test, so a later build also shows that the
        // earlier one's models, nodes and incomplete flag do not linger.
        EXPECT_TRUE(scene.read(document));
        SceneBuildSource source;
        // Relative paths start here: "m.rxmodel" means /scenes/m.rxmodel, and "../m.rxmodel" means
        // /m.rxmodel.
        source.folder = u"/scenes";
        source.formatIndex = 1;
        source.openMode = FILE_MODE_SOURCE_BASE;
        built = scene.build(source);
        return built;
    }
    RRef<RSceneNode> sceneRoot() const { return asSceneNode(built); }
    // Counts direct children only; grandchildren are not visited.
    static int childCount(const RNode& node) {
        int n = 0;
        for (RNode* c = node.firstChildNode(); c; c = c->nextSiblingNode())
            ++n;
        return n;
    }
    // Gives null both for an unknown name and when there is no scene root. A check that a node is
    // absent therefore means something only after the build itself was asserted to succeed.
    RRef<RNode> found(const char16_t* name) const {
        RRef<RSceneNode> root = sceneRoot();
        return root ? root->findNode(name) : nullptr;
    }

    RXSceneData scene;
    // Kept in the fixture so that found() can search it and TearDown can release it. Tests that
    // call loadScene directly store their result here for the same reason.
    RRef<RNode> built;
    int modelReads = 0;
};

// Three builds with one scene object: a root of the wrong type, a root that is no table, and the
// builder's default root. The first two return null, yet a refused root type alone does not set
// the incomplete flag.
TEST_F(SceneBuild, OnlyASceneRootIsReturned) {
    // A NULL root builds its tree, which goes again: no node to hand back.
    sd::Builder nullRoot;
    nullRoot.setRoot(sd::node(u"NULL", u"top"));
    sd::addChild(nullRoot.root(), sd::node(u"NULL", u"kid"));
    EXPECT_FALSE(build(nullRoot));
    EXPECT_FALSE(scene.buildIncomplete());
    // builtNode is a weak reference, so an empty lock proves that nothing still holds the dropped
    // tree.
    EXPECT_FALSE(scene.root()->builtNode.lock()) << "released with the build";

    // A document without a node table has a root of type 0.
    sd::Builder empty;
    empty.setRoot(RVariant(1));
    EXPECT_FALSE(build(empty));

    sd::Builder plain;
    ASSERT_TRUE(build(plain));
    EXPECT_EQ(built->nodeType(), RNode::TYPE_SCENE);
    // The name search includes the root itself, whose default name is "root".
    EXPECT_EQ(found(u"root").get(), built.get());
    EXPECT_EQ(scene.root()->builtNode.lock().get(), built.get());
}

// Each description here either fails in its own way or is a valid neighbour of one that fails. The
// failing ones must vanish with their subtrees while the later siblings are still built.
TEST_F(SceneBuild, DescriptionsWithoutANodeAreSkippedWithTheFlag) {
    sd::Builder builder;
    // The same path listed twice gives ids 0 and 1, so the valid ids below are 0 and 1, and 2 is
    // the first one out of range.
    builder.addModel(u"m.rxmodel");
    builder.addModel(u"m.rxmodel");
    RVariant innerScene = sd::node(u"SCENE", u"inner");
    // This child would be valid on its own; it must disappear because its parent is skipped.
    sd::addChild(innerScene, sd::node(u"NULL", u"belowInner"));
    sd::addChild(builder.root(), innerScene);
    // The type text doubles as the node's name, so each skipped node can be looked up by its type.
    for (const char16_t* type : {u"MESH", u"CAMERA", u"LIGHT", u"BONE_MODEL", u"WHATEVER"})
        sd::addChild(builder.root(), sd::node(type, type));
    RVariant outOfRange = sd::node(u"MODEL", u"third");
    outOfRange.set(u"modelId", RVariant(2));
    sd::addChild(builder.root(), outOfRange);
    RVariant negative = sd::node(u"MODEL", u"negative");
    negative.set(u"modelId", RVariant(-1));
    sd::addChild(builder.root(), negative);
    RVariant second = sd::node(u"MODEL", u"second");
    second.set(u"modelId", RVariant(1));
    sd::addChild(builder.root(), second);
    sd::addChild(builder.root(), sd::node(u"NULL", u"kept"));

    ASSERT_TRUE(build(builder));
    EXPECT_TRUE(scene.buildIncomplete());
    // Only "second" and "kept" survive, even though both were added after the failing
    // descriptions.
    EXPECT_EQ(childCount(*built), 2);
    for (const char16_t* gone : {u"inner", u"belowInner", u"MESH", u"CAMERA", u"LIGHT",
                                 u"BONE_MODEL", u"WHATEVER", u"third", u"negative"})
        EXPECT_FALSE(found(gone)) << std::string(gone,
                                                 gone + std::char_traits<char16_t>::length(gone));
    RRef<RModelNode> model = asModelNode(found(u"second"));
    ASSERT_TRUE(model);
    EXPECT_EQ(childCount(*model->rootNode()), 2) << "both groups of the model";
    EXPECT_EQ(found(u"kept")->parentNode(), built.get());
    // Two list entries name the same file, and the file is still read just once.
    EXPECT_EQ(modelReads, 1);

    // Without any failing description the flag stays clear.
    sd::Builder clean;
    // The scene object's last build set the flag, so a clear flag here also shows that a new build
    // resets it.
    sd::addChild(clean.root(), sd::node(u"NULL", u"a"));
    ASSERT_TRUE(build(clean));
    EXPECT_FALSE(scene.buildIncomplete());
}

// Each setting is checked on the built node, not on the description, so this covers the step from
// document value to node state: clamping, flags, and what a shader extension adds.
TEST_F(SceneBuild, DisplaySettingsAreApplied) {
    sd::Builder builder;
    builder.addModel(u"m.rxmodel");
    // The render order is limited to the range -255 to 255: 1000 becomes 255, -1000 becomes -255,
    // and 17 passes unchanged.
    const struct {
        const char16_t* name;
        std::int32_t order;
        int expected;
    } orders[] = {{u"high", 1000, 255}, {u"low", -1000, -255}, {u"mid", 17, 17}};
    for (const auto& o : orders) {
        RVariant n = sd::node(u"NULL", o.name);
        n.set(u"renderOrder", RVariant(o.order));
        sd::addChild(builder.root(), n);
    }
    RVariant styled = sd::node(u"NULL", u"styled");
    styled.set(u"visible", RVariant(false));
    // The text "ADD" arrives on the node as blend preset 2, renderingId as the depth mode and
    // layerId as the sort bias, each checked below.
    styled.set(u"blendMode", RVariant(u"ADD"));
    styled.set(u"renderingId", RVariant(2));
    styled.set(u"layerId", RVariant(-4));
    styled.set(u"scaleIndependent", RVariant(true));
    styled.set(u"cameraBillboardX", RVariant(true));
    styled.set(u"position", sd::vector3(1, 2, 3));
    styled.set(u"scale", sd::vector3(2, 2, 2));
    styled.set(u"pivot", sd::vector3(0, 1, 0));
    sd::addChild(builder.root(), styled);
    RVariant model = sd::node(u"MODEL", u"model");
    // Colour bytes are divided by 255: the second value 0 gives y = 0, and the third, 51, gives z
    // = 51 / 255 = 0.2.
    model.set(u"blendColor", sd::intArray({255, 0, 51, 255}));
    // This colour mode arrives as user word 1, on the model node and on the meshes below it.
    model.set(u"blendColorMode", RVariant(u"ALPHA"));
    model.set(u"shaderExtension", RVariant(u"distortOver"));
    sd::addChild(builder.root(), model);
    ASSERT_TRUE(build(builder));

    for (const auto& o : orders)
        EXPECT_EQ(found(o.name)->sortBias2(), o.expected);
    // An untouched node supplies the default draw layer, so the check does not depend on that
    // default's value.
    const RRef<RNode> fresh(new RNode);
    RRef<RNode> s = found(u"styled");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->blendPreset(), 2);
    EXPECT_EQ(s->depthMode(), 2);
    EXPECT_EQ(s->sortBias(), -4);
    EXPECT_TRUE(s->hasFlags(RNode::FLAG_NO_INHERITED_SCALE));
    EXPECT_TRUE(s->hasFlags(RNode::FLAG_BILLBOARD_X));
    EXPECT_FALSE(s->hasFlags(RNode::FLAG_BILLBOARD_Y));
    // The tolerance is zero because vectors are handed over unchanged, with no arithmetic on the
    // way.
    expectVecNear(s->position(), Vec3{1, 2, 3}, 0.0f);
    expectVecNear(s->scale(), Vec3{2, 2, 2}, 0.0f);
    expectVecNear(s->pivot(), Vec3{0, 1, 0}, 0.0f);
    EXPECT_EQ(s->drawLayer(), fresh->drawLayer()) << "the build sets no draw layer";
    // A node without scale gets (0, 0, 0).
    expectVecNear(found(u"high")->scale(), Vec3{}, 0.0f);
    // No renderingId was given, so this is the document's default of 1.
    EXPECT_EQ(found(u"high")->depthMode(), 1);

    RRef<RModelNode> m = asModelNode(found(u"model"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->userWord(), 1u);
    EXPECT_NEAR(m->color().y, 0.0f, 1e-6f);
    EXPECT_NEAR(m->color().z, 0.2f, 1e-6f);
    RNode* mesh = m->rootNode()->firstChildNode();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->userWord(), 1u) << "the model's meshes take the user word";
    EXPECT_EQ(m->drawLayer(), 9) << "distortOver draws into the overlay";
    // The model sets no renderingId, which would give 1; the 3 therefore comes from the shader
    // extension.
    EXPECT_EQ(m->depthMode(), 3);
}

// Five emitters cover the ways a shape can be set up or fail: from a model, as a plane, as a
// two-sided plane with a missing picture, from a model that cannot load, and without a particle
// count. None of these failures sets the incomplete flag.
TEST_F(SceneBuild, EmittersTakeTheirShapeParametersAndTexture) {
    sd::Builder builder;
    builder.addModel(u"m.rxmodel");
    // No such file exists. As id 1 it gives the "noShape" emitter a valid id whose model cannot be
    // loaded.
    builder.addModel(u"missing.rxmodel");
    RVariant modelParticles = sd::node(u"PARTICLE_EMITTER", u"modelParticles");
    // The returned value refers to the particle table inside the node, so keys set through p show
    // up in modelParticles.
    RVariant p = sd::particle(modelParticles);
    p.set(u"partGeomType", RVariant(u"MODEL"));
    p.set(u"maxParticleCount", RVariant(20));
    p.set(u"modelId", RVariant(0));
    // The list has ids 0 and 1 only, so this second id finds no model and the emitter gets no
    // second shape, while the first shape still works.
    p.set(u"modelId2", RVariant(5));
    p.set(u"endTime", RVariant(60.0f));
    p.set(u"billboardEnable", RVariant(false));
    p.set(u"emitRate", sd::fixedCurve(4));
    p.set(u"gravityBounceIntensity", RVariant(0.25f));
    p.set(u"uvTileAnimeTileCountX", RVariant(2));
    p.set(u"pivotOffsetUnitY", RVariant(1.5f));
    sd::addChild(builder.root(), modelParticles);

    RVariant textured = sd::node(u"PARTICLE_EMITTER", u"textured");
    textured.set(u"texFilePath", RVariant(u"fx/spark.png"));
    // The two numbers are the plane's width and height, in that order.
    sd::particle(textured).set(u"planePartGeomSize", sd::floatArray({2, 3}));
    sd::particle(textured).set(u"maxParticleCount", RVariant(8));
    sd::addChild(builder.root(), textured);
    RVariant untextured = sd::node(u"PARTICLE_EMITTER", u"untextured");
    untextured.set(u"texFilePath", RVariant(u"fx/none.png"));
    sd::particle(untextured).set(u"partGeomType", RVariant(u"PLANE_FRONT_BACK"));
    sd::particle(untextured).set(u"maxParticleCount", RVariant(8));
    sd::addChild(builder.root(), untextured);
    RVariant noShape = sd::node(u"PARTICLE_EMITTER", u"noShape");
    sd::particle(noShape).set(u"partGeomType", RVariant(u"MODEL"));
    sd::particle(noShape).set(u"modelId", RVariant(1));
    sd::particle(noShape).set(u"maxParticleCount", RVariant(8));
    // Without a particle count no shape can be set up either.
    RVariant noCount = sd::node(u"PARTICLE_EMITTER", u"noCount");
    sd::addChild(builder.root(), noCount);
    sd::addChild(builder.root(), noShape);
    ASSERT_TRUE(build(builder));
    // A model file that is missing, a picture that is missing and an emitter left without a shape
    // all count as a complete build. Refused paths, in the next test, do not.
    EXPECT_FALSE(scene.buildIncomplete());

    RRef<RParticleEmitterNode> e = nodeCast<RParticleEmitterNode>(found(u"modelParticles"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->isSetUp());
    EXPECT_EQ(e->shapeKind(), RParticleEmitterNode::SHAPE_MODEL);
    // The model file has two groups, yet the emitter ends up with a single mesh.
    EXPECT_EQ(e->meshCount(), 1u);
    EXPECT_TRUE(e->shapeMesh(0));
    EXPECT_FALSE(e->shapeMesh(1)) << "no morph target for an id outside the list";
    EXPECT_FALSE(e->shapeMesh(2));
    EXPECT_EQ(e->texture().get(), graphics->whiteTexture().get()) << "the first shape's texture";
    EXPECT_EQ(e->requestedCapacity(), 20u);
    EXPECT_FALSE(e->billboard);
    EXPECT_FALSE(e->emitting) << "the build does not restart emitters";
    EXPECT_EQ(e->endTime(), 60.0f);
    // The inverse is kept alongside the end time: 60 gives 1 / 60. It must follow whenever the end
    // time is set.
    EXPECT_FLOAT_EQ(e->inverseEndTime(), 1.0f / 60.0f);
    // A fixed curve gives its value at any position; 0.5 is an arbitrary sample point.
    EXPECT_EQ(e->emissionRate.evaluate(0.5f), 4.0f);
    EXPECT_FLOAT_EQ(e->lifeTime.evaluate(0.5f), 180.0f) << "the document's default, not setup's";
    EXPECT_FLOAT_EQ(e->speed.evaluate(0.5f), 0.01f);
    EXPECT_EQ(e->bounceFactor, 0.25f);
    EXPECT_EQ(e->tileCountX(), 2);
    EXPECT_EQ(e->pivotOffset.y, 1.5f);
    EXPECT_FALSE(e->loop);

    RRef<RParticleEmitterNode> t = nodeCast<RParticleEmitterNode>(found(u"textured"));
    // Both halves matter: the null test keeps a failed cast from being dereferenced by isSetUp.
    ASSERT_TRUE(t && t->isSetUp());
    EXPECT_EQ(t->shapeKind(), RParticleEmitterNode::SHAPE_PLANE);
    EXPECT_EQ(t->planeWidth(), 2.0f);
    EXPECT_EQ(t->planeHeight(), 3.0f);
    ASSERT_TRUE(t->texture());
    EXPECT_EQ(t->texture()->imageWidth(), 4);
    EXPECT_EQ(t->texture()->filter(), RTexture::FILTER_LINEAR);
    EXPECT_EQ(t->texture()->wrap(), RTexture::WRAP_REPEAT);
    EXPECT_TRUE(t->billboard) << "billboardEnable defaults to on";

    RRef<RParticleEmitterNode> u = nodeCast<RParticleEmitterNode>(found(u"untextured"));
    ASSERT_TRUE(u && u->isSetUp());
    EXPECT_EQ(u->shapeKind(), RParticleEmitterNode::SHAPE_PLANE_FRONT_BACK);
    EXPECT_FALSE(u->texture()) << "a texture that fails to load leaves it untextured";

    RRef<RParticleEmitterNode> n = nodeCast<RParticleEmitterNode>(found(u"noShape"));
    ASSERT_TRUE(n) << "built and attached without a shape";
    EXPECT_FALSE(n->isSetUp());
    // The null check comes first because the next line calls through the cast result without
    // testing it.
    ASSERT_TRUE(found(u"noCount"));
    EXPECT_FALSE(nodeCast<RParticleEmitterNode>(found(u"noCount"))->isSetUp());
}

// The same five paths are tried as a model and as a texture. A refusal must drop the model node,
// leave the emitter attached but without shape or texture, and set the incomplete flag, which an
// ordinary missing file does not do.
TEST_F(SceneBuild, RefusedPathsLoadNothingAndMarkTheBuild) {
    // A real model lies at the root, so a path that was trimmed or clamped to the root instead of
    // being refused would load it and raise modelReads.
    putData("m.rxmodel", "1");
    // Drive letters with either slash, a host name, and two climbs above the root: from /scenes
    // the first ".." reaches the root and the second leaves it, while "/../" leaves it at once.
    for (const char16_t* path : {u"C:\\m.rxmodel", u"c:/m.rxmodel", u"\\\\host\\m.rxmodel",
                                 u"../../m.rxmodel", u"/../m.rxmodel"}) {
        sd::Builder builder;
        builder.addModel(path);
        RVariant model = sd::node(u"MODEL", u"model");
        // No modelId is set, so the node takes model 0, which is the refused one.
        sd::addChild(builder.root(), model);
        RVariant emitter = sd::node(u"PARTICLE_EMITTER", u"fx");
        emitter.set(u"texFilePath", RVariant(path));
        sd::particle(emitter).set(u"partGeomType", RVariant(u"MODEL"));
        sd::particle(emitter).set(u"modelId", RVariant(0));
        sd::addChild(builder.root(), emitter);
        ASSERT_TRUE(build(builder));
        // Narrowing one character at a time is enough for a failure message, since every path here
        // is plain ASCII.
        const std::string shown(path, path + std::char_traits<char16_t>::length(path));
        EXPECT_TRUE(scene.buildIncomplete()) << shown;
        EXPECT_FALSE(found(u"model")) << shown;
        RRef<RParticleEmitterNode> e = nodeCast<RParticleEmitterNode>(found(u"fx"));
        ASSERT_TRUE(e) << shown;
        EXPECT_FALSE(e->isSetUp()) << shown;
        EXPECT_FALSE(e->texture()) << shown;
    }
    // Counted over all five builds, so not one of them reached the reader.
    EXPECT_EQ(modelReads, 0);

    // The same model named by a path that stays inside the root loads.
    sd::Builder inside;
    // From /scenes a single ".." lands exactly on the root, which is still allowed.
    inside.addModel(u"../m.rxmodel");
    sd::addChild(inside.root(), sd::node(u"MODEL", u"model"));
    ASSERT_TRUE(build(inside));
    EXPECT_FALSE(scene.buildIncomplete());
    ASSERT_TRUE(asModelNode(found(u"model")));
    // One child means the root's file, holding "1", was read and not the two-group file in
    // /scenes.
    EXPECT_EQ(childCount(*asModelNode(found(u"model"))->rootNode()), 1);
}

// The scene, its model and its picture all sit in one archive, and loadScene is given only the
// archive's path. Sizes and counts differ from the loose files of SetUp, so each check shows which
// copy was used.
TEST_F(SceneBuild, ArchivedScenesLoadThroughLoadScene) {
    sd::Builder builder;
    // Relative to the scene at the archive's root, so it resolves to the entry /models/m.rxmodel.
    builder.addModel(u"models/m.rxmodel");
    RVariant group = sd::node(u"NULL", u"group");
    RVariant model = sd::node(u"MODEL", u"stageModel");
    sd::addChild(group, model);
    sd::addChild(builder.root(), group);
    RVariant fx = sd::node(u"PARTICLE_EMITTER", u"spark");
    fx.set(u"texFilePath", RVariant(u"/fx/spark.png"));
    sd::addChild(builder.root(), fx);
    const RRef<RMemBlock> document = builder.encode(DocumentForm::rson);
    // A one-byte file: the single digit 3 stands for three groups, against two in the loose model.
    const RRef<RMemBlock> modelFile = RMemBlock_heap::create(1, 4, 0);
    modelFile->data()[0] = '3';
    // Two pixels wide, against four for the loose picture of the same name.
    std::string png = pngFile(2, 2);
    const RRef<RMemBlock> picture =
        RMemBlock_heap::create(static_cast<std::uint32_t>(png.size()), 4, 0);
    std::memcpy(picture->data(), png.data(), png.size());
    const std::vector<MemfsEntry> entries = {{u"/index.rxscene", document},
                                             {u"/models/m.rxmodel", modelFile},
                                             {u"/fx/spark.png", picture}};
    MemfsImage image;
    ASSERT_TRUE(writeMemfsArchive(entries, false, true, image));
    putData("scenes/stage.rscn", bytesOf(image.archive));

    // Starts as true so that the later check fails unless loadScene really writes false.
    bool incomplete = true;
    // Stored in the fixture's member so that found() searches this tree; the scene member takes no
    // part in this test.
    built = loadScene(u"/scenes/stage.rscn", 1, true, FILE_MODE_SOURCE_BASE, nullptr, 0, 0, nullptr,
                      &incomplete);
    ASSERT_TRUE(sceneRoot());
    EXPECT_FALSE(incomplete);
    RRef<RModelNode> m = asModelNode(found(u"stageModel"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->parentNode(), found(u"group").get());
    EXPECT_EQ(childCount(*m->rootNode()), 3) << "the archive's model file";
    RRef<RParticleEmitterNode> e = nodeCast<RParticleEmitterNode>(found(u"spark"));
    ASSERT_TRUE(e && e->texture());
    EXPECT_EQ(e->texture()->imageWidth(), 2) << "the archive's picture";
    // The root, "group", "stageModel" and "spark". The three mesh nodes inside the model are not
    // listed.
    EXPECT_EQ(sceneRoot()->nodeList().size(), 4u);
}

} // namespace

namespace {

// The same extension is put on three node types under one parent. Models and emitters must move to
// the distortion layer and material, and the NULL node must keep its defaults.
TEST_F(SceneBuild, DistortDrawRoutesModelsAndEmittersOnly) {
    RRef<RWorldNode> world(new RWorldNode);
    RRef<R2dScreen> captureScreen(new R2dScreen(0, 64, u"uiWorld0"));
    RRef<R2dScreen> overlayScreen(new R2dScreen(2, 64, u"uiWorld0_fg"));
    // The chain has to exist before the build, because the build takes the distortion material
    // from it.
    setUpPostProcessChain(world, nullptr, captureScreen, overlayScreen);
    // Holding a reference of our own keeps the material comparable for the rest of the test.
    const RRef<RMaterial> distortion = postProcessChain().distortionMaterial;
    ASSERT_TRUE(distortion) << "the chain builds without a GL context";

    sd::Builder builder;
    builder.addModel(u"m.rxmodel");
    RVariant group = sd::node(u"NULL", u"group");
    for (const char16_t* type : {u"NULL", u"MODEL", u"PARTICLE_EMITTER"}) {
        RVariant n = sd::node(type, type);
        n.set(u"shaderExtension", RVariant(u"distortDraw"));
        sd::addChild(group, n);
    }
    sd::addChild(builder.root(), group);
    ASSERT_TRUE(build(builder));

    const RRef<RNode> fresh(new RNode);
    RRef<RNode> plain = found(u"NULL");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->drawLayer(), fresh->drawLayer()) << "a NULL node is not routed";
    EXPECT_EQ(plain->depthMode(), 1);
    EXPECT_FALSE(plain->isDrawLayerLocked());

    RRef<RModelNode> model = asModelNode(found(u"MODEL"));
    RRef<RParticleEmitterNode> emitter = nodeCast<RParticleEmitterNode>(found(u"PARTICLE_EMITTER"));
    ASSERT_TRUE(model && emitter);
    // The casts give both entries the same pointer type, which the braced list needs before the
    // loop can deduce its element type.
    for (RNode* n : {static_cast<RNode*>(model.get()), static_cast<RNode*>(emitter.get())}) {
        EXPECT_EQ(n->depthMode(), 3);
        EXPECT_EQ(n->drawLayer(), 8);
        EXPECT_TRUE(n->isDrawLayerLocked());
        EXPECT_EQ(n->parentNode(), found(u"group").get()) << "moved under its scene parent";
    }
    auto* mesh = static_cast<RMeshNode*>(model->rootNode()->firstChildNode());
    ASSERT_NE(mesh, nullptr);
    // The material has to reach the meshes below the model, not just the model node.
    EXPECT_EQ(mesh->material().get(), distortion.get());
    EXPECT_EQ(emitter->material().get(), distortion.get());

    // The built nodes refer to the chain's material, so they go before the chain, and the world it
    // was set up on goes last.
    releaseNodeTree(built);
    releasePostProcessChain();
    releaseNodeTree(world);
}

// The readers the program registers at start-up, not stand-ins: an exchange model and an
// exchange scene naming it, both written by the document builders.
TEST_F(SceneBuild, TheProgramsReadersLoadExchangeModelsAndScenes) {
    const ModelReaderTable program = builtInModelReaders();
    // These assertions stop the test before an empty function could be called by the loads below.
    ASSERT_TRUE(program.createSceneData) << "no exchange scene reader is registered";
    ASSERT_TRUE(program.createModelData && program.readExchangeModel)
        << "no exchange model reader is registered";
    registerModelReaders(program);

    ExchangeModel triangle;
    triangle.materials.emplace_back();
    ExchangeModelGroup group;
    // Nine numbers are three corners of three coordinates: (0,0,0), (1,0,0) and (0,1,0).
    group.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    group.indices = {0, 1, 2};
    triangle.groups.push_back(group);
    putData("program/m.rxmodel", bytesOf(encodeExchangeModel(triangle, DocumentForm::jsonText)));
    RRef<RNode> parent(new RNode);
    // The model is loaded straight under a plain node first, so a fault in the model reader shows
    // up before the scene reader is involved.
    ASSERT_TRUE(loadModel(u"/program/m.rxmodel", 0, *parent, 1, true, FILE_MODE_SOURCE_BASE,
                          nullptr, 0, 0, nullptr));
    EXPECT_EQ(childCount(*parent), 1);
    EXPECT_TRUE(asMeshNode(parent->firstChild()));
    releaseNodeTree(parent);

    for (DocumentForm form : {DocumentForm::jsonText, DocumentForm::rson}) {
        sd::Builder builder;
        builder.addModel(u"m.rxmodel");
        sd::addChild(builder.root(), sd::node(u"MODEL", u"triangle"));
        // Both passes write the same path, so the second replaces the first form's file.
        putData("program/s.rxscene", bytesOf(builder.encode(form)));
        bool incomplete = true;
        // The tree of the pass before has to be released before its only handle is overwritten. On
        // the first pass there is none yet.
        releaseNodeTree(built);
        built = loadScene(u"/program/s.rxscene", 1, true, FILE_MODE_SOURCE_BASE, nullptr, 0, 0,
                          nullptr, &incomplete);
        ASSERT_TRUE(sceneRoot());
        EXPECT_FALSE(incomplete);
        RRef<RModelNode> model = asModelNode(found(u"triangle"));
        ASSERT_TRUE(model);
        EXPECT_TRUE(asMeshNode(model->rootNode()->firstChild()));
    }
}

} // namespace
