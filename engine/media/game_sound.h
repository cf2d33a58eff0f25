// The game's sound calls: sound effects by id, voice lines by character and line, music by track
// id and story-scene voices by name. They own the sound tables, the banks and the channel roles
// of the sound manager's table: 0 music, 1 story-scene voice, 2 to 5 voice lines (and menu
// effects through playSeOnVoiceChannels), 6 to 13 sound effects; 14 and 15 are left alone.
// Main thread only. Every play fails silently; only the effect calls report -1.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/media/character_voices.h"
#include "engine/media/sound_bank.h"
#include "engine/media/sound_data.h"

constexpr int SOUND_EFFECT_COUNT = 370;
constexpr int SOUND_VOICE_SLOT_COUNT = 32;
constexpr int BGM_TABLE_ROWS = 48;
constexpr std::int32_t BGM_NONE = 0;

constexpr int SE_CHANNEL_FIRST = 6;
constexpr int SE_CHANNEL_COUNT = 8;
constexpr int VOICE_CHANNEL_FIRST = 2;
constexpr int VOICE_CHANNEL_COUNT = 4;
constexpr int BGM_CHANNEL = 0;
constexpr int SCENE_VOICE_CHANNEL = 1;

// Indices of setSoundVolume.
enum : int {
    SOUND_VOLUME_MASTER = 0,
    SOUND_VOLUME_MUSIC = 1,
    SOUND_VOLUME_EFFECT = 2,
    SOUND_VOLUME_VOICE = 3,
    SOUND_VOLUME_COUNT = 4,
};

inline constexpr char16_t COMMON_SE_BANK_PATH[] = u"/spec_win/sound/COMMON_SE.rarc";
// The doubled separator is the file system's to collapse.
inline constexpr char16_t VOICE_ARCHIVE_PATH[] = u"/spec_win/adv/sound//voice.memfs";

// One music track. Row 0 is BGM_NONE, without a path.
struct BgmRow {
    const char16_t* id;
    const char16_t* displayName;
    const char16_t* path; // null for row 0
    float volume;
    std::uint8_t loop;
};
// The row of a track id; null outside 0..47.
const BgmRow* bgmTableRow(std::int32_t id);

// A fighter as the voice calls see it: which side it plays for, how its profile is chosen
// (0 side 0's profile, 1 side 1's, 2 side 1's when its side has no input device, else side
// 0's) and whose statistics hold its voice choices.
struct SoundFighter {
    std::int32_t side = -1;
    std::int32_t profileSelector = 0;
    std::int32_t characterId = 0;
};

// What the calls read of the game above them. The application installs it; a null entry reads
// as its default.
struct GameSoundAccess {
    // The system settings' attract-sound flag; false silences the attract loop. Null: on.
    bool (*attractSoundOn)() = nullptr;
    // Whether the attract loop runs now. Null: never.
    bool (*attractModeRuns)() = nullptr;
    // The fighter an object handle names; false for none. Null: no handle names one.
    bool (*fighterOfHandle)(std::uint32_t handle, SoundFighter& out) = nullptr;
    // The game state's input device of side 0 or 1 (above 3: none). Null: none.
    std::int32_t (*inputDeviceOfSide)(std::int32_t side) = nullptr;
    // The voice slot of category in the statistics of characterId in the profile of side (0
    // or 1); false when the side has no profile. Null: no profiles.
    bool (*profileVoiceSlot)(std::int32_t side, std::int32_t characterId, int category,
                             std::int32_t& slot) = nullptr;
    // The character loader's voice bank of key (a character id); null when not loaded. Null:
    // no banks.
    RRef<RMemBlock> (*voiceBankOfKey)(std::int32_t key) = nullptr;
};
void setGameSoundAccess(const GameSoundAccess& access);

// The four volumes and the movie volume to 1.0; marks the calls initialised.
void initSoundLevels();
bool soundLevelsInitialised();

// Opens the voice archive (replacing the previous loader) and reads the common bank into the
// device heap; its members 0 to 369 become the effect table, each parsed as a sound whether
// or not the parse succeeds. A missing bank changes nothing more.
void loadSoundBanks();
// When initialised: drops the voice slots, the music, the bank and its table and the scene
// voice, stops every channel (stopAll), drops the voice archive and clears the mark.
void unloadSoundBanks();
// The effect table's entry; null outside 0..369 or where the bank had no member.
RRef<RSoundData> soundEffectEntry(std::int32_t id);
// Ids 1, 2, 18, 19 and 20: they play through the attract silence and the stop-all and
// stop-by-id calls leave them playing.
bool isProtectedSe(std::int32_t id);

