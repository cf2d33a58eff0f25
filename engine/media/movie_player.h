// The movie player: at most one, behind a process-wide pointer, advanced once per rendered
// frame and watching the skip buttons once per logic step. It opens a VP8 / VP9 movie from an
// IVF or WebM file, decodes its pictures on the calling thread into one texture, and plays its
// Vorbis track on the first free channel of 0 to 7, whose play clock then paces the pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/media/movie_decoder.h"
#include "engine/render/texture.h"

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
    std::int32_t frameCounter = 0;         // rendered frames since the start
    std::uint32_t skipMask = 0;            // button bits that skip the movie, 0 = not skippable
    bool confirmSkip = false;              // a skip takes two presses
    std::int32_t confirmWindow = 0;        // steps left for the second press
    RRef<RTexture> texture;                // receives the pictures; null once the frame is released
    std::unique_ptr<MovieDecoder> decoder; // always there while the player exists
};

// The player, null when no movie is open.
RMoviePlayer* moviePlayer();
// Creates the player, with a decoder holding nothing, when there is none; false when it cannot
// be allocated.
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
// Drops the decoder's codec context and current frame and the movie texture.
void releaseMovieFrame();
// Stops the movie when playing, releases its frame, clears its marks and destroys the player.
void closeMovie();

// Opens the movie at a virtual path (data root 2 when the file is there, else root 1): an open
// player is stopped and destroyed first, then a new one reads the whole file, indexes its
// frames, starts its codec, decodes its sound track and makes its texture. False, with no
// player left and message (when given) saying why, for a missing or refused file.
bool openMovie(std::u16string_view path, bool confirmSkip, std::u16string* message = nullptr);
// The same for a native path the caller built itself (never one taken from a data file): for
// tools that open a movie named on their command line.
bool openMovieAtNativePath(std::u16string_view nativePath, bool confirmSkip,
                           std::u16string* message = nullptr);
// Reads the player's file and makes its decoder and texture ready; false when any part fails.
bool openMovieDecoder(std::u16string* message = nullptr);
// Starts the sound track (when there is one) on the first free channel of 0 to 7 at volume, and
// starts the picture clock: every picture from the first on is still to be shown.
void startMovieAudio(float volume);
// Decodes every frame up to the one the clock has reached and converts the one image the
// decoder then returns; false once the movie has ended. With a playing sound track the clock
// is the track's play time and the movie ends with the track; else the sound clock since the
// start, and the movie ends after its last picture. IVF pictures are timed by the frame rate,
// WebM pictures by their block timestamps.
bool presentMovieFrame();
// Decodes every frame after the one shown last up to frame and converts the image the decoder
// then gives, whatever the clock says: for tools that step through a movie. False (nothing
// done) without a player, for a frame already passed or one past the index.
bool showMovieFrame(std::int32_t frame);
// The texture the pictures go into; null without a player or once its frame is released.
RRef<RTexture> getMovieTexture();
