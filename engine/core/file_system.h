// The virtual file system: path-mode words and their roots, the file error codes, the
// process-wide file system that holds the roots and owns the file thread, and path lookups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/critical_section.h"
#include "engine/core/object.h"

class RFileThread;

// A path-mode word: the high half selects the root, the low bits the access wanted. Every root
// code carries its own readable (bit 30) and writable (bit 31) bits.
constexpr std::uint32_t FILE_ROOT_MASK = 0xFFFF0000;
constexpr std::uint32_t FILE_ROOT_READABLE = 0x40000000;
constexpr std::uint32_t FILE_ROOT_WRITABLE = 0x80000000;
constexpr std::uint32_t FILE_ROOT_DATA = 0x40010000;          // data root 1, read only
constexpr std::uint32_t FILE_ROOT_DATA2 = 0x40020000;         // data root 2, read only
constexpr std::uint32_t FILE_ROOT_DATA_ANY = 0x40040000;      // root 2 when the file is there
constexpr std::uint32_t FILE_ROOT_WORKING = 0xC0100000;       // the working directory
constexpr std::uint32_t FILE_ROOT_DATA_WRITABLE = 0xC0200000; // data root 1, writable
// The path is a native path, used unchanged. Only for paths the program builds itself (the
// controller configuration beside the program, a movie's mapped path): a path taken from a data
// file or any other outside input must never be opened under this root.
constexpr std::uint32_t FILE_ROOT_NATIVE = 0xCFFF0000;

constexpr std::uint32_t FILE_ACCESS_READ = 1;
constexpr std::uint32_t FILE_ACCESS_WRITE = 2;
constexpr std::uint32_t FILE_ACCESS_CREATE = 4; // with write: a new file replaces the old one

constexpr std::uint32_t FILE_MODE_READ_DATA = 0x40040001;
constexpr std::uint32_t FILE_MODE_SOURCE_BASE = 0x40040000; // file sources add the read bit
constexpr std::uint32_t FILE_MODE_READ_WORKING = 0xC0100001;
constexpr std::uint32_t FILE_MODE_SAVE = 0xC0100006;
constexpr std::uint32_t FILE_MODE_READ_NATIVE = 0xCFFF0001;

// File error codes.
constexpr std::int32_t FILE_ERROR_NONE = 0;
constexpr std::int32_t FILE_ERROR_NOT_FOUND = 2; // also a path that maps to nothing
constexpr std::int32_t FILE_ERROR_EXISTS = 3;
constexpr std::int32_t FILE_ERROR_DISK_FULL = 5;
constexpr std::int32_t FILE_ERROR_OTHER = 7;

// The data roots and the file thread. Constructed, published and started by the program entry
// before any other subsystem; stopped after the application has ended.
class RFileSystem {
public:
    RFileSystem();
    // Stops a running file system and withdraws the published pointer when it is this one.
    ~RFileSystem();
    RFileSystem(const RFileSystem&) = delete;
    RFileSystem& operator=(const RFileSystem&) = delete;

    // Starts "RFileThread" and sets data root 1 to "<working directory>/fsroot". The working
    // directory is the process's current one, or the one a test passes. False when the thread
    // cannot be created or the directory is not an absolute path.
    bool start();
    bool start(const std::u16string& workingDirectory);
    // Ends every queued request (error 7), lets the running one finish, then ends and joins the
    // thread. Requests made afterwards fail at once.
    void stop();

    bool isInitialised() const;
    // Null while not started.
    RRef<RFileThread> fileThread() const;
    std::u16string workingDirectory() const;
    std::u16string dataRoot1() const;
    std::u16string dataRoot2() const;
    // A second, read-only data root searched before the first by FILE_ROOT_DATA_ANY; empty (the
    // default) for none, and cleared when it equals data root 1.
    void setDataRoot2(const std::u16string& root);

private:
    mutable RCriticalSection m_lock;
    bool m_initialised = false;
    RRef<RFileThread> m_fileThread;
    std::u16string m_dataRoot1;
    std::u16string m_dataRoot2;
    std::u16string m_workingDirectory;
};

// The published file system, null while there is none.
RFileSystem* fileSystem();
void publishFileSystem(RFileSystem* system);

// The native path of a virtual path under the mode word's root, or empty when it maps to
// nothing: a path not beginning with '/', one that climbs above its root ("/../x", "\\a\\..\\..")
// or holds a NUL, an unknown root, or a root that is not set. "." and ".." are resolved and
// empty parts dropped before the root is put in front. FILE_ROOT_DATA_ANY maps under data root
// 1; the choice of root 2 is made when a file is opened.
std::u16string mapVirtualPath(std::u16string_view path, std::uint32_t mode);

// The file error code of a failed system call's error number: not found 2, exists 3, disk
// full 5, any other (0 included, since it is asked only after a failure) 7.
std::int32_t fileErrorFromSystem(int systemError);

// True when the path opens with the mode word. The create bit is ignored, so the test never
// creates or truncates a file.
bool fileExists(std::u16string_view path, std::uint32_t mode);

// The path when it exists under FILE_MODE_READ_DATA; else, for a non-empty alternative
// extension, the path with its extension replaced by that one when that exists; else empty.
std::u16string resolveVariantPath(std::u16string_view path, std::u16string_view extension);
