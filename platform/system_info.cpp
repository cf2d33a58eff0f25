/*
 * Fills two plain structs by asking the kernel through uname and the processor through CPUID, and
 * keeps a field's default wherever its source gives nothing.
 */
#include "platform/system_info.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kq::platform {

SystemInfo readSystemInfo() {
    SystemInfo info;
    utsname names{};
    if (uname(&names) == 0) {
        info.systemName = names.sysname;
        std::sscanf(names.release, "%d.%d", &info.versionMajor, &info.versionMinor);
        // A 32-bit build on a 64-bit kernel still counts, since a machine name such as x86_64
        // contains 64.
        info.is64Bit = sizeof(void*) == 8 || std::strstr(names.machine, "64") != nullptr;
    }
    return info;
}

CpuFeatures readCpuFeatures() {
    CpuFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    features.highestBasicLeaf = __get_cpuid_max(0, nullptr);
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (features.highestBasicLeaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        features.sse2 = (edx >> 26) & 1u;
        features.ssse3 = (ecx >> 9) & 1u;
    }
#endif
    return features;
}

} // namespace kq::platform
