// Compiling held story-script sources for the compiler's tests: a fixed clock, the result of
// one compile with what it printed, and the code as hexadecimal text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/script/tat_compiler.h"
#include "tests/script/tat_fixtures.h"
#include "tests/script/tat_sources.h"

namespace tat_test {

inline DateTime fixedCompileTime() {
    return DateTime{2024, 1, 2, 3, 4, 0};
}

struct Compiled {
    bool ok = false;
    std::unique_ptr<TatScriptRecord> record;
    std::string printed;
    std::int32_t errors = 0;
    std::int32_t firstErrorLine = 0;
};

// Compiles bytes held at the path with the fixed clock (unless another is given).
inline Compiled compileHeld(HeldSources& held, const std::string& bytes,
                            const std::u16string& path = SOURCE_PATH,
                            TatCompileClock clock = &fixedCompileTime) {
    held.put(path, bytes);
    held.printed.clear();
    Compiled out;
    out.record = std::make_unique<TatScriptRecord>();
    TatCompiler compiler;
    compiler.clock = clock;
    out.ok = compiler.compile(path, *out.record);
    out.printed = held.printed;
    out.errors = tatErrorCount();
    out.firstErrorLine = compiler.firstErrorLine();
    return out;
}

// Bytes as upper-case hexadecimal pairs separated by blanks.
inline std::string hexOf(const std::uint8_t* bytes, std::size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        if (i)
            out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}
inline std::string codeHex(const TatScriptRecord& record) {
    return hexOf(record.code.data(), record.code.size());
}
// Hexadecimal text in any grouping, normalised as hexOf writes it.
inline std::string normalHex(std::string_view text) {
    const std::vector<std::uint8_t> bytes = fromHex(text);
    return hexOf(bytes.data(), bytes.size());
}

// The strings of a record's image in index order.
inline std::vector<std::u16string> imageStrings(const TatScriptRecord& record) {
    std::vector<std::u16string> out;
    if (record.image)
        for (std::uint32_t i = 0; i < record.image->stringCount(); ++i)
            out.emplace_back(*record.image->string(i));
    return out;
}

} // namespace tat_test
