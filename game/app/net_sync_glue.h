// What the game screens ask of an online match: small polls that a screen calls once per logic
// step and that answer wait, go on or failed, count the steps waited, give up after a fixed
// number of steps, leave the session the way its connection state calls for and mark it failed
// so that every later check sees the failure. Also the time conversions of the online profile
// exchange. Main thread only.
#pragma once

#include <cstdint>

// Results of the polls; offline play always gets NET_SYNC_GO_ON.
constexpr std::int32_t NET_SYNC_WAIT = 0;
constexpr std::int32_t NET_SYNC_GO_ON = 1;
constexpr std::int32_t NET_SYNC_FAILED = 3;

// Step limits (at 59.94 steps a second): about 30 s in the battle phases and while the session
// closes, about 60 s on the result screen, and about 5 s of offline loading wait.
constexpr std::int32_t NET_SYNC_BATTLE_LIMIT = 1800;
constexpr std::int32_t NET_SYNC_RESULT_LIMIT = 3600;
constexpr std::int32_t NET_SYNC_OFFLINE_LOAD_WAIT = 300;
// The status code a time-out leaves in the session.
constexpr std::int32_t NET_SESSION_FAIL_TIMEOUT = 3;
// The sound effect that goes with the connection error dialog, the dialog's text and the
// steps it stays open.
constexpr std::int32_t NET_ERROR_SE = 18;
inline constexpr char16_t NET_CONNECTION_ERROR_TEXT[] = u"Conection Error.";
constexpr std::int32_t NET_CONNECTION_ERROR_STEPS = 1800;

// The glue's process-wide counters.
struct NetSyncGlueState {
    std::int32_t waitCounter = 0;      // steps waited in the current synchronisation
    std::int32_t offlineCountdown = 0; // steps a match without net-play objects still waits
    std::int32_t dropCount = 0;        // peer drops seen, saturating
};
NetSyncGlueState& netSyncGlueState();

// Seconds to milliseconds, limited to 0..100000 (NaN gives 0).
std::uint32_t secondsToMilliseconds(float seconds);
// Milliseconds to seconds, limited to 0..100.
float millisecondsToSeconds(std::uint32_t milliseconds);

// Only in online play (types 6 and 7): true when the session failed, its link was found lost,
// it is not active, or it has no open connection. A room being left with fewer than two members
// marks the link lost.
bool isOnlineSessionBroken();
// True when in a net match both peer-drop flags are set; counts the drop. Offline false.
bool checkNetPeerDropped();
void playNetErrorSound();
// One step of the wait: true (session left and failed) once it ran past 1800 steps.
bool tickNetWaitTimeout();

// The begin operations reset the wait counter; a screen calls one once, then its poll every
// step until the poll answers non-zero.
void netSyncBeginLoad();
std::int32_t netSyncPollLoad();
// Every step of a running online fight.
std::int32_t netSyncCheckInMatch();
void netSyncBeginRoundEnd();
std::int32_t netSyncPollRoundEnd();
void netSyncBeginMatchEnd();
std::int32_t netSyncPollMatchEnd();
// The result screen's poll.
std::int32_t netSyncPollResult();

// Leaves the session the way its connection state calls for; true when nothing is left to
// leave (or the leave is under way), false in the states with nothing to do yet.
bool leaveNetSession();
bool isNetSessionClosed();
// After leaving, every step until it answers 1: drives the session, the peer-to-peer session
// and the room closed; 0 while any of them is still open.
std::int32_t waitNetSessionClosed();
