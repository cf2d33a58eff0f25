// The story window's picture slots: loading with the ".rtex" variant and the trim document,
// placement about the bottom centre, priorities, the five motions with their waits, and part
// pastes with and without the decoded pixel copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/image_buffer.h"
#include "engine/render/rtex_writer.h"
#include "engine/render/texture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/ui/story_window_fixture.h"

namespace {

using image_fixtures::Bytes;
using image_fixtures::encodePngRgba;

// A BGRA RTEX picture filled by pixel(x, y) -> RGBA word (red in the low byte).
template <class Pixel>
RRef<RMemBlock> rtexPicture(int width, int height, Pixel pixel) {
    // Four bytes a pixel, rows from top to bottom with no padding between them.
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixel(x, y);
            std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
            // Swaps red and blue on the way from the word to the file's byte order. 0xFF0000FF,
            // opaque red, is stored as 00 00 FF FF.
            p[0] = static_cast<std::uint8_t>(c >> 16);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c);
            p[3] = static_cast<std::uint8_t>(c >> 24);
        }
    return writeRtexFile(1, width, height, width, height, bgra.data(),
                         static_cast<std::uint32_t>(bgra.size()), false);
}

RRef<RMemBlock> solidPicture(int width, int height, std::uint32_t rgba) {
    return rtexPicture(width, height, [rgba](int, int) { return rgba; });
}

// The trim size is fixed at the 30 by 60 of the picture it is used with; the full size and the
// offset of the trimmed part within it come from the caller.
std::string trimDocument(int width, int height, int x, int y) {
    return "{\"trimmed\": true, \"originalSize\": [" + std::to_string(width) + ", " +
           std::to_string(height) + "], \"trimSize\": [30, 60], \"trimOffset\": [" +
           std::to_string(x) + ", " + std::to_string(y) + "]}";
}

// Reads a texel back as the same kind of word that rtexPicture takes, red in the low byte, so
// expected and actual values compare directly. If the pixels cannot be described it answers 0,
// which no test here expects, so that case fails the comparison.
std::uint32_t texel(const RTexture& texture, std::uint32_t x, std::uint32_t y) {
    ImageBuffer pixels;
    if (!texture.describePixels(pixels))
        return 0;
    std::uint8_t rgba[4];
    pixels.readPixel(x, y, rgba);
    // Alpha is widened to unsigned first, because an int shifted left by 24 could run into the
    // sign bit.
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16) | (static_cast<std::uint32_t>(rgba[3]) << 24);
}

class PictureSlots : public StoryWindowTest {
protected:
    // Dereferences without a check, so n must be 0 to 15; pictureSlot answers null for a number
    // outside that.
    AdvPictureSlot& slot(int n) { return *window->pictureSlot(n); }
    void loadPlain(int n, int width = 64, int height = 32) {
        // A path of its own for each slot: slot 0 uses "/adv/pica.rtex" and slot 2
        // "/adv/picc.rtex".
        const std::u16string path = u"/adv/pic" + std::u16string(1, u'a' + n) + u".rtex";
        files->put(path, solidPicture(width, height, 0xFF0000FFu));
        window->loadImage(n, path);
    }
};

TEST_F(PictureSlots, AMissingFileFallsBackToItsRtexAndReadsTheTrimDocument) {
    files->put(u"/adv/bg/room.rtex", solidPicture(30, 60, 0xFF00FF00u));
    files->put(u"/adv/bg/room.triminfo.json", trimDocument(1280, 720, 500, 120));
    window->loadImage(0, u"/adv/bg/room.png");
    AdvPictureSlot& s = slot(0);
    ASSERT_TRUE(s.sprite);
    // The texture has the trimmed size of 30, while the slot's width and height below are those of
    // the full picture from the document.
    EXPECT_EQ(s.sprite->texture()->imageWidth(), 30);
    EXPECT_TRUE(s.trimmed);
    EXPECT_EQ(s.width, 1280);
    EXPECT_EQ(s.height, 720);
    EXPECT_TRUE(s.pixelBlock);
    EXPECT_EQ(s.priority, 500);
    EXPECT_FLOAT_EQ(s.sprite->positionX(), 500.0f);
    EXPECT_FLOAT_EQ(s.sprite->positionY(), 120.0f);

    // At scale 1 an update must leave the picture where loading put it.
    window->updatePictures();
    EXPECT_FLOAT_EQ(s.sprite->positionX(), 500.0f);
    EXPECT_FLOAT_EQ(s.sprite->positionY(), 120.0f);
    s.scale = 0.5f; // ImageRate 50
    window->updatePictures();
    // The full picture shrinks about its bottom centre, which leaves (1280 - 640) / 2 = 320 at the
    // left and 720 - 360 = 360 above. The trim offset is added to these unscaled: 320 + 500 and
    // 360 + 120.
    EXPECT_FLOAT_EQ(s.sprite->positionX(), 820.0f);
    EXPECT_FLOAT_EQ(s.sprite->positionY(), 480.0f);
    EXPECT_FLOAT_EQ(s.sprite->scaleX(), 0.5f);
}

