// The SSE control word (MXCSR) that float and double arithmetic runs under, and the check that
// battle logic makes of it: two machines compute the same battle only while both round to
// nearest and keep subnormal numbers (flush-to-zero and denormals-are-zero off). The status
// flags and the exception masks are no part of the check.
#pragma once

#include <cstdint>
#include <string>

namespace kq::platform {

inline constexpr std::uint32_t FLOAT_CONTROL_FLUSH_TO_ZERO = 0x8000u;
// Two bits: 0 to nearest, 1 toward -infinity, 2 toward +infinity, 3 toward zero.
inline constexpr std::uint32_t FLOAT_CONTROL_ROUNDING_MASK = 0x6000u;
inline constexpr std::uint32_t FLOAT_CONTROL_ROUNDING_SHIFT = 13u;
inline constexpr std::uint32_t FLOAT_CONTROL_DENORMALS_ARE_ZERO = 0x0040u;
// The word every thread starts with: all exceptions masked, round to nearest.
inline constexpr std::uint32_t FLOAT_CONTROL_DEFAULT = 0x1f80u;

// The calling thread's control word; FLOAT_CONTROL_DEFAULT on a processor without SSE.
std::uint32_t floatControlWord();
// Replaces the calling thread's control word (tests use it to break the environment); does
// nothing on a processor without SSE.
void setFloatControlWord(std::uint32_t word);

// Empty when word rounds to nearest with flush-to-zero and denormals-are-zero off; otherwise
// what is wrong with it, naming the word: "float control word 0x7f80: rounds toward
// +infinity (...)".
std::string floatControlWordProblem(std::uint32_t word);

// Returns when the calling thread's control word passes floatControlWordProblem; otherwise
// writes "<where>: <problem>" to standard error and aborts. Always returns without SSE.
void checkFloatEnvironment(const char* where);

} // namespace kq::platform
