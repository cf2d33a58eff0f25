// The display object on real nodes without a graphics adapter: the main node under the battle
// scene root and every node released by kill (node pool counts), an exhausted node pool, the
// render's picture, transform, effect layer and shadow, the shadow helpers, the pixel scale and
// binding animation data through the character asset cache.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/call_log.h"
#include "engine/render/graphics_system.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/battle/display.h"
#include "tests/battle/rani_test_data.h"
#include "tests/core/file_test_fixture.h"
#include "tests/support/battle/saved_pixel_scale.h"
#include "tests/support/recorded_graphics.h"
#include "tools/writers/rani_writer.h"
#include "tools/writers/rbox_writer.h"

namespace display_tests {

using namespace rani_test_data;

// Kept at namespace scope because the access table takes plain function pointers, which cannot
// carry a fixture with them. DisplayAccessScope fills it and empties it again.
RRef<RNode> displayTestRoot;
// Stays null in the DisplayTest cases; only DisplayCacheTest::SetUp creates a loader.
RRef<CharacterLoader> displayTestLoader;

// Reads the global at each call, so the accessor can be installed before the root exists.
RRef<RNode> displayTestSceneRoot() {
    return displayTestRoot;
}

RRef<CharacterLoader> displayTestCharacterLoader() {
    return displayTestLoader;
}

// Installs the test's scene root and asset cache beside whatever else is installed, and puts
// the previous entries back afterwards.
class DisplayAccessScope {
public:
    // Works on a copy of the saved table and replaces two entries, so the other accessors stay as
    // they were.
    DisplayAccessScope() : m_saved(battleAppAccess()) {
        BattleAppAccess access = m_saved;
        access.battleSceneRoot = &displayTestSceneRoot;
        access.characterLoader = &displayTestCharacterLoader;
        setBattleAppAccess(access);
        displayTestRoot = RRef<RNode>(new RNode);
    }
    // Drops the test's root and loader before the old table returns. The loader is not shut down
    // here: a fixture that started one must do that first.
    ~DisplayAccessScope() {
        displayTestRoot.reset();
        displayTestLoader.reset();
        setBattleAppAccess(m_saved);
    }
    // A copy would empty the globals and write the saved table back a second time, so copying is
    // ruled out.
    DisplayAccessScope(const DisplayAccessScope&) = delete;
    DisplayAccessScope& operator=(const DisplayAccessScope&) = delete;

private:
    BattleAppAccess m_saved;
};

// Counts direct children only; a node deeper in the tree does not show in the result.
int displayChildCount(const RNode& node) {
    int count = 0;
    for (const RNode* child = node.firstChildNode(); child; child = child->nextSiblingNode())
        ++count;
    return count;
}

class DisplayTest : public RaniGraphicsTest {
protected:
    // Releases in order of dependence: the display is bound to the file's loader, so it goes
    // before the file, and the scope holds the scene root until the display has gone. The base
    // class comes last.
    void TearDown() override {
        display.reset();
        file.reset();
        scope.reset();
        RaniGraphicsTest::TearDown();
    }

    // A display with its main node, bound to the writer-made character with slotCount slots.
    void makeDisplay(int slotCount) {
        // A failed ASSERT_TRUE in this helper returns from the helper only, so the calling test
        // would go on with an unbound display. The main node is not checked here because the
        // exhausted-pool test expects it to be null.
        display.reset(new LDisplay);
        display->attach();
        file = std::make_unique<RaniMemoryFile>(raniTestCharacter());
        ASSERT_TRUE(file->accepted);
        display->frameDataPlayer.bind(file->loader, nullptr, slotCount);
    }
    // One logic step of the motion as an effect runs it, then one render.
    void stepAndRender() {
        // The order matters: update picks the frame for the motion, syncPhase runs the draw
        // callback and then takes over the previous position and motion, and render writes the
        // result to the nodes.
        LDisplay& d = *display;
        d.frameDataPlayer.update(d.motionId, d.displayParams, d.scale, d.animationSpeed,
                                 d.frameEvents);
        d.phase9();
        d.syncPhase();
        d.render();
    }

