#include "game/app/save_data.h"

#include <atomic>

#include "engine/core/call_log.h"

namespace {
std::atomic<bool> theSystemDataReady{false};
} // namespace

void SystemConfig::setDefaults() {
    recordCall("SystemConfig::setDefaults");
}

void BookkeepingRecord::setDefaults() {
    recordCall("BookkeepingRecord::setDefaults");
    operatingTime = 0;
}

void PlayData::setDefaults() {
    recordCall("PlayData::setDefaults");
}

SystemConfig& liveSystemConfig() {
    static SystemConfig block;
    return block;
}

BookkeepingRecord& liveBookkeeping() {
    static BookkeepingRecord block;
    return block;
}

PlayData& livePlayData() {
    static PlayData block;
    return block;
}

kq::platform::RecursiveMutex& systemDataLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

bool systemDataReady() {
    return theSystemDataReady.load();
}

void setSystemDataReady(bool ready) {
    theSystemDataReady.store(ready);
}
