// The stage background manager over the real file thread: an archived stage with its scene
// animation document, the documents that give no animation, a binary scene index, visibility
// across the build, the colour and user-word setters, unloading; and the stage focus over the
// object manager's priority list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/scene_node.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/rani_loader.h"
#include "game/battle/scene_anime_behavior.h"
#include "game/battle/stage_bounds.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/node_behaviors.h"
#include "tests/core/file_test_fixture.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/saved_pixel_scale.h"
#include "tests/support/recorded_graphics.h"
#include "engine/core/random.h"
#include "tools/content/scene_content.h"
#include "tools/writers/document_writer.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/scene_document_writer.h"
#include "tools/writers/scene_index_writer.h"

namespace {

namespace sd = scene_document;

// Loads stages that the tests write themselves and checks what the background manager builds,
// attaches to the back world and gives back. The helpers encode small scenes, scene indices and
// animation documents, and the StageBackground fixture swaps in an animation maker that logs its
// calls. A load only starts the work: the scene appears in a later poll, so tests settle the read
// before looking at it. Heap use noted in SetUp is the baseline for the leak checks. StageFocus
// needs no stage files; it places fighters and reads the focus after one update.
std::string stageBlockBytes(const RRef<RMemBlock>& block) {
    EXPECT_TRUE(block);
    return block ? std::string(block->data(), block->data() + block->size()) : std::string();
}

// Only useful as a difference: tests compare it with the value noted in SetUp.
std::size_t stageHeapUsed(int heapId) {
    return heapTable()->slots[heapId]->getStats().usedBytes;
}

// An archive whose scene holds "floor" with "lamp" below it and "sky" beside it.
std::string stageArchiveBytes() {
    // The lamp hangs below the floor so that ColourAndUserWordSkipExcludedNodes can see a whole
    // subtree skipped, while the sky beside it still changes.
    sd::Builder builder;
    RVariant floor = sd::node(u"NULL", u"floor");
    sd::addChild(floor, sd::node(u"NULL", u"lamp"));
    sd::addChild(builder.root(), floor);
    sd::addChild(builder.root(), sd::node(u"NULL", u"sky"));
    MemfsImage image;
    const std::vector<MemfsEntry> entries = {
        {u"/index.rxscene", builder.encode(DocumentForm::rson)}};
    EXPECT_TRUE(writeMemfsArchive(entries, false, false, image));
    return stageBlockBytes(image.archive);
}

// Three groups (one of two entries, one empty, one of one entry), each entry a triangle.
std::string stageIndexBytes() {
    SceneIndexDesc d;
    SceneIndexMeshDesc mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.indices = {0, 1, 2};
    d.meshes.push_back(mesh);
    d.transforms.emplace_back();
    d.entries = {SceneIndexEntryDesc{}, SceneIndexEntryDesc{}, SceneIndexEntryDesc{}};
    // The numbers index d.entries. The empty middle group matters: the build must still give it a
    // node, so three children are expected.
    d.groups = {SceneIndexGroupDesc{{0, 1}}, SceneIndexGroupDesc{{}}, SceneIndexGroupDesc{{2}}};
    return stageBlockBytes(encodeSceneIndex(d));
}

// A stage animation document with the given header values (an absent type or version when
// given null).
std::string stageAnimeBytes(const char16_t* fileType, const RVariant& version) {
    // A null argument leaves the key out altogether instead of writing an empty value. The version
    // is a variant so that a test can also pass a string.
    RVariant tree;
    tree.setEmptyTable();
    if (fileType)
        tree.set(u"@fileType", RVariant(fileType));
    if (!version.isNull())
        tree.set(u"@version", version);
    // A marker value: the fake maker reads it back, which proves that this document reached it.
    tree.set(u"tracks", RVariant(std::int32_t{3}));
    return stageBlockBytes(encodeDocument(tree, DocumentForm::jsonText));
}

// Counts direct children only, not deeper nodes.
int stageChildCount(const RNode& node) {
    int n = 0;
    for (RNode* c = node.firstChildNode(); c; c = c->nextSiblingNode())
        ++n;
    return n;
}

bool stageHasChild(const RNode& parent, const RNode* child) {
    for (RNode* c = parent.firstChildNode(); c; c = c->nextSiblingNode())
        if (c == child)
            return true;
    return false;
}

// Every node of the tree, pre-order.
void stageCollectTree(RNode* node, std::vector<RNode*>& out) {
    // The first element is the node passed in. The list holds plain pointers, so the caller must
    // keep the tree alive while using it.
    out.push_back(node);
    for (RNode* c = node->firstChildNode(); c; c = c->nextSiblingNode())
        stageCollectTree(c, out);
}

// The recording stand-in for the scene animation behaviour.
struct StageAnimeRecord {
    // Kept only to compare identity; it does not keep the scene alive.
    RNode* scene = nullptr;
    std::u16string fileType;
    std::int32_t tracks = 0;
};
// Global because the maker is a plain function pointer and has no object to write to. SetUp
// empties it, so records don't leak from one test into the next.
std::vector<StageAnimeRecord> stageAnimeRecords;

// Does nothing on update, so the scene stays as the manager built it, yet it still counts as a
// linked behaviour.
class StageAnimeFake : public LNodeBehavior {
public:
    using LNodeBehavior::LNodeBehavior;
    std::int32_t update(const RRef<RNode>&) override { return 0; }
};

// Logs the scene and document as the manager hands them over, then returns a new behaviour. The
// fixture's TearDown deletes the behaviours that are left.
LNodeBehavior* makeStageAnimeFake(const RRef<RNode>& scene, const RVariant& document) {
    stageAnimeRecords.push_back(StageAnimeRecord{scene.get(), document.get(u"@fileType").toString(),
                                                 document.get(u"tracks").toInt()});
    return new StageAnimeFake(scene);
}

// Sets up recorded graphics, an application with its worlds and battle singletons, and the logging
// animation maker around each test, on top of the file fixture.
class StageBackground : public file_test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        registerModelReaders(builtInModelReaders());
        graphics.emplace(RecordedGraphics::Shaders::BUILD);
        app = std::make_unique<GameApp>(GameAppFactory::standard());
        app->createWorlds();
        app->createBattleSingletons();
        stage = app->bgStageManager();
        ASSERT_TRUE(stage);
        back = app->world(FrameDrawPasses::BACK_WORLD);
        ASSERT_TRUE(back);
        stageAnimeRecords.clear();
        // The maker is a global setting, so the old one is kept for TearDown to put back.
        previousMaker = setSceneNodeAnimeMaker(&makeStageAnimeFake);
        // Taken last, so that what the set-up itself allocates is part of the baseline and not
        // mistaken for a leak.
        heap1Before = stageHeapUsed(BGStageManager::BUFFER_HEAP);
    }
    // Goes roughly backwards through SetUp. Behaviours are deleted and the fixture's own
    // references dropped before the application goes, and the graphics outlive the application
    // whose scenes use them.
    void TearDown() override {
        setSceneNodeAnimeMaker(previousMaker);
        deleteAllNodeBehaviors();
        stage.reset();
        back.reset();
        app->releaseWorlds();
        app.reset();
        graphics.reset();
        runOwnQueue();
        FileTest::TearDown();
    }

    // Polls until the read has ended and been built (or given up).
    void pollUntilSettled() {
        // The buffer is held from the load until the build has ended, so its absence is the signal
        // to stop. With a pause of a millisecond per round, a stuck read gives up after some five
        // seconds or more. A load that holds no buffer returns at once.
        for (int i = 0; i < 5000 && stage->hasBuffer(); ++i) {
            stage->poll();
            if (stage->hasBuffer())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion leaves only this helper; the calling test runs on, so tests check the
        // scene again themselves.
        ASSERT_FALSE(stage->hasBuffer());
    }

    // Optional so that construction can wait until SetUp has prepared the file fixture.
    std::optional<RecordedGraphics> graphics;
    GlRecorder recorder;
    std::unique_ptr<GameApp> app;
    RRef<BGStageManager> stage;
    RRef<RWorldNode> back;
    SceneNodeAnimeMaker previousMaker = nullptr;
    std::size_t heap1Before = 0;
    SavedPixelScale savedPixelScale;
};

