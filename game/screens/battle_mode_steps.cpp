// The battle mode's step bodies from the match start to the fight (steps 0 to 13), and the
// leaving steps a lost connection or a mode request go through (25, 26, 29, 30).
#include "game/screens/battle_mode.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_random.h"
#include "game/app/game_stat_manager.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/app/stage_command.h"
#include "game/battle/character.h"
#include "game/battle/character_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/characters/preload_table.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/prefight_dialogue.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"

namespace {

// The lock words the steps use. runTail counts the round clock down only while the match's lock
// word is 0, so FIGHT_LOCK is the value that lets time run; the nonzero ones hold the clock
// through the match start, the round call and the end of the round.
constexpr std::int32_t MATCH_START_LOCK = 2;
constexpr std::int32_t ROUND_CALL_LOCK = 1;
constexpr std::int32_t FIGHT_LOCK = 0;
constexpr std::int32_t ROUND_OVER_LOCK = 2;
constexpr std::int32_t STAGE_CAMERA_PRESET = 3;
constexpr std::uint32_t BGM_STOP_FADE_MS = 3000;
constexpr std::int32_t PRELOAD_SHEET = 13;
constexpr std::int32_t BOSS_COLOUR = 6;
constexpr std::int32_t LOADER_LEVEL = 0;
constexpr std::int32_t INACTIVE_SIDE_CHARACTER = 1;
constexpr std::int32_t AFTER_FADE_WAIT = 60;
constexpr std::int32_t SKIP_FADE_FRAMES = 5;
// Bits 1 to 11, so a press of bit 0 alone does not skip the dialogue.
constexpr std::uint32_t ANY_BUTTON = 0xFFE;
constexpr std::int32_t FINAL_ROUND_CALL = 19;
constexpr std::int32_t EXTRA_ROUND_CALL = 20;
constexpr std::int32_t FIRST_ROUND_CALL = 10;
constexpr std::int32_t FIGHT_CALL = 21;
constexpr std::int32_t TIME_OVER_RESULT_FRAMES = 90;
constexpr std::uint16_t STANDING_ACTION = 1;
// The stance every player fighter opens in before the dialogue's start sets its own motions.
constexpr std::uint16_t OPENING_STANCE = 6010;
// Both ends of the range count as attacking: in stepFight action 30 and action 255 hold back the
// end of a round, while 29 and 256 do not.
constexpr std::uint16_t FIRST_ATTACK_ACTION = 30;
constexpr std::uint16_t LAST_ATTACK_ACTION = 255;
constexpr std::int32_t ONLINE_TOP_MODE = 26;

// An extra asset that one character needs in BOSS_COLOUR only: character 3 in colour 6 also loads
// asset 23, and character 9 in colour 6 loads asset 24.
struct PreloadBoss {
    std::int32_t character;
    std::int32_t asset;
};
constexpr PreloadBoss BOSS_ASSETS[] = {{3, 23}, {9, 24}};

GameApp* app() {
    return GameApp::instance();
}

RRef<ObjectManager> objects() {
    return app() ? app()->objectManager() : nullptr;
}

RRef<CharacterLoader> loader() {
    return app() ? app()->characterLoader() : nullptr;
}

// Visits the player handles that resolve to a character and passes over the others. Without an
// object manager nothing is visited, and the caller gets no sign of it, so steps that depend on
// fighters being there test anyPlayer first.
template <class Each> void forEachPlayer(Each each) {
    const RRef<ObjectManager> manager = objects();
    if (!manager)
        return;
    for (const std::uint32_t handle : manager->playerHandles())
        if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle)))
            each(*fighter);
}

// Counts the handles without resolving them, which makes this a weaker test than a visit by
// forEachPlayer.
bool anyPlayer() {
    const RRef<ObjectManager> manager = objects();
    return manager && manager->playerHandles().count > 0;
}

