#include "game/app/game_sound.h"

#include "engine/core/call_log.h"

namespace {

struct SoundLevels {
    float master = 1.0f;
    float music = 1.0f;
    float effects = 1.0f;
    float voice = 1.0f;
    float movie = 1.0f;
    bool initialised = false;
};

SoundLevels theLevels;

} // namespace

void initSoundLevels() {
    recordCall("initSoundLevels");
    theLevels = SoundLevels{};
    theLevels.initialised = true;
}

void unloadSoundBanks() {
    recordCall("unloadSoundBanks");
    if (!theLevels.initialised)
        return;
    theLevels.initialised = false;
}

void reclaimFinishedVoiceSlots() {
    recordCall("reclaimFinishedVoiceSlots");
}
