// What the profile document's reader and writer share: saturating reads of members whatever
// their type, and the arrays of flags and numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/numeric.h"
#include "engine/core/variant.h"

namespace profile_document {

// The member as an integer within [low, high]: a missing member reads as 0, other types convert
// as RVariant::toInt does (bool 0 or 1, floats truncated, numeric strings parsed).
inline std::int32_t clampedMember(const RVariant& table, std::u16string_view key, std::int32_t low,
                                  std::int32_t high) {
    return clampInt(table.get(key).toInt(), low, high);
}

// Copies the leading elements of an array member into values (at most count of them) and
// answers true; a member that is no array changes nothing and answers false.
template <class T, class Convert>
bool readArrayMember(const RVariant& table, std::u16string_view key, T* values, int count,
                     Convert convert) {
    const RVariant array = table.get(key);
    if (!array.isArray())
        return false;
    const std::uint32_t size = array.arraySize();
    const std::uint32_t limit = size < std::uint32_t(count) ? size : std::uint32_t(count);
    for (std::uint32_t i = 0; i < limit; ++i)
        values[i] = convert(array.elementAt(i));
    return true;
}

inline bool readFlagArray(const RVariant& table, std::u16string_view key, std::uint8_t* flags,
                          int count) {
    return readArrayMember(table, key, flags, count, [](const RVariant& element) {
        return std::uint8_t(element.toBool() ? 1 : 0);
    });
}

inline bool readIntArray(const RVariant& table, std::u16string_view key, std::int32_t* values,
                         int count, std::int32_t low, std::int32_t high) {
    return readArrayMember(table, key, values, count, [low, high](const RVariant& element) {
        return clampInt(element.toInt(), low, high);
    });
}

inline RVariant flagArray(const std::uint8_t* flags, int count) {
    RVariant array;
    array.setEmptyArray();
    for (int i = 0; i < count; ++i)
        array.append(RVariant(flags[i] != 0));
    return array;
}

inline RVariant intArray(const std::int32_t* values, int count) {
    RVariant array;
    array.setEmptyArray();
    for (int i = 0; i < count; ++i)
        array.append(RVariant(values[i]));
    return array;
}

} // namespace profile_document
