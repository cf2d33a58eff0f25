// The consumer character select: its start, the screen's steps and what it stores.
#include <array>
#include <cstdio>
#include <vector>

#include "engine/core/format.h"
#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "game/app/screen_text_tables.h"
#include "game/screens/select_chara_mode.h"
#include "game/screens/sub_mode_pause_menu_select_chara.h"
#include "game/screens/sub_mode_select_difficulty.h"
#include "game/screens/sub_mode_select_stage.h"

namespace {

GameStatManager& selectState() {
    return *GameApp::instance()->gameStatManagerInPlace();
}

// Layers 7 and 9 are the panels of the two sides, layerBase + 5. The rest count down from 150, so
// layer 2 gets 148 and layer 20 gets 130.
constexpr std::int32_t layerPriority(int index) {
    switch (index) {
    case 0:
        return 199;
    case 1:
        return 198;
    case 7:
    case 9:
        return 80;
    default:
        return 150 - index;
    }
}

// The cursor pictures of the consumer list, as the sprite slots take them.
std::vector<SelectTextureDesc> cursorTextureTable() {
    std::vector<SelectTextureDesc> table;
    for (const SelectResource& resource : selectResourceList(ScreenFamily::CONSUMER)) {
        table.push_back(SelectTextureDesc{resource.path.empty() ? nullptr : resource.path.data(),
                                          resource.key, resource.kind,
                                          static_cast<std::int16_t>(resource.frame)});
        // The end entry has been copied by now, so the table is complete and anything after it in
        // the list is ignored.
        if (resource.key == SelectTextureDesc::END_ID)
            return table;
    }
    // loadTextures receives no length, so a list without its own end entry gets one here.
    table.push_back(SelectTextureDesc{nullptr, SelectTextureDesc::END_ID, 0, 0});
    return table;
}

} // namespace

// Gives a side its first cells, in row 0: columns 1 and 2 for side 0, 5 and 4 for side 1. No
// character is set yet; defaults or the first cursor update fills it in.
SelectSide SelectSide::startValues(int side, std::int32_t device) {
    SelectSide s;
    s.inputDevice = device;
    s.choices[0] = side == 0 ? SelectChoice{0, 1, 0, 0} : SelectChoice{0, 5, 0, 0};
    s.choices[1] = side == 0 ? SelectChoice{0, 2, 0, 0} : SelectChoice{0, 4, 0, 0};
    s.startRow = s.choices[0].row;
    s.startColumn = s.choices[0].column;
    // Each side uses base, base + 1, base + 4 and base + 5. Side 0 takes 10, 11, 14, 15 and side 1
    // takes 12, 13, 16, 17, so the bases must stay two apart.
    s.cursorSlotBase = side == 0 ? 10 : 12;
    // The offsets interleave in the same way: portraits 2, 3 and 4, 5, panels 7 and 9, displays 11
    // and 13, choosers 15, 16 and 17, 18. A new per-side layer must avoid these.
    s.layerBase = side == 0 ? 2 : 4;
    return s;
}

// Lets go of the layers first and then of the textures and preview pictures that were handed to
// them.
LGameMode_CS_selectChara::~LGameMode_CS_selectChara() {
    for (RRef<LSsLayer>& layer : layers)
        layer.reset();
    sprites.slots.clear();
    sprites.textures.clear();
    for (SelectSide& side : sides) {
        side.colourPictures[0].reset();
        side.colourPictures[1].reset();
        side.profileDocument = RVariant();
    }
}

std::int32_t LGameMode_CS_selectChara::playType() const {
    return selectState().playType();
}

std::int32_t LGameMode_CS_selectChara::localSide() const {
    return selectState().localSide();
}

// A side whose device number lies outside 0 to 3 never reports a press, so callers need no device
// test of their own.
bool LGameMode_CS_selectChara::pressed(int side, std::uint32_t mask) const {
    const std::int32_t device = sides[side].inputDevice;
    return device >= 0 && device < 4 && isInputPressed(device, mask);
}

