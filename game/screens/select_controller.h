// The controller choice before an offline game: which input device plays which side. Until the
// choice screen is built this sub-mode chooses at once on its first update: the first active
// device takes side 0 (and the local side), and in versus the next active slot after it takes
// side 1. The main menu pushes it and reads selectControllerResult once it has been popped.
#pragma once

#include <cstdint>
#include <optional>

#include "game/app/mode.h"

class GameStatManager;

// 0 while the choice is open, 1 when a side was chosen, -1 when it was cancelled.
extern std::int16_t selectControllerResult;

// What a test makes the next choice answer instead of choosing by the active slots.
struct ControllerChoice {
    bool cancelled = false;
    std::int32_t localSide = 0;
    std::int16_t side0Device = 0;
    std::int16_t side1Device = 7;
};
// The next choice's answer (once); none restores the choice by the active slots.
void setNextControllerChoice(std::optional<ControllerChoice> choice);

// Whether an input slot has an active device; the input manager's answer unless the program
// installs its own (a scripted run counts only the slots it drives). Null restores it.
void setMenuSlotQuery(bool (*query)(std::int32_t slot));
bool menuSlotActive(std::int32_t slot);

// The choice by the active slots, written into the state: local side 0, side 0 on firstDevice
// (also its entry's controller slot byte), side 1 on the next active slot after it in versus
// (play type 3), else on no device (7). The sub-mode starts from the first active device.
void chooseControllersFrom(GameStatManager& state, std::int16_t firstDevice);

class LSubMode_selectController final : public LSubMode {
public:
    void start() override;
    bool update() override;
};
