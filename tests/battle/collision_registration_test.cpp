// A fighter's box registration (attack numbering, the records' boxes and fields, the registry
// limit, the fixed and body-less flags), the removal of an object's boxes, and the two guard
// queries over this step's and the previous step's attack boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/battle/collision_queries.h"
#include "tests/battle/collision_guard_support.h"

namespace {

// Drives LCharacter::registerBoxes and the two guard queries directly, then checks the records
// they leave in the collision world or the values they return. The helpers fill a fighter's frame
// box groups, registration turns those into attack, guard, hurt, throw-hurt and push records, and
// the assertions read the records back. Registration appends, so a test that wants fresh records
// has to reset the world or flip it. The flip also moves the attack records into the previous
// step's buffer, which the removal and query tests rely on. Tests that loop over cases destroy the
// objects and reset the world for each case.
FrameBox registrationBox(float x, float y, float halfZ) {
    FrameBox box;
    box.centre[0] = x;
    box.centre[1] = y;
    box.halfExtents[0] = 0.5f;
    box.halfExtents[1] = 0.5f;
    box.halfExtents[2] = halfZ;
    return box;
}

// The boxes step 0.1 along x so that a record can be traced back to its box: box 3 sits at x =
// 0.3. A zero halfZ leaves the depth for registration to choose. The count is not clamped here and
// must fit the group's box array; 16 is the largest used below.
void registrationSetGroup(LCharacter& fighter, int group, int count, float halfZ = 0.0f) {
    fighter.frameBoxes.groups[group].count = static_cast<std::uint16_t>(count);
    for (int i = 0; i < count; ++i)
        fighter.frameBoxes.groups[group].boxes[i] =
            registrationBox(0.1f * static_cast<float>(i), 1.0f, halfZ);
}

// The previous step's attack buffer becomes what the test registers now: the flip without a
// pass.
void registrationFlip() {
    collisionWorld().pass = nullptr;
    // Besides turning the attack buffer over, this run empties the current records. The removal
    // test depends on that: it registers two hurt boxes per fighter before and after the flip and
    // still expects two, not four.
    runCollisionPass();
    // The null pass is meant for this one flip only; a later run of the world needs the real pass
    // back in place.
    collisionWorld().pass = &collisionPass;
}

class CollisionRegistrationTest : public CollisionGuardTest {
protected:
    void SetUp() override {
        CollisionGuardTest::SetUp();
        // These sizes feed the expected numbers below: half the width, 0.6, is the depth of the
        // body boxes, while the whole width and half the height, 1.0, enter the reach of
        // findNearbyAttack.
        m_asset.width = 1.2f;
        m_asset.height = 2.0f;
    }
    // Returns null when no fighter could be made, so callers assert on the result before using it.
    LCharacter* addRegisteringFighter(std::uint8_t side, float x) {
        LCharacter* fighter = addFighter(side, x);
        if (fighter)
            fighter->assetRecord = &m_asset;
        return fighter;
    }

