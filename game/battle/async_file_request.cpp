/*
 * Wraps one RFile and adds a failure flag of its own for errors the file cannot report, such as a
 * missing buffer. The calls run create, open, fileSize, readInto, then polling of state until it
 * ends, and destroy. Once set, the flag overrides the file's state and is not cleared, so a failed
 * request is replaced, not reused.
 */
#include "game/battle/async_file_request.h"

#include <new>

#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"

AsyncFileRequest* AsyncFileRequest::create() {
    return new (std::nothrow) AsyncFileRequest;
}

void AsyncFileRequest::destroy(AsyncFileRequest* request) {
    if (!request)
        return;
    request->m_file.close();
    delete request;
}

bool AsyncFileRequest::open(std::u16string_view path, std::uint32_t mode) {
    if (m_file.open(path, mode))
        return true;
    const std::int32_t error = m_file.errorCode();
    fail(error ? error : FILE_ERROR_OTHER);
    return false;
}

std::uint32_t AsyncFileRequest::fileSize() const {
    return m_file.isOpen() ? m_file.size() : 0;
}

bool AsyncFileRequest::readInto(void* destination, std::uint32_t size) {
    if (m_failedBeforeRead)
        return false;
    if (!m_file.isOpen() || !destination) {
        fail(FILE_ERROR_OTHER);
        return false;
    }
    // Recorded before the read is queued, because the file thread may finish it before readAsync
    // returns and loadedSize answers this value.
    m_requested = size;
    if (m_file.readAsync(destination, size, 0, FILE_ORIGIN_BEGIN))
        return true;
    // A refused read has already failed the file when the file thread turned it away; any
    // other refusal is failed here so that the owner sees an ended request.
    if (m_file.state() != RFile::STATE_FAILED)
        fail(FILE_ERROR_OTHER);
    return false;
}

void AsyncFileRequest::fail(std::int32_t errorCode) {
    m_failedBeforeRead = true;
    m_failure = errorCode ? errorCode : FILE_ERROR_OTHER;
}

std::int32_t AsyncFileRequest::state() const {
    return m_failedBeforeRead ? STATE_FAILED : m_file.state();
}

std::uint32_t AsyncFileRequest::loadedSize() const {
    return state() == STATE_FINISHED ? m_requested : 0;
}

std::int32_t AsyncFileRequest::errorCode() const {
    if (m_failedBeforeRead)
        return m_failure;
    const std::int32_t current = m_file.state();
    if (current != STATE_FAILED)
        return 0;
    const std::int32_t error = m_file.errorCode();
    // A failed request must not report 0, which means no error, so a file without a code gets the
    // general one.
    return error ? error : FILE_ERROR_OTHER;
}
