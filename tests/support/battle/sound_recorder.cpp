/*
 * Turns the logged sound calls into what tests compare: one text per call, or the calls whose name
 * matches exactly, both in log order.
 */
#include "tests/support/battle/sound_recorder.h"

std::vector<std::string> SoundRecorder::texts() const {
    std::vector<std::string> out;
    for (const SoundCall& call : m_log.calls())
        out.push_back(call.text());
    return out;
}

std::vector<SoundCall> SoundRecorder::callsOf(const std::string& name) const {
    std::vector<SoundCall> out;
    for (SoundCall& call : m_log.calls()) {
        if (call.name == name)
            out.push_back(std::move(call));
    }
    return out;
}
