// Buffer ends arriving on another thread: a looping channel refilled by the main thread while a
// worker ends its buffers and runs the worker's update, flushed buffers' ends swallowed, and the
// worker's update changing nothing once start-up has recorded the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/platform_state.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "engine/media/sound_voice.h"
#include "platform/recording_audio_backend.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tests/support/wait_until.h"

namespace {

using kq::platform::RecordingAudioBackend;
using sound_fixtures::ProgramSound;

// The platform started on this thread, so only it counts as the main thread.
class SoundThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
    }
    void TearDown() override { shutdownPlatform(); }

    RecordingAudioBackend backend;
};

TEST_F(SoundThreadTest, BufferEndsFromAnotherThreadAreNeitherLostNorDoubled) {
    constexpr int ENDS = 300;
    ProgramSound program(backend);
    RRef<RSoundData> sound = sound_fixtures::pcmSound();
    ASSERT_TRUE(program.manager->play(0, sound, true, 1.0f));
    const int voice = backend.latestVoice();

    std::atomic<int> ended{0};
    std::atomic<bool> stalled{false};
    std::thread worker([&] {
        for (int i = 0; i < ENDS; ++i) {
            // The next end only once the main thread has queued the copy for the last one.
            if (!waitUntil([&] { return backend.voice(voice).queued == 2; })) {
                stalled = true;
                return;
            }
            backend.endBuffer(voice);
            ++ended;
            program.manager->updateFromWorker();
        }
    });
    while (ended.load() < ENDS && !stalled.load())
        program.manager->update();
    worker.join();
    program.manager->update();

    ASSERT_FALSE(stalled.load()) << "a buffer end was lost after " << ended.load();
    const RecordingAudioBackend::VoiceRecord record = backend.voice(voice);
    EXPECT_EQ(record.endsReported, static_cast<std::uint32_t>(ENDS));
    EXPECT_EQ(record.submissions.size(), 2u + ENDS);
    EXPECT_EQ(record.maxQueued, 2u);
    EXPECT_EQ(record.queued, 2u);
    EXPECT_EQ(program.channels[0].sound(), sound.get());
}

TEST_F(SoundThreadTest, FlushedBuffersEndsAreSwallowed) {
    ProgramSound program(backend);
    RRef<RSoundData> sound = sound_fixtures::pcmSound();
    XAudio2Implementer voice(sound);
    ASSERT_TRUE(voice.createVoice());
    voice.setLoop(true);
    voice.start();
    const int id = backend.latestVoice();
    ASSERT_EQ(backend.voice(id).queued, 2u);

    voice.stopAndFlush();
    EXPECT_EQ(voice.skipCount(), 2);
    EXPECT_EQ(voice.voiceState(), XAudio2Implementer::VOICE_STOPPED);
    std::thread audioThread([&] { EXPECT_EQ(backend.reportFlushedEnds(id), 2); });
    audioThread.join();
    EXPECT_EQ(voice.skipCount(), 0);
    EXPECT_EQ(voice.takeEndState(), XAudio2Implementer::END_NONE);
    voice.refill();
    EXPECT_EQ(backend.voice(id).submissions.size(), 2u);

    // Started again, its ends count once more.
    voice.start();
    EXPECT_EQ(backend.voice(id).queued, 2u);
    std::thread second([&] { backend.endBuffer(id); });
    second.join();
    EXPECT_EQ(voice.takeEndState(), XAudio2Implementer::END_LOOPED_COPY);
    EXPECT_EQ(voice.takeEndState(), XAudio2Implementer::END_NONE);
    voice.refill();
    EXPECT_EQ(backend.voice(id).submissions.size(), 5u);
}

TEST_F(SoundThreadTest, TheWorkersUpdateChangesNothingAfterStartUp) {
    ProgramSound program(backend);
    ASSERT_TRUE(program.manager->play(3, sound_fixtures::pcmSound(), false, 1.0f));
    ASSERT_TRUE(backend.endBuffer(backend.latestVoice()));
    std::thread worker([&] { program.manager->updateFromWorker(); });
    worker.join();
    EXPECT_NE(program.channels[3].sound(), nullptr);
    program.manager->updateFromWorker(); // on the main thread it updates
    EXPECT_EQ(program.channels[3].sound(), nullptr);
}

} // namespace
