/*
 * Turns effect and track ids into plays on fixed channel ranges of the sound manager, with the
 * tables, volumes and current track held in one shared GameSoundState. Effects are parsed ahead by
 * loadSoundBanks and looked up by id, so effect calls start nothing until it has run; music is
 * read from its own file at each start. Both pass the attract silence check before they touch a
 * channel. unloadSoundBanks acts only after initSoundLevels has set the mark it tests.
 */
#include "engine/media/game_sound.h"

#include <algorithm>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/media/game_sound_state.h"
#include "engine/media/sound_call_log.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"

namespace {

constexpr std::uint32_t COMMON_BANK_ALIGNMENT = 32;
constexpr std::uint32_t SE_REPEAT_FADE_MS = 100;
constexpr std::uint32_t SE_STOP_FADE_MS = 100;
constexpr std::uint32_t CHANNEL_FADE_OUT_MS = 100;
// Effect channels kept free for the next effects: a call that finds fewer fades out the
// longest-playing ones.
constexpr int SE_CHANNELS_KEPT_FREE = 2;
// isChannelPlayingProtectedSe indexes the effect table with these ids unchecked, so each must stay
// within 0 to SOUND_EFFECT_COUNT - 1.
constexpr std::int32_t PROTECTED_SE_IDS[] = {1, 2, 18, 19, 20};

// The number is pasted as text, which keeps its leading zero: 04 gives "04_BGM" and
// "/spec_win/bgm/04_bgm.xwm".
#define MUSIC_ROW(nn, looped)                                                                      \
    { u"" #nn "_BGM", u"" #nn "_BGM", u"/spec_win/bgm/" #nn "_bgm.xwm", 0.5f, looped }

// A track id is the row's position, not the number in its name: id 1 is 04_BGM and id 2 is 06_BGM.
// Inserting or reordering rows therefore changes what existing ids play.
constexpr BgmRow BGM_TABLE[BGM_TABLE_ROWS] = {
    {u"BGM_NONE", u"-", nullptr, 0.5f, 1},
    MUSIC_ROW(04, 0),
    MUSIC_ROW(06, 1),
    MUSIC_ROW(08, 1),
    MUSIC_ROW(10, 1),
    MUSIC_ROW(13, 1),
    MUSIC_ROW(16, 1),
    MUSIC_ROW(18, 1),
    MUSIC_ROW(19, 1),
    MUSIC_ROW(20, 1),
    MUSIC_ROW(21, 1),
    MUSIC_ROW(23, 1),
    MUSIC_ROW(24, 1),
    MUSIC_ROW(25, 1),
    MUSIC_ROW(26, 1),
    MUSIC_ROW(31, 1),
    MUSIC_ROW(33, 1),
    MUSIC_ROW(34, 1),
    MUSIC_ROW(35, 1),
    MUSIC_ROW(36, 1),
    MUSIC_ROW(38, 1),
    MUSIC_ROW(41, 1),
    MUSIC_ROW(43, 1),
    MUSIC_ROW(44, 1),
    MUSIC_ROW(45, 1),
    MUSIC_ROW(46, 1),
    MUSIC_ROW(47, 1),
    MUSIC_ROW(48, 1),
    MUSIC_ROW(49, 1),
    MUSIC_ROW(50, 1),
    MUSIC_ROW(52, 1),
    MUSIC_ROW(54, 1),
    MUSIC_ROW(58, 0),
    MUSIC_ROW(60, 1),
    MUSIC_ROW(62, 1),
    MUSIC_ROW(64, 1),
    MUSIC_ROW(65, 1),
    MUSIC_ROW(66, 1),
    MUSIC_ROW(67, 1),
    MUSIC_ROW(68, 1),
    MUSIC_ROW(69, 1),
    MUSIC_ROW(70, 1),
    MUSIC_ROW(81, 0),
    MUSIC_ROW(90, 1),
    MUSIC_ROW(91, 1),
    MUSIC_ROW(92, 1),
    MUSIC_ROW(94, 1),
    MUSIC_ROW(95, 1),
};

#undef MUSIC_ROW

RSoundChannel* soundChannelAt(int index) {
    RSoundManager* manager = soundManager();
    return manager ? manager->channel(index) : nullptr;
}

bool isEffectChannel(int index) {
    return index >= SE_CHANNEL_FIRST && index < SE_CHANNEL_FIRST + SE_CHANNEL_COUNT;
}

// The effect start shared by both channel groups: see playSe.
int startEffectOn(std::int32_t id, int first, int count, bool loop) {
    if (isSoundSilenced() && !isProtectedSe(id))
        return -1;
    const RRef<RSoundData> sound = soundEffectEntry(id);
    RSoundManager* manager = soundManager();
    if (id == 0 || !sound || !manager)
        return -1;
    // Earlier plays of this sound are faded before the new one starts, since the same call
    // afterwards would fade the new play too.
    sound->stop(SE_REPEAT_FADE_MS, false);
    const int free = manager->countFreeChannels(first, count);
    if (free < SE_CHANNELS_KEPT_FREE) {
        // The loop below takes the front of this list, so it relies on the longest-playing
        // channels coming first. With 1 of 8 channels free, min(7, 1) fades one; with none free,
        // min(8, 2) fades two.
        const std::vector<RSoundChannel*> busy = manager->collectBusyChannels(first, count);
        const std::size_t fading =
            std::min(busy.size(), static_cast<std::size_t>(SE_CHANNELS_KEPT_FREE - free));
        for (std::size_t i = 0; i < fading; ++i)
            busy[i]->fadeOutAndStop(0);
    }
    const int channel = manager->findFreeChannel(first, count);
    // A start that fails leaves the channel free: the caller must not think it holds it.
    if (channel != -1 && !manager->play(channel, sound, loop, effectPlayVolume()))
        return -1;
    return channel;
}

void applyBgmVolume() {
    GameSoundState& state = gameSoundState();
    // The id can lie outside the table, because playBgm stores it before looking up the row.
    const BgmRow* row = bgmTableRow(state.bgmId);
    if (state.bgmId == BGM_NONE || !row)
        return;
    if (RSoundChannel* music = soundChannelAt(BGM_CHANNEL))
        music->setVolume(row->volume * state.volumes[SOUND_VOLUME_MUSIC] *
                         state.volumes[SOUND_VOLUME_MASTER]);
}

} // namespace

GameSoundState& gameSoundState() {
    static GameSoundState state;
    return state;
}

// Read when an effect starts; setSoundVolume does not reapply it, so effects already playing keep
// their level.
float effectPlayVolume() {
    const GameSoundState& state = gameSoundState();
    return state.volumes[SOUND_VOLUME_MASTER] * state.volumes[SOUND_VOLUME_EFFECT];
}

float voicePlayVolume() {
    const GameSoundState& state = gameSoundState();
    return state.volumes[SOUND_VOLUME_MASTER] * state.volumes[SOUND_VOLUME_VOICE];
}

const BgmRow* bgmTableRow(std::int32_t id) {
    return id >= 0 && id < BGM_TABLE_ROWS ? &BGM_TABLE[id] : nullptr;
}

void setGameSoundAccess(const GameSoundAccess& access) {
    gameSoundState().access = access;
}

void initSoundLevels() {
    recordCall("initSoundLevels");
    GameSoundState& state = gameSoundState();
    std::fill(std::begin(state.volumes), std::end(state.volumes), 1.0f);
    state.movieVolume = 1.0f;
    state.initialised = true;
}

bool soundLevelsInitialised() {
    return gameSoundState().initialised;
}

void loadSoundBanks() {
    GameSoundState& state = gameSoundState();
    // The archive is replaced before the bank is read, so it changes even when the bank turns out
    // to be missing.
    state.voiceArchive = RMemfsFileLoader::create(VOICE_ARCHIVE_PATH);
    RRef<RMemBlock> bank =
        loadFileToMemBlock(COMMON_SE_BANK_PATH, DEVICE_HEAP_ID, COMMON_BANK_ALIGNMENT,
                           FILE_ROOT_DATA_ANY, nullptr, nullptr);
    // Leaving before the table is cleared keeps the effects of an earlier bank usable when this
    // load fails.
    if (!bank)
        return;
    // A new bank may have fewer members than the last, so stale entries beyond its count must go.
    for (RRef<RSoundData>& entry : state.effects)
        entry = nullptr;
    state.commonBank = bank;
    // A bank of 400 members fills ids 0 to 369; one of 300 leaves 300 to 369 empty.
    const std::uint32_t count =
        std::min(bankMemberCount(bank), static_cast<std::uint32_t>(SOUND_EFFECT_COUNT));
    for (std::uint32_t i = 0; i < count; ++i) {
        const RRef<RMemBlock> member = bankMember(bank, i);
        // A gap in the bank leaves its id empty and does not shift the later ones, as member index
        // and effect id must agree.
        if (!member)
            continue;
        RRef<RSoundData> sound(new RSoundData);
        if (sound)
            sound->loadFromMemBlock(member, 0);
        state.effects[i] = sound;
    }
}

void unloadSoundBanks() {
    recordCall("unloadSoundBanks");
    GameSoundState& state = gameSoundState();
    if (!state.initialised)
        return;
    releaseVoiceSlots();
    state.bgm = nullptr;
    state.bgmId = BGM_NONE;
    state.commonBank = nullptr;
    for (RRef<RSoundData>& entry : state.effects)
        entry = nullptr;
    state.sceneVoice.reset();
    if (RSoundManager* manager = soundManager())
        manager->stopAll();
    state.voiceArchive = nullptr;
    // A second unload now returns early until initSoundLevels runs again.
    state.initialised = false;
}

RRef<RSoundData> soundEffectEntry(std::int32_t id) {
    if (id < 0 || id >= SOUND_EFFECT_COUNT)
        return nullptr;
    return gameSoundState().effects[id];
}

bool isProtectedSe(std::int32_t id) {
    return std::find(std::begin(PROTECTED_SE_IDS), std::end(PROTECTED_SE_IDS), id) !=
           std::end(PROTECTED_SE_IDS);
}

int playSe(std::int32_t id, bool loop) {
    // Recorded before any check, so the log also holds calls that start nothing.
    recordSoundCall("playSe", {id, loop ? 1 : 0});
    return startEffectOn(id, SE_CHANNEL_FIRST, SE_CHANNEL_COUNT, loop);
}

int playSeOnVoiceChannels(std::int32_t id) {
    recordSoundCall("playSeOnVoiceChannels", {id});
    // These channels are shared with the voice lines, so making room here can fade a line out. The
    // play still uses the effect volume.
    return startEffectOn(id, VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT, false);
}

void stopSe(std::int32_t id) {
    recordSoundCall("stopSe", {id});
    const RRef<RSoundData> sound = soundEffectEntry(id);
    if (id == 0 || !sound || isProtectedSe(id))
        return;
    // Works on the sound, not on a channel range, so plays started through playSeOnVoiceChannels
    // fade as well.
    sound->stop(SE_STOP_FADE_MS, false);
}

void stopAllSe() {
    // Effects on the voice channels lie outside this range and play on.
    for (int index = SE_CHANNEL_FIRST; index < SE_CHANNEL_FIRST + SE_CHANNEL_COUNT; ++index) {
        RSoundChannel* channel = soundChannelAt(index);
        if (channel && !isChannelPlayingProtectedSe(index))
            channel->fadeOutAndStop(SE_STOP_FADE_MS);
    }
}

void stopSeChannel(int index, std::uint32_t milliseconds) {
    recordSoundCall("stopSeChannel", {index, milliseconds});
    RSoundManager* manager = soundManager();
    // The range test makes a -1 from a failed playSe harmless here, and also ignores channels 2 to
    // 5 returned by playSeOnVoiceChannels.
    if (manager && isEffectChannel(index) && !isChannelPlayingProtectedSe(index))
        manager->stopChannel(index, milliseconds);
}

bool isChannelPlayingProtectedSe(int index) {
    const RSoundChannel* channel = soundChannelAt(index);
    const RSoundData* playing = channel ? channel->sound() : nullptr;
    if (!playing)
        return false;
    // Sounds are matched by object identity, so a play begun before loadSoundBanks replaced the
    // table no longer counts as protected.
    for (const std::int32_t id : PROTECTED_SE_IDS)
        if (gameSoundState().effects[id].get() == playing)
            return true;
    return false;
}

bool isChannelPlayingSe(int index, std::int32_t id) {
    const RSoundChannel* channel = soundChannelAt(index);
    const RSoundData* playing = channel ? channel->sound() : nullptr;
    const RRef<RSoundData> entry = soundEffectEntry(id);
    return playing && entry && entry.get() == playing;
}

bool playBgm(std::int32_t id) {
    recordSoundCall("playBgm", {id});
    if (isSoundSilenced())
        return true;
    GameSoundState& state = gameSoundState();
    // The id alone is not enough: a track with loop 0 that has ended is still the current id, and
    // must be able to start again.
    if (id == state.bgmId && isBgmPlaying())
        return true;
    // stopBgm leaves this reference in place, so a track still fading out is cut here before the
    // next one starts.
    if (state.bgm) {
        state.bgm->stop(0, true);
        state.bgm = nullptr;
    }
    // Stored before the load can fail, so currentBgmId names the requested track even when the
    // call returns false. The same id can be tried again while channel 0 holds no sound.
    state.bgmId = id;
    const BgmRow* row = bgmTableRow(id);
    if (!row || !row->path)
        return false;
    RRef<RSoundData> sound(new RSoundData);
    if (!sound || !sound->loadFromFile(row->path, nullptr))
        return false;
    state.bgm = sound;
    RSoundManager* manager = soundManager();
    return manager && manager->play(BGM_CHANNEL, sound, row->loop != 0,
                                    row->volume * state.volumes[SOUND_VOLUME_MUSIC] *
                                        state.volumes[SOUND_VOLUME_MASTER]);
}

void stopBgm(std::uint32_t milliseconds) {
    recordSoundCall("stopBgm", {milliseconds});
    if (RSoundManager* manager = soundManager()) {
        // The lock spans the lookup and the fade, so another thread that takes it cannot change
        // the channel in between.
        kq::platform::RecursiveLock guard(manager->lock());
        if (RSoundChannel* music = manager->channel(BGM_CHANNEL))
            music->fadeOutAndStop(milliseconds);
    }
    // Cleared while the fade may still run: playBgm of the same id then restarts the track, and
    // volume changes skip the fading channel because applyBgmVolume returns on BGM_NONE.
    gameSoundState().bgmId = BGM_NONE;
}

void pauseBgm() {
    recordSoundCall("pauseBgm", {});
    if (RSoundManager* manager = soundManager())
        manager->pauseBgm();
}

void resumeBgm() {
    recordSoundCall("resumeBgm", {});
    if (RSoundManager* manager = soundManager())
        manager->resumeBgm();
}

bool isBgmPlaying() {
    const RSoundChannel* music = soundChannelAt(BGM_CHANNEL);
    // Tells only that channel 0 holds some sound, not which track; playBgm compares the id as
    // well.
    return music && music->sound();
}

std::int32_t currentBgmId() {
    return gameSoundState().bgmId;
}

void restoreBgmVolume() {
    applyBgmVolume();
}

void setSoundVolume(int index, float value) {
    if (index < 0 || index >= SOUND_VOLUME_COUNT)
        return;
    gameSoundState().volumes[index] = std::clamp(value, 0.0f, 1.0f);
    // With the row volume at 0.5, setting music to 0.5 under a master of 1.0 puts channel 0 at
    // 0.25 at once.
    if (index == SOUND_VOLUME_MASTER || index == SOUND_VOLUME_MUSIC)
        applyBgmVolume();
}

float soundVolume(int index) {
    if (index < 0 || index >= SOUND_VOLUME_COUNT)
        return 0.0f;
    return gameSoundState().volumes[index];
}

float movieVolume() {
    return gameSoundState().movieVolume;
}

// Kept apart from the four volumes, so the master volume does not scale it here.
void setMovieVolume(float value) {
    gameSoundState().movieVolume = std::clamp(value, 0.0f, 1.0f);
}

// Unlike stopAllSe this spares no protected effect, and the current track id stays set although
// its channel fades.
void fadeOutAllChannels() {
    for (int index = 0; index < RSoundManager::CHANNEL_COUNT; ++index)
        if (RSoundChannel* channel = soundChannelAt(index))
            channel->fadeOutAndStop(CHANNEL_FADE_OUT_MS);
}

bool isSoundSilenced() {
    const GameSoundAccess& access = gameSoundState().access;
    // A missing attractModeRuns reads as false and a missing attractSoundOn as true, so nothing is
    // silenced before setGameSoundAccess installs them.
    const bool attractRuns = access.attractModeRuns && access.attractModeRuns();
    const bool soundOn = !access.attractSoundOn || access.attractSoundOn();
    return attractRuns && !soundOn;
}
