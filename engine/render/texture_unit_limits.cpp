// The texture-unit query of the context.
#include "engine/render/texture_unit_limits.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/render/gl_capabilities.h"

namespace {

// Starts with a unit count of -1, which is what lets the first query run.
TextureUnitLimits theLimits;

// The integer GL answers for name, or fallback when the query raises an error.
std::int32_t queryInteger(GLenum name, std::int32_t fallback) {
    // Errors left by earlier GL calls are drained first; otherwise the check after the query would
    // blame it for them and discard a good value.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint value = 0;
    glGetIntegerv(name, &value);
    return glGetError() == GL_NO_ERROR ? value : fallback;
}

} // namespace

const TextureUnitLimits& textureUnitLimits() {
    return theLimits;
}

// Only the upper end is capped, so recording a count of -1 makes the next queryTextureUnitLimits
// ask the context again.
void setTextureUnitLimits(const TextureUnitLimits& limits) {
    theLimits = limits;
    theLimits.unitCount = std::min(theLimits.unitCount, TextureUnitLimits::MAX_UNITS);
}

void queryTextureUnitLimits() {
    if (theLimits.unitCount != -1)
        return;
    TextureUnitLimits limits;
    const float version = glCapabilities().glVersion;
    // Before GL 2.0 image units and fixed-function units are the same thing. A context that does
    // not know the query still has one unit, hence the fallback of 1.
    if (version < 2.0f) {
        limits.unitCount = queryInteger(GL_MAX_TEXTURE_UNITS, 1);
        limits.fixedFunctionUnits = limits.unitCount;
    } else {
        limits.fragmentImageUnits = queryInteger(GL_MAX_TEXTURE_IMAGE_UNITS, 0);
        limits.vertexImageUnits = queryInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 0);
        // Geometry shaders are core from GL 3.2; below that the count stays 0.
        if (version >= 3.2f)
            limits.geometryImageUnits = queryInteger(GL_MAX_GEOMETRY_TEXTURE_IMAGE_UNITS, 0);
        limits.unitCount = queryInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 0);
        // These use the combined count before the cap: with 192 combined and 32 fragment units,
        // the fragment count stays 32 while unitCount becomes 16.
        limits.fragmentImageUnits = std::min(limits.fragmentImageUnits, limits.unitCount);
        limits.vertexImageUnits = std::min(limits.vertexImageUnits, limits.unitCount);
        limits.geometryImageUnits = std::min(limits.geometryImageUnits, limits.unitCount);
        limits.textureCoordSets = queryInteger(GL_MAX_TEXTURE_COORDS, 0);
        // A core-only context has no fixed-function units; programs use every unit then.
        limits.fixedFunctionUnits = queryInteger(GL_MAX_TEXTURE_UNITS, 0);
    }
    setTextureUnitLimits(limits);
}
