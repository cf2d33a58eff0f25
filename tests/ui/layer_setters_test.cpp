// The layer base's state: its initial values, the setters that call their apply operation only
// for a changed value (NaN always counting as a change), the plain fields without one, and the
// world values through a group layer.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/ui/composite_layer.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tests/ui/logging_layers.h"

namespace {

// Checks the layer base through a LoggingLayer, whose apply overrides write an event into the
// static LayerLog. A test sets up a layer, empties the log with take(), acts, and compares the
// next take() with the events it expects, so a setter that applies nothing leaves an empty list.
// The last two tests put layers into LCompositeLayer groups and follow the parent link, the summed
// world values and the references that keep a child alive.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class LayerSetters : public UiTest {
protected:
    // The log is static and outlives a test, so it is emptied here: events left by an earlier test
    // would otherwise show up in the first take() of this one.
    void SetUp() override {
        UiTest::SetUp();
        LayerLog::take();
    }
    // Drops the events this test left unread before the base fixture is taken down.
    void TearDown() override {
        LayerLog::take();
        UiTest::TearDown();
    }
};

// Render group 2 and priority 33 come from the makeLayer call and differ from its defaults of 0,
// so the first two checks prove that the arguments arrive. The rest are the base's own starting
// values, which the cases of the next test build on.
TEST_F(LayerSetters, ANewLayerHasTheInitialValues) {
    RRef<LoggingLayer> layer = makeLayer("L", 2, 33);
    EXPECT_EQ(layer->renderGroup(), 2);
    EXPECT_EQ(layer->priority(), 33);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_FALSE(layer->depthSort());
    EXPECT_EQ(layer->depthMode(), 1);
    EXPECT_EQ(layer->drawLayer(), 7);
    EXPECT_EQ(layer->drawMode(), 1);
    EXPECT_EQ(layer->updateGroupMask(), 1u);
    EXPECT_FALSE(layer->isInteractive());
    EXPECT_FALSE(layer->hasCapture());
    for (const float v : {layer->x(), layer->y(), layer->z(), layer->offsetX(), layer->offsetY(),
                          layer->offsetZ(), layer->rotation()})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(layer->scaleX(), 1.0f);
    EXPECT_EQ(layer->scaleY(), 1.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layer->color()[i], 1.0f);
        EXPECT_EQ(layer->color2()[i], 1.0f);
    }
    EXPECT_FALSE(layer->reservedQuery());
    EXPECT_FALSE(layer->reservedPointerEvent(true, 0, 0));
    EXPECT_EQ(layer->parent().get(), nullptr);
    // Neither building the layer nor reading it may log an apply event. makeLayer gets no texture
    // here, so no sprite is set either.
    EXPECT_EQ(LayerLog::take(), std::vector<std::string>{});
}

