// The online result screen's start, steps and finish.
#include "game/screens/online_result_mode.h"

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_settlement.h"
#include "game/screens/result_settlement.h"

namespace {

// Settles a finished online match once in start(), then walks a step machine in update() until the
// next mode is requested. With a winner the path is fade, winner page, in ranked play a second
// page, then report, poll, close and go on; without one the pages are skipped. The field kind ties
// the later steps together: closeSession() reads it to decide whether the room is left, goOn() to
// pick the next mode. takeNetworkFailure() may overwrite kind on the way, so both must read it
// afresh and not a copy from start().
constexpr std::int32_t ONLINE_STEP_QUIET_1 = 5;
constexpr std::int32_t ONLINE_STEP_QUIET_2 = 6;
constexpr std::int32_t ONLINE_STEP_PAGES = 7;
// The pending request slots of the net-play manager: lobby (room) work, session work.
constexpr int ONLINE_ROOM_REQUEST = 0;
constexpr int ONLINE_SESSION_REQUEST = 1;

// The 2 that start() first puts into winnerSide fails this test, and such a result goes through
// without a sheet or winner page.
bool isOnlineResultSide(std::int32_t side) {
    return side == 0 || side == 1;
}

bool onlineKindLeavesRoom(std::int32_t kind) {
    return kind == RESULT_KIND_ONLINE_TOP || kind == RESULT_KIND_ONLINE_TRAINING;
}

} // namespace

bool LGameMode_CS_onlineMode_result::ranked() const {
    return resultState().playType() == PLAY_TYPE_RANKED;
}

void LGameMode_CS_onlineMode_result::start() {
    GameApp& app = *GameApp::instance();
    GameStatManager& state = resultState();
    state.setLastResultPlayType(state.playType());
    netSyncGlueState().waitCounter = 0;
    step = STEP_FADE_IN;
    wait = 0;
    stepCounter = 0;
    kind = RESULT_KIND_GAME_OVER;
    winnerSide = 2;
    continueChosen = false;
    leaveFlags[0] = leaveFlags[1] = false;
    dataMissing = false;
    failureTaken = false;

    // The settlement comes before the sheet and the follow-ups, because it supplies the kind,
    // winner and records that they work from.
    const ResultSettlement settled =
        settleResultStatistics(resultSettlementInputFor(GAMEMODE_CS_ONLINE_RESULT, state));
    kind = settled.kind;
    winnerSide = settled.winnerSide;
    for (int side = 0; side < 2; ++side) {
        records[side] = settled.records[side];
        resultCodes[side] = settled.resultCodes[side];
    }
    // The sheet is attempted only for a real winner. With winnerSide 2 the test stops early and
    // dataMissing stays false, so the music still plays and the normal fade-in runs.
    if (isOnlineResultSide(winnerSide) && !buildSheet()) {
        // Nothing can be shown, but the profiles were settled: they are still saved and
        // posted, and the screen still meets the peer so that the session is closed and the
        // next screen reached.
        dataMissing = true;
        step = STEP_REPORT;
    }
    runOnlineFollowUps(state, settled);
    if (!dataMissing) {
        buildLevelUpScenes();
        playBgm(RESULT_BGM);
    }
    // STEP_FADE_IN is the one step that lifts this black. When dataMissing has moved the start to
    // STEP_REPORT, the fade-in is passed over as well.
    app.fadeOutBlack(0, 0);
    state.clearBothSideFlags();
}

bool LGameMode_CS_onlineMode_result::pagePressed() const {
    // Either pad ends a page on either machine.
    return isInputPressed(0, SKIP_MASK) || isInputPressed(1, SKIP_MASK);
}

// Counts one update of a page and moves to next when it ends. The caller must zero stepCounter on
// entry, so the first call counts as 1. A press ends the page from skipFrom onward, with a sound;
// at PAGE_END it ends silently by itself.
void LGameMode_CS_onlineMode_result::stepPage(std::int32_t skipFrom, bool gauges,
                                              std::int32_t next) {
    ++stepCounter;
    if (gauges) {
        animateExpGauges(stepCounter, 0);
        animateExpGauges(stepCounter, 1);
    }
    if (stepCounter >= skipFrom && pagePressed()) {
        playSe(SE_SKIP, false);
        step = next;
    } else if (stepCounter >= PAGE_END) {
        step = next;
    }
}

void LGameMode_CS_onlineMode_result::takeNetworkFailure() {
    // Both the poll and the timeout in closeSession() can land here, the latter on several updates
    // in a row. The latch keeps the sound, the session's end and the dialog to one time per run of
    // the screen.
    if (failureTaken)
        return;
    failureTaken = true;
    playSe(NET_ERROR_SE, false);
    if (NetPlaySession* session = NetPlaySession::instance())
        session->endSession(true);
    // Ending the session closes its peer-to-peer session, which step 3 waits for.
    if (NetPlayManager* manager = NetPlayManager::instance())
        manager->closeSessionLocked();
    // Replaces a rematch or a return to training, so closeSession() now also leaves the room and
    // goOn() requests the online top.
    kind = RESULT_KIND_ONLINE_TOP;
    openMessageDialog(0, NET_CONNECTION_ERROR_TEXT, NET_CONNECTION_ERROR_STEPS);
}

