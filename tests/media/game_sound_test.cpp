// The game's sound calls on the recording backend: the effect table from a bank on the data
// root, the stealing rule of the effect channels, the attract silence, music changes, voice
// lines from a character bank with the profile's variants, the scene voice and the unload.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/random.h"
#include "engine/core/weak_ref.h"
#include "engine/media/game_sound.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "platform/recording_audio_backend.h"
#include "tests/core/file_test_fixture.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/sound_bank_writer.h"
#include "tools/writers/sound_writer.h"

namespace {

// Sixteen channels cover the ranges the tests rely on: music on 0, voice lines and menu effects on
// 2 to 5, and effects on 6 to 13. Tests that pass 14 or 99 as a channel use numbers outside the
// effect range on purpose.
constexpr int FACADE_CHANNELS = 16;
constexpr std::int32_t CHARACTER_ROW = 1;

// A short mono WAVE whose samples carry tag, so every member is a different sound.
SoundBytes taggedWave(std::uint32_t tag, std::uint32_t frames = 64) {
    // The tag is narrowed to 16 bits, so two tags differ in their samples only while they stay
    // apart in that range. The tests use no tag above 370.
    std::vector<std::int16_t> samples(frames, static_cast<std::int16_t>(tag));
    return waveFile(WaveFormat{}, pcm16Bytes(samples));
}

// A bank of count members, member i a WAVE tagged i (member 0 of a voice bank stays empty).
SoundBytes taggedBank(std::uint32_t count, std::uint32_t firstFilled = 0) {
    // Members below firstFilled keep zero bytes. Voice banks pass 1 here and ask for one member
    // more than the row has lines, because line numbers begin at 1 and index the members directly.
    std::vector<SoundBytes> members(count);
    for (std::uint32_t i = firstFilled; i < count; ++i)
        members[i] = taggedWave(i);
    return soundBankFile(members);
}

std::string bankText(const SoundBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// What the fakes of the game answer; reset for every test.
struct FakeGame {
    bool attractMode = false;
    bool attractSoundOn = true;
    std::map<std::uint32_t, SoundFighter> fighters;
    std::int32_t inputDevices[2] = {0, 0};
    std::int32_t voiceSlotOfProfile[2] = {0, 0};
    // Written whenever the profile accessor runs. A test sets it to -1 before a call, and a -1
    // afterwards proves that no profile was read.
    std::int32_t lastProfileSide = -1;
    RRef<RMemBlock> characterBank;
};
// The accessors capture nothing and read this one global, so a test can change an answer between
// two sound calls without installing them again.
FakeGame fakeGame;

GameSoundAccess fakeGameAccess() {
    GameSoundAccess access;
    access.attractSoundOn = [] { return fakeGame.attractSoundOn; };
    access.attractModeRuns = [] { return fakeGame.attractMode; };
    access.fighterOfHandle = [](std::uint32_t handle, SoundFighter& out) {
        const auto found = fakeGame.fighters.find(handle);
        if (found == fakeGame.fighters.end())
            return false;
        out = found->second;
        return true;
    };
    // The mask keeps any side within the two-element array, so an odd side number reads entry 1
    // and an even one entry 0.
    access.inputDeviceOfSide = [](std::int32_t side) { return fakeGame.inputDevices[side & 1]; };
    access.profileVoiceSlot = [](std::int32_t side, std::int32_t, int, std::int32_t& slot) {
        // The side is stored unmasked, so the test sees exactly which side the sound code asked
        // for.
        fakeGame.lastProfileSide = side;
        slot = fakeGame.voiceSlotOfProfile[side & 1];
        return true;
    };
    // Only CHARACTER_ROW has a bank. Any other key gets an empty reference, which is how the tests
    // reach the path of a character without voices.
    access.voiceBankOfKey = [](std::int32_t key) {
        return key == CHARACTER_ROW ? fakeGame.characterBank : RRef<RMemBlock>();
    };
    return access;
}

// The program's sound side over the data root of a test folder: heaps, file system, the
// manager with sixteen channels on the recording backend, and the sound calls initialised
// with the fake game. The common bank holds 370 tagged members unless a test writes another.
class GameSoundTest : public file_test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        fakeGame = FakeGame{};
        // The recording backend goes in before the manager is built and initXAudio2 runs, so the
        // start of the audio side already meets the recorder.
        setAudioBackend(&backend);
        manager = std::make_unique<RSoundManager>();
        {
            // The lock is held across both the audio start and the ready mark, so another holder
            // of this lock cannot see the manager between the two steps.
            std::lock_guard guard(manager->lock());
            initXAudio2();
            manager->markReady();
        }
        for (int i = 0; i < FACADE_CHANNELS; ++i) {
            channels[i].reset();
            manager->assignChannel(i, &channels[i]);
        }
        // The accessors are in place before the levels are initialised and before a test makes its
        // first sound call.
        setGameSoundAccess(fakeGameAccess());
        initSoundLevels();
    }
    void TearDown() override {
        // fakeGame outlives the fixture, so its bank reference is dropped while the heaps and the
        // file system of the base class still exist. The remaining steps undo SetUp roughly
        // backwards, with the base class last.
        fakeGame.characterBank = nullptr;
        unloadSoundBanks();
        manager->shutdown();
        manager.reset();
        // The backend is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        setAudioBackend(nullptr);
        setGameSoundAccess({});
        FileTest::TearDown();
    }

