// The game state's free operations: side codes, input devices and button maps, the play
// options by play type, the ladder label, the play slots and the unsigned clamp.
#include <string>

#include "engine/core/numeric.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_block_access.h"

namespace {

// Ceiling for the saved play count. Both enterPlayerSlot and leavePlayerSlot stop there, so a
// count of 1000000 stays at 1000000.
constexpr std::uint32_t PLAY_COUNT_LIMIT = 1000000;
constexpr int FIRST_LABELLED_STAGE = 2;
constexpr int LAST_LABELLED_STAGE = 9;

} // namespace

// Sides 0 and 1 swap; any other value yields SIDE_NONE.
std::int32_t otherSideCode(std::int32_t side) {
    if (side == 0)
        return 1;
    return side == 1 ? 0 : SIDE_NONE;
}

// The lowest active slot of 0 to 3 wins. 0 is also the answer when there is no manager or nothing
// is active, so it does not prove that device 0 is in use.
std::int32_t firstActiveInputDevice() {
    const RInputManager* manager = inputManager();
    if (!manager)
        return 0;
    for (int slot = 0; slot < 4; ++slot) {
        const RInput* input = manager->querySlot(slot);
        if (input && input->active)
            return slot;
    }
    return 0;
}

// Copies the saved button row of the side's device into that side's live entry. A device outside 0
// to 3 ends the call before the save lock is touched.
void applyDeviceButtonConfig(GameStatManager& state, std::int32_t side) {
    const std::int16_t device = state.inputDeviceOfSide(side);
    if (device < 0 || device > 3)
        return;
    SaveBlockAccess& blocks = state.saveBlocks();
    blocks.passSaveLock();
    PlayerEntry* live = state.activeEntry(side);
    if (!live)
        return;
    std::uint32_t row[SaveBlockAccess::BUTTON_ROW_WORDS] = {};
    // The masks are written only after the whole row was read, so a failed read leaves the live
    // button map as it was.
    if (!blocks.deviceButtonRow(device, row))
        return;
    for (int slot = 0; slot < ConfigKeyData::DEVICE_SLOT_COUNT; ++slot)
        live->buttonMap.slots[slot].deviceMask = row[slot];
}

std::int32_t matchRecordKind(const GameStatManager& state, std::int32_t playType) {
    // Play type 9 stands for the state's current play type; other values are taken as given.
    if (playType == 9)
        playType = state.playType();
    if (playType == PLAY_TYPE_CASUAL)
        return RECORD_KIND_CASUAL;
    return playType == PLAY_TYPE_RANKED ? RECORD_KIND_RANKED : RECORD_KIND_OFFLINE;
}

// Yields an option index, not a number of rounds; roundsToWinForOption turns it into one. Play
// types outside the demo to casual range get 4, hence 5 rounds, and the special type gets 0, hence
// 1 round. Neither reads the saved options.
std::int32_t roundsOption(const GameStatManager& state) {
    const std::int32_t type = state.playType();
    if (type < PLAY_TYPE_DEMO || type > PLAY_TYPE_CASUAL)
        return 4;
    if (type == PLAY_TYPE_SPECIAL)
        return 0;
    const PlayOptions options = state.saveBlocks().playOptions();
    return type == PLAY_TYPE_STORY ? options.storyRounds : options.versusRounds;
}

// Options 1 to 4 mean 2 to 5 rounds, so option 2 gives 3; anything else gives a single round.
std::int32_t roundsToWinForOption(std::int32_t option) {
    return option >= 1 && option <= 4 ? option + 1 : 1;
}

std::int32_t roundsToWin(const GameStatManager& state) {
    return roundsToWinForOption(roundsOption(state));
}

// Unlike roundsOption there is no range check: each type other than special and story uses the
// versus time.
std::int32_t roundTimeOption(const GameStatManager& state) {
    const std::int32_t type = state.playType();
    if (type == PLAY_TYPE_SPECIAL)
        return 1;
    const PlayOptions options = state.saveBlocks().playOptions();
    return type == PLAY_TYPE_STORY ? options.storyRoundTime : options.versusRoundTime;
}