TEST_F(StageBackground, AnArchivedStageIsBuiltWithItsAnimation) {
    putData("spec_win/map/m0100.rscn", stageArchiveBytes());
    // The document sits beside the scene under the same stem, with .anime.json in place of .rscn.
    // Version 100 is accepted here, while DocumentsThatGiveNoAnimation expects 101 to be refused.
    putData("spec_win/map/m0100.anime.json", stageAnimeBytes(u"SceneAnimeDef", RVariant(100)));
    stage->setVisible(true);
    stage->load(u"/spec_win/map/m0100.rscn");
    EXPECT_TRUE(stage->isArchive());
    // Already true although no scene exists yet: it tells that a stage has been loaded, not that
    // it has been built. The animation document is available at this point too.
    EXPECT_TRUE(stage->isLoaded());
    EXPECT_FALSE(stage->stageAnime().isNull());
    EXPECT_FALSE(stage->scene());
    pollUntilSettled();

    const RRef<RSceneNode> scene = asSceneNode(stage->scene());
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->findNode(u"floor"));
    EXPECT_EQ(scene->updateGroupMask(), BGStageManager::STAGE_UPDATE_GROUP);
    std::vector<RNode*> nodes;
    stageCollectTree(scene.get(), nodes);
    // The root, the floor, the lamp and the sky make four; the loop below needs them all to show
    // that the layer reaches nested nodes.
    EXPECT_GE(nodes.size(), 4u);
    for (const RNode* node : nodes)
        EXPECT_EQ(node->drawLayer(), BGStageManager::STAGE_DRAW_LAYER);
    EXPECT_EQ(scene->parentNode(), back.get());

    // Exactly one call, so the build must not make the animation twice.
    ASSERT_EQ(stageAnimeRecords.size(), 1u);
    EXPECT_EQ(stageAnimeRecords[0].scene, scene.get());
    EXPECT_EQ(stageAnimeRecords[0].fileType, u"SceneAnimeDef");
    EXPECT_EQ(stageAnimeRecords[0].tracks, 3);
    EXPECT_EQ(linkedNodeBehaviorCount(), 1);
}