    // The default bank is built afresh for each call without an argument. The file has to be on
    // the data root before loadSoundBanks runs, since that call is what reads it.
    void loadBank(const SoundBytes& bank = taggedBank(SOUND_EFFECT_COUNT)) {
        putData("spec_win/sound/COMMON_SE.rarc", bankText(bank));
        loadSoundBanks();
    }
    // Moves the sound clock and runs one frame of the manager (behaviours, then channels).
    void frameAfter(std::uint32_t milliseconds) {
        // The clock moves before the update, so the frame already sees the new time. A fade of 16
        // ms is therefore over after frameAfter(16) but not after frameAfter(15).
        clock.advance(milliseconds);
        manager->update();
    }
    // The indices come out in ascending order, so callers can compare the result with a literal
    // list. A channel that is already free is not listed.
    std::vector<int> stoppingChannels(int first, int count) const {
        std::vector<int> stopping;
        for (int i = first; i < first + count; ++i)
            if (channels[i].isStopping())
                stopping.push_back(i);
        return stopping;
    }
    // The bank line a voice channel plays, told by the tag in its samples.
    int taggedLineOn(int index) const {
        const RSoundData* sound = channels[index].sound();
        if (!sound)
            return -1;
        const SoundSourceInfo source = sound->source();
        return source.data
                   ? static_cast<std::int16_t>(source.data->data()[0] | source.data->data()[1] << 8)
                   : -1;
    }
    // Frees the channels without a fade and without moving the clock, so a loop can start its next
    // line on the same first channel.
    void cutChannels(int first, int count) {
        for (int i = first; i < first + count; ++i)
            channels[i].stopNow();
    }

    // Members are destroyed in reverse order, so the channels go before the backend and the clock
    // they were used with. The manager is already gone by then, because TearDown resets it.
    sound_fixtures::TestSoundClock clock;
    kq::platform::RecordingAudioBackend backend;
    std::unique_ptr<RSoundManager> manager;
    RSoundChannel channels[FACADE_CHANNELS];
};

TEST_F(GameSoundTest, TheBankFillsTheEffectTableMemberByMember) {
    // One member more than the table holds. Member 370 gets a real sound, so an empty entry 370
    // shows that loading stops at the limit and not that the member was blank.
    std::vector<SoundBytes> members(SOUND_EFFECT_COUNT + 1);
    for (std::uint32_t id : {1u, 5u, 369u, 370u})
        members[id] = taggedWave(id);
    members[7] = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
    loadBank(soundBankFile(members));
    EXPECT_TRUE(soundEffectEntry(1));
    EXPECT_TRUE(soundEffectEntry(369)) << "the last of 370";
    EXPECT_FALSE(soundEffectEntry(370)) << "371 members load 370";
    EXPECT_FALSE(soundEffectEntry(2)) << "an empty member leaves the entry empty";
    ASSERT_TRUE(soundEffectEntry(7)) << "kept whether or not it parsed";
    EXPECT_FALSE(soundEffectEntry(7)->source().data);
    EXPECT_EQ(playSe(7, false), -1) << "an entry that did not parse starts nothing";
    EXPECT_FALSE(soundEffectEntry(-1));
    EXPECT_EQ(soundEffectEntry(5)->source().data->data()[0], 5) << "entry i is member i";
}

// No bank is written to the data root, so the load finds no file. It must still return normally
// and leave entries that can be asked for.
TEST_F(GameSoundTest, AMissingBankLeavesTheTableEmpty) {
    loadSoundBanks();
    for (std::int32_t id : {0, 1, 18, 369})
        EXPECT_FALSE(soundEffectEntry(id)) << id;
    EXPECT_EQ(playSe(1, false), -1);
}

TEST_F(GameSoundTest, BankMembersOutsideTheBankAreEmpty) {
    const SoundBytes bytes = taggedBank(4);
    const RRef<RMemBlock> good = soundBlock(bytes);
    EXPECT_EQ(bankMemberCount(good), 4u);
    const RRef<RMemBlock> member = bankMember(good, 3);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->size(), taggedWave(3).size());
    EXPECT_GE(member->data(), good->data()) << "a window into the bank, not a copy";
    EXPECT_LE(member->data() + member->size(), good->data() + good->size());
    EXPECT_FALSE(bankMember(good, 4));
    EXPECT_FALSE(bankMember(good, -1));

    // Used as an offset or a length, the size of the whole bank is just too large, which makes it
    // the smallest value that reaches past the end for a member starting at 0.
    const auto size = static_cast<std::uint32_t>(bytes.size());
    struct Write {
        std::uint32_t at; // byte offset of a little-endian 32-bit field
        std::uint32_t value;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        // In the count case this is 999, the last index that the forged count of 1000 admits, so
        // the count check passes and the table bounds must reject it. In the wrapping case
        // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would look like an end inside the bank; a
        // wider sum shows that it is not.
        std::int64_t member; // which member must now be empty
    } cases[] = {
        {"member past the end", {{soundBankEntryOffset(1), size}}, 1},
        {"size past the end", {{soundBankEntryOffset(2) + 4, size}}, 2},
        {"count past the table", {{16, 1000}}, 999},
        {"table past the end", {{20, size - 8}}, 0},
        {"offset and size wrap 32 bits",
         {{soundBankEntryOffset(3), 0xFFFFFFF0u}, {soundBankEntryOffset(3) + 4, 0x20}},
         3},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so one broken field cannot hide the effect of the next.
        // A value is written low byte first: 1000 becomes E8 03 00 00.
        SoundBytes broken = bytes;
        for (const Write& write : c.writes)
            for (int i = 0; i < 4; ++i)
                broken[write.at + i] = static_cast<std::uint8_t>(write.value >> (8 * i));
        EXPECT_FALSE(bankMember(soundBlock(broken), c.member)) << c.name;
    }
    // The table offset field at byte 20 ends at byte 24, so 23 bytes are one short of holding it.
    EXPECT_EQ(bankMemberCount(soundBlock(SoundBytes(23, 0))), 0u) << "header cut short";
    EXPECT_FALSE(bankMember(nullptr, 0));
}

