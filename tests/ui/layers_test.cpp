// The interface layers' base: the change-only setters. The text layers and the part-animation
// layer have their own tests.
#include <gtest/gtest.h>

#include "game/ui/layer.h"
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

} // namespace
