// Scene nodes: the name index, the playback clock with its loop, wrap and end marks, frame-step
// rounding and key posing, the whole-scene operations on emitters, clones through cloneTree and
// the skeleton binding that skinned mesh nodes read.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/scene_node.h"
#include "tests/render/gl_recorder.h"
#include "tests/scene/skinning_fixtures.h"
#include "tests/support/small_heaps.h"

namespace {

// Each test builds its scene from local references, which are gone when TearDown runs, so the
// buffers they used are free to be purged there. The capabilities are saved and put back around
// each test because they live outside the fixture.
class SceneNodes : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedCapabilities = glCapabilities();
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 4096, true));
        graphics.setTextureReleaseDelay(1);
        graphics.shaderRegistry().build();
    }
    void TearDown() override {
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        recordGlCapabilities(m_savedCapabilities);
    }

    // A scene whose animation has frameCount frames at frameRate and one key set (key k at
    // x = k) that drives node.
    struct Animated {
        RRef<RSceneNode> scene;
        RRef<RNode> node;
        // The animation refers to its key data and to its nodes weakly. This reference keeps the
        // data alive, so a test must hold on to the struct for as long as it plays the scene.
        RRef<RNodeKeyData> keys;
    };
    static Animated animatedScene(float frameRate, std::uint32_t frameCount) {
        Animated a;
        a.scene = RRef<RSceneNode>(new RSceneNode);
        a.node = RRef<RNode>(new RNode);
        a.scene->addChild(a.node);
        a.keys = RRef<RNodeKeyData>(new RNodeKeyData);
        a.keys->frameRate = frameRate;
        a.keys->keySets.resize(2); // set 1 stays empty
        // One key for each frame, with x equal to its number, so the node's x position tells which
        // frame was shown.
        for (std::uint32_t k = 0; k < frameCount; ++k) {
            RNodeKeyData::Key key;
            key.position = Vec3{static_cast<float>(k), 0, 0};
            a.keys->keySets[0].keys.push_back(key);
        }
        RRef<RNodeKeyAnimation> animation(new RNodeKeyAnimation);
        animation->data = RWeakRef<RNodeKeyData>(a.keys);
        animation->frameCount = frameCount;
        // The 0 is the number of the key set that drives the node. Other tests add bindings with
        // set 1, which is empty, and set 5, which does not exist.
        animation->bindings.push_back({RWeakRef<RNode>(a.node), 0});
        a.scene->setAnimation(animation);
        return a;
    }

    RRef<RParticleEmitterNode> emitter() {
        RRef<RParticleEmitterNode> e(new RParticleEmitterNode);
        EXPECT_TRUE(e->setup(50, RParticleEmitterNode::SHAPE_PLANE, 1, 1));
        return e;
    }

    // Declared first and so destroyed last, after the graphics system and the recorder.
    SmallHeaps heaps{16 << 20, 16 << 20};
    RGraphicsSystem graphics;
    GlRecorder recorder;
    GlCapabilities m_savedCapabilities;
};

