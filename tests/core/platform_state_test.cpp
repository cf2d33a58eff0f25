// Platform start-up: flags, version text, fatal boxes, main-thread test and shutdown.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/platform_state.h"
#include "engine/core/random.h"
#include "engine/core/utf.h"
#include "platform/message_box.h"
#include "platform/online_service.h"

namespace {

// Starts and stops the platform layer with made-up system and CPU facts and catches the message
// boxes it shows. The fixture installs recordBox as the backend, which appends the request to
// shownBoxes with the render flag and button text of that moment; the tests then read shownBoxes
// and platformState(). Start-up state belongs to the whole process, so the fixture shuts the
// platform down after each of its tests.
struct ShownBox {
    kq::platform::MessageBoxRequest request;
    bool renderWasSuspended;
    std::u16string buttonTextWhileOpen;
};
std::vector<ShownBox> shownBoxes;

// Runs inside the call that shows the box, so the flag and text read here are those in force while
// it is open. Read after the call they would be false and empty.
void recordBox(const kq::platform::MessageBoxRequest& request) {
    shownBoxes.push_back({request, renderSuspended.load(), messageBoxButtonText()});
}

PlatformFacts modernFacts() {
    PlatformFacts facts;
    facts.system = {"Linux", 6, 1, true};
    facts.cpu = {13, true, true};
    return facts;
}

class PlatformStart : public ::testing::Test {
protected:
    void SetUp() override {
        shownBoxes.clear();
        previous_ = kq::platform::setMessageBoxBackend(&recordBox);
    }
    void TearDown() override {
        // Also runs after a test that has already shut down or whose start failed, so
        // shutdownPlatform() must bear being called again. A box shown at this point still reaches
        // recordBox, because the backend is put back last.
        shutdownPlatform();
        kq::platform::setOnlineServiceStartFails(false);
        kq::platform::setMessageBoxBackend(previous_);
    }
    kq::platform::MessageBoxBackend previous_ = nullptr;
};

TEST_F(PlatformStart, ModernSystemStartsAndReportsItself) {
    ASSERT_TRUE(startPlatformWith(modernFacts()));
    const PlatformState s = platformState();
    EXPECT_TRUE(s.initialised);
    EXPECT_EQ(s.versionText, u"Linux 6.1 64bit");
    EXPECT_TRUE(s.os.xp && s.os.vista && s.os.win7 && s.os.win10);
    EXPECT_FALSE(s.os.win10OrLaterWithServicePack);
    EXPECT_TRUE(s.os.is64Bit);
    EXPECT_FALSE(s.os.is32Bit);
    EXPECT_TRUE(s.sse2 && s.ssse3);
    EXPECT_TRUE(s.platformServiceUp);
    EXPECT_EQ(windowTitle(), u"MORVANE");
    // The text is the number's bytes from the lowest up: 56 4F 58 41 are V, O, X, A.
    EXPECT_EQ(s.productCode, 0x41584F56u);
    EXPECT_EQ(s.productCodeText, u"VOXA");
    EXPECT_EQ(s.firstRandom, &firstGlobalRandom());
    EXPECT_EQ(s.secondRandom, &secondGlobalRandom());
    EXPECT_TRUE(shownBoxes.empty());
}

TEST_F(PlatformStart, MainThreadTestFollowsTheLifecycle) {
    // Joining before the return keeps the captured local alive for the thread and makes its write
    // visible here.
    auto answerOnOtherThread = [] {
        bool answer = false;
        std::thread([&] { answer = isMainThread(); }).join();
        return answer;
    };
    EXPECT_TRUE(answerOnOtherThread()) << "before start-up every thread counts as main";
    ASSERT_TRUE(startPlatformWith(modernFacts()));
    EXPECT_TRUE(isMainThread());
    EXPECT_FALSE(answerOnOtherThread());
    shutdownPlatform();
    // Shutdown sets the stored id back to 0, and with no main thread recorded any caller counts as
    // main again.
    EXPECT_TRUE(answerOnOtherThread());
    const PlatformState s = platformState();
    EXPECT_TRUE(s.shutDown);
    EXPECT_EQ(s.mainThreadId, 0u);
    EXPECT_EQ(s.firstRandom, nullptr);
    EXPECT_FALSE(s.os.xp);
    EXPECT_FALSE(kq::platform::onlineServiceRunning());
}

TEST_F(PlatformStart, TooOldSystemShowsTheFatalBoxAndFails) {
    PlatformFacts facts = modernFacts();
    facts.system.versionMajor = 2;
    facts.system.versionMinor = 6;
    facts.system.is64Bit = false;
    EXPECT_FALSE(startPlatformWith(facts));
    ASSERT_EQ(shownBoxes.size(), 1u);
    const ShownBox& box = shownBoxes[0];
    EXPECT_EQ(box.request.caption, "エラー : MORVANE");
    EXPECT_EQ(box.request.text, "初期化に失敗しました。\nWindows XP以降で実行してください。\n\n"
                                "このWindowsのバージョン: Linux 2.6 32bit\n");
    EXPECT_EQ(box.request.icon, kq::platform::MessageBoxIcon::Error);
    EXPECT_FALSE(platformState().initialised);
}

TEST_F(PlatformStart, MissingSse2OnlyWarns) {
    // SSE2 is missing in two ways: its flag is off, or the leaf number is 0 and flags that are on
    // must be ignored.
    for (bool noLeafOne : {false, true}) {
        shownBoxes.clear();
        PlatformFacts facts = modernFacts();
        facts.cpu.sse2 = false;
        if (noLeafOne)
            facts.cpu = {0, true, true}; // without leaf 1 the feature bits are not read
        ASSERT_TRUE(startPlatformWith(facts));
        ASSERT_EQ(shownBoxes.size(), 1u);
        EXPECT_EQ(shownBoxes[0].request.caption, "警告: MORVANE");
        EXPECT_EQ(shownBoxes[0].request.text, "このPCは、SSE2命令に対応していません。\n"
                                              "一部の機能が使用できない場合があります。\n");
        EXPECT_EQ(shownBoxes[0].request.icon, kq::platform::MessageBoxIcon::Information);
        EXPECT_FALSE(platformState().sse2);
        // The second pass has to start from a stopped platform, and TearDown runs once, after
        // both.
        shutdownPlatform();
    }
}

TEST_F(PlatformStart, FailingPlatformServiceIsNotAStartFailure) {
    kq::platform::setOnlineServiceStartFails(true);
    ASSERT_TRUE(startPlatformWith(modernFacts()));
    EXPECT_FALSE(platformState().platformServiceUp);
    EXPECT_TRUE(shownBoxes.empty());
}

// Version 0.0 makes the start fail, yet the version text is filled in and can be read afterwards,
// with the suffix still taken from is64Bit.
TEST_F(PlatformStart, UnknownSystemVersionText) {
    PlatformFacts facts = modernFacts();
    facts.system = {"", 0, 0, true};
    EXPECT_FALSE(startPlatformWith(facts));
    EXPECT_EQ(platformState().versionText, u"Unknown Unknown ver. 64bit");
}

TEST_F(PlatformStart, MessageBoxSuspendsRenderingAndShowsOk) {
    EXPECT_EQ(messageBoxButtonText(), u"");
    showMessageBox(u"caption", u"テキスト");
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_TRUE(shownBoxes[0].renderWasSuspended);
    EXPECT_EQ(shownBoxes[0].buttonTextWhileOpen, u"OK");
    EXPECT_EQ(shownBoxes[0].request.buttonText, "OK");
    EXPECT_EQ(shownBoxes[0].request.text, "テキスト");
    EXPECT_FALSE(renderSuspended.load());
    EXPECT_EQ(messageBoxButtonText(), u"");
}

// The minor number counts only when the majors are equal: 6.1 is later than 5.19 although 1 is
// less than 19, but earlier than 6.2.
TEST(PlatformVersion, ComparesMajorThenMinor) {
    const kq::platform::SystemInfo system{"Linux", 6, 1, true};
    EXPECT_TRUE(isSystemVersionOrLater(system, 6, 1));
    EXPECT_TRUE(isSystemVersionOrLater(system, 5, 19));
    EXPECT_TRUE(isSystemVersionOrLater(system, 3, 2));
    EXPECT_FALSE(isSystemVersionOrLater(system, 6, 2));
    EXPECT_FALSE(isSystemVersionOrLater(system, 7, 0));
}

TEST(PlatformClocks, MillisecondsAndMicrosecondsAdvanceTogether) {
    const std::uint64_t us0 = currentMicroseconds();
    const std::uint32_t ms0 = currentMilliseconds();
    yieldThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint64_t us1 = currentMicroseconds();
    const std::uint32_t ms1 = currentMilliseconds();
    EXPECT_GE(us1 - us0, 20000u);
    EXPECT_GE(ms1 - ms0, 19u);
    // A count in microseconds would show about 20000 here and fail; a slow machine still has
    // nearly five seconds to spare.
    EXPECT_LT(ms1 - ms0, 5000u);
}

} // namespace
