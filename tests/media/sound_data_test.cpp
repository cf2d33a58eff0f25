// Sound data: names to hints, the containers read from their bytes with their loop rules and
// header checks, Ogg Vorbis decoded at load against libvorbisfile, XWMA decoded through the WMA
// decoder, and the sound object's record and file reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <ogg/ogg.h>

#include "engine/core/byte_order.h"
#include "engine/core/file_loader.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "engine/media/ogg_vorbis.h"
#include "engine/media/sound_data.h"
#include "tests/support/small_heaps.h"
#include "tests/support/sound_file_fixtures.h"
#include "tools/writers/ogg_vorbis_writer.h"
#include "tools/writers/sound_writer.h"

namespace {

using sound_files::VorbisFileDecode;

class SoundDataTest : public ::testing::Test {
protected:
    // A member of the fixture, so every test starts with fresh heaps of 16 MiB and 8 MiB. Blocks
    // and records made in a test body are locals and go before the heaps do.
    SmallHeaps heaps{16 << 20, 8 << 20};
};

// One run of the parser with all it gave back. The file block is kept next to the record so that a
// test can compare the record's data pointer with the bytes it was read from.
struct Parsed {
    bool ok = false;
    SoundSourceInfo record;
    std::u16string message;
    RRef<RMemBlock> file;
};

// Goes through parseSoundData directly, without an RSoundData, so the record can be checked as the
// parser left it, after a refusal too. The default hint is the one a ".wav" name gives.
Parsed parse(const SoundBytes& bytes, std::int32_t hint = SOUND_FORMAT_PCM16) {
    Parsed parsed;
    parsed.file = soundBlock(bytes);
    parsed.ok = parseSoundData(parsed.file, parsed.record, hint, &parsed.message);
    return parsed;
}

// A ramp in steps of 97 that wraps in the cast to 16 bits: frame 337 is 32689, frame 338 would be
// 32786 and becomes -32750.
SoundBytes pcm16Mono(std::size_t frames) {
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(i * 97);
    return pcm16Bytes(samples);
}

// Sets neither block align nor byte rate; the cases about those two fields assign them on the
// result or patch the finished file.
WaveFormat pcmFormat(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate = 22050) {
    WaveFormat format;
    format.channels = channels;
    format.bitsPerSample = bits;
    format.sampleRate = rate;
    return format;
}

// 1000 frames of mono 16-bit PCM with what the case adds.
SoundBytes pcmWave(const WaveExtras& extras) {
    return waveFile(pcmFormat(1, 16), pcm16Mono(1000), extras);
}

// A mono block of 256 bytes holds 500 frames: a 7-byte header that carries two samples, then 249
// bytes of two samples each. The sample counts and loop points of the MS ADPCM cases build on this
// number.
WaveFormat adpcmFormat() {
    return msAdpcmFormat(1, 22050, 256);
}

// 2000 frames fill exactly four blocks of 500, so the last frame a loop may end on is 1999.
SoundBytes adpcmWave(const WaveExtras& extras) {
    return waveFile(adpcmFormat(), msAdpcmSilence(1, 256, 2000), extras);
}

// Needs no heaps, as only the path's text is looked at, hence TEST and not TEST_F.
TEST(SoundFileNames, ExtensionsGiveTypesAndHints) {
    struct Case {
        const char16_t* path;
        std::int32_t type;
        std::int32_t hint;
    };
    // The rows fix the matching rules: case is ignored, only the text after the last dot counts
    // ("x.ogg.bak" is nothing), a dot in a folder name does not make an extension, and a non-ASCII
    // letter is not folded to a plain one. Type and hint are separate answers: ".msf" has type 23
    // but hint 0.
    const Case cases[] = {
        {u"/se/hit.wav", 1, SOUND_FORMAT_PCM16},
        {u"/bgm/title.OGG", 12, SOUND_FORMAT_OGG_VORBIS},
        {u"a.oga", 12, SOUND_FORMAT_OGG_VORBIS},
        {u"/bgm/stage01.xwm", 50, SOUND_FORMAT_XWMA},
        {u"x.bcwav", 40, SOUND_FORMAT_CWAV},
        {u"x.hcamx", 31, 271},
        {u"x.hca", 30, SOUND_FORMAT_HCA},
        {u"x.at9", 22, SOUND_FORMAT_ATRAC9},
        {u"x.VAG", 20, SOUND_FORMAT_VAG},
        {u"x.msf", 23, 0},
        {u"x.mp3", 10, 200},
        {u"x.AIFF", 2, SOUND_FORMAT_PCM16},
        {u"/v.ogg/voice", 0, 0},
        {u"noextension", 0, 0},
        {u"x.ogg.bak", 0, 0},
        {u"x.W\u00C0V", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.path));
        EXPECT_EQ(typeFromExtension(c.path), c.type);
        EXPECT_EQ(formatCodeFromPath(c.path), c.hint);
    }
}

