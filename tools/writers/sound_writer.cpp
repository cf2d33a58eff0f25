/*
 * Composes sound files as byte vectors. The format functions fill a WaveFormat, waveFmtBody turns
 * it into bytes, and waveFile and xwmaFile pass that and the other chunk bodies to a RiffWriter,
 * which adds ids, sizes and padding. The body functions return contents only, without a chunk
 * header. VAG, CWAV and HCA files are not RIFF and are put together directly, and soundBlock
 * copies any finished vector into a heap block.
 */
#include "tools/writers/sound_writer.h"

#include <algorithm>
#include <cstring>

namespace {

void putBytes(SoundBytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Keeps the low 16 bits and drops the rest, so signed values must be cast by the caller to keep
// their bit pattern.
void putLe16(SoundBytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLe32(SoundBytes& out, std::uint32_t value) {
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

void putBe32(SoundBytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void setLe32(SoundBytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The standard MS ADPCM coefficient pairs, which every decoder assumes.
constexpr std::int16_t MS_ADPCM_COEFFICIENTS[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                      {240, 0}, {460, -208}, {392, -232}};

// A GUID in its file layout: Data1 to Data3 little-endian, Data4 as bytes.
void putGuid(SoundBytes& out, std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
             std::array<std::uint8_t, 8> data4) {
    putLe32(out, data1);
    putLe16(out, data2);
    putLe16(out, data3);
    out.insert(out.end(), data4.begin(), data4.end());
}

// The magic is never cut: a size below its length gives just the magic, so 2 bytes of "CWAV" still
// come out as 4.
SoundBytes magicFile(std::string_view magic, std::uint32_t size) {
    SoundBytes bytes(std::max<std::size_t>(size, magic.size()), 0);
    std::memcpy(bytes.data(), magic.data(), magic.size());
    return bytes;
}

} // namespace

// The zero at offset 4 holds the place of the RIFF size, which finish fills in on its copy.
RiffWriter::RiffWriter(std::string_view form) {
    putBytes(m_bytes, "RIFF");
    putLe32(m_bytes, 0);
    putBytes(m_bytes, form.substr(0, 4));
}

// The pad byte is not part of the stated size: a 5-byte body states 5 and takes 6. It does count
// towards the RIFF size, which covers all the bytes written.
RiffWriter& RiffWriter::chunk(std::string_view id, const SoundBytes& body) {
    chunkWithSize(id, static_cast<std::uint32_t>(body.size()), body);
    if (body.size() % 2)
        m_bytes.push_back(0);
    return *this;
}

RiffWriter& RiffWriter::chunkWithSize(std::string_view id, std::uint32_t declaredSize,
                                      const SoundBytes& body) {
    // Longer ids are cut to 4 characters, but shorter ones are not filled up, so an id needs at
    // least 4 to keep the chunk header at 8 bytes.
    putBytes(m_bytes, id.substr(0, 4));
    putLe32(m_bytes, declaredSize);
    m_bytes.insert(m_bytes.end(), body.begin(), body.end());
    return *this;
}

SoundBytes RiffWriter::finish(std::optional<std::uint32_t> riffSize) const {
    // Works on a copy, so the writer can take more chunks afterwards and be finished again. With
    // no chunks the file is 12 bytes and states 4.
    SoundBytes bytes = m_bytes;
    setLe32(bytes, 4, riffSize.value_or(static_cast<std::uint32_t>(bytes.size() - 8)));
    return bytes;
}

SoundBytes waveFmtBody(const WaveFormat& format) {
    // Two channels of 16 bits give a block of 4 bytes, and at 22050 Hz a byte rate of 88200.
    // Formats whose blocks are not plain samples must set blockAlign themselves.
    const std::uint16_t blockAlign =
        format.blockAlign ? format.blockAlign
                          : static_cast<std::uint16_t>(format.channels * format.bitsPerSample / 8);
    const std::uint32_t byteRate =
        format.byteRate ? format.byteRate : format.sampleRate * blockAlign;
    SoundBytes body;
    putLe16(body, format.tag);
    putLe16(body, format.channels);
    putLe32(body, format.sampleRate);
    putLe32(body, byteRate);
    putLe16(body, blockAlign);
    putLe16(body, format.bitsPerSample);
    // Present but empty differs from absent: an empty extension still writes its size word, giving
    // an 18-byte body, while none at all leaves the 16 bytes of plain PCM.
    if (format.extension) {
        putLe16(body, static_cast<std::uint32_t>(format.extension->size()));
        body.insert(body.end(), format.extension->begin(), format.extension->end());
    }
    return body;
}

std::uint16_t msAdpcmSamplesPerBlock(std::uint16_t channels, std::uint16_t blockAlign) {
    // Each channel has a 7-byte block header that already holds two samples; the remaining bytes
    // hold 4 bits a sample. A mono block of 256 bytes gives 249 * 8 / 4 + 2 = 500. A block too
    // small for its headers answers 0, which the callers test before dividing or looping.
    if (channels == 0 || blockAlign < 7 * channels)
        return 0;
    return static_cast<std::uint16_t>((blockAlign - 7 * channels) * 8 / (4 * channels) + 2);
}

WaveFormat msAdpcmFormat(std::uint16_t channels, std::uint32_t sampleRate,
                         std::uint16_t blockAlign) {
    WaveFormat format;
    format.tag = WAVE_TAG_MS_ADPCM;
    format.channels = channels;
    format.sampleRate = sampleRate;
    format.bitsPerSample = 4;
    format.blockAlign = blockAlign;
    const std::uint16_t samplesPerBlock = msAdpcmSamplesPerBlock(channels, blockAlign);
    // The product is taken in 64 bits so a high rate with large blocks cannot overflow: 22050 *
    // 256 / 500 gives 11289. A result of 0 makes waveFmtBody compute the rate as for PCM.
    format.byteRate =
        samplesPerBlock
            ? static_cast<std::uint32_t>(std::uint64_t(sampleRate) * blockAlign / samplesPerBlock)
            : 0;
    SoundBytes extension;
    putLe16(extension, samplesPerBlock);
    putLe16(extension, 7);
    for (const auto& pair : MS_ADPCM_COEFFICIENTS) {
        putLe16(extension, static_cast<std::uint16_t>(pair[0]));
        putLe16(extension, static_cast<std::uint16_t>(pair[1]));
    }
    format.extension = extension;
    return format;
}

// Whole blocks are written until the frames run out, then a shorter one: 600 mono frames in
// 256-byte blocks give one full block of 500 frames and 56 bytes for the other 100. An impossible
// block size gives no bytes.
SoundBytes msAdpcmSilence(std::uint16_t channels, std::uint16_t blockAlign, std::uint32_t frames) {
    const std::uint16_t perBlock = msAdpcmSamplesPerBlock(channels, blockAlign);
    SoundBytes bytes;
    if (perBlock == 0)
        return bytes;
    for (std::uint32_t done = 0; done < frames; done += perBlock) {
        SoundBytes block(blockAlign, 0);
        // Predictor 0 for each channel, then each channel's delta of 16; samples stay 0.
        for (std::uint16_t c = 0; c < channels; ++c)
            block[channels + 2 * c] = 16;
        const std::uint32_t left = std::min<std::uint32_t>(frames - done, perBlock);
        if (left < perBlock) // a short last block ends after its nibbles
            block.resize(7 * channels + ((left - 2) * channels + 1) / 2);
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

WaveFormat extensibleFormat(std::uint16_t channels, std::uint32_t sampleRate,
                            std::uint16_t bitsPerSample, bool floatSamples) {
    WaveFormat format;
    format.tag = WAVE_TAG_EXTENSIBLE;
    format.channels = channels;
    format.sampleRate = sampleRate;
    format.bitsPerSample = bitsPerSample;
    SoundBytes extension;
    putLe16(extension, bitsPerSample);             // valid bits
    putLe32(extension, channels == 1 ? 0x4 : 0x3); // centre, or front left and right
    // The sub-format GUID carries the ordinary wave tag in its first field, 1 for PCM or 3 for
    // float; the other fields are the same for both. The extension comes to 22 bytes.
    putGuid(extension, floatSamples ? WAVE_TAG_FLOAT : WAVE_TAG_PCM, 0x0000, 0x0010,
            {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    format.extension = extension;
    return format;
}

WaveFormat atrac9Format(std::uint16_t channels, std::uint32_t sampleRate,
                        std::uint16_t blockAlign) {
    WaveFormat format;
    format.tag = WAVE_TAG_EXTENSIBLE;
    format.channels = channels;
    format.sampleRate = sampleRate;
    format.bitsPerSample = 0;
    format.blockAlign = blockAlign;
    // Blocks hold 256 samples, so 192-byte blocks at 48000 Hz make 36000 bytes a second. It must
    // be set here, since waveFmtBody would otherwise multiply the rate by the whole block.
    format.byteRate = sampleRate * blockAlign / 256;
    SoundBytes extension;
    putLe16(extension, 256); // samples per block
    putLe32(extension, channels == 1 ? 0x4 : 0x3);
    putGuid(extension, 0x47E142D2, 0x36BA, 0x4D8D,
            {0x88, 0xFC, 0x61, 0x65, 0x4F, 0x8C, 0x83, 0x6C});
    putLe32(extension, 2);          // version
    putLe32(extension, 0xFE0C4C1F); // configuration word
    putLe32(extension, 0);
    format.extension = extension;
    return format;
}

SoundBytes smplBody(const std::vector<SamplerLoop>& loops) {
    SoundBytes body;
    // Nine words come before the loops, so loop i starts at 36 + 24 * i; the first loop's start
    // lies at 44 and its end at 48.
    for (int i = 0; i < 7; ++i) // manufacturer .. SMPTE offset
        putLe32(body, i == 2 ? 45351 : (i == 3 ? 60 : 0));
    putLe32(body, static_cast<std::uint32_t>(loops.size()));
    putLe32(body, 0); // sampler data
    for (std::size_t i = 0; i < loops.size(); ++i) {
        putLe32(body, static_cast<std::uint32_t>(i)); // cue point id
        putLe32(body, 0);                             // forward loop
        putLe32(body, loops[i].start);
        putLe32(body, loops[i].end);
        putLe32(body, 0); // fraction
        putLe32(body, loops[i].playCount);
    }
    return body;
}

SoundBytes wsmpBody(std::uint32_t loopCount, std::uint32_t start, std::uint32_t end) {
    SoundBytes body;
    putLe32(body, 20); // header size
    putLe16(body, 60); // unity note
    putLe16(body, 0);  // fine tune
    // The count is written as given and does not change the body, which holds one loop record and
    // is 28 bytes long even when the count is 0 or 2.
    putLe32(body, loopCount);
    putLe32(body, 16); // loop record size
    putLe32(body, 0);  // forward loop
    putLe32(body, start);
    putLe32(body, end);
    return body;
}

SoundBytes factBody(std::uint32_t frames, std::uint32_t encoderDelay) {
    SoundBytes body;
    putLe32(body, frames);
    putLe32(body, 0);
    putLe32(body, encoderDelay);
    return body;
}

SoundBytes waveFile(const WaveFormat& format, const SoundBytes& data, const WaveExtras& extras) {
    RiffWriter riff("WAVE");
    riff.chunk("fmt ", waveFmtBody(format));
    if (extras.fact)
        riff.chunk("fact", *extras.fact);
    riff.chunk("data", data);
    // The single loop is wrapped in a list for smplBody, while fact and wsmp arrive as finished
    // bodies and are written unchanged.
    if (extras.smpl)
        riff.chunk("smpl", smplBody({*extras.smpl}));
    if (extras.wsmp)
        riff.chunk("wsmp", *extras.wsmp);
    return riff.finish();
}

SoundBytes pcm16Bytes(const std::vector<std::int16_t>& samples) {
    SoundBytes bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t sample : samples)
        putLe16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

SoundBytes pcmIntegerBytes(const std::vector<std::int32_t>& samples, int bytesPerSample) {
    SoundBytes bytes;
    bytes.reserve(samples.size() * static_cast<std::size_t>(bytesPerSample));
    for (std::int32_t sample : samples) {
        // 8-bit silence is 128, so sample 0 becomes 128 and -128 becomes 0. Wider samples keep
        // their two's complement bytes: -2 in 3 bytes is FE FF FF.
        const std::uint32_t value = bytesPerSample == 1 ? static_cast<std::uint32_t>(sample + 128)
                                                        : static_cast<std::uint32_t>(sample);
        for (int i = 0; i < bytesPerSample; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return bytes;
}

SoundBytes float32Bytes(const std::vector<float>& samples) {
    SoundBytes bytes;
    bytes.reserve(samples.size() * 4);
    for (float sample : samples) {
        std::uint32_t value = 0;
        // Copies the bit pattern instead of converting the number: 1.0 is stored as 00 00 80 3F.
        std::memcpy(&value, &sample, sizeof value);
        putLe32(bytes, value);
    }
    return bytes;
}

WaveFormat floatFormat(std::uint16_t channels, std::uint32_t sampleRate) {
    WaveFormat format;
    format.tag = WAVE_TAG_FLOAT;
    format.channels = channels;
    format.sampleRate = sampleRate;
    format.bitsPerSample = 32;
    // Set but empty on purpose: waveFmtBody then writes the zero size word.
    format.extension = SoundBytes{};
    return format;
}

SoundBytes xwmaFile(const WaveFormat& format, const std::optional<std::vector<std::uint32_t>>& dpds,
                    const SoundBytes& data) {
    RiffWriter riff("XWMA");
    riff.chunk("fmt ", waveFmtBody(format));
    // An empty table still writes a "dpds" chunk of size 0. The entries must already be
    // cumulative, as nothing is summed here.
    if (dpds) {
        SoundBytes table;
        for (std::uint32_t entry : *dpds)
            putLe32(table, entry);
        riff.chunk("dpds", table);
    }
    riff.chunk("data", data);
    return riff.finish();
}

SoundBytes vagFile(std::uint32_t sampleRate, bool stereo, const SoundBytes& frames) {
    SoundBytes bytes;
    putBytes(bytes, "VAGp");
    putBe32(bytes, 0x20); // version
    putBe32(bytes, 0);
    putBe32(bytes, static_cast<std::uint32_t>(frames.size()));
    putBe32(bytes, sampleRate);
    // Only 20 bytes are written so far; growing to 48 zeroes the rest of the header, and must come
    // before the writes at 30 and 32.
    bytes.resize(48, 0);
    bytes[30] = stereo ? 2 : 0;
    std::memcpy(bytes.data() + 32, "morvane", 7);
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    return bytes;
}

SoundBytes vagFrame(std::uint8_t flags) {
    SoundBytes frame(16, 0);
    frame[1] = flags;
    return frame;
}

SoundBytes cwavFile(std::uint32_t size) {
    return magicFile("CWAV", size);
}

SoundBytes hcaFile(std::uint32_t size) {
    // The length is passed explicitly because the magic ends in a zero byte, which a plain literal
    // would lose, leaving 3 bytes.
    return magicFile(std::string_view("HCA\0", 4), size);
}

RRef<RMemBlock> soundBlock(const SoundBytes& bytes) {
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, 0);
    // An empty vector may have a null data pointer, so the copy is skipped.
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}
