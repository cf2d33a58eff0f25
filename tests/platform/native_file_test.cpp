// Native files: whole-buffer transfers, seeks, errors by number, the write seam, the
// temporaries beside a file, folder creation and the sweep of dead writers' temporaries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "platform/native_file.h"

namespace {

namespace fs = std::filesystem;
using namespace kq::platform;

// Exercises the file layer against real files, folders, FIFOs and devices, and uses the standard
// library as an independent witness of what reached the disk. Each fixture test works in a folder
// of its own, which is removed afterwards. Failures are read in two ways: by the last error number
// straight after the failing call, or as a line of text that starts with the path. A process-wide
// write hook stands in for short writes and a full disk, and teardown clears it.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class NativeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps runs side by side apart; should the name exist already,
        // create_directory returns false and the test stops.
        folder = fs::temp_directory_path() /
                 ("native_file_test." + std::to_string(std::random_device()()));
        ASSERT_TRUE(fs::create_directory(folder));
    }
    void TearDown() override {
        // The hook outlives the test that set it, so it is cleared here, where a failed assertion
        // cannot skip it.
        setNativeWriteHook(nullptr);
        fs::remove_all(folder);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    fs::path folder;
};

TEST(NativeFileErrors, NumbersSortIntoKinds) {
    struct Case {
        int error;
        NativeErrorKind kind;
    } cases[] = {
        {ENOENT, NativeErrorKind::notFound},      {ENOTDIR, NativeErrorKind::notFound},
        {EEXIST, NativeErrorKind::alreadyExists}, {ENOSPC, NativeErrorKind::diskFull},
        {EDQUOT, NativeErrorKind::diskFull},      {EACCES, NativeErrorKind::other},
        {EISDIR, NativeErrorKind::other},         {0, NativeErrorKind::other},
    };
    // Numbers without a kind of their own, zero among them, fall to other.
    for (const Case& c : cases)
        EXPECT_EQ(nativeErrorKind(c.error), c.kind) << "errno " << c.error;
}

TEST_F(NativeFileTest, WriteSeekReadAndSizeRoundTrip) {
    NativeFile file;
    ASSERT_TRUE(file.open(at("a.bin"), NATIVE_READ | NATIVE_WRITE | NATIVE_CREATE));
    ASSERT_TRUE(file.write("0123456789", 10));
    EXPECT_EQ(file.size(), 10);
    // Four back from the end of ten bytes is position 6.
    EXPECT_EQ(file.seek(-4, NATIVE_SEEK_END), 6);
    char buffer[8] = {};
    // Eight bytes are asked for and four remain, so a short count means the end of the file and
    // not an error.
    EXPECT_EQ(file.read(buffer, 8), 4) << "stops at the end";
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.seek(2, NATIVE_SEEK_BEGIN), 2);
    // Three on from position 2 gives 5.
    EXPECT_EQ(file.seek(3, NATIVE_SEEK_CURRENT), 5);
    // 3 is none of the three origins, so the seek fails with a number of its own.
    EXPECT_EQ(file.seek(0, 3), -1);
    EXPECT_EQ(lastNativeError(), EINVAL);
    EXPECT_EQ(file.seek(-1, NATIVE_SEEK_BEGIN), -1);
    EXPECT_TRUE(file.sync());
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(file.close()) << "closing a closed file";

    // The object is used again after its close, and the ten bytes written before must be gone.
    ASSERT_TRUE(file.open(at("a.bin"), NATIVE_WRITE | NATIVE_CREATE));
    EXPECT_EQ(file.size(), 0) << "create truncates";
}

// A read-only open takes regular files only: a FIFO without a writer would block it, a
// device is no data file.
TEST_F(NativeFileTest, OpenFailuresKeepTheirErrorNumber) {
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "plain") << "x";
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    // Create without write access is refused even though the file exists. The path with a zero
    // byte inside must not be cut short there, which would open plain instead.
    struct Case {
        std::string path;
        unsigned access;
        int error;
    } cases[] = {
        {at("missing"), NATIVE_READ, ENOENT},
        {at("nowhere/a"), NATIVE_WRITE | NATIVE_CREATE, ENOENT},
        {at("plain/a"), NATIVE_READ, ENOTDIR},
        {at("sub"), NATIVE_READ, EISDIR},
        {at("plain"), NATIVE_CREATE, EINVAL},
        {at("plain"), NATIVE_WRITE | NATIVE_CREATE | NATIVE_EXCLUSIVE, EEXIST},
        {at("plain") + std::string(1, '\0') + "x", NATIVE_READ, ENOENT},
        {at("pipe"), NATIVE_READ, EINVAL},
        {"/dev/null", NATIVE_READ, EINVAL},
    };
    for (const Case& c : cases) {
        NativeFile file;
        EXPECT_FALSE(file.open(c.path, c.access)) << c.path;
        // The number is read straight after the failed open, before another call can replace it.
        EXPECT_EQ(lastNativeError(), c.error) << c.path;
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(slurp(folder / "plain"), "x") << "an exclusive create leaves the file alone";
}

