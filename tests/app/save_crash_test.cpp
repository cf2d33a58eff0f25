// A game save killed at every write it makes (the two backups and the two files, at their
// start and in their middle) leaves each save file either the old or the new one, whole and
// readable, and the second file new only after the first.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/utf.h"
#include "engine/core/value_document.h"
#include "game/app/save_data.h"
#include "game/profile/player_profile.h"
#include "platform/native_file.h"
#include "tests/support/small_heaps.h"

namespace save_crash_test {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t OLD_GOLD = 100;
constexpr std::int32_t NEW_GOLD = 200;
// The writes of a game save over an earlier one: game1's backup, game1, game2's backup, game2.
constexpr int GAME_SAVE_WRITES = 4;

std::atomic<int> writesStarted{0};
std::atomic<int> killAtWrite{0};
std::atomic<bool> killMidWrite{false};

// Kills the process at the chosen write: before its first byte, or after its first piece.
int killAtTheChosenWrite(std::size_t written, std::size_t& chunk) {
    chunk = 64;
    if (written == 0)
        ++writesStarted;
    if (writesStarted == killAtWrite && (killMidWrite ? written > 0 : written == 0))
        std::raise(SIGKILL);
    return 0;
}

PlayerProfile* childProfile = nullptr;

void saveTwiceAndDie(const std::u16string& working, int write, bool mid) {
    SmallHeaps heaps(8 << 20, 2 << 20);
    RFileSystem system;
    publishFileSystem(&system);
    if (!system.start(working))
        std::_Exit(1);
    static PlayerProfile profile;
    childProfile = &profile;
    SaveEnvironment env;
    env.firstProfile = [] { return childProfile; };
    setSaveEnvironment(env);
    setPlayDataDefaults();
    profile.userData().setGold(OLD_GOLD);
    if (writeGameSave() != SAVE_STATUS_DONE)
        std::_Exit(1);
    profile.userData().setGold(NEW_GOLD);
    profile.userData().setComment(std::u16string(120, u'n'));
    killAtWrite = write;
    killMidWrite = mid;
    kq::platform::setNativeWriteHook(&killAtTheChosenWrite);
    writeGameSave();
    std::_Exit(2); // the hook did not fire
}

// The gold of the profile in a second file; -1 when it is no whole document.
std::int32_t goldIn(const SaveFolder& folder, std::u16string_view name) {
    RRef<RMemBlock> text;
    if (folder.readFile(name, PROFILE_TEXT_FILE_LIMIT, text) != SAVE_STATUS_DONE)
        return -1;
    const RVariant document = parseValueDocument(text);
    if (document.isNull())
        return -1;
    UserData user;
    user.readDocument(document, true);
    return user.gold();
}

TEST(SaveCrashDeathTest, AGameSaveKilledAtAnyWriteLeavesWholeFiles) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int write = 1; write <= GAME_SAVE_WRITES; ++write) {
        for (const bool mid : {false, true}) {
            SCOPED_TRACE("write " + std::to_string(write) + (mid ? " mid-file" : " at its start"));
            std::random_device random;
            const fs::path folder =
                fs::temp_directory_path() / ("save_crash." + std::to_string(random()));
            fs::create_directories(folder);
            const std::u16string working = utf8ToUtf16(folder.string());
            EXPECT_EXIT(saveTwiceAndDie(working, write, mid), ::testing::KilledBySignal(SIGKILL),
                        "");

            SmallHeaps heaps(8 << 20, 2 << 20);
            RFileSystem system;
            publishFileSystem(&system);
            ASSERT_TRUE(system.start(working));
            const SaveFolder saves;
            PlayData first{};
            ASSERT_EQ(saves.readExactFile(GAME_SAVE_FILE_1, &first, PlayData::BLOCK_SIZE),
                      SAVE_STATUS_DONE);
            ASSERT_TRUE(first.hasValidHeader());
            EXPECT_TRUE(first.saveCounter == 1 || first.saveCounter == 2) << first.saveCounter;
            const std::int32_t gold = goldIn(saves, GAME_SAVE_FILE_2);
            EXPECT_TRUE(gold == OLD_GOLD || gold == NEW_GOLD) << gold;
            if (gold == NEW_GOLD) {
                EXPECT_EQ(first.saveCounter, 2u) << "the second file follows the first";
            }
            if (saves.fileExists(u"voxa_game2.sav.bak")) {
                EXPECT_EQ(goldIn(saves, u"voxa_game2.sav.bak"), OLD_GOLD);
            }
            RVariant document;
            RRef<RMemBlock> text;
            EXPECT_EQ(readGameSaveFiles(saves, first, document, text), SAVE_STATUS_DONE);
            // The killed save's temporary went when the folder was first used again.
            for (const auto& entry : fs::directory_iterator(folder / "savedata" / "win_voxa"))
                EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
            document = RVariant();
            text = nullptr;
            system.stop();
            publishFileSystem(nullptr);
            fs::remove_all(folder);
        }
    }
}

} // namespace
} // namespace save_crash_test
