// The story message and wait commands on the real machine and a recording host: what each
// passes to the window, which of them hold the script and for how many ticks.
#include <gtest/gtest.h>

#include "game/script/story_message_commands.h"
#include "game/script/tat_vm_host.h"
#include "tests/script/story_fixture.h"

using story_test::StoryRun;

namespace {

using Lines = std::vector<std::string>;

// Notes the frame in which the machine's timed wait ran out.
class WaitIconEnd : public TatVMHost {
public:
    explicit WaitIconEnd(StoryRun& run) : m_run(run) {}
    void endWaitIcon() override { ends.push_back(m_run.frame); }
    std::vector<std::int32_t> ends;

private:
    StoryRun& m_run;
};

TEST(StoryMessages, AMessageUncoversACoveredScreenAtOnceAndTakesTwoArguments) {
    struct Case {
        const char* source;
        bool covered;
        Lines calls;
    } cases[] = {
        {"<GuideMess hello>", false, {"showGuideMessage hello 0"}},
        {"<GuideMess hello>", true, {"fadeIn 0", "showGuideMessage hello 0"}},
        {"<GuideMess POS_LEFT>", false, {"showGuideMessage -60 0"}},
        {"<NameMess Tovan,line,third>", true, {"fadeIn 0", "showNameMessage Tovan line 0"}},
        {"【Tovan】line\n", false, {"showNameMessage Tovan line\n 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        StoryRun run;
        run.host.fadedOut = c.covered;
        ASSERT_TRUE(run.runToEnd(c.source)) << run.printed;
        EXPECT_EQ(run.host.calls, c.calls);
    }
}

TEST(StoryMessages, WindowFrameClearAndTextScaleReachTheWindow) {
    struct Case {
        const char* source;
        Lines calls;
    } cases[] = {
        {"<WinFrame OFF>", {"clearMessage"}},
        {"<WinFrame off>", {"clearMessage"}},
        {"<WinFrame OFF,ON>", {"clearMessage"}},
        {"<WinFrame ON>", {}},
        {"<WinFrame>", {}},
        {"<WinFrame OFF,OFF,OFF>", {}},
        {"<WinClear>", {"clearPrinter"}},
        {"<WinFontSize 52>", {"setTextSizeFactor 2"}},
        {"<WinFontSize 0>", {"setTextSizeFactor 0"}},
        {"<SetFontSize 50></WinFontSize>",
         {"setDefaultTextScale 0.5", "setTextSizeFactor 1", "setPrinterScale 0.5"}},
        {"<SetTextOffset 10,-3>", {"setTextOffset 10 -3"}},
        {"<KW>", {"setKeyWaitState 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        StoryRun run;
        ASSERT_TRUE(run.runToEnd(c.source)) << run.printed;
        EXPECT_EQ(run.host.calls, c.calls);
    }
}

// WinClear and KW hold the machine (the window resumes it); the others run straight on.
TEST(StoryMessages, WinClearAndKWSuspendWhileTheRestRunOn) {
    struct Case {
        const char* command;
        bool skip;
        bool waits;
    } cases[] = {{"<WinClear>", false, true}, {"<KW>", false, true},
                 {"<KW>", true, false},       {"<WinFontSize 40>", false, false},
                 {"<TW 0>", false, false},    {"<WinFrame ON>", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << c.skip);
        StoryRun run;
        run.host.skip = c.skip;
        run.pack({{u"/s.txt", std::string(c.command) + "<ImageVisible after>"}});
        ASSERT_TRUE(run.start(u"/s.txt"));
        EXPECT_EQ(run.vm.state, c.waits ? TATVM_WAITING : TATVM_IDLE);
        EXPECT_EQ(run.frameOf("after"), c.waits ? -1 : 0);
        if (c.skip) {
            EXPECT_TRUE(run.host.calls.empty());
        }
    }
}

// TW's frames at 16.666666 ms, truncated; the icon for a time above 4999 ms and for a
// negative one, which waits no tick at all; the count runs out one tick before the script goes
// on, and then the icon is ended.
TEST(StoryWaits, TimedWaitsLastTheirTicksAndShowTheIconForLongOrNegativeTimes) {
    struct Case {
        const char* ms;
        std::int32_t ticks;
        bool icon;
    } cases[] = {{"16", 0, false},         {"17", 1, false},    {"1000", 60, false},
                 {"4999", 299, false},     {"5000", 300, true}, {"-1", 0, true},
                 {"-2147483648", 0, true}, {"x", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        StoryRun run;
        WaitIconEnd ends(run);
        run.vm.setHost(&ends);
        ASSERT_TRUE(run.runToEnd(std::string("<TW ") + c.ms + "><ImageVisible after>"));
        EXPECT_EQ(run.frameOf("after"), c.ticks);
        EXPECT_EQ(run.host.calls, c.icon ? Lines{"setWaitIconState 1"} : Lines{});
        const std::vector<std::int32_t> expectedEnds =
            c.ticks > 0 ? std::vector<std::int32_t>{c.ticks - 1} : std::vector<std::int32_t>{};
        EXPECT_EQ(ends.ends, expectedEnds);
        run.vm.setHost(nullptr);
    }
}

TEST(StoryWaits, WhileSkippingTWReturnsAtOnceWithoutTheIcon) {
    StoryRun run;
    run.host.skip = true;
    ASSERT_TRUE(run.runToEnd("<TW 10000><ImageVisible after>"));
    EXPECT_EQ(run.frameOf("after"), 0);
    EXPECT_TRUE(run.host.calls.empty());
}

} // namespace
