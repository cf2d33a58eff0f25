// The virtual file system: path mapping under each root, open errors, reads at offsets, whole
// file reads, the second data root and the lookups built on opening.
#include <gtest/gtest.h>

#include <cstring>
#include <system_error>

#include "engine/core/file.h"
#include "tests/core/file_test_fixture.h"

namespace {

using namespace file_test;

// These tests pin down how a virtual path and a mode become a native path, and what opening and
// reading then do. The first checks the mapping as plain strings; the later ones put real files in
// the fixture's fresh folder, open them through RFile and compare bytes, error codes and folder
// listings. The fixture's file system is shared state within a test: setting the second data root
// changes later lookups, so cases that need it unset must run first. The last tests cover the path
// helpers built on opening.
TEST_F(FileTest, MapVirtualPathPutsTheRootInFrontOfTheCleanPath) {
    const std::u16string data = root1();
    const std::u16string working = utf8ToUtf16(folder.string());
    struct Case {
        const char* name;
        std::u16string path;
        std::uint32_t mode;
        // An empty string means the path was refused. The row "climb after dot" is refused
        // although a native lookup would come back to fsroot/x: stepping above the root is enough,
        // wherever the path ends. In "/a/../../x" the depth goes 1, 0, then below the root. The
        // NUL row passes its length, 4, because a plain literal would end at the NUL and become
        // "/a".
        std::u16string expected;
    } cases[] = {
        {"data any", u"/data/a.png", FILE_MODE_READ_DATA, data + u"/data/a.png"},
        {"data root 1", u"/data/a.png", 0x40010001, data + u"/data/a.png"},
        {"writable data", u"/a.bin", 0xC0200006, data + u"/a.bin"},
        {"working", u"/save.dat", FILE_MODE_SAVE, working + u"/save.dat"},
        {"no root 2 set", u"/data/a.png", 0x40020001, u""},
        {"relative", u"data/a.png", FILE_MODE_READ_DATA, u""},
        {"empty", u"", FILE_MODE_READ_DATA, u""},
        {"unknown root", u"/a.png", 0x12340001, u""},
        {"dots resolved", u"/a/./b/../c.png", FILE_MODE_READ_DATA, data + u"/a/c.png"},
        {"empty parts", u"/a//b/", FILE_MODE_READ_DATA, data + u"/a/b"},
        {"backslashes", u"/a\\b.png", FILE_MODE_READ_DATA, data + u"/a/b.png"},
        {"climb from root", u"/../x", FILE_MODE_READ_DATA, u""},
        {"climb past root", u"/a/../../x", FILE_MODE_SAVE, u""},
        {"backslash climb", u"/a\\..\\..\\x", FILE_MODE_READ_DATA, u""},
        {"climb after dot", u"/./../fsroot/x", FILE_MODE_READ_DATA, u""},
        {"NUL inside", std::u16string(u"/a\0b", 4), FILE_MODE_READ_DATA, u""},
        {"native unchanged", u"rel/../odd\\p", FILE_MODE_READ_NATIVE, u"rel/../odd\\p"},
    };
    // This loop must run before root 2 is set below, since the "no root 2 set" row expects an
    // empty result.
    for (const Case& c : cases)
        EXPECT_EQ(mapVirtualPath(c.path, c.mode), c.expected) << c.name;

    system->setDataRoot2(u"/elsewhere");
    EXPECT_EQ(mapVirtualPath(u"/a.png", 0x40020001), u"/elsewhere/a.png");
    // Mapping with the read-data mode still gives root 1 after root 2 is set, so the mapped string
    // alone does not tell which file an open will use.
    EXPECT_EQ(mapVirtualPath(u"/a.png", FILE_MODE_READ_DATA), data + u"/a.png")
        << "the choice of root 2 is made at open";
    system->setDataRoot2(data);
    EXPECT_EQ(system->dataRoot2(), u"") << "equal to root 1";
}

// Tries opens that must fail, then shows that neither data root was changed by them. The climbing
// rows aim at a file that exists, so their not-found code comes from the refused path and not from
// a missing file.
TEST_F(FileTest, OpenFailuresAnswerTheirCodesAndTouchNothing) {
    putData("kept.txt", "kept");
    putData("sub/inner.txt", "inner");
    // This file lies beside fsroot. With backslashes taken as separators, "/sub\..\..\outside.txt"
    // goes into sub, back to fsroot, then out to this file, which must stay out of reach.
    writeBytes(folder / "outside.txt", "secret");
    system->setDataRoot2(utf8ToUtf16((folder / "root2").string()));
    // The folder has to exist because namesIn lists it at the end, and a directory iterator throws
    // on a missing folder.
    fs::create_directories(folder / "root2");
    const auto before = namesIn(folder / "fsroot");
    struct Case {
        const char* name;
        std::u16string path;
        std::uint32_t mode;
        std::int32_t error;
    } cases[] = {
        {"write under data any", u"/kept.txt", 0x40040002, FILE_ERROR_OTHER},
        {"create under data any", u"/new.txt", 0x40040006, FILE_ERROR_OTHER},
        {"create under root 1", u"/kept.txt", 0x40010006, FILE_ERROR_OTHER},
        {"create under root 2", u"/kept.txt", 0x40020006, FILE_ERROR_OTHER},
        {"missing file", u"/missing.png", FILE_MODE_READ_DATA, FILE_ERROR_NOT_FOUND},
        {"missing folder", u"/nowhere/a.png", FILE_MODE_READ_DATA, FILE_ERROR_NOT_FOUND},
        {"file as folder", u"/kept.txt/a", FILE_MODE_READ_DATA, FILE_ERROR_NOT_FOUND},
        {"relative", u"kept.txt", FILE_MODE_READ_DATA, FILE_ERROR_NOT_FOUND},
        {"climb to working", u"/../outside.txt", FILE_MODE_READ_DATA, FILE_ERROR_NOT_FOUND},
        {"climb by backslash", u"/sub\\..\\..\\outside.txt", FILE_MODE_READ_DATA,
         FILE_ERROR_NOT_FOUND},
        {"no access bits", u"/kept.txt", FILE_MODE_SOURCE_BASE, FILE_ERROR_OTHER},
        {"folder", u"/sub", FILE_MODE_READ_DATA, FILE_ERROR_OTHER},
    };
    for (const Case& c : cases) {
        // A new RFile for each row keeps an error code of one row from passing for the result of
        // the next.
        RFile file;
        EXPECT_FALSE(file.open(c.path, c.mode)) << c.name;
        EXPECT_EQ(file.errorCode(), c.error) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
    }
    EXPECT_EQ(namesIn(folder / "fsroot"), before);
    // The listing would not show a truncated file, so the contents are compared too; two create
    // rows name this existing file.
    EXPECT_EQ(readBytes(folder / "fsroot/kept.txt"), "kept");
    EXPECT_TRUE(namesIn(folder / "root2").empty());
}

// Follows the read position through a ten-byte file, then checks that failed reads leave the file
// usable until it is closed.
TEST_F(FileTest, ReadsMoveFromEachOriginAndFailWhenShort) {
    putData("digits.txt", "0123456789");
    RFile file;
    ASSERT_TRUE(file.open(u"/digits.txt", FILE_MODE_READ_DATA));
    EXPECT_EQ(file.size(), 10u);
    char buffer[16] = {};
    EXPECT_TRUE(file.readAt(buffer, 0, 0, FILE_ORIGIN_BEGIN));
    EXPECT_EQ(file.state(), RFile::STATE_OPEN) << "nothing was queued for 0 bytes";
    // The arguments are size, offset and origin: 3 bytes from offset 2 give "234" and leave the
    // position at 5.
    ASSERT_TRUE(file.readAt(buffer, 3, 2, FILE_ORIGIN_BEGIN));
    EXPECT_EQ(std::string(buffer, 3), "234");
    // Unlike readAt, read needs a wait before the buffer may be looked at. It takes bytes 5 and 6.
    ASSERT_TRUE(file.read(buffer, 2));
    ASSERT_TRUE(file.wait());
    EXPECT_EQ(std::string(buffer, 2), "56") << "from the current position";
    // The end is 10, so offset -3 starts at 7.
    ASSERT_TRUE(file.readAt(buffer, 3, -3, FILE_ORIGIN_END));
    EXPECT_EQ(std::string(buffer, 3), "789");

    // Asking for 11 bytes of 10 fails as a whole; a short read does not count as success.
    EXPECT_FALSE(file.readAt(buffer, 11, 0, FILE_ORIGIN_BEGIN)) << "past the end";
    EXPECT_EQ(file.errorCode(), FILE_ERROR_OTHER);
    EXPECT_EQ(file.state(), RFile::STATE_FAILED);
    EXPECT_FALSE(file.readAt(buffer, 1, -20, FILE_ORIGIN_CURRENT)) << "before the start";
    EXPECT_EQ(file.errorCode(), FILE_ERROR_OTHER);
    ASSERT_TRUE(file.readAt(buffer, 1, 0, FILE_ORIGIN_BEGIN)) << "a failure is not sticky";
    EXPECT_EQ(file.errorCode(), FILE_ERROR_NONE);

    file.close();
    EXPECT_FALSE(file.readAt(buffer, 1, 0, FILE_ORIGIN_BEGIN)) << "closed";
    EXPECT_FALSE(file.wait());
}

// Checks the block readAll returns: its heap, size, bytes and alignment, and when there is no
// block at all.
TEST_F(FileTest, ReadAllFillsABlockOnTheHeapWithTheAlignmentRaised) {
    std::string bytes(3000, '\0');
    // Since 7 is odd, the low byte takes all 256 values before it repeats, so shifted or repeated
    // data shows up in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    putData("blob.bin", bytes);
    putData("empty.bin", "");
    RFile file;
    ASSERT_TRUE(file.open(u"/blob.bin", FILE_MODE_READ_DATA));
    RRef<RMemBlock> block = file.readAll(DEVICE_HEAP_ID, 1);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->heapId(), DEVICE_HEAP_ID);
    ASSERT_EQ(block->size(), bytes.size());
    EXPECT_EQ(std::memcmp(block->data(), bytes.data(), bytes.size()), 0);
    // An alignment of 1 was asked for, yet the block must still start at a multiple of 4.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->data()) % 4, 0u);
    EXPECT_FALSE(file.readAll(MAIN_HEAP_ID, 4)) << "the position is at the end now";

