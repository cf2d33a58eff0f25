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
#include "tools/writers/sound_writer.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit PCM WAVE file as kqtool writes it: the canonical 44-byte header, then the data.
struct WrittenWave {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};

bool readWrittenWave(const fs::path& path, WrittenWave& wave) {
    std::ifstream in(path, std::ios::binary);
    const SoundBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 || readLe16(&bytes[20]) != 1 ||
        readLe16(&bytes[34]) != 16 || std::memcmp(&bytes[36], "data", 4) != 0 ||
        readLe32(&bytes[40]) != bytes.size() - 44)
        return false;
    wave.channels = readLe16(&bytes[22]);
    wave.rate = readLe32(&bytes[24]);
    wave.samples.resize((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = static_cast<std::int16_t>(readLe16(&bytes[44 + 2 * i]));
    return true;
}

// Interleaved 16-bit test samples: a ramp that differs per channel.
std::vector<std::int16_t> rampSamples(std::size_t frames, int channels) {
    std::vector<std::int16_t> samples(frames * channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i * 613 + (i % channels) * 7919) % 65536 - 32768);
    return samples;
}

WaveFormat pcmFormat9Channels() {
    WaveFormat format;
    format.channels = 9;
    return format;
}

class KqtoolSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_sound_test." + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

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
        if (c.bits == 16) {
            data = pcm16Bytes(samples);
        } else {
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
        sound_files::VorbisFileDecode reference;
        ASSERT_TRUE(sound_files::decodeWithVorbisfile(ogg, reference));
        ASSERT_EQ(run(ogg, "in.ogg"), 0) << err.str();
        WrittenWave wave;
        ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
        EXPECT_EQ(wave.channels, channels);
        EXPECT_EQ(wave.rate, std::uint32_t(rate));
        ASSERT_EQ(wave.samples.size(), reference.samples.size());
        int worst = 0;
        for (std::size_t i = 0; i < wave.samples.size(); ++i)
            worst = std::max(worst, std::abs(wave.samples[i] - reference.samples[i]));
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
    EXPECT_EQ(std::int64_t(wave.samples.size()), wma.totalDuration - wma.initialPadding);

    // One mono block: header samples 500 then 1000, predictor 0 (1, 0) keeps the last sample.
    SoundBytes block(256, 0);
    block[1] = 16;                                // delta
    block[3] = 1000 & 0xFF, block[4] = 1000 >> 8; // sample 1
    block[5] = 500 & 0xFF, block[6] = 500 >> 8;   // sample 2
    ASSERT_EQ(run(waveFile(msAdpcmFormat(1, 22050, 256), block), "in.wav"), 0) << err.str();
    ASSERT_TRUE(readWrittenWave(folder / "out.wav", wave));
    ASSERT_EQ(wave.samples.size(), msAdpcmSamplesPerBlock(1, 256));
    EXPECT_EQ(wave.samples[0], 500);
    EXPECT_EQ(wave.samples[1], 1000);
    EXPECT_EQ(wave.samples.back(), 1000);
}

TEST_F(KqtoolSoundTest, RefusedFilesGiveTheReadersMessage) {
    WaveFormat pcm24;
    pcm24.bitsPerSample = 24;
    WaveFormat floats;
    floats.tag = WAVE_TAG_FLOAT;
    floats.bitsPerSample = 32;
    struct Case {
        const char* name;
        SoundBytes bytes;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"24-bit PCM", waveFile(pcm24, SoundBytes(300, 0)), "in.wav", "24-bit PCM"},
        {"float samples", waveFile(floats, SoundBytes(400, 0)), "in.wav", "format tag 3"},
        {"extensible header", waveFile(extensibleFormat(2, 48000, 16, false), SoundBytes(400, 0)),
         "in.wav", "sub-format"},
        {"Ogg under a WAVE name", encodeOggVorbis(sound_files::sineWave(4000, 1, 22050), 1, 22050),
         "in.wav", "not a sound container"},
        {"recognised only", vagFile(22050, false, vagFrame(0)), "in.vag", "cannot play"},
        {"bad header check", waveFile(pcmFormat9Channels(), SoundBytes(18 * 10, 0)), "in.wav",
         "9 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.bytes, c.file), 1);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(folder / "out.wav"));
    }
    out.str("");
    err.str("");
    EXPECT_EQ(runKqtool({"sound", "voice.rarc:3", (folder / "out.wav").string()}, out, err), 1);
    EXPECT_NE(err.str().find("bank reader"), std::string::npos);
}

TEST(MsAdpcmDecode, RefusesUnknownPredictorsAndShortPieces) {
    SoundBytes block(25, 0);
    block[0] = 7;
    std::vector<std::int16_t> samples;
    EXPECT_FALSE(decodeMsAdpcm(block.data(), 20, 1, 20, samples));
    block[0] = 6;
    block[1] = 0x7F, block[2] = 0x7F; // the largest delta, then nibbles that grow it
    std::fill(block.begin() + 7, block.end(), 0x77);
    EXPECT_TRUE(decodeMsAdpcm(block.data(), 20, 1, 20, samples));
    EXPECT_EQ(samples.size(), 2u + 26u);
    samples.clear();
    EXPECT_TRUE(decodeMsAdpcm(block.data(), 20 + 5, 1, 20, samples)) << "a 5-byte tail is cut";
    EXPECT_EQ(samples.size(), 28u);
}

} // namespace
