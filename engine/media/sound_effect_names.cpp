// The sound-effect name table.
#include "engine/media/sound_effect_names.h"

#include <array>
#include <cstddef>

namespace {

struct NamedRow {
    std::int32_t id;
    const char16_t* name;
};

constexpr NamedRow NAMED_ROWS[] = {
    {0, u"NONE"},     {1, u"INSERT_COIN"}, {2, u"START"},      {3, u"KETTEI"},
    {4, u"CANCEL"},   {5, u"CURSOR"},      {6, u"ERROR"},      {7, u"PAUSE"},
    {18, u"SYS_019"}, {22, u"SYS_023"},    {367, u"SE18_049"}, {369, u"SE19_113"},
};

// Value-initialising the array leaves each slot null before the named rows are written, so id 367
// fills slot 367 and slot 8 stays null. TABLE is built at compile time, which turns an id of 370
// or more into a build error; of two rows sharing an id, the later wins.
constexpr std::array<const char16_t*, SOUND_EFFECT_NAME_ROWS> buildTable() {
    std::array<const char16_t*, SOUND_EFFECT_NAME_ROWS> table{};
    for (const NamedRow& row : NAMED_ROWS)
        table[static_cast<std::size_t>(row.id)] = row.name;
    return table;
}

constexpr std::array<const char16_t*, SOUND_EFFECT_NAME_ROWS> TABLE = buildTable();

} // namespace

const char16_t* soundEffectName(std::int32_t id) {
    if (id < 0 || id >= SOUND_EFFECT_NAME_ROWS)
        return nullptr;
    return TABLE[static_cast<std::size_t>(id)];
}
