// The fighter's input side of a step: which fighters run their phases at all, what the battle
// lock word does to the command input and the move starts, the command matching corrected when
// the fighter turns after the input phase, the contact bits and status colour of the first phase,
// and the words a fighter reads inside and outside a net-play match.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/media/input_manager.h"
#include "engine/media/net_input.h"
#include "game/fighter/command_input.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_game_state.h"

namespace fighter_input_phase_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;
using fighter_phase_fixture::sideInput;

// Device bit 0x10 is game button 1 under the default mapping.
constexpr std::uint32_t DEVICE_BUTTON_1 = 0x10;

// What the hooks of these tests saw.
int inputPhaseActionUpdates = 0;
int inputPhaseCommandChecks = 0;
int inputPhaseMoveAsks = 0;
std::vector<bool> inputPhaseCheckFacings; // the command input's facing at each check

void countActionUpdate(LCharacter* /*fighter*/) {
    ++inputPhaseActionUpdates;
}

// Advances the first and the last match state by one, as a command check that finds one more
// step of a command would, and notes the facing it matched under.
void advanceMatchStates(LCharacter* fighter) {
    ++inputPhaseCommandChecks;
    ++fighter->matchStates[0].counter;
    ++fighter->matchStates[LCharacter::MATCH_STATE_COUNT - 1].counter;
    inputPhaseCheckFacings.push_back(
        (fighter->commandInput.flags & CommandInput::FLAG_FACING_LEFT) != 0);
}

bool countMoveAsk(LCharacter* /*fighter*/) {
    ++inputPhaseMoveAsks;
    return false;
}

class InputPhaseTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        inputPhaseActionUpdates = 0;
        inputPhaseCommandChecks = 0;
        inputPhaseMoveAsks = 0;
        inputPhaseCheckFacings.clear();
    }

    // Steps in which every phase would change something of the first fighter: a direction and
    // a button held, the opponent crossing over, gauge 1 and gauge 3 due to regenerate. None of
    // it may happen, and none of the counting hooks may run.
    void expectFirstFighterUntouched(int stepCount) {
        const CommandInput inputBefore = first->commandInput;
        const std::vector<MotionMatchState> statesBefore(std::begin(first->matchStates),
                                                         std::end(first->matchStates));
        const std::int16_t actionFrameBefore = first->actionFrame;
        const std::int16_t battleFramesBefore = first->battleFrames;
        const std::uint8_t facingBefore = first->facingFlags;
        const std::uint8_t guardFlagsBefore = first->guardFlags;
        const std::int16_t gauge1Before = first->gauge1;
        const std::int16_t gauge3Before = first->gauge3;
        sideInput(0).hold(CommandInput::DIRECTION_DOWN | DEVICE_BUTTON_1, stepCount);
        second->position.x = -1.5f;

        steps(stepCount);

        EXPECT_EQ(std::memcmp(&inputBefore, &first->commandInput, sizeof(CommandInput)), 0);
        EXPECT_TRUE(std::equal(statesBefore.begin(), statesBefore.end(),
                               std::begin(first->matchStates),
                               [](const MotionMatchState& a, const MotionMatchState& b) {
                                   return a.matched == b.matched && a.step == b.step &&
                                          a.counter == b.counter && a.age == b.age;
                               }));
        EXPECT_EQ(first->actionFrame, actionFrameBefore);
        EXPECT_EQ(first->battleFrames, battleFramesBefore);
        EXPECT_EQ(first->facingFlags, facingBefore);
        EXPECT_EQ(first->guardFlags, guardFlagsBefore);
        EXPECT_EQ(first->gauge1, gauge1Before);
        EXPECT_EQ(first->gauge3, gauge3Before);
        EXPECT_EQ(inputPhaseActionUpdates, 0);
        EXPECT_EQ(inputPhaseCommandChecks, 0);
        EXPECT_EQ(inputPhaseMoveAsks, 0);
    }

    // The first fighter alive and standing, with hooks that count its action updates, command
    // checks and move starts, in colour 6 (gauge 1 regenerates) with gauge 3 due to rise.
    void prepareCountingFighter() {
        spawnPair();
        step();
        holdAction(*first);
        first->hooks.onActionUpdate = &countActionUpdate;
        first->hooks.onCommandCheck = &advanceMatchStates;
        first->hooks.onTryMovement = &countMoveAsk;
        first->colorIndex = 6;
        first->gauge3 = 0;
        first->gauge3RegenCountdown = 0;
        inputPhaseCommandChecks = 0;
        inputPhaseActionUpdates = 0;
        inputPhaseMoveAsks = 0;
    }
};

