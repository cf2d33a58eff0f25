// Shared payload records of ordinary data-tree values (internal to the value's sources). Each
// starts with a share count of 1; the release that finds 1 frees the record.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/variant.h"

// Allocated from heap 0 in one piece: the record, length units and a terminating 0.
struct RVariant::StringRecord {
    std::uint32_t shareCount;
    std::uint32_t length; // UTF-16 units
    char16_t* chars() { return reinterpret_cast<char16_t*>(this + 1); }
};

struct RVariant::BinaryRecord {
    std::uint32_t shareCount;
    RRef<RMemBlock> block;
};

struct RVariant::ArrayRecord {
    std::uint32_t shareCount = 1;
    std::vector<RVariant> elements;
};

struct RVariant::TableRecord {
    std::uint32_t shareCount = 1;
    RVariantTableMap entries;
};
