// The settings of the system save applied to the game's sound calls on the recording backend:
// the four volumes and the movie volume, and the playing track's channel volume re-applied.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "engine/media/audio_engine.h"
#include "engine/media/game_sound.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "platform/recording_audio_backend.h"
#include "tests/app/save_test_support.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tools/writers/sound_writer.h"

namespace save_test {
namespace {

constexpr int SETTINGS_SOUND_CHANNELS = 16;

class SettingsSound : public SaveTest {
public:
    void SetUp() override {
        SaveTest::SetUp();
        setAudioBackend(&backend);
        manager = std::make_unique<RSoundManager>();
        {
            std::lock_guard guard(manager->lock());
            initXAudio2();
            manager->markReady();
        }
        for (int i = 0; i < SETTINGS_SOUND_CHANNELS; ++i)
            manager->assignChannel(i, &channels[i]);
        initSoundLevels();
        // The standard sound levels, with the fixture's profile and clock.
        SaveEnvironment env = standardSaveEnvironment();
        env.clock = &saveClock;
        env.firstProfile = [] { return currentProfile(); };
        setSaveEnvironment(env);
    }
    void TearDown() override {
        unloadSoundBanks();
        manager->shutdown();
        manager.reset();
        setAudioBackend(nullptr);
        SaveTest::TearDown();
    }

    sound_fixtures::TestSoundClock soundClock;
    kq::platform::RecordingAudioBackend backend;
    std::unique_ptr<RSoundManager> manager;
    RSoundChannel channels[SETTINGS_SOUND_CHANNELS];
};

TEST_F(SettingsSound, VolumesAreBytesOverFifteenAndThePlayingTrackFollows) {
    // Track 2 ("06_BGM", row volume 0.5), a WAVE under the music file's name.
    const std::vector<std::int16_t> samples(4096, 1000);
    const SoundBytes track = waveFile(WaveFormat{}, pcm16Bytes(samples));
    writeHostBytes(folder / "fsroot" / "spec_win" / "bgm" / "06_bgm.xwm", track.data(),
                   track.size());
    ASSERT_TRUE(playBgm(2));
    EXPECT_FLOAT_EQ(channels[0].baseVolume(), 0.5f);

    liveSystemConfig().masterVolume = 15;
    liveSystemConfig().musicVolume = 5;
    liveSystemConfig().seVolume = 0;
    liveSystemConfig().voiceVolume = 3;
    applySystemConfig();
    EXPECT_FLOAT_EQ(soundVolume(SOUND_VOLUME_MASTER), 1.0f);
    EXPECT_FLOAT_EQ(soundVolume(SOUND_VOLUME_MUSIC), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(soundVolume(SOUND_VOLUME_EFFECT), 0.0f);
    EXPECT_FLOAT_EQ(soundVolume(SOUND_VOLUME_VOICE), 0.2f);
    EXPECT_FLOAT_EQ(movieVolume(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(channels[0].baseVolume(), 0.5f / 3.0f);

    // A fresh save's settings bring the track back to its row volume.
    setSystemConfigDefaults();
    EXPECT_FLOAT_EQ(channels[0].baseVolume(), 0.5f);
    EXPECT_FLOAT_EQ(movieVolume(), 1.0f);
}

} // namespace
} // namespace save_test
