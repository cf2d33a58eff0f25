// Fuzz target: memfs archives whose payloads live in a separate ".membody" body file. The input
// is a 4-byte little-endian archive length, the archive document, then the body's bytes; both
// are written under a private data root and read back through the file system: every entry the
// "path" table names, by the archive source and by memfsOpenFile over the opened body.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/value_document.h"
#include "fuzz/fuzz_files.h"

namespace {

constexpr std::size_t MAX_INPUT_BYTES = 1 << 16;
constexpr int MAX_ENTRIES = 32;
constexpr char16_t ARCHIVE_PATH[] = u"/pack/content.memfs";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path pack = [] {
        const std::filesystem::path folder = ensureFuzzFileSystem("fuzz_memfs_body") / "pack";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    if (size < 4 || size > MAX_INPUT_BYTES)
        return 0;
    const std::size_t archiveSize = fuzzFirstPartSize(data, size);
    const std::uint8_t* archiveBytes = data + 4;
    writeFuzzHostFile(pack / "content.memfs", archiveBytes, archiveSize);
    writeFuzzHostFile(pack / "content.membody", archiveBytes + archiveSize, size - 4 - archiveSize);

    RRef<RMemBlock> archive =
        RMemBlock_heap::create(static_cast<std::uint32_t>(archiveSize), 4, MAIN_HEAP_ID);
    if (!archive)
        return 0;
    if (archiveSize)
        std::memcpy(archive->data(), archiveBytes, archiveSize);
    RFile body;
    memfsOpenBody(archive, FILE_MODE_SOURCE_BASE, body, ARCHIVE_PATH);
    RRef<RFileLoader> loader = RMemfsFileLoader::create(ARCHIVE_PATH);

    const RVariant paths = parseValueDocument(archive).get(u"path");
    int visited = 0;
    for (auto it = paths.tableBegin(); it.differs(paths.tableEnd()) && visited < MAX_ENTRIES;
         it.advance(), ++visited) {
        const std::u16string key(it.key(), it.keyLength());
        const RRef<RMemBlock> direct = memfsOpenFile(archive, body.isOpen() ? &body : nullptr, key);
        if (!loader)
            continue;
        const RRef<RMemBlock> read = loader->read(key, 0, 16);
        // Both ways read the same payload (the source may only copy it to the asked alignment).
        if (read && direct &&
            (read->size() != direct->size() ||
             std::memcmp(read->data(), direct->data(), read->size()) != 0))
            __builtin_trap();
        (void)loader->exists(key);
        FileSourceDescription description;
        (void)loader->describeSource(key, description);
    }
    if (loader)
        (void)loader->readFile(u"/missing");
    body.close();
    return 0;
}
