/*
 * Connects the battle and fighter code to the running application through two tables of function
 * pointers, so that code need not call GameApp itself. installBattleAppAccess fills both tables.
 * The entries that need the application look it up again on each call and keep no pointer to it,
 * so installing needs no application to exist. When the application or its game state is absent,
 * they answer with a fallback such as null, 0 or -1, or do nothing. Most per-side entries also
 * check that the side is 0 or 1 before they index the state.
 */
#include "game/app/battle_app_access_install.h"

#include "engine/render/graphics_system.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/world_node.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/scene_roots.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/input_replay.h"
#include "game/netplay/button_config.h"
#include "game/ui/anime_data.h"

namespace {

// Both links can be absent: the application itself, and its game state. Either one gives 0, the
// same answer as a lock word with nothing set.
std::int32_t applicationLockWord() {
    const GameApp* app = GameApp::instance();
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    return state ? state->match().lockWord : 0;
}

RRef<EventCamera> applicationEventCamera() {
    const GameApp* app = GameApp::instance();
    return app ? app->eventCamera() : nullptr;
}

// -1 stands for no application, so callers must not use the answer as an index unchecked.
std::int32_t applicationGameModeId() {
    const GameApp* app = GameApp::instance();
    return app ? app->currentModeId() : -1;
}

// This camera and applicationBattleSceneRoot name the same pass. They have to stay paired, or
// battle objects would hang in one world and be viewed through the camera of another.
RRef<RCameraNode> applicationMiddleWorldCamera() {
    const GameApp* app = GameApp::instance();
    return app ? app->worldCamera(FrameDrawPasses::MIDDLE_WORLD) : nullptr;
}

RRef<RNode> applicationBattleSceneRoot() {
    const GameApp* app = GameApp::instance();
    return app ? RRef<RNode>(app->world(FrameDrawPasses::MIDDLE_WORLD)) : nullptr;
}

RRef<CharacterLoader> applicationCharacterLoader() {
    const GameApp* app = GameApp::instance();
    return app ? app->characterLoader() : nullptr;
}

RRef<ObjectManager> applicationObjectManager() {
    const GameApp* app = GameApp::instance();
    return app ? app->objectManager() : nullptr;
}

RRef<EffectLoader> applicationEffectLoader() {
    const GameApp* app = GameApp::instance();
    return app ? app->effectLoader() : nullptr;
}

RRef<LAnimeData> applicationUiAnimeData(std::int32_t id) {
    GameApp* app = GameApp::instance();
    return app ? app->uiAnimeData(id) : nullptr;
}

// Through the middle world's camera, where the battle objects are drawn.
Vec3 applicationWorldToScreen(const Vec3& point) {
    RGraphicsSystem* graphics = graphicsSystem();
    const RRef<RCameraNode> camera = applicationMiddleWorldCamera();
    // The camera is dereferenced for the projection, so both objects must exist. Otherwise the
    // answer is a fixed point whose z is -1.
    if (!graphics || !camera)
        return {0.0f, 0.0f, -1.0f};
    return graphics->worldToScreen(*camera, point);
}

RRef<BGStageManager> applicationBgStageManager() {
    const GameApp* app = GameApp::instance();
    return app ? app->bgStageManager() : nullptr;
}

// The fallback 0 cannot be told apart from a stored play type of 0.
std::int32_t applicationPlayType() {
    const GameApp* app = GameApp::instance();
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    return state ? state->playType() : 0;
}

RRef<RNode> applicationBackWorldRoot() {
    const GameApp* app = GameApp::instance();
    return app ? RRef<RNode>(app->world(FrameDrawPasses::BACK_WORLD)) : nullptr;
}

RRef<RCameraNode> applicationBackWorldCamera() {
    const GameApp* app = GameApp::instance();
    return app ? app->worldCamera(FrameDrawPasses::BACK_WORLD) : nullptr;
}

// Needs no application, as the presets are looked up directly. An unknown index returns false and
// leaves mode and distance as the caller set them.
bool applicationCameraPresetInfo(std::int32_t index, std::int32_t& mode, float& distance) {
    const CameraPreset* preset = cameraPreset(index);
    if (!preset)
        return false;
    mode = preset->battleCameraMode;
    distance = preset->distance;
    return true;
}

void applicationApplyCameraPreset(std::int32_t preset) {
    GameApp* app = GameApp::instance();
    if (!app)
        return;
    // One preset goes to both worlds, so that the background and the battle in front of it change
    // view together.
    app->applyBackWorldCameraPreset(preset);
    app->applyMiddleWorldCameraPreset(preset);
}

// Reads colour slot 0 whichever slot is the main one at the moment. A side other than 0 or 1 gives
// -1.
std::int32_t applicationSideFirstColour(std::int32_t side) {
    GameApp* app = GameApp::instance();
    GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    if (!state || side < 0 || side > 1)
        return -1;
    return state->entry(side).colourIds[0];
}

// The effect is taken by value and moved on. Without an application this reference to it is simply
// released on return.
void applicationSetCaptureEffect(RRef<RCaptureEffectFunc> effect, std::int32_t kind,
                                 std::int32_t slot) {
    if (GameApp* app = GameApp::instance())
        app->setCaptureEffect(std::move(effect), kind, slot);
}

// Headless (no application): nothing to stop.
void applicationStopCaptureEffect(std::int32_t slot) {
    if (GameApp* app = GameApp::instance())
        app->stopCaptureEffect(slot);
}

// The stored setting is returned whatever the play type is, so a caller that wants it to apply to
// training alone has to check that itself.
std::int32_t applicationTrainingCriticalHitSetting() {
    const GameApp* app = GameApp::instance();
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    return state ? state->training().criticalHitSetting : 0;
}

std::int32_t applicationTrainingCounterHitSetting() {
    const GameApp* app = GameApp::instance();
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    return state ? state->training().counterHitSetting : 0;
}

// The first per-side value is the keep-alive byte.
bool applicationTrainingKeepsAlive(std::int32_t side) {
    const GameApp* app = GameApp::instance();
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    // An unknown side or absent state means the fighter is not kept alive, so the fallback leaves
    // the normal rules in force.
    if (!state || side < 0 || side > 1)
        return false;
    return state->training().sides[side].value1 != 0;
}

// The per-side training start values: value2 is the gauge-1 choice, value4 the gauge-2 choice
// and value6 the gauge-3 value.
const TrainingSideOptions* applicationTrainingSide(std::int32_t side) {
    // The pointer leads into the live training options, not a copy. The callers here read it at
    // once; it must not be kept, since it is good only as long as the game state.
    const GameApp* app = GameApp::instance();
    GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    if (!state || side < 0 || side > 1)
        return nullptr;
    return &state->training().sides[side];
}

// -1 reports that there are no options to read, unlike 0, which can be a stored choice.
std::int32_t applicationTrainingGauge1Choice(std::int32_t side) {
    const TrainingSideOptions* options = applicationTrainingSide(side);
    return options ? options->value2 : -1;
}

std::int32_t applicationTrainingGauge2Choice(std::int32_t side) {
    const TrainingSideOptions* options = applicationTrainingSide(side);
    return options ? options->value4 : -1;
}

// Unlike the two gauge choices, this falls back to a usable value, 100, so callers cannot detect
// that the options were absent.
std::int32_t applicationTrainingGauge3Value(std::int32_t side) {
    const TrainingSideOptions* options = applicationTrainingSide(side);
    return options ? options->value6 : 100;
}

// The side's active character is slot mainSlot() of its entry, the other partnerSlot().
void applicationStoreSideFighter(std::int32_t side, bool active, std::uint32_t handle) {
    const GameApp* app = GameApp::instance();
    GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    if (!state || side < 0 || side > 1)
        return;
    PlayerEntry& entry = state->entry(side);
    // Handles are filed by slot and not by role. If the entry's main slot changes,
    // applicationActiveFighterOfSide reads the other handle without a new store.
    entry.fighterHandles[active ? entry.mainSlot() : entry.partnerSlot()] = handle;
}

// The shared lookup for the functions below: one null test covers both an absent application and
// an absent game state.
GameStatManager* applicationState() {
    const GameApp* app = GameApp::instance();
    return app ? app->gameStatManagerInPlace() : nullptr;
}

// The side is tested before the entry is touched, as the conditional evaluates entry(side) only
// when the whole test holds. Any other side counts as having won no rounds.
std::int32_t applicationSideRoundWins(std::int32_t side) {
    GameStatManager* state = applicationState();
    return state && side >= 0 && side <= 1 ? state->entry(side).roundWins : 0;
}

// Without a state the count is the one for option 0, so the answer still comes from the same rule
// as in a real match.
std::int32_t applicationRoundsToWin() {
    const GameStatManager* state = applicationState();
    return state ? roundsToWin(*state) : roundsToWinForOption(0);
}

std::int32_t applicationLocalSide() {
    const GameStatManager* state = applicationState();
    return state ? state->localSide() : SIDE_NONE;
}

bool applicationSideEntryActive(std::int32_t side) {
    GameStatManager* state = applicationState();
    return state && side >= 0 && side <= 1 && state->entry(side).active != 0;
}

// The entry's control word is the input style the side's fighters read every step.
std::int32_t applicationSideInputStyle(std::int32_t side) {
    GameStatManager* state = applicationState();
    return state && side >= 0 && side <= 1 ? state->entry(side).controlWord : 0;
}

// Passes straight through and needs no application; it is here so that fighter code reaches the
// button mapping through the table as well.
std::uint32_t applicationApplyButtonConfig(const ConfigKeyData& config, std::uint32_t word) {
    return applyButtonConfig(config, word);
}

// The side records hold, in order, the hit-point refill, the gauge-1 start and refill, the
// gauge-2 start and refill, and the gauge-3 start and refill; the side counters are the
// requests (refill, then the three presets) that the gauge page raises.
bool applicationTrainingSideSettings(std::int32_t side, FighterTrainingSide& out) {
    const TrainingSideOptions* options = applicationTrainingSide(side);
    if (!options)
        return false;
    // The odd-numbered values are switches, where any non-zero value means on; the even-numbered
    // ones are copied as they are. On a false return, out has not been touched.
    out.hpRefill = options->value1 != 0;
    out.gauge1Choice = options->value2;
    out.gauge1Refill = options->value3 != 0;
    out.gauge2Choice = options->value4;
    out.gauge2Refill = options->value5 != 0;
    out.gauge3Value = options->value6;
    out.gauge3Refill = options->value7 != 0;
    return true;
}

// Finds the live byte for both the reader and the writer below, so the bounds are kept in one
// place. Request index 2 of side 1 is sideCounters[1][2]; an index outside 0..3 gives null.
std::uint8_t* applicationTrainingRequestByte(std::int32_t side, TrainingRequest request) {
    GameStatManager* state = applicationState();
    const auto index = static_cast<std::int32_t>(request);
    if (!state || side < 0 || side > 1 || index < 0 || index > 3)
        return nullptr;
    return &state->training().sideCounters[side][index];
}

// A byte that cannot be found counts as a request that is not raised.
bool applicationTrainingRequest(std::int32_t side, TrainingRequest request) {
    const std::uint8_t* byte = applicationTrainingRequestByte(side, request);
    return byte && *byte != 0;
}

// Raises a request with on and clears it with off. Reading does not clear it, so whoever acts on a
// request has to switch it off, or it is seen again on the next read.
void applicationSetTrainingRequest(std::int32_t side, TrainingRequest request, bool on) {
    if (std::uint8_t* byte = applicationTrainingRequestByte(side, request))
        *byte = on ? 1 : 0;
}

// The dummy settings: its control byte, waiting action, guard setting and controller device.
std::int32_t applicationTrainingDummyControl() {
    // Like the other dummy getters, this returns the raw stored number and 0 without a state,
    // leaving its interpretation to the fighter code.
    const GameStatManager* state = applicationState();
    return state ? state->training().sharedFlag : 0;
}

std::int32_t applicationTrainingDummyPosture() {
    const GameStatManager* state = applicationState();
    return state ? state->training().word : 0;
}

std::int32_t applicationTrainingDummyGuard() {
    const GameStatManager* state = applicationState();
    return state ? state->training().guardWord : 0;
}

// The training byte after the throw-escape setting is the dummy's wake-up setting.
std::int32_t applicationTrainingWakeUpOption() {
    const GameStatManager* state = applicationState();
    return state ? state->training().byteValue : 0;
}

// The training byte before the wake-up setting is the dummy's throw-escape setting.
std::int32_t applicationTrainingThrowEscapeOption() {
    const GameStatManager* state = applicationState();
    return state ? state->training().shortValue : 0;
}

std::uint32_t applicationPartnerFighterOfSide(std::int32_t side) {
    const GameStatManager* state = applicationState();
    return state ? state->partnerFighterOfSide(side) : 0;
}

// Handle 0 stands for no fighter here, so callers have to test for it before they look the handle
// up.
std::uint32_t applicationActiveFighterOfSide(std::int32_t side) {
    GameStatManager* state = applicationState();
    if (!state || side < 0 || side > 1)
        return 0;
    const PlayerEntry& entry = state->entry(side);
    return entry.fighterHandles[entry.mainSlot()];
}

// A net match plays at the difficulty of a fresh system save on both peers, whatever each
// machine's own setting: what a difficulty scales must come out alike on both.
std::int32_t applicationBattleDifficulty() {
    constexpr std::int32_t netMatchDifficulty = 2;
    constexpr std::int32_t demoDifficulty = 3;
    const GameStatManager* state = applicationState();
    if (!state)
        return netMatchDifficulty;
    // Tested before the play type, so that neither the training setting nor the demo value can
    // make the two peers of a net match differ. For example, a machine set to another difficulty
    // still plays the match at 2.
    if (state->isNetMatch())
        return netMatchDifficulty;
    // Training has its own difficulty among its options, separate from the one the final return
    // reads.
    if (state->playType() == PLAY_TYPE_TRAINING)
        return state->training().cpuDifficulty;
    if (state->playType() == PLAY_TYPE_DEMO)
        return demoDifficulty;
    return state->cpuDifficulty();
}

std::int32_t applicationTrainingDummyInputDevice() {
    const GameStatManager* state = applicationState();
    return state ? state->training().word2 : INPUT_DEVICE_NONE;
}

void applicationSetSideInputDevice(std::int32_t side, std::int32_t device) {
    // The device number is narrowed to 16 bits, so it has to fit in that range to arrive
    // unchanged.
    if (GameStatManager* state = applicationState())
        state->setInputDevice(side, static_cast<std::int16_t>(device));
}

// Reads and clears in one call, so each request is answered with true once. Calling it merely to
// look would swallow the request and the restart would not reach its real reader.
bool applicationTakeRestartRequest() {
    GameStatManager* state = applicationState();
    if (!state || state->training().restartRequest == 0)
        return false;
    state->training().restartRequest = 0;
    return true;
}

std::int32_t applicationRecordingState() {
    const GameApp* app = GameApp::instance();
    return app ? app->recordingState() : GameApp::RECORDING_OFF;
}

void applicationSetRecordingState(std::int32_t recording) {
    if (GameApp* app = GameApp::instance())
        app->setRecordingState(recording);
}

// The recording's side: 1 has the opponent on the fighter's left.
bool applicationRecordInputFrame(std::uint32_t held, bool opponentOnLeft, bool inputStyle) {
    // The side is turned into the recorder's number, 1 for an opponent on the left and 0
    // otherwise. Playback uses the same numbering, and the two must agree for a recording to be
    // read back with the right facing.
    GameApp* app = GameApp::instance();
    return app && app->recordInputFrame(held, opponentOnLeft ? 1 : 0, inputStyle);
}

// Without an application out is left as it was, so the caller has to give it a defined content
// first.
void applicationPlaybackInputFrame(PlaybackFrame& out, bool opponentOnLeft) {
    if (GameApp* app = GameApp::instance())
        app->playbackInputFrame(out, opponentOnLeft ? 1 : 0);
}

// Without an application nothing is added to the hash, so its value then depends on the other
// contributions alone.
void applicationHashTrainingRecorder(StateHasher& hasher) {
    if (const GameApp* app = GameApp::instance())
        app->hashRecorderInto(hasher);
}

void applicationShowInputLogs(bool visible) {
    if (GameApp* app = GameApp::instance())
        app->showInputLogs(visible);
}

// Fills a local table and hands it over whole at the end, so a half-filled one is never installed.
// A function added to FighterAppAccess has to be assigned here too, or it keeps its default.
void installFighterAppAccess() {
    FighterAppAccess access;
    access.trainingGauge1Choice = &applicationTrainingGauge1Choice;
    access.trainingGauge2Choice = &applicationTrainingGauge2Choice;
    access.trainingGauge3Value = &applicationTrainingGauge3Value;
    access.storeSideFighter = &applicationStoreSideFighter;
    access.localSide = &applicationLocalSide;
    access.sideEntryActive = &applicationSideEntryActive;
    access.sideInputStyle = &applicationSideInputStyle;
    access.applyButtonConfig = &applicationApplyButtonConfig;
    access.trainingSide = &applicationTrainingSideSettings;
    access.trainingRequest = &applicationTrainingRequest;
    access.setTrainingRequest = &applicationSetTrainingRequest;
    access.trainingDummyControl = &applicationTrainingDummyControl;
    access.trainingDummyPosture = &applicationTrainingDummyPosture;
    access.trainingDummyGuard = &applicationTrainingDummyGuard;
    access.trainingDummyInputDevice = &applicationTrainingDummyInputDevice;
    access.trainingWakeUpOption = &applicationTrainingWakeUpOption;
    access.trainingThrowEscapeOption = &applicationTrainingThrowEscapeOption;
    access.partnerFighterOfSide = &applicationPartnerFighterOfSide;
    access.battleDifficulty = &applicationBattleDifficulty;
    access.activeFighterOfSide = &applicationActiveFighterOfSide;
    access.setSideInputDevice = &applicationSetSideInputDevice;
    access.takeRestartRequest = &applicationTakeRestartRequest;
    access.recordingState = &applicationRecordingState;
    access.setRecordingState = &applicationSetRecordingState;
    access.recordInputFrame = &applicationRecordInputFrame;
    access.playbackInputFrame = &applicationPlaybackInputFrame;
    access.showInputLogs = &applicationShowInputLogs;
    setFighterAppAccess(access);
}

} // namespace

