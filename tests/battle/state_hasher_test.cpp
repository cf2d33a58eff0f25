// The battle state hash: FNV-1a over the fed values, equal for equal battles wherever the objects
// live in memory, and different when one object field, the table or a generator word differs.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"

namespace {

// The three 64-bit constants are the well-known FNV-1a results for empty input, "a" and "foobar",
// so the hasher is held to the standard function and not merely to itself.
TEST(StateHasher, IsFnv1aOverLittleEndianValues) {
    StateHasher empty;
    EXPECT_EQ(empty.value(), 0xcbf29ce484222325ull);
    StateHasher a;
    a.addByte('a');
    EXPECT_EQ(a.value(), 0xaf63dc4c8601ec8cull);
    StateHasher text;
    text.addBytes("foobar", 6);
    EXPECT_EQ(text.value(), 0x85944171f73967e8ull);

    // The low byte 0x61 ('a') has to be fed first and 0x64 ('d') last. Feeding the high byte first
    // would hash "dcba" and part from the byte version.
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
    // As 16 bits, -1 feeds FF FF; as 32 bits it feeds FF FF FF FF. Widening a field's type
    // therefore changes the hash even when its value stays the same.
    StateHasher narrow;
    narrow.add(std::int16_t{-1});
    StateHasher wide;
    wide.add(std::int32_t{-1});
    EXPECT_NE(narrow.value(), wide.value()) << "each value by its own width";
}

// FNV-1a one byte at a time, as the hash is defined.
std::uint64_t plainFnv1a(const std::vector<std::uint8_t>& bytes,
                         std::uint64_t value = StateHasher::OFFSET_BASIS) {
    // The XOR comes before the multiplication, which is what makes this the 1a variant, and the
    // product wraps modulo 2^64. For a zero byte the XOR changes nothing and only the
    // multiplication is left, so n zero bytes amount to multiplying by PRIME to the nth power.
    for (const std::uint8_t byte : bytes)
        value = (value ^ byte) * StateHasher::PRIME;
    return value;
}

// Works on the unsigned twin of T so that the right shift brings in zeros: int16_t -2 gives FE,
// then FF. The cast after the shift undoes the promotion of narrow types to int. make_unsigned
// accepts neither float nor bool, so callers pass a float's bits and append a presence byte
// themselves.
template <class T> void appendLittleEndian(std::vector<std::uint8_t>& bytes, T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i, bits = static_cast<decltype(bits)>(bits >> 8))
        bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
}

