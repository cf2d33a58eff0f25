// The consumer character select: one side's choosing, its cursors and colour choosers.
#include <utility>

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "engine/render/texture_loader.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "game/screens/select_chara_mode.h"

namespace {

GameStatManager& sideState() {
    return *GameApp::instance()->gameStatManagerInPlace();
}

// Gives 31 to 34, one animation per chooser: side 0 uses 31 for the main character and 32 for the
// partner, side 1 uses 33 and 34.
constexpr std::int32_t chooserAnimation(int side, int which) {
    return 31 + 2 * side + which;
}

// The arrow parts of each chooser, by 2 * side + which.
constexpr const char* LEFT_ARROWS[4] = {"color-yajirusi_left_1", "color-yajirusi_left_1_1",
                                        "color-yajirusi_left_1_1", "color-yajirusi_left_1_1_1"};
constexpr const char* RIGHT_ARROWS[4] = {"color-yajirusi_right_1", "color-yajirusi_right_1_1",
                                         "color-yajirusi_right_1_1", "color-yajirusi_right_1_1_1"};

} // namespace

// Stops and also hides the layer, because a stopped layer is still flagged visible. An index
// without a layer is skipped.
void LGameMode_CS_selectChara::stopLayer(int index) {
    if (LSsLayer* l = layer(index)) {
        l->stop();
        l->setVisible(false);
    }
}

// Runs one step of a side's state machine per call, so a step set here takes effect at the next
// call. STATE_IDLE has no case and falls to the default, so an idle side stays put until joinSide,
// reopenPartner or mainChoice of the other side sets a new step.
void LGameMode_CS_selectChara::updateSide(int side) {
    SelectSide& s = sides[side];
    switch (s.step) {
    case SelectSide::STATE_BEGIN:
        if (s.active) {
            s.decided = 0;
            s.step = SelectSide::STATE_PROFILE;
        } else {
            s.step = SelectSide::STATE_IDLE;
        }
        break;
    case SelectSide::STATE_PROFILE: {
        PlayerProfile& profile = sideState().profileOfSide(side);
        s.profileDocument = profile.writeDocument();
        profile.readDocument(s.profileDocument);
        s.step = SelectSide::STATE_DEFAULTS;
        break;
    }
    case SelectSide::STATE_DEFAULTS:
        defaults(side);
        s.step = SelectSide::STATE_OPEN_MAIN;
        break;
    case SelectSide::STATE_OPEN_MAIN:
        openMain(side);
        s.step = SelectSide::STATE_MAIN;
        break;
    case SelectSide::STATE_MAIN:
        mainChoice(side);
        break;
    case SelectSide::STATE_OPEN_MAIN_COLOUR:
        openColour(side, 0);
        break;
    case SelectSide::STATE_MAIN_COLOUR:
        colourChoice(side, 0);
        break;
    case SelectSide::STATE_MAIN_COLOUR_DONE:
        hideChooserArrows(side, 0);
        s.step = SelectSide::STATE_OPEN_PARTNER;
        break;
    case SelectSide::STATE_OPEN_PARTNER:
        openPartner(side);
        s.step = SelectSide::STATE_PARTNER;
        break;
    case SelectSide::STATE_PARTNER:
        partnerChoice(side);
        break;
    case SelectSide::STATE_OPEN_PARTNER_COLOUR:
        openColour(side, 1);
        break;
    case SelectSide::STATE_PARTNER_COLOUR:
        colourChoice(side, 1);
        break;
    case SelectSide::STATE_REMEMBER:
        rememberInProfile(side);
        s.step = SelectSide::STATE_DONE;
        break;
    case SelectSide::STATE_DONE:
        // The side counts as finished only with both characters confirmed; applyPlayTypeRule reads
        // this flag to start the other side or leave the screen.
        if (s.mainDecided && s.partnerDecided)
            s.decided = 1;
        s.step = SelectSide::STATE_IDLE;
        break;
    default:
        break;
    }
}

