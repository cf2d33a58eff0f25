// The battle mode (game mode 12): one match from the request that starts it to the mode it hands
// over to. Its step machine loads the stage and the fighters, plays the pre-fight dialogue, runs
// rounds under a clock and decides them; every logic step it runs the guard checks, the step's
// body (unless waiting) and the per-step tail, which steps the battle world. It is the
// battle-mode link while it runs, and the round-messages layer is its announcement layer.
//
// The world runs only from the step in which step 8 sets a round up until the round is torn
// down, so that what the fighters do never depends on how long the loads took: the steps that
// wait for loads (3, 4, 7) run the command queue but not the world, and worldSteps counts the
// steps in which the world ran.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "game/app/game_mode_classes.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/battle/battle_mode_link.h"
#include "game/ui/image_layer.h"
#include "game/ui/ss_layer.h"

class GameApp;
class LCharacter;
class NetPlayStatus2;
class NetComData2;

// One slot of the presentation tables: a key (0 free), a countdown and a value.
struct PresentationSlot {
    std::uint32_t key = 0;
    std::int32_t frames = -1;
    float value = 1.0f;
    bool inUse() const { return key != 0; }
};
constexpr int PRESENTATION_SLOT_COUNT = 4;

// What the battle mode keeps of a side between rounds.
struct BattleSideRecord {
    float start[3] = {};
    std::int16_t gauges[3] = {};
};

