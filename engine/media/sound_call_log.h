// A record of the game's sound calls (playSe, playSeOnVoiceChannels, playBgm, pauseBgm,
// resumeBgm, stopBgm, stopSe, stopSeChannel, playVoice, playCharacterVoice, stopVoicesByKey,
// playSceneVoice with the name's length, stopSceneVoice) with their arguments in call order, for tests of the code that makes them: no bank, channel or
// device is needed. Costs one atomic load per call while nothing records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct SoundCall {
    std::string name; // "playSe", "stopSe", ...
    std::vector<std::int64_t> arguments;

    // "playSe(42,0)".
    std::string text() const;
    bool operator==(const SoundCall&) const = default;
};

// Records while it exists; one at a time (a second one records nothing). Safe from any thread.
class SoundCallLog {
public:
    SoundCallLog();
    ~SoundCallLog();
    SoundCallLog(const SoundCallLog&) = delete;
    SoundCallLog& operator=(const SoundCallLog&) = delete;

    // False for a log made while another one records.
    bool isRecording() const;
    std::vector<SoundCall> calls() const;
    // How many recorded calls have the name and the first argument.
    int count(std::string_view name, std::int64_t firstArgument) const;
    void clear();
    void append(SoundCall call);

private:
    mutable std::mutex m_lock;
    std::vector<SoundCall> m_calls;
};

// Called by the sound calls on entry; nothing while no log records.
void recordSoundCall(const char* name, std::initializer_list<std::int64_t> arguments);
