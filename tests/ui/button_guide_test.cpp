// The button-guide strip: captions composed from the flag bits, presets, the slide-in, showing
// and hiding with the caption state and the saved captions, and where strip and caption go for
// each style, read from the layers and from what screen 2 draws.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/ui/behavior_passes.h"
#include "game/ui/button_guide.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer_behaviors.h"
#include "game/ui/text_layer.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/content/transition_content.h"

namespace {

// Drives a ButtonGuide through its public calls and checks the caption text, the strip and text
// layers, and the shared list of layer behaviours that slide them in. The strip files are in place
// before the guide is made. A show call changes text and visibility at once, whereas the slide
// moves only when ticks steps the application. TearDown also empties the behaviour list, because a
// test may end in the middle of a slide and others count the entries.
constexpr std::uint16_t GUIDE_FONT = 4;

class ButtonGuideStrip : public UiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        TestFontShape shape;
        shape.id = GUIDE_FONT;
        o.testFonts.push_back(shape);
        return o;
    }
    void SetUp() override {
        UiTest::SetUp();
        // The black texture of style 2, made without GL.
        ui().graphics().initResources(nullptr);
        files.emplace();
        files->put(u"/spec_win/ui/button_guide_long.rtex", makeGuideLongStrip());
        files->put(u"/spec_win/ui/botton_contlole_minigide.rtex", makeGuideSmallStrip());
        guide.emplace(ButtonGuide::LANGUAGE_ENGLISH);
        ticks.emplace(app());
    }
    void TearDown() override {
        ticks.reset();
        guide.reset();
        deleteAllLayerBehaviors();
        files.reset();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }
    bool shown() const {
        return guide->stripLayer()->isVisible() && guide->textLayer()->isVisible();
    }
    // Not the opposite of shown(): a caption placed with showCaptionAt() has no strip, and then
    // both return false.
    bool hidden() const {
        return !guide->stripLayer()->isVisible() && !guide->textLayer()->isVisible();
    }

    std::optional<SheetDataRoot> files;
    std::optional<ButtonGuide> guide;
    std::optional<TickDriver> ticks;
};

