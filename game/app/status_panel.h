// The status panel: the captions that label the two sides at the top of the battle screen,
// and the modes in which it is off.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/object.h"
#include "game/ui/text_layer.h"

class GameStatManager;

constexpr int STATUS_CAPTION_COUNT = 6;

// False for game mode ids 3..17 and 50 (none), true for every other id.
bool isStatusPanelOffMode(std::int32_t modeId);
// The same for the application's current game mode (50 without an application).
bool isStatusPanelOffMode();

// One step of the panel over the six captions (null ones are skipped) in game mode modeId;
// state null is a game state that gives no texts.
void updateStatusCaptions(std::span<const RRef<LTextLayer>, STATUS_CAPTION_COUNT> captions,
                          std::int32_t modeId, GameStatManager* state);
