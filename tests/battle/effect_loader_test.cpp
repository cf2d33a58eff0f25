// The effect scene loader over the real file thread: an archived scene and a scene index read
// and built by the application's poll, clones placed by a transform and restarted, the
// auto-remove behaviour, the borrowed parent of a refused clone, and unloading.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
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
#include "game/app/game_app.h"
#include "game/battle/effect_loader.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/node_behaviors.h"
#include "tests/core/file_test_fixture.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/saved_pixel_scale.h"
#include "tests/support/recorded_graphics.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/scene_document_writer.h"
#include "tools/writers/scene_index_writer.h"

namespace effect_scene_fixtures {

namespace sd = scene_document;

// Writes two small scene files, has the loader read and build them, and checks the templates,
// their clones and their removal. Every test starts with loadBothScenes, which queues both reads
// with loadScene and then calls the application's poll until the templates stand in the loader's
// entries. After that the tests clone a template with instantiate, advance the node behaviours by
// hand, or unload. The behaviours are kept in a list outside the fixture, so TearDown clears it
// before the loader, the application and the graphics go.
constexpr int ARCHIVED_EFFECT = 12;
constexpr int INDEXED_EFFECT = 7;

// The bytes in use on one heap. Taken before and after a test's work, the two figures show whether
// a buffer was left behind.
std::size_t effectHeapUsed(int heapId) {
    return heapTable()->slots[heapId]->getStats().usedBytes;
}

std::string effectBlockBytes(const RRef<RMemBlock>& block) {
    EXPECT_TRUE(block);
    // A null block has already been recorded as a failure above; it gives an empty string so that
    // it is not dereferenced.
    return block ? std::string(block->data(), block->data() + block->size()) : std::string();
}

// An archive whose scene document holds "spark" with "trail" below it.
RRef<RMemBlock> effectSparkArchive() {
    sd::Builder builder;
    RVariant spark = sd::node(u"NULL", u"spark");
    RVariant trail = sd::node(u"NULL", u"trail");
    sd::addChild(spark, trail);
    sd::addChild(builder.root(), spark);
    MemfsImage image;
    // The archive holds a single entry, the encoded scene document.
    const std::vector<MemfsEntry> entries = {
        {u"/index.rxscene", builder.encode(DocumentForm::rson)}};
    EXPECT_TRUE(writeMemfsArchive(entries, false, false, image));
    return image.archive;
}

// One group of two one-triangle entries.
RRef<RMemBlock> effectTwoEntryIndex() {
    SceneIndexDesc d;
    SceneIndexMeshDesc mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.indices = {0, 1, 2};
    d.meshes.push_back(mesh);
    d.transforms.emplace_back();
    d.entries = {SceneIndexEntryDesc{}, SceneIndexEntryDesc{}};
    // The group lists entries 0 and 1, which is why the built scene is expected to have two
    // children.
    d.groups = {SceneIndexGroupDesc{{0, 1}}};
    return encodeSceneIndex(d);
}

// Counts direct children only: it walks the sibling chain and does not go down into it.
int effectChildCount(const RNode& node) {
    int n = 0;
    for (RNode* c = node.firstChildNode(); c; c = c->nextSiblingNode())
        ++n;
    return n;
}

// Each test gets a fresh application whose loader starts without scenes. The graphics are created
// in SetUp, after the file fixture's own, and are released after the application, since scenes own
// buffers whose GL calls need the recorder.
class EffectScenes : public file_test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        registerModelReaders(builtInModelReaders());
        // Meshes without a GL context: their buffers' GL calls go to the recorder.
        graphics.emplace(RecordedGraphics::Shaders::BUILD);
        app = std::make_unique<GameApp>(GameAppFactory::standard());
        app->createBattleSingletons();
        loader = app->effectLoader();
        ASSERT_TRUE(loader);
        // Taken once the application and its loader exist, so that their own memory is not
        // mistaken for something a scene left behind.
        heap1Before = effectHeapUsed(EffectLoader::RAW_BUFFER_HEAP);
    }
    void TearDown() override {
        deleteAllNodeBehaviors();
        // The fixture's own reference to the loader is dropped first, so that it does not keep the
        // loader alive past the application.
        loader.reset();
        app.reset();
        graphics.reset();
        runOwnQueue();
        FileTest::TearDown();
    }

    // Both effects written, read and built by the application's poll.
    void loadBothScenes() {
        putData("fx/spark.rscn", effectBlockBytes(effectSparkArchive()));
        putData("fx/burst.idx", effectBlockBytes(effectTwoEntryIndex()));
        ASSERT_TRUE(loader->loadScene(ARCHIVED_EFFECT, u"/fx/spark.rscn"));
        ASSERT_TRUE(loader->loadScene(INDEXED_EFFECT, u"/fx/burst.idx"));
        // The kind of file is already known when loadScene returns, before any poll has been made.
        EXPECT_TRUE(loader->entry(ARCHIVED_EFFECT).fromArchive);
        EXPECT_FALSE(loader->entry(INDEXED_EFFECT).fromArchive);
        std::int32_t error = 0;
        bool done = false;
        // The file thread reads on its own time, so the poll is repeated with a short sleep. The
        // limit of 5000 tries, at least five seconds of waiting, turns a read that never ends into
        // a failed test and not a hang.
        for (int i = 0; i < 5000 && !done; ++i) {
            done = app->pollEffectSceneLoads(&error);
            if (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done);
        ASSERT_EQ(error, 0);
    }

    std::optional<RecordedGraphics> graphics;
    GlRecorder recorder;
    std::unique_ptr<GameApp> app;
    RRef<EffectLoader> loader;
    SavedPixelScale savedPixelScale;
    std::size_t heap1Before = 0;
};

