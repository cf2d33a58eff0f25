// Opening, transfers through the file thread, and the replacement of saved files.
#include "engine/core/file.h"

#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"
#include "engine/core/platform_state.h"
#include "engine/core/utf.h"

namespace {

// Sizes are 32-bit; a bigger file is refused rather than reported short.
constexpr std::int64_t MAX_FILE_SIZE = 0xFFFFFFFF;

std::int32_t lastFileError() {
    return fileErrorFromSystem(kq::platform::lastNativeError());
}

// FILE_ROOT_DATA_ANY opens under data root 2 when it is set and the file can be read there,
// else under data root 1; the access bits stay and the rest of the low half is cleared.
std::uint32_t chooseRoot(std::u16string_view path, std::uint32_t mode) {
    if ((mode & FILE_ROOT_MASK) != FILE_ROOT_DATA_ANY)
        return mode;
    const std::uint32_t access = mode & 0xFF;
    const RFileSystem* system = fileSystem();
    if (system && !system->dataRoot2().empty() &&
        fileExists(path, FILE_ROOT_DATA2 | FILE_ACCESS_READ))
        return FILE_ROOT_DATA2 | access;
    return FILE_ROOT_DATA | access;
}

} // namespace

RFile::~RFile() {
    close();
}

bool RFile::open(std::u16string_view path, std::uint32_t mode) {
    close();
    RScopedLock guard(m_lock);
    m_path = path;
    m_mode = mode;
    m_error = openNative(path, mode);
    m_state = m_error == FILE_ERROR_NONE ? STATE_OPEN : STATE_CLOSED;
    return m_state == STATE_OPEN;
}

std::int32_t RFile::openNative(std::u16string_view path, std::uint32_t mode) {
    const std::uint32_t effective = chooseRoot(path, mode);
    const std::u16string native = mapVirtualPath(path, effective);
    if (native.empty())
        return FILE_ERROR_NOT_FOUND;
    const bool readable = effective & FILE_ACCESS_READ;
    const bool writable = effective & FILE_ACCESS_WRITE;
    if (!readable && !writable)
        return FILE_ERROR_OTHER;
    if ((readable && !(effective & FILE_ROOT_READABLE)) ||
        (writable && !(effective & FILE_ROOT_WRITABLE)))
        return FILE_ERROR_OTHER;
    m_writable = writable;
    const std::string nativePath = utf16ToUtf8(native);
    if (writable && (effective & FILE_ACCESS_CREATE))
        return openReplacement(nativePath, readable);
    const unsigned access =
        (readable ? kq::platform::NATIVE_READ : 0) | (writable ? kq::platform::NATIVE_WRITE : 0);
    if (!m_handle.open(nativePath, access))
        return lastFileError();
    return takeSize();
}

// A save goes to a new temporary beside the file it replaces. What is not a regular file
// (a device, a pipe) is opened and truncated in place, since it cannot be replaced.
std::int32_t RFile::openReplacement(const std::string& target, bool readable) {
    using namespace kq::platform;
    const NativePathKind kind = nativePathKind(target);
    if (kind == NativePathKind::folder)
        return FILE_ERROR_OTHER;
    if (kind == NativePathKind::other) {
        const unsigned access = NATIVE_WRITE | NATIVE_CREATE | (readable ? NATIVE_READ : 0);
        return m_handle.open(target, access) ? takeSize() : lastFileError();
    }
    // A link is followed, so the file it names is replaced and the link stays.
    std::string replaced = kind == NativePathKind::regular ? resolvedNativePath(target) : target;
    if (replaced.empty())
        replaced = target;
    if (!m_handle.createTemporaryBeside(replaced, readable, m_temporaryPath))
        return lastFileError();
    m_replacedPath = std::move(replaced);
    m_writeFailed = false;
    m_size = 0;
    return FILE_ERROR_NONE;
}

std::int32_t RFile::takeSize() {
    const std::int64_t size = m_handle.size();
    std::int32_t error = FILE_ERROR_NONE;
    if (size < 0)
        error = lastFileError();
    else if (size > MAX_FILE_SIZE)
        error = FILE_ERROR_OTHER;
    if (error != FILE_ERROR_NONE) {
        m_handle.close();
        return error;
    }
    m_size = static_cast<std::uint32_t>(size);
    return FILE_ERROR_NONE;
}

bool RFile::close() {
    wait();
    RScopedLock guard(m_lock);
    if (m_state == STATE_CLOSED)
        return true;
    const bool finished = finishNative();
    m_state = STATE_CLOSED;
    if (finished)
        m_error = FILE_ERROR_NONE;
    m_transferPointer = nullptr;
    m_path.clear();
    m_mode = 0;
    m_size = 0;
    m_writable = false;
    return finished;
}

// Closes the handle; a replacement is committed or thrown away. False with the error set
// when what was written did not reach the disk.
bool RFile::finishNative() {
    if (m_temporaryPath.empty()) {
        const bool closed = m_handle.close();
        if (!closed && m_writable) {
            m_error = lastFileError();
            return false;
        }
        return true;
    }
    if (m_writeFailed)
        m_error = m_writeError;
    const bool committed = !m_writeFailed && commitReplacement();
    if (!committed) {
        m_handle.close();
        kq::platform::removeNativeFile(m_temporaryPath);
    }
    m_temporaryPath.clear();
    m_replacedPath.clear();
    m_writeFailed = false;
    return committed;
}

