// The collision pass's box geometry: the overlap test at touching edges, the contact point's
// clamp into the smaller box, the two push-outs with fixed boxes, the hit vector, and the hit
// mask's slots past the end.
#include <gtest/gtest.h>

#include "game/battle/collision_geometry.h"
#include "game/battle/collision_world.h"
#include "game/battle/hit.h"
#include "game/battle/object_bit_set.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "tests/support/battle/battle_app_fixture.h"

namespace {

// Carries just the centre and half extents, which is all the overlap test and the hit position
// need from a box.
struct GeometryBox {
    Vec3 centre;
    Vec3 halfExtents;
};

// Every box has the same y centre and half height, so the pairs always overlap on y and only x and
// z decide the push-out.
BodyBoxRecord geometryPushBox(float x, float z, float halfX, float halfZ, std::uint8_t flags = 0) {
    BodyBoxRecord record;
    record.centre = Vec3{x, 0.0f, z};
    record.halfExtents = Vec3{halfX, 1.0f, halfZ};
    record.flags = flags;
    return record;
}

void expectVec(const Vec3& v, float x, float y, float z, const char* name) {
    EXPECT_FLOAT_EQ(v.x, x) << name;
    EXPECT_FLOAT_EQ(v.y, y) << name;
    EXPECT_FLOAT_EQ(v.z, z) << name;
}

// Boxes are apart on an axis only when the distance between centres exceeds the sum of the half
// extents. With halves of 0.5, a distance of 1 still counts as touching and 1.01 does not; the
// wide box reaches because 3 + 0.5 equals 3.5.
TEST(CollisionGeometryTest, BoxesOverlapUnlessOneAxisLiesApart) {
    struct Case {
        const char* name;
        GeometryBox a, b;
        bool separated;
    };
    const Vec3 unit{0.5f, 0.5f, 0.5f};
    const Case cases[] = {
        {"same place", {{0, 0, 0}, unit}, {{0, 0, 0}, unit}, false},
        {"touching on x", {{0, 0, 0}, unit}, {{1, 0, 0}, unit}, false},
        {"touching on y and z", {{0, 0, 0}, unit}, {{0, -1, 1}, unit}, false},
        {"apart on x", {{0, 0, 0}, unit}, {{1.01f, 0, 0}, unit}, true},
        {"apart on y only", {{0, 0, 0}, unit}, {{0, 1.5f, 0}, unit}, true},
        {"apart on z only", {{0, 0, 0}, unit}, {{0, 0, -2}, unit}, true},
        {"a wide box reaches", {{0, 0, 0}, {3, 0.5f, 0.5f}}, {{3.5f, 0, 0}, unit}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxesSeparated(c.a, c.b), c.separated) << c.name;
        // The test must be symmetric, so each row also runs with the boxes exchanged.
        EXPECT_EQ(boxesSeparated(c.b, c.a), c.separated) << c.name << " (swapped)";
    }
}

// The midpoint of the two centres is multiplied by the factor and then clamped on each axis
// separately, into whichever box has the smaller half extent there. One result can therefore be
// held by a on x and by b on y.
TEST(CollisionGeometryTest, TheHitPositionIsClampedIntoTheSmallerBoxPerAxis) {
    struct Case {
        const char* name;
        GeometryBox a, b;
        // Applied before the clamp: in the last row the midpoint 2 becomes 1, which lies inside
        // [-3, 7] and is kept.
        float factor;
        Vec3 expected;
    };
    const Case cases[] = {
        // Midpoint 2 lies outside the small box a ([-0.1, 0.1]) on x: held at 0.1.
        {"into the smaller a",
         {{0, 0, 0}, {0.1f, 2, 2}},
         {{4, 0, 0}, {3, 1, 1}},
         1.0f,
         {0.1f, 0, 0}},
        // b is smaller on y: the midpoint 1.5 is held into [2.9, 3.1].
        {"into the smaller b",
         {{0, 0, 0}, {5, 5, 5}},
         {{0, 3, 0}, {1, 0.1f, 1}},
         1.0f,
         {0, 2.9f, 0}},
        // Equal halves on x: box b's range [3, 5] holds the midpoint 2 at 3.
        {"equal extents use b", {{0, 0, 0}, {1, 5, 5}}, {{4, 0, 0}, {1, 5, 5}}, 1.0f, {3, 0, 0}},
        {"inside both", {{0, 0, 0}, {2, 2, 2}}, {{1, 1, 1}, {2, 2, 2}}, 1.0f, {0.5f, 0.5f, 0.5f}},
        {"the factor scales first",
         {{2, 0, 0}, {5, 5, 5}},
         {{2, 0, 0}, {5, 5, 5}},
         0.5f,
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 p = midpointHitPosition(c.a, c.factor, c.b);
        expectVec(p, c.expected.x, c.expected.y, c.expected.z, c.name);
    }
}

// The soft push-out closes only part of the overlap: at distance 0.5 the boxes overlap by 0.5 and
// each moves 0.125, so 0.25 remains. The separating one picks the axis with the smaller
// penetration and gives each box the full amount plus 0.001, not half of it.
TEST(CollisionGeometryTest, PushOutsPartTheBoxesAndLeaveFixedOnesInPlace) {
    struct Case {
        const char* name;
        bool separate; // pushOutSeparate, else pushOutSoft
        BodyBoxRecord a, b;
        // Expected moves. A fixed box gets zero, but its share is not passed on: the free box
        // moves exactly as far as it would against a free partner.
        Vec3 moveA, moveB;
    };
    const Case cases[] = {
        // Soft: a quarter of the overlap, a away from b.
        {"soft, a on the right",
         false,
         geometryPushBox(0.5f, 0, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f),
         {0.125f, 0, 0},
         {-0.125f, 0, 0}},
        {"soft, a on the left",
         false,
         geometryPushBox(-0.5f, 0, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f),
         {-0.125f, 0, 0},
         {0.125f, 0, 0}},
        // One x: dx counts as +0.001, so a goes to +x and b to -x.
        {"soft, one x",
         false,
         geometryPushBox(0, 0, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f),
         {0.24975f, 0, 0},
         {-0.24975f, 0, 0}},
        {"soft, no overlap",
         false,
         geometryPushBox(2, 0, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f),
         {0, 0, 0},
         {0, 0, 0}},
        {"soft, a fixed",
         false,
         geometryPushBox(0.5f, 0, 0.5f, 0.5f, PUSH_FIXED),
         geometryPushBox(0, 0, 0.5f, 0.5f),
         {0, 0, 0},
         {-0.125f, 0, 0}},
        {"soft, b fixed",
         false,
         geometryPushBox(0.5f, 0, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f, PUSH_FIXED),
         {0.125f, 0, 0},
         {0, 0, 0}},
        // Separate: x penetration 0.2 against z penetration 0.9: along x, enlarged by 0.001.
        {"separate along x",
         true,
         geometryPushBox(0.8f, 0.1f, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f),
         {0.201f, 0, 0},
         {-0.201f, 0, 0}},
        // z penetration (a behind b) -0.3 against x 0.9: along z.
        {"separate along z",
         true,
         geometryPushBox(0.1f, -0.7f, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f),
         {0, 0, -0.301f},
         {0, 0, 0.301f}},
        {"separate, a on the left",
         true,
         geometryPushBox(-0.8f, 0, 0.5f, 0.5f),
         geometryPushBox(0, 0.1f, 0.5f, 0.5f),
         {-0.201f, 0, 0},
         {0.201f, 0, 0}},
        {"separate, b fixed",
         true,
         geometryPushBox(0.8f, 0.1f, 0.5f, 0.5f),
         geometryPushBox(0, 0, 0.5f, 0.5f, PUSH_FIXED),
         {0.201f, 0, 0},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PushOutMoves moves = c.separate ? pushOutSeparate(c.a, c.b) : pushOutSoft(c.a, c.b);
        // An absolute tolerance is used because differences such as 1 - 0.8 carry rounding errors
        // that can be large relative to the small result.
        EXPECT_NEAR(moves.a.x, c.moveA.x, 1e-6f) << c.name;
        EXPECT_NEAR(moves.a.y, 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(moves.a.z, c.moveA.z, 1e-6f) << c.name;
        EXPECT_NEAR(moves.b.x, c.moveB.x, 1e-6f) << c.name;
        EXPECT_NEAR(moves.b.z, c.moveB.z, 1e-6f) << c.name;
    }
}

// The remaining checks need a real hit object from the object manager, so they run on the battle
// fixture, unlike the pure geometry tests above.
class CollisionGeometryObjectTest : public BattleTest {};

TEST_F(CollisionGeometryObjectTest, TheHitVectorDropsZAndSlotsPastTheSetChangeNothing) {
    LHit* hit = LObject::asHit(objectFromHandle(objects().create(
        OBJTYPE_HIT, "hit", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));
    ASSERT_NE(hit, nullptr);
    // The x and y parts already form a vector of length 1, so the only change expected is z going
    // from 5 to 0.
    setHitVector(*hit, 3, Vec3{0.6f, -0.8f, 5.0f});
    expectVec(hit->hitDirection, 0.6f, -0.8f, 0.0f, "hit vector");

    // With every bit set, a false answer can only come from the range check. Slot 1023 is the last
    // one in the set.
    ObjectBitSet set;
    for (std::uint32_t& word : set.words)
        word = 0xFFFFFFFFu;
    EXPECT_TRUE(testObjectBit(set, 1023));
    EXPECT_FALSE(testObjectBit(set, 1024));
    EXPECT_FALSE(testObjectBit(set, 65535));
    // The copy shows that clearing past the end does not wrap round: taken modulo 1024, slot 1024
    // would clear bit 0 and slot 65535 would clear bit 1023.
    const ObjectBitSet before = set;
    clearObjectBit(set, 1024);
    clearObjectBit(set, 65535);
    for (std::uint32_t i = 0; i < ObjectBitSet::WORD_COUNT; ++i)
        EXPECT_EQ(set.words[i], before.words[i]) << i;
}

} // namespace
