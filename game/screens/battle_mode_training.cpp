// Training's share of the battle mode (play type 4): the input logs, the damage display, the
// recording controls and their indicator, the start positions and gauge presets of a restarted
// round, and the online standby (a quick-match search that runs while the player trains).
#include "game/screens/battle_mode.h"

#include <algorithm>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/script_globals.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/netplay/net_play_manager.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/screens/sub_mode_stm_qm_menu.h"

namespace {

// Command-input bits of the two recorder buttons (not device bits: the button map decides
// which device buttons feed them, so Start, which pauses, never starts a playback).
constexpr std::uint32_t TRAINING_RECORD_BUTTON = 0x400;
constexpr std::uint32_t TRAINING_PLAYBACK_BUTTON = 0x800;
// The training menu's recorder commands.
constexpr std::int32_t TRAINING_COMMAND_RECORD = 1;
constexpr std::int32_t TRAINING_COMMAND_STOP = 3;
constexpr std::int32_t TRAINING_COMMAND_PLAY = 4;
// The damage digits: three rows of five places, the rightmost the ones; cell d of the digit
// texture is 24 x 24 at (24 d, 0).
constexpr int TRAINING_DIGIT_ROWS = 3;
constexpr int TRAINING_DIGIT_PLACES = 5;
constexpr float TRAINING_DIGIT_CELL = 24.0f;
// The recording indicator's animations: 2 waiting or recording, 1 playing back.
constexpr std::int32_t TRAINING_INDICATOR_WAITING = 2;
constexpr std::int32_t TRAINING_INDICATOR_PLAYING = 1;
// A restarted round's start positions: the distance between the fighters at a wall and the
// centre places of position 1.
constexpr float TRAINING_WALL_GAP = 3.0f;
constexpr float TRAINING_CENTRE_X = 1.5f;
constexpr std::int32_t TRAINING_GAUGE1_STEP = 500;
constexpr std::int32_t TRAINING_GAUGE1_PRESETS = 6;
constexpr std::int32_t TRAINING_GAUGE2_STEP = 1000;
constexpr std::int32_t TRAINING_GAUGE2_PRESETS = 4;
// The character whose companion follows it to the start position.
constexpr std::int32_t TRAINING_COMPANION_CHARACTER = 9;
// The index openYesNo is given for the question, and the answer runStandby accepts as yes. The
// value -1 stands for no answer yet.
constexpr std::int32_t TRAINING_STANDBY_YES = 0;

// Where side s stands at start position p: x, and whether it faces left. False for the
// positions that keep the first round's places.
bool trainingStartPlace(std::int32_t position, std::int32_t side, float& x, bool& facingLeft) {
    // Sides 0 and 1 always face each other. With the right wall at 10, position 2 puts side 0 at 7
    // facing right and side 1 at 10 facing left; position 3 swaps the places. Positions 4 and 5 do
    // the same at the left wall, with 3 added to the wall's x.
    const float right = stageBounds.rightWall;
    const float left = stageBounds.leftWall;
    const bool first = side == 0;
    switch (position) {
    case 1:
        x = first ? TRAINING_CENTRE_X : -TRAINING_CENTRE_X;
        facingLeft = first;
        return true;
    case 2:
        x = first ? right - TRAINING_WALL_GAP : right;
        facingLeft = !first;
        return true;
    case 3:
        x = first ? right : right - TRAINING_WALL_GAP;
        facingLeft = first;
        return true;
    case 4:
        x = first ? left : left + TRAINING_WALL_GAP;
        facingLeft = !first;
        return true;
    case 5:
        x = first ? left + TRAINING_WALL_GAP : left;
        facingLeft = first;
        return true;
    default:
        return false;
    }
}

const char16_t* trainingStandbyQuestion() {
    return textLanguageIndex() == 0 ? LGameMode_stage::STANDBY_QUESTION_JAPANESE
                                    : LGameMode_stage::STANDBY_QUESTION;
}

} // namespace

void LGameMode_stage::showTrainingInputLogs() {
    GameApp* a = GameApp::instance();
    const GameStatManager* s = state();
    if (a && s)
        a->showInputLogs(s->training().inputDisplay != 0);
}

