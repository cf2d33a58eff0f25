// The arcade character select: one side's choosing, the face-button colours and the forced
// choice at the end of the countdown.
#include <cmath>

#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/arcade_select_mode.h"

namespace {

// Dereferences the application instance and its state manager without a check, so both must exist
// before a side is updated.
GameStatManager& arcadeSideState() {
    return *GameApp::instance()->gameStatManagerInPlace();
}

// Generous: a selectable cell is found in a few draws; a grid with none stops the search.
constexpr int RANDOM_PICK_LIMIT = 10000;

constexpr std::uint8_t breathingOf(int side) {
    return side == 0 ? SelectSpriteSlots::EFFECT_BREATHE_1P : SelectSpriteSlots::EFFECT_BREATHE_2P;
}

// The colour of a clash: 0 gives way to 1, any other colour to 0.
constexpr std::int32_t clashColour(std::int32_t colour) {
    return colour == 0 ? 1 : 0;
}

} // namespace

// Runs one state of the side per update. An active side goes from STATE_OPEN through main and
// partner to STATE_DONE and then idles; an inactive side that is already decided is only shown,
// and any other goes straight to idle. The level digits of both characters are placed after each
// state, so they keep up with whatever the state changed.
void LGameMode_selectChara::updateSide(int side) {
    SelectSide& s = sides[side];
    switch (s.step) {
    case SelectSide::STATE_BEGIN:
        if (s.active) {
            // As the consumer select's profile state: the profile read back from its own
            // document, which makes a fresh profile a loaded one for the panel.
            PlayerProfile& profile = arcadeSideState().profileOfSide(side);
            s.profileDocument = profile.writeDocument();
            profile.readDocument(s.profileDocument);
            s.decided = 0;
            s.step = STATE_OPEN;
        } else if (s.decided) {
            showPanel(side);
            s.step = SelectSide::STATE_SHOWN_DECIDED;
        } else {
            s.step = SelectSide::STATE_IDLE;
        }
        break;
    case STATE_OPEN:
        openSide(side);
        s.step = STATE_MAIN;
        break;
    case STATE_MAIN:
        arcadeChoice(side, 0);
        break;
    case STATE_OPEN_PARTNER:
        openPartner(side);
        s.step = STATE_PARTNER;
        break;
    case STATE_PARTNER:
        arcadeChoice(side, 1);
        break;
    case STATE_DONE:
        // The side counts as decided only when both characters are.
        if (s.mainDecided && s.partnerDecided)
            s.decided = 1;
        s.step = SelectSide::STATE_IDLE;
        break;
    case SelectSide::STATE_SHOWN_DECIDED:
        showDecided(side);
        s.step = SelectSide::STATE_IDLE;
        break;
    case SelectSide::STATE_IDLE:
        // The digits are set up on the first idle update only; placing them, below, is repeated.
        if (!s.once) {
            s.once = 1;
            setUpLevelDigits(side, 0);
            setUpLevelDigits(side, 1);
        }
        break;
    default:
        break;
    }
    placeLevelDigits(side, 0);
    placeLevelDigits(side, 1);
}

void LGameMode_selectChara::openSide(int side) {
    SelectSide& s = sides[side];
    if (LSsLayer* panel = layer(s.layerBase + 5))
        panel->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
    if (LSsLayer* portrait = layer(s.layerBase))
        portrait->setColor2(1.0f, 1.0f, 1.0f, 1.0f);
    showPanel(side);
    const UserData& user = arcadeSideState().profileOfSide(side).userData();
    const std::int32_t ids[2] = {user.lastPlayCharaId1(), user.lastPlayCharaId2()};
    const std::int32_t colours[2] = {user.lastPlayCharaColorId1(), user.lastPlayCharaColorId2()};
    // The last pair is restored only when the profile has both characters; otherwise the choices
    // the side already holds stand. A character that is not on the grid leaves its own choice as
    // it was, while the other is still restored.
    if (ids[0] != 0 && ids[1] != 0) {
        for (int which = 0; which < 2; ++which) {
            const CellSearch found = findCell(ids[which]);
            if (found.found)
                s.choices[which] =
                    SelectChoice{found.row, found.column, ids[which], colours[which]};
        }
    }
    s.startRow = s.choices[0].row;
    s.startColumn = s.choices[0].column;
    showChoice(side, 0, false);
    sprites.startEffect(s.cursorSlotBase, breathingOf(side));
    // Cleared because the other side's clash check reads these flags: a choice not yet made must
    // not push its colour aside.
    s.mainDecided = 0;
    s.partnerDecided = 0;
}

