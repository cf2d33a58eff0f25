// The picture, anime and frame layers as the screens receive them, read through the screen probe
// after the application's logic step and late update: the image layer's white texture and
// rectangles, the anime layer's fixed foreground group, the frame layer's nine pieces at the
// places and scales its layout rules give, and the movie player's full-screen layer.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "engine/media/movie_playback.h"
#include "engine/render/graphics_system.h"
#include "game/app/frame_draw_passes.h"
#include "game/ui/anime_layer.h"
#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "tests/support/grid_sheet.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace {

class PictureLayers : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The white texture and the other shared resources, made without GL.
        ui().graphics().initResources(nullptr);
        driver.emplace(app());
    }
    void TearDown() override {
        driver.reset();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }

    // One logic step and one drawn frame; then what the screen would draw of the object.
    ProbedObject drawn(const R2dRenderObject* object, int screen) {
        driver->step();
        driver->frame();
        const ScreenProbe probe(*ui().screen(screen));
        if (const ProbedObject* p = probe.find(object))
            return *p;
        ADD_FAILURE() << "the object is not on the screen";
        return {};
    }

    std::optional<TickDriver> driver;
};

constexpr int MAIN = FrameDrawPasses::MAIN_SCREEN;
constexpr int FOREGROUND = FrameDrawPasses::FOREGROUND_SCREEN;

