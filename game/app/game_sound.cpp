/*
 * Fills a GameSoundAccess with small functions through which the sound code reads the
 * application's state. Those that need the application look it up on every call instead of keeping
 * a pointer, so they can be installed before it or its managers exist. Initialisation installs
 * them first and then sets the sound levels.
 */
#include "game/app/game_sound.h"

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "game/battle/character_loader.h"

namespace {

bool attractSoundSetting() {
    // The lock is held until the flag has been read and compared, so the caller gets a plain
    // result and needs no lock itself.
    kq::platform::RecursiveLock guard(systemDataLock());
    return liveSystemConfig().attractSound != 0;
}

bool applicationInAttractMode() {
    const GameApp* app = GameApp::instance();
    return app && app->isAttractMode();
}

std::int32_t applicationInputDeviceOfSide(std::int32_t side) {
    const GameApp* app = GameApp::instance();
    const RRef<GameStatManager> state = app ? app->gameStatManager() : nullptr;
    return state ? state->inputDeviceOfSide(side) : INPUT_DEVICE_NONE;
}

bool applicationProfileVoiceSlot(std::int32_t side, std::int32_t characterId, int category,
                                 std::int32_t& slot) {
    const GameApp* app = GameApp::instance();
    const RRef<GameStatManager> state = app ? app->gameStatManager() : nullptr;
    // profileOfSide maps any other side onto one of the two profiles, so such a side has to be
    // refused here. When the answer is false, slot has not been written.
    if (!state || (side != 0 && side != 1))
        return false;
    slot = state->profileOfSide(side).userData().charaStats(characterId).voiceSlot(category);
    return true;
}

RRef<RMemBlock> applicationVoiceBank(std::int32_t key) {
    const GameApp* app = GameApp::instance();
    const RRef<CharacterLoader> loader = app ? app->characterLoader() : nullptr;
    return loader ? loader->findSlotByKey(key) : nullptr;
}

} // namespace

// Fighters do not record their side and profile choice yet, so no owner handle names one.
GameSoundAccess applicationSoundAccess() {
    GameSoundAccess access;
    access.attractSoundOn = &attractSoundSetting;
    access.attractModeRuns = &applicationInAttractMode;
    access.inputDeviceOfSide = &applicationInputDeviceOfSide;
    access.profileVoiceSlot = &applicationProfileVoiceSlot;
    access.voiceBankOfKey = &applicationVoiceBank;
    return access;
}

void initApplicationSound() {
    setGameSoundAccess(applicationSoundAccess());
    initSoundLevels();
}
