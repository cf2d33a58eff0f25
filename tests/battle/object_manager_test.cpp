// The object manager over the real object table: creation by type id and callback order, the
// fighter registration, the phase order of update and post-update (early passes, general
// sweeps, the lock word), hit-stop and the global freeze, the kills with the knock-out
// question, removal and list reuse, the round's end, drawing and the incoming-shot test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene_node.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/fake_battle_mode.h"
#include "tests/support/battle/fighter_operation_recorder.h"
#include "tests/support/battle/sound_recorder.h"

namespace {

// Slot 11 (the hit callback) is logged as phase 11.
constexpr int MANAGER_HIT_PHASE = 11;

// Keeps the handle and not a pointer, so an entry can still be compared after its object has been
// removed.
struct ManagerCall {
    int phase;
    std::uint32_t handle;
    bool operator==(const ManagerCall&) const = default;
};

// The phase callbacks are plain function pointers and cannot capture anything, so the log and the
// hook live at namespace scope. SetUp empties both.
std::vector<ManagerCall> managerCalls;
// Run by every logging callback after it logged, when set.
std::function<void(int phase, LObject& object)> managerHook;

// Each PHASE makes a function with an address of its own, so a test can tell which callback sits
// in which field. The call is logged before the hook runs, so a hook that kills the object does
// not lose the entry.
template <int PHASE> void managerLogPhase(LObject* object) {
    managerCalls.push_back({PHASE, object->handle});
    if (managerHook)
        managerHook(PHASE, *object);
}

// The hit callback takes an LHit pointer and so cannot be an instance of the template above.
void managerLogHit(LHit* object) {
    managerCalls.push_back({MANAGER_HIT_PHASE, object->handle});
    if (managerHook)
        managerHook(MANAGER_HIT_PHASE, *object);
}

// Comparing texts makes a failure show both sequences in full, for example "(5,4097)(6,4097)" for
// handle 0x1001.
std::string managerCallsText(const std::vector<ManagerCall>& calls) {
    std::string text;
    for (const ManagerCall& call : calls)
        text += "(" + std::to_string(call.phase) + "," + std::to_string(call.handle) + ")";
    return text;
}

class ObjectManagerTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        managerCalls.clear();
        managerHook = nullptr;
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference, and those are gone by now. The
        // hook is dropped before the base class takes the battle down, so no callback can reach
        // them.
        managerHook = nullptr;
        BattleTest::TearDown();
    }

    // An object of the type with every phase callback logging, and the hit callback of a hit
    // object.
    std::uint32_t makeLogged(std::int32_t type, const char* name = "logged") {
        // The arguments do not follow the phase numbers: 8, 9, 10 and 13 come first, then 5, 6 and
        // 7. A mix-up here would log calls under the wrong phase.
        const std::uint32_t handle = objects().create(
            type, name, &managerLogPhase<8>, &managerLogPhase<9>, &managerLogPhase<10>,
            &managerLogPhase<13>, &managerLogPhase<5>, &managerLogPhase<6>, &managerLogPhase<7>);
        // create has no argument for the hit callback, so it is set afterwards. Shots and fighters
        // are hit objects too and get it as well; for a plain object, a display or an effect the
        // cast gives null.
        if (LHit* hit = LObject::asHit(objectFromHandle(handle)))
            hit->hitCallback = &managerLogHit;
        return handle;
    }
    // The fighter is in the object list but in no player or partner entry until a test registers
    // it, so without that it runs only in the general sweeps.
    LCharacter* makeFighter() {
        return LObject::asCharacter(objectFromHandle(makeLogged(OBJTYPE_CHARACTER, "fighter")));
    }
    static LObject* object(std::uint32_t handle) { return objectFromHandle(handle); }
    // One whole battle step. Both halves are needed for the full order from phase 5 to 13 and for
    // the removal of dead objects.
    void step() {
        objects().update();
        objects().postUpdate();
    }
    // The logged calls of the phase, in order, as handles.
    static std::vector<std::uint32_t> handlesOfPhase(int phase) {
        std::vector<std::uint32_t> handles;
        for (const ManagerCall& call : managerCalls) {
            if (call.phase == phase)
                handles.push_back(call.handle);
        }
        return handles;
    }
    // Scans the whole list, because removal leaves empty entries in the middle and the first 0
    // does not mark the end.
    static bool listed(const ObjectManager& manager, std::uint32_t handle) {
        return std::find(std::begin(manager.objectList), std::end(manager.objectList), handle) !=
               std::end(manager.objectList);
    }
};

