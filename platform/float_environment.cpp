/*
 * Reads and sets the calling thread's SSE control word and judges whether it suits battle
 * arithmetic. floatControlWordProblem turns a word into a description of what is wrong, and
 * checkFloatEnvironment feeds it the current word and aborts the process if the answer is not
 * empty.
 */
#include "platform/float_environment.h"

#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define MORVANE_HAS_MXCSR 1
#else
#define MORVANE_HAS_MXCSR 0
#endif

namespace kq::platform {

namespace {

// Indexed by the two-bit rounding field, so the order must match its encoding.
constexpr const char* ROUNDING_NAMES[] = {"to nearest", "toward -infinity", "toward +infinity",
                                          "toward zero"};

} // namespace

std::uint32_t floatControlWord() {
#if MORVANE_HAS_MXCSR
    return _mm_getcsr();
#else
    return FLOAT_CONTROL_DEFAULT;
#endif
}

void setFloatControlWord(std::uint32_t word) {
#if MORVANE_HAS_MXCSR
    _mm_setcsr(word);
#else
    (void)word;
#endif
}

std::string floatControlWordProblem(std::uint32_t word) {
    // For 0x5f80 the mask leaves 0x4000, and shifting by 13 gives 2, toward +infinity.
    const std::uint32_t rounding =
        (word & FLOAT_CONTROL_ROUNDING_MASK) >> FLOAT_CONTROL_ROUNDING_SHIFT;
    const bool flushes = (word & FLOAT_CONTROL_FLUSH_TO_ZERO) != 0;
    const bool zeroesInputs = (word & FLOAT_CONTROL_DENORMALS_ARE_ZERO) != 0;
    if (rounding == 0 && !flushes && !zeroesInputs)
        return {};
    char text[48];
    std::snprintf(text, sizeof text, "float control word 0x%04x:", static_cast<unsigned>(word));
    std::string problem = text;
    // A space goes before the first finding and a comma before later ones: 0x9fc0 gives
    // "flush-to-zero on, denormals-are-zero on".
    const char* separator = " ";
    if (rounding != 0) {
        problem += separator;
        problem += "rounds ";
        problem += ROUNDING_NAMES[rounding];
        separator = ", ";
    }
    if (flushes) {
        problem += separator;
        problem += "flush-to-zero on";
        separator = ", ";
    }
    if (zeroesInputs) {
        problem += separator;
        problem += "denormals-are-zero on";
    }
    problem += " (battle arithmetic needs round to nearest with flush-to-zero and "
               "denormals-are-zero off)";
    return problem;
}

void checkFloatEnvironment(const char* where) {
    // The control word belongs to a thread, so a pass says nothing about other threads.
    const std::string problem = floatControlWordProblem(floatControlWord());
    if (problem.empty())
        return;
    std::fprintf(stderr, "%s: %s\n", where, problem.c_str());
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

} // namespace kq::platform