// Refreshes the damage digits and the recording indicator from the training state. stepFight calls
// this before runRecordingControls, so a recorder change made there appears on the indicator in
// the next pass.
void LGameMode_stage::updateTraining() {
    const GameStatManager* s = state();
    if (!s)
        return;
    if (s->training().damageDisplay != 0) {
        if (LSsLayer* panel = m_trainingDamage.get()) {
            panel->playFromStart(0, LSsLayer::END_LOOP_START);
            panel->setVisible(true);
        }
        // The best combo only grows here, so it keeps the highest value after the current combo's
        // damage falls back.
        bestComboDamage = std::max(bestComboDamage, trainingComboDamage);
        const std::int16_t rows[TRAINING_DIGIT_ROWS] = {trainingLastHitDamage, trainingComboDamage,
                                                        bestComboDamage};
        for (int row = 0; row < TRAINING_DIGIT_ROWS; ++row) {
            // A negative value is shown as 0. The largest 16-bit value, 32767, has five digits, so
            // it fits the places of a row.
            const std::int32_t value = std::max<std::int32_t>(rows[row], 0);
            std::int32_t place = 10000;
            bool shown = false;
            // Index row * 5 + j is the digit of place 10^j (j 0 the ones, drawn rightmost).
            for (int j = TRAINING_DIGIT_PLACES - 1; j >= 0; --j, place /= 10) {
                const std::int32_t digit = value / place % 10;
                // Leading zeros stay hidden, but once a digit is shown all places to its right are
                // too: 1203 hides the first place and draws 1, 2, 0, 3. The ones place is always
                // drawn, so 0 appears as a single 0.
                shown = shown || digit != 0 || j == 0;
                if (LImageLayer* layer = m_damageDigits[row * TRAINING_DIGIT_PLACES + j].get()) {
                    layer->setSourceRect(TRAINING_DIGIT_CELL * static_cast<float>(digit), 0.0f,
                                         TRAINING_DIGIT_CELL, TRAINING_DIGIT_CELL);
                    layer->setVisible(shown);
                }
            }
        }
    } else {
        if (m_trainingDamage)
            m_trainingDamage->setVisible(false);
        for (RRef<LImageLayer>& digit : m_damageDigits)
            if (digit)
                digit->setVisible(false);
    }
    LSsLayer* indicator = m_recording.get();
    if (!indicator)
        return;
    const std::int32_t mirror = s->training().recordingMirror;
    const bool shown = mirror == GameApp::RECORDING_ARMED || mirror == GameApp::RECORDING_ACTIVE ||
                       mirror == GameApp::RECORDING_PLAYBACK;
    if (!indicator->sheet() || indicator->isInvalid()) {
        // Without its animation data the indicator can only be shown.
        if (shown)
            indicator->setVisible(true);
        return;
    }
    switch (mirror) {
    case GameApp::RECORDING_ARMED:
        // An animation already playing is left alone; starting it again on every pass would keep
        // it from moving.
        if (indicator->playState() == LSsLayer::STATE_PLAYING)
            break;
        indicator->playFromStart(TRAINING_INDICATOR_WAITING, LSsLayer::END_LOOP_START);
        indicator->setVisible(true);
        break;
    case GameApp::RECORDING_ACTIVE:
        // Restarted every step, so it stays on its first frame.
        indicator->playFromStart(TRAINING_INDICATOR_WAITING, LSsLayer::END_HOLD);
        indicator->setVisible(true);
        break;
    case GameApp::RECORDING_PLAYBACK:
        indicator->playFromStart(TRAINING_INDICATOR_PLAYING, LSsLayer::END_HOLD);
        indicator->setVisible(true);
        break;
    default:
        indicator->stop();
        break;
    }
}

