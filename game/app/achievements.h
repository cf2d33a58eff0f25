// The trophies: the table of the nineteen trophies and the unlocks, held on the platform's
// achievement service while it runs and otherwise in the system save's trophy bits, with the
// game's own notice. Unlocks asked for before the platform has delivered the player's
// statistics wait and are replayed by the per-frame sync (GameApp::syncAchievements) once it
// has. Every operation takes the achievement lock for its whole work; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace kq {
class steam_achievement;
}

constexpr std::int32_t TROPHY_COUNT = 19;
// The trophy granted once trophies 2 to 16 and 18 are held.
constexpr std::int32_t TROPHY_ALL_STORIES = 17;

struct TrophyRow {
    const char* trophyId;   // "TROPHY_000": the story scripts' name of the trophy
    const char* platformId; // the platform achievement it maps to
    // Grade 0 rows are never unlocked on request: the local path grants them once every other
    // trophy is held.
    std::uint32_t grade;
    const char16_t* title; // shown in the notice
    const char16_t* description;
};

// The 19 rows by trophy index.
std::span<const TrophyRow, TROPHY_COUNT> trophyTable();

// The start-up loader's step: makes the platform manager when the platform service runs and
// starts the statistics request; clears the mirror and waiting unlocks. Nothing while already
// initialised.
void initAchievements();
// Unlocks trophy n (0..18): on the platform when its manager exists, else in the local bits
// with the notice. Waits for the statistics while they are pending. Grade-0 rows and indexes
// outside 0..18 are ignored.
void unlockTrophy(std::int32_t n);
// False while the statistics are pending and for indexes outside 0..18; with the platform
// manager the platform's state as last mirrored, otherwise the local bit.
bool isTrophyUnlocked(std::int32_t n);
// Sets local bit n with its notice when it was clear; then, when every row of non-zero grade is
// held, grants each grade-0 row not yet held the same way. The system save is not written here:
// the bits are saved with the other settings. Indexes outside 0..18 are ignored.
void unlockTrophyLocal(std::int32_t n);
// The story command "UnlockTrophy": ids 1..18 unlock that trophy, followed by trophy 17 once
// trophies 2 to 16 and 18 are all unlocked; other ids do nothing.
void unlockTrophyByStoryCommand(std::int32_t id);

// True once the trophy state is initialised and its statistics request is no longer pending.
bool achievementStatisticsArrived();
// The platform's last statistics error (a negative status), 0 when none since initialisation.
std::int32_t lastAchievementPlatformError();
// The platform manager while it exists (for tests), else null.
kq::steam_achievement* achievementManager();

// Test seams. The maker of the platform manager (null restores kq::makeSteamAchievement), the
// sleep of the shutdown wait, and the longest time shutdown waits for pending statistics
// before it terminates the manager anyway (5000 ms in the program).
void setAchievementManagerMaker(std::unique_ptr<kq::steam_achievement> (*maker)());
void setAchievementShutdownSleep(void (*sleep)(std::uint32_t milliseconds));
void setAchievementShutdownLimit(std::uint32_t milliseconds);
