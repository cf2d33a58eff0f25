// The blocks of the save files that live for the whole run: the system settings, the
// bookkeeping record and the play data, with the lock and ready flag of the system data. Their
// first form holds what the application itself reads (the operating-time counter) and records
// when the blocks are set to their defaults; the settings come with the save files.
#pragma once

#include <cstdint>

#include "platform/mutex.h"

struct SystemConfig {
    void setDefaults();
};

struct BookkeepingRecord {
    // Logic-step units the game has run (the frame hooks count them).
    std::uint64_t operatingTime = 0;
    void setDefaults();
};

struct PlayData {
    void setDefaults();
};

// The live blocks.
SystemConfig& liveSystemConfig();
BookkeepingRecord& liveBookkeeping();
PlayData& livePlayData();

// Guards the system data against the remote-storage thread.
kq::platform::RecursiveMutex& systemDataLock();
bool systemDataReady();
void setSystemDataReady(bool ready);
