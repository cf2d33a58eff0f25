// The intrusive list: insertion at either end, removal from anywhere, and elements already on
// (or not on) the list left as they are.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/intrusive_list.h"

namespace {

struct Item : RIntrusiveListNode<Item> {
    explicit Item(int v) : value(v) {}
    int value;
};

std::vector<int> values(const RIntrusiveList<Item>& list) {
    std::vector<int> out;
    for (Item* item = list.head(); item; item = item->listNext())
        out.push_back(item->value);
    std::vector<int> backwards;
    for (Item* item = list.tail(); item; item = item->listPrevious())
        backwards.insert(backwards.begin(), item->value);
    EXPECT_EQ(out, backwards);
    EXPECT_EQ(out.size(), list.size());
    return out;
}

TEST(IntrusiveList, LinksAtEitherEndAndUnlinksFromAnywhere) {
    Item a(1), b(2), c(3), d(4);
    RIntrusiveList<Item> list;
    list.pushBack(&a);
    EXPECT_EQ(list.head(), &a);
    EXPECT_EQ(list.tail(), &a);
    list.pushBack(&b);
    list.pushFront(&c);
    list.pushBack(&d);
    EXPECT_EQ(values(list), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_TRUE(b.isListed());

    // Already linked: no change, wherever it is.
    list.pushBack(&c);
    list.pushFront(&d);
    EXPECT_EQ(values(list), (std::vector<int>{3, 1, 2, 4}));

    list.remove(&b);
    EXPECT_FALSE(b.isListed());
    EXPECT_EQ(b.listNext(), nullptr);
    EXPECT_EQ(b.listPrevious(), nullptr);
    list.remove(&b); // not linked: ignored
    list.remove(&d);
    EXPECT_EQ(list.tail(), &a);
    list.remove(&c);
    EXPECT_EQ(values(list), (std::vector<int>{1}));
    list.remove(&a);
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);
    list.pushBack(&b);
    EXPECT_EQ(values(list), (std::vector<int>{2}));
    list.remove(&b);
}

} // namespace
