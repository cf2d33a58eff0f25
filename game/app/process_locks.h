// The process-wide locks of the game's save, achievement and remote-storage services, created
// by the start-up initialisers before any thread runs. The system-data flag's lock stays with
// the save blocks (save_data.h).
#pragma once

#include "platform/mutex.h"

// The game save and the game-state fields that screens read while a save or load runs.
kq::platform::RecursiveMutex& saveLock();
// The achievements and the save-data sub-modes.
kq::platform::RecursiveMutex& achievementLock();
// The remote-storage save thread's request queue.
kq::platform::RecursiveMutex& remoteSaveRequestLock();
// Starting and stopping the remote-storage save thread.
kq::platform::RecursiveMutex& remoteSaveControlLock();
// The platform's achievement calls.
kq::platform::RecursiveMutex& achievementServiceLock();
