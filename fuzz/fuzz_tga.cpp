// Fuzz target: TGA files, opened, decoded and converted to RGBA.
#include "engine/render/tga_reader.h"
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RTgaReader reader;
    fuzzReader(reader, data, size);
    return 0;
}
