// Tests of the data-tree value: conversions, sharing of records, containers and iterators.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "tests/support/small_heaps.h"

namespace {

// Exercises RVariant, a value that holds null, a scalar, text, a binary block, an array or a
// table. Scalar conversions run from case tables, while the container tests build a value through
// its setters and read it back through copies, lookups and iterators. One rule runs through the
// sharing tests: copies point at the same record, so set and append show through every copy,
// whereas setString, setEmptyTable and clear affect just the value they are called on. Text needs
// heap 0, so the heaps have to exist before a string is made; the fixture or a local SmallHeaps
// sees to that.
class VariantTest : public ::testing::Test {
protected:
    // As a fixture member this is built before each test body and destroyed after the body's
    // locals, so the values in a test are gone before the heaps are.
    SmallHeaps heaps;
};

TEST_F(VariantTest, ToStringFormatsEveryScalar) {
    struct Case {
        const char* name;
        RVariant value;
        std::u16string expected;
    };
    // Floats print with about six significant digits, as %g does, and integral ones gain ".0":
    // 100000 stays in plain form, while 1000000 needs a seventh digit and becomes 1e+06. NaN,
    // infinity, subnormals and both zeros all give "0.0", so negative zero loses its sign.
    const Case cases[] = {
        {"float one", RVariant(1.0f), u"1.0"},
        {"float half", RVariant(0.5f), u"0.5"},
        {"hundred thousand", RVariant(100000.0f), u"100000.0"},
        {"million uses the exponent form", RVariant(1000000.0f), u"1e+06"},
        {"negative integral float", RVariant(-3.0f), u"-3.0"},
        {"NaN", RVariant(std::numeric_limits<float>::quiet_NaN()), u"0.0"},
        {"negative zero", RVariant(-0.0f), u"0.0"},
        {"infinity", RVariant(std::numeric_limits<float>::infinity()), u"0.0"},
        {"subnormal", RVariant(std::numeric_limits<float>::denorm_min()), u"0.0"},
        {"int", RVariant(std::int32_t(-42)), u"-42"},
        {"true", RVariant(true), u"true"},
        {"false", RVariant(false), u"false"},
        {"string", RVariant(u"text"), u"text"},
        {"null", RVariant(), u"null"},
        {"invalid code", RVariant::fromRawTag(9), u"null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(), c.expected) << c.name;
}

TEST_F(VariantTest, ToStringOfContainersNamesTheirStorage) {
    RVariant binary;
    binary.setBinary(nullptr);
    // A null block still prints a full address of eight zeros.
    EXPECT_EQ(binary.toString(), u"(binary: 0x00000000)");
    RVariant array;
    array.setEmptyArray();
    // The address differs from run to run, so only the start is compared: rfind with position 0
    // can match nowhere but at the beginning.
    EXPECT_EQ(array.toString().rfind(u"(array: 0x", 0), 0u);
    RVariant table;
    table.setEmptyTable();
    EXPECT_EQ(table.toString().rfind(u"(table: 0x", 0), 0u);
}

TEST_F(VariantTest, TruthTestsFollowTheType) {
    RVariant emptyArray;
    emptyArray.setEmptyArray();
    struct Case {
        const char* name;
        RVariant value;
        bool toBool;
        bool operatorBool;
    };
    // The two columns differ on purpose. toBool looks at the content, so 0, 0.0, empty text and an
    // empty array are false, but the text "false" is true because it is not empty. operator bool
    // is false here only for null and for a stored false, so int 0 counts as true.
    const Case cases[] = {
        {"empty string", RVariant(u""), false, true},
        {"string 0", RVariant(u"0"), true, true},
        {"string false", RVariant(u"false"), true, true},
        {"float 0.0", RVariant(0.0f), false, true},
        {"float 0.25", RVariant(0.25f), true, true},
        {"int 0", RVariant(std::int32_t(0)), false, true},
        {"int 7", RVariant(std::int32_t(7)), true, true},
        {"bool false", RVariant(false), false, false},
        {"bool true", RVariant(true), true, true},
        {"empty array", emptyArray, false, true},
        {"null", RVariant(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toBool(), c.toBool) << c.name;
        EXPECT_EQ(static_cast<bool>(c.value), c.operatorBool) << c.name;
        // Negation is checked separately so that it agrees with operator bool and not with toBool:
        // !RVariant(0) has to be false.
        EXPECT_EQ(!c.value, !c.operatorBool) << c.name;
    }
    // A stored false and null convert alike, so isNull is what tells them apart.
    EXPECT_FALSE(RVariant(false).isNull());
    EXPECT_TRUE(RVariant().isNull());
}

TEST_F(VariantTest, NumericConversions) {
    struct Case {
        const char* name;
        RVariant value;
        std::int32_t asInt;
        float asFloat;
    };
    // Conversion to int cuts toward zero (-2.9 gives -2) and saturates at the int32 limits,
    // because a plain cast of 3e10 would be undefined in C++. Text is read up to the first
    // character that does not fit, so "-5px" gives -5. 16777217 is 2^24 + 1, which a float cannot
    // hold, hence 16777216.
    const Case cases[] = {
        {"decimal fraction text", RVariant(u"12.7"), 12, 12.7f},
        {"text without digits", RVariant(u"abc"), 0, 0.0f},
        {"text with a unit", RVariant(u"-5px"), -5, -5.0f},
        {"negative float", RVariant(-2.9f), -2, -2.9f},
        {"huge float saturates", RVariant(3e10f), std::numeric_limits<std::int32_t>::max(), 3e10f},
        {"huge negative float", RVariant(-3e10f), std::numeric_limits<std::int32_t>::min(), -3e10f},
        {"bool true", RVariant(true), 1, 1.0f},
        {"int", RVariant(std::int32_t(16777217)), 16777217, 16777216.0f},
        {"null", RVariant(), 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toInt(), c.asInt) << c.name;
        EXPECT_EQ(c.value.toFloat(), c.asFloat) << c.name;
    }
    // NaN is kept out of the table because the float column compares with ==, and NaN never equals
    // itself.
    EXPECT_EQ(RVariant(std::numeric_limits<float>::quiet_NaN()).toInt(), 0);
}

TEST_F(VariantTest, StringsAreSharedAndNeverChangedInPlace) {
    RVariant a(u"first");
    RVariant b = a;
    // These are raw pointers, so EXPECT_EQ compares addresses and not the characters.
    EXPECT_EQ(a.stringChars(), b.stringChars()); // one record
    b.setString(u"second");
    EXPECT_EQ(a.stringView(), u"first");
    EXPECT_EQ(b.stringView(), u"second");
    // The text ends with a zero unit just past its length, which stringLength does not count.
    EXPECT_EQ(b.stringChars()[b.stringLength()], u'\0');
    // A setter may take its text from the value it replaces.
    b.setString(b.stringChars() + 1, 3);
    // Three units of "second" from index 1 are "eco". The source lies inside the record being
    // replaced, so that record must not be let go before its text is copied.
    EXPECT_EQ(b.stringView(), u"eco");
    // Asking a value of another type for its text gives an empty result, not a conversion: the int
    // 3 does not read as "3".
    EXPECT_EQ(RVariant(std::int32_t(3)).stringLength(), 0u);
    EXPECT_EQ(RVariant(std::int32_t(3)).stringView(), u"");
}

// A plain TEST without the fixture, so no SmallHeaps is set up. A string that cannot get its
// record leaves the value null, which a caller can detect with isNull.
TEST(VariantWithoutHeaps, StringStaysNullWithoutHeapZero) {
    RVariant text(u"needs heap 0");
    EXPECT_TRUE(text.isNull());
    RVariant table;
    table.setEmptyTable(); // containers do not come from heap 0
    EXPECT_TRUE(table.isTable());
}

TEST_F(VariantTest, CopiesOfATableShareIt) {
    RVariant a;
    a.setEmptyTable();
    RVariant b = a;
    b.set(u"x", RVariant(std::int32_t(1)));
    EXPECT_EQ(a.get(u"x").toInt(), 1);
    a.set(u"x", RVariant(std::int32_t(2))); // replaces, one entry
    EXPECT_EQ(b.tableSize(), 1u);
    EXPECT_EQ(b.get(u"x").toInt(), 2);

    // This gives b a new table and does not empty the shared one, so a keeps x = 2.
    b.setEmptyTable();
    EXPECT_EQ(b.tableSize(), 0u);
    EXPECT_EQ(a.get(u"x").toInt(), 2);
}

TEST_F(VariantTest, CopiesOfAnArrayShareIt) {
    RVariant a;
    a.setEmptyArray();
    RVariant b = a;
    b.append(RVariant(u"one"));
    ASSERT_EQ(a.arraySize(), 1u);
    EXPECT_EQ(a.get(0).stringView(), u"one");
    // clear drops b's share only; the array and its element live on through a.
    b.clear();
    EXPECT_EQ(a.arraySize(), 1u);
}

TEST_F(VariantTest, InvalidTypeCodesCopyAsNull) {
    const RVariant damaged = RVariant::fromRawTag(9);
    // The raw value keeps its unknown code and so is not null itself; copying or assigning it is
    // what turns it into null.
    EXPECT_FALSE(damaged.isNull());
    const RVariant copy = damaged;
    EXPECT_TRUE(copy.isNull());
    // Starts as 5 so that the null seen afterwards can only come from the assignment.
    RVariant assigned(std::int32_t(5));
    assigned = damaged;
    EXPECT_TRUE(assigned.isNull());
    EXPECT_TRUE(RVariant::fromRawTag(RVariant::TYPE_STRING).isNull()); // no record to point at
}

TEST_F(VariantTest, ArrayAccessOutsideTheArrayIsNull) {
    RVariant array;
    array.setEmptyArray();
    array.append(RVariant(std::int32_t(10)));
    array.append(RVariant());
    array.append(RVariant(u"z"));
    EXPECT_EQ(array.get(0).toInt(), 10);
    // A stored null reads the same as a missing element; the size is what tells them apart.
    EXPECT_TRUE(array.get(1).isNull());
    EXPECT_EQ(array.elementAt(2).stringView(), u"z");
    // The low 32 bits of 1 << 40 are zero, so an index cut to 32 bits would reach element 0 and
    // return 10 in place of null.
    for (std::int64_t index : {std::int64_t(-1), std::int64_t(3), std::int64_t(1) << 40})
        EXPECT_TRUE(array.get(index).isNull()) << index;
    EXPECT_TRUE(RVariant(std::int32_t(4)).get(0).isNull());
    EXPECT_EQ(RVariant(std::int32_t(4)).arraySize(), 0u);
    RVariant notArray(u"text");
    notArray.append(RVariant(true)); // no effect
    EXPECT_TRUE(notArray.isString());
}

TEST_F(VariantTest, FindMemberTellsAStoredNullFromAMissingKey) {
    RVariant table;
    table.setEmptyTable();
    table.set(u"empty", RVariant());
    bool found = false;
    EXPECT_TRUE(table.findMember(u"empty", &found).isNull());
    EXPECT_TRUE(found);
    EXPECT_TRUE(table.findMember(u"absent", &found).isNull());
    EXPECT_FALSE(found);
    // Preset to true so that the check below proves findMember writes the flag even when the value
    // is not a table.
    found = true;
    EXPECT_TRUE(RVariant(std::int32_t(1)).findMember(u"empty", &found).isNull());
    EXPECT_FALSE(found);
    EXPECT_TRUE(RVariant(u"x").get(u"x").isNull());
}

// Small tables are searched front to back and larger ones by halving: every size on both sides
// of the change finds each key, refuses near misses (a prefix, a longer key, one unit changed,
// the empty key) and reads members in place.
TEST_F(VariantTest, LookupsFindEveryKeyAtEveryTableSize) {
    for (int size = 0; size <= 12; ++size) {
        RVariant table;
        table.setEmptyTable();
        std::vector<std::u16string> keys;
        // As 5 and 13 share no factor, the last letters differ for every i up to 12, and they
        // arrive unsorted: a, f, k, c, h, m and so on. They stay within a to m, so "keyz" is never
        // stored.
        for (int i = 0; i < size; ++i) {
            // Equal lengths and shared prefixes, so lengths alone do not tell the keys apart.
            keys.push_back(u"key" + std::u16string(1, char16_t(u'a' + (i * 5) % 13)));
            table.set(keys.back(), RVariant(static_cast<std::int32_t>(i)));
        }
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(table.get(keys[i]).toInt(), i) << size;
            const RVariant* stored = table.storedMember(keys[i]);
            // ASSERT and not EXPECT, since the next line dereferences the pointer.
            ASSERT_NE(stored, nullptr) << size;
            EXPECT_EQ(stored->toInt(), i);
        }
        for (const std::u16string_view miss : {u"key", u"keyaa", u"kez", u"", u"keyz"}) {
            bool found = true;
            EXPECT_TRUE(table.findMember(miss, &found).isNull()) << size;
            EXPECT_FALSE(found);
            EXPECT_EQ(table.storedMember(miss), nullptr);
        }
        // Added only after the misses, which rely on the empty key being absent. It also makes the
        // table one member larger than size.
        table.set(u"", RVariant(u"empty"));
        EXPECT_TRUE(table.memberIsText(u"", u"empty")) << size;
    }
}

TEST_F(VariantTest, StoredElementsAndMemberTextsOfOrdinaryContainers) {
    RVariant array;
    array.setEmptyArray();
    array.append(RVariant(u"first"));
    array.append(RVariant(std::int32_t(2)));
    ASSERT_NE(array.storedElement(0), nullptr);
    EXPECT_EQ(array.storedElement(0)->stringView(), u"first");
    EXPECT_EQ(array.storedElement(1)->toInt(), 2);
    EXPECT_EQ(array.storedElement(2), nullptr);
    EXPECT_EQ(array.storedElement(-1), nullptr);
    EXPECT_EQ(RVariant(u"x").storedElement(0), nullptr);
    EXPECT_EQ(array.storedMember(u"x"), nullptr);

    RVariant table;
    table.setEmptyTable();
    table.set(u"type", RVariant(u"kind/one"));
    table.set(u"number", RVariant(std::int32_t(7)));
    EXPECT_TRUE(table.memberIsText(u"type", u"kind/one"));
    // One unit short and, below, one unit long: the whole text has to match, not just a prefix.
    EXPECT_FALSE(table.memberIsText(u"type", u"kind/on"));
    EXPECT_FALSE(table.memberIsText(u"type", u"kind/one "));
    EXPECT_FALSE(table.memberIsText(u"number", u"7")); // a number is no text
    // A missing member is not the same as empty text.
    EXPECT_FALSE(table.memberIsText(u"absent", u""));
    EXPECT_FALSE(array.memberIsText(u"type", u"kind/one"));
}

TEST_F(VariantTest, OrdinaryTablesIterateInCodeUnitOrder) {
    RVariant table;
    table.setEmptyTable();
    const std::u16string keys[] = {u"b", u"\uFF01", u"ab", u"", u"a", u"\U0001F600"};
    for (std::size_t i = 0; i < std::size(keys); ++i)
        table.set(keys[i], RVariant(static_cast<std::int32_t>(i)));
    std::vector<std::u16string> seen;
    std::vector<std::int32_t> values;
    for (auto it = table.tableBegin(), end = table.tableEnd(); it.differs(end); it.advance()) {
        // Key and length are taken together, so the empty key comes through as an empty string.
        seen.emplace_back(it.key(), it.keyLength());
        values.push_back(it.value().toInt());
    }
    // A proper prefix first; surrogates (D83D) before U+FF01.
    const std::vector<std::u16string> expected = {u"", u"a", u"ab", u"b", u"\U0001F600", u"\uFF01"};
    EXPECT_EQ(seen, expected);
    // Each value is the key's index in insertion order, which shows that values travel with their
    // keys: the empty key was set fourth and so brings 3 to the front.
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 4, 2, 0, 5, 1}));
}

