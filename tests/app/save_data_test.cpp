// The save files through the file backend: golden layouts of fresh saves, corrupt and missing
// files that leave the live blocks alone, clamped settings, the backup of another version's
// profile, the counter and timestamp of a game save, the .bak of a replaced file, and the
// sound levels the settings set.
#include <gtest/gtest.h>

#include <cstddef>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/utf.h"
#include "engine/core/value_document.h"
#include "game/app/process_locks.h"
#include "game/app/remote_save.h"
#include "game/app/save_block_access.h"
#include "game/app/save_data.h"
#include "game/profile/play_bonus.h"
#include "game/profile/player_profile.h"
#include "platform/native_file.h"
#include "tests/app/save_test_support.h"

namespace save_test {
namespace {

namespace fs = std::filesystem;

// Uses the base fixture as it is, so the saves go to files under saveDir(). Reads and writes are
// complete when their call returns, and the returned status is already the final one.
class SaveFiles : public SaveTest {};

TEST_F(SaveFiles, FreshSavesHaveTheirGoldenLayouts) {
    ASSERT_EQ(writeSystemSave(), SAVE_STATUS_DONE);
    const Bytes system = readHost(saveDir() / "voxa_sys.sav");
    // The two blocks account for the whole size: the settings take 2244 bytes, the bookkeeping
    // starts at the next multiple of eight, 2248, and its 56 bytes end at 2304.
    ASSERT_EQ(system.size(), 2304u);
    EXPECT_EQ(text(system, 0, 4), "VOCF");
    EXPECT_EQ(text(system, 4, 4), "1.05");
    EXPECT_EQ(le32(system, 8), 2244u);
    // Thirteen options of one byte each, at offsets 16 to 28. A change of their order or defaults
    // would give existing files another meaning.
    const Bytes options(system.begin() + 16, system.begin() + 29);
    EXPECT_EQ(options, Bytes({2, 1, 2, 2, 0, 1, 1, 0, 1, 15, 15, 15, 15}));
    EXPECT_EQ(system[2240], 0);
    EXPECT_EQ(system[2241], 1);
    EXPECT_EQ(text(system, 2248, 4), "VOBK");
    EXPECT_EQ(text(system, 2252, 4), "1.00");
    EXPECT_EQ(le32(system, 2256), 56u);

    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    const Bytes game = readHost(saveDir() / "voxa_game1.sav");
    // The play data is written as one block, so the size in its header, 1144, is also the size of
    // the file.
    ASSERT_EQ(game.size(), 1144u);
    EXPECT_EQ(text(game, 0, 4), "VOPY");
    EXPECT_EQ(text(game, 4, 4), "1.02");
    EXPECT_EQ(le32(game, 8), 1144u);
    EXPECT_EQ(Bytes(game.begin() + 292, game.begin() + 300), Bytes({1, 4, 0, 0, 2, 3, 0, 0}));
    // Each device has a row of 16 words, 64 bytes, and all four start with the same masks. Word 13
    // of device 3 lies at 300 + 192 + 52 = 544, and the rows end at 556, where the records begin.
    const std::uint32_t masks[16] = {8, 16, 4, 2, 128, 0, 0, 0, 0, 0, 0, 0, 512, 1024, 4096, 0};
    for (int device = 0; device < 4; ++device)
        for (int word = 0; word < 16; ++word)
            EXPECT_EQ(le32(game, 300 + 64 * device + 4 * word), masks[word]) << device << word;
    for (int record = 0; record < 21; ++record) {
        // The 21 records of 16 bytes follow the masks without a gap: the last one starts at 556 +
        // 320 = 876.
        const std::size_t at = 556 + 16 * record;
        EXPECT_EQ(le32(game, at), 216000u) << record;
        EXPECT_EQ(le32(game, at + 4), 0u) << record;
        EXPECT_EQ(le32(game, at + 8), 216000u) << record;
        EXPECT_EQ(le32(game, at + 12), 0u) << record;
    }
    // The second file is the profile's document as text with CRLF line ends.
    const Bytes profileText = readHost(saveDir() / "voxa_game2.sav");
    // The last word of the first file holds the byte size of the second, which ties the two files
    // of one save together.
    EXPECT_EQ(le32(game, 1140), profileText.size());
    int lines = 0;
    for (std::size_t i = 0; i < profileText.size(); ++i) {
        if (profileText[i] == '\n') {
            ++lines;
            // The test for i > 0 comes first so that a line feed at the very start fails the check
            // instead of reading before the buffer.
            EXPECT_TRUE(i > 0 && profileText[i - 1] == '\r') << "byte " << i;
        }
    }
    // Without a minimum number of lines, an empty text would pass the loop above.
    EXPECT_GT(lines, 10);
}

TEST_F(SaveFiles, AFreshStartWithoutASaveFolderKeepsTheDefaults) {
    EXPECT_EQ(readSystemSave(), SAVE_STATUS_NOT_FOUND);
    // With no read to finish, this must return false and leave the defaults alone, which the
    // checks below confirm.
    EXPECT_FALSE(finishSystemSaveRead());
    const SystemConfig& live = liveSystemConfig();
    for (std::uint8_t volume :
         {live.masterVolume, live.musicVolume, live.seVolume, live.voiceVolume})
        EXPECT_EQ(volume, 15);
    EXPECT_EQ(live.cpuDifficulty, 2);
    EXPECT_EQ(live.fullscreen, 0);
    EXPECT_EQ(live.verticalSync, 1);
    EXPECT_EQ(readGameSave(), SAVE_STATUS_NOT_FOUND);
    EXPECT_FALSE(fs::exists(saveDir())) << "a read creates no folder";
}

// Every case starts from a valid save on disk, spoils it, and reads it over live blocks that
// hold other values than the files.
TEST_F(SaveFiles, CorruptInputsLeaveTheLiveBlocksAsTheyWere) {
    // One way to damage a save. The spoil function gets the fixture to reach its folder, system
    // selects which of the two saves is read, and status is what that read must report.
    struct Case {
        const char* name;
        std::function<void(SaveFiles&)> spoil;
        bool system;
        std::int32_t status;
    };
    // The returned function runs later, in the loop, so it captures the offset and the pointer by
    // value. The pointer stays valid because the cases pass string literals.
    auto patchSystem = [](std::size_t at, const char* bytes) {
        return [at, bytes](SaveFiles& t) { t.patch(t.saveDir() / "voxa_sys.sav", at, bytes); };
    };
    auto patchGame = [](std::size_t at, const char* bytes) {
        return [at, bytes](SaveFiles& t) { t.patch(t.saveDir() / "voxa_game1.sav", at, bytes); };
    };
    auto resize = [](const char* name, std::size_t size) {
        return [name, size](SaveFiles& t) { fs::resize_file(t.saveDir() / name, size); };
    };
    // The sizes are tried one byte short and one byte long, since the system file must match
    // exactly. The cases at 2248 and beyond leave the settings header valid, so they prove that
    // the second header is checked too. The size words are little-endian: "\x39" turns the
    // bookkeeping's 56 (0x38) into 57.
    const Case cases[] = {
        {"system file of 2303 bytes", resize("voxa_sys.sav", 2303), true, SAVE_STATUS_BROKEN},
        {"system file of 2305 bytes", resize("voxa_sys.sav", 2305), true, SAVE_STATUS_BROKEN},
        {"settings magic", patchSystem(0, "VOCX"), true, SAVE_STATUS_BROKEN},
        {"settings version", patchSystem(4, "1.04"), true, SAVE_STATUS_BROKEN},
        {"settings size", patchSystem(8, "\x01"), true, SAVE_STATUS_BROKEN},
        {"bookkeeping magic", patchSystem(2248, "VOBX"), true, SAVE_STATUS_BROKEN},
        {"bookkeeping version 1.01", patchSystem(2252, "1.01"), true, SAVE_STATUS_BROKEN},
        {"bookkeeping size", patchSystem(2256, "\x39"), true, SAVE_STATUS_BROKEN},
        {"play data magic", patchGame(0, "VOPX"), false, SAVE_STATUS_BROKEN},
        {"play data version", patchGame(4, "1.03"), false, SAVE_STATUS_BROKEN},
        {"play data size", patchGame(8, "\x79"), false, SAVE_STATUS_BROKEN},
        {"first game file short", resize("voxa_game1.sav", 1143), false, SAVE_STATUS_BROKEN},
        {"second game file missing",
         [](SaveFiles& t) { fs::remove(t.saveDir() / "voxa_game2.sav"); }, false,
         SAVE_STATUS_NOT_FOUND},
        {"second game file no document",
         [](SaveFiles& t) { writeHostText(t.saveDir() / "voxa_game2.sav", "{ \"a\": "); }, false,
         SAVE_STATUS_BROKEN},
        {"system file missing", [](SaveFiles& t) { fs::remove(t.saveDir() / "voxa_sys.sav"); },
         true, SAVE_STATUS_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both saves are written anew in each round, so that the damage of one case does not reach
        // the next.
        writeValidSaves();
        c.spoil(*this);
        // The live blocks are marked only after the files are written, so they differ from the
        // files. The snapshot has to follow the marking, or the comparison at the end would fail
        // by itself.
        markLiveBlocks();
        const Snapshot before = snapshotLive();
        if (c.system) {
            EXPECT_EQ(readSystemSave(), c.status);
            EXPECT_EQ(systemSaveReadStatus(), c.status);
            // Finishing after a failed read is part of the case: it must refuse and copy nothing,
            // not even from a block that was itself valid.
            EXPECT_FALSE(finishSystemSaveRead());
        } else {
            EXPECT_EQ(readGameSave(), c.status);
            EXPECT_EQ(gameSaveReadStatus(), c.status);
            EXPECT_FALSE(finishGameSaveRead());
        }
        EXPECT_TRUE(snapshotLive() == before);
    }
}

TEST_F(SaveFiles, WritesThatFailReportTheirStatusAndKeepTheOldFiles) {
    writeValidSaves();
    const Bytes oldSystem = readHost(saveDir() / "voxa_sys.sav");
    // Makes the live settings differ from the file, so that a write that got through would show in
    // the comparison below.
    liveSystemConfig().masterVolume = 3;

    // The hook's return value is taken as the error of the write. ENOSPC has a status of its own,
    // while EROFS below ends in the general SAVE_STATUS_FAILED.
    kq::platform::setNativeWriteHook([](std::size_t, std::size_t&) { return ENOSPC; });
    EXPECT_EQ(writeSystemSave(), SAVE_STATUS_DISK_FULL);
    EXPECT_EQ(systemSaveWriteStatus(), SAVE_STATUS_DISK_FULL);
    EXPECT_EQ(writeGameSave(), SAVE_STATUS_DISK_FULL);
    kq::platform::setNativeWriteHook([](std::size_t, std::size_t&) { return EROFS; });
    EXPECT_EQ(writeSystemSave(), SAVE_STATUS_FAILED) << "a read-only file system";
    // The hook applies to every native write, so it has to be removed before the cases that should
    // fail for other reasons.
    kq::platform::setNativeWriteHook(nullptr);
    EXPECT_EQ(readHost(saveDir() / "voxa_sys.sav"), oldSystem);

    // A file where the folder should be.
    fs::remove_all(saveDir());
    // A regular file already has the folder's name, so the folder cannot be created and the write
    // has nowhere to go.
    writeHostText(saveDir(), "not a folder");
    EXPECT_EQ(writeSystemSave(), SAVE_STATUS_FAILED);
    fs::remove(saveDir());
    // A folder whose permissions refuse the write (root is not refused, so only as a user).
    if (!runningAsRoot()) {
        fs::create_directories(saveDir());
        // Read and execute rights still let the folder be listed and entered, but no file can be
        // created in it.
        fs::permissions(saveDir(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(writeSystemSave(), SAVE_STATUS_FAILED);
        // The rights come back at once, because removing the folder's contents needs write
        // permission too.
        fs::permissions(saveDir(), fs::perms::owner_all);
    }
}

TEST_F(SaveFiles, LoadedSettingsAreClampedAndApplied) {
    // The image is built here and written straight to disk, so values that are out of range reach
    // the reader in a file whose headers are valid.
    SystemSaveImage image = freshSystemImage();
    image.config.masterVolume = image.config.musicVolume = 200;
    image.config.seVolume = image.config.voiceVolume = 200;
    image.config.attractSound = 9;
    image.config.fullscreen = 2;
    image.config.verticalSync = 255;
    image.bookkeeping.playCount = 77;
    writeHostBytes(saveDir() / "voxa_sys.sav", &image, sizeof(image));
    // Drops the calls made so far, so that the list compared below holds only those of this load.
    soundCalls().clear();
    ASSERT_EQ(readSystemSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(finishSystemSaveRead());
    const SystemConfig& live = liveSystemConfig();
    for (std::uint8_t volume :
         {live.masterVolume, live.musicVolume, live.seVolume, live.voiceVolume})
        EXPECT_EQ(volume, 15);
    // Flags are clamped to 1 like the volumes to 15: 9, 2 and 255 all become 1, not just the
    // values next to the limit.
    EXPECT_EQ(live.attractSound, 1);
    EXPECT_EQ(live.fullscreen, 1);
    EXPECT_EQ(live.verticalSync, 1);
    EXPECT_EQ(liveBookkeeping().playCount, 77u);
    // The order counts. A volume of 15 is passed on as 15 / 15 = 1.000, the first two levels are
    // each followed by a restore, and the movie volume comes last.
    EXPECT_EQ(soundCalls(),
              (std::vector<std::string>{"volume 0 1.000", "restore", "volume 1 1.000", "restore",
                                        "volume 2 1.000", "volume 3 1.000", "movie 1.000"}));
}

TEST_F(SaveFiles, AGameSaveCountsStampsAndSizesItsText) {
    // A fixed clock makes the stamp predictable and lets two saves fall into the same second.
    now() = {2025, 3, 4, 5, 6, 7};
    livePlayData().saveCounter = 41;
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    const Bytes first = readHost(saveDir() / "voxa_game1.sav");
    const Bytes second = readHost(saveDir() / "voxa_game2.sav");
    EXPECT_EQ(le32(first, 32), 42u);
    // The year takes two bytes, low byte first: 2025 is 0x07E9, so E9 comes before 07. The other
    // five parts take one byte each, and a zero fills the eighth.
    EXPECT_EQ(Bytes(first.begin() + 24, first.begin() + 32), Bytes({0xE9, 0x07, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(le32(first, 1140), second.size());

    // The same second: only the counter changes.
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    const Bytes again = readHost(saveDir() / "voxa_game1.sav");
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Skips bytes 32 to 35, the counter, which goes from 42 to 43 between the two saves.
        if (i < 32 || i >= 36) {
            EXPECT_EQ(again[i], first[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(le32(again, 32), 43u);
    EXPECT_EQ(readHost(saveDir() / "voxa_game2.sav"), second);

    // Read back: the live play data and the profile are those that were saved.
    const UserData saved = profile.userData();
    livePlayData().saveCounter = 0;
    profile.userData().setGold(5);
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(finishGameSaveRead());
    EXPECT_EQ(livePlayData().saveCounter, 43u);
    UserData expected; // the saved values, then the daily bonus of a load
    expected.setContext(&context);
    // The saved profile goes through the document reader as the load does, so the expected value
    // gets the same bonus. Comparing with the plain copy would fail.
    expected.readDocument(saved.writeDocument(), false);
    EXPECT_TRUE(profile.userData() == expected);
}

TEST_F(SaveFiles, AShorterProfileLeavesNoTailAndTheBackupHoldsThePreviousFile) {
    // The long comment makes the first text clearly longer than the second, so bytes left over
    // from it would show in the second file.
    profile.userData().setComment(std::u16string(200, u'x'));
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    const Bytes longText = readHost(saveDir() / "voxa_game2.sav");
    const Bytes longFirst = readHost(saveDir() / "voxa_game1.sav");
    EXPECT_FALSE(fs::exists(saveDir() / "voxa_game2.sav.bak")) << "nothing was replaced yet";

    profile.userData().setComment(u"");
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    const Bytes shortText = readHost(saveDir() / "voxa_game2.sav");
    EXPECT_LT(shortText.size(), longText.size());
    // The size word must follow the shorter text, or the next load would expect more bytes than
    // the file has.
    EXPECT_EQ(le32(readHost(saveDir() / "voxa_game1.sav"), 1140), shortText.size());
    // The second save is the first to replace anything, so both backups must hold the files of the
    // first save, the long text among them.
    EXPECT_EQ(readHost(saveDir() / "voxa_game2.sav.bak"), longText);
    EXPECT_EQ(readHost(saveDir() / "voxa_game1.sav.bak"), longFirst);
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    EXPECT_TRUE(finishGameSaveRead());
}

TEST_F(SaveFiles, AProfileOfAnotherVersionIsKeptOnceBeforeItIsOverwritten) {
    UserData old;
    old.setGold(999);
    old.setComment(u"from an older game");
    writeValidSaves();
    const std::string oldText = profileTextWithVersion(old, 105);
    writeHostText(saveDir() / "voxa_game2.sav", oldText);

    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    ASSERT_TRUE(finishGameSaveRead());
    // A profile of another version is not an error: the read succeeds, but the profile gets
    // defaults and the bonus instead of the old gold of 999.
    EXPECT_TRUE(profile.userData() == defaultsWithOneBonus());
    EXPECT_FALSE(fs::exists(saveDir() / "voxa_game2.v105.sav")) << "kept when first overwritten";

    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    // The copy carries the old version in its name and holds the exact old text, so nothing of
    // that profile is lost when the new one takes its place.
    EXPECT_EQ(readHostString(saveDir() / "voxa_game2.v105.sav"), oldText);
    // A later save, even after another such read, leaves the first backup alone.
    writeHostText(saveDir() / "voxa_game2.sav", profileTextWithVersion(UserData(), 105));
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    // The save after the read is the one that could make a backup again. This further one
    // overwrites a file that already has the current version.
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    EXPECT_EQ(readHostString(saveDir() / "voxa_game2.v105.sav"), oldText);

    // The current version makes no backup.
    writeHostText(saveDir() / "voxa_game2.sav", profileTextWithVersion(old, 104));
    ASSERT_EQ(readGameSave(), SAVE_STATUS_DONE);
    ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    EXPECT_FALSE(fs::exists(saveDir() / "voxa_game2.v104.sav"));
}

TEST_F(SaveFiles, TheSaveFolderIsSweptOfTemporariesThatKilledSavesLeft) {
    writeValidSaves();
    // The sweep runs on the first use of the folder, which writeValidSaves has already made.
    // Setting the path again makes the next call count as a first use.
    saveFolder().setVirtualFolder(SAVE_FOLDER_PATH); // first use again
    // A process id above the kernel's limit never runs.
    const fs::path stale = saveDir() / ".voxa_sys.sav.4194305.3.tmp";
    // This process is running, so its temporary may belong to a save in progress and must stay.
    const fs::path live = saveDir() / (".voxa_sys.sav." + std::to_string(getpid()) + ".9.tmp");
    writeHostText(stale, "partial");
    writeHostText(live, "in progress");
    writeHostText(saveDir() / "notes.txt", "kept");
    // A read is enough to start the sweep. The note is left alone because its name does not have
    // the form of a temporary.
    EXPECT_EQ(readSystemSave(), SAVE_STATUS_DONE);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(saveDir() / "notes.txt"));
}

TEST_F(SaveFiles, DeletingTheSystemSave) {
    writeValidSaves();
    EXPECT_EQ(deleteSystemSave(), SAVE_STATUS_DONE);
    EXPECT_FALSE(fs::exists(saveDir() / "voxa_sys.sav"));
    // Deleting a missing file reports a general failure, while reading it reports
    // SAVE_STATUS_NOT_FOUND.
    EXPECT_EQ(deleteSystemSave(), SAVE_STATUS_FAILED) << "nothing left to delete";
    EXPECT_EQ(readSystemSave(), SAVE_STATUS_NOT_FOUND);
}

TEST_F(SaveFiles, TheGameStateReadsTheLiveBlocks) {
    SaveBlockAccess& blocks = standardSaveBlocks();
    liveSystemConfig().cpuDifficulty = 4;
    liveSystemConfig().resultFlag = 1;
    EXPECT_EQ(blocks.playOptions().cpuDifficulty, 4);
    EXPECT_EQ(blocks.playOptions().resultFlag, 1);
    // The counters come as a copy, so changes to it reach the live bookkeeping only through the
    // store call below.
    PlaySlotCounters counters = blocks.playSlotCounters();
    counters.playCount = 12;
    counters.currentPlayTime = 99;
    blocks.storePlaySlotCounters(counters);
    EXPECT_EQ(liveBookkeeping().playCount, 12u);
    EXPECT_EQ(liveBookkeeping().currentPlayTime, 99u);
    EXPECT_EQ(liveBookkeeping().operatingTime, 0u) << "the other counters stay";
    livePlayData().setUnlockBit(1919, true);
    EXPECT_TRUE(blocks.unlockBitSet(1919));
    // The neighbouring bit must stay clear, which shows that the number is not off by one.
    EXPECT_FALSE(blocks.unlockBitSet(1920));
    std::uint32_t row[SaveBlockAccess::BUTTON_ROW_WORDS];
    // Device 3 is the last of the four, and word 13 is 1024 by default, so the 77 can only come
    // from this change.
    livePlayData().deviceButtonMasks[3][13] = 77;
    ASSERT_TRUE(blocks.deviceButtonRow(3, row));
    EXPECT_EQ(row[0], 8u);
    EXPECT_EQ(row[13], 77u);
    // Devices are numbered 0 to 3, and an index past the end is refused.
    EXPECT_FALSE(blocks.deviceButtonRow(4, row));
}

TEST(SaveBlocks, TrophyAndBindingBytesStayInTheirFields) {
    SystemConfig config;
    config.setDefaults();
    config.setTrophyBit(0, true);
    // Bit n lies in byte n / 8 at position n % 8, so trophy 18, the last one, is bit 2 of byte 2,
    // which gives 0x04.
    config.setTrophyBit(18, true);
    config.setTrophyBit(19, true);
    // A negative number must be ignored like one past the end. Byte 0 keeps exactly the bit of
    // trophy 0.
    config.setTrophyBit(-1, true);
    EXPECT_EQ(config.trophyBits[0], 0x01);
    EXPECT_EQ(config.trophyBits[1], 0x00);
    EXPECT_EQ(config.trophyBits[2], 0x04);
    EXPECT_EQ(config.reserved2[0], 0) << "bit 19 is not a trophy";
    EXPECT_TRUE(config.trophyBit(18));
    EXPECT_FALSE(config.trophyBit(19));

    config.setBindingSlotHoldsNames(3, true);
    // The slots run from 0 to 3, so this call must change nothing and slot 3 keeps its mark.
    config.setBindingSlotHoldsNames(4, true);
    EXPECT_EQ(config.bindingSlotValid[3], 1);
    // Position p's names start 512 bytes after position p - 1's.
    EXPECT_EQ(offsetof(SystemConfig, keyNames[1][0]) - offsetof(SystemConfig, keyNames[0][0]),
              512u);
    // Each name takes 16 bytes, so this one starts at 192 + 1536 + 352 = 2080. The offsets are
    // part of the file layout, and moving a field would break existing saves.
    EXPECT_EQ(offsetof(SystemConfig, keyNames[3][22]), 192u + 3 * 512 + 22 * 16);
    // The name has 20 characters, but a field keeps 15 and a closing zero, so it ends after "key".
    config.setBindingKeyName(3, 22, "A very long key name");
    EXPECT_EQ(config.bindingKeyName(3, 22), "A very long key");
    EXPECT_EQ(config.keyNames[3][22][15], 0) << "the terminator";
    // Name 22 is the last one of a position. A write to 23 is dropped and reading it gives an
    // empty string, although the 512 bytes of a position have room for 32 names.
    config.setBindingKeyName(3, 23, "X");
    EXPECT_EQ(config.bindingKeyName(3, 23), "");
    // A stored name without its terminator ends at the field's 15th byte.
    std::memset(config.keyNames[0][0], 'k', BINDING_NAME_BYTES);
    EXPECT_EQ(config.bindingKeyName(0, 0), std::string(15, 'k'));
}

} // namespace
} // namespace save_test
