// The sound containers: names to format hints, and the readers of RIFF WAVE (PCM, MS ADPCM,
// ATRAC9), XWMA, VAG, CWAV and HCA headers. Every field is read only after its bytes were found
// inside the block, and the formats a voice is made from are checked before they are accepted.
// Also the converter of the WAVE encodings other programs write that no voice takes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/format.h"
#include "engine/core/heap_table.h"
#include "engine/media/ogg_vorbis.h"
#include "engine/media/sound_data.h"
#include "engine/media/xwma_decoder.h"

namespace {

// One row ties a lower-case extension, dot included, to a type number and a format hint.
// typeFromExtension compares the extension text and formatCodeFromPath looks rows up again by
// type, so rows that share a type must share a hint, as .aif and .aiff do. Type 0 is what a failed
// lookup returns, so no row may use it.
struct ExtensionHint {
    const char16_t* extension;
    std::int32_t type;
    std::int32_t hint;
};

constexpr ExtensionHint SOUND_EXTENSIONS[] = {
    {u".wav", 1, SOUND_FORMAT_PCM16},
    {u".aif", 2, SOUND_FORMAT_PCM16},
    {u".aiff", 2, SOUND_FORMAT_PCM16},
    {u".mp3", 10, 200},
    {u".aac", 11, 210},
    {u".ogg", 12, SOUND_FORMAT_OGG_VORBIS},
    {u".oga", 12, SOUND_FORMAT_OGG_VORBIS},
    {u".wma", 13, 250},
    {u".vag", 20, SOUND_FORMAT_VAG},
    {u".at3", 21, 260},
    {u".at9", 22, SOUND_FORMAT_ATRAC9},
    {u".msf", 23, 0},
    {u".hca", 30, SOUND_FORMAT_HCA},
    {u".hcamx", 31, 271},
    {u".bcwav", 40, SOUND_FORMAT_CWAV},
    {u".xwm", 50, SOUND_FORMAT_XWMA},
};

// The range the audio engine makes voices for.
constexpr std::uint32_t VOICE_MIN_CHANNELS = 1;
constexpr std::uint32_t VOICE_MAX_CHANNELS = 8;
constexpr std::uint32_t VOICE_MIN_RATE = 1000;
constexpr std::uint32_t VOICE_MAX_RATE = 200000;

constexpr std::uint16_t RIFF_TAG_PCM = 1;
constexpr std::uint16_t RIFF_TAG_MS_ADPCM = 2;
constexpr std::uint16_t RIFF_TAG_FLOAT = 3;
constexpr std::uint16_t RIFF_TAG_17 = 17;
constexpr std::uint16_t RIFF_TAG_100 = 100;
constexpr std::uint16_t RIFF_TAG_WMA2 = 0x0161;
constexpr std::uint16_t RIFF_TAG_WMA_PRO = 0x0162;
constexpr std::uint16_t RIFF_TAG_EXTENSIBLE = 0xFFFE;

// These 16 bytes are what readFmtFields reads without a check of its own. In a longer chunk, the
// 16-bit size of the extension sits at this offset and the extension follows it.
constexpr std::uint32_t FMT_BASE_SIZE = 16;
// WAVE_FORMAT_EXTENSIBLE: the base fields, the extension size and 22 bytes of extension (valid
// bits, channel mask, sub-format GUID).
constexpr std::uint32_t FMT_EXTENSIBLE_SIZE = 40;
constexpr std::uint32_t EXTENSIBLE_EXTENSION_SIZE = 22;
constexpr std::uint32_t EXTENSIBLE_VALID_BITS_AT = 18;
// The GUID begins after the 16 base bytes, 2 of extension size, 2 of valid bits and 4 of channel
// mask: 16 + 2 + 2 + 4 = 24.
constexpr std::uint32_t EXTENSIBLE_SUBFORMAT_AT = 24;
// The sub-format GUID of a standard encoding: its format tag in the first two bytes, then this.
constexpr std::uint8_t STANDARD_SUBFORMAT_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::uint32_t VAG_HEADER_SIZE = 48;
// A VAG body is a row of 16-byte frames whose second byte carries the flags that readVag scans for
// loop marks.
constexpr std::uint32_t VAG_FRAME_SIZE = 16;
constexpr std::uint8_t VAG_LOOP_START_FLAG = 6;

constexpr std::uint8_t ATRAC9_GUID[16] = {0xD2, 0x42, 0xE1, 0x47, 0xBA, 0x36, 0x8D, 0x4D,
                                          0x88, 0xFC, 0x61, 0x65, 0x4F, 0x8C, 0x83, 0x6C};
// The pairs are in the order a block's predictor index selects them, so checkMsAdpcmFormat
// compares them position by position; the same pairs in another order are refused.
constexpr std::int16_t MS_ADPCM_STANDARD_COEFFICIENTS[7][2] = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// The "fmt " fields every reader uses.
struct FmtFields {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    // What this counts depends on the tag: one frame of all channels for PCM, one compressed block
    // for MS ADPCM, one packet for XWMA. It is used as a divisor, so zero has to be refused before
    // any size is divided by it.
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// The caller must have found at least FMT_BASE_SIZE bytes in the chunk, since nothing is checked
// here. The fields are read byte offset by byte offset as little-endian values, so the chunk needs
// no alignment.
FmtFields readFmtFields(const RiffChunk& fmt) {
    const std::uint8_t* p = fmt.body;
    return {readLe16(p),     readLe16(p + 2),  readLe32(p + 4),
            readLe32(p + 8), readLe16(p + 12), readLe16(p + 14)};
}

// VAG headers are big-endian, unlike the RIFF fields. Each byte is widened to unsigned before its
// shift, so a top byte of 0x80 or more does not shift into the sign of an int.
std::uint32_t readBe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// Returns false in every case, so a check can store its reason and fail in one return statement. A
// caller that wants no text passes a null message.
bool soundRefuse(std::u16string* message, std::u16string text) {
    if (message)
        *message = std::move(text);
    return false;
}

// The size is compared first, so a block shorter than the magic gives false without being read.
// The length is passed in because a magic may hold a zero byte, as "HCA\0" does.
bool startsWith(const RMemBlock& block, const char* magic, std::size_t length) {
    return block.size() >= length && std::memcmp(block.data(), magic, length) == 0;
}

// The "fmt " chunk of a format whose fields become a voice's format: the checks shared by PCM,
// MS ADPCM and XWMA, and the extension's size against the chunk.
bool checkVoiceFormatCommon(const RiffChunk& fmt, const FmtFields& f, std::u16string* message) {
    if (f.channels < VOICE_MIN_CHANNELS || f.channels > VOICE_MAX_CHANNELS)
        return soundRefuse(message,
                           formatString(u"\"fmt \": %u channels; %u to %u can play", f.channels,
                                        VOICE_MIN_CHANNELS, VOICE_MAX_CHANNELS));
    if (f.sampleRate < VOICE_MIN_RATE || f.sampleRate > VOICE_MAX_RATE)
        return soundRefuse(message, formatString(u"\"fmt \": %u Hz; %u to %u Hz can play",
                                                 f.sampleRate, VOICE_MIN_RATE, VOICE_MAX_RATE));
    if (f.blockAlign == 0)
        return soundRefuse(message, u"\"fmt \": block align 0");
    // The extension size field exists only when the chunk has at least 18 bytes; a plain 16-byte
    // chunk passes without it. In a 50-byte chunk the extension may be at most 32 bytes, because
    // 16 + 2 + 32 = 50.
    if (fmt.size >= FMT_BASE_SIZE + 2) {
        const std::uint32_t extension = readLe16(fmt.body + FMT_BASE_SIZE);
        if (FMT_BASE_SIZE + 2 + extension > fmt.size)
            return soundRefuse(
                message, formatString(u"\"fmt \": an extension of %u bytes in a %u-byte chunk",
                                      extension, fmt.size));
    }
    return true;
}

// Serves integer and float samples alike, because it looks only at their width. Callers first
// limit bitsPerSample to whole bytes; the division by 8 would otherwise drop the remainder and let
// 12 bits count as one byte.
bool checkPcmFormat(const RiffChunk& fmt, const FmtFields& f, std::u16string* message) {
    if (!checkVoiceFormatCommon(fmt, f, message))
        return false;
    // For 16-bit stereo this is 2 * (16 / 8) = 4 bytes a frame, and at 44100 Hz the byte rate must
    // then be exactly 176400.
    const std::uint32_t blockAlign = f.channels * (f.bitsPerSample / 8u);
    if (f.blockAlign != blockAlign)
        return soundRefuse(message,
                           formatString(u"\"fmt \": block align %u; %u channels of %u "
                                        u"bits need %u",
                                        f.blockAlign, f.channels, f.bitsPerSample, blockAlign));
    if (f.byteRate != std::uint64_t(f.sampleRate) * blockAlign)
        return soundRefuse(message,
                           formatString(u"\"fmt \": %u bytes a second; %u Hz needs %u", f.byteRate,
                                        f.sampleRate, f.sampleRate * blockAlign));
    return true;
}

// MS ADPCM: mono or stereo 4-bit blocks of whole channel headers, the samples per block that
// the block size gives, and the standard coefficient table (the decoder uses no other).
bool checkMsAdpcmFormat(const RiffChunk& fmt, const FmtFields& f, std::u16string* message) {
    if (!checkVoiceFormatCommon(fmt, f, message))
        return false;
    if (f.channels > 2)
        return soundRefuse(message, u"\"fmt \": MS ADPCM is mono or stereo");
    if (f.bitsPerSample != 4)
        return soundRefuse(message, u"\"fmt \": MS ADPCM has 4 bits per sample");
    // A block opens with 7 header bytes per channel, and at least one byte of packed samples per
    // channel must follow. This lower bound also keeps the subtraction of the headers below, and
    // the one in dataFrames, from wrapping around.
    if (f.blockAlign % f.channels != 0 || f.blockAlign < 8 * f.channels)
        return soundRefuse(message, formatString(u"\"fmt \": MS ADPCM block align %u for %u "
                                                 u"channels",
                                                 f.blockAlign, f.channels));
    // The coefficient pairs start after the extension size, the samples per block and the pair
    // count, three 16-bit fields: 16 + 6 = 22.
    constexpr std::uint32_t coefficientsAt = FMT_BASE_SIZE + 6;
    // The chunk size is tested first so that the fields up to the pair count can be read. The
    // extension then needs 4 bytes for the two counts and 4 for each of 7 pairs, 32 in all.
    if (fmt.size < coefficientsAt || readLe16(fmt.body + FMT_BASE_SIZE) < 4 + 4 * 7)
        return soundRefuse(message, u"\"fmt \": MS ADPCM without its coefficient table");
    const std::uint32_t samplesPerBlock = readLe16(fmt.body + FMT_BASE_SIZE + 2);
    // Each channel header already holds two samples, and each remaining byte holds two more. A
    // stereo block of 1024 bytes gives (1024 - 14) * 2 / 2 + 2 = 1012 samples per channel. The
    // smallest block accepted gives 4, so the division by samplesPerBlock below never meets zero.
    const std::uint32_t expected = (f.blockAlign - 7u * f.channels) * 2u / f.channels + 2u;
    if (samplesPerBlock != expected)
        return soundRefuse(message, formatString(u"\"fmt \": %u samples per block; blocks of %u "
                                                 u"bytes hold %u",
                                                 samplesPerBlock, f.blockAlign, expected));
    const std::uint32_t coefficientCount = readLe16(fmt.body + FMT_BASE_SIZE + 4);
    if (coefficientCount != 7 || fmt.size < coefficientsAt + 4 * 7)
        return soundRefuse(message, formatString(u"\"fmt \": %u MS ADPCM coefficient pairs; "
                                                 u"the decoder has the standard 7",
                                                 coefficientCount));
    for (std::uint32_t i = 0; i < 7; ++i) {
        // The stored words are unsigned as read; the cast restores negative coefficients such as
        // -256 before the comparison.
        const auto first = static_cast<std::int16_t>(readLe16(fmt.body + coefficientsAt + 4 * i));
        const auto second =
            static_cast<std::int16_t>(readLe16(fmt.body + coefficientsAt + 4 * i + 2));
        if (first != MS_ADPCM_STANDARD_COEFFICIENTS[i][0] ||
            second != MS_ADPCM_STANDARD_COEFFICIENTS[i][1])
            return soundRefuse(message, formatString(u"\"fmt \": MS ADPCM coefficient pair %u is "
                                                     u"not the standard one",
                                                     i));
    }
    // The true rate is rarely a whole number, so writers round it differently. For 44100 Hz with
    // 1024-byte blocks of 1012 samples it is 44622 after truncation, and any stated rate within
    // one block, 1024 bytes, of that is accepted. The product is made in 64 bits because it can
    // pass 32.
    const std::uint64_t exactRate = std::uint64_t(f.sampleRate) * f.blockAlign / samplesPerBlock;
    const std::uint64_t difference =
        f.byteRate > exactRate ? f.byteRate - exactRate : exactRate - f.byteRate;
    if (difference > f.blockAlign)
        return soundRefuse(message, formatString(u"\"fmt \": %u bytes a second; MS ADPCM at %u Hz "
                                                 u"needs about %llu",
                                                 f.byteRate, f.sampleRate,
                                                 static_cast<unsigned long long>(exactRate)));
    return true;
}

// Sample frames in data bytes of a PCM or MS ADPCM format that passed its check.
std::uint64_t dataFrames(const FmtFields& f, std::uint32_t dataSize) {
    if (f.tag == RIFF_TAG_PCM)
        return dataSize / f.blockAlign;
    const std::uint32_t samplesPerBlock = (f.blockAlign - 7u * f.channels) * 2u / f.channels + 2u;
    const std::uint32_t rest = dataSize % f.blockAlign;
    const std::uint64_t whole = std::uint64_t(dataSize / f.blockAlign) * samplesPerBlock;
    // A cut-off last block still counts if its channel headers are complete. With mono blocks of
    // 70 bytes, 128 samples each, 150 bytes of data give 2 * 128 = 256 from whole blocks; the 10
    // left over add 2 + 3 * 2 = 8, for 264. A rest of 5 bytes adds nothing.
    return whole + (rest >= 7u * f.channels ? 2 + (rest - 7u * f.channels) * 2u / f.channels : 0);
}

// The "smpl" loop (when it loops under the format's rule), then "wsmp", which decides alone.
void readLoopChunks(const std::uint8_t* file, const std::uint8_t* end, std::uint16_t tag,
                    SoundSourceInfo& record) {
    // The loop count sits at offset 28, so 32 bytes must be present to read it; the first loop's
    // fields run to offset 60, hence the second size test. Further loops in the chunk are ignored.
    if (auto smpl = findRiffChunk(file, end, "smpl"); smpl && smpl->size >= 32) {
        if (readLe32(smpl->body + 28) >= 1 && smpl->size >= 60) {
            const std::uint32_t start = readLe32(smpl->body + 44);
            const std::uint32_t playCount = readLe32(smpl->body + 56);
            // MS ADPCM loops whenever the start is not 0, whatever the play count says. Every
            // other tag looks at the play count instead: 0 or at least 2 makes a loop, while 1, a
            // single pass, does not.
            if (tag == RIFF_TAG_MS_ADPCM ? start != 0 : (playCount == 0 || playCount >= 2)) {
                record.hasLoop = 1;
                record.loopStart = static_cast<std::int32_t>(start);
                record.loopEnd = static_cast<std::int32_t>(readLe32(smpl->body + 48));
            }
        }
    }
    if (auto wsmp = findRiffChunk(file, end, "wsmp"); wsmp && wsmp->size >= 12) {
        if (readLe32(wsmp->body + 8) >= 1 && wsmp->size >= 28) {
            record.hasLoop = 1;
            record.loopStart = static_cast<std::int32_t>(readLe32(wsmp->body + 20));
            record.loopEnd = static_cast<std::int32_t>(readLe32(wsmp->body + 24));
        } else if (readLe32(wsmp->body + 8) == 0) {
            record.hasLoop = 0;
            record.loopStart = -1;
            record.loopEnd = -1;
        }
    }
}

// A loop a voice plays must lie in the data: its first frame before its last, its last (the
// "smpl" end) a frame of the data.
bool checkLoopInData(const SoundSourceInfo& record, std::uint64_t frames, std::u16string* message) {
    if (!record.hasLoop)
        return true;
    // The points are stored signed but were read as unsigned, so they are turned back before
    // comparing; a huge value then fails as too large instead of passing as negative. With 1000
    // frames, 0 to 999 is accepted and 0 to 1000 refused.
    const auto start = static_cast<std::uint32_t>(record.loopStart);
    const auto end = static_cast<std::uint32_t>(record.loopEnd);
    if (start >= end || end >= frames)
        return soundRefuse(message,
                           formatString(u"the loop %u to %u does not lie inside the "
                                        u"%llu frames of data",
                                        start, end, static_cast<unsigned long long>(frames)));
    return true;
}

// Turns a pointer into the file's bytes into an offset from its start, so from must come from this
// same block, as the body of a chunk found in it does.
RRef<RMemBlock> subBlock(const RRef<RMemBlock>& file, const std::uint8_t* from,
                         std::int64_t length) {
    return RMemBlock_ref::create(file, static_cast<std::uint32_t>(from - file->data()), length);
}

// Fills the record from a WAVE whose "fmt " chunk the caller has already found and measured. The
// samples stay in their encoding and record.data covers just the "data" chunk. On a refusal some
// fields may already be set; parseSoundData resets the record.
bool readWave(const RRef<RMemBlock>& file, const RiffChunk& fmt, SoundSourceInfo& record,
              std::u16string* message) {
    const std::uint8_t* start = file->data();
    const std::uint8_t* end = start + file->size();
    const auto data = findRiffChunk(start, end, "data");
    if (!data)
        return soundRefuse(message, u"no \"data\" chunk before the walk ended");
    const FmtFields f = readFmtFields(fmt);
    switch (f.tag) {
    case RIFF_TAG_PCM:
        // The width is tested before checkPcmFormat, so an unsupported width is reported as such
        // and not as a block align mismatch.
        if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
            return soundRefuse(
                message, formatString(u"%u-bit PCM; 8 and 16 bits can play", f.bitsPerSample));
        if (!checkPcmFormat(fmt, f, message))
            return false;
        record.formatCode = f.bitsPerSample == 8 ? SOUND_FORMAT_PCM8 : SOUND_FORMAT_PCM16;
        break;
    case RIFF_TAG_MS_ADPCM:
        if (!checkMsAdpcmFormat(fmt, f, message))
            return false;
        record.formatCode = SOUND_FORMAT_MS_ADPCM;
        break;
    case RIFF_TAG_17:
        record.formatCode = SOUND_FORMAT_RIFF_TAG17;
        break;
    case RIFF_TAG_100:
        record.formatCode = SOUND_FORMAT_RIFF_TAG100;
        break;
    default:
        return soundRefuse(message, formatString(u"RIFF format tag %u is not a sound format "
                                                 u"this engine knows",
                                                 f.tag));
    }
    record.kind = SOUND_KIND_RIFF_FORMAT;
    record.sampleRate = static_cast<std::int32_t>(f.sampleRate);
    record.channels = static_cast<std::uint8_t>(f.channels);
    readLoopChunks(start, end, f.tag, record);
    // dataFrames knows only these two layouts, so the loop is compared with the data for them
    // alone. The order matters: the checks above have already ruled out a zero blockAlign.
    if ((f.tag == RIFF_TAG_PCM || f.tag == RIFF_TAG_MS_ADPCM) &&
        !checkLoopInData(record, dataFrames(f, data->size), message))
        return false;
    record.data = subBlock(file, data->body, data->size);
    return static_cast<bool>(record.data);
}

bool readAtrac9(const RRef<RMemBlock>& file, const RiffChunk& fmt, SoundSourceInfo& record,
                std::u16string* message) {
    const std::uint8_t* start = file->data();
    const std::uint8_t* end = start + file->size();
    // The chunk must reach the end of the GUID, 24 + 16 = 40 bytes, before the comparison reads
    // it. The extension must also be at least 34 bytes long by its own count, more than the 22 of
    // a plain extensible format.
    if (fmt.size < 40 || readLe16(fmt.body + 16) <= 33 ||
        std::memcmp(fmt.body + 24, ATRAC9_GUID, sizeof ATRAC9_GUID) != 0)
        return soundRefuse(message, u"WAVE_FORMAT_EXTENSIBLE with a sub-format other than ATRAC9");
    const auto data = findRiffChunk(start, end, "data");
    const auto fact = findRiffChunk(start, end, "fact");
    if (!data || !fact || fact->size < 12)
        return soundRefuse(message, u"ATRAC9 without its \"data\" and \"fact\" chunks");
    const FmtFields f = readFmtFields(fmt);
    record.formatCode = SOUND_FORMAT_ATRAC9;
    record.kind = SOUND_KIND_ATRAC9;
    record.sampleRate = static_cast<std::int32_t>(f.sampleRate);
    record.channels = static_cast<std::uint8_t>(f.channels);
    readLoopChunks(start, end, f.tag, record);
    if (record.hasLoop) {
        // The file's loop points count from before the encoder delay, which the third word of
        // "fact" gives. With a delay of 256, a loop start of 2256 becomes 2000.
        const std::uint32_t delay = readLe32(fact->body + 8);
        record.loopStart =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(record.loopStart) - delay);
        record.loopEnd =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(record.loopEnd) - delay);
    }
    // The block runs from the first data byte to the end of the file, not just over the stated
    // chunk size as in readWave.
    record.data = subBlock(file, data->body, RMemBlock_ref::TO_END);
    return static_cast<bool>(record.data);
}