TEST_F(InputPhaseTest, AFighterInLifeStateTwoRunsNoPhaseWork) {
    prepareCountingFighter();
    first->lifeState = LObject::LIFE_ENDING;
    const std::int16_t secondFrames = second->battleFrames;
    expectFirstFighterUntouched(4);
    EXPECT_EQ(first->lifeState, LObject::LIFE_ENDING);
    // The world did step: the other fighter lived on.
    EXPECT_EQ(second->battleFrames, secondFrames + 4);
}

TEST_F(InputPhaseTest, LockWordThreeStopsEveryPhaseOfTheFighters) {
    prepareCountingFighter();
    setBattleLockWord(state(), 3);
    const std::int16_t secondFrames = second->battleFrames;
    expectFirstFighterUntouched(3);
    EXPECT_EQ(second->battleFrames, secondFrames);
    // Unlocked, the fighter goes on where it stopped.
    setBattleLockWord(state(), 0);
    step();
    EXPECT_EQ(inputPhaseCommandChecks, 1);
    EXPECT_EQ(inputPhaseActionUpdates, 1);
}

TEST_F(InputPhaseTest, LockWordTwoClearsTheCommandInputAndEveryMatchStateEachStep) {
    spawnPair();
    holdAction(*first);
    first->hooks.onCommandCheck = &advanceMatchStates;
    sideInput(0).hold(CommandInput::DIRECTION_DOWN, 6);
    steps(2);
    ASSERT_NE(first->commandInput.history[0].held, 0u);
    ASSERT_NE(first->matchStates[0].counter, 0);

    setBattleLockWord(state(), 2);
    const int checksBefore = inputPhaseCommandChecks;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Whatever the record and the states hold going into a locked step is gone after it.
        first->commandInput.held = 0x1234;
        first->commandInput.history[7].held = 0x1234;
        first->commandInput.shortHistory[3].pressed = CommandInput::BUTTON_1;
        first->commandInput.raw[1].pressed = CommandInput::BUTTON_1;
        for (MotionMatchState& matchState : first->matchStates)
            matchState = MotionMatchState{1, 2, 3, 4};
        step();
        CommandInput cleared;
        cleared.flags = first->commandInput.flags;
        EXPECT_EQ(std::memcmp(&cleared, &first->commandInput, sizeof(CommandInput)), 0);
        EXPECT_TRUE(std::all_of(std::begin(first->matchStates), std::end(first->matchStates),
                                [](const MotionMatchState& s) {
                                    return s.matched == 0 && s.step == 0 && s.counter == 0 &&
                                           s.age == 0;
                                }));
    }
    // No command is matched while the input is off.
    EXPECT_EQ(inputPhaseCommandChecks, checksBefore);

    setBattleLockWord(state(), 0);
    step();
    EXPECT_NE(first->commandInput.held & CommandInput::DIRECTION_DOWN, 0u);
    EXPECT_EQ(inputPhaseCommandChecks, checksBefore + 1);
}

TEST_F(InputPhaseTest, APressMadeJustBeforeLockWordTwoDoesNotSurviveIt) {
    // Button 1 reaches the fighter one step after its press; the lock falls on that step.
    const struct {
        std::int32_t lockOnTheNextStep;
        bool pressRemembered;
    } cases[] = {{0, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lockOnTheNextStep);
        spawnPair();
        holdAction(*first);
        step();
        sideInput(0).hold(DEVICE_BUTTON_1, 1);
        step();
        setBattleLockWord(state(), c.lockOnTheNextStep);
        step();
        setBattleLockWord(state(), 0);
        step();
        EXPECT_EQ(first->commandInput.anyPressedRecently(CommandInput::BUTTON_1),
                  c.pressRemembered);
    }
}

TEST_F(InputPhaseTest, LockWordOneLocksTheCommandInputAndStartsNoMove) {
    spawnPair();
    holdAction(*first);
    first->hooks.onTryAttack1 = &countMoveAsk;
    sideInput(0).hold(CommandInput::DIRECTION_DOWN, 5);
    step();
    ASSERT_EQ(inputPhaseMoveAsks, 1);
    inputPhaseMoveAsks = 0;

    setBattleLockWord(state(), 1);
    steps(3);
    EXPECT_TRUE(first->commandInput.isLocked());
    // The input is still read, but answers no test, and no move start is asked for.
    EXPECT_NE(first->commandInput.held & CommandInput::DIRECTION_DOWN, 0u);
    EXPECT_FALSE(first->commandInput.isDirectionHeld(INPUT_CODE_DOWN));
    EXPECT_EQ(inputPhaseMoveAsks, 0);

    setBattleLockWord(state(), 0);
    step();
    EXPECT_FALSE(first->commandInput.isLocked());
    EXPECT_TRUE(first->commandInput.isDirectionHeld(INPUT_CODE_DOWN));
    EXPECT_EQ(inputPhaseMoveAsks, 1);
}