// The side's active fighter, as the entry holds it.
LCharacter* sideFighter(GameStatManager& state, int side) {
    const PlayerEntry& entry = state.entry(side);
    const std::uint32_t handle = entry.fighterHandles[entry.mainSlot()];
    return handle != 0 ? LObject::asCharacter(objectFromHandle(handle)) : nullptr;
}

void clearHitStopState(ObjectManager& manager) {
    manager.setHitStopSource(0, 0);
    manager.currentPhase = ObjectManager::PHASE_NONE;
}

void putInStand(LCharacter& fighter) {
    if (fighter.fighterKind == LCharacter::KIND_PARTNER)
        fighter.enterStandAsPartner();
    else
        fighter.enterStand();
}

} // namespace

// Runs the body of the current step. The bodies do not call one another: they ask for the next
// step through requestedStep, or through forceStep when leaving. The result is false for the steps
// handled here except 26, which returns true once the closing fade is over; numbers without a case
// go to runLaterStep.
bool LGameMode_stage::runStep() {
    // The wait count belongs to one step. Without this reset, time spent waiting in an earlier
    // step would use up the limit of the next one.
    if (firstFrame > 0 && step != previousStep)
        m_waitedSteps = 0;
    switch (step) {
    case 0:
        stepMatchStart();
        break;
    case 1:
        stepBuildLayers();
        break;
    case 3:
        stepPreload();
        break;
    case 4:
        stepRequestAssets();
        break;
    case 5:
        stepCreateFighters();
        break;
    case 6:
        stepBeginLoadSync();
        break;
    case 7:
        stepPollLoadSync();
        break;
    case 8:
        stepSetUpRound();
        break;
    case 9:
        stepWaitFadeIn();
        break;
    case 10:
        stepDialogue();
        break;
    case 11:
        stepWaitStand();
        break;
    case 12:
        stepRoundStart();
        break;
    case 13:
        stepFight();
        break;
    case 25:
        stepLeaveFade();
        break;
    case 26:
        return stepLeaveWait();
    case 29:
        stepLeaveSession();
        break;
    case 30:
        stepWaitSessionClosed();
        break;
    default:
        return runLaterStep();
    }
    return false;
}

void LGameMode_stage::stepMatchStart() {
    // A nonzero lock word keeps runTail from counting the clock until stepRoundStart queues
    // FIGHT_LOCK.
    if (GameStatManager* s = state())
        s->match().lockWord = MATCH_START_LOCK;
    if (m_netStatus)
        if (NetPlaySession* session = NetPlaySession::instance())
            session->applyHostRandomSeed();
    if (const RRef<ObjectManager> manager = objects())
        clearHitStopState(*manager);
    requestedStep = 1;
}

void LGameMode_stage::stepBuildLayers() {
    // While the layers are not built requestedStep stays as it is, so this step runs again and
    // nothing below happens early or twice.
    if (!buildLayers())
        return;
    queueChangeMapCommand(stageId);
    attachStageBackground();
    if (GameStatManager* s = state())
        for (int side = 0; side < 2; ++side)
            s->entry(side).roundWins = 0;
    if (app())
        if (const RRef<EventCamera> camera = app()->eventCamera())
            camera->selectPreset(STAGE_CAMERA_PRESET);
    stopBgm(BGM_STOP_FADE_MS);
    requestedStep = 3;
}