// Fills both choices from the stored selection. Whatever the record cannot supply keeps the value
// the side already had from startChoosing.
void LGameMode_CS_selectChara::defaults(int side) {
    SelectSide& s = sides[side];
    if (LSsLayer* display = layer(s.layerBase + 9))
        display->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
    if (LSsLayer* portrait = layer(s.layerBase))
        portrait->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
    // The four bytes are main id, partner id, main colour and partner colour, in the order
    // storeEntry returns them.
    const std::uint8_t* record = playData().onlineSelections[lastChoiceRecord(side)];
    const std::int32_t main = record[0];
    const std::int32_t partner = record[1];
    std::int32_t colours[2] = {record[2], record[3]};
    const std::int32_t type = playType();
    // The device is asked of the state manager, not read from s.inputDevice, because joinSide
    // lends the local player's device to the side that has none.
    const bool computerSide = (type == PLAY_TYPE_VERSUS || type == PLAY_TYPE_TRAINING) &&
                              sideState().inputDeviceOfSide(side) == NO_DEVICE;
    // The choosers know colours 0 to 3, so a stored 7 becomes 3. A side without a device starts at
    // 0.
    for (std::int32_t& colour : colours)
        colour = computerSide ? 0 : (colour > 3 ? 3 : colour);
    // An id of 0 marks an unfilled record, and findCell would match 0 against an empty cell, so
    // both ids must be set before searching.
    if (main != 0 && partner != 0) {
        const std::int32_t ids[2] = {main, partner};
        for (int which = 0; which < 2; ++which) {
            const CellSearch found = findCell(ids[which]);
            // A character that has no cell in the grid leaves that choice as it was.
            if (found.found)
                s.choices[which] =
                    SelectChoice{found.row, found.column, ids[which], colours[which]};
        }
    }
    // This cell is kept as the fallback that openPartner uses when the main character ends up on
    // the partner's cell.
    s.startRow = s.choices[0].row;
    s.startColumn = s.choices[0].column;
    s.option = 0;
}

// Also the way back from the main colour chooser, so it clears what later steps showed: partner
// cursor and label, partner portrait and main chooser.
void LGameMode_CS_selectChara::openMain(int side) {
    SelectSide& s = sides[side];
    LSsLayer* panel = panelOnOpenMain ? layer(s.layerBase + 5) : nullptr;
    if (panel) {
        // When one player picks for both, the side that is not the local one gets the animation
        // numbered one lower.
        std::int32_t animation = side == 0 ? 107 : 175;
        if (onePlayerPicksBoth && side != localSide())
            animation = side == 0 ? 106 : 174;
        panel->playFromStart(animation, LSsLayer::END_HOLD);
        panel->setDrawOffsetF(640.0f, 360.0f);
        panel->setVisible(true);
    }
    showChoice(side, 0, false);
    sprites.startEffect(s.cursorSlotBase, side == 0 ? SelectSpriteSlots::EFFECT_BREATHE_1P
                                                    : SelectSpriteSlots::EFFECT_BREATHE_2P);
    // Slot base + 1 is the partner's cursor and base + 5 its label, which showChoice places four
    // slots further on.
    sprites.hideSprite(s.cursorSlotBase + 1);
    sprites.hideSprite(s.cursorSlotBase + 5);
    stopLayer(s.layerBase + 1);
    stopLayer(s.layerBase + 13);
    // Clearing these also frees the colours held by this side, since isColorFree looks at these
    // flags.
    s.mainDecided = 0;
    s.partnerDecided = 0;
}