TEST_F(PictureSlots, TrimDocumentsThatAreNotUsed) {
    // Each of these parses to nothing usable or lacks a true "trimmed", so the slot keeps the
    // texture's own 40 by 20. An offset alone is not enough.
    const char* documents[] = {"null", "false", "{\"trimmed\": false, \"trimOffset\": [5, 5]}",
                               "{\"trimOffset\": [5, 5]}", "not a document"};
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        files->put(u"/adv/fig.rtex", solidPicture(40, 20, 0xFFFFFFFFu));
        files->put(u"/adv/fig.triminfo.json", std::string(document));
        window->loadImage(1, u"/adv/fig.rtex");
        EXPECT_FALSE(slot(1).trimmed);
        EXPECT_EQ(slot(1).width, 40);
        EXPECT_EQ(slot(1).height, 20);
    }
    // A used document with keys missing reads them as 0.
    files->put(u"/adv/fig.triminfo.json", std::string("{\"trimmed\": 1, \"originalSize\": [300]}"));
    window->loadImage(1, u"/adv/fig.rtex");
    // The number 1 counts as true here, and the one-element size gives the width but no height.
    EXPECT_TRUE(slot(1).trimmed);
    EXPECT_EQ(slot(1).width, 300);
    EXPECT_EQ(slot(1).height, 0);
    EXPECT_EQ(slot(1).trimOffsetX, 0);
}

