// The part-animation file's reader and writer: files made by the writer and damaged in one place
// each give an invalid layer that draws nothing, with the failed check and the table index in
// the log; every writer-made file reads back to the description it came from; the writer
// refuses what it cannot write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/format.h"
#include "engine/core/path.h"
#include "engine/render/graphics_system.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/ui_resource_tables.h"
#include "game/fighter/super_freeze.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/ss_data.h"
#include "game/ui/ss_layer.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/ss_files.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/ui_sheet_content.h"

namespace ss_data_tests {

using ss_writer::DrawRecord;

// Two animations; the last record of the file fills its 40-byte slot, its colour's unread top
// byte set, so the file's last four bytes hold no zero.
ss_writer::File wellFormed() {
    ss_writer::Animation first;
    first.framesPerSecond = 30;
    // After the name come the picture key, the hidden flag and the default colour mode, the last
    // two optional. Three parts make a part table of 48 bytes, a size one damage case below
    // depends on.
    first.parts = {{"body", 0}, {"arm", 1, false, 2}, {"shadow", 0, true}};
    // Three frames of two records each take up records 0 to 5 of the file's shared draw-record
    // table.
    for (int f = 0; f < 3; ++f) {
        DrawRecord body;
        body.cellWidth = 16;
        body.cellHeight = 16;
        body.x = static_cast<std::int16_t>(10 * f);
        DrawRecord arm = body;
        arm.part = 1;
        arm.pivotY = 3;
        arm.rotation = 15.0f * f;
        first.frames.push_back({{body, arm}});
    }
    ss_writer::Animation second;
    second.framesPerSecond = 60;
    second.parts = {{"logo", 0}};
    // Every optional field but pivotY is set. The fixed 18 bytes and these 22 make 40; adding
    // pivotY would need 42 and the writer would refuse the file.
    DrawRecord full;
    full.cellWidth = 64;
    full.cellHeight = 32;
    full.pivotX = 4;
    full.rotation = 90.0f;
    full.scaleX = 2.0f;
    full.scaleY = 0.5f;
    full.alpha = 200;
    // Two damage cases point an offset at the file's last four bytes and need to find no zero
    // there: the animation list without its 0 and the name without its zero. A zero byte in this
    // colour would let the name end inside the file.
    full.colour = 0xFFFFFFFF;
    // Frame 0 is empty and frame 1 holds the full record, which is therefore record 6, the number
    // the expected messages below name.
    second.frames = {{{}}, {{full}}};
    return {{first, second}};
}

// Writes the value low byte first, whatever the host's byte order: -8 becomes F8 FF FF FF. The
// shifts work on the unsigned bits, so negative values need no special handling.
void putI32(std::uint8_t* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Takes a 32-bit value so that cases can pass both -1 and 0xFFFF; only the low 16 bits are
// written. 513 becomes 01 02.
void putI16(std::uint8_t* at, std::int32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Gives each test a running UI with graphics resources and one 64 x 64 texture, which serves as
// the page of the sheets that the tests hand to their layers.
class SsDataFiles : public UiTest {
protected:
    // The base set-up comes first because ui() is used right after it, and the graphics resources
    // are initialised before the texture is made.
    void SetUp() override {
        UiTest::SetUp();
        ui().graphics().initResources(nullptr);
        page = ui().makeTexture(64, 64);
    }
    // Undoes SetUp in reverse: the texture reference goes before the graphics resources, and those
    // go before the base fixture.
    void TearDown() override {
        page.reset();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }

    RRef<RTexture> page;
};

// Each case patches a fresh copy of one good file, then checks it twice: by binding it directly,
// and through a layer that finds it by table index. Both must refuse it for the same reason. The
// writer's layout tells the cases where each table landed, so they hold no absolute offsets beyond
// the header's.
TEST_F(SsDataFiles, AFileDamagedInOnePlaceGivesAnInvalidLayerAndLogsTheCheck) {
    struct Case {
        const char* name;
        // Damages the file's bytes, knowing where the writer put everything.
        std::function<void(std::uint8_t*, std::uint32_t, const ss_writer::Layout&)> damage;
        // A part of the message is enough: it names the check and the place but leaves out offsets
        // that change with the file's size.
        const char* check;     // in the log line
        // A value larger than the file stands for a 10-byte file, shorter than the 16-byte header.
        std::uint32_t cut = 0; // bytes cut from the end first
    };
    const Case cases[] = {
        {"a header cut short", [](std::uint8_t*, std::uint32_t, const ss_writer::Layout&) {},
         "header: needs 16 bytes", 0xFFFFFFFF},
        {"the draw-record table's offset past the end",
         [](std::uint8_t* d, std::uint32_t size, const ss_writer::Layout&) {
             // Header byte 8 holds the draw-record table's offset and byte 12 the animation
             // list's. One more than the size is outside the file even for an empty table.
             putI32(d + 8, static_cast<std::int32_t>(size) + 1);
         },
         "header: draw-record table offset"},
        {"a negative animation-list offset",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout&) { putI32(d + 12, -8); },
         "header: animation list offset -8 is negative"},
        {"an animation list without its 0",
         [](std::uint8_t* d, std::uint32_t size, const ss_writer::Layout&) {
             // The list now starts on the last four bytes, which hold a non-zero entry, and the
             // file ends before a closing 0 can follow.
             putI32(d + 12, static_cast<std::int32_t>(size) - 4);
         },
         "animation list: no 0 entry before the end"},
        {"an animation record past the end",
         [](std::uint8_t* d, std::uint32_t size, const ss_writer::Layout& at) {
             // List entries are four bytes, so + 4 is animation 1. Only 20 bytes remain there,
             // while a record reaches at least to its frame count at byte 30.
             putI32(d + at.animationList + 4, static_cast<std::int32_t>(size) - 20);
         },
         "animation 1: record offset"},
        {"a part table past the end",
         [](std::uint8_t* d, std::uint32_t size, const ss_writer::Layout& at) {
             // Byte 16 of the animation record is the part table's offset. Three parts of 16 bytes
             // need 48 bytes and only 40 are left.
             putI32(d + at.animations[0].record + 16, static_cast<std::int32_t>(size) - 40);
         },
         "animation 0: part table offset"},
        {"a part count whose table runs past the end",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout& at) {
             // The offset stays good and the count at byte 28 grows to 65535. The message still
             // names the part table's offset, since offset and count are checked together.
             putI16(d + at.animations[1].record + 28, 0xFFFF);
         },
         "animation 1: part table offset"},
        {"a frame table past the end",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout& at) {
             // The same idea for the frame count at byte 30: 30000 frames of 12 bytes need 360000
             // bytes.
             putI16(d + at.animations[0].record + 30, 30000);
         },
         "animation 0: frame table offset"},
        {"a name without its zero",
         [](std::uint8_t* d, std::uint32_t size, const ss_writer::Layout& at) {
             // Part entries are 16 bytes and begin with the name's offset, so this is part 1's
             // name. It now starts on the four closing bytes that hold no zero.
             putI32(d + at.animations[0].partTable + 16, static_cast<std::int32_t>(size) - 4);
         },
         "animation 0 part 1: the name at byte"},
        {"a name offset past the end",
         [](std::uint8_t* d, std::uint32_t size, const ss_writer::Layout& at) {
             // An offset equal to the size is the first one outside the file, so this tests the
             // exact limit.
             putI32(d + at.animations[1].partTable, static_cast<std::int32_t>(size));
         },
         "animation 1 part 0: name offset"},
        {"a negative entry count",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout& at) {
             // + 12 steps to frame 1 and + 8 to its entry count.
             putI16(d + at.animations[0].frameTable + 12 + 8, -1);
         },
         "animation 0 frame 1: entry count -1 is negative"},
        {"an entry count above the cap",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout& at) {
             // One above the cap, the smallest count that must be refused: 513 against 512.
             putI16(d + at.animations[1].frameTable + 8, SS_MAX_FRAME_ENTRIES + 1);
         },
         "animation 1 frame 0: entry count 513 is above the cap of 512"},
        {"a draw list past the end",
         [](std::uint8_t* d, std::uint32_t size, const ss_writer::Layout& at) {
             // + 24 is frame 2, whose entry begins with its draw list's offset. Two entries of two
             // bytes need 4 bytes and 3 are left, so the list starts inside the file and ends
             // outside it.
             putI32(d + at.animations[0].frameTable + 24, static_cast<std::int32_t>(size) - 3);
         },
         "animation 0 frame 2: draw list offset"},
        {"a draw-list index past the table",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout& at) {
             // + 2 is the second entry of frame 1's list. Record 700 would start 28000 bytes into
             // a table of seven records.
             putI16(d + at.animations[0].drawLists[1] + 2, 700);
         },
         "animation 0 frame 1: draw-list entry 1 names record 700, whose fixed bytes"},
        {"a record's part index past the part count",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout& at) {
             // Record 6 starts 240 bytes into the table and has its part index at byte 4.
             // Animation 1 has one part, so 1 is the lowest index that is out of range.
             putI16(d + at.drawTable + 40 * at.animations[1].firstRecord[1] + 4, 1);
         },
         "animation 1 frame 1: draw-list entry 0 names record 6, whose part index 1 is not "
         "below the part count 1"},
        {"a record whose optional fields run past the end",
         [](std::uint8_t* d, std::uint32_t, const ss_writer::Layout& at) {
             // Sets one more flag bit in the file's last record. That record already ends with the
             // file, so the extra field it announces has no bytes left.
             d[at.drawTable + 40 * at.animations[1].firstRecord[1]] |= 0x20;
         },
         "animation 1 frame 1: draw-list entry 0 names record 6, whose optional fields"},
    };
    const ss_writer::Written original = ss_writer::writeSsData(wellFormed());
    ASSERT_TRUE(original.bytes) << original.error;
    SsEntries entries;
    SsLogLines log;
    // Raised before each use, so the cases take entries 21, 22 and so on. The log line must then
    // name the case's own index and cannot pass with a fixed one.
    std::int32_t tableIndex = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison comes first because the sizes are unsigned: subtracting a cut larger than
        // the file would wrap round.
        const std::uint32_t size =
            c.cut > original.bytes->size() ? 10 : original.bytes->size() - c.cut;
        RRef<RMemBlock> damaged = RMemBlock_heap::create(size, 4, 0);
        ASSERT_TRUE(damaged);
        // Damages a copy, so that the cases don't add up and the original can still be bound after
        // the loop.
        std::memcpy(damaged->data(), original.bytes->data(), size);
        c.damage(damaged->data(), size, original.layout);
        SsDataFile file;
        std::string failure;
        // The text returned here is kept and looked for again in the layer's log line.
        EXPECT_FALSE(file.bind(damaged->data(), size, &failure));
        EXPECT_FALSE(file.valid());

        SsEntries::entries[++tableIndex] = damaged;
        // Cleared for each case so that the count of 1 below covers this layer's message alone.
        SsLogLines::lines.clear();
        const RRef<LSsLayer> layer(
            new LSsLayer(0, 10, makeKeySheet(2, {0, 0}, {page}), tableIndex));
        EXPECT_TRUE(layer->isInvalid());
        ASSERT_EQ(SsLogLines::lines.size(), 1u);
        const std::string& line = SsLogLines::lines[0];
        EXPECT_EQ(
            line.rfind("part-animation entry " + std::to_string(tableIndex) + ": refused: ", 0), 0u)
            << line;
        EXPECT_NE(line.find(c.check), std::string::npos) << line;
        EXPECT_NE(line.find(failure), std::string::npos) << line;
        // A refused layer must also take playback calls without harm: it stays idle, has no
        // sprites and puts nothing on the screen.
        layer->playFromStart(0, LSsLayer::END_HOLD);
        updateAllLayers();
        EXPECT_EQ(layer->playState(), LSsLayer::STATE_IDLE);
        EXPECT_EQ(layer->spriteCount(), 0);
        EXPECT_TRUE(
            ScreenProbe::afterUpdate(*ui().screen(FrameDrawPasses::MAIN_SCREEN)).objects().empty());
    }
    // The undamaged file binds, and a layer from bytes without an entry logs as such.
    SsDataFile file;
    EXPECT_TRUE(file.bind(original.bytes->data(), original.bytes->size(), nullptr));
    // Twelve bytes are fewer than the 16-byte header, so the block is refused for its length and
    // its contents don't matter. The layer is given the bytes directly and has no table index to
    // log.
    RRef<RMemBlock> cut = RMemBlock_heap::create(12, 4, 0);
    const RRef<LSsLayer> bytesLayer(new LSsLayer(0, 10, nullptr, cut));
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(SsLogLines::lines.empty());
    EXPECT_EQ(SsLogLines::lines.back().rfind("part-animation data: refused: header", 0), 0u);
}