// Moves the main cursor and handles decide and back. A forced call acts like a press of DECIDE and
// obeys the same selectable test.
void LGameMode_CS_selectChara::mainChoice(int side, bool forced) {
    SelectSide& s = sides[side];
    SelectSide& other = sides[1 - side];
    // moveCursor stands first so that it still runs on a forced call; the other order would skip
    // it.
    const bool decide = moveCursor(side, 0) || forced;
    SelectChoice& choice = s.choices[0];
    const SelectGridCell& cell = grid[choice.row][choice.column];
    // moveCursor changes only row and column. Comparing ids here picks up the new character and
    // restarts its portrait once, not every frame.
    if (cell.characterId != choice.characterId) {
        choice.characterId = cell.characterId;
        showChoice(side, 0, false);
    }
    if (decide) {
        // Only the low byte of the flag counts. A refusal leaves the step alone, so the player
        // simply goes on choosing.
        if ((cell.selectable & 0xFF) == 0) {
            playSe(SE_REFUSED, false);
            return;
        }
        playSe(SE_DECIDE, false);
        s.step = SelectSide::STATE_OPEN_MAIN_COLOUR;
        showChoice(side, 0, true);
        s.mainDecided = 1;
        if (LSsLayer* portrait = layer(s.layerBase)) {
            // showChoice made the portrait hold at frame 39; lifting the pause and jumping to 40
            // starts the part after the hold.
            portrait->setPauseFrame(-1);
            portrait->setCurrentFrame(40);
        }
        playSeOnVoiceChannels(cell.nameCall);
        return;
    }
    if (onePlayerPicksBoth && other.decided && pressed(side, BACK)) {
        // The side chosen second gives the choice back to the first one.
        sprites.hideSprite(s.cursorSlotBase);
        sprites.hideSprite(s.cursorSlotBase + 4);
        stopLayer(s.layerBase);
        stopLayer(s.layerBase + 13);
        stopLayer(s.layerBase + 5);
        playSe(SE_BACK, false);
        s.active = 0;
        // With active at 0, the next update turns STATE_BEGIN into STATE_IDLE, and the side waits
        // there for joinSide.
        s.step = SelectSide::STATE_BEGIN;
        // This must be cleared in the same frame, or applyPlayTypeRule would find the other side
        // decided and this one inactive and join it again at once.
        other.decided = 0;
        other.partnerDecided = 0;
        other.step = SelectSide::STATE_OPEN_PARTNER;
    }
}

// Settles a starting colour that the other side does not hold, then opens the chooser or skips it.
void LGameMode_CS_selectChara::openColour(int side, int which) {
    SelectSide& s = sides[side];
    SelectChoice& choice = s.choices[which];
    if (sideState().inputDeviceOfSide(side) == NO_DEVICE)
        choice.colour = 0;
    // One switch is enough: a side cannot confirm the same character twice, so it holds at most
    // one colour of this character. If 0 is taken, 1 is free; if 2 is taken, 0 is free.
    if (!isColorFree(side, which))
        choice.colour = choice.colour == 0 ? 1 : 0;
    // The skipped path goes straight past STATE_MAIN_COLOUR_DONE, as no chooser was opened whose
    // arrows need hiding.
    const std::int32_t after =
        which == 0 ? SelectSide::STATE_OPEN_PARTNER : SelectSide::STATE_REMEMBER;
    if (onePlayerPicksBoth && sides[1 - side].decided) {
        s.step = after; // the side picked second keeps its colour without a chooser
        return;
    }
    if (LSsLayer* chooser = layer(s.layerBase + 13 + which)) {
        chooser->resetParts();
        // Shows the chooser at frame 40; colourChoice later plays 50 to 56 for a step left and 60
        // to 66 for a step right.
        chooser->showFrame(chooserAnimation(side, which), 40);
        chooser->setVisible(true);
    }
    loadPreview(side, which);
    s.step = which == 0 ? SelectSide::STATE_MAIN_COLOUR : SelectSide::STATE_PARTNER_COLOUR;
}

// Replaces the preview with the picture of the current character and colour. The side keeps the
// texture in colourPictures until the next load or the destructor.
void LGameMode_CS_selectChara::loadPreview(int side, int which) {
    SelectSide& s = sides[side];
    const SelectChoice& choice = s.choices[which];
    s.colourPictures[which] = loadTexture(colorPreviewPath(choice.characterId, choice.colour),
                                          SelectSpriteSlots::TEXTURE_FORMAT_HINT, true,
                                          SelectSpriteSlots::TEXTURE_OPEN_MODE);
    if (LSsLayer* chooser = layer(s.layerBase + 13 + which)) {
        // The old images are cleared first, so part 9 does not keep the previous colour's picture.
        chooser->clearPartImages();
        chooser->setPartImage(9, s.colourPictures[which]);
    }
}