// XWMA: a WMA format a voice could take, and a "dpds" table of one cumulative decoded size per
// packet; the sound is then decoded into PCM.
bool readXwma(const RRef<RMemBlock>& file, SoundSourceInfo& record, std::u16string* message) {
    const std::uint8_t* start = file->data();
    const std::uint8_t* end = start + file->size();
    const auto fmt = findRiffChunk(start, end, "fmt ");
    const auto data = findRiffChunk(start, end, "data");
    if (!fmt || fmt->size < FMT_BASE_SIZE || !data)
        return soundRefuse(message, u"XWMA without its \"fmt \" and \"data\" chunks");
    const FmtFields f = readFmtFields(*fmt);
    if (f.tag != RIFF_TAG_WMA2 && f.tag != RIFF_TAG_WMA_PRO)
        return soundRefuse(message,
                           formatString(u"XWMA with format tag %u; 353 or 354 expected", f.tag));
    // Besides the voice limits, this guarantees a nonzero blockAlign, which the packet count below
    // divides by.
    if (!checkVoiceFormatCommon(*fmt, f, message))
        return false;
    if (f.byteRate == 0)
        return soundRefuse(message, u"\"fmt \": 0 bytes a second");
    const auto dpds = findRiffChunk(start, end, "dpds");
    if (!dpds)
        return soundRefuse(message, u"XWMA without its \"dpds\" packet table");
    // Each packet is blockAlign bytes and needs one 4-byte table entry: 8192 bytes of data in
    // 2048-byte packets need a "dpds" of 16 to 19 bytes. An incomplete last packet is not counted.
    const std::uint32_t packets = data->size / f.blockAlign;
    if (packets == 0 || dpds->size / 4 != packets)
        return soundRefuse(message, formatString(u"\"dpds\" has %u entries for %u packets",
                                                 dpds->size / 4, packets));
    // The sizes are running totals, so an entry may equal the one before but not fall below it.
    // Packet 0 has nothing to be compared with, so the walk starts at 1.
    for (std::uint32_t i = 1; i < packets; ++i)
        if (readLe32(dpds->body + 4 * i) < readLe32(dpds->body + 4 * (i - 1)))
            return soundRefuse(message,
                               formatString(u"\"dpds\" entry %u is below the one before", i));
    return decodeXwmaToPcm16(file, record, message);
}

