// The online versus intro's steps: the broken session's way out, the announcements to the peer,
// the exchange of the opening choices and the way on to the battle.
#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/app/screen_transition.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_intro_mode.h"
#include "game/screens/online_intro_records.h"
#include "game/screens/result_records.h"

namespace {

constexpr std::int32_t ONLINE_INTRO_FADE_IN_STEPS = 15;

// Null without a session. The steps treat a missing connection as nothing to announce or wait for,
// so the intro can still run to its end.
RRef<NetComData2> introComData() {
    NetPlaySession* session = NetPlaySession::instance();
    return session ? session->netComData() : nullptr;
}

RRef<NetPlayStatus2> introStatus() {
    NetPlaySession* session = NetPlaySession::instance();
    return session ? session->netPlayStatus() : nullptr;
}

// True from 9000 to 9002, both ends included; a new leave step has to lie in this range or the
// broken-session test would restart the way out from it.
bool inLeaveSteps(std::int32_t step) {
    return step >= LGameMode_CS_onlineMode_hariai::STEP_LEAVE_SESSION &&
           step <= LGameMode_CS_onlineMode_hariai::STEP_TO_ONLINE_TOP;
}

} // namespace

// The context is the screen that start passed in. The member and message are ignored because every
// event rereads all the records, and the result is what readyWithoutDevice answers with.
void LGameMode_CS_onlineMode_hariai::memberEventCallback(void* context,
                                                         const RRef<NetPlayStatus2>& status,
                                                         std::int64_t /*memberId*/,
                                                         std::int32_t /*message*/) {
    if (context && status)
        takePeerOpeningChoices(*status,
                               static_cast<LGameMode_CS_onlineMode_hariai*>(context)->remoteReady);
}

std::int32_t LGameMode_CS_onlineMode_hariai::readyWithoutDevice(int side) {
    // The peer's side waits for the peer's choice; with no status there is no peer to wait for.
    return netPlayStatusExists() ? remoteReady[side] : READY_MAIN;
}

// Publishes a local side's choice as soon as it is made. A side without a device is the peer's,
// and sending its value would overwrite this player's own published choice.
void LGameMode_CS_onlineMode_hariai::sideBecameReady(int side) {
    // The opening flags are set once both machines have agreed, in step 31.
    if (!netPlayStatusExists() || introState().inputDeviceOfSide(side) == NO_DEVICE)
        return;
    NetPlaySession::instance()->setOwnCharaChangeChoice(ready[side]);
}

// The callback is detached before anything else, so no late member event changes the choices while
// the screen is on its way out.
void LGameMode_CS_onlineMode_hariai::leaveForBrokenSession() {
    detachMemberEventCallback(memberEvents);
    openMessageDialog(0, NET_CONNECTION_ERROR_TEXT, NET_CONNECTION_ERROR_STEPS);
    step = STEP_LEAVE_SESSION;
}

bool LGameMode_CS_onlineMode_hariai::update() {
    // Not tested again once leaving has begun, since the session stays broken and each pass would
    // reopen the message and set the step back to 9000. It comes before the STEP_FAILED test, so a
    // failed screen with a broken session leaves for the online top and not for the battle.
    if (!inLeaveSteps(step) && isOnlineSessionBroken())
        leaveForBrokenSession();
    introState().setBothSideFlags();
    if (finishRequested)
        return true;
    if (step == STEP_FAILED) {
        // Nothing to show, and the session holds: the match is played without the intro.
        GameApp::instance()->requestMode(GAMEMODE_STAGE);
        return true;
    }
    if (layers[0])
        placeTexts();
    return runStep();
}

// Steps 21 and 22: the pre-battle step announced while the peer has not taken it.
void LGameMode_CS_onlineMode_hariai::stepAnnounce(bool first) {
    GameApp& app = *GameApp::instance();
    if (tickNetWaitTimeout())
        return;
    const RRef<NetComData2> comData = introComData();
    // A connection state of 24 still announces and 25 no longer does. Without connection data
    // nothing is announced and step 22 waits only for the fade.
    const bool announcing = comData && comData->getState() <= ANNOUNCE_UP_TO_STATE;
    if (first) {
        if (announcing)
            NetPlaySession::instance()->setLocalStepPreBattle();
        playBgm(INTRO_BGM);
        app.fadeIn(0, ONLINE_INTRO_FADE_IN_STEPS, 0);
        step = 22;
        return;
    }
    // Repeated on every pass until the state has moved past 24; only then is the fade looked at.
    if (announcing) {
        NetPlaySession::instance()->setLocalStepPreBattle();
        return;
    }
    if (app.isFading(0, 0))
        return;
    step = 25;
    startIntroAnimations();
    // Only the screen's own answers start afresh. remoteReady keeps its value, so a choice the
    // peer published before this point still counts.
    ready[0] = ready[1] = NOT_READY;
    allReady = false;
}

