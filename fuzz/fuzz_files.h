// Fuzz helper for targets whose readers go through the file system: the platform, a main queue
// and a started file system over a fresh data root, created once for the whole run and removed
// at exit. The root is memory-backed where the system has /dev/shm, since every input writes
// its files there.
#pragma once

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

inline void writeFuzzHostFile(const std::filesystem::path& path, const std::uint8_t* bytes,
                              std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The input's first four bytes (little-endian) as the length of its first part, clipped to
// what follows them.
inline std::size_t fuzzFirstPartSize(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::size_t stated = std::size_t(data[0]) | std::size_t(data[1]) << 8 |
                               std::size_t(data[2]) << 16 | std::size_t(data[3]) << 24;
    return stated < size - 4 ? stated : size - 4;
}