// Writes a description, binds the bytes and compares field by field. The two small files cover the
// ends of the range: no animations at all, and an animation with a part but no frames.
TEST_F(SsDataFiles, EveryWrittenFileReadsBackToItsDescription) {
    ss_writer::File empty;
    ss_writer::File noFrames;
    noFrames.animations.push_back({24, {{"only", 9, true, 3}}, {}});
    for (const ss_writer::File& description : {wellFormed(), empty, noFrames}) {
        const ss_writer::Written written = ss_writer::writeSsData(description);
        ASSERT_TRUE(written.bytes) << written.error;
        SsDataFile file;
        std::string failure;
        ASSERT_TRUE(file.bind(written.bytes->data(), written.bytes->size(), &failure)) << failure;
        EXPECT_TRUE(readsBackAs(file, description));
    }
    // Damage that the reader does not see (an unread byte) still reads back; a read field does
    // not.
    ss_writer::Written written = ss_writer::writeSsData(wellFormed());
    SsDataFile file;
    written.bytes->data()[0] = 'X';
    ASSERT_TRUE(file.bind(written.bytes->data(), written.bytes->size(), nullptr));
    EXPECT_TRUE(readsBackAs(file, wellFormed()));
    // The file is not bound again after this change. The comparison must see it through the
    // existing binding, so the bytes have to outlive the SsDataFile. The first record's x is 0,
    // and flipping the low bit makes it 1.
    written.bytes->data()[written.layout.drawTable + 14] ^= 1; // the first record's x
    EXPECT_FALSE(readsBackAs(file, wellFormed()));
}