// Where the test turns the fighter: its action update (the input phase, so the facing phase
// after it sees the turn) or its movement start (the move phase, so the phase after that sees
// it). The target is where the fighter is put, once.
int inputPhaseTurnIn = 0; // 7 or 9
float inputPhaseTurnTo = 0.0f;
bool inputPhaseTurnArmed = false;

void turnInActionUpdate(LCharacter* fighter) {
    if (inputPhaseTurnArmed && inputPhaseTurnIn == 7) {
        fighter->position.x = inputPhaseTurnTo;
        inputPhaseTurnArmed = false;
    }
}

bool turnInMoveStart(LCharacter* fighter) {
    if (inputPhaseTurnArmed && inputPhaseTurnIn == 9) {
        fighter->position.x = inputPhaseTurnTo;
        inputPhaseTurnArmed = false;
    }
    return false;
}

TEST_F(InputPhaseTest, ATurnAfterTheInputPhaseMatchesCommandsOnceUnderTheNewFacing) {
    spawnPair();
    holdAction(*first);
    first->hooks.onCommandCheck = &advanceMatchStates;
    first->hooks.onActionUpdate = &turnInActionUpdate;
    first->hooks.onTryMovement = &turnInMoveStart;
    step();
    ASSERT_EQ(first->facingFlags & LCharacter::FACING_INPUT_LEFT, 0);

    // The opponent stands at 0.5: the first turn puts the fighter past it, the second back.
    const struct {
        const char* name;
        int turnIn;
        float to;
        bool inputLeftAfter;
    } cases[] = {
        {"turned by the action update", 7, 0.9f, true},
        {"turned by a move start", 9, -0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inputPhaseTurnIn = c.turnIn;
        inputPhaseTurnTo = c.to;
        inputPhaseTurnArmed = true;
        const std::uint16_t firstBefore = first->matchStates[0].counter;
        const std::uint16_t lastBefore =
            first->matchStates[LCharacter::MATCH_STATE_COUNT - 1].counter;
        const int checksBefore = inputPhaseCommandChecks;
        inputPhaseCheckFacings.clear();

        step();

        ASSERT_FALSE(inputPhaseTurnArmed);
        EXPECT_EQ((first->facingFlags & LCharacter::FACING_INPUT_LEFT) != 0, c.inputLeftAfter);
        // Checked twice, under the old facing and then the new one, but advanced once.
        EXPECT_EQ(inputPhaseCommandChecks, checksBefore + 2);
        EXPECT_EQ(inputPhaseCheckFacings, (std::vector<bool>{!c.inputLeftAfter, c.inputLeftAfter}));
        EXPECT_EQ(first->matchStates[0].counter, firstBefore + 1);
        EXPECT_EQ(first->matchStates[LCharacter::MATCH_STATE_COUNT - 1].counter, lastBefore + 1);
        EXPECT_EQ((first->facingFlags & LCharacter::FACING_CHECKED_LEFT) != 0, c.inputLeftAfter);

        // The next step checks once again.
        step();
        EXPECT_EQ(inputPhaseCommandChecks, checksBefore + 3);
        EXPECT_EQ(first->matchStates[0].counter, firstBefore + 2);
    }
}

// What the first phase left for the input phase to see.
struct FirstPhaseResult {
    std::uint8_t contactBits = 0;
    std::uint8_t guardFlags = 0;
    std::uint8_t hitSparkMark = 0;
    std::int16_t colorResetCount = 0;
    std::int16_t statusColorStart = 0;
    std::uint8_t statusKind = 0;
    float colour[4] = {};
};
FirstPhaseResult inputPhaseFirstPhaseSeen;

void noteFirstPhaseResult(LCharacter* fighter) {
    FirstPhaseResult& seen = inputPhaseFirstPhaseSeen;
    seen.contactBits = fighter->hitStateFlags & 0x03;
    seen.guardFlags = fighter->guardFlags;
    seen.hitSparkMark = fighter->hitSparkMark;
    seen.colorResetCount = fighter->colorResetCount;
    seen.statusColorStart = fighter->statusColorStart;
    seen.statusKind = fighter->statusKind;
    std::copy(std::begin(fighter->colour), std::end(fighter->colour), std::begin(seen.colour));
}

TEST_F(InputPhaseTest, TheFirstPhaseSetsContactBitsGuardFlagsAndCountsTheStatusColour) {
    spawnPair();
    holdAction(*first);
    first->hooks.onCommandCheck = &noteFirstPhaseResult;
    step();

    const struct {
        const char* name;
        bool guarded;
        bool damaged;
        std::uint8_t contactBitsBefore;
        std::int16_t countBefore;
        std::uint8_t contactBits;
        std::int16_t count;
        bool white;
    } cases[] = {
        {"no contact", false, false, 0x00, -1, 0x00, -1, false},
        {"guarded", true, false, 0x00, -1, 0x01, -1, false},
        {"hit", false, true, 0x00, -1, 0x03, -1, false},
        {"guarded and hit", true, true, 0x00, -1, 0x03, -1, false},
        {"earlier contact is kept", false, false, 0x03, -1, 0x03, -1, false},
        {"status colour running", false, false, 0x00, 5, 0x00, 4, false},
        {"status colour runs out", false, false, 0x00, 0, 0x00, -1, true},
    };
    static constexpr float RED[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first->guardedTarget = c.guarded ? second->handle : 0;
        first->damagedTarget = c.damaged ? second->handle : 0;
        first->hitStateFlags =
            static_cast<std::uint8_t>((first->hitStateFlags & ~0x03) | c.contactBitsBefore);
        first->guardFlags = LCharacter::GUARD_DECIDED | LCharacter::DUMMY_GUARD_ALWAYS;
        first->hitSparkMark = 7;
        first->colorResetCount = c.countBefore;
        first->statusColorStart = 40;
        first->statusKind = 3;
        std::copy(std::begin(RED), std::end(RED), std::begin(first->colour));

        step();

        const FirstPhaseResult& seen = inputPhaseFirstPhaseSeen;
        EXPECT_EQ(seen.contactBits, c.contactBits);
        // The guard decision is cleared, the previous step's attacks are read, the dummy's
        // guard mode stays.
        EXPECT_EQ(seen.guardFlags,
                  LCharacter::GUARD_READS_PREVIOUS | LCharacter::DUMMY_GUARD_ALWAYS);
        EXPECT_EQ(seen.hitSparkMark, 0);
        EXPECT_EQ(seen.colorResetCount, c.count);
        EXPECT_EQ(seen.statusColorStart, c.white ? -1 : 40);
        EXPECT_EQ(seen.statusKind, c.white ? 255 : 3);
        const float* expected = c.white ? nullptr : RED;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(seen.colour[i], expected ? expected[i] : 1.0f) << i;
    }
}

// The net-play inputs of both sides, and an input manager whose slots the session hands out
// when no network input applies (slot 0 to the own side of a failed match, slot 7 the empty
// input).
class NetPlayPhaseTest : public FighterPhaseTest {
protected:
    RNetInput network[2];
    ScriptedInput failedOwnInput;
    ScriptedInput emptyInput;
    std::optional<RInputManager> manager;
};

TEST_F(NetPlayPhaseTest, WordsArriveUnmappedUnderLockstepAsZeroWithoutItAndMappedOutside) {
    // Device 0x400 is game 0x800 and device 0x200 game 0x400 under the default mapping; neither
    // is a delayed button, so each shows in the step it is held.
    constexpr std::uint32_t WORDS[2] = {0x400, 0x200};
    manager.emplace();
    manager->setSlot(NetPlaySession::FAILED_OWN_INPUT_SLOT, &failedOwnInput);
    manager->setSlot(NetPlaySession::EMPTY_INPUT_SLOT, &emptyInput);
    NetPlaySession& session = *NetPlaySession::instance();
    session.setSideNetworkInput(0, &network[0]);
    session.setSideNetworkInput(1, &network[1]);
    session.setOwnSide(0);
    spawnPair();
    holdAction(*first);
    holdAction(*second);
    step();

    const struct {
        const char* name;
        bool active;
        bool lockstep;
        bool failed;
        std::uint32_t held[2];
    } cases[] = {
        {"outside a match: the default mapping", false, false, false, {0x800, 0x400}},
        {"lockstep: the network words as they are", true, true, false, {0x400, 0x200}},
        {"no lockstep: nothing", true, false, false, {0, 0}},
        {"failed: nothing", true, true, true, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.setActive(c.active);
        session.setLockstepSync(c.lockstep);
        session.setFailed(c.failed);
        // Every input the session could hand out holds the words for one step, then nothing.
        for (const std::uint32_t word : {WORDS[0] | WORDS[1], 0u}) {
            for (int side = 0; side < 2; ++side) {
                const std::uint32_t sideWord = word & WORDS[side];
                sideInput(side).hold(sideWord, 1);
                network[side].networkFrame.buttons = sideWord;
                pollAndLatch(network[side]);
            }
            for (ScriptedInput* input : {&failedOwnInput, &emptyInput}) {
                input->hold(word, 1);
                pollAndLatch(*input);
            }
            step();
            if (word == 0)
                break;
            for (int side = 0; side < 2; ++side) {
                SCOPED_TRACE(side);
                const CommandInput& input = (side == 0 ? first : second)->commandInput;
                EXPECT_EQ(input.held, c.held[side]);
                EXPECT_EQ(input.pressed, c.held[side]);
            }
        }
    }
    session.setActive(false);
    session.setSideNetworkInput(0, nullptr);
    session.setSideNetworkInput(1, nullptr);
}

} // namespace fighter_input_phase_tests
