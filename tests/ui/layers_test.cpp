// The interface layers' first forms: the base's change-only setters and the part-animation
// layer's play state. The text layers have their own tests (text_layers_test.cpp).
#include <gtest/gtest.h>

#include "game/ui/ss_layer.h"
#include "tests/support/small_heaps.h"

namespace {

// The apply hooks run only for a change.
class CountingLayer : public LLayer {
public:
    CountingLayer() : LLayer(1, 3) {}
    int applied = 0;

protected:
    void applyPosition(float, float, float) override { ++applied; }
    void applyColor2(float, float, float, float) override { ++applied; }
};

TEST(LayerTest, SettersApplyOnlyChangedValues) {
    CountingLayer layer;
    layer.setPosition(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(layer.applied, 0);
    layer.setPosition(5.0f, 6.0f);
    layer.setDepth(-3.0f);
    EXPECT_EQ(layer.applied, 2);
    EXPECT_FLOAT_EQ(layer.x(), 5.0f);
    EXPECT_FLOAT_EQ(layer.z(), -3.0f);
    layer.setAlpha(1.0f);
    EXPECT_EQ(layer.applied, 2);
    layer.setAlpha(0.5f);
    EXPECT_EQ(layer.applied, 3);
    EXPECT_FLOAT_EQ(layer.color2()[3], 0.5f);
    EXPECT_FLOAT_EQ(layer.color2()[0], 1.0f);
}

TEST(SsLayerTest, PlaysFromTheStartAndKeepsItsEndState) {
    LSsLayer layer(2, 4, nullptr, nullptr);
    EXPECT_FALSE(layer.isPlaying());
    layer.play(3, 2, true);
    EXPECT_TRUE(layer.isPlaying());
    EXPECT_TRUE(layer.reversed());
    layer.setEndState(LSsLayer::END_STATE_ENDING);
    layer.playFromStart(5, 0);
    EXPECT_EQ(layer.animation(), 5);
    EXPECT_FALSE(layer.reversed());
    EXPECT_EQ(layer.currentFrame(), 0);
    EXPECT_EQ(layer.endState(), LSsLayer::END_STATE_NONE);
    EXPECT_EQ(layer.animationFrameCount(0), 0);
}

} // namespace
