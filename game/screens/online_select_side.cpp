// The online character select: the local side's choosing with the countdown and what it
// publishes, and the peer's side driven by the peer's published progress and selections.
#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_select_mode.h"

// Advances both sides of the choice on each update: the local one by its own input and countdown,
// the peer's by what the other machine has published. publish() sends a progress code with the
// current picks, and updatePeerSide() uses the peer's code in place of a confirm or back button.
// The same panels and choice methods therefore serve both sides. The codes must mean the same on
// both machines, since each side's steps are steered by them.
std::int32_t LGameMode_CS_onlineMode_selectChara::peerProgress() const {
    if (!status)
        return 0;
    const kq::platform::RecursiveLock hold(status->lock());
    const NetMemberRecord* peer = status->peerRecord();
    return peer ? peer->progressCode() : 0;
}

// The code rises with the choice: 0 main, 1 main colour, 2 partner, 3 partner colour, 4 done.
// STATE_OPEN_MAIN_COLOUR falls to the default, so 1 is published only once the colour choice
// itself is reached. The thresholds in updatePeerSide() depend on this numbering.
std::int32_t LGameMode_CS_onlineMode_selectChara::progressCode(int side) const {
    const SelectSide& s = sides[side];
    // Tested before the step, because a decided side may rest in STATE_IDLE, which the switch
    // would report as 0 and the peer would take as a return to the start.
    if (s.decided)
        return 4;
    switch (s.step) {
    case SelectSide::STATE_MAIN_COLOUR:
    case SelectSide::STATE_MAIN_COLOUR_DONE:
        return 1;
    case SelectSide::STATE_OPEN_PARTNER:
    case SelectSide::STATE_PARTNER:
    case SelectSide::STATE_OPEN_PARTNER_COLOUR:
        return 2;
    case SelectSide::STATE_PARTNER_COLOUR:
    case SelectSide::STATE_REMEMBER:
        return 3;
    case SelectSide::STATE_DONE:
    case SelectSide::STATE_SHOWN_DECIDED:
        return 4;
    default:
        return 0;
    }
}

void LGameMode_CS_onlineMode_selectChara::updateSide(int side) {
    SelectSide& s = sides[side];
    // Once the countdown is at 0 the flag stays set and goes into each choice the side still
    // passes through, so one left at the main choice is pushed on through the later ones too.
    const bool forced = online() && countdown == 0;
    if (online() && side == peerSide) {
        updatePeerSide(side);
    } else {
        switch (s.step) {
        case SelectSide::STATE_BEGIN:
            // A side that takes no part but already has its picks skips the choosing and is only
            // shown.
            if (!s.active && s.decided) {
                showPanel(side);
                s.step = SelectSide::STATE_SHOWN_DECIDED;
            } else {
                LGameMode_CS_selectChara::updateSide(side);
            }
            break;
        case SelectSide::STATE_DEFAULTS:
            defaults(side);
            showPanel(side);
            s.step = SelectSide::STATE_OPEN_MAIN;
            break;
        case SelectSide::STATE_MAIN:
            mainChoice(side, forced);
            break;
        case SelectSide::STATE_MAIN_COLOUR:
            colourChoice(side, 0, forced);
            break;
        case SelectSide::STATE_PARTNER:
            partnerChoice(side, forced);
            break;
        case SelectSide::STATE_PARTNER_COLOUR:
            colourChoice(side, 1, forced);
            break;
        case SelectSide::STATE_SHOWN_DECIDED:
            s.mainDecided = s.partnerDecided = s.decided = 1;
            showChoice(side, 0, true);
            showChoice(side, 1, true);
            setUpLevelDigits(side, 0);
            setUpLevelDigits(side, 1);
            s.step = SelectSide::STATE_IDLE;
            break;
        case SelectSide::STATE_IDLE:
            // The digits are set up on the first idle update only; placing them below goes on
            // every time.
            if (!s.once) {
                s.once = 1;
                setUpLevelDigits(side, 0);
                setUpLevelDigits(side, 1);
            }
            break;
        default:
            LGameMode_CS_selectChara::updateSide(side);
            break;
        }
    }
    placeLevelDigits(side, 0);
    placeLevelDigits(side, 1);
    // Published after the side was advanced, so the code and picks belong to this update.
    if (online() && side == localSide())
        publish(side);
}

