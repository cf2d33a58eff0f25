/*
 * Ties the loading, round end, match end and result steps of a battle to the network session. A
 * begin function resets the shared wait counter and, where the connection allows it, announces a
 * local step; its poll then answers go on, wait or failed on each call. Polls fetch the session
 * objects afresh, apply netGlueCommonRules, then decide by connection state or phase. Unexpected
 * states go through leaveNetSession, which picks the way out. Call a begin function before its
 * poll, or steps counted in an earlier wait shorten the new one.
 */
#include "game/app/net_sync_glue.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"

namespace {

// One instance serves every wait, so two waits running in the same step would advance the same
// waitCounter twice.
NetSyncGlueState theNetSyncGlueState;

// Connection states and phases the polls tell apart.
constexpr std::int32_t NET_STATE_IDLE = 0;
constexpr std::int32_t NET_STATE_CLOSED = 35;
constexpr std::int32_t NET_PHASE_LOADING = 17;

// The session and its two match objects, taken once per call.
struct NetGlueObjects {
    NetPlaySession* session = nullptr;
    RRef<NetPlayStatus2> status;
    RRef<NetComData2> comData;

    // False also guarantees a non-null session, because status and comData are filled only from
    // one. Callers rely on this when they use session without a check of its own.
    bool missing() const { return !status || !comData; }
    std::int32_t state() const { return comData->getState(); }
    std::int32_t phase() const { return status->getPhase(); }
};

NetGlueObjects netGlueObjects() {
    NetGlueObjects objects;
    objects.session = NetPlaySession::instance();
    if (objects.session) {
        objects.status = objects.session->netPlayStatus();
        objects.comData = objects.session->netComData();
    }
    return objects;
}

// Without an application no match can run over the net.
bool netGlueOffline() {
    const GameApp* app = GameApp::instance();
    return !app || app->noNetSession();
}

// Empty without an application, so callers test the reference before using it.
RRef<GameStatManager> netGlueGameState() {
    const GameApp* app = GameApp::instance();
    return app ? app->gameStatManager() : RRef<GameStatManager>();
}

bool netGlueIsNetMatch() {
    const RRef<GameStatManager> state = netGlueGameState();
    return state && state->isNetMatch();
}

bool netGlueSessionFailed(const NetPlaySession* session) {
    return session && session->failed();
}

// Clears slot 1 only. checkNetPeerDropped needs both slots set, so this alone stops it from
// reporting a drop.
void netGlueClearSecondDrop(NetPlaySession* session) {
    if (session)
        session->setPeerDropped(1, false);
}

void netGlueMarkFailed(NetPlaySession* session) {
    if (!session)
        return;
    session->setFailed(true);
    session->setFailReason(NET_SESSION_FAIL_TIMEOUT);
}

// One more step waited; past limit the session is left and marked failed.
bool netGlueTimedOut(std::int32_t limit) {
    std::int32_t& counter = theNetSyncGlueState.waitCounter;
    // Stops at the maximum instead of overflowing, which would be undefined for a signed integer.
    if (counter < std::numeric_limits<std::int32_t>::max())
        ++counter;
    // With limit 3, calls one to three return false and the fourth returns true. Later calls stay
    // true, and leave again, until the counter is reset.
    if (counter <= limit)
        return false;
    // Leave first, mark second: leaveNetSession asks isOnlineSessionBroken, which reads the
    // failure flag and reason, so marking first could change the way out taken in states 27 and
    // 28.
    leaveNetSession();
    netGlueMarkFailed(NetPlaySession::instance());
    return true;
}

std::int32_t netGlueLeave() {
    leaveNetSession();
    return NET_SYNC_FAILED;
}

// The rules every poll applies once it is known to be online: without its objects play goes
// on, a match that is not played over the net fails (when the poll asks), and a wait past
// limit (0: no limit) fails. Empty when the poll decides by its own states.
std::optional<std::int32_t> netGlueCommonRules(const NetGlueObjects& objects, bool needsNetMatch,
                                               std::int32_t limit) {
    // Must stay the first rule: once it has passed, the polls may use session, status and comData
    // freely.
    if (objects.missing())
        return NET_SYNC_GO_ON;
    if (needsNetMatch && !netGlueIsNetMatch())
        return NET_SYNC_FAILED;
    // Limit 0 skips the call altogether, so such a poll does not advance the shared counter.
    if (limit > 0 && netGlueTimedOut(limit))
        return NET_SYNC_FAILED;
    return std::nullopt;
}

} // namespace

NetSyncGlueState& netSyncGlueState() {
    return theNetSyncGlueState;
}

