// The layer behaviours: the shared timing of the alpha and position changes, the start delay,
// targets that go away, and removal by layer.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/behavior_passes.h"
#include "game/ui/layer_behaviors.h"
#include "tests/support/small_heaps.h"

namespace {

class PlainLayer : public LLayer {
public:
    PlainLayer() : LLayer(0, 0) {}
};

class LayerBehaviorTest : public ::testing::Test {
protected:
    void TearDown() override { deleteAllLayerBehaviors(); }
    // Weak references take their records from the heaps.
    SmallHeaps heaps;
};

TEST_F(LayerBehaviorTest, AChangeOfTenStepsAppliesTenthsAndGoesInTheEleventh) {
    const RRef<LLayer> layer(new PlainLayer);
    linkLayerBehavior(new LLayerBehavior_changeAlpha(layer.get(), 10, 0.0f, 1.0f));
    for (int update = 1; update <= 10; ++update) {
        updateLayerBehaviors();
        EXPECT_NEAR(layer->color2()[3], update / 10.0f, 1e-6f) << update;
        EXPECT_EQ(layerBehaviorCount(), 1);
    }
    updateLayerBehaviors();
    EXPECT_EQ(layerBehaviorCount(), 0);
    EXPECT_FLOAT_EQ(layer->color2()[3], 1.0f);
}

TEST_F(LayerBehaviorTest, AMoveKeepsDepthAndAZeroStepChangeEndsAtOnce) {
    const RRef<LLayer> layer(new PlainLayer);
    layer->setPosition(0.0f, 0.0f, -3.0f);
    linkLayerBehavior(new LLayerBehavior_movePos(layer.get(), 10.0f, 100.0f, 20.0f, 50.0f, 2));
    linkLayerBehavior(new LLayerBehavior_changeAlpha(layer.get(), 0, 0.0f, 0.5f));
    updateLayerBehaviors();
    EXPECT_FLOAT_EQ(layer->x(), 15.0f);
    EXPECT_FLOAT_EQ(layer->y(), 75.0f);
    EXPECT_FLOAT_EQ(layer->z(), -3.0f);
    EXPECT_FLOAT_EQ(layer->color2()[3], 1.0f);
    EXPECT_EQ(layerBehaviorCount(), 1);
    updateLayerBehaviors();
    EXPECT_FLOAT_EQ(layer->y(), 50.0f);
}

TEST_F(LayerBehaviorTest, DelaysCountDownAndGoneTargetsEndTheirBehaviours) {
    RRef<LLayer> layer(new PlainLayer);
    auto* delayed = new LLayerBehavior_changeAlpha(layer.get(), 1, 0.0f, 0.25f);
    delayed->startDelay = 5;
    linkLayerBehavior(delayed);
    for (int pass = 0; pass < 5; ++pass)
        updateLayerBehaviors();
    EXPECT_FLOAT_EQ(layer->color2()[3], 1.0f);
    updateLayerBehaviors();
    EXPECT_FLOAT_EQ(layer->color2()[3], 0.25f);

    linkLayerBehavior(new LLayerBehavior_changeAlpha(layer.get(), 50, 0.0f, 1.0f));
    layer.reset();
    updateLayerBehaviors();
    EXPECT_EQ(layerBehaviorCount(), 0);
}

TEST_F(LayerBehaviorTest, RemovingByLayerLeavesTheOthers) {
    const RRef<LLayer> a(new PlainLayer);
    const RRef<LLayer> b(new PlainLayer);
    linkLayerBehavior(new LLayerBehavior_changeAlpha(a.get(), 5, 0.0f, 1.0f));
    linkLayerBehavior(new LLayerBehavior_movePos(a.get(), 0.0f, 0.0f, 1.0f, 1.0f, 5));
    linkLayerBehavior(new LLayerBehavior_changeAlpha(b.get(), 5, 0.0f, 1.0f));
    removeLayerBehaviorsOf(a.get());
    EXPECT_EQ(layerBehaviorCount(), 1);
    updateLayerBehaviors();
    EXPECT_FLOAT_EQ(a->color2()[3], 1.0f);
    EXPECT_FLOAT_EQ(b->color2()[3], 0.2f);
}

} // namespace
