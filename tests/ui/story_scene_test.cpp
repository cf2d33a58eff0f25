// Story commands on the real story window through the application: its script machine with the
// story commands and the application's story host, stepped as a logic step steps them (the
// machine's tick, the window's update, the fades), with the player's input on the first slot.
// What the window makes of the messages, waits, fades and pictures the commands start.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/utf.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "engine/media/movie_player.h"
#include "engine/render/capture_util.h"
#include "game/app/game_app.h"
#include "game/app/screen_transition.h"
#include "game/script/story_args.h"
#include "game/script/story_host.h"
#include "game/script/tat_vm.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/behavior_passes.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/content/movie_content.h"
#include "tools/content/story_window_content.h"

namespace {

// An input slot whose words the test sets each step.
class SteppedInput : public RInput {
public:
    void readFrame(InputFrame&, const InputFrame&) override {}
};

constexpr std::uint32_t DECIDE = 0x2;
constexpr std::uint32_t SKIP_HELD = 0x40;

// The steps in which the rebound "ImageVisible" ran, with its first argument.
std::vector<std::pair<int, std::string>> ran;
int stepNumber = 0;

std::int32_t recordStep(TatVM& vm) {
    ran.emplace_back(stepNumber, utf16ToUtf8(storyArgText(vm, 1)));
    return 0;
}

class StoryScene : public UiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        TestFontShape shape;
        shape.id = 1;
        shape.withPage = false;
        o.testFonts.push_back(shape);
        return o;
    }
    void SetUp() override {
        UiTest::SetUp();
        ui().graphics().initResources(nullptr);
        files.emplace();
        files->put(u"/spec_win/adv/parts/message_window_namever.rtex", makeStoryWindowPicture());
        files->put(u"/spec_win/adv/parts/pageicon.rtex", makeStoryPageIcon());
        files->put(u"/spec_win/adv/parts/waiticon.rtex", makeStoryWaitIcon());
        files->put(u"/spec_win/adv/chr/prologue_figure.rtex", makeStoryPrologueFigure());
        inputs.emplace();
        inputs->setSlot(0, &pad);
        ran.clear();
        stepNumber = 0;
        ASSERT_TRUE(app().initScriptSystem());
        app().createMessageWindow();
        ASSERT_TRUE(app().messageWindow());
        vm().registerNative(u"ImageVisible", &recordStep);
    }
    void TearDown() override {
        app().releaseScriptSystem();
        app().destroyMessageWindow();
        closeMovie();
        deleteAllLayerBehaviors();
        inputs->setSlot(0, nullptr);
        inputs.reset();
        files.reset();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }

    GameApp& app() { return ui().app(); }
    TatVM& vm() { return *app().scriptVM(); }
    AdvMessageWindow& window() { return *app().messageWindow(); }

    // Writes the script as a plain story file of its own (the machine keeps a loaded path) and
    // starts it in this step: the first run, then the rest of the step (the window, the fades).
    bool start(const std::string& source) {
        const std::u16string path =
            u"/script_tat/en/scene" + utf8ToUtf16(std::to_string(++scenes)) + u".txt";
        files->put(path, source);
        const std::int32_t id = vm().loadScript(path);
        if (id < 0 || !vm().startScript(id))
            return false;
        window().update();
        app().updateFades();
        return true;
    }
    // Steps until the window prints a message's body (past its speaker line); false when it
    // does not within limit steps.
    bool stepUntilPrinting(int limit = 20) {
        for (int i = 0; i < limit && window().messageState != 4; ++i)
            step();
        return window().messageState == 4;
    }
    // One logic step of the story group: the machine, the window, the fades; pressed buttons
    // are new this step, held ones stay down.
    void step(std::uint32_t pressed = 0, std::uint32_t held = 0) {
        ++stepNumber;
        pad.current.buttons = pressed | held;
        pad.pressed = pressed;
        app().setStorySkipAllowed(true);
        app().tickScriptVM();
        window().update();
        app().updateFades();
        pad.current.buttons = 0;
        pad.pressed = 0;
    }
    // Steps until the recorder saw text (at most limit steps); its step, -1 when it did not.
    int stepsUntil(const std::string& text, int limit = 400, std::uint32_t pressed = 0,
                   std::uint32_t held = 0) {
        for (int i = 0; i <= limit; ++i) {
            for (const auto& [at, seen] : ran)
                if (seen == text)
                    return at;
            step(pressed, held);
        }
        return -1;
    }

    std::optional<SheetDataRoot> files;
    std::optional<RInputManager> inputs;
    SteppedInput pad;
    int scenes = 0;
};

