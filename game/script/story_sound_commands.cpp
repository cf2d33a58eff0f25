// The story sound and movie commands.
#include "game/script/story_sound_commands.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/media/game_sound.h"
#include "engine/media/movie_playback.h"
#include "engine/media/sound_effect_names.h"
#include "game/script/story_args.h"
#include "game/script/story_host.h"
#include "game/script/tat_vm.h"

namespace {

constexpr std::int32_t NO_CHANNEL = -1;
// The sound manager's effect channels; a remembered channel elsewhere is never stopped here.
constexpr std::int32_t FIRST_EFFECT_CHANNEL = 6;
constexpr std::int32_t LAST_EFFECT_CHANNEL = 13;
// The row a movie name that matches none plays.
constexpr std::int32_t FALLBACK_MOVIE_ROW = MOVIE_TEST;

std::array<std::u16string, STORY_SOUND_SLOTS> names;
std::array<std::uint8_t, STORY_SOUND_SLOTS> loops{};
std::array<std::int32_t, STORY_SOUND_SLOTS> channels = [] {
    std::array<std::int32_t, STORY_SOUND_SLOTS> start{};
    start.fill(NO_CHANNEL);
    return start;
}();

bool validSoundSlot(std::int32_t slot) {
    return slot >= 0 && slot < STORY_SOUND_SLOTS;
}

bool isEffectSlot(std::int32_t slot) {
    return slot > STORY_MUSIC_SLOT && slot <= STORY_LAST_EFFECT_SLOT;
}

std::size_t soundIndex(std::int32_t slot) {
    return static_cast<std::size_t>(slot);
}

// The slot's last effect is cut (unless it is one the game protects) before a new one starts.
void playEffectSlot(StoryHost& host, std::int32_t slot) {
    std::int32_t& remembered = channels[soundIndex(slot)];
    if (remembered >= FIRST_EFFECT_CHANNEL && remembered <= LAST_EFFECT_CHANNEL &&
        !host.isChannelPlayingProtectedSe(remembered))
        host.stopChannel(remembered, 0);
    remembered = NO_CHANNEL;
    const std::int32_t id = seIdOfSoundSlot(slot);
    if (id == 0)
        return;
    const std::int32_t channel = host.playSe(id, loops[soundIndex(slot)] != 0);
    if (channel == NO_CHANNEL)
        return;
    // A channel belongs to the slot that played on it last.
    for (std::int32_t other = 1; other <= STORY_LAST_EFFECT_SLOT; ++other)
        if (channels[soundIndex(other)] == channel)
            channels[soundIndex(other)] = NO_CHANNEL;
    remembered = channel;
}

void stopSoundSlot(StoryHost& host, std::int32_t slot, bool fadeOn, std::uint32_t fade) {
    if (slot == STORY_MUSIC_SLOT) {
        host.stopBgm(fadeOn ? fade : STORY_MUSIC_STOP_MS);
    } else if (isEffectSlot(slot)) {
        host.stopSeChannel(channels[soundIndex(slot)], fade);
        channels[soundIndex(slot)] = NO_CHANNEL;
    } else {
        host.stopSceneVoice();
    }
    names[soundIndex(slot)].clear();
    loops[soundIndex(slot)] = 0;
}

} // namespace

std::array<std::u16string, STORY_SOUND_SLOTS>& storySoundNames() {
    return names;
}

std::array<std::uint8_t, STORY_SOUND_SLOTS>& storySoundLoops() {
    return loops;
}

std::array<std::int32_t, STORY_SOUND_SLOTS>& storySoundChannels() {
    return channels;
}

void resetStorySoundSlots() {
    for (std::u16string& name : names)
        name.clear();
    loops.fill(0);
    channels.fill(NO_CHANNEL);
}

