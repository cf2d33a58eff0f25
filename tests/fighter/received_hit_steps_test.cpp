// A received hit over the steps after it, in a training battle stepped through the collision
// pass: when the reaction enters no action, the contact's handles stay until the defender's next
// action and the reaction runs again on every step, but the gauges (with the refill delay a zero
// gain restarts), the hit-landed flags and the push-back come from the step of the contact only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "game/battle/character.h"
#include "game/battle/frame_records.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace received_hit_steps_tests {

using fighter_fixture::boxedMotion;
using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;
using fighter_phase_fixture::sideInput;

namespace {

constexpr std::int32_t TRAINING_PLAY = 4;
constexpr std::uint32_t DEVICE_BUTTON_1 = 0x10;
constexpr std::uint16_t STAND = 1;
constexpr std::uint16_t ATTACK_ACTION = 31;
constexpr std::uint16_t ATTACK_MOTION = 1010;
// Character 14's action in which a guard holds its stance (result kind 12, no hit-stop).
constexpr std::int32_t STANCE_CHARACTER = 14;
constexpr std::uint16_t STANCE_ACTION = 197;
constexpr std::uint16_t STANCE_MOTION = 1020;
// A hit kind whose reaction enters no action.
constexpr std::uint8_t NO_REACTION_KIND = 15;
constexpr std::int16_t REFILL_DELAY = 150;
constexpr float PUSH_BACK_DECAY = 0.9f;
constexpr int STEPS_AFTER = 20;
constexpr int STEP_LIMIT = 40;

std::array<std::uint8_t, 44> recordBytes(const AttackRecord& record) {
    std::array<std::uint8_t, 44> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// The attack: a box reaching the opponent 1.0 away on every frame, a new attack on the first,
// knocking and pushing straight forward, without hit-stop.
FixtureMotion attackMotion(std::uint8_t groundKind, std::int16_t gaugeGain) {
    FixtureMotion motion = boxedMotion(ATTACK_MOTION, 30, false, 0);
    motion.boxKeys[0].groups[0].push_back(
        FixtureBox{Vec3{0.6f, 1.0f, 0.0f}, Vec3{0.6f, 0.3f, 0.3f}});
    AttackRecord attack;
    attack.hitLayers = 0x01;
    attack.groundReaction = attack.airReaction = groundKind;
    attack.groundKnockSpeed = attack.airKnockSpeed = 1.0f;
    attack.guardPushSpeed = 1.0f;
    attack.groundStun = attack.guardStun = attack.airStun = 10;
    attack.angleA = attack.angleB = 90;
    attack.damage = 100;
    attack.gaugeGain = gaugeGain;
    AttackRecord active = attack;
    active.newAttack = 1;
    motion.attackKeys = {{0, recordBytes(active)}, {1, recordBytes(attack)}};
    return motion;
}

// The stance: the body with a guard box over it, guarding every strike layer.
FixtureMotion stanceMotion() {
    FixtureMotion motion = boxedMotion(STANCE_MOTION, 4, true, 0);
    motion.boxKeys[0].groups[2].push_back(
        FixtureBox{Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.4f, 1.0f, 0.4f}});
    AttackRecord guard;
    guard.hurtLayers = 0x17;
    motion.attack = recordBytes(guard);
    return motion;
}

FighterFixtureDesc battleMotions(std::uint8_t groundKind, std::int16_t gaugeGain) {
    FighterFixtureDesc desc = fighter_fixture::standMotions();
    desc.motions.push_back(attackMotion(groundKind, gaugeGain));
    desc.motions.push_back(stanceMotion());
    return desc;
}

// Button 1 starts the attack, which the fighter then stays in.
bool startAttack(LCharacter* fighter) {
    if (!fighter->commandInput.wasPressedRecently(CommandInput::BUTTON_1))
        return false;
    fighter->beginAction(true, true);
    fighter->actionId = ATTACK_ACTION;
    fighter->motionId = ATTACK_MOTION;
    return true;
}

// The training refill delay a step later: it counts down to -1 and rests there.
std::int16_t countedDown(std::int16_t delay, int steps) {
    return static_cast<std::int16_t>(std::max(delay - steps, -1));
}

} // namespace

// Training play, side 0 (the local player) attacking side 1 (the dummy), which enters nothing
// of its own.
class ReceivedHitStepsTest : public FighterPhaseTest {
protected:
    void spawnTraining(std::uint8_t groundKind, std::int16_t gaugeGain) {
        state().setPlayType(TRAINING_PLAY);
        state().setLocalSide(0);
        spawnPair(battleMotions(groundKind, gaugeGain));
        ASSERT_TRUE(first && second);
        first->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        second->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        first->hooks.onTryAttack1 = &startAttack;
        holdAction(*second);
        step();
    }

