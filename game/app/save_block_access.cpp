#include "game/app/save_block_access.h"

namespace {

// A fresh system save and empty play data: no unlocks and all-zero button rows.
class FreshSaveBlocks final : public SaveBlockAccess {
public:
    void passSaveLock() override {}
    PlayOptions playOptions() const override { return {}; }
    PlaySlotCounters& playSlotCounters() override { return m_counters; }
    bool unlockBitSet(std::int32_t) const override { return false; }
    bool deviceButtonRow(int device, std::uint32_t (&row)[BUTTON_ROW_WORDS]) const override {
        if (device < 0 || device >= DEVICE_ROW_COUNT)
            return false;
        for (std::uint32_t& word : row)
            word = 0;
        return true;
    }

private:
    PlaySlotCounters m_counters;
};

} // namespace

SaveBlockAccess& standardSaveBlocks() {
    static FreshSaveBlocks blocks;
    return blocks;
}
