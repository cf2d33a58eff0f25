// Reference-counted objects and strong references. Every count change of the process happens
// under one reference lock; an object is destroyed by the drop that takes its count to zero,
// outside that lock.
#pragma once

#include <cstdint>
#include <utility>

class RWeakPtrSharedData;

class RObject {
public:
    RObject() = default;
    // A copy is a new object: it starts without references or weak record.
    RObject(const RObject&) {}
    RObject& operator=(const RObject&) { return *this; }
    virtual ~RObject();

    std::int32_t referenceCount() const;

    // Adds one reference (a raw pointer was stored in a holder).
    void retain();
    // Drops one reference and destroys the object when it was the last.
    void release();
    // Adds one reference only when the object already has one; false, changing nothing, for an
    // object that no reference holds (never held, or being destroyed), which a new reference
    // would destroy again when it goes.
    bool retainIfReferenced();

private:
    friend class RWeakPtrSharedData;
    friend class RWeakRefBase;

    std::int32_t m_referenceCount = 0;
    RWeakPtrSharedData* m_weakRecord = nullptr; // null until a weak reference is taken
};

// Marks a reference that a holder takes over without adding one.
struct AdoptReference {};

// A strong reference: copying adds a reference, destruction drops it.
template <class T> class RRef {
public:
    RRef() = default;
    RRef(T* object, AdoptReference) : m_object(object) {}
    RRef(std::nullptr_t) {}
    RRef(T* object) : m_object(object) { retainHeld(); }
    RRef(const RRef& other) : m_object(other.m_object) { retainHeld(); }
    RRef(RRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U> RRef(const RRef<U>& other) : m_object(other.get()) { retainHeld(); }
    ~RRef() { releaseHeld(); }

    RRef& operator=(T* object) {
        if (object != m_object) {
            T* old = std::exchange(m_object, object);
            retainHeld();
            if (old)
                old->release();
        }
        return *this;
    }
    RRef& operator=(const RRef& other) { return *this = other.m_object; }
    RRef& operator=(RRef&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old)
                old->release();
        }
        return *this;
    }

    // Clears the holder first, then drops the object.
    void reset() {
        if (T* old = std::exchange(m_object, nullptr))
            old->release();
    }
    void addRef() { retainHeld(); }
    RRef copyOut() const { return *this; }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void retainHeld() {
        if (m_object)
            m_object->retain();
    }
    void releaseHeld() {
        if (m_object)
            m_object->release();
    }

    T* m_object = nullptr;
};

template <class T, class U> bool operator==(const RRef<T>& a, const RRef<U>& b) {
    return a.get() == b.get();
}

// A strong reference on the object itself.
RRef<RObject> makeRef(RObject* object);

// Two strong references; destruction releases the second before the first.
struct RefPair {
    RRef<RObject> first;
    RRef<RObject> second;
};