// Steps through the colours and handles decide and back. A step and a decide in the same frame
// both count, and the new colour is the one confirmed.
void LGameMode_CS_selectChara::colourChoice(int side, int which, bool forced) {
    SelectSide& s = sides[side];
    SelectChoice& choice = s.choices[which];
    const std::int32_t device = s.inputDevice;
    const bool hasDevice = device >= 0 && device < 4;
    const bool left = hasDevice && isInputRepeated(device, LEFT);
    // Left wins when both directions are reported, so the colour moves one way only.
    const bool right = !left && hasDevice && isInputRepeated(device, RIGHT);
    if (left || right) {
        // At most every colour once: the other side holds at most one of them.
        for (int tries = 0; tries < 4; ++tries) {
            // Adding 3 steps back by one without going negative: 0 becomes 3, and 2 becomes 1.
            choice.colour = left ? (choice.colour + 3) % 4 : (choice.colour + 1) % 4;
            if (isColorFree(side, which))
                break;
        }
        if (LSsLayer* chooser = layer(s.layerBase + 13 + which))
            chooser->playRange(chooserAnimation(side, which), left ? 50 : 60, left ? 56 : 66);
        loadPreview(side, which);
        playSe(SE_MOVE, false);
    }
    if (forced || pressed(side, DECIDE)) {
        playSe(SE_DECIDE, false);
        if (which == 1)
            hideChooserArrows(side, 1);
        s.step = which == 0 ? SelectSide::STATE_MAIN_COLOUR_DONE : SelectSide::STATE_REMEMBER;
    } else if (pressed(side, BACK)) {
        playSe(SE_BACK, false);
        // Both targets are opening steps, which clear the confirmed flag and stop this chooser's
        // layer.
        s.step = which == 0 ? SelectSide::STATE_OPEN_MAIN : SelectSide::STATE_OPEN_PARTNER;
    }
}

void LGameMode_CS_selectChara::hideChooserArrows(int side, int which) {
    if (LSsLayer* chooser = layer(sides[side].layerBase + 13 + which)) {
        chooser->setPartVisible(LEFT_ARROWS[2 * side + which], 0);
        chooser->setPartVisible(RIGHT_ARROWS[2 * side + which], 0);
    }
}

// Prepares the partner cursor, both after the main colour and when a player comes back to change
// the partner.
void LGameMode_CS_selectChara::openPartner(int side) {
    SelectSide& s = sides[side];
    SelectChoice& partner = s.choices[1];
    // Example: the remembered pair is main at column 1 and partner at column 2. If the player
    // moves the main character to column 2, the partner cursor goes to column 1, the main
    // character's starting cell.
    if (partner.row == s.choices[0].row && partner.column == s.choices[0].column) {
        partner.row = s.startRow;
        partner.column = s.startColumn;
    }
    showChoice(side, 1, false);
    sprites.startEffect(s.cursorSlotBase + 1, side == 0 ? SelectSpriteSlots::EFFECT_BREATHE_1P
                                                        : SelectSpriteSlots::EFFECT_BREATHE_2P);
    s.partnerDecided = 0;
    stopLayer(s.layerBase + 14);
}

