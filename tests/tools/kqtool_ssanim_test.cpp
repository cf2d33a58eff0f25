// kqtool ssanim: part-animation files written by the project's writer, checked with the layer's
// reader and listed, with and without their frames; a damaged file exits with 1 and the failed
// check, a missing one with 1 and its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/small_heaps.h"
#include "tools/kqtool/kqtool.h"
#include "tools/writers/ss_data_writer.h"

namespace kqtool_ssanim_tests {

namespace fs = std::filesystem;

// Builds an animation file and a damaged copy in a fresh temporary folder for each test, then runs
// kqtool's ssanim verb on them and compares exit code, listing and error text. SetUp writes both
// files before the test body starts, and run() leaves the texts of the latest call in the shared
// streams out and err. A test therefore checks those streams before it calls run() again.
class KqtoolSsanim : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // Two random numbers in the name make it very unlikely that tests running at the same time
        // share a folder, which TearDown of one would delete under the other.
        folder = fs::temp_directory_path() /
                 ("kqtool_ssanim." + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder);
        // The fixture is written on heaps of its own, gone before kqtool starts its runtime.
        SmallHeaps heaps(8 << 20, 1 << 20);
        ss_writer::Animation title;
        title.framesPerSecond = 30;
        // The escape \x01 ends at the n, which is no hex digit, so the name holds one control
        // byte. The listing must show it as the four visible characters \x01.
        title.parts = {{"logo", 0}, {"glow", 1, true, 2}, {"bad\x01name", 2}};
        ss_writer::DrawRecord logo;
        logo.cellWidth = 128;
        logo.cellHeight = 64;
        logo.x = -64;
        logo.y = 10;
        // The second record starts as a copy of the first, so it keeps the 128x64 cell at -64,10.
        // What is set below is what the frame listing adds after the position.
        ss_writer::DrawRecord glow = logo;
        glow.part = 1;
        glow.cellX = 128;
        glow.mirrorX = true;
        glow.pivotY = 8;
        glow.rotation = 45.0f;
        glow.scaleX = 1.5f;
        glow.alpha = 96;
        glow.colour = 0x80FF40;
        // Its size stays 0x0, the case the listing marks as skipped.
        ss_writer::DrawRecord empty;
        empty.part = 2;
        empty.colourMode = 3;
        title.frames = {{{logo, glow}}, {{empty}}};
        ss_writer::Animation blank;
        // No rate and no frames are set, so the second animation is expected with the defaults: 60
        // per second and 0 frames.
        blank.parts = {{"x", 5}};
        const ss_writer::Written written = ss_writer::writeSsData({{title, blank}});
        // A fatal failure here ends SetUp and googletest skips the test body, so no test runs
        // without its files. It also guards the dereference of written.bytes below.
        ASSERT_TRUE(written.bytes) << written.error;
        bytes.assign(written.bytes->data(), written.bytes->data() + written.bytes->size());
        write("title.bin", bytes);
        std::vector<std::uint8_t> damaged = bytes;
        // The 12 steps over the entry of frame 0 and the 8 reaches the count inside the entry of
        // frame 1. Both bytes at 0xFF read as a signed 16-bit -1. If the layout of the frame table
        // changes, these offsets must follow.
        damaged[written.layout.animations[0].frameTable + 12 + 8] = 0xFF; // frame 1: -1 entries
        damaged[written.layout.animations[0].frameTable + 12 + 9] = 0xFF;
        write("damaged.bin", damaged);
    }
    void TearDown() override { fs::remove_all(folder); }

    void write(const char* name, const std::vector<std::uint8_t>& data) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when kqtool opens it.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }

    int run(const std::vector<std::string>& arguments) {
        // Emptied first, so that each call's output can be compared whole.
        out.str("");
        err.str("");
        return runKqtool(arguments, out, err);
    }

    fs::path folder;
    std::vector<std::uint8_t> bytes;
    std::ostringstream out;
    std::ostringstream err;
};

// The listing is held in two pieces because --frames puts the frame lines of animation 0 between
// them.
const char* const LISTING = "animations 2\n"
                            "  animation 0: 2 frames, 30 per second, 3 parts\n"
                            "    part 0 \"logo\": key 0, colour mode 0\n"
                            "    part 1 \"glow\": key 1, hidden, colour mode 2\n"
                            "    part 2 \"bad\\x01name\": key 2, colour mode 0\n";
const char* const SECOND = "  animation 1: 0 frames, 60 per second, 1 parts\n"
                           "    part 0 \"x\": key 5, colour mode 0\n";

TEST_F(KqtoolSsanim, ListsAnimationsPartsAndWithFramesEveryRecord) {
    const std::string file = (folder / "title.bin").string();
    ASSERT_EQ(run({"ssanim", file}), 0) << err.str();
    EXPECT_EQ(out.str(), std::string(LISTING) + SECOND);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(run({"ssanim", file, "--frames"}), 0) << err.str();
    // The number before the colon counts within the frame, the one after "record" runs on through
    // the animation: frame 0 uses records 0 and 1, so the only entry of frame 1 is record 2.
    // Attributes left at their defaults are not printed, which is why record 0 ends after its
    // position.
    EXPECT_EQ(out.str(),
              std::string(LISTING) +
                  "    frame 0: 2 records\n"
                  "      0: record 0: part 0 cell 0,0 128x64 at -64,10\n"
                  "      1: record 1: part 1 cell 128,0 128x64 at -64,10 mirror-x pivot-y 8 "
                  "rotation 45 scale 1.5,1 alpha 96 colour 80FF40\n"
                  "    frame 1: 1 records\n"
                  "      0: record 2: part 2 cell 0,0 0x0 at 0,0 colour-mode 3 (zero size: "
                  "skipped)\n" +
                  SECOND);
}

TEST_F(KqtoolSsanim, ADamagedOrMissingFileExitsWithOneAndSaysWhy) {
    const std::string damaged = (folder / "damaged.bin").string();
    EXPECT_EQ(run({"ssanim", damaged}), 1);
    EXPECT_EQ(out.str(), "");
    // rfind with position 0 matches only at the start, so the message must begin with the verb and
    // path, while text after the named check is left open.
    EXPECT_EQ(err.str().rfind("kqtool ssanim: " + damaged +
                                  ": refused: animation 0 frame 1: entry count -1 is negative",
                              0),
              0u)
        << err.str();
    EXPECT_EQ(run({"ssanim", (folder / "none.bin").string()}), 1);
    EXPECT_NE(err.str().find("none.bin"), std::string::npos) << err.str();
    // The damaged file alone would give 1, so the 2 shows that the unknown option decides the exit
    // code.
    EXPECT_EQ(run({"ssanim", damaged, "--all"}), 2) << "an unknown option gives the usage";
    EXPECT_NE(err.str().find("kqtool ssanim FILE.bin [--frames]"), std::string::npos);
}

} // namespace kqtool_ssanim_tests
