// The battle hash's coverage and its groups, over a small battle stepped by the battle world:
// both sides' main fighters with their partners, a follower, a shot and an effect. One field
// changed in one of two otherwise equal battles changes that step's hash, and the breakdown
// names the group and the object the field belongs to; every group the hash opens is tried.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/collision_world.h"
#include "game/battle/cpu_think_counter.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/state_hasher.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/seeded_generators.h"

namespace state_hash_coverage_tests {

// Steps run before the battles are compared, so that actions, boxes and registries are live.
constexpr int LEAD_IN_STEPS = 6;

// The objects of one set-up of the battle.
struct HashBattle {
    // These plain pointers are filled by setUpBattle, which resets the object manager before it
    // spawns. Take a new HashBattle from each set-up and don't carry one over from an earlier
    // battle.
    LCharacter* main0 = nullptr;
    LCharacter* partner0 = nullptr;
    LCharacter* main1 = nullptr;
    LCharacter* partner1 = nullptr;
    LCharacter* follower = nullptr;
    LShot* shot = nullptr;
    LEffect* effect = nullptr;
    // The camera and the state belong to the fixture and are reset in place, so unlike the objects
    // above they are not spawned again for each battle.
    EventCamera* camera = nullptr;
    GameStatManager* state = nullptr;
};

// Whose group a case changes: a listed object of the battle, or battle-wide state.
enum class Owner { BATTLE, MAIN0, PARTNER0, MAIN1, PARTNER1, FOLLOWER, SHOT, EFFECT };

// Gives the handle a hash group is expected to carry. It follows the object pointer without a
// check, so the battle must have been set up completely first.
std::uint32_t handleOf(const HashBattle& b, Owner owner) {
    switch (owner) {
    case Owner::MAIN0:
        return b.main0->handle;
    case Owner::PARTNER0:
        return b.partner0->handle;
    case Owner::MAIN1:
        return b.main1->handle;
    case Owner::PARTNER1:
        return b.partner1->handle;
    case Owner::FOLLOWER:
        return b.follower->handle;
    case Owner::SHOT:
        return b.shot->handle;
    case Owner::EFFECT:
        return b.effect->handle;
    case Owner::BATTLE:
        break;
    }
    // Battle-wide groups carry object 0, and the field test compares changed[at].object with this
    // value for every BATTLE case.
    return 0;
}

// Builds the text describeStateHashGroup should give for a changed group. A partner with handle
// 0x2a and the group "move" gives "partner 0x2a, move", while a battle-wide group has no handle
// and gives "battle, collision world". Both main fighters read as "fighter" and both partners as
// "partner", so it is the handle that tells the sides apart.
std::string expectedDescription(const HashBattle& b, Owner owner, const char* group) {
    const char* kind = "battle";
    switch (owner) {
    case Owner::MAIN0:
    case Owner::MAIN1:
        kind = "fighter";
        break;
    case Owner::PARTNER0:
    case Owner::PARTNER1:
        kind = "partner";
        break;
    case Owner::FOLLOWER:
        kind = "follower";
        break;
    case Owner::SHOT:
        kind = "shot";
        break;
    case Owner::EFFECT:
        kind = "effect";
        break;
    case Owner::BATTLE:
        return std::string("battle, ") + group;
    }
    // A 32-bit handle takes at most eight hex digits, which with "0x" and the terminator makes 11
    // characters, so 16 are enough.
    char handle[16];
    std::snprintf(handle, sizeof handle, "0x%x", handleOf(b, owner));
    return std::string(kind) + " " + handle + ", " + group;
}

// The training recorder belongs to the application; here a stand-in entry feeds this word in
// its place, so that the group is tried like the others.
std::uint32_t standInRecorderState = 0;

// Registered in SetUp as a plain function pointer, which is why the word it adds lives at
// namespace scope and not in the fixture. setUpBattle puts that word back to 0, so the recorder
// case does not leak into the next one.
void hashStandInRecorder(StateHasher& hasher) {
    hasher.add(standInRecorderState);
}

// One row of the table. The change is a plain function pointer, so its lambda cannot capture
// anything: it reaches the battle through its argument or through the global accessors. The group
// must match the hash's own group name letter for letter, while the field is just text for the
// failure trace.
struct Case {
    Owner owner;
    const char* group;
    const char* field;
    void (*change)(HashBattle&);
};

// At least one field of every group; every fighter group on a main fighter, some again on a
// partner and the follower.
const Case CASES[] = {
    {Owner::BATTLE, "object table", "a free slot's serial",
     [](HashBattle&) {
         // The slot is taken and given back at once, so no object is added to the battle and what
         // differs afterwards is what the table keeps about a free slot. The object is static, so
         // it outlives the battle whose table it passed through.
         static LObject spare;
         freeObjectHandle(allocObjectHandle(&spare));
     }},
    {Owner::BATTLE, "object manager", "the frame toggle",
     [](HashBattle&) { battleObjectManager()->frameToggle ^= 1; }},
    {Owner::BATTLE, "object manager", "the hit-stop source",
     [](HashBattle& b) { battleObjectManager()->setHitStopSource(1, b.main1->handle); }},
    {Owner::MAIN0, "object", "the hit-stop request",
     [](HashBattle& b) { b.main0->hitStopRequest = 5; }},
    {Owner::MAIN0, "move", "the velocity", [](HashBattle& b) { b.main0->velocity.y += 0.01f; }},
    {Owner::MAIN0, "display", "the frame accumulator",
     [](HashBattle& b) { b.main0->frameDataPlayer.stepAccumulator += 0.5f; }},
    {Owner::MAIN0, "display", "the end flag",
     [](HashBattle& b) { b.main0->frameEvents.endPassed ^= 1; }},
    {Owner::MAIN0, "display", "the base facing", [](HashBattle& b) { b.main0->baseFacing ^= 1; }},
    {Owner::MAIN0, "hit", "a box of the box set",
     [](HashBattle& b) { b.main0->frameBoxes.groups[BOX_GROUP_HURT].boxes[0].centre[1] += 0.1f; }},
    {Owner::MAIN0, "hit", "the attack record", [](HashBattle& b) { b.main0->attack.damage = 77; }},
    {Owner::MAIN0, "set-up", "the battle kind", [](HashBattle& b) { b.main0->battleKind = 3; }},
    {Owner::MAIN0, "set-up", "the computer's level", [](HashBattle& b) { b.main0->cpuLevel ^= 1; }},
    {Owner::MAIN0, "action state", "the action frame",
     [](HashBattle& b) { ++b.main0->actionFrame; }},
    {Owner::MAIN0, "actionWords", "word 8", [](HashBattle& b) { b.main0->actionWords[8] ^= 1; }},
    {Owner::MAIN0, "unitBytes", "byte 7", [](HashBattle& b) { b.main0->unitBytes[7] ^= 1; }},
    {Owner::MAIN0, "match states", "the last match state",
     [](HashBattle& b) { ++b.main0->matchStates[LCharacter::MATCH_STATE_COUNT - 1].counter; }},
    {Owner::MAIN0, "command input", "the oldest history entry",
     [](HashBattle& b) {
         // The last index is changed on purpose: a hash that stopped short of the full history
         // length would miss it. The last match state and owned shot 15 are picked in the same
         // way.
         b.main0->commandInput.history[CommandInput::HISTORY_LENGTH - 1].held ^= 0x4000;
     }},
    {Owner::MAIN0, "vitals", "the hit points", [](HashBattle& b) { --b.main0->hp; }},
    {Owner::MAIN0, "gauges", "gauge 1", [](HashBattle& b) { ++b.main0->gauge1; }},
    {Owner::MAIN0, "flags", "an event flag",
     [](HashBattle& b) { b.main0->eventFlags ^= LCharacter::EVENT_REFLECTED_SHOT; }},
    {Owner::MAIN0, "counters and timers", "the super frames",
     [](HashBattle& b) { b.main0->superFrames = 12; }},
    {Owner::MAIN0, "combo", "the combo damage", [](HashBattle& b) { b.main0->comboDamage = 40; }},
    {Owner::MAIN0, "combo", "character 15's launch queue gate",
     [](HashBattle& b) { b.main0->launchQueueReady = 0; }},
    {Owner::MAIN0, "owned handles", "owned shot 15",
     [](HashBattle& b) { b.main0->ownedShots[15] = 9; }},
    {Owner::MAIN0, "owned handles", "the level-4 aura",
     [](HashBattle& b) { b.main0->auraEffects[3] = 9; }},
    {Owner::MAIN0, "CpuAiState", "the gap", [](HashBattle& b) { b.main0->cpuState.gap += 0.5f; }},
    {Owner::MAIN0, "strike", "the strike's x", [](HashBattle& b) { b.main0->strikeX = 1.5f; }},
    {Owner::MAIN0, "follower", "the follower's handle",
     [](HashBattle& b) { b.main0->followerHandle ^= 0x1000; }},
    {Owner::MAIN0, "pre-fight dialogue", "the dialogue's step",
     [](HashBattle& b) { b.main0->introStep = 20; }},
    {Owner::MAIN0, "pre-fight dialogue", "the dialogue's frame count",
     [](HashBattle& b) { b.main0->introFrame = 7; }},
    {Owner::PARTNER0, "CpuAiState", "the mode timer",
     [](HashBattle& b) { b.partner0->cpuState.modeTimer = 30; }},
    {Owner::MAIN1, "match states", "a saved match state",
     [](HashBattle& b) { b.main1->savedMatchStates[20].matched = 1; }},
    {Owner::PARTNER1, "vitals", "the recoverable limit",
     [](HashBattle& b) { --b.partner1->hpRecoverLimit; }},
    {Owner::FOLLOWER, "action state", "the action step",
     [](HashBattle& b) { ++b.follower->actionStep; }},
    {Owner::FOLLOWER, "move", "the position",
     [](HashBattle& b) { b.follower->position.x += 0.25f; }},
    {Owner::SHOT, "object", "the life state",
     [](HashBattle& b) { b.shot->lifeState = LObject::LIFE_ENDING; }},
    {Owner::SHOT, "move", "the direction", [](HashBattle& b) { b.shot->knockDirection.y = 0.5f; }},
    {Owner::SHOT, "display", "the motion", [](HashBattle& b) { b.shot->motionId = 3; }},
    {Owner::SHOT, "hit", "the pending hit-stop",
     [](HashBattle& b) { b.shot->pendingHitStop = 2.0f; }},
    {Owner::SHOT, "shot", "the contacts left", [](HashBattle& b) { ++b.shot->hitsLeft; }},
    {Owner::SHOT, "shot", "the scene-pause bits",
     [](HashBattle& b) { b.shot->sceneFlags ^= LShot::SCENE_FRESH; }},
    {Owner::EFFECT, "object", "the flags",
     [](HashBattle& b) { b.effect->objectFlags |= LObject::FLAG_IGNORES_HIT_STOP; }},
    {Owner::EFFECT, "display", "the frame counter",
     [](HashBattle& b) { ++b.effect->frameDataPlayer.frame; }},
    {Owner::EFFECT, "effect", "a scratch word",
     [](HashBattle& b) { b.effect->effectScratch[12] = 1; }},
    {Owner::EFFECT, "effect", "a child handle",
     [](HashBattle& b) { b.effect->children[3] = b.main0->handle; }},
    {Owner::BATTLE, "stage and camera", "the stage ground",
     [](HashBattle&) { stageBounds.ground += 0.25f; }},
    {Owner::BATTLE, "stage and camera", "the camera's shake",
     [](HashBattle& b) { b.camera->shakeAmplitude = 0.5f; }},
    {Owner::BATTLE, "stage and camera", "an ended camera event's zoom",
     [](HashBattle& b) { b.camera->eventZoom = 1.5f; }},
    {Owner::BATTLE, "collision world", "a throw-hurt record",
     [](HashBattle& b) {
         // Appends a record as the world itself would hold it: the owner goes into the first
         // unused place and then the count grows to include it. With a count of 2, record 2 is
         // written and the count becomes 3.
         CollisionWorld& world = collisionWorld();
         world.throwHurtRecords[world.throwHurtCount].owner = b.main1->handle;
         ++world.throwHurtCount;
     }},
    {Owner::BATTLE, "collision world", "the previous step's attack buffer",
     [](HashBattle&) {
         // The two attack buffers have the indices 0 and 1, so the exclusive or with 1 picks the
         // one that is not current. Just its count changes here, no record is written.
         CollisionWorld& world = collisionWorld();
         ++world.attackCounts[world.currentBuffer ^ 1];
     }},
    {Owner::BATTLE, "battle words", "the global attack serial",
     [](HashBattle&) { setGlobalAttackSerial(globalAttackSerial() + 1); }},
    {Owner::BATTLE, "battle words", "the lock word",
     [](HashBattle& b) { setBattleLockWord(*b.state, 1); }},
    {Owner::BATTLE, "battle words", "the think counter",
     [](HashBattle&) { advanceCpuThinkCounter(); }},
    {Owner::BATTLE, "training recorder", "the recorder's state",
     [](HashBattle&) { standInRecorderState = 2; }},
    {Owner::BATTLE, "game generator", "one draw", [](HashBattle&) { randomFloat(); }},
};

// Loads the characters once per test and lets a test set up the same battle as often as it needs.
// Every comparison in these tests rests on setUpBattle giving an identical battle each time, so
// state that the hash covers and a case changes has to be restored there.
class StateHashCoverage : public fighter_phase_fixture::FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        // The access record is read, given one new entry and written back, so its other entries
        // stay as they were.
        BattleAppAccess access = battleAppAccess();
        access.hashTrainingRecorder = &hashStandInRecorder;
        setBattleAppAccess(access);
        // The five characters loaded here are the ones setUpBattle spawns by the same constants. A
        // new object with another character needs its own load here.
        load(0, MAIN0_CHARACTER);
        load(1, PARTNER0_CHARACTER);
        load(2, MAIN1_CHARACTER);
        load(3, PARTNER1_CHARACTER);
        load(4, FOLLOWER_CHARACTER);
    }

    // The battle set up afresh as a game mode's scene set-up does, from the same seeds, and run
    // through its lead-in.
    HashBattle setUpBattle() {
        // The battle is cleared before anything is spawned, because an earlier case may have left
        // its change behind: a raised attack count, a moved stage ground, camera values, the lock
        // word or the recorder's word.
        resetCollisionWorld();
        objects().resetForBattle();
        setStageBounds(1);
        battle->camera().resetTracking();
        setBattleLockWord(state(), 0);
        standInRecorderState = 0;
        // Seeding comes before the first spawn, so that draws made by the spawns or by the lead-in
        // steps are the same in every battle. It also takes back the extra draw of the "game
        // generator" case.
        generators.set({1, 2, 3, 4}, {11, 22, 33, 44});
        HashBattle b;
        b.camera = &battle->camera();
        b.state = &state();
        b.main0 = spawnCharacter(LCharacter::KIND_MAIN, false, 0, MAIN0_CHARACTER, 0, 0,
                                 LCharacter::CONTROL_DEVICE, nullptr, nullptr, 1);
        b.partner0 = spawnCharacter(LCharacter::KIND_PARTNER, false, 0, PARTNER0_CHARACTER, 0, 4,
                                    LCharacter::CONTROL_NONE, nullptr, nullptr, 1);
        b.main1 = spawnCharacter(LCharacter::KIND_MAIN, false, 1, MAIN1_CHARACTER, 0, 1,
                                 LCharacter::CONTROL_DEVICE, nullptr, nullptr, 2);
        b.partner1 = spawnCharacter(LCharacter::KIND_PARTNER, false, 1, PARTNER1_CHARACTER, 0, 4,
                                    LCharacter::CONTROL_NONE, nullptr, nullptr, 2);
        b.follower = spawnCharacter(LCharacter::KIND_OTHER, false, 0, FOLLOWER_CHARACTER, 0, 4,
                                    LCharacter::CONTROL_NONE, nullptr, nullptr, 1);
        // A fatal assertion needs a function that returns void, so this is a plain expectation
        // followed by an early return. The shot and the effect are then still null, which the
        // field test's own assertion catches before it changes anything.
        EXPECT_TRUE(b.main0 && b.partner0 && b.main1 && b.partner1 && b.follower);
        if (!b.main0 || !b.partner0 || !b.main1 || !b.partner1 || !b.follower)
            return b;
        // The main fighters are put 1.0 apart, on either side of x = 0, before the shot takes its
        // position from the second one.
        b.main0->position.x = -0.5f;
        b.main1->position.x = 0.5f;
        // The links are handles, so they can be set only after both ends have been spawned. The
        // follower and its owner are tied in both directions too.
        b.main0->opponentHandle = b.main1->handle;
        b.main1->opponentHandle = b.main0->handle;
        b.follower->ownerHandle = b.main0->handle;
        b.main0->followerHandle = b.follower->handle;

        // The entry is built before the shot is spawned and lives until this function returns, so
        // it is there for the spawn and for all lead-in steps.
        const TestPlainShotEntry plainShot;
        ShotSpawnRequest request;
        request.shotId = TestPlainShotEntry::SHOT_ID;
        request.ownerHandle = b.main1->handle;
        request.position = b.main1->position;
        // The spawners return handles, so the objects are looked up in the table and then narrowed
        // to their own type. A failed spawn shows up as a null pointer in the expectation below.
        b.shot = LObject::asShot(objectFromHandle(spawnShot(&request)));
        b.effect = LObject::asEffect(
            objectFromHandle(spawnEffectAt(23, b.main0->handle, 0, Vec3{}, 0, -1, 0.0f)));
        EXPECT_TRUE(b.shot && b.effect);
        // The steps come last, with every object and link in place, so the reference battle and
        // each later one pass through the same six steps.
        steps(LEAD_IN_STEPS);
        return b;
    }

    // The ids are all different, which keeps each load separate. The case named after character 15
    // changes its field on this fighter, character 5, so that field has to be hashed whatever the
    // character is.
    static constexpr std::int32_t MAIN0_CHARACTER = 5;
    static constexpr std::int32_t PARTNER0_CHARACTER = 8;
    static constexpr std::int32_t MAIN1_CHARACTER = 10;
    static constexpr std::int32_t PARTNER1_CHARACTER = 12;
    static constexpr std::int32_t FOLLOWER_CHARACTER = 22;

    // The seeds equal those in setUpBattle, which sets them again for each battle. Keep the two
    // places alike.
    SeededGenerators generators{{1, 2, 3, 4}, {11, 22, 33, 44}};
};