// Applies the menu's command first, then the fighters' buttons, then an erase request, and last
// copies the resulting state to the training state. The order matters: the buttons act on the
// state the command has just set, and the copy must come after all changes.
void LGameMode_stage::runRecordingControls() {
    GameApp* a = GameApp::instance();
    GameStatManager* s = state();
    if (!a || !s)
        return;
    TrainingState& training = s->training();
    switch (training.recordingCommand) {
    case TRAINING_COMMAND_RECORD:
        a->clearRecording();
        a->setRecordingState(GameApp::RECORDING_ARMED);
        break;
    case TRAINING_COMMAND_STOP:
        a->setRecordingState(GameApp::RECORDING_HELD);
        break;
    case TRAINING_COMMAND_PLAY:
        a->setRecordingState(GameApp::RECORDING_PLAYBACK);
        a->rewindRecording();
        break;
    default:
        break;
    }
    // Cleared after use, so a menu command acts once and not on every pass.
    training.recordingCommand = 0;
    // A local side other than 1 is taken as 0, which keeps 1 - localSide a valid index for the
    // opponent.
    const std::int32_t localSide = s->localSide() == 1 ? 1 : 0;
    const LCharacter* local = battlePlayerFighter(localSide);
    const LCharacter* dummy = battlePlayerFighter(1 - localSide);
    if (local && dummy) {
        const bool localRecord = local->commandInput.anyPressed(TRAINING_RECORD_BUTTON);
        const bool localPlayback = local->commandInput.anyPressed(TRAINING_PLAYBACK_BUTTON);
        const bool dummyRecord = dummy->commandInput.anyPressed(TRAINING_RECORD_BUTTON);
        // Which fighter's record button counts depends on the state. While a recording is armed or
        // active the dummy's button ends it; during playback and in the remaining states the local
        // fighter's button arms a new one.
        switch (a->recordingState()) {
        case GameApp::RECORDING_ARMED:
            if (dummyRecord)
                a->setRecordingState(GameApp::RECORDING_OFF);
            break;
        case GameApp::RECORDING_ACTIVE:
            if (dummyRecord)
                a->setRecordingState(GameApp::RECORDING_HELD);
            break;
        case GameApp::RECORDING_PLAYBACK:
            // The two presses are tested one after the other, so if both arrive in one pass the
            // playback press has the last word and the recorder ends up off, with the recording
            // already cleared.
            if (localRecord) {
                a->clearRecording();
                a->setRecordingState(GameApp::RECORDING_ARMED);
            }
            if (localPlayback)
                a->setRecordingState(GameApp::RECORDING_OFF);
            break;
        default:
            if (localRecord) {
                a->clearRecording();
                a->setRecordingState(GameApp::RECORDING_ARMED);
            }
            if (localPlayback) {
                a->setRecordingState(GameApp::RECORDING_PLAYBACK);
                a->rewindRecording();
            }
            break;
        }
    }
    // Handled whether or not both fighters were found, and reset so that one request erases once.
    if (training.eraseRequest != 0) {
        a->clearRecording();
        training.eraseRequest = 0;
    }
    training.recordingMirror = a->recordingState();
    a->setRecordingLoop(training.playbackLoop != 0);
}

void LGameMode_stage::endRecording() {
    GameApp* a = GameApp::instance();
    if (!a)
        return;
    // The recorder decides which state follows, and its answer is copied at once so the indicator
    // does not work from an old one. stopRecording differs in forcing the state to off.
    const std::int32_t recorder = a->endRecording();
    if (GameStatManager* s = state())
        s->training().recordingMirror = recorder;
}

void LGameMode_stage::stopRecording() {
    if (GameApp* a = GameApp::instance())
        a->setRecordingState(GameApp::RECORDING_OFF);
    if (GameStatManager* s = state())
        s->training().recordingMirror = GameApp::RECORDING_OFF;
}

void LGameMode_stage::placeTrainingCamera() {
    GameApp* a = GameApp::instance();
    const GameStatManager* s = state();
    const RRef<EventCamera> camera = a ? a->eventCamera() : nullptr;
    if (!camera || !s)
        return;
    // The cases must match trainingStartPlace: positions 2 and 3 are at the right wall, 4 and 5 at
    // the left. Position 1 and those that keep the first round's places use the camera without an
    // offset.
    switch (s->training().startPosition) {
    case 2:
    case 3:
        camera->applyWithOffset(stageBounds.rightWall, 0.0f, 0.0f);
        break;
    case 4:
    case 5:
        camera->applyWithOffset(stageBounds.leftWall, 0.0f, 0.0f);
        break;
    default:
        camera->apply();
        break;
    }
}

void LGameMode_stage::placeAtTrainingStart(LCharacter& fighter) {
    const GameStatManager* s = state();
    if (!s || fighter.side > 1)
        return;
    const std::int32_t side = fighter.side;
    const TrainingState& training = s->training();
    float x = 0.0f;
    bool facingLeft = false;
    // Only the place and the facing depend on this. For a position that keeps the first round's
    // places, the gauges below are still set.
    if (trainingStartPlace(training.startPosition, side, x, facingLeft)) {
        fighter.position = Vec3{x, 0.0f, 0.0f};
        fighter.setFacingAll(facingLeft);
    }
    // The preset is limited before it is multiplied: preset 3 gives a gauge1 of 1500, and 9 is cut
    // to 6 and gives 3000. For gauge2 the highest result is 4 * 1000 = 4000. Both fit the 16-bit
    // fields they are cast to.
    const std::int32_t gauge1 = std::clamp(training.gauge1Preset[side], 0, TRAINING_GAUGE1_PRESETS);
    const std::int32_t gauge2 = std::clamp(training.gauge2Preset[side], 0, TRAINING_GAUGE2_PRESETS);
    fighter.gauge1 = static_cast<std::int16_t>(gauge1 * TRAINING_GAUGE1_STEP);
    fighter.gauge2 = static_cast<std::int16_t>(gauge2 * TRAINING_GAUGE2_STEP);
    fighter.gauge3 = std::min<std::int16_t>(training.gauge3Value[side], fighter.gauge3Max);
    // This must follow the placing above, since the companion copies the fighter's new position. A
    // follower handle that yields no character is passed over.
    if (fighter.characterId() == TRAINING_COMPANION_CHARACTER)
        if (LCharacter* companion = LObject::asCharacter(objectFromHandle(fighter.followerHandle)))
            companion->position = fighter.position;
    positionResetMarks[side] = 1;
}

