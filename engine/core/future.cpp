/*
 * Shares one counted state between copies of a promise and its futures: setValue fills it once,
 * and isReady and get poll it. Holders count themselves in and out under the state lock, and the
 * last one out deletes the state. Three process-wide locks guard promise handles, future handles
 * and states, taken in that order when nested.
 */
#include "engine/core/future.h"

#include <new>

#include "platform/mutex.h"

namespace {
kq::platform::RecursiveMutex& promiseLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}
kq::platform::RecursiveMutex& futureLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}
kq::platform::RecursiveMutex& stateLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

void addHolder(FutureState* state) {
    if (!state)
        return;
    std::lock_guard guard(stateLock());
    ++state->count;
}
} // namespace

void FutureState::dropHolder(FutureState* state) {
    if (!state)
        return;
    bool last = false;
    {
        std::lock_guard guard(stateLock());
        last = --state->count == 0;
    }
    // Runs after the state guard has ended, so releasing the value does not happen under it.
    if (last)
        delete state; // releases the owner's weak reference and the value
}

RFuture::RFuture(FutureState* state) : m_state(state) {}

RFuture::RFuture(const RFuture& other) {
    std::lock_guard guard(futureLock());
    m_state = other.m_state;
    addHolder(m_state);
}

RFuture& RFuture::operator=(const RFuture& other) {
    std::lock_guard guard(futureLock());
    // Equal states are skipped: on self-assignment with a count of 1, dropping first would destroy
    // the state about to be kept.
    if (other.m_state != m_state) {
        FutureState::dropHolder(m_state);
        m_state = other.m_state;
        addHolder(m_state);
    }
    return *this;
}

bool RFuture::isReady() const {
    std::lock_guard guard(futureLock());
    if (!m_state)
        return false;
    std::lock_guard state(stateLock());
    return m_state->ready;
}

RRef<RObject> RFuture::get() const {
    std::lock_guard guard(futureLock());
    if (!m_state)
        return nullptr;
    std::lock_guard state(stateLock());
    return m_state->ready ? m_state->value : RRef<RObject>();
}

void RFuture::release() {
    std::lock_guard guard(futureLock());
    FutureState::dropHolder(m_state);
    m_state = nullptr;
}

RPromise::RPromise() {
    m_state = new (std::nothrow) FutureState;
    if (m_state) {
        m_state->count = 2; // the promise and its own future
        // The temporary takes over one count, the assignment raises the total to 3 and the
        // temporary's destructor lowers it back to 2.
        m_future = RFuture(m_state);
    }
}

RPromise::RPromise(const RPromise& other) {
    std::lock_guard guard(promiseLock());
    m_state = other.m_state;
    addHolder(m_state);
    m_future = other.m_future;
}

RPromise& RPromise::operator=(const RPromise& other) {
    std::lock_guard guard(promiseLock());
    if (other.m_state != m_state) {
        FutureState::dropHolder(m_state);
        m_state = other.m_state;
        addHolder(m_state);
        m_future = other.m_future;
    }
    return *this;
}

RFuture RPromise::getFuture() const {
    std::lock_guard guard(promiseLock());
    return m_future;
}

void RPromise::setValue(const RRef<RObject>& value) {
    std::lock_guard guard(promiseLock());
    if (!m_state)
        return;
    std::lock_guard state(stateLock());
    if (m_state->ready)
        return;
    // Both writes happen under the state lock that isReady and get also take, so a reader that
    // sees ready also gets the value.
    m_state->value = value;
    m_state->ready = true;
}

void RPromise::release() {
    {
        std::lock_guard guard(promiseLock());
        FutureState::dropHolder(m_state);
        m_state = nullptr;
    }
    // The promise's own future holds a separate count: with no other holders the state goes from 2
    // to 1 above and is deleted here.
    m_future.release();
}