// Sets up the choosing state, then the layers, then the animations on them. The last part needs
// the layers to exist, hence the early return when they could not be built.
void LGameMode_CS_selectChara::start() {
    GameApp& app = *GameApp::instance();
    startChoosing();
    if (!buildLayers(LAYER_COUNT)) {
        // Without its pictures the screen has nothing to show and no way on: it covers itself
        // and goes back to the main menu.
        reset(PARKED_STEP);
        app.fadeOut(1, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0);
        app.requestMode(MAIN_MENU_MODE);
        return;
    }
    startFixedLayers();
    app.fadeOut(1, 0.0f, 0.0f, 0.0f, 1.0f, 1, 0);
    for (int effect = 0; effect < 4; ++effect)
        app.captureUtil().stopEffect(effect);
}

// Decides which sides take part and with which device. The general choice by local side comes
// first; the play type then overrides it.
void LGameMode_CS_selectChara::startChoosing() {
    GameStatManager& state = selectState();
    for (int r = 0; r < SELECT_GRID_ROWS; ++r)
        for (int c = 0; c < SELECT_GRID_COLUMNS; ++c)
            grid[r][c] = SELECT_GRID_TEMPLATE[r][c];
    // The grid is a copy of the template, so this change stays with the screen's own cells.
    grid[2][6].selectable = 1;

    reset(0);
    for (int side = 0; side < 2; ++side)
        sides[side] = SelectSide::startValues(side, state.inputDeviceOfSide(side));
    localInputDevice = 0;

    const std::int32_t local = state.localSide();
    if (local == 0 || local == 1) {
        const int other = 1 - local;
        // If the local side has no device, the local role moves to the other side, in the state
        // manager as well, so later calls of localSide see the change.
        if (sides[local].inputDevice == NO_DEVICE) {
            state.setLocalSide(other);
            localInputDevice = state.inputDeviceOfSide(other);
            sides[other].active = 1;
        } else {
            localInputDevice = state.inputDeviceOfSide(local);
            sides[local].active = 1;
        }
    } else {
        sides[0].active = 1;
    }

    stageSelectPending = difficultySelectPending = onePlayerPicksBoth = 0;
    switch (state.playType()) {
    case PLAY_TYPE_VERSUS:
    case PLAY_TYPE_RANKED:
    case PLAY_TYPE_CASUAL:
        nextMode = GAMEMODE_SELECT_STAGE;
        for (int side = 0; side < 2; ++side) {
            SelectSide& s = sides[side];
            // Both sides start active here, whatever the local side was; a side without a device
            // is taken out again below.
            s.active = 1;
            const PlayerEntry& entry = state.entry(side);
            // A pair is taken over only when complete; one missing id leaves both choices at their
            // starting values.
            if (entry.characterIds[0] != 0 && entry.characterIds[1] != 0) {
                for (int which = 0; which < 2; ++which) {
                    s.choices[which].characterId = entry.characterIds[which];
                    s.choices[which].colour = entry.colourIds[which];
                }
            }
            if (s.inputDevice == NO_DEVICE) {
                // This side waits inactive until applyPlayTypeRule joins it, once the other side
                // has decided.
                s.active = 0;
                s.choices[0].colour = s.choices[1].colour = 0;
                onePlayerPicksBoth = 1;
            }
        }
        break;
    case PLAY_TYPE_TRAINING: {
        nextMode = GAMEMODE_SELECT_STAGE;
        // The local side is read again because the block above may have moved it.
        localInputDevice = state.inputDeviceOfSide(state.localSide());
        const int chooser = state.localSide() == 1 ? 1 : 0;
        for (int side = 0; side < 2; ++side) {
            // Both sides listen to the one local device, but only one is active at a time at the
            // start, so a press does not move both cursors.
            sides[side].inputDevice = localInputDevice;
            sides[side].active = side == chooser ? 1 : 0;
        }
        onePlayerPicksBoth = 1;
        break;
    }
    default:
        nextMode = GAMEMODE_ARCADE_STGCTRL;
        break;
    }
}

