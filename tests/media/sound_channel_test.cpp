// The sound channels over the recording backend with a hand-moved clock: starts and their
// voices, fades and timed stops, loops, pause, the free-channel searches, a second play of one
// sound, and an engine or voice the backend refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/audio_behavior.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "engine/media/sound_voice.h"
#include "platform/recording_audio_backend.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tools/writers/sound_writer.h"

namespace {

using kq::platform::RecordingAudioBackend;
using sound_fixtures::ProgramSound;
using sound_fixtures::TestSoundClock;

// Runs a whole sound program over the recording backend. Time moves only through clock.advance,
// and fades, buffer ends and behaviours take effect in manager.update, so the tests advance first
// and update afterwards.
class SoundChannelTest : public ::testing::Test {
protected:
    // Returns a snapshot by value. Later changes, such as destroyed or queued, show only in a new
    // call to backend.voice with the same id.
    RecordingAudioBackend::VoiceRecord latestVoice() const {
        return backend.voice(backend.latestVoice());
    }
    // The calls from the first one named first onwards.
    std::vector<std::string> callsFrom(const std::string& first) const {
        // The log is copied once so that both iterators belong to the same vector. If first was
        // never logged the result is empty, and the comparison fails.
        const std::vector<std::string> calls = backend.calls();
        auto at = std::find(calls.begin(), calls.end(), first);
        return std::vector<std::string>(at, calls.end());
    }

