// Weak references: they observe an object without keeping it alive and lock to null once it
// has been destroyed. The shared record lives in the "RWeakPtrSharedData" pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"

class RWeakPtrSharedData {
public:
    // The object's record, created on first use; null only when no record could be allocated.
    // Called under the reference lock.
    static RWeakPtrSharedData* getOrCreate(RObject* object);

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    static RMemPool& pool();

    RObject* object = nullptr;  // null once the object has been destroyed
    std::int32_t weakCount = 0; // RWeakRef values holding the record
};

class RWeakRefBase {
public:
    bool isNull() const { return m_record == nullptr; }
    // Weak count of the shared record (0 for a null reference).
    std::int32_t weakCount() const;

protected:
    RWeakRefBase() = default;
    explicit RWeakRefBase(RObject* object);
    RWeakRefBase(const RWeakRefBase& other);
    RWeakRefBase& operator=(const RWeakRefBase& other);
    ~RWeakRefBase() { release(); }

    // A new strong reference while the object lives, else null.
    RObject* lockRaw() const;
    void release();

private:
    void addRef();

    RWeakPtrSharedData* m_record = nullptr;
};

template <class T> class RWeakRef : public RWeakRefBase {
public:
    RWeakRef() = default;
    RWeakRef(T* object) : RWeakRefBase(object) {}
    RWeakRef(const RRef<T>& object) : RWeakRefBase(object.get()) {}

    // The object with a new reference while it lives; null once it is gone.
    RRef<T> lock() const { return RRef<T>(static_cast<T*>(lockRaw()), AdoptReference{}); }
    void reset() { release(); }

    // The element at index of a list of weak references, locked; null when that object is gone
    // or the index lies outside the list.
    static RRef<T> lockAt(std::span<const RWeakRef<T>> list, std::size_t index) {
        return index < list.size() ? list[index].lock() : RRef<T>();
    }
};