// The caller has made sure of the 48 header bytes, so the fixed offsets are read unchecked.
// Failure stores no message of its own; parseSoundData then supplies a general one.
bool readVag(const RRef<RMemBlock>& file, SoundSourceInfo& record) {
    const std::uint8_t* p = file->data();
    const std::uint32_t size = file->size();
    record.formatCode = SOUND_FORMAT_VAG;
    record.kind = SOUND_KIND_VAG_ADPCM;
    record.sampleRate = static_cast<std::int32_t>(readBe32(p + 16));
    record.channels = p[30] == 2 ? 2 : 1;
    // The unsigned difference cannot wrap: the file has at least 48 bytes, and at moves on by 16
    // only when 16 or more are left. A tail shorter than a frame is skipped.
    for (std::uint32_t at = VAG_HEADER_SIZE; size - at >= VAG_FRAME_SIZE; at += VAG_FRAME_SIZE)
        if (p[at + 1] == VAG_LOOP_START_FLAG) {
            record.hasLoop = 1;
            // Loop points here are byte offsets into the data after the header: a mark in the
            // frame at file offset 96 gives 48. The scan does not stop at the first mark, so the
            // last one wins, and the loop end is the end of the data.
            record.loopStart = static_cast<std::int32_t>(at - VAG_HEADER_SIZE);
        }
    if (record.hasLoop)
        record.loopEnd = static_cast<std::int32_t>(size - VAG_HEADER_SIZE);
    record.data = RMemBlock_ref::create(file, VAG_HEADER_SIZE);
    return static_cast<bool>(record.data);
}

