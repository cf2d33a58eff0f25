// A whole-file read that runs in the background: the file is opened and one read into the
// caller's buffer is queued to the file thread; the owner polls the state once per logic step.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/file.h"

class AsyncFileRequest {
public:
    // The states that end a request; any other state means the read is still running.
    static constexpr std::int32_t STATE_FINISHED = RFile::STATE_DONE;
    static constexpr std::int32_t STATE_FAILED = RFile::STATE_FAILED;

    // A request that has not started (state 0); null when it cannot be allocated.
    static AsyncFileRequest* create();
    // Closes the request's file, waiting for a read in flight, and frees it; null is ignored.
    static void destroy(AsyncFileRequest* request);

    // Opens path under the mode word; false, with the request failed and the file's error
    // code kept, when it cannot be opened.
    bool open(std::u16string_view path, std::uint32_t mode);
    // The open file's size in bytes; 0 before a successful open.
    std::uint32_t fileSize() const;
    // Queues a read of size bytes from the file's start into destination, which must stay
    // valid until the request has ended or is destroyed. False, with the request failed, for
    // a request whose file is not open or a read the file thread refuses.
    bool readInto(void* destination, std::uint32_t size);
    // Ends the request as failed with the error code without touching its file (an owner
    // that cannot provide a buffer, for example).
    void fail(std::int32_t errorCode);

    // Read under the file's lock: STATE_FINISHED, STATE_FAILED or a running state.
    std::int32_t state() const;
    // The bytes read once the request has finished; 0 otherwise.
    std::uint32_t loadedSize() const;
    // 0, or the error code of a failed request (2 not found, 7 other failure, ...).
    std::int32_t errorCode() const;
    RFile& file() { return m_file; }

private:
    AsyncFileRequest() = default;
    ~AsyncFileRequest() = default;

    RFile m_file;
    std::uint32_t m_requested = 0;
    bool m_failedBeforeRead = false;
    std::int32_t m_failure = 0;
};
