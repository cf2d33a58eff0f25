// The battle HUD drawn for real over the generated pictures: both life gauges (one drained),
// both AP gauges, the clock digits, the centre frame, the force bars and the support stocks
// with their partial fill, each region's colour computed from the picture's pixel and the
// layer's colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/hud_colour.h"
#include "tests/support/ui/screenshot_check.h"
#include "tests/ui/battle_hud_fixture.h"
#include "tools/content/hud_content.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/ui_sheet_content.h"

namespace battle_hud_render_tests {

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;
constexpr int TOLERANCE = 3;

// The picture's pixel at (x, y) times a colour, as the sprite shader multiplies them.
Rgba8 lit(const char16_t* path, int x, int y, float r = 1.0f, float g = 1.0f, float b = 1.0f) {
    return litHudPixel(path, x, y, r, g, b);
}

constexpr const char16_t* NAKA = u"/spec_win/ui/battle_hud/gauge2/hp_gauge_naka_ver2.0.rtex";
constexpr const char16_t* AP = u"/spec_win/ui/battle_hud/gauge2/AP_gauge_ver2.0.rtex";
constexpr const char16_t* CLOCK = u"/spec_win/ui/battle_hud/gauge2/hp_time_ver2.rtex";
constexpr const char16_t* FRAME = u"/spec_win/ui/battle_hud/gauge2/hp_gauge_ver2.0.rtex";
constexpr const char16_t* FORCE = u"/spec_win/ui/battle_hud/gauge2/force_gauge_ver2.0.rtex";
constexpr const char16_t* SUPPORT = u"/spec_win/ui/battle_hud/gauge2/support_gauge_ver2.0.rtex";

class BattleHudRender : public AppScreensTest {
protected:
    BattleHudRender() : AppScreensTest(VIEW_WIDTH, VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override {
        for (const HudPicture& picture : hudPictures())
            into.put(picture.path, makeHudPicture(picture));
        for (const std::int32_t entry : {22, 23, 24, 25}) {
            const PartAnimeManifest* manifest = partAnimeManifest(entry);
            into.put(manifest->binPath, makePartAnimeFile(*manifest));
            const UiSheetContent* sheet = uiSheetContent(manifest->uiAnimeId);
            into.put(sheet->sheetPath, makeUiSheetDocument(*sheet));
            into.put(sheet->pagePath, makeUiSheetPage(*sheet));
        }
    }
    void beforeRelease() override {
        upper.reset();
        lower.reset();
        deleteAllLayerBehaviors();
        setHudFeed(nullptr);
    }

    ScriptedHudFeed feed;
    std::unique_ptr<LBgTask_gaugeUpper> upper;
    std::unique_ptr<LBgTask_gaugeBottom> lower;
};

TEST_F(BattleHudRender, TheGaugesClockAndStocksDrawInTheirColours) {
    feed.fillBothSides();
    for (std::optional<HudSideRecord>& r : feed.records) {
        r->gauge[0] = 2500;
        r->gauge[1] = 2500;
        r->gauge[2] = 60;
    }
    feed.timer = 2160 + 71; // 30 seconds
    setHudFeed(&feed);
    upper = std::make_unique<LBgTask_gaugeUpper>();
    lower = std::make_unique<LBgTask_gaugeBottom>();
    upper->setVisible(true);
    lower->setVisible(true);
    for (int i = 0; i < 200; ++i) {
        // The round starts full; side 0 then falls to 3000.
        if (i == 10)
            feed.records[0]->hp = feed.records[0]->hpLimit = 3000;
        upper->update();
        lower->update();
        updateLayerBehaviors();
        updateAllLayers();
    }
    ASSERT_EQ(lower->supportShown[1], 2500);
    ASSERT_EQ(lower->forceShown[1], 2500);

    const std::vector<std::uint8_t> png = drawAndRead();
    const std::optional<Screenshot> shot = Screenshot::keep(png, "battle_hud_render.png");
    ASSERT_TRUE(shot);

    const float hpBlue = 224.0f / 255.0f;
    const Rgba8 hpBar = lit(NAKA, 10, 20, 0.0f, 0.0f, hpBlue);
    const Rgba8 black = {0, 0, 0, 255};
    const float grey = 136.0f / 255.0f;
    // Side 0 holds 3000 of 10000: 3000 / 5500 of its first bar, drawn from the centre.
    const int drainedTo = static_cast<int>(553.0f - 3000.0f / 5500.0f * 404.0f);
    // A 0.6 fill of the AP gauge: 85.8 pixels of row 0.
    const std::vector<ColourRegion> regions = {
        {"side 1 life gauge", 730, 66, 396, 12, hpBar, TOLERANCE},
        {"side 0 life gauge, held", drainedTo + 3, 66, 553 - drainedTo - 6, 12, hpBar, TOLERANCE},
        {"side 0 life gauge, emptied", 152, 66, drainedTo - 158, 12, black, TOLERANCE},
        {"side 1 AP fill", 765, 84, 80, 9, lit(AP, 5, 5), TOLERANCE},
        {"side 1 AP frame", 852, 84, 52, 9, lit(AP, 5, 30, grey, grey, grey), TOLERANCE},
        {"side 0 AP fill", 434, 84, 80, 9, lit(AP, 5, 5), TOLERANCE},
        {"side 0 AP frame", 377, 84, 52, 9, lit(AP, 5, 30, grey, grey, grey), TOLERANCE},
        // "30": the digits' plates right of their bars (the ones digit overlaps the tens).
        {"clock tens", 620, 60, 12, 40, lit(CLOCK, 48 * 3 + 30, 20), TOLERANCE},
        {"clock tens bars", 603, 70, 1, 28, lit(CLOCK, 48 * 3 + 3, 20), TOLERANCE},
        {"clock ones", 640, 60, 30, 40, lit(CLOCK, 30, 20), TOLERANCE},
        {"centre frame", 563, 100, 24, 14, lit(FRAME, 5, 5), TOLERANCE},
        // Force 2500 on side 1: bar 2 half (922..1057) over bar 1 full (to 1192).
        {"side 1 force bar 2", 925, 661, 128, 8, lit(FORCE, 5, 20), TOLERANCE},
        {"side 1 force bar 1", 1062, 661, 126, 8, lit(FORCE, 5, 45), TOLERANCE},
        {"side 0 force bar 2", 226, 661, 128, 8, lit(FORCE, 5, 20), TOLERANCE},
        // Support 2500 of 4000: two stocks, the third half filled from its bottom.
        {"side 1 stock 0", 1106, 630, 24, 20, lit(SUPPORT, 5, 5), TOLERANCE},
        {"side 1 stock 1", 1136, 630, 24, 20, lit(SUPPORT, 5, 5), TOLERANCE},
        {"side 1 partial", 1170, 640, 20, 8, lit(SUPPORT, 45, 20), TOLERANCE},
        {"side 0 stock 0", 151, 630, 24, 20, lit(SUPPORT, 5, 5), TOLERANCE},
    };
    EXPECT_TRUE(shot->matches(regions));
}

} // namespace battle_hud_render_tests
