// Test fixture for the save files: heaps, a file system over a fresh working folder, a first
// profile on a fixed clock with a default document, a recording sound sink, the file backend,
// and helpers that read, write and spoil the host files under the save folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/utf.h"
#include "engine/core/value_document.h"
#include "game/app/remote_save.h"
#include "game/app/save_data.h"
#include "game/profile/play_bonus.h"
#include "game/profile/player_profile.h"
#include "platform/native_file.h"
#include "tests/support/small_heaps.h"

namespace save_test {

using Bytes = std::vector<std::uint8_t>;

// The single clock of the tests. It returns a reference to a function-local static, so a test can
// assign a new time and code holding saveClock sees it on its next call.
inline DateTime& now() {
    static DateTime time{2024, 5, 15, 10, 30, 0};
    return time;
}

// A plain function, so its address fits both the profile context and the save environment. The two
// therefore read the same time.
inline DateTime saveClock() {
    return now();
}

// What the settings asked of the sound, as "volume 1 0.333", "restore", "movie 0.333".
inline std::vector<std::string>& soundCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// Fixes the level at three decimals so that float volumes can be compared as text: 1/3 becomes
// "0.333".
inline std::string formatLevel(float value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    return text;
}

// The environment's firstProfile hook captures nothing, so it reaches the fixture's profile
// through this static pointer. It is null outside a running test.
inline PlayerProfile*& currentProfile() {
    static PlayerProfile* profile = nullptr;
    return profile;
}

// A file that cannot be opened reads as empty Bytes, the same as a file of length zero.
inline Bytes readHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string readHostString(const std::filesystem::path& path) {
    const Bytes bytes = readHost(path);
    return std::string(bytes.begin(), bytes.end());
}

// Creates the parent folders first, because an ofstream does not make them, and replaces the old
// content entirely.
inline void writeHostBytes(const std::filesystem::path& path, const void* bytes, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

inline void writeHostText(const std::filesystem::path& path, const std::string& text) {
    writeHostBytes(path, text.data(), text.size());
}

// The range is not checked: at + size must stay within bytes.
inline std::string text(const Bytes& bytes, std::size_t at, std::size_t size) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// Builds the value byte by byte, lowest first, whatever the host's byte order: 01 02 00 00 gives 1
// + 2 * 256 = 513. The casts come before the shifts so that the top byte is not shifted into a
// signed int's sign bit. at + 3 must be a valid index.
inline std::uint32_t le32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

inline SystemSaveImage freshSystemImage() {
    SystemSaveImage image{};
    image.config.setDefaults();
    image.bookkeeping.setDefaults();
    return image;
}

// Root passes ordinary file permission checks, so a test that needs an open or write to be refused
// can ask this first.
inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

// The profile's document as text, its versionInfo replaced by version.
inline std::string profileTextWithVersion(const UserData& user, int version) {
    const RRef<RMemBlock> block = encodeValueDocument(user.writeDocument(), true);
    std::string text(reinterpret_cast<const char*>(block->data()), block->size());
    const std::size_t key = text.find("\"versionInfo\"");
    // Starts at the key, so the same digits earlier in the document are not taken for the version.
    const std::size_t value = text.find(std::to_string(PROFILE_DOCUMENT_VERSION), key);
    // Removes exactly three characters, so PROFILE_DOCUMENT_VERSION has to have three digits; the
    // new version may have any length. If a search above found nothing, value is npos and replace
    // throws std::out_of_range.
    text.replace(value, 3, std::to_string(version));
    return text;
}

// SetUp builds from the bottom up: heaps, file system, default document, profile, then the
// environment and live blocks. TearDown unhooks the environment and profile before it drops the
// file system and the heaps beneath them.
class SaveTest : public ::testing::Test {
public:
    // Taken before and after an operation, two snapshots show whether it touched any live state.
    // The two images compare byte for byte, the profile by its own operator==.
    struct Snapshot {
        Bytes system;
        Bytes play;
        UserData user;
        bool operator==(const Snapshot&) const = default;
    };

    void SetUp() override {
        // 16 MiB and 4 MiB. The heaps come first because the documents made below keep their
        // records in them.
        heaps.emplace(16 << 20, 4 << 20);
        std::random_device random;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("save_test." + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder);
        files.emplace();
        publishFileSystem(&*files);
        // A failure here leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(files->start(utf8ToUtf16(folder.string())));

        now() = {2024, 5, 15, 10, 30, 0};
        // Easily recognised values, so a test can tell a profile loaded from the defaults from a
        // blank one. The document must be in the context before loadDefaults below.
        UserData defaults;
        defaults.setName(u"DEFAULT");
        defaults.setComment(u"fresh");
        defaults.setGold(123);
        context.defaultDocument = defaults.writeDocument();
        context.clock = &saveClock;
        profile.userData().setContext(&context);
        profile.userData().loadDefaults();
        currentProfile() = &profile;

        SaveEnvironment env;
        env.clock = &saveClock;
        env.firstProfile = [] { return currentProfile(); };
        env.sound.setVolume = [](int index, float value) {
            soundCalls().push_back("volume " + std::to_string(index) + " " + formatLevel(value));
        };
        env.sound.setMovieVolume = [](float value) {
            soundCalls().push_back("movie " + formatLevel(value));
        };
        env.sound.restoreBgmVolume = [] { soundCalls().push_back("restore"); };
        setSaveEnvironment(env);
        savedata_steam::setRemoteBackend(false);
        savedata_steam::stand_in::clear();
        saveFolder().setVirtualFolder(SAVE_FOLDER_PATH);
        resetSaveOperations();
        setSystemConfigDefaults();
        liveBookkeeping().setDefaults();
        setPlayDataDefaults();
        // Cleared last, so that sound calls made while the state above was being reset do not
        // appear in a test's list.
        soundCalls().clear();
    }

    void TearDown() override {
        // Comes first, so that the rest of the teardown does not go through a test's write hook.
        kq::platform::setNativeWriteHook(nullptr);
        savedata_steam::stand_in::holdBusy(false);
        savedata_steam::stopThread();
        savedata_steam::stand_in::clear();
        savedata_steam::setRemoteBackend(false);
        resetSaveOperations();
        setSaveEnvironment(standardSaveEnvironment());
        currentProfile() = nullptr;
        context.defaultDocument = RVariant(); // its records live in the heaps
        files.reset();
        publishFileSystem(nullptr);
        heaps.reset();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path saveDir() const { return folder / "savedata" / "win_voxa"; }

    // Overwrites strlen(bytes) bytes in place, so the file keeps its size. The patch must end
    // inside the file, and it cannot contain a zero byte, since strlen would stop there.
    void patch(const std::filesystem::path& path, std::size_t at, const char* bytes) {
        Bytes content = readHost(path);
        std::memcpy(content.data() + at, bytes, std::strlen(bytes));
        writeHostBytes(path, content.data(), content.size());
    }

    // Valid saves on disk written by the game's own writers.
    void writeValidSaves() {
        setSystemConfigDefaults();
        liveBookkeeping().setDefaults();
        setPlayDataDefaults();
        // ASSERT returns from this helper only; the calling test goes on unless it checks for the
        // failure itself.
        ASSERT_EQ(writeSystemSave(), SAVE_STATUS_DONE);
        ASSERT_EQ(writeGameSave(), SAVE_STATUS_DONE);
    }

    // Live values that no saved file holds.
    void markLiveBlocks() {
        liveSystemConfig().masterVolume = 7;
        liveSystemConfig().cpuDifficulty = 3;
        liveBookkeeping().playCount = 55;
        livePlayData().saveCounter = 1234;
        livePlayData().mainMenuRow = 5;
        profile.userData().setGold(4321);
    }

    Snapshot snapshotLive() const {
        const auto* system = reinterpret_cast<const std::uint8_t*>(&liveSystemImage());
        const auto* play = reinterpret_cast<const std::uint8_t*>(&livePlayData());
        return {Bytes(system, system + sizeof(SystemSaveImage)),
                Bytes(play, play + sizeof(PlayData)), profile.userData()};
    }

    // What a profile of another version reads as: the defaults, then one daily bonus.
    UserData defaultsWithOneBonus() {
        UserData expected;
        expected.setContext(&context);
        expected.loadDefaults();
        applyDailyPlayBonus(expected);
        return expected;
    }

    std::optional<SmallHeaps> heaps;
    std::filesystem::path folder;
    std::optional<RFileSystem> files;
    // profile is given this object's address in SetUp, so context is declared before it and
    // destroyed after it.
    ProfileContext context;
    PlayerProfile profile;
};

} // namespace save_test
