// kqtool round trips: pack a folder, list, unpack and compare; documents JSON → RSON → JSON.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

// Runs kqtool on files in a temporary folder: archives are packed, listed and unpacked again,
// documents are converted back and forth, and bad input must end with the right code and message.
// The fixture makes the folder, clears the shared output streams before each run and deletes the
// folder afterwards. Results are compared as raw bytes, which this function reads. One test needs
// no folder and calls the mapping of entry names to output paths directly.
std::string readFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class KqtoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_test." + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The streams are emptied first, so out and err hold the latest call only and must be checked
    // before the next.
    int run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        return runKqtool(arguments, out, err);
    }

    // Four files that each try something different: text, a binary file that begins with RZ, bytes
    // that hardly compress, and an empty file. expectSameTree counts on exactly these four.
    void makeContent() {
        writeBytes(folder / "src/readme.txt", "plain text\n");
        // The length is given because the text contains zero bytes, at which a plain literal would
        // be cut: 6 bytes up to \x10 and 7 of "payload" make 13, the size the list must show.
        writeBytes(folder / "src/sub/looks_rz.bin", std::string("RZ\0\0\0\x10payload", 13));
        std::string noise;
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int i = 0; i < 5000; ++i)
            noise += static_cast<char>(random());
        writeBytes(folder / "src/sub/deep/noise.bin", noise);
        writeBytes(folder / "src/empty.dat", "");
    }

    void expectSameTree(const fs::path& a, const fs::path& b) {
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(a)) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            const fs::path relative = fs::relative(entry.path(), a);
            EXPECT_EQ(readFileText(entry.path()), readFileText(b / relative)) << relative;
        }
        // Without the count an empty source folder would pass, as the loop would compare nothing.
        // It must change along with makeContent.
        EXPECT_EQ(files, 4u);
    }

    fs::path folder;
    std::ostringstream out, err;
};

