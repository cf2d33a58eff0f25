// Fuzz helper for targets whose readers go through the file system: the platform, a main queue
// and a started file system over a fresh data root, created once for the whole run and removed
// at exit. The root is memory-backed where the system has /dev/shm, since every input writes
// its files there.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "fuzz/fuzz_heaps.h"

// The host folder under which the data root's virtual path "/" lies.
inline const std::filesystem::path& ensureFuzzFileSystem(const char* name) {
    static const std::filesystem::path dataRoot = [name] {
        ensureFuzzHeaps();
        if (!startPlatform())
            __builtin_trap();
        new RTaskQueue(platformState().mainThreadId, u"MainThread's taskQueue");
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        static const std::filesystem::path folder =
            base / (std::string(name) + "." + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "fsroot");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        auto* system = new RFileSystem;
        publishFileSystem(system);
        if (!system->start(utf8ToUtf16(folder.string())))
            __builtin_trap();
        return folder / "fsroot";
    }();
    return dataRoot;
}

// Replaces the file's bytes, keeping the file itself (and so any other name it has). The
// stream is unbuffered: the bytes go out in one write, and no buffer is allocated per input.
inline void writeFuzzHostFile(const std::filesystem::path& path, const std::uint8_t* bytes,
                              std::size_t size) {
    std::ofstream out;
    out.rdbuf()->pubsetbuf(nullptr, 0);
    out.open(path, std::ios::binary | std::ios::trunc);
    if (size > 0)
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// A host file that every input's bytes replace: opened once for the whole run, then written in
// place and cut to the input's size, two system calls an input with no open or allocation.
class FuzzHostFile {
public:
    explicit FuzzHostFile(const std::filesystem::path& path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        if (m_fd < 0)
            __builtin_trap();
    }
    FuzzHostFile(const FuzzHostFile&) = delete;
    FuzzHostFile& operator=(const FuzzHostFile&) = delete;

    void replace(const std::uint8_t* bytes, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t written =
                ::pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(done));
            if (written <= 0)
                __builtin_trap();
            done += static_cast<std::size_t>(written);
        }
        if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
            __builtin_trap();
    }

private:
    int m_fd;
};

// The input's first four bytes (little-endian) as the length of its first part, clipped to
// what follows them.
inline std::size_t fuzzFirstPartSize(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::size_t stated = std::size_t(data[0]) | std::size_t(data[1]) << 8 |
                               std::size_t(data[2]) << 16 | std::size_t(data[3]) << 24;
    return stated < size - 4 ? stated : size - 4;
}
