// The story window drawn for real from generated content: a named message revealed to its end,
// a three-entry choice list opened and two pictures (one trimmed, one scaled), compared with the
// regions the layout gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/render/rtex_writer.h"
#include "game/app/game_app.h"
#include "game/app/story_window_host.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/behavior_passes.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/generated_files.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/story_window_content.h"

namespace story_window_render {

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;
constexpr int TOLERANCE = 6;
constexpr Rgba8 BLACK = {0, 0, 0, 255};
constexpr Rgba8 RED = {255, 0, 0, 255};
constexpr Rgba8 GREEN = {0, 255, 0, 255};

RRef<RMemBlock> solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> bgra;
    for (int i = 0; i < width * height; ++i)
        bgra.insert(bgra.end(), {b, g, r, 255});
    return writeRtexFile(1, width, height, width, height, bgra.data(),
                         static_cast<std::uint32_t>(bgra.size()), false);
}

// The panel over the black clear colour.
Rgba8 panelColour() {
    Rgba8 c{};
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<std::uint8_t>(STORY_WINDOW_RGBA[i] * STORY_WINDOW_RGBA[3] / 255);
    c[3] = 255;
    return c;
}

class StoryWindowRender : public AppScreensTest {
protected:
    StoryWindowRender() : AppScreensTest(VIEW_WIDTH, VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override {
        into.put(u"/spec_win/adv/parts/message_window_namever.rtex", makeStoryWindowPicture());
        into.put(u"/spec_win/adv/parts/pageicon.rtex", makeStoryPageIcon());
        into.put(u"/spec_win/adv/parts/waiticon.rtex", makeStoryWaitIcon());
        into.put(u"/adv/chara/figure.rtex", solid(100, 80, 255, 0, 0));
        into.put(u"/adv/chara/figure.triminfo.json",
                 std::string("{\"trimmed\": true, \"originalSize\": [1280, 720], "
                             "\"trimSize\": [100, 80], \"trimOffset\": [500, 120]}"));
        into.put(u"/adv/chara/small.rtex", solid(200, 100, 0, 255, 0));
        putGeneratedSheetsAndFonts(into);
    }
    void afterStart() override {
        app->loadFonts();
        window.emplace();
        window->setHost(&storyWindowHost());
        window->build();
    }
    void beforeRelease() override {
        window->close();
        window.reset();
        deleteAllLayerBehaviors();
        app->releaseFonts();
    }
    std::optional<AdvMessageWindow> window;
};

TEST_F(StoryWindowRender, NamedMessageChoicesAndPictures) {
    const StorySampleTexts& sample = storySampleTexts();
    window->loadImage(1, u"/adv/chara/figure.rtex");
    window->loadImage(2, u"/adv/chara/small.rtex");
    AdvPictureSlot& small = *window->pictureSlot(2);
    small.x = 900.0f;
    small.y = 100.0f;
    small.scale = 0.5f;
    window->showNameMessage(sample.name, sample.line, false);
    for (int update = 0; update < 200 && window->messageState != 0; ++update)
        window->update();
    EXPECT_EQ(window->messageState, 0);
    window->clearChoices();
    for (int i = 0; i < 3; ++i)
        window->addChoice(i, sample.choices[i]);
    window->runChoices();
    for (int update = 0; update < 12; ++update)
        window->update();
    EXPECT_EQ(window->choiceState, 3);

    const std::optional<Screenshot> shot = Screenshot::keep(drawAndRead(), "story_window.png");
    ASSERT_TRUE(shot);
    // The window picture from y 456: rim at its top, the panel below, black above.
    EXPECT_TRUE(shot->matches({
        {"panel", 40, 640, 80, 40, panelColour(), TOLERANCE},
        {"panel right", 1150, 500, 80, 20, panelColour(), TOLERANCE},
        {"above the window", 40, 440, 80, 10, BLACK, TOLERANCE},
        // The trimmed figure's part at (500, 120), 100 x 80.
        {"trimmed figure", 502, 122, 96, 76, RED, TOLERANCE},
        {"left of the figure", 490, 130, 8, 60, BLACK, TOLERANCE},
        // The scaled picture about its bottom centre: (950, 150), 100 x 50.
        {"scaled picture", 952, 152, 96, 46, GREEN, TOLERANCE},
        {"above the scaled picture", 952, 140, 96, 8, BLACK, TOLERANCE},
        // The choice frame: 608 wide centred on x 640, from y 296 to 424; black just outside.
        {"left of the frame", 320, 300, 12, 120, BLACK, TOLERANCE},
        {"right of the frame", 948, 300, 12, 120, BLACK, TOLERANCE},
        {"above the frame", 400, 284, 480, 8, BLACK, TOLERANCE},
    }));
    // The frame itself covers its rectangle: few black pixels inside its body.
    int lit = 0;
    int samples = 0;
    for (int y = 300; y < 420; y += 4)
        for (int x = 340; x < 940; x += 4, ++samples) {
            const Rgba8 p = shot->pixel(x, y);
            lit += p[0] + p[1] + p[2] > 30;
        }
    EXPECT_GT(lit, samples * 9 / 10);
    // The speaker's name in white from (180, 480), body text below it.
    int nameInk = 0;
    for (int y = 480; y < 500; ++y)
        for (int x = 180; x < 280; ++x) {
            const Rgba8 p = shot->pixel(x, y);
            nameInk += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(nameInk, 20);
}

} // namespace story_window_render
