// The gauge techniques through the real phases: the charge's drain of gauge 3, its length and
// level choosing the spark and the attack, the charged attack's cancels, the parry's timed steps
// and its spark, the reversal mark, the escape hop's endings by origin and the burst's contact
// slow-down and brake; neither the hop nor the burst restarts itself.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/effect.h"
#include "game/battle/object_table.h"
#include "tests/fighter/movement_trajectory_fixture.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace gauge_techniques_tests {

using fighter_phase_fixture::sideInput;
using movement_trajectory_fixture::MotionFrames;
using movement_trajectory_fixture::TrajectoryTest;

namespace {

// Device words of buttons 2 and 3 by the default mapping; a button reaches the fighter one step
// after its word, a direction on its own step.
constexpr std::uint32_t TECHNIQUE_DEV_B2 = 0x08;
constexpr std::uint32_t TECHNIQUE_DEV_B3 = 0x02;
constexpr std::uint32_t CHARGE_WORD = TECHNIQUE_DEV_B2 | TECHNIQUE_DEV_B3;
constexpr std::uint32_t TECHNIQUE_UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t TECHNIQUE_DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t TECHNIQUE_LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t TECHNIQUE_RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint8_t TOUCHABLE = LCharacter::HIT_STATE_HITTABLE | LCharacter::HIT_STATE_THROWABLE;

// Every motion the techniques and their endings reach, long enough that nothing ends by itself
// before a test looks, except the short endings (parry end, hop landing, stand up).
const MotionFrames TECHNIQUE_MOTIONS{
    {220, 4},   {230, 3},   {520, 6},   {530, 6},   {620, 30},  {640, 4},   {710, 6},
    {1010, 20}, {1410, 20}, {1420, 60}, {1425, 40}, {1427, 40}, {4030, 20}, {4310, 30},
    {4320, 30}, {4340, 6},  {4410, 30}, {4420, 30}, {4440, 6},  {5010, 20},
};

std::vector<std::int32_t> spawnedIds(const SpawnRecorder& spawns) {
    std::vector<std::int32_t> ids;
    for (const RecordedSpawn& spawn : spawns.spawns())
        ids.push_back(spawn.id);
    return ids;
}

const RecordedSpawn* spawnOf(const SpawnRecorder& spawns, std::int32_t id) {
    for (const RecordedSpawn& spawn : spawns.spawns())
        if (spawn.id == id)
            return &spawn;
    return nullptr;
}

int playedCount(const SoundRecorder& sounds, std::int64_t id) {
    int count = 0;
    for (const SoundCall& call : sounds.callsOf("playSe"))
        count += call.arguments.at(0) == id ? 1 : 0;
    return count;
}

class GaugeTechniqueTest : public TrajectoryTest {
protected:
    // The pair with every technique motion; the fighter faces right with its opponent out of
    // reach, has a forward dash and an airborne back hop.
    void beginTechniques() {
        ASSERT_NO_FATAL_FAILURE(begin(TECHNIQUE_MOTIONS));
        record.dashKind = 1;
        record.backDashKind = 0;
        record.backDashSpeedX = 0.1f;
        record.backDashSpeedY = 0.1f;
    }

    // The fighter put into an action as a character unit would, without its enter operation.
    void putInAction(std::uint16_t action, std::uint16_t motion) {
        first->beginAction(true, true);
        first->actionId = action;
        first->motionId = motion;
    }

    // Starts the charge with buttons 2 and 3 held so that its handler sees them through frame
    // releaseFrame - 1 and not on releaseFrame; steps until the charge ends and answers the frame
    // on which it ended.
    std::int16_t chargeReleasedAt(std::int16_t releaseFrame) {
        sideInput(0).hold(CHARGE_WORD, releaseFrame - 1);
        first->enterCharge();
        std::int16_t lastFrame = -1;
        for (int i = 0; i < 60 && first->actionId == 271; ++i) {
            lastFrame = first->actionFrame;
            step();
        }
        return lastFrame;
    }

