// Native files over POSIX descriptors: loops that finish whole buffers, the error number kept
// per thread, and the temporaries beside a file that saves are written into.
#include "platform/native_file.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kq::platform {

namespace {

// Success does not reset this, so it means something only right after a call that reported
// failure.
thread_local int lastError = 0;
std::atomic<NativeWriteHook> writeHook{nullptr};
std::atomic<std::uint32_t> temporarySerial{0};

// Largest single transfer the kernel performs; bigger requests come back short anyway.
constexpr std::size_t MAX_CHUNK = 0x7FFFF000;

// Returns false so that a caller can record the error and fail in one expression, as in "ok ||
// fail(error)".
bool fail(int error) {
    lastError = error;
    return false;
}

// Must run before any other system call, which could overwrite errno.
bool failWithErrno() {
    return fail(errno);
}

int openFlags(unsigned access) {
    const bool read = access & NATIVE_READ;
    const bool write = access & NATIVE_WRITE;
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    // A reader never waits for a FIFO's writer nor takes a terminal as its own; the status
    // check after the open refuses both.
    if (!write)
        flags |= O_NONBLOCK | O_NOCTTY;
    // NATIVE_CREATE counts only together with NATIVE_WRITE. NATIVE_EXCLUSIVE puts O_EXCL in place
    // of O_TRUNC: access 14 (write 2, create 4, exclusive 8) gives O_WRONLY, O_CREAT and O_EXCL,
    // so an existing file is refused rather than emptied.
    if (write && (access & NATIVE_CREATE)) {
        flags |= O_CREAT;
        flags |= (access & NATIVE_EXCLUSIVE) ? O_EXCL : O_TRUNC;
    }
    return flags;
}

int openRetrying(const std::string& path, int flags, mode_t permissions) {
    for (;;) {
        const int descriptor = ::open(path.c_str(), flags, permissions);
        if (descriptor >= 0 || errno != EINTR)
            return descriptor;
    }
}

// The error an opened descriptor is refused with (0 for none): a folder is never a file, and a
// read-only open takes only a regular file, whose reads then block as usual.
int refusalOfOpened(int descriptor, bool readOnly) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    // A descriptor opened for writing may be anything but a folder, and openFlags gave it no
    // O_NONBLOCK to clear.
    if (!readOnly)
        return 0;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    return 0;
}

// Gives "saves" for "saves/slot", "/" for "/slot" and "." for a bare "slot", so the result can be
// opened as a folder in each case.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The process in entry when it is a temporary of name (".<name>.<process>.<serial>.tmp", as
// temporaryPathBeside makes them); 0 for any other entry.
pid_t temporaryOwner(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + ".";
    const std::string suffix = ".tmp";
    // The size test comes first: it keeps prefix and suffix from overlapping and leaves at least
    // one character for the middle part.
    if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix))
        return 0;
    const std::string middle =
        entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    // Accepts only digits, one dot, digits: "412.7" passes, while "412.", ".7" and "4.1.2" do not.
    // At most nine digits may stand before the dot, so the number is at most 999999999 and fits a
    // 32-bit process id.
    if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size() || dot > 9 ||
        middle.find_first_not_of("0123456789.") != std::string::npos ||
        middle.find('.', dot + 1) != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::strtol(middle.substr(0, dot).c_str(), nullptr, 10));
}

