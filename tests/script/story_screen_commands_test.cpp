// The story screen, stage, camera and trophy commands on the real machine and a recording
// host: fades that run alongside the script, the 22 transitions and their waits, the stage keys
// and the camera and trophy calls.
#include <gtest/gtest.h>

#include "engine/core/utf.h"
#include "game/script/story_screen_commands.h"
#include "tests/script/story_fixture.h"

using story_test::StoryRun;

namespace {

using Lines = std::vector<std::string>;

// The stops of capture effects 0 to 3, in that order. The transition tests expect them before any
// start call, and also when the name is unknown or starts nothing, so a case without a transition
// still lists them.
const Lines CAPTURE_STOPS = {"stopCaptureEffect 0", "stopCaptureEffect 1", "stopCaptureEffect 2",
                             "stopCaptureEffect 3"};

// The times come out as whole frames, rounded down: 1000 ms gives 60, 300 ms gives 18, and 16 ms
// is just short of one frame and gives 0, yet still sets the fade wait. The colour must match
// exactly, so GREY and lower-case black call nothing. A fade in makes its one call and sets no
// wait.
TEST(StoryFades, FadesConvertAt1666AndSetTheFadeWaitWithoutHoldingTheScript) {
    struct Case {
        const char* source;
        Lines calls;
    } cases[] = {
        {"<FadeOut BLACK,1000>", {"fadeOutBlack 60", "setFadeWait 1"}},
        {"<FadeOut WHITE,16>", {"fadeOutWhite 0", "setFadeWait 1"}},
        {"<FadeOut GREY,1000>", {}},
        {"<FadeOut black,1000>", {}},
        {"<FadeOutBlack 300>", {"fadeOutBlack 18", "setFadeWait 1"}},
        {"<FadeIn 500>", {"windowFadeIn 30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        StoryRun run;
        run.pack({{u"/s.txt", std::string(c.source) + "<ImageVisible after>"}});
        ASSERT_TRUE(run.start(u"/s.txt"));
        EXPECT_EQ(run.host.calls, c.calls);
        // The marker appended to the source ran in frame 0, the frame of the start, which shows
        // that the fade did not hold the script.
        EXPECT_EQ(run.frameOf("after"), 0);
    }
}

// Every name of the table starts its type; the wait is (ms + 4) / 16.666666 ticks.
TEST(StoryTransitions, EachNameStartsItsTypeAndWaitsItsLength) {
    ASSERT_EQ(STORY_TRANSITIONS.size(), 22u);
    for (std::int32_t type = 0; type < STORY_TRANSITION_COUNT; ++type) {
        const std::string name = utf16ToUtf8(STORY_TRANSITIONS[std::size_t(type)]);
        SCOPED_TRACE(name);
        StoryRun run;
        ASSERT_TRUE(run.runToEnd("<Update " + name + ",500><ImageVisible after>"));
        Lines expected = CAPTURE_STOPS;
        // Type 0 has a name in the table but starts nothing: its run shows the four stops alone
        // and goes on in the same frame.
        if (type != 0)
            expected.push_back("startScreenTransition " + std::to_string(type) + " 500");
        EXPECT_EQ(run.host.calls, expected);
        // For 500 ms the sum is 504 / 16.666666 = 30.24, cut to 30 frames.
        EXPECT_EQ(run.frameOf("after"), type == 0 ? 0 : 30);
    }
}

// The wait icon comes on at 300 ticks: 4995 ms gives 4999 / 16.666666 = 299.94, so 299 and no
// icon, while 4996 ms gives 300 and the icon. A time of -4 sums to 0 and shows none; -10 sums to
// -6, which shows the icon though the script waits no frame. Names are matched by case, so cross
// starts nothing, and a long time on such a name or on Normal brings neither wait nor icon.
TEST(StoryTransitions, TimesSetTheWaitAndTheIconAndAnUnknownNameStartsNothing) {
    struct Case {
        const char* source;
        const char* started; // the transition call, null for none
        std::int32_t ticks;
        bool icon;
    } cases[] = {
        {"Cross,500", "1 500", 30, false},   {"Water,4995", "2 4995", 299, false},
        {"Cross,4996", "1 4996", 300, true}, {"Cross,0", "1 0", 0, false},
        {"Cross", "1 0", 0, false},          {"Cross,-4", "1 -4", 0, false},
        {"Cross,-10", "1 -10", 0, true},     {"kesa,-2147483648", "9 -2147483648", 0, true},
        {"cross,500", nullptr, 0, false},    {"Normal,10000", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        StoryRun run;
        ASSERT_TRUE(run.runToEnd(std::string("<Update ") + c.source + "><ImageVisible after>"));
        Lines expected = CAPTURE_STOPS;
        if (c.started)
            expected.push_back(std::string("startScreenTransition ") + c.started);
        if (c.icon)
            expected.push_back("setWaitIconState 1");
        EXPECT_EQ(run.host.calls, expected);
        EXPECT_EQ(run.frameOf("after"), c.ticks);
    }
}

// The names go through tables: TROPHY_036 unlocks number 18, so the digits in a name are not the
// number passed on. A dash or an unlisted stage name loads nothing. The last row holds commands
// that run to the end without reaching the host.
TEST(StoryStage, StageCameraAndTrophyCommandsCallTheirServices) {
    struct Case {
        const char* source;
        Lines calls;
    } cases[] = {
        {"<StageLoad STAGE_EVENT_5100>", {"loadStage /spec_win/map/m5100.rscn"}},
        {"<StageLoad ->", {}},
        {"<StageLoad STAGE_X>", {}},
        {"<StageInit>", {"unloadStage"}},
        {"<StgCameraInit>", {"applyCamera"}},
        {"<StgCameraPos2D 1.5,-2>", {"setCameraTarget2d 1.5 -2"}},
        {"<StgCameraMove2D 1000,3,1>", {"startCameraGlide 1000 3 1"}},
        {"<UnlockTrophy TROPHY_000>", {"unlockTrophy 0"}},
        {"<UnlockTrophy TROPHY_036>", {"unlockTrophy 18"}},
        {"<SceneSet a><SoundVolume 1,2,3>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        StoryRun run;
        ASSERT_TRUE(run.runToEnd(c.source));
        EXPECT_EQ(run.host.calls, c.calls);
    }
}

} // namespace
