// The after-image trails and the aura rim of display objects made by the object manager, on
// real nodes without a graphics adapter, over writer-made animation data with six cell slots:
// the sampling rate at each animation speed, switching the trails off and on, the colour
// trail's growth and fade from a seeded first generator, the images' draw order and look, the
// rim's nodes, and an exhausted node pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/display.h"
#include "game/battle/object_table.h"
#include "tests/battle/rani_test_data.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/recorded_graphics.h"

namespace display_trail_tests {

using namespace rani_test_data;

// The test character with one more anime: a looping run of ten different one-layer cells, so
// that every step shows a new picture.
constexpr std::uint16_t RUN_ANIME = 4;
constexpr int RUN_CELLS = 10;
constexpr int SLOTS = 6; // a fighter's slot count: six images
constexpr float PIXEL_SCALE = 0.01f;

RaniDesc trailCharacter() {
    RaniDesc d = raniTestCharacter();
    RaniAnimeDesc run;
    run.loop = true;
    for (int i = 0; i < RUN_CELLS; ++i) {
        d.cells.push_back(RaniCellDesc{0, 0, 0, 0, {0}});
        run.layer0.push_back(static_cast<std::uint16_t>(d.cells.size() - 1));
    }
    d.animes.push_back(run);
    return d;
}

RRef<RNode> trailTestRoot;

RRef<RNode> trailTestSceneRoot() {
    return trailTestRoot;
}

int trailChildCount(const RNode& node) {
    int count = 0;
    for (const RNode* child = node.firstChildNode(); child; child = child->nextSiblingNode())
        ++count;
    return count;
}

class DisplayTrailTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        m_recorder.emplace();
        m_graphics.emplace(RecordedGraphics::Shaders::BUILD);
        m_savedAccess = battleAppAccess();
        BattleAppAccess access = m_savedAccess;
        access.battleSceneRoot = &trailTestSceneRoot;
        setBattleAppAccess(access);
        trailTestRoot = RRef<RNode>(new RNode);
        file = std::make_unique<RaniMemoryFile>(trailCharacter());
        ASSERT_TRUE(file->accepted);
    }
    void TearDown() override {
        objects().destroyAll();
        file.reset();
        trailTestRoot.reset();
        setBattleAppAccess(m_savedAccess);
        m_graphics.reset();
        m_recorder.reset();
        BattleTest::TearDown();
    }

    // A display made by the object manager (so with its main node under the scene root),
    // bound to the test character and playing the run.
    LDisplay& makeDisplay(int slotCount = SLOTS) {
        const std::uint32_t handle = objects().create(OBJTYPE_DISPLAY, "trail", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        LDisplay* display = LObject::asDisplay(objectFromHandle(handle));
        if (!display) {
            ADD_FAILURE() << "no display was made";
            std::abort();
        }
        display->frameDataPlayer.bind(file->loader, nullptr, slotCount);
        display->frameDataPlayer.animeId = RUN_ANIME;
        display->nodeScale = Vec3{1.0f, 1.0f, 1.0f};
        return *display;
    }
    // One logic step and, when drawn, one frame. Before it the display's x becomes the step's
    // number, which marks the snapshots the step takes, and the run shows its next cell.
    void step(LDisplay& d, bool drawn = true) {
        ++steps;
        d.nodePosition.x = static_cast<float>(steps);
        d.frameDataPlayer.shownFrame = static_cast<std::uint16_t>(steps % RUN_CELLS);
        objects().update();
        objects().postUpdate();
        if (drawn)
            objects().render();
    }
    // Per image of the trail: the step whose snapshot it shows, or -1 while it is hidden.
    static std::vector<int> shownSteps(const LDisplayAfterImage& trail) {
        std::vector<int> out;
        for (int i = 0; i < SLOTS; ++i) {
            const RMeshNode* node = trail.imageNodes[i].get();
            out.push_back(node && node->isVisible() ? static_cast<int>(node->position().x) : -1);
        }
        return out;
    }
    static std::vector<int> layerHistory(const LDisplay& d) {
        const auto& history = d.frameDataPlayer.slotLayers[0].slotHistory;
        return std::vector<int>(history, history + SLOTS);
    }

    std::unique_ptr<RaniMemoryFile> file;
    int steps = 0;

private:
    std::optional<GlRecorder> m_recorder;
    std::optional<RecordedGraphics> m_graphics;
    BattleAppAccess m_savedAccess;
};