// Moves the cursor, brings the choice in line with the cell under it and, on a decision, settles
// the colour and moves the side on. The same code serves the main character (which 0) and the
// partner (which 1); only the repeat test and the next state differ.
void LGameMode_selectChara::arcadeChoice(int side, int which) {
    SelectSide& s = sides[side];
    SelectSide& other = sides[1 - side];
    bool decide = moveCursor(side, which);
    // Replaces whatever moveCursor did: even a face button pressed in this same update loses its
    // colour, since timeOutPick sets 0.
    if (countdown == 0) {
        timeOutPick(side, which);
        decide = true;
    }
    SelectChoice& choice = s.choices[which];
    const SelectGridCell& cell = grid[choice.row][choice.column];
    // The cursor moves by row and column, so the stored id is brought up to date here. This must
    // come before the clash checks, which compare ids, and the picture is redrawn only on a
    // change.
    if (cell.characterId != choice.characterId) {
        choice.characterId = cell.characterId;
        showChoice(side, which, false);
    }
    if (!decide)
        return;
    // Only the low byte of selectable counts, and a partner may not repeat the side's own main.
    // After a refusal the state is unchanged, so the side goes on choosing.
    if ((cell.selectable & 0xFF) == 0 ||
        (which == 1 && cell.characterId == s.choices[0].characterId)) {
        playSe(SE_REFUSED, false);
        return;
    }
    playSe(SE_DECIDE, false);
    showChoice(side, which, true);
    (which == 0 ? s.mainDecided : s.partnerDecided) = 1;
    if (LSsLayer* portrait = layer(s.layerBase + which)) {
        portrait->setPauseFrame(-1);
        portrait->setCurrentFrame(40);
    }
    // The side deciding second gives way: against the other's main, then its partner.
    if (other.mainDecided && choice.characterId == other.choices[0].characterId &&
        choice.colour == other.choices[0].colour)
        choice.colour = clashColour(choice.colour);
    if (other.partnerDecided && choice.characterId == other.choices[1].characterId &&
        choice.colour == other.choices[1].colour)
        choice.colour = clashColour(choice.colour);
    playSe(cell.nameCall, false);
    if (which == 0) {
        s.step = STATE_OPEN_PARTNER;
    } else {
        // Called after the clash checks, so the colours are final by the time the profile is
        // updated.
        rememberInProfile(side);
        s.step = STATE_DONE;
    }
}

