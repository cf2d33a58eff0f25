// Training upkeep at the end of every step: the gauge presets and refills, the dummy's control,
// posture, guard mode and damage display, the round restart, and the dummy's input under the
// application's recorder.
#include <cstdint>
#include <iterator>
#include <vector>

#include "game/app/game_app.h"
#include "game/battle/object_table.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace fighter_training_phase_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::sideInput;

constexpr std::int32_t TRAINING_PLAY = 4;
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
// Device bits of the default mapping: 0x10 is button 1, 0x200 a button outside 1 to 5.
constexpr std::uint32_t DEVICE_BUTTON_1 = 0x10;
constexpr std::uint32_t DEVICE_OTHER_BUTTON = 0x200;

// The gauge spent by the local fighter's next action update (0: none), so that a spend lands
// inside a step, where moves spend.
std::int32_t trainingPendingSpend = 0;

void spendingActionUpdate(LCharacter* fighter) {
    LCharacter::updateCommonAction(fighter);
    if (trainingPendingSpend != 0) {
        LCharacter::addGauge1(*fighter, -trainingPendingSpend);
        trainingPendingSpend = 0;
    }
}

// Training play with the local player on side 0, so that side 1's main fighter is the dummy;
// the pair has taken its first step (and the first refill).
class TrainingPhaseTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        trainingPendingSpend = 0;
        state().setPlayType(TRAINING_PLAY);
        state().setLocalSide(0);
        spawnPair();
        step();
    }

    TrainingState& training() { return state().training(); }
    TrainingSideOptions& options(int side) { return training().sides[side]; }
    void gaugeRefillsOff(int side) {
        options(side).value3 = 0;
        options(side).value5 = 0;
        options(side).value7 = 0;
    }
    LCharacter* fighterOfSide(int side) { return side == 0 ? first : second; }
    GameApp& app() { return battle->app(); }
};

TEST_F(TrainingPhaseTest, GaugePresetsSetTheGaugeClearTheRequestAndAskForARefill) {
    struct Case {
        int side;
        int request; // 1 to 3: the gauge
        std::int32_t setting;
        std::int16_t expected;
    };
    const Case cases[] = {
        {0, 1, 0, 0},     {0, 1, 1, 500},   {0, 1, 2, 1000}, {0, 1, 3, 1500}, {0, 1, 4, 2000},
        {0, 1, 5, 2500},  {0, 1, 6, 3000},  {1, 1, 3, 1500}, {0, 2, 0, 0},    {0, 2, 1, 1000},
        {0, 2, 2, 2000},  {0, 2, 3, 3000},  {1, 2, 4, 4000}, {0, 3, 0, 0},    {0, 3, 40, 40},
        {1, 3, 100, 100}, {0, 3, 200, 100}, // gauge 3 at most its maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "side " << c.side << " gauge " << c.request << " setting " << c.setting);
        LCharacter* fighter = fighterOfSide(c.side);
        gaugeRefillsOff(c.side);
        // Something else than the preset, so that the preset shows.
        LCharacter::setGauge1(*fighter, 123);
        LCharacter::setGauge2(*fighter, 123);
        LCharacter::setGauge3(*fighter, 77);
        fighter->refillDelay = -1;
        const LCharacter* other = fighterOfSide(1 - c.side);
        const std::int16_t otherGauges[] = {other->gauge1, other->gauge2};
        if (c.request == 1)
            options(c.side).value2 = c.setting;
        else if (c.request == 2)
            options(c.side).value4 = c.setting;
        else
            options(c.side).value6 = static_cast<std::uint8_t>(c.setting);
        training().sideCounters[c.side][c.request] = 1;
        step();
        const std::int16_t gauges[] = {fighter->gauge1, fighter->gauge2, fighter->gauge3};
        EXPECT_EQ(gauges[c.request - 1], c.expected);
        EXPECT_EQ(training().sideCounters[c.side][c.request], 0);
        // The raised refill request was taken in the same step: the delay of one step ran.
        EXPECT_EQ(training().sideCounters[c.side][0], 0);
        EXPECT_EQ(fighter->refillDelay, 0);
        // The other side's gauges are not touched.
        EXPECT_EQ(other->gauge1, otherGauges[0]);
        EXPECT_EQ(other->gauge2, otherGauges[1]);
    }
}

