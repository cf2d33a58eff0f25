// Fuzz target: PNG files through libpng, opened, decoded and converted to RGBA.
#include "engine/render/png_reader.h"
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RPngReader reader;
    fuzzReader(reader, data, size);
    // The same file read as indices with a colour table.
    if (size <= FUZZ_IMAGE_MAX_BYTES) {
        RPngReader paletted;
        const RRef<RMemBlock> block =
            RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size));
        if (paletted.open(block) && fuzzImageWorthDecoding(paletted) &&
            paletted.decodePaletted(1)) {
            PalettedImage image;
            const RRef<RMemBlock> owner = paletted.getPalettedImage(image);
            if (owner && image.indices + std::uint64_t(image.pitch) * image.height >
                             owner->data() + owner->size())
                __builtin_trap();
        }
    }
    return 0;
}
