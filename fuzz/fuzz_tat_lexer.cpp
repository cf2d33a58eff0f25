// Fuzz target: the input as a story-script source, read to the end by the tag tokenizer and
// then by the statement tokenizer, diagnostics into a sink. Each token consumes at least one
// byte, so fewer than twice the byte count plus 2 tokens must come before TOKEN_EOF; a
// tokenizer that stops consuming is caught by that bound, a bad read by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_tat_source.h"
#include "game/script/tat_lexer.h"

namespace {

FUZZ_HARNESS_CODE void check(bool condition) {
    if (!condition)
        std::abort();
}

// One lexer for the run, its tables installed once.
FUZZ_HARNESS_CODE TatLexer& fuzzLexer() {
    static TatLexer* lexer = [] {
        auto* l = new TatLexer;
        l->installTatKeywords();
        l->installTatCommandNames();
        return l;
    }();
    return *lexer;
}

void lexToTheEnd(std::uint8_t tokenizer, std::size_t size) {
    TatEncodeStream stream;
    check(stream.open(u"/script/fuzz.txt"));
    TatLexer& lexer = fuzzLexer();
    lexer.reset();
    lexer.source = &stream;
    lexer.tokenizerKind = tokenizer;
    resetTatErrorCount();
    const std::size_t bound = 2 * size + 2;
    std::size_t tokens = 0;
    bool skipBlanks = false;
    for (;;) {
        try {
            lexer.next(skipBlanks);
        } catch (const tss_fatal_parse_error&) {
            continue;
        }
        ++tokens;
        check(tokens < bound);
        check(lexer.line >= 1);
        if (lexer.tokenKind == TOKEN_EOF)
            break;
        skipBlanks = !skipBlanks;
    }
    lexer.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzz_tat::holdFuzzSource(data, size))
        return 0;
    lexToTheEnd(TAT_TOKENIZER_TAGS, size);
    lexToTheEnd(TAT_TOKENIZER_STATEMENTS, size);
    fuzz_tat::releaseFuzzSource();
    return 0;
}
