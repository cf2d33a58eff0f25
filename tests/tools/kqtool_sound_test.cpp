// kqtool sound: generated WAVE, Ogg Vorbis and XWMA files decoded through the engine's sound
// data into 16-bit PCM WAVE files, and the files the engine refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "engine/core/byte_order.h"
#include "tests/support/sound_file_fixtures.h"
#include "tools/kqtool/kqtool.h"
#include "tools/kqtool/sound_command.h"
#include "tools/writers/ogg_vorbis_writer.h"
#include "tools/writers/sound_bank_writer.h"
#include "tools/writers/sound_writer.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit PCM WAVE file as kqtool writes it: the canonical 44-byte header, then the data.
struct WrittenWave {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};

// Accepts only the exact layout: PCM tag 1 at byte 20, 16 bits at 34, "data" at 36 and a data size
// at 40 that covers the rest of the file. An extra chunk before or after the samples therefore
// fails. On false the wave passed in is unchanged.
bool readWrittenWave(const fs::path& path, WrittenWave& wave) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration. A missing file gives no bytes and is rejected by the length check.
    const SoundBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is tested first, because the checks after it read fixed positions up to byte 43.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 || readLe16(&bytes[20]) != 1 ||
        readLe16(&bytes[34]) != 16 || std::memcmp(&bytes[36], "data", 4) != 0 ||
        readLe32(&bytes[40]) != bytes.size() - 44)
        return false;
    wave.channels = readLe16(&bytes[22]);
    wave.rate = readLe32(&bytes[24]);
    // Resizing and then overwriting every element lets a test reuse one WrittenWave for several
    // files. A 52-byte file holds 8 data bytes and so 4 samples, counted over all channels.
    wave.samples.resize((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = static_cast<std::int16_t>(readLe16(&bytes[44 + 2 * i]));
    return true;
}

// Interleaved 16-bit test samples: a ramp that differs per channel.
std::vector<std::int16_t> rampSamples(std::size_t frames, int channels) {
    // The second of two channels starts at 613 + 7919 = 8532, which becomes -24236, while the
    // first starts at -32768. Swapped or merged channels are therefore noticed. The subtraction is
    // unsigned and may wrap, but the cast to 16 bits still gives the intended value.
    std::vector<std::int16_t> samples(frames * channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i * 613 + (i % channels) * 7919) % 65536 - 32768);
    return samples;
}

// The sample rate is left at the WaveFormat default, which the tests below expect to be 22050 Hz.
WaveFormat pcmFormat(std::uint16_t channels, std::uint16_t bits) {
    WaveFormat format;
    format.channels = channels;
    format.bitsPerSample = bits;
    return format;
}

// The first line kqtool prints for a sound: frames, channels, rate and any loop.
std::string soundLine(std::size_t frames, int channels, std::uint32_t rate) {
    // No line break is added, so a caller can append either the break or a loop description first.
    return std::to_string(frames) + " frames, " + std::to_string(channels) + " channels, " +
           std::to_string(rate) + " Hz";
}

class KqtoolSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_sound_test." + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The name matters as well as the bytes, since the tests store the same kind of data under
    // different extensions. An out.wav from an earlier run in the same test is not removed, so its
    // contents mean something only after an exit code of 0.
    int run(const SoundBytes& input, const std::string& name) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()),
                   static_cast<std::streamsize>(input.size()));
        out.str("");
        err.str("");
        return runKqtool({"sound", (folder / name).string(), (folder / "out.wav").string()}, out,
                         err);
    }

    fs::path folder;
    std::ostringstream out, err;
};