    // Opening again on the same object puts the position back at the start, without a close in
    // between.
    ASSERT_TRUE(file.open(u"/blob.bin", FILE_MODE_READ_DATA));
    block = file.readAll(MAIN_HEAP_ID, 62);
    ASSERT_TRUE(block);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->data()) % 64, 0u) << "62 raised to 64";
    EXPECT_FALSE(file.readAll(3, 4)) << "no heap in slot 3";

    ASSERT_TRUE(file.open(u"/empty.bin", FILE_MODE_READ_DATA));
    // An empty file gives a valid block of size 0, whereas a file already read to its end gives
    // none. Callers can thus tell an empty file from a failed read.
    block = file.readAll(MAIN_HEAP_ID, 4);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 0u);
    file.close();
    EXPECT_FALSE(file.readAll(MAIN_HEAP_ID, 4)) << "closed";
}

// Tests both sides of the size limit: sizes are reported in 32 bits, so 4294967295 bytes still fit
// and 4294967296 do not.
TEST_F(FileTest, FilesOfFourGibibytesOrMoreAreRefused) {
    const std::uint64_t limit = std::uint64_t{1} << 32;
    std::error_code error;
    writeBytes(folder / "fsroot/edge.bin", "");
    writeBytes(folder / "fsroot/huge.bin", "");
    // The overload with an error code does not throw, so a file system that cannot grow the file
    // leads to the skip below. The second resize runs only after a success, as it would overwrite
    // the first error.
    fs::resize_file(folder / "fsroot/edge.bin", limit - 1, error);
    if (!error)
        fs::resize_file(folder / "fsroot/huge.bin", limit, error);
    if (error)
        GTEST_SKIP() << "no sparse files here: " << error.message();
    RFile file;
    ASSERT_TRUE(file.open(u"/edge.bin", FILE_MODE_READ_DATA));
    EXPECT_EQ(file.size(), 0xFFFFFFFFu);
    // The object still has edge.bin open here. The failed open must leave it closed and not
    // holding the earlier file.
    EXPECT_FALSE(file.open(u"/huge.bin", FILE_MODE_READ_DATA));
    EXPECT_EQ(file.errorCode(), FILE_ERROR_OTHER);
    EXPECT_FALSE(file.isOpen());
}