TEST_F(GameSoundTest, ReplayingAnEffectFadesTheOldPlayAndUsesAnotherChannel) {
    loadBank();
    // The first play takes 6, the lowest effect channel. The second must go to 7, because the old
    // play keeps channel 6 until its fade has ended.
    ASSERT_EQ(playSe(5, false), 6);
    EXPECT_EQ(playSe(5, false), 7);
    EXPECT_TRUE(channels[6].isStopping());
    EXPECT_FALSE(channels[7].isStopping());
    // 99 ms and then 1 ms put the two checks on either side of the 100 ms limit. This fade of a
    // replayed effect is longer than the 16 ms fade used when channels run out.
    frameAfter(99);
    EXPECT_TRUE(channels[6].sound()) << "the fade lasts 100 ms";
    frameAfter(1);
    EXPECT_FALSE(channels[6].sound());
    EXPECT_TRUE(channels[7].sound());
}

TEST_F(GameSoundTest, FullEffectChannelsFadeTwoAndAnswerMinusOne) {
    // Ids 30 to 37 all differ, so the replay rule stays out of the way and the plays fill channels
    // 6 to 13 in order. They start at the same clock time, and the tie goes to the lowest
    // channels, 6 and 7.
    loadBank();
    for (int i = 0; i < SE_CHANNEL_COUNT; ++i)
        ASSERT_EQ(playSe(30 + i, false), SE_CHANNEL_FIRST + i);
    EXPECT_EQ(playSe(50, false), -1);
    EXPECT_EQ(stoppingChannels(SE_CHANNEL_FIRST, SE_CHANNEL_COUNT), (std::vector<int>{6, 7}));
    // Two channels are already on their way out, so a second refused play must not fade two more.
    // Otherwise a burst of requests would empty the whole range.
    EXPECT_EQ(playSe(51, true), -1) << "fading channels are still busy";
    EXPECT_EQ(stoppingChannels(SE_CHANNEL_FIRST, SE_CHANNEL_COUNT), (std::vector<int>{6, 7}));
    frameAfter(15);
    EXPECT_EQ(manager->countFreeChannels(SE_CHANNEL_FIRST, SE_CHANNEL_COUNT), 0);
    frameAfter(1);
    EXPECT_EQ(manager->countFreeChannels(SE_CHANNEL_FIRST, SE_CHANNEL_COUNT), 2)
        << "the fade is 16 ms";
    EXPECT_EQ(playSe(52, false), 6);
}

TEST_F(GameSoundTest, OneFreeChannelPlaysThereAndFadesTheLongestPlaying) {
    loadBank();
    // Seven plays leave only channel 13 free. At 20 ms apart, channel 6 has played for 140 ms when
    // effect 50 starts and channel 12 for only 20 ms, so 6 is the one to fade.
    for (int i = 0; i < SE_CHANNEL_COUNT - 1; ++i) {
        ASSERT_EQ(playSe(30 + i, false), SE_CHANNEL_FIRST + i);
        clock.advance(20); // earlier channels have played longer
    }
    EXPECT_EQ(playSe(50, false), 13);
    EXPECT_EQ(stoppingChannels(SE_CHANNEL_FIRST, SE_CHANNEL_COUNT), (std::vector<int>{6}));
}

TEST_F(GameSoundTest, AFailedStartAnswersMinusOneAndLeavesTheChannelFree) {
    loadBank();
    // The backend now refuses to open voices, so both calls get as far as a free channel and fail
    // there. The count over all sixteen channels shows that neither attempt left one occupied.
    backend.refuseVoices(true);
    EXPECT_EQ(playSe(5, false), -1);
    EXPECT_EQ(playSeOnVoiceChannels(5), -1);
    EXPECT_EQ(manager->countFreeChannels(0, FACADE_CHANNELS), FACADE_CHANNELS);
    backend.refuseVoices(false);
    // The same call succeeds once voices are allowed again. It lands on channel 2, the first of
    // the channels shared with voice lines.
    EXPECT_EQ(playSeOnVoiceChannels(5), 2);
    EXPECT_FALSE(channels[2].isLooping()) << "menu effects never loop";
}

TEST_F(GameSoundTest, ProtectedEffectsSurviveTheStopCalls) {
    loadBank();
    // Id 18 is protected and id 40 is not. With one on each channel, stopAllSe can be seen to
    // spare the first and fade the second.
    ASSERT_EQ(playSe(18, true), 6);
    ASSERT_EQ(playSe(40, true), 7);
    stopSe(18);
    stopSeChannel(6, 0);
    EXPECT_FALSE(channels[6].isStopping()) << "stopSe and stopSeChannel leave id 18";
    EXPECT_TRUE(isChannelPlayingProtectedSe(6));
    EXPECT_FALSE(isChannelPlayingProtectedSe(7));
    stopAllSe();
    EXPECT_FALSE(channels[6].isStopping());
    EXPECT_TRUE(channels[7].isStopping());
    // Channels 2 and 14 lie just outside the effect range of 6 to 13, and 99 lies outside all
    // channels. The stop calls must simply return, and the query must answer false.
    stopSeChannel(2, 0);
    stopSeChannel(14, 0);
    EXPECT_FALSE(isChannelPlayingProtectedSe(99));
}

