/*
 * Keeps one process-wide flag in an atomic, so threads can share it without a lock.
 */
#include "engine/media/full_screen_movie.h"

#include <atomic>

namespace {
std::atomic<bool> theFullScreenMovie{false};
} // namespace

bool fullScreenMoviePlaying() {
    return theFullScreenMovie.load();
}

void setFullScreenMoviePlaying(bool on) {
    theFullScreenMovie.store(on);
}
