// The charging stance's loop sound on real effect channels over the recording backend: its
// channel is stopped at the release only while it still plays the stance's sound, so that a
// channel another sound took since is left alone; and the facade's query that tells it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/media/game_sound.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "game/battle/character.h"
#include "game/characters/lirae/lirae_moves.h"
#include "platform/recording_audio_backend.h"
#include "tests/core/file_test_fixture.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tools/writers/sound_bank_writer.h"
#include "tools/writers/sound_writer.h"

namespace lirae_sound_tests {

constexpr int CHANNELS = 16;
constexpr std::int32_t STANCE_SOUND = 151;

// A short mono WAVE whose samples carry tag, so every member is a different sound (the test
// clock moves only when a test says, so it plays until then).
SoundBytes taggedWave(std::uint32_t tag) {
    std::vector<std::int16_t> samples(64, static_cast<std::int16_t>(tag));
    return waveFile(WaveFormat{}, pcm16Bytes(samples));
}

class LiraeSoundTest : public file_test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        setAudioBackend(&backend);
        manager = std::make_unique<RSoundManager>();
        {
            std::lock_guard guard(manager->lock());
            initXAudio2();
            manager->markReady();
        }
        for (int i = 0; i < CHANNELS; ++i) {
            channels[i].reset();
            manager->assignChannel(i, &channels[i]);
        }
        initSoundLevels();
        std::vector<SoundBytes> members(SOUND_EFFECT_COUNT);
        for (std::uint32_t i = 0; i < SOUND_EFFECT_COUNT; ++i)
            members[i] = taggedWave(i);
        const SoundBytes bank = soundBankFile(members);
        putData("spec_win/sound/COMMON_SE.rarc", std::string(bank.begin(), bank.end()));
        loadSoundBanks();
    }
    void TearDown() override {
        unloadSoundBanks();
        manager->shutdown();
        manager.reset();
        setAudioBackend(nullptr);
        FileTest::TearDown();
    }
    void frameAfter(std::uint32_t milliseconds) {
        clock.advance(milliseconds);
        manager->update();
    }
    std::vector<std::string> stops(const SoundRecorder& sounds) const {
        std::vector<std::string> found;
        for (const SoundCall& call : sounds.callsOf("stopSeChannel"))
            found.push_back(call.text());
        return found;
    }

    sound_fixtures::TestSoundClock clock;
    kq::platform::RecordingAudioBackend backend;
    std::unique_ptr<RSoundManager> manager;
    RSoundChannel channels[CHANNELS];
};

TEST_F(LiraeSoundTest, TheQueryAnswersWhetherAChannelPlaysThatEffect) {
    const int channel = playSe(STANCE_SOUND, false);
    ASSERT_GE(channel, SE_CHANNEL_FIRST);
    EXPECT_TRUE(isChannelPlayingSe(channel, STANCE_SOUND));
    EXPECT_FALSE(isChannelPlayingSe(channel, 150)) << "another effect";
    EXPECT_FALSE(isChannelPlayingSe(channel + 1, STANCE_SOUND)) << "an idle channel";
    EXPECT_FALSE(isChannelPlayingSe(channel, SOUND_EFFECT_COUNT)) << "outside the table";
    EXPECT_FALSE(isChannelPlayingSe(-1, STANCE_SOUND));
    EXPECT_FALSE(isChannelPlayingSe(CHANNELS + 4, STANCE_SOUND));
}

TEST_F(LiraeSoundTest, TheReleaseStopsTheLoopsOwnChannelOnceWithFade120) {
    SoundRecorder sounds;
    LCharacter fighter;
    fighter.loopSoundChannel = playSe(STANCE_SOUND, false);
    const int channel = fighter.loopSoundChannel;
    ASSERT_GE(channel, SE_CHANNEL_FIRST);
    liraeStopLoopSound(fighter);
    EXPECT_EQ(stops(sounds),
              (std::vector<std::string>{"stopSeChannel(" + std::to_string(channel) + ",120)"}));
    EXPECT_TRUE(channels[channel].isStopping());
    EXPECT_EQ(fighter.loopSoundChannel, -1);
    liraeStopLoopSound(fighter);
    EXPECT_EQ(stops(sounds).size(), 1u) << "nothing more to stop";
}

TEST_F(LiraeSoundTest, AChannelAnotherSoundTookIsLeftAlone) {
    SoundRecorder sounds;
    LCharacter fighter;
    fighter.loopSoundChannel = playSe(STANCE_SOUND, false);
    const int channel = fighter.loopSoundChannel;
    ASSERT_GE(channel, SE_CHANNEL_FIRST);
    // The loop's channel ends; other effects fill the channels until one takes it.
    channels[channel].stopNow();
    frameAfter(20);
    bool taken = false;
    for (std::int32_t id = 10; id < 10 + SE_CHANNEL_COUNT && !taken; ++id)
        taken = playSe(id, false) == channel;
    ASSERT_TRUE(taken);
    ASSERT_FALSE(isChannelPlayingSe(channel, STANCE_SOUND));
    liraeStopLoopSound(fighter);
    EXPECT_TRUE(stops(sounds).empty());
    EXPECT_FALSE(channels[channel].isStopping()) << "the other sound plays on";
    // A loop that never got a channel stops nothing either.
    fighter.loopSoundChannel = -1;
    liraeStopLoopSound(fighter);
    EXPECT_TRUE(stops(sounds).empty());
}

} // namespace lirae_sound_tests