std::uint32_t secondsToMilliseconds(float seconds) {
    const float milliseconds = seconds * 1000.0f;
    // Written as a negated comparison so that NaN gives 0 too, along with zero and negative
    // values.
    if (!(milliseconds > 0.0f))
        return 0;
    // Capping before the cast keeps the value in range for the integer type. 2.5 seconds gives
    // 2500, while 250 seconds gives 100000.
    if (milliseconds >= 100000.0f)
        return 100000;
    return static_cast<std::uint32_t>(milliseconds);
}

float millisecondsToSeconds(std::uint32_t milliseconds) {
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    // The same 100 second ceiling as in the other direction: 2500 gives about 2.5, and 250000
    // gives 100.
    return seconds > 100.0f ? 100.0f : seconds;
}

bool isOnlineSessionBroken() {
    const RRef<GameStatManager> state = netGlueGameState();
    // Only ranked and casual play can count as broken; for other play types the answer is false
    // even when there is no session.
    if (!state || (state->playType() != PLAY_TYPE_RANKED && state->playType() != PLAY_TYPE_CASUAL))
        return false;
    const NetGlueObjects objects = netGlueObjects();
    NetPlaySession* session = objects.session;
    if (!session)
        return true;
    if (session->failed() && session->failReason() != 0)
        return true;
    if (session->linkLost() || !session->isActive())
        return true;
    if (!objects.comData || objects.comData->openConnection() == 0)
        return true;
    // This query has a side effect: once a leaving match has fewer than two members, the link is
    // marked lost, so later calls answer true at the linkLost check while that flag stays set,
    // even if the member count changes.
    if (objects.status && objects.status->isLeaving() && objects.status->memberCount() < 2) {
        session->setLinkLost(true);
        return true;
    }
    return false;
}

bool checkNetPeerDropped() {
    if (netGlueOffline() || !netGlueIsNetMatch())
        return false;
    NetPlaySession* session = NetPlaySession::instance();
    if (!session || !session->peerDropped(0) || !session->peerDropped(1))
        return false;
    // Counts calls that find both flags set, not separate drops, so polling during one drop raises
    // it repeatedly.
    std::int32_t& drops = theNetSyncGlueState.dropCount;
    if (drops < std::numeric_limits<std::int32_t>::max())
        ++drops;
    return true;
}

void playNetErrorSound() {
    playSe(NET_ERROR_SE, false);
}

bool tickNetWaitTimeout() {
    return netGlueTimedOut(NET_SYNC_BATTLE_LIMIT);
}

void netSyncBeginLoad() {
    // Reset before the offline check, so a new load starts from zero on every path.
    theNetSyncGlueState.waitCounter = 0;
    if (netGlueOffline())
        return;
    const NetGlueObjects objects = netGlueObjects();
    if (objects.missing()) {
        theNetSyncGlueState.offlineCountdown = NET_SYNC_OFFLINE_LOAD_WAIT;
        return;
    }
    if (!netGlueIsNetMatch() || objects.state() == NET_STATE_CLOSED)
        return;
    // In any other phase the load cannot be joined, so the session is left; in the loading phase
    // the step is announced only while the session is active.
    if (objects.phase() != NET_PHASE_LOADING)
        leaveNetSession();
    else if (objects.session->isActive())
        objects.comData->setLocalStep(NET_LOCAL_STEP_LOADING);
}

std::int32_t netSyncPollLoad() {
    if (netGlueOffline()) {
        std::int32_t& countdown = theNetSyncGlueState.offlineCountdown;
        // A countdown of 2 answers wait twice, then go on.
        if (countdown <= 0)
            return NET_SYNC_GO_ON;
        --countdown;
        return NET_SYNC_WAIT;
    }
    const NetGlueObjects objects = netGlueObjects();
    if (const auto decided = netGlueCommonRules(objects, true, NET_SYNC_BATTLE_LIMIT))
        return *decided;
    // The state is judged before the phase. These four states fail directly, without asking for
    // the session to be left.
    switch (objects.state()) {
    case 0:
    case 32:
    case 34:
    case 35:
        return NET_SYNC_FAILED;
    default:
        break;
    }
    switch (objects.phase()) {
    case 0:
    case 17:
        return NET_SYNC_WAIT;
    case 18:
    case 19:
        // Loading ends only when lockstep is steady; until then the wait limit above still
        // applies.
        return objects.session->isLockstepSteady() ? NET_SYNC_GO_ON : NET_SYNC_WAIT;
    default:
        return netGlueLeave();
    }
}

