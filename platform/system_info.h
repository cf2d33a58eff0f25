// Facts about the machine that start-up checks and reports.
#pragma once

#include <cstdint>
#include <string>

namespace kq::platform {

struct SystemInfo {
    std::string systemName; // "Linux"
    int versionMajor = 0;   // kernel release, "6.1.0-13" gives 6, 1
    int versionMinor = 0;
    bool is64Bit = false;
};

struct CpuFeatures {
    std::uint32_t highestBasicLeaf = 0; // 0 when the identification has no leaf 1
    bool sse2 = false;
    bool ssse3 = false;
};

SystemInfo readSystemInfo();
CpuFeatures readCpuFeatures();

} // namespace kq::platform
