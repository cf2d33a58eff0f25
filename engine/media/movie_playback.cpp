/*
 * Starts a movie from a table row or a path and connects its picture to whatever will draw it. The
 * player is opened first, then its sound is started, then it is flagged as playing; the picture is
 * attached last because the full-screen scale needs the opened movie's size. Drawing is reached
 * only through the installed hooks, and an attach hook that is missing is skipped while the movie
 * still plays.
 */
#include "engine/media/movie_playback.h"

#include "engine/media/full_screen_movie.h"
#include "engine/media/game_sound.h"
#include "engine/media/movie_player.h"

namespace {

constexpr float MOVIE_SCREEN_WIDTH = 1280.0f;
constexpr float MOVIE_SCREEN_HEIGHT = 720.0f;

// Rows stand in the order of the ids, since movieTableRow() uses the id as the index. Volume 128
// becomes a factor of 128 / 255, about 0.5.
constexpr MovieTableRow MOVIE_TABLE[MOVIE_TABLE_ROWS] = {
    {u"MOVIE_NONE", u"-", nullptr, 128},
    {u"MOVIE_ED", u"エンディング", u"/spec_win/movie/vxcs_endrool.webm", 128},
    {u"MOVIE_TEST", u"テスト", u"/spec_win/movie/test.webm", 128},
};

MoviePlaybackHooks theMovieHooks;

void attachMoviePicture(RObject* layer, RObject* node, std::uint32_t width, std::uint32_t height) {
    if (layer) {
        if (theMovieHooks.attachToLayer)
            theMovieHooks.attachToLayer(*layer);
        if (node && theMovieHooks.attachToNode)
            theMovieHooks.attachToNode(*node);
        return;
    }
    if (node) {
        if (theMovieHooks.attachToNode)
            theMovieHooks.attachToNode(*node);
        return;
    }
    // Nothing would show the picture, nor ever lower the flag, without the layer operations.
    if (!theMovieHooks.createFullScreenLayer || !theMovieHooks.attachToLayer)
        return;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Each axis is scaled by itself, so a 640 x 360 movie gets 2 and 2, while another aspect ratio
    // is stretched. A zero size keeps 1 and avoids the division.
    if (width != 0 && height != 0) {
        scaleX = MOVIE_SCREEN_WIDTH / float(width);
        scaleY = MOVIE_SCREEN_HEIGHT / float(height);
    }
    RRef<RObject> screen = theMovieHooks.createFullScreenLayer(scaleX, scaleY);
    if (!screen)
        return;
    // Raised only once the layer exists, so a failure above leaves the flag down.
    setFullScreenMoviePlaying(true);
    theMovieHooks.attachToLayer(*screen);
}

} // namespace

const MovieTableRow* movieTableRow(std::int32_t id) {
    return id >= 0 && id < MOVIE_TABLE_ROWS ? &MOVIE_TABLE[id] : nullptr;
}

void setMoviePlaybackHooks(const MoviePlaybackHooks* hooks) {
    theMovieHooks = hooks ? *hooks : MoviePlaybackHooks{};
}

const MoviePlaybackHooks& moviePlaybackHooks() {
    return theMovieHooks;
}

bool playMovieById(std::int32_t id, std::uint32_t skipMask, RObject* layer, RObject* node,
                   bool confirmSkip) {
    const MovieTableRow* row = movieTableRow(id);
    if (!row || !row->path)
        return false;
    return playMovieFile(row->path, skipMask, layer, node, float(row->volume) / 255.0f,
                         confirmSkip);
}

bool playMovieFile(std::u16string_view path, std::uint32_t skipMask, RObject* layer, RObject* node,
                   float factor, bool confirmSkip) {
    const float volume = movieVolume() * factor * soundVolume(SOUND_VOLUME_MASTER);
    if (!openMovie(path, confirmSkip))
        return false;
    // Not null here: openMovie() returns true only with a player in place.
    RMoviePlayer* player = moviePlayer();
    player->skipMask = skipMask;
    startMovieAudio(volume);
    player->playing = true;
    player->stopRequested = false;
    // At 0, updateMovieSkip() ignores presses until the first tick has counted a frame.
    player->frameCounter = 0;
    attachMoviePicture(layer, node, player->width, player->height);
    return true;
}
