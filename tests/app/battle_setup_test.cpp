// Battle set-up: the scene state a mode starts from and gives back, the effect-scene poll over
// real background reads (the file thread's gate holds a read in flight), the seeding of the game
// generator and the placement of nodes at screen positions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"
#include "engine/core/random.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/scene_node.h"
#include "game/app/game_random.h"
#include "game/app/game_stat_manager.h"
#include "game/app/scene_roots.h"
#include "game/app/screen_placement.h"
#include "game/app/stage_command.h"
#include "game/battle/effect_loader.h"
#include "game/battle/stage_bounds.h"
#include "tests/app/game_app_fixture.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/scene_document_writer.h"
#include "tools/writers/scene_index_writer.h"

namespace {

namespace sd = scene_document;

// The scene reader of the program, keeping the archive it was built from, as a scene that reads
// more of its archive later would.
class ArchiveKeepingScene : public SceneDataInterface {
public:
    // Static because the reader table creates the scene, which leaves the test no handle on the
    // object. The reference keeps the block alive after the loader has dropped its own, and it
    // must be cleared by hand because it outlives the test.
    static inline RRef<RMemBlock> keptArchive;

    // Wraps the built-in reader and forwards every call, so documents are read and built as in the
    // program.
    ArchiveKeepingScene() : m_inner(builtInModelReaders().createSceneData()) {}
    bool read(const RVariant& document) override { return m_inner->read(document); }
    RRef<RNode> build(const SceneBuildSource& source) override {
        // Taken before the inner build runs. A later build replaces it, so only the last archive
        // is kept.
        keptArchive = source.archive;
        return m_inner->build(source);
    }
    bool buildIncomplete() const override { return m_inner->buildIncomplete(); }

private:
    std::unique_ptr<SceneDataInterface> m_inner;
};

// Fixture for tests that load real files: it writes them under the application's file root, waits
// for the file thread and makes small scenes in memory to write.
class BattleSetUp : public GameAppTest {
protected:
    void TearDown() override {
        // A read held at the gate would keep the shutdown's close waiting.
        if (files && files->fileThread())
            files->fileThread()->setRequestGate(RFileThread::GATE_OPEN);
        ArchiveKeepingScene::keptArchive.reset();
        GameAppTest::TearDown();
    }