    TestSoundClock clock;
    RecordingAudioBackend backend;
    // Declared after the backend it refers to, so it is destroyed before it; manager below is
    // bound to its contents and has to follow it.
    ProgramSound program{backend};
    RSoundManager& manager = *program.manager;
};

TEST_F(SoundChannelTest, AFadeOutLastsAtLeastSixteenMillisecondsAndASecondOneIsIgnored) {
    struct Case {
        std::uint32_t asked;
        std::uint32_t lasts;
    };
    // A request of 0 ms is raised to 16, while 100 ms is kept. For 16 ms the clock goes 8, then 7,
    // then 1: half level at 8, still bound at 15, free at 16. For 100 ms the steps are 50, 49 and
    // 1.
    for (const Case c : {Case{0, 16}, Case{100, 100}}) {
        SCOPED_TRACE(c.asked);
        RRef<RSoundData> sound = sound_fixtures::pcmSound();
        ASSERT_TRUE(manager.play(9, sound, false, 1.0f));
        const int voice = backend.latestVoice();
        manager.stopChannel(9, c.asked);
        RSoundChannel& channel = program.channels[9];
        EXPECT_TRUE(channel.isStopping());
        manager.stopChannel(9, 60000); // ignored: the first fade-out runs on

        clock.advance(c.lasts / 2);
        manager.update();
        // The tolerance covers an error of one millisecond in the shorter fade, which is 1/16 or
        // 0.0625 of the level.
        EXPECT_NEAR(channel.fadeLevel(), 0.5f, 0.07f);
        EXPECT_NEAR(backend.voice(voice).volume, 0.5f, 0.07f);
        clock.advance(c.lasts - c.lasts / 2 - 1);
        manager.update();
        EXPECT_EQ(channel.sound(), sound.get());
        clock.advance(1);
        manager.update();
        EXPECT_EQ(channel.sound(), nullptr);
        EXPECT_FALSE(channel.isStopping());
        EXPECT_TRUE(backend.voice(voice).destroyed);
        EXPECT_EQ(sound->activePlays(), 0);
        EXPECT_EQ(sound->boundCount(), 0);
        // The behaviour list is checked after one more pass, which leaves the finished fade an
        // update in which to be unlinked.
        manager.update();
        EXPECT_EQ(audioBehaviorCount(), 0);
        EXPECT_FALSE(channel.isFadeActive());
    }
}

// The old voice has to be stopped, flushed and destroyed before the new one is created. The first
// sound is looped, so it has two copies queued, and the flush reports an end for both of them.
TEST_F(SoundChannelTest, AStartOnABusyChannelCutsTheOldVoiceBeforeTheNewOne) {
    RRef<RSoundData> first = sound_fixtures::pcmSound();
    RRef<RSoundData> second = sound_fixtures::pcmSound(512);
    ASSERT_TRUE(manager.play(4, first, true, 1.0f));
    ASSERT_TRUE(manager.play(4, second, false, 0.75f));
    EXPECT_EQ(callsFrom("stop 1"),
              (std::vector<std::string>{"stop 1", "buffersQueued 1", "flush 1", "destroyVoice 1",
                                        "createVoice 2", "setVolume 2", "submit 2", "start 2"}));
    EXPECT_EQ(backend.voice(1).endsReported, 2u); // the flushed copies, swallowed
    EXPECT_EQ(first->activePlays(), 0);
    EXPECT_EQ(first->boundCount(), 0);
    EXPECT_EQ(second->activePlays(), 1);
    EXPECT_EQ(program.channels[4].sound(), second.get());
    EXPECT_EQ(program.channels[4].baseVolume(), 0.75f);
    // The two ends reported by the flushed voice must not be taken for the end of the second
    // sound, which would free the channel on this update.
    manager.update();
    EXPECT_EQ(program.channels[4].sound(), second.get());
}

TEST_F(SoundChannelTest, TheLastBufferEndFreesTheChannel) {
    RRef<RSoundData> sound = sound_fixtures::pcmSound();
    ASSERT_TRUE(manager.play(6, sound, false, 1.0f));
    const RecordingAudioBackend::VoiceRecord voice = latestVoice();
    ASSERT_EQ(voice.submissions.size(), 1u);
    // The backend is given the address of the sound's own bytes and not of a copy, so the data has
    // to stay alive for as long as the voice may read it.
    EXPECT_EQ(voice.submissions[0].bytes, sound->source().data->data());
    EXPECT_EQ(voice.submissions[0].size, 2048u);
    EXPECT_EQ(voice.submissions[0].loopCount, 0u);
    ASSERT_TRUE(backend.endBuffer(voice.id));
    // The end of the buffer is only noted when the backend reports it. The voice is destroyed and
    // the sound released in manager.update.
    EXPECT_EQ(program.channels[6].sound(), sound.get()); // until the next update
    manager.update();
    EXPECT_EQ(program.channels[6].sound(), nullptr);
    EXPECT_TRUE(backend.voice(voice.id).destroyed);
    EXPECT_EQ(sound->activePlays(), 0);
    EXPECT_EQ(sound->boundCount(), 0);
    // Only the local reference is left, so the channel has given up its own.
    EXPECT_EQ(sound->referenceCount(), 1);
}

TEST_F(SoundChannelTest, ALoopedStartKeepsTwoCopiesQueuedAndRestartsItsPlayTime) {
    RRef<RSoundData> sound = sound_fixtures::pcmSound();
    ASSERT_TRUE(manager.play(0, sound, true, 1.0f));
    RSoundChannel& channel = program.channels[0];
    EXPECT_TRUE(channel.isLooping());
    const int voice = backend.latestVoice();
    EXPECT_EQ(backend.voice(voice).queued, 2u);
    // Each pass ends one of the two queued copies, and the update submits one replacement. The
    // queue is back at 2 while the submissions grow to 3, 4 and 5, and the play time goes from 0.5
    // s back to 0.
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        clock.advance(500);
        manager.update();
        EXPECT_FLOAT_EQ(channel.elapsedSeconds(), 0.5f);
        ASSERT_TRUE(backend.endBuffer(voice));
        manager.update();
        EXPECT_EQ(channel.elapsedSeconds(), 0.0f);
        EXPECT_EQ(backend.voice(voice).queued, 2u);
        EXPECT_EQ(backend.voice(voice).submissions.size(), 2u + pass);
    }
    // A replacement is submitted only after an end, so the queue never holds a third copy.
    EXPECT_EQ(backend.voice(voice).maxQueued, 2u);
    EXPECT_EQ(channel.sound(), sound.get());
}