TEST_F(ObjectManagerTest, CreateStoresEachCallbackFromItsOwnArgument) {
    const std::uint32_t handle = makeLogged(OBJTYPE_OBJECT, "order");
    LObject* made = object(handle);
    ASSERT_NE(made, nullptr);
    const struct {
        const char* field;
        PhaseCallback stored;
        PhaseCallback expected;
    } cases[] = {
        {"onPhase5", made->onPhase5, &managerLogPhase<5>},
        {"onPhase6", made->onPhase6, &managerLogPhase<6>},
        {"onPhase7", made->onPhase7, &managerLogPhase<7>},
        {"onPhase8", made->onPhase8, &managerLogPhase<8>},
        {"onPhase9", made->onPhase9, &managerLogPhase<9>},
        {"onPhase10", made->onPhase10, &managerLogPhase<10>},
        {"onPhase13", made->onPhase13, &managerLogPhase<13>},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stored, c.expected) << c.field;
    EXPECT_EQ(made->handle, handle);
    EXPECT_STREQ(made->name, "order");
    EXPECT_EQ(objects().objectList[0], handle);

    // Each slot runs the callback of its own phase.
    step();
    // A plain object has no hit callback, so phase 11 does not appear between 10 and 13.
    EXPECT_EQ(managerCallsText(managerCalls), managerCallsText({{5, handle},
                                                                {6, handle},
                                                                {7, handle},
                                                                {8, handle},
                                                                {9, handle},
                                                                {10, handle},
                                                                {13, handle}}));
}

