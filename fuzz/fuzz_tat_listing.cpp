// Fuzz target: listing text through the assembler's listing reader; a listing it takes is run
// as fuzz_tat_code runs its code, on the same natives and with the same end checks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_tat_machine.h"
#include "tools/writers/tat_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = u"/script/listing.txt";
    const TatListingResult result = assembleTatListing(
        std::string_view(reinterpret_cast<const char*>(data), size), *record, record->sourcePath);
    if (!result.ok) {
        fuzz_tat::check(!result.error.empty());
        return 0;
    }
    fuzz_tat::run(std::move(record));
    return 0;
}
