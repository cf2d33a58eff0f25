#include "game/netplay/net_play_session.h"

#include "engine/core/call_log.h"
#include "engine/core/random.h"
#include "game/netplay/installed_instance.h"

namespace {
InstalledInstance<NetPlaySession> theNetPlaySession;
} // namespace

NetPlaySession* NetPlaySession::instance() {
    return theNetPlaySession.get();
}

void NetPlaySession::install(NetPlaySession* session) {
    recordCall("NetPlaySession::install");
    theNetPlaySession.install(session);
}

void NetPlaySession::destroyInstance() {
    recordCall("NetPlaySession::destroyInstance");
    theNetPlaySession.destroy();
}

bool NetPlaySession::frameGate() {
    recordCall("NetPlaySession::frameGate");
    return true;
}

bool NetPlaySession::isSyncActive() {
    recordCall("NetPlaySession::isSyncActive");
    return m_active && m_lockstepSync;
}

bool NetPlaySession::isLockstepSteady() {
    return m_lockstepSteady;
}

void NetPlaySession::endSession(bool forced) {
    recordCall("NetPlaySession::endSession", forced ? 1 : 0);
    m_active = false;
    m_status.reset();
    m_comData.reset();
}

void NetPlaySession::requestMatchEnd() {
    recordCall("NetPlaySession::requestMatchEnd");
    m_endSignal = 1;
}

void NetPlaySession::writeLocalStep(std::int32_t step) {
    if (const RRef<NetComData2> comData = netComData())
        comData->setLocalStep(step);
}

void NetPlaySession::setLocalStepBattle() {
    writeLocalStep(NET_LOCAL_STEP_BATTLE);
}

void NetPlaySession::setLocalStepResult() {
    writeLocalStep(NET_LOCAL_STEP_RESULT);
}

void NetPlaySession::setLocalStepRematch() {
    writeLocalStep(NET_LOCAL_STEP_REMATCH);
}

void NetPlaySession::setLocalStepLeave() {
    writeLocalStep(NET_LOCAL_STEP_LEAVE);
}

void NetPlaySession::applyHostRandomSeed() {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    std::uint32_t seed = 0;
    {
        const kq::platform::RecursiveLock hold(status->lock());
        seed = status->hostRandomSeed();
    }
    if (seed != 0)
        secondGlobalRandom().seed(seed, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
}

void NetPlaySession::clearNetStatusCallbackB() {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    const kq::platform::RecursiveLock hold(status->lock());
    status->setPendingEventCallback(nullptr, nullptr);
}

void NetPlaySession::clearFrameWord() {
    recordCall("NetPlaySession::clearFrameWord");
    m_frameWord = 0;
}