TEST_F(DisplayTrailTest, TrailOneSamplesAndPushesTheHistoryOncePerTwoFramesOfAnimation) {
    struct Case {
        const char* name;
        float speed;
        int passes[8]; // sampling passes expected in each step
    };
    const Case cases[] = {
        {"0.5: every fourth step", 0.5f, {0, 0, 0, 1, 0, 0, 0, 1}},
        {"1.0: every second step", 1.0f, {0, 1, 0, 1, 0, 1, 0, 1}},
        {"2.0: every step", 2.0f, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"4.0: twice in each step", 4.0f, {2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LDisplay& d = makeDisplay();
        d.animationSpeed = c.speed;
        d.trail1On = 1;
        objects().render(); // binds the trail, which would otherwise forget the first step's
        std::vector<int> history(SLOTS, FrameDataPlayer::NO_SLOT);
        for (int s = 0; s < 8; ++s) {
            // Each pass pushes the slot the last frame showed.
            const int current = d.frameDataPlayer.slotLayers[0].currentSlot;
            for (int p = 0; p < c.passes[s]; ++p) {
                history.insert(history.begin(), current);
                history.pop_back();
            }
            step(d);
            int taken = 0;
            for (int i = 0; i < d.trail1.snapshotCount; ++i)
                taken += d.trail1.snapshots[i].nodePosition.x == static_cast<float>(steps);
            EXPECT_EQ(taken, c.passes[s]) << "step " << s;
            EXPECT_EQ(layerHistory(d), history) << "step " << s;
        }
        objects().destroyAll();
    }
}

TEST_F(DisplayTrailTest, TrailOneSwitchedOffFadesFromTheNewestImageAndStartsEmptyWhenOnAgain) {
    struct Case {
        const char* name;
        int passesOff; // sampling passes with the trail off before it is switched on again
    };
    const Case cases[] = {{"after it faded out", SLOTS}, {"while it fades", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LDisplay& d = makeDisplay();
        d.trail1On = 1;
        for (int s = 0; s < 2 * SLOTS; ++s)
            step(d);
        const int lastOn = steps; // the step of the last pass with the trail on
        // At speed 1.0 a pass every second step: image i shows the pass i passes ago.
        EXPECT_EQ(shownSteps(d.trail1), (std::vector<int>{lastOn, lastOn - 2, lastOn - 4,
                                                          lastOn - 6, lastOn - 8, lastOn - 10}));

        d.trail1On = 0;
        for (int q = 1; q <= c.passesOff; ++q) {
            step(d);
            step(d);
            // The images still shown carry the snapshots taken while the trail was on.
            std::vector<int> expected;
            for (int i = 0; i < SLOTS; ++i)
                expected.push_back(i < q ? -1 : lastOn + 2 * q - 2 * i);
            EXPECT_EQ(shownSteps(d.trail1), expected) << "pass " << q << " off";
            EXPECT_EQ(d.trail1.shownCount, SLOTS - q);
        }
        if (c.passesOff == SLOTS) {
            for (const RRef<RMeshNode>& image : d.trail1.imageNodes)
                EXPECT_FALSE(image) << "a trail off and showing nothing is emptied";
            EXPECT_EQ(trailChildCount(*trailTestRoot), 1) << "only the main node is left";
        }

        d.trail1On = 1;
        step(d); // no pass in this step: only the render's emptying and binding
        EXPECT_EQ(shownSteps(d.trail1), std::vector<int>(SLOTS, -1));
        EXPECT_EQ(d.trail1.shownCount, SLOTS);
        step(d);
        EXPECT_EQ(shownSteps(d.trail1), (std::vector<int>{steps, -1, -1, -1, -1, -1}));
        objects().destroyAll();
    }
}

TEST_F(DisplayTrailTest, TrailTwoSwitchedOffLosesOneImagePerStep) {
    LDisplay& d = makeDisplay();
    d.trail2On = 1;
    // Long enough for the slot history to hold a picture for every image.
    for (int s = 0; s < 2 * SLOTS; ++s)
        step(d);
    EXPECT_EQ(shownSteps(d.trail2),
              (std::vector<int>{steps, steps - 1, steps - 2, steps - 3, steps - 4, steps - 5}));
    const int lastOn = steps;
    d.trail2On = 0;
    for (int k = 1; k <= SLOTS; ++k) {
        step(d);
        std::vector<int> expected;
        for (int i = 0; i < SLOTS; ++i)
            expected.push_back(i < k ? -1 : lastOn + k - i);
        EXPECT_EQ(shownSteps(d.trail2), expected) << "step " << k << " off";
    }
    step(d);
    EXPECT_FALSE(d.trail2.imageNodes[0]) << "emptied once nothing is shown";
}

TEST_F(DisplayTrailTest, TheColourTrailsImagesGrowAndFadeByAgeFromTheFirstGenerator) {
    const GeneratorState seed{11, 22, 33, 44};
    SeededGenerators generators(seed, GeneratorState{});
    RRandomXor32 mirror(seed.w, seed.x, seed.y, seed.z);
    LDisplay& d = makeDisplay();
    d.nodePosition.y = 1.5f;
    d.nodeScale = Vec3{2.0f, 3.0f, 1.0f};
    d.mainNode->setColor(1.0f, 1.0f, 1.0f, 0.5f);
    const float colour[4] = {1.0f, 0.25f, 0.5f, 0.8f};
    constexpr int STEPS = 8;
    float factor[STEPS] = {};
    float size[STEPS] = {};
    int slot[STEPS] = {};
    for (int s = 0; s < STEPS; ++s) {
        // A fighter starts its colour trail in every step.
        d.startColorTrail(colour);
        slot[s] = d.frameDataPlayer.slotLayers[0].currentSlot;
        // Per step: the sampling factor's draw, then the size's.
        factor[s] = mirror.nextFloatClosed() * 0.5f + 0.5f;
        size[s] = 9.0f * PIXEL_SCALE * (mirror.nextFloatClosed() * 0.75f + 1.0f);
        step(d);
    }
    EXPECT_EQ(generators.firstDrawsSinceMark(), 2 * STEPS);

    for (int i = 0; i < SLOTS; ++i) {
        SCOPED_TRACE(i);
        const int taken = STEPS - 1 - i; // image i shows the snapshot of i steps ago
        const RMeshNode* image = d.trail2.imageNodes[i].get();
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isVisible());
        const float s = size[taken] * static_cast<float>(i);
        EXPECT_FLOAT_EQ(image->position().x, static_cast<float>(taken + 1));
        EXPECT_FLOAT_EQ(image->position().y, 1.5f - s / 2.0f);
        EXPECT_FLOAT_EQ(image->scale().x, 2.0f * (s + 1.0f));
        EXPECT_FLOAT_EQ(image->scale().y, 3.0f * (s + 1.0f));
        const Vec4 c = image->color();
        EXPECT_FLOAT_EQ(c.x, 1.0f);
        EXPECT_FLOAT_EQ(c.y, 0.25f);
        EXPECT_FLOAT_EQ(c.z, 0.5f);
        EXPECT_FLOAT_EQ(c.w, static_cast<float>(SLOTS - i) * 0.8f / SLOTS * 0.5f * factor[taken]);
        // A growing trail shows the picture of the slot its snapshot recorded.
        EXPECT_EQ(image->texture(), d.frameDataPlayer.slotLayers[0].slotTexture[slot[taken]]);
        EXPECT_EQ(image->sortBias(), 1) << "the colour trail's sort offset";
    }
}

TEST_F(DisplayTrailTest, AGrowingTrailDrawsTheSameNumbersWhetherOrNotFramesAreDrawn) {
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "never drawn");
        SeededGenerators generators(GeneratorState{5, 6, 7, 8}, GeneratorState{});
        LDisplay& d = makeDisplay();
        for (int s = 0; s < 5; ++s) {
            d.startColorTrail(colour);
            step(d, drawn);
        }
        EXPECT_EQ(generators.firstDrawsSinceMark(), 10);
        objects().destroyAll();
    }
}

