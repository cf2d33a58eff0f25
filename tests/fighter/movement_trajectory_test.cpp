// The ground movement step by step: the forward dash's four styles against their schedules of
// accelerating and braking steps, a dash style the fighter does not have, the walks with the
// speed buffs, and the back-dash ground slide that a fast fighter keeps up longer.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fighter/movement_trajectory_fixture.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace movement_trajectory_tests {

using fighter_phase_fixture::sideInput;
using movement_trajectory_fixture::MotionFrames;
using movement_trajectory_fixture::TrajectoryTest;

namespace {

constexpr std::uint16_t SPEED_FAST = 0x10;
constexpr std::uint16_t SPEED_SLOW = 0x20;
constexpr float POSITION_TOLERANCE = 1e-5f;
constexpr float SPEED_TOLERANCE = 1e-6f;

// The factor the speed buffs give a movement speed: fast wins over slow.
float buffFactor(std::uint16_t flags) {
    if (flags & SPEED_FAST)
        return 1.5f;
    if (flags & SPEED_SLOW)
        return 0.5f;
    return 1.0f;
}

std::vector<std::int64_t> playedSes(const SoundRecorder& sounds) {
    std::vector<std::int64_t> ids;
    for (const SoundCall& call : sounds.callsOf("playSe"))
        ids.push_back(call.arguments.at(0));
    return ids;
}

int effectsWithId(const SpawnRecorder& spawns, std::int32_t id) {
    return static_cast<int>(std::count_if(spawns.spawns().begin(), spawns.spawns().end(),
                                          [id](const RecordedSpawn& s) { return s.id == id; }));
}

// The dash motions of the running styles: a 3-frame start, run motions whose ends the run does
// not wait for (it counts its steps), a 5-frame and a 4-frame brake.
const MotionFrames RUNNING_DASH_MOTIONS{{510, 3}, {520, 6}, {521, 6}, {530, 5}, {540, 4}};
// The kind-1 dash: a 6-frame start and a brake far longer than the dash lasts.
const MotionFrames KIND_1_DASH_MOTIONS{{520, 6}, {530, 40}};

// A run of dash steps in one motion and sub-step: per step 'A' accelerates (+a, held at the
// target speed), 'B' brakes (-a, zero once within a of it) and '-' keeps the speed; every step
// then moves by the speed.
struct DashSegment {
    std::uint16_t motion; // the motion after the step
    std::uint8_t step;    // actionStep after the step
    std::string ops;
};

struct DashCase {
    const char* name;
    std::uint32_t dashKind;
    std::uint16_t speedBuff;
    bool facingLeft;
    int forwardSteps; // steps, from the dash's first, on which forward is held
    MotionFrames motions;
    // The dash's steps; the step after the last one brakes, stands and does not move.
    std::vector<DashSegment> segments;
    std::int32_t runCount; // actionCounter once the brake motion 530 is entered
};

void PrintTo(const DashCase& c, std::ostream* os) {
    *os << c.name;
}

std::string repeat(char op, int count) {
    return std::string(static_cast<std::size_t>(count), op);
}

// The schedules follow from the motions: a start motion of n frames is seen ending on the dash's
// step n (accelerating in it), the running styles count their run steps from 0 in step 10, and a
// brake motion set on step s is seen ending on step s + its frames.
const DashCase DASH_CASES[] = {
    {"Kind1StandsAfter18StepsWhileItsBrakeMotionRuns",
     1,
     0,
     false,
     0,
     KIND_1_DASH_MOTIONS,
     {{520, 0, repeat('A', 6)}, {530, 10, "A" + repeat('B', 11)}},
     0},
    {"Kind2NeverHeldRunsItsFirst7Steps",
     2,
     0,
     false,
     0,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"}, {520, 10, repeat('A', 1 + 7)}, {530, 20, "-BBBB"}, {540, 30, "BBBB"}},
     8},
    {"Kind2ReleasedAtRunStep3StillRuns7",
     2,
     0,
     false,
     7,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"}, {520, 10, repeat('A', 1 + 7)}, {530, 20, "-BBBB"}, {540, 30, "BBBB"}},
     8},
    {"Kind2ReleasedAtRunStep11BrakesAtOnce",
     2,
     0,
     false,
     15,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"}, {520, 10, repeat('A', 1 + 11)}, {530, 20, "-BBBB"}, {540, 30, "BBBB"}},
     12},
    {"Kind2HeldRunsUntilRunStep19",
     2,
     0,
     false,
     24,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"}, {520, 10, repeat('A', 1 + 19)}, {530, 20, "-BBBB"}, {540, 30, "BBBB"}},
     20},
    {"Kind3NeedsForwardFromItsFirstRunStep",
     3,
     0,
     false,
     0,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"}, {520, 10, "A"}, {530, 20, "-BBBB"}, {540, 30, "BBBB"}},
     1},
    {"Kind3HeldRunsUntilRunStep11",
     3,
     0,
     false,
     16,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"}, {520, 10, repeat('A', 1 + 11)}, {530, 20, "-BBBB"}, {540, 30, "BBBB"}},
     12},
    {"Kind4HeldCountsThroughSteps10And20",
     4,
     0,
     false,
     20,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"},
      {520, 10, repeat('A', 1 + 7)},
      {521, 20, "-" + repeat('A', 7)},
      {530, 30, "-BBBB"},
      {540, 40, "BBBB"}},
     16},
    {"Kind4ReleasedLeavesStep20AtOnce",
     4,
     0,
     false,
     0,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"},
      {520, 10, repeat('A', 1 + 7)},
      {521, 20, "-"},
      {530, 30, "-BBBB"},
      {540, 40, "BBBB"}},
     9},
    {"Kind4FacingLeftRunsLeft",
     4,
     0,
     true,
     20,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"},
      {520, 10, repeat('A', 1 + 7)},
      {521, 20, "-" + repeat('A', 7)},
      {530, 30, "-BBBB"},
      {540, 40, "BBBB"}},
     16},
    {"Kind4FastRunsAtTheBuffedSpeed",
     4,
     SPEED_FAST,
     false,
     20,
     RUNNING_DASH_MOTIONS,
     {{510, 0, "AAA"},
      {520, 10, repeat('A', 1 + 7)},
      {521, 20, "-" + repeat('A', 7)},
      {530, 30, "-BBBB"},
      {540, 40, "BBBB"}},
     16},
};

