// One open file of the virtual file system. Reads and writes are queued to the file thread; the
// caller waits at once or polls once per frame. A new file written with the create bit goes to
// a temporary beside the old one and replaces it only when it is closed after every write
// succeeded, so a failed or interrupted save leaves the old file whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/critical_section.h"
#include "engine/core/mem_block.h"
#include "platform/native_file.h"

struct FileRequest;

class RFile {
public:
    static constexpr std::int32_t STATE_CLOSED = 0;
    static constexpr std::int32_t STATE_OPEN = 1;
    static constexpr std::int32_t STATE_QUEUED = 2;
    static constexpr std::int32_t STATE_RUNNING = 3;
    static constexpr std::int32_t STATE_DONE = 4;
    static constexpr std::int32_t STATE_FAILED = 5;

    RFile() = default;
    // Closes, and so waits for a pending transfer.
    ~RFile();
    RFile(const RFile&) = delete;
    RFile& operator=(const RFile&) = delete;

    // Closes first, then opens the path under the mode word. False with the error code set
    // and the file closed on failure. A file of 4 GiB or more is refused with error 7.
    bool open(std::u16string_view path, std::uint32_t mode);
    // Waits for a pending transfer and closes. A file opened with write and create replaces
    // the old file here when every write succeeded; false, the old file kept and the error
    // code set when a write failed or the replacement could not be made. True otherwise, with
    // the error code cleared.
    bool close();

    // Queues a read into destination after moving the position by offset from origin; blocks
    // only while the ring is full. Destination and file must stay valid until the transfer
    // ends. False when the file is closed, a transfer is already pending (one at a time), or
    // the file thread refused it (the file then failed with error 7).
    bool readAsync(void* destination, std::uint32_t size, std::int64_t offset, std::int32_t origin);
    bool read(void* destination, std::uint32_t size);
    // Waits for the read; a size of 0 answers true at once.
    bool readAt(void* destination, std::uint32_t size, std::int64_t offset, std::int32_t origin);
    // Queues a write of source at the current position; same rules as readAsync.
    bool writeAsync(const void* source, std::uint32_t size);

    // Polls until the pending transfer ends: true when it is done, false when it failed or
    // none was pending.
    bool wait();
    bool isFinished() const;
    bool isOpen() const;
    std::int32_t state() const;
    std::int32_t errorCode() const;
    // Bytes at open; 0 for a newly created file.
    std::uint32_t size() const;

    // The rest of the file from the current position in a new block of the file's size on
    // that heap, the alignment raised to a multiple of 4; null when the block cannot be had or
    // the read fails. An empty file gives an empty block.
    RRef<RMemBlock> readAll(int heapId, std::uint32_t alignment);
    // Writes the block at the current position and waits; an empty block answers true.
    bool writeAll(const RRef<RMemBlock>& block);

private:
    friend class RFileThread;

    std::int32_t openNative(std::u16string_view path, std::uint32_t mode);
    std::int32_t openReplacement(const std::string& target, bool readable);
    std::int32_t takeSize();
    bool finishNative();
    bool commitReplacement();
    bool queue(std::int32_t operation, std::uint32_t size, std::int64_t offset,
               std::int32_t origin);
    bool beginTransfer(void* pointer);

    // Run by the file thread for a request it took from the ring.
    void performTransfer(const FileRequest& request);
    std::int32_t transferNow(const FileRequest& request, void* pointer);
    // Stores the end of a transfer; a failed write spoils a replacement.
    void endTransfer(std::int32_t operation, std::int32_t state, std::int32_t error);

    mutable RCriticalSection m_lock;
    std::uint32_t m_mode = 0;
    void* m_transferPointer = nullptr;
    std::u16string m_path;
    std::uint32_t m_size = 0;
    std::int32_t m_state = STATE_CLOSED;
    std::int32_t m_error = 0;
    // Touched by the file thread only while a transfer is pending, by the owner only while
    // none is.
    kq::platform::NativeFile m_handle;
    bool m_writable = false;
    // Set while the file is a replacement: the temporary written and the file it replaces.
    std::string m_temporaryPath;
    std::string m_replacedPath;
    bool m_writeFailed = false;
    std::int32_t m_writeError = 0; // of the first failed write
};