// Hashes the current battle with a new hasher, so nothing carries over from an earlier hash, and
// with no group sink set.
std::uint64_t plainHash() {
    StateHasher hasher;
    return hashBattleState(hasher, battleObjectManager().get());
}

// Hashes one battle plain, with a group sink and through battleStateDigest, and expects one value
// from all three. If collecting groups altered the hash, a breakdown could not be used to explain
// a difference between two plain hashes.
TEST_F(StateHashCoverage, GroupsNeverFeedTheHashAndEqualBattlesBreakDownAlike) {
    setUpBattle();
    const std::uint64_t plain = plainHash();
    std::vector<StateHashGroup> groups;
    StateHasher grouped;
    grouped.setGroupSink(&groups);
    EXPECT_EQ(hashBattleState(grouped, battleObjectManager().get()), plain);
    EXPECT_EQ(battleStateDigest(battleObjectManager().get()).hash, plain);
    ASSERT_FALSE(groups.empty());
    // The first and last group pin both ends of the hash's order. Moving either group means
    // changing these lines as well.
    EXPECT_STREQ(groups.front().group, "object table");
    EXPECT_STREQ(groups.back().group, "game generator");

    // The second set-up runs on top of the used first battle, so whatever the resets leave behind
    // shows here as a different hash. The field test relies on this equality.
    setUpBattle();
    EXPECT_EQ(plainHash(), plain) << "the battle set up again is the same battle";
    // The result -1 means that no group differs between the two lists.
    EXPECT_EQ(firstDifferingGroup(battleStateGroups(battleObjectManager().get()), groups), -1);
}

