#include "engine/core/app_worker_thread.h"

#include "engine/core/platform_state.h"
#include "platform/clock.h"
#include "platform/thread_id.h"

namespace {
std::atomic<WorkerUpdateHook> workerUpdateHook{nullptr};
std::atomic<std::uint32_t> runningWorkerId{0};
} // namespace

void setWorkerUpdateHook(WorkerUpdateHook hook) {
    workerUpdateHook = hook;
}

std::uint32_t RAppWorkerThread::workerThreadId() {
    return runningWorkerId.load();
}

std::uint32_t RAppWorkerThread::sleepBeforeNextLoop(std::uint64_t nowUs,
                                                    std::uint64_t previousWakeUs) {
    double wait = STEP_PERIOD_MS - static_cast<double>(nowUs - previousWakeUs) / 1000.0;
    if (wait < 1.0)
        wait = 1.0;
    if (wait > STEP_PERIOD_MS)
        wait = STEP_PERIOD_MS;
    return static_cast<std::uint32_t>(wait);
}

// The id and the queue exist before start returns, so tasks can be posted to the worker at once.
void RAppWorkerThread::beforeRun() {
    const std::uint32_t id = kq::platform::currentThreadId();
    m_queue = std::make_unique<RTaskQueue>(id, u"RAppWorkerThread's taskQueue");
    runningWorkerId = id;
}

void RAppWorkerThread::run() {
    // The stop flag starts clear at construction; it is not cleared here, so a stop asked
    // before the first loop is kept.
    std::uint64_t previousWakeUs = 0;
    while (!m_stop) {
        ++m_frames;
        kq::platform::sleepMilliseconds(sleepBeforeNextLoop(currentMicroseconds(), previousWakeUs));
        previousWakeUs = currentMicroseconds();
        if (WorkerUpdateHook hook = workerUpdateHook.load())
            hook();
        m_queue->runPending();
    }
    runningWorkerId = 0;
    m_queue.reset();
}
