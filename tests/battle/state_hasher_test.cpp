// The battle state hash: FNV-1a over the fed values, equal for equal battles wherever the objects
// live in memory, and different when one object field, the table or a generator word differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The report's two helpers: the first group at which two breakdowns part (a prefix parts at the
// shorter length), and how a group is named by its object's kind and handle.
TEST(StateHashGroups, TheFirstDifferenceIsFoundAndNamed) {
    using Kind = StateHashObjectKind;
    const std::vector<StateHashGroup> base = {{0, "object table", 1, Kind::BATTLE},
                                              {0x3002, "CpuAiState", 2, Kind::FIGHTER},
                                              {0x1007, "display", 3, Kind::SHOT},
                                              {0, "game generator", 4, Kind::BATTLE}};
    struct Case {
        const char* name;
        void (*change)(std::vector<StateHashGroup>&);
        std::ptrdiff_t at;
    } cases[] = {
        {"equal", [](std::vector<StateHashGroup>&) {}, -1},
        {"a group's hash", [](std::vector<StateHashGroup>& g) { g[2].hash = 9; }, 2},
        {"an object's kind", [](std::vector<StateHashGroup>& g) { g[1].kind = Kind::PARTNER; }, 1},
        {"an object's handle", [](std::vector<StateHashGroup>& g) { g[1].object = 0x3003; }, 1},
        {"a group's name, by its text",
         [](std::vector<StateHashGroup>& g) { g[3].group = "battle words"; }, 3},
        {"one group fewer", [](std::vector<StateHashGroup>& g) { g.pop_back(); }, 3},
        {"one object more",
         [](std::vector<StateHashGroup>& g) {
             g.insert(g.end() - 1, StateHashGroup{0x2008, "effect", 5, Kind::EFFECT});
         },
         3},
    };
    for (const Case& c : cases) {
        std::vector<StateHashGroup> other = base;
        c.change(other);
        EXPECT_EQ(firstDifferingGroup(base, other), c.at) << c.name;
        EXPECT_EQ(firstDifferingGroup(other, base), c.at) << c.name << ", the other way";
    }

    const std::pair<StateHashGroup, const char*> names[] = {
        {{0x3002, "CpuAiState", 0, Kind::FIGHTER}, "fighter 0x3002, CpuAiState"},
        {{0x4003, "vitals", 0, Kind::PARTNER}, "partner 0x4003, vitals"},
        {{0x5004, "action state", 0, Kind::FOLLOWER}, "follower 0x5004, action state"},
        {{0x1007, "display", 0, Kind::SHOT}, "shot 0x1007, display"},
        {{0x2008, "effect", 0, Kind::EFFECT}, "effect 0x2008, effect"},
        {{0x6009, "object", 0, Kind::OBJECT}, "object 0x6009, object"},
        {{0, "game generator", 0, Kind::BATTLE}, "battle, game generator"},
    };
    for (const auto& [group, name] : names)
        EXPECT_EQ(describeStateHashGroup(group), name);

    // A group opened without a kind: battle-wide for object 0, else an object of the base
    // classes.
    std::vector<StateHashGroup> sink;
    StateHasher hasher;
    hasher.setGroupSink(&sink);
    hasher.beginGroup(0, "stage and camera");
    hasher.beginGroup(0x6009, "object");
    hasher.finishGroups();
    ASSERT_EQ(sink.size(), 2u);
    EXPECT_EQ(describeStateHashGroup(sink[0]), "battle, stage and camera");
    EXPECT_EQ(describeStateHashGroup(sink[1]), "object 0x6009, object");
}

} // namespace