TEST_F(KqtoolSoundTest, PcmWaveComesOutSampleForSample) {
    struct Case {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
    };
    for (const Case c : {Case{"mono 16-bit 22,050 Hz", 1, 22050, 16},
                         Case{"stereo 16-bit 48,000 Hz", 2, 48000, 16},
                         Case{"stereo 8-bit 22,050 Hz", 2, 22050, 8}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> samples = rampSamples(3000, c.channels);
        WaveFormat format;
        format.channels = c.channels;
        format.sampleRate = c.rate;
        format.bitsPerSample = c.bits;
        SoundBytes data;
        std::vector<std::int16_t> expected = samples;
        // 16-bit input has to come back unchanged, so the expected samples stay the ones
        // generated.
        if (c.bits == 16) {
            data = pcm16Bytes(samples);
        } else {
            // 8-bit WAVE samples are unsigned with silence at 128. Sample -24236 shifts down to
            // -95 and is stored as 33; widened again it is -95 * 256 = -24320, the value expected
            // in the output.
            for (std::size_t i = 0; i < samples.size(); ++i) {
                data.push_back(static_cast<std::uint8_t>((samples[i] >> 8) + 128));
                expected[i] = static_cast<std::int16_t>((samples[i] >> 8) * 256);
            }
        }
        ASSERT_EQ(run(waveFile(format, data), "in.wav"), 0) << err.str();
        WrittenWave wave;
        ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.rate, c.rate);
        EXPECT_EQ(wave.samples, expected);
    }
}

TEST_F(KqtoolSoundTest, OggVorbisMatchesAPlainLibvorbisDecode) {
    for (const auto& [channels, rate] : {std::pair{1, 22050}, std::pair{2, 48000}}) {
        SCOPED_TRACE(channels);
        const SoundBytes ogg =
            encodeOggVorbis(sound_files::sineWave(24000, channels, rate), channels, rate);
        // The reference is decoded from the same Ogg bytes, not taken from the original sine, so
        // the loss made by the encoder plays no part in the comparison.
        sound_files::VorbisFileDecode reference;
        ASSERT_TRUE(sound_files::decodeWithVorbisfile(ogg, reference));
        ASSERT_EQ(run(ogg, "in.ogg"), 0) << err.str();
        WrittenWave wave;
        ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
        EXPECT_EQ(wave.channels, channels);
        EXPECT_EQ(wave.rate, std::uint32_t(rate));
        // Must stop the test when the lengths differ, as the loop below indexes both arrays with
        // one counter.
        ASSERT_EQ(wave.samples.size(), reference.samples.size());
        int worst = 0;
        for (std::size_t i = 0; i < wave.samples.size(); ++i)
            worst = std::max(worst, std::abs(wave.samples[i] - reference.samples[i]));
        // One step of difference is allowed, since two decoders may round the same floating-point
        // sample differently.
        EXPECT_LE(worst, 1);
    }
}

TEST_F(KqtoolSoundTest, XwmaAndMsAdpcmAreDecoded) {
    sound_files::WmaEncoding wma;
    ASSERT_TRUE(sound_files::encodeWma2(sound_files::sineWave(8000, 1, 32000), 1, 32000, wma));
    ASSERT_EQ(run(sound_files::xwmaOf(wma), "in.xwm"), 0) << err.str();
    WrittenWave wave;
    ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
    EXPECT_EQ(wave.rate, 32000u);
    // The encoder puts padding samples before the sound, and they must not appear in the output.
    // The sound is mono, so the number of samples is also the number of frames.
    EXPECT_EQ(std::int64_t(wave.samples.size()), wma.totalDuration - wma.initialPadding);

    // One mono block: header samples 500 then 1000, predictor 0 (1, 0) keeps the last sample.
    SoundBytes block(256, 0);
    // The size of the step does not affect the result here: all the nibbles after the header are
    // zero, and a zero nibble adds nothing to the prediction.
    block[1] = 16;                                // delta
    // The header stores the newer sample first. The older one, 500 in bytes 5 and 6, is played
    // first, then 1000 from bytes 3 and 4, that is 0xE8 and 0x03.
    block[3] = 1000 & 0xFF, block[4] = 1000 >> 8; // sample 1
    block[5] = 500 & 0xFF, block[6] = 500 >> 8;   // sample 2
    ASSERT_EQ(run(waveFile(msAdpcmFormat(1, 22050, 256), block), "in.wav"), 0) << err.str();
    ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
    // A mono block has a 7-byte header with 2 samples, then 2 samples a byte: 2 + (256 - 7) * 2 =
    // 500.
    ASSERT_EQ(wave.samples.size(), msAdpcmSamplesPerBlock(1, 256));
    EXPECT_EQ(wave.samples[0], 500);
    EXPECT_EQ(wave.samples[1], 1000);
    // With zero nibbles each prediction repeats the sample before it, so 1000 carries through to
    // the end.
    EXPECT_EQ(wave.samples.back(), 1000);
}