// Step 3: true once the session is down as far as the next screen needs.
bool LGameMode_CS_onlineMode_result::closeSession() {
    // Runs first because a timeout changes kind, which the choices below read in the same call.
    if (tickNetWaitTimeout())
        takeNetworkFailure();
    NetPlaySession* session = NetPlaySession::instance();
    // Announced again on each update for as long as the session stays active, not just once.
    if (session && session->isActive()) {
        if (onlineKindLeavesRoom(kind))
            session->setLocalStepLeave();
        else
            session->setLocalStepRematch();
    }
    // A request value of 0 or more counts as pending. The room is left only after this gate, so
    // session work never overlaps with the room request below.
    NetPlayManager* manager = NetPlayManager::instance();
    if (manager &&
        (manager->pendingRequest(ONLINE_SESSION_REQUEST) >= 0 || manager->isSessionOpen()))
        return false;
    if (session && session->isActive())
        session->endSession(true);
    if (manager && onlineKindLeavesRoom(kind)) {
        if (manager->pendingRequest(ONLINE_ROOM_REQUEST) >= 0)
            return false;
        // leaveRoom() only begins the work. Later updates wait in the two tests above until no
        // request is pending and the room is no longer held.
        if (manager->holdsRoom()) {
            manager->leaveRoom();
            return false;
        }
    }
    // The black fade was started when polling ended; the next mode waits for it even if the
    // network was quicker.
    return !GameApp::instance()->isFading(0, 0);
}

void LGameMode_CS_onlineMode_result::goOn() {
    GameApp& app = *GameApp::instance();
    GameStatManager& state = resultState();
    state.setBothSideFlags();
    switch (kind) {
    case RESULT_KIND_ONLINE_REMATCH:
        app.requestMode(GAMEMODE_CS_ONLINE_ROOM);
        break;
    case RESULT_KIND_ONLINE_TRAINING:
        // The stash has to be used here, since finish() clears it. Without a valid one the
        // training kind falls back to the online top.
        if (state.stash().valid != 0) {
            state.restoreStashedPlaySettings();
            app.requestMode(GAMEMODE_HARIAI);
        } else {
            app.requestMode(GAMEMODE_CS_ONLINE_TOP);
        }
        break;
    // Also catches RESULT_KIND_GAME_OVER, the value kind has before the settlement.
    default:
        app.requestMode(GAMEMODE_CS_ONLINE_TOP);
        break;
    }
}

bool LGameMode_CS_onlineMode_result::update() {
    GameApp& app = *GameApp::instance();
    if (finishRequested)
        return true;
    if (wait > 0) {
        --wait;
        return false;
    }
    switch (step) {
    case STEP_FADE_IN:
        app.fadeIn(0, FADE_STEPS, 0);
        step = ONLINE_STEP_QUIET_1;
        break;
    case ONLINE_STEP_QUIET_1:
        step = ONLINE_STEP_QUIET_2;
        break;
    case ONLINE_STEP_QUIET_2:
        step = ONLINE_STEP_PAGES;
        break;
    case ONLINE_STEP_PAGES:
        if (!isOnlineResultSide(winnerSide)) {
            step = STEP_REPORT;
        } else {
            stepCounter = 0;
            step = STEP_WINNER_PAGE;
        }
        break;
    case STEP_WINNER_PAGE: {
        revealQuoteAfterGate();
        stepPage(WINNER_PAGE_SKIP_FROM, false, STEP_SECOND_PAGE_OPEN);
        break;
    }
    case STEP_SECOND_PAGE_OPEN:
        // Only ranked play has the second page with the moving gauges; a casual match goes
        // straight on.
        if (ranked()) {
            showPlayerPanels();
            // Counts the second page from 1 again; a count left by the winner page could end it at
            // once.
            stepCounter = 0;
            step = STEP_SECOND_PAGE;
        } else {
            step = STEP_AFTER_PAGES;
        }
        break;
    case STEP_SECOND_PAGE:
        stepPage(SECOND_PAGE_SKIP_FROM, true, STEP_AFTER_PAGES);
        break;
    case STEP_AFTER_PAGES:
        step = STEP_REPORT;
        break;
    case STEP_REPORT: {
        netSyncGlueState().waitCounter = 0;
        NetPlaySession* session = NetPlaySession::instance();
        // The result step is reported only up to state 29: at 29 it is sent, at 30 it is not.
        // Polling follows either way, also when there is no session.
        const RRef<NetComData2> comData = session ? session->netComData() : nullptr;
        if (comData && comData->getState() <= REPORT_UP_TO_STATE)
            session->setLocalStepResult();
        step = STEP_POLL;
        break;
    }
    case STEP_POLL: {
        const std::int32_t polled = netSyncPollResult();
        if (polled == NET_SYNC_FAILED)
            takeNetworkFailure();
        // A failure also leaves the poll, so a broken match takes the same closing path as a good
        // one.
        if (polled != NET_SYNC_WAIT) {
            // STEP_CLOSE runs its own timeout and must not inherit the time spent polling.
            netSyncGlueState().waitCounter = 0;
            app.fadeOutBlack(0, FADE_STEPS);
            step = STEP_CLOSE;
        }
        break;
    }
    case STEP_CLOSE:
        if (closeSession())
            step = STEP_GO_ON;
        break;
    case STEP_GO_ON:
        goOn();
        return true;
    default:
        break;
    }
    return false;
}

void LGameMode_CS_onlineMode_result::finish() {
    for (RRef<RSceneNode>& scene : levelUpScenes)
        releaseNodeTree(scene);
    releaseNames();
    GameApp::instance()->fadeOut(0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0);
    resultState().clearStashedPlaySettings();
}
