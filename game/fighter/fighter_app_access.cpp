// The fighter code's application entries and their defaults.
#include "game/fighter/fighter_app_access.h"

#include "game/fighter/command_input.h"
#include "game/fighter/input_replay.h"

namespace {

// The one table that every wrapper below goes through. Each wrapper tests its entry before calling
// it, so the fighter code also runs with an empty table and gets the defaults.
FighterAppAccess theFighterAppAccess;

} // namespace

// Replaces the whole table rather than merging, so an entry left empty in the new one falls back
// to its default even if it was set before.
void setFighterAppAccess(const FighterAppAccess& access) {
    theFighterAppAccess = access;
}

// Returns a reference to the live table, so a later setFighterAppAccess shows through a reference
// kept by the caller.
const FighterAppAccess& fighterAppAccess() {
    return theFighterAppAccess;
}

// Answers -1 both without an entry and for a side other than 0 or 1, so callers must handle -1 as
// no choice.
std::int32_t fighterTrainingGauge1Choice(std::int32_t side) {
    if (!theFighterAppAccess.trainingGauge1Choice || side < 0 || side > 1)
        return -1;
    return theFighterAppAccess.trainingGauge1Choice(side);
}

std::int32_t fighterTrainingGauge2Choice(std::int32_t side) {
    if (!theFighterAppAccess.trainingGauge2Choice || side < 0 || side > 1)
        return -1;
    return theFighterAppAccess.trainingGauge2Choice(side);
}

// Unlike the two choices above, the fallback is an ordinary value, 100, so a caller cannot tell it
// from a real answer.
std::int32_t fighterTrainingGauge3Value(std::int32_t side) {
    if (!theFighterAppAccess.trainingGauge3Value || side < 0 || side > 1)
        return 100;
    return theFighterAppAccess.trainingGauge3Value(side);
}

// A side outside 0 and 1 is dropped silently, and the caller gets no sign that nothing was stored.
void fighterStoreSideFighter(std::int32_t side, bool active, std::uint32_t handle) {
    if (theFighterAppAccess.storeSideFighter && side >= 0 && side <= 1)
        theFighterAppAccess.storeSideFighter(side, active, handle);
}

namespace {

bool isSide(std::int32_t side) {
    return side == 0 || side == 1;
}

} // namespace

// The default 2 is neither side, so handing it on to a wrapper that checks its side yields that
// wrapper's default.
std::int32_t fighterLocalSide() {
    return theFighterAppAccess.localSide ? theFighterAppAccess.localSide() : 2;
}

bool fighterSideEntryActive(std::int32_t side) {
    return theFighterAppAccess.sideEntryActive && isSide(side) &&
           theFighterAppAccess.sideEntryActive(side);
}

std::int32_t fighterSideInputStyle(std::int32_t side) {
    return theFighterAppAccess.sideInputStyle && isSide(side)
               ? theFighterAppAccess.sideInputStyle(side)
               : 0;
}

// The entry takes the configuration by reference, so a null one must be caught first. Both a null
// configuration and an absent entry use the built-in remapInputBits.
std::uint32_t fighterApplyButtonConfig(const ConfigKeyData* config, std::uint32_t word) {
    if (!config || !theFighterAppAccess.applyButtonConfig)
        return remapInputBits(word);
    return theFighterAppAccess.applyButtonConfig(*config, word);
}

// Without an entry or with a bad side, out is not written, so it may be read only after a true
// answer or if the caller filled it beforehand.
bool fighterTrainingSide(std::int32_t side, FighterTrainingSide& out) {
    return theFighterAppAccess.trainingSide && isSide(side) &&
           theFighterAppAccess.trainingSide(side, out);
}

bool fighterTrainingRequest(std::int32_t side, TrainingRequest request) {
    return theFighterAppAccess.trainingRequest && isSide(side) &&
           theFighterAppAccess.trainingRequest(side, request);
}

// Setting is silently ignored where fighterTrainingRequest would answer false for lack of an entry
// or a valid side.
void fighterSetTrainingRequest(std::int32_t side, TrainingRequest request, bool on) {
    if (theFighterAppAccess.setTrainingRequest && isSide(side))
        theFighterAppAccess.setTrainingRequest(side, request, on);
}

