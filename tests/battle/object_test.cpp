// The battle-object family: type ids and kind tests, the casts, the slots each class runs, the
// defaults, the name, the hit-stop test and the allocation from the "LObject" pool or heap 0.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/object.h"
#include "game/battle/shot.h"
#include "tests/support/small_heaps.h"

namespace {

// One object of each class, in the order of the family table.
struct FamilySample {
    LObject object;
    LMove move;
    LDisplay display;
    LHit hit;
    LCharacter character;
    LShot shot;
    LEffect effect;

    // The order must stay that of the rows in the type id test, which pairs objects and rows by
    // index. The pointers belong to the sample and end with it.
    std::vector<LObject*> all() {
        return {&object, &move, &display, &hit, &character, &shot, &effect};
    }
};

TEST(BattleObject, EveryClassAnswersItsTypeIdAndKinds) {
    struct Row {
        const char* name;
        std::int32_t typeId;
        // Each row marks the class itself and its ancestors. LShot accepts 0 to 3 and 5 but not 4,
        // because it stands beside LCharacter under LHit, while LEffect branches off at LDisplay
        // and so refuses 3. No sampled class accepts 6 or 7.
        bool accepts[9]; // type ids 0 to 8
    } rows[] = {
        {"LObject", 0, {1, 0, 0, 0, 0, 0, 0, 0, 0}},    {"LMove", 1, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"LDisplay", 2, {1, 1, 1, 0, 0, 0, 0, 0, 0}},   {"LHit", 3, {1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"LCharacter", 4, {1, 1, 1, 1, 1, 0, 0, 0, 0}}, {"LShot", 5, {1, 1, 1, 1, 0, 1, 0, 0, 0}},
        {"LEffect", 8, {1, 1, 1, 0, 0, 0, 0, 0, 1}},
    };
    auto sample = std::make_unique<FamilySample>();
    const std::vector<LObject*> objects = sample->all();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Row& row = rows[i];
        const LObject* object = objects[i];
        EXPECT_EQ(object->typeId(), row.typeId) << row.name;
        for (std::int32_t id = 0; id < 9; ++id)
            EXPECT_EQ(object->isKindOf(id), row.accepts[id]) << row.name << " kind " << id;
        // Ids just outside the range on either side must be refused too, not only those of other
        // classes.
        EXPECT_FALSE(object->isKindOf(-1)) << row.name;
        EXPECT_FALSE(object->isKindOf(9)) << row.name;
    }
}

TEST(BattleObject, CastsAnswerTheObjectOnlyForItsKinds) {
    auto sample = std::make_unique<FamilySample>();
    for (LObject* object : sample->all()) {
        const LObject* constant = object;
        // The expected answer comes from isKindOf, which the test above checks against fixed rows.
        // Comparing as untyped pointers also demands that a successful cast keeps the address of
        // the object.
        const auto same = [&](const void* cast, std::int32_t kind) {
            EXPECT_EQ(cast, object->isKindOf(kind) ? object : nullptr)
                << "type " << object->typeId() << " as kind " << kind;
        };
        same(LObject::asMove(object), OBJTYPE_MOVE);
        same(LObject::asDisplay(object), OBJTYPE_DISPLAY);
        same(LObject::asHit(object), OBJTYPE_HIT);
        same(LObject::asCharacter(object), OBJTYPE_CHARACTER);
        same(LObject::asShot(object), OBJTYPE_SHOT);
        same(LObject::asEffect(object), OBJTYPE_EFFECT);
        same(LObject::asCharacter(constant), OBJTYPE_CHARACTER);
        same(LObject::asEffect(constant), OBJTYPE_EFFECT);
    }
    // The static_cast gives the null a definite pointer type, so that both const and non-const
    // arguments are tried; a null must come back as null and not be asked for its type.
    EXPECT_EQ(LObject::asMove(static_cast<LObject*>(nullptr)), nullptr);
    EXPECT_EQ(LObject::asCharacter(static_cast<LObject*>(nullptr)), nullptr);
    EXPECT_EQ(LObject::asShot(static_cast<const LObject*>(nullptr)), nullptr);
    EXPECT_EQ(LObject::asEffect(static_cast<LObject*>(nullptr)), nullptr);
}

// Which phase callback ran with which object, in call order.
std::vector<std::string> slotLog;
// Holds only the object of the latest callback, while the log keeps the whole sequence.
const LObject* slotLogObject = nullptr;
// A callback receives nothing but the object, so the phase number is built into the function: each
// number makes a separate function with its own address to install.
template <int Phase> void logPhase(LObject* object) {
    slotLog.push_back("phase" + std::to_string(Phase));
    slotLogObject = object;
}
// Separate from the phase logger because the hit callback takes an LHit pointer and belongs to
// LHit, not to every object.
void logHit(LHit* object) {
    slotLog.push_back("hit");
    slotLogObject = object;
}

// Sets only the callbacks that LObject itself has, so it works for the whole family; the caller
// adds the hit callback where the object is an LHit.
void installLoggingCallbacks(LObject& object) {
    object.onPhase5 = &logPhase<5>;
    object.onPhase6 = &logPhase<6>;
    object.onPhase7 = &logPhase<7>;
    object.onPhase8 = &logPhase<8>;
    object.onPhase9 = &logPhase<9>;
    object.onPhase10 = &logPhase<10>;
    object.onPhase13 = &logPhase<13>;
}

// Runs slots 3 to 14 in slot order.
void runSlots(LObject& object) {
    // Of these calls, attach, syncPhase and render have no logging callback, so they leave no
    // entry in the expected sequences. Ending the object is left to the caller, which first checks
    // that nothing here has set the dead flag.
    object.attach();
    object.phase5();
    object.phase6();
    object.phase7();
    object.phase8();
    object.phase9();
    object.phase10();
    object.hitPhase();
    object.syncPhase();
    object.phase13();
    object.render();
}

TEST(BattleObject, EachSlotRunsItsOwnCallback) {
    const std::vector<std::string> phases = {"phase5", "phase6",  "phase7", "phase8",
                                             "phase9", "phase10", "phase13"};
    const std::vector<std::string> withHit = {"phase5", "phase6",  "phase7", "phase8",
                                              "phase9", "phase10", "hit",    "phase13"};
    auto sample = std::make_unique<FamilySample>();
    for (LObject* object : sample->all()) {
        SCOPED_TRACE("type " + std::to_string(object->typeId()));
        // The log outlives each pass of the loop, so without this the entries of the previous
        // object would fail the emptiness check.
        slotLog.clear();
        runSlots(*object);
        EXPECT_TRUE(slotLog.empty()) << "no callback set: every slot does nothing";

        installLoggingCallbacks(*object);
        // Null for LObject, LMove, LDisplay and LEffect, whose hitPhase must then log nothing.
        // LHit, LCharacter and LShot expect the longer sequence, with "hit" between phase10 and
        // phase13.
        LHit* hit = LObject::asHit(object);
        if (hit)
            hit->hitCallback = &logHit;
        runSlots(*object);
        EXPECT_EQ(slotLog, hit ? withHit : phases) << "the hit callback runs in slot 11";
        EXPECT_EQ(slotLogObject, object) << "callbacks get the object itself";
        EXPECT_FALSE(object->isDead()) << "no slot but kill ends the object";
        // The flags are then compared whole, so a stray bit set by any of the slots run before
        // would show here as well.
        object->kill();
        // A shot also carries the flag its construction sets.
        EXPECT_EQ(object->objectFlags,
                  LObject::FLAG_DEAD | (LObject::asShot(object) ? LShot::FLAG_SHOT : 0));
    }
}

TEST(BattleObject, ConstructionGivesTheDefaultsAndClearsEveryFlagBit) {
    // Built in memory that holds ones everywhere, so that a field left unset would show.
    alignas(LCharacter) unsigned char memory[sizeof(LCharacter)];
    std::memset(memory, 0xFF, sizeof memory);
    // The global placement form builds the object in the given memory and passes by the class's
    // own operator new, which would take a block from the pool or the heap and lose the prepared
    // bytes.
    LCharacter* fighter = ::new (memory) LCharacter;
    EXPECT_EQ(fighter->objectFlags, 0) << "bit 7 included";
    EXPECT_EQ(fighter->hitStopRequestMode(), 0);
    EXPECT_EQ(fighter->hitStopRequestMode2, 0);
    EXPECT_EQ(fighter->handle, 0u);
    EXPECT_EQ(fighter->ownerHandle, 0u);
    EXPECT_EQ(fighter->onPhase5, nullptr);
    EXPECT_EQ(fighter->onPhase13, nullptr);
    EXPECT_EQ(fighter->lifeState, LObject::LIFE_NEW);
    for (const std::int16_t counter :
         {fighter->age, fighter->hitStopCount, fighter->hitStopRequest, fighter->hitStopCount2,
          fighter->hitStopRequest2, fighter->freezeCount})
        EXPECT_EQ(counter, -1);
    EXPECT_STREQ(fighter->name, "");
    // The last byte is checked on its own, because the string comparison stops at the first zero
    // and would not notice what lies behind it.
    EXPECT_EQ(fighter->name[LObject::NAME_CAPACITY - 1], '\0');
    EXPECT_EQ(fighter->position.x, 0.0f);
    EXPECT_EQ(fighter->textureFilter, LDisplay::TEXTURE_FILTER_LINEAR);
    EXPECT_EQ(fighter->frameEvents.holdAnime, FrameEventState::NO_HOLD_ANIME);
    EXPECT_EQ(fighter->frameEvents.soundNumber, 0);
    EXPECT_EQ(fighter->takesHitStop, 1);
    EXPECT_EQ(fighter->hitCallback, nullptr);
    EXPECT_EQ(fighter->attack.hurtLayers, AttackRecord::CLEARED_HURT_LAYERS);
    EXPECT_EQ(fighter->attack.damage, 0);
    EXPECT_EQ(fighter->frameBoxes.groups[BOX_GROUP_LOCATOR_B].count, 0);
    EXPECT_EQ(fighter->damagedBy, 0u);
    EXPECT_EQ(fighter->pushPartner, 0u);
    EXPECT_EQ(fighter->hitsThisStep, 0);
    EXPECT_EQ(fighter->pendingHitStop, 0.0f);
    EXPECT_EQ(fighter->team, 0);
    EXPECT_EQ(fighter->hp, 0);
    // Walks one bit for each slot of the object table, so the mask must start with no object
    // marked. The assertion stops at the first set bit instead of reporting up to a whole table of
    // them.
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot)
        ASSERT_FALSE(testObjectBit(fighter->hitMask, slot)) << slot;
    // The memory is a local array, so the object is ended by an explicit destructor call; a delete
    // would try to give back memory that was never allocated.
    fighter->~LCharacter();
}

