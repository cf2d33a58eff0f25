#include "game/app/process_locks.h"

kq::platform::RecursiveMutex& saveLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

kq::platform::RecursiveMutex& achievementLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

kq::platform::RecursiveMutex& remoteSaveRequestLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

kq::platform::RecursiveMutex& remoteSaveControlLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

kq::platform::RecursiveMutex& achievementServiceLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}
