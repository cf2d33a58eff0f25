// File sources, memfs archives and data documents, over a temporary data root.
#include <gtest/gtest.h>

#include "engine/core/file_loader.h"
#include "engine/core/json.h"
#include "engine/core/rson.h"
#include "engine/core/rz_block.h"
#include "engine/core/value_document.h"
#include "tests/core/file_test_fixture.h"
#include "tests/support/shared_rson_image.h"
#include "tests/support/text_bytes.h"

namespace {

using file_test::FileTest;

// Builds small memfs archives and data documents, then checks what the reading functions give
// back. An archive made by makeArchive goes either straight from memory into the memfs functions
// and the expanded loader, or through putData onto the temporary data root, where the file loaders
// open it by path. The document tests follow the same round trip: encodeValueDocument produces
// bytes in binary or text form, and loadValueDocument or parseValueDocument turns them back into a
// value tree. Refused input is expected to show as a null block, null loader or null value, so
// most checks need no error handling.
struct ArchiveEntry {
    const char16_t* path;
    std::string bytes;
    bool compress;
};

// An archive document like the ones kqtool writes; with a body, the payloads go to *body.
RRef<RMemBlock> makeArchive(const std::vector<ArchiveEntry>& entries, bool withBody,
                            std::string* body, int version = 102, bool asText = false) {
    RVariant root, paths, bin;
    root.setEmptyTable();
    paths.setEmptyTable();
    bin.setEmptyArray();
    for (const ArchiveEntry& e : entries) {
        // The payload is what gets stored, so for a compressed entry both the recorded size and
        // the bytes are those after deflation, and a reader has to inflate them to return the
        // original text.
        RRef<RMemBlock> payload = blockOf(e.bytes);
        if (e.compress)
            payload = deflateToRZBlock(payload->data(), payload->size());
        RVariant entry;
        if (withBody) {
            entry.setEmptyArray();
            // The offset must be taken before the payload is appended. With an empty body and an
            // uncompressed five-byte first entry, that entry becomes [0, 5] and the next one
            // starts at 5.
            entry.append(RVariant(static_cast<std::int32_t>(body->size())));
            entry.append(RVariant(static_cast<std::int32_t>(payload->size())));
            body->append(bytesOf(payload));
        } else {
            // Without a body the entry is just an index into bin, read before the append: the
            // first entry gets 0, the second 1.
            entry = RVariant(static_cast<std::int32_t>(bin.arraySize()));
            RVariant binary;
            binary.setBinary(payload);
            bin.append(binary);
        }
        paths.set(e.path, entry);
    }
    root.set(u"@fileType", RVariant(u"kqlib/memfs"));
    // A negative version leaves the key out altogether, which is how a test gets an archive that
    // states no version.
    if (version >= 0)
        root.set(u"@version", RVariant(static_cast<std::int32_t>(version)));
    root.set(u"hasSeparateBody", RVariant(withBody));
    root.set(u"path", paths);
    root.set(u"bin", bin);
    return encodeValueDocument(root, asText);
}

// Covers a compressed entry, a stored one, and one whose content resembles the compressed form.
// The last needs its explicit length of 10, since the literal holds zero bytes that would
// otherwise end the string after "RZ".
const std::vector<ArchiveEntry> SAMPLE_ENTRIES = {
    {u"/spec_pc/shader_glsl/bone_pc.vert", std::string(300, 'v'), true},
    {u"/raw.txt", "stored raw", false},
    {u"/looks_rz.bin", std::string("RZ\0\0\0\4data", 10),
     true}, // raw bytes that begin with "RZ" go wrapped
};

// Adds nothing to the fixture; it only gives these tests their own suite name.
class FileLoaderTest : public FileTest {};

TEST_F(FileLoaderTest, ArchiveWithoutBodyFindsEntriesExactly) {
    // The body pointer may be null here because makeArchive touches it only when withBody is true.
    RRef<RMemBlock> archive = makeArchive(SAMPLE_ENTRIES, false, nullptr);
    ASSERT_TRUE(archive);
    EXPECT_EQ(bytesOf(memfsOpenFile(archive, nullptr, u"spec_pc/shader_glsl/bone_pc.vert")),
              std::string(300, 'v'))
        << "a missing leading '/' finds the same entry";
    EXPECT_EQ(bytesOf(memfsOpenFile(archive, nullptr, u"/raw.txt")), "stored raw");
    EXPECT_EQ(bytesOf(memfsOpenFile(archive, nullptr, u"/looks_rz.bin")),
              std::string("RZ\0\0\0\4data", 10));
    EXPECT_FALSE(memfsOpenFile(archive, nullptr, u"/RAW.txt")) << "letter case matters";
    EXPECT_FALSE(memfsOpenFile(archive, nullptr, u""));
    EXPECT_TRUE(memfsFileExists(archive, u"/raw.txt"));
    EXPECT_FALSE(memfsFileExists(archive, u"/missing"));
    EXPECT_FALSE(memfsHasSeparateBody(archive));
}

TEST_F(FileLoaderTest, VersionRuleAndDocumentForms) {
    const std::vector<ArchiveEntry> one = {{u"/a", "alpha", false}};
    // Version 103 is refused while the default 102 opens, so the limit lies between them.
    EXPECT_FALSE(memfsOpenFile(makeArchive(one, false, nullptr, 103), nullptr, u"/a"));
    EXPECT_EQ(bytesOf(memfsOpenFile(makeArchive(one, false, nullptr, -1), nullptr, u"/a")), "alpha")
        << "no version reads as 0";
    EXPECT_EQ(bytesOf(memfsOpenFile(makeArchive(one, false, nullptr, 102, true), nullptr, u"/a")),
              "alpha")
        << "an archive document in JSON text";
}

// Only the exact file type opens, in either document form.
TEST_F(FileLoaderTest, FileTypeMustMatchExactly) {
    const std::vector<ArchiveEntry> one = {{u"/a", "alpha", false}};
    // Parsing a valid archive back into a tree lets the loop replace the file type alone, so any
    // difference in the outcome comes from that one key.
    RVariant root = parseValueDocument(makeArchive(one, false, nullptr, 102, true));
    ASSERT_TRUE(root.isTable());
    // Only the first value is right. The others are one character too long, a bare prefix, empty,
    // a number and null, which rules out prefix matching and lenient conversion.
    const RVariant types[] = {RVariant(u"kqlib/memfs"), RVariant(u"kqlib/memfs2"),
                              RVariant(u"kqlib/mem"), RVariant(u""), RVariant(std::int32_t(1)),
                              RVariant()};
    for (std::size_t i = 0; i < std::size(types); ++i) {
        root.set(u"@fileType", types[i]);
        for (const bool asText : {false, true}) {
            const RRef<RMemBlock> archive = encodeValueDocument(root, asText);
            EXPECT_EQ(memfsFileExists(archive, u"/a"), i == 0) << i << " " << asText;
            EXPECT_EQ(bytesOf(memfsOpenFile(archive, nullptr, u"/a")), i == 0 ? "alpha" : "<null>")
                << i << " " << asText;
        }
    }
}

TEST_F(FileLoaderTest, BrokenArchiveEntriesAnswerNull) {
    RVariant root;
    root.setEmptyTable();
    root.set(u"@fileType", RVariant(u"kqlib/memfs"));
    RVariant paths;
    paths.setEmptyTable();
    // The bin array below gets a single element, so 5 lies past its end and -1 before its start;
    // the third entry is not a number at all.
    paths.set(u"/out_of_bin", RVariant(std::int32_t(5)));
    paths.set(u"/negative", RVariant(std::int32_t(-1)));
    paths.set(u"/not_index", RVariant(u"text"));
    root.set(u"path", paths);
    RVariant bin;
    bin.setEmptyArray();
    bin.append(RVariant(std::int32_t(1))); // not a binary
    root.set(u"bin", bin);
    RRef<RMemBlock> archive = encodeValueDocument(root, false);
    for (const char16_t* path : {u"/out_of_bin", u"/negative", u"/not_index"})
        EXPECT_FALSE(memfsOpenFile(archive, nullptr, path));
    root.set(u"@fileType", RVariant(u"other/kind"));
    // With the path table gone as well, the lookup must answer false instead of relying on a table
    // being there.
    root.set(u"path", RVariant());
    EXPECT_FALSE(memfsFileExists(encodeValueDocument(root, false), u"/out_of_bin"));
}

TEST_F(FileLoaderTest, ArchiveWithBodyReadsPositionedPayloads) {
    std::string body;
    RRef<RMemBlock> archive = makeArchive(SAMPLE_ENTRIES, true, &body);
    putData("pack/content.memfs", bytesOf(archive));
    // The body has to sit beside the archive under the name memfsBodyPath derives, as the loader
    // is given only the archive's path.
    putData("pack/content.membody", body);
    EXPECT_EQ(memfsBodyPath(u"/pack/content.memfs"), u"/pack/content.membody");

    RRef<RFileLoader> loader = RMemfsFileLoader::create(u"/pack/content.memfs");
    ASSERT_TRUE(loader);
    EXPECT_EQ(bytesOf(loader->readFile(u"/raw.txt")), "stored raw");
    EXPECT_EQ(bytesOf(loader->readFile(u"/spec_pc/shader_glsl/bone_pc.vert")),
              std::string(300, 'v'));
    EXPECT_TRUE(loader->exists(u"/looks_rz.bin"));
    EXPECT_FALSE(RExpandedMemfsFileLoader::create(archive)) << "in memory there is no body";

    // An entry whose range passes the end of the body is refused.
    RVariant root = parseValueDocument(archive);
    RVariant paths;
    paths.setEmptyTable();
    RVariant entry;
    entry.setEmptyArray();
    // The start is inside the body with two bytes left, and the length of 100 runs 98 bytes past
    // the end. A check of the offset alone would let this through.
    entry.append(RVariant(static_cast<std::int32_t>(body.size() - 2)));
    entry.append(RVariant(std::int32_t(100)));
    paths.set(u"/past_end", entry);
    RVariant copy;
    copy.setEmptyTable();
    copy.set(u"@fileType", RVariant(u"kqlib/memfs"));
    copy.set(u"hasSeparateBody", RVariant(true));
    copy.set(u"path", paths);
    putData("pack/bad.memfs", bytesOf(encodeValueDocument(copy, false)));
    putData("pack/bad.membody", body);
    RRef<RFileLoader> bad = RMemfsFileLoader::create(u"/pack/bad.memfs");
    // The loader itself still opens; the bad range is refused only when the entry is read.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->readFile(u"/past_end"));
    EXPECT_FALSE(RMemfsFileLoader::create(u"/pack/missing.memfs"));
}

TEST_F(FileLoaderTest, ExpandedArchiveCopiesToMeetHeapAndAlignment) {
    RRef<RFileLoader> loader =
        RExpandedMemfsFileLoader::create(makeArchive(SAMPLE_ENTRIES, false, nullptr));
    ASSERT_TRUE(loader);
    // The last two arguments are the heap id and the alignment, as the checks on the returned
    // block show.
    RRef<RMemBlock> aligned = loader->read(u"/raw.txt", 0, 32);
    ASSERT_TRUE(aligned);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned->data()) % 32, 0u);
    EXPECT_EQ(aligned->heapId(), 0);
    EXPECT_EQ(bytesOf(aligned), "stored raw");
    RRef<RMemBlock> onDevice = loader->read(u"/raw.txt", 1, 4);
    ASSERT_TRUE(onDevice);
    EXPECT_EQ(onDevice->heapId(), 1);
}