// The generated stage, built and attached, then run through the back world's passes as the
// frames before a fight run it: every mesh has a real size (a node without a scale would
// collapse its subtree), and its particles leave the engine's first generator, which seeds the
// fight, as it was.
TEST_F(StageBackground, TheGeneratedStageHasSizeAndKeepsItsParticlesOffTheFirstGenerator) {
    const RRef<RMemBlock> archive = makeStageScene();
    ASSERT_TRUE(archive);
    putData("spec_win/map/m0100.rscn", stageBlockBytes(archive));
    stage->setVisible(true);
    stage->load(u"/spec_win/map/m0100.rscn");
    pollUntilSettled();
    ASSERT_TRUE(stage->scene());
    ASSERT_EQ(stage->scene()->parentNode(), back.get());

    std::uint32_t before[4];
    firstGlobalRandom().getState(before[0], before[1], before[2], before[3]);
    // Each frame updates and then collects, 120 times over, so the emitters get time to run.
    for (int frame = 0; frame < 120; ++frame) {
        back->update();
        back->collect(1.0f);
    }
    std::uint32_t after[4];
    firstGlobalRandom().getState(after[0], after[1], after[2], after[3]);
    // All four state words must match; a draw from the first generator by any particle would show
    // up here.
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));

    std::vector<RNode*> nodes;
    stageCollectTree(stage->scene().get(), nodes);
    int meshes = 0;
    int emitters = 0;
    for (RNode* node : nodes) {
        // The comparison adds 1 or 0, and meshes are counted separately below.
        emitters += node->nodeType() == RNode::TYPE_PARTICLE_EMITTER;
        if (node->nodeType() != RNode::TYPE_MESH)
            continue;
        ++meshes;
        const Matrix34& world = node->worldMatrix();
        // These are the diagonal elements of the matrix. One zero factor makes the product zero,
        // so a single collapsed axis is enough to fail.
        EXPECT_NE(world.m[0] * world.m[5] * world.m[10], 0.0f) << "a mesh of the stage has no size";
    }
    // Without these two checks a stage with no meshes or emitters would pass unnoticed.
    EXPECT_GE(meshes, 1);
    EXPECT_GE(emitters, 1);
}

