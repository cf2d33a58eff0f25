// The push-out step: who pushes whom, fixed and separating records, and pushes that later
// pairs see.
#include <gtest/gtest.h>

#include "tests/battle/collision_step_fixture.h"

namespace {

class CollisionPushOutTest : public CollisionStepTest {};

TEST_F(CollisionPushOutTest, SoftPushMovesBothFightersAndTheirBoxes) {
    LCharacter& a = fighter(0, -0.2f);
    LCharacter& b = fighter(1, 0.2f);
    BodyBoxRecord& pa = push(a, -0.2f);
    BodyBoxRecord& pb = push(b, 0.2f);
    runPushOutStep();
    // Overlap 0.6, a quarter each way.
    EXPECT_FLOAT_EQ(a.position.x, -0.35f);
    EXPECT_FLOAT_EQ(b.position.x, 0.35f);
    EXPECT_FLOAT_EQ(pa.centre.x, -0.35f);
    EXPECT_FLOAT_EQ(pb.centre.x, 0.35f);
    EXPECT_EQ(a.pushPartner, b.handle);
    EXPECT_EQ(b.pushPartner, a.handle);
}

TEST_F(CollisionPushOutTest, PairsThatDoNotPush) {
    struct Case {
        const char* name;
        void (*prepare)(LCharacter& a, LCharacter& b);
        bool partners;
    };
    const Case cases[] = {
        {"same team", [](LCharacter&, LCharacter& b) { b.team = 0; }, false},
        {"not pushable",
         [](LCharacter&, LCharacter& b) {
             b.throwHoldFlags &= static_cast<std::uint8_t>(~LCharacter::PUSHABLE);
         },
         false},
        {"holding a throw", [](LCharacter& a, LCharacter& b) { a.throwTarget = b.handle; }, false},
        {"held in a throw", [](LCharacter& a, LCharacter& b) { b.thrownBy = a.handle; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetCollisionWorld();
        LCharacter& a = fighter(0, -0.2f);
        LCharacter& b = fighter(1, 0.2f);
        c.prepare(a, b);
        push(a, -0.2f);
        push(b, 0.2f);
        runPushOutStep();
        EXPECT_FLOAT_EQ(a.position.x, -0.2f);
        EXPECT_FLOAT_EQ(b.position.x, 0.2f);
        EXPECT_EQ(a.pushPartner, 0u);
    }
}

TEST_F(CollisionPushOutTest, FixedNoneAndSeparatingRecords) {
    // A fixed record does not move; the other moves its quarter.
    LCharacter& a = fighter(0, -0.2f);
    LCharacter& b = fighter(1, 0.2f);
    push(a, -0.2f, PUSH_FIXED);
    push(b, 0.2f);
    runPushOutStep();
    EXPECT_FLOAT_EQ(a.position.x, -0.2f);
    EXPECT_FLOAT_EQ(b.position.x, 0.35f);

    // 0x04 on either record: partners, no move.
    resetCollisionWorld();
    LCharacter& c = fighter(0, -0.2f);
    LCharacter& d = fighter(1, 0.2f);
    push(c, -0.2f);
    push(d, 0.2f, PUSH_NONE);
    runPushOutStep();
    EXPECT_EQ(c.pushPartner, d.handle);
    EXPECT_FLOAT_EQ(c.position.x, -0.2f);
    EXPECT_FLOAT_EQ(d.position.x, 0.2f);

    // 0x01: the whole penetration along the axis of least overlap (here z), plus 0.001.
    resetCollisionWorld();
    LCharacter& e = fighter(0, 0.0f);
    LCharacter& f = fighter(1, 0.1f);
    BodyBoxRecord& pe = push(e, 0.0f, PUSH_SEPARATE);
    pe.centre.z = 0.8f;
    push(f, 0.1f);
    runPushOutStep();
    // x penetration -(1.0 - 0.1) = 0.9 against z 1.0 - 0.8 = 0.2: along z.
    EXPECT_FLOAT_EQ(e.position.x, 0.0f);
    EXPECT_NEAR(e.position.z, 0.201f, 1e-5f);
    EXPECT_NEAR(f.position.z, -0.201f, 1e-5f);
}

TEST_F(CollisionPushOutTest, LaterPairsSeeTheMovedBoxes) {
    // Three in a row: a (team 0) between b and c (team 1). The first pair moves a to -x, so
    // the second pair sees a farther from c than it was registered.
    LCharacter& a = fighter(0, 0.0f);
    LCharacter& b = fighter(1, -0.5f);
    LCharacter& c = fighter(1, 0.5f);
    push(a, 0.0f);
    push(b, -0.5f);
    push(c, 0.5f);
    runPushOutStep();
    // a against b: overlap 0.5, a +0.125, b -0.125.
    EXPECT_FLOAT_EQ(b.position.x, -0.625f);
    // a (now at 0.125) against c at 0.5: overlap 0.625, a -0.15625, c +0.15625.
    EXPECT_FLOAT_EQ(a.position.x, 0.125f - 0.15625f);
    EXPECT_FLOAT_EQ(c.position.x, 0.5f + 0.15625f);
    EXPECT_EQ(a.pushPartner, c.handle);
}

} // namespace
