// What the GL context offers, recorded once when the window's context is created and read
// across the renderer to choose between fixed-function and buffer or shader paths.
#pragma once

#include <cstdint>

struct GlCapabilities {
    float glVersion = 0.0f;              // GL_VERSION as major.minor, 0 when the string was null
    float glslVersion = 0.0f;            // GL_SHADING_LANGUAGE_VERSION the same way
    bool hasVertexBufferObjects = false; // glVersion >= 1.5
    bool hasShaderPrograms = false;      // glVersion >= 2.0
    std::uint16_t maxTextureSize = 0;    // GL_MAX_TEXTURE_SIZE in texels
    bool hasSwapControl = false;         // the swap interval can be set
};

// The texture size assumed when the driver answers nothing usable.
constexpr std::uint16_t DEFAULT_MAX_TEXTURE_SIZE = 16384;

// Reads the first "major.minor" of a version string, skipping any text before it: "4.6.0"
// gives 4.6, "3.30" 3.3, "10.2" 10.2, "OpenGL ES 3.2" 3.2; a number without a fraction gives
// major.0; null or no digit gives 0.
float parseGlVersion(const char* text);

// The values from the context's answers: the version strings (null when absent), the maximum
// texture size as queried (DEFAULT_MAX_TEXTURE_SIZE when 0 or below, at most 32768) and
// whether the swap interval can be set.
GlCapabilities makeGlCapabilities(const char* version, const char* shadingLanguageVersion,
                                  std::int32_t maxTextureSize, bool swapControl);

// The recorded values; all zero and false until a context has been created. Main thread.
const GlCapabilities& glCapabilities();
void recordGlCapabilities(const GlCapabilities& capabilities);

namespace kq::platform {
struct GlContextFacts;
}
// Records what a window's context reported when it was created.
void recordGlCapabilities(const kq::platform::GlContextFacts& facts);
