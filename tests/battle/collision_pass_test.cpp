// The whole collision pass: an earlier step keeps later steps from acting on the same pair, in
// the order clash, guard, hit (two runs), throw, push-out.
#include <gtest/gtest.h>

#include "tests/battle/collision_step_fixture.h"

namespace {

class CollisionPassTest : public CollisionStepTest {};

TEST_F(CollisionPassTest, AttackOverGuardAndHurtBoxIsGuardedOnly) {
    LCharacter& attacker = fighter(0, -0.4f);
    LCharacter& defender = fighter(1, 0.4f);
    HitBoxRecord& a = attack(attacker, 0.0f);
    a.layers = 0x01;
    HitBoxRecord guard;
    initHitBoxRecord(guard);
    guard.owner = defender.handle;
    guard.centre = Vec3{0.4f, 1.0f, 0.0f};
    guard.halfExtents = Vec3{0.5f, 0.5f, 0.02f};
    guard.layers = 0x01;
    ASSERT_TRUE(appendGuardRecord(guard));
    hurt(defender, 0.4f);
    collisionPass();
    EXPECT_EQ(defender.guardedBy, attacker.handle);
    EXPECT_EQ(defender.damagedBy, 0u);
    EXPECT_EQ(defender.resultKind, 4);
    EXPECT_TRUE(damageCalls().empty());
}

TEST_F(CollisionPassTest, AFighterHitInThisStepDoesNotThrow) {
    LCharacter& thrower = fighter(0, -0.4f);
    LCharacter& victim = fighter(1, 0.4f);
    // The victim's attack lands on the thrower; the thrower's throw box overlaps the victim.
    attack(victim, 0.0f);
    hurt(thrower, -0.4f);
    attack(thrower, 0.0f, 2);
    throwHurt(victim, 0.4f);
    collisionPass();
    EXPECT_EQ(thrower.damagedBy, victim.handle);
    EXPECT_EQ(victim.thrownBy, 0u);

    // Without the hit the throw lands.
    resetCollisionWorld();
    fillMask(thrower);
    thrower.damagedBy = 0;
    attack(thrower, 0.0f, 2);
    throwHurt(victim, 0.4f);
    collisionPass();
    EXPECT_EQ(victim.thrownBy, thrower.handle);
}

TEST_F(CollisionPassTest, ThrowComesBeforePushOut) {
    LCharacter& thrower = fighter(0, -0.2f);
    LCharacter& victim = fighter(1, 0.2f);
    attack(thrower, 0.0f, 2);
    throwHurt(victim, 0.2f);
    push(thrower, -0.2f);
    push(victim, 0.2f);
    collisionPass();
    EXPECT_EQ(victim.thrownBy, thrower.handle);
    // Thrower and victim no longer push each other once the throw holds.
    EXPECT_FLOAT_EQ(thrower.position.x, -0.2f);
    EXPECT_FLOAT_EQ(victim.position.x, 0.2f);
    EXPECT_EQ(victim.pushPartner, 0u);
}

TEST_F(CollisionPassTest, ClashComesBeforeHitAndHitRunsTwice) {
    // A shot that clashed with the fighter's attack can no longer hit the fighter, and a shot
    // body that only the second run considers is touched in the same pass.
    LCharacter& owner = fighter(0, -3.0f);
    LCharacter& other = fighter(1, 0.4f);
    LShot& clashing = shot(0, 0.0f, owner.handle, 5);
    clashing.breaksOnClash = 1;
    attack(clashing, 0.0f);
    attack(other, 0.0f);
    hurt(other, 0.4f);
    LShot& body = shot(1, 0.0f, other.handle, 6);
    LShot& striker = shot(0, 0.0f, owner.handle, 7);
    attack(striker, 5.0f);
    hurt(body, 5.0f, BODY_BOX_SHOT);
    collisionPass();
    EXPECT_EQ(clashing.clashPartner, other.handle);
    EXPECT_NE(other.damagedBy, clashing.handle);
    EXPECT_EQ(body.clashPartner, striker.handle);
}

} // namespace