// Creates the layers and sprite textures, or returns false before creating anything when the
// animation data or the sheet is missing.
bool LGameMode_CS_selectChara::buildLayers(int count) {
    GameApp& app = *GameApp::instance();
    const RRef<RMemBlock> data = app.ssDataFile(PART_FILE);
    // A sheet is made even for a missing file; its file tells whether the pictures are there.
    const RRef<RMemBlock> sheetFile = app.uiAnimeFile(SHEET);
    const RRef<LAnimeData> sheet = sheetFile ? app.uiAnimeData(SHEET) : nullptr;
    if (!data || !sheet) {
        std::fprintf(stderr, "character select: %s missing (%s)\n",
                     !data ? "part-animation file 27" : "sprite sheet 42",
                     !data ? "/spec_win/ssdata/charaselect/charaselect.bin"
                           : "/spec_win/ssdata/charaselect/charaselect.rson");
        return false;
    }
    // All layers share one sheet and one data block. They start hidden and appear only when a step
    // shows them.
    for (int i = 0; i < count && i < LAYER_COUNT; ++i) {
        layers[i] = RRef<LSsLayer>(new LSsLayer(0, layerPriority(i), sheet, data));
        if (layers[i]) {
            layers[i]->setDrawOffset(640, 360);
            layers[i]->setVisible(false);
        }
    }
    sprites.initSlots();
    const std::vector<SelectTextureDesc> table = cursorTextureTable();
    sprites.loadTextures(table.data(), layers[0].get(), SELECT_COUNTDOWN_ANIMATION);
    return true;
}

// The opening, the background, the frame and the breathing bar every select screen starts with;
// the bar sits in layer barLayer of the screen's own table.
void LGameMode_CS_selectChara::startOpeningLayers(int barLayer) {
    if (LSsLayer* opening = layer(6)) {
        opening->playFromStart(27, LSsLayer::END_HOLD);
        opening->setVisible(true);
    }
    if (LSsLayer* background = layer(0)) {
        background->resetParts();
        background->playFromStart(26, LSsLayer::END_LOOP_START);
        // The part gets 197, next to the 198 of layer 1 and the 199 of the background layer it
        // belongs to.
        background->setPartPriority("main-ber", 197);
        background->setVisible(true);
    }
    if (LSsLayer* l = layer(1)) {
        l->playFromStart(30, LSsLayer::END_HOLD);
        l->setVisible(true);
    }
    if (LSsLayer* l = layer(barLayer)) {
        l->playFromStart(29, LSsLayer::END_LOOP_FRAME);
        // With END_LOOP_FRAME the bar runs up to frame 160 and then repeats from frame 100,
        // leaving the first part as a lead-in.
        l->setLoopFrame(100);
        l->setStopFrame(160);
        l->setPartVisible("9", 0);
        l->setPartVisible("9_1", 0);
        l->setVisible(true);
    }
}

void LGameMode_CS_selectChara::startFixedLayers() {
    startOpeningLayers(19);
    // Loop and stop frame are both 0, so the title rests on its first frame. It stays hidden until
    // step 1 of runStep shows it.
    if (LSsLayer* l = layer(20)) {
        l->play(39, LSsLayer::END_LOOP_FRAME, LSsLayer::FORWARD);
        l->setLoopFrame(0);
        l->setStopFrame(0);
        l->setCurrentFrame(0);
        l->setDrawOffset(640, 80);
        l->setVisible(false);
    }
}

// Returns true when the step may run this frame. On false, finished tells whether the screen is
// over or merely waiting.
bool LGameMode_CS_selectChara::updateHead(bool& finished) {
    selectState().setBothSideFlags();
    finished = finishRequested;
    if (finished)
        return false;
    advance();
    // With waitFrames at 2, two frames are skipped and the third runs its step. advance() has been
    // called by then, even in the skipped frames.
    if (waitFrames > 0) {
        --waitFrames;
        return false;
    }
    return true;
}

bool LGameMode_CS_selectChara::update() {
    bool finished = false;
    if (!updateHead(finished))
        return finished;
    return runStep();
}