TEST_F(StoryScene, AMessageWhileTheScreenIsCoveredUncoversItAtOnceBeforePrinting) {
    app().fadeOutBlack(0, 0);
    ASSERT_TRUE(app().isFadedOut(0, 0));
    ASSERT_TRUE(start("<GuideMess Hello there>"));
    EXPECT_FALSE(app().isFadedOut(0, 0));
    const AdvFadeFields fade = app().fadeLayerFields(0);
    EXPECT_EQ(*fade.length, 0) << "uncovered over 0 frames";
    EXPECT_NE(window().messageState, 0) << "and the message started after it";
    EXPECT_EQ(vm().state, TATVM_WAITING);
}

TEST_F(StoryScene, AfterWinClearTheNextCommandRunsInTheNextStep) {
    ASSERT_TRUE(start("<WinClear><ImageVisible after>"));
    EXPECT_EQ(vm().state, TATVM_RUNNING) << "let go at the end of its own step";
    EXPECT_EQ(stepsUntil("after", 5), 1);
}

// The factor holds for the messages after it until a key wait has been answered.
TEST_F(StoryScene, WinFontSizeScalesTheNextMessagesUntilAKeyWaitIsAnswered) {
    ASSERT_TRUE(start("<WinFontSize 52><GuideMess ab><ImageVisible printed><GuideMess cd><KW>"
                      "<ImageVisible answered><GuideMess ef>"));
    ASSERT_TRUE(stepUntilPrinting());
    EXPECT_FLOAT_EQ(window().printer()->scaleX, 1.7f);
    ASSERT_GE(stepsUntil("printed", 60), 0);
    ASSERT_TRUE(stepUntilPrinting());
    EXPECT_FLOAT_EQ(window().printer()->scaleX, 1.7f) << "the second message too";
    // The key wait holds until a confirm press.
    for (int i = 0; i < 60; ++i)
        step();
    EXPECT_EQ(stepsUntil("answered", 0), -1);
    EXPECT_GE(stepsUntil("answered", 10, DECIDE), 0);
    ASSERT_TRUE(stepUntilPrinting());
    EXPECT_FLOAT_EQ(window().printer()->scaleX, 0.85f);
}

TEST_F(StoryScene, KWDoesNotHoldTheScriptWhileSkipping) {
    ASSERT_TRUE(start("<WinClear><KW><ImageVisible after>"));
    EXPECT_EQ(stepsUntil("after", 3, 0, SKIP_HELD), 1) << "the step after the clear";
    EXPECT_EQ(window().keyWaitState, 0);
}

// A timed wait already counting is dropped in the first skipping step.
TEST_F(StoryScene, ATimedWaitEndsInTheFirstStepWithSkipHeld) {
    ASSERT_TRUE(start("<TW 1000><ImageVisible after>"));
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(vm().waitFrames(), 54u);
    EXPECT_EQ(stepsUntil("after", 3, 0, SKIP_HELD), 6);
}

// The icon shows for the long wait, is ended when the count runs out and hidden by the window's
// next update, one step before the script goes on.
TEST_F(StoryScene, ALongTimedWaitShowsTheWaitIconUntilItsCountRunsOut) {
    ASSERT_TRUE(start("<TW 5000><ImageVisible after>"));
    EXPECT_NE(window().waitIconState, 0);
    int hiddenAt = -1;
    for (int i = 0; i < 400 && ran.empty(); ++i) {
        step();
        if (hiddenAt < 0 && window().waitIconState == 0)
            hiddenAt = stepNumber;
    }
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, 300);
    EXPECT_EQ(hiddenAt, 299);
}

TEST_F(StoryScene, AKeyWaitAfterAFadeOutLastsUntilTheFadeHasEnded) {
    ASSERT_TRUE(start("<FadeOut BLACK,1000><ImageVisible fading><KW><ImageVisible after>"));
    EXPECT_EQ(ran.size(), 1u) << "the fade does not hold the script";
    EXPECT_TRUE(window().fadeWait);
    const int after = stepsUntil("after", 100, DECIDE);
    EXPECT_GE(after, 60) << "the 60-frame fade first";
    EXPECT_LE(after, 62);
}

TEST_F(StoryScene, PictureMotionsOfNoTimeEndAfterOneStepAndAWaitedFadeHoldsItsTicks) {
    for (const char* time : {"0", "-3"}) {
        SCOPED_TRACE(time);
        ran.clear();
        const int begin = stepNumber;
        ASSERT_TRUE(start(std::string("<ImageLoad 1,adv/chr/prologue_figure><ImageMove 1,") + time +
                          ",10,20><ImageVisible after>"));
        EXPECT_EQ(vm().state, TATVM_WAITING);
        EXPECT_FLOAT_EQ(window().pictureSlot(1)->x, 10.0f) << "there after one tick";
        EXPECT_FLOAT_EQ(window().pictureSlot(1)->y, 20.0f);
        EXPECT_FALSE(window().pictureSlot(1)->running());
        // The one tick runs in the step the motion starts, the window lets the machine go in
        // the next, and the script goes on in the one after.
        EXPECT_EQ(stepsUntil("after", 5) - begin, 2);
    }
    ran.clear();
    const int begin = stepNumber;
    ASSERT_TRUE(
        start("<ImageLoad 1,adv/chr/prologue_figure><ImageFade 1,5,ON><ImageVisible after>"));
    EXPECT_EQ(stepsUntil("after", 20) - begin, 11) << "held ten steps, then the script";
    EXPECT_FLOAT_EQ(window().pictureSlot(1)->opacity, 1.0f);
}

