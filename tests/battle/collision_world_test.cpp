// The collision world's registries (capacity, the double-buffered attack registry, reset and
// the step's flip) and a shot's box registration into them.
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/battle_trig.h"
#include "tests/battle/shot_test_support.h"

namespace {

int collisionTestPasses = 0;
void collisionTestCountingPass() {
    ++collisionTestPasses;
}

// The owner number is also stored as the damage, so a record can be recognised by either field
// after it has been copied into a registry. Damage is 16 bits wide, so owners must stay at or
// below 32767; these tests go up to 258.
HitBoxRecord collisionTestAttack(std::uint32_t owner) {
    HitBoxRecord record;
    initHitBoxRecord(record);
    record.owner = owner;
    record.damage = static_cast<std::int16_t>(owner);
    return record;
}

// The flag is set to a nonzero value so that a later clear of the box has something to erase.
BodyBoxRecord collisionTestBody(std::uint32_t owner) {
    BodyBoxRecord record;
    record.owner = owner;
    record.flags = 0x01;
    return record;
}

// The collision world is one global object shared by all tests. Resetting it before a test hides
// what earlier ones left, and resetting it afterwards keeps these records, and a replaced pass,
// from reaching the tests that follow.
class CollisionWorldTest : public ::testing::Test {
protected:
    void SetUp() override { resetCollisionWorld(); }
    void TearDown() override { resetCollisionWorld(); }
};

// Runs one scenario over five registries through a table of function pointers. A registry must
// accept exactly 256 appends, refuse the next two without touching what it holds, and keep its
// records in the order of arrival.
TEST_F(CollisionWorldTest, EveryRegistryKeepsItsFirst256RecordsAndDropsTheRest) {
    struct Registry {
        const char* name;
        // The lambdas in the table capture nothing, which is what lets them convert to these plain
        // function pointers. That is also why the ownerAt entries call collisionWorld() again and
        // don't use the local reference.
        bool (*append)(std::uint32_t owner);
        const std::int32_t* count;
        std::uint32_t (*ownerAt)(std::int32_t i);
    };
    CollisionWorld& w = collisionWorld();
    // The attack row reads count 0 and buffer 0 directly. That holds only because no pass has run
    // since the reset, so buffer 0 is still the one being appended to.
    const Registry registries[] = {
        {"attack", [](std::uint32_t o) { return appendAttackRecord(collisionTestAttack(o)); },
         &w.attackCounts[0],
         [](std::int32_t i) { return collisionWorld().attackBuffers[0][i].owner; }},
        {"guard", [](std::uint32_t o) { return appendGuardRecord(collisionTestAttack(o)); },
         &w.guardCount, [](std::int32_t i) { return collisionWorld().guardRecords[i].owner; }},
        {"hurt", [](std::uint32_t o) { return appendHurtRecord(collisionTestBody(o)); },
         &w.hurtCount, [](std::int32_t i) { return collisionWorld().hurtRecords[i].owner; }},
        {"push", [](std::uint32_t o) { return appendPushRecord(collisionTestBody(o)); },
         &w.pushCount, [](std::int32_t i) { return collisionWorld().pushRecords[i].owner; }},
        {"throw-hurt", [](std::uint32_t o) { return appendThrowHurtRecord(collisionTestBody(o)); },
         &w.throwHurtCount,
         [](std::int32_t i) { return collisionWorld().throwHurtRecords[i].owner; }},
    };
    // Owners start at 1, so slot i must hold i + 1: slot 0 holds 1 and slot 255 holds 256. A slot
    // that was never written and still holds the reset's zero can't pass for a valid record.
    for (const Registry& r : registries) {
        for (std::uint32_t owner = 1; owner <= 256; ++owner)
            ASSERT_TRUE(r.append(owner)) << r.name << " " << owner;
        // Two refused appends show that the count stays at 256 and does not creep up with each
        // attempt. The loop after them shows that no early record was overwritten by wrapping
        // round.
        EXPECT_FALSE(r.append(257)) << r.name;
        EXPECT_FALSE(r.append(258)) << r.name;
        EXPECT_EQ(*r.count, 256) << r.name;
        for (std::int32_t i = 0; i < 256; ++i)
            ASSERT_EQ(r.ownerAt(i), static_cast<std::uint32_t>(i + 1)) << r.name;
    }
#ifndef NDEBUG
    // Five registries refuse two appends each, which makes 10. The counter is checked only in
    // builds without NDEBUG.
    EXPECT_EQ(collisionWorld().droppedAppends, 10u);
#endif
}

// Follows the attack registry through two passes, so that each buffer serves once as the current
// one and once as the previous one, while the single-buffered registries are emptied by the first
// pass.
TEST_F(CollisionWorldTest, ThePassFlipsTheAttackBuffersAndEmptiesTheOtherRegistries) {
    CollisionWorld& w = collisionWorld();
    // The default pass is checked before it is replaced, as the reset in SetUp must have installed
    // it.
    EXPECT_EQ(w.pass, &collisionPass);
    w.pass = &collisionTestCountingPass;
    collisionTestPasses = 0;
    for (std::uint32_t owner = 1; owner <= 3; ++owner) {
        appendAttackRecord(collisionTestAttack(owner));
        appendGuardRecord(collisionTestAttack(owner));
        appendHurtRecord(collisionTestBody(owner));
        appendPushRecord(collisionTestBody(owner));
        appendThrowHurtRecord(collisionTestBody(owner));
    }
    // One call must run the installed pass once, switch currentBuffer from 0 to 1 and move the
    // cached record pointer along with it. If the pointer lagged behind, appends and reads would
    // use different buffers.
    runCollisionPass();
    EXPECT_EQ(collisionTestPasses, 1);
    EXPECT_EQ(w.currentBuffer, 1);
    EXPECT_EQ(w.currentAttackRecords, w.attackBuffers[1]);
    // Both counts start at -1, a value no registry reports, so the 0 expected for the current
    // buffer must have been written by the call.
    std::int32_t current = -1;
    std::int32_t previous = -1;
    currentAttackRecords(current);
    const HitBoxRecord* last = previousAttackRecords(previous);
    EXPECT_EQ(current, 0);
    ASSERT_EQ(previous, 3);
    // Index 2 is the third attack appended before the flip. Its owner and damage are both 3, so
    // the previous buffer still holds the whole record and not just a count.
    EXPECT_EQ(last[2].owner, 3u);
    EXPECT_EQ(last[2].damage, 3);
    EXPECT_EQ(w.guardCount, 0);
    EXPECT_EQ(w.hurtCount, 0);
    EXPECT_EQ(w.pushCount, 0);
    EXPECT_EQ(w.throwHurtCount, 0);

    // The next step appends to buffer 1; its pass leaves it as the previous one and empties 0.
    appendAttackRecord(collisionTestAttack(9));
    // The counting pass is still installed, so the total becomes 2. The flip goes back to buffer
    // 0, which still held the three attacks of the first step and must now count none.
    runCollisionPass();
    EXPECT_EQ(collisionTestPasses, 2);
    EXPECT_EQ(w.currentBuffer, 0);
    EXPECT_EQ(w.attackCounts[0], 0);
    // The one previous record is owner 9. Had the append gone to buffer 0, the count here would
    // not be 1 with that owner.
    const HitBoxRecord* records = previousAttackRecords(previous);
    ASSERT_EQ(previous, 1);
    EXPECT_EQ(records[0].owner, 9u);
}

// Dirties both attack buffers and several registries, then checks the reset by its indices, its
// counts and the raw bytes of the storage.
TEST_F(CollisionWorldTest, ResetZeroesTheWholeBlockAndInstallsThePass) {
    CollisionWorld& w = collisionWorld();
    for (std::uint32_t owner = 1; owner <= 5; ++owner) {
        appendAttackRecord(collisionTestAttack(owner));
        appendHurtRecord(collisionTestBody(owner));
    }
    // The flip in the middle puts five attacks in buffer 0 and the next one in buffer 1, so a
    // reset that cleared only the current buffer would fail.
    runCollisionPass();
    appendAttackRecord(collisionTestAttack(7));
    appendPushRecord(collisionTestBody(7));
    // With the pointer set to null, the default pass found afterwards can only have been installed
    // by the reset.
    w.pass = nullptr;
    resetCollisionWorld();
    EXPECT_EQ(w.currentBuffer, 0);
    EXPECT_EQ(w.currentAttackRecords, w.attackBuffers[0]);
    EXPECT_EQ(w.pass, &collisionPass);
    for (const std::int32_t count : {w.attackCounts[0], w.attackCounts[1], w.guardCount,
                                     w.hurtCount, w.pushCount, w.throwHurtCount})
        EXPECT_EQ(count, 0);
    // Counts of zero would hide stale records behind them. Scanning the bytes also covers the
    // slots past the count, which the accessors don't report.
    const auto allZero = [](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i)
            if (p[i] != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(allZero(w.attackBuffers, sizeof w.attackBuffers));
    EXPECT_TRUE(allZero(w.hurtRecords, sizeof w.hurtRecords));
    EXPECT_TRUE(allZero(w.pushRecords, sizeof w.pushRecords));
}

// An initialised attack record is not all zero: its combo start scale is 100. The second half pins
// down how an angle in degrees becomes a direction.
TEST_F(CollisionWorldTest, RecordInitialisersAndAttackAngles) {
    HitBoxRecord record;
    record.damage = 5;
    record.owner = 3;
    initHitBoxRecord(record);
    EXPECT_EQ(record.owner, 0u);
    EXPECT_EQ(record.damage, 0);
    EXPECT_EQ(record.comboStartScale, 100);
    BodyBoxRecord body = collisionTestBody(4);
    clearBodyBox(body);
    EXPECT_EQ(body.owner, 0u);
    EXPECT_EQ(body.flags, 0);

    // Angles are measured from straight up towards positive x, so x is the sine and y the cosine:
    // 0 gives (0, 1) and 90 gives (1, 0). An angle of 450 is a full turn more than 90 and must
    // give the same direction.
    struct Case {
        std::int16_t angle;
        float x;
        float y;
    };
    for (const Case c : {Case{0, 0.0f, 1.0f}, Case{90, 1.0f, 0.0f}, Case{-90, -1.0f, 0.0f},
                         Case{180, 0.0f, -1.0f}, Case{450, 1.0f, 0.0f}}) {
        // The air angle is 90 degrees ahead of the ground angle, so swapping the two arguments
        // would be noticed. For angle 0 the ground direction points up and the air direction
        // points along positive x.
        setAttackAngles(record, c.angle, static_cast<std::int16_t>(c.angle + 90));
        // The comparison is exact on purpose. At 180 degrees a sine taken from a rounded pi leaves
        // a small remainder, which would fail against 0.
        EXPECT_EQ(record.groundDirection.x, c.x) << c.angle;
        EXPECT_EQ(record.groundDirection.y, c.y) << c.angle;
        EXPECT_EQ(record.groundDirection.z, 0.0f);
        EXPECT_EQ(record.airDirection.x, sinDegrees(c.angle + 90));
        EXPECT_EQ(record.airDirection.y, cosDegrees(c.angle + 90));
    }
}

// Builds on the shot fixture with one well-known shot whose numbers the tests below expect to find
// again in the registries.
class ShotRegistrationTest : public ShotTest {
protected:
    // A shot of one attack box at (1, 2, 0.5) with angles 30 and 120 and the carried pair
    // (55, 66).
    LShot* registeringShot(std::uint8_t facingLeft) {
        ShotSpawnRequest request;
        request.facingLeft = facingLeft;
        request.position = Vec3{1.0f, 2.0f, 0.5f};
        // The box depth is left at 0 to exercise the replacement depth of 10. The offset is added
        // to the shot's position, giving a centre of (1.5, 2.1, 0.5).
        request.boxes[0] = FrameBox{{0.5f, 0.1f, 0.0f}, {0.2f, 0.3f, 0.0f}};
        request.attack.angleA = 30;
        request.attack.angleB = 120;
        request.attack.damage = 310;
        request.attack.hitKind = 4;
        request.attack.hurtLayers = 0x05;
        request.attack.comboStartScale = 80;
        LShot* shot = makeShot(request);
        // Creation may give null, so the pair is set only on a real shot. Callers must assert the
        // result before using it.
        if (shot) {
            shot->ownerActionId = 55;
            shot->ownerAttackSerial = 66;
        }
        return shot;
    }
};

// Registers the same shot facing right and then left and compares every copied field. Only the x
// parts of the two directions change sign; the centre stays at x = 1.5 in both rounds, so the
// facing does not mirror the box offset here.
TEST_F(ShotRegistrationTest, AttackRecordsCarryTheBoxTheAttackAndTheMirroredAngles) {
    for (const std::uint8_t facingLeft : {0, 1}) {
        // Without this reset the record of the first facing would still be in the buffer and the
        // count in the second round would be 2.
        resetCollisionWorld();
        LShot* shot = registeringShot(facingLeft);
        ASSERT_TRUE(shot);
        LShot::registerBoxes(shot);
        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        ASSERT_EQ(count, 1);
        const HitBoxRecord& r = records[0];
        const float sign = facingLeft ? -1.0f : 1.0f;
        EXPECT_EQ(r.owner, shot->handle);
        EXPECT_EQ(r.centre.x, 1.5f);
        EXPECT_FLOAT_EQ(r.centre.y, 2.1f);
        EXPECT_EQ(r.centre.z, 0.5f);
        EXPECT_EQ(r.halfExtents.x, 0.2f);
        EXPECT_EQ(r.halfExtents.z, 10.0f) << "a depth of 0 registers as 10";
        EXPECT_EQ(r.groundDirection.x, sign * sinDegrees(30)) << int(facingLeft);
        EXPECT_EQ(r.groundDirection.y, cosDegrees(30));
        EXPECT_EQ(r.airDirection.x, sign * sinDegrees(120));
        EXPECT_EQ(r.airDirection.y, cosDegrees(120));
        EXPECT_EQ(r.ownerActionId, 55);
        EXPECT_EQ(r.ownerAttackSerial, 66);
        EXPECT_EQ(r.damage, 310);
        EXPECT_EQ(r.boxKind, 4);
        EXPECT_EQ(r.comboStartScale, 80);
        EXPECT_EQ(r.guardStun, SHOT_REQUEST_STUN);
    }
}

// Each box of the shot yields one hurt record, while the guard and push registries stay empty. The
// flags combine the attack's hurt layers, 0x05, with the bit that marks a shot.
TEST_F(ShotRegistrationTest, BodyRecordsAreMarkedAsAShotsWithTheirDepth) {
    LShot* shot = registeringShot(0);
    ASSERT_TRUE(shot);
    // The first box has no depth and must come out as 10, the second keeps its own 0.4. Its offset
    // also shows in the centre: 1 + 0.1 = 1.1.
    FrameBox boxes[2] = {FrameBox{{0.0f, 0.0f, 0.0f}, {0.2f, 0.3f, 0.0f}},
                         FrameBox{{0.1f, 0.0f, 0.0f}, {0.2f, 0.3f, 0.4f}}};
    shot->setBoxes(boxes, 2);
    LShot::registerBoxes(shot);
    const CollisionWorld& w = collisionWorld();
    ASSERT_EQ(w.hurtCount, 2);
    EXPECT_EQ(w.hurtRecords[0].owner, shot->handle);
    EXPECT_EQ(w.hurtRecords[0].flags, 0x05 | BODY_BOX_SHOT);
    EXPECT_EQ(w.hurtRecords[0].halfExtents.y, 0.6f) << "the body is twice as tall";
    EXPECT_EQ(w.hurtRecords[0].halfExtents.z, 10.0f);
    EXPECT_EQ(w.hurtRecords[1].halfExtents.z, 0.4f);
    EXPECT_EQ(w.hurtRecords[1].centre.x, 1.1f);
    EXPECT_EQ(w.guardCount, 0);
    EXPECT_EQ(w.pushCount, 0);
}

// Every counter gets a different nonzero value first, so one that the registration forgets to
// clear shows up with its own number.
TEST_F(ShotRegistrationTest, RegistrationClearsTheStepsResultCounters) {
    LShot* shot = registeringShot(0);
    ASSERT_TRUE(shot);
    shot->hitsThisStep = 2;
    shot->damage = 5;
    shot->limitDamage = 6;
    shot->throwDamage = 7;
    shot->throwLimitDamage = 8;
    shot->gaugeGain = 9;
    shot->damageGaugeGain = 10;
    shot->hitActionId = 11;
    shot->hitAttackSerial = 12;
    shot->stunFrames = 13;
    LShot::registerBoxes(shot);
    for (const int value :
         {int(shot->hitsThisStep), int(shot->damage), int(shot->limitDamage),
          int(shot->throwDamage), int(shot->throwLimitDamage), int(shot->gaugeGain),
          int(shot->damageGaugeGain), int(shot->hitActionId), int(shot->hitAttackSerial)})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(shot->stunFrames, 13) << "not one of the step's counters";
}

// Compares the two ways of registering on a shot with no hits left: the plain one returns before
// it has even cleared the counters, the fighter's one ignores the hit count.
TEST_F(ShotRegistrationTest, NoHitsLeftStopsOnlyThePlainRegistration) {
    LCharacter* fighter = makeFighter(0, true);
    LShot* shot = registeringShot(0);
    ASSERT_TRUE(fighter && shot);
    shot->ownerHandle = fighter->handle;
    shot->hitsLeft = 0;
    shot->hitsThisStep = 3;
    LShot::registerBoxes(shot);
    std::int32_t count = -1;
    currentAttackRecords(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(collisionWorld().hurtCount, 0);
    EXPECT_EQ(shot->hitsThisStep, 3) << "nothing at all happens";

    // The fighter's form registers, mirrored by the fighter's facing, not the shot's.
    LShot::registerBoxesFromCharacter(shot);
    // hitsLeft is still 0 here, so this record proves that the fighter's form does not look at it.
    // The shot itself faces right, yet the x direction is negative, so the sign comes from the
    // fighter.
    const HitBoxRecord* records = currentAttackRecords(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records[0].groundDirection.x, -sinDegrees(30));
    EXPECT_EQ(collisionWorld().hurtCount, 1);

    // Without a live fighter owner it registers nothing.
    resetCollisionWorld();
    // Handle 0 names no fighter. The reset before it matters, as the record from the previous call
    // would otherwise still be counted.
    shot->ownerHandle = 0;
    LShot::registerBoxesFromCharacter(shot);
    currentAttackRecords(count);
    EXPECT_EQ(count, 0);
}

// Each form has its own trigger for refilling the mask. The plain one goes by a pendingHitStop of
// -1 and ignores newAttack; the fighter's one goes by newAttack and ignores the -1.
TEST_F(ShotRegistrationTest, TheHitMaskIsRefilledAfterThePauseOrOnANewAttack) {
    LCharacter* fighter = makeFighter(0, false);
    LShot* shot = registeringShot(0);
    ASSERT_TRUE(fighter && shot);
    shot->ownerHandle = fighter->handle;
    struct Case {
        bool fromCharacter;
        float pendingHitStop;
        std::uint8_t newAttack;
        bool refilled;
    };
    const Case cases[] = {{false, -1.0f, 0, true},
                          {false, 0.0f, 1, false},
                          {false, 2.0f, 0, false},
                          {true, -1.0f, 0, false},
                          {true, 0.0f, 1, true}};
    for (const Case& c : cases) {
        // The mask is emptied before each case, so bits found set afterwards come from this
        // registration. Bits 0 and 1023 are sampled to show that the refill spans the range
        // between them.
        clearHitMask(*shot);
        shot->pendingHitStop = c.pendingHitStop;
        shot->attack.newAttack = c.newAttack;
        if (c.fromCharacter)
            LShot::registerBoxesFromCharacter(shot);
        else
            LShot::registerBoxes(shot);
        EXPECT_EQ(testObjectBit(shot->hitMask, 0), c.refilled)
            << c.fromCharacter << " " << c.pendingHitStop << " " << int(c.newAttack);
        EXPECT_EQ(testObjectBit(shot->hitMask, 1023), c.refilled);
    }
}

// Overfills the registries with whole shots. Sixteen shots with sixteen boxes each make 256
// records, so the seventeenth finds no room, and its boxes are dropped without harming the earlier
// ones.
TEST_F(ShotRegistrationTest, ShotsBeyondTheAttackRegistrysCapacityAreDropped) {
    FrameBox boxes[FRAME_BOX_CAPACITY];
    for (int i = 0; i < FRAME_BOX_CAPACITY; ++i)
        boxes[i] = FrameBox{{0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f}};
    LShot* shots[17] = {};
    for (LShot*& shot : shots) {
        shot = registeringShot(0);
        ASSERT_TRUE(shot);
        shot->setBoxes(boxes, FRAME_BOX_CAPACITY);
        LShot::registerBoxes(shot);
    }
    std::int32_t count = 0;
    const HitBoxRecord* records = currentAttackRecords(count);
    ASSERT_EQ(count, COLLISION_REGISTRY_CAPACITY);
    // The first and last slots tie the order down: slot 0 belongs to the first shot and slot 255
    // to the sixteenth, so nothing of the seventeenth replaced a record.
    EXPECT_EQ(records[0].owner, shots[0]->handle);
    EXPECT_EQ(records[255].owner, shots[15]->handle);
    EXPECT_EQ(collisionWorld().hurtCount, COLLISION_REGISTRY_CAPACITY);
    // The pass sees the 256 of this step; the next step starts empty with them as previous.
    runCollisionPass();
    std::int32_t previous = 0;
    previousAttackRecords(previous);
    EXPECT_EQ(previous, COLLISION_REGISTRY_CAPACITY);
    currentAttackRecords(count);
    EXPECT_EQ(count, 0);
}

} // namespace
