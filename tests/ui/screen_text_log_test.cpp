// The screen text log: its line limit, how a text splits into lines, what its layers show and
// its alpha.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/screen_text_log.h"
#include "tests/support/small_heaps.h"

namespace {

// Each test builds its own log as a local, so the log is destroyed before the fixture's heaps,
// which are set up ahead of the test body and outlive it.
class ScreenTextLogTest : public ::testing::Test {
protected:
    SmallHeaps heaps;

    // Copies the lines into a vector so that a whole log compares with an expected list in one
    // check, order and count included.
    static std::vector<std::u16string> linesOf(const ScreenTextLog& log) {
        return {log.lines().begin(), log.lines().end()};
    }
};

} // namespace

TEST_F(ScreenTextLogTest, KeepsTheNewestElevenLines) {
    ScreenTextLog log(20.0f);
    // Twelve one-letter texts, a to l, are one more than the limit, so only the oldest, a, drops
    // out.
    for (int i = 0; i < 12; ++i)
        log.addText(std::u16string(1, static_cast<char16_t>(u'a' + i)));
    const std::vector<std::u16string> expected = {u"b\n", u"c\n", u"d\n", u"e\n", u"f\n", u"g\n",
                                                  u"h\n", u"i\n", u"j\n", u"k\n", u"l\n"};
    EXPECT_EQ(linesOf(log), expected);
    ASSERT_TRUE(log.text());
    // The layer's text is the kept lines joined in order, each with its own closing line feed.
    EXPECT_EQ(log.text()->text(), u"b\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n");
}

TEST_F(ScreenTextLogTest, SplitsATextAtEveryLineFeed) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    // A text with n line feeds gives n + 1 lines: the last case has 12 feeds and 13 pieces, so 0
    // and 1 fall out.
    const Case cases[] = {
        {"two lines", u"a\nb", {u"a\n", u"b\n"}},
        {"a closing line feed adds an empty line", u"a\n", {u"a\n", u"\n"}},
        {"an empty text is one empty line", u"", {u"\n"}},
        {"empty pieces between line feeds", u"\n\nc", {u"\n", u"\n", u"c\n"}},
        {"more pieces than the limit keep the last eleven",
         u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\nA\nB\nC",
         {u"2\n", u"3\n", u"4\n", u"5\n", u"6\n", u"7\n", u"8\n", u"9\n", u"A\n", u"B\n", u"C\n"}},
    };
    for (const Case& c : cases) {
        // A new log for each case keeps earlier lines out of the comparison.
        ScreenTextLog log(1020.0f);
        log.addText(c.text);
        EXPECT_EQ(linesOf(log), c.lines) << c.name;
    }
}

TEST_F(ScreenTextLogTest, BuildsHiddenLayersAtItsColumn) {
    ScreenTextLog log(1020.0f, 0.5f);
    ASSERT_TRUE(log.box());
    ASSERT_TRUE(log.text());
    // A plain reference does not keep the layer alive, so it is read only before the release
    // below.
    const LTextLayer& text = *log.text();
    EXPECT_FALSE(text.isVisible());
    EXPECT_FALSE(log.box()->isVisible());
    EXPECT_EQ(text.renderGroup(), 2);
    EXPECT_EQ(text.priority(), 2);
    EXPECT_EQ(log.box()->renderGroup(), 2);
    EXPECT_FLOAT_EQ(text.x(), 1040.0f);
    EXPECT_FLOAT_EQ(text.y(), 206.0f);
    EXPECT_FLOAT_EQ(text.scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(text.scaleY(), 0.5f);
    // The box is drawn a little more transparent than the text.
    EXPECT_FLOAT_EQ(log.box()->color2()[3], 0.8156863f);
    EXPECT_FLOAT_EQ(text.color2()[3], 1.0f);
    log.setAlpha(0.5f);
    // The alpha multiplies the box's own 0.8156863 instead of replacing it, giving about 0.408,
    // while the text goes from 1 to 0.5.
    EXPECT_FLOAT_EQ(log.box()->color2()[3], 0.5f * 0.8156863f);
    EXPECT_FLOAT_EQ(text.color2()[3], 0.5f);
    EXPECT_FLOAT_EQ(text.color2()[0], 1.0f);

    log.addText(u"x");
    // Clearing leaves no line at all, unlike adding an empty text, which leaves one line feed.
    log.clearLines();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(text.text(), u"");
    log.release();
    EXPECT_FALSE(log.box());
    EXPECT_FALSE(log.text());
    // Without layers the lines are still kept.
    log.addText(u"y");
    EXPECT_EQ(linesOf(log), std::vector<std::u16string>{u"y\n"});
}
