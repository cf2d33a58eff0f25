// kqtool sheet: sheets written by the project's sheet writer, read through the game's reader and
// printed; a broken document exits with 1 and the reader's box text, a text file that ends
// without a line break with 1 and the text form's rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/png_writer.h"
#include "tests/support/small_heaps.h"
#include "tools/kqtool/kqtool.h"
#include "tools/writers/anime_sheet_writer.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the file is complete before anything
// reads it.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A null block fails the test but still returns an empty string, so the helper never dereferences
// it.
std::string bytesOf(const RRef<RMemBlock>& block) {
    EXPECT_TRUE(block);
    return block ? std::string(reinterpret_cast<const char*>(block->data()), block->size())
                 : std::string();
}

class KqtoolSheet : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() /
                 ("kqtool_sheet." + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder);
        // The fixtures are encoded on heaps of their own, gone before kqtool starts its runtime.
        SmallHeaps heaps(8 << 20, 1 << 20);
        anime_sheet::SheetDocument sheet;
        sheet.version = 101; // the picture beside it: "walk.png"
        // One row with a frame of 4 values, one of 6 and one of 3. The first test shows how they
        // are read: 4 values are x, y, width and height, with texture 0 and delay 1; 6 values put
        // the texture first and the delay last; 3 values make no frame.
        sheet.rows = {{u"walk", {{0, 0, 16, 16}, {0, 16, 0, 16, 0, 3}, {1, 2, 3}}}};
        writeBytes(folder / "walk.rson",
                   bytesOf(anime_sheet::writeSheetDocument(sheet, DocumentForm::rson)));
        std::vector<std::uint8_t> png;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-filled folder.
        ASSERT_TRUE(encodePngRgba(32, 16, anime_sheet::drawPage(32, 16, {}), png));
        writeBytes(folder / "walk.png", std::string(png.begin(), png.end()));
        // The same rows are written again under version 102, so the version is what the reader has
        // to object to.
        sheet.version = 102;
        writeBytes(folder / "future.json",
                   bytesOf(anime_sheet::writeSheetDocument(sheet, DocumentForm::jsonText)));
        // The texture is given with a folder, "pics/idle.png", and is expected in the output as
        // "idle.png".
        const anime_sheet::TextPattern pattern{"idle", {{"pics/idle.png", 4, 8, 12, 16, 150}}};
        const std::string text = anime_sheet::sheetText({&pattern, 1});
        writeBytes(folder / "idle.txt", text);
        // Drops the last two characters and with them the final line break, leaving a last line
        // that is not ended.
        writeBytes(folder / "cut.txt", text.substr(0, text.size() - 2));
    }
    void TearDown() override { fs::remove_all(folder); }

    // Clears both streams first, so the exact comparisons below see the text of one run only.
    int run(const std::string& file) {
        out.str("");
        err.str("");
        return runKqtool({"sheet", (folder / file).string()}, out, err);
    }

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(KqtoolSheet, PrintsTheRowsFramesAndTexturesOfEitherForm) {
    // The whole output is compared, so any change in its wording or spacing has to be made here
    // too.
    ASSERT_EQ(run("walk.rson"), 0) << err.str();
    EXPECT_EQ(out.str(), "form: document, version 101\n"
                         "textures 1\n"
                         "  0 walk.png\n"
                         "rows 1\n"
                         "  row 0: 3 frames\n"
                         "    0: texture 0 x 0 y 0 width 16 height 16 delay 1\n"
                         "    1: texture 0 x 16 y 0 width 16 height 0 delay 3\n"
                         "    2: no frame (not 4 or 6 values)\n");
    EXPECT_EQ(err.str(), "");

    // No idle.png is ever written to the folder, so listing a text sheet must not depend on the
    // picture being there.
    ASSERT_EQ(run("idle.txt"), 0) << err.str();
    EXPECT_EQ(out.str(), "form: text\n"
                         "textures 1\n"
                         "  0 idle.png\n"
                         "rows 1\n"
                         "  row 0: 1 frames \"idle\"\n"
                         "    0: texture 0 x 4 y 8 width 12 height 16 delay 2\n");
}

TEST_F(KqtoolSheet, ASheetTheReaderRefusesExitsWithOneAndTheReason) {
    struct Case {
        const char* file;
        const char* reason;
    };
    // The last file is never created; its message only has to name it.
    const Case cases[] = {
        {"future.json", "非対応バージョンです : 102\n"},
        {"cut.txt", "each ended by a line break, the last one too"},
        {"missing.rson", "missing.rson"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run(c.file), 1);
        // A refused sheet must print nothing to the normal output, not even the rows read before
        // the fault.
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the command's name.
        EXPECT_EQ(err.str().rfind("kqtool sheet: ", 0), 0u) << err.str();
    }
}

} // namespace
