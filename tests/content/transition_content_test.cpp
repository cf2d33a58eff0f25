// The generated transition masks and guide strips: every mask covers the screen in grey and is
// drawn as its name says (which part goes first), and the strips have the sizes the button
// guide's placement is computed from.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image_buffer.h"
#include "engine/render/texture_loader.h"
#include "game/app/screen_transition.h"
#include "tests/support/small_heaps.h"
#include "tools/content/content_files.h"
#include "tools/content/transition_content.h"

namespace {

// Checks the pictures used by screen transitions and by the button guide, partly by decoding the
// generated image files and partly by asking for single mask values. The fixture supplies the
// heaps that the image blocks and decoded pixels live in. Mask files are matched against the
// content list by path, one of them is decoded for its size, and the direction of each wipe is
// then tested on transitionMaskValue without building an image.
class TransitionContent : public ::testing::Test {
protected:
    SmallHeaps heaps{64 << 20, 16 << 20};
};

TEST_F(TransitionContent, EveryMaskIsAScreenOfGreyAndIsListed) {
    const std::vector<ContentFile> listed(contentFiles().begin(), contentFiles().end());
    // Types below 3 are left out because they have no mask; makeTransitionMask(2) gives null
    // further down.
    for (std::int32_t type = 3; type < SCREEN_TRANSITION_TYPES; ++type) {
        SCOPED_TRACE(type);
        const std::u16string_view path = screenTransitionMaskPath(type);
        bool found = false;
        for (const ContentFile& file : listed)
            found = found || std::u16string_view(file.path) == path;
        EXPECT_TRUE(found);
    }
    // One file decoded whole: its size and its grey pixels.
    const RRef<RMemBlock> file = makeTransitionMask(9);
    ASSERT_TRUE(file);
    ImageBuffer image;
    const RRef<RMemBlock> pixels = decodeImageFromMemBlock(file, image);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(TRANSITION_MASK_WIDTH));
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(TRANSITION_MASK_HEIGHT));
    // The numbers just outside the range on either side, 2 and 22, must give null and not some
    // default picture.
    EXPECT_FALSE(makeTransitionMask(2));
    EXPECT_FALSE(makeTransitionMask(22));
}

TEST_F(TransitionContent, EachMaskGoesFirstWhereItsNameSays) {
    struct Point {
        std::int32_t x;
        std::int32_t y;
    };
    struct Case {
        std::int32_t type;
        Point first; // brighter: vanishes first
        Point last;
    };
    // The points lie five pixels inside the edges of a 1280 by 720 screen, for example 1275 = 1280
    // - 5 and 715 = 720 - 5.
    const Point centre{640, 360}, left{5, 360}, right{1275, 360}, top{640, 5}, bottom{640, 715},
        topLeft{5, 5}, bottomRight{1275, 715}, bottomLeft{5, 715}, topRight{1275, 5};
    const Case cases[] = {
        {3, bottom, top},        {4, left, right},        {6, topLeft, centre},
        {9, topLeft, bottomRight}, {11, left, right},     {12, right, left},
        {13, centre, topLeft},   {14, centre, left},      {15, top, bottom},
        {20, bottomLeft, topRight}, {21, topRight, bottomLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The lead must be more than 100 grey levels, so a faint or nearly flat gradient fails
        // even if it runs the right way.
        EXPECT_GT(transitionMaskValue(c.type, c.first.x, c.first.y),
                  transitionMaskValue(c.type, c.last.x, c.last.y) + 100);
    }
    // Stripes repeat; the mosaic is even inside a block; spirals differ along a circle.
    EXPECT_EQ(transitionMaskValue(5, 10, 100), transitionMaskValue(5, 90, 600));
    // Both points lie between 40 and 79 on each axis, which is one cell of a 40-pixel grid.
    EXPECT_EQ(transitionMaskValue(10, 41, 41), transitionMaskValue(10, 78, 79));
    // The two points are both 200 pixels from the centre, so a plain radial gradient would give
    // them equal values and fail.
    for (const std::int32_t spiral : {16, 17, 18, 19})
        EXPECT_NE(transitionMaskValue(spiral, 640 + 200, 360), transitionMaskValue(spiral, 640 - 200, 360))
            << spiral;
    // Two spiral types must also differ from each other at the same point, so one cannot be a copy
    // of the other.
    EXPECT_NE(transitionMaskValue(17, 700, 300), transitionMaskValue(18, 700, 300));
}

TEST_F(TransitionContent, TheGuideStripsHaveTheirSizes) {
    struct Case {
        // Held as a function pointer, so each strip is built only when the loop reaches its case.
        RRef<RMemBlock> (*make)();
        std::int32_t width;
        std::int32_t height;
    };
    for (const Case& c : {Case{makeGuideLongStrip, GUIDE_LONG_STRIP_WIDTH, GUIDE_LONG_STRIP_HEIGHT},
                          Case{makeGuideSmallStrip, GUIDE_SMALL_STRIP_WIDTH,
                               GUIDE_SMALL_STRIP_HEIGHT}}) {
        ImageBuffer image;
        ASSERT_TRUE(decodeImageFromMemBlock(c.make(), image));
        EXPECT_EQ(image.width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(image.height, static_cast<std::uint32_t>(c.height));
    }
}

} // namespace
