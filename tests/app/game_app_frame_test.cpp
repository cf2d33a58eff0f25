// The game application's frame hooks: what a logic step runs under the lockstep gate, a
// full-screen movie and the story mask, the once-a-frame net-play update, the operating time,
// and the draw order of the worlds and screens.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/media/full_screen_movie.h"
#include "engine/scene/update_mask.h"
#include "game/app/save_data.h"
#include "tests/app/game_app_fixture.h"

namespace {

// Drives a GameApp through its frame hooks and compares the call log with the calls expected. The
// update masks and the movie flag live outside the application and would outlast it, so the
// fixture puts them back around each test. A test sets those switches first, then clears the log,
// runs a hook and takes the events, which keeps start-up calls out. Masking the story group means
// an override with its one bit, 0x80000, off and the others on.
constexpr std::uint32_t STORY_GROUP = 0x80000;

// A script that clears the story group while it runs.
class MaskingScriptApp : public GameApp {
public:
    using GameApp::GameApp;
    // The base tick comes first, so the script still runs in the step that sets the mask. The
    // override then stays set for the rest of this step and for the next.
    void tickScriptVM() override {
        GameApp::tickScriptVM();
        setOverrideUpdateMask(~STORY_GROUP);
    }
};

class GameAppFrames : public GameAppTest {
protected:
    // An override of 0 means that no override applies, not that all groups are masked: the
    // unhindered case below runs its whole step with it.
    void SetUp() override {
        GameAppTest::SetUp();
        setOverrideUpdateMask(0);
        setDefaultUpdateMask(0xFFFFFFFFu);
        setFullScreenMoviePlaying(false);
    }
    void TearDown() override {
        setOverrideUpdateMask(0);
        setFullScreenMoviePlaying(false);
        GameAppTest::TearDown();
    }

    // One logic step's calls.
    std::vector<std::string> step() {
        log->clear();
        app->logicStep();
        return takeEvents();
    }
    // The late update and the draw of viewport 0.
    std::vector<std::string> lateUpdateAndDraw() {
        log->clear();
        app->lateUpdate(1.0f);
        app->renderViewport(0);
        return takeEvents();
    }
};

// The calls a logic step makes in its fixed order when nothing holds it back.
const std::vector<std::string> FULL_STEP = {
    "GameApp::updateStatusPanel",
    "GameApp::updateMode",
    "GameApp::tickScriptVM",
    "AdvMessageWindow::update",
    "GameApp::updateFades",
    "GameApp::updateNotices",
    "updateWorld(0)",
    "updateWorld(1)",
    "updateWorld(2)",
    "BGStageManager::poll",
    "CharacterLoader::poll",
    "updateNodeBehaviors",
    "updateLayerBehaviors",
    "updateAllLayers",
};

TEST_F(GameAppFrames, ALogicStepRunsItsPartsInOrderUnlessSomethingHoldsItBack) {
    startApp();
    struct Case {
        const char* name;
        bool gateOpen;
        bool movie;
        std::uint32_t overrideMask;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"nothing holds it", true, false, 0, {}},
        {"the lockstep gate is closed", false, false, 0, FULL_STEP},
        {"a full-screen movie plays",
         true,
         true,
         0,
         {"GameApp::updateMode", "GameApp::tickScriptVM", "AdvMessageWindow::update",
          "GameApp::updateFades", "GameApp::updateNotices", "updateWorld(0)", "updateWorld(1)",
          "updateWorld(2)"}},
        {"the story group is masked",
         true,
         false,
         ~STORY_GROUP,
         {"GameApp::tickScriptVM", "AdvMessageWindow::update"}},
    };
    for (const Case& c : cases) {
        GatedSession::open = c.gateOpen;
        setFullScreenMoviePlaying(c.movie);
        setOverrideUpdateMask(c.overrideMask);
        std::vector<std::string> expected;
        // Filtering the full list keeps its order, so the comparison checks sequence as well as
        // presence. The movie case leaves 14 - 8 = 6 calls, the masked one 14 - 2 = 12, the closed
        // gate none.
        for (const std::string& call : FULL_STEP) {
            if (std::find(c.absent.begin(), c.absent.end(), call) == c.absent.end())
                expected.push_back(call);
        }
        std::vector<std::string> calls = step();
        // The gate is asked even when it is closed, and that query is logged; left in, it would
        // keep the closed case from matching an empty list.
        std::erase_if(calls,
                      [](const std::string& call) { return call == "NetPlaySession::frameGate"; });
        EXPECT_EQ(calls, expected) << c.name;
        // The late update and the draw run whatever held the step back.
        const std::vector<std::string> frame = lateUpdateAndDraw();
        EXPECT_TRUE(has(frame, "ObjectManager::render")) << c.name;
        EXPECT_TRUE(has(frame, "drawScreen(1)")) << c.name;
        EXPECT_EQ(has(frame, "drawWorld(0)"), !c.movie) << c.name;
        EXPECT_EQ(has(frame, "drawWorld(1)"), !c.movie) << c.name;
        EXPECT_TRUE(has(frame, "drawWorld(2)")) << c.name;
    }
}