    // Steps until the action is no longer `action` (at most limit steps); answers the actions
    // after each step.
    std::vector<std::uint16_t> stepWhileIn(std::uint16_t action, int limit) {
        std::vector<std::uint16_t> actions;
        for (int i = 0; i < limit && first->actionId == action; ++i) {
            step();
            actions.push_back(first->actionId);
        }
        return actions;
    }
};

TEST_F(GaugeTechniqueTest, TheChargeTakesUpToFourAFrameAndEndsTheStepAfterTheGaugeRunsOut) {
    struct DrainCase {
        const char* name;
        std::int32_t gauge;
        std::vector<std::int32_t> takes; // per step from the charge's frame 5
    };
    const DrainCase cases[] = {
        {"three left", 3, {3}},
        {"ten left", 10, {4, 4, 2}},
        {"empty", 0, {}},
    };
    for (const DrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        LCharacter::setGauge3(*first, c.gauge);
        sideInput(0).hold(CHARGE_WORD, 40);
        first->enterCharge();
        // The build-up frames take nothing, held or not.
        steps(5);
        ASSERT_EQ(first->actionId, 271);
        EXPECT_EQ(first->gauge3, c.gauge);
        EXPECT_EQ(first->chargeLevel, 0);
        std::int32_t gauge = c.gauge;
        for (const std::int32_t take : c.takes) {
            step();
            gauge -= take;
            EXPECT_EQ(first->actionId, 271);
            EXPECT_EQ(first->gauge3, gauge);
            EXPECT_EQ(first->chargeLevel, c.gauge - gauge);
        }
        // The next step finds nothing to take and releases the charge.
        step();
        EXPECT_EQ(first->actionId, 34);
        EXPECT_EQ(first->gauge3, 0);
        EXPECT_EQ(first->chargeLevel, c.gauge);
        EXPECT_EQ(first->motionId, 1425);
    }
}

TEST_F(GaugeTechniqueTest, TheChargesLengthPicksTheSparkAndOnlyAFullChargeTheBigAttack) {
    struct LengthCase {
        const char* name;
        std::int32_t gauge;
        std::int16_t releaseFrame; // 30: held until the charge stops by itself
        std::int32_t spark;
        std::uint16_t motion;
        std::int16_t level;
    };
    // From frame 5 on every frame takes 4, the releasing one included.
    const LengthCase cases[] = {
        {"released on frame 16", 100, 16, 44, 1425, 48},
        {"released on frame 17", 100, 17, 45, 1425, 52},
        {"held to frame 30 on a full gauge", 100, 30, 46, 1427, 100},
        {"held to frame 30 on 99", 99, 30, 46, 1425, 99},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        LCharacter::setGauge3(*first, c.gauge);
        first->actionCounter() = 7; // whatever the action before left in it
        SpawnRecorder spawns;
        const std::int16_t holdUntil = c.releaseFrame == 30 ? 40 : c.releaseFrame;
        EXPECT_EQ(chargeReleasedAt(holdUntil), c.releaseFrame);
        ASSERT_EQ(first->actionId, 34);
        EXPECT_EQ(first->motionId, c.motion);
        EXPECT_EQ(first->chargeLevel, c.level);
        EXPECT_EQ(first->actionCounter(), 0);
        // The aura came with the charge, ending with its action, and the attack's start ends it
        // at once; the one spark follows the fighter.
        EXPECT_EQ(spawnedIds(spawns), (std::vector<std::int32_t>{43, c.spark}));
        const RecordedSpawn* aura = spawnOf(spawns, 43);
        ASSERT_NE(aura, nullptr);
        EXPECT_EQ(aura->effect.followAction, 1);
        EXPECT_EQ(aura->handle, first->chargeEffect);
        const LEffect* effect = LObject::asEffect(objectFromHandle(first->chargeEffect));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->endMode, LEffect::END_MODE_FADING);
        EXPECT_EQ(effect->fadeLength, 0); // at once, not the 10 steps of an action change
        const RecordedSpawn* spark = spawnOf(spawns, c.spark);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->effect.attachHandle, first->handle);
        EXPECT_EQ(spark->effect.followAction, 0);
    }
}