// Step 30: the prompt stopped and the final choices published.
void LGameMode_CS_onlineMode_hariai::stepPublishDone() {
    GameStatManager& state = introState();
    netSyncGlueState().waitCounter = 0;
    layers[PROMPT_LAYER]->setPlayState(LSsLayer::STATE_STOP_REQUESTED);
    // Set before the early return below, so a match without a status or connection data still
    // moves on.
    step = 31;
    NetPlaySession* session = NetPlaySession::instance();
    if (!introStatus() || !introComData())
        return;
    // The choice goes out before the done announcement, because the peer reads it for good once
    // both sides are done.
    for (int side = 0; side < 2; ++side)
        if (state.inputDeviceOfSide(side) != NO_DEVICE)
            session->setOwnCharaChangeChoice(ready[side]);
    session->setLocalStepPreBattleDone();
}

// Step 31: once both machines are done, the peer's final choice and the opening flags.
void LGameMode_CS_onlineMode_hariai::stepTakeChoices() {
    if (tickNetWaitTimeout())
        return;
    if (const RRef<NetComData2> comData = introComData()) {
        // At 25 or below the end is announced again, at 26 the step only waits, and from 27 on it
        // continues. Without connection data it continues at once.
        const std::int32_t connection = comData->getState();
        if (connection <= DONE_UP_TO_STATE)
            NetPlaySession::instance()->setLocalStepPreBattleDone();
        if (connection < BOTH_DONE_STATE)
            return;
    }
    if (const RRef<NetPlayStatus2> status = introStatus()) {
        // The -1 marks a side no record was taken for, as the values written are 0 to 2. Such a
        // side, this machine's own among them, keeps the ready value it has.
        std::int32_t taken[2] = {-1, -1};
        takePeerOpeningChoices(*status, taken);
        for (int side = 0; side < 2; ++side)
            if (taken[side] >= 0)
                ready[side] = remoteReady[side] = taken[side];
    }
    // Only the partner choice sets the flag; the main character and a side still not ready both
    // give 0.
    for (int side = 0; side < 2; ++side)
        sideEntries[side]->orderFlag = ready[side] == READY_PARTNER ? 1 : 0;
    startScreenTransition(TRANSITION_TYPE, TRANSITION_MS);
    // The transition is started and held before step 32 asks for the battle on the next pass.
    setTransitionHold(true);
    step = 32;
}

// Runs one step per update and returns true only after requesting the next mode: the battle from
// step 32 or the online top from step 9002.
bool LGameMode_CS_onlineMode_hariai::runStep() {
    GameApp& app = *GameApp::instance();
    switch (step) {
    case 0:
        app.fadeOutBlack(0, 1);
        step = 10;
        break;
    case 10:
        frameCounter = 0;
        pickStage();
        step = 20;
        break;
    case 20:
        step = 21;
        break;
    case 21:
        stepAnnounce(true);
        break;
    case 22:
        stepAnnounce(false);
        break;
    case 25:
        stepReadiness();
        break;
    case 30:
        stepPublishDone();
        break;
    case 31:
        stepTakeChoices();
        break;
    case 32:
        app.requestMode(GAMEMODE_STAGE);
        return true;
    case STEP_LEAVE_SESSION:
        // Called again on every pass until the session reports closed, and only then does the step
        // advance.
        leaveNetSession();
        if (isNetSessionClosed())
            step = STEP_WAIT_CLOSED;
        break;
    case STEP_WAIT_CLOSED: {
        const std::int32_t closed = waitNetSessionClosed();
        // Any other answer keeps the screen in this step, so the fade starts once and the next
        // step can wait for it.
        if (closed == 1 || closed == 3) {
            app.fadeOutBlack(0, LEAVE_FADE_STEPS);
            step = STEP_TO_ONLINE_TOP;
        }
        break;
    }
    case STEP_TO_ONLINE_TOP:
        if (app.isFading(0, 0))
            break;
        app.requestMode(GAMEMODE_CS_ONLINE_TOP);
        return true;
    default:
        break;
    }
    return false;
}

// Detached before the base class finishes, so no member event can reach a screen that is being
// taken down. A broken session has already detached, and the second call does nothing.
void LGameMode_CS_onlineMode_hariai::finish() {
    detachMemberEventCallback(memberEvents);
    LGameMode_hariai::finish();
}