// Entry n's sheet is UI anime row n + 15 up to entry 42 and n + 16 above (row 58 is no part
// animation's): the same folder and stem in both tables.
TEST(SsDataTables, EveryEntrysSheetIsTheUiRowOfTheSameStem) {
    ASSERT_EQ(ssDataTable().size(), 47u);
    for (std::size_t n = 0; n < ssDataTable().size(); ++n) {
        SCOPED_TRACE(n);
        // Entry 42 gives row 57 and entry 43 gives row 59.
        const std::size_t row = n <= 42 ? n + 15 : n + 16;
        const std::u16string bin = ssDataTable()[n].path;
        const std::u16string sheet = uiAnimeTable()[row].path;
        EXPECT_EQ(directoryOf(bin), directoryOf(sheet));
        EXPECT_EQ(fileStem(bin), fileStem(sheet));
        EXPECT_EQ(lowerFileExtension(bin), u".bin");
        EXPECT_EQ(lowerFileExtension(sheet), u".rson");
    }
    EXPECT_EQ(std::u16string(uiAnimeTable()[58].path),
              u"/spec_win/ui/option/option_sound_suji.rson");
}

// Ties the generated content together: the manifest's paths and rows against the game's tables,
// the file's bytes against the manifest, and the sheet's pictures against the part keys.
TEST(SsDataContent, EveryGeneratedFileReadsBackToItsManifestBesideItsSheet) {
    SmallHeaps heaps;
    ASSERT_EQ(partAnimeManifests().size(), 34u);
    for (const PartAnimeManifest& manifest : partAnimeManifests()) {
        SCOPED_TRACE(manifest.tableIndex);
        EXPECT_EQ(manifest.binPath, ssDataTable()[std::size_t(manifest.tableIndex)].path);
        const std::size_t row = std::size_t(manifest.tableIndex <= 42 ? manifest.tableIndex + 15
                                                                      : manifest.tableIndex + 16);
        EXPECT_EQ(manifest.uiAnimeId, static_cast<std::int32_t>(row));
        EXPECT_EQ(manifest.sheetPath, uiAnimeTable()[row].path);
        const RRef<RMemBlock> bytes = makePartAnimeFile(manifest);
        ASSERT_TRUE(bytes);
        SsDataFile file;
        std::string failure;
        ASSERT_TRUE(file.bind(bytes->data(), bytes->size(), &failure)) << failure;
        EXPECT_TRUE(readsBackAs(file, manifest.file));
        // The sheet of the same stem: a row per animation, frame k the picture of key k.
        const UiSheetContent* sheet = uiSheetContent(manifest.uiAnimeId);
        // Asserted because the lines below read through the pointer.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->sheetPath, manifest.sheetPath);
        EXPECT_EQ(sheet->version, 101) << "its page is found beside it by the stem";
        EXPECT_EQ(fileStem(sheet->pagePath), fileStem(manifest.sheetPath));
        ASSERT_EQ(sheet->rows.size(), manifest.file.animations.size());
        // A key doubles as the column in the sheet's row, so keys have to run 0, 1, 2 without
        // gaps, and column k has to show the cell of picture k.
        for (std::size_t k = 0; k < manifest.pictures.size(); ++k) {
            EXPECT_EQ(manifest.pictures[k].key, k);
            EXPECT_EQ(sheet->rows[0][k].x, manifest.pictures[k].cell.x);
        }
        // A key at or above the picture count would leave its part without a picture.
        for (const ss_writer::Animation& animation : manifest.file.animations)
            for (const ss_writer::Part& part : animation.parts)
                EXPECT_LT(part.pictureKey, manifest.pictures.size()) << part.name;
    }
    // The cut-ins: one part of picture key 0 each, and a picture for every colour a fighter
    // may ask for.
    for (std::int32_t character = 1; character <= 16; ++character) {
        const CutInCodes& codes = cutInCodes(character);
        const PartAnimeManifest* cutIn = partAnimeManifest(codes.partAnimeIndex);
        ASSERT_NE(cutIn, nullptr) << character;
        ASSERT_EQ(cutIn->file.animations[0].parts.size(), 1u);
        EXPECT_EQ(cutIn->file.animations[0].parts[0].pictureKey, 0);
        // The colour index is turned into the number used in the file name, and the path is built
        // the way the table spells it, so a missing picture shows up as a path that isn't found.
        for (std::uint8_t colour = 0; colour < 10; ++colour) {
            const std::u16string path =
                formatString(u"/spec_win/ssdata/cut_in/change/cut_in_%ls_%dp.rtex",
                             codes.pictureCode, cutInColourNumber(colour));
            bool found = false;
            for (const CutInPicture& picture : cutInPictures())
                found = found || picture.path == path;
            EXPECT_TRUE(found) << character << " colour " << int{colour};
        }
    }
    EXPECT_TRUE(makeCutInPicture(cutInPictures()[0]));
}