TEST(BattleObject, HitStopRequestModeUsesBitsFiveAndSix) {
    LObject object;
    // Other flags are set beforehand to show that changing the mode leaves them alone.
    object.objectFlags = LObject::FLAG_DEAD | 0x80;
    object.setHitStopRequestMode(LObject::REQUEST_ADD);
    EXPECT_EQ(object.objectFlags, LObject::FLAG_DEAD | 0x80 | 0x60);
    EXPECT_EQ(object.hitStopRequestMode(), LObject::REQUEST_ADD);
    object.setHitStopRequestMode(LObject::REQUEST_SET | 0x04);
    EXPECT_EQ(object.hitStopRequestMode(), LObject::REQUEST_SET) << "only two bits are kept";
    // The first call set both mode bits, 0x60. Ending with 0x20 means the setter clears the old
    // mode before writing the new one; merely adding bits would have left 0x60.
    EXPECT_EQ(object.objectFlags, LObject::FLAG_DEAD | 0x80 | 0x20);
}

TEST(BattleObject, SetNameKeepsFifteenCharacters) {
    // The first row is cut from twenty letters to fifteen, the second is exactly at the limit and
    // must lose nothing, and a null text counts as an empty name.
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"0:Oswen", "0:Oswen"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        LObject object;
        // A long name goes in first so that the buffer is full of letters. A setter that wrote
        // only the new text and its terminator would leave some of them behind.
        object.setName("a longer earlier name");
        object.setName(c.text);
        EXPECT_STREQ(object.name, c.kept) << (c.text ? c.text : "(null)");
        // Starts at the terminator: for "0:Oswen", seven characters long, the bytes from 7 to the
        // end of the buffer must all be zero.
        for (std::size_t i = std::strlen(c.kept); i < LObject::NAME_CAPACITY; ++i)
            EXPECT_EQ(object.name[i], '\0') << "nothing of the earlier name stays, byte " << i;
    }
}