// Each case runs on its own new layer at position (10, 20, -3) with priority 40 and otherwise
// initial values. A "stored" case sets exactly the value already there and expects no event.
TEST_F(LayerSetters, EachSetterAppliesOnlyAChangedValue) {
    struct Case {
        const char* name;
        // Takes the base class, so a case can reach only what LLayer itself makes public.
        std::function<void(LLayer&)> act;
        // The whole log expected after act, in order; an empty list means that no apply operation
        // ran.
        std::vector<std::string> applied;
    };
    // An event carries the full set of values, not only the changed one: setting x to 11 logs
    // position(11,20,-3), with the stored y and z filled in. In the same way setAlpha(0.25) goes
    // through the second colour and logs color2(1,1,1,0.25).
    const Case cases[] = {
        {"the stored position", [](LLayer& l) { l.setPosition(10.0f, 20.0f); }, {}},
        {"a new x alone", [](LLayer& l) { l.setPosition(11.0f, 20.0f); }, {"L.position(11,20,-3)"}},
        {"a new y alone", [](LLayer& l) { l.setPosition(10.0f, 21.0f); }, {"L.position(10,21,-3)"}},
        {"the stored depth", [](LLayer& l) { l.setPositionZ(-3.0f); }, {}},
        {"a new depth", [](LLayer& l) { l.setDepth(4.0f); }, {"L.position(10,20,4)"}},
        {"three values at once",
         [](LLayer& l) { l.setPosition(1.0f, 2.0f, 3.0f); },
         {"L.position(1,2,3)"}},
        {"the stored offset", [](LLayer& l) { l.setOffset(0.0f, 0.0f); }, {}},
        {"a new offset", [](LLayer& l) { l.setOffset(5.0f, 0.0f); }, {"L.offset(5,0,0)"}},
        {"a new offset depth", [](LLayer& l) { l.setOffsetZ(2.0f); }, {"L.offset(0,0,2)"}},
        {"the stored scale", [](LLayer& l) { l.setScale(1.0f, 1.0f); }, {}},
        {"a new scale y", [](LLayer& l) { l.setScale(1.0f, 2.0f); }, {"L.scale(1,2)"}},
        {"the stored uniform scale", [](LLayer& l) { l.setUniformScale(1.0f); }, {}},
        {"a uniform scale", [](LLayer& l) { l.setUniformScale(3.0f); }, {"L.scale(3,3)"}},
        {"the stored rotation", [](LLayer& l) { l.setRotation(0.0f); }, {}},
        {"a rotation", [](LLayer& l) { l.setRotation(0.5f); }, {"L.rotation(0.5)"}},
        {"the stored colour", [](LLayer& l) { l.setColor(1.0f, 1.0f, 1.0f, 1.0f); }, {}},
        {"a new colour alpha",
         [](LLayer& l) { l.setColor(1.0f, 1.0f, 1.0f, 0.5f); },
         {"L.color(1,1,1,0.5)"}},
        {"the stored second colour", [](LLayer& l) { l.setColor2(1.0f, 1.0f, 1.0f, 1.0f); }, {}},
        {"a second colour",
         [](LLayer& l) { l.setColor2(2.0f, 1.0f, 1.0f, 1.0f); },
         {"L.color2(2,1,1,1)"}},
        {"an alpha", [](LLayer& l) { l.setAlpha(0.25f); }, {"L.color2(1,1,1,0.25)"}},
        {"the stored priority", [](LLayer& l) { l.setPriority(40); }, {}},
        {"a priority", [](LLayer& l) { l.setPriority(41); }, {"L.priority(41)"}},
        {"the stored depth mode", [](LLayer& l) { l.setDepthMode(1); }, {}},
        {"a depth mode", [](LLayer& l) { l.setDepthMode(3); }, {"L.depthMode(3)"}},
        {"the stored draw layer", [](LLayer& l) { l.setDrawLayer(7); }, {}},
        {"a draw layer", [](LLayer& l) { l.setDrawLayer(9); }, {"L.drawLayer(9)"}},
        {"the stored draw mode", [](LLayer& l) { l.setDrawMode(1); }, {}},
        {"a draw mode", [](LLayer& l) { l.setDrawMode(2); }, {"L.drawMode(2)"}},
        {"shown again", [](LLayer& l) { l.setVisible(true); }, {}},
        {"hidden", [](LLayer& l) { l.setVisible(false); }, {"L.visible(0)"}},
        {"the plain fields",
         [](LLayer& l) {
             // The mask, the interactive and capture flags and the depth sort all get values other
             // than their initial ones, so the empty log shows that they have no apply operation,
             // not that nothing changed.
             l.setUpdateGroupMask(0x40000);
             l.setInteractive(true);
             l.setHitRect(1, 2, 3, 4, true);
             l.setCapture(true);
             l.setDepthSort(true);
         },
         {}},
        {"the re-apply operations",
         [](LLayer& l) {
             // These run the apply operation with the stored values although nothing changed,
             // which no setter would do for an equal number.
             l.reapplyPosition();
             l.reapplyRotation();
             l.reapplyScale();
         },
         {"L.position(10,20,-3)", "L.rotation(0)", "L.scale(1,1)"}},
        // NaN never equals anything, the stored NaN included: every such set applies.
        {"a NaN x, twice",
         [](LLayer& l) {
             l.setPosition(NaN, 20.0f);
             l.setPosition(NaN, 20.0f);
         },
         {"L.position(nan,20,-3)", "L.position(nan,20,-3)"}},
        {"a NaN depth, twice",
         [](LLayer& l) {
             l.setPositionZ(NaN);
             l.setPositionZ(NaN);
         },
         {"L.position(10,20,nan)", "L.position(10,20,nan)"}},
        {"a NaN rotation, twice",
         [](LLayer& l) {
             l.setRotation(NaN);
             l.setRotation(NaN);
         },
         {"L.rotation(nan)", "L.rotation(nan)"}},
        {"a NaN scale, twice",
         [](LLayer& l) {
             l.setUniformScale(NaN);
             l.setUniformScale(NaN);
         },
         {"L.scale(nan,nan)", "L.scale(nan,nan)"}},
        {"a NaN alpha, twice",
         [](LLayer& l) {
             // Only the fourth value of the second colour turns NaN; the other three are compared
             // and passed on as the stored 1.
             l.setAlpha(NaN);
             l.setAlpha(NaN);
         },
         {"L.color2(1,1,1,nan)", "L.color2(1,1,1,nan)"}},
        {"a NaN offset, then a number",
         [](LLayer& l) {
             // The second call sets the initial 0 again, but the stored x is NaN by then, so it
             // counts as a change and applies.
             l.setOffset(NaN, 0.0f);
             l.setOffset(0.0f, 0.0f);
         },
         {"L.offset(nan,0,0)", "L.offset(0,0,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layer per case keeps one case's values from turning the next case's "stored" value
        // into a change.
        RRef<LoggingLayer> layer = makeLayer("L", 0, 40);
        // The move away from the origin is a change itself and logs an event; the take() below
        // discards it so that only the case's own events are compared.
        layer->setPosition(10.0f, 20.0f, -3.0f);
        LayerLog::take();
        c.act(*layer);
        EXPECT_EQ(LayerLog::take(), c.applied);
        // Letting go of the layer logs "L.destroyed", which belongs to no case and is discarded
        // straight after.
        layer.reset();
        LayerLog::take();
    }
}

// The child is measured twice with the same table, first inside the group and then after the
// group's destruction.
TEST_F(LayerSetters, WorldValuesAddUpThroughTheGroupUntilItIsGone) {
    RRef<LCompositeLayer> group(new LCompositeLayer(0, 0));
    group->setPosition(100.0f, 50.0f, 10.0f);
    group->setOffset(8.0f, 4.0f, 1.0f);
    group->setScale(2.0f, 3.0f);
    group->setRotation(0.25f);
    RRef<LoggingLayer> child = makeLayer("child");
    child->setPosition(10.0f, 20.0f, 5.0f);
    child->setOffset(4.0f, 6.0f, 2.0f);
    child->setScale(0.5f, 0.25f);
    child->setRotation(0.5f);
    ASSERT_TRUE(group->addChild(child));
    EXPECT_EQ(child->parent().get(), group.get());

    struct Value {
        const char* name;
        // A pointer to the const getter, so that one loop can read six different values from the
        // child.
        float (LLayer::*of)() const;
        float own;
        float withGroup;
    };
    // For x, the child alone gives 10 + 4 * 0.5 = 12, and the group adds 100 + 8 * 2, which makes
    // 128. Scales multiply (0.5 * 2 = 1) while rotations add (0.5 + 0.25 = 0.75). The group's
    // rotation does not turn the child's position.
    const Value values[] = {
        // Offsets scale with the layer's own scale only; the group's scale does not move it.
        {"x", &LLayer::worldX, 10.0f + 4.0f * 0.5f, 12.0f + 100.0f + 8.0f * 2.0f},
        {"y", &LLayer::worldY, 20.0f + 6.0f * 0.25f, 21.5f + 50.0f + 4.0f * 3.0f},
        {"z", &LLayer::worldZ, 5.0f + 2.0f, 7.0f + 10.0f + 1.0f},
        {"scale x", &LLayer::worldScaleX, 0.5f, 0.5f * 2.0f},
        {"scale y", &LLayer::worldScaleY, 0.25f, 0.25f * 3.0f},
        {"rotation", &LLayer::worldRotation, 0.5f, 0.75f},
    };
    for (const Value& v : values)
        EXPECT_FLOAT_EQ((child.get()->*v.of)(), v.withGroup) << v.name;

    // A group's destruction does not keep the child, and the child no longer adds the group.
    group.reset();
    // The child must find its parent gone instead of keeping a pointer to the destroyed group.
    EXPECT_EQ(child->parent().get(), nullptr);
    for (const Value& v : values)
        EXPECT_FLOAT_EQ((child.get()->*v.of)(), v.own) << v.name;
}

// Builds outer > inner > child, then moves and detaches the child to see who holds it.
TEST_F(LayerSetters, AGroupHoldsItsChildrenAndLetsThemGo) {
    RRef<LCompositeLayer> outer(new LCompositeLayer(0, 0));
    RRef<LCompositeLayer> inner(new LCompositeLayer(0, 0));
    RRef<LoggingLayer> child = makeLayer("child");
    EXPECT_TRUE(outer->addChild(inner));
    EXPECT_TRUE(inner->addChild(child));
    // No cycles and no null.
    EXPECT_FALSE(inner->addChild(outer));
    // A group cannot be its own child, the shortest possible cycle.
    EXPECT_FALSE(inner->addChild(inner));
    EXPECT_FALSE(inner->addChild(nullptr));
    // The refused calls must leave the existing tree as it was.
    EXPECT_EQ(child->parent().get(), inner.get());

    // Moving the child to another group takes it off the first.
    EXPECT_TRUE(outer->addChild(child));
    EXPECT_FALSE(inner->hasChild(child.get()));
    EXPECT_EQ(child->parent().get(), outer.get());
    // The inner group and the moved child.
    EXPECT_EQ(outer->childCount(), 2u);

    // Detaching drops the group's reference: the child lives on only through its own holders.
    LayerLog::take();
    // A plain pointer that holds no reference. It is valid only while the outer group keeps the
    // child, so it must not be dereferenced after the detach below.
    LoggingLayer* raw = child.get();
    child.reset();
    // No "child.destroyed" yet, because the outer group still holds a reference.
    EXPECT_EQ(LayerLog::take(), std::vector<std::string>{});
    // Children keep the order in which they were added: inner at 0, child at 1.
    EXPECT_EQ(outer->childAt(1).get(), raw);
    // The group's reference is the last one, so the layer is destroyed in the course of its own
    // member call.
    raw->detachFromParent();
    EXPECT_EQ(LayerLog::take(), std::vector<std::string>{"child.destroyed"});
    EXPECT_EQ(outer->childCount(), 1u);

    EXPECT_FALSE(outer->removeChild(raw));
    EXPECT_TRUE(outer->removeChild(inner.get()));
    EXPECT_EQ(inner->parent().get(), nullptr);
    // An index past the end gives a null reference.
    EXPECT_EQ(outer->childAt(5).get(), nullptr);
    inner.reset();
    outer.reset();
    // With the handles gone, no layer may remain counted.
    EXPECT_EQ(layerCount(), 0u);
}

} // namespace