class ForwardDashScheduleTest : public TrajectoryTest,
                                public ::testing::WithParamInterface<DashCase> {};

TEST_P(ForwardDashScheduleTest, MovesStepByStepAsItsStyleSchedules) {
    const DashCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin(c.motions, c.facingLeft));
    record.dashKind = c.dashKind;
    first->speedBuffFlags = c.speedBuff;
    const float direction = c.facingLeft ? -1.0f : 1.0f;
    const float target = record.dashSpeed * direction * buffFactor(c.speedBuff);
    const float a = target / 10.0f;
    sideInput(0).hold(c.facingLeft ? CommandInput::DIRECTION_LEFT : CommandInput::DIRECTION_RIGHT,
                      c.forwardSteps);

    SoundRecorder sounds;
    first->enterForwardDash();
    float v = 0.0f;
    float x = first->position.x;
    int stepIndex = 0;
    bool braking = false;
    for (const DashSegment& segment : c.segments) {
        for (const char op : segment.ops) {
            if (op == 'A') {
                v += a;
                if (std::fabs(v) > std::fabs(target))
                    v = target;
            } else if (op == 'B') {
                v -= a;
                if (std::fabs(v) <= std::fabs(a))
                    v = 0.0f;
            }
            x += v;
            step();
            SCOPED_TRACE("dash step " + std::to_string(stepIndex));
            ASSERT_EQ(first->actionId, 4);
            EXPECT_EQ(first->motionId, segment.motion);
            EXPECT_EQ(first->actionStep, segment.step);
            EXPECT_NEAR(first->velocity.x, v, SPEED_TOLERANCE);
            EXPECT_NEAR(first->position.x, x, POSITION_TOLERANCE);
            EXPECT_EQ(first->position.y, 0.0f);
            if (segment.motion == 530 && !braking) {
                EXPECT_EQ(first->actionCounter(), c.runCount);
                braking = true;
            }
            ++stepIndex;
        }
    }
    step();
    SCOPED_TRACE("the step after the dash");
    EXPECT_EQ(first->actionId, 1);
    EXPECT_EQ(first->motionId, 110);
    EXPECT_EQ(first->velocity.x, 0.0f);
    EXPECT_NEAR(first->position.x, x, POSITION_TOLERANCE);
    EXPECT_EQ(playedSes(sounds), std::vector<std::int64_t>{82});
}

INSTANTIATE_TEST_SUITE_P(Styles, ForwardDashScheduleTest, ::testing::ValuesIn(DASH_CASES),
                         [](const ::testing::TestParamInfo<DashCase>& info) {
                             return std::string(info.param.name);
                         });

class GroundTrajectoryTest : public TrajectoryTest {};

TEST_F(GroundTrajectoryTest, ForwardDashOfAStyleOutside1To4ChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(begin(RUNNING_DASH_MOTIONS));
    SoundRecorder sounds;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    for (const std::uint32_t kind : {0u, 5u, 6u}) {
        SCOPED_TRACE("dashKind " + std::to_string(kind));
        record.dashKind = kind;
        const std::uint64_t before = fighterHash(*first);
        const float x = first->position.x;
        first->enterForwardDash();
        EXPECT_EQ(fighterHash(*first), before);
        EXPECT_EQ(first->actionId, 1);
        EXPECT_EQ(first->motionId, 110);
        steps(3);
        EXPECT_EQ(first->actionId, 1);
        EXPECT_EQ(first->position.x, x);
    }
    EXPECT_TRUE(sounds.calls().empty());
    EXPECT_EQ(effectsWithId(spawns, 31), 0);
}

struct WalkCase {
    const char* name;
    bool back;
    std::uint16_t speedBuff;
    float factor; // of the record's walk speed
};

