// The process-wide locks of reference counting. Order: reference lock, then weak lock.
#pragma once

#include "platform/mutex.h"

// Guards every reference count and the creation of weak records.
kq::platform::RecursiveMutex& referenceLock();
// Guards weak counts and the records' object pointers.
kq::platform::RecursiveMutex& weakLock();
