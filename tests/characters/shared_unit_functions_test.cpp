// The functions of the landed units that the other units install or call as they stand (one
// body, several users): which slots hold them, and what each does to a fixture fighter (the
// motion setters change the motion and the velocity and nothing else, the entries give their
// action and motion, the partner update leaves only at the motion's end).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/battle/character.h"
#include "game/battle/state_hasher.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace shared_unit_function_tests {

namespace {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;

using Installer = void (*)(LCharacter&);

// One row pairs an installer with a predicate that reads the hook block afterwards. A predicate
// may test several slots at once, so a failing row names the role but not which of its slots
// differs.
struct SlotCase {
    const char* name; // the shared function's role, and the unit installing it
    Installer install;
    std::function<bool(const FighterHookBlock&)> holds;
};

// Slots are compared by function address, so a second body that merely behaves the same would fail
// its row. A unit that stops sharing one of these functions needs its row changed here as well.
const SlotCase SLOT_CASES[] = {
    {"still partner start 7110 in Snerravel's attack 1", &snerravelInstallHooks,
     [](const FighterHookBlock& h) {
         return h.onPartnerAttack1Start == &snerravelPartnerAttack1Start;
     }},
    {"still partner start 7110 in Tobrel's attack 1", &tobrelInstallHooks,
     [](const FighterHookBlock& h) {
         return h.onPartnerAttack1Start == &snerravelPartnerAttack1Start;
     }},
    {"still partner start 7210 in Tobrel's attack 2", &tobrelInstallHooks,
     [](const FighterHookBlock& h) {
         return h.onPartnerAttack2Start == &snerravelPartnerAttack2Start;
     }},
    {"still partner start 7310 in Snerravel's attack 3", &snerravelInstallHooks,
     [](const FighterHookBlock& h) {
         return h.onPartnerAttack3Start == &snerravelPartnerAttack3Start;
     }},
    {"leave at motion end in Vaskor's attack 1", &vaskorInstallHooks,
     [](const FighterHookBlock& h) {
         return h.onPartnerAttack1Update == &tovanPartnerAttack1Update;
     }},
    {"leave at motion end in Tobrel's attacks 1 to 3", &tobrelInstallHooks,
     [](const FighterHookBlock& h) {
         return h.onPartnerAttack1Update == &tovanPartnerAttack1Update &&
                h.onPartnerAttack2Update == &tovanPartnerAttack1Update &&
                h.onPartnerAttack3Update == &tovanPartnerAttack1Update;
     }},
    {"the universal technique hook in Harvo's neutral move", &harvoInstallHooks,
     [](const FighterHookBlock& h) { return h.onTryNeutralMove == &harvoTryNeutralMove; }},
    {"Vaskor's command check", &vaskorInstallHooks,
     [](const FighterHookBlock& h) { return h.onCommandCheck == &vaskorCommandCheck; }},
    {"Vaskor's arrive hook in Tobrel's", &tobrelInstallHooks,
     [](const FighterHookBlock& h) { return h.onPartnerArrive == &vaskorPartnerArrive; }},
};

class SharedUnitFunctionTest : public FighterPhaseTest {
protected:
    // Gives a new pair, both held in their action and two steps old. The looping tests destroy all
    // objects at the end of each case, so this has to run again before `first` is used in the next
    // one.
    void spawnStill() {
        spawnPair();
        holdAction(*first);
        holdAction(*second);
        steps(2);
    }
};

} // namespace

TEST_F(SharedUnitFunctionTest, TheSlotsHoldTheOneSharedBody) {
    // Each row gets a new fighter because several rows use the same slot: hooks written for
    // Snerravel must not be what satisfies the row for Tobrel.
    for (const SlotCase& c : SLOT_CASES) {
        SCOPED_TRACE(c.name);
        spawnStill();
        c.install(*first);
        EXPECT_TRUE(c.holds(first->hooks));
        objects().destroyAll();
    }
    // Tobrel's first partner attack is her function itself, not a copy of it.
    EXPECT_EQ(&tobrelPartnerAttack1Start, &snerravelPartnerAttack1Start);
}

// The return value is part of the contract: a start reports true when it set the motion and false
// when it was given no fighter.
struct MotionSetterCase {
    const char* name;
    bool (*start)(LCharacter*);
    std::uint16_t motion;
};

