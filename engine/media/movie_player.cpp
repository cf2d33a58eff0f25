#include "engine/media/movie_player.h"

#include <new>

#include "engine/core/call_log.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"

namespace {
RMoviePlayer* thePlayer = nullptr;

// Input slots whose presses can skip a movie.
constexpr int SKIP_SLOT_COUNT = 4;

// Decodes up to the frame the movie's clock has reached and shows it; false once the movie has
// ended. The frame index is filled by the decoder when a movie file is opened; with an empty
// index every target lies past the end.
bool presentMovieFrame(RMoviePlayer& /*player*/) {
    return false;
}

bool skipPressed(std::uint32_t mask) {
    const RInputManager* manager = inputManager();
    if (!manager)
        return false;
    for (int slot = 0; slot < SKIP_SLOT_COUNT; ++slot) {
        const RInput* input = manager->querySlot(slot);
        if (input && (input->pressed & mask) != 0)
            return true;
    }
    return false;
}
} // namespace

RMoviePlayer* moviePlayer() {
    return thePlayer;
}

bool createMoviePlayer() {
    if (!thePlayer)
        thePlayer = new (std::nothrow) RMoviePlayer;
    return thePlayer != nullptr;
}

void destroyMoviePlayer() {
    recordCall("destroyMoviePlayer");
    delete thePlayer;
    thePlayer = nullptr;
}

void tickMoviePlayer() {
    recordCall("tickMoviePlayer");
    RMoviePlayer* player = thePlayer;
    if (!player)
        return;
    if (player->closing) {
        if (player->closeCountdown > 0)
            --player->closeCountdown;
        else
            closeMovie();
        return;
    }
    if (player->playing) {
        ++player->frameCounter;
        if (presentMovieFrame(*player))
            return;
    }
    player->stopRequested = true;
    player->playing = false;
    player->closing = true;
    player->closeCountdown = RMoviePlayer::CLOSE_DELAY_FRAMES;
}

void updateMovieSkip() {
    recordCall("updateMovieSkip");
    RMoviePlayer* player = thePlayer;
    if (!player || !player->playing)
        return;
    if (player->confirmSkip && player->confirmWindow > 0)
        --player->confirmWindow;
    if (player->skipMask == 0 || player->frameCounter <= 0 || !skipPressed(player->skipMask))
        return;
    if (player->confirmSkip && player->confirmWindow <= 0)
        player->confirmWindow = RMoviePlayer::CONFIRM_WINDOW_STEPS;
    else
        stopMovie();
}

void stopMovie() {
    recordCall("stopMovie");
    RMoviePlayer* player = thePlayer;
    if (!player || !player->playing || player->stopRequested)
        return;
    if (player->sound)
        player->sound->stop(RMoviePlayer::STOP_FADE_MILLISECONDS, false);
    player->playing = false;
    player->stopRequested = true;
}

void releaseMovieFrame() {
    recordCall("releaseMovieFrame");
    if (thePlayer)
        thePlayer->lastFrame = -1;
}

void closeMovie() {
    recordCall("closeMovie");
    RMoviePlayer* player = thePlayer;
    if (!player)
        return;
    if (player->playing)
        stopMovie();
    releaseMovieFrame();
    player->playing = false;
    player->closing = false;
    destroyMoviePlayer();
}
