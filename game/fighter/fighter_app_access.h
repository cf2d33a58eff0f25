// What fighter code reads and writes of the application above it (the training settings and
// recorder, the player entries, the local side, button configurations, the input logs),
// through entries the application installs when it is constructed, so that game/fighter never
// includes game/app.
#pragma once

#include <cstdint>

class ConfigKeyData;
struct PlaybackFrame;

// The gauge and refill settings of one side in training.
struct FighterTrainingSide {
    bool hpRefill = false; // hit points refilled (and kept above 0)
    bool gauge1Refill = false;
    bool gauge2Refill = false;
    bool gauge3Refill = false;
    std::int32_t gauge1Choice = -1; // 0 to 6: 0 to 3000 in steps of 500
    std::int32_t gauge2Choice = -1; // 0 to 4: 0 to 4000 in steps of 1000
    std::int32_t gauge3Value = 100;
};

// The one-shot requests of a side's training settings.
enum class TrainingRequest : std::int32_t {
    REFILL = 0,
    GAUGE1_PRESET = 1,
    GAUGE2_PRESET = 2,
    GAUGE3_PRESET = 3,
};

// An entry not installed answers its default.
struct FighterAppAccess {
    // The training start settings of side 0 or 1: the gauge-1 choice (0 to 6), the gauge-2
    // choice (0 to 4) and the gauge-3 value. Null: -1, -1 (no preset) and 100.
    std::int32_t (*trainingGauge1Choice)(std::int32_t side) = nullptr;
    std::int32_t (*trainingGauge2Choice)(std::int32_t side) = nullptr;
    std::int32_t (*trainingGauge3Value)(std::int32_t side) = nullptr;
    // Stores a fighter's handle in side 0 or 1's player entry, at the side's active character
    // index or at the other one. Null: nothing is stored.
    void (*storeSideFighter)(std::int32_t side, bool active, std::uint32_t handle) = nullptr;

    // The local player's side (2 none) and whether side 0 or 1's player entry is active.
    // Null: 2 and false.
    std::int32_t (*localSide)() = nullptr;
    bool (*sideEntryActive)(std::int32_t side) = nullptr;
    // The input-style word of side 0 or 1's player entry. Null: 0.
    std::int32_t (*sideInputStyle)(std::int32_t side) = nullptr;
    // A device word through a player's button configuration; the fighter keeps the
    // configuration as an opaque pointer. Null: remapInputBits.
    std::uint32_t (*applyButtonConfig)(const ConfigKeyData& config, std::uint32_t word) = nullptr;

    // Training: side 0 or 1's gauge and refill settings (false, out untouched, for another
    // side); whether a side's request is pending, and setting or clearing it. Null: false.
    bool (*trainingSide)(std::int32_t side, FighterTrainingSide& out) = nullptr;
    bool (*trainingRequest)(std::int32_t side, TrainingRequest request) = nullptr;
    void (*setTrainingRequest)(std::int32_t side, TrainingRequest request, bool on) = nullptr;
    // The dummy settings: control (0 dummy, 1 computer, 2 a controller), waiting posture
    // (1 crouching, 2 jumping), guard setting (0, 2, 3 or 4) and the controller's input device
    // (7 none). Null: 0, 0, 0 and 7.
    std::int32_t (*trainingDummyControl)() = nullptr;
    std::int32_t (*trainingDummyPosture)() = nullptr;
    std::int32_t (*trainingDummyGuard)() = nullptr;
    std::int32_t (*trainingDummyInputDevice)() = nullptr;
    // The dummy's wake-up setting: 0 off, 1 always a quick rise, 2 a quick rise when the
    // fighter's random bit is 1. Null: 0.
    std::int32_t (*trainingWakeUpOption)() = nullptr;
    // The dummy's throw-escape setting: 0 off, 1 always an escape, 2 an escape when the held
    // fighter's random bit is 1. Null: 0.
    std::int32_t (*trainingThrowEscapeOption)() = nullptr;
    // The handle of side 0 or 1's fighter that is not the active one (its partner). Null: 0.
    std::uint32_t (*partnerFighterOfSide)(std::int32_t side) = nullptr;
    // The difficulty the battle is played at (1 to 4 in normal use): the training difficulty in
    // training, 3 in the attract demo, 2 in a net match (so both peers agree), else the game
    // state's computer difficulty. Null: 2.
    std::int32_t (*battleDifficulty)() = nullptr;
    // The handle of side 0 or 1's active fighter (the one the entry's selector picks). Null: 0.
    std::uint32_t (*activeFighterOfSide)(std::int32_t side) = nullptr;
    // The input device of side 0 or 1 in the game state. Null: nothing.
    void (*setSideInputDevice)(std::int32_t side, std::int32_t device) = nullptr;
    // The round restart request of the training menu: answers whether it was set and clears
    // it. Null: false.
    bool (*takeRestartRequest)() = nullptr;

