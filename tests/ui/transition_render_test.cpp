// Screen transitions and the button-guide strip drawn for real under a display through the
// application's screens and capture utility: a red scene is captured, the scene turns blue and
// the transition dissolves the red picture over it; the colours at the start, at half time and
// after the end are compared with those computed from the mask and the progress. And the guide
// strip with preset 2 in English after its slide, strip and caption where the layout puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/input_manager.h"
#include "engine/scene/post_process.h"
#include "game/app/game_app.h"
#include "game/app/screen_transition.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/button_guide.h"
#include "game/ui/image_layer.h"
#include "game/ui/layer.h"
#include "game/ui/text_layer.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/generated_files.h"
#include "tests/support/ui/screenshot_check.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/transition_content.h"

namespace {

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;
constexpr Rgba8 RED = {255, 0, 0, 255};
constexpr Rgba8 BLUE = {0, 0, 255, 255};
constexpr int TOLERANCE = 14;

Rgba8 mix(float redShare) {
    const auto r = static_cast<std::uint8_t>(std::lround(255.0f * redShare));
    const auto b = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - redShare)));
    return {r, 0, b, 255};
}

class TransitionRender : public AppScreensTest {
protected:
    TransitionRender() : AppScreensTest(VIEW_WIDTH, VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override {
        into.put(u"/spec_win/transition/BRD_LR.rtex", makeTransitionMask(4));
        into.put(u"/spec_win/ui/button_guide_long.rtex", makeGuideLongStrip());
        // Font 4's button and arrow pictures come from the generated UI sheets.
        putGeneratedSheetsAndFonts(into);
    }
    void afterStart() override {
        app->setUpScreenEffects();
        app->loadFonts();
        ticks.emplace(*app);
    }
    void beforeRelease() override {
        ticks.reset();
        app->captureUtil().reset();
        releasePostProcessChain();
        deleteAllLayerBehaviors();
        app->releaseFonts();
    }

    // One logic step (capture effects included), then the draw, read back and kept as a file.
    std::optional<Screenshot> stepAndRead(const std::string& savedName) {
        ticks->step();
        return Screenshot::keep(drawAndRead(), savedName);
    }

    // A full-screen layer of one colour on the main screen.
    RRef<LImageLayer> fill(float r, float g, float b) {
        RRef<LImageLayer> layer(new LImageLayer(0, 10));
        layer->setScale(VIEW_WIDTH / 8.0f, VIEW_HEIGHT / 8.0f);
        layer->setColor(r, g, b, 1.0f);
        return layer;
    }

    // Draws red, starts the type, turns the scene blue; the screenshots after the first apply,
    // after apply 31 (progress 30 x 16.666666 / 1000 = 0.5) and after the end.
    std::vector<Screenshot> run(std::int32_t type, const std::string& name) {
        const RRef<LImageLayer> red = fill(1.0f, 0.0f, 0.0f);
        const RRef<LImageLayer> blue = fill(0.0f, 0.0f, 1.0f);
        blue->setVisible(false);
        for (int frame = 0; frame < 3; ++frame)
            stepAndRead(name + "_before.png");
        EXPECT_TRUE(startScreenTransition(type, 1000));
        red->setVisible(false);
        blue->setVisible(true);
        std::vector<Screenshot> shots;
        std::optional<Screenshot> shot = stepAndRead(name + "_start.png");
        if (shot)
            shots.push_back(*shot);
        for (int step = 2; step < 31; ++step)
            ticks->step();
        shot = stepAndRead(name + "_half.png");
        if (shot)
            shots.push_back(*shot);
        for (int step = 32; step <= 60; ++step)
            ticks->step();
        EXPECT_FALSE(isTransitionActive());
        shot = stepAndRead(name + "_end.png");
        if (shot)
            shots.push_back(*shot);
        return shots;
    }

    std::optional<TickDriver> ticks;
};

ColourRegion region(const char* name, int x, int y, Rgba8 colour) {
    return ColourRegion{name, x, y, 8, 8, colour, TOLERANCE};
}

TEST_F(TransitionRender, TheFadeShowsTheOldPictureAtTheProgressAlpha) {
    const std::vector<Screenshot> shots = run(1, "transition_cross");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(shots[0].matches({region("start", 600, 340, RED)}));
    EXPECT_TRUE(shots[1].matches({region("half", 600, 340, mix(0.5f)),
                                  region("half corner", 20, 20, mix(0.5f))}));
    EXPECT_TRUE(shots[2].matches({region("end", 600, 340, BLUE)}));
}

TEST_F(TransitionRender, TheMaskDissolveGoesLeftToRight) {
    const std::vector<Screenshot> shots = run(4, "transition_brd_lr");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(shots[0].matches({region("start left", 20, 340, RED),
                                  region("start right", 1240, 340, RED)}));
    // The red picture keeps alpha clamp((m - (p (1 + s) - s)) / s, 0, 1), m one minus the
    // mask's red (the ramp makes it x / 1279) and s the draw's softness, the type's 1 in 255ths:
    // at p = 0.5 a narrow edge in the middle.
    const float s = screenTransitionSoftness(4) / 255.0f;
    const float p = 30.0f * 16.666666f / 1000.0f;
    std::vector<ColourRegion> half;
    for (const int x : {40, 320, 600, 680, 960, 1220}) {
        const float m = 1.0f - transitionMaskValue(4, x, 340) / 255.0f;
        const float alpha = std::clamp((m - (p * (1.0f + s) - s)) / s, 0.0f, 1.0f);
        half.push_back(ColourRegion{"half", x, 340, 1, 8, mix(alpha), TOLERANCE});
    }
    EXPECT_TRUE(shots[1].matches(half));
    EXPECT_TRUE(shots[2].matches({region("end left", 20, 340, BLUE),
                                  region("end right", 1240, 340, BLUE)}));
}

TEST_F(TransitionRender, TheRippleStirsTheOldPictureAndLeavesTheNewScene) {
    const std::vector<Screenshot> shots = run(2, "transition_water");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(shots[0].matches({region("start", 600, 340, RED)})) << "no ripple yet";
    // Half time: neither the old picture alone nor the new scene alone.
    int redPixels = 0;
    int bluePixels = 0;
    for (int y = 0; y < VIEW_HEIGHT; y += 16)
        for (int x = 0; x < VIEW_WIDTH; x += 16) {
            const Rgba8 p = shots[1].pixel(x, y);
            redPixels += p == RED;
            bluePixels += p == BLUE;
        }
    const int samples = (VIEW_WIDTH / 16) * (VIEW_HEIGHT / 16);
    EXPECT_LT(redPixels, samples);
    EXPECT_LT(bluePixels, samples);
    EXPECT_TRUE(shots[2].matches({region("end", 600, 340, BLUE), region("end corner", 20, 20, BLUE)}));
}

TEST_F(TransitionRender, TheGuideStripWithPresetTwoStandsWhereItsLayoutSays) {
    std::optional<ButtonGuide> guide;
    guide.emplace(ButtonGuide::LANGUAGE_ENGLISH);
    guide->showPreset(2);
    for (int step = 0; step < 11; ++step)
        ticks->step();
    const std::optional<Screenshot> shot = stepAndRead("button_guide_preset2.png");
    ASSERT_TRUE(shot);
    // The long strip, centred at (736, 678), 1280 x 40: its body in the strip colour.
    const Rgba8 strip = {GUIDE_STRIP_RGB[0], GUIDE_STRIP_RGB[1], GUIDE_STRIP_RGB[2], 255};
    const float stripTop = 678.0f - GUIDE_LONG_STRIP_HEIGHT * 0.5f;
    EXPECT_TRUE(shot->matches({{"strip body", 150, static_cast<int>(stripTop) + 6, 40, 4, strip, 6},
                               {"above the strip", 150, static_cast<int>(stripTop) - 8, 40, 4,
                                {0, 0, 0, 255}, 6}}));
    // The caption: lit pixels only inside its box, right edge at 1220, centred on 680.
    const LTextLayer& text = *guide->textLayer();
    const int left = static_cast<int>(std::floor(text.x()));
    const int top = static_cast<int>(std::floor(text.y()));
    const int right = static_cast<int>(std::ceil(text.x() + text.measuredWidth()));
    const int bottom = static_cast<int>(std::ceil(text.y() + text.measuredHeight()));
    EXPECT_NEAR(text.x() + text.measuredWidth(), 1220.0f, 0.5f);
    int inkInside = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgba8 p = shot->pixel(x, y);
            inkInside += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(inkInside, 50) << "white caption glyphs";
    int inkRight = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = right + 2; x < VIEW_WIDTH; ++x) {
            const Rgba8 p = shot->pixel(x, y);
            inkRight += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_EQ(inkRight, 0) << "nothing of the caption right of its edge";
}

} // namespace
