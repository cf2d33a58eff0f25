// Fuzzes the WebM open: the callback parser over the file block, the frame index of the video
// track, the Vorbis headers split from the codec private data and the sound track decoded from
// the audio track's packets into heap 5.
#include <cstdint>
#include <cstring>

#include "engine/media/movie_decoder.h"
#include "fuzz/fuzz_heaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    RRef<RMemBlock> file = fuzzInputBlock(data, size, 4);
    if (!file)
        return 0;
    MovieContainerInfo info;
    std::u16string message;
    if (readWebmContainer(file, info, &message)) {
        for (const auto* list : {&info.frames, &info.soundPackets})
            for (const MovieFrameEntry& frame : *list)
                if (std::size_t(frame.offset) + frame.size > size)
                    __builtin_trap();
    } else if (message.empty()) {
        __builtin_trap();
    }
    MovieDecoder decoder;
    if (openMovieDecoderFromFile(decoder, file, &message) && decoder.sound) {
        const SoundSourceInfo source = decoder.sound->source();
        if (!source.data || source.channels == 0 ||
            source.data->size() % (2u * source.channels) != 0)
            __builtin_trap();
    }
    return 0;
}
