#include "tools/content/sound_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/media/game_sound.h"
#include "game/battle/character_assets.h"
#include "game/dialogue/intro_tables.h"
#include "tools/writers/memfs_writer.h"
#include "tools/writers/sound_bank_writer.h"
#include "tools/writers/sound_writer.h"

namespace {

constexpr std::uint32_t EFFECT_RATE = 22050;
constexpr std::uint32_t EFFECT_FRAMES = EFFECT_RATE * 3 / 20; // 150 ms
constexpr std::uint32_t SCENE_VOICE_FRAMES = EFFECT_RATE / 2; // 500 ms
constexpr std::uint32_t MUSIC_RATE = 22050;
constexpr std::uint32_t MUSIC_SECONDS = 2;
constexpr double TWO_PI = 6.283185307179586;

// The select screens add decide, back, move and refused (3 to 6), the opening (336) and the
// characters' name calls (349 to 363, 369); the title its sound (341) and Start (2).
// The result screens add the countdown's tick and time-up (8, 9), game over its sound (343).
constexpr std::int32_t SOUND_EFFECT_IDS[] = {
    1,   2,   3,   4,   5,   6,   8,   9,   18,  19,  20,  319, 320, 321, 322, 323,
    324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 336, 339, 341, 343, 349, 350,
    351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 368, 369};

// The voice banks of the sixteen playable characters, by character row 1 to 16.
constexpr const char16_t* CHARACTER_VOICE_BANK_PATHS[] = {
    u"/spec_win/sound/VO_TOVAN.rarc",    u"/spec_win/sound/VO_BELRIC.rarc",
    u"/spec_win/sound/VO_GARN.rarc",     u"/spec_win/sound/VO_MIRETH.rarc",
    u"/spec_win/sound/VO_OSWEN.rarc",    u"/spec_win/sound/VO_QUELLIN.rarc",
    u"/spec_win/sound/VO_DORN.rarc",     u"/spec_win/sound/VO_VASKOR.rarc",
    u"/spec_win/sound/VO_PIMSY.rarc",    u"/spec_win/sound/VO_HARVO.rarc",
    u"/spec_win/sound/VO_ELVARINE.rarc", u"/spec_win/sound/VO_TOBREL.rarc",
    u"/spec_win/sound/VO_YESSA.rarc",    u"/spec_win/sound/VO_SNERRAVEL.rarc",
    u"/spec_win/sound/VO_MAVIK.rarc",    u"/spec_win/sound/VO_LIRAE.rarc",
};
// The follower character (asset 22) has a voice archive of its own but no row of the voice
// table: its bank is the empty member 0 alone.
constexpr int FOLLOWER_VOICE_ASSET = 22;
constexpr std::uint32_t VOICE_LINE_RATE = 11025;
constexpr std::uint32_t VOICE_LINE_FRAMES = VOICE_LINE_RATE / 12;             // about 80 ms
constexpr std::uint32_t DIALOGUE_LINE_FRAMES_BASE = VOICE_LINE_RATE * 2 / 5;  // 0.4 s
constexpr std::uint32_t DIALOGUE_LINE_FRAMES_STEP = VOICE_LINE_RATE * 3 / 10; // 0.3 s

// A pre-fight dialogue line lasts 0.4 s + (line mod 4) x 0.3 s.
std::uint32_t dialogueLineFrames(std::int32_t line) {
    return DIALOGUE_LINE_FRAMES_BASE +
           DIALOGUE_LINE_FRAMES_STEP * static_cast<std::uint32_t>(line % 4);
}

constexpr const char16_t* SCENE_VOICE_NAMES[] = {
    u"/adv/scene_001.wav",
    u"/adv/scene_002.wav",
    u"/adv/scene_003.wav",
    u"/adv/scene_004.wav",
};

std::int16_t pcmSample(double value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// A tone of frequency Hz that decays to silence over its frames.
std::vector<std::int16_t> decayingTone(double frequency, std::uint32_t frames, std::uint32_t rate) {
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        const double envelope = 1.0 - double(f) / frames;
        samples[f] = pcmSample(0.4 * envelope * std::sin(TWO_PI * frequency * t));
    }
    return samples;
}

SoundBytes monoWave(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    WaveFormat format;
    format.sampleRate = rate;
    return waveFile(format, pcm16Bytes(samples));
}

// Stereo, MUSIC_SECONDS long. Every partial has a whole number of cycles in the track, so a
// looped track repeats without a click; a track that plays once fades out instead.
SoundBytes musicTrack(std::int32_t row, bool loops) {
    const std::uint32_t frames = MUSIC_RATE * MUSIC_SECONDS;
    const double root = 110.0 + 5.0 * row; // whole hertz: whole cycles in whole seconds
    const double partials[] = {root, root * 1.5, root * 2.0};
    std::vector<std::int16_t> samples(std::size_t{frames} * 2);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const double t = double(f) / MUSIC_RATE;
        double left = 0.0;
        double right = 0.0;
        for (std::size_t p = 0; p < std::size(partials); ++p) {
            const double wave = std::sin(TWO_PI * partials[p] * t);
            left += wave * (p == 1 ? 0.05 : 0.1);
            right += wave * (p == 1 ? 0.1 : 0.05);
        }
        const double envelope = loops ? 1.0 : 1.0 - double(f) / frames;
        samples[2 * f] = pcmSample(left * envelope);
        samples[2 * f + 1] = pcmSample(right * envelope);
    }
    WaveFormat format;
    format.channels = 2;
    format.sampleRate = MUSIC_RATE;
    return waveFile(format, pcm16Bytes(samples));
}

