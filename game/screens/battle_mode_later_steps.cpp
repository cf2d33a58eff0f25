// The battle mode's steps after a round's decision: the result call (14), the poses and round
// wins with the round-end synchronisation (15, 16 in training), the records and the way on
// (17), the character change and the training restart (18 to 20), the round's teardown (21),
// the match end with its synchronisation and fade (22 to 24) and the round-end synchronisation
// after an error (27, 28); with them the pause of the fight and the end of the attract demo.
#include "game/screens/battle_mode.h"

#include "engine/media/game_sound.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/net_sync_glue.h"
#include "game/app/stage_command.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/netplay/net_com_data.h"
#include "game/netplay/net_play_session.h"
#include "game/netplay/net_play_status.h"
#include "game/screens/battle_sub_modes.h"

namespace {

constexpr std::int32_t RESULT_LOCK = 2;
constexpr std::int32_t RESULT_CALL_WAIT = 90;
constexpr std::int32_t RESULT_FRAMES_ADDED = 120;
constexpr std::int32_t POSE_FRAME = 100;
constexpr std::int32_t RESTART_FADE_FRAMES = 20;
constexpr std::int32_t TEARDOWN_WAIT = 10;
constexpr std::int32_t MATCH_END_WAIT = 10;
constexpr std::int32_t MATCH_FADE_FRAMES = 10;
constexpr std::uint32_t MATCH_FADE_BGM_MS = 500;
constexpr std::int32_t CHARA_CHANGE_DATA_STATE = 24;
constexpr std::int32_t CHARA_CHANGE_STATUS_PHASE = 14;
constexpr std::uint32_t PAUSE_BUTTON = 0x800;
constexpr std::int32_t SESSION_LEAVE_STEP = 29;
constexpr std::int32_t EARLY_LEAVE_FADE_STEP = 25;
constexpr std::int32_t ONLINE_TOP_GAME_MODE = 26;

bool laterFadeRunning() {
    const GameApp* a = GameApp::instance();
    return a && (a->isFading(0, 0) || a->isFading(0, 1));
}

} // namespace

bool LGameMode_stage::runLaterStep() {
    switch (step) {
    case 14:
        stepResultCall();
        break;
    case 15:
        stepRoundWins();
        break;
    case 16:
        stepTrainingPoses();
        break;
    case 17:
        stepRoundRecords();
        break;
    case 18:
        stepCharaChange();
        break;
    case 19:
        stepTrainingFade();
        break;
    case 20:
        requestedStep = 21;
        break;
    case 21:
        stepTearDown();
        break;
    case 22:
        stepMatchEndSync();
        break;
    case 23:
        stepMatchFade();
        break;
    case 24:
        return stepMatchEnd();
    case 27:
        stepRoundEndSyncAfterError();
        break;
    case 28:
        stepPollRoundEndAfterError();
        break;
    default:
        break;
    }
    return false;
}

void LGameMode_stage::stepResultCall() {
    GameStatManager* s = state();
    queueChangeLockCommand(RESULT_LOCK);
    waitAtLeast(RESULT_CALL_WAIT);
    stopRecording();
    if (online())
        netSyncBeginRoundEnd();
    queueShowQuestMessageCommand(roundResultCall());
    resultFrames += RESULT_FRAMES_ADDED;
    requestedStep = s && s->playType() == PLAY_TYPE_TRAINING ? 16 : 15;
}

void LGameMode_stage::stepRoundWins() {
    if (resultFrames == POSE_FRAME)
        applyRoundEnd(true);
    if (resultFrames > 0)
        --resultFrames;
    const std::int32_t answer = online() ? netSyncPollRoundEnd() : NET_SYNC_GO_ON;
    if (answer == NET_SYNC_GO_ON) {
        if (resultFrames <= 0)
            requestedStep = 17;
    } else if (answer != NET_SYNC_WAIT) {
        leaveAfterFailedSync();
    }
}

void LGameMode_stage::stepTrainingPoses() {
    if (resultFrames == POSE_FRAME)
        applyRoundEnd(false);
    if (resultFrames > 0)
        --resultFrames;
    if (resultFrames <= 0) {
        skipIntro = true;
        requestedStep = 19;
    }
}

void LGameMode_stage::stepRoundRecords() {
    GameStatManager* s = state();
    recordRound();
    if (s && s->playType() == PLAY_TYPE_DEMO) {
        // The demo shows one round at most.
        if (GameApp* a = GameApp::instance())
            a->requestMode(GAMEMODE_BOOT_LOGO);
        endDemo();
        return;
    }
    if (matchDecided()) {
        if (online())
            netSyncBeginMatchEnd();
        requestedStep = 22;
    } else {
        requestedStep = 18;
    }
}

void LGameMode_stage::stepCharaChange() {
    if (isFirstUpdate()) {
        if (m_netData)
            m_netData->setState(CHARA_CHANGE_DATA_STATE);
        if (m_netStatus)
            m_netStatus->setPhase(CHARA_CHANGE_STATUS_PHASE);
        if (GameApp* a = GameApp::instance())
            a->pushSubMode(new LSubMode_charaChange);
    }
    requestedStep = 20;
}

void LGameMode_stage::stepTrainingFade() {
    if (GameApp* a = GameApp::instance())
        a->fadeOutBlack(0, RESTART_FADE_FRAMES);
    requestedStep = 20;
}

