// Native files under the engine's file system: an owned descriptor with whole-buffer reads and
// writes, seeks, sizes and sync, plus rename, removal and the temporaries that saves replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kq::platform {

// Access bits of NativeFile::open.
constexpr unsigned NATIVE_READ = 1;
constexpr unsigned NATIVE_WRITE = 2;
constexpr unsigned NATIVE_CREATE = 4;    // with write: create, or truncate an existing file
constexpr unsigned NATIVE_EXCLUSIVE = 8; // with create: fail (EEXIST) when the name exists

// Seek origins, as the engine's file requests number them.
constexpr int NATIVE_SEEK_BEGIN = 0;
constexpr int NATIVE_SEEK_CURRENT = 1;
constexpr int NATIVE_SEEK_END = 2;

// What a system error number means to a caller.
enum class NativeErrorKind { notFound, alreadyExists, diskFull, other };
NativeErrorKind nativeErrorKind(int systemError);

// The error number of the calling thread's last failed call into this service, 0 before any.
int lastNativeError();

// One open file; move-only, closed by its destructor. A file object is used by one thread at
// a time; the engine hands it between threads under its own locks.
class NativeFile {
public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    // Opens close-on-exec; a created file gets 0666 less the umask. A folder is refused
    // (EISDIR), and so is an access without the read or write bit (EINVAL). A read-only open
    // takes regular files only and never blocks: a FIFO, a device or a socket is refused
    // (EINVAL) without waiting for a writer. Closes first.
    bool open(const std::string& path, unsigned access);
    // Creates a new, empty file for writing (reading too with readable) beside target under a
    // unique hidden name, with the permission bits of target when it exists. The name is
    // created exclusively, so a link or file already there is never opened. Temporaries of
    // target left by processes that no longer run (a save killed before its rename) are
    // removed first.
    bool createTemporaryBeside(const std::string& target, bool readable,
                               std::string& temporaryPath);
    // False when the system reports a failure (a write it could not complete); the file is
    // closed either way. Closing a closed file succeeds.
    bool close();
    bool isOpen() const { return m_descriptor >= 0; }

    // Reads until size bytes have arrived or the file ends; the bytes read, -1 on failure.
    std::int64_t read(void* destination, std::size_t size);
    // Writes every byte, retrying short writes and interruptions; false on failure, when a
    // part may have been written.
    bool write(const void* source, std::size_t size);
    // Moves the position; the new position, -1 on failure (a bad origin is EINVAL).
    std::int64_t seek(std::int64_t offset, int origin);
    // The file's size in bytes, -1 on failure.
    std::int64_t size() const;
    // Flushes the file's data to the device.
    bool sync();

private:
    int m_descriptor = -1;
};

enum class NativePathKind { missing, regular, folder, other };
// Follows links; a path that cannot be examined counts as missing.
NativePathKind nativePathKind(const std::string& path);
// Why path is not what a program was asked to read, for wanted regular (a file) or folder:
// empty when it names a regular file this process can open for reading, or a folder it can
// list (links followed). Otherwise one line naming the path: "PATH: no such file" (or
// folder), "PATH: is a folder, not a file", "PATH: is a FIFO, not a file", "PATH: is a file,
// not a folder", "PATH: cannot be read: <the system's reason>". Never blocks: a FIFO or a
// device is named from its status, never opened.
std::string nativeInputProblem(const std::string& path, NativePathKind wanted);
// Opens path for reading when nativeInputProblem finds nothing against it as a file (closing
// what file had open); false with that problem otherwise.
bool openNativeInputFile(NativeFile& file, const std::string& path, std::string& problem);
// The whole regular file at path into bytes (replacing them). False, with problem (the lines
// of nativeInputProblem, "PATH: is larger than N bytes", "PATH: cannot be read: <reason>" for
// a read that fails), for anything else; bytes are then empty.
bool readNativeInputFile(const std::string& path, std::string& bytes, std::string& problem,
                         std::size_t limit = std::size_t{1} << 31);
// The absolute path with every link resolved; empty when it cannot be resolved.
std::string resolvedNativePath(const std::string& path);

// Creates the folder at path and every missing folder above it (0777 less the umask); true
// when path is a folder afterwards.
bool createNativeFolders(const std::string& path);
// Removes from the folder the temporaries of any file (".<name>.<process>.<serial>.tmp") whose
// writer no longer runs, so that nothing a killed save left behind piles up. A temporary of a
// running process is kept. Best effort: what cannot be listed or removed is left.
void removeStaleTemporariesIn(const std::string& folder);

// Replaces to atomically when it exists.
bool renameNativeFile(const std::string& from, const std::string& to);
bool removeNativeFile(const std::string& path);
// Makes a finished rename in the folder holding path durable.
bool syncFolderOf(const std::string& path);

// A name in the folder of path for its replacement: ".<name>.<process>.<serial>.tmp". Unique
// within the process; the creator still opens it exclusively.
std::string temporaryPathBeside(const std::string& path);

// Test seam over NativeFile::write, called before each write system call with the bytes of the
// current write already written; it may lower chunk (never to 0). A non-zero answer fails the
// write with that error number instead of calling the system. Null (the default) for none.
using NativeWriteHook = int (*)(std::size_t writtenSoFar, std::size_t& chunk);
void setNativeWriteHook(NativeWriteHook hook);

} // namespace kq::platform