TEST_F(GameSoundTest, AttractSilencePlaysOnlyProtectedEffects) {
    loadBank();
    // The track exists on the data root, so the missing music below is caused by the silence and
    // not by a missing file.
    putData("spec_win/bgm/06_bgm.xwm", bankText(taggedWave(6)));
    fakeGame.attractMode = true;
    fakeGame.attractSoundOn = false;
    EXPECT_TRUE(isSoundSilenced());
    EXPECT_EQ(playSe(18, false), 6);
    EXPECT_EQ(playSe(5, false), -1);
    EXPECT_EQ(playSeOnVoiceChannels(5), -1);
    // The call reports success although nothing starts, so a caller cannot tell silence from a
    // playing track by the result and has to ask isBgmPlaying.
    EXPECT_TRUE(playBgm(2));
    EXPECT_FALSE(isBgmPlaying());
    EXPECT_EQ(currentBgmId(), BGM_NONE) << "nothing changes";
    // The bank is filled for the same reason as the track: both voice calls would find a line to
    // play if the silence did not hold them back.
    fakeGame.characterBank = soundBlock(taggedBank(characterVoiceBankLines(1) + 1, 1));
    playVoice(CHARACTER_ROW, 1, 0);
    playCharacterVoiceByRow(CHARACTER_ROW, 0, 0);
    EXPECT_EQ(manager->countFreeChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT), 4);

    // Silence needs both conditions, a running attract loop and its sound switched off. Either one
    // alone leaves the sound on.
    struct Case {
        bool attractMode, soundOn, silenced;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        fakeGame.attractMode = c.attractMode;
        fakeGame.attractSoundOn = c.soundOn;
        EXPECT_EQ(isSoundSilenced(), c.silenced) << c.attractMode << c.soundOn;
    }
    setGameSoundAccess({});
    EXPECT_FALSE(isSoundSilenced()) << "without accessors the attract loop never runs";
}

TEST(GameSoundTables, TheMusicTableHasItsFortyEightRows) {
    EXPECT_EQ(std::u16string(bgmTableRow(0)->id), u"BGM_NONE");
    EXPECT_EQ(std::u16string(bgmTableRow(0)->displayName), u"-");
    EXPECT_EQ(bgmTableRow(0)->path, nullptr);
    EXPECT_EQ(std::u16string(bgmTableRow(1)->id), u"04_BGM");
    EXPECT_EQ(std::u16string(bgmTableRow(47)->path), u"/spec_win/bgm/95_bgm.xwm");
    EXPECT_EQ(std::u16string(bgmTableRow(32)->displayName), u"58_BGM");
    // The loop starts at 1 because row 0 stands for no music and has no path. Rows 1, 32 and 42
    // play once and the others loop, while the volume is 0.5 throughout.
    for (std::int32_t id = 1; id < BGM_TABLE_ROWS; ++id) {
        const bool once = id == 1 || id == 32 || id == 42;
        EXPECT_EQ(bgmTableRow(id)->loop, once ? 0 : 1) << id;
        EXPECT_EQ(bgmTableRow(id)->volume, 0.5f);
    }
    EXPECT_FALSE(bgmTableRow(-1));
    EXPECT_FALSE(bgmTableRow(BGM_TABLE_ROWS));
}

TEST_F(GameSoundTest, MusicChangesCutTheOldTrackAtOnce) {
    putData("spec_win/bgm/06_bgm.xwm", bankText(taggedWave(6, 4096)));
    putData("spec_win/bgm/08_bgm.xwm", bankText(taggedWave(8, 4096)));
    ASSERT_TRUE(playBgm(2));
    EXPECT_TRUE(isBgmPlaying());
    EXPECT_TRUE(channels[0].isLooping());
    EXPECT_FLOAT_EQ(channels[0].baseVolume(), 0.5f);
    // The backend's latest voice number serves as a witness: if it has not changed after a call,
    // no new voice was opened and the track was not restarted.
    const int firstVoice = backend.latestVoice();

    EXPECT_TRUE(playBgm(2));
    EXPECT_EQ(backend.latestVoice(), firstVoice) << "the current track goes on";

    // A held track stays current and goes on where it was held.
    pauseBgm();
    EXPECT_TRUE(channels[0].isPaused());
    EXPECT_EQ(currentBgmId(), 2);
    resumeBgm();
    EXPECT_FALSE(channels[0].isPaused());
    EXPECT_EQ(backend.latestVoice(), firstVoice);

    // This strong reference keeps the first track's data alive after the channel lets go. Without
    // it activePlays could not be read, and the new sound might reuse the address and spoil the
    // pointer comparison.
    RRef<RSoundData> first(channels[0].sound());
    ASSERT_TRUE(playBgm(3));
    EXPECT_TRUE(backend.voice(firstVoice).destroyed) << "no fade: cut before the new load";
    EXPECT_EQ(first->activePlays(), 0);
    EXPECT_NE(channels[0].sound(), first.get());
    EXPECT_EQ(currentBgmId(), 3);

    // A playing track follows the setting at once: the row's 0.5 times the music level 0.5 gives
    // 0.25. Setting the master to 2.0 is held at 1.0, so it leaves that product alone.
    setSoundVolume(SOUND_VOLUME_MUSIC, 0.5f);
    EXPECT_FLOAT_EQ(channels[0].baseVolume(), 0.25f);
    setSoundVolume(SOUND_VOLUME_MASTER, 2.0f);
    EXPECT_FLOAT_EQ(soundVolume(SOUND_VOLUME_MASTER), 1.0f) << "volumes stay in [0, 1]";
    // The channel is silenced behind the music code's back. Restoring works the volume out again
    // from the row and the levels, 0.5 * 0.5 = 0.25, and does not depend on what the channel held.
    channels[0].setVolume(0.0f);
    restoreBgmVolume();
    EXPECT_FLOAT_EQ(channels[0].baseVolume(), 0.25f);

    // The current id is cleared at once while the channel still fades, so for up to 16 ms there is
    // sound without a current track.
    stopBgm(0);
    EXPECT_EQ(currentBgmId(), BGM_NONE);
    EXPECT_TRUE(channels[0].isStopping());
    frameAfter(16);
    EXPECT_FALSE(isBgmPlaying());

    // Three different failures answer false: a row without a path, an id outside the table and a
    // file that is not there. None of them may leave the music channel playing.
    EXPECT_FALSE(playBgm(0)) << "row 0 has no file";
    EXPECT_FALSE(playBgm(BGM_TABLE_ROWS));
    EXPECT_FALSE(playBgm(4)) << "10_bgm.xwm is missing";
    EXPECT_FALSE(isBgmPlaying());
}