// Sets the battle up again for each case, changes one field and looks for the first group that
// differs from the unchanged reference. The hash must differ, and the group, the object and the
// description must all point at the changed field.
TEST_F(StateHashCoverage, OneChangedFieldIsReportedByItsGroupAndObject) {
    setUpBattle();
    const std::uint64_t unchanged = plainHash();
    const std::vector<StateHashGroup> reference = battleStateGroups(battleObjectManager().get());
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.group) + ": " + c.field);
        // A fresh battle for each case keeps the changes from piling up, since an earlier change
        // would be reported in place of the one being tried.
        HashBattle b = setUpBattle();
        ASSERT_TRUE(b.shot && b.effect && b.follower);
        // If this fails, the case just before the traced one usually deserves a look: it changed
        // something setUpBattle does not restore. The assertion ends the test because later
        // comparisons would mean nothing.
        ASSERT_EQ(plainHash(), unchanged) << "the same battle first";
        c.change(b);
        EXPECT_NE(plainHash(), unchanged);
        const std::vector<StateHashGroup> changed = battleStateGroups(battleObjectManager().get());
        // The search returns the first difference in hash order, so a change must not touch a
        // group that comes before the expected one.
        const std::ptrdiff_t at = firstDifferingGroup(reference, changed);
        // The sign is checked before the cast, because -1 turned into an unsigned size would
        // become a huge index. The next line guards the indexing below.
        ASSERT_GE(at, 0);
        ASSERT_LT(static_cast<std::size_t>(at), changed.size());
        EXPECT_STREQ(changed[at].group, c.group);
        EXPECT_EQ(changed[at].object, handleOf(b, c.owner));
        EXPECT_EQ(describeStateHashGroup(changed[at]), expectedDescription(b, c.owner, c.group));
    }
}