TEST_F(SoundDataTest, ContainersAreReadFromTheirBytes) {
    WaveFormat tag17;
    tag17.tag = 17;
    tag17.channels = 0; // not a playable format: its fields are not checked
    // Copies the zero channel count too, so both tags are shown to pass without the checks that
    // refuse a PCM file with no channels.
    WaveFormat tag100 = tag17;
    tag100.tag = 100;
    // Refused here although the bytes are well formed; the conversion test further down accepts
    // float samples through its own entry point.
    WaveFormat floatFormat = pcmFormat(1, 32);
    floatFormat.tag = WAVE_TAG_FLOAT;
    WaveFormat unlisted = pcmFormat(1, 16);
    unlisted.tag = 0x55;

    // The hint is what a file name would have given; formatCode and kind are what the bytes must
    // lead to. Refused rows expect 0 for both, the values of a record that was not filled in.
    struct Case {
        const char* name;
        SoundBytes bytes;
        std::int32_t hint;
        bool ok;
        std::int32_t formatCode;
        std::int32_t kind;
    };
    // WAVE rows pass with hint 0 or with a wrong hint, because the RIFF header and the format tag
    // decide. Ogg is the exception: its bytes count only when the hint asks for them.
    const Case cases[] = {
        {"16-bit PCM", pcmWave({}), SOUND_FORMAT_PCM16, true, SOUND_FORMAT_PCM16,
         SOUND_KIND_RIFF_FORMAT},
        {"8-bit PCM", waveFile(pcmFormat(2, 8), SoundBytes(400, 0x80)), 0, true, SOUND_FORMAT_PCM8,
         SOUND_KIND_RIFF_FORMAT},
        {"MS ADPCM", adpcmWave({}), 0, true, SOUND_FORMAT_MS_ADPCM, SOUND_KIND_RIFF_FORMAT},
        {"tag 17", waveFile(tag17, SoundBytes(64, 0)), 0, true, SOUND_FORMAT_RIFF_TAG17,
         SOUND_KIND_RIFF_FORMAT},
        {"tag 100", waveFile(tag100, SoundBytes(64, 0)), 0, true, SOUND_FORMAT_RIFF_TAG100,
         SOUND_KIND_RIFF_FORMAT},
        {"unlisted tag", waveFile(unlisted, SoundBytes(64, 0)), 0, false, 0, 0},
        {"float samples", waveFile(floatFormat, SoundBytes(64, 0)), 0, false, 0, 0},
        {"24-bit PCM", waveFile(pcmFormat(1, 24), SoundBytes(60, 0)), 0, false, 0, 0},
        {"extensible PCM", waveFile(extensibleFormat(2, 48000, 16, false), SoundBytes(64, 0)), 0,
         false, 0, 0},
        // The generated music: RIFF WAVE PCM under an ".xwm" name; the bytes decide.
        {"WAVE named .xwm", pcmWave({}), SOUND_FORMAT_XWMA, true, SOUND_FORMAT_PCM16,
         SOUND_KIND_RIFF_FORMAT},
        {"CWAV", cwavFile(), 0, true, SOUND_FORMAT_CWAV, SOUND_KIND_RECOGNISED_ONLY},
        {"HCA", hcaFile(), 0, true, SOUND_FORMAT_HCA, SOUND_KIND_RECOGNISED_ONLY},
        {"bare CWAV magic", cwavFile(4), 0, true, SOUND_FORMAT_CWAV, SOUND_KIND_RECOGNISED_ONLY},
        {"HCA without its zero byte", SoundBytes{'H', 'C', 'A', '!', 0, 0}, 0, false, 0, 0},
        {"VAG header cut short",
         [] {
             // With no frames given the file is the header alone, so dropping one byte leaves it
             // exactly one byte short.
             SoundBytes header = vagFile(22050, false, {});
             header.pop_back();
             return header;
         }(),
         0, false, 0, 0},
        {"RIFF AVI", RiffWriter("AVI ").chunk("data", SoundBytes(4, 0)).finish(), 0, false, 0, 0},
        {"unknown bytes", SoundBytes(64, 7), SOUND_FORMAT_PCM16, false, 0, 0},
        {"empty", SoundBytes(), 0, false, 0, 0},
        // An Ogg member without the name's hint is not recognised.
        {"Ogg without hint", encodeOggVorbis(sound_files::sineWave(2000, 1, 22050), 1, 22050), 0,
         false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.bytes, c.hint);
        // An ASSERT leaves the whole test, not just this row: the fields below mean nothing when
        // the result is already wrong.
        ASSERT_EQ(parsed.ok, c.ok) << utf16ToUtf8(parsed.message);
        EXPECT_EQ(parsed.record.formatCode, c.formatCode);
        EXPECT_EQ(parsed.record.kind, c.kind);
        // A refusal has to explain itself and must leave the record without references, so that a
        // caller cannot go on with half a sound or keep the file's block alive through it.
        if (!c.ok) {
            EXPECT_FALSE(parsed.message.empty());
            EXPECT_FALSE(parsed.record.data);
            EXPECT_FALSE(parsed.record.file);
        }
    }
}

TEST_F(SoundDataTest, WaveDataIsTheDataChunkInsideTheFile) {
    const Parsed parsed = parse(pcmWave({}));
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.record.file.get(), parsed.file.get());
    // The data block is a view into the file's block and not a copy. It starts at byte 44: 12
    // bytes of RIFF header, 8 + 16 of "fmt " and 8 of the "data" chunk header.
    EXPECT_EQ(parsed.record.data->data(), parsed.file->data() + 44);
    // 1000 mono frames of 2 bytes.
    EXPECT_EQ(parsed.record.data->size(), 2000u);
    EXPECT_EQ(parsed.record.sampleRate, 22050);
    EXPECT_EQ(parsed.record.channels, 1);
    EXPECT_FALSE(parsed.record.hasLoop);
    // No loop is marked by -1, since 0 is a real loop start for PCM.
    EXPECT_EQ(parsed.record.loopStart, -1);
}

