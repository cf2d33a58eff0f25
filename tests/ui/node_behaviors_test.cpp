// The node behaviours: the auto-remove count and its early end, weak targets and the update-mask
// test over a node's ancestors, and the scene-node animation of a small scene: frames in time,
// sampling, backward play, short channels, nodes it cannot animate, the UV matrix and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/mem_block.h"
#include "engine/core/value_document.h"
#include "engine/media/movie_playback.h"
#include "engine/media/movie_player.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/node_names.h"
#include "engine/scene/update_mask.h"
#include "game/battle/scene_anime_behavior.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/node_behaviors.h"
#include "game/ui/scene_node_anime.h"
#include "tests/support/anime_scene.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace {

// Drives node behaviours the way a running program would: a test links a behaviour to a node,
// calls updateNodeBehaviors() once per simulated frame, and checks the node and the number of
// behaviours still linked. Scene animations come from JSON text, which this function copies into a
// heap block for the document parser, expecting no parse error, and which animate() passes to the
// installed maker. The linked behaviours and the update masks are shared by the whole program, so
// the fixture clears them after each test, and cases that loop leave no behaviour linked for the
// next round.
RVariant parseJson(const std::string& text) {
    const RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(text.size()), 4, 0);
    std::memcpy(block->data(), text.data(), text.size());
    std::u16string error;
    RVariant document = parseValueDocument(block, &error);
    EXPECT_TRUE(error.empty());
    return document;
}

// A definition with one entry: the entry's members as JSON text.
RVariant definition(const std::string& entry) {
    // The entry brings its own braces. An empty string gives an empty list, which is still a valid
    // document.
    return parseJson(R"({"@fileType": "SceneAnimeDef", "@version": 100, "animeDefList": [)" +
                     entry + "]}");
}

class NodeBehaviors : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The preset materials, made without GL.
        ui().graphics().initResources(nullptr);
    }
    void TearDown() override {
        // Behaviours and masks live outside the fixture, so a leftover would run or pause
        // something in the next test. They go before the graphics resources and the base fixture
        // are taken down.
        deleteAllNodeBehaviors();
        resetUpdateMasks();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }
    // Links the animation of the definition on the scene; null when none was made.
    LNodeBehavior_sceneNodeAnime* animate(const AnimeScene& made, const RVariant& document) {
        // Calls the maker the application installed, not makeSceneNodeAnime directly. The maker
        // wants a plain node reference, so a second reference to the same scene is made.
        LNodeBehavior* behavior = sceneNodeAnimeMaker()(RRef<RNode>(made.scene.get()), document);
        linkNodeBehavior(behavior);
        // The cast relies on the installed maker making this type. The pointer owns nothing and
        // must not be used once the behaviour has finished or been deleted.
        return static_cast<LNodeBehavior_sceneNodeAnime*>(behavior);
    }
};

// With a count of n the node stays for n updates and leaves on update n + 1: a count of 0 removes
// it on the first update, 4 on the fifth.
TEST_F(NodeBehaviors, AutoRemoveTakesTheNodeOffOnTheUpdateAfterItsSteps) {
    for (const std::int32_t steps : {0, 1, 4}) {
        SCOPED_TRACE(steps);
        RRef<RNode> parent(new RNode);
        const RRef<RNode> node(new RNode);
        parent->addChild(node);
        linkNodeBehavior(new LNodeBehavior_autoRemoveFromParent(node, steps));
        for (int update = 1; update <= steps; ++update) {
            updateNodeBehaviors();
            EXPECT_EQ(node->parentNode(), parent.get()) << "update " << update;
        }
        updateNodeBehaviors();
        EXPECT_EQ(node->parentNode(), nullptr);
        // The behaviour ends in the same update that removes the node.
        EXPECT_EQ(linkedNodeBehaviorCount(), 0);
        releaseNodeTree(parent);
    }
}