TEST_F(GameSoundTest, VoicesNeverStealAndAnOwnersEarlierLineFades) {
    fakeGame.characterBank = soundBlock(taggedBank(characterVoiceBankLines(1) + 1, 1));
    constexpr std::uint32_t OWNER = 0x1001;
    playVoice(CHARACTER_ROW, 10, OWNER);
    ASSERT_EQ(taggedLineOn(2), 10);
    EXPECT_TRUE(isVoicePlaying(CHARACTER_ROW));
    playVoice(CHARACTER_ROW, 11, OWNER);
    EXPECT_TRUE(channels[2].isStopping()) << "the owner's earlier line fades";
    EXPECT_EQ(taggedLineOn(3), 11) << "and still holds its channel";
    frameAfter(16);
    EXPECT_FALSE(channels[2].sound());

    playVoice(CHARACTER_ROW, 12, 0);
    playVoice(CHARACTER_ROW, 13, 0);
    playVoice(CHARACTER_ROW, 14, 0);
    ASSERT_EQ(manager->countFreeChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT), 0);
    const int voices = backend.latestVoice();
    playVoice(CHARACTER_ROW, 15, 0);
    EXPECT_EQ(backend.latestVoice(), voices) << "with 2 to 5 busy nothing plays";
    EXPECT_EQ(manager->countFreeChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT), 0);

    stopVoicesByKey(CHARACTER_ROW);
    EXPECT_EQ(stoppingChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT),
              (std::vector<int>{2, 3, 4, 5}));
    frameAfter(16);
    EXPECT_FALSE(isVoicePlaying(CHARACTER_ROW));
    // A slot keeps its reference to the sound after the channel has finished. This call releases
    // such slots, so it comes after the frame that ends the fades.
    reclaimFinishedVoiceSlots();
    for (int i = 0; i < SOUND_VOICE_SLOT_COUNT; ++i)
        EXPECT_FALSE(voiceSlot(i).sound) << i;

    playVoice(CHARACTER_ROW, 0, 0);
    playVoice(7, 1, 0);
    EXPECT_EQ(manager->countFreeChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT), 4)
        << "member 0 is empty and key 7 has no bank";
}

// A line's length in logic steps comes from its bank member's frames, never from a channel.
TEST_F(GameSoundTest, AVoiceLinesLengthInStepsComesFromItsData) {
    // The sample vector holds frames * channels values, so the frames argument means the same
    // length in time for mono and stereo.
    const auto wave = [](std::uint32_t rate, std::uint32_t frames, std::uint16_t channels = 1) {
        WaveFormat format;
        format.sampleRate = rate;
        format.channels = channels;
        return waveFile(format, pcm16Bytes(std::vector<std::int16_t>(frames * channels, 100)));
    };
    // Member 1: 0.4 s at 11025 Hz; 2: one frame; 3: no frames; 4: empty; 5: 1 s stereo at
    // 22050 Hz; 6: not a sound.
    std::vector<SoundBytes> members = {SoundBytes{},   wave(11025, 4410), wave(11025, 1),
                                       wave(11025, 0), SoundBytes{},      wave(22050, 22050, 2),
                                       SoundBytes{'x'}};
    fakeGame.characterBank = soundBlock(soundBankFile(members));
    struct Case {
        const char* name;
        std::int32_t key;
        std::int32_t line;
        std::int64_t steps;
    };
    // A step is a sixtieth of a second: 4410 / 11025 * 60 = 24. One frame is far less than a step
    // and rounds up to 1, while no frames stay 0. The stereo line has 44100 samples but 22050
    // frames, so it gives 60 and not 120.
    const Case cases[] = {
        {"0.4 s at 11025 Hz", CHARACTER_ROW, 1, 24},
        {"one frame", CHARACTER_ROW, 2, 1},
        {"no frames", CHARACTER_ROW, 3, 0},
        {"an empty member", CHARACTER_ROW, 4, 0},
        {"one second, stereo", CHARACTER_ROW, 5, 60},
        {"no sound header", CHARACTER_ROW, 6, 0},
        {"a member past the bank", CHARACTER_ROW, 40, 0},
        {"a key without a bank", 7, 1, 0},
    };
    // The whole table runs with sound on and with the attract silence. The lengths must agree, so
    // that logic timed by a line does not depend on whether it can be heard.
    for (const bool silenced : {false, true}) {
        fakeGame.attractMode = silenced;
        fakeGame.attractSoundOn = !silenced;
        ASSERT_EQ(isSoundSilenced(), silenced);
        for (const Case& c : cases)
            EXPECT_EQ(voiceLineSteps(c.key, c.line), c.steps)
                << c.name << ", silenced " << silenced;
    }
    EXPECT_EQ(manager->countFreeChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT), 4)
        << "nothing was played";
}