// Succeeds with the whole file as data, for containers that are identified by their magic but not
// read further. The channel count stays 0 from the reset, which makes soundDataFrames answer 0 for
// such a record.
bool recognisedOnly(const RRef<RMemBlock>& file, SoundSourceInfo& record, std::int32_t code) {
    record.formatCode = code;
    record.kind = SOUND_KIND_RECOGNISED_ONLY;
    record.sampleRate = 1;
    record.data = file;
    return true;
}

bool parseContainer(const RRef<RMemBlock>& file, SoundSourceInfo& record, std::int32_t hint,
                    std::u16string* message) {
    // Ogg Vorbis is chosen by the hint alone, before any magic is looked at. Every other container
    // is chosen by its first bytes whatever the hint says, so a RIFF file with a wrong extension
    // is still read as RIFF.
    if (hint == SOUND_FORMAT_OGG_VORBIS)
        return loadOggVorbis(file, record, message);
    const std::uint32_t size = file->size();
    if (size > 3 && startsWith(*file, "CWAV", 4))
        return recognisedOnly(file, record, SOUND_FORMAT_CWAV);
    if (size > VAG_HEADER_SIZE - 1 && startsWith(*file, "VAGp", 4))
        return readVag(file, record);
    if (size > 3 && startsWith(*file, "HCA\0", 4))
        return recognisedOnly(file, record, SOUND_FORMAT_HCA);
    if (size > 11 && startsWith(*file, "RIFF", 4)) {
        const std::uint8_t* start = file->data();
        if (std::memcmp(start + 8, "WAVE", 4) == 0) {
            const auto fmt = findRiffChunk(start, start + size, "fmt ");
            // readFmtFields and the readers below take 16 bytes for granted, so a shorter chunk is
            // treated like a missing one.
            if (!fmt || fmt->size < FMT_BASE_SIZE)
                return soundRefuse(message, u"no \"fmt \" chunk before the walk ended");
            // Here an extensible format can only be ATRAC9. Extensible PCM or float is accepted
            // only through parseSoundDataForConversion, which picks it out before this code is
            // reached.
            if (readLe16(fmt->body) == RIFF_TAG_EXTENSIBLE)
                return readAtrac9(file, *fmt, record, message);
            return readWave(file, *fmt, record, message);
        }
        if (std::memcmp(start + 8, "XWMA", 4) == 0)
            return readXwma(file, record, message);
        return soundRefuse(message, u"a RIFF file of neither form WAVE nor XWMA");
    }
    return soundRefuse(message, u"not a sound container this engine reads");
}