// Two siblings with equal counts show that ending one node's behaviours leaves the other's
// running.
TEST_F(NodeBehaviors, AutoRemoveEndedEarlyRemovesTheNodeAtOnce) {
    RRef<RNode> parent(new RNode);
    const RRef<RNode> node(new RNode);
    const RRef<RNode> other(new RNode);
    parent->addChild(node);
    parent->addChild(other);
    linkNodeBehavior(new LNodeBehavior_autoRemoveFromParent(node, 10));
    linkNodeBehavior(new LNodeBehavior_autoRemoveFromParent(other, 10));
    updateNodeBehaviors();
    // Nine steps are still to go, yet the node leaves its parent during this call, without another
    // update.
    removeNodeBehaviorsOf(node.get());
    EXPECT_EQ(node->parentNode(), nullptr);
    EXPECT_EQ(other->parentNode(), parent.get());
    EXPECT_EQ(linkedNodeBehaviorCount(), 1);
    releaseNodeTree(parent);
}

TEST_F(NodeBehaviors, ANodeIsNotKeptAliveAndPausesWithAnyMaskedOutAncestor) {
    RRef<RNode> grandparent(new RNode);
    const RRef<RNode> parent(new RNode);
    RRef<RNode> node(new RNode);
    grandparent->addChild(parent);
    parent->addChild(node);
    // The group 0x4 shares no bit with the override 0x1 set below, so the grandparent fails the
    // test although the node's own mask was never changed.
    grandparent->setUpdateGroupMask(0x4);
    // With a count of 0 the node would go on the very next update, so its staying can only come
    // from the pause.
    linkNodeBehavior(new LNodeBehavior_autoRemoveFromParent(node, 0));
    setOverrideUpdateMask(0x1);
    updateNodeBehaviors();
    EXPECT_EQ(node->parentNode(), parent.get()) << "the grandparent fails the mask";
    // Without the override the same behaviour goes on and removes the node.
    setOverrideUpdateMask(0);
    updateNodeBehaviors();
    EXPECT_EQ(node->parentNode(), nullptr);

    // The node has no parent any more, so the local reference is the last one and the reset below
    // must destroy it.
    const RWeakRef<RNode> watch(node);
    linkNodeBehavior(new LNodeBehavior_autoRemoveFromParent(node, 5));
    node.reset();
    EXPECT_FALSE(watch.lock()) << "the behaviour holds its node weakly";
    // The update finds the node gone and ends the behaviour, well before its five steps are over.
    updateNodeBehaviors();
    EXPECT_EQ(linkedNodeBehaviorCount(), 0);
    releaseNodeTree(grandparent);
}

// Other tests here call through these pointers: animate() uses the maker and the movie test uses
// attachToNode.
TEST_F(NodeBehaviors, TheApplicationInstallsTheSceneMakerAndTheMovieHooks) {
    EXPECT_EQ(sceneNodeAnimeMaker(), &makeSceneNodeAnime);
    EXPECT_NE(moviePlaybackHooks().attachToLayer, nullptr);
    EXPECT_NE(moviePlaybackHooks().attachToNode, nullptr);
    EXPECT_NE(moviePlaybackHooks().createFullScreenLayer, nullptr);
}

TEST_F(NodeBehaviors, TheMovieTextureGoesOnTheMeshUntilTheMovieStops) {
    ASSERT_TRUE(createMoviePlayer());
    const RRef<RTexture> frame = ui().makeTexture(32, 32);
    // No movie is opened; the two fields are set by hand to look like one that is playing.
    moviePlayer()->playing = true;
    moviePlayer()->texture = frame;
    const RRef<RMeshNode> mesh(new RMeshNode);
    moviePlaybackHooks().attachToNode(*mesh);
    // The hook links one behaviour, and the mesh is checked for the texture after the next update.
    ASSERT_EQ(linkedNodeBehaviorCount(), 1);
    updateNodeBehaviors();
    EXPECT_EQ(mesh->texture(), frame);
    // The behaviour ends on the first update that finds the player stopped.
    moviePlayer()->playing = false;
    updateNodeBehaviors();
    EXPECT_EQ(linkedNodeBehaviorCount(), 0);
    destroyMoviePlayer();
}

