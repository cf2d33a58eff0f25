// Sound files as the engine and kqtool read them: RIFF files built chunk by chunk (WAVE with PCM
// of 8 to 32 bits, float, MS ADPCM, extensible and ATRAC9 headers, XWMA with its packet table),
// the "smpl" and "wsmp" loop chunks, and the headers of the console containers (VAG, CWAV,
// HCA). Tests, the benchmarks and the content generator share them; every field is written
// little-endian unless said otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"

using SoundBytes = std::vector<std::uint8_t>;

// A RIFF file: the 12-byte header (id, size, form) and its chunks, each body padded to an even
// size. The size field is the bytes after it unless the caller overrides it.
class RiffWriter {
public:
    explicit RiffWriter(std::string_view form);
    // Appends a chunk whose header states the body's own size.
    RiffWriter& chunk(std::string_view id, const SoundBytes& body);
    // Appends a chunk whose header states declaredSize whatever the body holds (no padding).
    RiffWriter& chunkWithSize(std::string_view id, std::uint32_t declaredSize,
                              const SoundBytes& body);
    // The file; riffSize replaces the RIFF size field when given.
    SoundBytes finish(std::optional<std::uint32_t> riffSize = std::nullopt) const;

private:
    SoundBytes m_bytes;
};

constexpr std::uint16_t WAVE_TAG_PCM = 1;
constexpr std::uint16_t WAVE_TAG_MS_ADPCM = 2;
constexpr std::uint16_t WAVE_TAG_FLOAT = 3;
constexpr std::uint16_t WAVE_TAG_WMA2 = 0x0161;
constexpr std::uint16_t WAVE_TAG_EXTENSIBLE = 0xFFFE;

// The fields of a "fmt " body. blockAlign and byteRate 0 mean "as PCM computes them";
// extension, when given, follows a cbSize word that states its size.
struct WaveFormat {
    std::uint16_t tag = WAVE_TAG_PCM;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 22050;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t blockAlign = 0;
    std::uint32_t byteRate = 0;
    std::optional<SoundBytes> extension;
};

SoundBytes waveFmtBody(const WaveFormat& format);

// MS ADPCM: the format with the standard seven coefficient pairs for blocks of blockAlign bytes.
WaveFormat msAdpcmFormat(std::uint16_t channels, std::uint32_t sampleRate,
                         std::uint16_t blockAlign);
std::uint16_t msAdpcmSamplesPerBlock(std::uint16_t channels, std::uint16_t blockAlign);
// MS ADPCM blocks that encode silence for frames frames (the last block cut to what it holds).
SoundBytes msAdpcmSilence(std::uint16_t channels, std::uint16_t blockAlign, std::uint32_t frames);

// IEEE float samples (tag 3, 32 bits) with an extension size of 0, as sox writes them.
WaveFormat floatFormat(std::uint16_t channels, std::uint32_t sampleRate);
// WAVE_FORMAT_EXTENSIBLE with the PCM (or IEEE float) sub-format; valid bits are all the bits.
WaveFormat extensibleFormat(std::uint16_t channels, std::uint32_t sampleRate,
                            std::uint16_t bitsPerSample, bool floatSamples);
// The ATRAC9 sub-format {47E142D2-36BA-4D8D-88FC-61654F8C836C} with a 34-byte extension.
WaveFormat atrac9Format(std::uint16_t channels, std::uint32_t sampleRate, std::uint16_t blockAlign);

// A sampler loop as "smpl" stores it: start and end in sample frames.
struct SamplerLoop {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t playCount = 0; // 0: loop forever
};
SoundBytes smplBody(const std::vector<SamplerLoop>& loops);
// A "wsmp" body: loop count at 8, the first loop's start at 20 and its end at 24.
SoundBytes wsmpBody(std::uint32_t loopCount, std::uint32_t start, std::uint32_t end);
// "fact": the frame count at 0 and the encoder delay at 8 (ATRAC9's loop points are reduced
// by it).
SoundBytes factBody(std::uint32_t frames, std::uint32_t encoderDelay = 0);

// What a WAVE file carries besides "fmt " and "data", in the order written.
struct WaveExtras {
    std::optional<SamplerLoop> smpl;
    std::optional<SoundBytes> wsmp;
    std::optional<SoundBytes> fact;

    WaveExtras& withSmpl(const SamplerLoop& loop) {
        smpl = loop;
        return *this;
    }
    WaveExtras& withWsmp(const SoundBytes& body) {
        wsmp = body;
        return *this;
    }
    WaveExtras& withFact(const SoundBytes& body) {
        fact = body;
        return *this;
    }
};
// A WAVE file: "fmt ", then fact, then "data", then smpl and wsmp.
SoundBytes waveFile(const WaveFormat& format, const SoundBytes& data,
                    const WaveExtras& extras = {});
// 16-bit samples as little-endian bytes.
SoundBytes pcm16Bytes(const std::vector<std::int16_t>& samples);
// Integer samples of bytesPerSample bytes (1 to 4) each, little-endian: the low bytes of each
// value; 1-byte samples are stored unsigned (value + 128), as WAVE keeps them.
SoundBytes pcmIntegerBytes(const std::vector<std::int32_t>& samples, int bytesPerSample);
// 32-bit IEEE float samples as little-endian bytes.
SoundBytes float32Bytes(const std::vector<float>& samples);

// An XWMA file: "fmt " (WMA v2 by default), "dpds" with one cumulative decoded byte count per
// packet, then "data". dpds absent leaves the chunk out.
SoundBytes xwmaFile(const WaveFormat& format, const std::optional<std::vector<std::uint32_t>>& dpds,
                    const SoundBytes& data);

// A VAG file: the 48-byte big-endian header, then the 16-byte ADPCM frames as given.
SoundBytes vagFile(std::uint32_t sampleRate, bool stereo, const SoundBytes& frames);
// A 16-byte VAG frame with that flag byte (6 marks a loop start; 1 the end).
SoundBytes vagFrame(std::uint8_t flags);
// A CWAV or HCA header: the magic and padding to size bytes (only the magic is read).
SoundBytes cwavFile(std::uint32_t size = 64);
SoundBytes hcaFile(std::uint32_t size = 64);

// The bytes in a new heap-0 block; null when the heap cannot hold them.
RRef<RMemBlock> soundBlock(const SoundBytes& bytes);
