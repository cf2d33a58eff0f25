// The saves through the remote-storage thread on its stand-in: writes polled to completion,
// a busy thread that refuses, the mapping of every result, snapshot copies of what a write
// sends, the profile text cut to what arrived, and the receive block kept while a read runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/value_document.h"
#include "game/app/remote_save.h"
#include "game/app/save_data.h"
#include "tests/app/save_test_support.h"
#include "tests/support/wait_until.h"

namespace save_test {
namespace {

namespace stand_in = savedata_steam::stand_in;

// Runs the save calls on the remote backend, where a call that returns SAVE_STATUS_DONE has only
// queued its request. The outcome is known once the matching idle call turns true, and the status
// functions then give it, so each test queues, polls and then checks.
class RemoteSaves : public SaveTest {
public:
    void SetUp() override {
        SaveTest::SetUp();
        savedata_steam::setRemoteBackend(true);
    }

    static Bytes bytesOf(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        return Bytes(p, p + size);
    }
    static Bytes storedFile(const char* key, const char* name) {
        // The map is held in a local so that the iterator found in it stays valid up to the
        // return. A name that was not stored gives empty bytes, which then fail a comparison with
        // expected content.
        const stand_in::Files files = stand_in::filesOf(key);
        const auto found = files.find(name);
        return found == files.end() ? Bytes() : found->second;
    }
    // A remote game save as the game writes it, with the live blocks' current values.
    void storeGameSave() {
        // The ASSERT macros need a function that returns void, and a failed one leaves just this
        // helper.
        ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
        ASSERT_TRUE(waitUntil([] { return isGameSaveIdle(); }));
        ASSERT_EQ(gameSaveWriteStatus(), SAVE_STATUS_DONE);
    }
};

TEST_F(RemoteSaves, ASystemWritePolledToTheEndStoresTheImage) {
    liveSystemConfig().masterVolume = 9;
    ASSERT_EQ(writeSystemSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(waitUntil([] { return isSystemSaveIdle(); }));
    EXPECT_EQ(systemSaveWriteStatus(), SAVE_STATUS_DONE);
    // Nothing changes the live image between the queueing and this comparison, so the stored file
    // must match it byte for byte, headers included.
    EXPECT_EQ(storedFile(SYSTEM_SAVE_KEY, SYSTEM_SAVE_REMOTE_FILE),
              bytesOf(&liveSystemImage(), sizeof(SystemSaveImage)));
    EXPECT_FALSE(std::filesystem::exists(saveDir())) << "nothing goes to the save folder";

    // And back: a read over other live values.
    liveSystemConfig().masterVolume = 2;
    ASSERT_EQ(readSystemSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(waitUntil([] { return isSystemSaveIdle(); }));
    // A finished read still needs this call before the live settings are checked. The 2 set above
    // makes sure that the 9 can only come from storage.
    ASSERT_TRUE(finishSystemSaveRead());
    EXPECT_EQ(liveSystemConfig().masterVolume, 9);
}

TEST_F(RemoteSaves, ABusyThreadRefusesAndStorageStaysAsItWas) {
    stand_in::holdBusy(true);
    // The held thread keeps this write pending, which occupies the thread for the requests that
    // follow.
    ASSERT_EQ(writeSystemSave(), SAVE_STATUS_DONE);
    EXPECT_FALSE(isSystemSaveIdle());
    EXPECT_EQ(writeGameSave(), SAVE_STATUS_FAILED);
    // A refusal is reported at once, both as the return value and as the kept status, with no
    // polling.
    EXPECT_EQ(gameSaveWriteStatus(), SAVE_STATUS_FAILED);
    EXPECT_EQ(readGameSave(), SAVE_STATUS_FAILED);
    EXPECT_EQ(deleteSystemSave(), SAVE_STATUS_FAILED);
    // No game save was accepted, yet the game save is not idle: the idle state follows the shared
    // thread, here busy with the system write.
    EXPECT_FALSE(isGameSaveIdle());
    EXPECT_TRUE(stand_in::filesOf(GAME_SAVE_KEY).empty());
    stand_in::holdBusy(false);
    ASSERT_TRUE(waitUntil([] { return isSystemSaveIdle(); }));
    EXPECT_EQ(systemSaveWriteStatus(), SAVE_STATUS_DONE);
    // Checked again after the release, because a refused write must not have been queued for
    // later.
    EXPECT_TRUE(stand_in::filesOf(GAME_SAVE_KEY).empty());
}

TEST_F(RemoteSaves, EveryResultOfTheThreadMapsToAStatus) {
    const struct {
        std::int32_t result;
        // Plain numbers pin the mapping independently of the status constants. For example, a
        // write answered with -4 must end with status 2, while 0 and 1 both count as success and
        // give 0.
        std::int32_t status;
    } cases[] = {{0, 0}, {1, 0}, {-4, 2}, {-3, 4}, {-2, 5}, {-9, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        stand_in::answerNextWith(c.result);
        // The write call returns SAVE_STATUS_DONE whatever answer is prepared, since the thread's
        // result arrives only later, through the status.
        ASSERT_EQ(writeSystemSave(), SAVE_STATUS_DONE);
        ASSERT_TRUE(waitUntil([] { return isSystemSaveIdle(); }));
        EXPECT_EQ(systemSaveWriteStatus(), c.status);
        EXPECT_EQ(systemSaveWriteStatus(), c.status) << "the status is kept";
        EXPECT_EQ(saveStatusOfRemoteResult(c.result), c.status);
    }
    // The successful writes of the loop left files under the system key. They have to go first, or
    // the check for an empty key would say nothing about the failed write.
    stand_in::clear();
    stand_in::answerNextWith(-2);
    ASSERT_EQ(writeSystemSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(waitUntil([] { return isSystemSaveIdle(); }));
    EXPECT_TRUE(stand_in::filesOf(SYSTEM_SAVE_KEY).empty()) << "a full disk stores nothing";
    // A read of a key that was never stored.
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(waitUntil([] { return isGameSaveIdle(); }));
    EXPECT_EQ(gameSaveReadStatus(), SAVE_STATUS_NOT_FOUND);
    EXPECT_FALSE(finishGameSaveRead());
}

TEST_F(RemoteSaves, AWriteSendsTheBlocksAsTheyWereWhenItWasQueued) {
    stand_in::holdBusy(true);
    livePlayData().mainMenuRow = 3;
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    // Copied after the call, not before, because queueing a game save itself updates fields of the
    // play data, such as the text size compared at the end.
    const Bytes queued = bytesOf(&livePlayData(), sizeof(PlayData));
    livePlayData().mainMenuRow = 8;
    profile.userData().setGold(777);
    stand_in::holdBusy(false);
    ASSERT_TRUE(waitUntil([] { return isGameSaveIdle(); }));
    EXPECT_EQ(gameSaveWriteStatus(), SAVE_STATUS_DONE);
    EXPECT_EQ(storedFile(GAME_SAVE_KEY, GAME_SAVE_REMOTE_FILE_1), queued);
    const Bytes text = storedFile(GAME_SAVE_KEY, GAME_SAVE_REMOTE_FILE_2);
    // The gold became 777 only after the queueing, so finding it here would mean that the text was
    // made when the thread ran.
    EXPECT_EQ(std::string(text.begin(), text.end()).find("777"), std::string::npos);
    PlayData stored;
    std::memcpy(&stored, queued.data(), sizeof(stored));
    EXPECT_EQ(stored.profileTextSize, text.size());
}

TEST_F(RemoteSaves, AProfileTextIsReadOnlyAsFarAsItArrived) {
    profile.userData().setGold(31337);
    storeGameSave();
    Bytes first = storedFile(GAME_SAVE_KEY, GAME_SAVE_REMOTE_FILE_1);
    PlayData stored;
    std::memcpy(&stored, first.data(), sizeof(stored));
    stored.profileTextSize = 300000; // more than was ever sent, and more than a read takes
    // Only the first file is replaced. The second keeps its real text, so the size in the play
    // data and the bytes that arrive disagree.
    stand_in::setFile(GAME_SAVE_KEY, GAME_SAVE_REMOTE_FILE_1, bytesOf(&stored, sizeof(stored)));

    // A different live value shows that the gold below comes from the read: 31337 plus 25 is
    // 31362.
    profile.userData().setGold(1);
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(waitUntil([] { return isGameSaveIdle(); }));
    EXPECT_EQ(gameSaveReadStatus(), SAVE_STATUS_DONE);
    EXPECT_EQ(gameSaveCompletionWord(), gameSaveRequestMarker());
    ASSERT_TRUE(finishGameSaveRead());
    EXPECT_EQ(profile.userData().gold(), 31337 + 25) << "with the daily bonus of the load";

    // A text that is cut short by its stored size is no document.
    stored.profileTextSize = 10;
    stand_in::setFile(GAME_SAVE_KEY, GAME_SAVE_REMOTE_FILE_1, bytesOf(&stored, sizeof(stored)));
    profile.userData().setGold(1);
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(waitUntil([] { return isGameSaveIdle(); }));
    // The finish step copies the play data before it parses the text. Ten bytes do not parse, so
    // it returns false with the new play data in place and the profile untouched.
    EXPECT_FALSE(finishGameSaveRead());
    EXPECT_EQ(livePlayData().profileTextSize, 10u) << "the play data stays copied";
    EXPECT_EQ(profile.userData().gold(), 1);
}

TEST_F(RemoteSaves, DefaultsDuringAPendingReadKeepTheReceiveBlock) {
    profile.userData().setGold(4242);
    storeGameSave();
    stand_in::holdBusy(true);
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    // The screens reset the play data while the thread still holds the block it fills.
    setPlayDataDefaults();
    EXPECT_FALSE(isGameSaveIdle());
    stand_in::holdBusy(false);
    ASSERT_TRUE(waitUntil([] { return isGameSaveIdle(); }));
    // The reset must neither free nor replace the block that the pending read fills, or the finish
    // would lose the stored profile.
    ASSERT_TRUE(finishGameSaveRead());
    EXPECT_EQ(profile.userData().gold(), 4242 + 25);
    setPlayDataDefaults();
}

TEST_F(RemoteSaves, RequestsOfMoreThanThirtyTwoEntriesAreRefused) {
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    // One entry over the limit. All entries share the same four bytes, but their names differ, so
    // the number of stored files equals the number of accepted entries.
    std::vector<SaveFileEntry> entries(33);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].fileName = "F" + std::to_string(i);
        entries[i].data = bytes;
        entries[i].size = sizeof(bytes);
    }
    EXPECT_FALSE(savedata_steam::submitRequest(entries.data(), 33, "k", 0, 3));
    EXPECT_FALSE(savedata_steam::isBusy());
    // This call and the next each change one argument of the accepted call below, so each refusal
    // has a single cause.
    EXPECT_FALSE(savedata_steam::submitRequest(entries.data(), 32, "k", 2, 3)) << "operation";
    EXPECT_FALSE(savedata_steam::submitRequest(entries.data(), 32, "k", 0, 5)) << "flags";
    ASSERT_TRUE(savedata_steam::submitRequest(entries.data(), 32, "k", 0, 3));
    ASSERT_TRUE(waitUntil([] { return !savedata_steam::isBusy(); }));
    savedata_steam::stopThread();
    EXPECT_EQ(stand_in::filesOf("k").size(), 32u);
}

TEST_F(RemoteSaves, DeletingTheSystemSaveRemovesItsKey) {
    ASSERT_EQ(writeSystemSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(waitUntil([] { return isSystemSaveIdle(); }));
    ASSERT_EQ(deleteSystemSave(), SAVE_STATUS_DONE);
    // The delete is queued like a write, so its status and the empty key are checked only after
    // the thread is idle.
    ASSERT_TRUE(waitUntil([] { return isSystemSaveIdle(); }));
    EXPECT_EQ(systemSaveDeleteStatus(), SAVE_STATUS_DONE);
    EXPECT_TRUE(stand_in::filesOf(SYSTEM_SAVE_KEY).empty());
}

} // namespace
} // namespace save_test
