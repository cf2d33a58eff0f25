/*
 * Forwards service events to the shared call log and hands them back with the frame loop's
 * repeating calls filtered out, so that the service order is left.
 */
#include "engine/app/program_event_log.h"

#include <algorithm>
#include <string_view>

namespace {
// Calls the frame loop makes every frame or step; they say nothing about the service order.
constexpr std::string_view FRAME_LOOP_CALLS[] = {
    "RInputManager::pollDevices",
    "RInputManager::latchInputs",
    "RInputManager::releaseFrames",
    "RInputManager::clearAutoRepeat",
    "RSoundManager::update",
    "RSoundManager::updateFromWorker",
    "tickMoviePlayer",
    "updateMovieSkip",
};
} // namespace

std::vector<std::string> ProgramEventLog::events() const {
    std::vector<std::string> kept = m_log.calls();
    std::erase_if(kept, [](const std::string& call) {
        // Entries match only as whole strings, so a call recorded with an argument, such as
        // name(2), stays even when its bare name is listed.
        return std::find(std::begin(FRAME_LOOP_CALLS), std::end(FRAME_LOOP_CALLS), call) !=
               std::end(FRAME_LOOP_CALLS);
    });
    return kept;
}

void recordProgramEvent(const char* name) {
    recordCall(name);
}

void recordProgramEvent(const char* name, int argument) {
    recordCall(name, argument);
}
