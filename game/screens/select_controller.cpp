// The controller choice's stand-in: the sides taken by the active slots at once.
#include "game/screens/select_controller.h"

#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"

// Written only by the sub-mode below: start() sets it to 0, and update() ends the choice with 1 or
// -1.
std::int16_t selectControllerResult = 0;

namespace {

constexpr int INPUT_SLOTS = 4;

// The default slot query: a missing input manager or an empty slot counts as inactive.
bool inputManagerSlotActive(std::int32_t slot) {
    const RInputManager* manager = inputManager();
    const RInput* input = manager ? manager->querySlot(slot) : nullptr;
    return input && input->active;
}

// Never null, because setMenuSlotQuery puts the default back for a null argument, so
// menuSlotActive calls it without a check.
bool (*slotQuery)(std::int32_t) = &inputManagerSlotActive;
std::optional<ControllerChoice> nextChoice;

void applyChoice(GameStatManager& state, const ControllerChoice& choice) {
    // Any localSide other than 1 becomes side 0, so the entry index stays 0 or 1.
    const std::int32_t local = choice.localSide == 1 ? 1 : 0;
    state.setLocalSide(local);
    state.entry(local).inputDevice =
        static_cast<std::uint8_t>(local == 0 ? choice.side0Device : choice.side1Device);
    state.setInputDevice(0, choice.side0Device);
    state.setInputDevice(1, choice.side1Device);
}

} // namespace

void setNextControllerChoice(std::optional<ControllerChoice> choice) {
    nextChoice = choice;
}

void setMenuSlotQuery(bool (*query)(std::int32_t slot)) {
    slotQuery = query ? query : &inputManagerSlotActive;
}

bool menuSlotActive(std::int32_t slot) {
    return slotQuery(slot);
}

void chooseControllersFrom(GameStatManager& state, std::int16_t firstDevice) {
    ControllerChoice choice;
    choice.side0Device = firstDevice;
    choice.side1Device = INPUT_DEVICE_NONE;
    if (state.playType() == PLAY_TYPE_VERSUS) {
        // The search only runs upwards from the first device: with firstDevice 1 and slots 0, 1
        // and 3 active, side 1 gets 3. With firstDevice 3 nothing is searched and side 1 keeps no
        // device.
        for (int slot = choice.side0Device + 1; slot < INPUT_SLOTS; ++slot) {
            if (menuSlotActive(slot)) {
                choice.side1Device = static_cast<std::int16_t>(slot);
                break;
            }
        }
    }
    applyChoice(state, choice);
}

void LSubMode_selectController::start() {
    selectControllerResult = 0;
}

bool LSubMode_selectController::update() {
    if (finishRequested)
        return true;
    GameApp* app = GameApp::instance();
    GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    // Copied and cleared before the cancel exit, so an answer serves one choice only.
    const std::optional<ControllerChoice> answer = nextChoice;
    nextChoice.reset();
    if (answer && answer->cancelled) {
        // A cancel leaves the game state as it was.
        selectControllerResult = -1;
        return true;
    }
    if (state) {
        if (answer)
            applyChoice(*state, *answer);
        else
            chooseControllersFrom(*state, static_cast<std::int16_t>(firstActiveInputDevice()));
    }
    selectControllerResult = 1;
    return true;
}