TEST_F(VariantTest, IteratorsOfNonContainersAreEmpty) {
    const RVariant scalar(std::int32_t(1));
    // Begin and end of a non-table do not differ, so a loop over it runs zero times; reading the
    // begin position anyway gives null.
    EXPECT_FALSE(scalar.tableBegin().differs(scalar.tableEnd()));
    EXPECT_EQ(scalar.tableBegin().keyLength(), 0u);
    EXPECT_TRUE(scalar.tableBegin().value().isNull());
    EXPECT_TRUE(scalar.arrayBegin().get().isNull());
}

TEST_F(VariantTest, ArrayIteratorNextReturnsThePositionBeforeMoving) {
    RVariant array;
    array.setEmptyArray();
    for (std::int32_t i = 0; i < 3; ++i)
        array.append(RVariant(i * 10));
    RVariant::ArrayIterator position = array.arrayBegin();
    array.clear(); // the iterator keeps the array
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 3; ++i)
        seen.push_back(position.next().get().toInt());
    // Had next returned the position after moving, the reads would be 10, 20 and then null, which
    // converts to 0.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 10, 20}));
    EXPECT_TRUE(position.get().isNull()); // past the end
}

TEST_F(VariantTest, AssignmentFromAPartOfItself) {
    RVariant tree;
    tree.setEmptyArray();
    RVariant inner;
    inner.setEmptyTable();
    inner.set(u"k", RVariant(u"kept"));
    tree.append(inner);
    // Leaves the array in tree as the only holder of the table.
    inner.clear();
    tree = tree.get(0); // the array's last share goes while its element is copied out
    EXPECT_EQ(tree.get(u"k").stringView(), u"kept");
    const RVariant& self = tree;
    tree = self;
    EXPECT_EQ(tree.get(u"k").stringView(), u"kept");
    RVariant moved = std::move(tree);
    // A moved-from value is null, not merely unspecified, so it can be tested and reused.
    EXPECT_TRUE(tree.isNull());
    EXPECT_EQ(moved.tableSize(), 1u);
}