// There are 26^4 = 456,976 names of four letters but 65,536 values of a 16-bit CRC, so two names
// must collide and the search cannot come back empty.
TEST_F(SceneNodes, NamesWithTheSameCrcAreBothFound) {
    // Search short names for a CRC collision.
    std::unordered_map<std::uint16_t, std::u16string> seen;
    std::u16string first, second;
    for (char16_t a = u'a'; a <= u'z' && second.empty(); ++a)
        for (char16_t b = u'a'; b <= u'z' && second.empty(); ++b)
            for (char16_t c = u'a'; c <= u'z' && second.empty(); ++c)
                for (char16_t d = u'a'; d <= u'z' && second.empty(); ++d) {
                    const std::u16string name{a, b, c, d};
                    const std::uint16_t crc = RSceneNode::nameCrc(name);
                    // emplace keeps the entry that is already there, so on a collision it->second
                    // is the earlier name and name is the later one with the same CRC.
                    auto [it, added] = seen.emplace(crc, name);
                    if (!added) {
                        first = it->second;
                        second = name;
                    }
                }
    ASSERT_FALSE(second.empty());
    RRef<RSceneNode> scene(new RSceneNode);
    std::vector<RSceneNode::NamedNode> nodes;
    for (const std::u16string& name :
         {std::u16string(u"root"), first, std::u16string(u"x"), second})
        nodes.push_back({RRef<RNode>(new RNode), name});
    for (const auto& n : nodes)
        scene->addChild(n.node);
    ASSERT_TRUE(scene->buildNodeIndex(nodes));
    EXPECT_EQ(scene->nameIndexCount(), 4u);
    // The CRC alone cannot tell these two apart. Getting the right node for each shows that the
    // lookup goes on to compare the names themselves.
    EXPECT_EQ(scene->findNode(first).get(), nodes[1].node.get());
    EXPECT_EQ(scene->findNode(second).get(), nodes[3].node.get());
    EXPECT_EQ(scene->findNode(u"root").get(), nodes[0].node.get());
    EXPECT_FALSE(scene->findNode(u"missing"));
    // The beginning of a stored name must not count as a match.
    EXPECT_FALSE(scene->findNode(u"roo"));
    // A node that is gone gives null.
    scene->removeChild(nodes[2].node);
    // The scene's child link and this list held the last references. The name is still in the
    // index, but its node is gone, so the index does not keep nodes alive.
    nodes[2].node.reset();
    EXPECT_FALSE(scene->findNode(u"x"));
}

TEST_F(SceneNodes, TheLengthWrapsALoopAndMarksTheEndOnce) {
    // The clock counts steps of a sixtieth of a second, so 60 frames at 30 per second last 60 * 60
    // / 30 = 120 steps.
    Animated a = animatedScene(30.0f, 60); // 120 steps
    a.scene->setTime(119.5f, 1.0f);
    EXPECT_TRUE(a.scene->loop);
    a.scene->update();
    // 119.5 + 1 is 120.5, and the wrap takes off the length of 120. The part beyond the end is
    // kept, so a loop does not lose time at the seam.
    EXPECT_FLOAT_EQ(a.scene->time, 0.5f);
    EXPECT_TRUE(a.scene->reachedEnd);
    EXPECT_TRUE(a.scene->finished);
    a.scene->update();
    // The end mark holds for one update. Code that reacts to it must look after each update or it
    // will miss the wrap.
    EXPECT_FALSE(a.scene->reachedEnd);
    EXPECT_FLOAT_EQ(a.scene->time, 1.5f);
    EXPECT_EQ(a.node->position().x, 0.0f); // frame 30 * 1.5 / 60 = 0.75 -> 0
    a.scene->setTime(60.0f, 0.0f);
    // applyTime returns the time that it showed and poses the nodes at once: step 60 is frame 30 *
    // 60 / 60 = 30.
    EXPECT_EQ(a.scene->applyTime(60.0f), 60.0f);
    EXPECT_EQ(a.node->position().x, 30.0f);
    // Paused or at speed 0 the clock stands.
    a.scene->update();
    EXPECT_EQ(a.scene->time, 60.0f);
}

TEST_F(SceneNodes, TheFrameStepRoundsTheShownFrame) {
    // At 60 frames per second one step of the clock is one frame, so times and frame numbers can
    // be compared directly here.
    Animated a = animatedScene(60.0f, 20);
    a.scene->frameStep = 2.0f;
    // With a step of 2 the time is cut to the whole frame, 5.4 to 5 and 6.9 to 6. The result is
    // not a multiple of 2.
    EXPECT_FLOAT_EQ(a.scene->applyTime(5.4f), 5.0f);
    EXPECT_EQ(a.node->position().x, 5.0f);
    EXPECT_FLOAT_EQ(a.scene->applyTime(6.9f), 6.0f);
    EXPECT_EQ(a.node->position().x, 6.0f);
    // A step below one frame rounds the time up: 5 + trunc((0.4 + 0.25) / 0.5) * 0.5.
    a.scene->frameStep = 0.5f;
    // Half a step is added before the cut, so this rounds to the nearest step: 5.2 would give
    // trunc(0.45 / 0.5) = 0 and stay at 5.
    EXPECT_FLOAT_EQ(a.scene->applyTime(5.4f), 5.5f);
    // The shown time is 5.5 but the pose is that of key 5; positions are not blended between two
    // keys.
    EXPECT_EQ(a.node->position().x, 5.0f);
}

