/*
 * Brings up platform, heaps, main-thread queue and file system in that order; teardown begins with
 * the file thread and ends with the heaps.
 */
#include "tools/writers/writer_runtime.h"

#include "engine/core/mem_pool.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"

WriterRuntime::WriterRuntime(const HeapTableConfig& heaps) : m_heaps(heaps) {}

WriterRuntime::~WriterRuntime() {
    m_files.stop();
    if (m_mainQueue) {
        m_mainQueue->runPending(); // releases the finished file thread
        m_mainQueue.reset();
    }
    releaseAllPools();
    m_heaps.releaseRegions();
    if (m_platformStarted)
        shutdownPlatform();
    m_heaps.destroyHeaps();
}

bool WriterRuntime::start() {
    m_platformStarted = startPlatform();
    // The queue is still null and the flag false, so the destructor skips both.
    if (!m_platformStarted)
        return false;
    m_heaps.create();
    m_mainQueue =
        std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
    publishFileSystem(&m_files);
    // Failure here undoes nothing; that is left to the destructor.
    return m_files.start();
}