TEST_F(StoryScene, PriorityIsCappedAndAnEmptySlotIgnoresThePictureCommands) {
    ASSERT_TRUE(start("<ImageLoad 2,adv/chr/prologue_figure><ImagePry 2,100>"));
    EXPECT_EQ(window().pictureSlot(2)->priority, 440);
    ASSERT_TRUE(start("<ImagePry 2,60><ImageBlend 2,2><ImageRate 2,50>"));
    EXPECT_EQ(window().pictureSlot(2)->priority, 440);
    EXPECT_EQ(window().pictureSlot(2)->sprite->blendMode(), 2);
    EXPECT_FLOAT_EQ(window().pictureSlot(2)->scale, 0.5f);
    ASSERT_TRUE(start("<ImageInit 2><ImagePry 2,10><ImageRate 2,80><ImagePos 2,7,9>"));
    EXPECT_FALSE(window().pictureSlot(2)->sprite);
    EXPECT_FLOAT_EQ(window().pictureSlot(2)->scale, 0.5f);
    EXPECT_FLOAT_EQ(window().pictureSlot(2)->x, 7.0f);
    EXPECT_FLOAT_EQ(window().pictureSlot(2)->y, 9.0f);
}

// Scripts give any 32-bit value: positions are held at the 16-bit fields' limits, the
// priority and the amplitudes are formed without overflow, and a far text offset still starts
// a message.
TEST_F(StoryScene, ExtremeScriptValuesStayWithinThePictureAndPenFields) {
    ASSERT_TRUE(
        start("<ImageLoad 1,adv/chr/prologue_figure><ImageMove 1,1,70000,-2147483648,OFF>"));
    EXPECT_EQ(window().pictureSlot(1)->baseX, 32767);
    EXPECT_EQ(window().pictureSlot(1)->baseY, -32768);
    ASSERT_TRUE(start("<ImagePos 1,2147483647,-70000><ImageShake 1,1,-2147483648,1>"
                      "<ImagePry 1,-2147483648>"));
    EXPECT_EQ(window().pictureSlot(1)->baseX, 32767);
    EXPECT_EQ(window().pictureSlot(1)->baseY, -32768);
    EXPECT_EQ(window().pictureSlot(1)->parameterX, static_cast<std::int16_t>(0x7FFFFFFF));
    EXPECT_EQ(window().pictureSlot(1)->priority, 32767);
    ASSERT_TRUE(start("<SetTextOffset 2147483647,-2147483648><GuideMess far>"));
    EXPECT_TRUE(stepUntilPrinting());
}

// The window holds the machine while the movie plays; once it has ended the next update lets
// the machine go, and the script goes on in the step after.
TEST_F(StoryScene, AMovieHoldsTheScriptUntilItHasEnded) {
    files->put(u"/spec_win/movie/test.webm", makeTestMovie());
    ASSERT_TRUE(start("<ImageMovieLoad MOVIE_TEST><ImageVisible after>"));
    ASSERT_TRUE(moviePlayer());
    EXPECT_TRUE(moviePlayer()->playing);
    EXPECT_EQ(moviePlayer()->skipMask, 6u);
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_EQ(vm().state, TATVM_WAITING);
    EXPECT_TRUE(ran.empty());
    stopMovie();
    const int ended = stepNumber;
    step();
    EXPECT_EQ(vm().state, TATVM_RUNNING) << "let go in the step after the end";
    EXPECT_EQ(stepsUntil("after", 3) - ended, 2);
}

// A movie that cannot be opened plays nothing and the script goes on at the next step.
TEST_F(StoryScene, AMovieThatDoesNotOpenHoldsTheScriptOneStep) {
    ASSERT_TRUE(start("<ImageMovieLoad MOVIE_ED><ImageVisible after>"));
    EXPECT_FALSE(moviePlayer() && moviePlayer()->playing);
    EXPECT_EQ(stepsUntil("after", 3), 1);
}