std::int32_t fighterTrainingDummyControl() {
    return theFighterAppAccess.trainingDummyControl ? theFighterAppAccess.trainingDummyControl()
                                                    : 0;
}

std::int32_t fighterTrainingDummyPosture() {
    return theFighterAppAccess.trainingDummyPosture ? theFighterAppAccess.trainingDummyPosture()
                                                    : 0;
}

std::int32_t fighterTrainingDummyGuard() {
    return theFighterAppAccess.trainingDummyGuard ? theFighterAppAccess.trainingDummyGuard() : 0;
}

std::int32_t fighterTrainingWakeUpOption() {
    return theFighterAppAccess.trainingWakeUpOption ? theFighterAppAccess.trainingWakeUpOption()
                                                    : 0;
}

std::int32_t fighterTrainingThrowEscapeOption() {
    return theFighterAppAccess.trainingThrowEscapeOption
               ? theFighterAppAccess.trainingThrowEscapeOption()
               : 0;
}

// 0 is the answer when there is no entry or the side is invalid, so callers must treat it as no
// fighter.
std::uint32_t fighterPartnerOfSide(std::int32_t side) {
    return theFighterAppAccess.partnerFighterOfSide && isSide(side)
               ? theFighterAppAccess.partnerFighterOfSide(side)
               : 0;
}

// The fallback is 2, not 0, so an unconnected application does not get the lowest number.
std::int32_t fighterBattleDifficulty() {
    return theFighterAppAccess.battleDifficulty ? theFighterAppAccess.battleDifficulty() : 2;
}

std::uint32_t fighterActiveOfSide(std::int32_t side) {
    return theFighterAppAccess.activeFighterOfSide && isSide(side)
               ? theFighterAppAccess.activeFighterOfSide(side)
               : 0;
}

// Falls back to 7 rather than 0, which keeps an absent entry distinct from device 0.
std::int32_t fighterTrainingDummyInputDevice() {
    return theFighterAppAccess.trainingDummyInputDevice
               ? theFighterAppAccess.trainingDummyInputDevice()
               : 7;
}

void fighterSetSideInputDevice(std::int32_t side, std::int32_t device) {
    if (theFighterAppAccess.setSideInputDevice && isSide(side))
        theFighterAppAccess.setSideInputDevice(side, device);
}

bool fighterTakeRestartRequest() {
    return theFighterAppAccess.takeRestartRequest && theFighterAppAccess.takeRestartRequest();
}

std::int32_t fighterRecordingState() {
    return theFighterAppAccess.recordingState ? theFighterAppAccess.recordingState()
                                              : RECORDER_IDLE;
}

void fighterSetRecordingState(std::int32_t state) {
    if (theFighterAppAccess.setRecordingState)
        theFighterAppAccess.setRecordingState(state);
}

// False also results when no recorder is connected, in which case the frame is simply not stored.
bool fighterRecordInputFrame(std::uint32_t held, bool opponentOnLeft, bool inputStyle) {
    return theFighterAppAccess.recordInputFrame &&
           theFighterAppAccess.recordInputFrame(held, opponentOnLeft, inputStyle);
}

// The frame starts at its own defaults and the entry fills it in, so without an entry the caller
// receives those defaults unchanged.
PlaybackFrame fighterPlaybackInputFrame(bool opponentOnLeft) {
    PlaybackFrame frame;
    if (theFighterAppAccess.playbackInputFrame)
        theFighterAppAccess.playbackInputFrame(frame, opponentOnLeft);
    return frame;
}

void fighterShowInputLogs(bool visible) {
    if (theFighterAppAccess.showInputLogs)
        theFighterAppAccess.showInputLogs(visible);
}

// The parameter is really a pointer, so the caller must supply room for four floats. Without an
// entry they are left unwritten, and the false answer is the only sign of it.
bool fighterPreviewTrail(float colour[4]) {
    return theFighterAppAccess.previewTrail && theFighterAppAccess.previewTrail(colour);
}
