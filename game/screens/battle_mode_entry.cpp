// The battle mode's entry and finish, its update's frame (guard checks, body, tail) and its
// share of the battle hash.
#include "game/screens/battle_mode.h"

#include <cstdio>
#include <cstdlib>

#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/state_hasher.h"
#include "game/dialogue/intro_voices.h"
#include "game/netplay/net_play_session.h"

namespace {

// The now-loading animation: part animation 2 on UI sheet 17, drawn at (672, 520).
constexpr std::int32_t NOW_LOADING_TABLE = 2;
constexpr std::int32_t NOW_LOADING_SHEET = 17;
constexpr std::uint16_t NOW_LOADING_GROUP = 2;
constexpr std::int32_t NOW_LOADING_PRIORITY = 19;
constexpr std::int16_t NOW_LOADING_X = 672;
constexpr std::int16_t NOW_LOADING_Y = 520;
// The round clocks of the time options 0, 1 and 2 (30, 60 and 99 shown seconds).
constexpr std::int32_t CLOCK_SHORT = 2160;
constexpr std::int32_t CLOCK_NORMAL = 4320;
constexpr std::int32_t CLOCK_LONG = 7128;
constexpr std::int32_t ONLINE_CLOCK_OPTION = 1;
constexpr std::int32_t ONLINE_DEFAULT_WINS = 3;
constexpr std::int32_t NO_INPUT_DEVICE = 7;
// What finishing gives to GameStatManager::markPlayEnd.
constexpr std::int32_t PLAY_END_BATTLE = 2;

void reportLoadCheckFailure(const std::string& message) {
    std::fprintf(stderr, "battle mode: %s\n", message.c_str());
    std::abort();
}

LGameMode_stage::LoadCheckFailure theLoadCheckFailure = &reportLoadCheckFailure;

} // namespace

void LGameMode_stage::setLoadCheckFailure(LoadCheckFailure failure) {
    theLoadCheckFailure = failure ? failure : &reportLoadCheckFailure;
}

void battleModeLoadCheckFailed(const std::string& message) {
    theLoadCheckFailure(message);
}

LGameMode_stage::LGameMode_stage() = default;

// A battle mode destroyed without its finish must not stay registered.
LGameMode_stage::~LGameMode_stage() {
    if (runningBattleMode() == this)
        setRunningBattleMode(nullptr);
    else if (battleModeLink() == this)
        setBattleModeLink(nullptr);
}

GameStatManager* LGameMode_stage::state() const {
    const GameApp* app = GameApp::instance();
    return app ? app->gameStatManagerInPlace() : nullptr;
}

bool LGameMode_stage::online() const {
    const GameStatManager* s = state();
    return s && (s->playType() == PLAY_TYPE_RANKED || s->playType() == PLAY_TYPE_CASUAL);
}

LCharacter* battlePlayerFighter(std::int32_t index) {
    const GameApp* app = GameApp::instance();
    if (!app || (index != 0 && index != 1))
        return nullptr;
    const RRef<ObjectManager> objects = app->objectManager();
    if (!objects || objects->playerEntries[index] == 0)
        return nullptr;
    return LObject::asCharacter(objectFromHandle(objects->playerEntries[index]));
}

