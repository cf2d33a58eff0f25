// formatString against the C library's snprintf on the same formats; each pair shares a name
// stem: BM_Format<Case>_formatString and BM_Format<Case>_snprintf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/format.h"

namespace {

// The counter is incremented before use and the result is an owned string, so each pass formats a
// new integer. For standard conversions the first text is "1 player 0003.142": %08.3f rounds to
// three decimals, then pads with zeros to eight characters.
void BM_FormatMixed_formatString(benchmark::State& state) {
    int counter = 0;
    for (auto _ : state) {
        std::u16string text = formatString(u"%d %s %08.3f", ++counter, u"player", 3.14159);
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatMixed_snprintf(benchmark::State& state) {
    int counter = 0;
    for (auto _ : state) {
        char buffer[2048];
        // snprintf returns the length without the terminator, and that length sizes the string
        // below. It counts the untruncated text, so it may serve as a copy length only while the
        // output fits the buffer.
        const int length =
            std::snprintf(buffer, sizeof buffer, "%d %s %08.3f", ++counter, "player", 3.14159);
        // Copying into a std::string makes this half also end with an owned string, as
        // formatString does, so the pair compares like results.
        std::string text(buffer, static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatInteger_formatString(benchmark::State& state) {
    // Starting at 123456 keeps the number at six digits or more from the first pass, 123457.
    int counter = 123456;
    for (auto _ : state) {
        std::u16string text = formatString(u"%d", ++counter);
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatInteger_snprintf(benchmark::State& state) {
    int counter = 123456;
    for (auto _ : state) {
        char buffer[2048];
        const int length = std::snprintf(buffer, sizeof buffer, "%d", ++counter);
        std::string text(buffer, static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatLongString_formatString(benchmark::State& state) {
    // Built once before the loop, so its allocation is not timed.
    const std::u16string argument(1000, u'a');
    for (auto _ : state) {
        std::u16string text = formatString(u"/data/%s.rtex", argument.c_str());
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatLongString_snprintf(benchmark::State& state) {
    const std::string argument(1000, 'a');
    for (auto _ : state) {
        char buffer[2048];
        // The text is 6 + 1000 + 5 = 1011 characters, which fits the buffer with its terminator; a
        // longer argument must stay below 2048 in total.
        const int length = std::snprintf(buffer, sizeof buffer, "/data/%s.rtex", argument.c_str());
        std::string text(buffer, static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatFloats_formatString(benchmark::State& state) {
    double value = 0.125;
    for (auto _ : state) {
        // Both terms are multiples of 1/16, so the sums carry no rounding error at these
        // magnitudes. The first value is 1.1875, which snprintf prints as "1.1875 1.2
        // 1.187500e+00".
        value += 1.0625;
        std::u16string text = formatString(u"%g %.1f %e", value, value, value);
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatFloats_snprintf(benchmark::State& state) {
    double value = 0.125;
    for (auto _ : state) {
        // Same start and step as the formatString half, so both format the same sequence of
        // values.
        value += 1.0625;
        char buffer[2048];
        const int length = std::snprintf(buffer, sizeof buffer, "%g %.1f %e", value, value, value);
        std::string text(buffer, static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(text);
    }
}

} // namespace

BENCHMARK(BM_FormatMixed_formatString);
BENCHMARK(BM_FormatMixed_snprintf);
BENCHMARK(BM_FormatInteger_formatString);
BENCHMARK(BM_FormatInteger_snprintf);
BENCHMARK(BM_FormatLongString_formatString);
BENCHMARK(BM_FormatLongString_snprintf);
BENCHMARK(BM_FormatFloats_formatString);
BENCHMARK(BM_FormatFloats_snprintf);
