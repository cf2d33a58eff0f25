// How many texture units the context offers, queried once after the context exists. The
// texture stages bind at most unitCount units and the combiner programs at most that many.
#pragma once

#include <cstdint>

struct TextureUnitLimits {
    static constexpr int MAX_UNITS = 16;

    std::int32_t unitCount = -1; // -1 until queried; then 1..MAX_UNITS (0 when GL answers none)
    // GL 2.0 on: image units per stage (geometry from GL 3.2), each at most the combined count.
    std::int32_t fragmentImageUnits = 0;
    std::int32_t vertexImageUnits = 0;
    std::int32_t geometryImageUnits = 0;
    std::int32_t textureCoordSets = 0;
    // The fixed-function units (GL_MAX_TEXTURE_UNITS): texture enables and environments exist
    // only on these, so GL calls past them are not sent.
    std::int32_t fixedFunctionUnits = 0;
};

// The recorded limits (main thread).
const TextureUnitLimits& textureUnitLimits();
// Queries the context while the unit count is still -1; later calls keep the first answer.
void queryTextureUnitLimits();
// Replaces the recorded limits (a new context; tests). The unit count is capped at MAX_UNITS.
void setTextureUnitLimits(const TextureUnitLimits& limits);