std::uint8_t streakThresholdOption(const GameStatManager& state) {
    return state.saveBlocks().playOptions().streakThreshold;
}

std::uint8_t resultFlagOption(const GameStatManager& state) {
    return state.saveBlocks().playOptions().resultFlag;
}

// The number shown is one below the stage: stage 2 reads "STAGE 1" and stage 9 reads "STAGE 8".
// The limits keep it a single digit, which the character arithmetic relies on; other stages get an
// empty label.
std::u16string arcadeStageLabel(const GameStatManager& state) {
    const std::int32_t stage = state.arcadeStage();
    if (stage < FIRST_LABELLED_STAGE || stage > LAST_LABELLED_STAGE)
        return {};
    return u"STAGE " + std::u16string(1, static_cast<char16_t>(u'0' + stage - 1));
}

// The slot must already be active; this call does not activate it. Any side other than 1 is
// treated as slot 0.
bool enterPlayerSlot(GameStatManager& state, std::int32_t side) {
    const int slot = side == 1 ? 1 : 0;
    if (!state.playerSlots().active[slot])
        return false;
    state.profileOfSide(slot).setEntryState(PROFILE_ENTRY_PLAYING);
    SaveBlockAccess& blocks = state.saveBlocks();
    PlaySlotCounters counters = blocks.playSlotCounters();
    counters.playCount = clampValue(counters.playCount + 1, 0, PLAY_COUNT_LIMIT);
    blocks.storePlaySlotCounters(counters);
    return true;
}

// Returns false for an inactive slot, so a repeated leave changes nothing. A quiet leave skips the
// pending flags and the saved counters.
bool leavePlayerSlot(GameStatManager& state, std::int32_t side, bool quiet) {
    const int slot = side == 1 ? 1 : 0;
    PlayerSlotFlags& slots = state.playerSlots();
    if (!slots.active[slot])
        return false;
    if (quiet) {
        slots.active[slot] = false;
        state.profileOfSide(slot).setEntryState(PROFILE_ENTRY_NONE);
        state.setSideJoined(slot, false);
        return true;
    }
    if (slots.pending[0] || slots.pending[1])
        slots.pending[slot] = false;
    state.profileOfSide(slot).setEntryState(PROFILE_ENTRY_NONE);
    SaveBlockAccess& blocks = state.saveBlocks();
    PlaySlotCounters counters = blocks.playSlotCounters();
    // Held in 64 bits so that neither n + 1 nor the product with the average is limited to 32
    // bits.
    const std::uint64_t n = counters.playCount;
    if (n == 0) {
        counters.averagePlayTime = 0;
        counters.reservedCounter = 0;
    } else {
        counters.averagePlayTime = counters.averagePlayTime * n / (n + 1);
        counters.currentPlayTime = 0;
    }
    counters.playCount =
        static_cast<std::uint32_t>(n + 1 < PLAY_COUNT_LIMIT ? n + 1 : PLAY_COUNT_LIMIT);
    blocks.storePlaySlotCounters(counters);
    state.setSideJoined(slot, false);
    slots.active[slot] = false;
    return true;
}

// Does for both slots what a quiet leave does for one. Pending flags and saved counters stay
// untouched, and inactive slots are skipped entirely.
void resetPlayerSlots(GameStatManager& state) {
    PlayerSlotFlags& slots = state.playerSlots();
    for (int slot = 0; slot < 2; ++slot) {
        if (!slots.active[slot])
            continue;
        slots.active[slot] = false;
        state.profileOfSide(slot).setEntryState(PROFILE_ENTRY_NONE);
        state.setSideJoined(slot, false);
    }
}

// Arguments are unsigned, so a negative int passed in arrives as a huge value and ends at the high
// bound, not the low one.
std::uint32_t clampValue(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
    return clampBetween(value, low, high);
}
