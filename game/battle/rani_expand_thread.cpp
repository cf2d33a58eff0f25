/*
 * Runs one inflation away from the main thread: the loader hands over both blocks and a promise,
 * starts the thread, then polls the matching future until run has set a value.
 */
#include "game/battle/rani_expand_thread.h"

#include <atomic>
#include <utility>

#include "engine/core/rz_block.h"

namespace {
std::atomic<RaniExpandThread::Hook> raniExpandHook{nullptr};
} // namespace

RaniExpandThread::RaniExpandThread(RRef<RMemBlock> source, RRef<RMemBlock> destination,
                                   RPromise promise)
    : m_source(std::move(source)), m_destination(std::move(destination)),
      m_promise(std::move(promise)) {}

void RaniExpandThread::setTestHook(Hook hook) {
    raniExpandHook.store(hook);
}

void RaniExpandThread::run() {
    if (const Hook hook = raniExpandHook.load())
        hook();
    // A missing block counts as a failed inflation. The promise still gets its null value, because
    // a loader whose future stayed unset would keep polling.
    bool inflated = false;
    if (m_source && m_destination)
        inflated = inflateRZInto(m_destination->data(), m_destination->size(), m_source->data(),
                                 m_source->size());
    // setValue keeps the first value only, so a promise already fulfilled stays as it is.
    m_promise.setValue(inflated ? RRef<RObject>(m_destination) : RRef<RObject>());
    m_source.reset();
    m_destination.reset();
    m_promise.release();
}
