// Documents shared by the data-tree benchmarks (RSON here, JSON beside it): deterministic nested
// tables of strings, ints, floats and arrays of about a requested RSON image size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/heap_table.h"
#include "engine/core/variant.h"

constexpr std::size_t BENCH_DOCUMENT_SMALL = 10 * 1024;
constexpr std::size_t BENCH_DOCUMENT_LARGE = 5 * 1024 * 1024;

// The heap table the benchmarks allocate from: an already published one, else one of its own,
// kept to the end of the process.
inline void ensureBenchHeaps() {
    static HeapTableSetup* setup = [] {
        if (heapTable())
            return static_cast<HeapTableSetup*>(nullptr);
        auto* s = new HeapTableSetup(HeapTableConfig::sized(256 << 20, 1 << 20));
        s->create();
        return s;
    }();
    (void)setup;
}

namespace bench_documents {

inline std::uint32_t nextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

inline std::u16string wordText(std::uint32_t& state, const char* prefix) {
    std::string text = prefix;
    text += std::to_string(nextRandom(state) % 100000);
    const int extra = static_cast<int>(nextRandom(state) % 12);
    for (int i = 0; i < extra; ++i)
        text += static_cast<char>('a' + nextRandom(state) % 26);
    return std::u16string(text.begin(), text.end());
}

inline RVariant floatArray(std::uint32_t& state, int count) {
    RVariant array;
    array.setEmptyArray();
    for (int i = 0; i < count; ++i)
        array.append(RVariant(static_cast<float>(nextRandom(state) % 100000) / 64.0f));
    return array;
}

// One entry: a table with scalars, typed arrays, a mixed array and a nested table.
inline RVariant benchRecord(std::uint32_t& state, std::int32_t id) {
    RVariant record;
    record.setEmptyTable();
    record.set(u"id", RVariant(id));
    record.set(u"name", RVariant(wordText(state, "name")));
    record.set(u"score", RVariant(static_cast<float>(nextRandom(state) % 10000) * 0.25f));
    record.set(u"enabled", RVariant((nextRandom(state) & 1) != 0));
    record.set(u"position", floatArray(state, 3));
    RVariant frames;
    frames.setEmptyArray();
    for (int i = 0; i < 6; ++i)
        frames.append(RVariant(static_cast<std::int32_t>(nextRandom(state) % 300)));
    record.set(u"frames", frames);
    RVariant tags;
    tags.setEmptyArray();
    for (int i = 0; i < 3; ++i)
        tags.append(RVariant(wordText(state, "tag")));
    tags.append(RVariant(static_cast<std::int32_t>(nextRandom(state) % 5000) - 2500));
    record.set(u"tags", tags);
    RVariant detail;
    detail.setEmptyTable();
    detail.set(u"label", RVariant(wordText(state, "label")));
    detail.set(u"weight", RVariant(static_cast<float>(nextRandom(state) % 1000) / 7.0f));
    detail.set(u"offset", floatArray(state, 2));
    record.set(u"detail", detail);
    return record;
}

} // namespace bench_documents

// Entries under "entries", an index from each name to its entry under "index", and a few
// header members; roughly approxBytes as a UTF-16 RSON image (each entry takes about 330).
inline RVariant generateBenchDocument(std::size_t approxBytes) {
    ensureBenchHeaps();
    std::uint32_t state = 20240601u;
    const auto count = static_cast<std::int32_t>(approxBytes / 330 + 1);
    RVariant entries;
    entries.setEmptyArray();
    RVariant index;
    index.setEmptyTable();
    for (std::int32_t id = 0; id < count; ++id) {
        RVariant record = bench_documents::benchRecord(state, id);
        index.set(record.get(u"name").stringView(), RVariant(id));
        entries.append(record);
    }
    RVariant root;
    root.setEmptyTable();
    root.set(u"@fileType", RVariant(u"bench/document"));
    root.set(u"@version", RVariant(std::int32_t(1)));
    root.set(u"entries", entries);
    root.set(u"index", index);
    return root;
}