bool RFile::commitReplacement() {
    using namespace kq::platform;
    if (!m_handle.sync() || !m_handle.close() ||
        !renameNativeFile(m_temporaryPath, m_replacedPath)) {
        m_error = lastFileError();
        return false;
    }
    // The new file is in place; a folder that cannot be synced only makes the rename less
    // durable, so it does not undo the save.
    syncFolderOf(m_replacedPath);
    return true;
}

bool RFile::beginTransfer(void* pointer) {
    RScopedLock guard(m_lock);
    if (m_state == STATE_CLOSED) {
        m_error = FILE_ERROR_OTHER;
        return false;
    }
    if (m_state == STATE_QUEUED || m_state == STATE_RUNNING)
        return false;
    m_transferPointer = pointer;
    m_error = FILE_ERROR_NONE;
    m_state = STATE_QUEUED;
    return true;
}

// The file's lock is not held while queueing: a full ring blocks here until the file thread,
// which takes file locks, frees a slot.
bool RFile::queue(std::int32_t operation, std::uint32_t size, std::int64_t offset,
                  std::int32_t origin) {
    const RFileSystem* system = fileSystem();
    RRef<RFileThread> thread = system ? system->fileThread() : nullptr;
    if (thread && thread->enqueue(this, operation, size, offset, origin))
        return true;
    endTransfer(operation, STATE_FAILED, FILE_ERROR_OTHER);
    return false;
}

bool RFile::readAsync(void* destination, std::uint32_t size, std::int64_t offset,
                      std::int32_t origin) {
    return beginTransfer(destination) && queue(FILE_OPERATION_READ, size, offset, origin);
}

bool RFile::read(void* destination, std::uint32_t size) {
    return readAsync(destination, size, 0, FILE_ORIGIN_CURRENT);
}

bool RFile::readAt(void* destination, std::uint32_t size, std::int64_t offset,
                   std::int32_t origin) {
    if (size == 0)
        return true;
    return readAsync(destination, size, offset, origin) && wait();
}

bool RFile::writeAsync(const void* source, std::uint32_t size) {
    // The file thread only reads through the pointer of a write.
    return beginTransfer(const_cast<void*>(source)) &&
           queue(FILE_OPERATION_WRITE, size, 0, FILE_ORIGIN_CURRENT);
}

bool RFile::wait() {
    for (;;) {
        {
            RScopedLock guard(m_lock);
            if (m_state == STATE_DONE)
                return true;
            if (m_state != STATE_QUEUED && m_state != STATE_RUNNING)
                return false;
        }
        yieldThread();
    }
}

bool RFile::isFinished() const {
    RScopedLock guard(m_lock);
    return m_state == STATE_DONE || m_state == STATE_FAILED;
}

bool RFile::isOpen() const {
    RScopedLock guard(m_lock);
    return m_state != STATE_CLOSED;
}

std::int32_t RFile::state() const {
    RScopedLock guard(m_lock);
    return m_state;
}

std::int32_t RFile::errorCode() const {
    RScopedLock guard(m_lock);
    return m_error;
}

std::uint32_t RFile::size() const {
    RScopedLock guard(m_lock);
    return m_size;
}

RRef<RMemBlock> RFile::readAll(int heapId, std::uint32_t alignment) {
    if (!isOpen())
        return nullptr;
    const std::uint32_t raised = alignment <= 4 ? 4 : ((alignment - 1) | 3u) + 1;
    if (raised == 0)
        return nullptr; // an alignment beyond 32 bits
    const std::uint32_t bytes = size();
    RRef<RMemBlock> block = RMemBlock_heap::create(bytes, raised, heapId);
    if (!block || !readAt(block->data(), bytes, 0, FILE_ORIGIN_CURRENT))
        return nullptr;
    return block;
}

bool RFile::writeAll(const RRef<RMemBlock>& block) {
    if (!block)
        return false;
    if (block->size() == 0)
        return true;
    return writeAsync(block->data(), block->size()) && wait();
}

void RFile::performTransfer(const FileRequest& request) {
    void* pointer = nullptr;
    {
        RScopedLock guard(m_lock);
        m_state = STATE_RUNNING;
        m_error = FILE_ERROR_NONE;
        pointer = m_transferPointer;
    }
    const std::int32_t error = transferNow(request, pointer);
    endTransfer(request.operation, error == FILE_ERROR_NONE ? STATE_DONE : STATE_FAILED, error);
}

// Runs without the file's lock, so that pollers are not held up by the disk.
std::int32_t RFile::transferNow(const FileRequest& request, void* pointer) {
    if (request.operation != FILE_OPERATION_READ && request.operation != FILE_OPERATION_WRITE)
        return FILE_ERROR_OTHER;
    if (m_handle.seek(request.offset, request.origin) < 0)
        return lastFileError();
    if (request.operation == FILE_OPERATION_WRITE)
        return m_handle.write(pointer, request.size) ? FILE_ERROR_NONE : lastFileError();
    if (request.size == 0)
        return FILE_ERROR_NONE;
    const std::int64_t got = m_handle.read(pointer, request.size);
    if (got < 0)
        return lastFileError();
    return got == request.size ? FILE_ERROR_NONE : FILE_ERROR_OTHER;
}

// After the state is stored under the lock the file thread touches the file no more: a waiter
// may destroy it as soon as it sees the end.
void RFile::endTransfer(std::int32_t operation, std::int32_t state, std::int32_t error) {
    RScopedLock guard(m_lock);
    if (state == STATE_FAILED && operation == FILE_OPERATION_WRITE && !m_writeFailed) {
        m_writeFailed = true;
        m_writeError = error;
    }
    m_state = state;
    m_error = error;
}
