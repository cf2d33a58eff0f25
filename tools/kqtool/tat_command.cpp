#include "tools/kqtool/tat_command.h"

#include <charconv>
#include <memory>
#include <cstdint>
#include <optional>
#include <ostream>

#include "engine/core/format.h"
#include "engine/core/utf.h"
#include "game/script/tat_name_table.h"
#include "game/script/tat_value.h"
#include "game/script/tat_vm.h"

const char* const TAT_USAGE =
    "       kqtool tat word WORD...    (script value words, decimal or 0x hex, explained)\n"
    "       kqtool tat hash NAME...    (a script name's hash and table bucket)\n";

namespace {

const char* tagName(TatValue word) {
    switch (tatTag(word)) {
    case TAT_POINTER: return "pointer";
    case TAT_NULL: return "null";
    case TAT_TRUE: return "true";
    case TAT_FALSE: return "false";
    case TAT_INT: return "integer";
    case TAT_STRING: return "string";
    case TAT_FUNCTION: return "function";
    case TAT_ARRAY: return "array";
    default: return "fixed";
    }
}

// A decimal number (a sign allowed, taken as two's complement) or 0x and up to eight hex
// digits; none for anything else.
std::optional<TatValue> parseWord(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t value = 0;
        const auto [end, ec] = std::from_chars(first + 2, last, value, 16);
        if (ec != std::errc() || end != last)
            return std::nullopt;
        return value;
    }
    if (!text.empty() && text[0] == '-') {
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end != last)
            return std::nullopt;
        return static_cast<TatValue>(value);
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace

int runTatCommand(const std::vector<std::string>& arguments, std::ostream& out,
                  std::ostream& err) {
    const std::string what = arguments.size() > 1 ? arguments[1] : "";
    if (arguments.size() < 3 || (what != "word" && what != "hash")) {
        err << "usage: kqtool tat word|hash ...\n" << TAT_USAGE;
        return 2;
    }
    if (what == "hash") {
        for (std::size_t i = 2; i < arguments.size(); ++i) {
            const std::u16string name = utf8ToUtf16(arguments[i]);
            out << utf16ToUtf8(formatString(u"0x%08X bucket %d", tatNameHashWord(name),
                                            int(tatNameHash(name))))
                << "  " << arguments[i] << "\n";
        }
        return 0;
    }
    std::vector<TatValue> words;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::optional<TatValue> word = parseWord(arguments[i]);
        if (!word) {
            err << "kqtool tat: not a 32-bit number: " << arguments[i] << "\n"
                << "usage: kqtool tat word|hash ...\n"
                << TAT_USAGE;
            return 2;
        }
        words.push_back(*word);
    }
    // A machine with one script of nothing but the empty string, the string 0 every compiled
    // script has, so that word 9 reads as it does while any script is loaded.
    TatVM machine;
    machine.init();
    auto empty = std::make_unique<TatScriptRecord>();
    TatImageSections sections;
    sections.strings = {u""};
    if (layoutTatImage(*empty, sections, u"", DateTime{}))
        machine.registerScript(std::move(empty));
    for (const TatValue word : words) {
        out << utf16ToUtf8(formatString(u"0x%08X %hs payload %d int %d fixed %d", word,
                                        tagName(word), int(tatPayload(word)), int(tatToInt(word)),
                                        int(tatToFixed(word))))
            << " \"" << utf16ToUtf8(machine.printValue(word)) << "\"\n";
    }
    return 0;
}