// The hasher folds runs of zero bytes into one multiplication; fed the mixes a battle feeds
// (small and wide values, zero runs of every length up to past 65536, words of zero and
// nonzero bytes, byte blocks of any alignment), it still answers byte-wise FNV-1a, and so do
// the group hashes of the mismatch report.
TEST(StateHasher, FoldedZeroRunsGiveByteWiseFnv1a) {
    // A fixed seed makes the sequence repeat from run to run, so the round number in a failure
    // message is enough to find the failing input again.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // The state wraps modulo 2^32. Its low bits repeat quickly (the lowest one simply
        // alternates), so they are shifted out, which leaves draws of 24 bits, below 0x1000000.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // The lengths sit on both sides of 256 and 65536, where a run counter or a table of powers
    // would roll over. Length 0 also checks that an empty block leaves the hash alone.
    const std::size_t runLengths[] = {0, 1, 7, 8, 255, 256, 257, 65535, 65536, 70000, 200000};
    for (int round = 0; round < 40; ++round) {
        StateHasher hasher;
        std::vector<StateHashGroup> groups;
        // Odd rounds collect groups and even rounds do not. Both must give the plain hash, so
        // attaching a sink may not alter the value.
        const bool grouped = round % 2 == 1;
        if (grouped)
            hasher.setGroupSink(&groups);
        // The expected input is kept twice: every fed byte in order, and the same bytes split at
        // each beginGroup.
        std::vector<std::uint8_t> all;
        std::vector<std::vector<std::uint8_t>> groupBytes;
        for (int item = 0; item < 200; ++item) {
            std::vector<std::uint8_t> bytes;
            const std::uint32_t r = next();
            // Eight of the nine remainders feed data and the last opens a group, so 200 items give
            // about 22 groups at irregular places, some of them inside a run of zeros.
            switch (r % 9) {
            case 0: {
                const std::size_t run = runLengths[next() % std::size(runLengths)];
                const std::vector<std::uint8_t> zeros(run, 0);
                hasher.addBytes(zeros.data(), zeros.size());
                bytes = zeros;
                break;
            }
            case 1: {
                // About one draw in three is forced to zero, so single zero bytes land next to the
                // runs and blocks of neighbouring items.
                const auto v = static_cast<std::uint8_t>(next() % 3 == 0 ? 0 : next());
                hasher.add(v);
                appendLittleEndian(bytes, v);
                break;
            }
            case 2: {
                const auto v = static_cast<std::int16_t>(next() % 3 == 0 ? 0 : next());
                hasher.add(v);
                appendLittleEndian(bytes, v);
                break;
            }
            case 3: {
                // Small values, values with zero low bytes and values with zero middle bytes.
                const std::uint32_t shapes[] = {next() % 7, (next() % 255 + 1) << 16, 0x01000001u,
                                                next() | 0x80000000u};
                const std::uint32_t v = shapes[next() % 4];
                hasher.add(v);
                appendLittleEndian(bytes, v);
                break;
            }
            case 4: {
                // The 24-bit draw fills the top three bytes and the other draw the lowest, with a
                // value of 0 to 3. The four bytes between them are zero, a run enclosed within one
                // value.
                const std::uint64_t v = (static_cast<std::uint64_t>(next()) << 40) | next() % 4;
                hasher.add(v);
                appendLittleEndian(bytes, v);
                break;
            }
            case 5: {
                // -0.0f compares equal to 0.0f, yet its bits are 0x80000000, so it feeds 00 00 00
                // 80 where 0.0f feeds four zeros.
                const float values[] = {0.0f, -0.0f, 1.0f, 0.5f, -2.75f, 1e-30f};
                const float v = values[next() % std::size(values)];
                hasher.add(v);
                appendLittleEndian(bytes, std::bit_cast<std::uint32_t>(v));
                break;
            }
            case 6: {
                const bool v = next() % 2 == 0;
                hasher.addPresence(v);
                bytes.push_back(v ? 1 : 0);
                break;
            }
            case 7: {
                // A block of any length, short or longer than the hasher gathers at once,
                // whose bytes are mostly zero or mostly not.
                std::vector<std::uint8_t> block(next() % 5 == 0 ? 500 + next() % 700 : next() % 40);
                // With density 4 about a quarter of the bytes start out nonzero; with 1 the
                // remainder is always 0, so all do. The "| 1" keeps a chosen byte from being zero
                // by chance, and the later one-in-seven draw punches holes in dense blocks.
                const std::uint32_t density = next() % 2 == 0 ? 4 : 1;
                for (std::uint8_t& byte : block) {
                    byte = next() % density == 0 ? static_cast<std::uint8_t>(next() | 1) : 0;
                    if (next() % 7 == 0)
                        byte = 0;
                }
                hasher.addBytes(block.data(), block.size());
                bytes = block;
                break;
            }
            default:
                // Nothing is added to the expected bytes here: opening a group must not feed its
                // object number or name into the hash.
                hasher.beginGroup(static_cast<std::uint32_t>(item), "group");
                groupBytes.emplace_back();
                break;
            }
            all.insert(all.end(), bytes.begin(), bytes.end());
            // Bytes fed before the first beginGroup belong to no group and count in the whole hash
            // alone.
            if (!groupBytes.empty())
                groupBytes.back().insert(groupBytes.back().end(), bytes.begin(), bytes.end());
        }
        // Closes the group still open at the end, without which the last one would be missing from
        // the comparison. It is called in rounds without a sink too.
        hasher.finishGroups();
        ASSERT_EQ(hasher.value(), plainFnv1a(all)) << "round " << round;
        if (!grouped)
            continue;
        ASSERT_EQ(groups.size(), groupBytes.size()) << "round " << round;
        // Each group's expected hash starts again from OFFSET_BASIS, so it depends on that group's
        // own bytes and not on what came before it.
        for (std::size_t g = 0; g < groups.size(); ++g)
            ASSERT_EQ(groups[g].hash, plainFnv1a(groupBytes[g]))
                << "round " << round << " group " << g;
    }
}

