// The consumer main menu (game mode 15) as a stand-in until the menus are built: a plain list of
// story, versus and training. Up and down move the cursor on the first active input device,
// decide sets the game up for the row's kind, starts the game-data load and asks for the
// character select; back returns to the title.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/ui/text_layer.h"

class GameStatManager;

// The rows' captions and play types.
constexpr std::int32_t MAIN_MENU_ROW_COUNT = 3;
constexpr std::u16string_view MAIN_MENU_CAPTIONS[MAIN_MENU_ROW_COUNT] = {u"Story", u"Versus",
                                                                         u"Training"};
constexpr std::int32_t MAIN_MENU_PLAY_TYPES[MAIN_MENU_ROW_COUNT] = {2, 3, 4};
constexpr std::u16string_view MAIN_MENU_HEADING = u"MAIN MENU";

// The game state for a play type as the menu's decide sets it up: story, the local side joins,
// the ladder is reset and the side flags cleared; versus, both sides join, side 1 on no device
// (7) unless the second input slot has an active device, the ladder reset and the flags
// cleared; training, the local side joins and the other is reset, the ladder reset. Other play
// types only set the play type.
void setUpMenuPlay(GameStatManager& state, std::int32_t playType, bool secondSlotActive);
// Whether an input slot has an active device; the input manager's answer unless the program
// installs its own (a scripted run counts only the slots it drives). Null restores it.
void setMenuSlotQuery(bool (*query)(std::int32_t slot));
bool menuSlotActive(std::int32_t slot);

class LGameMode_CS_mainmenu final : public LGameMode, public StepController {
public:
    static constexpr std::int32_t STEP_CHOOSE = 100;
    static constexpr std::int32_t STEP_COVER = 300;
    static constexpr std::int32_t STEP_LEAVE = 301;
    static constexpr std::int32_t STEP_BACK = 400;
    static constexpr std::int32_t STEP_BACK_LEAVE = 401;
    static constexpr std::int32_t TITLE_MODE = 6;
    static constexpr std::int32_t SELECT_MODE = 16;

    ~LGameMode_CS_mainmenu() override;
    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    std::int32_t cursor = 0;
    RRef<LTextLayer> rows[MAIN_MENU_ROW_COUNT];
    RRef<LTextLayer> heading;

private:
    void showCursor();
    void choose();
};
