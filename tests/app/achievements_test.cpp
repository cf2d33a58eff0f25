// The trophies: unlocks that wait for the platform's statistics, the local bits with their
// notices and the grade-0 grant, the story command's unlock, and the bounded shutdown wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/online/steam_achievement.h"
#include "game/app/achievements.h"
#include "game/app/save_data.h"
#include "platform/online_service.h"
#include "tests/app/game_app_fixture.h"

namespace {

// What the tests' manager maker hands the glue and what the shutdown sleeps were.
struct TrophyServiceControl {
    // Status calls that answer pending before the result comes: with 2, two frames wait and the
    // third delivers; -1 never delivers.
    std::int32_t delay = 0;
    std::int32_t result = kq::steam_achievement::STATUS_DELIVERED;
    // One entry per sleep asked for, in milliseconds; recording instead of sleeping lets a
    // five-second wait finish at once.
    std::vector<std::uint32_t> sleeps;
};
TrophyServiceControl trophyControl;

// The control values are copied when the manager is made, so a test sets delay and result before
// initAchievements.
std::unique_ptr<kq::steam_achievement> makeTrophyStandIn() {
    auto standIn = std::make_unique<kq::steam_achievement_stand_in>();
    standIn->setDelay(trophyControl.delay);
    standIn->setResult(trophyControl.result);
    return standIn;
}

void recordTrophySleep(std::uint32_t milliseconds) {
    trophyControl.sleeps.push_back(milliseconds);
}

// Builds the whole expected text, both line breaks included, because the tests compare notices
// exactly. The index is unchecked and must lie in the table.
std::u16string trophyNoticeText(std::int32_t n) {
    return u"トロフィーを獲得しました！\n" + std::u16string(trophyTable()[n].title) + u"\n";
}

// Started with the platform service up (the manager exists) or down (the local bits).
class AchievementsTest : public GameAppTest {
protected:
    explicit AchievementsTest(bool platform = true) : platform_(platform) {}

    void SetUp() override {
        // The start failure and both hooks are in place before startApp, so the application
        // already meets them as it starts. Resetting the control keeps one test's delay from
        // reaching the next.
        kq::platform::setOnlineServiceStartFails(!platform_);
        trophyControl = {};
        setAchievementManagerMaker(&makeTrophyStandIn);
        setAchievementShutdownSleep(&recordTrophySleep);
        GameAppTest::SetUp();
        startApp();
    }

    void TearDown() override {
        GameAppTest::TearDown();
        setAchievementManagerMaker(nullptr);
        setAchievementShutdownSleep(nullptr);
        setAchievementShutdownLimit(5000);
        kq::platform::setOnlineServiceStartFails(false);
    }

    void frame() { app->preUpdate(1.0f, 0.0f); }

    // Matches the recorded text exactly, so a call logged with its argument has to be given with
    // it, as in unlock(9).
    std::ptrdiff_t recordedCount(const std::string& call) const {
        const std::vector<std::string> calls = log->allCalls();
        return std::count(calls.begin(), calls.end(), call);
    }

    // The unchecked cast holds because SetUp installs a maker that builds this type only. The
    // result is null without a manager, and a pointer kept across a shutdown goes stale.
    kq::steam_achievement_stand_in* standIn() const {
        return static_cast<kq::steam_achievement_stand_in*>(achievementManager());
    }

    std::vector<std::u16string> noticeTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& notice : app->notices())
            texts.push_back(notice->text);
        return texts;
    }

    // Sets every local bit of non-zero grade except the one of trophy missing.
    static void holdAllLocallyExcept(std::int32_t missing) {
        for (std::int32_t n = 0; n < TROPHY_COUNT; ++n) {
            // Grade 0 is skipped so that its grant is left to the code under test. Writing the
            // bits directly posts no notice and triggers no grant.
            if (trophyTable()[n].grade != 0 && n != missing)
                liveSystemConfig().setTrophyBit(n, true);
        }
    }

    bool platform_;
};

class OfflineAchievementsTest : public AchievementsTest {
protected:
    OfflineAchievementsTest() : AchievementsTest(false) {}

    // Initialised, with the first frame run (the wait for the statistics ends at once).
    void SetUp() override {
        AchievementsTest::SetUp();
        // Needs the application that the base SetUp started. Until the frame below has run,
        // unlocks would only be queued and post no notice.
        initAchievements();
        frame();
    }
};