// A WAVE encoding the converter turns into 16-bit PCM: integer samples of 8 to 32 bits (8
// unsigned, the others signed) or IEEE floats, as many bits as the "fmt " chunk states.
struct ConvertedEncoding {
    bool floats = false;
    std::uint16_t bits = 0;
};

// The encoding of a WAVE the converter reads rather than parseSoundData: tag 1 with a sample
// size other than 8 and 16 bits, tag 3, or WAVE_FORMAT_EXTENSIBLE with the PCM or the float
// sub-format. Anything else is left to parseSoundData.
std::optional<ConvertedEncoding> convertedEncoding(const RiffChunk& fmt, const FmtFields& f) {
    // PCM of 8 or 16 bits yields no encoding, since a voice takes it as it is and parseSoundData
    // can point at the file's own bytes instead of making a copy.
    if (f.tag == RIFF_TAG_PCM)
        return f.bitsPerSample == 8 || f.bitsPerSample == 16
                   ? std::nullopt
                   : std::optional(ConvertedEncoding{false, f.bitsPerSample});
    if (f.tag == RIFF_TAG_FLOAT)
        return ConvertedEncoding{true, f.bitsPerSample};
    // The chunk size and the extension's own count must both cover the GUID before it is read.
    // Passing here is also what lets checkConvertedFormat read the valid bits without a size test.
    if (f.tag != RIFF_TAG_EXTENSIBLE || fmt.size < FMT_EXTENSIBLE_SIZE ||
        readLe16(fmt.body + FMT_BASE_SIZE) < EXTENSIBLE_EXTENSION_SIZE)
        return std::nullopt;
    const std::uint8_t* guid = fmt.body + EXTENSIBLE_SUBFORMAT_AT;
    if (std::memcmp(guid + 2, STANDARD_SUBFORMAT_TAIL, sizeof STANDARD_SUBFORMAT_TAIL) != 0)
        return std::nullopt;
    const std::uint16_t subTag = readLe16(guid);
    if (subTag != RIFF_TAG_PCM && subTag != RIFF_TAG_FLOAT)
        return std::nullopt;
    return ConvertedEncoding{subTag == RIFF_TAG_FLOAT, f.bitsPerSample};
}