// The encodings other programs write (sox writes every one of these headers: extensible for
// more than 16 bits or 2 channels, float as tag 3 with a "fact" chunk): integers keep their top
// 16 bits, rounded, floats are scaled by 32768, and both clamp at full scale.
TEST_F(KqtoolSoundTest, WideAndExtensibleWavesAreConverted) {
    // Values around the rounding point. Adding 128 and dropping 8 bits turns 127 into 0, 128 into
    // 1, -129 into -1 and 0x1234C0 into 0x1235. 0x7FFFFF would round up to 32768 and has to be
    // clamped to 32767.
    const std::vector<std::int32_t> int24 = {0,        127,      128,      -129,
                                             0x123456, 0x1234C0, 0x7FFFFF, -0x800000};
    // The same points at 32 bits, where the half is 0x8000: 0x7FFF gives 0, 0x12345678 gives
    // 0x1234 and 0x12348000 gives 0x1235. Both lists can therefore share one table of results.
    const std::vector<std::int32_t> int32 = {0,          0x7FFF,     0x8000,    -0x8001,
                                             0x12345678, 0x12348000, INT32_MAX, INT32_MIN};
    const std::vector<std::int16_t> topBits = {0, 0, 1, -1, 0x1234, 0x1235, 32767, -32768};
    // 1.0 scales to 32768 and is clamped to 32767, while -1.0 fits exactly. 2.0 and -3.0 lie
    // beyond full scale. NaN is expected as 0 and needs its own rule, as it has no integer value.
    // 100.7 / 32768 checks rounding to 101 and not cutting to 100.
    const std::vector<float> floats = {0.0f, 0.5f,  -1.0f,         1.0f,
                                       2.0f, -3.0f, std::nanf(""), 100.7f / 32768};
    const std::vector<std::int16_t> scaled = {0, 16384, -32768, 32767, 32767, -32768, 0, 101};
    // Each value is widened by a factor of 256, so 100 becomes 25600 and 127 becomes 32512, not
    // 32767.
    const std::vector<std::int32_t> int8 = {-128, -64, -1, 0, 1, 64, 100, 127};
    const std::vector<std::int16_t> int8Widened = {-32768, -16384, -256,  0,
                                                   256,    16384,  25600, 32512};
    const std::vector<std::int16_t> ramp = rampSamples(4, 3);
    struct Case {
        const char* name;
        WaveFormat format;
        SoundBytes data;
        std::vector<std::int16_t> expected;
    };
    const Case cases[] = {
        {"24-bit PCM", pcmFormat(1, 24), pcmIntegerBytes(int24, 3), topBits},
        {"32-bit PCM", pcmFormat(2, 32), pcmIntegerBytes(int32, 4), topBits},
        {"float", floatFormat(1, 22050), float32Bytes(floats), scaled},
        {"extensible 24-bit", extensibleFormat(2, 22050, 24, false), pcmIntegerBytes(int24, 3),
         topBits},
        {"extensible 32-bit", extensibleFormat(1, 22050, 32, false), pcmIntegerBytes(int32, 4),
         topBits},
        {"extensible float", extensibleFormat(2, 22050, 32, true), float32Bytes(floats), scaled},
        {"extensible 8-bit", extensibleFormat(1, 22050, 8, false), pcmIntegerBytes(int8, 1),
         int8Widened},
        {"extensible 16-bit, 3 channels", extensibleFormat(3, 22050, 16, false), pcm16Bytes(ramp),
         ramp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame holds one sample for each channel: the eight values are 8 frames in mono and 4
        // in stereo, and the ramp of 12 values is 4 frames of 3 channels.
        const std::size_t frames = c.expected.size() / c.format.channels;
        const SoundBytes file =
            waveFile(c.format, c.data, WaveExtras{}.withFact(factBody(std::uint32_t(frames))));
        ASSERT_EQ(run(file, "in.wav"), 0) << err.str();
        // The full text is compared, so a sound without a loop must not print anything about one.
        EXPECT_EQ(out.str(), soundLine(frames, c.format.channels, 22050) + "\n");
        WrittenWave wave;
        ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
        EXPECT_EQ(wave.channels, c.format.channels);
        EXPECT_EQ(wave.rate, 22050u);
        EXPECT_EQ(wave.samples, c.expected);
    }

    // A loop is kept as in a PCM file; one past the data is refused.
    const SoundBytes looped = waveFile(pcmFormat(1, 24), pcmIntegerBytes(int24, 3),
                                       WaveExtras{}.withSmpl(SamplerLoop{2, 6}));
    ASSERT_EQ(run(looped, "in.wav"), 0) << err.str();
    // The loop follows the rate on the same line, with the two frame numbers that were written
    // into the file.
    EXPECT_EQ(out.str(), soundLine(8, 1, 22050) + ", loop 2 to 6\n");
}

TEST_F(KqtoolSoundTest, RefusedFilesNameTheReason) {
    // Starts from a valid float format and changes only the sample width, so nothing else gives a
    // reason to refuse it.
    WaveFormat double64 = floatFormat(1, 22050);
    double64.bitsPerSample = 64;
    WaveFormat misaligned = pcmFormat(2, 24);
    // Two channels of 3 bytes make a 6-byte frame, which a block align of 8 contradicts.
    misaligned.blockAlign = 8;
    WaveFormat overValid = extensibleFormat(1, 22050, 16, false);
    (*overValid.extension)[0] = 24; // valid bits
    struct Case {
        const char* name;
        SoundBytes bytes;
        const char* file;
        const char* message;
    };
    // The data lengths are chosen so that the intended fault is the one reported. The 48 bytes of
    // the block align case divide evenly by both 6 and 8. The 6 bytes of 32-bit stereo are less
    // than one 8-byte frame. The 30 bytes of the loop case are 10 frames numbered 0 to 9, so a
    // loop ending on frame 10 lies just outside.
    const Case cases[] = {
        {"64-bit float", waveFile(double64, SoundBytes(64, 0)), "in.wav",
         "64-bit float PCM; 32-bit floats can be converted"},
        {"20-bit PCM", waveFile(pcmFormat(1, 20), SoundBytes(60, 0)), "in.wav",
         "20-bit PCM; 8, 16, 24 and 32 bits can be converted"},
        {"9 channels of 24 bits",
         waveFile(extensibleFormat(9, 22050, 24, false), SoundBytes(270, 0)), "in.wav",
         "9 channels; 1 to 8 can play"},
        {"valid bits past the sample", waveFile(overValid, SoundBytes(40, 0)), "in.wav",
         "24 valid bits in 16-bit samples"},
        {"block align", waveFile(misaligned, SoundBytes(48, 0)), "in.wav",
         "block align 8; 2 channels of 24 bits need 6"},
        {"less than a frame", waveFile(pcmFormat(2, 32), SoundBytes(6, 0)), "in.wav",
         "holds no 8-byte frame"},
        {"loop past the data",
         waveFile(pcmFormat(1, 24), SoundBytes(30, 0), WaveExtras{}.withSmpl(SamplerLoop{2, 10})),
         "in.wav", "the loop 2 to 10 does not lie inside the 10 frames"},
        {"Ogg under a WAVE name", encodeOggVorbis(sound_files::sineWave(4000, 1, 22050), 1, 22050),
         "in.wav", "not a sound container"},
        {"recognised only", vagFile(22050, false, vagFrame(0)), "in.vag", "cannot play"},
        {"9 channels of 16 bits", waveFile(pcmFormat(9, 16), SoundBytes(18 * 10, 0)), "in.wav",
         "9 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.bytes, c.file), 1);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // No run in this test may succeed, so the file must never have been created. If one case
        // did write it, the cases after it would fail here too.
        EXPECT_FALSE(fs::exists(folder / "out.wav"));
    }
}

// BANK.rarc:N is member N of the bank, parsed from its bytes as the game parses members.
TEST_F(KqtoolSoundTest, BankMembersAreNamedByNumber) {
    const std::vector<std::int16_t> samples = rampSamples(500, 2);
    WaveFormat stereo = pcmFormat(2, 16);
    // The empty second member still takes a number, so the 24-bit sound is member 2 and the Ogg
    // data member 3. The bank counts 4 members, which makes 4 the first number out of range.
    const SoundBytes bank = soundBankFile({
        waveFile(stereo, pcm16Bytes(samples)),
        SoundBytes{},
        waveFile(extensibleFormat(1, 22050, 24, false), pcmIntegerBytes({0x123456, -129}, 3)),
        encodeOggVorbis(sound_files::sineWave(4000, 1, 22050), 1, 22050),
    });
    // The upper-case extension is deliberate test input: the path has to be recognised as a bank
    // all the same.
    std::ofstream(folder / "Voice.RARC", std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    const std::string path = (folder / "Voice.RARC").string();
    // Unlike run in the fixture, this deletes out.wav before each conversion, so whether the file
    // exists afterwards tells about that conversion alone. Removing a file that is not there is
    // not an error.
    const auto convert = [&](const std::string& input) {
        out.str("");
        err.str("");
        fs::remove(folder / "out.wav");
        return runKqtool({"sound", input, (folder / "out.wav").string()}, out, err);
    };

    WrittenWave wave;
    ASSERT_EQ(convert(path + ":0"), 0) << err.str();
    ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.samples, samples);
    ASSERT_EQ(convert(path + ":2"), 0) << err.str();
    ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
    // The 24-bit values are rounded to 16 bits as for a separate file: 0x123456 gives 0x1234 and
    // -129 gives -1.
    EXPECT_EQ(wave.samples, (std::vector<std::int16_t>{0x1234, -1}));

    struct Case {
        std::string input;
        std::string message;
    };
    // The text after the colon must be a plain number. A sign, nothing at all or a trailing letter
    // brings the message with the expected form. A bank named without a member gets the member
    // count and a hint on how to name one.
    const Case refused[] = {
        {path + ":1", "member 1 is empty or lies outside the bank"},
        {path + ":4", "no member 4; the bank holds 4 members"},
        {path + ":3", "not a sound container"}, // no name, so no Ogg hint
        {path + ":-1", "BANK.rarc:N"},
        {path + ":", "BANK.rarc:N"},
        {path + ":1x", "BANK.rarc:N"},
        {path, "a sound bank of 4 members; name one of its sounds as " + path + ":N"},
        {(folder / "none.rarc").string() + ":0", "cannot read the bank"},
        {(folder / "none.wav").string(), "no such file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.input);
        // A malformed member number also exits with 1, like a file that cannot be read, and not
        // with the 2 of a usage error.
        EXPECT_EQ(convert(c.input), 1);
        // The message has to begin with the command and the input exactly as it was given,
        // including the part after the colon.
        EXPECT_EQ(err.str().rfind("kqtool sound: " + c.input + ": ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(folder / "out.wav"));
    }
}

TEST(MsAdpcmDecode, RefusesUnknownPredictorsAndShortPieces) {
    // Room for one 20-byte block and a 5-byte tail, which only the last call below includes in its
    // length.
    SoundBytes block(25, 0);
    // MS ADPCM defines predictors 0 to 6, so 7 is the first that has to be refused. The value 6
    // set further down is the last valid one.
    block[0] = 7;
    std::vector<std::int16_t> samples;
    EXPECT_FALSE(decodeMsAdpcm(block.data(), 20, 1, 20, samples));
    block[0] = 6;
    block[1] = 0x7F, block[2] = 0x7F; // the largest delta, then nibbles that grow it
    // Filling starts behind the 7-byte mono header. Every nibble is 7, the largest positive one,
    // which keeps raising both the step and the sample. Decoding must still succeed.
    std::fill(block.begin() + 7, block.end(), 0x77);
    EXPECT_TRUE(decodeMsAdpcm(block.data(), 20, 1, 20, samples));
    // The header gives 2 samples and the remaining 13 bytes give 2 each, 26 in all.
    EXPECT_EQ(samples.size(), 2u + 26u);
    // Emptied so that the count below belongs to the next call alone.
    samples.clear();
    // Five bytes cannot hold even the 7-byte header, so the tail adds no samples and the call
    // still reports success.
    EXPECT_TRUE(decodeMsAdpcm(block.data(), 20 + 5, 1, 20, samples)) << "a 5-byte tail is cut";
    EXPECT_EQ(samples.size(), 28u);
}

} // namespace
