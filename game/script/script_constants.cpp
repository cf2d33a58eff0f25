// The script constants' table.
#include "game/script/script_constants.h"

#include <algorithm>
#include <cstdint>

namespace {

// "VOXA_STEAM" shares the value of "VOXA_CS": scripts tell the two editions apart only from the
// arcade one. The trophy names map to trophy indexes 0..18.
constexpr std::array<ScriptConstant, SCRIPT_CONSTANTS> SCRIPT_CONSTANT_TABLE = {{
    {u"POS_LEFT", u"-60"},
    {u"POS_CENTER", u"320"},
    {u"POS_RIGHT", u"700"},
    {u"POS_LEFT_OUT", u"-640"},
    {u"POS_RIGHT_OUT", u"1280"},
    {u"POS_CENTER_LEFT", u"160"},
    {u"POS_CENTER_RIGHT", u"480"},
    {u"POS_LEFT2", u"-190"},
    {u"POS_CENTER2", u"190"},
    {u"POS_RIGHT2", u"570"},
    {u"POS_LEFT2_OUT", u"-770"},
    {u"POS_RIGHT2_OUT", u"1280"},
    {u"POS_CENTER2_LEFT", u"30"},
    {u"POS_CENTER2_RIGHT", u"350"},
    {u"POS_VESKAR_LEFT", u"160"},
    {u"POS_VESKAR_CENTER", u"320"},
    {u"POS_VESKAR_RIGHT", u"472"},
    {u"POS_VESKAR_HIGHT", u"-180"},
    {u"POS_BG", u"0"},
    {u"BLEND_ALPHA", u"1"},
    {u"BLEND_ADD", u"2"},
    {u"BLEND_SUB", u"3"},
    {u"VOXA_AC", u"0"},
    {u"VOXA_CS", u"1"},
    {u"VOXA_STEAM", u"1"},
    {u"TROPHY_000", u"0"},
    {u"TROPHY_001", u"1"},
    {u"TROPHY_002", u"2"},
    {u"TROPHY_003", u"3"},
    {u"TROPHY_004", u"4"},
    {u"TROPHY_005", u"5"},
    {u"TROPHY_006", u"6"},
    {u"TROPHY_007", u"7"},
    {u"TROPHY_008", u"8"},
    {u"TROPHY_009", u"9"},
    {u"TROPHY_010", u"10"},
    {u"TROPHY_011", u"11"},
    {u"TROPHY_012", u"12"},
    {u"TROPHY_013", u"13"},
    {u"TROPHY_014", u"14"},
    {u"TROPHY_015", u"15"},
    {u"TROPHY_016", u"16"},
    {u"TROPHY_017", u"17"},
    {u"TROPHY_036", u"18"},
}};

} // namespace

const std::array<ScriptConstant, SCRIPT_CONSTANTS>& scriptConstantTable() {
    return SCRIPT_CONSTANT_TABLE;
}

namespace {

constexpr std::size_t LONGEST_NAME = 32;

struct ConstantIndex {
    std::array<std::u16string_view, SCRIPT_CONSTANTS> names{};
    // Per length, the table indexes of the names of that length, in index order; -1 after.
    std::array<std::array<std::int8_t, SCRIPT_CONSTANTS + 1>, LONGEST_NAME> byLength{};
    std::uint32_t lengths = 0;
    std::uint32_t firstUnits = 0;
};

constexpr ConstantIndex buildConstantIndex() {
    ConstantIndex built;
    std::array<std::size_t, LONGEST_NAME> filled{};
    for (auto& row : built.byLength)
        row.fill(-1);
    for (std::size_t i = 0; i < built.names.size(); ++i) {
        built.names[i] = SCRIPT_CONSTANT_TABLE[i].name;
        const std::size_t length = built.names[i].size();
        built.byLength[length][filled[length]++] = static_cast<std::int8_t>(i);
        built.lengths |= 1u << length;
        built.firstUnits |= 1u << (built.names[i][0] - u'A');
    }
    return built;
}

constexpr ConstantIndex CONSTANT_INDEX = buildConstantIndex();
static_assert(CONSTANT_INDEX.lengths == SCRIPT_CONSTANT_NAME_LENGTHS,
              "SCRIPT_CONSTANT_NAME_LENGTHS must list the names' lengths");
static_assert(CONSTANT_INDEX.firstUnits == SCRIPT_CONSTANT_FIRST_UNITS,
              "SCRIPT_CONSTANT_FIRST_UNITS must list the names' first units");

} // namespace

// Every story argument is looked up, so the names are grouped by length: an argument is
// compared only with the names of its own length, in index order, after the length and
// first-unit filter.
int findScriptConstant(std::u16string_view name) {
    if (name.empty() || !mayNameScriptConstant(name))
        return -1;
    for (const std::int8_t i : CONSTANT_INDEX.byLength[name.size()]) {
        if (i < 0)
            break;
        if (name == CONSTANT_INDEX.names[static_cast<std::size_t>(i)])
            return i;
    }
    return -1;
}

void writeStoryConstant(char16_t* slot, std::u16string_view text) {
    const std::size_t kept = std::min(text.size(), SCRIPT_CONSTANT_UNITS - 1);
    std::copy_n(text.data(), kept, slot);
    slot[kept] = 0;
}