// Works over two passes. The first raises standbyPrompt and returns true, which makes stepFight
// stop there; updateTrainingIcons sees the flag and opens the question. The next pass takes the
// answer, clears both fields and either starts the search or ends the standby.
bool LGameMode_stage::runStandby() {
    GameApp* a = GameApp::instance();
    if (!a)
        return false;
    NetPlayManager* manager = NetPlayManager::instance();
    const bool searching = manager && manager->quickMatchRunning();
    // With standby off, or a search already running, there is nothing to ask. Both fields are
    // reset so that a later standby does not pick up an old answer.
    if (!a->onlineStandby() || searching) {
        standbyPrompt = false;
        standbyAnswer = -1;
        return false;
    }
    if (!standbyPrompt) {
        standbyPrompt = true;
        return true;
    }
    standbyPrompt = false;
    const std::int32_t answer = standbyAnswer;
    standbyAnswer = -1;
    // Any answer but yes ends the standby, including -1 for a question left unanswered. A yes
    // without a manager to run the search ends it as well.
    if (answer == TRAINING_STANDBY_YES && manager) {
        if (const GameStatManager* s = state()) {
            const std::int32_t side = s->localSide() == 1 ? 1 : 0;
            manager->setQuickMatchProfileValue(
                const_cast<GameStatManager*>(s)->entry(side).characterIds[0]);
        }
        manager->startQuickMatch();
    } else {
        a->setOnlineStandby(false);
    }
    return false;
}

void LGameMode_stage::onStandbyAnswer(int index) {
    // An answer that arrives when no question is pending is dropped, so it cannot answer the next
    // one.
    if (standbyPrompt)
        standbyAnswer = index;
}

// Picks one of four situations, in this order: a search is running, a room was found, the standby
// question is due, or the plain standby icon is shown. runTail calls it after the step body, so a
// prompt raised by runStandby is handled in the same logic step.
void LGameMode_stage::updateTrainingIcons() {
    GameApp* a = GameApp::instance();
    if (!a)
        return;
    NetPlayManager* manager = NetPlayManager::instance();
    if (manager && manager->quickMatchRunning()) {
        if (m_networkIcon)
            m_networkIcon->setVisible(true);
        if (m_standbyIcon)
            m_standbyIcon->setVisible(false);
        return;
    }
    if (m_networkIcon)
        m_networkIcon->setVisible(false);
    if (manager && manager->lastQuickMatchResult() == 0 && manager->holdsRoom()) {
        // The found room is taken once: the standby settings take the player to the match.
        manager->setLastQuickMatchResult(-1);
        standbyPrompt = false;
        a->pushSubMode(new LSubMode_stm_qmMenu);
        // The logs, the recording and its indicator belong to the training fight, so they are put
        // away as the menu takes over.
        a->showInputLogs(false);
        endRecording();
        hideRecordingIndicator();
    } else if (standbyPrompt && standbyAnswer == -1) {
        // Opened only while no answer is stored, so a question that has been answered is not asked
        // a second time before runStandby takes the answer.
        LSubMode_dialog::openYesNo(this, TRAINING_STANDBY_YES, trainingStandbyQuestion());
        if (m_standbyIcon)
            m_standbyIcon->setVisible(false);
    } else if (LImageLayer* icon = m_standbyIcon.get()) {
        // The alpha is set to full again each time, whatever value it had before.
        icon->setAlpha(1.0f);
        icon->setVisible(true);
    }
}

void LGameMode_stage::hideRecordingIndicator() {
    if (m_recording)
        m_recording->setVisible(false);
}