void LGameMode_CS_selectChara::partnerChoice(int side, bool forced) {
    SelectSide& s = sides[side];
    const bool decide = moveCursor(side, 1) || forced;
    SelectChoice& choice = s.choices[1];
    const SelectGridCell& cell = grid[choice.row][choice.column];
    // This also catches a cell changed by openPartner, which moves the cursor without touching
    // characterId.
    if (cell.characterId != choice.characterId) {
        choice.characterId = cell.characterId;
        showChoice(side, 1, false);
    }
    if (decide) {
        // The partner must differ from the main character. moveCursor steps over that cell, but
        // the cursor may already stand on it.
        if ((cell.selectable & 0xFF) == 0 || cell.characterId == s.choices[0].characterId) {
            playSe(SE_REFUSED, false);
            return;
        }
        playSe(SE_DECIDE, false);
        s.step = SelectSide::STATE_OPEN_PARTNER_COLOUR;
        showChoice(side, 1, true);
        s.partnerDecided = 1;
        if (LSsLayer* portrait = layer(s.layerBase + 1)) {
            portrait->setPauseFrame(-1);
            portrait->setCurrentFrame(40);
        }
        playSe(cell.nameCall, false);
        return;
    }
    if (pressed(side, BACK)) {
        playSe(SE_BACK, false);
        s.step = SelectSide::STATE_OPEN_MAIN;
    }
}

// Updates how often in a row each character was used. The counts follow the character, even when
// main and partner trade places.
void LGameMode_CS_selectChara::rememberInProfile(int side) {
    UserData& user = sideState().profileOfSide(side).userData();
    const std::int32_t main = sides[side].choices[0].characterId;
    const std::int32_t partner = sides[side].choices[1].characterId;
    const std::int32_t last1 = user.lastPlayCharaId1();
    const std::int32_t last2 = user.lastPlayCharaId2();
    std::int32_t work1 = user.charaContUseWork1();
    std::int32_t work2 = user.charaContUseWork2();
    int mainMark = 0;
    // A mark of 1 means the character keeps its former place, 2 that it comes from the other
    // place, 0 that it is new.
    if (main == last1) {
        ++work1;
        mainMark = 1;
    } else if (main == last2) {
        ++work2;
        mainMark = 2;
    }
    int partnerMark = 0;
    if (partner == last1) {
        ++work1;
        partnerMark = 2;
    } else if (partner == last2) {
        ++work2;
        partnerMark = 1;
    }
    // Example: last pair A, B with counts 3 and 5, now B, A. The counts become 4 and 6, and the
    // swap gives B 6 and A 4.
    if (mainMark == 2 || partnerMark == 2)
        std::swap(work1, work2);
    // The reset follows the swap, so it clears the count in the new character's place and not the
    // one that moved.
    if (mainMark == 0)
        work1 = 0;
    if (partnerMark == 0)
        work2 = 0;
    user.setCharaContUseWork1(work1);
    user.setCharaContUseWork2(work2);
    // The setters store character 1 for an id of 0: none is stored instead.
    if (main != 0)
        user.setLastPlayCharaId1(main);
    if (partner != 0)
        user.setLastPlayCharaId2(partner);
    user.setLastPlayCharaColorId1(sides[side].choices[0].colour);
    user.setLastPlayCharaColorId2(sides[side].choices[1].colour);
}

// Returns true only for DECIDE, which takes precedence over moving. A move changes row and column
// and still returns false, leaving the caller to notice the new cell.
bool LGameMode_CS_selectChara::moveCursor(int side, int which) {
    if (pressed(side, DECIDE))
        return true;
    // Directions exclude each other in the order up, down, left, right, so a diagonal press moves
    // along one axis.
    const bool up = pressed(side, UP);
    const bool down = !up && pressed(side, DOWN);
    const bool left = !up && !down && pressed(side, LEFT);
    const bool right = !up && !down && !left && pressed(side, RIGHT);
    if (!up && !down && !left && !right)
        return false;
    SelectChoice& choice = sides[side].choices[which];
    const std::int32_t mainId = sides[side].choices[0].characterId;
    const bool vertical = up || down;
    const int delta = up || left ? -1 : 1;
    const int tries = vertical ? 3 : 5;
    // Keeps stepping in the same direction past unsuitable cells. The grid size is added before
    // the modulo so that going up from row 0 wraps to the last row and not to -1.
    for (int t = 0; t < tries; ++t) {
        if (vertical)
            choice.row = (choice.row + delta + SELECT_GRID_ROWS) % SELECT_GRID_ROWS;
        else
            choice.column = (choice.column + delta + SELECT_GRID_COLUMNS) % SELECT_GRID_COLUMNS;
        const std::int32_t id = grid[choice.row][choice.column].characterId;
        if (id == 0)
            continue;
        // The main cursor accepts any filled cell, while the partner cursor passes the main
        // character's. The middle test matters only when the partner's current id equals the main
        // one.
        if (which == 0 || id == choice.characterId || id != mainId)
            break;
    }
    playSe(SE_MOVE, false);
    return false;
}