TEST_F(SceneNodes, ABackwardRunStopsAtTheStart) {
    Animated a = animatedScene(60.0f, 100);
    a.scene->setTime(2.0f, -1.0f);
    // Looping is switched off after setTime, here and in the forward run below, so the clock stops
    // at its limit whatever setTime did to the flag.
    a.scene->loop = false;
    a.scene->update();
    EXPECT_EQ(a.scene->time, 1.0f);
    EXPECT_FALSE(a.scene->finished);
    a.scene->update();
    // The clock went from 2 to 1 in the first update. These two would take it to -1, but it is
    // held at 0.
    a.scene->update();
    EXPECT_EQ(a.scene->time, 0.0f);
    EXPECT_TRUE(a.scene->passedStart);
    EXPECT_TRUE(a.scene->finished);
    EXPECT_FALSE(a.scene->reachedEnd);
    // Forward, the end of the length stops it with the end mark.
    a.scene->setTime(98.5f, 1.0f);
    a.scene->loop = false;
    a.scene->update();
    a.scene->update();
    // Two updates from 98.5 would give 100.5. The clock is held at the length, 100 frames at 60
    // per second, instead of wrapping.
    EXPECT_EQ(a.scene->time, 100.0f);
    EXPECT_TRUE(a.scene->reachedEnd);
    EXPECT_TRUE(a.scene->finished);
}

TEST_F(SceneNodes, KeySetsWithoutKeysOrOutsideTheDataAreSkipped) {
    Animated a = animatedScene(60.0f, 10);
    RRef<RNode> other(new RNode);
    other->setPosition(Vec3{7, 7, 7});
    RRef<RNode> third(new RNode);
    third->setPosition(Vec3{9, 9, 9});
    RRef<RNodeKeyAnimation> animation = a.scene->animation();
    // The scene shares this animation object, so bindings added after setAnimation still take
    // effect. Set 1 has no keys and set 5 is beyond the two sets; both nodes must keep the
    // positions given above.
    animation->bindings.push_back({RWeakRef<RNode>(other), 1});
    animation->bindings.push_back({RWeakRef<RNode>(third), 5});
    EXPECT_FLOAT_EQ(a.scene->applyTime(3.0f), 3.0f);
    EXPECT_EQ(a.node->position().x, 3.0f);
    EXPECT_EQ(other->position().x, 7.0f);
    EXPECT_EQ(third->position().x, 9.0f);
    // Beyond the last key the last one shows.
    a.scene->applyTime(50.0f);
    // Ten keys are numbered 0 to 9, so the last one puts the node at x = 9.
    EXPECT_EQ(a.node->position().x, 9.0f);
}

TEST_F(SceneNodes, WithoutAnimationSetTimeEndsEverything) {
    RRef<RSceneNode> scene(new RSceneNode);
    scene->setTime(10.0f, 1.0f);
    // The requested time and speed are both dropped: with nothing to play, the clock stays at 0
    // and the three end marks are set together.
    EXPECT_EQ(scene->speed, 0.0f);
    EXPECT_EQ(scene->time, 0.0f);
    EXPECT_TRUE(scene->finished && scene->passedStart && scene->reachedEnd);
    EXPECT_TRUE(scene->isFinished()); // nothing listed
}