// The loop is carried by a single submission that the backend repeats: begin 100, length 400 - 100
// = 300, endless count. The channel does not refill the queue for it, so isLooping stays false
// although the sound never ends.
TEST_F(SoundChannelTest, LoopPointsLoopForeverWithoutTheLoopFlag) {
    SoundSourceInfo record = sound_fixtures::pcmRecord(1000);
    record.hasLoop = 1;
    record.loopStart = 100;
    record.loopEnd = 400;
    RRef<RSoundData> sound = sound_fixtures::soundFrom(record);
    ASSERT_TRUE(manager.play(1, sound, false, 1.0f));
    const RecordingAudioBackend::VoiceRecord voice = latestVoice();
    ASSERT_EQ(voice.submissions.size(), 1u);
    EXPECT_EQ(voice.submissions[0].loopBegin, 100u);
    EXPECT_EQ(voice.submissions[0].loopLength, 300u);
    EXPECT_EQ(voice.submissions[0].loopCount, kq::platform::AUDIO_LOOP_INFINITE);
    EXPECT_FALSE(program.channels[1].isLooping());
}

// The format code alone does not decide. The same XWMA code plays when the record's kind says it
// was decoded to PCM16 and is refused when it was not.
TEST_F(SoundChannelTest, StartsOnlyThePlayableFormats) {
    struct Case {
        const char* name;
        std::int32_t formatCode;
        std::int32_t kind;
        bool plays;
    };
    const Case cases[] = {
        {"16-bit PCM", SOUND_FORMAT_PCM16, SOUND_KIND_DECODED_PCM16, true},
        {"XWMA decoded at load", SOUND_FORMAT_XWMA, SOUND_KIND_DECODED_PCM16, true},
        {"XWMA left undecoded", SOUND_FORMAT_XWMA, SOUND_KIND_XWMA, false},
        {"RIFF tag 17", SOUND_FORMAT_RIFF_TAG17, SOUND_KIND_RIFF_FORMAT, false},
        {"RIFF tag 100", SOUND_FORMAT_RIFF_TAG100, SOUND_KIND_RIFF_FORMAT, false},
        {"CWAV", SOUND_FORMAT_CWAV, SOUND_KIND_RECOGNISED_ONLY, false},
        {"VAG", SOUND_FORMAT_VAG, SOUND_KIND_VAG_ADPCM, false},
        {"ATRAC9", SOUND_FORMAT_ATRAC9, SOUND_KIND_ATRAC9, false},
        {"HCA", SOUND_FORMAT_HCA, SOUND_KIND_RECOGNISED_ONLY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundSourceInfo record = sound_fixtures::pcmRecord(256, 2, 44100);
        record.formatCode = c.formatCode;
        record.kind = c.kind;
        RRef<RSoundData> sound = sound_fixtures::soundFrom(record);
        EXPECT_EQ(manager.play(8, sound, false, 1.0f), c.plays);
        // A refused start must leave no trace: no sound on the channel and no active play counted.
        EXPECT_EQ(program.channels[8].sound(), c.plays ? sound.get() : nullptr);
        EXPECT_EQ(sound->activePlays(), c.plays ? 1 : 0);
        // Frees channel 8 for the next row. It is also called after a refused start, where there
        // is nothing to stop.
        program.channels[8].stopNow();
        EXPECT_EQ(sound->boundCount(), 0);
    }
    // Decoded PCM plays as 16-bit PCM at the record's rate and channel count.
    const std::vector<std::uint8_t> format = backend.voice(2).format;
    // Voice 2 belongs to the second accepted start, the XWMA sound decoded at load, so the voice
    // format follows the decoded data and not the format code of the source.
    const std::vector<std::uint8_t> expected = {1,    0, 2, 0, 0x44, 0xAC, 0, 0, 0x10,
                                                0xB1, 2, 0, 4, 0,    16,   0, 0, 0};
    EXPECT_EQ(format, expected);
    // Accepted starts were ended by stopNow and refused ones left no voice behind.
    EXPECT_EQ(backend.liveVoices(), 0);
}

TEST_F(SoundChannelTest, ARiffSoundsFormatChunkBecomesTheVoiceFormat) {
    WaveFormat pcm8;
    pcm8.bitsPerSample = 8;
    WaveFormat pcm16;
    pcm16.channels = 2;
    pcm16.sampleRate = 48000;
    const WaveFormat adpcm = msAdpcmFormat(2, 22050, 512);
    struct Case {
        const char* name;
        WaveFormat format;
        SoundBytes data;
        std::int32_t formatCode;
    };
    const Case cases[] = {
        {"8-bit PCM", pcm8, SoundBytes(300, 0x80), SOUND_FORMAT_PCM8},
        {"16-bit PCM", pcm16, SoundBytes(400, 0), SOUND_FORMAT_PCM16},
        {"MS ADPCM", adpcm, msAdpcmSilence(2, 512, msAdpcmSamplesPerBlock(2, 512) * 3),
         SOUND_FORMAT_MS_ADPCM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<RSoundData> sound(new RSoundData);
        // PCM16 is passed for every row, yet the 8-bit and MS ADPCM rows end up with their own
        // format code, so the file's header wins over the argument.
        ASSERT_TRUE(
            sound->loadFromMemBlock(soundBlock(waveFile(c.format, c.data)), SOUND_FORMAT_PCM16));
        ASSERT_EQ(sound->source().formatCode, c.formatCode);
        ASSERT_TRUE(manager.play(11, sound, false, 1.0f));
        const RecordingAudioBackend::VoiceRecord voice = latestVoice();
        // The voice gets the body of the format chunk byte for byte, including whatever the ADPCM
        // format adds to the plain PCM fields.
        EXPECT_EQ(voice.format, waveFmtBody(c.format));
        ASSERT_EQ(voice.submissions.size(), 1u);
        // The submission holds only a pointer and a size, so the bytes are read while sound is
        // still alive.
        EXPECT_EQ(SoundBytes(voice.submissions[0].bytes,
                             voice.submissions[0].bytes + voice.submissions[0].size),
                  c.data);
        program.channels[11].stopNow();
    }
}

// Four kinds of refusal: a sound without data, a null sound, index 16 just past the last channel,
// and a voice the backend will not create. The last one fails latest, so it is the one whose
// counts, reference and implementer are checked for being undone.
TEST_F(SoundChannelTest, ASoundWithoutDataOrARefusedVoiceLeavesTheChannelFree) {
    RRef<RSoundData> empty(new RSoundData);
    EXPECT_FALSE(manager.play(2, empty, false, 1.0f));
    EXPECT_FALSE(manager.play(2, nullptr, false, 1.0f));
    EXPECT_FALSE(manager.play(16, sound_fixtures::pcmSound(), false, 1.0f)); // no channel
    backend.refuseVoices(true);
    RRef<RSoundData> sound = sound_fixtures::pcmSound();
    EXPECT_FALSE(manager.play(2, sound, false, 1.0f));
    EXPECT_EQ(program.channels[2].sound(), nullptr);
    EXPECT_EQ(program.channels[2].implementer(), nullptr);
    EXPECT_EQ(sound->activePlays(), 0);
    EXPECT_EQ(sound->boundCount(), 0);
    EXPECT_EQ(sound->referenceCount(), 1);
    // Nothing follows the refusal in the log, so no call is made for a voice that does not exist.
    EXPECT_EQ(backend.calls().back(), "createVoice refused");
    EXPECT_EQ(backend.liveVoices(), 0);
}

TEST_F(SoundChannelTest, FreeChannelSearchesSkipIndicesWithoutAChannel) {
    // Channels 0 to 13 become busy, which leaves 14 and 15 as the only free ones.
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(manager.play(i, sound_fixtures::pcmSound(), false, 1.0f));
    struct Case {
        int first;
        int count;
        int found;
        int free;
    };
    // The arguments are a first index and a count. {-4, 20} covers -4 to 15 and still finds 14
    // with two free, as indices without a channel are passed over. {30, 100} lies wholly outside
    // and a negative count searches nothing, so both give -1 and 0.
    const Case cases[] = {
        {0, 16, 14, 2}, {0, 32, 14, 2},  {15, 1, 15, 1},   {16, 16, -1, 0},
        {0, 14, -1, 0}, {-4, 20, 14, 2}, {30, 100, -1, 0}, {14, -3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count));
        EXPECT_EQ(manager.findFreeChannel(c.first, c.count), c.found);
        EXPECT_EQ(manager.countFreeChannels(c.first, c.count), c.free);
    }
}

TEST_F(SoundChannelTest, BusyChannelsComeLongestPlayingFirst) {
    ASSERT_TRUE(manager.play(5, sound_fixtures::pcmSound(), false, 1.0f));
    clock.advance(100);
    ASSERT_TRUE(manager.play(9, sound_fixtures::pcmSound(), false, 1.0f));
    clock.advance(5); // 2 and 9 both at four whole frames: they keep their index order
    ASSERT_TRUE(manager.play(2, sound_fixtures::pcmSound(), false, 1.0f));
    clock.advance(25);
    ASSERT_TRUE(manager.play(7, sound_fixtures::pcmSound(), false, 1.0f));
    clock.advance(50); // 5 has played 180 ms, 9 85 ms, 2 80 ms, 7 50 ms
    // Play times are compared in whole frames of 1/60 s. Channel 5 has 180 ms or 10 frames,
    // channel 9 has 80 ms (4.8) and channel 2 has 75 ms (4.5). The last two both count as 4, so
    // the lower index goes first, and channel 7 with 50 ms comes last.
    const std::vector<RSoundChannel*> busy = manager.collectBusyChannels(0, 16);
    const std::vector<RSoundChannel*> expected = {&program.channels[5], &program.channels[2],
                                                  &program.channels[9], &program.channels[7]};
    EXPECT_EQ(busy, expected);
    // The second argument is a count and not an end index: 6 and 4 cover channels 6 to 9, which
    // leaves out 5 and 2.
    EXPECT_EQ(manager.collectBusyChannels(6, 4),
              (std::vector<RSoundChannel*>{&program.channels[9], &program.channels[7]}));
}

// A frame is 16.67 ms. At 16 ms channel 6 is still too young to be faded by the play on 7. At 17
// ms the play on 8 fades it, but spares channel 7, which is only 1 ms old.
TEST_F(SoundChannelTest, ASecondPlayOfOneSoundFadesTheOlderOneOnlyOnceItIsAFrameOld) {
    RRef<RSoundData> sound = sound_fixtures::pcmSound();
    ASSERT_TRUE(manager.play(6, sound, false, 1.0f));
    clock.advance(16); // younger than 1/60 s: both play
    ASSERT_TRUE(manager.play(7, sound, false, 1.0f));
    EXPECT_FALSE(program.channels[6].isStopping());
    EXPECT_EQ(sound->activePlays(), 2);
    // The search passes over channels younger than a frame, so -1 does not mean that the sound is
    // silent; here it is playing twice.
    EXPECT_EQ(manager.findChannelOfSound(sound.get()), -1); // neither is a frame old

    clock.advance(1); // channel 7 is 1 ms old, 6 a whole 1/60 s
    ASSERT_TRUE(manager.play(8, sound, false, 1.0f));
    EXPECT_TRUE(program.channels[6].isStopping());
    EXPECT_FALSE(program.channels[7].isStopping());
    // The older play gets the shortest fade-out of 16 ms, so it is still bound after 15 and gone
    // after one more.
    clock.advance(15);
    manager.update();
    EXPECT_EQ(program.channels[6].sound(), sound.get());
    clock.advance(1);
    manager.update();
    EXPECT_EQ(program.channels[6].sound(), nullptr);
    EXPECT_EQ(program.channels[7].sound(), sound.get());
    EXPECT_EQ(program.channels[8].sound(), sound.get());
    EXPECT_EQ(sound->activePlays(), 2);
}

TEST_F(SoundChannelTest, PausingTheMusicFreezesItsPlayTime) {
    ASSERT_TRUE(manager.play(0, sound_fixtures::pcmSound(), true, 1.0f));
    RSoundChannel& music = program.channels[0];
    // Drops the calls made by the start, so that the lists below hold only what pausing and
    // resuming do.
    backend.clearCalls();
    manager.resumeBgm(); // not paused: nothing
    EXPECT_TRUE(backend.calls().empty());
    clock.advance(250);
    manager.pauseBgm();
    manager.pauseBgm(); // already paused: nothing
    // Pausing stops the voice without flushing it. The queued copies stay in place, which is why
    // resuming needs nothing more than a start.
    EXPECT_EQ(backend.calls(), (std::vector<std::string>{"stop 1"}));
    EXPECT_TRUE(music.isPaused());
    EXPECT_EQ(music.implementer()->voiceState(), XAudio2Implementer::VOICE_PAUSED);
    clock.advance(1000);
    manager.update();
    // The 1000 ms spent paused are left out: 250 ms before the pause and 100 ms after the resume
    // make 0.35 s further down.
    EXPECT_FLOAT_EQ(music.elapsedSeconds(), 0.25f);
    manager.resumeBgm();
    manager.resumeBgm();
    EXPECT_EQ(backend.calls(), (std::vector<std::string>{"stop 1", "start 1"}));
    EXPECT_EQ(music.implementer()->voiceState(), XAudio2Implementer::VOICE_PLAYING);
    clock.advance(100);
    EXPECT_FLOAT_EQ(music.elapsedSeconds(), 0.35f);
    EXPECT_EQ(backend.voice(1).queued, 2u);
}

// baseVolume jumps to the target at once while the voice moves in a straight line. Halfway from
// 0.2 to 1.0 it is at 0.2 + 0.8 * 0.5 = 0.6, and the second fade, halfway from there to 0, is at
// 0.3.
TEST_F(SoundChannelTest, AVolumeFadeMovesTheAudibleLevelWhileTheBaseVolumeIsTheTarget) {
    ASSERT_TRUE(manager.play(3, sound_fixtures::pcmSound(), false, 0.2f));
    RSoundChannel& channel = program.channels[3];
    channel.fadeVolume(1.0f, 200);
    EXPECT_EQ(channel.baseVolume(), 1.0f);
    EXPECT_TRUE(channel.isFadeActive());
    EXPECT_FLOAT_EQ(backend.voice(1).volume, 0.2f);
    clock.advance(100);
    manager.update();
    EXPECT_FLOAT_EQ(backend.voice(1).volume, 0.6f);
    // A newer fade takes over from the level heard now; the older one ends without touching
    // the level again.
    channel.fadeVolume(0.0f, 100);
    EXPECT_FLOAT_EQ(backend.voice(1).volume, 0.6f);
    clock.advance(50);
    manager.update();
    EXPECT_FLOAT_EQ(backend.voice(1).volume, 0.3f);
    EXPECT_TRUE(channel.isFadeActive());
    // This brings the clock to 201 ms after the first fade began and 101 ms after the second, past
    // the end of both. A level of 0 shows that the first fade did not put its own target of 1.0
    // back.
    clock.advance(51);
    manager.update();
    EXPECT_EQ(backend.voice(1).volume, 0.0f);
    EXPECT_FALSE(channel.isFadeActive());
    EXPECT_EQ(audioBehaviorCount(), 0);
    // A duration of zero sets the level without waiting for an update, unlike a fade-out through
    // stopChannel, which is raised to 16 ms.
    channel.fadeVolume(0.5f, 0); // at once
    EXPECT_EQ(backend.voice(1).volume, 0.5f);
}

// Counts its runs and, on its first, links another behaviour, which must wait a frame.
class ChainingBehavior final : public RAudioBehavior {
public:
    // runs points at this behaviour's own counter. With chain set, the slot after it must exist
    // too, since the linked behaviour counts there.
    ChainingBehavior(RSoundChannel* channel, int* runs, bool chain)
        : RAudioBehavior(channel), m_runs(runs), m_chain(chain) {}
    // Returning true finishes the behaviour, which happens on its second run.
    bool update(RSoundChannel* channel, std::uint32_t) override {
        ++*m_runs;
        if (m_chain) {
            // Cleared before linking, so the second run does not link another one.
            m_chain = false;
            // The new object is handed to link and not deleted here, and its chain flag is false,
            // so the chain ends with it.
            RAudioBehavior::link(new ChainingBehavior(channel, m_runs + 1, false));
        }
        return *m_runs >= 2;
    }

private:
    // Borrowed from the test's local array, which has to outlive the behaviours that count in it.
    int* m_runs;
    bool m_chain;
};

TEST_F(SoundChannelTest, BehavioursWaitForTheirDelayAndTheFrameAfterTheyWereLinked) {
    ASSERT_TRUE(manager.play(10, sound_fixtures::pcmSound(), false, 1.0f));
    int runs[2] = {0, 0};
    auto* first = new ChainingBehavior(&program.channels[10], runs, true);
    // The delay has to run out in full: nothing runs at 29 ms, and the first run comes at 30.
    first->setDelay(30);
    RAudioBehavior::link(first);
    clock.advance(29);
    manager.update();
    EXPECT_EQ(runs[0], 0);
    clock.advance(1);
    manager.update();
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[1], 0); // linked during the pass
    EXPECT_EQ(audioBehaviorCount(), 2);
    // The clock has not moved since the last pass, so the linked behaviour was waiting for the
    // next update and not for time. The first one reaches its second run here and is removed,
    // which leaves one.
    manager.update();
    EXPECT_EQ(runs[0], 2);
    EXPECT_EQ(runs[1], 1);
    EXPECT_EQ(audioBehaviorCount(), 1);
    // A channel that lost its sound finishes its behaviours.
    program.channels[10].stopNow();
    // The remaining behaviour is removed without being run, so its counter stays at 1.
    manager.update();
    EXPECT_EQ(runs[1], 1);
    EXPECT_EQ(audioBehaviorCount(), 0);
}