// Draws cursor and label for one choice. Undecided, it also restarts the portrait; decided, it
// dims the colour to 192/255, about 0.75, and starts the blink.
void LGameMode_CS_selectChara::showChoice(int side, int which, bool decided) {
    const SelectSide& s = sides[side];
    const std::int32_t slot = s.cursorSlotBase + which;
    const float dim = 192.0f / 255.0f;
    const float colour[4] = {decided ? dim : 1.0f, decided ? dim : 1.0f, decided ? dim : 1.0f,
                             1.0f};
    std::int32_t priority = side == 0 ? 121 : 120;
    if (decided) {
        sprites.startEffect(slot, SelectSpriteSlots::EFFECT_BLINK);
        priority = side == 0 ? 123 : 122;
    }
    const SelectChoice& choice = s.choices[which];
    const SelectGridCell& cell = grid[choice.row][choice.column];
    // Each side has eight rows, with labels four rows after the frames. Shape 2 on side 1 gives
    // frame row 10 and label row 14; the mask keeps both within 0 to 15.
    const int frameRow = cell.cursorShape + 8 * side;
    const CursorStyle& frame = CURSOR_STYLES[frameRow & 15];
    const CursorStyle& label = CURSOR_STYLES[(frameRow + 4) & 15];
    const auto x = static_cast<std::int16_t>(cell.cursorX);
    const auto y = static_cast<std::int16_t>(cell.cursorY);
    sprites.showSprite(slot, priority, frame.texture, x, y, static_cast<std::int16_t>(frame.u),
                       static_cast<std::int16_t>(frame.v), static_cast<std::int16_t>(frame.w),
                       static_cast<std::int16_t>(frame.h), colour);
    // For a label, u and v are offsets from the cursor position; the picture area comes from
    // CURSOR_LABEL_RECT.
    sprites.showSprite(slot + 4, priority - 4, label.texture,
                       static_cast<std::int16_t>(x + label.u),
                       static_cast<std::int16_t>(y + label.v), CURSOR_LABEL_RECT[0],
                       CURSOR_LABEL_RECT[1], CURSOR_LABEL_RECT[2], CURSOR_LABEL_RECT[3], colour);
    // The portrait is already running, and restarting it here would undo the jump to frame 40 that
    // the callers make next.
    if (decided)
        return;
    if (LSsLayer* portrait = layer(s.layerBase + which)) {
        // Portrait tables pair the sides within each variant: variant 1 gives entry 2 for side 0
        // and 3 for side 1.
        const int k = portraitVariant(side) * 2 + side;
        const std::int32_t animation =
            which == 0 ? cell.mainPortraits[k] : cell.partnerPortraits[k];
        portrait->playFromStart(animation, LSsLayer::END_HOLD);
        portrait->setDrawOffsetF(640.0f, 360.0f);
        portrait->setPauseFrame(39);
        portrait->setVisible(true);
    }
}

// A colour is taken only if the other side has confirmed the same character in it. Different
// characters may share a colour number.
bool LGameMode_CS_selectChara::isColorFree(int side, int which) const {
    const SelectSide& other = sides[1 - side];
    const SelectChoice& choice = sides[side].choices[which];
    // The main character is confirmed before the partner, so without it the other side holds
    // nothing.
    if (!other.mainDecided)
        return true;
    if (choice.characterId == other.choices[0].characterId &&
        choice.colour == other.choices[0].colour)
        return false;
    if (other.partnerDecided && choice.characterId == other.choices[1].characterId &&
        choice.colour == other.choices[1].colour)
        return false;
    return true;
}
