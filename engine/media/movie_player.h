// The movie player: at most one, behind a process-wide pointer, advanced once per rendered
// frame and watching the skip buttons once per logic step.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/media/sound_data.h"

struct RMoviePlayer {
    // Rendered frames a movie stays open after it stopped or ended.
    static constexpr std::int32_t CLOSE_DELAY_FRAMES = 3;
    // Logic steps a first skip press stays armed when the skip asks for confirmation.
    static constexpr std::int32_t CONFIRM_WINDOW_STEPS = 30;
    static constexpr std::uint32_t STOP_FADE_MILLISECONDS = 100;

    bool closing = false;
    std::int32_t closeCountdown = 0;
    std::u16string path;
    bool playing = false;       // from a successful start until stopped or ended
    bool stopRequested = false; // the stopping mark
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t frameCounter = 0;  // rendered frames since the start
    std::uint32_t skipMask = 0;     // button bits that skip the movie, 0 = not skippable
    bool confirmSkip = false;       // a skip takes two presses
    std::int32_t confirmWindow = 0; // steps left for the second press
    RRef<RSoundData> sound;         // the sound track, null for a silent movie
    std::int32_t lastFrame = -1;    // the last decoded frame, -1 before the first
};

// The player, null when no movie is open.
RMoviePlayer* moviePlayer();
// Creates the player when there is none; false when it cannot be allocated.
bool createMoviePlayer();
// Deletes the player and clears the pointer.
void destroyMoviePlayer();

// Once per rendered frame before the screen is cleared: presents the next frame while playing,
// and closes the movie three frames after it stopped or ended.
void tickMoviePlayer();
// Once per logic step after the inputs are latched: a press of a skip button in input slots
// 0 to 3 stops the movie (with confirmation, the first press arms the skip for 30 steps).
void updateMovieSkip();
// Asks a playing movie to stop: its sound fades out over 100 ms, it is marked stopping.
void stopMovie();
// Drops the decoder's current frame and the movie texture.
void releaseMovieFrame();
// Stops the movie when playing, releases its frame, clears its marks and destroys the player.
void closeMovie();