void LGameMode_CS_onlineMode_selectChara::publish(int side) {
    NetPlaySession* session = NetPlaySession::instance();
    if (!session)
        return;
    const SelectSide& s = sides[side];
    const std::int32_t code = progressCode(side);
    // Undecided picks are sent as well; the other machine needs them to move its copy of the
    // cursor.
    session->setOwnSelection(code, s.choices[0].characterId, s.choices[0].colour,
                             s.choices[1].characterId, s.choices[1].colour);
    const RRef<NetComData2> comData = session->netComData();
    // Sent on each update while the state is 19 or lower, and no longer once the connection has
    // moved past it.
    if (code == 4 && comData && comData->getState() <= STATE_DECIDED)
        session->setLocalStepCharaDecided();
}

// The cursor of the choice onto the cell of the peer's shown id (sound 5 when it moves).
void LGameMode_CS_onlineMode_selectChara::followShown(int side, int which) {
    SelectChoice& choice = sides[side].choices[which];
    // An id without a cell leaves the cursor where it was.
    const CellSearch found = findCell(choice.shownId);
    if (choice.shownId < 1 || !found.found)
        return;
    if (found.row == choice.row && found.column == choice.column)
        return;
    choice.row = found.row;
    choice.column = found.column;
    playSe(SE_MOVE, false);
}

void LGameMode_CS_onlineMode_selectChara::updatePeerSide(int side) {
    SelectSide& s = sides[side];
    const std::int32_t code = peerProgress();
    switch (s.step) {
    case SelectSide::STATE_DEFAULTS:
        defaults(side);
        peerDefaults(side);
        showPanel(side);
        s.step = SelectSide::STATE_OPEN_MAIN;
        break;
    case SelectSide::STATE_MAIN:
        followShown(side, 0);
        // The code stands where the local side has its forced flag. If the peer already publishes
        // 3, the main choice, its colour and the partner are each confirmed in turn, and the side
        // then waits at the partner's colour for 4.
        mainChoice(side, code >= 1);
        break;
    case SelectSide::STATE_OPEN_MAIN_COLOUR:
        // The peer's own id is taken over the one under the cursor, which stays behind when the
        // shown id has no cell.
        s.choices[0].characterId = s.choices[0].shownId;
        LGameMode_CS_selectChara::updateSide(side);
        break;
    case SelectSide::STATE_MAIN_COLOUR:
        // Code 0 means the peer has gone back to the main choice, so this side reopens it.
        if (code == 0) {
            playSe(SE_BACK, false);
            s.step = SelectSide::STATE_OPEN_MAIN;
            break;
        }
        s.choices[0].colour = s.choices[0].shownColour;
        colourChoice(side, 0, code >= 2);
        break;
    case SelectSide::STATE_PARTNER:
        // Only 0 goes back from here; with 1 or 2 the cursor keeps following the peer's shown
        // partner.
        if (code == 0) {
            playSe(SE_BACK, false);
            s.step = SelectSide::STATE_OPEN_MAIN;
            break;
        }
        followShown(side, 1);
        partnerChoice(side, code >= 3);
        break;
    case SelectSide::STATE_OPEN_PARTNER_COLOUR:
        s.choices[1].characterId = s.choices[1].shownId;
        LGameMode_CS_selectChara::updateSide(side);
        break;
    case SelectSide::STATE_PARTNER_COLOUR:
        // Goes back one choice at a time. If the code is already 0, the partner choice sees that
        // when it is reached and returns to the main one.
        if (code < 3) {
            playSe(SE_BACK, false);
            s.step = SelectSide::STATE_OPEN_PARTNER;
            break;
        }
        s.choices[1].colour = s.choices[1].shownColour;
        colourChoice(side, 1, code >= 4);
        break;
    case SelectSide::STATE_IDLE:
        if (!s.once) {
            s.once = 1;
            setUpLevelDigits(side, 0);
            setUpLevelDigits(side, 1);
        }
        break;
    default:
        LGameMode_CS_selectChara::updateSide(side);
        break;
    }
}
