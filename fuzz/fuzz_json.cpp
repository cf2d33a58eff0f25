// Fuzzes the JSON reader: whatever parses must write, parse again and write to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/json.h"
#include "fuzz/fuzz_heaps.h"

namespace {

RRef<RMemBlock> writeDocument(const RVariant& value, bool header, bool compress) {
    return writeJsonDocument(value, header, u"\r\n", std::nullopt, compress, true,
                             TEXT_ENCODING_UTF8);
}

bool sameBytes(const RRef<RMemBlock>& a, const RRef<RMemBlock>& b) {
    return a->size() == b->size() && std::memcmp(a->data(), b->data(), a->size()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    std::u16string error;
    const RVariant value = parseJsonBytes(data, size, &error);
    if (value.isNull())
        return 0; // an error, or a root "$binary" table without base64
    // The input's length picks the writer's options, so both layouts are explored.
    const bool header = (size & 1) != 0;
    const bool compress = (size & 2) != 0;
    const RRef<RMemBlock> first = writeDocument(value, header, compress);
    if (!first)
        std::abort();
    const RVariant again = parseJsonDocument(first, TEXT_ENCODING_DETECT, &error);
    if (again.isNull())
        std::abort();
    const RRef<RMemBlock> second = writeDocument(again, header, compress);
    if (!second || !sameBytes(first, second))
        std::abort();
    return 0;
}
