// The program entry: platform-service failure, the heap table's life around the run, and the
// language choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/core/platform_state.h"
#include "engine/core/program_entry.h"
#include "engine/core/startup_report.h"
#include "game/app/language.h"
#include "platform/message_box.h"
#include "platform/online_service.h"

namespace {

std::vector<kq::platform::MessageBoxRequest> boxes;
void recordBox(const kq::platform::MessageBoxRequest& request) {
    boxes.push_back(request);
}

bool heapsSeenDuringRun = false;
std::string reportSeenDuringRun;

void inspectRun(int, char**) {
    HeapTable* table = heapTable();
    heapsSeenDuringRun = table && table->active;
    for (int id : {0, 1, 2, 5, 15})
        heapsSeenDuringRun = heapsSeenDuringRun && table->slots[id] != nullptr;
    void* block = heapAlloc(0, 100, 4);
    heapsSeenDuringRun = heapsSeenDuringRun && block != nullptr;
    heapFree(0, block);
    reportSeenDuringRun = buildStartupReport();
}

bool alwaysJapanese() {
    return true;
}

HeapTableConfig smallHeaps() {
    HeapTableConfig config;
    config.mainRegionSize = 1 << 20;
    config.deviceRegionSize = 1 << 20;
    config.bgmRegionSize = 1 << 16;
    config.animeRegionSize = 1 << 16;
    return config;
}

class ProgramEntry : public ::testing::Test {
protected:
    void SetUp() override {
        boxes.clear();
        previous_ = kq::platform::setMessageBoxBackend(&recordBox);
    }
    void TearDown() override {
        kq::platform::setOnlineServiceStartFails(false);
        kq::platform::setOnlineServiceLanguage("english");
        kq::platform::setMessageBoxBackend(previous_);
    }
    kq::platform::MessageBoxBackend previous_ = nullptr;
};

TEST_F(ProgramEntry, RunsTheApplicationBetweenHeapSetUpAndTeardown) {
    ProgramConfig config;
    config.heaps = smallHeaps();
    config.hooks.runApplication = &inspectRun;
    EXPECT_EQ(runProgram(0, nullptr, config), 0);
    EXPECT_TRUE(heapsSeenDuringRun);
    EXPECT_NE(reportSeenDuringRun.find("system Linux "), std::string::npos) << reportSeenDuringRun;
    EXPECT_NE(reportSeenDuringRun.find("heap  1 Device Heap      region 1.0MB"), std::string::npos)
        << reportSeenDuringRun;
    EXPECT_EQ(heapTable(), nullptr);
    EXPECT_EQ(heapAlloc(0, 16, 4), nullptr);
    EXPECT_FALSE(platformState().initialised);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgramEntry, PlatformServiceFailureShowsTheBoxAndEndsWithZero) {
    struct Case {
        bool (*language)();
        const char* caption;
        const char* text;
    } cases[] = {
        {nullptr, "Initialization Error\n",
         "It is not able to initialize the SteamAPI.\nThe game can not be continued."},
        {&alwaysJapanese, "初期化エラー\n",
         "SteamAPIが初期化できませんでした。\nゲームが起動できません。"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        kq::platform::setOnlineServiceStartFails(true);
        heapsSeenDuringRun = false;
        ProgramConfig config;
        config.heaps = smallHeaps();
        config.hooks.isJapaneseLanguage = c.language;
        config.hooks.runApplication = &inspectRun;
        EXPECT_EQ(runProgram(0, nullptr, config), 0);
        EXPECT_FALSE(heapsSeenDuringRun) << "no heap may be created";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_FALSE(platformState().initialised);
    }
}

TEST_F(ProgramEntry, LanguageFollowsTheServiceOrTheUserLocale) {
    ASSERT_TRUE(startPlatform());
    kq::platform::setOnlineServiceLanguage("japanese");
    EXPECT_TRUE(isJapaneseLanguage());
    kq::platform::setOnlineServiceLanguage("english");
    EXPECT_FALSE(isJapaneseLanguage());
    shutdownPlatform();

    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_TRUE(isJapaneseLanguage());
    ::setenv("LC_ALL", "C", 1);
    EXPECT_FALSE(isJapaneseLanguage());
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
}

TEST(ProgramEntryDeathTest, RefusedHeapRegionEndsWithTheMemoryErrorBox) {
    ProgramConfig config;
    config.heaps = smallHeaps();
    config.heaps.deviceRegionSize = std::size_t{1} << 62;
    EXPECT_EXIT(runProgram(0, nullptr, config), ::testing::ExitedWithCode(255), "MORVANE - ");
}

} // namespace
