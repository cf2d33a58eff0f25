// Fuzz target: JPEG files through libjpeg-turbo, opened, decoded and converted to RGBA.
#include "engine/render/jpeg_reader.h"
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RJpegReader reader;
    fuzzReader(reader, data, size);
    return 0;
}