void LGameMode_stage::stepPreload() {
    GameStatManager* s = state();
    const RRef<CharacterLoader> cache = loader();
    // The loads are started on the first update only; later updates just poll them below. When the
    // mode is already finishing, nothing new is started.
    if (isFirstUpdate() && !finishing() && s) {
        if (app())
            (void)app()->uiAnimeData(PRELOAD_SHEET);
        forEachParticipant(*s, [&](std::int32_t, std::int32_t j, const PlayerEntry& entry) {
            const std::int32_t character = entry.characterIds[j];
            // Characters from 21 up have neither a preload entry looked up nor a boss asset
            // loaded.
            if (character >= 21)
                return true;
            if (const PreloadEntry preload = preloadEntry(character))
                preload();
            for (const PreloadBoss& boss : BOSS_ASSETS)
                if (character == boss.character && entry.colourIds[j] == BOSS_COLOUR && cache)
                    cache->loadSync(boss.asset);
            return true;
        });
    }
    // Both the effect scenes and the character loader must be idle before step 4. A missing app or
    // loader counts as idle, so its absence cannot hold the step.
    const bool effectsIdle = !app() || app()->pollEffectSceneLoads(nullptr);
    if (effectsIdle && (!cache || !cache->busy()))
        requestedStep = 4;
    else if (waitedTooLong("the preloads"))
        leaveAfterFailedLoad();
}

void LGameMode_stage::stepRequestAssets() {
    GameStatManager* s = state();
    const RRef<CharacterLoader> cache = loader();
    bool refused = false;
    if (isFirstUpdate() && !finishing() && s && cache) {
        for (int side = 0; side < 2; ++side) {
            // An inactive side has no entry, yet it still requests INACTIVE_SIDE_CHARACTER in
            // colour 0 for its first slot. Its second slot gets character 0, which means no
            // request.
            const PlayerEntry* entry = s->activeEntry(side);
            for (int j = 0; j < 2; ++j) {
                const std::int32_t character =
                    entry ? entry->characterIds[j] : (j == 0 ? INACTIVE_SIDE_CHARACTER : 0);
                const std::int32_t colour = entry ? entry->colourIds[j] : 0;
                // The loader slot is 2 * side + j, so side 0 uses slots 0 and 1 and side 1 uses 2
                // and 3. The test for character 0 comes first, so an empty slot is never requested
                // and cannot count as refused.
                if (character != 0 &&
                    !cache->request(2 * side + j, character, colour, LOADER_LEVEL))
                    refused = true;
            }
        }
    }
    // A character whose files do not open cannot come later.
    if (refused) {
        std::fprintf(stderr, "battle mode: a fighter's assets cannot be loaded\n");
        leaveAfterFailedLoad();
    } else if (!cache || !cache->busy())
        requestedStep = 5;
    else if (waitedTooLong("the fighters' assets"))
        leaveAfterFailedLoad();
}

void LGameMode_stage::stepCreateFighters() {
    // Creation is queued once, and the fighters are then awaited by polling anyPlayer. Queuing it
    // on each update would ask for the fighters again while the first request is pending.
    if (isFirstUpdate() && !finishing())
        queueCreateStagePlayerCharaCommand();
    if (anyPlayer()) {
        // The starting places are recorded only in the match's first round. An extra round does
        // not count as the first even when roundIndex is 0, so later rounds leave the record
        // untouched.
        if (roundIndex == 0 && extraRound == 0) {
            forEachPlayer([this](LCharacter& fighter) {
                if (fighter.side < 2) {
                    float* start = sideRecords[fighter.side].start;
                    start[0] = fighter.position.x;
                    start[1] = fighter.position.y;
                    start[2] = fighter.position.z;
                }
            });
        }
        setRoundEnd(ROUND_LOADING);
        requestedStep = 6;
    } else if (waitedTooLong("the fighters' creation")) {
        leaveAfterFailedLoad();
    }
}

void LGameMode_stage::stepBeginLoadSync() {
    const GameApp* a = app();
    // Load synchronisation begins only when neither of the two fades is running; until then the
    // step repeats.
    if (a && (a->isFading(0, 0) || a->isFading(0, 1)))
        return;
    if (online())
        netSyncBeginLoad();
    requestedStep = 7;
}

