// The battle state hash: FNV-1a over the fed values, equal for equal battles wherever the objects
// live in memory, and different when one object field, the table or a generator word differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"

namespace {

TEST(StateHasher, IsFnv1aOverLittleEndianValues) {
    StateHasher empty;
    EXPECT_EQ(empty.value(), 0xcbf29ce484222325ull);
    StateHasher a;
    a.addByte('a');
    EXPECT_EQ(a.value(), 0xaf63dc4c8601ec8cull);
    StateHasher text;
    text.addBytes("foobar", 6);
    EXPECT_EQ(text.value(), 0x85944171f73967e8ull);

    StateHasher word;
    word.add(std::uint32_t{0x64636261}); // "abcd"
    StateHasher bytes;
    bytes.addBytes("abcd", 4);
    EXPECT_EQ(word.value(), bytes.value());
    StateHasher real;
    real.add(1.0f);
    StateHasher realBits;
    realBits.add(std::uint32_t{0x3F800000});
    EXPECT_EQ(real.value(), realBits.value()) << "a float by its bit pattern";
    StateHasher narrow;
    narrow.add(std::int16_t{-1});
    StateHasher wide;
    wide.add(std::int32_t{-1});
    EXPECT_NE(narrow.value(), wide.value()) << "each value by its own width";
}

// Two objects of a small battle, in slots 0 and 2 with slot 1 freed; the objects are given, so
// that two runs can use objects at different addresses.
struct HashScene {
    LShot shot;
    LCharacter fighter;
    LObject spare;
};

void setUpHashScene(HashScene& scene) {
    clearObjectTable();
    scene.shot.handle = allocObjectHandle(&scene.shot);
    freeObjectHandle(allocObjectHandle(&scene.spare));
    scene.fighter.handle = allocObjectHandle(&scene.fighter);
    scene.shot.ownerHandle = scene.fighter.handle;
    scene.shot.setName("shot");
    scene.shot.hitStopCount = 4;
    scene.shot.position = {1.0f, 2.0f, 0.0f};
    scene.shot.onPhase9 = [](LObject*) {};
    scene.fighter.setName("0:Oswen");
    scene.fighter.hp = 1000;
    scene.fighter.actionId = 30;
    scene.fighter.damagedBy = scene.shot.handle;
    setObjectBit(scene.fighter.hitMask, 5);
    secondGlobalRandom().seed(11, 22, 33, 44);
}

std::uint64_t hashOfBattle() {
    StateHasher hasher;
    return hashBattleState(hasher, nullptr);
}

class BattleStateHash : public ::testing::Test {
protected:
    void SetUp() override {
        secondGlobalRandom().getState(saved[0], saved[1], saved[2], saved[3]);
        first = std::make_unique<HashScene>();
        second = std::make_unique<HashScene>();
    }
    void TearDown() override {
        clearObjectTable();
        secondGlobalRandom().seed(saved[0], saved[1], saved[2], saved[3]);
    }

