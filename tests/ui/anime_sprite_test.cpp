// Anime sprites on the UI fixture: a playing row advances once per drawn frame by the frame's
// elapsed steps through the application's late update, stops on its last frame or wraps with
// loop; applyFrame removes the picture for row 0xFFFF, keeps it for a frame the sheet does not
// have, shows whole textures for width and height 0, and changes nothing on a sheet that never
// loaded.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/frame_draw_passes.h"
#include "game/ui/anime_sprite.h"
#include "tests/support/grid_sheet.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace {

constexpr std::int32_t CELL = 16;

class AnimeSpriteTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        page = ui().makeTexture(5 * CELL, 2 * CELL);
        // Row 0: five cells; row 1: five more below them.
        sheet = makeGridSheet(2, 5, CELL, CELL, page);
        sprite = RRef<LAnimeSprite>(new LAnimeSprite(sheet, 0, 0));
        driver.emplace(app());
    }
    void TearDown() override {
        driver.reset();
        sprite.reset();
        sheet.reset();
        page.reset();
        UiTest::TearDown();
    }

    // The frame the sprite shows, told by its rectangle's left edge.
    int shownFrame() const { return static_cast<int>(sprite->uvU()) / CELL; }

    RRef<RTexture> page;
    RRef<LAnimeData> sheet;
    RRef<LAnimeSprite> sprite;
    std::optional<TickDriver> driver;
};

TEST_F(AnimeSpriteTest, ItStartsOnTheScreenOfItsGroupShownAndStill) {
    EXPECT_EQ(sprite->screen(), ui().screenOfGroup(0));
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->flags() &
                  (R2dRenderObject::FLAG_CENTRED_QUAD | R2dRenderObject::FLAG_CENTRED_COORDINATES),
              0);
    EXPECT_EQ(sprite->row(), 0);
    EXPECT_FALSE(sprite->isPlaying());
    const RRef<LAnimeSprite> nowhere(new LAnimeSprite(sheet, 9, 0));
    EXPECT_EQ(nowhere->screen(), nullptr);
}

// Each late update gives the sprite the frame's elapsed steps; the shown frame is the time's
// integer part. Without loop the row stops on its last frame, with loop the overshoot is dropped
// and the row starts again.
TEST_F(AnimeSpriteTest, APlayingRowAdvancesStopsOrWraps) {
    struct Case {
        const char* name;
        bool loop;
        float dt;
        std::vector<int> frames; // shown after each update
        bool playingAtEnd;
    };
    const Case cases[] = {
        {"dt 1 without loop", false, 1.0f, {1, 2, 3, 4, 4, 4}, false},
        {"dt 1 with loop", true, 1.0f, {1, 2, 3, 4, 0, 1}, true},
        {"dt 0.5 shows each frame twice", false, 0.5f, {0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setRow(0);
        sprite->setTime(0.0f);
        sprite->setLoop(c.loop);
        sprite->setPlaying(true);
        sprite->applyFrame();
        EXPECT_EQ(shownFrame(), 0);
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            driver->frame(c.dt);
            shown.push_back(shownFrame());
        }
        EXPECT_EQ(shown, c.frames);
        EXPECT_EQ(sprite->isPlaying(), c.playingAtEnd);
        if (!c.loop) {
            EXPECT_FLOAT_EQ(sprite->time(), 4.0f);
        }
    }
}

TEST_F(AnimeSpriteTest, ApplyFrameShowsRemovesOrKeepsThePicture) {
    sprite->setRow(1);
    sprite->setTime(3.7f);
    sprite->applyFrame();
    EXPECT_TRUE(sprite->frameFound());
    EXPECT_EQ(sprite->texture().get(), page.get());
    EXPECT_FLOAT_EQ(sprite->uvU(), 3 * CELL);
    EXPECT_FLOAT_EQ(sprite->uvV(), CELL);
    EXPECT_FLOAT_EQ(sprite->uvWidth(), CELL);

    // A row beyond the sheet and a frame time beyond the row's end: the row's last frame, or no
    // frame at all, which keeps what was shown.
    sprite->setTime(99.0f);
    sprite->applyFrame();
    EXPECT_FLOAT_EQ(sprite->uvU(), 4 * CELL);
    sprite->setRow(7);
    sprite->applyFrame();
    EXPECT_FALSE(sprite->frameFound());
    EXPECT_EQ(sprite->texture().get(), page.get());
    EXPECT_FLOAT_EQ(sprite->uvU(), 4 * CELL);
    EXPECT_FLOAT_EQ(sprite->uvV(), CELL);

    sprite->setRow(LAnimeSprite::NO_ROW);
    sprite->applyFrame();
    EXPECT_FALSE(sprite->texture());
    EXPECT_FALSE(sprite->frameFound());
}

// [10, 20, 0, 0]: from (10, 20), as wide and high as the whole texture.
TEST_F(AnimeSpriteTest, AFrameOfSizeZeroShowsTheWholeTexture) {
    anime_sheet::SheetDocument document;
    document.texturePaths = std::vector<std::u16string>{u"p.png"};
    document.rows = {{u"", {{10, 20, 0, 0}, {10, 20, 6, 0}}}};
    const RRef<LAnimeData> whole = createAnimeData();
    ASSERT_TRUE(whole->load(u"/m/whole.json",
                            anime_sheet::writeSheetDocument(document, DocumentForm::jsonText)));
    whole->setTexture(0, page);
    const RRef<LAnimeSprite> shown(new LAnimeSprite(whole, 0, 0));
    struct Case {
        float time;
        float width;
        float height;
    };
    for (const Case& c : {Case{0.0f, 5.0f * CELL, 2.0f * CELL}, Case{1.0f, 6.0f, 2.0f * CELL}}) {
        shown->setTime(c.time);
        shown->applyFrame();
        EXPECT_FLOAT_EQ(shown->uvU(), 10.0f);
        EXPECT_FLOAT_EQ(shown->uvV(), 20.0f);
        EXPECT_FLOAT_EQ(shown->uvWidth(), c.width);
        EXPECT_FLOAT_EQ(shown->uvHeight(), c.height);
    }
}

// A sheet that never loaded: applyFrame does nothing, not even for row 0xFFFF, and a playing
// sprite keeps its picture.
TEST_F(AnimeSpriteTest, ASheetThatIsNotLoadedChangesNothing) {
    const RRef<LAnimeData> empty = createAnimeData();
    const RRef<LAnimeSprite> idle(new LAnimeSprite(empty, 0, 0));
    idle->setTextureAndUv(page, 1.0f, 2.0f, 3.0f, 4.0f);
    for (const std::uint16_t row : {std::uint16_t{0}, LAnimeSprite::NO_ROW}) {
        idle->setRow(row);
        idle->applyFrame();
        EXPECT_EQ(idle->texture().get(), page.get()) << row;
        EXPECT_FLOAT_EQ(idle->uvU(), 1.0f);
        EXPECT_FLOAT_EQ(idle->uvHeight(), 4.0f);
    }
    idle->setRow(0);
    idle->setPlaying(true);
    driver->frame(1.0f);
    EXPECT_EQ(idle->texture().get(), page.get());
    EXPECT_FLOAT_EQ(idle->uvU(), 1.0f);
}

} // namespace
