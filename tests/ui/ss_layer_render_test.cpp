// A part animation drawn for real under a display: a file made by the writer, its sheet and page
// by the content generator's makers, played by two layers through the application's screens
// (one of them flipped horizontally) at a chosen frame, and each part found by its colour in the
// read-back picture at the rectangle the part-sprite steps give: a centred part, a scaled one
// pinned by its bottom-left pivot, one rotated by 90 degrees about the left end of its bar, one
// tinted through its part colour and one mirrored by its record with an off-centre pivot.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/ui/anime_data.h"
#include "game/ui/ss_layer.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/screenshot_check.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_files.h"
#include "tools/content/ui_sheet_content.h"

namespace {

using anime_sheet::PageCell;
using anime_sheet::rgba;

constexpr int SS_VIEW_WIDTH = 1280;
constexpr int SS_VIEW_HEIGHT = 720;

// The page's cells, 8 pixels apart so that the linear filter never reaches a neighbour.
const PageCell SS_ORANGE{0, 0, 32, 32, rgba(255, 128, 0), rgba(255, 128, 0)};
const PageCell SS_YELLOW{40, 0, 32, 32, rgba(255, 255, 0), rgba(255, 255, 0)};
const PageCell SS_MAGENTA{80, 0, 48, 16, rgba(255, 0, 255), rgba(255, 0, 255)};
const PageCell SS_WHITE{136, 0, 32, 32, rgba(255, 255, 255), rgba(255, 255, 255)};
// Two halves read as one 32 x 32 cell.
const PageCell SS_GREEN{176, 0, 16, 32, rgba(0, 200, 0), rgba(0, 200, 0)};
const PageCell SS_BLUE{192, 0, 16, 32, rgba(0, 0, 255), rgba(0, 0, 255)};

const UiSheetContent& renderSheet() {
    static const UiSheetContent sheet{
        0,
        u"/spec_win/ssdata/render_check/render_check.rson",
        u"/spec_win/ssdata/render_check/render_check.png",
        101,
        256,
        64,
        {{SS_ORANGE, SS_YELLOW, SS_MAGENTA, SS_WHITE, SS_GREEN, SS_BLUE}}};
    return sheet;
}

ss_writer::DrawRecord cellRecord(std::uint16_t part, const PageCell& cell, std::uint16_t width) {
    ss_writer::DrawRecord record;
    record.part = part;
    record.cellX = static_cast<std::uint16_t>(cell.x);
    record.cellY = static_cast<std::uint16_t>(cell.y);
    record.cellWidth = width;
    record.cellHeight = static_cast<std::uint16_t>(cell.height);
    return record;
}

// One animation of four frames, every part on picture key 0; frame f places each part 30 pixels
// further right than frame f - 1, so that only frame 2 puts them where the checks look.
ss_writer::File renderFile() {
    ss_writer::Animation animation;
    animation.parts = {{"plain", 0}, {"scaled", 0}, {"rotated", 0}, {"tinted", 0}, {"halves", 0}};
    for (int f = 0; f < 4; ++f) {
        const auto shift = static_cast<std::int16_t>(30 * (f - 2));
        ss_writer::DrawRecord plain = cellRecord(0, SS_ORANGE, 32);
        plain.x = static_cast<std::int16_t>(-200 + shift);
        plain.y = -150;
        ss_writer::DrawRecord scaled = cellRecord(1, SS_YELLOW, 32);
        scaled.x = static_cast<std::int16_t>(-120 + shift);
        scaled.y = 100;
        scaled.pivotX = 0;
        scaled.pivotY = 0;
        scaled.scaleX = 2.0f;
        scaled.scaleY = 1.5f;
        ss_writer::DrawRecord rotated = cellRecord(2, SS_MAGENTA, 48);
        rotated.x = shift;
        rotated.y = -150;
        rotated.pivotX = 0;
        rotated.pivotY = 8;
        rotated.rotation = 90.0f;
        ss_writer::DrawRecord tinted = cellRecord(3, SS_WHITE, 32);
        tinted.x = static_cast<std::int16_t>(120 + shift);
        tinted.y = -150;
        ss_writer::DrawRecord halves = cellRecord(4, SS_GREEN, 32);
        halves.x = static_cast<std::int16_t>(120 + shift);
        halves.y = 100;
        halves.pivotX = 8;
        halves.mirrorX = true;
        animation.frames.push_back({{plain, scaled, rotated, tinted, halves}});
    }
    return {{animation}};
}

Rgba8 ssOpaque(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour >> 16), 255};
}

