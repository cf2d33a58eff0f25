// The layer state as the screens receive it: a picture layer's sprite read back through the
// screen probe after the application's late update, with the priority field, draw order, depth
// clamp, world values, colours and blend mode computed from the mapping's formulas, and the
// render groups landing on their screens.
#include <gtest/gtest.h>

#include <string>

#include "game/ui/composite_layer.h"
#include "game/ui/layer_mapping.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tests/ui/logging_layers.h"

namespace {

class LayerMapping : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        picture = ui().makeTexture(32, 16);
    }
    void TearDown() override {
        picture.reset();
        LayerLog::take();
        UiTest::TearDown();
    }

    R2dScreen& mainScreen() { return *ui().screen(FrameDrawPasses::MAIN_SCREEN); }
    // The late update runs the screens' updates; the probe reads what they would draw.
    ScreenProbe afterFrame(int screen = FrameDrawPasses::MAIN_SCREEN) {
        app().lateUpdate(1.0f);
        return ScreenProbe(*ui().screen(screen));
    }

    // The object as the screen would draw it after a late update; a copy, so that it outlives
    // the probe. An object the screen does not list fails the test.
    ProbedObject probedAfterFrame(const R2dRenderObject* object,
                                  int screen = FrameDrawPasses::MAIN_SCREEN) {
        const ScreenProbe probe = afterFrame(screen);
        if (const ProbedObject* p = probe.find(object))
            return *p;
        ADD_FAILURE() << "the object is not on the screen";
        return {};
    }

    RRef<RTexture> picture;
};

TEST_F(LayerMapping, PrioritiesStoreTheirFieldAndTheLowerOneDrawsInFront) {
    struct Case {
        std::int32_t priority;
        int field;
    };
    const Case cases[] = {{0, 511}, {600, 0}, {-5, 511}, {420, 91}, {511, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        RRef<LoggingLayer> layer = makeLayer("L", 0, c.priority, picture);
        EXPECT_EQ(probedAfterFrame(layer->sprite()).priorityField, c.field);
        // A change reaches the field through the setter too.
        layer->setPriority(0);
        EXPECT_EQ(probedAfterFrame(layer->sprite()).priorityField, 511);
    }

    // Equal depth mode, draw layer and depth: 425 draws first, so 420 lies over it.
    const RRef<RTexture> other = ui().makeTexture(8, 8);
    RRef<LoggingLayer> front = makeLayer("front", 0, 420, picture);
    RRef<LoggingLayer> back = makeLayer("back", 0, 425, other);
    const ScreenProbe probe = afterFrame();
    const std::vector<ProbedObject> drawn = probe.drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].texture, other.get());
    EXPECT_EQ(drawn[1].texture, picture.get());
    EXPECT_LT(probe.drawIndexOf(back->sprite()), probe.drawIndexOf(front->sprite()));
    // A higher draw layer puts the back one in front whatever the priority.
    back->setDrawLayer(8);
    const ScreenProbe layered = afterFrame();
    EXPECT_LT(layered.drawIndexOf(front->sprite()), layered.drawIndexOf(back->sprite()));
}

