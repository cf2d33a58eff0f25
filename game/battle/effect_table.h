// The effect table: one constant row per effect id 1 to 231 with the object name, the key of
// the effect's scene file and its default lifetime.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t EFFECT_TABLE_SIZE = 232; // rows 0..231; row 0 is never used
constexpr std::int32_t LAST_TABLE_EFFECT_ID = 231;

struct EffectTableRow {
    const char* name;      // the object's name ("-" in every row)
    const char* altName;   // read by nothing ("-" in every row)
    const char* key;       // the scene is "/spec_win/effect/" + key + ".rscn"
    std::int16_t lifetime; // default lifetime in frames; -1 endless
};

// The row of effect id 1..231; null for any other id.
const EffectTableRow* effectTableRow(std::int32_t effectId);
// "/spec_win/effect/<key>.rscn" for effect id 1..231; empty for any other id.
std::u16string effectScenePath(std::int32_t effectId);