// The rectangle from (left, top) to (right, bottom) less a 3-pixel margin (the filtered edge
// and a pixel of rounding), which must hold the colour.
ColourRegion insideOf(const char* name, int left, int top, int right, int bottom,
                      std::uint32_t colour) {
    return {name, left + 3, top + 3, right - left - 6, bottom - top - 6, ssOpaque(colour), 6};
}

class SsLayerRender : public AppScreensTest {
protected:
    SsLayerRender() : AppScreensTest(SS_VIEW_WIDTH, SS_VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override {
        into.put(renderSheet().sheetPath, makeUiSheetDocument(renderSheet()));
        into.put(renderSheet().pagePath, makeUiSheetPage(renderSheet()));
    }
};

TEST_F(SsLayerRender, EveryPartLiesWhereThePartSpriteStepsPutIt) {
    RRef<LAnimeData> sheet = createAnimeData();
    ASSERT_TRUE(sheet->load(renderSheet().sheetPath));
    ASSERT_TRUE(sheet->loadTextures());
    const RRef<RMemBlock> file = ssFileBytes(renderFile());
    ASSERT_TRUE(file);

    // Layer a at (320, 360), layer b at (960, 360) flipped horizontally; both with the draw
    // offset (20, -10), so their parts are placed about (340, 350) and (980, 350).
    const RRef<LSsLayer> a(new LSsLayer(0, 10, sheet, file));
    const RRef<LSsLayer> b(new LSsLayer(0, 10, sheet, file));
    ASSERT_FALSE(a->isInvalid());
    ASSERT_FALSE(b->isInvalid());
    a->setPosition(320.0f, 360.0f);
    b->setPosition(960.0f, 360.0f);
    b->setFlip(true, false);
    for (const RRef<LSsLayer>& layer : {a, b}) {
        layer->setDrawOffset(20, -10);
        ASSERT_TRUE(layer->setPartColor("tinted", 0xFF000080u));
        layer->showFrame(0, 2);
    }

    const std::vector<std::uint8_t> png = drawAndRead();
    const std::string saved = ::testing::TempDir() + "ss_layer_render.png";
    std::ofstream(saved, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::string error;
    const std::optional<Screenshot> shot = Screenshot::fromBytes(png, error);
    ASSERT_TRUE(shot) << error;

    const std::uint32_t red = rgba(255, 0, 0);
    const std::vector<ColourRegion> regions = {
        // Centred 32 x 32 at (-200, -150): a at (140, 200), b mirrored to (1180, 200).
        insideOf("a plain", 124, 184, 156, 216, SS_ORANGE.fill),
        insideOf("b plain", 1164, 184, 1196, 216, SS_ORANGE.fill),
        // 64 x 48 after scaling, the pivot at the bottom-left corner ((0, 0) counted up from
        // the bottom): a's corner at (220, 450); b's pivot moves to the cell's right edge, the
        // corner at (1100, 450).
        insideOf("a scaled", 220, 402, 284, 450, SS_YELLOW.fill),
        insideOf("b scaled", 1036, 402, 1100, 450, SS_YELLOW.fill),
        // The 48 x 16 bar pinned at the middle of its left end, turned by 90 degrees: a's bar
        // rises from (340, 200); b's pivot is at the right end, so its bar hangs below (980, 200).
        insideOf("a rotated", 332, 152, 348, 200, SS_MAGENTA.fill),
        insideOf("b rotated", 972, 200, 988, 248, SS_MAGENTA.fill),
        // The white cell tinted red by its part colour: a at (460, 200), b at (860, 200).
        insideOf("a tinted", 444, 184, 476, 216, red),
        insideOf("b tinted", 844, 184, 876, 216, red),
        // Pivot (8, 16) at (120, 100), the record mirrored: a's cell spans 452..484 with the
        // blue half on the left; b's pivot becomes 24 and its mirror bit cancels, so its cell
        // spans 836..868 with green on the left.
        insideOf("a halves, left", 452, 434, 468, 466, SS_BLUE.fill),
        insideOf("a halves, right", 468, 434, 484, 466, SS_GREEN.fill),
        insideOf("b halves, left", 836, 434, 852, 466, SS_GREEN.fill),
        insideOf("b halves, right", 852, 434, 868, 466, SS_BLUE.fill),
        // Nothing just above or right of a's scaled part (its scale is no larger), between the
        // two layers' parts, or where frame 3 would put a's bar.
        {"above a scaled", 223, 391, 58, 8, {0, 0, 0, 255}, 0},
        {"right of a scaled", 288, 405, 8, 42, {0, 0, 0, 255}, 0},
        {"between the layers", 560, 100, 200, 500, {0, 0, 0, 255}, 0},
        {"frame 3's bar", 364, 152, 12, 48, {0, 0, 0, 255}, 0},
    };
    EXPECT_TRUE(shot->matches(regions)) << "saved as " << saved;
}

} // namespace
