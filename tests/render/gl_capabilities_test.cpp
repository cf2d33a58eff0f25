// Reading GL version strings and the capability values derived from the context's answers.
#include <gtest/gtest.h>

#include "engine/render/gl_capabilities.h"

namespace {

// Covers the two pure steps from driver strings to usable limits: parsing a version string into a
// float, and building the capability record from versions, a queried texture size and a
// swap-control flag. Values are passed in directly, so no GL context is needed. The comparisons
// are exact, so the parser must yield the same float as the literal.
TEST(GlCapabilities, VersionStringsReadAsMajorDotMinor) {
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"2.1 Mesa 10.2", 2.1f},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4.5f},
        {"10.2", 10.2f}, // the whole major number, not its first digit
        {"4.6.0 NVIDIA 535.0", 4.6f},
        {"3.30", 3.3f},
        {"1.20 NVIDIA via Cg compiler", 1.2f},
        {"OpenGL ES 3.2 build 1", 3.2f},
        {"4", 4.0f},
        {"4.x", 4.0f},
        {"", 0.0f},
        {"no digits", 0.0f},
        {nullptr, 0.0f},
    };
    // The minor part reads as a decimal fraction, so "3.30" is 3.3, and a third component is
    // ignored. Text before the first digit is skipped; null or no digits gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(parseGlVersion(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(GlCapabilities, FeaturesFollowTheGlVersion) {
    struct Case {
        const char* version;
        bool buffers;
        bool shaders;
    };
    const Case cases[] = {
        {"1.4", false, false}, {"1.5", true, false},    {"2.0", true, true},
        {"10.2", true, true},  {nullptr, false, false},
    };
    for (const Case& c : cases) {
        // The GLSL string is parsed on its own, so it reads 1.3 even when the GL version is null
        // and both features are off.
        const GlCapabilities caps = makeGlCapabilities(c.version, "1.30", 4096, false);
        EXPECT_EQ(caps.hasVertexBufferObjects, c.buffers) << (c.version ? c.version : "(null)");
        EXPECT_EQ(caps.hasShaderPrograms, c.shaders) << (c.version ? c.version : "(null)");
        EXPECT_EQ(caps.glslVersion, 1.3f);
    }
}

TEST(GlCapabilities, MaxTextureSizeFallsBackAndIsClamped) {
    struct Case {
        std::int32_t queried;
        std::uint16_t expected;
    };
    const Case cases[] = {{-1, 16384}, {0, 16384}, {8192, 8192}, {32768, 32768}, {65536, 32768}};
    // Zero or a negative answer counts as no answer and gives 16384. Larger values stop at 32768,
    // which fits the 16-bit field; 65536 would wrap to 0.
    for (const Case& c : cases)
        EXPECT_EQ(makeGlCapabilities("2.1", "1.20", c.queried, true).maxTextureSize, c.expected)
            << c.queried;
    EXPECT_TRUE(makeGlCapabilities("2.1", "1.20", 1, true).hasSwapControl);
    EXPECT_FALSE(makeGlCapabilities("2.1", "1.20", 1, false).hasSwapControl);
}

} // namespace
