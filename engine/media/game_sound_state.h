// What the game's sound calls keep between calls, shared by their source files. Main thread
// only; empty again after unloadSoundBanks, before the heaps go.
#pragma once

#include "engine/core/file_loader.h"
#include "engine/core/weak_ref.h"
#include "engine/media/game_sound.h"

struct GameSoundState {
    RRef<RSoundData> effects[SOUND_EFFECT_COUNT];
    RRef<RMemBlock> commonBank;
    std::int32_t bgmId = BGM_NONE;
    RRef<RSoundData> bgm;
    VoiceSlot voiceSlots[SOUND_VOICE_SLOT_COUNT];
    float volumes[SOUND_VOLUME_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f};
    float movieVolume = 1.0f;
    RRef<RFileLoader> voiceArchive;
    RWeakRef<RSoundData> sceneVoice;
    bool initialised = false;
    GameSoundAccess access;
};

GameSoundState& gameSoundState();

// The levels a start multiplies: master x effect, master x voice.
float effectPlayVolume();
float voicePlayVolume();