TEST_F(EffectScenes, AnArchivedAndAnIndexedSceneAreReadAndBuilt) {
    loadBothScenes();
    const RRef<RSceneNode> archived = asSceneNode(loader->entry(ARCHIVED_EFFECT).scene);
    ASSERT_TRUE(archived);
    // The node sits two levels down, below "spark", so finding it shows that the nesting came
    // through.
    EXPECT_TRUE(archived->findNode(u"trail"));
    const RRef<RNode> indexed = loader->entry(INDEXED_EFFECT).scene;
    ASSERT_TRUE(indexed);
    EXPECT_EQ(effectChildCount(*indexed), 2);
}

TEST_F(EffectScenes, AClonePlacedByATransformIsRestartedUnderItsParent) {
    loadBothScenes();
    // The y angle is close to pi, where a rotation read back from a matrix may come out with
    // either sign.
    const Vec3 angles{0.0f, 3.14159265f, 0.5f};
    Matrix34 transform;
    transform.setNodeRotation(angles);
    // Only the first two columns are scaled, so the clone's scale must come back as (2, 2, 1),
    // with the rotation free of it.
    transform.scaleColumn(0, 2.0f);
    transform.scaleColumn(1, 2.0f);
    transform.setTranslationPart(Vec3{1.5f, -2.0f, 0.25f});
    for (int id : {ARCHIVED_EFFECT, INDEXED_EFFECT}) {
        SCOPED_TRACE(id);
        // The template stands stopped part-way; its clone starts over.
        const RRef<RSceneNode> source = asSceneNode(loader->entry(id).scene);
        ASSERT_TRUE(source);
        // Values a clone would carry over if it were merely copied; the check for time 0 below
        // depends on this one not being 0.
        source->time = 5.0f;
        source->speed = 0.0f;
        RRef<RNode> parent(new RNode);
        const RRef<RNode> clone = loader->instantiate(id, parent, transform);
        ASSERT_TRUE(clone);
        EXPECT_NE(clone.get(), loader->entry(id).scene.get());
        EXPECT_EQ(clone->parentNode(), parent.get());
        const Vec3 p = clone->position();
        const Vec3 r = clone->rotation();
        const Vec3 s = clone->scale();
        EXPECT_NEAR(p.x, 1.5f, 1e-6f);
        EXPECT_NEAR(p.y, -2.0f, 1e-6f);
        EXPECT_NEAR(p.z, 0.25f, 1e-6f);
        EXPECT_NEAR(r.x, angles.x, 1e-6f);
        EXPECT_NEAR(std::fabs(r.y), angles.y, 1e-6f) << "pi and -pi are one angle";
        EXPECT_NEAR(r.z, angles.z, 1e-6f);
        // And the same rotation.
        Matrix34 back;
        // The check on y accepts both signs, so the matrices built from the two sets of angles are
        // compared as well.
        back.setNodeRotation(r);
        Matrix34 unscaled;
        unscaled.setNodeRotation(angles);
        for (int i = 0; i < 12; ++i) {
            // Leaves out elements 3, 7 and 11, the translation, and compares the nine of the
            // rotation.
            if (i % 4 != 3) {
                EXPECT_NEAR(back.m[i], unscaled.m[i], 1e-6f) << i;
            }
        }
        EXPECT_NEAR(s.x, 2.0f, 1e-6f);
        EXPECT_NEAR(s.y, 2.0f, 1e-6f);
        EXPECT_NEAR(s.z, 1.0f, 1e-6f);
        const RRef<RSceneNode> scene = asSceneNode(clone);
        ASSERT_TRUE(scene);
        EXPECT_FLOAT_EQ(scene->time, 0.0f) << "restarted";
        releaseNodeTree(parent);
    }
}