    // Made by the member initialiser, so the scene root is already in place when a test body calls
    // attach.
    std::unique_ptr<DisplayAccessScope> scope = std::make_unique<DisplayAccessScope>();
    std::unique_ptr<RaniMemoryFile> file;
    std::unique_ptr<LDisplay> display;
};

TEST_F(DisplayTest, AttachPlacesTheMainNodeAndKillReleasesEveryNode) {
    // Gives the mesh nodes a pool of 64 blocks, which makes every node the display creates
    // countable.
    ASSERT_TRUE(RMeshNode::pool().init("RMeshNode", 2, 0, sizeof(RMeshNode), 64));
    // Taken after the pool is set up and before the display exists, so any later difference comes
    // from nodes made in this test.
    const std::size_t usedBefore = RMeshNode::pool().usedBlocks();

    makeDisplay(2);
    LDisplay& d = *display;
    ASSERT_TRUE(d.mainNode);
    EXPECT_EQ(d.mainNode->parentNode(), displayTestRoot.get());
    EXPECT_EQ(d.mainNode->drawLayer(), 7);
    EXPECT_EQ(d.mainNode->sortBias(), 0);
    ASSERT_TRUE(d.createEffectLayer());
    EXPECT_EQ(d.effectLayerNode->parentNode(), displayTestRoot.get());
    // A raw pointer on purpose: a counted reference would keep the layer alive past kill and spoil
    // the pool count at the end.
    const RMeshNode* layer = d.effectLayerNode.get();
    EXPECT_TRUE(d.createEffectLayer());
    EXPECT_EQ(d.effectLayerNode.get(), layer) << "an existing effect layer is kept";
    // The test adds this node to the scene itself, yet kill must still take it out along with the
    // nodes the display made.
    d.shadowNode = RRef<RMeshNode>(new RMeshNode);
    displayTestRoot->addChild(d.shadowNode);
    d.auraRim.attach(d);
    d.trail1On = 1;
    d.trail2On = 1;
    d.motionId = 0;
    for (int i = 0; i < 4; ++i)
        stepAndRender();
    // Shows that nodes really were taken from the pool; without this the equal count after kill
    // would prove nothing.
    EXPECT_GT(RMeshNode::pool().usedBlocks(), usedBefore);

    d.kill();
    EXPECT_TRUE(d.isDead());
    EXPECT_FALSE(d.mainNode);
    EXPECT_FALSE(d.effectLayerNode);
    EXPECT_FALSE(d.shadowNode);
    // The four flags are joined with OR, so the result is 0 only when each of them is 0.
    EXPECT_EQ(d.trail1On | d.trail1WasOn | d.trail2On | d.trail2WasOn, 0);
    // This and the next check differ: a node can be out of the scene and still be held by a
    // reference, which only the pool count reveals.
    EXPECT_EQ(displayChildCount(*displayTestRoot), 0) << "nothing is left in the scene";
    EXPECT_EQ(RMeshNode::pool().usedBlocks(), usedBefore) << "every node went back to the pool";
    d.render(); // a dead display's render touches no node
}

TEST_F(DisplayTest, AnExhaustedNodePoolLeavesTheReferencesNullAndTheDisplayRuns) {
    // The pool has a single block and the next line holds it for the whole test, so each later
    // mesh node comes back null.
    ASSERT_TRUE(RMeshNode::pool().init("RMeshNode", 2, 0, sizeof(RMeshNode), 1));
    const RRef<RMeshNode> taken(new RMeshNode);
    ASSERT_TRUE(taken);
    makeDisplay(2);
    LDisplay& d = *display;
    EXPECT_FALSE(d.mainNode);
    EXPECT_FALSE(d.createEffectLayer());
    EXPECT_FALSE(d.auraRim.attach(d));
    d.trail1On = 1;
    d.trail2On = 1;
    d.motionId = 0;
    // These three setters have no node to work on; the test asks only that they return and that
    // the draw layer is still 7 after the steps.
    d.setMainNodeDistortDraw();
    d.setMainNodeDistortOver();
    d.setEffectLayerDistortDraw();
    for (int i = 0; i < 4; ++i)
        stepAndRender();
    EXPECT_EQ(d.drawLayer, 7);
    d.kill();
}

// The test sets no motion before the first five steps, so they run on the value a new display
// starts with.
TEST_F(DisplayTest, AMotionOf65535KeepsTheMainNodeWithoutATexture) {
    makeDisplay(2);
    LDisplay& d = *display;
    for (int i = 0; i < 5; ++i)
        stepAndRender();
    ASSERT_TRUE(d.mainNode);
    EXPECT_FALSE(d.mainNode->texture());
    EXPECT_EQ(d.mainNode->blendPreset(), 0);

    d.motionId = 0;
    // Set before the step because the render is what passes the filter on to the texture, as the
    // last check shows.
    d.textureFilter = LDisplay::TEXTURE_FILTER_NEAREST;
    stepAndRender();
    const RRef<RTexture> texture = d.frameDataPlayer.currentTexture(0);
    ASSERT_TRUE(texture);
    EXPECT_EQ(d.mainNode->texture(), texture);
    EXPECT_EQ(d.mainNode->mesh(), d.frameDataPlayer.currentMesh(0));
    EXPECT_EQ(d.mainNode->blendPreset(), 1) << "a node without a preset gets preset 1";
    EXPECT_EQ(texture->filter(), RTexture::FILTER_NEAREST);
}

// No motion is stepped here: the node values are set by hand and render is called alone, so only
// the transform is under test. From a scale of (2, 3, 1), mirroring in x gives (-2, 3, 1) and
// flipping in y gives (2, -3, 1); z keeps its sign.
TEST_F(DisplayTest, TheRenderWritesTheTransformMirroredAndOnlyWhenItChanged) {
    makeDisplay(0);
    LDisplay& d = *display;
    ASSERT_TRUE(d.createEffectLayer());
    struct Case {
        const char* name;
        bool mirrorX;
        bool mirrorY;
        Vec3 scale;
    } cases[] = {
        {"not mirrored", false, false, {2.0f, 3.0f, 1.0f}},
        {"mirrored in x", true, false, {-2.0f, 3.0f, 1.0f}},
        {"flipped in y", false, true, {2.0f, -3.0f, 1.0f}},
        {"both", true, true, {-2.0f, -3.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.displayParams.setMirrorX(c.mirrorX);
        d.displayParams.setMirrorY(c.mirrorY);
        d.nodePosition = Vec3{1.0f, 2.0f, 3.0f};
        d.nodeRotation = Vec3{0.0f, 0.5f, 0.25f};
        d.nodeScale = Vec3{2.0f, 3.0f, 1.0f};
        d.drawLayer = 9;
        d.render();
        for (RMeshNode* node : {d.mainNode.get(), d.effectLayerNode.get()}) {
            EXPECT_EQ(node->drawLayer(), 9);
            EXPECT_FLOAT_EQ(node->position().y, 2.0f);
            EXPECT_FLOAT_EQ(node->rotation().z, 0.25f);
            EXPECT_FLOAT_EQ(node->scale().x, c.scale.x);
            EXPECT_FLOAT_EQ(node->scale().y, c.scale.y);
            // Cleared by hand, so that if the second render wrote the transform again the flag
            // would come back and give it away.
            node->setFlags(RNode::FLAG_TRANSFORM_DIRTY, false);
        }
        d.render();
        EXPECT_FALSE(d.mainNode->hasFlags(RNode::FLAG_TRANSFORM_DIRTY))
            << "the same transform again marks nothing";
        EXPECT_FALSE(d.effectLayerNode->hasFlags(RNode::FLAG_TRANSFORM_DIRTY));
    }
    // The counterpart of the checks above: moving x from 1 to 5 must mark the node, which shows
    // that the render still writes when something differs.
    d.nodePosition.x = 5.0f;
    d.render();
    EXPECT_TRUE(d.mainNode->hasFlags(RNode::FLAG_TRANSFORM_DIRTY));
}

TEST_F(DisplayTest, TheEffectLayerShowsLayerOneAndTheShadowCopiesTheSprite) {
    makeDisplay(0);
    LDisplay& d = *display;
    ASSERT_TRUE(d.createEffectLayer());
    d.shadowNode = RRef<RMeshNode>(new RMeshNode);
    setUpShadowNode(*d.shadowNode, 0, 2.0f);
    // Layer 0 goes to the main node and layer 1 to the effect layer, so a motion with two layers
    // is needed to fill both.
    d.motionId = 1; // two layers: cells 0 and 1
    // Three different angles tell the axes apart: on the shadow, z must follow as 0.3, while x
    // stays at a quarter turn instead of 0.1 and y at 0 instead of 0.2.
    d.nodeRotation = Vec3{0.1f, 0.2f, 0.3f};
    d.nodeScale = Vec3{1.5f, 1.5f, 1.0f};
    stepAndRender();
    ASSERT_TRUE(d.frameDataPlayer.currentTexture(1));
    EXPECT_EQ(d.effectLayerNode->texture(), d.frameDataPlayer.currentTexture(1));
    EXPECT_EQ(d.effectLayerNode->mesh(), d.frameDataPlayer.currentMesh(1));
    EXPECT_EQ(d.shadowNode->texture(), d.mainNode->texture());
    EXPECT_EQ(d.shadowNode->mesh(), d.mainNode->mesh());
    EXPECT_FLOAT_EQ(d.shadowNode->rotation().x, 1.5707964f) << "x stays laid flat";
    EXPECT_FLOAT_EQ(d.shadowNode->rotation().y, 0.0f);
    EXPECT_FLOAT_EQ(d.shadowNode->rotation().z, 0.3f);
    EXPECT_FLOAT_EQ(d.shadowNode->scale().x, 1.5f);

    // Bit 2: the shadow's transform is left alone.
    const RRef<RMeshNode> kept(new RMeshNode);
    // A fresh node still has scale 1, no rotation and no texture. The display keeps its 1.5 scale
    // and 0.3 turn, so anything copied would show. The last check finds that the flag holds back
    // the picture as well.
    d.shadowNode = kept;
    d.shadowFlags = LDisplay::SHADOW_KEEP_TRANSFORM;
    d.render();
    EXPECT_FLOAT_EQ(kept->scale().x, 1.0f);
    EXPECT_FLOAT_EQ(kept->rotation().z, 0.0f);
    EXPECT_FALSE(kept->texture());
}

TEST_F(DisplayTest, ShadowNodesGetTheirValuesAndASecondUpdateWritesNothing) {
    // With the flag set, scale, rotation, colour and user word keep a new node's values. Blend
    // preset, mesh, sort bias and the hidden state are expected in both rows.
    struct SetUpCase {
        std::uint8_t flags;
        Vec3 scale;
        Vec3 rotation;
        Vec4 colour;
        std::uint32_t userWord;
    } setUps[] = {
        {0, {8.4f, 6.0f, 1.0f}, {1.5707964f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.5f}, 4},
        {LDisplay::SHADOW_KEEP_TRANSFORM, {1.0f, 1.0f, 1.0f}, {}, {1.0f, 1.0f, 1.0f, 1.0f}, 0},
    };
    for (const SetUpCase& c : setUps) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        const RRef<RMeshNode> shadow(new RMeshNode);
        RMeshNode& node = *shadow;
        setUpShadowNode(node, c.flags, 2.0f);
        EXPECT_EQ(node.blendPreset(), 1);
        EXPECT_EQ(node.mesh(), graphics.unitQuadMesh());
        EXPECT_FLOAT_EQ(node.scale().x, c.scale.x);
        EXPECT_FLOAT_EQ(node.scale().y, c.scale.y);
        EXPECT_FLOAT_EQ(node.scale().z, c.scale.z);
        EXPECT_FLOAT_EQ(node.rotation().x, c.rotation.x);
        EXPECT_FLOAT_EQ(node.color().w, c.colour.w);
        EXPECT_FLOAT_EQ(node.color().x, c.colour.x);
        EXPECT_EQ(node.userWord(), c.userWord);
        EXPECT_EQ(node.sortBias2(), -1);
        // A new shadow starts hidden; updateShadowNode makes it visible once it has a place.
        EXPECT_FALSE(node.isVisible());
    }

    // Facing left turns the shadow half way round y and reverses the sign of the x rotation, so it
    // still lies flat.
    struct UpdateCase {
        bool facingLeft;
        Vec3 rotation;
    } updates[] = {
        {false, {1.5707964f, 0.0f, 0.0f}},
        {true, {-1.5707964f, 3.1415927f, 0.0f}},
    };
    for (const UpdateCase& c : updates) {
        SCOPED_TRACE(c.facingLeft);
        const RRef<RMeshNode> shadow(new RMeshNode);
        RMeshNode& node = *shadow;
        setUpShadowNode(node, 0, 1.0f);
        // The height of 7 must not reach the shadow: x and z follow the object, while y is fixed
        // at 0.001.
        const Vec3 at{3.0f, 7.0f, -2.0f};
        updateShadowNode(node, at, c.facingLeft);
        EXPECT_FLOAT_EQ(node.rotation().x, c.rotation.x);
        EXPECT_FLOAT_EQ(node.rotation().y, c.rotation.y);
        EXPECT_FLOAT_EQ(node.rotation().z, c.rotation.z);
        EXPECT_FLOAT_EQ(node.position().x, 3.0f);
        EXPECT_FLOAT_EQ(node.position().y, 0.001f) << "just above the ground";
        EXPECT_FLOAT_EQ(node.position().z, -2.0f);
        EXPECT_TRUE(node.isVisible());
        // With the flag cleared and the sort key noted, an identical second call must leave both
        // as they are.
        node.setFlags(RNode::FLAG_TRANSFORM_DIRTY, false);
        const std::uint64_t key = node.sortKey();
        updateShadowNode(node, at, c.facingLeft);
        EXPECT_FALSE(node.hasFlags(RNode::FLAG_TRANSFORM_DIRTY)) << "nothing changed";
        EXPECT_EQ(node.sortKey(), key);
    }
}

TEST_F(DisplayTest, ThePixelScaleIsTheBoundDataOrTheDefault) {
    // Neither attached nor bound, so the scale has to come from the default and needs no node.
    LDisplay unbound;
    EXPECT_FLOAT_EQ(unbound.pixelScale(), LDisplay::DEFAULT_PIXEL_SCALE);
    makeDisplay(0);
    EXPECT_FLOAT_EQ(display->pixelScale(), 0.01f);
}

// Binding through the character asset cache, its files read by the real file thread.
class DisplayCacheTest : public file_test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        graphics.emplace();
        scope = std::make_unique<DisplayAccessScope>();
        displayTestLoader = RRef<CharacterLoader>(new CharacterLoader);
        displayTestLoader->init();
    }
    // The display lets go of the cached data before the loader shuts down, and the shutdown needs
    // the global that the scope empties next. The queue is run after these releases and while the
    // graphics still exist.
    void TearDown() override {
        display.reset();
        displayTestLoader->shutdown();
        scope.reset();
        runOwnQueue();
        graphics.reset();
        FileTest::TearDown();
    }