TEST_F(VariantTest, BinarySharesItsBlock) {
    RRef<RMemBlock> block = RMemBlock_heap::create(4, 4, 0);
    ASSERT_TRUE(block);
    RVariant value;
    value.setBinary(block);
    EXPECT_EQ(value.binary().get(), block.get());
    // One share is held by the local reference and one by value; the binary() call above leaves
    // none behind.
    EXPECT_EQ(block->referenceCount(), 2);
    RVariant copy = value;
    value.clear();
    // The copy raised the count to 3 and clearing value took it back to 2, so the block outlives
    // the value it was first put in.
    EXPECT_EQ(block->referenceCount(), 2);
    copy.clear();
    EXPECT_EQ(block->referenceCount(), 1);
    EXPECT_FALSE(RVariant(std::int32_t(1)).binary());
}

} // namespace

namespace {

TEST(VariantTableOrder, MembersSetOutOfOrderReadBackInKeyOrder) {
    // Declared before the table so that it is destroyed after it.
    SmallHeaps heaps;
    RVariant table;
    table.setEmptyTable();
    // Enough members, in a scrambled order, to pass the point where waiting members merge.
    std::vector<std::u16string> keys;
    // Example: i = 5 gives "keydf5A" and i = 27 gives "keyle7B". The first letter and the final
    // one, i / 26, together fix i, so all 600 keys are distinct.
    for (int i = 0; i < 600; ++i)
        keys.push_back(u"key" + std::u16string(1, char16_t(u'a' + (i * 37) % 26)) +
                       std::u16string(1, char16_t(u'a' + i % 23)) + char16_t(u'0' + i % 10) +
                       char16_t(u'A' + i / 26));
    for (std::size_t i = 0; i < keys.size(); ++i)
        table.set(keys[i], RVariant(static_cast<std::int32_t>(i)));
    table.set(keys[5], RVariant(std::int32_t(-5))); // replacing keeps one entry
    // std::u16string compares by code unit, the order the table iterates in, so a sorted copy
    // serves as the reference.
    std::vector<std::u16string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(table.tableSize(), sorted.size());
    std::size_t index = 0;
    for (auto it = table.tableBegin(); it.differs(table.tableEnd()); it.advance())
        ASSERT_EQ(std::u16string(it.key(), it.keyLength()), sorted[index++]);
    // Catches an iteration that stops early, which the comparisons inside the loop would let pass.
    EXPECT_EQ(index, sorted.size());
    EXPECT_EQ(table.get(keys[5]).toInt(), -5);
    EXPECT_EQ(table.get(keys[599]).toInt(), 599);
    table.set(u"", RVariant(std::int32_t(1))); // a proper prefix of everything sorts first
    EXPECT_EQ(table.tableBegin().keyLength(), 0u);
}

} // namespace