void LGameMode_stage::stepPollLoadSync() {
    // Offline there is no peer to wait for, so the answer is to go on at once. Online,
    // NET_SYNC_WAIT repeats the step, and an answer that is neither of the two counts as a
    // failure.
    const std::int32_t answer = online() ? netSyncPollLoad() : NET_SYNC_GO_ON;
    if (answer == NET_SYNC_GO_ON) {
        if (const RRef<ObjectManager> manager = objects())
            clearHitStopState(*manager);
        requestedStep = 8;
    } else if (answer != NET_SYNC_WAIT) {
        // A failed load synchronisation leaves as a lost connection does, with one sound.
        playSe(NET_ERROR_SE, false);
        connectionErrorShown = true;
        forceStep(29);
    }
}

// Special play: the local side's fighter starts the fight with what it carried out of the
// last one (nothing is carried into the first).
void LGameMode_stage::restoreCarriedState(GameStatManager& s) {
    const PlayerEntry* entry = s.activeEntry(s.localSide());
    if (!entry || entry->carriedHp <= 0)
        return;
    forEachPlayer([&](LCharacter& fighter) {
        if (fighter.side != s.localSide())
            return;
        // Each carried value is capped by the fighter's own maximum: 1200 carried into a fighter
        // with hpMax 1000 gives 1000, while 700 stays 700. The recover limit is then set level
        // with the resulting hp.
        fighter.hp = std::min(entry->carriedHp, fighter.hpMax);
        fighter.hpRecoverLimit = fighter.hp;
        fighter.gauge1 = std::min(entry->carriedGauges[0], fighter.gauge1Max);
        fighter.gauge2 = std::min(entry->carriedGauges[1], fighter.gauge2Max);
        fighter.gauge3 = std::min(entry->carriedGauges[2], fighter.gauge3Max);
    });
}

// Prepares a round and starts its fade-in. The clock is filled and marked as running here, but the
// lock word still holds it. finalRound has to be set by now because roundCallMessage reads it in
// step 12.
void LGameMode_stage::stepSetUpRound() {
    GameStatManager* s = state();
    GameApp* a = app();
    checkParticipantsLoaded();
    // From here on runTail steps the battle world even when the world gate is on, and counts the
    // steps in worldSteps.
    m_worldRunning = true;
    if (isFinalRound()) {
        finalRound = true;
        if (s && s->playType() == PLAY_TYPE_SPECIAL)
            restoreCarriedState(*s);
    }
    if (s)
        s->setBothSideFlags();
    if (m_nowLoading) {
        m_nowLoading->stop();
        m_nowLoading->setVisible(false);
    }
    roundTimer = roundTime;
    clockRunning = true;
    const bool firstRound = roundIndex == 0 && extraRound == 0;
    // Only later rounds need the camera applied again and the round state reset; the first round
    // starts from the fighters just created.
    if (!firstRound) {
        if (a)
            if (const RRef<EventCamera> camera = a->eventCamera())
                camera->apply();
        resetRoundState();
    }
    if (anyPlayer() && firstRound && !skipIntro) {
        forEachPlayer([](LCharacter& fighter) { fighter.motionId = OPENING_STANCE; });
        // Only the leader's character decides which intro starts. A character without an intro
        // start leaves the fighters in the opening stance.
        bool leaderIsSecond = false;
        if (const LCharacter* leader = dialogueLeader(leaderIsSecond))
            if (const PrefightIntroStart start = prefightIntroStart(leader->characterId()))
                start();
    }
    if (a && s) {
        // The demo runs without gauges. Visibility is changed only where it differs, while the
        // lower gauge's display is reset for every round.
        const bool shown = s->playType() != PLAY_TYPE_DEMO;
        if (LBgTask_gaugeUpper* upper = a->gaugeUpperTask(); upper && upper->isVisible() != shown)
            upper->setVisible(shown);
        if (LBgTask_gaugeBottom* lower = a->gaugeBottomTask(); lower && lower->isVisible() != shown)
            lower->setVisible(shown);
        if (LBgTask_gaugeBottom* lower = a->gaugeBottomTask())
            lower->resetDisplay();
    }
    queueFadeInCommand(-1);
    if (a)
        a->captureUtil().setHold(false, -1);
    requestedStep = 9;
}

