// Promises and futures: one value, shared states, readiness and release.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/future.h"
#include "tests/support/small_heaps.h"

namespace {

// Raised by the Value constructor and lowered by the destructor, so a test can tell when the last
// reference to a value has gone.
int liveValues = 0;

class Value : public RObject {
public:
    explicit Value(int n) : number(n) { ++liveValues; }
    ~Value() override { --liveValues; }
    int number;
};

class FutureTest : public ::testing::Test {
protected:
    SmallHeaps heaps;
};

TEST_F(FutureTest, FirstValueWinsAndGetAnswersNewReferences) {
    RPromise promise;
    RFuture future = promise.getFuture();
    EXPECT_FALSE(future.isReady());
    EXPECT_FALSE(future.get());
    RRef<Value> first(new Value(1));
    promise.setValue(first);
    promise.setValue(RRef<Value>(new Value(2)));
    ASSERT_TRUE(future.isReady());
    RRef<RObject> a = future.get();
    RRef<RObject> b = future.get();
    EXPECT_EQ(static_cast<Value*>(a.get())->number, 1);
    EXPECT_EQ(first->referenceCount(), 4); // first, the state, a and b
    EXPECT_EQ(liveValues, 1) << "the ignored second value is already gone";
}

TEST_F(FutureTest, StateLivesUntilTheLastHolder) {
    RFuture future;
    {
        // Both promises die with this block, which leaves the future as the only holder of the
        // shared state.
        RPromise promise;
        RPromise copy = promise;
        future = copy.getFuture();
        promise.setValue(RRef<Value>(new Value(7)));
    }
    ASSERT_TRUE(future.isReady());
    EXPECT_EQ(static_cast<Value*>(future.get().get())->number, 7);
    // Drops the last holder, so the state and its value must go at once.
    future.release();
    EXPECT_FALSE(future.isReady());
    EXPECT_EQ(liveValues, 0);
}

TEST_F(FutureTest, ValueCrossesThreads) {
    RPromise promise;
    RFuture future = promise.getFuture();
    // The lambda carries its own copy of the promise, which refers to the same state as the future
    // here.
    std::thread producer([promise]() mutable { promise.setValue(RRef<Value>(new Value(42))); });
    // The join orders the change to liveValues, a plain int, before it is read below.
    producer.join();
    ASSERT_TRUE(future.isReady());
    EXPECT_EQ(static_cast<Value*>(future.get().get())->number, 42);
    future.release();
    promise.release();
    EXPECT_EQ(liveValues, 0);
}

} // namespace