void LGameMode_stage::stepTearDown() {
    if (isFirstUpdate())
        advanceRound();
    if (laterFadeRunning())
        return;
    GameApp* a = GameApp::instance();
    GameStatManager* s = state();
    const RRef<ObjectManager> objects = a ? a->objectManager() : nullptr;
    if (objects) {
        objects->releaseFighters();
        if (s) {
            for (std::int32_t side = 0; side < 2; ++side) {
                const PlayerEntry& entry = s->entry(side);
                LObject* active = objectFromHandle(entry.fighterHandles[entry.mainSlot()]);
                LObject* other = objectFromHandle(entry.fighterHandles[entry.partnerSlot()]);
                if (active) {
                    killObject(active);
                    objects->unregisterPlayer(active);
                }
                if (other) {
                    killObject(other);
                    objects->unregisterPartner(other);
                }
            }
        }
        objects->destroyAll();
    }
    // The next round's world waits through its loading steps as the first round's did.
    m_worldRunning = false;
    requestedStep = 5;
    waitAtLeast(TEARDOWN_WAIT);
}

void LGameMode_stage::stepMatchEndSync() {
    const std::int32_t answer = online() ? netSyncPollMatchEnd() : NET_SYNC_GO_ON;
    if (answer == NET_SYNC_GO_ON) {
        waitAtLeast(MATCH_END_WAIT);
        requestedStep = 23;
    } else if (answer != NET_SYNC_WAIT) {
        // The peers did not agree on the match's end: neither records it as a normal end.
        leaveAfterFailedSync();
    }
}

// Steps 23 and 25: the screen goes black and the music out, then the mode ends (24 or 26).
void LGameMode_stage::stepMatchFade() {
    if (GameApp* a = GameApp::instance()) {
        a->captureUtil().stopEffect(-1);
        if (!a->isFadedOut(0, 0)) {
            a->fadeOutBlack(0, MATCH_FADE_FRAMES);
            stopBgm(MATCH_FADE_BGM_MS);
        }
    }
    requestedStep = step == EARLY_LEAVE_FADE_STEP ? 26 : 24;
}

void LGameMode_stage::stepLeaveFade() {
    stepMatchFade();
}

bool LGameMode_stage::stepMatchEnd() {
    if (laterFadeRunning())
        return false;
    if (!finishing())
        endMatch();
    m_done = true;
    return true;
}

void LGameMode_stage::stepRoundEndSyncAfterError() {
    if (online())
        netSyncBeginRoundEnd();
    requestedStep = 28;
    stepPollRoundEndAfterError();
}

void LGameMode_stage::stepPollRoundEndAfterError() {
    const std::int32_t answer = online() ? netSyncPollRoundEnd() : NET_SYNC_GO_ON;
    if (answer == NET_SYNC_GO_ON) {
        requestedStep = 23;
    } else if (answer != NET_SYNC_WAIT) {
        playSe(NET_ERROR_SE, false);
        if (GameApp* a = GameApp::instance())
            a->requestMode(ONLINE_TOP_GAME_MODE);
        requestedStep = EARLY_LEAVE_FADE_STEP;
    }
}

// A synchronisation point the peer did not answer: the error sound once, then the session is
// left as the guard checks leave a broken one (29, 30, then the online top through 25).
void LGameMode_stage::leaveAfterFailedSync() {
    playSe(NET_ERROR_SE, false);
    connectionErrorShown = true;
    forceStep(SESSION_LEAVE_STEP);
}

void LGameMode_stage::requestPause() {
    GameApp* a = GameApp::instance();
    GameStatManager* s = state();
    if (!a || !s)
        return;
    std::int32_t slot = -1;
    if (online()) {
        NetPlaySession* session = NetPlaySession::instance();
        if (session && session->isActive() && session->syncOn())
            return;
        for (std::int32_t side = 0; side < 2 && slot < 0; ++side) {
            const std::int16_t device = s->inputDeviceOfSide(side);
            if (device < 0 || device > 3 || !isInputPressed(device, PAUSE_BUTTON))
                continue;
            // A press on a slot whose input is not active neither pauses nor makes its side
            // the local one: the match would be settled into the wrong profile.
            const RInputManager* inputs = inputManager();
            const RInput* input = inputs ? inputs->querySlot(device) : nullptr;
            if (!input || !input->active)
                continue;
            if (!isInputEnabled(device))
                s->setLocalSide(side);
            slot = device;
        }
    } else {
        const std::int32_t device = firstActiveInputDevice();
        if (isInputPressed(device, PAUSE_BUTTON))
            slot = device;
    }
    if (slot < 0 || s->match().lockWord != 0 || frameResult != FRAME_NONE)
        return;
    a->pushSubMode(new LSubMode_pauseMenu(slot));
    a->showInputLogs(false);
    endRecording();
    hideRecordingIndicator();
}

// The demo's sides leave: neither is joined or active, no side is local, both side flags go.
void LGameMode_stage::endDemo() {
    GameStatManager* s = state();
    if (!s)
        return;
    for (std::int32_t side = 0; side < 2; ++side) {
        s->setSideJoined(side, false);
        s->entry(side).active = 0;
    }
    s->setLocalSide(SIDE_NONE);
    s->clearBothSideFlags();
}