// Frame k holds x = 2k, so update n must show 2(n - 1): 0 on the first update and 118 on the
// sixtieth.
TEST_F(NodeBehaviors, SixtyFramesAtSpeedOneApplyZeroToFiftyNineThenHold) {
    AnimeScene made = makeAnimeScene(1, 2);
    std::string xs;
    // Builds the channel text "0,2,4,...,118".
    for (int frame = 0; frame < 60; ++frame)
        xs += (frame ? "," : "") + std::to_string(frame * 2);
    animate(made, definition(R"({"nodeName": "plain0", "frameCount": 60, "bLoop": false,
        "animeSpeed": 1, "srtAnime": {"x": [)" + xs + "]}}"));
    const RRef<RNode>& plain = made.plains[0];
    for (int update = 1; update <= 60; ++update) {
        updateNodeBehaviors();
        ASSERT_FLOAT_EQ(plain->position().x, 2.0f * (update - 1)) << "update " << update;
    }
    for (int update = 61; update <= 65; ++update) {
        // The channel has no negative value, so -1 survives only if the stopped track writes
        // nothing.
        plain->setPosition(Vec3{-1.0f, 0.0f, 0.0f});
        updateNodeBehaviors();
        EXPECT_FLOAT_EQ(plain->position().x, -1.0f) << "the stopped track applies nothing";
    }
    EXPECT_EQ(linkedNodeBehaviorCount(), 1) << "the behaviour stays while its scene lives";
    // A finished track does not end the behaviour, but the loss of its scene does, on the next
    // update.
    releaseNodeTree(made.scene);
    updateNodeBehaviors();
    EXPECT_EQ(linkedNodeBehaviorCount(), 0);
}

// Five elements make every time from 0 up to but not including 5 valid. Other times must leave the
// output untouched.
TEST_F(NodeBehaviors, ChannelsSampleWithinTheirElementsOnly) {
    const RVariant values = parseJson("[10, 20, 30, 40, 80]");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float t;
        bool linear;
        float expected; // -1: unchanged
    };
    // At 3.25 the linear result is 0.75 * 40 + 0.25 * 80 = 50. At 4.5 there is no sixth element to
    // blend towards, so the last one stands. The huge and non-finite times must be refused before
    // they become an index, because converting a float outside the integer's range is undefined in
    // C++.
    const Case cases[] = {
        {"linear between 3 and 4", 3.25f, true, 0.75f * 40.0f + 0.25f * 80.0f},
        {"linear at the last element", 4.5f, true, 80.0f},
        {"stepped holds the element", 3.75f, false, 40.0f},
        {"first element", 0.0f, true, 10.0f},
        {"past the end", 5.0f, true, -1.0f},
        {"negative", -0.5f, true, -1.0f},
        {"NaN", nan, true, -1.0f},
        {"infinite", inf, true, -1.0f},
        {"huge", 3.0e38f, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that is not in the channel, so an untouched output can be told from a
        // sampled one.
        float value = -1.0f;
        sampleNodeAnimeChannel(values, c.t, c.linear, value);
        EXPECT_FLOAT_EQ(value, c.expected);
    }
    float value = 5.0f;
    // A null variant stands for a channel the definition does not have.
    sampleNodeAnimeChannel(RVariant(), 1.0f, true, value);
    EXPECT_FLOAT_EQ(value, 5.0f) << "no channel";
}

