// The remote-storage save thread of online play: one request at a time (a write or read of up
// to 32 named files under a key, or the removal of a key) performed on its own thread, with a
// busy flag and the last result. The platform's storage service is still to come; until then
// an in-process stand-in keeps the named files per key, and tests can hold it busy or make it
// answer any result. Whether the saves use remote storage is chosen once for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One file of a request: its name in remote storage and the memory it is written from or read
// into. A write request takes a copy of the bytes when it is queued, so the caller may change
// them at once; a read fills the memory on the save thread, so it must stay untouched until
// the busy flag drops.
struct SaveFileEntry {
    static constexpr std::uint32_t FLAGS_BLOCK = 0;  // a fixed-size block: exactly size bytes
    static constexpr std::uint32_t FLAGS_TEXT = 256; // a text: up to size bytes

    std::string fileName;
    void* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t flags = FLAGS_BLOCK;
    // Set by a finished read to the bytes delivered; may be null.
    std::uint32_t* received = nullptr;
};

namespace savedata_steam {

constexpr int MAX_REQUEST_ENTRIES = 32;
constexpr std::int32_t OPERATION_WRITE = 0;
constexpr std::int32_t OPERATION_READ = 1;
constexpr std::int32_t REQUEST_FLAGS_WRITE = 3;
constexpr std::int32_t REQUEST_FLAGS_READ = 4;

// Results of a request: 0 or 1 succeeded, the rest failed.
constexpr std::int32_t RESULT_OK = 0;
constexpr std::int32_t RESULT_OK_UPDATED = 1;
constexpr std::int32_t RESULT_DISK_FULL = -2;
constexpr std::int32_t RESULT_BROKEN = -3;
constexpr std::int32_t RESULT_NOT_FOUND = -4;
constexpr std::int32_t RESULT_FAILED = -9;

// At start-up while the platform service runs: no request, last result 0.
void resetState();
// Joins the save thread once it has finished; waits for a request still running. At shutdown
// and after each finished request.
void stopThread();

// Queue one request; false (nothing queued, storage unchanged) while a request runs, for more
// than 32 entries, an operation other than 0 and 1 or flags other than 3 and 4.
bool submitRequest(const SaveFileEntry* entries, int count, const std::string& key,
                   std::int32_t operation, std::int32_t flags);
bool requestSave(const SaveFileEntry& entry, const std::string& key);
bool requestLoad(const SaveFileEntry& entry, const std::string& key);
bool requestDelete(const std::string& key);

bool isBusy();
std::int32_t lastResult();

// The backend of the saves for the whole run: remote storage when set, else the save folder.
bool remoteBackend();
void setRemoteBackend(bool remote);

// The stand-in storage, for tests and for runs without the platform's service.
namespace stand_in {
using Files = std::map<std::string, std::vector<std::uint8_t>>;
// The files kept under a key (empty when none).
Files filesOf(const std::string& key);
void setFile(const std::string& key, const std::string& name, std::vector<std::uint8_t> bytes);
void clear();
// While held, a queued request waits on the save thread and the busy flag stays up.
void holdBusy(bool hold);
// The next request, after its work is skipped, answers this result instead (once).
void answerNextWith(std::int32_t result);
} // namespace stand_in

} // namespace savedata_steam