void LGameMode_stage::setControlModes(GameStatManager& s) {
    const std::int32_t type = s.playType();
    for (int side = 0; side < 2; ++side) {
        PlayerEntry* entry = s.activeEntry(side);
        if (!entry)
            continue;
        entry->matchTally.reset();
        entry->controlShort = static_cast<std::int16_t>(side + 1);
        entry->scaleFactor = 1.0f;
        const std::int16_t device = s.inputDeviceOfSide(side);
        switch (type) {
        case PLAY_TYPE_DEMO:
            entry->controlKind = static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER);
            break;
        case PLAY_TYPE_STORY:
        case PLAY_TYPE_SPECIAL:
            entry->controlKind = static_cast<std::int32_t>(
                side == s.localSide() ? LCharacter::CONTROL_DEVICE : LCharacter::CONTROL_COMPUTER);
            break;
        case PLAY_TYPE_VERSUS:
            entry->controlKind =
                static_cast<std::int32_t>(device == NO_INPUT_DEVICE ? LCharacter::CONTROL_COMPUTER
                                                                    : LCharacter::CONTROL_DEVICE);
            break;
        case PLAY_TYPE_TRAINING:
        case PLAY_TYPE_RANKED:
        case PLAY_TYPE_CASUAL:
            entry->controlKind = static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE);
            break;
        default:
            break;
        }
        // A side on a device reads that input slot. A computer side keeps the slot of its side:
        // a fighter on slot 4 takes no input at all, so the computer would never think for it,
        // and the computer's guard roll runs only for fighters below slot 4.
        // One player training has no controller on the dummy's side; the dummy keeps the slot
        // of its side too, so that the player's pad and the recorder's playback can drive it.
        const bool onDevice =
            entry->controlKind == static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE);
        const bool trainingDummy = type == PLAY_TYPE_TRAINING && side != s.localSide();
        if (onDevice && device >= 0 && device <= 3)
            entry->spawnByte = static_cast<std::uint8_t>(device);
        else if (entry->controlKind == static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER) ||
                 trainingDummy)
            entry->spawnByte = static_cast<std::uint8_t>(side);
        else
            entry->spawnByte = LCharacter::INPUT_SLOT_NONE;
    }
}

void LGameMode_stage::setRoundsAndClock(GameStatManager& s) {
    std::int32_t clockOption = 0;
    if (m_netStatus) {
        std::int32_t rounds = 0;
        {
            const kq::platform::RecursiveLock hold(m_netStatus->lock());
            rounds = m_netStatus->roundsSetting();
        }
        winsNeeded = rounds >= 1 && rounds <= 5 ? rounds : ONLINE_DEFAULT_WINS;
        clockOption = ONLINE_CLOCK_OPTION;
    } else {
        winsNeeded = roundsToWinForOption(roundsOption(s));
        clockOption = roundTimeOption(s);
    }
    roundTime = clockOption == 0 ? CLOCK_SHORT : clockOption == 2 ? CLOCK_LONG : CLOCK_NORMAL;
}

void LGameMode_stage::start() {
    GameApp* app = GameApp::instance();
    GameStatManager* s = state();
    connectionErrorShown = false;
    standbyPrompt = false;
    standbyAnswer = -1;
    m_netStatus = nullptr;
    m_netData = nullptr;
    NetPlaySession* session = NetPlaySession::instance();
    if (session && session->isActive()) {
        m_netStatus = session->netPlayStatus();
        m_netData = session->netComData();
    }
    previousStep = step;
    step = requestedStep = 0;
    firstFrame = 2;
    waitFrames = 0;
    setRunningBattleMode(this);
    resetIntroDialogue();

    stageId = s ? s->match().selectedStage : 0;
    roundState = ROUND_NONE;
    frameResult = FRAME_NONE;
    roundWinner = DRAW_WINNER;
    demoFrames = s && s->playType() == PLAY_TYPE_DEMO ? DEMO_FRAMES : 0;
    demoToTitle = false;
    if (s) {
        setControlModes(*s);
        setRoundsAndClock(*s);
    }
    clockRunning = false;
    roundIndex = 0;
    finalRound = false;
    extraRound = 0;
    maxRounds = 2 * winsNeeded - 1;
    roundTimer = roundTime;
    for (BattleSideRecord& record : sideRecords)
        record = BattleSideRecord{};
    for (std::uint8_t& flag : roundBonus)
        flag = 0;
    roundOver = false;
    lockDelay = 0;
    skipIntro = false;
    trainingLastHitDamage = 0;
    trainingComboDamage = 0;
    bestComboDamage = 0;
    for (std::uint8_t& mark : positionResetMarks)
        mark = 0;
    worldSteps = 0;
    lastWorldStep = -1;
    m_worldRunning = false;

    m_nowLoading =
        new LSsLayer(NOW_LOADING_GROUP, NOW_LOADING_PRIORITY,
                     app ? app->uiAnimeData(NOW_LOADING_SHEET) : nullptr, NOW_LOADING_TABLE);
    if (LSsLayer* layer = m_nowLoading.get()) {
        layer->setDrawOffset(NOW_LOADING_X, NOW_LOADING_Y);
        layer->playFromStart(0, LSsLayer::END_LOOP_START);
        layer->setVisible(true);
    }
    loadPhase = 0;
    resetPresentationSlots();
    finishEffect = 0;
    brightness = 1.0f;
    backdropState = 0;
    returnFrames = 0;
    for (PresentationSlot& slot : slowMotionSlots)
        slot = PresentationSlot{};
    targetTimeScale = 1.0f;
    currentTimeScale = 1.0f;
    if (s) {
        s->resetBattleTallies();
        s->markPlayStart();
    }
}