// With neither the picture nor its ".rtex" there, the slot still gets a sprite, a white texture of
// 32 by 32, and is visible. Its priority is 500 less the slot number.
TEST_F(PictureSlots, AMissingFileGivesAWhitePicture) {
    window->loadImage(3, u"/adv/nothing.png");
    AdvPictureSlot& s = slot(3);
    ASSERT_TRUE(s.sprite);
    ASSERT_TRUE(s.sprite->texture());
    EXPECT_EQ(s.sprite->texture()->imageWidth(), 32);
    EXPECT_EQ(s.sprite->texture()->imageHeight(), 32);
    EXPECT_EQ(texel(*s.sprite->texture(), 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(s.priority, 497);
    EXPECT_TRUE(s.visible);
    // Slots outside 0..15 are ignored.
    window->loadImage(16, u"/adv/nothing.png");
    window->loadImage(-1, u"/adv/nothing.png");
    EXPECT_EQ(window->pictureSlot(16), nullptr);
}

TEST_F(PictureSlots, MovesWithAndWithoutEase) {
    struct Case {
        int ease;
        std::vector<float> xs;
    };
    // The positions after each update. Without ease every step is 10. With 1 the steps grow 2, 4,
    // 6 up to 18, and the last would overshoot to 110, so it is set to the target. With -1 they
    // shrink from 19 to 1 and add up to exactly 100.
    const Case cases[] = {
        {0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {1, {2, 6, 12, 20, 30, 42, 56, 72, 90, 100}},
        {-1, {19, 36, 51, 64, 75, 84, 91, 96, 99, 100}},
    };
    loadPlain(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        // The case before ended at 100, so the start has to be put back.
        slot(0).x = 0.0f;
        window->moveImage(0, 10, false, 100.0f, 0.0f, c.ease, 0);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            window->updatePictures();
            EXPECT_NEAR(slot(0).x, c.xs[i], 1e-3) << i + 1;
        }
        // The motion is over within its last update, with no further one needed to notice the end.
        EXPECT_FALSE(slot(0).running());
    }
    // A one-frame eased move ends on its target.
    slot(0).x = 0.0f;
    window->moveImage(0, 1, false, 37.0f, 0.0f, 1, 1);
    window->updatePictures();
    EXPECT_FLOAT_EQ(slot(0).x, 37.0f);
    // A division by zero for such a short move would show here as infinity or not a number.
    EXPECT_TRUE(std::isfinite(slot(0).accelerationX));
}

TEST_F(PictureSlots, FadeIn) {
    loadPlain(0);
    window->fadeImage(0, 4, false, true);
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (const float opacity : expected) {
        window->updatePictures();
        EXPECT_FLOAT_EQ(slot(0).opacity, opacity);
        EXPECT_FLOAT_EQ(slot(0).sprite->vertexColor()[3], opacity);
    }
}

TEST_F(PictureSlots, RandomShakeMovesEverySecondUpdateAndReturns) {
    // A fixed seed makes the run repeatable; the checks themselves need only the range.
    firstGlobalRandom().seed(11, 22, 33, 44);
    loadPlain(0);
    // The fractions show what the shake returns to: the start with its fraction dropped, 100 and
    // 50.
    slot(0).x = 100.7f;
    slot(0).y = 50.2f;
    window->shakeImage(0, 6, false, 5, 1);
    float last = slot(0).x;
    for (int update = 1; update <= 6; ++update) {
        window->updatePictures();
        SCOPED_TRACE(update);
        // Has to come before the test for odd and even, since the last update is even too but
        // moves the picture back instead of holding it.
        if (update == 6) {
            EXPECT_FLOAT_EQ(slot(0).x, 100.0f);
        } else if (update % 2 == 1) {
            // Amplitude 5 allows offsets from -4 to 4 about 100.
            EXPECT_GE(slot(0).x, 96.0f);
            EXPECT_LE(slot(0).x, 104.0f);
        } else {
            EXPECT_FLOAT_EQ(slot(0).x, last);
        }
        if (update < 6) {
            EXPECT_FLOAT_EQ(slot(0).y, 50.2f); // amplitude 1 keeps the axis still
        }
        last = slot(0).x;
    }
    EXPECT_FLOAT_EQ(slot(0).y, 50.0f);
}

TEST_F(PictureSlots, WaveShakeAndPendulumAfterOneUpdate) {
    loadPlain(0);
    slot(0).x = 40.0f;
    window->shakeImage2(0, 30, false, 20, 0, 10, 0);
    window->updatePictures();
    // 9.54 is 0.477 of the 20 passed in, and the pendulum below swings by the same share of its
    // 10, 4.77 degrees.
    EXPECT_NEAR(slot(0).x, 40.0f + 9.54f, 0.01f);

    loadPlain(1);
    window->moveRotateImage(1, true, 100, 10, 16.0f, 8.0f, false);
    window->updatePictures();
    // The sprite holds radians; the comparison is made in degrees.
    EXPECT_NEAR(slot(1).sprite->rotation() * 180.0f / 3.14159265f, 4.77f, 0.01f);
    EXPECT_FLOAT_EQ(slot(1).sprite->anchorX(), 16.0f);
    // Switching it off sets the rotation back to 0 at once, without waiting for an update.
    window->moveRotateImage(1, false, 0, 0, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(slot(1).sprite->rotation(), 0.0f);
    EXPECT_FALSE(slot(1).running());
}

TEST_F(PictureSlots, LoadingAFigureStopsEveryMotionWhereItStands) {
    firstGlobalRandom().seed(5, 6, 7, 8);
    loadPlain(0);
    slot(0).x = 200.0f;
    host.runState = SCRIPT_RUNNING;
    window->shakeImage(0, 20, true, 30, 30);
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    step();
    EXPECT_EQ(host.runState, SCRIPT_WAITING);
    // Read in mid-shake, so it need not be the starting 200. The comparison at the end shows that
    // the stopped shake does not go back there.
    const float x = slot(0).x;
    const float y = slot(0).y;
    // Loads into another slot, yet slot 0 stops as well. The script waiting for that shake is then
    // released by the next update, long before the 20 frames are up.
    loadPlain(2);
    EXPECT_FALSE(slot(0).running());
    step();
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
    EXPECT_FLOAT_EQ(slot(0).x, x);
    EXPECT_FLOAT_EQ(slot(0).y, y);
}

TEST_F(PictureSlots, AWaitedMoveHoldsTheScriptForItsFrames) {
    loadPlain(4);
    host.runState = SCRIPT_RUNNING;
    window->moveImage(4, 5, true, 50.0f, 10.0f, 0, 0);
    for (int update = 1; update <= 5; ++update) {
        step();
        // The fifth update finishes the move but still finds the script held; the sixth releases
        // it.
        EXPECT_EQ(host.runState, SCRIPT_WAITING) << update;
    }
    step();
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
    EXPECT_FLOAT_EQ(slot(4).x, 50.0f);
    // Nothing on an empty slot.
    window->moveImage(9, 5, true, 50.0f, 10.0f, 0, 0);
    // The wait was asked for, but with no picture there is no motion that could ever end it, so
    // none may be set up.
    EXPECT_EQ(host.runState, SCRIPT_RUNNING);
}

TEST_F(PictureSlots, PriorityIsCappedAtSixty) {
    loadPlain(5);
    window->setImagePriority(5, 70);
    // 70 counts as 60, and the stored value is 500 less that. The sprite has to receive it too,
    // not just the slot.
    EXPECT_EQ(slot(5).priority, 440);
    EXPECT_EQ(slot(5).sprite->priority(), 440);
    window->setImagePriority(5, 0);
    EXPECT_EQ(slot(5).priority, 500);
    window->clearImage(5);
    EXPECT_FALSE(slot(5).sprite);
    EXPECT_FALSE(slot(5).visible);
}

TEST_F(PictureSlots, PastesWithAndWithoutAPixelCopyGiveTheSamePixels) {
    // Puts x * 4 + y into red. The highest value is 31 * 4 + 15 = 139, so it never spills into
    // green.
    const auto base = [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 4 + y); };
    files->put(u"/adv/base.rtex", rtexPicture(32, 16, base));
    const Bytes png = [&] {
        Bytes rgba;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                // Writes the same words in RGBA byte order, so the PNG holds the very picture of
                // the RTEX file.
                const std::uint32_t c = base(x, y);
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                         static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24)});
            }
        return encodePngRgba(32, 16, rgba);
    }();
    files->put(u"/adv/base.png", std::string(png.begin(), png.end()));
    files->put(u"/adv/part.rtex", solidPicture(20, 20, 0x40302010u));
    window->loadImage(0, u"/adv/base.rtex");
    window->loadImage(1, u"/adv/base.png");
    // The RTEX slot keeps a decoded copy and the PNG slot does not, so the two pastes below take
    // different ways. If this fails the test stops, as the comparison would prove nothing.
    ASSERT_TRUE(slot(0).pixelBlock);
    ASSERT_FALSE(slot(1).pixelBlock);
    window->loadImagePart(0, u"/adv/part.rtex", 20, 4);
    window->loadImagePart(1, u"/adv/part.rtex", 20, 4);
    const RTexture& withCopy = *slot(0).sprite->texture();
    const RTexture& direct = *slot(1).sprite->texture();
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 32; ++x) {
            // No upper bounds are needed: the 20 by 20 part reaches past the right and bottom
            // edges, and only 12 by 12 of it lands. Its alpha of 0x40 is copied as it is, not
            // blended with the base.
            const bool inside = x >= 20 && y >= 4;
            const std::uint32_t want = inside ? 0x40302010u : base(static_cast<int>(x), static_cast<int>(y));
            ASSERT_EQ(texel(withCopy, x, y), want) << x << "," << y;
            ASSERT_EQ(texel(direct, x, y), want) << x << "," << y;
        }
}