const WalkCase WALK_CASES[] = {
    {"ForwardPlain", false, 0, 1.0f},
    {"ForwardFast", false, SPEED_FAST, 1.5f},
    {"ForwardSlow", false, SPEED_SLOW, 0.5f},
    {"ForwardFastWinsOverSlow", false, SPEED_FAST | SPEED_SLOW, 1.5f},
    {"BackPlain", true, 0, 1.0f},
    {"BackFast", true, SPEED_FAST, 1.5f},
    {"BackSlow", true, SPEED_SLOW, 0.5f},
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkSpeedTest : public TrajectoryTest, public ::testing::WithParamInterface<WalkCase> {};

// The walk starts in the step forward or back is first held (the move start gets its action
// update in the same step) and moves by the buffed speed on every step.
TEST_P(WalkSpeedTest, MovesByTheBuffedWalkSpeedEveryStep) {
    const WalkCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(begin({{320, 8}, {420, 8}}));
    first->speedBuffFlags = c.speedBuff;
    constexpr int HELD_STEPS = 6;
    sideInput(0).hold(c.back ? CommandInput::DIRECTION_LEFT : CommandInput::DIRECTION_RIGHT,
                      HELD_STEPS);
    const float speed = (c.back ? -record.walkBackSpeed : record.walkSpeed) * c.factor;
    const float x0 = first->position.x;
    for (int k = 0; k < HELD_STEPS; ++k) {
        step();
        SCOPED_TRACE("walk step " + std::to_string(k));
        ASSERT_EQ(first->actionId, c.back ? 3 : 2);
        EXPECT_NEAR(first->velocity.x, speed, SPEED_TOLERANCE);
        EXPECT_NEAR(first->position.x, x0 + static_cast<float>(k + 1) * speed, POSITION_TOLERANCE);
        EXPECT_EQ(first->position.y, 0.0f);
    }
    step();
    EXPECT_EQ(first->actionId, 1); // released: the movement hook stands the fighter
}

INSTANTIATE_TEST_SUITE_P(Buffs, WalkSpeedTest, ::testing::ValuesIn(WALK_CASES),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.name);
                         });

// The ground slide (backDashKind 1) starts at the record's back-dash speed whatever the buffs,
// loses d/20 a step through motion 620 (the step that sees its end included) and d/10 a step
// through motion 630, d being the speed halved when fast and grown by half when slow, and stands
// up without moving on the step that sees 630 end.
TEST_F(GroundTrajectoryTest, BackDashSlideOfAFastFighterTravelsFarther) {
    constexpr std::uint16_t SLIDE_FRAMES = 8;    // motion 620
    constexpr std::uint16_t STAND_UP_FRAMES = 6; // motion 630
    ASSERT_NO_FATAL_FAILURE(begin({{230, 3}, {620, SLIDE_FRAMES}, {630, STAND_UP_FRAMES}}));
    record.backDashKind = 1;
    struct SlideCase {
        const char* name;
        std::uint32_t dashKind;
        std::uint16_t speedBuff;
        float brakeFactor;
        std::int64_t sound;
    };
    const SlideCase cases[] = {
        {"plain", 4, 0, 1.0f, 82},
        {"fast", 4, SPEED_FAST, 0.5f, 82},
        {"slow", 4, SPEED_SLOW, 1.5f, 82},
        {"plain with the kind-1 dash's sound", 1, 0, 1.0f, 128},
    };
    float distances[std::size(cases)] = {};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SlideCase& c = cases[i];
        SCOPED_TRACE(c.name);
        record.dashKind = c.dashKind;
        first->speedBuffFlags = c.speedBuff;
        first->position.x = -0.5f;
        SoundRecorder sounds;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        first->enterBackDash(-1);

        const float d = record.backDashSpeedX * c.brakeFactor;
        float speed = record.backDashSpeedX;
        float x = first->position.x;
        for (int k = 0;; ++k) {
            SCOPED_TRACE("slide step " + std::to_string(k));
            speed = std::max(0.0f, speed - (k <= SLIDE_FRAMES ? d / 20.0f : d / 10.0f));
            if (k == SLIDE_FRAMES + STAND_UP_FRAMES) {
                step();
                EXPECT_EQ(first->actionId, 7);
                EXPECT_NEAR(first->position.x, x, POSITION_TOLERANCE);
                break;
            }
            x -= speed;
            step();
            ASSERT_EQ(first->actionId, 9);
            EXPECT_EQ(first->motionId, k < SLIDE_FRAMES ? 620 : 630);
            EXPECT_NEAR(first->position.x, x, POSITION_TOLERANCE);
        }
        distances[i] = -0.5f - first->position.x;
        EXPECT_EQ(playedSes(sounds), std::vector<std::int64_t>{c.sound});
        EXPECT_EQ(effectsWithId(spawns, 32), 1);
        steps(4);
        ASSERT_EQ(first->actionId, 1); // the stand-up motion ended
    }
    EXPECT_GT(distances[1], distances[0]);
    EXPECT_GT(distances[0], distances[2]);
    EXPECT_NEAR(distances[3], distances[0], POSITION_TOLERANCE);
}

} // namespace

} // namespace movement_trajectory_tests
