// Name-to-code lookups for node types, blend presets and wrap modes.
#include "engine/scene/node_names.h"

#include <array>

namespace {

// One row of a lookup table. The name views a string literal, so rows own nothing and the tables
// can be constexpr.
struct NameCode {
    std::string_view name;
    std::uint8_t code;
};

constexpr std::array NODE_TYPES{
    NameCode{"NULL", 1},
    NameCode{"MESH", 2},
    NameCode{"MODEL", 3},
    NameCode{"BONE_MODEL", 4},
    NameCode{"PARTICLE_EMITTER", 5},
    NameCode{"CAMERA", 6},
    NameCode{"LIGHT", 7},
    NameCode{"SCENE", 8},
};

// "REPEAT" shares code 0 with lookUp's not-found answer, so an unknown wrap name comes out as
// REPEAT.
constexpr std::array WRAP_MODES{NameCode{"REPEAT", 0}, NameCode{"CLAMP", 1}, NameCode{"MIRROR", 2}};

// The position is the code, so reordering the names changes preset numbers. Eight bases fill 0..7,
// which lets the variants add 8, 16 or 24 without overlap.
constexpr std::array<std::string_view, 8> BLEND_BASES{"NONE", "ALPHA",  "ADD",    "SUB",
                                                      "MUL",  "INVERT", "SCREEN", "XOR"};

// Variant prefixes, longest first so "ATEST_DEPTH_" wins over "ATEST_".
constexpr std::array BLEND_VARIANTS{NameCode{"ATEST_DEPTH_", 24}, NameCode{"ATEST_", 8},
                                    NameCode{"DEPTH_", 16}};

// Document names are ASCII; a UTF-16 name equals a table name when every unit matches.
template <class Char> bool sameName(std::basic_string_view<Char> name, std::string_view entry) {
    // Checked first, so the loop stays inside entry and a longer name such as "MESHES" does not
    // match "MESH".
    if (name.size() != entry.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (static_cast<char32_t>(name[i]) != static_cast<unsigned char>(entry[i]))
            return false;
    return true;
}

template <class Char, std::size_t N>
std::uint8_t lookUp(std::basic_string_view<Char> name, const std::array<NameCode, N>& table) {
    for (const NameCode& entry : table)
        if (sameName(name, entry.name))
            return entry.code;
    return 0;
}

// "NONE" is a real result with code 0, so found tells it apart from a name that is no base.
template <class Char> std::uint8_t blendBase(std::basic_string_view<Char> name, bool& found) {
    for (std::size_t i = 0; i < BLEND_BASES.size(); ++i) {
        if (sameName(name, BLEND_BASES[i])) {
            found = true;
            return static_cast<std::uint8_t>(i);
        }
    }
    found = false;
    return 0;
}

template <class Char> std::uint8_t blendMode(std::basic_string_view<Char> name) {
    bool found = false;
    const std::uint8_t base = blendBase(name, found);
    if (found)
        return base;
    if (sameName(name, "ALPHA_MASK") || sameName(name, "ATEST"))
        return 8;
    if (sameName(name, "DEPTH"))
        return 16;
    // Must come before the prefix loop: there "ATEST_DEPTH" would match "ATEST_", leave "DEPTH",
    // which is no base, and yield 0.
    if (sameName(name, "ATEST_DEPTH"))
        return 24;
    for (const NameCode& variant : BLEND_VARIANTS) {
        const std::string_view prefix = variant.name;
        if (name.size() <= prefix.size() || !sameName(name.substr(0, prefix.size()), prefix))
            continue;
        // "ATEST_NONE" and the like are not names: only the seven other bases follow a prefix.
        const std::uint8_t rest = blendBase(name.substr(prefix.size()), found);
        // The first matching prefix decides, with no retry on a shorter one. "ATEST_DEPTH_ADD"
        // gives 24 + 2 = 26, "DEPTH_XOR" 16 + 7 = 23, and "ATEST_DEPTH_NONE" 0.
        return found && rest != 0 ? static_cast<std::uint8_t>(variant.code + rest) : 0;
    }
    return 0;
}

} // namespace

std::uint8_t nodeTypeFromName(std::u16string_view name) {
    return lookUp(name, NODE_TYPES);
}

std::uint8_t nodeTypeFromName(std::string_view name) {
    return lookUp(name, NODE_TYPES);
}

std::uint8_t blendModeFromName(std::u16string_view name) {
    return blendMode(name);
}

std::uint8_t blendModeFromName(std::string_view name) {
    return blendMode(name);
}

std::uint8_t wrapModeFromName(std::u16string_view name) {
    return lookUp(name, WRAP_MODES);
}

std::uint8_t wrapModeFromName(std::string_view name) {
    return lookUp(name, WRAP_MODES);
}
