// The name tables of scene and model documents.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node_names.h"

namespace {

// Copies char by char into UTF-16 units, which is right for ASCII names only.
std::u16string wide(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

struct Case {
    const char* name;
    int code;
};

TEST(NodeNames, NodeTypes) {
    // Matching is exact, so lower case and a trailing space give 0, the code for an unknown name.
    const Case cases[] = {
        {"NULL", 1},   {"MESH", 2},  {"MODEL", 3}, {"BONE_MODEL", 4}, {"PARTICLE_EMITTER", 5},
        {"CAMERA", 6}, {"LIGHT", 7}, {"SCENE", 8}, {"WORLD", 0},      {"mesh", 0},
        {"MESH ", 0},  {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nodeTypeFromName(std::string_view(c.name)), c.code);
        // The view points into a temporary string that lives until the end of this full
        // expression, long enough for the call.
        EXPECT_EQ(nodeTypeFromName(std::u16string_view(wide(c.name))), c.code);
    }
}

TEST(NodeNames, BlendModes) {
    const char* bases[] = {"NONE", "ALPHA", "ADD", "SUB", "MUL", "INVERT", "SCREEN", "XOR"};
    const char* prefixes[] = {"", "ATEST_", "DEPTH_", "ATEST_DEPTH_"};
    for (int variant = 0; variant < 4; ++variant) {
        // Base 0 is left out because a prefix before NONE gives 0, not variant * 8. As an example
        // of the sum, ATEST_DEPTH_MUL is 3 * 8 + 4 = 28.
        for (int base = 1; base < 8; ++base) {
            const std::string name = std::string(prefixes[variant]) + bases[base];
            SCOPED_TRACE(name);
            EXPECT_EQ(blendModeFromName(std::string_view(name)), variant * 8 + base);
            EXPECT_EQ(blendModeFromName(std::u16string_view(wide(name))), variant * 8 + base);
        }
    }
    const Case cases[] = {
        {"NONE", 0},         {"ATEST", 8},           {"ALPHA_MASK", 8}, {"DEPTH", 16},
        {"ATEST_DEPTH", 24}, {"ATEST_NONE", 0},      {"DEPTH_NONE", 0}, {"alpha", 0},
        {"ATEST_", 0},       {"DEPTH_ATEST_ADD", 0}, {"ALPHA_", 0},     {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blendModeFromName(std::string_view(c.name)), c.code);
    }
}

TEST(NodeNames, WrapModes) {
    const Case cases[] = {{"REPEAT", 0}, {"CLAMP", 1}, {"MIRROR", 2}, {"Clamp", 0}, {"WRAP", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapModeFromName(std::string_view(c.name)), c.code);
        EXPECT_EQ(wrapModeFromName(std::u16string_view(wide(c.name))), c.code);
    }
    // A UTF-16 unit beyond ASCII never matches.
    EXPECT_EQ(wrapModeFromName(std::u16string_view(u"CLAM\u0150")), 0);
    // The low bytes of U+0150 and U+0148 are the codes of P and H, so a lookup that cut units to
    // eight bits would wrongly read CLAMP and MESH.
    EXPECT_EQ(nodeTypeFromName(std::u16string_view(u"MES\u0148")), 0);
}

} // namespace