    // The name is relative to the file root, so "fx/first.bin" is later loaded as "/fx/first.bin".
    // A failed ASSERT here leaves only this helper, and the test goes on.
    void putFile(const std::string& name, const RRef<RMemBlock>& block) {
        ASSERT_TRUE(block);
        const std::filesystem::path path = folder / "fsroot" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(block->data()), block->size());
        ASSERT_TRUE(out.good());
    }
    EffectLoader::Entry& effect(int id) { return app->effectLoader()->entry(id); }
    // Waits until the entry's read has ended (or five seconds have passed).
    bool waitForRead(int id) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Looks at the request once a millisecond. An entry without a request counts as ended, and
        // so does a failed read, so true says only that nothing is running, not that the data
        // arrived.
        while (std::chrono::steady_clock::now() < until) {
            AsyncFileRequest* request = effect(id).pendingRequest;
            if (!request || request->state() == AsyncFileRequest::STATE_FINISHED ||
                request->state() == AsyncFileRequest::STATE_FAILED)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Counts direct children only, not the nodes below them.
    static int childCount(const RNode& node) {
        int n = 0;
        for (RNode* c = node.firstChildNode(); c; c = c->nextSiblingNode())
            ++n;
        return n;
    }
    // Two groups: one entry, then two, all of one triangle.
    static RRef<RMemBlock> threeEntryIndex() {
        SceneIndexDesc d;
        SceneIndexMeshDesc mesh;
        mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        mesh.indices = {0, 1, 2};
        d.meshes.push_back(mesh);
        d.transforms.emplace_back();
        d.entries = {SceneIndexEntryDesc{}, SceneIndexEntryDesc{}, SceneIndexEntryDesc{}};
        // Three entries are split unevenly over two groups, so a build that stopped after the
        // first group would show one child instead of three.
        d.groups = {SceneIndexGroupDesc{{0}}, SceneIndexGroupDesc{{1, 2}}};
        return encodeSceneIndex(d);
    }
    // A scene archive whose document holds the nodes "spark" and "trail" (below "spark").
    static RRef<RMemBlock> sparkArchive() {
        sd::Builder builder;
        RVariant spark = sd::node(u"NULL", u"spark");
        RVariant trail = sd::node(u"NULL", u"trail");
        // The three coordinates differ, so a test that reads y as 2 also knows that the axes were
        // not mixed up.
        trail.set(u"position", sd::vector3(1, 2, 3));
        sd::addChild(spark, trail);
        sd::addChild(builder.root(), spark);
        MemfsImage image;
        const std::vector<MemfsEntry> entries = {
            {u"/index.rxscene", builder.encode(DocumentForm::rson)}};
        // EXPECT is needed here, as ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(writeMemfsArchive(entries, false, false, image));
        return image.archive;
    }
};

TEST_F(BattleSetUp, TheModeSceneStartsFreshAndIsGivenBack) {
    startApp();
    RRef<GameStatManager> state = app->gameStatManager();
    ASSERT_TRUE(state);
    // The lock word and both cameras are moved away from what set-up should leave, so the checks
    // below cannot pass on values that were already there.
    state->match().lockWord = 5;
    app->applyBackWorldCameraPreset(1);
    app->applyMiddleWorldCameraPreset(1);
    // Drops the events of the start-up and of the two preset calls, so that only those of set-up
    // are compared.
    log->clear();

    app->setUpModeScene();
    EXPECT_EQ(state->match().lockWord, 0);
    for (int world : {FrameDrawPasses::BACK_WORLD, FrameDrawPasses::MIDDLE_WORLD}) {
        SCOPED_TRACE(world);
        const RRef<RCameraNode> camera = app->worldCamera(world);
        ASSERT_TRUE(camera);
        EXPECT_NEAR(camera->position().z, cameraPreset(2)->distance, 1e-6f);
        EXPECT_EQ(camera->parentNode(), app->world(world).get());
    }
    const std::vector<std::string> setUp = takeEvents();
    const std::vector<std::string> cameraCalls = {
        "EventCamera::resetTracking", "EventCamera::selectPreset(2)", "EventCamera::update"};
    std::vector<std::string> seen;
    // Keeps only the camera calls, in their order. The comparison is of whole lists, so a missing,
    // extra or swapped camera call fails, while other logged calls are ignored.
    for (const std::string& call : setUp)
        if (call.starts_with("EventCamera::"))
            seen.push_back(call);
    EXPECT_EQ(seen, cameraCalls);

    // Gives the tear-down something to clear: a queued command, the loaded flag of the stage
    // bounds and a lock word.
    app->queueCommand(new LCmd);
    ASSERT_EQ(app->commandQueue().size(), 1u);
    stageBoundsLoaded = true;
    state->match().lockWord = 9;
    app->tearDownModeScene();
    EXPECT_TRUE(app->commandQueue().empty());
    EXPECT_FALSE(stageBoundsLoaded);
    EXPECT_EQ(state->match().lockWord, 0);
    const std::vector<std::string> tornDown = takeEvents();
    // Gives the position of the first such event, or the size of the list when there is none.
    const auto at = [&](const std::string& call) {
        return std::find(tornDown.begin(), tornDown.end(), call) - tornDown.begin();
    };
    // Together the three comparisons also prove that every call was made. A missing call would
    // stand at the size of the list, but each position must be below the next and the last must be
    // below the size.
    EXPECT_LT(at("ObjectManager::killAll"), at("CharacterLoader::dropRoundAssets"));
    EXPECT_LT(at("CharacterLoader::dropRoundAssets"), at("ObjectManager::destroyAll"));
    EXPECT_LT(at("ObjectManager::destroyAll"), static_cast<std::ptrdiff_t>(tornDown.size()));
}

TEST_F(BattleSetUp, APollStopsAtALoadStillRunningAfterBuildingTheOnesBefore) {
    startApp();
    putFile("fx/first.bin", threeEntryIndex());
    putFile("fx/held.bin", threeEntryIndex());
    ASSERT_TRUE(app->effectLoader()->startLoad(3, u"/fx/first.bin", FILE_MODE_READ_DATA, false));
    ASSERT_TRUE(waitForRead(3));
    // The gate closes only after the first read has ended. From here the next read is held, which
    // keeps entry 7 loading for as long as the test needs.
    files->fileThread()->setRequestGate(0);
    ASSERT_TRUE(app->effectLoader()->startLoad(7, u"/fx/held.bin", FILE_MODE_READ_DATA, false));
    EXPECT_FALSE(app->effectLoader()->startLoad(7, u"/fx/held.bin", FILE_MODE_READ_DATA, false))
        << "one load per entry at a time";

    std::int32_t error = 0;
    // False with an error of 0 means that a load is still running, while a failed load also sets
    // the code. Entry 3 comes before the held entry 7, so this same poll must already have built
    // it.
    EXPECT_FALSE(app->pollEffectSceneLoads(&error));
    EXPECT_EQ(error, 0);
    ASSERT_TRUE(effect(3).scene);
    EXPECT_EQ(effect(3).scene->nodeType(), RSceneNode::NODE_TYPE);
    EXPECT_EQ(childCount(*effect(3).scene), 3) << "every group is built";
    // A built entry has given up both its request and its raw data, while the held entry below
    // still has its request and no scene.
    EXPECT_EQ(effect(3).pendingRequest, nullptr);
    EXPECT_FALSE(effect(3).rawBuffer);
    EXPECT_NE(effect(7).pendingRequest, nullptr);
    EXPECT_FALSE(effect(7).scene);

    files->fileThread()->setRequestGate(RFileThread::GATE_OPEN);
    ASSERT_TRUE(waitForRead(7));
    EXPECT_TRUE(app->pollEffectSceneLoads(&error));
    ASSERT_TRUE(effect(7).scene);
    EXPECT_EQ(childCount(*effect(7).scene), 3);

    // Shutdown takes the scenes out of whatever they hang in.
    const RRef<RNode> scene = effect(7).scene;
    app->world(FrameDrawPasses::BACK_WORLD)->addChild(scene);
    // Must unhook the scene from the world and also take it apart, hence the checks for no parent
    // and no children.
    app->releaseEffectLoads();
    EXPECT_FALSE(effect(7).scene);
    EXPECT_EQ(scene->parentNode(), nullptr);
    EXPECT_EQ(scene->firstChildNode(), nullptr);
}

// The archive's scene keeps what it needs of the archive itself: the raw buffer goes, and a
// block that then takes its place on the heap changes neither the scene nor what it kept.
TEST_F(BattleSetUp, AnArchivedEffectLoadsItsSceneDocumentAndOutlivesTheBuffer) {
    startApp();
    // A copy of the built-in table with one function replaced, so all other readers stay as they
    // are. The built-in table is registered again near the end of the test.
    ModelReaderTable readers = builtInModelReaders();
    readers.createSceneData = [] {
        return std::unique_ptr<SceneDataInterface>(new ArchiveKeepingScene);
    };
    registerModelReaders(readers);
    const RRef<RMemBlock> archive = sparkArchive();
    putFile("fx/spark.rscn", archive);
    // The last argument is true for a scene archive. The index files of the other tests are loaded
    // with false.
    ASSERT_TRUE(app->effectLoader()->startLoad(12, u"/fx/spark.rscn", FILE_MODE_READ_DATA, true));
    ASSERT_TRUE(waitForRead(12));
    ASSERT_TRUE(effect(12).rawBuffer);
    const std::uint32_t size = effect(12).rawBuffer->size();
    EXPECT_EQ(size, archive->size());
    // The heap matters because the block made below must come from the same one to be able to land
    // where the buffer was.
    EXPECT_EQ(effect(12).rawBuffer->heapId(), EffectLoader::RAW_BUFFER_HEAP);

    ASSERT_TRUE(app->pollEffectSceneLoads(nullptr));
    EXPECT_FALSE(effect(12).rawBuffer);
    const RRef<RSceneNode> scene = asSceneNode(effect(12).scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->updateGroupMask(), 0x200u);

    // Has the size and heap of the freed buffer, so it is likely to get the same memory. Filling
    // it with 0xA5 would spoil names and positions that still pointed into the old buffer, and the
    // lookups below would fail.
    const RRef<RMemBlock> reuse = RMemBlock_heap::create(size, 4, EffectLoader::RAW_BUFFER_HEAP);
    ASSERT_TRUE(reuse);
    std::memset(reuse->data(), 0xA5, size);
    const RRef<RNode> spark = scene->findNode(u"spark");
    const RRef<RNode> trail = scene->findNode(u"trail");
    ASSERT_TRUE(spark && trail);
    EXPECT_EQ(trail->parentNode(), spark.get());
    EXPECT_FLOAT_EQ(trail->position().y, 2.0f);
    // A clone reads the scene's data once more, so it too must work without the buffer.
    RRef<RNode> copy = effect(12).scene->cloneTree(nullptr);
    ASSERT_TRUE(asSceneNode(copy));
    EXPECT_TRUE(asSceneNode(copy)->findNode(u"trail"));
    releaseNodeTree(copy);

    // Moves the reference out and empties the static one, so the archive is released when this
    // test ends.
    const RRef<RMemBlock> kept = std::exchange(ArchiveKeepingScene::keptArchive, nullptr);
    registerModelReaders(builtInModelReaders());
    ASSERT_TRUE(kept);
    // The sizes must agree first, since memcmp reads the full length from both blocks.
    ASSERT_EQ(kept->size(), archive->size());
    EXPECT_EQ(std::memcmp(kept->data(), archive->data(), archive->size()), 0)
        << "the archive the scene kept is still the archive";
}

TEST_F(BattleSetUp, AFailedLoadIsReportedOnceAndLeavesNoScene) {
    startApp();
    // Starting the load succeeds although there is no such file. The failure shows only when a
    // poll collects the finished read.
    ASSERT_TRUE(app->effectLoader()->startLoad(4, u"/fx/missing.bin", FILE_MODE_READ_DATA, false));
    ASSERT_TRUE(waitForRead(4));
    std::int32_t error = 0;
    EXPECT_FALSE(app->pollEffectSceneLoads(&error));
    EXPECT_EQ(error, FILE_ERROR_NOT_FOUND);
    EXPECT_FALSE(effect(4).scene);
    // The failed entry is emptied like a built one, so nothing is left for the next poll to
    // report.
    EXPECT_EQ(effect(4).pendingRequest, nullptr);
    EXPECT_FALSE(effect(4).rawBuffer);

    error = 0;
    EXPECT_TRUE(app->pollEffectSceneLoads(&error)) << "a mode polling until done goes on";
    EXPECT_EQ(error, 0);

    // Without an error pointer the code waits for a poll that can take it.
    ASSERT_TRUE(app->effectLoader()->startLoad(5, u"/fx/gone.rscn", FILE_MODE_READ_DATA, true));
    EXPECT_TRUE(app->pollEffectSceneLoads(nullptr));
    EXPECT_FALSE(app->pollEffectSceneLoads(&error));
    EXPECT_EQ(error, FILE_ERROR_NOT_FOUND);
    EXPECT_TRUE(app->pollEffectSceneLoads(&error));
}

// Needs no application, because the generator is global.
TEST_F(BattleSetUp, TheGameGeneratorIsSeededOnlyFromUsableWords) {
    struct State {
        std::uint32_t w, x, y, z;
        bool operator==(const State&) const = default;
    };
    const auto now = [] {
        State s{};
        secondGlobalRandom().getState(s.w, s.x, s.y, s.z);
        return s;
    };
    // Other code shares this generator, so its state is stored here and put back at the end.
    const State saved = now();

    // Four different known words, so that any change made by a refused call would show.
    secondGlobalRandom().seed(11, 22, 33, 44);
    seedGameRandom(0);
    EXPECT_EQ(now(), (State{11, 22, 33, 44}));
    // Each case has a zero in one of the last three words. The whole call must be refused, with no
    // word stored.
    for (const State& refused : {State{1, 0, 2, 3}, State{1, 2, 0, 3}, State{1, 2, 3, 0}}) {
        setGameRandomState(refused.w, refused.x, refused.y, refused.z);
        EXPECT_EQ(now(), (State{11, 22, 33, 44}));
    }

    seedGameRandom(0xBEEF);
    // The seed becomes the first word and the other three are constants, none of them zero, so a
    // seeded state is always one that the setter would accept.
    EXPECT_EQ(now(), (State{0xBEEF, 123456789, 362436069, 521288629}));
    setGameRandomState(0, 5, 6, 7);
    EXPECT_EQ(now(), (State{1, 5, 6, 7})) << "a zero first word is stored as 1";

    secondGlobalRandom().seed(saved.w, saved.x, saved.y, saved.z);
}

TEST_F(BattleSetUp, NodesArePlacedInTheFrontWorldAtScreenPositions) {
    startApp();
    // The flag asks for detaching: false gives the front world and true gives no node at all.
    const RRef<RNode> front = frontWorldRef(false);
    ASSERT_TRUE(front);
    EXPECT_EQ(front.get(), app->world(FrameDrawPasses::FRONT_WORLD).get());
    EXPECT_FALSE(frontWorldRef(true));

    struct Case {
        float x, y;
        float wantX, wantY;
    } cases[] = {{640, 360, 0, 0}, {0, 0, -2.9123f, 1.6382f}, {1280, 720, 2.9123f, -1.6382f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        RRef<RNode> node(new RNode);
        placeNodeAtScreenPosRef(node, false, ScreenPoint{c.x, c.y});
        EXPECT_EQ(node->parentNode(), front.get());
        EXPECT_NEAR(node->position().x, c.wantX, 1e-5f);
        EXPECT_NEAR(node->position().y, c.wantY, 1e-5f);
        EXPECT_EQ(node->position().z, 0.0f);

        // With the flag set the node only leaves its parent, and the position 100, 100 is not
        // used.
        placeNodeAtScreenPos(node.get(), true, 100, 100);
        EXPECT_EQ(node->parentNode(), nullptr);
        EXPECT_NEAR(node->position().x, c.wantX, 1e-5f) << "detaching leaves the position";
    }
    // A null node must be accepted and do nothing, so returning from the call is the whole check.
    placeNodeAtScreenPos(nullptr, false, 1, 2);

    putFile("fx/spark.rscn", sparkArchive());
    RRef<RNode> placed;
    // The scene is there when the call returns, with no poll needed. Position (0, 720) is the
    // bottom left corner, so both coordinates are negative.
    EXPECT_TRUE(loadSceneAtScreenPos(placed, u"/fx/spark.rscn", 0, 720));
    ASSERT_TRUE(asSceneNode(placed));
    EXPECT_TRUE(asSceneNode(placed)->findNode(u"trail"));
    EXPECT_EQ(placed->parentNode(), front.get());
    EXPECT_NEAR(placed->position().x, -2.9123f, 1e-5f);
    EXPECT_NEAR(placed->position().y, -1.6382f, 1e-5f);
    releaseNodeTree(placed);

    // Starts with a node in it, to show that a failed load empties the reference rather than
    // leaving the old node there.
    RRef<RNode> missing(new RNode);
    EXPECT_FALSE(loadSceneAtScreenPos(missing, u"/fx/none.rscn", 0, 0));
    EXPECT_FALSE(missing);
}

} // namespace