TEST_F(PictureSlots, APasteAtANegativePlaceWritesOnlyTheOverlap) {
    files->put(u"/adv/base.rtex", solidPicture(32, 32, 0xFF0000FFu));
    // Each texel names its own place in the part, x in green and y in red, so the checks can tell
    // which part texel arrived.
    files->put(u"/adv/part.rtex", rtexPicture(16, 16, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y);
    }));
    window->loadImage(0, u"/adv/base.rtex");
    window->loadImagePart(0, u"/adv/part.rtex", -10, -10);
    // Kept across the later pastes, so those must change this same texture for the last check to
    // hold.
    const RTexture& texture = *slot(0).sprite->texture();
    // At -10 the first ten columns and rows fall outside, so the corner shows part texel (10, 10).
    // The overlap is 6 by 6 and ends at (5, 5) with part texel (15, 15).
    EXPECT_EQ(texel(texture, 0, 0), 0xFF000000u | (10u << 8) | 10u);
    EXPECT_EQ(texel(texture, 5, 5), 0xFF000000u | (15u << 8) | 15u);
    EXPECT_EQ(texel(texture, 6, 6), 0xFF0000FFu);
    EXPECT_EQ(texel(texture, 0, 6), 0xFF0000FFu);
    // Entirely outside, or reaching past the right and bottom: clipped, no fault.
    window->loadImagePart(0, u"/adv/part.rtex", 40, 40);
    window->loadImagePart(0, u"/adv/part.rtex", 28, 28);
    // Placed at 28, only 4 by 4 texels fit, and the corner shows part texel 31 - 28 = 3 in both
    // directions.
    EXPECT_EQ(texel(texture, 31, 31), 0xFF000000u | (3u << 8) | 3u);
}

} // namespace
