// Fuzzes RZ inflation: with the header, as a bare stream, and into a caller's buffer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/rz_block.h"
#include "fuzz/fuzz_heaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    RRef<RMemBlock> block = inflateToMemBlock(data, size, true, 0, 0, 4);
    if (block && block->size() > rzUncompressedSize(data, size))
        std::abort();
    inflateToMemBlock(data, size, false, 4096, 0, 4);
    std::vector<std::uint8_t> buffer(8192);
    inflateRZInto(buffer.data(), buffer.size(), data, size);
    return 0;
}
