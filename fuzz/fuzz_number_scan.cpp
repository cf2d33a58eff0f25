// Feeds arbitrary bytes to the number scanner, as bytes and as 16-bit units, and checks that the
// result is one of its three shapes and that zero never turns into NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/number_scan.h"

namespace {

void checkShape(const NumberScanResult& result) {
    if (result.isFloat && result.isInteger)
        std::abort();
    if (!result.isFloat && !result.isInteger && (result.intValue != 0 || result.floatValue != 0))
        std::abort();
    if (std::isnan(result.floatValue))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exact-size copies so that the sanitizer sees any read past the given length.
    if (size > 4096)
        return 0;
    std::vector<char> bytes(data, data + size);
    const auto length = static_cast<std::int32_t>(size);
    checkShape(parseNumberBytes(bytes.data(), length));
    checkShape(parseNumberBytes(bytes.data(), size > 0 ? length - 1 : 0));

    std::vector<char16_t> units(size / 2);
    if (!units.empty()) // an empty vector's data() may be null, which memcpy must not get
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    checkShape(parseNumber(units.data(), static_cast<std::int32_t>(units.size())));

    // The wide scanner over the bytes widened one to one must agree with the byte scanner.
    std::vector<char16_t> widened(size);
    for (std::size_t i = 0; i < size; ++i)
        widened[i] = static_cast<unsigned char>(bytes[i]);
    const NumberScanResult narrow = parseNumberBytes(bytes.data(), length);
    const NumberScanResult wide = parseNumber(widened.data(), length);
    if (narrow.isFloat != wide.isFloat || narrow.isInteger != wide.isInteger ||
        narrow.intValue != wide.intValue ||
        std::memcmp(&narrow.floatValue, &wide.floatValue, sizeof(float)) != 0)
        std::abort();
    return 0;
}