TEST_F(GaugeTechniqueTest, TheChargedAttackCancelsOnlyPastFrame22AfterContactWithHalfACharge) {
    struct CancelCase {
        const char* name;
        std::int16_t level;
        bool connected;
        std::uint16_t firstFrame; // the presented frame on which the words begin
        std::vector<std::uint32_t> words;
        std::uint16_t action;     // once the attack is over
        std::int32_t cancelFrame; // the presented frame the cancel came on; -1 none
        std::uint8_t jumpKind;    // for the jumps
    };
    const CancelCase cases[] = {
        // The dash is matched on frame 22 and waits for frame 23.
        {"dash right forward", 50, true, 20, {TECHNIQUE_RIGHT, 0, TECHNIQUE_RIGHT}, 4, 23, 0},
        {"dash left back", 100, true, 24, {TECHNIQUE_LEFT, 0, TECHNIQUE_LEFT}, 9, 26, 0},
        {"up jumps", 50, true, 24, {TECHNIQUE_UP}, 11, 24, 0},
        {"down then up jumps high", 50, true, 24, {TECHNIQUE_DOWN, TECHNIQUE_UP}, 11, 25, 2},
        {"charge of 49", 49, true, 24, {TECHNIQUE_RIGHT, 0, TECHNIQUE_RIGHT}, 1, -1, 0},
        {"no contact", 100, false, 24, {TECHNIQUE_RIGHT, 0, TECHNIQUE_RIGHT}, 1, -1, 0},
        {"dash matched only before frame 23",
         100,
         true,
         12,
         {TECHNIQUE_RIGHT, 0, TECHNIQUE_RIGHT},
         1,
         -1,
         0},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        first->actionCounter() = 0;
        first->chargeLevel = c.level;
        first->enterChargeAttack(1425);
        if (c.connected)
            first->damagedTarget = second->handle;
        std::size_t word = 0;
        std::int32_t cancelFrame = -1;
        for (int i = 0; i < 60 && first->actionId == 34; ++i) {
            const std::uint16_t shown = first->frameEvents.frame;
            const bool playing = shown >= c.firstFrame && word < c.words.size();
            sideInput(0).hold(playing ? c.words[word++] : 0u, 1);
            step();
            if (first->actionId != 34) {
                cancelFrame = shown;
                break;
            }
        }
        if (c.cancelFrame >= 0) {
            EXPECT_EQ(cancelFrame, c.cancelFrame);
        } else {
            steps(2);
        }
        EXPECT_EQ(first->actionId, c.action);
        if (c.action == 11) {
            EXPECT_EQ(first->jumpKind, c.jumpKind);
        }
        // A dash out of the attack flashes white.
        EXPECT_EQ(first->flashTimer > 0, c.action == 4 || c.action == 9);
    }
}

TEST_F(GaugeTechniqueTest, TheParryRunsItsTimedStepsToTheStandOrTheCrouch) {
    struct ParryCase {
        const char* name;
        std::uint16_t firstAction;
        std::uint16_t firstMotion;
        std::uint16_t secondAction;
        std::uint16_t endMotion;
        std::uint16_t last;
    };
    const ParryCase cases[] = {
        {"standing", 265, 4310, 266, 4340, 1},
        {"crouching", 267, 4410, 268, 4440, 6},
    };
    for (const ParryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        if (c.firstAction == 265)
            first->enterParryStance();
        else
            putInAction(c.firstAction, c.firstMotion);
        std::vector<std::pair<std::uint16_t, int>> runs;
        std::vector<std::uint16_t> motions;
        for (int i = 0; i < 60 && first->actionId != c.last; ++i) {
            // Down held keeps a crouch from standing up through the movement hook.
            sideInput(0).hold(c.last == 6 ? TECHNIQUE_DOWN : 0u, 1);
            step();
            if (runs.empty() || runs.back().first != first->actionId) {
                runs.emplace_back(first->actionId, 0);
                motions.push_back(first->motionId);
            }
            ++runs.back().second;
        }
        ASSERT_EQ(runs.size(), 4u);
        EXPECT_EQ(runs[0], (std::pair<std::uint16_t, int>{c.firstAction, 15}));
        EXPECT_EQ(runs[1], (std::pair<std::uint16_t, int>{c.secondAction, 10}));
        EXPECT_EQ(runs[2].first, 270);
        EXPECT_EQ(motions[2], c.endMotion);
        EXPECT_EQ(runs[3].first, c.last);
    }
}