// The application's story host forwards each window, picture and screen entry to the window it
// holds (or the capture utility), one call each.
TEST_F(StoryScene, EachWindowPictureAndScreenEntryOfTheStoryHostReachesItsService) {
    StoryHost& host = storyHost();
    AdvMessageWindow& w = window();
    host.showGuideMessage(u"guide", false);
    EXPECT_EQ(w.messageState, 1);
    EXPECT_EQ(std::u16string(w.text).substr(0, 5), u"guide");
    host.showNameMessage(u"Name", u"text", false);
    EXPECT_EQ(std::u16string(w.text).substr(0, 5), u"Name\n");
    host.clearMessage();
    EXPECT_NE(w.messageState, 1);
    w.printer()->penX = 500.0f;
    host.clearPrinter();
    EXPECT_FLOAT_EQ(w.printer()->penX, w.printer()->originX);
    app().fadeOutBlack(0, 0);
    host.windowFadeIn(12);
    EXPECT_TRUE(w.fadeWait);
    EXPECT_EQ(*app().fadeLayerFields(0).length, 12);
    host.setTextSizeFactor(2.0f);
    EXPECT_FLOAT_EQ(w.textSizeFactor, 2.0f);
    host.setDefaultTextScale(0.5f);
    EXPECT_FLOAT_EQ(w.defaultTextScale, 0.5f);
    EXPECT_FLOAT_EQ(host.defaultTextScale(), 0.5f);
    host.setPrinterScale(0.75f);
    EXPECT_FLOAT_EQ(w.printer()->scaleX, 0.75f);
    EXPECT_FLOAT_EQ(w.printer()->scaleY, 0.75f);
    host.setTextOffset(11, -4);
    EXPECT_EQ(w.textOffsetX, 11);
    EXPECT_EQ(w.textOffsetY, -4);
    host.setKeyWaitState(1);
    EXPECT_EQ(w.keyWaitState, 1);
    host.setWaitIconState(3);
    EXPECT_EQ(w.waitIconState, 3);
    host.setFadeWait(false);
    EXPECT_FALSE(w.fadeWait);

    EXPECT_FALSE(host.hasPicture(4));
    host.loadImage(4, u"/spec_win/adv/chr/prologue_figure");
    ASSERT_TRUE(host.hasPicture(4));
    AdvPictureSlot& slot = *w.pictureSlot(4);
    EXPECT_EQ(slot.width, STORY_PROLOGUE_FIGURE_WIDTH);
    host.setPicturePosition(4, 12.0f, 34.0f);
    EXPECT_FLOAT_EQ(slot.x, 12.0f);
    EXPECT_FLOAT_EQ(slot.y, 34.0f);
    host.setPictureScale(4, 0.25f);
    EXPECT_FLOAT_EQ(slot.scale, 0.25f);
    host.setImagePriority(4, 70);
    EXPECT_EQ(slot.priority, 440);
    host.setPictureBlendMode(4, 2);
    EXPECT_EQ(host.pictureBlendMode(4), 2);
    EXPECT_EQ(slot.sprite->blendMode(), 2);
    host.setPictureDepth(4, 30.0f);
    EXPECT_FLOAT_EQ(host.pictureDepth(4), 30.0f);
    host.moveImage(4, 8, false, 100.0f, 50.0f, 0, 0);
    EXPECT_EQ(slot.motionKind, AdvPictureSlot::MOTION_MOVE);
    EXPECT_EQ(slot.frameCount, 8);
    host.fadeImage(4, 6, true, true);
    EXPECT_EQ(slot.motionKind, AdvPictureSlot::MOTION_FADE);
    EXPECT_TRUE(slot.wait);
    host.shakeImage(4, 4, false, 3, 3);
    EXPECT_EQ(slot.motionKind, AdvPictureSlot::MOTION_SHAKE);
    host.shakeImage2(4, 4, false, 3, 3, -2, 5);
    EXPECT_EQ(slot.motionKind, AdvPictureSlot::MOTION_WAVE);
    EXPECT_EQ(slot.easeX, -2);
    host.moveRotateImage(4, true, 10, 20, 1.0f, 2.0f, false);
    EXPECT_EQ(slot.motionKind, AdvPictureSlot::MOTION_PENDULUM);
    host.loadImagePart(4, u"/spec_win/adv/chr/none", 0, 0);
    EXPECT_TRUE(host.hasPicture(4)) << "a part that does not load leaves the picture";
    host.clearImage(4);
    EXPECT_FALSE(host.hasPicture(4));
    EXPECT_EQ(host.pictureBlendMode(4), 0);

    host.startScreenTransition(1, 500);
    EXPECT_TRUE(isTransitionActive());
    host.stopCaptureEffect(SCREEN_TRANSITION_SLOT);
    EXPECT_FALSE(app().captureUtil().isEffectActive(SCREEN_TRANSITION_SLOT));
}

} // namespace
