// The interface tests' own harness: the three screens published with their ids, capacities and
// names, the fonts and UI caches a test gives, and the tick driver's scripted words reaching the
// input queries of slots 0 to 3 through the application's own step.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/input_manager.h"
#include "game/ui/anime_data.h"
#include "game/ui/text_layer.h"
#include "tests/app/ui_resource_fakes.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace {

// Checks the test application from two sides: what it publishes while it lives and withdraws once
// destroyed, and how scripted input turns into button and pointer state. The first test hands over
// a font source, a sheet factory and a file reader, then looks the screens up by index, id and
// group. The second advances one step at a time, because a press shows only against the step
// before. The font source returns no font, since only its address is compared.
class NoFonts : public LTextFontSource {
public:
    RRef<RFont> font(std::int32_t) const override { return nullptr; }
};

TEST(UiFixture, PublishesTheThreeScreensAndWhatTheTestGives) {
    static const NoFonts metrics;
    CountingUiFiles::reset();
    CountedSheets::made = 0;
    {
        UiAppOptions options;
        options.fontSource = &metrics;
        options.animeData = &CountedSheets::create;
        options.uiResourceFile = &CountingUiFiles::read;
        UiApp ui(options);
        struct Case {
            int index;
            std::uint16_t id;
            std::uint16_t capacity;
            const char16_t* name;
        };
        // Index and id are separate numbers: the main screen has id 0 and the background id 1.
        const Case cases[] = {
            {FrameDrawPasses::BACKGROUND_SCREEN, 1, 512, u"uiWorld0_bg"},
            {FrameDrawPasses::MAIN_SCREEN, 0, 1536, u"uiWorld0"},
            {FrameDrawPasses::FOREGROUND_SCREEN, 2, 1536, u"uiWorld0_fg"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            R2dScreen* screen = ui.screen(c.index);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(sceneScreen(c.index), screen);
            EXPECT_EQ(findScreenById(c.id), screen);
            EXPECT_EQ(ui.screenOfGroup(c.id), screen);
            EXPECT_EQ(screen->capacity(), c.capacity);
            EXPECT_EQ(screen->name(), c.name);
        }
        EXPECT_EQ(textFontSource(), &metrics);
        const RRef<LAnimeData> sheet = ui.app().uiAnimeData(0);
        ASSERT_TRUE(sheet);
        // The counters are static, so these totals cover building the application and the request
        // together.
        EXPECT_EQ(CountedSheets::made, 1);
        EXPECT_EQ(CountingUiFiles::totalReads(), 1);
    }
    // The inner scope has destroyed the application by now, so the globals must be empty again.
    EXPECT_EQ(textFontSource(), nullptr);
    for (int index = 0; index < FrameDrawPasses::SCREEN_COUNT; ++index)
        EXPECT_EQ(sceneScreen(index), nullptr);
    CountingUiFiles::reset();
}

TEST(UiFixture, TheTickDriverFeedsEachSlotItsWordsStepByStep) {
    UiApp ui;
    TickDriver ticks(ui.app());
    TickInput first;
    first.buttons[0] = 0x2;
    first.buttons[3] = 0x800;
    ticks.step(first);
    EXPECT_TRUE(isInputPressed(0, 0x2));
    EXPECT_TRUE(isInputPressed(3, 0x800));
    EXPECT_FALSE(isInputHeld(1, 0xFFFFFFFFu));
    TickInput second = TickInput::pointerDown(30, 40);
    second.buttons[0] = 0x2;
    ticks.step(second);
    EXPECT_TRUE(isInputHeld(0, 0x2));
    // Bit 0x2 was already down in the first step, so it is held but not newly pressed.
    EXPECT_FALSE(isInputPressed(0, 0x2));
    // The second input sets no word for slot 3, so its button reads as up.
    EXPECT_FALSE(isInputHeld(3, 0x800));
    const PointerState pointer = inputPointerState(0);
    EXPECT_TRUE(pointer.held);
    EXPECT_TRUE(pointer.pressed);
    EXPECT_EQ(pointer.x, 30);
    EXPECT_EQ(pointer.y, 40);
    ticks.run({TickInput::pointerUp()});
    EXPECT_TRUE(inputPointerState(0).released);
    EXPECT_FALSE(inputPointerState(0).held);
    EXPECT_FALSE(inputPointerState(5).held);
    // Two single steps and a run of one input make three.
    EXPECT_EQ(ticks.stepsRun(), 3);
}

} // namespace
