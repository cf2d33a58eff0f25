// Fuzzes the IVF reader: the file header's checks and the frame index, which must end at the
// first frame whose header or bytes do not fit.
#include <cstdint>
#include <cstring>

#include "engine/media/movie_container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MovieContainerInfo info;
    std::u16string message;
    if (!readIvfContainer(data, size, info, &message)) {
        if (message.empty())
            __builtin_trap();
        return 0;
    }
    if (info.width == 0 || info.height == 0 || !(info.frameRate > 0.0))
        __builtin_trap();
    std::size_t expected = 32;
    for (const MovieFrameEntry& frame : info.frames) {
        // Back to back after their 12-byte headers, every byte inside the file.
        if (frame.offset != expected + 12 || std::size_t(frame.offset) + frame.size > size)
            __builtin_trap();
        expected = std::size_t(frame.offset) + frame.size;
    }
    if (size - expected >= 12 &&
        std::size_t(data[expected] | data[expected + 1] << 8 | data[expected + 2] << 16 |
                    std::uint32_t(data[expected + 3]) << 24) <= size - expected - 12)
        __builtin_trap(); // a whole frame was left out of the index
    return 0;
}