class LGameMode_stage final : public LGameMode,
                              public LDialogListener,
                              public StepController,
                              public RunningBattleMode,
                              public BattleAnnouncementSource {
public:
    // roundState values.
    static constexpr std::int32_t ROUND_NONE = 0;
    static constexpr std::int32_t ROUND_LOADING = 1;
    static constexpr std::int32_t ROUND_FIGHTING = 2;
    static constexpr std::int32_t ROUND_KNOCK_OUT = 3;
    static constexpr std::int32_t ROUND_DRAW = 4;
    static constexpr std::int32_t ROUND_TIME_OVER = 5;
    // frameResult values.
    static constexpr std::int32_t FRAME_NONE = 0;
    static constexpr std::int32_t FRAME_TIME_UP = 1;
    static constexpr std::int32_t FRAME_KNOCK_OUT = 2;
    static constexpr std::int32_t DRAW_WINNER = 2;
    // How long a step that waits for something that may never come waits before it gives up.
    static constexpr std::int32_t WAIT_LIMIT = 1800;
    static constexpr std::int32_t CONNECTION_ERROR_FRAMES = 1800;
    static constexpr std::int32_t LAYERS_DONE = 99;
    static constexpr std::int32_t DEMO_FRAMES = 4320;
    // The standby question, in Japanese (language 0) and otherwise.
    static constexpr const char16_t* STANDBY_QUESTION_JAPANESE = u"待ち受けを再開しますか？。";
    static constexpr const char16_t* STANDBY_QUESTION = u"Do you want to continue matching?";

    LGameMode_stage();
    ~LGameMode_stage() override;

    void start() override;
    void finish() override;
    bool update() override;
    void onDialogResult(int index) override;

    // The battle-mode link.
    bool checkKnockOut(LCharacter* fighter) override;
    void requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) override;
    void showSpecialBackground(LObject* object, std::int32_t frames) override;
    void showPairCutIn(LObject* object) override;
    void restartRound() override;
    float timeScale() const override { return currentTimeScale; }
    std::int32_t stepNumber() const override { return step; }
    std::int32_t traceStep() const override { return step; }
    std::int32_t roundsToWin() const override { return winsNeeded; }
    std::int32_t roundClock() const override { return roundTimer; }
    void hashModeInto(StateHasher& hasher) const override;
    RRef<LSsLayer> roundMessagesLayer() const override { return m_roundMessages; }

    // Stores the round state and decides the winner: 3 a knock-out (the side still up, by HP
    // when the down states do not decide it), 4 a draw, 5 time over (the higher HP percentage,
    // equal a draw); 1 and 2 only store.
    void setRoundEnd(std::int32_t reason);
    // Both sides have at least winsNeeded - 1 round wins.
    bool isFinalRound() const;
    // The phased layer build of step 1, one phase a call; true once done.
    bool buildLayers();
    // Training (play type 4). The input logs follow the input-display setting.
    void showTrainingInputLogs();
    // The damage panel and digits, and the recording indicator by the recording mirror.
    void updateTraining();
    // The record (0x400) and playback (0x800) buttons of the local fighter and the dummy, and
    // the menu's recorder commands; nothing while either fighter is missing.
    void runRecordingControls();
    // Ends recording for the pause and the standby settings: a recording armed or running is
    // kept ready (3), anything else goes off (0); the mirror follows.
    void endRecording();
    // The standby handling of a fighting step; true when the step body ends here.
    bool runStandby();
    // The fighters' reset for every round after the first (step 8).
    void resetRoundState();

    // The presentation services. Dims the stage background to brightness while the request
    // lasts (frames + 1 steps; negative frames hold the slot without dimming).
    void requestBackgroundDim(LObject* object, std::int32_t frames, float brightness);
    // The finishing-blow presentation: the finish layer and effect 60 for 180 steps; the slot
    // index, or -1 without the layer or a free slot.
    std::int32_t showFinishEffect();
    void releaseBackgroundSlots(std::uint32_t key);
    void releaseCutInSlots(std::uint32_t key);
    void releaseFinishSlot(std::int32_t index);
    // The per-step pass in its order, and the backdrop machine's two updates.
    void tickCutInSlots();
    void tickBackgroundSlots();
    void tickFinishSlots();
    void tickDimSlots();
    bool updateBackdropSlots();
    void updateBackdrop();
    void resetDimSlots();
    void resetFinishSlots();
    void resetBackgroundSlots();
    void resetCutInSlots();
    // One battle step of the slow-motion slots: the target, the countdowns, the current scale.
    void tickSlowMotion();

    // The round rules. The round call of step 12: 20 for the extra round, 19 for the final
    // round, else 10 + roundIndex.
    std::int32_t roundCallMessage() const;
    // The message the round's result calls (4 to 9, 22 for a draw).
    std::int32_t roundResultCall() const;
    // The poses at the round's end and, unless training, the round wins.
    void applyRoundEnd(bool countWins);
    // The round's records in the game state (once per round, step 17).
    void recordRound();
    // True when a side's round wins reached winsNeeded.
    bool matchDecided() const;
    // The next-round rule of step 21.
    void advanceRound();
    // 0 or 1 the winning side, 2 none.
    std::int32_t matchResult() const;
    // The match end of step 24: the records, the carried state of special play and the next
    // mode.
    void endMatch();

    // Test seam: without the world gate the tail steps the world in every step, as if the
    // world's start did not wait for the loads.
    void setWorldGate(bool on) { m_worldGate = on; }
    bool worldRunning() const { return m_worldRunning; }
    // Whether the match gave up on its content (a load that failed or never settled).
    bool loadFailed() const { return m_loadFailed; }

    // What a failed step-8 load check reports (the message names the asset); the default
    // prints it and ends the program, since a battle without its assets would not be the battle
    // both peers play. Tests install a recorder; null restores the default.
    using LoadCheckFailure = void (*)(const std::string& message);
    static void setLoadCheckFailure(LoadCheckFailure failure);

    // Match state.
    std::int32_t resultFrames = 0;
    std::int32_t loadPhase = 0;
    std::int32_t stageId = 0;
    std::int32_t roundState = ROUND_NONE;
    bool clockRunning = false;
    std::int32_t roundIndex = 0;
    std::int32_t maxRounds = 1;
    std::int32_t winsNeeded = 1;
    std::int32_t roundTimer = 0;
    std::int32_t roundTime = 4320;
    bool finalRound = false;
    std::int32_t extraRound = 0;
    std::int32_t frameResult = FRAME_NONE;
    std::int32_t roundWinner = DRAW_WINNER;
    BattleSideRecord sideRecords[2];
    bool roundOver = false;
    std::int16_t lockDelay = 0;
    std::int32_t demoFrames = 0;
    bool demoToTitle = false;
    bool skipIntro = false;
    bool connectionErrorShown = false;
    // Steps in which the world ran, from 0 at the match's first step 8.
    std::int32_t worldSteps = 0;
    // The stage background's attached mark (the backdrop of the presentation services).
    bool stageAttached = true;
    // The presentation services' tables and their backdrop (see requestBackgroundDim and the
    // others): dim slots keyed by object, finish slots by index + 1, special-background and
    // cut-in slots by object.
    PresentationSlot dimSlots[PRESENTATION_SLOT_COUNT];
    PresentationSlot finishSlots[PRESENTATION_SLOT_COUNT];
    PresentationSlot backgroundSlots[PRESENTATION_SLOT_COUNT];
    PresentationSlot cutInSlots[PRESENTATION_SLOT_COUNT];
    std::uint32_t finishEffect = 0;
    float brightness = 1.0f;
    float dimTarget = 1.0f;
    // 0 normal, 1 special backdrop, 2 returning.
    std::int32_t backdropState = 0;
    std::int32_t returnFrames = 0;
    // Slow motion: four request slots keyed by object (value the scale), the target scale and
    // the current one, which the application's game speed follows.
    PresentationSlot slowMotionSlots[PRESENTATION_SLOT_COUNT];
    float targetTimeScale = 1.0f;
    float currentTimeScale = 1.0f;
    // Training: the largest combo damage seen since the mode started (shown, not battle state).
    std::int16_t bestComboDamage = 0;
    // The standby question: asked (set by the step body, cleared once taken) and its answer
    // (0 Yes, 1 No, -1 unanswered).
    bool standbyPrompt = false;
    std::int32_t standbyAnswer = -1;
    // Set on a side's fighter's reset to a training start position.
    std::uint8_t positionResetMarks[2] = {};
    // The index of the world step this update ran (what the hash lines key on), -1 when the
    // world did not run in it. Not battle state.
    std::int32_t lastWorldStep = -1;

    // The layers.
    RRef<LSsLayer> nowLoadingLayer() const { return m_nowLoading; }
    RRef<LSsLayer> specialBackgroundLayer() const { return m_specialBackground; }
    RRef<LSsLayer> finishLayer() const { return m_finish; }
    RRef<LSsLayer> trainingDamageLayer() const { return m_trainingDamage; }
    RRef<LSsLayer> recordingLayer() const { return m_recording; }
    RRef<LImageLayer> damageDigit(int index) const { return m_damageDigits[index]; }
    RRef<LSsLayer> cutInLayer(int index) const { return m_cutIns[index]; }
    RRef<LImageLayer> demoLogoLayer() const { return m_demoLogo; }
    RRef<LImageLayer> networkIconLayer() const { return m_networkIcon; }
    RRef<LImageLayer> standbyIconLayer() const { return m_standbyIcon; }

