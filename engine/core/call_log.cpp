#include "engine/media/media_call_log.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/mutex.h"

namespace {
std::atomic<MediaCallLog*> recording{nullptr};

kq::platform::RecursiveMutex& logLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

// Calls log() on the recording log under the log lock, so a log is never destroyed mid-append.
template <class Append> void withRecording(Append&& log) {
    if (!recording.load(std::memory_order_acquire))
        return;
    kq::platform::RecursiveLock guard(logLock());
    if (MediaCallLog* active = recording.load())
        log(*active);
}
} // namespace

MediaCallLog::MediaCallLog() {
    kq::platform::RecursiveLock guard(logLock());
    MediaCallLog* none = nullptr;
    recording.compare_exchange_strong(none, this);
}

MediaCallLog::~MediaCallLog() {
    kq::platform::RecursiveLock guard(logLock());
    MediaCallLog* self = this;
    recording.compare_exchange_strong(self, nullptr);
}

std::vector<std::string> MediaCallLog::calls() const {
    kq::platform::RecursiveLock guard(logLock());
    return m_calls;
}

std::vector<std::string> MediaCallLog::callsExcept(std::string_view name) const {
    std::vector<std::string> kept;
    for (std::string& call : calls()) {
        if (call != name)
            kept.push_back(std::move(call));
    }
    return kept;
}

int MediaCallLog::count(std::string_view call) const {
    kq::platform::RecursiveLock guard(logLock());
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

void MediaCallLog::clear() {
    kq::platform::RecursiveLock guard(logLock());
    m_calls.clear();
}

void MediaCallLog::append(std::string call) {
    kq::platform::RecursiveLock guard(logLock());
    m_calls.push_back(std::move(call));
}

void recordMediaCall(const char* name) {
    withRecording([name](MediaCallLog& log) { log.append(name); });
}

void recordMediaCall(const char* name, int argument) {
    withRecording([name, argument](MediaCallLog& log) {
        log.append(std::string(name) + "(" + std::to_string(argument) + ")");
    });
}