TEST_F(DisplayTrailTest, ImagesDrawBehindTheOwnerInTheOrderOfTheirAgeWithItsLook) {
    LDisplay& d = makeDisplay();
    ASSERT_TRUE(d.createEffectLayer());
    RMeshNode& owner = *d.mainNode;
    owner.setSortBias(-4);
    owner.setBillboardY(true);
    owner.setFlagBit7(true);
    owner.setDepthMode(1);
    owner.setBlendPreset(3, RNode::NO_REFERENCE_PRESET);
    owner.setColor(1.0f, 1.0f, 1.0f, 0.5f);
    d.trail1On = 1;
    for (int s = 0; s < 2 * SLOTS; ++s) {
        step(d);
        // The move writes the trail's colour in every step.
        const float colour[4] = {0.2f, 0.4f, 0.6f, 0.8f};
        std::copy(colour, colour + 4, d.trail1.colour);
    }
    step(d); // no pass: the last images written with the colour

    for (int i = 0; i < SLOTS; ++i) {
        SCOPED_TRACE(i);
        const RMeshNode* image = d.trail1.imageNodes[i].get();
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isVisible());
        EXPECT_EQ(image->parentNode(), trailTestRoot.get());
        EXPECT_EQ(image->drawLayer(), owner.drawLayer() - 1);
        EXPECT_EQ(image->sortBias(), -4);
        EXPECT_EQ(image->sortBias2(), -4 - i - 1);
        EXPECT_LT(image->sortKey(), owner.sortKey()) << "drawn before the owner";
        if (i > 0) {
            EXPECT_LT(image->sortKey(), d.trail1.imageNodes[i - 1]->sortKey())
                << "drawn before the younger image";
        }
        EXPECT_EQ(image->flags() & (RNode::FLAG_BILLBOARD_ANY | RNode::FLAG_BIT7),
                  RNode::FLAG_BILLBOARD_Y | RNode::FLAG_BIT7);
        EXPECT_EQ(image->depthMode(), 1);
        EXPECT_EQ(image->blendPreset(), 3);
        EXPECT_EQ(image->userWord(), 4u);
        const Vec4 c = image->color();
        EXPECT_FLOAT_EQ(c.x, 0.2f);
        EXPECT_FLOAT_EQ(c.y, 0.4f);
        EXPECT_FLOAT_EQ(c.z, 0.6f);
        EXPECT_FLOAT_EQ(c.w, static_cast<float>(SLOTS - i) * 0.8f / SLOTS * 0.5f);
        // Without growth an image shows its history entry's picture.
        EXPECT_EQ(image->texture(), d.frameDataPlayer.historyTexture(0, i));
        EXPECT_EQ(image->mesh(), d.frameDataPlayer.historyMesh(0, i));
        const RRef<RMaterial>& material = image->material();
        ASSERT_TRUE(material);
        EXPECT_EQ(material->shaderSlot, 9);
        EXPECT_EQ(material->kind, 9);
        EXPECT_FLOAT_EQ(material->rimPower, 6.0f);
        EXPECT_FLOAT_EQ(material->words[0], 3.0f * (i + 1) / (1280.0f * SLOTS));
        EXPECT_FLOAT_EQ(material->words[1], 3.0f * (i + 1) / (720.0f * SLOTS));
        EXPECT_FLOAT_EQ(material->words[2], 1.0f);

        // Its twin beside the effect layer shows layer 1 with the same material and place.
        const RMeshNode* twin = d.trail1.effectLayerImageNodes[i].get();
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->parentNode(), d.effectLayerNode->parentNode());
        EXPECT_TRUE(twin->isVisible());
        EXPECT_EQ(twin->texture(), d.frameDataPlayer.historyTexture(1, i));
        EXPECT_EQ(twin->material(), material);
        EXPECT_FLOAT_EQ(twin->position().x, image->position().x);
        EXPECT_EQ(twin->blendPreset(), 1) << "the effect layer has no preset of its own";
    }
    EXPECT_FALSE(d.trail2.imageNodes[0]) << "trail 2 stays unbound while it is off";
}

