// Fuzzes the memfs archive reader: the document, its "path" table and every entry it names.
#include <cstdint>
#include <cstring>

#include "engine/core/file_loader.h"
#include "engine/core/value_document.h"
#include "fuzz/fuzz_heaps.h"

// Parses the input as an archive and looks up and opens the entries its own table names, passing
// no body file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    RRef<RMemBlock> archive = fuzzInputBlock(data, size, 4);
    if (!archive)
        return 0;
    const RVariant paths = parseValueDocument(archive).get(u"path");
    int visited = 0;
    // The cap of 64 bounds the work one input with a huge table can cause.
    for (auto it = paths.tableBegin(); it.differs(paths.tableEnd()) && visited < 64; it.advance()) {
        // The explicit length keeps any zero unit inside the key.
        const std::u16string key(it.key(), it.keyLength());
        memfsFileExists(archive, key);
        memfsOpenFile(archive, nullptr, key);
        ++visited;
    }
    // Runs whatever the table holds, so a lookup happens even when the loop visited nothing.
    memfsOpenFile(archive, nullptr, u"/a");
    RExpandedMemfsFileLoader::create(archive);
    return 0;
}