// One sample at p as 16-bit PCM: integers keep their top 16 bits, rounded to the nearest
// value; floats are scaled by 32768 (so -1.0 is -32768) and rounded; both clamp at full scale,
// and a NaN becomes silence.
std::int16_t convertedSample(const std::uint8_t* p, ConvertedEncoding encoding) {
    if (encoding.floats) {
        // Adding 0.5 before the floor rounds to the nearest value: 0.5 becomes 16384. 1.0 becomes
        // 32768, one above the range, and is clamped to 32767. The NaN test must come before the
        // cast, because converting a NaN to an integer is undefined; infinities are handled by the
        // clamp.
        const double scaled = std::floor(double(std::bit_cast<float>(readLe32(p))) * 32768.0 + 0.5);
        if (std::isnan(scaled))
            return 0;
        return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    }
    std::int64_t value = 0;
    switch (encoding.bits) {
    case 8:
        // Unsigned 8-bit samples have their silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16:
        return static_cast<std::int16_t>(readLe16(p));
    case 24:
        // The three bytes go into the top of a 32-bit word so that the shift back down by 8
        // spreads the sign bit. Adding 0x80 then rounds: 384, which is 1.5 steps of 256, becomes
        // (384 + 128) >> 8 = 2.
        value = static_cast<std::int32_t>(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 24) >>
                8;
        value = (value + 0x80) >> 8;
        break;
    default:
        // The sum is made in 64 bits because adding 0x8000 to a sample near the positive limit
        // would overflow 32.
        value = (std::int64_t{static_cast<std::int32_t>(readLe32(p))} + 0x8000) >> 16;
        break;
    }
    // Rounding can push only the positive end out of range: the 24-bit maximum 0x7FFFFF rounds to
    // 32768. The negative end stays at -32768 or above, so one limit is enough.
    return static_cast<std::int16_t>(std::min<std::int64_t>(value, 32767));
}

