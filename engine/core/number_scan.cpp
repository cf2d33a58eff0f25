// The decimal number scanner: an optional '-', integer digits, an optional fraction and exponent,
// assembled in single precision. Scanning stops at the first unit that is no part of a number,
// so a zero-terminated text is never read past its terminator.
#include "engine/core/number_scan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int MAX_EXACT_EXPONENT = 18;
// Any exponent at least this large already takes every float to infinity or zero.
constexpr std::int64_t EXPONENT_SATURATION = 100000;

constexpr std::int64_t POWERS_OF_TEN[MAX_EXACT_EXPONENT + 1] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};

// What the scan collected: only the digits that count, and how many of each kind were seen.
struct DecimalParts {
    bool negative = false;
    std::int64_t integer = 0; // the first NUMBER_SCAN_INTEGER_DIGITS integer digits
    int integerDigits = 0;
    std::int64_t fraction = 0; // the first NUMBER_SCAN_FRACTION_DIGITS fraction digits
    int fractionDigits = 0;    // how many of them were used
    std::int64_t exponent = 0; // saturates at EXPONENT_SATURATION
    bool exponentNegative = false;
    int exponentDigits = 0;
};

template <class Unit> int digitOf(Unit unit) {
    return unit >= '0' && unit <= '9' ? static_cast<int>(unit - '0') : -1;
}

template <class Unit>
void scanExponent(const Unit* units, std::int32_t count, std::int32_t i, DecimalParts& parts) {
    if (i >= count || (units[i] != 'e' && units[i] != 'E'))
        return;
    ++i;
    if (i < count && (units[i] == '-' || units[i] == '+'))
        parts.exponentNegative = units[i++] == '-';
    for (int digit; i < count && (digit = digitOf(units[i])) >= 0; ++i, ++parts.exponentDigits)
        parts.exponent = std::min(parts.exponent * 10 + digit, EXPONENT_SATURATION);
}

template <class Unit> DecimalParts scanDecimal(const Unit* units, std::int32_t count) {
    DecimalParts parts;
    std::int32_t i = 0;
    if (i < count && units[i] == '-') {
        parts.negative = true;
        ++i;
    }
    for (int digit; i < count && (digit = digitOf(units[i])) >= 0; ++i, ++parts.integerDigits) {
        if (parts.integerDigits < NUMBER_SCAN_INTEGER_DIGITS)
            parts.integer = parts.integer * 10 + digit;
    }
    if (parts.integerDigits == 0)
        return parts;
    if (i < count && units[i] == '.') {
        for (int digit; ++i < count && (digit = digitOf(units[i])) >= 0;) {
            if (parts.fractionDigits < NUMBER_SCAN_FRACTION_DIGITS) {
                parts.fraction = parts.fraction * 10 + digit;
                ++parts.fractionDigits;
            }
        }
    }
    scanExponent(units, count, i, parts);
    return parts;
}

// Exponents up to 18 use the exact 64-bit power in single precision; larger ones scale in double
// and saturate, so the cost never grows with the exponent's value and zero stays zero.
float applyExponent(float value, std::int64_t exponent, bool negative) {
    if (exponent <= MAX_EXACT_EXPONENT) {
        const float power = static_cast<float>(POWERS_OF_TEN[exponent]);
        return negative ? value / power : value * power;
    }
    if (value == 0.0f)
        return value;
    const double power = std::pow(10.0, static_cast<double>(exponent));
    const double scaled = negative ? value / power : value * power;
    if (std::fabs(scaled) > FLT_MAX)
        return std::copysign(INFINITY, value);
    return static_cast<float>(scaled);
}

// Truncation toward zero, saturating at the ends of the 32-bit range.
std::int32_t truncateToInt32(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

NumberScanResult assemble(const DecimalParts& parts) {
    NumberScanResult result;
    if (parts.integerDigits == 0)
        return result;
    const std::int64_t integer = parts.negative ? -parts.integer : parts.integer;
    if (parts.fractionDigits == 0 && parts.exponentDigits == 0) {
        result.isInteger = 1;
        result.intValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(integer));
        result.floatValue = static_cast<float>(integer);
        return result;
    }
    const std::int64_t fraction = parts.negative ? -parts.fraction : parts.fraction;
    float value =
        static_cast<float>(integer) +
        static_cast<float>(fraction) / static_cast<float>(POWERS_OF_TEN[parts.fractionDigits]);
    if (parts.exponentDigits > 0)
        value = applyExponent(value, parts.exponent, parts.exponentNegative);
    result.isFloat = 1;
    result.floatValue = value;
    result.intValue = truncateToInt32(value);
    return result;
}

std::int32_t scanLength(std::int32_t length) {
    return length < 0 || length > NUMBER_SCAN_MAX_UNITS ? NUMBER_SCAN_MAX_UNITS : length;
}

std::int32_t viewLength(std::u16string_view text) {
    return static_cast<std::int32_t>(
        std::min(text.size(), static_cast<std::size_t>(NUMBER_SCAN_MAX_UNITS)));
}

} // namespace

NumberScanResult parseNumber(const char16_t* units, std::int32_t length) {
    if (!units)
        return {};
    return assemble(scanDecimal(units, scanLength(length)));
}

NumberScanResult parseNumberBytes(const char* bytes, std::int32_t length) {
    if (!bytes)
        return {};
    return assemble(scanDecimal(bytes, scanLength(length)));
}

std::int32_t parseInt(std::u16string_view text) {
    return parseNumber(text.data(), viewLength(text)).intValue;
}

float parseFloat(std::u16string_view text) {
    return parseNumber(text.data(), viewLength(text)).floatValue;
}