TEST_F(GameSoundTest, ACharacterLineIsDrawnEvenlyFromItsList) {
    fakeGame.characterBank = soundBlock(taggedBank(characterVoiceBankLines(1) + 1, 1));
    struct Case {
        std::int32_t voiceId;
        int lines;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {200, 0}};
    // The fixed seed makes the draws the same in every run, so the tolerance below cannot fail by
    // chance.
    firstGlobalRandom().seed(11, 22, 33, 44);
    for (const Case& c : cases) {
        const CharacterVoiceRecord* record = characterVoiceEntry(CHARACTER_ROW, c.voiceId);
        ASSERT_TRUE(record);
        ASSERT_EQ(countVoiceLines(CHARACTER_ROW, c.voiceId, 0), c.lines) << c.voiceId;
        constexpr int DRAWS = 3000;
        std::map<int, int> seen;
        for (int draw = 0; draw < DRAWS; ++draw) {
            // The line is read back from channel 2, which works because the cut at the end of each
            // round frees the voice channels again. When nothing plays, the round is counted under
            // -1.
            playCharacterVoiceByRow(CHARACTER_ROW, c.voiceId, 0);
            seen[taggedLineOn(2)]++;
            cutChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT);
        }
        if (c.lines == 0) {
            EXPECT_EQ(seen, (std::map<int, int>{{-1, DRAWS}})) << "none never plays";
            continue;
        }
        // This check must come before the loop, because seen[...] inserts a zero for a line that
        // was never drawn and would change the size.
        ASSERT_EQ(static_cast<int>(seen.size()), c.lines) << c.voiceId;
        for (int i = 0; i < c.lines; ++i) {
            // With three lines each is expected 1000 times, give or take 150. The usual spread of
            // such a draw is about 26, so the margin is wide for a fair choice but catches a line
            // that is clearly favoured.
            EXPECT_NEAR(seen[record->lines[i]], DRAWS / c.lines, DRAWS / 20)
                << "voice " << c.voiceId << " line " << record->lines[i];
        }
    }
}

// Peers of a match draw alike even when their sound output differs: every call draws once,
// whether its line plays, finds no free channel, has no lines or no bank.
TEST_F(GameSoundTest, EveryCharacterVoiceCallDrawsTheGeneratorOnce) {
    fakeGame.characterBank = soundBlock(taggedBank(characterVoiceBankLines(1) + 1, 1));
    firstGlobalRandom().seed(5, 6, 7, 8);
    // The peer starts from the same state and is advanced by hand once per call. Comparing all
    // four state words shows a missing draw as well as an extra one.
    RRandomXor32 peer(5, 6, 7, 8);
    auto inStep = [&](const char* what) {
        std::uint32_t a[4], b[4];
        firstGlobalRandom().getState(a[0], a[1], a[2], a[3]);
        peer.getState(b[0], b[1], b[2], b[3]);
        EXPECT_TRUE(std::equal(a, a + 4, b)) << what;
    };
    struct Case {
        const char* what;
        std::int32_t row, voiceId;
        bool channelsBusy;
    } cases[] = {
        {"a line plays", CHARACTER_ROW, 2, false},
        {"no free voice channel", CHARACTER_ROW, 2, true},
        {"a record of one line", CHARACTER_ROW, 0, false},
        {"a record without lines", CHARACTER_ROW, 200, false},
        {"a row without a bank", 5, 2, false},
        {"a row outside the table", 40, 2, false},
    };
    for (const Case& c : cases) {
        // Other sounds occupy all the voice channels, so the line has nowhere to play, yet the
        // generator must still move on.
        if (c.channelsBusy)
            for (int i = 0; i < VOICE_CHANNEL_COUNT; ++i)
                channels[VOICE_CHANNEL_FIRST + i].start(sound_fixtures::pcmSound(), true, 1.0f);
        playCharacterVoiceByRow(c.row, c.voiceId, 0);
        peer.nextFloat();
        inStep(c.what);
        cutChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT);
    }
    // The peer is not advanced here, so equal states mean that the silenced call returned before
    // drawing.
    fakeGame.attractMode = true;
    fakeGame.attractSoundOn = false;
    playCharacterVoiceByRow(CHARACTER_ROW, 2, 0);
    inStep("the attract silence draws nothing");
}

