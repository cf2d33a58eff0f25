// Fuzz target: arbitrary bytes read as a soak hash log, as one build reads another build's log.
// A refused log has a message naming its line; an accepted one has a scenario name a log may
// carry, a seed above 0 and at least one step, and written out again it reads back the same and
// is the very bytes read (the format has one spelling for every log).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/devtools/hash_log.h"

namespace {

constexpr std::size_t FUZZ_LOG_MAX_BYTES = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FUZZ_LOG_MAX_BYTES)
        return 0;
    // An exact-size copy, so that the sanitizer sees any read past the text.
    const std::vector<char> bytes(data, data + size);
    const std::string_view text(bytes.data(), bytes.size());
    std::string error;
    const auto log = parseHashLog(text, error);
    if (!log) {
        if (error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    if (!error.empty() || !validHashLogScenarioName(log->header.scenario) ||
        log->header.seed == 0 || log->stepHashes.empty() ||
        log->stepHashes.size() > HASH_LOG_MAX_STEPS)
        std::abort();
    const std::string written = formatHashLog(*log);
    if (written != text)
        std::abort();
    const auto again = parseHashLog(written, error);
    if (!again || again->header != log->header || again->stepHashes != log->stepHashes)
        std::abort();
    return 0;
}
