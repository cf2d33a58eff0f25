// The interface layers' first forms: the base's change-only setters and text measuring with the
// fonts' metrics.
#include <gtest/gtest.h>

#include "game/ui/text_layer.h"
#include "tests/support/small_heaps.h"

namespace {

// Every glyph 16 wide and 20 high; one font, id 1.
class SixteenByTwenty : public LTextFontSource {
public:
    bool hasFont(std::int32_t id) const override { return id == 1; }
    float advance(std::int32_t, char16_t) const override { return 16.0f; }
    float cellHeight(std::int32_t, char16_t) const override { return 20.0f; }
    std::int32_t spaceAdvance(std::int32_t) const override { return 16; }
    std::int32_t lineHeight(std::int32_t) const override { return 20; }
};

class TextLayerTest : public ::testing::Test {
protected:
    void SetUp() override { setTextFontSource(&metrics); }
    void TearDown() override { setTextFontSource(nullptr); }
    SixteenByTwenty metrics;
};

TEST_F(TextLayerTest, MeasuresLinesWithCharacterAndLineSpacing) {
    struct Case {
        const char16_t* text;
        float x;
        float scale;
        float width;
        float height;
    };
    const Case cases[] = {
        {u"AB\nD", 100.0f, 1.0f, 36.0f, 48.0f},
        // A closing line feed measures one line less than another character after it.
        {u"AB\n", 100.0f, 1.0f, 36.0f, 24.0f},
        {u"AB\nD", 0.0f, 0.5f, 20.0f, 24.0f},
        // One line is its height and the line spacing.
        {u"A B", 0.0f, 1.0f, 54.0f, 24.0f},
        // Control characters other than the line feed take no room.
        {u"A\tB", 0.0f, 1.0f, 36.0f, 24.0f},
        {u"", 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        LTextLayer layer(0, 0, 1, 2, 4);
        layer.setPosition(c.x, 10.0f);
        layer.setScale(c.scale, c.scale);
        layer.setText(c.text);
        layer.rebuildGlyphs();
        EXPECT_FLOAT_EQ(layer.measuredWidth(), c.width) << layer.text().size();
        EXPECT_FLOAT_EQ(layer.measuredHeight(), c.height) << layer.text().size();
        EXPECT_FALSE(layer.isDirty());
    }
}

TEST_F(TextLayerTest, LaysOutOnlyAfterAChangeAndNotWithoutAFont) {
    LTextLayer layer(0, 0, 1, 0, 0);
    layer.setText(u"abc");
    layer.rebuildGlyphs();
    EXPECT_FLOAT_EQ(layer.measuredWidth(), 48.0f);
    layer.setText(u"abc");
    EXPECT_FALSE(layer.isDirty());
    // The offset does not change what the text measures.
    layer.setOffset(10.0f, 0.0f, 0.0f);
    EXPECT_TRUE(layer.isDirty());
    layer.advance(1.0f);
    EXPECT_FLOAT_EQ(layer.measuredWidth(), 48.0f);
    layer.setTextFormat(u"TIME %02d:%02d", 1, 2);
    EXPECT_EQ(layer.text(), u"TIME 01:02");
    layer.clearText();
    EXPECT_TRUE(layer.text().empty());

    LTextLayer unknown(0, 0, 7, 0, 0);
    EXPECT_FALSE(unknown.hasFont());
    unknown.setText(u"abc");
    unknown.rebuildGlyphs();
    EXPECT_FLOAT_EQ(unknown.measuredWidth(), 0.0f);
}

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
