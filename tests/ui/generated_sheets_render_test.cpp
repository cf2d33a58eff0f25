// The generated UI sheets as the application uses them: every sheet the application pins is
// generated and loads with its page; and, drawn for real under a display, an image layer, an
// anime layer and a nine-piece frame layer built from them through the application's screens,
// read back and found by their colours at the rectangles the layout rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/app/ui_resource_tables.h"
#include "game/ui/anime_layer.h"
#include "game/ui/frame_layer.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/screenshot_check.h"
#include "tests/support/ui/sheet_files.h"
#include "tools/content/ui_sheet_content.h"

namespace {

// Every generated sheet and page, written where the application reads them.
void putGeneratedSheets(SheetDataRoot& root) {
    for (const UiSheetContent& sheet : uiSheetContents()) {
        root.put(sheet.sheetPath, makeUiSheetDocument(sheet));
        root.put(sheet.pagePath, makeUiSheetPage(sheet));
    }
}

Rgba8 colourOf(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba), static_cast<std::uint8_t>(rgba >> 8),
            static_cast<std::uint8_t>(rgba >> 16), 255};
}

TEST(GeneratedSheets, EverySheetTheApplicationPinsIsGeneratedAndLoadsWithItsPage) {
    SmallHeaps heaps(16 << 20, 16 << 20);
    SheetDataRoot root;
    putGeneratedSheets(root);
    int pinned = 0;
    for (std::size_t id = 0; id < uiAnimeTable().size(); ++id) {
        const UiAnimeRow& row = uiAnimeTable()[id];
        if (!row.pinData && !row.pinFile)
            continue;
        SCOPED_TRACE(id);
        ++pinned;
        const UiSheetContent* content = uiSheetContent(static_cast<std::int32_t>(id));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(std::u16string(content->sheetPath), row.path);
        RRef<LAnimeData> sheet = createAnimeData();
        ASSERT_TRUE(sheet->load(row.path));
        EXPECT_TRUE(sheet->loadTextures());
        ASSERT_EQ(sheet->textureCount(), 1);
        ASSERT_TRUE(sheet->texture(0));
        EXPECT_EQ(sheet->texture(0)->imageWidth(), content->pageWidth);
        EXPECT_EQ(sheet->rowCount(), content->rows.size());
        EXPECT_GT(sheet->frameCount(0), 0);
    }
    EXPECT_EQ(pinned, 14);
    // Besides those: the fonts' picture-glyph sheets 1 and 2, the level digits 8 and the sheets
    // of the generated part animations.
    EXPECT_EQ(uiSheetContents().size(), 44u);
    for (const std::int32_t id : {1, 2, 8}) {
        SCOPED_TRACE(id);
        const UiSheetContent* content = uiSheetContent(id);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(std::u16string(content->sheetPath), uiAnimeTable()[std::size_t(id)].path);
        RRef<LAnimeData> sheet = createAnimeData();
        ASSERT_TRUE(sheet->load(content->sheetPath));
        EXPECT_TRUE(sheet->loadTextures());
        ASSERT_TRUE(sheet->texture(0));
        EXPECT_EQ(sheet->frameCount(0), content->rows[0].size());
    }
    releaseAllUnusedTextures();
    releaseAllUnusedTextures();

    // Sheet 0's frames the screens rely on: two nine-piece frames of 16 x 16 pieces and the
    // 16 x 32 bar.
    RRef<LAnimeData> common = createAnimeData();
    ASSERT_TRUE(common->load(u"/spec_win/ui/common01_ui.rson"));
    ASSERT_GE(common->frameCount(0), 24);
    for (std::int32_t f = 0; f < 24; ++f) {
        LAnimeFrame frame;
        ASSERT_TRUE(common->getFrame(0, f, frame));
        EXPECT_EQ(frame.width, 16) << f;
        EXPECT_EQ(frame.height, f >= 21 ? 32 : 16) << f;
    }
}

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;

// A piece of layout rectangle (x, y, width, height in texels) stretched by (sx, sy) from a cell
// outlined one texel wide: its fill lies inside the stretched outline, less the half texel over
// which the linear filter blends the two and a pixel more.
ColourRegion fillOf(const char* name, float x, float y, float w, float h, float sx, float sy,
                    std::uint32_t colour) {
    const float mx = 1.5f * sx + 1.0f;
    const float my = 1.5f * sy + 1.0f;
    return {name,
            static_cast<int>(std::ceil(x + mx)),
            static_cast<int>(std::ceil(y + my)),
            static_cast<int>(std::floor(w * sx - 2.0f * mx)),
            static_cast<int>(std::floor(h * sy - 2.0f * my)),
            colourOf(colour),
            6};
}