// Has to run before battle or fighter code relies on the application's answers. The entries are
// plain functions without state of their own, so installing them again changes nothing.
void installBattleAppAccess() {
    installFighterAppAccess();
    BattleAppAccess access;
    access.lockWord = &applicationLockWord;
    access.eventCamera = &applicationEventCamera;
    access.gameModeId = &applicationGameModeId;
    access.middleWorldCamera = &applicationMiddleWorldCamera;
    access.battleSceneRoot = &applicationBattleSceneRoot;
    access.characterLoader = &applicationCharacterLoader;
    access.objectManager = &applicationObjectManager;
    access.effectLoader = &applicationEffectLoader;
    access.uiAnimeData = &applicationUiAnimeData;
    // Installs the wrapper that supplies the middle world's camera, so battle code passes just a
    // point and cannot project through the wrong world.
    access.worldToScreen = &applicationWorldToScreen;
    access.bgStageManager = &applicationBgStageManager;
    access.playType = &applicationPlayType;
    access.backWorldRoot = &applicationBackWorldRoot;
    access.backWorldCamera = &applicationBackWorldCamera;
    access.cameraPresetInfo = &applicationCameraPresetInfo;
    access.applyCameraPreset = &applicationApplyCameraPreset;
    access.sideFirstColour = &applicationSideFirstColour;
    access.setCaptureEffect = &applicationSetCaptureEffect;
    access.stopCaptureEffect = &applicationStopCaptureEffect;
    access.trainingCriticalHitSetting = &applicationTrainingCriticalHitSetting;
    access.trainingCounterHitSetting = &applicationTrainingCounterHitSetting;
    access.trainingKeepsAlive = &applicationTrainingKeepsAlive;
    access.sideRoundWins = &applicationSideRoundWins;
    access.roundsToWin = &applicationRoundsToWin;
    access.hashTrainingRecorder = &applicationHashTrainingRecorder;
    // Handed over after the last assignment; entries set on the local table below this line would
    // not be part of the call.
    setBattleAppAccess(access);
}

// Creates the objects that many of the entries above hand out. The game state comes first and the
// event camera last; a new singleton belongs after whatever its creation reads.
void GameApp::createBattleSingletons() {
    createGameState();
    createStageBackground();
    createEffectLoader();
    createCharacterLoader();
    createObjectManager();
    createEventCamera();
}
