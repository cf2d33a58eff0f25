// The lockstep session: the singleton that exchanges the input words of an online match and
// decides whether the next logic step may run. The application installs it at initialisation and
// it exists from then on; whether a match runs is its active flag. The first form installed
// there is never active by itself and holds no step back; its match state is what a caller sets.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/object.h"
#include "game/netplay/net_com_data.h"
#include "game/netplay/net_play_status.h"
#include "platform/mutex.h"

class RInput;
class RNetInput;
class UserData;

class NetPlaySession {
public:
    virtual ~NetPlaySession() = default;

    // Null while none is installed.
    static NetPlaySession* instance();
    // Takes ownership of session and makes it the instance; one already installed is deleted.
    static void install(NetPlaySession* session);
    // Deletes the instance and clears it; nothing without one.
    static void destroyInstance();

    // True when the next logic step may run: the peer's inputs for it have arrived. Offline
    // nothing holds a step back, so the first form answers true.
    virtual bool frameGate();
    // True while the session is active and lockstep synchronisation is on; the first form
    // answers what setLockstepSync set (off at first) while active.
    virtual bool isSyncActive();
    void setLockstepSync(bool on) { m_lockstepSync = on; }
    // True once the lockstep exchange runs without stalls; the first form answers what
    // setLockstepSteady set.
    virtual bool isLockstepSteady();
    void setLockstepSteady(bool steady) { m_lockstepSteady = steady; }

    // Ends the match: the first form clears the active flag and drops the room status and the
    // connection record.
    virtual void endSession(bool forced);
    // Asks the peer to end the match: the end-request stage becomes 1.
    virtual void requestMatchEnd();
    // Write the local step into the connection record (nothing without one): 17, 21, 23, 24.
    void setLocalStepCharaSelect();   // 9
    void setLocalStepPreBattle();     // 11, the face-off entered
    void setLocalStepCharaDecided();  // 13
    void setLocalStepPreBattleDone(); // 15, the face-off finished
    void setLocalStepBattle();
    void setLocalStepResult();
    void setLocalStepRematch();
    void setLocalStepLeave();

    // The room status of the match under way, as a new reference; null outside online play
    // (the first form holds none until one is set).
    virtual RRef<NetPlayStatus2> netPlayStatus() { return m_status; }
    void setNetPlayStatus(RRef<NetPlayStatus2> status) { m_status = std::move(status); }

    // The connection record of the match under way, as a new reference; null outside online
    // play.
    virtual RRef<NetComData2> netComData() { return m_comData; }
    void setNetComData(RRef<NetComData2> comData) { m_comData = std::move(comData); }

    // The input that drives side 0 or 1. While active: with lockstep on and the session not
    // failed, the side's network input when one is set, else the empty input; failed, the own
    // side gets input slot 0 and the other the empty input; otherwise the empty input. Outside a
    // session: the empty input while a sub-mode is open, else the side's local device. The empty
    // input is input slot 7; null without an input manager. A side outside 0..1 gets the empty
    // input.
    virtual RInput* getInputForSide(std::int32_t side);
    static constexpr int EMPTY_INPUT_SLOT = 7;
    static constexpr int FAILED_OWN_INPUT_SLOT = 0;

    // What local play asks of the application, installed by it; an entry not installed answers
    // its default (no sub-mode open; no local device, so the empty input).
    struct LocalInputAccess {
        bool (*subModeOpen)() = nullptr;
        RInput* (*sideDevice)(std::int32_t side) = nullptr;
    };
    void setLocalInputAccess(const LocalInputAccess& access) { m_localInput = access; }
    // The network input of side 0 or 1 (null clears; the session does not own it) and the
    // side this machine plays; both ignored outside 0..1.
    void setSideNetworkInput(std::int32_t side, RNetInput* input);
    void setOwnSide(std::int32_t side);

    // The lockstep byte on its own; isSyncActive also needs the session active.
    bool syncOn() const { return m_lockstepSync; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // The session's failure: the failed flag and its status code (3 for a time-out).
    bool failed() const { return m_failed; }
    void setFailed(bool failed) { m_failed = failed; }
    std::int32_t failReason() const { return m_failReason; }
    void setFailReason(std::int32_t code) { m_failReason = code; }
    // Set once the link to the peer was found broken; every later check sees it.
    bool linkLost() const { return m_linkLost; }
    void setLinkLost(bool lost) { m_linkLost = lost; }
    // The two peer-drop flags (index 0 and 1); both set means the peer dropped.
    bool peerDropped(int index) const { return m_peerDropped[index & 1]; }
    void setPeerDropped(int index, bool dropped) { m_peerDropped[index & 1] = dropped; }
    // The end-request stage: 0 none, 1 requested, 3 or more finished.
    std::int32_t endSignal() const { return m_endSignal; }
    void setEndSignal(std::int32_t stage) { m_endSignal = stage; }

    // Writes the own member record's progress code and selections and flags it for sending;
    // nothing without a status or an own record.
    void setOwnSelection(std::int32_t progress, std::int32_t mainId, std::int32_t mainColour,
                         std::int32_t partnerId, std::int32_t partnerColour);
    // Writes the opening choice (0 none, 1 main character, 2 partner) into the own member
    // record; while the connection state is 8 to 27 the record is flagged for resending.
    // Nothing without a status or an own record.
    void setOwnCharaChangeChoice(std::int32_t choice);
    // Copies the peer's record's profile values (comment, plate, rank) into the profile; the
    // name is the caller's (NetPlayStatus2::getMemberName). Values out of their ranges are
    // refused by the profile's setters. Nothing without a status or a peer record.
    void applyPeerProfile(bool casual, std::int32_t side, UserData& profile);
    // Copies the peer's per-character settings (levels and colour unlocks of 1..16) into the
    // profile; nothing without a status or a peer record.
    void applyPeerCharacterSettings(std::int32_t side, UserData& profile);

    // Seeds the game generator from the host's member record (the status's host seed), so
    // that both peers draw alike; nothing without a status or with a seed of 0.
    void applyHostRandomSeed();
    // Drops the status's pending event callback, so that a session found broken runs no more
    // of its match flow.
    void clearNetStatusCallbackB();

    // The session's per-frame word.
    std::uint32_t frameWord() const { return m_frameWord; }
    void setFrameWord(std::uint32_t word) { m_frameWord = word; }
    void clearFrameWord();

    // Whoever takes both takes mainLock first, then innerLock.
    kq::platform::RecursiveMutex& mainLock() { return m_mainLock; }
    kq::platform::RecursiveMutex& innerLock() { return m_innerLock; }

private:
    void writeLocalStep(std::int32_t step);

    kq::platform::RecursiveMutex m_mainLock;
    kq::platform::RecursiveMutex m_innerLock;
    RRef<NetPlayStatus2> m_status;
    RRef<NetComData2> m_comData;
    bool m_active = false;
    bool m_lockstepSync = false;
    bool m_lockstepSteady = false;
    bool m_failed = false;
    std::int32_t m_failReason = 0;
    bool m_linkLost = false;
    bool m_peerDropped[2] = {};
    std::int32_t m_endSignal = 0;
    std::uint32_t m_frameWord = 0;
    LocalInputAccess m_localInput;
    RNetInput* m_sideInputs[2] = {};
    std::int32_t m_ownSide = 0;
};
