#include "engine/core/thread.h"

#include <mutex>
#include <new>

#include "engine/core/critical_section.h"
#include "engine/core/object_locks.h"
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

// Never destroyed: a thread may still be finishing while the process exits.
StartHandOff& handOff() {
    static StartHandOff* instance = new StartHandOff;
    return *instance;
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
    RThread* self = nullptr; // the thread's own reference, dropped by leaveEngine
    {
        std::lock_guard slotGuard(h.handOffLock);
        self = h.slot.get();
        self->retain();
        h.slot.reset();
    }
    self->m_running = true;
    self->beforeRun();
    h.started.signal();
    self->run();
    self->m_running = false;
    self->leaveEngine();
}

// The thread's tail. The release task takes a reference of its own, so the main queue joins
// and destroys the object; when no main queue takes it, the task goes at once. Everything
// here (the task's target, the queue registry, the reference counts) happens before joiners
// are let go, so that nothing the process tears down after a join is read by this thread.
void RThread::leaveEngine() {
    {
        RRef<RTask> releaseTask(new (std::nothrow) ThreadDelayReleaseTask(RRef<RThread>(this)));
        if (releaseTask)
            postTask(releaseTask);
    }
    // Dropping the own reference and letting joiners go are one step: when others still hold
    // the object, their destruction joins first and so waits for the flag below. Only the
    // last reference destroys the object here, on its own thread, where nobody waits.
    bool last = false;
    {
        std::lock_guard guard(referenceLock());
        last = referenceCount() == 1;
        if (!last)
            release();
    }
    m_leftEngine = true;
    if (last)
        release();
}

void RThread::join() {
    while (m_started && !m_leftEngine) {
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