// Shows a side that arrives already decided: finds its cells again by character, plays the
// portraits and sets the flags without any input.
void LGameMode_selectChara::showDecided(int side) {
    SelectSide& s = sides[side];
    for (int which = 0; which < 2; ++which) {
        SelectChoice& choice = s.choices[which];
        const CellSearch found = findCell(choice.characterId);
        // A character missing from the grid keeps its old row and column, and the portrait is then
        // taken from that cell.
        if (found.found) {
            choice.row = found.row;
            choice.column = found.column;
        }
        const SelectGridCell& cell = grid[choice.row][choice.column];
        if (LSsLayer* portrait = layer(s.layerBase + which)) {
            // Portraits are stored in pairs, one for each side within a variant: variant 1 on side
            // 0 gives 2, variant 0 on side 1 gives 1.
            const int k = portraitVariant(side) * 2 + side;
            portrait->playFromStart(which == 0 ? cell.mainPortraits[k] : cell.partnerPortraits[k],
                                    LSsLayer::END_HOLD);
            portrait->setDrawOffsetF(640.0f, 360.0f);
            portrait->setVisible(true);
        }
    }
    showPanel(side);
    // With these set, the other side, if it is still choosing, gives way to this side's colours in
    // arcadeChoice.
    s.mainDecided = s.partnerDecided = s.decided = 1;
    showChoice(side, 0, true);
    showChoice(side, 1, true);
    setUpLevelDigits(side, 0);
    setUpLevelDigits(side, 1);
    sprites.startEffect(s.cursorSlotBase, SelectSpriteSlots::EFFECT_STOP);
    sprites.startEffect(s.cursorSlotBase + 1, SelectSpriteSlots::EFFECT_STOP);
}

std::int32_t LGameMode_selectChara::colourOfButton(int side, int which) const {
    const std::int32_t device = sides[side].inputDevice;
    const UserData& user = arcadeSideState().profileOfSide(side).userData();
    // Unlocks are looked up for the character at the cursor's row and column, not for the id
    // stored in the choice, which arcadeChoice updates only later.
    const CharaStatRecord& record = user.charaStats(cursorCharacter(side, which));
    // The tests run in order, so X wins when several buttons are pressed together. Colours 2 and 3
    // need their unlock (entries 0 and 1) and fall back to 0 without it; a press of Y alone gives
    // 0.
    if (isInputPressed(device, BUTTON_X))
        return 1;
    if (isInputPressed(device, DECIDE))
        return record.colorAvailable(0) ? 2 : 0;
    if (isInputPressed(device, BACK))
        return record.colorAvailable(1) ? 3 : 0;
    return 0;
}

bool LGameMode_selectChara::moveCursor(int side, int which) {
    bool decided = false;
    // A face button stops the cursor from moving in the same update, so the decision falls on the
    // cell the player was on. BACK is among the buttons colourOfButton reads and picks a colour
    // here.
    if (pressed(side, FACE_BUTTONS)) {
        sides[side].choices[which].colour = colourOfButton(side, which);
        decided = true;
    } else {
        // The class name is needed: a plain call would come back to this method.
        LGameMode_CS_selectChara::moveCursor(side, which);
    }
    placeLevelDigits(side, which);
    return decided;
}

void LGameMode_selectChara::timeOutPick(int side, int which) {
    SelectSide& s = sides[side];
    SelectChoice& choice = s.choices[which];
    const std::int32_t mainId = s.choices[0].characterId;
    // Mirrors the refusal test in arcadeChoice, so that a forced pick is accepted there; change
    // the two together.
    auto takeable = [&](std::int32_t row, std::int32_t column) {
        const SelectGridCell& cell = grid[row][column];
        return (cell.selectable & 0xFF) != 0 && (which == 0 || cell.characterId != mainId);
    };
    // The cursor's own cell is tested first, so a valid one is kept and no random number is drawn.
    // If the limit is reached, arcadeChoice still refuses the cell the search ended on.
    for (int tries = 0; !takeable(choice.row, choice.column) && tries < RANDOM_PICK_LIMIT;
         ++tries) {
        // Needs nextFloat to stay below 1: the floor then gives 0 to SELECT_GRID_ROWS - 1, and the
        // column works the same way. Each try draws the row first and the column second.
        choice.row = static_cast<std::int32_t>(
            std::floor(firstGlobalRandom().nextFloat() * SELECT_GRID_ROWS));
        choice.column = static_cast<std::int32_t>(
            std::floor(firstGlobalRandom().nextFloat() * SELECT_GRID_COLUMNS));
    }
    // Not always the final colour: arcadeChoice runs its clash checks next and turns 0 into 1 when
    // the other side already has this character in colour 0.
    choice.colour = 0;
}
