// The map from the base screen layout (layout pixels) onto a window's client area.
#pragma once

#include <cstdint>

// A 2x3 affine map: x' = xScale * x + xOffset, y' = yScale * y + yOffset.
struct ScreenScale {
    float xScale = 1.0f;
    float xShear = 0.0f;
    float xOffset = 0.0f;
    float yShear = 0.0f;
    float yScale = 1.0f;
    float yOffset = 0.0f;
};

// The map of a base size bw x bh onto a window of W x H. Fixed: scale 1. Keeping the aspect,
// one scale for both axes, the smaller ratio when fitting inside, the larger when covering;
// otherwise each axis stretches. Centred, the map's slack is split evenly. The identity while
// no application is initialised, and for an empty base size.
ScreenScale computeScreenScale(bool fixed, std::int32_t windowWidth, std::int32_t windowHeight,
                               std::int32_t baseWidth, std::int32_t baseHeight, bool keepAspect,
                               bool centre, bool fit);
