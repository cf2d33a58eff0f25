// Version parsing and the process's record of the GL context's capabilities.
#include "engine/render/gl_capabilities.h"

#include <cctype>
#include <charconv>
#include <string>

#include "engine/render/frame_buffer.h"
#include "platform/sdl_window.h"

namespace {

GlCapabilities recorded;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

float parseGlVersion(const char* text) {
    if (!text)
        return 0.0f;
    const char* p = text;
    while (*p && !isDigit(*p))
        ++p;
    if (!*p)
        return 0.0f;
    // The major digits, then the digits after one '.', read as a decimal number so that the
    // value is the nearest float to what the string says.
    std::string number;
    while (isDigit(*p))
        number += *p++;
    if (*p == '.' && isDigit(p[1])) {
        number += *p++;
        while (isDigit(*p))
            number += *p++;
    }
    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    return result.ec == std::errc() ? value : 0.0f;
}

GlCapabilities makeGlCapabilities(const char* version, const char* shadingLanguageVersion,
                                  std::int32_t maxTextureSize, bool swapControl) {
    GlCapabilities caps;
    caps.glVersion = parseGlVersion(version);
    caps.glslVersion = parseGlVersion(shadingLanguageVersion);
    caps.hasVertexBufferObjects = caps.glVersion >= 1.5f;
    caps.hasShaderPrograms = caps.glVersion >= 2.0f;
    if (maxTextureSize <= 0)
        caps.maxTextureSize = DEFAULT_MAX_TEXTURE_SIZE;
    else
        caps.maxTextureSize =
            static_cast<std::uint16_t>(maxTextureSize > 32768 ? 32768 : maxTextureSize);
    caps.hasSwapControl = swapControl;
    return caps;
}

const GlCapabilities& glCapabilities() {
    return recorded;
}

void recordGlCapabilities(const GlCapabilities& capabilities) {
    recorded = capabilities;
    // Recorded for a new context (or cleared at its close): its targets start unknown.
    forgetTargetContents();
}

void recordGlCapabilities(const kq::platform::GlContextFacts& facts) {
    recordGlCapabilities(makeGlCapabilities(
        facts.version ? facts.version->c_str() : nullptr,
        facts.shadingLanguageVersion ? facts.shadingLanguageVersion->c_str() : nullptr,
        facts.maxTextureSize, facts.swapControl));
}
