// The glyph text printer: the pen that places each glyph and then advances, wrapping at the right
// edge by the scaled cell height and stopping at the bottom; line feeds by the unscaled height
// without a slot; the owner's slots filled to their last one; visibility, colour and clear. The
// printer's font is a test font whose every glyph (the space too) advances by 20, cells 20 high.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/screen_2d.h"
#include "game/ui/adv_text_printer.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace {

constexpr std::int32_t PRINTER_FONT = 6;
constexpr std::uint16_t PRINTER_SCREEN = 0;

class GlyphPrinter : public UiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions options;
        TestFontShape font;
        font.id = PRINTER_FONT;
        font.advance = 20;
        font.spaceAdvance = 20;
        font.cellHeight = 20;
        options.testFonts = {font};
        return options;
    }
    void SetUp() override {
        UiTest::SetUp();
        printer.setGlyphBuffer(slots, ui().font(PRINTER_FONT));
        printer.screenId = PRINTER_SCREEN;
        printer.originX = 100;
        printer.originY = 500;
        printer.width = 200;
        printer.lineSpacing = 4;
        printer.clear();
    }
    void TearDown() override {
        printer.releaseAll();
        UiTest::TearDown();
    }

    std::array<RRef<RSprite>, 256> slots;
    AdvTextPrinter printer;
};

TEST_F(GlyphPrinter, StartsWithItsInitialValues) {
    AdvTextPrinter fresh;
    EXPECT_EQ(fresh.sortBias, 128);
    EXPECT_EQ(fresh.capacity(), 0u);
    EXPECT_FALSE(fresh.font());
    EXPECT_TRUE(fresh.isVisible());
    EXPECT_FLOAT_EQ(fresh.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(fresh.colour()[3], 1.0f);
    // Without slots or a font nothing is printed.
    EXPECT_FALSE(fresh.putChar(u'A'));
    EXPECT_EQ(fresh.used(), 0u);
    fresh.setGlyphBuffer(slots, nullptr);
    EXPECT_FALSE(fresh.putChar(u'A'));
    EXPECT_EQ(printer.capacity(), 256u);
}

TEST_F(GlyphPrinter, TheTenthGlyphOfALineWrapsAndTheEleventhStartsTheNext) {
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const RRef<RSprite> glyph = printer.putChar(u'A');
        ASSERT_TRUE(glyph);
        EXPECT_FLOAT_EQ(glyph->positionX(), 100.0f + 20.0f * (i - 1));
        EXPECT_FLOAT_EQ(glyph->positionY(), 500.0f);
        EXPECT_EQ(printer.wrapped(), i == 10);
        EXPECT_EQ(glyph->screen(), ui().screenOfGroup(PRINTER_SCREEN));
        EXPECT_EQ(glyph->sortBias(), 128);
    }
    const RRef<RSprite> eleventh = printer.putChar(u'B');
    ASSERT_TRUE(eleventh);
    EXPECT_FLOAT_EQ(eleventh->positionX(), 100.0f);
    EXPECT_FLOAT_EQ(eleventh->positionY(), 500.0f + 4.0f + 20.0f);
    EXPECT_FALSE(printer.wrapped());
    EXPECT_EQ(printer.used(), 11u);
    EXPECT_EQ(printer.glyph(10), eleventh);
}

TEST_F(GlyphPrinter, ALineFeedAtTheBottomSetsOverflowAndKeepsThePenOnItsLine) {
    printer.height = 48;
    printer.putChar(u'A');
    EXPECT_FALSE(printer.putChar(u'\n'));
    EXPECT_TRUE(printer.wrapped());
    EXPECT_FALSE(printer.overflow());
    EXPECT_FLOAT_EQ(printer.penY, 524.0f);
    printer.putChar(u'A');
    // 548 would reach origin y + height.
    EXPECT_FALSE(printer.putChar(u'\n'));
    EXPECT_TRUE(printer.overflow());
    EXPECT_FLOAT_EQ(printer.penX, 100.0f);
    EXPECT_FLOAT_EQ(printer.penY, 524.0f);
    EXPECT_EQ(printer.used(), 2u) << "line feeds use no slot";
    // The same at a wrap: the pen stays on the last line at its left edge.
    for (int i = 0; i < 10; ++i)
        printer.putChar(u'C');
    EXPECT_TRUE(printer.wrapped());
    EXPECT_TRUE(printer.overflow());
    EXPECT_FLOAT_EQ(printer.penX, 100.0f);
    EXPECT_FLOAT_EQ(printer.penY, 524.0f);
    // Other control codes do nothing.
    EXPECT_FALSE(printer.putChar(u'\t'));
    EXPECT_FALSE(printer.overflow());
    EXPECT_EQ(printer.used(), 12u);
}