void LGameMode_stage::stepWaitFadeIn() {
    const GameApp* a = app();
    // Either fade still running keeps the step waiting. Training refreshes its input logs
    // meanwhile, since stepFight, which does so later, has not been reached.
    if (a && (a->isFading(0, 0) || a->isFading(0, 1))) {
        if (const GameStatManager* s = state(); s && s->playType() == PLAY_TYPE_TRAINING)
            showTrainingInputLogs();
        return;
    }
    if (!skipIntro)
        waitAtLeast(AFTER_FADE_WAIT);
    requestedStep = 10;
}

// The leader is side 1's fighter when side 1 plays on a device, else side 0's.
LCharacter* LGameMode_stage::dialogueLeader(bool& leaderIsSecond) const {
    // The flag is cleared before the first return, so the caller gets a defined value even when no
    // state exists and the result is null.
    GameStatManager* s = state();
    leaderIsSecond = false;
    if (!s)
        return nullptr;
    const PlayerEntry* second = s->activeEntry(1);
    leaderIsSecond =
        second && second->controlKind == static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE);
    return battlePlayerFighter(leaderIsSecond ? 1 : 0);
}

bool LGameMode_stage::dialogueSkipped() const {
    GameStatManager* s = state();
    if (!s)
        return false;
    NetPlaySession* session = NetPlaySession::instance();
    // In net play the skip is read from the session's input for both sides, so a press by either
    // player counts. Otherwise only sides played on a device are asked, and only device numbers 0
    // to 3 are accepted.
    const bool netPlay = session && session->isActive() && session->syncOn();
    for (int side = 0; side < 2; ++side) {
        const PlayerEntry* entry = s->activeEntry(side);
        if (!entry)
            continue;
        if (netPlay) {
            const RInput* input = session->getInputForSide(side);
            if (input && input->pressed != 0)
                return true;
        } else if (entry->controlKind == static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE)) {
            const std::int16_t device = s->inputDeviceOfSide(side);
            if (device >= 0 && device <= 3 && isInputPressed(device, ANY_BUTTON))
                return true;
        }
    }
    return false;
}

// Ends in one of several ways, all leading to step 11: no intro is due, a player skips it, the
// leader's character has no update function, the update reports its end, or the wait limit is
// reached. Until then the update runs once per pass.
void LGameMode_stage::stepDialogue() {
    if (!anyPlayer()) {
        if (waitedTooLong("the fighters"))
            requestedStep = 11;
        return;
    }
    const bool firstRound = roundIndex == 0 && extraRound == 0;
    if (!firstRound || skipIntro) {
        requestedStep = 11;
        return;
    }
    // A skip cuts the scene short behind a fade-out. The fighters must be put back in neutral and
    // the voices stopped here, because the intro's update will not run again to finish them.
    if (dialogueSkipped()) {
        queueFadeOutCommand(1.0f, 1.0f, 1.0f, 1.0f);
        requestedStep = 11;
        forEachPlayer([](LCharacter& fighter) { fighter.enterNeutral(); });
        stopAllVoices();
        return;
    }
    bool leaderIsSecond = false;
    const LCharacter* leader = dialogueLeader(leaderIsSecond);
    if (leader) {
        const PrefightIntroUpdate update = prefightIntroUpdate(leader->characterId());
        if (!update) {
            forEachPlayer([](LCharacter& fighter) { fighter.enterTalkMotion(); });
            requestedStep = 11;
            return;
        }
        if (update(leaderIsSecond)) {
            requestedStep = 11;
            return;
        }
    }
    // This count is shared with the wait for fighters above, because both belong to the same step.
    // It also bounds a dialogue that has no leader to drive it.
    if (waitedTooLong("the pre-fight dialogue")) {
        forEachPlayer(putInStand);
        requestedStep = 11;
    }
}

