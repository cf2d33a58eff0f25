/*
 * Each accessor hands out its own function-local recursive mutex, built on the first call and
 * shared by every later one.
 */
#include "game/battle/anime_expand_locks.h"

kq::platform::RecursiveMutex& animeExpandQueueLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

kq::platform::RecursiveMutex& animeExpandResultLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

kq::platform::RecursiveMutex& animeExpandStateLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}