TEST_F(GameSoundTest, AFightersProfileVariantReplacesTheLine) {
    fakeGame.characterBank = soundBlock(taggedBank(characterVoiceBankLines(1) + 1, 1));
    constexpr std::uint32_t FIGHTER = 0x2001;
    constexpr std::int32_t VOICE = 5; // category 5, three lines
    ASSERT_EQ(characterVoiceEntry(CHARACTER_ROW, VOICE)->category, 5);
    // Variant 5 has two lines where the fighter's own record has three. The count alone therefore
    // tells which list was used.
    const CharacterVoiceVariant* variant = characterVoiceVariant(CHARACTER_ROW, 5);
    ASSERT_EQ(voiceLineCount(variant->lines), 2);
    fakeGame.fighters[FIGHTER] = SoundFighter{1, 0, 4};

    // The selector picks the profile: 0 and 1 name a side directly, and 2 decides by the input
    // device of the fighter's side. The fighter stands on side 1, which is why only
    // inputDevices[1] changes. A chosen variant of 0 keeps the record's own three lines, but a
    // variant that is out of range or has no lines gives 0 and does not fall back to them.
    struct Case {
        const char* name;
        std::int32_t selector;
        std::int32_t device;   // of the fighter's side
        std::int32_t slots[2]; // the variant each profile side chose
        int expectedSide;      // -1: no profile read
        int lines;             // countVoiceLines
    } cases[] = {
        {"side 0's profile picks variant 5", 0, 0, {5, 0}, 0, 2},
        {"side 1's profile picks nothing", 1, 0, {5, 0}, 1, 3},
        {"selector 2 with a device reads side 0", 2, 1, {5, 0}, 0, 2},
        {"selector 2 without a device reads side 1", 2, 7, {0, 5}, 1, 2},
        {"a variant of 70 counts no lines", 0, 0, {70, 0}, 0, 0},
        {"an undefined variant counts no lines", 0, 0, {40, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        fakeGame.fighters[FIGHTER].profileSelector = c.selector;
        fakeGame.inputDevices[1] = c.device;
        fakeGame.voiceSlotOfProfile[0] = c.slots[0];
        fakeGame.voiceSlotOfProfile[1] = c.slots[1];
        // Cleared for each case, so a side left over from the previous one cannot pass for a fresh
        // read.
        fakeGame.lastProfileSide = -1;
        EXPECT_EQ(countVoiceLines(CHARACTER_ROW, VOICE, FIGHTER), c.lines) << c.name;
        EXPECT_EQ(fakeGame.lastProfileSide, c.expectedSide) << c.name;
        playCharacterVoiceByRow(CHARACTER_ROW, VOICE, FIGHTER);
        const int line = taggedLineOn(2);
        if (c.lines == 0)
            EXPECT_EQ(line, -1) << c.name << ": nothing plays";
        else if (c.lines == 2)
            EXPECT_TRUE(line == variant->lines[0] || line == variant->lines[1]) << c.name;
        else
            EXPECT_EQ(voiceSlot(0).voiceId, VOICE) << c.name;
        // Both the channels and the slots are emptied, since the next case expects its line on
        // channel 2 and its entry in slot 0.
        cutChannels(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT);
        releaseVoiceSlots();
    }

    // The profile offers variant 5 again, so the three lines counted next can only come from the
    // fighter's side being 2, which has no profile.
    fakeGame.voiceSlotOfProfile[0] = 5;
    fakeGame.fighters[FIGHTER].profileSelector = 0;
    fakeGame.fighters[FIGHTER].side = 2;
    EXPECT_EQ(countVoiceLines(CHARACTER_ROW, VOICE, FIGHTER), 3) << "a fighter of no side";
    fakeGame.fighters[FIGHTER].side = 0;
    EXPECT_EQ(countVoiceLines(CHARACTER_ROW, 20, FIGHTER), 3) << "a record of no category";
    EXPECT_EQ(countVoiceLines(0, VOICE, FIGHTER), 0) << "row 0 has no voices";
}

TEST(GameSoundTables, VoiceRecordsOutsideTheTableAreNull) {
    // The cases sit on the edges of the table: row 20 and voice 280 are the last valid indices, so
    // 21 and 281 are the first outside. Variants end at 63 in the same way.
    struct Case {
        std::int32_t row, voiceId;
        bool found;
    } cases[] = {{21, 0, false},  {0, 281, false}, {-1, 0, false}, {0, -1, false},
                 {20, 280, true}, {0, 0, true},    {16, 119, true}};
    for (const Case& c : cases)
        EXPECT_EQ(characterVoiceEntry(c.row, c.voiceId) != nullptr, c.found)
            << c.row << ", " << c.voiceId;
    EXPECT_FALSE(characterVoiceVariant(1, 64));
    EXPECT_FALSE(characterVoiceVariant(1, -1));
    // These rows exist in the table, so their records are not null, but they carry no category and
    // no lines. Callers must therefore check the line count as well as the pointer.
    for (std::int32_t row : {0, 17, 18, 19, 20}) {
        EXPECT_EQ(characterVoiceEntry(row, 3)->category, VOICE_CATEGORY_NONE) << row;
        EXPECT_EQ(countVoiceLines(row, 3, 0), 0) << row;
        EXPECT_EQ(characterVoiceBankLines(row), 0) << row;
    }
}

// Every line a playable row names lies in its bank, and no line is named twice, so a bank
// written with characterVoiceBankLines members serves every record and variant.
TEST(GameSoundTables, EveryNamedLineLiesInTheRowsBank) {
    for (std::int32_t row = 1; row <= 16; ++row) {
        const std::uint16_t lines = characterVoiceBankLines(row);
        ASSERT_GT(lines, 0) << row;
        // One counter per line number, with index 0 unused because lines begin at 1.
        std::vector<int> uses(lines + 1, 0);
        // The list is taken as a reference to an array, which fixes its length at compile time.
        // The range checks come before the counter is touched. A failed ASSERT leaves only this
        // lambda, so the remaining lists are still counted.
        auto count = [&](const std::uint16_t(&list)[VOICE_LINES_PER_ENTRY]) {
            for (int i = 0; i < voiceLineCount(list); ++i) {
                ASSERT_GE(list[i], 1);
                ASSERT_LE(list[i], lines);
                uses[list[i]]++;
            }
        };
        for (std::int32_t v = 0; v < VOICE_IDS_PER_ROW; ++v) {
            const CharacterVoiceRecord* record = characterVoiceEntry(row, v);
            EXPECT_TRUE(record->category <= 14 || record->category == VOICE_CATEGORY_NONE);
            count(record->lines);
        }
        for (std::int32_t w = 0; w < VOICE_VARIANTS_PER_ROW; ++w)
            count(characterVoiceVariant(row, w)->lines);
        // A count of exactly 1 rules out two errors at once: a line named by two lists and a bank
        // member that no record or variant names.
        for (int line = 1; line <= lines; ++line)
            EXPECT_EQ(uses[line], 1) << "row " << row << " line " << line;
    }
}

TEST_F(GameSoundTest, SceneVoicesComeFromTheVoiceArchive) {
    // The archive paths begin with a slash while the play calls below leave it out, so the lookup
    // has to accept the shorter form. The broken entry is only the four letters of a WAVE header.
    const MemfsEntry entries[] = {
        {u"/adv/first.wav", soundBlock(taggedWave(101, 2048))},
        {u"/adv/second.wav", soundBlock(taggedWave(102, 2048))},
        {u"/adv/broken.wav", soundBlock({'R', 'I', 'F', 'F'})},
    };
    MemfsImage archive;
    ASSERT_TRUE(writeMemfsArchive(entries, false, true, archive));
    putData("spec_win/adv/sound/voice.memfs",
            std::string(reinterpret_cast<const char*>(archive.archive->data()),
                        archive.archive->size()));
    loadSoundBanks();

    playSceneVoice(u"adv/first.wav");
    ASSERT_EQ(taggedLineOn(SCENE_VOICE_CHANNEL), 101);
    // Held strongly so that its play count can still be read after the second voice has replaced
    // it. The second voice gets no such reference, which matters for the last check.
    const RRef<RSoundData> first = getSceneVoice();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), channels[SCENE_VOICE_CHANNEL].sound());

    playSceneVoice(u"adv/second.wav");
    EXPECT_EQ(taggedLineOn(SCENE_VOICE_CHANNEL), 102) << "the fading voice gives way at once";
    EXPECT_EQ(first->activePlays(), 0);

    // A voice that cannot be found or parsed must not cut the one that is playing, so the new
    // sound has to be known good before the channel is taken.
    playSceneVoice(u"adv/missing.wav");
    playSceneVoice(u"adv/broken.wav");
    EXPECT_EQ(taggedLineOn(SCENE_VOICE_CHANNEL), 102);

    stopSceneVoice();
    EXPECT_TRUE(channels[SCENE_VOICE_CHANNEL].isStopping());
    frameAfter(100);
    EXPECT_FALSE(getSceneVoice()) << "the channel owned it; the reference is weak";
}

