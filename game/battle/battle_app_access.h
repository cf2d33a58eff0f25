// What battle code reads of the application above it (the game state's battle lock word, the
// battle camera), through entries that the application installs when it is constructed. An
// entry not installed answers its default, so battle code also runs without an application
// (the benchmarks, a headless runner).
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/vec3.h"

class BGStageManager;
class CharacterLoader;
class EffectLoader;
class LAnimeData;
class ObjectManager;
class EventCamera;
class RCameraNode;
class RCaptureEffectFunc;
class RNode;
class StateHasher;

// The battle lock word: 0 free, 1 no move starts, 2 and 3 no input; at 3 the object manager
// runs no phases.
constexpr std::int32_t BATTLE_LOCK_PHASES = 3;

struct BattleAppAccess {
    // The game state's battle lock word. Null: 0.
    std::int32_t (*lockWord)() = nullptr;
    // The application's battle camera as a new reference. Null: none.
    RRef<EventCamera> (*eventCamera)() = nullptr;
    // The current game mode id (10 is the "hariai" mode). Null: -1.
    std::int32_t (*gameModeId)() = nullptr;
    // The camera of the middle 3D world, where battle objects are drawn, as a new reference.
    // Null: none.
    RRef<RCameraNode> (*middleWorldCamera)() = nullptr;
    // The battle scene root (the middle 3D world) under which display nodes and effect scenes
    // are placed, as a new reference. Null: none (display nodes then stay unparented).
    RRef<RNode> (*battleSceneRoot)() = nullptr;
    // The application's character asset cache as a new reference. Null: none.
    RRef<CharacterLoader> (*characterLoader)() = nullptr;
    // The application's object manager as a new reference. Null: none (the factories then
    // make nothing).
    RRef<ObjectManager> (*objectManager)() = nullptr;
    // The application's effect scene loader as a new reference. Null: none (effects are made
    // without scenes).
    RRef<EffectLoader> (*effectLoader)() = nullptr;
    // UI sprite sheet 0..62 as a new reference. Null entry: no sheet.
    RRef<LAnimeData> (*uiAnimeData)(std::int32_t id) = nullptr;
    // A world point projected through the battle camera into layout pixels of the 1280 x 720
    // screen (z -1 when it projects with w 0). Null: the point (0, 0, -1).
    Vec3 (*worldToScreen)(const Vec3& point) = nullptr;
    // The application's stage background manager as a new reference. Null: none.
    RRef<BGStageManager> (*bgStageManager)() = nullptr;
    // The game state's play type (4 training). Null: 0.
    std::int32_t (*playType)() = nullptr;
    // The back 3D world (the stage background's parent) and its camera, as new references.
    // Null: none.
    RRef<RNode> (*backWorldRoot)() = nullptr;
    RRef<RCameraNode> (*backWorldCamera)() = nullptr;
    // The battle camera mode (0 fixed, 1 follow, 2 glide) of camera preset 0..4 and that
    // preset's camera distance; false outside 0..4. Null: false.
    bool (*cameraPresetInfo)(std::int32_t preset, std::int32_t& mode, float& distance) = nullptr;
    // Applies camera preset 0..4 to the back world's camera, then the middle world's. Null:
    // nothing.
    void (*applyCameraPreset)(std::int32_t preset) = nullptr;
    // The colour index of the first character in side 0 or 1's player entry. Null: -1.
    std::int32_t (*sideFirstColour)(std::int32_t side) = nullptr;
    // Installs a screen-capture effect into the application's capture utility (effect, kind,
    // slot). Null: nothing.
    void (*setCaptureEffect)(RRef<RCaptureEffectFunc> effect, std::int32_t kind,
                             std::int32_t slot) = nullptr;
    // Stops the capture utility's effect in slot 0..3 (-1 all). Null: nothing.
    void (*stopCaptureEffect)(std::int32_t slot) = nullptr;
    // The training settings the collision pass reads: the critical-hit setting (0 random,
    // 1 always when eligible, 2 never) and the counter-hit setting (0 as armed, 1 always kind 1,
    // 2 never, 3 random), one each for both sides; and whether side 0 or 1's keep-alive byte is
    // set (damage leaves its fighter at least 1 hit point). Null: 0, 0 and false.
    std::int32_t (*trainingCriticalHitSetting)() = nullptr;
    std::int32_t (*trainingCounterHitSetting)() = nullptr;
    bool (*trainingKeepsAlive)(std::int32_t side) = nullptr;
    // The rounds side 0 or 1 has taken in this match, and the rounds a side needs to win by the
    // game state's rounds option (what the comeback factor reads when no battle mode runs).
    // Null: 0 and 1.
    std::int32_t (*sideRoundWins)(std::int32_t side) = nullptr;
    std::int32_t (*roundsToWin)() = nullptr;
    // Feeds the training recorder's state into a battle hash (the recorder state, the playback
    // cursor, the loop flag and the recorded step count), so that a replayed training battle
    // is compared with what drives its dummy. Null: nothing is fed.
    void (*hashTrainingRecorder)(StateHasher& hasher) = nullptr;
};

// Replaces every entry. Main thread only.
void setBattleAppAccess(const BattleAppAccess& access);
const BattleAppAccess& battleAppAccess();

std::int32_t battleLockWord();
// The current game mode id; -1 without an application.
std::int32_t battleGameModeId();
// The battle camera; null without an application.
RRef<EventCamera> battleEventCamera();
// The battle camera's zoom; 1.0 without a camera.
float battleCameraZoom();
// The battle scene root; null without an application.
RRef<RNode> battleSceneRoot();
// The character asset cache; null without an application.
RRef<CharacterLoader> battleCharacterLoader();
// The object manager, the effect scene loader and a UI sheet; null without an application.
RRef<ObjectManager> battleObjectManager();
RRef<EffectLoader> battleEffectLoader();
RRef<LAnimeData> battleUiAnimeData(std::int32_t id);
// The battle camera's projection of a world point in layout pixels; (0, 0, -1) without one.
Vec3 battleWorldToScreen(const Vec3& point);
// The stage background manager; null without an application.
RRef<BGStageManager> battleBgStageManager();
// The play type; 0 without an application.
std::int32_t battlePlayType();
// The back world and its camera; null without them.
RRef<RNode> battleBackWorldRoot();
RRef<RCameraNode> battleBackWorldCamera();
// The middle world's camera; null without it.
RRef<RCameraNode> battleMiddleWorldCamera();
// The colour index of the first character of side 0 or 1's player entry; -1 without an
// application or for another side.
std::int32_t battleSideFirstColour(std::int32_t side);
// Installs the capture effect; nothing without an application.
void battleSetCaptureEffect(RRef<RCaptureEffectFunc> effect, std::int32_t kind, std::int32_t slot);
void battleStopCaptureEffect(std::int32_t slot);
// The training settings above; 0, 0 and false without an application (or for another side).
std::int32_t battleTrainingCriticalHitSetting();
std::int32_t battleTrainingCounterHitSetting();
bool battleTrainingKeepsAlive(std::int32_t side);
// The round wins of side 0 or 1 and the game state's rounds to win; 0 and 1 without an
// application (the wins also for another side).
std::int32_t battleSideRoundWins(std::int32_t side);
std::int32_t battleRoundsToWin();
// The training recorder into the hasher; nothing without an application.
void battleHashTrainingRecorder(StateHasher& hasher);
