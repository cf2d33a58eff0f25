// Phases 6 and 7: the step's input into the command input (device, network, training replay,
// computer opponent or nothing), the command matching, the push-back and the action update;
// then the command matches corrected when the fighter turned.
#include <algorithm>
#include <cmath>

#include "engine/media/input.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/fighter_phase_callbacks.h"
#include "game/fighter/fighter_phase_support.h"
#include "game/fighter/input_replay.h"
#include "game/netplay/net_play_session.h"

namespace {

constexpr std::uint32_t INPUT_RECORD_START_BUTTONS = CommandInput::DELAYED_BUTTON_MASK;
constexpr std::uint32_t POSTURE_CROUCH_WORD = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t POSTURE_JUMP_WORD = CommandInput::DIRECTION_UP;
constexpr std::int32_t POSTURE_CROUCH = 1;
constexpr std::int32_t POSTURE_JUMP = 2;
constexpr float PUSH_BACK_REST = 0.0001f;
constexpr float PUSH_BACK_DECAY = 0.9f;

struct DeviceWords {
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    std::uint32_t released = 0;
    std::uint32_t repeat = 0;
};

RInput* sessionInput(std::int32_t slot) {
    NetPlaySession* session = NetPlaySession::instance();
    return session ? session->getInputForSide(slot) : nullptr;
}

bool opponentOnLeft(const LCharacter& fighter) {
    return (fighter.facingFlags & LCharacter::FACING_OPPONENT_LEFT) != 0;
}

// The four words of an input: in a net match unmapped while lockstep runs (and nothing once
// the match failed); otherwise through the button configuration, the dummy's being the one of
// the player it faces.
DeviceWords wordsOf(const RInput& input, const LCharacter& fighter, bool dummy) {
    const DeviceWords raw{input.current.buttons, input.pressed, input.released, input.repeat};
    NetPlaySession* session = NetPlaySession::instance();
    if (session && session->isActive())
        return session->isSyncActive() && !session->failed() ? raw : DeviceWords{};
    const ConfigKeyData* config = fighter.buttonConfig;
    if (dummy) {
        const LCharacter* opponent = LObject::asCharacter(objectFromHandle(fighter.opponentHandle));
        config = opponent ? opponent->buttonConfig : nullptr;
    }
    return {fighterApplyButtonConfig(config, raw.held),
            fighterApplyButtonConfig(config, raw.pressed),
            fighterApplyButtonConfig(config, raw.released),
            fighterApplyButtonConfig(config, raw.repeat)};
}

// The training recorder: the dummy's first input starts the recording, the recording takes the
// dummy's held word each step, and playback feeds the dummy.
void runRecorder(LCharacter& fighter, bool local, DeviceWords& words) {
    if (fighterRecordingState() == RECORDER_WAITING &&
        ((words.pressed & INPUT_RECORD_START_BUTTONS) ||
         ((words.held | words.pressed) & CommandInput::DIRECTION_MASK)))
        fighterSetRecordingState(RECORDER_RECORDING);
    if (local)
        return;
    const std::int32_t state = fighterRecordingState();
    if (state == RECORDER_RECORDING) {
        const std::int32_t localSide = fighterLocalSide();
        const LCharacter* opponent = LObject::asCharacter(objectFromHandle(fighter.opponentHandle));
        if (fighterSideEntryActive(localSide))
            fighter.inputStyle = static_cast<std::uint32_t>(fighterSideInputStyle(localSide));
        else if (opponent)
            fighter.inputStyle = opponent->inputStyle;
        if (!fighterRecordInputFrame(words.held, opponentOnLeft(fighter), fighter.inputStyle != 0))
            fighterSetRecordingState(RECORDER_FULL);
    } else if (state == RECORDER_PLAYBACK) {
        const PlaybackFrame frame = fighterPlaybackInputFrame(opponentOnLeft(fighter));
        words = {frame.held, frame.pressed, frame.released, 0};
        fighter.inputStyle = frame.style ? 1 : 0;
    }
}

// The device path: the input of the fighter's slot (in training, while the recorder waits or
// records, the player drives the dummy from the opposite slot and the own fighter reads
// nothing); the dummy's posture; the recorder; then the step into the command input.
void readDevice(LCharacter& fighter) {
    const bool training = trainingPlay() && fighterTrainingDummyControl() == 0;
    const bool local = fighter.side == fighterLocalSide();
    const std::int32_t recorder = training ? fighterRecordingState() : RECORDER_IDLE;
    const bool playerDrivesDummy = recorder == RECORDER_WAITING || recorder == RECORDER_RECORDING;
    const bool recorderDrivesDummy = playerDrivesDummy || recorder == RECORDER_PLAYBACK;
    const bool dummy = training && !local;

    RInput* input = sessionInput(fighter.inputSlot);
    if (training && playerDrivesDummy)
        input = local ? nullptr : sessionInput(fighter.side == 0 ? 1 : 0);
    DeviceWords words;
    if (input && !(dummy && !recorderDrivesDummy))
        words = wordsOf(*input, fighter, dummy);
    if (dummy && !recorderDrivesDummy &&
        (fighter.fighterFlags & LCharacter::FIGHTER_REGISTERED_PLAYER)) {
        const std::int32_t posture = fighterTrainingDummyPosture();
        if (posture == POSTURE_CROUCH)
            words.held = POSTURE_CROUCH_WORD;
        else if (posture == POSTURE_JUMP)
            words.held = POSTURE_JUMP_WORD;
    }
    if (training)
        runRecorder(fighter, local, words);
    fighter.commandInput.push(words.held, words.pressed, words.released, words.repeat,
                              (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0);
    if (local)
        fighter.appendInputLog();
}

void computerInput(LCharacter& fighter) {
    fighter.cpuThink();
    fighter.commandInput.deriveDirectionCodes();
}

void clearMatchStates(LCharacter& fighter) {
    std::fill(std::begin(fighter.matchStates), std::end(fighter.matchStates), MotionMatchState{});
}

// Steps 1 to 5 of the input phase; false when the step ends without command matching.
bool readInput(LCharacter& fighter) {
    if ((fighter.side == 0 || fighter.side == 1) && fighterSideEntryActive(fighter.side) &&
        fighter.inputStyleSource)
        fighter.inputStyle = static_cast<std::uint32_t>(*fighter.inputStyleSource);
    if (fighter.inputSlot == LCharacter::INPUT_SLOT_NONE)
        return false;
    const std::int32_t lock = battleLockWord();
    if (fighter.inputSlot > LCharacter::INPUT_SLOT_NONE) {
        if (lock != 0)
            fighter.commandInput.reset();
        else
            computerInput(fighter);
        return false;
    }
    if (inputSwitchedOff()) {
        fighter.commandInput.reset();
        clearMatchStates(fighter);
        return false;
    }
    if (lock == 1)
        fighter.commandInput.flags |= CommandInput::FLAG_INPUT_LOCK;
    else
        fighter.commandInput.flags =
            static_cast<std::uint8_t>(fighter.commandInput.flags & ~CommandInput::FLAG_INPUT_LOCK);
    if (fighter.controlMode == LCharacter::CONTROL_NONE) {
        fighter.commandInput.reset();
    } else if (fighter.controlMode != LCharacter::CONTROL_DEVICE) {
        fighter.inputStyle = 0;
        computerInput(fighter);
    } else {
        readDevice(fighter);
    }
    return true;
}

void matchCommands(LCharacter& fighter) {
    std::copy(std::begin(fighter.matchStates), std::end(fighter.matchStates),
              std::begin(fighter.savedMatchStates));
    fighter.hooks.onCommandCheck(&fighter);
    markInputSideChecked(fighter);
}

// The push-back of a received hit moves the fighter and decays.
void applyPushBack(LCharacter& fighter) {
    if (std::fabs(fighter.pushBackVelocity) < PUSH_BACK_REST)
        fighter.pushBackVelocity = 0.0f;
    fighter.position.x += fighter.pushBackVelocity;
    fighter.pushBackVelocity *= PUSH_BACK_DECAY;
}

} // namespace

void fighterPhase6(LObject* object) {
    LCharacter* fighter = fighterInPhase(object);
    if (!fighter)
        return;
    if (readInput(*fighter))
        matchCommands(*fighter);
    if (fighter->pendingHitStop <= 0.0f && !fighter->isHitStopped()) {
        applyPushBack(*fighter);
        fighter->runActionClock(true);
    }
}

void fighterPhase7(LObject* object) {
    LCharacter* fighter = fighterInPhase(object);
    if (!fighter || !facesThisStep(*fighter))
        return;
    if (fighter->updateFacing())
        rematchAfterTurn(*fighter);
}
