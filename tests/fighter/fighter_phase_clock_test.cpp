// The fighter's clocks over a step: a move started by a button gets its first action update
// before the step ends, the action's frame count moves once a step and saturates, and the
// fighter's own step count wraps back to 1000.
#include <algorithm>
#include <iterator>
#include <vector>

#include "game/battle/battle_app_access.h"
#include "game/battle/object_manager.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace fighter_phase_clock_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;
using fighter_phase_fixture::sideInput;

constexpr std::uint32_t CLOCK_DEVICE_BUTTON_1 = 0x10; // game button 1 by the default mapping
constexpr std::uint16_t CLOCK_TEST_ACTION = 31;
constexpr std::uint16_t CLOCK_TEST_MOTION = 1010;

// One run of the action hook: the object manager's step count and the action it ran for.
struct ClockActionUpdate {
    std::int32_t step;
    std::uint16_t actionId;
    bool operator==(const ClockActionUpdate&) const = default;
};
std::vector<ClockActionUpdate> clockActionUpdates;
int clockMoveStarts = 0;

void recordClockActionUpdate(LCharacter* fighter) {
    clockActionUpdates.push_back(
        {battleObjectManager()->frameCounter, static_cast<std::uint16_t>(fighter->actionId)});
}

// Button 1 pressed in the stand starts the test move.
bool startClockTestMove(LCharacter* fighter) {
    if (fighter->actionId != 1 || !fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_1))
        return false;
    fighter->beginAction(true, true);
    fighter->actionId = CLOCK_TEST_ACTION;
    fighter->motionId = CLOCK_TEST_MOTION;
    ++clockMoveStarts;
    return true;
}

// The stand motions with no cancel mask of their own, and the test move's motion.
FighterFixtureDesc clockTestMotions() {
    FighterFixtureDesc desc = fighter_fixture::standMotions();
    for (FixtureMotion& motion : desc.motions)
        motion.cancelMask.reset();
    FixtureMotion move;
    move.animeId = CLOCK_TEST_MOTION;
    move.frameCount = 8;
    FixtureBoxKey key;
    key.groups[1].push_back(FixtureBox{Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.4f, 1.0f, 0.4f}});
    move.boxKeys.push_back(key);
    desc.motions.push_back(move);
    return desc;
}

class PhaseClockTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        clockActionUpdates.clear();
        clockMoveStarts = 0;
    }
};

TEST_F(PhaseClockTest, AMoveStartedByAButtonGetsItsFirstActionUpdateInTheSameStep) {
    spawnPair(clockTestMotions());
    holdAction(*first);
    first->hooks.onActionUpdate = &recordClockActionUpdate;
    first->hooks.onTryAttack1 = &startClockTestMove;
    step();
    clockActionUpdates.clear();

    // The press reaches the command input one step later; the stand's frame allows no start of
    // its own, the move phase opens every start in the stand.
    sideInput(0).hold(CLOCK_DEVICE_BUTTON_1, 1);
    const std::int32_t pressStep = battleObjectManager()->frameCounter;
    steps(2);
    ASSERT_EQ(clockMoveStarts, 1);
    const std::int32_t startStep = pressStep + 1;
    EXPECT_EQ(clockActionUpdates,
              (std::vector<ClockActionUpdate>{
                  {pressStep, 1}, {startStep, 1}, {startStep, CLOCK_TEST_ACTION}}));
    EXPECT_EQ(first->actionId, CLOCK_TEST_ACTION);
    EXPECT_EQ(first->boundMotionId, CLOCK_TEST_MOTION);
    EXPECT_EQ(first->registeredActionId, CLOCK_TEST_ACTION);
    // Two action updates ran in the step, one counts.
    EXPECT_EQ(first->actionFrame, 1);
    EXPECT_EQ(first->actionFrameExtra, 1);
    // The press that started the move is used up: no buffered step remembers it, and it is
    // taken out of the next step.
    EXPECT_TRUE(std::all_of(std::begin(first->commandInput.shortHistory),
                            std::end(first->commandInput.shortHistory),
                            [](const InputStepEntry& entry) { return entry.pressed == 0; }));
    EXPECT_NE(first->commandInput.consumedMask & CommandInput::BUTTON_1, 0u);

    // From the next step the move updates once a step, in the input phase only.
    step();
    EXPECT_EQ(clockMoveStarts, 1);
    ASSERT_EQ(clockActionUpdates.size(), 4u);
    EXPECT_EQ(clockActionUpdates.back(), (ClockActionUpdate{startStep + 1, CLOCK_TEST_ACTION}));
    EXPECT_EQ(first->actionFrame, 2);
    EXPECT_FALSE(first->commandInput.anyPressedRecently(CommandInput::BUTTON_1));
}

TEST_F(PhaseClockTest, TheActionFrameCountsOnceAWholeClockUnitAndSaturatesAt16382) {
    spawnPair();
    holdAction(*first);
    first->hooks.onActionUpdate = &recordClockActionUpdate;
    step();
    const struct {
        float rate;
        std::int16_t start;
        int steps;
        std::int16_t end;
        int updates;
    } cases[] = {
        {1.0f, 100, 3, 103, 3},     {1.0f, 32765, 1, 32766, 1}, {1.0f, 32766, 1, 32767, 1},
        {1.0f, 32767, 1, 16382, 1}, {1.0f, 32766, 2, 16382, 2}, {0.5f, 100, 4, 102, 2},
        {0.0f, 32767, 2, 32767, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " from " << c.start);
        first->updateRate = c.rate;
        first->updateClock = 0.0f;
        first->actionFrame = c.start;
        first->actionFrameExtra = c.start;
        clockActionUpdates.clear();
        steps(c.steps);
        EXPECT_EQ(first->actionFrame, c.end);
        EXPECT_EQ(first->actionFrameExtra, c.end);
        EXPECT_EQ(static_cast<int>(clockActionUpdates.size()), c.updates);
    }
}

TEST_F(PhaseClockTest, TheFightersStepCountContinuesAt1000After32766) {
    spawnPair();
    holdAction(*first);
    step();
    const struct {
        std::int16_t start;
        std::int16_t end;
    } cases[] = {{32765, 32766}, {32766, 1000}, {1000, 1001}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        first->battleFrames = c.start;
        step();
        EXPECT_EQ(first->battleFrames, c.end);
    }
}

} // namespace fighter_phase_clock_tests