TEST_F(TrainingPhaseTest, AGaugeOneChoiceOutsideTheTableLeavesTheGaugeButTakesTheRequest) {
    gaugeRefillsOff(0);
    LCharacter::setGauge1(*first, 700);
    options(0).value2 = 7;
    training().sideCounters[0][1] = 1;
    step();
    EXPECT_EQ(first->gauge1, 700);
    EXPECT_EQ(training().sideCounters[0][1], 0);
}

TEST_F(TrainingPhaseTest, APresetIsFollowedByTheRefillOfTheGaugesWithTheirOptionsOn) {
    gaugeRefillsOff(0);
    options(0).value3 = 1; // gauge 1 refills
    options(0).value4 = 1;
    LCharacter::setGauge1(*first, 0);
    training().sideCounters[0][2] = 1; // gauge 2 preset: 1000
    step();
    EXPECT_EQ(first->gauge2, 1000);
    EXPECT_EQ(first->gauge1, 0);
    step();
    EXPECT_EQ(first->gauge1, first->gauge1Max);
    EXPECT_EQ(first->gauge2, 1000);
}

TEST_F(TrainingPhaseTest, TheHitPointRefillOptionProtectsTheFighter) {
    EXPECT_NE(first->hitFlags & LCharacter::HIT_FLAG_PROTECTED, 0);
    options(0).value1 = 0;
    step();
    EXPECT_EQ(first->hitFlags & LCharacter::HIT_FLAG_PROTECTED, 0);
    EXPECT_NE(second->hitFlags & LCharacter::HIT_FLAG_PROTECTED, 0);
    // Switched on again, the refill comes at once.
    LCharacter::setHp(*first, 10);
    first->refillDelay = -1;
    options(0).value1 = 1;
    step();
    EXPECT_NE(first->hitFlags & LCharacter::HIT_FLAG_PROTECTED, 0);
    EXPECT_EQ(first->hp, first->hpMax);
}

TEST_F(TrainingPhaseTest, ARefillRequestRefillsOneStepLaterByTheSideOptions) {
    struct Case {
        bool hpRefill, gauge1Refill, gauge2Refill, gauge3Refill;
    };
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.hpRefill << c.gauge1Refill << c.gauge2Refill << c.gauge3Refill);
        options(0).value1 = c.hpRefill ? 1 : 0;
        options(0).value3 = c.gauge1Refill ? 1 : 0;
        options(0).value5 = c.gauge2Refill ? 1 : 0;
        options(0).value7 = c.gauge3Refill ? 1 : 0;
        step(); // the option change settles (switching the hp option on refills at once)
        LCharacter::setHp(*first, 50);
        LCharacter::setGauge1(*first, 10);
        LCharacter::setGauge2(*first, 20);
        LCharacter::setGauge3(*first, 30);
        training().sideCounters[0][0] = 1;
        step();
        EXPECT_EQ(training().sideCounters[0][0], 0);
        EXPECT_EQ(first->hp, 50);
        EXPECT_EQ(first->gauge1, 10);
        step();
        EXPECT_EQ(first->hp, c.hpRefill ? first->hpMax : 50);
        EXPECT_EQ(first->hpRecoverLimit, c.hpRefill ? first->hpMax : 50);
        EXPECT_EQ(first->gauge1, c.gauge1Refill ? first->gauge1Max : 10);
        EXPECT_EQ(first->gauge2, c.gauge2Refill ? first->gauge2Max : 20);
        // Gauge 3 regenerates by itself; it is full only by the refill.
        EXPECT_EQ(first->gauge3 == first->gauge3Max, c.gauge3Refill);
        EXPECT_EQ(first->refillDelay, -1);
    }
}

TEST_F(TrainingPhaseTest, GaugesRefillOneHundredFiftyStepsAfterTheLastSpend) {
    first->hooks.onActionUpdate = &spendingActionUpdate;
    LCharacter::setHp(*first, 100);
    // The spend of this step restarts the delay; a second one 40 steps later restarts it again.
    trainingPendingSpend = 1000;
    step();
    EXPECT_EQ(first->gauge1, first->gauge1Max - 1000);
    steps(39);
    trainingPendingSpend = 500;
    step(); // the last spend's step
    EXPECT_EQ(first->gauge1, first->gauge1Max - 1500);
    steps(149);
    EXPECT_EQ(first->hp, 100);
    EXPECT_EQ(first->gauge1, first->gauge1Max - 1500);
    step(); // the 150th step after the last spend
    EXPECT_EQ(first->hp, first->hpMax);
    EXPECT_EQ(first->gauge1, first->gauge1Max);
}