TEST(SsDataWriter, RefusesWhatItsFieldsCannotHold) {
    SmallHeaps heaps;
    // Runs the writer on a bad description, checks that it gave no bytes, and returns its error
    // for the caller to search.
    const auto refused = [](const ss_writer::File& file) {
        const ss_writer::Written written = ss_writer::writeSsData(file);
        EXPECT_FALSE(written.bytes);
        return written.error;
    };
    // Sets seven optional fields at once, two bytes more than the 22 that a 40-byte slot leaves
    // after the fixed 18.
    DrawRecord every;
    every.pivotX = 1;
    every.pivotY = 2;
    every.rotation = 3.0f;
    every.scaleX = 4.0f;
    every.scaleY = 5.0f;
    every.alpha = 6;
    every.colour = 0x010203;
    EXPECT_EQ(ss_writer::optionalFieldBytes(every), 24u) << "18 fixed + 24 = 42 bytes";
    const ss_writer::Animation base{60, {{"p", 0}}, {}};
    ss_writer::Animation overlong = base;
    overlong.frames = {{{every}}};
    EXPECT_NE(refused({{overlong}})
                  .find("frame 0 record 0: optional fields of 24 bytes, more "
                        "than the 22 its slot leaves"),
              std::string::npos);
    // Without the colour the same record fits its slot exactly.
    every.colour.reset();
    every.colourMode = 2;
    EXPECT_EQ(ss_writer::optionalFieldBytes(every), 20u);
    overlong.frames = {{{every}}};
    EXPECT_TRUE(ss_writer::writeSsData({{overlong}}).bytes);

    ss_writer::Animation badPart = base;
    DrawRecord stray;
    // The animation has one part, so 0 is the only valid index.
    stray.part = 1;
    badPart.frames = {{{stray}}};
    EXPECT_NE(refused({{badPart}}).find("part index 1 not below the part count 1"),
              std::string::npos);
    ss_writer::Animation badFlags = base;
    DrawRecord flagged;
    // This bit is not among the ignored ones. Written as it is, it would tell a reader to expect a
    // field that the record doesn't carry.
    flagged.ignoredFlags = 0x10;
    badFlags.frames = {{{flagged}}};
    EXPECT_NE(refused({{badFlags}}).find("flag bits that announce fields"), std::string::npos);
    ss_writer::Animation badName = base;
    // The length is passed because construction from the literal alone would stop at the inner
    // zero. Names end at their first zero in the file, so this one would read back as "a".
    badName.parts[0].name = std::string("a\0b", 3);
    EXPECT_NE(refused({{badName}}).find("zero byte"), std::string::npos);
}

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes part-animation files as the
// layer's fuzz seeds (fuzz/corpus/ss_data/<name>); otherwise it does nothing.
TEST(SsDataSeeds, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    SmallHeaps heaps;
    ss_writer::File fields = wellFormed();
    // Adds what the well-formed file lacks: mirroring, a negative pivot, a colour mode of its own
    // and the ignored flag bits. It becomes a fourth frame of animation 0, on that animation's
    // hidden part.
    DrawRecord mirrored;
    mirrored.part = 2;
    mirrored.cellWidth = 9;
    mirrored.cellHeight = 7;
    mirrored.mirrorX = true;
    mirrored.mirrorY = true;
    mirrored.pivotY = -4;
    mirrored.colourMode = 4;
    mirrored.ignoredFlags = ss_writer::IGNORED_FLAG_BITS;
    fields.animations[0].frames.push_back({{mirrored, mirrored}});
    const struct Seed {
        const char* name;
        ss_writer::File file;
    } seeds[] = {
        {"two_animations", wellFormed()},
        {"every_field", fields},
        {"loading_icon", partAnimeManifest(2)->file},
        {"cut_in", partAnimeManifest(13)->file},
        {"empty", {}},
    };
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        const ss_writer::Written written = ss_writer::writeSsData(seed.file);
        ASSERT_TRUE(written.bytes) << seed.name << ": " << written.error;
        const fs::path path = fs::path(folder) / "ss_data" / seed.name;
        // An output stream creates the file but not its folders.
        fs::create_directories(path.parent_path());
        // Binary mode keeps newline bytes as they are. The temporary stream is closed at the end
        // of the statement.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(written.bytes->data()),
                   static_cast<std::streamsize>(written.bytes->size()));
    }
}

} // namespace ss_data_tests
