// Fuzz helper: the input as the one story-script source every open reads, diagnostics into a
// sink, for the targets of the lexer and the compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"

namespace fuzz_tat {

inline RRef<RMemBlock>& fuzzSource() {
    static RRef<RMemBlock> source;
    return source;
}

FUZZ_HARNESS_CODE inline RRef<RMemBlock> readFuzzSource(std::u16string_view) {
    return fuzzSource();
}

// Installs the reader and the sink once and holds the input as the source; false when the
// input cannot be held.
inline bool holdFuzzSource(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    static const bool installed = [] {
        setTatSourceReader(&readFuzzSource);
        setTatDiagnosticSink([](std::string_view) {});
        return true;
    }();
    (void)installed;
    fuzzSource() = fuzzInputBlock(data, size, 4);
    return static_cast<bool>(fuzzSource());
}

inline void releaseFuzzSource() {
    fuzzSource() = nullptr;
}

} // namespace fuzz_tat
