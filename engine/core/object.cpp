/*
 * Counts references under the process-wide lock and deletes an object when release takes its count
 * from 1 to 0; the destructor then clears the weak record's pointer to it.
 */
#include "engine/core/object.h"

#include "engine/core/object_locks.h"
#include "engine/core/weak_ref.h"

RObject::~RObject() {
    std::lock_guard referenceGuard(referenceLock());
    if (m_weakRecord) {
        std::lock_guard weakGuard(weakLock());
        m_weakRecord->object = nullptr;
    }
}

std::int32_t RObject::referenceCount() const {
    std::lock_guard guard(referenceLock());
    return m_referenceCount;
}

void RObject::retain() {
    std::lock_guard guard(referenceLock());
    ++m_referenceCount;
}

bool RObject::retainIfReferenced() {
    std::lock_guard guard(referenceLock());
    if (m_referenceCount <= 0)
        return false;
    ++m_referenceCount;
    return true;
}

void RObject::release() {
    std::int32_t previous;
    {
        std::lock_guard guard(referenceLock());
        // The old count goes into a local because another thread may destroy the object once the
        // lock is free.
        previous = m_referenceCount--;
    }
    if (previous == 1)
        delete this;
}

RRef<RObject> makeRef(RObject* object) {
    return RRef<RObject>(object);
}