TEST(BattleObject, HitStoppedWhileACounterIsAboveZero) {
    // One counter above zero is enough, whichever of the three it is; both 0 and the constructed
    // -1 mean not stopped. The ignoring flag overrules them all, so 1/1/1 with the flag set
    // answers false.
    struct Case {
        std::int16_t freeze, count, count2;
        bool ignores;
        bool stopped;
    } cases[] = {
        {-1, -1, -1, false, false}, {0, 0, 0, false, false},  {1, -1, -1, false, true},
        {-1, 1, -1, false, true},   {-1, -1, 1, false, true}, {0, 0, 1, false, true},
        {1, 1, 1, true, false},     {-1, 5, 0, true, false},
    };
    for (const Case& c : cases) {
        LObject object;
        object.freezeCount = c.freeze;
        object.hitStopCount = c.count;
        object.hitStopCount2 = c.count2;
        if (c.ignores)
            object.objectFlags |= LObject::FLAG_IGNORES_HIT_STOP;
        EXPECT_EQ(object.isHitStopped(), c.stopped)
            << c.freeze << "/" << c.count << "/" << c.count2 << (c.ignores ? " ignoring" : "");
    }
}

class BattleObjectMemory : public ::testing::Test {
protected:
    // Built anew for each test of this fixture and destroyed after its body, so objects held by
    // locals in the body are freed while the heaps still exist.
    SmallHeaps heaps{16 << 20, 1 << 20};
};

