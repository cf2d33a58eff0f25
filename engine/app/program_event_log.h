// A record of the services the program entry creates, starts, stops and destroys, in one
// sequence with the media services' own calls, for tests that check the start-up and teardown
// order. Costs one atomic load per event while nothing records.
#pragma once

#include <string>
#include <vector>

#include "engine/core/call_log.h"

// Records while it exists; one at a time, shared with CallLog (only one of the two
// records).
class ProgramEventLog {
public:
    // Every event in order, without the frame loop's per-frame and per-step calls (polling,
    // latching, the sound updates, the movie tick).
    std::vector<std::string> events() const;
    // Everything recorded, the frame loop's calls included.
    std::vector<std::string> allCalls() const { return m_log.calls(); }
    void clear() { m_log.clear(); }

private:
    CallLog m_log;
};

// Recorded as name, or as "name(argument)"; nothing while no log records.
void recordProgramEvent(const char* name);
void recordProgramEvent(const char* name, int argument);