void LGameMode_stage::finish() {
    GameApp* app = GameApp::instance();
    if (app)
        app->fadeIn(0, 0, 1);
    if (GameStatManager* s = state(); s && s->inPlay())
        s->markPlayEnd(PLAY_END_BATTLE);
    if (runningBattleMode() == this)
        setRunningBattleMode(nullptr);
    if (app) {
        if (const RRef<ObjectManager> objects = app->objectManager()) {
            objects->releaseFighters();
            objects->destroyAll();
        }
    }
    stopAllSe();
    stopAllVoices();
    stageBoundsLoaded = false;
    if (app) {
        if (const RRef<BGStageManager> stage = app->bgStageManager())
            stage->unload();
        app->showInputLogs(false);
    }
    m_worldRunning = false;
}

void LGameMode_stage::forceStep(std::int32_t s) {
    force(s);
}

bool LGameMode_stage::update() {
    runGuardChecks();
    if (waitFrames > 0) {
        --waitFrames;
    } else {
        advance();
        if (runStep()) {
            return true;
        }
    }
    runTail();
    return m_done;
}

void LGameMode_stage::onDialogResult(int index) {
    onStandbyAnswer(index);
}

// Everything of the mode that a step's logic decides, in declaration order; the counts of the
// steps spent waiting for loads or the peer are not in it (they depend on the disk and the
// network, not on the battle).
void LGameMode_stage::hashModeInto(StateHasher& hasher) const {
    hasher.beginGroup(0, "battle mode");
    hasher.add(firstFrame);
    hasher.add(step);
    hasher.add(requestedStep);
    hasher.add(previousStep);
    hasher.add(waitFrames);
    hasher.add(resultFrames);
    hasher.add(roundState);
    hasher.add(roundIndex);
    hasher.add(winsNeeded);
    hasher.add(maxRounds);
    hasher.add(roundTimer);
    hasher.add(roundTime);
    hasher.add(clockRunning);
    hasher.add(finalRound);
    hasher.add(extraRound);
    hasher.add(frameResult);
    hasher.add(roundWinner);
    for (const BattleSideRecord& record : sideRecords) {
        for (const float value : record.start)
            hasher.add(value);
        for (const std::int16_t gauge : record.gauges)
            hasher.add(gauge);
    }
    hasher.add(roundOver);
    hasher.add(lockDelay);
    hasher.add(demoFrames);
    hasher.add(demoToTitle);
    hasher.add(skipIntro);
    hasher.add(worldSteps);
    // Training: what steers later steps (the recording mirror, the fighters' reset marks, the
    // standby); the damage values and the indicator only show what happened.
    if (const GameStatManager* s = state())
        hasher.add(s->training().recordingMirror);
    for (const std::uint8_t mark : positionResetMarks)
        hasher.add(mark);
    if (const GameApp* app = GameApp::instance())
        hasher.add(app->onlineStandby());
    hasher.add(standbyPrompt);
    hasher.add(standbyAnswer);
    for (const std::uint8_t flag : roundBonus)
        hasher.add(flag);
    // The presentation services' tables and backdrop, and slow motion.
    for (const auto* table : {&dimSlots, &finishSlots, &backgroundSlots, &cutInSlots,
                              &slowMotionSlots}) {
        for (const PresentationSlot& slot : *table) {
            hasher.add(slot.key);
            hasher.add(slot.frames);
            hasher.add(slot.value);
        }
    }
    hasher.add(finishEffect);
    hasher.add(brightness);
    hasher.add(dimTarget);
    hasher.add(backdropState);
    hasher.add(returnFrames);
    hasher.add(targetTimeScale);
    hasher.add(currentTimeScale);
    hashIntroDialogue(hasher);
}
