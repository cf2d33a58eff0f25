// The story sound and movie commands: 32 sound slots that scripts name, loop, play and stop
// (slot 0 music, 1 to 4 sound effects, 5 to 31 scene voices), and the movie that stops the
// music and holds the script while it plays.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TatVM;

constexpr std::int32_t STORY_SOUND_SLOTS = 32;
constexpr std::int32_t STORY_MUSIC_SLOT = 0;
constexpr std::int32_t STORY_LAST_EFFECT_SLOT = 4;
// The skip buttons of a story movie.
constexpr std::uint32_t STORY_MOVIE_SKIP_MASK = 6;
// The music fade of a plain stop and of a movie's start.
constexpr std::uint32_t STORY_MUSIC_STOP_MS = 30;

// The slots' state, kept for the whole run: names (empty at start), loop flags (0) and, for
// the effect slots, the channel the slot's last effect plays on (-1 none).
std::array<std::u16string, STORY_SOUND_SLOTS>& storySoundNames();
std::array<std::uint8_t, STORY_SOUND_SLOTS>& storySoundLoops();
std::array<std::int32_t, STORY_SOUND_SLOTS>& storySoundChannels();
// Every slot back to its start state.
void resetStorySoundSlots();

// The first row of the music table / the sound-effect names whose name is the slot's exactly;
// 0 for none (row 0 never plays). 0 for a slot outside 0..31.
std::int32_t bgmIdOfSoundSlot(std::int32_t slot);
std::int32_t seIdOfSoundSlot(std::int32_t slot);
// The scene voice file of a name: its last path element's extension replaced by ".xwm" (one
// added when it has none), the directory kept.
std::u16string storyVoiceFile(std::u16string_view name);
// Plays the slot's sound by its kind; a slot outside 0..31 is ignored.
void playSoundSlot(std::int32_t slot);

std::int32_t storySoundLoad(TatVM& vm);
std::int32_t storySoundLoop(TatVM& vm);
std::int32_t storySoundRun(TatVM& vm);
std::int32_t storyImageMovieLoad(TatVM& vm);
