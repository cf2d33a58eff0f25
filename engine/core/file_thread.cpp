// The file thread's ring, its body, cancel-all and the orderly shutdown.
#include "engine/core/file_thread.h"

#include "engine/core/file.h"
#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "platform/thread_id.h"

RFileThread::~RFileThread() {
    // A thread that never ran leaves nothing waiting on its ring.
    m_accepting = false;
    failQueued();
}

bool RFileThread::enqueue(RFile* file, std::int32_t operation, std::uint32_t size,
                          std::int64_t offset, std::int32_t origin) {
    if (!m_accepting)
        return false;
    m_freeSlots.acquire();
    {
        RScopedLock guard(m_ringLock);
        if (!m_accepting) {
            // Hand the slot on, so every caller blocked on a full ring wakes and fails too.
            m_freeSlots.release();
            return false;
        }
        m_ring[m_tail] = FileRequest{file, operation, size, offset, origin};
        m_tail = (m_tail + 1) % RING_SIZE;
        ++m_count;
    }
    m_workEvent.signal();
    return true;
}

// Ring lock before a file's lock: a file's owner never holds its lock while queueing.
void RFileThread::failQueued() {
    RScopedLock guard(m_ringLock);
    while (m_count > 0) {
        const FileRequest request = m_ring[m_head];
        m_head = (m_head + 1) % RING_SIZE;
        --m_count;
        m_freeSlots.release();
        request.file->endTransfer(request.operation, RFile::STATE_FAILED, FILE_ERROR_OTHER);
    }
}

void RFileThread::cancelAll() {
    failQueued();
    if (onOwnThread())
        return;
    while (m_busy)
        yieldThread();
}

void RFileThread::shutdown() {
    m_accepting = false;
    cancelAll();
    {
        std::lock_guard guard(m_gateMutex);
        m_quit = true;
    }
    m_gateChanged.notify_all();
    m_workEvent.signal();
    if (isStarted() && !onOwnThread())
        join();
}

std::int32_t RFileThread::queuedCount() const {
    RScopedLock guard(m_ringLock);
    return m_count;
}

void RFileThread::setRequestGate(std::int32_t permits) {
    {
        std::lock_guard guard(m_gateMutex);
        m_gatePermits = permits;
    }
    m_gateChanged.notify_all();
}

bool RFileThread::onOwnThread() const {
    return isStarted() && kq::platform::currentThreadId() == threadId();
}

// Quit is never cleared here: a stop that came before the body began still ends it.
void RFileThread::run() {
    for (;;) {
        m_workEvent.wait();
        if (m_quit)
            break;
        drain();
    }
    m_accepting = false;
    failQueued();
}

// Several signals that came while the ring was drained cost one empty pass.
void RFileThread::drain() {
    FileRequest request;
    while (passGate() && takeNext(request)) {
        request.file->performTransfer(request);
        m_busy = false;
    }
}

bool RFileThread::passGate() {
    std::unique_lock guard(m_gateMutex);
    m_gateChanged.wait(guard, [this] { return m_gatePermits != 0 || m_quit; });
    return !m_quit;
}

// Busy is set under the ring lock, so cancel-all sees a request once it has left the ring.
// The slot is freed before the request is performed.
bool RFileThread::takeNext(FileRequest& request) {
    {
        RScopedLock guard(m_ringLock);
        if (m_count == 0)
            return false;
        request = m_ring[m_head];
        m_head = (m_head + 1) % RING_SIZE;
        --m_count;
        m_busy = true;
    }
    m_freeSlots.release();
    std::lock_guard guard(m_gateMutex);
    if (m_gatePermits > 0)
        --m_gatePermits;
    return true;
}
