// Xorshift generators: golden sequences from the fixed seed, conversions and range functions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/core/random.h"

namespace {

// Pins the generator's output to known values and checks the float conversions and range functions
// built on it. Tests of the class work on their own generator in the fixed starting state made
// here. Tests of the range functions draw from the two global generators, so they copy the state
// first and put it back at the end, or later users in the process would see a shifted sequence.
RRandomXor32 freshGenerator() {
    return RRandomXor32(0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
}

// A xorshift state of zeros would yield zeros forever, so zero words must not survive seeding.
TEST(RandomXor32, SeedReplacesZeroWordsWithOne) {
    RRandomXor32 generator = freshGenerator();
    generator.seed(0, 0, 0, 0);
    std::uint32_t w, x, y, z;
    generator.getState(w, x, y, z);
    EXPECT_EQ(w, 1u);
    EXPECT_EQ(x, 1u);
    EXPECT_EQ(y, 1u);
    EXPECT_EQ(z, 1u);
}

TEST(RandomXor32, GoldenSequenceFromProgramLoadState) {
    // Values computed independently from the step rule.
    RRandomXor32 generator = freshGenerator();
    // nextInt drops the lowest bit of the 32-bit step result: the first step gives 0xd9ea5671, and
    // shifted right by one that is 0x6cf52b38. This is why maxValue is 0x7FFFFFFF.
    const std::uint32_t expected[] = {0x6cf52b38, 0x0f0c02ea, 0x482cad18, 0x482ca019, 0x0dc5eacb};
    for (std::uint32_t value : expected)
        EXPECT_EQ(generator.nextInt(), value);
    EXPECT_EQ(generator.maxValue(), 0x7FFFFFFFu);
}

TEST(RandomXor32, SeedDefaultKeepsTheFixedTail) {
    RRandomXor32 generator = freshGenerator();
    generator.seedDefault(7);
    EXPECT_EQ(generator.nextInt(), 0x6cf52b3bu);
    EXPECT_EQ(generator.nextInt(), 0x0f0c02e9u);
    EXPECT_EQ(generator.nextInt(), 0x482cad1bu);
}

TEST(RandomXor32, FloatConversionsUseTheTwentyHighBits) {
    RRandomXor32 a = freshGenerator();
    EXPECT_FLOAT_EQ(a.nextFloat(), 0.851231575012207f);
    EXPECT_FLOAT_EQ(a.nextFloat(), 0.1175537109375f);

    // The same step under each conversion.
    const std::uint32_t bits = 0xd9ea5671u >> 12;
    RRandomXor32 b = freshGenerator();
    EXPECT_EQ(b.nextFloatUpper(), 1.0f - static_cast<float>(bits) / 1048576.0f);
    RRandomXor32 c = freshGenerator();
    // The factor is one slightly above 2^-20, so the largest input, 0xFFFFF, rounds to 1 instead
    // of stopping just below it.
    EXPECT_EQ(c.nextFloatClosed(), static_cast<float>(bits) * std::bit_cast<float>(0x35800008u));
    RRandomXor32 d = freshGenerator();
    // Adding 1 keeps the result above 0, and a factor slightly below 2^-20 keeps the largest
    // input, 0x100000, under 1.
    EXPECT_EQ(d.nextFloatOpen(), static_cast<float>(bits + 1) * std::bit_cast<float>(0x357FFFF0u));
}

TEST(RandomXor32, ConversionRangesHoldAtTheExtremes) {
    RRandomXor32 generator = freshGenerator();
    for (int i = 0; i < 20000; ++i) {
        const float f = generator.nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const float open = generator.nextFloatOpen();
        ASSERT_GT(open, 0.0f);
        ASSERT_LT(open, 1.0f);
        const float closed = generator.nextFloatClosed();
        ASSERT_GE(closed, 0.0f);
        ASSERT_LE(closed, 1.0f);
        const float upper = generator.nextFloatUpper();
        ASSERT_GT(upper, 0.0f);
        ASSERT_LE(upper, 1.0f);
    }
    // All twenty bits set: the closed form reaches exactly 1.
    EXPECT_FLOAT_EQ(static_cast<float>(0xFFFFF) * std::bit_cast<float>(0x35800008u), 1.0f);
}

TEST(RandomRanges, RandomIntDrawsFromTheFirstGeneratorInEitherOrder) {
    RRandomXor32 saved = firstGlobalRandom();
    firstGlobalRandom().seed(0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
    // The bounds may come in either order and both can be drawn: 5 and 2 appear here.
    const int expected[] = {5, 2, 4, 4, 2, 5, 4, 5};
    for (int value : expected)
        EXPECT_EQ(randomInt(5, 2), value);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(randomInt(3, 3), 3);
        const int v = randomInt(-10, 10);
        EXPECT_GE(v, -10);
        EXPECT_LE(v, 10);
    }
    // This range holds 2^32 values, a count that wraps to 0 in 32 bits.
    const std::int32_t wide = randomInt(INT32_MIN, INT32_MAX);
    EXPECT_GE(wide, INT32_MIN);
    firstGlobalRandom() = saved;
}

TEST(RandomRanges, RandomIndexAndFloatDrawFromTheSecondGenerator) {
    // This copy also serves as the reference that shows the first generator was not stepped.
    RRandomXor32 savedFirst = firstGlobalRandom();
    RRandomXor32 savedSecond = secondGlobalRandom();
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(randomIndex(0), 0u);
        EXPECT_LE(randomIndex(9), 9u);
        EXPECT_LE(randomIndex(0xFFFFFFFFu), 0xFFFFFFFFu);
        const float f = randomFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    std::uint32_t w1, x1, y1, z1, w2, x2, y2, z2;
    firstGlobalRandom().getState(w1, x1, y1, z1);
    savedFirst.getState(w2, x2, y2, z2);
    EXPECT_EQ(w1, w2) << "the first generator must not be drawn";
    firstGlobalRandom() = savedFirst;
    secondGlobalRandom() = savedSecond;
}

} // namespace
