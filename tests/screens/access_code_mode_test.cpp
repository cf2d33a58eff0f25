// The access-code screen (mode 3) on the interface tests' application, run step by step with
// scripted inputs over the program's reader (none attached) and a test reader that gives a
// code; and the two stub modes (1 and 2).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/utf.h"
#include "engine/media/input_manager.h"
#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/access_code_mode.h"
#include "game/screens/player_card_reader.h"
#include "game/screens/stub_modes.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace access_code_tests {

using Mode = LGameMode_tesk_accesCode;

// Bits of the button word that tick() passes for a slot, so buttons held together would be or-ed
// into one word.
constexpr std::uint32_t START = 0x800;
constexpr std::uint32_t BUTTON_1 = 0x10;

// Stands in for a card reader: each call gives the same code straight away, so a mode started with
// it set reaches step 510, where one started without it stops at step 110. The tests keep it as a
// local variable and register its address, so the registration has to be cleared once that
// variable is gone.
class CodeReader final : public PlayerCardReader {
public:
    std::optional<AccessCode> readAccessCode() override {
        ++reads;
        return code;
    }
    // Ten bytes, shown as two hex digits each. 0x0A is there for its leading zero: the page must
    // read "0AB1" at the end, not "AB1".
    AccessCode code = {0x12, 0xAB, 0x34, 0xCD, 0x56, 0xEF, 0x78, 0x90, 0x0A, 0xB1};
    int reads = 0;
};

class AccessCodeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        driver = std::make_unique<TickDriver>(app());
    }
    void TearDown() override {
        // Comes first because a reader local to the test body is already destroyed when TearDown
        // runs; finish() must not meet the old pointer.
        setPlayerCardReader(nullptr);
        // Null when the test never called startMode, as with the stub modes.
        if (mode)
            mode->finish();
        // The mode goes before the driver that stepped it, and both go before the base class takes
        // the application down.
        mode.reset();
        driver.reset();
        UiTest::TearDown();
    }
    // Sets the device of side 2, the side the mode reports as its own, before start(). The mode
    // takes the device over as it starts, so a later change of this order would leave it on the
    // old one.
    void startMode(std::int16_t device = 0) {
        app().gameStatManagerInPlace()->setInputDevice(2, device);
        mode = std::make_unique<Mode>();
        mode->start();
    }
    // One update with the given buttons held on slots 0 to 3. Plain tick() holds nothing, so it
    // also releases whatever the update before held. The answer turns true when the mode is done,
    // which the title test uses to wait out the exit.
    bool tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0, std::uint32_t b2 = 0,
              std::uint32_t b3 = 0) {
        return driver->stepScreen(*mode, TickInput::held(b0, b1, b2, b3));
    }
    // Steps until the mode reaches step s; how many it took, -1 past limit.
    int runToStep(std::int32_t s, int limit) {
        // Ticks before it looks, so the answer is at least 1 even if the mode already stands at s.
        for (int n = 1; n <= limit; ++n) {
            tick();
            if (mode->step == s)
                return n;
        }
        return -1;
    }
    std::string timerText() const { return utf16ToUtf8(mode->timer->text()); }

    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Mode> mode;
};

TEST_F(AccessCodeTest, StartsWithItsFieldsAndLayersUnderACover) {
    startMode(3);
    EXPECT_EQ(mode->countdown, 3600);
    EXPECT_EQ(mode->side, 2);
    EXPECT_EQ(mode->device, 3);
    EXPECT_TRUE(app().isFadedOut(0, 0));
    ASSERT_TRUE(mode->background && mode->prompt && mode->timer && mode->code);
    EXPECT_EQ(mode->background->priority(), 100);
    const float width = static_cast<float>(mode->background->width());
    const float height = static_cast<float>(mode->background->height());
    // The background is centred on x 640 and its lower edge lies on y 720, whatever the size of
    // the image.
    EXPECT_FLOAT_EQ(mode->background->x(), 640.0f - width / 2.0f);
    EXPECT_FLOAT_EQ(mode->background->y(), 720.0f - height);
    EXPECT_FLOAT_EQ(mode->prompt->x(), 300.0f);
    EXPECT_FLOAT_EQ(mode->prompt->y(), 240.0f);
    EXPECT_FLOAT_EQ(mode->timer->x(), 540.0f);
    EXPECT_FLOAT_EQ(mode->timer->y(), 150.0f);
    EXPECT_FLOAT_EQ(mode->code->x(), 380.0f);
    EXPECT_FLOAT_EQ(mode->code->y(), 360.0f);
    // Shown by hand first, so that the hidden state after suspend() can come from that call alone.
    mode->code->setVisible(true);
    mode->suspend();
    EXPECT_FALSE(mode->code->isVisible());
}

