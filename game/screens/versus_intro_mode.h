// The versus intro (game mode 10): the face-off between the choice of the fight and the battle.
// It shows both sides' main characters as cut-ins with their partners' icons and name plates,
// lets each human player choose to open the match with the main character or the partner,
// settles the computer's side in story and special play, fixes the stage and hands over to the
// battle mode through a screen transition. Leaving, it queues the gallery items that playing
// the chosen characters unlocks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

class GameStatManager;
struct PlayerEntry;

// One row of the special-play table: the fight of that row number against each own main
// character 0..16.
struct SpecialPlayRow {
    static constexpr std::int32_t RANDOM_COLOUR = 7;
    static constexpr std::int32_t RANDOM_STAGE = 0;
    std::int32_t row = 0;
    std::int32_t colour = 0; // the opponent's colour; RANDOM_COLOUR draws 0..3
    std::int32_t cpuDifficulty = 0;
    std::int32_t stage = RANDOM_STAGE;
    std::array<std::int32_t, 17> opponents{}; // by own main character; 0 for 0
};
constexpr std::int32_t SPECIAL_PLAY_ROW_COUNT = 31;
// The row of that number; row 0 for a number outside 0..30.
const SpecialPlayRow& specialPlayRow(std::int32_t row);

// The computer's side in story and special play: its main character, then its partner, in the
// same colour as the same character on the player's side takes another colour (0 becomes 1,
// any other 0).
void separateOpponentColours(const PlayerEntry& own, PlayerEntry& opponent);

class LGameMode_hariai : public LGameMode {
public:
    static constexpr std::int32_t PART_FILE = 28;
    static constexpr std::int32_t LAYER_COUNT = 18;
    static constexpr std::int32_t TEXT_LAYER_COUNT = 6;
    static constexpr std::int32_t NO_DEVICE = 7;
    // The step of a screen whose data is missing.
    static constexpr std::int32_t STEP_FAILED = 0xBADBEEF;
    static constexpr std::int32_t LEAVE_COUNT = 300;
    static constexpr std::int32_t PROMPT_COUNT = 90;
    static constexpr std::int32_t READY_COUNT = 91;
    static constexpr std::uint32_t KEY_X = 0x8;
    static constexpr std::uint32_t KEY_Y = 0x10;
    static constexpr std::int32_t INTRO_BGM = 1;
    static constexpr std::int32_t SE_READY = 3;
    static constexpr std::int32_t TRANSITION_TYPE = 4;
    static constexpr std::int32_t TRANSITION_MS = 1000;
    // The picture keys the screen sets on its layers.
    static constexpr std::uint16_t KEY_PARTNER_NAME = 0;
    static constexpr std::uint16_t KEY_MAIN_NAME = 1;
    static constexpr std::uint16_t KEY_USER_PLATE = 2;
    static constexpr std::uint16_t KEY_RANK_EMBLEM = 3;
    static constexpr std::uint16_t KEY_FIRST_SCREEN_PICTURE = 4; // 4..7
    static constexpr std::uint16_t KEY_CUT_IN = 8;
    static constexpr std::uint16_t KEY_PARTNER_ICON = 9;
    static constexpr std::int32_t PROMPT_LAYER = 17;
    static constexpr std::int32_t PLATE_LAYERS[2] = {6, 9};
    static constexpr std::int32_t PANEL_LAYERS[2] = {7, 10};
    // Ready values.
    static constexpr std::int32_t NOT_READY = 0;
    static constexpr std::int32_t READY_MAIN = 1;
    static constexpr std::int32_t READY_PARTNER = 2;

    // What a placed text is: its placeholder's offsets and what it copies from the part.
    enum class TextKind { NAME, LEVEL, COUNT, WIN_RATE };

    LGameMode_hariai() = default;
    ~LGameMode_hariai() override;

    void start() override;
    bool update() override;
    void finish() override;
    std::int32_t traceStep() const override { return step; }

    // Starts the animations of step 25, in their order. A side whose information plate is
    // shown plays the plate in place of its prompt panel.
    void startIntroAnimations();
    // Puts the text on the placeholder part of the plate layer's current animation at its
    // current frame; hides the text when the part is not there.
    void placeText(LLayer& text, LSsLayer& plate, std::string_view placeholder, TextKind kind);

    LSsLayer* layer(int index) const { return layers[index].get(); }

    std::int32_t step = 0;
    std::uint32_t frameCounter = 0;
    PlayerEntry* sideEntries[2] = {};
    std::int32_t stageId = 0;
    RRef<LSsLayer> layers[LAYER_COUNT];
    // Per side: player name, comment and a spare layer (side 0: 0..2, side 1: 3..5).
    RRef<LTextLayer> textLayers[TEXT_LAYER_COUNT];
    RRef<LAnimeTextLayer> levelTexts[4]; // side x 2 + 0 main, + 1 partner
    RRef<LAnimeTextLayer> countTexts[4]; // side x 2 + 0 battles, + 1 wins
    RRef<LAnimeTextLayer> winRateTexts[2];
    std::int32_t ready[2] = {};
    bool allReady = false;
    // Per side: true when its information plate (layer 6 or 9) is shown in place of the prompt
    // panel (7 or 10), which then holds the prompt icons. Only the online intro shows plates.
    bool plateShown[2] = {};

protected:
    static GameStatManager& introState();
    // The opponent set-up of story and special play, the colour rule and the side entries.
    void setUpSides();
    // The build, layers 0 and 15 and both sides' pictures; false (step STEP_FAILED, the screen
    // covered) when the screen's data is missing.
    bool startScreen();
    void placeTexts();
    void pickStage();
    void stepReadiness();
    // The layer that holds the side's prompt icons.
    LSsLayer& promptIconLayer(int side) const;
    // The ready value a side without an input device takes in step 25; NOT_READY keeps it
    // waiting.
    virtual std::int32_t readyWithoutDevice(int side);
    // A side has become ready in step 25: here it opens with the partner when it chose so.
    virtual void sideBecameReady(int side);

private:
    void settleStoryOpponent();
    void settleSpecialOpponent();
    bool build();
    void setSidePictures(int side);
    void startPromptPanel(int side, std::int32_t animation);
    void fail(const char16_t* missing);
};
