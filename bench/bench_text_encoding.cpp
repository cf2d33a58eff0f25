// UTF-8 to UTF-16LE over the same mixed ASCII and Japanese text, through our transcoder and
// through glibc's iconv: BM_Utf8ToUtf16_transcodeBytes and BM_Utf8ToUtf16_iconv.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/text_encoding.h"

namespace {

// About 300 KB: lines of a story script with English stage directions and Japanese speech.
const std::string& sampleText() {
    static const std::string text = [] {
        const std::string line = "[scene 12] voice=\"hero_017\" 「まだ終わりじゃない。"
                                 "立て、もう一度だ！」 wait 30; fade out\n";
        std::string all;
        while (all.size() < 300 * 1024)
            all += line;
        return all;
    }();
    return text;
}

void BM_Utf8ToUtf16_transcodeBytes(benchmark::State& state) {
    const std::string& text = sampleText();
    std::string out;
    for (auto _ : state) {
        transcodeBytes(TEXT_ENCODING_UTF8, text.data(), text.size(), TEXT_ENCODING_UTF16LE, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Utf8ToUtf16_iconv(benchmark::State& state) {
    const std::string& text = sampleText();
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::string out;
    for (auto _ : state) {
        // Same contract as the transcoder: a fresh output holding exactly the result.
        out.resize(2 * text.size());
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* at = out.data();
        std::size_t outLeft = out.size();
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        iconv(converter, &in, &inLeft, &at, &outLeft);
        out.resize(out.size() - outLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(converter);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_Utf8ToUtf16_transcodeBytes);
BENCHMARK(BM_Utf8ToUtf16_iconv);