TEST_F(FileLoaderTest, DirectorySourceReadsUnderTheDataRoot) {
    putData("common/app_info.rson", "info bytes");
    RRef<RFileLoader> root = RDirFileLoader::create(u"/");
    EXPECT_EQ(bytesOf(root->readFile(u"/common/app_info.rson")), "info bytes");
    EXPECT_TRUE(root->exists(u"/common/app_info.rson"));
    EXPECT_FALSE(root->exists(u"/common/missing.rson"));
    // A path that climbs above the data root must give null.
    EXPECT_FALSE(root->readFile(u"/../outside"));
}

TEST_F(FileLoaderTest, DocumentsLoadInEitherForm) {
    RVariant tree;
    tree.setEmptyTable();
    tree.set(u"name", RVariant(u"テスト"));
    tree.set(u"count", RVariant(std::int32_t(3)));
    // The same tree is saved in both forms, so the loop can expect identical values whichever one
    // is read.
    putData("doc.rson", bytesOf(encodeValueDocument(tree, false)));
    putData("doc.json", bytesOf(encodeValueDocument(tree, true)));
    for (const char16_t* path : {u"/doc.rson", u"/doc.json"}) {
        RVariant loaded = loadValueDocument(path, FILE_MODE_SOURCE_BASE);
        EXPECT_EQ(loaded.get(u"name").toString(), u"テスト") << utf16ToUtf8(path);
        EXPECT_EQ(loaded.get(u"count").toInt(), 3);
    }
    // A missing file gives a null value, the same answer as a refused document.
    EXPECT_TRUE(loadValueDocument(u"/missing.json", FILE_MODE_SOURCE_BASE).isNull());
}