TEST_F(GameAppFrames, AScriptThatMasksTheStoryGroupFreezesTheWindowInTheSameStep) {
    // startApp() would build a plain GameApp, so the subclass is set up by hand. The log has to
    // exist before step() clears it.
    log.emplace();
    app = std::make_unique<MaskingScriptApp>(factory);
    app->setFrameDrawPasses(&passes);
    ASSERT_TRUE(app->init(0, nullptr, nullptr));
    // The script tick masks the story group, so the window update after it is skipped while the
    // fades go on. Nothing clears the override between the steps, so the second one skips the
    // script too.
    const std::vector<std::string> calls = step();
    EXPECT_TRUE(has(calls, "GameApp::tickScriptVM"));
    EXPECT_FALSE(has(calls, "AdvMessageWindow::update"));
    EXPECT_TRUE(has(calls, "GameApp::updateFades"));
    // The next step runs no script at all.
    EXPECT_FALSE(has(step(), "GameApp::tickScriptVM"));
}

TEST_F(GameAppFrames, NetPlayUpdatesOnceAFrameHoweverManyStepsRan) {
    startApp();
    for (const float factor : {3.0f, 0.0f, 1.0f}) {
        log->clear();
        app->update(factor);
        const std::vector<std::string> calls = takeEvents();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "NetPlayManager::update"), 1)
            << factor << " steps";
    }
}