TEST_F(SoundDataTest, LoopRulesOfSmplAndWsmp) {
    struct Case {
        const char* name;
        SoundBytes bytes;
        bool hasLoop;
        std::int32_t start;
        std::int32_t end;
    };
    // For PCM the play count decides: 1 means no loop, 0 and 3 mean loop. For MS ADPCM the start
    // decides instead: {0, 1500, 1} gives none, {500, 1500, 1} loops in spite of its count of 1. A
    // "wsmp" chunk overrides "smpl" both ways, taking its loop away with count 0 or putting its
    // own points in place.
    const Case cases[] = {
        {"smpl play count 1 plays once", pcmWave(WaveExtras().withSmpl(SamplerLoop{100, 900, 1})),
         false, -1, -1},
        {"smpl play count 0 loops", pcmWave(WaveExtras().withSmpl(SamplerLoop{100, 900, 0})), true,
         100, 900},
        {"smpl play count 3 loops", pcmWave(WaveExtras().withSmpl(SamplerLoop{100, 900, 3})), true,
         100, 900},
        {"smpl loop at frame 0 of PCM", pcmWave(WaveExtras().withSmpl(SamplerLoop{0, 900, 0})),
         true, 0, 900},
        {"MS ADPCM loop at frame 0 is ignored",
         adpcmWave(WaveExtras().withSmpl(SamplerLoop{0, 1500, 1})), false, -1, -1},
        {"MS ADPCM loop after frame 0 whatever its count",
         adpcmWave(WaveExtras().withSmpl(SamplerLoop{500, 1500, 1})), true, 500, 1500},
        {"wsmp count 0 removes the smpl loop",
         pcmWave(WaveExtras().withSmpl(SamplerLoop{100, 900, 0}).withWsmp(wsmpBody(0, 0, 0))),
         false, -1, -1},
        {"wsmp count 1 replaces the smpl loop",
         pcmWave(WaveExtras().withSmpl(SamplerLoop{100, 900, 0}).withWsmp(wsmpBody(1, 200, 800))),
         true, 200, 800},
        {"wsmp alone", pcmWave(WaveExtras().withWsmp(wsmpBody(2, 10, 20))), true, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.bytes);
        ASSERT_TRUE(parsed.ok) << utf16ToUtf8(parsed.message);
        EXPECT_EQ(bool(parsed.record.hasLoop), c.hasLoop);
        // The points are compared for looping rows alone; the -1 values in the other rows only
        // fill the columns.
        if (c.hasLoop) {
            EXPECT_EQ(parsed.record.loopStart, c.start);
            EXPECT_EQ(parsed.record.loopEnd, c.end);
        }
    }
}

TEST_F(SoundDataTest, ChunkWalkStopsAtZeroSizesAndTheStatedEnd) {
    const SoundBytes fmt = waveFmtBody(pcmFormat(1, 16));
    const SoundBytes data = pcm16Mono(100);

    // A chunk of size 0 before "data" ends the walk: the file has no data.
    const SoundBytes zeroChunk = RiffWriter("WAVE")
                                     .chunk("fmt ", fmt)
                                     .chunkWithSize("LIST", 0, {})
                                     .chunk("data", data)
                                     .finish();
    // The "fmt " chunk before the empty one was read, so it is the missing data that makes this
    // fail.
    EXPECT_FALSE(parse(zeroChunk).ok);

    // A RIFF size beyond the file: the walk ends at the file's end, and a data chunk that
    // claims more than is there is cut at it.
    const SoundBytes longData =
        RiffWriter("WAVE").chunk("fmt ", fmt).chunkWithSize("data", 5000, data).finish(0x7FFFFFF0);
    const Parsed cut = parse(longData);
    ASSERT_TRUE(cut.ok) << utf16ToUtf8(cut.message);
    // The chunk claims 5000 bytes but 200 follow its header, so 200 is what the record gets.
    EXPECT_EQ(cut.record.data->size(), data.size());

    // A RIFF size that ends before "data": the chunk after it is not seen.
    const SoundBytes shortRiff =
        RiffWriter("WAVE").chunk("fmt ", fmt).chunk("data", data).finish(4 + 8 + 16);
    EXPECT_FALSE(parse(shortRiff).ok);

    // An odd-sized chunk is padded; the chunk after the pad byte is found.
    const SoundBytes odd = RiffWriter("WAVE")
                               .chunk("junk", SoundBytes(3, 1))
                               .chunk("fmt ", fmt)
                               .chunk("data", data)
                               .finish();
    // The 3-byte chunk takes up 4 bytes. A walk that moved on by 3 would read the next chunk's
    // name one byte early and find neither "fmt " nor "data".
    EXPECT_TRUE(parse(odd).ok);

    // The same bytes with a nearer end pointer. Their stated RIFF size is huge, so the end passed
    // in is what limits the search: 11 bytes are too few for the RIFF header, 12 + 7 too few for a
    // chunk header, and 12 + 8 + 10 give the chunk with its 16-byte body cut to 10.
    const auto* start = longData.data();
    EXPECT_FALSE(findRiffChunk(start, start + 11, "fmt "));
    EXPECT_FALSE(findRiffChunk(start, start + 12 + 7, "fmt "));
    const auto found = findRiffChunk(start, start + 12 + 8 + 10, "fmt ");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size, 10u);
}

