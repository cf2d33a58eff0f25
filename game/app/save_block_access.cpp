#include "game/app/save_block_access.h"

#include <algorithm>

#include "game/app/process_locks.h"
#include "game/app/save_data.h"

namespace {

// The live blocks: the settings and bookkeeping of the system image, the play data under the
// save lock.
class LiveSaveBlocks final : public SaveBlockAccess {
public:
    void passSaveLock() override { kq::platform::RecursiveLock guard(saveLock()); }

    PlayOptions playOptions() const override {
        const SystemConfig& config = liveSystemConfig();
        PlayOptions options;
        options.cpuDifficulty = config.cpuDifficulty;
        options.versusRoundTime = config.versusRoundTime;
        options.storyRounds = config.storyRounds;
        options.versusRounds = config.versusRounds;
        options.streakThreshold = config.streakThreshold;
        options.resultScreen = config.resultScreen;
        options.resultFlag = config.resultFlag;
        options.storyRoundTime = config.storyRoundTime;
        return options;
    }

    PlaySlotCounters playSlotCounters() const override {
        const BookkeepingRecord& record = liveBookkeeping();
        PlaySlotCounters counters;
        counters.playCount = record.playCount;
        counters.averagePlayTime = record.averagePlayTime;
        counters.reservedCounter = record.reservedCounter;
        counters.currentPlayTime = record.currentPlayTime;
        return counters;
    }

    void storePlaySlotCounters(const PlaySlotCounters& counters) override {
        BookkeepingRecord& record = liveBookkeeping();
        record.playCount = counters.playCount;
        record.averagePlayTime = counters.averagePlayTime;
        record.reservedCounter = counters.reservedCounter;
        record.currentPlayTime = counters.currentPlayTime;
    }

    bool unlockBitSet(std::int32_t id) const override { return livePlayData().unlockBit(id); }

    bool deviceButtonRow(int device, std::uint32_t (&row)[BUTTON_ROW_WORDS]) const override {
        if (device < 0 || device >= DEVICE_ROW_COUNT)
            return false;
        const std::uint32_t* masks = livePlayData().deviceButtonMasks[device];
        std::copy(masks, masks + BUTTON_ROW_WORDS, row);
        return true;
    }
};

static_assert(SaveBlockAccess::DEVICE_ROW_COUNT == PlayData::DEVICE_COUNT);
static_assert(SaveBlockAccess::BUTTON_ROW_WORDS == PlayData::MASKS_PER_DEVICE);
static_assert(SaveBlockAccess::UNLOCK_ID_COUNT == PlayData::UNLOCK_ID_COUNT);

} // namespace

SaveBlockAccess& standardSaveBlocks() {
    static LiveSaveBlocks blocks;
    return blocks;
}
