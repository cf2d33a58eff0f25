// Where a sound's sample bytes are and how they are encoded: the record a sound keeps and the
// output channels read when they make a voice. Copied by value; read and written under the
// sound-data lock.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"

// Format codes of a sound's data (formatCode), and the hints derived from file extensions.
enum : std::int32_t {
    SOUND_FORMAT_PCM16 = 2,
    SOUND_FORMAT_PCM8 = 11,
    SOUND_FORMAT_MS_ADPCM = 120,
    SOUND_FORMAT_XWMA = 281,
    SOUND_FORMAT_RIFF_TAG17 = 100,
    SOUND_FORMAT_RIFF_TAG100 = 110,
    SOUND_FORMAT_CWAV = 140,
    SOUND_FORMAT_VAG = 145,
    SOUND_FORMAT_OGG_VORBIS = 230,
    SOUND_FORMAT_ATRAC9 = 262,
    SOUND_FORMAT_HCA = 270,
};

// How the output feeds the data (kind).
enum : std::int32_t {
    SOUND_KIND_RECOGNISED_ONLY = 0, // CWAV, HCA: data is the whole file
    SOUND_KIND_RIFF_FORMAT = 1,     // the RIFF file's own "fmt " chunk describes the data
    SOUND_KIND_DECODED_PCM16 = 12,  // 16-bit PCM described by sampleRate and channels
    SOUND_KIND_VAG_ADPCM = 20,
    SOUND_KIND_ATRAC9 = 22,
    SOUND_KIND_XWMA = 50,
};

struct SoundSourceInfo {
    RRef<RMemBlock> data; // exactly the sample bytes, usually a sub-range of file
    RRef<RMemBlock> file; // the whole file
    std::int32_t formatCode = 0;
    std::int32_t kind = 0;
    std::int32_t sampleRate = 0;
    std::uint8_t channels = 0;
    std::uint8_t hasLoop = 0;
    std::int32_t loopStart = -1; // sample frames (VAG: bytes of the data)
    std::int32_t loopEnd = -1;

    // Drops both blocks, zeroes the codes, rate, channels and loop flag, loop points to -1.
    void reset() { *this = SoundSourceInfo{}; }
};