TEST_F(GaugeTechniqueTest, TheParryStepsKeepTheHittableBitThatTheChangeWouldSet) {
    for (const std::uint8_t hittable : {std::uint8_t{0}, LCharacter::HIT_STATE_HITTABLE}) {
        for (const bool toEnd : {false, true}) {
            SCOPED_TRACE(std::string(toEnd ? "parry end" : "second stance") + " hittable " +
                         std::to_string(hittable));
            ASSERT_NO_FATAL_FAILURE(beginTechniques());
            first->enterParryStance();
            first->hitStateFlags =
                static_cast<std::uint8_t>((first->hitStateFlags & ~(TOUCHABLE)) | hittable);
            if (toEnd)
                first->enterParryEnd();
            else
                first->enterParryStance2();
            EXPECT_EQ(first->actionId, toEnd ? 270 : 266);
            EXPECT_EQ(first->hitStateFlags & LCharacter::HIT_STATE_HITTABLE, hittable);
            // The throwable bit comes back as every change brings it.
            EXPECT_NE(first->hitStateFlags & LCharacter::HIT_STATE_THROWABLE, 0);
        }
    }
}

TEST_F(GaugeTechniqueTest, TheParrySparkShowsOnTheEndsSecondStepOnlyAfterARecordedParry) {
    struct SparkCase {
        const char* name;
        std::int16_t parriedOnFrame; // -1 before the end began, -2 never
        std::int16_t sparkFrame;     // -1 none
    };
    const SparkCase cases[] = {
        {"parried before the end", -1, 1},
        {"no parry", -2, -1},
        {"parried as its second step runs", 1, 1},
        {"parried after its second step", 2, -1},
    };
    const Vec3 parryAt{0.3f, 1.2f, 0.0f};
    for (const SparkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        first->enterParryStance();
        steps(3);
        first->parryPosition = parryAt;
        if (c.parriedOnFrame == -1)
            first->counterFlags |= LCharacter::COUNTER_PARRIED;
        first->enterParryEnd();
        SpawnRecorder spawns;
        SoundRecorder sounds;
        std::vector<std::int16_t> sparkFrames;
        for (int i = 0; i < 4; ++i) {
            const std::int16_t frame = first->actionFrame;
            if (frame == c.parriedOnFrame)
                first->counterFlags |= LCharacter::COUNTER_PARRIED;
            spawns.clear();
            sounds.clear();
            step();
            const RecordedSpawn* spark = spawnOf(spawns, 52);
            EXPECT_EQ(spark != nullptr, playedCount(sounds, 314) == 1);
            if (spark) {
                sparkFrames.push_back(frame);
                EXPECT_EQ(spark->effect.position.x, parryAt.x);
                EXPECT_EQ(spark->effect.position.y, parryAt.y);
            }
        }
        const std::vector<std::int16_t> expected = c.sparkFrame < 0
                                                       ? std::vector<std::int16_t>{}
                                                       : std::vector<std::int16_t>{c.sparkFrame};
        EXPECT_EQ(sparkFrames, expected);
        // A parry shown is used up; one recorded too late stays.
        EXPECT_EQ((first->counterFlags & LCharacter::COUNTER_PARRIED) != 0, c.parriedOnFrame >= 2);
    }
}

