// The generated stage and effect scenes loaded as the game loads them, through the scene loader
// with the program's registered readers: every node they describe is built, the models carry
// their meshes and the emitters are set up with their pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/value_document.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_loader.h"
#include "engine/scene/model_node.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/scene_index_reader.h"
#include "engine/scene/scene_node.h"
#include "tests/render/resource_loader_fixture.h"
#include "tools/content/content_files.h"
#include "tools/content/scene_content.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/scene_node_anime.h"

namespace {

// Runs generated scene files through the loader and checks the node trees that come out. The
// fixture registers the built-in model readers after the base set-up and takes them away before
// the base tear-down, so they exist for exactly the life of one test. Two of the tests first store
// an archive with putData under a path without its leading slash, then ask loadScene for the same
// path with the slash. The third feeds a block straight to a SceneIndexReader and builds nodes
// under a bare root. Each test ends by giving its root to releaseNodeTree.
class SceneContent : public ResourceLoaderTest {
protected:
    void SetUp() override {
        ResourceLoaderTest::SetUp();
        registerModelReaders(builtInModelReaders());
    }
    void TearDown() override {
        registerModelReaders({});
        ResourceLoaderTest::TearDown();
    }
};

// What one scene has to contain, by node name. Emitters are split because those in
// texturedEmitters must carry a texture, while those in otherEmitters only have to be set up.
struct GeneratedScene {
    const char16_t* path;
    std::vector<const char16_t*> models;
    std::vector<const char16_t*> texturedEmitters;
    std::vector<const char16_t*> otherEmitters;
};

TEST_F(SceneContent, TheScenesLoadWhole) {
    const GeneratedScene scenes[] = {
        {u"/spec_win/map/m0100.rscn", {u"ground"}, {u"dust", u"haze"}, {}},
        {u"/spec_win/effect/eff_dash_ashi.rscn", {}, {u"puff"}, {u"shards"}},
    };
    const std::vector<ContentFile> listed(contentFiles().begin(), contentFiles().end());
    for (const GeneratedScene& s : scenes) {
        // Each UTF-16 unit is narrowed to one char, which is correct only while the paths are
        // plain ASCII. The result serves both as the failure message and as the storage key below.
        const std::string shown(s.path, s.path + std::char_traits<char16_t>::length(s.path));
        RRef<RMemBlock> archive;
        // A path that is not in the list leaves archive null, and the assertion after the loop
        // reports it with the path.
        for (const ContentFile& file : listed)
            if (std::u16string_view(file.path) == s.path)
                archive = file.make();
        ASSERT_TRUE(archive) << shown;
        // Dropping the first character turns "/spec_win/map/m0100.rscn" into
        // "spec_win/map/m0100.rscn", the form the other test stores its file under.
        putData(shown.substr(1), bytesOf(archive));
        // Starts as true so that the later check for false passes only if the loader has written
        // its answer.
        bool incomplete = true;
        RRef<RNode> root =
            loadScene(s.path, 1, true, FILE_MODE_SOURCE_BASE, nullptr, 0, 0, nullptr, &incomplete);
        RRef<RSceneNode> scene = asSceneNode(root);
        ASSERT_TRUE(scene) << shown;
        EXPECT_FALSE(incomplete) << shown;
        for (const char16_t* name : s.models) {
            RRef<RModelNode> model = asModelNode(scene->findNode(name));
            ASSERT_TRUE(model) << shown;
            // The mesh hangs below the model's own root node, not directly below the model node,
            // hence the two steps.
            EXPECT_TRUE(model->rootNode()->firstChild()) << shown << ": the model's mesh";
        }
        for (const char16_t* name : s.texturedEmitters) {
            RRef<RParticleEmitterNode> e = nodeCast<RParticleEmitterNode>(scene->findNode(name));
            ASSERT_TRUE(e) << shown;
            EXPECT_TRUE(e->isSetUp()) << shown;
            EXPECT_TRUE(e->texture()) << shown;
        }
        for (const char16_t* name : s.otherEmitters) {
            RRef<RParticleEmitterNode> e = nodeCast<RParticleEmitterNode>(scene->findNode(name));
            ASSERT_TRUE(e) << shown;
            EXPECT_TRUE(e->isSetUp()) << shown;
        }
        releaseNodeTree(root);
    }
}

// The stage's animation document names nodes of the generated stage: the ground's texture
// scrolls and its colour pulses, the dust drifts.
TEST_F(SceneContent, TheStageAnimationPlaysOnTheGeneratedStage) {
    putData("spec_win/map/m0100.rscn", bytesOf(makeStageScene()));
    RRef<RNode> root = loadScene(u"/spec_win/map/m0100.rscn", 1, true, FILE_MODE_SOURCE_BASE,
                                 nullptr, 0, 0, nullptr, nullptr);
    const RRef<RSceneNode> scene = asSceneNode(root);
    ASSERT_TRUE(scene);
    const RVariant document = parseValueDocument(makeStageAnime());
    EXPECT_EQ(document.get(u"@fileType").stringView(), u"SceneAnimeDef");
    EXPECT_EQ(document.get(u"@version").toInt(), 100);
    // The behaviour is created against the loaded scene, so the scene must exist first.
    LNodeBehavior_sceneNodeAnime* anime = LNodeBehavior_sceneNodeAnime::create(scene, document);
    ASSERT_NE(anime, nullptr);
    EXPECT_EQ(anime->tracks().size(), 2u);
    // Linking has to come before the update loop, since updateNodeBehaviors takes no argument and
    // reaches the behaviour only through what was linked.
    linkNodeBehavior(anime);
    const RRef<RModelNode> ground = asModelNode(scene->findNode(u"ground"));
    const RRef<RNode> dust = scene->findNode(u"dust");
    ASSERT_TRUE(ground);
    ASSERT_TRUE(dust);
    const RRef<RMeshNode> mesh = asMeshNode(ground->rootNode()->firstChild());
    ASSERT_TRUE(mesh);
    for (int step = 0; step < 30; ++step)
        updateNodeBehaviors();
    // Thirty updates give 29 steps of 1/240, about 0.1208: the scroll is one step behind the
    // number of updates.
    EXPECT_NEAR(mesh->uvTransform().at(0, 3), 29.0f / 240.0f, 1e-5f);
    // Colour and drift are checked only for having left their starting side, so their exact curves
    // can change without touching this test.
    EXPECT_LT(mesh->color().y, 1.0f);
    EXPECT_GT(dust->position().x, 0.0f);
    // The behaviour was created on nodes of this scene, so it is deleted before the tree is
    // released.
    deleteAllNodeBehaviors();
    releaseNodeTree(root);
}

// The stage background written as a binary scene index builds its one group as the stage loader
// builds it: a textured floor and an untextured back wall, both visible mesh nodes.
TEST_F(SceneContent, TheStageBackgroundIndexBuilds) {
    RRef<RMemBlock> block;
    for (const ContentFile& file : contentFiles())
        if (std::u16string_view(file.path) == u"/spec_win/map/m0100_bg.bin")
            block = file.make();
    ASSERT_TRUE(block);
    SceneIndexReader reader;
    ASSERT_TRUE(reader.init(block));
    ASSERT_EQ(reader.groupCount(), 1u);
    RRef<RNode> root(new RNode);
    EXPECT_TRUE(reader.buildGroupNodes(root, 0, true));
    // Children come out newest first, and inserting each at the front restores the build order:
    // nodes[0] is the floor and nodes[1] the back wall.
    std::vector<RRef<RMeshNode>> nodes;
    for (RRef<RNode> n = root->firstChild(); n; n = n->nextSibling())
        nodes.insert(nodes.begin(), asMeshNode(n)); // each new child is put first
    ASSERT_EQ(nodes.size(), 2u);
    for (const RRef<RMeshNode>& n : nodes) {
        // The node is tested before its mesh, so a child that is not a mesh node fails here
        // instead of being dereferenced.
        ASSERT_TRUE(n && n->mesh());
        EXPECT_TRUE(n->isVisible());
        // Six indices are two triangles, one rectangle for each surface.
        EXPECT_EQ(n->mesh()->indexBuffer()->storage().usedCount, 6u);
    }
    EXPECT_TRUE(nodes[0]->texture());
    EXPECT_FALSE(nodes[1]->texture());
    reader.clear();
    releaseNodeTree(root);
}

} // namespace