// The table reaches every group the hash opens, for every kind of object of the battle.
TEST_F(StateHashCoverage, TheCasesReachEveryGroup) {
    // The groups are taken from a live battle and not from a list written here, so a group added
    // to the hash fails this test until a case names it.
    setUpBattle();
    std::set<std::string> tried;
    // Filled from the groups the battle opens, not from the owners in the table, so it shows which
    // kinds of object the hash visits.
    std::set<StateHashObjectKind> kindsTried;
    for (const Case& c : CASES)
        tried.insert(c.group);
    for (const StateHashGroup& group : battleStateGroups(battleObjectManager().get())) {
        // Groups are matched by name alone: a case on a main fighter also counts for the same
        // group of a partner or the follower.
        EXPECT_TRUE(tried.count(group.group)) << describeStateHashGroup(group);
        kindsTried.insert(group.kind);
    }
    // Guards the battle itself: without a shot, for example, the shot's groups would not be opened
    // and the loop above would have nothing to miss.
    for (const StateHashObjectKind kind :
         {StateHashObjectKind::BATTLE, StateHashObjectKind::FIGHTER, StateHashObjectKind::PARTNER,
          StateHashObjectKind::FOLLOWER, StateHashObjectKind::SHOT, StateHashObjectKind::EFFECT})
        EXPECT_TRUE(kindsTried.count(kind)) << static_cast<int>(kind);
}

} // namespace state_hash_coverage_tests
