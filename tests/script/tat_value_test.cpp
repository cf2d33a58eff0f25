// Script values: packing and arithmetic, comparison, the text forms and the numeric text
// readers, each as a table.
#include <gtest/gtest.h>

#include <string>

#include "game/script/tat_message.h"
#include "game/script/tat_value.h"
#include "game/script/tat_vm.h"
#include "tests/script/tat_fixtures.h"

namespace {

constexpr TatValue I(std::int32_t n) {
    return tatInt(n);
}
// Scales by 4096, giving 12 fraction bits: F(1.5) holds 6144. The cast cuts toward zero, so the
// tables pass values that are exact multiples of 1/4096 and write raw payloads, such as 1365,
// through tatFixed.
constexpr TatValue F(double x) {
    return tatFixed(static_cast<std::int32_t>(x * 4096));
}
// Packs two indices without looking anything up, which lets the tables build references to scripts
// or strings that don't exist, such as S(7, 3).
constexpr TatValue S(std::uint32_t script, std::uint32_t index) {
    return tatReference(TAT_STRING, script, index);
}
constexpr TatValue FN(std::uint32_t script, std::uint32_t index) {
    return tatReference(TAT_FUNCTION, script, index);
}

// Compares whole words, tag included: 7 is int 0 and 0xF is fixed 0, so a right number of the
// wrong kind fails. Arithmetic with a fixed on either side gives a fixed, while null and the
// string count as int 0.
TEST(TatValues, PackingAndEveryOperationGiveTheWordsBitForBit) {
    using Op = TatValue (*)(TatValue, TatValue);
    // Wraps the unary operation in the two-operand signature so that it fits the table. It must
    // capture nothing, or it would not convert to the function pointer Op.
    const Op bitNot = [](TatValue x, TatValue) { return TatVM::opBitNot(x); };
    // An int word keeps the sign bit and the low 27 bits of the 32-bit result above the tag. So
    // 134217727 + 1 = 2^27 has sign 0 and low bits 0 and packs to 7, while 1 << 31 keeps its sign
    // and gives 0x80000007. Shift counts are taken modulo 32, so 33 shifts by 1. Division and
    // remainder by zero give zero instead of trapping.
    struct Case {
        const char* what;
        Op op;
        TatValue left, right, result;
    } cases[] = {
        {"max + 1 wraps to 0", TatVM::opAdd, I(134217727), I(1), 7},
        {"min - 1 keeps the sign", TatVM::opSub, I(-134217728), I(1), I(-1)},
        {"-7 / 2 truncates", TatVM::opDiv, I(-7), I(2), I(-3)},
        {"-7 % 2 has the left sign", TatVM::opMod, I(-7), I(2), I(-1)},
        {"7 / 0", TatVM::opDiv, I(7), I(0), 7},
        {"7 % 0", TatVM::opMod, I(7), I(0), 7},
        {"7 / fixed 0.0", TatVM::opDiv, I(7), F(0), 0xF},
        {"7 / null", TatVM::opDiv, I(7), TAT_NULL_VALUE, 7},
        {"fixed 1.5 * 2", TatVM::opMul, F(1.5), I(2), F(3.0)},
        {"fixed 1.0 / 3", TatVM::opDiv, F(1.0), I(3), tatFixed(1365)},
        {"fixed 5.5 % 2", TatVM::opMod, F(5.5), I(2), F(1.5)},
        {"fixed -1.5 * 1.5", TatVM::opMul, F(-1.5), F(1.5), F(-2.25)},
        {"a fixed product rounds down", TatVM::opMul, tatFixed(-1), F(0.5), tatFixed(-1)},
        {"null + 5", TatVM::opAdd, TAT_NULL_VALUE, I(5), I(5)},
        {"string + 1", TatVM::opAdd, TAT_EMPTY_STRING, I(1), I(1)},
        {"int * int wraps in 32 bits", TatVM::opMul, I(65536), I(65536), 7},
        {"12 & 10", TatVM::opBitAnd, I(12), I(10), I(8)},
        {"12 | 10", TatVM::opBitOr, I(12), I(10), I(14)},
        {"12 ^ 10", TatVM::opBitXor, I(12), I(10), I(6)},
        {"1 << 0", TatVM::opShiftLeft, I(1), I(0), I(1)},
        {"1 << 31 reaches the sign", TatVM::opShiftLeft, I(1), I(31), 0x80000007u},
        {"1 << 33 counts 1", TatVM::opShiftLeft, I(1), I(33), I(2)},
        {"-8 >> 0", TatVM::opShiftRight, I(-8), I(0), I(-8)},
        {"-8 >> 31", TatVM::opShiftRight, I(-8), I(31), I(-1)},
        {"-8 >> 33 counts 1", TatVM::opShiftRight, I(-8), I(33), I(-4)},
        {"fixed payloads in bitwise", TatVM::opBitAnd, F(1.0), I(0x1FFF), I(0x1000)},
        {"~0", bitNot, I(0), 0, I(-1)},
        {"~5", bitNot, I(5), 0, I(-6)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.op(c.left, c.right), c.result) << c.what;

    // The same packing applied directly: -2^27 - 1 is 0xF7FFFFFF, whose sign is set and whose low
    // 27 bits are all ones, which is the word for -1.
    EXPECT_EQ(tatInt(1 << 27), 7u) << "2^27 packs to payload 0";
    EXPECT_EQ(tatInt(-(1 << 27) - 1), I(-1));
    // Fixed to int is a floor, not a cut toward zero: the payload -2048 divided by 4096 gives -1.
    // Int division above truncates instead, so the two must not share one rounding rule.
    EXPECT_EQ(tatToInt(F(-0.5)), -1) << "rounded down";
    EXPECT_EQ(tatToInt(F(2.75)), 2);
    EXPECT_EQ(tatToInt(TAT_TRUE_VALUE), 0);
    EXPECT_EQ(tatToFixed(I(3)), 12288);
    EXPECT_EQ(tatToFixed(I(-1)), -4096);
    // Truth does not follow numeric value: zero and the empty string are true, and of the words
    // tried here only null and false are not.
    EXPECT_FALSE(tatIsTrue(TAT_NULL_VALUE));
    EXPECT_FALSE(tatIsTrue(TAT_FALSE_VALUE));
    EXPECT_TRUE(tatIsTrue(I(0)) && tatIsTrue(F(0)) && tatIsTrue(TAT_EMPTY_STRING));
}

// Script 0 "kw.txt" and script 1 "other.txt", with texts to compare and functions to print.
class TatLoadedValues : public ::testing::Test {
protected:
    // The ids are asserted because the tables write script 0 and script 1 straight into their
    // reference words; another registration order would make every such word point elsewhere.
    void SetUp() override {
        ASSERT_TRUE(vm.init());
        ASSERT_EQ(vm.registerScript(tat_test::script(u"/script/kw.txt",
                                                     {u"", u"abc", u"abd", u"ab", u"Name"},
                                                     {{0, 0, 8}, {4, 8, 8}})),
                  0);
        ASSERT_EQ(vm.registerScript(
                      tat_test::script(u"/script/other.txt", {u"", u"abc"}, {{0, 0, 16}})),
                  1);
        // Takes native slot 0 with no function behind it, so it may be looked up or printed but
        // must not be called.
        vm.registerNative(u"n0", nullptr);
    }
    TatVM vm;
};

// The right operand is converted to the left one's kind, so swapping operands can change the
// answer: int 3 against fixed 3.5 cuts the 3.5 to 3 and gives 0, while fixed 3.5 against int 3
// gives 1. The result -2 means unequal without an order.
TEST_F(TatLoadedValues, CompareFollowsTheLeftOperandsKind) {
    // Stale strings name script 7, which is not registered, or index 99 of script 0, which has
    // five texts. They equal only the identical word and are not converted to a number, so int 0
    // matches a loaded string but not a stale one.
    struct Case {
        const char* what;
        TatValue left, right;
        std::int32_t result;
    } cases[] = {
        {"int 0 vs null", I(0), TAT_NULL_VALUE, 0},
        {"null vs int 0", TAT_NULL_VALUE, I(0), -2},
        {"int 3 vs fixed 3.5", I(3), F(3.5), 0},
        {"fixed 3.5 vs int 3", F(3.5), I(3), 1},
        {"int -1 vs int 2", I(-1), I(2), -1},
        {"\"abc\" vs \"abd\"", S(0, 1), S(0, 2), -1},
        {"\"abd\" vs \"abc\"", S(0, 2), S(0, 1), 1},
        {"\"ab\" vs \"abc\"", S(0, 3), S(0, 1), -1},
        {"equal texts of two scripts", S(0, 1), S(1, 1), 0},
        {"a string vs int", S(0, 1), I(0), -2},
        {"int 0 vs any string", I(0), S(0, 1), 0},
        {"a function with itself", FN(0, 1), FN(0, 1), 0},
        {"a function with another", FN(0, 1), FN(0, 0), -2},
        {"true vs false", TAT_TRUE_VALUE, TAT_FALSE_VALUE, -2},
        {"a stale string with itself", S(7, 3), S(7, 3), 0},
        {"a stale string with a text", S(7, 3), S(0, 1), -2},
        {"int 0 vs a stale string", I(0), S(0, 99), -2},
        {"a stale function vs int", FN(0, 9), I(0), -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vm.compare(c.left, c.right), c.result) << c.what;
}

TEST_F(TatLoadedValues, TextFormsOfEveryKind) {
    // A reference that resolves prints its name: FN(0, 1) has name index 4, the text Name. One
    // that doesn't falls back to script#index. The payload 67108867 is 16384.0007; a float near
    // 2^26 steps by 8, so it becomes 67108864 and prints as 16384.000.
    struct Case {
        TatValue word;
        std::u16string text;
    } cases[] = {
        {F(1.0), u"1.000"},
        {F(-0.5), u"-0.500"},
        {tatFixed(67108867), u"16384.000"}, // single precision; double would round up
        {I(-5), u"-5"},
        {TAT_EMPTY_STRING, u""},
        {S(0, 4), u"Name"},
        {TAT_NULL_VALUE, u"null"},
        {TAT_TRUE_VALUE, u"true"},
        {TAT_FALSE_VALUE, u"false"},
        {0x10, u"<pointer:0x00000010>"},
        {TAT_HOST_CALLER, u"<C Function>"},
        {tatNativeWord(3), u"<C function:0x00000003>"},
        {FN(0, 0), u"<function:\"kw.txt\" main>"},
        {FN(0, 1), u"<function:Name>"},
        {tatReference(TAT_ARRAY, 1, 2), u"<array:1#2>"},
        {S(7, 3), u"<string:7#3>"},
        {S(0, 99), u"<string:0#99>"},
        {FN(0, 9), u"<function:0#9>"},
        {FN(8, 0), u"<function:8#0>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vm.printValue(c.word), c.text) << std::hex << c.word;
}

// Reading from the end means a prefix needs no parsing: in 0x1F the digits F and 1 give 31 and the
// x stops the scan. A minus sign at the stopping point negates the value, and a text without
// digits gives 0.
TEST(TatValues, NumericTextsReadBackwardsToTheFirstNonDigit) {
    struct Case {
        std::u16string text;
        bool hex;
        std::int32_t value;
    } cases[] = {
        {u"0x1F", true, 31},
        {u"-FF", true, -255},
        {u"+10", true, 16},
        {u"123456789", true, 0x23456789}, // only the last eight digits count
        {u"ffffffff", true, -1},
        {u"", true, 0},
        {u"-", true, 0},
        {u"0b101", false, 5},
        {u"-101", false, -5},
        {std::u16string(33, u'1'), false, -1}, // the last 32 digits count
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hex ? tatHexTextToInt(c.text) : tatBinaryTextToInt(c.text), c.value)
            << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(tatIntToText(-42), u"-42");
    EXPECT_EQ(tatRealToText(0.5), u"0.5");
    EXPECT_EQ(tatRealToText(1e20), u"1e+20");
}

// A return of -1 tells the caller about the cut, and the first 1023 units are still kept. A text
// that fits returns its length, 18 here.
TEST(TatValues, TheMessageBufferSaysWhenItCutsAText) {
    EXPECT_EQ(formatTatMessage(u"line %d of %s", 3, u"prologue"), 18);
    EXPECT_EQ(tatMessage(), u"line 3 of prologue");
    const std::u16string long1500(1500, u'a');
    EXPECT_EQ(formatTatMessage(u"%s", long1500.c_str()), -1);
    EXPECT_EQ(tatMessage(), long1500.substr(0, 1023));
    // formatTatString cuts at the same 1023 units but returns the text, so its caller gets no sign
    // of the cut.
    EXPECT_EQ(formatTatString(u"%s", long1500.c_str()), long1500.substr(0, 1023));
}

} // namespace