// The hop and the burst share the reversal rule: a hit or guard reaction left no more than 5
// frames ago, or the parry end.
TEST_F(GaugeTechniqueTest, AHopOrBurstSoonAfterAReactionIsAReversal) {
    struct ReversalCase {
        std::uint16_t previous;
        std::uint16_t current;
        std::int16_t frame;
        bool reversal;
    };
    const ReversalCase cases[] = {
        {273, 1, 5, true},  {273, 1, 6, false}, {269, 13, 0, true}, {272, 1, 2, true},
        {275, 6, 3, true},  {276, 1, 0, false}, {277, 1, 0, true},  {300, 1, 5, true},
        {301, 1, 0, false}, {1, 270, 5, true},  {1, 270, 6, false}, {270, 1, 0, false},
        {256, 1, 0, false}, {1, 1, 0, false},
    };
    ASSERT_NO_FATAL_FAILURE(beginTechniques());
    for (const bool burst : {false, true}) {
        for (const ReversalCase& c : cases) {
            SCOPED_TRACE(std::string(burst ? "burst" : "hop") + " after " +
                         std::to_string(c.previous) + " in " + std::to_string(c.current) +
                         " frame " + std::to_string(c.frame));
            putInAction(c.current, 110);
            first->prevActionId = c.previous;
            first->actionFrame = c.frame;
            first->reversalMark = 0;
            if (burst)
                first->enterGaugeBurst();
            else
                first->enterEscapeHop();
            EXPECT_EQ(first->actionId, burst ? 69 : 19);
            EXPECT_EQ(first->reversalMark, c.reversal ? 1 : 0);
        }
    }
}

TEST_F(GaugeTechniqueTest, TheEscapeHopAndTheBurstDoNotRestartWhileRunning) {
    for (const bool burst : {false, true}) {
        SCOPED_TRACE(burst ? "burst" : "escape hop");
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        const auto enter = [this, burst] {
            if (burst)
                first->enterGaugeBurst();
            else
                first->enterEscapeHop();
        };
        enter();
        steps(3);
        ASSERT_EQ(first->actionId, burst ? 69 : 19);
        const std::int16_t frame = first->actionFrame;
        const std::uint16_t previous = first->prevActionId;
        const std::uint16_t serial = first->attackSerial;
        const Vec3 velocity = first->velocity;
        const std::int16_t flash = first->flashTimer;
        SpawnRecorder spawns;
        first->reversalMark = 0;
        first->prevActionId = 273; // a reversal, were it to start
        enter();
        EXPECT_EQ(first->actionFrame, frame);
        EXPECT_EQ(first->attackSerial, serial);
        EXPECT_EQ(first->velocity.x, velocity.x);
        EXPECT_EQ(first->velocity.y, velocity.y);
        EXPECT_EQ(first->flashTimer, flash);
        EXPECT_EQ(first->reversalMark, 0);
        EXPECT_TRUE(spawns.spawns().empty());
        first->prevActionId = previous;
    }

    // The burst out of the hop does start, without the hop's flash effects of its own.
    ASSERT_NO_FATAL_FAILURE(beginTechniques());
    SpawnRecorder spawns;
    first->enterGaugeBurst();
    EXPECT_EQ(spawnedIds(spawns), (std::vector<std::int32_t>{39, 40}));
    first->enterStand();
    first->enterEscapeHop();
    spawns.clear();
    first->enterGaugeBurst();
    EXPECT_EQ(first->actionId, 69);
    EXPECT_TRUE(spawns.spawns().empty());
}