    // The asset's colour-0 animation (the test character, pixel scale tagged) and box data.
    void putAsset(int assetId) {
        // The id must have a record, since the pointer is used without a check.
        const CharacterAssetRecord& record = *characterAssetRecord(assetId);
        // The scale of 0.02 differs from the character's usual 0.01, so a bound display can be
        // told from one using other data.
        RaniDesc rani = raniTestCharacter();
        rani.pixelScale = 0.02f;
        const std::vector<std::uint8_t> raniData = raniBytes(rani);
        // Stored without the first character of the record's path. The string is built from a byte
        // range, so zero bytes in the data are kept.
        putData(utf16ToUtf8(record.animePaths[0]).substr(1),
                std::string(raniData.begin(), raniData.end()));
        // The smallest box data that hangs together: one entry in each table, with index 0 used at
        // every link. Half extents of 0.5 make a box with sides of 1.
        RboxDesc box;
        RboxBoxDesc unitBox;
        unitBox.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
        box.boxes = {unitBox};
        RboxPayloadDesc key;
        key.body = RboxBody::BOX_LIST;
        key.boxes = {0};
        box.payloads = {key};
        box.tracks = {RboxTrackDesc{1, {0}}};
        box.animes = {RboxAnimeDesc{0, 1, {0}}};
        const RRef<RMemBlock> boxData = encodeRbox(box);
        ASSERT_TRUE(boxData);
        putData(utf16ToUtf8(record.boxPath).substr(1),
                std::string(boxData->data(), boxData->data() + boxData->size()));
        // An empty path must be skipped, because substr(1) on an empty string throws.
        if (!record.voicePath.empty())
            putData(utf16ToUtf8(record.voicePath).substr(1), "VOICES");
    }
    // Sleeps at least 1 ms before each poll, so a stuck load fails after some five seconds or more
    // instead of hanging the test.
    void pollUntilIdle() {
        for (int i = 0; i < 5000 && displayTestLoader->busy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            displayTestLoader->poll();
        }
        ASSERT_FALSE(displayTestLoader->busy());
    }