    // Fighters hold a plain pointer to this record, so it has to stay in place for as long as they
    // are used.
    CharacterAssetRecord m_asset;
};

// A box takes the fighter's serial first, and only then does the serial advance. With serial 7 and
// global 100, box 0 carries 7 and the global becomes 101, box 1 carries 101, box 2 carries 102,
// and the fighter ends at 103. The fighter keeps only the low 16 bits, which is why 65536 is
// stored as 0, whereas the 32-bit counter itself steps from 0xFFFFFFFF to 1. Advancing takes both
// the 0x20 flag and a new attack.
TEST_F(CollisionRegistrationTest, ANewNumberedAttackAdvancesTheGlobalSerialOncePerBox) {
    struct Case {
        const char* name;
        std::uint8_t counterFlags;
        std::uint8_t newAttack;
        std::uint32_t globalBefore;
        std::uint16_t serialBefore;
        int boxes;
        std::vector<std::int16_t> carried;
        std::uint16_t serialAfter;
        std::uint32_t globalAfter;
    };
    const Case cases[] = {
        {"three boxes carry s, g+1, g+2", 0x20, 1, 100, 7, 3, {7, 101, 102}, 103, 103},
        {"65536 stores 0", 0x20, 1, 65535, 9, 1, {9}, 0, 65536},
        {"the 32-bit wrap skips 0", 0x20, 1, 0xFFFFFFFFu, 9, 2, {9, 1}, 2, 2},
        {"unnumbered attacks keep the serial", 0x00, 1, 100, 7, 2, {7, 7}, 7, 100},
        {"no new attack, no advance", 0x20, 0, 100, 7, 2, {7, 7}, 7, 100},
    };
    for (const Case& c : cases) {
        resetCollisionWorld();
        // Has to come after the reset, which puts the global serial back to zero.
        setGlobalAttackSerial(c.globalBefore);
        LCharacter* f = addRegisteringFighter(0, 0.0f);
        ASSERT_TRUE(f);
        // Starts with an empty mask, so a set bit after registration can only have come from the
        // new attack.
        clearHitMask(*f);
        // Bits 0x01 and 0x08 are set to show that a new attack clears them; 0x04 is set to show
        // that clearing them does not wipe its neighbours.
        f->counterFlags = static_cast<std::uint8_t>(c.counterFlags | 0x01 | 0x08 | 0x04);
        f->attackSerial = c.serialBefore;
        f->attack.newAttack = c.newAttack;
        registrationSetGroup(*f, BOX_GROUP_ATTACK, c.boxes);
        LCharacter::registerBoxes(f);

        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        // Stops here on a wrong count, because the loop below indexes the records by the expected
        // number of boxes.
        ASSERT_EQ(count, c.boxes) << c.name;
        for (int i = 0; i < c.boxes; ++i)
            EXPECT_EQ(records[i].ownerAttackSerial, c.carried[static_cast<std::size_t>(i)])
                << c.name << " box " << i;
        EXPECT_EQ(f->attackSerial, c.serialAfter) << c.name;
        EXPECT_EQ(globalAttackSerial(), c.globalAfter) << c.name;
        // A new attack may hit everything again and clears counter kind 1 and the throw
        // protection; the other bits stay.
        const std::uint8_t expectedFlags =
            c.newAttack ? static_cast<std::uint8_t>(c.counterFlags | 0x04)
                        : static_cast<std::uint8_t>(c.counterFlags | 0x01 | 0x08 | 0x04);
        EXPECT_EQ(f->counterFlags, expectedFlags) << c.name;
        // Slot 1000 stands for any object: no such fighter is made here, so the bit shows that the
        // whole mask is refilled and not just the entries in use.
        EXPECT_EQ(testObjectBit(f->hitMask, 1000), c.newAttack != 0) << c.name;
        objects().destroyAll();
    }
}

TEST_F(CollisionRegistrationTest, ResetSetsTheGlobalSerialBackToZero) {
    setGlobalAttackSerial(4711);
    resetCollisionWorld();
    EXPECT_EQ(globalAttackSerial(), 0u);
    // The counter advances before it is returned, so the first serial after a reset is 1 and not
    // 0.
    EXPECT_EQ(advanceGlobalAttackSerial(), 1u);
}

TEST_F(CollisionRegistrationTest, AttackRecordsCarryTheBoxTheAttackAndTheMirroredDirections) {
    for (const bool facingLeft : {false, true}) {
        resetCollisionWorld();
        LCharacter* f = addRegisteringFighter(0, 2.0f);
        ASSERT_TRUE(f);
        // All three coordinates differ and are non-zero, so an axis that is swapped or left out
        // shows up in the centre: 2.0 + 0.5, 0.5 + 1.0 and -1.0 + 0.
        f->position = Vec3{2.0f, 0.5f, -1.0f};
        f->facingFlags = facingLeft ? LCharacter::FACING_LEFT : 0;
        f->actionId = 120;
        f->attackOriginAction = 40; // an open chain: its action is the one carried
        f->attackSerial = 33;
        f->attack.damage = 250;
        f->attack.hitKind = 1;
        f->attack.hitStop = 9;
        f->attack.guardPushSpeed = 0.25f;
        f->attack.angleA = 90; // ground: straight forward
        f->attack.angleB = 0;  // air: straight up
        f->frameBoxes.groups[BOX_GROUP_ATTACK].count = 2;
        f->frameBoxes.groups[BOX_GROUP_ATTACK].boxes[0] = registrationBox(0.5f, 1.0f, 0.0f);
        // The second box differs only in having a depth of its own, 0.3, which must be kept and
        // not replaced by the default that the first box receives.
        f->frameBoxes.groups[BOX_GROUP_ATTACK].boxes[1] = registrationBox(0.5f, 1.0f, 0.3f);
        LCharacter::registerBoxes(f);

        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        ASSERT_EQ(count, 2);
        const HitBoxRecord& r = records[0];
        EXPECT_EQ(r.owner, f->handle);
        // The same centre is expected for both facings: the box's x offset of 0.5 is added as it
        // stands, and facing left turns only the knock direction round.
        EXPECT_FLOAT_EQ(r.centre.x, 2.5f);
        EXPECT_FLOAT_EQ(r.centre.y, 1.5f);
        EXPECT_FLOAT_EQ(r.centre.z, -1.0f);
        EXPECT_FLOAT_EQ(r.halfExtents.z, 10.0f); // no depth: 10.0
        EXPECT_FLOAT_EQ(records[1].halfExtents.z, 0.3f);
        EXPECT_EQ(r.damage, 250);
        EXPECT_EQ(r.boxKind, 1);
        EXPECT_EQ(r.hitStop, 9);
        EXPECT_FLOAT_EQ(r.guardPushSpeed, 0.25f);
        EXPECT_FLOAT_EQ(r.groundDirection.x, facingLeft ? -1.0f : 1.0f);
        // Compared with a tolerance because the sine and cosine of 90 degrees need not come out as
        // exact zeros in floating point.
        EXPECT_NEAR(r.groundDirection.y, 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(r.airDirection.y, 1.0f);
        EXPECT_EQ(r.ownerActionId, 40);
        EXPECT_EQ(r.ownerAttackSerial, 33);
        // The fighter remembers its own current action here, 120, although the record carries the
        // chain's origin action, 40.
        EXPECT_EQ(f->registeredActionId, 120);
        objects().destroyAll();
    }
}

// Guard records are made in all four cases, even when the no-body flag suppresses the hurt,
// throw-hurt and push records. The handled-guard flag adds 0x08 to the attack's layers, 0x13 |
// 0x08 = 0x1B, on the guard record only; the body records keep 0x13.
TEST_F(CollisionRegistrationTest, GuardAndBodyRecordsTakeTheirDepthLayersAndFlags) {
    struct Case {
        const char* name;
        std::uint8_t hitFlags;
        std::uint8_t guardFlags;
        std::uint8_t guardLayers; // expected on the guard records
        std::int32_t bodyRecords; // expected in each of hurt, throw-hurt and push
        std::uint8_t pushFlags;   // expected on the push records
    };
    const Case cases[] = {
        {"plain", 0x00, 0x00, 0x13, 1, 0x00},
        {"a handled guard reports layers", 0x00, 0x08, 0x1B, 1, 0x00},
        {"fixed push boxes", 0x08, 0x00, 0x13, 1, PUSH_FIXED},
        {"no body boxes", 0x04, 0x00, 0x13, 0, 0x00},
    };
    for (const Case& c : cases) {
        resetCollisionWorld();
        LCharacter* f = addRegisteringFighter(1, 1.0f);
        ASSERT_TRUE(f);
        f->hitFlags = c.hitFlags;
        f->guardFlags = c.guardFlags;
        f->attack.hurtLayers = 0x13;
        f->attack.damage = 80;
        f->attack.angleA = 90;
        // Angle, damage and serial are all non-zero so that the guard record can show which of
        // them it copies: it takes the damage but leaves the direction and the serial at zero.
        f->attackSerial = 5;
        // The locator groups are filled as well; the exact counts expected below show that they
        // add nothing to the guard, hurt, throw-hurt or push lists.
        for (const int group : {BOX_GROUP_GUARD, BOX_GROUP_HURT, BOX_GROUP_THROW_HURT,
                                BOX_GROUP_PUSH, BOX_GROUP_LOCATOR_A, BOX_GROUP_LOCATOR_B})
            registrationSetGroup(*f, group, 1);
        LCharacter::registerBoxes(f);

        const CollisionWorld& w = collisionWorld();
        ASSERT_EQ(w.guardCount, 1) << c.name;
        const HitBoxRecord& g = w.guardRecords[0];
        // A guard box without depth gets 0.02, far thinner than the 10.0 an attack box gets in the
        // same situation.
        EXPECT_FLOAT_EQ(g.halfExtents.z, 0.02f) << c.name;
        EXPECT_EQ(g.layers, c.guardLayers) << c.name;
        EXPECT_EQ(g.damage, 80) << c.name;
        EXPECT_FLOAT_EQ(g.groundDirection.x, 0.0f) << c.name;
        EXPECT_EQ(g.ownerActionId, 0) << c.name;
        EXPECT_EQ(g.ownerAttackSerial, 0) << c.name;
        EXPECT_EQ(w.hurtCount, c.bodyRecords) << c.name;
        EXPECT_EQ(w.throwHurtCount, c.bodyRecords) << c.name;
        EXPECT_EQ(w.pushCount, c.bodyRecords) << c.name;
        // With no body records there is no element 0 to look at, so the contents are checked only
        // when one was registered.
        if (c.bodyRecords == 1) {
            EXPECT_FLOAT_EQ(w.hurtRecords[0].halfExtents.z, 0.6f) << c.name; // width / 2
            EXPECT_EQ(w.hurtRecords[0].flags, 0x13) << c.name;
            EXPECT_EQ(w.throwHurtRecords[0].flags, 0x13) << c.name;
            EXPECT_FLOAT_EQ(w.throwHurtRecords[0].halfExtents.z, 0.6f) << c.name;
            EXPECT_EQ(w.pushRecords[0].flags, c.pushFlags) << c.name;
        }
        objects().destroyAll();
    }
}

// No frame boxes are set, so the clearing is shown to happen even when there is nothing to
// register. Each counter starts at a different non-zero value, and stunFrames is the control that
// must survive.
TEST_F(CollisionRegistrationTest, RegistrationClearsTheStepsResultCounters) {
    LCharacter* f = addRegisteringFighter(0, 0.0f);
    ASSERT_TRUE(f);
    f->hitsThisStep = 3;
    f->damage = 10;
    f->limitDamage = 11;
    f->throwDamage = 12;
    f->throwLimitDamage = 13;
    f->gaugeGain = 14;
    f->damageGaugeGain = 15;
    f->hitActionId = 16;
    f->hitAttackSerial = 17;
    f->stunFrames = 18; // not a per-step counter
    LCharacter::registerBoxes(f);
    // A braced list in a range-for needs one element type, so the fields are converted to a common
    // width first.
    for (const std::int32_t value :
         {std::int32_t{f->hitsThisStep}, std::int32_t{f->damage}, std::int32_t{f->limitDamage},
          std::int32_t{f->throwDamage}, std::int32_t{f->throwLimitDamage},
          std::int32_t{f->gaugeGain}, std::int32_t{f->damageGaugeGain},
          std::int32_t{f->hitActionId}, std::int32_t{f->hitAttackSerial}})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(f->stunFrames, 18);
}

// Seventeen rounds offer 272 boxes and the first sixteen fill the 256 places. The fighters' boxes
// beyond that must neither overwrite old records nor raise the count.
TEST_F(CollisionRegistrationTest, The257thAttackRecordIsDroppedAndTheEarlierOnesStay) {
    LCharacter* f = addRegisteringFighter(0, 0.0f);
    ASSERT_TRUE(f);
    registrationSetGroup(*f, BOX_GROUP_ATTACK, 16);
    // Seventeen registrations of 16 boxes: the 17th registration's boxes find the buffer full.
    for (int round = 0; round < 17; ++round) {
        // Moving the fighter 100 units a round gives each record its own x. Record 35 is box 3 of
        // round 2 and must lie at 200.3; a late box written over an early one would break that
        // pattern.
        f->position.x = 100.0f * static_cast<float>(round);
        LCharacter::registerBoxes(f);
    }
    std::int32_t count = 0;
    const HitBoxRecord* records = currentAttackRecords(count);
    ASSERT_EQ(count, COLLISION_REGISTRY_CAPACITY);
    for (std::int32_t i = 0; i < count; ++i)
        ASSERT_FLOAT_EQ(records[i].centre.x,
                        100.0f * static_cast<float>(i / 16) + 0.1f * static_cast<float>(i % 16))
            << i;
}

TEST_F(CollisionRegistrationTest, RemovalEmptiesTheCurrentRecordsAndLeavesThePreviousBuffer) {
    LCharacter* a = addRegisteringFighter(0, -1.0f);
    LCharacter* b = addRegisteringFighter(1, 1.0f);
    ASSERT_TRUE(a && b);
    for (LCharacter* f : {a, b}) {
        for (const int group : {BOX_GROUP_ATTACK, BOX_GROUP_GUARD, BOX_GROUP_HURT,
                                BOX_GROUP_THROW_HURT, BOX_GROUP_PUSH})
            registrationSetGroup(*f, group, 2);
        LCharacter::registerBoxes(f);
    }
    registrationFlip();
    // Both fighters register again because the flip emptied the current records; without this the
    // zero counts for a would prove nothing.
    LCharacter::registerBoxes(a);
    LCharacter::registerBoxes(b);
    removeObjectBoxes(a->handle);

    const CollisionWorld& w = collisionWorld();
    std::int32_t count = 0;
    const HitBoxRecord* current = currentAttackRecords(count);
    // Generic, because attack and guard records have a different type from body records. It counts
    // by owner and not by list length, so the test does not depend on whether removal closes the
    // gap or leaves an ownerless record.
    auto countOwners = [](const auto* records, std::int32_t n, std::uint32_t owner) {
        std::int32_t found = 0;
        for (std::int32_t i = 0; i < n; ++i)
            found += records[i].owner == owner ? 1 : 0;
        return found;
    };
    EXPECT_EQ(countOwners(current, count, a->handle), 0);
    EXPECT_EQ(countOwners(current, count, b->handle), 2);
    EXPECT_EQ(countOwners(w.guardRecords, w.guardCount, a->handle), 0);
    EXPECT_EQ(countOwners(w.hurtRecords, w.hurtCount, a->handle), 0);
    EXPECT_EQ(countOwners(w.pushRecords, w.pushCount, a->handle), 0);
    EXPECT_EQ(countOwners(w.throwHurtRecords, w.throwHurtCount, a->handle), 0);
    EXPECT_EQ(countOwners(w.hurtRecords, w.hurtCount, b->handle), 2);
    // This call overwrites count with the size of the previous buffer, so the checks on the
    // current attack records must stay above it.
    const HitBoxRecord* previous = previousAttackRecords(count);
    EXPECT_EQ(countOwners(previous, count, a->handle), 2);
}

// The queries over a defender D at x = 0 (body 1.2 wide, 2.0 high) with one guard record at
// (0, 1) and one hurt record at (0, 3); the attacks sit in the previous step's buffer unless
// the case says otherwise.
class CollisionQueryTest : public CollisionRegistrationTest {};

// The two queries can disagree. findNearbyAttack measures against the body, queryThreatBits
// against the defender's guard and hurt records. A strike at y = 3 overlaps the hurt box and so is
// a threat, but it lies beyond the body's upper reach of 1 + 0.5 + 1.0 = 2.5 and is not nearby.
TEST_F(CollisionQueryTest, BothQueriesSeeOnlyOpposingGuardableStrikes) {
    enum class Owner { OPPONENT, TEAMMATE, SELF, STALE };
    struct Case {
        const char* name;
        Owner owner;
        std::uint8_t boxKind;
        std::uint8_t attribute;
        float y;                 // of the attack box: 1 meets the guard box, 3 the hurt box
        std::uint8_t resultKind; // the defender's
        // Says where the attack is put, while usePrevious says which buffer the queries read. When
        // the two differ, as in the true, false row, nothing may be found.
        bool previous;           // the attack registered in the previous step
        bool usePrevious;
        bool nearby; // findNearbyAttack finds the attacker
        // The layer bits of the overlapping attacks, here the attack's own 0x03, or 0 when none
        // counts.
        std::uint8_t threat;
    };
    const Case cases[] = {
        {"a strike at the guard box", Owner::OPPONENT, 0, 0, 1.0f, 0, true, true, true, 0x03},
        {"a strike at the hurt box", Owner::OPPONENT, 0, 0, 3.0f, 0, true, true, false, 0x03},
        {"hurt boxes do not count at 10", Owner::OPPONENT, 0, 0, 3.0f, 10, true, true, false, 0},
        {"guard boxes still count at 10", Owner::OPPONENT, 0, 0, 1.0f, 10, true, true, true, 0x03},
        {"the own team", Owner::TEAMMATE, 0, 0, 1.0f, 0, true, true, false, 0},
        {"the fighter's own box", Owner::SELF, 0, 0, 1.0f, 0, true, true, false, 0},
        {"a stale owner", Owner::STALE, 0, 0, 1.0f, 0, true, true, false, 0},
        {"throw kind 2", Owner::OPPONENT, 2, 0, 1.0f, 0, true, true, false, 0},
        {"throw kind 7", Owner::OPPONENT, 7, 0, 1.0f, 0, true, true, false, 0},
        {"unguardable", Owner::OPPONENT, 0, 6, 1.0f, 0, true, true, false, 0},
        {"kind 5 counts", Owner::OPPONENT, 5, 0, 1.0f, 0, true, true, true, 0x03},
        {"the current buffer is not read", Owner::OPPONENT, 0, 0, 1.0f, 0, true, false, false, 0},
        {"this step's buffer", Owner::OPPONENT, 0, 0, 1.0f, 0, false, false, true, 0x03},
    };
    for (const Case& c : cases) {
        objects().destroyAll();
        resetCollisionWorld();
        LCharacter* d = addRegisteringFighter(0, 0.0f);
        LCharacter* opponent = addRegisteringFighter(1, 0.5f);
        LCharacter* teammate = addRegisteringFighter(0, 0.5f);
        LCharacter* gone = addRegisteringFighter(1, 0.5f);
        ASSERT_TRUE(d && opponent && teammate && gone);
        // The fourth fighter exists only to supply a handle whose object is gone. The others are
        // made anew after destroyAll, which leaves the earlier pointers dangling.
        const std::uint32_t staleHandle = gone->handle;
        objects().destroyAll();
        d = addRegisteringFighter(0, 0.0f);
        opponent = addRegisteringFighter(1, 0.5f);
        teammate = addRegisteringFighter(0, 0.5f);
        ASSERT_TRUE(d && opponent && teammate);
        // Makes sure that no new fighter answers to the old handle; otherwise the stale case would
        // test a live owner.
        ASSERT_EQ(objectFromHandle(staleHandle), nullptr);
        d->resultKind = c.resultKind;
        const std::uint32_t owner = c.owner == Owner::OPPONENT   ? opponent->handle
                                    : c.owner == Owner::TEAMMATE ? teammate->handle
                                    : c.owner == Owner::SELF     ? d->handle
                                                                 : staleHandle;
        HitBoxRecord attack = guardBoxRecord(owner, 0.5f, c.y);
        attack.boxKind = c.boxKind;
        attack.attribute = c.attribute;
        attack.layers = 0x03;
        if (c.previous) {
            appendAttackRecord(attack);
            registrationFlip();
        }
        // The defender's boxes are added after the flip because it would have emptied them; only
        // attack records have a previous buffer to move to.
        appendGuardRecord(guardBoxRecord(d->handle, 0.0f, 1.0f));
        appendHurtRecord(guardBodyRecord(d->handle, 0.0f, 3.0f));
        if (!c.previous)
            appendAttackRecord(attack);
        // The fighter's own removal in this step leaves the previous buffer alone.
        if (c.previous)
            removeObjectBoxes(owner);

        const std::uint32_t nearby = findNearbyAttack(*d, c.usePrevious, 0.0f);
        EXPECT_EQ(nearby, c.nearby ? owner : 0u) << c.name;
        EXPECT_EQ(queryThreatBits(*d, c.usePrevious), c.threat) << c.name;
    }
}

// Either condition alone is enough to silence both queries: notHittable being set, or bit 0x20
// missing from hitStateFlags. The attack lies right on the guard box and the margin is generous,
// so distance cannot be the reason for the empty answers.
TEST_F(CollisionQueryTest, AnUnhittableFighterSeesNoThreat) {
    for (const bool notHittable : {false, true}) {
        objects().destroyAll();
        resetCollisionWorld();
        LCharacter* d = addRegisteringFighter(0, 0.0f);
        LCharacter* opponent = addRegisteringFighter(1, 0.5f);
        ASSERT_TRUE(d && opponent);
        if (notHittable)
            d->notHittable = 1;
        else
            d->hitStateFlags = static_cast<std::uint8_t>(d->hitStateFlags & ~0x20);
        appendAttackRecord(guardBoxRecord(opponent->handle, 0.5f, 1.0f));
        appendGuardRecord(guardBoxRecord(d->handle, 0.0f, 1.0f));
        EXPECT_EQ(findNearbyAttack(*d, false, 1.0f), 0u) << notHittable;
        EXPECT_EQ(queryThreatBits(*d, false), 0) << notHittable;
    }
}

// The attack's reach: its half extent plus the margin plus the body width across, and half the
// body height plus its half extent and the margin up from the body's middle; depth is ignored.
TEST_F(CollisionQueryTest, FindNearbyAttackMeasuresFromTheBodyWithTheMargin) {
    struct Case {
        const char* name;
        float x, y, z;
        float margin;
        // The limits are inclusive: x = 1.7 equals 0.5 + 0 + 1.2 and is found, 1.75 is not, and a
        // margin of 0.1 moves the limit to 1.8 and brings 1.75 back in.
        bool found;
    };
    // Half extents 0.5; body width 1.2 and height 2.0: x reach 0.5 + m + 1.2 from x = 0, y reach
    // 0.5 + m + 1.0 from y = 1.
    const Case cases[] = {
        {"at the x reach", 1.7f, 1.0f, 0.0f, 0.0f, true},
        {"past the x reach", 1.75f, 1.0f, 0.0f, 0.0f, false},
        {"the margin widens it", 1.75f, 1.0f, 0.0f, 0.1f, true},
        {"at the y reach", 0.0f, 2.5f, 0.0f, 0.0f, true},
        {"past the y reach", 0.0f, 2.6f, 0.0f, 0.0f, false},
        {"depth is not compared", 0.0f, 1.0f, 50.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        objects().destroyAll();
        resetCollisionWorld();
        LCharacter* d = addRegisteringFighter(0, 0.0f);
        // The opponent stands at x = 3 throughout, so the answers follow the centre of the attack
        // record and not the position of its owner.
        LCharacter* opponent = addRegisteringFighter(1, 3.0f);
        ASSERT_TRUE(d && opponent);
        HitBoxRecord attack = guardBoxRecord(opponent->handle, c.x, c.y);
        attack.centre.z = c.z;
        appendAttackRecord(attack);
        EXPECT_EQ(findNearbyAttack(*d, false, c.margin), c.found ? opponent->handle : 0u) << c.name;
    }
}

} // namespace