TEST_F(TrainingPhaseTest, TheDummyPostureIsHeldWhileTheRecorderLeavesTheDummyAlone) {
    struct Case {
        std::int32_t posture;
        std::int32_t recorder;
        std::uint32_t dummyHeld;
    };
    const Case cases[] = {
        {0, GameApp::RECORDING_OFF, 0},      {1, GameApp::RECORDING_OFF, DOWN},
        {2, GameApp::RECORDING_OFF, UP},     {1, GameApp::RECORDING_HELD, DOWN},
        {1, GameApp::RECORDING_ARMED, 0},    // the player drives the dummy (and holds nothing)
        {2, GameApp::RECORDING_PLAYBACK, 0}, // the (empty) recording drives the dummy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "posture " << c.posture << " recorder " << c.recorder);
        training().word = c.posture;
        app().setRecordingState(c.recorder);
        step();
        EXPECT_EQ(second->commandInput.held, c.dummyHeld);
        EXPECT_EQ(first->commandInput.held, 0u);
    }
}

TEST_F(TrainingPhaseTest, AnIdleRecorderLeavesTheDummyWithoutInput) {
    sideInput(0).hold(RIGHT, 3);
    sideInput(1).hold(LEFT | DEVICE_BUTTON_1, 3);
    steps(3);
    EXPECT_EQ(second->commandInput.held, 0u);
    EXPECT_EQ(second->commandInput.pressed, 0u);
    EXPECT_EQ(first->commandInput.held, RIGHT);
}

TEST_F(TrainingPhaseTest, TheDummyControlByteSelectsWhoDrivesTheDummy) {
    struct Case {
        std::uint8_t control;
        std::uint32_t controlMode;
        bool readsOwnSlot;
    };
    const Case cases[] = {{1, 1, false},
                          {0, LCharacter::CONTROL_DEVICE, false},
                          {2, LCharacter::CONTROL_DEVICE, true}};
    training().word2 = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << int{c.control});
        state().setInputDevice(1, INPUT_DEVICE_NONE);
        training().sharedFlag = c.control;
        sideInput(1).hold(LEFT, 2);
        steps(2);
        EXPECT_EQ(second->controlMode, c.controlMode);
        EXPECT_EQ(first->controlMode, LCharacter::CONTROL_DEVICE);
        EXPECT_EQ(state().inputDevice(1), c.control == 2 ? 3 : INPUT_DEVICE_NONE);
        if (c.controlMode == LCharacter::CONTROL_DEVICE) {
            EXPECT_EQ(second->commandInput.held, c.readsOwnSlot ? LEFT : 0u);
        }
    }
}

TEST_F(TrainingPhaseTest, TheGuardSettingSetsTheDummyGuardModeOnlyForADummy) {
    struct Case {
        std::uint8_t control;
        std::int32_t setting;
        std::uint8_t before;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {0, 0, 2, 0}, {0, 3, 0, 1}, {0, 2, 0, 2},
        {0, 4, 0, 3}, {0, 1, 2, 2}, // a setting without a mode leaves it
        {1, 3, 2, 0}, {2, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "control " << int{c.control} << " setting " << c.setting);
        training().sharedFlag = c.control;
        training().guardWord = c.setting;
        second->setDummyGuardMode(c.before);
        step();
        EXPECT_EQ(second->dummyGuardMode(), c.expected);
    }
}

TEST_F(TrainingPhaseTest, TheDummysDamageReachesTheBattleModesDisplay) {
    second->lastHitDamage = 321;
    second->comboDamage = 654;
    first->lastHitDamage = 999;
    first->comboDamage = 999;
    step();
    EXPECT_EQ(mode->trainingLastHitDamage, 321);
    EXPECT_EQ(mode->trainingComboDamage, 654);
}

TEST_F(TrainingPhaseTest, TheRestartRequestRestartsTheRoundOnce) {
    mode->calls.clear();
    training().restartRequest = 1;
    step();
    EXPECT_EQ(mode->count("restartRound"), 1);
    EXPECT_EQ(training().restartRequest, 0);
    steps(2);
    EXPECT_EQ(mode->count("restartRound"), 1);
}