TEST_F(StageBackground, DocumentsThatGiveNoAnimation) {
    struct Case {
        const char* name;
        const char16_t* fileType;
        RVariant version;
        bool written;
    };
    // The written documents each have one thing wrong, so a failure names the rule that was
    // broken. The string "1" must not be taken as version 1.
    const Case cases[] = {
        {"version 101", u"SceneAnimeDef", RVariant(101), true},
        {"another file type", u"SceneDef", RVariant(1), true},
        {"no file type", nullptr, RVariant(1), true},
        {"a version that is no integer", u"SceneAnimeDef", RVariant(u"1"), true},
        {"no version", u"SceneAnimeDef", RVariant(), true},
        {"no document", nullptr, RVariant(), false},
    };
    putData("spec_win/map/m0200.rscn", stageArchiveBytes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's document, which the last case depends on. Removing a file
        // that isn't there, as in the first round, is no error.
        std::filesystem::remove(folder / "fsroot/spec_win/map/m0200.anime.json");
        if (c.written)
            putData("spec_win/map/m0200.anime.json", stageAnimeBytes(c.fileType, c.version));
        stageAnimeRecords.clear();
        stage->load(u"/spec_win/map/m0200.rscn");
        pollUntilSettled();
        // A refused document costs only the animation; the scene itself must still be built.
        EXPECT_TRUE(stage->scene());
        EXPECT_TRUE(stageAnimeRecords.empty());
        // Calls the maker's entry point directly as well, so the refusal is shown to lie there and
        // not only in the manager's build.
        EXPECT_FALSE(createSceneAnime(stage->scene(), stage->stageAnime()));
    }
    EXPECT_FALSE(createSceneAnime(nullptr, RVariant()));
    EXPECT_EQ(linkedNodeBehaviorCount(), 0);
}

TEST_F(StageBackground, WithoutAMakerNoAnimationIsMade) {
    // TearDown still restores the maker saved in SetUp, so this change ends with the test.
    setSceneNodeAnimeMaker(nullptr);
    putData("spec_win/map/m0300.rscn", stageArchiveBytes());
    // A valid type and a version below the limit, so only the absent maker can explain the missing
    // animation.
    putData("spec_win/map/m0300.anime.json", stageAnimeBytes(u"SceneAnimeDef", RVariant(3)));
    stage->load(u"/spec_win/map/m0300.rscn");
    pollUntilSettled();
    EXPECT_TRUE(stage->scene());
    EXPECT_EQ(linkedNodeBehaviorCount(), 0);
}

TEST_F(StageBackground, ASceneIndexStageBuildsEveryGroup) {
    putData("stage/plain.idx", stageIndexBytes());
    stage->setVisible(true);
    stage->load(u"/stage/plain.idx");
    EXPECT_FALSE(stage->isArchive());
    EXPECT_TRUE(stage->stageAnime().isNull());
    pollUntilSettled();
    const RRef<RNode>& scene = stage->scene();
    ASSERT_TRUE(scene);
    // One child per group, the empty one included.
    EXPECT_EQ(stageChildCount(*scene), 3);
    for (RNode* c = scene->firstChildNode(); c; c = c->nextSiblingNode())
        EXPECT_EQ(c->drawLayer(), BGStageManager::STAGE_DRAW_LAYER);
    EXPECT_EQ(scene->drawLayer(), BGStageManager::STAGE_DRAW_LAYER);
    EXPECT_EQ(scene->parentNode(), back.get());
    // The read buffer went back once the scene was built.
    EXPECT_FALSE(stage->hasBuffer());
}

TEST_F(StageBackground, FilesThatCannotBeReadLeaveNoScene) {
    putData("stage/broken.idx", "not a scene index at all");
    putData("stage/broken.rscn", "not an archive either");
    for (const char16_t* path :
         {u"/stage/missing.rscn", u"/stage/broken.idx", u"/stage/broken.rscn"}) {
        stage->load(path);
        pollUntilSettled();
        // A broken file may leave either no scene or one without children; both are accepted, but
        // no partly built content.
        if (stage->scene()) {
            EXPECT_EQ(stageChildCount(*stage->scene()), 0);
        }
    }
    stage->load(u"/stage/missing.rscn");
    // A missing file holds no buffer even before the first poll, so there is nothing to wait for,
    // and the poll that follows must leave the scene empty.
    EXPECT_FALSE(stage->hasBuffer());
    stage->poll();
    EXPECT_FALSE(stage->scene());
    // The failed reads must have returned their buffers, or the heap would stand above the
    // baseline.
    EXPECT_EQ(stageHeapUsed(BGStageManager::BUFFER_HEAP), heap1Before);
}