// Runs the current step and returns true only when the next mode has been requested. Steps write
// requestedStep and leave step itself alone.
bool LGameMode_CS_selectChara::runStep() {
    GameApp& app = *GameApp::instance();
    switch (step) {
    case 0:
        // The fade in starts only after the fade out from start() has ended.
        if (app.isFading(0, 0))
            break;
        app.fadeIn(0, 30, 0);
        playBgm(SELECT_BGM);
        countdown = 5940;
        frameCounter = 0;
        requestedStep = 1;
        break;
    case 1: {
        sprites.update();
        if (app.isFading(0, 0))
            break;
        LSsLayer* opening = layer(6);
        // An opening shorter than its cue frame would otherwise hold the screen for good.
        if (!opening || opening->currentFrame() >= 55.0f ||
            opening->playState() != LSsLayer::STATE_PLAYING) {
            playSe(SE_OPENING, false);
            if (LSsLayer* title = layer(20))
                title->setVisible(true);
            requestedStep = STEP_CHOOSE;
        }
        break;
    }
    case STEP_CHOOSE:
        stepChoose();
        break;
    case STEP_PAUSED:
        // Reads back what the pause menu changed before choosing goes on.
        afterPause();
        requestedStep = STEP_CHOOSE;
        break;
    case STEP_OUTRO:
        // applyPlayTypeRule set the counter to 0, so the outro lasts 41 frames. The sprites keep
        // updating so that the decided cursors go on blinking.
        ++frameCounter;
        sprites.update();
        if (frameCounter > 40)
            requestedStep = STEP_STORE;
        break;
    case STEP_STORE:
        // Must come before the two picker steps, because storeChoices sets the flags they test.
        storeChoices();
        requestedStep = STEP_DIFFICULTY;
        break;
    case STEP_DIFFICULTY:
        if (difficultySelectPending) {
            app.pushSubMode(new LSubMode_selectDifficulty);
            requestedStep = STEP_DIFFICULTY_RESULT;
        } else {
            requestedStep = STEP_STAGE;
        }
        break;
    case STEP_DIFFICULTY_RESULT:
        // The onward step is set first because readPickerResult may replace it with STEP_CHOOSE;
        // in the other order a cancelled picker would be lost.
        requestedStep = STEP_STAGE;
        readPickerResult(selectDifficultyResult);
        break;
    case STEP_STAGE:
        if (stageSelectPending) {
            app.pushSubMode(new LSubMode_selectStage);
            requestedStep = STEP_STAGE_RESULT;
        } else {
            requestedStep = STEP_COVER;
        }
        break;
    case STEP_STAGE_RESULT:
        // Same order as for the difficulty: a cancel overrides the cover step and leads back to
        // choosing.
        requestedStep = STEP_COVER;
        readPickerResult(selectStageResult);
        break;
    case STEP_COVER:
        app.fadeOutBlack(1, 30);
        requestedStep = STEP_LEAVE;
        break;
    case STEP_LEAVE: {
        // The mode is requested only once the 30-frame fade to black has finished.
        if (app.isFading(0, 0))
            break;
        const std::int32_t type = playType();
        app.requestMode(type == PLAY_TYPE_STORY || type == PLAY_TYPE_SPECIAL
                            ? GAMEMODE_ARCADE_STGCTRL
                            : GAMEMODE_HARIAI);
        return true;
    }
    default:
        break;
    }
    return false;
}

// One frame of choosing: both sides, then the rule that looks at their results, then the sprites
// and the pause button.
void LGameMode_CS_selectChara::stepChoose() {
    const std::int32_t local = localSide();
    // The order matters when both sides confirm the same character and colour in one frame. The
    // side updated first then finds the colour held by the other and switches; the second keeps
    // it.
    const int first = local == 1 || local == 2 ? 1 : 0;
    updateSide(first);
    updateSide(1 - first);
    applyPlayTypeRule();
    sprites.update();
    // Coming last, a pause replaces an outro requested in the same frame. The decided flags
    // survive, so the outro is requested again after the pause.
    pauseCheck();
}

// Hands the local player's device to a waiting side and starts it from the beginning. active must
// be set as well, or STATE_BEGIN would send the side back to idle.
void LGameMode_CS_selectChara::joinSide(int side) {
    sides[side].inputDevice = localInputDevice;
    sides[side].active = 1;
    sides[side].step = SelectSide::STATE_BEGIN;
}

// mainDecided stays set, so the main character and its colour remain reserved against the other
// side while the partner is chosen again.
void LGameMode_CS_selectChara::reopenPartner(int side) {
    sides[side].decided = 0;
    sides[side].partnerDecided = 0;
    sides[side].step = SelectSide::STATE_OPEN_PARTNER;
}