private:
    // Entering and finishing.
    void setControlModes(GameStatManager& state);
    void setRoundsAndClock(GameStatManager& state);
    // The guard checks, before the body.
    void runGuardChecks();
    void detectRoundEnd();
    // The step bodies.
    // The body of the current step; true when the update is to answer true at once.
    bool runStep();
    void stepMatchStart();
    void stepBuildLayers();
    void stepPreload();
    void stepRequestAssets();
    void stepCreateFighters();
    void stepBeginLoadSync();
    void stepPollLoadSync();
    void stepSetUpRound();
    void restoreCarriedState(GameStatManager& state);
    void stepWaitFadeIn();
    void stepDialogue();
    void stepWaitStand();
    void stepRoundStart();
    void stepFight();
    // The steps after a round's decision, filled by the round rules.
    bool runLaterStep();
    void stepResultCall();
    void stepRoundWins();
    void stepTrainingPoses();
    void stepRoundRecords();
    void stepCharaChange();
    void stepTrainingFade();
    void stepTearDown();
    void stepMatchEndSync();
    void stepMatchFade();
    bool stepMatchEnd();
    void stepRoundEndSyncAfterError();
    void stepPollRoundEndAfterError();
    // A synchronisation with the peer that failed: the error sound once, then the leave.
    void leaveAfterFailedSync();
    void stepLeaveFade();
    bool stepLeaveWait();
    void stepLeaveSession();
    void stepWaitSessionClosed();
    // The presentation services' tables and their per-step pass.
    void resetPresentationSlots();
    // Marks the stage background attached and shows the stage scene under the stage world.
    void attachStageBackground();
    void detachStageBackground();
    void enterSpecialBackdrop();
    void recomputeDimTarget();
    void followFinishLayerVisibility();
    bool dimSlotInUse() const;
    // Training's share: the standby answer, the icons, the refill and the recording controls.
    void onStandbyAnswer(int index);
    void updateTrainingIcons();
    // A restarted training round: the camera by the start position, then each player fighter
    // at it with the gauge presets (its companion along, its reset mark set).
    void placeTrainingCamera();
    void placeAtTrainingStart(LCharacter& fighter);
    // Recording off and the mirror 0, without the rule of endRecording (round ends, restarts).
    void stopRecording();
    void requestPause();
    void endDemo();
    // The per-step tail.
    void runTail();
    void runPresentationPass();
    void tickDemo();
    // The pre-fight dialogue's leader and its skip.
    LCharacter* dialogueLeader(bool& leaderIsSecond) const;
    bool dialogueSkipped() const;
    // A wait that gave up: leaves like a failed load (3 to 5) or goes on (10, 11).
    bool waitedTooLong(const char* what);
    void leaveAfterFailedLoad();
    void checkParticipantsLoaded();
    void forceStep(std::int32_t s);
    bool finishing() const { return finishRequested; }
    bool online() const;
    GameStatManager* state() const;
    void hideRecordingIndicator();
    void playRoundCall();

    RRef<NetPlayStatus2> m_netStatus;
    RRef<NetComData2> m_netData;
    bool m_worldGate = true;
    bool m_worldRunning = false;
    // Steps the current waiting step has waited (not battle state: it depends on the loads).
    std::int32_t m_waitedSteps = 0;
    bool m_loadFailed = false;
    bool m_done = false;
    // Whether this step's presentation pass has run the backdrop update already.
    bool m_backdropUpdated = false;
    RRef<LSsLayer> m_nowLoading;
    RRef<LSsLayer> m_specialBackground;
    RRef<LSsLayer> m_finish;
    RRef<LSsLayer> m_trainingDamage;
    RRef<LSsLayer> m_recording;
    RRef<LImageLayer> m_damageDigits[15];
    RRef<LSsLayer> m_cutIns[2];
    RRef<LSsLayer> m_roundMessages;
    RRef<LImageLayer> m_demoLogo;
    RRef<LImageLayer> m_networkIcon;
    RRef<LImageLayer> m_standbyIcon;
    // The fighters whose loader slot a knock-out question released already.
    std::uint32_t m_releasedSlots[8] = {};
};

// One battle step of the mode's tail: the stage command queue, then the battle world when it
// runs.
void stepBattleCommandsAndWorld(GameApp& app, bool world);

// The fighter of player-list entry index (0 or 1) that is a character; null for none.
LCharacter* battlePlayerFighter(std::int32_t index);

// Calls visit(side, slot, entry) for every fighter of the two active player entries, side 0
// first and the main fighter (slot 0) before the partner, skipping the empty slots; stops at
// the first visit that answers false.
template <typename Visit> void forEachParticipant(GameStatManager& state, Visit visit) {
    for (std::int32_t side = 0; side < 2; ++side) {
        const PlayerEntry* entry = state.activeEntry(side);
        if (!entry)
            continue;
        for (std::int32_t slot = 0; slot < 2; ++slot)
            if (entry->characterIds[slot] != 0 && !visit(side, slot, *entry))
                return;
    }
}