TEST_F(GameSoundTest, FadeOutAllChannelsFadesEveryPlayingChannel) {
    // One sound on an effect channel and one on a voice channel show that the fade crosses the
    // ranges. The list below is ordered by channel, so 2 comes before 6 although it started later.
    loadBank();
    playSe(5, false);
    playSeOnVoiceChannels(6);
    fadeOutAllChannels();
    EXPECT_EQ(stoppingChannels(0, FACADE_CHANNELS), (std::vector<int>{2, 6}));
    frameAfter(99);
    EXPECT_EQ(manager->countFreeChannels(0, FACADE_CHANNELS), FACADE_CHANNELS - 2);
    frameAfter(1);
    EXPECT_EQ(manager->countFreeChannels(0, FACADE_CHANNELS), FACADE_CHANNELS);
}

TEST_F(GameSoundTest, UnloadingLeavesNothingBehind) {
    loadBank();
    putData("spec_win/bgm/06_bgm.xwm", bankText(taggedWave(6, 4096)));
    fakeGame.characterBank = soundBlock(taggedBank(characterVoiceBankLines(1) + 1, 1));
    // A protected effect, a music track and a voice line are all playing at the unload, so each
    // kind of channel has something to release. Protection from the stop calls does not hold here.
    playSe(18, true);
    playBgm(2);
    playVoice(CHARACTER_ROW, 3, 0);
    // Weak references watch the sounds without keeping them alive. If either can still be locked
    // after the unload, something has kept a strong reference.
    RWeakRef<RSoundData> effect(soundEffectEntry(18));
    RWeakRef<RSoundData> voice(voiceSlot(0).sound);
    // The test gives up its own hold on the bank first, so that nothing on its side can keep the
    // voice data alive.
    fakeGame.characterBank = nullptr;

    unloadSoundBanks();
    EXPECT_FALSE(soundLevelsInitialised());
    EXPECT_FALSE(effect.lock()) << "the table and the channels let go";
    EXPECT_FALSE(voice.lock());
    for (std::int32_t id = 0; id < SOUND_EFFECT_COUNT; ++id)
        ASSERT_FALSE(soundEffectEntry(id)) << id;
    for (const RSoundChannel& channel : channels)
        EXPECT_FALSE(channel.isInitialised());
    EXPECT_EQ(backend.liveVoices(), 0);
    // TearDown unloads once more after this, so repeated calls are part of every run of the
    // fixture.
    unloadSoundBanks(); // a second unload finds nothing to do
}

} // namespace