TEST_F(EffectScenes, AnAutoRemovedCloneLeavesItsParentAfterItsFrames) {
    loadBothScenes();
    RRef<RNode> parent(new RNode);
    // The count of 3 links a behaviour that takes the clone off its parent. The reference held
    // here keeps the clone alive, so it can still be examined after that.
    const RRef<RNode> clone = loader->instantiate(ARCHIVED_EFFECT, parent, 3, Matrix34{});
    ASSERT_TRUE(clone);
    EXPECT_EQ(linkedNodeBehaviorCount(), 1);
    // The clone is still attached after the third update; the fourth removes it and ends the
    // behaviour too.
    for (int frame = 1; frame <= 3; ++frame) {
        updateNodeBehaviors();
        EXPECT_EQ(clone->parentNode(), parent.get()) << "frame " << frame;
    }
    updateNodeBehaviors();
    EXPECT_EQ(clone->parentNode(), nullptr);
    EXPECT_EQ(linkedNodeBehaviorCount(), 0);
    EXPECT_EQ(effectChildCount(*parent), 0);
}

TEST_F(EffectScenes, ARefusedCloneLeavesTheParentsReferenceAlone) {
    loadBothScenes();
    RRef<RNode> parent(new RNode);
    // Taken before the calls: a refusal must give back whatever reference to the parent was taken
    // on the way.
    const std::int32_t count = parent->referenceCount();
    struct Case {
        const char* name;
        int id;
    } cases[] = {{"id 232", 232}, {"id 300", 300}, {"negative id", -1}, {"unbuilt entry", 40}};
    // Three ids are refused for their value. The fourth, 40, is refused because no scene was
    // loaded into its entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(loader->instantiate(c.id, parent, 5, Matrix34{}));
        EXPECT_EQ(parent->referenceCount(), count);
        EXPECT_EQ(effectChildCount(*parent), 0);
    }
    // A frame count was passed each time, so a behaviour linked before the refusal would show
    // here.
    EXPECT_EQ(linkedNodeBehaviorCount(), 0);
}

TEST_F(EffectScenes, UnloadingAndReleasingLeaveNoNodeAttachedAndNoBuffer) {
    loadBothScenes();
    RRef<RNode> holder(new RNode);
    // These references keep both scene roots alive through the unloading, so that what was done to
    // them can be seen.
    RRef<RNode> archived = loader->entry(ARCHIVED_EFFECT).scene;
    RRef<RNode> indexed = loader->entry(INDEXED_EFFECT).scene;
    // The template itself, not a clone, is hung under a foreign parent; releaseAll has to detach
    // it from there.
    holder->addChild(archived);
    loader->unloadScene(INDEXED_EFFECT);
    EXPECT_FALSE(loader->entry(INDEXED_EFFECT).scene);
    // Unloading takes the children off the root even though the root is still held here.
    EXPECT_EQ(indexed->firstChildNode(), nullptr);
    EXPECT_EQ(loader->entry(INDEXED_EFFECT).errorCode, 0);

    // A read still in flight goes too.
    putData("fx/late.idx", effectBlockBytes(effectTwoEntryIndex()));
    ASSERT_TRUE(loader->loadScene(INDEXED_EFFECT, u"/fx/late.idx"));
    // No poll comes between loadScene and this call, so the request has not been collected yet.
    // The loop below checks that no entry keeps it or its raw buffer.
    loader->releaseAll();
    EXPECT_EQ(archived->parentNode(), nullptr);
    EXPECT_EQ(effectChildCount(*holder), 0);
    for (int id = 0; id < EffectLoader::ENTRY_COUNT; ++id) {
        EXPECT_FALSE(loader->entry(id).scene);
        EXPECT_FALSE(loader->entry(id).rawBuffer);
        EXPECT_EQ(loader->entry(id).pendingRequest, nullptr);
    }
    // Once the scenes themselves are gone (with the meshes they built), heap 1 is as before.
    archived.reset();
    indexed.reset();
    // Buffers without a user may stay in store until they are purged, so the heap is compared only
    // after both purges.
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    EXPECT_EQ(effectHeapUsed(EffectLoader::RAW_BUFFER_HEAP), heap1Before);
}

} // namespace effect_scene_fixtures