// Settles the sample width first, since convertedSample treats any integer width other than 8, 16
// and 24 as 32 bits and reads every float as 4 bytes. The block align and byte rate checks are
// then those of plain PCM.
bool checkConvertedFormat(const RiffChunk& fmt, const FmtFields& f, ConvertedEncoding encoding,
                          std::u16string* message) {
    if (encoding.floats && encoding.bits != 32)
        return soundRefuse(message, formatString(u"%u-bit float PCM; 32-bit floats can be "
                                                 u"converted",
                                                 encoding.bits));
    if (!encoding.floats && encoding.bits != 8 && encoding.bits != 16 && encoding.bits != 24 &&
        encoding.bits != 32)
        return soundRefuse(message, formatString(u"%u-bit PCM; 8, 16, 24 and 32 bits can be "
                                                 u"converted",
                                                 encoding.bits));
    if (f.tag == RIFF_TAG_EXTENSIBLE) {
        const std::uint16_t validBits = readLe16(fmt.body + EXTENSIBLE_VALID_BITS_AT);
        if (validBits > encoding.bits)
            return soundRefuse(message, formatString(u"\"fmt \": %u valid bits in %u-bit samples",
                                                     validBits, encoding.bits));
    }
    return checkPcmFormat(fmt, f, message);
}

// The samples of a WAVE of a converted encoding as 16-bit PCM in a block of the device heap
// (kind 12, code 2), with its loop as parseSoundData reads a PCM file's.
bool convertWave(const RRef<RMemBlock>& file, const RiffChunk& fmt, const FmtFields& f,
                 ConvertedEncoding encoding, SoundSourceInfo& record, std::u16string* message) {
    const std::uint8_t* start = file->data();
    const std::uint8_t* end = start + file->size();
    const auto data = findRiffChunk(start, end, "data");
    if (!data)
        return soundRefuse(message, u"no \"data\" chunk before the walk ended");
    if (!checkConvertedFormat(fmt, f, encoding, message))
        return false;
    // A last frame that is cut off is dropped: 1000 bytes of 6-byte frames give 166 frames, and 4
    // bytes are left unread.
    const std::uint32_t frames = data->size / f.blockAlign;
    if (frames == 0)
        return soundRefuse(message, formatString(u"a \"data\" chunk of %u bytes holds no "
                                                 u"%u-byte frame",
                                                 data->size, f.blockAlign));
    const std::uint64_t samples = std::uint64_t(frames) * f.channels;
    // The output can be larger than the input, as 8-bit samples double in size, so the total is
    // worked out in 64 bits before it is narrowed for the allocation.
    if (samples * 2 > UINT32_MAX)
        return soundRefuse(message, u"the converted sound does not fit in one block");
    RRef<RMemBlock> pcm =
        RMemBlock_heap::create(static_cast<std::uint32_t>(samples * 2), 4, DEVICE_HEAP_ID);
    if (!pcm)
        return soundRefuse(message, formatString(u"heap %d cannot hold the %llu bytes of PCM",
                                                 DEVICE_HEAP_ID,
                                                 static_cast<unsigned long long>(samples * 2)));
    const std::uint32_t sampleBytes = encoding.bits / 8u;
    std::uint8_t* out = pcm->data();
    // Walks samples, not frames. That works because checkPcmFormat has proved that a frame is
    // exactly its channels' samples with no padding: in 24-bit stereo, sample 3 is at byte 9, the
    // right channel of frame 1.
    for (std::uint64_t i = 0; i < samples; ++i) {
        const auto sample =
            static_cast<std::uint16_t>(convertedSample(data->body + i * sampleBytes, encoding));
        *out++ = static_cast<std::uint8_t>(sample);
        *out++ = static_cast<std::uint8_t>(sample >> 8);
    }
    record.kind = SOUND_KIND_DECODED_PCM16;
    record.formatCode = SOUND_FORMAT_PCM16;
    record.sampleRate = static_cast<std::int32_t>(f.sampleRate);
    record.channels = static_cast<std::uint8_t>(f.channels);
    // The PCM tag is passed whatever the file's own tag is, so the play count rule decides about
    // the loop. Loop points count frames, which the conversion keeps, so they need no scaling.
    readLoopChunks(start, end, RIFF_TAG_PCM, record);
    if (!checkLoopInData(record, frames, message))
        return false;
    record.data = pcm;
    return true;
}

} // namespace