TEST_F(StageBackground, VisibilityIsKeptAcrossTheBuildAndLoads) {
    putData("spec_win/map/m0400.rscn", stageArchiveBytes());
    stage->load(u"/spec_win/map/m0400.rscn");
    // Set after the load but before the build, so the build has to use the flag as it stands when
    // the scene is ready.
    stage->setVisible(false);
    pollUntilSettled();
    ASSERT_TRUE(stage->scene());
    // Hidden means built but detached from the back world, not discarded.
    EXPECT_EQ(stage->scene()->parentNode(), nullptr);
    stage->setVisible(true);
    EXPECT_EQ(stage->scene()->parentNode(), back.get());
    stage->setVisible(false);
    EXPECT_EQ(stage->scene()->parentNode(), nullptr);
    // Checks the link from the other side too: the parent's child list must have let go of the
    // scene, not just the scene of its parent.
    EXPECT_FALSE(stageHasChild(*back, stage->scene().get()));

    // The flag survives the next load: the new scene attaches itself when built.
    stage->setVisible(true);
    stage->load(u"/spec_win/map/m0400.rscn");
    // A new load drops the old scene at once, so there is none until the next build.
    EXPECT_FALSE(stage->scene());
    pollUntilSettled();
    ASSERT_TRUE(stage->scene());
    EXPECT_EQ(stage->scene()->parentNode(), back.get());
}

TEST_F(StageBackground, ColourAndUserWordSkipExcludedNodes) {
    putData("spec_win/map/m0500.rscn", stageArchiveBytes());
    stage->load(u"/spec_win/map/m0500.rscn");
    pollUntilSettled();
    const RRef<RSceneNode> scene = asSceneNode(stage->scene());
    ASSERT_TRUE(scene);
    RRef<RNode> floor = scene->findNode(u"floor");
    RRef<RNode> sky = scene->findNode(u"sky");
    ASSERT_TRUE(floor);
    ASSERT_TRUE(sky);
    RNode* lamp = floor->firstChildNode();
    ASSERT_NE(lamp, nullptr);
    // Only the floor is marked. The lamp below it must be skipped as well, though its own flag is
    // never set.
    floor->setExcluded(true);

    stage->setNodeFlags(7);
    stage->setColor(0.25f, 0.5f, 0.75f, 1.0f);
    // The value given to setNodeFlags is read back as each node's user word.
    EXPECT_EQ(scene->userWord(), 7u);
    EXPECT_EQ(sky->userWord(), 7u);
    // The second component stands for the whole colour here: 0.5 where it was set, and 1 on the
    // skipped nodes, which keep their initial value.
    EXPECT_EQ(sky->color().y, 0.5f);
    for (const RNode* skipped :
         {static_cast<const RNode*>(floor.get()), static_cast<const RNode*>(lamp)}) {
        EXPECT_EQ(skipped->userWord(), 0u);
        EXPECT_EQ(skipped->color().y, 1.0f);
    }
}

TEST_F(StageBackground, UnloadLeavesNothingAttachedOrAllocated) {
    putData("spec_win/map/m0600.rscn", stageArchiveBytes());
    putData("stage/plain.idx", stageIndexBytes());
    stage->setVisible(true);
    for (const char16_t* path : {u"/spec_win/map/m0600.rscn", u"/stage/plain.idx"}) {
        stage->load(path);
        pollUntilSettled();
        // This extra reference keeps the scene alive past the unload, so its links can still be
        // inspected. It ends with each round, before the heap is measured.
        RRef<RNode> built = stage->scene();
        ASSERT_TRUE(built);
        ASSERT_EQ(built->parentNode(), back.get());
        stage->unload();
        EXPECT_FALSE(stage->scene());
        EXPECT_EQ(built->parentNode(), nullptr);
        // Unloading also takes the scene's children off, so a reference held elsewhere keeps only
        // a bare root.
        EXPECT_EQ(built->firstChildNode(), nullptr);
        EXPECT_FALSE(stageHasChild(*back, built.get()));
    }
    // Unloading while the read is still queued waits for it and frees the buffer.
    stage->load(u"/stage/plain.idx");
    stage->unload();
    EXPECT_FALSE(stage->hasBuffer());
    // What the scenes built on heap 1 goes with the buffers they left for release.
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    releaseAllUnusedTextures();
    // Comes after the three purges because released buffers and textures can stay allocated until
    // then.
    EXPECT_EQ(stageHeapUsed(BGStageManager::BUFFER_HEAP), heap1Before);
}