TEST_F(SceneNodes, EmittersFollowTheScene) {
    RRef<RSceneNode> scene(new RSceneNode);
    RRef<RParticleEmitterNode> looping = emitter();
    RRef<RParticleEmitterNode> once = emitter();
    once->loop = false;
    once->setEndTime(3.0f);
    once->lifeTime.reset(2.0f);
    // The reference count lives in the object, so a second RRef made from the raw pointer shares
    // ownership with the first. This is how the tests pass a derived node as an RNode.
    scene->addChild(RRef<RNode>(looping.get()));
    scene->addChild(RRef<RNode>(once.get()));
    const RSceneNode::NamedNode nodes[] = {{RRef<RNode>(looping.get()), u"loop"},
                                           {RRef<RNode>(once.get()), u"once"}};
    ASSERT_TRUE(scene->buildNodeIndex(nodes));
    // The result is the number of emitters that were restarted, and both are in the node list.
    EXPECT_EQ(scene->restart(), 2u);
    EXPECT_TRUE(looping->emitting);
    for (int i = 0; i < 20; ++i) {
        updateTree(*scene);
        EXPECT_FALSE(scene->isFinished()) << i; // the looping emitter keeps it running
    }
    scene->setPaused(true);
    EXPECT_TRUE(looping->paused && once->paused);
    // Taken after the pause began, so an update that still moved the emitter's clock would show as
    // a difference.
    const float elapsed = looping->elapsed;
    updateTree(*scene);
    EXPECT_EQ(looping->elapsed, elapsed);
    scene->setPaused(false);

    EXPECT_EQ(scene->setEffectNodesColor(0.5f, 2.0f, 0.25f, 1.0f), 2u);
    EXPECT_EQ(looping->color().x, 0.5f);
    // The green value was given as 2.0 and comes back as 1.0, so it is limited on the way to the
    // node.
    EXPECT_EQ(once->color().y, 1.0f);
    scene->setEffectNodesUserWord();
    EXPECT_EQ(once->userWord(), 4u);
    scene->setFlagBit7(false);
    // Called with false, the scene gives the bit to its listed emitters while its own flags stay
    // without it.
    EXPECT_TRUE(looping->hasFlags(RNode::FLAG_BIT7));
    EXPECT_FALSE(scene->hasFlags(RNode::FLAG_BIT7));
    scene->setNodesToDrawLayer5();
    EXPECT_EQ(once->drawLayer(), 5);

    scene->stop();
    EXPECT_FALSE(looping->emitting);
    // The live particles still finish their lives first.
    EXPECT_GT(looping->liveCount(), 0u);
    // The scene counts as finished although particles are still live, so isFinished does not wait
    // for liveCount to reach 0. Whoever removes a stopped scene on this answer also removes what
    // is still on screen.
    EXPECT_TRUE(scene->isFinished());
}

TEST_F(SceneNodes, ACloneListsTheClonedNodesAndSharesTheNames) {
    Animated a = animatedScene(30.0f, 60);
    RRef<RNode> child(new RNode);
    a.node->addChild(child);
    RRef<RNode> hidden(new RNode);
    hidden->setExcluded(true);
    a.scene->addChild(hidden);
    const RSceneNode::NamedNode nodes[] = {
        {a.node, u"top"}, {child, u"child"}, {hidden, u"hidden"}};
    ASSERT_TRUE(a.scene->buildNodeIndex(nodes));
    a.scene->frameStep = 3.0f;
    // Gives the original a time and a speed that differ from 0, so the zeros found in the copy
    // below show that playback state is not carried over.
    a.scene->setTime(40.0f, 1.0f);

    RRef<RSceneNode> copy = asSceneNode(a.scene->cloneTree(nullptr));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->nodeList().size(), 3u);
    // The copy's list keeps the original's order, so the same position names the matching clone.
    // The entries are weak, and the one of the excluded node stays in its place but is empty.
    RRef<RNode> top = copy->nodeList()[0].lock();
    RRef<RNode> copiedChild = copy->nodeList()[1].lock();
    ASSERT_TRUE(top && copiedChild);
    EXPECT_NE(top.get(), a.node.get());
    EXPECT_EQ(top->parentNode(), copy.get());
    EXPECT_EQ(copiedChild->parentNode(), top.get());
    EXPECT_FALSE(copy->nodeList()[2].lock()); // excluded nodes are not cloned
    EXPECT_EQ(copy->namesBlock().get(), a.scene->namesBlock().get());
    // The shared names are looked up against the copy's own node list, so the same name gives the
    // clone here and the original node in the source scene.
    EXPECT_EQ(copy->findNode(u"child").get(), copiedChild.get());
    EXPECT_FALSE(copy->findNode(u"hidden"));
    EXPECT_FALSE(copy->animation());
    EXPECT_EQ(copy->time, 0.0f);
    EXPECT_EQ(copy->speed, 0.0f);
    EXPECT_FALSE(copy->loop);
    EXPECT_EQ(copy->endTime, RSceneNode::DEFAULT_END_TIME);
    // Of the playback fields checked here, frameStep is the one that the clone takes from the
    // original.
    EXPECT_EQ(copy->frameStep, 3.0f);
    // An empty scene clones too.
    RRef<RSceneNode> empty(new RSceneNode);
    EXPECT_TRUE(empty->cloneTree(nullptr));
}