// The channel the effect started on; -1 when it did not start (silenced, id 0 or outside the
// table, no entry, no free channel or a refused start). Fades other plays of the same sound
// over 100 ms, and when fewer than two effect channels are free fades out the longest-playing
// over 16 ms so that two will be; a fading channel is still busy, so with all eight busy the
// call answers -1 and leaves two channels freeing themselves.
int playSe(std::int32_t id, bool loop);
// The same on channels 2 to 5, never looped.
int playSeOnVoiceChannels(std::int32_t id);
// Fades every play of the effect over 100 ms; nothing for 0, an empty entry or a protected id.
void stopSe(std::int32_t id);
// Fades channels 6 to 13 over 100 ms, except those playing a protected effect.
void stopAllSe();
// Fades one of channels 6 to 13 over max(ms, 16) ms unless it plays a protected effect.
void stopSeChannel(int index, std::uint32_t milliseconds);
bool isChannelPlayingProtectedSe(int index);
// Whether channel index plays effect id's sound now (false outside the table, for an empty
// entry or a channel that plays nothing or another sound).
bool isChannelPlayingSe(int index, std::int32_t id);

// Starts track id on channel 0 at row volume x music x master. True while silenced (nothing
// changes) and when the track is already playing; otherwise cuts the old track at once, then
// loads the new one; false for row 0, an id outside the table or a file that cannot be
// loaded, else the start's result.
bool playBgm(std::int32_t id);
// Fades channel 0 out over max(ms, 16) ms; no track is current afterwards.
void stopBgm(std::uint32_t milliseconds);
// Holds channel 0's track where it is, and lets it go on; the track stays current.
void pauseBgm();
void resumeBgm();
bool isBgmPlaying();
std::int32_t currentBgmId();
// Re-applies the current track's volume to channel 0.
void restoreBgmVolume();
// Stores volume index (clamped to [0, 1]); the master and music volumes apply to channel 0
// at once when a track is current. Nothing outside 0..3.
void setSoundVolume(int index, float value);
float soundVolume(int index);
// The movie sound track's volume, read by the movie player.
float movieVolume();
void setMovieVolume(float value);

// Plays bank line of the voice bank of key on the first free voice channel. With an owner
// (object handle) that owner's earlier lines fade out over 16 ms first. Voices never steal a
// channel: with channels 2 to 5 busy nothing plays.
void playVoice(std::int32_t key, std::int32_t line, std::uint32_t owner);
// Plays voice id of character row from bank (null: the character loader's bank of key row).
// When owner is a fighter whose profile chose a variant for the record's category, a line of
// that variant plays instead. Every call outside the attract silence draws one number r from
// the first global generator, whether or not anything plays, so that the peers of a match stay
// in step; the line is list[floor(n x r)] of the n lines of the chosen list.
void playCharacterVoice(std::int32_t row, std::int32_t voiceId, const RRef<RMemBlock>& bank,
                        std::uint32_t owner);
void playCharacterVoiceByRow(std::int32_t row, std::int32_t voiceId, std::uint32_t owner);
// Whether the first voice slot of key is still playing.
bool isVoicePlaying(std::int32_t key);
// The length of member line of the voice bank of key in logic steps of 16683.33341076427 us:
// ceil(frames x 60000 / (1001 x rate)) of the member's sample frames as its sound data reads
// them. 0 when the bank, the member or a usable header is missing. It reads the member, never a
// channel, so it answers alike while sound is silenced and whatever the audio device does.
std::int64_t voiceLineSteps(std::int32_t key, std::int32_t line);
// The same for a sound a caller parsed.
std::int64_t soundLengthSteps(const SoundSourceInfo& record);
// Fade every channel playing a matching slot's sound over 16 ms.
void stopVoicesByKey(std::int32_t key);
void stopVoicesOfOwner(std::uint32_t owner);
void stopAllVoices();
// Drops every slot's sound; drops those no channel plays (once per frame).
void releaseVoiceSlots();
void reclaimFinishedVoiceSlots();

// A slot of the voice table, for inspection.
struct VoiceSlot {
    RRef<RSoundData> sound; // null: free
    std::int32_t key = 0;   // the character id whose bank was used
    std::int32_t bankLine = 0;
    std::int32_t voiceId = 0;
    std::int32_t spare = 0;
    std::uint32_t owner = 0;
};
const VoiceSlot& voiceSlot(int index); // index 0..31

// Plays the voice archive's file name ("/" joined in front) on channel 1, after fading the
// previous scene voice; a ".hcamx" name is parsed with its hint. The channel owns the sound.
void playSceneVoice(std::u16string_view name);
void stopSceneVoice();
RRef<RSoundData> getSceneVoice();

// Fades every channel of the manager's table out over 100 ms and stops it.
void fadeOutAllChannels();
// The attract silence: the attract loop runs with the attract-sound setting off.
bool isSoundSilenced();

// The number of lines playCharacterVoice would choose from for the owner: the variant's when
// the owner's profile picked one (0 for a variant id of 64 or more), else the record's; 0
// outside the table.
int countVoiceLines(std::int32_t row, std::int32_t voiceId, std::uint32_t owner);
