// The voice half of the game's sound calls: voice lines from character banks through the 32
// voice slots, the profile's variant choice, and the story-scene voice on channel 1.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/heap_table.h"
#include "engine/core/path.h"
#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "engine/media/game_sound_state.h"
#include "engine/media/sound_call_log.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"

namespace {

// Voice fades are short: a new line of the same speaker follows at once.
constexpr std::uint32_t VOICE_STOP_FADE_MS = 16;
constexpr std::uint32_t SCENE_VOICE_FADE_MS = 100;
constexpr std::uint32_t SCENE_VOICE_ALIGNMENT = 32;
constexpr std::int32_t SCENE_VOICE_HCAMX_HINT = 271;
constexpr std::int32_t HCAMX_FILE_TYPE = 31;
constexpr std::int32_t INPUT_DEVICE_LAST = 3;
constexpr std::int32_t FIRST_CHARACTER_ROW = 1;

bool voicePlays(const RSoundData& sound) {
    return sound.activePlays() > 0;
}

// Fades every channel that plays one of the matching slots' sounds.
template <class Match> void fadeVoiceSlots(Match matches) {
    RSoundManager* manager = soundManager();
    if (!manager)
        return;
    for (const VoiceSlot& slot : gameSoundState().voiceSlots) {
        if (!slot.sound || !matches(slot) || !slot.sound->source().data || !voicePlays(*slot.sound))
            continue;
        for (int index = 0; index < RSoundManager::CHANNEL_COUNT; ++index) {
            RSoundChannel* channel = manager->channel(index);
            if (channel && channel->sound() == slot.sound.get())
                channel->fadeOutAndStop(VOICE_STOP_FADE_MS);
        }
    }
}

VoiceSlot* freeVoiceSlot() {
    for (VoiceSlot& slot : gameSoundState().voiceSlots)
        if (!slot.sound)
            return &slot;
    return nullptr;
}

// The bank given, else the character loader's bank of key.
RRef<RMemBlock> voiceBankFor(std::int32_t key, const RRef<RMemBlock>& bank) {
    if (bank)
        return bank;
    const GameSoundAccess& access = gameSoundState().access;
    return access.voiceBankOfKey ? access.voiceBankOfKey(key) : nullptr;
}

// Parses bank line into a sound held by a new voice slot {key, slotLine, voiceId, owner}:
// playVoice records the bank line there, the character calls their voice id. Slots whose
// sound no channel plays are freed first.
RRef<RSoundData> loadVoiceSound(std::int32_t key, const RRef<RMemBlock>& bank, std::int32_t line,
                                std::int32_t voiceId, std::int32_t slotLine, std::uint32_t owner) {
    const RRef<RMemBlock> member = bankMember(voiceBankFor(key, bank), line);
    if (!member)
        return nullptr;
    reclaimFinishedVoiceSlots();
    VoiceSlot* slot = freeVoiceSlot();
    if (!slot)
        return nullptr;
    RRef<RSoundData> sound(new RSoundData);
    if (!sound || !sound->loadFromMemBlock(member, 0))
        return nullptr;
    *slot = VoiceSlot{sound, key, slotLine, voiceId, 0, owner};
    return sound;
}

// One line of a list: line floor(n x draw), the only one when n is 1, none when n is 0.
std::int32_t pickVoiceLine(const std::uint16_t (&lines)[VOICE_LINES_PER_ENTRY], float draw) {
    const int count = voiceLineCount(lines);
    if (count == 0)
        return 0;
    const int index = std::min(count - 1, static_cast<int>(std::floor(count * draw)));
    return lines[std::max(index, 0)];
}

// The variant the owner's profile picked for the record's category; 0 when the owner is no
// fighter of a side, the row is not a character's, there is no profile or no choice.
std::int32_t chosenVoiceVariant(std::int32_t row, std::int32_t voiceId, std::uint32_t owner) {
    const GameSoundAccess& access = gameSoundState().access;
    SoundFighter fighter;
    if (!access.fighterOfHandle || !access.fighterOfHandle(owner, fighter))
        return 0;
    if (fighter.side != 0 && fighter.side != 1)
        return 0;
    if (row < FIRST_CHARACTER_ROW || row >= VOICE_TABLE_ROWS)
        return 0;
    const CharacterVoiceRecord* record = characterVoiceEntry(row, voiceId);
    if (!record || record->category == VOICE_CATEGORY_NONE)
        return 0;
    std::int32_t profileSide = 0;
    if (fighter.profileSelector == 1) {
        profileSide = 1;
    } else if (fighter.profileSelector == 2) {
        const std::int32_t device = access.inputDeviceOfSide
                                        ? access.inputDeviceOfSide(fighter.side)
                                        : INPUT_DEVICE_LAST + 1;
        profileSide = device > INPUT_DEVICE_LAST ? 1 : 0;
    }
    std::int32_t slot = 0;
    if (!access.profileVoiceSlot ||
        !access.profileVoiceSlot(profileSide, fighter.characterId, record->category, slot))
        return 0;
    return slot;
}

RRef<RSoundData> loadCharacterVoice(std::int32_t row, std::int32_t voiceId,
                                    const RRef<RMemBlock>& bank, std::uint32_t owner, float draw) {
    const CharacterVoiceRecord* record = characterVoiceEntry(row, voiceId);
    const std::int32_t line = record ? pickVoiceLine(record->lines, draw) : 0;
    return line ? loadVoiceSound(row, bank, line, voiceId, 0, owner) : nullptr;
}

RRef<RSoundData> loadCharacterVoiceVariant(std::int32_t row, std::int32_t variantId,
                                           const RRef<RMemBlock>& bank, std::uint32_t owner,
                                           float draw) {
    const CharacterVoiceVariant* variant = characterVoiceVariant(row, variantId);
    const std::int32_t line = variant ? pickVoiceLine(variant->lines, draw) : 0;
    return line ? loadVoiceSound(row, bank, line, variantId, 0, owner) : nullptr;
}

} // namespace