TEST_F(SoundDataTest, ConsoleContainers) {
    // VAG: the loop starts at the last frame flagged 6 and runs to the end of the data.
    SoundBytes frames;
    // Six frames of 16 bytes. The last flag 6 is on frame 3, so the loop starts at byte 3 * 16 =
    // 48 and ends at 6 * 16 = 96. The earlier 6 on frame 1 would have given 16, and the final flag
    // 1 does not shorten the loop.
    for (std::uint8_t flag : {0, 6, 0, 6, 0, 1})
        for (std::uint8_t byte : vagFrame(flag))
            frames.push_back(byte);
    const Parsed vag = parse(vagFile(44100, true, frames), 0);
    ASSERT_TRUE(vag.ok);
    EXPECT_EQ(vag.record.formatCode, SOUND_FORMAT_VAG);
    EXPECT_EQ(vag.record.kind, SOUND_KIND_VAG_ADPCM);
    EXPECT_EQ(vag.record.sampleRate, 44100);
    EXPECT_EQ(vag.record.channels, 2);
    EXPECT_TRUE(vag.record.hasLoop);
    EXPECT_EQ(vag.record.loopStart, 48);
    EXPECT_EQ(vag.record.loopEnd, 96);
    EXPECT_EQ(vag.record.data->size(), 96u);
    // One frame with flag 0: without a flag 6 there is no loop, and the mono header gives one
    // channel.
    const Parsed plain = parse(vagFile(22050, false, vagFrame(0)), 0);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.record.channels, 1);
    EXPECT_FALSE(plain.record.hasLoop);

    // ATRAC9: the sub-format GUID, loop points less the encoder delay of "fact", and data
    // from the "data" body to the end of the file.
    const SoundBytes atrac9 =
        waveFile(atrac9Format(2, 48000, 256), SoundBytes(1024, 0x5A),
                 WaveExtras().withSmpl(SamplerLoop{1000, 5000, 0}).withFact(factBody(9000, 256)));
    const Parsed a9 = parse(atrac9, SOUND_FORMAT_ATRAC9);
    ASSERT_TRUE(a9.ok) << utf16ToUtf8(a9.message);
    EXPECT_EQ(a9.record.formatCode, SOUND_FORMAT_ATRAC9);
    EXPECT_EQ(a9.record.kind, SOUND_KIND_ATRAC9);
    // The fact chunk states a delay of 256, so 1000 becomes 744 here and 5000 becomes 4744 below.
    EXPECT_EQ(a9.record.loopStart, 744);
    EXPECT_EQ(a9.record.loopEnd, 4744);
    // The data reaches the file's last byte, past the 1024 bytes of its own chunk, so the record's
    // size must not be taken for the chunk's size.
    EXPECT_EQ(a9.record.data->data() + a9.record.data->size(), a9.file->data() + a9.file->size());
    EXPECT_GT(a9.record.data->size(), 1024u);
    EXPECT_FALSE(parse(waveFile(atrac9Format(2, 48000, 256), SoundBytes(64, 0)), 0).ok)
        << "ATRAC9 needs its fact chunk";
}