// Returns the type number for the path's last extension, or 0 when there is none or it is not in
// the table. A dot before the last slash belongs to a folder name, so "music.wav/intro" has no
// extension.
std::int32_t typeFromExtension(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return 0;
    std::u16string extension(path.substr(dot));
    // Lower-cases ASCII and the Latin-1 capitals, which lie 0x20 below their small letters; 0xD7
    // is the multiplication sign and is left alone. The table is written in lower case, so ".WAV"
    // matches only after this step.
    for (char16_t& c : extension)
        if (c < 256 && c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            c = static_cast<char16_t>(c + 0x20);
    for (const ExtensionHint& entry : SOUND_EXTENSIONS)
        if (extension == entry.extension)
            return entry.type;
    return 0;
}

// Takes the first row with the path's type, which is enough because rows of one type agree on the
// hint. An unknown extension gives type 0, which no row has, and so hint 0.
std::int32_t formatCodeFromPath(std::u16string_view path) {
    const std::int32_t type = typeFromExtension(path);
    for (const ExtensionHint& entry : SOUND_EXTENSIONS)
        if (entry.type == type)
            return entry.hint;
    return 0;
}

// Walks the chunks after the 12-byte RIFF header and returns the first with this id. The result
// points into the caller's bytes, so it is usable only while they live. Its size is what is really
// present, which can be less than the chunk states, so readers must test it before using a field.
std::optional<RiffChunk> findRiffChunk(const std::uint8_t* file, const std::uint8_t* end,
                                       const char* id) {
    if (!file || end < file || end - file < 12)
        return std::nullopt;
    // The walk ends at the stated RIFF size or the end of the bytes, whichever comes first. The
    // sum is 64-bit because a stated size near 0xFFFFFFFF would wrap around when 8 is added.
    const std::uint64_t stated = std::uint64_t(readLe32(file + 4)) + 8;
    const std::uint64_t limit = std::min<std::uint64_t>(stated, std::uint64_t(end - file));
    std::uint64_t at = 12;
    while (at + 8 <= limit) {
        const std::uint8_t* header = file + at;
        const std::uint32_t size = readLe32(header + 4);
        // A chunk of size 0 ends the walk even if it is the one looked for, so chunks behind it
        // are not found.
        if (size == 0)
            return std::nullopt;
        const std::uint64_t body = at + 8;
        // The size is cut to the bytes left: a chunk stating 200 bytes whose body starts at 44,
        // with a limit of 100, is returned as 56 bytes.
        if (std::memcmp(header, id, 4) == 0)
            return RiffChunk{file + body, static_cast<std::uint32_t>(
                                              std::min<std::uint64_t>(size, limit - body))};
        // Chunks start on even offsets, so an odd size is followed by one pad byte: a body at 20
        // with 5 bytes puts the next header at 26. Without this the walk would read every later
        // header one byte off.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// Fills the record from the block, or leaves it reset and returns false with a reason in message,
// if one was given. The lock is held throughout, so others that take it never see a half-filled
// record.
bool parseSoundData(const RRef<RMemBlock>& block, SoundSourceInfo& record, std::int32_t hint,
                    std::u16string* message) {
    kq::platform::RecursiveLock guard(soundDataLock());
    record.reset();
    if (message)
        message->clear();
    if (!block)
        return soundRefuse(message, u"no data");
    // The whole block is set as data before the container is known; the readers then narrow or
    // replace it. The file reference is kept because soundDataFrames reads the "fmt " chunk again
    // from it.
    record.data = block;
    record.file = block;
    record.formatCode = hint;
    record.hasLoop = 0;
    if (parseContainer(block, record, hint, message))
        return true;
    // Clears whatever a reader had filled in before it failed. The readers return false without
    // text when a block cannot be created, and the general message covers that case.
    record.reset();
    if (message && message->empty())
        *message = u"the sound's blocks cannot be made";
    return false;
}

// Gives the length in sample frames, or 0 when it cannot be told from the record, as for VAG,
// ATRAC9 and the formats that are only recognised. A result of 0 therefore does not prove that the
// sound is empty.
std::uint64_t soundDataFrames(const SoundSourceInfo& record) {
    if (!record.data || record.channels == 0)
        return 0;
    const std::uint32_t size = record.data->size();
    // Decoded sound is counted from its channels alone, at 2 bytes a sample: 4000 bytes of stereo
    // are 1000 frames. This comes before the RIFF path because the file's own \"fmt \" chunk
    // describes the bytes before decoding.
    if (record.kind == SOUND_KIND_DECODED_PCM16)
        return size / (2u * record.channels);
    if (record.kind != SOUND_KIND_RIFF_FORMAT || !record.file)
        return 0;
    if (record.formatCode != SOUND_FORMAT_PCM16 && record.formatCode != SOUND_FORMAT_PCM8 &&
        record.formatCode != SOUND_FORMAT_MS_ADPCM)
        return 0;
    const std::uint8_t* start = record.file->data();
    const auto fmt = findRiffChunk(start, start + record.file->size(), "fmt ");
    if (!fmt || fmt->size < FMT_BASE_SIZE)
        return 0;
    const FmtFields f = readFmtFields(*fmt);
    // parseSoundData checked these; a record made elsewhere may not have been.
    if (f.channels == 0 || f.blockAlign == 0 ||
        (f.tag == RIFF_TAG_MS_ADPCM && f.blockAlign < 8u * f.channels))
        return 0;
    if (f.tag != RIFF_TAG_PCM && f.tag != RIFF_TAG_MS_ADPCM)
        return 0;
    return dataFrames(f, size);
}

// Reads what parseSoundData reads and also the WAVE encodings that convertWave can turn into
// 16-bit PCM. Everything else is handed to parseSoundData, which takes the same lock again on this
// thread, so the lock must be recursive.
bool parseSoundDataForConversion(const RRef<RMemBlock>& block, SoundSourceInfo& record,
                                 std::int32_t hint, std::u16string* message) {
    kq::platform::RecursiveLock guard(soundDataLock());
    // The tests run left to right: the null test guards the size call, and the size test guards
    // the read at offset 8. A missing block is passed on so that parseSoundData gives the refusal.
    if (!block || hint == SOUND_FORMAT_OGG_VORBIS || block->size() < 12 ||
        !startsWith(*block, "RIFF", 4) || std::memcmp(block->data() + 8, "WAVE", 4) != 0)
        return parseSoundData(block, record, hint, message);
    const std::uint8_t* start = block->data();
    const auto fmt = findRiffChunk(start, start + block->size(), "fmt ");
    if (!fmt || fmt->size < FMT_BASE_SIZE)
        return parseSoundData(block, record, hint, message);
    const FmtFields f = readFmtFields(*fmt);
    const std::optional<ConvertedEncoding> encoding = convertedEncoding(*fmt, f);
    if (!encoding)
        return parseSoundData(block, record, hint, message);
    // The reset waits until the conversion path is certain, since parseSoundData does its own on
    // the other paths. record.file is set here because convertWave fills every other field it
    // needs but not that one.
    record.reset();
    if (message)
        message->clear();
    record.file = block;
    if (convertWave(block, *fmt, f, *encoding, record, message))
        return true;
    record.reset();
    if (message && message->empty())
        *message = u"the sound's blocks cannot be made";
    return false;
}
