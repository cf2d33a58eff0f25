// A process-wide strong reference. It starts null without a constructor running and has no
// destructor of its own, so nothing about it runs after main unless its teardown, registered on
// the exit list, does. Once the heap table is gone the objects that lived in the heaps went with
// it: the teardown then leaves the reference alone and touches no heap.
#pragma once

#include <string>
#include <utility>

#include "engine/core/exit_list.h"
#include "engine/core/heap_table.h"
#include "engine/core/object.h"

template <class T> class RGlobalRef {
public:
    constexpr RGlobalRef() = default;
    RGlobalRef(const RGlobalRef&) = delete;
    RGlobalRef& operator=(const RGlobalRef&) = delete;

    // A new strong reference to the held object (null when there is none).
    RRef<T> get() const { return RRef<T>(m_object); }
    T* raw() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void set(const RRef<T>& object) {
        T* next = object.get();
        if (next == m_object)
            return;
        if (next)
            next->retain();
        if (T* old = std::exchange(m_object, next))
            old->release();
    }
    // Clears the holder first, then drops the object.
    void reset() {
        if (T* old = std::exchange(m_object, nullptr))
            old->release();
    }

    // The exit-time teardown: drops a remaining object while the heaps still exist. With no
    // active heap table the object's memory has gone already, so nothing is touched.
    void releaseAtExit() {
        const HeapTable* table = heapTable();
        if (table && table->active)
            reset();
    }
    // Puts the teardown on the exit list under name.
    void registerAtExit(std::string name) {
        registerExitTeardown(
            std::move(name), [](void* self) { static_cast<RGlobalRef*>(self)->releaseAtExit(); },
            this);
    }

private:
    T* m_object = nullptr;
};