// Uses no fixture, because the refusal must be set on the backend before ProgramSound tries to
// create the engine. The program lives in an inner scope, so anything logged while it is torn down
// is captured as well.
TEST(SoundEngineRefused, EveryPlayAnswersFalseAndTheFailureIsLoggedOnce) {
    RecordingAudioBackend backend;
    backend.refuseEngine(true, "no sound device here");
    ::testing::internal::CaptureStderr();
    {
        ProgramSound program(backend);
        EXPECT_FALSE(program.engineCreated);
        // The manager counts as ready even without an engine, so callers cannot tell from it
        // whether anything will be heard; the play calls answer that with false.
        EXPECT_TRUE(program.manager->isReady());
        EXPECT_FALSE(isXAudio2Ready());
        RRef<RSoundData> sound = sound_fixtures::pcmSound();
        // Tries every channel, with a loop on the even ones and a single play on the odd ones.
        for (int i = 0; i < RSoundManager::CHANNEL_COUNT; ++i)
            EXPECT_FALSE(program.manager->play(i, sound, i % 2 == 0, 1.0f)) << i;
        EXPECT_EQ(sound->activePlays(), 0);
        EXPECT_EQ(sound->boundCount(), 0);
        // With no engine these calls have nothing to act on and must reach the backend with
        // nothing, as the call list at the end confirms.
        program.manager->update();
        program.manager->stopChannel(0, 100);
        program.manager->pauseBgm();
        program.manager->resumeBgm();
        sound->stop(0, true);
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no sound device here"), std::string::npos) << log;
    // The first and last positions agree only if the word occurs at most once, so the refused
    // plays did not log the failure again.
    EXPECT_EQ(log.find("audio"), log.rfind("audio")) << log;
    // The engine is tried a single time; later plays do not try to create it again.
    EXPECT_EQ(backend.calls(), (std::vector<std::string>{"createEngine"}));
}

} // namespace
