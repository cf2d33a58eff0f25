// The .rani loader through the real file thread: the loaded part of an uncompressed file, a
// whole-file "RZ" copy inflated on the expand thread, unload during a held inflation, missing
// and truncated files, the format normalisation, and the cell, anime and palette look-ups.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/heap_table.h"
#include "game/battle/rani_expand_thread.h"
#include "tests/battle/rani_test_data.h"
#include "tests/core/file_test_fixture.h"

namespace rani_loader_fixtures {

using namespace rani_test_data;

// The two flags pass between the test and the expand thread, hence atomic. The test raises the
// first to stop an inflation; the hook raises the second once it has been reached.
std::atomic<bool> raniLoaderHold{false};
std::atomic<bool> raniLoaderHeld{false};

// Runs as the expand thread's test hook. It reports its arrival before it looks at the hold, so a
// test that sees raniLoaderHeld knows the expansion got this far. With no hold raised it returns
// at once but still leaves raniLoaderHeld true, so a test must raise the hold before it opens the
// file.
void holdRaniExpansion() {
    raniLoaderHeld = true;
    while (raniLoaderHold.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Bytes in use on one heap. Tests take it before a load and compare again afterwards, so that a
// block left behind shows as a difference.
std::size_t raniHeapUsed(int heapId) {
    return heapTable()->slots[heapId]->getStats().usedBytes;
}

// Drives one loader through real files. SetUp clears both flags before it installs the hook, so
// nothing carries over from the test before.
class RaniLoader : public file_test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        raniLoaderHold = false;
        raniLoaderHeld = false;
        RaniExpandThread::setTestHook(&holdRaniExpansion);
    }
    void TearDown() override {
        // The hold is dropped first: a test that stopped at a failed ASSERT may have left it
        // raised, and releasing a loader whose expansion is still held could then wait without
        // end. The hook goes last, after the loader and the queued thread releases.
        raniLoaderHold = false;
        loader.reset();
        runOwnQueue(); // finished expand threads are released on the main queue
        RaniExpandThread::setTestHook(nullptr);
        FileTest::TearDown();
    }

    // Building the string from a pair of iterators keeps zero bytes, which a C string would end
    // at.
    void putRani(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        putData(name, std::string(bytes.begin(), bytes.end()));
    }
    // Polls until idle (at most about five seconds); the error of the load.
    std::int32_t pollToEnd() {
        std::int32_t error = -1;
        for (int i = 0; i < 5000; ++i) {
            // A true answer means the load has ended, well or badly; the error tells which. The -1
            // returned after a timeout comes with a recorded failure, so it cannot pass for an
            // expected error.
            if (loader->poll(&error))
                return error;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the load did not end";
        return -1;
    }
    // Everything the look-ups answer for the test character's animes, cells and palettes.
    std::vector<std::uint32_t> answers() {
        // The ranges run past the tables on purpose: ids 4 and 5, frames past an anime's count and
        // cell 3 do not exist in the test character, so the answers for misses are compared too.
        // That gives 6 x (2 + 8) + 4 x 2 = 68 values.
        std::vector<std::uint32_t> out;
        for (std::uint16_t id = 0; id < 6; ++id) {
            out.push_back(loader->animeFrameCount(id));
            out.push_back(loader->animeLoops(id));
            for (std::uint16_t f = 0; f < 4; ++f)
                for (int layer = 0; layer < 2; ++layer)
                    out.push_back(loader->cellOf(id, f, layer));
        }
        for (std::uint16_t cell = 0; cell < 4; ++cell)
            for (int layer = 0; layer < 2; ++layer) {
                const std::uint8_t* p = loader->paletteOf(cell, layer);
                // Three sample bytes stand for the whole palette. For the grey ramp used when
                // there are no tables, bytes 0, 5 and 1023 are 0, 1 and 255, packed as 0xFF0100.
                out.push_back(p[0] | p[5] << 8 | p[1023] << 16);
            }
        return out;
    }

    RRef<VOXA_RRaniLoader8888> loader{new VOXA_RRaniLoader8888};
};

// Loaded size 1000 of a 5000-byte file (without palette tables, which would not fit).
RaniDesc raniPartlyLoaded(bool wholeFileRZ) {
    // A single palette of 1024 bytes is already larger than the 1000 bytes to be loaded, so both
    // tables go.
    RaniDesc d = raniTestCharacter();
    d.palette0.reset();
    d.palette1.reset();
    // Both low bits are set in the file; after loading, the test expects 2, so bit 0 must be gone
    // from the loaded data.
    d.flags = 3;
    d.loadedPadTo = 1000;
    d.tailBytes = 4000;
    d.wholeFileRZ = wholeFileRZ;
    return d;
}

// Loads the same content twice through one loader, first plain and then compressed, and expects
// equal look-ups although the two data blocks differ in size.
TEST_F(RaniLoader, ReadsOnlyTheLoadedPartAndTheCompressedCopyLoadsTheSameTables) {
    RaniLayout layout;
    putRani("chara/plain.rani", raniBytes(raniPartlyLoaded(false), &layout));
    putRani("chara/packed.rani", raniBytes(raniPartlyLoaded(true)));
    ASSERT_EQ(layout.loadedSize, 1000u);
    ASSERT_EQ(layout.totalSize, 5000u);

    ASSERT_TRUE(loader->open(u"/chara/plain.rani", VOXA_RRaniLoader8888::CHARACTER_HEAP));
    EXPECT_EQ(loader->loadState(), VOXA_RRaniLoader8888::STATE_HEADER);
    EXPECT_EQ(pollToEnd(), 0);
    ASSERT_TRUE(loader->isLoaded());
    EXPECT_EQ(loader->dataBlock()->size(), 1000u);
    EXPECT_EQ(loader->dataBlock()->heapId(), 5);
    // The size in the loaded data is rewritten to the part that was read, 1000, while the separate
    // header copy keeps the file's 5000. Code that walks the data has to use the former.
    EXPECT_EQ(readLe32(loader->data() + RANI_HEADER_TOTAL_SIZE), 1000u);
    EXPECT_EQ(readLe32(loader->data() + RANI_HEADER_FLAGS), 2u);
    EXPECT_EQ(readLe32(loader->header() + RANI_HEADER_TOTAL_SIZE), 5000u); // the copy as read
    EXPECT_FLOAT_EQ(loader->pixelScale(), 0.01f);
    // Taken now, because the next open on this loader gives up the plain data.
    const std::vector<std::uint32_t> plain = answers();

    // The compressed copy: poll answers false without waiting while the inflation is held.
    raniLoaderHold = true;
    // The hold is already up here; raised after open, it could come too late and the inflation
    // would run through.
    ASSERT_TRUE(loader->open(u"/chara/packed.rani", VOXA_RRaniLoader8888::CHARACTER_HEAP));
    EXPECT_FALSE(loader->isLoaded());
    // Up to 5000 rounds of at least one millisecond for the expand thread to reach the hook. No
    // poll may answer true meanwhile, as the load cannot end while held.
    for (int i = 0; i < 5000 && !raniLoaderHeld; ++i) {
        EXPECT_FALSE(loader->poll());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(raniLoaderHeld);
    for (int i = 0; i < 20; ++i) {
        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(loader->poll());
        // The limit is far above the cost of a poll that only looks, yet a poll that waited for
        // the held thread would never return at all.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
        EXPECT_EQ(loader->loadState(), VOXA_RRaniLoader8888::STATE_EXPAND);
    }
    raniLoaderHold = false;
    EXPECT_EQ(pollToEnd(), 0);
    ASSERT_TRUE(loader->isLoaded());
    // Inflation yields the whole file, so the block is 5000 bytes, yet the size in its header is
    // again cut to 1000. Block size and header size agree only for the plain file.
    EXPECT_EQ(loader->dataBlock()->size(), 5000u); // inflated whole
    EXPECT_EQ(readLe32(loader->data() + RANI_HEADER_TOTAL_SIZE), 1000u);
    EXPECT_EQ(answers(), plain);
}

// Unload has to wait for the expand thread, which is still using both the compressed source and
// the destination; freeing them earlier would pull memory from under it.
TEST_F(RaniLoader, UnloadDuringAHeldInflationWaitsThenLeavesNothingBehind) {
    putRani("chara/packed.rani", raniBytes(raniPartlyLoaded(true)));
    // Measured before open, so that the load's own blocks are not part of the baseline.
    const std::size_t used5 = raniHeapUsed(5), used1 = raniHeapUsed(1);
    raniLoaderHold = true;
    ASSERT_TRUE(loader->open(u"/chara/packed.rani", VOXA_RRaniLoader8888::CHARACTER_HEAP));
    for (int i = 0; i < 5000 && !raniLoaderHeld; ++i) {
        loader->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(raniLoaderHeld);
    EXPECT_GT(raniHeapUsed(5), used5); // the destination
    EXPECT_GT(raniHeapUsed(1), used1); // the compressed file
    // The main thread is about to block in unload, so another thread has to drop the hold. Keep
    // ASSERT macros out of the lines up to join: an early return would destroy a joinable
    // std::thread, which ends the program.
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        raniLoaderHold = false;
    });
    const auto before = std::chrono::steady_clock::now();
    loader->unload();
    const auto waited = std::chrono::steady_clock::now() - before;
    releaser.join();
    // Ten milliseconds less than the releaser sleeps, because its sleep may begin before the clock
    // is read.
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_FALSE(loader->isLoaded());
    EXPECT_EQ(loader->loadState(), VOXA_RRaniLoader8888::STATE_IDLE);
    std::int32_t error = -1;
    // An idle loader answers true with error 0, so an unload does not look like a failed load.
    EXPECT_TRUE(loader->poll(&error));
    EXPECT_EQ(error, 0);
    // The finished expand thread is released through this queue, so the heaps are compared only
    // after it has run.
    runOwnQueue();
    EXPECT_EQ(raniHeapUsed(5), used5);
    EXPECT_EQ(raniHeapUsed(1), used1);
}

// One loader goes through all the cases in turn, so each failure must also leave it fit for the
// next open.
TEST_F(RaniLoader, MissingTruncatedAndBadFilesFailWithTheirErrorsAndKeepNothing) {
    std::vector<std::uint8_t> plain = raniBytes(raniPartlyLoaded(false));
    std::vector<std::uint8_t> packed = raniBytes(raniPartlyLoaded(true));
    // Half of the 1000 bytes the header asks for; the next file is cut to 100 bytes.
    putRani("short.rani", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 500));
    putRani("tiny.rani", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 100));
    putRani("empty.rani", {});
    putRani("packed_cut.rani", std::vector<std::uint8_t>(packed.begin(), packed.end() - 8));
    std::vector<std::uint8_t> badInflate = packed;
    // XOR with a non-zero value changes a byte whatever it held, so the middle of the compressed
    // stream is sure to differ while the file keeps its length.
    badInflate[badInflate.size() / 2] ^= 0xFF;
    badInflate[badInflate.size() / 2 + 1] ^= 0x5A;
    putRani("packed_bad.rani", badInflate);
    const std::size_t used5 = raniHeapUsed(5), used1 = raniHeapUsed(1);
    const struct Case {
        const char16_t* path;
        std::int32_t error;
    } cases[] = {
        {u"/missing.rani", 2},    {u"/short.rani", 7},      {u"/tiny.rani", 7},
        {u"/empty.rani", 7},      {u"/packed_cut.rani", 7}, {u"/packed_bad.rani", 7},
        {u"/../outside.rani", 0}, // refused by the path rules; only its failure matters
    };
    for (const Case& c : cases) {
        const std::string what = utf16ToUtf8(c.path);
        std::int32_t error = -1;
        // A load can fail at once in open, where errorCode has the reason, or later, where poll
        // delivers it. Both ways lead to the same checks.
        if (loader->open(c.path, VOXA_RRaniLoader8888::CHARACTER_HEAP))
            error = pollToEnd();
        else
            error = loader->errorCode();
        // An expected 0 in the table means that any error will do, not that the load should
        // succeed.
        if (c.error != 0)
            EXPECT_EQ(error, c.error) << what;
        else
            EXPECT_NE(error, 0) << what;
        EXPECT_FALSE(loader->isLoaded()) << what;
        EXPECT_EQ(loader->loadState(), VOXA_RRaniLoader8888::STATE_IDLE) << what;
        runOwnQueue();
        EXPECT_EQ(raniHeapUsed(5), used5) << what;
        EXPECT_EQ(raniHeapUsed(1), used1) << what;
    }
}

