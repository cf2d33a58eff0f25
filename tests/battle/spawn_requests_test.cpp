// The effect and shot request records: their defaults, the reset of a reused shot request and
// the field-by-field copy.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "game/battle/spawn_requests.h"
#include "tests/battle/spawner_test_support.h"

namespace {

TEST(SpawnRequests, AConstructedEffectRequestHasItsDefaultsAndNoStalePosition) {
    // Built in memory that holds ones everywhere, so that a field left unset would show.
    alignas(EffectSpawnRequest) unsigned char memory[sizeof(EffectSpawnRequest)];
    // Ones in every byte make a float a NaN and an integer nonzero, so none of the defaults below
    // could be met by accident.
    std::memset(memory, 0xFF, sizeof memory);
    // There are no parentheses after the type on purpose: with them the language may zero the
    // memory before the constructor runs, and a member without an initialiser would pass as a
    // proper zero.
    const EffectSpawnRequest& request = *::new (memory) EffectSpawnRequest;
    EXPECT_EQ(request.effectId, 0);
    EXPECT_EQ(request.ownerHandle, 0u);
    EXPECT_EQ(request.position.x, 0.0f);
    EXPECT_EQ(request.position.y, 0.0f);
    EXPECT_EQ(request.position.z, 0.0f);
    EXPECT_EQ(request.scaleX, 1.0f);
    EXPECT_EQ(request.scaleY, 1.0f);
    EXPECT_EQ(request.facingLeft, 0);
    EXPECT_EQ(request.angle, 0.0f);
    EXPECT_EQ(request.lifetime, 0) << "the effect table's lifetime";
    EXPECT_EQ(request.attachHandle, 0u);
    EXPECT_EQ(request.followMode, 0);
    EXPECT_EQ(request.followLocator, 0);
    EXPECT_EQ(request.followAction, 0);
}

// Shared by the construction and the reset test. It leaves out ownerHandle, shotParam and
// actionOwnerHandle, which reset keeps, so each caller checks those three itself.
void expectShotRequestDefaults(const ShotSpawnRequest& request) {
    EXPECT_EQ(request.shotId, 0);
    EXPECT_EQ(request.facingLeft, 0);
    EXPECT_EQ(request.position.x, 0.0f);
    EXPECT_EQ(request.position.y, 0.0f);
    EXPECT_EQ(request.position.z, 0.0f);
    EXPECT_EQ(request.scaleX, 1.0f);
    EXPECT_EQ(request.scaleY, 1.0f);
    EXPECT_EQ(request.angle, 0.0f);
    EXPECT_EQ(request.speed, 0.1f);
    EXPECT_EQ(request.maxSpeed, 0.1f);
    EXPECT_EQ(request.acceleration, 0.0f);
    EXPECT_EQ(request.range, 12.0f);
    expectResetAttackBytes(request.attack);
    EXPECT_EQ(request.boxCount, 1);
    // Goes through the whole array although boxCount is 1, since a box beyond the count must not
    // keep old values that would show once a caller raises the count.
    for (const FrameBox& box : request.boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(box.centre[axis], 0.0f);
            EXPECT_EQ(box.halfExtents[axis], 0.05f);
        }
    }
    EXPECT_EQ(request.hits, 1);
    EXPECT_EQ(request.sceneEffectId, 0);
    EXPECT_EQ(request.endEffectId, 0);
    EXPECT_EQ(request.trailEffectId, 0);
    EXPECT_EQ(request.launchEffectId, 0);
    EXPECT_EQ(request.reflectable, 0);
    EXPECT_EQ(request.breaksOnClash, 0);
    EXPECT_EQ(request.cpuIgnores, 0);
    EXPECT_EQ(request.spawnerParam, 0);
    EXPECT_EQ(request.spawnerParam2, 0);
    EXPECT_EQ(request.keepOwner, 0);
    EXPECT_EQ(request.altTable, 0);
}

TEST(SpawnRequests, AConstructedShotRequestHasEveryDefault) {
    const ShotSpawnRequest request;
    expectShotRequestDefaults(request);
    EXPECT_EQ(request.ownerHandle, 0u);
    EXPECT_EQ(request.shotParam, 0);
    EXPECT_EQ(request.actionOwnerHandle, 0u);
}

TEST(SpawnRequests, ResetRestoresEveryDefaultButTheOwnersAndTheParameter) {
    ShotSpawnRequest request;
    // A request that an earlier use left with ones in every byte.
    std::memset(static_cast<void*>(&request), 0xFF, sizeof request);
    // Before this call the floats are NaN, which compares unequal to everything, so a float that
    // reset forgot fails its check whatever its default is.
    request.reset();
    expectShotRequestDefaults(request);
    EXPECT_EQ(request.ownerHandle, 0xFFFFFFFFu) << "reset keeps the owner";
    // Four bytes of ones read as a signed number are -1, so this is the untouched value and not a
    // default.
    EXPECT_EQ(request.shotParam, -1);
    EXPECT_EQ(request.actionOwnerHandle, 0xFFFFFFFFu);
}

