// The draw sort against std::sort with the same order: lists in order, reversed, nearly in
// order (the in-place path), shuffled with many equal keys (the merge path), and the sizes
// around its runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/draw_sort.h"
#include "tests/scene/node_test_support.h"

namespace {

// The arrangement the list is given after it has been sorted, which decides how much work is left
// for the draw sort.
enum class Shape { IN_ORDER, REVERSED, NEARLY_IN_ORDER, SHUFFLED };

struct Case {
    const char* name;
    std::size_t count;
    Shape shape;
    std::uint64_t distinctKeys; // keys drawn from 0..distinctKeys-1
};

// Builds the input lists and keeps their nodes alive, since an entry holds a bare node pointer.
class DrawSortTest : public NodeTest {
protected:
    // Nodes made in order, so their serials rise with the index.
    std::vector<RDrawSortEntry> entries(const Case& c) {
        // Seeded from the case's own numbers, so a failing case repeats on the next run. For 4096
        // entries and 3 keys the seed is 4096 * 31 + 3 = 126979.
        std::mt19937 random(static_cast<unsigned>(c.count * 31 + c.distinctKeys));
        std::vector<RDrawSortEntry> list;
        for (std::size_t i = 0; i < c.count; ++i) {
            m_nodes.push_back(makeNode());
            list.push_back(RDrawSortEntry{random() % c.distinctKeys, m_nodes.back().get()});
        }
        std::sort(list.begin(), list.end(), drawsBefore);
        switch (c.shape) {
        case Shape::IN_ORDER:
            break;
        case Shape::REVERSED:
            std::reverse(list.begin(), list.end());
            break;
        case Shape::NEARLY_IN_ORDER:
            // Swaps entries three apart at every 37th index, 111 pairs in a list of 4096. Adding
            // to i instead of subtracting from size() keeps the condition right for lists shorter
            // than three, where the unsigned difference would wrap.
            for (std::size_t i = 0; i + 3 < list.size(); i += 37)
                std::swap(list[i], list[i + 3]);
            break;
        case Shape::SHUFFLED:
            std::shuffle(list.begin(), list.end(), random);
            break;
        }
        return list;
    }

    // Has to outlive the comparisons in the test, which clears it only at the end of a case.
    std::vector<RRef<RNode>> m_nodes;
};

TEST_F(DrawSortTest, OrdersByKeyThenCreationSerialLikeAFullSort) {
    const Case cases[] = {
        {"empty", 0, Shape::SHUFFLED, 4},
        {"one", 1, Shape::SHUFFLED, 4},
        {"two reversed", 2, Shape::REVERSED, 1000},
        {"one run and one more", 17, Shape::SHUFFLED, 1000},
        {"reversed list", 4096, Shape::REVERSED, 1u << 30},
        {"in order", 4096, Shape::IN_ORDER, 1u << 30},
        {"nearly in order", 4096, Shape::NEARLY_IN_ORDER, 1u << 30},
        {"shuffled, keys mostly equal", 4096, Shape::SHUFFLED, 3},
        {"shuffled, odd length", 1001, Shape::SHUFFLED, 1u << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RDrawSortEntry> list = entries(c);
        std::vector<RDrawSortEntry> expected = list;
        // std::sort is not stable, so the expected order is unique only because drawsBefore
        // settles equal keys by the serial.
        std::sort(expected.begin(), expected.end(), drawsBefore);
        // The scratch buffer has as many entries as the list.
        std::vector<RDrawSortEntry> scratch(list.size());
        sortDrawEntries(list.data(), scratch.data(), list.size());
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Comparing nodes and not just keys checks the order among ties: 4096 entries with 3
            // keys are nearly all ties.
            ASSERT_EQ(list[i].node, expected[i].node) << "at " << i;
            ASSERT_EQ(list[i].key, expected[i].key) << "at " << i;
        }
        m_nodes.clear();
    }
}

} // namespace
