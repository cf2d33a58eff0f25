/*
 * Sends the names and arguments of sound calls to the one log registered behind an atomic pointer.
 * A log registers itself when the place is free and leaves it when destroyed. The registry lock
 * keeps the log alive during an append, the log's own lock guards its list, and recording takes
 * them in that order.
 */
#include "engine/media/sound_call_log.h"

#include <atomic>

namespace {

std::atomic<SoundCallLog*> recordingSoundLog{nullptr};

// Held while a log registers, unregisters or is appended to, so no log goes away mid-append.
std::mutex& soundLogRegistryLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

std::string SoundCall::text() const {
    std::string out = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i)
            out += ",";
        out += std::to_string(arguments[i]);
    }
    return out + ")";
}

SoundCallLog::SoundCallLog() {
    std::lock_guard guard(soundLogRegistryLock());
    SoundCallLog* none = nullptr;
    recordingSoundLog.compare_exchange_strong(none, this);
}

SoundCallLog::~SoundCallLog() {
    std::lock_guard guard(soundLogRegistryLock());
    SoundCallLog* self = this;
    // Clears the pointer only when it holds this log, so the end of a log that never registered
    // does not stop the one recording.
    recordingSoundLog.compare_exchange_strong(self, nullptr);
}

bool SoundCallLog::isRecording() const {
    return recordingSoundLog.load() == this;
}

std::vector<SoundCall> SoundCallLog::calls() const {
    std::lock_guard guard(m_lock);
    return m_calls;
}

int SoundCallLog::count(std::string_view name, std::int64_t firstArgument) const {
    std::lock_guard guard(m_lock);
    int n = 0;
    for (const SoundCall& call : m_calls)
        if (call.name == name && !call.arguments.empty() && call.arguments[0] == firstArgument)
            ++n;
    return n;
}

void SoundCallLog::clear() {
    std::lock_guard guard(m_lock);
    m_calls.clear();
}

void SoundCallLog::append(SoundCall call) {
    std::lock_guard guard(m_lock);
    m_calls.push_back(std::move(call));
}

void recordSoundCall(const char* name, std::initializer_list<std::int64_t> arguments) {
    // Leaves without a lock when nothing records. The pointer is read again under the lock below,
    // as the log may have gone in between.
    if (!recordingSoundLog.load(std::memory_order_acquire))
        return;
    std::lock_guard guard(soundLogRegistryLock());
    if (SoundCallLog* log = recordingSoundLog.load())
        log->append(SoundCall{name, std::vector<std::int64_t>(arguments)});
}
