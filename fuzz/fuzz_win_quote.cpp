// Fuzz target: the win-quote choice over a quote document parsed from fuzzed bytes (RSON image
// or JSON text), with a fuzzed subject, opponent, play type, ladder position and outcome. The
// quote is a line of the document as RVariant::toString gives it, the file error text, or empty.
//
// Input: six parameter bytes, then the document. Bytes 0 and 1 are the subject's and the
// opponent's character ids (signed), byte 2 the play type, byte 3 the ladder position (signed),
// bit 0 of byte 4 whether the subject won, and byte 5 a character id whose document is missing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/win_quote.h"

namespace {

constexpr std::size_t PARAMETER_BYTES = 6;
// A quote document of every character's lines fits many times over.
constexpr std::size_t MAX_DOCUMENT_BYTES = 1 << 14;

FUZZ_HARNESS_CODE void check(bool condition) {
    if (!condition)
        std::abort();
}

// Every line the choice may take: each entry's "winmess" and "losemess" as toString gives them.
FUZZ_HARNESS_CODE void collectLines(const RVariant& document, std::u16string_view key,
                                    std::vector<std::u16string>& lines) {
    const RVariant entries = document.get(key);
    for (std::uint32_t i = 0; i < entries.arraySize(); ++i) {
        const RVariant entry = entries.get(static_cast<std::int64_t>(i));
        for (const std::u16string_view member : {u"winmess", u"losemess"}) {
            const RVariant line = entry.get(member);
            if (line.isString() || line.isInt() || line.isFloat() || line.isBool())
                lines.push_back(line.toString());
        }
    }
}

FUZZ_HARNESS_CODE bool isLineOf(const std::u16string& text,
                                const std::vector<std::u16string>& lines) {
    for (const std::u16string& line : lines)
        if (line == text)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size < PARAMETER_BYTES || size > PARAMETER_BYTES + MAX_DOCUMENT_BYTES)
        return 0;
    const RRef<RMemBlock> block = fuzzInputBlock(data + PARAMETER_BYTES, size - PARAMETER_BYTES, 4);
    if (!block)
        return 0;
    const RVariant document = parseValueDocument(block);

    WinQuoteFacts facts;
    facts.subjectSide = 0;
    facts.subjectCharacter = static_cast<std::int8_t>(data[0]);
    facts.opponentCharacter = static_cast<std::int8_t>(data[1]);
    facts.story = data[2] % 8 == PLAY_TYPE_STORY;
    facts.fightCode = winQuoteFightCode(static_cast<std::int8_t>(data[3]));
    facts.subjectWins = (data[4] & 1) != 0;
    const std::int32_t missing = static_cast<std::int8_t>(data[5]);
    check(facts.fightCode >= 0 && facts.fightCode <= 8);

    const std::u16string text =
        chooseWinQuoteText(facts, [&](std::int32_t characterId) {
            return characterId == missing ? RVariant() : document;
        });

    std::vector<std::u16string> lines;
    collectLines(document, u"1.mode_arcade", lines);
    collectLines(document, u"2.mode_vs", lines);
    check(text.empty() || text == WIN_QUOTE_FILE_ERROR_TEXT || isLineOf(text, lines));
    return 0;
}
