// The consumer character select (game mode 16): story, versus and training pass through it.
// Each active side chooses a main character, its colour, a partner and the partner's colour,
// and may step back at every stage; a side without a device is chosen for by the other side's
// player once that side has decided. It stores the choices in the game state's side entries,
// the play data's last-choice records and the profiles' last-played characters, then moves on
// to the versus intro or the arcade ladder controller.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/screens/select_chara_grid.h"
#include "game/screens/select_panel.h"
#include "game/screens/select_sprite_slots.h"
#include "game/ui/ss_layer.h"

struct SelectChoice {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t characterId = 0;
    std::int32_t colour = 0;
    // The peer's live selection for this choice (the online select's mirrored side), set from
    // its member events; the choice's own values elsewhere.
    std::int32_t shownId = 0;
    std::int32_t shownColour = 0;
};

struct SelectSide {
    // Side states.
    static constexpr std::int32_t STATE_BEGIN = 0;
    static constexpr std::int32_t STATE_PROFILE = 1;
    static constexpr std::int32_t STATE_DEFAULTS = 49;
    static constexpr std::int32_t STATE_OPEN_MAIN = 60;
    static constexpr std::int32_t STATE_MAIN = 61;
    static constexpr std::int32_t STATE_OPEN_MAIN_COLOUR = 65;
    static constexpr std::int32_t STATE_MAIN_COLOUR = 66;
    static constexpr std::int32_t STATE_MAIN_COLOUR_DONE = 67;
    static constexpr std::int32_t STATE_OPEN_PARTNER = 70;
    static constexpr std::int32_t STATE_PARTNER = 71;
    static constexpr std::int32_t STATE_OPEN_PARTNER_COLOUR = 75;
    static constexpr std::int32_t STATE_PARTNER_COLOUR = 76;
    static constexpr std::int32_t STATE_REMEMBER = 77;
    static constexpr std::int32_t STATE_DONE = 80;
    static constexpr std::int32_t STATE_SHOWN_DECIDED = 90;
    static constexpr std::int32_t STATE_IDLE = 100;

    // The start values of side 0 or 1.
    static SelectSide startValues(int side, std::int32_t device);

    std::int32_t step = 0;
    std::int32_t inputDevice = 7;
    std::uint8_t active = 0;
    std::uint8_t decided = 0;
    std::uint8_t mainDecided = 0;
    std::uint8_t partnerDecided = 0;
    std::int32_t startRow = 0;
    std::int32_t startColumn = 0;
    SelectChoice choices[2]; // 0 main, 1 partner
    std::int32_t cursorSlotBase = 10;
    std::int32_t layerBase = 2;
    std::uint16_t option = 0;
    RRef<RTexture> colourPictures[2];
    RVariant profileDocument;
    // The screens with a player panel: its texts, digits and whether it shows a loaded profile
    // (which picks portrait variant 1); the consumer select leaves it empty.
    SelectPanelSide panel;
    // Set once the idle state has dressed the level digits.
    std::uint8_t once = 0;
};

// The arcade and online selects (game modes 8 and 23) are built on this screen's grid, side
// records, cursors, portraits, colour rule and profile bookkeeping; they reach them as a derived
// class.
class LGameMode_CS_selectChara : public LGameMode, public StepController {
public:
    static constexpr std::int32_t NO_DEVICE = 7;
    static constexpr std::int32_t LAYER_COUNT = 22;
    static constexpr std::int32_t PART_FILE = 27;
    static constexpr std::int32_t SHEET = 42;
    static constexpr std::int32_t MAIN_MENU_MODE = 15;

    // Screen steps.
    static constexpr std::int32_t STEP_CHOOSE = 100;
    static constexpr std::int32_t STEP_PAUSED = 101;
    static constexpr std::int32_t STEP_OUTRO = 110;
    static constexpr std::int32_t STEP_STORE = 111;
    static constexpr std::int32_t STEP_DIFFICULTY = 120;
    static constexpr std::int32_t STEP_DIFFICULTY_RESULT = 121;
    static constexpr std::int32_t STEP_STAGE = 130;
    static constexpr std::int32_t STEP_STAGE_RESULT = 131;
    static constexpr std::int32_t STEP_COVER = 140;
    static constexpr std::int32_t STEP_LEAVE = 141;