std::int32_t bgmIdOfSoundSlot(std::int32_t slot) {
    if (!validSoundSlot(slot))
        return 0;
    for (std::int32_t id = 0; id < BGM_TABLE_ROWS; ++id) {
        const BgmRow* row = bgmTableRow(id);
        if (row && row->id && names[soundIndex(slot)] == row->id)
            return id;
    }
    return 0;
}

std::int32_t seIdOfSoundSlot(std::int32_t slot) {
    if (!validSoundSlot(slot))
        return 0;
    for (std::int32_t id = 0; id < SOUND_EFFECT_NAME_ROWS; ++id) {
        const char16_t* name = soundEffectName(id);
        if (name && names[soundIndex(slot)] == name)
            return id;
    }
    return 0;
}

// The name is a value the format prints, never the format itself.
std::u16string storyVoiceFile(std::u16string_view name) {
    const std::size_t slash = name.find_last_of(u'/');
    const std::size_t dot = name.find_last_of(u'.');
    const bool hasExtension =
        dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
    const std::u16string stem(hasExtension ? name.substr(0, dot) : name);
    return formatString(u"%ls%ls", stem.c_str(), u".xwm");
}

void playSoundSlot(std::int32_t slot) {
    if (!validSoundSlot(slot))
        return;
    StoryHost& host = storyHost();
    if (slot == STORY_MUSIC_SLOT) {
        if (const std::int32_t id = bgmIdOfSoundSlot(slot))
            host.playBgm(id);
    } else if (isEffectSlot(slot)) {
        playEffectSlot(host, slot);
    } else {
        host.playSceneVoice(storyVoiceFile(names[soundIndex(slot)]));
    }
}

std::int32_t storySoundLoad(TatVM& vm) {
    const std::int32_t slot = storyArgNumber(vm, 1);
    if (validSoundSlot(slot))
        names[soundIndex(slot)] = storyArgText(vm, 2);
    return 0;
}

std::int32_t storySoundLoop(TatVM& vm) {
    const std::int32_t slot = storyArgNumber(vm, 1);
    if (!validSoundSlot(slot))
        return 0;
    const std::u16string_view word = storyArgText(vm, 2);
    if (word == u"ON")
        loops[soundIndex(slot)] = 1;
    else if (word == u"OFF")
        loops[soundIndex(slot)] = 0;
    return 0;
}

// slot, "Play" or "Stop", [fade switch], [fade milliseconds]: the fade is read only with its
// switch on; a negative one stops at once.
std::int32_t storySoundRun(TatVM& vm) {
    const std::int32_t slot = storyArgNumber(vm, 1);
    if (!validSoundSlot(slot))
        return 0;
    const std::u16string_view word = storyArgText(vm, 2);
    const bool fadeOn = storyHasArg(vm, 3) && storyArgSwitch(vm, 3);
    const std::int32_t fade = storyHasArg(vm, 4) && fadeOn ? storyArgNumber(vm, 4) : 0;
    if (word == u"Play")
        playSoundSlot(slot);
    else if (word == u"Stop")
        stopSoundSlot(storyHost(), slot, fadeOn, static_cast<std::uint32_t>(std::max(fade, 0)));
    return 0;
}

// The music fades out over 30 ms (a channel already being stopped is left to its stop), the
// movie plays full screen, and the window holds the machine while the player plays.
std::int32_t storyImageMovieLoad(TatVM& vm) {
    const std::u16string_view name = storyArgText(vm, 1);
    std::int32_t row = FALLBACK_MOVIE_ROW;
    for (std::int32_t id = 0; id < MOVIE_TABLE_ROWS; ++id) {
        const MovieTableRow* entry = movieTableRow(id);
        if (entry && entry->id && name == entry->id) {
            row = id;
            break;
        }
    }
    StoryHost& host = storyHost();
    host.stopBgm(STORY_MUSIC_STOP_MS);
    host.playMovieById(row, STORY_MOVIE_SKIP_MASK);
    vm.suspend();
    return 0;
}