void LGameMode_stage::stepWaitStand() {
    queueFadeInCommand(1);
    if (!anyPlayer()) {
        if (waitedTooLong("the fighters")) {
            requestedStep = 12;
        }
        return;
    }
    const bool firstRound = roundIndex == 0 && extraRound == 0;
    GameStatManager* s = state();
    const LCharacter* a = s ? sideFighter(*s, 0) : nullptr;
    const LCharacter* b = s ? sideFighter(*s, 1) : nullptr;
    // Only the first round waits for both active fighters to reach the standing action. If the
    // limit passes first, or a fighter cannot be found, all players are put in their stand and the
    // round starts anyway.
    if (!firstRound ||
        (a && b && a->actionId == STANDING_ACTION && b->actionId == STANDING_ACTION)) {
        requestedStep = 12;
    } else if (waitedTooLong("both fighters to stand")) {
        forEachPlayer(putInStand);
        requestedStep = 12;
    }
}

std::int32_t LGameMode_stage::roundCallMessage() const {
    // An extra round takes precedence over a final one: finalRound with a nonzero extraRound gives
    // 20, finalRound alone gives 19, and an ordinary round adds its index to 10, so roundIndex 1
    // gives 12 - 1 = 11.
    return finalRound && extraRound != 0 ? EXTRA_ROUND_CALL
           : finalRound                  ? FINAL_ROUND_CALL
                                         : FIRST_ROUND_CALL + roundIndex;
}

void LGameMode_stage::playRoundCall() {
    queueShowQuestMessageCommand(roundCallMessage());
    queueShowQuestMessageCommand(FIGHT_CALL);
}

void LGameMode_stage::stepRoundStart() {
    GameStatManager* s = state();
    if (isFirstUpdate()) {
        // Offline the fight's draws start from a seed of the first generator; online both
        // peers keep the host's seed of step 0.
        if (!m_netStatus)
            seedGameRandom(static_cast<std::uint32_t>(randomInt(INT_MIN, INT_MAX)));
        // Training borrows skipIntro to suppress the round call below. The flag is cleared again
        // later in this same step, so it does not reach the next round.
        if (s && s->playType() == PLAY_TYPE_TRAINING)
            skipIntro = true;
        queueChangeLockCommand(ROUND_CALL_LOCK);
        if (!skipIntro)
            playRoundCall();
        forEachPlayer(putInStand);
    }
    // The per-round results are cleared before step 13, so that stepFight starts in ROUND_FIGHTING
    // with nothing left from the round before.
    setRoundEnd(ROUND_FIGHTING);
    roundOver = false;
    lockDelay = 0;
    skipIntro = false;
    resultFrames = 0;
    queueChangeLockCommand(FIGHT_LOCK);
    requestedStep = 13;
}