RRef<RMemBlock> makeMusicTrack(std::int32_t row) {
    const BgmRow* entry = bgmTableRow(row);
    return entry ? soundBlock(musicTrack(row, entry->loop != 0)) : nullptr;
}

template <std::int32_t ROW> RRef<RMemBlock> makeMusicTrackOfRow() {
    return makeMusicTrack(ROW);
}

// Every line the voice table or a pre-fight dialogue row names for the row, as tones in the
// row's own register; member 0 stays empty, as lines are numbered from 1. The dialogue's lines
// last as long as their number says, so that the dialogue's timing shows in a run.
RRef<RMemBlock> makeCharacterVoiceBank(std::int32_t row) {
    constexpr std::size_t PITCHES = 24; // lines repeat a small set of tones
    std::vector<SoundBytes> tones(PITCHES);
    for (std::size_t pitch = 0; pitch < PITCHES; ++pitch)
        tones[pitch] = monoWave(decayingTone(160.0 + 12.0 * row + 9.0 * double(pitch),
                                             VOICE_LINE_FRAMES, VOICE_LINE_RATE),
                                VOICE_LINE_RATE);
    const std::size_t lines =
        std::max<std::size_t>(characterVoiceBankLines(row), introHighestLine(row));
    std::vector<SoundBytes> members(lines + 1);
    for (std::size_t line = 1; line < members.size(); ++line) {
        const auto number = static_cast<std::int32_t>(line);
        members[line] =
            introSaysLine(row, number)
                ? monoWave(decayingTone(160.0 + 12.0 * row + 9.0 * double(line % PITCHES),
                                        dialogueLineFrames(number), VOICE_LINE_RATE),
                           VOICE_LINE_RATE)
                : tones[line % PITCHES];
    }
    return soundBlock(soundBankFile(members));
}

RRef<RMemBlock> makeFollowerVoiceBank() {
    return soundBlock(soundBankFile({SoundBytes{}}));
}

template <std::int32_t ROW> RRef<RMemBlock> makeCharacterVoiceBankOfRow() {
    return makeCharacterVoiceBank(ROW);
}

template <std::size_t... ROWS>
constexpr std::array<RRef<RMemBlock> (*)(), sizeof...(ROWS)>
musicMakers(std::index_sequence<ROWS...>) {
    return {&makeMusicTrackOfRow<static_cast<std::int32_t>(ROWS)>...};
}

template <std::size_t... INDICES>
constexpr std::array<RRef<RMemBlock> (*)(), sizeof...(INDICES)>
voiceBankMakers(std::index_sequence<INDICES...>) {
    return {&makeCharacterVoiceBankOfRow<static_cast<std::int32_t>(INDICES + 1)>...};
}

constexpr auto MUSIC_MAKERS = musicMakers(std::make_index_sequence<BGM_TABLE_ROWS>());
constexpr auto VOICE_BANK_MAKERS =
    voiceBankMakers(std::make_index_sequence<std::size(CHARACTER_VOICE_BANK_PATHS)>());

} // namespace

std::span<const std::int32_t> generatedSoundEffectIds() {
    return SOUND_EFFECT_IDS;
}

std::span<const char16_t* const> generatedSceneVoiceNames() {
    return SCENE_VOICE_NAMES;
}

RRef<RMemBlock> makeCommonSoundBank() {
    std::vector<SoundBytes> members(SOUND_EFFECT_COUNT);
    for (const std::int32_t id : SOUND_EFFECT_IDS)
        members[id] =
            monoWave(decayingTone(300.0 + 7.0 * id, EFFECT_FRAMES, EFFECT_RATE), EFFECT_RATE);
    return soundBlock(soundBankFile(members));
}

RRef<RMemBlock> makeVoiceArchive() {
    std::vector<MemfsEntry> entries;
    double pitch = 180.0;
    for (const char16_t* name : SCENE_VOICE_NAMES) {
        entries.push_back(
            {name, soundBlock(monoWave(decayingTone(pitch, SCENE_VOICE_FRAMES, EFFECT_RATE),
                                       EFFECT_RATE))});
        pitch += 20.0;
    }
    MemfsImage image;
    return writeMemfsArchive(entries, false, true, image) ? image.archive : nullptr;
}

const char16_t* characterVoiceBankPath(std::int32_t row) {
    const auto index = static_cast<std::size_t>(row - 1);
    return index < std::size(CHARACTER_VOICE_BANK_PATHS) ? CHARACTER_VOICE_BANK_PATHS[index]
                                                         : nullptr;
}

void appendSoundFiles(std::vector<ContentFile>& files) {
    for (std::size_t i = 0; i < VOICE_BANK_MAKERS.size(); ++i)
        files.push_back({CHARACTER_VOICE_BANK_PATHS[i], VOICE_BANK_MAKERS[i]});
    files.push_back(
        {characterAssetRecord(FOLLOWER_VOICE_ASSET)->voicePath.c_str(), makeFollowerVoiceBank});
    for (std::int32_t row = 0; row < BGM_TABLE_ROWS; ++row)
        if (const BgmRow* entry = bgmTableRow(row); entry && entry->path)
            files.push_back({entry->path, MUSIC_MAKERS[static_cast<std::size_t>(row)]});
}