// Two objects of a small battle, in slots 0 and 2 with slot 1 freed; the objects are given, so
// that two runs can use objects at different addresses.
struct HashScene {
    LShot shot;
    LCharacter fighter;
    // Holds slot 1 briefly during setup, and is used again by the cases that change a slot's
    // serial or occupancy.
    LObject spare;
};

// Brings the object table, the scene's fields and the second generator to the same starting point
// for either scene. The order matters: the table is cleared first so that both scenes get the same
// handles, and both objects have theirs before ownerHandle and damagedBy refer to them.
void setUpHashScene(HashScene& scene) {
    clearObjectTable();
    scene.shot.handle = allocObjectHandle(&scene.shot);
    // Leaves a used but empty slot between the two live objects, so the hash is tested over a
    // table with a gap.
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

// A new hasher per call starts from the offset basis, which makes the results of separate calls
// comparable.
std::uint64_t hashOfBattle() {
    StateHasher hasher;
    return hashBattleState(hasher, nullptr);
}

// Both scenes are alive together, so their objects cannot share addresses. The table and the
// second generator are global, and the fixture gives them back clean: the words are saved before a
// test reseeds them, and the table is cleared while the objects it refers to still exist.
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
    // Every change has to leave the value that setUpHashScene or construction gave, or the case
    // proves nothing. Some are subtle: position.z goes from 0.0f to -0.0f, a difference in bits
    // alone, and name[14] lies beyond the seven characters of "0:Oswen", so the characters after
    // the text count as well.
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
             // Flipping one bit guarantees a different word: the seeded 44 becomes 300, while the
             // other three words stay as they were.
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
        // Checks that the previous case left nothing behind in the table or the generator;
        // otherwise the inequality below could hold for the wrong reason.
        EXPECT_EQ(hashOfBattle(), unchanged) << c.name << ": the same battle first";
        c.change(*second);
        EXPECT_NE(hashOfBattle(), unchanged) << c.name;
        // setUpHashScene rewrites just some of the fields, so a changed one such as slideVelocity
        // would survive into the next case. The table still refers to the old scene until it is
        // next cleared, so nothing may hash in between.
        second = std::make_unique<HashScene>();
    }
}

TEST_F(BattleStateHash, TheLockWordIsPartOfTheHash) {
    setUpHashScene(*first);
    const std::uint64_t unlocked = hashOfBattle();
    const BattleAppAccess saved = battleAppAccess();
    // Starts from a copy so that just the lock word's source is replaced. The saved access is put
    // back before the checks, and the last one confirms that the hash returns with it.
    BattleAppAccess access = saved;
    access.lockWord = [] { return std::int32_t{1}; };
    setBattleAppAccess(access);
    const std::uint64_t locked = hashOfBattle();
    setBattleAppAccess(saved);
    EXPECT_NE(locked, unlocked);
    EXPECT_EQ(hashOfBattle(), unlocked);
}

// The fixture does not save the first generator, so this test keeps its four words and seeds them
// back at the end. One draw between the digests must show in the reported words while the hash
// stays equal.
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
        // The expected index, or -1 when the lists are equal, hence the signed type.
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
             // The new group takes index 3 and pushes the generator to 4, so the lists part where
             // "effect" meets "game generator", not at the end of the shorter one.
             g.insert(g.end() - 1, StateHashGroup{0x2008, "effect", 5, Kind::EFFECT});
         },
         3},
    };
    for (const Case& c : cases) {
        std::vector<StateHashGroup> other = base;
        c.change(other);
        EXPECT_EQ(firstDifferingGroup(base, other), c.at) << c.name;
        // Swapping the arguments makes either list the shorter one, so the search may not run past
        // the end of its first or its second argument.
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
    // No bytes are fed to either group, yet both must be reported: the second beginGroup closes
    // the first and finishGroups closes the second.
    hasher.beginGroup(0, "stage and camera");
    hasher.beginGroup(0x6009, "object");
    hasher.finishGroups();
    ASSERT_EQ(sink.size(), 2u);
    EXPECT_EQ(describeStateHashGroup(sink[0]), "battle, stage and camera");
    EXPECT_EQ(describeStateHashGroup(sink[1]), "object 0x6009, object");
}

} // namespace
