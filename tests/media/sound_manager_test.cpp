// The sound manager and its channels: the process-wide pointer, channel reset and assignment,
// starting and stopping sounds, stops by sound, and the teardown passes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/media/sound_channel.h"
#include "engine/media/sound_data.h"
#include "engine/media/sound_manager.h"
#include "platform/recording_audio_backend.h"
#include "tests/support/sound_channel_fixtures.h"

namespace {

// Most cases run in a fixture that puts a recording backend under the manager, starts sounds on
// channels and reads the outcome back from the channels and from each sound's reference, play and
// bound counts. A count of one reference means that only the test's own handle is left. Set-up
// goes backend, engine, manager, channels, and teardown shuts the manager down before the backend
// is taken away. Time matters only to the fade case, which sleeps and then calls the manager's
// update to let the channel go.
constexpr int PROGRAM_CHANNELS = 16;

// The program entry's set-up: the manager, its audio engine and sixteen channels at 0 to 15.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAudioBackend(&backend);
        {
            // The engine start and the ready mark happen under one hold of the manager's lock, so
            // a thread that takes the lock sees neither or both.
            std::lock_guard guard(manager->lock());
            initXAudio2();
            manager->markReady();
        }
        for (int i = 0; i < PROGRAM_CHANNELS; ++i) {
            // A channel counts as initialised only after its reset, so each is reset before the
            // manager's table can hand it out.
            channels[i].reset();
            manager->assignChannel(i, &channels[i]);
        }
    }
    void TearDown() override {
        // A test may have destroyed the manager already, as StopAllAndShutdownCanRunTwice does.
        if (manager)
            manager->shutdown();
        // The backend goes last because the shutdown above still releases the engine through it.
        setAudioBackend(nullptr);
    }

    RRef<RSoundData> newSound() { return sound_fixtures::pcmSound(); }

    SmallHeaps heaps;
    kq::platform::RecordingAudioBackend backend;
    std::unique_ptr<RSoundManager> manager = std::make_unique<RSoundManager>();
    // Members are destroyed in reverse order, so the channels go first, while the manager, the
    // backend and the heaps still exist.
    RSoundChannel channels[PROGRAM_CHANNELS];
};

TEST(SoundManagerPointer, IsPublishedUntilTheDestructorShutsDown) {
    EXPECT_EQ(soundManager(), nullptr);
    kq::platform::RecordingAudioBackend backend;
    setAudioBackend(&backend);
    {
        // The inner scope ends the manager's life while the backend is still set, so the
        // destructor's own shutdown has to bring the engine down.
        RSoundManager manager;
        EXPECT_EQ(soundManager(), &manager);
        EXPECT_FALSE(manager.isReady());
        initXAudio2();
        manager.markReady();
    }
    EXPECT_EQ(soundManager(), nullptr);
    EXPECT_FALSE(isXAudio2Ready());
    EXPECT_FALSE(backend.engineExists());
    setAudioBackend(nullptr);
}

TEST_F(SoundManagerTest, ResetChannelsAreInitialisedFreeAndAtFullVolume) {
    RRef<RSoundData> sound = newSound();
    // Looping and a volume of 0.25 give the reset something to clear; the other fifteen channels
    // show the state left by set-up alone.
    ASSERT_TRUE(channels[4].start(sound, true, 0.25f));
    EXPECT_EQ(channels[4].baseVolume(), 0.25f);
    channels[4].reset();
    for (const RSoundChannel& channel : channels) {
        EXPECT_TRUE(channel.isInitialised());
        EXPECT_EQ(channel.sound(), nullptr);
        EXPECT_FALSE(channel.isPaused());
        EXPECT_FALSE(channel.isStopping());
        EXPECT_FALSE(channel.isLooping());
        EXPECT_EQ(channel.baseVolume(), 1.0f);
        EXPECT_EQ(channel.fadeLevel(), 1.0f);
        EXPECT_EQ(channel.elapsedSeconds(), 0.0f);
    }
    EXPECT_EQ(sound->referenceCount(), 1);
}

TEST_F(SoundManagerTest, AssignChannelRefusesIndicesOutsideTheTable) {
    RSoundChannel extra;
    EXPECT_FALSE(manager->assignChannel(-1, &extra));
    EXPECT_FALSE(manager->assignChannel(RSoundManager::CHANNEL_COUNT, &extra));
    // The extra channel takes slot 31, far from the sixteen that set-up filled at 0 to 15, so slot
    // 16 is the first one still empty.
    EXPECT_TRUE(manager->assignChannel(31, &extra));
    EXPECT_EQ(manager->channel(31), &extra);
    EXPECT_EQ(manager->channel(16), nullptr);
    EXPECT_EQ(manager->channel(32), nullptr);
}

