// Starting a movie: the movie table and the picture targets. The layer and node behaviours that
// draw the movie texture belong to the screen layers, above the engine; they install their
// operations here (tests install fakes).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/object.h"

// One row of the movie table.
struct MovieTableRow {
    const char16_t* id;
    const char16_t* displayName;
    const char16_t* path; // null: the row plays nothing
    std::uint8_t volume;  // 0 to 255
};

enum : std::int32_t {
    MOVIE_NONE = 0,
    MOVIE_ED = 1,
    MOVIE_TEST = 2,
    MOVIE_TABLE_ROWS = 3,
};

// The row of id, null outside the table.
const MovieTableRow* movieTableRow(std::int32_t id);

// What the screen layers provide for a movie's picture.
struct MoviePlaybackHooks {
    // Puts a movie-texture behaviour on a layer or on a scene node; it shows getMovieTexture()
    // each frame and finishes once the player stops playing.
    void (*attachToLayer)(RObject& layer) = nullptr;
    void (*attachToNode)(RObject& node) = nullptr;
    // A full-screen image layer (render group 2, priority 1, no texture) scaled by scaleX,
    // scaleY and made visible; null when it cannot be made. Its movie-texture behaviour clears
    // the full-screen-movie flag when it is destroyed.
    RRef<RObject> (*createFullScreenLayer)(float scaleX, float scaleY) = nullptr;
};

// Installs hooks (copied); null removes them.
void setMoviePlaybackHooks(const MoviePlaybackHooks* hooks);
// The hooks installed now (each null when missing).
const MoviePlaybackHooks& moviePlaybackHooks();

// Plays the row's movie at volume factor row volume / 255; false for row 0, a row outside the
// table or a movie that does not open.
bool playMovieById(std::int32_t id, std::uint32_t skipMask, RObject* layer, RObject* node,
                   bool confirmSkip);
// Opens the movie, starts its sound at the movie volume x factor x the master volume (the
// game's sound calls keep both) and
// starts playing it. Its picture goes to the layer's behaviour (and the node's as well when
// both are given), to the node's alone, or with neither to a full-screen image layer scaled
// from the movie's size to 1280 x 720, with the full-screen-movie flag raised. False, with no
// player left, when the movie does not open.
bool playMovieFile(std::u16string_view path, std::uint32_t skipMask, RObject* layer, RObject* node,
                   float factor, bool confirmSkip);
