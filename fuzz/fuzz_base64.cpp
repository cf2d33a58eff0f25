// Fuzzes both base64 decoders; what decodes must agree between them and survive a round trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base64.h"
#include "fuzz/fuzz_heaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> out(size);
    std::size_t length = 0;
    const bool narrowOk = base64Decode(text.c_str(), out.data(), out.size(), &length);

    std::u16string wide(text.begin(), text.end());
    RRef<RMemBlock> block = base64DecodeWide(wide.data(), wide.size());
    if (block && text.find('\0') == std::string::npos) {
        if (!narrowOk || length != block->size())
            std::abort();
        // Unused low bits of the last character may differ, so compare the bytes again.
        const std::u16string again = base64EncodeWide(block->data(), block->size());
        RRef<RMemBlock> redecoded = base64DecodeWide(again.data(), again.size());
        if (!redecoded || redecoded->size() != block->size() ||
            std::memcmp(redecoded->data(), block->data(), block->size()) != 0)
            std::abort();
    }
    return 0;
}
