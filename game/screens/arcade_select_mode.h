// The arcade character select (game mode 8): the consumer select's grid, cursors and portraits
// against a 60-second countdown. A face button decides and picks the colour at once (no colour
// chooser, no way back); when the countdown runs out a side still choosing is given the cell
// under its cursor. Each side shows its player panel and character levels, a white overlay
// breathes over the screen, and a second player may join while the screen runs. It leads to
// the stage select (mode 9) or the arcade ladder controller (mode 11).
#pragma once

#include <cstdint>

#include "game/screens/select_chara_mode.h"
#include "game/ui/anime_sprite.h"

class LGameMode_selectChara final : public LGameMode_CS_selectChara, public SelectPanelHost {
public:
    static constexpr std::int32_t ARCADE_LAYER_COUNT = 12;
    static constexpr std::int32_t STEP_COVER_ARCADE = 112;
    static constexpr std::uint32_t FACE_BUTTONS = 0x1E;
    static constexpr std::uint32_t BUTTON_X = 0x8;
    static constexpr std::uint32_t BUTTON_Y = 0x10;
    // The overlay's pulse: the phase grows by this each update and restarts above 1.
    static constexpr float PULSE_STEP = 0.005f;

    // Side states of this screen.
    static constexpr std::int32_t STATE_OPEN = 50;
    static constexpr std::int32_t STATE_MAIN = 51;
    static constexpr std::int32_t STATE_OPEN_PARTNER = 60;
    static constexpr std::int32_t STATE_PARTNER = 61;
    static constexpr std::int32_t STATE_DONE = 62;

    ~LGameMode_selectChara() override;

    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    void updateSide(int side) override;
    // Directions as on the consumer select; a face button decides with its colour.
    bool moveCursor(int side, int which);
    // The forced choice of a countdown at 0: the cell under the cursor when it may be decided,
    // else random cells of the first generator until one may; colour 0.
    void timeOutPick(int side, int which);

    void showPanel(int side) { showSelectPanel(*this, side); }
    void setUpLevelDigits(int side, int which) {
        setUpSelectLevelDigits(*this, side, which, layer(sides[side].layerBase + which));
    }
    void placeLevelDigits(int side, int which) { placeSelectLevelDigits(*this, side, which); }

    // SelectPanelHost.
    SelectPanelSide& panelSide(int side) override { return sides[side].panel; }
    UserData* panelProfile(int side) override;
    LSsLayer* panelLayer(int side) override { return layer(sides[side].layerBase + 5); }
    LSsLayer* portraitLayer(int side, int which) override {
        return layer(sides[side].layerBase + which);
    }
    std::int32_t cursorCharacter(int side, int which) const override {
        const SelectChoice& c = sides[side].choices[which];
        return cellAt(c.row, c.column).characterId;
    }

    std::int32_t localInputSlot = 0;
    float pulsePhase = 0.0f;
    RRef<LAnimeSprite> overlay;

private:
    void stepChooseArcade();
    void pulseOverlay();
    void applyArcadeRule();
    void storeArcadeChoices();
    void openSide(int side);
    void arcadeChoice(int side, int which);
    void showDecided(int side);
    void arcadeJoin(int side, std::int32_t slot);
    // The colour of the cell under the cursor that the face button picks.
    std::int32_t colourOfButton(int side, int which) const;
};