TEST_F(TrainingPhaseTest, AWaitingRecorderHandsTheLocalPlayersDeviceToTheDummy) {
    app().setRecordingState(GameApp::RECORDING_ARMED);
    sideInput(1).hold(LEFT, 2); // the dummy's own slot is not read
    steps(2);
    EXPECT_EQ(app().recordingState(), GameApp::RECORDING_ARMED);
    EXPECT_EQ(second->commandInput.held, 0u);
    EXPECT_EQ(app().recording().count, 0u);

    sideInput(0).hold(RIGHT, 1);
    step();
    EXPECT_EQ(first->commandInput.held, 0u);
    EXPECT_EQ(second->commandInput.held, RIGHT);
    // The first input started the recording, which took this step already.
    EXPECT_EQ(app().recordingState(), GameApp::RECORDING_ACTIVE);
    EXPECT_EQ(app().recording().count, 1u);
}

TEST_F(TrainingPhaseTest, ButtonsOneToFiveOrADirectionStartTheRecording) {
    struct Case {
        std::uint32_t device;
        bool starts;
    };
    const Case cases[] = {
        {DEVICE_BUTTON_1, true},      {DOWN, true}, {LEFT | DEVICE_BUTTON_1, true},
        {DEVICE_OTHER_BUTTON, false}, {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device word " << std::hex << c.device);
        app().setRecordingState(GameApp::RECORDING_ARMED);
        sideInput(0).hold(c.device, 1).hold(0, 1);
        steps(2);
        EXPECT_EQ(app().recordingState(),
                  c.starts ? GameApp::RECORDING_ACTIVE : GameApp::RECORDING_ARMED);
        app().clearRecording();
    }
}

TEST_F(TrainingPhaseTest, TheRecordingTakesTheDummysHeldWordEveryStep) {
    const std::vector<std::uint32_t> script = {RIGHT, RIGHT, LEFT,        DOWN | RIGHT, 0,
                                               UP,    UP,    DOWN | LEFT, DOWN};
    app().setRecordingState(GameApp::RECORDING_ACTIVE);
    for (const std::uint32_t word : script)
        sideInput(0).hold(word, 1);
    std::vector<std::uint32_t> held;
    for (std::size_t i = 0; i < script.size(); ++i) {
        step();
        held.push_back(second->commandInput.held);
        EXPECT_EQ(app().recording().count, i + 1);
        EXPECT_EQ(first->commandInput.held, 0u);
    }
    EXPECT_EQ(app().recordingState(), GameApp::RECORDING_ACTIVE);
    // The dummy stands right of its opponent: the recording plays back unmirrored there.
    for (std::size_t i = 0; i < script.size(); ++i) {
        EXPECT_EQ(held[i], script[i]) << "step " << i;
        EXPECT_EQ(app().recording().frameAt(static_cast<std::int32_t>(i), true), held[i])
            << "step " << i;
    }
}

TEST_F(TrainingPhaseTest, AFullRecordingSwitchesTheRecorderToHeld) {
    for (std::uint32_t i = 0; i + 2 < InputReplay::FRAME_CAPACITY; ++i)
        ASSERT_TRUE(app().recordInputFrame(RIGHT, 1, false));
    app().setRecordingState(GameApp::RECORDING_ACTIVE);
    sideInput(0).hold(LEFT, 3);
    step();
    EXPECT_EQ(app().recordingState(), GameApp::RECORDING_ACTIVE);
    EXPECT_EQ(app().recording().count, InputReplay::FRAME_CAPACITY - 1);
    step();
    EXPECT_EQ(app().recordingState(), GameApp::RECORDING_HELD);
    EXPECT_EQ(app().recording().count, InputReplay::FRAME_CAPACITY);
    EXPECT_EQ(app().recording().frameAt(InputReplay::FRAME_CAPACITY - 1, true), LEFT);
    // Held, the recorder leaves the dummy alone and the player has the own fighter back.
    step();
    EXPECT_EQ(second->commandInput.held, 0u);
    EXPECT_EQ(first->commandInput.held, LEFT);
    EXPECT_EQ(app().recording().count, InputReplay::FRAME_CAPACITY);
}

TEST_F(TrainingPhaseTest, PlaybackFeedsTheRecordingToTheDummy) {
    struct Case {
        std::int32_t recordedSide; // 1: recorded with the opponent on the left, as the dummy
        std::vector<std::uint32_t> recorded;
        std::vector<std::uint32_t> played;
    };
    const Case cases[] = {
        {1, {RIGHT, RIGHT | DOWN, 0, LEFT, UP}, {RIGHT, RIGHT | DOWN, 0, LEFT, UP}},
        {0, {RIGHT, RIGHT | DOWN, 0, LEFT, UP}, {LEFT, LEFT | DOWN, 0, RIGHT, UP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "recorded on side " << c.recordedSide);
        app().clearRecording();
        for (const std::uint32_t word : c.recorded)
            ASSERT_TRUE(app().recordInputFrame(word, c.recordedSide, false));
        app().rewindRecording();
        app().setRecordingState(GameApp::RECORDING_PLAYBACK);
        sideInput(0).hold(DOWN, static_cast<int>(c.played.size()));
        sideInput(1).hold(UP, static_cast<int>(c.played.size()));
        for (std::size_t i = 0; i < c.played.size(); ++i) {
            step();
            EXPECT_EQ(second->commandInput.held, c.played[i]) << "step " << i;
            EXPECT_EQ(first->commandInput.held, DOWN) << "step " << i;
        }
        // Past the end (no loop) the recorder stops and the dummy gets nothing more.
        step();
        EXPECT_EQ(app().recordingState(), GameApp::RECORDING_OFF);
        EXPECT_EQ(second->commandInput.held, 0u);
    }
}

// Left and right exchanged: what a step played from the other side holds.
std::uint32_t mirrored(std::uint32_t word) {
    return (word & ~(LEFT | RIGHT)) | (word & LEFT ? RIGHT : 0u) | (word & RIGHT ? LEFT : 0u);
}

// The words a step pushed into the dummy's command input.
struct PushedWords {
    std::uint32_t held;
    std::uint32_t pressed;
    std::uint32_t released;
    bool operator==(const PushedWords&) const = default;
};

PushedWords pushedWords(const LCharacter& fighter) {
    const InputStepEntry& newest = fighter.commandInput.raw[0];
    return {newest.held, newest.pressed, newest.released};
}

PushedWords mirrored(const PushedWords& words) {
    return {mirrored(words.held), mirrored(words.pressed), mirrored(words.released)};
}

// A player's run of inputs: directions, diagonals and buttons 1 to 5 held for one to eight
// steps, from a fixed sequence; it opens with a direction, so that the recording starts at once.
std::vector<std::uint32_t> playerInputs(std::size_t length) {
    constexpr std::uint32_t DEVICE_BUTTONS[] = {0x10, 0x8, 0x2, 0x4, 0x80};
    const std::uint32_t words[] = {RIGHT,
                                   LEFT,
                                   DOWN | RIGHT,
                                   UP | LEFT,
                                   DOWN,
                                   0,
                                   DEVICE_BUTTONS[0],
                                   DEVICE_BUTTONS[1] | RIGHT,
                                   DEVICE_BUTTONS[2] | DOWN,
                                   DEVICE_BUTTONS[3],
                                   DEVICE_BUTTONS[4] | LEFT,
                                   DOWN | LEFT | DEVICE_BUTTONS[0],
                                   UP};
    std::vector<std::uint32_t> inputs{RIGHT};
    std::uint32_t seed = 12345;
    while (inputs.size() < length) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t word = words[(seed >> 16) % std::size(words)];
        const std::size_t run = 1 + (seed >> 8) % 8;
        for (std::size_t i = 0; i < run && inputs.size() < length; ++i)
            inputs.push_back(word);
    }
    return inputs;
}

TEST_F(TrainingPhaseTest, SixHundredStepsRecordedThroughTheDummyPlayMirroredFromTheOtherSide) {
    constexpr std::size_t LENGTH = 600;
    const std::vector<std::uint32_t> inputs = playerInputs(LENGTH);
    app().setRecordingState(GameApp::RECORDING_ARMED);
    for (const std::uint32_t word : inputs)
        sideInput(0).hold(word, 1);
    std::vector<PushedWords> recorded;
    for (std::size_t i = 0; i < LENGTH; ++i) {
        // The dummy walks and jumps as the player makes it; it is kept on the player's right.
        first->position.x = -0.5f;
        second->position.x = 0.5f;
        step();
        recorded.push_back(pushedWords(*second));
        ASSERT_EQ(first->commandInput.raw[0].held, 0u) << "step " << i;
    }
    ASSERT_EQ(app().recordingState(), GameApp::RECORDING_ACTIVE);
    ASSERT_EQ(app().recording().count, LENGTH);
    ASSERT_NE(second->facingFlags & LCharacter::FACING_OPPONENT_LEFT, 0)
        << "the recording was made with the player on the dummy's left";

    app().setRecordingState(GameApp::RECORDING_HELD);
    first->position.x = 0.5f;
    second->position.x = -0.5f;
    step();
    ASSERT_EQ(second->facingFlags & LCharacter::FACING_OPPONENT_LEFT, 0)
        << "the dummy now has the player on its right";
    EXPECT_EQ(second->commandInput.raw[0].held, 0u) << "a held recorder leaves the dummy alone";

    app().rewindRecording();
    app().setRecordingState(GameApp::RECORDING_PLAYBACK);
    sideInput(0).hold(DOWN, static_cast<int>(LENGTH));
    sideInput(1).hold(UP, static_cast<int>(LENGTH));
    for (std::size_t i = 0; i < LENGTH; ++i) {
        // Kept on the player's left as it was kept on the right while recording.
        first->position.x = 0.5f;
        second->position.x = -0.5f;
        step();
        ASSERT_EQ(pushedWords(*second), mirrored(recorded[i])) << "step " << i;
        ASSERT_EQ(first->commandInput.raw[0].held, DOWN) << "step " << i;
        EXPECT_EQ(app().playbackCursor(), i + 1);
    }
    step();
    EXPECT_EQ(app().recordingState(), GameApp::RECORDING_OFF);
    EXPECT_EQ(pushedWords(*second), (PushedWords{0, 0, 0}));
}

TEST_F(TrainingPhaseTest, ALoopingPlaybackStartsOverAndPressesStepZerosBitsAgain) {
    // Recorded through the dummy: down with button 1, then down alone for two steps.
    constexpr std::uint32_t BUTTON_1 = CommandInput::BUTTON_1;
    app().setRecordingState(GameApp::RECORDING_ARMED);
    sideInput(0).hold(DOWN | DEVICE_BUTTON_1, 1).hold(DOWN, 2);
    steps(3);
    ASSERT_EQ(app().recording().count, 3u);
    app().setRecordingState(GameApp::RECORDING_HELD);
    step();

    app().setRecordingLoop(true);
    app().rewindRecording();
    app().setRecordingState(GameApp::RECORDING_PLAYBACK);
    const PushedWords stepZero{DOWN | BUTTON_1, DOWN | BUTTON_1, 0};
    const PushedWords stepOne{DOWN, 0, BUTTON_1};
    const PushedWords stepTwo{DOWN, 0, 0};
    // Step 0 follows the last step as it follows an empty one: down, held all along, is
    // pressed again.
    const PushedWords expected[] = {stepZero, stepOne, stepTwo, stepZero,
                                    stepOne,  stepTwo, stepZero};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        step();
        EXPECT_EQ(pushedWords(*second), expected[i]) << "step " << i;
        EXPECT_EQ(app().recordingState(), GameApp::RECORDING_PLAYBACK) << "step " << i;
    }
    EXPECT_EQ(app().playbackCursor(), 1u);
}