TEST_F(NodeBehaviors, TracksPlayBackwardsShortChannelsHoldAndStrangeTimesApplyNothing) {
    struct Case {
        const char* name;
        std::string entry;
        // Its length also sets how many updates the case runs.
        std::vector<float> xs; // x after updates 1, 2, ...
    };
    // Backwards with loop, the time goes 0, -1 and wraps to frame 3, which gives 10, 13, 12, 11,
    // 10, 13; without loop the track stops after the first update. The short channel has no
    // element for frames 2 to 4, so x stays 2 until the loop returns to frame 0. Half steps sample
    // at 0, 0.5, 1, 1.5, 2 and 2.5, which gives 0, 5, 10, 15, 20, 20.
    const Case cases[] = {
        {"negative speed wraps with loop",
         R"("frameCount": 4, "bLoop": true, "animeSpeed": -1, "srtAnime": {"x": [10, 11, 12, 13]})",
         {10, 13, 12, 11, 10, 13}},
        {"negative speed stops at 0 without loop",
         R"("frameCount": 4, "bLoop": false, "animeSpeed": -1, "srtAnime": {"x": [10, 11, 12, 13]})",
         {10, 0, 0}},
        {"a short channel holds its last value",
         R"("frameCount": 5, "bLoop": true, "animeSpeed": 1, "srtAnime": {"x": [1, 2]})",
         {1, 2, 2, 2, 2, 1}},
        {"linear half steps",
         R"("frameCount": 3, "bLoop": false, "animeSpeed": 0.5,
            "srtAnime": {"interpolation": "LINEAR", "x": [0, 10, 20]})",
         {0, 5, 10, 15, 20, 20}},
        // Times that reach no element re-apply the track's current values, and nothing turns
        // an infinite or NaN time into an index.
        {"an infinite frame count and speed",
         R"("frameCount": 1e39, "bLoop": true, "animeSpeed": -1e39, "srtAnime": {"x": [7, 8]})",
         {7, 7, 7}},
        {"a huge frame count and speed",
         R"("frameCount": 3e38, "bLoop": true, "animeSpeed": 1e38, "srtAnime": {"x": [7, 8]})",
         {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimeScene made = makeAnimeScene(0, 0);
        animate(made, definition(R"({"nodeName": "plain0", )" + c.entry + "}"));
        for (std::size_t update = 0; update < c.xs.size(); ++update) {
            // Values the track does not set show as 0.
            made.plains[0]->setPosition(Vec3{});
            // The position was set to 0 just before, so a 0 afterwards means that this update
            // applied nothing.
            updateNodeBehaviors();
            EXPECT_FLOAT_EQ(made.plains[0]->position().x, c.xs[update]) << "update " << update + 1;
        }
        // Clears the list before the next case, so only one scene's behaviour is ever linked.
        deleteAllNodeBehaviors();
        releaseNodeTree(made.scene);
    }
}

// Of the six entries, two are not objects, one names no node, and one asks a plain node for UV and
// colour only. The remaining two become tracks, in the order of the list.
TEST_F(NodeBehaviors, NodesThatCannotTakeATrackLeaveItOut) {
    AnimeScene made = makeAnimeScene(1, 1);
    LNodeBehavior_sceneNodeAnime* behavior = animate(made, parseJson(R"({"animeDefList": [
        null, false,
        {"nodeName": "nowhere", "frameCount": 5, "srtAnime": {"x": [1]}},
        {"nodeName": "plain0", "frameCount": 5, "uvAnime": {"u": [1]}, "colorAnime": {"r": [0]}},
        {"nodeName": "model0", "frameCount": 5, "srtAnime": {"y": [3]}},
        {"nodeName": "plain0", "frameCount": 5, "uvAnime": {"u": [1]}, "srtAnime": {"z": [4]}}
    ]})"));
    ASSERT_NE(behavior, nullptr);
    // Checked with an assert because the lines below index both tracks.
    ASSERT_EQ(behavior->tracks().size(), 2u);
    EXPECT_TRUE(behavior->tracks()[0].uvAnime.isNull());
    EXPECT_TRUE(behavior->tracks()[1].uvAnime.isNull()) << "a plain node takes no UV track";
    // A copy taken before the update, since the mesh's own matrix could change under a reference.
    const Matrix34 before = made.meshes[0][0]->uvTransform();
    updateNodeBehaviors();
    EXPECT_FLOAT_EQ(made.models[0]->position().y, 3.0f);
    EXPECT_FLOAT_EQ(made.plains[0]->position().z, 4.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(made.meshes[0][0]->uvTransform().m[i], before.m[i]);
    releaseNodeTree(made.scene);
}

// The list is missing, empty, or holds an entry without any animation. The maker still returns a
// behaviour each time, and the first update ends it.
TEST_F(NodeBehaviors, DefinitionsWithoutTracksFinishAtTheFirstUpdate) {
    AnimeScene made = makeAnimeScene(1, 1);
    for (const char* text : {R"({"@fileType": "SceneAnimeDef"})", R"({"animeDefList": []})",
                             R"({"animeDefList": [{"nodeName": "model0"}]})"}) {
        SCOPED_TRACE(text);
        ASSERT_NE(animate(made, parseJson(text)), nullptr);
        updateNodeBehaviors();
        EXPECT_EQ(linkedNodeBehaviorCount(), 0);
    }
    // The same empty list gave the scene a behaviour above, so the null here comes from the node
    // being a plain one.
    EXPECT_EQ(makeSceneNodeAnime(RRef<RNode>(made.plains[0].get()), definition("")), nullptr)
        << "only a scene node animates";
    releaseNodeTree(made.scene);
}

TEST_F(NodeBehaviors, TheUvMatrixFollowsTheColumnRulesOnEveryMeshOfTheModel) {
    // T(0.25, 0.5) S(2, 2) R(90 degrees), column by column.
    const float c = std::cos(90.0f * 0.017453292f);
    const float s = std::sin(90.0f * 0.017453292f);
    // Written as three rows of four with the translation last. At 90 degrees c is about 0 and s
    // about 1, so the first row is close to (0, -2, 0, 0.25) and the second to (2, 0, 0, 0.5).
    const float expected[12] = {2 * c, -2 * s, 0, 0.25f, 2 * s, 2 * c, 0, 0.5f, 0, 0, 1, 0};
    const Matrix34 m = nodeAnimeUvMatrix(0.25f, 0.5f, 2.0f, 2.0f, 90.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(m.m[i], expected[i], 1e-6f) << i;

    AnimeScene made = makeAnimeScene(2, 3);
    // Only the mesh with a slot 2 material should be switched to preset material 3; slot 5 is
    // there to show that others are left alone.
    RRef<RMaterial> slot2(new RMaterial(2));
    RRef<RMaterial> slot5(new RMaterial(5));
    made.meshes[0][0]->setMaterial(slot2);
    made.meshes[0][1]->setMaterial(slot5);
    animate(made, definition(R"({"nodeName": "model0", "frameCount": 2, "uvAnime":
        {"u": [0.25], "v": [0.5], "sx": [2], "sy": [2], "rotate": [90]}})"));
    const RGraphicsSystem* graphics = graphicsSystem();
    ASSERT_NE(graphics, nullptr);
    // Makes sure there is a real preset to compare with; the fixture's SetUp creates it.
    ASSERT_TRUE(graphics->presetMaterial(3));
    // Checked before any update: the material is already replaced when the track is made.
    EXPECT_EQ(made.meshes[0][0]->material(), graphics->presetMaterial(3));
    EXPECT_EQ(made.meshes[0][1]->material(), slot5) << "other shader slots keep their material";
    updateNodeBehaviors();
    // The UV matrix goes to all meshes of the model, the one that kept its slot 5 material
    // included.
    for (const RRef<RMeshNode>& mesh : made.meshes[0])
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(mesh->uvTransform().m[i], expected[i], 1e-6f);
    // Element 3 is the u translation, which would be 0.25 if the track had reached the second
    // model.
    EXPECT_FLOAT_EQ(made.meshes[1][0]->uvTransform().m[3], 0.0f) << "another model is left";
    releaseNodeTree(made.scene);
}

TEST_F(NodeBehaviors, ColourTracksSetBlendAndColourOnEveryMesh) {
    AnimeScene made = makeAnimeScene(1, 2);
    // A value the track can only have taken from the model, as the check on its blendMode shows
    // before the first update.
    made.models[0]->setUserWord(7);
    LNodeBehavior_sceneNodeAnime* behavior = animate(made, definition(R"({"nodeName": "model0",
        "frameCount": 2, "bLoop": true, "animeSpeed": 1, "colorAnime": {
        "blendMode": ["ADD"], "r": [0.5, 0.25], "a": [0.75, 1]}})"));
    ASSERT_EQ(behavior->tracks().size(), 1u);
    EXPECT_EQ(behavior->tracks()[0].blendMode, 7u) << "the model's user word at creation";
    // Two updates apply frame 0 and then frame 1, so r ends at 0.25 and a at 1. The blend channel
    // has a single name and nothing for frame 1.
    updateNodeBehaviors();
    updateNodeBehaviors();
    for (const RRef<RMeshNode>& mesh : made.meshes[0]) {
        EXPECT_EQ(mesh->userWord(), blendModeFromName(u"ADD")) << "the last name is kept";
        EXPECT_FLOAT_EQ(mesh->color().x, 0.25f);
        // The definition has no g channel, so green stays at 1.
        EXPECT_FLOAT_EQ(mesh->color().y, 1.0f);
        EXPECT_FLOAT_EQ(mesh->color().w, 1.0f);
    }
    releaseNodeTree(made.scene);
}

} // namespace
