// Records the game's sound calls (playSe, stopSe, stopSeChannel, playVoice,
// playCharacterVoice, stopVoicesByKey) with their arguments in call order while it exists; no
// bank, channel or device is needed. One at a time.
#pragma once

#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"

class SoundRecorder {
public:
    // False when another recorder already records (this one then records nothing).
    bool isRecording() const { return m_log.isRecording(); }
    std::vector<SoundCall> calls() const { return m_log.calls(); }
    // The calls as text: "playSe(42,0)", "stopSe(7)", "stopSeChannel(6,120)",
    // "playVoice(key,line,owner)", "playCharacterVoice(row,line,bankGiven,owner)",
    // "stopVoicesByKey(key)".
    std::vector<std::string> texts() const;
    // Only the calls of one name.
    std::vector<SoundCall> callsOf(const std::string& name) const;
    void clear() { m_log.clear(); }

private:
    SoundCallLog m_log;
};
