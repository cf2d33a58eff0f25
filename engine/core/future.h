// A promise and its futures: a producer hands one result object to consumers, who poll.
// Lock order: promise lock, future lock, state lock, then the reference lock.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/weak_ref.h"

struct FutureState {
    bool ready = false;
    std::int32_t count = 0; // RFuture and RPromise holders
    RRef<RObject> value;
    // Released with the state; futures never set it, the animation loader's records do.
    RWeakRef<RObject> owner;

    // Drops one holder; the last one destroys the state.
    static void dropHolder(FutureState* state);
};

class RFuture {
public:
    RFuture() = default;
    RFuture(const RFuture& other);
    RFuture& operator=(const RFuture& other);
    ~RFuture() { release(); }

    bool isReady() const;
    // The value with a new reference once ready, else null.
    RRef<RObject> get() const;
    void release();

private:
    friend class RPromise;
    explicit RFuture(FutureState* state); // takes over one holder count

    FutureState* m_state = nullptr;
};

class RPromise {
public:
    // A promise whose state cannot be allocated holds none; its future is never ready.
    RPromise();
    RPromise(const RPromise& other);
    RPromise& operator=(const RPromise& other);
    ~RPromise() { release(); }

    RFuture getFuture() const;
    // False for a promise without a state (its future would never be ready).
    bool hasState() const { return m_state != nullptr; }
    // Stores the value once; later values are ignored.
    void setValue(const RRef<RObject>& value);
    void release();

private:
    FutureState* m_state = nullptr;
    RFuture m_future;
};