    std::uint32_t saved[4] = {};
    std::unique_ptr<HashScene> first;
    std::unique_ptr<HashScene> second;
};

TEST_F(BattleStateHash, EqualBattlesHashEquallyWhereverTheirObjectsLive) {
    setUpHashScene(*first);
    const std::uint64_t a = hashOfBattle();
    EXPECT_EQ(hashOfBattle(), a) << "hashing changes nothing";
    setUpHashScene(*second);
    EXPECT_EQ(hashOfBattle(), a) << "other objects, other addresses, the same battle";
    second->shot.onPhase9 = [](LObject* object) { object->age = 3; };
    EXPECT_EQ(hashOfBattle(), a) << "a callback counts as set, not by its address";
}

TEST_F(BattleStateHash, OneDifferenceChangesTheHash) {
    struct Case {
        const char* name;
        void (*change)(HashScene&);
    } cases[] = {
        {"an LObject counter", [](HashScene& s) { s.shot.hitStopCount2 = 0; }},
        {"an LObject flag", [](HashScene& s) { s.fighter.objectFlags |= LObject::FLAG_DEAD; }},
        {"the name", [](HashScene& s) { s.fighter.name[14] = 'x'; }},
        {"a callback set", [](HashScene& s) { s.fighter.onPhase13 = [](LObject*) {}; }},
        {"the position", [](HashScene& s) { s.shot.position.z = -0.0f; }},
        {"a fighter's slide", [](HashScene& s) { s.fighter.slideVelocity.x = 0.5f; }},
        {"a fighter's carried velocity", [](HashScene& s) { s.fighter.carryVelocity.x = 0.5f; }},
        {"the centre offset", [](HashScene& s) { s.fighter.centreOffset.y = 0.5f; }},
        {"an LHit field", [](HashScene& s) { s.fighter.pendingHitStop = 1.0f; }},
        {"the hit mask", [](HashScene& s) { clearObjectBit(s.fighter.hitMask, 5); }},
        {"an attack byte", [](HashScene& s) { s.shot.attack.unread[1] = 1; }},
        {"a fighter field", [](HashScene& s) { s.fighter.attackOriginAction = 30; }},
        {"the motion", [](HashScene& s) { s.shot.motionId = 3; }},
        {"a mirror bit", [](HashScene& s) { s.fighter.displayParams.setMirrorY(true); }},
        {"the frame-data player", [](HashScene& s) { s.shot.frameDataPlayer.keyStart[9] = 1; }},
        {"the action updates of the step",
         [](HashScene& s) { s.fighter.actionUpdatesThisStep = 1; }},
        {"a shot field", [](HashScene& s) { s.shot.cpuIgnores = 1; }},
        {"a generator word",
         [](HashScene&) {
             std::uint32_t w[4];
             secondGlobalRandom().getState(w[0], w[1], w[2], w[3]);
             secondGlobalRandom().seed(w[0], w[1], w[2], w[3] ^ 0x100);
         }},
        {"a generator draw", [](HashScene&) { randomFloat(); }},
        {"a slot's serial", [](HashScene& s) { freeObjectHandle(allocObjectHandle(&s.spare)); }},
        {"a slot's occupancy", [](HashScene& s) { allocObjectHandle(&s.spare); }},
    };
    setUpHashScene(*first);
    const std::uint64_t unchanged = hashOfBattle();
    for (const Case& c : cases) {
        setUpHashScene(*second);
        EXPECT_EQ(hashOfBattle(), unchanged) << c.name << ": the same battle first";
        c.change(*second);
        EXPECT_NE(hashOfBattle(), unchanged) << c.name;
        second = std::make_unique<HashScene>();
    }
}

TEST_F(BattleStateHash, TheLockWordIsPartOfTheHash) {
    setUpHashScene(*first);
    const std::uint64_t unlocked = hashOfBattle();
    const BattleAppAccess saved = battleAppAccess();
    BattleAppAccess access = saved;
    access.lockWord = [] { return std::int32_t{1}; };
    setBattleAppAccess(access);
    const std::uint64_t locked = hashOfBattle();
    setBattleAppAccess(saved);
    EXPECT_NE(locked, unlocked);
    EXPECT_EQ(hashOfBattle(), unlocked);
}

TEST_F(BattleStateHash, TheFirstGeneratorIsReportedBesideTheHash) {
    setUpHashScene(*first);
    std::uint32_t kept[4];
    firstGlobalRandom().getState(kept[0], kept[1], kept[2], kept[3]);
    const BattleStateDigest before = battleStateDigest(nullptr);
    firstGlobalRandom().nextFloat();
    const BattleStateDigest after = battleStateDigest(nullptr);
    EXPECT_EQ(after.hash, before.hash) << "not part of the hash";
    std::uint32_t now[4];
    firstGlobalRandom().getState(now[0], now[1], now[2], now[3]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(before.firstGeneratorWords[i], kept[i]);
        EXPECT_EQ(after.firstGeneratorWords[i], now[i]);
    }
    firstGlobalRandom().seed(kept[0], kept[1], kept[2], kept[3]);
}

} // namespace
