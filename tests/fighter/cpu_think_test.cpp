// The computer opponent's state block and think step: the set-up and its tables, the chances
// and presses over pinned draws, the measurements, the guard roll's numbers, and a marked
// command reaching the move starts of the same step.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "game/app/game_stat_manager.h"
#include "game/battle/cpu_think_counter.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"
#include "tests/fighter/cpu_fixture.h"

namespace cpu_think_tests {

using cpu_fixture::CpuTest;
using cpu_fixture::FAIL;
using cpu_fixture::of10001;
using cpu_fixture::of1001;
using cpu_fixture::of101;
using cpu_fixture::PASS;
using cpu_fixture::PinnedDraws;

TEST_F(CpuTest, SetUpGivesTheDefaultsAndTheTuningRowOfIdsOneToSixteen) {
    const struct {
        std::int32_t id;
        float halfWidth, height, reach, d, e;
        std::uint32_t situation;
        std::uint8_t flags;
    } cases[] = {
        {0, 0.25f, 1.4f, 1.0f, 1.0f, 1.0f, 0x000, 0x00},
        {5, 0.28f, 1.52f, 1.2f, 0.52f, 0.52f, 0x104, CpuAiState::FLAG_TRAIT_A},
        {8, 0.40f, 1.40f, 0.95f, 0.69f, 0.61f, 0x141, 0x00},
        {15, 0.24f, 1.52f, 2.0f, 0.52f, 0.55f, 0x084,
         CpuAiState::FLAG_TRAIT_A | CpuAiState::FLAG_TRAIT_B},
        {21, 0.25f, 1.4f, 1.0f, 1.0f, 1.0f, 0x000, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto fighter = std::make_unique<LCharacter>();
        fighter->setCharacterId(c.id);
        // Stale values go in first. A set-up that only adds its bits to the flags, or skips the
        // timer, would leave 0xff or 9 behind and fail the checks below.
        fighter->cpuState.flags = 0xff;
        fighter->cpuState.subTimer = 9;
        cpuSetUp(*fighter);
        const CpuAiState& cpu = fighter->cpuState;
        EXPECT_EQ(cpu.mode, CpuAiState::MODE_START);
        EXPECT_EQ(cpu.subTimer, 0);
        EXPECT_EQ(cpu.targetHandle, 0u);
        EXPECT_EQ(cpu.reactionChance, 0.01f);
        EXPECT_EQ(cpu.levelFactor, 0.5f);
        EXPECT_EQ(cpu.guardRate, 50);
        EXPECT_EQ(cpu.gaugeAttackCooldown, -1);
        EXPECT_EQ(cpu.difficulty, 0);
        EXPECT_EQ(cpu.level, 0);
        EXPECT_EQ(cpu.halfWidth, c.halfWidth);
        EXPECT_EQ(cpu.height, c.height);
        EXPECT_EQ(cpu.reach, c.reach);
        EXPECT_EQ(cpu.tuningD, c.d);
        EXPECT_EQ(cpu.tuningE, c.e);
        EXPECT_EQ(cpu.situation, c.situation);
        EXPECT_EQ(cpu.flags, c.flags) << "the measured and special-fighter bits start clear";

        // The think step's prediction loads the row again for ids 1 to 16 only; the others
        // keep the defaults and their last prediction.
        fighter->cpuState.predictedX = 7.0f;
        // 3.0 matches no expected width, so finding it after cpuPredict proves that no row was
        // loaded, and finding the row's width proves that one was.
        fighter->cpuState.halfWidth = 3.0f;
        cpuPredict(*fighter);
        const bool tuned = c.id >= 1 && c.id <= 16;
        EXPECT_EQ(fighter->cpuState.halfWidth, tuned ? c.halfWidth : 3.0f);
        // Two truth values are compared here: for ids 0 and 21 the 7.0 must survive, while for 5,
        // 8 and 15 the prediction must have replaced it.
        EXPECT_EQ(fighter->cpuState.predictedX == 7.0f, !tuned);
    }
}

// Each list ends with keys that share one fallback: difficulties 7 and 0 give 0.0225, levels 10
// and 12 give the same 0.5 as level 0, and ids 0 and 21 give 15. An out-of-range key therefore
// yields a usable number instead of reading past a table.
TEST_F(CpuTest, TablesOfDifficultyLevelAndGuardRate) {
    const std::pair<std::int32_t, float> difficulties[] = {
        {1, 0.0484f}, {2, 0.16f}, {3, 0.49f}, {4, 1.0f}, {7, 0.0225f}, {0, 0.0225f}};
    for (const auto& [difficulty, factor] : difficulties)
        EXPECT_EQ(cpuReactionChanceOf(difficulty), factor) << difficulty;
    // The factor reaches 1.0 at level 9 and drops back to 0.5 at 10, so a level past the end makes
    // the factor lower, not higher.
    const std::pair<std::int32_t, float> levels[] = {{0, 0.5f}, {3, 0.55f}, {8, 0.9f},
                                                     {9, 1.0f}, {10, 0.5f}, {12, 0.5f}};
    for (const auto& [level, factor] : levels)
        EXPECT_EQ(cpuLevelFactorOf(level), factor) << level;
    // Id 5 is a real character whose rate equals the fallback, so a result of 15 alone doesn't
    // tell whether an id is known.
    const std::pair<std::int32_t, std::uint8_t> rates[] = {{6, 13}, {1, 14}, {14, 18},
                                                           {5, 15}, {0, 15}, {21, 15}};
    for (const auto& [id, rate] : rates)
        EXPECT_EQ(cpuGuardRateOf(id), rate) << id;
}

TEST_F(CpuTest, ThePlayTypeFixesLevelAndDifficulty) {
    spawnPair();
    first->controlMode = LCharacter::CONTROL_COMPUTER;
    const struct {
        const char* name;
        std::int32_t playType;
        std::uint8_t trainingDifficulty;
        std::uint8_t level, difficulty;
        float levelFactor, reactionChance;
    } cases[] = {
        {"training: the training byte at level 9", PLAY_TYPE_TRAINING, 1, 9, 1, 1.0f, 0.0484f},
        {"training at difficulty 4", PLAY_TYPE_TRAINING, 4, 9, 4, 1.0f, 1.0f},
        {"attract demo: difficulty 3 at level 9", PLAY_TYPE_DEMO, 1, 9, 3, 1.0f, 0.49f},
    };
    // Level 3 and arcade stage 7 are decoys for the loop: training and the demo must come out at
    // level 9 whatever these two hold. The versus check after the loop then expects the 3.
    first->cpuLevel = 3;
    state().setArcadeStage(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state().setPlayType(c.playType);
        // The demo row sets the training byte to 1 and still expects difficulty 3, which shows
        // that the demo doesn't read that byte.
        state().training().cpuDifficulty = c.trainingDifficulty;
        first->cpuThink();
        EXPECT_EQ(first->cpuState.level, c.level);
        EXPECT_EQ(first->cpuState.difficulty, c.difficulty);
        EXPECT_EQ(first->cpuState.levelFactor, c.levelFactor);
        EXPECT_EQ(first->cpuState.reactionChance, c.reactionChance);
        // cpuSetUp writes 50 here; the 15 shows that the think step replaces it with the
        // character's table rate.
        EXPECT_EQ(first->cpuState.guardRate, 15);
    }
    state().setPlayType(PLAY_TYPE_VERSUS);
    first->cpuThink();
    EXPECT_EQ(first->cpuState.level, 3)
        << "elsewhere the fighter's level from the match, not this machine's arcade stage";
    EXPECT_EQ(first->cpuState.levelFactor, 0.55f);
}

TEST_F(CpuTest, ChancesAtTheirBoundaries) {
    // Difficulty 4 and level 9 both give a factor of 1.0, so the 90 in the first two rows is not
    // scaled down and its boundary falls at exactly 9000 of 10001.
    spawnOpponents(cpuReactionChanceOf(4), cpuLevelFactorOf(9));
    const LCharacter& f = *first;
    // The rows come in pairs around a threshold, and the comparison is strictly below it: 8999
    // passes and 9000 fails. The three functions draw on different scales, so 30 becomes 300 of
    // 1001 for cpuChance, while 5 stays 5 of 101 for randomBelowPercent.
    const struct {
        const char* name;
        float draw;
        bool (*chance)(const LCharacter&);
        bool expected;
    } cases[] = {
        {"reaction-level 90 at 8999", of10001(8999),
         [](const LCharacter& c) { return cpuChanceReactionLevel(90, c); }, true},
        {"reaction-level 90 at 9000", of10001(9000),
         [](const LCharacter& c) { return cpuChanceReactionLevel(90, c); }, false},
        {"chance 30 at 299", of1001(299), [](const LCharacter&) { return cpuChance(30); }, true},
        {"chance 30 at 300", of1001(300), [](const LCharacter&) { return cpuChance(30); }, false},
        {"below 5 % at 4", of101(4), [](const LCharacter&) { return randomBelowPercent(5); }, true},
        {"below 5 % at 5", of101(5), [](const LCharacter&) { return randomBelowPercent(5); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PinnedDraws draws{c.draw};
        EXPECT_EQ(c.chance(f), c.expected);
        // One draw is pinned for each case, so this also fails a chance that decides without
        // drawing.
        draws.expectAllTaken();
    }
    // The lowest draw gives 0 and the highest gives 160 itself, so randomUpTo includes both ends
    // of its range; a caller that uses the result as an index must allow for limit + 1 values.
    PinnedDraws draws{PASS, FAIL};
    EXPECT_EQ(randomUpTo(160), 0);
    EXPECT_EQ(randomUpTo(160), 160);
    draws.expectAllTaken();
}

TEST_F(CpuTest, PressesMirrorUnderTheInputFacingBit) {
    spawnOpponents();
    LCharacter& f = *first;
    // The marked state is the base plus the command, with 8 and 16 swapped while the input-facing
    // bit is set. Command 8 on base 3 marks 3 + 8 = 11, or 3 + 16 = 19 when mirrored; 8 on base 90
    // would be 98 and is held at 92. A negative command marks nothing.
    const struct {
        const char* name;
        bool inputLeft;
        std::int32_t command, base;
        int markedState; // -1: none
    } cases[] = {
        {"command 8 facing right", false, 8, 3, 11},
        {"command 8 read as facing left", true, 8, 3, 19},
        {"command 16 read as facing left", true, 16, 0, 8},
        {"an index of 93 or more marks 92", false, 8, 90, 92},
        {"a negative command", true, -1, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fighter is shared by all rows, and marks stay until they are cleared; without this
        // the state marked by one row would fail the next.
        cpuClearCommandInput(f);
        f.cpuState.commandIssued = 0;
        f.facingFlags = c.inputLeft ? LCharacter::FACING_INPUT_LEFT : 0;
        cpuPressCommand(f, c.command, c.base);
        // All states are checked, not just the expected one, so a press that marks both the plain
        // and the mirrored command is caught.
        for (int state = 0; state < LCharacter::CHARACTER_MATCH_STATE_COUNT; ++state)
            EXPECT_EQ(f.characterMatchState(static_cast<std::uint8_t>(state)).matched,
                      state == c.markedState ? 1 : 0)
                << state;
        // commandIssued rises only when a state was really marked; the negative command leaves it
        // at 0.
        EXPECT_EQ(f.cpuState.commandIssued, c.markedState >= 0 ? 1 : 0);
    }
}

TEST_F(CpuTest, ExtraCommandsOfCharacterSixInItsStanceNeedADrawOf96) {
    spawnOpponents();
    LCharacter& f = *first;
    f.setCharacterId(6);
    f.actionId = 125;
    // Draws run from 0 to 100, and 96 or more lets the command through, so 5 of 101 outcomes act.
    // 95 and 96 pin the edge and 100 the top end.
    for (const auto& [draw, acts] :
         {std::pair{of101(95), false}, std::pair{of101(96), true}, std::pair{of101(100), true}}) {
        cpuClearCommandInput(f);
        f.facingFlags = LCharacter::FACING_INPUT_LEFT;
        PinnedDraws draws{draw};
        cpuPressExtraCommand(f, 80);
        draws.expectAllTaken();
        EXPECT_EQ(f.characterMatchState(81).matched, acts ? 1 : 0) << "80 mirrors to 81";
    }
    // Outside action 125 the same character presses without a draw. The input-facing bit is still
    // set from the loop, which is why command 10 shows up as state 18.
    f.actionId = 1;
    cpuClearCommandInput(f);
    PinnedDraws none{};
    cpuPressExtraCommand(f, 10);
    none.expectAllTaken();
    EXPECT_EQ(f.characterMatchState(18).matched, 1);
}

TEST_F(CpuTest, HeldInputTurnsLeftUnderTheInputFacingBit) {
    spawnOpponents();
    LCharacter& f = *first;
    // With the facing bit set, LEFT is added even to a plain down, and RIGHT is replaced by LEFT
    // instead of being kept beside it. The index picks the pressed bits from a set of values and
    // is not a bit number: 0 gives 0x1, 1 gives 0x2, but 3 gives 0x6.
    const struct {
        const char* name;
        bool inputLeft;
        std::uint32_t direction;
        std::int32_t index;
        std::uint32_t held, pressed;
    } cases[] = {
        {"down, facing bit clear", false, CommandInput::DIRECTION_DOWN, 0,
         CommandInput::DIRECTION_DOWN, 0x1},
        {"down, facing bit set", true, CommandInput::DIRECTION_DOWN, 1,
         CommandInput::DIRECTION_DOWN | CommandInput::DIRECTION_LEFT, 0x2},
        {"down-right, facing bit set", true,
         CommandInput::DIRECTION_DOWN | CommandInput::DIRECTION_RIGHT, 3,
         CommandInput::DIRECTION_DOWN | CommandInput::DIRECTION_LEFT, 0x6},
        {"index 4 writes nothing", true, CommandInput::DIRECTION_DOWN, 4, 0x77, 0x55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.facingFlags = c.inputLeft ? LCharacter::FACING_INPUT_LEFT : 0;
        // These fillers differ from every value that a valid index writes. They must be gone after
        // indices 0, 1 and 3, which shows that both fields are overwritten and not merged, and
        // must survive index 4.
        f.commandInput.held = 0x77;
        f.commandInput.pressed = 0x55;
        cpuSetHeldInput(f, c.direction, c.index);
        EXPECT_EQ(f.commandInput.held, c.held);
        EXPECT_EQ(f.commandInput.pressed, c.pressed);
    }
}

TEST_F(CpuTest, ThePredictionAddsFiveStepsOfVelocityAndGravity) {
    spawnPair();
    LCharacter& f = *first;
    f.gravity = 0.01f;
    // Five steps of velocity take x from 1.0 to 2.0 and z from 0.5 to 0.0. For y, gravity takes
    // off 0.01 * 10 in all: 2.0 + 0.5 - 0.1 = 2.4. The second row would reach 0.1 - 1.0 - 0.1 =
    // -1.0 and is held at the floor, 0.
    const struct {
        const char* name;
        Vec3 position, velocity;
        float predictedY;
    } cases[] = {
        {"rising at 0.1", {1.0f, 2.0f, 0.5f}, {0.2f, 0.1f, -0.1f}, 2.4f},
        {"a fall below the floor", {1.0f, 0.1f, 0.5f}, {0.2f, -0.2f, -0.1f}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.position = c.position;
        f.velocity = c.velocity;
        cpuPredict(f);
        EXPECT_FLOAT_EQ(f.cpuState.predictedX, 2.0f);
        EXPECT_FLOAT_EQ(f.cpuState.predictedY, c.predictedY);
        EXPECT_FLOAT_EQ(f.cpuState.predictedZ, 0.0f);
    }
}

TEST_F(CpuTest, TheGapIsZeroWhenTheBodiesTouch) {
    spawnOpponents();
    CpuAiState& own = first->cpuState;
    CpuAiState& other = second->cpuState;
    own.predictedX = 0.0f;
    // The gap is the distance between the predicted centres less both half widths, and not below
    // 0. At this distance it is exactly 0, half a unit further it is 0.5, and overlapping bodies
    // at 0.1 give 0, not a negative number.
    const float touching = own.halfWidth + other.halfWidth;
    for (const auto& [x, gap] :
         {std::pair{touching, 0.0f}, std::pair{touching + 0.5f, 0.5f}, std::pair{0.1f, 0.0f}}) {
        // Only the predicted position is moved. The measurement works on predictions, so both
        // fighters' predictions must be up to date before cpuMeasureGap runs.
        other.predictedX = x;
        cpuMeasureGap(*first, second);
        EXPECT_FLOAT_EQ(own.gap, gap) << x;
        EXPECT_FLOAT_EQ(own.targetDx, x);
    }
    // targetDx is measured along the facing: a target on the negative side of a fighter facing
    // left has a positive distance. Code that uses it as a world offset would get the sign wrong
    // here.
    first->facingFlags = LCharacter::FACING_LEFT;
    other.predictedX = -(touching + 0.5f);
    cpuMeasureGap(*first, second);
    EXPECT_FLOAT_EQ(own.targetDx, touching + 0.5f) << "in front of a fighter facing left";
    EXPECT_FLOAT_EQ(own.gap, 0.5f);
}

TEST_F(CpuTest, WithoutATargetTheMeasuresAreFarAndTheDecisionStepStillRuns) {
    spawnPair();
    first->side = 2; // on neither side: keeps its target handle, 0
    first->opponentHandle = 0;
    first->controlMode = LCharacter::CONTROL_COMPUTER;
    // The other fighter is put into the guarding action, which would set a target bit if the step
    // still looked at it without a handle.
    second->actionId = 256;
    first->cpuThink();
    const CpuAiState& cpu = first->cpuState;
    EXPECT_EQ(cpu.targetHandle, 0u);
    EXPECT_EQ(cpu.targetDx, 100.0f);
    EXPECT_EQ(cpu.targetDy, 100.0f);
    EXPECT_EQ(cpu.gap, 100.0f);
    EXPECT_EQ(cpu.shotDistance, 100.0f);
    // None of the bits that describe a target may be set, since there is nothing to describe.
    EXPECT_EQ(cpu.situation & 0x067fc000u, 0u);
    EXPECT_EQ(cpu.stepCount, 1);
    // The common decision step still runs once, so decision code must cope with a missing target
    // and with distances of 100.
    EXPECT_EQ(calls().commonSteps, 1);
    EXPECT_EQ(cpu.mode, CpuAiState::MODE_START);
}

TEST_F(CpuTest, SituationBitsOfTheTarget) {
    spawnOpponents();
    // Covers bits 14 to 22 and the air and ground bits 25 and 26. Other situation bits, such as
    // those from the tuning row or the set shots, are left out of the comparison.
    constexpr std::uint32_t targetBits = 0x067fc000u;
    constexpr std::uint32_t ground = 0x4000000;
    constexpr std::uint32_t air = 0x2000000;
    // Three rules are easy to miss. Bouncing counts as air though the grounded contact is set. The
    // reaction counter must be at least 2, so 1 and -1 give no bit. With no hit points the guard,
    // move, near-shot and 0x40000 bits drop out, while 0x20000, the reaction bit and air or ground
    // remain.
    const struct {
        const char* name;
        std::int16_t hp;
        std::uint16_t action;
        bool grounded;
        std::uint8_t counterFlags;
        std::int16_t recoveryGrace;
        float shotDistance;
        bool animationEnded;
        std::uint32_t bits;
    } cases[] = {
        {"standing", 1000, 1, true, 0, -1, 100.0f, false, ground},
        {"guarding", 1000, 256, true, 0, -1, 100.0f, false, 0x4000 | ground},
        {"lying down", 1000, 280, true, 0, -1, 100.0f, false, 0x8000 | ground},
        {"recovering", 1000, 283, true, 0, -1, 100.0f, false, 0x20000 | 0x40000 | ground},
        {"bouncing", 1000, 289, true, 0, -1, 100.0f, false, 0x8000 | 0x10000 | air},
        {"getting up, at its end", 1000, 297, true, 0, -1, 100.0f, true,
         0x40000 | 0x80000 | ground},
        {"airborne", 1000, 1, false, 0, -1, 100.0f, false, air},
        {"the move flag", 1000, 1, true, 0x02, -1, 100.0f, false, 0x100000 | ground},
        {"the move flag with a shot near", 1000, 1, true, 0x02, -1, 1.0f, false,
         0x100000 | 0x200000 | ground},
        {"the other counter kinds are no move flag", 1000, 1, true, 0x05, -1, 1.0f, false, ground},
        {"reaction counter 2", 1000, 1, true, 0, 2, 100.0f, false, 0x400000 | ground},
        {"reaction counter 1", 1000, 1, true, 0, 1, 100.0f, false, ground},
        {"no hit points: guarding, flagged, reacting, airborne", 0, 256, false, 0x02, 5, 1.0f, true,
         0x400000 | air},
        {"no hit points: recovering", 0, 283, true, 0, -1, 100.0f, false, 0x20000 | ground},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        second->hp = c.hp;
        second->actionId = c.action;
        second->contactFlags = c.grounded ? LMove::CONTACT_GROUNDED : 0;
        second->counterFlags = c.counterFlags;
        second->recoveryGrace = c.recoveryGrace;
        second->frameEvents.endPassed = c.animationEnded ? 1 : 0;
        // The distance is written by hand in place of cpuMeasureShots, so the near-shot bit can be
        // tested without any shot in the battle. Distance 1.0 sets it only together with the move
        // flag.
        first->cpuState.shotDistance = c.shotDistance;
        // Cleared so that each expected bit has to come from this call and not from the row
        // before.
        first->cpuState.situation = 0;
        cpuUpdateSituation(*first, second);
        EXPECT_EQ(first->cpuState.situation & targetBits, c.bits);
    }
}

// Adds shots to the fixture. Team, owner handle and the fighter whose list holds the shot are
// given separately, so a test can build combinations that disagree, such as a shot of one team in
// the other fighter's list.
class CpuShotTest : public CpuTest {
protected:
    LShot* makeShot(LCharacter& owner, std::int16_t team, std::uint32_t ownerHandle, Vec3 position,
                    Vec3 velocity, std::int32_t sceneEffect = 0) {
        const std::uint32_t handle = objects().create(OBJTYPE_SHOT, "CpuShot", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        LShot* shot = LObject::asShot(objectFromHandle(handle));
        shot->team = team;
        shot->ownerHandle = ownerHandle;
        shot->position = position;
        shot->velocity = velocity;
        shot->sceneEffectId = sceneEffect;
        // The shot goes into the first free slot, 0 meaning free. With no free slot the shot still
        // exists and is returned, but stands in no list.
        for (std::uint32_t& slot : owner.ownedShots) {
            if (slot == 0) {
                slot = handle;
                break;
            }
        }
        return shot;
    }
};

TEST_F(CpuShotTest, TheNearestIncomingShotIsTheTargetsNearestSevenAndAHalfStepsAhead) {
    spawnOpponents();
    CpuAiState& cpu = first->cpuState;
    cpu.predictedX = 0.0f;
    cpu.predictedY = 0.0f;
    const std::int16_t theirs = second->team;
    // 2.0 - 0.75 = 1.25 ahead; 1.0 + 1.5 = 2.5; a set shot and the fighter's own team's shot
    // are never incoming, however near.
    makeShot(*second, theirs, second->handle, {2.0f, 1.0f, 0.0f}, {-0.1f, 0.1f, 0.0f});
    makeShot(*second, theirs, second->handle, {1.0f, 1.0f, 0.0f}, {0.2f, 0.0f, 0.0f});
    makeShot(*second, theirs, second->handle, {0.1f, 1.0f, 0.0f}, {}, 213);
    makeShot(*second, first->team, second->handle, {0.2f, 1.0f, 0.0f}, {});
    cpuMeasureShots(*first, second);
    // The first shot is chosen though it now stands further away than the second, because the
    // look-ahead brings it to 1.25 and carries the other to 2.5. The distance is the horizontal
    // one alone: the height, 1.0 + 0.1 * 7.5 = 1.75, doesn't lengthen it.
    EXPECT_FLOAT_EQ(cpu.shotDistance, 1.25f);
    EXPECT_FLOAT_EQ(cpu.shotDx, 1.25f);
    EXPECT_FLOAT_EQ(cpu.shotDy, 1.75f);
    // The far value remains although a shot with effect 213 stands 0.1 away in the target's list.
    EXPECT_EQ(cpu.setShotDx, 100.0f);

    // An owner handle that happens to equal the fighter's team number is no sign of its own.
    makeShot(*second, theirs, static_cast<std::uint32_t>(first->team), {0.5f, 0.0f, 0.0f}, {});
    // The new shot doesn't move, so its predicted distance is its present 0.5, nearer than the
    // 1.25 found before.
    cpuMeasureShots(*first, second);
    EXPECT_FLOAT_EQ(cpu.shotDistance, 0.5f);

    second->hp = 0;
    cpuMeasureShots(*first, second);
    EXPECT_EQ(cpu.shotDistance, 100.0f) << "only a live target's shots come in";
}

TEST_F(CpuShotTest, SetShotBitsOfCharacterFifteen) {
    spawnOpponents();
    first->setCharacterId(15);
    // Changing the id doesn't by itself bring in the new body size and reach, so the row of
    // character 15 is loaded here explicitly.
    cpuLoadTuning(*first);
    CpuAiState& cpu = first->cpuState;
    cpu.predictedX = cpu.predictedY = 0.0f;
    // The target's prediction and body are set by hand, which keeps the numbers below independent
    // of the target's own tuning row.
    second->cpuState.predictedX = 0.6f;
    second->cpuState.predictedY = 0.0f;
    second->cpuState.halfWidth = 0.4f;
    second->cpuState.height = 1.4f;
    // A plain shot first: no set shot, no draws, no bits.
    makeShot(*first, first->team, first->handle, {0.5f, 0.76f, 0.0f}, {});
    {
        PinnedDraws none{};
        cpuMeasureShots(*first, second);
        cpuUpdateSetShotBits(*first, second);
        none.expectAllTaken();
        EXPECT_EQ(cpu.situation & 0x3800u, 0u);
    }
    // Same place and owner as the plain shot, but with effect 220. The effect id alone turns it
    // into a set shot, so the bits that now appear come from that difference.
    makeShot(*first, first->team, first->handle, {0.5f, 0.76f, 0.0f}, {}, 220);
    // 0x2000 appears in each row because it needs the set shot but no luck. The first draw decides
    // 0x800, passing at 4899 and failing at 4900, and the second decides 0x1000.
    const struct {
        const char* name;
        float nearDraw, reachDraw;
        std::uint32_t bits;
    } cases[] = {
        {"both chances", PASS, PASS, 0x800 | 0x1000 | 0x2000},
        {"near at 48 of 49 %", of10001(4899), FAIL, 0x800 | 0x2000},
        {"near fails at 49 %", of10001(4900), PASS, 0x1000 | 0x2000},
        {"neither", FAIL, FAIL, 0x2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cpu.situation = 0;
        // Both draws are taken in each row, even when the first fails. Skipping the second after a
        // failure would shift every later random number of the battle.
        PinnedDraws draws{c.nearDraw, c.reachDraw};
        cpuMeasureShots(*first, second);
        EXPECT_FLOAT_EQ(cpu.setShotDx, 0.5f);
        // The set shot at 0.5 is 0.1 short of the target at 0.6, hence the negative sign.
        EXPECT_FLOAT_EQ(cpu.setShotTargetDx, -0.1f);
        cpuUpdateSetShotBits(*first, second);
        draws.expectAllTaken();
        EXPECT_EQ(cpu.situation & 0x3800u, c.bits);
    }
}

TEST_F(CpuTest, TheGuardRollTakesItsChanceFromTheThinkStepsValues) {
    spawnPair();
    first->controlMode = LCharacter::CONTROL_COMPUTER;
    first->setCharacterId(3); // guard rate 15
    state().setPlayType(PLAY_TYPE_TRAINING);
    state().training().cpuDifficulty = 4;
    // One think step fills in the values that the roll reads: difficulty 4 at training's level 9
    // gives two factors of 1.0, and id 3 gives the rate 15.
    first->cpuThink();
    // Stops the test at once on another rate, since each chance in the table below is built on 15.
    ASSERT_EQ(first->cpuState.guardRate, 15);
    // The chance grows in steps with the hit timer: 3000 at 0, twice that from 1 to 10, and three
    // times that from 11 on. The rows 10 and 11 pin the upper edge.
    const struct {
        std::int16_t hitTimer;
        std::int32_t chance;
    } cases[] = {{0, 3000}, {1, 6000}, {5, 6000}, {10, 6000}, {11, 9000}, {15, 9000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hitTimer);
        // A running hold would make the roll succeed without a draw and leave the pinned draws
        // untaken.
        first->cpuState.guardHold = 0;
        first->cpuState.hitTimer = c.hitTimer;
        EXPECT_EQ(cpuGuardChance(*first), c.chance);
        // The chance passes on a draw strictly below it: with 3000, a draw of 2999 guards and 3000
        // doesn't.
        PinnedDraws draws{of10001(c.chance - 1), of10001(c.chance)};
        EXPECT_TRUE(cpuGuardRoll(*first));
        EXPECT_FALSE(cpuGuardRoll(*first));
        draws.expectAllTaken();
    }
    first->cpuState.guardHold = 3;
    PinnedDraws none{};
    EXPECT_TRUE(cpuGuardRoll(*first)) << "a held guard draws nothing";
    none.expectAllTaken();
}

namespace {
// Kept outside the test because the hook is a plain function pointer and can't capture a local
// variable.
bool sawMarkedCommand = false;
// With base 0 this marks state 8 only while the input-facing bit is clear. With the bit set it
// would mark 16, and noteMarkedCommand, which looks at 8, would miss it.
void markCommandEight(LCharacter& fighter) {
    cpuPressCommand(fighter, 8, 0);
}
// Records whether the mark is still there when the move starts try the partner call, and returns
// false after just looking.
bool noteMarkedCommand(LCharacter* fighter) {
    sawMarkedCommand = fighter->characterMatchState(8).matched != 0;
    return false;
}
} // namespace

TEST_F(CpuTest, AMarkedCommandReachesTheMoveStartsOfTheSameStep) {
    spawnPair();
    fighter_phase_fixture::holdAction(*first);
    fighter_phase_fixture::holdAction(*second);
    first->controlMode = LCharacter::CONTROL_COMPUTER;
    first->hooks.onTryPartnerCall = &noteMarkedCommand;
    // The current entries are copied and one is replaced, so the other decision entries keep
    // working as before.
    CpuDecisionEntries entries = cpuDecisionEntries();
    entries.commonStep = &markCommandEight;
    setCpuDecisionEntries(entries);
    sawMarkedCommand = false;
    // A whole step is run instead of cpuThink alone, since the point is the order inside it:
    // think, command check, then move starts.
    step();
    EXPECT_TRUE(sawMarkedCommand) << "the command check leaves the computer's marks alone";
    // Shows that the command check did run in this step. Without this line, a mark that survived
    // merely because the check was skipped would pass too.
    EXPECT_NE(first->commandInput.flags & CommandInput::FLAG_CODES_DERIVED, 0);
}

} // namespace cpu_think_tests

namespace cpu_think_tests {

TEST_F(CpuTest, TheSpecialFighterBitComesFromItsOwnTintOrTheBattleKindAndStays) {
    spawnPair();
    first->controlMode = LCharacter::CONTROL_COMPUTER;
    // Reads the flag afresh at each call, so the same check serves before and after every change
    // below.
    const auto special = [this] {
        return (first->cpuState.flags & CpuAiState::FLAG_SPECIAL_FIGHTER) != 0;
    };
    first->cpuThink();
    EXPECT_FALSE(special());
    // The display colour that the phases rewrite every step is no sign.
    first->colour[0] = first->colour[1] = first->colour[2] = 0.0f;
    // Display colour gets the very values that count as special in the fighter's tint, so a think
    // step reading the wrong field would set the bit here.
    first->colour[3] = 6.0f / 255.0f;
    first->cpuThink();
    EXPECT_FALSE(special());
    const float black[4] = {0.0f, 0.0f, 0.0f, 6.0f / 255.0f};
    std::copy(std::begin(black), std::end(black), std::begin(first->fighterTint));
    // Runs the full step, not just the think step, so that the phases get their chance to
    // overwrite the tint.
    step();
    EXPECT_TRUE(std::equal(std::begin(black), std::end(black), std::begin(first->fighterTint)))
        << "the phases leave the fighter's tint alone";
    EXPECT_TRUE(special());
    std::fill(std::begin(first->fighterTint), std::end(first->fighterTint), 1.0f);
    first->cpuThink();
    EXPECT_TRUE(special()) << "the think step never clears the bit";
    // A new set-up clears the bit. The tint is back at 1.0 by now, so the battle kind alone has to
    // set it again below.
    cpuSetUp(*first);
    EXPECT_FALSE(special());
    first->battleKind = 2;
    first->cpuThink();
    EXPECT_TRUE(special());
}

TEST_F(CpuTest, TheThinkCounterCountsEveryThinkStepAndStartsAgainWithTheBattle) {
    spawnPair();
    const std::uint8_t start = cpuThinkCounter();
    EXPECT_EQ(start, 0);
    first->cpuThink();
    second->cpuThink();
    // Neither fighter was switched to computer control in this test, yet both calls count.
    EXPECT_EQ(cpuThinkCounter(), 2);
    StateHasher before;
    const std::uint64_t hashBefore = hashBattleState(before, &objects());
    // Nothing but the counter changes between the two hashes, so a difference can come only from
    // it. Two battles that differ in this count alone must not pass as equal.
    advanceCpuThinkCounter();
    StateHasher after;
    EXPECT_NE(hashBattleState(after, &objects()), hashBefore) << "the battle's hash has it";
    objects().resetForBattle();
    EXPECT_EQ(cpuThinkCounter(), 0);
    // Starts from the 0 just checked, so 256 advances bring the count round exactly once.
    for (int i = 0; i < 256; ++i)
        advanceCpuThinkCounter();
    EXPECT_EQ(cpuThinkCounter(), 0) << "an 8-bit count wraps";
}

} // namespace cpu_think_tests

namespace cpu_think_tests {

// The guard phase with a threat in reach (character 14's early-threat move on its first
// frame): a roll that says yes and a guard that holds set the guard hold, shorter while the
// reaction counter runs.
TEST_F(CpuTest, AGuardThatTheRollStartsSetsTheGuardHold) {
    // No draws are pinned in this test, so the rows take extreme rates: 50 with hit timer 15 for a
    // yes, 0 with timer 0 for a no. A recoveryGrace of 5 halves the hold from 24 to 12, while -1
    // means that the counter isn't running.
    const struct {
        const char* name;
        std::uint8_t guardRate;
        std::int16_t hitTimer;
        std::int16_t recoveryGrace;
        std::int16_t guardHoldAfter;
    } cases[] = {
        {"the roll says yes", 50, 15, -1, 24},
        {"the roll says yes while the reaction counter runs", 50, 15, 5, 12},
        {"the roll says no", 0, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each row keeps the hold and the action of the row before from leaking
        // into this one.
        spawnPair();
        fighter_phase_fixture::holdAction(*first);
        fighter_phase_fixture::holdAction(*second);
        step();
        first->controlMode = LCharacter::CONTROL_NONE; // rolls, but has no think step
        second->setCharacterId(14);
        second->actionId = 198;
        second->actionFrame = 0;
        CpuAiState& cpu = first->cpuState;
        // Starts at 0, because a hold that is already running passes the roll without a draw and
        // would hide the result of the rate.
        cpu.guardHold = 0;
        // The rate and both factors are written directly. They last through the step because a
        // fighter without computer control has no think step to replace them with table values.
        cpu.guardRate = c.guardRate;
        cpu.reactionChance = 1.0f;
        cpu.levelFactor = 1.0f;
        cpu.hitTimer = c.hitTimer;
        first->recoveryGrace = c.recoveryGrace;
        step();
        EXPECT_EQ(cpu.guardHold, c.guardHoldAfter);
    }
}

} // namespace cpu_think_tests