TEST_F(SharedUnitFunctionTest, TheStillPartnerStartsChangeOnlyTheMotionAndTheVelocity) {
    const MotionSetterCase cases[] = {
        {"7110", &snerravelPartnerAttack1Start, 7110},
        {"7210", &snerravelPartnerAttack2Start, 7210},
        {"7310", &snerravelPartnerAttack3Start, 7310},
    };
    for (const MotionSetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawnStill();
        // All three components are nonzero, so a start that cleared only the horizontal speed
        // would be caught.
        first->velocity = Vec3{0.1f, -0.2f, 0.05f};
        const std::uint16_t motion = first->motionId;
        const Vec3 velocity = first->velocity;
        // The hash is taken after the test velocity is set. Putting back the saved motion and
        // velocity is then enough to return to this state, and any other hashed field the start
        // touched shows up as a difference.
        const std::uint64_t before = fighterHash(*first);
        EXPECT_TRUE(c.start(first));
        EXPECT_EQ(first->motionId, c.motion);
        EXPECT_FLOAT_EQ(first->velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(first->velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(first->velocity.z, 0.0f);
        // With the motion and the velocity put back the fighter hashes as before.
        first->motionId = motion;
        first->velocity = velocity;
        EXPECT_EQ(fighterHash(*first), before);
        EXPECT_FALSE(c.start(nullptr));
        objects().destroyAll();
    }
}

TEST_F(SharedUnitFunctionTest, TheSuperStartOf197PaysAndMarksTheAttack) {
    spawnStill();
    // The move costs 1000, so 2500 must leave the 1500 checked below.
    first->gauge1 = 2500;
    first->velocity = Vec3{0.2f, 0.0f, 0.0f};
    tobrelStartMove197(first);
    EXPECT_EQ(first->actionId, 197);
    EXPECT_EQ(first->motionId, 3010);
    EXPECT_EQ(first->gauge1, 1500);
    // The mask keeps the low five bits, where the counter kind is compared; flags above them may
    // hold anything without failing the test.
    EXPECT_EQ(first->counterFlags & 0x1f, LCharacter::COUNTER_KIND_1);
    EXPECT_FLOAT_EQ(first->velocity.x, 0.0f);
}

// The entries return nothing, so each is judged by the state it leaves in the fighter.
struct EntryCase {
    const char* name;
    void (*enter)(LCharacter*);
    std::uint16_t action;
    std::uint16_t motion;
};

TEST_F(SharedUnitFunctionTest, TheCommandAttackEntriesStartTheirActionAndMotion) {
    const EntryCase cases[] = {
        {"forward + button 3 (Vaskor's 41)", &vaskorEnterAction41, 41, 1330},
        {"forward + button 2 (Tobrel's 38)", &tobrelEnterAction38, 38, 1320},
        {"Snerravel's own 38", &snerravelEnterAction38, 38, 1310},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawnStill();
        first->velocity = Vec3{0.1f, 0.0f, 0.0f};
        // Saved before the entry because the check only asks that the serial changes, which marks
        // a new attack, and not by how much.
        const std::uint16_t serial = first->attackSerial;
        c.enter(first);
        EXPECT_EQ(first->actionId, c.action);
        EXPECT_EQ(first->motionId, c.motion);
        EXPECT_EQ(first->counterFlags & 0x1f, 0x09);
        EXPECT_NE(first->attackSerial, serial);
        EXPECT_FLOAT_EQ(first->velocity.x, 0.0f);
        objects().destroyAll();
    }
}

TEST_F(SharedUnitFunctionTest, ThePartnerUpdateLeavesOnlyAtTheMotionsEnd) {
    spawnStill();
    // The action is written directly, without its entry. The same call is then made twice with
    // only endPassed changed, so the move from 307 to 314 can be put down to that flag alone.
    first->actionId = 307;
    first->frameEvents.endPassed = 0;
    EXPECT_FALSE(tovanPartnerAttack1Update(first));
    EXPECT_EQ(first->actionId, 307);
    first->frameEvents.endPassed = 1;
    EXPECT_TRUE(tovanPartnerAttack1Update(first));
    EXPECT_EQ(first->actionId, 314);
    EXPECT_EQ(first->motionId, 7030);
    EXPECT_FALSE(tovanPartnerAttack1Update(nullptr));
}

} // namespace shared_unit_function_tests