// Turns the sides' decided flags into the next action: start the waiting side, reopen a partner,
// or go to the outro.
void LGameMode_CS_selectChara::applyPlayTypeRule() {
    const bool bothDecided = sides[0].decided && sides[1].decided;
    switch (playType()) {
    case PLAY_TYPE_TRAINING:
        if (bothDecided) {
            frameCounter = 0;
            requestedStep = STEP_OUTRO;
        }
        // The second side joins only after the first has decided, as both are steered with the
        // same device.
        if (!sides[1].active && sides[0].decided)
            joinSide(1);
        if (!sides[0].active && sides[1].decided)
            joinSide(0);
        break;
    case PLAY_TYPE_VERSUS:
    case PLAY_TYPE_RANKED:
    case PLAY_TYPE_CASUAL:
        if (bothDecided) {
            frameCounter = 0;
            requestedStep = STEP_OUTRO;
            // Leaving before the loop means BACK can no longer reopen a partner once both sides
            // have decided.
            break;
        }
        for (int i = 0; i < 2; ++i) {
            const int other = 1 - i;
            if (onePlayerPicksBoth) {
                if (!sides[other].active && sides[i].decided)
                    joinSide(other);
            } else if (sides[i].decided && pressed(i, BACK)) {
                reopenPartner(i);
                playSe(SE_BACK, false);
            }
        }
        break;
    default:
        // One decided side is enough here, since startChoosing activates a single side for these
        // play types.
        if (sides[0].decided || sides[1].decided) {
            frameCounter = 0;
            requestedStep = STEP_OUTRO;
        }
        break;
    }
}

// Any of the four devices may pause, whether or not it belongs to a side. The first one found
// opens the menu and ends the search, so only one menu is pushed per frame.
void LGameMode_CS_selectChara::pauseCheck() {
    for (int slot = 0; slot < 4; ++slot) {
        if (!isInputPressed(slot, START))
            continue;
        std::int32_t character = 1;
        for (int side = 0; side < 2; ++side) {
            const SelectSide& s = sides[side];
            // When both sides share a device, the decided test picks the side still choosing.
            // Without a match, character 1 is passed.
            if (s.inputDevice == slot && s.active && !s.decided)
                character = s.choices[0].characterId;
        }
        GameApp::instance()->pushSubMode(new LSubMode_pauseMenu_selectChara(slot, character));
        requestedStep = STEP_PAUSED;
        return;
    }
}

void LGameMode_CS_selectChara::afterPause() {
    GameStatManager& state = selectState();
    for (int side = 0; side < 2; ++side) {
        SelectSide& s = sides[side];
        if (!s.active)
            continue;
        const std::uint16_t value = state.entry(side).optionValue();
        // The display restarts only when the option changed, so an unchanged one keeps its current
        // picture.
        if (value == s.option)
            continue;
        // Kept in the side as well, because storeChoices writes this copy back to the entry.
        s.option = value;
        // The option is added to a base of 40 or 108: option 3 plays 43 on side 0 and 111 on side
        // 1.
        if (LSsLayer* display = layer(s.layerBase + 9))
            display->playFromStart((side == 0 ? 40 : 108) + value, LSsLayer::END_HOLD);
    }
}

// Record 0 belongs to the local player on either side: with local side 1, side 1 uses record 0 and
// side 0 uses record 1. With local side 2, each side has the record of its own number.
std::int32_t LGameMode_CS_selectChara::lastChoiceRecord(int side) const {
    const std::int32_t local = localSide();
    if (local == 2)
        return side;
    return side == local ? 0 : 1;
}

// Writes a side's choice into its player entry and returns main id, partner id and both colours,
// ready for rememberChoice.
std::array<std::uint8_t, 4> LGameMode_CS_selectChara::storeEntry(int side, std::uint16_t option) {
    const SelectSide& s = sides[side];
    // An id of 0 means nothing was chosen; the fallbacks 4 and 3 differ, so the pair still holds
    // two characters.
    const std::int32_t main = s.choices[0].characterId != 0 ? s.choices[0].characterId : 4;
    const std::int32_t partner = s.choices[1].characterId != 0 ? s.choices[1].characterId : 3;
    PlayerEntry& entry = selectState().entry(side);
    entry.setChosenCharacter(0, main);
    entry.setChosenCharacter(1, partner);
    entry.characterIds[0] = static_cast<std::uint8_t>(main);
    entry.characterIds[1] = static_cast<std::uint8_t>(partner);
    entry.colourIds[0] = static_cast<std::uint8_t>(s.choices[0].colour);
    entry.colourIds[1] = static_cast<std::uint8_t>(s.choices[1].colour);
    entry.setOptionValue(option);
    return {entry.characterIds[0], entry.characterIds[1], entry.colourIds[0], entry.colourIds[1]};
}

