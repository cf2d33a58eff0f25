#include "engine/core/thread.h"

#include <mutex>
#include <new>

#include "engine/core/critical_section.h"
#include "engine/core/platform_state.h"
#include "platform/thread_id.h"

namespace {
// Starts are serialised; the thread being started waits in the hand-off slot.
struct StartHandOff {
    std::mutex startLock;
    std::mutex handOffLock;
    RRef<RThread> slot;
    RAutoResetEvent startPermission;
    RAutoResetEvent started;
};

StartHandOff& handOff() {
    static StartHandOff instance;
    return instance;
}
} // namespace

std::uint32_t RThread::start(const std::u16string& name, int, std::size_t) {
    StartHandOff& h = handOff();
    std::lock_guard startGuard(h.startLock);
    h.startPermission.reset();
    h.started.reset();
    {
        std::lock_guard slotGuard(h.handOffLock);
        h.slot = this;
    }
    m_name = name.empty() ? u"RThread" : name;
    m_threadId = kq::platform::allocateThreadId();
    m_handle = std::thread(&RThread::threadEntry, m_threadId);
    m_started = true;
    h.startPermission.signal();
    h.started.wait();
    return m_threadId;
}

void RThread::threadEntry(std::uint32_t id) {
    kq::platform::adoptThreadId(id);
    StartHandOff& h = handOff();
    h.startPermission.wait();
    RRef<RThread> self;
    {
        std::lock_guard slotGuard(h.handOffLock);
        self = std::move(h.slot);
    }
    self->m_running = true;
    self->beforeRun();
    h.started.signal();
    self->run();
    self->m_running = false;

    // The release task takes over this thread's reference, so after posting nothing here
    // holds the object; when no main queue takes it, the task and the reference go at once.
    RRef<RTask> release(new (std::nothrow) ThreadDelayReleaseTask(std::move(self)));
    if (release)
        postTask(release);
}

void RThread::join() {
    while (m_running) {
        runOwnQueue();
        yieldThread();
    }
}

RThread::~RThread() {
    if (!m_started)
        return;
    join();
    if (m_handle.joinable()) {
        // Released on its own thread (no main queue took the release task): the body has
        // ended, so let the system thread finish on its own instead of joining itself.
        if (m_handle.get_id() == std::this_thread::get_id())
            m_handle.detach();
        else
            m_handle.join();
    }
    m_started = false;
    m_threadId = 0;
}

std::int32_t ThreadDelayReleaseTask::run() {
    if (m_thread)
        m_thread->join();
    m_thread.reset();
    return FINISHED;
}
