// Fuzz target: RTEX texture files, raw or RZ-packed, opened, decoded and converted to RGBA.
#include "engine/render/rtex_reader.h"
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RRtexReader reader;
    fuzzReader(reader, data, size);
    // Inflation into a caller's buffer of exactly the stated size.
    if (size <= FUZZ_IMAGE_MAX_BYTES) {
        RRtexReader into;
        const RRef<RMemBlock> block =
            RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size));
        if (into.open(block) && into.needsDecode() &&
            into.gridBytes() <= 4 * FUZZ_IMAGE_MAX_PIXELS) {
            std::vector<std::uint8_t> buffer(into.gridBytes());
            into.decodeInto(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        }
    }
    return 0;
}