    // Input bits.
    static constexpr std::uint32_t DECIDE = 0x2;
    static constexpr std::uint32_t BACK = 0x4;
    static constexpr std::uint32_t START = 0x800;
    static constexpr std::uint32_t UP = 0x2000;
    static constexpr std::uint32_t DOWN = 0x4000;
    static constexpr std::uint32_t LEFT = 0x8000;
    static constexpr std::uint32_t RIGHT = 0x10000;

    // Sounds.
    static constexpr std::int32_t SE_DECIDE = 3;
    static constexpr std::int32_t SE_BACK = 4;
    static constexpr std::int32_t SE_MOVE = 5;
    static constexpr std::int32_t SE_REFUSED = 6;
    static constexpr std::int32_t SE_OPENING = 336;
    static constexpr std::int32_t SELECT_BGM = 2;

    struct CellSearch {
        bool found = false;
        std::int32_t row = 0;
        std::int32_t column = 0;
    };

    ~LGameMode_CS_selectChara() override;

    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    // The first cell of the working grid holding the id, row by row.
    CellSearch findCell(std::int32_t characterId) const;
    static std::u16string colorPreviewPath(std::int32_t characterId, std::int32_t colour);

    virtual void updateSide(int side);
    bool moveCursor(int side, int which);
    void showChoice(int side, int which, bool decided);
    bool isColorFree(int side, int which) const;

    const SelectGridCell& cellAt(std::int32_t row, std::int32_t column) const {
        return grid[row][column];
    }
    LSsLayer* layer(int index) const { return layers[index].get(); }

    SelectGrid grid{};
    std::int32_t nextMode = 0;
    std::uint8_t stageSelectPending = 0;
    std::uint8_t difficultySelectPending = 0;
    std::uint8_t onePlayerPicksBoth = 0;
    std::int32_t localInputDevice = 0;
    std::int32_t countdown = 0;
    std::int32_t frameCounter = 0;
    SelectSide sides[2];
    RRef<LSsLayer> layers[LAYER_COUNT];
    SelectSpriteSlots sprites;

protected:
    // The start's part before the layers: grid, side records, local side, play type.
    void startChoosing();
    // The count layers of the file and sheet with the priorities of the consumer table, the
    // sprite slots and their textures; false (with a message) when the file or sheet is missing.
    bool buildLayers(int count);
    void startOpeningLayers(int barLayer);
    void startFixedLayers();
    // The update's common head: the side flags, the finishing test and the step controller's
    // advance and wait; false when the step body is to be skipped, with finished telling whether
    // update answers true.
    bool updateHead(bool& finished);
    // The body of the current step; true when the screen has requested its next mode.
    bool runStep();
    void stepChoose();
    void applyPlayTypeRule();
    void pauseCheck();
    void afterPause();
    void storeChoices();
    // One side's entry filled with its choice (main 4 and partner 3 for none) and the option;
    // the four values for a last-choice record.
    std::array<std::uint8_t, 4> storeEntry(int side, std::uint16_t option);
    static void rememberChoice(std::int32_t record, const std::array<std::uint8_t, 4>& values);
    void readPickerResult(std::int16_t result);
    void joinSide(int side);
    void reopenPartner(int side);
    void defaults(int side);
    void openMain(int side);
    // forced decides as a decide press would (a countdown at 0, a peer that has decided).
    void mainChoice(int side, bool forced = false);
    void openColour(int side, int which);
    void colourChoice(int side, int which, bool forced = false);
    void partnerChoice(int side, bool forced = false);
    void openPartner(int side);
    void rememberInProfile(int side);
    void loadPreview(int side, int which);
    void hideChooserArrows(int side, int which);
    void stopLayer(int index);
    std::int32_t lastChoiceRecord(int side) const;
    std::int32_t playType() const;
    std::int32_t localSide() const;
    bool pressed(int side, std::uint32_t mask) const;
    // The portrait animations' variant of the side: 1 once its panel shows a loaded profile.
    int portraitVariant(int side) const { return sides[side].panel.profileShown == 1 ? 1 : 0; }

    // Whether opening the main choice plays the side panel (the online select keeps the panel
    // its defaults state showed).
    bool panelOnOpenMain = true;
};