TEST_F(KqtoolTest, PackListUnpackRoundTrips) {
    makeContent();
    struct Case {
        std::vector<std::string> flags;
        bool body;
    } cases[] = {
        {{}, false}, {{"--compress"}, false}, {{"--body"}, true}, {{"--body", "--compress"}, true}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string archive = (folder / ("pack" + std::to_string(n) + ".memfs")).string();
        std::vector<std::string> arguments = {"pack", (folder / "src").string(), archive};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        ASSERT_EQ(run(arguments), 0) << err.str();
        // The .membody file must appear next to the archive with --body, and must be absent
        // without it.
        EXPECT_EQ(fs::exists(fs::path(archive).replace_extension(".membody")), c.body);

        ASSERT_EQ(run({"list", archive}), 0) << err.str();
        // The size is that of the content, 13, also in the cases packed with --compress.
        EXPECT_NE(out.str().find("/sub/looks_rz.bin\t13\n"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("/empty.dat\t0\n"), std::string::npos) << out.str();

        // n goes up only here, after the archive name has used it, so pack0 is unpacked to out0
        // and no case finds files of another.
        const fs::path unpacked = folder / ("out" + std::to_string(n++));
        ASSERT_EQ(run({"unpack", archive, unpacked.string()}), 0) << err.str();
        expectSameTree(folder / "src", unpacked);
    }
}

TEST_F(KqtoolTest, DocumentConversionRoundTrips) {
    // The comment and the trailing commas are not standard JSON, but the reader is expected to
    // accept them.
    writeBytes(folder / "in.json",
               "// comment\n{\"name\": \"テスト\", \"list\": [1, 2.5, true,],}\n");
    ASSERT_EQ(run({"doc", (folder / "in.json").string(), (folder / "mid.rson").string()}), 0)
        << err.str();
    EXPECT_EQ(readFileText(folder / "mid.rson").substr(0, 4), "RSON");
    ASSERT_EQ(run({"doc", (folder / "mid.rson").string(), (folder / "a.json").string()}), 0);
    ASSERT_EQ(run({"doc", (folder / "a.json").string(), (folder / "b.rson").string()}), 0);
    ASSERT_EQ(run({"doc", (folder / "b.rson").string(), (folder / "b.json").string()}), 0);
    // The two generated files are compared, not the input, whose comment and spacing need not
    // survive the first conversion. From then on another trip through RSON must change nothing.
    EXPECT_EQ(readFileText(folder / "a.json"), readFileText(folder / "b.json"));
    EXPECT_NE(readFileText(folder / "a.json").find("テスト"), std::string::npos);
}

TEST(KqtoolUnpackPaths, EntryNamesMapInsideTheOutputFolderOrNowhere) {
    struct Case {
        std::u16string key;
        const char* relative; // empty: refused
    };
    // "/a/./b/../c" drops the dot, enters b and leaves it again, which gives a/c.
    // "/a/../../etc/passwd" goes up once more than it went down and is refused, as are names that
    // leave nothing over. The lengths 5 and 4 keep the zero characters inside the keys.
    const Case cases[] = {
        {u"/spec_pc/a.vert", "spec_pc/a.vert"},
        {u"no/root", "no/root"},
        {u"/a/./b/../c", "a/c"},
        {u"/a/../../etc/passwd", ""},
        {u"/..", ""},
        {u"/", ""},
        {u"", ""},
        {std::u16string(u"/..\0x", 5), ""}, // cut at the zero, it would climb
        {std::u16string(u"/a\0b", 4), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unpackRelativePath(c.key), fs::path(c.relative)) << fs::path(c.key).string();
}

TEST_F(KqtoolTest, BadInputIsReportedWithANonZeroExit) {
    // The comma between the numbers is missing. The error must give a line, which the message
    // marks with 行目, and no output file may be left behind.
    writeBytes(folder / "bad.json", "[1 2]");
    EXPECT_NE(run({"doc", (folder / "bad.json").string(), (folder / "x.rson").string()}), 0);
    EXPECT_NE(err.str().find("行目"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(folder / "x.rson"));
    EXPECT_NE(run({"list", (folder / "bad.json").string()}), 0);
    EXPECT_NE(run({"pack", (folder / "missing").string(), (folder / "y.memfs").string()}), 0);
    // An unknown verb gives 2 with the usage, apart from the failures of a known verb on its
    // input.
    EXPECT_EQ(run({"frobnicate"}), 2);
    EXPECT_NE(err.str().find("usage:"), std::string::npos);
}

// Every path a verb reads, given as a folder, a missing file, a FIFO or an unreadable file (not
// as root, who reads what modes forbid), and every folder it reads or writes given as a file or
// a FIFO, ends with exit 1 and the line naming the path and the fault; nothing waits on the
// FIFO, nothing throws and nothing is written.
TEST_F(KqtoolTest, EveryPathAVerbReadsIsCheckedFirst) {
    fs::create_directories(folder / "a_folder");
    writeBytes(folder / "plain.txt", "plain\n");
    writeBytes(folder / "locked", "x");
    fs::create_directories(folder / "locked_folder");
    // Opening a FIFO for reading waits until someone writes to it, so a verb that opened its input
    // before checking its kind would hang this test.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::permissions(folder / "locked", fs::perms::none);
    fs::permissions(folder / "locked_folder", fs::perms::none);
    const bool root = ::geteuid() == 0;
    // Hides the fixture's stream of the same name within this test. Nothing may ever be created at
    // this path or at the names built from it.
    const std::string out = (folder / "out").string();
    const std::string plain = (folder / "plain.txt").string();
    // Each verb with IN standing for the path under test.
    const std::vector<std::vector<std::string>> fileVerbs = {
        {"list", "IN"},
        {"unpack", "IN", out},
        {"doc", "IN", out + ".json"},
        {"image", "IN", out + ".png"},
        {"sound", "IN", out + ".wav"},
        {"movie", "IN", out},
        {"save", "IN", out + ".json"},
        {"model", "IN"},
        {"font", "IN", out + ".fnt", out + ".png", "--chars", "A"},
        {"font", (folder / "none.ttf").string(), out + ".fnt", out + ".png", "--chars-file", "IN"},
    };
    struct Fault {
        std::string path;
        std::string fault;
        bool asRoot;
    };
    // The last entry depends on mode bits, which do not stop root, so it is left out when the test
    // runs as root.
    const Fault fileFaults[] = {
        {(folder / "a_folder").string(), ": is a folder, not a file", true},
        {(folder / "missing").string(), ": no such file", true},
        {(folder / "fifo").string(), ": is a FIFO, not a file", true},
        {(folder / "locked").string(), ": cannot be read: Permission denied", false},
    };
    const auto check = [&](std::vector<std::string> arguments, const std::string& path,
                           const std::string& expected) {
        // Only an argument that is exactly IN is replaced. The list is a copy, so the verb table
        // keeps its marks for the next fault.
        std::replace(arguments.begin(), arguments.end(), std::string("IN"), path);
        SCOPED_TRACE(arguments[0] + " " + arguments[1] + " " + arguments.back());
        EXPECT_EQ(run(arguments), 1);
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
        // The five entries are a_folder, plain.txt, locked, locked_folder and fifo. Another entry
        // made in this folder must be added to the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5)
            << "something was written";
    };
    // Ten command lines with four faults each give 40 runs, or 30 as root. In the last one the
    // font itself does not exist either, so the expected message requires the character file to be
    // checked before the font.
    for (const std::vector<std::string>& verb : fileVerbs)
        for (const Fault& f : fileFaults)
            if (f.asRoot || !root)
                check(verb, f.path, f.path + f.fault);
    const Fault folderFaults[] = {
        {plain, ": is a file, not a folder", true},
        {(folder / "missing").string(), ": no such folder", true},
        {(folder / "fifo").string(), ": is a FIFO, not a folder", true},
        {(folder / "locked_folder").string(), ": cannot be listed: Permission denied", false},
    };
    for (const Fault& f : folderFaults)
        if (f.asRoot || !root)
            check({"pack", "IN", out + ".memfs"}, f.path, f.path + f.fault);
    // The output folders of unpack and movie: a file or a FIFO in their place.
    for (const char* verb : {"unpack", "movie"}) {
        // plain.txt can be read but is neither an archive nor a movie, so the expected message
        // also requires the output folder to be checked before the content of the input.
        check({verb, plain, "IN"}, plain, plain + ": is a file, not a folder");
        check({verb, plain, "IN"}, (folder / "fifo").string(),
              (folder / "fifo").string() + ": is a FIFO, not a folder");
    }
    // TearDown must be able to list this folder to delete it. The locked file needs no such step,
    // since removing a file depends on the rights of the folder it is in.
    fs::permissions(folder / "locked_folder", fs::perms::owner_all);
}

} // namespace
