// Helpers of the content tests: a fresh folder per test, host files as bytes, the files of a
// tree, and an application info document read back through the engine's document loader.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "engine/core/value_document.h"
#include "platform/native_file.h"
#include "tools/writers/app_info_writer.h"

namespace content_test {

namespace fs = std::filesystem;

// One read of the whole file: the generated tree is many megabytes, which a character-by-character
// read takes seconds over in the sanitizer build.
inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every regular file below folder, hidden ones (a save's temporaries) included, as paths
// relative to it with '/' separators.
inline std::set<std::string> filesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), folder).generic_string());
    return files;
}

// What a document parsed back to; parsed is false when it is no table of exactly the three
// keys with their types. Needs the heaps.
struct ParsedAppInfo {
    bool parsed = false;
    AppInfo info;
};

// A document's bytes parsed as the program loads them; null when they are none. Needs the heaps.
inline RVariant parseDocumentBytes(const std::string& bytes) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    if (!block)
        return RVariant();
    std::memcpy(block->data(), bytes.data(), bytes.size());
    return parseValueDocument(block);
}

inline ParsedAppInfo parseAppInfo(const std::string& bytes) {
    const RVariant tree = parseDocumentBytes(bytes);
    const RVariant version = tree.get(u"version");
    const RVariant kqlibVersion = tree.get(u"version_kqlib");
    const RVariant id = tree.get(u"netPlayVersionId");
    if (!tree.isTable() || tree.tableSize() != 3 || !version.isString() ||
        !kqlibVersion.isString() || !id.isInt())
        return {};
    return {true,
            {std::u16string(version.stringView()), std::u16string(kqlibVersion.stringView()),
             id.toInt()}};
}

// A fresh folder under the system's temporary directory, removed after the test; the write
// hook is cleared after every test.
class ContentFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() /
                 ("content_test." + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        kq::platform::setNativeWriteHook(nullptr);
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
};

// Fails every write after its first few bytes with a full disk, so a save is cut off midway.
inline int fillTheDiskMidway(std::size_t writtenSoFar, std::size_t& chunk) {
    chunk = 8;
    return writtenSoFar > 0 ? static_cast<int>(std::errc::no_space_on_device) : 0;
}

} // namespace content_test
