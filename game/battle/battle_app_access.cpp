/*
 * Battle code reaches the application through one shared table of callables instead of depending
 * on the application itself. The application installs the table with setBattleAppAccess, and the
 * functions below look up their entry at each call and forward to it. An entry that is not set
 * gives a neutral answer, null, a fixed number or no action, so battle code can run with a partly
 * filled table or none; callers must therefore expect null objects.
 */
#include "game/battle/battle_app_access.h"

#include <utility>

#include "engine/render/capture_util.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/node.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/ui/anime_data.h"

namespace {

// One table for the whole process, reached without a lock here.
BattleAppAccess theBattleAppAccess;

} // namespace

void setBattleAppAccess(const BattleAppAccess& access) {
    // Replaces the whole table, so an entry left unset in the new one falls back to its default
    // even if the previous table had it.
    theBattleAppAccess = access;
}

// Hands out the table itself, not a copy: a reference kept by the caller shows later installs too.
const BattleAppAccess& battleAppAccess() {
    return theBattleAppAccess;
}

std::int32_t battleLockWord() {
    return theBattleAppAccess.lockWord ? theBattleAppAccess.lockWord() : 0;
}

std::int32_t battleGameModeId() {
    // The fallback is -1 rather than 0, so 0 stays distinguishable from no answer.
    return theBattleAppAccess.gameModeId ? theBattleAppAccess.gameModeId() : -1;
}

RRef<EventCamera> battleEventCamera() {
    return theBattleAppAccess.eventCamera ? theBattleAppAccess.eventCamera() : nullptr;
}

float battleCameraZoom() {
    if (!theBattleAppAccess.eventCamera)
        return 1.0f;
    // Holding the reference in a local keeps the camera alive while its zoom is read. Both a
    // missing entry and a null camera end in 1.0, which leaves a multiplied size unchanged.
    const RRef<EventCamera> camera = theBattleAppAccess.eventCamera();
    return camera ? camera->zoom : 1.0f;
}

RRef<RNode> battleSceneRoot() {
    return theBattleAppAccess.battleSceneRoot ? theBattleAppAccess.battleSceneRoot() : nullptr;
}

RRef<CharacterLoader> battleCharacterLoader() {
    return theBattleAppAccess.characterLoader ? theBattleAppAccess.characterLoader() : nullptr;
}

RRef<ObjectManager> battleObjectManager() {
    return theBattleAppAccess.objectManager ? theBattleAppAccess.objectManager() : nullptr;
}

RRef<EffectLoader> battleEffectLoader() {
    return theBattleAppAccess.effectLoader ? theBattleAppAccess.effectLoader() : nullptr;
}

RRef<LAnimeData> battleUiAnimeData(std::int32_t id) {
    return theBattleAppAccess.uiAnimeData ? theBattleAppAccess.uiAnimeData(id) : nullptr;
}

Vec3 battleWorldToScreen(const Vec3& point) {
    // Without a projection the point comes back as 0, 0 with a z of -1, whatever was passed in.
    return theBattleAppAccess.worldToScreen ? theBattleAppAccess.worldToScreen(point)
                                            : Vec3{0.0f, 0.0f, -1.0f};
}

RRef<BGStageManager> battleBgStageManager() {
    return theBattleAppAccess.bgStageManager ? theBattleAppAccess.bgStageManager() : nullptr;
}

std::int32_t battlePlayType() {
    return theBattleAppAccess.playType ? theBattleAppAccess.playType() : 0;
}

RRef<RNode> battleBackWorldRoot() {
    return theBattleAppAccess.backWorldRoot ? theBattleAppAccess.backWorldRoot() : nullptr;
}

RRef<RCameraNode> battleBackWorldCamera() {
    return theBattleAppAccess.backWorldCamera ? theBattleAppAccess.backWorldCamera() : nullptr;
}

RRef<RCameraNode> battleMiddleWorldCamera() {
    return theBattleAppAccess.middleWorldCamera ? theBattleAppAccess.middleWorldCamera() : nullptr;
}

std::int32_t battleSideFirstColour(std::int32_t side) {
    // The side is checked here, so the entry is only ever called with 0 or 1; a side of 2 answers
    // -1 as a missing entry does.
    if (!theBattleAppAccess.sideFirstColour || side < 0 || side > 1)
        return -1;
    return theBattleAppAccess.sideFirstColour(side);
}

void battleSetCaptureEffect(RRef<RCaptureEffectFunc> effect, std::int32_t kind, std::int32_t slot) {
    // The effect arrives by value and is moved on, which spares a second reference. With no entry
    // it is simply released on return.
    if (theBattleAppAccess.setCaptureEffect)
        theBattleAppAccess.setCaptureEffect(std::move(effect), kind, slot);
}

void battleStopCaptureEffect(std::int32_t slot) {
    if (theBattleAppAccess.stopCaptureEffect)
        theBattleAppAccess.stopCaptureEffect(slot);
}

std::int32_t battleTrainingCriticalHitSetting() {
    return theBattleAppAccess.trainingCriticalHitSetting
               ? theBattleAppAccess.trainingCriticalHitSetting()
               : 0;
}

std::int32_t battleTrainingCounterHitSetting() {
    return theBattleAppAccess.trainingCounterHitSetting
               ? theBattleAppAccess.trainingCounterHitSetting()
               : 0;
}

bool battleTrainingKeepsAlive(std::int32_t side) {
    if (!theBattleAppAccess.trainingKeepsAlive || side < 0 || side > 1)
        return false;
    return theBattleAppAccess.trainingKeepsAlive(side);
}

std::int32_t battleSideRoundWins(std::int32_t side) {
    if (!theBattleAppAccess.sideRoundWins || side < 0 || side > 1)
        return 0;
    return theBattleAppAccess.sideRoundWins(side);
}

std::int32_t battleRoundsToWin() {
    // One round is the default, so a comparison of wins, themselves 0 by default, against it does
    // not start out as already won.
    return theBattleAppAccess.roundsToWin ? theBattleAppAccess.roundsToWin() : 1;
}

void battleHashTrainingRecorder(StateHasher& hasher) {
    if (theBattleAppAccess.hashTrainingRecorder)
        theBattleAppAccess.hashTrainingRecorder(hasher);
}