    // Presses button 1 and steps until the pass has written the contact; false when it never
    // comes.
    bool stepToContact() {
        sideInput(0).hold(DEVICE_BUTTON_1, 1);
        for (int i = 0; i < STEP_LIMIT; ++i) {
            refillBefore[0] = first->refillDelay;
            refillBefore[1] = second->refillDelay;
            step();
            if (second->damagedBy != 0 || second->guardedBy != 0)
                return true;
        }
        return false;
    }

    std::int16_t refillBefore[2] = {};
};

// A hit of a kind that enters no reaction gives gauge, so its gains restart no refill delay;
// on the later steps the reaction runs again with nothing gained, which must not restart it
// either, nor set the hit-landed flags again once a follow-up call has spent them, nor arm the
// pending push again once the defender's reaction has handed it on at a wall.
TEST_F(ReceivedHitStepsTest, AHitThatEntersNoReactionGivesItsGaugesAndArmsItsPushOnce) {
    ASSERT_NO_FATAL_FAILURE(spawnTraining(NO_REACTION_KIND, 30));
    ASSERT_TRUE(stepToContact()) << "the attack never hit";
    ASSERT_EQ(second->damagedBy, first->handle);
    ASSERT_EQ(second->resultKind, NO_REACTION_KIND);
    ASSERT_EQ(second->actionId, STAND);
    // The step of the hit: the gains were positive, so the delays only counted on.
    const std::int16_t refill[2] = {first->refillDelay, second->refillDelay};
    EXPECT_EQ(refill[0], countedDown(refillBefore[0], 1));
    EXPECT_EQ(refill[1], countedDown(refillBefore[1], 1));
    EXPECT_EQ(first->hitLandedFlags[1], 1);
    EXPECT_EQ(second->wallPushPending, 1);
    EXPECT_FLOAT_EQ(second->wallPushSpeed, -0.1f);
    const std::int16_t hp = second->hp;

    first->hitLandedFlags[0] = first->hitLandedFlags[1] = 0;
    second->wallPushPending = 0;
    for (int k = 1; k <= STEPS_AFTER; ++k) {
        SCOPED_TRACE(testing::Message() << k << " steps after the hit");
        step();
        // The contact is still confirmed: the reaction runs again.
        ASSERT_EQ(second->damagedBy, first->handle);
        ASSERT_EQ(second->actionId, STAND);
        EXPECT_EQ(first->refillDelay, countedDown(refill[0], k));
        EXPECT_EQ(second->refillDelay, countedDown(refill[1], k));
        EXPECT_EQ(first->hitLandedFlags[0], 0);
        EXPECT_EQ(first->hitLandedFlags[1], 0);
        EXPECT_EQ(second->wallPushPending, 0);
        EXPECT_EQ(second->hp, hp);
    }
}

// A guard that holds its stance at the wall gains nothing, which restarts both refill delays
// once, and pushes the attacker back from the wall once; on the later steps the push decays as
// any push-back does and the delays count down.
TEST_F(ReceivedHitStepsTest, AGuardThatHoldsItsStanceAtTheWallPushesTheAttackerOnce) {
    ASSERT_NO_FATAL_FAILURE(spawnTraining(0, 0));
    second->setCharacterId(STANCE_CHARACTER);
    second->actionId = STANCE_ACTION;
    second->motionId = STANCE_MOTION;
    second->position.x = 100.0f;
    step();
    ASSERT_NE(second->contactFlags & LMove::CONTACT_RIGHT_WALL, 0) << "not at the wall";
    first->position.x = second->position.x - 1.0f;
    step();

    ASSERT_TRUE(stepToContact()) << "the attack never met the guard";
    ASSERT_EQ(second->guardedBy, first->handle);
    ASSERT_EQ(first->guardedTarget, second->handle);
    ASSERT_EQ(second->resultKind, 12);
    ASSERT_EQ(second->actionId, STANCE_ACTION);
    EXPECT_EQ(first->refillDelay, REFILL_DELAY - 1);
    EXPECT_EQ(second->refillDelay, REFILL_DELAY - 1);
    EXPECT_EQ(second->wallPushPending, 0);
    float push = first->pushBackVelocity;
    EXPECT_FLOAT_EQ(push, -0.1f);

    for (int k = 1; k <= STEPS_AFTER; ++k) {
        SCOPED_TRACE(testing::Message() << k << " steps after the guard");
        const float x = first->position.x;
        step();
        ASSERT_EQ(second->guardedBy, first->handle);
        ASSERT_EQ(second->actionId, STANCE_ACTION);
        EXPECT_FLOAT_EQ(first->position.x, x + push);
        push *= PUSH_BACK_DECAY;
        EXPECT_FLOAT_EQ(first->pushBackVelocity, push);
        EXPECT_EQ(first->refillDelay, REFILL_DELAY - 1 - k);
        EXPECT_EQ(second->refillDelay, REFILL_DELAY - 1 - k);
        EXPECT_EQ(second->wallPushPending, 0);
    }
}

} // namespace received_hit_steps_tests
