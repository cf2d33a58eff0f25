// The offline result screens: game mode 13 (LGameMode_result, with the players' second page)
// and game mode 17 (LGameMode_CS_result, the one every offline match leads to). Both settle the
// finished match into the profiles, show the winner's picture, name plates and quote, after a
// lost story fight count down the continue prompt, and leave for the mode the result kind
// decides. One design serves both; the flag of the mode says where they differ.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/scene/scene_node.h"
#include "game/app/mode.h"
#include "game/screens/result_gauges.h"
#include "game/screens/result_records.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

class GameStatManager;

class LResultModeBase : public LGameMode, public ResultGaugeHost {
public:
    static constexpr std::int32_t PART_FILE = 31;
    static constexpr std::int32_t SHEET = 46;
    static constexpr std::int32_t SHEET_LAYER_COUNT = 29;
    static constexpr std::int32_t LEVEL_UP_SCENE_COUNT = 6;
    // The steps of the update machine.
    static constexpr std::int32_t STEP_FADE_IN = 0;
    static constexpr std::int32_t STEP_WINDING_UP = 1;
    static constexpr std::int32_t STEP_FADE_OUT = 2;
    static constexpr std::int32_t STEP_WAIT_FADE = 3;
    static constexpr std::int32_t STEP_LEAVE = 4;
    static constexpr std::int32_t STEP_WINNER_PAGE = 8;
    static constexpr std::int32_t STEP_SECOND_PAGE_OPEN = 9;
    static constexpr std::int32_t STEP_SECOND_PAGE = 10;
    static constexpr std::int32_t STEP_AFTER_PAGES = 11;
    static constexpr std::int32_t STEP_PROMPT = 12;
    static constexpr std::int32_t STEP_COUNTDOWN = 13;
    static constexpr std::int32_t STEP_PROMPT_DONE = 14;
    // Page lengths: a skip is taken from the first count, the page ends by itself at the last.
    static constexpr std::int32_t WINNER_PAGE_SKIP_FROM = 180;
    static constexpr std::int32_t SECOND_PAGE_SKIP_FROM = 120;
    static constexpr std::int32_t PAGE_END = 360;
    static constexpr std::int32_t FADE_STEPS = 60;
    static constexpr std::int32_t DIGIT_FRAMES = 60;
    static constexpr std::int32_t FIRST_DIGIT = 9;
    static constexpr std::int32_t HURRY_FROM_DIGIT = 6;
    static constexpr std::int32_t PROMPT_WAIT = 60;
    static constexpr std::uint32_t SKIP_MASK = 0xFFE;
    static constexpr std::uint32_t START_MASK = 0x800;
    static constexpr std::uint32_t FACE_MASK = 0x1E;
    static constexpr std::int32_t RESULT_BGM = 32;
    static constexpr std::int32_t SE_CONTINUE = 2;
    static constexpr std::int32_t SE_SKIP = 3;
    static constexpr std::int32_t SE_DIGIT = 8;
    static constexpr std::int32_t SE_TIME_UP = 9;
    // Entered states of the profiles around the continue prompt.
    static constexpr std::int32_t ENTRY_CONTINUED = 1;
    static constexpr std::int32_t ENTRY_PROMPTED = 2;
    static constexpr std::int32_t ENTRY_GAME_OVER = 3;
    // Sheet layers.
    static constexpr std::int32_t QUOTE_GATE_LAYER = 5;
    static constexpr std::int32_t PROMPT_LAYER = 27;
    static constexpr std::int32_t DIGIT_LAYER = 28;
    static constexpr std::int32_t PROMPT_ANIMATION = 39;
    static constexpr std::int32_t DIGIT_ANIMATION = 40;
    static constexpr std::int32_t DIGIT_FRAME_STRIDE = 30;
    // Picture keys of the sheet.
    static constexpr std::uint16_t KEY_PARTNER_ICON = 0;
    static constexpr std::uint16_t KEY_MAIN_ICON = 1;
    static constexpr std::uint16_t KEY_PARTNER_NAME = 3;
    static constexpr std::uint16_t KEY_MAIN_NAME = 4;
    static constexpr std::uint16_t KEY_PLATE = 5;
    static constexpr std::uint16_t KEY_WINNER = 11;
    static constexpr std::uint16_t KEY_EMBLEM = 12;

    // GAMEMODE_RESULT (13), GAMEMODE_CS_RESULT (17) or, for the online screen that shares this
    // design, GAMEMODE_CS_ONLINE_RESULT (25).
    explicit LResultModeBase(std::int32_t resultMode);
    ~LResultModeBase() override;

    void start() override;
    bool update() override;
    void finish() override;
    std::int32_t traceStep() const override { return step; }

    bool arcade() const { return m_resultMode == GAMEMODE_RESULT; }
    LSsLayer* sheetLayer(int index) const { return sheetLayers[index].get(); }
    // True when the screen's sheet could not be had and it went straight to leaving.
    bool sheetMissing() const { return m_sheetMissing; }

    void showWinnerNames(std::int32_t side);
    void showPlayerPanels();
    void animateExpGauges(std::int32_t frame, std::int32_t side);

    // ResultGaugeHost over the sheet and the level-up scenes.
    std::optional<LSsLayer::PartPlacement> partAt(std::int32_t layer,
                                                  std::string_view name) override;
    void setPartPriority(std::int32_t layer, std::string_view name, std::int32_t priority) override;
    void setEmblem(std::int32_t layer, RRef<RTexture> picture) override;
    void playLevelUp(std::int32_t scene, float x, float y, bool turned) override;
    RRef<LAnimeData> uiAnime(std::int32_t id) override;
    RRef<RTexture> picture(std::u16string_view path) override;

    std::int32_t step = 0;
    std::int32_t wait = 0;
    std::int32_t stepCounter = 0;
    std::int32_t kind = RESULT_KIND_GAME_OVER;
    std::int32_t winnerSide = 2;
    bool continueChosen = false;
    bool leaveFlags[2] = {};
    std::int32_t continueCount = 0;
    std::int32_t countFrames = 0;
    RRef<LSsLayer> sheetLayers[SHEET_LAYER_COUNT];
    RRef<LTextLayer> quoteLayer;
    RRef<LTextLayer> nameLayers[2];
    RRef<RSceneNode> levelUpScenes[LEVEL_UP_SCENE_COUNT];
    ResultSideRecord records[2];
    ResultSideGauges gauges[2];

protected:
    static GameStatManager& resultState();
    // The winner page on the sheet; false (nothing built) when the sheet's data is missing.
    bool buildSheet();
    void buildLevelUpScenes();
    void releaseNames();
    // On the winner page: the quote shows once the gate animation before it has stopped.
    void revealQuoteAfterGate();

private:
    void putPicture(int layer, std::uint16_t key, const std::u16string& path);
    void putCharacterPictures(int layer, std::int32_t character, std::int32_t colour, bool main);
    void showSidePanel(std::int32_t side);
    bool skipPressed() const;
    void openPrompt();
    void stepCountdown();
    void dropDigit();
    void leave();
    void leaveSlots();
    void grantDailyBonus();

    std::int32_t m_resultMode;
    bool m_sheetMissing = false;
    std::int32_t m_requestedMode = GAMEMODE_NONE;
};

class LGameMode_result final : public LResultModeBase {
public:
    LGameMode_result() : LResultModeBase(GAMEMODE_RESULT) {}
};

class LGameMode_CS_result final : public LResultModeBase {
public:
    LGameMode_CS_result() : LResultModeBase(GAMEMODE_CS_RESULT) {}
};