// Copies the four bytes in the order that defaults reads them when the screen is next opened.
void LGameMode_CS_selectChara::rememberChoice(std::int32_t record,
                                              const std::array<std::uint8_t, 4>& values) {
    PlayData& data = playData();
    for (int k = 0; k < 4; ++k)
        data.onlineSelections[record][k] = values[static_cast<std::size_t>(k)];
}

// Stores the choices for the coming match and sets which pickers follow. It may run again if a
// picker is cancelled.
void LGameMode_CS_selectChara::storeChoices() {
    GameStatManager& state = selectState();
    const std::int32_t type = state.playType();
    auto store = [&](int side, std::uint16_t option) { return storeEntry(side, option); };
    auto remember = &rememberChoice;
    if (type == PLAY_TYPE_VERSUS || type == PLAY_TYPE_TRAINING || type == PLAY_TYPE_RANKED ||
        type == PLAY_TYPE_CASUAL) {
        for (int side = 0; side < 2; ++side) {
            // Any option other than 0 is stored as 1 for these play types, while the branch
            // further down passes the value on unchanged.
            const auto values = store(side, sides[side].option != 0 ? 1 : 0);
            // A side without a device was not a player's own seat, so its choice does not replace
            // a remembered one.
            if (state.inputDeviceOfSide(side) != NO_DEVICE)
                remember(lastChoiceRecord(side), values);
        }
        stageSelectPending = 1;
        // In versus, the difficulty is asked only when one side has no device and one player
        // picked for both.
        difficultySelectPending = type == PLAY_TYPE_VERSUS && onePlayerPicksBoth ? 1 : 0;
        return;
    }
    // The reset runs before the choice is stored, so it cannot wipe the values written below.
    if (type == PLAY_TYPE_STORY)
        state.resetArcadeLadder();
    else if (type == PLAY_TYPE_SPECIAL)
        state.resetMatchState();
    const int local = state.localSide() == 1 ? 1 : 0;
    // Only one side plays here, and it always goes to record 0, the one lastChoiceRecord gives a
    // local side of 0 or 1.
    remember(0, store(local, sides[local].option));
    stageSelectPending = 0;
    difficultySelectPending = type == PLAY_TYPE_STORY ? 1 : 0;
}

// Handles a cancelled picker: -1 stands for side 0 and -2 for side 1. Any other result returns at
// once and leaves the step the caller has set.
void LGameMode_CS_selectChara::readPickerResult(std::int16_t result) {
    if (result != -1 && result != -2)
        return;
    int side = result == -1 ? 0 : 1;
    // When one player picks for both, the side opposite the local one is reopened, whichever side
    // cancelled.
    if (onePlayerPicksBoth) {
        const std::int32_t local = localSide();
        if (local == 0)
            side = 1;
        else if (local == 1)
            side = 0;
    }
    reopenPartner(side);
    requestedStep = STEP_CHOOSE;
}

// Searches row by row and returns the first match, so a character with several cells is found at
// the topmost, then leftmost one.
LGameMode_CS_selectChara::CellSearch
LGameMode_CS_selectChara::findCell(std::int32_t characterId) const {
    for (int r = 0; r < SELECT_GRID_ROWS; ++r)
        for (int c = 0; c < SELECT_GRID_COLUMNS; ++c)
            if (grid[r][c].characterId == characterId)
                return CellSearch{true, r, c};
    return CellSearch{};
}

// Builds the preview's file path. File numbers start at 01: colour 0 gives 01 and colour 3 gives
// 04. Colours above 5 fall back to 01, and ids outside 0 to 19 use the stem of character 1.
std::u16string LGameMode_CS_selectChara::colorPreviewPath(std::int32_t characterId,
                                                          std::int32_t colour) {
    const char16_t* stem =
        characterId >= 0 && characterId < 20 ? COLOR_STEMS[characterId] : COLOR_STEMS[1];
    return formatString(u"/spec_win/ui/charaselect/color/%ls%02d.rtex", stem,
                        colour > 5 ? 1 : colour + 1);
}
