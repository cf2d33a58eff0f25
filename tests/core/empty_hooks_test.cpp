// The shared empty operations fill slots of different signatures: each answers what it says
// whatever it is given, the dropping one releases the last reference at once, and the
// forwarding one calls the other operation with the arguments.
#include <gtest/gtest.h>

#include "engine/core/empty_hooks.h"
#include "tests/support/small_heaps.h"

namespace {

struct Counted : RObject {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

struct Adder {
    int total = 0;
    int add(int a, int b) { return total += a + b; }
};

TEST(EmptyHooks, EachFillsSlotsOfAnySignature) {
    SmallHeaps heaps;
    // As table entries of different shapes.
    bool (*preload)(int, const char*) = &answerTrue<int, const char*>;
    bool (*command)() = &answerTrue<>;
    int (*count)(double) = &answerOne<double>;
    EXPECT_TRUE(preload(3, "x"));
    EXPECT_TRUE(command());
    EXPECT_EQ(count(2.5), 1);
    static_assert(answerTrue(1, 2.0f) && answerOne() == 1);

    RRef<Counted> object(new Counted);
    EXPECT_EQ(Counted::alive, 1);
    void (*attach)(RRef<Counted>, float, float) = &dropReference<Counted, float, float>;
    attach(std::move(object), 1.0f, 2.0f);
    EXPECT_EQ(Counted::alive, 0);

    Adder adder;
    EXPECT_EQ((forwardToOwn<&Adder::add>(adder, 2, 3)), 5);
    EXPECT_EQ(adder.total, 5);
}

} // namespace
