// Name tables: the bucket a name lands in, the newest entry answering, removal uncovering the
// older one, a long random run against a model, and an index grown and thinned out.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/script/tat_name_table.h"

namespace {

TEST(TatNameTable, BucketsAreTheMagnitudeOfTheShiftXorModulo101) {
    struct Case {
        std::u16string name;
        std::int32_t bucket;
    } cases[] = {
        {u"@ @ @ @ @ @ @ @ @ @ @ @!b@", 34}, // hash 0x80000000: magnitude 2147483648
        {u"", 0},
        {u"KW", 92},
        {u"a", 97 % 101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tatNameHash(c.name), c.bucket) << std::string(c.name.begin(), c.name.end());
    // Only the last 32 units reach the bucket, yet the names stay apart.
    const std::u16string tail(32, u'q');
    EXPECT_EQ(tatNameHash(u"A" + tail), tatNameHash(u"B" + tail));
    TatNameTable table;
    table.insert(u"A" + tail, 1);
    table.insert(u"B" + tail, 2);
    EXPECT_EQ(table.find(u"A" + tail)->value, 1);
    EXPECT_EQ(table.find(u"B" + tail)->value, 2);

    // The word over names of every length up to 100 units, any units, against the shift-xor
    // over every unit.
    std::mt19937 random(11);
    for (std::size_t length = 0; length <= 100; ++length) {
        std::u16string name(length, u' ');
        for (char16_t& c : name)
            c = static_cast<char16_t>(random());
        std::uint32_t h = 0;
        for (const char16_t c : name)
            h = (h << 1) ^ c;
        EXPECT_EQ(tatNameHashWord(name), h) << length;
    }
}

TEST(TatNameTable, TheNewestEntryAnswersHeadsItsBucketAndRemovalUncoversTheOlder) {
    TatNameTable table;
    TatNameEntry* older = table.insert(u"KW", 1);
    table.insert(u"other", 7);
    TatNameEntry* newer = table.insert(u"KW", 2);
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.find(u"KW"), newer);
    EXPECT_EQ(table.bucketNames(92).front(), u"KW");
    EXPECT_EQ(table.bucketNames(92).size(), 2u);
    EXPECT_EQ(table.find(u"kw"), nullptr) << "names differing in case differ";
    EXPECT_EQ(table.find(u"K"), nullptr);

    table.find(u"KW")->value = 5; // callers change values through find
    EXPECT_EQ(newer->value, 5);

    table.remove(u"KW");
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.find(u"KW"), older);
    EXPECT_EQ(older->value, 1);
    table.remove(u"KW");
    EXPECT_EQ(table.find(u"KW"), nullptr);
    EXPECT_TRUE(table.bucketNames(92).empty());
    table.remove(u"KW");
    EXPECT_EQ(table.count(), 1) << "removing an absent name changes nothing";
    EXPECT_NE(table.find(u"other"), nullptr);
    table.clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.find(u"other"), nullptr);
}

// Names from a small alphabet so that many collide in buckets and repeat; inserts, removes,
// lookups and find-or-inserts interleaved, checked against a multimap of the newest-first values.
TEST(TatNameTable, AgreesWithAModelOverAHundredThousandOperations) {
    std::mt19937 random(107);
    std::unordered_map<std::u16string, std::vector<std::int32_t>> model;
    std::int32_t modelCount = 0;
    TatNameTable table;
    const auto name = [&] {
        std::u16string n(1 + random() % 6, u'a');
        for (char16_t& c : n)
            c = static_cast<char16_t>(u'a' + random() % 5);
        return n;
    };
    for (std::int32_t step = 0; step < 100000; ++step) {
        const std::u16string n = name();
        const unsigned what = random() % 10;
        if (what < 4) {
            table.insert(n, step);
            model[n].push_back(step);
            ++modelCount;
        } else if (what < 5) {
            bool inserted = false;
            const TatNameEntry* e = table.findOrInsert(n, step, inserted);
            std::vector<std::int32_t>& values = model[n];
            ASSERT_EQ(inserted, values.empty()) << step;
            if (inserted) {
                values.push_back(step);
                ++modelCount;
            }
            ASSERT_EQ(e->value, values.back()) << step;
        } else if (what < 8) {
            table.remove(n);
            auto it = model.find(n);
            if (it != model.end() && !it->second.empty()) {
                it->second.pop_back();
                --modelCount;
            }
        } else {
            const TatNameEntry* e = table.find(n);
            auto it = model.find(n);
            const bool present = it != model.end() && !it->second.empty();
            ASSERT_EQ(e != nullptr, present) << step;
            if (present) {
                ASSERT_EQ(e->value, it->second.back()) << step;
                ASSERT_EQ(e->name(), n);
            }
        }
        ASSERT_EQ(table.count(), modelCount) << step;
    }
    // Every bucket holds exactly the names that hash there, newest first.
    std::int32_t listed = 0;
    for (std::int32_t b = 0; b < TAT_NAME_BUCKETS; ++b)
        for (const std::u16string& n : table.bucketNames(b)) {
            EXPECT_EQ(tatNameHash(n), b);
            ++listed;
        }
    EXPECT_EQ(listed, modelCount);
}