TEST_F(RaniLoader, HeaderFormatIsNormalisedAndAZeroScaleTakesTheDefault) {
    // In these cases the top bit is dropped, and bit 0x100000 vanishes from 0x78 and 0x79 but
    // turns into 0x200000 on other values: 0x184000 becomes 0x284000. Values with neither bit stay
    // as they are.
    const struct Case {
        std::uint32_t written;
        std::uint32_t kept;
    } cases[] = {
        {0x100079, 121},      {0x100078, 120},
        {0x80100079, 121},    {0x100001, 0x200001},
        {0x80000001, 1},      {1, 1},
        {121, 121},           {0x81000, 0x81000},
        {0x184000, 0x284000}, {0x80081000, 0x81000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normaliseRaniPixelFormat(c.written), c.kept) << std::hex << c.written;
    // One through a whole load, on the shared effect heap.
    RaniDesc d = raniTestCharacter();
    // Carries both bits at once, so the load must apply the whole rule to end at 121.
    d.pixelFormat = 0x80100079;
    d.pixelScale = 0.0f;
    putRani("effect.rani", raniBytes(d));
    ASSERT_TRUE(loader->open(u"/effect.rani", VOXA_RRaniLoader8888::SHARED_EFFECT_HEAP));
    EXPECT_EQ(pollToEnd(), 0);
    ASSERT_TRUE(loader->isLoaded());
    EXPECT_EQ(loader->dataBlock()->heapId(), 1);
    EXPECT_EQ(loader->pixelFormat(), 121u);
    EXPECT_EQ(loader->pageImage().format, 121u);
    EXPECT_EQ(loader->pageImage().width, RANI_TEST_PAGE_W);
    EXPECT_EQ(loader->pageImage().height, RANI_TEST_PAGE_H);
    EXPECT_FLOAT_EQ(loader->pixelScale(), 0.0045f);
}

// The look-ups over data in memory.
class RaniLookUps : public testing::Test {
protected:
    // A member of the fixture, so it outlives the loaders, which are locals of the test bodies.
    SmallHeaps heaps;
};

// 65535 is the answer for "no cell", whether the anime, the frame or the layer is missing or the
// frame itself names none.
TEST_F(RaniLookUps, CellOfAnswersTheFrameTablesAndNoCellOutsideThem) {
    const RaniMemoryFile file(raniTestCharacter());
    ASSERT_TRUE(file.accepted);
    const VOXA_RRaniLoader8888& l = *file.loader;
    // Anime 0 has one layer with cells 0, 1, 0, and a request for layer 1 falls back to it. Anime
    // 1 has two layers, and a frame without a cell in layer 1 stays 65535 instead of falling back.
    const struct Case {
        std::uint16_t anime, frame;
        int layer;
        std::uint16_t cell;
    } cases[] = {
        {0, 0, 0, 0},         {0, 1, 0, 1},     {0, 2, 0, 0},
        {0, 1, 1, 1},     // one layer: layer 1 gives layer 0's cell
        {0, 3, 0, 65535}, // past the frame count
        {1, 0, 0, 0},         {1, 0, 1, 1},     {1, 1, 0, 1},
        {1, 1, 1, 65535},     {2, 0, 0, 65535}, // no frames
        {3, 1, 0, 65535},                       // the frame names no cell
        {4, 0, 0, 65535},                       // beyond the anime table
        {65535, 0, 1, 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.cellOf(c.anime, c.frame, c.layer), c.cell)
            << c.anime << " " << c.frame << " " << c.layer;
    EXPECT_EQ(l.animeFrameCount(0), 3);
    EXPECT_TRUE(l.animeLoops(0));
    EXPECT_EQ(l.animeFrameCount(1), 2);
    EXPECT_FALSE(l.animeLoops(1));
    // Anime 2 is in the table but has no frames; anime 4 is outside it. Both count 0 frames, so a
    // caller cannot tell them apart this way.
    EXPECT_EQ(l.animeFrameCount(2), 0);
    EXPECT_EQ(l.animeFrameCount(4), 0);
    EXPECT_FALSE(l.animeLoops(4));
}

TEST_F(RaniLookUps, PaletteOfPicksTheCellsPaletteWidensNibblesAndFallsBackToTheRamp) {
    std::vector<std::uint8_t> ramp(1024);
    // Colour k of the ramp is four bytes of value k: bytes 20 to 23 are all 5.
    for (std::uint32_t i = 0; i < 1024; ++i)
        ramp[i] = static_cast<std::uint8_t>(i / 4);
    // Copies the 1024 bytes at once, since a 16-bit palette is widened into a buffer of the
    // loader's that the next call may fill again.
    const auto bytes = [](const std::uint8_t* p) { return std::vector<std::uint8_t>(p, p + 1024); };

    RaniDesc d = raniTestCharacter();
    d.cells.push_back(RaniCellDesc{0, 2, 0, 0, {0}}); // cell 3: palette 2 = the count
    const RaniMemoryFile file(d);
    ASSERT_TRUE(file.accepted);
    VOXA_RRaniLoader8888& l = *file.loader;
    // The layer picks the table and the cell picks the palette in it. A number not below the
    // table's count, or a cell that does not exist, takes palette 0.
    EXPECT_EQ(bytes(l.paletteOf(0, 0)), raniTestPalette(20)); // palette 1
    EXPECT_EQ(bytes(l.paletteOf(1, 0)), raniTestPalette(10)); // palette 0
    EXPECT_EQ(bytes(l.paletteOf(3, 0)), raniTestPalette(10)); // 2 is not below 2: palette 0
    EXPECT_EQ(bytes(l.paletteOf(0, 1)), raniTestPalette(30)); // 1 is not below 1: palette 0
    EXPECT_EQ(bytes(l.paletteOf(65535, 0)), raniTestPalette(10));

    RaniDesc none = raniTestCharacter();
    // Layer 0 has no table at all and layer 1 has one with no palettes. There is no palette 0 to
    // fall back to in either, so both give the ramp.
    none.palette0.reset();
    none.palette1 = RaniPaletteTableDesc{false, {}, 0}; // count 0
    const RaniMemoryFile noTables(none);
    ASSERT_TRUE(noTables.accepted);
    EXPECT_EQ(bytes(noTables.loader->paletteOf(0, 0)), ramp);
    EXPECT_EQ(bytes(noTables.loader->paletteOf(0, 1)), ramp);
    // The temporary loader lives to the end of the full expression, long enough for its bytes to
    // be copied.
    EXPECT_EQ(bytes(VOXA_RRaniLoader8888().paletteOf(0, 0)), ramp); // no data

    // Format 120: two bytes a colour, nibbles alpha, blue | green, red, each times 17.
    RaniDesc sixteen = raniTestCharacter();
    // The unnormalised value is written, so the widening must go by the format after
    // normalisation, 120.
    sixteen.pixelFormat = 0x100078;
    std::vector<std::uint8_t> nibbles(512);
    std::vector<std::uint8_t> wide(1024);
    for (std::uint32_t i = 0; i < 256; ++i) {
        // For i = 37 the nibbles are a 5, b 2, g 8 and r 10; 15 - i wraps around in unsigned
        // arithmetic and the mask keeps 10. The stored bytes are 0x25 and 0xA8, the widened ones
        // 85, 34, 136 and 170.
        const std::uint8_t a = i & 15, b = (i >> 4) & 15, g = (i + 3) & 15, r = (15 - i) & 15;
        nibbles[2 * i] = static_cast<std::uint8_t>(a | b << 4);
        nibbles[2 * i + 1] = static_cast<std::uint8_t>(g | r << 4);
        const std::uint8_t w[4] = {
            static_cast<std::uint8_t>(a * 17), static_cast<std::uint8_t>(b * 17),
            static_cast<std::uint8_t>(g * 17), static_cast<std::uint8_t>(r * 17)};
        std::memcpy(&wide[4 * i], w, 4);
    }
    // The two palettes differ, so taking the wrong one shows. In the first, each nibble is 1 and
    // widens to 17.
    sixteen.palette0 =
        RaniPaletteTableDesc{true, {std::vector<std::uint8_t>(512, 0x11), nibbles}, 0};
    const RaniMemoryFile file120(sixteen);
    ASSERT_TRUE(file120.accepted);
    EXPECT_EQ(bytes(file120.loader->paletteOf(0, 0)), wide); // cell 0: palette 1
    EXPECT_EQ(bytes(file120.loader->paletteOf(1, 0)), std::vector<std::uint8_t>(1024, 17));
}

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes small files as the animation
// data's fuzz seeds (fuzz/corpus/rani/<name>); otherwise it does nothing.
TEST(RaniSeeds, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    SmallHeaps heaps;
    const RaniDesc character = raniTestCharacter();
    RaniDesc packed = raniTestCharacter();
    packed.wholeFileRZ = true;
    RaniDesc formats = raniTestCharacter();
    formats.pixelFormat = 0x100078;
    formats.pages = {raniTestPage(120), raniTestPage(1), raniTestPage(1)};
    // 8 x 4 pixels of 4 bytes make 128 bytes. Only the bytes that resize adds take the given
    // value.
    formats.pages[1].pixels.resize(128, 7);
    formats.pages[2].pixels.resize(128, 9);
    formats.pages[2].storeRZ = true;
    // The test character has cells 0 to 2, so the two added here are 3 and 4, the numbers the new
    // anime uses. Changing the order of the pushes changes what it shows.
    formats.cells.push_back(RaniCellDesc{1, 0, 3, 0, {1, 0}});
    formats.cells.push_back(RaniCellDesc{2, 1, 0, 2, {1}});
    formats.animes.push_back(RaniAnimeDesc{true, true, {3, 4, 0}, {4, 3, RANI_NO_CELL}});
    // With a single palette left, cells that name palette 1 go through the fallback to palette 0.
    formats.palette0 = RaniPaletteTableDesc{true, {std::vector<std::uint8_t>(512, 0x3C)}, 0};
    formats.palette1.reset();
    // For the page cache: two paletted pages used in turn through both palettes, a cell naming
    // a page past the table, a part reaching past its page and a palette number past the count.
    RaniDesc cached = raniTestCharacter();
    cached.pages = {raniTestPage(121), raniTestPage(121, 50)};
    cached.parts.push_back(RaniPartDesc{6, 2, 0, 0, 10, 10});
    // These become cells 3, 4 and 5: the second names page 5 of two pages, the third palette 7 of
    // two palettes. The anime below mixes them with ordinary cells in both layers.
    cached.cells.push_back(RaniCellDesc{1, 1, 0, 0, {1, 2}});
    cached.cells.push_back(RaniCellDesc{5, 0, 0, 0, {0}});
    cached.cells.push_back(RaniCellDesc{1, 7, 0, 0, {2, 0}});
    cached.animes.push_back(RaniAnimeDesc{true, true, {3, 0, 5, 4, 1}, {5, 3, 1, 0, 4}});
    // The entries refer to the descriptions above rather than copying them, so those must live as
    // long as the table.
    const struct Seed {
        const char* name;
        const RaniDesc& desc;
    } seeds[] = {
        {"character", character}, {"packed", packed}, {"formats", formats}, {"cached", cached}};
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        const std::vector<std::uint8_t> bytes = raniBytes(seed.desc);
        ASSERT_FALSE(bytes.empty()) << seed.name;
        // A plain seed must be accepted before it is written, and a refusal stops the test there;
        // seeds written earlier stay in the folder. The packed seed is written without this check.
        if (!seed.desc.wholeFileRZ) {
            const RaniRawBytes check(bytes);
            ASSERT_TRUE(check.accepted) << seed.name;
        }
        const fs::path path = fs::path(folder) / "rani" / seed.name;
        fs::create_directories(path.parent_path());
        // Opening the stream this way replaces an older seed of the same name, and the temporary
        // closes the file at the end of the statement.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
}

} // namespace rani_loader_fixtures