void playVoice(std::int32_t key, std::int32_t line, std::uint32_t owner) {
    recordSoundCall("playVoice", {key, line, owner});
    RSoundManager* manager = soundManager();
    if (isSoundSilenced() || !manager)
        return;
    if (owner != 0)
        stopVoicesOfOwner(owner);
    const int channel = manager->findFreeChannel(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT);
    if (channel == -1)
        return;
    if (const RRef<RSoundData> sound = loadVoiceSound(key, nullptr, line, 0, line, owner))
        manager->play(channel, sound, false, voicePlayVolume());
}

std::int64_t soundLengthSteps(const SoundSourceInfo& record) {
    const std::uint64_t frames = soundDataFrames(record);
    if (frames == 0 || record.sampleRate <= 0)
        return 0;
    // frames < 2^32 (a block's bytes) and 60000 < 2^16: the product fits in 64 bits.
    const std::uint64_t numerator = frames * 60000u;
    const std::uint64_t denominator = 1001u * static_cast<std::uint64_t>(record.sampleRate);
    return static_cast<std::int64_t>((numerator + denominator - 1) / denominator);
}

std::int64_t voiceLineSteps(std::int32_t key, std::int32_t line) {
    const RRef<RMemBlock> member = bankMember(voiceBankFor(key, nullptr), line);
    if (!member || member->size() == 0)
        return 0;
    // A voice member carries no name: an Ogg stream is known by its first page.
    const bool ogg = member->size() >= 4 && std::memcmp(member->data(), "OggS", 4) == 0;
    SoundSourceInfo record;
    if (!parseSoundData(member, record, ogg ? SOUND_FORMAT_OGG_VORBIS : 0))
        return 0;
    return soundLengthSteps(record);
}

void playCharacterVoice(std::int32_t row, std::int32_t voiceId, const RRef<RMemBlock>& bank,
                        std::uint32_t owner) {
    recordSoundCall("playCharacterVoice", {row, voiceId, bank ? 1 : 0, owner});
    if (isSoundSilenced())
        return;
    // Fighters speak during a match: the line is drawn once per call, before anything only this
    // machine decides (a free channel, a loaded bank, the input devices behind a profile
    // choice), so both peers draw the first generator alike.
    const float draw = firstGlobalRandom().nextFloat();
    RSoundManager* manager = soundManager();
    if (!manager || countVoiceLines(row, voiceId, owner) == 0)
        return;
    if (owner != 0)
        stopVoicesOfOwner(owner);
    const int channel = manager->findFreeChannel(VOICE_CHANNEL_FIRST, VOICE_CHANNEL_COUNT);
    if (channel == -1)
        return;
    RRef<RSoundData> sound;
    if (const std::int32_t variant = chosenVoiceVariant(row, voiceId, owner))
        sound = loadCharacterVoiceVariant(row, variant, bank, owner, draw);
    if (!sound)
        sound = loadCharacterVoice(row, voiceId, bank, owner, draw);
    if (sound)
        manager->play(channel, sound, false, voicePlayVolume());
}