// An image of a few kilobytes whose arrays all share the level below describes 4^256 leaves:
// it loads as no document at all, so saving what was loaded writes an empty document.
TEST_F(FileLoaderTest, DocumentWhoseTreeExpandsPastItsSizeIsRefused) {
    const std::vector<std::uint8_t> hostile = sharedChildrenRsonImage(256, 4);
    putData("shared.rson", std::string(hostile.begin(), hostile.end()));
    const RVariant loaded = loadValueDocument(u"/shared.rson", FILE_MODE_SOURCE_BASE);
    EXPECT_TRUE(loaded.isNull());
    const std::string text = bytesOf(encodeValueDocument(loaded, true));
    // The last six characters are the word null plus the closing line break.
    EXPECT_EQ(text.substr(text.size() - 6), "null\r\n");
}

TEST_F(FileLoaderTest, SavedTextDocumentStartsWithMarkAndHeader) {
    RVariant tree;
    tree.setEmptyTable();
    tree.set(u"a", RVariant(std::int32_t(1)));
    const std::string text = bytesOf(encodeValueDocument(tree, true));
    // Guards the substr calls below, which throw when the start position is past the end of the
    // text.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    const std::size_t lineEnd = text.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos);
    // The header comment begins at offset 3, directly after the three-byte mark.
    EXPECT_EQ(text.substr(3, 2), "//");
    EXPECT_NE(text.substr(0, lineEnd).find("MORVANE"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(FileLoaderTest, FormChoiceOnReading) {
    // A JSON file with a UTF-16LE mark loads; the same bytes without the mark are not UTF-8.
    const std::u16string json = u"{\"k\": 5}";
    std::string utf16("\xFF\xFE", 2);
    for (char16_t unit : json) {
        // Low byte first, to match the little-endian mark: '{' is written as 7B 00.
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    EXPECT_EQ(parseValueDocument(blockOf(utf16)).get(u"k").toInt(), 5);
    std::u16string message;
    EXPECT_TRUE(parseValueDocument(blockOf(utf16.substr(2)), &message).isNull());

    // An RSON image whose root is false is read as text, and fails on line 1.
    RVariant falseRoot(false);
    RRef<RMemBlock> image = writeRsonDocument(falseRoot, 4, TEXT_ENCODING_UTF16LE);
    // Makes sure an image was really written, so the null result below comes from parsing it and
    // not from a null block.
    ASSERT_TRUE(image);
    // The earlier failed parse was given the same string; clearing it means the text checked below
    // can only come from this parse.
    message.clear();
    EXPECT_TRUE(parseValueDocument(image, &message).isNull());
    // The prefix is four UTF-16 units: the digit, two characters and a space.
    EXPECT_EQ(message.substr(0, 4), u"1行目 ") << utf16ToUtf8(message);
}

} // namespace