class GeneratedSheetsRender : public AppScreensTest {
protected:
    GeneratedSheetsRender() : AppScreensTest(VIEW_WIDTH, VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override { putGeneratedSheets(into); }
};

TEST_F(GeneratedSheetsRender, TheLayersDrawTheirFramesWhereTheRulesPutThem) {
    const RRef<LAnimeData> common = app->uiAnimeData(0);
    const RRef<LAnimeData> dialog = app->uiAnimeData(14);
    ASSERT_TRUE(common && common->isLoaded() && common->texture(0));
    ASSERT_TRUE(dialog && dialog->isLoaded() && dialog->texture(0));

    // The image layer: frame 13 of sheet 0 (16 x 16 at (64, 16) of the page), four times as
    // large, its top-left corner at (100, 80).
    LAnimeFrame overlay;
    ASSERT_TRUE(common->getFrame(0, 13, overlay));
    const RRef<LImageLayer> image(new LImageLayer(0, 10, common->texture(0)));
    image->setSourceRectI(overlay.x, overlay.y, overlay.width, overlay.height);
    image->setScale(4.0f, 4.0f);
    image->setPosition(100.0f, 80.0f);

    // The anime layer: row 1 frame 1 of the Yes/No sheet, 128 x 40, at (300, 80).
    const RRef<LAnimeLayer> anime(new LAnimeLayer(0, 5, dialog));
    anime->setAnimeFrame(1, 1.0f);
    anime->setPosition(300.0f, 80.0f);

    // The frame layer: 576 x 256 centred on (640, 500), its nine pieces frames 0 to 8.
    const RRef<LFrameLayer> frame(new LFrameLayer(2, 0, common));
    frame->setFrames({0, 1, 2, 3, 4, 5, 6, 7, 8});
    frame->setSize(576.0f, 256.0f);
    frame->setPosition(640.0f, 500.0f);

    const std::vector<std::uint8_t> png = drawAndRead();
    const std::string saved = ::testing::TempDir() + "generated_sheets_render.png";
    std::ofstream(saved, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::string error;
    const std::optional<Screenshot> shot = Screenshot::fromBytes(png, error);
    ASSERT_TRUE(shot) << error;

    // The frame's boxes by the layout rules: outer from (L, T), inner from the 16-pixel
    // borders; the centre's 16 x 16 frame stretches by (IR - IL) / 16 and (IB - IT) / 16.
    const float l = 640.0f - 288.0f;
    const float t = 500.0f - 128.0f;
    const float il = l + 16.0f;
    const float ir = l + 576.0f - 16.0f;
    const float it = t + 16.0f;
    const float ib = t + 256.0f - 16.0f;
    const float sx = (ir - il) / 16.0f;
    const float sy = (ib - it) / 16.0f;
    const auto colour = [](std::int32_t id, std::int32_t row, std::int32_t f) {
        return uiSheetFrameColour(id, row, f);
    };
    const std::vector<ColourRegion> regions = {
        fillOf("image layer", 100.0f, 80.0f, 16.0f, 16.0f, 4.0f, 4.0f, colour(0, 0, 13)),
        fillOf("anime layer", 300.0f, 80.0f, 128.0f, 40.0f, 1.0f, 1.0f, colour(14, 1, 1)),
        fillOf("top-left corner", l, t, 16, 16, 1, 1, colour(0, 0, 0)),
        fillOf("top edge", il, t, 16, 16, sx, 1, colour(0, 0, 1)),
        fillOf("top-right corner", ir, t, 16, 16, 1, 1, colour(0, 0, 2)),
        fillOf("left edge", l, it, 16, 16, 1, sy, colour(0, 0, 3)),
        fillOf("centre", il, it, 16, 16, sx, sy, colour(0, 0, 4)),
        fillOf("right edge", ir, it, 16, 16, 1, sy, colour(0, 0, 5)),
        fillOf("bottom-left corner", l, ib, 16, 16, 1, 1, colour(0, 0, 6)),
        fillOf("bottom edge", il, ib, 16, 16, sx, 1, colour(0, 0, 7)),
        fillOf("bottom-right corner", ir, ib, 16, 16, 1, 1, colour(0, 0, 8)),
        // Nothing outside them.
        {"left of the frame", 300, 380, 40, 240, {0, 0, 0, 255}, 0},
        {"below the frame", 352, 640, 576, 60, {0, 0, 0, 255}, 0},
    };
    EXPECT_TRUE(shot->matches(regions)) << "saved as " << saved;
}

} // namespace