// No reader: the prompt says so, no code page opens, and the countdown leaves for the title.
TEST_F(AccessCodeTest, WithoutAReaderThePromptLastsAtMost3600StepsAndNoCodeShows) {
    startMode();
    ASSERT_EQ(runToStep(110, 100), 32) << "the fade-in's 30 steps, then the prompt";
    EXPECT_TRUE(mode->prompt->isVisible());
    // By step 32 the countdown has left 3600, so the timer already reads 59 and no longer 60.
    int seconds = 59;
    int steps = 32;
    bool timerCounted = true;
    while (mode->step == 110 && steps < 4000) {
        tick();
        ++steps;
        const std::string expected = "Time " + std::to_string(seconds);
        // A text other than the expected one has to be exactly one second lower. A skipped or
        // repeated value turns timerCounted false, and it stays false to the end of the loop.
        if (timerText() != expected) {
            --seconds;
            timerCounted = timerCounted && timerText() == "Time " + std::to_string(seconds);
        }
        EXPECT_FALSE(mode->code->isVisible());
    }
    EXPECT_TRUE(timerCounted);
    EXPECT_EQ(seconds, 0);
    // The 32 steps before the prompt are part of this count, since the countdown runs from the
    // start of the mode.
    EXPECT_LE(steps, 3600);
    EXPECT_EQ(mode->step, 1000);
    EXPECT_FALSE(mode->codeRead);
    EXPECT_EQ(utf16ToUtf8(mode->prompt->text()), utf16ToUtf8(Mode::NO_READER_PROMPT));
    EXPECT_EQ(mode->code->text(), u"");
    int more = 0;
    // Steps through the exit until the mode reports its end; the limit of 100 keeps a mode that
    // never ends from hanging the test.
    while (!tick() && more < 100)
        ++more;
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_TITLE);
}

TEST_F(AccessCodeTest, TheReadersCodeShowsInFiveGroupsWhileButtonOneIsHeld) {
    CodeReader reader;
    setPlayerCardReader(&reader);
    startMode(1);
    ASSERT_GT(runToStep(510, 100), 0);
    EXPECT_EQ(utf16ToUtf8(mode->code->text()), "あなたのアクセスコード\n12AB 34CD 56EF 7890 0AB1");
    EXPECT_EQ(utf16ToUtf8(mode->prompt->text()), utf16ToUtf8(Mode::HOLD_PROMPT));
    // One update's buttons on slot 1 and whether the code must be visible after it.
    struct Step {
        std::uint32_t device1;
        bool shown;
    };
    // Button 1 on the screen's device (slot 1) shows the code; on another slot it does not.
    tick(BUTTON_1, 0);
    EXPECT_FALSE(mode->code->isVisible()) << "slot 0";
    // Two held updates in a row keep the code up and the first released one hides it, so
    // visibility follows the held state and does not toggle on a press.
    for (const Step s : {Step{BUTTON_1, true}, Step{BUTTON_1, true}, Step{0, false}}) {
        tick(0, s.device1);
        EXPECT_EQ(mode->code->isVisible(), s.shown);
    }
    // The code page lasts at most 5400 steps from its start.
    int steps = 4;
    while (mode->step == 510 && steps < 6000) {
        tick();
        ++steps;
    }
    EXPECT_LE(steps, 5400);
    // The lower bound shows that the page runs its own count of 5400 and does not end with what
    // was left of the first 3600.
    EXPECT_GE(steps, 5390);
    EXPECT_EQ(mode->step, 1000);
}

TEST_F(AccessCodeTest, StartOnSlotsZeroAndOneLeavesAndOnSlotsTwoAndThreeDoesNothing) {
    struct Case {
        const char* name;
        int slot;
        bool reader;
        bool leaves;
    };
    const Case cases[] = {
        {"slot 0 on the prompt", 0, false, true},   {"slot 1 on the prompt", 1, false, true},
        {"slot 2 on the prompt", 2, false, false},  {"slot 3 on the prompt", 3, false, false},
        {"slot 0 on the code page", 0, true, true}, {"slot 3 on the code page", 3, true, false},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, which is why the pass clears the registration itself and
        // does not leave it to TearDown.
        CodeReader reader;
        setPlayerCardReader(c.reader ? &reader : nullptr);
        startMode();
        ASSERT_GT(runToStep(c.reader ? 510 : 110, 100), 0) << c.name;
        std::uint32_t buttons[4] = {};
        buttons[c.slot] = START;
        tick(buttons[0], buttons[1], buttons[2], buttons[3]);
        // A second update with nothing held gives the press time to take effect. The step may have
        // moved past 1000 by then, hence the comparison with >= below.
        tick();
        EXPECT_EQ(mode->step >= 1000, c.leaves) << c.name;
        mode.reset();
        setPlayerCardReader(nullptr);
    }
}

TEST_F(AccessCodeTest, TheStubModesAskForTheMakerLogo) {
    RInputManager* inputs = inputManager();
    ASSERT_NE(inputs, nullptr);
    {
        LGameMode_title_debug title;
        title.start();
        EXPECT_TRUE(title.update());
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_BOOT_LOGO);
        title.finish();
    }
    // Created before menu.start(), so that the music stop requested there is recorded.
    SoundCallLog sounds;
    LGameMode_kvd_testmenu menu;
    for (const std::int32_t field : menu.fields)
        EXPECT_EQ(field, 0);
    menu.start();
    // The flag belongs to the menu's running time: start() raises it and finish() lowers it again,
    // as the last check shows.
    EXPECT_TRUE(inputs->noRandomInput);
    EXPECT_EQ(sounds.count("stopBgm", LGameMode_kvd_testmenu::MUSIC_STOP_MS), 1);
    EXPECT_TRUE(menu.update());
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_BOOT_LOGO);
    menu.finish();
    EXPECT_FALSE(inputs->noRandomInput);
}

} // namespace access_code_tests
