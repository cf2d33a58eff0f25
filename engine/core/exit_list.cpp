/*
 * Keeps a process-wide stack of teardowns: registration pushes at the back and the run pops from
 * the back until nothing is left, so entries added during the run are taken by the same loop.
 */
#include "engine/core/exit_list.h"

#include <string>
#include <utility>

#include "engine/core/call_log.h"

namespace {

struct ExitListEntry {
    std::string name;
    ExitTeardown teardown;
    void* context;
};

// Never destroyed, so registering from a teardown or late in the process stays safe.
std::vector<ExitListEntry>& exitListEntries() {
    static auto* entries = new std::vector<ExitListEntry>;
    return *entries;
}

} // namespace

void registerExitTeardown(std::string name, ExitTeardown teardown, void* context) {
    exitListEntries().push_back({std::move(name), teardown, context});
}

void runExitList() {
    std::vector<ExitListEntry>& entries = exitListEntries();
    while (!entries.empty()) {
        // Copied and popped before the call, since a teardown may register another and so
        // reallocate the vector or change its back.
        const ExitListEntry entry = entries.back();
        entries.pop_back();
        recordCall(("exit " + entry.name).c_str());
        if (entry.teardown)
            entry.teardown(entry.context);
    }
}

std::vector<std::string> exitListNames() {
    std::vector<std::string> names;
    for (const ExitListEntry& entry : exitListEntries())
        names.push_back(entry.name);
    return names;
}
