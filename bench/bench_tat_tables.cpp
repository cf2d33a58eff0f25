// The script system's tables. BM_TatNameFind / BM_TatNameInsert: lookups of present names and
// a fresh table filled, at 10^2 to 10^5 names, beside std::unordered_map on std::u16string
// (the target: a find at 10^5 within twice the map's and within twice its own 10^3 figure).
// BM_TatCodeBuffer: 1 MB of opcodes and big-endian operands written into a TatDataBuffer,
// beside the same bytes pushed into a std::vector (the target: within 1.5 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/script/tat_image.h"
#include "game/script/tat_name_table.h"

namespace {

// Names shaped like a script's identifiers and labels: a stem and a counter.
std::vector<std::u16string> benchNames(std::int64_t count) {
    std::vector<std::u16string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        std::u16string name = u"Label_";
        for (std::int64_t n = i; ; n /= 10) {
            name.push_back(static_cast<char16_t>(u'0' + n % 10));
            if (n < 10)
                break;
        }
        names.push_back(std::move(name));
    }
    return names;
}

void BM_TatNameFind(benchmark::State& state) {
    const std::vector<std::u16string> names = benchNames(state.range(0));
    TatNameTable table;
    for (std::size_t i = 0; i < names.size(); ++i)
        table.insert(names[i], static_cast<std::int32_t>(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(names[i]));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

void BM_TatNameFind_unorderedMap(benchmark::State& state) {
    const std::vector<std::u16string> names = benchNames(state.range(0));
    std::unordered_map<std::u16string, std::int32_t> map;
    for (std::size_t i = 0; i < names.size(); ++i)
        map.emplace(names[i], static_cast<std::int32_t>(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(names[i]));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

void BM_TatNameInsert(benchmark::State& state) {
    const std::vector<std::u16string> names = benchNames(state.range(0));
    for (auto _ : state) {
        TatNameTable table;
        for (std::size_t i = 0; i < names.size(); ++i)
            table.insert(names[i], static_cast<std::int32_t>(i));
        benchmark::DoNotOptimize(table.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TatNameInsert_unorderedMap(benchmark::State& state) {
    const std::vector<std::u16string> names = benchNames(state.range(0));
    for (auto _ : state) {
        std::unordered_map<std::u16string, std::int32_t> map;
        for (std::size_t i = 0; i < names.size(); ++i)
            map.emplace(names[i], static_cast<std::int32_t>(i));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr std::size_t CODE_BYTES = 1 << 20;

// One instruction: an opcode and a 32-bit operand, as the compiler writes most of them.
void BM_TatCodeBuffer(benchmark::State& state) {
    for (auto _ : state) {
        TatDataBuffer buffer;
        for (std::uint32_t i = 0; buffer.size() < CODE_BYTES; ++i) {
            buffer.writeOpcode(static_cast<std::uint8_t>(i % 52));
            buffer.writeU32BE(i);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(CODE_BYTES));
}

void BM_TatCodeBuffer_vector(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::uint8_t> buffer;
        for (std::uint32_t i = 0; buffer.size() < CODE_BYTES; ++i) {
            buffer.push_back(static_cast<std::uint8_t>(i % 52));
            buffer.push_back(static_cast<std::uint8_t>(i >> 24));
            buffer.push_back(static_cast<std::uint8_t>(i >> 16));
            buffer.push_back(static_cast<std::uint8_t>(i >> 8));
            buffer.push_back(static_cast<std::uint8_t>(i));
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(CODE_BYTES));
}

} // namespace

BENCHMARK(BM_TatNameFind)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_TatNameFind_unorderedMap)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_TatNameInsert)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_TatNameInsert_unorderedMap)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_TatCodeBuffer);
BENCHMARK(BM_TatCodeBuffer_vector);