// With both roots set, the read-data mode takes the file from root 2 if it is there and otherwise
// falls back to root 1.
TEST_F(FileTest, DataAnyReadsFromRootTwoWhenTheFileIsThere) {
    const fs::path second = folder / "root2";
    system->setDataRoot2(utf8ToUtf16(second.string()));
    putData("both.txt", "one");
    putData("first.txt", "one");
    writeBytes(second / "both.txt", "two");
    writeBytes(second / "second.txt", "two");
    struct Case {
        std::u16string path;
        const char* expected;
    } cases[] = {{u"/both.txt", "two"}, {u"/first.txt", "one"}, {u"/second.txt", "two"}};
    for (const Case& c : cases) {
        RFile file;
        ASSERT_TRUE(file.open(c.path, FILE_MODE_READ_DATA));
        // There is no room for a terminator, so the string below is built with an explicit length.
        char buffer[3];
        ASSERT_TRUE(file.readAt(buffer, 3, 0, FILE_ORIGIN_BEGIN));
        EXPECT_EQ(std::string(buffer, 3), c.expected);
    }
    // Mode 0x40010001 looks in root 1 alone, and second.txt exists only in root 2.
    EXPECT_FALSE(fileExists(u"/second.txt", 0x40010001));
}

// The path itself wins if it exists; otherwise its extension is swapped, so "/ui/logo.png" becomes
// "/ui/logo.rtex" if that exists. An empty result means neither was found, and a path that climbs
// above the root is not resolved either.
TEST_F(FileTest, ResolveVariantPathPrefersThePathThenTheVariant) {
    putData("ui/title.png", "png");
    putData("ui/logo.rtex", "rtex");
    putData("top.rtex", "rtex");
    struct Case {
        std::u16string path;
        std::u16string extension;
        std::u16string expected;
    } cases[] = {
        {u"/ui/title.png", u".rtex", u"/ui/title.png"},
        {u"/ui/logo.png", u".rtex", u"/ui/logo.rtex"},
        {u"/top.png", u".rtex", u"/top.rtex"},
        {u"/ui/none.png", u".rtex", u""},
        {u"/ui/logo.png", u"", u""},
        {u"/../ui/logo.png", u".rtex", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveVariantPath(c.path, c.extension), c.expected) << utf16ToUtf8(c.path);
}

// An open with the save mode would start a new file, so asking with that same mode is the case
// where a lookup could do damage.
TEST_F(FileTest, FileExistsNeverCreatesOrTruncates) {
    writeBytes(folder / "save.dat", "old");
    EXPECT_TRUE(fileExists(u"/save.dat", FILE_MODE_SAVE));
    EXPECT_FALSE(fileExists(u"/other.dat", FILE_MODE_SAVE));
    EXPECT_TRUE(fileExists(u"/save.dat", FILE_MODE_READ_WORKING));
    EXPECT_EQ(readBytes(folder / "save.dat"), "old");
    // Comparing the whole set shows that neither other.dat nor a temporary was left behind.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"fsroot", "save.dat"}));
    const std::string native = (folder / "save.dat").string();
    EXPECT_TRUE(fileExists(utf8ToUtf16(native), FILE_MODE_READ_NATIVE));
}

} // namespace
