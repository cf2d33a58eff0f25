// The file thread: one thread that performs every queued file read and write in queue order,
// fed through a fixed ring of sixteen requests.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <semaphore>

#include "engine/core/critical_section.h"
#include "engine/core/thread.h"

class RFile;

constexpr std::int32_t FILE_OPERATION_READ = 0;
constexpr std::int32_t FILE_OPERATION_WRITE = 1;

// Origins of a request's position change.
constexpr std::int32_t FILE_ORIGIN_BEGIN = 0;
constexpr std::int32_t FILE_ORIGIN_CURRENT = 1;
constexpr std::int32_t FILE_ORIGIN_END = 2;

// One ring slot.
struct FileRequest {
    RFile* file = nullptr;
    std::int32_t operation = FILE_OPERATION_READ;
    std::uint32_t size = 0;  // bytes to transfer
    std::int64_t offset = 0; // position change before the transfer
    std::int32_t origin = FILE_ORIGIN_CURRENT;
};

class RFileThread : public RThread {
public:
    static constexpr int RING_SIZE = 16;
    static constexpr std::int32_t GATE_OPEN = -1;

    RFileThread() = default;
    ~RFileThread() override;

    // Queues a request, blocking while all sixteen slots are taken. False, with nothing queued,
    // once the thread is shutting down (also for a caller that was blocked on a full ring).
    bool enqueue(RFile* file, std::int32_t operation, std::uint32_t size, std::int64_t offset,
                 std::int32_t origin);
    // Ends every queued request as failed with error 7, then waits until the request being
    // performed, if any, has finished.
    void cancelAll();
    // Refuses new requests, cancels the queued ones, ends the thread and joins it. Called by
    // RFileSystem::stop; safe to call more than once.
    void shutdown();

    std::int32_t queuedCount() const;
    bool isBusy() const { return m_busy.load(); }

    // Test seam: the thread takes at most permits more requests from the ring and then waits
    // until the gate is changed; GATE_OPEN (the default) lets every request through.
    void setRequestGate(std::int32_t permits);

protected:
    void run() override;

private:
    void drain();
    bool passGate();
    bool takeNext(FileRequest& request);
    void failQueued();
    bool onOwnThread() const;

    mutable RCriticalSection m_ringLock;
    std::counting_semaphore<RING_SIZE> m_freeSlots{RING_SIZE};
    std::int32_t m_head = 0;
    std::int32_t m_tail = 0;
    std::int32_t m_count = 0;
    std::array<FileRequest, RING_SIZE> m_ring{};
    RAutoResetEvent m_workEvent;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_accepting{true};

    std::mutex m_gateMutex;
    std::condition_variable m_gateChanged;
    std::int32_t m_gatePermits = GATE_OPEN;
};