TEST_F(PictureLayers, AnImageLayerWithoutATextureShowsTheWhiteSquareScaledAndColoured) {
    const RRef<LImageLayer> layer(new LImageLayer(0, 5));
    const RRef<RTexture> white = ui().graphics().whiteTexture();
    ProbedObject shown = drawn(layer->sprite().get(), MAIN);
    EXPECT_EQ(shown.texture, white.get());
    EXPECT_EQ(layer->width(), 8);
    EXPECT_EQ(layer->height(), 8);
    EXPECT_FLOAT_EQ(shown.uvWidth, 8.0f);
    EXPECT_FLOAT_EQ(shown.uvHeight, 8.0f);
    EXPECT_FLOAT_EQ(shown.scaleX, 1.0f);
    EXPECT_TRUE(shown.willDraw);
    EXPECT_FALSE(shown.centred);
    EXPECT_FALSE(shown.screenFixed);
    EXPECT_EQ(shown.priorityField, 511 - 5);

    // Coloured and scaled: a plain rectangle of 80 x 40 at the position.
    layer->setColor(1.0f, 0.25f, 0.0f, 1.0f);
    layer->setScale(10.0f, 5.0f);
    layer->setPosition(100.0f, 50.0f);
    shown = drawn(layer->sprite().get(), MAIN);
    EXPECT_EQ(shown.multiply, (std::array<float, 4>{1.0f, 0.25f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(shown.uvWidth * shown.scaleX, 80.0f);
    EXPECT_FLOAT_EQ(shown.uvHeight * shown.scaleY, 40.0f);
    EXPECT_FLOAT_EQ(shown.x, 100.0f);
    EXPECT_FLOAT_EQ(shown.y, 50.0f);

    // A null texture keeps the picture.
    layer->setTexture(nullptr);
    EXPECT_EQ(layer->texture().get(), white.get());
}

TEST_F(PictureLayers, ASourceRectCropsAndATextureRectResetsPictureAndSize) {
    const RRef<RTexture> gauge = ui().makeTexture(256, 32);
    const RRef<RTexture> other = ui().makeTexture(64, 16);
    const RRef<LImageLayer> layer(new LImageLayer(1, 0, gauge));
    const R2dRenderObject* quad = layer->sprite().get();
    const int background = FrameDrawPasses::BACKGROUND_SCREEN;
    EXPECT_EQ(layer->width(), 256);

    layer->setSourceRect(0.0f, 0.0f, 128.0f, 32.0f);
    ProbedObject shown = drawn(quad, background);
    EXPECT_EQ(shown.texture, gauge.get());
    EXPECT_FLOAT_EQ(shown.u, 0.0f);
    EXPECT_FLOAT_EQ(shown.uvWidth, 128.0f);
    EXPECT_FLOAT_EQ(shown.uvHeight, 32.0f);
    EXPECT_EQ(layer->width(), 256) << "the stored size stays";

    layer->setTextureRect(8.0f, 4.0f, other, 40.9f, 12.0f);
    shown = drawn(quad, background);
    EXPECT_EQ(shown.texture, other.get());
    EXPECT_FLOAT_EQ(shown.u, 8.0f);
    EXPECT_FLOAT_EQ(shown.v, 4.0f);
    EXPECT_FLOAT_EQ(shown.uvWidth, 40.9f);
    EXPECT_EQ(layer->width(), 40);
    EXPECT_EQ(layer->height(), 12);

    layer->setSourceRectI(1, 2, 3, 4);
    layer->setCentered();
    layer->setMirrorX();
    shown = drawn(quad, background);
    EXPECT_FLOAT_EQ(shown.v, 2.0f);
    EXPECT_FLOAT_EQ(shown.uvHeight, 4.0f);
    EXPECT_TRUE(shown.centred);
    EXPECT_TRUE(shown.mirrorX);
}

TEST_F(PictureLayers, AnAnimeLayerAlwaysDrawsOnTheForegroundScreen) {
    const RRef<RTexture> page = ui().makeTexture(64, 16);
    const RRef<LAnimeData> sheet = makeGridSheet(1, 4, 16, 16, page);
    const RRef<LAnimeLayer> layer(new LAnimeLayer(0, 3, sheet));
    EXPECT_EQ(layer->renderGroup(), 2);
    ASSERT_TRUE(layer->sprite());
    EXPECT_EQ(layer->sprite()->screen(), ui().screen(FOREGROUND));
    EXPECT_EQ(layer->sprite()->screen()->name(), u"uiWorld0_fg");

    layer->setAnimeFrame(0, 2.0f);
    layer->setPosition(30.0f, 40.0f);
    const ProbedObject shown = drawn(layer->sprite(), FOREGROUND);
    EXPECT_EQ(shown.texture, page.get());
    EXPECT_FLOAT_EQ(shown.u, 32.0f);
    EXPECT_FLOAT_EQ(shown.x, 30.0f);
    EXPECT_EQ(shown.priorityField, 511 - 3);
}

// Nine 16 x 16 frames of row 0 in reading order, the grid a frame sheet has.
std::array<std::uint16_t, 9> readingOrder() {
    return {0, 1, 2, 3, 4, 5, 6, 7, 8};
}

class FrameLayers : public PictureLayers {
protected:
    void SetUp() override {
        PictureLayers::SetUp();
        page = ui().makeTexture(16 * 9, 16);
        // Cells 0..8 of 16 x 16 and a tenth of 20 x 10.
        anime_sheet::SheetDocument document;
        document.texturePaths = std::vector<std::u16string>{u"frame.png"};
        anime_sheet::DocumentRow row;
        for (std::int32_t c = 0; c < 9; ++c)
            row.frames.push_back({c * 16, 0, 16, 16});
        row.frames.push_back({0, 0, 20, 10});
        document.rows.push_back(row);
        sheet = createAnimeData();
        ASSERT_TRUE(sheet->load(u"/m/frame.json",
                                anime_sheet::writeSheetDocument(document, DocumentForm::jsonText)));
        sheet->setTexture(0, page);
    }
    void TearDown() override {
        sheet.reset();
        page.reset();
        PictureLayers::TearDown();
    }

    RRef<RTexture> page;
    RRef<LAnimeData> sheet;
};

// The frame's centre is the layer's position: 576 x 256 at (640, 600) starts at (352, 472); with
// 16-pixel borders the inner box runs from (368, 488) to (912, 712), so the 16 x 16 centre
// stretches by 34 and 14.
TEST_F(FrameLayers, TheNinePiecesLieWhereTheLayoutRulesPutThem) {
    const RRef<LFrameLayer> frame(new LFrameLayer(2, 4, sheet));
    frame->setFrames(readingOrder());
    frame->setSize(576.0f, 256.0f);
    frame->setPosition(640.0f, 600.0f, -2.0f);
    frame->setColor(0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(frame->leftBorder(), 16);
    EXPECT_EQ(frame->rightBorder(), 16);
    EXPECT_EQ(frame->topBorder(), 16);
    EXPECT_EQ(frame->bottomBorder(), 16);
    struct Case {
        int piece;
        int frame; // the sheet frame it shows
        float x, y, scaleX, scaleY;
    };
    const Case cases[] = {
        {LFrameLayer::TOP_LEFT, 0, 352, 472, 1, 1},
        {LFrameLayer::TOP_RIGHT, 2, 912, 472, 1, 1},
        {LFrameLayer::BOTTOM_LEFT, 6, 352, 712, 1, 1},
        {LFrameLayer::BOTTOM_RIGHT, 8, 912, 712, 1, 1},
        {LFrameLayer::LEFT, 3, 352, 488, 1, 14},
        {LFrameLayer::RIGHT, 5, 912, 488, 1, 14},
        {LFrameLayer::TOP, 1, 368, 472, 34, 1},
        {LFrameLayer::BOTTOM, 7, 368, 712, 34, 1},
        {LFrameLayer::CENTRE, 4, 368, 488, 34, 14},
    };
    driver->step();
    driver->frame();
    const ScreenProbe probe(*ui().screen(FOREGROUND));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const ProbedObject* shown = probe.find(frame->piece(c.piece));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->texture, page.get());
        EXPECT_FLOAT_EQ(shown->u, 16.0f * c.frame);
        EXPECT_FLOAT_EQ(shown->x, c.x);
        EXPECT_FLOAT_EQ(shown->y, c.y);
        EXPECT_FLOAT_EQ(shown->scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(shown->scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(shown->depth, -2.0f);
        EXPECT_EQ(shown->multiply, (std::array<float, 4>{0.5f, 0.5f, 1.0f, 1.0f}));
        EXPECT_EQ(shown->priorityField, 511 - 4);
        EXPECT_TRUE(shown->willDraw);
    }
    // The world scale stretches the inner box from its top-left corner; the unscaled size still
    // centres the outer box.
    frame->setScale(2.0f, 1.0f);
    driver->step();
    driver->frame();
    const ScreenProbe scaled(*ui().screen(FOREGROUND));
    EXPECT_FLOAT_EQ(scaled.find(frame->piece(LFrameLayer::TOP_RIGHT))->x, 352.0f + 1152.0f - 16.0f);
    EXPECT_FLOAT_EQ(scaled.find(frame->piece(LFrameLayer::CENTRE))->scaleX,
                    (1152.0f - 32.0f) / 16.0f);
}

// A bar: the left and right edges and the centre; corners and the top and bottom edges show
// nothing and their borders are 0.
TEST_F(FrameLayers, ABarLeavesCornersAndTopAndBottomEmpty) {
    const RRef<LFrameLayer> frame(new LFrameLayer(2, 0, sheet));
    frame->setFrames(readingOrder());
    frame->setBarFrames(3, 9, 5);
    frame->setSize(200.0f, 10.0f);
    frame->setTopLeft(100.0f, 50.0f);
    EXPECT_FLOAT_EQ(frame->x(), 200.0f);
    EXPECT_FLOAT_EQ(frame->y(), 55.0f);
    EXPECT_EQ(frame->leftBorder(), 16);
    EXPECT_EQ(frame->rightBorder(), 16);
    EXPECT_EQ(frame->topBorder(), 0);
    EXPECT_EQ(frame->bottomBorder(), 0);
    for (const int empty : {LFrameLayer::TOP_LEFT, LFrameLayer::TOP_RIGHT, LFrameLayer::BOTTOM_LEFT,
                            LFrameLayer::BOTTOM_RIGHT, LFrameLayer::TOP, LFrameLayer::BOTTOM}) {
        EXPECT_FALSE(frame->piece(empty)->texture()) << empty;
        EXPECT_EQ(frame->piece(empty)->row(), LAnimeSprite::NO_ROW);
    }
    driver->step();
    driver->frame();
    const ScreenProbe probe(*ui().screen(FOREGROUND));
    // The 20 x 10 centre spans 200 - 32 pixels: scale 8.4 by 1.
    const ProbedObject* centre = probe.find(frame->piece(LFrameLayer::CENTRE));
    ASSERT_NE(centre, nullptr);
    EXPECT_FLOAT_EQ(centre->x, 116.0f);
    EXPECT_FLOAT_EQ(centre->scaleX, 168.0f / 20.0f);
    EXPECT_FLOAT_EQ(centre->scaleY, 1.0f);
    EXPECT_FLOAT_EQ(probe.find(frame->piece(LFrameLayer::RIGHT))->x, 284.0f);
    EXPECT_EQ(probe.drawn().size(), 3u);
}

// A centre that shows nothing gives the edges and the centre scale 0, and they vanish; the
// corners still show. (A frame index past the row's end shows the row's last frame: the piece's
// time is clamped to the row.)
TEST_F(FrameLayers, AnEmptyCentreGivesEdgesAndCentreScaleZero) {
    const RRef<LFrameLayer> frame(new LFrameLayer(2, 0, sheet));
    frame->setFrames({0, 1, 2, 3, 4, 5, 6, 99, 8});
    EXPECT_EQ(frame->bottomBorder(), 10) << "frame 99 of 10 is the last, 20 x 10";
    frame->setBottomFrame(0, 7);
    LAnimeSprite* centre = frame->piece(LFrameLayer::CENTRE);
    centre->setRow(LAnimeSprite::NO_ROW);
    centre->applyFrame();
    frame->setSize(100.0f, 100.0f);
    driver->step();
    driver->frame();
    const ScreenProbe probe(*ui().screen(FOREGROUND));
    for (int piece = 0; piece < LFrameLayer::PIECE_COUNT; ++piece) {
        SCOPED_TRACE(piece);
        const ProbedObject* shown = probe.find(frame->piece(piece));
        const bool corner = piece <= LFrameLayer::BOTTOM_RIGHT;
        if (piece == LFrameLayer::CENTRE) {
            EXPECT_FALSE(frame->piece(piece)->texture());
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->texture, page.get());
        if (corner)
            EXPECT_TRUE(shown->willDraw);
        else
            EXPECT_FLOAT_EQ(piece == LFrameLayer::TOP || piece == LFrameLayer::BOTTOM
                                ? shown->scaleX
                                : shown->scaleY,
                            0.0f);
    }
}

// However many setters run in a step, the next update lays the frame out once; rotation and
// nothing at all leave it clean.
TEST_F(FrameLayers, SettersInOneStepLayTheFrameOutOnce) {
    const RRef<LFrameLayer> frame(new LFrameLayer(2, 0, sheet));
    frame->update();
    const std::uint32_t before = frame->layoutCount();
    EXPECT_FALSE(frame->isDirty());
    frame->setFrames(readingOrder());
    frame->setSize(300.0f, 90.0f);
    frame->setPosition(10.0f, 20.0f);
    frame->setColor(1.0f, 0.0f, 0.0f, 1.0f);
    frame->setColor2(1.0f, 1.0f, 1.0f, 0.5f);
    frame->setVisible(false);
    EXPECT_TRUE(frame->isDirty());
    driver->step();
    EXPECT_EQ(frame->layoutCount(), before + 1);
    EXPECT_FALSE(frame->isDirty());
    EXPECT_FALSE(frame->piece(LFrameLayer::CENTRE)->isVisible());
    driver->step();
    frame->setRotation(1.0f);
    EXPECT_FALSE(frame->isDirty());
    driver->step();
    EXPECT_EQ(frame->layoutCount(), before + 1);
    frame->setAlpha(0.2f);
    driver->step();
    EXPECT_EQ(frame->layoutCount(), before + 2);
    EXPECT_FLOAT_EQ(frame->piece(LFrameLayer::TOP)->extendedColor()[3], 0.2f);
}

// The frame layer's defaults and its pieces' screen: 128 x 128, on the screen of its group.
TEST_F(FrameLayers, PiecesStartEmptyOnTheScreenOfTheGroup) {
    const RRef<LFrameLayer> frame(new LFrameLayer(1, 0, sheet));
    EXPECT_FLOAT_EQ(frame->width(), 128.0f);
    EXPECT_FLOAT_EQ(frame->height(), 128.0f);
    EXPECT_TRUE(frame->isDirty());
    for (int piece = 0; piece < LFrameLayer::PIECE_COUNT; ++piece) {
        ASSERT_TRUE(frame->piece(piece));
        EXPECT_EQ(frame->piece(piece)->screen(), ui().screen(FrameDrawPasses::BACKGROUND_SCREEN));
        EXPECT_FALSE(frame->piece(piece)->texture());
    }
    EXPECT_EQ(frame->piece(9), nullptr);
}

// The movie player's full-screen picture, as the application installs it: an image layer of
// group 2 and priority 1, scaled and shown.
TEST_F(PictureLayers, TheMovieHookMakesAFullScreenImageLayer) {
    const MoviePlaybackHooks& hooks = moviePlaybackHooks();
    ASSERT_NE(hooks.createFullScreenLayer, nullptr);
    const RRef<RObject> made = hooks.createFullScreenLayer(2.0f, 1.5f);
    const auto* layer = dynamic_cast<const LImageLayer*>(made.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->renderGroup(), 2);
    EXPECT_EQ(layer->priority(), 1);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_FLOAT_EQ(layer->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(layer->scaleY(), 1.5f);
    const ProbedObject shown = drawn(layer->sprite().get(), FOREGROUND);
    EXPECT_EQ(shown.priorityField, 510);
    EXPECT_FLOAT_EQ(shown.scaleX, 2.0f);
}

} // namespace