TEST_F(LayerMapping, TheSpriteTakesTheWorldValuesAndTheLook) {
    RRef<LCompositeLayer> group(new LCompositeLayer(0, 0));
    group->setPosition(100.0f, 40.0f, 10.0f);
    group->setScale(2.0f, 2.0f);
    group->setRotation(0.25f);
    RRef<LoggingLayer> layer = makeLayer("L", 0, 30, picture, 77);
    ASSERT_TRUE(group->addChild(layer));
    // The sprite receives world values only when the layer's own setters run; a scale moves
    // the scaled offset only at the next position or offset change.
    layer->setScale(1.5f, 0.5f);
    layer->setPosition(12.0f, 8.0f, 20.0f);
    layer->setOffset(4.0f, 2.0f);
    layer->setRotation(0.5f);
    layer->setColor(0.5f, 1.5f, 1.0f, 0.25f);
    layer->setColor2(3.0f, -1.0f, 1.0f, 0.75f);
    layer->setDrawMode(66);
    layer->setDepthMode(7);
    layer->setDrawLayer(-2);

    const ScreenProbe probe = afterFrame();
    const ProbedObject* p = probe.byTag(77);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texture, picture.get());
    EXPECT_EQ(p->textureWidth, 32);
    EXPECT_EQ(p->textureHeight, 16);
    EXPECT_FLOAT_EQ(p->x, 12.0f + 4.0f * 1.5f + 100.0f);
    EXPECT_FLOAT_EQ(p->y, 8.0f + 2.0f * 0.5f + 40.0f);
    EXPECT_FLOAT_EQ(p->depth, 30.0f);
    EXPECT_FLOAT_EQ(p->scaleX, 3.0f);
    EXPECT_FLOAT_EQ(p->scaleY, 1.0f);
    EXPECT_FLOAT_EQ(p->rotation, 0.75f);
    // The colour splits into multiply (0..1) and brighten (1..2); the second colour then
    // replaces the brighten colour as it stands.
    EXPECT_EQ(p->multiply, (std::array<float, 4>{0.5f, 1.0f, 1.0f, 0.25f}));
    EXPECT_EQ(p->brighten, (std::array<float, 4>{3.0f, -1.0f, 1.0f, 0.75f}));
    EXPECT_EQ(p->blendMode, 66 & 63);
    EXPECT_EQ(p->depthMode, 3);
    EXPECT_EQ(p->drawLayer, 0);
    EXPECT_FALSE(p->centred);
    EXPECT_FALSE(p->screenFixed);
    EXPECT_TRUE(p->visible);
    EXPECT_TRUE(p->willDraw);

    // A colour set after the second colour writes the brighten colour again.
    layer->setColor(1.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(probedAfterFrame(layer->sprite()).brighten,
              (std::array<float, 4>{1.5f, 1.0f, 1.0f, 1.0f}));

    // The group moving does not move the sprite until the layer is re-applied.
    group->setPosition(0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(probedAfterFrame(layer->sprite()).x, 118.0f);
    layer->reapplyPosition();
    EXPECT_FLOAT_EQ(probedAfterFrame(layer->sprite()).x, 18.0f);

    // Once the group is gone the layer's own values are the world values.
    group.reset();
    layer->reapplyPosition();
    layer->reapplyScale();
    layer->reapplyRotation();
    const ScreenProbe alone = afterFrame();
    EXPECT_FLOAT_EQ(alone.byTag(77)->x, 18.0f);
    EXPECT_FLOAT_EQ(alone.byTag(77)->depth, 20.0f);
    EXPECT_FLOAT_EQ(alone.byTag(77)->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(alone.byTag(77)->rotation, 0.5f);

    // Hidden: the screen keeps the object listed but does not draw it.
    layer->setVisible(false);
    const ScreenProbe hidden = afterFrame();
    ASSERT_NE(hidden.byTag(77), nullptr);
    EXPECT_FALSE(hidden.byTag(77)->visible);
    EXPECT_TRUE(hidden.drawn().empty());
}

TEST_F(LayerMapping, DepthsAreClampedToTheScreensRange) {
    struct Case {
        float z;
        float depth;
    };
    const Case cases[] = {{-100.0f, -48.0f}, {300.0f, 208.0f}, {-48.0f, -48.0f}, {50.5f, 50.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        RRef<LoggingLayer> layer = makeLayer("L", 0, 0, picture);
        layer->setDepth(c.z);
        EXPECT_FLOAT_EQ(probedAfterFrame(layer->sprite()).depth, c.depth);
        EXPECT_FLOAT_EQ(layer->z(), c.z);
    }
}

TEST_F(LayerMapping, RenderGroupsLandOnTheirScreens) {
    struct Case {
        std::uint16_t group;
        int screen;
        const char16_t* name;
    };
    const Case cases[] = {
        {0, FrameDrawPasses::MAIN_SCREEN, u"uiWorld0"},
        {1, FrameDrawPasses::BACKGROUND_SCREEN, u"uiWorld0_bg"},
        {2, FrameDrawPasses::FOREGROUND_SCREEN, u"uiWorld0_fg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(FrameDrawPasses::screenIndexOfRenderGroup(c.group), c.screen);
        EXPECT_EQ(FrameDrawPasses::renderGroupOfScreenIndex(c.screen), c.group);
        RRef<LoggingLayer> layer = makeLayer("L", c.group, 0, picture);
        ASSERT_NE(layer->sprite()->screen(), nullptr);
        EXPECT_EQ(layer->sprite()->screen()->name(), c.name);
        EXPECT_EQ(screenOfRenderGroup(c.group), layer->sprite()->screen());
        for (int screen = 0; screen < FrameDrawPasses::SCREEN_COUNT; ++screen) {
            app().lateUpdate(1.0f);
            const bool listed = ScreenProbe(*ui().screen(screen)).find(layer->sprite()) != nullptr;
            EXPECT_EQ(listed, screen == c.screen) << "screen index " << screen;
        }
    }
    EXPECT_EQ(FrameDrawPasses::screenIndexOfRenderGroup(3), -1);
}

class LayerMappingWithoutTheBackground : public LayerMapping {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.missingScreens = {FrameDrawPasses::BACKGROUND_SCREEN};
        return o;
    }
};

TEST_F(LayerMappingWithoutTheBackground, ARenderGroupWithoutAScreenDrawsNowhereAndStillWorks) {
    for (const std::uint16_t group : {std::uint16_t{1}, std::uint16_t{9}}) {
        SCOPED_TRACE(group);
        RRef<LoggingLayer> layer = makeLayer("L", group, 5, picture);
        EXPECT_EQ(layer->sprite()->screen(), nullptr);
        layer->setPosition(3.0f, 4.0f);
        layer->setPriority(7);
        LayerLog::take();
        TickDriver ticks(app());
        ticks.run({}, 2);
        EXPECT_EQ(LayerLog::take(), (std::vector<std::string>{"L.update", "L.advance(1)",
                                                              "L.update", "L.advance(1)"}));
        EXPECT_FLOAT_EQ(layer->sprite()->positionX(), 3.0f);
        for (const int screen : {FrameDrawPasses::MAIN_SCREEN, FrameDrawPasses::FOREGROUND_SCREEN})
            EXPECT_EQ(ScreenProbe(*ui().screen(screen)).find(layer->sprite()), nullptr);
    }
}

} // namespace
