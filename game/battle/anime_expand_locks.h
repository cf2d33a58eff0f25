// The three process-wide locks of the animation expand thread, which decompresses character
// animation data off the main thread; created by the start-up initialisers before any thread
// runs. Order: queue, then results, then state.
#pragma once

#include "platform/mutex.h"

// The queue of blocks waiting to be expanded.
kq::platform::RecursiveMutex& animeExpandQueueLock();
// The expanded blocks waiting to be collected.
kq::platform::RecursiveMutex& animeExpandResultLock();
// The thread's running and stop state.
kq::platform::RecursiveMutex& animeExpandStateLock();