TEST_F(NativeFileTest, WritesContinueAfterShortWritesAndHonourInjectedErrors) {
    // Being static, the count can be reached from a lambda without captures; it also keeps its
    // value between repeated runs, so it is set to zero here.
    static std::size_t calls = 0;
    calls = 0;
    setNativeWriteHook([](std::size_t, std::size_t& chunk) {
        ++calls;
        // The hook lowers the size of the next piece to three bytes; returning 0 lets the write go
        // on.
        chunk = 3;
        return 0;
    });
    NativeFile file;
    ASSERT_TRUE(file.open(at("short.bin"), NATIVE_WRITE | NATIVE_CREATE));
    const std::string text = "the quick brown fox";
    ASSERT_TRUE(file.write(text.data(), text.size()));
    // Rounded up: 19 bytes in pieces of three take (19 + 2) / 3 = 7 calls, the last for a single
    // byte.
    EXPECT_EQ(calls, (text.size() + 2) / 3);
    file.close();
    EXPECT_EQ(slurp(folder / "short.bin"), text);

    // Pieces go out at 0 and 4 bytes done; the call at 8 answers ENOSPC, so two pieces of four
    // reach the file.
    setNativeWriteHook([](std::size_t done, std::size_t& chunk) {
        chunk = 4;
        return done >= 8 ? ENOSPC : 0;
    });
    ASSERT_TRUE(file.open(at("full.bin"), NATIVE_WRITE | NATIVE_CREATE));
    EXPECT_FALSE(file.write(text.data(), text.size()));
    EXPECT_EQ(lastNativeError(), ENOSPC);
    EXPECT_EQ(file.size(), 8) << "the part before the failure was written";
}

TEST_F(NativeFileTest, FullDeviceReportsNoSpace) {
    NativeFile file;
    // Opened without create, so a system that lacks the device skips the test and no ordinary file
    // is made in its place.
    if (!file.open("/dev/full", NATIVE_WRITE))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(file.write("abc", 3));
    EXPECT_EQ(lastNativeError(), ENOSPC);
    EXPECT_EQ(nativePathKind("/dev/full"), NativePathKind::other);
}

TEST_F(NativeFileTest, TemporariesAreUniqueHiddenSiblingsThatReplaceTheirTarget) {
    const std::string target = at("save.dat");
    std::ofstream(target) << "old";
    // A fixed mode, independent of the umask, for the temporary to be compared with.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const std::string name = temporaryPathBeside(target);
        EXPECT_EQ(fs::path(name).parent_path(), folder);
        // rfind from position 0 matches only at the start, so the name must begin with a dot, the
        // target's name and another dot.
        EXPECT_EQ(fs::path(name).filename().string().rfind(".save.dat.", 0), 0u) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);

    NativeFile file;
    std::string temporary;
    ASSERT_TRUE(file.createTemporaryBeside(target, false, temporary));
    EXPECT_EQ(fs::path(temporary).parent_path(), folder);
    EXPECT_EQ(fs::status(temporary).permissions(), fs::status(target).permissions());
    ASSERT_TRUE(file.write("new", 3));
    ASSERT_TRUE(file.close());
    // Until the rename a reader of the target still sees the old contents whole.
    EXPECT_EQ(slurp(target), "old");
    ASSERT_TRUE(renameNativeFile(temporary, target));
    // Syncing the folder makes the rename itself last, which syncing the file's data does not do.
    EXPECT_TRUE(syncFolderOf(target));
    EXPECT_EQ(slurp(target), "new");
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(nativePathKind(target), NativePathKind::regular);
    EXPECT_EQ(nativePathKind(folder.string()), NativePathKind::folder);
    // canonical also resolves links in the temporary folder's own path, so the comparison holds
    // where that folder is a link.
    EXPECT_EQ(resolvedNativePath(at("./save.dat")), fs::canonical(target).string());
    ASSERT_TRUE(removeNativeFile(target));
    EXPECT_EQ(nativePathKind(target), NativePathKind::missing);
    // The second removal has nothing left to remove and must say so.
    EXPECT_FALSE(removeNativeFile(target));
    EXPECT_EQ(lastNativeError(), ENOENT);
}

TEST_F(NativeFileTest, FoldersAreCreatedWithTheirParents) {
    EXPECT_TRUE(createNativeFolders(at("a/b/c")));
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
    EXPECT_TRUE(createNativeFolders(at("a/b/c"))) << "an existing folder is fine";
    std::ofstream(folder / "file") << "x";
    // A file in the folder's place is a failure, unlike a folder that is already there.
    EXPECT_FALSE(createNativeFolders(at("file")));
    EXPECT_EQ(lastNativeError(), ENOTDIR);
    EXPECT_FALSE(createNativeFolders(at("file/below")));
}