void LGameMode_stage::stepFight() {
    GameStatManager* s = state();
    switch (roundState) {
    case ROUND_FIGHTING: {
        const bool training = s && s->playType() == PLAY_TYPE_TRAINING;
        // A pass that raises the standby question does nothing else, so the checks, the recorder
        // and the time limit below wait for a later pass.
        if (training && runStandby())
            return;
        // The connection is checked before any of the fight's own work. Both failures go to step
        // 29, which leaves the session; only the first shows a message here.
        if (online()) {
            const std::int32_t check = netSyncCheckInMatch();
            if (check == 2 || check == NET_SYNC_FAILED) {
                playNetErrorSound();
                showBattleMessageDialog(u"Connection Error.");
                forceStep(29);
                return;
            }
            if (checkNetPeerDropped()) {
                forceStep(29);
                playNetErrorSound();
                return;
            }
        }
        if (training) {
            showTrainingInputLogs();
            updateTraining();
        }
        requestPause();
        if (training && s->training().dummySetting == 0)
            runRecordingControls();
        if (roundBonus[FIRST_HIT_BONUS_TAKEN] != 0)
            roundBonus[FIRST_HIT_BONUS_GIVEN] = 1;
        if (roundBonus[FIRST_COMBO_BONUS_TAKEN] != 0)
            roundBonus[FIRST_COMBO_BONUS_GIVEN] = 1;
        // In training runTail refills the timer after each count, so a positive roundTime does not
        // run out there.
        if (roundTimer <= 0) {
            setRoundEnd(ROUND_TIME_OVER);
            resultFrames = TIME_OVER_RESULT_FRAMES;
        }
        break;
    }
    case ROUND_KNOCK_OUT: {
        resultFrames = 0;
        queueChangeLockCommand(ROUND_OVER_LOCK);
        // The knock-out ends only when the winner is back in the standing action, so its last move
        // can play out. With no winner to be found there is nothing to wait for.
        const LCharacter* winner = battlePlayerFighter(roundWinner);
        if (!winner || winner->actionId == STANDING_ACTION)
            requestedStep = 14;
        break;
    }
    case ROUND_DRAW:
    case ROUND_TIME_OVER: {
        resultFrames = roundState == ROUND_TIME_OVER ? TIME_OVER_RESULT_FRAMES : 0;
        queueChangeLockCommand(ROUND_OVER_LOCK);
        const LCharacter* a = s ? sideFighter(*s, 0) : nullptr;
        const LCharacter* b = s ? sideFighter(*s, 1) : nullptr;
        const auto attacking = [](const LCharacter* f) {
            return f->actionId >= FIRST_ATTACK_ACTION && f->actionId <= LAST_ATTACK_ACTION;
        };
        // Both fighters must be out of their attacks first, so a move begun before the end of the
        // round is not cut off.
        if (a && b && !attacking(a) && !attacking(b))
            requestedStep = 14;
        break;
    }
    default:
        break;
    }
}

bool LGameMode_stage::stepLeaveWait() {
    const GameApp* a = app();
    if (a && (a->isFading(0, 0) || a->isFading(0, 1)))
        return false;
    m_done = true;
    return true;
}

void LGameMode_stage::stepLeaveSession() {
    // Asked again on each pass until the session reports itself closed; step 30 then waits for the
    // final answer before a new mode is requested.
    leaveNetSession();
    if (isNetSessionClosed())
        requestedStep = 30;
}

void LGameMode_stage::stepWaitSessionClosed() {
    const std::int32_t answer = waitNetSessionClosed();
    if (answer == 1 || answer == 3) {
        if (GameApp* a = app())
            a->requestMode(ONLINE_TOP_MODE);
        requestedStep = 25;
    }
}

// Counts the current step's wait; true (once, with a line in the log) when it has lasted
// WAIT_LIMIT steps.
bool LGameMode_stage::waitedTooLong(const char* what) {
    // Comparing for equality makes the result true on one pass only, so callers do not repeat
    // their way out or the log line. Calls must come once per pass, since each one adds to the
    // count.
    if (++m_waitedSteps != WAIT_LIMIT)
        return false;
    std::fprintf(stderr, "battle mode: step %d gave up waiting for %s after %d steps\n", step, what,
                 WAIT_LIMIT);
    return true;
}

// A load that cannot finish: the message, then online the session is left; offline the main
// menu is asked for behind a fade.
void LGameMode_stage::leaveAfterFailedLoad() {
    m_loadFailed = true;
    showBattleMessageDialog(u"Loading failed.");
    // Online no mode is requested here, because steps 29 and 30 must close the session first and
    // step 30 requests the mode itself.
    if (online()) {
        connectionErrorShown = true;
        forceStep(29);
        return;
    }
    if (GameApp* a = app())
        a->requestMode(GAMEMODE_CS_MAINMENU);
    forceStep(25);
}