std::int32_t netSyncCheckInMatch() {
    if (netGlueOffline())
        return NET_SYNC_GO_ON;
    const NetGlueObjects objects = netGlueObjects();
    // No limit, so a match may last any number of steps. With the session objects present, this
    // check answers only wait or failed, never go on.
    if (const auto decided = netGlueCommonRules(objects, true, 0))
        return *decided;
    switch (objects.state()) {
    case 0:
    case 13:
    case 31:
    case 32:
    case 34:
        return netGlueSessionFailed(objects.session) ? NET_SYNC_FAILED : NET_SYNC_WAIT;
    case 28:
        // isOnlineSessionBroken is false outside ranked and casual play, so state 28 keeps waiting
        // there.
        return isOnlineSessionBroken() ? NET_SYNC_FAILED : NET_SYNC_WAIT;
    case 29:
        return NET_SYNC_WAIT;
    case 35:
        return NET_SYNC_FAILED;
    default:
        return netGlueLeave();
    }
}

void netSyncBeginRoundEnd() {
    theNetSyncGlueState.waitCounter = 0;
    if (netGlueOffline())
        return;
    const NetGlueObjects objects = netGlueObjects();
    if (objects.missing() || !netGlueIsNetMatch())
        return;
    const std::int32_t state = objects.state();
    // Only these two states announce the battle step; a closed connection is left alone and the
    // remaining states leave the session.
    if (state == 27 || state == 28) {
        if (objects.session->isSyncActive())
            objects.session->setLocalStepBattle();
    } else if (state != NET_STATE_CLOSED) {
        leaveNetSession();
    }
}

std::int32_t netSyncPollRoundEnd() {
    if (netGlueOffline())
        return NET_SYNC_GO_ON;
    const NetGlueObjects objects = netGlueObjects();
    // Passes false, so unlike the other polls this one does not fail when the match is not played
    // over the net.
    if (const auto decided = netGlueCommonRules(objects, false, NET_SYNC_BATTLE_LIMIT))
        return *decided;
    if (objects.state() == NET_STATE_CLOSED)
        return NET_SYNC_FAILED;
    switch (objects.phase()) {
    case 17:
    case 20:
    case 23:
        // In these phases the wait ends once sync is off. Phases 18 and 19 keep waiting whether or
        // not it is active.
        if (!objects.session->isSyncActive())
            return NET_SYNC_GO_ON;
        objects.session->setLocalStepBattle();
        return NET_SYNC_WAIT;
    case 18:
    case 19:
        objects.session->setLocalStepBattle();
        return NET_SYNC_WAIT;
    default:
        return netGlueLeave();
    }
}

void netSyncBeginMatchEnd() {
    theNetSyncGlueState.waitCounter = 0;
    if (netGlueOffline())
        return;
    const NetGlueObjects objects = netGlueObjects();
    if (objects.missing())
        return;
    // Done before the net match test, so the flag is cleared for other matches as well.
    netGlueClearSecondDrop(objects.session);
    if (!netGlueIsNetMatch())
        return;
    switch (objects.state()) {
    case 27:
    case 28:
    case 29:
        if (objects.session->isActive())
            objects.comData->setLocalStep(NET_LOCAL_STEP_MATCH_END);
        break;
    case 30:
    case 35:
        break;
    default:
        leaveNetSession();
        break;
    }
}

std::int32_t netSyncPollMatchEnd() {
    if (netGlueOffline())
        return NET_SYNC_GO_ON;
    const NetGlueObjects objects = netGlueObjects();
    if (const auto decided = netGlueCommonRules(objects, true, NET_SYNC_BATTLE_LIMIT))
        return *decided;
    switch (objects.state()) {
    case 0:
        return netGlueSessionFailed(objects.session) ? NET_SYNC_FAILED : NET_SYNC_WAIT;
    case 27:
    case 28:
        return NET_SYNC_WAIT;
    case 29:
    case 30:
        // Both states let play go on here, whereas netSyncPollResult still waits in them.
        netGlueClearSecondDrop(objects.session);
        return NET_SYNC_GO_ON;
    case 35:
        return NET_SYNC_FAILED;
    default:
        return netGlueLeave();
    }
}

std::int32_t netSyncPollResult() {
    if (netGlueOffline())
        return NET_SYNC_GO_ON;
    const NetGlueObjects objects = netGlueObjects();
    // The counter is not reset here, so steps counted since the last reset use up part of this
    // limit.
    if (const auto decided = netGlueCommonRules(objects, true, NET_SYNC_RESULT_LIMIT))
        return *decided;
    switch (objects.state()) {
    case 0:
        return netGlueSessionFailed(objects.session) ? NET_SYNC_FAILED : NET_SYNC_WAIT;
    case 9:
    case 13:
    case 31: {
        // Ends the battle session while it is active, then waits until the manager reports an open
        // session before going on.
        if (objects.session->isActive())
            objects.session->endSession(true);
        NetPlayManager* manager = NetPlayManager::instance();
        if (!manager || !manager->isSessionOpen())
            return NET_SYNC_WAIT;
        netGlueClearSecondDrop(objects.session);
        return NET_SYNC_GO_ON;
    }
    case 29:
    case 30:
        netGlueClearSecondDrop(objects.session);
        return NET_SYNC_WAIT;
    case 35:
        return NET_SYNC_FAILED;
    default:
        return netGlueLeave();
    }
}