// The stage focus over the object manager's priority list.
class StageFocus : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The wall limits computed in the test hold for the bounds chosen here.
        setStageBounds(1);
        stage = battle().app().bgStageManager();
        ASSERT_TRUE(stage);
    }
    void TearDown() override {
        // Dropped before the base TearDown so that the manager isn't held past the application's
        // end. The bounds are global and are reset so that later tests don't inherit them.
        stage.reset();
        stageBounds = StageBounds{};
        stageBoundsLoaded = false;
        BattleTest::TearDown();
    }

    // Creates a fighter through the object table, places it and registers it as player or partner
    // by its kind. Kind and position are set before registering.
    LCharacter* addFighter(std::uint8_t kind, float x) {
        const std::uint32_t handle = objects().create(OBJTYPE_CHARACTER, "f", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // noted here and null returned.
        EXPECT_NE(fighter, nullptr);
        if (!fighter)
            return nullptr;
        fighter->fighterKind = kind;
        // Height and depth are not zero on purpose: the focus must come out with 0 for both, so
        // copying them from a fighter would fail.
        fighter->position = Vec3{x, 1.0f, 0.5f};
        if (kind == LCharacter::KIND_MAIN)
            objects().registerPlayer(fighter);
        else
            objects().registerPartner(fighter);
        return fighter;
    }

    RRef<BGStageManager> stage;
};

TEST_F(StageFocus, TheFocusIsTheMainFightersMeanWithinTheWallLimits) {
    // Works out to 6 - 0.2 - 2.65 = 3.15. The focus is compared for exact equality, so the odd
    // last digits and the order of the terms matter.
    const float upper = 6.0f - 0.20000005f - 2.65f;
    const float lower = -6.0f + 0.20000005f + 2.65f;
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint8_t, float>> fighters;
        float focus;
    };
    // Means of 5.5 and -5.5 are cut to 3.15 and -3.15, while -1 and 2 give 0.5 untouched. With a
    // main at 1 and a partner at 3 the result is 1; counting the partner would give 2.
    const Case cases[] = {
        {"both mains at 5 and 6: the limit, not 5.5",
         {{LCharacter::KIND_MAIN, 5.0f}, {LCharacter::KIND_MAIN, 6.0f}},
         upper},
        {"both mains on the left",
         {{LCharacter::KIND_MAIN, -5.0f}, {LCharacter::KIND_MAIN, -6.0f}},
         lower},
        {"the mean", {{LCharacter::KIND_MAIN, -1.0f}, {LCharacter::KIND_MAIN, 2.0f}}, 0.5f},
        {"a partner is not counted",
         {{LCharacter::KIND_MAIN, 1.0f}, {LCharacter::KIND_PARTNER, 3.0f}},
         1.0f},
        {"no main fighter", {{LCharacter::KIND_PARTNER, 3.0f}}, 0.0f},
        {"nobody", {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the table and resets it, so fighters of the previous case can't enter the next
        // mean.
        objects().destroyAll();
        objects().resetForBattle();
        for (const auto& [kind, x] : c.fighters)
            addFighter(kind, x);
        // A stale value far from every expected one, so the zeros in the cases without a main
        // fighter must have been written by update().
        stage->setFocus(Vec3{9.0f, 9.0f, 9.0f});
        stage->update();
        EXPECT_EQ(stage->focus().x, c.focus);
        EXPECT_EQ(stage->focus().y, 0.0f);
        EXPECT_EQ(stage->focus().z, 0.0f);
    }
    EXPECT_FLOAT_EQ(upper, 3.15f);
}

} // namespace
