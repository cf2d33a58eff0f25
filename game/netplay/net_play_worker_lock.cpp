/*
 * Hands out one shared recursive mutex, constructed on the first call.
 */
#include "game/netplay/net_play_worker_lock.h"

kq::platform::RecursiveMutex& netPlayWorkerLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}