TEST_F(TrainingPhaseTest, TheRecordingKeepsTheLocalSidesStyleAndPlaybackHandsItToTheDummy) {
    struct Case {
        const char* name;
        bool localEntryActive;
        std::int32_t localEntryStyle;
        std::uint32_t playerStyle; // the local fighter's own, taken without an active entry
        bool recorded;
    };
    const Case cases[] = {
        {"the local entry's style", true, 1, 0, true},
        {"the local entry's style over the player's", true, 0, 1, false},
        {"the player's style without a local entry", false, 0, 1, true},
        {"no style anywhere", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().clearRecording();
        state().entry(0).active = c.localEntryActive ? 1 : 0;
        state().entry(0).controlWord = c.localEntryStyle;
        first->inputStyle = c.playerStyle;
        second->inputStyle = 0;
        app().setRecordingState(GameApp::RECORDING_ACTIVE);
        sideInput(0).hold(RIGHT, 2);
        steps(2);
        ASSERT_EQ(app().recording().count, 2u);
        EXPECT_EQ(second->inputStyle, c.recorded ? 1u : 0u) << "the dummy plays in that style";
        EXPECT_EQ(app().recording().styleAt(0), c.recorded);
        EXPECT_EQ(app().recording().styleAt(1), c.recorded);

        // Played back, the dummy takes the recorded style whatever it had.
        app().setRecordingState(GameApp::RECORDING_HELD);
        second->inputStyle = c.recorded ? 0u : 1u;
        app().rewindRecording();
        app().setRecordingState(GameApp::RECORDING_PLAYBACK);
        step();
        EXPECT_EQ(second->inputStyle, c.recorded ? 1u : 0u);
        EXPECT_EQ(second->commandInput.raw[0].held, RIGHT);
        step();
        step(); // past the end: the recorder stops
        EXPECT_EQ(app().recordingState(), GameApp::RECORDING_OFF);
    }
}

} // namespace fighter_training_phase_tests
