/*
 * Sets play type, local side and input devices on the given GameStatManager, then resets both
 * sides before any side joins, so that no reset follows a join.
 */
#include "game/devtools/start_mode.h"

#include "game/app/game_stat_manager.h"

namespace {

constexpr std::int16_t NO_DEVICE = 7;

} // namespace

void setUpStartMode(GameStatManager& state, std::int32_t playType, bool secondSlotActive) {
    state.setPlayType(playType);
    state.setLocalSide(0);
    state.setInputDevice(0, 0);
    state.setInputDevice(1, secondSlotActive ? 1 : NO_DEVICE);
    state.resetSide(0);
    state.resetSide(1);
    state.joinSide(0);
    if (playType != PLAY_TYPE_STORY && secondSlotActive)
        state.joinSide(1);
}
