// Refusing bad .rani data: writer-made corruptions of the header and tables refused with error
// 7 (in memory and through the file thread), and page, part and cell numbers beyond the data
// giving empty cells, all over exact-size copies so that an overread is an ASan fault.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/battle/rani_test_data.h"
#include "tests/core/file_test_fixture.h"

namespace rani_validation_fixtures {

using namespace rani_test_data;

// Feeds damaged .rani data to the loader by two routes. The in-memory tests write a character with
// wrong raw header values, or patch the written bytes, and adopt the result through RaniRawBytes
// or RaniMemoryFile. The file tests store such data under a name and go through open and poll,
// where the error arrives later. Structural damage must refuse the load as a whole, while a bad
// number in a cell or a page's size field lets the load pass and is caught when that cell is used.
class RaniValidation : public RaniGraphicsTest {};

TEST_F(RaniValidation, CorruptHeadersAndTablesAreRefusedWithError7) {
    // The layout of the undamaged character gives the loaded size, from which the damaged offsets
    // are placed just before, at or just past the end of the data.
    RaniLayout base;
    raniBytes(raniTestCharacter(), &base);
    const std::uint32_t loaded = base.loadedSize;
    const struct Case {
        const char* what;
        std::function<void(RaniDesc&)> damage;
    } cases[] = {
        {"page table offset", [&](RaniDesc& d) { d.raw.pageTableOffset = loaded - 2; }},
        {"part table offset", [&](RaniDesc& d) { d.raw.partTableOffset = loaded; }},
        {"cell table offset", [&](RaniDesc& d) { d.raw.cellTableOffset = loaded - 6; }},
        {"anime table offset", [&](RaniDesc& d) { d.raw.animeTableOffset = 0xFFFFFFFE; }},
        {"palette 0 offset", [&](RaniDesc& d) { d.raw.palette0Offset = loaded - 11; }},
        {"palette 1 offset", [&](RaniDesc& d) { d.raw.palette1Offset = loaded + 4; }},
        {"anime count", [](RaniDesc& d) { d.raw.animeCount = 3000; }},
        {"palette count", [](RaniDesc& d) { d.raw.palette0Count = 4; }},
        {"palette stride too large", [](RaniDesc& d) { d.raw.palette0Stride = 60000; }},
        {"palette stride below 1024", [](RaniDesc& d) { d.raw.palette0Stride = 1020; }},
        {"16-bit palette stride below 512",
         [](RaniDesc& d) {
             // With 16-bit colours a palette of 256 entries takes 512 bytes, so the 1024-byte
             // limit of the case above does not apply and a stride of 500 falls short of the
             // smaller one.
             d.pixelFormat = 120;
             d.palette0 = RaniPaletteTableDesc{true, {std::vector<std::uint8_t>(512)}, 0};
             d.raw.palette0Stride = 500;
         }},
        {"cell stride 14", [](RaniDesc& d) { d.raw.cellStride = 14; }},
        {"largest part count", [](RaniDesc& d) { d.raw.largestParts = 20000; }},
        {"loaded size 127", [](RaniDesc& d) { d.raw.loadedSize = 127; }},
        {"loaded size past the data", [&](RaniDesc& d) { d.raw.loadedSize = loaded + 1; }},
        {"frame table past the data", [](RaniDesc&) {}}, // patched below
    };
    for (const Case& c : cases) {
        RaniDesc d = raniTestCharacter();
        c.damage(d);
        RaniLayout layout;
        std::vector<std::uint8_t> bytes = raniBytes(d, &layout);
        // This damage is made in the written bytes, so its entry in the table above leaves the
        // description as it is.
        if (std::string(c.what) == "frame table past the data") {
            const std::uint32_t entry = layout.animeTable + 4; // anime 0
            // The count is stored low byte first: 0x40 then 0x9C is 0x9C40, or 40000 frames, far
            // more than the three anime 0 was written with.
            bytes[entry + 2] = 0x40;                           // 40000 frames
            bytes[entry + 3] = 0x9C;
        }
        const RaniRawBytes file(bytes);
        // A refused loader must also act as an empty one: look-ups give "no cell" and zero frames,
        // and textures and meshes are not created.
        EXPECT_FALSE(file.accepted) << c.what;
        EXPECT_EQ(file.loader->errorCode(), 7) << c.what;
        EXPECT_FALSE(file.loader->isLoaded()) << c.what;
        EXPECT_EQ(file.loader->cellOf(0, 0, 0), RANI_NO_CELL) << c.what;
        EXPECT_EQ(file.loader->animeFrameCount(0), 0) << c.what;
        EXPECT_FALSE(file.loader->createPageTexture()) << c.what;
        EXPECT_FALSE(file.loader->createCellMesh()) << c.what;
    }
}

TEST_F(RaniValidation, NumbersBeyondTheDataGiveEmptyCells) {
    // The character already has cells 0 to 2, so the three pushed here become 3, 4 and 5, and 6 is
    // the first number past the table.
    RaniDesc d = raniTestCharacter();
    d.cells.push_back(RaniCellDesc{60000, 0, 0, 0, {0}});    // cell 3: page beyond the data
    d.cells.push_back(RaniCellDesc{0, 0, 0, 0, {0, 60000}}); // cell 4: part beyond the data
    d.cells.push_back(RaniCellDesc{0, 0, 0, 0, {}});         // cell 5: no parts at all
    const RaniMemoryFile file(d);
    ASSERT_TRUE(file.accepted);
    VOXA_RRaniLoader8888& l = *file.loader;
    const RRef<RTexture> texture = l.createPageTexture();
    const RRef<RMesh> mesh = l.createCellMesh();
    ASSERT_TRUE(texture && mesh);
    // Cell 4 is refused as a whole although its first part exists, while cell 5 is usable because
    // an empty part list is valid. Cell 2 names no page, and 6, 60000 and 65535 lie outside the
    // table.
    const struct Case {
        std::uint16_t cell;
        bool usable;
    } cases[] = {{0, true}, {1, true},  {2, false},     {3, false},    {4, false},
                 {5, true}, {6, false}, {60000, false}, {65535, false}};
    for (const Case& c : cases) {
        // The look-up, the upload and the mesh build must agree on each cell, so that a caller may
        // rely on whichever it asks first.
        EXPECT_EQ(l.usableCell(c.cell) != nullptr, c.usable) << c.cell;
        EXPECT_EQ(l.uploadCell(texture.get(), c.cell, l.paletteOf(c.cell, 0)), c.usable) << c.cell;
        EXPECT_EQ(l.buildCellMesh(mesh.get(), c.cell), c.usable) << c.cell;
    }
    // The empty part list draws nothing.
    EXPECT_TRUE(l.buildCellMesh(mesh.get(), 5));
    // Cell 5 is built again just before this because the loop ended on refused cells; the count is
    // then that of the empty list.
    EXPECT_EQ(mesh->indexBuffer()->storage().usedCount, 0u);
}

TEST_F(RaniValidation, PartListsStopAtTheStrideAndPageDataIsCheckedAgainstTheData) {
    // A stride of 16 holds one part number, whatever the largest part count says.
    RaniDesc d = raniTestCharacter();
    d.cellStride = 16;
    d.largestParts = 2;
    const RaniMemoryFile file(d);
    ASSERT_TRUE(file.accepted);
    // The slot count follows the stride, so it is 1 although the header says 2.
    EXPECT_EQ(file.loader->partSlots(), 1u);
    const RRef<RMesh> mesh = file.loader->createCellMesh();
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(file.loader->buildCellMesh(mesh.get(), 1));
    // Cell 1 lists two parts but one is read: one quad of two triangles has 6 indices, where both
    // parts would give 12.
    EXPECT_EQ(mesh->indexBuffer()->storage().usedCount, 6u);

    // A page whose data size reaches past the loaded size is not uploaded.
    RaniLayout layout;
    std::vector<std::uint8_t> bytes = raniBytes(raniTestCharacter(), &layout);
    const std::uint32_t sizeField = layout.pageTable + 4 + 4;
    // Setting the two low bytes makes the size at least 65535, while the file holds a 32-pixel
    // page and three 1024-byte palettes.
    bytes[sizeField] = 0xFF;
    bytes[sizeField + 1] = 0xFF;
    const RaniRawBytes damaged(bytes);
    // The load still passes, because page data is checked when a cell is uploaded and not when the
    // file is adopted.
    ASSERT_TRUE(damaged.accepted);
    const RRef<RTexture> texture = damaged.loader->createPageTexture();
    ASSERT_TRUE(texture);
    EXPECT_FALSE(damaged.loader->uploadCell(texture.get(), 0, damaged.loader->paletteOf(0, 0)));
}

// The checks made before the body is read or inflated, through the file thread.
class RaniFileValidation : public file_test::FileTest {};

TEST_F(RaniFileValidation, SizesThatCannotBeTrueFailTheLoadWithError7) {
    const std::vector<std::uint8_t> plain = raniBytes(raniTestCharacter());
    const auto withLoaded = [&](std::uint32_t loaded) {
        RaniDesc d = raniTestCharacter();
        d.raw.loadedSize = loaded;
        return raniBytes(d);
    };
    // Builds a character compressed as a whole, with the stored size replaced by the given value;
    // nullopt keeps the size the writer worked out.
    const auto packed = [](std::optional<std::uint32_t> stored) {
        RaniDesc d = raniTestCharacter();
        // Noise pixels that do not compress, so the stored size below passes the ratio check.
        std::mt19937 random(7);
        RaniPageDesc noise = raniTestPage();
        noise.width = 256;
        noise.height = 256;
        noise.pixels.resize(65536);
        for (std::uint8_t& b : noise.pixels)
            b = static_cast<std::uint8_t>(random());
        // The 65536 noise bytes come from a generator with a fixed seed, so the file is the same
        // on each run.
        d.pages.push_back(noise);
        d.wholeFileRZ = true;
        d.raw.rzStoredSize = stored;
        return raniBytes(d);
    };
    putData("loaded127.rani", [&] {
        const auto b = withLoaded(127);
        return std::string(b.begin(), b.end());
    }());
    // The header claims one byte more than the file has, the smallest excess there is.
    putData("loadedPast.rani", [&] {
        const auto b = withLoaded(static_cast<std::uint32_t>(plain.size()) + 1);
        return std::string(b.begin(), b.end());
    }());
    const struct Packed {
        const char* name;
        std::optional<std::uint32_t> stored;
    } packedCases[] = {
        {"rz0.rani", 0u},
        {"rz2g.rani", 0x80000000u},
        {"rzHeap.rani", 4u << 20}, // more than the 1 MiB heap 5 can give
        {"rzGood.rani", std::nullopt},
    };
    for (const Packed& p : packedCases) {
        const auto b = packed(p.stored);
        putData(p.name, std::string(b.begin(), b.end()));
    }
    const struct Case {
        const char16_t* path;
        std::int32_t error;
    } cases[] = {{u"/loaded127.rani", 7}, {u"/loadedPast.rani", 7}, {u"/rz0.rani", 7},
                 {u"/rz2g.rani", 7},      {u"/rzHeap.rani", 7},     {u"/rzGood.rani", 0}};
    // One loader serves all six files, with the good one last, so the test also shows that five
    // failed loads leave it fit for another.
    const RRef<VOXA_RRaniLoader8888> loader(new VOXA_RRaniLoader8888);
    for (const Case& c : cases) {
        // Opening succeeds for the bad files too; their error comes from poll.
        ASSERT_TRUE(loader->open(c.path, VOXA_RRaniLoader8888::CHARACTER_HEAP));
        std::int32_t error = -1;
        // Waits for 5000 sleeps of 1 ms at most. The starting value -1 matches neither expected
        // code, so a load that does not finish cannot pass for a good one.
        for (int i = 0; i < 5000 && !loader->poll(&error); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(error, c.error) << utf16ToUtf8(c.path);
        EXPECT_EQ(loader->isLoaded(), c.error == 0) << utf16ToUtf8(c.path);
        runOwnQueue();
    }
    // The last file loaded, so its data is let go and the queue run once more before the test
    // ends.
    loader->unload();
    runOwnQueue();
}

} // namespace rani_validation_fixtures