// Removes the temporaries of target left by writers that died before their rename (a killed
// or crashed save). A temporary of a process that still runs, this one included, is kept: it
// may be a save in progress. Best effort: what cannot be listed or removed is left.
void removeStaleTemporariesBeside(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* folder = ::opendir(folderOf(target).c_str());
    if (!folder)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t owner = temporaryOwner(entry->d_name, name);
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it gone; EPERM means it runs under another user, so its file stays. Owners of 0 must be
        // skipped before the call, because kill(0, ...) addresses the caller's whole process
        // group.
        if (owner <= 0 || owner == self || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// The process of a temporary of any file ("."<name>"."<process>"."<serial>".tmp" with a
// non-empty name); 0 for any other entry.
pid_t anyTemporaryOwner(const std::string& entry) {
    const std::string suffix = ".tmp";
    if (entry.size() <= suffix.size() + 1 || entry[0] != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix))
        return 0;
    const std::string stem = entry.substr(0, entry.size() - suffix.size());
    const std::size_t serialDot = stem.rfind('.');
    // A dot at index 0 leaves no room for a process part, and serialDot - 1 would wrap round to a
    // search of the whole string.
    if (serialDot == std::string::npos || serialDot == 0)
        return 0;
    // Searching from the end lets the name itself hold dots: ".a.b.12.3.tmp" has the stem
    // ".a.b.12.3", with the serial dot at 7 and the process dot at 4, so the name is "a.b". A
    // process dot below 2 would mean an empty name.
    const std::size_t processDot = stem.rfind('.', serialDot - 1);
    if (processDot == std::string::npos || processDot < 2)
        return 0;
    // The extracted name goes through temporaryOwner so that both sweeps apply the same digit
    // checks.
    return temporaryOwner(entry, stem.substr(1, processDot - 1));
}

} // namespace

