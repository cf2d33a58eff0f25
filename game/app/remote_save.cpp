// The save thread over the stand-in storage: a request is copied at submission (write bytes
// included), performed on a thread of its own, and ends by storing its result and dropping the
// busy flag; stopThread joins the thread afterwards.
#include "game/app/remote_save.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/call_log.h"
#include "game/app/process_locks.h"

namespace savedata_steam {

namespace {

struct QueuedEntry {
    SaveFileEntry entry;
    std::vector<std::uint8_t> snapshot; // the bytes of a write
};

struct Request {
    std::string key;
    std::int32_t operation = OPERATION_WRITE;
    bool remove = false;
    std::vector<QueuedEntry> entries;
};

struct SaveThreadState {
    std::atomic<bool> busy{false};
    std::atomic<std::int32_t> lastResult{RESULT_OK};
    std::atomic<bool> remote{false};
    std::thread thread;

    // The stand-in storage and its test controls.
    std::mutex storageLock;
    std::condition_variable released;
    std::map<std::string, stand_in::Files> storage;
    bool hold = false;
    bool forced = false;
    std::int32_t forcedResult = RESULT_OK;

    // A request still running at exit finishes first, held or not.
    ~SaveThreadState() {
        {
            std::lock_guard<std::mutex> guard(storageLock);
            hold = false;
        }
        released.notify_all();
        if (thread.joinable())
            thread.join();
    }
};

SaveThreadState& state() {
    static SaveThreadState s;
    return s;
}

std::int32_t writeFiles(std::map<std::string, stand_in::Files>& storage, const Request& request) {
    stand_in::Files& files = storage[request.key];
    for (const QueuedEntry& queued : request.entries)
        files[queued.entry.fileName] = queued.snapshot;
    return RESULT_OK;
}

// Every file must be there; a block must be exactly its size, a text may be shorter and is
// cut at the entry's size.
std::int32_t readFiles(const std::map<std::string, stand_in::Files>& storage,
                       const Request& request) {
    const auto key = storage.find(request.key);
    if (key == storage.end())
        return RESULT_NOT_FOUND;
    for (const QueuedEntry& queued : request.entries) {
        const auto file = key->second.find(queued.entry.fileName);
        if (file == key->second.end())
            return RESULT_NOT_FOUND;
        const SaveFileEntry& entry = queued.entry;
        const std::vector<std::uint8_t>& bytes = file->second;
        if (entry.flags != SaveFileEntry::FLAGS_TEXT && bytes.size() != entry.size)
            return RESULT_BROKEN;
        const auto count =
            static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), entry.size));
        if (count)
            std::memcpy(entry.data, bytes.data(), count);
        if (entry.received)
            *entry.received = count;
    }
    return RESULT_OK;
}

void perform(Request request) {
    SaveThreadState& s = state();
    std::int32_t result = RESULT_OK;
    {
        std::unique_lock<std::mutex> guard(s.storageLock);
        s.released.wait(guard, [&s] { return !s.hold; });
        const bool forced = std::exchange(s.forced, false);
        if (forced && s.forcedResult != RESULT_OK && s.forcedResult != RESULT_OK_UPDATED) {
            result = s.forcedResult;
        } else {
            if (request.remove)
                result = s.storage.erase(request.key) ? RESULT_OK : RESULT_NOT_FOUND;
            else if (request.operation == OPERATION_WRITE)
                result = writeFiles(s.storage, request);
            else
                result = readFiles(s.storage, request);
            if (forced)
                result = s.forcedResult;
        }
    }
    s.lastResult.store(result);
    s.busy.store(false);
}

// Starts the thread for the request unless one runs; false while busy.
bool start(Request request) {
    SaveThreadState& s = state();
    kq::platform::RecursiveLock guard(remoteSaveControlLock());
    if (s.busy.load())
        return false;
    // The previous request's thread has finished (busy dropped); join it before the next.
    if (s.thread.joinable())
        s.thread.join();
    s.busy.store(true);
    s.thread = std::thread(perform, std::move(request));
    return true;
}

} // namespace

void resetState() {
    recordCall("savedata_steam::resetState");
    SaveThreadState& s = state();
    kq::platform::RecursiveLock guard(remoteSaveControlLock());
    if (!s.busy.load())
        s.lastResult.store(RESULT_OK);
}

void stopThread() {
    recordCall("savedata_steam::stopThread");
    kq::platform::RecursiveLock guard(remoteSaveControlLock());
    if (state().thread.joinable())
        state().thread.join();
}

bool submitRequest(const SaveFileEntry* entries, int count, const std::string& key,
                   std::int32_t operation, std::int32_t flags) {
    if (count < 0 || count > MAX_REQUEST_ENTRIES || (count > 0 && !entries))
        return false;
    if ((operation != OPERATION_WRITE && operation != OPERATION_READ) ||
        (flags != REQUEST_FLAGS_WRITE && flags != REQUEST_FLAGS_READ))
        return false;
    kq::platform::RecursiveLock guard(remoteSaveRequestLock());
    if (state().busy.load())
        return false;
    Request request;
    request.key = key;
    request.operation = operation;
    for (int i = 0; i < count; ++i) {
        QueuedEntry queued;
        queued.entry = entries[i];
        if (operation == OPERATION_WRITE && entries[i].size) {
            if (!entries[i].data)
                return false;
            const auto* bytes = static_cast<const std::uint8_t*>(entries[i].data);
            queued.snapshot.assign(bytes, bytes + entries[i].size);
        }
        request.entries.push_back(std::move(queued));
    }
    return start(std::move(request));
}

bool requestSave(const SaveFileEntry& entry, const std::string& key) {
    return submitRequest(&entry, 1, key, OPERATION_WRITE, REQUEST_FLAGS_WRITE);
}

bool requestLoad(const SaveFileEntry& entry, const std::string& key) {
    return submitRequest(&entry, 1, key, OPERATION_READ, REQUEST_FLAGS_READ);
}

bool requestDelete(const std::string& key) {
    kq::platform::RecursiveLock guard(remoteSaveRequestLock());
    Request request;
    request.key = key;
    request.remove = true;
    return start(std::move(request));
}

bool isBusy() {
    return state().busy.load();
}

std::int32_t lastResult() {
    return state().lastResult.load();
}

bool remoteBackend() {
    return state().remote.load();
}

void setRemoteBackend(bool remote) {
    state().remote.store(remote);
}

namespace stand_in {

Files filesOf(const std::string& key) {
    SaveThreadState& s = state();
    std::lock_guard<std::mutex> guard(s.storageLock);
    const auto found = s.storage.find(key);
    return found == s.storage.end() ? Files() : found->second;
}

void setFile(const std::string& key, const std::string& name, std::vector<std::uint8_t> bytes) {
    SaveThreadState& s = state();
    std::lock_guard<std::mutex> guard(s.storageLock);
    s.storage[key][name] = std::move(bytes);
}

void clear() {
    SaveThreadState& s = state();
    std::lock_guard<std::mutex> guard(s.storageLock);
    s.storage.clear();
    s.forced = false;
}

void holdBusy(bool hold) {
    SaveThreadState& s = state();
    {
        std::lock_guard<std::mutex> guard(s.storageLock);
        s.hold = hold;
    }
    s.released.notify_all();
}

void answerNextWith(std::int32_t result) {
    SaveThreadState& s = state();
    std::lock_guard<std::mutex> guard(s.storageLock);
    s.forced = true;
    s.forcedResult = result;
}

} // namespace stand_in

} // namespace savedata_steam
