// What battle code reads of the application above it (the game state's battle lock word, the
// battle camera), through entries that the application installs when it is constructed. An
// entry not installed answers its default, so battle code also runs without an application
// (the benchmarks, a headless runner).
#pragma once

#include <cstdint>

#include "engine/core/object.h"

class EventCamera;
class RCameraNode;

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
};

// Replaces every entry. Main thread only.
void setBattleAppAccess(const BattleAppAccess& access);
const BattleAppAccess& battleAppAccess();

std::int32_t battleLockWord();
// The current game mode id; -1 without an application.
std::int32_t battleGameModeId();
// The battle camera's zoom; 1.0 without a camera.
float battleCameraZoom();