TEST_F(ButtonGuideStrip, StandardItemsJoinInTheirOrder) {
    struct Case {
        std::uint32_t flags;
        std::u16string caption;
    };
    // Bits 0x10 and 0x20 share one Select item, whose arrow is ⇕, ⇔ or, for both, ↻. With 0x01 and
    // 0x04 both set, as in 0x05, Confirm wins over Close. 0x40, 0x800 and 0x2000 add no text, and
    // without any item the guide hides.
    const Case cases[] = {
        {0x10 | 0x20 | 0x01 | 0x02, u"↻\u3000Select\u3000Ⓓ\u3000Confirm\u3000Ⓒ\u3000Back\u3000"},
        {0x05, u"Ⓓ\u3000Confirm\u3000"},
        {0x04 | 0x08, u"Ⓓ\u3000Close\u3000Ⓒ\u3000Cancel\u3000"},
        {0x10 | 0x1000, u"⇕\u3000Select\u3000/ Ⓐ\u3000Search again\u3000"},
        {0x20, u"⇔\u3000Select\u3000"},
        {0x40 | 0x800 | 0x2000, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        guide->showStandard(c.flags);
        EXPECT_EQ(guide->caption(), c.caption);
        EXPECT_EQ(guide->textLayer()->text(), c.caption);
        EXPECT_EQ(shown(), !c.caption.empty());
    }
    // The caption builder is called directly for Japanese, as the fixture's guide is English.
    EXPECT_EQ(buttonGuideStandardCaption(ButtonGuide::LANGUAGE_JAPANESE, 0x03),
              u"Ⓓ\u3000決定\u3000Ⓒ\u3000戻る\u3000");
}

TEST_F(ButtonGuideStrip, PresetsShowTheirTextAndPresetZeroOrOneOutsideHides) {
    guide->showPreset(3);
    EXPECT_EQ(guide->caption(), u"⇕\u3000Scroll\u3000\u3000⇔\u3000Change Charcter\u3000\u3000Ⓒ"
                                u"\u3000Back\u3000");
    EXPECT_TRUE(shown());
    for (const std::int32_t preset : {0, 9, -1}) {
        SCOPED_TRACE(preset);
        // Something has to be showing first, or hidden() could hold without the second call doing
        // anything.
        guide->showPreset(2);
        guide->showPreset(preset);
        EXPECT_TRUE(hidden());
        EXPECT_EQ(guide->captionState(), ButtonGuide::CAPTION_NONE);
        EXPECT_TRUE(guide->textLayer()->text().empty());
    }
}

TEST_F(ButtonGuideStrip, EachShowRestartsTheSlideExceptWithoutStripOrAtAHeight) {
    for (const std::int16_t style : {ButtonGuide::STYLE_LONG, ButtonGuide::STYLE_SMALL}) {
        SCOPED_TRACE(style);
        guide->setStyle(style);
        guide->showPreset(2);
        ticks->step();
        ticks->step();
        // The slide starts 600 to the right and loses 60 per update: 540, 480 and so on, down to 0
        // on the tenth.
        EXPECT_FLOAT_EQ(guide->textLayer()->offsetX(), 480.0f);
        guide->showStandard(0x01);
        // The new show replaces the half-finished pair, one behaviour for each layer; if it only
        // added to them there would be 4.
        EXPECT_EQ(layerBehaviorCount(), 2);
        EXPECT_FLOAT_EQ(guide->stripLayer()->offsetX(), 0.0f) << "offsets zeroed first";
        ticks->step();
        EXPECT_FLOAT_EQ(guide->textLayer()->offsetX(), 540.0f);
        EXPECT_FLOAT_EQ(guide->stripLayer()->offsetX(), 540.0f);
        // Update 10 brings the offset to 0 and update 11 takes the finished behaviours off the
        // list.
        for (int update = 2; update <= 11; ++update)
            ticks->step();
        EXPECT_FLOAT_EQ(guide->stripLayer()->offsetX(), 0.0f);
        EXPECT_EQ(layerBehaviorCount(), 0);
    }
    guide->setStyle(ButtonGuide::STYLE_NONE);
    guide->showPreset(2);
    EXPECT_EQ(layerBehaviorCount(), 0);
    guide->setStyle(ButtonGuide::STYLE_LONG);
    guide->showCaptionAt(u"Hold", 300);
    EXPECT_EQ(layerBehaviorCount(), 0);
    EXPECT_TRUE(guide->textLayer()->isVisible());
    EXPECT_FALSE(guide->stripLayer()->isVisible());
}

TEST_F(ButtonGuideStrip, ShowingNeedsACaption) {
    guide->pushCaption();
    guide->popCaption();
    EXPECT_TRUE(hidden()) << "an empty saved caption shows nothing";

    guide->showPreset(4);
    guide->pushCaption();
    guide->showPreset(5);
    guide->popCaption();
    EXPECT_EQ(guide->caption(), u"Ⓓ\u3000Confirm\u3000Ⓒ\u3000Back\u3000");
    EXPECT_TRUE(shown());
    // The first pop brought back preset 4's text; this one finds no saved caption and leaves the
    // current one alone.
    guide->popCaption();
    EXPECT_EQ(guide->caption(), u"Ⓓ\u3000Confirm\u3000Ⓒ\u3000Back\u3000") << "nothing left";

    guide->clear();
    EXPECT_EQ(guide->caption(), u"Ⓓ\u3000Confirm\u3000Ⓒ\u3000Back\u3000") << "the text is kept";
    // clear() kept the text but dropped the caption state, so asking for visibility alone brings
    // nothing back.
    guide->setVisible(true);
    EXPECT_TRUE(hidden());
    guide->showPreset(1);
    guide->setVisible(false);
    guide->setVisible(true);
    EXPECT_TRUE(hidden()) << "hiding forgets the caption state";
}

TEST_F(ButtonGuideStrip, TheStripAndCaptionGoWhereEachStyleAndAnchorSays) {
    struct Case {
        std::int16_t style;
        float x;
        float y;
    };
    // The long style adds 96 to x and the small one does not. For a strip 1280 wide the first term
    // is 0, which gives the long style x 736.
    const Case cases[] = {
        {ButtonGuide::STYLE_LONG, (1280.0f - GUIDE_LONG_STRIP_WIDTH) * 0.5f + 640.0f + 96.0f, 678.0f},
        {ButtonGuide::STYLE_SMALL, (1280.0f - GUIDE_SMALL_STRIP_WIDTH) * 0.5f + 640.0f, 697.0f},
        {ButtonGuide::STYLE_NONE, 0.0f, 800.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        guide->setStyle(c.style);
        EXPECT_FLOAT_EQ(guide->stripLayer()->x(), c.x);
        EXPECT_FLOAT_EQ(guide->stripLayer()->y(), c.y);
        guide->showPreset(2);
        const LTextLayer& text = *guide->textLayer();
        // The caption ends at 1220 whatever its length, and its middle lies on the strip's height.
        // The slide just started does not disturb this, since it moves the offset and not x().
        EXPECT_FLOAT_EQ(text.x() + text.measuredWidth(), 1220.0f);
        EXPECT_FLOAT_EQ(text.y() + text.measuredHeight() * 0.5f, static_cast<float>(guide->stripY()));
    }

    guide->setStyle(ButtonGuide::STYLE_LONG);
    guide->showCaptionAt(u"Hold", 500);
    guide->showPreset(6);
    EXPECT_EQ(guide->layoutX(), 1150);
    EXPECT_EQ(guide->layoutY(), 500);
    const LTextLayer& text = *guide->textLayer();
    EXPECT_FLOAT_EQ(text.x() + text.measuredWidth(), 1150.0f) << "the anchor is kept";
    // showCaptionAt() moved the anchor to (1150, 500) and showPreset() left it there; setStyle()
    // puts back 1220 and 680, even for the style already set.
    guide->setStyle(ButtonGuide::STYLE_LONG);
    EXPECT_EQ(guide->layoutX(), 1220);
    EXPECT_EQ(guide->layoutY(), 680);
}

TEST_F(ButtonGuideStrip, ScreenTwoDrawsTheStripBehindTheCaption) {
    guide->showPreset(2);
    // Eleven updates let the slide finish, so the strip is read at its resting place and not
    // somewhere to the right of it.
    for (int update = 0; update < 11; ++update) {
        ticks->step();
        ticks->frame();
    }
    const ScreenProbe probe(*ui().screenOfGroup(2));
    const ProbedObject* strip = probe.find(guide->stripLayer()->sprite().get());
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->willDraw);
    EXPECT_TRUE(strip->centred);
    EXPECT_FLOAT_EQ(strip->x, 736.0f);
    EXPECT_FLOAT_EQ(strip->y, 678.0f);
    EXPECT_EQ(strip->textureWidth, GUIDE_LONG_STRIP_WIDTH);
    const std::vector<RRef<RSprite>>& glyphs = guide->textLayer()->glyphs();
    ASSERT_FALSE(glyphs.empty());
    const int stripIndex = probe.drawIndexOf(strip->object);
    for (const RRef<RSprite>& glyph : glyphs) {
        const ProbedObject* drawn = probe.find(glyph.get());
        ASSERT_NE(drawn, nullptr);
        // A higher draw index means drawn later, hence on top.
        EXPECT_GT(probe.drawIndexOf(drawn->object), stripIndex) << "the caption is in front";
        EXPECT_LT(drawn->x, 1220.0f + 16.0f) << "no glyph starts past the right edge";
    }
}

} // namespace