TEST_F(DisplayTrailTest, EachImageKeepsTheFacingOfItsSnapshot) {
    LDisplay& d = makeDisplay();
    d.nodeScale = Vec3{2.0f, 3.0f, 1.0f};
    d.trail1On = 1;
    // The player's mirror flags follow the display parameters at each decode.
    const bool facings[][2] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& facing : facings) {
        d.displayParams.setMirrorX(facing[0]);
        d.displayParams.setMirrorY(facing[1]);
        d.frameDataPlayer.mirrorX = facing[0];
        d.frameDataPlayer.mirrorY = facing[1];
        step(d);
        step(d);
    }
    ASSERT_TRUE(d.mainNode);
    EXPECT_FLOAT_EQ(d.mainNode->scale().x, 2.0f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool* facing = facings[3 - i]; // image i: the pass i passes ago
        const RMeshNode* image = d.trail1.imageNodes[i].get();
        ASSERT_TRUE(image);
        EXPECT_FLOAT_EQ(image->scale().x, facing[0] ? -2.0f : 2.0f);
        EXPECT_FLOAT_EQ(image->scale().y, facing[1] ? -3.0f : 3.0f);
    }
}

TEST_F(DisplayTrailTest, TheRimSitsTwoPixelsAroundTheSpriteAndHidesWhileItsAlphaIsZero) {
    LDisplay& d = makeDisplay();
    RMeshNode& owner = *d.mainNode;
    owner.setSortBias(-4);
    ASSERT_TRUE(d.auraRim.attach(d));
    const float directions[8][2] = {{0, 1}, {1, 0},  {0, -1},  {-1, 0},
                                    {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < LDisplayAuraRim::NODE_COUNT; ++i) {
        SCOPED_TRACE(i);
        const RMeshNode* node = d.auraRim.nodes[i].get();
        ASSERT_TRUE(node);
        EXPECT_EQ(node->parentNode(), &owner);
        EXPECT_FALSE(node->isVisible());
        EXPECT_FLOAT_EQ(node->position().x, 2.0f * PIXEL_SCALE * directions[i][0]);
        EXPECT_FLOAT_EQ(node->position().y, 2.0f * PIXEL_SCALE * directions[i][1]);
        EXPECT_FLOAT_EQ(node->position().z, 0.0f);
        EXPECT_EQ(node->depthMode(), 2);
        EXPECT_EQ(node->sortBias(), -5);
        EXPECT_EQ(node->sortBias2(), -4 - i);
        const Vec4 c = node->color();
        EXPECT_EQ(c.x + c.y + c.z + c.w, 0.0f);
        const RRef<RMaterial>& material = node->material();
        ASSERT_TRUE(material);
        EXPECT_EQ(material->shaderSlot, 9);
        EXPECT_FLOAT_EQ(material->rimPower, 6.0f);
        EXPECT_FLOAT_EQ(material->words[0], i % 2 == 0 ? 0.0f : 1.0f / 512.0f);
        EXPECT_FLOAT_EQ(material->words[1], i % 2 == 0 ? 1.0f / 288.0f : 0.0f);
        EXPECT_FLOAT_EQ(material->words[2], 1.0f);
    }

    auto shown = [&] {
        int count = 0;
        for (const RRef<RMeshNode>& node : d.auraRim.nodes)
            count += node && node->isVisible();
        return count;
    };
    step(d);
    EXPECT_EQ(shown(), 0) << "the default rim colour has alpha 0";

    d.auraRim.colour[3] = 0.6f;
    d.auraRim.blendPreset = 5;
    step(d);
    EXPECT_EQ(shown(), 8);
    for (const RRef<RMeshNode>& node : d.auraRim.nodes) {
        EXPECT_FLOAT_EQ(node->color().x, 0.25f);
        EXPECT_FLOAT_EQ(node->color().w, 0.6f);
        EXPECT_EQ(node->texture(), d.frameDataPlayer.currentTexture(0));
        EXPECT_EQ(node->mesh(), d.frameDataPlayer.currentMesh(0));
        EXPECT_EQ(node->drawLayer(), owner.drawLayer());
        EXPECT_EQ(node->blendPreset(), 5);
    }

    d.auraRim.colour[3] = 0.0f;
    step(d);
    EXPECT_EQ(shown(), 0);

    ASSERT_TRUE(d.auraRim.attach(d));
    EXPECT_EQ(trailChildCount(owner), 8) << "attaching again replaces the old nodes";
    releaseNodeTree(d.mainNode);
    EXPECT_FALSE(d.auraRim.attach(d)) << "no main node: no rim";
    EXPECT_EQ(d.auraRim.owner, nullptr);
}

TEST_F(DisplayTrailTest, AnExhaustedNodePoolLeavesTrailAndRimNodesNullAndTheDisplayRuns) {
    // Room for the main node and three more.
    ASSERT_TRUE(RMeshNode::pool().init("RMeshNode", RMemPool::MODE_FIXED, 0, sizeof(RMeshNode), 4));
    LDisplay& d = makeDisplay();
    ASSERT_TRUE(d.mainNode);
    d.trail1On = 1;
    d.trail2On = 1;
    for (int s = 0; s < 2 * SLOTS; ++s)
        step(d);
    EXPECT_TRUE(d.auraRim.attach(d)) << "a rim without nodes is still bound";
    d.auraRim.colour[3] = 1.0f;
    step(d);
    int images = 0;
    for (const RRef<RMeshNode>& image : d.trail1.imageNodes)
        images += image ? 1 : 0;
    EXPECT_EQ(images, 3);
    EXPECT_TRUE(d.trail1.imageNodes[0] && d.trail1.imageNodes[0]->isVisible());
    EXPECT_FALSE(d.trail2.imageNodes[0]);
    d.kill();
    EXPECT_EQ(RMeshNode::pool().usedBlocks(), 0u);
}

} // namespace display_trail_tests
