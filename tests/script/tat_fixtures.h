// Small compiled scripts for the machine's tests, laid out by the image writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/script/tat_image.h"

namespace tat_test {

// A script of the given strings (string 0 should be "") and functions, with code bytes of
// codeLength (zeros), laid out at a fixed time.
inline std::unique_ptr<TatScriptRecord> script(const std::u16string& path,
                                               std::vector<std::u16string> strings,
                                               std::vector<TatFunctionEntry> functions,
                                               std::uint32_t codeLength = 16,
                                               std::vector<std::uint32_t> globals = {}) {
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = path;
    for (std::uint32_t i = 0; i < codeLength; ++i)
        record->code.writeByte(0);
    TatImageSections sections;
    sections.strings = std::move(strings);
    sections.functions = std::move(functions);
    sections.globalNames = std::move(globals);
    if (!layoutTatImage(*record, sections, path, DateTime{2024, 5, 6, 7, 8, 0}))
        return nullptr;
    return record;
}

} // namespace tat_test
