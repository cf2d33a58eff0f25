// Strong and weak references: counts, self-assignment, destruction order, weak records and
// weak references across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/weak_ref.h"
#include "tests/support/small_heaps.h"

namespace {

// Checks when reference-counted objects die and what their weak references see afterwards. A Named
// appends its tag to this shared string in its destructor, so a test can read which objects died
// and in what order. The fixture clears the string before each test. The string has no lock, so
// destructors must not run at the same time: the thread tests use one object at a time and join
// their threads before going on.
std::string destroyed;

class Named : public RObject {
public:
    explicit Named(char tag) : m_tag(tag) {}
    ~Named() override { destroyed += m_tag; }

private:
    char m_tag;
};

class ReferenceTest : public ::testing::Test {
protected:
    void SetUp() override { destroyed.clear(); }
    // As a fixture member this outlives the local references of a test body, so their objects are
    // gone before the heaps are.
    SmallHeaps heaps;
};

TEST_F(ReferenceTest, CopiesCountAndTheLastDropDestroys) {
    RRef<Named> a(new Named('a'));
    EXPECT_EQ(a->referenceCount(), 1);
    {
        RRef<Named> b = a;
        // A reference to the base class shares the object's one count: a, b and base make 3.
        RRef<RObject> base = b;
        EXPECT_EQ(a->referenceCount(), 3);
    }
    EXPECT_EQ(a->referenceCount(), 1);
    // A move hands over the reference, leaving the count at 1 and the source empty.
    RRef<Named> moved = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(moved->referenceCount(), 1);
    moved.reset();
    EXPECT_FALSE(moved);
    EXPECT_EQ(destroyed, "a");
}

TEST_F(ReferenceTest, SelfAssignmentChangesNothing) {
    RRef<Named> a(new Named('s'));
    RRef<Named>& alias = a;
    // If assignment dropped the old reference before taking the new one, the count would reach
    // zero here and the object would die while being assigned to itself. The raw pointer form
    // below runs the same risk.
    a = alias;
    a = a.get();
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(destroyed, "");
}

TEST_F(ReferenceTest, ReassignmentDropsTheOldObject) {
    RRef<Named> a(new Named('1'));
    a = new Named('2');
    EXPECT_EQ(destroyed, "1");
    RRef<Named> b(new Named('3'));
    // The reference in a was the only one to '2', so that object dies here, and '3' gains a second
    // owner.
    a = b;
    EXPECT_EQ(destroyed, "12");
    EXPECT_EQ(b->referenceCount(), 2);
}

TEST_F(ReferenceTest, RefPairReleasesSecondBeforeFirst) {
    {
        RefPair pair;
        pair.first = new Named('F');
        pair.second = new Named('S');
    }
    EXPECT_EQ(destroyed, "SF");
}

TEST_F(ReferenceTest, WeakReferenceLocksWhileAliveAndNullAfter) {
    RRef<Named> strong(new Named('w'));
    RWeakRef<Named> weak(strong);
    RWeakRef<Named> second = weak;
    // This counts the weak references on the record, not the strong ones.
    EXPECT_EQ(weak.weakCount(), 2) << "two weak references share one record";
    {
        // The scope matters: a successful lock is a strong reference, and while it lived the reset
        // below would not destroy the object.
        RRef<Named> locked = weak.lock();
        EXPECT_EQ(locked.get(), strong.get());
        EXPECT_EQ(strong->referenceCount(), 2);
    }
    strong.reset();
    EXPECT_EQ(destroyed, "w");
    EXPECT_FALSE(weak.lock());
    EXPECT_FALSE(second.lock());
    second.reset();
    // The record outlives its object, so the count can still be read after the object is gone.
    EXPECT_EQ(weak.weakCount(), 1);
}

TEST_F(ReferenceTest, RecordIsFreedWithTheLastWeakReference) {
    const std::size_t before = RWeakPtrSharedData::pool().usedBlocks();
    // The pool has to be active before the first weak reference is made, or the record would not
    // show up in usedBlocks.
    ASSERT_TRUE(RWeakPtrSharedData::pool().init("RWeakPtrSharedData", 0, 0,
                                                sizeof(RWeakPtrSharedData), 16));
    RRef<Named> strong(new Named('r'));
    {
        RWeakRef<Named> weak(strong);
        EXPECT_EQ(RWeakPtrSharedData::pool().usedBlocks(), before + 1);
    }
    EXPECT_EQ(RWeakPtrSharedData::pool().usedBlocks(), before);
    RWeakRef<Named> again(strong); // the object takes a fresh record
    EXPECT_TRUE(again.lock());
}

TEST_F(ReferenceTest, WeakRecordsStayCorrectAcrossPoolRelease) {
    ASSERT_TRUE(RWeakPtrSharedData::pool().init("RWeakPtrSharedData", 0, 0,
                                                sizeof(RWeakPtrSharedData), 16));
    RRef<Named> pooledRecord(new Named('p'));
    RWeakRef<Named> weakPooled(pooledRecord);
    // The first record is still in use at this point, so it has to stay valid through the release.
    // The test then holds one record from the pool and one from outside it.
    releaseAllPools();
    RRef<Named> heapRecord(new Named('h'));
    RWeakRef<Named> weakHeap(heapRecord); // record from heap 0 while the pool is inactive
    pooledRecord.reset();
    heapRecord.reset();
    EXPECT_FALSE(weakPooled.lock()) << "a weak reference never locks a dead object";
    EXPECT_FALSE(weakHeap.lock());
    EXPECT_EQ(destroyed, "ph");
}

TEST_F(ReferenceTest, WeakReferenceGoesNullAcrossThreads) {
    for (int round = 0; round < 50; ++round) {
        RRef<Named> strong(new Named('t'));
        RWeakRef<Named> weak(strong);
        std::atomic<bool> start{false};
        std::atomic<int> sawDead{0};
        std::vector<std::thread> observers;
        for (int i = 0; i < 3; ++i)
            observers.emplace_back([&] {
                // The observers wait for a common start so that their locks overlap with the
                // reset.
                while (!start)
                    std::this_thread::yield();
                for (int k = 0; k < 200; ++k) {
                    // Each lock gives either null or a reference that keeps the object alive until
                    // the end of the pass. The last such reference may therefore destroy the
                    // object on an observer thread.
                    RRef<Named> locked = weak.lock();
                    if (!locked)
                        ++sawDead;
                    else
                        EXPECT_GT(locked->referenceCount(), 0);
                }
            });
        start = true;
        strong.reset();
        for (auto& t : observers)
            t.join();
        // Once the observers are joined no locked copy is left, so the object must be dead.
        EXPECT_FALSE(weak.lock());
    }
    // One tag for each of the 50 rounds: a second destruction or a missed one would change the
    // length.
    EXPECT_EQ(destroyed, std::string(50, 't'));
}

// Four threads make 2000 passes each, and each pass adds and drops strong and weak references on
// the same object. A single lost update would leave the final count off 1.
TEST_F(ReferenceTest, ContendedCopiesKeepTheCountExact) {
    RRef<Named> shared(new Named('c'));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&shared] {
            for (int k = 0; k < 2000; ++k) {
                RRef<Named> copy = shared;
                RWeakRef<Named> weak(copy);
                EXPECT_TRUE(weak.lock());
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared->referenceCount(), 1);
}

} // namespace
