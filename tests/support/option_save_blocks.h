// Test helper: save blocks that answer settable play options and nothing else (no unlock bit,
// no device row, play-slot counters that are dropped).
#pragma once

#include "game/app/save_block_access.h"

class OptionSaveBlocks final : public SaveBlockAccess {
public:
    void passSaveLock() override {}
    PlayOptions playOptions() const override { return options; }
    PlaySlotCounters playSlotCounters() const override { return {}; }
    void storePlaySlotCounters(const PlaySlotCounters&) override {}
    bool unlockBitSet(std::int32_t) const override { return false; }
    bool deviceButtonRow(int, std::uint32_t (&)[BUTTON_ROW_WORDS]) const override { return false; }

    PlayOptions options;
};
