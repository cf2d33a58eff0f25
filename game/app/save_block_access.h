// What the game state reads and updates of the save blocks: the play options of the system
// settings, the bookkeeping block's play-slot counters, and the game save's unlock bits and
// per-device button rows. The standard access reads the live save blocks (save_data.h), which
// hold a fresh save's defaults until a save is read. Tests hand in fakes.
#pragma once

#include <cstdint>

// The system settings that decide how a play runs, with a fresh save's defaults.
struct PlayOptions {
    std::uint8_t cpuDifficulty = 2;
    std::uint8_t versusRoundTime = 1;
    std::uint8_t storyRounds = 2;
    std::uint8_t versusRounds = 2;
    std::uint8_t streakThreshold = 0; // read by the result screens
    std::uint8_t resultScreen = 1;    // read by the result screens
    std::uint8_t resultFlag = 0;
    std::uint8_t storyRoundTime = 1;
};

// The bookkeeping block's play-slot counters.
struct PlaySlotCounters {
    std::uint32_t playCount = 0; // at most 1,000,000
    std::uint64_t averagePlayTime = 0;
    std::uint64_t reservedCounter = 0; // cleared with the average when the count is 0
    std::uint64_t currentPlayTime = 0;
};

class SaveBlockAccess {
public:
    static constexpr int DEVICE_ROW_COUNT = 4;
    static constexpr int BUTTON_ROW_WORDS = 16;
    static constexpr std::int32_t UNLOCK_ID_COUNT = 1920;

    virtual ~SaveBlockAccess() = default;

    // Enters and leaves the save lock at once, so that nothing reads the play data while a
    // save or load copies it.
    virtual void passSaveLock() = 0;
    virtual PlayOptions playOptions() const = 0;
    // The counters live in the bookkeeping block's own layout: read, change, store back.
    virtual PlaySlotCounters playSlotCounters() const = 0;
    virtual void storePlaySlotCounters(const PlaySlotCounters& counters) = 0;
    // The unlock bit of id (0..1919); false for any other id.
    virtual bool unlockBitSet(std::int32_t id) const = 0;
    // The row of device 0..3 in the game save's button table; false for another device.
    virtual bool deviceButtonRow(int device, std::uint32_t (&row)[BUTTON_ROW_WORDS]) const = 0;
};

// The access the program runs with.
SaveBlockAccess& standardSaveBlocks();