// A request in which every field, every attack byte and every box value differs.
ShotSpawnRequest distinctShotRequest() {
    ShotSpawnRequest r;
    int n = 1;
    // Hands out 1, 2, 3 and so on in the order of the assignments: shotId gets 1, ownerHandle 2,
    // shotParam 3. A field added in between shifts the later numbers, which does no harm, as the
    // test compares two records and no fixed values.
    const auto next = [&n] { return n++; };
    r.shotId = next();
    r.ownerHandle = static_cast<std::uint32_t>(next());
    r.shotParam = next();
    r.facingLeft = static_cast<std::uint8_t>(next());
    // The items of a braced list are evaluated from left to right, so the three coordinates get 5,
    // 6 and 7 in that order. Function arguments would give no such guarantee.
    r.position = {static_cast<float>(next()), static_cast<float>(next()),
                  static_cast<float>(next())};
    r.scaleX = static_cast<float>(next());
    r.scaleY = static_cast<float>(next());
    r.angle = static_cast<float>(next());
    r.speed = static_cast<float>(next());
    r.maxSpeed = static_cast<float>(next());
    r.acceleration = static_cast<float>(next());
    r.range = static_cast<float>(next());
    // The attack record is filled as raw bytes, so the test needs no knowledge of its fields. The
    // counter stands at 15 here, so the first byte is 0x40 + 15 = 0x4F, and each next one is one
    // higher, wrapping after 0xFF.
    unsigned char attackBytes[sizeof(AttackRecord)];
    for (unsigned char& byte : attackBytes)
        byte = static_cast<unsigned char>(0x40 + next());
    std::memcpy(&r.attack, attackBytes, sizeof attackBytes);
    // Just another number of the sequence, not a true count of the boxes filled below.
    r.boxCount = static_cast<std::uint16_t>(next());
    for (FrameBox& box : r.boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            // Centre and half extent take turns on each axis, so a copy that swapped the two
            // arrays or two axes would be noticed.
            box.centre[axis] = static_cast<float>(next());
            box.halfExtents[axis] = static_cast<float>(next());
        }
    }
    r.hits = next();
    r.sceneEffectId = next();
    r.endEffectId = next();
    r.trailEffectId = next();
    r.launchEffectId = next();
    r.actionOwnerHandle = static_cast<std::uint32_t>(next());
    // A byte field keeps the low eight bits of the counter. Consecutive numbers still differ
    // there, so a mix-up among these neighbouring flags shows.
    r.reflectable = static_cast<std::uint8_t>(next());
    r.breaksOnClash = static_cast<std::uint8_t>(next());
    r.cpuIgnores = static_cast<std::uint8_t>(next());
    r.spawnerParam = next();
    r.spawnerParam2 = next();
    r.keepOwner = static_cast<std::uint8_t>(next());
    r.altTable = static_cast<std::uint8_t>(next());
    return r;
}

TEST(SpawnRequests, CopyCopiesEveryField) {
    const ShotSpawnRequest source = distinctShotRequest();
    // The target starts at the defaults, so a field the copy skips keeps its default and fails:
    // shotId would stay 0 instead of 1, scaleX 1 instead of 8.
    ShotSpawnRequest copy;
    // The target comes first and the source second.
    ShotSpawnRequest::copy(copy, source);
    EXPECT_EQ(copy.shotId, source.shotId);
    EXPECT_EQ(copy.ownerHandle, source.ownerHandle);
    EXPECT_EQ(copy.shotParam, source.shotParam);
    EXPECT_EQ(copy.facingLeft, source.facingLeft);
    EXPECT_EQ(copy.position.x, source.position.x);
    EXPECT_EQ(copy.position.y, source.position.y);
    EXPECT_EQ(copy.position.z, source.position.z);
    EXPECT_EQ(copy.scaleX, source.scaleX);
    EXPECT_EQ(copy.scaleY, source.scaleY);
    EXPECT_EQ(copy.angle, source.angle);
    EXPECT_EQ(copy.speed, source.speed);
    EXPECT_EQ(copy.maxSpeed, source.maxSpeed);
    EXPECT_EQ(copy.acceleration, source.acceleration);
    EXPECT_EQ(copy.range, source.range);
    // The source's attack record was written byte by byte, so its bytes are compared as a whole
    // too.
    EXPECT_EQ(std::memcmp(&copy.attack, &source.attack, sizeof(AttackRecord)), 0);
    EXPECT_EQ(copy.boxCount, source.boxCount);
    // Runs to the capacity and not to boxCount, because the copy must carry over boxes beyond the
    // count as well.
    for (int i = 0; i < ShotSpawnRequest::BOX_CAPACITY; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(copy.boxes[i].centre[axis], source.boxes[i].centre[axis]) << i;
            EXPECT_EQ(copy.boxes[i].halfExtents[axis], source.boxes[i].halfExtents[axis]) << i;
        }
    }
    EXPECT_EQ(copy.hits, source.hits);
    EXPECT_EQ(copy.sceneEffectId, source.sceneEffectId);
    EXPECT_EQ(copy.endEffectId, source.endEffectId);
    EXPECT_EQ(copy.trailEffectId, source.trailEffectId);
    EXPECT_EQ(copy.launchEffectId, source.launchEffectId);
    // Unlike reset, which leaves the two owners and the parameter alone, the copy overwrites them
    // with the source's.
    EXPECT_EQ(copy.actionOwnerHandle, source.actionOwnerHandle);
    EXPECT_EQ(copy.reflectable, source.reflectable);
    EXPECT_EQ(copy.breaksOnClash, source.breaksOnClash);
    EXPECT_EQ(copy.cpuIgnores, source.cpuIgnores);
    EXPECT_EQ(copy.spawnerParam, source.spawnerParam);
    EXPECT_EQ(copy.spawnerParam2, source.spawnerParam2);
    EXPECT_EQ(copy.keepOwner, source.keepOwner);
    EXPECT_EQ(copy.altTable, source.altTable);
}

} // namespace
