// Small compiled scripts for the machine's tests, laid out by the image writer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/tat_image.h"

namespace tat_test {

// Bytes from hexadecimal text in any grouping; blanks and other characters are passed over.
inline std::vector<std::uint8_t> fromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (const char c : hex) {
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return bytes;
}

// The 240-byte image of the script of one command KW without arguments, from "kw.txt",
// compiled at the time given as its 16 characters "YYYY.MM.DD hh:mm".
inline std::vector<std::uint8_t> kwGoldenImage(std::string_view time) {
    std::vector<std::uint8_t> image =
        fromHex("C1ABDEC0 4B555620 64000000 BC000000"          // magic, tag, version, header size
                "02000000 00000000 01000000 00000000 00000000" // counts
                "BC000000 CC000000 CC000000 D8000000 D8000000" // tables
                "E0000000 F0000000 F0000000 13000000"          // pools, code, code length
                "00000000 00000000 00000000 00000000"          // reserved
                "6B007700 2E007400 78007400"                   // "kw.txt"
                "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"
                "00000000 00000000 00000000 00000000");
    for (const char c : time) {
        image.push_back(static_cast<std::uint8_t>(c));
        image.push_back(0);
    }
    const std::vector<std::uint8_t> rest =
        fromHex("0000"                                // the time's terminator
                "0000"                                // header end
                "00000000 00000000 02000000 04000000" // string entries
                "00000000 00000000 13000000"          // main
                "00000000 00000000"                   // padding
                "0000 4B00 5700 0000"                 // "", "KW"
                "00000000 00000000");                 // padding
    image.insert(image.end(), rest.begin(), rest.end());
    return image;
}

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