bool leaveNetSession() {
    NetPlaySession* session = NetPlaySession::instance();
    // Cleared before the offline check, so the flags go even when there is nothing to leave.
    if (session) {
        session->setPeerDropped(0, false);
        session->setPeerDropped(1, false);
    }
    if (netGlueOffline())
        return true;
    const NetGlueObjects objects = netGlueObjects();
    if (objects.missing())
        return true;
    switch (objects.state()) {
    case 0:
    case 1:
    case 2:
    // The only states that answer false: nothing is sent to the session in them.
    case 32:
        return false;
    case 27:
    case 28:
        netGlueClearSecondDrop(session);
        // A broken session takes the leave step; an intact one asks for an ordinary match end.
        if (isOnlineSessionBroken())
            session->setLocalStepLeave();
        else
            session->requestMatchEnd();
        return true;
    case 29:
        netGlueClearSecondDrop(session);
        session->setLocalStepResult();
        return true;
    case 13:
    case 30:
    case 31:
    case 35:
        return true;
    default:
        session->setLocalStepRematch();
        return true;
    }
}

bool isNetSessionClosed() {
    if (netGlueOffline())
        return true;
    const NetGlueObjects objects = netGlueObjects();
    if (objects.missing())
        return true;
    const std::int32_t state = objects.state();
    if (state != 27 && state != 28)
        return true;
    if (isOnlineSessionBroken())
        return true;
    // An intact session in state 27 or 28 holds the caller back until the end signal reaches 3; a
    // signal of 2 still answers false.
    return objects.session->endSignal() >= 3;
}

std::int32_t waitNetSessionClosed() {
    if (netGlueOffline())
        return 1;
    // Read before the timeout marks the session failed, so the step that times out still uses the
    // earlier answer.
    const bool broken = isOnlineSessionBroken();
    NetPlaySession* session = NetPlaySession::instance();
    std::int32_t& counter = theNetSyncGlueState.waitCounter;
    // Counted here rather than through netGlueTimedOut, which would also call leaveNetSession; the
    // switch below chooses the way out instead.
    if (counter < std::numeric_limits<std::int32_t>::max())
        ++counter;
    const bool timedOut = counter > NET_SYNC_BATTLE_LIMIT;
    if (timedOut && session) {
        netGlueMarkFailed(session);
        if (session->isActive())
            session->endSession(true);
    }

    const NetGlueObjects objects = netGlueObjects();
    // The match objects exist, so session is non-null. While they exist, only states 0 and 35
    // count as closed; the others make their request again on the next call.
    if (!objects.missing()) {
        switch (objects.state()) {
        case 0:
        case 35:
            return 1;
        case 27:
        case 28:
            if (broken) {
                session->setLocalStepLeave();
            } else {
                netGlueClearSecondDrop(session);
                session->requestMatchEnd();
            }
            break;
        case 29:
            netGlueClearSecondDrop(session);
            session->setLocalStepResult();
            break;
        case 8:
        case 13:
        case 32:
            session->endSession(false);
            break;
        case 30:
        case 31:
            break;
        default:
            session->setLocalStepLeave();
            break;
        }
        return 0;
    }

    // Without match objects, the manager is wound down over several calls: first any pending
    // request 0, then the open session, then pending request 1, then the room. Returning 0 after a
    // stage lets the next call look at the result before moving on.
    if (NetPlayManager* manager = NetPlayManager::instance()) {
        if (manager->pendingRequest(0) >= 0)
            return 0;
        if (manager->isSessionOpen()) {
            // An intact session is not closed here until the first member reaches state 1 or the
            // wait times out.
            if (broken || timedOut || manager->firstMemberState() == 1)
                manager->closeSessionLocked();
            return 0;
        }
        if (manager->pendingRequest(1) >= 0)
            return 0;
        if (manager->holdsRoom()) {
            manager->leaveRoom();
            return 0;
        }
    }
    // Reached with no manager or with nothing left for it to close, so this is the last action
    // before reporting 1.
    if (session)
        session->endSession(false);
    return 1;
}