// The bytes with the 16-bit field at offset replaced.
SoundBytes patched16(SoundBytes bytes, std::size_t offset, std::uint16_t value) {
    // Low byte first, as RIFF fields are stored. The bytes came in by value, so the caller's file
    // stays as it was; the offset must leave room for two bytes.
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

// Where a WAVE file written by waveFile has its "fmt " fields.
constexpr std::size_t FMT_BLOCK_ALIGN_AT = 12 + 8 + 12;
// Both offsets count the 12-byte RIFF header and the 8-byte chunk header, which gives 32 and 36.
// They hold only while "fmt " is the first chunk of the file.
constexpr std::size_t FMT_EXTENSION_SIZE_AT = 12 + 8 + 16;

TEST_F(SoundDataTest, EachHeaderCheckFailsItsFile) {
    // Changes one field of a format that is otherwise accepted, so a refusal can be put down to
    // that field.
    auto pcmWith = [](auto change) {
        WaveFormat format = pcmFormat(1, 16);
        change(format);
        return waveFile(format, pcm16Mono(100));
    };
    // The offset counts from the start of the extension's body: 0 is the samples per block, 2 the
    // number of coefficient pairs, 4 the first coefficient. The value is written low byte first.
    auto adpcmWithExtension = [](std::size_t at, std::uint16_t value) {
        WaveFormat format = adpcmFormat();
        (*format.extension)[at] = static_cast<std::uint8_t>(value);
        (*format.extension)[at + 1] = static_cast<std::uint8_t>(value >> 8);
        return waveFile(format, msAdpcmSilence(1, 256, 1000));
    };
    // The base for the XWMA cases: packets of 2230 bytes, and below it data for exactly two of
    // them. A "dpds" table that fits has one entry per packet, such as {8192, 16384}, the decoded
    // bytes added up so far.
    WaveFormat wma;
    wma.tag = WAVE_TAG_WMA2;
    wma.channels = 2;
    wma.sampleRate = 44100;
    wma.blockAlign = 2230;
    wma.byteRate = 6000;
    const SoundBytes twoPackets(2 * 2230, 0);

    struct Case {
        const char* name;
        SoundBytes bytes;
    };
    // What the values miss: mono 16-bit at 22050 Hz needs block align 2 and byte rate 44100; the
    // patched extension claims 40 bytes where 2 are held; a mono block of 256 bytes holds 500
    // samples, not 400; the standard coefficient table has seven pairs and starts with 256. Loop
    // points are frame numbers, so 1000 lies beyond 1000 frames.
    const Case cases[] = {
        {"no channels", pcmWith([](WaveFormat& f) { f.channels = 0; })},
        {"nine channels", pcmWith([](WaveFormat& f) { f.channels = 9; })},
        {"999 Hz", pcmWith([](WaveFormat& f) { f.sampleRate = 999; })},
        {"200,001 Hz", pcmWith([](WaveFormat& f) { f.sampleRate = 200001; })},
        {"block align 0",
         patched16(waveFile(pcmFormat(1, 16), pcm16Mono(100)), FMT_BLOCK_ALIGN_AT, 0)},
        {"block align of stereo for mono", pcmWith([](WaveFormat& f) { f.blockAlign = 4; })},
        {"byte rate off by one", pcmWith([](WaveFormat& f) { f.byteRate = 44101; })},
        {"extension beyond the chunk",
         patched16(pcmWith([](WaveFormat& f) { f.extension = SoundBytes(2, 0); }),
                   FMT_EXTENSION_SIZE_AT, 40)},
        {"MS ADPCM samples per block", adpcmWithExtension(0, 400)},
        {"MS ADPCM six coefficients", adpcmWithExtension(2, 6)},
        {"MS ADPCM coefficient", adpcmWithExtension(4, 255)},
        {"MS ADPCM stereo block of odd size",
         waveFile(msAdpcmFormat(2, 22050, 255), SoundBytes(255, 0))},
        {"MS ADPCM with 8 bits",
         [&] {
             // MS ADPCM codes are 4 bits wide, and the rest of this header and its data stay
             // valid.
             WaveFormat format = adpcmFormat();
             format.bitsPerSample = 8;
             return waveFile(format, msAdpcmSilence(1, 256, 1000));
         }()},
        {"loop end beyond the data", pcmWave(WaveExtras().withSmpl(SamplerLoop{100, 1000, 0}))},
        {"loop start at its end", pcmWave(WaveExtras().withSmpl(SamplerLoop{500, 500, 0}))},
        {"MS ADPCM loop beyond the data",
         adpcmWave(WaveExtras().withSmpl(SamplerLoop{10, 2000, 0}))},
        {"XWMA without dpds", xwmaFile(wma, std::nullopt, twoPackets)},
        {"XWMA dpds short of the packets",
         xwmaFile(wma, std::vector<std::uint32_t>{8192}, twoPackets)},
        {"XWMA dpds decreasing", xwmaFile(wma, std::vector<std::uint32_t>{8192, 4096}, twoPackets)},
        {"XWMA block align 0",
         [&] {
             // The table is a fitting one, two rising entries for two packets, which leaves the
             // block align as the thing refused.
             WaveFormat zero = wma;
             zero.blockAlign = 0;
             return xwmaFile(zero, std::vector<std::uint32_t>{8192, 16384}, twoPackets);
         }()},
        {"XWMA of PCM",
         [&] {
             // An XWMA form around a plain PCM format: the form alone is not enough, the tag
             // inside has to be a WMA one.
             WaveFormat pcm = pcmFormat(2, 16, 44100);
             return xwmaFile(pcm, std::vector<std::uint32_t>{8192}, SoundBytes(4, 0));
         }()},
        {"XWMA nine channels",
         [&] {
             WaveFormat nine = wma;
             nine.channels = 9;
             return xwmaFile(nine, std::vector<std::uint32_t>{8192, 16384}, twoPackets);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.bytes, 0);
        EXPECT_FALSE(parsed.ok);
        EXPECT_FALSE(parsed.message.empty());
    }
    // The loop end may be the data's last frame.
    EXPECT_TRUE(parse(pcmWave(WaveExtras().withSmpl(SamplerLoop{100, 999, 0}))).ok);
}

// The tools' conversion reads the WAVE encodings no voice takes into 16-bit PCM of their own
// block, and leaves every other file to parseSoundData: the game's loads still refuse them.
TEST_F(SoundDataTest, ConversionTakesOnlyTheEncodingsNoVoiceTakes) {
    // One stereo frame: two samples of 3 bytes each. The values are chosen for the rounding check
    // at the end of this test.
    const SoundBytes pcm24 = waveFile(pcmFormat(2, 24), pcmIntegerBytes({0x123456, -129}, 3));
    struct Case {
        const char* name;
        SoundBytes bytes;
        // Used twice: whether parseSoundData takes the file, and whether the converted record's
        // data lies inside the file's block. The two go together, as a file the engine reads is
        // not copied.
        bool engineReads;
        std::int32_t kind;
        std::int32_t formatCode;
    };
    const Case cases[] = {
        {"16-bit PCM", pcmWave({}), true, SOUND_KIND_RIFF_FORMAT, SOUND_FORMAT_PCM16},
        {"MS ADPCM", adpcmWave({}), true, SOUND_KIND_RIFF_FORMAT, SOUND_FORMAT_MS_ADPCM},
        {"ATRAC9",
         waveFile(atrac9Format(2, 48000, 256), SoundBytes(1024, 0x5A),
                  WaveExtras().withFact(factBody(4096))),
         true, SOUND_KIND_ATRAC9, SOUND_FORMAT_ATRAC9},
        {"24-bit PCM", pcm24, false, SOUND_KIND_DECODED_PCM16, SOUND_FORMAT_PCM16},
        {"float", waveFile(floatFormat(1, 8000), float32Bytes({0.25f})), false,
         SOUND_KIND_DECODED_PCM16, SOUND_FORMAT_PCM16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same bytes go through the game's own entry point first, which shows that the
        // conversion's extra encodings have not leaked into it.
        EXPECT_EQ(parse(c.bytes, 0).ok, c.engineReads);
        const RRef<RMemBlock> file = soundBlock(c.bytes);
        SoundSourceInfo record;
        std::u16string message;
        ASSERT_TRUE(parseSoundDataForConversion(file, record, 0, &message)) << utf16ToUtf8(message);
        EXPECT_EQ(record.kind, c.kind);
        EXPECT_EQ(record.formatCode, c.formatCode);
        // The record refers to the file's block even when its samples were converted into another
        // one.
        EXPECT_EQ(record.file.get(), file.get());
        // A test of the address range, since a view into the file and a block of its own look
        // alike through the record's data pointer.
        const bool inFile = record.data->data() >= file->data() &&
                            record.data->data() < file->data() + file->size();
        EXPECT_EQ(inFile, c.engineReads) << "converted samples have a block of their own";
    }
    const RRef<RMemBlock> file = soundBlock(pcm24);
    SoundSourceInfo record;
    // Called without a message pointer this time: the argument is optional.
    ASSERT_TRUE(parseSoundDataForConversion(file, record, 0));
    EXPECT_EQ(record.channels, 2);
    EXPECT_EQ(record.sampleRate, 22050);
    EXPECT_EQ(record.hasLoop, 0);
    EXPECT_EQ(record.data->heapId(), DEVICE_HEAP_ID);
    ASSERT_EQ(record.data->size(), 4u);
    // The top 16 of 24 bits are kept: 0x123456 becomes 0x1234.
    EXPECT_EQ(readLe16(record.data->data()), 0x1234);
    // -129 / 256 is about -0.5 and must become -1. Dropping the low byte towards zero would give
    // 0, and reading the three bytes without their sign would give a large positive number.
    EXPECT_EQ(static_cast<std::int16_t>(readLe16(record.data->data() + 2)), -1);
}

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes the converted encodings as
// seeds of the sound-data target (fuzz/corpus/sound_data/<name>); otherwise it does nothing.
TEST_F(SoundDataTest, WritesConversionFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    // Both ends of the 24-bit range, and -129 and 128 around half of a 16-bit step of 256. Six
    // samples on two channels are three frames, which is why the fact chunk says 3 and the loop
    // ends at frame 2.
    const std::vector<std::int32_t> samples = {0, 0x123456, -0x800000, 0x7FFFFF, -129, 128};
    const struct Seed {
        const char* name;
        SoundBytes bytes;
    } seeds[] = {
        {"pcm24_extensible_smpl.wav",
         waveFile(extensibleFormat(2, 48000, 24, false), pcmIntegerBytes(samples, 3),
                  WaveExtras().withFact(factBody(3)).withSmpl(SamplerLoop{0, 2, 0}))},
        {"float32.wav", waveFile(floatFormat(1, 8000), float32Bytes({0.0f, 0.5f, -1.0f, 2.0f}),
                                 WaveExtras().withFact(factBody(4)))},
    };
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        const fs::path path = fs::path(folder) / "sound_data" / seed.name;
        // Makes the target's folder when it is not there yet, since opening a file for writing
        // does not create folders.
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes as they are on Windows, where text mode would expand each
        // 0x0A. The temporary stream closes at the end of the statement, and an older seed of that
        // name is replaced.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.bytes.data()),
                   static_cast<std::streamsize>(seed.bytes.size()));
    }
}

TEST_F(SoundDataTest, OggVorbisDecodesAtLoadLikeVorbisfile) {
    struct Case {
        int channels;
        int rate;
        std::size_t frames;
    };
    // Mono and stereo at different rates, so a mix-up of frames and samples or a fixed rate would
    // show.
    for (const Case c : {Case{1, 22050, 30000}, Case{2, 48000, 50000}}) {
        SCOPED_TRACE(c.channels);
        const SoundBytes ogg = encodeOggVorbis(sound_files::sineWave(c.frames, c.channels, c.rate),
                                               c.channels, c.rate);
        ASSERT_FALSE(ogg.empty());
        VorbisFileDecode reference;
        // libvorbisfile decodes the same bytes on its own; its frame count and samples are what
        // the load is measured against.
        ASSERT_TRUE(sound_files::decodeWithVorbisfile(ogg, reference));

        RRef<RSoundData> sound(new RSoundData);
        std::u16string message;
        ASSERT_TRUE(sound->loadFromMemBlock(soundBlock(ogg), SOUND_FORMAT_OGG_VORBIS, &message))
            << utf16ToUtf8(message);
        const SoundSourceInfo record = sound->source();
        EXPECT_EQ(record.formatCode, SOUND_FORMAT_PCM16);
        EXPECT_EQ(record.kind, SOUND_KIND_DECODED_PCM16);
        EXPECT_EQ(record.sampleRate, c.rate);
        EXPECT_EQ(record.channels, c.channels);
        EXPECT_EQ(record.data->heapId(), DEVICE_HEAP_ID);
        // The record keeps the compressed file beside the decoded samples: file has the Ogg size,
        // data the PCM size.
        EXPECT_EQ(record.file->size(), ogg.size());
        // Bytes to frames: 2 per sample and channel, so a stereo frame takes 4.
        const std::size_t frames = record.data->size() / (2 * c.channels);
        // The last packet usually decodes to more than the track holds, and the end position
        // stored in the stream says where to cut. Equal counts show that both decoders cut at the
        // same frame.
        EXPECT_EQ(std::int64_t(frames), reference.totalFrames);
        ASSERT_EQ(reference.samples.size(), frames * c.channels);
        int worst = 0;
        for (std::size_t i = 0; i < reference.samples.size(); ++i) {
            const auto ours = static_cast<std::int16_t>(readLe16(record.data->data() + 2 * i));
            // Subtracted as int, because two 16-bit samples can lie up to 65535 apart. A
            // difference of 1 is allowed for the rounding from float to 16 bits.
            worst = std::max(worst, std::abs(int(ours) - int(reference.samples[i])));
        }
        EXPECT_LE(worst, 1);
    }
}

// Rewrites the rate in an Ogg Vorbis file's identification header (alone on the first page)
// and the page's checksum.
SoundBytes withVorbisRate(SoundBytes ogg, std::uint32_t rate) {
    // An Ogg page header is 27 fixed bytes and then one length byte per segment; byte 26 holds the
    // number of segments. The 30-byte identification packet needs one, so the body starts at 28.
    const std::size_t headerLength = 27 + ogg[26];
    // In the packet the rate follows the type byte, "vorbis", a 4-byte version and the channel
    // count: 1 + 6 + 4 + 1 = 12. It is stored low byte first.
    for (int i = 0; i < 4; ++i)
        ogg[headerLength + 12 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
    std::size_t bodyLength = 0;
    // The segment lengths add up to the size of the page's body, which the checksum covers along
    // with the header.
    for (int i = 0; i < ogg[26]; ++i)
        bodyLength += ogg[27 + i];
    ogg_page page{ogg.data(), static_cast<long>(headerLength), ogg.data() + headerLength,
                  static_cast<long>(bodyLength)};
    // Writes the new checksum through the page's header pointer, so into ogg itself. With the old
    // one libogg would drop the page and the changed rate would never be read.
    ogg_page_checksum_set(&page);
    return ogg;
}

// The data packets of one stream given again and again, as a long track would give them.
class RepeatingStreamer : public kq::vorbis::OggPacketStreamer {
public:
    // Reads the source to its end. The headers must have been taken from it before, or they would
    // be repeated as if they were audio. The packets are copied because libogg reuses its memory
    // for later ones.
    RepeatingStreamer(kq::sound::OggPacketStreamerForOggFile& source, int repeats)
        : m_repeats(repeats) {
        ogg_packet packet;
        while (source.readPacket(packet))
            m_packets.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    void rewindToStart() override { m_next = 0; }
    bool readPacket(ogg_packet& packet) override {
        // m_next counts packets over all the passes and not within one. With no packets the limit
        // is 0, so this returns before the remainder below could divide by zero.
        if (m_next >= m_packets.size() * m_repeats)
            return false;
        std::vector<std::uint8_t>& bytes = m_packets[m_next % m_packets.size()];
        // No start or end flag and a granule position of -1, which means none is known: the
        // decoder has to find the length by counting and is given no end to trim at. The packet
        // points into m_packets, so the streamer must outlive its use.
        packet = ogg_packet{bytes.data(), static_cast<long>(bytes.size()), 0, 0,
                            -1,           static_cast<ogg_int64_t>(m_next)};
        ++m_next;
        return true;
    }
    bool isEnd() const override { return m_next >= m_packets.size() * m_repeats; }
    // The mark is a position in the whole repeated run, so going back to it also works across the
    // seam between two passes.
    void mark() override { m_mark = m_next; }
    void rewindToMark() override { m_next = m_mark; }

private:
    std::vector<std::vector<std::uint8_t>> m_packets;
    std::size_t m_repeats;
    std::size_t m_next = 0;
    std::size_t m_mark = 0;
};

TEST_F(SoundDataTest, OggVorbisRefusals) {
    const SoundBytes ogg = encodeOggVorbis(sound_files::sineWave(20000, 1, 8000), 1, 8000);
    ASSERT_FALSE(ogg.empty());

    // Said to be at 1,000 Hz, the 20,000 frames last 20 s; 90 passes make the 30-minute
    // limit, and a longer track is refused by the counting pass, before its PCM is allocated.
    const SoundBytes slow = withVorbisRate(ogg, 1000);
    // 80 passes make 1600 s and fit; 100 make 2000 s and do not. The longer track would be about
    // 4,000,000 bytes of PCM, less than either test heap holds, so the limit on time is what
    // refuses it and not the memory.
    for (const auto& [repeats, fits] : {std::pair{80, true}, std::pair{100, false}}) {
        SCOPED_TRACE(repeats);
        // Made anew for each round, because the repeating streamer reads it to the end. The
        // headers come first and go to the decoder separately.
        kq::sound::OggPacketStreamerForOggFile file(slow.data(), slow.size());
        kq::sound::OggHeaderPackets headers;
        ASSERT_TRUE(file.readHeaders(headers));
        RepeatingStreamer streamer(file, repeats);
        SoundSourceInfo record;
        std::u16string message;
        EXPECT_EQ(decodeVorbisStream(streamer, headers.packets, DEVICE_HEAP_ID, record, &message),
                  fits)
            << utf16ToUtf8(message);
        // A lower bound with one pass to spare, 79 * 20000 frames of 2 bytes for 80 passes, as the
        // frame count at the seams depends on how neighbouring packets overlap.
        if (fits)
            EXPECT_GT(record.data->size(), 2u * 20000 * (repeats - 1));
        else
            EXPECT_NE(message.find(u"1800 seconds"), std::u16string::npos) << utf16ToUtf8(message);
    }

    struct Case {
        const char* name;
        SoundBytes bytes;
        std::int32_t hint;
        // A part of the expected message, which ties each refusal to its own cause and not to some
        // earlier check.
        const char16_t* message;
    };
    SoundBytes broken = ogg;
    broken[27 + broken[26] + 1] = 'x'; // "\x01vorbis" damaged (the page checksum fails too)
    // The first page takes 28 + 30 = 58 bytes, so the file cut at 60 has a whole identification
    // header but not the two headers that must follow it.
    const Case cases[] = {
        {"a rate no voice plays", withVorbisRate(ogg, 999), SOUND_FORMAT_OGG_VORBIS, u"999 Hz"},
        {"cut inside the headers", SoundBytes(ogg.begin(), ogg.begin() + 60),
         SOUND_FORMAT_OGG_VORBIS, u"header"},
        {"a WAVE file under an Ogg name", pcmWave({}), SOUND_FORMAT_OGG_VORBIS, u"Ogg"},
        {"a damaged first page", broken, SOUND_FORMAT_OGG_VORBIS, u"Ogg"},
        {"headers and no audio", encodeOggVorbis({}, 1, 22050), SOUND_FORMAT_OGG_VORBIS,
         u"no audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.bytes, c.hint);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(parsed.message.find(c.message), std::u16string::npos)
            << utf16ToUtf8(parsed.message);
    }
    // The same rewriting with 1,000 Hz loads, so the 999 Hz case fails for its rate and not for
    // the way its page was patched.
    EXPECT_TRUE(parse(withVorbisRate(ogg, 1000), SOUND_FORMAT_OGG_VORBIS).ok);
}

TEST_F(SoundDataTest, XwmaDecodesThroughTheWmaDecoder) {
    const int rate = 22050;
    sound_files::WmaEncoding wma;
    ASSERT_TRUE(sound_files::encodeWma2(sound_files::sineWave(20000, 2, rate), 2, rate, wma));
    const Parsed parsed = parse(sound_files::xwmaOf(wma), SOUND_FORMAT_XWMA);
    ASSERT_TRUE(parsed.ok) << utf16ToUtf8(parsed.message);
    EXPECT_EQ(parsed.record.formatCode, SOUND_FORMAT_PCM16);
    EXPECT_EQ(parsed.record.kind, SOUND_KIND_DECODED_PCM16);
    EXPECT_EQ(parsed.record.sampleRate, rate);
    EXPECT_EQ(parsed.record.channels, 2);
    EXPECT_EQ(parsed.record.data->heapId(), DEVICE_HEAP_ID);
    // 4 bytes are one stereo frame. The encoder's padding at the start must be gone from the
    // result, or the sound would begin late by that many frames.
    EXPECT_EQ(parsed.record.data->size() / 4, wma.totalDuration - wma.initialPadding)
        << wma.totalDuration << " " << wma.initialPadding;
    // The decoded sine is audible, not silence.
    int peak = 0;
    // Steps over the samples of both channels; the i + 1 keeps the two-byte read inside the data.
    for (std::uint32_t i = 0; i + 1 < parsed.record.data->size(); i += 2)
        peak = std::max(
            peak,
            std::abs(int(static_cast<std::int16_t>(readLe16(parsed.record.data->data() + i)))));
    // About a quarter of full scale, far above what noise from a silent or wrongly set up decoder
    // would be expected to reach.
    EXPECT_GT(peak, 8000);

    // The same encoded audio written without its table. The message has to name "dpds", which
    // shows that the table was missed and the audio not blamed.
    const Parsed noTable = parse(sound_files::xwmaOf(wma, false), SOUND_FORMAT_XWMA);
    EXPECT_FALSE(noTable.ok);
    EXPECT_NE(noTable.message.find(u"dpds"), std::u16string::npos);
}

TEST_F(SoundDataTest, SoundsComeFromTheirPoolAndRestartTheirCounters) {
    // The pool has to be set up before the first sound is made, with blocks the size of an
    // RSoundData; the counts below show that new takes its memory from here.
    ASSERT_TRUE(RSoundData::pool().init("RSoundData", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                        sizeof(RSoundData), 4));
    RRef<RSoundData> sound(new RSoundData);
    ASSERT_TRUE(sound);
    EXPECT_EQ(RSoundData::pool().usedBlocks(), 1u);
    // A new sound starts with one play at a time.
    EXPECT_EQ(sound->maxPlays(), 1);
    ASSERT_TRUE(sound->loadFromMemBlock(soundBlock(pcmWave({})), 0));
    EXPECT_EQ(sound->source().formatCode, SOUND_FORMAT_PCM16);
    // A failed load keeps what the sound had.
    EXPECT_FALSE(sound->loadFromMemBlock(soundBlock(SoundBytes(16, 0)), 0));
    EXPECT_EQ(sound->source().formatCode, SOUND_FORMAT_PCM16);
    // Drops the last reference, which must give the block back. It also has to come before
    // release, so that no sound is left in memory the pool returns.
    sound.reset();
    EXPECT_EQ(RSoundData::pool().usedBlocks(), 0u);
    // The pool is reached through a static function and outlives this test, while its memory comes
    // from a heap of the fixture. It is emptied here, before that heap goes.
    RSoundData::pool().release();
}

// A loader that serves one file and records how it was asked for it.
class RecordingLoader : public RFileLoader {
public:
    explicit RecordingLoader(SoundBytes bytes) : m_bytes(std::move(bytes)) {}
    // Notes the request before allocating, so it can be checked whatever comes of the block. Each
    // call makes a new block in the heap asked for, and a failed allocation is handed on as null.
    RRef<RMemBlock> read(std::u16string_view path, int heapId, std::uint32_t alignment) override {
        askedPath = path;
        askedHeap = heapId;
        askedAlignment = alignment;
        RRef<RMemBlock> block =
            RMemBlock_heap::create(static_cast<std::uint32_t>(m_bytes.size()), alignment, heapId);
        if (block)
            std::memcpy(block->data(), m_bytes.data(), m_bytes.size());
        return block;
    }
    bool exists(std::u16string_view) override { return true; }

    std::u16string askedPath;
    // No heap the test expects is -1 and no alignment it expects is 0, so a loader that was never
    // asked fails the comparisons.
    int askedHeap = -1;
    std::uint32_t askedAlignment = 0;

private:
    SoundBytes m_bytes;
};

TEST_F(SoundDataTest, FilesAreReadIntoTheHeapTheirNameAsks) {
    struct Case {
        const char16_t* path;
        SoundBytes bytes;
        int heap;
        std::int32_t formatCode;
    };
    // The name alone picks the heap, as it must be known before a byte is read: ".bcwav" goes to
    // the device heap, the other names here to the BGM heap. The format code comes from the bytes
    // afterwards, so PCM under ".xwm" still gives PCM16.
    const Case cases[] = {
        {u"/se/hit.wav", pcmWave({}), BGM_HEAP_ID, SOUND_FORMAT_PCM16},
        {u"/se/hit.bcwav", cwavFile(), DEVICE_HEAP_ID, SOUND_FORMAT_CWAV},
        {u"/bgm/track.xwm", pcmWave({}), BGM_HEAP_ID, SOUND_FORMAT_PCM16},
        {u"/bgm/track.ogg", encodeOggVorbis(sound_files::sineWave(4000, 2, 22050), 2, 22050),
         BGM_HEAP_ID, SOUND_FORMAT_PCM16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.path));
        RRef<RecordingLoader> loader(new RecordingLoader(c.bytes));
        RRef<RSoundData> sound(new RSoundData);
        ASSERT_TRUE(sound->loadFromFile(c.path, loader.get()));
        EXPECT_EQ(loader->askedPath, c.path);
        EXPECT_EQ(loader->askedHeap, c.heap);
        EXPECT_EQ(loader->askedAlignment, 32u);
        EXPECT_EQ(sound->source().formatCode, c.formatCode);
        // The Ogg row matters here: its file stays in the BGM heap, although its decoded samples
        // live in a block of their own.
        EXPECT_EQ(sound->source().file->heapId(), c.heap);
    }
    std::u16string message;
    RRef<RSoundData> missing(new RSoundData);
    // No loader is passed and the path names nothing, so the load has to return false with a
    // message.
    EXPECT_FALSE(missing->loadFromFile(u"/none/such.wav", nullptr, &message));
    EXPECT_FALSE(message.empty());
}

} // namespace