TEST_F(GaugeTechniqueTest, TheBurstSlowsToFortyPercentOnceOnItsFirstPushContact) {
    // The handler frames before which the burst is told it ran into its opponent.
    struct ContactCase {
        const char* name;
        std::vector<std::int16_t> contactFrames;
    };
    const ContactCase cases[] = {
        {"no contact", {}},
        {"contact on frame 2", {2}},
        {"contact on frames 2 and 3", {2, 3}},
        {"contact while braking", {5}},
    };
    std::vector<float> unhindered;
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        first->enterGaugeBurst();
        std::vector<float> speeds;
        std::vector<float> moved;
        for (int i = 0; i < 14 && first->actionId == 69; ++i) {
            for (const std::int16_t frame : c.contactFrames)
                if (first->actionFrame == frame)
                    first->pushPartner = second->handle;
            const float x = first->position.x;
            step();
            speeds.push_back(first->velocity.x);
            moved.push_back(first->position.x - x);
        }
        ASSERT_GE(speeds.size(), 14u);
        if (c.contactFrames.empty()) {
            unhindered = speeds;
            // Full speed through the frames before the push: presented frames 0 to 2.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(speeds[i], 0.15f);
            }
            // From presented frame 3 the push of 0.05 brakes by a seventh of itself a frame
            // and stops within 7 frames, never turning back.
            const float brake = -0.05f / 7.0f;
            EXPECT_EQ(speeds[4], 0.05f + brake);
            int moving = 0;
            for (int i = 4; i < 14; ++i) {
                EXPECT_LE(speeds[i], speeds[i - 1]);
                EXPECT_GE(speeds[i], 0.0f);
                moving += speeds[i] > 0.0f ? 1 : 0;
            }
            EXPECT_GE(moving, 5);
            EXPECT_LE(moving, 7);
            EXPECT_EQ(speeds[13], 0.0f);
            continue;
        }
        const std::size_t hit = static_cast<std::size_t>(c.contactFrames.front());
        ASSERT_EQ(unhindered.size(), speeds.size());
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            if (i < hit) {
                EXPECT_EQ(speeds[i], unhindered[i]);
            } else if (i == hit) {
                // The slowed speed moves the fighter on the contact step itself.
                EXPECT_EQ(speeds[i], unhindered[i - 1] * 0.4f + (i >= 4 ? -0.05f / 7.0f : 0.0f));
                if (i < 4) {
                    EXPECT_FLOAT_EQ(moved[i], 0.15f * 0.4f);
                }
            } else if (i < 4) {
                EXPECT_EQ(speeds[i], speeds[hit]); // a second contact changes nothing
            } else if (hit < 4) {
                EXPECT_EQ(speeds[i], unhindered[i]); // the push from frame 3 replaces the speed
            }
        }
    }
}

TEST_F(GaugeTechniqueTest, TheEscapeHopEndsByWhatItStartedFrom) {
    struct OriginCase {
        const char* name;
        std::uint16_t fromAction;
        std::uint16_t fromMotion;
        std::uint32_t backDashKind;
        std::uint8_t origin;
        std::int32_t flashEffect;
        bool touchableInFlight;
        int touchableWait; // steps in the hop after its landing motion ended
        std::uint16_t endAction;
    };
    const OriginCase cases[] = {
        {"guard stun", 269, 4030, 0, 2, 41, false, 0, 1},
        {"hold", 299, 5010, 0, 3, 39, false, 0, 7},
        {"attack", 31, 1010, 0, 1, 42, true, 2, 1},
        {"stand", 1, 110, 0, 0, 39, false, 2, 1},
        {"guard stun, ground slide", 269, 4030, 1, 2, 41, false, 0, 1},
        {"attack, ground slide", 31, 1010, 1, 1, 42, true, 2, 1},
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(beginTechniques());
        record.backDashKind = c.backDashKind;
        putInAction(c.fromAction, c.fromMotion);
        SpawnRecorder spawns;
        first->enterEscapeHop();
        ASSERT_EQ(first->actionId, 19);
        EXPECT_EQ(first->escapeOrigin, c.origin);
        EXPECT_EQ(spawnedIds(spawns), (std::vector<std::int32_t>{c.flashEffect, 40}));
        EXPECT_EQ(spawns.spawns().front().effect.attachHandle, first->handle);
        const float startX = first->position.x;
        int flight = 0;
        int waited = 0;
        bool ending = false;
        for (int i = 0; i < 120 && first->actionId == 19; ++i) {
            // The landing motion's end was seen by the last advance: the ending runs now.
            ending = ending || (first->motionId == 640 && first->frameEvents.endPassed);
            step();
            if (first->actionId != 19)
                break;
            const bool touchable = (first->hitStateFlags & TOUCHABLE) == TOUCHABLE;
            if (ending) {
                ++waited;
                EXPECT_TRUE(touchable);
            } else {
                ++flight;
                EXPECT_EQ(touchable, c.touchableInFlight);
            }
        }
        EXPECT_TRUE(ending);
        EXPECT_GT(flight, 4);
        EXPECT_EQ(waited, c.touchableWait);
        EXPECT_EQ(first->actionId, c.endAction);
        // The hop went back, away from the opponent on the right.
        EXPECT_LT(first->position.x, startX);
    }
}

} // namespace

} // namespace gauge_techniques_tests