TEST_F(GlyphPrinter, SpacesTakeSlotsAndTheSlotAfterTheLastAnswersNull) {
    printer.width = 0; // no wrapping
    int lineFeeds = 0;
    for (int i = 0; i < 256; ++i) {
        if (i % 16 == 15) {
            printer.putChar(u'\n');
            ++lineFeeds;
        }
        EXPECT_TRUE(printer.putChar(i % 3 == 0 ? u' ' : u'A')) << i;
    }
    EXPECT_EQ(lineFeeds, 16);
    EXPECT_EQ(printer.used(), 256u);
    EXPECT_FALSE(printer.putChar(u'A'));
    EXPECT_EQ(printer.used(), 256u);
    EXPECT_TRUE(slots[255]);
    // A line feed still moves the pen.
    const float y = printer.penY;
    printer.putChar(u'\n');
    EXPECT_FLOAT_EQ(printer.penY, y + 24.0f);
}

TEST_F(GlyphPrinter, AtScaleAWrapAdvancesByTheScaledCellHeightAndALineFeedByTheFullOne) {
    printer.scaleX = 0.85f;
    printer.scaleY = 0.85f;
    printer.width = 100;
    // Six glyphs of 17: the sixth reaches 102 and wraps.
    RRef<RSprite> glyph;
    for (int i = 0; i < 6; ++i)
        glyph = printer.putChar(u'A');
    EXPECT_TRUE(printer.wrapped());
    EXPECT_FLOAT_EQ(glyph->scaleX(), 0.85f);
    EXPECT_FLOAT_EQ(glyph->positionX(), 100.0f + 5 * 17.0f);
    const float wrappedY = 500.0f + 4.0f + 0.85f * 20.0f;
    EXPECT_FLOAT_EQ(printer.penY, wrappedY);
    printer.putChar(u'\n');
    EXPECT_FLOAT_EQ(printer.penY, wrappedY + 4.0f + 20.0f);
}

TEST_F(GlyphPrinter, HidingHidesThePrintedGlyphsAndLaterOnesAreMadeVisible) {
    const RRef<RSprite> first = printer.putChar(u'A');
    const RRef<RSprite> second = printer.putChar(u'B');
    printer.setVisible(false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    const RRef<RSprite> third = printer.putChar(u'C');
    EXPECT_TRUE(third->isVisible());
    printer.setVisible(true);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(GlyphPrinter, TheColourIsUnpackedRedFirstAndPrintedGlyphsKeepTheirs) {
    printer.setColor(0x80FF4020u);
    EXPECT_FLOAT_EQ(printer.colour()[0], 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(printer.colour()[1], 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(printer.colour()[2], 1.0f);
    EXPECT_FLOAT_EQ(printer.colour()[3], 0x80 / 255.0f);
    printer.tag = 9;
    printer.priority = 422;
    const RRef<RSprite> glyph = printer.putChar(u'A');
    EXPECT_FLOAT_EQ(glyph->extendedColor()[1], 0x40 / 255.0f);
    EXPECT_EQ(glyph->tag(), 9);
    EXPECT_EQ(glyph->priority(), 422);
    printer.setColor(0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(glyph->extendedColor()[1], 0x40 / 255.0f);
}

TEST_F(GlyphPrinter, AGlyphThatCannotBeMadeStillTakesItsSlot) {
    // '#' is not in the font: no sprite, no advance; a screen id without a screen: no sprite,
    // the advance.
    EXPECT_FALSE(printer.putChar(u'#'));
    EXPECT_EQ(printer.used(), 1u);
    EXPECT_FLOAT_EQ(printer.penX, 100.0f);
    printer.screenId = 9;
    EXPECT_FALSE(printer.putChar(u'A'));
    EXPECT_EQ(printer.used(), 2u);
    EXPECT_FLOAT_EQ(printer.penX, 120.0f);
    EXPECT_FALSE(slots[0]);
    EXPECT_FALSE(slots[1]);
}

TEST_F(GlyphPrinter, ClearResetsThePenAndFreesEverySlot) {
    R2dScreen* screen = ui().screenOfGroup(PRINTER_SCREEN);
    const std::uint32_t idsBefore = screen->idsInUse();
    printer.penZ = 7.0f;
    for (int i = 0; i < 12; ++i)
        printer.putChar(u'A');
    EXPECT_EQ(screen->idsInUse(), idsBefore + 12);
    printer.clear();
    EXPECT_EQ(printer.used(), 0u);
    EXPECT_FALSE(printer.wrapped());
    EXPECT_FLOAT_EQ(printer.penX, 100.0f);
    EXPECT_FLOAT_EQ(printer.penY, 500.0f);
    EXPECT_FLOAT_EQ(printer.penZ, 7.0f);
    for (const RRef<RSprite>& slot : slots)
        EXPECT_FALSE(slot);
    EXPECT_EQ(screen->idsInUse(), idsBefore);

    // releaseAll also drops the slots and the font.
    printer.putChar(u'A');
    printer.releaseAll();
    EXPECT_EQ(printer.capacity(), 0u);
    EXPECT_EQ(printer.used(), 0u);
    EXPECT_FALSE(printer.font());
    EXPECT_FALSE(slots[0]);
    printer.setVisible(false);
    EXPECT_FALSE(printer.putChar(u'A'));
}

} // namespace
