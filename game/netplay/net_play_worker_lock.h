// The process-wide lock of the net-play session worker, created by the start-up initialisers
// before any thread runs.
#pragma once

#include "platform/mutex.h"

// Guards what the session worker (every 5 ms) and the main thread share.
kq::platform::RecursiveMutex& netPlayWorkerLock();