// What a program is given to read is checked without blocking, and the line names the path and
// what is wrong with it; the whole-file read answers the same line.
TEST_F(NativeFileTest, InputChecksNameThePathAndTheFault) {
    std::ofstream(folder / "plain") << "four";
    fs::create_directories(folder / "sub");
    // No one ever opens the other end, so a check that opened the FIFO in blocking mode would hang
    // the test.
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    fs::create_symlink(folder / "plain", folder / "link");
    const bool root = ::geteuid() == 0; // root reads what its modes forbid
    std::ofstream(folder / "locked") << "x";
    fs::create_directories(folder / "closed");
    fs::permissions(folder / "locked", fs::perms::none);
    fs::permissions(folder / "closed", fs::perms::none);
    constexpr NativePathKind AS_FILE = NativePathKind::regular;
    constexpr NativePathKind AS_FOLDER = NativePathKind::folder;
    struct Case {
        std::string path;
        NativePathKind wanted;
        std::string problem; // after the path
        // Cases that depend on file modes set this to false and are skipped for root.
        bool asRoot = true;  // the case holds for root too
    } cases[] = {
        {at("plain"), AS_FILE, ""},
        {at("link"), AS_FILE, ""},
        {at("sub"), AS_FOLDER, ""},
        {at("sub"), AS_FILE, ": is a folder, not a file"},
        {at("pipe"), AS_FILE, ": is a FIFO, not a file"},
        {"/dev/null", AS_FILE, ": is a character device, not a file"},
        {at("missing"), AS_FILE, ": no such file"},
        {at("plain/below"), AS_FILE, ": no such file"},
        {at("plain"), AS_FOLDER, ": is a file, not a folder"},
        {at("pipe"), AS_FOLDER, ": is a FIFO, not a folder"},
        {at("missing"), AS_FOLDER, ": no such folder"},
        {at("locked"), AS_FILE, ": cannot be read: Permission denied", false},
        {at("closed"), AS_FOLDER, ": cannot be listed: Permission denied", false},
    };
    for (const Case& c : cases) {
        if (root && !c.asRoot)
            continue;
        SCOPED_TRACE(c.path);
        const std::string expected = c.problem.empty() ? "" : c.path + c.problem;
        EXPECT_EQ(nativeInputProblem(c.path, c.wanted), expected);
        // Folders have only the check; the whole-file read is for files.
        if (c.wanted != AS_FILE)
            continue;
        // Starting from old contents shows that a failed read empties the buffer instead of
        // leaving it as it was.
        std::string bytes = "old";
        std::string problem;
        EXPECT_EQ(readNativeInputFile(c.path, bytes, problem), expected.empty());
        EXPECT_EQ(problem, expected);
        // The link case gives the same four bytes, so the read follows links.
        EXPECT_EQ(bytes, expected.empty() ? "four" : "");
    }
    EXPECT_EQ(nativeInputProblem("", AS_FILE), "an empty path names no file");
    std::string bytes;
    std::string problem;
    // The limit is inclusive: four bytes are too many for 3 and fit in 4.
    EXPECT_FALSE(readNativeInputFile(at("plain"), bytes, problem, 3));
    EXPECT_EQ(problem, at("plain") + ": is larger than 3 bytes");
    EXPECT_TRUE(readNativeInputFile(at("plain"), bytes, problem, 4)) << problem;
    // The folder must be listable again for the teardown to remove it; the locked file needs no
    // such step, since deleting it depends on its parent folder.
    fs::permissions(folder / "closed", fs::perms::owner_all);
}

// Only temporaries of processes that no longer run go; a process id above the kernel's limit
// never runs.
TEST_F(NativeFileTest, AFolderSweepRemovesOnlyDeadWritersTemporaries) {
    const std::string self = std::to_string(::getpid());
    // Each name but the first and the last breaks one part of the pattern: leading dot, target
    // name, process number, serial, ending. A name that does not fit in full is left alone.
    const std::set<std::string> kept = {
        ".save.dat." + self + ".1.tmp", // this process
        "save.dat.4194305.1.tmp",       // not hidden
        ".save.dat.4194305.tmp",        // no serial
        ".save.dat.41x.1.tmp",          // no process number
        "..4194305.1.tmp",              // no name
        "save.dat",
    };
    // The target's name may contain dots itself, so the process number and serial are found from
    // the end: .a.b.c.4194305.22.tmp belongs to a.b.c.
    const std::set<std::string> removed = {".save.dat.4194305.1.tmp", ".a.b.c.4194305.22.tmp"};
    for (const std::string& name : kept)
        std::ofstream(folder / name) << "k";
    for (const std::string& name : removed)
        std::ofstream(folder / name) << "r";
    removeStaleTemporariesIn(folder.string());
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.insert(entry.path().filename().string());
    // Comparing the whole set catches a file wrongly removed as well as a stale one left behind.
    EXPECT_EQ(left, kept);
}

} // namespace