TEST_F(SceneNodes, TheSkeletonBindingMovesASkinnedMesh) {
    RRef<RSceneNode> scene(new RSceneNode);
    RRef<RNode> bone(new RNode);
    scene->addChild(bone);
    RRef<RMesh> mesh = makeSkinMesh(1, SKIN_FORMAT, 4, Vec3{1, 2, 3});
    ASSERT_TRUE(mesh);
    // The whole weight of vertex 0 is on the first bone, so the vertex must follow that bone
    // exactly.
    const float weights[4] = {1, 0, 0, 0};
    mesh->vertexBuffer()->storage().setBoneWeightsAt(weights, 0);
    ASSERT_TRUE(mesh->createAlternateBuffers());
    RRef<RMeshNode> skinned(new RMeshNode);
    skinned->setMesh(mesh);
    scene->addChild(RRef<RNode>(skinned.get()));

    RRef<RSceneSkeletonBinding> binding(new RSceneSkeletonBinding);
    Matrix44 inverseBind; // the bone's bind pose is the identity
    // The two lists run in parallel: entry i of the second is the inverse bind matrix of bone i.
    binding->setBones({RWeakRef<RNode>(bone)}, {inverseBind});
    binding->setRoot(RRef<RNode>(scene.get()));
    scene->setSkeletonBinding(binding);
    // The scene and the mesh node hold the same binding. The scene's update fills the bone
    // matrices and the mesh node reads them when it advances, so update has to come first.
    skinned->setSkeletonBinding(RRef<RSkeletonBinding>(binding.get()));

    bone->setPosition(Vec3{10, 0, 0});
    scene->setPosition(Vec3{0, 100, 0}); // the root's own placement does not count
    scene->update();
    ASSERT_EQ(binding->boneCount(), 1u);
    EXPECT_NEAR(binding->boneMatrices()[0].at(0, 3), 10.0f, 1e-5f);
    // The scene stands at y = 100. A matrix that took in the root's placement would show 100 here
    // and move the vertex to y = 102.
    EXPECT_NEAR(binding->boneMatrices()[0].at(1, 3), 0.0f, 1e-5f);
    EXPECT_TRUE(scene->hasFlags(RNode::FLAG_TRANSFORM_DIRTY));
    skinned->advance(0.016f);
    const VertexStorage& s = mesh->currentVertexBuffer()->storage();
    const float* p = reinterpret_cast<const float*>(s.attribute(USAGE_POSITION));
    // The vertex starts at (1, 2, 3) and the bone moves it by 10 along x, which gives (11, 2, 3).
    EXPECT_NEAR(p[0], 11.0f, 1e-5f);
    EXPECT_NEAR(p[1], 2.0f, 1e-5f);
    EXPECT_NEAR(p[2], 3.0f, 1e-5f);
}

} // namespace
