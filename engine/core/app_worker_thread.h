// The application worker thread: a loop at the logic step rate that updates sound and runs
// its own task queue "RAppWorkerThread's taskQueue".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/thread.h"

// Duration of one logic step in milliseconds (59.94 steps per second).
constexpr double STEP_PERIOD_MS = 16.68333341076427;

// Called once per worker loop before the queue runs; installed by the sound layer.
using WorkerUpdateHook = void (*)();
void setWorkerUpdateHook(WorkerUpdateHook hook);

class RAppWorkerThread : public RThread {
public:
    void requestStop() { m_stop = true; }
    std::int32_t frameCount() const { return m_frames.load(); }

    // The running worker's thread id, 0 when none runs.
    static std::uint32_t workerThreadId();

    // Milliseconds to sleep before the next loop, given the previous wake time.
    static std::uint32_t sleepBeforeNextLoop(std::uint64_t nowUs, std::uint64_t previousWakeUs);

protected:
    void beforeRun() override;
    void run() override;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<std::int32_t> m_frames{0};
    std::unique_ptr<RTaskQueue> m_queue; // "RAppWorkerThread's taskQueue", while running
};