    // Optional so that it can be built after FileTest::SetUp and destroyed before
    // FileTest::TearDown.
    std::optional<RecordedGraphics> graphics;
    GlRecorder recorder; // the buffers' GL calls
    std::unique_ptr<DisplayAccessScope> scope;
    std::unique_ptr<LDisplay> display = std::make_unique<LDisplay>();

private:
    SavedPixelScale m_savedPixelScale;
};

TEST_F(DisplayCacheTest, BindingWaitsForLoadedAnimationData) {
    constexpr int ASSET = 5;
    putAsset(ASSET);
    // Opened before the first bind, so that the refused calls are counted too.
    CallLog log;
    EXPECT_FALSE(display->bindAnimeData(CharacterLoader::KIND_BY_ASSET, ASSET, 6))
        << "nothing requested yet";
    ASSERT_TRUE(displayTestLoader->request(CharacterLoader::KIND_BY_ASSET, ASSET, 0, 3));
    // The loader has not been polled since the request, so the data is not yet available to bind.
    EXPECT_FALSE(display->bindAnimeData(CharacterLoader::KIND_BY_ASSET, ASSET, 6))
        << "requested, not loaded";
    // A refused bind must leave the display as it was: no data, no slots, no asset kind and the
    // default scale.
    EXPECT_FALSE(display->frameDataPlayer.animationData());
    EXPECT_EQ(display->frameDataPlayer.slotCount, 0);
    EXPECT_EQ(display->boundAssetKind, -1);
    EXPECT_FLOAT_EQ(display->pixelScale(), LDisplay::DEFAULT_PIXEL_SCALE);

    pollUntilIdle();
    ASSERT_TRUE(display->bindAnimeData(CharacterLoader::KIND_BY_ASSET, ASSET, 6));
    // Compares addresses: the player must share the cache's own object, not hold a copy of it.
    EXPECT_EQ(display->frameDataPlayer.animationData().get(),
              displayTestLoader->animeDataOf(CharacterLoader::KIND_BY_ASSET, ASSET).get());
    EXPECT_EQ(display->frameDataPlayer.boxData().get(),
              displayTestLoader->boxDataOf(CharacterLoader::KIND_BY_ASSET, ASSET).get());
    EXPECT_EQ(display->frameDataPlayer.slotCount, 6);
    EXPECT_EQ(display->boundAssetIndex, ASSET);
    EXPECT_FLOAT_EQ(display->pixelScale(), 0.02f);
    // Two refusals and one success make three. The text holds the kind, the asset 5 and the 6
    // slots.
    EXPECT_EQ(log.count("LDisplay::bindAnimeData(4,5,6)"), 3) << "every call is recorded";
}

} // namespace display_tests