TEST_F(SoundManagerTest, StartingCutsTheSoundPlayingOnTheChannel) {
    RRef<RSoundData> first = newSound();
    RRef<RSoundData> second = newSound();
    ASSERT_TRUE(channels[6].start(first, false, 1.0f));
    EXPECT_EQ(first->activePlays(), 1);
    EXPECT_EQ(first->boundCount(), 1);
    ASSERT_TRUE(channels[6].start(second, false, 1.0f));
    EXPECT_EQ(channels[6].sound(), second.get());
    // The replaced sound loses its play, its binding and the channel's references within start
    // itself, with no update in between.
    EXPECT_EQ(first->activePlays(), 0);
    EXPECT_EQ(first->boundCount(), 0);
    EXPECT_EQ(first->referenceCount(), 1);
}

TEST_F(SoundManagerTest, WithoutTheAudioEngineNothingStarts) {
    // The shutdown comes first, so a valid sound is refused for want of an engine and must be left
    // with no play or binding counted.
    manager->shutdown();
    RRef<RSoundData> sound = newSound();
    EXPECT_FALSE(channels[0].start(sound, false, 1.0f));
    EXPECT_FALSE(channels[1].start(nullptr, false, 1.0f));
    EXPECT_EQ(channels[0].sound(), nullptr);
    EXPECT_EQ(sound->activePlays(), 0);
    EXPECT_EQ(sound->boundCount(), 0);
}

TEST_F(SoundManagerTest, StopOfASoundStopsEveryChannelThatPlaysIt) {
    RRef<RSoundData> sound = newSound();
    RRef<RSoundData> other = newSound();
    channels[2].start(sound, false, 1.0f);
    channels[5].start(sound, false, 1.0f);
    channels[3].start(other, false, 1.0f);
    EXPECT_EQ(sound->activePlays(), 2);

    // With true the stop is immediate whatever the 100 says: both channels are empty before any
    // update runs.
    sound->stop(100, true);
    EXPECT_EQ(channels[2].sound(), nullptr);
    EXPECT_EQ(channels[5].sound(), nullptr);
    EXPECT_EQ(channels[3].sound(), other.get());
    EXPECT_EQ(sound->activePlays(), 0);
    EXPECT_EQ(sound->referenceCount(), 1);
}

TEST_F(SoundManagerTest, AFadedStopReleasesTheChannelOnceTheFadeHasRun) {
    RRef<RSoundData> shortFade = newSound();
    RRef<RSoundData> longFade = newSound();
    channels[7].start(shortFade, false, 1.0f);
    channels[8].start(longFade, false, 1.0f);
    shortFade->stop(0, false); // stretched to 16 ms
    longFade->stop(60000, false);
    EXPECT_TRUE(channels[7].isStopping());
    EXPECT_EQ(channels[7].sound(), shortFade.get());
    // Were this honoured, 60 seconds would replace the 16 ms fade and the channel would still be
    // busy after the sleep below.
    channels[7].fadeOutAndStop(60000); // a second fade-out is ignored

    // 40 ms is well past the 16 ms fade and far short of the 60 second one, so a single update
    // must free channel 7 and leave channel 8 fading.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    manager->update();
    EXPECT_EQ(channels[7].sound(), nullptr);
    EXPECT_FALSE(channels[7].isStopping());
    EXPECT_EQ(channels[8].sound(), longFade.get());
    EXPECT_TRUE(channels[8].isStopping());
}

TEST_F(SoundManagerTest, StopAllAndShutdownCanRunTwice) {
    RRef<RSoundData> sound = newSound();
    channels[0].start(sound, true, 1.0f);
    // The second round meets channels and an engine that are already down, and must end in the
    // same state.
    for (int round = 0; round < 2; ++round) {
        manager->stopAll();
        manager->shutdown();
        EXPECT_FALSE(manager->isReady());
        EXPECT_FALSE(isXAudio2Ready());
        for (const RSoundChannel& channel : channels) {
            EXPECT_FALSE(channel.isInitialised());
            EXPECT_EQ(channel.sound(), nullptr);
        }
    }
    EXPECT_EQ(sound->referenceCount(), 1);
    manager->update();
    manager->updateFromWorker();
    manager.reset(); // the destructor's shutdown finds nothing left
    EXPECT_EQ(soundManager(), nullptr);
}

TEST_F(SoundManagerTest, ADestroyedChannelReleasesItsSoundAndLeavesTheTable) {
    RRef<RSoundData> sound = newSound();
    {
        RSoundChannel channel;
        channel.reset();
        manager->assignChannel(20, &channel);
        ASSERT_TRUE(channel.start(sound, false, 1.0f));
        // One reference is the test's own, which with the two named here makes three.
        EXPECT_EQ(sound->referenceCount(), 3); // the channel and its voice
    }
    EXPECT_EQ(sound->referenceCount(), 1);
    EXPECT_EQ(sound->activePlays(), 0);
    EXPECT_EQ(manager->channel(20), nullptr);
    // The slot was cleared by the channel's destructor; otherwise this update would reach a
    // destroyed object.
    manager->update();
}

} // namespace