TEST_F(AchievementsTest, AnUnlockBeforeTheStatisticsArriveHappensInTheFrameTheyArrive) {
    trophyControl.delay = 2;
    initAchievements();
    kq::steam_achievement_stand_in* service = standIn();
    ASSERT_NE(service, nullptr);
    // The platform id agrees with the index at 0 and 17 but not at 18, which maps to 36, so an id
    // computed from the index would not match.
    ASSERT_EQ(service->ids().size(), 19u);
    EXPECT_EQ(service->ids()[0], "00_ACHIEVEMENT");
    EXPECT_EQ(service->ids()[17], "17_ACHIEVEMENT");
    EXPECT_EQ(service->ids()[18], "36_ACHIEVEMENT");
    // Held on the platform before this run.
    service->setUnlocked(3, true);

    unlockTrophy(5);
    EXPECT_FALSE(isTrophyUnlocked(5));
    EXPECT_FALSE(isTrophyUnlocked(3)) << "nothing reads as held while pending";
    // With a delay of 2, both of these frames get a pending answer, and the queued unlock must
    // neither reach the service nor cause a store.
    for (int pendingFrame = 0; pendingFrame < 2; ++pendingFrame) {
        frame();
        EXPECT_FALSE(service->unlocked(5)) << "frame " << pendingFrame;
        EXPECT_EQ(service->storeCount(), 0);
    }
    // The third status call delivers, and the same frame replays the queue. The single store
    // belongs to trophy 5; mirroring trophy 3 adds none.
    frame();
    EXPECT_TRUE(service->unlocked(5));
    EXPECT_EQ(service->storeCount(), 1);
    EXPECT_TRUE(isTrophyUnlocked(5));
    EXPECT_TRUE(isTrophyUnlocked(3)) << "mirrored from the platform";
    EXPECT_FALSE(isTrophyUnlocked(4));
    // The platform shows its own notice; the local bits stay as they were.
    EXPECT_TRUE(app->notices().empty());
    EXPECT_FALSE(liveSystemConfig().trophyBit(5));

    // From now on unlocks go straight through.
    unlockTrophy(7);
    // No frame runs in between: once the statistics are in, the unlock and its store happen inside
    // the call itself.
    EXPECT_TRUE(service->unlocked(7));
    EXPECT_EQ(service->storeCount(), 2);
    EXPECT_EQ(lastAchievementPlatformError(), 0);
}

TEST_F(AchievementsTest, AStatisticsErrorEndsTheWaitWithNothingHeld) {
    trophyControl.result = -5;
    initAchievements();
    // Set on the service so that a wrongly mirrored flag would show up as trophy 3 reading as
    // held.
    standIn()->setUnlocked(3, true);
    unlockTrophy(5);
    // The delay is still 0, so this first frame already receives the error and ends the wait.
    frame();
    EXPECT_EQ(lastAchievementPlatformError(), -5);
    // The failed request delivered no flags and the service refused the replayed unlock, so
    // neither reads as held.
    EXPECT_FALSE(isTrophyUnlocked(3));
    EXPECT_FALSE(isTrophyUnlocked(5));
    EXPECT_EQ(standIn()->storeCount(), 0);
}

TEST_F(AchievementsTest, ThePlatformPathGrantsNoGradeZeroTrophy) {
    initAchievements();
    frame();
    kq::steam_achievement_stand_in* service = standIn();
    ASSERT_NE(service, nullptr);
    // Asked for by name here, and due again as a grant once the loop has unlocked all the others;
    // the platform path must do neither.
    unlockTrophy(0);
    for (std::int32_t n = 1; n < TROPHY_COUNT; ++n)
        unlockTrophy(n);
    for (std::int32_t n = 1; n < TROPHY_COUNT; ++n)
        EXPECT_TRUE(service->unlocked(n)) << n;
    EXPECT_FALSE(service->unlocked(0));
    EXPECT_FALSE(isTrophyUnlocked(0));
    // One store for each of trophies 1 to 18; the request for trophy 0 adds none.
    EXPECT_EQ(service->storeCount(), 18);
    EXPECT_TRUE(app->notices().empty());
    for (std::int32_t n = 0; n < TROPHY_COUNT; ++n)
        EXPECT_FALSE(liveSystemConfig().trophyBit(n)) << n;
}

