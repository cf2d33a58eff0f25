// Sounds played through FAudio on SDL's dummy driver: the engine starts, 16-bit PCM and MS ADPCM
// sounds end through FAudio's own buffer-end callback and free their channels, a looping sound
// keeps its two copies queued, and the teardown releases every voice and the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/media/sound_channel.h"
#include "engine/media/sound_data.h"
#include "engine/media/sound_manager.h"
#include "engine/media/sound_voice.h"
#include "platform/audio_backend.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tests/support/wait_until.h"
#include "tools/writers/sound_writer.h"

namespace {

using sound_fixtures::ProgramSound;

// Builds short waves in memory, plays them through a real engine and polls the manager until the
// channels come free or a fixed time has passed. Buffer ends are reported by the engine, but a
// channel is freed only when the manager's update runs, so each wait has to keep calling it. The
// expectations allow for timing: they look at final states, a highest count and a generous upper
// bound, not at exact moments.
constexpr std::uint32_t RATE = 22050;

// A WAVE file read through the engine's own loader.
RRef<RSoundData> loadedWave(const SoundBytes& file) {
    RRef<RSoundData> sound(new RSoundData);
    std::u16string message;
    // PCM16 is asked for whatever the file holds; an ADPCM file still keeps its own format code,
    // which the first test checks before playing.
    EXPECT_TRUE(sound->loadFromMemBlock(soundBlock(file), SOUND_FORMAT_PCM16, &message));
    return sound;
}

RRef<RSoundData> pcmWave(std::uint32_t frames) {
    std::vector<std::int16_t> samples(frames);
    // A sawtooth that climbs from -10000 in steps of 400 to 9600 and repeats every 50 frames,
    // which is 441 Hz at 22050 frames a second.
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
    WaveFormat format;
    format.sampleRate = RATE;
    return loadedWave(waveFile(format, pcm16Bytes(samples)));
}

RRef<RSoundData> adpcmWave(std::uint32_t blocks) {
    constexpr std::uint16_t BLOCK_ALIGN = 256;
    // The frame count is a whole number of blocks, so the last block is not left partly filled.
    const std::uint32_t frames = msAdpcmSamplesPerBlock(1, BLOCK_ALIGN) * blocks;
    return loadedWave(
        waveFile(msAdpcmFormat(1, RATE, BLOCK_ALIGN), msAdpcmSilence(1, BLOCK_ALIGN, frames)));
}

class FAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // A skip leaves both pointers null, and the resets in TearDown accept that.
        if (!driver || std::string(driver) != "dummy")
            GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
        backend = kq::platform::createFAudioBackend();
        program = std::make_unique<ProgramSound>(*backend);
        ASSERT_TRUE(program->engineCreated) << backend->lastError();
    }
    void TearDown() override {
        // The program was built on the backend, so it is torn down while the backend still exists.
        program.reset();
        backend.reset();
    }

    void updateUntil(const std::function<bool()>& done) {
        // The update runs before each question, since without it the condition would never change.
        EXPECT_TRUE(waitUntil([&] {
            program->manager->update();
            return done();
        }));
    }

    std::unique_ptr<kq::platform::AudioBackend> backend;
    std::unique_ptr<ProgramSound> program;
};

TEST_F(FAudioOutputTest, SoundsEndThroughTheEnginesCallbackAndFreeTheirChannels) {
    // 22050 / 20 gives 1102 frames, about 50 ms of sound.
    RRef<RSoundData> pcm = pcmWave(RATE / 20);
    RRef<RSoundData> adpcm = adpcmWave(4);
    ASSERT_EQ(pcm->source().formatCode, SOUND_FORMAT_PCM16);
    ASSERT_EQ(adpcm->source().formatCode, SOUND_FORMAT_MS_ADPCM);
    RSoundManager& manager = *program->manager;
    ASSERT_TRUE(manager.play(6, pcm, false, 1.0f));
    ASSERT_TRUE(manager.play(7, adpcm, false, 0.5f));
    // The range is channels 6 and 7: both busy now, both free once the two sounds have ended.
    EXPECT_EQ(manager.countFreeChannels(6, 2), 0);
    updateUntil([&] { return manager.countFreeChannels(6, 2) == 2; });
    EXPECT_EQ(program->channels[6].implementer(), nullptr);
    EXPECT_EQ(pcm->activePlays(), 0);
    EXPECT_EQ(adpcm->boundCount(), 0);
    EXPECT_EQ(pcm->referenceCount(), 1);
    EXPECT_EQ(adpcm->referenceCount(), 1);
}

TEST_F(FAudioOutputTest, ALoopingSoundKeepsTwoCopiesQueuedUntilTheTeardown) {
    // 22050 / 50 gives 441 frames, 20 ms a copy, so about fifteen copies end during the 300 ms
    // loop.
    RRef<RSoundData> loop = pcmWave(RATE / 50);
    RSoundManager& manager = *program->manager;
    ASSERT_TRUE(manager.play(0, loop, true, 1.0f));
    ASSERT_TRUE(manager.play(1, pcmWave(RATE), false, 1.0f)); // a second longer than the test
    RSoundChannel& channel = program->channels[0];
    std::uint32_t most = 0;
    float longest = 0.0f;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        manager.update();
        // The channel must hold its voice throughout; a loop that ran dry would free it, and the
        // lines below would read through a null pointer.
        ASSERT_NE(channel.implementer(), nullptr);
        most = std::max(most, channel.implementer()->buffersQueued());
        longest = std::max(longest, channel.elapsedSeconds());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(most, 2u);
    // A clock that ran on across copies would come close to 0.3 seconds, while 0.2 leaves a late
    // update plenty of room.
    EXPECT_LT(longest, 0.2f); // each 20 ms copy restarts the play clock
    EXPECT_EQ(channel.sound(), loop.get());

    // Both channels are still playing here, so the stop has live voices to release.
    manager.stopAll();
    for (const RSoundChannel& each : program->channels) {
        EXPECT_FALSE(each.isInitialised());
        EXPECT_EQ(each.implementer(), nullptr);
    }
    manager.shutdown();
    EXPECT_FALSE(isXAudio2Ready());
    EXPECT_EQ(loop->referenceCount(), 1);
}

} // namespace
