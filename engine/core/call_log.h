// An ordered record of calls into services (sound, movie and input, the program entry, the game's
// managers), for tests that check when and in which order they are driven. Costs one atomic
// load per call while nothing records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Records while it exists; one at a time (a second one records nothing).
class CallLog {
public:
    CallLog();
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    // Every call in order, e.g. "RInputManager::pollDevices" or "RInputManager::setSlot(2)".
    std::vector<std::string> calls() const;
    // The calls without those named name (the worker's update, which runs on its own clock).
    std::vector<std::string> callsExcept(std::string_view name) const;
    int count(std::string_view call) const;
    void clear();
    // Adds one entry (the services go through recordCall).
    void append(std::string call);

private:
    std::vector<std::string> m_calls;
};

// Called by the services on entry; does nothing while no log records. Safe from any thread.
void recordCall(const char* name);
// Recorded as "name(argument)".
void recordCall(const char* name, int argument);