TEST_F(AchievementsTest, ShutdownWithAStuckServiceGivesUpAtTheLimit) {
    struct Case {
        const char* name;
        std::uint32_t limit;
        std::size_t sleeps;
    };
    // The wait sleeps 100 milliseconds at a time, so 5000 / 100 gives 50 sleeps and 300 / 100
    // gives 3.
    const Case cases[] = {{"the program's 5 seconds", 5000, 50}, {"a short limit", 300, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trophyControl.delay = -1;
        // Both cases share the recorder; without clearing it the second would count 50 + 3 sleeps.
        trophyControl.sleeps.clear();
        setAchievementShutdownLimit(c.limit);
        // The previous round's shutdown removed the manager, so each case has to initialise again
        // to get a stuck one.
        initAchievements();
        unlockTrophy(5);
        log->clear();
        app->shutdownAchievements();
        EXPECT_EQ(trophyControl.sleeps.size(), c.sleeps);
        EXPECT_EQ(trophyControl.sleeps, std::vector<std::uint32_t>(c.sleeps, 100u));
        // Giving up on the statistics must still terminate the service, and exactly once.
        EXPECT_EQ(recordedCount("kq::steam_achievement::terminate"), 1);
        EXPECT_EQ(achievementManager(), nullptr);
        // The wait is over: unlocks now take the path without the manager.
        EXPECT_FALSE(isTrophyUnlocked(5));
    }
}

TEST_F(AchievementsTest, ShutdownWaitsForStatisticsThatArriveAndReplaysTheQueue) {
    trophyControl.delay = 3;
    initAchievements();
    unlockTrophy(9);
    // Drops the calls logged during start-up, so the searches below see only what the shutdown
    // did.
    log->clear();
    app->shutdownAchievements();
    // Status calls 1..3 answer pending, the fourth delivers.
    EXPECT_EQ(trophyControl.sleeps.size(), 4u);
    const std::vector<std::string> recorded = log->allCalls();
    const auto unlock =
        std::find(recorded.begin(), recorded.end(), "kq::steam_achievement::unlock(9)");
    const auto terminate =
        std::find(recorded.begin(), recorded.end(), "kq::steam_achievement::terminate");
    // Both calls must be found before their positions mean anything: a missing terminate would sit
    // at end(), behind the unlock, and the order check would pass.
    ASSERT_NE(unlock, recorded.end());
    ASSERT_NE(terminate, recorded.end());
    EXPECT_LT(unlock, terminate);
}

TEST_F(AchievementsTest, ShutdownWithoutInitialisationWaitsForNothing) {
    // A service that never answers makes any wait visible: had the shutdown polled at all, sleeps
    // would have been recorded.
    trophyControl.delay = -1;
    log->clear();
    app->shutdownAchievements();
    EXPECT_TRUE(trophyControl.sleeps.empty());
    EXPECT_EQ(recordedCount("kq::steam_achievement::terminate"), 0);
}

TEST_F(OfflineAchievementsTest, UnlockingTwicePostsOneNotice) {
    ASSERT_EQ(achievementManager(), nullptr);
    unlockTrophy(5);
    unlockTrophy(5);
    EXPECT_EQ(noticeTexts(), std::vector<std::u16string>{trophyNoticeText(5)});
    EXPECT_TRUE(isTrophyUnlocked(5));
    EXPECT_TRUE(liveSystemConfig().trophyBit(5));
}

TEST_F(OfflineAchievementsTest, TheLastMissingTrophyAlsoGrantsTrophyZero) {
    holdAllLocallyExcept(9);
    unlockTrophy(9);
    // The order matters too: the trophy that completes the set is announced before the one it
    // grants.
    EXPECT_EQ(noticeTexts(),
              (std::vector<std::u16string>{trophyNoticeText(9), trophyNoticeText(0)}));
    EXPECT_TRUE(isTrophyUnlocked(0));
    // Everything is held: nothing more to announce.
    unlockTrophy(9);
    unlockTrophy(0);
    EXPECT_EQ(app->notices().size(), 2u);
}

TEST_F(OfflineAchievementsTest, ALocalBitReadsAsNotUnlockedWhilePending) {
    trophyControl = {};
    // The fixture's first frame already ended the wait, so shutting down and initialising again is
    // what brings back the pending state.
    app->shutdownAchievements();
    // Written straight to the configuration, as if held from an earlier run; it therefore posts no
    // notice, and only trophy 6 is announced at the end.
    liveSystemConfig().setTrophyBit(4, true);
    initAchievements();
    EXPECT_FALSE(isTrophyUnlocked(4));
    unlockTrophy(6);
    EXPECT_FALSE(liveSystemConfig().trophyBit(6)) << "queued, not yet unlocked";
    EXPECT_TRUE(app->notices().empty());
    frame();
    EXPECT_TRUE(isTrophyUnlocked(4));
    EXPECT_TRUE(isTrophyUnlocked(6));
    EXPECT_EQ(noticeTexts(), std::vector<std::u16string>{trophyNoticeText(6)});
}

TEST_F(OfflineAchievementsTest, TheStoryCommandUnlocksOnlyIdsOneToEighteen) {
    struct Case {
        std::int32_t id;
        std::int32_t unlocked; // -1: none
    };
    // Trophy 0 is in the table but is refused to the command, while 17 may be unlocked directly
    // although it is also granted; 19 is the first index past the table.
    const Case cases[] = {{17, 17}, {1, 1}, {18, 18}, {0, -1}, {19, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Clears the bits and notices of the previous case, so that exactly one trophy, or none,
        // can be held afterwards.
        for (std::int32_t n = 0; n < TROPHY_COUNT; ++n)
            liveSystemConfig().setTrophyBit(n, false);
        app->clearNotices();
        unlockTrophyByStoryCommand(c.id);
        // For a refused id the expected value is -1, which equals no index, so every trophy has to
        // read as locked.
        for (std::int32_t n = 0; n < TROPHY_COUNT; ++n)
            EXPECT_EQ(isTrophyUnlocked(n), n == c.unlocked) << n;
        EXPECT_EQ(app->notices().size(), c.unlocked < 0 ? 0u : 1u);
    }
}

TEST_F(OfflineAchievementsTest, EveryStoryTrophyGrantsTrophySeventeen) {
    // Sixteen ids: 17 is left out as the grant being tested, and 1 because the grant does not
    // depend on it.
    const std::int32_t stories[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
    for (std::int32_t id : stories) {
        // Checked before every unlock, the last one included, so the grant can't come while even
        // one story is missing.
        EXPECT_FALSE(isTrophyUnlocked(TROPHY_ALL_STORIES)) << "before " << id;
        unlockTrophyByStoryCommand(id);
    }
    EXPECT_TRUE(isTrophyUnlocked(TROPHY_ALL_STORIES));
    // Trophy 1 is still missing, so trophy 0 waits.
    EXPECT_FALSE(isTrophyUnlocked(0));
    const std::vector<std::u16string> texts = noticeTexts();
    // Sixteen stories and one grant make 17 notices; index 15 is the last story, 18, and index 16
    // the grant that follows it.
    ASSERT_EQ(texts.size(), 17u);
    EXPECT_EQ(texts[15], trophyNoticeText(18));
    EXPECT_EQ(texts[16], trophyNoticeText(17));
}

TEST_F(OfflineAchievementsTest, TheLastStoryTrophyGrantsSeventeenThenZero) {
    holdAllLocallyExcept(18);
    // The helper also set the bit of trophy 17, which has to be missing for the chain: 18
    // completes the stories, 17 completes the rest, and 0 comes last.
    liveSystemConfig().setTrophyBit(TROPHY_ALL_STORIES, false);
    unlockTrophyByStoryCommand(18);
    EXPECT_EQ(noticeTexts(), (std::vector<std::u16string>{
                                 trophyNoticeText(18), trophyNoticeText(17), trophyNoticeText(0)}));
}

TEST_F(OfflineAchievementsTest, LocalBitsLandInBytes32To34OfTheSystemImage) {
    unlockTrophy(1);
    unlockTrophy(10);
    unlockTrophy(18);
    // Compares raw bytes rather than fields, so a change in the structure's layout fails here even
    // when the accessors still agree with each other.
    std::uint8_t image[sizeof(SystemSaveImage)];
    std::memcpy(image, &liveSystemImage(), sizeof image);
    EXPECT_EQ(image[31], 0x00);
    // Trophy n is bit n % 8 of byte 32 + n / 8: trophy 1 gives 0x02 in byte 32, 10 gives bit 2 of
    // byte 33, and 18 gives bit 2 of byte 34. Bytes 31 and 35 show that nothing spills over.
    EXPECT_EQ(image[32], 0x02);
    EXPECT_EQ(image[33], 0x04);
    EXPECT_EQ(image[34], 0x04);
    EXPECT_EQ(image[35], 0x00);
}

TEST_F(OfflineAchievementsTest, IndexesOutsideTheTableAreIgnored) {
    // Index 19 would still fit in the third trophy byte, while 24 / 8 = 3 falls past it; the
    // negative ones would reach in front of the table.
    for (std::int32_t n : {-1, 19, 24, -9}) {
        SCOPED_TRACE(n);
        unlockTrophy(n);
        // The local path is also called directly, so it has to check the range itself rather than
        // lean on unlockTrophy.
        unlockTrophyLocal(n);
        EXPECT_FALSE(isTrophyUnlocked(n));
    }
    EXPECT_TRUE(app->notices().empty());
    const SystemConfig& config = liveSystemConfig();
    EXPECT_EQ(config.trophyBits[0], 0);
    EXPECT_EQ(config.trophyBits[1], 0);
    EXPECT_EQ(config.trophyBits[2], 0);
    // Watches beyond the three trophy bytes, where a stray write for index 24 could land.
    EXPECT_EQ(config.reserved2[0], 0);
}

} // namespace