    // The training recorder (0 idle, 1 waiting, 2 recording, 3 full, 4 playing back), one
    // recorded step (false once the recording is full) and one played-back step. Null: state
    // 0, false, and a zero frame.
    std::int32_t (*recordingState)() = nullptr;
    void (*setRecordingState)(std::int32_t state) = nullptr;
    bool (*recordInputFrame)(std::uint32_t held, bool opponentOnLeft, bool inputStyle) = nullptr;
    void (*playbackInputFrame)(PlaybackFrame& out, bool opponentOnLeft) = nullptr;
    // Shows or hides both training input logs. Null: nothing.
    void (*showInputLogs)(bool visible) = nullptr;

    // The developer character preview's trail switch: true, with its colour, while it is on.
    // Null: off.
    bool (*previewTrail)(float colour[4]) = nullptr;
};

// The training recorder's states.
constexpr std::int32_t RECORDER_IDLE = 0;
constexpr std::int32_t RECORDER_WAITING = 1;
constexpr std::int32_t RECORDER_RECORDING = 2;
constexpr std::int32_t RECORDER_FULL = 3;
constexpr std::int32_t RECORDER_PLAYBACK = 4;

void setFighterAppAccess(const FighterAppAccess& access);
const FighterAppAccess& fighterAppAccess();
std::int32_t fighterTrainingGauge1Choice(std::int32_t side);
std::int32_t fighterTrainingGauge2Choice(std::int32_t side);
std::int32_t fighterTrainingGauge3Value(std::int32_t side);
void fighterStoreSideFighter(std::int32_t side, bool active, std::uint32_t handle);

std::int32_t fighterLocalSide();
bool fighterSideEntryActive(std::int32_t side);
std::int32_t fighterSideInputStyle(std::int32_t side);
std::uint32_t fighterApplyButtonConfig(const ConfigKeyData* config, std::uint32_t word);
bool fighterTrainingSide(std::int32_t side, FighterTrainingSide& out);
bool fighterTrainingRequest(std::int32_t side, TrainingRequest request);
void fighterSetTrainingRequest(std::int32_t side, TrainingRequest request, bool on);
std::int32_t fighterTrainingDummyControl();
std::int32_t fighterTrainingDummyPosture();
std::int32_t fighterTrainingDummyGuard();
std::int32_t fighterTrainingDummyInputDevice();
std::int32_t fighterTrainingWakeUpOption();
std::int32_t fighterTrainingThrowEscapeOption();
std::uint32_t fighterPartnerOfSide(std::int32_t side);
std::int32_t fighterBattleDifficulty();
std::uint32_t fighterActiveOfSide(std::int32_t side);
void fighterSetSideInputDevice(std::int32_t side, std::int32_t device);
bool fighterTakeRestartRequest();
std::int32_t fighterRecordingState();
void fighterSetRecordingState(std::int32_t state);
bool fighterRecordInputFrame(std::uint32_t held, bool opponentOnLeft, bool inputStyle);
PlaybackFrame fighterPlaybackInputFrame(bool opponentOnLeft);
void fighterShowInputLogs(bool visible);
bool fighterPreviewTrail(float colour[4]);
