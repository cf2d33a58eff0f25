// The received-hit tests' two fighters: side 0's main fighter attacks side 1's, whose hit result
// the tests write directly as the collision pass would leave it, then run a reaction or the
// damage scaling on it without stepping the battle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/fighter/reaction_support.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace received_hit_fixture {

class ReceivedHitTest : public fighter_phase_fixture::FighterPhaseTest {
public:
    // The defender's knock-back scale, so that the speeds the reactions pass on are seen scaled.
    static constexpr float KNOCK_SCALE = 0.5f;
    // The hit the tests land unless they say otherwise.
    static constexpr std::int16_t STUN = 12;
    static constexpr float KNOCK_SPEED = 0.8f;
    static constexpr float DIRECTION_X = -0.6f;
    static constexpr float DIRECTION_Y = 0.8f;

protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(spawnPair());
        attacker = first;
        defender = second;
        attacker->knockScale = KNOCK_SCALE;
        defender->knockScale = KNOCK_SCALE;
        resetDefender();
    }

    // The defender standing on the ground at x (in action 1 with motion 110), no hit taken, its
    // hit points full and taking damage.
    void resetDefender(float x = 0.5f) {
        defender->enterStand();
        defender->actionId = 1;
        defender->motionId = 110;
        defender->position = Vec3{x, 0.0f, 0.0f};
        defender->velocity = Vec3{};
        defender->contactFlags = LMove::CONTACT_GROUNDED;
        LCharacter::clearHitHistory(*defender);
        defender->confirmedThisStep = 0;
        defender->resultKind = 0;
        defender->hitType = 0;
        defender->guardLayer = 0;
        defender->hitStateFlags |= LCharacter::HIT_STATE_TAKES_DAMAGE;
        defender->damage = defender->limitDamage = 0;
        LCharacter::setHp(*defender, defender->hpMax);
        defender->wallPushPending = 0;
        defender->wallPushSpeed = 0.0f;
    }

    // The defender in the air at height 1, still rising nowhere.
    void liftDefender() {
        defender->position.y = 1.0f;
        defender->contactFlags = 0;
    }

    // The hit result of a damaging hit of the attacker's: kind, stun, direction and speed.
    void landHit(std::uint8_t kind) {
        attacker->damagedTarget = defender->handle;
        defender->damagedBy = attacker->handle;
        defender->confirmedThisStep |= LHit::CONFIRMED_DAMAGE;
        defender->resultKind = kind;
        defender->stunFrames = STUN;
        defender->hitDirection = Vec3{DIRECTION_X, DIRECTION_Y, 0.0f};
        defender->hitKnockSpeed = KNOCK_SPEED;
    }

    // The hit result of a throw of the attacker's.
    void throwHit(std::uint8_t kind) {
        attacker->throwTarget = defender->handle;
        defender->thrownBy = attacker->handle;
        defender->confirmedThisStep |= LHit::CONFIRMED_THROW;
        defender->resultKind = kind;
    }

    // The hit result of a guarded attack of the attacker's (result kind 4 unless changed).
    void guardHit(std::uint8_t kind = 4) {
        attacker->guardedTarget = defender->handle;
        defender->guardedBy = attacker->handle;
        attacker->confirmedThisStep |= LHit::CONFIRMED_GUARD;
        defender->confirmedThisStep |= LHit::CONFIRMED_GUARD;
        defender->resultKind = kind;
        defender->stunFrames = STUN;
        defender->hitDirection = Vec3{1.0f, 0.0f, 0.0f};
        defender->hitKnockSpeed = KNOCK_SPEED;
        defender->guardFreezeFrames = 3;
    }

    // The x a fighter standing at x is left at by the stage collision (a side limit when x lies
    // beyond it).
    float settledX(float x) {
        const Vec3 kept = defender->position;
        const std::uint8_t contact = defender->contactFlags;
        defender->position = Vec3{x, 0.0f, 0.0f};
        LCharacter::applyStageCollision(defender);
        const float settled = defender->position.x;
        defender->position = kept;
        defender->contactFlags = contact;
        return settled;
    }

    // The objects of the manager's list with that name.
    int objectsNamed(const std::string& name) {
        int count = 0;
        for (std::uint32_t handle : objects().objectList)
            if (const LObject* object = objectFromHandle(handle); object && name == object->name)
                ++count;
        return count;
    }

    LCharacter* attacker = nullptr;
    LCharacter* defender = nullptr;
};

} // namespace received_hit_fixture
