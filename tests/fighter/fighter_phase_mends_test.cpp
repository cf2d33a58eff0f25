// How a fighter ends (the battle mode's knock-out question asked until it agrees, the remove
// bit) and how a status colour lives on the display and sends its effects.
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/object_table.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/spawn_recorder.h"

namespace fighter_phase_mends_tests {

using fighter_phase_fixture::FighterPhaseTest;

// Drives two spawned fighters through whole battle steps and checks what each step leaves behind.
// The knock-out tests mark the first fighter as finished or set its remove bit, then compare the
// questions logged by the fake battle mode with whether the fighter's handle still resolves. The
// colour tests write the status fields directly and read back the display colour or the recorded
// spawns. Each test calls spawnPair and takes one step before changing anything, so the fighters
// are already running.
class PhaseMendsTest : public FighterPhaseTest {};

bool resolves(std::uint32_t handle) {
    return objectFromHandle(handle) != nullptr;
}

// Reads the fighter's handle, so it must be called while the fighter still exists.
std::string knockOutCall(const LCharacter& fighter) {
    return "checkKnockOut(" + std::to_string(fighter.handle) + ")";
}

TEST_F(PhaseMendsTest, AFinishedFighterIsRemovedOnlyOnceTheKnockOutCheckAgrees) {
    spawnPair();
    step();
    // Copied before the step that removes the fighter, so later checks need not read through its
    // pointer.
    const std::uint32_t handle = first->handle;
    const std::string call = knockOutCall(*first);
    mode->calls.clear();
    // Queued answers are used up before knockOutAnswer counts: false, false, then true makes three
    // questions, all within the single step below.
    mode->queuedKnockOutAnswers = {false, false};
    mode->knockOutAnswer = true;
    first->lifeState = LObject::LIFE_FINISHED;
    step();
    EXPECT_EQ(mode->count("checkKnockOut"), 3);
    EXPECT_EQ(mode->calls, std::vector<std::string>(3, call));
    EXPECT_FALSE(resolves(handle));
    EXPECT_TRUE(resolves(second->handle));
    // The other fighter goes on without its opponent.
    steps(3);
    EXPECT_EQ(second->lifeState, LObject::LIFE_RUNNING);
}

TEST_F(PhaseMendsTest, ARefusedFighterStaysFinishedAndIsAskedAgainEveryStep) {
    spawnPair();
    step();
    const std::uint32_t handle = first->handle;
    mode->calls.clear();
    // With nothing queued, this refusal answers every question until the test changes it.
    mode->knockOutAnswer = false;
    first->lifeState = LObject::LIFE_FINISHED;
    int asked = 0;
    for (int i = 0; i < 4; ++i) {
        step();
        ASSERT_TRUE(resolves(handle)) << "step " << i;
        EXPECT_EQ(first->lifeState, LObject::LIFE_FINISHED) << "step " << i;
        EXPECT_FALSE(first->isDead()) << "step " << i;
        // Only growth is required, because one step may ask more than once while the answer is no.
        EXPECT_GT(mode->count("checkKnockOut"), asked) << "step " << i;
        asked = mode->count("checkKnockOut");
    }
    mode->knockOutAnswer = true;
    step();
    // The first agreement ends the asking, so this step adds exactly one question.
    EXPECT_EQ(mode->count("checkKnockOut"), asked + 1);
    EXPECT_FALSE(resolves(handle));
}

TEST_F(PhaseMendsTest, TheRemoveBitEndsTheFighterWithinOneStep) {
    spawnPair();
    step();
    const std::uint32_t handle = first->handle;
    mode->calls.clear();
    first->fighterFlags |= LCharacter::FIGHTER_REMOVE;
    step();
    // Comparing the whole log also shows that the step made no other recorded call on the mode.
    EXPECT_EQ(mode->calls,
              std::vector<std::string>{"checkKnockOut(" + std::to_string(handle) + ")"});
    EXPECT_FALSE(resolves(handle));
    EXPECT_TRUE(resolves(second->handle));
}

TEST_F(PhaseMendsTest, TheRemoveBitLeavesARefusedFighterToBeAskedAgain) {
    spawnPair();
    step();
    const std::uint32_t handle = first->handle;
    mode->calls.clear();
    // One refusal, then the mode's default agreement: two questions in the same step, and the
    // fighter is gone.
    mode->queuedKnockOutAnswers = {false};
    first->fighterFlags |= LCharacter::FIGHTER_REMOVE;
    step();
    EXPECT_EQ(mode->count("checkKnockOut"), 2);
    EXPECT_FALSE(resolves(handle));
}

// A status colour as the received hit writes it: the display colour and its count.
void startStatusColour(LCharacter& fighter, std::int16_t count, std::int16_t start,
                       std::uint8_t kind) {
    const float colour[4] = {1.0f, 0.2f, 0.2f, 1.0f};
    for (int i = 0; i < 4; ++i)
        fighter.colour[i] = colour[i];
    // The count runs down while the start stays fixed, so start minus count is the number of steps
    // elapsed.
    fighter.colorResetCount = count;
    fighter.statusColorStart = start;
    fighter.statusKind = kind;
}

bool showsStatusColour(const LCharacter& fighter) {
    return fighter.colour[0] == 1.0f && fighter.colour[1] == 0.2f && fighter.colour[2] == 0.2f &&
           fighter.colour[3] == 1.0f;
}

bool showsWhite(const LCharacter& fighter) {
    return fighter.colour[0] == 1.0f && fighter.colour[1] == 1.0f && fighter.colour[2] == 1.0f &&
           fighter.colour[3] == 1.0f;
}

TEST_F(PhaseMendsTest, AStatusColourStaysOnTheDisplayUntilItsCountRunsOut) {
    spawnPair();
    step();
    ASSERT_EQ(first->tintKind, 0);
    ASSERT_EQ(first->flashTimer, -1);
    startStatusColour(*first, 30, 30, 1);
    // The count goes from 30 to 0 here, and the colour still shows at 0.
    for (int i = 1; i <= 30; ++i) {
        step();
        EXPECT_TRUE(showsStatusColour(*first)) << "step " << i;
        EXPECT_EQ(first->userWord, 0) << "step " << i;
    }
    // The 31st step takes the count below zero, which restores white and resets the status fields.
    step();
    EXPECT_TRUE(showsWhite(*first));
    EXPECT_EQ(first->colorResetCount, -1);
    EXPECT_EQ(first->statusColorStart, -1);
    EXPECT_EQ(first->statusKind, 255);
    // The other fighter was white all along.
    EXPECT_TRUE(showsWhite(*second));
}

TEST_F(PhaseMendsTest, AStatusColourSendsItsEffectEveryThirtyStepsFromItsStart) {
    spawnPair();
    step();
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    std::int32_t stepNumber = 0;
    spawns.stepSource = [&stepNumber] { return stepNumber; };
    startStatusColour(*first, 90, 90, 1);
    // The loop advances the variable that stepSource reads, so each spawn carries its step.
    // Running to 100 passes the colour's end after step 90 and would expose a fourth effect.
    for (stepNumber = 1; stepNumber <= 100; ++stepNumber)
        step();
    ASSERT_EQ(spawns.texts(), (std::vector<std::string>{"effect(17)", "effect(17)", "effect(17)"}));
    std::vector<std::int32_t> at;
    for (const RecordedSpawn& spawn : spawns.spawns())
        at.push_back(spawn.step);
    EXPECT_EQ(at, (std::vector<std::int32_t>{30, 60, 90}));
    const EffectSpawnRequest& request = spawns.spawns().front().effect;
    EXPECT_EQ(request.ownerHandle, first->handle);
    EXPECT_FLOAT_EQ(request.position.x, first->position.x);
    ASSERT_TRUE(first->assetRecord);
    // The effect appears at half the fighter's height above its position.
    EXPECT_FLOAT_EQ(request.position.y, first->position.y + first->assetRecord->height * 0.5f);
    EXPECT_EQ(request.facingLeft, 0);
}

TEST_F(PhaseMendsTest, EachStatusKindSendsItsOwnEffect) {
    struct Case {
        std::uint8_t kind;
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {1, {"effect(17)"}},
        {2, {"effect(18)"}},
        {3, {"effect(19)"}},
        {4, {"effect(20)"}},
        {7, {"effect(228)"}},
        {8, {"effect(229)"}},
        {5, {}},
        {0, {}},
    };
    spawnPair();
    step();
    // All cases share one pair. Each start overwrites the previous count, start and kind, and a
    // new recorder keeps the spawns apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind});
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        // 30 steps from its start in the first step.
        startStatusColour(*second, 31, 60, c.kind);
        // The count drops from 31 to 30, and 60 - 30 = 30 steps elapsed makes the effect due at
        // once.
        step();
        EXPECT_EQ(spawns.texts(), c.effects);
        // Kinds 5 and 0 send nothing, so there is no front element to read.
        if (!spawns.spawns().empty()) {
            EXPECT_EQ(spawns.spawns().front().effect.ownerHandle, second->handle);
            EXPECT_EQ(spawns.spawns().front().effect.facingLeft, 1);
        }
    }
}

} // namespace fighter_phase_mends_tests
