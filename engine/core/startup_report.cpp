/*
 * Turns one copy of the platform state and the list of installed heaps into a multi-line text. The
 * window title and product code come first, then the platform facts, then one line per heap in the
 * order installedHeaps gives them.
 */
#include "engine/core/startup_report.h"

#include "engine/core/format.h"
#include "engine/core/heap_table.h"
#include "engine/core/platform_state.h"
#include "engine/core/utf.h"

namespace {
const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

std::string heapLine(const HeapReportEntry& heap) {
    // A region size of zero marks a heap without a region of its own, so the used and managed
    // figures are left out.
    if (heap.regionSize == 0)
        return formatNarrow("  heap %2d %-16s over the system allocator\n", heap.heapId, heap.name);
    // The formatByteSize temporaries live until the whole return expression ends, so their c_str
    // pointers stay valid during the call.
    return formatNarrow("  heap %2d %-16s region %ls, used %ls of %ls\n", heap.heapId, heap.name,
                        formatByteSize(heap.regionSize).c_str(),
                        formatByteSize(heap.stats.usedBytes).c_str(),
                        formatByteSize(heap.stats.managedBytes).c_str());
}
} // namespace

std::string buildStartupReport() {
    const PlatformState s = platformState();
    std::string report;
    report += utf16ToUtf8(s.windowTitle) + " (" + utf16ToUtf8(s.productCodeText) + ")\n";
    report += "  system " + utf16ToUtf8(s.versionText) + "\n";
    report += formatNarrow("  64-bit %s, SSE2 %s, SSSE3 %s\n", yesNo(s.os.is64Bit), yesNo(s.sse2),
                           yesNo(s.ssse3));
    report += formatNarrow("  platform service %s\n", s.platformServiceUp ? "up" : "down");
    for (const HeapReportEntry& heap : installedHeaps())
        report += heapLine(heap);
    return report;
}