TEST_F(GameAppFrames, TheFrameDrawsTheWorldsAndScreensBackToFront) {
    startApp();
    for (const bool background : {false, true}) {
        passes.backgroundHasObjects = background;
        std::vector<std::string> expected = {"beginDistortionPass", "drawWorld(0)"};
        if (background)
            expected.push_back("drawScreen(0)");
        // Screen 1 is drawn with the depth test off. The depth is cleared before world 2, so that
        // depth left by worlds 0 and 1 cannot hide it.
        for (const char* call : {"drawWorld(1)", "setDepthTest(0)", "drawScreen(1)", "clearDepth",
                                 "setDepthTest(1)", "drawWorld(2)", "drawScreen(2)"})
            expected.push_back(call);
        log->clear();
        app->renderViewport(0);
        EXPECT_EQ(takeEvents(), expected) << background;
        // An empty background screen is not updated either.
        app->lateUpdate(1.0f);
        const std::vector<std::string> late = takeEvents();
        EXPECT_EQ(has(late, "updateScreen(0)"), background);
        EXPECT_TRUE(has(late, "updateScreen(1)"));
        EXPECT_TRUE(has(late, "updateScreen(2)"));
        // World 2 has to be collected before screen 1 updates. A missing collectWorld(2) fails as
        // well, since find then gives the end, past the screen's position.
        EXPECT_LT(std::find(late.begin(), late.end(), "collectWorld(2)") - late.begin(),
                  std::find(late.begin(), late.end(), "updateScreen(1)") - late.begin());
    }
    // Other viewports draw nothing.
    app->renderViewport(1);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(GameAppFrames, OperatingTimeCountsWholeStepsAndCarriesTheFraction) {
    struct Case {
        std::vector<float> rawFactors;
        std::uint64_t added;
        float carry;
    };
    // The first case sums to 0.6, 1.2 and 1.8: the second frame adds a step and leaves 0.2, the
    // third ends at 0.8. The other case splits 2.5 into 2 and 0.5.
    const Case cases[] = {{{0.6f, 0.6f, 0.6f}, 1, 0.8f}, {{2.5f}, 2, 0.5f}};
    for (const Case& c : cases) {
        // Each case needs a new application for its carry: 0.8 left from the first would turn 2.5
        // into 3.3, giving 3 steps and 0.3.
        startApp();
        const std::uint64_t start = liveBookkeeping().operatingTime;
        for (const float raw : c.rawFactors)
            app->preUpdate(raw, raw);
        EXPECT_EQ(liveBookkeeping().operatingTime - start, c.added);
        EXPECT_NEAR(app->operatingTimeCarry(), c.carry, 1e-5f);
        app->term();
        app.reset();
    }
}

// A frame counts at most the steps the base lets it ask for, and a factor no clock gives counts
// as one step: the count stays bounded, and the next ordinary frame still adds its step.
TEST_F(GameAppFrames, OperatingTimeTakesAnyFrameFactorInBoundedSteps) {
    struct Case {
        const char* name;
        float raw;
        std::uint64_t added;
        float carry;
    };
    constexpr float INF = std::numeric_limits<float>::infinity();
    // Ordinary factors split into steps and a carry, and 1e9 is capped at MAX_FRAME_FACTOR.
    // Infinity is not capped that way: like NaN and negative factors it counts as one step and
    // leaves no carry.
    const Case cases[] = {
        {"zero", 0.0f, 0, 0.0f},
        {"half", 0.5f, 0, 0.5f},
        {"one", 1.0f, 1, 0.0f},
        {"four", 4.0f, 4, 0.0f},
        {"huge", 1e9f, static_cast<std::uint64_t>(RAppBase::MAX_FRAME_FACTOR), 0.0f},
        {"infinite", INF, 1, 0.0f},
        {"minus infinite", -INF, 1, 0.0f},
        {"negative", -3.0f, 1, 0.0f},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 1, 0.0f},
    };
    for (const Case& c : cases) {
        startApp();
        const std::uint64_t start = liveBookkeeping().operatingTime;
        app->preUpdate(c.raw, c.raw);
        EXPECT_EQ(liveBookkeeping().operatingTime - start, c.added) << c.name;
        EXPECT_NEAR(app->operatingTimeCarry(), c.carry, 1e-5f) << c.name;
        // A carry spoiled by the odd factor would show here, as a NaN would spread into this sum.
        // After 0.5 the sum is 1.5, which still adds exactly one step.
        app->preUpdate(1.0f, 1.0f);
        EXPECT_EQ(liveBookkeeping().operatingTime - start, c.added + 1) << c.name;
        app->term();
        app.reset();
    }
}

TEST_F(GameAppFrames, ACaptureRequestedInAStepIsTakenInThatFramesDraw) {
    startApp();
    app->captureUtil().setCaptureRequested(true);
    // The step leaves the request pending; the draw of viewport 0 delivers the capture and clears
    // the request.
    app->logicStep();
    EXPECT_FALSE(app->captureUtil().captureDelivered());
    app->renderViewport(0);
    EXPECT_TRUE(app->captureUtil().captureDelivered());
    EXPECT_FALSE(app->captureUtil().captureRequested());
}

} // namespace