// Works like removeStaleTemporariesBeside, but derives the name from each entry instead of
// matching one target. Subfolders are not entered.
void removeStaleTemporariesIn(const std::string& folderPath) {
    DIR* folder = ::opendir(folderPath.c_str());
    if (!folder)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t owner = anyTemporaryOwner(entry->d_name);
        if (owner <= 0 || owner == self || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

bool createNativeFolders(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return fail(ENOENT);
    // Starting past a leading slash keeps the first prefix from being empty. "/a/b" makes "/a" and
    // then "/a/b".
    std::size_t at = path[0] == '/' ? 1 : 0;
    for (;;) {
        const std::size_t slash = path.find('/', at);
        const std::string prefix = path.substr(0, slash);
        // EEXIST is accepted for whatever holds the name, a plain file included, so the stat after
        // the loop decides whether the full path really is a folder.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return failWithErrno();
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return failWithErrno();
    return S_ISDIR(info.st_mode) || fail(ENOTDIR);
}

NativeErrorKind nativeErrorKind(int systemError) {
    switch (systemError) {
    case ENOENT:
    // ENOTDIR arises when a part of the path above the last is not a folder, so the file asked for
    // cannot exist there.
    case ENOTDIR:
        return NativeErrorKind::notFound;
    case EEXIST:
        return NativeErrorKind::alreadyExists;
    case ENOSPC:
    case EDQUOT:
        return NativeErrorKind::diskFull;
    default:
        return NativeErrorKind::other;
    }
}

int lastNativeError() {
    return lastError;
}

// The result of close() is lost here. A writer that must know whether its data was accepted has to
// call close() itself first.
NativeFile::~NativeFile() {
    close();
}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    // Without this test a self-move would close the descriptor before taking it over.
    if (this != &other) {
        close();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

bool NativeFile::open(const std::string& path, unsigned access) {
    // A failed open therefore leaves the object closed, not holding its earlier file; m_descriptor
    // is set only once every check has passed.
    close();
    if (!(access & (NATIVE_READ | NATIVE_WRITE)))
        return fail(EINVAL);
    // c_str() stops at the first NUL, so such a path would otherwise open a different, shorter
    // name.
    if (path.find('\0') != std::string::npos)
        return fail(ENOENT);
    const int descriptor = openRetrying(path, openFlags(access), 0666);
    if (descriptor < 0)
        return failWithErrno();
    // The check works on the descriptor, not the path, so it judges exactly what was opened. Its
    // error is held in a local because the close that follows may change errno.
    const int error = refusalOfOpened(descriptor, !(access & NATIVE_WRITE));
    if (error != 0) {
        ::close(descriptor);
        return fail(error);
    }
    m_descriptor = descriptor;
    return true;
}

bool NativeFile::createTemporaryBeside(const std::string& target, bool readable,
                                       std::string& temporaryPath) {
    close();
    struct stat targetInfo {};
    // Taken before the new file is made; stat follows links, so the mode is that of the file a
    // link leads to.
    const bool targetExists = ::stat(target.c_str(), &targetInfo) == 0;
    const unsigned access =
        NATIVE_WRITE | NATIVE_CREATE | NATIVE_EXCLUSIVE | (readable ? NATIVE_READ : 0);
    removeStaleTemporariesBeside(target);
    // A name taken by a leftover of another process is skipped.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryPathBeside(target);
        if (open(candidate, access)) {
            // Replaces the 0666-less-umask mode that open() gave. The mask drops the file type
            // bits: a mode of 0100600 becomes 0600.
            if (targetExists)
                ::fchmod(m_descriptor, targetInfo.st_mode & 07777);
            temporaryPath = candidate;
            return true;
        }
        // Only a taken name is worth another try, since temporaryPathBeside gives a new serial
        // each time. Other errors, such as a missing folder, would repeat for each name. After 100
        // taken names lastError is still EEXIST.
        if (lastError != EEXIST)
            return false;
    }
    return false;
}

bool NativeFile::close() {
    if (m_descriptor < 0)
        return true;
    // Clearing the member first means that neither the destructor nor a second close() can close a
    // number the system has since given to another file.
    const int descriptor = std::exchange(m_descriptor, -1);
    // The descriptor is gone even when close reports an error, so it is never retried.
    if (::close(descriptor) != 0 && errno != EINTR)
        return failWithErrno();
    return true;
}

// A count below size means the file ended. A failure after some chunks still answers -1, although
// the position has moved and part of the buffer is filled.
std::int64_t NativeFile::read(void* destination, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < size) {
        // A request of 3221225472 bytes (3 GiB) asks for 2147479552 first and, if that arrives
        // whole, for the remaining 1073745920.
        const std::size_t chunk = size - done < MAX_CHUNK ? size - done : MAX_CHUNK;
        const ssize_t got = ::read(m_descriptor, bytes + done, chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failWithErrno();
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool NativeFile::write(const void* source, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(source);
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done < MAX_CHUNK ? size - done : MAX_CHUNK;
        // Loaded anew on each pass, so the hook also runs again after an interrupted write, with
        // the same done. If it lowers a 4096-byte chunk to 100, 100 bytes are requested, and after
        // they are written it is called with done at 100.
        if (NativeWriteHook hook = writeHook.load()) {
            std::size_t limit = chunk;
            if (const int injected = hook(done, limit))
                return fail(injected);
            if (limit > 0 && limit < chunk)
                chunk = limit;
        }
        const ssize_t put = ::write(m_descriptor, bytes + done, chunk);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return failWithErrno();
        if (put == 0)
            return fail(EIO); // no progress and no reason: never loop for ever
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::int64_t NativeFile::seek(std::int64_t offset, int origin) {
    // Indexed by origin, so the order must match NATIVE_SEEK_BEGIN, NATIVE_SEEK_CURRENT and
    // NATIVE_SEEK_END, and the range check must come before the lookup.
    static constexpr int WHENCE[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < NATIVE_SEEK_BEGIN || origin > NATIVE_SEEK_END) {
        fail(EINVAL);
        return -1;
    }
    const off_t position = ::lseek(m_descriptor, static_cast<off_t>(offset), WHENCE[origin]);
    if (position < 0) {
        failWithErrno();
        return -1;
    }
    return static_cast<std::int64_t>(position);
}

// Asks the descriptor's status rather than seeking to the end, so the read and write position
// stays put.
std::int64_t NativeFile::size() const {
    struct stat info {};
    if (::fstat(m_descriptor, &info) != 0) {
        failWithErrno();
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool NativeFile::sync() {
    for (;;) {
        if (::fsync(m_descriptor) == 0)
            return true;
        // Only an interruption is retried; another error is recorded and returned at once.
        if (errno != EINTR)
            return failWithErrno();
    }
}

NativePathKind nativePathKind(const std::string& path) {
    struct stat info {};
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
        return NativePathKind::missing;
    if (S_ISREG(info.st_mode))
        return NativePathKind::regular;
    return S_ISDIR(info.st_mode) ? NativePathKind::folder : NativePathKind::other;
}

namespace {

const char* kindName(mode_t mode) {
    if (S_ISREG(mode))
        return "a file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return S_ISSOCK(mode) ? "a socket" : "neither a file nor a folder";
}

// What the path's status says against wanted (a regular file unless folder); empty when it is
// of that kind.
std::string statusProblem(const std::string& path, NativePathKind wanted) {
    // Any wanted kind other than folder is judged as a regular file.
    const bool folder = wanted == NativePathKind::folder;
    if (path.empty())
        return folder ? "an empty path names no folder" : "an empty path names no file";
    struct stat info {};
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) {
        // With a NUL in the path stat is never called and errno holds an unrelated value, so
        // ENOENT is supplied.
        const int error = path.find('\0') != std::string::npos ? ENOENT : errno;
        if (error == ENOENT || error == ENOTDIR)
            return path + (folder ? ": no such folder" : ": no such file");
        return path + ": cannot be read: " + std::strerror(error);
    }
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return path + ": is " + kindName(info.st_mode) +
               (folder ? ", not a folder" : ", not a file");
    return {};
}

} // namespace

bool openNativeInputFile(NativeFile& file, const std::string& path, std::string& problem) {
    file.close();
    // The status goes first because it can name the kind in the message. open() then tests the
    // permission and checks the kind again on the descriptor, in case the path changed in between.
    problem = statusProblem(path, NativePathKind::regular);
    if (problem.empty() && !file.open(path, NATIVE_READ))
        problem = path + ": cannot be read: " + std::strerror(lastNativeError());
    return problem.empty();
}

std::string nativeInputProblem(const std::string& path, NativePathKind wanted) {
    if (wanted != NativePathKind::folder) {
        NativeFile file;
        std::string problem;
        openNativeInputFile(file, path, problem);
        return problem;
    }
    std::string problem = statusProblem(path, wanted);
    if (!problem.empty())
        return problem;
    // The status does not show whether this process may list the folder, so it is opened as a
    // test.
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return path + ": cannot be listed: " + std::strerror(errno);
    ::closedir(folder);
    return {};
}

bool readNativeInputFile(const std::string& path, std::string& bytes, std::string& problem,
                         std::size_t limit) {
    bytes.clear();
    NativeFile file;
    if (!openNativeInputFile(file, path, problem))
        return false;
    const std::int64_t size = file.size();
    // The sign test guards the cast, which would turn -1 into a huge size. A file of exactly limit
    // bytes is accepted.
    if (size >= 0 && static_cast<std::uint64_t>(size) > limit) {
        problem = path + ": is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    // A failed size() skips the read, so lastNativeError() still holds the reason for the message.
    // The read asks for no more than the size found above, so bytes appended meanwhile are left
    // out.
    const std::int64_t got = size < 0 ? -1 : file.read(bytes.data(), bytes.size());
    if (got < 0) {
        problem = path + ": cannot be read: " + std::strerror(lastNativeError());
        bytes.clear();
        return false;
    }
    // A file that shrank while it was read gives what it still had.
    bytes.resize(static_cast<std::size_t>(got));
    return true;
}

std::string resolvedNativePath(const std::string& path) {
    // With a null buffer realpath allocates the result, which must be released with free.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        failWithErrno();
        return {};
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool renameNativeFile(const std::string& from, const std::string& to) {
    // rename cannot cross file systems, which is why temporaries are made in the target's own
    // folder.
    return ::rename(from.c_str(), to.c_str()) == 0 || failWithErrno();
}

bool removeNativeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || failWithErrno();
}

// A rename changes the folder's entries, not the file's data, so the folder itself is synced. The
// new file's contents need their own sync() before the rename.
bool syncFolderOf(const std::string& path) {
    const int descriptor = openRetrying(folderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descriptor < 0)
        return failWithErrno();
    // The error is recorded before the descriptor is closed, while errno still belongs to fsync.
    const bool synced = ::fsync(descriptor) == 0 || failWithErrno();
    ::close(descriptor);
    return synced;
}

std::string temporaryPathBeside(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The first call in process 412 for "saves/slot.dat" gives "saves/.slot.dat.412.1.tmp".
    // temporaryOwner parses this layout, so the two must change together. The atomic serial keeps
    // names from concurrent threads apart.
    return folder + "." + name + "." + std::to_string(::getpid()) + "." +
           std::to_string(temporarySerial.fetch_add(1) + 1) + ".tmp";
}

// Applies to writes on all threads; one already in its loop picks up the change at its next chunk.
void setNativeWriteHook(NativeWriteHook hook) {
    writeHook = hook;
}

} // namespace kq::platform
