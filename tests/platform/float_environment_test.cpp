// The SSE control word as the platform layer reads, writes and judges it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/float_environment.h"

namespace {

using namespace kq::platform;

// Compares the wording given for a table of control words, then changes the processor's real word
// and watches its effect on a product too small for a normal float. The word belongs to the
// running thread, so a test that alters it either puts the saved value back or does so in a death
// test's child process. Builds for other processors check instead that the word stays harmless.
TEST(PlatformFloatEnvironment, WordsAreJudgedByRoundingAndSubnormalsOnly) {
    struct Case {
        std::uint32_t word;
        const char* problem; // "" when the word is fine
    };
    const std::string NEEDS = " (battle arithmetic needs round to nearest with flush-to-zero "
                              "and denormals-are-zero off)";
    // Several faults are joined by commas in a fixed order, rounding first, as 0xffc0 shows;
    // 0x7f81 carries a raised status flag that goes unmentioned.
    static constexpr Case CASES[] = {
        {0x1f80u, ""},
        // Status flags raised by earlier arithmetic and unmasked exceptions do not matter.
        {0x1fbfu, ""},
        {0x0000u, ""},
        {0x3f80u, "float control word 0x3f80: rounds toward -infinity"},
        {0x5f80u, "float control word 0x5f80: rounds toward +infinity"},
        {0x7f81u, "float control word 0x7f81: rounds toward zero"},
        {0x9f80u, "float control word 0x9f80: flush-to-zero on"},
        {0x1fc0u, "float control word 0x1fc0: denormals-are-zero on"},
        {0xffc0u, "float control word 0xffc0: rounds toward zero, flush-to-zero on, "
                  "denormals-are-zero on"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.word);
        // The explanation is added only to a real fault; a fine word must give an empty string.
        const std::string expected = *c.problem ? c.problem + NEEDS : "";
        EXPECT_EQ(floatControlWordProblem(c.word), expected);
    }
}

#if defined(__x86_64__) || defined(__i386__)
TEST(PlatformFloatEnvironment, TheWordWrittenIsTheWordTheProcessorUses) {
    const std::uint32_t saved = floatControlWord();
    EXPECT_EQ(floatControlWordProblem(saved), "") << "the test thread starts in another mode";
    // Volatile makes the multiplications happen at run time, under the current word, instead of
    // being folded by the compiler.
    volatile float smallest = 1.17549435e-38f; // the smallest normal float
    volatile float half = 0.5f;
    // Half the smallest normal float is subnormal, and not zero while flushing is off.
    EXPECT_NE(smallest * half, 0.0f);

    setFloatControlWord(saved | FLOAT_CONTROL_FLUSH_TO_ZERO);
    EXPECT_EQ(floatControlWord() & FLOAT_CONTROL_FLUSH_TO_ZERO, FLOAT_CONTROL_FLUSH_TO_ZERO);
    // The product is stored while flushing is on, and the old word returns before any expectation
    // on it runs.
    volatile float flushed = smallest * half;
    setFloatControlWord(saved);

    EXPECT_EQ(static_cast<float>(flushed), 0.0f);
    // The low six bits are status flags, which the tiny products raise, so they are left out of
    // the comparison.
    EXPECT_EQ(floatControlWord() & ~0x3fu, saved & ~0x3fu);
    EXPECT_NE(smallest * half, 0.0f);
}
#else
TEST(PlatformFloatEnvironment, WithoutSseTheEnvironmentIsAlwaysFine) {
    EXPECT_EQ(floatControlWord(), FLOAT_CONTROL_DEFAULT);
    // Even a request to flush must leave a word that is judged fine.
    setFloatControlWord(FLOAT_CONTROL_FLUSH_TO_ZERO);
    EXPECT_EQ(floatControlWordProblem(floatControlWord()), "");
}
#endif

TEST(PlatformFloatEnvironmentDeathTest, TheCheckAbortsNamingWhereAndTheWord) {
    // This style runs the test afresh in a new process, so the child does not inherit the state of
    // other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the normal mode the check has to return, or the test would end here.
    checkFloatEnvironment("start-up");
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_DEATH(
        {
            setFloatControlWord(0x5f80u);
            checkFloatEnvironment("the check");
        },
        "the check: float control word 0x5f80: rounds toward \\+infinity \\(battle arithmetic");
#endif
}

} // namespace
