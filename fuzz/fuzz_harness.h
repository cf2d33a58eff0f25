// Fuzz helper for the code of a target itself: its checks and its stand-ins.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks a function of the target's own checks or stand-ins. It gets no coverage
// instrumentation: its branches stay the same until a check fails, so tracing them only costs
// time and points the fuzzer at the target instead of the reader. The sanitizers still
// instrument it. It is never inlined, since inlined code takes on the caller's instrumentation.
#define FUZZ_HARNESS_CODE __attribute__((no_sanitize("coverage"), noinline))

// The fuzzed bytes read one at a time, answering 0 past the end, for targets that turn them into
// a run of calls.
struct FuzzByteReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool left() const { return at < size; }
};