// The index doubles from 64 slots to half a million while names come, and a removed name's
// place in the index's list is taken by the list's last name; through both, every name stays
// findable with its own value, and absent names stay absent.
TEST(TatNameTable, GrowthAndRemovalKeepEveryNameFindable) {
    constexpr std::int32_t N = 200000;
    const auto name = [](std::int32_t i) {
        const std::string digits = std::to_string(i);
        return u"n" + std::u16string(digits.begin(), digits.end());
    };
    TatNameTable table;
    table.reserve(N / 4); // room for part of them: the list must also grow past it
    for (std::int32_t i = 0; i < N; ++i) {
        bool inserted = false;
        ASSERT_EQ(table.findOrInsert(name(i), i, inserted)->value, i);
        ASSERT_TRUE(inserted) << i;
        table.prefetch(name(i + 1)); // a hint only: never changes what is found
    }
    ASSERT_EQ(table.count(), N);
    for (std::int32_t i = 0; i < N; ++i) {
        const TatNameEntry* e = table.find(name(i));
        ASSERT_NE(e, nullptr) << i;
        ASSERT_EQ(e->value, i);
    }
    EXPECT_EQ(table.find(u"n"), nullptr);
    EXPECT_EQ(table.find(name(N)), nullptr);

    // Remove every third name, then shadow every fifth of the rest with a newer entry.
    for (std::int32_t i = 0; i < N; i += 3)
        table.remove(name(i));
    for (std::int32_t i = 1; i < N; i += 5)
        if (i % 3 != 0)
            table.insert(name(i), -i);
    for (std::int32_t i = 0; i < N; ++i) {
        const TatNameEntry* e = table.find(name(i));
        if (i % 3 == 0) {
            ASSERT_EQ(e, nullptr) << i;
            continue;
        }
        ASSERT_NE(e, nullptr) << i;
        ASSERT_EQ(e->value, i % 5 == 1 ? -i : i) << i;
        ASSERT_EQ(e->name(), name(i));
    }
    std::int32_t listed = 0;
    for (std::int32_t b = 0; b < TAT_NAME_BUCKETS; ++b)
        listed += static_cast<std::int32_t>(table.bucketNames(b).size());
    EXPECT_EQ(listed, table.count());

    // Emptied and filled again in the memory it kept, the table answers as a new one filled
    // the same way: the same values, the same buckets in the same order.
    table.clear();
    EXPECT_EQ(table.find(name(1)), nullptr);
    EXPECT_EQ(table.count(), 0);
    TatNameTable fresh;
    for (std::int32_t i = 0; i < N; i += 2) {
        // Longer names too, which take more room in the kept blocks than the first ones did.
        const std::u16string n = i % 7 ? name(i) : name(i) + std::u16string(40, u'x');
        table.insert(n, 7 + i);
        fresh.insert(n, 7 + i);
    }
    EXPECT_EQ(table.count(), N / 2);
    for (std::int32_t i = 0; i < N; ++i) {
        const TatNameEntry* e = table.find(i % 7 ? name(i) : name(i) + std::u16string(40, u'x'));
        if (i % 2) {
            ASSERT_EQ(e, nullptr) << i;
            continue;
        }
        ASSERT_NE(e, nullptr) << i;
        ASSERT_EQ(e->value, 7 + i) << i;
    }
    for (std::int32_t b = 0; b < TAT_NAME_BUCKETS; ++b)
        ASSERT_EQ(table.bucketNames(b), fresh.bucketNames(b)) << b;
    table.release();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.find(name(0)), nullptr);
    table.insert(name(0), 1);
    EXPECT_EQ(table.find(name(0))->value, 1);
}

} // namespace
