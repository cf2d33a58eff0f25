// Fuzzes the Ogg Vorbis load: the packet streamer over the file, the header packets, the
// counting pass and the decoding pass into 16-bit PCM.
#include <cstdint>
#include <cstring>

#include "engine/media/ogg_vorbis.h"
#include "fuzz/fuzz_heaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    RRef<RMemBlock> file = fuzzInputBlock(data, size, 32);
    if (!file)
        return 0;
    SoundSourceInfo record;
    std::u16string message;
    if (loadOggVorbis(file, record, &message)) {
        if (!record.data || record.channels == 0 ||
            record.data->size() % (2u * record.channels) != 0)
            __builtin_trap();
    } else if (message.empty()) {
        __builtin_trap();
    }
    return 0;
}