TEST_F(ObjectManagerTest, CreateMakesTheSevenClassesAndNothingForOtherTypeIds) {
    // The type ids have a gap: 6 and 7 make nothing although 8 does.
    const struct {
        std::int32_t typeId;
        bool made;
    } cases[] = {{0, true}, {1, true},  {2, true},  {3, true},  {4, true},   {5, true},
                 {8, true}, {6, false}, {7, false}, {9, false}, {-1, false}, {100, false}};
    for (const auto& c : cases) {
        const std::size_t blocksBefore = battleObjectPool().usedBlocks();
        const std::uint32_t handle = objects().create(c.typeId, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(handle != 0, c.made) << c.typeId;
        if (c.made) {
            ASSERT_NE(object(handle), nullptr) << c.typeId;
            EXPECT_EQ(object(handle)->typeId(), c.typeId);
            EXPECT_STREQ(object(handle)->name, "") << "a null name is the empty name";
        } else {
            // A refused type must not hold on to a pool block.
            EXPECT_EQ(battleObjectPool().usedBlocks(), blocksBefore) << c.typeId;
        }
    }
    // The seven objects sit in slots 0 to 6, so the five refused calls have used up no slot
    // either.
    EXPECT_EQ(objectInSlot(7), nullptr) << "seven objects made, the eighth slot is empty";
}

TEST_F(ObjectManagerTest, TheTableAndTheListBoundCreation) {
    std::vector<std::uint32_t> handles;
    for (std::int32_t i = 0; i < ObjectManager::LIST_CAPACITY; ++i)
        handles.push_back(objects().create(OBJTYPE_OBJECT, "x", nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr));
    EXPECT_EQ(std::count(handles.begin(), handles.end(), 0u), 0);
    EXPECT_EQ(handles.front(), 0x1001u);
    const std::size_t blocks = battleObjectPool().usedBlocks();
    // One pool block for each object: the list, the table and the pool all stand at 1024 here.
    EXPECT_EQ(blocks, std::size_t{1024});
    EXPECT_EQ(objects().create(OBJTYPE_HIT, "one more", nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              0u);
    EXPECT_EQ(battleObjectPool().usedBlocks(), blocks);

    // A list entry that holds a handle the table no longer knows fills the list as well: the
    // object would never be updated or removed, so nothing is made.
    killObject(object(handles.back()));
    const std::uint32_t stale = handles.back();
    objects().removeDeadObjects();
    // Now the table has a free slot but the list has no empty entry: 1023 live handles and the
    // stale one.
    objects().objectList[1023] = stale;
    EXPECT_EQ(objects().create(OBJTYPE_OBJECT, "unlisted", nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              0u);
    EXPECT_EQ(objectInSlot(1023), nullptr);
    // The serial is still the one from the slot's first use. Had the refused create taken the slot
    // and given it back, the serial would have moved on.
    EXPECT_EQ(objectSlotSerial(1023), 1u) << "no slot was given out";
    EXPECT_EQ(battleObjectPool().usedBlocks(), blocks - 1);
}

TEST_F(ObjectManagerTest, RegistrationFillsTheFirstEmptyEntryAndMarksTheFighter) {
    LCharacter* a = makeFighter();
    LCharacter* b = makeFighter();
    LCharacter* c = makeFighter();
    EXPECT_EQ(objects().registerPlayer(a), 0);
    EXPECT_EQ(objects().registerPlayer(b), 1);
    // There are two player entries, so the third fighter is refused with -1, and the check below
    // shows that a refusal leaves its flag unset.
    EXPECT_EQ(objects().registerPlayer(c), -1);
    EXPECT_EQ(objects().registerPlayer(nullptr), -1);
    EXPECT_EQ(c->fighterFlags & ObjectManager::FIGHTER_FLAG_PLAYER, 0);
    EXPECT_EQ(a->fighterFlags & ObjectManager::FIGHTER_FLAG_PLAYER,
              ObjectManager::FIGHTER_FLAG_PLAYER);
    EXPECT_EQ(objects().registerPartner(c), 0);
    EXPECT_EQ(c->fighterFlags & ObjectManager::FIGHTER_FLAG_PARTNER,
              ObjectManager::FIGHTER_FLAG_PARTNER);

    EXPECT_EQ(objects().unregisterPlayer(a), 0);
    EXPECT_EQ(objects().unregisterPlayer(a), -1);
    // b is registered as a player, so the partner entries do not know it.
    EXPECT_EQ(objects().unregisterPartner(b), -1);
    EXPECT_EQ(objects().unregisterPlayer(nullptr), -1);
    const PriorityHandleList players = objects().playerHandles();
    ASSERT_EQ(players.count, 1);
    EXPECT_EQ(players.handles[0], b->handle);
    const PriorityHandleList all = objects().priorityHandles();
    // Players come before partners, and the entry that a left empty is skipped.
    EXPECT_EQ(std::vector<std::uint32_t>(all.begin(), all.end()),
              (std::vector<std::uint32_t>{b->handle, c->handle}));
    EXPECT_EQ(objects().registerPlayer(a), 0) << "the emptied entry is the first empty one";

    // The function fills the first 0 entry and returns its index. From {5, 0, 0} the 9 goes to
    // index 1 and the 8 to index 2; then the array is full and the 7 gets -1.
    std::uint32_t array[3] = {5, 0, 0};
    EXPECT_EQ(addHandleToList(array, 3, 9), 1);
    EXPECT_EQ(addHandleToList(array, 3, 8), 2);
    EXPECT_EQ(addHandleToList(array, 3, 7), -1);
    EXPECT_EQ(addHandleToList(nullptr, 3, 7), -1);
}

TEST_F(ObjectManagerTest, EachPhaseCompletesOverTheListBeforeTheNext) {
    // No fighter is registered, so there is no early pass and the order shown is that of the
    // general sweeps alone.
    const std::uint32_t a = makeLogged(OBJTYPE_HIT);
    const std::uint32_t b = makeLogged(OBJTYPE_SHOT);
    const std::uint32_t c = makeLogged(OBJTYPE_EFFECT);
    step();
    std::vector<ManagerCall> expected;
    for (const int phase : {5, 6, 7, 8, 9, 10})
        for (const std::uint32_t h : {a, b, c})
            expected.push_back({phase, h});
    // The effect is no hit object: it has no hit callback.
    expected.push_back({MANAGER_HIT_PHASE, a});
    // A shot counts as a hit object, so its hit callback runs in the same sweep.
    expected.push_back({MANAGER_HIT_PHASE, b});
    for (const std::uint32_t h : {a, b, c})
        expected.push_back({13, h});
    EXPECT_EQ(managerCallsText(managerCalls), managerCallsText(expected));
}

TEST_F(ObjectManagerTest, PlayersAlternateTheirEarlyPhasesUnlessAHitStopSourceIsRecorded) {
    // Made first, so it stands ahead of both fighters in the list. This lets the checks tell the
    // players' early pass from plain list order.
    const std::uint32_t other = makeLogged(OBJTYPE_OBJECT);
    LCharacter* p0 = makeFighter();
    LCharacter* p1 = makeFighter();
    objects().registerPlayer(p0);
    objects().registerPlayer(p1);

    // Empties the log before the step, so the later handlesOfPhase checks see this one step only.
    const auto firstOfStep = [&] {
        managerCalls.clear();
        step();
        return handlesOfPhase(5);
    };
    // The players run phases 5 to 9 before every listed object, the general pass runs phase
    // 10 for them in list order.
    const std::vector<std::uint32_t> step1 = firstOfStep();
    EXPECT_EQ(step1, (std::vector<std::uint32_t>{p0->handle, p1->handle, other}));
    EXPECT_EQ(handlesOfPhase(9), (std::vector<std::uint32_t>{p0->handle, p1->handle, other}));
    EXPECT_EQ(handlesOfPhase(10), (std::vector<std::uint32_t>{other, p0->handle, p1->handle}));
    // The second step swaps the players and the third swaps them back.
    EXPECT_EQ(firstOfStep(), (std::vector<std::uint32_t>{p1->handle, p0->handle, other}));
    EXPECT_EQ(handlesOfPhase(8), (std::vector<std::uint32_t>{p1->handle, p0->handle, other}));
    EXPECT_EQ(firstOfStep(), step1);

    // A recorded source (with something stopped, so that it stays) keeps the order.
    objects().setHitStopSource(ObjectManager::PHASE_UPDATE, p0->handle);
    // A count of 20 outlasts the four steps that follow. If it ran out, the source would be
    // dropped and the players would alternate again.
    applyHitStopToObject(object(other), 20, 1);
    const std::vector<std::uint32_t> held = firstOfStep();
    // The first step with a source still swaps: the one before ran p0 then p1, this one runs p1
    // then p0. Only from here on does the order stand still.
    EXPECT_EQ(held, (std::vector<std::uint32_t>{p1->handle, p0->handle, other}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(firstOfStep(), held) << i;
    EXPECT_EQ(objects().hitStopSourceSet, 1);
}

TEST_F(ObjectManagerTest, AnObjectDeadBeforeOrDuringTheEarlyPassRunsNoFurtherPhase) {
    LCharacter* p0 = makeFighter();
    LCharacter* p1 = makeFighter();
    LCharacter* q0 = makeFighter();
    LCharacter* q1 = makeFighter();
    objects().registerPlayer(p0);
    objects().registerPlayer(p1);
    objects().registerPartner(q0);
    objects().registerPartner(q1);
    // The handles are saved now because both objects are removed during the step, after which
    // their pointers must not be used.
    const std::uint32_t deadPlayer = p1->handle;
    const std::uint32_t killedPartner = q0->handle;
    killObject(p1);
    managerHook = [&](int phase, LObject& o) {
        // The partner dies inside its own phase 7 callback, in the middle of the early pass. Its
        // phases 5 to 7 are logged, and phase 8 must not follow.
        if (phase == 7 && o.handle == killedPartner)
            killObject(&o);
    };
    step();
    std::vector<int> deadPlayerPhases, killedPartnerPhases, livePartnerPhases;
    for (const ManagerCall& call : managerCalls) {
        if (call.handle == deadPlayer)
            deadPlayerPhases.push_back(call.phase);
        if (call.handle == killedPartner)
            killedPartnerPhases.push_back(call.phase);
        if (call.handle == q1->handle)
            livePartnerPhases.push_back(call.phase);
    }
    EXPECT_TRUE(deadPlayerPhases.empty());
    EXPECT_EQ(killedPartnerPhases, (std::vector<int>{5, 6, 7}));
    // The other partner shows the full sequence, so the death of one entry does not cut the pass
    // short for the next.
    EXPECT_EQ(livePartnerPhases, (std::vector<int>{5, 6, 7, 8, 9, 10, MANAGER_HIT_PHASE, 13}));
    // Both were removed through their priority entries, and their list entries with them.
    EXPECT_EQ(objects().playerEntries[1], 0u);
    EXPECT_EQ(objects().partnerEntries[0], 0u);
    EXPECT_FALSE(listed(objects(), deadPlayer));
    EXPECT_FALSE(listed(objects(), killedPartner));
}

TEST_F(ObjectManagerTest, LockWordThreeRunsNoCallbackButEveryObjectAges) {
    const struct {
        std::int32_t lockWord;
        bool callbacksRun;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        // Each case starts with no objects, so ages and counters begin anew under the new lock
        // word.
        objects().resetForBattle();
        const std::uint32_t h = makeLogged(OBJTYPE_HIT);
        LCharacter* fighter = makeFighter();
        objects().registerPlayer(fighter);
        applyHitStopToObject(object(h), 4, 1);
        setBattleLockWord(state(), c.lockWord);
        managerCalls.clear();
        step();
        step();
        EXPECT_EQ(managerCalls.empty(), !c.callbacksRun) << c.lockWord;
        // After two steps the age is 1, one less than the steps lived through, and the same with
        // and without the lock.
        EXPECT_EQ(object(h)->age, 1) << c.lockWord;
        EXPECT_EQ(fighter->age, 1) << c.lockWord;
        // Unlocked, the count goes from 4 to 2 in the two steps; locked, it stays at 4.
        EXPECT_EQ(object(h)->hitStopCount, c.callbacksRun ? 2 : 4)
            << "hit-stop does not tick while the phases are locked: " << c.lockWord;
        setBattleLockWord(state(), 0);
    }
}

TEST_F(ObjectManagerTest, TheGlobalFreezeHoldsHitStopFor87Steps) {
    const std::uint32_t h = makeLogged(OBJTYPE_OBJECT);
    applyHitStopToObject(object(h), 5, 1);
    objects().freezeAll();
    EXPECT_EQ(object(h)->freezeCount, ObjectManager::GLOBAL_FREEZE_STEPS);
    for (int i = 1; i <= 87; ++i) {
        step();
        // The freeze count falls by one in each step and reaches 0 in step 87, yet hit-stop is
        // still held in that step. The first tick, from 5 to 4, comes in step 88.
        ASSERT_EQ(object(h)->hitStopCount, 5) << "step " << i;
        EXPECT_EQ(object(h)->freezeCount, 87 - i);
    }
    step();
    EXPECT_EQ(object(h)->hitStopCount, 4);
    step();
    EXPECT_EQ(object(h)->hitStopCount, 3);
}

TEST_F(ObjectManagerTest, ASourceOfPhaseOneTicksEveryCounterAtItsFightersPhaseFiveVisit) {
    LCharacter* first = makeFighter();
    LCharacter* source = makeFighter();
    objects().registerPlayer(first);
    objects().registerPlayer(source);
    const std::uint32_t a = makeLogged(OBJTYPE_OBJECT);
    const std::uint32_t b = makeLogged(OBJTYPE_OBJECT);
    applyHitStopToObject(object(a), 3, 1);
    applyHitStopToObject(object(b), 2, 1);
    // The source is the fighter registered second, so each step has one phase 5 visit before the
    // tick and one at it.
    objects().setHitStopSource(ObjectManager::PHASE_UPDATE, source->handle);

    struct Seen {
        std::uint32_t fighter;
        std::int16_t a, b;
        std::uint8_t sourceSet;
    };
    std::vector<Seen> seen;
    // The hook runs inside the fighter's phase 5 callback and so reads the counters as they stand
    // at that visit. The cast leaves out the two plain objects, which also run phase 5.
    managerHook = [&](int phase, LObject& o) {
        if (phase == 5 && LObject::asCharacter(&o))
            seen.push_back({o.handle, object(a)->hitStopCount, object(b)->hitStopCount,
                            objects().hitStopSourceSet});
    };
    for (int i = 0; i < 3; ++i)
        step();
    // The order stays while the source is recorded; the counters tick in the source's own
    // phase-5 visit only; the call in which the last counter reaches 0 drops the source.
    const std::vector<Seen> expected = {
        {first->handle, 3, 2, 1},  {source->handle, 2, 1, 1}, {first->handle, 2, 1, 1},
        {source->handle, 1, 0, 1}, {first->handle, 1, 0, 1},  {source->handle, 0, 0, 0},
    };
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].fighter, expected[i].fighter) << i;
        EXPECT_EQ(seen[i].a, expected[i].a) << i;
        EXPECT_EQ(seen[i].b, expected[i].b) << i;
        EXPECT_EQ(seen[i].sourceSet, expected[i].sourceSet) << i;
    }
    EXPECT_EQ(objects().hitStopSourcePhase, 0);
    EXPECT_EQ(objects().hitStopSourceHandle, 0u);
}

TEST_F(ObjectManagerTest, DeferredRequestsSetKeepTheLargerOrAdd) {
    // A request counts as its value plus one. With a count of 7 and a request of 4, mode 1 gives
    // 5, mode 2 gives the larger of 7 and 5, and mode 3 gives 7 + 5 = 12. The second counter
    // follows the same rules with its own request and mode.
    const struct {
        const char* name;
        bool second;
        std::uint8_t mode;
        std::int16_t start;
        std::int16_t request;
        std::int16_t expected;
    } cases[] = {
        {"set", false, 1, 7, 4, 5},
        {"larger of request", false, 2, 3, 4, 5},
        {"larger of count", false, 2, 7, 4, 7},
        {"sum", false, 3, 7, 4, 12},
        {"set, second", true, 1, 7, 4, 5},
        {"larger, second", true, 2, 3, 4, 5},
        {"sum, second", true, 3, 7, 4, 12},
        {"a request of 0 is no +1", false, 1, 7, 0, 0},
    };
    for (const auto& c : cases) {
        objects().resetForBattle();
        const std::uint32_t h = makeLogged(OBJTYPE_OBJECT);
        LObject* o = object(h);
        if (c.second) {
            o->hitStopCount2 = c.start;
            o->hitStopRequest2 = c.request;
            o->hitStopRequestMode2 = c.mode;
        } else {
            o->hitStopCount = c.start;
            o->hitStopRequest = c.request;
            o->setHitStopRequestMode(c.mode);
        }
        // The counters and requests were written directly and not through applyHitStopToObject, so
        // the change is announced before the step.
        noteHitStopStateChanged();
        step();
        EXPECT_EQ(c.second ? o->hitStopCount2 : o->hitStopCount, c.expected) << c.name;
        // The modes are back to 0 after the step, so a request is carried out once.
        EXPECT_EQ(o->hitStopRequestMode(), 0) << c.name;
        EXPECT_EQ(o->hitStopRequestMode2, 0) << c.name;
        // A request that leaves a count above 0 makes its object the hit-stop source; one that
        // ends at 0 leaves no source behind.
        EXPECT_EQ(objects().hitStopSourcePhase, c.expected > 0 ? ObjectManager::PHASE_REQUESTS : 0)
            << c.name;
        EXPECT_EQ(objects().hitStopSourceHandle, c.expected > 0 ? h : 0u) << c.name;
    }
}

TEST_F(ObjectManagerTest, ApplyingHitStopByMode) {
    // Modes 4 and 5 build on a count that is already running. From 3, mode 4 takes the larger (8)
    // and mode 5 adds (11); from 0, mode 4 leaves 0 and mode 5 gives -1. Modes 0 and 7 change
    // nothing. The sum of mode 3 stops at the 16-bit limit: 30000 + 30000 gives 32767.
    const struct {
        std::int16_t start;
        std::int32_t value;
        std::int32_t mode;
        std::int16_t expected;
    } cases[] = {
        {0, 8, 4, 0},
        {0, 8, 5, -1},
        {-1, 8, 4, -1},
        {3, 8, 4, 8},
        {9, 8, 4, 9},
        {3, 8, 5, 11},
        {2, 8, 1, 8},
        {2, 8, 6, 8},
        {9, 8, 2, 9},
        {2, 8, 3, 10},
        {2, 8, 0, 2},
        {2, 8, 7, 2},
        {30000, 30000, 3, 32767},
        {-1, -5, 1, -5},
    };
    const std::uint32_t h = makeLogged(OBJTYPE_OBJECT);
    LObject* o = object(h);
    for (const auto& c : cases) {
        o->hitStopCount = c.start;
        applyHitStopToObject(o, c.value, c.mode);
        EXPECT_EQ(o->hitStopCount, c.expected) << c.start << " " << c.value << " mode " << c.mode;
        EXPECT_EQ(objects().hitStopSourceSet, 0) << "the source stays as it is";
    }
    o->hitStopCount = 0;
    applyHitStopToObject(o, 8, 4);
    EXPECT_FALSE(o->isHitStopped());
    // Mode 5 on a count of 0 leaves -1, and a negative count does not stop the object.
    applyHitStopToObject(o, 8, 5);
    EXPECT_FALSE(o->isHitStopped());
    applyHitStopToObject(nullptr, 8, 1);

    LObject* fighter = makeFighter();
    LObject* shot = object(makeLogged(OBJTYPE_SHOT));
    LObject* effect = object(makeLogged(OBJTYPE_EFFECT));
    // Each of the three calls reaches one class only. The different values 6, 7 and 9 would show a
    // call that spilled over to another class.
    objects().applyHitStopToFighters(6, 1);
    objects().applyHitStopToShots(7, 1);
    objects().applyHitStopToEffects(9, 1);
    EXPECT_EQ(fighter->hitStopCount, 6);
    EXPECT_EQ(shot->hitStopCount, 7);
    EXPECT_EQ(effect->hitStopCount, 9);
    EXPECT_EQ(o->hitStopCount, -1) << "a plain object is none of the three";

    // Cancelling sets the first counter to -1, not 0, and drops its request mode, but leaves the
    // second counter at 4.
    effect->hitStopCount2 = 4;
    effect->setHitStopRequestMode(2);
    cancelHitStop(effect->handle);
    EXPECT_EQ(effect->hitStopCount, -1);
    EXPECT_EQ(effect->hitStopCount2, 4);
    EXPECT_EQ(effect->hitStopRequestMode(), 0);
    setIgnoresHitStop(effect->handle);
    EXPECT_TRUE(effect->ignoresHitStop());
    EXPECT_FALSE(effect->isHitStopped());
    // Neither handle names an object here, and both calls must simply return.
    cancelHitStop(0);
    setIgnoresHitStop(0x7FF001);
}

TEST_F(ObjectManagerTest, ARefusedKnockOutKeepsTheFighterAndIsAskedAgain) {
    FakeBattleMode mode;
    // The fake mode answers the question whether a fighter may be knocked out; false refuses the
    // kill.
    mode.knockOutAnswer = false;
    LCharacter* fighter = makeFighter();
    objects().registerPlayer(fighter);
    const std::uint32_t h = fighter->handle;
    const std::uint32_t plain = makeLogged(OBJTYPE_HIT);
    killObject(fighter);
    killObject(object(plain));
    step();
    EXPECT_EQ(mode.calls, (std::vector<std::string>{"checkKnockOut(" + std::to_string(h) + ")"}))
        << "only fighters are asked";
    ASSERT_EQ(object(h), fighter);
    // The refusal takes effect at once: the fighter is not marked dead, so the removal in the step
    // passes it by, while the plain hit object is gone.
    EXPECT_FALSE(fighter->isDead());
    EXPECT_TRUE(listed(objects(), h));
    EXPECT_EQ(object(plain), nullptr);

    mode.knockOutAnswer = true;
    killObject(fighter);
    // The count is 2 before the next step runs, so the question is asked inside killObject and not
    // at removal.
    EXPECT_EQ(mode.count("checkKnockOut"), 2);
    step();
    EXPECT_EQ(object(h), nullptr);
    EXPECT_FALSE(listed(objects(), h));
}

TEST_F(ObjectManagerTest, DestroyAllAsksNoKnockOutAndZeroesTheStepCount) {
    FakeBattleMode mode;
    mode.knockOutAnswer = false;
    LCharacter* fighter = makeFighter();
    objects().registerPlayer(fighter);
    makeLogged(OBJTYPE_EFFECT);
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(objects().frameCounter, 3);

    // killAll asks, and the refused fighter stays; the step count goes on.
    objects().killAll();
    EXPECT_EQ(mode.count("checkKnockOut"), 1);
    EXPECT_EQ(objects().frameCounter, 3);
    // killAll empties the player entry even though the refused fighter lives on in the table.
    EXPECT_EQ(objects().playerEntries[0], 0u);
    step();
    EXPECT_EQ(objects().frameCounter, 4);
    EXPECT_NE(object(fighter->handle), nullptr);

    // Emptied so that a question asked by destroyAll would show up. The mode still refuses, so a
    // fighter that was asked about would survive.
    mode.calls.clear();
    objects().destroyAll();
    EXPECT_TRUE(mode.calls.empty());
    EXPECT_EQ(objects().frameCounter, 0);
    EXPECT_EQ(objects().battleActive, 0);
    EXPECT_EQ(battleModeLink(), &mode) << "the link comes back";
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot)
        ASSERT_EQ(objectInSlot(slot), nullptr) << slot;
    EXPECT_EQ(battleObjectPool().usedBlocks(), 0u);
}

TEST_F(ObjectManagerTest, AFighterRemovedThroughItsPlayerEntryFreesItsListEntry) {
    const std::uint32_t a = makeLogged(OBJTYPE_OBJECT);
    LCharacter* fighter = makeFighter();
    const std::uint32_t b = makeLogged(OBJTYPE_OBJECT);
    const std::uint32_t old = fighter->handle;
    objects().registerPlayer(fighter);
    // The same handle now stands in a list entry, a player entry and an extra entry when the
    // fighter dies.
    objects().extraHandles[1] = old;
    ASSERT_EQ(objects().objectList[1], old);
    killObject(fighter);
    step();
    EXPECT_EQ(objects().objectList[1], 0u);
    EXPECT_EQ(objects().playerEntries[0], 0u);
    // The new object takes over both the emptied list entry and the table slot. Its handle still
    // differs from the old one, which is why the old handle finds nothing and not the newcomer.
    const std::uint32_t next = makeLogged(OBJTYPE_OBJECT);
    EXPECT_EQ(objects().objectList[1], next);
    EXPECT_EQ(objectSlotOfHandle(next), objectSlotOfHandle(old));
    EXPECT_EQ(object(old), nullptr) << "the old handle names nothing";
    EXPECT_EQ(objects().objectList[0], a);
    EXPECT_EQ(objects().objectList[2], b);
}

TEST_F(ObjectManagerTest, KillEffectsStopsTheirSoundsThenKillEverythingReachesUnlistedObjects) {
    SoundRecorder sounds;
    ASSERT_TRUE(sounds.isRecording());
    LEffect* effect = LObject::asEffect(object(makeLogged(OBJTYPE_EFFECT)));
    LEffect* quiet = LObject::asEffect(object(makeLogged(OBJTYPE_EFFECT)));
    LShot* shot = LObject::asShot(object(makeLogged(OBJTYPE_SHOT)));
    const std::uint32_t plain = makeLogged(OBJTYPE_OBJECT);
    effect->soundId = 42;
    quiet->soundId = 2; // protected: the facade keeps it playing
    RRef<RNode> root(new RNode);
    RRef<RSceneNode> scene(new RSceneNode);
    ASSERT_TRUE(root && scene);
    // The scene node hangs under a parent, so the test can see that killing the effect also takes
    // it out of the graph and does not merely drop the reference.
    root->addChild(RRef<RNode>(scene.get()));
    effect->attachedScene = scene;
    objects().killEffects();
    EXPECT_FALSE(effect->attachedScene) << "released";
    EXPECT_FALSE(scene->parent()) << "taken out of the scene graph";
    // A stop is requested for the protected id as well; the recorder logs the request, whatever
    // comes of it.
    EXPECT_EQ(sounds.texts(), (std::vector<std::string>{"stopSe(42)", "stopSe(2)"}));
    EXPECT_TRUE(effect->isDead());
    EXPECT_TRUE(quiet->isDead());
    EXPECT_FALSE(shot->isDead());
    objects().killShots();
    EXPECT_TRUE(shot->isDead());
    EXPECT_FALSE(object(plain)->isDead());

    // Taken out of the list, the object is still in the table, where killEverything finds it.
    objects().objectList[3] = 0;
    objects().killEverything();
    EXPECT_TRUE(object(plain)->isDead());
    // The handle goes back into the list, because an unlisted object would not be removed.
    objects().objectList[3] = plain;
}

TEST_F(ObjectManagerTest, TheRoundsEndGoesThroughTheFighterOperations) {
    FighterOperationRecorder fighters;
    LCharacter* p0 = makeFighter();
    LCharacter* p1 = makeFighter();
    LCharacter* q0 = makeFighter();
    // One player has no hp left. He separates the two calls: refaceFighters handles him like the
    // others, while releaseFighters passes him over.
    p0->hp = 100;
    p1->hp = 0;
    q0->hp = 5;
    // The kind decides between the two stand operations, so it is set apart from the registration
    // as a partner.
    q0->fighterKind = LCharacter::KIND_PARTNER;
    objects().registerPlayer(p0);
    objects().registerPlayer(p1);
    objects().registerPartner(q0);
    objects().refaceFighters();
    const std::string h0 = std::to_string(p0->handle), h1 = std::to_string(p1->handle),
                      hq = std::to_string(q0->handle);
    EXPECT_EQ(fighters.calls,
              (std::vector<std::string>{"enterStand(" + h0 + ")", "enterStand(" + h1 + ")",
                                        "enterStandAsPartner(" + hq + ")"}));
    fighters.calls.clear();
    objects().releaseFighters();
    EXPECT_EQ(fighters.calls, (std::vector<std::string>{"enterRoundEndState(" + h0 + ")",
                                                        "enterRoundEndState(" + hq + ")"}));
    // Releasing also empties the entries, including that of the player with no hp.
    EXPECT_EQ(objects().priorityHandles().count, 0);
}

TEST_F(ObjectManagerTest, FightersDrawWithNearestFilteringOnlyNearZoomOne) {
    LCharacter* fighter = makeFighter();
    LDisplay* display = LObject::asDisplay(object(makeLogged(OBJTYPE_DISPLAY)));
    // Nearest filtering (0) applies strictly between 0.98 and 1.02; at the two limits and beyond
    // them the filter is linear (1).
    const struct {
        float zoom;
        std::int32_t filter;
    } cases[] = {{1.0f, 0}, {0.981f, 0}, {1.019f, 0}, {0.98f, 1}, {1.02f, 1}, {0.5f, 1}, {2.0f, 1}};
    for (const auto& c : cases) {
        battle().camera().zoom = c.zoom;
        // 7 is neither filter, so the value read afterwards must have been written by this render
        // call.
        fighter->textureFilter = 7;
        objects().render();
        EXPECT_EQ(fighter->textureFilter, c.filter) << c.zoom;
        EXPECT_EQ(display->textureFilter, LDisplay::TEXTURE_FILTER_LINEAR) << "fighters only";
    }
}

TEST_F(ObjectManagerTest, FindIncomingShotWindowTeamsAndMeleeThreats) {
    enum class Kind { SHOT, FIGHTER };
    // The next float past each edge shows that the edges themselves belong to the window, which
    // runs from -1.4 behind to 1.8 ahead when facing right. Facing left mirrors it to -1.8 and
    // 1.4.
    const float justOutLow = std::nextafter(-1.4f, -2.0f);
    const float justOutHigh = std::nextafter(1.8f, 2.0f);
    const struct {
        const char* name;
        bool facingLeft;
        Kind kind;
        float x;
        std::int16_t team;
        // For fighters the action decides together with the threat bit: 30 to 253 and 307 to 312
        // count as threats, and the cases test both sides of each limit.
        std::uint16_t action;
        bool threat;
        bool boxes;
        std::uint8_t cpuIgnores;
        bool expected;
    } cases[] = {
        {"right: back edge", false, Kind::SHOT, -1.4f, 2, 0, false, true, 0, true},
        {"right: beyond the back edge", false, Kind::SHOT, justOutLow, 2, 0, false, true, 0, false},
        {"right: front edge", false, Kind::SHOT, 1.8f, 2, 0, false, true, 0, true},
        {"right: beyond the front edge", false, Kind::SHOT, justOutHigh, 2, 0, false, true, 0,
         false},
        {"left: front edge", true, Kind::SHOT, -1.8f, 2, 0, false, true, 0, true},
        {"left: beyond the front edge", true, Kind::SHOT, std::nextafter(-1.8f, -2.0f), 2, 0, false,
         true, 0, false},
        {"left: back edge", true, Kind::SHOT, 1.4f, 2, 0, false, true, 0, true},
        {"left: beyond the back edge", true, Kind::SHOT, std::nextafter(1.4f, 2.0f), 2, 0, false,
         true, 0, false},
        {"own team", false, Kind::SHOT, 0.5f, 1, 0, false, true, 0, false},
        {"no box callback", false, Kind::SHOT, 0.5f, 2, 0, false, false, 0, false},
        {"ignored by the computer", false, Kind::SHOT, 0.5f, 2, 0, false, true, 1, false},
        {"action 29", false, Kind::FIGHTER, 0.5f, 2, 29, true, false, 0, false},
        {"action 30", false, Kind::FIGHTER, 0.5f, 2, 30, true, false, 0, true},
        {"action 253", false, Kind::FIGHTER, 0.5f, 2, 253, true, false, 0, true},
        {"action 254", false, Kind::FIGHTER, 0.5f, 2, 254, true, false, 0, false},
        {"action 306", false, Kind::FIGHTER, 0.5f, 2, 306, true, false, 0, false},
        {"action 307", false, Kind::FIGHTER, 0.5f, 2, 307, true, false, 0, true},
        {"action 312", false, Kind::FIGHTER, 0.5f, 2, 312, true, false, 0, true},
        {"action 313", false, Kind::FIGHTER, 0.5f, 2, 313, true, false, 0, false},
        {"no melee-threat bit", false, Kind::FIGHTER, 0.5f, 2, 100, false, false, 0, false},
        {"threat of the own team", false, Kind::FIGHTER, 0.5f, 1, 100, true, false, 0, false},
        {"threat too far", false, Kind::FIGHTER, 1.0f, 2, 100, true, false, 0, false},
    };
    for (const auto& c : cases) {
        objects().resetForBattle();
        LCharacter* fighter = makeFighter();
        fighter->team = 1;
        fighter->facingFlags = c.facingLeft ? LCharacter::FACING_LEFT : 0;
        if (c.kind == Kind::SHOT) {
            LShot* shot = LObject::asShot(object(makeLogged(OBJTYPE_SHOT)));
            shot->position.x = c.x;
            shot->team = c.team;
            // Only the presence of the callback matters, so an empty one will do. The cast is
            // needed because a lambda and nullptr have no common type in a conditional expression.
            shot->onRegisterBoxes = c.boxes ? static_cast<ShotBoxCallback>([](LShot*) {}) : nullptr;
            shot->cpuIgnores = c.cpuIgnores;
        } else {
            LCharacter* other = makeFighter();
            other->position.x = c.x;
            other->team = c.team;
            other->actionId = c.action;
            other->throwHoldFlags = c.threat ? LCharacter::MELEE_THREAT : 0;
        }
        // The shot distance of 10 is so wide that the window alone decides the shot cases. The
        // last 1.0 limits the fighters, and one at exactly 1.0 is already too far.
        EXPECT_EQ(objects().findIncomingShot(fighter, 1, 10.0f, 1.0f), c.expected) << c.name;
    }
    // The shot distance bounds the x distance strictly.
    objects().resetForBattle();
    LCharacter* fighter = makeFighter();
    LShot* shot = LObject::asShot(object(makeLogged(OBJTYPE_SHOT)));
    shot->team = 2;
    // 1.5 lies inside the window, so only the distance decides: a limit of 1.5 refuses the shot
    // and 1.6 finds it.
    shot->position.x = 1.5f;
    shot->onRegisterBoxes = [](LShot*) {};
    EXPECT_FALSE(objects().findIncomingShot(fighter, 1, 1.5f, 1.0f));
    EXPECT_TRUE(objects().findIncomingShot(fighter, 1, 1.6f, 1.0f));
    EXPECT_FALSE(objects().findIncomingShot(nullptr, 1, 1.6f, 1.0f));
}

} // namespace
