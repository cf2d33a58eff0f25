// The file system's roots and thread, virtual path mapping, and the lookups built on opening.
#include "engine/core/file_system.h"

#include <atomic>
#include <new>
#include <vector>

#include "engine/core/file.h"
#include "engine/core/file_thread.h"
#include "engine/core/path.h"
#include "engine/core/process_environment.h"
#include "platform/native_file.h"

namespace {

std::atomic<RFileSystem*> publishedFileSystem{nullptr};

constexpr int FILE_THREAD_PRIORITY = 1; // above normal

// "/" followed by the path's parts with "." and empty parts dropped and ".." resolved; empty
// when the path does not begin with '/', climbs above its root or holds a NUL.
std::u16string normalizeVirtualPath(std::u16string_view path) {
    if (path.empty() || path[0] != u'/' || path.find(u'\0') != std::u16string_view::npos)
        return {};
    std::vector<std::u16string_view> parts;
    std::size_t from = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && !isPathSeparator(path[at]))
            continue;
        const std::u16string_view part = path.substr(from, at - from);
        from = at + 1;
        if (part.empty() || part == u".")
            continue;
        if (part != u"..")
            parts.push_back(part);
        else if (parts.empty())
            return {};
        else
            parts.pop_back();
    }
    std::u16string out;
    for (const std::u16string_view part : parts) {
        out += u'/';
        out += part;
    }
    return out.empty() ? std::u16string(u"/") : out;
}

std::u16string rootFolder(std::uint32_t root) {
    const RFileSystem* system = fileSystem();
    if (!system)
        return {};
    switch (root) {
    case FILE_ROOT_DATA:
    case FILE_ROOT_DATA_WRITABLE:
        return system->dataRoot1();
    case FILE_ROOT_DATA2:
        return system->dataRoot2();
    case FILE_ROOT_WORKING:
        return system->workingDirectory();
    default:
        return {};
    }
}

} // namespace

RFileSystem* fileSystem() {
    return publishedFileSystem.load();
}

void publishFileSystem(RFileSystem* system) {
    publishedFileSystem = system;
}

RFileSystem::RFileSystem() = default;

RFileSystem::~RFileSystem() {
    stop();
    RFileSystem* self = this;
    publishedFileSystem.compare_exchange_strong(self, nullptr);
}

bool RFileSystem::start() {
    return start(currentDirectory());
}

bool RFileSystem::start(const std::u16string& workingDirectory) {
    if (isInitialised())
        return true;
    // Roots are put in front of virtual paths, so a relative one would follow the process's
    // current directory wherever it goes.
    if (workingDirectory.empty() || workingDirectory[0] != u'/')
        return false;
    // Like every engine thread, the object comes from the general allocator, so the main
    // queue's release task may drop its last reference whether or not the heaps remain.
    RRef<RFileThread> thread(new (std::nothrow) RFileThread);
    if (!thread)
        return false;
    thread->start(u"RFileThread", FILE_THREAD_PRIORITY, 0);
    RScopedLock guard(m_lock);
    m_fileThread = std::move(thread);
    m_workingDirectory = workingDirectory;
    m_dataRoot1 = joinPath(workingDirectory, u"fsroot/", u"/");
    if (m_dataRoot2 == m_dataRoot1)
        m_dataRoot2.clear();
    m_initialised = true;
    return true;
}

// Initialised is cleared first, so that new requests find no thread and fail at once.
void RFileSystem::stop() {
    RRef<RFileThread> thread;
    {
        RScopedLock guard(m_lock);
        if (!m_initialised)
            return;
        m_initialised = false;
        thread = std::move(m_fileThread);
    }
    thread->shutdown();
}

bool RFileSystem::isInitialised() const {
    RScopedLock guard(m_lock);
    return m_initialised;
}

RRef<RFileThread> RFileSystem::fileThread() const {
    RScopedLock guard(m_lock);
    return m_fileThread;
}

std::u16string RFileSystem::workingDirectory() const {
    RScopedLock guard(m_lock);
    return m_workingDirectory;
}

std::u16string RFileSystem::dataRoot1() const {
    RScopedLock guard(m_lock);
    return m_dataRoot1;
}

std::u16string RFileSystem::dataRoot2() const {
    RScopedLock guard(m_lock);
    return m_dataRoot2;
}

void RFileSystem::setDataRoot2(const std::u16string& root) {
    RScopedLock guard(m_lock);
    m_dataRoot2 = root == m_dataRoot1 ? std::u16string() : root;
}

std::u16string mapVirtualPath(std::u16string_view path, std::uint32_t mode) {
    std::uint32_t root = mode & FILE_ROOT_MASK;
    if (root == FILE_ROOT_DATA_ANY)
        root = FILE_ROOT_DATA;
    if (root == FILE_ROOT_NATIVE) {
        if (path.find(u'\0') != std::u16string_view::npos)
            return {};
        return std::u16string(path);
    }
    const std::u16string clean = normalizeVirtualPath(path);
    if (clean.empty())
        return {};
    const std::u16string folder = rootFolder(root);
    if (folder.empty())
        return {};
    // A root of "/" already ends in the separator the path brings.
    return folder == u"/" ? clean : folder + clean;
}

std::int32_t fileErrorFromSystem(int systemError) {
    using kq::platform::NativeErrorKind;
    switch (kq::platform::nativeErrorKind(systemError)) {
    case NativeErrorKind::notFound:
        return FILE_ERROR_NOT_FOUND;
    case NativeErrorKind::alreadyExists:
        return FILE_ERROR_EXISTS;
    case NativeErrorKind::diskFull:
        return FILE_ERROR_DISK_FULL;
    default:
        return FILE_ERROR_OTHER;
    }
}

bool fileExists(std::u16string_view path, std::uint32_t mode) {
    RFile file;
    return file.open(path, mode & ~FILE_ACCESS_CREATE);
}

std::u16string resolveVariantPath(std::u16string_view path, std::u16string_view extension) {
    if (fileExists(path, FILE_MODE_READ_DATA))
        return std::u16string(path);
    if (extension.empty())
        return {};
    std::u16string variant = fileStem(path);
    variant += extension;
    variant = joinPath(directoryOf(path), variant, u"/");
    return fileExists(variant, FILE_MODE_READ_DATA) ? variant : std::u16string();
}
