/*
 * Hands out weak references through one record per object: the first reference creates the record,
 * later ones raise its count, and the last one to go deletes it. lockRaw turns a weak reference
 * into a strong one by raising the object's own count. The reference lock covers the links between
 * object and record and the weak lock covers the count; where both are needed, the reference lock
 * is taken first.
 */
#include "engine/core/weak_ref.h"

#include "engine/core/object_locks.h"

// Never destroyed: threads still finishing while the process exits drop references.
kq::platform::RecursiveMutex& referenceLock() {
    static auto* lock = new kq::platform::RecursiveMutex;
    return *lock;
}

kq::platform::RecursiveMutex& weakLock() {
    static auto* lock = new kq::platform::RecursiveMutex;
    return *lock;
}

RMemPool& RWeakPtrSharedData::pool() {
    static RMemPool instance;
    return instance;
}

void* RWeakPtrSharedData::operator new(std::size_t size) noexcept {
    return pool().allocObject(size);
}

void RWeakPtrSharedData::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

RWeakPtrSharedData* RWeakPtrSharedData::getOrCreate(RObject* object) {
    if (!object->m_weakRecord) {
        auto* record = new RWeakPtrSharedData;
        // The class's operator new is noexcept, so a failed allocation gives null here instead of
        // throwing, and the weak reference stays null.
        if (!record)
            return nullptr;
        record->object = object;
        record->weakCount = 0;
        object->m_weakRecord = record;
    }
    return object->m_weakRecord;
}

// Weak counts are kept whether or not the record pool is active, so a record is always cleared
// when its object dies and always freed with its last weak reference.
RWeakRefBase::RWeakRefBase(RObject* object) {
    if (!object)
        return;
    std::lock_guard referenceGuard(referenceLock());
    m_record = RWeakPtrSharedData::getOrCreate(object);
    if (m_record) {
        std::lock_guard weakGuard(weakLock());
        ++m_record->weakCount;
    }
}

RWeakRefBase::RWeakRefBase(const RWeakRefBase& other) : m_record(other.m_record) {
    addRef();
}

RWeakRefBase& RWeakRefBase::operator=(const RWeakRefBase& other) {
    // Skipping an equal record also covers self-assignment, where release could delete the record
    // that addRef is about to count.
    if (other.m_record != m_record) {
        release();
        m_record = other.m_record;
        addRef();
    }
    return *this;
}

void RWeakRefBase::addRef() {
    if (!m_record)
        return;
    std::lock_guard weakGuard(weakLock());
    ++m_record->weakCount;
}

void RWeakRefBase::release() {
    RWeakPtrSharedData* record = m_record;
    if (!record)
        return;
    m_record = nullptr;
    bool last = false;
    {
        std::lock_guard referenceGuard(referenceLock());
        std::lock_guard weakGuard(weakLock());
        last = --record->weakCount == 0;
        // The object is still alive without its record, so its pointer is cleared; otherwise
        // getOrCreate would return a deleted record.
        if (last && record->object)
            record->object->m_weakRecord = nullptr;
    }
    if (last)
        delete record;
}

RObject* RWeakRefBase::lockRaw() const {
    if (!m_record)
        return nullptr;
    std::lock_guard referenceGuard(referenceLock());
    RObject* object = m_record->object;
    // With a count of zero or less no strong reference keeps the object alive, so a new one could
    // outlive it.
    if (!object || object->m_referenceCount <= 0)
        return nullptr;
    ++object->m_referenceCount;
    return object;
}

std::int32_t RWeakRefBase::weakCount() const {
    if (!m_record)
        return 0;
    std::lock_guard weakGuard(weakLock());
    return m_record->weakCount;
}