TEST_F(BattleObjectMemory, ObjectsComeFromHeapZeroWhileThePoolIsInactive) {
    ASSERT_FALSE(battleObjectPool().isActive());
    // The objects are deleted through LObject pointers, which relies on a virtual destructor to
    // end the derived parts and hand back the right memory.
    std::unique_ptr<LObject> objects[] = {
        std::unique_ptr<LObject>(new LObject),    std::unique_ptr<LObject>(new LMove),
        std::unique_ptr<LObject>(new LDisplay),   std::unique_ptr<LObject>(new LHit),
        std::unique_ptr<LObject>(new LCharacter), std::unique_ptr<LObject>(new LShot),
        std::unique_ptr<LObject>(new LEffect),
    };
    for (const auto& object : objects) {
        ASSERT_NE(object, nullptr);
        // LCharacter's alignment is asked of every class, the plain LObject included.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object.get()) % alignof(LCharacter), 0u);
        EXPECT_EQ(object->freezeCount, -1) << "constructed";
    }
    EXPECT_EQ(battleObjectPool().usedBlocks(), 0u);
}

TEST_F(BattleObjectMemory, ObjectsComeFromTheActivePoolAndGoBackToIt) {
    // The pool gets two blocks of one size, so a shot and a fighter use one each although the
    // classes differ.
    ASSERT_TRUE(
        battleObjectPool().init("LObject", RMemPool::MODE_FIXED, 0, BATTLE_OBJECT_BLOCK_SIZE, 2));
    LObject* shot = new LShot;
    // The nothrow form must draw from the pool as well; the count of two below shows that it did.
    LObject* fighter = new (std::nothrow) LCharacter;
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(battleObjectPool().usedBlocks(), 2u);
    // Null can be answered here only if the class's operator new is declared not to throw: the
    // language then skips the constructor on a null result, where otherwise it would run on
    // address 0.
    EXPECT_EQ(new LEffect, nullptr) << "an exhausted fixed pool answers null";
    delete shot;
    EXPECT_EQ(battleObjectPool().usedBlocks(), 1u);
    delete fighter;
    EXPECT_EQ(battleObjectPool().usedBlocks(), 0u);
    // Done after both blocks have come back. The pool is shared by the tests, and others begin by
    // asserting that it is inactive.
    battleObjectPool().release();
}

// Uses no fixture on purpose of the case: without BattleObjectMemory no small heaps are set up, so
// with the pool inactive too there is nowhere to allocate from.
TEST(BattleObjectNoMemory, NewAnswersNullWithoutPoolOrHeap) {
    ASSERT_FALSE(battleObjectPool().isActive());
    EXPECT_EQ(new LCharacter, nullptr);
}

} // namespace