void playCharacterVoiceByRow(std::int32_t row, std::int32_t voiceId, std::uint32_t owner) {
    playCharacterVoice(row, voiceId, nullptr, owner);
}

int countVoiceLines(std::int32_t row, std::int32_t voiceId, std::uint32_t owner) {
    if (const std::int32_t variant = chosenVoiceVariant(row, voiceId, owner)) {
        const CharacterVoiceVariant* list = characterVoiceVariant(row, variant);
        return list ? voiceLineCount(list->lines) : 0;
    }
    const CharacterVoiceRecord* record = characterVoiceEntry(row, voiceId);
    return record ? voiceLineCount(record->lines) : 0;
}

bool isVoicePlaying(std::int32_t key) {
    for (const VoiceSlot& slot : gameSoundState().voiceSlots)
        if (slot.sound && slot.key == key)
            return voicePlays(*slot.sound);
    return false;
}

void stopVoicesByKey(std::int32_t key) {
    recordSoundCall("stopVoicesByKey", {key});
    fadeVoiceSlots([key](const VoiceSlot& slot) { return slot.key == key; });
}

void stopVoicesOfOwner(std::uint32_t owner) {
    fadeVoiceSlots([owner](const VoiceSlot& slot) { return slot.owner == owner; });
}

void stopAllVoices() {
    fadeVoiceSlots([](const VoiceSlot&) { return true; });
}

void releaseVoiceSlots() {
    for (VoiceSlot& slot : gameSoundState().voiceSlots)
        slot = VoiceSlot{};
}

void reclaimFinishedVoiceSlots() {
    for (VoiceSlot& slot : gameSoundState().voiceSlots)
        if (slot.sound && !voicePlays(*slot.sound))
            slot = VoiceSlot{};
}

const VoiceSlot& voiceSlot(int index) {
    static const VoiceSlot NO_SLOT;
    if (index < 0 || index >= SOUND_VOICE_SLOT_COUNT)
        return NO_SLOT;
    return gameSoundState().voiceSlots[index];
}

void playSceneVoice(std::u16string_view name) {
    recordSoundCall("playSceneVoice", {static_cast<std::int64_t>(name.size())});
    RSoundManager* manager = soundManager();
    GameSoundState& state = gameSoundState();
    if (isSoundSilenced() || !manager || !state.voiceArchive)
        return;
    const std::u16string path = joinPath(u"/", name, u"/");
    const RRef<RMemBlock> file =
        state.voiceArchive->read(path, MAIN_HEAP_ID, SCENE_VOICE_ALIGNMENT);
    if (!file)
        return;
    const std::int32_t hint =
        typeFromExtension(name) == HCAMX_FILE_TYPE ? SCENE_VOICE_HCAMX_HINT : 0;
    stopSceneVoice();
    RRef<RSoundData> sound(new RSoundData);
    if (!sound || !sound->loadFromMemBlock(file, hint))
        return;
    int channel = manager->findFreeChannel(SCENE_VOICE_CHANNEL, 1);
    if (channel == -1) {
        // The previous scene voice is still fading: this one takes its place at once.
        if (const RRef<RSoundData> previous = state.sceneVoice.lock())
            previous->stop(0, true);
        channel = manager->findFreeChannel(SCENE_VOICE_CHANNEL, 1);
        if (channel == -1)
            return;
    }
    manager->play(channel, sound, false, voicePlayVolume());
    state.sceneVoice = RWeakRef<RSoundData>(sound);
}

void stopSceneVoice() {
    recordSoundCall("stopSceneVoice", {});
    if (const RRef<RSoundData> voice = gameSoundState().sceneVoice.lock())
        voice->stop(SCENE_VOICE_FADE_MS, false);
}

RRef<RSoundData> getSceneVoice() {
    return gameSoundState().sceneVoice.lock();
}
